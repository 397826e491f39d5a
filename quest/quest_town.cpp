#include "quest/quest_town.h"

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "platform/platform.h"

namespace {
constexpr int kEscapeKey = 1;
}  // namespace

int QuestTownBackdrops[2] = {-1, -1};
int32_t QuestTownBackdropLoaded[2];

// TODO(stub): no quest set-up yet; goes on to the town as the real start does.
void StartQuestMode() {
  BackgroundMode = 4;
  SceneId = 31;
}

// TODO(stub): an empty town; a right click or Escape leaves for the title
// (scene 50 runs ReturnToTitle).
void RunQuestTown() {
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    EndFrame();
    if (SceneId != 31) break;
    if (WasMouseClicked(1, 1) || IsKeyDown(kEscapeKey)) {
      SceneId = 50;
      break;
    }
  }
}

#include "quest/quest_town.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

namespace {
constexpr int kEscapeKey = 1;
}  // namespace

int QuestTownBackdrops[2] = {-1, -1};
int32_t QuestTownBackdropLoaded[2];

// TODO(stub): no quest set-up yet; goes on to the town as the real start does.
void StartQuestMode() {
  BackgroundMode = kBackgroundQuestTown;
  SceneId = kSceneQuestTown;
}

// TODO(stub): an empty town; a right click or Escape leaves for the title
// (scene 50 runs ReturnToTitle).
void RunQuestTown() {
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    EndFrame();
    if (SceneId != kSceneQuestTown) break;
    if (WasMouseClicked(1, kClickOnce) || IsKeyDown(kEscapeKey)) {
      SceneId = kSceneReturnToTitle;
      break;
    }
  }
}

int DrawQuestTownBackground() {
  DrawBlackScreen();
  DrawImageStretched(0, 0, 0, 255, QuestTownBackdrops[0], 0, 800, 600, 0);
  DrawImageStretched(0, 200, 50, 255, QuestTownBackdrops[1], 0, 400, 300, 0);
  DrawFrameVariant(190, 40, 420, 320, 200, 6);
  return 0;
}

#include "quest/quest_town.h"

#include "frame/frame_loop.h"
#include "frame/globals.h"

int QuestTownBackdrops[2] = {-1, -1};
int32_t QuestTownBackdropLoaded[2];

// TODO(stub): no quest set-up yet; goes on to the town as the real start does.
void StartQuestMode() {
  BackgroundMode = 4;
  SceneId = 31;
}

// TODO(stub): an empty town until the scene changes.
void RunQuestTown() { RunBlankSceneLoop(31); }

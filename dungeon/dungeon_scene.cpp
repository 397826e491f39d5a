#include "dungeon/dungeon_scene.h"

#include "frame/frame_loop.h"
#include "frame/globals.h"

int32_t CurrentFloor = 0;
int32_t DungeonCamera[2] = {0, 0};
int32_t ExplorationState[kExplorationStateWords];

// TODO(stub): no dungeon to load yet; goes on to the dungeon screen as the
// real entry does.
void EnterDungeon() {
  BackgroundMode = 3;
  SceneId = 21;
}

// TODO(stub): an empty dungeon view until the scene changes.
void RunDungeonScreen() { RunBlankSceneLoop(21); }

// TODO(stub): the rooms draw nothing yet.
void DrawDungeonRooms(int) {}
void DrawDungeonDepthView() {}

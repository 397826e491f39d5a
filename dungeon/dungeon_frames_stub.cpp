#include "dungeon/dungeon_scene.h"
#include "frame/frame_loop.h"

// TODO(stub): one frame of the scene background until the dungeon screen
// has its own frames and waits.
int RunDungeonFrames(int count) {
  (void)count;
  RunSceneFrames(1);
  return 0;
}

#include "battle/battle_scene.h"

// TODO(stub): no battle scene to show yet; no frame is drawn.
int RunBattleFrames(int count) {
  (void)count;
  return 0;
}

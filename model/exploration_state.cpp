/*
 * Zero-filled storage for a dungeon exploration's floor, state words and camera.
 */
#include "model/exploration_state.h"

int32_t CurrentFloor = 0;
int32_t ExplorationState[kExplorationStateWords];
int32_t DungeonCamera[2] = {0, 0};

#include "model/exploration_state.h"

int32_t CurrentFloor = 0;
int32_t ExplorationState[kExplorationStateWords];

#include "strategy/movement.h"

int32_t ReachMap[kMoveMapRows];
int32_t PathMap[kMoveMapRows];
int32_t MoveCostMap[kMoveMapRows];

/*
 * Storage for the three move work maps, each zero at start.
 */
#include "map/move_maps.h"

int32_t ReachMap[kMoveMapRows];
int32_t PathMap[kMoveMapRows];
int32_t MoveCostMap[kMoveMapRows];

#include "strategy/map_screen.h"

#include "frame/frame_loop.h"

// TODO(stub): an empty map until the scene changes.
void RunPlayerMapTurn() { RunBlankSceneLoop(1); }

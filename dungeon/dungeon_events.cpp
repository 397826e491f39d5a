#include "dungeon/dungeon_events.h"

// TODO(stub): no event object runs a script yet.
void RunDungeonEvents() {}

#include "dungeon/encounters.h"

// TODO(stub): the encounters stay as they are.
void RefreshDungeonEncounters() {}

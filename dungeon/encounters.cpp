#include "dungeon/encounters.h"

// TODO(stub): the encounters stay as they are.
void RefreshDungeonEncounters() {}

// TODO(stub): the party walks past the monsters until encounters are fought.
void RunDungeonEncounter(int encounter, int direct, int music) {
  (void)encounter;
  (void)direct;
  (void)music;
}

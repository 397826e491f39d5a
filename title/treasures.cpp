#include "title/treasures.h"

// TODO(stub): the chests keep what the dungeon data put in them.
void SetUpInitialTreasures() {}

// TODO(stub): the request is left unresolved (the caller hands out nothing).
void RollTreasureItem(int slot, int object, int tier) {
  (void)slot;
  (void)object;
  (void)tier;
}

// TODO(stub): no new chests yet.
void RegenerateDungeonTreasures() {}

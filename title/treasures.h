// Treasures: chest requests rolled into items.
#pragma once

// A chest item holding this id is a request for an item to be rolled.
constexpr int kTreasureRequestItem = 499;

// Rolls every requested chest of a new game.
void SetUpInitialTreasures();
// Resolves the request in ChestItems[slot] for the dungeon object.
void RollTreasureItem(int slot, int object, int tier);
// Adds new chests to every floor of every dungeon nobody explores.
void RegenerateDungeonTreasures();

// Treasures: the dungeons' chests, the rolls that turn a chest's request into
// an item, a skill book or money, and the random improvements of one item.
#pragma once

#include "model/item_record.h"

// A chest item holding this id is a request for an item to be rolled; its
// At is the level (0: roll it), Df the kind, MD the level window and SD 1
// keeps one-of-a-kind items out.
constexpr int kTreasureRequestItem = 499;
constexpr int kSkillBookItem = 83;
constexpr int kFallbackTreasureItem = 10;

// Treasure level cap of a dungeon (hard mode may add one).
int GetAreaTreasureLevel(int dungeon);
// A treasure level 0..cap, rising past the first draw with falling chances.
int RollTreasureLevel(int cap);

// Rolls every requested chest of a new game and re-rolls one-of-a-kind items
// that exist elsewhere.
void SetUpInitialTreasures();
// Resolves the request in ChestItems[slot] for the dungeon object (whose
// dungeon gives the area); tier 0 or less takes the dungeon's cap.
void RollTreasureItem(int slot, int object, int tier);
// 1 when the item passed the rarity and one-of-a-kind tests and was put into
// the chest item (improved); 0 leaves the record unchanged.
int TryPlaceTreasureItem(int slot, int item, int tier);
// Turns the skill book in ChestItems[slot] into one that teaches a skill.
void FillSkillBook(int slot);

// One random change of one field of the item.
void AddRandomItemBonus(ItemRecord* item);
// May give the item a skill (character: one whose skills make a known one
// rarer, or 0) or an art of the tier.
void AddRandomItemSkill(ItemRecord* item, int tier, int character);
void AddRandomItemArt(ItemRecord* item, int tier);

// A new item chest on the room with a rolled request, resolved at once; the
// object's slot, or 0 when no object or chest item slot is free.
int CreateTreasure(int dungeon, int floor, int cell);
// Up to five new chests on one floor of the loaded dungeon.
void RefillDungeonFloor(int dungeon, int floor);
// New chests on every floor of every open dungeon nobody explores.
void RegenerateDungeonTreasures();

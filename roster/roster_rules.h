// The record rules of the roster: storing items, the one-of-a-kind test,
// equipment conflicts and the stat clamp, divisions ending and compacting,
// and characters put back in place after the map changed hands.
#pragma once

#include "model/item_record.h"

// Store kinds of StoreItem.
constexpr int kStoreEquipment = 0;   // owner: character, slots 0..3
constexpr int kStoreStorehouse = 1;  // owner: country, slots 0..99 (0..19 in the quest mode)
constexpr int kStoreDivision = 2;    // owner: division, slots 0..9
constexpr int kStoreQuestPool = 3;   // owner ignored, slots 0..2999
constexpr int kStoreFull = 9999;

// Puts a copy of the item into the first free slot of the store and returns
// the slot, or 9999 when the store is full, unknown or its owner is not a
// valid id. Skill books and titles get their composed name, also written
// back into name.
int StoreItem(int owner, int kind, ItemName* name, const ItemRecord* item);
// 1 when an instance of the item that the game did not grant is held in a
// place that counts (registry and character equipment, divisions, storehouses).
int IsUniqueItemOwned(int item);

// Hands an item takes on this character (a two-handed bow or gun counts 1
// with skill 47).
int CountItemHands(int character, int item);
// After an item entered the slot: a second armour or shield comes off, and
// items beyond two hands go to the division or the storehouse.
void ResolveEquipConflicts(int character, int slot);
// Puts the slot's item away (division items on the field, else storehouse);
// 1 when it went, 0 when there was no room.
int UnequipItem(int character, int slot);
// 1 when one of equipment slots 0..3 holds an item of the type; kind 99
// stands for types 1..4 and 7, 98 for types 1..3 and 7.
int HasEquipmentOfKind(int character, int kind);
// The top of a character's MaxHp and MaxAp: a hundred times it still fits
// a 32-bit word.
constexpr int kMaxHpAp = 999999;
// Stops growth of capped base values and bounds the derived values.
void ClampCharacterStats(int character);

// Ends the division: members back to their bases, items to the storehouse.
void DisbandDivision(int division);
// Set by the game at start-up: the burst over a division disbanded on the map.
extern int (*DisbandBurstHook)(int x, int y, int positionMode);
// Takes one member out: back to his base, or deleted when he has none.
void ReleaseDivisionMember(int division, int slot);
void CompactDivisionItems(int division);
// In the end-of-round phase or in a dungeon: members moved to the front slots.
void ResetDivisionPositions(int division);
inline void CompactDivisionMembers(int division) { ResetDivisionPositions(division); }
int FindFreeMemberSlot(int division);  // 1..5, or -1
int IsOwnActiveDivision(int division);
// Gives the character the first position 1..6 no member of the division holds;
// one who already has a position only tries position 1.
void AssignMemberPosition(int division, int character);
// 1 when the division is beaten: no division, the leader's Life below 0, or no
// member with Hp left.
int IsDivisionDefeated(int division);

// Checks every character's place and disbands leaderless divisions.
void RelocateAllCharacters();
void CheckCharacterPlace(int character);
// Moves the character to his country's base nearest to his own; 1 when moved.
int MoveToNearestOwnBase(int character);

// Puts an item into equipment slot 0..3. source 0: a fresh copy of item id
// `owner` replaces the slot's item; 2, 3: swaps with slot `sourceSlot` of the
// storehouse of country `owner` or the items of division `owner`.
void EquipItem(int character, int slot, int owner, int sourceSlot, int source);

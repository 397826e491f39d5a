// What a character may equip, the player's change of one equipment slot and
// the setting of equipped skills. The record moves themselves (EquipItem,
// UnequipItem, ResolveEquipConflicts) are declared in roster_rules.h.
#pragma once

#include "model/item_record.h"
#include "roster/lists.h"
#include "roster/roster_rules.h"

// Skills that give grade A: 7..13 for the weapon types 1..7, 16 for armour
// and shields.
constexpr int kSkillArmourMastery = 16;

// 1 when the character may equip the item: grade of his class (or A with the
// mastery skill), level, exclusive owner and exclusive class group.
int CanEquipItem(int character, const ItemRecord& item);
// The grade (0..3) the character has for an item type: his class's aptitude
// (shields share the armour grade), 3 with the type's mastery skill; types 8,
// 9 and below 1 give 0, types 12 and above 3 (no limit).
int EquipGradeFor(int character, int type);
// 1 when equipping the item into the slot would push out more hands than the
// store the pushed-out items go to has free slots.
int NeedsFreeSlotToEquip(int character, int slot, int item);
// Marks the worn items that must come off after his class or skills changed:
// those he can no longer equip and, when the first bow or gun that stays
// lacks the light-draw skill, every other item with hands. How many.
int MarkEquipmentToPutAway(int character, int (&leaving)[4]);
// Free slots where his put-away items go (storehouse or division items).
int CountPutAwayRoom(int character);
void PutAwayMarkedEquipment(int character, const int (&leaving)[4]);
// Writes the skill (0 empties) into equipped-skill slot 0..5. Items the
// character can no longer equip go to the storehouse; when it lacks the room
// the notice shows and the slot keeps its skill. 1 when the skill was set.
int SetEquippedSkill(int character, int slot, int skill);

// The candidates of an equipment change of the slot: storehouse items while
// he stands in a base, the division's items while he is in one; greyed
// (state 2) when he cannot take them. Sorted by type, level and name, then
// the slot's kind first.
void BuildEquipCandidates(int character, int slot, ListEntry* entries);
// The player's change of one slot through the item list; -1 when cancelled.
int ChangeEquipment(int character, int slot);

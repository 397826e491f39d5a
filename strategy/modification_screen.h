// The equipment modification screens: the player's over the map and the
// quest shop's in the town, with the pickers of the item to modify.
#pragma once

#include "model/item_record.h"
#include "strategy/modification.h"

void RunModificationScreen();
// The quest shop's "強化": the same rules at the quest mode's prices and caps.
void RunQuestModification();

// The item chosen for modification: a working copy and where it lies.
struct ModificationPick {
  ItemName Name;
  ItemRecord Item;
  ModificationSource Source;
  int Kind;  // source kind, -1 before an item is chosen
};
// Each picker fills pick and answers 1 when an item was chosen. A holder
// of 0 is chosen first (and again when the item list is cancelled).
int PickEquippedItemToModify(ModificationPick* pick, int character);
int PickStorehouseItemToModify(ModificationPick* pick);
int PickDivisionItemToModify(ModificationPick* pick, int division);

// The computer's equipment choices for CurrentCountry: the item score, the
// better-item test, filling and replacing equipment, and modifications.
#pragma once

#include "model/item_record.h"

int ScoreItemForCharacter(int character, const ItemRecord& item, int type);
// 1 when the candidate's template beats the current record for the character.
int IsBetterItem(int character, const ItemRecord& current, int candidate, int type);
// source 0 crafts, 1 takes from the storehouse.
void FillEmptyEquipmentSlot(int character, int slot, int source);
void CraftBetterEquipment(int character, int slot, int type);
void CraftItemForSlot(int character, int slot, int type);
void TakeBetterItemFromStorehouse(int character, int slot, int type);
void ModifyEquippedItem(int character, int slot);
// An extra-effect kind whose material the country holds, or 0.
int PickModificationVariant(const ItemRecord& item);
// 1 for an item id the country may craft for its characters now.
int IsComCraftable(int country, int item);

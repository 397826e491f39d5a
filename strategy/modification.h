// Equipment modification rules: which options an item is offered, their
// price and material, and applying one where the item lies. Shared by the
// player's screen, the computer's turn and the quest shop.
#pragma once

#include <cstdint>

#include "model/item_record.h"

constexpr int kModificationOptionCount = 20;
constexpr int kModificationNameBytes = 32;

// Source kinds: where the item lies.
constexpr int kModifyEquipment = 0;   // Holder a character, Slot 0..3
constexpr int kModifyStorehouse = 1;  // Holder a country, Slot 0..99
constexpr int kModifyDivision = 2;    // Holder a division, Slot 0..9

struct ModificationSource {
  int32_t Holder;
  int32_t Slot;
  int32_t ExKind;  // the extra-effect kind chosen for option 5
};

// Fills the 20 option names ("0" absent) and flags for the item.
void BuildModificationOptions(char (*names)[kModificationNameBytes], int32_t* flags,
                              const ItemRecord* item, int sourceKind);
int GetModificationCost(const ItemRecord* item, int option);
// The material id one unit of which the option uses; 0 none.
int GetModificationMaterial(const ItemRecord* item, int option, int kind);
// Applies the option to the working item, writes it back where it lies and
// pays from CurrentCountry. Changes nothing (answers 0) when the source is
// no item slot, the fund or the material does not cover it, or the option
// is not offered.
int ApplyModification(ItemName* name, ItemRecord* item, const ModificationSource* source,
                      int option, int sourceKind);

/*
 * Decides whether a character suits a division's front or back row from his class family, his
 * skills and his equipped item types.
 */
#include "roster/role_fitness.h"

#include <initializer_list>

#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"

namespace {

int IsOneOf(int value, std::initializer_list<int> set) {
  for (int v : set) {
    if (v == value) return 1;
  }
  return 0;
}

}  // namespace

int IsFitForDivisionRole(int character, int role) {
  if (!IsCharacterId(character) || (role != kRoleFront && role != kRoleBack)) return 0;
  // Word 30 of the class record is its family.
  int family = ClassDefinitionOf(CharacterStates[character].Class).ExclusiveGroups[0];
  // Listed families are barred from the front row whatever they wear.
  if (role == kRoleFront && IsOneOf(family, {2, 4, 6, 7, 14})) return 0;
  if (role == kRoleBack) {
    if (IsOneOf(family, {5, 12, 13, 15, 16})) return 0;
    // For the back row, any one of these skills is enough, and it is checked before equipment.
    for (int skill : {2, 19, 23, 48, 50, 88}) {
      if (CountCharacterSkill(character, skill) > 0) return 1;
    }
  }
  // Otherwise one slot holding a fitting item type decides it; no match returns 0.
  for (int slot = 0; slot < 4; slot++) {
    int item = CharacterEquipmentSets[character].Slots[slot].ItemId;
    int type = item > 0 ? ItemDefinitionOf(item).Type : 0;
    if (role == kRoleFront && IsOneOf(type, {1, 2, 3, 4, 7})) return 1;
    if (role == kRoleBack && IsOneOf(type, {5, 6})) return 1;
  }
  return 0;
}

/*
 * Chooses, crafts, takes and modifies equipment for CurrentCountry's characters in the four slots
 * 0 to 3. ScoreItemForCharacter turns an item record into a number for one character. IsBetterItem
 * compares a current record with an item template by that score after the equip and hands checks.
 * BestCraftable and TakeBetterItemFromStorehouse run candidates through IsBetterItem, keeping the
 * running best. EquipComCharacters works from crafting (source 0) and
 * EquipComCharactersFromStorehouse from the storehouse (source 1). Both send empty slots through
 * FillEmptyEquipmentSlot, which decides the type to fill. ModifyComEquipment only touches items
 * that are already exclusive, upgraded or locked.
 */
#include <cstring>

#include "com/com_equipment.h"
#include "com/com_turn.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/equipment_rules.h"
#include "roster/roster_rules.h"
#include "strategy/crafting.h"
#include "strategy/modification.h"

namespace {

int TypeOf(int item) { return ItemDefinitionOf(item).Type; }
// Types 1 to 9 are the ones summed as hand items; 10, 11 and 12 are treated apart in
// FillEmptyEquipmentSlot and in scoring.
int IsEquipType(int type) { return type >= 1 && type <= 12; }
int Has(int character, int skill) { return CountCharacterSkill(character, skill) > 0; }

// The kind of the character's first weapon in slots 0..3, 0 none.
int WeaponKind(int character) {
  for (int s = 0; s < 4; s++) {
    int type = TypeOf(CharacterEquipmentSets[character].Slots[s].ItemId);
    if (type >= 1 && type <= 9) return type;
  }
  return 0;
}

// Characters of CurrentCountry standing by, not commons, made by this
// installation; registered characters only when withRegistered is 1.
int IsManaged(int character, int withRegistered) {
  const CharacterState& s = CharacterStates[character];
  const CharacterProfile& p = CharacterProfiles[character];
  // Characters with PersonalId 0, with a Status other than 1, from another country, or of Kind 3
  // are never managed. Kind 2 is managed only when withRegistered is 1, and the creator install
  // ids must match SystemRecord.
  if (p.PersonalId == 0 || s.Country != CurrentCountry || s.Status != 1 || p.Kind == 3) return 0;
  if (p.Kind == 2 && !withRegistered) return 0;
  return p.CreatorInstallIdA == SystemRecord.InstallIdA &&
         p.CreatorInstallIdB == SystemRecord.InstallIdB;
}

// Checks whether the item id is already in any of the four slots; IsBetterItem uses this so that a
// worn accessory is not chosen again.
int IsWornAccessory(int character, int item) {
  for (int s = 0; s < 4; s++) {
    if (CharacterEquipmentSets[character].Slots[s].ItemId == item) return 1;
  }
  return 0;
}

ItemRecord* Slot(int character, int slot) { return &CharacterEquipmentSets[character].Slots[slot]; }

// Crafts the item and puts it on; only with a free storehouse slot, so that
// nothing is paid for an item that could not be stored.
void CraftAndEquip(int character, int slot, int item) {
  int country = CurrentCountry;
  if (CountFreeStorehouseSlots(country) < 1) return;
  int stored = CraftItems(country, item, 1);
  // CraftItems returns the storehouse slot or -1; the item is put on from that slot with mode 2.
  if (stored != -1) EquipItem(character, slot, country, stored, 2);
}

// The best craftable item of the type, starting from `best` (0: the first
// candidate found); grade and exclude narrow the candidates.
int BestCraftable(int character, ItemRecord best, int type, int grade, int exclude) {
  int chosen = 0;
  for (int id = 1; id <= 499; id++) {
    if (id == exclude || TypeOf(id) != type || ItemDefinitions[id].Grade < grade) continue;
    if (!IsComCraftable(CurrentCountry, id) || !CanEquipItem(character, ItemTemplates[id]))
      continue;
    if (best.ItemId == 0 && chosen == 0) {
      chosen = id;
      best = ItemTemplates[id];
    } else if (IsBetterItem(character, best, id, type)) {
      chosen = id;
      best = ItemTemplates[id];
    }
  }
  return chosen;
}

void FillWith(int character, int slot, int source, int type) {
  if (source == 0)
    CraftItemForSlot(character, slot, type);
  else
    TakeBetterItemFromStorehouse(character, slot, type);
}

// The grade of a weapon type for the character: the equipping grade (the
// class's aptitude, 3 with the mastery skill), plus 3 for each skill of the kind.
int WeaponGrade(int character, int type) {
  static const int kBonusSkills[8][3] = {{0, 0, 0},   {5, 71, 42}, {38, 42, 0}, {39, 42, 0},
                                         {40, 42, 0}, {3, 0, 0},   {41, 0, 0},  {62, 83, 42}};
  // A grade of 0 or below is returned unchanged, so bonus skills never make an unequippable type
  // eligible.
  int grade = EquipGradeFor(character, type);
  if (grade <= 0) return grade;
  // Rows are indexed by weapon types 1 to 7, and row 0 is never read. Example: a grade of 2 with
  // both non-zero skills of its row gives 8.
  for (int skill : kBonusSkills[type]) {
    if (skill > 0 && Has(character, skill)) grade += 3;
  }
  return grade;
}

}  // namespace

int IsComCraftable(int country, int item) {
  // Ids above 499 and ids without a template are rejected.
  if (!IsItemId(item) || item > 499 || ItemTemplates[item].ItemId <= 0) return 0;
  const ItemDefinition& d = ItemDefinitions[item];
  // CanCraft must return exactly 1, and the cost must fit the current fund.
  if (CanCraft(country, item) != 1 || GetCraftCost(item) > Countries[country].Fund) return 0;
  for (int m : d.Materials) {
    // Any material id of 15 or more rules the item out, and so does a required item.
    if (m >= 15) return 0;
  }
  return d.RequiredItem == 0;
}

int ScoreItemForCharacter(int character, const ItemRecord& r, int type) {
  if (!IsCharacterId(character)) return 0;
  const CharacterState& s = CharacterStates[character];
  // Positions 1 to 3 count as front; there armour and shield Df counts double, and accessories are
  // scored by Vit, Hp and defence instead of Ap.
  int front = s.Position >= 1 && s.Position <= 3;
  int64_t score = 0;
  if (type >= 1 && type <= 9) {
    // Weapons start from At, plus 20 for any extra effect and a kind-dependent share of its
    // amount. Example: At 50 with ExKind 5 and ExAmount 4 gives 50 + 20 + 20 = 90 before the stat
    // terms.
    score = r.At;
    if (r.ExKind > 0) {
      score += 20;
      if (r.ExKind <= 9)
        score += static_cast<int64_t>(r.ExAmount) * 5;
      else if (r.ExKind == 11 || r.ExKind == 12)
        score += static_cast<int64_t>(r.ExAmount) * 2;
      else if (r.ExKind >= 13 && r.ExKind <= 17)
        score += r.ExAmount / 3;
    }
  }
  if (type == 10 || type == 11) {
    score += static_cast<int64_t>(r.Df) * (front ? 2 : 1) + r.MD + r.SD;
  }
  if (type == 12) {
    if (front)
      score += static_cast<int64_t>(r.Vit) * 10 + r.Hp / 3 + r.MD + static_cast<int64_t>(r.Df) * 2 +
               r.SD;
    else
      score += r.Ap;
  }
  int weapon = WeaponKind(character);
  if (weapon >= 1 && weapon <= 4) score += static_cast<int64_t>(r.Dex) * 5 + r.Str * 10LL;
  if (weapon == 5 || weapon == 6) score += static_cast<int64_t>(r.Agi) * 5 + r.Dex * 10LL;
  // A type-1 weapon gets both the Str term above and this Mag term.
  if (weapon == 1) score += static_cast<int64_t>(r.Dex) * 5 + r.Mag * 10LL;
  int karma = CharacterProfiles[character].Karma;
  // DamageKind holds the item's alignment: 1 light, 2 dark.
  int alignment = ItemDefinitionOf(r.ItemId).DamageKind;
  // Example: a light item with karma 70 loses 30 and with karma 30 gains 30; dark items are the
  // reverse. Karma of exactly 50 changes nothing.
  if (alignment == 1 && karma > 50) score -= karma - 40;
  if (alignment == 1 && karma < 50) score += 60 - karma;
  if (alignment == 2 && karma > 50) score += karma - 40;
  if (alignment == 2 && karma < 50) score -= 60 - karma;
  score += (static_cast<int64_t>(r.Str) + r.Vit + r.Dex + r.Agi + r.Mag) * 10 + r.Hp / 3 + r.Df +
           r.MD + r.SD + r.Ap;
  // Only the character in slot 0 of a division gets the Com bonus.
  if (s.Division > 0 && s.DivisionSlot == 0) score += static_cast<int64_t>(r.Com) * 10;
  if (r.Skill > 0) score += 10 + static_cast<int64_t>(SkillDefinitionOf(r.Skill).Worth) * 2;
  if (r.Art > 0 && r.Art < kArtRows - 2) score += 30 + ArtDefinitions[r.Art].Power / 4;
  // The sum is kept in 64 bits and clamped to 32 bits at the end.
  return Clamp32(score);
}

int IsBetterItem(int character, const ItemRecord& current, int candidate, int type) {
  if (!IsCharacterId(character) || !IsItemId(candidate)) return 0;
  const ItemRecord& t = ItemTemplates[candidate];
  if (!CanEquipItem(character, t)) return 0;
  // When the current slot holds a valid item, the candidate must use the same number of hands.
  if (IsItemId(current.ItemId) &&
      ItemDefinitions[current.ItemId].Hands != ItemDefinitions[candidate].Hands) {
    return 0;
  }
  if (type == 12 && IsWornAccessory(character, candidate)) return 0;
  // A strictly higher score is needed, so an equal score keeps the current item.
  return ScoreItemForCharacter(character, current, type) <
         ScoreItemForCharacter(character, t, type);
}

void CraftItemForSlot(int character, int slot, int type) {
  int best = BestCraftable(character, ItemRecord{}, type, 0, 0);
  if (best > 0) CraftAndEquip(character, slot, best);
}

void CraftBetterEquipment(int character, int slot, int type) {
  const ItemRecord current = *Slot(character, slot);
  // The current item's grade is the lowest grade accepted, and its own id is excluded.
  int best = BestCraftable(character, current, type, ItemDefinitionOf(current.ItemId).Grade,
                           current.ItemId);
  if (best > 0 && best != current.ItemId) CraftAndEquip(character, slot, best);
}

void TakeBetterItemFromStorehouse(int character, int slot, int type) {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  ItemRecord best = *Slot(character, slot);
  int grade = ItemDefinitionOf(best.ItemId).Grade;
  int chosen = -1;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    int id = Storehouses[country].Slots[s].ItemId;
    if (!IsItemId(id) || ItemTemplates[id].ItemId <= 0 || TypeOf(id) != type) continue;
    // Ids below the current grade, and the id already worn, are skipped; `best` then follows the
    // chosen template so that later slots must beat it.
    if (ItemDefinitions[id].Grade < grade || id == best.ItemId) continue;
    if (!CanEquipItem(character, ItemTemplates[id]) || !IsBetterItem(character, best, id, type))
      continue;
    best = ItemTemplates[id];
    chosen = s;
  }
  // Only the single best storehouse slot found is equipped, with mode 2.
  if (chosen >= 0) EquipItem(character, slot, country, chosen, 2);
}

void FillEmptyEquipmentSlot(int character, int slot, int source) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return;
  int hands = 0, armour = 0, shield = 0, accessory = 0;
  // Sums the hands of the worn hand items and notes whether an armour, shield or accessory type is
  // worn, over all four slots.
  for (int s = 0; s < 4; s++) {
    int id = Slot(character, s)->ItemId;
    int type = TypeOf(id);
    if (type >= 1 && type <= 9) hands += ItemDefinitionOf(id).Hands;
    armour |= type == 10;
    shield |= type == 11;
    accessory |= type == 12;
  }
  auto empty = [&] { return Slot(character, slot)->ItemId == 0; };
  // With no hand item, the weapon type with the highest WeaponGrade is filled; on equal grades the
  // lower type number stays.
  if (hands == 0) {
    int chosen = 0, chosenGrade = 0;
    for (int type = 1; type <= 7; type++) {
      int grade = WeaponGrade(character, type);
      if (grade > 0 && grade > chosenGrade) chosen = type, chosenGrade = grade;
    }
    if (chosen > 0) FillWith(character, slot, source, chosen);
    // Each step stops the fill as soon as the slot is no longer empty, so the order is weapon,
    // armour, shield, accessory.
    if (!empty()) return;
  }
  if (!armour) {
    FillWith(character, slot, source, 10);
    if (!empty()) return;
  }
  // A shield is only tried while fewer than two hands are used; a two-handed weapon rules it out.
  if (!shield && hands < 2) {
    FillWith(character, slot, source, 11);
    if (!empty()) return;
  }
  if (!accessory) {
    FillWith(character, slot, source, 12);
    if (!empty()) return;
  }
  // Slot 3 gets one more accessory try even when an accessory is already worn.
  if (slot == 3) FillWith(character, slot, source, 12);
}

void EquipComCharacters(int base) {
  // A country without a castle crafts no equipment.
  if (!IsCountryId(CurrentCountry) || Countries[CurrentCountry].CastleCount <= 0) return;
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (!IsManaged(c, 0) || (base > 0 && CharacterStates[c].Base != base)) continue;
    for (int slot = 0; slot < 4; slot++) {
      const ItemRecord& item = *Slot(c, slot);
      if (item.ItemId == 0)
        FillEmptyEquipmentSlot(c, slot, 0);
      else if (IsEquipType(TypeOf(item.ItemId)) && item.ExclusiveOwner == 0)
        CraftBetterEquipment(c, slot, TypeOf(item.ItemId));
    }
  }
}

// Unlike EquipComCharacters, this covers all bases and has no castle requirement. Locked items are
// also left in place.
void EquipComCharactersFromStorehouse() {
  if (!IsCountryId(CurrentCountry)) return;
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (!IsManaged(c, 0)) continue;
    for (int slot = 0; slot < 4; slot++) {
      const ItemRecord& item = *Slot(c, slot);
      if (item.ItemId == 0)
        FillEmptyEquipmentSlot(c, slot, 1);
      else if (IsEquipType(TypeOf(item.ItemId)) && item.ExclusiveOwner == 0 && item.Locked == 0)
        TakeBetterItemFromStorehouse(c, slot, TypeOf(item.ItemId));
    }
  }
}

int PickModificationVariant(const ItemRecord& item) {
  for (int draw = 0; draw < 100; draw++) {
    // Up to 100 draws of RollRandom(16) + 1, skipping 3, 8 and 10. The first kind whose material
    // is in stock is returned, or 0 after 100 misses.
    int v = RollRandom(16) + 1;
    if (v == 3 || v == 8 || v == 10) continue;
    // The kind's own material, the one adding that effect uses.
    int material = GetModificationMaterial(&item, 5, v);
    if (material > 0 && MaterialStocks[CurrentCountry].Amounts[material] >= 1) return v;
  }
  return 0;
}

void ModifyEquippedItem(int character, int slot) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return;
  // The item and name are local copies, handed to ApplyModification together with the character
  // and slot in the source.
  ItemRecord item = *Slot(character, slot);
  ItemName name = CharacterEquipmentNameSets[character].Names[slot];
  char names[kModificationOptionCount][kModificationNameBytes];
  int32_t flags[kModificationOptionCount];
  BuildModificationOptions(names, flags, &item, kModifyEquipment);
  int type = TypeOf(item.ItemId);
  const int weapon[3] = {2, 5, 6}, armour[3] = {3, 4, 7};
  // Weapons offer options 2, 5 and 6, armour and shields 3, 4 and 7; any other type is not
  // modified.
  const int* options =
      type >= 1 && type <= 9 ? weapon : (type == 10 || type == 11 ? armour : nullptr);
  if (options == nullptr) return;
  for (int i = 0; i < 3; i++) {
    int option = options[i];
    if (flags[option] != 1) continue;
    ModificationSource source = {character, slot, 0};
    if (option == 5) {
      // Option 5 is only used on an item with no extra effect, and only when a kind with stocked
      // material is found.
      if (item.ExKind != 0) continue;
      source.ExKind = PickModificationVariant(item);
      if (source.ExKind == 0) continue;
    }
    // Each option is paid with its own price and material.
    int cost = GetModificationCost(&item, option);
    int material = GetModificationMaterial(&item, option, source.ExKind);
    // The fund and material checks repeat for each option, so an option is skipped once the money
    // or material runs out.
    if (Countries[CurrentCountry].Fund < cost) continue;
    if (material > 0 && MaterialStocks[CurrentCountry].Amounts[material] < 1) continue;
    ApplyModification(&name, &item, &source, option, kModifyEquipment);
  }
}

void ModifyComEquipment() {
  // Nothing is modified while the fund is below 10000.
  if (!IsCountryId(CurrentCountry) || Countries[CurrentCountry].Fund < 10000) return;
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (!IsManaged(c, 1)) continue;
    for (int slot = 0; slot < 4; slot++) {
      const ItemRecord& item = *Slot(c, slot);
      int type = TypeOf(item.ItemId);
      if (type < 1 || type > 11) continue;
      // Only items that are exclusive, upgraded or locked are modified; plain items are left to
      // the equipping routines.
      if (item.ExclusiveOwner > 0 || item.AtDfUpgrades > 0 || item.OtherUpgrades > 0 ||
          item.Locked > 0) {
        ModifyEquippedItem(c, slot);
      }
    }
  }
}

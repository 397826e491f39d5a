#include "roster/equipment_rules.h"

#include <cstring>
#include <utility>

#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/scenario_state.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"

constexpr int kSkillLightDraw = 47;
constexpr int kTypeBow = 5;
constexpr int kTypeGun = 6;
constexpr int kTypeArmour = 10;
constexpr int kTypeShield = 11;

int CountItemHands(int character, int item) {
  if (!IsItemId(item)) return 0;
  const ItemDefinition& def = ItemDefinitions[item];
  if ((def.Type == kTypeBow || def.Type == kTypeGun) && def.Hands == 2 &&
      CountCharacterSkill(character, kSkillLightDraw) > 0) {
    return 1;
  }
  return def.Hands;
}

int UnequipItem(int character, int slot) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return 0;
  CharacterState& s = CharacterStates[character];
  ItemRecord* item = &CharacterEquipmentSets[character].Slots[slot];
  ItemName* name = &CharacterEquipmentNameSets[character].Names[slot];
  if (item->ItemId <= 0) return 0;
  int moved = -1;
  if (IsDivisionId(s.Division) && (s.Status == 2 || s.Status == 3)) {
    for (int d = 0; d < kDivisionUsedItemSlots && moved < 0; d++) {
      if (DivisionItemSets[s.Division].Slots[d].ItemId != 0) continue;
      std::memcpy(&DivisionItemSets[s.Division].Slots[d], item, kItemRecordCopiedBytes);
      DivisionItemNameSets[s.Division].Names[d] = *name;
      moved = d;
    }
  } else if ((s.Status == 1 || s.Status == 4 || ScenarioState.QuestMode == 1) &&
             IsCountryId(s.Country)) {
    int limit = StorehouseSlotLimit();
    for (int h = 0; h < limit && moved < 0; h++) {
      if (Storehouses[s.Country].Slots[h].ItemId != 0) continue;
      std::memcpy(&Storehouses[s.Country].Slots[h], item, kItemRecordCopiedBytes);
      StorehouseItemNames[s.Country].Names[h] = *name;
      moved = h;
    }
  }
  if (moved < 0) return 0;
  std::memset(item, 0, kItemRecordCopiedBytes);
  *name = ItemNames[0];
  RecalculateCharacter(character, 0);
  return 1;
}

void ResolveEquipConflicts(int character, int slot) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return;
  ItemRecord* slots = CharacterEquipmentSets[character].Slots;
  int item = slots[slot].ItemId;
  if (!IsItemId(item)) return;
  int type = ItemDefinitions[item].Type;
  if (type == 12 || type == 13) return;
  if (type == kTypeArmour || type == kTypeShield) {
    int same = 0;
    for (int s = 0; s < 4; s++) {
      if (IsItemId(slots[s].ItemId) && ItemDefinitions[slots[s].ItemId].Type == type) same++;
    }
    if (same > 1) {
      for (int s = 0; s < 4; s++) {
        if (s != slot && IsItemId(slots[s].ItemId) && ItemDefinitions[slots[s].ItemId].Type == type)
          UnequipItem(character, s);
      }
    }
  }
  if (CountItemHands(character, item) == 0) return;

  int sum = 0;
  for (int s = 0; s < 4; s++) sum += CountItemHands(character, slots[s].ItemId);
  const CharacterState& st = CharacterStates[character];
  int onField = st.Status == 2 || st.Status == 3;
  for (int s = 3; s >= 0 && sum > 2; s--) {
    int hands = CountItemHands(character, slots[s].ItemId);
    if (s == slot || hands == 0) continue;
    ItemName name = CharacterEquipmentNameSets[character].Names[s];
    int stored = onField ? StoreItem(st.Division, kStoreDivision, &name, &slots[s])
                         : StoreItem(st.Country, kStoreStorehouse, &name, &slots[s]);
    if (stored == kStoreFull) continue;
    ClearItem(&CharacterEquipmentNameSets[character].Names[s], &slots[s]);
    sum -= hands;
  }
}

void ClampCharacterStats(int character) {
  if (!IsCharacterId(character)) return;
  const CharacterProfile& p = CharacterProfiles[character];
  CharacterState& s = CharacterStates[character];
  int32_t* growth = CharacterGrowthPointSets[character].Points;
  if (p.BaseHp >= 1000) growth[0] = 0;
  if (p.BaseAp >= 300) growth[1] = 0;
  const int32_t* stats = &p.BaseStr;
  for (int i = 0; i < 6; i++) {
    if (stats[i] >= 60) growth[2 + i] = 0;
  }
  if (s.MaxHp < 0) s.MaxHp = 0;
  if (s.Hp > s.MaxHp) s.Hp = s.MaxHp;
  if (s.MaxAp < 0) s.MaxAp = 0;
  if (s.Ap > s.MaxAp) s.Ap = s.MaxAp;
  int32_t* six[6] = {&s.Str, &s.Vit, &s.Dex, &s.Agi, &s.Mag, &s.Com};
  for (int32_t* v : six) *v = ClampRange(*v, 0, 999);
  s.DownCount = ClampRange(s.DownCount, 0, 999);
  s.Life = ClampRange(s.Life, 0, (p.Nature == 2 || p.Nature == 3) ? 1 : 2);
}

void EquipItem(int character, int slot, int owner, int sourceSlot, int source) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return;
  // TODO(stub): swaps with a division item land with the equipment screen;
  // fresh items and storehouse swaps are put in.
  if (source == 2) {
    if (!IsCountryId(owner) || sourceSlot < 0 || sourceSlot >= kStorehouseUsedSlots) return;
    ItemRecord* stored = &Storehouses[owner].Slots[sourceSlot];
    if (!IsItemId(stored->ItemId)) return;
    ItemRecord* worn = &CharacterEquipmentSets[character].Slots[slot];
    ItemRecord held = *worn;
    std::memcpy(worn, stored, kItemRecordCopiedBytes);
    std::memcpy(stored, &held, kItemRecordCopiedBytes);
    std::swap(CharacterEquipmentNameSets[character].Names[slot],
              StorehouseItemNames[owner].Names[sourceSlot]);
    ResolveEquipConflicts(character, slot);
    RecalculateCharacter(character, 0);
    return;
  }
  if (source != 0 || !IsItemId(owner)) return;
  std::memcpy(&CharacterEquipmentSets[character].Slots[slot], &ItemTemplates[owner],
              kItemRecordCopiedBytes);
  CharacterEquipmentNameSets[character].Names[slot] = ItemNames[owner];
  TerminateField(CharacterEquipmentNameSets[character].Names[slot].Text, sizeof(ItemName));
  ResolveEquipConflicts(character, slot);
  RecalculateCharacter(character, 0);
}

int HasEquipmentOfKind(int character, int kind) {
  if (!IsCharacterId(character)) return 0;
  for (int slot = 0; slot < 4; slot++) {
    const int item = CharacterEquipmentSets[character].Slots[slot].ItemId;
    if (!IsItemId(item)) continue;
    const int type = ItemDefinitions[item].Type;
    if (kind == 99 && ((type >= 1 && type <= 4) || type == 7)) return 1;
    if (kind == 98 && ((type >= 1 && type <= 3) || type == 7)) return 1;
    if (type == kind) return 1;
  }
  return 0;
}

// TODO(stub): the equipment screen brings the full rule; until then the type,
// the class's aptitude (mastery skills count as 3) and the level decide.
int CanEquipItem(int character, const ItemRecord& item) {
  if (!IsCharacterId(character) || !IsItemId(item.ItemId)) return 0;
  const ItemDefinition& d = ItemDefinitions[item.ItemId];
  const CharacterState& s = CharacterStates[character];
  if (d.Type < 1 || d.Type > 13) return 0;
  if (d.RequiredLevel > s.Level) return 0;
  const ClassDefinition& k = ClassDefinitionOf(s.Class);
  int grade = 3;
  if (d.Type >= 1 && d.Type <= 7) {
    grade = k.WeaponGrades[d.Type - 1];
    if (CountCharacterSkill(character, 6 + d.Type) > 0) grade = 3;
  } else if (d.Type == 10 || d.Type == 11) {
    grade = k.ArmourGrade;
  } else if (d.Type == 8 || d.Type == 9) {
    grade = 0;
  }
  return d.Grade <= grade;
}

/*
 * Decides what a character may wear in his four equipment slots and moves items between those
 * slots and two stores: his country's storehouse and his division's item slots. Equipping copies a
 * master template or swaps with a store slot; ResolveEquipConflicts then pushes out a second
 * armour or shield and any items beyond two hands, and the character is recalculated. Outside
 * quest mode, removed items go to the division for status 2 or 3 and to the storehouse for status
 * 1 or 4. Setting a skill rechecks worn items and puts away those no longer allowed, and
 * ChangeEquipment runs the player's item list for one slot.
 */
#include "roster/equipment_rules.h"

#include <cstring>
#include <utility>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"

// The skill that lets a two-handed bow or gun count as one hand, and the item types these rules
// single out.
constexpr int kSkillLightDraw = 47;
constexpr int kTypeBow = 5;
constexpr int kTypeGun = 6;
constexpr int kTypeArmour = 10;
constexpr int kTypeShield = 11;

// Returns 0 for an invalid id. A two-handed bow or gun counts as 1 when the character has light
// draw; any other item counts its definition's Hands.
int CountItemHands(int character, int item) {
  if (!IsItemId(item)) return 0;
  const ItemDefinition& def = ItemDefinitions[item];
  if ((def.Type == kTypeBow || def.Type == kTypeGun) && def.Hands == 2 &&
      CountCharacterSkill(character, kSkillLightDraw) > 0) {
    return 1;
  }
  return def.Hands;
}

// Moves the worn item into the first empty slot of the store his status picks. The division is
// checked first, for status 2 or 3; otherwise the storehouse is used for status 1 or 4 or in quest
// mode. With no empty slot or another status, the item stays and 0 is returned. On success the
// slot is emptied and he is recalculated.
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
  // A second armour or shield pushes out every other worn item of the same type; an unequip that
  // finds no room leaves that item on.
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

  // Items come off from slot 3 down, skipping the new slot and handless items, until the hands
  // total 2. E.g. a two-handed item in slot 0 with one-handed ones in slots 1 and 2 sums 4; slot 2
  // goes (3), then slot 1 (2). A full store skips that item, so the total can stay above 2. This
  // loop does not recalculate; EquipItem does afterwards.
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

// Growth points stop for a base value at its cap: HP at 1000, AP at 300, and 60 for each of the
// six stats, which are read as consecutive fields from BaseStr onward and matched to growth[2..7].
// Current values are then clamped: Hp and Ap to their new maxima, and Life to 0..1 for nature 2 or
// 3, 0..2 otherwise.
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
  s.MaxHp = ClampRange(s.MaxHp, 0, kMaxHpAp);
  if (s.Hp > s.MaxHp) s.Hp = s.MaxHp;
  s.MaxAp = ClampRange(s.MaxAp, 0, kMaxHpAp);
  if (s.Ap > s.MaxAp) s.Ap = s.MaxAp;
  s.Str = ClampRange(s.Str, 0, 999);
  s.Vit = ClampRange(s.Vit, 0, 999);
  s.Dex = ClampRange(s.Dex, 0, 999);
  s.Agi = ClampRange(s.Agi, 0, 999);
  s.Mag = ClampRange(s.Mag, 0, 999);
  s.Com = ClampRange(s.Com, 0, 999);
  s.DownCount = ClampRange(s.DownCount, 0, 999);
  s.Life = ClampRange(s.Life, 0, (p.Nature == 2 || p.Nature == 3) ? 1 : 2);
}

// The item record and name of a store slot the equipment swaps with:
// source 2 a storehouse slot of country owner, 3 an item slot of division
// owner; nullptr when the source, owner or slot is not valid.
static ItemRecord* SwapSource(int owner, int sourceSlot, int source, ItemName** name) {
  if (source == kItemSourceStorehouse && IsCountryId(owner) && sourceSlot >= 0 &&
      sourceSlot < kStorehouseUsedSlots) {
    *name = &StorehouseItemNames[owner].Names[sourceSlot];
    return &Storehouses[owner].Slots[sourceSlot];
  }
  if (source == kItemSourceDivision && IsDivisionId(owner) && sourceSlot >= 0 &&
      sourceSlot < kDivisionUsedItemSlots) {
    *name = &DivisionItemNameSets[owner].Names[sourceSlot];
    return &DivisionItemSets[owner].Slots[sourceSlot];
  }
  return nullptr;
}

// From the master source, owner is the item id and the template overwrites the slot, so whatever
// was worn is not stored anywhere. From a store the two records and names swap, so the old worn
// item, or an empty slot, lands in the store slot. A source that yields no slot changes nothing.
void EquipItem(int character, int slot, int owner, int sourceSlot, int source) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return;
  ItemRecord* worn = &CharacterEquipmentSets[character].Slots[slot];
  ItemName* wornName = &CharacterEquipmentNameSets[character].Names[slot];
  if (source == kItemSourceMaster) {
    if (!IsItemId(owner)) return;
    std::memcpy(worn, &ItemTemplates[owner], kItemRecordCopiedBytes);
    *wornName = ItemNames[owner];
    TerminateField(wornName->Text, sizeof(ItemName));
  } else {
    ItemName* otherName = nullptr;
    ItemRecord* other = SwapSource(owner, sourceSlot, source, &otherName);
    if (other == nullptr) return;
    ItemRecord held;
    std::memcpy(&held, worn, kItemRecordCopiedBytes);
    std::memcpy(worn, other, kItemRecordCopiedBytes);
    std::memcpy(other, &held, kItemRecordCopiedBytes);
    std::swap(*wornName, *otherName);
  }
  ResolveEquipConflicts(character, slot);
  RecalculateCharacter(character, 0);
}

// Types 12 and up return 3 even for an invalid character. E.g. type 3 reads WeaponGrades[2] and is
// raised to 3 by skill 9; armour and shields read ArmourGrade and are raised by skill 16.
int EquipGradeFor(int character, int type) {
  if (type >= 12) return 3;
  if (!IsCharacterId(character)) return 0;
  const ClassDefinition& cls = ClassDefinitionOf(CharacterStates[character].Class);
  int grade = 0, mastery = 0;
  if (type >= 1 && type <= 7) {
    grade = cls.WeaponGrades[type - 1];
    mastery = 6 + type;
  } else if (type == kTypeArmour || type == kTypeShield) {
    grade = cls.ArmourGrade;
    mastery = kSkillArmourMastery;
  }
  if (mastery > 0 && CountCharacterSkill(character, mastery) > 0) grade = 3;
  return grade;
}

// Grade is checked only below type 12. An ExclusiveOwner of 1 or more must equal his PersonalId,
// and a class restriction must match his class or one of his class's two exclusive groups.
int CanEquipItem(int character, const ItemRecord& item) {
  if (!IsCharacterId(character) || !IsItemId(item.ItemId)) return 0;
  const ItemDefinition& def = ItemDefinitions[item.ItemId];
  const CharacterState& s = CharacterStates[character];
  if (def.Type < 12 && def.Grade > EquipGradeFor(character, def.Type)) return 0;
  if (def.RequiredLevel > s.Level) return 0;
  if (item.ExclusiveOwner >= 1 && item.ExclusiveOwner != CharacterProfiles[character].PersonalId)
    return 0;
  if (def.ClassRestriction > 0) {
    const ClassDefinition& cls = ClassDefinitionOf(s.Class);
    if (def.ClassRestriction != s.Class && def.ClassRestriction != cls.ExclusiveGroups[0] &&
        def.ClassRestriction != cls.ExclusiveGroups[1])
      return 0;
  }
  return 1;
}

// 1 when items put away by this character go to the storehouse (standing by,
// recuperating or in the quest mode), 0 when to his division's items.
static int PutsAwayIntoStorehouse(const CharacterState& s) {
  return s.Status == 1 || s.Status == 4 || ScenarioState.QuestMode == 1;
}

static int CountFreeDivisionItemSlots(int division) {
  if (!IsDivisionId(division)) return 0;
  int free = 0;
  for (int d = 0; d < kDivisionUsedItemSlots; d++) {
    if (DivisionItemSets[division].Slots[d].ItemId == 0) free++;
  }
  return free;
}

// Every entry is reset first, even for an invalid character. The bow search looks only at items
// that stay, in slot order.
int MarkEquipmentToPutAway(int character, int (&leaving)[4]) {
  for (int& l : leaving) l = 0;
  if (!IsCharacterId(character)) return 0;
  const ItemRecord* worn = CharacterEquipmentSets[character].Slots;
  int count = 0;
  for (int s = 0; s < 4; s++) {
    if (worn[s].ItemId > 0 && !CanEquipItem(character, worn[s])) leaving[s] = 1;
  }
  // The first bow or gun that stays takes every hand without light draw.
  int bow = -1;
  for (int s = 0; s < 4 && bow < 0; s++) {
    const int type = ItemDefinitionOf(worn[s].ItemId).Type;
    if (worn[s].ItemId > 0 && !leaving[s] && (type == kTypeBow || type == kTypeGun)) bow = s;
  }
  if (bow >= 0 && CountCharacterSkill(character, kSkillLightDraw) == 0) {
    for (int s = 0; s < 4; s++) {
      if (s != bow && worn[s].ItemId > 0 && ItemDefinitionOf(worn[s].ItemId).Hands > 0)
        leaving[s] = 1;
    }
  }
  for (int l : leaving) count += l;
  return count;
}

int CountPutAwayRoom(int character) {
  if (!IsCharacterId(character)) return 0;
  const CharacterState& s = CharacterStates[character];
  if (PutsAwayIntoStorehouse(s))
    return IsCountryId(s.Country) ? CountFreeStorehouseSlots(s.Country) : 0;
  return IsDivisionId(s.Division) && (s.Status == 2 || s.Status == 3)
             ? CountFreeDivisionItemSlots(s.Division)
             : 0;
}

void PutAwayMarkedEquipment(int character, const int (&leaving)[4]) {
  for (int s = 0; s < 4; s++) {
    if (leaving[s]) UnequipItem(character, s);
  }
}

// Handless items never need room, and a character without a country always does. The new item
// replaces the slot's hands; when the total exceeds 2, the receiving store's free slots are
// subtracted. E.g. a two-handed item with one-handed items in two other slots sums 4: one free
// slot leaves 3 (needs room), two leave 2 (does not).
int NeedsFreeSlotToEquip(int character, int slot, int item) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return 0;
  int hands = CountItemHands(character, item);
  if (hands == 0) return 0;
  const CharacterState& s = CharacterStates[character];
  if (!IsCountryId(s.Country)) return 1;
  int sum = hands;
  for (int other = 0; other < 4; other++) {
    if (other != slot)
      sum += CountItemHands(character, CharacterEquipmentSets[character].Slots[other].ItemId);
  }
  if (sum <= 2) return 0;
  sum -= PutsAwayIntoStorehouse(s) ? CountFreeStorehouseSlots(s.Country)
                                   : CountFreeDivisionItemSlots(s.Division);
  return sum > 2 ? 1 : 0;
}

static const char kSkillNeedsRoom[] = "このスキルをセットするには倉庫の空きが必要です。";

// The skill is written before the check so the worn items are judged with it in place; a character
// without a country keeps it with no check. When the put-away room is short, the old skill is
// restored, nothing is removed and 0 is returned.
int SetEquippedSkill(int character, int slot, int skill) {
  if (!IsCharacterId(character) || slot < 0 || slot > 5) return 0;
  int32_t* skills = CharacterProfiles[character].EquippedSkills;
  const int previous = skills[slot];
  skills[slot] = skill;
  const int country = CharacterStates[character].Country;
  if (!IsCountryId(country)) return 1;
  int leaving[4];
  const int count = MarkEquipmentToPutAway(character, leaving);
  if (CountPutAwayRoom(character) < count) {
    ShowNotice(kSkillNeedsRoom);
    skills[slot] = previous;
    return 0;
  }
  PutAwayMarkedEquipment(character, leaving);
  return 1;
}

// The storehouse is compacted first, so the slot numbers in the entries refer to the packed
// layout. Storehouse items are listed only for status 1 or 4, and division items whenever the
// division id is valid, up to kItemListCapacity in all. A kind-3 character sees storehouse types
// up to 12 and division types below 12 greyed.
void BuildEquipCandidates(int character, int slot, ListEntry* entries) {
  std::memset(entries, 0, sizeof(ListEntry) * kItemListCapacity);
  if (!IsCharacterId(character)) return;
  const CharacterState& s = CharacterStates[character];
  const int common = CharacterProfiles[character].Kind == 3;
  int n = 0;
  if (IsCountryId(s.Country)) CompactStorehouse(s.Country);
  if ((s.Status == 1 || s.Status == 4) && IsCountryId(s.Country)) {
    const int limit = StorehouseSlotLimit();
    for (int h = 0; h < limit && n < kItemListCapacity; h++) {
      const ItemRecord& item = Storehouses[s.Country].Slots[h];
      if (item.ItemId <= 0) continue;
      int grey =
          !CanEquipItem(character, item) || (common && ItemDefinitionOf(item.ItemId).Type <= 12);
      SetItemListEntry(entries[n++], item.ItemId, grey ? 2 : 0, kItemSourceStorehouse, h,
                       s.Country);
    }
  }
  if (IsDivisionId(s.Division)) {
    for (int d = 0; d < kDivisionUsedItemSlots && n < kItemListCapacity; d++) {
      const ItemRecord& item = DivisionItemSets[s.Division].Slots[d];
      if (item.ItemId <= 0) continue;
      int grey =
          !CanEquipItem(character, item) || (common && ItemDefinitionOf(item.ItemId).Type < 12);
      SetItemListEntry(entries[n++], item.ItemId, grey ? 2 : 0, kItemSourceDivision, d, s.Division);
    }
  }
  // After the type sort, the list is sorted again by a key taken from the slot's worn item: 4 for
  // types below 10 and type minus 5 for types 10..12 (10 gives 5). There is no second sort for
  // other types or for an empty slot.
  SortItemListByType(entries);
  if (slot < 0 || slot > 3) return;
  const int held = CharacterEquipmentSets[character].Slots[slot].ItemId;
  if (!IsItemId(held)) return;
  const int type = ItemDefinitions[held].Type;
  if (type < 10)
    SortItemList(entries, 4);
  else if (type <= 12)
    SortItemList(entries, type - 5);
}

// The entries are static and rebuilt on each pass. A chosen entry is refused with a notice when
// equipping needs room the store lacks; otherwise it is equipped using the entry's owner, slot and
// source fields. Both cases return the index. -1 cancels, and -2 unequips with a notice when there
// is no room. Any other result sleeps 30 and shows the list again. QuitFlag ends the loop with -1.
int ChangeEquipment(int character, int slot) {
  if (!IsCharacterId(character) || slot < 0 || slot > 3) return -1;
  static ListEntry entries[kItemListCapacity];
  while (!QuitFlag) {
    BuildEquipCandidates(character, slot, entries);
    MoveMouse(50, 30);
    ListState state = {};
    state.Words[5] = 1;
    const CharacterState& s = CharacterStates[character];
    const int storehouse = PutsAwayIntoStorehouse(s);
    const int result =
        RunItemListScreen(entries, &state, &CharacterEquipmentNameSets[character].Names[slot],
                          &CharacterEquipmentSets[character].Slots[slot]);
    if (result >= 0 && result < kItemListCapacity) {
      const ListEntry& e = entries[result];
      if (NeedsFreeSlotToEquip(character, slot, e[0])) {
        ShowNotice(storehouse ? "この武器を装備するには倉庫に空きが必要です。"
                              : "この武器を装備するには師団アイテムに空きが必要です。");
        return result;
      }
      EquipItem(character, slot, e[4], e[3], e[2]);
      return result;
    }
    if (result == -1) return -1;
    if (result == -2) {
      if (!UnequipItem(character, slot)) {
        ShowNotice(storehouse ? "倉庫に空きがないため外せません。"
                              : "師団アイテムに空きがないため外せません。");
      }
      return result;
    }
    Sleep(30);
  }
  return -1;
}

// Kind 99 matches weapon types 1..4 and 7, and kind 98 types 1..3 and 7. Any other kind matches
// its exact type, and the function returns 0 when no slot matches.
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

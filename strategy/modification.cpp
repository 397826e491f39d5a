/*
 * Decides which of the twenty modification options an item is offered, what each costs in money
 * and material, and applies one to an item held by a character, a storehouse or a division.
 * BuildModificationOptions derives the offers from the item's type, its template values,
 * CurrentCountry's tech levels and quest mode. GetModificationCost and GetModificationMaterial
 * price an option. ApplyModification rebuilds the offers to confirm the option, changes the
 * working item, copies its fields into the stored slot and charges CurrentCountry. Quest mode
 * raises costs by a quarter, needs no material and caps stats at the template plus a fixed margin.
 */
#include "strategy/modification.h"

#include <cstring>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

namespace {

struct ExKindRule {
  // Hit and Amount seed ExHit and ExAmount when option 5 grants the kind; Step is what option 6
  // adds, Cap bounds ExAmount, and Material is the id that option 5 or 6 consumes.
  int Hit, Amount, Step, Cap, Material;
};

// By extra-effect kind 0..17; kinds 3, 8 and 10 are never given by option 5.
const ExKindRule kExKinds[18] = {
    {0, 0, 0, 0, 0},      {30, 1, 1, 6, 15},    {30, 1, 1, 6, 16},    {30, 1, 1, 6, 1},
    {30, 1, 1, 6, 17},    {30, 1, 1, 6, 17},    {30, 1, 1, 6, 17},    {30, 1, 1, 6, 17},
    {30, 1, 1, 6, 1},     {30, 1, 1, 1, 17},    {30, 1, 1, 6, 1},     {999, 5, 2, 30, 22},
    {999, 2, 1, 10, 22},  {999, 10, 2, 50, 10}, {999, 10, 2, 50, 11}, {999, 10, 2, 50, 12},
    {999, 10, 2, 50, 13}, {999, 10, 2, 50, 14},
};

// Indexed by option number; the "0" entries are never offered because no rule enables them.
const char* const kOptionLabels[kModificationOptionCount] = {"－－－－－－",
                                                             "名前変更",
                                                             "Ａｔ強化",
                                                             "Ｄｆ強化",
                                                             "ＭＤ強化",
                                                             "Ｅｘ追加",
                                                             "ＥｘＡｔ強化",
                                                             "ＳＤ強化",
                                                             "0",
                                                             "0",
                                                             "専用化",
                                                             "初期化",
                                                             "0",
                                                             "0",
                                                             "0",
                                                             "0",
                                                             "0",
                                                             "0",
                                                             "0",
                                                             "0"};

// Weapons are types 1..9 and armour types 10 and 11; other types get neither set of stat options.
int IsWeapon(int type) { return type >= 1 && type <= 9; }
int IsArmour(int type) { return type == 10 || type == 11; }
int Quest() { return ScenarioState.QuestMode == 1; }

// Without a valid current country every tech level reads 0, which closes all tech-gated options.
int TechLevel(int field) {
  return IsCountryId(CurrentCountry) ? Countries[CurrentCountry].TechLevels[field] : 0;
}

// The item's unmodified template, falling back to template 0 for an invalid id; caps and
// dedication bonuses are measured from it.
const ItemRecord& Initial(const ItemRecord* item) {
  return ItemTemplates[IsItemId(item->ItemId) ? item->ItemId : 0];
}

int IsExKind(int kind) { return kind >= 1 && kind <= 17; }

// The slot the source names, or null when it names none.
ItemRecord* SourceSlot(const ModificationSource* s, int kind, ItemName** name) {
  // The name pointer is set only when a slot is returned; the kind must match the holder, and the
  // slot must lie within that store's used range.
  if (kind == kModifyEquipment && IsCharacterId(s->Holder) && s->Slot >= 0 && s->Slot < 4) {
    *name = &CharacterEquipmentNameSets[s->Holder].Names[s->Slot];
    return &CharacterEquipmentSets[s->Holder].Slots[s->Slot];
  }
  if (kind == kModifyStorehouse && IsCountryId(s->Holder) && s->Slot >= 0 &&
      s->Slot < kStorehouseUsedSlots) {
    *name = &StorehouseItemNames[s->Holder].Names[s->Slot];
    return &Storehouses[s->Holder].Slots[s->Slot];
  }
  if (kind == kModifyDivision && IsDivisionId(s->Holder) && s->Slot >= 0 &&
      s->Slot < kDivisionUsedItemSlots) {
    *name = &DivisionItemNameSets[s->Holder].Names[s->Slot];
    return &DivisionItemSets[s->Holder].Slots[s->Slot];
  }
  return nullptr;
}

// An initial value of 80 or more gains an eighth of itself (120 gives 15); anything below gains a
// flat 10.
int DedicationBonus(int initial) { return initial >= 80 ? initial / 8 : 10; }

}  // namespace

void BuildModificationOptions(char (*names)[kModificationNameBytes], int32_t* flags,
                              const ItemRecord* item, int sourceKind) {
  int on[kModificationOptionCount] = {};
  const ItemDefinition& d = ItemDefinitionOf(item->ItemId);
  const ItemRecord& init = Initial(item);
  int magic = TechLevel(2);
  // Renaming is always offered.
  on[1] = 1;
  if (IsWeapon(d.Type)) {
    // Types 5 and 6 use tech field 1; other weapons use field 0.
    int tech = TechLevel(d.Type == 5 || d.Type == 6 ? 1 : 0);
    // Outside quests the At cap is a third of the template value plus 1.5 times tech plus 40:
    // template 90 and tech 40 give 130. The test is greater-than, so an item at 130 may still gain
    // 2 and end at 132.
    int64_t cap = Quest() ? init.At + 30 : init.At / 3 + tech * 150 / 100 + 40;
    on[2] = !(item->At >= 999 || item->At > cap);
    // A new extra effect needs magic tech 50 and a template without one; option 6 instead needs a
    // current kind 1..17 still below its cap.
    on[5] = !(magic < 50 || init.ExKind > 0);
    int kind = item->ExKind;
    on[6] = !(magic < 50 || !IsExKind(kind) ||
              item->ExAmount >= kExKinds[IsExKind(kind) ? kind : 0].Cap);
  }
  if (IsArmour(d.Type)) {
    int64_t dfCap = Quest() ? init.Df + 30 : init.Df / 3 + TechLevel(3) * 150 / 100 + 40;
    on[3] = !(item->Df >= 999 || item->Df > dfCap);
    int64_t mdCap = Quest() ? init.MD + 30 : init.MD / 3 + magic * 150 / 100 + 40;
    // MD needs magic tech 30, SD needs magic tech 70, and SD also stops at 50.
    on[4] = !(magic < 30 || item->MD >= 999 || item->MD > mdCap);
    int64_t sdCap = Quest() ? init.SD + 10 : init.SD / 3 + magic / 4 + 10;
    on[7] = !(magic < 70 || item->SD >= 50 || item->SD > sdCap);
  }
  // Maps the type to its tech field: 1..4 to field 0, 5..6 to 1, 7 to 2, armour to 3; types 8 and
  // 9 give -1 and skip the tech test for option 10.
  int field = d.Type <= 4 ? 0 : (d.Type <= 6 ? 1 : (d.Type == 7 ? 2 : (IsArmour(d.Type) ? 3 : -1)));
  // Dedication is offered only for equipped items not yet dedicated, with at least 30 tech in the
  // item's field.
  on[10] = !(sourceKind != kModifyEquipment || item->ExclusiveOwner > 0 ||
             (field >= 0 && TechLevel(field) < 30));
  // Reset is withheld from locked or granted items.
  on[11] = !(item->Locked > 0 || item->Granted > 0);
  for (int n = 0; n < kModificationOptionCount; n++) {
    const char* label = n == 0 || on[n] ? kOptionLabels[n] : "0";
    // When option 5 is offered and the item already carries a kind from an earlier option 5, the
    // label shows a change rather than an addition.
    if (n == 5 && on[n] && item->ExKind > 0) label = "Ｅｘ変更";
    std::memset(names[n], 0, kModificationNameBytes);
    // Each name is zeroed, then copied with one byte to spare, so it is always terminated.
    std::strncpy(names[n], label, kModificationNameBytes - 1);
    // Entry 0 is the placeholder and is never flagged.
    flags[n] = n == 0 ? 0 : on[n];
  }
}

int GetModificationCost(const ItemRecord* item, int option) {
  int64_t p = ItemDefinitionOf(item->ItemId).Price;
  int64_t cost = 0;
  switch (option) {
    case 2:
    case 3:
      // Cost grows with each prior At/Df upgrade: price 4000 with three upgrades gives (200 + 500)
      // × 4 = 2800, or 3500 in quest mode.
      cost = (p / 20 + 500) * (static_cast<int64_t>(item->AtDfUpgrades) + 1);
      break;
    case 4:
      // OtherUpgrades is shared by options 4, 6 and 7, so each of them raises the next price of
      // all three.
      cost = (p / 20 + 600) * (static_cast<int64_t>(item->OtherUpgrades) + 1);
      break;
    case 5:
      cost = p / 4 + 5000;
      break;
    case 6:
    case 7:
      cost = (p / 20 + 1000) * (static_cast<int64_t>(item->OtherUpgrades) + 1);
      break;
    case 10:
      cost = p / 2 + 5000;
      break;
    default:
      cost = 0;
      break;
  }
  if (Quest()) cost = cost * 125 / 100;
  // The 64-bit cost passes through Clamp32 before it is returned as an int.
  return Clamp32(cost);
}

int GetModificationMaterial(const ItemRecord* item, int option, int kind) {
  // Quest modifications use no material.
  if (Quest()) return 0;
  if (option == 4 || option == 7) return 22;
  if (option == 5) return IsExKind(kind) ? kExKinds[kind].Material : 0;
  if (option == 6) return IsExKind(item->ExKind) ? kExKinds[item->ExKind].Material : 0;
  if (option == 2 || option == 3) {
    const ItemDefinition& d = ItemDefinitionOf(item->ItemId);
    static const int kBasic[4] = {1, 4, 3, 2};
    static const int kAdvanced[4] = {18, 19, 20, 21};
    if (d.ModMaterialKind < 0 || d.ModMaterialKind > 3) return 0;
    // Template level plus At/Df upgrades picks the tier: ModMaterialKind 1 at level 8 with 3
    // upgrades gives 11, past 10, so material 19 instead of 4.
    int64_t n = static_cast<int64_t>(item->AtDfUpgrades) + d.Level;
    return n <= 10 ? kBasic[d.ModMaterialKind] : kAdvanced[d.ModMaterialKind];
  }
  return 0;
}

int ApplyModification(ItemName* name, ItemRecord* item, const ModificationSource* source,
                      int option, int sourceKind) {
  ItemName* slotName = nullptr;
  ItemRecord* slot = SourceSlot(source, sourceKind, &slotName);
  // Nothing happens unless the source names an occupied slot and a country is acting.
  if (slot == nullptr || slot->ItemId == 0 || !IsCountryId(CurrentCountry)) return 0;
  if (option < 1 || option >= kModificationOptionCount) return 0;
  char names[kModificationOptionCount][kModificationNameBytes];
  int32_t flags[kModificationOptionCount];
  // The offers are rebuilt from the working item, so an option the screen showed earlier but that
  // no longer applies is refused here.
  BuildModificationOptions(names, flags, item, sourceKind);
  if (flags[option] != 1) return 0;
  // Option 5 also refuses kinds whose material is 1 and the kind the item already has.
  if (option == 5 && (!IsExKind(source->ExKind) || kExKinds[source->ExKind].Material == 1 ||
                      source->ExKind == item->ExKind)) {
    return 0;
  }
  Country& k = Countries[CurrentCountry];
  int cost = GetModificationCost(item, option);
  int material = GetModificationMaterial(item, option, source->ExKind);
  // Cost and material are read before the change, so the price reflects the upgrade counts before
  // this step.
  if (k.Fund < cost || (material > 0 && MaterialStocks[CurrentCountry].Amounts[material] < 1))
    return 0;
  // A copy of the template is taken here, before option 11 overwrites the item.
  const ItemRecord init = Initial(item);
  int type = ItemDefinitionOf(item->ItemId).Type;
  switch (option) {
    // Renaming writes the working name into the stored name.
    case 1:
      *slotName = *name;
      break;
    case 2:
      item->At += 2;
      item->AtDfUpgrades++;
      break;
    case 3:
      item->Df += 2;
      item->AtDfUpgrades++;
      break;
    case 4:
      item->MD += 2;
      item->OtherUpgrades++;
      break;
    case 5:
      item->ExKind = source->ExKind;
      item->ExHit = kExKinds[source->ExKind].Hit;
      item->ExAmount = kExKinds[source->ExKind].Amount;
      // A new kind restarts OtherUpgrades at 0, which lowers the next MD, Ex and SD prices.
      item->OtherUpgrades = 0;
      break;
    case 6: {
      const ExKindRule& r = kExKinds[item->ExKind];
      // The amount rises by Step but stops at Cap: kind 11 at 29 rises by 2 but stops at 30.
      item->ExAmount = item->ExAmount + r.Step > r.Cap ? r.Cap : item->ExAmount + r.Step;
      item->OtherUpgrades++;
      break;
    }
    case 7:
      item->SD += 1;
      item->OtherUpgrades++;
      break;
    case 10:
      // The owner becomes the holder's personal id, which also withdraws option 10 from then on.
      item->ExclusiveOwner =
          IsCharacterId(source->Holder) ? CharacterProfiles[source->Holder].PersonalId : 0;
      if (IsWeapon(type)) {
        item->At += DedicationBonus(init.At);
        item->MD += 10;
        if (type == 7) item->Mag += 1;
      } else {
        item->Df += DedicationBonus(init.Df);
        item->MD += DedicationBonus(init.MD);
      }
      item->SD += 5;
      break;
    case 11:
      *name = ItemNames[IsItemId(item->ItemId) ? item->ItemId : 0];
      // Reset restores the template name and copies the template's leading bytes into both the
      // working item and the slot.
      std::memcpy(item, &init, kItemRecordCopiedBytes);
      std::memcpy(slot, &init, kItemRecordCopiedBytes);
      *slotName = *name;
      break;
    default:
      return 0;
  }
  // These ceilings hold after every option: 999 for At, Df and MD, and 50 for SD.
  if (item->At > 999) item->At = 999;
  if (item->Df > 999) item->Df = 999;
  if (item->MD > 999) item->MD = 999;
  if (item->SD > 50) item->SD = 50;
  // Only these fields are written back, so other fields of the slot keep their stored values
  // except after a reset.
  slot->At = item->At;
  slot->Df = item->Df;
  slot->MD = item->MD;
  slot->ExKind = item->ExKind;
  slot->ExHit = item->ExHit;
  slot->ExAmount = item->ExAmount;
  slot->Mag = item->Mag;
  slot->SD = item->SD;
  slot->ExclusiveOwner = item->ExclusiveOwner;
  slot->AtDfUpgrades = item->AtDfUpgrades;
  slot->OtherUpgrades = item->OtherUpgrades;
  // Payment comes last, once every check has passed, along with one unit of the material.
  k.Fund -= cost;
  if (material > 0) MaterialStocks[CurrentCountry].Amounts[material] -= 1;
  if (CurrentCountry == ScenarioState.PlayerCountry) PlaySoundEffect(28, 0, Settings.SoundOff);
  return 1;
}

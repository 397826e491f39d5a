/*
 * Places an item record and its name into the first free slot of a character's equipment, a
 * country's storehouse, a division's items or the quest shop pool. It also tells whether an item
 * is already held anywhere that counts. Before placing, skill books and titles get names built
 * from their skill or class, and storing equipment calls ResolveEquipConflicts for the filled
 * slot.
 */
#include <cstdio>
#include <cstring>

#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/static_pages.h"
#include "roster/roster_rules.h"

constexpr int kSkillBookItem = 83;
constexpr int kTitleItem = 227;

namespace {

// name = the base name followed by the suffix, cut to the field.
void ComposeName(ItemName* name, const char* base, const char* suffix) {
  // Sixteen bytes past the name field leave room for the suffix; the base is read no further than
  // the field's size even without a terminator, and SetFieldText cuts the result to the field.
  char text[sizeof(NameText) + 16];
  std::snprintf(text, sizeof text, "%.*s%s", static_cast<int>(strnlen(base, sizeof(NameText))),
                base, suffix);
  SetFieldText(name->Text, sizeof name->Text, text);
}

void NameStoredItem(ItemName* name, const ItemRecord* item) {
  // A skill book is named after its skill; an invalid skill uses name 0.
  if (item->ItemId == kSkillBookItem) {
    ComposeName(name, SkillNames[IsSkillId(item->Skill) ? item->Skill : 0].Text, "の書");
    return;
  }
  // Word 18 of a title holds the class it stands for.
  int source = item->GrowthCount;
  if (item->ItemId != kTitleItem || source <= 0) return;
  int cls = IsClassId(source) ? source : 0;
  // Below 100 the title takes the class name; from 100 it takes the name of the class's first
  // class skill, using class 0 when the source is not a class id. Other items keep their name.
  if (source < 100) {
    ComposeName(name, ClassNames[cls].Text, "の称号");
  } else {
    int skill = ClassDefinitions[cls].ClassSkills[0];
    ComposeName(name, SkillNames[IsSkillId(skill) ? skill : 0].Text, "の称号");
  }
}

int PutIntoFirstFree(ItemRecord* slots, ItemName* names, int count, const ItemName* name,
                     const ItemRecord* item) {
  for (int s = 0; s < count; s++) {
    if (slots[s].ItemId != 0) continue;
    // Only kItemRecordCopiedBytes of the record are copied, and the name is terminated after the
    // copy.
    std::memcpy(&slots[s], item, kItemRecordCopiedBytes);
    names[s] = *name;
    TerminateField(names[s].Text, sizeof(ItemName));
    return s;
  }
  return kStoreFull;
}

int OwnerCounts(const CharacterProfile& p) {
  // Kind 3 and above, Commons among them, never counts and kind 0 always does; kinds 1 and 2 count
  // only when both creator ids match the system record's install ids.
  if (p.Kind >= 3) return 0;
  if (p.Kind == 0) return 1;
  return p.CreatorInstallIdA == SystemRecord.InstallIdA &&
         p.CreatorInstallIdB == SystemRecord.InstallIdB;
}

int HoldsUngranted(const ItemRecord* slots, int count, int item) {
  for (int s = 0; s < count; s++) {
    // Granted items do not make an item owned.
    if (slots[s].ItemId == item && slots[s].Granted == 0) return 1;
  }
  return 0;
}

}  // namespace

int StoreItem(int owner, int kind, ItemName* name, const ItemRecord* item) {
  if (name == nullptr || item == nullptr) return kStoreFull;
  int slot = kStoreFull;
  switch (kind) {
    case kStoreEquipment:
      if (!IsCharacterId(owner)) return kStoreFull;
      // The caller's name is rewritten before a free slot is sought, so it changes even when the
      // store is full.
      NameStoredItem(name, item);
      slot = PutIntoFirstFree(CharacterEquipmentSets[owner].Slots,
                              CharacterEquipmentNameSets[owner].Names, 4, name, item);
      if (slot != kStoreFull) ResolveEquipConflicts(owner, slot);
      return slot;
    case kStoreStorehouse:
      if (!IsCountryId(owner)) return kStoreFull;
      NameStoredItem(name, item);
      return PutIntoFirstFree(Storehouses[owner].Slots, StorehouseItemNames[owner].Names,
                              StorehouseSlotLimit(), name, item);
    case kStoreDivision:
      if (!IsDivisionId(owner)) return kStoreFull;
      NameStoredItem(name, item);
      return PutIntoFirstFree(DivisionItemSets[owner].Slots, DivisionItemNameSets[owner].Names,
                              kDivisionUsedItemSlots, name, item);
    case kStoreQuestPool:
      NameStoredItem(name, item);
      return PutIntoFirstFree(QuestShopItems, QuestShopItemNames, kQuestShopSlots, name, item);
    default:
      return kStoreFull;
  }
}

int IsUniqueItemOwned(int item) {
  if (item <= 0) return 0;
  // Registry entries from kFirstRegisteredEntry to 299 and characters are checked against the
  // owner rule; divisions and storehouses are checked without it.
  for (int e = kFirstRegisteredEntry; e <= 299; e++) {
    if (OwnerCounts(RegistryProfiles[e]) && HoldsUngranted(RegistryEquipmentSets[e].Slots, 4, item))
      return 1;
  }
  // Rows on pages never touched hold no item and stay unread.
  const StaticPages equipment(CharacterEquipmentSets);
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (equipment.Touched(CharacterEquipmentSets[id].Slots) && OwnerCounts(CharacterProfiles[id]) &&
        HoldsUngranted(CharacterEquipmentSets[id].Slots, 4, item))
      return 1;
  }
  const StaticPages divisionItems(DivisionItemSets);
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (divisionItems.Touched(DivisionItemSets[d].Slots) &&
        HoldsUngranted(DivisionItemSets[d].Slots, kDivisionUsedItemSlots, item))
      return 1;
  }
  const StaticPages stores(Storehouses);
  for (int c = 1; c <= kMaxCountryId; c++) {
    if (stores.Touched(Storehouses[c].Slots) &&
        HoldsUngranted(Storehouses[c].Slots, kStorehouseUsedSlots, item))
      return 1;
  }
  return 0;
}

/*
 * Keeps each country's storehouse: a row of item slots in Storehouses with a parallel row of names
 * in StorehouseItemNames, where slot s of one belongs to slot s of the other. An ItemId of 0 marks
 * a free slot. Adding fills the lowest free slot, compaction closes gaps while keeping the items'
 * order, and lookups and free counts read only as many slots as StorehouseSlotLimit allows in the
 * current quest mode.
 */
#include "model/storehouse.h"

#include <cstring>

#include "frame/scenario_state.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

void ClearItem(ItemName* name, ItemRecord* item) {
  if (name == nullptr || item == nullptr) return;
  ResetItemSlot(item, name);
}

// QuestMode 1 narrows only the lookups and free counts; compaction and adding still walk every
// used slot.
int StorehouseSlotLimit() {
  return ScenarioState.QuestMode == 1 ? kQuestStorehouseSlots : kStorehouseUsedSlots;
}

void CompactStorehouse(int country) {
  if (!IsCountryId(country)) return;
  Storehouse& store = Storehouses[country];
  StorehouseItemNameSet& names = StorehouseItemNames[country];
  int to = 0;
  for (int from = 0; from < kStorehouseUsedSlots; from++) {
    // Negative ids are dropped like empty slots, because every slot from `to` on is cleared after
    // the loop.
    if (store.Slots[from].ItemId <= 0) continue;
    if (from != to) {
      std::memcpy(&store.Slots[to], &store.Slots[from], kItemRecordCopiedBytes);
      names.Names[to] = names.Names[from];
    }
    to++;
  }
  for (; to < kStorehouseUsedSlots; to++) ClearItem(&names.Names[to], &store.Slots[to]);
}

int AddItemToStorehouse(int country, const ItemName* name, const ItemRecord* item) {
  if (!IsCountryId(country) || name == nullptr || item == nullptr) return -1;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    // Only an ItemId of exactly 0 counts as free, so a slot holding a negative id is never reused
    // here.
    if (Storehouses[country].Slots[s].ItemId != 0) continue;
    StorehouseItemNames[country].Names[s] = *name;
    TerminateField(StorehouseItemNames[country].Names[s].Text, sizeof(ItemName));
    std::memcpy(&Storehouses[country].Slots[s], item, kItemRecordCopiedBytes);
    return s;
  }
  return -1;
}

// Example: item 5 sits in slots 3 and 7 and n is 2. Slot 3 takes n to 1 and slot 7 takes it to 0,
// so 7 is returned.
int FindStorehouseItem(int country, int item, int n) {
  if (!IsCountryId(country)) return -1;
  int limit = StorehouseSlotLimit();
  int count = 0;
  for (int s = 0; s < limit; s++) {
    if (Storehouses[country].Slots[s].ItemId != item) continue;
    if (item == 0) {
      n++;
    } else if (n == 999) {
      count++;
    } else if (n >= 1 && n <= 998) {
      if (--n == 0) return s;
    }
  }
  if (item == 0) return n;
  if (n == 999) return count;
  return -1;
}

int CountFreeStorehouseSlots(int country) {
  if (!IsCountryId(country)) return 0;
  int limit = StorehouseSlotLimit();
  int free = 0;
  for (int s = 0; s < limit; s++) {
    if (Storehouses[country].Slots[s].ItemId == 0) free++;
  }
  return free;
}

// Country storehouses: compaction, adding, clearing and finding items.
// A storehouse is a country's row of Storehouses and StorehouseItemNames;
// row 198 is the reserve storehouse.
#pragma once

#include "model/item_record.h"

// Empties one item slot: the empty item name and words 0..29 zero.
void ClearItem(ItemName* name, ItemRecord* item);
// Moves the items of slots 0..99 to the front in their order.
void CompactStorehouse(int country);
// First free slot 0..99 gets the name and words 0..29; -1 when all are taken.
int AddItemToStorehouse(int country, const ItemName* name, const ItemRecord* item);
// item 0: n plus the empty slots; n 999: the count of the item; n 1..998:
// the slot of the n-th instance, or -1. The quest mode looks at 0..19 only.
int FindStorehouseItem(int country, int item, int n);
int CountFreeStorehouseSlots(int country);
// Slots a storehouse offers: 100, or 20 in the quest mode.
int StorehouseSlotLimit();

// The whole-table resets' row steps: each leaves its rows as the one-row
// resets do, but rewrites zero words only on pages the page map (taken when
// the reset began) saw touched; pages never touched are zero already.
#pragma once

#include "model/item_record.h"

class StaticPages;

// Every character row (0..1999) and registry entry (0..299), as
// ResetCharacterRow and ResetRegistryRow leave them.
void ResetCharacterRows();
void ResetRegistryRows();
// An item slot as ResetItemSlot leaves it: the name always, the words where
// their page was touched.
void ResetItemSlot(ItemRecord* item, ItemName* name, const StaticPages& pages);

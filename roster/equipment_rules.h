// Who may equip what.
#pragma once

#include "model/item_record.h"

// 1 when the character may wear the item (type, aptitude, level).
int CanEquipItem(int character, const ItemRecord& item);

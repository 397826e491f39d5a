// The quest shop's pool of items.
#pragma once

#include "model/item_record.h"

constexpr int kQuestShopSlots = 3000;  // pool slots 0..2999
constexpr int kQuestShopItemRows = kQuestShopSlots + 2;
extern ItemRecord QuestShopItems[kQuestShopItemRows];
extern ItemName QuestShopItemNames[kQuestShopItemRows];

// Empties the shop pool (the master tables are cleared).
void ClearQuestShop();

/*
 * Holds the quest shop's item records and names. ClearQuestShop resets the first kQuestShopSlots
 * slots, names included, through ResetItemSlot.
 */
#include "model/quest_shop.h"

#include "model/table_resets.h"
#include "model/world_tables.h"
#include "platform/static_pages.h"

ItemRecord QuestShopItems[kQuestShopItemRows];
ItemName QuestShopItemNames[kQuestShopItemRows];

void ClearQuestShop() {
  const StaticPages items(QuestShopItems);  // slots on untouched pages are zero
  for (int i = 0; i < kQuestShopSlots; i++)
    ResetItemSlot(&QuestShopItems[i], &QuestShopItemNames[i], items);
}

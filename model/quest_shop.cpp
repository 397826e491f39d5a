#include "model/quest_shop.h"

#include "model/world_tables.h"

ItemRecord QuestShopItems[kQuestShopItemRows];
ItemName QuestShopItemNames[kQuestShopItemRows];

void ClearQuestShop() {
  for (int i = 0; i < kQuestShopSlots; i++)
    ResetItemSlot(&QuestShopItems[i], &QuestShopItemNames[i]);
}

#include "quest/quest_shop.h"

ItemRecord QuestShopItems[kQuestShopItemRows];
ItemName QuestShopItemNames[kQuestShopItemRows];

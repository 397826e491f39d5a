// The quest town's shop: its screen, the pool's restock, the buy and sell
// lists.
#pragma once

#include <cstdint>

constexpr int kQuestShopLists = 5;  // 0..3 buy lists by item type, 4 the sale list
constexpr int kQuestShopSellList = 4;
constexpr int kQuestShopEntries = 3000;
constexpr int kQuestShopPageEntries = 57;  // three columns of 19
constexpr int32_t kMaxFund = 9999999;      // the largest fund a country keeps

// One listed item.
struct QuestShopEntry {
  int32_t ItemId;
  int32_t Unaffordable;  // 1: grey, cannot be bought
  int32_t Slot;          // pool slot (buy lists) or storehouse slot (sale list)
  int32_t Present;       // 1 for a listed item
  int32_t Reserved[8];
};
static_assert(sizeof(QuestShopEntry) == 48);

struct QuestShopView {
  int32_t Page;      // 0 based
  int32_t LastPage;  // (entries - 1) / 57, at least 0
};

void RunQuestShop();  // returns on a right click
// Tops up the basic items and removes surplus identical copies.
void RestockQuestShop();
// 1 when at least one item was bought or sold, else 0.
int RunQuestShopList(int list);
void BuildQuestShopList(QuestShopEntry* entries, QuestShopView* view, int list);
// The price the shop pays for an item: half its price, rounded down.
int QuestSalePrice(int item);
// A purchase of a buy list's entry into the guild's storehouse, paid from
// the fund; 0 (nothing changed) when the fund or the storehouse cannot take it.
int BuyQuestShopItem(const QuestShopEntry& entry);
// A sale of the sale list's entry into the pool, its price added to the
// fund up to kMaxFund; 0 when the slot is empty.
int SellQuestShopItem(const QuestShopEntry& entry);

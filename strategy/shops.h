// The shops of castles and towns.
#pragma once

#include "model/item_record.h"

constexpr int kShopStockRows = 202;   // by base id 1..199
constexpr int kShopStockSlots = 8;    // 0..5 listed, 6 and 7 never used
constexpr int kShopListedSlots = 6;

struct ShopStock {
  ItemRecord Slots[kShopStockSlots];  // shown under the master item name
};
static_assert(sizeof(ShopStock) == 1024);

extern ShopStock ShopStocks[kShopStockRows];

// Rolls the stock of every castle and town.
void RestockShops();

// The shops of castles and towns: restocking, buying and selling.
#pragma once

#include "model/item_record.h"
#include "roster/lists.h"

constexpr int kShopStockRows = 202;  // by base id 1..199
constexpr int kShopStockSlots = 8;   // 0..5 listed, 6 and 7 never used
constexpr int kShopListedSlots = 6;
constexpr int kShopEntriesPerPage = 51;

struct ShopStock {
  ItemRecord Slots[kShopStockSlots];  // shown under the master item name
};
static_assert(sizeof(ShopStock) == 1024);

extern ShopStock ShopStocks[kShopStockRows];

// Rolls the stock of every castle and town.
void RestockShops();
// The chance out of 10000 that a try of the restock puts the item into the
// base's shop: 0 for an item kept out of shops or whose technology the
// owner and the base's bonus do not reach.
int ShopStockChance(int item, int base);
// The technology field whose level and bonus apply to an item type; -1 none.
int GetItemTechField(int type);
// Mode 0 the shop items of the country's castles and towns, mode 1 its
// storehouse; sets the last page and pulls the current page onto it.
void BuildShopList(int country, ListEntry* list, ListState* state, int mode);
// Moves the shop item into the country's storehouse and pays its price;
// nothing happens when the storehouse is full, the fund is short, the slot
// is empty or the base is not one of the country's castles and towns.
void BuyShopItem(int country, int base, int slot);
// Adds half the price of the storehouse item to the fund and clears the slot.
void SellStorehouseItem(int country, int slot);
// The player's buy (0) or sell (1) screen for CurrentCountry.
void RunShopScreen(int mode);

/*
 * Clears and registers the strategy tables held for each game: known recipes, shop stocks, market
 * supply and prices, and the organisable types. ClearStrategyPlayTables zeroes them, and
 * RegisterStrategySaveTables hands each table to the save system under its name with its full
 * size.
 */
#include "strategy/play_tables.h"

#include <cstring>

#include "model/save_files.h"
#include "platform/static_pages.h"
#include "strategy/crafting.h"
#include "strategy/market.h"
#include "strategy/organise.h"
#include "strategy/shops.h"

void ClearStrategyPlayTables() {
  // The last two rows of this table, and of the organisable table below, are left as they are.
  for (int i = 0; i < kKnownRecipeRows - 2; i++) KnownRecipes[i] = 0;
  const StaticPages stocks(ShopStocks);  // rows on untouched pages are zero
  for (int b = 0; b < kShopStockRows - 2; b++) {
    // Rows on pages never touched are skipped. Each listed slot has kItemRecordCopiedBytes
    // cleared.
    if (!stocks.Touched(ShopStocks[b])) continue;
    for (int s = 0; s < kShopListedSlots; s++)
      std::memset(&ShopStocks[b].Slots[s], 0, kItemRecordCopiedBytes);
  }
  for (int i = 0; i < 30; i++) MarketSupply[i] = MarketPrices[i] = 0;
  for (int i = 0; i < kOrganisableClassRows - 2; i++) OrganisableClasses[i] = 0;
}

void RegisterStrategySaveTables() {
  RegisterSaveTable("adata02", KnownRecipes, sizeof KnownRecipes);
  RegisterSaveTable("adata03", OrganisableClasses, sizeof OrganisableClasses);
  RegisterSaveTable("vmdata04", ShopStocks, sizeof ShopStocks);
  RegisterSaveTable("vedata02", MarketSupply, sizeof MarketSupply);
  RegisterSaveTable("vedata03", MarketPrices, sizeof MarketPrices);
}

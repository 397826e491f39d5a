// The material market of the acting country, and material trade.
#pragma once

#include <cstdint>

constexpr int kMarketWords = 32;  // by material id 1..22; 0..29 cleared
constexpr int kMarketMaterials = 22;
constexpr int kTradeCountWords = 30;
constexpr int kMarketFundCap = 999999;
extern int32_t MarketSupply[kMarketWords];
extern int32_t MarketPrices[kMarketWords];
extern const int32_t MaterialBasePrices[kMarketMaterials + 1];

// Rolls MarketSupply and MarketPrices for CurrentCountry.
void RollMaterialMarket();
// One supply roll of a material: 0..8 units.
int RollMaterialSupply(int material);
// One supply roll added to a material drawn at random.
void AddRandomMaterialSupply();
// Books a purchase (mode 0) or sale (mode 1) of counts[1..22] for the
// country at this turn's prices and zeroes the counts. Each count is held to
// the supply, the stock room up to 999 (buying) or the stock (selling), and
// a purchase to what the fund pays. The fund ends at most 999,999.
void ApplyMaterialTrade(int country, int32_t (&counts)[kTradeCountWords], int mode);
// The largest count the trade screen lets the country set for a material.
int GetTradeLimit(int country, int material, int mode);
// The "物資" submenu and the trade screen (0 buy, 1 sell) for CurrentCountry.
void RunMaterialMenu();
void RunMaterialTradeScreen(int mode);

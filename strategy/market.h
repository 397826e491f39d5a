// The material market of the acting country.
#pragma once

#include <cstdint>

constexpr int kMarketWords = 32;  // by material id 1..22; 0..29 cleared
extern int32_t MarketSupply[kMarketWords];
extern int32_t MarketPrices[kMarketWords];

// Rolls MarketSupply and MarketPrices for CurrentCountry.
void RollMaterialMarket();

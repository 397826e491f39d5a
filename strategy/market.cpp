#include "strategy/market.h"

int32_t MarketSupply[kMarketWords];
int32_t MarketPrices[kMarketWords];

// TODO(stub): the market keeps its last roll.
void RollMaterialMarket() {}

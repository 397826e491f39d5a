#include "strategy/shops.h"

ShopStock ShopStocks[kShopStockRows];

// TODO(stub): the shops keep their stock.
void RestockShops() {}

#include "strategy/shops.h"

ShopStock ShopStocks[kShopStockRows];

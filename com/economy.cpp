#include "com/com_turn.h"

// TODO(stub): the computer's economy does nothing yet.
void BuyComMaterials(int mode) { (void)mode; }
void StockComDivisionItems(int base) { (void)base; }
void TrainComCharacters(int base) { (void)base; }
void InvestComTechnology() {}
void ClearComStorehouse() {}
void BuyComShopItems() {}

#include "com/com_turn.h"

// TODO(stub): no computer sorties yet; divisions leave their bases only by
// the player's orders.
void RunComSorties() {}
void SortieFromBase(int base) { (void)base; }

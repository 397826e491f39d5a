#include "com/com_turn.h"

// TODO(stub): the computer moves no divisions between its bases yet.
void BalanceComGarrisons() {}

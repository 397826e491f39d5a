#include "com/com_turn.h"

// TODO(stub): the computer makes no diplomacy yet.
void RunComDiplomacy() {}

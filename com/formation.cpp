#include "com/com_turn.h"

// TODO(stub): the computer forms and fills no divisions yet.
void FormComDivisions(int base) { (void)base; }
void FillComDivisionSlots(int base) { (void)base; }

#include "com/com_turn.h"

// TODO(stub): the computer changes no equipment yet.
void ModifyComEquipment() {}
void EquipComCharactersFromStorehouse() {}
void EquipComCharacters(int base) { (void)base; }

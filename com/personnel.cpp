#include "com/com_turn.h"

// TODO(stub): no computer promotion, recruiting or dismissal yet.
void PromoteComCommonCharacters(int base) { (void)base; }
void RecruitComUniques() {}
void DismissComCharacters() {}

#include "battle/battle_rules.h"

// TODO(stub): every fighter keeps its weapon attack.
void RunBattleAi() {}

// TODO(stub): the leaders use no division items yet.
void RunDivisionItemAi(int character) { (void)character; }

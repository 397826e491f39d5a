#include "battle/battle_rules.h"

// TODO(stub): no growth from actions yet.
void GrantActionGrowth(int actor, int target, int art) {
  (void)actor;
  (void)target;
  (void)art;
}

// TODO(stub): no experience yet.
void GrantExperience(int character, int opponent, int mode, int divisor) {
  (void)character;
  (void)opponent;
  (void)mode;
  (void)divisor;
}

// TODO(stub): no growth or results yet.
void ApplyBattleResults(int unit) { (void)unit; }

// TODO(stub): no loot yet.
void DistributeLoot() {}

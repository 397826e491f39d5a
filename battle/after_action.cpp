#include "battle/battle_records.h"
#include "battle/battle_rules.h"
#include "model/record_ids.h"

// TODO(stub): no follow-up arts yet.
int TryFollowUpArt(int unit, int target, int art) {
  (void)unit;
  (void)target;
  (void)art;
  return 0;
}

// TODO(stub): no extra weapon strikes yet.
void TryExtraWeaponStrike(int unit, int target, int art, int pass) {
  (void)unit;
  (void)target;
  (void)art;
  (void)pass;
}

// TODO(stub): no counterattacks yet.
void TryCounterattack(int unit, int target, int art, int followUp) {
  (void)unit;
  (void)target;
  (void)art;
  (void)followUp;
}

// TODO(stub): no joint attacks yet.
void TryJointAttack(int unit, int target, int art) {
  (void)unit;
  (void)target;
  (void)art;
}

// TODO(stub): no round-start rules yet (poison, recovery).
void ApplyRoundStartRules(int unit) { (void)unit; }

void MarkDownedUnits() {
  for (int i = 1; i <= kLastBattleUnit; i++) {
    if (!IsOccupiedUnit(i)) continue;
    BattleUnit& u = BattleUnits[i];
    int c = u.Character;
    if (!IsCharacterId(c) || CharacterStates[c].Hp > 0 || u.Down) continue;
    u.Down = 1;
    u.Paralysis = 0;
    u.Condition3 = 0;
    u.Stun = 0;
    u.AtMod = 0;
    u.DfMod = 0;
    u.HitMod = 0;
    u.SpdMod = 0;
    u.HpMod = 0;
    u.Poison = 0;
  }
}

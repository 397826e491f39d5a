#include "battle/battle_records.h"
#include "battle/battle_rules.h"
#include "model/record_ids.h"

// TODO(stub): a landed hit takes its amount off the target's Hp, no lower
// than 0; conditions, reactions and growth come with the hit rules.
void ApplyDamageHit(int actor, int target, int hit) {
  (void)actor;
  if (!IsOccupiedUnit(target) || hit < 0 || hit >= kMaxHitsPerTarget) return;
  const HitRecord& h = HitRecords[target][hit];
  int c = BattleUnits[target].Character;
  if (h.State <= 0 || !IsCharacterId(c) || h.Amount <= 0) return;
  CharacterState& s = CharacterStates[c];
  s.Hp = s.Hp - h.Amount < 0 ? 0 : s.Hp - h.Amount;
}

// TODO(stub): supports take no effect yet.
void ApplySupportHit(int actor, int target, int hit) {
  (void)actor;
  (void)target;
  (void)hit;
}

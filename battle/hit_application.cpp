/*
 * Applies finished hit records to fighters. ApplyDamageHit subtracts damage, applies the two added
 * conditions in two phases, counts downs and fills the gauge. ApplySupportHit heals and steps or
 * clears stat modifiers. Both read HitRecords[target][hit] and do nothing for a record in state 0
 * or a unit without a character. HP and AP are clamped to 0 through their maximum after the
 * changes. In a drawn battle (Auto 0) number popups, effects and battle lines are added; auto
 * battles change state only.
 */
#include <algorithm>

#include "battle/art_rules.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/battle_tables.h"
#include "battle/support_rules.h"
#include "effects/arts/art_name_popup.h"
#include "effects/arts/short_strike_arts.h"
#include "effects/effect_kit.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "story/battle_lines.h"

namespace {

// A negative maximum is treated as 0, so the clamp range is never inverted.
void ClampHpAp(CharacterState& s) {
  s.Hp = std::clamp(s.Hp, 0, std::max(s.MaxHp, 0));
  s.Ap = std::clamp(s.Ap, 0, std::max(s.MaxAp, 0));
}

// A downed fighter that would revive after the battle loses its Life to a
// light or holy blow.
int IsHolyBlow(int actor, const ArtDefinition& a) {
  // Holy by the art's karma mode or condition 16, or by the weapon's damage kind or condition 16
  // for weapon arts.
  if (a.KarmaMode == 1 || a.ExKind == 16) return 1;
  if (a.WeaponKind <= 0) return 0;
  int slot = BattleUnits[actor].WeaponSlot;
  if (slot < 0 || slot >= kCharacterUsedItemSlots) return 0;
  const ItemRecord& weapon = CharacterEquipmentSets[UnitCharacter(actor)].Slots[slot];
  if (weapon.ItemId <= 0) return 0;
  return ItemDefinitionOf(weapon.ItemId).DamageKind == 1 || weapon.ExKind == 16;
}

constexpr int kRaisedGaugeEffectId = 230;

int IsDrawn() { return BattleState.Auto == 0; }

// A drawn battle's effect from the front (mode 0) or the back (1) of the pool,
// owned by the unit.
void SpawnUnitEffect(int id, int layer, int mode, int unit, int timer, int waitClass) {
  // Nothing happens when the pool is full.
  int index = SpawnEffectRecord(id, layer, mode);
  if (index == kNoEffect) return;
  Effects[index].ActingUnit = unit;
  Effects[index].Timer = timer;
  Effects[index].WaitClass = waitClass;
}

// Skipped when the gauge is at 1000 or more, the target lacks skill 159, or the target is down.
// The hit must deal at least 100 or a tenth of MaxHp. The rise is 10 for one hit, 10 / HitCount
// for up to 5 hits (3 hits give 3), and 1 for more, plus 5 at half HP or less. Reaching 100 sets
// 1300, which blocks any further filling.
void FillGauge(int target, const HitRecord& h, const ArtDefinition& a) {
  BattleUnit& u = BattleUnits[target];
  const CharacterState& s = CharacterStates[UnitCharacter(target)];
  if (u.Gauge >= 1000 || BattleSkillCount(UnitCharacter(target), 159) == 0 || s.Hp <= 0) return;
  if (h.Amount < 100 && h.Amount < s.MaxHp / 10) return;
  int rise = a.HitCount <= 1 ? 10 : (a.HitCount <= 5 ? 10 / a.HitCount : 1);
  if (s.Hp <= s.MaxHp / 2) rise += 5;
  u.Gauge += rise;
  if (u.Gauge >= 100) {
    u.Gauge = 1300;
    if (IsDrawn()) SpawnUnitEffect(kRaisedGaugeEffectId, 4, 1, target, 0, 1);
  }
}

}  // namespace

// With MaxHp 100: 20 HP gives 14, 50 gives 13 and 80 gives 12; 0 HP or less gives 0, meaning no
// line.
int HitLineSituation(int hp, int maxHp) {
  if (hp <= 0) return 0;
  if (100 * hp <= 25 * maxHp) return 14;
  return 100 * hp >= 75 * maxHp ? 12 : 13;
}

// A raise sets the field to value when it is below value, and otherwise adds 1, capped at 9. Field
// 3 with value 2 becomes 4, and field 0 becomes 2. Lowering mirrors this with a floor of -9.
void StepModifier(int unit, int32_t BattleUnit::*field, int value) {
  if (!IsBattleUnit(unit)) return;
  int32_t& f = BattleUnits[unit].*field;
  if (value > 0) {
    f = f < value ? value : f + 1;
    f = std::min(f, 9);
  } else {
    f = f > value ? value : f - 1;
    f = std::max(f, -9);
  }
}

// Phase 0 moves numbers: code 11 heals the attacker's HP, code 12 the attacker's AP, and element
// codes damage the target. Phase 1 sets statuses, and stat lowerings are passed negated.
void ApplyAddedCondition(int actor, int target, int code, int value, int phase) {
  int ca = UnitCharacter(actor), ct = UnitCharacter(target);
  if (ca == 0 || ct == 0) return;
  if (phase == 0) {
    if (code == 11) CharacterStates[ca].Hp += value;
    if (code == 12) CharacterStates[ca].Ap += value;
    if (code >= 13 && code <= 19) CharacterStates[ct].Hp -= value;
    return;
  }
  switch (code) {
    case 1:
      StepModifier(target, &BattleUnit::Poison, value);
      break;
    case 2:
      StepModifier(target, &BattleUnit::Paralysis, value);
      break;
    case 3:
      StepModifier(target, &BattleUnit::Condition3, value);
      break;
    case 4:
      StepModifier(target, &BattleUnit::AtMod, -value);
      break;
    case 5:
      StepModifier(target, &BattleUnit::DfMod, -value);
      break;
    case 6:
      StepModifier(target, &BattleUnit::HitMod, -value);
      break;
    case 7:
      StepModifier(target, &BattleUnit::SpdMod, -value);
      break;
    case 9:
      BattleUnits[target].Stun = 1;
      break;
    default:
      break;
  }
}

// The order matters. Damage and phase 0 come first, then both states are clamped, and phase 1 runs
// only if the target still stands, so a downed target gets no statuses. With skill 69, a reaction
// hit of attack type 1 dealing at least 10 gives the target a tenth of the damage as AP.
void ApplyDamageHit(int actor, int target, int hit) {
  int ca = UnitCharacter(actor), ct = UnitCharacter(target);
  if (ca == 0 || ct == 0 || hit < 0 || hit >= kMaxHitsPerTarget) return;
  const HitRecord& h = HitRecords[target][hit];
  if (h.State == 0) return;
  const ArtDefinition& a = ArtDefinitionOf(h.Art);
  CharacterState& sa = CharacterStates[ca];
  CharacterState& st = CharacterStates[ct];
  int before = st.Hp;
  st.Hp -= h.Amount;
  if (h.Condition1 > 0) ApplyAddedCondition(actor, target, h.Condition1, h.Condition1Value, 0);
  if (h.Condition2 > 0) ApplyAddedCondition(actor, target, h.Condition2, h.Condition2Value, 0);
  ClampHpAp(sa);
  ClampHpAp(st);
  if (st.Hp > 0) {
    if (h.Condition1 > 0) ApplyAddedCondition(actor, target, h.Condition1, h.Condition1Value, 1);
    if (h.Condition2 > 0) ApplyAddedCondition(actor, target, h.Condition2, h.Condition2Value, 1);
    if (BattleSkillCount(ct, 69) > 0 && h.Reaction > 0 && h.Amount >= 10 && a.AttackType == 1) {
      st.Ap = std::min(st.Ap + h.Amount / 10, st.MaxAp);
      if (IsDrawn()) {
        SpawnNumberPopup(target, h.Amount / 10, kBlueNumberTint, -3, 0);
        SpawnUnitEffect(kApGainEffectId, 1, 0, target, 0, 0);
      }
    }
  }
  if (st.Hp == 0) {
    // Counted only when this hit took the target from above 0, so hitting a fighter who is already
    // down adds nothing.
    if (before > 0) {
      CharacterProfiles[ca].EnemiesDowned++;
      CharacterProfiles[ct].TimesDowned++;
    }
    int nature = CharacterProfiles[ct].Nature;
    // Natures 2 and 3 lose their Life to a holy blow.
    if ((nature == 2 || nature == 3) && IsHolyBlow(actor, a)) st.Life = 0;
  }
  FillGauge(target, h, a);
  if (!IsDrawn()) return;
  // The critical flag picks the popup's style.
  SpawnNumberPopup(target, h.Amount, 0, 0, h.Critical == 1 ? 1 : 0);
  const int situation = HitLineSituation(st.Hp, st.MaxHp);
  if (situation != 0 && RollBattleLine(ct, situation) == 1) {
    SpawnLinePopup(target, actor, h.Art, situation, 4);
  }
}

// For natures 2 and 3, a recovery art other than 144 or 162 returns at once, so it gives no heal,
// no modifiers and no popup.
void ApplySupportHit(int actor, int target, int hit) {
  int ca = UnitCharacter(actor), ct = UnitCharacter(target);
  if (ca == 0 || ct == 0 || hit < 0 || hit >= kMaxHitsPerTarget) return;
  const HitRecord& h = HitRecords[target][hit];
  if (h.State == 0) return;
  int art = h.Art;
  const ArtDefinition& a = ArtDefinitionOf(art);
  CharacterState& st = CharacterStates[ct];
  BattleUnit& u = BattleUnits[target];
  if (a.Kind == 3) {
    int nature = CharacterProfiles[ct].Nature;
    if (art != 144 && art != 162 && (nature == 2 || nature == 3)) return;
    if (IsApRecoveryArt(art)) {
      st.Ap += h.Amount;
    } else {
      st.Hp += h.Amount;
    }
  }
  // The hit's Amount doubles as the modifier step for these arts.
  int v = h.Amount;
  switch (art) {
    case 10:
    case 30:
    case 111:
      StepModifier(target, &BattleUnit::AtMod, v);
      break;
    case 18:
    case 31:
    case 112:
      StepModifier(target, &BattleUnit::DfMod, v);
      break;
    case 19:
    case 32:
    case 113:
      StepModifier(target, &BattleUnit::HitMod, v);
      break;
    case 20:
    case 33:
    case 114:
      StepModifier(target, &BattleUnit::SpdMod, v);
      break;
    case 21:
    case 34:
    case 115:
      StepModifier(target, &BattleUnit::HpMod, v);
      break;
    case 26:
      StepModifier(target, &BattleUnit::AtMod, v);
      StepModifier(target, &BattleUnit::DfMod, v);
      break;
    case 40:
      StepModifier(target, &BattleUnit::HitMod, v);
      StepModifier(target, &BattleUnit::SpdMod, v);
      break;
    case 22:
    case 36:
    case 116:
      StepModifier(target, &BattleUnit::AtMod, -v);
      break;
    case 23:
    case 37:
    case 117:
      StepModifier(target, &BattleUnit::DfMod, -v);
      break;
    case 24:
    case 38:
    case 118:
      StepModifier(target, &BattleUnit::HitMod, -v);
      break;
    case 25:
    case 39:
    case 119:
      StepModifier(target, &BattleUnit::SpdMod, -v);
      break;
    default:
      break;
  }
  // These arts revive the target: Down is cleared, and the body is drawn standing and opaque.
  if (art == 16 || art == 29 || art == 104 || art == 109 || art == 161) {
    u.Down = 0;
    Effect* body = IsDrawn() ? BattleUnitBody(target) : nullptr;
    if (body != nullptr) {
      BodyPose(*body) = 1;
      body->Alpha = 255;
    }
  }
  // Clears the bad effects: lowered modifiers rise to 0, and positive Poison becomes 0.
  if (art == 17 || art == 28 || art == 103 || art == 108) {
    u.Paralysis = 0;
    u.Condition3 = 0;
    for (int32_t* m : {&u.AtMod, &u.DfMod, &u.HitMod, &u.SpdMod, &u.HpMod}) *m = std::max(*m, 0);
    u.Poison = std::min(u.Poison, 0);
  }
  // Strips the raises: any positive modifier becomes 0.
  if (art == 99 || art == 105) {
    for (int32_t* m : {&u.AtMod, &u.DfMod, &u.HitMod, &u.SpdMod, &u.HpMod}) *m = std::min(*m, 0);
  }
  // Clamping after the heal caps any overheal at the maximum.
  ClampHpAp(st);
  if (!IsDrawn()) return;
  if (a.Kind == 3 && a.Power > 0) {
    SpawnNumberPopup(target, h.Amount, IsApRecoveryArt(art) ? kBlueNumberTint : kGreenNumberTint, 0,
                     0);
  }
  // A line is spoken only when the support comes from someone else, the art's Side is 1, and it is
  // not an AP recovery art. Situation 7 is used for recovery, 10 for kind 2, and 0 otherwise.
  if (target != actor && a.Side == 1 && RollBattleLine(ct, 20) == 1 && !IsApRecoveryArt(art)) {
    SpawnLinePopup(target, actor, art, a.Kind == 3 ? 7 : (a.Kind == 2 ? 10 : 0), 4);
  }
}

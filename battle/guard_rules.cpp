/*
 * Decides the defensive rolls and added conditions of a hit: parry, shield guard, the choice of a
 * cover fighter, status and element conditions, and element damage, along with skill training.
 * RollGuard and RollAddedCondition write into HitRecords[t][slot]; they cut Amount and fill
 * Condition1Value or Condition2Value. Chances are percentages checked against RollRandom(99), and
 * a roll at or above the chance fails. Foes of the player in hard mode get 10% more on the chance
 * they inflict and on their resistance.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "battle/art_rules.h"
#include "battle/battle_tables.h"
#include "battle/hit_rules.h"
#include "battle/skill_scope.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"

namespace {

// The unit's character state, looked up through UnitCharacter.
const CharacterState& StateOf(int unit) { return CharacterStates[UnitCharacter(unit)]; }
int Has(int unit, int skill) { return SkillScope::UnitSkillCount(unit, skill) > 0; }
int DivisionHas(int unit, int skill) {
  int d = BattleUnits[unit].Division;
  return IsDivisionId(d) && BattleDivisionHasSkill(d, skill);
}
// True in hard mode for any unit whose country is not the player's.
int IsHardModeFoe(int unit) {
  return ScenarioState.HardMode == 1 && StateOf(unit).Country != ScenarioState.PlayerCountry;
}
// Returns the static empty record when there is no character or the weapon slot is out of range,
// so callers read zero fields.
const ItemRecord& Weapon(int unit) {
  static const ItemRecord kNone{};
  int c = UnitCharacter(unit), slot = BattleUnits[unit].WeaponSlot;
  if (c == 0 || slot < 0 || slot >= kCharacterUsedItemSlots) return kNone;
  return CharacterEquipmentSets[c].Slots[slot];
}
// Gives 0 for a non-weapon item or an empty slot.
int WeaponType(int unit) {
  int item = Weapon(unit).ItemId;
  return IsWeaponItem(item) ? ItemDefinitionOf(item).Type : 0;
}

// Chance and value in 64 bits: a weapon's words come from its file.
struct Condition {
  // Added condition code; 0 means none.
  int code;
  // The chance is a percentage before rolling; the value's meaning depends on the code.
  long long chance, value;
};

// The condition a's skills give, the last in the table winning; code 0 none.
Condition SkillCondition(int a) {
  static const Condition kSkills[] = {{1, 50, 3},    {2, 50, 3},    {4, 50, 3},    {5, 50, 3},
                                      {6, 50, 3},    {7, 50, 3},    {9, 50, 1},    {11, 999, 10},
                                      {12, 999, 5},  {13, 999, 50}, {14, 999, 50}, {15, 999, 50},
                                      {16, 999, 50}, {17, 999, 50}};
  static const int kSkillIds[] = {161, 162, 165, 166, 167, 168, 169,
                                  170, 171, 172, 173, 174, 175, 176};
  Condition found{0, 0, 0};
  const UnitSkills skills(a);
  if (const uint8_t* row = skills.Row()) {
    int any = 0;  // most fighters have none of them
    for (int id : kSkillIds) any |= row[id];
    if (!any) return found;
  }
  // 14 is the length of both tables.
  for (int k = 0; k < 14; k++) {
    if (skills.Has(kSkillIds[k])) found = kSkills[k];
  }
  return found;
}

// Codes 4 to 7 share skill 30. Codes 8, 10 and above are never blocked here.
int IsImmune(int t, int code) {
  int nature = CharacterProfiles[UnitCharacter(t)].Nature;
  if (code == 1) return Has(t, 27) || nature == 3 || nature == 5;
  if (code == 2) return Has(t, 28) || nature == 3 || nature == 5;
  if (code == 3) return Has(t, 29);
  if (code >= 4 && code <= 7) return Has(t, 30);
  if (code == 9) return Has(t, 31);
  return 0;
}

}  // namespace

// Points are added only for a skill not yet acquired: 5 plus RollRandom(3).
void TrainSkill(int character, int skill) {
  if (!IsCharacterId(character) || !IsSkillId(skill)) return;
  if (CharacterSkillSets[character].Acquired[skill] == 0) {
    CharacterSkillPointSets[character].Points[skill] += RollRandom(3) + 5;
    ForgetCheckedSkillPoints(character);
  }
}

// Worked example: target Dex 40 gives 70. Lacking skill 103 adds 10, making 80. A weapon weight of
// 10 takes off 5, making 75. Attacker Dex 30 takes off 30, leaving 45. The floor is 8, and an
// attacker with skill 97 brings it to 0. Even after a winning roll, the parry fails unless
// SelectWeaponForArt finds a weapon.
int RollParry(int a, int t, int art, int slot) {
  (void)slot;
  const ArtDefinition& d = ArtDefinitionOf(art);
  const BattleUnit& ut = BattleUnits[t];
  if (ut.Stun > 0 || ut.Paralysis > 0 || d.Parryable == 0) return 0;
  // Parryable 2 arts cannot be parried when the attacker uses weapon type 4 or 6.
  if (d.Parryable == 2 && (WeaponType(a) == 4 || WeaponType(a) == 6)) return 0;
  if (!Has(t, 4)) return 0;
  int c = StateOf(t).Dex + 30;
  if (DivisionHas(t, 34)) c += 5;
  if (!Has(t, 103)) c += 10;
  if (Has(t, 67)) c += 5;
  c -= Weapon(t).Wt / 2;
  c -= StateOf(a).Dex + (DivisionHas(a, 34) ? 5 : 0);
  c = std::max(c, 8);
  if (Has(a, 97)) c = 0;
  if (RollRandom(99) >= c) return 0;
  int found = -1;
  // Weapon kinds are tried in the order 1, 2, 3, 7, and the first one found is used.
  for (int kind : {1, 2, 3, 7}) {
    found = SelectWeaponForArt(t, 0, kind, 0);
    if (found >= 0) break;
  }
  if (found < 0) return 0;
  TrainSkill(UnitCharacter(t), 4);
  return 1;
}

// p is the guard chance in percent. Defending or covering sets it to 999, so the guard always
// succeeds unless the target is stunned.
int RollGuard(int a, int t, int art, int slot) {
  (void)art;
  const BattleUnit& ut = BattleUnits[t];
  int shield = GetBestEquippedShield(UnitCharacter(t));
  int p = 10;
  if (Has(t, 17)) p += 10;
  if (DivisionHas(t, 146)) p /= 3;
  if (Has(t, 17)) p += 10;
  if (ut.Command == kCommandDefend || ut.Covering == 1) p = 999;
  if (ut.Stun > 0) p = 0;
  if (RollRandom(99) >= p) return 0;
  // The shield's level comes from a file: any value.
  int64_t r = 25;
  // r is the damage cut in percent: 25 to start, plus 2 × the shield's level + 15 with a shield.
  if (shield > 0) {
    r += 2 * static_cast<int64_t>(ItemDefinitionOf(shield).Level) + 15;
    TrainSkill(UnitCharacter(t), 17);
  }
  if (ut.Command == kCommandDefend) r = std::max<int64_t>(r, 50);
  if (Has(a, 72)) r = r * 70 / 100;
  // keep is capped at 85, so every guard cuts at least 15%. Shield level 5 gives r 50 and keep 50,
  // so an Amount of 120 becomes 60. Amount never drops below 1.
  const int64_t keep = std::min<int64_t>(100 - r, 85);
  // With slot out of range the guard still counts as made, but no amount is cut.
  if (slot >= 0 && slot < kHitRecordSlots) {
    HitRecord& h = HitRecords[t][slot];
    h.Amount = std::max(MulDivClamp32(h.Amount, keep, 100), 1);
  }
  return 1;
}

// Acts only when the target is at or below half HP and the attacker is not on an extra action. It
// scans six units of the target's side. A candidate needs skill 18, no disabling state, at least
// 150 HP, and more than 50 HP left after the attack. If ComputePercent gives 40, c starts at 30;
// karma 30 adds 10, and lacking skill 103 adds 10 more, for 50. Among the candidates whose roll
// passes, the one with the most HP wins.
int ChooseCoverUnit(int a, int t, int art) {
  const CharacterState& st = StateOf(t);
  if (!IsBattleUnit(t) || st.Hp > st.MaxHp / 2 || BattleUnits[a].ExtraAction != 0) return 0;
  int first = t < kFirstDefenderUnit ? 1 : kFirstDefenderUnit;
  int chosen = 0;
  for (int u = first; u < first + 6; u++) {
    const BattleUnit& uu = BattleUnits[u];
    if (u == t || !IsOccupiedUnit(u) || uu.Down || uu.Paralysis > 0 || uu.Condition3 > 0 ||
        uu.Stun > 0)
      continue;
    if (!Has(u, 18)) continue;
    const CharacterState& su = StateOf(u);
    int d = ComputeDamage(a, u, art, 0, kDamageBestWeapon);
    if (su.Hp - d <= 50 || su.Hp < 150) continue;
    int c = 50 - ComputePercent(st.MaxHp, st.Hp) / 2;
    int k = CharacterProfiles[UnitCharacter(u)].Karma;
    if (k < 50) c += (50 - k) / 2;
    if (k > 50) c -= (k - 50) / 2;
    if (!Has(u, 103)) c += 10;
    c = std::clamp(c, 10, 70);
    if (RollRandom(99) < c && (chosen == 0 || su.Hp > StateOf(chosen).Hp)) chosen = u;
  }
  return chosen;
}

// A second condition needs a weapon art and skill 164.
int MayAddSecondCondition(int a, int art) {
  return ArtDefinitionOf(art).WeaponKind > 0 && SkillScope::UnitSkillCount(a, 164) > 0;
}

// In kConditionSure mode the chance is skipped. kConditionChance returns the chance only.
// kConditionRoll rolls and adds random jitter to the value. Returns the condition code written, or
// 0.
int RollAddedCondition(int a, int t, int art, int slot, int mode, int which) {
  SkillScope skills(a, t);
  if (!IsBattleUnit(t) || slot < 0 || slot >= kHitRecordSlots) return 0;
  const ArtDefinition& d = ArtDefinitionOf(art);
  HitRecord& h = HitRecords[t][slot];
  const ItemRecord& weapon = Weapon(a);
  int weaponArt = d.WeaponKind > 0;
  if (which != kFirstCondition && !MayAddSecondCondition(a, art)) return 0;
  Condition c{d.ExKind, d.ExHit, d.ExAmount};
  // 1. Skill conditions.
  if (c.code == 0 && !(weaponArt && weapon.ExKind > 0 && !Has(a, 164)) && d.Element == 0)
    c = SkillCondition(a);
  // artCode keeps the art or skill code from before the weapon fallback; the second condition
  // needs it to be nonzero and to differ from the weapon's code.
  int artCode = c.code;
  // 2., 3. Which condition.
  if (which == kFirstCondition) {
    // For a weapon art with no condition of its own, the first condition falls back to the
    // weapon's.
    if (c.code == 0 && weaponArt) c = {weapon.ExKind, weapon.ExHit, weapon.ExAmount};
  } else {
    if (artCode == 0) return 0;
    if (weapon.ExKind == 0 || weapon.ExKind == artCode) return 0;
    c = {weapon.ExKind, weapon.ExHit, weapon.ExAmount};
    // The second condition is weaker: codes 1 to 7 lose 1 from the value, and codes 11 and 12 keep
    // 70% of it. A weapon code 11 with value 10 becomes 7. The minimum is 1.
    if (c.code >= 1 && c.code <= 7) c.value -= 1;
    if (c.code == 11 || c.code == 12) c.value = c.value * 70 / 100;
    c.value = std::max(c.value, 1LL);
  }
  if (c.code == 0) return 0;
  if (which == kFirstCondition && d.ExKind != 0 && weaponArt && weapon.ExKind == c.code) {
    // A weapon matching the art's own code adds ExAmount / 3 when that is 3 or more, and 1
    // otherwise: 12 adds 4, while 6 adds 1.
    c.value += weapon.ExAmount / 3 >= 3 ? weapon.ExAmount / 3 : 1;
  }
  if (mode == kConditionSure) {
    c.chance = 100;  // the chance, which only reads, is not worked out
  } else {
    // 4. Chance.
    c.chance += StateOf(a).Dex;
    if (Has(a, 20)) c.chance += 15;
    if (DivisionHas(a, 34)) c.chance += 6;
    if (IsHardModeFoe(a)) c.chance = c.chance * 110 / 100;
    // 5. Resistance.
    long long resistance =
        StateOf(t).Vit + static_cast<long long>(BattleArmour(UnitCharacter(t), 2));
    if (Has(t, 21)) resistance += 15;
    if (DivisionHas(t, 34)) resistance += 6;
    if (IsHardModeFoe(t)) resistance = resistance * 110 / 100;
    // Example: chance 50 plus Dex 30 is 80. Target Vit 20 plus armour 10 is a resistance of 30,
    // leaving 50.
    c.chance -= resistance;
    // 6. Halvings and the floor.
    if (h.Reaction == 1) c.chance /= 2;
    // Multi-hit arts halve a positive chance, down to no less than 1.
    if (d.HitCount > 0 && c.chance > 0) c.chance = std::max(c.chance / 2, 1LL);
    // Targets with skill 21 lose the floor of 3, so their chance can reach 0 or below.
    if (!Has(t, 21)) c.chance = std::max(c.chance, 3LL);
    // 7. Immunities.
    if (IsImmune(t, c.code)) c.chance = 0;
    // 8. The roll.
    if (mode == kConditionChance) return Clamp32(c.chance);
    // The roll fails when RollRandom(99) is at or above the chance.
    if (mode == kConditionRoll && RollRandom(99) >= c.chance) return 0;
  }
  // 9. Values.
  long long value = c.value;
  // Codes 11 and 12 take a percentage of the hit's Amount, and code 12 also cuts the hit to 85%.
  // Amount 200 with value 10 gives 20. With skill 20, v becomes 12, giving 24, and then 28.
  if (c.code == 11 || c.code == 12) {
    long long v = c.value;
    if (Has(a, 20)) v = v * 125 / 100;
    if (c.code == 12) h.Amount = std::max(h.Amount * 85 / 100, 1);
    value = std::max(Clamp32(h.Amount * v / 100), 1);
    if (Has(a, 20)) value = value * 120 / 100;
    if (mode == kConditionRoll) value += RollRandom(1);
  } else if (c.code >= 13 && c.code <= 19) {
    value = ComputeElementDamage(a, t, art, c.code, Clamp32(c.value), which);
    if (mode == kConditionRoll) {
      // Jitter of -5 to +5; a result below 5 is replaced by a value from 1 to 4.
      value += StdRand() % 11 - 5;
      if (value < 5) value = StdRand() % 4 + 1;
    }
    if (h.Reaction == 1) value /= 2;
    value = std::max(value, 1LL);
  } else if (c.code >= 8 && c.code <= 10) {
    // Codes 8 to 10 carry no value, and the step below leaves their value field untouched.
    value = 0;
  }
  // 10. The value field of the condition.
  if (c.code < 8 || c.code > 10) {
    if (which == kFirstCondition) {
      h.Condition1Value = Clamp32(value);
    } else {
      h.Condition2Value = Clamp32(value);
    }
  }
  return c.code;
}

// Example: attacker Mag 60 gives 30, plus value 20 is 50, at a p of 100. Target Mag 10 plus armour
// 40 / 4 takes off 20, leaving 30. A single hit with no resistance stays 30, and a second
// condition halves it to 15. The result never drops below 3.
int ComputeElementDamage(int a, int t, int art, int code, int value, int which) {
  if (code < 13 || code > 19) return 0;
  long long x = StateOf(a).Mag / 2 + static_cast<long long>(value);
  int p = 100;
  if (Has(a, 20)) p += 18;
  // For codes 13 to 19 the attacker bonus skills are 109 to 115; the target resistance skills
  // below are code + 103, which is 116 to 122.
  if (Has(a, code + 96)) p += 12;
  if (Has(a, 114)) p += 12;
  if (IsHardModeFoe(a)) p += 8;
  x = x * p / 100;
  x -= StateOf(t).Mag + BattleArmour(UnitCharacter(t), 1) / 4LL;
  int hits = ArtDefinitionOf(art).HitCount;
  if (hits == 2) x = x * 60 / 100;
  if (hits >= 3) x = x * 40 / 100;
  p = 100;
  if (Has(t, code + 103)) p -= 40;
  if (Has(t, 32)) p -= 30;
  if (IsHardModeFoe(t)) p -= 10;
  x = x * p / 100;
  if (which == kSecondCondition) x = x * 50 / 100;
  return std::max(Clamp32(x), 3);
}

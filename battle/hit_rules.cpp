/*
 * Computes the numbers behind one hit of an attack art: the hit chance and its roll, the critical
 * roll, the damage of a real hit or of an estimate, and the worth of the art's added conditions.
 * Every rule reads the shared BattleUnits, CharacterStates, division and scenario tables through
 * small helpers that fall back to record 0 when an id is invalid. The skill counts are read after
 * a SkillScope for actor and target is opened. ComputeDamage builds an attack value, subtracts a
 * defence, then scales the result by a percentage and a resistance. In the estimate modes it adds
 * EstimateAddedEffects, which fills the target's first hit record for a moment and then restores
 * it.
 */
#include "battle/hit_rules.h"

#include <algorithm>
#include <cstdint>

#include "battle/art_rules.h"
#include "battle/battle_tables.h"
#include "battle/skill_scope.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "map/map_view.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"

namespace {

// Falls back to character record 0 when the unit holds no valid character id, so callers always
// get a record to read.
const CharacterState& StateOf(int unit) {
  int c = BattleUnits[unit].Character;
  return CharacterStates[IsCharacterId(c) ? c : 0];
}
int CharOf(int unit) {
  return IsCharacterId(BattleUnits[unit].Character) ? BattleUnits[unit].Character : 0;
}
// Has and Count are used only after ComputeHitChance or RollCritical has opened a SkillScope for
// the actor and target.
int Has(int unit, int skill) { return SkillScope::UnitSkillCount(unit, skill) > 0; }
int Count(int unit, int skill) { return SkillScope::UnitSkillCount(unit, skill); }
const Division& DivisionOfUnit(int unit) {
  int d = BattleUnits[unit].Division;
  return Divisions[IsDivisionId(d) ? d : 0];
}
int DivisionHas(int unit, int skill) {
  int d = BattleUnits[unit].Division;
  return IsDivisionId(d) && BattleDivisionHasSkill(d, skill);
}
int LeaderHas(int unit, int skill) {
  // Reads member 0 of the unit's division, the same member LeaderBonus takes as leader; an invalid
  // division falls back to division record 0.
  return BattleSkillCount(DivisionOfUnit(unit).Members[0], skill) > 0;
}
int MapEffect(int unit) { return DivisionOfUnit(unit).MapArtEffect; }

// The Com of the division's leader while the side's leader unit stands.
int LeaderBonus(int unit) {
  // Units below kFirstDefenderUnit are on the attacking side, whose leader stands at unit 1; the
  // defenders' leader stands at kFirstDefenderUnit. The bonus is lost once that place is empty or
  // down.
  int leaderUnit = unit < kFirstDefenderUnit ? 1 : kFirstDefenderUnit;
  if (!IsOccupiedUnit(leaderUnit) || BattleUnits[leaderUnit].Down) return 0;
  int leader = DivisionOfUnit(unit).Members[0];
  return IsCharacterId(leader) ? CharacterStates[leader].Com : 0;
}

int IsHardModeFoe(int unit) {
  return ScenarioState.HardMode == 1 && StateOf(unit).Country != ScenarioState.PlayerCountry;
}

// Answers a static empty record when there is no character or the slot lies outside
// 0..kCharacterUsedItemSlots-1, so a bad WeaponSlot reads as bare hands.
const ItemRecord& WeaponAt(int unit, int slot) {
  static const ItemRecord kNone{};
  int c = CharOf(unit);
  if (c == 0 || slot < 0 || slot >= kCharacterUsedItemSlots) return kNone;
  return CharacterEquipmentSets[c].Slots[slot];
}
const ItemRecord& Weapon(int unit) { return WeaponAt(unit, BattleUnits[unit].WeaponSlot); }
// The type of the weapon in hand, 0 for none (or an item that is no weapon).
int WeaponTypeOf(const ItemRecord& item) {
  return IsWeaponItem(item.ItemId) ? ItemDefinitionOf(item.ItemId).Type : 0;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A damage term reckoned in 64 bits from words of item and art files, kept
// within a word's range so that the next product cannot wrap.
long long BoundTerm(long long v) { return Clamp32(v); }

}  // namespace

// A division counts only with Status 2 and when each of its four neighbour cells, one step along
// the row or one kMapColumns step across, is a valid cell held by a hostile division; the first
// failing side answers 0.
int IsDivisionSurroundedOnMap(int unit) {
  int d = BattleUnits[unit].Division;
  if (!IsDivisionId(d)) return 0;
  const Division& v = Divisions[d];
  if (v.Status != 2) return 0;
  for (int step : {-1, 1, -kMapColumns, kMapColumns}) {
    int cell = ClampCellIndex(v.Cell + step);
    if (cell <= 0 || !IsMapCell(cell)) return 0;
    int other = MapCells[cell].Division;
    if (!IsDivisionId(other) || !IsHostileDivision(other, v.Country)) return 0;
  }
  return 1;
}

int IsDivisionSurrounded(int unit) {
  if (!IsDivisionSurroundedOnMap(unit)) return 0;
  int d = BattleUnits[unit].Division;
  // Skill 156 or 56 held anywhere in the division cancels the surrounded state.
  return !HasSkillInDivision(d, 156) && !HasSkillInDivision(d, 56);
}

int RollHit(int actor, int target, int art) {
  // A covering target is always hit, without a roll.
  if (BattleUnits[target].Covering == 1) return 1;
  int chance = ComputeHitChance(actor, target, art);
  // Arts 83 and 84 lose their whole chance when RollRandom(300) answers below 50.
  if ((art == 83 || art == 84) && RollRandom(300) < 50) chance = 0;
  return RollRandom(99) < chance ? 1 : 0;
}

int64_t BattleEstimateCount = 0;

// The chance is an accuracy h of the actor minus an evasion v of the target, at least 10, then
// bent by the caps of the units' modifiers; the answer can exceed 100.
int ComputeHitChance(int a, int t, int art) {
  BattleEstimateCount++;
  SkillScope skills(a, t);
  const ArtDefinition& d = ArtDefinitionOf(art);
  const CharacterState& sa = StateOf(a);
  const CharacterState& st = StateOf(t);
  const BattleUnit& ua = BattleUnits[a];
  const BattleUnit& ut = BattleUnits[t];
  // Reckoned in 64 bits: an art's hit word and an item's weight come from files.
  long long h = 3LL * sa.Dex + 45 + d.Hit + sa.Level;
  if (ua.HitMod > 0) h += 30;
  if (ua.HitMod < 0) h -= 30;
  h += LeaderBonus(a);
  if (LeaderHas(a, 35)) h += 10;
  // Skill 55 grows with the target's level: a level 20 target adds 35.
  if (Has(a, 55)) h += st.Level + 15;
  if (Has(a, 67)) h += 10;
  if (MapEffect(a) == 4) h += 10;
  // Hard-mode scaling truncates: h 205 becomes 225.
  if (IsHardModeFoe(a)) h = h * 110 / 100;
  // A weapon art used with a weapon of type 4 loses a tenth of its accuracy.
  if (d.WeaponKind > 0 && WeaponTypeOf(Weapon(a)) == 4) h = h * 90 / 100;

  // Evasion starts at three times agility less the target's battle load: Agi 30 and load 12 give
  // 78.
  long long v = 3LL * st.Agi - BattleLoad(CharOf(t));
  if (ut.SpdMod > 0) v += 30;
  if (ut.SpdMod < 0) v -= 50;
  v += LeaderBonus(t);
  if (LeaderHas(t, 35)) v += 10;
  // The doubling comes before the later flat bonuses, so they are not doubled.
  if (ut.EvasionRound > 0) v = 2 * v;
  if (MapEffect(t) == 6) v += 10;
  if (Has(t, 101)) v += st.Level / 2 + 15;
  if (Has(t, 67)) v += 10;
  // Low AP halves all the evasion gathered so far, and surrounding then takes off another 30 %.
  if (st.Ap < 3) v = v / 2;
  if (BattleUnitSurrounded(t)) v = v * 70 / 100;
  // Skills 153 and 154 add per copy against physical and magical arts; a mixed art takes about
  // half of each.
  if (d.AttackType == 0) v += 15 * Count(t, 153);
  if (d.AttackType == 1) v += 15 * Count(t, 154);
  if (d.AttackType == 2) v += 7 * Count(t, 153) + 7 * Count(t, 154);
  if (IsHardModeFoe(t)) v = v * 110 / 100;

  // h 180 against v 78 gives 102; the margin is clamped to 10..INT32_MAX before it is narrowed to
  // int.
  int hit = static_cast<int>(std::clamp(h - v, 10LL, static_cast<long long>(INT32_MAX)));
  // Chances from 96 to 149 are held at 95, while 150 and above pass unchanged; 102 becomes 95.
  if (hit > 95 && hit < 150) hit = 95;
  // The caps apply in this order, so a later floor can lift a chance that an earlier cap lowered:
  // an evasion round caps at 50, and SpdMod below 0 then lifts it to 30 at least.
  if (ut.EvasionRound > 0) hit = std::min(hit, 50);
  if (ua.HitMod > 0) hit = std::max(hit, 30);
  if (ua.HitMod < 0) hit = std::min(hit, 70);
  if (ut.SpdMod > 0) hit = std::min(hit, 80);
  if (ut.SpdMod < 0) hit = std::max(hit, 30);
  // Paralysis, the third condition or stun override every cap with 9999.
  if (ut.Paralysis > 0 || ut.Condition3 > 0 || ut.Stun > 0) hit = 9999;
  return hit;
}

// The attacker's Dex plus the art's bonus and extras, minus the target's Dex and its division's
// skill 26, at least 1; a gauge of 1000 or more adds 30. Dex 40 plus bonus 5 against Dex 30 gives
// 15.
int RollCritical(int a, int t, int art) {
  SkillScope skills(a, t);
  const ArtDefinition& d = ArtDefinitionOf(art);
  int c = StateOf(a).Dex + d.CriticalBonus;
  if (Has(a, 26)) c += 10;
  if (DivisionHas(a, 34)) c += 3;
  if (Has(a, 67)) c += 4;
  if (BattleUnits[a].Gauge >= 1000) c += 30;
  int e = StateOf(t).Dex;
  if (DivisionHas(t, 26)) e += 3;
  c = std::max(c - e, 1);
  return RollRandom(99) < c ? 1 : 0;
}

// Only formula 1 looks at weaponType. Types it does not list, 0 included, add both patterns: Str
// 10 and Dex 8 give 8 + 20 + 15 = 43.
int ComputeStatTerm(int formula, const CharacterState& s, int weaponType) {
  switch (formula) {
    case 1:
      switch (weaponType) {
        case 1:
        case 2:
        case 8:
        case 9:
          return s.Dex + 2 * s.Str;
        case 3:
        case 7:
          // The product truncates: Str 10 and Dex 7 give 25.
          return (s.Str + s.Dex) * 150 / 100;
        case 4:
          return 3 * s.Str;
        case 5:
          return s.Str + 2 * s.Dex;
        case 6:
          return 3 * s.Dex;
        default:
          return s.Dex + 2 * s.Str + s.Str * 150 / 100;
      }
    case 2:
      return s.Dex + 2 * s.Str;
    case 3:
      return s.Str + 2 * s.Dex;
    case 4:
      return s.Mag * 300 / 100;
    case 5:
      return 3 * s.Dex;
    case 6:
      return s.Str + s.Dex + s.Agi;
    case 7:
      return s.Str + s.Dex + s.Mag;
    case 8:
      return 3 * s.Mag;
    case 9:
      return 3 * s.Str;
    case 10:
      return s.Agi + 2 * s.Dex;
    case 11:
      return 3 * s.Vit;
    case 12:
      return s.Level;
    case 13:
      return s.Mag + 2 * s.Dex;
    default:
      return 0;
  }
}

// One pipeline serves all four modes. The mode picks the weapon, whether spread is rolled, whether
// a multi-hit art is split per hit and whether the added effects are valued. Only the two estimate
// modes count in BattleEstimateCount.
int ComputeDamage(int a, int t, int art, int critical, int mode) {
  if (mode == kDamageBestWeapon || mode == kDamageInHand) BattleEstimateCount++;
  SkillScope skills(a, t);
  const UnitSkills skillsA(a), skillsT(t);
  // A target counts as spirit with Nature 3 or skill 66; this changes the attack scaling in step 8
  // and lets skill 77 apply.
  const int targetSpirit = CharacterProfiles[CharOf(t)].Nature == 3 || skillsT.Has(66);
  const ArtDefinition& d = ArtDefinitionOf(art);
  const CharacterState& sa = StateOf(a);
  const CharacterState& st = StateOf(t);
  const BattleUnit& ua = BattleUnits[a];
  const BattleUnit& ut = BattleUnits[t];
  int physical = d.AttackType == 0, magical = d.AttackType == 1, mixed = d.AttackType == 2;

  // 1. The weapon.
  int slot = ua.WeaponSlot;
  // In the best-weapon estimate, a weapon art asks SelectWeaponForArt for a slot; a negative
  // answer keeps the slot in hand.
  if (mode == kDamageBestWeapon && d.WeaponKind > 0) {
    int best = SelectWeaponForArt(a, art, d.WeaponKind, 1);
    if (best >= 0) slot = best;
  }
  const ItemRecord& weapon = WeaponAt(a, slot);
  int weaponType = WeaponTypeOf(weapon);
  // Weapon kinds 1..12 let the weapon's At join the attack, while the armour halving below looks
  // at kinds 1..11.
  int weaponArt = d.WeaponKind >= 1 && d.WeaponKind <= 12;

  // 2.-7. The attack value.
  long long b;
  // An art with formula 0 skips the whole attack build and meets the defence with its Power alone.
  if (d.Formula > 0) {
    b = ComputeStatTerm(d.Formula, sa, weaponType);
    if (IsHardModeFoe(a)) b = b * 115 / 100;
    b = b * 150 / 100;
    b += LeaderBonus(a) / 2;
    if (LeaderHas(a, 35)) b += 10;
    if (d.LoadTerm == 1) b += BattleLoad(CharOf(a));
    if (d.LoadTerm == 2) b += 20 - BattleLoad(CharOf(a));
    // Each BoundTerm keeps the product with the art's Rate inside 32 bits: b 120 at Rate 80 gives
    // 96 + 10 = 106.
    b = BoundTerm(BoundTerm(b) * d.Rate / 100 + 10);
    // Formula 8 throws away the attack built so far and uses the actor's Mag and the weapon's Mag
    // w. With Mag 30, w 8 and Rate 100 that is 22*5 + 8 = 118, plus 120 and 50, so 288. Power is
    // taken off here and added back below.
    if (d.Formula == 8) {
      const long long w = weapon.ItemId > 0 ? weapon.Mag : 0;
      b = BoundTerm((sa.Mag - w) * 5 + w * d.Rate / 100);
      if (w >= 6) b += (w - 5) * 40;
      if (w == 8) b += 50;
      if (w == 9) b += 100;
      if (w == 10) b += 150;
      if (w >= 11) b += 200;
      b = std::max(b - d.Power, 0LL);
    }
    // The weapon's At counts only when the actor's level reaches the item's RequiredLevel.
    if (weaponArt && d.Formula != 8 && weapon.ItemId > 0 &&
        ItemDefinitionOf(weapon.ItemId).RequiredLevel <= sa.Level) {
      b += weapon.At;
    }
    if (d.LevelPower == 1) b += 4 * sa.Level;
    b += d.Power;
    // The attack percentages add to a base of 100 and apply once: AtMod above 0 and a full gauge
    // give 122, so b 200 becomes 244.
    int p = 100;
    if (ua.AtMod > 0) p += 12;
    if (ua.AtMod < 0) p -= 25;
    int effect = MapEffect(a);
    if (physical && effect == 2) p += 5;
    if (magical && effect == 9) p += 5;
    if (mixed && (effect == 2 || effect == 9)) p += 3;
    if (d.Element > 0) {
      // Element e is boosted by skill e + 108, and skill 114 boosts any element.
      if (skillsA.Has(d.Element + 108)) p += 6;
      if (skillsA.Has(114)) p += 6;
    }
    if (skillsA.Has(155)) p += 10;
    if (ua.Gauge >= 1000) p += 10;
    if (ScenarioState.HardMode == 1 && ScenarioState.InDungeon == 1 &&
        sa.Country != ScenarioState.PlayerCountry) {
      p += 10;
    }
    b = b * p / 100;
  } else {
    b = d.Power;
  }

  // 8. Spirit targets.
  if (targetSpirit) {
    // Against spirits a physical art keeps half, a magical art 130 % and a mixed one all of it. A
    // weapon with an ExKind adds 25 and lifts the value to 85 at least, so physical goes from 50
    // to 85.
    int p = physical ? 50 : (magical ? 130 : 100);
    if (d.WeaponKind > 0 && weapon.ExKind > 0) p = std::max(p + 25, 85);
    b = b * p / 100;
  }

  // 9. Defence.
  long long def;
  // The stat defence is 4 Vit for physical arts, 4 Mag + 2 Vit for magical ones, and for mixed
  // ones the mean of 4 Mag and 4 Vit.
  if (physical) {
    def = 4 * st.Vit;
  } else if (magical) {
    def = 4 * st.Mag + 2 * st.Vit;
  } else {
    def = (4 * st.Mag + 4 * st.Vit) / 2;
  }
  // A weapon art of kind 1..11, other than formula 8, whose weapon has skill 105 counts only half
  // of the armour terms.
  int q =
      d.WeaponKind >= 1 && d.WeaponKind <= 11 && d.Formula != 8 && weapon.Skill == 105 ? 50 : 100;
  int tc = CharOf(t);
  const long long armour = BattleArmour(tc, 0), magicArmour = BattleArmour(tc, 1);
  if (physical) {
    def += armour * q / 100;
  } else if (magical) {
    // Magical arts still meet a fifth of the physical armour.
    def += magicArmour * q / 100 + (armour / 5) * q / 100;
  } else {
    def += (armour / 2) * q / 100 + (magicArmour / 2) * q / 100;
  }
  if (skillsT.Has(54)) def += st.Level + 20;
  def += LeaderBonus(t);
  if (LeaderHas(t, 35)) def += 10;
  // DefenceIgnore is the percent of defence removed: 40 leaves 60 % of it.
  def = BoundTerm((100LL - d.DefenceIgnore) * BoundTerm(def) / 100);
  int dp = 100;
  if (ut.DfMod < 0) dp -= 25;
  if (skillsA.Has(56)) dp -= 10;
  if (st.Ap < 3) dp -= 30;
  if (BattleUnitSurrounded(t)) dp -= 25;
  if (d.Formula == 8) {
    int w = weapon.ItemId > 0 ? weapon.Mag : 0;
    if (w == 8) dp -= 5;
    if (w == 9) dp -= 10;
    if (w == 10) dp -= 15;
    if (w >= 11) dp -= 20;
  }
  def = def * dp / 100;

  // 10. The difference.
  int x = static_cast<int>(std::clamp(b - def, 10LL, 9999LL));
  if (IsHardModeFoe(a)) x = std::max(x, 40);
  if (ua.AtMod > 0) x = std::max(x, 30);
  if (ut.DfMod < 0) x = std::max(x, 30);

  // 11.-16. The final percentage.
  int s = 100;
  // Only the real-hit modes roll spread, and the estimates keep an unspread 100; spread 0 gives 95
  // plus RollRandom(10).
  if (mode == kDamageHit || mode == kDamageWholeArt) {
    if (d.Spread == 0) s = 95 + RollRandom(10);
    if (d.Spread == 1) s = 90 + RollRandom(20);
    if (d.Spread == 2) s = 85 + RollRandom(30);
  }
  // Each level of advantage adds 2 %: level 30 against level 25 adds 10.
  s += 2 * (sa.Level - st.Level);
  // An attacker with skill 128 ignores every row penalty: the target's back row here and its own
  // reach penalties below.
  if (ut.Row == 1 && !skillsA.Has(128)) s -= 20;
  if (ut.DfMod > 0) s -= 25;
  if (critical) {
    s += 20;
    if (skillsA.Has(129)) s += 15;
  }
  int te = MapEffect(t);
  if (physical && te == 3) s -= 10;
  if (magical && te == 10) s -= 10;
  if (mixed && (te == 3 || te == 10)) s -= 6;
  if (ua.CounterFlag == 1 && skillsA.Has(99)) s += 15;
  if (IsHardModeFoe(t)) s -= 15;
  if (!skillsA.Has(128)) {
    int ranged = weaponType == 5 || weaponType == 6;
    // A front-row attacker loses 20 with a reach-2 art, or with a reach-0 art and ranged weapon
    // type 5 or 6. A back-row attacker loses 20 with reach 1, or with reach 0 and a close weapon,
    // and loses 10 with reach 0 and type 3.
    if (ua.Row == 0 && ((d.Reach == 0 && ranged) || d.Reach == 2)) s -= 20;
    if (ua.Row == 1) {
      int close = weaponType == 0 || weaponType == 1 || weaponType == 2 || weaponType == 4 ||
                  weaponType == 7;
      if (d.Reach == 1 || (d.Reach == 0 && close)) s -= 20;
      if (d.Reach == 0 && weaponType == 3) s -= 10;
    }
  }
  // A target in a leader place loses 8 % for each standing occupied unit among the five places
  // after it.
  if (t == 1 || t == kFirstDefenderUnit) {
    for (int u = t + 1; u < t + 6; u++) {
      if (IsOccupiedUnit(u) && BattleUnits[u].Down == 0) s -= 8;
    }
  }
  // Karma 50 is neutral. Mode 0 moves a third either way, so Karma 80 adds 10. Mode 1 rewards low
  // karma by half and takes off high karma in full, and mode 2 does the reverse.
  int k = CharacterProfiles[CharOf(a)].Karma;
  if (d.KarmaMode == 0) s += (k - 50) / 3;
  if (d.KarmaMode == 1) s += k > 50 ? -(k - 50) : (50 - k) / 2;
  if (d.KarmaMode == 2) s += k > 50 ? (k - 50) / 2 : -(50 - k);
  int nature = CharacterProfiles[tc].Nature;
  if (nature == 0 && skillsA.Has(74)) s += 5;
  if (nature == 1 && skillsA.Has(75)) s += 15;
  if (nature == 2 && skillsA.Has(76)) s += 15;
  if (targetSpirit && skillsA.Has(77)) s += 15;
  // BattleSwitch items meet Nature 4 both ways: a Nature 4 attacker loses 20 against a target
  // holding one, and a Nature 4 target takes 20 more from an attacker wielding one.
  if (CharacterProfiles[CharOf(a)].Nature == 4 &&
      ItemDefinitionOf(Weapon(t).ItemId).BattleSwitch == 1)
    s -= 20;
  if (nature == 4 && ItemDefinitionOf(weapon.ItemId).BattleSwitch == 1) s += 20;
  // The floor of 10 keeps at least a tenth of x.
  s = std::max(s, 10);
  x = x * s / 100;

  // 17. Resistance.
  int r = 100;
  // Resistance falls per skill copy: two copies of 45 leave 70 % of a physical hit. Element e is
  // resisted 50 per copy of skill e + 115, and skill 32 takes off 30 more.
  if (physical) r -= 15 * skillsT.Count(45);
  if (magical) r -= 15 * skillsT.Count(44);
  if (mixed) r -= 7 * skillsT.Count(45) + 7 * skillsT.Count(44);
  if (d.Element > 0) {
    r -= 50 * skillsT.Count(d.Element + 115);
    if (skillsT.Has(32)) r -= 30;
  }
  x = x * r / 100;

  // 18. Within 1..9999; one hit carries its share.
  x = Clamp(x, 1, 9999);
  // A single hit of a multi-hit art carries its share: 300 over 3 hits gives 100, and never less
  // than 1.
  if (mode == kDamageHit && d.HitCount > 1) x = Clamp(x / d.HitCount, 1, 9999);

  // 19. The worth of the estimate.
  // An added effect's value may be at the top of its word.
  if (mode == kDamageBestWeapon || mode == kDamageInHand) {
    long long worth = static_cast<long long>(x) + EstimateAddedEffects(a, t, art, x);
    // An art with a follow-up art is worth a fifth more in the estimate.
    if (d.FollowUpArt > 0) worth = worth * 120 / 100;
    x = Clamp32(worth);
  }
  return x;
}

int EstimateAddedEffects(int a, int t, int art, int damage) {
  if (!IsBattleUnit(t)) return 0;
  HitRecord& h = HitRecords[t][0];
  // The whole record is saved before its fields are overwritten below.
  HitRecord kept = h;
  h.Amount = damage;  // the drains take their share of the estimated hit
  h.Reaction = 0;
  h.Condition1 = RollAddedCondition(a, t, art, 0, kConditionSure, kFirstCondition);
  h.Condition2 = MayAddSecondCondition(a, art)
                     ? RollAddedCondition(a, t, art, 0, kConditionSure, kSecondCondition)
                     : 0;
  const BattleUnit& ut = BattleUnits[t];
  const CharacterState& sa = StateOf(a);
  long long sum = 0;  // two values, each up to the top of its word
  for (int which = 0; which < 2; which++) {
    int code = which == 0 ? h.Condition1 : h.Condition2;
    int value = which == 0 ? h.Condition1Value : h.Condition2Value;
    int holds = (code == 1 && ut.Poison > 0) || (code == 2 && ut.Paralysis > 0) ||
                (code == 4 && ut.AtMod < 0) || (code == 5 && ut.DfMod < 0) ||
                (code == 6 && ut.HitMod < 0) || (code == 7 && ut.SpdMod < 0) ||
                (code == 9 && ut.Stun > 0);
    if (code == 3 || code == 8) {
      sum += value;
    } else if (code >= 1 && code <= 9) {
      sum += holds ? 0 : damage / 10;
    } else if (code == 11) {
      sum += std::min(value, sa.MaxHp - sa.Hp);
    } else if (code == 12) {
      sum += std::min(value, sa.MaxAp - sa.Ap);
    } else if (code >= 13 && code <= 17) {
      sum += value;
    }
  }
  h = kept;  // an estimate leaves the records as they were
  return Clamp32(sum);
}

/*
 * Decides each battle unit's command for the turn by writing its Command, ArtOrSlot and Target
 * fields. DecideUnitCommand gates the unit and builds its usable-arts list. It then tries
 * recovery, deferring to a healer, three tendency-weighted passes over attack, recovery and
 * assist, and weapon-attack fallbacks; scripted and erratic modes branch off early. The attack
 * chooser folds every candidate from equipment slots and the list into one AttackComparison
 * through CompareAttackArt, and the support choosers do the same with SupportComparison and need
 * scores over the units each kind counts. RunDivisionItemAi lets a division leader use division
 * items, overwriting its tendencies for the duration and restoring them after.
 */
#include "battle/battle_ai.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "battle/battle_rules.h"
#include "battle/battle_tables.h"
#include "battle/hit_rules.h"
#include "battle/support_rules.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/scripted_arts.h"

namespace {

// Used to pick a target before any art is chosen, and listed when no carried weapon lends an art.
// It is the same art GetWeaponAttackArt gives for no weapon.
constexpr int kBareHandArt = 14;

CharacterState& StateOf(int unit) { return CharacterStates[UnitCharacter(unit)]; }
CharacterProfile& ProfileOf(int unit) { return CharacterProfiles[UnitCharacter(unit)]; }
int Cost(int character, int art) { return ComputeArtApCost(character, art); }
int Scope(int art) { return ArtDefinitionOf(art).Scope; }

// clearTarget 0 leaves the unit's target in place.
void SetDefence(int unit, int clearTarget) {
  BattleUnit& u = BattleUnits[unit];
  u.Command = kCommandDefend;
  u.ArtOrSlot = 0;
  if (clearTarget) u.Target = 0;
}
void SetArt(int unit, int art) {
  BattleUnits[unit].Command = kCommandArt;
  BattleUnits[unit].ArtOrSlot = art;
}
void SetItem(int unit, int slot) {
  BattleUnits[unit].Command = kCommandItem;
  BattleUnits[unit].ArtOrSlot = slot;
}

// A consumable may be used by a character allowed to use items while uses are left.
int PassesConsumableRule(int character, const ItemRecord& item) {
  // Anything not marked consumable passes without further checks.
  if (ItemDefinitionOf(item.ItemId).Consumable != 1) return 1;
  return CharacterProfiles[character].ItemUse == 0 && item.Uses > 0;
}

// Cost, Life and level of an art the character would use; SP too when sp >= 0.
int CanAffordArt(int character, int art, int sp) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  const CharacterState& s = CharacterStates[character];
  // sp -1 skips the SP test. The attack choosers pass -1 and test SP only for the winner, falling
  // back to a weapon attack when it cannot be paid.
  return Cost(character, art) <= s.Ap && a.LifeCost <= s.Life && (sp < 0 || a.SpCost <= sp) &&
         MeetsArtLevelRequirement(character, art);
}

// Usage 1 and 3 fail. AddUsableArt likewise drops usage 1 from the battle list and greys usage 3.
int UsableInBattle(int art) {
  int usage = ArtDefinitionOf(art).Usage;
  return usage != 1 && usage != 3;
}

// Area arts have a nonzero scope and single ones scope 0. Cheap arts have a base ApCost under 4
// before skills. Any other filter passes everything.
int PassesAttackFilter(int art, int filter) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  if (filter == kAreaAttackArts) return a.Scope != 0;
  if (filter == kSingleAttackArts) return a.Scope == 0;
  if (filter == kCheapAttackArts) return a.ApCost < 4;
  return 1;
}

// An enemy counts when its slot holds a character on the other side that is not down. frontOnly
// also requires row 0.
int IsEnemyInReach(int unit, int other, int frontOnly) {
  if (!IsOccupiedUnit(other) || UnitCharacter(other) == 0) return 0;
  const BattleUnit& v = BattleUnits[other];
  if (UnitSideOf(other) == UnitSideOf(unit) || v.Down) return 0;
  return !frontOnly || v.Row == 0;
}

// The skill that makes a character immune to an added condition, 0 none.
int ImmunitySkill(int code) {
  if (code == 1) return 27;
  if (code == 2) return 28;
  if (code == 3) return 29;
  // Codes 4..7 share skill 30. Unlisted codes, 8 among them, have no immunity.
  if (code >= 4 && code <= 7) return 30;
  if (code == 9) return 31;
  return 0;
}

int IsImmune(int character, int code) {
  int skill = ImmunitySkill(code);
  return skill > 0 && BattleSkillCount(character, skill) > 0;
}

// The three tendencies of a character, as the passes and the choosers read them.
struct Tendencies {
  // Saved before RunDivisionItemAi's override and restored after it.
  int Attack, Recovery, Assist;
};

}  // namespace

// ---- Usable arts ---------------------------------------------------------

namespace {

// The weapon art a carried item lends in battle, 0 none.
int CarriedWeaponArt(const ItemRecord& item) {
  if (item.ItemId <= 0) return 0;
  const ItemDefinition& d = ItemDefinitionOf(item.ItemId);
  // Unlike GetWeaponAttackArt, an empty slot or a non-weapon lends nothing instead of art 14.
  if (d.Type < 1 || d.Type > 9) return 0;
  if (d.Art > 0) return d.Art;
  return d.Type <= 7 ? d.Type : 1;
}

int IsListed(const UsableArtsList& list, int count, int art) {
  for (int k = 0; k < count; k++) {
    if (list[k].Art == art) return 1;
  }
  return 0;
}

int Append(UsableArtsList& list, int count, int art, int character) {
  // A full list leaves the art out and returns count unchanged. Each appended entry starts usable,
  // with the character's computed Ap cost, which AddUsableArt then reads.
  if (count >= kUsableArtEntries) return count;
  list[count] = {art, kArtUsable, Cost(character, art)};
  return count + 1;
}

// Whether the unit carries any weapon the art's kind takes.
int CarriesWeaponFor(int character, int kind) {
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    if (FitsWeaponKind(CharacterEquipmentSets[character].Slots[s].ItemId, kind)) return 1;
  }
  return 0;
}

int DivisionStatusOf(int character) {
  // 0 for a character outside any valid division. AddUsableArt reads status 3 as exploring and
  // gates art 212 on status 2.
  int d = CharacterStates[character].Division;
  return IsDivisionId(d) ? Divisions[d].Status : 0;
}

}  // namespace

// Leaves out arts above the character's level, duplicates, and arts of the wrong usage for the
// context (usage 1 in battle; 0 and 3 on the map). On the map it also leaves out art 193 unless
// exploring and art 212 unless division status is 2. A kept art is appended and then greyed rather
// than dropped when: in battle no carried weapon fits its weapon kind; Ap or Life fall short; its
// usage is 3; or it is art 193 outside exploration. Greyed entries still take a place in the list.
int AddUsableArt(int unit, int character, UsableArtsList& list, int context, int art, int count) {
  if (!IsCharacterId(character) || !IsArtId(art) || count >= kUsableArtEntries) return count;
  const ArtDefinition& a = ArtDefinitionOf(art);
  if (!MeetsArtLevelRequirement(character, art)) return count;
  int exploring = DivisionStatusOf(character) == 3;
  if (context == kArtsInBattle && a.Usage == 1) return count;
  if (context == kArtsOnMap) {
    if (a.Usage == 0 || a.Usage == 3) return count;
    if (art == 193 && !exploring) return count;
    if (art == 212 && DivisionStatusOf(character) != 2) return count;
  }
  if (IsListed(list, count, art)) return count;
  int n = Append(list, count, art, character);
  // The earlier count check guarantees Append added an entry, so this is the entry just written.
  UsableArtEntry& e = list[count];
  const CharacterState& s = CharacterStates[character];
  (void)unit;
  if ((context == kArtsInBattle && a.WeaponKind > 0 &&
       !CarriesWeaponFor(character, a.WeaponKind)) ||
      s.Ap < e.ApCost || s.Life < a.LifeCost || (e.State == kArtUsable && a.Usage == 3) ||
      (art == 193 && !exploring)) {
    e.State = kArtGreyed;
  }
  return n;
}

int ListUsableArts(int unit, int character, UsableArtsList& list, int context, int spare) {
  (void)spare;
  // Zeroes every entry first, so the list reads as ended wherever it stops.
  std::memset(list, 0, sizeof(UsableArtsList));
  return ListUsableArtsEnded(unit, character, list, context);
}

// In battle the list opens with the arts lent by carried weapons, without duplicates or usage 1.
// Art 14 follows only when none was found, and art 13 always. Skill arts then pass through
// AddUsableArt's filters. Weapon arts skip the level and payment checks and are never greyed. A
// zero entry ends the list unless it is full, so readers stop at art 0 or at kUsableArtEntries.
int ListUsableArtsEnded(int unit, int character, UsableArtsList& list, int context) {
  int count = 0;
  if (!IsCharacterId(character)) {
    list[0] = {};
    return 0;
  }
  if (context == kArtsInBattle) {
    for (int s = 0; s < kCharacterUsedItemSlots; s++) {
      int art = CarriedWeaponArt(CharacterEquipmentSets[character].Slots[s]);
      if (!IsArtId(art) || ArtDefinitionOf(art).Usage == 1 || IsListed(list, count, art)) continue;
      count = Append(list, count, art, character);
    }
    if (count == 0) count = Append(list, count, kBareHandArt, character);
    count = Append(list, count, 13, character);
  }
  for (int skill : CharacterProfiles[character].EquippedSkills) {
    if (skill <= 0) continue;
    for (int art : SkillDefinitionOf(skill).Arts) {
      if (art > 0) count = AddUsableArt(unit, character, list, context, art, count);
    }
  }
  if (count < kUsableArtEntries) list[count] = {};
  return count;
}

// ---- Attack choice -------------------------------------------------------

int WouldConditionTakeEffect(int unit, int target, int art) {
  // The condition code is the art's ExKind. When that is not positive and the art takes a weapon,
  // it is the ExKind of the weapon SelectWeaponForArt picks with keep 1, which leaves the hand as
  // it is. Codes 0 and 13..19 count as no condition. A single-target art needs the target not to
  // be immune. Wider scopes need any enemy in reach without the immunity, front row only for
  // scopes 1 and 3.
  const ArtDefinition& a = ArtDefinitionOf(art);
  int code = a.ExKind;
  if (code <= 0 && a.WeaponKind > 0) {
    int slot = SelectWeaponForArt(unit, art, a.WeaponKind, 1);
    code = slot >= 0 ? CharacterEquipmentSets[UnitCharacter(unit)].Slots[slot].ExKind : 0;
  } else if (code <= 0) {
    code = 0;
  }
  if (code == 0 || (code >= 13 && code <= 19)) return 0;
  if (a.Scope == 0) return IsImmune(UnitCharacter(target), code) ? 0 : 1;
  int frontOnly = a.Scope == 1 || a.Scope == 3;
  for (int e = 1; e <= kLastBattleUnit; e++) {
    if (IsEnemyInReach(unit, e, frontOnly) && !IsImmune(UnitCharacter(e), code)) return 1;
  }
  return 0;
}

// Rates candidate A against the best so far. When A wins, its worth, condition flag, hit chance
// and cost are stored in x for the next call. Callers set x.Candidate, and x.Best 0 means nothing
// is chosen yet.
void CompareAttackArt(AttackComparison& x) {
  // The condition test and the damage estimate both ask for A's best weapon.
  WeaponChoiceMemo weapons;
  const int u = x.Unit, t = x.Target, A = x.Candidate, B = x.Best;
  const int c = UnitCharacter(u);
  const int ht = StateOf(t).Hp;
  const int scopeA = Scope(A);
  const int flagA = WouldConditionTakeEffect(u, t, A);
  int worthA = 0, ko = 0;
  // Scopes 0, 3 and 4 are rated on the chosen target alone, with worth capped at its HP. Other
  // scopes sum damage over every enemy in reach, capped only when a single enemy is reachable.
  // Example: two reachable 50-HP enemies taking 80 each rate 160 and count as a knockout.
  if (scopeA == 0 || scopeA == 3 || scopeA == 4) {
    worthA = std::min(ComputeDamage(u, t, A, 0, kDamageBestWeapon), ht);
    ko = ht <= worthA;
  } else {
    int n = 0;
    for (int e = 1; e <= kLastBattleUnit; e++) n += IsEnemyInReach(u, e, scopeA == 1);
    for (int e = 1; e <= kLastBattleUnit; e++) {
      if (!IsEnemyInReach(u, e, scopeA == 1)) continue;
      int d = ComputeDamage(u, e, A, 0, kDamageBestWeapon);
      int hp = StateOf(e).Hp;
      if (n == 1) d = std::min(d, hp);
      if (hp <= d) ko = 1;
      worthA += d;
    }
  }
  const CharacterState& s = CharacterStates[c];
  // An ExKind-11 art triples its worth while the user is below 70 percent HP.
  if (ArtDefinitionOf(A).ExKind == 11 && ComputePercent(s.MaxHp, s.Hp) < 70) worthA *= 3;

  const int worthB = x.Worth, flagB = x.Condition;
  const int costA = Cost(c, A);
  const int costB = B <= 0 ? 0 : (x.BestCost >= 0 ? x.BestCost : Cost(c, B));
  int hitA = -1;
  int take = -1;  // -1 undecided, 0 keep B, 1 take A
  // Operation mode 3 decides on cost first: a cheaper B is kept, an A over 6 Ap is refused, and a
  // cheaper A wins. Equal costs fall through to the general rules.
  if (CharacterProfiles[c].OperationMode == 3) {
    if (B > 0 && costB < costA) take = 0;
    if (take < 0 && costA > 6) take = 0;
    if (take < 0 && B > 0 && costA < costB) take = 1;
  }
  // With KnockOutOnly set, an art that knocks nothing out is never taken, not even as the first
  // candidate.
  if (take < 0 && x.KnockOutOnly == 1 && !ko) take = 0;
  // The first candidate to get this far is taken without a hit chance. BestHit is therefore stored
  // as -1, and the next comparison works out B's chance afresh.
  if (take < 0 && B == 0) take = 1;
  if (take < 0) {
    hitA = ComputeHitChance(u, t, A);
    // Nothing a hit chance reads changes between comparisons: B's is the one
    // worked out when B was taken, counted as an estimate again.
    int hitB;
    if (x.BestHit >= 0) {
      hitB = x.BestHit;
      BattleEstimateCount++;
    } else {
      hitB = ComputeHitChance(u, t, B);
    }
    const int scopeB = Scope(B);
    // percent rates worthA against worthB, with the same argument order as the HP percent above,
    // where the maximum comes first.
    const int percent = ComputePercent(worthB, worthA);
    // The rules apply in order. Hit chance decides first when either side is under 50. Next, for
    // two single-target arts that both kill, the cheaper wins; then single against area is decided
    // on cost and a 150 percent worth line. Then a condition that takes effect where B's does not
    // wins. Otherwise higher worth wins, unless B alone has a condition and A neither kills nor
    // reaches 125 percent of B.
    if (hitB < 50 && hitA > hitB) {
      take = 1;
    } else if (hitA < 50 && hitA < hitB) {
      take = 0;
    } else if (scopeA == 0 && scopeB == 0 && ht <= worthA && ht <= worthB && costA != costB) {
      take = costA < costB;
    } else if (scopeA == 0 && (scopeB == 1 || scopeB == 2) && costA < costB && percent >= 150) {
      take = 1;
    } else if (scopeB == 0 && (scopeA == 1 || scopeA == 2) && costB < costA && percent <= 150) {
      take = 0;
    } else if (flagA == 1 && flagB == 0 && !ko && percent >= 75) {
      take = 1;
    } else {
      take = worthA > worthB && !(flagA == 0 && flagB == 1 && !ko && percent <= 125);
    }
  }
  if (take == 1) {
    x.Best = A;
    x.Worth = worthA;
    x.Condition = flagA;
    x.BestHit = hitA;
    x.BestCost = costA;
  }
}

// Targets once with the bare-hand art. It weighs affordable kind-1 arts of equipment slots, then
// usable kind-1 list entries, through one comparison. slot records whether the winner came from an
// equipment slot: a slot art taking the lead sets it, and a different list art taking the lead
// clears it. The SP check applies only to the winner; an unpayable winner still returns 1 after
// the weapon fallback.
int ChooseAttackArt(int unit, const UsableArtsList& list, int filter) {
  const int c = UnitCharacter(unit);
  if (c == 0) return 0;
  AttackComparison x{unit, ChooseTarget(unit, kBareHandArt), 0, 0, 0, 0, 0};
  const ItemRecord* slots = CharacterEquipmentSets[c].Slots;
  int slot = -1;
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    const int art = slots[s].Art;
    if (art <= 0 || !IsArtId(art) || ArtDefinitionOf(art).Kind != 1) continue;
    if (!CanAffordArt(c, art, -1) || !PassesConsumableRule(c, slots[s])) continue;
    if (!PassesAttackFilter(art, filter)) continue;
    x.Candidate = art;
    CompareAttackArt(x);
    // Once a slot leads, it is replaced only when the winning art differs from its art, so of two
    // slots holding the same art the first is kept.
    if (slot < 0) {
      if (x.Best > 0) slot = s;
    } else if (slots[slot].Art != x.Best) {
      slot = s;
    }
  }
  for (int k = 0; k < kUsableArtEntries && list[k].Art != 0; k++) {
    const int art = list[k].Art;
    if (list[k].State != kArtUsable || ArtDefinitionOf(art).Kind != 1) continue;
    if (!PassesAttackFilter(art, filter)) continue;
    x.Candidate = art;
    CompareAttackArt(x);
    if (slot >= 0 && slots[slot].Art != x.Best) slot = -1;
  }
  if (x.Best == 0) return 0;
  if (BattleUnits[unit].Sp < ArtDefinitionOf(x.Best).SpCost) {
    FallBackToWeaponAttack(unit);
    return 1;
  }
  if (slot >= 0) {
    SetItem(unit, slot);
  } else {
    SetArt(unit, x.Best);
  }
  return 1;
}

// A character with an attack tendency under 30 may defend outright; tendency 10 defends when the
// roll is under 80. Otherwise the unit takes a weapon attack with the best weapon. For a
// counterable attack art, a hit chance under 11 on the chosen target means defending with the
// target cleared. Damage under 20 switches only the command to defend, keeping the art and target
// fields.
void FallBackToWeaponAttack(int unit) {
  const int attack = ProfileOf(unit).AttackTendency;
  if (attack < 30 && RollRandom(100) < 100 - 2 * attack) {
    SetDefence(unit, 1);
    return;
  }
  SetWeaponAttackCommand(unit, 0);
  const BattleUnit& u = BattleUnits[unit];
  if (u.Command != kCommandArt) return;
  const int art = u.ArtOrSlot;
  if (ArtDefinitionOf(art).Counterable != 1) return;
  const int t = ChooseTarget(unit, art);
  if (ComputeHitChance(unit, t, art) < 11) {
    SetDefence(unit, 1);
  } else if (ComputeDamage(unit, t, art, 0, kDamageWholeArt) < 20) {
    BattleUnits[unit].Command = kCommandDefend;
  }
}

// ---- Recovery, support and assist choices --------------------------------

namespace {

// Recovery kinds up to kSupportRevive use art kind 3 and the rest use art kind 2. The
// static_assert in RunDivisionItemAi relies on all four recovery kinds sharing one art kind.
constexpr int SupportArtKindFor(int kind) { return kind <= kSupportRevive ? 3 : 2; }

// The arts each support kind accepts; kind 14 takes every assist art.
int IsSupportKindArt(int kind, int art) {
  static const int kRows[14][10] = {{11, 15, 35, 102, 107, 137, 144, 152, 166},
                                    {27, 106, 162, 165, 167},
                                    {17, 28, 103, 108},
                                    {16, 29, 104, 109, 161},
                                    {99, 105},
                                    {10, 26, 30, 111},
                                    {18, 26, 31, 112},
                                    {19, 32, 40, 113},
                                    {20, 33, 40, 114},
                                    {21, 34, 115},
                                    {22, 36, 116},
                                    {23, 37, 117},
                                    {24, 38, 118},
                                    {25, 39, 119}};
  // Rows are zero-padded, and an art of 0 or less is refused before any row is read, so padding
  // never matches. Kinds outside 0..13 other than kSupportLowerHp accept nothing.
  if (kind == kSupportLowerHp) return 1;
  if (kind < 0 || kind > 13 || art <= 0) return 0;
  for (int a : kRows[kind]) {
    if (a == art) return 1;
  }
  return 0;
}

// Kinds 5 and 10 share one modifier, and so on through 8 and 13. Every other kind, including
// dispel and the recovery kinds, reads HpMod.
int32_t* KindModifier(BattleUnit& v, int kind) {
  switch (kind) {
    case 5:
    case 10:
      return &v.AtMod;
    case 6:
    case 11:
      return &v.DfMod;
    case 7:
    case 12:
      return &v.HitMod;
    case 8:
    case 13:
      return &v.SpdMod;
    default:
      return &v.HpMod;
  }
}

// Dispel and kinds from kSupportLowerAt up count enemies; the rest count the unit's own side.
int CountsEnemies(int kind) { return kind == kSupportDispel || kind >= kSupportLowerAt; }

// Whether V is on the side the kind counts, seen from U.
int OnCountedSide(int unit, int other, int kind) {
  int same = UnitSideOf(unit) == UnitSideOf(other);
  return CountsEnemies(kind) ? !same : same;
}

// Counts downed units with a character on the unit's side, the unit included.
int CountDownedOnSide(int unit) {
  int n = 0;
  for (int v = 1; v <= kLastBattleUnit; v++) {
    n += UnitCharacter(v) != 0 && UnitSideOf(v) == UnitSideOf(unit) && BattleUnits[v].Down != 0;
  }
  return n;
}

// Whether the art of a candidate slot may be weighed by the support choosers.
int CanUseSupportItem(int unit, int c, const ItemRecord& item, int artKind) {
  const int art = item.Art;
  if (item.ItemId <= 0 || art <= 0 || !IsArtId(art)) return 0;
  if (ArtDefinitionOf(art).Kind != artKind) return 0;
  if (!CanAffordArt(c, art, BattleUnits[unit].Sp)) return 0;
  // Arts 161 and 162 are refused at zero Life or less.
  if ((art == 161 || art == 162) && CharacterStates[c].Life <= 0) return 0;
  return PassesConsumableRule(c, item);
}

// The ordered command, or the fallback when the SP cannot be paid.
int SetSupportCommand(int unit, int art, int slot) {
  if (BattleUnits[unit].Sp < ArtDefinitionOf(art).SpCost) {
    FallBackToWeaponAttack(unit);
    return 1;
  }
  if (slot >= 0) {
    SetItem(unit, slot);
  } else {
    SetArt(unit, art);
  }
  return 1;
}

// The raising and lowering kinds an assist art stands for, by mode.
int AssistKinds(int art, int lowering, int kinds[2]) {
  static const int kLowering[5][3] = {
      {99, 105, 0}, {22, 36, 116}, {23, 37, 117}, {24, 38, 118}, {25, 39, 119}};
  int n = 0;
  if (lowering) {
    for (int k = 0; k < 5; k++) {
      for (int a : kLowering[k]) {
        if (a == art && a != 0) kinds[n++] = 4 + k;
      }
    }
  } else {
    for (int kind = kSupportRaiseAt; kind <= kSupportRaiseHp; kind++) {
      if (IsSupportKindArt(kind, art)) kinds[n++] = kind;
    }
  }
  return n;
}

// In lowering mode, kinds 5..8 move to 10..13, which share their modifiers; kind 4 stays as it is.
int ToLoweringKind(int kind, int lowering) {
  return lowering && kind >= 5 && kind <= 8 ? kind + 5 : kind;
}

// Assist choices are off in battles of kind 0 from round 4.
int IsFieldBattleFromRound4() { return BattleState.Kind == 0 && BattleState.Round >= 4; }

}  // namespace

// Adds one unit's value for the art to sofar. Single-target arts keep the largest value, and other
// scopes sum with AddPinned32. Heals count only what is missing, so a 300 heal on an ally 120
// short counts 120. Cure counts ailments and lowered modifiers, and dispel counts raised
// modifiers. Assist kinds score nothing on a unit whose modifier is already 1 or more, and
// lowering kinds also need a success roll of 30 or more.
int ScoreSupportOnUnit(int unit, int other, int art, int kind, int sofar) {
  const int c = UnitCharacter(unit), vc = UnitCharacter(other);
  if (vc == 0) return sofar;
  BattleUnit& v = BattleUnits[other];
  const CharacterState& sv = CharacterStates[vc];
  int value = 0;
  switch (kind) {
    case kSupportHp:
      if (v.Down) return sofar;
      value = std::min(ComputeHealAmount(c, vc, art, 1), sv.MaxHp - sv.Hp);
      break;
    case kSupportAp:
      if (v.Down) return sofar;
      value = std::min(ComputeHealAmount(c, vc, art, 1), sv.MaxAp - sv.Ap);
      break;
    case kSupportCure:
      value = (v.Paralysis > 0) + (v.Condition3 > 0) + (v.Poison > 0) + (v.AtMod < 0) +
              (v.DfMod < 0) + (v.HitMod < 0) + (v.SpdMod < 0) + (v.HpMod < 0);
      break;
    case kSupportRevive:
      if (!v.Down) return sofar;
      value = ComputeHealAmount(c, vc, art, 1);
      break;
    case kSupportDispel:
      value = (v.AtMod > 0) + (v.DfMod > 0) + (v.HitMod > 0) + (v.SpdMod > 0) + (v.HpMod > 0);
      break;
    default:
      if (*KindModifier(v, kind) >= 1) break;
      if (kind >= kSupportLowerAt && RollAssistSuccess(unit, other, art, 0, 1) < 30) break;
      value = ComputeAssistStrength(unit, other, art);
      break;
  }
  if (value <= 0) return sofar;
  return Scope(art) == 0 ? std::max(sofar, value) : AddPinned32(sofar, value);
}

// threshold is 140 percent of the recovery tendency, shifted by operation mode and kept within
// 15..90. Tendency 50 gives 70: mode 2 or 3 makes it 60, mode 4 makes it 100, clamped to 90, and
// any other mode makes it 80. HP need means at least 100 missing and HP at or below that percent
// of MaxHp. AP need means at least 40 missing, below half, and within the percent. Scopes 1 and 3
// skip row 1, scope 5 counts only the unit itself, and a stat already modified twice in the art's
// direction is skipped.
int ComputeSupportNeed(int unit, int art, int kind) {
  const CharacterProfile& p = ProfileOf(unit);
  const int scope = Scope(art);
  int threshold = p.RecoveryTendency * 140 / 100;
  if (p.OperationMode == 2 || p.OperationMode == 3) {
    threshold -= 10;
  } else if (p.OperationMode == 4) {
    threshold += 30;
  } else {
    threshold += 10;
  }
  threshold = std::clamp(threshold, 15, 90);
  int result = 0;
  for (int v = 1; v <= kLastBattleUnit; v++) {
    if (UnitCharacter(v) == 0 || !OnCountedSide(unit, v, kind)) continue;
    const BattleUnit& bv = BattleUnits[v];
    if ((scope == 1 || scope == 3) && bv.Row == 1) continue;
    if (scope == 5 && v != unit) continue;
    const CharacterState& s = StateOf(v);
    if (kind == kSupportHp && !(s.MaxHp - s.Hp >= 100 && s.Hp <= s.MaxHp * threshold / 100))
      continue;
    if (kind == kSupportAp &&
        !(s.MaxAp - s.Ap >= 40 && s.Ap < s.MaxAp / 2 && s.Ap <= s.MaxAp * threshold / 100)) {
      continue;
    }
    int mod = kind >= kSupportRaiseAt ? *KindModifier(BattleUnits[v], kind) : 0;
    if (kind >= kSupportRaiseAt && kind <= kSupportRaiseHp && mod >= 2) continue;
    if (kind >= kSupportLowerAt && mod <= -2) continue;
    result = ScoreSupportOnUnit(unit, v, art, kind, result);
  }
  return result;
}

// The score over every unit the kind counts, without ComputeSupportNeed's row, scope and need
// filters.
int SumSupportScore(int unit, int art, int kind) {
  int sum = 0;
  for (int v = 1; v <= kLastBattleUnit; v++) {
    if (UnitCharacter(v) != 0 && OnCountedSide(unit, v, kind))
      sum = ScoreSupportOnUnit(unit, v, art, kind, sum);
  }
  return sum;
}

// Counts units on the counted side that would score above zero on their own.
int CountSupportBeneficiaries(int unit, int art, int kind) {
  int n = 0;
  for (int v = 1; v <= kLastBattleUnit; v++) {
    n += UnitCharacter(v) != 0 && OnCountedSide(unit, v, kind) &&
         ScoreSupportOnUnit(unit, v, art, kind, 0) > 0;
  }
  return n;
}

// True when an active ally (not down, not defending, still to act) already has a command with an
// art of the same art kind that would do enough. That means a score of at least 150 percent of
// this unit's, or 80..120 percent at a lower Ap cost. Example: against my 100, theirs of 160
// covers me, and theirs of 110 covers me only if cheaper. Two single-target arts, or a single and
// a self art, are not compared when two or more units would benefit, and two self arts never cover
// each other.
int IsSupportCovered(int unit, int art, int kind) {
  const int c = UnitCharacter(unit);
  const int mine = SumSupportScore(unit, art, kind);
  const int scopeA = Scope(art);
  const int n = scopeA == 0 ? CountSupportBeneficiaries(unit, art, kind) : 0;
  for (int v = 1; v <= kLastBattleUnit; v++) {
    const BattleUnit& bv = BattleUnits[v];
    if (v == unit || UnitCharacter(v) == 0 || UnitSideOf(v) != UnitSideOf(unit)) continue;
    // A downed ally never carries out what it was ordered.
    if (bv.Down || bv.Command == kCommandDefend || bv.Initiative == kNoFurtherAction) continue;
    const int other = GetCommandArt(v);
    if (other <= 0 || ArtDefinitionOf(other).Kind != SupportArtKindFor(kind)) continue;
    const int scopeO = Scope(other);
    if (scopeA == 0 && scopeO == 0 && n >= 2) continue;
    if (scopeA == 0 && scopeO == 5 && n >= 2) continue;
    if (scopeA == 5 && scopeO == 0 && CountSupportBeneficiaries(v, other, kind) >= 2) continue;
    if (scopeA == 5 && scopeO == 5) continue;
    const int theirs = SumSupportScore(v, other, kind);
    const int p = ComputePercent(mine, theirs);
    if (p >= 150) return 1;
    if (p >= 80 && p <= 120 && Cost(UnitCharacter(v), other) < Cost(c, art)) return 1;
  }
  return 0;
}

// Returns 1 when A becomes the best, so callers can tell which slot or list entry it came from. A
// must fit the kind's row, an area revive needs two downed units on the side, and A needs a need
// score above 0. A tie in score goes to the cheaper art, then to the lower Power. The first scorer
// is taken; in mode 3 only a cheaper art wins; otherwise the higher score wins.
int CompareSupportArt(SupportComparison& x) {
  const int u = x.Unit, A = x.Candidate, B = x.Best, kind = x.Kind;
  const int c = UnitCharacter(u);
  if (!IsSupportKindArt(kind, A)) return 0;
  if (kind == kSupportRevive && Scope(A) > 0 && CountDownedOnSide(u) < 2) return 0;
  const int score = ComputeSupportNeed(u, A, kind);
  if (score <= 0) return 0;
  const int costA = Cost(c, A), costB = B > 0 ? Cost(c, B) : 0;
  int take;
  if (score == x.Score) {
    take = costA < costB || (costA == costB && ArtDefinitionOf(A).Power < ArtDefinitionOf(B).Power);
  } else if (B == 0) {
    take = 1;
  } else if (CharacterProfiles[c].OperationMode == 3) {
    take = costA < costB;
  } else {
    take = score > x.Score;
  }
  if (!take) return 0;
  x.Best = A;
  x.Score = score;
  return 1;
}

// Equipment slots with a usable art of the kind's art kind go first, list arts second. slot marks
// the equipment slot of the current winner and is set to -1 once a list art wins. Except for
// dispel, a choice an ally already covers is dropped and 0 is returned.
int ChooseSupportArt(int unit, const UsableArtsList& list, int kind) {
  const int c = UnitCharacter(unit);
  if (c == 0) return 0;
  const int artKind = SupportArtKindFor(kind);
  SupportComparison x{unit, 0, kind, 0, 0};
  const ItemRecord* slots = CharacterEquipmentSets[c].Slots;
  int slot = -1;
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    if (!CanUseSupportItem(unit, c, slots[s], artKind)) continue;
    x.Candidate = slots[s].Art;
    if (CompareSupportArt(x)) slot = s;
  }
  for (int k = 0; k < kUsableArtEntries && list[k].Art != 0; k++) {
    const int art = list[k].Art;
    if (list[k].State != kArtUsable || ArtDefinitionOf(art).Kind != artKind) continue;
    x.Candidate = art;
    if (CompareSupportArt(x)) slot = -1;
  }
  if (x.Best == 0) return 0;
  if (kind != kSupportDispel && IsSupportCovered(unit, x.Best, kind)) return 0;
  return SetSupportCommand(unit, x.Best, slot);
}

int ChooseRecoveryArt(int unit, const UsableArtsList& list) {
  // Tries revive, HP, cure and AP in that order; the first that sets a command ends the search.
  for (int kind : {kSupportRevive, kSupportHp, kSupportCure, kSupportAp}) {
    if (ChooseSupportArt(unit, list, kind)) return 1;
  }
  return 0;
}

// Rolls lowering or raising mode, then gathers every assist kind the usable list arts stand for.
// One kind is picked at random, each weighted by how many list arts stand for it.
int ChooseAssistArt(int unit, const UsableArtsList& list) {
  if (IsFieldBattleFromRound4()) return 0;
  const int lowering = RollRandom(300) >= 150;
  int kinds[2 * kUsableArtEntries];
  int count = 0;
  for (int k = 0; k < kUsableArtEntries && list[k].Art != 0; k++) {
    if (list[k].State != kArtUsable) continue;
    count += AssistKinds(list[k].Art, lowering, kinds + count);
  }
  if (count == 0) return 0;
  const int kind = kinds[count == 1 ? 0 : RollRandom(count - 1)];
  return ChooseSupportArt(unit, list, ToLoweringKind(kind, lowering));
}

// ---- Erratic and scripted modes, division items, waiting -----------------

int ChooseRandomArt(int unit, const UsableArtsList& list, int variant) {
  const int c = UnitCharacter(unit);
  if (c == 0) return 0;
  if (variant == 0) {
    const int r = RollRandom(299) / 100;
    if (r == 1 && ChooseRecoveryArt(unit, list)) return 1;
    if (r == 2 && ChooseAssistArt(unit, list)) return 1;
  }
  struct Candidate {
    int Command, ArtOrSlot, Art;
  };
  // Sized for every list entry plus every slot, so count cannot overrun it.
  Candidate candidates[kUsableArtEntries + kCharacterUsedItemSlots];
  int count = 0;
  for (int k = 0; k < kUsableArtEntries && list[k].Art != 0; k++) {
    const int art = list[k].Art;
    if (list[k].State != kArtUsable || ArtDefinitionOf(art).Kind != 1) continue;
    if (variant == 1 && Scope(art) == 0) continue;
    candidates[count++] = {kCommandArt, art, art};
  }
  const ItemRecord* slots = CharacterEquipmentSets[c].Slots;
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    const int art = slots[s].Art;
    if (art <= 0 || !IsArtId(art) || !CanAffordArt(c, art, -1)) continue;
    if (!PassesConsumableRule(c, slots[s]) || !UsableInBattle(art)) continue;
    if (variant == 1 && Scope(art) == 0) continue;
    candidates[count++] = {kCommandItem, s, art};
  }
  auto set = [unit](const Candidate& k) {
    BattleUnits[unit].Command = k.Command;
    BattleUnits[unit].ArtOrSlot = k.ArtOrSlot;
  };
  if (count == 1) {
    set(candidates[0]);
    return 1;
  }
  for (int draw = 0; count > 1 && draw < 10; draw++) {
    const Candidate& k = candidates[RollRandom(count - 1)];
    if (ArtDefinitionOf(k.Art).SpCost <= BattleUnits[unit].Sp) {
      set(k);
      return 1;
    }
  }
  SetWeaponAttackCommand(unit, 0);
  return 0;
}

namespace {

// Switching mode restarts the script at step 0.
void ChangePhase(int unit, int mode) {
  ProfileOf(unit).OperationMode = mode;
  BattleUnits[unit].ScriptStep = 0;
}

}  // namespace

// HP percent moves mode 16 to 23 under 50, mode 20 to 21 under 90, and mode 21 to 22 under 60.
// These are checked in that order, so a mode-20 unit at 55 percent goes to 21 and then 22 in one
// call. Modes 15 and 16 take an art by script step, and steps without a case choose nothing.
// Failing that, they recover at 25 percent HP or less, then fall back to a random art. Mode 23
// tries a random area art first.
void RunScriptedAi(int unit, const UsableArtsList& list) {
  CharacterProfile& p = ProfileOf(unit);
  const CharacterState& s = StateOf(unit);
  const int percent = ComputePercent(s.MaxHp, s.Hp);
  if (p.OperationMode == 16 && percent < 50) ChangePhase(unit, 23);
  if (p.OperationMode == 20 && percent < 90) ChangePhase(unit, 21);
  if (p.OperationMode == 21 && percent < 60) ChangePhase(unit, 22);
  const int mode = p.OperationMode;
  BattleUnit& u = BattleUnits[unit];
  if (mode == 15 || mode == 16) {
    int done = 0;
    switch (u.ScriptStep) {
      case 0:
        done = ChooseAssistArt(unit, list);
        break;
      case 1:
      case 6:
        done = ChooseAttackArt(unit, list, kAreaAttackArts);
        break;
      case 2:
        done = ChooseAttackArt(unit, list, kCheapAttackArts);
        break;
      case 4:
        done = ChooseAttackArt(unit, list, kSingleAttackArts);
        break;
      default:
        break;
    }
    if (done) return;
    if (s.Hp * 100 <= s.MaxHp * 25 && ChooseRecoveryArt(unit, list)) return;
  } else if (mode >= 19 && mode <= 22) {
    // A step outside 0..kLastScriptStep reads as step 0. A negative scripted art means defending
    // with the target kept.
    const int step = u.ScriptStep >= 0 && u.ScriptStep <= kLastScriptStep ? u.ScriptStep : 0;
    const int art = ScriptedArt(mode, step);
    if (art < 0) {
      SetDefence(unit, 0);
    } else {
      SetArt(unit, art);
    }
    return;
  }
  if (mode == 23 && ChooseRandomArt(unit, list, 1)) return;
  ChooseRandomArt(unit, list, 0);
}

// Runs only with actions left this round, and only on a roll above 115 minus the attack tendency,
// so tendency 15 needs a roll above 100. The unit defends if its division holds an unused,
// battle-usable item with one of the healing arts. It also defends if a standing, unparalysed unit
// on its side, itself included, has a checked healing art that HasSkillEffect reports and it can
// pay.
int DeferToHealer(int unit) {
  const BattleUnit& u = BattleUnits[unit];
  if (u.ActionsTaken >= u.ActionsPerRound) return 0;
  if (RollRandom(100) <= 115 - ProfileOf(unit).AttackTendency) return 0;
  static const int kHealArts[] = {11, 35, 107, 137, 144, 152, 166};
  if (IsDivisionId(u.Division)) {
    for (int s = 0; s < kDivisionUsedItemSlots; s++) {
      const ItemRecord& item = DivisionItemSets[u.Division].Slots[s];
      if (item.ItemId <= 0 || !std::count(std::begin(kHealArts), std::end(kHealArts), item.Art)) {
        continue;
      }
      if (ItemDefinitionOf(item.ItemId).Consumable == 1 && item.Uses <= 0) continue;
      if (!UsableInBattle(item.Art)) continue;
      SetDefence(unit, 1);
      return 1;
    }
  }
  for (int v = 1; v <= kLastBattleUnit; v++) {
    const int vc = UnitCharacter(v);
    const BattleUnit& bv = BattleUnits[v];
    if (vc == 0 || UnitSideOf(v) != UnitSideOf(unit) || bv.Down || bv.Paralysis > 0) continue;
    for (int k = 0; k < 6; k++) {
      const int art = kHealArts[k];
      if (HasSkillEffect(vc, art) == 1 && Cost(vc, art) <= CharacterStates[vc].Ap &&
          ArtDefinitionOf(art).LifeCost <= CharacterStates[vc].Life) {
        SetDefence(unit, 1);
        return 1;
      }
    }
  }
  return 0;
}

namespace {

// Whether a division item may be weighed by the leader's choosers.
int CanUseDivisionItem(int unit, int c, const ItemRecord& item, int artKind) {
  return CanUseSupportItem(unit, c, item, artKind) && UsableInBattle(item.Art);
}

// Stores the slot in BattleState, and the chosen target for single-target arts only. It then has
// the division item used, passing 0 for unit 1 and 1 for any other unit. Always returns 1.
int UseChosenDivisionItem(int unit, int slot, int art) {
  BattleState.DivisionItemSlot = slot;
  BattleState.DivisionItemTarget = Scope(art) == 0 ? ChooseTarget(unit, art) : 0;
  UseDivisionItemInBattle(unit == 1 ? 0 : 1);
  return 1;
}

const ItemRecord* DivisionSlotsOf(int unit) {
  const int d = BattleUnits[unit].Division;
  return IsDivisionId(d) ? DivisionItemSets[d].Slots : nullptr;
}

// Bit s set when division slot s may be weighed for the art kind.
unsigned UsableDivisionSlots(int unit, int c, const ItemRecord* slots, int artKind) {
  unsigned mask = 0;
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    if (CanUseDivisionItem(unit, c, slots[s], artKind)) mask |= 1u << s;
  }
  return mask;
}

// Weighs only the slots in the mask. Unlike ChooseSupportArt it has no covered-by-ally test, and
// SP was already tested when the mask was built.
int ChooseSupportItemAmong(int unit, int kind, unsigned usable) {
  const ItemRecord* slots = DivisionSlotsOf(unit);
  SupportComparison x{unit, 0, kind, 0, 0};
  int slot = -1;
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    if (!(usable >> s & 1)) continue;
    x.Candidate = slots[s].Art;
    if (CompareSupportArt(x)) slot = s;
  }
  if (x.Best == 0 || slot < 0) return 0;
  return UseChosenDivisionItem(unit, slot, x.Best);
}

}  // namespace

int ChooseSupportItem(int unit, int kind) {
  const int c = UnitCharacter(unit);
  const ItemRecord* slots = DivisionSlotsOf(unit);
  if (c == 0 || !slots) return 0;
  return ChooseSupportItemAmong(unit, kind,
                                UsableDivisionSlots(unit, c, slots, SupportArtKindFor(kind)));
}

// With no usable attack item, only the target choice is drawn and 0 is returned. slot follows the
// comparison's winner, so a slot whose art equals the current best never takes over. knockOutOnly
// 1 lets only arts that knock out be taken.
int ChooseAttackItem(int unit, int knockOutOnly) {
  const int c = UnitCharacter(unit);
  const ItemRecord* slots = DivisionSlotsOf(unit);
  if (c == 0 || !slots) return 0;
  const unsigned usable = UsableDivisionSlots(unit, c, slots, 1);
  if (usable == 0) {
    DrawTargetChoice(unit, kBareHandArt);  // no item to weigh against the target
    return 0;
  }
  AttackComparison x{unit, ChooseTarget(unit, kBareHandArt), knockOutOnly, 0, 0, 0, 0};
  int slot = -1;
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    if (!(usable >> s & 1)) continue;
    x.Candidate = slots[s].Art;
    const int before = x.Best;
    CompareAttackArt(x);
    if (x.Best != before) slot = s;
  }
  if (x.Best == 0 || slot < 0) return 0;
  return UseChosenDivisionItem(unit, slot, x.Best);
}

int ChooseAssistItem(int unit) {
  const int c = UnitCharacter(unit);
  const ItemRecord* slots = DivisionSlotsOf(unit);
  if (c == 0 || !slots) return 0;
  // First gated on the assist tendency, which RunDivisionItemAi sets to 35, and off in kind-0
  // battles from round 4. The kind is then picked from the usable assist items the same way
  // ChooseAssistArt picks from list arts.
  if (RollRandom(100) > CharacterProfiles[c].AssistTendency || IsFieldBattleFromRound4()) return 0;
  const int lowering = RollRandom(300) >= 150;
  int kinds[2 * kDivisionUsedItemSlots];
  int count = 0;
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    if (!CanUseDivisionItem(unit, c, slots[s], 2)) continue;
    count += AssistKinds(slots[s].Art, lowering, kinds + count);
  }
  if (count == 0) return 0;
  const int kind = kinds[count == 1 ? 0 : RollRandom(count - 1)];
  return ChooseSupportItem(unit, ToLoweringKind(kind, lowering));
}

// Acts only for a leader that is present, has a character, can act, is not in mode 0 and has
// ItemUse other than 1. It always proceeds when ScenarioNumber is above 2, the character's Kind is
// not 3, the character belongs to the player's country, or Com is above 24. Otherwise it proceeds
// only on a roll under 50 of 1000.
void RunDivisionItemAi(int leaderUnit) {
  const int c = UnitCharacter(leaderUnit);
  if (!IsOccupiedUnit(leaderUnit) || c == 0) return;
  const BattleUnit& l = BattleUnits[leaderUnit];
  if (l.Stun > 0 || l.Down || l.Paralysis > 0 || l.Condition3 > 0) return;
  CharacterProfile& p = CharacterProfiles[c];
  const CharacterState& s = CharacterStates[c];
  if (p.OperationMode == 0 || p.ItemUse == 1) return;
  if (!(ScenarioState.ScenarioNumber > 2 || p.Kind != 3 ||
        s.Country == ScenarioState.PlayerCountry || s.Com > 24 || RollRandom(1000) < 50)) {
    return;
  }
  // Tendencies are fixed at 30, 35 and 35 while items are chosen, and restored after. With attack
  // at 30 the defend roll of FallBackToWeaponAttack cannot fire, and ComputeSupportNeed starts
  // from 35 * 140 / 100 = 49 before its mode shift.
  const Tendencies saved{p.AttackTendency, p.RecoveryTendency, p.AssistTendency};
  p.AttackTendency = 30;
  p.RecoveryTendency = 35;
  p.AssistTendency = 35;
  int used = 0;
  // The four recovery kinds weigh the same slots, and nothing the test reads
  // changes until an item is used: it is made once.
  const ItemRecord* slots = DivisionSlotsOf(leaderUnit);
  const unsigned recovery =
      slots ? UsableDivisionSlots(leaderUnit, c, slots, SupportArtKindFor(kSupportHp)) : 0;
  static_assert(SupportArtKindFor(kSupportRevive) == SupportArtKindFor(kSupportHp) &&
                SupportArtKindFor(kSupportCure) == SupportArtKindFor(kSupportHp) &&
                SupportArtKindFor(kSupportAp) == SupportArtKindFor(kSupportHp));
  for (int kind : {kSupportRevive, kSupportHp, kSupportCure, kSupportAp}) {
    if (!used && slots) used = ChooseSupportItemAmong(leaderUnit, kind, recovery);
  }
  // The order is recovery, an attack that knocks out, assist, then any attack, and each step runs
  // only while nothing has been used.
  if (!used) used = ChooseAttackItem(leaderUnit, 1);
  if (!used) used = ChooseAssistItem(leaderUnit);
  if (!used) ChooseAttackItem(leaderUnit, 0);
  p.AttackTendency = saved.Attack;
  p.RecoveryTendency = saved.Recovery;
  p.AssistTendency = saved.Assist;
}

// ---- The decision --------------------------------------------------------

namespace {

// Tendency t of a pass with the mode's shift: +20 or -20.
int ShiftedTendency(int value, int mode, int forAttack) {
  // Modes 2 and 3 favour attack; mode 4 favours recovery and assist.
  if (mode == 2 || mode == 3) return value + (forAttack ? 20 : -20);
  if (mode == 4) return value + (forAttack ? -20 : 20);
  return value;
}

}  // namespace

// Counts units that got past the gates of DecideUnitCommand.
int64_t BattleAiDecisions = 0;

// Skips empty units, mode 0, units with no further action, and units that are down or under
// paralysis or condition 3. Mode 5 always defends and keeps its target.
void DecideUnitCommand(int unit) {
  const int c = UnitCharacter(unit);
  if (c == 0) return;
  BattleUnit& u = BattleUnits[unit];
  const CharacterProfile& p = CharacterProfiles[c];
  const CharacterState& s = CharacterStates[c];
  const int mode = p.OperationMode;
  if (mode == 0 || u.Initiative == kNoFurtherAction || u.Down || u.Paralysis > 0 ||
      u.Condition3 > 0) {
    return;
  }
  BattleAiDecisions++;
  if (mode == 5) {
    SetDefence(unit, 0);
    return;
  }
  UsableArtsList list;  // the choosers read up to the art 0 that ends it
  // The list is not cleared first, so the choosers rely only on the terminating zero entry or the
  // full count.
  ListUsableArtsEnded(unit, c, list, kArtsInBattle);
  if (mode == 10) {
    ChooseRandomArt(unit, list, 0);
    return;
  }
  if (mode >= 15) {
    RunScriptedAi(unit, list);
    return;
  }
  // Recovery comes first when the recovery tendency is 50 or more or HP is at 20 percent or less.
  // With a tendency of 20..49, one try is made if any unit on the side, the unit included, is
  // below half HP.
  if (p.RecoveryTendency >= 50 || s.Hp * 100 <= s.MaxHp * 20) {
    if (ChooseRecoveryArt(unit, list)) return;
  } else if (p.RecoveryTendency >= 20) {
    for (int v = 1; v <= kLastBattleUnit; v++) {
      if (UnitCharacter(v) == 0 || UnitSideOf(v) != UnitSideOf(unit)) continue;
      const CharacterState& sv = StateOf(v);
      if (sv.Hp >= sv.MaxHp / 2) continue;
      if (ChooseRecoveryArt(unit, list)) return;
      break;
    }
  }
  // Under half HP a unit may defend and leave healing to others.
  if (s.Hp * 100 < s.MaxHp * 50 && DeferToHealer(unit)) return;

  // Each pass picks the choice not yet done with the highest shifted tendency, ties going to the
  // earlier one. Example: mode 2 with attack 40, recovery 50 and assist 30 shifts these to 60, 30
  // and 10, so attack goes first. The first two passes may skip on a roll, but the third always
  // acts. A choice that fails is marked done and not picked again.
  int done[3] = {0, 0, 0};
  int k = 0;
  for (int pass = 0; pass < 3; pass++) {
    int m = 0, t = 0;
    if (!done[0]) {
      t = ShiftedTendency(p.AttackTendency, mode, 1);
      if (t > m) {
        m = t;
        k = 0;
      }
    }
    if (!done[1]) {
      t = ShiftedTendency(p.RecoveryTendency, mode, 0);
      if (t > m) {
        m = t;
        k = 1;
      }
    }
    if (!done[2]) {
      t = ShiftedTendency(p.AssistTendency, mode, 0);
      if (t > m) k = 2;
    }
    if (pass < 2 && RollRandom(100) > t) continue;
    if (k == 0) {
      // An attack tendency under 25 with Position 1 and SP under 3 defends on a roll under 100
      // minus the tendency.
      if (p.AttackTendency < 25 && s.Position == 1 && u.Sp < 3 &&
          RollRandom(100) < 100 - p.AttackTendency) {
        SetDefence(unit, 1);
        return;
      }
      if (ChooseAttackArt(unit, list, kAnyAttackArt)) return;
      done[0] = 1;
    } else if (k == 1) {
      if (ChooseRecoveryArt(unit, list)) return;
      done[1] = 1;
    } else {
      if (ChooseAssistArt(unit, list)) return;
      done[2] = 1;
    }
  }
  if (p.AssistTendency >= 50 && ChooseAssistArt(unit, list)) return;
  // With 2 SP or more, the highest raw tendency gets one more try, ties favouring attack and then
  // recovery, and an attack art is tried last.
  if (u.Sp >= 2) {
    int tried;
    if (p.AttackTendency >= p.RecoveryTendency && p.AttackTendency >= p.AssistTendency) {
      tried = ChooseAttackArt(unit, list, kAnyAttackArt);
    } else if (p.RecoveryTendency >= p.AssistTendency) {
      tried = ChooseRecoveryArt(unit, list);
    } else {
      tried = ChooseAssistArt(unit, list);
    }
    if (tried || ChooseAttackArt(unit, list, kAnyAttackArt)) return;
  }
  // As a last resort the unit takes a weapon attack with the best weapon. It defends with the
  // target kept when that attack's Ap cost is out of reach.
  SetWeaponAttackCommand(unit, 0);
  if (Cost(c, GetCommandArt(unit)) > s.Ap) SetDefence(unit, 0);
}

void RunBattleAi() {
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    const BattleUnit& u = BattleUnits[unit];
    // Units that are down or paralysed are skipped here, and DecideUnitCommand repeats these
    // checks along with its other gates.
    if (UnitCharacter(unit) != 0 && u.Down == 0 && u.Paralysis <= 0) DecideUnitCommand(unit);
  }
}

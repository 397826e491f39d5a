/*
 * Turns a unit's command into filled HitRecords rows and chooses targets for arts. ResolveAction
 * clears every row and takes the art from the command or from an item, spending a consumable use.
 * It then pays the AP, SP and Life costs and resolves by the art's scope through
 * ResolveHitsOnTarget or ResolveRandomHits. Both of those run ResolveOneHit per hit and then
 * GrantActionGrowth. Targets come from SingleTarget and ChooseTarget: ChooseTarget filters
 * fighters and compares each later candidate with the current best using a per-kind comparison.
 * PickAttackTarget gives a quicker random pick for single attacks on the other side.
 * UpdateBattleRows moves back-row fighters forward when their side's front row has nobody
 * standing.
 */
#include <algorithm>

#include "battle/art_rules.h"
#include "battle/battle_rules.h"
#include "battle/battle_tables.h"
#include "battle/drawn_steps.h"
#include "battle/hit_rules.h"
#include "battle/support_rules.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"

namespace {

int CharOf(int unit) {
  // For a non-battle unit or an invalid character id this gives 0, so StateOf, ProfileOf and Has
  // read entry 0 instead of indexing out of range.
  return IsBattleUnit(unit) && IsCharacterId(BattleUnits[unit].Character)
             ? BattleUnits[unit].Character
             : 0;
}
int IsFighter(int unit) { return IsOccupiedUnit(unit) && CharOf(unit) > 0; }
const CharacterState& StateOf(int unit) { return CharacterStates[CharOf(unit)]; }
const CharacterProfile& ProfileOf(int unit) { return CharacterProfiles[CharOf(unit)]; }
int Has(int unit, int skill) { return BattleSkillCount(CharOf(unit), skill) > 0; }

// The side an art addresses: the actor's own for Side 1, the other for 0.
int AddressedSide(int actor, const ArtDefinition& a) {
  return a.Side == 1 ? UnitSideOf(actor) : 1 - UnitSideOf(actor);
}

int MayHitDowned(const ArtDefinition& a) { return a.OnDowned != 0; }

// The type of the weapon in hand; 0 for none or an item that is no weapon.
int WeaponTypeInHand(int unit) {
  int slot = BattleUnits[unit].WeaponSlot;
  // The slot is checked before the equipment read. A slot past kCharacterUsedItemSlots counts as
  // no weapon.
  if (CharOf(unit) == 0 || slot < 0 || slot >= kCharacterUsedItemSlots) return 0;
  int item = CharacterEquipmentSets[CharOf(unit)].Slots[slot].ItemId;
  return IsWeaponItem(item) ? ItemDefinitionOf(item).Type : 0;
}

// 1 when the art cannot reach the candidate standing in the back row.
int OutOfReach(int actor, int candidate, const ArtDefinition& a) {
  // Only back-row candidates can be out of reach. Reach 1 never reaches them and any other nonzero
  // reach always does. Reach 0 depends on the weapon: with none in hand, or with types 1 to 4 or
  // 7, the art cannot reach them, while type 5 or 6, for example, can.
  if (BattleUnits[candidate].Row != 1) return 0;
  if (a.Reach == 1) return 1;
  if (a.Reach != 0) return 0;
  int type = WeaponTypeInHand(actor);
  return type == 0 || type == 1 || type == 2 || type == 3 || type == 4 || type == 7;
}

int HasAilment(const BattleUnit& u) {
  // Any nonzero Paralysis, Condition3 or Poison, or any negative modifier, counts as an ailment.
  return u.Paralysis != 0 || u.Condition3 != 0 || u.AtMod < 0 || u.DfMod < 0 || u.HitMod < 0 ||
         u.SpdMod < 0 || u.HpMod < 0 || u.Poison != 0;
}
int CountAilments(const BattleUnit& u) {
  // Unlike HasAilment, this counts only positive Paralysis and Condition3 and skips Poison. For
  // example, Paralysis 1, AtMod -2 and Poison 1 give 2.
  int n = (u.Paralysis > 0) + (u.Condition3 > 0);
  for (int m : {u.AtMod, u.DfMod, u.HitMod, u.SpdMod, u.HpMod}) n += m < 0;
  return n;
}
int RaisedSum(const BattleUnit& u) { return u.AtMod + u.DfMod + u.HitMod + u.SpdMod + u.HpMod; }

// The modifier an assist art weighs; nullptr for arts outside the lists.
enum ModifierKind {
  kNoModifier,
  kAttackModifier,
  kDefenceModifier,
  kHitModifier,
  kSpeedModifier,
  kHpModifier
};
ModifierKind AssistModifierOf(int art) {
  struct Group {
    ModifierKind kind;
    int arts[6];
  };
  // Each group has six places. The HP group lists three arts, and its -1 entries only fill the
  // array.
  static const Group kGroups[] = {{kAttackModifier, {10, 22, 30, 36, 111, 116}},
                                  {kDefenceModifier, {18, 23, 31, 37, 112, 117}},
                                  {kHitModifier, {19, 24, 32, 38, 113, 118}},
                                  {kSpeedModifier, {20, 25, 33, 39, 114, 119}},
                                  {kHpModifier, {21, 34, 115, -1, -1, -1}}};
  for (const Group& g : kGroups) {
    for (int id : g.arts) {
      if (id == art) return g.kind;
    }
  }
  return kNoModifier;
}
int ModifierValue(int unit, ModifierKind kind) {
  const BattleUnit& u = BattleUnits[unit];
  switch (kind) {
    case kAttackModifier:
      return u.AtMod;
    case kDefenceModifier:
      return u.DfMod;
    case kHitModifier:
      return u.HitMod;
    case kSpeedModifier:
      return u.SpdMod;
    case kHpModifier:
      return u.HpMod;
    default:
      return 0;
  }
}
int Toughness(int unit) {
  const CharacterState& s = StateOf(unit);
  // Example: armour 10, Vit 12 and MaxHp 250 give 10 + 36 + 3*12 = 82. The MaxHp part grows only
  // per full 20 points.
  return SumArmour(CharOf(unit), 0) + 3 * s.Vit + 3 * (s.MaxHp / 20);
}

// A unit's damage estimate, worked out once in a target choice (nothing the
// estimate reads changes while the targets are compared), and the estimates
// it counted, counted again at each reuse.
struct KeptEstimate {
  int Valid = 0;
  int Damage = 0;
  int64_t Counted = 0;
};

int EstimateOnce(int actor, int unit, int art, KeptEstimate& kept) {
  // On reuse, the count of estimates the first call made is added again to BattleEstimateCount, so
  // the counter grows as if ComputeDamage had run once more.
  if (kept.Valid) {
    BattleEstimateCount += kept.Counted;
    return kept.Damage;
  }
  const int64_t before = BattleEstimateCount;
  kept.Damage = ComputeDamage(actor, unit, art, 0, kDamageBestWeapon);
  kept.Counted = BattleEstimateCount - before;
  kept.Valid = 1;
  return kept.Damage;
}

// Comparison of a later candidate c with the best b: 1 take, 0 keep.
int CompareAttackTargets(int actor, int c, int b, int art, KeptEstimate& kc, KeptEstimate& kb) {
  // The checks run in order. The actor's TargetPolicy 1 rejects back-row candidates and policy 2
  // rejects front-row ones. A candidate the estimate would bring to 0 HP is taken outright. A
  // lethal best is kept. For ExKind 9, a unit that can still act is preferred over one with
  // kNoFurtherAction. Otherwise the higher estimate wins, and a tie keeps the best.
  const ArtDefinition& a = ArtDefinitionOf(art);
  int policy = ProfileOf(actor).TargetPolicy;
  if (policy == 1 && BattleUnits[c].Row == 1) return 0;
  if (policy == 2 && BattleUnits[c].Row == 0) return 0;
  int ec = EstimateOnce(actor, c, art, kc);
  // Example: an estimate of 120 against Hp 100 returns 1 without ever estimating the best.
  if (ec >= StateOf(c).Hp) return 1;
  int eb = EstimateOnce(actor, b, art, kb);
  if (eb >= StateOf(b).Hp) return 0;
  if (a.ExKind == 9) {
    int cActed = BattleUnits[c].Initiative == kNoFurtherAction,
        bActed = BattleUnits[b].Initiative == kNoFurtherAction;
    if (bActed && !cActed) return 1;
    if (cActed && !bActed) return 0;
  }
  return ec > eb;
}

int CompareAssistTargets(int actor, int c, int b, int art) {
  // On the actor's own side the lower modifier wins. On the other side the higher wins. Row
  // preferences come before that comparison.
  ModifierKind kind = AssistModifierOf(art);
  const BattleUnit& uc = BattleUnits[c];
  const BattleUnit& ub = BattleUnits[b];
  int offensive = kind == kAttackModifier || kind == kHitModifier;
  // A candidate whose OperationMode is 4 or 5 is never taken for attack or hit modifier arts, on
  // either side.
  if (offensive && (ProfileOf(c).OperationMode == 4 || ProfileOf(c).OperationMode == 5)) return 0;
  int mc = ModifierValue(c, kind), mb = ModifierValue(b, kind);
  int ownSide = UnitSideOf(c) == UnitSideOf(actor);
  // When neither unit has a raised attack or hit modifier, the higher RateAttackReach decides, if
  // the two differ.
  if (offensive && mc <= 0 && mb <= 0) {
    int rc = RateAttackReach(c), rb = RateAttackReach(b);
    if (rc != rb) return rc > rb;
  }
  int cBack = uc.Row == 1, bBack = ub.Row == 1;
  if (ownSide) {
    if (kind == kNoModifier) return 0;
    // For defence or HP arts, with neither raised and both in the same row, the lower Toughness
    // wins.
    if ((kind == kDefenceModifier || kind == kHpModifier) && mc <= 0 && mb <= 0 &&
        uc.Row == ub.Row) {
      int tc = Toughness(c), tb = Toughness(b);
      if (tc != tb) return tc < tb;
    }
    // A back-row candidate does not replace a front-row best unless the best's modifier is already
    // raised. A front-row candidate replaces a back-row best unless the candidate's is raised.
    if (cBack && !bBack && mb <= 0) return 0;
    if (!cBack && bBack && mc <= 0) return 1;
    return mc < mb;
  }
  // Art 99 on the other side takes the larger sum of all five modifiers, but never a back-row
  // candidate over a front-row best.
  if (art == 99) return RaisedSum(uc) > RaisedSum(ub) && !(cBack && !bBack);
  if (kind == kNoModifier) return 0;
  if (cBack && !bBack && mb >= 0) return 0;
  if (!cBack && bBack && mc >= 0) return 1;
  return mc > mb;
}

int CompareRecoveryTargets(int c, int b, int art) {
  // The candidate with more missing HP or AP wins. Example: c at 80/200 misses 120 and b at
  // 150/300 misses 150, so b is kept. For arts 16, 29, 17 and 28, a best that is unit 1 or
  // kFirstDefenderUnit is always kept. For any other art each later candidate replaces the best,
  // so the last eligible unit wins.
  const CharacterState& sc = StateOf(c);
  const CharacterState& sb = StateOf(b);
  switch (art) {
    case 11:
    case 15:
    case 35:
    case 152:
    case 166:
      return sc.MaxHp - sc.Hp > sb.MaxHp - sb.Hp;
    case 27:
    case 165:
    case 167:
      return sc.MaxAp - sc.Ap > sb.MaxAp - sb.Ap;
    case 16:
    case 29:
      return b != 1 && b != kFirstDefenderUnit;
    case 17:
    case 28:
      if (b == 1 || b == kFirstDefenderUnit) return 0;
      return CountAilments(BattleUnits[c]) > CountAilments(BattleUnits[b]);
    default:
      return 1;
  }
}

// Hit n of the action on the target, written into its row.
void ResolveOneHit(int actor, int target, int art, int n) {
  // The target is recalculated before each hit, so the rolls read its current values.
  RecalculateCharacter(CharOf(target), 0);
  HitRecord& h = HitRecords[target][n];
  h.Art = art;
  h.Valid = 1;
  const ArtDefinition& a = ArtDefinitionOf(art);
  // Rows start cleared by ResolveAction. A miss (State 0 or below) or a parry (State -1) leaves
  // Amount, Critical, Reaction and both conditions at 0.
  if (a.Kind == 1) {
    h.State = RollHit(actor, target, art);
    if (h.State > 0 && RollParry(actor, target, art, n) == 1) h.State = -1;
    if (h.State > 0) {
      h.Critical = RollCritical(actor, target, art);
      h.Amount = ComputeDamage(actor, target, art, h.Critical, kDamageHit);
      h.Reaction = RollGuard(actor, target, art, n);
      h.Condition1 = RollAddedCondition(actor, target, art, n, kConditionRoll, kFirstCondition);
      h.Condition2 = RollAddedCondition(actor, target, art, n, kConditionRoll, kSecondCondition);
    }
  } else if (a.Kind == 2) {
    // An assist keeps its roll's result in Amount and leaves State at 0.
    h.Amount = RollAssistSuccess(actor, target, art, n, 0);
  } else if (a.Kind == 3) {
    h.State = 1;
    h.Amount = ComputeUnitHealAmount(actor, target, art);
  }
}

// A negative HitCount gives no hits, and larger counts stop at kMaxHitsPerTarget, so rows past it
// are never written.
int HitsOf(const ArtDefinition& a) { return std::clamp(a.HitCount, 0, kMaxHitsPerTarget); }

// The units a random-hit art may fall on, in unit order.
int GatherRandomTargets(int actor, const ArtDefinition& a, int* out) {
  int side = AddressedSide(actor, a), count = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (!IsFighter(unit) || UnitSideOf(unit) != side) continue;
    // Downed units are skipped unless the art has OnDowned. Scope 3 keeps only front-row units.
    if (BattleUnits[unit].Down && !MayHitDowned(a)) continue;
    if (a.Scope == 3 && BattleUnits[unit].Row != 0) continue;
    out[count++] = unit;
  }
  return count;
}

// The weapon taken up for a weapon art gains growth points while it can grow.
void TakeUpWeapon(int unit, int art) {
  BattleUnit& u = BattleUnits[unit];
  const ArtDefinition& a = ArtDefinitionOf(art);
  // Non-weapon arts and units with ExtraAction 1 or 2 gain nothing. Other ExtraAction values still
  // gain.
  if (a.WeaponKind <= 0 || u.ExtraAction == 1 || u.ExtraAction == 2) return;
  int slot = SelectWeaponForArt(unit, art, a.WeaponKind, 0);
  if (slot < 0 || slot >= kCharacterUsedItemSlots) return;
  ItemRecord& weapon = CharacterEquipmentSets[u.Character].Slots[slot];
  // Points read from a file stop at the top of their word.
  if (weapon.GrowthCount > 0) weapon.GrowthPoints = AddPinned32(weapon.GrowthPoints, 10);
}

// The target of a single-unit art: the commanded one when it fits, else the
// best by ChooseTarget; 0 when none.
int SingleTarget(int unit, int art) {
  BattleUnit& u = BattleUnits[unit];
  const ArtDefinition& a = ArtDefinitionOf(art);
  // A commanded target on the wrong side is replaced, and the replacement is stored in Target. A
  // downed target the art cannot hit is replaced too, but Target is cleared to 0. ChooseTarget may
  // still return 0.
  int target = IsFighter(u.Target) ? u.Target : 0;
  if (target != 0 && UnitSideOf(target) != AddressedSide(unit, a)) {
    target = ChooseTarget(unit, art);
    u.Target = target;
  }
  if (target == 0) target = ChooseTarget(unit, art);
  if (target != 0 && BattleUnits[target].Down && !MayHitDowned(a)) {
    target = ChooseTarget(unit, art);
    u.Target = 0;
  }
  return target;
}

}  // namespace

int ResolveAction(int unit) {
  // Every path returns the main target of the action, or 0 when nothing was resolved.
  if (!IsFighter(unit)) return 0;
  BattleUnit& u = BattleUnits[unit];
  int c = u.Character;
  RecalculateCharacter(c, 0);
  UpdateBattleRows();
  // All rows are cleared first, so rows this action does not reach read Valid 0. ForEachValidHit
  // and the counter roll then skip them.
  for (int t = 1; t <= kLastBattleUnit; t++) {
    for (int n = 0; n <= kMaxHitsPerTarget; n++) {
      std::fill_n(reinterpret_cast<int32_t*>(&HitRecords[t][n]), kHitRecordClearedWords, 0);
    }
  }

  // The art; an id out of range (a damaged save) is no art: the turn is used.
  int art = 0;
  if (u.Command == kCommandArt) {
    art = u.ArtOrSlot;
    if (!IsArtId(art)) return 0;
  } else if (u.Command == kCommandItem) {
    // A slot index out of range ends the turn before any read.
    if (u.ArtOrSlot < 0 || u.ArtOrSlot >= kCharacterEquipmentSlots) return 0;
    ItemRecord& item = CharacterEquipmentSets[c].Slots[u.ArtOrSlot];
    art = item.Art;
    if (!IsArtId(art)) return 0;
    // The used item id is kept in the actor's row 0.
    HitRecords[unit][0].ItemUsed = item.ItemId;
    if (ItemDefinitionOf(item.ItemId).Consumable > 0) {
      item.Uses--;
      // When the last use is spent, the slot and its name are reset and the battle tables are
      // rebuilt for the character.
      if (item.Uses <= 0) {
        ResetItemSlot(&item, &CharacterEquipmentNameSets[c].Names[u.ArtOrSlot]);
        RenewBattleTables(c);
      }
    }
  } else {
    return 0;
  }
  // The art caption is set only in a drawn battle, and its timer restarts.
  if (BattleState.Auto == 0) {
    BattleState.CaptionArt = art;
    BattleState.CaptionTimer = 0;
  }

  const ArtDefinition& a = ArtDefinitionOf(art);
  CharacterState& s = CharacterStates[c];
  // The costs are words of the art file: paid in 64 bits.
  s.Ap = Clamp32(static_cast<int64_t>(s.Ap) - ComputeArtApCost(c, art));
  u.Sp = Clamp32(static_cast<int64_t>(u.Sp) - a.SpCost);
  s.Life = Clamp32(static_cast<int64_t>(s.Life) - a.LifeCost);
  TakeUpWeapon(unit, art);

  // The costs are paid before the target is known, so an action that finds no target still spends
  // them.
  switch (a.Scope) {
    case 0: {
      int target = SingleTarget(unit, art);
      if (target == 0) return 0;
      // Only attacks that are not counters can be covered. The coverer starts its step, becomes
      // the target and gets Covering 1.
      if (a.Kind == 1 && u.CounterFlag == 0) {
        int cover = ChooseCoverUnit(unit, target, art);
        if (IsFighter(cover)) {
          StartCoverStep(cover, target);
          target = cover;
          BattleUnits[target].Covering = 1;
        }
      }
      ResolveHitsOnTarget(unit, target, art);
      // A drawn coverer keeps covering until its step back home ends it.
      if (BattleState.Auto != 0) BattleUnits[target].Covering = 0;
      return target;
    }
    case 1:
    case 2: {
      // Scope 1 keeps front-row units and scope 2 takes the whole side. The last unit actually hit
      // is returned, or 0 when none was.
      int side = AddressedSide(unit, a), last = 0;
      for (int t = 1; t <= kLastBattleUnit; t++) {
        if (!IsFighter(t) || UnitSideOf(t) != side) continue;
        if (a.Scope == 1 && BattleUnits[t].Row != 0) continue;
        if (ResolveHitsOnTarget(unit, t, art)) last = t;
      }
      return last;
    }
    case 3:
    case 4:
      return ResolveRandomHits(unit, art);
    case 5:
      ResolveHitsOnTarget(unit, unit, art);
      return unit;
    default:
      return 1;
  }
}

int ResolveHitsOnTarget(int actor, int target, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  // A non-fighter target, or a downed one the art cannot hit, gets no rows and no growth, and 0
  // returns.
  if (!IsFighter(target) || (BattleUnits[target].Down && !MayHitDowned(a))) return 0;
  for (int n = 0; n < HitsOf(a); n++) ResolveOneHit(actor, target, art, n);
  GrantActionGrowth(actor, target, art);
  return 1;
}

int ResolveRandomHits(int actor, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  int eligible[kLastBattleUnit];
  int count = GatherRandomTargets(actor, a, eligible);
  if (count == 0) return 0;
  int first = 0;
  for (int n = 0; n < HitsOf(a); n++) {
    // Each hit draws its unit separately, so one unit may take several hits, and growth is granted
    // per hit. The first hit's unit is returned.
    int unit = eligible[count >= 2 ? RollRandom(count - 1) : 0];
    if (n == 0) first = unit;
    ResolveOneHit(actor, unit, art, n);
    GrantActionGrowth(actor, unit, art);
  }
  return first;
}

int PickRandomAreaTarget(int actor, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  // Only random-hit scopes 3 and 4 take part. Any other scope returns 0.
  if (a.Scope != 3 && a.Scope != 4) return 0;
  int side = AddressedSide(actor, a);
  int listed[2 * kLastBattleUnit];
  int count = 0;
  // Front-row units are listed in both passes. Back-row units are listed only in pass 0 and only
  // for scope 4, so front-row units count twice. Example: two front and one back for scope 4 give
  // five entries. The array size 2*kLastBattleUnit holds both passes.
  for (int pass = 0; pass < 2; pass++) {
    for (int unit = 1; unit <= kLastBattleUnit; unit++) {
      if (!IsFighter(unit) || UnitSideOf(unit) != side) continue;
      int back = BattleUnits[unit].Row == 1;
      if (back && (a.Scope == 3 || pass == 1)) continue;
      listed[count++] = unit;
    }
  }
  if (count == 0) return 0;
  return listed[count >= 2 ? RollRandom(count - 1) : 0];
}

void UpdateBattleRows() {
  // Each side is the six units from 1 or from kFirstDefenderUnit.
  for (int first : {1, kFirstDefenderUnit}) {
    int frontStands = 0;
    for (int unit = first; unit < first + 6; unit++) {
      // Any standing fighter whose StartRow is front sends the side back to its StartRow values.
      // Otherwise every standing back-row fighter moves to row 0. Example: with the only front-row
      // fighter down, the two back-row fighters step forward.
      if (IsFighter(unit) && BattleUnits[unit].Down == 0 && BattleUnits[unit].StartRow == 0)
        frontStands = 1;
    }
    for (int unit = first; unit < first + 6; unit++) {
      BattleUnit& u = BattleUnits[unit];
      if (frontStands) {
        u.Row = u.StartRow;
      } else if (IsFighter(unit) && u.Down == 0 && u.Row == 1) {
        u.Row = 0;
      }
    }
  }
}

namespace {

// The quick pick of a single attack on the other side, 0 none or not taken.
int QuickTarget(int actor, const ArtDefinition& a, int art) {
  return a.Scope == 0 && a.Kind == 1 && a.Side == 0 ? PickAttackTarget(actor, art) : 0;
}

}  // namespace

void DrawTargetChoice(int actor, int art) {
  if (!IsFighter(actor)) return;
  const ArtDefinition& a = ArtDefinitionOf(art);
  // The pick is dropped. Only what PickAttackTarget does along the way, such as its random rolls,
  // remains.
  if (a.Scope != 5) QuickTarget(actor, a, art);
}

int ChooseTarget(int actor, int art) {
  if (!IsFighter(actor)) return 0;
  const ArtDefinition& a = ArtDefinitionOf(art);
  // A scope-5 art always targets the actor. A nonzero quick pick wins without comparing
  // candidates.
  if (a.Scope == 5) return actor;
  const int quick = QuickTarget(actor, a, art);
  if (quick != 0) return quick;
  int side = AddressedSide(actor, a);
  int best = 0;
  KeptEstimate bestEstimate;
  for (int c = 1; c <= kLastBattleUnit; c++) {
    if (!IsFighter(c)) continue;
    const BattleUnit& uc = BattleUnits[c];
    int nature = ProfileOf(c).Nature;
    // Recovery arts never target units of Nature 2 or 3.
    if (a.Kind == 3 && (nature == 2 || nature == 3)) continue;
    if (UnitSideOf(c) != side) continue;
    if (OutOfReach(actor, c, a)) continue;
    if (uc.Down && !MayHitDowned(a)) continue;
    // Arts 16 and 29 take only downed units, 17 and 28 only units with an ailment, and 99 only
    // units with a raised modifier.
    if ((art == 16 || art == 29) && !uc.Down) continue;
    if ((art == 17 || art == 28) && !HasAilment(uc)) continue;
    if (art == 99 && uc.AtMod <= 0 && uc.DfMod <= 0 && uc.HitMod <= 0 && uc.SpdMod <= 0 &&
        uc.HpMod <= 0)
      continue;
    // The first unit that passes the filters becomes the best without a comparison.
    if (best == 0) {
      best = c;
      continue;
    }
    int take = 0;
    // Each candidate gets a fresh estimate. When it wins, its cached damage moves to bestEstimate,
    // so the new best is not estimated again.
    KeptEstimate estimate;
    if (a.Kind == 1) take = CompareAttackTargets(actor, c, best, art, estimate, bestEstimate);
    if (a.Kind == 2) take = CompareAssistTargets(actor, c, best, art);
    if (a.Kind == 3) take = CompareRecoveryTargets(c, best, art);
    if (take) {
      best = c;
      bestEstimate = estimate;
    }
  }
  return best;
}

int PickAttackTarget(int actor, int art) {
  if (!IsFighter(actor)) return 0;
  const ArtDefinition& a = ArtDefinitionOf(art);
  const CharacterProfile& p = ProfileOf(actor);
  int other = 1 - UnitSideOf(actor);
  int commanded = BattleUnits[actor].Target;
  // In OperationMode 0, a standing commanded target on the other side is returned without any
  // roll.
  if (p.OperationMode == 0 && IsFighter(commanded) && BattleUnits[commanded].Down == 0 &&
      UnitSideOf(commanded) == other) {
    return commanded;
  }
  int listed[6];
  int count = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    const BattleUnit& u = BattleUnits[unit];
    if (!IsFighter(unit) || u.Down || UnitSideOf(unit) != other) continue;
    if (p.TargetPolicy == 1 && u.Row == 1) continue;
    if (p.TargetPolicy == 2 && u.Row == 0) continue;
    if (OutOfReach(actor, unit, a)) continue;
    // A unit with skill 46 is returned at once when its roll reaches 50, before later units are
    // even looked at.
    if (Has(unit, 46) && RollRandom(100) >= 50) return unit;
    listed[count++] = unit;
  }
  if (count == 0) return 0;
  // Unless OperationMode is 10, a roll at or under AttackTendency returns 0. ChooseTarget then
  // compares candidates instead.
  if (p.OperationMode != 10 && RollRandom(100) <= p.AttackTendency) return 0;
  return listed[count >= 2 ? RollRandom(count - 1) : 0];
}

int RateAttackReach(int unit) {
  if (!IsFighter(unit)) return 0;
  int c = CharOf(unit);
  int best = 0;
  auto grade = [&](int art) {
    if (!IsArtId(art) || ArtDefinitions[art].Kind != 1 || !MeetsArtLevelRequirement(c, art)) return;
    // By scope 0..5, the grades are 1, 4, 5, 2, 3 and 0. Only attack arts whose level requirement
    // the character meets are graded.
    static const int kGrades[6] = {1, 4, 5, 2, 3, 0};  // by scope 0..5
    int scope = ArtDefinitions[art].Scope;
    if (scope >= 0 && scope <= 5) best = std::max(best, kGrades[scope]);
  };
  auto skillArts = [&](int skill) {
    const SkillDefinition& d = SkillDefinitionOf(skill);
    // A skill whose first art is 0 or below is skipped entirely.
    if (skill <= 0 || d.Arts[0] <= 0) return;
    for (int art : d.Arts) grade(art);
  };
  const CharacterProfile& p = CharacterProfiles[c];
  for (int skill : p.EquippedSkills) skillArts(skill);
  // Only the first four slots count, and their loop stops once grade 5 is reached.
  for (int s = 0; s < 4 && best < 5; s++) {
    const ItemRecord& item = CharacterEquipmentSets[c].Slots[s];
    skillArts(item.Skill);
    grade(item.Art);
  }
  // Example: grade 5 in the front row, OperationMode 3 and an AttackTendency above both others
  // give 5 + 1 - 1 + 1 = 6.
  int score = best;
  if (BattleUnits[unit].Row == 0) score++;
  if (p.OperationMode == 2) score++;
  if (p.OperationMode == 3 || p.OperationMode == 4) score--;
  if (p.AttackTendency < p.RecoveryTendency || p.AttackTendency < p.AssistTendency) score--;
  if (p.AttackTendency > p.RecoveryTendency && p.AttackTendency > p.AssistTendency) score++;
  return score;
}

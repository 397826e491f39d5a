/*
 * Runs the special moves that can follow an action (follow-up arts, extra weapon strikes,
 * counterattacks and joint attacks) and the round's handling of downed units and round-start
 * recovery. Each special move rewrites the acting unit's command, ExtraAction or CounterFlag. It
 * then goes through RunExtraAction, which resolves via ResolveAction and either animates with
 * StartActionEffect or applies at once. Afterwards the command is put back. Joint attacks keep the
 * displaced command in BattleState: RollJointAttack saves and sets it, and TryJointAttack restores
 * it. MarkDownedUnits lays down units with no HP left and plays their falls.
 * ApplyRoundStartRecovery adds gains, subtracts poison and can lay a unit down.
 */
#include "battle/action_effect.h"
#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/battle_tables.h"
#include "battle/drawn_steps.h"
#include "battle/hit_rules.h"
#include "effects/arts/art_name_popup.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_record.h"
#include "effects/number_popups.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "story/battle_lines.h"

namespace {

constexpr int kBow = 5;
constexpr int kGun = 6;
constexpr int kExtraActionDelay = -6;
// Effect images of the labels of the special moves.
constexpr int kFollowUpLabel = 89;
constexpr int kCounterLabel = 82;
constexpr int kJointAttackLabel = 164;

CharacterState& StateOf(int unit) { return CharacterStates[UnitCharacter(unit)]; }
int Has(int unit, int skill) { return BattleSkillCount(UnitCharacter(unit), skill) > 0; }
int DivisionHas(int unit, int skill) {
  int d = BattleUnits[unit].Division;
  return IsDivisionId(d) && BattleDivisionHasSkill(d, skill);
}
int MapArtEffectOf(int unit) {
  int d = BattleUnits[unit].Division;
  return IsDivisionId(d) ? Divisions[d].MapArtEffect : 0;
}

int IsAble(int unit) {
  // A unit is able only with a character, HP above 0, and no down state, Paralysis, Condition3 or
  // stun.
  if (UnitCharacter(unit) == 0) return 0;
  const BattleUnit& u = BattleUnits[unit];
  return u.Down == 0 && u.Paralysis == 0 && u.Condition3 == 0 && u.Stun == 0 &&
         StateOf(unit).Hp > 0;
}

const ItemRecord& SlotItem(int unit, int slot) {
  return CharacterEquipmentSets[UnitCharacter(unit)].Slots[slot];
}
int SlotType(int unit, int slot) {
  // A slot outside 0..kCharacterUsedItemSlots-1, or an invalid item, counts as type 0.
  if (slot < 0 || slot >= kCharacterUsedItemSlots) return 0;
  int item = SlotItem(unit, slot).ItemId;
  return IsItemId(item) ? ItemDefinitionOf(item).Type : 0;
}
int SlotHands(int unit, int slot) {
  if (slot < 0 || slot >= kCharacterUsedItemSlots) return 0;
  return ItemDefinitionOf(SlotItem(unit, slot).ItemId).Hands;
}
int HoldsRanged(int unit) {
  int type = SlotType(unit, BattleUnits[unit].WeaponSlot);
  return type == kBow || type == kGun;
}
// Type 0 and types above 9 are not melee either.
int IsMelee(int type) { return type >= 1 && type <= 9 && type != kBow && type != kGun; }

// +step while the speed modifier is raised, -step while lowered.
int SpeedTerm(int unit, int step) {
  int m = BattleUnits[unit].SpdMod;
  // Example: SpdMod 3 with step 10 gives +10, and SpdMod -1 gives -10.
  return m > 0 ? step : (m < 0 ? -step : 0);
}
int Load(int unit) { return ComputeEquipmentLoad(UnitCharacter(unit)); }

// A fighter on the art's addressed side that the art can strike (front row
// only for scopes 1 and 3), or T itself for scope 0.
int HasTargetsFor(int unit, int target, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  // Only scope 0 checks the given target. Other scopes ignore it and look for any fighter on the
  // addressed side.
  if (a.Scope == 0)
    return UnitCharacter(target) > 0 && BattleUnits[target].Down == 0 && StateOf(target).Hp > 0;
  int side = a.Side == 1 ? UnitSideOf(unit) : 1 - UnitSideOf(unit);
  for (int i = 1; i <= kLastBattleUnit; i++) {
    if (UnitSideOf(i) != side || UnitCharacter(i) == 0 || BattleUnits[i].Down || StateOf(i).Hp <= 0)
      continue;
    if ((a.Scope == 1 || a.Scope == 3) && BattleUnits[i].Row != 0) continue;
    return 1;
  }
  return 0;
}

// Resolves the unit's (temporary) command; its hits are shown (drawn battle,
// the animation delay frames late when negative) or applied at once.
// A drawn special move shows its burst and its label (labelImage above 0).
void RunExtraAction(int unit, int target, int art, int delay, int labelImage) {
  BattleUnit& u = BattleUnits[unit];
  int main = ResolveAction(unit);
  LogBattleLine("act %d cmd=%d art=%d target=%d extra=%d counter=%d", unit, u.Command, art, main,
                u.ExtraAction, u.CounterFlag);
  // A 0 from ResolveAction means nothing was resolved, so nothing is drawn or applied.
  if (main == 0) return;
  if (BattleState.Auto == 0) {
    if (labelImage > 0) MarkSpecialMove(unit, labelImage, 0);
    // The countered fighter turns to face the counter.
    Effect* self = u.CounterFlag == 1 ? BattleUnitBody(unit) : nullptr;
    Effect* other = self != nullptr ? BattleUnitBody(target) : nullptr;
    if (other != nullptr && other->Mirror == self->Mirror) other->Mirror = 1 - other->Mirror;
    // A click during the wait asks for the menu.
    if (StartActionEffect(unit, target, art, delay)) BattleState.MenuRequest = 1;
  } else {
    ApplyActionInstantly(unit, target, art);
  }
}

struct SavedCommand {
  int command, target, artOrSlot;
};
SavedCommand SetArtCommand(int unit, int art, int target) {
  BattleUnit& u = BattleUnits[unit];
  // The three fields are saved so RestoreCommand can put them back after the extra action. Each
  // SetArtCommand is paired with a RestoreCommand in the same function.
  SavedCommand saved{u.Command, u.Target, u.ArtOrSlot};
  u.Command = 0;
  u.Target = target;
  u.ArtOrSlot = art;
  return saved;
}
void RestoreCommand(int unit, const SavedCommand& saved) {
  BattleUnit& u = BattleUnits[unit];
  u.Command = saved.command;
  u.Target = saved.target;
  u.ArtOrSlot = saved.artOrSlot;
}

// The first art for which tryArt answers 1 among the arts of the unit's
// equipped skills, then those of its item slots' skills and the slots' own
// arts (those two swapped with itemArtsFirst); 0 when none does.
template <typename Try>
int FirstArtOf(int unit, int itemArtsFirst, Try&& tryArt) {
  // The tryArt call may roll, so the search order decides which roll is made and which art wins. A
  // skill whose first art is 0 or below is skipped.
  int c = UnitCharacter(unit);
  auto skillArts = [&](int skill) {
    const SkillDefinition& d = SkillDefinitionOf(skill);
    if (skill <= 0 || d.Arts[0] <= 0) return 0;
    for (int art : d.Arts) {
      if (IsArtId(art) && tryArt(art)) return art;
    }
    return 0;
  };
  auto slotSkills = [&] {
    for (int s = 0; s < kCharacterUsedItemSlots; s++) {
      if (int art = skillArts(CharacterEquipmentSets[c].Slots[s].Skill)) return art;
    }
    return 0;
  };
  auto slotArts = [&] {
    for (int s = 0; s < kCharacterUsedItemSlots; s++) {
      int art = CharacterEquipmentSets[c].Slots[s].Art;
      if (IsArtId(art) && tryArt(art)) return art;
    }
    return 0;
  };
  for (int skill : CharacterProfiles[c].EquippedSkills) {
    if (int art = skillArts(skill)) return art;
  }
  if (int art = itemArtsFirst ? slotArts() : slotSkills()) return art;
  return itemArtsFirst ? slotSkills() : slotArts();
}

// Down, with its conditions and the six timed fields cleared (the stun
// stays).
void LayDown(BattleUnit& u) {
  u.Down = 1;
  u.Paralysis = 0;
  u.Condition3 = 0;
  u.AtMod = 0;
  u.DfMod = 0;
  u.HitMod = 0;
  u.SpdMod = 0;
  u.HpMod = 0;
  u.Poison = 0;
}

// The fall of a fighter going down in a drawn battle, `timer` frames late
// when negative.
void StartDownFall(int unit, int timer) {
  // Without a free effect record nothing is drawn, but the unit is still down.
  int index = SpawnEffectRecord(kDownFallEffectId, 0, 0);
  if (index == kNoEffect) return;
  Effects[index].Timer = timer;
  Effects[index].WaitClass = 2;
  Effects[index].ActingUnit = unit;
}

}  // namespace

int TryFollowUpArt(int unit, int target, int art) {
  int f = ArtDefinitionOf(art).FollowUpArt;
  // The follow-up needs a valid art, an able unit, a target with a character, enough AP and
  // something to strike.
  if (!IsArtId(f) || !IsAble(unit) || UnitCharacter(target) == 0) return 0;
  if (StateOf(unit).Ap < ComputeArtApCost(UnitCharacter(unit), f)) return 0;
  if (!HasTargetsFor(unit, target, f)) return 0;
  const CharacterState& us = StateOf(unit);
  const CharacterState& ts = StateOf(target);
  // Example: Dex 40, Agi 30, raised speed and load 30 give 40 + 15 + 10 - 10 = 55. A target with
  // Dex 30, Agi 20 and no load gives 40, for a chance of 15. The chance never falls below 1.
  int mine = us.Dex + us.Agi / 2 + SpeedTerm(unit, 10) - Load(unit) / 3;
  if (Has(unit, 73)) mine += 12;
  if (DivisionHas(unit, 34)) mine += 4;
  if (MapArtEffectOf(unit) == 8) mine += 6;
  int theirs = ts.Dex + ts.Agi / 2 + SpeedTerm(target, 10) - Load(target) / 3;
  if (DivisionHas(target, 34)) theirs += 8;
  int chance = mine - theirs;
  if (chance < 1) chance = 1;
  if (RollRandom(99) >= chance) return 0;
  SavedCommand saved = SetArtCommand(unit, f, target);
  // ExtraAction stays 1 only while the follow-up runs, and is cleared after RestoreCommand.
  BattleUnits[unit].ExtraAction = 1;
  RunExtraAction(unit, target, f, kExtraActionDelay, kFollowUpLabel);
  RestoreCommand(unit, saved);
  BattleUnits[unit].ExtraAction = 0;
  return 1;
}

void TryExtraWeaponStrike(int unit, int target, int art, int pass) {
  if (ArtDefinitionOf(art).ExtraStrikes != 1 || !IsAble(unit) || UnitCharacter(target) == 0) return;
  if (StateOf(target).Hp <= 0) return;
  BattleUnit& u = BattleUnits[unit];
  int held = SlotType(unit, u.WeaponSlot);
  int second = -1, strike = 0;
  // The second weapon is searched in the first four slots, skipping the held one. Pass 0 wants a
  // one-handed melee weapon. Pass 1 wants a weapon of the same type as the held one.
  for (int s = 0; s < 4 && second < 0; s++) {
    if (s == u.WeaponSlot) continue;
    int type = SlotType(unit, s);
    if (pass == 0 && IsMelee(type) && SlotHands(unit, s) == 1) second = s;
    if (pass == 1 && type != 0 && type == held) second = s;
  }
  if (pass == 0) {
    // Pass 0 needs a held weapon that is neither bow, gun nor two-handed, plus skill 147, and
    // strikes with art 213. Pass 1 needs a held bow or gun plus skill 148, and uses 215 for a gun
    // and 214 for a bow.
    if (held == kBow || held == kGun || SlotHands(unit, u.WeaponSlot) == 2 || !Has(unit, 147))
      return;
    strike = 213;
  } else {
    if ((held != kBow && held != kGun) || !Has(unit, 148)) return;
    strike = held == kGun ? 215 : 214;
  }
  if (second < 0 || StateOf(unit).Ap < ComputeArtApCost(UnitCharacter(unit), strike)) return;
  if (!HasTargetsFor(unit, target, strike)) return;
  SavedCommand saved = SetArtCommand(unit, strike, target);
  u.ExtraAction = 1;
  // The strike is resolved with the second weapon's slot in hand.
  u.WeaponSlot = second;
  RunExtraAction(unit, target, strike, 0, 0);
  RestoreCommand(unit, saved);
  u.ExtraAction = 0;
}

int RollCounter(int attacker, int defender, int counterArt) {
  int d = UnitCharacter(defender);
  if (!IsArtId(counterArt) || StateOf(defender).Ap < ComputeArtApCost(d, counterArt)) return 0;
  if (!MeetsArtLevelRequirement(d, counterArt)) return 0;
  int missed = 0, guarded = 0;
  // Only the last valid row of the defender is read, and it decides missed and guarded.
  for (int n = kHitRecordSlots - 1; n >= 0; n--) {
    const HitRecord& h = HitRecords[defender][n];
    if (h.Valid != 1) continue;
    missed = h.State <= 0;
    guarded = h.Reaction > 0;
    break;
  }
  // Counter art 151 also needs an equipped shield and a guarded last hit.
  if (counterArt == 151 && (GetBestEquippedShield(d) <= 0 || !guarded)) return 0;
  const CharacterState& as = StateOf(attacker);
  const CharacterState& ds = StateOf(defender);
  int e = as.Dex + as.Agi + SpeedTerm(attacker, 10) - Load(attacker) / 3;
  if (DivisionHas(attacker, 34)) e += 10;
  int bonus = ArtDefinitions[counterArt].AlsoCounter;
  int h = ds.Dex + ds.Agi;
  // With AlsoCounter set, skill 24 keeps the full Dex + Agi and adds the bonus. Without skill 24,
  // half of it plus the bonus is used.
  if (bonus != 0) h = Has(defender, 24) ? h + bonus : h / 2 + bonus;
  h += SpeedTerm(defender, 10) - Load(defender) / 3;
  if (BattleUnits[defender].Gauge >= 1000) h += 50;
  if (DivisionHas(defender, 34)) h += 10;
  if (BattleUnits[defender].Stun > 0) h /= 2;
  // Example: a defender at 30 + 30 with bonus 10 and no skill 24 gets 40. An attacker's 50 brings
  // that to -10, which rises to the floor of 3. A missed last hit then adds 20, giving 23. The
  // floor is applied before the miss and guard bonuses.
  h -= e;
  int floor = Has(defender, 24) ? 10 : 3;
  if (h < floor) h = floor;
  if (missed) {
    // With skill 25, a missed last hit always gives a counter.
    if (Has(defender, 25)) return 1;
    h += 20;
  }
  if (guarded) h += 20;
  if (MapArtEffectOf(defender) == 7) h += 10;
  return RollRandom(99) < h;
}

int ChooseCounterArt(int attacker, int defender) {
  // An attacker with skill 98 is never countered.
  if (Has(attacker, 98)) return 0;
  if (Has(defender, 24)) {
    int best = -1;
    for (int s = 0; s < kCharacterUsedItemSlots; s++) {
      if (!IsMelee(SlotType(defender, s))) continue;
      // With skill 24, the melee slot with the highest At is tried first, using its weapon's
      // attack art, or art 14 when there is none.
      if (best < 0 || SlotItem(defender, s).At > SlotItem(defender, best).At) best = s;
    }
    int art = best >= 0 ? GetWeaponAttackArt(SlotItem(defender, best).ItemId) : 14;
    if (RollCounter(attacker, defender, art)) return art;
  }
  auto tryArt = [&](int art) {
    return ArtDefinitions[art].AlsoCounter > 0 && RollCounter(attacker, defender, art);
  };
  // Each art with AlsoCounter gets its own RollCounter, in FirstArtOf order with skill arts before
  // slot arts.
  return FirstArtOf(defender, 0, tryArt);
}

int TryCounterattack(int unit, int target, int art, int followUp) {
  if (!IsAble(unit) || !IsAble(target) || StateOf(target).Ap <= 0) return 0;
  const ArtDefinition& a = ArtDefinitionOf(art);
  // For a follow-up, the follow-up art's Counterable decides. Counterable 2 on the given art
  // blocks a counter when the attacker holds a bow or gun.
  const ArtDefinition& countered = followUp ? ArtDefinitionOf(a.FollowUpArt) : a;
  if (countered.Counterable <= 0) return 0;
  if (a.Counterable == 2 && HoldsRanged(unit)) return 0;
  int counterArt = ChooseCounterArt(unit, target);
  if (counterArt == 0) return 0;
  SavedCommand saved = SetArtCommand(target, counterArt, unit);
  BattleUnit& d = BattleUnits[target];
  d.CounterFlag = 1;
  // Skill 99 is trained instead of 24 once 24 is acquired.
  TrainSkill(UnitCharacter(target),
             CharacterSkillSets[UnitCharacter(target)].Acquired[24] ? 99 : 24);
  RunExtraAction(target, unit, counterArt, kExtraActionDelay, kCounterLabel);
  RestoreCommand(target, saved);
  d.CounterFlag = 0;
  // After its counter, the defender may follow up and make a pass-0 extra strike.
  TryFollowUpArt(target, unit, counterArt);
  TryExtraWeaponStrike(target, unit, counterArt, 0);
  return 1;
}

int RollJointAttack(int actor, int target, int ally, int art) {
  const BattleUnit& j = BattleUnits[ally];
  // The ally must stand unhindered and have at least 10 AP.
  if (j.Down || j.Paralysis || j.Condition3 || j.Stun || StateOf(ally).Ap < 10) return 0;
  const CharacterState& js = StateOf(ally);
  const CharacterState& ts = StateOf(target);
  int mine =
      js.Dex + js.Agi + ArtDefinitionOf(art).JointBonus + SpeedTerm(ally, 5) - Load(ally) / 3;
  int trained = Has(ally, 68);
  if (trained) mine += 10;
  if (DivisionHas(ally, 34)) mine += 3;
  int theirs = ts.Dex + ts.Agi + SpeedTerm(target, 5) - Load(target) / 3;
  if (DivisionHas(target, 34)) theirs += 5;
  int chance = mine - theirs;
  int low = trained ? 10 : 5, high = trained ? 40 : 30;
  // The chance is bounded to 5..30, or to 10..40 with skill 68. Example: a raw 45 with skill 68
  // becomes 40.
  chance = chance < low ? low : (chance > high ? high : chance);
  (void)actor;
  if (RollRandom(99) >= chance) return 0;
  BattleUnit& u = BattleUnits[ally];
  // Only one saved command fits in BattleState. FindJointAttacker stops at the first success, so
  // only one ally holds it at a time.
  BattleState.SavedCommand = u.Command;
  BattleState.SavedTarget = u.Target;
  BattleState.SavedArtOrSlot = u.ArtOrSlot;
  u.Command = 0;
  u.Target = target;
  u.ArtOrSlot = art;
  u.ExtraAction = 3;
  return 1;
}

int FindJointAttacker(int actor, int target) {
  for (int j = 1; j <= kLastBattleUnit; j++) {
    if (j == actor || UnitCharacter(j) == 0 || UnitSideOf(j) != UnitSideOf(actor)) continue;
    // In each of the first four slots, a bow tries art 5 and a gun tries art 6. After that, item
    // arts are tried before slot skills.
    for (int s = 0; s < 4; s++) {
      int type = SlotType(j, s);
      if (type == kBow && RollJointAttack(actor, target, j, 5)) return j;
      if (type == kGun && RollJointAttack(actor, target, j, 6)) return j;
    }
    auto tryArt = [&](int art) {
      return ArtDefinitions[art].JointBonus > 0 && RollJointAttack(actor, target, j, art);
    };
    if (FirstArtOf(j, 1, tryArt)) return j;
  }
  return 0;
}

int TryJointAttack(int unit, int target, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  if (a.Kind != 1 || a.Scope != 0 || UnitCharacter(unit) == 0 || UnitCharacter(target) == 0)
    return 0;
  // Only a standing actor with Command 0 can be joined, and only on a single-target attack.
  if (BattleUnits[unit].Down || StateOf(unit).Hp <= 0 || BattleUnits[unit].Command != 0) return 0;
  if (StateOf(target).Hp <= 0) return 0;
  int j = FindJointAttacker(unit, target);
  if (j == 0) return 0;
  TrainSkill(UnitCharacter(j), 68);
  BattleUnit& u = BattleUnits[j];
  RunExtraAction(j, target, u.ArtOrSlot, kExtraActionDelay, kJointAttackLabel);
  // These fields restore what RollJointAttack saved.
  u.Command = BattleState.SavedCommand;
  u.Target = BattleState.SavedTarget;
  u.ArtOrSlot = BattleState.SavedArtOrSlot;
  u.ExtraAction = 0;
  return 1;
}

void MarkDownedUnits() {
  int fell = 0;
  for (int i = 1; i <= kLastBattleUnit; i++) {
    if (!IsOccupiedUnit(i)) continue;
    BattleUnit& u = BattleUnits[i];
    int c = u.Character;
    // Only units with no HP left that are not yet down are handled. Their stun is cleared here,
    // unlike in ApplyRoundStartRecovery.
    if (!IsCharacterId(c) || CharacterStates[c].Hp > 0 || u.Down) continue;
    LayDown(u);
    u.Stun = 0;
    if (BattleState.Auto != 0) continue;
    fell = 1;
    StartDownFall(i, 0);
    if (RollBattleLine(c, 15) == 1) SpawnLinePopup(i, 0, 0, 15, 4);
  }
  // In a drawn battle all the falls share one wait: -2 for animation settings 0, 2 and 4, and -1
  // for the others.
  if (!fell) return;
  const int animation = Settings.BattleAnimation;
  const int wait = animation == 0 || animation == 2 || animation == 4 ? -2 : -1;
  if (RunBattleFrames(wait) > 0) BattleState.MenuRequest = 1;
}

namespace {

// 1 when the unit's division stands in a town or castle of its own country
// or of one on friendly terms with it.
int RestsInFriendlyBase(int unit) {
  int d = BattleUnits[unit].Division;
  if (!IsDivisionId(d) || !IsMapCell(Divisions[d].Cell)) return 0;
  const MapCell& cell = MapCells[Divisions[d].Cell];
  int country = Divisions[d].Country;
  // The cell's terrain must be 8 or 10 with a valid base. Either the base owner is the division's
  // country, or the owner's relation toward it has a positive Status.
  if ((cell.Terrain != 8 && cell.Terrain != 10) || !IsBaseId(cell.Base) || !IsCountryId(country))
    return 0;
  int owner = Bases[cell.Base].Owner;
  return owner == country || (IsCountryId(owner) && Relations[owner][country].Status > 0);
}

}  // namespace

void ApplyRoundStartRecovery(int unit) {
  int c = UnitCharacter(unit);
  if (c == 0 || CharacterStates[c].Hp <= 0) return;
  CharacterState& s = CharacterStates[c];
  BattleUnit& u = BattleUnits[unit];
  int g = 0, h = 0, m = 0;
  // g and h are percentages of Vit for the HP and AP gains. Base rest counts only when QuestMode
  // is 0.
  if (ScenarioState.QuestMode == 0 && RestsInFriendlyBase(unit)) {
    g += 5 * s.Level + 150;
    h += s.Level / 2 + 6;
  }
  int nature = CharacterProfiles[c].Nature;
  if (nature == 2 || nature == 3 || Has(unit, 56)) {
    g += 5 * s.Level + 200;
    h += s.Level + 10;
  }
  if (Has(unit, 90)) g += 5 * s.Level + 250;
  if (Has(unit, 106)) h += s.Level + 14;
  if (Has(unit, 107)) g += 5 * s.Level + 150;
  if (Has(unit, 108)) h += s.Level / 2 + 6;
  if (u.HpMod > 0) g += 10 * s.Level + 250;
  if (u.Poison >= 1) {
    // Example: MaxHp 800 gives 80 plus a value from -15 to 15 from StdRand. MaxHp 1500 or more
    // gives 150.
    m = s.MaxHp >= 1500 ? 150 : s.MaxHp * 10 / 100;
    m += StdRand() % 31 - 15;
  }
  if (Has(unit, 79)) {
    // Skill 79 raises the percentages by a tenth before they are applied.
    if (g > 0) g = g * 110 / 100;
    if (h > 0) h = h * 110 / 100;
  }
  // Example: Level 20 resting in a friendly base gives g 250 and h 16. With Vit 30 that means 75
  // HP and 4 AP. Positive percentages give at least 10 HP and 1 AP.
  int hpGain = s.Vit * g / 100, apGain = s.Vit * h / 100;
  if (g > 0 && hpGain < 10) hpGain = 10;
  if (h > 0 && apGain < 1) apGain = 1;
  s.Hp += hpGain;
  s.Ap += apGain;
  if (s.Hp > s.MaxHp) s.Hp = s.MaxHp;
  if (s.Ap > s.MaxAp) s.Ap = s.MaxAp;
  // Poison is subtracted after the caps, so it can take HP to 0 and lay the unit down.
  s.Hp -= m;
  LogBattleLine("rec %d hp=%d ap=%d poison=%d", unit, hpGain, apGain, m);
  if (s.Hp <= 0) {
    // The stun stays: the fall comes late in a drawn battle.
    s.Hp = 0;
    LayDown(u);
    // This fall starts 20 frames late, while MarkDownedUnits starts its falls with no delay.
    if (BattleState.Auto == 0) StartDownFall(unit, -20);
  }
  if (BattleState.Auto != 0) return;
  // The poison amount shows untinted, the HP gain green and the AP gain blue, each with its own
  // offset.
  if (m > 0) SpawnNumberPopup(unit, m, 0, 0, 0);
  if (hpGain > 0) SpawnNumberPopup(unit, hpGain, kGreenNumberTint, -5, 0);
  if (apGain > 0) SpawnNumberPopup(unit, apGain, kBlueNumberTint, -10, 0);
}

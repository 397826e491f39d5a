/*
 * Runs the battle loop: it starts rounds, picks who acts next, carries out actions and checks for
 * an end. RunBattleRounds opens the command menu when MenuRequest is set, asks ChooseNextActor for
 * the unit with the highest turn-order value, and either calls TakeTurn or, when nobody is left,
 * starts a new round through StartBattleRound. Each round, StartUnitRound rolls fresh initiative,
 * decays modifiers and adds SP. Each action lowers the actor's initiative to 70% of its round
 * value until ActionsPerRound is used up. Drawn battles play effects, while automatic ones apply
 * hits at once through ApplyActionInstantly.
 */
#include <algorithm>

#include "battle/action_effect.h"
#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "battle/battle_log.h"
#include "battle/battle_menus.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/battle_tables.h"
#include "battle/drawn_steps.h"
#include "effects/effect_kit.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"

// When set, this is called after every CarryOutAction, including actions that use a leader's
// division item.
void (*BattleActionHook)(int unit) = nullptr;

namespace {

constexpr int kLoanSlot = 10;  // lent division items: a slot nothing reads or sums

// Only round 1 is affected: surprise 1 holds back defenders and surprise 2 holds back attackers.
int SitsOutRound(int unit) {
  if (BattleState.Round != 1) return 0;
  if (BattleState.Surprise == 1) return unit >= kFirstDefenderUnit;
  if (BattleState.Surprise == 2) return unit < kFirstDefenderUnit;
  return 0;
}

int StepTowardZero(int v) { return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0); }

int HasSkill(int unit, int skill) {
  return BattleSkillCount(BattleUnits[unit].Character, skill) > 0;
}

// The chance out of 100 of the start rolls: 25, 30 with skill 34 in the division.
int StartRollChance(int unit) {
  return BattleDivisionHasSkill(BattleUnits[unit].Division, 34) ? 30 : 25;
}

// Initiative is 3*Agi, plus 30 in row 0, minus the equipment load, plus the Com of a standing
// leader, then floored at 30 and raised by 0..20. For example, Agi 20 in the front row, load 10
// and Com 15 give 95..115.
void StartUnitRound(int unit) {
  BattleUnit& u = BattleUnits[unit];
  CharacterState& s = CharacterStates[u.Character];
  u.EvasionRound = 0;
  u.ActionsTaken = 0;

  int leader = unit < kFirstDefenderUnit ? 1 : kFirstDefenderUnit;
  int initiative = 3 * s.Agi + (u.Row == 0 ? 30 : 0) - ComputeEquipmentLoad(u.Character);
  if (IsOccupiedUnit(leader) && BattleUnits[leader].Down == 0 &&
      IsCharacterId(BattleUnits[leader].Character)) {
    initiative += CharacterStates[BattleUnits[leader].Character].Com;
  }
  if (initiative < 30) initiative = 30;
  u.Initiative = initiative + StdRand() % 21;

  // Every modifier and condition moves one step toward zero each round; 3 becomes 2 and -1 becomes
  // 0.
  for (int32_t* mod : {&u.AtMod, &u.DfMod, &u.HitMod, &u.SpdMod, &u.HpMod, &u.Poison, &u.Paralysis,
                       &u.Condition3}) {
    *mod = StepTowardZero(*mod);
  }
  // A gauge above 999 drops 100 a round and is cleared once that leaves 1000 or less; 1050 becomes
  // 0, while 1200 becomes 1100.
  if (u.Gauge > 999) {
    u.Gauge -= 100;
    if (u.Gauge <= 1000) u.Gauge = 0;
  }
  // Skills 136..140 each set one of the five modifiers to 1 for 5 AP; only the last such skill's
  // glow is shown.
  if (s.Ap >= 5) {
    int32_t* mods[5] = {&u.AtMod, &u.DfMod, &u.HitMod, &u.SpdMod, &u.HpMod};
    int lastSkill = 0;
    for (int k = 0; k < 5; k++) {
      if (!HasSkill(unit, 136 + k)) continue;
      *mods[k] = 1;
      s.Ap -= 5;
      lastSkill = 136 + k;
    }
    if (BattleState.Auto == 0 && lastSkill != 0) SpawnStartSkillGlow(unit, lastSkill);
  }
  ApplyRoundStartRecovery(unit);
  // RoundInitiative is taken before skill 33 can set kActsFirst, so later actions scale from the
  // rolled value.
  u.RoundInitiative = u.Initiative;

  if (u.Down == 0) {
    // Defending adds 2 SP and anything else adds 1. Skill 144 sets SP to 10, and the total is
    // capped at 10.
    u.Sp += u.Command == kCommandDefend ? 2 : 1;
    if (HasSkill(unit, 78) && RollRandom(100) <= StartRollChance(unit)) u.Sp++;
    if (HasSkill(unit, 56)) u.Sp++;
    if (HasSkill(unit, 151) && s.Hp <= s.MaxHp / 2) u.Sp++;
    if (HasSkill(unit, 144)) u.Sp = 10;
    if (u.Gauge >= 1000) u.Sp++;
    if (u.Sp > 10) u.Sp = 10;
  }
  // Only a standing fighter free of Paralysis and Condition3 can roll to act first (skill 33) or
  // to evade for the round (skill 36).
  if (u.Down == 0 && u.Paralysis <= 0 && u.Condition3 <= 0) {
    if (HasSkill(unit, 33) && RollRandom(100) < StartRollChance(unit)) {
      u.Initiative = kActsFirst;
      MarkSpecialMove(unit, 88, 1);
    }
    if (HasSkill(unit, 36) && RollRandom(100) < StartRollChance(unit)) {
      u.EvasionRound = 1;
      MarkSpecialMove(unit, 90, 1);
    }
  }
}

int RoundStart() {
  // Per-round item use and persuasion flags are reset below.
  if (BattleState.Auto == 1 && BattleState.PlayerSide <= 1) RunBattleFrames(5);
  BattleState.Round++;
  LogBattleLine("round %d", BattleState.Round);
  BattleState.AttackerItemUsed = 0;
  BattleState.DefenderItemUsed = 0;
  BattleState.PersuasionTried = 0;
  if (Settings.CommandInterrupt == 1) BattleState.MenuRequest = 1;
  // In a Kind 0 battle, round 5 starts no units; CheckBattleEnd then reports the battle undecided.
  if (BattleState.Kind == 0 && BattleState.Round >= 5) return 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (IsOccupiedUnit(unit) && IsCharacterId(BattleUnits[unit].Character) && !SitsOutRound(unit)) {
      StartUnitRound(unit);
    }
  }
  RunBattleAi();
  if (BattleState.Auto == 0) {
    MoveBattleCamera(100, 0, 0, 0);
    RunBattleFrames(-2);
  }
  return 1;
}

// The comparison value of a candidate in the turn order.
int TurnOrderValue(int unit) {
  const BattleUnit& u = BattleUnits[unit];
  int value = u.Initiative;
  if (u.Command == kCommandDefend) return value;
  const ArtDefinition& a = ArtDefinitionOf(GetCommandArt(unit));
  value -= 3 * a.Delay;
  if (a.SpellFlag == 1 && HasSkill(unit, 53)) value += 15;
  if ((a.Kind == 2 || a.Kind == 3) && HasSkill(unit, 43)) value += 15;
  if ((a.WeaponKind == 5 || a.WeaponKind == 6) && HasSkill(unit, 37)) value += 15;
  if (u.SpdMod > 0) value += 15;
  if (u.SpdMod < 0) value -= 15;
  if (IsDivisionId(u.Division) && Divisions[u.Division].MapArtEffect == 5) value += 10;
  return value;
}

// The command menu opens only in a drawn battle the player fights in and
// while frames are shown.
int IsCommandMenuShown() { return BattleState.PlayerSide != 2 && !AreFramesOff(); }

// This logs the orders of the six rows of the side.
void LogPlayerOrders(int side) {
  const int first = side == 0 ? 1 : kFirstDefenderUnit;
  for (int unit = first; unit < first + 6; unit++) {
    const int c = UnitCharacter(unit);
    if (c == 0) continue;
    const BattleUnit& u = BattleUnits[unit];
    LogBattleLine("order %d mode=%d cmd=%d art=%d target=%d", unit,
                  CharacterProfiles[c].OperationMode, u.Command, u.ArtOrSlot, u.Target);
  }
}

}  // namespace

void StartBattleRound() {
  RoundStart();
  LogUnitHp();
}

int ChooseNextActor() {
  // Each leader can use a division item once per round through the AI, when its ItemUse is 0 and
  // its OperationMode is above 0.
  for (int leader : {1, kFirstDefenderUnit}) {
    int used = leader == 1 ? BattleState.AttackerItemUsed : BattleState.DefenderItemUsed;
    if (!IsOccupiedUnit(leader) || !IsCharacterId(BattleUnits[leader].Character) || used) continue;
    const CharacterProfile& p = CharacterProfiles[BattleUnits[leader].Character];
    if (p.ItemUse == 0 && p.OperationMode > 0) RunDivisionItemAi(leader);
    // An item that ended the battle ends the choosing: nobody acts after the finish.
    if (BattleState.Result > 0) return 0;
  }
  int best = 0, bestValue = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    const BattleUnit& u = BattleUnits[unit];
    if (!IsOccupiedUnit(unit) || !IsCharacterId(u.Character) || u.Down || SitsOutRound(unit))
      continue;
    // Fighters that have used all their actions are parked at kNoFurtherAction.
    if (u.Initiative >= kNoFurtherAction) continue;
    int value = TurnOrderValue(unit);
    // Only a strictly greater value replaces the best, so ties go to the lower unit number.
    if (best == 0 || value > bestValue) {
      best = unit;
      bestValue = value;
    }
  }
  ShowReadyPoses(best);
  if (best == 0) return 0;
  BattleUnit& u = BattleUnits[best];
  if (Effect* body = BattleState.Auto == 0 ? BattleUnitBody(best) : nullptr) body->Angle = 0;
  u.ActionsTaken++;
  RunBattleAi();
  int mode = CharacterProfiles[u.Character].OperationMode;
  // Operation modes 15 and 19..22 advance a script step each action, wrapping at 7 and 11.
  if (mode == 15) u.ScriptStep = IncrementWrapped(u.ScriptStep, 7);
  if (mode >= 19 && mode <= 22) u.ScriptStep = IncrementWrapped(u.ScriptStep, 11);
  // Each further action uses 70% of the round value; for example, 110 gives 77 every time.
  u.Initiative =
      u.ActionsTaken >= u.ActionsPerRound ? kNoFurtherAction : u.RoundInitiative * 70 / 100;
  return best;
}

void TakeTurn(int unit) {
  if (!IsOccupiedUnit(unit) || SitsOutRound(unit)) return;
  BattleUnit& u = BattleUnits[unit];
  if (BattleState.Auto == 0 && RunBattleFrames(-1)) BattleState.MenuRequest = 1;
  // A stun uses up the turn and is then cleared.
  if (u.Stun >= 1) {
    u.Stun = 0;
    return;
  }
  if (u.Down || u.Paralysis > 0 || u.Condition3 > 0 || u.Command == kCommandDefend) return;
  // The orders are saved and restored around the action, so changes by ValidateCommand do not
  // carry into the next turn.
  int command = u.Command, target = u.Target, artOrSlot = u.ArtOrSlot;
  ValidateCommand(unit);
  CarryOutAction(unit);
  u.Command = command;
  u.Target = target;
  u.ArtOrSlot = artOrSlot;
}

void CarryOutAction(int unit) {
  if (!IsOccupiedUnit(unit)) return;
  BattleUnit& u = BattleUnits[unit];
  if (u.Command == kCommandDefend) return;
  int art = GetCommandArt(unit);
  int command = u.Command;
  // ResolveAction returns the target, or 0 when there is none; with 0, only the hook runs.
  int target = ResolveAction(unit);
  LogBattleLine("act %d cmd=%d art=%d target=%d extra=%d counter=%d", unit, command, art, target,
                u.ExtraAction, u.CounterFlag);
  if (target != 0) {
    if (BattleState.Auto == 0) {
      if (StartActionEffect(unit, target, art, 0)) BattleState.MenuRequest = 1;
    } else {
      ApplyActionInstantly(unit, target, art);
    }
    LogUnitHp();
    // The order matters: the follow-up result feeds the counterattack, and downed units are marked
    // before the victory check.
    int followUp = TryFollowUpArt(unit, target, art);
    TryExtraWeaponStrike(unit, target, art, 0);
    TryExtraWeaponStrike(unit, target, art, 1);
    TryCounterattack(unit, target, art, followUp);
    TryJointAttack(unit, target, art);
    MarkDownedUnits();
    LogUnitHp();
    if (BattleState.Auto == 0) {
      CheckVictoryLine(unit);
      WalkFightersHome();
    }
  }
  if (BattleActionHook) BattleActionHook(unit);
}

void ApplyActionInstantly(int actor, int target, int art) {
  (void)target;
  const int kind = ArtDefinitionOf(art).Kind;
  // Kind 1 hits go to the damage rule, and every other kind goes to the support rule.
  ForEachValidHit(art, [&](int unit, int n) {
    LogHitRecord(unit, n);
    // Only a landed hit reaches the rules, as in the drawn displays: a miss or
    // a nullified hit changes nobody.
    if (HitRecords[unit][n].State != 1) return;
    // Through the same hooks the art animations apply by (the rules' own
    // functions unless a tool or test watches them).
    // A program that installed no hooks (a bench, a tool) gets the rules.
    if (kind == 1) {
      (ApplyDamageHitHook ? ApplyDamageHitHook : ApplyDamageHit)(actor, unit, n);
    } else {
      (ApplySupportHitHook ? ApplySupportHitHook : ApplySupportHit)(actor, unit, n);
    }
  });
}

// The division item is lent into equipment slot kLoanSlot of the leader and used as an item
// command. The record, with any changes, is then copied back to the division slot, and the loan
// slot is reset.
int UseDivisionItemInBattle(int side) {
  int leader = side == 0 ? 1 : kFirstDefenderUnit;
  int slot = BattleState.DivisionItemSlot;
  BattleUnit& u = BattleUnits[leader];
  int c = u.Character;
  // With an invalid leader or slot, nothing is used and only the battle end is checked.
  if (!IsOccupiedUnit(leader) || !IsCharacterId(c) || !IsDivisionId(u.Division) || slot < 0 ||
      slot >= kDivisionUsedItemSlots) {
    return CheckBattleEnd();
  }
  int command = u.Command, target = u.Target, artOrSlot = u.ArtOrSlot;
  u.Command = kCommandItem;
  u.Target = BattleState.DivisionItemTarget;
  u.ArtOrSlot = kLoanSlot;
  ItemRecord& held = DivisionItemSets[u.Division].Slots[slot];
  ItemName& heldName = DivisionItemNameSets[u.Division].Names[slot];
  ItemRecord& lent = CharacterEquipmentSets[c].Slots[kLoanSlot];
  ItemName& lentName = CharacterEquipmentNameSets[c].Names[kLoanSlot];
  std::copy_n(reinterpret_cast<const char*>(&held), kItemRecordCopiedBytes,
              reinterpret_cast<char*>(&lent));
  lentName = heldName;
  ResetItemSlot(&held, &heldName);
  CarryOutAction(leader);
  u.Command = command;
  u.Target = target;
  u.ArtOrSlot = artOrSlot;
  // Setting the side's flag stops ChooseNextActor from running the item AI again this round.
  if (side == 1) {
    BattleState.DefenderItemUsed = 1;
  } else {
    BattleState.AttackerItemUsed = 1;
  }
  BattleState.DivisionItemSlot = 0;
  BattleState.DivisionItemTarget = 0;
  Effect* body = BattleState.Auto == 0 ? BattleUnitBody(leader) : nullptr;
  // An idle, standing leader that is able to act is put back in pose 1.
  if (body != nullptr && u.Acting == 0 && u.Down == 0 && u.Paralysis <= 0 && u.Condition3 <= 0) {
    BodyPose(*body) = 1;
  }
  std::copy_n(reinterpret_cast<const char*>(&lent), kItemRecordCopiedBytes,
              reinterpret_cast<char*>(&held));
  heldName = lentName;
  ResetItemSlot(&lent, &lentName);
  return CheckBattleEnd();
}

int CheckBattleEnd() {
  int attackers = 0, defenders = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (!IsOccupiedUnit(unit) || BattleUnits[unit].Down) continue;
    if (unit < kFirstDefenderUnit) {
      attackers++;
    } else {
      defenders++;
    }
  }
  // Attackers are checked first, so if both sides fall, the defender wins. An earlier Result is
  // kept, and any positive Result returns 1.
  if (attackers == 0) {
    BattleState.Result = kDefenderWon;
  } else if (defenders == 0) {
    BattleState.Result = kAttackerWon;
  } else if (BattleState.Kind == 0 && BattleState.Round >= 5) {
    BattleState.Result = kBattleUndecided;
  }
  return BattleState.Result > 0 ? 1 : 0;
}

void RunBattleRounds() {
  BattleState.MenuRequest = 1;
  StartBattleRound();
  for (;;) {
    // A nonzero window pump sets QuitFlag and leaves the loop.
    if (PumpWindowMessages() != 0) {
      QuitFlag = 1;
      return;
    }
    if (BattleState.Auto == 0 && BattleState.MenuRequest == 1) {
      if (IsCommandMenuShown()) {
        const int side = BattleState.PlayerSide != 0 ? 1 : 0;
        LogBattleLine("menu side=%d round=%d", side, BattleState.Round);
        // CommandMenuHook, when set, replaces the built-in menu.
        if (CommandMenuHook != nullptr) {
          CommandMenuHook(side);
        } else {
          RunBattleCommandMenu(side);
        }
        LogPlayerOrders(side);
        if (QuitFlag) return;
      }
      // The request is cleared even when the menu was not shown.
      BattleState.MenuRequest = 0;
    }
    if (BattleState.Result > 0) return;
    int unit = ChooseNextActor();
    // A zero actor with a Result means an item ended the battle. A zero actor without one means
    // everyone has acted, so a new round starts.
    if (unit == 0 && BattleState.Result > 0) return;
    if (unit == 0) {
      StartBattleRound();
    } else {
      TakeTurn(unit);
    }
    if (CheckBattleEnd() == 1 || QuitFlag) return;
    Sleep(1);
  }
}

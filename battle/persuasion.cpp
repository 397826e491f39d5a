// Persuasion: the player talks a monster-side enemy into joining him.
#include "battle/persuasion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/action_effect.h"
#include "battle/battle_flow.h"
#include "battle/battle_log.h"
#include "battle/battle_menus.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/battle_tables.h"
#include "battle/menu_kit.h"
#include "effects/effect_kit.h"
#include "effects/effect_record.h"
#include "effects/position_steps.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "story/speech.h"

namespace {

// Situation codes that ComposeSituationLine turns into the appeal, acceptance and refusal lines.
constexpr int kAppeal = 22;
constexpr int kAcceptance = 23;
constexpr int kRefusal = 24;
constexpr int kSuccessSound = 9;
constexpr int kPersuasionSkill = 81;
constexpr int kCharismaSkill = 89;
// A profile of this Kind, or with Pride 10 or more, is never persuadable.
constexpr int kUnpersuadableKind = 4;
constexpr int kUnpersuadablePride = 10;

// Each side has six unit places from its leader place: unit 1 for side 0 and kFirstDefenderUnit
// for side 1.
int LeaderUnitOf(int side) { return side == 0 ? 1 : kFirstDefenderUnit; }
int IsLeaderUnit(int unit) { return unit == 1 || unit == kFirstDefenderUnit; }
// Walking, speech and other animation run only when the battle is not automatic.
int IsShown() { return BattleState.Auto == 0; }

// The country of the side's leader, 0 when it has none.
int SideCountry(int side) {
  const int c = UnitCharacter(LeaderUnitOf(side));
  const int k = c ? CharacterStates[c].Country : 0;
  return IsCountryId(k) ? k : 0;
}

int UnitsWithCharacter(int side) {
  int n = 0;
  for (int unit = LeaderUnitOf(side); unit < LeaderUnitOf(side) + 6; unit++) {
    n += UnitCharacter(unit) != 0;
  }
  return n;
}

// The side's first unit without a character among its five non-leader
// places whose member slot in the division is free too; 0 when none.
int FreePlace(int side, int division) {
  // The place's offset 1..5 from the leader is also the division's member slot, so a place is free
  // only when both the unit and that member slot are empty.
  for (int unit = LeaderUnitOf(side) + 1; unit < LeaderUnitOf(side) + 6; unit++) {
    const int slot = unit - LeaderUnitOf(side);
    if (IsOccupiedUnit(unit)) continue;
    if (IsDivisionId(division) && Divisions[division].Members[slot] != 0) continue;
    return unit;
  }
  return 0;
}

// Down, paralysed or under the third condition.
int IsHeldDown(const BattleUnit& u) { return u.Down || u.Paralysis > 0 || u.Condition3 > 0; }

int Standing(int unit) {
  const int c = UnitCharacter(unit);
  return c != 0 && CharacterStates[c].Hp > 0;
}

// A record of the id acting for the unit (and toward target), or nullptr.
Effect* StartUnitEffect(int id, int waitClass, int unit, int target) {
  // Answers nullptr when SpawnEffectRecord has no record to give, so callers can fall back.
  const int index = SpawnEffectRecord(id, 1, 0);
  if (index == kNoEffect) return nullptr;
  Effect& e = Effects[index];
  e.WaitClass = waitClass;
  e.Timer = 0;
  e.ActingUnit = unit;
  e.TargetUnit = target;
  return &e;
}

// The unit walks up to the other and stands before it, turned toward it.
void WalkUpTo(int unit, int target) {
  if (!IsShown()) return;
  StartUnitEffect(kPersuasionWalkEffectId, 2, unit, target);
  RunBattleFrames(-1);
}

void Say(int speaker, int listener, int situation) {
  if (!IsShown() || QuitFlag) return;
  char line[kSpeechTextSize];
  // The line is built from the speaker's character and the situation code; the flag it answers is
  // passed on to ShowBattleSpeech.
  const int flag = ComposeSituationLine(line, UnitCharacter(speaker), situation);
  ShowBattleSpeech(speaker, listener, line, flag);
}

// The walk home of a fighter off its place, marked as reacting meanwhile.
void WalkHome(int unit) {
  if (!IsShown() || BattleUnitBody(unit) == nullptr) return;
  // Reacting stays set while the return step runs. If no effect record is free, the body jumps
  // home at once and the mark is cleared.
  BattleUnits[unit].Reacting = 1;
  if (StartUnitEffect(kReturnStepEffectId, 0, unit, 0) == nullptr) {
    BattleUnits[unit].Reacting = 0;
    Effect* body = BattleUnitBody(unit);
    body->X = BodyHomeX(*body);
    body->Y = BodyHomeY(*body);
    UpdateSpriteShadowLine(*body);
  }
}

// The refused target strikes the negotiator with the counterstrike art.
void StrikeBack(int target, int negotiator) {
  BattleUnit& t = BattleUnits[target];
  // The target's command, target and art are saved, replaced by a kPersuasionCounterArt attack on
  // the negotiator, and restored afterwards; ExtraAction is set back to 0.
  const int command = t.Command, aim = t.Target, art = t.ArtOrSlot;
  t.Command = kCommandArt;
  t.Target = negotiator;
  t.ArtOrSlot = kPersuasionCounterArt;
  t.ExtraAction = kPersuasionExtraAction;
  // The strike is played or applied only when ResolveAction answers a nonzero main target.
  const int main = ResolveAction(target);
  LogBattleLine("act %d cmd=%d art=%d target=%d extra=%d counter=%d", target, kCommandArt,
                kPersuasionCounterArt, main, t.ExtraAction, t.CounterFlag);
  if (main != 0) {
    if (IsShown()) {
      WalkUpTo(target, negotiator);
      StartActionEffect(target, negotiator, kPersuasionCounterArt, 0);
    } else {
      ApplyActionInstantly(target, negotiator, kPersuasionCounterArt);
    }
  }
  t.Command = command;
  t.Target = aim;
  t.ArtOrSlot = art;
  t.ExtraAction = 0;
  MarkDownedUnits();
}

// The menus' window of unit names: one line every 20 pixels for each unit
// of the range with a character; the hovered selectable unit or 0.
template <typename Greyed>
int DrawUnitNameList(int x, int first, Greyed&& greyed) {
  // Lines are packed, so an empty place leaves no gap and a unit's y depends on how many places
  // before it hold characters. A greyed line is drawn grey and cannot be hovered.
  DrawWindowFrame(x, 150, 140, 150, -1);
  int hovered = 0, line = 0;
  for (int unit = first; unit < first + 6; unit++) {
    const int c = UnitCharacter(unit);
    if (c == 0) continue;
    const int y = 165 + 20 * line++;
    const int grey = greyed(unit) ? 1 : 0;
    DrawTextItem(x + 15, y, CharacterNames[c].Text, grey);
    if (!grey && IsPointerIn(x + 15, y, 120, 20)) hovered = unit;
  }
  return hovered;
}

}  // namespace

// A side is refused when PlayerSide names the other side, once PersuasionTried is set, or in quest
// mode. Otherwise it needs a standing, persuadable unit on the other side.
int CanPersuade(int side) {
  if (side != 0 && side != 1) return 0;
  if ((side == 0 && BattleState.PlayerSide == 1) || (side == 1 && BattleState.PlayerSide == 0)) {
    return 0;
  }
  if (BattleState.PersuasionTried == 1 || ScenarioState.QuestMode == 1) return 0;
  const int first = LeaderUnitOf(1 - side);
  for (int unit = first; unit < first + 6; unit++) {
    if (Standing(unit) && IsPersuadable(unit, side)) return 1;
  }
  return 0;
}

// The persuading side's country needs a free character place. A leader target also needs a free
// division place and room for every character of its side: with a cap of 50 and 46 characters, a
// leader whose side holds 5 is refused.
int IsPersuadable(int target, int side) {
  if (side != 0 && side != 1) return 0;
  const int k = SideCountry(side);
  if (k == 0) return 0;
  const Country& country = Countries[k];
  if (country.CharacterCap <= country.CharacterCount) return 0;
  const int targetSide = UnitSideOf(target);
  if (IsLeaderUnit(target)) {
    if (country.DivisionCap <= country.DivisionCount) return 0;
    if (country.CharacterCap <= country.CharacterCount + UnitsWithCharacter(targetSide)) return 0;
  }
  if (!Standing(target) || targetSide == side) return 0;
  const int c = UnitCharacter(target);
  const CharacterProfile& p = CharacterProfiles[c];
  // Only Nature 0 characters of the monster country qualify.
  if (CharacterStates[c].Country != kMonsterCountry || p.Nature != 0 ||
      p.Kind == kUnpersuadableKind || p.Pride >= kUnpersuadablePride) {
    return 0;
  }
  // A non-leader target also needs a free place in the division of the persuading side's leader.
  if (!IsLeaderUnit(target)) {
    const int leader = UnitCharacter(LeaderUnitOf(side));
    if (FreePlace(side, CharacterStates[leader].Division) == 0) return 0;
  }
  return 1;
}

// The chance uses the karma distance d, the target side's other standing characters c, the
// negotiator's Pride r, the target's HP figure h and the negotiator's country prestige. The sign
// of the prestige term follows the target's karma. Prestige 7000 and target karma 40 give a/200 =
// 10; with d 20, r 2, c 3 and h 60 that is 10 + 80 - 10 - 30 - 30 = 20.
int ComputePersuasionChance(int negotiator, int target) {
  const int nc = UnitCharacter(negotiator), tc = UnitCharacter(target);
  if (nc == 0 || tc == 0) return 0;
  const CharacterProfile &np = CharacterProfiles[nc], &tp = CharacterProfiles[tc];
  const CharacterState &ns = CharacterStates[nc], &ts = CharacterStates[tc];
  const int d = std::abs(np.Karma - tp.Karma);
  int c = 0;
  const int first = LeaderUnitOf(UnitSideOf(target));
  for (int unit = first; unit < first + 6; unit++) {
    if (unit != target && UnitCharacter(unit) != 0 && BattleUnits[unit].Down == 0) c++;
  }
  const int r = np.Pride;
  const int h = ComputePercent(ts.MaxHp, ts.Hp);
  const int prestige = IsCountryId(ns.Country) ? Countries[ns.Country].Prestige : 0;
  const int a = tp.Karma < 51 ? prestige - 5000 : 5000 - prestige;
  int chance = a / 200 + (100 - d) - 5 * r - 10 * c - h / 2;
  if (ns.Class == ts.Class) chance += 10;
  if (IsLeaderUnit(target)) chance -= 2 * r + 10;
  // Negative chances are lifted to 0 before the skill bonuses, so skills 81 and 89 still give 30
  // and 20 from nothing.
  if (chance < 0) chance = 0;
  if (BattleSkillCount(nc, kPersuasionSkill) > 0) chance += 30;
  if (BattleSkillCount(nc, kCharismaSkill) > 0) chance += 20;
  // A target more than five levels above the negotiator cannot be persuaded at all.
  if (ns.Level + 5 < ts.Level) chance = 0;
  return chance < 0 ? 0 : (chance > 100 ? 100 : chance);
}

// Cancelling the negotiator goes back to the target choice after a short sleep. Cancelling the
// target, or making one attempt, ends the menu, and the camera moves back either way.
void RunPersuasionMenu(int side) {
  while (QuitFlag == 0) {
    const int target = ChoosePersuasionTarget(side);
    if (target == 0) break;
    const int negotiator = ChooseNegotiator(side, target);
    if (negotiator == 0) {
      Sleep(30);
      continue;
    }
    AttemptPersuasion(negotiator, target);
    break;
  }
  MoveBattleCamera(100, 0, 0, 0);
}

int ChoosePersuasionTarget(int side) {
  const int x = MenuX(side, 635, 5);
  return RunUnitChoice(side, x, 2, [&] {
    const int hovered = DrawUnitNameList(x, LeaderUnitOf(1 - side), [&](int unit) {
      return !(Standing(unit) && IsPersuadable(unit, side));
    });
    DrawHelpBox("説得対象を選択して下さい。", MenuX(side, 800, 5), 305);
    return hovered;
  });
}

int ChooseNegotiator(int side, int target) {
  const int x = MenuX(side, 635, 5);
  return RunUnitChoice(side, x, 1, [&] {
    // A negotiator is greyed when down, paralysed, under the third condition or settings-locked;
    // the hovered one shows its chance right-aligned at x + 90.
    const int hovered = DrawUnitNameList(x, LeaderUnitOf(side), [](int unit) {
      return IsHeldDown(BattleUnits[unit]) ||
             CharacterProfiles[UnitCharacter(unit)].SettingsLocked == 1;
    });
    if (hovered > 0) {
      DrawWindowFrame(x, 305, 120, 45, -1);
      DrawTextItem(x + 15, 320, "成功率", -1);
      char number[16];
      std::snprintf(number, sizeof number, "%d", ComputePersuasionChance(hovered, target));
      const int w = MeasureTextWidth(number, static_cast<int>(std::strlen(number)), CurrentFont);
      DrawTextItem(x + 90 - w, 320, number, -1);
      DrawTextItem(x + 92, 320, "%", -1);
    }
    DrawHelpBox("交渉するキャラを選択して下さい。", MenuX(side, 800, 5), 355);
    return hovered;
  });
}

int AttemptPersuasion(int negotiator, int target) {
  const int tc = UnitCharacter(target);
  if (UnitCharacter(negotiator) == 0 || tc == 0) return 0;
  // The chance is fixed before the walk and the appeal, and one RollRandom(100) decides it.
  const int p = ComputePersuasionChance(negotiator, target);
  WalkUpTo(negotiator, target);
  Say(negotiator, target, kAppeal);
  const int won = RollRandom(100) < p ? 1 : 0;
  LogBattleLine("persuade %d %d chance=%d ok=%d", negotiator, target, p, won);
  int stays = target;  // the target's unit after the attempt, 0 when it left it
  if (won) {
    Say(target, negotiator, kAcceptance);
    if (IsShown()) FocusCameraOnUnit(target, 0, 0);
    char text[96];
    std::snprintf(text, sizeof text, "%sの説得に成功しました！", CharacterNames[tc].Text);
    PlayMenuSound(kSuccessSound);
    ShowBattleMessage(text, -1, 0, 0);
    // A won leader ends the battle for the negotiator's side, where units below kFirstDefenderUnit
    // are attackers.
    if (IsLeaderUnit(target)) {
      BattleUnits[target].Persuaded = 1;
      BattleState.Result = negotiator < kFirstDefenderUnit ? kAttackerWon : kDefenderWon;
    } else {
      MoveOverPersuadedUnit(negotiator, target);
      stays = 0;
    }
  } else {
    Say(target, negotiator, kRefusal);
    StrikeBack(target, negotiator);
  }
  if (IsShown()) {
    const BattleUnit& n = BattleUnits[negotiator];
    // The negotiator walks home only if not down or paralysed, and the target only if it kept its
    // unit.
    if (n.Down == 0 && n.Paralysis <= 0) WalkHome(negotiator);
    if (stays != 0 && UnitCharacter(stays) != 0) WalkHome(stays);
    RunBattleFrames(-2);
  }
  // The flag is set whether or not the attempt worked, so CanPersuade refuses any further attempt
  // in this battle.
  BattleState.PersuasionTried = 1;
  CheckBattleEnd();
  return won;
}

// Moves the persuaded character's unit to a free place of the negotiator's side and division. It
// rewrites the character's country, division and position, and points effects and battle tables at
// the new place. It answers the new unit, or 0 when a character, the division or a free place is
// missing.
int MoveOverPersuadedUnit(int negotiator, int target) {
  const int nc = UnitCharacter(negotiator), tc = UnitCharacter(target);
  if (nc == 0 || tc == 0) return 0;
  const int side = UnitSideOf(negotiator);
  const int dn = CharacterStates[nc].Division, kn = CharacterStates[nc].Country;
  if (!IsDivisionId(dn)) return 0;
  const int to = FreePlace(side, dn);
  if (to == 0) return 0;
  const int slot = to - LeaderUnitOf(side);
  CharacterState& ts = CharacterStates[tc];
  const int dt = ts.Division, st = ts.DivisionSlot, kt = ts.Country;

  // The first kBattleUnitClearedWords 4-byte words are copied and then cleared at the old place,
  // and both places' hit records are wiped.
  std::memcpy(&BattleUnits[to], &BattleUnits[target], kBattleUnitClearedWords * 4);
  std::memset(&BattleUnits[target], 0, kBattleUnitClearedWords * 4);
  std::memset(HitRecords[target], 0, sizeof HitRecords[target]);
  std::memset(HitRecords[to], 0, sizeof HitRecords[to]);
  // The old division slot is freed only while it still holds this character.
  if (IsDivisionId(dt) && st >= 0 && st < kDivisionMembers && Divisions[dt].Members[st] == tc) {
    Divisions[dt].Members[st] = 0;
  }
  const CharacterState& ns = CharacterStates[nc];
  ts.Country = kn;
  ts.Division = dn;
  ts.DivisionSlot = slot;
  ts.Position = 0;
  ts.Cell = ns.Cell;
  ts.Base = ns.Base;
  for (int32_t& word : ts.MonsterValues) word = 0;
  ts.Status = Divisions[dn].Status;
  Divisions[dn].Members[slot] = tc;

  BattleUnit& f = BattleUnits[to];
  f.Character = tc;
  f.Division = dn;
  f.MemberSlot = slot;
  f.Side = side;
  f.Persuaded = 1;
  // Every effect of the fighter (its body first) follows it to the new place.
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id > 0 && Effects[i].ActingUnit == target) Effects[i].ActingUnit = to;
    if (Effects[i].Id > 0 && Effects[i].TargetUnit == target) Effects[i].TargetUnit = to;
  }
  MoveBattleTableUnit(target, to);
  // The character count moves from the old country to the new one.
  if (kn > 0) Countries[kn].CharacterCount++;
  if (kt > 0) Countries[kt].CharacterCount--;
  LogBattleLine("moved %d to=%d char=%d div=%d", target, to, tc, dn);

  // The new home; the body stays where it stands and walks there.
  Effect* body = IsShown() ? BattleUnitBody(to) : nullptr;
  // The body's position is saved before SetUnitHomePosition and put back after it, so WalkHome
  // walks the body from where it stood to its new home.
  const int x = body ? body->X : 0, y = body ? body->Y : 0;
  SetUnitHomePosition(to);
  f.Row = ts.Position < 4 ? 0 : 1;
  f.StartRow = f.Row;
  if (body == nullptr) return to;
  body->X = x;
  body->Y = y;
  // The body faces the way of its new side.
  body->Mirror = side;
  UpdateSpriteShadowLine(*body);
  LoadCharacterFace(tc, to, 0);
  FreeFaceSlot(target);
  WalkHome(to);
  return to;
}

/*
 * Works out what fighters gain from their actions and from a finished battle, and hands out loot.
 * GrantActionGrowth counts how many units an art reaches, then splits experience, stat growth
 * points and skill points by that count through GrantExperience, GrantGrowthPoints and
 * GrantSkillPoints. ApplyBattleResults calls ProcessCharacterGrowth, which turns the stored points
 * into levels, base stat rises and acquired skills, and grows equipped items through GrowItemStat
 * and GrowItemSkill. DistributeLoot rolls drops from downed non-player fighters through
 * RollLootDrop or GrantExclusiveItem, then moves gold and items between the divisions of units 1
 * and kFirstDefenderUnit. Messages go only to the player's characters and divisions.
 */
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "battle/art_rules.h"
#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "effects/effect_kit.h"
#include "effects/utility_effects.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/lists.h"
#include "roster/roster_rules.h"

namespace {

enum Stat { kHp, kAp, kStr, kVit, kDex, kAgi, kMag, kCom };

// Returns 0 for an empty row or a row without a valid character id; every caller treats 0 as "no
// character here".
int CharOf(int unit) {
  return IsOccupiedUnit(unit) && IsCharacterId(BattleUnits[unit].Character)
             ? BattleUnits[unit].Character
             : 0;
}
// Skill 52 is tested through this throughout the file, and each time it raises a gain by 25%.
int Has(int character, int skill) { return CountCharacterSkill(character, skill) > 0; }
// This flag is set by ProcessCharacterGrowth once a skill reaches 1500 points; after that,
// AddSkillPoints stops feeding the skill.
int Acquired(int character, int skill) {
  return CharacterSkillSets[character].Acquired[skill] != 0;
}
// Only item types 10 and 11 count as armour for growth and for skill 16 training.
int IsArmour(int item) {
  int type = ItemDefinitionOf(item).Type;
  return IsItemId(item) && (type == 10 || type == 11);
}
// Skills of grade 99 and of kinds 1 and 3 are never trained.
int IsTrainable(int skill) {
  const SkillDefinition& d = SkillDefinitionOf(skill);
  return IsSkillId(skill) && d.Worth != 99 && d.Category != 1 && d.Category != 3;
}
// Points go only to a trainable skill the character has not yet acquired, and
// ForgetCheckedSkillPoints runs after each change.
void AddSkillPoints(int character, int skill, int points) {
  if (IsCharacterId(character) && IsTrainable(skill) && !Acquired(character, skill)) {
    int32_t& held = CharacterSkillPointSets[character].Points[skill];
    held = AddPinned32(held, points);
    ForgetCheckedSkillPoints(character);
  }
}
// These are the eight per-stat counters, indexed by Stat; ProcessCharacterGrowth turns a counter
// of 3500 into a base stat rise.
int32_t* GrowthPoints(int character) { return CharacterGrowthPointSets[character].Points; }

// The three stats a class growth type favours.
constexpr int kGrowthStats[17][3] = {
    {kHp, kHp, kHp},    {kHp, kStr, kVit},  {kAp, kMag, kMag},  {kHp, kHp, kHp},
    {kDex, kAgi, kDex}, {kHp, kStr, kVit},  {kAp, kMag, kAp},   {kAp, kDex, kMag},
    {kHp, kAp, kCom},   {kAp, kDex, kMag},  {kStr, kDex, kAgi}, {kDex, kAgi, kAgi},
    {kAp, kDex, kAgi},  {kDex, kAgi, kAgi}, {kAp, kMag, kMag},  {kStr, kDex, kMag},
    {kHp, kStr, kVit},
};
// The growth type is the first exclusive group of the character's class, using class 0 when the id
// is invalid. A value outside 1..16 becomes 0, which favours no stat.
int GrowthTypeOf(int character) {
  int type = ClassDefinitions[IsClassId(CharacterStates[character].Class)
                                  ? CharacterStates[character].Class
                                  : 0]
                 .ExclusiveGroups[0];
  return type >= 1 && type <= 16 ? type : 0;
}

int IsPlayers(int character) {
  return IsCharacterId(character) &&
         CharacterStates[character].Country == ScenarioState.PlayerCountry;
}

// Announces a result of the player's own character.
void Announce(int character, const char* text, int sound, int noticeMode) {
  if (!IsPlayers(character)) return;
  // Mode 1 plays the sound and shows a notice box. Any other mode uses the battle message window.
  if (noticeMode == 1) {
    PlaySoundEffect(sound, 0, Settings.SoundOff);
    ShowNotice(text);
    return;
  }
  // In a drawn battle, the camera first moves to the first unit holding the character.
  if (BattleState.Auto == 0) {
    for (int unit = 1; unit <= kLastBattleUnit; unit++) {
      if (BattleUnits[unit].Character == character) {
        FocusCameraOnUnit(unit, 0, 0);
        break;
      }
    }
  }
  ShowBattleMessage(text, -1, sound, 0);
}

// The sparkles over an item of the player's fighter that grew in a drawn
// battle, once the fighter has stopped acting (20 frames at most).
void ShowItemGrowth(int unit, int slot) {
  // Nothing is drawn for automatic battles, for characters of other countries, or for a unit
  // without a body.
  if (BattleState.Auto != 0 || !IsPlayers(CharOf(unit)) || BattleUnitBody(unit) == nullptr) return;
  // The wait is capped at 20 frames, so a fighter that stays acting or down cannot stall the
  // result.
  for (int f = 0; f < 20 && (BattleUnits[unit].Acting || BattleUnits[unit].Down); f++) {
    RunBattleFrames(1);
  }
  // When no effect record is free, the sparkles are skipped but the frames still run.
  int index = SpawnEffectRecord(kItemGrowthEffectId, 1, 0);
  if (index != kNoEffect) {
    Effects[index].WaitClass = 2;
    Effects[index].ActingUnit = unit;
    Effects[index].Param1 = slot;
  }
  RunBattleFrames(-2);
}

}  // namespace

// The base is 22 plus 6 for each level the opponent is above the character. For example, levels 10
// against 12 give 34, and a multiplier of 155 (Kind 0 battle and opponent profile kind below 3)
// makes 52, which a divisor of 2 turns into 26.
void GrantExperience(int character, int opponent, int divisor, int mode) {
  if (!IsCharacterId(character) || !IsCharacterId(opponent) || divisor <= 0) return;
  CharacterState& s = CharacterStates[character];
  // A much stronger character gets a negative base; for example, level 20 against 10 gives -38,
  // which the floor at 1 turns into 1.
  int e = (CharacterStates[opponent].Level - s.Level) * 6 + 22;
  if (Has(character, 52)) e = e * 125 / 100;
  int multiplier = 100;
  if (BattleState.Kind == 0) multiplier += 25;
  if (CharacterProfiles[opponent].Kind < 3) multiplier += 30;
  e = std::max(1, e * multiplier / 100 / divisor);
  // Mode 0 halves the amount in quest mode, keeping at least 1. Any other mode multiplies by 3.5
  // and doubles that in quest mode.
  if (mode == 0) {
    if (ScenarioState.QuestMode) e = std::max(1, e / 2);
  } else {
    e = e * 350 / 100;
    if (ScenarioState.QuestMode) e *= 2;
  }
  // The amount is worked out first but thrown away for characters at level 20 or above and for
  // profile kind 3.
  if (s.Level >= 20 || CharacterProfiles[character].Kind == 3) return;
  s.Exp += e;
}

void GrantGrowthPoints(int actor, int target, int art, int targets) {
  int a = CharOf(actor), t = CharOf(target);
  const ArtDefinition& d = ArtDefinitionOf(art);
  if (a != 0) {
    // A single target gives the actor f = 100 and several give 50, so the per-hit share l is 4 or
    // 2 (5 with skill 52 on a single target).
    int f = targets == 1 ? 100 : 50;
    if (Has(a, 52)) f = f * 125 / 100;
    if (CharacterProfiles[a].GrowthPotential > 0) {
      int l = f * 4 / 100;
      // Units 1 and kFirstDefenderUnit lead their sides, so only a leader's actions feed Com.
      if (actor == 1 || actor == kFirstDefenderUnit) GrowthPoints(a)[kCom] += l;
      for (int code : d.GrowthCodes) {
        // A code holds a stat in its hundreds and a percentage in the rest. For example, 305 gives
        // Vit f*5/100 points, which is 5 when f is 100. Codes of 800 or more, and codes with a
        // rest of 0, are skipped.
        int stat = code / 100, rest = code % 100;
        if (code > 0 && code < 800 && rest != 0) GrowthPoints(a)[stat] += f * rest / 100;
      }
      // Type 3 picks any stat 0..6 from the hundreds of RollRandom(699). Types 1..16 pick one of
      // their three kGrowthStats entries from the hundreds of RollRandom(299).
      int type = GrowthTypeOf(a);
      if (type == 3) {
        GrowthPoints(a)[RollRandom(699) / 100] += l;
      } else if (type != 0) {
        GrowthPoints(a)[kGrowthStats[type][RollRandom(299) / 100]] += l;
      }
    }
  }
  // The target always gains m HP. Attack type 0 adds Vit, type 1 adds Mag, and type 2 splits m/2
  // to each, so m = 3 gives 1 to each.
  if (t != 0 && CharacterProfiles[t].GrowthPotential > 0) {
    int m = Has(t, 52) ? 3 : 2;
    GrowthPoints(t)[kHp] += m;
    if (d.AttackType == 0) GrowthPoints(t)[kVit] += m;
    if (d.AttackType == 1) GrowthPoints(t)[kMag] += m;
    if (d.AttackType == 2) {
      GrowthPoints(t)[kVit] += m / 2;
      GrowthPoints(t)[kMag] += m / 2;
    }
  }
}

// The caller must pass targets above 0, since c is 100/targets. For example, 3 targets give 33,
// quest mode makes that 23, and skill 52 makes f 28.
void GrantSkillPoints(int actor, int target, int art, int targets) {
  int a = CharOf(actor), t = CharOf(target);
  if (a == 0) return;
  const ArtDefinition& d = ArtDefinitionOf(art);
  int c = 100 / targets;
  if (ScenarioState.QuestMode) c = c * 70 / 100;
  int f = Has(a, 52) ? c * 125 / 100 : c;
  // The trained skill gains f*(TrainingBonus+3)/100, for example 5 with bonus 2 and f 100. A
  // target with a character also trains it, by at least 1 plus RollRandom(2).
  if (d.TrainedSkill > 0) {
    // The art's and skills' words come from files: any value.
    AddSkillPoints(a, d.TrainedSkill,
                   MulDivClamp32(f, static_cast<int64_t>(d.TrainingBonus) + 3, 100));
    if (t != 0) {
      int ct = Has(t, 52) ? c * 125 / 100 : c;
      AddSkillPoints(t, d.TrainedSkill, std::max(1, ct * 4 / 100) + RollRandom(2));
    }
  }
  // h is 3% of f and at least 1. Weapon kinds 1..7 train skills 7..13.
  int h = std::max(1, f * 3 / 100);
  if (d.WeaponKind >= 1 && d.WeaponKind <= 7) AddSkillPoints(a, d.WeaponKind + 6, h);
  if (t != 0) {
    // Each grade 3 armour piece the target wears trains skill 16 separately, so two pieces give
    // 2h.
    for (int s = 0; s < 4; s++) {
      int item = CharacterEquipmentSets[t].Slots[s].ItemId;
      if (IsArmour(item) && ItemDefinitionOf(item).Grade == 3) AddSkillPoints(t, 16, h);
    }
  }
  // The gain is (8 - Worth/2)% of f plus RollRandom(2); for example, Worth 6 with f 100 gives 5
  // plus the roll.
  auto learnGain = [&](int skill) {
    return AddPinned32(MulDivClamp32(8 - SkillDefinitionOf(skill).Worth / 2, f, 100),
                       RollRandom(2));
  };
  const ClassDefinition& cls =
      ClassDefinitions[IsClassId(CharacterStates[a].Class) ? CharacterStates[a].Class : 0];
  // Only the first trainable, unacquired class skill gains, so class skills are learnt one at a
  // time in list order.
  for (int skill : cls.ClassSkills) {
    if (!IsTrainable(skill) || Acquired(a, skill)) continue;
    AddSkillPoints(a, skill, learnGain(skill));
    break;
  }
  // Every trainable, unacquired skill carried on the actor's four equipment slots gains, with no
  // limit to one.
  for (int s = 0; s < 4; s++) {
    int skill = CharacterEquipmentSets[a].Slots[s].Skill;
    if (IsTrainable(skill) && !Acquired(a, skill)) AddSkillPoints(a, skill, learnGain(skill));
  }
  if (t != 0) {
    // The target's equipped skills are tried in order; a skill is passed over when RollRandom(100)
    // <= 49. The first skill that survives the roll gains (4 - Worth/3)% of f and ends the loop.
    for (int skill : CharacterProfiles[t].EquippedSkills) {
      if (!IsTrainable(skill) || Acquired(a, skill) || RollRandom(100) <= 49) continue;
      AddSkillPoints(a, skill, MulDivClamp32(4 - SkillDefinitionOf(skill).Worth / 3, f, 100));
      break;
    }
  }
  // Spells of kind 1 train skill 53, spells of kinds 2 and 3 train skill 43, and weapon kinds 5
  // and 6 train skill 37. These are the skills that add 15 to the turn order of such arts in
  // TurnOrderValue.
  int k = std::max(1, f * 4 / 100);
  if (d.SpellFlag == 1 && d.Kind == 1) AddSkillPoints(a, 53, k + RollRandom(2));
  if (d.SpellFlag == 1 && (d.Kind == 2 || d.Kind == 3)) AddSkillPoints(a, 43, k + RollRandom(2));
  if (d.WeaponKind == 5 || d.WeaponKind == 6) AddSkillPoints(a, 37, k + RollRandom(2));
}

// n is the number of units the art reaches, and it divides every gain below. Scopes 0 and 5 reach
// one unit, scopes 3 and 4 reach HitCount units, and scopes 1 and 2 count the fighters with
// characters on the targeted side.
void GrantActionGrowth(int actor, int target, int art) {
  const ArtDefinition& d = ArtDefinitionOf(art);
  int n = 0;
  if (d.Scope == 0 || d.Scope == 5) n = 1;
  if (d.Scope == 3 || d.Scope == 4) n = d.HitCount;
  if (d.Scope == 1 || d.Scope == 2) {
    // Side 1 aims at the actor's own side; any other value aims at the opposite side.
    int side = d.Side == 1 ? UnitSideOf(actor) : 1 - UnitSideOf(actor);
    for (int u = 1; u <= kLastBattleUnit; u++) {
      if (CharOf(u) == 0 || UnitSideOf(u) != side) continue;
      // Scope 1 counts only row 0, and downed fighters count only when the art has OnDowned set.
      if (d.Scope == 1 && BattleUnits[u].Row != 0) continue;
      if (BattleUnits[u].Down && d.OnDowned == 0) continue;
      n++;
    }
  }
  // Any other scope leaves n at 0, so nothing is granted.
  if (n <= 0 || CharOf(actor) == 0) return;
  int t = CharOf(target);
  // Damage arts grow each piece of the target's armour that still has GrowthCount, by 10/n points.
  // With more than 10 units the share is 0, and a RollRandom(500) > 249 roll gives 1 instead.
  if (d.Kind == 1 && t != 0) {
    for (int s = 0; s < 4; s++) {
      ItemRecord& item = CharacterEquipmentSets[t].Slots[s];
      if (!IsArmour(item.ItemId) || item.GrowthCount <= 0) continue;
      int points = 10 / n;
      if (points == 0 && RollRandom(500) > 249) points = 1;
      // Points read from a file stop at the top of their word.
      item.GrowthPoints = AddPinned32(item.GrowthPoints, points);
    }
  }
  // Experience needs a target character, but growth and skill points are still granted to the
  // actor without one.
  if (t != 0) {
    LogBattleLine("gro %d target=%d art=%d n=%d", actor, target, art, n);
    GrantExperience(CharOf(actor), t, n, 0);
  }
  GrantGrowthPoints(actor, target, art, n);
  GrantSkillPoints(actor, target, art, n);
}

namespace {

// The chance in thousandths that item growth accepts the stat for the
// class growth type.
int ItemStatChance(int stat, int type) {
  // This tests whether the growth type is in the given list.
  auto in = [type](std::initializer_list<int> types) {
    for (int t : types) {
      if (t == type) return true;
    }
    return false;
  };
  // 500 marks a stat the type strongly favours, and 100 is the default; the default case covers
  // Com.
  switch (stat) {
    case kHp:
      return in({1, 5, 16}) ? 500 : 100;
    case kAp:
      return in({2, 6, 7}) ? 500 : in({15}) ? 400 : in({8, 9}) ? 300 : 100;
    case kStr:
      return in({16}) ? 500 : in({12}) ? 400 : in({1, 5}) ? 300 : 100;
    case kVit:
      return in({16}) ? 500 : in({1, 5}) ? 300 : 100;
    case kDex:
      return in({4, 10, 11}) ? 500 : in({12, 13}) ? 300 : 100;
    case kAgi:
      return in({11, 13}) ? 500 : in({12}) ? 300 : 100;
    case kMag:
      return in({2, 6, 7, 15}) ? 500 : in({14}) ? 400 : 100;
    default:
      return in({8}) ? 500 : in({5, 9}) ? 300 : 100;
  }
}

}  // namespace

// While this hook is null, item skill growth never happens, and AddHardModeBonuses skips its skill
// roll.
void (*AddRandomItemSkillHook)(ItemRecord* item, int tier, int character) = nullptr;

void GrowItemSkill(int unit, int slot) {
  int c = CharOf(unit);
  if (c == 0 || slot < 0 || slot >= 4 || AddRandomItemSkillHook == nullptr) return;
  ItemRecord& item = CharacterEquipmentSets[c].Slots[slot];
  // Only items of type 11 or below that carry no skill yet can gain one.
  if (!IsItemId(item.ItemId) || ItemDefinitionOf(item.ItemId).Type > 11 || item.Skill != 0) return;
  // The roll passes only when RollRandom(100) returns exactly 8.
  if (RollRandom(100) != 8) return;
  // The tier comes from the level of the opposing side's leader minus 10. For example, level 15
  // gives tier 5, and level 10 or below gives nothing.
  int leader = CharOf(unit < kFirstDefenderUnit ? kFirstDefenderUnit : 1);
  int level = leader != 0 ? CharacterStates[leader].Level : 0;
  if (level <= 10) return;
  AddRandomItemSkillHook(&item, level - 10, c);
  // The hook may still leave the item without a skill; then nothing is recalculated or announced.
  if (item.Skill == 0) return;
  RecalculateCharacter(c, 1);
  ShowItemGrowth(unit, slot);
  char text[160];
  JoinTextLong(text, CharacterNames[c].Text, "の");
  JoinTextLong(text, text, CharacterEquipmentNameSets[c].Names[slot].Text);
  JoinTextLong(text, text, "は");
  JoinTextLong(text, text, SkillNames[IsSkillId(item.Skill) ? item.Skill : 0].Text);
  JoinTextLong(text, text, "の力を得た！");
  Announce(c, text, 9, 0);
}

void GrowItemStat(int unit, int slot) {
  int c = CharOf(unit);
  if (c == 0 || slot < 0 || slot >= 4) return;
  ItemRecord& item = CharacterEquipmentSets[c].Slots[slot];
  // An item whose GrowthCount has dropped below 1 no longer grows.
  if (!IsItemId(item.ItemId) || ItemDefinitionOf(item.ItemId).Type > 11 || item.GrowthCount < 1)
    return;
  int type = GrowthTypeOf(c);
  int k = -1;
  // Each of up to 20 tries draws a stat from RollRandom(7) and keeps it with the ItemStatChance
  // per mille for the growth type. If no try succeeds, an unweighted draw is used.
  for (int tries = 0; tries < 20 && k < 0; tries++) {
    int pick = RollRandom(7);
    if (RollRandom(1000) < ItemStatChance(pick, type)) k = pick;
  }
  if (k < 0) k = RollRandom(7);
  // HP rises by 10, AP by 3 and every other stat by 1.
  int32_t* bonuses[8] = {&item.Hp,  &item.Ap,  &item.Str, &item.Vit,
                         &item.Dex, &item.Agi, &item.Mag, &item.Com};
  // A bonus read from a file stops at the top of its word.
  *bonuses[k] = AddPinned32(*bonuses[k], k == kHp ? 10 : (k == kAp ? 3 : 1));
  // Each stat growth uses 5 of GrowthCount; a count of 3 becomes -2, which then fails the check
  // above.
  item.GrowthCount -= 5;
  RecalculateCharacter(c, 1);
  static const char* const kPowers[8] = {"はＨｐ＋の力を得た！",   "はＡｐ＋の力を得た！",
                                         "はＳｔｒ＋の力を得た！", "はＶｉｔ＋の力を得た！",
                                         "はＤｅｘ＋の力を得た！", "はＡｇｉ＋の力を得た！",
                                         "はＭａｇ＋の力を得た！", "はＣｏｍ＋の力を得た！"};
  ShowItemGrowth(unit, slot);
  char text[160];
  JoinTextLong(text, CharacterNames[c].Text, "の");
  JoinTextLong(text, text, CharacterEquipmentNameSets[c].Names[slot].Text);
  JoinTextLong(text, text, kPowers[k]);
  Announce(c, text, 9, 0);
  // GrowthPoints are cleared only after the message, so the next growth needs the full threshold
  // again.
  item.GrowthPoints = 0;
}

void ProcessCharacterGrowth(int unit, int character, int noticeMode) {
  if (!IsCharacterId(character)) return;
  CharacterState& s = CharacterStates[character];
  CharacterProfile& p = CharacterProfiles[character];
  const char* name = CharacterNames[character].Text;
  char text[160];
  // Only one level is gained per call, and the excess is lost; for example, 1030 experience gives
  // one level and leaves 0.
  if (s.Exp >= 1000) {
    s.Level++;
    RecalculateCharacter(character, 1);
    s.Exp = 0;
    JoinTextLong(text, name, "ＬｖＵｐ！");
    Announce(character, text, 29, noticeMode);
  }
  static const char* const kStatUp[8] = {"ＨｐＵｐ！",   "ＡｐＵｐ！",   "ＳｔｒＵｐ！",
                                         "ＶｉｔＵｐ！", "ＤｅｘＵｐ！", "ＡｇｉＵｐ！",
                                         "ＭａｇＵｐ！", "ＣｏｍＵｐ！"};
  int32_t* bases[8] = {&p.BaseHp,  &p.BaseAp,  &p.BaseStr, &p.BaseVit,
                       &p.BaseDex, &p.BaseAgi, &p.BaseMag, &p.BaseCom};
  // Each counter at 3500 or more spends 10 GrowthPotential and raises the base by 15 HP, 5 AP or 1
  // for other stats. A potential of 15 allows one rise, then stops at 5.
  for (int k = 0; k < 8; k++) {
    if (GrowthPoints(character)[k] < 3500 || p.GrowthPotential < 10) continue;
    GrowthPoints(character)[k] = 0;
    p.GrowthPotential -= 10;
    *bases[k] += k == kHp ? 15 : (k == kAp ? 5 : 1);
    RecalculateCharacter(character, 1);
    JoinTextLong(text, name, kStatUp[k]);
    Announce(character, text, 9, noticeMode);
  }
  // These are the same limits as IsTrainable, except that Worth 0 is also excluded; a skill is
  // acquired at 1500 points.
  for (int skill = 1; skill < kSkillUsedWords; skill++) {
    const SkillDefinition& d = SkillDefinitions[skill];
    if (d.Worth < 1 || d.Worth > 98 || d.Category == 1 || d.Category == 3) continue;
    if (CharacterSkillPointSets[character].Points[skill] < 1500 || Acquired(character, skill))
      continue;
    CharacterSkillSets[character].Acquired[skill] = 1;
    // The new skill goes into the first empty EquippedSkills slot only when CountCharacterSkill
    // does not already find it. With no empty slot, the skill is acquired but not equipped.
    if (CountCharacterSkill(character, skill) == 0) {
      for (int32_t& slot : p.EquippedSkills) {
        if (slot != 0) continue;
        slot = skill;
        break;
      }
    }
    JoinTextLong(text, name, "は");
    JoinTextLong(text, text, SkillNames[skill].Text);
    JoinTextLong(text, text, "を修得した！");
    Announce(character, text, 9, noticeMode);
  }
  // Mode 1 handles only levels, stats and skills, leaving out item growth.
  if (noticeMode == 1) return;
  for (int slot = 0; slot < 4; slot++) {
    const ItemRecord& item = CharacterEquipmentSets[character].Slots[slot];
    // Only items of types 1..11 whose template has GrowthCount can grow.
    int type = ItemDefinitionOf(item.ItemId).Type;
    if (!IsItemId(item.ItemId) || type < 1 || type > 11 ||
        ItemTemplates[item.ItemId].GrowthCount <= 0)
      continue;
    // The threshold is Level/2*200 + 3000 points; for example, item level 7 needs 3600.
    if (item.GrowthPoints >= ItemDefinitionOf(item.ItemId).Level / 2 * 200 + 3000)
      GrowItemStat(unit, slot);
    // GrowthCount is read again after a possible stat growth, so dropping from 25 to 20 opens the
    // skill roll in the same call.
    if (CharacterEquipmentSets[character].Slots[slot].GrowthCount <= 20) GrowItemSkill(unit, slot);
  }
}

void ApplyBattleResults(int unit) {
  // Downed fighters skip growth processing entirely.
  if (CharOf(unit) != 0 && BattleUnits[unit].Down == 0)
    ProcessCharacterGrowth(unit, CharOf(unit), 0);
}

namespace {

// Material items 450..471 go to the country stock at indices 1..22 rather than to a division.
constexpr int kFirstMaterialItem = 450;
constexpr int kLastMaterialItem = 471;
constexpr int kArtScrollItem = 224;
constexpr int kTitleItem = 227;
constexpr int kStorehouseBoundItem = 232;

int IsPlayersDivision(int division) {
  return IsDivisionId(division) && Divisions[division].Country == ScenarioState.PlayerCountry;
}

// The frame after a loot or gold announcement: a battle frame, or a scene
// frame in an automatic battle.
void RunResultFrame() {
  if (BattleState.Auto == 0) {
    RunBattleFrames(1);
  } else {
    RunSceneFrames(1);
  }
}

// Cuts the name at a whole Shift-JIS character within the 31 bytes an item
// name holds.
void CopyItemName(ItemName* dst, const char* a, const char* b) {
  char joined[96];
  JoinTextLong(joined, a, b);
  int len = 0;
  while (joined[len] != 0) {
    unsigned char lead = static_cast<unsigned char>(joined[len]);
    int width = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
    if (len + width > 31 || (width == 2 && joined[len + 1] == 0)) break;
    len += width;
  }
  std::memcpy(dst->Text, joined, len);
  dst->Text[len] = 0;
}

// Items 224 and 227 dropped by the character: a rolled art, a title named
// after its class.
void PrepareLootItem(int character, ItemName* name, ItemRecord* record) {
  // The art scroll gets art 181 plus the hundreds of RollRandom(499).
  if (record->ItemId == kArtScrollItem) record->Art = 181 + RollRandom(499) / 100;
  if (record->ItemId != kTitleItem) return;
  int cls = CharacterStates[character].Class;
  const char* source = IsClassId(cls) ? ClassNames[cls].Text : "";
  // Classes of id 100 and up take the name of their first class skill instead of the class name.
  if (cls >= 100 && IsClassId(cls))
    source = SkillNames[IsSkillId(ClassDefinitions[cls].ClassSkills[0])
                            ? ClassDefinitions[cls].ClassSkills[0]
                            : 0]
                 .Text;
  CopyItemName(name, source, "の称号");
  // The title keeps its class id in GrowthCount.
  record->GrowthCount = cls;
}

// The dungeon of the base on the division's cell, or 0.
int ExploredDungeon(int division) {
  int cell = Divisions[division].Cell;
  if (!IsMapCell(cell)) return 0;
  int base = MapCells[cell].Base;
  return IsBaseId(base) ? Bases[base].DungeonId : 0;
}

}  // namespace

int (*GetAreaTreasureLevelHook)(int dungeon) = nullptr;
void (*AddRandomItemBonusHook)(ItemRecord* item) = nullptr;
void (*AddRandomItemArtHook)(ItemRecord* item, int tier) = nullptr;

// A free chest slot serves as the working copy, and a free dungeon object must also exist; if
// either is missing, the item stays unchanged.
void AddHardModeBonuses(int division, ItemName* name, ItemRecord* record) {
  if (name == nullptr || record == nullptr || !IsItemId(record->ItemId)) return;
  int object = FindFreeDungeonObject();
  int slot = FindFreeChestItemSlot();
  if (object < 0 || slot < 0) return;
  ItemRecord& scratch = ChestItems[slot];
  std::memcpy(&scratch, record, kItemRecordCopiedBytes);
  int level = 3;
  // The level is 3 unless the division has status 3 and the treasure level hook is set.
  if (IsDivisionId(division) && Divisions[division].Status == 3 && GetAreaTreasureLevelHook)
    level = GetAreaTreasureLevelHook(ExploredDungeon(division));
  // There are 2 bonuses, plus 2, 3 or 4 at levels 8, 9 and 10 or more, plus up to 2 from rolls;
  // for example, level 9 with both rolls gives 7.
  int count = 2;
  if (level == 8) count += 2;
  if (level == 9) count += 3;
  if (level >= 10) count += 4;
  if (RollRandom(512) > 256) count++;
  if (RollRandom(1024) < 256) count++;
  for (int i = 0; i < count; i++) {
    if (AddRandomItemBonusHook) AddRandomItemBonusHook(&scratch);
  }
  // A skill and an art are each added only on a roll of 950 or more.
  if (RollRandom(1000) >= 950 && AddRandomItemSkillHook) AddRandomItemSkillHook(&scratch, level, 0);
  if (RollRandom(1000) >= 950 && AddRandomItemArtHook) AddRandomItemArtHook(&scratch, level);
  std::memcpy(record, &scratch, kItemRecordCopiedBytes);
  // Any difference from the template record marks the item with "＋".
  ItemRecord plain = ItemTemplates[record->ItemId];
  plain.ItemId = record->ItemId;
  if (std::memcmp(record, &plain, kItemRecordCopiedBytes) != 0) {
    char base[sizeof name->Text];
    std::memcpy(base, name->Text, sizeof base);
    CopyItemName(name, base, "＋");
  }
  // The borrowed chest slot and dungeon object are zeroed afterwards.
  std::memset(&scratch, 0, kItemRecordCopiedBytes);
  std::memset(&DungeonObjects[object], 0, kDungeonObjectClearedWords * 4);
}

// This runs only in hard mode, for a player's division, and for profile kinds 0 and 1 with a
// positive personal id.
void GrantExclusiveItem(int division, int character) {
  if (ScenarioState.HardMode != 1 || !IsCharacterId(character) || !IsPlayersDivision(division))
    return;
  const CharacterProfile& p = CharacterProfiles[character];
  // Personal id 0 binds nothing: items without an owner stay.
  if ((p.Kind != 0 && p.Kind != 1) || p.PersonalId <= 0) return;
  // The first storehouse item of the monster country bound to this personal id is given with its
  // owner cleared. It leaves the storehouse only after storing succeeds, and at most one item
  // moves per call.
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    ItemRecord& held = Storehouses[kMonsterCountry].Slots[s];
    if (!IsItemId(held.ItemId) || held.ExclusiveOwner != p.PersonalId) continue;
    ItemName name = StorehouseItemNames[kMonsterCountry].Names[s];
    ItemRecord record = held;
    record.ExclusiveOwner = 0;
    PrepareLootItem(character, &name, &record);
    if (StoreItem(division, kStoreDivision, &name, &record) == kStoreFull) return;
    LogBattleLine("loot %d char=%d item=%d", division, character, record.ItemId);
    ShowItemAcquired(name.Text, &record);
    RunResultFrame();
    ClearItem(&StorehouseItemNames[kMonsterCountry].Names[s], &held);
    return;
  }
}

int RollLootDrop(int division, int character, int entry) {
  if (!IsDivisionId(division) || !IsCharacterId(character) || entry < 0 || entry > 1) return 0;
  // Entry 0 reads words 0 and 1 and entry 1 reads words 2 and 3, each an item id and a per-mille
  // chance.
  int32_t* words = &CharacterStates[character].MonsterValues[entry * 2];
  int item = words[0], chance = words[1];
  if (!IsItemId(item)) return 0;
  int material = item >= kFirstMaterialItem && item <= kLastMaterialItem;
  // Materials never drop in quest mode.
  if (material && ScenarioState.QuestMode) return 0;
  // A one-of-a-kind item that is already owned does not drop again.
  if (ItemDefinitionOf(item).OneOfAKind && IsUniqueItemOwned(item)) return 0;
  // Skill 67 in the division adds 1 to chances below 10 and 25% to others; for example, 40 becomes
  // 50.
  if (HasSkillInDivision(division, 67)) chance = chance < 10 ? chance + 1 : chance * 125 / 100;
  if (RollRandom(1000) >= chance) return 0;
  int country = Divisions[division].Country;
  ItemName name = ItemNames[item];
  ItemRecord record = ItemTemplates[item];
  record.ItemId = item;
  if (material) {
    if (IsCountryId(country)) {
      int32_t& stock = MaterialStocks[country].Amounts[item - kFirstMaterialItem + 1];
      // The stock stops at 999.
      stock = std::min(999, stock + 1);
    }
  } else {
    PrepareLootItem(character, &name, &record);
    int type = ItemDefinitionOf(item).Type;
    if (ScenarioState.HardMode == 1 && type >= 1 && type <= 12)
      AddHardModeBonuses(division, &name, &record);
    // A full division drops nothing and keeps the entry for a later roll.
    if (StoreItem(division, kStoreDivision, &name, &record) == kStoreFull) return 0;
  }
  // The entry is cleared after a drop, so each entry pays out once.
  words[0] = 0;
  words[1] = 0;
  LogBattleLine("loot %d char=%d item=%d", division, character, item);
  if (IsPlayersDivision(division)) {
    if (material) {
      PlaySoundEffect(31, 0, Settings.SoundOff);
      char text[160];
      JoinTextLong(text, name.Text, "を入手しました。国庫へ送ります。");
      ShowNotice(text);
    } else {
      ShowItemAcquired(name.Text, &record);
    }
    RunResultFrame();
  }
  // Item 232 moves from the division's first slot holding it into the country storehouse. It stays
  // with the division when the storehouse returns a negative value.
  if (item == kStorehouseBoundItem && IsCountryId(country)) {
    for (int s = 0; s < kDivisionItemSlots; s++) {
      ItemRecord& held = DivisionItemSets[division].Slots[s];
      if (held.ItemId != kStorehouseBoundItem) continue;
      if (AddItemToStorehouse(country, &DivisionItemNameSets[division].Names[s], &held) >= 0) {
        ClearItem(&DivisionItemNameSets[division].Names[s], &held);
      }
      break;
    }
  }
  return 1;
}

void TakeLoserGoldAndItems(int winner, int loser) {
  if (!IsDivisionId(winner) || !IsDivisionId(loser)) return;
  Division& l = Divisions[loser];
  int amount = l.Gold;
  // Skill 163 raises the amount by 15%; for example, 200 gold becomes 230.
  if (HasSkillInDivision(winner, 163)) amount = amount * 115 / 100;
  if (IsPlayersDivision(winner) && l.Gold > 0) {
    char text[160];
    JoinTextNumberLong(text, "金", amount);
    JoinTextLong(text, text, "を入手した！");
    ShowBattleMessage(text, -1, 7, 0);
    RunResultFrame();
  }
  LogBattleLine("gold %d from=%d amount=%d", winner, loser, amount);
  // In quest mode the amount goes to the fund of country 1 and the loser keeps its gold.
  // Otherwise, the winner receives the amount and the loser's gold is zeroed.
  if (ScenarioState.QuestMode) {
    Countries[1].Fund += amount;
  } else {
    Divisions[winner].Gold += amount;
    l.Gold = 0;
  }
  for (int s = 0; s < kDivisionItemSlots; s++) {
    ItemRecord& item = DivisionItemSets[loser].Slots[s];
    ItemName& name = DivisionItemNameSets[loser].Names[s];
    if (item.ItemId == 0) continue;
    // When the winner is full, the loop stops and the remaining items stay with the loser.
    if (StoreItem(winner, kStoreDivision, &name, &item) == kStoreFull) break;
    LogBattleLine("loot %d from=%d item=%d", winner, loser, item.ItemId);
    if (IsPlayersDivision(winner)) {
      ShowItemAcquired(name.Text, &item);
      RunResultFrame();
    }
    ClearItem(&name, &item);
  }
}

void DistributeLoot() {
  int side;
  // Result 1 with PlayerSide 0 loots side 1, and Result 2 with PlayerSide 1 loots side 0. If the
  // losing leader was persuaded, or any other case holds, nothing drops.
  if (BattleState.Result == 1 && BattleState.PlayerSide == 0 &&
      !BattleUnits[kFirstDefenderUnit].Persuaded) {
    side = 1;
  } else if (BattleState.Result == 2 && BattleState.PlayerSide == 1 && !BattleUnits[1].Persuaded) {
    side = 0;
  } else {
    return;
  }
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    int c = CharOf(unit);
    if (c == 0 || UnitSideOf(unit) != side || !BattleUnits[unit].Down) continue;
    if (CharacterStates[c].Country == ScenarioState.PlayerCountry) continue;
    // The receiving division is that of the other side's leader.
    int winner = BattleUnits[side == 1 ? 1 : kFirstDefenderUnit].Division;
    // Entry 0 is rolled only when its item word is positive, and entry 1 only when entry 0 dropped
    // nothing. The exclusive item is tried only when neither dropped.
    int dropped = CharacterStates[c].MonsterValues[0] > 0 && RollLootDrop(winner, c, 0);
    if (!dropped) dropped = RollLootDrop(winner, c, 1);
    if (!dropped && ScenarioState.HardMode == 1) GrantExclusiveItem(winner, c);
  }
  TakeLoserGoldAndItems(BattleUnits[1].Division, BattleUnits[kFirstDefenderUnit].Division);
}

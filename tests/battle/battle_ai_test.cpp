// The battle AI's choices on small fields: operation modes, tendencies, the
// usable-arts list, the attack, support and assist choosers, the scripted
// modes, division items and waiting for a healer.
#include "battle/battle_ai.h"

#include <climits>
#include <vector>

#include "battle/battle_rules.h"
#include "battle/support_rules.h"
#include "frame/scenario_state.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

// These are art ids, apart from kScroll and kScroll2, which are item ids given those arts through
// ItemTemplates.
constexpr int kHeal = 35, kRevive = 16, kAreaRevive = 29, kRaise = 10, kLower = 22;
constexpr int kStrike = 60, kDrain = 61, kArea = 62, kCostly = 63, kScroll = 40, kScroll2 = 41;
constexpr int kHealSkill = 5, kAttackSkill = 6, kAssistSkill = 7;

class BattleAiTest : public BattleTest {
 protected:
  // Division 1 (1, 2, 3 in units 1..3) against division 2 (9, 10, 11 in
  // units 7..9), swords all round, Hp 500, the AI in mode 1 with tendencies
  // attack 100, recovery 0, assist 0.
  void Field() {
    // The AI's choosing reads the command, the initiative and the actions per round of every unit,
    // so each of them is set here.
    ArmBasicArts();
    MakeTwoDivisions();
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = 2;
    BattleState.Auto = 1;
    BattleState.PlayerSide = 2;
    // Kind 0 with round 1 is a field battle. The assist test shows field battles stop assisting
    // from round 4.
    BattleState.Kind = 0;
    BattleState.Round = 1;
    const int chars[] = {1, 2, 3, 9, 10, 11};
    const int units[] = {1, 2, 3, 7, 8, 9};
    for (int k = 0; k < 6; k++) {
      CharacterProfile& p = CharacterProfiles[chars[k]];
      p.BaseHp = 500;
      p.Karma = 50;
      // Recalculated after BaseHp so MaxHp is 500, the base for every percentage in these tests.
      RecalculateCharacter(chars[k], 1);
      Place(units[k], chars[k], k < 3 ? 1 : 2);
      BattleUnit& u = BattleUnits[units[k]];
      u.MemberSlot = k % 3;
      u.ActionsPerRound = 1;
      u.Initiative = 100;
      Tendency(chars[k], 100, 0, 0);
    }
    Art(kStrike, 1, 0, 140, 0);
    Art(kHeal, 3, 0, 100, 0);
    ArtDefinitions[kHeal].Side = 1;
    ArtDefinitions[kHeal].Hit = 999;
    // Recounted last, after the units and arts are in place.
    RecountCountryResources(0);
  }
  static void Tendency(int c, int attack, int recovery, int assist) {
    CharacterProfiles[c].AttackTendency = attack;
    CharacterProfiles[c].RecoveryTendency = recovery;
    CharacterProfiles[c].AssistTendency = assist;
  }
  // An art of fixed power (formula 0) that always hits well.
  static void Art(int id, int kind, int scope, int power, int ap) {
    AddArt(id, kind, 0, ap);
    ArtDefinition& a = ArtDefinitions[id];
    a.Scope = scope;
    a.Power = power;
    a.Hit = 50;
    // Attack arts target the foes and every other kind the own side.
    a.Side = kind == 1 ? 0 : 1;
  }
  // A skill teaching the arts, equipped by character c in skill place 0.
  static void Teach(int c, int skill, std::initializer_list<int> arts) {
    // The skill's arts are overwritten from index 0, and character c equips it in place 0.
    int k = 0;
    for (int art : arts) SkillDefinitions[skill].Arts[k++] = art;
    CharacterProfiles[c].EquippedSkills[0] = skill;
  }
  static void SetHp(int unit, int hp) {
    CharacterState& s = CharacterStates[BattleUnits[unit].Character];
    s.Hp = hp;
    // Down follows Hp, so 0 marks the unit as downed.
    BattleUnits[unit].Down = hp <= 0;
  }
  static std::vector<int> Arts(const UsableArtsList& list) {
    std::vector<int> arts;
    // Stops at the first art 0 or at the list's end.
    for (int k = 0; k < kUsableArtEntries && list[k].Art != 0; k++) arts.push_back(list[k].Art);
    return arts;
  }
  static int Mode(int unit) { return CharacterProfiles[BattleUnits[unit].Character].OperationMode; }
  static void SetMode(int unit, int mode) {
    CharacterProfiles[BattleUnits[unit].Character].OperationMode = mode;
  }
};

TEST_F(BattleAiTest, StoppedFightersAndTheManualModeKeepTheirCommand) {
  struct Case {
    const char* name;
    int mode, command, artOrSlot, target, hp, initiative, paralysis, condition3;
  } cases[] = {
      {"manual defence at low Hp", 0, kCommandDefend, 0, 0, 20, 100, 0, 0},
      {"manual item", 0, kCommandItem, 3, 8, 500, 100, 0, 0},
      {"manual art", 0, kCommandArt, kStrike, 9, 100, 100, 0, 0},
      {"acted this round", 1, kCommandArt, 7, 8, 500, kNoFurtherAction, 0, 0},
      {"paralysed", 1, kCommandItem, 5, 0, 500, 100, 2, 0},
      {"third condition", 1, kCommandArt, 7, 0, 500, 100, 0, 1},
      {"down", 1, kCommandArt, 7, 0, 0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    // SetUp is rerun for each case so no state leaks between cases.
    SetUp();
    Field();
    SetMode(1, c.mode);
    SetHp(1, c.hp);
    BattleUnit& u = BattleUnits[1];
    u.Command = c.command;
    u.ArtOrSlot = c.artOrSlot;
    u.Target = c.target;
    u.Initiative = c.initiative;
    u.Paralysis = c.paralysis;
    u.Condition3 = c.condition3;
    // Five seeds are tried, and all must leave the command as set.
    for (uint32_t seed = 1; seed <= 5; seed++) {
      FixRandomSeeds(seed);
      RunBattleAi();
      DecideUnitCommand(1);
      EXPECT_EQ(u.Command, c.command) << c.name;
      EXPECT_EQ(u.ArtOrSlot, c.artOrSlot) << c.name;
      EXPECT_EQ(u.Target, c.target) << c.name;
    }
    // Unit 7 is still decided in the same pass, so the keeping is not caused by the whole AI doing
    // nothing.
    EXPECT_NE(BattleUnits[7].ArtOrSlot, 0) << c.name << ": the automatic foe was decided";
  }
  EXPECT_WORLD_VALID();
}

TEST_F(BattleAiTest, DefendModeDefendsWithFullApAndSp) {
  Field();
  // Mode 5 is expected to restore Ap to MaxAp and defend with ArtOrSlot 0 even with Sp 10 and a
  // known art. Mode 1 in the same place attacks.
  SetMode(1, 5);
  BattleUnits[1].Sp = 10;
  Teach(1, kAttackSkill, {kStrike});
  BattleUnits[1].Command = kCommandArt;
  BattleUnits[1].ArtOrSlot = 1;
  DecideUnitCommand(1);
  EXPECT_EQ(CharacterStates[1].Ap, CharacterStates[1].MaxAp);
  EXPECT_EQ(BattleUnits[1].Command, kCommandDefend);
  EXPECT_EQ(BattleUnits[1].ArtOrSlot, 0);
  SetMode(1, 1);
  DecideUnitCommand(1);
  EXPECT_EQ(BattleUnits[1].Command, kCommandArt) << "mode 1 attacks in the same place";
}

TEST_F(BattleAiTest, EconomizeNeverTakesAnAttackArtOverSixAp) {
  // The costly art as the only candidate, then in the decision beside the sword.
  struct Case {
    // In mode 3, costs 7 and 12 are refused alone and the decision falls back to the sword's art
    // 1, while cost 6 is taken. Modes 1 and 2 take cost 7.
    int mode, cost, alone, decided;
  } cases[] = {
      {3, 7, 0, 1},
      {3, 12, 0, 1},
      {3, 6, kCostly, 1},
      {1, 7, kCostly, kCostly},
      {2, 7, kCostly, kCostly},
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    CharacterProfiles[1].BaseAp = 40;
    RecalculateCharacter(1, 1);
    Art(kCostly, 1, 0, 400, c.cost);
    SetMode(1, c.mode);
    UsableArtsList list{};
    list[0] = {kCostly, kArtUsable, c.cost};
    FixRandomSeeds(3);
    // Returns 1 when an art is set, and the art goes to ArtOrSlot.
    EXPECT_EQ(ChooseAttackArt(1, list, kAnyAttackArt), c.alone != 0) << c.mode << " " << c.cost;
    if (c.alone) {
      EXPECT_EQ(BattleUnits[1].ArtOrSlot, c.alone) << c.mode << " " << c.cost;
    }
    Teach(1, kAttackSkill, {kCostly});
    FixRandomSeeds(3);
    DecideUnitCommand(1);
    EXPECT_EQ(BattleUnits[1].Command, kCommandArt) << c.mode << " " << c.cost;
    EXPECT_EQ(BattleUnits[1].ArtOrSlot, c.decided) << "mode " << c.mode << " cost " << c.cost;
  }
}

TEST_F(BattleAiTest, LowHpTriesRecoveryFirst) {
  // A downed ally to revive; the attack tendency alone would attack.
  struct Case {
    int hp, recovery, revives;
  } cases[] = {
      {100, 0, 1},   // exactly 20 percent of 500
      {105, 10, 0},  // 21 percent, recovery tendency below 20
      {105, 50, 1},  // 21 percent, recovery tendency 50
      {105, 19, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kRevive, 3, 0, 30, 0);
    ArtDefinitions[kRevive].OnDowned = 1;
    ArtDefinitions[kRevive].Hit = 999;
    Teach(1, kHealSkill, {kRevive});
    Tendency(1, 100, c.recovery, 0);
    SetHp(1, c.hp);
    // Unit 2 is downed so the revive has a target.
    SetHp(2, 0);
    for (uint32_t seed = 1; seed <= 8; seed++) {
      FixRandomSeeds(seed);
      DecideUnitCommand(1);
      const int art = GetCommandArt(1);
      EXPECT_EQ(art == kRevive, c.revives == 1) << "hp " << c.hp << " seed " << seed;
      if (!c.revives) {
        // Whatever is not the revive must be an attack art.
        EXPECT_EQ(ArtDefinitions[art].Kind, 1) << "hp " << c.hp;
      }
    }
  }
}

TEST_F(BattleAiTest, AllTendenciesZeroEndInTheAttackChoice) {
  Field();
  Teach(1, kAssistSkill, {kHeal, kRaise});
  Art(kRaise, 2, 0, 5, 0);
  Tendency(1, 0, 0, 0);
  CharacterStates[1].Position = 2;  // position 1 with little SP would defend
  SetHp(2, 200);                    // an ally in need of healing
  int attacks = 0;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    FixRandomSeeds(seed);
    DecideUnitCommand(1);
    attacks +=
        BattleUnits[1].Command == kCommandArt && ArtDefinitions[BattleUnits[1].ArtOrSlot].Kind == 1;
  }
  EXPECT_EQ(attacks, 40) << "only a draw of 0 starts a pass, which picks attack";
  // With a recovery tendency the heal is chosen at least sometimes.
  Tendency(1, 0, 40, 0);
  int heals = 0;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    FixRandomSeeds(seed);
    DecideUnitCommand(1);
    heals += GetCommandArt(1) == kHeal;
  }
  EXPECT_GT(heals, 0);
}

TEST_F(BattleAiTest, HpRecoveringArtIsTripledBelowSeventyPercent) {
  struct Case {
    int hp, expect;
  } cases[] = {{345, kDrain}, {350, kStrike}, {500, kStrike}, {100, kDrain}};
  for (const Case& c : cases) {
    SetUp();
    Field();
    // Power 240 against the drain's 140. A 69-percent caster (345 of 500) picks the drain and a
    // 70-percent one (350) the strike.
    Art(kStrike, 1, 0, 240, 0);  // about twice the drain's damage
    Art(kDrain, 1, 0, 140, 0);
    ArtDefinitions[kDrain].ExKind = 11;
    ArtDefinitions[kDrain].ExHit = 100;
    ArtDefinitions[kDrain].ExAmount = 10;
    SetHp(1, c.hp);
    // Both list orders are tried, so the list position does not decide the pick.
    for (int order = 0; order < 2; order++) {
      UsableArtsList list{};
      list[order] = {kStrike, kArtUsable, 0};
      list[1 - order] = {kDrain, kArtUsable, 0};
      FixRandomSeeds(5);
      ASSERT_EQ(ChooseAttackArt(1, list, kAnyAttackArt), 1);
      EXPECT_EQ(BattleUnits[1].ArtOrSlot, c.expect) << "hp " << c.hp << " order " << order;
    }
  }
}

TEST_F(BattleAiTest, UsableArtsListInBattleAndOnTheMap) {
  AddItem(kScroll, 13, 0, 0);
  ItemTemplates[kScroll].Art = kStrike;
  Art(kStrike, 1, 0, 10, 0);
  // With a cost of 99 the heal stays listed but greyed, as the check below expects.
  Art(kHeal, 3, 0, 10, 99);  // more Ap than anybody has
  ArtDefinitions[kHeal].Usage = 2;
  Art(kRaise, 2, 0, 5, 0);
  ArtDefinitions[kRaise].Usage = 1;  // outside battle only
  AddArt(13, 1, 0, 0);
  struct Case {
    const char* name;
    std::vector<int> items;
    int context;
    std::vector<int> expect;
  } cases[] = {
      {"nothing carried", {}, kArtsInBattle, {14, 13, kStrike, kHeal}},
      {"a sword", {kSword}, kArtsInBattle, {1, 13, kStrike, kHeal}},
      {"sword and bow", {kSword, kBow}, kArtsInBattle, {1, 5, 13, kStrike, kHeal}},
      {"two swords list 1 once", {kSword, kSword}, kArtsInBattle, {1, 13, kStrike, kHeal}},
      {"a scroll is no weapon", {kScroll}, kArtsInBattle, {14, 13, kStrike, kHeal}},
      {"on the map", {kSword}, kArtsOnMap, {kHeal, kRaise}},
  };
  for (const Case& c : cases) {
    AddCharacter(3, kPlayer, 100, 10);
    int slot = 0;
    for (int item : c.items) Give(3, slot++, item);
    // Lists kStrike twice, but the expected lists hold it once. kRaise is dropped in battle since
    // its usage is 1.
    Teach(3, kAttackSkill, {kStrike, kHeal, kStrike, kRaise});
    UsableArtsList list;
    // In battle the order is the weapon arts, then art 13, then the skill arts. Bare hands give
    // 14, the sword 1 and the bow 5. On the map only the heal and the raise are listed.
    const int n = ListUsableArts(0, 3, list, c.context, 1);
    EXPECT_EQ(Arts(list), c.expect) << c.name;
    EXPECT_EQ(n, static_cast<int>(c.expect.size())) << c.name;
    for (int k = 0; k < n; k++) {
      EXPECT_EQ(list[k].State, list[k].Art == kHeal ? kArtGreyed : kArtUsable)
          << c.name << " art " << list[k].Art;
    }
    // Over a list of leftovers: the same entries, ended by art 0, the rest untouched.
    UsableArtsList over;
    for (UsableArtEntry& e : over) e = {kRaise, kArtUsable, 1};
    EXPECT_EQ(ListUsableArtsEnded(0, 3, over, c.context), n) << c.name;
    for (int k = 0; k < n; k++) {
      EXPECT_EQ(over[k].Art, list[k].Art) << c.name << " entry " << k;
      EXPECT_EQ(over[k].State, list[k].State) << c.name << " entry " << k;
      EXPECT_EQ(over[k].ApCost, list[k].ApCost) << c.name << " entry " << k;
    }
    EXPECT_EQ(Arts(over), c.expect) << c.name;
    // over[n] holds the ending 0, and over[n + 1] must still hold the leftover.
    EXPECT_EQ(over[n + 1].Art, kRaise) << c.name;
  }
  UsableArtsList none;
  none[0] = {kStrike, kArtUsable, 0};
  // Character 0 gives no entries and writes the ending 0 at index 0.
  EXPECT_EQ(ListUsableArtsEnded(0, 0, none, kArtsInBattle), 0);
  EXPECT_EQ(none[0].Art, 0) << "no character: an empty list";
}

TEST_F(BattleAiTest, AddedConditionCountsOnlyWhereSomebodyIsOpen) {
  struct Case {
    const char* name;
    int scope, code;
    std::vector<int> immune;  // units with the poison immunity
    int backRowOpen;          // unit 9 in the back row, without immunity
    int expect;
  } cases[] = {
      {"single, target open", 0, 1, {}, 0, 1},
      {"single, target immune", 0, 1, {7}, 0, 0},
      {"area, every foe immune", 2, 1, {7, 8, 9}, 0, 0},
      {"area, one foe open", 2, 1, {7, 8}, 0, 1},
      {"front row art, only the back row open", 1, 1, {7, 8}, 1, 0},
      {"side art, only the back row open", 2, 1, {7, 8}, 1, 1},
      {"element codes are no condition", 2, 13, {}, 0, 0},
      {"code 8 has no immunity", 2, 8, {7, 8, 9}, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kArea, 1, c.scope, 10, 0);
    ArtDefinitions[kArea].ExKind = c.code;
    // Each listed unit's character gets skill 27, the immunity.
    for (int unit : c.immune) Skills(BattleUnits[unit].Character, {27});
    // Row 1 puts unit 9 in the back row, where a front-row art (scope 1) cannot reach it.
    if (c.backRowOpen) BattleUnits[9].Row = 1;
    EXPECT_EQ(WouldConditionTakeEffect(1, 7, kArea), c.expect) << c.name;
  }
  // A weapon art takes the condition of the weapon it would be used with.
  SetUp();
  Field();
  ItemTemplates[kAxe].ExKind = 1;
  // The axe goes in slot 1 and carries condition kind 1. Character 9, the one in unit 7, is
  // immune.
  Give(1, 1, kAxe);
  Skills(9, {27});
  EXPECT_EQ(WouldConditionTakeEffect(1, 8, 4), 1);
  EXPECT_EQ(WouldConditionTakeEffect(1, 7, 4), 0);
  EXPECT_EQ(WouldConditionTakeEffect(1, 8, 1), 0) << "the sword adds nothing";
}

TEST_F(BattleAiTest, CoveredSupport) {
  // Unit 1 weighs a heal of `mine` on unit 3 (400 Hp missing); unit 2 plans
  // a heal of `theirs` with its own art.
  struct Case {
    const char* name;
    int mine, theirs, theirCost, twoInNeed, allyState, expect;
  } cases[] = {
      {"150 percent", 100, 150, 5, 0, 0, 1},
      {"149 percent", 100, 149, 5, 0, 0, 0},
      {"80 percent, cheaper", 100, 80, 2, 0, 0, 1},
      {"120 percent, cheaper", 100, 120, 2, 0, 0, 1},
      {"100 percent, same cost", 100, 100, 5, 0, 0, 0},
      {"79 percent, cheaper", 100, 79, 2, 0, 0, 0},
      {"121 percent, cheaper", 100, 121, 2, 0, 0, 0},
      {"two in need keep both heals", 100, 300, 5, 1, 0, 0},
      {"ally defends", 100, 300, 5, 0, 1, 0},
      {"ally has acted", 100, 300, 5, 0, 2, 0},
      {"ally is down", 100, 300, 5, 0, 3, 0},
  };
  constexpr int kTheirHeal = 102;
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kHeal, 3, 0, c.mine, 5);
    Art(kTheirHeal, 3, 0, c.theirs, c.theirCost);
    // Unit 3 is left at 100 of 500, so 400 Hp are missing.
    SetHp(3, 100);
    if (c.twoInNeed) SetHp(1, 100);
    BattleUnit& ally = BattleUnits[2];
    ally.Command = kCommandArt;
    ally.ArtOrSlot = kTheirHeal;
    if (c.allyState == 1) ally.Command = kCommandDefend;
    if (c.allyState == 2) ally.Initiative = kNoFurtherAction;
    if (c.allyState == 3) SetHp(2, 0);
    // By the table, an ally's heal of 150 percent of mine or more covers. Between 80 and 120
    // percent it covers only if cheaper. Two in need, or an ally who defends, has acted or is
    // down, never covers.
    EXPECT_EQ(IsSupportCovered(1, kHeal, kSupportHp), c.expect) << c.name;
  }
}

TEST_F(BattleAiTest, AssistChoiceEndsInFieldRoundFour) {
  struct Case {
    int kind, round, chooses;
  } cases[] = {{0, 3, 1}, {0, 4, 0}, {0, 5, 0}, {1, 4, 1}, {1, 9, 1}};
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kRaise, 2, 0, 5, 0);
    Art(kLower, 2, 0, 5, 0);
    ArtDefinitions[kLower].Side = 0;
    ArtDefinitions[kLower].Hit = 999;
    Teach(1, kAssistSkill, {kRaise, kLower});
    AddItem(kScroll, 13, 0, 0);
    ItemTemplates[kScroll].Art = kRaise;
    DivisionItemSets[1].Slots[0] = ItemTemplates[kScroll];
    // Kind 0 stops choosing from round 4, and kind 1 still chooses at rounds 4 and 9. Where
    // allowed, all 10 seeds must choose.
    BattleState.Kind = c.kind;
    BattleState.Round = c.round;
    UsableArtsList list;
    ListUsableArts(1, 1, list, kArtsInBattle, 1);
    int chosen = 0;
    for (uint32_t seed = 1; seed <= 10; seed++) {
      FixRandomSeeds(seed);
      chosen += ChooseAssistArt(1, list);
    }
    EXPECT_EQ(chosen > 0, c.chooses == 1) << "kind " << c.kind << " round " << c.round;
    EXPECT_EQ(chosen == 10, c.chooses == 1) << "kind " << c.kind << " round " << c.round;
    if (c.chooses == 0) {
      // Even with assist tendency 100, the division's raising scroll is refused in those rounds
      // and stays in slot 0.
      CharacterProfiles[1].AssistTendency = 100;
      for (uint32_t seed = 1; seed <= 10; seed++) {
        FixRandomSeeds(seed);
        EXPECT_EQ(ChooseAssistItem(1), 0) << "round " << c.round;
      }
      EXPECT_EQ(DivisionItemSets[1].Slots[0].ItemId, kScroll);
    }
  }
}

TEST_F(BattleAiTest, ReviveOfSeveralNeedsTwoDowned) {
  struct Case {
    int art, downed, taken;
  } cases[] = {{kAreaRevive, 1, 0}, {kAreaRevive, 2, 1}, {kRevive, 1, 1}};
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kRevive, 3, 0, 50, 0);
    Art(kAreaRevive, 3, 2, 50, 0);
    for (int art : {kRevive, kAreaRevive}) ArtDefinitions[art].OnDowned = 1;
    SetHp(2, 0);
    if (c.downed == 2) SetHp(3, 0);
    // Only Best is read back. It names the art when taken and is 0 otherwise.
    SupportComparison x{1, c.art, kSupportRevive, 0, 0};
    EXPECT_EQ(CompareSupportArt(x), c.taken) << c.art << " with " << c.downed << " down";
    EXPECT_EQ(x.Best, c.taken ? c.art : 0);
  }
}

// Healing is needed at Hp up to the threshold: recovery tendency x 1.4, - 10 in
// modes 2 and 3, + 30 in mode 4, + 10 otherwise, kept within 15..90 percent.
TEST_F(BattleAiTest, HealingNeedThresholdAndItsLimits) {
  struct Case {
    int recovery, mode, hp, needed;  // of Hp 2000
  } cases[] = {
      {100, 1, 1800, 1}, {100, 1, 1820, 0},  // 150 kept to 90
      {0, 1, 300, 1},    {0, 1, 320, 0},     // 10 raised to 15
      {25, 1, 900, 1},   {25, 1, 920, 0},    // 35 + 10
      {25, 2, 500, 1},   {25, 3, 520, 0},    // 35 - 10
      {25, 4, 1300, 1},  {25, 4, 1320, 0},   // 35 + 30
      {0, 2, 300, 1},    {0, 2, 320, 0},     // -10 raised to 15
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    CharacterProfiles[1].RecoveryTendency = c.recovery;
    CharacterProfiles[1].OperationMode = c.mode;
    // MaxHp 2000 makes 20 Hp one percent, and each pair straddles the threshold by one percent.
    // Recovery 25 in mode 1 gives 35 + 10 = 45 percent, so 900 is needed and 920 is not.
    CharacterProfiles[2].BaseHp = 2000;
    RecalculateCharacter(2, 1);
    ASSERT_EQ(CharacterStates[2].MaxHp, 2000);
    SetHp(2, c.hp);
    EXPECT_EQ(ComputeSupportNeed(1, kHeal, kSupportHp) > 0, c.needed == 1)
        << "recovery " << c.recovery << " mode " << c.mode << " hp " << c.hp;
  }
}

TEST_F(BattleAiTest, LoweringNeedsThirtyPercentAndRoom) {
  struct Case {
    int hit, mod, scores;
  } cases[] = {{30, 0, 1}, {29, 0, 0}, {100, 1, 0}, {100, -1, 1}, {100, -2, 0}};
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kLower, 2, 0, 7, 0);
    ArtDefinitions[kLower].Side = 0;
    ArtDefinitions[kLower].Hit = c.hit;
    // The caster and every foe are given Mag 0.
    for (int id : {1, 9, 10, 11}) CharacterStates[id].Mag = 0;
    // Foes at AtMod 1 or -2 give no need, and foes at -1 do.
    for (int unit : {7, 8, 9}) BattleUnits[unit].AtMod = c.mod;
    const int need = ComputeSupportNeed(1, kLower, kSupportLowerAt);
    EXPECT_EQ(need > 0, c.scores == 1) << "hit " << c.hit << " mod " << c.mod;
    if (c.scores) {
      // When it scores, the need equals the strength on unit 7 alone.
      EXPECT_EQ(need, ComputeAssistStrength(1, 7, kLower));
    }
  }
}

// An art for a whole side adds up its strength on each unit it reaches; a
// Power read from a file at the top stops the sum at the int32 top.
TEST_F(BattleAiTest, WholeSideNeedAddsUpWithinRange) {
  struct Case {
    int power, need;
  } cases[] = {{7, 21}, {INT32_MAX / 2, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kLower, 2, 2, c.power, 0);
    ArtDefinitions[kLower].Side = 0;
    ArtDefinitions[kLower].Hit = 100;
    for (int id : {1, 9, 10, 11}) CharacterStates[id].Mag = 0;
    // Power 7 on three foes sums to 21. Three times INT32_MAX / 2 would pass the int32 top, so the
    // sum stops at INT32_MAX.
    EXPECT_EQ(ComputeSupportNeed(1, kLower, kSupportLowerAt), c.need) << c.power;
  }
}

TEST_F(BattleAiTest, ScriptedPhases) {
  struct Case {
    int mode, hp, step, expectMode, expectStep, expectArt;  // art -1 defend
  } cases[] = {
      {20, 475, 3, 20, 3, 202},  {20, 445, 3, 21, 0, 194},   {20, 295, 5, 22, 0, 200},
      {21, 300, 2, 21, 2, 2},    {21, 295, 9, 22, 0, 200},   {21, 400, 9, 21, 9, -1},
      {19, 10, 10, 19, 10, 179}, {22, 500, 11, 22, 11, 206}, {22, 500, 77, 22, 77, 200},
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    SetMode(7, c.mode);
    SetHp(7, c.hp);
    BattleUnits[7].ScriptStep = c.step;
    DecideUnitCommand(7);
    EXPECT_EQ(Mode(7), c.expectMode) << c.mode << " at " << c.hp;
    EXPECT_EQ(BattleUnits[7].ScriptStep, c.expectStep) << c.mode << " at " << c.hp;
    if (c.expectArt < 0) {
      EXPECT_EQ(BattleUnits[7].Command, kCommandDefend) << c.mode << " at " << c.hp;
    } else {
      EXPECT_EQ(BattleUnits[7].Command, kCommandArt) << c.mode << " at " << c.hp;
      EXPECT_EQ(BattleUnits[7].ArtOrSlot, c.expectArt) << c.mode << " at " << c.hp;
    }
  }
  // The step advances after the pick and wraps after 11.
  SetUp();
  Field();
  // Every initiative is zeroed, so unit 7 at 500 is the actor chosen.
  for (int unit = 1; unit <= kLastBattleUnit; unit++) BattleUnits[unit].Initiative = 0;
  SetMode(7, 19);
  BattleUnits[7].ScriptStep = 11;
  BattleUnits[7].Initiative = 500;
  ASSERT_EQ(ChooseNextActor(), 7);
  EXPECT_EQ(BattleUnits[7].ScriptStep, 0);
  EXPECT_EQ(BattleUnits[7].Command, kCommandDefend) << "decided at step 11";
}

TEST_F(BattleAiTest, ModeSixteenAssistsUntilHalfHpThenStaysTwentyThree) {
  Field();
  Art(kRaise, 2, 0, 5, 0);
  ArtDefinitions[kRaise].Hit = 999;
  Art(kArea, 1, 2, 50, 0);
  Teach(9, kAssistSkill, {kRaise, kArea});
  SetMode(7, 16);
  int assists = 0;
  for (uint32_t seed = 1; seed <= 20; seed++) {
    FixRandomSeeds(seed);
    // AtMod is reset for each seed so the raise keeps its room.
    for (int unit : {7, 8, 9}) BattleUnits[unit].AtMod = 0;
    DecideUnitCommand(7);
    EXPECT_EQ(Mode(7), 16);
    assists += GetCommandArt(7) == kRaise;
  }
  EXPECT_GT(assists, 0) << "raising mode tries the assist at step 0";
  // At 245 of 500 Hp, mode 16 turns into 23. After Hp returns to 500 it stays 23.
  SetHp(7, 245);
  DecideUnitCommand(7);
  EXPECT_EQ(Mode(7), 23);
  SetHp(7, 500);
  for (uint32_t seed = 1; seed <= 10; seed++) {
    FixRandomSeeds(seed);
    DecideUnitCommand(7);
    EXPECT_EQ(Mode(7), 23) << "for good";
    EXPECT_EQ(GetCommandArt(7), kArea) << "mode 23 takes area arts";
  }
}

TEST_F(BattleAiTest, CommonLeaderUsesDivisionItemsRarelyInEarlyScenarios) {
  struct Case {
    const char* name;
    int scenario, kind, com, player;
    bool always;
  } cases[] = {
      {"scenario 1 common", 1, 3, 24, 0, false},
      {"scenario 2 common", 2, 3, 24, 0, false},
      {"scenario 3 common", 3, 3, 24, 0, true},
      {"unique", 1, 0, 24, 0, true},
      {"Com 25", 1, 3, 25, 0, true},
      {"the player's", 1, 3, 24, 1, true},
  };
  constexpr int kTrials = 2000;
  for (const Case& c : cases) {
    SetUp();
    Field();
    ArtDefinitions[kPotionArt].Power = 40;
    ArtDefinitions[kPotionArt].Hit = 999;
    // Unit 7 holds character 9, the leader of division 2, who uses slot 4.
    DivisionItemSets[2].Slots[4] = ItemTemplates[kPotion];
    ScenarioState.ScenarioNumber = c.scenario;
    CharacterProfiles[9].Kind = c.kind;
    CharacterStates[9].Com = c.com;
    if (c.player) ScenarioState.PlayerCountry = kRival;
    int used = 0;
    for (int trial = 0; trial < kTrials; trial++) {
      FixRandomSeeds(trial + 1);
      // The potion and the leader's Hp are restored for each trial, so every trial starts alike.
      DivisionItemSets[2].Slots[4] = ItemTemplates[kPotion];
      SetHp(7, 100);
      CharacterStates[9].Com = c.com;  // the item's growth may recount the values
      BattleState.DefenderItemUsed = 0;
      RunDivisionItemAi(7);
      used += BattleState.DefenderItemUsed;
    }
    if (c.always) {
      EXPECT_EQ(used, kTrials) << c.name;
    } else {
      // Kind 3 with Com 24 in scenario 1 or 2 uses the item in 3 to 8 percent of trials. Any other
      // case uses it in every trial.
      EXPECT_GT(used, kTrials * 3 / 100) << c.name;
      EXPECT_LT(used, kTrials * 8 / 100) << c.name;
    }
    // Whatever the item AI changes, the leader's attack tendency must be back at 100.
    EXPECT_EQ(CharacterProfiles[9].AttackTendency, 100) << "tendencies restored";
  }
  EXPECT_WORLD_VALID();
}

// The leader weighs the recovery kinds in the order revive, Hp, cure, Ap over
// the same division slots: the item for the first kind in need is used,
// wherever it lies.
TEST_F(BattleAiTest, LeaderUsesTheDivisionItemOfTheFirstRecoveryKindInNeed) {
  constexpr int kVial = 42, kFeather = 43, kApArt = 27;
  struct Case {
    const char* name;
    int hp, ap;
    int usedSlot;  // -1 none
  } cases[] = {
      {"Ap low: the vial in the last slot", 500, 10, 9},
      {"Hp low: the potion after the vial", 100, 200, 6},
      {"both low: Hp before Ap", 100, 10, 6},
      {"nothing in need", 500, 200, -1},
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    Art(kApArt, 3, 0, 100, 0);
    ArtDefinitions[kApArt].Hit = 999;
    Art(kRevive, 3, 0, 100, 0);
    ArtDefinitions[kRevive].OnDowned = 1;
    ArtDefinitions[kPotionArt].Power = 40;
    ArtDefinitions[kPotionArt].Hit = 999;
    for (int id : {kVial, kFeather}) {
      AddItem(id, 13, 0, 0);
      ItemDefinitions[id].Consumable = 1;
      ItemTemplates[id].Uses = 1;
    }
    ItemTemplates[kVial].Art = kApArt;
    ItemTemplates[kFeather].Art = kRevive;
    DivisionItemSets[2].Slots[1] = ItemTemplates[kFeather];
    DivisionItemSets[2].Slots[6] = ItemTemplates[kPotion];
    DivisionItemSets[2].Slots[9] = ItemTemplates[kVial];
    ScenarioState.ScenarioNumber = 3;
    // Ap 200 makes 10 low. Unit 7 at 100 of 500 Hp counts as Hp in need.
    CharacterProfiles[9].BaseAp = 200;
    RecalculateCharacter(9, 1);
    SetHp(7, c.hp);
    CharacterStates[9].Ap = c.ap;
    RunDivisionItemAi(7);
    EXPECT_EQ(BattleState.DefenderItemUsed, c.usedSlot >= 0 ? 1 : 0) << c.name;
    for (int s : {1, 6, 9}) {
      // Only the used slot is left empty, and the other two keep their items.
      EXPECT_EQ(DivisionItemSets[2].Slots[s].ItemId == 0, s == c.usedSlot) << c.name << " " << s;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(BattleAiTest, ErraticModeSetsASingleCandidateWhateverItsSp) {
  struct Case {
    std::vector<int> scrolls;
    int expectCommand, expectArtOrSlot;
  } cases[] = {
      {{kScroll}, kCommandItem, 1},
      {{kScroll, kScroll2}, kCommandArt, 14},  // ten draws fail: the weapon attack
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    // Slot 0 is emptied and art 14 given kind 0, so the candidates are only the scrolls' art.
    ArtDefinitions[14].Kind = 0;  // the bare hand is no candidate here
    Art(kStrike, 1, 0, 50, 0);
    ArtDefinitions[kStrike].SpCost = 5;
    AddItem(kScroll, 13, 0, 0);
    ItemTemplates[kScroll].Art = kStrike;
    AddItem(kScroll2, 13, 0, 0);
    ItemTemplates[kScroll2].Art = kStrike;
    ResetItemSlot(&CharacterEquipmentSets[1].Slots[0], &CharacterEquipmentNameSets[1].Names[0]);
    int slot = 1;
    for (int item : c.scrolls) Give(1, slot++, item);
    SetMode(1, 10);
    // Sp 0 is under the art's cost of 5, yet one scroll still gives the item command on slot 1 for
    // every seed.
    BattleUnits[1].Sp = 0;
    for (uint32_t seed = 1; seed <= 6; seed++) {
      FixRandomSeeds(seed);
      DecideUnitCommand(1);
      EXPECT_EQ(BattleUnits[1].Command, c.expectCommand) << c.scrolls.size() << " " << seed;
      EXPECT_EQ(BattleUnits[1].ArtOrSlot, c.expectArtOrSlot) << c.scrolls.size() << " " << seed;
    }
  }
}

TEST_F(BattleAiTest, WaitingForAHealer) {
  constexpr int kVial = 42;
  struct Case {
    const char* name;
    int itemArt;  // art of a division item, 0 none
    int allyArt;  // art an ally knows, 0 none
    int actionsLeft;
    bool waits;
  } cases[] = {
      {"division item of art 166", 166, 0, 1, true},
      {"ally knowing only 166", 0, 166, 1, false},
      {"ally knowing art 11", 0, 11, 1, true},
      {"no action left", 166, 11, 0, false},
      {"nothing", 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Field();
    for (int art : {11, 166}) Art(art, 3, 0, 50, 0);
    if (c.itemArt) {
      AddItem(kVial, 13, 0, 0);
      ItemTemplates[kVial].Art = c.itemArt;
      DivisionItemSets[1].Slots[2] = ItemTemplates[kVial];
    }
    if (c.allyArt) Teach(2, kHealSkill, {c.allyArt});
    // ActionsTaken is 0 when one action is left and 1 when none is.
    BattleUnits[1].ActionsTaken = 1 - c.actionsLeft;
    // 150 of 500 Hp leaves unit 1 in need.
    SetHp(1, 150);
    int waited = 0;
    for (uint32_t seed = 1; seed <= 20; seed++) {
      FixRandomSeeds(seed);
      BattleUnits[1].Command = kCommandArt;
      const int r = DeferToHealer(1);
      waited += r;
      // Waiting turns the command into a defence.
      if (r) {
        EXPECT_EQ(BattleUnits[1].Command, kCommandDefend) << c.name;
      }
    }
    EXPECT_EQ(waited > 0, c.waits) << c.name;
    if (c.waits) {
      EXPECT_GT(waited, 10) << c.name << ": 85 of 100 draws allow waiting";
    }
  }
}

// Without an attack item the leader weighs no target, but draws what the
// target choice draws: the quick pick's roll against the attack tendency,
// then, when it passes, the pick among the foes in reach.
TEST_F(BattleAiTest, AttackItemChoiceWithoutItemsDrawsAsTheTargetChoice) {
  struct Case {
    const char* name;
    int tendency;
    int foesDown;
  } cases[] = {
      {"tendency 100: one roll", 100, 0},
      {"tendency 0: the roll, then the pick among three", 0, 0},
      {"no foe standing: nothing drawn", 0, 1},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 20; seed++) {
      SetUp();
      Field();
      Tendency(1, c.tendency, 0, 0);
      if (c.foesDown) {
        for (int unit : {7, 8, 9}) SetHp(unit, 0);
      }
      FixRandomSeeds(seed);
      // Replays the draws the target choice would make, so the next draw, expected, is the one
      // ChooseAttackItem must leave next.
      if (!c.foesDown && RollRandom(100) > c.tendency) RollRandom(2);
      const int expected = RollRandom(1000);
      FixRandomSeeds(seed);
      EXPECT_EQ(ChooseAttackItem(1, 0), 0) << c.name;
      EXPECT_EQ(RollRandom(1000), expected) << c.name << " seed " << seed;
    }
  }
}

TEST_F(BattleAiTest, DivisionItemThatEndsTheBattleEndsTheChoosing) {
  constexpr int kBomb = 43;
  for (int lastFoeHp : {10, 5000}) {
    SetUp();
    Field();
    Art(kArea, 1, 2, 400, 0);
    AddItem(kBomb, 13, 0, 0);
    ItemTemplates[kBomb].Art = kArea;
    DivisionItemSets[1].Slots[0] = ItemTemplates[kBomb];
    // Units 8 and 9 are downed, so unit 7 is the last foe standing.
    SetHp(8, 0);
    SetHp(9, 0);
    // MaxHp is raised so 5000 is a valid Hp for the case that survives the bomb.
    CharacterStates[9].MaxHp = 5000;
    SetHp(7, lastFoeHp);
    const int hp1 = CharacterStates[1].Hp;
    FixRandomSeeds(7);
    const int actor = ChooseNextActor();
    EXPECT_EQ(BattleState.AttackerItemUsed, 1) << lastFoeHp;
    if (lastFoeHp == 10) {
      EXPECT_EQ(actor, 0);
      EXPECT_EQ(BattleState.Result, kAttackerWon);
      for (int unit = 1; unit <= kLastBattleUnit; unit++) {
        EXPECT_EQ(BattleUnits[unit].ActionsTaken, 0) << "nobody acts after the finish: " << unit;
      }
      // The bomb ends the battle before unit 1 acts, so unit 1's Hp is unchanged.
      EXPECT_EQ(CharacterStates[1].Hp, hp1);
      // The same from the rounds loop: no further round starts after the finish.
      DivisionItemSets[1].Slots[0] = ItemTemplates[kBomb];
      SetHp(7, 10);
      // The bomb is restored and the result reset to running so RunBattleRounds replays the same
      // finish.
      BattleState.Result = kBattleRunning;
      const int round = BattleState.Round;
      RunBattleRounds();
      EXPECT_EQ(BattleState.Result, kAttackerWon);
      EXPECT_EQ(BattleState.Round, round + 1) << "only the opening round start";
    } else {
      EXPECT_NE(actor, 0) << "the battle goes on";
      EXPECT_EQ(BattleState.Result, kBattleRunning);
    }
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

/*
 * Tests the round cycle of a battle on six hand-placed fighters: what StartBattleRound resets and
 * rolls, how ChooseNextActor orders the turns, what TakeTurn skips, and how MarkDownedUnits and
 * CheckBattleEnd decide the result, plus the loan of a division item and forty seeded full
 * battles. Units, characters, settings and tables are shared globals, so most tests loop over a
 * case table and call SetUp and TearDown around each case to start it from fresh state.
 * Round-start checks run both with and without the built battle tables, because the skills are
 * read from different places in the two modes.
 */
#include <string>
#include <vector>

#include "battle/battle_flow.h"
#include "battle/battle_rules.h"
#include "battle/battle_tables.h"
#include "frame/settings.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

// Fixture whose helpers place the fighters and drain one round's turn order; every test builds on
// PlaceFighters.
class BattleRoundsTest : public BattleTest {
 protected:
  // Division 1 (1, 2, 3) against division 2 (9, 10, 11) placed in the units
  // by hand, every fighter with the sword's attack.
  void PlaceFighters() {
    MakeTwoDivisions();
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = 2;
    BattleState.Auto = 1;
    BattleState.PlayerSide = 2;  // no frames are shown
    // chars[k] goes into units[k], so characters 1–3 fill units 1–3 on side 0 and characters 9–11
    // fill units 7–9 on side 1; k % 3 gives member slots 0, 1, 2 in each division, so characters 1
    // and 9 are the leaders.
    int chars[] = {1, 2, 3, 9, 10, 11};
    int units[] = {1, 2, 3, 7, 8, 9};
    for (int k = 0; k < 6; k++) {
      BattleUnit& u = BattleUnits[units[k]];
      u.Character = chars[k];
      u.Division = k < 3 ? 1 : 2;
      u.MemberSlot = k % 3;
      u.Side = k < 3 ? 0 : 1;
      u.ActionsPerRound = 1;
      u.Command = kCommandArt;
      u.ArtOrSlot = 1;
      u.StartHp = 100;
    }
  }
  // Calls ChooseNextActor until it returns 0, so the vector is the round's full acting order; each
  // call uses up an action, so a second drain needs a new StartBattleRound first.
  std::vector<int> ActorsOfRound() {
    std::vector<int> order;
    for (int unit; (unit = ChooseNextActor()) != 0;) order.push_back(unit);
    return order;
  }
};

// Case {0, 1, 1} shows that with the setting off an existing request is kept, not cleared; only
// setting 1 raises a request of 0.
TEST_F(BattleRoundsTest, CommandInterruptOpensTheMenuAtEveryRoundStart) {
  struct Case {
    int setting, requestBefore, requestAfter;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // Each case starts from fresh globals, because StartBattleRound changes the round and the
    // units.
    SetUp();
    PlaceFighters();
    // Settings is restored after each case so the next case and later tests see the saved value.
    const int keep = Settings.CommandInterrupt;
    Settings.CommandInterrupt = c.setting;
    BattleState.Round = 2;
    BattleState.MenuRequest = c.requestBefore;
    StartBattleRound();
    EXPECT_EQ(BattleState.Round, 3);
    EXPECT_EQ(BattleState.MenuRequest, c.requestAfter);
    Settings.CommandInterrupt = keep;
    TearDown();
  }
}

// Surprise 2 stops units 1–3 (side 0) and surprise 1 stops units 7–9; the stopped side gets
// initiative 0 while the other gets at least 30, the floor seen in InitiativeAtRoundStart.
TEST_F(BattleRoundsTest, SurprisedSideSitsOutRoundOne) {
  for (int surprise : {1, 2}) {
    SetUp();
    PlaceFighters();
    BattleState.Surprise = surprise;
    StartBattleRound();
    int first = surprise == 2 ? 1 : 7;
    for (int unit = first; unit < first + 3; unit++)
      EXPECT_EQ(BattleUnits[unit].Initiative, 0) << unit;
    int other = surprise == 2 ? 7 : 1;
    for (int unit = other; unit < other + 3; unit++)
      EXPECT_GE(BattleUnits[unit].Initiative, 30) << unit;
    std::vector<int> order = ActorsOfRound();
    ASSERT_EQ(order.size(), 3u);
    for (int unit : order) EXPECT_EQ(UnitSideOf(unit), surprise == 2 ? 1 : 0) << unit;
    // The leader of the side that is not surprised, whose Hp must not move when a surprised unit
    // takes its turn.
    int hp = CharacterStates[BattleUnits[other].Character].Hp;
    TakeTurn(first);
    EXPECT_EQ(CharacterStates[BattleUnits[other].Character].Hp, hp) << "no action in round 1";
    // The surprise holds for round one only; in round two all six units get initiative and act.
    StartBattleRound();
    for (int unit = first; unit < first + 3; unit++)
      EXPECT_GE(BattleUnits[unit].Initiative, 30) << unit;
    EXPECT_EQ(ActorsOfRound().size(), 6u);
    TearDown();
  }
}

// With units 1, 2, 3, 7 and 9 all at 80, ChooseNextActor keeps unit order among them, and unit 8
// with three actions comes back for its second and third actions after them.
TEST_F(BattleRoundsTest, TurnOrderTiesAndRepeatedActions) {
  PlaceFighters();
  BattleState.Round = 1;
  for (int unit : {1, 2, 3, 7, 8, 9}) BattleUnits[unit].Initiative = 80;
  BattleUnits[8].Initiative = 100;
  BattleUnits[8].RoundInitiative = 100;
  BattleUnits[8].ActionsPerRound = 3;
  for (int unit : {1, 2, 3, 7, 9}) BattleUnits[unit].RoundInitiative = 80;
  std::vector<int> order = ActorsOfRound();
  // 8 at 100, the ties at 80 in unit order, then 8 twice more at 70.
  EXPECT_EQ(order, (std::vector<int>{8, 1, 2, 3, 7, 9, 8, 8}));
  // After its last action the unit is marked kNoFurtherAction, which keeps ChooseNextActor from
  // picking it again.
  EXPECT_EQ(BattleUnits[8].ActionsTaken, 3);
  EXPECT_EQ(BattleUnits[8].Initiative, kNoFurtherAction);
}

// Only units 1 and 7 can act; unit 7 goes first only if its art, skill, speed and map bonus lift
// its 100 above unit 1's 110. A tie goes to unit 1: the map effect 5 case gives 100 + 10 = 110 and
// unit 1 still acts first.
TEST_F(BattleRoundsTest, TurnOrderValue) {
  struct Case {
    const char* name;
    int art;
    int skill;
    int spdMod;
    int mapEffect;
    int defend;
    int beats;  // 1: unit 7 (initiative 100 + bonus) acts before unit 1 (initiative 110)
  } cases[] = {
      {"delay 5 costs 15", 40, 0, 0, 0, 0, 0},
      {"bow art with skill 37 makes up the delay", 40, 37, 0, 0, 0, 0},
      {"bow art without delay, skill 37", 43, 37, 0, 0, 0, 1},
      {"bow art without delay or skill 37", 43, 0, 0, 0, 0, 0},
      {"gun art with skill 37", 44, 37, 0, 0, 0, 1},
      {"sword art with skill 37", 1, 37, 0, 0, 0, 0},
      {"recovery art with skill 43", 41, 43, 0, 0, 0, 1},
      {"assist art with skill 43", 45, 43, 0, 0, 0, 1},
      {"attack art with skill 43", 42, 43, 0, 0, 0, 0},
      {"spell with skill 53", 42, 53, 0, 0, 0, 1},
      {"spell without skill 53", 42, 0, 0, 0, 0, 0},
      {"raised speed", 1, 0, 2, 0, 0, 1},
      {"lowered speed", 1, 0, -2, 0, 0, 0},
      {"map art effect 5 gives only 10", 1, 0, 0, 5, 0, 0},
      {"defending ignores the art", 40, 0, -2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    AddArt(40, 1, 5, 0);
    // Art 40 gets a delay of 5, which the first case shows costs 15 points of order (100 − 15 =
    // 85).
    ArtDefinitions[40].Delay = 5;
    AddArt(41, 3, 0, 0);
    AddArt(42, 1, 0, 0);
    // Art 42 is a spell, the only art that the skill 53 cases test.
    ArtDefinitions[42].SpellFlag = 1;
    AddArt(43, 1, 5, 0);
    AddArt(44, 1, 6, 0);
    AddArt(45, 2, 0, 0);
    PlaceFighters();
    BattleState.Round = 1;
    // Both divisions' other members leave the round, so the first pick is a straight contest
    // between units 1 and 7.
    for (int unit : {2, 3, 8, 9}) BattleUnits[unit].Initiative = kNoFurtherAction;
    BattleUnits[1].Initiative = 110;
    BattleUnits[7].Initiative = c.defend ? 110 : 100;
    BattleUnits[7].ArtOrSlot = c.art;
    BattleUnits[7].Command = c.defend ? kCommandDefend : kCommandArt;
    // Character 9 fights in unit 7, so this is the skill that unit 7's order value reads.
    CharacterProfiles[9].EquippedSkills[0] = c.skill;
    BattleUnits[7].SpdMod = c.spdMod;
    // Division 2 is unit 7's division, so the map art effect applies to unit 7 only.
    Divisions[2].MapArtEffect = c.mapEffect;
    EXPECT_EQ(ChooseNextActor(), c.beats ? 7 : 1) << c.name;
    TearDown();
  }
}

// Each base is the fixed part of unit 2's round-start initiative; agility 20 gives the 60 in it,
// the front row adds 30, and the leader's Com adds 5 unless the leader is down. Load over the free
// amount lowers it: 20 over gives 60 − 13 = 47. Agility 2 lifts the result to the floor of 30.
TEST_F(BattleRoundsTest, InitiativeAtRoundStart) {
  struct Case {
    const char* name;
    int agi;
    int row;
    int leaderCom;
    int leaderDown;
    int weight;
    int base;
  } cases[] = {
      {"front row", 20, 0, 5, 0, 0, 60 + 30 + 5},
      {"back row", 20, 1, 5, 0, 0, 60 + 5},
      {"leader down gives no Com", 20, 1, 5, 1, 0, 60},
      {"load taken off", 20, 1, 0, 0, 20, 60 - 13},
      {"at least 30", 2, 1, 0, 0, 0, 30},
  };
  for (const Case& c : cases) {
    SetUp();
    PlaceFighters();
    CharacterStates[2].Agi = c.agi;
    CharacterStates[2].Str = 10;
    CharacterStates[2].Vit = 10;
    CharacterEquipmentSets[2].Slots[0].Wt = c.weight + 6;  // (Str + Vit) / 3 = 6 carried free
    BattleUnits[2].Row = c.row;
    // Character 1 is the leader of unit 2's division, so its Com and Down feed unit 2's value.
    CharacterStates[1].Com = c.leaderCom;
    BattleUnits[1].Down = c.leaderDown;
    // Fixes the roll so a run repeats, though the test only bounds the roll to 0–20 above the
    // base.
    FixRandomSeeds(77);
    StartBattleRound();
    int roll = BattleUnits[2].Initiative - c.base;
    EXPECT_GE(roll, 0) << c.name;
    EXPECT_LE(roll, 20) << c.name;
    // The round's starting value is kept in RoundInitiative beside the value that turns change.
    EXPECT_EQ(BattleUnits[2].RoundInitiative, BattleUnits[2].Initiative) << c.name;
    TearDown();
  }
}

// Each round start moves the At, Df, Hit and Spd modifiers one step toward 0 and counts the
// poison, paralysis and condition-3 timers down by one. The gauge goes 1300 → 1200 → 1100, then
// drops to 0.
TEST_F(BattleRoundsTest, ModifiersGaugeAndStartSkills) {
  PlaceFighters();
  BattleUnit& u = BattleUnits[2];
  u.AtMod = 3;
  u.DfMod = -2;
  u.HitMod = 1;
  u.SpdMod = -1;
  u.Poison = 2;
  u.Paralysis = 1;
  u.Condition3 = 4;
  u.Gauge = 1300;
  StartBattleRound();
  EXPECT_EQ(u.AtMod, 2);
  EXPECT_EQ(u.DfMod, -1);
  EXPECT_EQ(u.HitMod, 0);
  EXPECT_EQ(u.SpdMod, 0);
  EXPECT_EQ(u.Poison, 1);
  EXPECT_EQ(u.Paralysis, 0);
  EXPECT_EQ(u.Condition3, 3);
  EXPECT_EQ(u.Gauge, 1200);
  StartBattleRound();
  EXPECT_EQ(u.Gauge, 1100);
  StartBattleRound();
  EXPECT_EQ(u.Gauge, 0);

  // Start skills: one Ap test of 5, then every skill applies.
  struct Case {
    int ap;
    int apAfter;
    int mods;
  } cases[] = {{20, 5, 1}, {5, -10, 1}, {4, 4, 0}};
  for (const Case& c : cases) {
    SetUp();
    PlaceFighters();
    // The three start skills fill equipped slots 0–2 of character 2; they raise At, Df and Spd,
    // while Hit stays 0.
    int skills[] = {136, 137, 139};
    for (int k = 0; k < 3; k++) CharacterProfiles[2].EquippedSkills[k] = skills[k];
    CharacterStates[2].Ap = c.ap;
    StartBattleRound();
    EXPECT_EQ(CharacterStates[2].Ap, c.apAfter) << c.ap;
    EXPECT_EQ(BattleUnits[2].AtMod, c.mods) << c.ap;
    EXPECT_EQ(BattleUnits[2].DfMod, c.mods) << c.ap;
    EXPECT_EQ(BattleUnits[2].HitMod, 0) << c.ap;
    EXPECT_EQ(BattleUnits[2].SpdMod, c.mods) << c.ap;
    TearDown();
  }
}

// Unit 2 gains 1 SP a round, or 2 when defending. Skill 56 adds 2 (3 → 5); skill 151 adds 1 more
// at Hp 50 of 100 but not at 51; skill 144 fills to the cap of 10; a gauge of 1300 adds 1; a unit
// that is down gains nothing.
TEST_F(BattleRoundsTest, SpAtRoundStart) {
  struct Case {
    const char* name;
    int sp;
    int skill;
    int hp;
    int defend;
    int down;
    int gauge;
    int after;
  } cases[] = {
      {"one a round", 0, 0, 100, 0, 0, 0, 1},
      {"defending gains 2", 0, 0, 100, 1, 0, 0, 2},
      {"skill 56", 3, 56, 100, 0, 0, 0, 5},
      {"skill 151 at half Hp", 0, 151, 50, 0, 0, 0, 2},
      {"skill 151 above half Hp", 0, 151, 51, 0, 0, 0, 1},
      {"skill 144 fills", 2, 144, 100, 0, 0, 0, 10},
      {"raised gauge", 0, 0, 100, 0, 0, 1300, 2},
      {"at most 10", 10, 56, 100, 1, 0, 0, 10},
      {"down gains nothing", 4, 56, 0, 0, 1, 0, 4},
  };
  // Inside a battle the skills are read from its tables; outside from the records.
  for (int tables : {0, 1}) {
    for (const Case& c : cases) {
      SetUp();
      PlaceFighters();
      BattleUnits[2].Sp = c.sp;
      CharacterProfiles[2].EquippedSkills[0] = c.skill;
      CharacterStates[2].MaxHp = 100;
      CharacterStates[2].Hp = c.hp;
      BattleUnits[2].Command = c.defend ? kCommandDefend : kCommandArt;
      BattleUnits[2].ArtOrSlot = c.defend ? 0 : 1;
      BattleUnits[2].Down = c.down;
      BattleUnits[2].Gauge = c.gauge;
      // The battle tables are built only for the second pass and cleared after every case, so the
      // first pass always reads from the records.
      if (tables) BuildBattleTables();
      StartBattleRound();
      ClearBattleTables();
      EXPECT_EQ(BattleUnits[2].Sp, c.after) << c.name << (tables ? " (tables)" : "");
      TearDown();
    }
  }
}

// The start rolls of skills 78 (one more SP), 33 (acts first) and 36 (evades
// the round): 78 gives at a roll of at most 25, 33 and 36 below 25; 30 for
// each while a living member of the fighter's division has skill 34.
TEST_F(BattleRoundsTest, SkillRollsAtRoundStart) {
  // Where skill 34 sits: nowhere, on the fighter, on a living or fallen division member, or on a
  // foe.
  enum Holder { kNobody, kItself, kMember, kFallenMember, kFoe };
  struct Case {
    std::string name;
    int skill;
    int roll;
    int holder;  // who has skill 34
    int paralysis, condition3, down;
    int sp, first, evades;  // SP gained, 1 acting first, 1 evading
  };
  std::vector<Case> cases;
  const char* holders[] = {"no 34", "34 itself", "34 on a member", "34 on a fallen member",
                           "34 on a foe"};
  for (int holder = kNobody; holder <= kFoe; holder++) {
    // Only skill 34 on the fighter itself or on a living division member raises the chance to 30;
    // a fallen member or a foe leaves it at 25.
    const int chance = holder == kItself || holder == kMember ? 30 : 25;
    // Skill 78 takes the bound itself, 33 and 36 stop below it.
    for (int skill : {78, 33, 36}) {
      // The last roll that still works: without 34, skill 78 works at a roll of 25 and fails at
      // 26, while 33 and 36 work at 24 and fail at 25; each pair of cases tests both sides of the
      // bound.
      const int last = skill == 78 ? chance : chance - 1;
      for (int roll : {last, last + 1}) {
        const int gives = roll == last;
        cases.push_back(
            {std::to_string(skill) + " roll " + std::to_string(roll) + ", " + holders[holder],
             skill, roll, holder, 0, 0, 0, 1 + (skill == 78 && gives), skill == 33 && gives,
             skill == 36 && gives});
      }
    }
  }
  // The neighbours give nothing, even at a roll of 0 with 34 in the division.
  for (int skill : {77, 79, 32, 34, 35, 37}) {
    cases.push_back({"neighbour " + std::to_string(skill), skill, 0, kMember, 0, 0, 0, 1, 0, 0});
  }
  // A paralysed or condition-3 fighter neither acts first nor evades, but
  // gains its SP; a fallen one gains nothing.
  for (int skill : {78, 33, 36}) {
    const std::string n = std::to_string(skill);
    cases.push_back({n + " paralysed", skill, 0, kNobody, 2, 0, 0, 1 + (skill == 78), 0, 0});
    cases.push_back({n + " condition 3", skill, 0, kNobody, 0, 2, 0, 1 + (skill == 78), 0, 0});
    cases.push_back({n + " down", skill, 0, kNobody, 0, 0, 1, 0, 0, 0});
  }
  for (int tables : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (tables ? " (tables)" : ""));
      SetUp();
      PlaceFighters();
      BattleState.Round = 2;
      BattleUnit& u = BattleUnits[2];
      u.Sp = 0;
      u.Paralysis = c.paralysis;
      u.Condition3 = c.condition3;
      u.Down = c.down;
      CharacterProfiles[2].EquippedSkills[0] = c.skill;
      // Character 2 is the fighter; character 3 shares its division and character 10 is on the
      // other side.
      const int holder = c.holder == kItself         ? 2
                         : c.holder == kMember       ? 3
                         : c.holder == kFallenMember ? 3
                         : c.holder == kFoe          ? 10
                                                     : 0;
      // Skill 34 goes into slot 1 so the skill under test keeps slot 0.
      if (holder != 0) CharacterProfiles[holder].EquippedSkills[1] = 34;
      if (c.holder == kFallenMember) {
        CharacterStates[3].Hp = 0;
        BattleUnits[3].Down = 1;
      }
      if (tables) BuildBattleTables();
      // Every roll of this round start returns c.roll; after the round start, −1 is passed to end
      // the pin.
      PinRandomValue(c.roll);
      StartBattleRound();
      PinRandomValue(-1);
      ClearBattleTables();
      EXPECT_EQ(u.Sp, c.sp);
      // A unit that acts first shows as initiative 90000; any other unit stays below 1000.
      EXPECT_EQ(u.Initiative == 90000, c.first == 1) << u.Initiative;
      if (!c.first) {
        EXPECT_LT(u.Initiative, 1000);
      }
      EXPECT_EQ(u.EvasionRound, c.evades);
      // Nobody else gains anything from the fighter's skills.
      EXPECT_NE(BattleUnits[3].Initiative, 90000);
      EXPECT_EQ(BattleUnits[3].EvasionRound, 0);
      TearDown();
    }
  }
}

// Defending, stun, paralysis and condition 3 each make unit 2 skip its blow on unit 7; a stun of 1
// is used up by the skipped turn, and the command and target stay in place.
TEST_F(BattleRoundsTest, DefendingStunnedAndParalysedFightersDoNotAct) {
  struct Case {
    const char* name;
    int defend, stun, paralysis, condition3;
    int acts;
    int stunAfter;
  } cases[] = {
      {"ordinary attack", 0, 0, 0, 0, 1, 0},
      {"defending", 1, 0, 0, 0, 0, 0},
      {"stunned loses one action", 0, 1, 0, 0, 0, 0},
      {"paralysed", 0, 0, 2, 0, 0, 0},
      {"condition 3", 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    PlaceFighters();
    BattleState.Round = 2;
    BattleUnit& u = BattleUnits[2];
    u.Command = c.defend ? kCommandDefend : kCommandArt;
    u.ArtOrSlot = c.defend ? 0 : 1;
    u.Target = 7;
    u.Stun = c.stun;
    u.Paralysis = c.paralysis;
    u.Condition3 = c.condition3;
    ArtDefinitions[1].Hit = 999;  // the blow always lands
    int hp = CharacterStates[9].Hp;
    TakeTurn(2);
    EXPECT_EQ(CharacterStates[9].Hp < hp, c.acts == 1) << c.name;
    // The first hit record of unit 7 is written only when the blow is dealt, and its Amount
    // matches the Hp lost.
    EXPECT_EQ(HitRecords[7][0].Valid, c.acts) << c.name;
    EXPECT_EQ(u.Stun, c.stunAfter) << c.name;
    EXPECT_EQ(u.Command, c.defend ? kCommandDefend : kCommandArt) << c.name << ": command kept";
    EXPECT_EQ(u.Target, 7) << c.name;
    if (c.acts) {
      EXPECT_EQ(hp - CharacterStates[9].Hp, HitRecords[7][0].Amount) << c.name;
    }
    TearDown();
  }
}

// When both sides are down the defender wins. A field battle (kind 0) ends undecided at round 5
// but goes on at round 4, and a dungeon battle (kind 1) is still running at round 9.
// CheckBattleEnd returns 1 exactly when a result is set.
TEST_F(BattleRoundsTest, EndTest) {
  struct Case {
    const char* name;
    int kind;
    int round;
    int attackersDown, defendersDown;
    int result;
  } cases[] = {
      {"both sides down: defender wins", 0, 1, 1, 1, kDefenderWon},
      {"defenders down", 0, 1, 0, 1, kAttackerWon},
      {"attackers down", 1, 3, 1, 0, kDefenderWon},
      {"field battle at round 5", 0, 5, 0, 0, kBattleUndecided},
      {"field battle at round 4 goes on", 0, 4, 0, 0, 0},
      {"dungeon battle has no round limit", 1, 9, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    PlaceFighters();
    BattleState.Kind = c.kind;
    BattleState.Round = c.round;
    for (int unit : {1, 2, 3}) BattleUnits[unit].Down = c.attackersDown;
    for (int unit : {7, 8, 9}) BattleUnits[unit].Down = c.defendersDown;
    EXPECT_EQ(CheckBattleEnd(), c.result > 0) << c.name;
    EXPECT_EQ(BattleState.Result, c.result) << c.name;
    TearDown();
  }
}

// Characters 1 and 9 are the last standing fighters of units 1 and 7; at Hp 0 both are marked down
// in the same pass, and the shared fall goes to the defender.
TEST_F(BattleRoundsTest, LastAttackerAndDefenderFallTogether) {
  PlaceFighters();
  for (int unit : {2, 3, 8, 9}) BattleUnits[unit].Down = 1;
  CharacterStates[1].Hp = 0;
  CharacterStates[9].Hp = 0;
  MarkDownedUnits();
  EXPECT_EQ(BattleUnits[1].Down, 1);
  EXPECT_EQ(BattleUnits[7].Down, 1);
  EXPECT_EQ(CheckBattleEnd(), 1);
  EXPECT_EQ(BattleState.Result, kDefenderWon);
}

// Hp −4 counts as down just as Hp 0 does; a downed unit loses all its modifiers, timers and stun,
// while the standing unit 9 keeps its AtMod.
TEST_F(BattleRoundsTest, KnockDownClearsConditions) {
  PlaceFighters();
  BattleUnit& u = BattleUnits[8];
  u.AtMod = 2;
  u.DfMod = -1;
  u.HitMod = 1;
  u.SpdMod = 1;
  u.HpMod = 1;
  u.Poison = 3;
  u.Paralysis = 2;
  u.Condition3 = 1;
  u.Stun = 1;
  CharacterStates[10].Hp = -4;
  BattleUnits[9].AtMod = 2;  // standing: kept
  MarkDownedUnits();
  EXPECT_EQ(u.Down, 1);
  for (int v : {u.AtMod, u.DfMod, u.HitMod, u.SpdMod, u.HpMod, u.Poison, u.Paralysis, u.Condition3,
                u.Stun}) {
    EXPECT_EQ(v, 0);
  }
  EXPECT_EQ(BattleUnits[9].Down, 0);
  EXPECT_EQ(BattleUnits[9].AtMod, 2);
}

// The potion in division slot 4 is lent to the leader for one use. Uses 1 leaves the division slot
// empty, and uses 3 come back as 2.
TEST_F(BattleRoundsTest, DivisionItemLoan) {
  struct Case {
    const char* name;
    int uses;
    int usesBack;  // 0: the slot stays empty
  } cases[] = {{"a used-up item stays gone", 1, 0}, {"an item with uses left comes back", 3, 2}};
  for (const Case& c : cases) {
    SetUp();
    PlaceFighters();
    BattleState.Round = 1;
    // The leader carries items in slots 0..9.
    for (int s = 0; s < 10; s++) Give(1, s, s % 2 ? kShield : kSword);
    ItemRecord potion = ItemTemplates[kPotion];
    potion.Uses = c.uses;
    DivisionItemSets[1].Slots[4] = potion;
    DivisionItemNameSets[1].Names[4] = ItemNames[kPotion];
    BattleState.DivisionItemSlot = 4;
    BattleState.DivisionItemTarget = 2;
    BattleUnits[1].Command = kCommandArt;
    BattleUnits[1].ArtOrSlot = 1;
    BattleUnits[1].Target = 8;
    CharacterEquipmentSet old = CharacterEquipmentSets[1];
    // Afterwards the leader's own command and target are untouched, and the division item request
    // is cleared.
    EXPECT_EQ(UseDivisionItemInBattle(0), 0) << c.name;
    for (int s = 0; s < 10; s++) {
      EXPECT_EQ(CharacterEquipmentSets[1].Slots[s].ItemId, old.Slots[s].ItemId)
          << c.name << " slot " << s;
    }
    EXPECT_EQ(CharacterEquipmentSets[1].Slots[10].ItemId, 0)
        << c.name << ": the loan slot is emptied";
    EXPECT_EQ(HitRecords[1][0].ItemUsed, kPotion) << c.name;
    const ItemRecord& back = DivisionItemSets[1].Slots[4];
    EXPECT_EQ(back.ItemId, c.usesBack ? kPotion : 0) << c.name;
    EXPECT_EQ(back.Uses, c.usesBack) << c.name;
    EXPECT_EQ(BattleUnits[1].Command, kCommandArt) << c.name;
    EXPECT_EQ(BattleUnits[1].ArtOrSlot, 1) << c.name;
    EXPECT_EQ(BattleUnits[1].Target, 8) << c.name;
    EXPECT_EQ(BattleState.AttackerItemUsed, 1) << c.name;
    EXPECT_EQ(BattleState.DivisionItemSlot, 0) << c.name;
    EXPECT_EQ(BattleState.DivisionItemTarget, 0) << c.name;
    TearDown();
  }
}

// Every action of many seeded battles keeps the fighters' values in range.
int g_actions, g_broken;

// Runs after each battle action; it counts the actions and adds up the fighters out of range at
// that moment.
void CheckFightersInRange(int) {
  g_actions++;
  g_broken += CountFightersOutOfRange();
}

// Forty seeds, each a full battle with four fighters a side. Each result of 1–3 is counted by its
// value, and at least one battle must end with result 1 or 2.
TEST_F(BattleRoundsTest, ManySeededBattlesKeepValuesInRange) {
  g_actions = g_broken = 0;
  int results[4] = {};
  for (uint32_t seed = 1; seed <= 40; seed++) {
    SetUp();
    MakeTwoDivisions();
    AddCharacter(4, kPlayer, 60, 12);
    AddCharacter(12, kRival, 80, 8);
    Give(4, 0, kBow);
    Give(12, 0, kAxe);
    AddDivision(1, kPlayer, {1, 2, 3, 4}, 2000);
    AddDivision(2, kRival, {9, 10, 11, 12}, 2001);
    CharacterProfiles[2].EquippedSkills[0] = 56;
    CharacterProfiles[10].EquippedSkills[0] = 33;
    CharacterProfiles[11].EquippedSkills[0] = 78;
    ArmBasicArts();
    for (int art : {1, 4, 5}) ArtDefinitions[art].Power = 40;
    // An Ap cost of 3 on art 1 makes some fighters run out of Ap in a long battle and switch to
    // defending.
    ArtDefinitions[1].ApCost = 3;  // some fighters run out and defend
    for (int m : {1, 2, 3, 4, 9, 10, 11, 12}) {
      // Base Hp is 30 + 25 × (m % 4): members 1 and 9 get 55, 2 and 10 get 80, 3 and 11 get 105,
      // and 4 and 12 get 30.
      CharacterProfiles[m].BaseHp = 30 + 25 * (m % 4);
      RecalculateCharacter(m, 1);
    }
    RecountCountryResources(0);
    // The seed makes each battle repeat exactly, so a failure can be traced back to its seed.
    FixRandomSeeds(seed);
    BattleActionHook = CheckFightersInRange;
    int result = RunBattle(1, 2, 0, 1, 0, 1);
    ASSERT_GE(result, 1) << seed;
    ASSERT_LE(result, 3) << seed;
    results[result]++;
    EXPECT_WORLD_VALID();
    TearDown();
  }
  EXPECT_GT(g_actions, 200);
  EXPECT_EQ(g_broken, 0);
  EXPECT_GT(results[1] + results[2], 0) << "some battles are decided";
}

}  // namespace

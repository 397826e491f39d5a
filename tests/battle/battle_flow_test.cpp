/*
 * Runs whole battles, and the steps that finish them, on a fixture world of two three-member
 * divisions, one on each side, and checks the world afterwards. Most tests call MakeTwoDivisions,
 * change some characters, divisions or countries, then call RunBattle(1, 2, ...) and check the
 * world it leaves behind. Other tests call AwardVictory, ApplyLifeLoss, DissolveWipedOutDivision
 * or SetUnitHomePosition on their own. Table-driven tests call SetUp and TearDown by hand around
 * each case, so every case starts from a fresh world. BattleActionHook is a captureless lambda, so
 * it reads and reports mid-battle state only through static locals.
 */
#include <cstddef>
#include <string>

#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "platform/backend.h"
#include "tests/battle/battle_fixture.h"

namespace {

// An empty subclass that groups the tests below under their own name and keeps BattleTest's
// set-up.
class BattleFlowTest : public BattleTest {};

TEST_F(BattleFlowTest, SetUpFillsTheUnits) {
  MakeTwoDivisions();
  // Position 5 puts character 3 in row 1 and leaves the others in row 0, as the table below
  // expects for unit 3.
  CharacterStates[3].Position = 5;
  // Skill 56 in the first skill slot raises the actions per round: character 2 gets 2, and
  // character 10 at level 22 gets 3.
  CharacterProfiles[2].EquippedSkills[0] = 56;
  CharacterProfiles[10].EquippedSkills[0] = 56;
  CharacterStates[10].Level = 22;
  CharacterProfiles[11].BaseHp = 0;  // comes to the battle with no Hp
  // After recalculation from BaseHp 0, unit 9 starts the battle down with StartHp 0.
  RecalculateCharacter(11, 1);
  // The battle is stopped right after the set-up through the action hook.
  static int seen;
  // The hook can be called many times; seen lets only the first call check, so the checks see the
  // state just after set-up.
  seen = 0;
  BattleActionHook = [](int) {
    if (seen++ > 0) return;
    struct Expect {
      // One row per filled unit: the character it holds, its division, member slot, row, side,
      // down flag, actions per round and Hp at the start.
      int unit, character, division, slot, row, side, down, perRound, startHp;
    } expect[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 100},  {2, 2, 1, 1, 0, 0, 0, 2, 100},
        {3, 3, 1, 2, 1, 0, 0, 1, 100},  {7, 9, 2, 0, 0, 1, 0, 1, 100},
        {8, 10, 2, 1, 0, 1, 0, 3, 100}, {9, 11, 2, 2, 0, 1, 1, 1, 0},
    };
    for (const Expect& e : expect) {
      const BattleUnit& u = BattleUnits[e.unit];
      EXPECT_EQ(u.Character, e.character) << e.unit;
      EXPECT_EQ(u.Division, e.division) << e.unit;
      EXPECT_EQ(u.MemberSlot, e.slot) << e.unit;
      EXPECT_EQ(u.Row, e.row) << e.unit;
      // StartRow matches Row at set-up, so both are checked against the same expected row.
      EXPECT_EQ(u.StartRow, e.row) << e.unit;
      EXPECT_EQ(u.Side, e.side) << e.unit;
      EXPECT_EQ(u.Down, e.down) << e.unit;
      EXPECT_EQ(u.ActionsPerRound, e.perRound) << e.unit;
      EXPECT_EQ(u.StartHp, e.startHp) << e.unit;
    }
    // Division 1 fills units 1 to 3 and division 2 fills units 7 to 9, from slot 0 up; the other
    // unit numbers stay empty.
    for (int unit : {4, 5, 6, 10, 11, 12}) EXPECT_EQ(BattleUnits[unit].Character, 0) << unit;
    EXPECT_EQ(BattleState.AttackerDivision, 1);
    EXPECT_EQ(BattleState.DefenderDivision, 2);
    EXPECT_EQ(BattleState.ZoomPercent, 100);
    EXPECT_EQ(BattleState.PlayerSide, 0);
    EXPECT_EQ(Divisions[1].BattleOpponent, 2);
    EXPECT_EQ(Divisions[2].BattleOpponent, 1);
    EXPECT_EQ(Divisions[1].Acted, 2);
  };
  // The attacker is division 1 and the defender is division 2, which the hook sees in
  // AttackerDivision and DefenderDivision.
  int result = RunBattle(1, 2, 0, 1, 0, 1);
  EXPECT_GT(seen, 0);
  EXPECT_GE(result, 1);
  EXPECT_LE(result, 3);
  // Each division's BattleOpponent is set for the battle only and is back to 0 once RunBattle
  // returns.
  EXPECT_EQ(Divisions[1].BattleOpponent, 0);
  EXPECT_EQ(Divisions[2].BattleOpponent, 0);
  EXPECT_EQ(SystemRecord.TotalBattles, 1);
  EXPECT_WORLD_VALID();
}

// Friendship with the rival falls by one per battle but goes no higher than 30 after it (50 and 31
// both end at 30; 10 ends at 9; 0 stays 0); a monster country's friendship does not move.
TEST_F(BattleFlowTest, FriendshipFallsAndIsCappedAt30) {
  struct Case {
    int rival;  // country of division 2
    int before;
    int after;
  } cases[] = {{kRival, 50, 30},
               {kRival, 31, 30},
               {kRival, 10, 9},
               {kRival, 0, 0},
               {kMonsterCountry, 50, 50}};
  for (const Case& c : cases) {
    // Each case starts from a fresh world, because the battle changes friendship, records and
    // divisions.
    SetUp();
    MakeTwoDivisions();
    Divisions[2].Country = c.rival;
    // The defending members move to the same country as their division.
    for (int m : {9, 10, 11}) CharacterStates[m].Country = c.rival;
    // Both directions of the relation are set, and both are checked after the battle.
    Relations[kPlayer][c.rival].Friendship = c.before;
    Relations[c.rival][kPlayer].Friendship = c.before;
    RecountCountryResources(0);
    RunBattle(1, 2, 0, 1, 0, 1);
    EXPECT_EQ(Relations[kPlayer][c.rival].Friendship, c.after) << c.rival << " " << c.before;
    EXPECT_EQ(Relations[c.rival][kPlayer].Friendship, c.after) << "mirrored";
    EXPECT_WORLD_VALID();
    TearDown();
  }
}

// PlayerSide is 0 when the acting country is the player's and attacks, 1 when the player's
// division defends, and 2 when neither side is the player's; only the first two cases add to
// TotalBattles.
TEST_F(BattleFlowTest, PlayerSideAndTotalBattles) {
  struct Case {
    int current;
    int defenderCountry;
    int side;
    int counted;
  } cases[] = {{kPlayer, kRival, 0, 1}, {kRival, kPlayer, 1, 1}, {kRival, 5, 2, 0}};
  for (const Case& c : cases) {
    SetUp();
    MakeTwoDivisions();
    // Division 1 now belongs to whoever acts; the defender to the case's country.
    AddCountry(5, 103);
    int attackerCountry = c.current;
    Divisions[1].Country = attackerCountry;
    Divisions[2].Country = c.defenderCountry;
    for (int m : {1, 2, 3}) CharacterStates[m].Country = attackerCountry;
    for (int m : {9, 10, 11}) CharacterStates[m].Country = c.defenderCountry;
    CurrentCountry = c.current;
    // Static, so the captureless hook can write it; the last call decides what the test sees.
    static int side;
    side = -1;
    BattleActionHook = [](int) { side = BattleState.PlayerSide; };
    // Cleared so each case's count starts from 0.
    SystemRecord.TotalBattles = 0;
    RunBattle(1, 2, 0, 1, 0, 1);
    EXPECT_EQ(side, c.side) << c.current << " vs " << c.defenderCountry;
    EXPECT_EQ(SystemRecord.TotalBattles, c.counted);
    TearDown();
  }
}

// Reads a character's operation mode as the battle runs and its item use after the battle: a
// character of another country goes to mode 1 or 2 and loses item use, and the player's own
// character stays manual (0) only for the cases listed.
TEST_F(BattleFlowTest, OperationModesAtSetUp) {
  struct Case {
    const char* name;
    int current;         // acting country (player 1 attacks with division 1 when it acts)
    int unit;            // 1: leader of division 1, 2: member; 7, 8 of division 2
    int sovereignLeads;  // the player's sovereign leads division 1
    int allManual;
    int autoBattle;
    int mode, itemUse;
  } cases[] = {
      // Characters of other countries never keep their item use.
      {"defender when the player attacks: free", kPlayer, 8, 0, 0, 1, 1, 0},
      {"attacker when the player defends: free", kRival, 2, 0, 0, 1, 1, 0},
      {"no part of the player: all-out", 5, 2, 0, 0, 1, 2, 0},
      {"own member in an automatic battle: free", kPlayer, 2, 1, 1, 1, 1, 1},
      {"own member of a sovereign's division: stays manual", kPlayer, 2, 1, 0, 0, 0, 1},
      {"own member, no sovereign: free", kPlayer, 2, 0, 0, 0, 1, 1},
      {"own member, all manual: stays manual", kPlayer, 2, 0, 1, 0, 0, 1},
      {"own leader: stays manual", kPlayer, 1, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeTwoDivisions();
    AddCountry(5, 103);
    // When the rival acts, the two divisions swap countries so the rival attacks with division 1
    // and the player defends with division 2; the sovereigns follow their countries.
    if (c.current == kRival) {  // the rival attacks the player
      std::swap(Divisions[1].Country, Divisions[2].Country);
      for (int m : {1, 2, 3}) CharacterStates[m].Country = kRival;
      for (int m : {9, 10, 11}) CharacterStates[m].Country = kPlayer;
      Countries[kPlayer].Sovereign = 9;
      Countries[kRival].Sovereign = 1;
    }
    if (c.current == 5) {
      Divisions[1].Country = 5;
      for (int m : {1, 2, 3}) CharacterStates[m].Country = 5;
    }
    // Without a leading sovereign, the acting country's sovereign is moved to a character outside
    // division 1.
    if (!c.sovereignLeads)
      Countries[Divisions[1].Country].Sovereign = 5 == Divisions[1].Country ? 5 : 99;
    CurrentCountry = c.current;
    ScenarioState.AllMembersManual = c.allManual;
    // Units 1 to 6 map to slots 0 to 5 of division 1, and units from 7 up map to the slots of
    // division 2.
    int character =
        c.unit < 7 ? Divisions[1].Members[c.unit - 1] : Divisions[2].Members[c.unit - 7];
    // Each case starts manual with item use on, so any change comes from the battle.
    CharacterProfiles[character].OperationMode = 0;
    CharacterProfiles[character].ItemUse = 1;
    static int mode;
    static int watched;
    watched = character;
    mode = -1;
    BattleActionHook = [](int) {
      // Only the first hook call records the mode, which is the value right after set-up.
      if (mode < 0) mode = CharacterProfiles[watched].OperationMode;
    };
    // The manual path is only reachable with a drawn battle asked for.
    RunBattle(1, 2, 0, c.autoBattle, 0, 1);
    EXPECT_EQ(mode, c.mode) << c.name;
    // The changed mode is written to the character's profile and is still there after the battle.
    EXPECT_EQ(CharacterProfiles[character].OperationMode, mode)
        << c.name << ": the record keeps it";
    EXPECT_EQ(CharacterProfiles[character].ItemUse, c.itemUse) << c.name;
    TearDown();
  }
}

// A player's division whose home base has delegation on, fighting in another country's turn, loses
// manual mode and item use like a foreign one.
TEST_F(BattleFlowTest, ForeignDivisionLosesItemUse) {
  MakeTwoDivisions();
  // The player's division is delegated during another country's turn.
  std::swap(Divisions[1].Country, Divisions[2].Country);
  for (int m : {1, 2, 3}) CharacterStates[m].Country = kRival;
  for (int m : {9, 10, 11}) CharacterStates[m].Country = kPlayer;
  Divisions[2].HomeBase = kPlayer;
  Bases[kPlayer].Delegation = 1;
  CurrentCountry = kRival;
  CharacterProfiles[10].OperationMode = 0;
  CharacterProfiles[10].ItemUse = 1;
  RunBattle(1, 2, 0, 1, 0, 1);
  EXPECT_EQ(CharacterProfiles[10].OperationMode, 1);
  EXPECT_EQ(CharacterProfiles[10].ItemUse, 0);
}

// Each bad pair returns 0 and leaves the world's digest as it was: a zero, negative or too-large
// id, the same division twice, or division 7, which holds no members here.
TEST_F(BattleFlowTest, BadDivisionsChangeNothing) {
  MakeTwoDivisions();
  uint64_t before = ComputeWorldDigest();
  struct Case {
    int a, b;
  } cases[] = {{0, 2}, {1, 0}, {1, 1}, {1, 7}, {-3, 2}, {1, kMaxDivisionId + 1}, {1500000, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(RunBattle(c.a, c.b, 0, 1, 0, 1), 0) << c.a << " " << c.b;
    EXPECT_EQ(ComputeWorldDigest(), before) << c.a << " " << c.b;
  }
  // No battle started, so no attacker was ever recorded.
  EXPECT_EQ(BattleState.AttackerDivision, 0);
}

// Finish: division 1 wins against division 2 of the rival.
TEST_F(BattleFlowTest, VictoryRecordsAndPrestige) {
  // Kind 0 moves 3 prestige from loser to winner and writes PlayStatistics 0 and 1; kind 1 leaves
  // prestige at 500 and writes 2 and 3.
  struct Case {
    int kind;
    int winner;
    int playerWinsStat, playerDefeatsStat;
  } cases[] = {{0, 1, 0, 1}, {0, 2, 0, 1}, {1, 1, 2, 3}, {1, 2, 2, 3}};
  for (const Case& c : cases) {
    SetUp();
    MakeTwoDivisions();
    BattleState.Kind = c.kind;
    // With divisions 1 and 2, the loser is the other one: winner 1 gives loser 2, and winner 2
    // gives loser 1.
    int loser = 3 - c.winner;
    AwardVictory(c.winner, loser);
    int winCountry = Divisions[c.winner].Country, loseCountry = Divisions[loser].Country;
    EXPECT_EQ(Countries[winCountry].Prestige, c.kind == 0 ? 503 : 500);
    EXPECT_EQ(Countries[loseCountry].Prestige, c.kind == 0 ? 497 : 500);
    for (int m : Divisions[c.winner].Members) {
      if (m > 0) {
        EXPECT_EQ(CharacterProfiles[m].BattlesWon, 1) << m;
        EXPECT_EQ(CharacterProfiles[m].BattlesLost, 0) << m;
      }
    }
    for (int m : Divisions[loser].Members) {
      if (m > 0) {
        EXPECT_EQ(CharacterProfiles[m].BattlesLost, 1) << m;
        EXPECT_EQ(CharacterProfiles[m].BattlesWon, 0) << m;
      }
    }
    // Division 1 is the player's, so the player's win and defeat counts follow whether it won.
    int playerWon = c.winner == 1;
    EXPECT_EQ(ScenarioState.PlayStatistics[c.playerWinsStat], playerWon);
    EXPECT_EQ(ScenarioState.PlayStatistics[c.playerDefeatsStat], 1 - playerWon);
    EXPECT_EQ(SystemRecord.TotalWins, playerWon);
    EXPECT_EQ(SystemRecord.TotalDefeats, 1 - playerWon);
    EXPECT_WORLD_VALID();
    TearDown();
  }
  // Prestige stays within its bounds.
  SetUp();
  MakeTwoDivisions();
  // Prestige 1 minus 3 is held at 0.
  Countries[kRival].Prestige = 1;
  AwardVictory(1, 2);
  EXPECT_EQ(Countries[kRival].Prestige, 0);
}

// Character 2 is made kind 3 with no personal id; every fighter with a personal id, and character
// 2, counts one battle.
TEST_F(BattleFlowTest, FightersCountBattlesFought) {
  MakeTwoDivisions();
  CharacterProfiles[2].Kind = 3;
  CharacterProfiles[2].PersonalId = 0;
  RunBattle(1, 2, 0, 1, 0, 1);
  for (int m : {1, 2, 3, 9, 10, 11}) {
    // Only fighters with a personal id, and character 2, are checked.
    if (CharacterProfiles[m].PersonalId != 0 || m == 2) {
      EXPECT_EQ(CharacterProfiles[m].Battles, 1) << m;
    }
  }
  // On the player's side, characters 1 and 3 count as unique and character 2 as common.
  EXPECT_EQ(ScenarioState.PlayStatistics[8], 2);  // unique battles of the player
  EXPECT_EQ(ScenarioState.PlayStatistics[9], 1);  // common battles
}

// A won battle in which the winners down their foes: each winner counts one
// battle won and none lost, each foe downed counts once for the one who downed
// him and once for himself.
TEST_F(BattleFlowTest, WinnersDowningFoesKeepTheFourRecords) {
  MakeTwoDivisions();
  for (int m : {1, 2, 3}) {
    CharacterProfile& p = CharacterProfiles[m];
    // Stats of 200 against defenders at 30 Hp, with seed 3 fixed, let division 1 win and down at
    // least one foe.
    p.BaseStr = p.BaseDex = p.BaseAgi = 200;
    RecalculateCharacter(m, 1);
  }
  for (int m : {9, 10, 11}) CharacterStates[m].Hp = 30;
  FixRandomSeeds(3);
  ASSERT_EQ(RunBattle(1, 2, 0, 1, 0, 1), 1) << "division 1 wins";
  // Seeds are released once the battle ends, so later code draws freely again.
  ReleaseRandomSeeds();
  int downed = 0, timesDowned = 0;
  for (int m : {1, 2, 3}) {
    const CharacterProfile& p = CharacterProfiles[m];
    EXPECT_EQ(p.BattlesWon, 1) << m;
    EXPECT_EQ(p.BattlesLost, 0) << m;
    EXPECT_EQ(p.TimesDowned, 0) << m;
    downed += p.EnemiesDowned;
  }
  for (int m : {9, 10, 11}) {
    const CharacterProfile& p = CharacterProfiles[m];
    EXPECT_EQ(p.BattlesWon, 0) << m;
    EXPECT_EQ(p.BattlesLost, 1) << m;
    EXPECT_EQ(p.EnemiesDowned, 0) << m;
    timesDowned += p.TimesDowned;
  }
  EXPECT_GE(downed, 1);
  // Each foe downed is counted once for the winner who downed him and once for himself.
  EXPECT_EQ(downed, timesDowned);
}

TEST_F(BattleFlowTest, WipedOutDivisionIsDissolvedWithoutLifeLoss) {
  MakeTwoDivisions();
  // StartHp 100 marks the defenders as standing when the battle began, unlike the case of a
  // fighter who comes to the battle already down.
  for (int u = 7; u <= 9; u++) BattleUnits[u].StartHp = 100;
  for (int m : {9, 10, 11}) {
    CharacterStates[m].Hp = 0;
    CharacterStates[m].Life = 1;
  }
  DissolveWipedOutDivision(2);
  EXPECT_EQ(Divisions[2].Members[0], 0);
  // The members of the dissolved division are checked after this call: Life 1 has fallen to 0, and
  // each one is out of the division with status 4.
  ApplyLifeLoss(2, 12);
  for (int m : {9, 10, 11}) {
    EXPECT_EQ(CharacterStates[m].Life, 0) << m << ": recuperation, no second loss";
    EXPECT_EQ(CharacterStates[m].Division, 0) << m;
    EXPECT_EQ(CharacterStates[m].Status, 4) << m << " recuperates";
  }
  // A division with one member standing stays.
  CharacterStates[2].Hp = 0;
  DissolveWipedOutDivision(1);
  EXPECT_EQ(Divisions[1].Members[0], 1);
  // Counts are redone after the division change, before the world check.
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

// Life loss for character 3 in slot 2 of division 1: a fighter who went down in the battle loses
// one Life, unless his nature is 2; with Life already 0 he is released from slot 2 and gets status
// 4.
TEST_F(BattleFlowTest, LifeLoss) {
  struct Case {
    const char* name;
    int nature;
    int life;
    int hp;
    int startHp;
    int lifeAfter;
    int released;
  } cases[] = {
      {"Life 1 goes down to 0 and stays", 0, 1, 0, 50, 0, 0},
      {"Life 0 is released (to recuperate with Life 0)", 0, 0, 0, 50, 0, 1},
      {"standing member keeps his Life", 0, 1, 5, 50, 1, 0},
      {"down before the battle keeps his Life", 0, 1, 0, 0, 1, 0},
      {"nature 2 with Life 1 loses nothing", 2, 1, 0, 50, 1, 0},
      {"nature 3 with Life 0 is released", 3, 0, 0, 50, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeTwoDivisions();
    CharacterProfiles[3].Nature = c.nature;
    CharacterStates[3].Life = c.life;
    CharacterStates[3].Hp = c.hp;
    BattleUnits[3].StartHp = c.startHp;
    ApplyLifeLoss(1, 6);
    EXPECT_EQ(CharacterStates[3].Life, c.lifeAfter) << c.name;
    // Released means slot 2 is empty, and status 4 goes with it.
    EXPECT_EQ(Divisions[1].Members[2] == 0, c.released == 1) << c.name;
    EXPECT_EQ(CharacterStates[3].Status == 4, c.released == 1) << c.name;
    RecountCountryResources(0);
    EXPECT_WORLD_VALID();
    TearDown();
  }
}

// Defenders with 15 base Hp, against art 1 with Hit 999, let division 1 win an automatic battle
// outright and collect its prestige, records and statistics.
TEST_F(BattleFlowTest, AutomaticBattleRunsToItsEnd) {
  MakeTwoDivisions();
  for (int m : {9, 10, 11}) {
    CharacterProfiles[m].BaseHp = 15;
    RecalculateCharacter(m, 1);
  }
  ArmBasicArts();
  ArtDefinitions[1].Hit = 999;  // every blow lands and downs a defender
  int result = RunBattle(1, 2, 0, 1, 0, 1);
  EXPECT_EQ(result, kAttackerWon);
  EXPECT_EQ(BattleState.Result, kAttackerWon);
  EXPECT_EQ(Countries[kPlayer].Prestige, 503);
  EXPECT_EQ(Divisions[2].Members[0], 0) << "the beaten division is dissolved";
  for (int m : {1, 2, 3}) EXPECT_EQ(CharacterProfiles[m].BattlesWon, 1);
  EXPECT_EQ(SystemRecord.TotalWins, 1);
  EXPECT_EQ(ScenarioState.PlayStatistics[0], 1);
  EXPECT_WORLD_VALID();
}

// With 5000 Hp on both sides, nobody falls; the battle stops at round 5 with no prestige or
// records.
TEST_F(BattleFlowTest, UndecidedFieldBattleAwardsNothing) {
  MakeTwoDivisions();
  for (int m : {1, 2, 3, 9, 10, 11}) {
    CharacterProfiles[m].BaseHp = 5000;
    RecalculateCharacter(m, 1);
  }
  EXPECT_EQ(RunBattle(1, 2, 0, 1, 0, 1), kBattleUndecided);
  EXPECT_EQ(BattleState.Round, 5);
  EXPECT_EQ(Countries[kPlayer].Prestige, 500);
  EXPECT_EQ(Countries[kRival].Prestige, 500);
  EXPECT_EQ(CharacterProfiles[1].BattlesWon + CharacterProfiles[1].BattlesLost, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(BattleFlowTest, ClosingTheWindowEndsWithoutResult) {
  MakeTwoDivisions();
  // Setting QuitFlag in the hook ends RunBattle with 0 and no result written.
  BattleActionHook = [](int) { QuitFlag = 1; };
  EXPECT_EQ(RunBattle(1, 2, 0, 1, 0, 1), 0);
  EXPECT_EQ(BattleState.Result, 0);
  EXPECT_EQ(Countries[kPlayer].Prestige, 500);
  EXPECT_EQ(SystemRecord.TotalWins + SystemRecord.TotalDefeats, 0);
  // QuitFlag is global, so it is cleared for the tests that follow.
  QuitFlag = 0;
}

}  // namespace

namespace {

// Each checked field's byte offset is four times its word number: for example, Result at word 13
// sits at byte 52.
TEST(BattleRecords, FieldsSitAtTheirWordNumbers) {
  struct Case {
    const char* name;
    size_t offset;
    int word;
  } cases[] = {
      {"Kind", offsetof(struct BattleState, Kind), 0},
      {"PlayerSide", offsetof(struct BattleState, PlayerSide), 10},
      {"Result", offsetof(struct BattleState, Result), 13},
      {"AttackerItemUsed", offsetof(struct BattleState, AttackerItemUsed), 23},
      {"Surprise", offsetof(struct BattleState, Surprise), 25},
      {"PersuasionTried", offsetof(struct BattleState, PersuasionTried), 29},
      {"SavedArtOrSlot", offsetof(struct BattleState, SavedArtOrSlot), 33},
      {"Unit.Command", offsetof(BattleUnit, Command), 15},
      {"Unit.Down", offsetof(BattleUnit, Down), 20},
      {"Unit.CarriedItem", offsetof(BattleUnit, CarriedItem), 23},
      {"Unit.CounterFlag", offsetof(BattleUnit, CounterFlag), 30},
      {"Unit.ActionsTaken", offsetof(BattleUnit, ActionsTaken), 32},
      {"Unit.StartHp", offsetof(BattleUnit, StartHp), 38},
      {"Hit.ItemUsed", offsetof(HitRecord, ItemUsed), 7},
      {"Hit.Valid", offsetof(HitRecord, Valid), 9},
      {"Hit.Condition2Value", offsetof(HitRecord, Condition2Value), 11},
      {"Art.Reach", offsetof(ArtDefinition, Reach), 6},
      {"Art.Side", offsetof(ArtDefinition, Side), 12},
      {"Art.AttackType", offsetof(ArtDefinition, AttackType), 14},
      {"Art.Parryable", offsetof(ArtDefinition, Parryable), 23},
      {"Art.Spread", offsetof(ArtDefinition, Spread), 28},
      {"Art.MapEffect", offsetof(ArtDefinition, MapEffect), 29},
      {"Art.KarmaMode", offsetof(ArtDefinition, KarmaMode), 34},
      {"Art.SpellFlag", offsetof(ArtDefinition, SpellFlag), 35},
      {"Art.Sp", offsetof(ArtDefinition, SpCost), 36},
      {"Art.LifeCost", offsetof(ArtDefinition, LifeCost), 39},
      {"Art.LevelPower", offsetof(ArtDefinition, LevelPower), 41},
      {"Art.OnItems", offsetof(ArtDefinition, OnItems), 42},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, static_cast<size_t>(c.word) * 4) << c.name;
  EXPECT_STREQ(AddedConditionNames[9], "スタン");
  EXPECT_STREQ(AddedConditionNames[17], "闇");
}

// A character at position 0 gets a position from his unit (2 for unit 2), while position 5 is
// kept.
TEST_F(BattleFlowTest, HomePositionAssignsAMissingPosition) {
  MakeTwoDivisions();
  CharacterStates[2].Position = 0;
  CharacterStates[3].Position = 5;
  BattleUnits[2].Character = 2;
  BattleUnits[2].Division = 1;
  BattleUnits[3].Character = 3;
  BattleUnits[3].Division = 1;
  SetUnitHomePosition(2);
  EXPECT_EQ(CharacterStates[2].Position, 2);
  SetUnitHomePosition(3);
  EXPECT_EQ(CharacterStates[3].Position, 5) << "a placed fighter keeps his position";
  // Units 0 and 13 lie outside 1 to 12; these calls have nothing to check beyond returning.
  SetUnitHomePosition(0);
  SetUnitHomePosition(13);
}

}  // namespace

namespace {

// A separate fixture for the experience that AwardVictory hands out.
class VictoryExperienceTest : public BattleTest {};

// Field battle, same level, a unique loser leader: 22 x 155 / 100 = 34, a
// victory gives 34 x 350 / 100 = 119.
constexpr int kFieldVictoryExp = 119;

// In a field victory, slots 0 to 4 gain the same experience whether down or not; slot 5 and a
// level-20 member gain none, though every slot counts the win.
TEST_F(VictoryExperienceTest, MembersInSlotsZeroToFourGainDownOrNot) {
  struct Case {
    int slot, down, level, exp;
  } cases[] = {
      {0, 0, 1, kFieldVictoryExp},
      {1, 0, 1, kFieldVictoryExp},
      {3, 1, 1, kFieldVictoryExp},
      {4, 0, 1, kFieldVictoryExp},
      {5, 0, 1, 0},   // the temporary member of slot 5
      {2, 0, 20, 0},  // level 20 gains no more
  };
  // Characters 2 to 6 fill division 1 to six members, and division 2 holds only character 9.
  for (int id = 2; id <= 6; id++) AddCharacter(id, kPlayer, 100, 10);
  AddDivision(1, kPlayer, {1, 2, 3, 4, 5, 6}, 2000);
  AddDivision(2, kRival, {9}, 2001);
  for (const Case& c : cases) {
    int m = Divisions[1].Members[c.slot];
    CharacterStates[m].Level = c.level;
    // A down member still gains, as the slot 3 case shows.
    if (c.down) CharacterStates[m].Hp = 0;
  }
  BattleState.Kind = 0;
  AwardVictory(1, 2);
  for (const Case& c : cases) {
    int m = Divisions[1].Members[c.slot];
    EXPECT_EQ(CharacterStates[m].Exp, c.exp) << "slot " << c.slot;
    EXPECT_EQ(CharacterProfiles[m].BattlesWon, 1) << "every slot counts the win, slot " << c.slot;
  }
  EXPECT_EQ(CharacterStates[9].Exp, 0) << "the loser gains nothing";
}

}  // namespace

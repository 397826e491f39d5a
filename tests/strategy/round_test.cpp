/*
 * Exercises the once-per-round bookkeeping run by ProcessEndOfRound: funds, turn counters,
 * late-round prestige loss, catch-up bonuses, friendship decay, healing and growth, base
 * production and monster departure. It also covers TestScenarioVictory, WanderFreeCharacter and
 * the hand-over rules of AnnexCountry. Each test starts from the fixture's world with countries 1,
 * 2 and 3 at prestige 100, 200 and 300, and the player as country 1 in scenario 3. Expected funds
 * are built from the recounted Income and Upkeep, so RecountCountryResources must run after any
 * edit and before the step under test. Most tests end by checking that the world's
 * cross-references still agree.
 */
#include <gtest/gtest.h>

#include "frame/chronicle.h"
#include "strategy/end_of_round.h"
#include "tests/strategy/turn_fixture.h"

namespace {

class RoundTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    AddCountry(1, 100);
    AddCountry(2, 200);
    AddCountry(3, 300);
    ScenarioState.PlayerCountry = 1;
    ScenarioState.ScenarioNumber = 3;
    // Recount once here so derived figures such as Income and Upkeep already match the fixture's
    // world before any test edits it.
    RecountCountryResources(1);
  }
};

// The fund moves by the recounted Income less the sovereign's Cost, here 1000 + income - 700. The
// per-round cycles, the phase and each field's invested flag go back to 0, TotalTurn reaches 2 and
// MapViewMode is set to 1.
TEST_F(RoundTest, BooksIncomeMinusUpkeepAndAdvancesTheCounters) {
  Countries[2].Fund = 1000;
  CharacterStates[2].Cost = 700;  // the sovereign's upkeep
  // Recount after changing Cost so that the Income read next reflects the edited fund and upkeep.
  RecountCountryResources(1);
  const int income = Countries[2].Income;
  ScenarioState.TechInvested[3] = 1;
  ScenarioState.ShopRestockCycle = 3;
  ScenarioState.EventCycle = 9;
  ProcessEndOfRound();
  EXPECT_EQ(Countries[2].Fund, 1000 + income - 700);
  EXPECT_EQ(ScenarioState.TotalTurn, 2);
  EXPECT_EQ(ScenarioState.TurnPhase, 0);
  EXPECT_EQ(ScenarioState.ShopRestockCycle, 0);
  EXPECT_EQ(ScenarioState.EventCycle, 0);
  EXPECT_EQ(ScenarioState.TechInvested[3], 0);
  EXPECT_EQ(MapViewMode, 1);
  EXPECT_WORLD_VALID();
}

TEST_F(RoundTest, LateRoundsCostThePlayerPrestigeAndTheCounterStopsAt999) {
  struct Case {
    int totalTurn, prestige, expectTurn, expectPrestige;
  };
  const Case cases[] = {
      {198, 100, 199, 100}, {199, 100, 200, 50}, {500, 30, 501, 0}, {999, 100, 999, 50}};
  for (const Case& c : cases) {
    ScenarioState.TotalTurn = c.totalTurn;
    Countries[1].Prestige = c.prestige;
    ProcessEndOfRound();
    EXPECT_EQ(ScenarioState.TotalTurn, c.expectTurn);
    EXPECT_EQ(Countries[1].Prestige, c.expectPrestige) << c.totalTurn;
  }
}

TEST_F(RoundTest, CatchUpBonusesOnceThePlayerHoldsFifteenBases) {
  struct Case {
    int extraBases;  // towns beside the player's castle
    int hard;
    int expectBonus;
  };
  // Bases counted are the castle plus extraBases, so 13 extra gives 14 and no bonus, and 14 extra
  // reaches 15 and pays 8750. Hard mode adds a flat 10000 at any count and doubles the 15-base
  // bonus to 17500.
  const Case cases[] = {{13, 0, 0}, {14, 0, 8750}, {14, 1, 10000 + 17500}, {13, 1, 10000}};
  for (const Case& c : cases) {
    // Clear bases 20 to 39 and their cells between cases, so each case holds only the towns it
    // adds itself.
    for (int b = 20; b < 40; b++) {
      Bases[b] = Base{};
      MapCells[CastleCell(b)] = MapCell{};
    }
    for (int b = 20; b < 20 + c.extraBases; b++) AddBase(b, 1, 8);
    ScenarioState.HardMode = c.hard;
    Countries[1].TechPoints[0] = 5000;
    Countries[2].TechPoints[0] = 2000;
    Countries[3].TechPoints[0] = 9999;  // ahead of the player: no catch-up
    RecountCountryResources(1);
    const int before = Countries[2].Fund;
    // Take the expected fund before the round runs, because ProcessEndOfRound changes Fund, Income
    // and Upkeep.
    const int expected = before + Countries[2].Income - Countries[2].Upkeep + c.expectBonus;
    ProcessEndOfRound();
    EXPECT_EQ(Countries[2].Fund, expected) << c.extraBases << " hard " << c.hard;
    // At 15 or more bases, country 2, which is behind the player's 5000 points, is raised to 3000.
    // Country 3 is ahead, so it keeps 9999.
    int raised = c.extraBases + 1 >= 15 ? 3000 : 2000;
    EXPECT_EQ(Countries[2].TechPoints[0], raised);
    EXPECT_EQ(Countries[3].TechPoints[0], 9999);
    EXPECT_WORLD_VALID();
  }
}

// Friendship above 100 decays by 2 in both directions between active countries. It decays by only
// 1 where one side is dormant, and 100 stays as it is. Every negotiation flag is cleared.
TEST_F(RoundTest, HighFriendshipDecaysAndNegotiationsClear) {
  Relations[1][2].Friendship = Relations[2][1].Friendship = 120;
  Relations[1][3].Friendship = Relations[3][1].Friendship = 120;
  Relations[2][3].Friendship = Relations[3][2].Friendship = 100;
  Relations[2][1].Negotiated = 1;
  Countries[3].Dormant = 1;
  ProcessEndOfRound();
  EXPECT_EQ(Relations[1][2].Friendship, 118);
  EXPECT_EQ(Relations[2][1].Friendship, 118);
  EXPECT_EQ(Relations[1][3].Friendship, 119);  // a dormant side does not book
  EXPECT_EQ(Relations[2][3].Friendship, 100);
  EXPECT_EQ(Relations[2][1].Negotiated, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(RoundTest, VictoryStopsTheRoundBeforeTheCharacters) {
  struct Case {
    int scenario;
    int fallen;  // country whose sovereign is gone, 0 none
    int flag1;
    int won;
  };
  // Scenario 1 is won once country 9's sovereign is gone. Scenario 3 is won on EventFlags[1].
  // Scenario 2 with country 10 fallen, scenario 5, and scenario 6 with the flag set are not won.
  const Case cases[] = {{1, 0, 0, 0}, {1, 9, 0, 1}, {2, 10, 0, 0},
                        {3, 0, 1, 1}, {5, 0, 0, 0}, {6, 0, 1, 0}};
  for (const Case& c : cases) {
    // Re-add countries 9 to 11 on each pass so a sovereign removed in the previous case is
    // restored.
    for (int id : {9, 10, 11}) AddCountry(id, 10);
    if (c.fallen) Countries[c.fallen].Sovereign = 0;
    EventFlags[1] = c.flag1;
    ScenarioState.ScenarioNumber = c.scenario;
    EXPECT_EQ(TestScenarioVictory(), c.won) << c.scenario;
  }
  AddCountry(9, 10);
  Countries[9].Sovereign = 0;
  ScenarioState.ScenarioNumber = 1;
  CharacterStates[2].Hp = 10;
  SceneId = 2;
  // A won round switches to scene 52 and returns before the character step runs.
  ProcessEndOfRound();
  EXPECT_EQ(SceneId, 52);
  EXPECT_EQ(CharacterStates[2].Hp, 10);  // no healing in a won round
}

TEST_F(RoundTest, RecuperationHealingAndGrowth) {
  // The last argument of AddCharacter is the starting Status, so 4 puts characters 30 and 31 into
  // recuperation with two turns left.
  AddCharacter(30, 1, 1, 4);
  CharacterStates[30].RecuperationTurns = 2;
  CharacterStates[30].Hp = 5;
  CharacterStates[30].Life = 0;
  CharacterProfiles[30].EquippedSkills[0] = 79;
  AddCharacter(31, 1, 1, 4);
  CharacterStates[31].RecuperationTurns = 2;
  AddCharacter(32, 2, 2, 1);
  CharacterStates[32].Exp = 960;
  CharacterStates[32].Level = 4;
  AddCharacter(33, 1, 1, 1);
  CharacterProfiles[33].Nature = 3;
  CharacterStates[33].Stationary = 1;
  AddCharacter(34, 1, 1, 1);
  CharacterStates[34].Hp = 20;
  CharacterStates[34].Life = 2;
  RecountCountryResources(1);
  ScenarioState.TotalTurn = 60;
  ProcessEndOfRound();
  // Character 30 differs from 31 only in Hp, Life and equipped skill 79. Here it leaves
  // recuperation with status 1 and full Hp, while 31 only counts down one turn.
  EXPECT_EQ(CharacterStates[30].Status, 1);
  EXPECT_EQ(CharacterStates[30].Hp, 100);
  EXPECT_EQ(CharacterStates[30].Life, 1);  // also took the standing-by step
  EXPECT_EQ(CharacterStates[31].Status, 4);
  EXPECT_EQ(CharacterStates[31].RecuperationTurns, 1);
  // A standing-by character heals 50 per round, from 20 to 70, and Life 2 is left unchanged.
  EXPECT_EQ(CharacterStates[34].Hp, 70);
  EXPECT_EQ(CharacterStates[34].Life, 2);
  EXPECT_EQ(CharacterStates[32].Level, 5);  // 960 + 80 experience
  EXPECT_EQ(CharacterStates[32].Exp, 0);
  EXPECT_EQ(CharacterStates[33].Stationary, 0);
  EXPECT_EQ(Countries[1].Prestige, 95);  // a reviving character costs the player
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

TEST_F(RoundTest, BasesProduceTheirSpecialties) {
  Bases[2].Specialties[0] = 4;
  Bases[2].Specialties[2] = 7;
  AddBase(40, 3, 15);  // a dungeon entrance produces nothing
  Bases[40].Specialties[0] = 4;
  MaterialStocks[2].Amounts[4] = 10;
  ProcessEndOfRound();
  // Specialty 4 adds 1 or 2 to a stock of 10, so the test accepts a range. Base 40 on terrain 15
  // adds nothing to row 3, and row 0 is never written.
  EXPECT_GE(MaterialStocks[2].Amounts[4], 11);
  EXPECT_LE(MaterialStocks[2].Amounts[4], 12);
  EXPECT_GE(MaterialStocks[2].Amounts[7], 1);
  EXPECT_EQ(MaterialStocks[3].Amounts[4], 0);
  EXPECT_EQ(MaterialStocks[0].Amounts[4], 0);
}

TEST_F(RoundTest, MonsterBandsLeaveAfterTenFieldPasses) {
  AddCharacter(50, 199, 0, 2);
  AddCharacter(51, 199, 0, 2);
  AddDivision(7, 199, {50}, 2, CastleCell(60));
  AddDivision(8, 199, {51}, 2, CastleCell(62));
  Divisions[7].FieldPasses = 10;
  Divisions[8].FieldPasses = 9;
  AddCharacter(52, 199, 3, 1);  // a monster standing by is removed
  RecountCountryResources(1);
  ProcessEndOfRound();
  // Division 7 had reached 10 field passes, so it is disbanded, its map cell is freed and its
  // member is deleted. Division 8, at 9 passes, stays in the field and counts a round.
  EXPECT_EQ(Divisions[7].Status, 0);
  EXPECT_EQ(MapCells[CastleCell(60)].Division, 0);
  EXPECT_EQ(CharacterProfiles[50].PersonalId, 0);
  EXPECT_EQ(Divisions[8].Status, 2);
  EXPECT_EQ(Divisions[8].FieldRounds, 1);
  EXPECT_EQ(CharacterProfiles[52].PersonalId, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(RoundTest, FreeCharactersWanderOnlyWithTwoBasesNearby) {
  AddCharacter(60, 0, 1, 1);
  // Base 2 is one cell from base 1, base 3 two cells: two candidates.
  int moved = 0;
  // Repeat many times because the destination is random. Each move must land on base 2 or base 3
  // with the cell updated to match, and at least one of the 400 tries must move.
  for (int i = 0; i < 400; i++) {
    CharacterStates[60].Base = 1;
    CharacterStates[60].Cell = Bases[1].Cell;
    WanderFreeCharacter(60);
    if (CharacterStates[60].Base != 1) {
      moved++;
      EXPECT_TRUE(CharacterStates[60].Base == 2 || CharacterStates[60].Base == 3);
      EXPECT_EQ(CharacterStates[60].Cell, Bases[CharacterStates[60].Base].Cell);
    }
  }
  EXPECT_GT(moved, 0);
  // Move base 3 forty rows down so that only base 2 is in reach. With a single candidate the
  // character never leaves.
  Bases[3].Cell = CastleCell(3) + 40 * kMapColumns;  // now far away: one candidate
  PlaceCell(Bases[3].Cell);
  for (int i = 0; i < 400; i++) {
    CharacterStates[60].Base = 1;
    WanderFreeCharacter(60);
    EXPECT_EQ(CharacterStates[60].Base, 1);
  }
}

TEST_F(RoundTest, ConquestHandsPeopleBasesAndPrestigeToTheWinner) {
  AddCharacter(70, 2, 2, 2);
  AddCharacter(71, 2, 2, 2);
  AddCharacter(72, 2, 2, 1);
  CharacterProfiles[72].Nature = 2;  // deleted, not taken over
  AddDivision(9, 2, {70, 71}, 2, CastleCell(80));
  AddBase(41, 2, 8);
  RecountCountryResources(1);
  AnnexCountry(3, 2, kAnnexConquered);
  EXPECT_EQ(Countries[2].Sovereign, 0);
  // The winner gains one eighth of the loser's prestige: 300 + 200 / 8 = 325.
  EXPECT_EQ(Countries[3].Prestige, 300 + 200 / 8);
  EXPECT_EQ(Bases[2].Owner, 3);
  EXPECT_EQ(Bases[41].Owner, 3);
  EXPECT_EQ(CharacterStates[70].Country, 3);
  // Members taken over are reset to status 1. The division is pulled back to the loser's old
  // castle cell, and its field cell is cleared.
  EXPECT_EQ(CharacterStates[70].Status, 1);
  EXPECT_EQ(Divisions[9].Country, 3);
  EXPECT_EQ(Divisions[9].Status, 1);
  EXPECT_EQ(Divisions[9].Cell, Bases[2].Cell);
  EXPECT_EQ(MapCells[CastleCell(80)].Division, 0);
  EXPECT_EQ(CharacterProfiles[72].PersonalId, 0);
  // Conquest writes a chronicle entry of kind 2 whose subject is the fallen country.
  EXPECT_EQ(Chronicle[0].Kind, 2);
  EXPECT_EQ(Chronicle[0].Subject, 2);
  EXPECT_WORLD_VALID();
}

TEST_F(RoundTest, AnnexingWithoutAWinnerWritesNothingIntoRowZero) {
  AddCharacter(70, 2, 2, 2);
  AddDivision(9, 2, {70}, 2, CastleCell(80));
  RecountCountryResources(1);
  // With winner 0, people are freed and divisions disbanded instead of transferred. Bases end up
  // ownerless.
  AnnexCountry(0, 2, kAnnexConquered);
  EXPECT_EQ(Countries[2].Sovereign, 0);
  EXPECT_EQ(Bases[2].Owner, 0);
  EXPECT_EQ(CharacterStates[70].Country, 0);
  EXPECT_EQ(CharacterStates[70].Division, 0);
  EXPECT_EQ(Divisions[9].Status, 0);
  EXPECT_WORLD_VALID();  // row 0 of Countries and Relations untouched
}

TEST_F(RoundTest, StoryUniquesGoFreeWithAnOffer) {
  Countries[2].StoryCountry = 1;
  AddCharacter(70, 2, 2, 1);
  RecountCountryResources(1);
  // In a story country, every character goes free, the sovereign included, with RecruitOffer set
  // to the country they left.
  AnnexCountry(3, 2, kAnnexAbsorbed);
  EXPECT_EQ(CharacterStates[70].Country, 0);
  EXPECT_EQ(CharacterStates[70].RecruitOffer, 2);
  EXPECT_EQ(CharacterStates[2].Country, 0);  // the sovereign too
  EXPECT_WORLD_VALID();
}

TEST_F(RoundTest, LosingThePlayersLastBaseIsGameOver) {
  AddCharacter(70, 1, 1, 1);
  RecountCountryResources(1);
  SceneId = 1;
  int frames = GetHeadlessFrameCount();
  // The scripted Enter is consumed by the aide's message that opens the game over.
  SetHeadlessScript(Script("key Enter\n"));  // closes the aide's message
  AnnexCountry(2, 1, kAnnexConquered);
  EXPECT_EQ(SceneId, 50);
  // The message's frame, one scene frame after it, then the game over's 230.
  EXPECT_EQ(GetHeadlessFrameCount() - frames, 1 + 1 + 230);
  EXPECT_EQ(Countries[1].Sovereign, 1);  // nothing is handed over
  EXPECT_EQ(CharacterStates[70].Country, 1);
  EXPECT_EQ(Bases[1].Owner, 1);
  EXPECT_WORLD_VALID();
}

}  // namespace

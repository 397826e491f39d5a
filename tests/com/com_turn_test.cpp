// The computer's turn: phases, dormant countries, a game ended mid-turn and
// the player's delegated bases.
#include "com/com_turn.h"

#include <gtest/gtest.h>

#include "strategy/turn_scheduler.h"
#include "tests/com/com_fixture.h"

namespace {

// Two computer countries on the field: country 1's division 3 stands at cell (40, 40) and country
// 2's division 4 at (40, 70). Tests that loop over cases call ResetWorldForTest and then SetUp
// again, so each case starts from this same world.
class ComTurnTest : public ComFieldTest {
 protected:
  void SetUp() override {
    ComFieldTest::SetUp();
    Country(1, FieldCell(30, 30));
    Country(2, FieldCell(30, 75));
    Field(3, 1, 1, FieldCell(40, 40));
    // Far enough that no battle decides what the turn did.
    Field(4, 2, 2, FieldCell(40, 70));
    RecountCountryResources(0);
  }
};

TEST_F(ComTurnTest, PhasesAndDormantCountries) {
  struct Case {
    const char* name;
    int phase, dormant;
    bool recounted, moved;
  } cases[] = {
      {"tactics: every field division moves once", 1, 0, true, true},
      {"strategy: nothing moves", 0, 0, true, false},
      {"exploration: only the recount", 2, 0, true, false},
      {"dormant: nothing, not even the recount", 1, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    // Per the case names, phase 1 is tactics, 0 is strategy and 2 is exploration. Only tactics
    // moves field divisions; every phase of a country that is not dormant recounts.
    ScenarioState.TurnPhase = c.phase;
    Countries[1].Dormant = c.dormant;
    // 77 is only a marker: any recount writes the real count over it, so a changed value proves
    // the turn recounted.
    Countries[1].CharacterCount = 77;
    CurrentCountry = 1;
    SceneId = 1;
    RunComCountryTurn();
    // The scene goes from 1 to 2 whenever the turn ends normally, even for a dormant country that
    // does nothing else.
    EXPECT_EQ(SceneId, 2);
    EXPECT_EQ(Countries[1].TurnDone, 1);
    EXPECT_EQ(Countries[1].CharacterCount != 77, c.recounted);
    EXPECT_EQ(Divisions[3].Acted, c.moved ? 2 : 0);
    EXPECT_EQ(Divisions[4].Acted, 0) << "another country's division";
  }
}

TEST_F(ComTurnTest, ACountryWithoutBasesEndsItsTurn) {
  // Base 1 goes to country 2, and the recount leaves country 1 without bases before its turn runs.
  Bases[1].Owner = 2;
  RecountCountryResources(0);
  for (int phase : {0, 1}) {
    ScenarioState.TurnPhase = phase;
    // TurnDone is cleared on each pass because the first pass sets it.
    Countries[1].TurnDone = 0;
    CurrentCountry = 1;
    SceneId = 1;
    RunComCountryTurn();
    EXPECT_EQ(SceneId, 2) << "phase " << phase;
    EXPECT_EQ(Countries[1].TurnDone, 1) << "phase " << phase;
  }
}

// Division 3 takes the player's last base; the game is over, the turn is
// not marked done and division 5 does not move.
TEST_F(ComTurnTest, TheGameEndingMidTurnStopsTheTurn) {
  // Country 2 is the player's, and its only base left is town 6, on the cell where country 1's
  // division 3 stands.
  ScenarioState.PlayerCountry = 2;
  Bases[2].Owner = 0;
  const int town = FieldCell(40, 40);
  Base(6, 2, town, 8);
  Countries[2].Sovereign = 2;
  CharacterStates[2].Base = 6;
  Field(5, 1, 1, FieldCell(45, 45));
  RecountCountryResources(0);
  CurrentCountry = 1;
  SceneId = 1;
  QuitFlag = 1;  // the game-over screens return at once
  RunComCountryTurn();
  QuitFlag = 0;
  // Scene 50 is the game-over scene; the turn returns without marking itself done.
  EXPECT_EQ(SceneId, 50);
  EXPECT_EQ(Countries[1].TurnDone, 0);
  EXPECT_EQ(Divisions[5].Acted, 0);
  EXPECT_EQ(Divisions[5].Cell, FieldCell(45, 45));
}

TEST_F(ComTurnTest, DelegatedBasesMoveOnlyTheirDivisions) {
  // Only base 1 of the player's country 1 is delegated. Division 3 belongs to base 1, and division
  // 5 to base 7, which is not delegated.
  ScenarioState.PlayerCountry = 1;
  Base(7, 1, FieldCell(50, 30), 8);
  Bases[1].Delegation = 1;
  Field(5, 1, 7, FieldCell(50, 50));
  RecountCountryResources(0);
  CurrentCountry = 1;
  SceneId = 1;
  RunDelegatedBaseTurns();
  EXPECT_EQ(Divisions[3].Acted, 2);
  EXPECT_EQ(Divisions[3].SortieKind, 1) << "a defence base makes defenders";
  EXPECT_EQ(Divisions[5].Acted, 0);
  EXPECT_EQ(Divisions[5].Cell, FieldCell(50, 50));
  // ComActing is back at 0 once the delegated turns are over.
  EXPECT_EQ(Countries[1].ComActing, 0);
}

}  // namespace

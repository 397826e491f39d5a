/*
 * Tests the turn scheduler on the synthetic world of TurnWorldTest: the order in which countries
 * are picked, how phases and passes follow each other through one round, the scroll clamp when
 * tactics begins, and the per-pass healing, revival and recovery rules. RunOneRound drives the
 * scheduler as the game loop would, calling ScheduleNextTurn while SceneId is 2 and the COM stub
 * while SceneId is 1, and records each pick so that tests can filter the picks by phase and pass
 * with CountriesOf. Table-driven tests call ResetWorldForTest for each case, so countries and
 * divisions of one case do not leak into the next.
 */
#include "strategy/turn_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/com_turn.h"
#include "frame/ui/menu.h"
#include "tests/strategy/turn_fixture.h"

namespace {

// One hand-off from the scheduler to a country: the phase, pass and time of day in force when the
// country got its turn.
struct Pick {
  int phase;
  int pass;
  int country;
  int timeOfDay;
};

// Runs scheduler steps, handing every picked country the COM stub, until
// the round has ended (TotalTurn moved) or the step budget is used up.
std::vector<Pick> RunOneRound() {
  std::vector<Pick> picks;
  int startTurn = ScenarioState.TotalTurn;
  // The loop stops when TotalTurn moves (the round is over), when QuitFlag is set, or after 5000
  // steps, so a scheduler that never advances fails the test instead of hanging it.
  for (int step = 0; step < 5000 && ScenarioState.TotalTurn == startTurn && QuitFlag == 0; step++) {
    // Any scene other than 1 or 2 ends the run early, and picks then holds only part of a round.
    if (SceneId == 2) {
      ScheduleNextTurn();
    } else if (SceneId == 1) {
      // Recorded before the COM stub runs, while CurrentCountry still names the picked country.
      picks.push_back({ScenarioState.TurnPhase, ScenarioState.PhasePassCount, CurrentCountry,
                       ScenarioState.TimeOfDay});
      RunComCountryTurn();
    } else {
      break;
    }
  }
  return picks;
}

// Duplicates are kept, so a country picked twice in one pass shows up twice and fails the
// comparison.
std::vector<int> CountriesOf(const std::vector<Pick>& picks, int phase, int pass) {
  std::vector<int> out;
  for (const Pick& p : picks) {
    if (p.phase == phase && p.pass == pass) out.push_back(p.country);
  }
  return out;
}

using TurnSchedulerTest = TurnWorldTest;

// Countries are picked by falling prestige, with ties going to the lower id: in the first case 2
// (80) comes before 1 and 3 (both 50), and 1 comes before 3.
TEST_F(TurnSchedulerTest, PicksByPrestigeWithTiesToTheLowerId) {
  struct Case {
    std::vector<std::pair<int, int>> countries;  // id, prestige
    int phase;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{{3, 50}, {1, 50}, {2, 80}}, 0, {2, 1, 3}},
      {{{7, 10}, {4, 300}, {5, 300}, {6, 0}}, 0, {4, 5, 7, 6}},
      {{{1, 5}, {2, 5}}, 1, {1, 2, 199}},  // the monster side last, in tactics only
      {{{1, 5}, {2, 9}}, 2, {2, 1}},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    for (auto [id, prestige] : c.countries) AddCountry(id, prestige);
    ScenarioState.TurnPhase = c.phase;
    std::vector<int> order;
    // Marking each pick TurnDone is what moves PickNextCountry on; a result of 0 or below means
    // nobody is left, and the size cap stops a scheduler that keeps returning the same country.
    for (int picked = PickNextCountry(); picked > 0; picked = PickNextCountry()) {
      order.push_back(picked);
      Countries[picked].TurnDone = 1;
      if (order.size() > 10) break;
    }
    EXPECT_EQ(order, c.order) << "phase " << c.phase;
  }
}

// The world map's scroll only keeps whole cells; when the tactics phase
// switches to the field map its banner must already draw from the field's
// range (a capital by the west edge once drew column 0).
TEST_F(TurnSchedulerTest, TacticsPhaseStartsFromAClampedScroll) {
  // With depth view off the scroll is clamped to 32..3168 across and 32..2304 down; with depth
  // view on the lowest allowed Y is 2112. The last case is already inside the range and stays as
  // it is.
  struct Case {
    int depth, x, y, wantX, wantY;
  } cases[] = {
      {0, 0, 4992, 32, 2304},
      {1, -64, 4992, 32, 2112},
      {0, 9600, -320, 3168, 32},
      {0, 640, 320, 640, 320},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    AddCountry(1, 100);
    RecountCountryResources(1);
    // With the only country done, ScheduleNextTurn finds nobody left in the strategy pass and
    // moves on to tactics.
    Countries[1].TurnDone = 1;  // the strategy pass is over
    ScenarioState.PlayerCountry = 1;
    ScenarioState.TurnPhase = 0;
    ScenarioState.PhasePassCount = 0;
    Settings.MapDepthView = c.depth;
    MapViewMode = 1;
    MapScrollX = c.x;
    MapScrollY = c.y;
    SceneId = 2;
    ScheduleNextTurn();
    ASSERT_EQ(ScenarioState.TurnPhase, 1);
    EXPECT_EQ(MapViewMode, 0);
    EXPECT_EQ(MapScrollX, c.wantX) << c.x << "," << c.y << " depth " << c.depth;
    EXPECT_EQ(MapScrollY, c.wantY) << c.x << "," << c.y << " depth " << c.depth;
  }
  // Restored because Settings outlives the test's world reset.
  Settings.MapDepthView = 0;
  EXPECT_WORLD_VALID();
}

TEST_F(TurnSchedulerTest, OneRoundRunsEveryPhaseAndPassInOrder) {
  // Country 2's prestige of 300 puts it first; 1 and 3 tie at 100 and go by id.
  AddCountry(1, 100);
  AddCountry(2, 300);
  AddCountry(3, 100);
  ScenarioState.PlayerCountry = 1;
  RecountCountryResources(1);
  ScenarioState.TurnPhase = 0;
  SceneId = 2;

  std::vector<Pick> picks = RunOneRound();
  EXPECT_EQ(CountriesOf(picks, 0, 0), (std::vector<int>{2, 1, 3}));
  // Time of day for each of the five tactics passes.
  const int tactics[5] = {4, 4, 9, 14, 14};
  for (int pass = 0; pass < 5; pass++) {
    EXPECT_EQ(CountriesOf(picks, 1, pass), (std::vector<int>{2, 1, 3, 199})) << "pass " << pass;
    for (const Pick& p : picks) {
      if (p.phase != 1 || p.pass != pass) continue;
      EXPECT_EQ(p.timeOfDay, tactics[pass]) << "pass " << pass;
    }
  }
  // No division has status 3, so the exploration phase is skipped.
  EXPECT_TRUE(CountriesOf(picks, 2, 0).empty());  // nobody explores
  // 3 strategy picks plus 5 tactics passes of 4 picks each (three countries and the monster side
  // 199).
  EXPECT_EQ(picks.size(), 3u + 5 * 4);
  // After the round the turn counter has moved on and phase, pass and time of day are back at
  // their round start, with every TurnDone cleared.
  EXPECT_EQ(ScenarioState.TotalTurn, 2);
  EXPECT_EQ(ScenarioState.TurnPhase, 0);
  EXPECT_EQ(ScenarioState.PhasePassCount, 0);
  EXPECT_EQ(ScenarioState.TimeOfDay, 4);
  EXPECT_EQ(SceneId, 2);
  EXPECT_EQ(MapViewMode, 1);
  for (int c = 0; c <= kMaxCountryId; c++) EXPECT_EQ(Countries[c].TurnDone, 0) << c;
  EXPECT_WORLD_VALID();
}

TEST_F(TurnSchedulerTest, ExplorationPhaseOnlyWhileADivisionExplores) {
  AddCountry(1, 100);
  AddCountry(2, 200);
  AddCharacter(20, 2, 2, 1);
  // Status 3 is what makes the exploration phase run; its picks again go by prestige (200 before
  // 100).
  AddDivision(5, 2, {20}, 3, Bases[2].Cell);
  Divisions[5].Acted = 1;
  ScenarioState.PlayerCountry = 1;
  RecountCountryResources(1);
  SceneId = 2;

  std::vector<Pick> picks = RunOneRound();
  EXPECT_EQ(CountriesOf(picks, 2, 0), (std::vector<int>{2, 1}));
  EXPECT_EQ(Divisions[5].Acted, 0);  // cleared when the phase began
  EXPECT_EQ(ScenarioState.TotalTurn, 2);
  EXPECT_WORLD_VALID();
}

TEST_F(TurnSchedulerTest, CountryThatFallsDuringAPassIsNotPicked) {
  AddCountry(1, 100);
  AddCountry(2, 50);
  ScenarioState.PlayerCountry = 1;
  SceneId = 2;
  ScheduleNextTurn();
  ASSERT_EQ(CurrentCountry, 1);
  // A sovereign of 0 is how the test makes country 2 fall while country 1 holds the turn.
  Countries[2].Sovereign = 0;
  RunComCountryTurn();
  // With country 2 gone and country 1 done, the strategy pass ends and nobody is picked.
  ScheduleNextTurn();  // the pass ends
  EXPECT_EQ(SceneId, 2);
  EXPECT_EQ(ScenarioState.TurnPhase, 1);
  EXPECT_EQ(CurrentCountry, 0);
}

TEST_F(TurnSchedulerTest, DownedMembersComeBackBetweenPasses) {
  AddCountry(1, 100);
  AddCharacter(11, 1, 1, 1);
  AddCharacter(12, 1, 1, 1);
  AddCharacter(13, 1, 1, 1);
  AddCharacter(14, 1, 1, 1);
  // Division 1 stands by in the castle; division 2 stands 40 cells away on the field.
  AddDivision(1, 1, {11, 12}, 1, Bases[1].Cell);       // standing by in the castle
  AddDivision(2, 1, {13, 14}, 2, Bases[1].Cell + 40);  // on the field, far from bases
  CharacterStates[12].Hp = 0;
  CharacterStates[14].Hp = 0;
  CharacterProfiles[14].Nature = 2;
  CharacterStates[13].Hp = 0;  // the leader, of no reviving nature, stays down
  RecountCountryResources(1);

  // Pass 1 and pass 4 give different results for member 14, so the pass is set by hand before each
  // refresh.
  ScenarioState.PhasePassCount = 1;
  RefreshDivisionsForPass();
  // The standing-by member comes back at a quarter of its maximum: 25 of 100 Hp and 10 of 40 Ap.
  EXPECT_EQ(CharacterStates[12].Hp, 25);
  EXPECT_EQ(CharacterStates[12].Ap, 10);
  EXPECT_EQ(CharacterStates[14].Hp, 0);
  // The reviving-nature member on the field stays down at pass 1 and comes back at pass 4, full
  // and one Life poorer (2 to 1).
  EXPECT_EQ(CharacterStates[14].DownCount, 50);
  EXPECT_EQ(Divisions[2].FieldPasses, 1);

  ScenarioState.PhasePassCount = 4;
  RefreshDivisionsForPass();
  EXPECT_EQ(CharacterStates[14].Hp, 100);  // full, as a reviving nature
  EXPECT_EQ(CharacterStates[14].Ap, 40);
  EXPECT_EQ(CharacterStates[14].Life, 1);
  EXPECT_EQ(CharacterStates[14].DownCount, 0);
  EXPECT_EQ(CharacterStates[13].Hp, 0);
  EXPECT_EQ(CharacterStates[13].DownCount, 0);
  EXPECT_EQ(Divisions[2].FieldPasses, 2);
  EXPECT_WORLD_VALID();
}

TEST_F(TurnSchedulerTest, RevivalOfACharacterWithoutLifeLetsHimGo) {
  AddCountry(1, 100);
  AddCharacter(11, 1, 1, 2);
  AddCharacter(12, 1, 1, 2);
  // Kind 3 together with a Life of -1 makes revival remove the character rather than restore it.
  CharacterProfiles[12].Kind = 3;  // a common
  AddDivision(1, 1, {11, 12}, 2, Bases[1].Cell + 40);
  CharacterStates[12].Hp = 0;
  CharacterStates[12].Life = -1;
  RecountCountryResources(1);
  ReviveCharacter(12);
  EXPECT_EQ(CharacterProfiles[12].PersonalId, 0);  // the common is gone
  EXPECT_EQ(Divisions[1].Members[1], 0);
  // The division keeps its field status after losing a member.
  EXPECT_EQ(Divisions[1].Status, 2);
  // Recounted after the removal so the invariants check totals that no longer include the common.
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

TEST_F(TurnSchedulerTest, PassHealingAddsItsBonuses) {
  struct Case {
    int status;       // of the character
    int nearOwnBase;  // the division stands on its own castle
    int nature;
    int skill79;
    int expectHp;
  };
  // Every case starts at 10 of 100 Hp; the expected value is the total after all bonuses that
  // apply.
  const Case cases[] = {
      {1, 0, 0, 0, 30},  // 20 % standing by
      {2, 0, 0, 0, 10},  // nothing on the field
      {2, 1, 0, 0, 20},  // own castle underfoot
      {2, 1, 3, 1, 40}, {1, 1, 2, 1, 60},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    AddCountry(1, 100);
    AddCharacter(11, 1, 1, c.status);
    int cell = c.nearOwnBase ? Bases[1].Cell : Bases[1].Cell + 40;
    AddDivision(1, 1, {11}, c.status, cell);
    CharacterStates[11].Hp = 10;
    CharacterProfiles[11].Nature = c.nature;
    if (c.skill79) CharacterProfiles[11].EquippedSkills[0] = 79;
    ApplyPassHealing(11);
    EXPECT_EQ(CharacterStates[11].Hp, c.expectHp)
        << c.status << " " << c.nearOwnBase << " " << c.nature;
  }
  // The last case's character (standing by, nature 2, skill 79) would gain more than 5, so this
  // checks the clamp at MaxHp.
  CharacterStates[11].Hp = 95;
  ApplyPassHealing(11);
  EXPECT_EQ(CharacterStates[11].Hp, 100);  // kept within the maximum
}

TEST_F(TurnSchedulerTest, RecoveryPointsAtTheStartOfTactics) {
  AddCountry(1, 100);
  for (int id = 11; id <= 16; id++) {
    AddCharacter(id, 1, 1, 1);
    CharacterProfiles[id].EquippedSkills[0] = 86;
  }
  // Six members holding skill 86, one in each of slots 0 to 5.
  AddDivision(1, 1, {11, 12, 13, 14, 15, 16}, 1, Bases[1].Cell);
  ScenarioState.PhasePassCount = 0;
  RefreshDivisionsForPass();
  // 15 is what the six holders give when slot 5 is not counted.
  EXPECT_EQ(Divisions[1].Rp, 5 + 2 * 5);  // slot 5 does not count
}

TEST_F(TurnSchedulerTest, TurnProgressCountsWhatTheComWillDo) {
  AddCountry(1, 100);
  AddCountry(2, 100);
  AddCountry(3, 100);
  // Dormant country 3 and player country 1 leave only country 2 in the strategy count.
  Countries[3].Dormant = 1;
  ScenarioState.PlayerCountry = 1;
  AddCharacter(20, 2, 2, 1);
  AddCharacter(21, 1, 1, 1);
  AddDivision(1, 2, {20}, 1, Bases[2].Cell);
  AddDivision(2, 1, {21}, 1, Bases[1].Cell);
  ScenarioState.TurnPhase = 0;
  ResetTurnProgress();
  EXPECT_EQ(ProgressState.Total, 1);
  ScenarioState.TurnPhase = 1;
  ResetTurnProgress();
  EXPECT_EQ(ProgressState.Total, 1);  // the player's own division is not counted
  // Delegating base 1 makes the player's division count as COM work.
  Bases[1].Delegation = 1;
  CurrentCountry = 2;
  ResetTurnProgress();
  EXPECT_EQ(ProgressState.Total, 2);  // a delegated base's division is
  ScenarioState.TurnPhase = 2;
  ResetTurnProgress();
  // Each reset also zeroes Step.
  EXPECT_EQ(ProgressState.Total, 1);
  EXPECT_EQ(ProgressState.Step, 0);
}

TEST_F(TurnSchedulerTest, EndingThePlayersTurnHandsBackToTheScheduler) {
  AddCountry(1, 100);
  Bases[1].Delegation = 1;
  ScenarioState.PlayerCountry = 1;
  CurrentCountry = 1;
  SceneId = 1;
  EndPlayerTurn();
  EXPECT_EQ(Countries[1].TurnDone, 1);
  // The delegated base does not leave the country marked as COM-acting once the turn ends.
  EXPECT_EQ(Countries[1].ComActing, 0);
  EXPECT_EQ(CurrentCountry, 0);
  EXPECT_EQ(SceneId, 2);
}

}  // namespace

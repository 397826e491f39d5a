// Automatic battles on the generated scenario-1 world: country 1's division 1
// attacks country 9's division 2 on neighbouring plain cells, once as the
// player's attack and once as country 9's attack on the player.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_flow.h"
#include "battle/battle_records.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "roster/roster_rules.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

struct BattleRun {
  int attacker = 0, defender = 0;
  int result = -1;
  int members[2] = {};  // of divisions 1 and 2 before the battle
  int prestige[2] = {}, prestigeAfter[2] = {};
  int actedAfter = -1, opponentsAfter = -1;
  std::string invariants;
};
BattleRun Runs[2];

int OpenPlain(int cell) {
  const MapCell& c = MapCells[cell];
  return c.Terrain == 1 && c.Base == 0 && c.Division == 0 && c.Water == 0;
}

void FightOnce(int index) {
  LoadMapFiles(1);
  LoadScenarioFiles(1);
  RelocateAllCharacters();
  RecalculateAllCharacters(1);
  ScenarioState.PlayerCountry = 1;
  ScenarioState.ScenarioNumber = 1;
  ScenarioState.TurnPhase = 1;
  RecountCountryResources(0);
  BattleRun& run = Runs[index];
  int cell = 0;
  for (int c = 20 * kMapColumns + 20; c < 70 * kMapColumns && cell == 0; c++) {
    if (c % kMapColumns > 20 && c % kMapColumns < 100 && OpenPlain(c) && OpenPlain(c + 1)) cell = c;
  }
  if (cell == 0 || Divisions[1].Country != 1 || Divisions[2].Country != 9) return;
  PlaceDivisionOnField(1, cell);
  PlaceDivisionOnField(2, cell + 1);
  RecountCountryResources(0);
  for (int d : {1, 2}) {
    for (int m : Divisions[d].Members) run.members[d - 1] += m > 0;
  }
  run.prestige[0] = Countries[1].Prestige;
  run.prestige[1] = Countries[9].Prestige;
  run.attacker = index == 0 ? 1 : 2;
  run.defender = 3 - run.attacker;
  CurrentCountry = index == 0 ? 1 : 9;
  run.result = RunBattle(run.attacker, run.defender, 0, 1, 0, 1);
  run.prestigeAfter[0] = Countries[1].Prestige;
  run.prestigeAfter[1] = Countries[9].Prestige;
  run.actedAfter = Divisions[run.attacker].Members[0] > 0 ? Divisions[run.attacker].Acted : 2;
  run.opponentsAfter = Divisions[1].BattleOpponent + Divisions[2].BattleOpponent;
  run.invariants = CheckWorldInvariants();
}

void BattleScene() {
  FightOnce(0);
  FightOnce(1);
  QuitFlag = 1;
  SceneId = 0;
}

class ScenarioBattleTest : public HeadlessTest {};

TEST_F(ScenarioBattleTest, DivisionsOfScenarioOneFightToAResult) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Runs[0] = Runs[1] = BattleRun();
  NoticeHook = [](const char*) {};
  SceneHandlers[7] = BattleScene;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;
  for (const BattleRun& run : Runs) {
    ASSERT_GT(run.attacker, 0) << "no plain cells for the two divisions";
    EXPECT_EQ(run.members[1], 6) << "country 9's division fields six members";
    EXPECT_GT(run.members[0], 1);
    ASSERT_GE(run.result, 1);
    ASSERT_LE(run.result, 3);
    EXPECT_EQ(run.actedAfter, 2);
    EXPECT_EQ(run.opponentsAfter, 0);
    int winner = run.result == 1 ? run.attacker : run.result == 2 ? run.defender : 0;
    for (int d : {1, 2}) {
      int change = winner == 0 ? 0 : (d == winner ? 3 : -3);
      EXPECT_EQ(run.prestigeAfter[d - 1], std::max(0, run.prestige[d - 1] + change))
          << "division " << d;
    }
    EXPECT_EQ(run.invariants, "");
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

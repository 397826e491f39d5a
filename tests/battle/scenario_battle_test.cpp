// Automatic battles on the generated scenario-1 world: country 1's division 1
// attacks country 9's division 2 on neighbouring plain cells, once as the
// player's attack and once as country 9's attack on the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_flow.h"
#include "battle/battle_log.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

// The scenes fill these records inside RunProgram, and the test checks them only after the program
// has returned; -1 marks a value never recorded.
struct BattleRun {
  int attacker = 0, defender = 0;
  int result = -1;
  int members[2] = {};  // of divisions 1 and 2 before the battle
  int prestige[2] = {}, prestigeAfter[2] = {};
  int actedAfter = -1, opponentsAfter = -1;
  std::string invariants;
};
// Runs[0] is the player's attack and Runs[1] is country 9's attack on the player.
BattleRun Runs[2];

int OpenPlain(int cell) {
  const MapCell& c = MapCells[cell];
  return c.Terrain == 1 && c.Base == 0 && c.Division == 0 && c.Water == 0;
}

// Scenario 1 loaded for the player country, divisions 1 (country 1) and 2
// (country 9) on two neighbouring plain cells; 0 when they cannot be placed.
int PlaceScenarioOneDivisions(int playerCountry) {
  LoadMapFiles(1);
  LoadScenarioFiles(1);
  RelocateAllCharacters();
  RecalculateAllCharacters(1);
  ScenarioState.PlayerCountry = playerCountry;
  ScenarioState.ScenarioNumber = 1;
  ScenarioState.TurnPhase = 1;
  RecountCountryResources(0);
  int cell = 0;
  // The search covers rows 20..69 and columns 21..99 and stops at the first cell whose right-hand
  // neighbour is also open plain.
  for (int c = 20 * kMapColumns + 20; c < 70 * kMapColumns && cell == 0; c++) {
    if (c % kMapColumns > 20 && c % kMapColumns < 100 && OpenPlain(c) && OpenPlain(c + 1)) cell = c;
  }
  // It also fails when divisions 1 and 2 do not belong to countries 1 and 9, because the tests
  // rely on those owners.
  if (cell == 0 || Divisions[1].Country != 1 || Divisions[2].Country != 9) return 0;
  PlaceDivisionOnField(1, cell);
  PlaceDivisionOnField(2, cell + 1);
  RecountCountryResources(0);
  return 1;
}

void FightOnce(int index) {
  BattleRun& run = Runs[index];
  // Both runs load the world with country 1 as the player. When placement fails, attacker stays 0,
  // which the test reports.
  if (!PlaceScenarioOneDivisions(1)) return;
  for (int d : {1, 2}) {
    // Only positive member ids count as fielded characters.
    for (int m : Divisions[d].Members) run.members[d - 1] += m > 0;
  }
  run.prestige[0] = Countries[1].Prestige;
  run.prestige[1] = Countries[9].Prestige;
  // Run 0 makes division 1 the attacker with country 1 current; run 1 makes division 2 the
  // attacker with country 9 current.
  run.attacker = index == 0 ? 1 : 2;
  run.defender = 3 - run.attacker;
  CurrentCountry = index == 0 ? 1 : 9;
  run.result = RunBattle(run.attacker, run.defender, 0, 1, 0, 1);
  run.prestigeAfter[0] = Countries[1].Prestige;
  run.prestigeAfter[1] = Countries[9].Prestige;
  // When the attacker has no first member left, 2 is recorded, so the test's check against 2 is
  // not applied.
  run.actedAfter = Divisions[run.attacker].Members[0] > 0 ? Divisions[run.attacker].Acted : 2;
  // Both divisions must have their battle opponent cleared, so the sum must be 0.
  run.opponentsAfter = Divisions[1].BattleOpponent + Divisions[2].BattleOpponent;
  run.invariants = CheckWorldInvariants();
}

// Both fights run inside one program run; the quit flag and scene 0 then end it.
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
  // Scene 7 runs the two battles in place of its usual handler.
  SceneHandlers[7] = BattleScene;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;
  for (const BattleRun& run : Runs) {
    ASSERT_GT(run.attacker, 0) << "no plain cells for the two divisions";
    EXPECT_EQ(run.members[0], 4) << "country 1's division fields four members";
    EXPECT_EQ(run.members[1], 4) << "country 9's division fields four members";
    ASSERT_GE(run.result, 1);
    ASSERT_LE(run.result, 3);
    EXPECT_EQ(run.actedAfter, 2);
    EXPECT_EQ(run.opponentsAfter, 0);
    // A result of 1 means the attacker won and 2 the defender; 3 leaves no winner and no prestige
    // change.
    int winner = run.result == 1 ? run.attacker : run.result == 2 ? run.defender : 0;
    for (int d : {1, 2}) {
      // The winner gains 3 prestige and the loser drops 3, but not below 0: a loser with 2 ends at
      // 0, not -1.
      int change = winner == 0 ? 0 : (d == winner ? 3 : -3);
      EXPECT_EQ(run.prestigeAfter[d - 1], std::max(0, run.prestige[d - 1] + change))
          << "division " << d;
    }
    EXPECT_EQ(run.invariants, "");
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// Country 9 as the player: its division 2 attacks division 1 of country 1,
// which carries gold and items; the log lines of the battle are kept.
struct LootRun {
  int result = -1;
  int gold[2] = {}, goldAfter[2] = {};
  int items[2] = {}, itemsAfter[2] = {};
  // They stay -1 unless the gold line of the loot is logged.
  int itemsAtLoot[2] = {-1, -1};  // when the loser's gold goes, before his items
  std::vector<std::string> lines;
  std::string invariants;
} Loot;

// A seed fixed for the battle, one with which country 9 wins.
constexpr uint32_t kLootSeed = 2;

// Item slots with a positive id are counted as held items.
int CountDivisionItems(int d) {
  int n = 0;
  for (const ItemRecord& item : DivisionItemSets[d].Slots) n += item.ItemId > 0;
  return n;
}

void LootScene() {
  if (PlaceScenarioOneDivisions(9)) {
    for (int d : {1, 2}) {
      Loot.gold[d - 1] = Divisions[d].Gold;
      Loot.items[d - 1] = CountDivisionItems(d);
    }
    CurrentCountry = 9;
    // The fixed seed makes the battle repeat the same way; it is released after the battle so
    // later code is not bound to it.
    FixRandomSeeds(kLootSeed);
    BattleLogSink = [](const char* line) {
      Loot.lines.push_back(line);
      // The gold line comes before the item lines, so this snapshot shows what each division held
      // when the loot began.
      if (std::string(line).rfind("gold 2 from=1 ", 0) == 0) {
        // Division items may be used up in the fight; the loot is what is left.
        for (int d : {1, 2}) Loot.itemsAtLoot[d - 1] = CountDivisionItems(d);
      }
    };
    // Division 2 attacks division 1.
    Loot.result = RunBattle(2, 1, 0, 1, 0, 1);
    ReleaseRandomSeeds();
    BattleLogSink = nullptr;
    for (int d : {1, 2}) {
      Loot.goldAfter[d - 1] = Divisions[d].Gold;
      Loot.itemsAfter[d - 1] = CountDivisionItems(d);
    }
    Loot.invariants = CheckWorldInvariants();
  }
  QuitFlag = 1;
  SceneId = 0;
}

TEST_F(ScenarioBattleTest, PlayersWinTakesTheLosersGoldAndItems) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Loot = LootRun();
  NoticeHook = [](const char*) {};
  SceneHandlers[7] = LootScene;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;
  ASSERT_EQ(Loot.result, 1) << "country 9's four fighters beat division 1";
  ASSERT_GT(Loot.gold[0], 0) << "division 1 starts with gold";
  ASSERT_GT(Loot.items[0], 0) << "division 1 starts with items";
  EXPECT_EQ(Loot.goldAfter[0], 0);
  // The winner gains exactly the gold the loser started with.
  EXPECT_EQ(Loot.goldAfter[1], Loot.gold[1] + Loot.gold[0]);
  EXPECT_EQ(Loot.itemsAfter[0], 0);
  ASSERT_GT(Loot.itemsAtLoot[0], 0) << "division 1 still holds items when it loses";
  EXPECT_LE(Loot.itemsAtLoot[0], Loot.items[0]);
  // Every item division 1 still held when it lost moves to division 2, and nothing else is added.
  EXPECT_EQ(Loot.itemsAfter[1], Loot.itemsAtLoot[1] + Loot.itemsAtLoot[0]);
  int goldLines = 0, itemLines = 0;
  for (const std::string& l : Loot.lines) {
    // Only a gold line with the loser's full starting amount counts.
    goldLines += l == "gold 2 from=1 amount=" + std::to_string(Loot.gold[0]);
    itemLines += l.rfind("loot 2 from=1 item=", 0) == 0;
  }
  EXPECT_EQ(goldLines, 1);
  // One loot line for each item taken.
  EXPECT_EQ(itemLines, Loot.itemsAtLoot[0]);
  EXPECT_EQ(Loot.invariants, "");
  EXPECT_WORLD_VALID();
}

}  // namespace

// A scripted run on the generated scenario-1 world: in the tactics phase the
// player sends a division out of his castle, walks it next to a town of an
// enemy, onto the town in the next pass and takes it in the pass after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/main_loop.h"
#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "roster/roster_rules.h"
#include "strategy/base_menu.h"
#include "strategy/field_actions.h"
#include "strategy/map_screen.h"
#include "strategy/movement.h"
#include "strategy/turn_scheduler.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

std::string GeneratedGame() { return GeneratedGameFolder(); }

// What the run saw, checked by the test after the program ended.
struct SortieRun {
  std::string moveShot, takeShot;
  int castle = 0, division = 0, town = 0, enemy = 0;
  int sortieCell = 0, nextToTown = 0, townCell = 0;
  int afterMoveCell = 0, afterMoveActed = -1, afterMoveHolders = -1, afterMoveReach = -1;
  int afterStepCell = 0, afterStepActed = -1, afterStepHolders = -1;
  int ownerAfter = -1, actedAfter = -1, holdersAfter = -1;
  int playerTownsBefore = 0, playerTownsAfter = 0, enemyTownsBefore = 0, enemyTownsAfter = 0;
  std::string invariantsAfterMove, invariantsAfterTake;
};
SortieRun Sortie;

int Holders(int division) {
  int n = 0;
  for (int cell = 0; cell < kMapCellRows; cell++) n += MapCells[cell].Division == division;
  return n;
}

int AnyReachMark() {
  for (int cell = 0; cell < kMapCellCount; cell++) {
    if (ReachMap[cell] != 0) return 1;
  }
  return 0;
}

// The screen point of a cell's middle on the flat field map centred on centre.
std::string ClickAt(const char* verb, int centre, int cell) {
  CenterMapOnCell(centre);
  int x = MapCells[cell].X - MapScrollX + 16, y = MapCells[cell].Y - MapScrollY + 16;
  return std::string(verb) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

void Queue(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_EQ(ParseHeadlessScript(text, &commands, &error), 1) << error;
  for (const ScriptCommand& c : commands) QueueHeadlessCommand(c);
}

void StartPass(int pass, int centre) {
  ScenarioState.PhasePassCount = pass;
  RefreshDivisionsForPass();
  Countries[1].TurnDone = 0;
  CurrentCountry = 1;
  SceneId = 1;
  CenterMapOnCell(centre);
}

void PlaySortieRun() {
  LoadMapFiles(1);
  LoadScenarioFiles(1);
  RelocateAllCharacters();
  RecalculateAllCharacters(1);
  ScenarioState.PlayerCountry = 1;
  ScenarioState.ScenarioNumber = 1;
  ScenarioState.TurnPhase = 1;
  ScenarioState.PhasePassCount = 0;
  ScenarioState.TimeOfDay = 4;
  Settings.MapDepthView = 0;
  Settings.SituationalFlatView = 0;
  Settings.MouseMoveOff = 0;
  BackgroundMode = 1;
  MapViewMode = 0;

  // The player's castle and the division standing by in it.
  int sovereign = Countries[1].Sovereign;
  Sortie.castle = IsCharacterId(sovereign) ? CharacterStates[sovereign].Base : 0;
  if (!IsBaseId(Sortie.castle)) return;
  int castleCell = Bases[Sortie.castle].Cell;
  // The castle's guard goes in, so that a click on the castle opens its menu.
  if (IsDivisionId(MapCells[castleCell].Division))
    EnterAdjacentBase(MapCells[castleCell].Division, 1);
  for (int d = 1; d <= kMaxDivisionId && Sortie.division == 0; d++) {
    const Division& v = Divisions[d];
    if (v.Members[0] != 0 && v.Country == 1 && v.Status == 1 && v.HomeBase == Sortie.castle)
      Sortie.division = d;
  }
  // The town five columns east and one row south of the castle, along the
  // road, is handed to an enemy for the run.
  Sortie.townCell = castleCell + kMapColumns + 5;
  Sortie.town = MapCells[Sortie.townCell].Base;
  if (Sortie.division == 0 || !IsBaseId(Sortie.town) || MapCells[Sortie.townCell].Terrain != 8)
    return;
  for (int c = 2; c <= kMaxCountryId && Sortie.enemy == 0; c++) {
    if (Countries[c].Sovereign > 0 && Countries[c].CastleCount > 0 && Relations[1][c].Status == 0)
      Sortie.enemy = c;
  }
  if (Sortie.enemy == 0) return;
  Bases[Sortie.town].Owner = Sortie.enemy;
  RelocateAllCharacters();
  RecountCountryResources(0);
  Sortie.playerTownsBefore = Countries[1].TownCount;
  Sortie.enemyTownsBefore = Countries[Sortie.enemy].TownCount;

  Sortie.sortieCell = castleCell + 1;
  Sortie.nextToTown = Sortie.townCell - kMapColumns;
  std::string script = "frames 3\n" + ClickAt("click", castleCell, castleCell) +
                       "frames 3\nclick 30 27\n"   // "師団出撃"
                       "frames 3\nclick 100 40\n"  // the first row of the division list
                       "frames 3\n" +
                       ClickAt("click", castleCell, Sortie.sortieCell) +
                       "frames 3\nrclick 400 300\n"  // closes the base menu
                       "frames 3\n" +
                       ClickAt("click", castleCell, Sortie.sortieCell) + "frames 3\n" +
                       ClickAt("click", Sortie.sortieCell, Sortie.nextToTown) +
                       "frames 3\nkey Enter\n"        // walk there
                       "frames 10\nrclick 400 300\n"  // closes the action menu
                       "frames 3\nshot " +
                       Sortie.moveShot +
                       "\n"
                       "key Enter\nframes 2\nkey Enter\nframes 2\n";
  // The next pass: onto the town.
  script += "frames 3\n" + ClickAt("click", Sortie.nextToTown, Sortie.nextToTown) + "frames 3\n" +
            ClickAt("click", Sortie.nextToTown, Sortie.townCell) +
            "frames 3\nkey Enter\n"
            "frames 6\nrclick 400 300\n"
            "frames 3\nkey Enter\nframes 2\nkey Enter\nframes 2\n";
  // The pass after: the command on the division, its own cell, "占領", yes.
  CenterMapOnCell(Sortie.townCell);
  int px = MapCells[Sortie.townCell].X - MapScrollX + 16,
      py = MapCells[Sortie.townCell].Y - MapScrollY + 16;
  script += "frames 3\n" + ClickAt("click", Sortie.townCell, Sortie.townCell) + "frames 3\nclick " +
            std::to_string(px + 5) + " " + std::to_string(py - 3) +
            "\nframes 3\nkey Enter\nframes 3\n"
            "key Enter\nframes 2\n";  // closes the aide's message on the taken town
  // The map screen to show the taken town, then the turn ends.
  script += "frames 3\nshot " + Sortie.takeShot + "\nkey Enter\nframes 2\nkey Enter\nframes 5\n";
  Queue(script);
  SetHeadlessKeepOpen(0);

  StartPass(0, castleCell);
  RunPlayerMapTurn();
  const Division& d = Divisions[Sortie.division];
  Sortie.afterMoveCell = d.Cell;
  Sortie.afterMoveActed = d.Acted;
  Sortie.afterMoveHolders = Holders(Sortie.division);
  Sortie.afterMoveReach = AnyReachMark();
  Sortie.invariantsAfterMove = CheckWorldInvariants();
  if (QuitFlag == 1) return;

  StartPass(1, Sortie.nextToTown);
  RunPlayerMapTurn();
  Sortie.afterStepCell = d.Cell;
  Sortie.afterStepActed = d.Acted;
  Sortie.afterStepHolders = Holders(Sortie.division);
  if (QuitFlag == 1) return;

  StartPass(2, Sortie.townCell);
  CommandFieldDivision(Sortie.division);
  Sortie.ownerAfter = Bases[Sortie.town].Owner;
  Sortie.actedAfter = d.Acted;
  Sortie.holdersAfter = Holders(Sortie.division);
  Sortie.playerTownsAfter = Countries[1].TownCount;
  Sortie.enemyTownsAfter = Countries[Sortie.enemy].TownCount;
  Sortie.invariantsAfterTake = CheckWorldInvariants();
  if (QuitFlag == 1) return;
  CenterMapOnCell(Sortie.townCell);
  RunPlayerMapTurn();
}

void SortieScene() {
  PlaySortieRun();
  QuitFlag = 1;
  SceneId = 0;
}

class BaseSortieTest : public HeadlessTest {};

TEST_F(BaseSortieTest, SortieMoveAndTakeATownInScenarioOne) {
  std::string folder = GeneratedGame();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Sortie = SortieRun();
  const std::string dir = ScratchFolder("base-sortie");
  Sortie.moveShot = dir + "/sortie-move.png";
  Sortie.takeShot = dir + "/sortie-taken.png";
  std::filesystem::remove(Sortie.moveShot);
  std::filesystem::remove(Sortie.takeShot);
  NoticeHook = [](const char*) {};
  SceneHandlers[7] = SortieScene;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;

  ASSERT_GT(Sortie.division, 0) << "no division stands by in the player's castle";
  ASSERT_GT(Sortie.town, 0) << "no town beside the road east of the castle";
  ASSERT_GT(Sortie.enemy, 0);
  // The sortie and the first move: beside the town, where its zone holds it.
  EXPECT_EQ(Sortie.afterMoveCell, Sortie.nextToTown);
  EXPECT_EQ(Sortie.afterMoveActed, 1);
  EXPECT_EQ(Sortie.afterMoveHolders, 1);
  EXPECT_EQ(Sortie.afterMoveReach, 0);
  EXPECT_EQ(Sortie.invariantsAfterMove, "");
  // The next pass: onto the town; the move uses up the pass.
  EXPECT_EQ(Sortie.afterStepCell, Sortie.townCell);
  EXPECT_EQ(Sortie.afterStepActed, 1);
  EXPECT_EQ(Sortie.afterStepHolders, 1);
  // The pass after: taken.
  EXPECT_EQ(Sortie.ownerAfter, 1);
  EXPECT_EQ(Sortie.actedAfter, 2);
  EXPECT_EQ(Sortie.holdersAfter, 1);
  EXPECT_EQ(Sortie.playerTownsAfter, Sortie.playerTownsBefore + 1);
  EXPECT_EQ(Sortie.enemyTownsAfter, Sortie.enemyTownsBefore - 1);
  EXPECT_EQ(Sortie.invariantsAfterTake, "");
  EXPECT_TRUE(std::filesystem::exists(Sortie.moveShot));
  EXPECT_TRUE(std::filesystem::exists(Sortie.takeShot));
  EXPECT_WORLD_VALID();
}

}  // namespace

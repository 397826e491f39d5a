#include "strategy/map_screen.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "com/com_turn.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/main_loop.h"
#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "model/map_files.h"
#include "roster/roster_rules.h"
#include "story/world_events.h"
#include "strategy/base_menu.h"
#include "strategy/turn_scheduler.h"
#include "tests/strategy/turn_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/phase_notice.h"
#include "title/program.h"

namespace {

// Wall-clock milliseconds (the headless clock is virtual).
double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

using MapScreenTest = TurnWorldTest;

TEST_F(MapScreenTest, ExplorationTurnWithoutExplorersEndsWithoutAFrame) {
  AddCountry(1, 100);
  AddCharacter(11, 1, 1, 3);
  AddDivision(1, 1, {11}, 3, Bases[1].Cell);
  Divisions[1].Acted = 2;  // has acted already
  ScenarioState.PlayerCountry = 1;
  ScenarioState.TurnPhase = 2;
  CurrentCountry = 1;
  SceneId = 1;
  int frames = GetHeadlessFrameCount();
  RunPlayerMapTurn();
  EXPECT_EQ(GetHeadlessFrameCount(), frames);
  EXPECT_EQ(SceneId, 2);
  EXPECT_EQ(CurrentCountry, 0);
  EXPECT_EQ(Countries[1].TurnDone, 1);
}

TEST_F(MapScreenTest, EnterAndYesEndTheTurnSpaceKeepsIt) {
  AddCountry(1, 100);
  ScenarioState.PlayerCountry = 1;
  ScenarioState.TurnPhase = 0;
  CurrentCountry = 1;
  SceneId = 1;
  // The first question is declined with Space, the second accepted with Enter.
  SetHeadlessScript(
      Script("frames 2\nkey Enter\nframes 2\nkey Space\nframes 3\nkey Enter\nframes 2\nkey "
             "Enter\nframes 3\n"));
  SetHeadlessKeepOpen(0);
  RunPlayerMapTurn();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(SceneId, 2);
  EXPECT_EQ(CurrentCountry, 0);
  EXPECT_EQ(Countries[1].TurnDone, 1);
  EXPECT_FALSE(IsHeadlessScriptDone());  // it returned before the script ran out
}

TEST_F(MapScreenTest, ZAndXInOneFrameActOnTheNewView) {
  struct Case {
    int mode, depth, z, x;
    int expectMode, expectDepth, expectWorld;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 1, 0, 1},  // Z to the world map, then X cycles its names
      {1, 0, 1, 1, 0, 1, 0},  // Z back to the field map, then X flips the depth view
      {0, 1, 0, 1, 0, 0, 0},
      {1, 0, 0, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    MapViewMode = c.mode;
    Settings.MapDepthView = c.depth;
    WorldMapDisplayMode = 0;
    ResetInputState();
    SetHeadlessKey(KeySlots[kSlotZ].KeyCode, c.z);
    SetHeadlessKey(KeySlots[kSlotX].KeyCode, c.x);
    UpdateInput();
    HandleMapViewKeys();
    EXPECT_EQ(MapViewMode, c.expectMode);
    EXPECT_EQ(Settings.MapDepthView, c.expectDepth);
    EXPECT_EQ(WorldMapDisplayMode, c.expectWorld);
  }
  WorldMapDisplayMode = 4;
  MapViewMode = 1;
  ResetInputState();
  SetHeadlessKey(KeySlots[kSlotZ].KeyCode, 0);
  SetHeadlessKey(KeySlots[kSlotX].KeyCode, 1);
  UpdateInput();
  HandleMapViewKeys();
  EXPECT_EQ(WorldMapDisplayMode, 0);
}

TEST_F(MapScreenTest, CellMenusOpenNothingOnEmptyCellsAndDungeonEntrances) {
  AddCountry(1, 100);
  AddBase(30, 0, 15);  // a dungeon entrance
  ScenarioState.PlayerCountry = 1;
  CurrentCountry = 1;
  SceneId = 1;
  ClearHeadlessSoundLog();
  for (int cell : {Bases[30].Cell, 5 * kMapColumns + 5}) {
    EXPECT_EQ(RunCellMenu(cell), cell);
    EXPECT_EQ(RunTacticsCellMenu(cell), cell);
  }
  EXPECT_TRUE(GetHeadlessSoundLog().empty());
  // A lone division: its menu runs directly and the map points at it.
  AddCharacter(11, 1, 1, 2);
  int cell = 20 * kMapColumns + 20;
  AddDivision(3, 1, {11}, 2, cell);
  // The field command and the division's command menu wait for the player;
  // a right click closes each.
  SetHeadlessScript(Script("frames 2\nrclick 400 300\nframes 2\nrclick 400 300\n"));
  EXPECT_EQ(RunTacticsCellMenu(cell), cell);
  EXPECT_EQ(RunCellMenu(cell), cell);
}

TEST_F(MapScreenTest, ExplorationStartSendsTheChosenDivision) {
  AddCountry(1, 100);
  AddCharacter(11, 1, 1, 3);
  AddCharacter(12, 1, 1, 3);
  AddDivision(4, 1, {11}, 3, Bases[1].Cell);
  AddDivision(6, 1, {12}, 3, Bases[1].Cell);
  Divisions[4].Acted = 1;  // greyed: the list offers division 6
  CurrentCountry = 1;
  SceneId = 1;
  // The second row of the list, then yes.
  SetHeadlessScript(Script("frames 2\nclick 100 60\nframes 2\nkey Enter\nframes 3\n"));
  SetHeadlessKeepOpen(0);
  StartExploration();
  EXPECT_EQ(SceneId, 20);
  EXPECT_EQ(ExplorationState[kExplorationExploringDivision], 6);
}

// A right click in the sortie's cell choice goes back to the division list,
// a second one leaves the command: the division stays in its base and the
// map screen gets the turn back.
TEST_F(MapScreenTest, RightClickInTheSortieCellChoiceGoesBackToTheList) {
  AddCountry(1, 100);
  for (int step : {-1, 1, -kMapColumns, kMapColumns}) MapCells[Bases[1].Cell + step].Terrain = 1;
  AddCharacter(11, 1, 1, 1);
  AddDivision(4, 1, {11}, 1, Bases[1].Cell);
  ScenarioState.PlayerCountry = 1;
  ScenarioState.TurnPhase = 1;
  CurrentCountry = 1;
  SceneId = 1;
  SetHeadlessScript(
      Script("frames 3\nclick 100 40\nframes 3\nrclick 400 300\nframes 3\n"
             "rclick 400 300\n"));
  SetHeadlessKeepOpen(0);  // a sortie still open at the end of the script quits
  RunSortieCommand(1);
  EXPECT_TRUE(IsHeadlessScriptDone());
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Divisions[4].Status, 1);
  EXPECT_EQ(Divisions[4].Cell, Bases[1].Cell);
  for (int step : {-1, 1, -kMapColumns, kMapColumns}) {
    EXPECT_EQ(MapCells[Bases[1].Cell + step].Division, 0);
  }
  EXPECT_EQ(SceneId, 1);
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

// Declining the question shows the list again: nobody goes in until yes.
TEST_F(MapScreenTest, DecliningTheExplorationStartShowsTheListAgain) {
  AddCountry(1, 100);
  AddCharacter(12, 1, 1, 3);
  AddDivision(6, 1, {12}, 3, Bases[1].Cell);
  CurrentCountry = 1;
  SceneId = 1;
  // The first row, no; the list comes back and a right click leaves it.
  SetHeadlessScript(
      Script("frames 2\nclick 100 40\nframes 2\nkey Space\nframes 3\n"
             "rclick 400 300\nframes 2\n"));
  SetHeadlessKeepOpen(0);  // a question asked again would quit at the script's end
  StartExploration();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(ExplorationState[kExplorationExploringDivision], 0);
  // No, then the first row again and yes: the division goes.
  SetHeadlessScript(
      Script("frames 2\nclick 100 40\nframes 2\nkey Space\nframes 3\n"
             "click 100 40\nframes 2\nkey Enter\nframes 3\n"));
  StartExploration();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(SceneId, 20);
  EXPECT_EQ(ExplorationState[kExplorationExploringDivision], 6);
}

// Until the dungeon exists the exploration ends as it starts: the division
// is back on the map, done for the pass, and the player's turn goes on.
TEST_F(MapScreenTest, ExplorationLeavesByTheExitBackOntoTheMap) {
  struct Case {
    const char* name;
    int blocked;  // another division stands on the entrance
  } cases[] = {{"free entrance", 0}, {"entrance taken", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    AddCountry(1, 100);
    AddBase(30, 0, 15);
    const int entrance = Bases[30].Cell;
    MapCells[entrance + 1].Terrain = 1;  // open land next to it
    AddCharacter(12, 1, 1, 3);
    AddDivision(6, 1, {12}, 3, entrance);
    if (c.blocked) {
      AddCharacter(13, 1, 1, 2);
      AddDivision(7, 1, {13}, 2, entrance);
      CharacterStates[13].Cell = entrance;
    }
    ScenarioState.PlayerCountry = 1;
    ScenarioState.TurnPhase = 2;
    CurrentCountry = 1;
    SceneId = 1;
    BackgroundMode = 1;
    const int cell = c.blocked ? FindNearestOpenCell(entrance) : entrance;
    ASSERT_GT(cell, 0);
    // Dungeon 4 behind the entrance: one room, the entrance room 90 of floor 9.
    Bases[30].DungeonId = 4;
    std::vector<char> map(sizeof DungeonCells, 0);
    auto* rooms = reinterpret_cast<DungeonCell(*)[kDungeonCellRows]>(map.data());
    rooms[9][90].WallCode = 1;
    rooms[9][90].Exit = 1;
    WriteGameFile("mdata/dan/dmap4.dat", map);
    WriteGameFile("mdata/dan/dmape4.dat", std::vector<char>(sizeof DungeonDecorations, 0));
    // The division from the list, yes to the exploration; in the dungeon "出口" and yes again.
    SetHeadlessScript(
        Script("frames 2\nclick 100 40\nframes 2\nkey Enter\nframes 60\nclick 590 216\nframes "
               "2\nkey Enter\nframes 60\n"));
    SetHeadlessKeepOpen(0);
    StartExploration();
    ASSERT_EQ(SceneId, 20);
    // The main loop's pass: scene 20 and whatever it hands over to.
    int playerTurns = 0;
    static int* turns = nullptr;
    turns = &playerTurns;
    SetSceneHandler(kSceneTurn, [] { ++*turns; });
    DispatchScenes();
    EXPECT_EQ(SceneId, 1);
    EXPECT_EQ(BackgroundMode, 1);
    EXPECT_EQ(ScenarioState.InDungeon, 0);
    DispatchScenes();
    EXPECT_EQ(playerTurns, 1) << "the player's turn goes on";
    EXPECT_EQ(Divisions[6].Status, 2);
    EXPECT_EQ(Divisions[6].Acted, 2);
    EXPECT_EQ(Divisions[6].Cell, cell);
    EXPECT_EQ(MapCells[cell].Division, 6);
    EXPECT_EQ(CharacterStates[12].Status, 2);
    EXPECT_EQ(CharacterStates[12].Cell, cell);
    EXPECT_EQ(ExplorationState[kExplorationExploringDivision], 0);
    if (c.blocked) {
      EXPECT_EQ(MapCells[entrance].Division, 7);
    }
    RestoreSceneHandlers();
    RecountCountryResources(0);  // the counts of the hand-made world
    EXPECT_WORLD_VALID();
  }
}

// ---------------------------------------------------------------- whole rounds on a generated
// world

std::string GeneratedFolder() { return GeneratedGameFolder(); }

struct RoundLog {
  std::vector<std::vector<int>> tacticsPasses;  // countries picked in each tactics pass
  std::vector<int> strategyOrder;
  std::vector<std::vector<int32_t>> prestigeAtPick;  // every country's, as each pick was made
  std::vector<int> timeOfDay;                        // at each tactics pick
  int rounds = 0;
  int roundsWanted = 0;
  int fundErrors = 0;
  int invariantErrors = 0;
  int scenario = 1;
  int player = 1;
  std::string shot;
  std::string bannerShot;
  int timeRules = 0;
  double rulesMs = 0;  // one more round with no frame drawn
};

// One round straight through the scheduler while QuitFlag stands, so every
// frame loop returns at once: the time of the rules alone.
double TimeRoundWithoutFrames() {
  QuitFlag = 1;
  double start = NowMs();
  int turn = ScenarioState.TotalTurn;
  for (int step = 0; step < 20000 && ScenarioState.TotalTurn == turn; step++) {
    if (SceneId == 2) {
      ScheduleNextTurn();
    } else if (SceneId == 1 && CurrentCountry == ScenarioState.PlayerCountry) {
      EndPlayerTurn();
    } else if (SceneId == 1) {
      RunComCountryTurn();
    } else {
      break;
    }
  }
  return NowMs() - start;
}
RoundLog Log;

// The title hands over at once: the scenario's world as a new game has it.
void StartLoggedScenario() {
  SetUpScenarioAsNewGame(Log.scenario, Log.player);
  BackgroundMode = 1;
  SceneId = 2;
}

void LoggedTurn() {
  if (CurrentCountry == ScenarioState.PlayerCountry) {
    if (!Log.shot.empty() && ScenarioState.TurnPhase == 1 && ScenarioState.PhasePassCount == 2) {
      std::vector<ScriptCommand> shot = Script("frames 2\nshot " + Log.shot + "\n");
      for (const ScriptCommand& c : shot) QueueHeadlessCommand(c);
      Log.shot.clear();
    }
    for (const ScriptCommand& c : Script("frames 1\nkey Enter\nframes 1\nkey Enter\n"))
      QueueHeadlessCommand(c);
    RunPlayerMapTurn();
  } else {
    // Gifts and alliances a computer country offers the player are declined.
    AskYesNoHook = [](const char*) { return 0; };
    RunComCountryTurn();
    AskYesNoHook = nullptr;
  }
}

void LoggedSchedule() {
  int phase = ScenarioState.TurnPhase, pass = ScenarioState.PhasePassCount;
  int turn = ScenarioState.TotalTurn;
  static int32_t funds[kCountryRows];
  static int64_t net[kCountryRows];
  if (!Log.bannerShot.empty() && phase == 0 && PickNextCountry() == 0) {
    // The strategy pass ends: the tactics banner follows in this call.
    for (const ScriptCommand& c : Script("frames 18\nshot " + Log.bannerShot + "\n"))
      QueueHeadlessCommand(c);
    Log.bannerShot.clear();
  }
  if (phase == 1 && pass == 4) {
    // The recount the round will start with: income and upkeep it books.
    RecountCountryResources(1);
    for (int c = 0; c < kCountryRows; c++) funds[c] = Countries[c].Fund;
    for (int c = 0; c < kCountryRows; c++)
      net[c] = static_cast<int64_t>(Countries[c].Income) - Countries[c].Upkeep;
  }
  if (NextTurnOpensWithPhaseNotice()) {
    for (const ScriptCommand& c : Script("key Enter\n")) QueueHeadlessCommand(c);
  }
  std::vector<int32_t> prestige(kCountryRows);
  for (int c = 0; c < kCountryRows; c++) prestige[c] = Countries[c].Prestige;
  ScheduleNextTurn();
  if (SceneId == 1) {
    if (phase == 0) {
      if (turn == 1) {
        Log.strategyOrder.push_back(CurrentCountry);
        Log.prestigeAtPick.push_back(prestige);
      }
    } else if (phase == 1) {
      if ((int)Log.tacticsPasses.size() <= pass) Log.tacticsPasses.resize(pass + 1);
      if (turn == 1) Log.tacticsPasses[pass].push_back(CurrentCountry);
      Log.timeOfDay.push_back(pass * 100 + ScenarioState.TimeOfDay);
    }
  }
  if (ScenarioState.TotalTurn != turn) {
    Log.rounds++;
    for (int c = 1; c <= kMaxCountryId; c++) {
      const Country& k = Countries[c];
      if (k.Sovereign <= 0 || k.Dormant != 0 || c == ScenarioState.PlayerCountry) continue;
      int64_t expected = static_cast<int64_t>(funds[c]) + net[c];
      expected = expected < 0 ? 0 : expected > 9999999 ? 9999999 : expected;
      if (k.Fund != expected) Log.fundErrors++;
    }
    std::string broken = CheckWorldInvariants();
    if (!broken.empty()) {
      Log.invariantErrors++;
      ADD_FAILURE() << "round " << turn << ":\n" << broken;
    }
    if (Log.rounds >= Log.roundsWanted) {
      if (Log.timeRules) Log.rulesMs = TimeRoundWithoutFrames();
      QuitFlag = 1;
    }
  }
}

class GeneratedRoundsTest : public HeadlessTest {
 protected:
  void RunRounds(int scenario, int player, int rounds, const std::string& shot) {
    std::string folder = GeneratedFolder();
    ASSERT_FALSE(folder.empty()) << "the data generator did not run";
    SetGameFolder(folder.c_str());
    RoundLog kept = Log;
    Log = RoundLog();
    Log.timeRules = kept.timeRules;
    Log.bannerShot = kept.bannerShot;
    Log.scenario = scenario;
    Log.player = player;
    Log.roundsWanted = rounds;
    Log.shot = shot;
    NoticeHook = [](const char*) {};
    // No monster bands: their attacks on the player's divisions would wait
    // for his answer, and these rounds have no script to give it.
    const auto addMonster = WorldEventHooks.AddMonsterToDivision;
    WorldEventHooks.AddMonsterToDivision = nullptr;
    SceneHandlers[0] = LoggedTurn;
    SceneHandlers[1] = LoggedSchedule;
    SceneHandlers[7] = StartLoggedScenario;
    SetHeadlessKeepOpen(1);
    double start = NowMs();
    frames_ = GetHeadlessFrameCount();
    EXPECT_EQ(RunProgram(), 0);
    wallMs_ = (NowMs() - start);
    frames_ = GetHeadlessFrameCount() - frames_;
    NoticeHook = nullptr;
    WorldEventHooks.AddMonsterToDivision = addMonster;
  }
  int frames_ = 0;
  double wallMs_ = 0;
};

TEST_F(GeneratedRoundsTest, TwentyRoundsOfScenarioThreeFollowPrestige) {
  RunRounds(3, 5, 20, "");
  EXPECT_EQ(Log.rounds, 20);
  EXPECT_EQ(ScenarioState.TotalTurn, 21);
  EXPECT_EQ(Log.fundErrors, 0);
  EXPECT_EQ(Log.invariantErrors, 0);
  // Each pick of the first round goes to the highest prestige of the
  // countries still waiting at that moment, ties to the lower id.
  ASSERT_EQ(Log.tacticsPasses.size(), 5u);
  ASSERT_GE(Log.strategyOrder.size(), 2u);
  ASSERT_EQ(Log.prestigeAtPick.size(), Log.strategyOrder.size());
  for (size_t i = 0; i < Log.strategyOrder.size(); i++) {
    const std::vector<int32_t>& p = Log.prestigeAtPick[i];
    int a = Log.strategyOrder[i];
    for (size_t j = i + 1; j < Log.strategyOrder.size(); j++) {
      int b = Log.strategyOrder[j];
      EXPECT_TRUE(p[a] > p[b] || (p[a] == p[b] && a < b)) << a << " picked before " << b;
    }
  }
  for (const auto& pass : Log.tacticsPasses) {
    ASSERT_FALSE(pass.empty());
    EXPECT_EQ(pass.back(), 199);
    EXPECT_EQ(std::vector<int>(pass.begin(), pass.end() - 1), Log.strategyOrder);
  }
  for (int t : Log.timeOfDay) {
    int pass = t / 100, time = t % 100;
    EXPECT_EQ(time, pass < 2 ? 4 : pass == 2 ? 9 : 14) << "pass " << pass;
  }
  std::printf("scenario 3: %d rounds, %d frames, %.1f ms wall (%.2f ms a round)\n", Log.rounds,
              frames_, wallMs_, wallMs_ / 20);
}

TEST_F(GeneratedRoundsTest, ScenarioOneMapScreenAndRoundTime) {
  const std::string folder = ScratchFolder("map-screen");
  const std::string shot = folder + "/map-screen.png";
  const std::string banner = folder + "/tactics-banner.png";
  Log.timeRules = 1;
  Log.bannerShot = banner;
  RunRounds(1, 1, 3, shot);
  EXPECT_TRUE(std::filesystem::exists(banner));
  EXPECT_EQ(Log.rounds, 3);
  EXPECT_EQ(Log.invariantErrors, 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::printf(
      "scenario 1: a round takes %d frames and %.2f ms on the virtual clock's headless run; the "
      "rules alone %.2f ms\n",
      frames_ / 3, wallMs_ / 3, Log.rulesMs);
  // The round without frames runs through; its speed is measured by bench/round_bench.cpp.
  EXPECT_EQ(ScenarioState.TotalTurn, 1 + 3 + 1);
}

}  // namespace

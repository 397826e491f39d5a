#include "tests/support/generated_game.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <time.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "com/com_turn.h"
#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "model/map_files.h"
#include "roster/roster_rules.h"
#include "strategy/map_screen.h"
#include "strategy/turn_scheduler.h"
#include "tests/strategy/turn_fixture.h"
#include "tests/support/new_game_world.h"
#include "tests/support/phase_notice.h"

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
  SetHeadlessScript(Script("frames 2\nkey Enter\nframes 2\nkey Space\nframes 3\nkey Enter\nframes 2\nkey Enter\nframes 3\n"));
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
  // The field command waits for the player; a right click closes it.
  SetHeadlessScript(Script("frames 2\nrclick 400 300\n"));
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

// ---------------------------------------------------------------- whole rounds on a generated world

std::string GeneratedFolder() { return GeneratedGameFolder(); }

struct RoundLog {
  std::vector<std::vector<int>> tacticsPasses;  // countries picked in each tactics pass
  std::vector<int> strategyOrder;
  std::vector<int> timeOfDay;                    // at each tactics pick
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
    for (const ScriptCommand& c : Script("frames 1\nkey Enter\nframes 1\nkey Enter\n")) QueueHeadlessCommand(c);
    RunPlayerMapTurn();
  } else {
    RunComCountryTurn();
  }
}

void LoggedSchedule() {
  int phase = ScenarioState.TurnPhase, pass = ScenarioState.PhasePassCount;
  int turn = ScenarioState.TotalTurn;
  static int32_t funds[kCountryRows];
  static int64_t net[kCountryRows];
  if (!Log.bannerShot.empty() && phase == 0 && PickNextCountry() == 0) {
    // The strategy pass ends: the tactics banner follows in this call.
    for (const ScriptCommand& c : Script("frames 18\nshot " + Log.bannerShot + "\n")) QueueHeadlessCommand(c);
    Log.bannerShot.clear();
  }
  if (phase == 1 && pass == 4) {
    // The recount the round will start with: income and upkeep it books.
    RecountCountryResources(1);
    for (int c = 0; c < kCountryRows; c++) funds[c] = Countries[c].Fund;
    for (int c = 0; c < kCountryRows; c++) net[c] = static_cast<int64_t>(Countries[c].Income) - Countries[c].Upkeep;
  }
  if (NextTurnOpensWithPhaseNotice()) {
    for (const ScriptCommand& c : Script("key Enter\n")) QueueHeadlessCommand(c);
  }
  ScheduleNextTurn();
  if (SceneId == 1) {
    if (phase == 0) {
      if (turn == 1) Log.strategyOrder.push_back(CurrentCountry);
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
  // The first round's picks are in prestige order as the world started.
  ASSERT_EQ(Log.tacticsPasses.size(), 5u);
  ASSERT_GE(Log.strategyOrder.size(), 2u);
  for (size_t i = 1; i < Log.strategyOrder.size(); i++) {
    int a = Log.strategyOrder[i - 1], b = Log.strategyOrder[i];
    EXPECT_TRUE(Countries[a].Prestige > Countries[b].Prestige ||
                (Countries[a].Prestige == Countries[b].Prestige && a < b))
        << a << " before " << b;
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
  std::printf("scenario 3: %d rounds, %d frames, %.1f ms wall (%.2f ms a round)\n", Log.rounds, frames_, wallMs_,
              wallMs_ / 20);
}

TEST_F(GeneratedRoundsTest, ScenarioOneMapScreenAndRoundTime) {
  std::string shot = (std::filesystem::temp_directory_path() / "tarnveil-map-screen.png").string();
  std::filesystem::remove(shot);
  std::string banner = (std::filesystem::temp_directory_path() / "tarnveil-tactics-banner.png").string();
  std::filesystem::remove(banner);
  Log.timeRules = 1;
  Log.bannerShot = banner;
  RunRounds(1, 1, 3, shot);
  EXPECT_TRUE(std::filesystem::exists(banner));
  EXPECT_EQ(Log.rounds, 3);
  EXPECT_EQ(Log.invariantErrors, 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::printf("scenario 1: a round takes %d frames and %.2f ms on the virtual clock's headless run; the rules alone %.2f ms\n",
              frames_ / 3, wallMs_ / 3, Log.rulesMs);
  // The round without frames runs through; its speed is measured by bench/round_bench.cpp.
  EXPECT_EQ(ScenarioState.TotalTurn, 1 + 3 + 1);
}

}  // namespace

// One whole round of scenario 3 (started as country 5, then watched by the
// observer, so that every country is the computer's and no player's loss
// ends the game within the timed rounds), headless on the virtual clock:
//   BM_RoundWithFrames  - every frame drawn; counter "frames" = frames a round
//   BM_RoundRulesAlone  - the same round with no frame drawn (QuitFlag stands,
//                         so every frame loop returns at once); under 10 ms.
//   BM_ComRoundArmies   - one round with every country played by the computer
//                         and armies sent out each round (all but one division
//                         of each crowded base), frameless (battles fought),
//                         after 10 warm-up rounds; counters "median_ms" and
//                         "max_ms" over the rounds (wall clock), the same as
//                         "cpu_median_ms" and "cpu_max_ms" on the thread's
//                         processor clock, "battles" a round.
//   BM_ComRound         - the same without armies: the computer forms, fills
//                         and balances its divisions and sends out its own.
//   BM_ComFirstRoundArmies
//                       - a new game's first round with armies, alone: each
//                         iteration starts the game again (same seed) and
//                         times its first round on the thread's processor
//                         clock (the row's time); "cpu_median_ms",
//                         "cpu_max_ms", "median_ms" (wall), "battles" in it,
//                         and "later_cpu_median_ms", the median of rounds 2
//                         to 4 of the same games.
//   BM_RecalculateAllCharacters, BM_RecountCountryResources
//                       - one whole-world pass on the world of the armies'
//                         warm-up rounds; cold:1 evicts the caches first.
// The generated data set is made once in a temporary folder.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "com/com_turn.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "strategy/map_screen.h"
#include "strategy/turn_scheduler.h"
#include "title/game_scenes.h"
#include "title/program.h"
#include "tools/datagen/datagen.h"
#include "tools/worldcheck/test_armies.h"

namespace {

constexpr int kScenario = 3;
constexpr int kPlayer = 5;
// An id no country of a scenario holds: the watcher of an all-computer game.
constexpr int kObserverCountry = 190;
constexpr int kMaxSteps = 100000;  // scheduler steps in one round, far above any real round
// Frames the window stays open without input between two steps.
const std::string kPad = "frames 5000\n";

std::vector<ScriptCommand> Script(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!ParseHeadlessScript(text, &commands, &error)) std::abort();
  return commands;
}

void SetScript(const std::string& text) { SetHeadlessScript(Script(text + kPad)); }

void IgnoreNotice(const char*) {}

struct DataSet {
  DataSet() {
    folder = (std::filesystem::temp_directory_path() /
              ("tarnveil-round-bench-" + std::to_string(getpid())))
                 .string();
    std::filesystem::remove_all(folder);
    if (GenerateGameFolder(folder) != 0) folder.clear();
  }
  ~DataSet() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  std::string folder;
};

const std::string& GeneratedFolder() {
  static DataSet set;
  return set.folder;
}

// The title's new game of scenario 3 with country 5: the scenario list, then
// a click on country 5's first base on the world map.
std::string NewGameScript() {
  static Base bases[kBaseRows];
  if (!ReadTableFile("sdata\\sdata3\\smdata03.dat", bases, sizeof bases)) return "";
  int cell = 0;
  for (int b = 1; b <= kMaxBaseId && cell == 0; b++) {
    if (bases[b].Owner == kPlayer) cell = bases[b].Cell;
  }
  if (cell == 0) return "";
  const int x = (cell % kMapColumns) * 6 + 25, y = (cell / kMapColumns) * 6;
  return "frames 95\nclick 400 315\nframes 3\nclick 340 148\nframes 45\nclick " +
         std::to_string(x) + " " + std::to_string(y) +
         "\nframes 3\nkey Enter\n"
         // Country 5's opening scene, closed by Enter held for its 120 frames.
         "hold Enter 120\n";
}

// One step of the round: a scheduler step, the player's turn or a COM turn.
// 0 when the game left the round's scenes.
int PlayStep(int drawn) {
  if (SceneId == 2) {
    if (drawn) SetScript("");
    ScheduleNextTurn();
  } else if (SceneId == 1 && CurrentCountry == ScenarioState.PlayerCountry) {
    if (drawn) {
      SetScript("frames 1\nkey Enter\nframes 1\nkey Enter\n");
      RunPlayerMapTurn();
    } else {
      EndPlayerTurn();
    }
  } else if (SceneId == 1) {
    // Gifts and alliances a computer country offers the player are declined.
    AskYesNoHook = [](const char*) { return 0; };
    RunComCountryTurn();
    AskYesNoHook = nullptr;
  } else {
    return 0;
  }
  return 1;
}

// 1 when the round ran through to the next TotalTurn.
int PlayRound(int drawn) {
  const int turn = ScenarioState.TotalTurn;
  for (int step = 0; step < kMaxSteps && ScenarioState.TotalTurn == turn; step++) {
    if (!PlayStep(drawn)) return 0;
    if (drawn && QuitFlag != 0) return 0;
  }
  return ScenarioState.TotalTurn != turn;
}

benchmark::State* Running = nullptr;
int Drawn = 0;
int Started = 0;

// Scene 2's first run, when the title has set the world up: the timed rounds.
void RunTimedRounds() {
  if (Started) {
    ScheduleNextTurn();
    return;
  }
  Started = 1;
  benchmark::State& state = *Running;
  if (ScenarioState.ScenarioNumber != kScenario || ScenarioState.PlayerCountry != kPlayer) {
    state.SkipWithError("not scenario 3 with country 5");
    QuitFlag = 1;
    return;
  }
  // Country 5 falls within the rounds the rows time when it only ends its
  // turns; the observer watches the same world instead.
  ScenarioState.PlayerCountry = kObserverCountry;
  int64_t frames = 0;
  for (auto _ : state) {
    const int before = GetHeadlessFrameCount();
    if (!Drawn) QuitFlag = 1;
    const int ok = PlayRound(Drawn);
    QuitFlag = 0;
    frames += GetHeadlessFrameCount() - before;
    if (!ok) {
      state.SkipWithError("the round did not end");
      break;
    }
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["turn"] = ScenarioState.TotalTurn;
  QuitFlag = 1;
}

// Starts scenario 3 with country 5 from the title; scene 2 goes to timed,
// which runs the rounds on its first call.
void RunNewGame(benchmark::State& state, SceneHandler timed) {
  const std::string& folder = GeneratedFolder();
  if (folder.empty()) {
    state.SkipWithError("the data set could not be generated");
    return;
  }
  ShutdownPlatform();
  UseHeadlessBackend();
  ResetHeadlessBackend();
  SetGameFolder(folder.c_str());
  FixRandomSeeds(20240101u);
  const std::string start = NewGameScript();
  if (start.empty()) {
    state.SkipWithError("no base of country 5 in scenario 3");
    return;
  }
  Running = &state;
  Started = 0;
  QuitFlag = 0;
  NoticeHook = IgnoreNotice;
  InstallGame();
  RestoreSceneHandlers();
  SceneHandlers[1] = timed;
  SetScript(start);
  RunProgram();
  RestoreSceneHandlers();
  NoticeHook = nullptr;
  Running = nullptr;
  if (!Started) state.SkipWithError("the new game did not reach the turn scheduler");
}

void RunRounds(benchmark::State& state, int drawn) {
  Drawn = drawn;
  RunNewGame(state, RunTimedRounds);
}

double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
double WallMs() { return ClockMs(CLOCK_MONOTONIC); }
// This thread's processor time: what a round costs one core, whatever else
// the machine runs meanwhile.
double CpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }

// Median and slowest of the rounds' times as counters NAME and MAX.
void CountMedianAndMax(benchmark::State& state, std::vector<double> ms, const char* name,
                       const char* max) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters[name] = ms[ms.size() / 2];
  state.counters[max] = ms.back();
}
constexpr int kWarmUpRounds = 10;
int SendArmies = 1;

// One all-computer round; armies go out at its first tactics pass.
int PlayComRound() {
  const int turn = ScenarioState.TotalTurn;
  int sent = 0;
  for (int step = 0; step < kMaxSteps && ScenarioState.TotalTurn == turn; step++) {
    if (SceneId == 2) {
      ScheduleNextTurn();
      if (SendArmies && !sent && ScenarioState.TurnPhase == 1 &&
          ScenarioState.PhasePassCount == 0) {
        sent = 1;
        SendOutAllButOneDivision();
      }
    } else if (SceneId == 1) {
      RunComCountryTurn();
    } else {
      return 0;
    }
  }
  return ScenarioState.TotalTurn != turn;
}

void EndFramelessPlay() {
  FramelessMode = 0;
  AskYesNoHook = nullptr;
  SetHeadlessKeepOpen(0);
  QuitFlag = 1;
}

// Every country played by the computer, frameless, through the warm-up
// rounds; 0 (the run ended with an error) when one of them did not end.
int StartFramelessPlay(benchmark::State& state) {
  ScenarioState.PlayerCountry = kObserverCountry;
  Settings.HideComMoves = 1;
  FramelessMode = 1;
  AskYesNoHook = [](const char*) { return 0; };
  // The battles pump the window between actions: the script's end closes nothing.
  SetHeadlessKeepOpen(1);
  for (int r = 0; r < kWarmUpRounds; r++) {
    if (!PlayComRound()) {
      EndFramelessPlay();
      state.SkipWithError("a warm-up round did not end");
      return 0;
    }
  }
  return 1;
}

void RunTimedComRounds() {
  if (Started) {
    ScheduleNextTurn();
    return;
  }
  Started = 1;
  benchmark::State& state = *Running;
  if (!StartFramelessPlay(state)) return;
  std::vector<double> ms, cpuMs;
  static int64_t battles;
  battles = 0;
  BattleEndHook = [](int, int, int) { battles++; };
  for (auto _ : state) {
    const double start = WallMs(), cpuStart = CpuMs();
    const int ok = PlayComRound();
    ms.push_back(WallMs() - start);
    cpuMs.push_back(CpuMs() - cpuStart);
    if (!ok) {
      state.SkipWithError("the round did not end");
      break;
    }
  }
  CountMedianAndMax(state, ms, "median_ms", "max_ms");
  CountMedianAndMax(state, cpuMs, "cpu_median_ms", "cpu_max_ms");
  BattleEndHook = nullptr;
  state.counters["battles"] =
      benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kAvgIterations);
  state.counters["turn"] = ScenarioState.TotalTurn;
  EndFramelessPlay();
}

// The whole-world passes a computer round repeats hundreds of times, timed
// on the world after the warm-up rounds with armies. Before each pass a
// buffer larger than the core's caches is walked (untimed), as the battles
// and searches between two passes do: "cold" is the pass as the round meets it.
std::vector<char> Evictor(16 << 20, 1);
int EvictSum = 0;
void EvictCaches() {
  for (size_t i = 0; i < Evictor.size(); i += 64) EvictSum += Evictor[i]++;
}
void (*WorldPass)() = nullptr;
int ColdPass = 1;

void RunTimedWorldPasses() {
  if (Started) {
    ScheduleNextTurn();
    return;
  }
  Started = 1;
  benchmark::State& state = *Running;
  SendArmies = 1;
  if (!StartFramelessPlay(state)) return;
  for (auto _ : state) {
    if (ColdPass) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    WorldPass();
  }
  EndFramelessPlay();
}

void RunWorldPass(benchmark::State& state, void (*pass)()) {
  WorldPass = pass;
  ColdPass = static_cast<int>(state.range(0));
  RunNewGame(state, RunTimedWorldPasses);
}

void BM_RecalculateAllCharacters(benchmark::State& state) {
  RunWorldPass(state, [] { RecalculateAllCharacters(0); });
}
BENCHMARK(BM_RecalculateAllCharacters)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("cold")
    ->Unit(benchmark::kMicrosecond);

void BM_RecountCountryResources(benchmark::State& state) {
  RunWorldPass(state, [] { RecountCountryResources(1); });
}
BENCHMARK(BM_RecountCountryResources)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("cold")
    ->Unit(benchmark::kMicrosecond);

// The first round of a new game with armies and the three after it, frameless.
struct FirstRound {
  double cpuMs = 0, wallMs = 0;
  int64_t battles = 0;
  std::vector<double> laterCpuMs;
  int ok = 0;
};
FirstRound LastFirstRound;

void RunFirstComRound() {
  if (Started) {
    ScheduleNextTurn();
    return;
  }
  Started = 1;
  LastFirstRound = FirstRound{};
  ScenarioState.PlayerCountry = kObserverCountry;
  Settings.HideComMoves = 1;
  FramelessMode = 1;
  AskYesNoHook = [](const char*) { return 0; };
  SetHeadlessKeepOpen(1);
  static int64_t battles;
  battles = 0;
  BattleEndHook = [](int, int, int) { battles++; };
  const double start = WallMs(), cpuStart = CpuMs();
  int ok = PlayComRound();
  LastFirstRound.cpuMs = CpuMs() - cpuStart;
  LastFirstRound.wallMs = WallMs() - start;
  LastFirstRound.battles = battles;
  for (int r = 0; r < 3 && ok; r++) {
    const double later = CpuMs();
    ok = PlayComRound();
    LastFirstRound.laterCpuMs.push_back(CpuMs() - later);
  }
  LastFirstRound.ok = ok;
  BattleEndHook = nullptr;
  EndFramelessPlay();
}

void BM_ComFirstRoundArmies(benchmark::State& state) {
  SendArmies = 1;
  std::vector<double> cpuMs, wallMs, laterMs;
  int64_t battles = 0;
  for (auto _ : state) {
    RunNewGame(state, RunFirstComRound);
    if (!Started || !LastFirstRound.ok) {
      state.SkipWithError("the first rounds did not end");
      break;
    }
    state.SetIterationTime(LastFirstRound.cpuMs / 1000.0);
    cpuMs.push_back(LastFirstRound.cpuMs);
    wallMs.push_back(LastFirstRound.wallMs);
    battles += LastFirstRound.battles;
    laterMs.insert(laterMs.end(), LastFirstRound.laterCpuMs.begin(),
                   LastFirstRound.laterCpuMs.end());
  }
  CountMedianAndMax(state, cpuMs, "cpu_median_ms", "cpu_max_ms");
  CountMedianAndMax(state, wallMs, "median_ms", "max_ms");
  CountMedianAndMax(state, laterMs, "later_cpu_median_ms", "later_cpu_max_ms");
  state.counters["battles"] =
      benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComFirstRoundArmies)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_ComRoundArmies(benchmark::State& state) {
  SendArmies = 1;
  RunNewGame(state, RunTimedComRounds);
}
BENCHMARK(BM_ComRoundArmies)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ComRound(benchmark::State& state) {
  SendArmies = 0;
  RunNewGame(state, RunTimedComRounds);
}
BENCHMARK(BM_ComRound)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RoundWithFrames(benchmark::State& state) { RunRounds(state, 1); }
BENCHMARK(BM_RoundWithFrames)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RoundRulesAlone(benchmark::State& state) { RunRounds(state, 0); }
BENCHMARK(BM_RoundRulesAlone)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

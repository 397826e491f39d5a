// Frame cost of the real screens: the whole program runs headless over the
// generated data set, a script brings it to a screen, and every frame from
// then on (draw, cursor, present, input) is one iteration, timed from one
// present to the next. BM_FullScreenCopy is the floor to compare with: one
// plain 800 x 600 x 4 copy.
//
//   taskset -c 3 build-rel/bench/tarnveil-bench --benchmark_filter='Screen|FullScreenCopy'
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/screen_run.h"
#include "bench/screen_scripts.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/transitions.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/render_internal.h"
#include "tests/frame/frame_fixture.h"
#include "title/game_scenes.h"
#include "title/program.h"
#include "tools/datagen/datagen.h"
#include "tools/headless/test_scenes.h"

namespace {

// Seconds of this thread's processor time: what a frame costs one core,
// whatever else the machine runs meanwhile.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The data set, generated once per run into a temporary folder, or the
// folder TARNVEIL_BENCH_GAME names, used as it is (for runs under a profiler).
struct GameFolder {
  std::string path;
  bool owned = false;
  GameFolder() {
    if (const char* given = std::getenv("TARNVEIL_BENCH_GAME")) {
      path = given;
      return;
    }
    std::string dir =
        (std::filesystem::temp_directory_path() / ("tarnveil-bench-" + std::to_string(getpid())))
            .string();
    if (GenerateGameFolder(dir) == 0) {
      path = dir;
      owned = true;
    }
  }
  ~GameFolder() {
    std::error_code ec;
    if (owned) std::filesystem::remove_all(path, ec);
  }
};

const std::string& Folder() {
  static GameFolder folder;
  return folder.path;
}

int SceneProbe() { return SceneId; }

// Frames let pass on the screen before timing starts: 10, or
// TARNVEIL_BENCH_WARMUP (1 to 1000; 1 times a drawn battle's intro too).
int WarmUpFrames() {
  const char* given = std::getenv("TARNVEIL_BENCH_WARMUP");
  const int n = given ? std::atoi(given) : 10;
  return n >= 1 && n <= 1000 ? n : 10;
}
const int kWarmUpFrames = WarmUpFrames();

benchmark::State* gState = nullptr;
int gWarmUp = 0;
bool gHold = false;  // presents pass untimed (HoldScreenTiming)
double gLast = 0;
std::vector<double> gTimes;  // every timed frame of the run
// TARNVEIL_BENCH_FRAMES=1 prints each timed frame's µs, the scene
// background it showed and the page faults it took to standard error.
const bool gPrintFrames = std::getenv("TARNVEIL_BENCH_FRAMES") != nullptr;
long gLastFaults = 0;

long ThreadFaults() {
  rusage use;
  getrusage(RUSAGE_THREAD, &use);
  return use.ru_minflt + use.ru_majflt;
}
// The battle's first frame (the first shown over the battle field, which
// pays for the battle's set-up) and its last (the first shown after it,
// which pays for the release), when the run times them; -1 when not. And
// the slowest frame that showed the battle field, 0 when none did.
int gLastBackground = 0;
double gBattleFirst = -1, gBattleLast = -1, gBattlePeak = 0;
// Rows that draw the same cycle of frames again and again (the transitions)
// set its length: each frame of the cycle is then the median of its
// repeats, and worst_frame_us the costliest of them, which the machine's
// noise in a single frame does not move.
int gCycle = 0;

double WorstFrameOfCycle() {
  double worst = 0;
  for (int at = 0; at < gCycle; ++at) {
    std::vector<double> repeats;
    for (size_t i = at; i < gTimes.size(); i += gCycle) repeats.push_back(gTimes[i]);
    if (repeats.empty()) continue;
    std::nth_element(repeats.begin(), repeats.begin() + repeats.size() / 2, repeats.end());
    worst = std::max(worst, repeats[repeats.size() / 2]);
  }
  return worst;
}

// Besides the mean a frame: the slowest frame and the 99th percentile.
void Stop() {
  std::vector<double> sorted = gTimes;
  std::sort(sorted.begin(), sorted.end());
  if (!sorted.empty()) {
    gState->counters["peak_us"] = sorted.back() * 1e6;
    gState->counters["p99_us"] = sorted[(sorted.size() - 1) * 99 / 100] * 1e6;
  }
  if (gCycle > 0) gState->counters["worst_frame_us"] = WorstFrameOfCycle() * 1e6;
  if (gBattleFirst >= 0) gState->counters["battle_first_us"] = gBattleFirst * 1e6;
  if (gBattleLast >= 0) gState->counters["battle_last_us"] = gBattleLast * 1e6;
  if (gBattlePeak > 0) gState->counters["battle_peak_us"] = gBattlePeak * 1e6;
  gState = nullptr;
  ScriptCommand quit;
  quit.kind = kScriptQuit;
  QueueHeadlessCommand(quit);
}

// TARNVEIL_BENCH_SHOTS=DIR writes each screen's first timed frame to
// DIR/NAME.png, to see that the script reached the screen meant.
const char* gName = "";

void WriteShot(const uint32_t* pixels) {
  const char* dir = std::getenv("TARNVEIL_BENCH_SHOTS");
  if (!dir) return;
  WritePng((std::string(dir) + "/" + gName + ".png").c_str(), pixels, kScreenWidth, kScreenHeight);
}

void OnPresent(const uint32_t* pixels) {
  const int background = BackgroundMode, before = gLastBackground;
  gLastBackground = background;
  if (!gState || !IsHeadlessScriptDone() || gHold) return;
  if (gWarmUp == 0) WriteShot(pixels);
  double now = Now();
  if (gWarmUp < kWarmUpFrames) {
    if (++gWarmUp == kWarmUpFrames && !gState->KeepRunning()) Stop();
  } else {
    const double frame = now - gLast;
    gState->SetIterationTime(frame);
    gTimes.push_back(frame);
    if (background == kBackgroundBattle && before != kBackgroundBattle && gBattleFirst < 0)
      gBattleFirst = frame;
    if (background != kBackgroundBattle && before == kBackgroundBattle && gBattleLast < 0)
      gBattleLast = frame;
    if (background == kBackgroundBattle) gBattlePeak = std::max(gBattlePeak, frame);
    if (gPrintFrames) {
      const long faults = ThreadFaults();
      std::fprintf(stderr, "%s %.0f %d %ld\n", gName, frame * 1e6, background,
                   faults - gLastFaults);
    }
    if (!gState->KeepRunning()) Stop();
  }
  if (gPrintFrames) gLastFaults = ThreadFaults();
  gLast = Now();
}

}  // namespace

void HoldScreenTiming() { gHold = true; }

int ScreenWarmUpFrames() { return kWarmUpFrames; }

void ResumeScreenTiming() {
  gHold = false;
  if (gPrintFrames) gLastFaults = ThreadFaults();
  gLastBackground = BackgroundMode;
  gLast = Now();
}

void RunScreen(benchmark::State& state, const char* name, const char* script, SceneHandler setUp) {
  gName = name;
  if (Folder().empty()) {
    state.SkipWithError("the data set could not be generated");
    return;
  }
  ShutdownPlatform();
  // Each run starts as a new program does: no images, nothing kept by the
  // renderer from the run before (a program that ended has shut down).
  plat_ResetRenderer();
  UseHeadlessBackend();
  ResetHeadlessBackend();
  ResetFrameGlobals();
  std::filesystem::current_path(Folder());
  SetGameFolder(Folder().c_str());
  SetHeadlessSceneProbe(SceneProbe);
  FixRandomSeeds(20240101u);
  SetHeadlessScript(Script(script));
  SetHeadlessKeepOpen(1);
  // The game's scenes first: the program installs them once, on its first
  // run in a process, which would put the title back over the set-up.
  InstallGame();
  if (setUp) SetSceneHandler(kSceneTitle, setUp);
  gState = &state;
  gWarmUp = 0;
  gHold = false;
  gTimes.clear();
  gLastBackground = BackgroundMode;
  gBattleFirst = gBattleLast = -1;
  gBattlePeak = 0;
  SetHeadlessPresentHook(OnPresent);
  RunProgram();
  if (gState) state.SkipWithError("the program ended before the screen was timed");
  gState = nullptr;
  RestoreSceneHandlers();
  ShutdownPlatform();
  ResetHeadlessBackend();
}

namespace {

// The fastest of the repetitions: on a busy machine the steadiest figure to
// compare two builds by (the budget is for the median).
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

void TimeFrames(benchmark::internal::Benchmark* b) {
  b->UseManualTime()
      ->Iterations(300)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", Fastest)
      ->Unit(benchmark::kMicrosecond);
}

namespace {

void BM_Screen(benchmark::State& state, const BenchScreen* screen) {
  gCycle = 0;
  RunScreen(state, screen->name, screen->script, screen->setUp);
}

// One row a screen, BM_Screen/NAME for the screens the title reaches and
// BM_SetUpScreen/NAME for those of a set-up.
const int kScreenRows = [] {
  for (int i = 0; i < kBenchScreenCount; ++i) {
    const BenchScreen* screen = &kBenchScreens[i];
    const std::string row =
        std::string(screen->setUp ? "BM_SetUpScreen/" : "BM_Screen/") + screen->name;
    benchmark::RegisterBenchmark(row.c_str(), BM_Screen, screen)->Apply(TimeFrames);
  }
  return kBenchScreenCount;
}();

// The transitions over the field view of the transition test screen: the
// kind's out-half and in-half again and again, every frame of both timed.
int gTransitionKind = 0;

// The view is drawn once before, as it has been on screen before any
// transition in a game.
void TransitionLoop() {
  SetUpTestWorld();
  RunSceneFrames(1);
  while (QuitFlag == 0) {
    TransitionKind = gTransitionKind;
    PlayTransitionHalf(gTransitionKind, 1);
    if (QuitFlag == 0) PlayTransitionHalf(gTransitionKind, 0);
  }
}

void BM_Transition(benchmark::State& state, const char* name, int kind) {
  gTransitionKind = kind;
  gCycle = 2 * kTransitionFrames;
  RunScreen(state, name, "frames 1\n", TransitionLoop);
  gCycle = 0;
}

#define TRANSITION_BENCH(name, kind) \
  BENCHMARK_CAPTURE(BM_Transition, name, "Transition" #name, kind)->Apply(TimeFrames)

TRANSITION_BENCH(0, 0);
TRANSITION_BENCH(1, 1);
TRANSITION_BENCH(2, 2);
TRANSITION_BENCH(3, 3);
TRANSITION_BENCH(4, 4);
TRANSITION_BENCH(5, 5);
TRANSITION_BENCH(6, 6);
TRANSITION_BENCH(7, 7);
TRANSITION_BENCH(8, 8);

void BM_FullScreenCopy(benchmark::State& state) {
  static uint32_t from[kScreenWidth * kScreenHeight], to[kScreenWidth * kScreenHeight];
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) from[i] = i * 2654435761u;
  for (auto _ : state) {
    std::memcpy(to, from, sizeof to);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenCopy)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

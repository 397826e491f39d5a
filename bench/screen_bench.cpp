// Frame cost of the real screens: the whole program runs headless over the
// generated data set, a script brings it to a screen, and every frame from
// then on (draw, cursor, present, input) is one iteration, timed from one
// present to the next. BM_FullScreenCopy is the floor to compare with: one
// plain 800 x 600 x 4 copy.
//
//   taskset -c 3 build-rel/bench/tarnveil-bench --benchmark_filter='Screen|FullScreenCopy'
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame/main_loop.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/frame/frame_fixture.h"
#include "title/program.h"
#include "tools/datagen/datagen.h"

namespace {

// Seconds on the monotonic clock.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The data set, generated once per run into a temporary folder.
struct GameFolder {
  std::string path;
  GameFolder() {
    std::string dir =
        (std::filesystem::temp_directory_path() / ("tarnveil-bench-" + std::to_string(getpid())))
            .string();
    if (GenerateGameFolder(dir) == 0) path = dir;
  }
  ~GameFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

const std::string& Folder() {
  static GameFolder folder;
  return folder.path;
}

int SceneProbe() { return SceneId; }

// Frames let pass on the screen before timing starts.
constexpr int kWarmUpFrames = 10;

benchmark::State* gState = nullptr;
int gWarmUp = 0;
double gLast = 0;

void Stop() {
  gState = nullptr;
  ScriptCommand quit;
  quit.kind = kScriptQuit;
  QueueHeadlessCommand(quit);
}

void OnPresent(const uint32_t*) {
  if (!gState || !IsHeadlessScriptDone()) return;
  double now = Now();
  if (gWarmUp < kWarmUpFrames) {
    if (++gWarmUp == kWarmUpFrames && !gState->KeepRunning()) Stop();
  } else {
    gState->SetIterationTime(now - gLast);
    if (!gState->KeepRunning()) Stop();
  }
  gLast = Now();
}

// Runs the program until the script has brought it to the screen, then
// times its frames.
void RunScreen(benchmark::State& state, const char* script) {
  if (Folder().empty()) {
    state.SkipWithError("the data set could not be generated");
    return;
  }
  ShutdownPlatform();
  UseHeadlessBackend();
  ResetHeadlessBackend();
  ResetFrameGlobals();
  std::filesystem::current_path(Folder());
  SetGameFolder(Folder().c_str());
  SetHeadlessSceneProbe(SceneProbe);
  FixRandomSeeds(20240101u);
  SetHeadlessScript(Script(script));
  SetHeadlessKeepOpen(1);
  gState = &state;
  gWarmUp = 0;
  SetHeadlessPresentHook(OnPresent);
  RunProgram();
  if (gState) state.SkipWithError("the program ended before the screen was timed");
  gState = nullptr;
  ShutdownPlatform();
  ResetHeadlessBackend();
}

// The title menu once the intro has run; the scenario list; the first turn
// of scenario 1, which opens on the world view.
constexpr char kTitle[] = "frames 95\n";
constexpr char kScenarioList[] = "frames 95\nclick 400 315\nframes 3\nmove 400 300\n";
#define TO_TURN                                                              \
  "frames 95\nclick 400 315\nframes 3\nclick 340 108\nframes 3\nkey Enter\n" \
  "until-scene 2 200\nuntil-scene 1 200\nframes 2\nmove 400 300\n"
constexpr char kWorldView[] = TO_TURN;
constexpr char kFieldView[] = TO_TURN "key Z\nframes 2\n";
constexpr char kDepthView[] = TO_TURN "key Z\nframes 2\nkey X\nframes 2\n";
constexpr char kSystemMenu[] =
    TO_TURN "key Z\nframes 2\nkey X\nframes 2\nrclick 400 300\nframes 3\n";
// "戦略", "情報" of the commons, the first row: his detail page.
constexpr char kCharacterDetail[] = TO_TURN
    "click 400 300\nframes 3\nrclick 400 300\nframes 3\nclick 25 25\nframes 3\n"
    "click 120 253\nframes 3\nclick 100 37\nframes 3\nmove 560 300\n";
#undef TO_TURN

void BM_Screen(benchmark::State& state, const char* script) { RunScreen(state, script); }

#define SCREEN_BENCH(name, script)           \
  BENCHMARK_CAPTURE(BM_Screen, name, script) \
      ->UseManualTime()                      \
      ->Iterations(300)                      \
      ->Repetitions(5)                       \
      ->ReportAggregatesOnly(true)           \
      ->Unit(benchmark::kMicrosecond)

SCREEN_BENCH(Title, kTitle);
SCREEN_BENCH(ScenarioList, kScenarioList);
SCREEN_BENCH(WorldView, kWorldView);
SCREEN_BENCH(FieldView, kFieldView);
SCREEN_BENCH(DepthView, kDepthView);
SCREEN_BENCH(SystemMenuOverDepthView, kSystemMenu);
SCREEN_BENCH(CharacterDetail, kCharacterDetail);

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

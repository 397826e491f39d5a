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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/main_loop.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "strategy/diplomacy.h"
#include "tests/frame/frame_fixture.h"
#include "title/program.h"
#include "title/title_scene.h"
#include "tools/datagen/datagen.h"
#include "tools/headless/diplomacy_scene.h"
#include "tools/headless/registered.h"
#include "tools/headless/test_scenes.h"

namespace {

// Seconds of this thread's processor time: what a frame costs one core,
// whatever else the machine runs meanwhile.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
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

// TARNVEIL_BENCH_SHOTS=DIR writes each screen's first timed frame to
// DIR/NAME.png, to see that the script reached the screen meant.
const char* gName = "";

void WriteShot(const uint32_t* pixels) {
  const char* dir = std::getenv("TARNVEIL_BENCH_SHOTS");
  if (!dir) return;
  WritePng((std::string(dir) + "/" + gName + ".png").c_str(), pixels, kScreenWidth, kScreenHeight);
}

void OnPresent(const uint32_t* pixels) {
  if (!gState || !IsHeadlessScriptDone()) return;
  if (gWarmUp == 0) WriteShot(pixels);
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
// times its frames. A set-up, when given, takes the title's place.
void RunScreen(benchmark::State& state, const char* name, const char* script,
               SceneHandler setUp = nullptr) {
  gName = name;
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
  if (setUp) SetSceneHandler(kSceneTitle, setUp);
  gState = &state;
  gWarmUp = 0;
  SetHeadlessPresentHook(OnPresent);
  RunProgram();
  if (gState) state.SkipWithError("the program ended before the screen was timed");
  gState = nullptr;
  RestoreSceneHandlers();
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
// The system menu over the world view (its phase notice closed), and its
// "戦略" menu: columns 90 apart from x 5, rows 45 apart from y 5; an entry
// answers the pointer over its word, which starts 15 pixels in.
#define SYSTEM TO_TURN "click 400 300\nframes 3\nrclick 400 300\nframes 3\n"
#define STRATEGY SYSTEM "click 25 25\nframes 3\n"
// "戦略", "情報" of the commons, the first row: his detail page.
constexpr char kCharacterDetail[] = TO_TURN
    "click 400 300\nframes 3\nrclick 400 300\nframes 3\nclick 25 25\nframes 3\n"
    "click 120 253\nframes 3\nclick 100 37\nframes 3\nmove 560 300\n";
constexpr char kStrategyMenu[] = STRATEGY "move 120 117\nframes 2\n";
#define INFO SYSTEM "move 30 72\nframes 2\nclick 30 72\nframes 3\n"
constexpr char kInfoMenu[] = INFO;
constexpr char kCountryInfo[] = INFO "move 200 27\nframes 2\nclick 200 27\nframes 3\n";
constexpr char kBaseInfo[] = INFO "move 200 72\nframes 2\nclick 200 72\nframes 3\n";
constexpr char kTechnology[] = STRATEGY "move 30 27\nframes 2\nclick 30 27\nframes 3\n";
constexpr char kMaterials[] = STRATEGY "move 30 117\nframes 2\nclick 30 117\nframes 3\n";
constexpr char kOrganise[] = STRATEGY "move 120 27\nframes 2\nclick 120 27\nframes 3\n";
constexpr char kReorganise[] = STRATEGY "move 120 72\nframes 2\nclick 120 72\nframes 3\n";
constexpr char kCommonList[] =
    STRATEGY "move 120 252\nframes 2\nclick 120 252\nframes 3\nmove 100 57\n";
constexpr char kUniqueList[] =
    STRATEGY "move 210 252\nframes 2\nclick 210 252\nframes 3\nmove 100 57\n";
constexpr char kTraining[] = STRATEGY "move 210 207\nframes 2\nclick 210 207\nframes 3\n";
constexpr char kDivisionList[] =
    STRATEGY "move 300 117\nframes 2\nclick 300 117\nframes 3\nmove 100 57\n";
constexpr char kDelegation[] = STRATEGY "move 300 162\nframes 2\nclick 300 162\nframes 3\n";
// "アイテム" and its own menu: columns 95 apart from x 5.
#define ITEMS STRATEGY "move 30 72\nframes 2\nclick 30 72\nframes 3\n"
constexpr char kItemMenu[] = ITEMS "move 125 117\nframes 2\n";
constexpr char kCrafting[] = ITEMS "move 30 27\nframes 2\nclick 30 27\nframes 3\n";
constexpr char kModification[] = ITEMS "move 125 27\nframes 2\nclick 125 27\nframes 3\n";
constexpr char kShopBuy[] = ITEMS "move 125 72\nframes 2\nclick 125 72\nframes 3\n";
constexpr char kShopSell[] = ITEMS "move 125 117\nframes 2\nclick 125 117\nframes 3\n";
constexpr char kStorehouse[] = ITEMS "move 125 162\nframes 2\nclick 125 162\nframes 3\n";
constexpr char kReserveStorage[] = ITEMS "move 220 27\nframes 2\nclick 220 27\nframes 3\n";
// The title's play records, their registered characters, their items; the
// quest mode's town (scenario 6); the load list.
constexpr char kPlayRecords[] = "frames 95\nclick 400 410\nframes 3\n";
constexpr char kRegisteredCharacters[] =
    "frames 95\nclick 400 410\nframes 3\nclick 360 331\nframes 3\n";
constexpr char kFoundItems[] = "frames 95\nclick 400 410\nframes 3\nclick 360 371\nframes 3\n";
constexpr char kQuestTown[] =
    "frames 95\nclick 400 315\nframes 3\nclick 340 208\nframes 3\nkey Enter\nframes 30\n";
constexpr char kLoadList[] = "frames 95\nclick 400 365\nframes 3\n";
// Scenario 3's choice of a sovereign on the world map.
constexpr char kSovereignChoice[] =
    "frames 95\nclick 400 315\nframes 3\nclick 340 148\nframes 45\nmove 400 300\n";
// The gift screen of the diplomacy set-up.
constexpr char kDiplomacy[] = "frames 5\n";
// The drawn battle of the attack set-up: the field command, the attack, the
// manual button, the first exchanges.
constexpr char kDrawnBattle[] =
    "frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\nframes 160\n"
    "rclick 400 300\nframes 5\n";
// The same battle's first command menu, the pointer on "行動設定".
constexpr char kBattleCommandMenu[] =
    "frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\nframes 160\n"
    "move 670 215\nframes 2\n";
// The play records' first registered character (three registered by the
// set-up), the pointer off his panels.
constexpr char kRegisteredCharacterView[] =
    "frames 95\nclick 400 410\nframes 3\nclick 360 331\nframes 3\nclick 60 26\nframes 5\n"
    "move 400 200\nframes 2\n";
// The dungeon set-up's exploration once the entry has faded in.
constexpr char kDungeon[] = "frames 150\nmove 400 300\nframes 2\n";
#undef ITEMS
#undef INFO
#undef STRATEGY
#undef SYSTEM
#undef TO_TURN

// Scenario 3 for country 1 in its strategy phase: the gift screen of the
// diplomacy commands, then the program ends.
void DiplomacySetUp() {
  if (SetUpDiplomacyTestWorld(1)) RunDiplomacyScreen(0);
  QuitFlag = 1;
}

// The headless tool's attack and dungeon set-ups; the program ends when one
// cannot be made.
void AttackSetUp() {
  if (SetUpAttackTestScene() <= 0) QuitFlag = 1;
}
void DungeonSetUp() {
  if (SetUpDungeonTestScene() <= 0) QuitFlag = 1;
}

// Three shipped characters registered on this installation, then the title.
void RegisteredSetUp() {
  RegisterShippedCharacters(3);
  RunTitleScene();
}

// The fastest of the repetitions: on a busy machine the steadiest figure to
// compare two builds by (the budget is for the median).
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Five runs of 300 frames; the median, the fastest and the spread are shown.
void TimeFrames(benchmark::internal::Benchmark* b) {
  b->UseManualTime()
      ->Iterations(300)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", Fastest)
      ->Unit(benchmark::kMicrosecond);
}

void BM_Screen(benchmark::State& state, const char* name, const char* script) {
  RunScreen(state, name, script);
}

#define SCREEN_BENCH(name, script) \
  BENCHMARK_CAPTURE(BM_Screen, name, #name, script)->Apply(TimeFrames)

SCREEN_BENCH(Title, kTitle);
SCREEN_BENCH(ScenarioList, kScenarioList);
SCREEN_BENCH(WorldView, kWorldView);
SCREEN_BENCH(FieldView, kFieldView);
SCREEN_BENCH(DepthView, kDepthView);
SCREEN_BENCH(SystemMenuOverDepthView, kSystemMenu);
SCREEN_BENCH(CharacterDetail, kCharacterDetail);
SCREEN_BENCH(StrategyMenu, kStrategyMenu);
SCREEN_BENCH(InfoMenu, kInfoMenu);
SCREEN_BENCH(CountryInfo, kCountryInfo);
SCREEN_BENCH(BaseInfo, kBaseInfo);
SCREEN_BENCH(Technology, kTechnology);
SCREEN_BENCH(Materials, kMaterials);
SCREEN_BENCH(Organise, kOrganise);
SCREEN_BENCH(Reorganise, kReorganise);
SCREEN_BENCH(CommonList, kCommonList);
SCREEN_BENCH(UniqueList, kUniqueList);
SCREEN_BENCH(Training, kTraining);
SCREEN_BENCH(DivisionList, kDivisionList);
SCREEN_BENCH(Delegation, kDelegation);
SCREEN_BENCH(ItemMenu, kItemMenu);
SCREEN_BENCH(Crafting, kCrafting);
SCREEN_BENCH(Modification, kModification);
SCREEN_BENCH(ShopBuy, kShopBuy);
SCREEN_BENCH(ShopSell, kShopSell);
SCREEN_BENCH(Storehouse, kStorehouse);
SCREEN_BENCH(ReserveStorage, kReserveStorage);
SCREEN_BENCH(PlayRecords, kPlayRecords);
SCREEN_BENCH(RegisteredCharacters, kRegisteredCharacters);
SCREEN_BENCH(FoundItems, kFoundItems);
SCREEN_BENCH(QuestTown, kQuestTown);
SCREEN_BENCH(LoadList, kLoadList);
SCREEN_BENCH(SovereignChoice, kSovereignChoice);

void BM_SetUpScreen(benchmark::State& state, const char* name, const char* script,
                    SceneHandler setUp) {
  RunScreen(state, name, script, setUp);
}

#define SET_UP_SCREEN_BENCH(name, script, setUp) \
  BENCHMARK_CAPTURE(BM_SetUpScreen, name, #name, script, setUp)->Apply(TimeFrames)

SET_UP_SCREEN_BENCH(Diplomacy, kDiplomacy, DiplomacySetUp);
SET_UP_SCREEN_BENCH(DrawnBattle, kDrawnBattle, AttackSetUp);
SET_UP_SCREEN_BENCH(BattleCommandMenu, kBattleCommandMenu, AttackSetUp);
SET_UP_SCREEN_BENCH(Dungeon, kDungeon, DungeonSetUp);
SET_UP_SCREEN_BENCH(RegisteredCharacterView, kRegisteredCharacterView, RegisteredSetUp);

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

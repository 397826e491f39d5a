// Each screen of the screen bench is the screen its row names: the first
// frame the bench would time is the recorded one. A script that lands on a
// notice, a black screen or another screen fails here rather than timing
// the wrong thing. The digests were recorded after looking at every screen
// (TARNVEIL_BENCH_SHOTS=DIR writes them to DIR/NAME.png); when a screen's
// look changes on purpose, run with TARNVEIL_PRINT_FRAME_DIGESTS=1, look at
// the pictures, and paste the new table. The screens run one after the
// other in one process and one game folder, in the bench's order, as the
// bench runs them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "bench/screen_scripts.h"
#include "frame/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/title/title_game_fixture.h"

namespace {

struct Recorded {
  const char* name;
  uint64_t digest;
};
constexpr Recorded kRecorded[] = {
    {"Title", 0x7883ef10076f9effull},
    {"ScenarioList", 0x1e697db985560739ull},
    {"WorldView", 0xe1ade5a6c502b860ull},
    {"FieldView", 0xc263ae5a429fc362ull},
    {"DepthView", 0x5746dd82b0f1f8a9ull},
    {"SystemMenuOverDepthView", 0x3b84ed5337f5ebb0ull},
    {"CharacterDetail", 0x54e7149de5a8cf07ull},
    {"StrategyMenu", 0x844755aeb5fbfb26ull},
    {"InfoMenu", 0x8d033bd158a0d74bull},
    {"CountryInfo", 0x112620cefeb998b2ull},
    {"BaseInfo", 0xadc3bbfb3345b3f5ull},
    {"Technology", 0xed28d7a3c472cf8dull},
    {"Materials", 0x15d297cfbbcc610aull},
    {"Organise", 0x474a6bbf1e2b9574ull},
    {"Reorganise", 0xdda7d2404d0a109eull},
    {"CommonList", 0x566c856f9ee7f650ull},
    {"UniqueList", 0x31c802a4d1280c30ull},
    {"Training", 0x92a9ac564fededd9ull},
    {"DivisionList", 0xb68e346693981a8full},
    {"Delegation", 0x95edf68a7708e4ecull},
    {"ItemMenu", 0x3fedd5d762291b19ull},
    {"Crafting", 0xe0c00f4fde1a5c9eull},
    {"Modification", 0x6c02e2c850f8909eull},
    {"ShopBuy", 0xc738e39c67365ce1ull},
    {"ShopSell", 0xd9ce5cc12086e707ull},
    {"Storehouse", 0x7606e2e5f91ef325ull},
    {"ReserveStorage", 0x39effbf8bad8f2adull},
    {"PlayRecords", 0x5dd254eb8d39b104ull},
    {"RegisteredCharacters", 0x7d42b8fbaf15ec67ull},
    {"FoundItems", 0xbfaf5d1e19242e5eull},
    {"LoadList", 0xaacc6b5e546cc02dull},
    {"SovereignChoice", 0xbce36fb76b905b4bull},
    {"Diplomacy", 0x4f4c2c4689058817ull},
    {"DrawnBattle", 0x4bd889d81f0a1d5full},
    {"DrawnBattleStart", 0x401882f06c8d93efull},
    {"Dungeon", 0x1edbce2a8fc41a65ull},
    {"RegisteredCharacterView", 0x0ecb9be9554b0564ull},
};

uint64_t gDigest = 0;
int gTaken = 0;
const char* gShotName = "";

void TakeFirstFrame(const uint32_t* px) {
  if (gTaken || !IsHeadlessScriptDone()) return;
  gTaken = 1;
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) h = (h ^ px[i]) * 1099511628211ull;
  gDigest = h;
  if (const char* dir = std::getenv("TARNVEIL_BENCH_SHOTS")) {
    WritePng((std::string(dir) + "/" + gShotName + ".png").c_str(), px, kScreenWidth,
             kScreenHeight);
  }
  ScriptCommand quit;
  quit.kind = kScriptQuit;
  QueueHeadlessCommand(quit);
}

class BenchScreensTest : public TitleGameTest {};

TEST_F(BenchScreensTest, EveryScriptReachesTheScreenItNames) {
  const bool print = std::getenv("TARNVEIL_PRINT_FRAME_DIGESTS") != nullptr;
  std::set<uint64_t> seen;
  if (!print) {
    ASSERT_EQ(static_cast<int>(std::size(kRecorded)), kBenchScreenCount);
  }
  for (int i = 0; i < kBenchScreenCount; ++i) {
    const BenchScreen& screen = kBenchScreens[i];
    SCOPED_TRACE(screen.name);
    TitleGameTest::TearDown();
    TitleGameTest::SetUp();
    gTaken = 0;
    gShotName = screen.name;
    SetHeadlessKeepOpen(1);
    SetHeadlessPresentHook(TakeFirstFrame);
    if (screen.setUp) SetSceneHandler(kSceneTitle, screen.setUp);
    RunGame(screen.script);
    SetHeadlessPresentHook(nullptr);
    RestoreSceneHandlers();
    ASSERT_EQ(gTaken, 1) << "the program ended before the script had run";
    EXPECT_TRUE(seen.insert(gDigest).second) << "the same picture as an earlier screen";
    if (print) {
      std::printf("    {\"%s\", 0x%016llxull},\n", screen.name,
                  static_cast<unsigned long long>(gDigest));
      continue;
    }
    EXPECT_STREQ(kRecorded[i].name, screen.name);
    EXPECT_EQ(gDigest, kRecorded[i].digest) << "not the recorded screen";
  }
}

}  // namespace

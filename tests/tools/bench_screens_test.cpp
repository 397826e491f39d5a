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
    {"Title", 0xfe9b71849ac1636cull},
    {"ScenarioList", 0x35ee3fbf635b3fc4ull},
    {"WorldView", 0xd269e804dfa661b1ull},
    {"FieldView", 0x770ce809d4df8e00ull},
    {"DepthView", 0x861312284a8347ffull},
    {"SystemMenuOverDepthView", 0xa395440aeec469eeull},
    {"CharacterDetail", 0xa09141b1ed627b94ull},
    {"StrategyMenu", 0xa6c0d63efdaf5e83ull},
    {"InfoMenu", 0x1459d1e8cfde31b6ull},
    {"CountryInfo", 0x52bc03e779ab1e1cull},
    {"BaseInfo", 0xac18716926e10e18ull},
    {"Technology", 0xb13f94b095b05a52ull},
    {"Materials", 0x22452a5028f3c704ull},
    {"Organise", 0x928c5449c7269e00ull},
    {"Reorganise", 0x42131cc65f1eb65cull},
    {"CommonList", 0x1c7682b3e18481fdull},
    {"UniqueList", 0x5d3d1c9db126af7full},
    {"Training", 0x144bbd5af88a6366ull},
    {"DivisionList", 0x69db88a772330850ull},
    {"Delegation", 0x8c8c3393d0642611ull},
    {"ItemMenu", 0x81bcb622be1b6338ull},
    {"Crafting", 0xe40cd215ace5cf37ull},
    {"Modification", 0x385e34b5b5f9a742ull},
    {"ShopBuy", 0x8794cbcfec68e02cull},
    {"ShopSell", 0xc350ed21d0c81476ull},
    {"Storehouse", 0x250bac29686d7fa0ull},
    {"ReserveStorage", 0x6b2bd07c3f60a692ull},
    {"PlayRecords", 0x163466c9c366a767ull},
    {"RegisteredCharacters", 0x4925b8bb8839d474ull},
    {"FoundItems", 0x9f9f31a42149e1e1ull},
    {"LoadList", 0xf62f5a6305351cf6ull},
    {"SovereignChoice", 0xbce36fb76b905b4bull},
    {"QuestTown", 0x92275678585219d2ull},
    {"QuestShopBuy", 0x1d689a9ace697ee6ull},
    {"Diplomacy", 0xa4f7b8f88ca83b8eull},
    {"DrawnBattle", 0x33f978eca3dfdf54ull},
    {"DrawnBattleStart", 0x5bdbb78312d69710ull},
    {"BattleCommandMenu", 0x3dc37a0f14df1931ull},
    {"Dungeon", 0xe545ba598ea516e7ull},
    {"RegisteredCharacterView", 0x07c6eee78896c192ull},
    {"ClassChange", 0xc303eb1a279e73b8ull},
    {"Formation", 0xc27abe310f296f61ull},
    {"DivisionCommandMenu", 0xef3a8183b7503093ull},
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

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
    {"WorldView", 0xe1ade5a6c502b860ull},
    {"FieldView", 0xc263ae5a429fc362ull},
    {"DepthView", 0x5746dd82b0f1f8a9ull},
    {"SystemMenuOverDepthView", 0x3b84ed5337f5ebb0ull},
    {"CharacterDetail", 0xa349771cab6dcf0full},
    {"StrategyMenu", 0x844755aeb5fbfb26ull},
    {"InfoMenu", 0x8d033bd158a0d74bull},
    {"CountryInfo", 0x6f238ce06b1979a7ull},
    {"BaseInfo", 0xadc3bbfb3345b3f5ull},
    {"Technology", 0xed28d7a3c472cf8dull},
    {"Materials", 0x15d297cfbbcc610aull},
    {"Organise", 0x55f3b69dd3a7c7f8ull},
    {"Reorganise", 0xdda7d2404d0a109eull},
    {"CommonList", 0x566c856f9ee7f650ull},
    {"UniqueList", 0x31c802a4d1280c30ull},
    {"Training", 0x64715b34345a64f4ull},
    {"DivisionList", 0xb68e346693981a8full},
    {"Delegation", 0x95edf68a7708e4ecull},
    {"ItemMenu", 0x3fedd5d762291b19ull},
    {"Crafting", 0xb5b62a0684d5efefull},
    {"Modification", 0x6c02e2c850f8909eull},
    {"ShopBuy", 0x7cb3f160cf2b517cull},
    {"ShopSell", 0xa539cb0adec9ac86ull},
    {"Storehouse", 0x4fe2a3c7f897e0c8ull},
    {"ReserveStorage", 0x4285628910494bb2ull},
    {"PlayRecords", 0x163466c9c366a767ull},
    {"RegisteredCharacters", 0x4925b8bb8839d474ull},
    {"FoundItems", 0x9f9f31a42149e1e1ull},
    {"LoadList", 0xf62f5a6305351cf6ull},
    {"SovereignChoice", 0xbce36fb76b905b4bull},
    {"QuestTown", 0x92275678585219d2ull},
    {"QuestShopBuy", 0x1d689a9ace697ee6ull},
    {"Diplomacy", 0x4f4c2c4689058817ull},
    {"DrawnBattle", 0x958bba5493b1649full},
    {"DrawnBattleStart", 0x401882f06c8d93efull},
    {"BattleCommandMenu", 0x98b8a8a6c8c60b83ull},
    {"Dungeon", 0x90ec28b5f19d40e8ull},
    {"RegisteredCharacterView", 0x07c6eee78896c192ull},
    {"ClassChange", 0x4505ae7f4e934bf0ull},
    {"Formation", 0x3502cc782e3d70d1ull},
    {"DivisionCommandMenu", 0xa17baab46ea4d152ull},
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

// Each screen of the screen bench is the screen its row names: the first
// frame the bench would time is the recorded one. A script that lands on a
// notice, a black screen or another screen fails here rather than timing
// the wrong thing. The digests were recorded after looking at every screen
// (TARNVEIL_BENCH_SHOTS=DIR writes them to DIR/NAME.png); when a screen's
// look changes on purpose, run with TARNVEIL_PRINT_FRAME_DIGESTS=1, look at
// the pictures, and paste the new table. The screens run one after the
// other in one process and one game folder, in the bench's order, as the
// bench runs them; and each once alone, which must draw the same picture.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    {"Title", 0x0b1273f74051574aull},
    {"ScenarioList", 0xf7ef9bbde43d30d9ull},
    {"WorldView", 0x70c8336959850905ull},
    {"FieldView", 0x272ec143f486a7d4ull},
    {"DepthView", 0x20dd894d32a8ca83ull},
    {"SystemMenuOverDepthView", 0xbd1c0b36359f84f0ull},
    {"CharacterDetail", 0xdf43ff1db5fe0a1cull},
    {"StrategyMenu", 0x32122d539b1b9cd5ull},
    {"InfoMenu", 0x93ee8df195b23d56ull},
    {"CountryInfo", 0x7515f42c667f484cull},
    {"BaseInfo", 0xbfcfacb15c61e218ull},
    {"Technology", 0xea4815c73db566dbull},
    {"Materials", 0x81deabaa1a137354ull},
    {"Organise", 0x93f9cc4e1ec71988ull},
    {"Reorganise", 0xda61b68b58dbecbcull},
    {"CommonList", 0x28532ef1b195e9edull},
    {"UniqueList", 0xb30c8947ccdc310full},
    {"Training", 0x4ca9286ec30d3ba6ull},
    {"DivisionList", 0x1e59e458ec2cd610ull},
    {"Delegation", 0x0de2c388d84782e5ull},
    {"ItemMenu", 0x6fa07ca6f0217978ull},
    {"Crafting", 0xb5b62a0684d5efefull},
    {"Modification", 0x6c02e2c850f8909eull},
    {"ShopBuy", 0x7194fdc820a6226full},
    {"ShopSell", 0xa539cb0adec9ac86ull},
    {"Storehouse", 0x4fe2a3c7f897e0c8ull},
    {"ReserveStorage", 0x4285628910494bb2ull},
    {"PlayRecords", 0x1753e299391bf17full},
    {"RegisteredCharacters", 0x169c40fcd6d19aa0ull},
    {"FoundItems", 0x7cdf2f82cd7d8f13ull},
    {"LoadList", 0x0a1ee019972aa20dull},
    {"SovereignChoice", 0xbce36fb76b905b4bull},
    {"QuestTown", 0x92275678585219d2ull},
    {"QuestShopBuy", 0x1d689a9ace697ee6ull},
    {"Tavern", 0xf6c057ea7dd19ce2ull},
    {"CharacterEditor", 0x61f0b1958e5e334dull},
    {"FacePicker", 0x5d1f9bf09214208full},
    {"Diplomacy", 0xa4f7b8f88ca83b8eull},
    {"DrawnBattle", 0xf2cba4d65a9e70bcull},
    {"DrawnBattleStart", 0x1f7818dabd05c9abull},
    {"BattleCommandMenu", 0xcb4fa84233821a0aull},
    {"Dungeon", 0x4f88b448345d232aull},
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

class BenchScreensTest : public TitleGameTest {
 protected:
  // The program from its start until the screen's script has run; its
  // first frame then is gDigest.
  void RunScreen(const BenchScreen& screen) {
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
  }

  // The screen run alone: in a child process started before any screen
  // ran here, over a fresh copy of the data set. 0 when it drew nothing.
  uint64_t DigestAlone(const BenchScreen& screen) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const std::string own = folder_ + "-alone";
      int ok = CopyGeneratedGameInto(own);
      if (ok) {
        folder_ = own;
        RunScreen(screen);
        ok = gTaken && write(pipeEnds[1], &gDigest, sizeof gDigest) == sizeof gDigest;
        std::error_code error;
        std::filesystem::remove_all(own, error);
      }
      _exit(ok ? 0 : 1);
    }
    close(pipeEnds[1]);
    uint64_t digest = 0;
    if (child < 0 || read(pipeEnds[0], &digest, sizeof digest) != sizeof digest) digest = 0;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return digest;
  }
};

TEST_F(BenchScreensTest, EveryScriptReachesTheScreenItNames) {
  const bool print = std::getenv("TARNVEIL_PRINT_FRAME_DIGESTS") != nullptr;
  std::set<uint64_t> seen;
  if (!print) {
    ASSERT_EQ(static_cast<int>(std::size(kRecorded)), kBenchScreenCount);
  }
  for (int i = 0; i < kBenchScreenCount; ++i) {
    const BenchScreen& screen = kBenchScreens[i];
    SCOPED_TRACE(screen.name);
    RunScreen(screen);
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

namespace {

// No screen's first frame depends on the screens run before it (a leftover
// animation step, table or saved file would show here): each screen run
// alone draws the frame the whole run recorded for it.
TEST_F(BenchScreensTest, EachScreenAloneDrawsTheFrameOfTheWholeRun) {
  if (std::getenv("TARNVEIL_PRINT_FRAME_DIGESTS") != nullptr) GTEST_SKIP() << "printing the table";
  ASSERT_EQ(static_cast<int>(std::size(kRecorded)), kBenchScreenCount);
  for (int i = 0; i < kBenchScreenCount; ++i) {
    SCOPED_TRACE(kBenchScreens[i].name);
    EXPECT_EQ(DigestAlone(kBenchScreens[i]), kRecorded[i].digest);
  }
}

}  // namespace

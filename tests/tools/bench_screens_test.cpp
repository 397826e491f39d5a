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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "battle/battle_flow.h"
#include "bench/screen_scripts.h"
#include "frame/globals.h"
#include "model/battle_records.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "tests/title/title_game_fixture.h"

namespace {

struct Recorded {
  const char* name;
  uint64_t digest;
};
constexpr Recorded kRecorded[] = {
    {"Title", 0x24063ded4075cb91ull},
    {"ScenarioList", 0x92813ad599f6ddc8ull},
    {"WorldView", 0xa7ceb08f5273739bull},
    {"FieldView", 0xa510d5936b8afbdfull},
    {"DepthView", 0xc8871591d2417f6aull},
    {"SystemMenuOverDepthView", 0x1d1f95bf6a8f97dbull},
    {"CharacterDetail", 0x391aa23c879d0dfeull},
    {"StrategyMenu", 0x24060b66e8d2b510ull},
    {"InfoMenu", 0x0b1bee0ad2333bd9ull},
    {"CountryInfo", 0x9fb29a6a4f3049d8ull},
    {"BaseInfo", 0x5ddfa3f054b3dd74ull},
    {"Technology", 0xc620644a1e4414c8ull},
    {"Materials", 0xba8287e407d40f63ull},
    {"Organise", 0x3f09e2d3618bd4c5ull},
    {"Reorganise", 0x715135192ff52e76ull},
    {"CommonList", 0x37cf8fe401c7c90cull},
    {"UniqueList", 0xccf74a176c0ef863ull},
    {"Training", 0x005e43b7feaf0550ull},
    {"DivisionList", 0x2def8ee10371d195ull},
    {"Delegation", 0x0456cf17eeca5f6aull},
    {"ItemMenu", 0x9db43a06b9f90818ull},
    {"Crafting", 0x0eb15500be18ebd3ull},
    {"Modification", 0x585a5b3b7a50c345ull},
    {"ShopBuy", 0xe329145d898fcb4eull},
    {"ShopSell", 0xa3a9458cd6709e91ull},
    {"Storehouse", 0x1b8deaf0e2a14796ull},
    {"ReserveStorage", 0x60e0d7ab2d96faf7ull},
    {"PlayRecords", 0x43158c8e32e7bea0ull},
    {"RegisteredCharacters", 0x3e2f5cceecf10813ull},
    {"FoundItems", 0xef83f31bb5ba0876ull},
    {"LoadList", 0x47f64471668ebf4dull},
    {"SovereignChoice", 0xdb7cb046881f8ee9ull},
    {"QuestTown", 0x92275678585219d2ull},
    {"QuestShopBuy", 0xf126fa2eb76c18c5ull},
    {"Tavern", 0xf6c057ea7dd19ce2ull},
    {"CharacterEditor", 0x61f0b1958e5e334dull},
    {"FacePicker", 0x5d1f9bf09214208full},
    {"Diplomacy", 0x923a4bee5a0143a2ull},
    {"DrawnBattle", 0xea679ceb0d4cb780ull},
    {"DrawnBattleStart", 0xb823c6068adae1c8ull},
    {"DrawnBattleEnd", 0xc46c30868fd1224cull},
    {"DrawnBattleClose", 0xe31ae8f1cb1627b0ull},
    {"BattleCommandMenu", 0x8903d0e94636241cull},
    {"Dungeon", 0xb02b326d74ad5947ull},
    {"RegisteredCharacterView", 0xa7ae31ac1b7b2d74ull},
    {"ClassChange", 0x27625fa22da384c5ull},
    {"Formation", 0xf93a3d16eaa2c0e0ull},
    {"DivisionCommandMenu", 0x34a1d9131795dcecull},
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

namespace {

// The row that times the battle's take-down reaches it within the frames it
// times (ten let pass, then 300): a battle that ended before the script did,
// or that outlasts the row, would leave the take-down untimed.
int gFramesAfterScript = 0, gTakeDownFrame = -1;

void CountToTakeDown(const uint32_t*) {
  if (!IsHeadlessScriptDone() || gTakeDownFrame >= 0) return;
  if (BackgroundMode != kBackgroundBattle) {
    gTakeDownFrame = gFramesAfterScript;
    ScriptCommand quit;
    quit.kind = kScriptQuit;
    QueueHeadlessCommand(quit);
  } else if (++gFramesAfterScript > 400) {
    ScriptCommand quit;
    quit.kind = kScriptQuit;
    QueueHeadlessCommand(quit);
  }
}

const BenchScreen* BenchScreenNamed(const std::string& name) {
  for (int i = 0; i < kBenchScreenCount; ++i) {
    if (kBenchScreens[i].name == name) return &kBenchScreens[i];
  }
  return nullptr;
}

TEST_F(BenchScreensTest, TheCloseRowTimesTheBattlesTakeDown) {
  const BenchScreen* close = BenchScreenNamed("DrawnBattleClose");
  ASSERT_NE(close, nullptr);
  gFramesAfterScript = 0;
  gTakeDownFrame = -1;
  SetHeadlessKeepOpen(1);
  SetHeadlessPresentHook(CountToTakeDown);
  SetSceneHandler(kSceneTitle, close->setUp);
  RunGame(close->script);
  SetHeadlessPresentHook(nullptr);
  RestoreSceneHandlers();
  EXPECT_GT(gTakeDownFrame, 10) << "the battle was over before the timed frames";
  EXPECT_LT(gTakeDownFrame, 10 + 300) << "the battle outlasts the timed frames";
}

}  // namespace

namespace {

// The fighters' faces are loaded behind the battle's intro, for the members
// the units will stand for: at the first action every fighter's slot holds
// the sheet a load for its own character makes now, pose by pose.
int gFacesCompared = 0, gFacesDiffering = 0;

void CompareFightersFaces(int) {
  if (gFacesCompared > 0 || gFacesDiffering > 0) return;
  constexpr int kSpareSlot = 60;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    const int c = UnitCharacter(unit);
    if (c == 0) continue;
    LoadCharacterFace(c, kSpareSlot, 0);
    for (int pose = 0; pose < kFaceSlotImages; pose++) {
      const int shown = FaceSlots[unit][pose], fresh = FaceSlots[kSpareSlot][pose];
      int w = 0, h = 0, fw = 0, fh = 0;
      const bool same =
          shown >= 0 && fresh >= 0 && GetImageSize(shown, &w, &h) == 0 &&
          GetImageSize(fresh, &fw, &fh) == 0 && w == fw && h == fh &&
          std::equal(GetImagePixels(shown), GetImagePixels(shown) + w * h, GetImagePixels(fresh));
      if (!same) {
        gFacesDiffering++;
        ADD_FAILURE() << "unit " << unit << " pose " << pose << " is not its character's face";
      }
    }
    FreeFaceSlot(kSpareSlot);
    gFacesCompared++;
  }
  ScriptCommand quit;
  quit.kind = kScriptQuit;
  QueueHeadlessCommand(quit);
}

TEST_F(BenchScreensTest, EachFighterShowsItsOwnFace) {
  // The battle left to itself: its fighters act without orders.
  const BenchScreen* battle = BenchScreenNamed("DrawnBattleClose");
  ASSERT_NE(battle, nullptr);
  gFacesCompared = gFacesDiffering = 0;
  BattleActionHook = CompareFightersFaces;
  SetHeadlessKeepOpen(1);
  SetSceneHandler(kSceneTitle, battle->setUp);
  RunGame(battle->script);
  BattleActionHook = nullptr;
  RestoreSceneHandlers();
  EXPECT_GE(gFacesCompared, 4) << "no battle action came";
  EXPECT_EQ(gFacesDiffering, 0);
}

}  // namespace

// Start-up over a missing and over a generated data folder: the notices for
// missing files run for real (closing by themselves after 200 frames), then
// the title is reached.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/ui/notice.h"
#include "frame_fixture.h"
#include "tests/support/generated_game.h"

namespace {

struct NoticeRun {
  std::string text;
  int firstFrame;  // headless frame count when it opened
  int frames;      // frames it stayed open
  int litRows;     // rows of its last frame holding any non-black pixel
  int litOutside;  // of them, rows outside the notice's window (275..324)
};
std::vector<NoticeRun> gRuns;
int gTitleFrame = -1;

// Notes the notice, then lets the real one run over a black screen, so its
// last frame shows only what the notice itself drew.
void RecordAndShowNotice(const char* text) {
  NoticeRun run{text, GetHeadlessFrameCount(), 0, 0, 0};
  std::memset(GetBackBufferPixels(), 0, sizeof(uint32_t) * kScreenWidth * kScreenHeight);
  NoticeHook = nullptr;
  ShowNotice(text);
  NoticeHook = RecordAndShowNotice;
  run.frames = GetHeadlessFrameCount() - run.firstFrame;
  const uint32_t* pixels = GetPresentedPixels();
  for (int y = 0; y < kScreenHeight; ++y) {
    int lit = 0;
    for (int x = 0; x < kScreenWidth && !lit; ++x)
      lit = (pixels[y * kScreenWidth + x] & 0xFFFFFFu) != 0;
    if (!lit) continue;
    run.litRows++;
    if (y < 275 || y >= 325) run.litOutside++;
  }
  gRuns.push_back(run);
}

// The title's stand-in: notes when it was reached and ends the program.
void TitleStub() {
  if (gTitleFrame < 0) gTitleFrame = GetHeadlessFrameCount();
  QuitFlag = 1;
}

class StartupNoticesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gRuns.clear();
    gTitleFrame = -1;
    NoticeHook = RecordAndShowNotice;
    SetSceneHandler(kSceneTitle, TitleStub);
  }
  void TearDown() override {
    NoticeHook = nullptr;
    HeadlessTest::TearDown();
  }
  // Start-up with a script far longer than every notice together, so only
  // the title stub can end the run early.
  int RunStartup() {
    SetHeadlessScript(Script("frames 20000\n"));
    SetHeadlessKeepOpen(0);
    return RunProgram();
  }
};

TEST_F(StartupNoticesTest, MissingDataFolderShowsEachNoticeFor200FramesThenTheTitle) {
  static const char* const kExpected[] = {
      "map.datがありません",   "maptn.datがありません", "mapth.datがありません",
      "maptd.datがありません", "adata00がありません",   "adata01がありません",
      "adata02がありません",   "adata03がありません",   "adata04がありません",
      "adata05がありません",   "adata06がありません",   "adata07がありません",
      "bdata00がありません",   "bdata01がありません",   "bdata02がありません",
      "cdata00がありません",   "cdata01がありません",   "cdata02がありません",
      "ddata00がありません",   "ddata01がありません",   "ddata02がありません",
      "ddata03がありません",   "edata00がありません",   "edata01がありません",
      "edata02がありません",   "fdata00がありません",   "fdata01がありません",
      "fdata02がありません",   "fdata03がありません",   "fdata04がありません",
      "ファイルがありません",  "dpt.datがありません",   "sy00.datがありません",
      "sy01.datがありません",
  };
  const int count = static_cast<int>(sizeof kExpected / sizeof kExpected[0]);

  EXPECT_EQ(RunStartup(), 0);

  ASSERT_EQ(static_cast<int>(gRuns.size()), count);
  int expectedStart = 0;
  for (int i = 0; i < count; ++i) {
    const NoticeRun& run = gRuns[static_cast<size_t>(i)];
    SCOPED_TRACE("notice " + std::to_string(i));
    EXPECT_EQ(run.text, kExpected[i]);
    // No input: each closes by itself after exactly 200 frames, the next
    // opening straight after.
    EXPECT_EQ(run.frames, 200);
    EXPECT_EQ(run.firstFrame, expectedStart);
    expectedStart = run.firstFrame + run.frames;
    // Its text is drawn, inside the notice's window only.
    EXPECT_GT(run.litRows, 5);
    EXPECT_EQ(run.litOutside, 0);
  }
  // The title comes next: one pass of the main loop after the last notice.
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(gTitleFrame, expectedStart + 1);
  EXPECT_EQ(QuitFlag, 1);
}

TEST_F(StartupNoticesTest, GeneratedDataFolderShowsNoNotice) {
  const std::string game = GeneratedGameFolder();
  ASSERT_FALSE(game.empty()) << "no generated data set";
  SetGameFolder(game.c_str());

  EXPECT_EQ(RunStartup(), 0);

  std::string shown;
  for (const NoticeRun& run : gRuns) shown += run.text + "; ";
  EXPECT_TRUE(gRuns.empty()) << "notices: " << shown;
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(gTitleFrame, 1);
}

}  // namespace

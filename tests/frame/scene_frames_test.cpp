#include <string>

#include "frame/main_loop.h"
#include "frame_fixture.h"
#include "map/map_images.h"
#include "map/map_view.h"

namespace {

class SceneFramesTest : public HeadlessTest {
 protected:
  // Runs count under a script; returns the answer and the frames it took.
  std::pair<int, int> Run(const std::string& script, int count, int keepOpen) {
    SetHeadlessScript(Script(script));
    StartHeadless(keepOpen);
    int before = GetHeadlessFrameCount();
    int answer = RunSceneFrames(count);
    return {answer, GetHeadlessFrameCount() - before};
  }
};

TEST_F(SceneFramesTest, Answers) {
  struct Case {
    const char* name;
    const char* script;
    int count;
    int keepOpen;
    int answer;
    int frames;  // negative: at least that many
    int quit;
  };
  const Case cases[] = {
      {"zero runs one frame", "", 0, 1, 0, 1, 0},
      {"n runs n frames", "", 5, 1, 0, 5, 0},
      {"no blocking effect: one frame", "", -2, 1, 0, 1, 0},
      {"left click", "frames 3\nclick 100 100\n", -1, 1, 1, 4, 0},
      {"right click", "frames 2\nrclick 100 100\n", -1, 1, 0, 3, 0},
      {"enter", "key Enter\n", -10, 1, 1, 1, 0},
      {"space", "frames 1\nkey Space\n", -1, 1, 0, 2, 0},
      {"other keys go on", "key Z\nkey Enter\n", -1, 1, 1, -2, 0},
      {"window closed", "frames 4\n", -1, 0, 0, 4, 1},
      {"window closed during a count", "frames 2\n", 10, 0, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutdownPlatform();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    auto [answer, frames] = Run(c.script, c.count, c.keepOpen);
    EXPECT_EQ(answer, c.answer);
    if (c.frames >= 0) {
      EXPECT_EQ(frames, c.frames);
    } else {
      EXPECT_GE(frames, -c.frames);
    }
    EXPECT_EQ(QuitFlag, c.quit);
  }
}

TEST_F(SceneFramesTest, FramesArePacedAt40Ms) {
  StartHeadless();
  uint32_t start = GetTickCount();
  FrameTick = start;
  RunSceneFrames(5);
  uint32_t elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 200u);
  EXPECT_LT(elapsed, 230u);
}

TEST_F(SceneFramesTest, PacingSurvivesTheTickCounterWrapping) {
  StartHeadless();
  Sleep(0xFFFFFFF0u);  // 16 ms before the counter wraps
  FrameTick = GetTickCount();
  EXPECT_EQ(RunSceneFrames(2), 0);
  EXPECT_EQ(GetHeadlessFrameCount(), 2);
  uint32_t now = GetTickCount();
  EXPECT_LT(now, 0x1000u);  // wrapped
  EXPECT_GE(now + 16u, 80u);
}

TEST_F(SceneFramesTest, DrawsBlackSceneAndTheCursorOnlyInFullScreen) {
  StartHeadless();
  // A cursor sheet whose cursor cell is white.
  UiSheetImage = CreateBlankImage(32, 224, 0);
  SelectDrawTarget(UiSheetImage);
  DrawRectangle(0, 192, 32, 224, MakeColor(255, 255, 255), 1);
  SelectDrawTarget(kBackBuffer);
  DrawRectangle(0, 0, 800, 600, MakeColor(200, 0, 0), 1);  // stale picture

  SetHeadlessMouse(100, 100, 0);
  RunSceneFrames(0);
  const uint32_t* px = GetPresentedPixels();
  EXPECT_EQ(px[98 * 800 + 98] & 0xFFFFFF, 0xFFFFFFu);  // cursor at (x - 2, y - 2)
  EXPECT_EQ(px[129 * 800 + 129] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[97 * 800 + 97] & 0xFFFFFF, 0u);  // black scene around it
  EXPECT_EQ(px[130 * 800 + 130] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[500 * 800 + 700] & 0xFFFFFF, 0u);

  Settings.Windowed = 1;  // the system pointer shows in a window
  RunSceneFrames(0);
  px = GetPresentedPixels();
  EXPECT_EQ(px[98 * 800 + 98] & 0xFFFFFF, 0u);
  DeleteImage(UiSheetImage);
  UiSheetImage = -1;
}

// Each mode draws what its subsystem registered and passes on the hovered
// cell; modes nobody registered draw a black screen and answer 0.
int gGreenDraws = 0;
int DrawGreenScene() {
  ++gGreenDraws;
  DrawRectangle(0, 0, 800, 600, MakeColor(0, 200, 0), 1);
  return 1234;
}

TEST_F(SceneFramesTest, BackgroundsAreTheRegisteredDrawers) {
  StartHeadless();
  struct Case {
    int mode, answer;
    uint32_t colour;
  } cases[] = {
      {kBackgroundQuestTown, 1234, 0x00C800},
      {kBackgroundBattle, 1234, 0x00C800},
      {kBackgroundBlack, 0, 0},  // mode 0 cannot be replaced
      {7, 0, 0},                 // nor modes past the last
      {-1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gGreenDraws = 0;
    RegisterSceneBackground(c.mode, DrawGreenScene);
    BackgroundMode = c.mode;
    DrawRectangle(0, 0, 800, 600, MakeColor(200, 0, 0), 1);  // stale picture
    EXPECT_EQ(DrawSceneBackground(), c.answer);
    EXPECT_EQ(gGreenDraws, c.answer != 0 ? 1 : 0);
    EXPECT_EQ(GetBackBufferPixels()[300 * 800 + 400] & 0xFFFFFF, c.colour);
    RestoreSceneHandlers();  // the game's own drawers again
  }
  BackgroundMode = kBackgroundBlack;
}

TEST_F(SceneFramesTest, DimmedBackgroundDarkensTheMap) {
  StartHeadless();
  // The world map over a plain grey overview image.
  BackgroundMode = 1;
  MapViewMode = 1;
  const int grey = CreateBlankImage(750, 540, 0);
  SelectDrawTarget(grey);
  DrawRectangle(0, 0, 750, 540, MakeColor(200, 200, 200), 1);
  SelectDrawTarget(kBackBuffer);
  const int keptImage = WorldOverviewImage;
  WorldOverviewImage = grey;
  RunSceneFrames(0);
  const uint32_t plain = GetPresentedPixels()[300 * 800 + 400] & 0xFF;
  ScenarioState.DimBackground = 1;
  RunSceneFrames(0);
  const uint32_t dimmed = GetPresentedPixels()[300 * 800 + 400] & 0xFF;
  ScenarioState.DimBackground = 0;
  WorldOverviewImage = keptImage;
  MapViewMode = 0;
  DeleteImage(grey);
  EXPECT_GT(plain, 150u);
  EXPECT_LT(dimmed, plain);
  EXPECT_GE(dimmed + 2, plain * 155 / 255);  // black at alpha 100
}

TEST_F(SceneFramesTest, FrameLoopBuildingBlock) {
  SetHeadlessScript(Script("frames 2\nkey Enter\nframes 5\n"));
  StartHeadless(0);
  int frames = 0, decided = 0;
  CurrentFont = -7;
  while (BeginFrame(0, 5)) {
    ++frames;
    EXPECT_EQ(CurrentFont, NormalFont);
    DrawSceneBackground();
    EndFrame();
    if (WasKeyPressed(kSlotEnter, 1)) {
      decided = 1;
      break;
    }
  }
  EXPECT_EQ(decided, 1);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(QuitFlag, 0);
  // After the decision the loop of the enclosing screen sees the window close.
  while (BeginFrame(0, 5)) ++frames;
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_GE(frames, 8);
  EXPECT_EQ(BeginFrame(0, 5), 0);  // every loop returns from now on
}

}  // namespace

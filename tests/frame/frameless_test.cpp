// Frameless play: every frame loop and wait ends at once without a frame,
// questions get their decline answer, and QuitFlag stays down.
#include <functional>

#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame_fixture.h"

namespace {

class FramelessTest : public HeadlessTest {
 protected:
  void TearDown() override {
    FramelessMode = 0;
    HeadlessTest::TearDown();
  }
};

TEST_F(FramelessTest, WaitsAndQuestionsEndAtOnceWithoutAFrame) {
  struct Case {
    const char* name;
    std::function<int()> run;
    int framesWhenShown;  // frames the same call takes with frames on (-1: at least one)
  };
  const Case cases[] = {
      {"a count of frames", [] { return RunSceneFrames(5); }, 5},
      {"one frame", [] { return RunSceneFrames(0); }, 1},
      {"a wait for a click", [] { return RunSceneFrames(-1); }, -1},
      {"a wait for a click or a key", [] { return RunSceneFrames(-10); }, -1},
      {"an effect wait", [] { return RunSceneFrames(-2); }, 1},
      {"a frame loop", [] { return BeginFrame(0, 5); }, 1},
      {"a yes/no question", [] { return AskYesNo("question"); }, -1},
      {"a choice", [] { return AskChoice("title", "one", "two", "three"); }, -1},
      {"the progress window",
       [] {
         ShowProgress("progress", 1);
         return 0;
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int frameless = 1; frameless >= 0; frameless--) {
      ShutdownPlatform();
      ResetHeadlessBackend();
      ResetFrameGlobals();
      // Frames on, the script answers the question with Enter after 3 frames
      // and the window closes when it has run out.
      SetHeadlessScript(Script("frames 3\nkey Enter\nframes 2\n"));
      StartHeadless(0);
      FramelessMode = frameless;
      const uint32_t tick = GetTickCount();
      const int before = GetHeadlessFrameCount();
      const int answer = c.run();
      const int frames = GetHeadlessFrameCount() - before;
      FramelessMode = 0;
      if (frameless) {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(GetTickCount(), tick) << "no wait for the clock";
        EXPECT_EQ(QuitFlag, 0);
      } else if (c.framesWhenShown >= 0) {
        EXPECT_EQ(frames, c.framesWhenShown);
      } else {
        EXPECT_GE(frames, 1);
      }
    }
  }
}

TEST_F(FramelessTest, AreFramesOffFollowsBothSwitches) {
  struct Case {
    int quit, frameless, off;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    QuitFlag = c.quit;
    FramelessMode = c.frameless;
    EXPECT_EQ(AreFramesOff(), c.off) << c.quit << " " << c.frameless;
  }
  QuitFlag = 0;
  FramelessMode = 0;
}

}  // namespace

// The headless backend: script input at pump boundaries, the virtual clock,
// the closing window and the sound log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// Parses a script for the tests below. A parse that does not return 1 fails the test with the
// parser's message, but the vector is still returned, so the test goes on with whatever commands
// it holds.
std::vector<ScriptCommand> Script(const std::string& text) {
  std::vector<ScriptCommand> cmds;
  std::string error;
  EXPECT_EQ(ParseHeadlessScript(text, &cmds, &error), 1) << error;
  return cmds;
}

class HeadlessTest : public ::testing::Test {
 protected:
  // The backend is chosen and reset before StartPlatform, so the platform starts headless with no
  // script, log or clock left over from another test.
  void SetUp() override {
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ASSERT_EQ(StartPlatform(), 0);
    ASSERT_EQ(IsHeadlessBackend(), 1);
  }
  // Shutdown comes before the reset, so the next test's SetUp finds the backend idle and empty.
  void TearDown() override {
    ShutdownPlatform();
    ResetHeadlessBackend();
  }
};

TEST_F(HeadlessTest, KeyIsDownForExactlyOnePump) {
  SetHeadlessScript(Script("frames 2\nkey Enter\nkey Enter\nframes 1\n"));
  std::vector<int> enter;
  while (PumpWindowMessages() == 0) enter.push_back(IsKeyDown(kKeyEnter));
  // Two quiet frames, down, one frame up before the same key goes down
  // again, then up with the next command.
  EXPECT_EQ(enter, (std::vector<int>{0, 0, 1, 0, 1, 0}));
  // Each pump that returned 0 counts as a frame. That is six here: two quiet frames, the first
  // press, the up frame before the repeat, the repeat, and the final frame.
  EXPECT_EQ(GetHeadlessFrameCount(), 6);
  // Space never appears in the script, so it reads up through the whole run and after it.
  EXPECT_EQ(IsKeyDown(kKeySpace), 0);
}

TEST_F(HeadlessTest, HoldKeepsTheKeyDownForItsFrames) {
  SetHeadlessScript(Script("hold Z 3\nkey Z\nkey X\nframes 1\n"));
  std::vector<int> z, x;
  while (PumpWindowMessages() == 0) {
    z.push_back(IsKeyDown(kKeyZ));
    x.push_back(IsKeyDown(kKeyX));
  }
  // The hold fills frames 0 to 2. A second Z needs an up frame first, so it lands in frame 4. X is
  // a different key, so it follows in frame 5 with no gap, and frames 1 ends the run up.
  EXPECT_EQ(z, (std::vector<int>{1, 1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(x, (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(HeadlessTest, ClicksAndMovesReachThePointer) {
  SetHeadlessScript(Script(
      "move 5 6\nframes 1\nclick 100 200\nrclick 300 400\nclick 1 2\nclick 3 4\nmove 7 8\n"));
  struct Seen {
    int x, y, buttons;
    bool operator==(const Seen& o) const { return x == o.x && y == o.y && buttons == o.buttons; }
  };
  std::vector<Seen> seen;
  while (PumpWindowMessages() == 0) {
    Seen s{};
    ASSERT_EQ(GetMousePosition(&s.x, &s.y), 0);
    s.buttons = GetMouseButtons();
    seen.push_back(s);
  }
  // A move takes no frame of its own, so frames 1 shows 5,6 with no button. Two left clicks in a
  // row get an up frame between them at the first click's place. The trailing move 7 8 never
  // shows, because the script ends and the window closes.
  const std::vector<Seen> want = {
      {5, 6, 0}, {100, 200, kMouseLeft}, {300, 400, kMouseRight}, {1, 2, kMouseLeft},
      {1, 2, 0}, {3, 4, kMouseLeft}};
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(seen[i] == want[i])
        << "frame " << i << ": " << seen[i].x << "," << seen[i].y << " buttons " << seen[i].buttons;
  }
  // A position set by the game is read back as it was set, outside the script.
  SetMousePosition(42, 43);
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 42);
  EXPECT_EQ(y, 43);
}

TEST_F(HeadlessTest, WindowClosesWhenTheScriptEndsOrQuits) {
  SetHeadlessScript(Script("frames 3\nquit\nframes 50\n"));
  int zeros = 0;
  while (PumpWindowMessages() == 0) ++zeros;
  // The quit ends the run after the three frames, so the frames 50 after it never runs.
  EXPECT_EQ(zeros, 3);
  EXPECT_EQ(IsHeadlessWindowClosed(), 1);
  EXPECT_EQ(PumpWindowMessages(), -1);  // and stays closed
  EXPECT_EQ(GetHeadlessFrameCount(), 3);

  // The reset drops the script and the frame count.
  ResetHeadlessBackend();
  EXPECT_EQ(PumpWindowMessages(), -1);  // no script: closed at once
  EXPECT_EQ(GetHeadlessFrameCount(), 0);

  ResetHeadlessBackend();
  // With keep-open, an empty script no longer closes the window, so every pump returns 0.
  SetHeadlessKeepOpen(1);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0);
}

int gProbeScene = 0;
// The backend calls this probe to read the scene that the loop below sets.
int ProbeScene() { return gProbeScene; }

TEST_F(HeadlessTest, UntilSceneRunsUntilTheSceneOrItsLimit) {
  SetHeadlessSceneProbe(ProbeScene);
  gProbeScene = 51;
  // The first until-scene has no limit, so it runs until the probe reads 2. The second waits for
  // scene 7, which never comes, and so ends at its limit of 4 frames.
  SetHeadlessScript(Script("until-scene 2\nkey Enter\nuntil-scene 7 4\nkey Space\n"));
  int frame = 0;
  int enterFrame = -1, spaceFrame = -1;
  while (PumpWindowMessages() == 0) {
    if (IsKeyDown(kKeyEnter)) enterFrame = frame;
    if (IsKeyDown(kKeySpace)) spaceFrame = frame;
    if (frame == 9) gProbeScene = 2;  // the game switches scene in its tenth frame
    ++frame;
  }
  EXPECT_EQ(enterFrame, 10);          // seen right after the switch
  EXPECT_EQ(spaceFrame, 10 + 1 + 4);  // Enter's frame, then the 4-frame limit
}

TEST_F(HeadlessTest, SleepAdvancesTheVirtualClockAtOnce) {
  uint32_t t0 = GetTickCount();
  LocalTime lt0{};
  GetLocalTime(&lt0);
  // The virtual local time starts on the first of January 2000.
  EXPECT_EQ(lt0.year, 2000);
  EXPECT_EQ(lt0.month, 1);
  EXPECT_EQ(lt0.day, 1);
  Sleep(40);
  EXPECT_EQ(GetTickCount() - t0, 40u);
  // This adds 3,600,000 + 61,000 + 5 ms: one hour, one minute, one second and 5 ms.
  Sleep(3600u * 1000u + 61u * 1000u + 5u);  // an hour, a minute and a second later
  LocalTime lt{};
  GetLocalTime(&lt);
  EXPECT_EQ(lt.hour - lt0.hour, 1);
  EXPECT_EQ(lt.minute - lt0.minute, 1);
  EXPECT_EQ(lt.second - lt0.second, 1);
  // The 40 ms slept earlier plus the 5 ms here make 45 ms past the start.
  EXPECT_EQ(lt.milliseconds, (lt0.milliseconds + 45) % 1000);
  // Pumping does not move the clock.
  SetHeadlessKeepOpen(1);
  uint32_t t1 = GetTickCount();
  PumpWindowMessages();
  EXPECT_EQ(GetTickCount(), t1);
}

// A game folder with a 1-second WAV and a 16000-byte "MP3".
class HeadlessSoundTest : public HeadlessTest {
 protected:
  // The folder and both sound files are in place before the base SetUp starts the platform.
  void SetUp() override {
    char tmpl[] = "/tmp/tarnveil_sound_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    SetGameFolder(dir_.c_str());
    // At 8000 samples a second, mono, 16 bits, 16000 bytes of data is exactly one second.
    WriteWav("se\\se032.wav", 8000, 16000);
    FILE* f = OpenGameFile("data\\music\\music01.mp3", "wb");
    ASSERT_NE(f, nullptr);
    std::vector<char> zeros(16000, 0);
    std::fwrite(zeros.data(), 1, zeros.size(), f);
    std::fclose(f);
    HeadlessTest::SetUp();
  }
  void TearDown() override {
    // The platform is shut down before the folder it reads from is cleared and removed.
    HeadlessTest::TearDown();
    SetGameFolder("");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Mono 16-bit at rate, with dataBytes of silence.
  void WriteWav(const char* path, uint32_t rate, uint32_t dataBytes) {
    FILE* f = OpenGameFile(path, "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 255, f);
    };
    auto u16 = [&](uint32_t v) {
      for (int i = 0; i < 2; ++i) std::fputc((v >> (8 * i)) & 255, f);
    };
    std::fputs("RIFF", f);
    // The RIFF size counts every byte after this field: WAVE (4), the LIST chunk (12), fmt (24)
    // and the data header (8), plus the samples. That is 48 + dataBytes, written as 36 + 4 + 8.
    u32(36 + 4 + 8 + dataBytes);
    std::fputs("WAVE", f);
    std::fputs("LIST", f);
    // The LIST body is only the 4 bytes of "INFO", so a reader that honours chunk sizes steps
    // straight on to "fmt ".
    u32(4);
    std::fputs("INFO", f);  // a chunk to skip
    std::fputs("fmt ", f);
    u32(16);
    // PCM format, one channel, the rate, 2 bytes a sample for the byte rate, block align 2 and 16
    // bits.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fputs("data", f);
    u32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) std::fputc(0, f);
    std::fclose(f);
  }
  std::string dir_;
};

TEST_F(HeadlessSoundTest, EveryCallIsLoggedAndMissingFilesFail) {
  int se = LoadSoundFile("se\\se032.wav");
  int music = LoadSoundFile("data\\music\\music01.mp3");
  int missing = LoadSoundFile("se\\se040.wav");
  ASSERT_GT(se, 0);
  ASSERT_GT(music, 0);
  EXPECT_NE(se, music);
  // A file that is not there gives -1, and the load is still logged with that handle.
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(StartSoundPlayback(se, kPlayOnce, 1), 0);
  EXPECT_EQ(SetSoundVolume(200, music), 0);
  EXPECT_EQ(SetSoundPosition(128000, music), 0);
  EXPECT_EQ(StartSoundPlayback(music, kPlayLoop, 0), 0);
  EXPECT_EQ(StopSoundPlayback(music), 0);
  EXPECT_EQ(ReleaseSound(music), 0);
  EXPECT_EQ(StartSoundPlayback(missing, kPlayOnce, 1), -1);
  // A released handle no longer plays. The attempt still goes into the log.
  EXPECT_EQ(StartSoundPlayback(music, kPlayOnce, 1), -1);  // released
  std::string s = std::to_string(se), m = std::to_string(music);
  const std::vector<std::string> want = {"load " + s + " se\\se032.wav",
                                         "load " + m + " data\\music\\music01.mp3",
                                         "load -1 se\\se040.wav",
                                         "play " + s + " once",
                                         "volume " + m + " 200",
                                         "position " + m + " 128000",
                                         "play " + m + " loop",
                                         "stop " + m,
                                         "release " + m,
                                         "play -1 once",
                                         "play " + m + " once"};
  // The log keeps every call in call order, failed ones included.
  EXPECT_EQ(GetHeadlessSoundLog(), want);
  ClearHeadlessSoundLog();
  EXPECT_TRUE(GetHeadlessSoundLog().empty());
  // A path that leaves the game folder is refused like a missing file.
  EXPECT_EQ(LoadSoundFile("..\\se\\se032.wav"), -1);
}

TEST_F(HeadlessSoundTest, OncePlaysForItsLengthLoopUntilStopped) {
  int se = LoadSoundFile("se\\se032.wav");
  int music = LoadSoundFile("data\\music\\music01.mp3");
  // The WAV's 16000 bytes at 16000 bytes a second give 1000 ms.
  EXPECT_EQ(GetSoundLengthMs(se), 1000);
  EXPECT_EQ(GetSoundLengthMs(music), 1000);  // 16000 bytes at 128 kbit/s
  EXPECT_EQ(IsSoundPlaying(se), 0);
  // An invalid handle gives -1 rather than 0.
  EXPECT_EQ(IsSoundPlaying(-1), -1);
  StartSoundPlayback(se, kPlayOnce, 1);
  Sleep(999);
  // Only the virtual clock moves, so play ends exactly at the length: still playing at 999 ms,
  // stopped at 1000.
  EXPECT_EQ(IsSoundPlaying(se), 1);
  Sleep(1);
  EXPECT_EQ(IsSoundPlaying(se), 0);

  // From a set position only the rest plays: 64000 bytes is half a second.
  SetSoundPosition(64000, se);
  StartSoundPlayback(se, kPlayOnce, 0);
  Sleep(499);
  EXPECT_EQ(IsSoundPlaying(se), 1);
  Sleep(1);
  EXPECT_EQ(IsSoundPlaying(se), 0);

  StartSoundPlayback(music, kPlayLoop, 1);
  Sleep(60000);
  // A looping sound is still playing after 60 s, well past its one-second length.
  EXPECT_EQ(IsSoundPlaying(music), 1);
  StopSoundPlayback(music);
  EXPECT_EQ(IsSoundPlaying(music), 0);
}

}  // namespace

// The ending: the stages' values by frame, the chronicle's lines, the
// epilogue texts on their canvas, the skips, the registration and the system
// save that follow, and a window closed on the way.
#include "story/ending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_map.h"
#include "frame/chronicle.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/model_hooks.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "story/event_texts.h"
#include "tests/frame/ui_fixture.h"
#include "tests/fuzz/memory_files.h"
#include "tests/support/world_fixture.h"

namespace {

TEST(EndingValuesTest, TitleLettersVeilAndPulseByFrame) {
  struct Case {
    int f, start, alpha, zoom;
  };
  const Case cases[] = {
      {0, 20, 0, 800},     {19, 20, 0, 800},    {20, 20, 0, 800},    {21, 20, 12, 750},
      {30, 20, 120, 300},  {32, 20, 144, 200},  {33, 20, 156, 150},  {45, 20, 220, 150},
      {65, 20, 220, 150},  {66, 20, 230, 150},  {67, 20, 235, 150},  {70, 20, 250, 150},
      {71, 20, 255, 150},  {72, 20, 250, 150},  {76, 20, 230, 150},  {77, 20, 220, 150},
      {139, 20, 220, 150}, {140, 20, 255, 150}, {150, 20, 135, 150}, {161, 20, 3, 150},
      {169, 20, -93, 150}, {39, 40, 0, 800},    {41, 40, 12, 750},   {66, 40, 230, 150},
      {71, 40, 255, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("f=" + std::to_string(c.f) + " start=" + std::to_string(c.start));
    const EndingSprite s = EndingTitleLetters(c.f, c.start);
    EXPECT_EQ(s.Alpha, c.alpha);
    EXPECT_EQ(s.Zoom, c.zoom);
  }
  EXPECT_EQ(EndingTitleVeil(0), 255);
  EXPECT_EQ(EndingTitleVeil(19), 27);
  EXPECT_EQ(EndingTitleVeil(20), 0);
}

TEST(EndingValuesTest, EpilogueStripsAndStatisticsByFrame) {
  struct Strip {
    int f, j, alpha;
  };
  const Strip strips[] = {{0, 0, 0},     {1, 0, 5},      {51, 0, 255}, {40, 1, 0},
                          {90, 1, 250},  {91, 1, 255},   {799, 19, 0}, {760, 19, 195},
                          {810, 19, 0},  {749, 18, 145}, {749, 19, 0}, {750, 0, 255},
                          {751, 0, 249}, {792, 5, 3},    {793, 5, 0},  {799, 0, 0}};
  for (const Strip& c : strips) {
    EXPECT_EQ(EpilogueStripAlpha(c.f, c.j), c.alpha) << "f=" << c.f << " strip=" << c.j;
  }
  // From 750 on every strip fades from 255, also one not revealed yet.
  struct Stat {
    int f, alpha, zoom;
  };
  const Stat stats[] = {{0, -240, 1800}, {20, 0, 800},   {21, 12, 750},  {32, 144, 200},
                        {33, 156, 200},  {41, 252, 200}, {42, 255, 200}, {299, 255, 200}};
  for (const Stat& c : stats) {
    const EndingSprite s = StatisticsSprite(c.f);
    EXPECT_EQ(s.Alpha, c.alpha) << "f=" << c.f;
    EXPECT_EQ(s.Zoom, c.zoom) << "f=" << c.f;
  }
}

class EndingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetWorldForTest();
    for (auto& e : Chronicle) e = ChronicleEntry{};
    ScenarioState.ScenarioNumber = 1;
    ScenarioState.PlayerCountry = 1;
    ScenarioState.TotalTurn = 12;
    for (int c = 1; c <= 9; ++c) CopyText(CountryNames[c].Text, "テスト国");
    for (int b = 1; b <= 40; ++b) CopyText(BaseNames[b].Text, "テスト砦");
  }
};

// One line rises 2 pixels a frame, fades in over 20 frames and out after 200,
// and is gone after 328; line k starts 20 x k frames after the first.
TEST_F(EndingTest, ChronicleLinesRiseFadeAndEndInTime) {
  Chronicle[0] = {1, 3, 5, {}};
  Chronicle[1] = {2, 7, 9, {}};
  Chronicle[2] = {1, 8, 0, {}};       // no base: no name
  Chronicle[3] = {2, 9, 100000, {}};  // no country: no name
  Chronicle[4] = {3, 12, 0, {}};
  static ChronicleLine lines[kChronicleLineCap];
  ASSERT_EQ(BuildChronicleLines(lines), 5);
  EXPECT_EQ(std::string(lines[0].Text), "テスト砦を支配下に置く。（3Ｔ）");
  EXPECT_EQ(std::string(lines[1].Text), "テスト国滅亡。（7Ｔ）");
  EXPECT_EQ(std::string(lines[2].Text), "（8Ｔ）");
  EXPECT_EQ(std::string(lines[3].Text), "（9Ｔ）");
  EXPECT_EQ(std::string(lines[4].Text), std::string(ScenarioGoalText(1)) + "（12Ｔ）");
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(lines[k].X, 10);
    EXPECT_EQ(lines[k].Y, 600);
    EXPECT_EQ(lines[k].Timer, -20 * k);
    EXPECT_EQ(lines[k].Brightness, 255);
  }
  // Frame by frame: y, and the timer it had when drawn.
  ChronicleLine first = lines[0];
  int frames = 0;
  std::vector<int> ys;
  while (StepChronicleLine(first, 0)) {
    ys.push_back(first.Y);
    ++frames;
    if (frames > 2000) break;
  }
  EXPECT_EQ(frames + 1, 328);
  EXPECT_EQ(ys[0], 598);
  EXPECT_EQ(ys[99], 400);
  EXPECT_LE(first.Brightness, 0);
  // All five: 20 x 4 + 328 frames.
  int total = 0;
  for (bool left = true; left && total < 5000; ++total) {
    left = false;
    for (ChronicleLine& l : lines)
      if (&l - lines < 5) left = StepChronicleLine(l, 0) || left;
  }
  EXPECT_EQ(total, 20 * 4 + 328);
  // The goal sentence exists for scenarios 1 to 6 only; 3, 5 and 6 share one.
  EXPECT_STREQ(ScenarioGoalText(0), "");
  EXPECT_STREQ(ScenarioGoalText(7), "");
  EXPECT_STREQ(ScenarioGoalText(5), ScenarioGoalText(3));
  EXPECT_STREQ(ScenarioGoalText(6), ScenarioGoalText(3));
  EXPECT_STRNE(ScenarioGoalText(4), ScenarioGoalText(3));
  for (int s = 1; s <= 6; ++s) EXPECT_GT(std::strlen(ScenarioGoalText(s)), 0u) << s;
}

// A full chronicle: the goal entry goes to the overflow row and is not shown.
TEST_F(EndingTest, FullChronicleLeavesTheGoalOut) {
  for (int i = 0; i < kChronicleShownRows; ++i) Chronicle[i] = {1, 1, 5, {}};
  AppendChronicleEntry(3, 0);
  static ChronicleLine lines[kChronicleLineCap];
  ASSERT_EQ(BuildChronicleLines(lines), 1000);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(std::strstr(lines[i].Text, ScenarioGoalText(1)), nullptr);
  EXPECT_EQ(lines[999].Timer, -20 * 999);
}

// Every epilogue line, the longest name joined in, fits the 800-pixel canvas
// from x 20 in the large font; the rows are the layout's and the name lines
// carry the name.
TEST_F(EndingTest, EpilogueLinesFitTheCanvas) {
  StartUi();
  const char name[] = "ＡＡＡＡＡＡＡＡＡＡＡＡＡＡＡ";  // 30 bytes, a name's most
  const std::vector<std::vector<int>> rows = {{},
                                              {30, 60, 90, 120, 180},
                                              {30, 60, 120, 150, 180, 210, 240},
                                              {30, 60, 90, 120, 180, 210, 240, 270},
                                              {30, 60, 90, 120, 150, 210, 240, 270, 330, 360, 390},
                                              {30, 60, 120, 150, 180, 210},
                                              {30, 60, 120, 150, 180, 210}};
  const std::vector<std::vector<int>> nameLines = {{}, {}, {}, {8}, {4, 6}, {}, {}};
  for (int s = 1; s <= 6; ++s) {
    ASSERT_EQ(EpilogueLineCount(s), static_cast<int>(rows[s].size())) << s;
    for (int k = 1; k <= EpilogueLineCount(s); ++k) {
      SCOPED_TRACE("scenario " + std::to_string(s) + " line " + std::to_string(k));
      EXPECT_EQ(EpilogueRow(s, k), rows[s][k - 1]);
      char line[256];
      ComposeEpilogueLine(line, s, k, name);
      ASSERT_GT(std::strlen(line), 0u);
      const bool named = std::count(nameLines[s].begin(), nameLines[s].end(), k) > 0;
      EXPECT_EQ(std::strstr(line, name) != nullptr, named);
      const int width = MeasureTextWidth(line, static_cast<int>(std::strlen(line)), LargeFont);
      EXPECT_LE(20 + width, 800) << width;
    }
  }
  char line[256];
  ComposeEpilogueLine(line, 6, 1, "");
  char five[256];
  ComposeEpilogueLine(five, 5, 1, "");
  EXPECT_STREQ(line, five);
  for (int s : {0, 7, -1}) {
    EXPECT_EQ(EpilogueLineCount(s), 0);
    ComposeEpilogueLine(line, s, 1, name);
    EXPECT_STREQ(line, "");
  }
}

// ---------------------------------------------------------------- the whole scene

std::vector<std::string> gLog;
void KeepLog(const char* line) { gLog.emplace_back(line); }
std::vector<std::string> gNotices;
void KeepNotice(const char* text) { gNotices.emplace_back(text); }
int AnswerYes(const char*) { return 1; }

// The files renamed into place, in order: the writes of the system save.
std::vector<std::string> gWrites;
std::string gRefused;
const GameFileStore kRecording = {memfiles::Open, memfiles::Size,
                                  [](const std::string& from, const std::string& to) {
                                    if (!gRefused.empty() && to.find(gRefused) != std::string::npos)
                                      return 0;
                                    gWrites.push_back(to);
                                    return memfiles::Rename(from, to);
                                  },
                                  memfiles::Remove, memfiles::Read};

class EndingSceneTest : public EndingTest {
 protected:
  void SetUp() override {
    EndingTest::SetUp();
    gLog.clear();
    gNotices.clear();
    gWrites.clear();
    gRefused.clear();
    StoryLogSink = KeepLog;
    TextNoticeHook = KeepNotice;
    NoticeHook = KeepNotice;
    AskYesNoHook = AnswerYes;
    ModelHooks.Notice = KeepNotice;
  }
  void TearDown() override {
    SetGameFileStore(nullptr);
    memfiles::Clear();
    StoryLogSink = nullptr;
    TextNoticeHook = nullptr;
    NoticeHook = nullptr;
    AskYesNoHook = nullptr;
    ModelHooks.Notice = nullptr;
    EndingTest::TearDown();
  }
  // The scene under the script; keepOpen 0 closes the window when it ends.
  void Run(const std::string& script, int keepOpen = 1) {
    WriteGameFile("se/se010.wav", ShortWav());
    SetHeadlessScript(Script(script));
    StartUi(keepOpen);
    LoadSoundEffect(10);
    ClearHeadlessSoundLog();
    Settings.FadeOff = 1;
    SceneId = kSceneEnding;
    RunGameClearedScene();
  }
  std::vector<int> StageFrames() {
    std::vector<int> frames;
    for (const std::string& line : gLog) {
      int stage = 0, n = 0;
      if (std::sscanf(line.c_str(), "ending stage=%d frames=%d", &stage, &n) == 2)
        frames.push_back(n);
    }
    return frames;
  }
};

TEST_F(EndingSceneTest, EnterHeldPassesEveryStageInAFrameAndAClickEndsOne) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"Enter held", "hold Enter 4\nrclick 400 300\nframes 3\n", {1, 1, 1, 1}},
      {"a click in the title, Enter after",
       "frames 9\nclick 400 300\nhold Enter 3\nrclick 400 300\nframes 3\n",
       {10, 1, 1, 1}},
      {"a right click in the epilogue",
       "hold Enter 1\nframes 5\nrclick 400 300\nhold Enter 2\nrclick 400 300\nframes 3\n",
       {1, 6, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.clear();
    memfiles::Clear();
    SetGameFileStore(&kRecording);  // the save in memory
    Run(c.script);
    SetGameFileStore(nullptr);
    EXPECT_EQ(StageFrames(), c.frames);
    EXPECT_EQ(SceneId, kSceneReturnToTitle);
    EXPECT_EQ(QuitFlag, 0);
    ShutdownPlatform();
    ResetHeadlessBackend();
  }
}

// Unskipped, the stages run their lengths (one chronicle line: 328 frames) and
// sound 10 plays once, in the statistics.
TEST_F(EndingSceneTest, UnskippedStagesRunTheirLengthsWithOneSound) {
  Run("frames 1650\nrclick 400 300\nframes 3\n");
  EXPECT_EQ(StageFrames(), (std::vector<int>{170, 800, 328, 300}));
  const std::vector<int> played = PlayedEffects();
  EXPECT_EQ(std::count(played.begin(), played.end(), kEndingSound), 1);
  EXPECT_EQ(Chronicle[0].Kind, 3);
  EXPECT_EQ(Chronicle[0].Turn, 12);
}

// The system save: sy00, sy01, the 80 registry slots and the carry-over in
// order, the clear counted, hard mode after scenario 3 only; a registry file
// that cannot be written is named and the save goes on.
TEST_F(EndingSceneTest, SystemSaveWritesInOrderAndNamesAFileItCannotWrite) {
  struct Case {
    int scenario, hardBefore, hardAfter;
    const char* refused;
  };
  const Case cases[] = {{1, 0, 0, ""}, {3, 0, 1, ""}, {5, 0, 0, "cha05/cha03.dat"}, {2, 1, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    memfiles::Clear();
    SetGameFileStore(&kRecording);
    gWrites.clear();
    gLog.clear();
    gNotices.clear();
    gRefused = c.refused;
    ScenarioState.ScenarioNumber = c.scenario;
    SystemRecord.TotalClears = 4;
    SystemRecord.HardModeUnlocked = c.hardBefore;
    Run("hold Enter 4\nrclick 400 300\nframes 3\n");
    SetGameFileStore(nullptr);
    EXPECT_EQ(SystemRecord.TotalClears, 5);
    EXPECT_EQ(SystemRecord.HardModeUnlocked, c.hardAfter);
    std::vector<std::string> expected = {"savedata/save7/sy00.dat", "savedata/save7/sy01.dat"};
    for (int n = 1; n <= 80; ++n) {
      for (int f = 0; f < 10; ++f) {
        char path[40];
        std::snprintf(path, sizeof path, "chadata/cha%02d/cha%02d.dat", n, f);
        if (c.refused[0] == 0 || std::strstr(path, c.refused) == nullptr) expected.push_back(path);
      }
    }
    for (int f = 0; f < 5; ++f)
      expected.push_back("savedata/save7/sa0" + std::to_string(f) + ".dat");
    EXPECT_EQ(gWrites, expected);
    const int failed = c.refused[0] ? 1 : 0;
    EXPECT_EQ(gNotices.size(), 1u + failed);  // the registration's notice, then the failure
    if (failed) {
      EXPECT_NE(gNotices.back().find("cha05"), std::string::npos) << gNotices.back();
    }
    EXPECT_EQ(ProgressState.Step, 83);
    EXPECT_EQ(ProgressState.Total, 82);
    ASSERT_FALSE(gLog.empty());
    EXPECT_EQ(gLog.back(), "systemsave written=" + std::to_string(807 - failed) +
                               " failed=" + std::to_string(failed));
    ShutdownPlatform();
    ResetHeadlessBackend();
  }
}

// The window closed in any stage: nothing is written, the scene still
// becomes 50.
TEST_F(EndingSceneTest, WindowClosedInAStageWritesNothing) {
  for (const std::string& script :
       {std::string("frames 5\n"), std::string("hold Enter 1\nframes 100\n"),
        std::string("hold Enter 2\nframes 3\n"), std::string("hold Enter 3\nframes 50\n")}) {
    SCOPED_TRACE(script);
    memfiles::Clear();
    SetGameFileStore(&kRecording);
    gWrites.clear();
    QuitFlag = 0;
    Run(script, 0);
    SetGameFileStore(nullptr);
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_TRUE(gWrites.empty());
    EXPECT_EQ(SceneId, kSceneReturnToTitle);
    ShutdownPlatform();
    ResetHeadlessBackend();
  }
}

// The ending reached inside a dungeon (the demon king): the exploration's tile
// set, party faces and flag are let go first; the division stays where it is.
TEST_F(EndingSceneTest, EndingInsideADungeonLetsItsResourcesGo) {
  memfiles::Clear();
  SetGameFileStore(&kRecording);
  WriteGameFile("se/se010.wav", ShortWav());
  SetHeadlessScript(Script("hold Enter 4\nrclick 400 300\nframes 3\n"));
  StartUi(1);
  Settings.FadeOff = 1;  // no transition takes the script's frames
  Divisions[1].Status = kDivisionInDungeon;
  Divisions[1].Floor = 7;
  Divisions[1].FloorCell = 33;
  ScenarioState.InDungeon = 1;
  DungeonTilesetImage = CreateDrawableImage(32, 32);
  DungeonTilesetLoaded = 1;
  for (int slot = 20; slot <= 25; ++slot) {
    for (int& image : FaceSlots[slot]) image = -1;
    FaceSlots[slot][1] = CreateDrawableImage(8, 8);
    FaceSlotLoaded[slot] = 1;
  }
  const int before = CountLiveImages();
  RunGameClearedScene();
  SetGameFileStore(nullptr);
  EXPECT_EQ(ScenarioState.InDungeon, 0);
  EXPECT_EQ(DungeonTilesetLoaded, 0);
  for (int slot = 20; slot <= 25; ++slot) EXPECT_EQ(FaceSlotLoaded[slot], 0) << slot;
  EXPECT_EQ(CountLiveImages(), before - 7);
  EXPECT_EQ(Divisions[1].Status, kDivisionInDungeon);
  EXPECT_EQ(Divisions[1].Floor, 7);
  EXPECT_EQ(Divisions[1].FloorCell, 33);
  EXPECT_EQ(SceneId, kSceneReturnToTitle);
}

}  // namespace

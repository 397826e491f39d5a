#include <string>
#include <vector>

#include "frame/ui/notice.h"
#include "frame_fixture.h"
#include "model/world_tables.h"
#include "quest/quest_town.h"

namespace {

struct DispatchRecord {
  int scene;
  uint32_t tick;
};
std::vector<DispatchRecord> gCalls;

// Each recording handler notes its scene and then applies the move that the
// test wired for it.
int gMoveFrom[64];
int gMoveTo[64];
int gQuitIn = -1;

void Record(int scene) {
  gCalls.push_back({scene, GetTickCount()});
  if (gMoveFrom[scene % 64] == scene) SceneId = gMoveTo[scene % 64];
  if (gQuitIn == scene) QuitFlag = 1;
}

template <int Scene>
void Recorder() {
  Record(Scene);
}

void InstallRecorders() {
  SetSceneHandler(kSceneTurn, Recorder<1>);
  SetSceneHandler(kSceneScheduler, Recorder<2>);
  SetSceneHandler(kSceneDungeonEntry, Recorder<20>);
  SetSceneHandler(kSceneDungeon, Recorder<21>);
  SetSceneHandler(kSceneQuestStart, Recorder<30>);
  SetSceneHandler(kSceneQuestTown, Recorder<31>);
  SetSceneHandler(kSceneReturnToTitle, Recorder<50>);
  SetSceneHandler(kSceneTitle, Recorder<51>);
  SetSceneHandler(kSceneEnding, Recorder<52>);
}

class MainLoopTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gCalls.clear();
    for (int i = 0; i < 64; ++i) gMoveFrom[i] = gMoveTo[i] = -1;
    gQuitIn = -1;
    InstallRecorders();
  }
  void Move(int from, int to) {
    gMoveFrom[from % 64] = from;
    gMoveTo[from % 64] = to;
  }
  std::vector<int> Scenes() const {
    std::vector<int> s;
    for (const auto& c : gCalls) s.push_back(c.scene);
    return s;
  }
};

TEST_F(MainLoopTest, LaterSceneRunsInTheSamePassEarlierOneOnTheNext) {
  StartHeadless();
  struct Case {
    int start;
    std::vector<std::pair<int, int>> moves;
    std::vector<int> firstPass;
    std::vector<int> secondPass;
  };
  const Case cases[] = {
      {20, {{20, 21}}, {20, 21}, {21}},  // dungeon entry, then the dungeon at once
      {30, {{30, 31}}, {30, 31}, {31}},
      {50, {{50, 51}}, {50, 51}, {51}},
      {2, {{2, 1}}, {2}, {1}},       // the scheduler picks a country
      {52, {{52, 50}}, {52}, {50}},  // the ending returns to the title
      {1, {{1, 2}, {2, 20}, {20, 21}}, {1, 2, 20, 21}, {21}},
      {0, {}, {}, {}},  // an unknown scene idles
      {99, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start scene " + std::to_string(c.start));
    gCalls.clear();
    for (int i = 0; i < 64; ++i) gMoveFrom[i] = gMoveTo[i] = -1;
    for (auto [from, to] : c.moves) Move(from, to);
    SceneId = c.start;
    EXPECT_EQ(RunMainLoopPasses(1), 1);
    EXPECT_EQ(Scenes(), c.firstPass);
    gCalls.clear();
    RunMainLoopPasses(1);
    EXPECT_EQ(Scenes(), c.secondPass);
  }
}

TEST_F(MainLoopTest, SameLoopPassHasNoSleepBetweenHandlers) {
  StartHeadless();
  Move(20, 21);
  Move(21, 2);
  SceneId = 20;
  RunMainLoopPasses(2);
  ASSERT_EQ(Scenes(), (std::vector<int>{20, 21, 2}));
  EXPECT_EQ(gCalls[0].tick, gCalls[1].tick);      // 20 then 21 at once
  EXPECT_EQ(gCalls[2].tick, gCalls[1].tick + 1);  // 2 after the 1 ms sleep
}

TEST_F(MainLoopTest, UnknownSceneIdlesPumpingAndSleeping) {
  StartHeadless();
  SceneId = 0;
  uint32_t before = GetTickCount();
  int framesBefore = GetHeadlessFrameCount();
  EXPECT_EQ(RunMainLoopPasses(25), 25);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(GetTickCount() - before, 25u);
  EXPECT_EQ(GetHeadlessFrameCount() - framesBefore, 25);
  EXPECT_EQ(QuitFlag, 0);
}

TEST_F(MainLoopTest, QuitFlagEndsTheLoopAfterTheRemainingTestsOfThePass) {
  StartHeadless();
  Move(20, 21);
  gQuitIn = 20;
  SceneId = 20;
  EXPECT_EQ(RunMainLoopPasses(-1), 1);
  EXPECT_EQ(Scenes(), (std::vector<int>{20, 21}));
  EXPECT_EQ(QuitFlag, 1);
}

// The quest town is no dead end: a right click and Escape do nothing there,
// "タイトルへ" answered yes goes to the title's return (scene 50). The start's
// transition takes its frames first.
TEST_F(MainLoopTest, QuestTownLeavesForTheTitleByItsEntry) {
  gCalls.clear();
  SetHeadlessScript(
      Script("frames 60\nrclick 400 300\nkey Escape\nframes 3\nclick 555 445\nframes 2\n"
             "key Enter\nframes 3\n"));
  StartHeadless(0);  // the script's end would close the window
  SetSceneHandler(kSceneQuestStart, StartQuestMode);
  SetSceneHandler(kSceneQuestTown, RunQuestTown);
  gQuitIn = 50;
  QuitFlag = 0;
  SceneId = 30;
  RunMainLoopPasses(-1);
  EXPECT_EQ(Scenes(), (std::vector<int>{50}));
  EXPECT_EQ(BackgroundMode, 4);
}

TEST_F(MainLoopTest, ClosedWindowSetsQuitFlagWithoutDispatching) {
  SetHeadlessScript(Script("frames 2\n"));
  StartHeadless(0);
  SceneId = 51;
  EXPECT_EQ(RunMainLoopPasses(-1), 2);
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(Scenes(), (std::vector<int>{51, 51}));
}

TEST_F(MainLoopTest, SceneOneRunsTheComTurnForAnotherCountry) {
  RestoreSceneHandlers();  // the real turn handler
  SetSceneHandler(kSceneScheduler, Recorder<2>);
  StartHeadless();
  ScenarioState.PlayerCountry = 1;
  Countries[5].TurnDone = 0;
  CurrentCountry = 5;
  SceneId = 1;
  RunMainLoopPasses(1);
  // The COM turn ends the country's turn and leaves the acting country to the
  // scheduler; the scheduler's scene follows in the same pass.
  EXPECT_EQ(Countries[5].TurnDone, 1);
  EXPECT_EQ(CurrentCountry, 5);
  EXPECT_EQ(SceneId, 2);
  EXPECT_EQ(Scenes(), (std::vector<int>{2}));
  Countries[5].TurnDone = 0;
}

TEST_F(MainLoopTest, SceneOneRunsThePlayersMapScreenForHisCountry) {
  RestoreSceneHandlers();
  SetHeadlessScript(Script("frames 3\n"));
  StartHeadless(0);
  ScenarioState.PlayerCountry = 1;
  CurrentCountry = 1;
  SceneId = 1;
  RunMainLoopPasses(-1);
  // The map screen runs frames until the window closes.
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(GetHeadlessFrameCount(), 3);
}

TEST_F(MainLoopTest, EndingRecordsTheClearAndHandsOverToTheReturn) {
  RestoreSceneHandlers();  // the real ending
  SetSceneHandler(kSceneReturnToTitle, Recorder<50>);
  SetSceneHandler(kSceneTitle, Recorder<51>);
  Move(50, 51);
  // The pass's own pump takes a frame; Enter held then passes the four
  // stages, and the registration's empty list is left, its question answered yes.
  SetHeadlessScript(Script("hold Enter 5\nframes 2\nrclick 400 300\nframes 3\n"));
  TextNoticeHook = [](const char*) {};
  NoticeHook = [](const char*) {};
  AskYesNoHook = [](const char*) { return 1; };
  StartHeadless();
  Settings.FadeOff = 1;  // no transition takes the script's frames
  for (auto& e : Chronicle) e = ChronicleEntry{};
  SceneId = 52;
  ScenarioState.TotalTurn = 12;
  RunMainLoopPasses(2);
  TextNoticeHook = nullptr;
  NoticeHook = nullptr;
  AskYesNoHook = nullptr;
  EXPECT_EQ(Chronicle[0].Kind, 3);
  EXPECT_EQ(Chronicle[0].Turn, 12);
  EXPECT_EQ(SystemRecord.TotalClears, 1);
  // 50 is tested before 52, so the return runs on the next pass and hands
  // over to the title in that same pass.
  EXPECT_EQ(Scenes(), (std::vector<int>{50, 51}));
}

// Missing data files are noticed by the loaders; the notices are collected
// here so that the frames of the script reach the title.
std::vector<std::string> gNotices;
void CollectNotice(const char* text) { gNotices.push_back(text); }

class ProgramTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gNotices.clear();
    NoticeHook = CollectNotice;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    HeadlessTest::TearDown();
  }
};

TEST_F(ProgramTest, WithoutSettingsFileEverySettingIsItsDefaultAndFullScreen) {
  SetHeadlessScript(Script("frames 3\n"));
  SetHeadlessKeepOpen(0);
  EXPECT_EQ(RunProgram(), 0);
  // Every setting off but the window frames: white at 220.
  const int32_t* words = reinterpret_cast<const int32_t*>(&Settings);
  for (int i = 0; i < 32; ++i) {
    const int32_t expected = (i >= 16 && i <= 18) ? 255 : i == 19 ? 220 : 0;
    EXPECT_EQ(words[i], expected) << "word " << i;
  }
  EXPECT_EQ(GetWindowMode(), 0);
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(QuitFlag, 1);
  // The resident sounds and effect images are marked loaded even though
  // their files are missing.
  for (int n = 0; n < kResidentSoundCount; ++n) EXPECT_EQ(SoundEffectLoaded[n], 1);
  EXPECT_EQ(SoundEffectLoaded[kResidentSoundCount], 0);
  for (int n = 0; n < kResidentEffectImageCount; ++n) EXPECT_EQ(EffectImageLoaded[n], 1);
  EXPECT_EQ(EffectImageLoaded[kResidentEffectImageCount], 0);
  EXPECT_EQ(KeySlots[kSlotEnter].KeyCode, kKeyEnter);
  EXPECT_EQ(PlayClock.InUse, 1);
}

TEST_F(ProgramTest, SettingsWordZeroOneStartsWindowed) {
  std::vector<char> bytes(128, 0);
  int32_t windowed = 1, mouseMoveOff = 1;
  std::memcpy(bytes.data(), &windowed, 4);
  std::memcpy(bytes.data() + 11 * 4, &mouseMoveOff, 4);
  WriteGameFile("savedata/save7/kan.dat", bytes);
  SetHeadlessScript(Script("frames 2\n"));
  SetHeadlessKeepOpen(0);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Settings.Windowed, 1);
  EXPECT_EQ(Settings.MouseMoveOff, 1);
  EXPECT_EQ(GetWindowMode(), 1);
}

TEST(ChronicleTest, OverflowReplacesRowOneThousand) {
  for (auto& e : Chronicle) e = ChronicleEntry{};
  ScenarioState.TotalTurn = 7;
  for (int i = 0; i < kChronicleShownRows; ++i) AppendChronicleEntry(1, i + 1);
  EXPECT_EQ(Chronicle[0].Subject, 1);
  EXPECT_EQ(Chronicle[999].Subject, 1000);
  EXPECT_EQ(Chronicle[999].Turn, 7);
  EXPECT_EQ(Chronicle[1000].Kind, 0);

  AppendChronicleEntry(2, 55);
  EXPECT_EQ(Chronicle[1000].Kind, 2);
  EXPECT_EQ(Chronicle[1000].Subject, 55);
  ScenarioState.TotalTurn = 8;
  AppendChronicleEntry(3, 0);
  EXPECT_EQ(Chronicle[1000].Kind, 3);
  EXPECT_EQ(Chronicle[1000].Subject, 0);
  EXPECT_EQ(Chronicle[1000].Turn, 8);
  EXPECT_EQ(Chronicle[1001].Kind, 0);  // never written
  EXPECT_EQ(Chronicle[999].Subject, 1000);

  // A freed row in the shown range is used again first.
  Chronicle[10] = ChronicleEntry{};
  AppendChronicleEntry(2, 77);
  EXPECT_EQ(Chronicle[10].Subject, 77);
  EXPECT_EQ(Chronicle[1000].Kind, 3);
  for (auto& e : Chronicle) e = ChronicleEntry{};
  ScenarioState.TotalTurn = 0;
}

}  // namespace

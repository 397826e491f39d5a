#include <string>
#include <vector>

#include "frame/ui/notice.h"
#include "frame_fixture.h"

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

template <int Scene> void Recorder() { Record(Scene); }

void InstallRecorders() {
  SceneHandlers[0] = Recorder<1>;
  SceneHandlers[1] = Recorder<2>;
  SceneHandlers[2] = Recorder<20>;
  SceneHandlers[3] = Recorder<21>;
  SceneHandlers[4] = Recorder<30>;
  SceneHandlers[5] = Recorder<31>;
  SceneHandlers[6] = Recorder<50>;
  SceneHandlers[7] = Recorder<51>;
  SceneHandlers[8] = Recorder<52>;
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
      {20, {{20, 21}}, {20, 21}, {21}},            // dungeon entry, then the dungeon at once
      {30, {{30, 31}}, {30, 31}, {31}},
      {50, {{50, 51}}, {50, 51}, {51}},
      {2, {{2, 1}}, {2}, {1}},                     // the scheduler picks a country
      {52, {{52, 50}}, {52}, {50}},                // the ending returns to the title
      {1, {{1, 2}, {2, 20}, {20, 21}}, {1, 2, 20, 21}, {21}},
      {0, {}, {}, {}},                             // an unknown scene idles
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
  EXPECT_EQ(gCalls[0].tick, gCalls[1].tick);  // 20 then 21 at once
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

TEST_F(MainLoopTest, ClosedWindowSetsQuitFlagWithoutDispatching) {
  SetHeadlessScript(Script("frames 2\n"));
  StartHeadless(0);
  SceneId = 51;
  EXPECT_EQ(RunMainLoopPasses(-1), 2);
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(Scenes(), (std::vector<int>{51, 51}));
}

TEST_F(MainLoopTest, SceneOneRunsTheComTurnForAnotherCountry) {
  RestoreSceneHandlers();  // the real table with its stubs
  StartHeadless();
  ScenarioState.PlayerCountry = 1;
  CurrentCountry = 5;
  SceneId = 1;
  RunMainLoopPasses(1);
  // The COM turn ends its turn (scene 2), whose scheduler runs in the same
  // pass and hands the turn to the player's country.
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(CurrentCountry, 1);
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

TEST_F(MainLoopTest, RealStubsWalkFromTheReturnToTheTitle) {
  RestoreSceneHandlers();
  SetHeadlessScript(Script("frames 2\n"));
  StartHeadless(0);
  SceneId = 52;  // the ending records the clear and returns to the title
  ScenarioState.TotalTurn = 12;
  RunMainLoopPasses(-1);
  EXPECT_EQ(Chronicle[0].Kind, 3);
  EXPECT_EQ(Chronicle[0].Turn, 12);
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(BackgroundMode, 0);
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

TEST_F(ProgramTest, WithoutSettingsFileEverySettingIsZeroAndFullScreen) {
  SetHeadlessScript(Script("frames 3\n"));
  SetHeadlessKeepOpen(0);
  EXPECT_EQ(RunProgram(), 0);
  const int32_t* words = reinterpret_cast<const int32_t*>(&Settings);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(words[i], 0) << "word " << i;
  EXPECT_EQ(GetWindowMode(), 0);
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(BackgroundMode, 0);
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

TEST_F(ProgramTest, TitleStubShowsTheTitleTextOnBlack) {
  SetHeadlessScript(Script("frames 2\n"));
  SetHeadlessKeepOpen(0);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(GetHeadlessFrameCount(), 2);  // both frames ran in the title
  if (NormalFont == -1) GTEST_SKIP() << "no font face available";
  std::vector<uint32_t> px(GetPresentedPixels(), GetPresentedPixels() + kScreenWidth * kScreenHeight);
  // The fonts went with the platform: measure with a new one.
  StartHeadless();
  const char kTitle[] = "Tarnveil Ver1.05";
  int w = MeasureTextWidth(kTitle, 16, CreateFontToHandle(nullptr, 14, 0, 2));
  ASSERT_GT(w, 60);
  int left = (kScreenWidth - w) / 2;
  int lit = 0, litOutside = 0, minX = kScreenWidth, maxX = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if ((px[y * kScreenWidth + x] & 0xFFFFFF) == 0) continue;
      bool box = x >= left && x < left + w && y > 270 && y < 330;
      (box ? lit : litOutside)++;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
    }
  }
  EXPECT_GT(lit, 50);
  EXPECT_EQ(litOutside, 0);
  EXPECT_LT(minX - left, 6);  // the text spans the measured width
  EXPECT_LT(left + w - 1 - maxX, 6);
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

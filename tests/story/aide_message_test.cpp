// The aide's messages on the headless backend: how they close, what they
// leave behind, and (with the generated data set) how they look over the map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "story/speech.h"
#include "strategy/field_actions.h"
#include "strategy/turn_scheduler.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

// The last presented frame, taken by the scene probe while a message is
// open: "until-scene 999 1" in a script asks the probe once mid-loop.
std::vector<uint32_t> Snapshot;
int TakeSnapshot() {
  const uint32_t* px = GetPresentedPixels();
  Snapshot.assign(px, px + 800 * 600);
  return -1;
}

int CountColour(const std::vector<uint32_t>& pixels, uint32_t colour) {
  int n = 0;
  for (uint32_t p : pixels) n += (p & 0xFFFFFF) == colour ? 1 : 0;
  return n;
}

// The same above the dungeon's bottom bar (rows 544 on), which a redrawn
// dungeon scene brings back.
int CountColourAboveBar(const std::vector<uint32_t>& pixels, uint32_t colour) {
  return CountColour(std::vector<uint32_t>(pixels.begin(), pixels.begin() + 800 * 544), colour);
}

std::vector<uint32_t> Presented() {
  const uint32_t* px = GetPresentedPixels();
  return std::vector<uint32_t>(px, px + 800 * 600);
}

class AideMessageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi(1);
    ResetWorldForTest();
    SetHeadlessSceneProbe(TakeSnapshot);
    Snapshot.clear();
    BackgroundMode = 1;
    ScenarioState.AideId = 9;
  }
  void TearDown() override {
    SetHeadlessSceneProbe(nullptr);
    UiTest::TearDown();
  }

  // A fresh frame count and input, then the script.
  static void Restart(const char* script) {
    ResetHeadlessBackend();
    SetHeadlessKeepOpen(1);
    SetHeadlessSceneProbe(TakeSnapshot);
    ResetInputState();
    FrameTick = GetTickCount();
    if (script[0] != 0) SetHeadlessScript(Script(script));
  }

  // Frames the message takes under the script.
  static int FramesOf(const char* script) {
    Restart(script);
    ShowAideMessage("戦略ターンです。@n次の行。", 0);
    return GetHeadlessFrameCount();
  }
};

TEST_F(AideMessageTest, ClosesOnAClickEnterOrAfterTwoHundredFrames) {
  struct Case {
    const char* script;
    int messageFrames;
  } cases[] = {
      {"frames 3\nclick 400 300\n", 4},
      {"frames 1\nrclick 20 20\n", 2},
      {"frames 5\nkey Space\nframes 2\nkey Enter\n", 9},
      {"", 200},
  };
  for (const Case& c : cases) {
    // A portrait left in the slot and a stranger's name in the work row.
    for (int& image : FaceSlots[kAideFaceSlot]) image = MakeSolidImage(4, 4, 0x0000FF);
    FaceSlotLoaded[kAideFaceSlot] = 1;
    SetFieldText(CharacterNames[kAideCharacter].Text, sizeof CharacterNames[kAideCharacter].Text,
                 "誰か");
    int images = CountLiveImages();
    // One more frame: the map drawn afresh once the message is gone.
    EXPECT_EQ(FramesOf(c.script), c.messageFrames + 1) << c.script;
    EXPECT_STREQ(CharacterNames[kAideCharacter].Text, "側近");
    EXPECT_EQ(FaceSlotLoaded[kAideFaceSlot], 0);
    EXPECT_EQ(CountLiveImages(), images - kFaceSlotImages);
    EXPECT_EQ(QuitFlag, 0);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(AideMessageTest, TwoMessagesInARowEachWaitForTheirOwnInput) {
  SetHeadlessKeepOpen(1);
  SetHeadlessScript(Script("frames 2\nclick 400 300\nframes 6\nkey Enter\n"));
  FrameTick = GetTickCount();
  ShowAideMessage("一通目", 1);
  int first = GetHeadlessFrameCount();
  ShowAideMessage("二通目", 0);
  int second = GetHeadlessFrameCount() - first;
  EXPECT_EQ(first, 3 + 1);
  // The click closed the first only: the second runs to its own Enter.
  EXPECT_EQ(second, 5 + 1 + 1);
  EXPECT_EQ(FaceSlotLoaded[kAideFaceSlot], 0);
}

TEST_F(AideMessageTest, TheSceneUnderneathIsRedrawnByItsMode) {
  struct Case {
    int mode;
    int redrawFrames;
  } cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 0}};
  for (const Case& c : cases) {
    BackgroundMode = c.mode;
    // Past the bubble's pop-in, so the frame looked at stays as shown.
    EXPECT_EQ(FramesOf("frames 5\nuntil-scene 999 1\nkey Enter\n"), 7 + c.redrawFrames) << c.mode;
    // The box was up while the message waited; a redrawn scene drops it.
    int boxWhileOpen = CountColourAboveBar(Snapshot, kFillColour);
    EXPECT_GT(boxWhileOpen, 1000) << c.mode;
    int boxAfter = CountColourAboveBar(Presented(), kFillColour);
    EXPECT_EQ(boxAfter, c.redrawFrames ? 0 : boxWhileOpen) << c.mode;
  }
}

TEST_F(AideMessageTest, TheSpeakersNameStandsForAtK) {
  const char* kLook = "frames 5\nuntil-scene 999 1\nkey Enter\n";
  // A one-unit name: the panel counts "@k" as one unit, so both texts
  // make panels of one size.
  SetFieldText(CharacterNames[kAideCharacter].Text, sizeof CharacterNames[kAideCharacter].Text,
               "側");
  Restart(kLook);
  ShowSpeechLine("@kの報告です。@n二行目です。", kAideCharacter, 0, kAideFaceSlot, -1, -1);
  std::vector<uint32_t> spoken = Snapshot;
  Restart(kLook);
  ShowSpeechLine("側の報告です。@n二行目です。", kAideCharacter, 0, kAideFaceSlot, -1, -1);
  std::vector<uint32_t> literal = Snapshot;
  Restart(kLook);
  ShowSpeechLine("＿の報告です。@n二行目です。", kAideCharacter, 0, kAideFaceSlot, -1, -1);
  EXPECT_FALSE(literal == Snapshot);
  Snapshot = literal;
  ASSERT_EQ(spoken.size(), Snapshot.size());
  EXPECT_TRUE(spoken == Snapshot);
  EXPECT_GT(CountColour(spoken, kFillColour), 1000);
}

// ---------------------------------------------------------------- over the map

struct MapRun {
  std::string noticeShot;
  std::string occupationShot;
  int noticeFrames = -1;
  int occupationFrames = -1;
  int occupiedBase = 0;
  int slotLoadedAfter = -1;
  std::string aideName;
  std::string broken;
};
MapRun Observed;

// One of the player's divisions resting in a base, put on a base of another
// country it may occupy; the division, or 0 when there is none.
int PlayerDivisionOnEnemyBase(int player, int* cell) {
  int division = 0;
  for (int d = 1; d <= kMaxDivisionId && division == 0; d++) {
    if (Divisions[d].Country == player && Divisions[d].Status == 1 &&
        IsCharacterId(Divisions[d].Members[0])) {
      division = d;
    }
  }
  if (division == 0) return 0;
  Division& v = Divisions[division];
  for (int b = 1; b <= kMaxBaseId; b++) {
    int owner = Bases[b].Owner;
    int at = Bases[b].Cell;
    if (!IsCountryId(owner) || owner == player || !IsMapCell(at) || MapCells[at].Division != 0)
      continue;
    v.Cell = at;
    if (CanOccupy(division, at) != 1) continue;
    v.Status = 2;
    MapCells[at].Division = division;
    for (int m : v.Members) {
      if (!IsCharacterId(m)) continue;
      CharacterStates[m].Status = 2;
      CharacterStates[m].Cell = at;
    }
    *cell = at;
    return division;
  }
  return 0;
}

// The title's place in the dispatch: scenario 1 set up as a new game has it,
// the player's strategy turn begins (its phase notice), then a base falls.
void PlayPhaseNoticeAndOccupation() {
  const int player = 1;
  SetUpScenarioAsNewGame(1, player);
  ScenarioState.AideId = 9;
  for (int c = 1; c <= kMaxCountryId; c++) Countries[c].TurnDone = c == player ? 0 : 1;
  BackgroundMode = 1;
  MapViewMode = 0;
  SceneId = 2;
  for (const ScriptCommand& c :
       Script("frames 4\nshot " + Observed.noticeShot + "\nframes 1\nclick 400 300\n")) {
    QueueHeadlessCommand(c);
  }
  int start = GetHeadlessFrameCount();
  ScheduleNextTurn();
  Observed.noticeFrames = GetHeadlessFrameCount() - start;

  int cell = 0;
  int division = PlayerDivisionOnEnemyBase(player, &cell);
  if (division != 0) {
    Observed.occupiedBase = MapCells[cell].Base;
    CenterMapOnCell(cell);
    for (const ScriptCommand& c :
         Script("frames 4\nshot " + Observed.occupationShot + "\nkey Enter\n")) {
      QueueHeadlessCommand(c);
    }
    start = GetHeadlessFrameCount();
    OccupyBase(division, cell);
    Observed.occupationFrames = GetHeadlessFrameCount() - start;
  }
  Observed.slotLoadedAfter = FaceSlotLoaded[kAideFaceSlot];
  Observed.aideName = CharacterNames[kAideCharacter].Text;
  Observed.broken = CheckWorldInvariants();
  QuitFlag = 1;
}

class AideOverMapTest : public HeadlessTest {};

TEST_F(AideOverMapTest, PhaseNoticeAndOccupationAppearOverTheMapAndClose) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  std::filesystem::path tmp = std::filesystem::temp_directory_path();
  Observed = MapRun();
  std::string pid = std::to_string(getpid());
  Observed.noticeShot = (tmp / ("tarnveil-aide-phase-notice-" + pid + ".png")).string();
  Observed.occupationShot = (tmp / ("tarnveil-aide-occupation-" + pid + ".png")).string();
  std::filesystem::remove(Observed.noticeShot);
  std::filesystem::remove(Observed.occupationShot);
  SceneHandlers[7] = PlayPhaseNoticeAndOccupation;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  // Each closes on its own input, then one map frame.
  EXPECT_EQ(Observed.noticeFrames, 6 + 1);
  ASSERT_NE(Observed.occupiedBase, 0) << "no base of another country to take";
  EXPECT_EQ(Bases[Observed.occupiedBase].Owner, 1);
  EXPECT_EQ(Observed.occupationFrames, 5 + 1);
  EXPECT_EQ(Observed.slotLoadedAfter, 0);
  EXPECT_EQ(Observed.aideName, "側近");
  EXPECT_TRUE(Observed.broken.empty()) << Observed.broken;
  EXPECT_TRUE(std::filesystem::exists(Observed.noticeShot));
  EXPECT_TRUE(std::filesystem::exists(Observed.occupationShot));
}

}  // namespace

// The player's move of a character or his division between bases, the
// dismissal with its question and its scene.
#include "roster/placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/face_slots.h"
#include "roster/personnel.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// The two country ids: the player's country holds bases 1 and 2, the other country holds base 3.
constexpr int kPlayer = 1, kOther = 2;
// Each character id indexes both CharacterProfiles and CharacterStates, and BuildWorld gives it
// PersonalId 100 + id, so kStranger gets 109.
constexpr int kSovereign = 4, kLeader = 5, kMember = 6, kCommon = 7, kFree = 8, kStranger = 9;
// Shares the value 9 with kStranger but indexes the separate Divisions table.
constexpr int kDivision = 9;
constexpr int kDismissals = 5;  // the play statistics' 解雇数

// Every presented 800x600 frame, copied by the present hook in the scene test and cleared in SetUp
// so each test starts empty.
std::vector<std::vector<uint32_t>> gFrames;
// The answer the AskYesNoHook from BuildWorld gives; each dismissal case sets it to 0 or 1 before
// running.
int gYes = 1;
// Appended in call order by SaySituationLineHook and emptied by each BuildWorld.
std::vector<std::pair<int, int>> gLines;  // speaker and situation

// Fills the whole frame with 0x808080, so the scene test can tell untouched grey from the darkened
// scene and the black gap.
int DrawGreyScene() {
  DrawRectangle(0, 0, 800, 600, 0x808080, 1);
  return 0;
}

class PlacementTest : public UiTest {
 protected:
  // Effects 11 to 13 are written as short WAV files before the UI starts and loaded after it, so
  // PlayedEffects can log them.
  void SetUp() override {
    UiTest::SetUp();
    for (int n : {11, 12, 13}) {
      char name[32];
      // For example, n = 11 gives "se/se011.wav".
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, ShortWav());
    }
    StartUi();
    for (int n : {11, 12, 13}) LoadSoundEffect(n);
    BuildWorld();
    gFrames.clear();
  }
  // Clears every hook SetUp, BuildWorld and the tests install, so no later test runs this file's
  // lambdas.
  void TearDown() override {
    AskYesNoHook = nullptr;
    SaySituationLineHook = nullptr;
    SetHeadlessPresentHook(nullptr);
    RestoreSceneHandlers();
    BackgroundMode = 0;
    UiTest::TearDown();
  }

  // Country 1 (the player's) holds bases 1 and 2, country 2 base 3. In base
  // 1: division 9 of leader 5, member 6 and common 7, and the free unique 8;
  // the sovereigns: 4 in base 2, 9 of country 2 in base 3.
  static void BuildWorld() {
    // Each dismissal case calls this too, so the sound log and world tables are reset before the
    // world is rebuilt.
    ClearHeadlessSoundLog();
    ResetWorldForTest();
    BackgroundMode = 0;
    ScenarioState = {};
    ScenarioState.PlayerCountry = kPlayer;
    CurrentCountry = kPlayer;
    AddBase(1, 10, 10, kPlayer);
    AddBase(2, 20, 10, kPlayer);
    AddBase(3, 30, 10, kOther);
    Countries[kPlayer].Sovereign = kSovereign;
    Countries[kOther].Sovereign = kStranger;
    // Each of the six starts alive at level 1, with its cell copied from its base so its map place
    // matches its base.
    for (int c : {kSovereign, kLeader, kMember, kCommon, kFree, kStranger}) {
      CharacterProfiles[c].PersonalId = 100 + c;
      CharacterStates[c].Status = 1;
      CharacterStates[c].Country = c == kStranger ? kOther : kPlayer;
      CharacterStates[c].Base = c == kStranger ? 3 : (c == kSovereign ? 2 : 1);
      CharacterStates[c].Cell = Bases[CharacterStates[c].Base].Cell;
      CharacterStates[c].Level = 1;
    }
    // The dismissal cases expect this Kind-3 character to be deleted (PersonalId 0) rather than
    // left free like the others.
    CharacterProfiles[kCommon].Kind = 3;
    CharacterProfiles[kCommon].PersonalId = 1;  // its common type
    Division& d = Divisions[kDivision];
    d.Status = 1;
    d.Country = kPlayer;
    d.HomeBase = 1;
    d.Cell = Bases[1].Cell;
    // Slot 0 holds the leader, and each member's state records both the division and the slot, so
    // both directions agree for EXPECT_WORLD_VALID.
    const int members[3] = {kLeader, kMember, kCommon};
    for (int slot = 0; slot < 3; slot++) {
      d.Members[slot] = members[slot];
      CharacterStates[members[slot]].Division = kDivision;
      CharacterStates[members[slot]].DivisionSlot = slot;
    }
    // Rebuilds the derived tallies from the tables just filled; the move test later reads
    // Bases[2].DivisionCount and CharacterCount.
    RecountCountryResources(0);
    gYes = 1;
    // Captureless lambdas so they convert to plain hooks; gYes is read at call time, not when the
    // hook is set.
    AskYesNoHook = [](const char*) { return gYes; };
    gLines.clear();
    SaySituationLineHook = [](int c, int situation) { gLines.emplace_back(c, situation); };
  }

  static void AddBase(int id, int column, int row, int owner) {
    // Row-major cell index; base 1 at column 10, row 10 gets cell 10 * kMapColumns + 10 and pixel
    // position (320, 320).
    const int cell = row * kMapColumns + column;
    Bases[id].Cell = cell;
    Bases[id].Owner = owner;
    MapCells[cell].Base = id;
    MapCells[cell].X = 32 * column;
    MapCells[cell].Y = 32 * row;
    MapCells[cell].Terrain = 3;
  }
  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }
  // A click on the world-map mark of the base at (column, 10).
  static std::string PickBase(int column) {
    // Six pixels per cell on the world map: column 20 clicks at (147, 62) and column 10 at (87,
    // 62).
    return "frames 2\nclick " + std::to_string(column * 6 + 27) + " " + std::to_string(10 * 6 + 2) +
           "\nframes 2\n";
  }
  // Counts how often one effect occurs in the headless sound log.
  int Played(int effect) {
    int n = 0;
    for (int e : PlayedEffects()) n += e == effect;
    return n;
  }
};

TEST_F(PlacementTest, LeadersMoveTakesHisDivisionAndCancelMovesNothing) {
  // A cancelled pick: nothing moves, no move sound.
  Play("frames 2\nrclick 5 5\nframes 2\n");
  EXPECT_EQ(MoveCharacterCommand(kLeader), 0);
  for (int c : {kLeader, kMember, kCommon}) EXPECT_EQ(CharacterStates[c].Base, 1);
  EXPECT_EQ(Played(11), 0);

  // Picks base 2, so the leader's whole division moves there.
  Play(PickBase(20));
  EXPECT_EQ(MoveCharacterCommand(kLeader), 1);
  for (int c : {kLeader, kMember, kCommon}) {
    EXPECT_EQ(CharacterStates[c].Base, 2) << c;
    EXPECT_EQ(CharacterStates[c].Cell, Bases[2].Cell) << c;
  }
  EXPECT_EQ(Divisions[kDivision].HomeBase, 2);
  EXPECT_EQ(Divisions[kDivision].Cell, Bases[2].Cell);
  EXPECT_EQ(CharacterStates[kFree].Base, 1) << "only the division went";
  EXPECT_EQ(Bases[2].DivisionCount, 1);
  // Four: the sovereign already in base 2 plus the three division members.
  EXPECT_EQ(Bases[2].CharacterCount, 4);
  EXPECT_EQ(Played(11), 1);
  EXPECT_WORLD_VALID();

  // His own base cannot be picked.
  Play(PickBase(10) + "rclick 5 5\nframes 2\n");
  EXPECT_EQ(MoveCharacterCommand(kFree), 0);
  EXPECT_EQ(CharacterStates[kFree].Base, 1);
  EXPECT_EQ(Played(11), 1);
  EXPECT_WORLD_VALID();
}

TEST_F(PlacementTest, DismissalByRoleAndTheCounter) {
  struct Case {
    const char* what;
    int character, yes;
    int dismissed;
  };
  const Case cases[] = {
      {"no: nothing changes", kMember, 0, 0},
      {"the leader: his division is disbanded", kLeader, 1, 1},
      {"another member: his slot empties", kMember, 1, 1},
      {"a common is deleted", kCommon, 1, 1},
      {"a unique stays free in his base", kFree, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildWorld();
    gYes = c.yes;
    const int before = ScenarioState.PlayStatistics[kDismissals];
    // A copy taken before the run, so the "no" case can check the state is byte-identical
    // afterwards.
    const CharacterState state = CharacterStates[c.character];
    Play("frames 40\n");
    EXPECT_EQ(RunDismissal(c.character), c.dismissed);
    // The farewell line with situation 5 is said even when the answer is no.
    EXPECT_EQ(gLines, (std::vector<std::pair<int, int>>{{c.character, 5}})) << "his farewell line";
    EXPECT_EQ(ScenarioState.PlayStatistics[kDismissals], before + c.dismissed);
    EXPECT_EQ(FaceSlotLoaded[kDismissalFaceSlot], 0);
    if (!c.dismissed) {
      EXPECT_EQ(std::memcmp(&state, &CharacterStates[c.character], sizeof state), 0);
    } else if (c.character == kCommon) {
      EXPECT_EQ(CharacterProfiles[kCommon].PersonalId, 0);
      EXPECT_EQ(Divisions[kDivision].Members[2], 0);
    } else {
      EXPECT_EQ(CharacterStates[c.character].Country, 0);
      EXPECT_EQ(CharacterStates[c.character].Base, 1);
      EXPECT_EQ(CharacterStates[c.character].Division, 0);
      EXPECT_GT(CharacterStates[c.character].Status, 0);
    }
    if (c.dismissed && c.character == kLeader) {
      EXPECT_LE(Divisions[kDivision].Status, 0);
    }
    if (c.dismissed && c.character == kMember) {
      EXPECT_EQ(Divisions[kDivision].Members[1], 0);
      EXPECT_EQ(Divisions[kDivision].Members[0], kLeader) << "the division stays";
    }
    EXPECT_WORLD_VALID();
  }
  // A foreign character 10 copies kStranger's profile and state with its own PersonalId 110, then
  // is dismissed directly while country 2 is current; it is freed, but the player's statistic
  // stays 0.
  BuildWorld();
  // Another country's dismissal is not counted.
  const int foreigner = 10;
  CharacterProfiles[foreigner] = CharacterProfiles[kStranger];
  CharacterProfiles[foreigner].PersonalId = 110;
  CharacterStates[foreigner] = CharacterStates[kStranger];
  RecountCountryResources(0);
  CurrentCountry = kOther;
  DismissCharacter(foreigner);
  EXPECT_EQ(ScenarioState.PlayStatistics[kDismissals], 0);
  EXPECT_EQ(CharacterStates[foreigner].Country, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(PlacementTest, DismissalSceneFramesAndItsEnd) {
  RegisterSceneBackground(kBackgroundBattle, DrawGreyScene);
  BackgroundMode = kBackgroundBattle;
  SetHeadlessPresentHook(
      [](const uint32_t* pixels) { gFrames.emplace_back(pixels, pixels + 800 * 600); });
  Play("frames 40\n");
  // Thirty frames are presented when no input interrupts.
  EXPECT_EQ(PlayDismissalAnimation(kFree), kDismissalFrames);
  ASSERT_EQ(gFrames.size(), 30u);
  auto at = [](int frame, int x, int y) { return gFrames[frame][y * 800 + x] & 0xFFFFFF; };
  // Frame 0's corner colour is the reference "dark" for the rest of the cases.
  const uint32_t dark = at(0, 100, 100);
  EXPECT_LT(dark, 0x808080u) << "the scene darkened";
  struct Case {
    int frame, x;
    uint32_t colour;
  };
  // The gap: 35 wide from 383 on frame 5, 65 from 369 on frames 15 and 22.
  const Case cases[] = {
      {2, 390, dark},  {5, 382, dark}, {5, 383, 0},         {5, 417, 0},         {5, 418, dark},
      {15, 368, dark}, {15, 369, 0},   {15, 433, 0},        {22, 369, 0},        {22, 434, dark},
      {29, 397, 0},    {29, 401, 0},   {29, 402, 0x808080}, {29, 100, 0x808080},
  };
  // Each case samples row 330.
  for (const Case& c : cases) {
    EXPECT_EQ(at(c.frame, c.x, 330), c.colour) << "frame " << c.frame << " x " << c.x;
  }
  // By the last frame the scene is back to grey, and the gap has narrowed to x 397 to 401.
  EXPECT_EQ(at(29, 396, 330), 0x808080u) << "frame 29: the last gap of 5 at 397";
  const std::vector<int> played = PlayedEffects();
  // Effect 13 then 12, in that order; the move sound 11 is not played.
  EXPECT_EQ(played, (std::vector<int>{13, 12}));
  EXPECT_EQ(FaceSlotLoaded[kDismissalFaceSlot], 0);

  // A click or Enter ends it at once.
  for (const char* end : {"click 400 300\n", "rclick 400 300\n", "key Enter\n"}) {
    SCOPED_TRACE(end);
    // Five frames, then the input, then spare frames that should go unused.
    Play(std::string("frames 5\n") + end + "frames 40\n");
    const int shown = PlayDismissalAnimation(kFree);
    // The bounds allow for the frame on which the input lands and the closing frame.
    EXPECT_GE(shown, 5);
    EXPECT_LE(shown, 7);
    EXPECT_EQ(FaceSlotLoaded[kDismissalFaceSlot], 0);
  }
}

}  // namespace

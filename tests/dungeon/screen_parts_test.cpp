/*
 * Tests the dungeon screen parts: the floor label's layout, the division panel's member boxes
 * (hover codes, greying, name fitting, Hp gauge and masking), choosing a member, the frame pump,
 * party speech and the camp menu. Drawing runs headlessly, and the tests read pixels back with
 * ShownPixelAt or count frames with GetHeadlessFrameCount. Input comes from headless scripts of
 * frames, clicks, right clicks, keys and moves. Boxes are 180 wide and 85 tall, one every 90
 * pixels from y 5, at x 5 for the party.
 */
#include "dungeon/screen_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/character.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"

namespace {

// Adds pixel helpers to DungeonTest for reading back one drawn panel.
class ScreenPartsTest : public DungeonTest {
 protected:
  // One frame of the panel over black; the hover code it answered.
  int PanelFrame(int hover, int greyDowned, int mouseX = 790, int mouseY = 590) {
    // The default mouse position, 790,590, lies outside every box of the party's side.
    SetHeadlessMouse(mouseX, mouseY, 0);
    // The answer stays -2 when BeginFrame gives no frame to draw.
    int answer = -2;
    if (BeginFrame(0, 5)) {
      ClearBackBuffer(kBackColour);
      answer = DrawDivisionPanel(kDivision, 0, 0, hover, greyDowned);
      EndFrame();
    }
    return answer;
  }
  // Columns of a gauge row where the green value stands over the red track.
  static int GreenColumns(int slot, int gaugeY) {
    // Box top 5 + 90 * slot, plus the gauge's offset, plus 8 to land inside the bar.
    const int y = 5 + 90 * slot + gaugeY + 8;
    int n = 0;
    for (int x = 60; x < 160; x++) {
      const uint32_t p = ShownPixelAt(x, y);
      // Counts a column when the byte at bit 8 (green) exceeds the byte at bit 16 (red), so the
      // 100 columns from x 60 read how much of the gauge is filled.
      n += ((p >> 8) & 255) > ((p >> 16) & 255);
    }
    return n;
  }
  static int CountColourIn(int x, int y, int w, int h, uint32_t colour) {
    int n = 0;
    // Counts exact matches only, so blended edge pixels do not count.
    for (uint32_t p : Region(x, y, w, h)) n += p == colour;
    return n;
  }
  static std::vector<uint32_t> Region(int x, int y, int w, int h) {
    std::vector<uint32_t> px;
    for (int j = y; j < y + h; j++)
      for (int i = x; i < x + w; i++) px.push_back(ShownPixelAt(i, j));
    return px;
  }
};

TEST_F(ScreenPartsTest, FloorLabelsMoveTheFForLongerNumbers) {
  struct Case {
    int floor, quest;
    FloorLabel want;
  };
  // As the table expects, campaign floors 0..9 count down (9 shows 1, 0 shows 10) with B shown,
  // floors 10..19 count up (10 shows 1, 19 shows 10) without it, and floors outside 0..19 show 0.
  // In quest mode the number is 20 - floor with B always shown (5 shows 15, -80 shows 100). F sits
  // 15, 25 or 35 pixels right of the number for 1, 2 or 3 digits.
  const Case cases[] = {
      {9, 0, {1, 205, 1, 220, 235}},     {0, 0, {1, 205, 10, 220, 245}},
      {10, 0, {0, 205, 1, 220, 235}},    {19, 0, {0, 205, 10, 220, 245}},
      {20, 0, {0, 205, 0, 220, 235}},    {-1, 0, {0, 205, 0, 220, 235}},
      {19, 1, {1, 245, 1, 260, 275}},    {5, 1, {1, 245, 15, 260, 285}},
      {-80, 1, {1, 245, 100, 260, 295}},
  };
  for (const Case& c : cases) {
    const FloorLabel l = DungeonFloorLabel(c.floor, c.quest);
    SCOPED_TRACE("floor " + std::to_string(c.floor) + " quest " + std::to_string(c.quest));
    EXPECT_EQ(l.ShowB, c.want.ShowB);
    // BX is compared only where B is shown.
    if (l.ShowB) {
      EXPECT_EQ(l.BX, c.want.BX);
    }
    EXPECT_EQ(l.Number, c.want.Number);
    EXPECT_EQ(l.NumberX, c.want.NumberX);
    EXPECT_EQ(l.FX, c.want.FX);
  }
}

TEST_F(ScreenPartsTest, MemberBoxesAnswerTheirHoverCodes) {
  AddMembers(6);
  Down(Member(4));
  struct Case {
    int x, y, hover, grey, want;
  };
  // Over a box the answer is 100 + slot: y 10 hits slot 0, and 410 slot 4 (365..449). Between
  // boxes (y 91), past the box's right edge (x 186) or below the last box, the hover passed in
  // comes back unchanged. A hover of -1 answers -1 even over a box, and a greyed downed box
  // answers the hover.
  const Case cases[] = {
      {10, 10, 0, 0, 100},   {184, 89, 0, 0, 100},    {100, 100, 0, 0, 101}, {100, 200, 7, 0, 102},
      {100, 300, 0, 0, 103}, {100, 410, 0, 0, 104},   {100, 500, 0, 0, 105}, {100, 91, 9, 0, 9},
      {186, 50, 0, 0, 0},    {100, 600 - 5, 3, 0, 3}, {100, 410, 0, 1, 0},   {100, 500, 0, 1, 105},
      {100, 10, -1, 0, -1},  {100, 410, -1, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanelFrame(c.hover, c.grey, c.x, c.y), c.want)
        << c.x << "," << c.y << " grey " << c.grey;
  }
  // A greyed box is darker than the same box drawn plainly.
  PanelFrame(-1, 0);
  // Slot 4 is the downed member, drawn once plainly and once greyed.
  const std::vector<uint32_t> plain = Region(5, 5 + 90 * 4, 180, 85);
  PanelFrame(-1, 1);
  const std::vector<uint32_t> grey = Region(5, 5 + 90 * 4, 180, 85);
  long plainSum = 0, greySum = 0;
  for (size_t i = 0; i < plain.size(); i++) {
    plainSum += (plain[i] & 255) + (plain[i] >> 8 & 255) + (plain[i] >> 16 & 255);
    greySum += (grey[i] & 255) + (grey[i] >> 8 & 255) + (grey[i] >> 16 & 255);
  }
  // The greyed box must sum to less than 70% of the plain box over all three colour bytes.
  EXPECT_LT(greySum * 10, plainSum * 7);
}

// A member's name stays within his box on both sides (the party's at x 5,
// the monsters' at x 615, which ends 5 pixels before the screen's edge):
// the widest name of the data set's templates whole in the narrower font,
// a made-up name of the longest a name can be cut within the box.
TEST_F(ScreenPartsTest, NamesStayWithinTheirBoxes) {
  ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "no generated data set";
  LoadMasterData();
  std::string widest;
  int widestWidth = 0;
  for (int t = 1; t < kCommonTemplateRows; ++t) {
    const char* name = CommonTemplateNames[t].Text;
    const int w = MeasureTextWidth(name, static_cast<int>(std::strlen(name)), NormalFont);
    if (w <= widestWidth) continue;
    widestWidth = w;
    widest = name;
  }
  ASSERT_FALSE(widest.empty());
  // 15 of the widest full-width letter and one more byte: 31 bytes.
  std::string madeUp;
  for (int i = 0; i < 15; ++i) madeUp += "Ｍ";
  madeUp += "W";
  ASSERT_EQ(madeUp.size(), sizeof(CharacterName{}.Text) - 1);
  // The name has the box's 180 pixels less 55 before it and 10 after: 115.
  const int room = 180 - 55 - 10;
  const int small = MeasureTextWidth(widest.c_str(), static_cast<int>(widest.size()), SmallFont);
  ASSERT_LE(small, room) << "the data set's widest name fits in the small font";

  AddMembers(6);
  struct Case {
    const std::string* name;
    int whole;  // 1: drawn to its full width in one of the fonts
  };
  for (const Case c : {Case{&widest, 1}, Case{&madeUp, 0}}) {
    for (int slot = 0; slot < 6; ++slot)
      CopyText(CharacterNames[Member(slot)].Text, c.name->c_str());
    for (const int side : {0, 1}) {
      SCOPED_TRACE(std::string(c.whole ? "widest" : "made up") + " side " + std::to_string(side));
      if (BeginFrame(0, 5)) {
        ClearBackBuffer(kBackColour);
        DrawDivisionPanel(kDivision, 0, side, -1, 0);
        EndFrame();
      }
      // The monsters' side box starts at x 615 and ends at 795.
      const int bx = side == 0 ? 5 : 615;
      for (const int slot : {0, 5}) {
        const int by = 5 + 90 * slot;
        int left = 800, right = -1;
        for (int y = by + 5; y < by + 33; ++y) {
          for (int x = 0; x < 800; ++x) {
            const uint32_t p = ShownPixelAt(x, y);
            // Only pixels with all three colour bytes at 150 or more count as name text.
            if (((p >> 16) & 255) < 150 || ((p >> 8) & 255) < 150 || (p & 255) < 150) continue;
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
        // Slots 0 and 5 are the top and bottom boxes. The text must start at or right of 55 past
        // the box, end before the 115-pixel room, and reach past half of it.
        EXPECT_GE(left, bx + 55) << "slot " << slot;
        EXPECT_LT(right, bx + 55 + room) << "slot " << slot << ": the name leaves its box";
        EXPECT_GT(right, bx + 55 + room / 2) << "slot " << slot << ": the name is drawn";
        if (c.whole) {
          // Whole: as wide as the name in the font that fits, not cut.
          const int width = widestWidth <= room ? widestWidth : small;
          EXPECT_NEAR(right, bx + 55 + width - 1, 3) << "slot " << slot;
        }
      }
    }
  }
}

TEST_F(ScreenPartsTest, HiddenHpShowsAFullBarOrAThousandScale) {
  struct Case {
    int country, hp, max, wantColumns;
  };
  // 96 columns are a full gauge, 46 a half one.
  const Case cases[] = {
      {1, 3000, 6000, 46}, {2, 5000, 6000, 96},   {2, 500, 6000, 46}, {2, 300, 600, 46},
      {2, 999, 1000, 96},  {1, 12000, 24000, 96}, {2, 0, 5000, 0},
  };
  // 96 columns are full and 46 half. Another country's 5000 of 6000 fills the bar while 500 of
  // 6000 fills half, as on a scale of 1000. The own country's 3000 of 6000 is half, while its
  // 12000 of 24000 fills the bar.
  for (const Case& c : cases) {
    AddMembers(1);
    CharacterStates[Member(0)].Country = c.country;
    CharacterStates[Member(0)].Hp = c.hp;
    CharacterStates[Member(0)].MaxHp = c.max;
    PanelFrame(-1, 0);
    EXPECT_NEAR(GreenColumns(0, 40), c.wantColumns, 3) << c.country << " " << c.hp << "/" << c.max;
  }
}

TEST_F(ScreenPartsTest, AnotherCountrysLargeHpIsMasked) {
  struct Case {
    int country, hp;
    bool masked;
  };
  // Masking hangs on both country and amount: country 2 masks 5000 but not 500, and country 1
  // masks 12000 but not 5000.
  const Case cases[] = {{2, 5000, true}, {1, 5000, false}, {2, 500, false}, {1, 12000, true}};
  for (const Case& c : cases) {
    AddMembers(1);
    CharacterStates[Member(0)].Country = c.country;
    CharacterStates[Member(0)].MaxHp = 30000;
    // Two values one apart: "????" both times when masked.
    CharacterStates[Member(0)].Hp = c.hp;
    PanelFrame(-1, 0);
    // The Hp number's place in slot 0's box, at 85 right and 35 down from its corner.
    const std::vector<uint32_t> first = Region(5 + 85, 5 + 35, 30, 16);
    CharacterStates[Member(0)].Hp = c.hp + 1;
    PanelFrame(-1, 0);
    const std::vector<uint32_t> second = Region(5 + 85, 5 + 35, 30, 16);
    // Hp values one apart draw the same pixels only when the number is replaced by a mask.
    EXPECT_EQ(first == second, c.masked) << c.country << " " << c.hp;
  }
}

TEST_F(ScreenPartsTest, ChoosingAMemberIgnoresDownedBoxesAndTheRightClickLeaves) {
  AddMembers(3);
  Down(Member(1));
  struct Case {
    const char* script;
    int grey, want;
  };
  // Slot 1 (y 95..179) is downed: greyed, a click at y 100 is ignored and the next click at y 190
  // chooses slot 2. Ungreyed, the same click chooses him. A click outside any box changes nothing,
  // and a right click answers -1.
  const Case cases[] = {
      {"frames 2\nclick 100 100\nframes 2\nclick 100 190\n", 1, Member(2)},
      {"frames 2\nclick 100 100\n", 0, Member(1)},
      {"frames 2\nclick 400 300\nrclick 100 10\n", 1, -1},
      {"frames 1\nclick 100 10\n", 1, Member(0)},
  };
  for (const Case& c : cases) {
    SetHeadlessScript(Script(c.script));
    EXPECT_EQ(ChooseDungeonMember("誰が調べますか？", c.grey), c.want) << c.script;
  }
  // Outside the dungeon scene the choice answers -1 without waiting for input.
  SceneId = kSceneTurn;
  EXPECT_EQ(ChooseDungeonMember("誰が調べますか？", 0), -1);  // not in the dungeon
}

int framesLeft = 0;
void CountDown(Effect& e) {
  // Clearing Id on the fifth call ends the effect, so a pump that waits for it runs five frames.
  if (--framesLeft <= 0) e.Id = 0;
}

TEST_F(ScreenPartsTest, FramePumpWaitsForTheEffectsItIsAskedTo) {
  struct Case {
    int count;
    int waitClass;  // of one running effect, -1 none
    int want;       // frames run
  };
  // With no effect: -1, -2 and 0 run one frame and 3 runs three. Count -1 waits for wait class 2
  // only, and -2 for classes 0 and 2; class 1 is never waited for.
  const Case cases[] = {
      {-1, -1, 1}, {-2, -1, 1}, {0, -1, 1}, {3, -1, 3}, {-1, 2, 5},
      {-1, 0, 1},  {-1, 1, 1},  {-2, 0, 5}, {-2, 1, 1}, {-2, 2, 5},
  };
  // Routine 200 is replaced for the test and restored after the cases.
  EffectRoutine before = EffectRoutines[200];
  EffectRoutines[200] = CountDown;
  for (const Case& c : cases) {
    ClearAllEffects();
    framesLeft = 5;
    if (c.waitClass >= 0) {
      const int e = AllocateEffect(0);
      Effects[e].Id = 200;
      Effects[e].Layer = 0;
      Effects[e].WaitClass = c.waitClass;
      Effects[e].UnitFree = 1;
    }
    const int start = GetHeadlessFrameCount();
    // The pump answers 0 in every case.
    EXPECT_EQ(RunDungeonFrames(c.count, 0), 0);
    EXPECT_EQ(GetHeadlessFrameCount() - start, c.want) << c.count << " class " << c.waitClass;
  }
  EffectRoutines[200] = before;
  ClearAllEffects();
}

TEST_F(ScreenPartsTest, PartySpeechWaitsForTheReaderAndStandsBesideTheSpeaker) {
  AddMembers(2);
  PartySpeechHook = nullptr;
  struct Case {
    const char* script;
    int want;
  };
  // A click after three frames ends the speech on the fourth and a key after one frame on the
  // second. A right click ends it at once, and with no input it runs 200 frames.
  const Case cases[] = {{"frames 3\nclick 400 300\n", 4},
                        {"frames 1\nkey Enter\n", 2},
                        {"", 200},
                        {"rclick 400 300\n", 1}};
  for (const Case& c : cases) {
    SetHeadlessScript(Script(c.script));
    const int start = GetHeadlessFrameCount();
    ShowPartySpeech(Member(1), 21);
    EXPECT_EQ(GetHeadlessFrameCount() - start, c.want) << c.script;
  }
  // The second member's line stands right of his box; a stranger says nothing there.
  SetHeadlessScript(Script("frames 3\nkey Enter\n"));
  ShowPartySpeech(Member(1), 21);
  // The region just right of slot 1's box (x 60, y 120).
  const std::vector<uint32_t> spoken = Region(60, 90 + 30, 120, 40);
  SetHeadlessScript(Script("frames 3\nkey Enter\n"));
  // Member(5) is not among the two members added.
  ShowPartySpeech(Member(5), 21);
  const std::vector<uint32_t> silent = Region(60, 90 + 30, 120, 40);
  EXPECT_NE(spoken, silent);
}

TEST_F(ScreenPartsTest, CampMenuEntries) {
  struct Case {
    const char* what;
    int quest;
    const char* script;
    int wantScene, wantQuit;
    const char* wantNotice;
  };
  // Entries sit 45 pixels apart from y 25: save, load, then title at 160 and quit at 205. Enter
  // confirms, and Space declines so the menu stays until a right click.
  const Case cases[] = {
      {"right click leaves", 0, "frames 2\nrclick 400 300\n", kSceneDungeon, 0, nullptr},
      {"to the title, no", 0, "click 50 160\nframes 2\nkey Space\nrclick 400 300\n", kSceneDungeon,
       0, nullptr},
      {"to the title", 0, "click 50 160\nframes 2\nkey Enter\n", kSceneReturnToTitle, 0, nullptr},
      {"quit", 1, "click 50 205\nframes 2\nkey Enter\n", kSceneDungeon, 1, nullptr},
      // No quest save yet: the load is refused and the menu stays.
      {"quest load", 1, "click 50 70\nframes 2\nkey Enter\nrclick 400 300\n", kSceneDungeon, 0,
       "セーブデータがありません"},
      // The save's progress window takes frames of its own.
      {"quest save", 1, "click 50 25\nframes 2\nkey Enter\nframes 60\nrclick 400 300\n",
       kSceneDungeon, 0, "セーブ完了"},
  };
  // The quest save's folder and the system files' folder.
  std::filesystem::create_directories(folder_ / "savedata" / "save8");
  // save8 is the quest save's folder and save7 the system files', created so the save and load can
  // run.
  std::filesystem::create_directories(folder_ / "savedata" / "save7");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts in the dungeon with QuitFlag clear and no notices, so a change comes only
    // from the menu.
    SceneId = kSceneDungeon;
    QuitFlag = 0;
    ScenarioState.QuestMode = c.quest;
    notices_.clear();
    SetHeadlessScript(Script(c.script));
    RunCampMenu();
    EXPECT_EQ(SceneId, c.wantScene);
    EXPECT_EQ(QuitFlag, c.wantQuit);
    if (c.wantNotice != nullptr) {
      ASSERT_EQ(notices_.size(), 1u);
      EXPECT_EQ(notices_[0], c.wantNotice);
    } else {
      EXPECT_TRUE(notices_.empty());
    }
    // Leaving for the title or quitting keeps the exploration.
    EXPECT_EQ(ExplorationState[kExplorationExploringDivision], kDivision);
    EXPECT_EQ(Divisions[kDivision].Status, kDivisionInDungeon);
  }
  // QuitFlag and QuestMode are shared state, reset for the tests that follow.
  QuitFlag = 0;
  ScenarioState.QuestMode = 0;
  EXPECT_WORLD_VALID();
}

TEST_F(ScreenPartsTest, CampMenuHelpOfSaveAndLoadOnlyInTheCampaign) {
  for (int quest : {0, 1}) {
    for (int entry : {0, 1, 2}) {
      ScenarioState.QuestMode = quest;
      SceneId = kSceneDungeon;
      // Hovers entry 0, 1 or 2 (y 25, 70, 115), then right clicks to leave the menu.
      const int y = 25 + 45 * entry;
      SetHeadlessScript(Script("move 50 " + std::to_string(y) + "\nframes 2\nrclick 50 " +
                               std::to_string(y) + "\n"));
      RunCampMenu();
      // The help panel is counted by its fill colour in the band at y 240..289; more than 100 such
      // pixels counts as shown.
      const int fill = CountColourIn(5, 240, 300, 50, kFillColour);
      // In the campaign all three entries show help, and in quest mode only the third.
      const bool help = quest == 0 || entry == 2;
      EXPECT_EQ(fill > 100, help) << "quest " << quest << " entry " << entry;
    }
  }
  ScenarioState.QuestMode = 0;
}

}  // namespace

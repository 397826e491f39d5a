/*
 * Drives the dungeon exploring screen headless through scripted clicks, keys and frames, then
 * checks what it leaves in the world and what it drew. DungeonScreenTest puts the party alone in
 * room 40 of floor 3, row 2 and column 12, with rooms 38 to 42 open and the camera centred on it.
 * DungeonScreenPlacesTest adds an arrow image to the UI sheet, keeps every presented frame, and
 * redraws boxes, help boxes and text with the UI kit into the back buffer, counting pixels where
 * the two differ. DungeonExitCellTest calls LeaveDungeon directly, and DungeonScreenKeysTest runs
 * the screen from a script alone to check key repeat and where the pointer ends up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/chests.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "frame/frame_loop.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class DungeonScreenTest : public DungeonTest {
 protected:
  static constexpr int kRoom = 40;
  void SetUp() override {
    DungeonTest::SetUp();
    // Rooms 38 to 41 lie on row 2 and 42 starts row 3, so a step right from 41 wraps into 42,
    // while 43 stays rock.
    for (int r = 38; r <= 42; r++) OpenRoom(kFloor, r);
    Divisions[kDivision].FloorCell = kRoom;
    Divisions[kDivision].Members[0] = Member(0);
    MapCells[700].Division = 0;
    CenterDungeonCamera(kRoom);
  }
  // The screen point of a box of a column (0 place, 1 general) in the flat view.
  static std::string At(int column, int row) {
    // Rooms are 224 pixels square, 14 to a row, so room 40's top-left is (12 × 224, 2 × 224) less
    // the camera. Boxes are 100 by 45, so +50 and +22 hit a box's middle; the place column stands
    // 276 pixels right of the room's edge, the general column 176. Example: general row 1 is
    // clicked at (x0 + 226, y0 + 68).
    const int x0 = kRoom % 14 * 224 - DungeonCamera[0], y0 = kRoom / 14 * 224 - DungeonCamera[1];
    const int x = x0 + (column == 0 ? 276 : 176) + 50, y = y0 + 1 + 45 * row + 22;
    return std::to_string(x) + " " + std::to_string(y);
  }
  static void Relay(int hidden) {
    // Object 5 becomes a relay point in the party's room, kind 3 with content 2000; a hidden one
    // offers no command.
    DungeonObjects[5] = {3, kDungeon, kFloor, kRoom, 0, 0, 0, 0, {}, {}};
    DungeonObjects[5].Content = 2000;
    DungeonObjects[5].Hidden = hidden;
  }
  // Object 6 becomes a plain chest in the same room.
  static void Chest() { DungeonObjects[6] = {1, kDungeon, kFloor, kRoom, 0, 0, 0, 0, {}, {}}; }
};

TEST_F(DungeonScreenTest, RoomCommandsOfRelayPointsAndChests) {
  struct Case {
    const char* name;
    void (*setUp)();
    std::string script;
    int relayFloor, relayRoom, scene;
    const char* notice;
  };
  // Enter confirms a command's dialog and a right click refuses it. A confirmed relay records its
  // floor and room in event flags 9 and 10; return leaves the dungeon and puts the division on the
  // map. With no hand-over in the room the chest is the fifth general box, row 4, and key C opens
  // it too. A hidden relay leaves the place column empty, so the same click hits nothing.
  const Case cases[] = {
      {"relay", [] { Relay(0); }, "frames 2\nclick " + At(0, 0) + "\nframes 2\nkey Enter\n", kFloor,
       kRoom, kSceneDungeon, nullptr},
      {"relay refused", [] { Relay(0); },
       "frames 2\nclick " + At(0, 0) + "\nframes 2\nrclick 400 300\n", 0, 0, kSceneDungeon,
       nullptr},
      {"return", [] { Relay(0); }, "frames 2\nclick " + At(0, 1) + "\nframes 2\nkey Enter\n", 0, 0,
       kSceneTurn, nullptr},
      {"hidden relay", [] { Relay(1); }, "frames 2\nclick " + At(0, 0) + "\nframes 2\nkey Enter\n",
       0, 0, kSceneDungeon, nullptr},
      // The chest's menu opens at the pointer; a right click leaves it.
      {"chest", Chest, "frames 2\nclick " + At(1, 4) + "\nframes 3\nrclick 400 300\n", 0, 0,
       kSceneDungeon, nullptr},
      {"chest key", Chest, "frames 2\nkey C\nframes 3\nrclick 400 300\n", 0, 0, kSceneDungeon,
       nullptr},
      {"no chest", [] {}, "frames 2\nkey C\nframes 3\n", 0, 0, kSceneDungeon, nullptr},
  };
  for (const Case& c : cases) {
    DungeonObjects[5] = {};
    DungeonObjects[6] = {};
    ScenarioState.InDungeon = 1;
    SceneId = kSceneDungeon;
    BackgroundMode = 3;
    notices_.clear();
    Divisions[kDivision].Status = kDivisionInDungeon;
    Divisions[kDivision].Floor = kFloor;
    Divisions[kDivision].FloorCell = kRoom;
    Divisions[kDivision].Cell = 700;
    MapCells[700].Division = 0;
    CharacterStates[Member(0)].Status = 3;
    ExplorationState[kExplorationExploringDivision] = kDivision;
    ExplorationState[kExplorationCurrentDungeon] = kDungeon;
    ExplorationState[kExplorationDungeonTurn] = 99;  // the closing wait ends the screen
    CurrentFloor = kFloor;
    CenterDungeonCamera(kRoom);
    c.setUp();
    EventFlags[9] = EventFlags[10] = 0;
    EventFlags[8] = 1;  // explained before: the closing wait in the relay room is silent
    // Every script ends with an Enter; at turn 99 that wait is the hundredth turn and closes the
    // screen, whichever case ran.
    SetHeadlessScript(Script(c.script + "frames 3\nkey Enter\nframes 3\n"));
    ChestList[0] = 0;
    RunDungeonScreen();
    // The command listed the room's chest, which stays after the cancel.
    EXPECT_EQ(ChestList[0], c.setUp == Chest ? 6 : 0) << c.name;
    EXPECT_EQ(DungeonObjects[6].Kind, c.setUp == Chest ? 1 : 0) << c.name;
    EXPECT_EQ(EventFlags[9], c.relayFloor) << c.name;
    EXPECT_EQ(EventFlags[10], c.relayRoom) << c.name;
    // Both endings, the return and the hundredth turn, lead to the turn scene.
    EXPECT_EQ(SceneId, kSceneTurn) << c.name;
    EXPECT_EQ(Divisions[kDivision].Status,
              c.scene == kSceneTurn ? kDivisionOnMap : kDivisionInDungeon)
        << c.name;
    if (c.notice == nullptr)
      EXPECT_TRUE(notices_.empty()) << c.name;
    else
      EXPECT_EQ(notices_, std::vector<std::string>{c.notice}) << c.name;
    // Cleared before the next case runs its screen.
    QuitFlag = 0;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DungeonScreenTest, TheHundredthTurnLeavesThePartyInside) {
  // At turn 99 one wait ends exploring for this turn: the scene becomes the turn, the count
  // restarts at 0, the division is marked acted (2), and it stays in room 40 of floor 3 instead of
  // leaving.
  ExplorationState[kExplorationDungeonTurn] = 99;
  SetHeadlessKeepOpen(0);
  SetHeadlessScript(Script("frames 2\nkey Enter\nframes 2\n"));
  RunDungeonScreen();
  EXPECT_EQ(SceneId, kSceneTurn);
  const Division& d = Divisions[kDivision];
  EXPECT_EQ(d.Status, kDivisionInDungeon);
  EXPECT_EQ(d.Floor, kFloor);
  EXPECT_EQ(d.FloorCell, kRoom);
  EXPECT_EQ(d.Acted, 2);
  EXPECT_EQ(ExplorationState[kExplorationDungeonTurn], 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// The screen's boxes, arrows and help boxes against the kit's own drawing of
// them, in both views. Room 40 opens up, down, left and right; the arrow image
// is red in its upper half (the tip) and transparent below.
class DungeonScreenPlacesTest : public DungeonScreenTest {
 protected:
  // The arrow tip's red; At() drops the top byte, so only RGB is compared.
  static constexpr uint32_t kTip = 0xFF0000;
  void SetUp() override {
    DungeonScreenTest::SetUp();
    // Rooms 26 and 54, above and below room 40, join 39 and 41, so all four arrows show.
    OpenRoom(kFloor, kRoom - 14);
    OpenRoom(kFloor, kRoom + 14);
    UiSheetImage = CreateDrawableImage(32, 640);
    SelectDrawTarget(UiSheetImage);
    // With no blending the rectangles land as given: black everywhere, kTip from row 576 up to
    // 592.
    SetDrawBlendMode(kBlendNone, 255);
    DrawRectangle(0, 0, 32, 640, 0x000000, 1);
    DrawRectangle(0, 576, 32, 592, kTip, 1);
    // Back to the back buffer, where the reference drawings go later.
    SelectDrawTarget(kBackBuffer);
  }
  void TearDown() override {
    // The hook goes before shown_ is cleared and the sheet image is deleted, its handle reset to
    // -1.
    SetHeadlessPresentHook(nullptr);
    shown_.clear();
    DeleteImage(UiSheetImage);
    UiSheetImage = -1;
    DungeonScreenTest::TearDown();
  }

  // The party in room 40.
  void Explore(int view) {
    // Restores every value a screen run changes, so each case starts alike, and records room 40's
    // screen origin after centring in the chosen view, 0 flat, 1 depth.
    ScenarioState.InDungeon = 1;
    SceneId = kSceneDungeon;
    BackgroundMode = 3;
    Settings.MapDepthView = view;
    Division& d = Divisions[kDivision];
    d.Status = kDivisionInDungeon;
    d.Floor = kFloor;
    d.FloorCell = kRoom;
    d.Cell = 700;
    CharacterStates[Member(0)].Status = 3;
    ExplorationState[kExplorationExploringDivision] = kDivision;
    ExplorationState[kExplorationCurrentDungeon] = kDungeon;
    ExplorationState[kExplorationDungeonMapCell] = 700;
    ExplorationState[kExplorationDungeonTurn] = 5;
    CurrentFloor = kFloor;
    CenterDungeonCamera(kRoom);
    x0_ = kRoom % 14 * 224 - DungeonCamera[0];
    y0_ = kRoom / 14 * 224 - DungeonCamera[1];
  }
  // The screen with the pointer at (x, y); the third frame is kept. The
  // window closes when the script has run out, whatever is open then.
  void RunWithPointerAt(int x, int y, const std::string& then = "") {
    ResetHeadlessBackend();
    SetHeadlessKeepOpen(0);
    SetHeadlessPresentHook(
        [](const uint32_t* pixels) { shown_.emplace_back(pixels, pixels + 800 * 600); });
    // Sound effects 0, 1, 17 and 32 are loaded afresh for each run; 32 is the decide sound the
    // recovery test counts.
    for (int n : {0, 1, 17, 32}) {
      SoundEffectLoaded[n] = 0;
      LoadSoundEffect(n);
    }
    FrameTick = GetTickCount();
    QuitFlag = 0;
    shown_.clear();
    // The pointer moves first and four frames follow, so the third presented frame, the one kept,
    // already shows the hover.
    SetHeadlessScript(Script("move " + std::to_string(x) + " " + std::to_string(y) +
                             "\nframes 4\n" + then + "frames 2\n"));
    RunDungeonScreen();
    QuitFlag = 0;
    ASSERT_GE(shown_.size(), 3u);
    frame_ = shown_[2];
    pointer_[0] = x;
    pointer_[1] = y;
  }

  // Box columns start 179 above the room's top in the depth view and 1 below it flat.
  int Top() const { return Settings.MapDepthView == 1 ? y0_ - 179 : y0_ + 1; }
  int ColumnX(int column) const { return x0_ + (column == 0 ? 276 : 176); }
  // The arrow box of a direction 1..4.
  void ArrowBox(int dir, int* x, int* y) const {
    // Arrows sit in 32-pixel boxes one box away from (x0+96, y0+84) flat or (x0+96, y0-96) depth:
    // 1 up, 2 down, 3 left, 4 right. Example: direction 3 flat lies at (x0+64, y0+84).
    static const int kDx[4] = {0, 0, -32, 32}, kDy[4] = {-32, 32, 0, 0};
    *x = x0_ + 96 + kDx[dir - 1];
    *y = (Settings.MapDepthView == 1 ? y0_ - 96 : y0_ + 84) + kDy[dir - 1];
  }

  // Pixels of a region of the kept frame that differ from the back buffer.
  int Differing(int x, int y, int w, int h) const {
    // The back buffer holds the caller's reference drawing; the top byte is masked on both sides.
    const uint32_t* drawn = GetBackBufferPixels();
    int n = 0;
    for (int py = y; py < y + h; py++) {
      for (int px = x; px < x + w; px++) {
        if ((frame_[py * 800 + px] & 0xFFFFFF) != (drawn[py * 800 + px] & 0xFFFFFF)) n++;
      }
    }
    return n;
  }
  void StartReference() {
    // Matches the state the screen draws in: background colour, pointer, font and white text, so
    // the kit's drawing can be compared pixel for pixel.
    ClearBackBuffer(kBackColour);
    MousePosition[0] = pointer_[0];
    MousePosition[1] = pointer_[1];
    CurrentFont = NormalFont;
    CurrentTextColour = MakeColor(255, 255, 255);
  }
  // 0 when the kept frame holds the label box exactly as the kit draws it.
  int BoxDiffers(const char* label, int x, int y, int style) {
    StartReference();
    DrawLabelBox(label, x, y, 100, style);
    return Differing(x, y, 100, 45);
  }
  int HelpDiffers(const std::string& text, int x, int y) {
    StartReference();
    DrawHelpBox(text.c_str(), x, y);
    // The help box is the text width plus 30 wide and is pushed left to end at 800; a 600-wide
    // text at x 400 gives a 630 box drawn from 170.
    int w = MeasureTextWidth(text.c_str(), static_cast<int>(text.size()), NormalFont) + 30;
    if (x + w > 800) x = 800 - w;
    return Differing(x, y, w, 60);
  }
  uint32_t At(int x, int y) const { return frame_[y * 800 + x] & 0xFFFFFF; }
  // A box of the kit's frame colour has its corner there.
  bool FrameCornerAt(int x, int y) const { return At(x + 1, y + 1) == kFrameColour; }

  // Static so the capture-free present hook can fill it.
  static std::vector<std::vector<uint32_t>> shown_;
  std::vector<uint32_t> frame_;
  int x0_ = 0, y0_ = 0, pointer_[2] = {0, 0};
};
std::vector<std::vector<uint32_t>> DungeonScreenPlacesTest::shown_;

// Everything a room can offer: stairs, the exit, a relay point, a chest,
// another exploring division and the quest mode's party change.
void OfferEverything(int floor, int room) {
  // Objects 5 and 6 carry dungeon 7, the current one, and division 6, exploring in the same room,
  // offers hand-over.
  DungeonCell& c = DungeonCells[floor][room];
  c.StairsTile = 1;
  c.StairsFloor = floor + 1;
  c.Exit = 1;
  DungeonObjects[5] = {3, 7, floor, room, 0, 0, 0, 0, {}, {}};
  DungeonObjects[5].Content = 2000;
  DungeonObjects[6] = {1, 7, floor, room, 0, 0, 0, 0, {}, {}};
  Division& other = Divisions[6];
  other.Status = kDivisionInDungeon;
  other.Floor = floor;
  other.FloorCell = room;
  other.Cell = 700;
  ScenarioState.QuestMode = 1;
}

TEST_F(DungeonScreenPlacesTest, EveryBoxArrowAndHintStandsAtItsPlaceInBothViews) {
  struct Case {
    const char* name;
    int view, everything;
  };
  const Case cases[] = {{"flat, a plain room", 0, 0},
                        {"depth, a plain room", 1, 0},
                        {"flat, every command", 0, 1},
                        {"depth, every command", 1, 1}};
  const std::vector<const char*> kPlace = {"階段", "出口", "中継地点", "帰還"};
  const std::vector<const char*> kGeneral = {"待機",     "アーツ", "回復",  "師団情報",
                                             "受け渡し", "宝箱",   "PT変更"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DungeonObjects[5] = DungeonObjects[6] = {};
    Divisions[6] = {};
    DungeonCells[kFloor][kRoom] = {};
    OpenRoom(kFloor, kRoom);
    ScenarioState.QuestMode = 0;
    if (c.everything) OfferEverything(kFloor, kRoom);
    // Rp above 0 draws recovery in style 0, the style BoxDiffers is given.
    Divisions[kDivision].Rp = 3;
    Explore(c.view);
    // The pointer on the mini-map's corner, over no item of the screen.
    RunWithPointerAt(795, 540);
    // A plain room offers no place command and the first four general ones; everything adds four
    // place boxes and three more general ones, up to party change.
    const std::vector<const char*> place = c.everything ? kPlace : std::vector<const char*>{};
    const std::vector<const char*> general(kGeneral.begin(),
                                           kGeneral.begin() + (c.everything ? 7 : 4));
    const std::vector<const char*>* columns[2] = {&place, &general};
    for (int column = 0; column < 2; column++) {
      const int x = ColumnX(column);
      int y = Top();
      for (const char* label : *columns[column]) {
        EXPECT_EQ(BoxDiffers(label, x, y, 0), 0) << label << " at " << x << "," << y;
        y += 45;
      }
      // One step past the last box shows no frame corner, so no extra box was drawn.
      EXPECT_FALSE(FrameCornerAt(x, y)) << "a further box in column " << column;
    }
    // Open on every side: each arrow points its way, at scale 1.
    static const int kTipX[4] = {16, 16, 4, 28}, kTipY[4] = {4, 28, 16, 16};
    for (int dir = 1; dir <= 4; dir++) {
      int ax = 0, ay = 0;
      ArrowBox(dir, &ax, &ay);
      const uint32_t tip = At(ax + kTipX[dir - 1], ay + kTipY[dir - 1]);
      const uint32_t tail = At(ax + 32 - kTipX[dir - 1], ay + 32 - kTipY[dir - 1]);
      EXPECT_EQ(tip & 0xFF0000, 0xFF0000u) << "arrow " << dir;
      EXPECT_EQ(tip & 0x00FFFF, 0u) << "arrow " << dir;
      EXPECT_EQ(tail & 0xFF0000, 0u) << "arrow " << dir;
    }
    // The key hints, grey shadow under white.
    StartReference();
    const char* hints[4] = {"待機(Return)", "移動(↑↓←→)", "マップ表示変更(X)", "階段(Z)"};
    // Each hint gets a grey shadow one pixel right and down, then white on top; the region from
    // (190, 5), 360 by 36, holds all four.
    const int hintAt[4][2] = {{190, 5}, {300, 5}, {410, 5}, {190, 25}};
    for (int i = 0; i < 4; i++) {
      DrawColoredText(hintAt[i][0] + 1, hintAt[i][1] + 1, hints[i], 35, 35, 35, NormalFont);
      DrawColoredText(hintAt[i][0], hintAt[i][1], hints[i], 255, 255, 255, NormalFont);
    }
    EXPECT_EQ(Differing(190, 5, 360, 36), 0) << "the key hints";
    ScenarioState.QuestMode = 0;
    Divisions[6] = {};
    QuitFlag = 0;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DungeonScreenPlacesTest, XSwitchesTheViewAtOnceAndTheScreenFollows) {
  // X flips MapDepthView, and the frames after it already show the other view: the camera equals
  // what a fresh explore in that view sets, and wait (row 0), division info (row 3, 135 down) and
  // the down arrow stand at that view's places.
  for (int from : {0, 1}) {
    SCOPED_TRACE(from);
    Divisions[kDivision].Rp = 2;
    Explore(from);
    RunWithPointerAt(795, 540, "key X\nframes 2\n");
    // The last frame, drawn after the switch, replaces the kept third.
    frame_ = shown_.back();
    EXPECT_EQ(Settings.MapDepthView, 1 - from);
    const int camera[2] = {DungeonCamera[0], DungeonCamera[1]};
    Explore(1 - from);  // the other view's camera and places
    EXPECT_EQ(camera[0], DungeonCamera[0]);
    EXPECT_EQ(camera[1], DungeonCamera[1]);
    EXPECT_EQ(BoxDiffers("待機", ColumnX(1), Top(), 0), 0);
    EXPECT_EQ(BoxDiffers("師団情報", ColumnX(1), Top() + 135, 0), 0);
    int ax = 0, ay = 0;
    ArrowBox(2, &ax, &ay);
    EXPECT_EQ(At(ax + 16, ay + 28), kTip);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonScreenPlacesTest, ClosedExitsHaveNoArrow) {
  // Room 26 above and room 41 to the right become rock, leaving only down and left open.
  DungeonCells[kFloor][kRoom - 14] = {};
  DungeonCells[kFloor][kRoom + 1] = {};
  for (int view : {0, 1}) {
    SCOPED_TRACE(view);
    Explore(view);
    RunWithPointerAt(795, 540);
    for (int dir = 1; dir <= 4; dir++) {
      int ax = 0, ay = 0;
      ArrowBox(dir, &ax, &ay);
      int red = 0;
      for (int y = ay; y < ay + 32; y++)
        for (int x = ax; x < ax + 32; x++) red += (At(x, y) & 0xFF0000) == 0xFF0000;
      // Any fully red pixel in an arrow's box means that arrow was drawn.
      EXPECT_EQ(red > 0, dir == 2 || dir == 3) << "arrow " << dir;
    }
    QuitFlag = 0;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonScreenPlacesTest, HoveredItemsShowTheirHelpBelowTheGeneralColumn) {
  struct Case {
    const char* name;
    int column, row;  // a box; column 2: arrow `row`; column 3: member slot `row`
    std::string help;
  };
  const Case cases[] = {
      {"stairs", 0, 0, "別のフロアへ移動します。"},
      {"exit", 0, 1, "ダンジョンの外へ出ます。"},
      {"relay", 0, 2, "この場所を中継地点にします。"},
      {"return", 0, 3, "ダンジョンの外へ出ます。"},
      {"wait", 1, 0, "何もせずにその場に留まります。"},
      {"arts", 1, 1, "師団員のアーツを使用します。"},
      {"recovery", 1, 2, "Rpを消費して師団員を回復します。（残り12）"},
      {"division", 1, 3, "師団の情報、アイテムの確認等を行います。"},
      {"hand-over", 1, 4, "別師団とアイテムの受け渡しをします。"},
      {"chest", 1, 5, "宝箱を開けます。"},
      {"party change", 1, 6, "操作するＰＴを変更します。"},
      {"step up", 2, 1, "指定した方向へ移動します。"},
      {"step right", 2, 4, "指定した方向へ移動します。"},
      {"member", 3, 0, "師団員の情報を確認します。"},
  };
  for (int view : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (view ? " depth" : " flat"));
      DungeonObjects[5] = DungeonObjects[6] = {};
      Divisions[6] = {};
      OfferEverything(kFloor, kRoom);
      // Rp 12 shows in the recovery help as what remains.
      Divisions[kDivision].Rp = 12;
      Explore(view);
      int x = 0, y = 0;
      // Boxes are hovered at their middle, arrows at their box's centre; member panels on the left
      // are 90 high, so slot 0 is hovered at (95, 47).
      if (c.column < 2) {
        x = ColumnX(c.column) + 50;
        y = Top() + 45 * c.row + 22;
      } else if (c.column == 2) {
        ArrowBox(c.row, &x, &y);
        x += 16;
        y += 16;
      } else {
        x = 95;
        y = 5 + 90 * c.row + 42;
      }
      RunWithPointerAt(x, y);
      // Seven general boxes: the help stands 5 pixels below an eighth.
      EXPECT_EQ(HelpDiffers(c.help, ColumnX(1), Top() + 45 * 7 + 5), 0);
      if (c.column == 2) {
        // The hovered arrow at scale 2 reaches past its 32-pixel box.
        int ax = 0, ay = 0;
        ArrowBox(c.row, &ax, &ay);
        // Doubled, the up arrow's tip reaches 8 pixels above its box and the right arrow's 8 past
        // its right edge, at ax+40.
        const int outX = c.row == 4 ? ax + 40 : ax + 16, outY = c.row == 1 ? ay - 8 : ay + 16;
        EXPECT_EQ(At(outX, outY) & 0xFF0000, 0xFF0000u);
      }
      ScenarioState.QuestMode = 0;
      Divisions[6] = {};
      QuitFlag = 0;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonScreenPlacesTest, RecoveryIsGreyedAndDeadWithoutRp) {
  struct Case {
    int rp;
    int style;           // of the box
    bool help, decided;  // help shown; the click plays the decide sound
  };
  const Case cases[] = {{0, 1, false, false}, {1, 0, true, true}, {7, 0, true, true}};
  for (int view : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("Rp " + std::to_string(c.rp) + (view ? " depth" : " flat"));
      Divisions[kDivision].Rp = c.rp;
      Explore(view);
      // Recovery is the third general box, 90 below the column's top. With Rp 0 it is drawn in
      // style 1, hovering shows no help and a click plays no sound 32; with any Rp it is style 0,
      // the help shows the Rp left, and the click plays 32. Rp stays as set either way.
      const int x = ColumnX(1), y = Top() + 90;
      // Hovered, then clicked.
      RunWithPointerAt(
          x + 50, y + 22,
          "click " + std::to_string(x + 50) + " " + std::to_string(y + 22) + "\nframes 3\n");
      EXPECT_EQ(BoxDiffers("回復", x, y, c.style), 0);
      EXPECT_NE(BoxDiffers("回復", x, y, 1 - c.style), 0);
      const std::string help =
          "Rpを消費して師団員を回復します。（残り" + std::to_string(c.rp) + "）";
      // A plain room has four general boxes, so the help stands 5 below a fifth row.
      const int helpY = Top() + 45 * 4 + 5;
      if (c.help) {
        EXPECT_EQ(HelpDiffers(help, x, helpY), 0);
      } else {
        EXPECT_FALSE(FrameCornerAt(x, helpY)) << "a help box";
      }
      const std::vector<int> played = PlayedEffects();
      EXPECT_EQ(std::count(played.begin(), played.end(), 32) > 0, c.decided);
      EXPECT_EQ(Divisions[kDivision].Rp, c.rp);
      QuitFlag = 0;
    }
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// Leaving by the exit: the dungeon's map cell, or the nearest open cell when
// another division stands on it. Cells by (x, y): 699 (9, 10) mountain,
// 700 (10, 10) the dungeon, 701 (11, 10) plain, 702 (13, 10) plain.
class DungeonExitCellTest : public DungeonTest {};

// Cells 699, 701 and 702 lie at x 9, 11 and 13 on row 10. Cell 699 is as near as 701, but with 700
// and 701 held the party comes out on 702, so the mountain (terrain 5) is passed over. The
// division's own mark on 700 does not block it.
TEST_F(DungeonExitCellTest, TheExitPutsThePartyOnTheDungeonsCellOrTheNearestOpenOne) {
  struct Case {
    const char* name;
    int on700, on701;  // divisions standing there
    int cell;          // where the party comes out
  };
  const Case cases[] = {
      {"free", 0, 0, 700},
      {"its own mark", kDivision, 0, 700},
      {"another division", 9, 0, 701},
      {"both taken", 9, 8, 702},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int cells[4] = {699, 700, 701, 702}, xs[4] = {9, 10, 11, 13};
    for (int i = 0; i < 4; i++) {
      MapCells[cells[i]].X = xs[i];
      MapCells[cells[i]].Y = 10;
      MapCells[cells[i]].Terrain = cells[i] == 699 ? 5 : 1;
      MapCells[cells[i]].Division = 0;
    }
    MapCells[700].Division = c.on700;
    MapCells[701].Division = c.on701;
    Divisions[kDivision].Status = kDivisionInDungeon;
    Divisions[kDivision].Cell = 700;
    Divisions[kDivision].Floor = kFloor;
    Divisions[kDivision].FloorCell = 40;
    CharacterStates[Member(0)].Status = 3;
    ExplorationState[kExplorationExploringDivision] = kDivision;
    ExplorationState[kExplorationDungeonTurn] = 12;
    SceneId = kSceneDungeon;
    // The exploring division is taken out: on the map, floor and room 0, acted (2), member status
    // 2 on the new cell, and the turn scene.
    LeaveDungeon();
    const Division& d = Divisions[kDivision];
    EXPECT_EQ(d.Status, kDivisionOnMap);
    EXPECT_EQ(d.Cell, c.cell);
    EXPECT_EQ(d.Floor, 0);
    EXPECT_EQ(d.FloorCell, 0);
    EXPECT_EQ(d.Acted, 2);
    EXPECT_EQ(MapCells[c.cell].Division, kDivision);
    // Another division's mark on 700 stays when the party comes out elsewhere.
    EXPECT_EQ(MapCells[700].Division, c.cell == 700 ? kDivision : c.on700);
    EXPECT_EQ(CharacterStates[Member(0)].Status, 2);
    EXPECT_EQ(CharacterStates[Member(0)].Cell, c.cell);
    EXPECT_EQ(SceneId, kSceneTurn);
    // The others' marks are the test's own: gone before the world check.
    for (int cell : {699, 700, 701, 702}) {
      if (MapCells[cell].Division != kDivision) MapCells[cell].Division = 0;
    }
    EXPECT_WORLD_VALID();
    // Cleared so the next case starts with no mark on the map.
    MapCells[c.cell].Division = 0;
  }
}

}  // namespace

namespace {

class DungeonScreenKeysTest : public DungeonScreenPlacesTest {
 protected:
  // The screen from a fresh explore in `view`, driven by `script` alone.
  void RunScreenExploring(int view, const std::string& script) {
    // No pointer move precedes the script, so the pointer stays where the screen's set-up put it
    // unless a click moves it.
    Explore(view);
    ResetHeadlessBackend();
    SetHeadlessKeepOpen(0);
    FrameTick = GetTickCount();
    QuitFlag = 0;
    SetHeadlessScript(Script(script));
    RunDungeonScreen();
    QuitFlag = 0;
  }
};

TEST_F(DungeonScreenKeysTest, HeldKeysRepeatAndTheSetUpPointsAtTheParty) {
  struct Case {
    const char* name;
    int view;
    std::string script;
    int room, turn;
  };
  const Case cases[] = {
      {"nothing held, flat", 0, "frames 2\n", kRoom, 5},
      {"nothing held, depth", 1, "frames 2\n", kRoom, 5},
      // A wait runs one frame of its own: every second frame waits.
      {"Enter held 10 frames", 0, "hold Enter 10\n", kRoom, 10},
      {"Enter pressed once", 0, "key Enter\nframes 10\n", kRoom, 6},
      // Again on the first frame after each step; rock stops it at 42.
      {"Right held", 0, "hold Right 60\n", kRoom + 2, 7},
      {"Right pressed once", 0, "key Right\nframes 60\n", kRoom + 1, 6},
  };
  // Each wait or step costs one turn from 5: Enter held ten frames waits five times (turn 10), and
  // Right held steps 40 to 41 to 42 (turn 7).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunScreenExploring(c.view, c.script);
    EXPECT_EQ(Divisions[kDivision].FloorCell, c.room);
    EXPECT_EQ(ExplorationState[kExplorationDungeonTurn], c.turn);
    if (c.room == kRoom) {
      // Nothing moved the pointer since the set-up put it on the party.
      EXPECT_EQ(MousePosition[0], x0_ + 96);
      // In both views the pointer lands at x0+96, 12 pixels below the row where the arrows' centre
      // lies.
      EXPECT_EQ(MousePosition[1], c.view == 1 ? y0_ - 84 : y0_ + 96);
    }
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

TEST_F(DungeonScreenKeysTest, TheCampMenuAndAMemberDetailPutThePointerBack) {
  struct Case {
    const char* name;
    std::string script;  // a right click closes what the first click opened
    int x, y;            // where the first click was
  };
  // A right click at (400, 300) opens the camp menu and one at (30, 30) closes it; a click on slot
  // 0's panel opens the member detail, closed at (700, 500). The pointer ends where the opening
  // click was, not where the closing one was.
  const Case cases[] = {
      {"camp menu", "rclick 400 300\nframes 3\nrclick 30 30\nframes 3\n", 400, 300},
      {"member detail", "click 95 47\nframes 3\nrclick 700 500\nframes 3\n", 95, 47},
  };
  CharacterProfiles[Member(0)].PersonalId = 900;  // the detail screen shows persons only
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunScreenExploring(0, c.script);
    EXPECT_EQ(MousePosition[0], c.x);
    EXPECT_EQ(MousePosition[1], c.y);
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

// The base table, its ordering and the world-map picker, driven through the
// headless backend.
#include "roster/base_pickers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/personnel.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class BasePickerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
    ResetWorldForTest();
    BackgroundMode = 0;
    std::memset(entries_, 0, sizeof entries_);
    std::memset(marks_, 0, sizeof marks_);
    PlacePointer(790, 590);
  }

  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }

  static int CellOf(int column, int row) { return row * kMapColumns + column; }

  // A base on (column, row) with the given columns of the table.
  static void AddBase(int id, const char* name, int column, int row, int owner, int terrain,
                      int wealth) {
    int cell = CellOf(column, row);
    Base& b = Bases[id];
    b.Cell = cell;
    b.Owner = owner;
    b.Wealth = wealth;
    SetFieldText(BaseNames[id].Text, sizeof BaseNames[id].Text, name);
    MapCells[cell].Base = id;
    MapCells[cell].X = 32 * column;
    MapCells[cell].Y = 32 * row;
    MapCells[cell].Terrain = terrain;
  }

  void Fill(const std::vector<int>& ids) {
    std::memset(entries_, 0, sizeof entries_);
    for (size_t i = 0; i < ids.size(); i++) entries_[i][0] = ids[i];
  }

  std::vector<int> Order(int count) const {
    std::vector<int> ids;
    for (int i = 0; i < count; i++) ids.push_back(entries_[i][0]);
    return ids;
  }

  // Bases 1 to 3 on row 10 at columns 10, 20, 30 with marks 1, 2 and 3.
  void MarkThreeBases() {
    const char* names[3] = {"\x82\xa0", "\x82\xa6", "\x82\xa2"};
    const int kinds[3] = {kMarkPickable, kMarkHeld, kMarkShown};
    for (int b = 1; b <= 3; b++) {
      AddBase(b, names[b - 1], 10 * b, 10, 1, 3, 100);
      marks_[Bases[b].Cell] = kinds[b - 1];
    }
  }

  // The pixel point of a mark's hover square on the overview.
  static int MarkX(int column) { return column * 6 + 27; }
  static int MarkY(int row) { return row * 6 + 2; }

  ListEntry entries_[kBaseTableCapacity + 2];
  int32_t marks_[kMapCellRows];
};

// Shift-JIS bytes of あ, い, う, え: ascending.
const char kA[] = "\x82\xa0", kI[] = "\x82\xa2", kU[] = "\x82\xa4", kE[] = "\x82\xa6";

TEST_F(BasePickerTest, SortKeysAreDescendingAndStable) {
  AddBase(1, kI, 1, 1, 2, 3, 500);
  AddBase(2, kE, 2, 1, 1, 8, 900);
  AddBase(3, kA, 3, 1, 3, 8, 500);
  AddBase(4, kU, 4, 1, 1, 3, 100);
  Bases[1].Specialties[0] = 4, Bases[2].Specialties[0] = 9, Bases[3].Specialties[0] = 4;
  Bases[1].CharacterCount = 3, Bases[3].CharacterCount = 7, Bases[4].CharacterCount = 3;
  Bases[2].DivisionCount = 1, Bases[4].DivisionCount = 2;
  Bases[3].Delegation = 2, Bases[4].Delegation = 1;
  struct Case {
    int key, first;
    std::vector<int> order;
  } cases[] = {
      {1, 0, {2, 4, 1, 3}},    // names: え, う, い, あ
      {2, 0, {2, 3, 1, 4}},    // terrain 8 before 3, ties in place
      {3, 0, {2, 1, 3, 4}},    // wealth
      {4, 0, {2, 1, 3, 4}},    // first specialty
      {7, 0, {3, 1, 4, 2}},    // characters
      {13, 0, {3, 1, 2, 4}},   // owner
      {14, 0, {4, 2, 1, 3}},   // divisions
      {15, 0, {3, 4, 1, 2}},   // delegation
      {199, 1, {2, 4, 3, 1}},  // country 1 first in its order, then owner descending
      {199, 3, {3, 1, 2, 4}}, {0, 0, {1, 2, 3, 4}},  // no key: nothing moves
      {-1, 0, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key * 10 + c.first);
    Fill({1, 2, 3, 4});
    ListState state{};
    state.Words[2] = c.key;
    state.Words[5] = c.first;
    SortBaseTable(entries_, &state);
    EXPECT_EQ(Order(4), c.order);
  }
}

TEST_F(BasePickerTest, BaseWithoutCellNeverDisplacesAnother) {
  AddBase(1, kA, 1, 1, 1, 3, 100);
  AddBase(2, kE, 2, 1, 1, 3, 100);
  Bases[3].Wealth = 9999;  // no cell
  Fill({1, 3, 2});
  ListState state{};
  state.Words[2] = 3;
  SortBaseTable(entries_, &state);
  EXPECT_EQ(Order(3), (std::vector<int>{1, 3, 2}));
}

TEST_F(BasePickerTest, TableChoosesPagesAndAsksForTheMap) {
  std::vector<int> ids;
  for (int b = 1; b <= 40; b++) {
    AddBase(b, kA, b, 2, 1, 3, b);
    ids.push_back(b);
  }
  struct Case {
    std::string script;
    int answer, page, mapMode;
  } cases[] = {
      {"frames 2\nclick 100 40\nframes 2\n", 1, 0, 0},  // the first row
      {"frames 2\nkey Right\nframes 2\nclick 100 60\nframes 2\n", 28, 1, 0},
      {"frames 2\nclick 110 575\nframes 2\nclick 200 575\nframes 2\n", -1, 1, 1},  // 次項, map
      {"frames 2\nkey Left\nframes 2\nkey C\nframes 2\n", -1, 1, 1},  // wraps to the last page
      {"frames 2\nrclick 400 300\nframes 2\n", 0, 0, 0},
      {"frames 2\nclick 100 80\nframes 2\nrclick 400 300\nframes 2\n", 0, 0, 0},  // row 3 greyed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Fill(ids);
    entries_[2][1] = 1;
    ListState state{};
    Play(c.script);
    EXPECT_EQ(RunBaseTableScreen(entries_, &state), c.answer);
    EXPECT_EQ(state.Words[1], 1);
    EXPECT_EQ(state.Words[0], c.page);
    EXPECT_EQ(state.Words[4], c.mapMode);
    EXPECT_EQ(QuitFlag, 0);
  }
  // The page stays for the next opening.
  ListState state{};
  state.Words[0] = 1;
  Fill(ids);
  Play("frames 2\nclick 100 40\nframes 2\n");
  EXPECT_EQ(RunBaseTableScreen(entries_, &state), 27);
}

TEST_F(BasePickerTest, IconHeadersSortAndRowsOfStateTwoAreNotChosen) {
  AddBase(1, kA, 1, 1, 1, 3, 100);
  AddBase(2, kE, 2, 1, 1, 3, 900);
  for (int& image : ItemIconImages) image = MakeSolidImage(20, 20, 0x404040);
  Fill({1, 2});
  entries_[0][1] = 2;
  ListState state{};
  // The wealth icon (370, 12) sorts: base 2 leads; row 2 (base 1) is shown only.
  Play("frames 2\nclick 378 20\nframes 2\nclick 100 60\nframes 2\nclick 100 40\nframes 2\n");
  EXPECT_EQ(RunBaseTableScreen(entries_, &state), 2);
  EXPECT_EQ(state.Words[2], 3);
  EXPECT_EQ(Order(2), (std::vector<int>{2, 1}));
  // A hovered icon is lit: drawn again additively.
  Play("move 378 20\nframes 2\nrclick 378 20\nframes 1\n");
  RunBaseTableScreen(entries_, &state);
  EXPECT_EQ(PixelAt(380, 25), 0x808080u);
  EXPECT_EQ(PixelAt(430, 25), 0x404040u);
}

TEST_F(BasePickerTest, MarkedRowIsGreenGreyRowIsGrey) {
  AddBase(1, "\x82\x60\x82\x60\x82\x60", 1, 1, 1, 3, 100);  // ＡＡＡ
  AddBase(2, "\x82\x60\x82\x60\x82\x60", 2, 1, 1, 3, 100);
  AddBase(3, "\x82\x60\x82\x60\x82\x60", 3, 1, 1, 3, 100);
  Fill({1, 2, 3});
  entries_[0][2] = 1;
  entries_[1][1] = 1;
  ListState state{};
  Play("frames 2\nrclick 790 590\nframes 1\n");
  RunBaseTableScreen(entries_, &state);
  auto brightest = [](int y) {
    uint32_t best = 0;
    int bestSum = -1;
    for (int yy = y; yy < y + 13; yy++) {
      for (int x = 20; x < 70; x++) {
        uint32_t p = PixelAt(x, yy);
        int sum = (p >> 16 & 255) + (p >> 8 & 255) + (p & 255);
        if (sum > bestSum) bestSum = sum, best = p;
      }
    }
    return best;
  };
  EXPECT_EQ(brightest(35), 0x9BFF9Bu);  // marked: green
  EXPECT_EQ(brightest(55), 0x9B9B9Bu);  // state 1: grey
  EXPECT_EQ(brightest(75), 0xFFFFFFu);
}

TEST_F(BasePickerTest, MapPicksOnlyPickableMarks) {
  MarkThreeBases();
  auto at = [&](int column) {
    return std::to_string(MarkX(column)) + " " + std::to_string(MarkY(10));
  };
  struct Case {
    std::string script;
    int mode, answer, nameMode;
  } cases[] = {
      {"frames 2\nclick " + at(10) + "\nframes 2\n", 0, Bases[1].Cell, 0},
      // Marks 2 and 3 only put the pointer back.
      {"frames 2\nclick " + at(20) + "\nframes 2\nclick " + at(30) +
           "\nframes 2\nrclick 5 5\nframes 2\n",
       0, 0, 0},
      {"frames 2\nclick 30 585\nframes 2\n", 0, -1, 0},  // 一覧表示
      {"frames 2\nkey C\nframes 2\n", 0, -1, 0},
      {"frames 2\nclick 150 585\nframes 2\nkey X\nframes 2\nkey X\nframes 2\nkey C\nframes 2\n", 0,
       -1, 0},  // the name mode steps 1, 2, back to 0
      {"frames 2\nkey X\nframes 2\nkey C\nframes 2\nclick 30 585\nframes 2\nrclick 5 5\nframes 2\n",
       1, 0, 0},  // mode 1: no keys, no buttons
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ListState state{};
    ClearHeadlessSoundLog();
    Play(c.script);
    EXPECT_EQ(RunMapListScreen(marks_, &state, c.mode), c.answer);
    EXPECT_EQ(state.Words[7], c.nameMode);
  }
  ListState state{};
  Play("frames 2\nkey X\nframes 2\nkey C\nframes 2\n");
  RunMapListScreen(marks_, &state, 0);
  EXPECT_EQ(state.Words[7], 1);
}

TEST_F(BasePickerTest, MarksAreDrawnByKind) {
  MarkThreeBases();
  ListState state{};
  Play("frames 1\nrclick 5 5\nframes 1\n");
  RunMapListScreen(marks_, &state, 1);
  auto blue = [](uint32_t p) { return (p & 255) > 0 && (p >> 16 & 255) < (p & 255); };
  auto green = [](uint32_t p) { return (p >> 8 & 255) > (p & 255); };
  // The box of a mark starts at (p + 20, q - 5) with p = column x 6, q = row x 6.
  EXPECT_TRUE(blue(PixelAt(10 * 6 + 21, 10 * 6 - 4)));
  EXPECT_TRUE(green(PixelAt(20 * 6 + 19, 10 * 6 - 6)));  // mark 2's green box, left of the blue
  EXPECT_FALSE(green(PixelAt(10 * 6 + 19, 10 * 6 - 6)));
  // Mark 3 draws no box: the same pixels as without a mark.
  uint32_t shown = PixelAt(30 * 6 + 25, 10 * 6);
  marks_[Bases[3].Cell] = kMarkNone;
  Play("frames 1\nrclick 5 5\nframes 1\n");
  RunMapListScreen(marks_, &state, 1);
  EXPECT_EQ(PixelAt(30 * 6 + 25, 10 * 6), shown);
}

TEST_F(BasePickerTest, DestinationChoiceFlagsTheCurrentBaseAndKeepsTheTable) {
  CurrentCountry = 1;
  AddBase(1, kA, 10, 10, 1, 3, 100);
  AddBase(2, kE, 20, 10, 1, 3, 100);
  AddBase(3, kI, 30, 10, 2, 3, 100);  // another country's
  CharacterStates[5].Status = 1;
  CharacterStates[5].Country = 1;
  CharacterStates[5].Base = 1;
  CharacterStates[5].Cell = Bases[1].Cell;
  Countries[1].Sovereign = 5;
  CharacterStates[6] = CharacterStates[5];
  CharacterStates[6].Country = 2;
  CharacterStates[6].Base = 3;
  CharacterStates[6].Cell = Bases[3].Cell;
  Countries[2].Sovereign = 6;
  RecountCountryResources(1);
  std::string base1 = std::to_string(MarkX(10)) + " " + std::to_string(MarkY(10));
  std::string base3 = std::to_string(MarkX(30)) + " " + std::to_string(MarkY(10));
  struct Case {
    std::string script;
    int answer;
  } cases[] = {
      {"frames 2\nclick " + std::to_string(MarkX(20)) + " " + std::to_string(MarkY(10)) +
           "\nframes 2\n",
       2},
      // His own base (mark 2) and the foreign one are not picked.
      {"frames 2\nclick " + base1 + "\nframes 2\nclick " + base3 +
           "\nframes 2\nrclick 5 5\nframes 2\n",
       0},
      // The table, once asked for, stays: its map button shows it again.
      {"frames 2\nkey C\nframes 2\nkey C\nframes 2\nclick 100 60\nframes 2\n", 2},
      {"frames 2\nkey C\nframes 2\nclick 100 40\nframes 2\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Play(c.script);
    EXPECT_EQ(ChooseDestinationBase(5), c.answer);
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

// The list screens, their orderings and the information panels, driven
// through the headless backend.
#include "roster/lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/masked_numbers.h"
#include "roster/panels.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class ListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Short wave files for effects 31, 35 and 200 are written before StartUi; only 31 and 35 are
    // loaded here, and 200 is left for the one-of-a-kind notice.
    for (int n : {31, 35, 200}) {
      char name[32];
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, ShortWav());
    }
    StartUi();
    ResetWorldForTest();
    for (int n : {31, 35}) LoadSoundEffect(n);
    BackgroundMode = 0;
    ScenarioState.PlayerCountry = 1;
    ScenarioState.QuestMode = 0;
    std::memset(entries_, 0, sizeof entries_);
    // The pointer starts at (790, 590), away from the list rows.
    PlacePointer(790, 590);
  }

  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }

  static void AddCharacter(int id, const char* name, int country, int status) {
    SetFieldText(CharacterNames[id].Text, 32, name);
    // The personal id equals the character id unless a test overwrites it.
    CharacterProfiles[id].PersonalId = id;
    CharacterStates[id].Status = status;
    CharacterStates[id].Country = country;
  }

  // Entries of the ids in order.
  void Fill(const std::vector<int>& ids) {
    // Only field 0 of the first ids.size() entries is set; the zeroed entry after them stays in
    // place after sorting.
    std::memset(entries_, 0, sizeof entries_);
    for (size_t i = 0; i < ids.size(); i++) entries_[i][0] = ids[i];
  }

  std::vector<int> Order(int count) const {
    std::vector<int> ids;
    for (int i = 0; i < count; i++) ids.push_back(entries_[i][0]);
    return ids;
  }

  // The back buffer's pixels in a box, for comparing two drawings.
  static std::vector<uint32_t> Region(int x1, int y1, int x2, int y2) {
    // Pixels are read row by row, so two equal vectors mean the box was drawn the same.
    std::vector<uint32_t> px;
    for (int y = y1; y < y2; y++) {
      for (int x = x1; x < x2; x++) px.push_back(PixelAt(x, y));
    }
    return px;
  }

  // Whether a pixel of the box is close to the colour (text edges blend).
  static bool HasColour(int x1, int y1, int x2, int y2, uint32_t colour) {
    // Each 8-bit channel, at shifts 16, 8 and 0, may differ by up to 12; with 0xFF9B9B a pixel
    // 0xF5A0A0 matches.
    auto near = [](uint32_t a, uint32_t b, int shift) {
      int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
      return d >= -12 && d <= 12;
    };
    for (int y = y1; y < y2; y++) {
      for (int x = x1; x < x2; x++) {
        uint32_t p = PixelAt(x, y);
        if (near(p, colour, 16) && near(p, colour, 8) && near(p, colour, 0)) return true;
      }
    }
    return false;
  }

  // The sorts and screens read these rows; Fill and FillStore write them.
  ListEntry entries_[kCharacterListCapacity + 2];
};

// Shift-JIS bytes of あ, い, う, え: ascending.
const char kA[] = "\x82\xa0", kI[] = "\x82\xa2", kU[] = "\x82\xa4", kE[] = "\x82\xa6";

// ---------------------------------------------------------------- orderings

TEST_F(ListTest, CharacterSortKeysAreStable) {
  AddCharacter(1, kA, 3, 1);
  AddCharacter(2, kI, 1, 1);
  AddCharacter(3, kU, 3, 2);
  AddCharacter(4, kE, 2, 1);
  const int level[5] = {0, 5, 9, 5, 9}, cls[5] = {0, 3, 1, 3, 2}, base[5] = {0, 7, 2, 7, 2};
  const int division[5] = {0, 0, 4, 0, 3}, str[5] = {0, 10, 30, 20, 30};
  // Character c gets cost 10 * c and personal id 50 - c, so key 28 and key 201 both reverse the
  // order 1 to 4.
  for (int c = 1; c <= 4; c++) {
    CharacterStates[c].Level = level[c];
    CharacterStates[c].Class = cls[c];
    CharacterStates[c].Base = base[c];
    CharacterStates[c].Division = division[c];
    CharacterStates[c].Str = str[c];
    CharacterStates[c].Cost = 10 * c;
    CharacterProfiles[c].PersonalId = 50 - c;
  }
  struct Case {
    int key, firstBase;
    std::vector<int> order;
  };
  // Ties keep their order: for key 20 the Str values 10, 30, 20, 30 give 2 and 4 (both 30, in
  // order), then 3, then 1.
  const Case cases[] = {
      {1, 0, {4, 3, 2, 1}},    // names, larger bytes first
      {2, 0, {1, 3, 4, 2}},    // country descending, ties in order
      {3, 0, {2, 4, 1, 3}},    // class ascending
      {4, 0, {2, 4, 1, 3}},    // level descending
      {7, 0, {1, 2, 3, 4}},    // "Life": no change
      {13, 0, {2, 4, 1, 3}},   // status, then base
      {14, 0, {2, 4, 1, 3}},   // base, then status
      {20, 0, {2, 4, 3, 1}},   // Str descending
      {28, 0, {4, 3, 2, 1}},   // cost descending
      {29, 0, {1, 3, 4, 2}},   // division ascending
      {30, 7, {1, 3, 2, 4}},   // base 7 first, then without a division
      {31, 0, {2, 4, 1, 3}},   // division descending
      {201, 0, {4, 3, 2, 1}},  // personal id ascending
  };
  for (const Case& c : cases) {
    Fill({1, 2, 3, 4});
    ListState state{};
    state.Words[2] = c.key;
    state.Words[4] = c.firstBase;
    SortCharacterList(entries_, &state);
    EXPECT_EQ(Order(4), c.order) << "key " << c.key;
    // The sort stops at the zero entry and leaves it in place.
    EXPECT_EQ(entries_[4][0], 0);
  }
  // Field 3 stands for the cost when the pick carries one.
  Fill({1, 2, 3, 4});
  entries_[0][3] = 100;
  entries_[1][3] = 1;
  entries_[2][3] = 50;
  entries_[3][3] = 2;
  ListState state{};
  state.Words[2] = 28;
  SortCharacterList(entries_, &state);
  EXPECT_EQ(Order(4), (std::vector<int>{1, 3, 4, 2}));
}

TEST_F(ListTest, StatusZeroNeverDisplacesAnother) {
  AddCharacter(1, kA, 1, 0);
  AddCharacter(2, kI, 1, 1);
  AddCharacter(3, kU, 1, 1);
  CharacterStates[1].Level = 9;
  CharacterStates[2].Level = 5;
  CharacterStates[3].Level = 1;
  Fill({2, 1, 3});
  ListState state{};
  state.Words[2] = 4;
  SortCharacterList(entries_, &state);
  // Level descending would put character 1 (level 9) first; with status 0 it keeps its place and
  // only 2 and 3 are compared.
  EXPECT_EQ(Order(3), (std::vector<int>{2, 1, 3}));
  // Key 0 sorts nothing.
  Fill({3, 2, 1});
  state.Words[2] = 0;
  SortCharacterList(entries_, &state);
  EXPECT_EQ(Order(3), (std::vector<int>{3, 2, 1}));
}

TEST_F(ListTest, DivisionSortKeysSkipLeaderless) {
  AddCharacter(1, kA, 1, 2);
  AddCharacter(2, kI, 1, 2);
  AddCharacter(3, kU, 1, 2);
  const int country[4] = {0, 5, 2, 5}, status[4] = {0, 1, 2, 1}, home[4] = {0, 9, 4, 3};
  for (int d = 1; d <= 3; d++) {
    Divisions[d].Members[0] = d;
    Divisions[d].Country = country[d];
    Divisions[d].Status = status[d];
    Divisions[d].HomeBase = home[d];
  }
  struct Case {
    int key;
    std::vector<int> order;
  };
  // Key 1 orders by the leaders' names, 3, 2, 1; key 2 puts division 2 (country 2) before 1 and 3
  // (country 5), which keep their order; key 13 gives 2 (status 2), then 3 (home 3), then 1 (home
  // 9).
  for (const Case& c : {Case{1, {3, 2, 1}}, Case{2, {2, 1, 3}}, Case{13, {2, 3, 1}}}) {
    Fill({1, 2, 3});
    ListState state{};
    state.Words[2] = c.key;
    SortDivisionList(entries_, &state);
    EXPECT_EQ(Order(3), c.order) << "key " << c.key;
  }
  // A division without a leader stays put until it is first.
  Divisions[2].Members[0] = 0;
  Fill({1, 2, 3});
  ListState state{};
  state.Words[2] = 1;
  SortDivisionList(entries_, &state);
  EXPECT_EQ(Order(3), (std::vector<int>{3, 1, 2}));
}

TEST_F(ListTest, ItemSortKeysKeepTiesAndSameItems) {
  struct Item {
    int id, type, level;
    const char* name;
  };
  const Item items[] = {
      {1, 3, 2, kA}, {2, 11, 5, kE}, {3, 1, 5, kI}, {4, 11, 2, kU}, {5, 13, 7, kA}};
  for (const Item& i : items) {
    ItemDefinitions[i.id].Type = i.type;
    ItemDefinitions[i.id].Level = i.level;
    SetFieldText(ItemNames[i.id].Text, 32, i.name);
  }
  struct Case {
    int key;
    std::vector<int> order;
  };
  // For key 3 the levels 2, 5, 5, 2, 7 and 2 give 5, then 2 and 3, then 1, 4 and 1 in their order.
  const Case cases[] = {
      {1, {2, 4, 3, 1, 5, 1}},  // names descending; 1 and 5 share a name
      {2, {3, 1, 1, 2, 4, 5}},  // type ascending
      {3, {5, 2, 3, 1, 4, 1}},  // level descending
      {4, {3, 1, 1, 2, 4, 5}},  // weapons by level, then by type
      {6, {2, 4, 3, 1, 1, 5}},  // type 11 first by level, then by type
  };
  for (const Case& c : cases) {
    Fill({1, 2, 3, 4, 5, 1});
    // Field 3 tells the two entries of item 1 apart; their order 10 then 20 is checked after every
    // key.
    entries_[0][3] = 10;  // the two instances of item 1 keep their order
    entries_[5][3] = 20;
    SortItemList(entries_, c.key);
    EXPECT_EQ(Order(6), c.order) << "key " << c.key;
    std::vector<int> slots;
    for (int i = 0; i < 6; i++) {
      if (entries_[i][0] == 1) slots.push_back(entries_[i][3]);
    }
    EXPECT_EQ(slots, (std::vector<int>{10, 20})) << "key " << c.key;
  }
}

TEST_F(ListTest, NameSearchMovesMatchesAheadInTheirOrder) {
  const std::string ai = std::string(kA) + kI, iu = std::string(kI) + kU, ua = std::string(kU) + kA;
  AddCharacter(1, (std::string(kE) + kE).c_str(), 1, 1);
  AddCharacter(2, (ai + kU).c_str(), 1, 1);
  AddCharacter(3, kE, 1, 1);
  AddCharacter(4, iu.c_str(), 1, 1);
  struct Case {
    std::string text;
    std::vector<int> order;
  };
  // ua matches character 2 only across the joined copy of its name, since the name written twice
  // holds that pair where the two copies meet; character 4's name does not contain it.
  const Case cases[] = {
      {iu, {2, 4, 1, 3}},  // two matches, in their order
      {ua, {2, 1, 3, 4}},  // found in the name written twice
      {"", {1, 2, 3, 4}},  // nothing matches an empty text
  };
  for (const Case& c : cases) {
    Fill({1, 2, 3, 4});
    MoveNameMatchesFirst(entries_, kCharacterListCapacity, c.text.c_str());
    EXPECT_EQ(Order(4), c.order) << c.text;
  }
}

// ---------------------------------------------------------------- screens

TEST_F(ListTest, CharacterListPagesWrap) {
  for (int c = 1; c <= 27; c++) AddCharacter(c, kA, 1, 1);
  struct Case {
    int rows, lastPage, chosen;  // Right, then the first row
  };
  // 26 rows fit on one page: with 26, Right stays on page 0 and the first row is character 1; with
  // 27, Right goes to page 1, whose first row is character 27.
  for (const Case& c : {Case{26, 0, 1}, Case{27, 1, 27}}) {
    std::vector<int> ids;
    for (int i = 1; i <= c.rows; i++) ids.push_back(i);
    Fill(ids);
    ListState state{};
    Play("frames 2\nkey Right\nframes 2\nclick 100 35\nframes 2\n");
    // The character list answers the chosen row counting from 1, and 0 when cancelled.
    EXPECT_EQ(RunCharacterListScreen(entries_, &state), c.chosen) << c.rows;
    EXPECT_EQ(state.Words[1], c.lastPage);
    EXPECT_EQ(QuitFlag, 0);
  }
  // Page 1 of two wraps back to 0 with "次項(→)"; a right click cancels.
  ListState state{};
  // Words[0] holds the page; starting on page 1 of two.
  state.Words[0] = 1;
  Play("frames 2\nclick 110 575\nframes 2\nrclick 400 300\nframes 2\n");
  EXPECT_EQ(RunCharacterListScreen(entries_, &state), 0);
  EXPECT_EQ(state.Words[0], 0);
}

TEST_F(ListTest, HeaderSortsAndKeysSwitchViews) {
  AddCharacter(1, kA, 1, 1);
  AddCharacter(2, kE, 1, 1);
  Fill({1, 2});
  ListState state{};
  // "Name" sorts; Z steps the view back from 0 to 3, X twice forward to 1.
  Play(
      "frames 2\nclick 25 13\nframes 2\nkey Z\nframes 2\nkey X\nframes 2\nkey X\nframes 2\nrclick "
      "400 300\nframes 2\n");
  // The header click at (25, 13) sets key 1; Z from view 0 wraps to 3, two X presses go to 0 and
  // then 1.
  EXPECT_EQ(RunCharacterListScreen(entries_, &state), 0);
  EXPECT_EQ(state.Words[2], 1);
  EXPECT_EQ(state.Words[3], 1);
  EXPECT_EQ(Order(2), (std::vector<int>{2, 1}));
}

TEST_F(ListTest, LargeHpOfAnotherCountryIsMaskedInTheClassView) {
  struct Case {
    int country;
    bool shown;
  };
  for (const Case& c : {Case{2, false}, Case{1, true}}) {
    AddCharacter(1, kA, c.country, 1);
    Fill({1});
    std::vector<uint32_t> drawn[2];
    for (int run = 0; run < 2; run++) {
      // The drawn HP box is compared for 1000 and 2888: for country 2 both drawings match, so the
      // value is masked; for country 1 they differ.
      CharacterStates[1].MaxHp = run == 0 ? 1000 : 2888;
      ListState state{};
      state.Words[3] = 1;
      Play("frames 2\nrclick 400 300\nframes 2\n");
      RunCharacterListScreen(entries_, &state);
      drawn[run] = Region(330, 30, 368, 45);
    }
    EXPECT_EQ(drawn[0] != drawn[1], c.shown) << "country " << c.country;
  }
  // The cut-off is 10000: 9999 is shown and 10000 is not.
  EXPECT_EQ(IsNumberVisible(1, 9999), 1);
  EXPECT_EQ(IsNumberVisible(1, 10000), 0);
  EXPECT_EQ(IsNumberVisible(0, 999), 1);
}

int gDragStep = 0, gDragSteps = 0;
int DragProbe() {
  // Rows 0 to 4 with the button held, off the list, then back over 4 to 0.
  static const int kRows[] = {0, 1, 2, 3, 4, -1, -1, 4, 3, 2, 1, 0};
  // Called once per scene frame: row r is held at (100, 35 + 20 * r); a row of -1 holds the button
  // at x 795, off the list; after gDragSteps frames the button is released at (100, 300).
  int step = gDragStep++;
  if (step < gDragSteps) {
    int row = kRows[step];
    SetHeadlessMouse(row < 0 ? 795 : 100, row < 0 ? 35 : 35 + 20 * row, kMouseLeft);
  } else {
    SetHeadlessMouse(100, 300, 0);
  }
  return 0;
}

TEST_F(ListTest, DraggingMarksRowsAndBackUnmarks) {
  for (int c = 1; c <= 6; c++) AddCharacter(c, kA, 1, 1);
  ListState state{};
  state.Words[7] = 1;
  state.Words[9] = 6;
  struct Case {
    int steps;
    std::vector<int> marks;
    int count;
  };
  // Six frames mark rows 0 to 4 (row 5 is greyed and is never reached), so the count is 5; twelve
  // frames come back over 4 to 0 and unmark all of them.
  for (const Case& c : {Case{6, {1, 1, 1, 1, 1, 0}, 5}, Case{12, {0, 0, 0, 0, 0, 0}, 0}}) {
    Fill({1, 2, 3, 4, 5, 6});
    entries_[5][1] = 1;  // greyed: never marked
    state.Words[8] = 0;
    gDragStep = 0;
    gDragSteps = c.steps;
    SetHeadlessSceneProbe(DragProbe);
    // until-scene waits for steps + 1 scene frames, so the probe runs through its whole drag
    // before the cancel.
    Play("frames 1\nuntil-scene 99 " + std::to_string(c.steps + 1) +
         "\nframes 2\nrclick 400 300\nframes 2\n");
    EXPECT_EQ(RunCharacterListScreen(entries_, &state), 0);
    SetHeadlessSceneProbe(nullptr);
    std::vector<int> marks;
    for (int i = 0; i < 6; i++) marks.push_back(entries_[i][2]);
    EXPECT_EQ(marks, c.marks) << c.steps;
    EXPECT_EQ(state.Words[8], c.count);
  }
  // Marked rows are confirmed with "決定".
  Fill({1, 2});
  state.Words[8] = 0;
  // A click marks row 0, and the click at (685, 575) answers kCharacterListConfirmed with the mark
  // kept.
  Play("frames 2\nclick 100 35\nframes 2\nclick 685 575\nframes 2\n");
  EXPECT_EQ(RunCharacterListScreen(entries_, &state), kCharacterListConfirmed);
  EXPECT_EQ(entries_[0][2], 1);
}

TEST_F(ListTest, GreyedRowsAreNotChosen) {
  AddCharacter(1, kA, 1, 1);
  AddCharacter(2, kI, 1, 1);
  Fill({1, 2});
  entries_[0][1] = 1;
  ListState state{};
  // The click on the greyed row 0 is ignored, so the second click chooses row 2.
  Play("frames 2\nclick 100 35\nframes 2\nclick 100 55\nframes 2\n");
  EXPECT_EQ(RunCharacterListScreen(entries_, &state), 2);
  // The division list: a greyed row, then a cancel.
  Divisions[1].Members[0] = 1;
  Divisions[2].Members[0] = 2;
  Fill({1, 2});
  entries_[0][1] = 1;
  state = ListState{};
  // Division rows sit 5 pixels lower than character rows: y 40 is row 1 (greyed) and y 60 is row
  // 2.
  Play("frames 2\nclick 100 40\nframes 2\nrclick 400 300\nframes 2\n");
  EXPECT_EQ(RunDivisionListScreen(entries_, &state), 0);
  Play("frames 2\nclick 100 60\nframes 2\n");
  EXPECT_EQ(RunDivisionListScreen(entries_, &state), 2);
}

// ---------------------------------------------------------------- item lists

class ItemListTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    SetFieldText(ItemNames[5].Text, 32, kA);
    ItemTemplates[5].ItemId = 5;
    ItemDefinitions[5].Type = 1;
  }
  // n storehouse entries of country 1, all item 5.
  void FillStore(int n) {
    std::memset(entries_, 0, sizeof entries_);
    for (int i = 0; i < n; i++) {
      // Storehouse slots repeat every 100 entries, so entry 146 would name slot 46; field 4 names
      // country 1.
      Storehouses[1].Slots[i % 100].ItemId = 5;
      entries_[i][0] = 5;
      entries_[i][2] = kItemSourceStorehouse;
      entries_[i][3] = i % 100;
      entries_[i][4] = 1;
    }
  }
};

TEST_F(ItemListTest, ResultsAndPages) {
  struct Case {
    int rows;
    std::string script;
    int result, lastPage;
  };
  // Item rows are 20 pixels apart in two columns of 23, so a page holds 46; the result counts from
  // 0, -1 is a cancel, and with 47 rows the second page starts at entry 46.
  const Case cases[] = {
      {3, "frames 2\nclick 60 75\nframes 2\n", 2, 0},    // third row
      {3, "frames 2\nrclick 60 55\nframes 2\n", -1, 0},  // cancel
      {46, "frames 2\nkey Right\nframes 2\nclick 60 35\nframes 2\n", 0, 0},
      {47, "frames 2\nkey Right\nframes 2\nclick 60 35\nframes 2\n", 46, 1},
      {47, "frames 2\nclick 240 35\nframes 2\n", 23, 1},  // second column
  };
  for (const Case& c : cases) {
    FillStore(c.rows);
    ListState state{};
    Play(c.script);
    EXPECT_EQ(RunItemListScreen(entries_, &state, &ItemNames[0], &ItemTemplates[0]), c.result)
        << c.rows << " " << c.script;
    EXPECT_EQ(state.Words[1], c.lastPage);
  }
  // Only state 0 is chosen; the remove button answers -2.
  FillStore(2);
  // Entry 0 has a non-zero state, so the click on it is ignored; Words[5] = 1 shows the remove
  // button, and its click at (410, 25) answers -2.
  entries_[0][1] = 3;
  ListState state{};
  state.Words[5] = 1;
  Play("frames 2\nclick 60 35\nframes 2\nclick 410 25\nframes 2\n");
  EXPECT_EQ(RunItemListScreen(entries_, &state, &ItemNames[0], &ItemTemplates[0]), -2);
  // The window closing answers -1.
  Play("frames 2\n");
  // A script of frames only ends with the window closing, which gives -1 and sets QuitFlag.
  EXPECT_EQ(RunItemListScreen(entries_, &state, &ItemNames[0], &ItemTemplates[0]), -1);
  EXPECT_EQ(QuitFlag, 1);
}

TEST_F(ItemListTest, OwnerNameIsThatOfTheEntryUnderThePointer) {
  FillStore(47);
  AddCharacter(7, kA, 1, 1);
  AddCharacter(8, kI, 1, 1);
  for (int i = 0; i < 47; i++) entries_[i][4] = 8;
  entries_[46][4] = 7;
  // Entries still name storehouse slots; the owner word names the character.
  for (int i = 0; i < 47; i++) entries_[i][2] = kItemSourceMaster, entries_[i][3] = 5;
  std::vector<uint32_t> drawn[2];
  for (int run = 0; run < 2; run++) {
    SetFieldText(CharacterNames[7].Text, 32, run == 0 ? kA : kE);
    ListState state{};
    // On page 1 the pointer at (60, 35) is over entry 46, the only entry owned by character 7, so
    // renaming character 7 changes the drawn owner box.
    state.Words[0] = 1;
    state.Words[7] = 1;
    Play("frames 2\nmove 60 35\nframes 2\nrclick 60 35\nframes 2\n");
    EXPECT_EQ(RunItemListScreen(entries_, &state, &ItemNames[0], &ItemTemplates[0]), -1);
    drawn[run] = Region(400, 18, 540, 36);
  }
  EXPECT_NE(drawn[0], drawn[1]);
}

TEST_F(ItemListTest, StorehouseScreenListsTheCompactedStore) {
  CurrentCountry = 1;
  Storehouses[1].Slots[3].ItemId = 5;
  Storehouses[1].Slots[7].ItemId = 5;
  Play("frames 2\nclick 60 55\nframes 2\n");
  // Items in slots 3 and 7 are moved to slots 0 and 1 before listing, so the second row answers 1
  // and slot 3 is left empty.
  EXPECT_EQ(RunStorehouseScreen(), 1);
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, 5);
  EXPECT_EQ(Storehouses[1].Slots[3].ItemId, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(ItemListTest, ItemNoticeSoundsAndClosing) {
  ItemRecord item{};
  item.ItemId = 5;
  struct Case {
    int level;
    std::string script;
    int sound, framesAtMost;
  };
  // Level 7 plays effect 31 and level 8 plays effect 35; a click, a right click or Enter closes
  // the notice, and without input it closes by itself within 205 frames.
  const Case cases[] = {
      {7, "frames 2\nclick 400 300\nframes 2\n", 31, 10},
      {8, "frames 2\nrclick 400 300\nframes 2\n", 35, 10},
      {3, "frames 2\nkey Enter\nframes 2\n", 31, 10},
      {3, "frames 300\n", 31, 205},
  };
  for (const Case& c : cases) {
    ItemDefinitions[5].Level = c.level;
    ClearHeadlessSoundLog();
    Play(c.script);
    int before = GetHeadlessFrameCount();
    ShowItemAcquired(ItemNames[5].Text, &item);
    EXPECT_EQ(QuitFlag, 0) << c.script;
    EXPECT_LE(GetHeadlessFrameCount() - before, c.framesAtMost) << c.script;
    EXPECT_EQ(PlayedEffects(), std::vector<int>{c.sound}) << c.script;
  }
  // A one-of-a-kind item: the fanfare, which is released when the notice closes.
  ItemDefinitions[5].OneOfAKind = 1;
  ClearHeadlessSoundLog();
  Play("frames 250\n");
  ShowItemAcquired(ItemNames[5].Text, &item);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(SoundEffectLoaded[200], 0);
  bool fanfare = false;
  for (const std::string& line : GetHeadlessSoundLog()) fanfare |= line.rfind("play", 0) == 0;
  EXPECT_TRUE(fanfare);
}

// ---------------------------------------------------------------- panels

TEST_F(ListTest, PanelPlacesForThePointer) {
  Bases[3].Cell = 200;
  MapCells[200].Terrain = 1;
  Bases[4].Cell = 201;
  MapCells[201].Terrain = 15;
  struct Case {
    int base, mx, my, x, y;
  };
  // With the pointer at (100, 100) the base panel goes to (465, 454), or to (465, 494) on terrain
  // 15; at (400, 300) or (-1, -1) it goes to (5, 5), while (399, 299) still gives the lower
  // corner.
  const Case cases[] = {{3, 100, 100, 465, 454},
                        {4, 100, 100, 465, 494},
                        {3, 400, 300, 5, 5},
                        {3, 399, 299, 465, 454},
                        {3, -1, -1, 5, 5}};
  for (const Case& c : cases) {
    int x = -1, y = -1;
    PlaceBasePanel(c.base, c.mx, c.my, &x, &y);
    EXPECT_EQ(x, c.x) << c.mx << "," << c.my;
    EXPECT_EQ(y, c.y) << c.mx << "," << c.my;
  }
  int x = -1, y = -1;
  PlaceCountryPanel(100, 100, &x, &y);
  EXPECT_EQ(x, 480);
  EXPECT_EQ(y, 420);
}

TEST_F(ListTest, BasePanelDrawsByKind) {
  SetFieldText(BaseNames[3].Text, 32, kA);
  Bases[3].Cell = 200;
  MapCells[200].Terrain = 1;
  struct Case {
    int terrain, hidden;
    bool drawn;
    int bottom;
  };
  // With the pointer at (100, 100) the panel's left edge is 465; it ends at 543 on terrain 1 and
  // at 538 on terrain 15, and a hidden base draws nothing.
  for (const Case& c :
       {Case{1, 0, true, 454 + 89}, Case{15, 0, true, 494 + 44}, Case{1, 1, false, 0}}) {
    MapCells[200].Terrain = c.terrain;
    Bases[3].Hidden = c.hidden;
    ClearBackBuffer(kBackColour);
    MousePosition[0] = MousePosition[1] = 100;
    DrawBasePanel(3, -1, -1);
    Box box = BoundsNotEqual(kBackColour);
    EXPECT_EQ(!box.Empty(), c.drawn) << c.terrain;
    if (c.drawn) {
      EXPECT_EQ(box.x1, 465);
      EXPECT_EQ(box.y2, c.bottom) << c.terrain;
    }
  }
}

TEST_F(ListTest, IncomeBelowUpkeepIsRed) {
  struct Case {
    int income, upkeep;
    bool red;
  };
  // An income of 50 against an upkeep of 50 is drawn white, and 49 is drawn red.
  for (const Case& c : {Case{50, 50, false}, Case{49, 50, true}}) {
    Countries[2].Income = c.income;
    Countries[2].Upkeep = c.upkeep;
    ClearBackBuffer(kBackColour);
    DrawCountryPanel(2, 0, 0);
    EXPECT_EQ(HasColour(135, 83, 190, 100, 0xFF9B9B), c.red) << c.income;
    EXPECT_EQ(HasColour(135, 83, 190, 100, 0xFFFFFF), !c.red) << c.income;
  }
}

TEST_F(ListTest, ItemPanelTexts) {
  ItemRecord item{};
  item.ItemId = 5;
  item.Uses = 3;
  struct Case {
    int useKind;
    std::string shown;
  };
  // A consumable name gets its uses in brackets, 3 here; otherwise the name is shown alone.
  for (const Case& c : {Case{1, std::string(kA) + "(3)"}, Case{0, kA}}) {
    ItemDefinitions[5].Consumable = c.useKind;
    char out[64];
    ComposeItemPanelName(out, kA, &item);
    EXPECT_EQ(std::string(out), c.shown);
  }
  // Levels 0, 1 and 99 are not shown; 2 and 98 are.
  for (int level : {1, 99, 0}) EXPECT_EQ(ShowsItemLevel(level), 0) << level;
  for (int level : {2, 98}) EXPECT_EQ(ShowsItemLevel(level), 1) << level;
  SetFieldText(ExKindNames[1].Text, 32, "E");
  SetFieldText(ExKindNames[9].Text, 32, "N");
  SetFieldText(ExKindNames[12].Text, 32, "T");
  struct Ex {
    int kind;
    const char* text;
  };
  // Kind 1 shows both values, kind 9 only H and kind 12 only A.
  for (const Ex& e : {Ex{1, "E(H 4/A 7)"}, Ex{9, "N(H 4)"}, Ex{12, "T(A 7)"}}) {
    char out[64];
    FormatExtraEffect(out, e.kind, 4, 7);
    EXPECT_STREQ(out, e.text);
  }
}

TEST_F(ListTest, ComparisonColours) {
  struct Case {
    int weight, now, then, colour;
  };
  // With weight 1 a drop from 10 to 8 gives 2 and a rise to 12 gives 1; weight 0 swaps them, and
  // equal values give 0.
  const Case cases[] = {{1, 10, 8, 2}, {1, 10, 12, 1}, {0, 10, 12, 2}, {0, 10, 8, 1}, {0, 5, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(CompareValueColour(c.weight, c.now, c.then), c.colour);
  // Drawn: a higher attack in cyan.
  ItemRecord current{}, candidate{};
  current.At = 3;
  candidate.At = 9;
  ClearBackBuffer(kBackColour);
  // An attack of 9 against 3 is drawn in cyan in the attack box.
  DrawItemComparePanel(0, 0, &candidate, &current);
  EXPECT_TRUE(HasColour(90, 15, 110, 30, 0x9BFFFF));
}

TEST_F(ListTest, RelationsPanelShowsDashesOnTheOwnRow) {
  // The list of countries ends at 0.
  const int32_t list[3] = {2, 3, 0};
  const int32_t state[3] = {0, 0, 0};
  std::vector<uint32_t> own[2], other[2];
  for (int run = 0; run < 2; run++) {
    Relations[2][2].Friendship = run == 0 ? 10 : 99;
    Relations[2][3].Friendship = run == 0 ? 10 : 99;
    ClearBackBuffer(kBackColour);
    DrawRelationsPanel(2, 0, 0, list, state);
    // Country 2's own row is unchanged when its friendship changes, while the row of country 3
    // follows the value.
    own[run] = Region(185, 35, 225, 50);
    other[run] = Region(185, 55, 225, 70);
  }
  EXPECT_EQ(own[0], own[1]);
  EXPECT_NE(other[0], other[1]);
}

TEST_F(ListTest, FormationCostForThree) {
  SetFieldText(MaterialNames[2].Text, 32, kA);
  CommonTemplates[4].Equipment[0] = 5;
  ItemDefinitions[5].Materials[0] = 2;
  ItemDefinitions[5].MaterialCounts[0] = 2;
  int need[32];
  FormationNeed(4, need);
  // Item 5 needs 2 of material 2 for each unit; for three units that is 6, so a stock of 5 is
  // drawn red and 6 is not.
  EXPECT_EQ(need[2], 2);
  CurrentCountry = 1;
  struct Case {
    int stock;
    bool red;
  };
  for (const Case& c : {Case{5, true}, Case{6, false}}) {
    MaterialStocks[1].Amounts[2] = c.stock;
    ClearBackBuffer(kBackColour);
    DrawFormationCostPanel(4, 0, 0, 3);
    EXPECT_EQ(HasColour(105, 35, 125, 50, 0xFF9B9B), c.red) << c.stock;
  }
}

}  // namespace

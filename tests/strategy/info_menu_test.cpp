// The information menu on the generated scenario-1 world: its rows, the
// country list's order, the relation list, and special items used from the
// storehouse by scripted clicks.
#include "strategy/info_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/special_items.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/base_pickers.h"
#include "strategy/country_screens.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

const std::string kBack = "rclick 400 300\nframes 2\n";
std::string ListRow(int i) { return "click 40 " + std::to_string(36 + 20 * i) + "\nframes 2\n"; }

class InfoMenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "the data set could not be generated";
    NoticeHook = [](const char*) {};
  }
  void TearDown() override {
    NoticeHook = nullptr;
    UiTest::TearDown();
  }
  // tail: frames after the script before the window closes.
  void Prepare(const std::string& script, const std::string& tail = "frames 5\n") {
    ShutdownPlatform();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    SetHeadlessScript(Script(script + tail));
    StartUi(0);
    ResetWorldForTest();
    LoadMasterData();
    SetUpScenarioAsNewGame(1, 1);
    CurrentCountry = 1;
    SceneId = 1;
    BackgroundMode = 1;
  }
  static constexpr int kTitleClass = 7;
  // A title granting cls in the first free slot of country 1's storehouse.
  static void PutTitleInStorehouse(int cls) {
    int id = 0;
    for (int i = 1; i < kItemRows && id == 0; ++i) {
      if (ItemTemplates[i].ItemId == i && ItemTemplates[i].Art == kTitleItemArt) id = i;
    }
    ASSERT_GT(id, 0) << "the data set has no title item";
    for (int s = 0; s < kStorehouseUsedSlots; ++s) {
      if (IsItemId(Storehouses[1].Slots[s].ItemId)) continue;
      Storehouses[1].Slots[s] = ItemTemplates[id];
      Storehouses[1].Slots[s].GrowthCount = cls;  // word 18: the title's class
      StorehouseItemNames[1].Names[s] = ItemNames[id];
      return;
    }
    FAIL() << "no free storehouse slot";
  }
  // Country 1's storehouse slot holding an item of the art, or -1.
  static int SlotOfArt(int art) {
    for (int s = 0; s < kStorehouseUsedSlots; ++s) {
      if (IsItemId(Storehouses[1].Slots[s].ItemId) && Storehouses[1].Slots[s].Art == art) return s;
    }
    return -1;
  }
};

TEST_F(InfoMenuTest, CharacterRowsByKind) {
  Prepare("");
  static ListEntry rows[kCharacterListCapacity];
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    const int n = BuildCharacterInfoRows(1, kind, rows);
    EXPECT_EQ(rows[n][0], 0);
    int expected = 0;
    for (int id = 1; id <= kMaxCharacterId; ++id) {
      const CharacterState& s = CharacterStates[id];
      if (s.Status <= 0 || s.Country != 1) continue;
      const bool common = CharacterProfiles[id].Kind == 3;
      if (kind == 1 ? !common : common) continue;
      if (kind == 2 && s.Status != 1 && s.Status != 4) continue;
      ASSERT_LT(expected, n);
      EXPECT_EQ(rows[expected++][0], id);
    }
    EXPECT_EQ(n, expected);
    if (kind != 1) {
      EXPECT_GT(n, 0);
    }
  }
  // Any country: more rows than country 1 alone.
  EXPECT_GT(BuildCharacterInfoRows(-1, 0, rows), BuildCharacterInfoRows(1, 0, rows));
}

TEST_F(InfoMenuTest, BaseRowsLeaveOutDungeonsAndFollowTheOwner) {
  Prepare("");
  static ListEntry rows[kBaseTableCapacity];
  static int32_t marks[kMapCellRows];
  for (int owner : {0, 1, 2}) {
    SCOPED_TRACE(owner);
    const int n = BuildBaseInfoRows(owner, rows, marks);
    int expected = 0, dungeons = 0, marked = 0;
    for (int b = 1; b <= kMaxBaseId; ++b) {
      const Base& base = Bases[b];
      if (base.Cell <= 0 || (owner != 0 && base.Owner != owner)) continue;
      if (MapCells[base.Cell].Terrain == 15) {
        dungeons++;
        EXPECT_EQ(marks[base.Cell], 0) << b;
        continue;
      }
      ASSERT_LT(expected, n);
      EXPECT_EQ(rows[expected++][0], b);
    }
    for (int cell = 0; cell < kMapCellRows; ++cell) marked += marks[cell] == kMarkPickable;
    EXPECT_EQ(n, expected);
    EXPECT_EQ(marked, n);
    EXPECT_EQ(rows[n][0], 0);
    if (owner != 2) {
      EXPECT_GT(n, 0);  // country 2 holds no base at the start
    }
    if (owner == 0) {
      EXPECT_GT(dungeons, 0);
    }
  }
}

TEST_F(InfoMenuTest, StorehouseRowsOnlySpecialItemsChoosable) {
  Prepare("");
  // A gap and an ordinary item around the special ones.
  const int book = SlotOfArt(kSkillBookArt);
  ASSERT_GE(book, 0);
  ASSERT_GE(SlotOfArt(kGrowthItemArt), 0);
  Storehouses[1].Slots[10] = ItemTemplates[1];
  StorehouseItemNames[1].Names[10] = ItemNames[1];
  static ListEntry rows[kStorehouseListRows + 1];
  const int n = BuildStorehouseItemRows(1, rows);
  int held = 0;
  for (int s = 0; s < kStorehouseUsedSlots; ++s) held += IsItemId(Storehouses[1].Slots[s].ItemId);
  EXPECT_EQ(n, held);
  EXPECT_EQ(rows[n][0], 0);
  int choosable = 0;
  for (int r = 0; r < n; ++r) {
    const ItemRecord& item = Storehouses[1].Slots[rows[r][3]];
    EXPECT_EQ(item.ItemId, rows[r][0]);
    EXPECT_LT(rows[r][3], n) << "compacted";
    EXPECT_EQ(rows[r][1], IsSpecialItemArt(item.Art) ? 0 : 3);
    EXPECT_EQ(rows[r][4], 1);
    choosable += rows[r][1] == 0;
  }
  EXPECT_EQ(choosable, 2);
}

TEST_F(InfoMenuTest, SpecialItemsUsedOnACharacter) {
  struct Case {
    const char* name;
    int art;
    std::string script;
    int used;
  };
  const Case cases[] = {
      {"233 on the first listed", kGrowthItemArt, ListRow(0), 1},
      {"skill book on the first listed", kSkillBookArt, ListRow(0), 1},
      {"cancelled choice keeps the item", kGrowthItemArt, kBack, 0},
      {"title on the first listed", kTitleItemArt, ListRow(0), 1},
      {"cancelled title keeps the item", kTitleItemArt, kBack, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.script);
    static ListEntry rows[kCharacterListCapacity];
    ASSERT_GT(BuildCharacterInfoRows(1, 2, rows), 0);
    const int who = rows[0][0];
    if (c.art == kTitleItemArt) PutTitleInStorehouse(kTitleClass);
    const int slot = SlotOfArt(c.art);
    ASSERT_GE(slot, 0);
    const ItemRecord item = Storehouses[1].Slots[slot];
    const int potential = CharacterProfiles[who].GrowthPotential;
    const int ownClass = CharacterProfiles[who].OwnClasses[2];
    ASSERT_NE(ownClass, kTitleClass);
    ASSERT_EQ(c.art != kSkillBookArt || CharacterSkillSets[who].Acquired[item.Skill] == 0, true);
    EXPECT_EQ(UseStorehouseItem(1, slot), c.used);
    EXPECT_EQ(Storehouses[1].Slots[slot].ItemId, c.used ? 0 : item.ItemId);
    const int gain = c.used && c.art == kGrowthItemArt ? 10 : 0;
    EXPECT_EQ(CharacterProfiles[who].GrowthPotential, potential + gain);
    if (c.art == kSkillBookArt) {
      EXPECT_EQ(CharacterSkillSets[who].Acquired[item.Skill], c.used);
    }
    EXPECT_EQ(CharacterProfiles[who].OwnClasses[2],
              c.used && c.art == kTitleItemArt ? kTitleClass : ownClass);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(InfoMenuTest, CountryRowsAndOrder) {
  Prepare("");
  static int32_t rows[kCountryListRows][kListRowWords];
  int active = 0;
  for (int c = 1; c <= kMaxCountryId; ++c)
    active += Countries[c].Sovereign > 0 && Countries[c].Dormant == 0;
  ASSERT_GE(active, 3);
  EXPECT_EQ(BuildCountryInfoRows(rows), active);
  // A dormant country leaves the list.
  const int dormant = rows[1][0];
  Countries[dormant].Dormant = 1;
  EXPECT_EQ(BuildCountryInfoRows(rows), active - 1);
  for (int r = 0; r < active - 1; ++r) EXPECT_NE(rows[r][0], dormant);
  Countries[dormant].Dormant = 0;

  // Fund, descending; equal funds keep their order.
  BuildCountryInfoRows(rows);
  const int a = rows[0][0], b = rows[1][0], rich = rows[2][0];
  Countries[a].Fund = Countries[b].Fund = 700;
  Countries[rich].Fund = 900;
  for (int r = 3; r < active; ++r) Countries[rows[r][0]].Fund = 100;
  ListState state{};
  state.Words[2] = 3;
  SortCountryList(rows, &state);
  EXPECT_EQ(rows[0][0], rich);
  EXPECT_EQ(rows[1][0], a);
  EXPECT_EQ(rows[2][0], b);
  // Key 0 keeps the order.
  state.Words[2] = 0;
  const int first = rows[0][0];
  SortCountryList(rows, &state);
  EXPECT_EQ(rows[0][0], first);
}

// Each key orders by its own column: three countries are given that column
// in rising order and every other column falling, so a key that reads the
// wrong column puts them the other way round.
TEST_F(InfoMenuTest, CountryListSortsByEachKeysOwnColumn) {
  Prepare("");
  static int32_t rows[kCountryListRows][kListRowWords];
  ASSERT_GE(BuildCountryInfoRows(rows), 4);
  const int c[3] = {rows[1][0], rows[2][0], rows[3][0]};
  CurrentCountry = rows[0][0];
  std::memset(rows[3], 0, sizeof(int32_t) * kListRowWords * (kCountryListRows - 3));
  struct Key {
    int key;
    const char* what;
  };
  const Key keys[] = {{1, "name"},   {2, "sovereign"}, {3, "fund"},       {4, "prestige"},
                      {5, "income"}, {6, "melee"},     {7, "ranged"},     {8, "magic"},
                      {9, "armour"}, {10, "tools"},    {11, "members"},   {12, "castles"},
                      {13, "towns"}, {15, "relation"}, {16, "friendship"}};
  int32_t sovereigns[3];
  for (int i = 0; i < 3; ++i) sovereigns[i] = Countries[c[i]].Sovereign;
  std::sort(sovereigns, sovereigns + 3);
  // value(rank): the column's value for a country of rank 0, 1 or 2.
  auto fill = [&](int key, int i, int rank) {
    Country& k = Countries[c[i]];
    Relation& r = Relations[CurrentCountry][c[i]];
    const int v = 10 + rank;
    switch (key) {
      case 1:
        std::snprintf(CountryNames[c[i]].Text, sizeof CountryNames[c[i]].Text, "N%d", rank);
        break;
      case 2:
        k.Sovereign = sovereigns[rank];
        break;
      case 3:
        k.Fund = v;
        break;
      case 4:
        k.Prestige = v;
        break;
      case 5:
        k.Income = v;
        break;
      case 11:
        k.CharacterCount = v;
        break;
      case 12:
        k.CastleCount = v;
        break;
      case 13:
        k.TownCount = v;
        break;
      case 15:
        r.Status = rank;
        break;
      case 16:
        r.Friendship = v;
        break;
      default:
        k.TechLevels[key - 6] = v;
        break;
    }
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.what);
    for (const Key& other : keys) {
      for (int i = 0; i < 3; ++i) fill(other.key, i, 2 - i);
    }
    for (int i = 0; i < 3; ++i) fill(k.key, i, i);
    rows[0][0] = c[0];
    rows[1][0] = c[1];
    rows[2][0] = c[2];
    ListState state{};
    state.Words[2] = k.key;
    SortCountryList(rows, &state);
    EXPECT_EQ(rows[0][0], c[2]);
    EXPECT_EQ(rows[1][0], c[1]);
    EXPECT_EQ(rows[2][0], c[0]);
  }
}

// The country list in the list frame: 26 rows a page from y 35, "前項(←)" and
// "次項(→)" at y 570 turning (and wrapping) only when a second page exists;
// the first row clicked after the turns tells the page shown.
TEST_F(InfoMenuTest, CountryListPagesAtAFullPageAndOneMore) {
  struct Case {
    int rows;
    std::string turns;
    bool second;  // the first row of the second page was chosen
  };
  const std::string next = "click 110 576\nframes 2\n", back = "click 30 576\nframes 2\n";
  const Case cases[] = {
      {26, next, false},
      {26, back, false},
      {27, next, true},
      {27, back, true},
      {27, next + next, false},
      {27, "key Right\nframes 2\n", true},
      {27, "key Left\nframes 2\nkey Left\nframes 2\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + c.turns);
    Prepare(c.turns + "click 40 40\nframes 2\n");
    static int32_t rows[kCountryListRows][kListRowWords];
    std::memset(rows, 0, sizeof rows);
    for (int r = 0; r < c.rows; ++r) rows[r][0] = 1;
    rows[26][0] = c.rows > 26 ? 2 : 0;
    ListState state{};
    EXPECT_EQ(RunCountryListScreen(rows, &state), c.second ? 2 : 1);
  }
}

// A choosable row is underlined across the list (y + 13) and lit under the
// pointer; a greyed one is neither and cannot be chosen.
TEST_F(InfoMenuTest, CountryListUnderlinesAndLightsChoosableRows) {
  Prepare("move 400 60\nframes 2\nclick 400 60\nframes 2\nmove 400 40\nframes 2\n",
          "rclick 400 40\nframes 2\n");
  static int32_t rows[kCountryListRows][kListRowWords];
  std::memset(rows, 0, sizeof rows);
  rows[0][0] = 1;
  rows[1][0] = 2;
  rows[1][1] = 1;  // greyed
  ListState state{};
  EXPECT_EQ(RunCountryListScreen(rows, &state), 0);
  EXPECT_EQ(PixelAt(400, 48), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(779, 48), 0xFFFFFFu);
  EXPECT_NE(PixelAt(400, 68), 0xFFFFFFu);
  // The lit row is brighter than the same row unlit.
  const uint32_t lit = PixelAt(600, 40);
  Prepare("move 400 300\nframes 2\n", "rclick 400 300\nframes 2\n");
  RunCountryListScreen(rows, &state);
  const uint32_t unlit = PixelAt(600, 40);
  EXPECT_GT(lit & 0xFF, unlit & 0xFF);
}

TEST_F(InfoMenuTest, RelationListLeavesOutItselfAndDormant) {
  Prepare("");
  int32_t list[kCountryRows];
  // 24 active countries: the shown one and 23 others, one of them dormant.
  for (int c = 1; c <= 24; ++c) {
    if (Countries[c].Sovereign <= 0) Countries[c].Sovereign = 1;
    Countries[c].Dormant = 0;
  }
  for (int c = 25; c <= kMaxCountryId; ++c) Countries[c].Sovereign = 0;
  Countries[7].Dormant = 1;
  const int n = BuildRelationList(2, list, kCountryRows);
  EXPECT_EQ(n, 22);  // one page
  EXPECT_EQ(list[n], 0);
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(list[i], 2);
    EXPECT_NE(list[i], 7);
    if (i > 0) {
      EXPECT_LT(list[i - 1], list[i]);
    }
  }
  Countries[7].Dormant = 0;
  EXPECT_EQ(BuildRelationList(2, list, kCountryRows), 23);  // the 23rd on page 2
  EXPECT_EQ(list[22], 24);
}

TEST_F(InfoMenuTest, MenuEntriesOpenAndClose) {
  // Each entry opened and closed with a right click (the base list's table
  // takes one too).
  struct Entry {
    int x, y;
    bool closes;
  };
  const Entry entries[] = {{30, 25, true},  {30, 70, true},  {30, 115, true}, {30, 160, true},
                           {30, 205, true}, {190, 25, true}, {190, 70, true}};
  std::string script;
  for (const Entry& e : entries) {
    script += "click " + std::to_string(e.x) + " " + std::to_string(e.y) + "\nframes 3\n";
    if (e.closes) script += kBack;
  }
  // The last right click closes the menu as the script runs out: a click
  // an entry did not take would close it early, one too few would quit.
  Prepare(script, "rclick 400 300\n");
  RunInformationMenu();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_TRUE(IsHeadlessScriptDone());
  EXPECT_WORLD_VALID();
}

}  // namespace

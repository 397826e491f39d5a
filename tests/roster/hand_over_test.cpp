// The hand-over of items and gold between two divisions standing together,
// driven through the headless backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dungeon/dungeon_scene.h"
#include "frame/globals.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/division_items.h"
#include "roster/pickers.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// kCountry is the country every placed division joins unless a case passes another; kA, kB and kC
// are division ids whose leaders, 104, 107 and 109, never share a character row.
constexpr int kCountry = 3;
constexpr int kA = 4, kB = 7, kC = 9;

// Cells are numbered row by row, so the east neighbour of a cell is one more and the north
// neighbour is kMapColumns less; (10, 10) is 10 * kMapColumns + 10.
int CellAt(int column, int row) { return row * kMapColumns + column; }

// A division of country 3 on the map at (column, row), led by character id
// 100 + division.
void PlaceDivision(int d, int column, int row, int country = kCountry) {
  // The cell's position is 32 per column and row, so column 11 gives X 352; the leader goes into
  // member slot 0 and gets personal id 900 + d.
  const int cell = CellAt(column, row);
  MapCells[cell].X = 32 * column;
  MapCells[cell].Y = 32 * row;
  MapCells[cell].Division = d;
  const int leader = 100 + d;
  CharacterProfiles[leader].PersonalId = 900 + d;
  CharacterStates[leader].Status = 2;
  CharacterStates[leader].Country = country;
  CharacterStates[leader].Division = d;
  CharacterStates[leader].Cell = cell;
  Divisions[d].Members[0] = leader;
  Divisions[d].Country = country;
  Divisions[d].Status = 2;
  Divisions[d].Cell = cell;
  // Only the first division placed for a country sets its sovereign, so later placements keep the
  // first leader.
  if (Countries[country].Sovereign == 0) Countries[country].Sovereign = leader;
}

void GiveItem(int d, int slot, int item) {
  // The template record and its name are copied into the same slot so the item table and the name
  // table stay in step.
  DivisionItemSets[d].Slots[slot] = ItemTemplates[item];
  DivisionItemNameSets[d].Names[slot] = ItemNames[item];
}

class HandOverTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // StartUi runs before ResetWorldForTest; items 1 to 3 then get type 13 and distinct names so a
    // moved item can be checked by id and by name.
    StartUi();
    ResetWorldForTest();
    BackgroundMode = 0;
    for (int i = 1; i <= 3; i++) {
      ItemDefinitions[i].Type = 13;
      ItemTemplates[i].ItemId = i;
      SetFieldText(ItemNames[i].Text, 32, i == 1 ? "Herb" : (i == 2 ? "Rope" : "Lamp"));
    }
  }
  void Play(const std::string& script) {
    // Each script ends with a right click at (790, 590) and two frames, so the screen is left once
    // the scripted clicks are done.
    SetHeadlessScript(Script(script + "rclick 790 590\nframes 2\n"));
    SetHeadlessKeepOpen(0);
  }
  // Item row s of side A (x 5) or B (x 200), and the gold lines.
  static std::string Row(int sideX, int s) {
    // Row s is 20 pixels below row s - 1; Row(200, 1) clicks (245, 116).
    return "click " + std::to_string(sideX + 45) + " " + std::to_string(96 + 20 * s) +
           "\nframes 2\n";
  }
  static std::string Gold(int sideX) {
    // Both gold lines sit at y 321; Gold(5) clicks (25, 321).
    return "click " + std::to_string(sideX + 20) + " 321\nframes 2\n";
  }
};

TEST_F(HandOverTest, PartnersStandOneCellAwayNotDiagonally) {
  PlaceDivision(kA, 10, 10);
  struct Case {
    const char* what;
    int column, row, country, status, leader, expected;
  };
  const Case cases[] = {
      {"east", 11, 10, kCountry, 2, 1, 1},      {"north", 10, 9, kCountry, 2, 1, 1},
      {"diagonal", 11, 11, kCountry, 2, 1, 0},  {"two cells away", 12, 10, kCountry, 2, 1, 0},
      {"another country", 11, 10, 5, 2, 1, 0},  {"standing in a base", 11, 10, kCountry, 1, 1, 0},
      {"no leader", 11, 10, kCountry, 2, 0, 0},
  };
  // Each case starts from a valid east neighbour and changes one thing; B's cell, division, leader
  // state and profile are cleared afterwards so the next PlaceDivision starts from zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceDivision(kB, c.column, c.row, c.country);
    Divisions[kB].Status = c.status;
    // Clearing member slot 0 leaves B without a leader.
    if (!c.leader) Divisions[kB].Members[0] = 0;
    EXPECT_EQ(IsHandOverPartner(kA, kB), c.expected);
    MapCells[Divisions[kB].Cell].Division = 0;
    Divisions[kB] = {};
    CharacterStates[100 + kB] = {};
    CharacterProfiles[100 + kB] = {};
  }
  // A division paired with itself, the id 1500 and division 0 all give 0.
  EXPECT_EQ(IsHandOverPartner(kA, kA), 0);
  EXPECT_EQ(IsHandOverPartner(kA, 1500), 0);
  EXPECT_EQ(IsHandOverPartner(0, kA), 0);
}

TEST_F(HandOverTest, DungeonPartnersShareTheRoom) {
  PlaceDivision(kA, 10, 10);
  PlaceDivision(kB, 10, 10);
  // Both divisions share cell (10, 10), and the cell's division is cleared so that neither stands
  // on the map cell itself.
  MapCells[CellAt(10, 10)].Division = 0;
  for (int d : {kA, kB}) {
    Divisions[d].Status = 3;
    Divisions[d].Floor = 2;
    Divisions[d].FloorCell = 17;
  }
  // Partnership inside needs the explored map cell, the current floor and the floor cell all to
  // match.
  ExplorationState[kExplorationDungeonMapCell] = CellAt(10, 10);
  CurrentFloor = 2;
  EXPECT_EQ(IsHandOverPartner(kA, kB), 1);
  Divisions[kB].FloorCell = 18;
  EXPECT_EQ(IsHandOverPartner(kA, kB), 0) << "another room";
  Divisions[kB].FloorCell = 17;
  CurrentFloor = 3;
  EXPECT_EQ(IsHandOverPartner(kA, kB), 0) << "another floor than the one explored";
}

TEST_F(HandOverTest, OnePartnerOpensTheScreenAndItemsMove) {
  PlaceDivision(kA, 10, 10);
  PlaceDivision(kB, 11, 10);
  PlaceDivision(kC, 11, 11);  // diagonal: not a partner
  GiveItem(kA, 1, 1);         // compacted into slot 0 when the screen opens
  GiveItem(kA, 4, 2);
  GiveItem(kB, 0, 3);
  RecountCountryResources(0);
  // A's first row goes to B; B's first row (the lamp) to A.
  Play(Row(5, 0) + Row(200, 0));
  // C is diagonal, so only B qualifies and the screen opens with it; A's herb is moved from slot 1
  // to slot 0 first, so row 0 hands over the herb.
  ChooseHandOverPartner(kA);
  EXPECT_EQ(DivisionItemSets[kA].Slots[0].ItemId, 3) << "the lamp filled A's gap";
  EXPECT_EQ(DivisionItemSets[kA].Slots[1].ItemId, 2);
  EXPECT_EQ(DivisionItemSets[kB].Slots[0].ItemId, 0) << "the giver keeps its gap";
  EXPECT_EQ(DivisionItemSets[kB].Slots[1].ItemId, 1);
  EXPECT_STREQ(DivisionItemNameSets[kB].Names[1].Text, "Herb");
  EXPECT_EQ(DivisionItemSets[kC].Slots[0].ItemId, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(HandOverTest, NoPartnerOpensNothing) {
  PlaceDivision(kA, 10, 10);
  PlaceDivision(kC, 11, 11);
  GiveItem(kA, 0, 1);
  RecountCountryResources(0);
  Play(Row(5, 0));
  // With only a diagonal neighbour no screen opens, so the scripted click moves nothing.
  ChooseHandOverPartner(kA);
  EXPECT_EQ(DivisionItemSets[kA].Slots[0].ItemId, 1);
  EXPECT_EQ(DivisionItemSets[kC].Slots[0].ItemId, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(HandOverTest, AFullReceiverKeepsNothing) {
  PlaceDivision(kA, 10, 10);
  PlaceDivision(kB, 10, 11);
  GiveItem(kA, 0, 1);
  for (int s = 0; s < kDivisionUsedItemSlots; s++) GiveItem(kB, s, 2);
  RecountCountryResources(0);
  Play(Row(5, 0));
  // Every used slot of B holds item 2, so the herb stays in A's slot 0 and none of B's slots
  // changes.
  RunItemHandOverScreen(kA, kB);
  EXPECT_EQ(DivisionItemSets[kA].Slots[0].ItemId, 1);
  for (int s = 0; s < kDivisionUsedItemSlots; s++)
    EXPECT_EQ(DivisionItemSets[kB].Slots[s].ItemId, 2);
  EXPECT_WORLD_VALID();
}

TEST_F(HandOverTest, GoldMovesWholeAndSaturates) {
  struct Case {
    int32_t a, b;
    std::string clicks;
    int32_t expectA, expectB;
  };
  // A gold click moves that side's whole purse: 500 and 20 become 0 and 520, and a second click on
  // B brings 520 back to A; the last case clamps INT32_MAX - 5 + 100 to INT32_MAX while B still
  // drops to 0.
  const Case cases[] = {
      {500, 20, Gold(5), 0, 520},
      {500, 20, Gold(200), 520, 0},
      {500, 20, Gold(5) + Gold(200), 520, 0},
      {INT32_MAX - 5, 100, Gold(200), INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    // Gold and placements carry over between cases, so the world is reset for each one.
    ResetWorldForTest();
    PlaceDivision(kA, 10, 10);
    PlaceDivision(kB, 10, 11);
    Divisions[kA].Gold = c.a;
    Divisions[kB].Gold = c.b;
    RecountCountryResources(0);
    Play(c.clicks);
    RunItemHandOverScreen(kA, kB);
    EXPECT_EQ(Divisions[kA].Gold, c.expectA);
    EXPECT_EQ(Divisions[kB].Gold, c.expectB);
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

// The cell picker over the strategy map: the panel of what stands under the
// pointer, away from it, and the picks it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "map/map_view.h"
#include "map/move_maps.h"
#include "model/country_ops.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/pickers.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kBase = 1, kDivision = 9, kLeader = 5;

// The last frame shown with the pointer at each place.
std::map<std::pair<int, int>, std::vector<uint32_t>> gFrames;

int CellAt(int column, int row) { return row * kMapColumns + column; }
// The map scrolled one cell in from the top-left corner, as far as it goes.
constexpr int kScroll = 32;
int PointX(int column) { return column * 32 - kScroll + 16; }
std::string Point(int column, int row) {
  return std::to_string(PointX(column)) + " " + std::to_string(PointX(row));
}

class UnitMapTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
    ResetWorldForTest();
    ScenarioState = {};
    ScenarioState.PlayerCountry = 1;
    CurrentCountry = 1;
    BackgroundMode = 0;
    MapViewMode = 0;
    Settings.MapDepthView = 0;
    MapScrollX = MapScrollY = kScroll;
    for (int row = 0; row < 15; row++) {
      for (int column = 0; column < 25; column++) {
        MapCell& c = MapCells[CellAt(column, row)];
        c.X = 32 * column;
        c.Y = 32 * row;
        c.Terrain = 3;
      }
    }
    Bases[kBase].Cell = CellAt(5, 5);
    Bases[kBase].Owner = 1;
    Countries[1].Sovereign = kLeader;
    MapCells[CellAt(5, 5)].Base = kBase;
    CharacterProfiles[kLeader].PersonalId = 105;
    CharacterStates[kLeader].Status = 2;
    CharacterStates[kLeader].Country = 1;
    CharacterStates[kLeader].Base = kBase;
    CharacterStates[kLeader].Cell = CellAt(8, 6);
    CharacterStates[kLeader].Division = kDivision;
    Divisions[kDivision].Status = 2;
    Divisions[kDivision].Country = 1;
    Divisions[kDivision].HomeBase = kBase;
    Divisions[kDivision].Cell = CellAt(8, 6);
    Divisions[kDivision].Members[0] = kLeader;
    MapCells[CellAt(8, 6)].Division = kDivision;
    RecountCountryResources(0);
    std::memset(ReachMap, 0, sizeof(int32_t) * kMoveMapRows);
    ReachMap[CellAt(5, 5)] = 1;
    ReachMap[CellAt(8, 6)] = 2;
    gFrames.clear();
    SetHeadlessPresentHook([](const uint32_t* pixels) {
      gFrames[{MousePosition[0], MousePosition[1]}].assign(pixels, pixels + 800 * 600);
    });
  }
  void TearDown() override {
    SetHeadlessPresentHook(nullptr);
    UiTest::TearDown();
  }
  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }
  // The box of pixels that differ between the frames at two pointer places.
  static Box Difference(int column1, int row1, int column2, int row2) {
    const auto& a = gFrames[{PointX(column1), PointX(row1)}];
    const auto& b = gFrames[{PointX(column2), PointX(row2)}];
    Box box;
    if (a.empty() || b.empty()) return box;
    for (int y = 0; y < 600; y++) {
      for (int x = 0; x < 800; x++) {
        if (a[y * 800 + x] == b[y * 800 + x]) continue;
        box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
        box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
      }
    }
    return box;
  }
};

TEST_F(UnitMapTest, PanelsStandAwayFromThePointerAndOnlyMarkedCellsArePicked) {
  // An empty cell, the base, the division (marked 2), then clicks on an
  // unmarked cell and on the base.
  Play("move " + Point(3, 3) + "\nframes 2\nmove " + Point(5, 5) + "\nframes 2\nmove " +
       Point(8, 6) + "\nframes 2\nmove " + Point(10, 4) + "\nframes 2\nclick " + Point(3, 3) +
       "\nframes 2\nclick " + Point(5, 5) + "\nframes 2\n");
  EXPECT_EQ(RunUnitMapScreen(), CellAt(5, 5));
  EXPECT_EQ(PlayedEffects(), std::vector<int>{32});
  // The base panel (330 x 90) at the lower right, the member list (375 x
  // 160) at the right below the middle: both away from the pointer.
  const Box base = Difference(3, 3, 5, 5);
  EXPECT_EQ(base.x1, 465);
  EXPECT_EQ(base.y1, 454);
  EXPECT_LE(base.x2, 465 + 330);
  EXPECT_LE(base.y2, 454 + 90);
  const Box members = Difference(3, 3, 8, 6);
  EXPECT_EQ(members.x1, 420);
  EXPECT_EQ(members.y1, 344);
  EXPECT_LE(members.x2, 420 + 375);
  EXPECT_LE(members.y2, 344 + 160);
  EXPECT_TRUE(Difference(3, 3, 10, 4).Empty()) << "an empty cell shows no panel";

  // A division's cell marked 2 is picked too; a right click cancels.
  ClearHeadlessSoundLog();
  Play("frames 2\nclick " + Point(8, 6) + "\nframes 2\n");
  EXPECT_EQ(RunUnitMapScreen(), CellAt(8, 6));
  Play("frames 2\nclick " + Point(10, 4) + "\nframes 2\nrclick " + Point(10, 4) + "\nframes 2\n");
  EXPECT_EQ(RunUnitMapScreen(), 0);
  EXPECT_EQ(PlayedEffects(), (std::vector<int>{32, 1}));
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

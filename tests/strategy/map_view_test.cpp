// The strategy map view: scroll range, centring, picking under the pointer
// in both field views, the world map pick, scrolling input and the nearest
// open cell. Drawing is checked through a synthetic tile atlas whose tiles
// each have a colour of their own, so a screen pixel tells which cell the
// view drew there.
#include "map/map_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

uint32_t TileColour(int t) {
  return MakeColor(8 + 9 * (t % 25), 8 + 12 * (t / 25), 200) & 0xFFFFFF;
}

// Tile of a cell: its row mod 20 and column mod 25 (500 distinct tiles).
int TileOfCell(int cell) { return (cell / 125 % 20) * 25 + cell % 125 % 25; }

class MapViewTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless();
    ResetWorldForTest();
    std::fill(std::begin(ReachMap), std::end(ReachMap), 0);
    for (int cell = 0; cell < kMapCellCount; ++cell) {
      MapCell& c = MapCells[cell];
      c.X = 32 * (cell % 125);
      c.Y = 32 * (cell / 125);
      c.Terrain = 1;
      c.Tiles[0] = TileOfCell(cell);
    }
    ScenarioState.TimeOfDay = 99;  // no lighting: tiles keep their colours
    MapViewMode = 0;
    MapScrollX = MapScrollY = 32;
    TileAnimStep = PulseStep = 0;
    MapDimmed = 0;
    DepthPickBlocked = 0;
    // The atlas: every tile one flat colour of its own.
    atlas_ = CreateDrawableImage(800, 640);
    SelectDrawTarget(atlas_);
    for (int t = 0; t < 500; ++t) {
      DrawRectangle(32 * (t / 20), 32 * (t % 20), 32 * (t / 20) + 32, 32 * (t % 20) + 32,
                    TileColour(t), 1);
    }
    SelectDrawTarget(kBackBuffer);
    MapTileImage = atlas_;
    UiSheetImage = -1;
    for (int& g : GradeImages) g = -1;
  }

  void TearDown() override {
    MapTileImage = -1;
    MapScrollX = MapScrollY = 0;
    Settings = {};
    HeadlessTest::TearDown();
  }

  // The tile whose colour, blended over white with alpha, is nearest the pixel.
  static int DecodeTile(uint32_t pixel, int alpha) {
    int best = -1, bestError = 1 << 30;
    for (int t = 0; t < 500; ++t) {
      uint32_t c = TileColour(t);
      int error = 0;
      for (int shift : {16, 8, 0}) {
        int src = (c >> shift) & 255, got = (pixel >> shift) & 255;
        int expect = (src * alpha + 255 * (255 - alpha)) / 255;
        error += std::abs(expect - got);
      }
      if (error < bestError) {
        bestError = error;
        best = t;
      }
    }
    return best;
  }

  static void PointAt(int x, int y) {
    MousePosition[0] = x;
    MousePosition[1] = y;
  }

  int atlas_ = -1;
};

// ---------------------------------------------------------------- scroll range

TEST_F(MapViewTest, ClampKeepsTheScrollInRangeAtEveryEdgeOfBothViews) {
  struct Case {
    int depth, world, x, y, wantX, wantY;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 32, 32},
      {0, 0, -5, -100, 32, 32},
      {0, 0, 5000, 5000, 3168, 2304},
      {0, 0, 3168, 2304, 3168, 2304},
      {0, 0, 3200, 2336, 3168, 2304},
      {0, 0, 100, 70, 96, 64},
      {0, 0, 31, 33, 32, 32},
      {1, 0, 5000, 5000, 3168, 2112},
      {1, 0, 0, 0, 32, 32},
      {1, 0, 3168, 2304, 3168, 2112},
      {1, 0, 1000, 2200, 992, 2112},
      {1, 0, 63, 2111, 32, 2080},
      // The world map only cuts to whole cells.
      {0, 1, 0, 5000, 0, 4992},
      {1, 1, -40, 70, -32, 64},
  };
  for (const Case& c : cases) {
    Settings.MapDepthView = c.depth;
    MapViewMode = c.world;
    MapScrollX = c.x;
    MapScrollY = c.y;
    ClampMapScroll();
    EXPECT_EQ(MapScrollX, c.wantX)
        << "depth " << c.depth << " world " << c.world << " from " << c.x << "," << c.y;
    EXPECT_EQ(MapScrollY, c.wantY)
        << "depth " << c.depth << " world " << c.world << " from " << c.x << "," << c.y;
  }
}

TEST_F(MapViewTest, CentringAnyCellShowsItWithinTheRange) {
  for (int depth = 0; depth <= 1; ++depth) {
    Settings.MapDepthView = depth;
    int maxY = depth ? 2112 : 2304;
    for (int cell = 0; cell < kMapCellCount; ++cell) {
      CenterMapOnCell(cell);
      ASSERT_TRUE(MapScrollX >= 32 && MapScrollX <= 3168 && MapScrollX % 32 == 0) << cell;
      ASSERT_TRUE(MapScrollY >= 32 && MapScrollY <= maxY && MapScrollY % 32 == 0) << cell;
      int row = cell / 125, column = cell % 125;
      if (row == 0 || row == 89 || column == 0 || column == 124) continue;  // never shown
      if (depth == 0) {
        int x = MapCells[cell].X - MapScrollX, y = MapCells[cell].Y - MapScrollY;
        ASSERT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 544) << cell;
        if (column >= 14 && column <= 112 && row >= 10 && row <= 81) {
          ASSERT_EQ(x, 416) << cell;
          ASSERT_EQ(y, 288) << cell;
        }
      } else {
        int j = row - MapScrollY / 32, k = column - MapScrollX / 32;
        if (row > 88) continue;  // below the depth block at the lowest scroll
        ASSERT_TRUE(j >= 0 && j < 23 && k >= 0 && k < 25) << cell;
        if (column >= 13 && column <= 111 && row >= 14 && row <= 79) {
          ASSERT_EQ(k, 12) << cell;
          ASSERT_EQ(j, 13) << cell;
        }
        ProjectDepthCell(cell);
        ASSERT_NE(DepthCellY, -100) << cell;
      }
    }
  }
}

// A damaged map can put a cell anywhere: centring on it keeps the scroll in
// the field's range whatever view is shown, and the field views then draw
// only cells of the map.
TEST_F(MapViewTest, CentringOnAStrayCellPositionKeepsTheFieldScrollInRange) {
  struct Case {
    int x, y;
  } positions[] = {{100000000, -100000000}, {-2000000000, 2000000000}, {32, 32}, {5000, 9000}};
  const int cell = 5 * 125 + 5;
  for (const Case& p : positions) {
    for (int world = 0; world <= 1; ++world) {
      for (int depth = 0; depth <= 1; ++depth) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y) + " world " +
                     std::to_string(world) + " depth " + std::to_string(depth));
        Settings.MapDepthView = depth;
        MapViewMode = world;
        MapCells[cell].X = p.x;
        MapCells[cell].Y = p.y;
        CenterMapOnCell(cell);
        EXPECT_TRUE(MapScrollX >= 32 && MapScrollX <= 3168 && MapScrollX % 32 == 0) << MapScrollX;
        EXPECT_TRUE(MapScrollY >= 32 && MapScrollY <= (depth ? 2112 : 2304) && MapScrollY % 32 == 0)
            << MapScrollY;
        SetMapViewMode(0);
        EXPECT_EQ(MapViewMode, 0);
        if (depth == 1) {
          DrawDepthMap();
        } else {
          DrawFlatMap();
        }
      }
    }
  }
  MapCells[cell].X = 32 * 5;
  MapCells[cell].Y = 32 * 5;
}

// Switching the view clamps at once: the world map's scroll may lie outside
// the field's range.
TEST_F(MapViewTest, SwitchingToTheFieldClampsTheWorldScroll) {
  struct Case {
    int mode, x, y, wantX, wantY;
  } cases[] = {
      {0, 0, 4992, 32, 2304},
      {0, 4000, -96, 3168, 32},
      {1, 0, 4992, 0, 4992},
      {1, 45, 70, 32, 64},
  };
  for (const Case& c : cases) {
    MapViewMode = 1 - c.mode;
    MapScrollX = c.x;
    MapScrollY = c.y;
    SetMapViewMode(c.mode);
    EXPECT_EQ(MapViewMode, c.mode);
    EXPECT_EQ(MapScrollX, c.wantX) << c.mode << " from " << c.x << "," << c.y;
    EXPECT_EQ(MapScrollY, c.wantY) << c.mode << " from " << c.x << "," << c.y;
  }
}

// ---------------------------------------------------------------- picking

// The cell the flat view draws under the pointer is the cell the cursor picks.
TEST_F(MapViewTest, FlatViewPicksTheCellDrawnUnderThePointer) {
  Settings.MapDepthView = 0;
  for (auto [sx, sy] : {std::pair{32, 32}, std::pair{1600, 960}, std::pair{3168, 2304}}) {
    MapScrollX = sx;
    MapScrollY = sy;
    TileAnimStep = 0;
    DrawFlatMap();
    std::vector<uint32_t> shown(GetBackBufferPixels(), GetBackBufferPixels() + 800 * 600);
    int picked = 0;
    for (int y = 0; y < 544; y += 5) {
      for (int x = 0; x < 800; x += 7) {
        PointAt(x, y);
        int cell = DrawMapCursor();
        if (cell == 0) continue;
        ++picked;
        ASSERT_EQ(DecodeTile(shown[y * 800 + x], 255), TileOfCell(cell))
            << "pointer " << x << "," << y;
        ASSERT_EQ(cell, (y + sy) / 32 * 125 + (x + sx) / 32);
      }
    }
    EXPECT_GT(picked, 7000) << sx << "," << sy;
  }
}

TEST_F(MapViewTest, DepthViewPicksTheCellDrawnUnderThePointer) {
  Settings.MapDepthView = 1;
  for (auto [sx, sy] : {std::pair{32, 32}, std::pair{3168, 2112}, std::pair{1600, 960}}) {
    MapScrollX = sx;
    MapScrollY = sy;
    TileAnimStep = 0;
    PointAt(400, 590);
    DrawDepthMap();
    std::vector<uint32_t> shown(GetBackBufferPixels(), GetBackBufferPixels() + 800 * 600);
    DepthPickBlocked = 0;
    int picked = 0, top = 60;
    for (int s = 0; s < 92 && top < 480; top += (4 * s + 400) / 100, ++s) {
      int alpha = std::min(255, 100 + 4 * s);
      for (int y = top; y < top + (4 * s + 400) / 100 && y < 480; y += 2) {
        for (int x = 0; x < 800; x += 3) {
          PointAt(x, y);
          int cell = PickDepthCell();
          if (cell == 0) continue;
          ++picked;
          ASSERT_EQ(DecodeTile(shown[y * 800 + x], alpha), TileOfCell(cell))
              << "pointer " << x << "," << y << " scroll " << sx << "," << sy;
          int row = cell / 125 - sy / 32, column = cell % 125 - sx / 32;
          ASSERT_TRUE(row == s / 4 && column >= 0 && column < 25) << cell;
        }
      }
    }
    EXPECT_GT(picked, 20000) << sx << "," << sy;
  }
}

TEST_F(MapViewTest, DepthViewScrollZonesAndBlocksPickNothing) {
  Settings.MapDepthView = 1;
  MapScrollX = 1600;
  MapScrollY = 960;
  struct Case {
    int x, y, picks;
  };
  const Case cases[] = {{30, 200, 0},  {770, 200, 0}, {400, 30, 0},  {30, 30, 0},  {770, 30, 0},
                        {400, 480, 0}, {400, 300, 1}, {100, 100, 1}, {400, 479, 1}};
  for (const Case& c : cases) {
    PointAt(c.x, c.y);
    EXPECT_EQ(PickDepthCell() != 0, c.picks == 1) << c.x << "," << c.y;
  }
  // At the top-left limit the left and top bands pick their cells; above
  // the projection the top row is picked.
  MapScrollX = MapScrollY = 32;
  PointAt(10, 200);
  EXPECT_NE(PickDepthCell(), 0);
  PointAt(10, 10);
  EXPECT_EQ(PickDepthCell(), 1 * 125 + 1);
  DepthPickBlocked = 1;
  PointAt(400, 300);
  EXPECT_EQ(PickDepthCell(), 0);
}

// Putting the pointer on a cell and picking there gives the cell back.
TEST_F(MapViewTest, PointingAtACellPicksItInBothViews) {
  for (int depth = 0; depth <= 1; ++depth) {
    Settings.MapDepthView = depth;
    MapScrollX = 32;
    MapScrollY = 32;
    int checked = 0;
    for (int j = 1; j < 21; ++j) {
      for (int k = 0; k < 25; ++k) {
        int cell = (1 + j) * 125 + 1 + k;
        PointMouseAtCell(cell, 0);
        int x = MousePosition[0], y = MousePosition[1];
        if (x <= 0 || x >= 799 || y >= 480) continue;  // off the pickable area
        int got = 0;
        if (depth) {
          DepthPickBlocked = 0;
          got = PickDepthCell();
        } else {
          got = DrawMapCursor();
        }
        if (got == 0) continue;
        ++checked;
        ASSERT_EQ(got, cell) << "depth " << depth << " block " << j << "," << k;
        int gx = 0, gy = 0;
        GetMousePosition(&gx, &gy);
        EXPECT_EQ(gx, x);
        EXPECT_EQ(gy, y);
      }
    }
    EXPECT_GT(checked, 300) << depth;
  }
  // Outside the depth block the pointer goes to the nearest screen corner.
  Settings.MapDepthView = 1;
  ProjectDepthCell(0);
  EXPECT_EQ(DepthCellX, -100);
  EXPECT_EQ(DepthCellY, -100);
  PointMouseAtCell(0, 0);
  EXPECT_EQ(MousePosition[0], 0);
  EXPECT_EQ(MousePosition[1], 0);
  // Mouse moves switched off leave the pointer alone.
  Settings.MouseMoveOff = 1;
  PointMouseAtCell(40 * 125 + 40, 0);
  EXPECT_EQ(MousePosition[0], 0);
}

TEST_F(MapViewTest, DepthViewHoverFallsBackToADivisionIcon) {
  Settings.MapDepthView = 1;
  MapScrollX = 1600;
  MapScrollY = 960;
  int cell = (30 + 8) * 125 + 50 + 10;
  MapCells[cell].Division = 7;
  Divisions[7].Members[0] = 3;
  Divisions[7].Status = 2;
  Divisions[7].Cell = cell;
  PointAt(400, 590);  // below the map: nothing hovered
  EXPECT_EQ(DrawDepthMap(), 0);
  int x = Divisions[7].ScreenX, y = Divisions[7].ScreenY;
  ProjectDepthCell(cell);
  EXPECT_EQ(x, DepthCellX + 10);
  EXPECT_EQ(y, DepthCellY - 20);
  // The cells drawn block the pick, so only the icon can be hovered.
  PointAt(x + 5, y + 5);
  EXPECT_EQ(DepthPickBlocked, 1);
  EXPECT_EQ(DrawDepthMap(), cell);
  PointAt(x + 40, y + 5);
  EXPECT_EQ(DrawDepthMap(), 0);
}

TEST_F(MapViewTest, MapCursorBandsMiniMapAndPanel) {
  Settings.MapDepthView = 0;
  struct Case {
    int scrollX, scrollY, x, y, picks;
  };
  const Case cases[] = {
      {32, 32, 10, 200, 1},     // left limit: the left band picks
      {32, 32, 10, 10, 1},      // top-left corner at both limits
      {1600, 960, 10, 200, 0},  // an arrow instead
      {1600, 960, 790, 10, 0},
      {1600, 2208, 600, 500, 1},  // flat view past 2112: the bottom band picks
      {1600, 2000, 600, 500, 0},
      {1600, 960, 400, 560, 0},  // status panel
      {1600, 960, 400, 550, 0},  // mini-map
      {1600, 960, 330, 500, 0},  // dead place beside the mini-map
      {1600, 960, 400, 300, 1},
  };
  for (const Case& c : cases) {
    MapScrollX = c.scrollX;
    MapScrollY = c.scrollY;
    PointAt(c.x, c.y);
    int cell = DrawMapCursor();
    EXPECT_EQ(cell != 0, c.picks == 1)
        << c.scrollX << "," << c.scrollY << " at " << c.x << "," << c.y;
    if (cell) {
      EXPECT_EQ(cell, (c.y + c.scrollY) / 32 * 125 + (c.x + c.scrollX) / 32);
    }
  }
  EXPECT_EQ(ClampCellIndex(11250), 11250);
  EXPECT_EQ(ClampCellIndex(11251), 0);
  EXPECT_EQ(ClampCellIndex(-1), 0);
}

TEST_F(MapViewTest, WorldMapPicksTheLastBaseUnderThePointer) {
  MapViewMode = 1;
  auto put = [](int base, int cell) {
    Bases[base].Cell = cell;
    MapCells[cell].Base = base;
  };
  put(1, 20 * 125 + 30);
  put(2, 20 * 125 + 31);  // 6 pixels right: overlaps base 1
  put(3, 60 * 125 + 100);
  // Base 5 lies beyond the first free row and is not scanned.
  put(5, 80 * 125 + 10);
  struct Case {
    int x, y, want;
  };
  const Case cases[] = {
      {6 * 30 + 25 + 2, 120, 20 * 125 + 31},  // both match: the later wins
      {6 * 30 + 25 - 5, 120 - 5, 20 * 125 + 30},
      {6 * 30 + 25 - 6, 120, 0},
      {6 * 100 + 25 + 10, 360 + 10, 60 * 125 + 100},
      {6 * 100 + 25 + 11, 360, 0},
      {6 * 10 + 25, 480, 0},
  };
  for (const Case& c : cases) {
    PointAt(c.x, c.y);
    EXPECT_EQ(DrawMapCursor(), c.want) << c.x << "," << c.y;
  }
  PointMouseAtCell(60 * 125 + 100, -1);
  EXPECT_EQ(MousePosition[0], 6 * 100 + 25);
  EXPECT_EQ(MousePosition[1], 360);
  EXPECT_EQ(PickWorldMapBase(), 60 * 125 + 100);
}

// ---------------------------------------------------------------- scrolling input

TEST_F(MapViewTest, ScrollingByKeysEdgesAndMiniMap) {
  struct Case {
    int depth, key, shift, mx, my, button, fromX, fromY, wantX, wantY;
  };
  const Case cases[] = {
      {0, kKeyLeft, 0, 400, 300, 0, 640, 640, 608, 640},
      {0, kKeyRight, 1, 400, 300, 0, 640, 640, 768, 640},
      {0, kKeyUp, 0, 400, 300, 0, 640, 640, 640, 608},
      {0, kKeyDown, 1, 400, 300, 0, 640, 640, 640, 768},
      {0, kKeyDown, 1, 400, 300, 0, 640, 2300, 640, 2304},  // clamped
      {0, kKeyLeft, 1, 400, 300, 0, 64, 640, 32, 640},
      {0, 0, 0, 10, 10, 1, 640, 640, 608, 608},    // top-left edge, both ways
      {0, 0, 1, 790, 500, 1, 640, 640, 768, 768},  // bottom-right with Shift
      {0, 0, 0, 400, 300, 1, 640, 640, 640, 640},  // the middle does not scroll
      {0, 0, 0, 337, 510, 1, 640, 640, 32, 32},    // mini-map top-left pixel
      {0, 0, 0, 400, 560, 1, 640, 640, 2016, 1600},
      {1, 0, 0, 400, 560, 1, 640, 640, 1888, 1472},  // depth: 128 less
      {1, 0, 0, 340, 512, 1, 640, 640, 32, 32},
      {1, 0, 0, 460, 599, 1, 640, 640, 3168, 2112},
      {0, 0, 0, 330, 540, 1, 640, 640, 640, 640},  // dead places
      {0, 0, 0, 470, 520, 1, 640, 640, 640, 640},
      {0, 0, 0, 400, 490, 1, 640, 640, 640, 640},
      {0, 0, 0, 500, 500, 1, 640, 2208, 640, 2240},  // flat past 2112 still scrolls
  };
  for (const Case& c : cases) {
    Settings.MapDepthView = c.depth;
    MapScrollX = c.fromX;
    MapScrollY = c.fromY;
    if (c.key) SetHeadlessKey(c.key, 1);
    if (c.shift) SetHeadlessKey(kKeyLShift, 1);
    SetHeadlessMouse(c.mx, c.my, c.button ? kMouseLeft : 0);
    PumpWindowMessages();
    UpdateInput();
    ScrollMapByInput();
    EXPECT_EQ(MapScrollX, c.wantX) << "case at " << c.mx << "," << c.my << " key " << c.key;
    EXPECT_EQ(MapScrollY, c.wantY) << "case at " << c.mx << "," << c.my << " key " << c.key;
    if (c.key) SetHeadlessKey(c.key, 0);
    SetHeadlessKey(kKeyLShift, 0);
    SetHeadlessMouse(c.mx, c.my, 0);
  }
  // Nothing moves on the world map.
  MapViewMode = 1;
  MapScrollX = MapScrollY = 640;
  SetHeadlessKey(kKeyLeft, 1);
  PumpWindowMessages();
  UpdateInput();
  ScrollMapByInput();
  EXPECT_EQ(MapScrollX, 640);
  SetHeadlessKey(kKeyLeft, 0);
}

// ---------------------------------------------------------------- drawing

TEST_F(MapViewTest, TileIdsOutsideTheAtlasDrawNothing) {
  Settings.MapDepthView = 0;
  MapScrollX = MapScrollY = 32;
  int cell = 5 * 125 + 5;  // drawn at (128, 128)
  struct Case {
    int layer0, layer1, anim;
    int wantTile;  // -1: black
  };
  const Case cases[] = {
      {500, 0, 0, -1}, {-1, 0, 0, -1},  {123456, 0, 0, -1},
      {7, 600, 0, 7},  {7, -3, 0, 7},   {7, 0, 0, 7},      // tile 0 on a layer above draws nothing
      {0, 0, 0, 0},    {80, 0, 6, 280}, {96, 0, 12, 316},  // animated water frames
      {80, 0, 15, 80}, {7, 90, 6, 290},
  };
  for (const Case& c : cases) {
    MapCells[cell].Tiles[0] = c.layer0;
    MapCells[cell].Tiles[1] = c.layer1;
    TileAnimStep = c.anim;
    DrawFlatMap();
    uint32_t pixel = GetBackBufferPixels()[(128 + 16) * 800 + 128 + 16] & 0xFFFFFF;
    if (c.wantTile < 0) {
      EXPECT_EQ(pixel, 0u) << c.layer0 << "/" << c.layer1;
    } else {
      EXPECT_EQ(pixel, TileColour(c.wantTile)) << c.layer0 << "/" << c.layer1;
    }
  }
  // The depth view skips them the same way.
  Settings.MapDepthView = 1;
  MapCells[cell].Tiles[0] = 9999;
  MapCells[cell].Tiles[1] = 0;
  PointAt(400, 590);
  DrawDepthMap();
  EXPECT_WORLD_VALID();
}

TEST_F(MapViewTest, ViewsAdvanceTheirCountersAndKeepInvalidRecordsHarmless) {
  Settings.MapDepthView = 0;
  MapScrollX = MapScrollY = 32;
  // A division on the map whose records point nowhere, a town of no base.
  int cell = 4 * 125 + 4;
  MapCells[cell].Division = 4000;
  MapCells[cell + 1].Terrain = 8;
  MapCells[cell + 1].Base = 777;
  MapCells[cell + 1].AnimStep = 15;
  MapCells[cell + 2].Division = 9;
  Divisions[9].Members[0] = 5;
  CharacterProfiles[5].FaceNumber = 4321;
  TileAnimStep = 15;
  PulseStep = 50;
  DrawFlatMap();
  EXPECT_EQ(TileAnimStep, 0);
  EXPECT_EQ(PulseStep, 0);
  EXPECT_EQ(MapCells[cell + 1].AnimStep, 0);
  EXPECT_EQ(MapCells[cell].AnimStep, 1);
  EXPECT_EQ(MapCells[0].AnimStep, 0);  // row 0 is above the view
  Settings.MapDepthView = 1;
  PointAt(400, 590);
  DrawDepthMap();
  EXPECT_EQ(TileAnimStep, 1);
  MapViewMode = 1;
  DrawWorldMap(-1, 0, 0);
  EXPECT_EQ(TileAnimStep, 2);
  EXPECT_EQ(PulseStep, 2);
  CharacterProfiles[5].FaceNumber = 0;
  Divisions[9].Members[0] = 0;
  MapCells[cell].Division = 0;
  MapCells[cell + 2].Division = 0;
  EXPECT_WORLD_VALID();
}

// ---------------------------------------------------------------- nearest open cell

TEST_F(MapViewTest, NearestOpenCellSkipsWaterWallsPeaksAndDivisions) {
  int target = 40 * 125 + 60;
  // Block a diamond around the target in the ways a cell can be blocked.
  MapCells[target].Water = 1;
  MapCells[target - 1].Terrain = 5;
  MapCells[target + 1].Terrain = 13;
  MapCells[target - 125].Terrain = 0;
  MapCells[target + 125].Division = 3;
  // Four cells at distance 64 remain; the one of the lowest index wins.
  int got = FindNearestOpenCell(target);
  EXPECT_EQ(got, target - 250);
  MapCells[target - 250].Water = 1;
  EXPECT_EQ(FindNearestOpenCell(target), target - 126);
  // A free target is its own answer.
  EXPECT_EQ(FindNearestOpenCell(target + 2), target + 2);
  // Nothing qualifies: 0.
  for (int c = 0; c < kMapCellCount; ++c) MapCells[c].Water = 1;
  EXPECT_EQ(FindNearestOpenCell(target), 0);
  // An id out of range measures from row 0.
  MapCells[300].Water = 0;
  EXPECT_EQ(FindNearestOpenCell(-7), 300);
}

}  // namespace

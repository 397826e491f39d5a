/*
 * Checks the dungeon map renderer against a synthetic tile set drawn into a headless back buffer.
 * SetUp restarts the headless platform and clears the world, the dungeon cells, the decorations
 * and the visit flags. It points the view at dungeon 4, floor 9, and paints a 32-pixel-wide
 * tileset in which each 32-row sprite band has one flat colour derived from its band number, so a
 * sampled pixel tells which sprite was drawn. Keyed bands get a black 8-column left strip to show
 * transparency. Each test sets cells or objects, clears the screen, calls a draw or camera
 * function, then samples pixels with At and compares them within 3 per channel.
 */
#include "dungeon/dungeon_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/world_fixture.h"

namespace {

// Sprite row n of the test tile set: one colour; rows drawn with black
// transparent have their left 8 columns black.
int R(int n) { return 3 + n * 4; }
// Each band gets its own red and green while blue stays 128, so the colour alone names the band:
// band 3 is (15, 238, 128). The 58 bands (0..57) keep both channels within 0..255.
int G(int n) { return 250 - n * 4; }
constexpr int B = 128;
// These keyed bands are the ones the tests use as overlay, stairs and decoration sprites, where
// the black strip must either show the floor beneath or stay black.
bool KeyedRow(int n) { return n == 5 || n == 6 || n >= 42; }

// A plain channel triple, filled from the back buffer or from the expected band colour.
struct Rgb {
  int r, g, b;
};
// The colour a pixel has when band n is drawn unblended.
Rgb RowColour(int n) { return {R(n), G(n), B}; }

// Fixture shared by every test in this file. Its state lives in globals, so SetUp must reset
// everything a previous test could have changed.
class DungeonViewTest : public ::testing::Test {
 protected:
  // Shutting down first lets the headless backend be selected and reset before the platform starts
  // again.
  void SetUp() override {
    ShutdownPlatform();
    UseHeadlessBackend();
    ResetHeadlessBackend();
    StartPlatform();
    ResetWorldForTest();
    Settings = {};
    for (auto& w : ExplorationState) w = 0;
    // Together with CurrentFloor 9, this is why the tests write DungeonCells[9],
    // DungeonVisitFlags[4][9] and objects tagged dungeon 4, floor 9.
    ExplorationState[kExplorationCurrentDungeon] = 4;
    std::memset(DungeonCells, 0, sizeof DungeonCells);
    std::memset(DungeonDecorations, 0, sizeof DungeonDecorations);
    std::memset(DungeonVisitFlags, 0, sizeof DungeonVisitFlags);
    CurrentFloor = 9;
    DungeonCamera[0] = DungeonCamera[1] = 0;
    RoomAnimationStep = 0;
    DecorationPulseStep = 0;
    // 1856 rows give 58 bands of 32 rows, one per sprite.
    DungeonTilesetImage = CreateBlankImage(32, 1856, 0);
    // Pixels are stored row-major with 32 per row, so the pixel at (x, y) is p[y * 32 + x] and its
    // band is y / 32.
    uint32_t* p = GetImagePixels(DungeonTilesetImage);
    for (int y = 0; y < 1856; y++) {
      const int n = y / 32;
      for (int x = 0; x < 32; x++)
        p[y * 32 + x] = KeyedRow(n) && x < 8 ? 0 : MakeColor(R(n), G(n), B);
    }
    // Only rows 768..799, columns 8..31, become yellow (250, 240, 10); the chest case expects
    // exactly this colour, and the left 8 columns stay 0.
    UiSheetImage = CreateBlankImage(32, 800, 0);
    uint32_t* u = GetImagePixels(UiSheetImage);
    for (int y = 768; y < 800; y++) {
      for (int x = 8; x < 32; x++) u[y * 32 + x] = MakeColor(250, 240, 10);
    }
    // Pattern 1: tile 0 rock, tile 1 graphic 3, tile 2 graphic 4 under
    // overlay 5, the rest graphic 1. Pattern 10 is all rock.
    std::memset(RoomPatterns, 0, sizeof RoomPatterns);
    // Tiles 0..48 are the 49 tiles of a 7 by 7 room; at 32 pixels each, a room spans 224 pixels.
    for (int t = 0; t <= 48; t++) RoomPatterns[1].Tiles[t].Words[kRoomTileFloorGraphic] = 1;
    RoomPatterns[1].Tiles[0].Words[kRoomTileFloorGraphic] = 0;
    RoomPatterns[1].Tiles[1].Words[kRoomTileFloorGraphic] = 3;
    RoomPatterns[1].Tiles[2].Words[kRoomTileFloorGraphic] = 4;
    RoomPatterns[1].Tiles[2].Words[kRoomTileOverlay0 + 1] = 5;
    // Tile 3 carries the highest-numbered floor graphic used, 41, which the minimap test also
    // treats as plain floor.
    RoomPatterns[1].Tiles[3].Words[kRoomTileFloorGraphic] = 41;
  }
  // Handles are set to -1 after deletion so nothing can use a deleted image, and the floor and
  // exploration state are zeroed for whatever runs next.
  void TearDown() override {
    DeleteImage(DungeonTilesetImage);
    DeleteImage(UiSheetImage);
    DungeonTilesetImage = UiSheetImage = -1;
    ShutdownPlatform();
    CurrentFloor = 0;
    for (auto& w : ExplorationState) w = 0;
  }
  // Fills the whole 800 by 600 back buffer with black, so any pixel a draw call skips reads as (0,
  // 0, 0).
  static void Clear() { DrawRectangle(0, 0, 800, 600, MakeColor(0, 0, 0), 1); }
  // Back-buffer pixels are packed as red in bits 16..23, green in bits 8..15 and blue in the low
  // byte.
  static Rgb At(int x, int y) {
    const uint32_t c = GetBackBufferPixels()[y * 800 + x];
    return {static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255),
            static_cast<int>(c & 255)};
  }
  // The tolerance of 3 absorbs rounding in blended colours.
  static void ExpectNear(Rgb got, Rgb want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 3) << what;
    EXPECT_NEAR(got.g, want.g, 3) << what;
    EXPECT_NEAR(got.b, want.b, 3) << what;
  }
};

// The cases follow x = column * 224 - 288, and y = row * 224 - 192 in the flat view or - 384 in
// the depth view, each clamped at 0. Room 90 (column 6, row 6, origin 1344) gives 1056 and 1152 or
// 960. Room 195 shows the upper clamps: 2336 for x, 2592 flat and 2400 in depth.
TEST_F(DungeonViewTest, CameraCentresEveryRoomInBothViews) {
  struct Case {
    int room, depth, x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {90, 0, 1056, 1152},  {90, 1, 1056, 960}, {15, 0, 0, 32},
      {195, 0, 2336, 2592}, {195, 1, 2336, 2400}, {13, 0, 2336, 0},   {182, 1, 0, 2400},
      {31, 0, 384, 256},    {45, 1, 384, 288},
  };
  for (const Case& c : cases) {
    Settings.MapDepthView = c.depth;
    CenterDungeonCamera(c.room);
    EXPECT_EQ(DungeonCamera[0], c.x) << c.room << "/" << c.depth;
    EXPECT_EQ(DungeonCamera[1], c.y) << c.room << "/" << c.depth;
  }
  // Whatever the room, the party's place lies on the screen.
  for (int depth = 0; depth <= 1; depth++) {
    Settings.MapDepthView = depth;
    for (int room = 0; room < 196; room++) {
      CenterDungeonCamera(room);
      // The party's spot is the room origin plus 96 across, and 74 down in the flat view or 106 up
      // in the depth view, minus the camera.
      const int x = room % 14 * 224 - DungeonCamera[0] + 96;
      const int y = room / 14 * 224 - DungeonCamera[1] + (depth ? -106 : 74);
      // With a non-negative camera, the sum is zero only when both coordinates sit on the 32-pixel
      // tile grid.
      EXPECT_EQ(DungeonCamera[0] % 32 + DungeonCamera[1] % 32, 0) << room;
      // A spot up to one room height (224) above the screen is still accepted.
      EXPECT_TRUE(x >= 0 && x < 800 && y >= -224 && y < 600) << room << " depth " << depth;
    }
  }
}

// Room n is drawn at (n % 14 * 224, n / 14 * 224) before the camera, which stays at (0, 0) here.
// Tile t of a room sits at (t % 7 * 32, t / 7 * 32) within it.
TEST_F(DungeonViewTest, RoomsStairsAndChestsDrawTheirSprites) {
  // Room 16 (column 2, row 1) lies at (448, 224); room 17 next to it is rock.
  DungeonCell& room = DungeonCells[9][16];
  room.WallCode = 1;
  room.StairsTile = 10;  // column 3, row 1
  room.StairsFloor = 8;
  // Rooms 2 and 3 sit on row 0 at x 448 and 672. Their stairs lead to floor 10 and floor 8, so
  // both stairs sprites are covered.
  DungeonCells[9][2].WallCode = 1;  // above: stairs up, hidden ones
  DungeonCells[9][2].StairsTile = 10;
  DungeonCells[9][2].StairsFloor = 10;
  DungeonCells[9][3].WallCode = 1;
  DungeonCells[9][3].StairsTile = 10;
  DungeonCells[9][3].StairsFloor = 8;
  DungeonCells[9][3].StairsHidden = 1;
  // The fifth value is the tile: 20 is column 6, row 2, matching the "chest" case below. The
  // eighth value is the hidden flag, as in the next line.
  DungeonObjects[3] = {1, 4, 9, 16, 20, 0, 0, 0, {}, {}};
  DungeonObjects[4] = {2, 4, 9, 16, 22, 0, 0, 1, {}, {}};  // hidden
  DungeonObjects[5] = {1, 5, 9, 16, 26, 0, 0, 0, {}, {}};  // another dungeon
  Clear();
  // Rooms with WallCode 0, such as room 17, are expected to be drawn with the all-rock pattern 10.
  DrawDungeonRooms(4);
  struct Case {
    const char* what;
    int x, y;
    Rgb want;
  };
  const Case cases[] = {
      {"rock tile", 448 + 16, 224 + 16, RowColour(32)},
      {"floor graphic 3", 448 + 32 + 16, 224 + 16, RowColour(3)},
      {"floor graphic 1", 448 + 32 * 4 + 16, 224 + 32 * 4 + 16, RowColour(1)},
      {"floor graphic 41", 448 + 96 + 16, 224 + 16, RowColour(41)},
      {"overlay 5", 448 + 64 + 16, 224 + 16, RowColour(5)},
      {"floor under the overlay's black", 448 + 64 + 2, 224 + 16, RowColour(4)},
      {"rock room as pattern 10", 672 + 100, 224 + 100, RowColour(32)},
      {"stairs to a lower floor number", 448 + 96 + 16, 224 + 32 + 16, RowColour(42)},
      {"floor under the stairs' black", 448 + 96 + 2, 224 + 32 + 16, RowColour(1)},
      {"stairs to a higher floor number", 448 + 96 + 16, 32 + 16, RowColour(43)},
      {"hidden stairs", 672 + 96 + 16, 32 + 16, RowColour(1)},
      {"chest", 448 + 6 * 32 + 16, 224 + 64 + 16, {250, 240, 10}},
      {"hidden chest", 448 + 32 + 16, 224 + 96 + 16, RowColour(1)},
      {"chest of another dungeon", 448 + 5 * 32 + 16, 224 + 96 + 16, RowColour(1)},
  };
  for (const Case& c : cases) ExpectNear(At(c.x, c.y), c.want, c.what);
  // Each DrawDungeonRooms call is expected to advance the room animation counter by one, here from
  // the 0 set in SetUp.
  EXPECT_EQ(RoomAnimationStep, 1);
}

// Every room uses pattern 1, so each decoration in room 16 lies over floor graphic 1 and the blend
// can be worked out from two known colours.
TEST_F(DungeonViewTest, DecorationsBlendByKind) {
  for (int r = 0; r < 196; r++) DungeonCells[9][r].WallCode = 1;
  struct Case {
    int kind, tile;
    int row;   // sprite row of the kind
    int mode;  // 0 plain, 1 opaque, 2 alpha, 3 subtractive
    int alpha;
  };
  const Case cases[] = {
      {1, 8, 45, 0, 255},   {2, 9, 46, 0, 255},   {3, 10, 47, 0, 255},  {4, 11, 48, 0, 255},
      {6, 15, 50, 2, 150},  {8, 16, 50, 2, 220},  {7, 17, 53, 3, 150},  {9, 18, 54, 2, 255},
      {10, 22, 55, 2, 255}, {12, 23, 57, 2, 255}, {50, 24, 51, 1, 255}, {51, 25, 52, 1, 255},
  };
  int n = 0;
  for (const Case& c : cases) {
    DungeonDecoration& d = DungeonDecorations[n++];
    // The last field alternates between 0 and 1 with n, so both values are drawn.
    d = DungeonDecoration{c.kind, 9, 16, c.tile, 100, 0, 0, n % 2, {}};
  }
  // Tile 29 is column 1, row 4, and tile 30 is column 2, row 4. Both must still show bare floor,
  // as checked after the loop.
  DungeonDecorations[n++] = DungeonDecoration{99, 9, 16, 29, 100, 0, 0, 0, {}};  // unknown kind
  DungeonDecorations[n++] = DungeonDecoration{1, 8, 16, 30, 100, 0, 0, 0, {}};   // other floor
  Clear();
  DrawDungeonRooms(4);
  const Rgb floor = RowColour(1);
  for (const Case& c : cases) {
    // Converts the decoration's tile to its top-left pixel inside room 16 at (448, 224).
    const int x = 448 + c.tile % 7 * 32, y = 224 + c.tile / 7 * 32;
    const Rgb src = RowColour(c.row);
    Rgb want = src;
    // Alpha blend example: kind 6 draws band 50 at alpha 150, so red is (203 * 150 + 7 * 105) /
    // 255 = 122.
    if (c.mode == 2) {
      want = {(src.r * c.alpha + floor.r * (255 - c.alpha)) / 255,
              (src.g * c.alpha + floor.g * (255 - c.alpha)) / 255,
              (src.b * c.alpha + floor.b * (255 - c.alpha)) / 255};
    } else if (c.mode == 3) {
      // Subtraction clamps at 0: kind 7 draws band 53 (red 215) at alpha 150 and takes 126 off a
      // floor red of 7, which leaves 0. Green gives 246 - 22 = 224.
      want = {std::max(0, floor.r - src.r * c.alpha / 255),
              std::max(0, floor.g - src.g * c.alpha / 255),
              std::max(0, floor.b - src.b * c.alpha / 255)};
    }
    ExpectNear(At(x + 16, y + 16), want, ("kind " + std::to_string(c.kind)).c_str());
    // The black left edge: kept by opaque kinds, see-through for the others.
    ExpectNear(At(x + 2, y + 16), c.mode == 1 ? Rgb{0, 0, 0} : floor,
               ("edge of kind " + std::to_string(c.kind)).c_str());
  }
  ExpectNear(At(448 + 32 + 16, 224 + 4 * 32 + 16), floor, "unknown kind");
  ExpectNear(At(448 + 2 * 32 + 16, 224 + 4 * 32 + 16), floor, "decoration of another floor");
}

// Minimap layout: it starts at (599, 5), each room takes 14 pixels and each tile 2 pixels (7 tiles
// * 2), so corner() gives the top-left pixel of a tile's cell.
TEST_F(DungeonViewTest, MiniMapColours) {
  for (int r : {16, 17, 30}) DungeonCells[9][r].WallCode = 1;
  DungeonCells[9][16].Exit = 1;
  DungeonCells[9][17].StairsTile = 30;
  DungeonCells[9][17].StairsFloor = 8;
  DungeonCells[9][30].StairsTile = 10;
  DungeonCells[9][30].StairsFloor = 8;
  DungeonCells[9][30].StairsHidden = 1;
  // Rooms 16, 17 and 30 are visited. Room 31 is not, so neither its floor nor its chest may
  // appear.
  DungeonVisitFlags[4][9][16] = DungeonVisitFlags[4][9][17] = DungeonVisitFlags[4][9][30] = 1;
  DungeonCells[9][31].WallCode = 1;  // not visited, holds a chest
  DungeonObjects[1] = {1, 4, 9, 17, 40, 0, 0, 0, {}, {}};
  DungeonObjects[2] = {1, 4, 9, 31, 40, 0, 0, 0, {}, {}};
  DungeonObjects[3] = {1, 4, 9, 30, 40, 0, 0, 1, {}, {}};
  Clear();
  DrawDungeonMiniMap(-1, -1);
  auto corner = [](int room, int tile, int* x, int* y) {
    *x = 599 + room % 14 * 14 + tile % 7 * 2;
    *y = 5 + room / 14 * 14 + tile / 7 * 2;
  };
  struct Case {
    const char* what;
    int room, tile;
    Rgb want;
  };
  const Case cases[] = {
      {"entrance floor", 16, 8, {100, 100, 255}},
      {"plain graphic 41", 17, 3, {50, 200, 200}},
      {"visited room", 17, 8, {50, 200, 200}},
      {"rock tile", 17, 0, {0, 0, 0}},
      {"graphic 3 is no plain floor", 17, 1, {0, 0, 0}},
      {"stairs", 17, 30, {255, 5, 255}},
      {"chest", 17, 40, {255, 255, 0}},
      {"unvisited room", 31, 8, {0, 0, 0}},
      {"chest of an unvisited room", 31, 40, {0, 0, 0}},
      {"hidden stairs", 30, 10, {50, 200, 200}},
      {"hidden chest", 30, 40, {50, 200, 200}},
  };
  for (const Case& c : cases) {
    int x, y;
    corner(c.room, c.tile, &x, &y);
    ExpectNear(At(x, y), c.want, c.what);
  }
  // A pixel on the map's outline, checked for its fixed colour.
  ExpectNear(At(599, 100), {67, 68, 99}, "outline");
  // In the depth view the view rectangle is expected 14 pixels lower, one minimap room.
  ExpectNear(At(599 + 25, 5), {255, 255, 255}, "view rectangle, flat");
  Settings.MapDepthView = 1;
  Clear();
  DrawDungeonMiniMap(-1, -1);
  ExpectNear(At(599 + 25, 5 + 14), {255, 255, 255}, "view rectangle, depth");
}

// Sixteen rows of rooms, all plain floor graphic 1, so each strip's darkening can be read against
// one known colour.
TEST_F(DungeonViewTest, DepthViewStripsDarkenTowardTheTop) {
  for (int r = 0; r < 196; r++) DungeonCells[9][r].WallCode = 1;
  // The tiles are reset first to remove the overlay 5 that SetUp put on tile 2, leaving a uniform
  // floor.
  for (int t = 0; t <= 48; t++) RoomPatterns[1].Tiles[t] = RoomTile{};
  for (int t = 0; t <= 48; t++) RoomPatterns[1].Tiles[t].Words[kRoomTileFloorGraphic] = 1;
  Settings.MapDepthView = 1;
  Clear();
  DrawDungeonDepthView();
  const Rgb floor = RowColour(1);
  // Strip 0: 4 rows at alpha 10; the last strip (91) at alpha 255 ends at 544.
  ExpectNear(At(400, 1), {floor.r * 10 / 255, floor.g * 10 / 255, floor.b * 10 / 255}, "top strip");
  ExpectNear(At(400, 540), floor, "bottom strip");
  ExpectNear(At(400, 545), {0, 0, 0}, "below the strips");
  const Rgb mid = At(400, 100);  // strip 23, alpha 125
  // The middle strip is only bounded between the top and full colour, not matched exactly.
  EXPECT_GT(mid.g, floor.g * 10 / 255 + 5);
  EXPECT_LT(mid.g, floor.g - 5);
}

}  // namespace

// The dungeon view: rooms, stairs, chests, divisions, decorations, the depth
// view and the mini-map, seen through the dungeon camera.
#include "dungeon/dungeon_view.h"

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "effects/generic_sprite.h"
#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "map/map_view.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"

namespace {

// Draw types passed as the first argument of the DrawImagePart calls below; each decoration look
// picks one per kind.
constexpr int kPlainTransparent = 2, kOpaque = 1, kAlphaKeyed = 4, kAdditive = 5, kSubtractive = 6;

// Guards every DungeonCells[CurrentFloor] read: only floors 0..19 hold rooms, so any other floor
// draws nothing.
bool ShownFloor() { return CurrentFloor >= 0 && CurrentFloor < kDungeonFloors; }
int CurrentDungeon() { return ExplorationState[kExplorationCurrentDungeon]; }

// A room's top-left corner on the floor, in floor pixels.
int RoomX(int room) { return room % 14 * kDungeonRoomPixels; }
// Room 30 is column 2, row 2, so its corner is (448, 448).
int RoomY(int room) { return room / 14 * kDungeonRoomPixels; }
// Tiles run 7 to a room row, 32 pixels each: tile 17 sits at (96, 64) inside its room, the spot
// where other divisions are drawn.
int TileX(int tile) { return tile % 7 * 32; }
int TileY(int tile) { return tile / 7 * 32; }

// A chest to draw: kind 1 or 2 in the current dungeon and floor, not hidden, with a room and tile
// in range so its pixel place stays on the floor.
bool IsShownChest(const DungeonObject& o) {
  return (o.Kind == 1 || o.Kind == 2) && o.Dungeon == CurrentDungeon() && o.Floor == CurrentFloor &&
         o.Hidden == 0 && o.Cell >= 0 && o.Cell < kDungeonRooms && o.Tile >= 0 && o.Tile <= 48;
}
// Another division exploring this floor of this dungeon.
bool IsOtherExplorer(int d) {
  // Leaves out the exploring division, which DrawDungeonParty draws; divisions standing on another
  // map cell are left out even when their floor number matches.
  const Division& x = Divisions[d];
  return d != ExplorationState[kExplorationExploringDivision] && x.Status == 3 &&
         x.Floor == CurrentFloor && x.Cell == ExplorationState[kExplorationDungeonMapCell] &&
         x.FloorCell >= 0 && x.FloorCell < kDungeonRooms;
}

// The tile-set source row, draw type and alpha used for one decoration kind.
struct DecorationLook {
  int kind, spriteY, type, alpha;
};
// Kinds 6 and 8 share source row 1600 and differ only in alpha; a kind with no row here is not
// drawn at all.
constexpr DecorationLook kLooks[] = {
    {1, 1440, kPlainTransparent, 255}, {2, 1472, kPlainTransparent, 255},
    {3, 1504, kPlainTransparent, 255}, {4, 1536, kPlainTransparent, 255},
    {5, 1568, kPlainTransparent, 255}, {6, 1600, kAlphaKeyed, 150},
    {7, 1696, kSubtractive, 150},      {8, 1600, kAlphaKeyed, 220},
    {9, 1728, kAlphaKeyed, 255},       {10, 1760, kAlphaKeyed, 255},
    {11, 1792, kAdditive, 120},        {12, 1824, kAlphaKeyed, 255},
    {50, 1632, kOpaque, 255},          {51, 1664, kOpaque, 255},
};

// Keeps a 32-pixel chest or icon when any part of it can fall inside an 800 by 800 area.
bool InBox(int x, int y) { return x > -32 && x < 800 && y > -32 && y < 800; }

}  // namespace

// Puts the room about 272 pixels from the left and 176 (384 in the depth view) from the top,
// snapped to whole tiles: in the flat view room 30 gives (176, 272), snapped to (160, 256). The
// floor is 14 rooms of 224, 3136 pixels, so x stops at 2336 to keep an 800-wide view inside; in
// the depth view y stops at 2400, leaving the 736 rows its off-screen image holds.
void CenterDungeonCamera(int room) {
  const bool depth = Settings.MapDepthView == 1;
  int x = room % 14 * kDungeonRoomPixels - 272;
  int y = room / 14 * kDungeonRoomPixels - (depth ? 384 : 176);
  x = x / 32 * 32;  // toward zero
  y = y / 32 * 32;
  const int maxY = depth ? 2400 : 2592;
  DungeonCamera[0] = x < 0 ? 0 : x > 2336 ? 2336 : x;
  DungeonCamera[1] = y < 0 ? 0 : y > maxY ? maxY : y;
}

// Draws one of a pattern's 49 tiles: first the floor graphic, whose number times 32 is its source
// row (numbers below 1 take row 1024), then the overlays in words 4 to 6, each only when above 0.
// Out-of-range patterns or tiles draw nothing.
void DrawRoomTile(int pattern, int x, int y, int tile) {
  if (pattern < 0 || pattern >= kRoomPatternCount || tile < 0 || tile > 48) return;
  const int32_t* w = RoomPatterns[pattern].Tiles[tile].Words;
  const int floor = w[kRoomTileFloorGraphic];
  DrawImagePart(kOpaque, x, y, 0, floor < 1 ? 1024 : floor * 32, 32, 32, 255, DungeonTilesetImage,
                0);
  for (int o = 0; o < 3; o++) {
    const int g = w[kRoomTileOverlay0 + o];
    if (g > 0)
      DrawImagePart(kPlainTransparent, x, y, 0, g * 32, 32, 32, 255, DungeonTilesetImage, 0);
  }
}

// Lays the 49 tiles out 7 by 7; percent scales only the spacing (100 gives 32, 50 gives 16) while
// each tile stays 32 pixels. Tiles starting outside x -32..799 or y -32..735 are skipped, the last
// bound matching the 736-row depth-view image.
void DrawRoomPattern(int pattern, int x, int y, int percent) {
  const int step = percent * 32 / 100;
  for (int t = 0; t <= 48; t++) {
    const int tx = x + t % 7 * step, ty = y + t / 7 * step;
    if (tx >= -32 && tx <= 799 && ty >= -32 && ty <= 735) DrawRoomTile(pattern, tx, ty, t);
  }
}

// The look is found by scanning kLooks; a Tint above 0 goes to SetEffectTint, otherwise brightness
// is reset so an earlier tint does not carry over. Scale is a percent, so 150 draws at 1.5 times.
void DrawDecoration(const DungeonDecoration& d, int x, int y) {
  const DecorationLook* look = nullptr;
  for (const DecorationLook& l : kLooks) {
    if (l.kind == d.Kind) look = &l;
  }
  if (look == nullptr) return;
  if (d.Tint > 0) {
    SetEffectTint(d.Tint);
  } else {
    SetDrawBrightness(255, 255, 255);
  }
  const double scale = d.Scale / 100.0;
  DrawImagePartRotated(look->type, x, y, 0, look->spriteY, 32, 32, look->alpha, DungeonTilesetImage,
                       0, d.Angle, scale);
  // Kind 5 adds an orange additive glow from the UI sheet that follows RoomAnimationStep: step 0
  // gives alpha 240 at Scale+200 percent, step 6 gives 210 at Scale+218, step 7 gives 205 at
  // Scale+221 and step 15 gives 245 at Scale+197.
  if (d.Kind == 5) {
    const int t = RoomAnimationStep;
    const int alpha = t <= 6 ? 240 - 5 * t : 5 * t + 170;
    const double glow = (t <= 6 ? d.Scale + 200 + 3 * t : d.Scale + 242 - 3 * t) / 100.0;
    SetDrawBrightness(225, 105, 65);
    DrawImagePartRotated(kAdditive, x, y - 2, 0, 608, 32, 32, alpha, UiSheetImage, 0, d.Angle,
                         glow);
  } else if (d.Kind == 11) {
    const int t = DecorationPulseStep;
    const int alpha = t <= 24 ? 100 - 3 * t : 3 * t - 50;
    const double pulse = (t <= 24 ? d.Scale + t : d.Scale + 50 - t) / 100.0;
    DrawImagePartRotated(kAdditive, x, y, 0, look->spriteY, 32, 32, alpha, DungeonTilesetImage, 0,
                         d.Angle, pulse);
  }
  // Resets the brightness set by a tint or the orange glow, for the draws that follow.
  SetDrawBrightness(255, 255, 255);
}

// Rows 0..799 on the current floor and of the given layer, placed at room plus tile less the
// camera, are drawn when their corner lies within 96 pixels of an 800 by 640 area.
void DrawDungeonDecorations(int layer) {
  for (int i = 0; i < kDungeonDecorationRows - 2; i++) {
    const DungeonDecoration& d = DungeonDecorations[i];
    if (d.Kind <= 0 || d.Floor != CurrentFloor || d.Layer != layer) continue;
    if (d.Cell < 0 || d.Cell >= kDungeonRooms || d.Tile < 0 || d.Tile > 48) continue;
    const int x = RoomX(d.Cell) + TileX(d.Tile) - DungeonCamera[0];
    const int y = RoomY(d.Cell) + TileY(d.Tile) - DungeonCamera[1];
    if (x > -96 && x < 896 && y > -96 && y < 736) DrawDecoration(d, x, y);
  }
}

// Draws in layers: room patterns, layer 1 decorations, stairs, chests, other divisions, then layer
// 0 decorations, and advances RoomAnimationStep once. The first room is the one under the camera:
// camera (160, 256) gives column 0, row 1, room 14, with the grid shifted 160 left and 32 up.
void DrawDungeonRooms(int rows) {
  if (!ShownFloor()) return;
  const int camX = DungeonCamera[0], camY = DungeonCamera[1];
  int rooms[5][5];
  for (int i = 0; i < rows && i < 5; i++) {
    for (int j = 0; j < 5; j++) {
      int room = camX / kDungeonRoomPixels + j + (camY / kDungeonRoomPixels + i) * 14;
      // Indices above 196 fall back to room 0 so the DungeonCells read stays inside the array. At
      // the right edge column 14 would be the next row's first room, but with x stopping at 2336
      // that column starts at 800 or beyond and DrawRoomPattern skips it.
      if (room < 0 || room > 196) room = 0;
      rooms[i][j] = room;
      const int wall = DungeonCells[CurrentFloor][room].WallCode;
      // Rock, and codes without a pattern, draw as pattern 10.
      const int pattern = wall < 1 || wall >= kRoomPatternCount ? 10 : wall;
      DrawRoomPattern(pattern, j * kDungeonRoomPixels - camX % kDungeonRoomPixels,
                      i * kDungeonRoomPixels - camY % kDungeonRoomPixels, 100);
    }
  }
  DrawDungeonDecorations(1);
  for (int i = 0; i < rows && i < 5; i++) {
    for (int j = 0; j < 5; j++) {
      const DungeonCell& c = DungeonCells[CurrentFloor][rooms[i][j]];
      // Stairs draw only on a room, with a tile in 1..48, not hidden and leading to a floor 0..19.
      if (c.WallCode <= 0 || c.StairsTile <= 0 || c.StairsTile > 48 || c.StairsHidden != 0)
        continue;
      if (c.StairsFloor < 0 || c.StairsFloor >= kDungeonFloors) continue;
      const int x = j * kDungeonRoomPixels - camX % kDungeonRoomPixels + TileX(c.StairsTile);
      const int y = i * kDungeonRoomPixels - camY % kDungeonRoomPixels + TileY(c.StairsTile);
      // Source row 1344 for stairs to a lower-numbered floor, 1376 otherwise.
      DrawImagePart(kPlainTransparent, x, y, 0, CurrentFloor > c.StairsFloor ? 1344 : 1376, 32, 32,
                    255, DungeonTilesetImage, 0);
    }
  }
  // Chests come from the first 550 object rows, placed by room and tile in floor pixels less the
  // camera.
  for (int i = 0; i < 550; i++) {
    const DungeonObject& o = DungeonObjects[i];
    if (!IsShownChest(o)) continue;
    const int x = RoomX(o.Cell) + TileX(o.Tile) - camX, y = RoomY(o.Cell) + TileY(o.Tile) - camY;
    if (InBox(x, y)) DrawImagePart(kPlainTransparent, x, y, 0, 768, 32, 32, 255, UiSheetImage, 0);
  }
  // Other divisions are drawn at tile 17 of their room, 96 right and 64 down.
  for (int d = 1; d <= 1499; d++) {
    if (!IsOtherExplorer(d)) continue;
    const int room = Divisions[d].FloorCell;
    const int x = RoomX(room) + 96 - camX, y = RoomY(room) + 64 - camY;
    if (InBox(x, y)) DrawDivisionIcon(d, x, y, 1.0);
  }
  DrawDungeonDecorations(0);
  // Runs 0..15 and wraps, one step per call; the depth view calls this too, so each call moves the
  // kind-5 glow once.
  RoomAnimationStep = RoomAnimationStep >= 15 ? 0 : RoomAnimationStep + 1;
}

// Renders five rows of rooms into an 896 by 736 image, then copies it to the back buffer as 92
// strips of 8 source rows, each stretched to 800 wide: strip i takes source x from 3i/2 to
// 800-3i/2, so strip 0 uses the full width and strip 91 only 136..664. Strip heights,
// (5i+414)/100, grow from 4 to 8 and add up to 544 screen rows; alpha rises from 10 by 5 a strip
// and is 255 from strip 49 on.
void DrawDungeonDepthView() {
  const int image = CreateDrawableImage(896, 736);
  // When the image cannot be made, nothing is drawn, not even the black clear.
  if (image < 0) return;
  SelectDrawTarget(image);
  SetClipArea(0, 0, 896, 736);
  DrawDungeonRooms(5);
  SelectDrawTarget(kBackBuffer);
  SetClipArea(0, 0, 800, 600);
  // Black shows through the faint top strips and below the 544 rows the strips fill.
  DrawRectangle(0, 0, 800, 600, MakeColor(0, 0, 0), 1);
  int y = 0;
  for (int i = 0; i <= 91; i++) {
    const int sx = 3 * i / 2, h = (5 * i + 414) / 100;
    const int alpha = 10 + 5 * i > 255 ? 255 : 10 + 5 * i;
    // The strip's own size: the scale is 800 / source width across, h / 8 down.
    DrawImagePartStretched(kAlphaKeyed, 0, y, sx, 8 * i, 800 - 2 * sx, 8, alpha, image, 0, 800, h,
                           0);
    y += h;
  }
  // The image is made and freed on each call.
  DeleteImage(image);
  SetDrawBrightness(255, 255, 255);
}

// Each room is a 14-pixel square and each tile a 2-pixel dot, so the 14 by 14 rooms fill the
// 196-pixel frame; (-1, -1) puts the corner at (599, 5).
void DrawDungeonMiniMap(int x, int y) {
  if (x == -1 && y == -1) x = 599, y = 5;
  if (!ShownFloor()) return;
  // A dungeon without a visit row counts no room as visited, so no rooms or chests appear.
  const int row = DungeonVisitRow(CurrentDungeon());
  auto visited = [&](int room) {
    return row >= 0 && DungeonVisitFlags[row][CurrentFloor][room] != 0;
  };
  const int self = ExplorationState[kExplorationExploringDivision];
  const uint32_t magenta = MakeColor(255, 5, 255);
  for (int room = 0; room < kDungeonRooms; room++) {
    const DungeonCell& c = DungeonCells[CurrentFloor][room];
    if (c.WallCode <= 0 || !visited(room)) continue;
    const int cx = x + room % 14 * 14, cy = y + room / 14 * 14;
    const uint32_t colour = c.Exit == 1 ? MakeColor(100, 100, 255) : MakeColor(50, 200, 200);
    // Wall codes without a pattern still show stairs and the division but no floor dots; tiles
    // with floor graphic 1 or 41 become dots, in a bluer colour in the entrance room (Exit 1).
    if (c.WallCode < kRoomPatternCount) {
      for (int t = 0; t <= 48; t++) {
        const int g = RoomPatterns[c.WallCode].Tiles[t].Words[kRoomTileFloorGraphic];
        if (g == 1 || g == 41)
          DrawBlendedBox(cx + t % 7 * 2, cy + t / 7 * 2, 2, 2, colour, 0, 0, 255);
      }
    }
    // Visible stairs get a 2-pixel dot and a fainter 6-pixel square around it.
    if (c.StairsTile > 0 && c.StairsTile <= 48 && c.StairsHidden == 0) {
      const int sx = cx + c.StairsTile % 7 * 2, sy = cy + c.StairsTile / 7 * 2;
      DrawBlendedBox(sx, sy, 2, 2, magenta, 0, 0, 255);
      DrawBlendedBox(sx - 2, sy - 2, 6, 6, magenta, 0, 1, 150);
    }
    // The exploring division's icon at a fifth of its size over its room.
    if (IsDivisionId(self) && Divisions[self].FloorCell == room)
      DrawDivisionIcon(self, cx - 9, cy - 18, 0.2);
  }
  for (int i = 0; i < 550; i++) {
    const DungeonObject& o = DungeonObjects[i];
    if (!IsShownChest(o) || !visited(o.Cell)) continue;
    DrawBlendedBox(x + o.Cell % 14 * 14 + o.Tile % 7 * 2, y + o.Cell / 14 * 14 + o.Tile / 7 * 2, 2,
                   2, MakeColor(255, 255, 0), 0, 0, 255);
  }
  const uint32_t blue = MakeColor(55, 55, 255);
  for (int d = 1; d <= 1499; d++) {
    if (!IsOtherExplorer(d)) continue;
    const int room = Divisions[d].FloorCell;
    // Other divisions show at tile 17 of their room, as in the room view; unlike rooms and chests
    // they appear whether or not their room has been visited.
    const int bx = x + room % 14 * 14 + 17 % 7 * 2, by = y + room / 14 * 14 + 17 / 7 * 2;
    DrawBlendedBox(bx, by, 2, 2, blue, 0, 0, 255);
    DrawBlendedBox(bx - 2, by - 2, 6, 6, blue, 0, 1, 150);
  }
  SetDrawBlendMode(kBlendNone, 255);
  SetDrawBrightness(255, 255, 255);
  DrawRectangle(x, y, x + 196, y + 196, MakeColor(67, 68, 99), 0);
  // Each 32-pixel tile is 2 mini-map pixels, so the white box marks an 800 by 544 floor-pixel view
  // at the camera; the depth view moves it down 14, the height of one room.
  const int vx = x + DungeonCamera[0] / 32 * 2;
  const int vy = y + DungeonCamera[1] / 32 * 2 + (Settings.MapDepthView == 1 ? 14 : 0);
  DrawRectangle(vx, vy, vx + 50, vy + 34, MakeColor(255, 255, 255), 0);
}

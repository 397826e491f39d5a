// The mini-map, the world map, scrolling, the map cursor, picking, centring
// and the nearest open cell.
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "map/depth_projection.h"
#include "map/map_images.h"
#include "map/map_sprites.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"

namespace {

// Any index inside the cell table, including 0.
int IsFieldCell(int cell) { return cell >= 0 && cell < kMapCellCount; }

// Both bounds are inclusive.
int InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Around the mini-map a held button neither scrolls nor jumps.
int IsMiniMapDeadPlace(int x, int y) {
  // Two full-height strips beside the mini-map, x 320..336 and 462..481, plus the band above it, y
  // 470..509.
  return InRange(x, 320, 336) || InRange(x, 462, 481) ||
         (InRange(x, 320, 464) && InRange(y, 470, 509));
}

// A 126 x 90 pixel area, one pixel per cell.
int IsOnMiniMap(int x, int y) { return InRange(x, 337, 462) && InRange(y, 510, 599); }

int ScrollMaxY() { return Settings.MapDepthView == 1 ? kScrollMaxYDepth : kScrollMaxYFlat; }

// The world map's division dot and the mini-map's both pulse; base scale in hundredths.
double DotScale(int base) {
  // PulseStep cycles 0..50. The scale rises from base/100 to (24 + base)/100, then falls from (25
  // + base)/100 to (1 + base)/100. For base 10 that is 0.10 up to 0.34, then 0.35 down to 0.11,
  // then 0.10 at step 50.
  int p = PulseStep;
  if (InRange(p, 0, 24)) return (p + base) / 100.0;
  if (InRange(p, 25, 49)) return (50 + base - p) / 100.0;
  return base / 100.0;
}

// cellSize converts a cell's column and row to pixels; offset pulls the sprite up and left to
// centre it.
void DrawDivisionDots(int x, int y, int cellSize, int offset, int scaleBase) {
  for (int d = 1; d <= kMaxDivisionId; ++d) {
    const Division& v = Divisions[d];
    if (v.Status != kDivisionOnMap || !IsFieldCell(v.Cell)) continue;
    SetRelationColor(v.Country, 0);
    int column = v.Cell % kMapColumns, row = v.Cell / kMapColumns;
    DrawSprite(5, x + cellSize * column - offset, y + cellSize * row - offset, kSpriteGlowDot, 255,
               DotScale(scaleBase));
  }
  // Each dot is tinted with its country's relation colour, so the brightness is reset once after
  // all dots.
  ResetBrightness();
}

// Mode 1 keeps terrain 10 (base marker), mode 2 terrain 8 (town), mode 3 terrain 15 (dungeon),
// mode 4 all but 15; any other mode keeps everything.
int PassesDisplayMode(int terrain, int mode) {
  switch (mode) {
    case 1:
      return terrain == 10;
    case 2:
      return terrain == 8;
    case 3:
      return terrain == 15;
    case 4:
      return terrain != 15;
    default:
      return 1;
  }
}

// A gauge bar of the world map, h pixels high with its bottom at y.
void DrawWorldGauge(int x, int y, int h, int r, int g, int b) {
  // h is a count drawn at one pixel each, capped at 100; zero or less draws nothing. The 3-pixel
  // bar grows upward from y.
  if (h <= 0) return;
  if (h > 100) h = 100;
  SetDrawBrightness(r, g, b);
  DrawImagePartStretched(4, x, y - h, 0, kSpriteGaugeBar, 32, 32, 180, UiSheetImage, 0, 3, h, 0);
}

void DrawWorldBase(int base, int x, int y, int mode) {
  const Base& b = Bases[base];
  MapCell& c = MapCells[b.Cell];
  int px = x + 6 * (c.X / 32), py = y + 6 * (c.Y / 32);
  // The relation tint is used only when both the owner and the player are valid countries;
  // otherwise the marker is drawn untinted.
  if (!IsCountryId(b.Owner) || !IsCountryId(ScenarioState.PlayerCountry))
    ResetBrightness();
  else
    SetRelationColor(b.Owner, 1);
  int sprite = c.Terrain == 8    ? kSpriteTownMarker
               : c.Terrain == 10 ? kSpriteBaseMarker
               : c.Terrain == 15 ? kSpriteDungeonMarker
                                 : -1;
  if (sprite >= 0) {
    // The marker is drawn twice, in blend 6 and then in blend 2, one pixel up and left.
    DrawSprite(6, px - 12, py - 12, sprite, 255, 0.5);
    DrawSprite(2, px - 13, py - 13, sprite, 255, 0.5);
  }
  // The marker is shown in every mode; the gauges, flag and name only in modes that pass this
  // terrain.
  if (!PassesDisplayMode(c.Terrain, mode)) {
    ResetBrightness();
    return;
  }
  int lx = px - 12, ly = py + 4;
  int settlement = c.Terrain == 8 || c.Terrain == 10;
  if (settlement) {
    // Cyan for free characters and yellow for divisions, 4 pixels apart.
    DrawWorldGauge(lx + 12, ly, b.FreeCharacterCount, 0, 255, 255);
    DrawWorldGauge(lx + 16, ly, b.DivisionCount, 255, 255, 0);
  }
  ResetBrightness();
  if (settlement) DrawBaseFlag(b.Cell, lx + 3, ly - 22, c.AnimStep, 0.5);
  if (settlement || c.Terrain == 15) {
    // The name is copied so that terminating it leaves BaseNames unchanged. It is drawn twice: a
    // grey shadow one pixel down and right, then white.
    NameText name = BaseNames[base];
    TerminateField(name.Text, sizeof name.Text);
    DrawColoredText(lx + 4, ly + 1, name.Text, 55, 55, 55, TinyFont);
    DrawColoredText(lx + 3, ly, name.Text, 255, 255, 255, TinyFont);
  }
  // Steps 0..15 and then wraps; an out-of-range value restarts at 0. Each draw advances it by one.
  c.AnimStep = c.AnimStep >= 0 && c.AnimStep < 15 ? c.AnimStep + 1 : 0;
}

}  // namespace

// Draws nothing outside the field view. (-1, -1) selects the standard position.
void DrawMiniMap(int x, int y) {
  if (MapViewMode != 0) return;
  if (x == -1 && y == -1) {
    x = kMiniMapX;
    y = kMiniMapY;
  }
  RefreshMapImages();
  ResetBrightness();
  DrawImagePart(0, x, y, 0, 0, kMiniMapWidth, kMiniMapHeight, 255, MiniMapImage, 0);
  DrawRectangle(x, y, x + kMiniMapWidth, y + kMiniMapHeight, MakeColor(67, 68, 99), 0);
  // Scroll divided by 32 gives the cell, which is one mini-map pixel, so the 25 x 14 rectangle
  // marks the cells in view.
  int vx = x + MapScrollX / 32, vy = y + MapScrollY / 32;
  DrawRectangle(vx, vy, vx + 25, vy + 14, MakeColor(255, 255, 255), 0);
  // The dot is centred on the division's pixel.
  DrawDivisionDots(x, y, 1, 16, 10);
}

namespace {

// The world map's backdrop: black, the blue stripes, the overview. It does not
// change while the map is the same, so it is drawn once into an image.
struct WorldBackdrop {
  // The cached picture with the position and the overview image, and its stamp, that it was drawn
  // from. Any change to these forces a redraw.
  CachedImage image;
  int x = 0, y = 0;
  int overview = -1;
  uint64_t overviewStamp = 0;
};
WorldBackdrop gBackdrop;

void DrawWorldBackdropParts(int x, int y) {
  DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 255);
  // 55 stripes, from y = 540 up to y = 0, with alpha 4i: transparent at the bottom and 216 at the
  // top.
  for (int i = 0; i < 55; ++i) {
    DrawBlendedBox(0, 540 - 10 * i, 800, 10, MakeColor(81, 121, 213), 0, 1, 4 * i);
  }
  SetDrawBlendMode(kBlendNone, 255);
  // A 6-pixel border of the overview is cut off: source 6..743 x 6..533.
  DrawImagePart(2, x + 6, y + 6, 6, 6, 738, 528, 255, WorldOverviewImage, 0);
}

// Every pixel of the backdrop is set whatever was there before, so one
// opaque copy of the cached picture gives the same screen.
void DrawWorldBackdrop(int x, int y) {
  // Runs first, so the stamp read below belongs to the rebuilt overview.
  RefreshMapImages();
  WorldBackdrop& c = gBackdrop;
  if (QuitFlag != 0) {  // nothing but the stripes is drawn then
    DrawWorldBackdropParts(x, y);
    return;
  }
  const uint64_t stamp = GetImageStamp(WorldOverviewImage);
  if (!c.image.Valid() || c.x != x || c.y != y || c.overview != WorldOverviewImage ||
      c.overviewStamp != stamp) {
    // When no image can be made, the parts are drawn straight to the screen for this frame and
    // nothing is cached.
    int image = CreateDrawableImage(kScreenWidth, kScreenHeight);
    if (image == -1) {
      DrawWorldBackdropParts(x, y);
      return;
    }
    {
      // The keeper restores the screen's target and clip at the end of this block, before the
      // cached copy is drawn.
      DrawTargetKeeper keep;
      SelectDrawTarget(image);
      DrawWorldBackdropParts(x, y);
    }
    // Take releases the previous picture before it stores the new one.
    c.image.Take(image);
    c.x = x;
    c.y = y;
    c.overview = WorldOverviewImage;
    c.overviewStamp = stamp;
  }
  DrawImagePart(0, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 255, c.image.handle, 0);
}

}  // namespace

void ResetWorldMapBackdrop() { gBackdrop.image.Release(); }

void DrawWorldMap(int x, int y, int mode) {
  if (x == -1) x = kWorldMapX;
  if (y == -1) y = 30;
  ResetBrightness();
  DrawWorldBackdrop(x, y);
  for (int base = 1; base <= kMaxBaseId; ++base) {
    const Base& b = Bases[base];
    // Bases with cell 0, outside the table, or hidden are skipped.
    if (b.Cell <= 0 || !IsFieldCell(b.Cell) || b.Hidden == 1) continue;
    DrawWorldBase(base, x, y, mode);
  }
  DrawDivisionDots(x, y, 6, 12, 30);
  ResetBrightness();
  // Both counters advance once per world-map draw: tiles cycle 0..15, and the pulse cycles 0..50
  // for DotScale.
  TileAnimStep = TileAnimStep >= 0 && TileAnimStep < 15 ? TileAnimStep + 1 : 0;
  PulseStep = PulseStep >= 0 && PulseStep < 50 ? PulseStep + 1 : 0;
}

// The field views' range, whatever view is shown now.
void ClampFieldScroll() {
  // Snaps to a whole cell first, then clamps. Division truncates toward zero, so -40 becomes -32.
  MapScrollX = ClampRange(MapScrollX / 32 * 32, kScrollMin, kScrollMaxX);
  MapScrollY = ClampRange(MapScrollY / 32 * 32, kScrollMin, ScrollMaxY());
}

void ClampMapScroll() {
  MapScrollX = MapScrollX / 32 * 32;
  MapScrollY = MapScrollY / 32 * 32;
  // On the world map the scroll is snapped but not clamped.
  if (MapViewMode != 0) return;
  ClampFieldScroll();
}

void SetMapViewMode(int mode) {
  MapViewMode = mode;
  ClampMapScroll();
}

void ScrollMapByInput() {
  if (MapViewMode != 0) return;
  // Shift moves 128 pixels (four cells) a frame, otherwise one cell.
  int step = WasKeyPressed(kSlotLShift, 0) || WasKeyPressed(kSlotRShift, 0) ? 128 : 32;
  if (WasKeyPressed(kSlotLeft, 0)) MapScrollX -= step;
  if (WasKeyPressed(kSlotRight, 0)) MapScrollX += step;
  if (WasKeyPressed(kSlotUp, 0)) MapScrollY -= step;
  if (WasKeyPressed(kSlotDown, 0)) MapScrollY += step;
  if (WasMouseClicked(0, kClickHeld)) {
    int x = MousePosition[0], y = MousePosition[1];
    if (!IsMiniMapDeadPlace(x, y)) {
      // Within the map area, a held button in the 64-pixel bands at the edges scrolls, as the
      // arrow keys do.
      if (y < kMapAreaHeight) {
        if (InRange(x, 0, 63)) MapScrollX -= step;
        if (InRange(x, 736, 799)) MapScrollX += step;
        if (InRange(y, 0, 63)) MapScrollY -= step;
        if (InRange(y, 480, 543)) MapScrollY += step;
      }
      // The pixel offset into the mini-map times 32 gives the scroll. The depth view subtracts 128
      // more, e.g. 40 pixels in gives 1280 flat and 1152 in the depth view.
      if (IsOnMiniMap(x, y)) {
        int less = Settings.MapDepthView == 1 ? 128 : 0;
        MapScrollX = (x - kMiniMapX) * 32 - less;
        MapScrollY = (y - kMiniMapY) * 32 - less;
      }
    }
  }
  ClampMapScroll();
}

// Returns the cell under the pointer, or 0 when the pointer is on the mini-map, below the map
// area, or over an arrow it draws. The world map hands over to PickWorldMapBase.
int DrawMapCursor() {
  if (MapViewMode == 1) return PickWorldMapBase();
  DepthPickBlocked = 0;
  int px = MousePosition[0], py = MousePosition[1];
  int column = (px + MapScrollX) / 32, row = (py + MapScrollY) / 32;
  int cell = ClampCellIndex(row * kMapColumns + column);
  int x = column * 32 - MapScrollX, y = row * 32 - MapScrollY;

  if (IsOnMiniMap(px, py)) {
    // The rectangle is cut at the mini-map's right edge (462) and at the screen bottom (600).
    int w = px + 25 > 462 ? 462 - px : 25;
    int h = py + 14 > 600 ? 600 - py : 14;
    DrawRectangle(px, py, px + w, py + h, MakeColor(205, 205, 255), 0);
    return 0;
  }
  if (py >= kMapAreaHeight) return 0;
  // The inner field returns its cell in both views, but the cursor sprite is drawn only in the
  // flat view, on a cell with terrain.
  if (cell > 0 && x >= 64 && x < 736 && y >= 64 && y < 480) {
    if (Settings.MapDepthView != 1 && IsFieldCell(cell) && MapCells[cell].Terrain > 0) {
      DrawSprite(2, x, y, kSpriteCursor, 255, 1.0);
    }
    return cell;
  }
  if (IsMiniMapDeadPlace(px, py)) return 0;

  int left = InRange(x, 0, 63), right = InRange(x, 736, 800);
  int top = InRange(y, 0, 63), bottom = InRange(y, 480, 543);
  int sideY = InRange(y, 64, 479), middleX = InRange(x, 64, 735);
  int canLeft = MapScrollX > kScrollMin, canRight = MapScrollX < kScrollMaxX;
  int canUp = MapScrollY > kScrollMin, canDown = MapScrollY < kScrollMaxYDepth;
  int sprite = -1;
  double angle = 0;
  // Edges are tested before corners, and a corner arrow needs both directions open. Example: x 10,
  // y 200 with scroll room to the left gives the edge arrow turned 270 degrees.
  if (left && sideY && canLeft) {
    sprite = kSpriteEdgeArrow;
    angle = 270;
  } else if (right && sideY && canRight) {
    sprite = kSpriteEdgeArrow;
    angle = 90;
  } else if (middleX && top && canUp) {
    sprite = kSpriteEdgeArrow;
    angle = 0;
  } else if (middleX && bottom && canDown) {
    sprite = kSpriteEdgeArrow;
    angle = 180;
  } else if (left && top && canLeft && canUp) {
    sprite = kSpriteCornerArrow;
    angle = 270;
  } else if (right && top && canRight && canUp) {
    sprite = kSpriteCornerArrow;
    angle = 0;
  } else if (left && bottom && canLeft && canDown) {
    sprite = kSpriteCornerArrow;
    angle = 180;
  } else if (right && bottom && canRight && canDown) {
    sprite = kSpriteCornerArrow;
    angle = 90;
  }
  // While an arrow shows, the pointer picks nothing.
  if (sprite >= 0) {
    DrawImagePartRotated(4, x, y, 0, sprite, 32, 32, 200, UiSheetImage, 0, angle, 1.0);
    return 0;
  }
  // Reached in an edge band when scrolling that way is not possible, so that cell can still be
  // picked.
  return cell;
}

int PickWorldMapBase() {
  int px = MousePosition[0], py = MousePosition[1];
  int result = 0, fx = 0, fy = 0;
  for (int base = 1; base <= kMaxBaseId; ++base) {
    int cell = Bases[base].Cell;
    // The scan stops at the first base with cell 0.
    if (cell == 0) break;
    if (!IsFieldCell(cell)) continue;
    int a = 6 * (MapCells[cell].X / 32) + kWorldMapX, b = 6 * (MapCells[cell].Y / 32);
    // Each base answers in a 16 x 16 box from (a - 5, b - 5). Later bases overwrite earlier
    // matches, so the last one in the box wins.
    if (a - 5 <= px && px < a + 11 && b - 5 <= py && py < b + 11) {
      result = cell;
      fx = a - 13;
      fy = b - 13;
    }
  }
  if (result != 0) DrawSprite(2, fx, fy, kSpriteCursor, 255, 1.0);
  return result;
}

// Negative values and values above kMapCellCount give 0.
int ClampCellIndex(int index) { return index < 0 || index > kMapCellCount ? 0 : index; }

void CenterMapOnCell(int cell) {
  cell = ClampCellIndex(cell);
  const MapCell& c = MapCells[cell];
  // The depth view centres with offsets of 360 and 392, the flat view with half the screen width
  // (400) and 272.
  if (Settings.MapDepthView == 1) {
    MapScrollX = c.X - 360;
    MapScrollY = c.Y - 392;
  } else {
    MapScrollX = c.X - 400;
    MapScrollY = c.Y - 272;
  }
  // A cell position from a damaged map must not carry the scroll out of the
  // field, even while the world map is shown.
  ClampFieldScroll();
}

void PointMouseAtCell(int cell, int mode) {
  // Does nothing while the settings turn pointer moves off.
  if (Settings.MouseMoveOff > 0) return;
  if (mode == -1) mode = MapViewMode;
  cell = ClampCellIndex(cell);
  const MapCell& c = MapCells[cell];
  int x = 0, y = 0;
  if (mode == 0) {
    if (Settings.MapDepthView == 1) {
      // ProjectDepthCell fills DepthCellX and DepthCellY, and the pointer goes 23 pixels right and
      // 10 down from there.
      ProjectDepthCell(cell);
      x = DepthCellX + 23;
      y = DepthCellY + 10;
    } else {
      // Aims at the cell's centre, 16 pixels in.
      x = c.X - MapScrollX + 16;
      y = c.Y - MapScrollY + 16;
    }
  } else if (mode == 1) {
    x = 6 * (c.X / 32) + kWorldMapX;
    y = 6 * (c.Y / 32);
  }
  // The pointer stays on the screen.
  x = ClampRange(x, 0, kScreenWidth - 1);
  y = ClampRange(y, 0, kScreenHeight - 1);
  SetMousePosition(x, y);
  // The stored position is updated too, so reads later in the same frame see where the pointer
  // went.
  MousePosition[0] = x;
  MousePosition[1] = y;
}

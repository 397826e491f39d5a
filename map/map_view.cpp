#include "map/map_view.h"

#include <cstring>
#include <vector>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "map/depth_projection.h"
#include "map/map_images.h"
#include "map/map_sprites.h"
#include "map/move_maps.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"

int32_t MapScrollX = 0;
int32_t MapScrollY = 0;
int32_t MapViewMode = 0;
int32_t WorldMapDisplayMode = 0;
int32_t TileAnimStep = 0;
int32_t PulseStep = 0;
int32_t MapDimmed = 0;
int32_t DepthPickBlocked = 0;
int32_t DepthCellX = 0;
int32_t DepthCellY = 0;

namespace {

int DepthViewImage = -1;

const uint32_t kBlack = 0;

int StepOf(int value, int count) { return value >= 0 && value < count - 1 ? value + 1 : 0; }

void AdvanceCellAnimation(int cell) {
  MapCells[cell].AnimStep = StepOf(MapCells[cell].AnimStep, 16);
}

void AdvanceMapAnimation() {
  TileAnimStep = StepOf(TileAnimStep, 16);
  PulseStep = StepOf(PulseStep, 51);
}

int IsFieldCell(int cell) { return cell >= 0 && cell < kMapCellCount; }

int OwnerOfCellBase(int cell) {
  int base = MapCells[cell].Base;
  return IsBaseId(base) ? Bases[base].Owner : 0;
}

// Alpha of the pulsing base marker.
int MarkerAlpha() {
  int p = PulseStep;
  if (p >= 0 && p <= 24) return 50 + 5 * p;
  if (p >= 25 && p <= 49) return 300 - 5 * p;
  return 50;
}

// Alpha of a division icon's glow.
int GlowAlpha() {
  int p = PulseStep;
  if (p >= 0 && p <= 24) return 5 * p;
  if (p >= 25 && p <= 49) return 250 - 5 * p;
  return 0;
}

int IsTownOrCastle(int terrain) { return terrain == 8 || terrain == 10; }

// Water tiles (80..96) show three pictures in turn.
int WaterPhase() {
  if (TileAnimStep >= 5 && TileAnimStep <= 9) return 1;
  if (TileAnimStep >= 10 && TileAnimStep <= 14) return 2;
  return 0;
}

int AnimatedTile(int t) {
  static const int kPhaseOffset[3] = {0, 200, 220};
  return t >= 80 && t <= 96 ? t + kPhaseOffset[WaterPhase()] : t;
}

// The seven tile layers from sheet (the tile sheet or a tinted copy); ids
// outside the atlas draw nothing.
void DrawCellTiles(int cell, int x, int y, int sheet) {
  for (int layer = 0; layer < 7; ++layer) {
    int t = AnimatedTile(MapCells[cell].Tiles[layer]);
    if (t < 0 || t >= kTileAtlasPositionCount) continue;
    const TileAtlasPosition& at = TileAtlasPositions[t];
    if (layer == 0) {
      DrawImagePart(0, x, y, at.SourceX, at.SourceY, 32, 32, 255, sheet, 0);
    } else if (at.SourceX != 0 || at.SourceY != 0) {
      DrawImagePart(2, x, y, at.SourceX, at.SourceY, 32, 32, 255, sheet, 0);
    }
  }
}

// Whether the cell's ground tile, drawn at (x, y), covers the 32 x 32 block
// there with opaque pixels (a sheet of w x h).
bool GroundCoversBlock(int cell, int sheetW, int sheetH) {
  int t = AnimatedTile(MapCells[cell].Tiles[0]);
  if (t < 0 || t >= kTileAtlasPositionCount) return false;
  const TileAtlasPosition& at = TileAtlasPositions[t];
  return at.SourceX >= 0 && at.SourceY >= 0 && at.SourceX + 32 <= sheetW &&
         at.SourceY + 32 <= sheetH;
}

// The brightness of a time of day; false for values outside 0..14 (no lighting).
bool TimeOfDayTint(int t, int* r, int* g, int* b) {
  if (t >= 0 && t <= 4) {
    *r = *g = 205 + 10 * t;
    *b = 235 + 5 * t;
  } else if (t >= 5 && t <= 9) {
    *r = 255 - (t - 5);
    *g = *b = 225 - 5 * (t - 5);
  } else if (t >= 10 && t <= 14) {
    *r = *g = 185 - 25 * (t - 10);
    *b = 235 + 5 * (t - 10);
  } else {
    return false;
  }
  return true;
}

// The tile sheet with a lighting already in it: made once per sheet and
// brightness instead of tinting every tile on every frame.
struct TintedSheet {
  CachedImage image;
  int source = -1;
  uint64_t sourceStamp = 0;
  int r = -1, g = -1, b = -1;
};
TintedSheet gTintedSheet;

int TintedTileSheet(int r, int g, int b) {
  TintedSheet& s = gTintedSheet;
  const uint64_t stamp = GetImageStamp(MapTileImage);
  if (stamp == 0) return MapTileImage;  // no sheet: nothing is drawn either way
  if (!s.image.Valid() || s.source != MapTileImage || s.sourceStamp != stamp || s.r != r ||
      s.g != g || s.b != b) {
    s.image.Take(CreateTintedImage(MapTileImage, r, g, b));
    s.source = MapTileImage;
    s.sourceStamp = stamp;
    s.r = r;
    s.g = g;
    s.b = b;
  }
  return s.image.handle;
}

// The flat view's cells with their ground tiles in the lighting of the time
// of day (as SetTimeOfDayLighting would tint them), the overlays after.
void DrawLitCellTiles(int cell, int x, int y) {
  int r, g, b;
  if (TimeOfDayTint(ScenarioState.TimeOfDay, &r, &g, &b)) {
    ResetBrightness();
    DrawCellTiles(cell, x, y, TintedTileSheet(r, g, b));
  } else {
    DrawCellTiles(cell, x, y, MapTileImage);  // in the brightness as it stands
  }
}

void DrawBaseMarker(int cell, int x, int y, int withDormant) {
  SetRelationColor(OwnerOfCellBase(cell), withDormant);
  DrawSprite(5, x, y, kSpriteBaseMarker, MarkerAlpha(), 1.0);
}

void DrawAttackMarker(int x, int y, int shadowY, double scale) {
  DrawSprite(6, x + 1, shadowY, kSpriteAttackMarker, 100, scale);
  DrawSprite(4, x, y, kSpriteAttackMarker, 200, scale);
  DrawSprite(5, x, y, kSpriteAttackMarker, 100, scale);
}

int FirstBlockCell() { return MapScrollX / 32 + MapScrollY / 32 * kMapColumns; }

}  // namespace

// ---------------------------------------------------------------- colours

static const unsigned char kCountryColors[30][3] = {
    {255, 255, 255}, {0, 128, 255},   {100, 100, 100}, {218, 84, 0},    {168, 255, 168},
    {255, 38, 0},    {140, 116, 177}, {56, 255, 255},  {255, 201, 143}, {175, 135, 175},
    {255, 206, 16},  {183, 207, 159}, {255, 28, 255},  {250, 0, 134},   {255, 102, 43},
    {191, 127, 255}, {191, 159, 127}, {192, 192, 0},   {255, 255, 140}, {159, 207, 255},
    {189, 196, 206}, {255, 255, 196}, {224, 224, 0},   {255, 196, 196}, {127, 127, 206},
    {0, 127, 127},   {127, 0, 127},   {127, 0, 0},     {0, 127, 0},     {0, 0, 127}};

void SetCountryColor(int country) {
  if (country == 100) {
    SetDrawBrightness(157, 151, 98);
  } else if (country >= 1 && country <= 29) {
    const unsigned char* c = kCountryColors[country];
    SetDrawBrightness(c[0], c[1], c[2]);
  } else {
    SetDrawBrightness(255, 255, 255);
  }
}

void SetRelationColor(int country, int withDormant) {
  int player = ScenarioState.PlayerCountry;
  if (!IsCountryId(country)) {
    SetDrawBrightness(255, 255, 255);
  } else if (withDormant && Countries[country].Dormant == 1) {
    SetDrawBrightness(255, 255, 55);
  } else if (country == player) {
    SetDrawBrightness(55, 55, 255);
  } else if (IsCountryId(player) && Relations[player][country].Status >= 1) {
    SetDrawBrightness(55, 255, 55);
  } else {
    SetDrawBrightness(255, 55, 55);
  }
}

void SetTimeOfDayLighting(int t) {
  int r, g, b;
  if (TimeOfDayTint(t, &r, &g, &b)) SetDrawBrightness(r, g, b);
}

// ---------------------------------------------------------------- markers and icons

void DrawBaseFlag(int cell, int x, int y, int frameStep, double scale) {
  if (ScenarioState.TurnPhase == 3 || !IsMapCell(cell)) return;
  int step = frameStep >= 0 && frameStep <= 15 ? frameStep : 0;
  static const int kFrames[4] = {kSpriteFlag, kSpriteFlag + 32, kSpriteFlag + 64, kSpriteFlag + 32};
  SetCountryColor(OwnerOfCellBase(cell));
  DrawSprite(4, x, y, kFrames[step / 4], 255, scale);
  ResetBrightness();
}

void DrawDivisionIcon(int division, int x, int y, double scale) {
  if (!IsDivisionId(division)) return;
  const Division& d = Divisions[division];
  int leader = d.Members[0];
  if (!IsCharacterId(leader)) return;
  int face = CharacterProfiles[leader].FaceNumber - 1;
  if (CharacterProfiles[leader].FaceNumber == 0) {
    int gender = CharacterProfiles[leader].Gender == 1 ? 1 : 0;
    face = ClassDefinitionOf(CharacterStates[leader].Class).DefaultFaces[gender] - 1;
    if (face < 0) face = 0;
  }
  if (face < 0 || face >= 100) return;
  int image = FaceIconImages[face];

  DrawImageRotated(6, x + 2, y + 2, 255, image, 0, 0, scale);
  int mine = IsCountryId(d.Country) && d.Country == ScenarioState.PlayerCountry;
  if (mine) {
    static const int kActedGrey[3][3] = {{55, 55, 255}, {105, 105, 175}, {155, 155, 155}};
    int acted = d.Acted >= 0 && d.Acted <= 2 ? d.Acted : 0;
    SetDrawBrightness(kActedGrey[acted][0], kActedGrey[acted][1], kActedGrey[acted][2]);
  } else {
    SetRelationColor(d.Country, 1);
  }
  DrawImageRotated(4, x, y, 255, image, 0, 0, scale);
  ResetBrightness();
  if (!(mine && d.Acted == 2)) DrawImageRotated(5, x, y, GlowAlpha(), image, 0, 0, scale);
}

void DrawReachMark(int cell, int x, int y) {
  if (!IsMapCell(cell)) return;
  int reach = ReachMap[cell];
  if (reach != 1 && reach != 2) return;
  if (reach == 1)
    ResetBrightness();
  else
    SetDrawBrightness(255, 55, 55);
  int step = TileAnimStep >= 0 && TileAnimStep <= 15 ? TileAnimStep : 0;
  DrawSprite(5, x, y, kSpriteReachMark, 230 - 12 * step, (55 + 3 * step) / 100.0);
  ResetBrightness();
}

// ---------------------------------------------------------------- flat view

void DrawFlatMapCell(int cell, int x, int y) {
  if (!IsFieldCell(cell)) return;
  const MapCell& c = MapCells[cell];
  DrawLitCellTiles(cell, x, y);
  ResetBrightness();
  if (ReachMap[cell] == 1) DrawReachMark(cell, x, y);
  if (IsTownOrCastle(c.Terrain)) {
    DrawBaseMarker(cell, x, y, 0);
    DrawBaseFlag(cell, x + 10, y - 16, c.AnimStep, 1.0);
    ResetBrightness();
  }
  if (c.Division != 0) {
    DrawDivisionIcon(c.Division, x, y - 6, 0.8);
    int px = MousePosition[0], py = MousePosition[1];
    if (x <= px && px < x + 32 && y <= py && py < y + 32)
      DrawDivisionIcon(c.Division, x, y - 9, 1.0);
  }
  if (ReachMap[cell] == 2) {
    DrawReachMark(cell, x, y);
    DrawAttackMarker(x, y, y + 1, (100 + TileAnimStep / 2) / 100.0);
  }
  ResetBrightness();
}

namespace {

// The flat view's black under the map: only where no opaque ground tile will
// be drawn over it (blocks of the 32-pixel grid) and below the map area.
void ClearUncoveredMapArea(int first) {
  constexpr int kBlocksX = kMapAreaWidth / 32, kBlocksY = kMapAreaHeight / 32;
  bool covered[kBlocksY][kBlocksX] = {};
  int w = 0, h = 0;
  if (QuitFlag == 0 && GetImageSize(MapTileImage, &w, &h) == 0) {
    for (int cell = first; cell < kMapCellCount; ++cell) {
      int x = MapCells[cell].X - MapScrollX;
      int y = MapCells[cell].Y - MapScrollY;
      if (y >= kMapAreaHeight) break;
      if (x >= 0 && x < kMapAreaWidth && y >= 0 && x % 32 == 0 && y % 32 == 0 &&
          GroundCoversBlock(cell, w, h)) {
        covered[y / 32][x / 32] = true;
      }
    }
  }
  SetDrawBlendMode(kBlendNone, 255);
  DrawRectangle(0, kMapAreaHeight, kScreenWidth, kScreenHeight, kBlack, 1);
  for (int row = 0; row < kBlocksY; ++row) {
    for (int column = 0; column < kBlocksX;) {
      if (covered[row][column]) {
        ++column;
        continue;
      }
      int end = column;
      while (end < kBlocksX && !covered[row][end]) ++end;
      DrawRectangle(32 * column, 32 * row, 32 * end, 32 * row + 32, kBlack, 1);
      column = end;
    }
  }
}

}  // namespace

void DrawFlatMap() {
  int first = MapScrollY / 32 * kMapColumns;
  if (first < 0) first = 0;
  ClearUncoveredMapArea(first);
  for (int cell = first; cell < kMapCellCount; ++cell) {
    int x = MapCells[cell].X - MapScrollX;
    int y = MapCells[cell].Y - MapScrollY;
    if (y >= kMapAreaHeight) break;
    if (x >= 0 && x < kMapAreaWidth && y >= 0 && y < kMapAreaHeight) {
      DrawFlatMapCell(cell, x, y);
      AdvanceCellAnimation(cell);
    }
  }
  if (MapDimmed == 1) DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, kBlack, 0, 1, 140);
  SetDrawBlendMode(kBlendNone, 255);
  ResetBrightness();
  AdvanceMapAnimation();
}

// ---------------------------------------------------------------- depth view

namespace {

// What the depth view draws over a cell's tiles; whether it drew anything.
bool DrawDepthCellMarks(int cell, int x, int y) {
  bool drawn = false;
  if (ReachMap[cell] == 1) {
    DrawReachMark(cell, x, y);
    drawn = true;
  }
  if (IsTownOrCastle(MapCells[cell].Terrain)) {
    DrawBaseMarker(cell, x, y, 1);
    drawn = true;
  }
  ResetBrightness();
  DepthPickBlocked = 1;
  return drawn;
}

}  // namespace

void DrawDepthMapCell(int cell, int x, int y) {
  if (!IsFieldCell(cell)) return;
  DrawCellTiles(cell, x, y, MapTileImage);
  DrawDepthCellMarks(cell, x, y);
}

int PickDepthCell() {
  int px = MousePosition[0], py = MousePosition[1];
  if (DepthPickBlocked == 1 || py >= 480) return 0;
  int left = px >= 0 && px <= 63, right = px >= 736 && px <= 800;
  int middle = px >= 64 && px <= 735;
  int side = py >= 64 && py <= 479, top = py >= 0 && py <= 63;
  if (left && side && MapScrollX > kScrollMin) return 0;
  if (right && side && MapScrollX < kScrollMaxX) return 0;
  if (middle && top && MapScrollY > kScrollMin) return 0;
  if (left && top && MapScrollX > kScrollMin && MapScrollY > kScrollMin) return 0;
  if (right && top && MapScrollX < kScrollMaxX && MapScrollY > kScrollMin) return 0;

  // The cell whose pixels the projection put under the pointer; above the
  // projection, the cell of the top strip straight below it.
  int strip = DepthStripAt(py < kDepthTop ? kDepthTop : py);
  int x = px < 0 ? 0 : (px >= kScreenWidth ? kScreenWidth - 1 : px);
  int column = DepthSourceX(strip, x) / 32;
  return ClampCellIndex(FirstBlockCell() + kMapColumns * (strip / 4) + column);
}

void ProjectDepthCell(int cell) {
  DepthCellX = -100;
  DepthCellY = -100;
  int offset = cell - FirstBlockCell();
  if (offset < 0) return;
  int row = offset / kMapColumns, column = offset % kMapColumns;
  if (row >= kDepthRows || column >= kDepthColumns) return;
  DepthCellX = DepthCellLeft(4 * row, column);
  DepthCellY = DepthStripTop(4 * row);
}

void DrawDepthMapOverlay(int hoveredCell) {
  int b = FirstBlockCell();
  for (int i = 0; i < kDepthRows; ++i) {
    int top = DepthStripTop(4 * i);
    if (top < 70) continue;
    double s = (4 * i + 28) / 100.0;
    for (int k = 0; k < kDepthColumns; ++k) {
      int cell = b + kMapColumns * i + k;
      if (!IsFieldCell(cell)) continue;
      int x = DepthCellLeft(4 * i, k) + 10;
      const MapCell& c = MapCells[cell];
      if (IsTownOrCastle(c.Terrain)) DrawBaseFlag(cell, x + 10, top - 16, c.AnimStep, 1.0);
      if (IsDivisionId(c.Division)) {
        if (cell == hoveredCell)
          DrawDivisionIcon(c.Division, x, top - 20, s + 0.2);
        else
          DrawDivisionIcon(c.Division, x, top - 22, s);
        Divisions[c.Division].ScreenX = x;
        Divisions[c.Division].ScreenY = top - 20;
      }
      if (ReachMap[cell] == 2)
        DrawAttackMarker(x, top - 10, top - 9, (150 * s + TileAnimStep / 2) / 100.0);
    }
  }
  ResetBrightness();
}

namespace {

// The cell the pointer is on: the picked cell, else the division icon drawn
// there in the last frame.
int DepthHoveredCell() {
  int hovered = PickDepthCell();
  if (hovered == 0) {
    int px = MousePosition[0], py = MousePosition[1];
    for (int d = 1; d <= kMaxDivisionId; ++d) {
      const Division& v = Divisions[d];
      if (v.Status != kDivisionOnMap || v.ScreenX <= 0 || v.ScreenY <= 0) continue;
      if (v.ScreenX <= px && px < v.ScreenX + 32 && v.ScreenY <= py && py < v.ScreenY + 32) {
        hovered = ClampCellIndex(v.Cell);
        break;
      }
    }
  }
  return hovered;
}

// Strip s of the projection, from the work image.
void DrawDepthStrip(int s, int work) {
  int offset = DepthStripOffset(s);
  int alpha = 100 + 4 * s;
  DrawImagePartStretched(4, 0, DepthStripTop(s), offset, 8 * s, kScreenWidth - 2 * offset, 8,
                         alpha > 255 ? 255 : alpha, work, 0, kScreenWidth, DepthStripHeight(s), 0);
}

// The sky and the haze over the far edge, in the time of day's sky.
void DrawDepthSky() {
  int t = ScenarioState.TimeOfDay;
  int sky = t >= 5 && t <= 9 ? 2 : (t >= 10 && t <= 14 ? 1 : 0);
  DrawImagePart(2, 0, 0, 0, 0, 400, 81, 255, GradeImages[sky], 0);
  DrawImagePart(2, 400, 0, 0, 0, 400, 81, 255, GradeImages[sky], 1);
  DrawImagePart(5, 0, 20, 0, 0, 400, 105, 80, GradeImages[3], 0);
  DrawImagePart(5, 400, 20, 0, 0, 400, 105, 80, GradeImages[3], 1);
}

int SkyImage() {
  int t = ScenarioState.TimeOfDay;
  return GradeImages[t >= 5 && t <= 9 ? 2 : (t >= 10 && t <= 14 ? 1 : 0)];
}

// The whole depth view drawn from nothing: the work image of the block, its
// strips over white, the sky.
void DrawDepthTerrainUncached(int hovered) {
  if (DepthViewImage != -1) DeleteImage(DepthViewImage);
  DepthViewImage = CreateDrawableImage(kScreenWidth, kDepthImageHeight);
  SelectDrawTarget(DepthViewImage);
  SetClipArea(0, 0, kScreenWidth, kDepthImageHeight);
  int b = FirstBlockCell();
  for (int j = 0; j < kDepthRows; ++j) {
    for (int k = 0; k < kDepthColumns; ++k) {
      int cell = b + k + kMapColumns * j;
      if (!IsFieldCell(cell)) continue;
      DrawDepthMapCell(cell, 32 * k, 32 * j);
      AdvanceCellAnimation(cell);
      if (cell == hovered) DrawSprite(2, 32 * k, 32 * j, kSpriteCursor, 255, 1.0);
    }
  }

  SelectDrawTarget(kBackBuffer);
  SetClipArea(0, 0, kScreenWidth, kScreenHeight);
  SetTimeOfDayLighting(ScenarioState.TimeOfDay);
  DrawRectangle(0, kDepthTop, kScreenWidth, kMapAreaHeight, MakeColor(255, 255, 255), 1);
  for (int s = 0; s < kDepthStrips; ++s) DrawDepthStrip(s, DepthViewImage);
  DrawDepthSky();
  DeleteImage(DepthViewImage);
  DepthViewImage = -1;
}

// ---- the depth view's cache
//
// The block's tiles (the terrain), their projection and the sky change only
// with the scroll, the tiles, the water's picture, the lighting and the
// images; they are kept between frames. Each frame puts the markers and the
// cursor on a work copy of the terrain and projects again only the screen
// spans that show those cells. Every screen pixel of the projection shows
// one work image pixel, blended over white, and the sky and haze are blended
// over it pixel by pixel, so a span drawn again under a clip area comes out
// as the whole view drawn from nothing would.

// One picture of the water: its terrain and screen.
struct DepthLayer {
  CachedImage terrain;     // 800 x 736: the block's tiles only
  CachedImage screen;      // 800 x 544: the projection and the sky over it
  bool skyCovers = false;  // rows above the projection do not show the old frame

  // What the terrain was made from.
  int block = -1;
  int sheet = -1;
  uint64_t sheetStamp = 0;
  int32_t tiles[kDepthRows * kDepthColumns][7] = {};
  int terrainVersion = 0;
  // What the screen was made from.
  int screenVersion = -1;
  bool lit = false;
  int r = 0, g = 0, b = 0;
  int sky = -1, haze = -1;
  uint64_t skyStamp = 0, hazeStamp = 0;
};

struct DepthCache {
  DepthLayer layers[3];  // by water picture, so that the water's turns cost nothing
  CachedImage work;      // the current terrain with this frame's markers
  int workLayer = -1, workVersion = -1;
  std::vector<int> marked;  // work image blocks (row * 25 + column) that differ from terrain
};
DepthCache gDepth;
int gDepthBuilds = 0;
bool gPrepareDepthAhead = true;  // terrains and screens made, for the step made ahead

// The block's tiles as the terrain image holds them (unused cells: -1).
void ReadBlockTiles(int block, int32_t (*tiles)[7]) {
  for (int j = 0; j < kDepthRows; ++j) {
    for (int k = 0; k < kDepthColumns; ++k) {
      int cell = block + k + kMapColumns * j;
      int32_t* out = tiles[j * kDepthColumns + k];
      if (IsFieldCell(cell))
        std::memcpy(out, MapCells[cell].Tiles, sizeof(int32_t) * 7);
      else
        std::fill(out, out + 7, -1);
    }
  }
}

bool UpdateDepthTerrain(DepthLayer& c, int block) {
  static int32_t tiles[kDepthRows * kDepthColumns][7];
  ReadBlockTiles(block, tiles);
  const uint64_t sheetStamp = GetImageStamp(MapTileImage);
  if (c.terrain.Valid() && c.block == block && c.sheet == MapTileImage &&
      c.sheetStamp == sheetStamp && std::memcmp(c.tiles, tiles, sizeof tiles) == 0) {
    return true;
  }
  int terrain = CreateDrawableImage(kScreenWidth, kDepthImageHeight);
  if (terrain == -1) return false;
  SelectDrawTarget(terrain);
  for (int j = 0; j < kDepthRows; ++j) {
    for (int k = 0; k < kDepthColumns; ++k) {
      int cell = block + k + kMapColumns * j;
      if (IsFieldCell(cell)) DrawCellTiles(cell, 32 * k, 32 * j, MapTileImage);
    }
  }
  c.terrain.Take(terrain);
  ++gDepthBuilds;
  c.block = block;
  c.sheet = MapTileImage;
  c.sheetStamp = sheetStamp;
  std::memcpy(c.tiles, tiles, sizeof tiles);
  ++c.terrainVersion;
  return true;
}

bool UpdateDepthScreen(DepthLayer& c) {
  int r = 255, g = 255, b = 255;
  const bool lit = TimeOfDayTint(ScenarioState.TimeOfDay, &r, &g, &b);
  const int sky = SkyImage(), haze = GradeImages[3];
  const uint64_t skyStamp = GetImageStamp(sky), hazeStamp = GetImageStamp(haze);
  if (c.screen.Valid() && c.screenVersion == c.terrainVersion && c.lit == lit && c.r == r &&
      c.g == g && c.b == b && c.sky == sky && c.haze == haze && c.skyStamp == skyStamp &&
      c.hazeStamp == hazeStamp) {
    return true;
  }
  int screen = CreateDrawableImage(kScreenWidth, kMapAreaHeight);
  int probe = CreateDrawableImage(kScreenWidth, kDepthTop);
  if (screen == -1 || probe == -1) {
    if (screen != -1) DeleteImage(screen);
    if (probe != -1) DeleteImage(probe);
    return false;
  }
  SelectDrawTarget(screen);
  SetDrawBlendMode(kBlendNone, 255);
  DrawRectangle(0, kDepthTop, kScreenWidth, kMapAreaHeight, MakeColor(255, 255, 255), 1);
  SetDrawBrightness(r, g, b);
  for (int s = 0; s < kDepthStrips; ++s) DrawDepthStrip(s, c.terrain.handle);
  DrawDepthSky();
  // Above the projection the sky may let the old frame through: it does
  // not when the sky over white gives what it gives over black.
  SelectDrawTarget(probe);
  ResetBrightness();
  DrawRectangle(0, 0, kScreenWidth, kDepthTop, MakeColor(255, 255, 255), 1);
  SetDrawBrightness(r, g, b);
  DrawDepthSky();
  ResetBrightness();
  c.skyCovers = std::memcmp(GetImagePixels(probe), GetImagePixels(screen),
                            sizeof(uint32_t) * kScreenWidth * kDepthTop) == 0;
  DeleteImage(probe);
  c.screen.Take(screen);
  ++gDepthBuilds;
  c.screenVersion = c.terrainVersion;
  c.lit = lit;
  c.r = r;
  c.g = g;
  c.b = b;
  c.sky = sky;
  c.haze = haze;
  c.skyStamp = skyStamp;
  c.hazeStamp = hazeStamp;
  return true;
}

// The work image as the terrain of the layer, without markers.
bool UpdateDepthWork(int layer) {
  DepthCache& c = gDepth;
  const DepthLayer& l = c.layers[layer];
  if (c.work.Valid() && c.workLayer == layer && c.workVersion == l.terrainVersion) return true;
  if (!c.work.Valid()) {
    int work = CreateDrawableImage(kScreenWidth, kDepthImageHeight);
    if (work == -1) return false;
    c.work.Take(work);
  }
  SelectDrawTarget(c.work.handle);
  DrawImage(0, 0, l.terrain.handle, 0);
  c.work.Drawn();
  c.workLayer = layer;
  c.workVersion = l.terrainVersion;
  c.marked.clear();
  return true;
}

// The projection's screen spans of work image block (row j, column k) drawn
// again from the work image, with the sky over them, in the lighting set.
void ReprojectDepthBlock(int j, int k) {
  for (int s = 4 * j; s < 4 * j + 4; ++s) {
    int x1 = DepthCellLeft(s, k);
    int x2 = k + 1 < kDepthColumns ? DepthCellLeft(s, k + 1) : kScreenWidth;
    if (x1 < 0) x1 = 0;
    int y1 = DepthStripTop(s), y2 = DepthStripTop(s + 1);
    if (x1 >= x2) continue;
    SetClipArea(x1, y1, x2, y2);
    DrawRectangle(x1, y1, x2, y2, MakeColor(255, 255, 255), 1);
    DrawDepthStrip(s, gDepth.work.handle);
    if (y1 < 20 + 105) DrawDepthSky();
  }
  SetClipArea(0, 0, kScreenWidth, kScreenHeight);
}

// The water's pictures not shown are made ahead, one terrain or one screen a
// frame, the next picture first: a turn of the water then finds its layer
// made instead of making a terrain and a screen in the frame that shows it.
// Each is made as it would be while its picture shows.
void PrepareOtherDepthLayers(int block) {
  static const int kStepOfPhase[3] = {0, 5, 10};
  const int shown = WaterPhase(), step = TileAnimStep, builds = gDepthBuilds;
  for (int ahead = 1; ahead < 3 && gDepthBuilds == builds; ++ahead) {
    const int phase = (shown + ahead) % 3;
    DepthLayer& l = gDepth.layers[phase];
    TileAnimStep = kStepOfPhase[phase];
    if (UpdateDepthTerrain(l, block) && gDepthBuilds == builds) UpdateDepthScreen(l);
  }
  TileAnimStep = step;
}

// The depth view's terrain from the cache; false when it cannot be used (a
// drawing state the cache was not made for), and nothing has been drawn.
bool DrawDepthTerrainCached(int hovered) {
  int r0, g0, b0;
  GetDrawBrightness(&r0, &g0, &b0);
  const int block = FirstBlockCell();
  if (QuitFlag != 0 || r0 != 255 || g0 != 255 || b0 != 255 || !IsFieldCell(block)) return false;
  DepthCache& c = gDepth;
  DepthLayer& l = c.layers[WaterPhase()];
  const int builds = gDepthBuilds;
  if (!UpdateDepthTerrain(l, block) || !UpdateDepthScreen(l)) return false;
  if (gPrepareDepthAhead && gDepthBuilds == builds) PrepareOtherDepthLayers(block);
  if (!UpdateDepthWork(WaterPhase())) return false;

  // This frame's markers and cursor on the work image.
  SelectDrawTarget(c.work.handle);
  for (int at : c.marked) {
    int x = 32 * (at % kDepthColumns), y = 32 * (at / kDepthColumns);
    DrawImagePart(0, x, y, x, y, 32, 32, 255, l.terrain.handle, 0);
  }
  c.marked.clear();
  for (int j = 0; j < kDepthRows; ++j) {
    for (int k = 0; k < kDepthColumns; ++k) {
      int cell = block + k + kMapColumns * j;
      if (!IsFieldCell(cell)) continue;
      bool drawn = DrawDepthCellMarks(cell, 32 * k, 32 * j);
      AdvanceCellAnimation(cell);
      if (cell == hovered) {
        DrawSprite(2, 32 * k, 32 * j, kSpriteCursor, 255, 1.0);
        drawn = true;
      }
      if (drawn) c.marked.push_back(j * kDepthColumns + k);
    }
  }
  c.work.Drawn();

  SelectDrawTarget(kBackBuffer);
  const int top = l.skyCovers ? 0 : kDepthTop;
  DrawImagePart(0, 0, top, 0, top, kScreenWidth, kMapAreaHeight - top, 255, l.screen.handle, 0);
  SetTimeOfDayLighting(ScenarioState.TimeOfDay);
  if (!l.skyCovers) {
    SetClipArea(0, 0, kScreenWidth, kDepthTop);
    DrawDepthSky();
    SetClipArea(0, 0, kScreenWidth, kScreenHeight);
  }
  for (int at : c.marked) ReprojectDepthBlock(at / kDepthColumns, at % kDepthColumns);
  return true;
}

}  // namespace

int DrawDepthMap() {
  int hovered = DepthHoveredCell();
  if (!DrawDepthTerrainCached(hovered)) DrawDepthTerrainUncached(hovered);

  ResetBrightness();
  DrawRectangle(0, kMapAreaHeight, kScreenWidth, kScreenHeight, kBlack, 1);
  DrawDepthMapOverlay(hovered);
  if (MapDimmed == 1) DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, kBlack, 0, 1, 140);
  SetDrawBlendMode(kBlendNone, 255);

  ResetBrightness();
  AdvanceMapAnimation();
  return hovered;
}

void SetDepthLayersMadeAhead(bool on) { gPrepareDepthAhead = on; }

int DepthPicturesMade() { return gDepthBuilds; }

void ResetMapDrawCaches() {
  gTintedSheet.image.Release();
  for (DepthLayer& l : gDepth.layers) {
    l.terrain.Release();
    l.screen.Release();
  }
  gDepth.work.Release();
  gDepth.marked.clear();
  ResetWorldMapBackdrop();
}

void ResetMapAnimation() {
  TileAnimStep = 0;
  PulseStep = 0;
}

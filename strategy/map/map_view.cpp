/*
 * Draws the strategy field map in one of two ways. The flat view draws each cell at its pixel
 * position minus the scroll. The depth view draws the visible block of cells into a temporary
 * image, then stretches that image strip by strip onto the back buffer as a perspective view, and
 * draws flags and division icons over it. The two animation counters advance once per draw call
 * and set the alpha and scale of the base markers, glows and reach marks. The colour helpers
 * change the draw brightness, and their callers call ResetBrightness afterwards.
 */
#include "strategy/map/map_view.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/scenario_state.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "strategy/map/depth_projection.h"
#include "strategy/map/map_sprites.h"
#include "strategy/movement.h"

int32_t MapScrollX = 0;
int32_t MapScrollY = 0;
int32_t MapViewMode = 0;
int32_t WorldMapDisplayMode = 0;
// Tile animation phase, 0..15; PulseStep below cycles 0..50 for the marker and glow alpha.
int32_t TileAnimStep = 0;
int32_t PulseStep = 0;
int32_t MapDimmed = 0;
// Set to 1 by DrawDepthMapCell; PickDepthCell reports no cell while it is 1.
int32_t DepthPickBlocked = 0;
// Screen position from ProjectDepthCell; -100 when the cell lies outside the visible depth block.
int32_t DepthCellX = 0;
int32_t DepthCellY = 0;

namespace {

// -1 when no image exists; DrawDepthMap creates the image and deletes it again on every call.
int DepthViewImage = -1;

const uint32_t kBlack = 0;

// Counts up to count - 1 and then restarts at 0, so with count 16 a value of 15 becomes 0.
// Out-of-range values also restart at 0.
int StepOf(int value, int count) { return value >= 0 && value < count - 1 ? value + 1 : 0; }

void AdvanceCellAnimation(int cell) {
  MapCells[cell].AnimStep = StepOf(MapCells[cell].AnimStep, 16);
}

void AdvanceMapAnimation() {
  TileAnimStep = StepOf(TileAnimStep, 16);
  PulseStep = StepOf(PulseStep, 51);
}

int IsFieldCell(int cell) { return cell >= 0 && cell < kMapCellCount; }

// A cell whose base id is not valid counts as owner 0.
int OwnerOfCellBase(int cell) {
  int base = MapCells[cell].Base;
  return IsBaseId(base) ? Bases[base].Owner : 0;
}

// Alpha of the pulsing base marker.
int MarkerAlpha() {
  // Rises from 50 at step 0 to 170 at step 24, jumps to 175 at step 25, falls to 55 at step 49,
  // and is 50 at step 50.
  int p = PulseStep;
  if (p >= 0 && p <= 24) return 50 + 5 * p;
  if (p >= 25 && p <= 49) return 300 - 5 * p;
  return 50;
}

// Alpha of a division icon's glow.
int GlowAlpha() {
  // Same shape as MarkerAlpha without the floor: 0 up to 120, then 125 down to 5, and 0 at step
  // 50.
  int p = PulseStep;
  if (p >= 0 && p <= 24) return 5 * p;
  if (p >= 25 && p <= 49) return 250 - 5 * p;
  return 0;
}

int IsTownOrCastle(int terrain) { return terrain == 8 || terrain == 10; }

// The seven tile layers; ids outside the atlas draw nothing.
void DrawCellTiles(int cell, int x, int y) {
  for (int layer = 0; layer < 7; ++layer) {
    int t = MapCells[cell].Tiles[layer];
    // Tiles 80..96 animate. During steps 5..9 they read the atlas entry 200 higher, and during
    // steps 10..14 the entry 220 higher; tile 85 at step 7 reads 285. The bounds check below
    // applies to the shifted id.
    if (t >= 80 && t <= 96) {
      if (TileAnimStep >= 5 && TileAnimStep <= 9) t += 200;
      else if (TileAnimStep >= 10 && TileAnimStep <= 14) t += 220;
    }
    if (t < 0 || t >= kTileAtlasPositionCount) continue;
    const TileAtlasPosition& at = TileAtlasPositions[t];
    // The ground layer is always drawn. On upper layers an atlas position of (0, 0) counts as
    // empty.
    if (layer == 0) {
      DrawImagePart(0, x, y, at.SourceX, at.SourceY, 32, 32, 255, MapTileImage, 0);
    } else if (at.SourceX != 0 || at.SourceY != 0) {
      DrawImagePart(2, x, y, at.SourceX, at.SourceY, 32, 32, 255, MapTileImage, 0);
    }
  }
}

void DrawBaseMarker(int cell, int x, int y, int withDormant) {
  SetRelationColor(OwnerOfCellBase(cell), withDormant);
  DrawSprite(5, x, y, kSpriteBaseMarker, MarkerAlpha(), 1.0);
}

// A shadow one pixel to the right at shadowY on layer 6, then the marker itself on layers 4 and 5.
void DrawAttackMarker(int x, int y, int shadowY, double scale) {
  DrawSprite(6, x + 1, shadowY, kSpriteAttackMarker, 100, scale);
  DrawSprite(4, x, y, kSpriteAttackMarker, 200, scale);
  DrawSprite(5, x, y, kSpriteAttackMarker, 100, scale);
}

// The index of the top-left visible cell. A scroll of (64, 96) gives cell 2 + 3 * kMapColumns.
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

// Country 100 has its own colour and 1..29 read the table. Any other id, 0 included, draws white.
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

// Checked in this order: an invalid id draws white, a dormant country draws yellow (only when
// withDormant is set), the player draws blue, a country with relation status 1 or more toward the
// player draws green, and all others draw red. All others include every country when the player id
// is not valid.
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

// Hours 0..4 brighten from (205, 205, 235) to (245, 245, 255). Hours 5..9 fade green and blue from
// 225 to 205. Hours 10..14 darken red and green from 185 to 85 while blue rises to 255. Outside
// 0..14 the brightness is left as it is.
void SetTimeOfDayLighting(int t) {
  if (t >= 0 && t <= 4) {
    SetDrawBrightness(205 + 10 * t, 205 + 10 * t, 235 + 5 * t);
  } else if (t >= 5 && t <= 9) {
    SetDrawBrightness(255 - (t - 5), 225 - 5 * (t - 5), 225 - 5 * (t - 5));
  } else if (t >= 10 && t <= 14) {
    SetDrawBrightness(185 - 25 * (t - 10), 185 - 25 * (t - 10), 235 + 5 * (t - 10));
  }
}

// ---------------------------------------------------------------- markers and icons

void DrawBaseFlag(int cell, int x, int y, int frameStep, double scale) {
  // Nothing is drawn in turn phase 3. The step divided by 4 picks one of four frames, so 16 steps
  // show the frame offsets 0, 32, 64, 32. Steps outside 0..15 use frame 0.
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
  // The leader is the first member. FaceNumber counts from 1; 0 means the class's default face for
  // the leader's gender, clamped to 0 when that default is below 1.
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

  // A shadow copy at +2, +2 on layer 6 under the tinted icon.
  DrawImageRotated(6, x + 2, y + 2, 255, image, 0, 0, scale);
  int mine = IsCountryId(d.Country) && d.Country == ScenarioState.PlayerCountry;
  if (mine) {
    // The player's own divisions are tinted by Acted (0 blue, 1 muted, 2 grey), and out-of-range
    // values use 0. Other divisions use the relation colour with dormant countries in yellow.
    static const int kActedGrey[3][3] = {{55, 55, 255}, {105, 105, 175}, {155, 155, 155}};
    int acted = d.Acted >= 0 && d.Acted <= 2 ? d.Acted : 0;
    SetDrawBrightness(kActedGrey[acted][0], kActedGrey[acted][1], kActedGrey[acted][2]);
  } else {
    SetRelationColor(d.Country, 1);
  }
  DrawImageRotated(4, x, y, 255, image, 0, 0, scale);
  ResetBrightness();
  // The pulsing glow is left off only for the player's divisions that have Acted 2.
  if (!(mine && d.Acted == 2)) DrawImageRotated(5, x, y, GlowAlpha(), image, 0, 0, scale);
}

void DrawReachMark(int cell, int x, int y) {
  if (!IsMapCell(cell)) return;
  int reach = ReachMap[cell];
  // Reach 1 draws a white mark and reach 2 a red one; other values draw nothing.
  if (reach != 1 && reach != 2) return;
  if (reach == 1) ResetBrightness();
  else SetDrawBrightness(255, 55, 55);
  int step = TileAnimStep >= 0 && TileAnimStep <= 15 ? TileAnimStep : 0;
  // The mark fades and grows as TileAnimStep rises: step 0 gives alpha 230 at scale 0.55, and step
  // 15 gives alpha 50 at scale 1.0.
  DrawSprite(5, x, y, kSpriteReachMark, 230 - 12 * step, (55 + 3 * step) / 100.0);
  ResetBrightness();
}

// ---------------------------------------------------------------- flat view

void DrawFlatMapCell(int cell, int x, int y) {
  // The draw order sets the overlap: lit tiles, the reach-1 mark, the base marker and flag, the
  // division icon, then the reach-2 mark and attack marker on top.
  if (!IsFieldCell(cell)) return;
  const MapCell& c = MapCells[cell];
  SetTimeOfDayLighting(ScenarioState.TimeOfDay);
  DrawCellTiles(cell, x, y);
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
    // When the pointer is over the cell, the icon is drawn again at full scale, 3 pixels higher,
    // over the 0.8-scale one.
    if (x <= px && px < x + 32 && y <= py && py < y + 32) DrawDivisionIcon(c.Division, x, y - 9, 1.0);
  }
  if (ReachMap[cell] == 2) {
    DrawReachMark(cell, x, y);
    DrawAttackMarker(x, y, y + 1, (100 + TileAnimStep / 2) / 100.0);
  }
  ResetBrightness();
}

void DrawFlatMap() {
  DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, kBlack, 0, 0, 255);
  // Starts at the first cell of the top visible row. The scan ends at the first cell whose y is
  // below the map area, so cells after it in the array are not visited.
  int first = MapScrollY / 32 * kMapColumns;
  if (first < 0) first = 0;
  for (int cell = first; cell < kMapCellCount; ++cell) {
    int x = MapCells[cell].X - MapScrollX;
    int y = MapCells[cell].Y - MapScrollY;
    if (y >= kMapAreaHeight) break;
    if (x >= 0 && x < kMapAreaWidth && y >= 0 && y < kMapAreaHeight) {
      DrawFlatMapCell(cell, x, y);
      // Only cells that are drawn advance their own animation step; cells off screen keep theirs.
      AdvanceCellAnimation(cell);
    }
  }
  // MapDimmed 1 lays black at alpha 140 over the whole screen.
  if (MapDimmed == 1) DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, kBlack, 0, 1, 140);
  SetDrawBlendMode(kBlendNone, 255);
  ResetBrightness();
  AdvanceMapAnimation();
}

// ---------------------------------------------------------------- depth view

void DrawDepthMapCell(int cell, int x, int y) {
  // Draws into the depth image without time-of-day lighting, because DrawDepthMap applies that
  // when it composites the strips. Flags and divisions are drawn later by DrawDepthMapOverlay.
  if (!IsFieldCell(cell)) return;
  DrawCellTiles(cell, x, y);
  if (ReachMap[cell] == 1) DrawReachMark(cell, x, y);
  if (IsTownOrCastle(MapCells[cell].Terrain)) DrawBaseMarker(cell, x, y, 1);
  ResetBrightness();
  DepthPickBlocked = 1;
}

int PickDepthCell() {
  int px = MousePosition[0], py = MousePosition[1];
  // Pointer y 480 and below never picks. In the 64-pixel left, right and top bands the pick is 0
  // while the map can still scroll that way, so those bands scroll instead of selecting.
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
  // Strip s samples source rows 8s..8s+7, so four strips make one 32-pixel cell row. Strip 9 maps
  // to row 2, and DepthSourceX turns the screen x into a source x whose /32 is the column.
  int column = DepthSourceX(strip, x) / 32;
  return ClampCellIndex(FirstBlockCell() + kMapColumns * (strip / 4) + column);
}

void ProjectDepthCell(int cell) {
  DepthCellX = -100;
  DepthCellY = -100;
  // A cell before the block, or outside kDepthRows by kDepthColumns from it, keeps -100, -100.
  // Otherwise the result is the left edge and top of the first strip of the cell's row.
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
    // Rows whose top strip lies above y 70 get no overlay. The scale grows with the row: row 0
    // gives 0.28 and row 10 gives 0.68.
    if (top < 70) continue;
    double s = (4 * i + 28) / 100.0;
    for (int k = 0; k < kDepthColumns; ++k) {
      int cell = b + kMapColumns * i + k;
      if (!IsFieldCell(cell)) continue;
      int x = DepthCellLeft(4 * i, k) + 10;
      const MapCell& c = MapCells[cell];
      if (IsTownOrCastle(c.Terrain)) DrawBaseFlag(cell, x + 10, top - 16, c.AnimStep, 1.0);
      if (IsDivisionId(c.Division)) {
        // The hovered division is drawn 0.2 larger and 2 pixels higher.
        if (cell == hoveredCell) DrawDivisionIcon(c.Division, x, top - 20, s + 0.2);
        else DrawDivisionIcon(c.Division, x, top - 22, s);
        // Stored so the next DrawDepthMap call can hit-test division icons before this overlay
        // runs again.
        Divisions[c.Division].ScreenX = x;
        Divisions[c.Division].ScreenY = top - 20;
      }
      // The attack marker's scale is 1.5 times the row scale plus half the tile animation step, in
      // percent.
      if (ReachMap[cell] == 2) DrawAttackMarker(x, top - 10, top - 9, (150 * s + TileAnimStep / 2) / 100.0);
    }
  }
  ResetBrightness();
}

int DrawDepthMap() {
  if (DepthViewImage != -1) DeleteImage(DepthViewImage);
  DepthViewImage = CreateDrawableImage(kScreenWidth, kDepthImageHeight);

  // When the projection pick gives 0, the first division in id order with status 2 whose 32-pixel
  // icon box from the previous frame holds the pointer supplies the hovered cell.
  int hovered = PickDepthCell();
  if (hovered == 0) {
    int px = MousePosition[0], py = MousePosition[1];
    for (int d = 1; d <= kMaxDivisionId; ++d) {
      const Division& v = Divisions[d];
      if (v.Status != 2 || v.ScreenX <= 0 || v.ScreenY <= 0) continue;
      if (v.ScreenX <= px && px < v.ScreenX + 32 && v.ScreenY <= py && py < v.ScreenY + 32) {
        hovered = ClampCellIndex(v.Cell);
        break;
      }
    }
  }

  // The block is drawn flat on a 32-pixel grid. The cursor sprite goes into the image too, so it
  // is projected with the cells.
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
  // Each strip is inset by DepthStripOffset on both sides and stretched to full width at its own
  // top and height. Its alpha is 100 + 4s, capped at 255, so strip 40 (260) draws at 255.
  for (int s = 0; s < kDepthStrips; ++s) {
    int offset = DepthStripOffset(s);
    int alpha = 100 + 4 * s;
    DrawImagePartStretched(4, 0, DepthStripTop(s), offset, 8 * s, kScreenWidth - 2 * offset, 8,
                           alpha > 255 ? 255 : alpha, DepthViewImage, 0, kScreenWidth,
                           DepthStripHeight(s), 0);
  }

  int t = ScenarioState.TimeOfDay;
  // Hours 5..9 use sky image 2, hours 10..14 image 1, and all others image 0. The sky is drawn as
  // two 400-pixel halves, with GradeImages[3] laid over at alpha 80.
  int sky = t >= 5 && t <= 9 ? 2 : (t >= 10 && t <= 14 ? 1 : 0);
  DrawImagePart(2, 0, 0, 0, 0, 400, 81, 255, GradeImages[sky], 0);
  DrawImagePart(2, 400, 0, 0, 0, 400, 81, 255, GradeImages[sky], 1);
  DrawImagePart(5, 0, 20, 0, 0, 400, 105, 80, GradeImages[3], 0);
  DrawImagePart(5, 400, 20, 0, 0, 400, 105, 80, GradeImages[3], 1);

  ResetBrightness();
  // Black fills the screen below the map area before the overlay is drawn.
  DrawRectangle(0, kMapAreaHeight, kScreenWidth, kScreenHeight, kBlack, 1);
  DrawDepthMapOverlay(hovered);
  if (MapDimmed == 1) DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, kBlack, 0, 1, 140);
  SetDrawBlendMode(kBlendNone, 255);

  // The image is deleted again here, so DepthViewImage is -1 between calls.
  DeleteImage(DepthViewImage);
  DepthViewImage = -1;
  ResetBrightness();
  AdvanceMapAnimation();
  return hovered;
}

void ResetMapDrawCaches() {}

// The strategy map view: the flat and depth field views, the world map, the
// mini-map, scrolling, the map cursor, picking and centring.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- view state

extern int32_t MapScrollX;  // map pixel at the top-left of the map area
extern int32_t MapScrollY;
extern int32_t MapViewMode;          // 0 field map, 1 world map
extern int32_t WorldMapDisplayMode;  // 0..4
extern int32_t TileAnimStep;         // 0..15, one step a frame
extern int32_t PulseStep;            // 0..50, one step a frame
extern int32_t MapDimmed;            // 1 darkens the field view
extern int32_t DepthPickBlocked;     // 1: the depth view picks no cell
extern int32_t DepthCellX;           // result of ProjectDepthCell
extern int32_t DepthCellY;

// Places on the screen.
constexpr int kMapAreaWidth = 800;
constexpr int kMapAreaHeight = 544;
constexpr int kMiniMapX = 337;
constexpr int kMiniMapY = 510;
constexpr int kWorldMapX = 25;

// Limits of the scroll on the field map.
constexpr int kScrollMin = 32;
constexpr int kScrollMaxX = 3168;
constexpr int kScrollMaxYFlat = 2304;
constexpr int kScrollMaxYDepth = 2112;

// Sprites of the UI sheet (y of the 32 x 32 cell).
enum UiSprite {
  kSpriteCursor = 0,
  kSpriteGaugeBar = 32,
  kSpriteFlag = 224,
  kSpriteEdgeArrow = 576,
  kSpriteGlowDot = 608,
  kSpriteCornerArrow = 640,
  kSpriteBaseMarker = 672,
  kSpriteDungeonMarker = 704,
  kSpriteAttackMarker = 736,
  kSpriteTownMarker = 800,
  kSpriteReachMark = 832,
};

// ---------------------------------------------------------------- field views

void DrawFlatMap();
// The animation steps back at their start, as a new world begins: a world's
// first frames do not depend on what was shown before it.
void ResetMapAnimation();
void DrawFlatMapCell(int cell, int x, int y);
int DrawDepthMap();  // the cell under the pointer, 0 for none
void DrawDepthMapCell(int cell, int x, int y);
void DrawDepthMapOverlay(int hoveredCell);
int PickDepthCell();  // the cell drawn under the pointer in the depth view, 0 for none
// DepthCellX/Y = the top-left corner of the cell in the depth view, or -100
// for both when the cell is not in the drawn block.
void ProjectDepthCell(int cell);
void DrawBaseFlag(int cell, int x, int y, int frameStep, double scale);
void DrawDivisionIcon(int division, int x, int y, double scale);
void DrawReachMark(int cell, int x, int y);

// Sets the drawing brightness to a country's colour (white for ids without one).
void SetCountryColor(int country);
// Sets the brightness to how the player sees a country: his own, allied,
// not allied, no owner (white); dormant countries in yellow when asked.
void SetRelationColor(int country, int withDormant);
// The lighting of the time of day (values outside 0..14 set nothing).
void SetTimeOfDayLighting(int timeOfDay);

// ---------------------------------------------------------------- world map, scrolling, cursor

void DrawMiniMap(int x, int y);             // (-1, -1): the default place
void DrawWorldMap(int x, int y, int mode);  // x -1: 25, y -1: 30
void ScrollMapByInput();
void ClampMapScroll();
void ClampFieldScroll();        // the field views' range in any view mode
void SetMapViewMode(int mode);  // switches the view and clamps the scroll
int DrawMapCursor();            // the cell under the pointer, 0 none
int PickWorldMapBase();         // the cell of the base under the pointer, 0 none
int ClampCellIndex(int index);
int FindNearestOpenCell(int cell);  // nearest free land cell, 0 none
void CenterMapOnCell(int cell);
void PointMouseAtCell(int cell, int mode);  // mode -1: MapViewMode, 0 field, 1 world map
// Drops every cached picture of the views; the next frame draws them anew.
void ResetMapDrawCaches();
// The depth view makes the water's other pictures ahead, a step a frame (on
// at start; off for the tests that compare).
void SetDepthLayersMadeAhead(bool on);
int DepthPicturesMade();  // terrains and screens the depth view has made

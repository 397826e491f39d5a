// The strategy map view and its scroll state.
#pragma once

#include <cstdint>

extern int32_t MapScrollX;
extern int32_t MapScrollY;
extern int32_t MapViewMode;          // 0 field map, 1 world map
extern int32_t WorldMapDisplayMode;  // 0..4

void DrawFlatMap();
int DrawDepthMap();  // the cell under the pointer, 0 for none
void DrawWorldMap(int x, int y, int mode);
void ClampMapScroll();
// Sets the drawing brightness to a country's colour (white for ids without one).
void SetCountryColor(int country);

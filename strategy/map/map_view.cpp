#include "strategy/map/map_view.h"

#include "platform/platform.h"

int32_t MapScrollX = 0;
int32_t MapScrollY = 0;
int32_t MapViewMode = 0;
int32_t WorldMapDisplayMode = 0;

// TODO(stub): the field views draw nothing yet.
void DrawFlatMap() {}
int DrawDepthMap() { return 0; }
// TODO(stub): the world map draws nothing yet.
void DrawWorldMap(int, int, int) {}
// TODO(stub): no range to keep the scroll in yet.
void ClampMapScroll() {}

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

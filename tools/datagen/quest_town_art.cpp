// The quest town's two pictures: the guild town by day (gdata/bhai00, the
// whole screen) and the guild's hall (gdata/bhai01, the framed picture in
// the middle of the town screen).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/datagen/assets.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/palette.h"

namespace datagen {
namespace {

using namespace pal;

uint32_t Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca6bu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

int Ridge(int x, int base, int amp, int period, int phase) {
  const double t = (x + phase) * 6.2831853 / period;
  return base - int(amp * (0.6 * std::sin(t) + 0.4 * std::sin(t * 2.3 + 1.0)));
}

// A timber-framed house: plaster walls, dark beams, a pitched roof and
// lit windows; (x, ground) is its bottom-left corner.
void DrawHouse(Canvas& c, int x, int ground, int w, int h, uint32_t roof, int seed) {
  const uint32_t plaster = Mix(Parchment, Ivory, int(Hash(seed, 1) % 120));
  const int top = ground - h;
  c.FillRect(x, top, w, h, plaster);
  c.FrameRect(x, top, w, h, BrownDark);
  c.FillRect(x, top + h / 2, w, 3, BrownDark);
  for (int bx = x + w / 4; bx < x + w - 4; bx += w / 4) c.FillRect(bx, top, 3, h, BrownDark);
  const int peak = top - h * 3 / 5;
  c.FillPolygon({x - 8, top + 2, x + w / 2, peak, x + w + 8, top + 2}, roof);
  c.Line(x - 8, top + 2, x + w / 2, peak, Mix(roof, White, 70));
  // Roof tiles: rows of darker strokes.
  for (int ry = peak + 8; ry < top; ry += 7) {
    const int half = (ry - peak) * (w / 2 + 8) / (top - peak);
    c.Line(x + w / 2 - half + 2, ry, x + w / 2 + half - 2, ry, Mix(roof, Ink, 60));
  }
  // Windows with shutters and a door.
  for (int wx = x + 8; wx + 14 < x + w - 6; wx += 26) {
    c.FillRect(wx, top + 10, 12, 14, Shallow);
    c.FillRect(wx + 5, top + 10, 2, 14, BrownDark);
    c.FillRect(wx - 4, top + 10, 3, 14, Forest);
    c.FillRect(wx + 13, top + 10, 3, 14, Forest);
  }
  const int door = x + w / 2 - 8;
  c.FillRect(door, ground - 26, 16, 26, Brown);
  c.FillEllipse(door + 8, ground - 26, 8, 5, Brown);
  c.Set(door + 12, ground - 13, GoldLight);
  // A chimney.
  c.FillRect(x + w * 3 / 4, peak + (top - peak) / 3 - 14, 9, 18, StoneDark);
}

// The guild hall: a stone hall with a tower and the guild's banner.
void DrawGuildHall(Canvas& c, int x, int ground) {
  const int w = 200, h = 120, top = ground - h;
  c.FillRect(x, top, w, h, StoneLight);
  for (int ry = top + 8; ry < ground; ry += 10)
    for (int rx = x + ((ry / 10) % 2) * 10; rx < x + w; rx += 20)
      c.FrameRect(rx, ry, 20, 10, Stone);
  c.FrameRect(x, top, w, h, StoneDark);
  c.FillPolygon({x - 12, top + 2, x + w / 2, top - 70, x + w + 12, top + 2}, Crimson);
  c.Line(x - 12, top + 2, x + w / 2, top - 70, CrimsonLight);
  // Tower with a pointed roof and the banner.
  c.FillRect(x + w / 2 - 22, top - 120, 44, 60, StoneLight);
  c.FrameRect(x + w / 2 - 22, top - 120, 44, 60, StoneDark);
  c.FillPolygon({x + w / 2 - 30, top - 118, x + w / 2, top - 170, x + w / 2 + 30, top - 118},
                SeaDeep);
  c.Line(x + w / 2, top - 170, x + w / 2, top - 196, Ink);
  c.FillPolygon({x + w / 2 + 1, top - 196, x + w / 2 + 30, top - 189, x + w / 2 + 1, top - 182},
                Gold);
  c.FillCircle(x + w / 2, top - 95, 9, Ivory);  // the clock
  c.Line(x + w / 2, top - 95, x + w / 2, top - 101, Ink);
  c.Line(x + w / 2, top - 95, x + w / 2 + 5, top - 95, Ink);
  // Arched gate, windows and a sign with crossed swords.
  c.FillRect(x + w / 2 - 20, ground - 44, 40, 44, BrownDark);
  c.FillEllipse(x + w / 2, ground - 44, 20, 14, BrownDark);
  c.FillRect(x + w / 2 - 1, ground - 50, 2, 50, Brown);
  for (int wx : {x + 22, x + 58, x + w - 70, x + w - 34}) {
    c.FillRect(wx, top + 24, 14, 26, SeaDeep);
    c.FillEllipse(wx + 7, top + 24, 7, 6, SeaDeep);
    c.FillRect(wx + 6, top + 22, 2, 28, StoneDark);
  }
  c.FillRect(x + w / 2 - 30, top + 8, 60, 20, Brown);
  c.FrameRect(x + w / 2 - 30, top + 8, 60, 20, BrownDark);
  c.ThickLine(x + w / 2 - 14, top + 11, x + w / 2 + 14, top + 25, 1, StoneLight);
  c.ThickLine(x + w / 2 + 14, top + 11, x + w / 2 - 14, top + 25, 1, StoneLight);
}

void DrawTree(Canvas& c, int x, int ground, int r, int seed) {
  c.FillRect(x - 3, ground - r, 6, r, Brown);
  c.FillCircle(x, ground - r - r / 2, r, ForestDark);
  c.FillCircle(x - r / 2, ground - r - r / 3, r * 2 / 3, Forest);
  c.FillCircle(x + r / 3, ground - r - r * 3 / 4, r / 2, Moss);
  for (int i = 0; i < 6; ++i) {
    const int lx = x - r + int(Hash(seed, i) % uint32_t(2 * r));
    const int ly = ground - 2 * r + int(Hash(seed, i + 9) % uint32_t(r));
    c.Set(lx, ly, GrassLight);
  }
}

Canvas DrawTownByDay() {
  Canvas c(800, 600);
  c.VGradient(0, 0, 800, 330, 0x5c9ce0, Foam, 12);
  // Clouds.
  const int clouds[][3] = {{120, 70, 90}, {430, 50, 120}, {660, 110, 80}};
  for (const auto& k : clouds) {
    for (int i = 0; i < k[2]; i += 12) {
      const int r = 10 + int(Hash(k[0] + i, k[1]) % 9);
      c.FillCircle(k[0] + i, k[1] - r / 3, r, White);
      c.FillEllipse(k[0] + i, k[1] + 4, r + 4, 5, Snow);
    }
  }
  // Far mountains with snow caps, then green hills.
  for (int x = 0; x < 800; ++x) {
    const int far = Ridge(x, 250, 60, 380, 40);
    for (int y = far; y < 330; ++y) c.Set(x, y, y < far + 8 && far < 215 ? Snow : SlateLight);
    const int hill = Ridge(x, 300, 22, 260, 120);
    for (int y = hill; y < 360; ++y) c.Set(x, y, y == hill ? GrassLight : Moss);
  }
  // The town ground and the cobbled square.
  c.FillRect(0, 360, 800, 240, Moss);
  c.FillPolygon({300, 360, 500, 360, 760, 600, 40, 600}, SandDark);
  for (int y = 366; y < 600; y += 9) {
    const int half = 100 + (y - 360) * 260 / 240;
    for (int x = 400 - half + ((y / 9) % 2) * 8; x < 400 + half; x += 16)
      c.FrameRect(x, y, 16, 9, Mix(SandDark, BrownDark, 60));
  }
  c.FillPolygon({300, 360, 500, 360, 520, 372, 280, 372}, Sand);
  // Houses on both sides, the guild hall at the end of the square.
  DrawHouse(c, 20, 380, 110, 80, Crimson, 1);
  DrawHouse(c, 150, 372, 90, 64, Bronze, 2);
  DrawHouse(c, 560, 372, 90, 64, SeaDeep, 3);
  DrawHouse(c, 670, 380, 110, 80, Crimson, 4);
  DrawGuildHall(c, 300, 362);
  DrawTree(c, 260, 372, 16, 5);
  DrawTree(c, 540, 372, 16, 6);
  DrawTree(c, 30, 470, 26, 7);
  DrawTree(c, 770, 470, 26, 8);
  // The well in the middle of the square.
  c.FillEllipse(400, 470, 34, 12, StoneDark);
  c.FillRect(366, 450, 68, 20, Stone);
  c.FillEllipse(400, 450, 34, 12, StoneLight);
  c.FillEllipse(400, 450, 26, 8, SeaDeep);
  c.FillRect(370, 404, 5, 48, Brown);
  c.FillRect(425, 404, 5, 48, Brown);
  c.FillPolygon({360, 408, 400, 388, 440, 408}, Crimson);
  // Market stalls with awnings.
  const uint32_t awnings[] = {Gold, Forest, Crimson, Sea};
  for (int i = 0; i < 4; ++i) {
    const int sx = i < 2 ? 90 + i * 110 : 520 + (i - 2) * 110, sy = 500;
    c.FillRect(sx, sy, 80, 30, Brown);
    c.FrameRect(sx, sy, 80, 30, BrownDark);
    for (int k = 0; k < 80; k += 16) {
      c.FillRect(sx - 4 + k, sy - 22, 8, 16, awnings[i]);
      c.FillRect(sx + 4 + k, sy - 22, 8, 16, Ivory);
    }
    for (int k = 0; k < 5; ++k)
      c.FillCircle(sx + 10 + k * 15, sy + 6, 4, k % 2 ? CrimsonLight : GoldLight);
  }
  // No pure black: black is the transparent colour of the renderer's blits.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (c.Get(x, y) == 0) c.Set(x, y, Ink);
  return c;
}

Canvas DrawGuildHallInside() {
  Canvas c(400, 300);
  // Wooden wall, a beam, the floor boards.
  c.VGradient(0, 0, 400, 190, Brown, BrownDark, 6);
  for (int x = 0; x < 400; x += 40) c.FillRect(x, 0, 3, 190, BrownDark);
  c.FillRect(0, 20, 400, 10, BrownDark);
  c.FillRect(0, 190, 400, 110, Bronze);
  for (int y = 196; y < 300; y += 12) c.Line(0, y, 399, y, BronzeDark);
  for (int y = 190; y < 300; y += 12)
    for (int x = int(Hash(y, 3) % 60); x < 400; x += 90) c.Line(x, y, x, y + 12, BronzeDark);
  // A window with daylight.
  c.FillRect(40, 50, 70, 80, Foam);
  c.FillRect(40, 50, 70, 30, 0x8cc0f0);
  c.FrameRect(40, 50, 70, 80, BrownDark);
  c.FillRect(73, 50, 4, 80, BrownDark);
  c.FillRect(40, 88, 70, 4, BrownDark);
  // The notice board with quest papers.
  c.FillRect(250, 48, 120, 84, Brown);
  c.FrameRect(250, 48, 120, 84, BrownDark);
  for (int i = 0; i < 6; ++i) {
    const int px = 258 + (i % 3) * 38, py = 56 + (i / 3) * 38;
    c.FillRect(px, py, 30, 30, i % 2 ? Parchment : Ivory);
    for (int l = 0; l < 4; ++l) c.Line(px + 4, py + 6 + l * 6, px + 24, py + 6 + l * 6, Stone);
    c.FillCircle(px + 15, py + 2, 2, Crimson);
  }
  // Two lamps.
  for (int lx : {150, 210}) {
    c.Line(lx, 30, lx, 60, Ink);
    c.FillCircle(lx, 66, 8, GoldLight);
    c.Ring(lx, 66, 16, 9, Mix(Brown, GoldLight, 90));
  }
  // The counter, a mug and a ledger.
  c.FillRect(20, 170, 360, 40, Brown);
  c.FillRect(20, 166, 360, 6, Bronze);
  c.FrameRect(20, 166, 360, 44, BrownDark);
  for (int x = 40; x < 380; x += 60) c.FillRect(x, 176, 40, 26, Mix(Brown, BrownDark, 100));
  c.FillRect(90, 150, 14, 16, StoneLight);
  c.FillRect(104, 154, 4, 8, StoneLight);
  c.FillRect(220, 156, 50, 10, Crimson);
  c.FillRect(222, 154, 46, 3, Ivory);
  // A shield and crossed swords on the wall.
  c.FillCircle(190, 120, 20, Crimson);
  c.Ring(190, 120, 20, 17, Gold);
  c.ThickLine(160, 98, 220, 142, 1, StoneLight);
  c.ThickLine(220, 98, 160, 142, 1, StoneLight);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (c.Get(x, y) == 0) c.Set(x, y, Ink);
  return c;
}

}  // namespace

Canvas DrawQuestTownImage(int number) {
  return number == 0 ? DrawTownByDay() : DrawGuildHallInside();
}

}  // namespace datagen

int WriteQuestTownImages(const std::string& out) {
  int failed = 0;
  for (int n = 0; n < 2; ++n) {
    char path[64];
    std::snprintf(path, sizeof path, "/gdata/bhai%02d.bmp", n);
    if (!datagen::SaveBmp(datagen::DrawQuestTownImage(n), out + path)) failed = 1;
  }
  return failed;
}

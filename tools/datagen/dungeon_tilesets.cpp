// The seven dungeon tile sets: one column of 32 x 32 sprites (floors, rock,
// stairs, decorations), each set in its own stone and light.
#include <cstdio>
#include <random>
#include <string>

#include "tools/datagen/assets.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

namespace datagen {
namespace {

// Packs the channels as 0xRRGGBB.
constexpr uint32_t Rgb(int r, int g, int b) {
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

struct Look {
  // stone and mortar colour the floors and rock the solid tile. accent colours the stairs frame,
  // the crystal and the banner.
  uint32_t stone, mortar, rock, accent;
};
// Grey keep, sandy ruin, mossy cave, red rift, blue ice, violet crypt, deep abyss.
const Look kLooks[7] = {
    {Rgb(104, 100, 92), Rgb(58, 54, 50), Rgb(40, 36, 34), Rgb(150, 120, 70)},
    {Rgb(150, 128, 88), Rgb(92, 74, 48), Rgb(64, 50, 34), Rgb(190, 150, 80)},
    {Rgb(82, 104, 76), Rgb(44, 60, 40), Rgb(30, 42, 28), Rgb(120, 170, 90)},
    {Rgb(112, 60, 56), Rgb(60, 28, 26), Rgb(44, 18, 18), Rgb(230, 90, 40)},
    {Rgb(96, 120, 150), Rgb(52, 66, 90), Rgb(30, 40, 60), Rgb(160, 210, 240)},
    {Rgb(98, 80, 118), Rgb(54, 42, 70), Rgb(34, 26, 46), Rgb(180, 130, 220)},
    {Rgb(70, 70, 84), Rgb(34, 34, 44), Rgb(18, 18, 26), Rgb(120, 220, 200)},
};

// Draws floor variant at y. The sprite is filled with mortar, then gets four slabs in two rows,
// split at x 12 for odd variants and at 20 for even ones. Each slab is shaded by a random grey and
// given a lighter top edge. Variant 41 adds a crack and moss.
void Flagstones(Canvas* c, int y, const Look& l, int variant, std::mt19937* rng) {
  c->FillRect(0, y, 32, 32, l.mortar);
  const int split = variant % 2 ? 12 : 20;
  const int rects[4][4] = {{1, 1, split - 2, 14},
                           {split, 1, 31 - split, 14},
                           {1, 16, 31 - split, 15},
                           {32 - split, 16, split - 1, 15}};
  for (const auto& r : rects) {
    const uint32_t tone = Mix(l.stone, Grey(static_cast<int>((*rng)() % 60) + 70), 40);
    c->FillRect(r[0], y + r[1], r[2], r[3], tone);
    c->FillRect(r[0], y + r[1], r[2], 1, Mix(tone, Grey(255), 50));
  }
  if (variant == 41) {  // worn floor: a crack and moss
    c->Line(4, y + 6, 26, y + 27, l.mortar);
    c->FillCircle(24, y + 8, 3, Mix(l.stone, Rgb(60, 120, 50), 120));
  }
}

// Rock sprite: the rock colour with five blotches and a dark bottom line.
void Rock(Canvas* c, int y, const Look& l) {
  c->FillRect(0, y, 32, 32, l.rock);
  for (int i = 0; i < 5; i++)
    c->FillCircle(4 + i * 6, y + 6 + (i * 11) % 20, 4, Mix(l.rock, l.mortar, 120));
  c->Line(0, y + 31, 31, y + 31, Mix(l.rock, Grey(0), 128));
}

void Boulder(Canvas* c, int y, const Look& l) {  // overlay on black
  c->FillRect(0, y, 32, 32, 0);
  c->FillEllipse(16, y + 18, 12, 10, Mix(l.rock, l.stone, 150));
  c->FillEllipse(13, y + 14, 6, 4, Mix(l.stone, Grey(255), 60));
}

// Five steps. Down stairs narrow by one pixel on each side per step and darken from 200 to 40. Up
// stairs keep their full width and brighten from 80 to 240.
void Stairs(Canvas* c, int y, const Look& l, bool down) {
  c->FillRect(0, y, 32, 32, 0);
  for (int s = 0; s < 5; s++) {
    const int shade = down ? 200 - s * 40 : 80 + s * 40;
    c->FillRect(3 + (down ? s : 0), y + 3 + s * 6, 26 - (down ? 2 * s : 0), 5,
                Mix(l.stone, Grey(shade), 140));
  }
  c->FrameRect(2, y + 2, 28, 29, l.accent);
}

void Decoration(Canvas* c, int y, int kind, const Look& l) {
  // Decorations are drawn on 0, so undrawn pixels stay 0; a kind without a case leaves the whole
  // sprite 0.
  c->FillRect(0, y, 32, 32, 0);
  switch (kind) {
    case 1:  // bones
      c->ThickLine(6, y + 24, 26, y + 10, 1, Grey(220));
      c->FillCircle(11, y + 12, 5, Grey(230));
      c->FillCircle(9, y + 12, 1, Grey(20));
      c->FillCircle(13, y + 12, 1, Grey(20));
      break;
    case 2:  // crate
      c->FillRect(5, y + 7, 22, 20, Rgb(130, 90, 50));
      c->FrameRect(5, y + 7, 22, 20, Rgb(70, 44, 20));
      c->Line(5, y + 7, 26, y + 26, Rgb(70, 44, 20));
      break;
    case 3:  // barrel
      c->FillEllipse(16, y + 17, 10, 12, Rgb(120, 76, 40));
      c->FillRect(6, y + 10, 20, 2, Grey(90));
      c->FillRect(6, y + 22, 20, 2, Grey(90));
      break;
    case 4:  // rubble
      c->FillCircle(10, y + 20, 5, Mix(l.stone, Grey(40), 100));
      c->FillCircle(20, y + 22, 4, Mix(l.stone, Grey(200), 60));
      c->FillCircle(16, y + 14, 3, l.stone);
      break;
    case 5:  // brazier
      c->FillRect(12, y + 20, 8, 10, Grey(70));
      c->FillEllipse(16, y + 14, 6, 8, Rgb(240, 140, 40));
      c->FillEllipse(16, y + 15, 3, 5, Rgb(255, 230, 120));
      break;
    case 6:  // water, tinted by its alpha
      c->FillEllipse(16, y + 16, 14, 10, Rgb(90, 130, 200));
      c->FillEllipse(12, y + 13, 5, 3, Rgb(190, 220, 255));
      break;
    case 7:  // shadow, drawn subtractive
      c->FillEllipse(16, y + 16, 15, 12, Grey(120));
      c->FillEllipse(16, y + 16, 9, 7, Grey(200));
      break;
    case 9:  // moss
      for (int i = 0; i < 7; i++)
        c->FillCircle(6 + i * 3, y + 10 + (i * 7) % 14, 4, Mix(Rgb(60, 130, 50), l.stone, i * 20));
      break;
    case 10:  // cobweb
      for (int a = 0; a < 4; a++) c->Line(1, y + 1, 31 - a * 9, y + 1 + a * 9, Grey(200));
      c->Line(1, y + 16, 16, y + 1, Grey(170));
      c->Line(1, y + 28, 28, y + 1, Grey(150));
      break;
    case 11:  // crystal, pulsing additive copy
      c->FillPolygon({16, y + 3, 24, y + 16, 16, y + 29, 8, y + 16}, Mix(l.accent, Grey(255), 100));
      c->FillPolygon({16, y + 7, 20, y + 16, 16, y + 25, 12, y + 16}, Grey(250));
      break;
    case 12:  // banner
      c->FillRect(8, y + 2, 16, 2, Grey(150));
      c->FillPolygon({9, y + 4, 23, y + 4, 23, y + 28, 16, y + 22, 9, y + 28}, l.accent);
      break;
    case 50:  // carpet
      c->FillRect(0, y, 32, 32, Rgb(120, 30, 36));
      c->FrameRect(2, y + 2, 28, 28, Rgb(210, 170, 60));
      break;
    case 51:  // grate
      c->FillRect(0, y, 32, 32, Grey(30));
      for (int i = 2; i < 32; i += 6) {
        c->FillRect(i, y, 2, 32, Grey(110));
        c->FillRect(0, y + i, 32, 2, Grey(90));
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Tile set n (0..6).
Canvas DrawDungeonTileset(int n) {
  const Look& l = kLooks[n];
  // One column of 58 sprites of 32 by 32 pixels (1856 / 32). Sprite k starts at y = k * 32, and
  // row 0 stays 0.
  Canvas c(32, 1856, 0);
  // Seeded by the set number, so each set's slab shading comes out the same on every run.
  std::mt19937 rng(500 + n);
  // Floors fill rows 1..31 and 33..41, with the variant equal to the row, so row 41 is the worn
  // floor. The rock takes row 32 (y 1024).
  for (int g = 1; g <= 31; g++) Flagstones(&c, g * 32, l, g, &rng);
  Rock(&c, 1024, l);
  for (int g = 33; g <= 41; g++) Flagstones(&c, g * 32, l, g, &rng);
  // Drawn after the floors, so row 5 holds the boulder in place of floor variant 5.
  Boulder(&c, 5 * 32, l);
  // Stairs down go in row 42 (y 1344) and stairs up in row 43.
  Stairs(&c, 1344, l, true);
  Stairs(&c, 1376, l, false);
  // Each pair is a decoration kind and its y. Kinds 50 and 51 sit in rows 51 and 52, between kinds
  // 6 and 7.
  const int kinds[][2] = {{1, 1440},  {2, 1472},  {3, 1504}, {4, 1536},  {5, 1568},
                          {6, 1600},  {7, 1696},  {9, 1728}, {10, 1760}, {11, 1792},
                          {12, 1824}, {50, 1632}, {51, 1664}};
  for (const auto& k : kinds) Decoration(&c, k[1], k[0], l);
  return c;
}

}  // namespace datagen

int WriteDungeonTilesets(const std::string& out) {
  using namespace datagen;
  // Returns 1 at the first folder or file that fails, leaving any files already written in place;
  // returns 0 once all seven are saved.
  if (!MakeFolders(out + "/gdata/dmap")) return 1;
  for (int n = 0; n < 7; ++n) {
    char path[40];
    // Names the files dmap00.bmp to dmap06.bmp; the 40-byte buffer fits the 22-character path.
    std::snprintf(path, sizeof path, "/gdata/dmap/dmap%02d.bmp", n);
    if (!SaveBmp(DrawDungeonTileset(n), out + path)) return 1;
  }
  return 0;
}

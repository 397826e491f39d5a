// The common images loaded at start: window frames, bar, gauges, fades, sky
// grades, digits, the UI sheet, the map tile atlas, item pictures and icons.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "tools/datagen/assets.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/palette.h"

namespace datagen {
namespace {

using namespace pal;

// Mixes up to three integers into a repeatable pseudo-random word, so every scattered detail
// (stars, tufts, drifts, crests) comes out the same on each run. Callers take it modulo a range:
// Hash(i, 7) % 400 gives the x of star i.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca6bu ^ (c + 0x165667b1u) * 0xc2b2ae35u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

// ---- window frames -------------------------------------------------------

struct Trim {
  // Colours for the trim rings from the outer line inward; stud fills the corner studs.
  uint32_t outer, light, main, mid, dark, stud;
};
constexpr Trim kGoldTrim = {BronzeDark, GoldLight, Gold, Bronze, BronzeDark, GoldLight};
constexpr Trim kBronzeTrim = {Ink, Gold, Bronze, BronzeDark, BrownDark, CrimsonLight};
constexpr Trim kStoneTrim = {Ink, StoneLight, Stone, StoneDark, Ink, SlateLight};

// A square frame of size n with 14-px corners: outline, two-tone trim, a dark
// inner line at 7 px where the fill starts, a stud on each corner.
Canvas TrimFrame(int n, const Trim& t) {
  Canvas c(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // d is the distance to the nearest edge. Ring 0 is the outline, 1..6 are the trim and 7 is
      // the dark inner line. Anything beyond 7 is left undrawn for the fill image.
      const int d = std::min({x, y, n - 1 - x, n - 1 - y});
      if (d > 7) continue;
      // Nearest edge decides the light: top and left lit, bottom and right shaded.
      const bool lit = std::min(x, y) <= std::min(n - 1 - x, n - 1 - y);
      uint32_t col = 0;
      switch (d) {
        case 0:
          col = Ink;
          break;
        case 1:
          col = t.outer;
          break;
        case 2:
          col = lit ? t.light : t.main;
          break;
        case 3:
          col = t.main;
          break;
        case 4:
          col = lit ? t.main : t.mid;
          break;
        case 5:
          col = t.mid;
          break;
        case 6:
          col = t.dark;
          break;
        case 7:
          col = Ink;
          break;
      }
      c.Set(x, y, col);
    }
  // cx and cy are 0 or n - 14, the origin of each 14-px corner box. An ox or oy of 13 points at
  // the outer pixel of a right or bottom corner; for n = 75 the bottom-right outer pixel is (74,
  // 74).
  for (int cy : {0, n - 14})
    for (int cx : {0, n - 14}) {
      const int ox = cx == 0 ? 0 : 13, oy = cy == 0 ? 0 : 13;
      // Rounded outer corner.
      c.Set(cx + ox, cy + oy, 0);
      c.Set(cx + (ox ? 12 : 1), cy + oy, 0);
      c.Set(cx + ox, cy + (oy ? 12 : 1), 0);
      // The three outermost corner pixels are cleared to 0 and the next one diagonally inward is
      // inked, which rounds the outline.
      c.Set(cx + (ox ? 12 : 1), cy + (oy ? 12 : 1), Ink);
      // Stud where the trims meet.
      const int sx = cx + (ox ? 8 : 1), sy = cy + (oy ? 8 : 1);
      // For n = 75 the top-left stud covers 1..5 and the bottom-right one 69..73. Each is an ink
      // square, a 3x3 stud face, a mid-tone pixel at its lower right and a white glint at its
      // upper left.
      c.FillRect(sx, sy, 5, 5, Ink);
      c.FillRect(sx + 1, sy + 1, 3, 3, t.stud);
      c.Set(sx + 3, sy + 3, t.mid);
      c.Set(sx + 1, sy + 1, White);
    }
  return c;
}

Canvas WindowFill() {
  Canvas c(75, 75);
  // The window background is a dark vertical gradient over the whole 75x75 tile.
  c.VGradient(0, 0, 75, 75, Mix(Slate, Night, 96), NightDeep, 0);
  return c;
}

Canvas BubbleFill() {
  Canvas c(75, 75);
  c.VGradient(0, 0, 75, 75, Ivory, Parchment, 0);
  return c;
}

// Bubble border: 2 px of dark brown at 5-6 px from the edge, chamfered corners;
// the outer 5 px stay free for the tails.
Canvas BubbleBorder(int n, int thickness) {
  Canvas c(n, n);
  // in is where the band starts. Thickness 2 gives 5, so the band covers distances 5 and 6;
  // thickness 3 gives 4..6. The interior starts at 7 either way.
  const int in = 7 - thickness;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int a = std::min(x, n - 1 - x), b = std::min(y, n - 1 - y);
      // a and b are the distances to the nearest vertical and horizontal edge. The a + b limits
      // (14 outside, 16 inside) cut the corners off diagonally.
      const bool inside = a >= in && b >= in && a + b >= 14;
      const bool interior = a >= 7 && b >= 7 && a + b >= 16;
      // The outer line of the band is dark brown and the rest mid brown. Nothing is drawn outside
      // the band or in the interior.
      if (inside && !interior) c.Set(x, y, (a == in || b == in || a + b == 14) ? BrownDark : Brown);
    }
  return c;
}

// A tail pointing up from the top edge, in the notch x 33..41.
Canvas TopTail(int n) {
  Canvas c(n, n);
  // Row r of the tail runs from 35 - r / 3 to 35 + r, capped at 41. That is one pixel at r = 0 and
  // x 33..41 at r = 6.
  for (int r = 0; r <= 6; ++r) {
    const int left = 35 - r / 3, right = 35 + r;
    for (int x = left; x <= std::min(right, 41); ++x) {
      const bool edge = x == left || x == std::min(right, 41) || r == 0;
      c.Set(x, r, edge && r < 5 ? BrownDark : (edge ? BrownDark : Ivory));
    }
  }
  // Open into the fill: the border line under the tail becomes parchment.
  for (int x = 36; x <= 40; ++x) {
    c.Set(x, 5, Ivory);
    c.Set(x, 6, Ivory);
  }
  return c;
}

Canvas SpeechFrame() {
  // The border gets one tail per edge. All four come from the same top tail by flipping and
  // quarter-turning, so the notches match.
  Canvas c = BubbleBorder(75, 2);
  Canvas top = TopTail(75);
  c.Blit(top, 0, 0);
  Canvas bottom = top;
  bottom.FlipY();
  c.Blit(bottom, 0, 0);
  Canvas right = top;
  right.RotateQuarter();
  c.Blit(right, 0, 0);
  Canvas left = right;
  left.FlipX();
  c.Blit(left, 0, 0);
  return c;
}

Canvas ShoutFrame() {
  // The same border scheme with a 3-px band on a 109-px tile.
  Canvas c = BubbleBorder(109, 3);
  // Spikes burst from each corner.
  for (int q = 0; q < 4; ++q) {
    Canvas s(109, 109);
    s.FillPolygon({1, 1, 12, 5, 5, 12}, BrownDark);
    s.FillPolygon({3, 3, 10, 6, 6, 10}, CrimsonLight);
    if (q & 1) s.FlipX();
    if (q & 2) s.FlipY();
    c.Blit(s, 0, 0);
  }
  return c;
}

// ---- bar and gauges ------------------------------------------------------

Canvas Bar() {
  // The 114x34 sheet holds the knob at x 0..15, y 0..27, two 12x22 arrows at x 18 and 31, and a
  // six-row track on y 28..33.
  Canvas c(114, 34);
  // Knob 16 x 28.
  c.FillRect(1, 0, 14, 28, Ink);
  c.FillRect(0, 1, 16, 26, Ink);
  c.FillRect(2, 1, 12, 26, Gold);
  c.FillRect(1, 2, 14, 24, Gold);
  c.FillRect(2, 2, 2, 23, GoldLight);
  c.FillRect(2, 2, 12, 1, GoldLight);
  c.FillRect(12, 3, 2, 23, Bronze);
  c.FillRect(3, 25, 11, 1, Bronze);
  // Three grip ridges, each a dark row with a light row under it.
  for (int y : {10, 13, 16}) {
    c.FillRect(5, y, 6, 1, BronzeDark);
    c.FillRect(5, y + 1, 6, 1, GoldLight);
  }
  // Arrows 12 x 22: right at (18, 0), left at (31, 0).
  Canvas arrow(12, 22);
  arrow.FillPolygon({1, 1, 11, 11, 1, 21}, Gold);
  arrow.FillPolygon({2, 3, 6, 9, 2, 9}, GoldLight);
  arrow.ShadeRims(GoldLight, BronzeDark);
  // a2 stays unchanged to test against, while framed receives the ink edge.
  Canvas a2 = arrow.Crop(0, 0, 12, 22);
  Canvas framed(12, 22);
  framed.Blit(a2, 0, 0);
  // Ink edge inside the 12 x 22 cell.
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 12; ++x)
      if (!a2.Get(x, y) &&
          (a2.Get(x - 1, y) || a2.Get(x + 1, y) || a2.Get(x, y - 1) || a2.Get(x, y + 1)))
        framed.Set(x, y, Ink);
  c.Blit(framed, 18, 0);
  // The mirrored copy serves as the opposite arrow.
  framed.FlipX();
  c.Blit(framed, 31, 0);
  // Track 114 x 6.
  const uint32_t rows[6] = {Ink, GoldLight, Gold, Gold, Bronze, Ink};
  // The track rows run ink, light gold, gold, gold, bronze, ink. The four track corners are then
  // cleared to 0 to round them.
  for (int r = 0; r < 6; ++r) c.FillRect(0, 28 + r, 114, 1, rows[r]);
  c.Set(0, 28, 0);
  c.Set(113, 28, 0);
  c.Set(0, 33, 0);
  c.Set(113, 33, 0);
  return c;
}

Canvas GaugeFill(bool striped) {
  Canvas c(160, 50);
  for (int y = 0; y < 50; ++y) {
    // Bright glossy top, deeper lower half; never black.
    int level = y < 6 ? 230 + y * 4 : y < 14 ? 250 - (y - 6) * 6 : 202 - (y - 14) * 2;
    if (y >= 46) level -= 24;
    for (int x = 0; x < 160; ++x) {
      int v = level;
      // Stripes are 6-px diagonal bands where (x + y) / 6 is even, 36 levels darker. The max with
      // 60 keeps even a striped bottom row from reaching black.
      if (striped && ((x + y) / 6) % 2 == 0) v -= 36;
      c.Set(x, y, Grey(std::max(v, 60)));
    }
  }
  return c;
}

Canvas GaugeFrame() {
  Canvas c(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // Uses the same edge-distance scheme as TrimFrame on a 20x20 tile: ink outline, a lit or
      // shaded ring and a dark inner ring. Everything from d = 3 inward stays undrawn.
      const int d = std::min({x, y, 19 - x, 19 - y});
      const bool lit = std::min(x, y) <= std::min(19 - x, 19 - y);
      if (d == 0) c.Set(x, y, Ink);
      if (d == 1) c.Set(x, y, lit ? GoldLight : Bronze);
      if (d == 2) c.Set(x, y, BronzeDark);
    }
  for (int cx : {0, 19})
    for (int cy : {0, 19}) c.Set(cx, cy, 0);
  return c;
}

// ---- fades and skies -----------------------------------------------------

// Grey level by an elliptic distance, stepped into bands.
Canvas Vignette(int w, int h, double rx, double ry, double from, double to, int lowLevel,
                int highLevel, int bands) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // dx and dy measure from the image centre in units of rx and ry, so the ellipse with those
      // radii lies at distance 1.
      const double dx = (x + 0.5 - w / 2.0) / rx, dy = (y + 0.5 - h / 2.0) / ry;
      // t is 0 at distance from and 1 at distance to, then clamped and floored into bands steps.
      // For fed00 (0.55 to 1.0, 8 bands) a pixel at distance 0.775 gets t = 0.5 and level 127. The
      // centre gets 0, and anything past 1.0 gets 255.
      double t = (std::sqrt(dx * dx + dy * dy) - from) / (to - from);
      t = std::clamp(t, 0.0, 1.0);
      t = std::floor(t * bands) / bands;
      const int level = int(lowLevel + (highLevel - lowLevel) * t);
      c.Set(x, y, Grey(level));
    }
  return c;
}

Canvas Sky(int which) {
  Canvas c(400, 81);
  // Index 1 gets stars and 0 and 2 get clouds. which must be 0..2, since it indexes these arrays.
  const uint32_t tops[3] = {0x5890d8, NightDeep, 0x3a2a68};
  const uint32_t bottoms[3] = {0xf0e4c0, Slate, 0xf09048};
  c.VGradient(0, 0, 400, 81, tops[which], bottoms[which], 9);
  if (which == 1) {
    // 90 points in the top 60 rows; three in four are grey and the rest white.
    for (int i = 0; i < 90; ++i) {
      const int x = int(Hash(i, 7) % 400), y = int(Hash(i, 11) % 60);
      c.Set(x, y, Hash(i, 3) % 4 ? Grey(170) : White);
    }
  } else {
    const uint32_t cloud = which == 0 ? Ivory : 0xf8c090;
    // Seven clouds, each a two-row band of the cloud colour mixed toward the bottom colour, with a
    // one-row highlight above it that is inset 6 px and 14 px shorter. x is below 360, y is in
    // 14..53 and the width is 30..79.
    for (int i = 0; i < 7; ++i) {
      const int x = int(Hash(i, 21 + which) % 360), y = 14 + int(Hash(i, 5) % 40),
                w = 30 + int(Hash(i, 9) % 50);
      c.FillRect(x, y, w, 2, Mix(cloud, bottoms[which], 60));
      c.FillRect(x + 6, y - 1, w - 14, 1, cloud);
    }
  }
  return c;
}

Canvas Haze() {
  Canvas c(400, 105);
  for (int y = 0; y < 105; ++y) {
    // The level climbs from 0 at the top to about 170 at row 70, then falls 2 per row. It is
    // stepped in 17s and lifted by 8: y = 35 gives 85, stored as 93, and y = 104 gives 102, stored
    // as 110.
    const int level = y < 70 ? y * 170 / 70 : 170 - (y - 70) * 2;
    c.FillRect(0, y, 400, 1, Grey((level / 17) * 17 + 8));
  }
  return c;
}

Canvas Digits() {
  Canvas c(30, 360);
  // One digit per 36-px cell of the 30x360 strip, drawn 4 px below the cell top and 5 px in.
  for (int d = 0; d < 10; ++d) c.Glyph(5, 36 * d + 4, char('0' + d), 4, White);
  return c;
}

// ---- UI sheet ------------------------------------------------------------

Canvas Sprite(const std::function<void(Canvas&)>& draw) {
  // Gives each UI sprite its own 32x32 canvas, which the caller blits at the cell's y offset.
  Canvas s(32, 32);
  draw(s);
  return s;
}

Canvas Glow(int radius, int peak) {
  Canvas s(32, 32);
  // Circles are drawn from the outer radius inward, each brighter and drawn over the last.
  // Glow(15, 255) has an outer ring of level 17 and a centre of 255.
  for (int r = radius; r >= 1; --r) s.FillCircle(16, 16, r, Grey(peak * (radius - r + 1) / radius));
  return s;
}

Canvas UiSheet() {
  // A 32-wide strip of 32x32 cells; the comment before each blit gives the cell's y offset.
  Canvas c(32, 864);
  // 0: map cursor frame, four gold brackets.
  c.Blit(Sprite([](Canvas& s) {
           // Each bracket is drawn at the top-left and flipped into the other three corners by the
           // bits of q, like the shout spikes.
           for (int q = 0; q < 4; ++q) {
             Canvas b(32, 32);
             b.FillRect(1, 1, 10, 3, Gold);
             b.FillRect(1, 1, 3, 10, Gold);
             b.FillRect(2, 2, 8, 1, GoldLight);
             b.FillRect(2, 2, 1, 8, GoldLight);
             b.Outline(Ink);
             if (q & 1) b.FlipX();
             if (q & 2) b.FlipY();
             s.Blit(b, 0, 0);
           }
         }),
         0, 0);
  // 32: gauge bar (stretched thin, tinted).
  c.Blit(Sprite([](Canvas& s) {
           // Three vertical stripes of falling brightness: x 0..9, 10..21 and 22..31.
           for (int x = 0; x < 32; ++x)
             s.FillRect(x, 0, 1, 32, Grey(x < 10 ? 255 : x < 22 ? 220 : 180));
         }),
         0, 32);
  // 160: choice marker, a glowing diamond.
  c.Blit(Sprite([](Canvas& s) {
           // Diamonds run from radius 14 down to 2 in steps of 3, each smaller one brighter and
           // drawn over the last. r = 14 gives level 87 and r = 2 gives 255.
           for (int r = 14; r >= 2; r -= 3) {
             const int level = 255 - (r - 2) * 14;
             s.FillPolygon({16, 16 - r, 16 + r, 16, 16, 16 + r, 16 - r, 16}, Grey(level));
           }
         }),
         0, 160);
  // 192: mouse pointer, tip at (2, 2).
  c.Blit(Sprite([](Canvas& s) {
           s.FillPolygon({2, 2, 2, 22, 7, 17, 11, 26, 14, 24, 10, 16, 17, 16}, Ivory);
           s.FillPolygon({3, 4, 3, 12, 8, 8}, White);
           s.Line(11, 25, 14, 24, Gold);
           s.Outline(Ink);
         }),
         0, 192);
  // 224, 256, 288: flag frames (white cloth, tinted by the country colour).
  for (int f = 0; f < 3; ++f)
    c.Blit(Sprite([f](Canvas& s) {
             s.FillRect(7, 3, 2, 27, Grey(150));
             s.Set(7, 3, Grey(230));
             s.FillCircle(8, 3, 1, Grey(230));
             for (int x = 9; x < 27; ++x) {
               // The wave is scaled by the distance from the pole, (x - 9) / 18. The cloth is
               // therefore fixed at x = 9 and swings up to about 2 px at its free end.
               const int wave =
                   int(std::lround(2 * std::sin((x - 9) * 0.45 + f * 2.1) * (x - 9) / 18.0));
               for (int y = 5 + wave; y < 16 + wave; ++y)
                 s.Set(x, y, Grey(y < 8 + wave ? 255 : 215));
               s.Set(x, 15 + wave, Grey(170));
             }
             s.Outline(Ink);
           }),
           0, 224 + 32 * f);
  // 576: edge arrow pointing up.
  c.Blit(Sprite([](Canvas& s) {
           // The arrow head spans rows 3..17 and the shaft x 11..21, down to row 28; a lighter
           // inner shape gives it a lit face.
           s.FillPolygon({16, 3, 29, 17, 21, 17, 21, 28, 11, 28, 11, 17, 3, 17}, Gold);
           s.FillPolygon({16, 6, 8, 15, 14, 15, 14, 26, 13, 26, 13, 15}, GoldLight);
           s.ShadeRims(GoldLight, BronzeDark);
           s.Outline(Ink);
         }),
         0, 576);
  // 608: soft round glow (shadow when subtractive).
  c.Blit(Glow(15, 255), 0, 608);
  // 640: corner arrow pointing up-right.
  c.Blit(Sprite([](Canvas& s) {
           s.FillPolygon({28, 3, 28, 18, 22, 12, 9, 25, 6, 22, 19, 9, 13, 3}, Gold);
           s.Line(14, 4, 26, 4, GoldLight);
           s.ShadeRims(GoldLight, BronzeDark);
           s.Outline(Ink);
         }),
         0, 640);
  // 672: base marker ring.
  c.Blit(Sprite([](Canvas& s) {
           s.Ring(16, 16, 14, 11, Grey(255));
           s.Ring(16, 16, 11, 10, Grey(150));
           s.Ring(16, 16, 15, 14, Grey(120));
         }),
         0, 672);
  // 704: dungeon marker, a cave arch.
  c.Blit(Sprite([](Canvas& s) {
           s.FillEllipse(16, 18, 12, 11, Grey(235));
           s.FillRect(4, 18, 25, 10, Grey(235));
           s.FillEllipse(16, 20, 6, 6, Ink);
           s.FillRect(10, 20, 13, 8, Ink);
           s.Outline(Grey(120));
         }),
         0, 704);
  // 736: attack marker, crossed blades.
  c.Blit(Sprite([](Canvas& s) {
           s.ThickLine(5, 5, 25, 25, 1, StoneLight);
           s.ThickLine(26, 5, 6, 25, 1, StoneLight);
           s.Line(5, 5, 23, 23, White);
           s.Line(26, 5, 8, 23, White);
           s.FillRect(20, 24, 8, 3, Crimson);
           s.FillRect(4, 24, 8, 3, Crimson);
           s.Outline(Ink);
         }),
         0, 736);
  // 768: treasure chest.
  c.Blit(Sprite([](Canvas& s) {
           s.FillRect(5, 13, 22, 14, Brown);
           s.FillEllipse(16, 13, 11, 6, Brown);
           s.FillRect(5, 13, 22, 7, Brown);
           s.FillRect(5, 8, 22, 5, Brown);
           s.FillRect(6, 9, 20, 2, Mix(Brown, GoldLight, 60));
           s.FillRect(5, 15, 22, 2, Gold);
           s.FillRect(8, 8, 3, 19, Gold);
           s.FillRect(21, 8, 3, 19, Gold);
           s.FillRect(14, 14, 4, 5, GoldLight);
           s.Set(15, 17, Ink);
           s.FillRect(6, 24, 20, 2, BrownDark);
           s.Outline(Ink);
         }),
         0, 768);
  // 800: town marker, a house.
  c.Blit(Sprite([](Canvas& s) {
           s.FillPolygon({16, 4, 29, 15, 3, 15}, Grey(255));
           s.FillRect(7, 15, 18, 12, Grey(215));
           s.FillRect(14, 19, 4, 8, Grey(110));
           s.Outline(Ink);
         }),
         0, 800);
  // 832: reach mark, a soft square ring.
  c.Blit(Sprite([](Canvas& s) {
           s.FrameRect(2, 2, 28, 28, Grey(120));
           s.FrameRect(3, 3, 26, 26, Grey(200));
           s.FrameRect(4, 4, 24, 24, Grey(255));
           s.FrameRect(5, 5, 22, 22, Grey(200));
           s.FillRect(6, 6, 20, 20, Grey(70));
         }),
         0, 832);
  return c;
}

// ---- map tiles -----------------------------------------------------------

void Tufts(Canvas& s, uint32_t seed, int count, uint32_t dark, uint32_t light) {
  // Each tuft is three pixels: dark, light one row up, dark. They sit at hashed positions starting
  // 3 px in, away from the tile edges.
  for (int i = 0; i < count; ++i) {
    const int x = 3 + int(Hash(seed, i, 1) % 26), y = 3 + int(Hash(seed, i, 2) % 26);
    s.Set(x, y, dark);
    s.Set(x + 1, y - 1, light);
    s.Set(x + 2, y, dark);
  }
}

void Ground(Canvas& s, uint32_t base, uint32_t seed, uint32_t dark, uint32_t light, int count) {
  // A plain base colour plus count tufts. seed picks their places, so variants of one kind differ
  // only by seed.
  s.FillRect(0, 0, 32, 32, base);
  Tufts(s, seed, count, dark, light);
}

void Crown(Canvas& s, int x, int y, int r) {
  // Drawn on a separate canvas so that the outline traces only the trunk and crown before they are
  // blitted over the ground.
  Canvas t(32, 32);
  t.FillRect(x - 1, y + r - 1, 2, 4, Brown);
  t.FillCircle(x, y, r, Forest);
  t.FillCircle(x - r / 3, y - r / 3, r / 2, Moss);
  t.Set(x - r / 2, y - r / 2, GrassLight);
  t.Outline(ForestDark);
  s.Blit(t, 0, 0);
}

void Mountain(Canvas& s, int cx, int base, int half, int height, bool snow) {
  Canvas m(32, 32);
  // The whole triangle is Stone, then its left half is redrawn in StoneLight. The snow cap is the
  // top third of the height.
  m.FillPolygon({cx, base - height, cx + half, base, cx - half, base}, Stone);
  m.FillPolygon({cx, base - height, cx, base, cx - half, base}, StoneLight);
  if (snow)
    m.FillPolygon({cx, base - height, cx + half / 3, base - height * 2 / 3, cx - half / 3,
                   base - height * 2 / 3},
                  Snow);
  m.Outline(Ink);
  s.Blit(m, 0, 0);
}

// Snow field: a blue-white ground with soft drifts, lit on the top-left rim and
// shadowed blue-grey under the bottom-right, a few sparkles and stones. The
// tile edge stays plain ground so neighbours join without a seam.
void SnowField(Canvas& s, int v) {
  const uint32_t ground = Mix(Snow, Foam, 80), shade = Mix(Foam, SlateLight, 64);
  s.FillRect(0, 0, 32, 32, ground);
  // Two or three drifts, staggered so a field of tiles shows no rows.
  const int drifts = 2 + v % 2;
  for (int i = 0; i < drifts; ++i) {
    const int rx = 4 + int(Hash(v, i, 21) % 5), ry = 2 + int(Hash(v, i, 22) % 2);
    // cx runs from 3 + rx to 27 - rx, so each drift, shadow included, stays off the tile border.
    // For rx = 8 the modulus is 9.
    const int cx = 3 + rx + int(Hash(v, i, 23) % unsigned(25 - 2 * rx));
    // The height is split into bands of 13 rows for two drifts or 8 rows for three. Each drift's
    // centre falls in its own band: with two drifts, i = 1 starts at row 4 + ry + 13.
    const int band = 26 / drifts;
    const int cy = 4 + ry + i * band + int(Hash(v, i, 24) % unsigned(band - ry));
    Canvas d(32, 32);
    // A shadow one pixel down and right, then the drift, then a white highlight on its upper left.
    d.FillEllipse(cx + 1, cy + 1, rx, ry, shade);
    d.FillEllipse(cx, cy, rx, ry, Snow);
    d.FillEllipse(cx - rx / 3, cy - 1, rx / 2, 1, White);
    s.Blit(d, 0, 0);
  }
  // Three spots. On even v the first is a small stone; otherwise every spot is a white sparkle,
  // and the second always gets a plus of snow around it.
  for (int i = 0; i < 3; ++i) {
    const int x = 3 + int(Hash(v, i, 25) % 26), y = 3 + int(Hash(v, i, 26) % 26);
    if (i == 0 && v % 2 == 0) {
      s.Set(x, y, Stone);
      s.Set(x - 1, y, StoneLight);
      s.Set(x, y + 1, shade);
    } else {
      s.Set(x, y, White);
      if (i == 1) {
        s.Set(x - 1, y, Snow);
        s.Set(x + 1, y, Snow);
        s.Set(x, y - 1, Snow);
        s.Set(x, y + 1, Snow);
      }
    }
  }
}

void Water(Canvas& s, uint32_t base, uint32_t crest, int frame, uint32_t seed) {
  s.FillRect(0, 0, 32, 32, base);
  for (int i = 0; i < 4; ++i) {
    // Four crest rows at 4, 12, 20 and 28, each pushed down 0..2 rows by the seed.
    const int y = 4 + i * 8 + int(Hash(seed, i) % 3);
    // Each frame moves a crest 3 px right, wrapping at 32, so the three animation frames scroll
    // and the tile still joins its neighbours.
    const int x = int((Hash(seed, i, 9) % 32 + frame * 3) % 32);
    for (int k = 0; k < 5; ++k)
      s.Set((x + k) % 32, y - (k == 1 || k == 3 ? 1 : 0) + (k == 2 ? -1 : 0), crest);
  }
}

// Land on the given sides of a water tile: bits 1 north, 2 south, 4 west, 8 east.
void Shore(Canvas& s, int sides) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // d is the distance to the nearest land side. It stays 99 when no side is set, which leaves
      // the whole tile as water.
      int d = 99;
      if (sides & 1) d = std::min(d, y);
      if (sides & 2) d = std::min(d, 31 - y);
      if (sides & 4) d = std::min(d, x);
      if (sides & 8) d = std::min(d, 31 - x);
      const int wobble = int(Hash(x + y, sides) % 2);
      // Bands by distance, each widened by a 0 or 1 wobble. With north land only, rows 0..6 (or
      // 0..7) are moss, then sand to row 9 (or 10), then one foam row.
      if (d < 7 + wobble)
        s.Set(x, y, Moss);
      else if (d < 10 + wobble)
        s.Set(x, y, Sand);
      else if (d < 11 + wobble)
        s.Set(x, y, Foam);
    }
}

void River(Canvas& s, int ends, int frame) {
  // ends: bits 1 north, 2 south, 4 west, 8 east.
  Ground(s, Moss, 77, Forest, GrassLight, 6);
  Canvas r(32, 32);
  // Each requested arm is a 5-thick line from the centre to just past the edge, so it meets the
  // neighbouring tile at full width.
  const auto arm = [&](int x0, int y0) { r.ThickLine(16, 16, x0, y0, 5, Shallow); };
  if (ends & 1) arm(16, -2);
  if (ends & 2) arm(16, 33);
  if (ends & 4) arm(-2, 16);
  if (ends & 8) arm(33, 16);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (r.Get(x, y) && (x + y * 3 + frame * 4) % 17 == 0) r.Set(x, y, Foam);
  s.Blit(r, 0, 0);
}

void Road(Canvas& s, int ends) {
  // The dark edge of every arm first, then the sand, so joins stay clean; the
  // arms run past the tile edge so the band meets its neighbour at full width.
  const int ex[4] = {16, 16, -8, 39}, ey[4] = {-8, 39, 16, 16};
  for (int pass = 0; pass < 2; ++pass)
    for (int side = 0; side < 4; ++side)
      if (ends & (1 << side))
        s.ThickLine(16, 16, ex[side], ey[side], pass ? 3 : 4, pass ? Sand : SandDark);
  // Wheel ruts along the straight runs.
  for (int side = 0; side < 4; ++side) {
    if (!(ends & (1 << side))) continue;
    const bool vertical = side < 2;
    // Ruts run on x = 15 for vertical arms and y = 17 for horizontal ones. North and west arms
    // cover 0..12, south and east arms 19..31, with one mark every 3 px.
    const int from = side == 0 || side == 2 ? 0 : 19, to = side == 0 || side == 2 ? 13 : 32;
    for (int t = from; t < to; t += 3) {
      if (vertical)
        s.Set(15, t, SandDark);
      else
        s.Set(t, 17, SandDark);
    }
  }
}

void Bridge(Canvas& s, bool vertical) {
  Canvas b(32, 32);
  // The deck spans rows 9..22, with a plank line every 4 px and rails on its top and bottom two
  // rows. The vertical form is the same picture quarter-turned.
  b.FillRect(0, 9, 32, 14, Brown);
  for (int x = 1; x < 32; x += 4) b.FillRect(x, 10, 1, 12, BrownDark);
  b.FillRect(0, 9, 32, 2, BronzeDark);
  b.FillRect(0, 21, 32, 2, BronzeDark);
  if (vertical) b.RotateQuarter();
  s.Blit(b, 0, 0);
}

void Castle(Canvas& s, int variant) {
  Canvas c(32, 32);
  c.FillRect(5, 14, 22, 15, StoneLight);
  c.FillRect(5, 14, 22, 2, Snow);
  for (int x = 5; x < 27; x += 4) c.FillRect(x, 12, 2, 2, StoneLight);
  c.FillRect(2, 8, 7, 21, Stone);
  c.FillRect(23, 8, 7, 21, Stone);
  c.FillRect(2, 8, 2, 21, StoneLight);
  c.FillRect(23, 8, 2, 21, StoneLight);
  c.FillRect(2, 6, 7, 2, Crimson);
  c.FillRect(23, 6, 7, 2, Crimson);
  c.FillRect(13, 20, 6, 9, BrownDark);
  c.FillRect(14, 21, 4, 8, Ink);
  c.FillRect(15, 1, 1, 12, StoneDark);
  // The pennant is gold for any non-zero variant and light crimson for 0.
  c.FillPolygon({16, 1, 24, 4, 16, 7}, variant ? Gold : CrimsonLight);
  c.Outline(Ink);
  s.Blit(c, 0, 0);
}

void Wall(Canvas& s, bool vertical, bool gate) {
  Canvas w(32, 32);
  w.FillRect(0, 10, 32, 12, Stone);
  w.FillRect(0, 10, 32, 2, StoneLight);
  for (int x = 0; x < 32; x += 6) w.FillRect(x, 7, 3, 3, Stone);
  for (int y : {14, 18})
    for (int x = (y / 2) % 6; x < 32; x += 6) w.Set(x, y, StoneDark);
  if (gate) {
    w.FillRect(11, 12, 10, 10, BrownDark);
    w.FillRect(12, 13, 8, 9, Ink);
  }
  w.Outline(Ink);
  if (vertical) w.RotateQuarter();
  s.Blit(w, 0, 0);
}

void House(Canvas& s, int x, int y, uint32_t roof) {
  Canvas h(32, 32);
  // x, y is the top-left of a 12x12 house: the body spans rows y + 5..y + 11 and the roof peaks at
  // (x + 5, y).
  h.FillRect(x, y + 5, 10, 7, Ivory);
  h.FillRect(x + 4, y + 8, 2, 4, BrownDark);
  h.FillPolygon({x - 1, y + 5, x + 5, y, x + 11, y + 5}, roof);
  h.Line(x, y + 5, x + 5, y, Mix(roof, White, 80));
  h.Outline(Ink);
  s.Blit(h, 0, 0);
}

void Town(Canvas& s, int variant) {
  // Roof colours rotate with the variant, so the three houses always differ and variant 4 looks
  // like variant 0.
  const uint32_t roofs[] = {Crimson, Brown, Slate, Bronze};
  House(s, 3, 3, roofs[variant % 4]);
  House(s, 18, 6, roofs[(variant + 1) % 4]);
  House(s, 9, 17, roofs[(variant + 2) % 4]);
  // Only variant 3 adds the slatted brown block at the lower right.
  if (variant == 3) {
    Canvas d(32, 32);
    d.FillRect(20, 22, 11, 6, Brown);
    for (int x = 21; x < 31; x += 3) d.FillRect(x, 22, 1, 6, BrownDark);
    d.Outline(Ink);
    s.Blit(d, 0, 0);
  }
}

void Cave(Canvas& s, int variant) {
  Canvas c(32, 32);
  // Variants 1..3 draw their own shapes; 0 and any other value get the rock mouth.
  if (variant == 1) {  // ruined gate
    c.FillRect(5, 6, 6, 22, StoneLight);
    c.FillRect(21, 6, 6, 22, Stone);
    c.FillRect(3, 4, 26, 5, StoneLight);
    c.FillRect(11, 9, 10, 19, Ink);
  } else if (variant == 2) {  // tower
    c.FillRect(10, 4, 12, 24, Stone);
    c.FillRect(10, 4, 4, 24, StoneLight);
    c.FillRect(8, 2, 16, 4, StoneLight);
    c.FillRect(13, 18, 6, 10, Ink);
    c.FillRect(14, 9, 4, 4, Violet);
  } else if (variant == 3) {  // rift
    c.FillEllipse(16, 18, 12, 8, Violet);
    c.FillEllipse(16, 18, 8, 5, Ink);
    c.FillEllipse(16, 18, 3, 2, VioletLight);
  } else {  // cave mouth in rock
    c.FillEllipse(16, 20, 14, 10, Stone);
    c.FillEllipse(12, 16, 8, 6, StoneLight);
    c.FillEllipse(16, 24, 6, 5, Ink);
    c.FillRect(10, 24, 13, 5, Ink);
    c.FillRect(4, 28, 25, 2, Stone);
  }
  c.Outline(Ink);
  s.Blit(c, 0, 0);
}

using TileDraw = std::function<void(Canvas&, int variant, int frame)>;

const std::map<std::string, TileDraw>& TileKinds() {
  // Built once on first use. The kind column of map_tiles.tsv selects a drawer here by name, and
  // each drawer gets the tile's variant and animation frame.
  static const std::map<std::string, TileDraw> kinds = {
      {"grass",
       [](Canvas& s, int v, int) {
         Ground(s, Moss, 10 + v, Forest, GrassLight, 5 + v % 4);
         if (v % 4 == 3)
           for (int i = 0; i < 3; ++i)
             s.Set(5 + int(Hash(v, i) % 22), 5 + int(Hash(v, i, 4) % 22), Ivory);
       }},
      {"earth", [](Canvas& s, int v, int) { Ground(s, SandDark, 20 + v, Brown, Sand, 7); }},
      {"forest",
       [](Canvas& s, int v, int) {
         Ground(s, Moss, 30 + v, Forest, GrassLight, 3);
         Crown(s, 9 + v % 2, 10, 6);
         Crown(s, 23, 9 + v % 3, 6);
         Crown(s, 16, 22, 7);
       }},
      {"hills",
       [](Canvas& s, int v, int) {
         Ground(s, Moss, 40 + v, Forest, GrassLight, 3);
         Canvas h(32, 32);
         h.FillEllipse(11, 22, 9, 6, GrassLight);
         h.FillEllipse(22 - v % 3, 16, 8, 6, Moss);
         h.FillEllipse(20 - v % 3, 14, 4, 2, GrassLight);
         h.ShadeRims(GrassLight, ForestDark);
         s.Blit(h, 0, 0);
       }},
      {"mountain",
       [](Canvas& s, int v, int) {
         Ground(s, Moss, 50 + v, Forest, SandDark, 3);
         Mountain(s, 12 + v % 3, 28, 11, 20, false);
         Mountain(s, 22, 30, 9, 14, false);
       }},
      {"peak",
       [](Canvas& s, int v, int) {
         // The ground of the mountain tiles, so a range reads as one; the peaks
         // stand out by their height and snow.
         Ground(s, Moss, 60 + v, Forest, SandDark, 3);
         Mountain(s, 16, 30, 14, 27, true);
         Mountain(s, 7 + v % 2, 31, 6, 12, true);
       }},
      {"desert",
       [](Canvas& s, int v, int) {
         s.FillRect(0, 0, 32, 32, Sand);
         for (int i = 0; i < 4; ++i) {
           const int y = 5 + i * 7 + v % 3;
           for (int x = 2 + i * 3; x < 2 + i * 3 + 12; ++x)
             s.Set(x % 32, y + (x % 6 < 3 ? 0 : 1), SandDark);
         }
       }},
      {"swamp",
       [](Canvas& s, int v, int) {
         Ground(s, Mix(Moss, ForestDark, 120), 70 + v, ForestDark, Moss, 4);
         s.FillEllipse(10 + v % 3, 12, 6, 3, Slate);
         s.FillEllipse(21, 22 - v % 2, 7, 3, Slate);
         s.FillRect(7 + v % 3, 11, 4, 1, SlateLight);
         for (int i = 0; i < 3; ++i) s.FillRect(4 + i * 9, 24 - i * 5, 1, 4, GrassLight);
       }},
      {"snow", [](Canvas& s, int v, int) { SnowField(s, v); }},
      {"sea", [](Canvas& s, int v, int f) { Water(s, SeaDeep, Sea, f, 90 + v); }},
      {"shallow", [](Canvas& s, int v, int f) { Water(s, Sea, Shallow, f, 100 + v); }},
      {"lake", [](Canvas& s, int v, int f) { Water(s, Shallow, Foam, f, 110 + v); }},
      {"coast",
       [](Canvas& s, int v, int f) {
         // The variant doubles as the shore mask, so sixteen coast ids starting from variant 0
         // walk through every land combination; v = 7 has land to the north, south and west.
         Water(s, Sea, Shallow, f, 120 + v);
         Shore(s, v);
       }},
      {"river", [](Canvas& s, int v, int f) { River(s, v, f); }},
      {"road", [](Canvas& s, int v, int) { Road(s, v); }},
      {"bridge", [](Canvas& s, int v, int) { Bridge(s, v != 0); }},
      {"castle", [](Canvas& s, int v, int) { Castle(s, v); }},
      {"wall", [](Canvas& s, int v, int) { Wall(s, v % 2 != 0, v >= 2); }},
      {"town", [](Canvas& s, int v, int) { Town(s, v); }},
      {"entrance", [](Canvas& s, int v, int) { Cave(s, v); }},
      {"tree", [](Canvas& s, int v, int) { Crown(s, 16, 14 + v % 2, 7 + v % 3); }},
      {"rock",
       [](Canvas& s, int v, int) {
         Canvas r(32, 32);
         r.FillEllipse(14 + v, 20, 8, 6, Stone);
         r.FillEllipse(12 + v, 18, 4, 3, StoneLight);
         r.Outline(Ink);
         s.Blit(r, 0, 0);
       }},
  };
  return kinds;
}

}  // namespace

// Tile t lies at x 32 * (t / 20), y 32 * (t % 20); ids 280-296 and 300-316
// are the second and third frames of the animated ids 80-96.
Canvas DrawTileAtlas(const ContentTable& table) {
  // 800x640 holds 25 columns of 20 tiles, ids 0..499; id 499 lands at (768, 608).
  Canvas atlas(800, 640);
  // owner[t] holds the line of the row that drew tile t, and 0 while the tile is free.
  std::vector<int> owner(500, 0);
  for (const ContentRow& row : table.Rows()) {
    const int first = row.IntIn("first", 0, 499, -1), last = row.IntIn("last", 0, 499, -1);
    // A negative first or a reversed range is refused.
    if (first < 0 || last < first) row.Fail("columns first/last: need 0 <= first <= last <= 499");
    const std::string kind = row.Str("kind");
    const auto it = TileKinds().find(kind);
    if (it == TileKinds().end()) row.Fail("column kind: unknown tile kind \"" + kind + "\"");
    // The variant counts up along the range: tile first gets base and first + 1 gets base + 1.
    const int base = row.IntIn("variant", 0, 15, 0);
    for (int t = first; t <= last; ++t) {
      // Slots 280..296 and 300..316 are filled by the extra frames below, so no row may claim
      // them.
      if ((t >= 280 && t <= 296) || (t >= 300 && t <= 316))
        row.Fail("tile " + std::to_string(t) + " is an animation frame of tile " +
                 std::to_string(t % 100 + 80 - (t >= 300 ? 20 : 0)) +
                 "; list the first frame only");
      // Each id belongs to one row; a second claim is refused with the first row's line.
      if (owner[t])
        row.Fail("tile " + std::to_string(t) + " is already drawn by line " +
                 std::to_string(owner[t]));
      owner[t] = row.line;
      // Ids 80..96 get three frames; all others get one.
      for (int frame = 0; frame < ((t >= 80 && t <= 96) ? 3 : 1); ++frame) {
        Canvas tile(32, 32);
        it->second(tile, base + t - first, frame);
        // Frame 1 goes to id + 200 and frame 2 to id + 220, so tile 80 fills 80, 280 and 300.
        // Frame 2 of tile 96 lands at id 316, pixel (480, 512).
        const int id = t + (frame == 1 ? 200 : frame == 2 ? 220 : 0);
        atlas.Blit(tile, 32 * (id / 20), 32 * (id % 20));
      }
    }
  }
  return atlas;
}

namespace {

// ---- item pictures and icons ---------------------------------------------

struct Metal {
  uint32_t light, main, dark;
};
// Six colour sets of light, main and dark, picked by v % 6.
const Metal kMetals[] = {
    {StoneLight, Stone, StoneDark},     {Snow, StoneLight, Stone},
    {GoldLight, Gold, Bronze},          {Foam, Shallow, Sea},
    {CrimsonLight, Crimson, BrownDark}, {VioletLight, Violet, Night},
};

Canvas ItemPicture(const std::string& kind, int v) {
  // v is the picture's place within its row's range; v = 13 gives metal 1, grow 2 and two rank
  // pips.
  const Metal& m = kMetals[v % 6];
  const int grow = (v / 6) % 3;  // longer, grander pieces for later ids
  Canvas s(32, 32);
  if (kind == "sword" || kind == "greatsword") {
    const bool great = kind == "greatsword";
    // A greatsword points to row 2 with a thicker blade, while a plain sword reaches rows 5, 4 and
    // 3 as grow rises.
    const int tip = great ? 2 : 5 - grow;
    s.ThickLine(8, 24, 27 - tip / 2, tip, great ? 2 : 1, m.main);
    s.Line(8, 23, 26 - tip / 2, tip, m.light);
    s.ThickLine(4, 19, 13, 28, 1, Gold);
    s.ThickLine(3, 29, 7, 25, 1, Brown);
  } else if (kind == "spear") {
    s.ThickLine(3, 29, 24, 8, 1, Brown);
    s.FillPolygon({29, 2, 27 - grow, 12, 20, 5 + grow}, m.main);
    s.Line(28, 3, 22, 7, m.light);
  } else if (kind == "axe") {
    s.ThickLine(6, 29, 20, 6, 1, Brown);
    s.FillPolygon({16, 6, 28, 2 - grow, 29, 18 + grow, 19, 14}, m.main);
    s.Line(27, 3, 28, 16, m.light);
  } else if (kind == "bow") {
    // The limb is a chain of 2x2 dots along an arc from -60 to 60 degrees, one every 3 degrees.
    for (int a = -60; a <= 60; a += 3) {
      const double r = (a)*M_PI / 180;
      s.FillRect(int(6 + 16 * std::cos(r)), int(16 + 13 * std::sin(r)), 2, 2, m.main);
    }
    s.Line(14, 5, 14, 27, Ivory);
    s.ThickLine(4, 16, 26, 16, 0, Brown);
    s.FillPolygon({28, 16, 24, 13, 24, 19}, StoneLight);
  } else if (kind == "gun") {
    s.FillRect(6, 12, 22, 4, m.dark);
    s.FillRect(6, 12, 22, 1, m.light);
    s.FillPolygon({6, 14, 12, 14, 9, 26, 3, 26}, Brown);
    s.FillRect(13, 16, 2, 4, StoneDark);
  } else if (kind == "staff") {
    s.ThickLine(6, 29, 22, 9, 1, Brown);
    s.FillCircle(24, 7, 4 + grow / 2, m.main);
    s.FillCircle(23, 6, 1, White);
  } else if (kind == "armour") {
    s.FillPolygon({8, 6, 24, 6, 28, 12, 25, 14, 24, 28, 8, 28, 7, 14, 4, 12}, m.main);
    s.FillRect(10, 7, 4, 20, m.light);
    s.Line(16, 8, 16, 27, m.dark);
  } else if (kind == "robe") {
    s.FillPolygon({11, 4, 21, 4, 27, 28, 5, 28}, m.main);
    s.FillPolygon({11, 4, 16, 4, 13, 28, 8, 28}, m.light);
    s.FillRect(8, 14, 16, 2, Gold);
  } else if (kind == "shield") {
    s.FillPolygon({5, 4, 27, 4, 27, 16, 16, 29, 5, 16}, m.main);
    s.FillPolygon({16, 7, 24, 7, 24, 15, 16, 25}, m.dark);
    s.FillRect(15, 6, 2, 20, Gold);
    s.FillRect(7, 12, 18, 2, Gold);
  } else if (kind == "helmet") {
    s.FillEllipse(16, 16, 11, 10, m.main);
    s.FillRect(5, 16, 23, 8, m.main);
    s.FillRect(8, 17, 16, 3, Ink);
    s.FillRect(15, 5, 2, 12, m.light);
  } else if (kind == "ring") {
    s.Ring(16, 19, 9, 6, Gold);
    s.FillPolygon({16, 4, 21, 9, 16, 14, 11, 9}, m.main);
  } else if (kind == "amulet") {
    s.Ring(16, 10, 9, 8, Gold);
    s.FillCircle(16, 21, 6, m.main);
    s.FillCircle(14, 19, 2, m.light);
  } else if (kind == "potion") {
    s.FillCircle(16, 20, 9, Foam);
    s.FillCircle(16, 21, 7, m.main);
    s.FillRect(13, 6, 6, 7, Foam);
    s.FillRect(13, 3, 6, 3, Brown);
    s.FillRect(12, 17, 2, 4, White);
  } else if (kind == "bomb") {
    s.FillCircle(16, 19, 10, Ink);
    s.FillCircle(16, 19, 8, m.dark);
    s.FillCircle(12, 15, 3, m.main);
    s.Set(11, 14, White);
    s.FillRect(13, 7, 6, 4, m.main);
    s.Line(18, 7, 22, 3, Brown);
    s.FillCircle(24, 3, 2, Gold);
    s.Set(24, 3, White);
  } else if (kind == "scroll") {
    s.FillRect(8, 7, 16, 18, Parchment);
    s.FillRect(6, 5, 20, 4, ParchmentDark);
    s.FillRect(6, 23, 20, 4, ParchmentDark);
    for (int y = 12; y < 22; y += 3) s.FillRect(11, y, 10, 1, Brown);
    s.FillRect(14, 15, 4, 4, m.main);
  } else if (kind == "book") {
    s.FillRect(6, 5, 20, 23, m.main);
    s.FillRect(7, 25, 19, 3, Ivory);
    s.FillRect(6, 5, 3, 23, m.dark);
    s.FillRect(13, 11, 8, 6, Gold);
  } else if (kind == "coin") {
    s.FillCircle(13, 18, 9, m.main);
    s.FillCircle(19, 13, 9, m.light);
    s.Ring(19, 13, 6, 5, m.main);
  } else if (kind == "gem") {
    s.FillPolygon({16, 5, 27, 14, 16, 28, 5, 14}, m.main);
    s.FillPolygon({16, 5, 16, 28, 5, 14}, m.light);
    s.Line(5, 14, 27, 14, White);
  } else {  // ore
    s.FillPolygon({5, 24, 9, 10, 18, 6, 27, 12, 28, 25, 16, 28}, m.dark);
    s.FillPolygon({9, 11, 18, 7, 16, 16, 8, 20}, m.main);
    s.Set(20, 14, White);
    s.Set(12, 22, m.light);
  }
  // Rank pips for the grander pieces of a kind.
  for (int i = 0; i < v / 6 && i < 4; ++i) {
    s.FillRect(2 + 4 * i, 27, 3, 3, Ink);
    s.Set(3 + 4 * i, 28, GoldLight);
  }
  s.Outline(Ink);
  return s;
}

// buki00 is this frame rather than an item picture.
Canvas IconFrame() {
  Canvas s(32, 32);
  s.FrameRect(0, 0, 32, 32, Ink);
  s.FrameRect(1, 1, 30, 30, Gold);
  s.FillRect(1, 1, 30, 1, GoldLight);
  s.FillRect(1, 1, 1, 30, GoldLight);
  s.FrameRect(2, 2, 28, 28, BronzeDark);
  return s;
}

// Icons 0..20 each have their own drawing; 21 and above get the default picture.
Canvas SmallIcon(int n) {
  Canvas s(20, 20);
  switch (n) {
    case 0:
      s.FillPolygon({10, 1, 13, 7, 19, 8, 14, 12, 15, 18, 10, 15, 5, 18, 6, 12, 1, 8, 7, 7},
                    Violet);
      s.FillCircle(10, 10, 2, VioletLight);
      break;
    case 1:
      s.ThickLine(4, 16, 15, 4, 1, StoneLight);
      s.FillRect(3, 13, 6, 2, Gold);
      break;  // melee
    case 2:   // ranged: a bow and arrow
      for (int a = -70; a <= 70; a += 10)
        s.FillRect(3 + int(7 * std::cos(a * M_PI / 180)), 9 + int(8 * std::sin(a * M_PI / 180)), 2,
                   2, Brown);
      s.Line(6, 2, 6, 17, Ivory);
      s.Line(3, 10, 16, 10, StoneLight);
      s.FillPolygon({18, 10, 14, 7, 14, 13}, StoneLight);
      break;
    case 3:
      s.ThickLine(5, 17, 13, 6, 1, Brown);
      s.FillCircle(14, 5, 3, Violet);
      break;  // magic
    case 4:
      s.FillPolygon({3, 3, 17, 3, 17, 10, 10, 17, 3, 10}, Stone);
      s.FillRect(9, 4, 2, 11, Gold);
      break;  // armour
    case 5:
      s.ThickLine(4, 16, 12, 8, 1, Brown);
      s.FillRect(10, 3, 7, 5, StoneLight);
      break;  // tools
    case 6:
      s.FillCircle(10, 10, 7, Gold);
      s.FillRect(9, 5, 2, 10, BronzeDark);
      break;  // cost
    case 7:
      s.FillCircle(10, 6, 4, Parchment);
      s.FillEllipse(10, 16, 7, 4, Sea);
      break;  // characters
    case 8:
      s.FillRect(4, 3, 2, 15, Brown);
      s.FillPolygon({6, 3, 17, 6, 6, 10}, CrimsonLight);
      break;  // divisions
    case 9:
      s.FillPolygon({3, 15, 3, 5, 7, 10, 10, 3, 13, 10, 17, 5, 17, 15}, Gold);
      break;  // prestige
    case 10:
      House(s, 5, 4, Crimson);
      break;
    case 11:
      s.FillRect(3, 7, 14, 11, StoneLight);
      s.FillRect(2, 4, 4, 14, Stone);
      s.FillRect(14, 4, 4, 14, Stone);
      s.FillRect(8, 12, 4, 6, Ink);
      break;
    case 12:
      s.FillCircle(10, 6, 4, Gold);
      s.FillPolygon({3, 18, 6, 10, 14, 10, 17, 18}, Crimson);
      break;  // owner
    case 13:
      s.FillCircle(6, 10, 4, Shallow);
      s.FillCircle(14, 10, 4, CrimsonLight);
      s.Line(6, 10, 14, 10, Ivory);
      break;
    case 14:
      s.FillCircle(6, 7, 4, CrimsonLight);
      s.FillCircle(13, 7, 4, CrimsonLight);
      s.FillPolygon({2, 8, 17, 8, 10, 17}, CrimsonLight);
      break;  // friendship
    case 15:
      s.FillCircle(9, 11, 6, Gold);
      s.FillCircle(11, 8, 6, GoldLight);
      s.Ring(11, 8, 4, 3, Gold);
      break;
    case 16:
      s.FillPolygon({10, 2, 17, 10, 13, 10, 13, 17, 7, 17, 7, 10, 3, 10}, GrassLight);
      break;  // income
    case 17:
      s.FillPolygon({10, 17, 17, 9, 13, 9, 13, 2, 7, 2, 7, 9, 3, 9}, CrimsonLight);
      break;  // upkeep
    case 18:
      s.FillPolygon({3, 16, 5, 7, 11, 4, 17, 8, 16, 16}, Stone);
      s.FillRect(7, 8, 4, 3, StoneLight);
      break;
    case 19:
      s.FillEllipse(10, 8, 8, 6, Ivory);
      s.FillPolygon({5, 12, 9, 13, 4, 18}, Ivory);
      break;  // persuasion
    case 20:
      s.FillPolygon({4, 3, 16, 10, 4, 17}, Gold);
      break;  // list mark
    default:
      s.FillRect(3, 3, 14, 14, Parchment);
      s.FillRect(5, 6, 10, 1, Brown);
      s.FillRect(5, 9, 10, 1, Brown);
      s.FillRect(5, 12, 7, 1, Brown);
      s.FillCircle(14, 14, 3, Crimson);
      break;  // delegation
  }
  // Every icon gets the same rim shading and ink outline after its shapes.
  s.ShadeRims(White, Ink);
  s.Outline(Ink);
  return s;
}

// Division icons: a helmeted or hooded bust in greys (tinted by relation).
Canvas FaceIcon(int n) {
  Canvas s(32, 32);
  // hair is n % 5 and build is (n / 5) % 4, so only n % 20 matters: iky20 draws the same as iky00.
  const int hair = n % 5, build = (n / 5) % 4;
  s.FillEllipse(16, 28, 9 + build, 6, Grey(150));
  s.FillEllipse(16, 26, 7 + build, 4, Grey(200));
  s.FillCircle(16, 14, 7, Grey(235));
  switch (hair) {
    case 0:
      s.FillEllipse(16, 9, 8, 4, Grey(120));
      break;  // short hair
    case 1:
      s.FillEllipse(16, 9, 8, 5, Grey(100));
      s.FillRect(8, 9, 3, 12, Grey(100));
      s.FillRect(21, 9, 3, 12, Grey(100));
      break;
    case 2:
      s.FillEllipse(16, 10, 9, 6, Grey(170));
      s.FillRect(7, 10, 18, 3, Grey(170));
      s.FillRect(15, 2, 2, 4, Grey(255));
      break;  // helmet
    case 3:
      s.FillEllipse(16, 11, 10, 8, Grey(90));
      s.FillCircle(16, 15, 5, Grey(235));
      break;  // hood
    default:
      s.FillPolygon({7, 10, 10, 3, 13, 8, 16, 2, 19, 8, 22, 3, 25, 10}, Grey(130));
      break;  // spiky
  }
  s.Set(13, 15, Ink);
  s.Set(19, 15, Ink);
  s.Outline(Ink);
  return s;
}

// At least two digits: 5 gives "05" and 249 gives "249".
std::string Num2(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Icon number -> picture kind, from content/item_pictures.tsv.
std::vector<std::pair<std::string, int>> ReadItemPictures(const ContentTable& table) {
  // The only picture kinds a row may name; ItemPicture has a drawing for each.
  static const char* kinds[] = {"sword",  "greatsword", "spear",  "axe",    "bow",
                                "gun",    "staff",      "armour", "robe",   "shield",
                                "helmet", "ring",       "amulet", "potion", "bomb",
                                "scroll", "book",       "coin",   "gem",    "ore"};
  // Indexed by picture number. Slot 0 is never filled here, because buki00 is the frame.
  std::vector<std::pair<std::string, int>> pictures(250);
  std::vector<int> owner(250, 0);
  for (const ContentRow& row : table.Rows()) {
    // first and last must lie in 1..249.
    const int first = row.IntIn("first", 1, 249, -1), last = row.IntIn("last", 1, 249, -1);
    if (first < 0 || last < first) row.Fail("columns first/last: need 1 <= first <= last <= 249");
    const std::string kind = row.Str("kind");
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds))
      row.Fail("column kind: unknown picture kind \"" + kind + "\"");
    for (int n = first; n <= last; ++n) {
      if (owner[n])
        row.Fail("picture " + std::to_string(n) + " is already given by line " +
                 std::to_string(owner[n]));
      owner[n] = row.line;
      // Each picture keeps its place within its row, which ItemPicture turns into metal, size and
      // rank.
      pictures[n] = {kind, n - first};
    }
  }
  // Every number 1..249 must be given, and the first gap throws.
  for (int n = 1; n < 250; ++n)
    if (!owner[n])
      throw ContentError(table.Name() + ":0: no row gives picture " + std::to_string(n));
  return pictures;
}

}  // namespace

std::vector<CommonImage> CommonImageList() {
  // 21 fixed images, then 250 item pictures, 22 icons and 100 face icons: 393 in all, each with
  // the size the game cuts it at.
  std::vector<CommonImage> list = {
      {"gdata/wind00.bmp", 75, 75},   {"gdata/wind01.bmp", 75, 75},
      {"gdata/wind02.bmp", 75, 75},   {"gdata/wind03.bmp", 75, 75},
      {"gdata/wind04.bmp", 109, 109}, {"gdata/wind05.bmp", 75, 75},
      {"gdata/wind06.bmp", 75, 75},   {"gdata/bar00.bmp", 114, 34},
      {"gdata/mapg00.bmp", 800, 640}, {"gdata/etc00.bmp", 32, 864},
      {"gdata/grade00.bmp", 400, 81}, {"gdata/grade01.bmp", 400, 81},
      {"gdata/grade02.bmp", 400, 81}, {"gdata/grade03.bmp", 400, 105},
      {"gdata/gege00.bmp", 160, 50},  {"gdata/gege01.bmp", 20, 20},
      {"gdata/gege02.bmp", 160, 50},  {"gdata/fed00.bmp", 200, 150},
      {"gdata/fed01.bmp", 200, 150},  {"gdata/fed02.bmp", 200, 150},
      {"gdata/suuzi00.bmp", 30, 360},
  };
  for (int n = 0; n < 250; ++n) list.push_back({"gdata/wg/buki" + Num2(n) + ".bmp", 32, 32});
  for (int n = 0; n < 22; ++n) list.push_back({"gdata/ig/icon" + Num2(n) + ".bmp", 20, 20});
  for (int n = 0; n < 100; ++n) list.push_back({"gdata/ikg/iky" + Num2(n) + ".bmp", 32, 32});
  return list;
}

Canvas DrawCommonImage(const std::string& path) {
  // The fixed images by path. The map is built once, but the tile atlas entry reads map_tiles.tsv
  // each time it is drawn.
  static const std::map<std::string, std::function<Canvas()>> fixed = {
      {"gdata/wind00.bmp", WindowFill},
      {"gdata/wind01.bmp", [] { return TrimFrame(75, kGoldTrim); }},
      {"gdata/wind02.bmp", BubbleFill},
      {"gdata/wind03.bmp", SpeechFrame},
      {"gdata/wind04.bmp", ShoutFrame},
      {"gdata/wind05.bmp", [] { return TrimFrame(75, kBronzeTrim); }},
      {"gdata/wind06.bmp", [] { return TrimFrame(75, kStoneTrim); }},
      {"gdata/bar00.bmp", Bar},
      {"gdata/mapg00.bmp", [] { return DrawTileAtlas(LoadContent("map_tiles.tsv")); }},
      {"gdata/etc00.bmp", UiSheet},
      {"gdata/grade00.bmp", [] { return Sky(0); }},
      {"gdata/grade01.bmp", [] { return Sky(1); }},
      {"gdata/grade02.bmp", [] { return Sky(2); }},
      {"gdata/grade03.bmp", Haze},
      {"gdata/gege00.bmp", [] { return GaugeFill(false); }},
      {"gdata/gege01.bmp", GaugeFrame},
      {"gdata/gege02.bmp", [] { return GaugeFill(true); }},
      // Iris: white with a soft black centre.
      {"gdata/fed00.bmp", [] { return Vignette(200, 150, 70, 52, 0.55, 1.0, 0, 255, 8); }},
      // Nearly all white, a faint grey rim.
      {"gdata/fed01.bmp", [] { return Vignette(200, 150, 100, 75, 1.1, 1.45, 255, 200, 4); }},
      // Darkness: black centre, light rim.
      {"gdata/fed02.bmp", [] { return Vignette(200, 150, 100, 75, 0.35, 1.1, 0, 220, 10); }},
      {"gdata/suuzi00.bmp", Digits},
  };
  const auto it = fixed.find(path);
  if (it != fixed.end()) return it->second();
  int n = 0;
  // Numbered paths fall through to sscanf, which takes the number for buki, icon and iky from the
  // name.
  if (std::sscanf(path.c_str(), "gdata/wg/buki%d.bmp", &n) == 1) {
    if (n == 0) return IconFrame();
    // item_pictures.tsv is read once, on the first picture requested. A ContentError from it
    // reaches WriteCommonImages.
    static const auto pictures = ReadItemPictures(LoadContent("item_pictures.tsv"));
    return ItemPicture(pictures[n].first, pictures[n].second);
  }
  if (std::sscanf(path.c_str(), "gdata/ig/icon%d.bmp", &n) == 1) return SmallIcon(n);
  if (std::sscanf(path.c_str(), "gdata/ikg/iky%d.bmp", &n) == 1) return FaceIcon(n);
  // An unknown path gives a 1x1 canvas, which the size check in WriteCommonImages then refuses.
  return Canvas(1, 1);
}

}  // namespace datagen

int WriteCommonImages(const std::string& out) {
  using namespace datagen;
  try {
    // The image folders come first; a failure here returns 1.
    for (const char* folder : {"gdata", "gdata/wg", "gdata/ig", "gdata/ikg"})
      if (!MakeFolders(out + "/" + folder)) return 1;
    for (const CommonImage& image : CommonImageList()) {
      const Canvas c = DrawCommonImage(image.path);
      // A drawing whose size differs from the listed one stops the run, since the game cuts the
      // file at the listed size.
      if (c.Width() != image.width || c.Height() != image.height) {
        std::fprintf(stderr, "%s: drawn %dx%d, the game cuts it as %dx%d\n", image.path.c_str(),
                     c.Width(), c.Height(), image.width, image.height);
        return 1;
      }
      if (!SaveBmp(c, out + "/" + image.path)) return 1;
    }
  } catch (const ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

/*
 * Builds the paletted face sheets: each sheet number picks either a person look or a monster
 * family, ten images are drawn on canvases that store palette index + 1, then shaded, outlined and
 * stacked one cell under another. Each sheet gets its own 256-entry palette of five-shade ramps
 * built from colours chosen by sheet number, or by family for monsters. CheckFaceSheet rejects
 * sheets with a wrong size, drawn pure black, or key ramps missing from the first two images.
 * WriteFaceSheets draws, checks, encodes and writes every sheet, then reads each file back, and
 * stops with 1 at the first failure.
 */
#include "tools/datagen/face_sheets.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "tools/datagen/assets.h"
#include "tools/datagen/bmp_writer.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/palette.h"

namespace datagen {
namespace {

// Palette indices. Ramps of five: shade 0 light, 1 base, 2..4 darker.
constexpr int kHair = 0, kSkin = 5, kGarment = 10, kTrim = 15, kCloak = 20, kMetal = 25,
              kLeather = 30, kAccent = 35, kSleeves = 40, kLegs = 45, kHeadgear = 50;
// The eyes form a two-entry ramp after the eleven five-entry ramps; RampOf returns -1 from 55 up,
// so ShadeParts never reshades eyes or the single colours above them.
constexpr int kEyeLight = 55, kEye = 56, kWhiteLight = 251, kWhite = 252, kBrow = 253;
constexpr int kMouth = 249, kHorn = 250, kInk = 254, kClear = 255;
// Ground row: the poses put every foot at y 34, and Shear, Squash and LayDown all pivot on it.
constexpr int kFeetY = 34;

// The canvas holds index + 1 so that 0 stays transparent.
constexpr uint32_t P(int index) { return uint32_t(index) + 1; }
// The base shade (shade 1) of a ramp, already offset for the canvas; for example Base(kSkin) is
// P(6), stored as 7.
constexpr uint32_t Base(int ramp) { return P(ramp + 1); }

// Maps an index to its ramp's first entry, for example 12 to 10 and 54 to 50.
int RampOf(int index) { return index < 55 ? index / 5 * 5 : -1; }

// Light on the top-left rim, shade on the bottom-right rim of every ramp part.
void ShadeParts(Canvas& c) {
  // Reads come from c while writes go to a copy, so pixels shaded earlier in the scan don't count
  // as another part for their neighbours.
  Canvas out = c;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      uint32_t v = c.Get(x, y);
      if (v == 0) continue;
      int index = int(v) - 1;
      int ramp = RampOf(index);
      // Only base-shade pixels are reshaded; pixels drawn in an explicit shade, such as the nose,
      // keep it.
      if (ramp < 0 || index != ramp + 1) continue;
      auto other = [&](int nx, int ny) {
        uint32_t n = c.Get(nx, ny);
        return n == 0 || RampOf(int(n) - 1) != ramp;
      };
      // A transparent pixel or a different ramp above or to the left gives the light shade; this
      // check comes first, so a one-pixel-wide part lights up instead of darkening.
      if (other(x, y - 1) || other(x - 1, y)) {
        out.Set(x, y, P(ramp));
      } else if (other(x, y + 1) || other(x + 1, y)) {
        // An edge below or to the right gives shade 3, and an edge two pixels away gives shade 2,
        // which makes a two-step dark rim.
        out.Set(x, y, P(ramp + 3));
      } else if (other(x + 2, y) || other(x, y + 2)) {
        out.Set(x, y, P(ramp + 2));
      }
    }
  }
  c = out;
}

void Finish(Canvas& c) {
  // Shading runs on the bare figure first, then the outline is added in the ink colour.
  ShadeParts(c);
  c.Outline(P(kInk));
}

// ------------------------------------------------------------------ people

struct Look {
  bool female = false;
  int hair = 0;    // 0 short, 1 long, 2 tail, 3 spiky, 4 helmet
  int outfit = 0;  // 0 robe, 1 tunic, 2 armour, 3 light
  int build = 1;   // 0 slim, 1 normal, 2 stout
};

// A pose in canvas pixels, filled by aggregate initialisation in field order.
struct Skeleton {
  int hx, hy;                                // head centre
  int sx, sy, px, py;                        // shoulders, hips
  int fhx, fhy, bhx, bhy;                    // front and back hands
  int ffx, ffy, bfx, bfy;                    // front and back feet
  int fkx = -1, fky = 0, bkx = -1, bky = 0;  // knees (-1: straight legs)
};

// Drawn before the skin circle so long hair and tails sit behind the head, toward the right since
// faces look left.
void DrawHairBack(Canvas& c, const Look& k, int hx, int hy, int r) {
  if (k.hair == 1) c.FillEllipse(hx + 1, hy + r / 2 + 1, r + 1, r + r / 2, Base(kHair));
  if (k.hair == 2)
    c.ThickLine(hx + r - 1, hy - 1, hx + r + 2, hy + r + 1, std::max(1, r / 4), Base(kHair));
}

void DrawHead(Canvas& c, const Look& k, int hx, int hy, int r, bool portrait) {
  // Painting order is the layering: back hair, face, hair cap or helmet, then eyes and mouth on
  // top.
  DrawHairBack(c, k, hx, hy, r);
  c.FillCircle(hx, hy, r, Base(kSkin));
  if (k.hair == 4) {
    // The helmet dome covers the top third of the head, with a metal rim of height r/4 (at least
    // 1) a little wider than the head.
    c.FillEllipse(hx, hy - r / 3, r + 1, r * 3 / 4, Base(kHeadgear));
    c.FillRect(hx - r - 1, hy - 1, 2 * r + 3, std::max(1, r / 4), Base(kMetal));
    c.FillRect(hx + r / 2, hy, r / 2 + 1, r / 2 + 1, Base(kHair));  // hair below the rim
  } else {
    // The hair cap sits on the upper half, and the rectangle extends it down the right side, the
    // back of a left-facing head.
    c.FillEllipse(hx + 1, hy - r / 2, r + 1, r / 2 + 1, Base(kHair));
    c.FillRect(hx + r / 3, hy - r / 2, r * 2 / 3 + 1, r / 2 + 2, Base(kHair));  // back of the head
    if (k.hair == 3) {
      // Three spikes for s = -1, 0, 1, centred r/2 apart, each peaking at hy - 1.5r.
      for (int s = -1; s <= 1; ++s) {
        int bx = hx + s * r / 2;
        c.FillPolygon({bx - r / 3, hy - r / 2, bx + s, hy - r - r / 2, bx + r / 3, hy - r / 2},
                      Base(kHair));
      }
    }
  }
  // Face toward the left.
  int ey = hy + (portrait ? 0 : 0);
  if (portrait) {
    // Eye offsets for the portrait radius of 10 are -6 and 2, so both eyes lie left of centre on a
    // face turned left.
    for (int e : {-r / 2 - 1, r / 3 - 1}) {
      int ex = hx + e;
      // Each eye is 3 x 2 white with a highlight, an iris and a pupil, and a brow two rows above.
      c.FillRect(ex, ey, 3, 2, P(kWhite));
      c.Set(ex, ey, P(kWhiteLight));
      c.Set(ex + 1, ey, P(kEyeLight));
      c.Set(ex + 1, ey + 1, P(kEye));
      c.FillRect(ex, ey - 2, 3, 1, P(kBrow));
    }
    // The nose sits on the left edge of the face in a darker skin shade.
    c.Set(hx - r + 1, hy + r / 4, P(kSkin + 3));  // nose
    c.FillRect(hx - r / 3, hy + r / 2 + 1, std::max(2, r / 3), 1, P(kMouth));
  } else {
    // At small-figure size an eye and a brow are one pixel each.
    c.Set(hx - r / 2, ey, P(kEye));
    c.Set(hx - r / 2, ey - 1, P(kBrow));
  }
}

void DrawPerson(Canvas& c, const Look& k, const Skeleton& s) {
  // Half-width of the torso: a stout male gives 6, a slim female 3.
  const int w = 4 + k.build - (k.female ? 1 : 0);
  const int limb = k.build == 2 ? 2 : 1;
  // Under a robe the legs use the garment ramp; other outfits use the leg ramp.
  const uint32_t legs = k.outfit == 0 ? Base(kGarment) : Base(kLegs);
  // Cloak behind everything.
  if (k.outfit == 2)
    c.FillPolygon({s.sx, s.sy - 1, s.sx + w + 3, s.py + 6, s.sx + 2, s.py + 7}, Base(kCloak));
  // Back arm and leg.
  c.ThickLine(s.sx + 2, s.sy + 1, s.bhx, s.bhy, limb, Base(kSleeves));
  c.FillCircle(s.bhx, s.bhy, 1, Base(kSkin));
  // Legs end two rows above the foot point so the 4 x 3 boot covers rows fy-2 to fy; a negative
  // knee x draws one straight segment.
  auto leg = [&](int kx, int ky, int fx, int fy) {
    if (kx < 0) {
      c.ThickLine(s.px, s.py, fx, fy - 2, limb, legs);
    } else {
      c.ThickLine(s.px, s.py, kx, ky, limb, legs);
      c.ThickLine(kx, ky, fx, fy - 2, limb, legs);
    }
    c.FillRect(fx - 2, fy - 2, 4, 3, Base(kLeather));  // boot
  };
  leg(s.bkx, s.bky, s.bfx, s.bfy);
  // Torso.
  const uint32_t body = k.outfit == 2 ? Base(kMetal) : Base(kGarment);
  c.FillPolygon({s.sx - w, s.sy, s.sx + w, s.sy, s.px + w - 1, s.py, s.px - w + 1, s.py}, body);
  c.FillEllipse(s.sx, s.sy + 1, w, 2, body);
  if (k.outfit == 0) {
    // A robe falls to the ankles.
    int hem = std::max(s.ffy, s.bfy) - 3;
    c.FillPolygon(
        {s.px - w + 1, s.py - 1, s.px + w - 1, s.py - 1, s.px + w + 2, hem, s.px - w - 2, hem},
        Base(kGarment));
    c.FillRect(s.px - w - 2, hem - 1, 2 * w + 5, 1, Base(kTrim));
  }
  leg(s.fkx, s.fky, s.ffx, s.ffy);
  // Repaints rows hem-1 and hem in the garment colour over the front leg just drawn.
  if (k.outfit == 0)
    c.FillRect(s.px - w - 2, std::max(s.ffy, s.bfy) - 4, 2 * w + 5, 2, Base(kGarment));
  // Belt, sash or trim.
  c.FillRect(s.px - w + 1, s.py - 2, 2 * w - 1, 2, k.outfit == 3 ? Base(kAccent) : Base(kLeather));
  if (k.outfit == 2) c.FillRect(s.sx - w, s.sy + 1, 2 * w + 1, 1, Base(kTrim));
  if (k.outfit == 3) c.Line(s.sx - w + 1, s.sy, s.px + w - 2, s.py - 2, Base(kTrim));
  // Head and front arm.
  DrawHead(c, k, s.hx, s.hy, 5, false);
  c.ThickLine(s.sx - 1, s.sy + 1, s.fhx, s.fhy, limb, Base(kSleeves));
  c.FillCircle(s.fhx, s.fhy, 1, Base(kSkin));
}

// Poses 0 and 2..9 (image 8 is the laid-down pose 0).
Skeleton PersonPose(int image) {
  // Values follow Skeleton's field order; fourteen-value poses keep straight legs, and pose 9
  // bends only the front knee. Every foot stands on row 34.
  switch (image) {
    case 2:
      return {15, 8, 16, 15, 16, 24, 11, 22, 21, 25, 10, 34, 22, 34};
    case 3:
      return {15, 9, 16, 16, 16, 25, 18, 25, 13, 23, 20, 34, 12, 34};
    case 4:
      return {14, 15, 15, 21, 18, 28, 10, 28, 21, 29, 10, 34, 22, 34, 11, 28, 24, 30};
    case 5:
      return {19, 9, 18, 16, 16, 24, 25, 10, 23, 19, 12, 34, 19, 34};
    case 6:
      return {15, 8, 16, 15, 16, 24, 7, 11, 10, 14, 14, 34, 19, 34};
    case 7:
      return {15, 8, 16, 15, 16, 24, 19, 3, 21, 21, 13, 34, 20, 34};
    case 9:
      return {10, 12, 12, 18, 17, 25, 3, 17, 22, 22, 7, 34, 27, 34, 9, 29, -1, 0};
    default:
      // Covers pose 0 and, through PersonImage, the laid-down image 8.
      return {15, 8, 16, 15, 16, 24, 12, 25, 20, 24, 14, 34, 19, 34};
  }
}

void DrawPortrait(Canvas& c, const Look& k) {
  // Shoulders and chest at the bottom, the head large above them.
  const uint32_t body = k.outfit == 2 ? Base(kMetal) : Base(kGarment);
  // Fixed coordinates: the bust is centred at x 16, its ellipse widening by build, with the head
  // of radius 10 drawn last over the neck.
  if (k.outfit == 2) c.FillEllipse(16, 36, 15, 8, Base(kCloak));
  c.FillEllipse(16, 36, 12 + k.build, 8, body);
  c.FillRect(13, 24, 6, 6, Base(kSkin));  // neck
  if (k.outfit == 2) c.FillRect(6, 31, 20, 1, Base(kTrim));
  if (k.outfit == 3) c.Line(8, 30, 22, 35, Base(kAccent));
  if (k.outfit == 0) c.FillPolygon({12, 29, 16, 34, 20, 29}, Base(kTrim));
  DrawHead(c, k, 16, 16, 10, true);
}

// ---------------------------------------------------------------- monsters

void DrawMonster(Canvas& c, const std::string& family) {
  // Fur and hide reuse the hair and skin ramps, so SheetPalette's family colours tint them; any
  // unmatched family draws the ghost.
  const uint32_t fur = Base(kHair), hide = Base(kSkin), eye = P(kEyeLight);
  if (family == "beast") {                // a wolf on four legs
    c.ThickLine(26, 20, 30, 13, 1, fur);  // tail
    for (int x : {8, 12, 21, 25}) c.ThickLine(x, 24, x - 1, 32, 1, hide);
    c.FillEllipse(17, 21, 10, 5, fur);
    c.FillEllipse(8, 16, 5, 4, fur);
    c.FillPolygon({1, 18, 6, 15, 6, 20}, hide);  // snout
    c.FillPolygon({8, 12, 10, 7, 12, 13}, fur);  // ear
    c.FillRect(15, 24, 8, 1, Base(kLeather));    // collar of the tamer
    c.Set(6, 15, eye);
    c.Set(2, 19, P(kMouth));
    for (int x : {7, 11, 20, 24}) c.FillRect(x - 1, 32, 3, 2, hide);
  } else if (family == "undead") {  // a skeleton in a torn cloak
    c.FillPolygon({12, 14, 22, 14, 25, 33, 20, 31, 16, 34, 11, 31}, Base(kCloak));
    c.FillCircle(16, 8, 5, hide);
    c.FillRect(13, 12, 6, 3, hide);                                   // jaw
    for (int y = 16; y <= 24; y += 2) c.FillRect(13, y, 7, 1, hide);  // ribs
    c.FillRect(16, 15, 1, 12, hide);
    c.ThickLine(13, 16, 8, 26, 0, hide);
    c.ThickLine(19, 16, 22, 25, 0, hide);
    c.ThickLine(15, 27, 13, 34, 0, hide);
    c.ThickLine(18, 27, 20, 34, 0, hide);
    c.FillRect(12, 3, 8, 2, fur);  // wisps of hair
    c.FillRect(13, 7, 2, 2, P(kInk));
    c.Set(13, 7, eye);
    c.FillRect(17, 7, 2, 2, P(kInk));
    c.Set(17, 7, eye);
  } else if (family == "dragon") {                                 // winged, long-necked
    c.FillPolygon({17, 14, 30, 4, 28, 16, 24, 22}, Base(kCloak));  // wing
    c.ThickLine(22, 28, 30, 32, 1, hide);                          // tail
    c.FillEllipse(18, 25, 8, 6, hide);
    c.ThickLine(14, 22, 9, 11, 2, hide);
    c.FillEllipse(7, 9, 5, 3, hide);
    c.FillPolygon({9, 7, 12, 2, 12, 8}, P(kHorn));
    c.FillRect(13, 27, 8, 3, Base(kGarment));  // belly scales
    c.ThickLine(13, 29, 12, 33, 1, hide);
    c.ThickLine(21, 29, 22, 33, 1, hide);
    c.FillRect(4, 7, 4, 1, fur);  // crest
    c.Set(6, 8, eye);
    c.Set(3, 10, P(kMouth));
  } else if (family == "demonkin") {  // a hunched goblin with a club
    c.ThickLine(20, 18, 25, 10, 1, Base(kLeather));
    c.FillEllipse(16, 22, 6, 6, Base(kGarment));
    c.FillCircle(13, 12, 5, hide);
    c.FillPolygon({8, 10, 3, 7, 9, 13}, hide);  // ear
    c.FillPolygon({17, 9, 22, 5, 18, 12}, hide);
    c.FillRect(11, 7, 6, 2, fur);
    c.ThickLine(13, 26, 11, 33, 1, hide);
    c.ThickLine(19, 26, 20, 33, 1, hide);
    c.ThickLine(12, 18, 8, 24, 1, hide);
    c.FillRect(11, 26, 10, 2, Base(kLeather));
    c.Set(10, 12, eye);
    c.FillRect(9, 15, 3, 1, P(kMouth));
  } else if (family == "spirit") {  // a floating flame with a face
    c.FillPolygon({16, 2, 24, 14, 25, 24, 20, 31, 12, 31, 7, 24, 8, 14}, hide);
    c.FillPolygon({16, 9, 21, 17, 20, 26, 12, 26, 11, 17}, fur);
    c.FillEllipse(16, 32, 5, 2, Base(kAccent));  // the bound gem below
    c.Set(13, 18, eye);
    c.Set(18, 18, eye);
  } else if (family == "vermin") {  // a slime with a swallowed trinket
    c.FillEllipse(16, 27, 12, 7, hide);
    c.FillEllipse(16, 22, 8, 7, hide);
    c.FillEllipse(13, 20, 3, 2, fur);  // sheen
    c.FillRect(18, 27, 3, 3, Base(kMetal));
    c.FillRect(11, 23, 2, 2, P(kWhite));
    c.Set(11, 23, eye);
    c.FillRect(16, 23, 2, 2, P(kWhite));
    c.Set(16, 23, eye);
  } else if (family == "giant") {  // a broad brute filling the cell
    c.FillEllipse(16, 17, 12, 8, Base(kGarment));
    c.FillCircle(13, 7, 5, hide);
    c.FillRect(10, 2, 8, 3, fur);
    c.ThickLine(5, 14, 3, 27, 2, hide);
    c.ThickLine(27, 14, 28, 26, 2, hide);
    c.FillRect(8, 22, 16, 5, Base(kLeather));
    c.ThickLine(12, 26, 10, 33, 2, hide);
    c.ThickLine(21, 26, 22, 33, 2, hide);
    c.Set(11, 7, eye);
    c.FillRect(10, 10, 4, 1, P(kMouth));
  } else if (family == "devil") {  // horned and winged
    c.FillPolygon({18, 12, 31, 3, 29, 12, 31, 20, 21, 19}, Base(kCloak));
    c.FillPolygon({15, 13, 21, 13, 20, 26, 13, 26}, hide);
    c.FillCircle(16, 8, 4, hide);
    c.FillPolygon({13, 5, 10, 0, 15, 4}, P(kHorn));
    c.FillPolygon({18, 4, 21, 0, 19, 6}, P(kHorn));
    c.FillRect(13, 4, 6, 1, fur);
    c.ThickLine(14, 15, 8, 21, 1, hide);
    c.ThickLine(15, 26, 13, 33, 1, hide);
    c.ThickLine(19, 26, 21, 33, 1, hide);
    c.FillRect(13, 24, 8, 2, Base(kGarment));
    c.ThickLine(20, 25, 26, 30, 0, hide);  // tail
    c.Set(14, 8, eye);
  } else {  // ghost: a hooded shroud without feet
    c.FillPolygon({16, 2, 25, 12, 26, 30, 22, 27, 18, 31, 14, 27, 10, 31, 7, 27, 8, 12},
                  Base(kCloak));
    c.FillEllipse(15, 11, 5, 5, hide);
    c.FillRect(10, 5, 10, 2, fur);
    c.ThickLine(10, 17, 4, 22, 1, Base(kSleeves));
    c.FillRect(10, 20, 12, 1, Base(kTrim));
    c.Set(13, 11, eye);
    c.Set(17, 11, eye);
  }
}

// ------------------------------------------------------------- transforms

// Leans the figure: each row moves by amount at the top, none at the feet.
Canvas Shear(const Canvas& c, int amount) {
  // Row y moves by amount * (34 - y) / 34, truncated, and rows from 34 down don't move; amount 4
  // moves row 0 by 4 and row 17 by 2.
  Canvas out(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y) {
    int shift = amount * std::max(0, kFeetY - y) / kFeetY;
    for (int x = 0; x < c.Width(); ++x) out.Set(x + shift, y, c.Get(x, y));
  }
  return out;
}

// Moves and squashes the figure toward its feet (percent of its height).
Canvas Squash(const Canvas& c, int percent, int dx, int dy) {
  Canvas out(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y) {
    // Each output row reads source row 34 - (34 - (y - dy)) * 100 / percent; at 82, row 0 reads
    // row -7 and row 34 reads itself, so the figure shrinks toward its feet. Above 100 it
    // stretches, and at 100 a negative dy lifts it.
    int sy = kFeetY - (kFeetY - (y - dy)) * 100 / percent;
    // Reading from x - dx shifts the figure dx pixels right.
    for (int x = 0; x < c.Width(); ++x) out.Set(x, y, c.Get(x - dx, sy));
  }
  return out;
}

// The figure on its back: head to the left, front up, resting on the ground.
Canvas LayDown(const Canvas& c) {
  // Finds the bounding box of drawn pixels; an empty canvas comes back blank.
  int minX = c.Width(), maxX = -1, minY = c.Height(), maxY = -1;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (!c.Get(x, y)) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  Canvas out(c.Width(), c.Height());
  if (maxX < 0) return out;
  // Centres the figure's height across the width, never closer than column 1.
  int left = std::max(1, (c.Width() - (maxY - minY + 1)) / 2);
  for (int y = minY; y <= maxY; ++y) {
    // Source rows become columns from the left, so the head is leftmost, and the rightmost column
    // (the back) lands on row 34, leaving the left-facing front up.
    for (int x = minX; x <= maxX; ++x) out.Set(left + y - minY, kFeetY - (maxX - x), c.Get(x, y));
  }
  return out;
}

// The head of a figure doubled to fill a portrait cell.
Canvas Enlarge(const Canvas& c, int x0, int y0) {
  // A nearest-pixel 2x enlargement: output (x, y) reads source (x0 + x/2, y0 + y/2).
  Canvas out(c.Width(), kFaceCellHeight);
  for (int y = 0; y < kFaceCellHeight; ++y) {
    for (int x = 0; x < c.Width(); ++x) out.Set(x, y, c.Get(x0 + x / 2, y0 + y / 2));
  }
  return out;
}

Canvas MonsterImage(const std::string& family, int image) {
  Canvas base(kFaceSheetWidth, kFaceCellHeight);
  DrawMonster(base, family);
  // Image 0 is the plain drawing, 1 a head close-up, and 2 to 9 transforms of it; where combined,
  // Squash runs before Shear.
  switch (image) {
    case 1: {
      // The 16 x 18 box around the family's head, doubled.
      static const struct {
        const char* family;
        int x, y;
      } kHeads[] = {{"beast", 0, 8},    {"undead", 8, 1}, {"dragon", 0, 1},
                    {"demonkin", 5, 4}, {"spirit", 8, 9}, {"vermin", 8, 16},
                    {"giant", 5, 0},    {"devil", 8, 0},  {"ghost", 7, 3}};
      // An unlisted family falls back to the box at (8, 0).
      for (const auto& h : kHeads) {
        if (family == h.family) return Enlarge(base, h.x, h.y);
      }
      return Enlarge(base, 8, 0);
    }
    case 2:
      return Squash(base, 100, 0, -1);
    case 3:
      return Shear(base, -1);
    case 4:
      return Squash(base, 82, 0, 0);
    case 5:
      return Shear(Squash(base, 100, 2, 0), 4);
    case 6:
      return Squash(base, 106, 0, 0);
    case 7:
      return Shear(Squash(base, 100, 0, -2), 2);
    case 8:
      return LayDown(base);
    case 9:
      return Shear(Squash(base, 94, -2, 0), -5);
    default:
      return base;
  }
}

Canvas PersonImage(const Look& k, int image) {
  Canvas c(kFaceSheetWidth, kFaceCellHeight);
  // The portrait is drawn fresh rather than enlarged from the figure.
  if (image == 1) {
    DrawPortrait(c, k);
    return c;
  }
  // Image 8 reuses pose 0 and lays it on its back.
  DrawPerson(c, k, PersonPose(image == 8 ? 0 : image));
  return image == 8 ? LayDown(c) : c;
}

// Looks of the class default sheets 0..35 (male, female by class), then a
// turn through the parts for the rest.
Look LookOf(int sheet) {
  // One outfit per class, read by sheet / 2 for the class sheets 0 to 35.
  static const int kClassOutfit[18] = {2, 0, 1, 3, 2, 0, 3, 2, 2, 3, 3, 2, 3, 0, 2, 1, 0, 1};
  Look k;
  k.female = sheet % 2 == 1;
  if (sheet < 36) {
    k.outfit = kClassOutfit[sheet / 2];
    // Women alternate long hair and tails; for men (sheet / 2 * 3) % 4 turns 1 (long) into 0, so
    // sheet 6 gets short hair and sheet 4 a tail.
    k.hair = k.female ? 1 + (sheet / 2) % 2 : (sheet / 2 * 3) % 4 == 1 ? 0 : (sheet / 2 * 3) % 4;
    if (sheet == 8 || sheet == 22) k.hair = 4;  // heavy soldier and samurai helmets
  } else {
    k.outfit = (sheet / 2) % 4;
    // Later men may get any of the five hair styles, for example sheet 36 gives 252 % 5 = 4, the
    // helmet.
    k.hair = k.female ? 1 + (sheet / 4) % 2 : (sheet * 7 / 3) % 5;
  }
  k.build = k.female ? (sheet / 3) % 2 : (sheet / 5) % 3;
  // Replaces the whole look after every earlier assignment: female, tail, robe, slim.
  if (sheet == 8) k = {true, 2, 0, 0};  // the aide: a scholar in a long robe
  return k;
}

// The sheet's own colours: the ramps from a base colour at the loader's shades.
std::vector<uint32_t> SheetPalette(int sheet, const std::string& family) {
  using namespace pal;
  static const uint32_t kHairs[] = {0x3a2a20, 0x8a4a24, 0xd8b860, 0x6a2418, 0xb8b8c0, 0x20283c};
  static const uint32_t kSkins[] = {0xf0c8a0, 0xd8a070, 0xf6d8b8, 0xa87048};
  static const uint32_t kCloths[][3] = {
      {Crimson, Gold, Slate},          {Sea, Ivory, Night},
      {Forest, Bronze, Brown},         {Violet, GoldLight, NightDeep},
      {SandDark, CrimsonLight, Brown}, {StoneLight, Sea, SlateLight},
      {Moss, Parchment, ForestDark},   {Shallow, Snow, SeaDeep}};
  struct Family {
    const char* name;
    uint32_t fur, hide, eye, cloth;
  };
  static const Family kFamilies[] = {{"beast", 0x8a5a30, 0x6a4628, 0xf0c040, Bronze},
                                     {"undead", 0xa0a0a8, 0xe0dcc8, 0xe03020, Slate},
                                     {"dragon", 0x2c8040, 0x3c9848, 0xf0d040, Sand},
                                     {"demonkin", 0x302028, 0x789048, 0xf04030, Brown},
                                     {"spirit", 0xb8e0ff, 0x4890e0, 0xffffff, Violet},
                                     {"vermin", 0x9ce070, 0x58b040, 0xc02020, Stone},
                                     {"giant", 0x4a3020, 0xb07850, 0x803010, Brown},
                                     {"devil", 0x401018, 0xa02828, 0xffe040, NightDeep},
                                     {"ghost", 0xd0d8e8, 0xc8d0e0, 0x60f0ff, SlateLight}};
  // The multipliers vary colours between neighbouring sheets; sheet 7 takes hair 0, skin 2 and
  // cloth set 3.
  uint32_t hair = kHairs[(sheet * 5 + sheet / 6) % 6], skin = kSkins[(sheet * 3 + sheet / 4) % 4],
           eye = 0x3c5a8c;
  const uint32_t* cloth = kCloths[(sheet * 5 + sheet / 8) % 8];
  uint32_t garment = cloth[0], trim = cloth[1], cloak = cloth[2];
  // A monster family replaces hair, skin, eyes, garment and cloak; trim keeps the sheet's cloth
  // choice.
  for (const Family& f : kFamilies) {
    if (family != f.name) continue;
    hair = f.fur, skin = f.hide, eye = f.eye, garment = f.cloth, cloak = f.cloth;
  }
  // Entries no ramp fills stay mid grey.
  std::vector<uint32_t> p(256, 0x808080);
  // Scales each channel by the percentage and clamps to 0 to 255, writing the shades from first
  // onward; 0x7a5030 at 130 gives channels 158, 104, 62.
  auto ramp = [&](int first, uint32_t colour, std::initializer_list<int> shades) {
    int j = 0;
    for (int pct : shades) {
      int c[3] = {int(colour >> 16 & 255), int(colour >> 8 & 255), int(colour & 255)};
      for (int& v : c) v = std::clamp(v * pct / 100, 0, 255);
      // A result of pure black becomes 1, 1, 1, since CheckFaceSheet rejects any drawn entry that
      // is 0.
      if (c[0] + c[1] + c[2] == 0) c[0] = c[1] = c[2] = 1;
      p[first + j++] = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
    }
  };
  // Shade 0 is 130 percent, shade 1 the base colour, shades 2 to 4 darker, matching the ramp
  // layout.
  const auto five = {130, 100, 90, 80, 70};
  ramp(kHair, hair, five);
  ramp(kSkin, skin, five);
  ramp(kGarment, garment, {130, 100, 70, 60, 50});
  ramp(kTrim, trim, five);
  ramp(kCloak, cloak, five);
  ramp(kMetal, 0x9098a8, five);
  ramp(kLeather, 0x7a5030, five);
  ramp(kAccent, sheet % 2 ? CrimsonLight : Gold, five);
  ramp(kSleeves, Mix(garment, 0xe0e0e0, 60), five);
  ramp(kLegs, Mix(cloak, 0x303040, 80), five);
  ramp(kHeadgear, 0x707888, five);
  // Fills only the two eye entries, 55 and 56.
  ramp(kEyeLight, eye, {130, 100});
  p[kWhiteLight] = 0xf8f8f0;
  p[kWhite] = 0xe8e4dc;
  p[kBrow] = Mix(hair, Ink, 100);
  p[kMouth] = 0x903838;
  p[kHorn] = 0xe8dcb0;
  p[kInk] = Ink;
  p[kClear] = Transparent;
  return p;
}

}  // namespace

std::string FaceSheetFamily(int sheet) {
  // Sheets 80 to 88 are monsters; any other sheet returns an empty string, which DrawFaceSheet
  // treats as a person.
  switch (sheet) {
    case 80:
      return "beast";
    case 81:
      return "undead";
    case 82:
      return "dragon";
    case 83:
      return "demonkin";
    case 84:
      return "spirit";
    case 85:
      return "vermin";
    case 86:
      return "giant";
    case 87:
      return "devil";
    case 88:
      return "ghost";
    default:
      return "";
  }
}

FaceSheet DrawFaceSheet(int sheet) {
  const std::string family = FaceSheetFamily(sheet);
  FaceSheet out;
  out.palette = SheetPalette(sheet, family);
  // Pixels no image covers stay at the clear index.
  out.indices.assign(size_t(kFaceSheetWidth) * kFaceSheetHeight, kClear);
  for (int image = 0; image < 10; ++image) {
    // Image i fills rows i * kFaceCellHeight onward; the canvas offset is undone, with 0 becoming
    // kClear and anything else v - 1.
    Canvas c = family.empty() ? PersonImage(LookOf(sheet), image) : MonsterImage(family, image);
    Finish(c);
    for (int y = 0; y < kFaceCellHeight; ++y) {
      for (int x = 0; x < kFaceSheetWidth; ++x) {
        uint32_t v = c.Get(x, y);
        out.indices[size_t(image * kFaceCellHeight + y) * kFaceSheetWidth + x] =
            uint8_t(v == 0 ? kClear : v - 1);
      }
    }
  }
  return out;
}

std::string CheckFaceSheet(int width, int height, int bits, const FaceSheet& sheet) {
  // Returns an empty string when the sheet passes, otherwise the first problem found.
  if (bits != 8) return "not 8-bit paletted";
  if (width != kFaceSheetWidth || height != kFaceSheetHeight) return "not 32 x 360";
  if (sheet.palette.size() != 256 || sheet.indices.size() != size_t(width) * height)
    return "no full palette";
  for (uint8_t index : sheet.indices) {
    // Clear pixels are skipped, so only drawn colours must differ from 0.
    if (index != kClear && sheet.palette[index] == 0) {
      return "palette entry " + std::to_string(index) + " is drawn in pure black";
    }
  }
  const struct {
    const char* part;
    int first, count;
  } kRamps[] = {
      {"hair", kHair, 5}, {"skin", kSkin, 5}, {"eyes", kEyeLight, 2}, {"clothes", kGarment, 45}};
  for (int image : {0, 1}) {
    for (const auto& r : kRamps) {
      if (image == 1 && r.first == kGarment) continue;  // a close-up may show no clothes
      bool used = false;
      // Scans only the pixels of one cell, stopping at the first pixel inside the ramp.
      for (int i = 0; i < kFaceSheetWidth * kFaceCellHeight && !used; ++i) {
        int index = sheet.indices[size_t(image * kFaceSheetWidth * kFaceCellHeight + i)];
        used = index >= r.first && index < r.first + r.count;
      }
      if (!used) return "image " + std::to_string(image) + " draws no " + r.part + " colour";
    }
  }
  return "";
}

}  // namespace datagen

int WriteFaceSheets(const std::string& out) {
  using namespace datagen;
  // Returns 1 at the first sheet that fails to build, pass its check, write or read back; 0 only
  // when all kFaceSheets files are done.
  if (!MakeFolders(out + "/gdata/kyag")) return 1;
  for (int n = 0; n < kFaceSheets; ++n) {
    char name[32];
    // Two-digit names from ky00 upward.
    std::snprintf(name, sizeof name, "/gdata/kyag/ky%02d.bmp", n);
    const FaceSheet sheet = DrawFaceSheet(n);
    const std::string problem = CheckFaceSheet(kFaceSheetWidth, kFaceSheetHeight, 8, sheet);
    if (!problem.empty()) {
      std::fprintf(stderr, "gdata/kyag/ky%02d.bmp: %s\n", n, problem.c_str());
      return 1;
    }
    std::vector<uint8_t> bytes =
        EncodeBmp8(kFaceSheetWidth, kFaceSheetHeight, sheet.indices, sheet.palette);
    if (!WriteFileBytes(out + name, bytes)) {
      std::fprintf(stderr, "gdata/kyag/ky%02d.bmp: cannot write\n", n);
      return 1;
    }
    BmpInfo info;
    // Reading the header back confirms the file on disk has the expected size and depth.
    if (!ReadBmpInfo(out + name, &info) || info.bits != 8 || info.width != kFaceSheetWidth ||
        info.height != kFaceSheetHeight) {
      std::fprintf(stderr, "gdata/kyag/ky%02d.bmp: written file is not a 32 x 360 8-bit BMP\n", n);
      return 1;
    }
  }
  return 0;
}

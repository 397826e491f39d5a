/*
 * Provides an integer raster of 0xRRGGBB pixels, stored row-major in one vector, with drawing
 * primitives, whole-canvas filters and a 5x7 font. Set and Get do the bounds checking, so lines,
 * ellipses, rings, polygons and blits built on them clip silently at the edges. FillRect clips its
 * own range and writes directly. Outline and ShadeRims read the old pixels through Get and write
 * into a copy, so each result depends only on the picture before the call. Pixel value 0 counts as
 * empty for Blit, Outline and ShadeRims.
 */
#include "tools/datagen/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace datagen {
namespace {

// 5x7 glyphs, one byte per row, bit 4 the leftmost pixel.
struct GlyphRows {
  char c;
  uint8_t rows[7];
};

// Searched linearly by FindGlyph; characters not listed draw nothing.
constexpr GlyphRows kGlyphs[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}},
    {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}},
    {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}},
    {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}},
    {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}},
    {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'B', {0x1e, 0x11, 0x11, 0x1e, 0x11, 0x11, 0x1e}},
    {'C', {0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e}},
    {'D', {0x1c, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1c}},
    {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}},
    {'F', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x10}},
    {'G', {0x0e, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0f}},
    {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'I', {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0c}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f}},
    {'M', {0x11, 0x1b, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
    {'P', {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}},
    {'Q', {0x0e, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0d}},
    {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
    {'S', {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}},
    {'T', {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0a}},
    {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0a, 0x04, 0x04, 0x04}},
    {'Z', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'+', {0x00, 0x04, 0x04, 0x1f, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}},
};

const GlyphRows* FindGlyph(char c) {
  // Lower-case letters map to the upper-case entries, since the table holds only upper case.
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const auto& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

// Mixes each of the three low bytes as (a * (256 - t) + b * t) >> 8. So t 0 gives a and t 256
// gives b, while t 128 between 0x000000 and 0x0000ff gives 0x00007f. The top byte of the result is
// always 0.
uint32_t Mix(uint32_t a, uint32_t b, int t) {
  t = std::clamp(t, 0, 256);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = int(a >> shift & 0xff), cb = int(b >> shift & 0xff);
    out |= uint32_t((ca * (256 - t) + cb * t) >> 8) << shift;
  }
  return out;
}

// Sizes below 1 are raised to 1, so the pixel vector is never empty.
Canvas::Canvas(int width, int height, uint32_t fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(size_t(width_) * size_t(height_), fill) {}

uint32_t Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(y) * width_ + x];
}

void Canvas::Set(int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Clears the top byte so stored pixels stay in 0xRRGGBB form.
  pixels_[size_t(y) * width_ + x] = colour & 0xffffff;
}

void Canvas::FillRect(int x, int y, int w, int h, uint32_t colour) {
  // Clips the rectangle to the canvas; a zero or negative w or h leaves x1 <= x0 or y1 <= y0, and
  // nothing is drawn.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) pixels_[size_t(yy) * width_ + xx] = colour;
}

void Canvas::FrameRect(int x, int y, int w, int h, uint32_t colour) {
  // Draws the four edges as one-pixel rectangles; with w or h of 1 they overlap into a single
  // line.
  FillRect(x, y, w, 1, colour);
  FillRect(x, y + h - 1, w, 1, colour);
  FillRect(x, y, 1, h, colour);
  FillRect(x + w - 1, y, 1, h, colour);
}

// Integer Bresenham line with a combined error term: err tracks dx + dy with dy kept negative.
// Each step moves x, y or both, so any direction works and both end points are drawn.
void Canvas::Line(int x0, int y0, int x1, int y1, uint32_t colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Stamps a filled circle at steps + 1 evenly spaced points, where steps is the longer axis, so
// stamps are at most one pixel apart. From (0,0) to (4,2) they land at x 0..4 with y 0, 0, 1, 1,
// 2.
void Canvas::ThickLine(int x0, int y0, int x1, int y1, int radius, uint32_t colour) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = steps ? x0 + (x1 - x0) * i / steps : x0;
    const int y = steps ? y0 + (y1 - y0) * i / steps : y0;
    FillCircle(x, y, radius, colour);
  }
}

void Canvas::FillCircle(int cx, int cy, int r, uint32_t colour) {
  FillEllipse(cx, cy, r, r, colour);
}

void Canvas::FillEllipse(int cx, int cy, int rx, int ry, uint32_t colour) {
  if (rx < 0 || ry < 0) return;
  // A zero radius degenerates to a straight run of 2 * r + 1 pixels, drawn as a rectangle, so
  // FillCircle with r 0 sets one pixel.
  if (rx == 0 || ry == 0) {
    FillRect(cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1, colour);
    return;
  }
  // Inside when (dx/rx)^2 + (dy/ry)^2 <= 1, with a half-pixel allowance.
  const long long a = 4LL * rx * rx + 4LL * rx, b = 4LL * ry * ry + 4LL * ry;
  for (int dy = -ry; dy <= ry; ++dy)
    for (int dx = -rx; dx <= rx; ++dx)
      if (4LL * dx * dx * b + 4LL * dy * dy * a <= a * b) Set(cx + dx, cy + dy, colour);
}

void Canvas::Ring(int cx, int cy, int rOuter, int rInner, uint32_t colour) {
  // Uses the same r * r + r allowance as FillEllipse. A pixel is drawn inside the outer circle and
  // outside the inner one, and a negative rInner fills the whole disc. With rOuter 2 and rInner 1,
  // squared distances 4 and 5 are drawn, while 0..2 and 8 are not.
  const long long o = 1LL * rOuter * rOuter + rOuter, in = 1LL * rInner * rInner + rInner;
  for (int dy = -rOuter; dy <= rOuter; ++dy)
    for (int dx = -rOuter; dx <= rOuter; ++dx) {
      const long long d = 1LL * dx * dx + 1LL * dy * dy;
      if (d <= o && (rInner < 0 || d > in)) Set(cx + dx, cy + dy, colour);
    }
}

void Canvas::FillPolygon(const std::vector<int>& xy, uint32_t colour) {
  // An odd trailing coordinate is ignored; fewer than three points draw nothing.
  const size_t n = xy.size() / 2;
  if (n < 3) return;
  int minY = xy[1], maxY = xy[1];
  for (size_t i = 0; i < n; ++i) {
    minY = std::min(minY, xy[2 * i + 1]);
    maxY = std::max(maxY, xy[2 * i + 1]);
  }
  // Scanline fill over the vertex row range: each row collects the crossings of all edges with the
  // row centre, sorts them and fills between pairs (even-odd rule).
  for (int y = minY; y <= maxY; ++y) {
    // Sample at the pixel centre (y + 0.5) in doubled coordinates.
    const int sy = 2 * y + 1;
    std::vector<int> xs;
    for (size_t i = 0; i < n; ++i) {
      const int ax = 2 * xy[2 * i], ay = 2 * xy[2 * i + 1];
      const int bx = 2 * xy[2 * ((i + 1) % n)], by = 2 * xy[2 * ((i + 1) % n) + 1];
      // The half-open test counts an edge only when the centre lies in [low y, high y). Horizontal
      // edges are never counted, so the division below never divides by zero.
      if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) {
        // x at sy, doubled, rounded.
        xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Turns doubled crossings back into the pixels whose centres lie between them: doubled x 3
      // to 9 fills x 2..4.
      const int xa = (xs[i] + 1) / 2, xb = (xs[i + 1] - 1) / 2;
      for (int x = xa; x <= xb; ++x) Set(x, y, colour);
    }
  }
}

void Canvas::VGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom, int bands) {
  if (h <= 0) return;
  for (int i = 0; i < h; ++i) {
    // Without bands, t runs linearly from 0 on the first row to 256 on the last.
    int t = h > 1 ? i * 256 / (h - 1) : 0;
    // With bands, row i falls in band i * bands / h, and the bands step t evenly. For h 6 and
    // bands 3 the rows get bands 0,0,1,1,2,2 and t 0, 128, 256.
    if (bands > 1) t = (i * bands / h) * 256 / (bands - 1);
    FillRect(x, y + i, w, 1, Mix(top, bottom, t));
  }
}

void Canvas::Blit(const Canvas& src, int x, int y) {
  for (int yy = 0; yy < src.height_; ++yy)
    for (int xx = 0; xx < src.width_; ++xx) {
      const uint32_t p = src.pixels_[size_t(yy) * src.width_ + xx];
      // Zero pixels of src are skipped, so only drawn pixels overwrite; Set still clips to this
      // canvas.
      if (p) Set(x + xx, y + yy, p);
    }
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
  // Source pixels off the canvas read as 0 through Get, so parts of a crop past the edge come back
  // empty; w or h below 1 gives a 1-pixel canvas.
  Canvas out(w, h);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) out.Set(xx, yy, Get(x + xx, y + yy));
  return out;
}

void Canvas::Outline(uint32_t colour) {
  // Works on a copy so pixels coloured in this pass do not count as drawn neighbours, which keeps
  // the outline one pixel wide.
  std::vector<uint32_t> out = pixels_;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      if (Get(x, y)) continue;
      if (Get(x - 1, y) || Get(x + 1, y) || Get(x, y - 1) || Get(x, y + 1))
        out[size_t(y) * width_ + x] = colour;
    }
  pixels_ = std::move(out);
}

void Canvas::ShadeRims(uint32_t light, uint32_t dark) {
  std::vector<uint32_t> out = pixels_;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = Get(x, y);
      if (!p) continue;
      // Bottom and right rims are tested first, so a pixel on both kinds of rim, or in a
      // one-pixel-wide shape, gets the dark shade.
      if (!Get(x + 1, y) || !Get(x, y + 1))
        out[size_t(y) * width_ + x] = Mix(p, dark, 112);
      else if (!Get(x - 1, y) || !Get(x, y - 1))
        out[size_t(y) * width_ + x] = Mix(p, light, 96);
    }
  pixels_ = std::move(out);
}

void Canvas::FlipX() {
  // Reverses each row in place, mirroring left to right.
  for (int y = 0; y < height_; ++y)
    std::reverse(pixels_.begin() + size_t(y) * width_, pixels_.begin() + size_t(y + 1) * width_);
}

void Canvas::FlipY() {
  // Swaps row y with row height - 1 - y across the top half; an odd middle row stays put.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(pixels_.begin() + size_t(y) * width_, pixels_.begin() + size_t(y + 1) * width_,
                     pixels_.begin() + size_t(height_ - 1 - y) * width_);
}

void Canvas::RotateQuarter() {
  // Non-square canvases are left unchanged.
  if (width_ != height_) return;
  std::vector<uint32_t> out(pixels_.size());
  const int n = width_;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) out[size_t(x) * n + (n - 1 - y)] = pixels_[size_t(y) * n + x];
  pixels_ = std::move(out);
}

int Canvas::Glyph(int x, int y, char c, int scale, uint32_t colour) {
  const GlyphRows* g = FindGlyph(c);
  if (g)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g->rows[row] >> (4 - col) & 1)
          FillRect(x + col * scale, y + row * scale, scale, scale, colour);
  // The advance includes one empty column after the glyph, and unknown characters still advance,
  // leaving a gap.
  return 6 * scale;
}

int Canvas::Text(int x, int y, const std::string& text, int scale, uint32_t colour) {
  int cx = x;
  for (char c : text) cx += Glyph(cx, y, c, scale, colour);
  // The total advance includes the trailing gap column.
  return cx - x;
}

int Canvas::TextWidth(const std::string& text, int scale) {
  // Leaves out the trailing gap column: two characters at scale 2 measure 2 * 12 - 2 = 22, while
  // Text advances 24.
  return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

}  // namespace datagen

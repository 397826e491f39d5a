// The software renderer: blend modes, tint, colour key, clip area, stretch,
// rotation, out-of-range calls, BMP loading, grids, soft images, screen
// copies and PNG output, checked pixel by pixel on small images.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { plat_ResetRenderer(); }
  void TearDown() override { plat_ResetRenderer(); }

  // A new image filled from pixels (row-major, w * h values).
  static int MakeImage(int w, int h, const std::vector<uint32_t>& pixels) {
    int img = CreateBlankImage(w, h, 0);
    EXPECT_NE(img, -1);
    std::memcpy(GetImagePixels(img), pixels.data(), sizeof(uint32_t) * w * h);
    return img;
  }
  // A drawable w x h target filled with c, selected for drawing.
  static int MakeTarget(int w, int h, uint32_t c) {
    int t = CreateDrawableImage(w, h);
    EXPECT_NE(t, -1);
    std::fill(GetImagePixels(t), GetImagePixels(t) + w * h, c);
    EXPECT_EQ(SelectDrawTarget(t), 0);
    return t;
  }
  static std::vector<uint32_t> Pixels(int img) {
    int w = 0, h = 0;
    GetImageSize(img, &w, &h);
    return std::vector<uint32_t>(GetImagePixels(img), GetImagePixels(img) + w * h);
  }
};

uint64_t Hash(const uint32_t* px, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ px[i]) * 1099511628211ull;
  return h;
}

// ---------------------------------------------------------------- blending

struct BlendCase {
  int mode, param;
  uint32_t dst, src, want;
};

// Every drawing path goes through the same blend: an image blit, a stretch,
// a rotation, a filled rectangle and a pixel all give the table's result.
TEST_F(RenderTest, BlendModesGiveTheTableResultOnEveryPath) {
  const BlendCase cases[] = {
      {kBlendNone, 100, 0x102030, 0x80FF00, 0x80FF00},  // parameter ignored
      {kBlendAlpha, 128, 0x000000, 0xFFFFFF, 0x808080},
      {kBlendAlpha, 64, 0x204060, 0xA0C0E0, 0x406080},  // (s*p + d*(255-p)) / 255
      {kBlendAlpha, 0, 0x123456, 0xFFFFFF, 0x123456},   // nothing changes
      {kBlendAlpha, 255, 0x123456, 0xABCDEF, 0xABCDEF},
      {kBlendAdd, 255, 0x804020, 0x90A0B0, 0xFFE0D0},  // saturates at 255
      {kBlendAdd, 128, 0x101010, 0xFF8000, 0x905010},
      {kBlendSub, 255, 0x808080, 0x90200A, 0x006076},  // floors at 0
      {kBlendSub, 100, 0xFFFFFF, 0xFFFFFF, 0x9B9B9B},
      {kBlendSub, 0, 0x808080, 0xFFFFFF, 0x808080},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " param " << c.param);
    int src = MakeImage(2, 2, {c.src, c.src, c.src, c.src});
    int t = MakeTarget(5, 1, c.dst);
    SetDrawBlendMode(c.mode, c.param);
    BlitImageRegion(0, 0, 0, 0, 1, 1, src, 0, 0);
    BlitImageStretched(1, 0, 2, 1, src, 0, 0);
    BlitImageRotated(3, 1, 0.5, 0.0, src, 0, 0);  // pixel 2 only
    DrawRectangle(3, 0, 4, 1, c.src, 1);
    DrawPixel(4, 0, c.src);
    SetDrawBlendMode(kBlendNone, 255);
    EXPECT_EQ(Pixels(t), std::vector<uint32_t>(5, c.want));
    DeleteImage(src);
    DeleteImage(t);
  }
}

// The integer blend matches its formula for every source, destination and
// strength, on each channel (grey ramps in, grey results out).
TEST_F(RenderTest, BlendFormulasHoldForAllValues) {
  std::vector<uint32_t> srcPx(256 * 256), dstPx(256 * 256);
  for (int d = 0; d < 256; ++d) {
    for (int s = 0; s < 256; ++s) {
      srcPx[d * 256 + s] = 0x010101u * s;
      dstPx[d * 256 + s] = 0x010101u * d;
    }
  }
  int src = MakeImage(256, 256, srcPx);
  int t = MakeTarget(256, 256, 0);
  for (int mode : {kBlendAlpha, kBlendAdd, kBlendSub}) {
    for (int p = 0; p < 256; p += 3) {
      std::memcpy(GetImagePixels(t), dstPx.data(), dstPx.size() * 4);
      SetDrawBlendMode(mode, p);
      DrawImage(0, 0, src, 0);
      const uint32_t* out = GetImagePixels(t);
      int bad = 0;
      for (int d = 0; d < 256; ++d) {
        for (int s = 0; s < 256; ++s) {
          int v = mode == kBlendAlpha ? (s * p + d * (255 - p)) / 255
                  : mode == kBlendAdd ? std::min(255, d + s * p / 255)
                                      : std::max(0, d - s * p / 255);
          if (out[d * 256 + s] != 0x010101u * v) ++bad;
        }
      }
      EXPECT_EQ(bad, 0) << "mode " << mode << " param " << p;
    }
  }
  SetDrawBlendMode(kBlendNone, 255);
}

// Rows are blended several pixels at a time; a whole row must match the same
// pixels drawn one by one, for every mode with tint and colour key.
TEST_F(RenderTest, WideRowsMatchPixelByPixelDrawing) {
  std::vector<uint32_t> srcPx(37), dstPx(37);
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFFF; };
  for (int i = 0; i < 37; ++i) {
    srcPx[i] = i % 5 == 0 ? 0 : next();
    dstPx[i] = next();
  }
  int src = MakeImage(37, 1, srcPx);
  for (int mode = kBlendNone; mode <= kBlendSub; ++mode) {
    for (int tinted = 0; tinted < 2; ++tinted) {
      for (int key = 0; key < 2; ++key) {
        SCOPED_TRACE(testing::Message() << mode << " " << tinted << " " << key);
        int whole = MakeTarget(37, 1, 0);
        std::memcpy(GetImagePixels(whole), dstPx.data(), 37 * 4);
        int single = MakeTarget(37, 1, 0);
        std::memcpy(GetImagePixels(single), dstPx.data(), 37 * 4);
        SetDrawBlendMode(mode, 173);
        SetDrawBrightness(tinted ? 90 : 255, tinted ? 200 : 255, tinted ? 17 : 255);
        SelectDrawTarget(whole);
        DrawImage(0, 0, src, key);
        SelectDrawTarget(single);
        for (int x = 0; x < 37; ++x) BlitImageRegion(x, 0, x, 0, 1, 1, src, key, 0);
        EXPECT_EQ(Pixels(whole), Pixels(single));
        SetDrawBlendMode(kBlendNone, 255);
        SetDrawBrightness(255, 255, 255);
      }
    }
  }
}

// Darkening rows by a per-column mask gives what one subtractive white box a
// column gives, top bytes, clip area and an odd width included.
TEST_F(RenderTest, RowsDarkenedByColumnMatchOneBoxAColumn) {
  constexpr int w = 37, h = 9;
  std::vector<uint32_t> start(w * h);
  std::vector<uint8_t> amounts(w);
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (auto& p : start) p = next();  // top bytes set too
  for (int x = 0; x < w; ++x) amounts[x] = x % 6 == 0 ? 0 : x % 7 == 0 ? 255 : next() >> 24;
  int masked = MakeTarget(w, h, 0);
  std::memcpy(GetImagePixels(masked), start.data(), start.size() * 4);
  int boxes = MakeTarget(w, h, 0);
  std::memcpy(GetImagePixels(boxes), start.data(), start.size() * 4);
  SelectDrawTarget(masked);
  SetClipArea(3, 0, 33, h);
  SetDrawBlendMode(kBlendAlpha, 40);  // ignored
  DarkenRowsByColumn(2, 7, amounts.data());
  SelectDrawTarget(boxes);
  SetClipArea(3, 0, 33, h);
  for (int x = 0; x < w; ++x) {
    SetDrawBlendMode(kBlendSub, amounts[x]);
    DrawRectangle(x, 2, x + 1, 7, 0xFFFFFF, 1);
  }
  SetDrawBlendMode(kBlendNone, 255);
  EXPECT_EQ(Pixels(masked), Pixels(boxes));
  EXPECT_NE(Pixels(masked), start);
}

TEST_F(RenderTest, BrightnessTintsImagesBeforeBlendingButNotShapes) {
  int src = MakeImage(1, 1, {0xFF80FF});
  int t = MakeTarget(3, 1, 0x101010);
  SetDrawBrightness(128, 255, 0);
  DrawImage(0, 0, src, 0);
  EXPECT_EQ(GetImagePixels(t)[0], 0x808000u);  // 255*128/255, 128*255/255, 0
  SetDrawBrightness(128, 128, 128);
  SetDrawBlendMode(kBlendAdd, 255);
  DrawImage(1, 0, src, 0);  // 0x10 + tinted (0x80, 0x40, 0x80)
  EXPECT_EQ(GetImagePixels(t)[1], 0x905090u);
  SetDrawBlendMode(kBlendNone, 255);
  DrawRectangle(2, 0, 3, 1, 0xFFFFFF, 1);
  EXPECT_EQ(GetImagePixels(t)[2], 0xFFFFFFu);
  SetDrawBrightness(255, 255, 255);
}

TEST_F(RenderTest, ColourKeySkipsExactMatchesOnlyWhenTransparent) {
  const uint32_t kDst = 0x123456;
  int src = MakeImage(3, 1, {0x000000, 0x010000, 0xFF00FF});
  struct {
    int keyR, keyG, keyB, transparent;
    std::vector<uint32_t> want;
  } cases[] = {
      {0, 0, 0, 1, {kDst, 0x010000, 0xFF00FF}},      // black skipped, near-black kept
      {0, 0, 0, 0, {0x000000, 0x010000, 0xFF00FF}},  // flag off: all drawn
      {255, 0, 255, 1, {0x000000, 0x010000, kDst}},  // another key colour
  };
  for (auto& c : cases) {
    SetTransparentColor(c.keyR, c.keyG, c.keyB);
    // Every path honours the key: plain, mirrored, stretched and rotated.
    int t = MakeTarget(3, 4, kDst);
    DrawImage(0, 0, src, c.transparent);
    BlitImageRegion(0, 1, 0, 0, 3, 1, src, c.transparent, 1);
    BlitImageStretched(0, 2, 3, 3, src, c.transparent, 0);
    BlitImageRotated(1, 4, 1.0, 0.0, src, c.transparent, 0);  // centre (1.5, 0.5) at (1, 4)
    std::vector<uint32_t> px = Pixels(t);
    std::vector<uint32_t> mirrored(c.want.rbegin(), c.want.rend());
    EXPECT_EQ(std::vector<uint32_t>(px.begin(), px.begin() + 3), c.want);
    EXPECT_EQ(std::vector<uint32_t>(px.begin() + 3, px.begin() + 6), mirrored);
    EXPECT_EQ(std::vector<uint32_t>(px.begin() + 6, px.begin() + 9), c.want);
    // Rotated: shifted half a pixel left, so its first pixel falls off the target.
    EXPECT_EQ(px[9], c.want[1]);
    EXPECT_EQ(px[10], c.want[2]);
    EXPECT_EQ(px[11], kDst);
    DeleteImage(t);
  }
  SetTransparentColor(0, 0, 0);
}

// ---------------------------------------------------------------- clipping

// Each call covers far more than the clip area; exactly the area changes.
TEST_F(RenderTest, EveryCallStaysInsideTheClipArea) {
  int big = MakeImage(40, 40, std::vector<uint32_t>(1600, 0xFFFFFF));
  struct {
    const char* name;
    void (*draw)(int img);
  } calls[] = {
      {"rectangle", [](int) { DrawRectangle(-100, -100, 100, 100, 0xFFFFFF, 1); }},
      {"image", [](int img) { DrawImage(-10, -10, img, 0); }},
      {"region mirrored", [](int img) { BlitImageRegion(-5, -5, 0, 0, 30, 30, img, 0, 1); }},
      {"stretched", [](int img) { BlitImageStretched(-50, -50, 60, 60, img, 0, 3); }},
      {"rotated", [](int img) { BlitImageRotated(5, 5, 3.0, 0.7, img, 0, 0); }},
      {"lines",
       [](int) {
         for (int y = -20; y < 30; ++y) DrawLineSegment(-20, y, 40, y + 3, 0xFFFFFF);
       }},
      {"pixels",
       [](int) {
         for (int y = -2; y < 12; ++y)
           for (int x = -2; x < 12; ++x) DrawPixel(x, y, 0xFFFFFF);
       }},
  };
  for (auto& c : calls) {
    SCOPED_TRACE(c.name);
    int t = MakeTarget(10, 10, 0);
    SetClipArea(2, 3, 7, 8);
    c.draw(big);
    const uint32_t* px = GetImagePixels(t);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        bool inside = x >= 2 && x < 7 && y >= 3 && y < 8;
        EXPECT_EQ(px[y * 10 + x], inside ? 0xFFFFFFu : 0u) << x << "," << y;
      }
    }
    DeleteImage(t);
  }
}

TEST_F(RenderTest, ClipAreaResetsWhenTheTargetChanges) {
  int a = MakeTarget(4, 4, 0);
  SetClipArea(0, 0, 1, 1);
  int b = MakeTarget(4, 4, 0);  // selects b: whole target again
  DrawRectangle(0, 0, 4, 4, 0xFFFFFF, 1);
  EXPECT_EQ(Pixels(b), std::vector<uint32_t>(16, 0xFFFFFF));
  SelectDrawTarget(a);
  SetClipArea(1, 1, 3, 3);
  ResetClipArea();
  DrawRectangle(0, 0, 4, 4, 0xFFFFFF, 1);
  EXPECT_EQ(Pixels(a), std::vector<uint32_t>(16, 0xFFFFFF));
}

// ---------------------------------------------------------------- stretch

TEST_F(RenderTest, StretchSamplesNearestWithEachFlip) {
  const uint32_t A = 0x0000AA, B = 0x00BB00, C = 0xCC0000, D = 0xDDDDDD;
  int src = MakeImage(2, 2, {A, B, C, D});
  struct {
    int flip;
    uint32_t tl, tr, bl, br;
  } cases[] = {{0, A, B, C, D}, {1, B, A, D, C}, {2, C, D, A, B}, {3, D, C, B, A}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.flip);
    int t = MakeTarget(6, 4, 0);
    BlitImageStretched(1, 0, 5, 4, src, 0, c.flip);  // 2x2 -> 4x4 at x 1..4
    const uint32_t q[4] = {c.tl, c.tr, c.bl, c.br};
    std::vector<uint32_t> want(24, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) want[y * 6 + 1 + x] = q[(y / 2) * 2 + x / 2];
    EXPECT_EQ(Pixels(t), want);
    DeleteImage(t);
  }
  // Shrinking picks the pixel under each target pixel's centre.
  int row = MakeImage(5, 1, {1, 2, 3, 4, 5});
  int t = MakeTarget(2, 1, 0);
  BlitImageStretched(0, 0, 2, 1, row, 0, 0);
  EXPECT_EQ(Pixels(t), (std::vector<uint32_t>{2, 4}));
  // Empty and inverted rectangles draw nothing.
  BlitImageStretched(1, 0, 1, 1, row, 0, 0);
  BlitImageStretched(2, 0, 0, 1, row, 0, 0);
  EXPECT_EQ(Pixels(t), (std::vector<uint32_t>{2, 4}));
}

// A part stretched at one size and drawn again and again, at other places,
// under other clip areas and flips, shows the source pixel under each
// centre (index floor((2i + 1) * s / (2d)) across and down) every time, and
// its new pixels once the source has changed.
TEST_F(RenderTest, StretchedPartDrawnAgainSamplesTheSameWayAndSeesChanges) {
  struct Draw {
    const char* name;
    int x, y, flip;
    int clipX1, clipY1, clipX2, clipY2;
    bool change;  // the source's pixels are changed before this draw
  };
  const Draw draws[] = {
      {"first", 2, 1, 0, 0, 0, 20, 12, false},
      {"elsewhere, clipped", 6, 4, 0, 7, 5, 15, 9, false},
      {"off the top left", -4, -3, 0, 0, 0, 20, 12, false},
      {"mirrored across", 3, 2, 1, 0, 0, 20, 12, false},
      {"upside down, clipped", 5, 3, 2, 4, 0, 12, 12, false},
      {"source changed", 2, 1, 0, 0, 0, 20, 12, true},
  };
  const int iw = 7, ih = 4, sx = 1, sy = 1, sw = 5, sh = 3, dw = 13, dh = 7;
  std::vector<uint32_t> px(iw * ih);
  for (int i = 0; i < iw * ih; ++i) px[i] = 0x030507u * (i + 1);
  int src = MakeImage(iw, ih, px);
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.name);
    if (d.change) {
      uint32_t* p = GetImagePixels(src);
      for (int i = 0; i < iw * ih; ++i) p[i] = px[i] = 0xFFFFFFu - px[i];
    }
    int t = MakeTarget(20, 12, 0x123456);
    SetClipArea(d.clipX1, d.clipY1, d.clipX2, d.clipY2);
    ASSERT_EQ(BlitImagePartStretched(d.x, d.y, d.x + dw, d.y + dh, sx, sy, sw, sh, src, 0, d.flip),
              0);
    std::vector<uint32_t> want(20 * 12, 0x123456);
    for (int y = std::max(d.y, d.clipY1); y < std::min(d.y + dh, d.clipY2); ++y) {
      for (int x = std::max(d.x, d.clipX1); x < std::min(d.x + dw, d.clipX2); ++x) {
        int col = (2 * (x - d.x) + 1) * sw / (2 * dw), row = (2 * (y - d.y) + 1) * sh / (2 * dh);
        if (d.flip & 1) col = sw - 1 - col;
        if (d.flip & 2) row = sh - 1 - row;
        want[y * 20 + x] = px[(sy + row) * iw + sx + col];
      }
    }
    EXPECT_EQ(Pixels(t), want);
    DeleteImage(t);
  }
}

// ---------------------------------------------------------------- rotation

struct RotCase {
  const char* name;
  double scale, angle;
  int mirror;
  std::vector<uint32_t> want;  // the 8 x 8 target, centre at (4, 4)
};

TEST_F(RenderTest, RotationTurnsClockwiseAboutTheCentre) {
  // 1 2 3 4
  // 5 6 7 8
  int src = MakeImage(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  auto grid = [](std::initializer_list<std::pair<int, std::vector<uint32_t>>> rows, int x0) {
    std::vector<uint32_t> g(64, 0);
    for (auto& [y, vals] : rows)
      for (size_t i = 0; i < vals.size(); ++i) g[y * 8 + x0 + i] = vals[i];
    return g;
  };
  const RotCase cases[] = {
      {"upright", 1.0, 0.0, 0, grid({{3, {1, 2, 3, 4}}, {4, {5, 6, 7, 8}}}, 2)},
      {"quarter", 1.0, kPi / 2, 0, grid({{2, {5, 1}}, {3, {6, 2}}, {4, {7, 3}}, {5, {8, 4}}}, 3)},
      {"half", 1.0, kPi, 0, grid({{3, {8, 7, 6, 5}}, {4, {4, 3, 2, 1}}}, 2)},
      {"three quarters", 1.0, 3 * kPi / 2, 0,
       grid({{2, {4, 8}}, {3, {3, 7}}, {4, {2, 6}}, {5, {1, 5}}}, 3)},
      {"mirrored", 1.0, 0.0, 1, grid({{3, {4, 3, 2, 1}}, {4, {8, 7, 6, 5}}}, 2)},
      {"mirrored quarter", 1.0, kPi / 2, 1,
       grid({{2, {8, 4}}, {3, {7, 3}}, {4, {6, 2}}, {5, {5, 1}}}, 3)},
      {"doubled", 2.0, 0.0, 0,
       grid({{2, {1, 1, 2, 2, 3, 3, 4, 4}},
             {3, {1, 1, 2, 2, 3, 3, 4, 4}},
             {4, {5, 5, 6, 6, 7, 7, 8, 8}},
             {5, {5, 5, 6, 6, 7, 7, 8, 8}}},
            0)},
  };
  for (const RotCase& c : cases) {
    SCOPED_TRACE(c.name);
    int t = MakeTarget(8, 8, 0);
    BlitImageRotated(4, 4, c.scale, c.angle, src, 0, c.mirror);
    EXPECT_EQ(Pixels(t), c.want);
    DeleteImage(t);
  }
}

// Scaled, upright or turned half round, every target pixel inside the clip
// area shows the source pixel its centre falls on (u = w / 2 + dx / scale,
// v = h / 2 + dy / scale, both negated when turned half round, u mirrored),
// the colour key skipped; pixels outside the scaled image stay as they were.
// Scales whose inverse is exact in binary, so the rule is exact.
TEST_F(RenderTest, ScaledUprightImageShowsTheSourcePixelUnderEachCentre) {
  struct ScaleCase {
    const char* name;
    double scale;
    bool halfTurn;
    int mirror, cx, cy;
    int clipX1, clipY1, clipX2, clipY2;
  };
  const ScaleCase cases[] = {
      {"halved", 0.5, false, 0, 20, 15, 0, 0, 48, 40},
      {"doubled", 2.0, false, 0, 24, 20, 0, 0, 48, 40},
      {"four times, off the left and top", 4.0, false, 0, 3, 2, 0, 0, 48, 40},
      {"four times, mirrored, clipped", 4.0, false, 1, 26, 21, 5, 7, 40, 33},
      {"four times again, elsewhere", 4.0, false, 0, 40, 30, 9, 2, 44, 37},
      {"doubled, half a turn", 2.0, true, 0, 23, 19, 0, 0, 48, 40},
      {"halved, half a turn, mirrored", 0.5, true, 1, 30, 10, 2, 3, 47, 39},
      {"eight times, over every edge", 8.0, false, 0, 24, 20, 0, 0, 48, 40},
  };
  const int w = 7, h = 5;
  std::vector<uint32_t> px(w * h);
  for (int i = 0; i < w * h; ++i) px[i] = i % 6 == 0 ? 0u : 0x010203u * (i + 1);
  int src = MakeImage(w, h, px);
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t ground = 0xABCDEF;
    int t = MakeTarget(48, 40, ground);
    SetClipArea(c.clipX1, c.clipY1, c.clipX2, c.clipY2);
    BlitImageRotated(c.cx, c.cy, c.scale, c.halfTurn ? kPi : 0.0, src, 1, c.mirror);
    std::vector<uint32_t> want(48 * 40, ground);
    for (int y = c.clipY1; y < c.clipY2; ++y) {
      for (int x = c.clipX1; x < c.clipX2; ++x) {
        const double sign = c.halfTurn ? -1.0 : 1.0;
        const double u = w / 2.0 + sign * (x + 0.5 - c.cx) / c.scale;
        const double v = h / 2.0 + sign * (y + 0.5 - c.cy) / c.scale;
        if (u < 0 || u >= w || v < 0 || v >= h) continue;
        int col = static_cast<int>(std::floor(u));
        if (c.mirror) col = w - 1 - col;
        const uint32_t s = px[static_cast<int>(std::floor(v)) * w + col];
        if (s != 0) want[y * 48 + x] = s;
      }
    }
    EXPECT_EQ(Pixels(t), want);
    DeleteImage(t);
  }
}

// A sprite turned at an odd angle keeps its area and stays in its circle.
TEST_F(RenderTest, RotationAtAnOddAngleCoversTheTurnedRectangle) {
  int src = MakeImage(20, 10, std::vector<uint32_t>(200, 0xFFFFFF));
  int t = MakeTarget(40, 40, 0);
  BlitImageRotated(20, 20, 1.0, 0.5, src, 0, 0);
  int count = 0;
  const uint32_t* px = GetImagePixels(t);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (!px[y * 40 + x]) continue;
      ++count;
      double dx = x + 0.5 - 20, dy = y + 0.5 - 20;
      EXPECT_LE(dx * dx + dy * dy, 11.2 * 11.2) << x << "," << y;  // half-diagonal 11.18
    }
  }
  EXPECT_NEAR(count, 200, 8);
}

// ---------------------------------------------------------------- safety

TEST_F(RenderTest, BadHandlesAndFarOffCallsChangeNothing) {
  int src = MakeImage(4, 4, std::vector<uint32_t>(16, 0xFFFFFF));
  int t = MakeTarget(8, 8, 0x222222);
  for (int bad : {-1, 0, 9999, INT_MIN, INT_MAX}) {
    EXPECT_EQ(DrawImage(0, 0, bad, 0), -1);
    EXPECT_EQ(BlitImageRegion(0, 0, 0, 0, 2, 2, bad, 0, 0), -1);
    EXPECT_EQ(BlitImageStretched(0, 0, 4, 4, bad, 0, 0), -1);
    EXPECT_EQ(BlitImageRotated(4, 4, 1.0, 0.3, bad, 0, 0), -1);
    EXPECT_EQ(GetImagePixels(bad), nullptr);
    EXPECT_EQ(GetImageSize(bad, nullptr, nullptr), -1);
    EXPECT_EQ(CreateSubImage(0, 0, 2, 2, bad), -1);
    EXPECT_EQ(CopyScreenToImage(0, 0, 2, 2, bad, 1), -1);
    EXPECT_EQ(DeleteImage(bad), -1);
    EXPECT_EQ(SelectDrawTarget(bad), -1);
  }
  EXPECT_EQ(CreateBlankImage(0, 4, 0), -1);
  EXPECT_EQ(CreateBlankImage(4, -4, 0), -1);
  EXPECT_EQ(CreateBlankImage(INT_MAX, INT_MAX, 0), -1);
  DrawImage(INT_MAX, INT_MAX, src, 0);
  DrawImage(INT_MIN, INT_MIN, src, 1);
  DrawImage(8, 0, src, 0);
  DrawImage(-4, 0, src, 0);
  BlitImageRegion(0, 0, 4, 0, 4, 4, src, 0, 0);  // source wholly to the right
  BlitImageRegion(0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, 0, 1);
  BlitImageRegion(0, 0, 0, 0, -3, 2, src, 0, 0);
  BlitImageStretched(INT_MIN, INT_MIN, INT_MIN + 3, INT_MIN + 3, src, 0, 0);
  BlitImageStretched(INT_MAX - 2, 0, INT_MAX, 3, src, 0, 0);
  BlitImageRotated(INT_MAX, INT_MIN, 1.0, 1.0, src, 0, 0);
  BlitImageRotated(4, 4, 0.0, 1.0, src, 0, 0);
  BlitImageRotated(4, 4, -2.0, 1.0, src, 0, 0);
  BlitImageRotated(4, 4, NAN, 1.0, src, 0, 0);
  BlitImageRotated(4, 4, 1.0, INFINITY, src, 0, 0);
  DrawRectangle(INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5, 0xFFFFFF, 1);
  DrawRectangle(5, 5, 2, 2, 0xFFFFFF, 1);  // inverted: nothing
  DrawLineSegment(INT_MIN, -5, INT_MAX, -5, 0xFFFFFF);
  DrawLineSegment(3, 3, 3, 3, 0xFFFFFF);  // zero length
  DrawPixel(INT_MIN, 8, 0xFFFFFF);
  DrawPixel(8, 8, 0xFFFFFF);
  EXPECT_EQ(Pixels(t), std::vector<uint32_t>(64, 0x222222));
  // A line from far off-screen to far off-screen still draws its visible part.
  DrawLineSegment(INT_MIN, 2, INT_MAX, 2, 0xFFFFFF);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetImagePixels(t)[2 * 8 + x], 0xFFFFFFu);
}

TEST_F(RenderTest, DeletingTheTargetFallsBackToTheBackBuffer) {
  int t = MakeTarget(4, 4, 0);
  DeleteImage(t);
  DrawRectangle(0, 0, 2, 2, 0xABCDEF, 1);
  EXPECT_EQ(GetBackBufferPixels()[0], 0xABCDEFu);
  EXPECT_EQ(GetBackBufferPixels()[kScreenWidth + 1], 0xABCDEFu);
}

TEST_F(RenderTest, OutlinesAndLinesDrawEachPixelOnce) {
  int t = MakeTarget(6, 5, 0);
  SetDrawBlendMode(kBlendAdd, 255);
  DrawRectangle(1, 1, 5, 4, 0x404040, 0);  // additive: a doubled pixel would show 0x808080
  DrawLineSegment(0, 0, 6, 0, 0x404040);   // end excluded: x 0..5
  SetDrawBlendMode(kBlendNone, 255);
  const uint32_t o = 0x404040;
  const std::vector<uint32_t> want = {
      o, o, o, o, o, o,  //
      0, o, o, o, o, 0,  //
      0, o, 0, 0, o, 0,  //
      0, o, o, o, o, 0,  //
      0, 0, 0, 0, 0, 0,
  };
  EXPECT_EQ(Pixels(t), want);
  // A diagonal: one pixel per step, end excluded.
  int d = MakeTarget(4, 4, 0);
  DrawLineSegment(0, 0, 4, 2, 0xFFFFFF);
  const uint32_t W = 0xFFFFFF;
  EXPECT_EQ(Pixels(d), (std::vector<uint32_t>{W, 0, 0, 0, 0, W, W, 0, 0, 0, 0, W, 0, 0, 0, 0}));
}

// Level and upright lines in each direction: every pixel from the start
// towards the end, the end excluded, once, inside the clip area only.
TEST_F(RenderTest, LevelAndUprightLinesCoverTheirPixelsOnce) {
  struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> want;  // pixels (x, y) drawn, clip (1, 1)-(7, 5)
  };
  const LineCase cases[] = {
      {"rightwards", 2, 2, 5, 2, {{2, 2}, {3, 2}, {4, 2}}},
      {"leftwards", 5, 3, 2, 3, {{5, 3}, {4, 3}, {3, 3}}},
      {"leftwards over the clip edge", 3, 1, -4, 1, {{3, 1}, {2, 1}, {1, 1}}},
      {"rightwards over the clip edge", 4, 4, 20, 4, {{4, 4}, {5, 4}, {6, 4}}},
      {"on a clipped row", 1, 0, 6, 0, {}},
      {"downwards", 3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
      {"upwards over the clip edge", 6, 9, 6, 2, {{6, 4}, {6, 3}}},
      {"in a clipped column", 0, 1, 0, 5, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    int t = MakeTarget(8, 6, 0);
    SetClipArea(1, 1, 7, 5);
    SetDrawBlendMode(kBlendAdd, 255);
    DrawLineSegment(c.x1, c.y1, c.x2, c.y2, 0x404040);
    SetDrawBlendMode(kBlendNone, 255);
    std::vector<uint32_t> want(8 * 6, 0);
    for (auto [x, y] : c.want) want[y * 8 + x] = 0x404040;
    EXPECT_EQ(Pixels(t), want);
    DeleteImage(t);
  }
}

// ---------------------------------------------------------------- images

class ImageFileTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    char tmpl[] = "/tmp/render_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::string g = dir_ + "/gdata";
    ASSERT_EQ(system(("mkdir -p " + g).c_str()), 0);
    SetGameFolder(dir_.c_str());
  }
  void TearDown() override {
    SetGameFolder("");
    ASSERT_EQ(system(("rm -rf " + dir_).c_str()), 0);
    RenderTest::TearDown();
  }

  // Writes gdata/<name> as a BMP of bpp 8, 24 or 32 (8: px are indices into pal).
  void WriteBmp(const char* name, int w, int h, int bpp, bool topDown,
                const std::vector<uint32_t>& px, const std::vector<uint32_t>& pal = {}) {
    const int stride = ((w * bpp + 31) / 32) * 4;
    const int palBytes = bpp == 8 ? 4 * static_cast<int>(pal.size()) : 0;
    const int off = 14 + 40 + palBytes;
    std::vector<uint8_t> b(off + stride * h, 0);
    auto put16 = [&](int at, uint32_t v) {
      b[at] = v & 255;
      b[at + 1] = (v >> 8) & 255;
    };
    auto put32 = [&](int at, uint32_t v) {
      put16(at, v & 0xFFFF);
      put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, off);
    put32(14, 40);
    put32(18, w);
    put32(22, topDown ? static_cast<uint32_t>(-h) : static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, bpp);
    put32(46, bpp == 8 ? static_cast<uint32_t>(pal.size()) : 0);
    for (size_t i = 0; i < pal.size() && bpp == 8; ++i) put32(54 + 4 * i, pal[i]);
    for (int y = 0; y < h; ++y) {
      int fileRow = topDown ? y : h - 1 - y;
      uint8_t* row = b.data() + off + fileRow * stride;
      for (int x = 0; x < w; ++x) {
        uint32_t v = px[y * w + x];
        if (bpp == 8) {
          row[x] = static_cast<uint8_t>(v);
        } else {
          uint8_t* p = row + x * (bpp / 8);
          p[0] = v & 255;
          p[1] = (v >> 8) & 255;
          p[2] = (v >> 16) & 255;
          if (bpp == 32) p[3] = 0xFF;  // the fourth byte is ignored
        }
      }
    }
    std::string path = dir_ + "/gdata/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
  }

  std::string dir_;
};

TEST_F(ImageFileTest, LoadsBmpOfEachDepthAndRowOrder) {
  // 3 x 2 so 24-bit rows need padding.
  const std::vector<uint32_t> rgb = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x000000};
  const std::vector<uint32_t> pal = {0x000000, 0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF};
  const std::vector<uint32_t> idx = {1, 2, 3, 4, 5, 0};
  struct {
    const char* file;
    int bpp;
    bool topDown;
  } cases[] = {{"a24.bmp", 24, false}, {"b24.bmp", 24, true}, {"a32.bmp", 32, false},
               {"b32.bmp", 32, true},  {"a8.bmp", 8, false},  {"b8.bmp", 8, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBmp(c.file, 3, 2, c.bpp, c.topDown, c.bpp == 8 ? idx : rgb, pal);
    int img = LoadImageToHandle((std::string("gdata\\") + c.file).c_str(), 0);
    ASSERT_NE(img, -1);
    int w = 0, h = 0;
    EXPECT_EQ(GetImageSize(img, &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(Pixels(img), rgb);
    // Loaded decoded: the same picture, decoded from the start.
    const int now = LoadImageDecoded((std::string("gdata\\") + c.file).c_str());
    ASSERT_NE(now, -1);
    EXPECT_TRUE(plat_ImageDecoded(now));
    EXPECT_EQ(GetImageSize(now, &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(Pixels(now), rgb);
  }
  EXPECT_EQ(LoadImageToHandle("gdata\\missing.bmp", 0), -1);
  EXPECT_EQ(LoadImageDecoded("gdata\\missing.bmp"), -1);
}

TEST_F(ImageFileTest, DamagedFilesDoNotLoad) {
  WriteBmp("ok.bmp", 4, 4, 24, false, std::vector<uint32_t>(16, 0x123456));
  std::string path = dir_ + "/gdata/ok.bmp";
  std::vector<uint8_t> bytes(200);
  FILE* f = std::fopen(path.c_str(), "rb");
  size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  bytes.resize(n);
  auto writeAs = [&](const char* name, std::vector<uint8_t> b) {
    FILE* o = std::fopen((dir_ + "/gdata/" + name).c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), o);
    std::fclose(o);
  };
  writeAs("short.bmp", std::vector<uint8_t>(bytes.begin(), bytes.end() - 10));
  auto huge = bytes;
  huge[18] = 0xFF;  // width far beyond the data
  huge[19] = 0xFF;
  writeAs("huge.bmp", huge);
  auto rle = bytes;
  rle[30] = 1;
  writeAs("rle.bmp", rle);
  writeAs("tiny.bmp", {'B', 'M', 0, 0});
  for (const char* name :
       {"gdata\\short.bmp", "gdata\\huge.bmp", "gdata\\rle.bmp", "gdata\\tiny.bmp"}) {
    EXPECT_EQ(LoadImageToHandle(name, 0), -1) << name;
    EXPECT_EQ(LoadImageDecoded(name), -1) << name;
  }
  EXPECT_NE(LoadImageToHandle("gdata\\ok.bmp", 0), -1);
  EXPECT_NE(LoadImageDecoded("gdata\\ok.bmp"), -1);
}

TEST_F(ImageFileTest, GridsCutCellsRowMajor) {
  // 4 x 2 image, cells of 2 x 1: values are cell*10 + column within the cell.
  WriteBmp("grid.bmp", 4, 2, 24, false, {10, 11, 20, 21, 30, 31, 40, 41});
  int h[4];
  ASSERT_EQ(LoadImageGrid("gdata\\grid.bmp", 4, 2, 2, 2, 1, h, 0), 0);
  for (int k = 0; k < 4; ++k) {
    ASSERT_NE(h[k], -1);
    EXPECT_EQ(Pixels(h[k]), (std::vector<uint32_t>{10u * (k + 1), 10u * (k + 1) + 1}));
  }
  // One column (like the digit strip): cells go down.
  int col[2];
  ASSERT_EQ(LoadImageGrid("gdata\\grid.bmp", 2, 1, 2, 4, 1, col, 0), 0);
  EXPECT_EQ(Pixels(col[1]), (std::vector<uint32_t>{30, 31, 40, 41}));
  int miss[3] = {7, 7, 7};
  EXPECT_EQ(LoadImageGrid("gdata\\none.bmp", 3, 3, 1, 2, 2, miss, 0), -1);
  EXPECT_EQ(miss[0], -1);
  EXPECT_EQ(miss[2], -1);
}

TEST_F(ImageFileTest, SoftImagesRecolourThroughTheirPalette) {
  WriteBmp("face.bmp", 2, 2, 8, false, {0, 1, 2, 1}, {0x000000, 0x102030, 0x405060});
  int soft = LoadSoftImage("gdata\\face.bmp");
  ASSERT_NE(soft, -1);
  int w = 0, h = 0, r, g, b;
  EXPECT_EQ(GetSoftImageSize(soft, &w, &h), 0);
  EXPECT_EQ(w * 10 + h, 22);
  ASSERT_EQ(GetPaletteEntry(soft, 1, &r, &g, &b), 0);
  EXPECT_EQ(MakeColor(r, g, b), 0x102030u);
  EXPECT_EQ(SetPaletteEntry(soft, 1, 255, 0, 128), 0);
  EXPECT_EQ(SetPaletteEntry(soft, 256, 1, 1, 1), -1);
  EXPECT_EQ(GetPaletteEntry(soft, -1, &r, &g, &b), -1);
  int cells[2];
  ASSERT_EQ(CreateImageGridFromSoftImage(soft, 2, 1, 2, 2, 1, cells), 0);
  EXPECT_EQ(Pixels(cells[0]), (std::vector<uint32_t>{0x000000, 0xFF0080}));
  EXPECT_EQ(Pixels(cells[1]), (std::vector<uint32_t>{0x405060, 0xFF0080}));
  EXPECT_EQ(DeleteSoftImage(soft), 0);
  EXPECT_EQ(DeleteSoftImage(soft), -1);
  EXPECT_EQ(CreateImageGridFromSoftImage(soft, 2, 1, 2, 2, 1, cells), -1);
  EXPECT_EQ(cells[0], -1);
  // Only paletted files make soft images.
  WriteBmp("true.bmp", 2, 2, 24, false, {1, 2, 3, 4});
  EXPECT_EQ(LoadSoftImage("gdata\\true.bmp"), -1);
}

// Pixel buffers below, at and above the size that goes on huge pages, and
// across a huge page's end: each keeps its own pixels while the others are
// written, grown and freed.
TEST(PixelBuffers, EverySizeKeepsItsPixels) {
  const size_t mb = size_t{1} << 18;  // a megabyte of pixels
  const size_t sizes[] = {1, mb - 1, mb, mb + 1, 2 * mb - 1, 2 * mb, 2 * mb + 1, 5 * mb + 3};
  std::vector<PlatPixels> bufs;
  for (size_t n : sizes) {
    bufs.emplace_back(n);
    for (size_t i = 0; i < n; ++i) bufs.back()[i] = static_cast<uint32_t>(i * 2654435761u + n);
  }
  bufs[3].resize(3 * mb);  // moved to a larger buffer, the old one freed
  for (size_t i = sizes[3]; i < 3 * mb; ++i)
    bufs[3][i] = static_cast<uint32_t>(i * 2654435761u + sizes[3]);
  bufs.erase(bufs.begin() + 5);
  for (const PlatPixels& b : bufs) {
    const size_t n = &b == &bufs[3] ? sizes[3] : b.size();
    size_t bad = 0;
    for (size_t i = 0; i < b.size(); ++i) bad += b[i] != static_cast<uint32_t>(i * 2654435761u + n);
    EXPECT_EQ(bad, 0u) << b.size();
  }
}

// Loaded images are decoded on their first use. Every use is run with
// decoding at load and on first use: the results must match, and only the
// images used have their pixels afterwards.
TEST_F(ImageFileTest, LoadedImagesDecodeOnTheirFirstUseAsAtLoad) {
  std::vector<uint32_t> pic(6 * 4);
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = 0x0A1B2C + static_cast<uint32_t>(i) * 0x070503;
  WriteBmp("pic.bmp", 6, 4, 24, false, pic);
  WriteBmp("other.bmp", 2, 1, 24, true, {0x123456, 0x654321});
  // The grid's cells are 4 x 3, two by two: the right and lower ones reach
  // past the picture.
  std::vector<uint32_t> cell3(12, 0);
  for (int x = 0; x < 2; ++x) cell3[x] = pic[3 * 6 + 4 + x];
  auto screen = [](int w, int h) {
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
      out.insert(out.end(), GetBackBufferPixels() + y * kScreenWidth,
                 GetBackBufferPixels() + y * kScreenWidth + w);
    return out;
  };
  enum { kImg = 1, kCell0 = 2, kCell1 = 4, kCell2 = 8, kCell3 = 16 };
  struct Use {
    const char* name;
    std::function<std::vector<uint32_t>(int img, const int* cells)> run;
    int decoded;                   // which images have pixels after it
    std::vector<uint32_t> expect;  // when not empty
  } uses[] = {
      {"size and stamp",
       [](int img, const int* cells) {
         int w = 0, h = 0, cw = 0, ch = 0;
         GetImageSize(img, &w, &h);
         GetImageSize(cells[3], &cw, &ch);
         return std::vector<uint32_t>{static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                      static_cast<uint32_t>(cw), static_cast<uint32_t>(ch),
                                      GetImageStamp(img) != 0};
       },
       0,
       {6, 4, 4, 3, 1}},
      {"pixels", [&](int img, const int*) { return Pixels(img); }, kImg, pic},
      {"decoded now",
       [&](int img, const int* cells) {
         return std::vector<uint32_t>{static_cast<uint32_t>(DecodeImageNow(cells[2])),
                                      static_cast<uint32_t>(DecodeImageNow(img + 40))};
       },
       kCell2,
       {0, static_cast<uint32_t>(-1)}},
      {"drawn",
       [&](int img, const int*) {
         DrawImage(1, 1, img, 0);
         return screen(8, 6);
       },
       kImg,
       {}},
      {"one cell drawn",
       [&](int, const int* cells) {
         DrawImage(0, 0, cells[3], 0);
         return screen(4, 3);
       },
       kCell3, cell3},
      {"sub-image",
       [&](int img, const int*) { return Pixels(CreateSubImage(2, 1, 5, 3, img)); },
       kImg,
       {}},
      {"tinted",
       [&](int, const int* cells) { return Pixels(CreateTintedImage(cells[1], 128, 255, 0)); },
       kCell1,
       {}},
      {"draw target",
       [&](int img, const int*) {
         EXPECT_EQ(SelectDrawTarget(img), 0);
         DrawRectangle(0, 0, 2, 2, 0xFFFFFF, 1);
         SelectDrawTarget(kBackBuffer);
         return Pixels(img);
       },
       kImg,
       {}},
      {"screen copied onto a part",
       [&](int, const int* cells) {
         for (int i = 0; i < 8; ++i) GetBackBufferPixels()[i] = 0x800000 + i;
         CopyScreenToImage(0, 0, 3, 1, cells[0], 0);
         return Pixels(cells[0]);
       },
       kCell0,
       {}},
      {"stretched",
       [&](int img, const int*) {
         BlitImageStretched(0, 0, 12, 8, img, 1, 0);
         return screen(12, 8);
       },
       kImg,
       {}},
      {"turned",
       [&](int, const int* cells) {
         BlitImageRotated(20, 20, 1.5, 0.3, cells[2], 1, 0);
         return screen(40, 40);
       },
       kCell2,
       {}},
      {"freed undecoded, slot reused",
       [&](int img, const int* cells) {
         EXPECT_EQ(DeleteImage(img), 0);
         int again = LoadImageToHandle("gdata\\other.bmp", 0);
         std::vector<uint32_t> out = Pixels(again);
         out.push_back(again == img);
         for (uint32_t v : Pixels(cells[0])) out.push_back(v);
         return out;
       },
       kImg | kCell0,
       {}},
  };
  for (const Use& u : uses) {
    SCOPED_TRACE(u.name);
    std::vector<uint32_t> seen[2];
    for (int lazy = 0; lazy < 2; ++lazy) {
      plat_ResetRenderer();
      plat_SetLazyImageDecoding(lazy == 1);
      int img = LoadImageToHandle("gdata\\pic.bmp", 0);
      int cells[4];
      ASSERT_EQ(LoadImageGrid("gdata\\pic.bmp", 4, 2, 2, 4, 3, cells, 0), 0);
      const int all[] = {img, cells[0], cells[1], cells[2], cells[3]};
      for (int k = 0; k < 5; ++k) EXPECT_EQ(plat_ImageDecoded(all[k]), lazy == 0) << k;
      seen[lazy] = u.run(img, cells);
      if (lazy == 1) {
        for (int k = 0; k < 5; ++k)
          EXPECT_EQ(plat_ImageDecoded(all[k]), ((u.decoded >> k) & 1) == 1) << k;
      }
    }
    EXPECT_FALSE(seen[1].empty());
    EXPECT_EQ(seen[1], seen[0]);
    if (!u.expect.empty()) {
      EXPECT_EQ(seen[1], u.expect);
    }
  }
  plat_SetLazyImageDecoding(true);
}

// A file changed on disk before its image is first used.
TEST_F(ImageFileTest, FilesChangedBeforeTheFirstUse) {
  const std::vector<uint32_t> before = {1, 2, 3, 4}, after = {5, 6, 7, 8};
  const std::string path = dir_ + "/gdata/pic.bmp";
  struct {
    const char* name;
    std::function<void()> change;
    std::vector<uint32_t> shown;
  } cases[] = {
      {"unchanged", [] {}, before},
      // In place: the image shows the file as it is at its first use...
      {"written over, same size", [&] { WriteBmp("pic.bmp", 2, 2, 24, false, after); }, after},
      // ... and black when it no longer holds a picture of that size.
      {"written over, other size",
       [&] { WriteBmp("pic.bmp", 3, 3, 24, false, std::vector<uint32_t>(9, 7)); },
       {0, 0, 0, 0}},
      {"cut short", [&] { ASSERT_EQ(truncate(path.c_str(), 20), 0); }, {0, 0, 0, 0}},
      // Replaced or removed: the picture as loaded.
      {"replaced",
       [&] {
         WriteBmp("new.bmp", 2, 2, 24, false, after);
         ASSERT_EQ(std::rename((dir_ + "/gdata/new.bmp").c_str(), path.c_str()), 0);
       },
       before},
      {"removed", [&] { ASSERT_EQ(unlink(path.c_str()), 0); }, before},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBmp("pic.bmp", 2, 2, 24, false, before);
    int img = LoadImageToHandle("gdata\\pic.bmp", 0);
    ASSERT_NE(img, -1);
    c.change();
    EXPECT_EQ(Pixels(img), c.shown);
    DeleteImage(img);
  }
}

// A file is read whole for decoding and kept for the next cell cut from it:
// cells of two files decoded in turn each show their own file, and a cell
// decoded after its file was written over shows the file as it is then.
TEST_F(ImageFileTest, CellsOfFilesDecodedInTurnShowTheirOwnFile) {
  auto later = [&](const char* name) {  // a time of its own, whatever the clock's step
    const std::string path = dir_ + "/gdata/" + name;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 10;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  WriteBmp("a.bmp", 3, 1, 24, false, {0x010203, 0x040506, 0x070809});
  WriteBmp("b.bmp", 3, 1, 24, false, {0x0A0B0C, 0x0D0E0F, 0x101112});
  int a[3], b[3];
  ASSERT_EQ(LoadImageGrid("gdata\\a.bmp", 3, 3, 1, 1, 1, a, 0), 0);
  ASSERT_EQ(LoadImageGrid("gdata\\b.bmp", 3, 3, 1, 1, 1, b, 0), 0);
  using Px = std::vector<uint32_t>;
  EXPECT_EQ(Pixels(a[0]), Px{0x010203});
  EXPECT_EQ(Pixels(b[0]), Px{0x0A0B0C});
  EXPECT_EQ(Pixels(a[1]), Px{0x040506});
  EXPECT_EQ(Pixels(b[1]), Px{0x0D0E0F});
  // b was the last file read: written over in place, its last cell shows
  // the new picture.
  WriteBmp("b.bmp", 3, 1, 24, false, {0x202020, 0x303030, 0x404040});
  later("b.bmp");
  EXPECT_EQ(Pixels(b[2]), Px{0x404040});
  EXPECT_EQ(Pixels(a[2]), Px{0x070809});
}

// An image decoded in parts, a few rows a call, shows the picture a whole
// decode shows, whatever the parts' size, the file's bit depth and row
// order, and another file decoded between its parts; it counts as decoded
// only once its last row is, and its first use decodes what is left.
TEST_F(ImageFileTest, ImagesDecodedInPartsShowTheirWholePicture) {
  constexpr int kW = 5, kH = 7;
  std::vector<uint32_t> pic(kW * kH), idx(kW * kH), pal(kW * kH);
  for (int i = 0; i < kW * kH; ++i) {
    pic[i] = 0x102030 + static_cast<uint32_t>(i) * 0x030507;
    idx[i] = static_cast<uint32_t>(i);
    pal[i] = 0x400000 + static_cast<uint32_t>(i) * 0x000203;
  }
  WriteBmp("up.bmp", kW, kH, 24, false, pic);
  WriteBmp("down.bmp", kW, kH, 32, true, pic);
  WriteBmp("pal.bmp", kW, kH, 8, false, idx, pal);
  WriteBmp("other.bmp", 2, 1, 24, true, {0x123456, 0x654321});
  // A grid cell of 4 x 5 at (4, 5): one column and two rows on the picture.
  std::vector<uint32_t> cell(4 * 5, 0);
  for (int y = 0; y < 2; ++y) cell[y * 4] = pic[(5 + y) * kW + 4];
  struct Case {
    const char* file;
    bool cut;  // the grid's fourth cell
    int64_t pixels;
    bool other;  // another file decoded between the parts
    std::vector<uint32_t> shown;
  } cases[] = {
      {"up.bmp", false, 1, false, pic},      // a row a call
      {"up.bmp", false, 2 * kW, true, pic},  // two rows a call
      {"up.bmp", false, 3 * kW + 4, false, pic}, {"down.bmp", false, kW, true, pic},
      {"pal.bmp", false, 2 * kW, false, pal},    {"up.bmp", true, 4, true, cell},
      {"up.bmp", false, kW * kH, false, pic},  // all in one call
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.pixels) + (c.cut ? " cell" : ""));
    const std::string path = std::string("gdata\\") + c.file;
    int cells[4] = {};
    int img = -1;
    if (c.cut) {
      ASSERT_EQ(LoadImageGrid(path.c_str(), 4, 2, 2, 4, 5, cells, 0), 0);
      img = cells[3];
    } else {
      img = LoadImageToHandle(path.c_str(), 0);
    }
    ASSERT_NE(img, -1);
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(img, &w, &h), 0);
    const int64_t rows = std::max<int64_t>(1, c.pixels / w);
    int64_t done = 0;
    for (int call = 0; done < int64_t{w} * h; ++call) {
      ASSERT_LT(call, h) << "no progress";
      EXPECT_EQ(IsImageDecoded(img), 0) << "decoded before its last row";
      const int64_t now = DecodeImagePart(img, c.pixels);
      EXPECT_EQ(now, std::min<int64_t>(rows, h - done / w) * w);
      done += now;
      if (c.other) {
        const int other = LoadImageToHandle("gdata\\other.bmp", 0);
        EXPECT_EQ(Pixels(other), (std::vector<uint32_t>{0x123456, 0x654321}));
        DeleteImage(other);
      }
    }
    EXPECT_EQ(done, int64_t{w} * h);
    EXPECT_EQ(IsImageDecoded(img), 1);
    EXPECT_EQ(DecodeImagePart(img, c.pixels), 0) << "decoded whole already";
    EXPECT_EQ(Pixels(img), c.shown);
    if (c.cut) {
      for (int k = 0; k < 3; ++k) DeleteImage(cells[k]);
    }
    DeleteImage(img);
  }
  // A first use between the parts decodes the rest.
  const int img = LoadImageToHandle("gdata\\up.bmp", 0);
  EXPECT_EQ(DecodeImagePart(img, 3 * kW), 3 * kW);
  EXPECT_EQ(Pixels(img), pic);
  EXPECT_EQ(IsImageDecoded(img), 1);
  EXPECT_EQ(DecodeImagePart(-1, 10), 0);
  EXPECT_EQ(DecodeImagePart(img + 1000, 10), 0);
  DeleteImage(img);
}

// Images decoded ahead take their pixels from memory of their own. An image
// let go leaves room, merged with the room beside it, that a later one of
// that size or less takes; the last one let go gives its room back to the
// end; images decoded on first use take only room brought in already. Every
// image keeps its own pixels.
TEST_F(ImageFileTest, ImagesDecodedAheadShareTheirMemoryWithoutOverlapping) {
  auto picture = [](int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (seed * 0x010101 + i * 0x000103) & 0xFFFFFF;
    return px;
  };
  struct Shown {
    int image;
    std::vector<uint32_t> px;
  };
  std::vector<Shown> shown;
  auto load = [&](int w, int h, uint32_t seed) {
    const std::string name = "p" + std::to_string(seed) + ".bmp";
    WriteBmp(name.c_str(), w, h, 24, false, picture(w, h, seed));
    const int img = LoadImageToHandle(("gdata\\" + name).c_str(), 0);
    EXPECT_NE(img, -1);
    EXPECT_EQ(DecodeImagePart(img, int64_t{w} * h), int64_t{w} * h);
    shown.push_back({img, picture(w, h, seed)});
    return plat_FindImage(img)->px.data();
  };
  auto drop = [&](size_t n) {
    DeleteImage(shown[n].image);
    shown.erase(shown.begin() + static_cast<ptrdiff_t>(n));
  };
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const Shown& s : shown) {
      EXPECT_TRUE(plat_InDecodingMemory(plat_FindImage(s.image)->px.data()));
      EXPECT_EQ(Pixels(s.image), s.px);
    }
  };
  uint32_t* a = load(40, 30, 1);
  uint32_t* b = load(33, 17, 2);  // 2,244 bytes: a 64-byte block's end is rounded up
  uint32_t* c = load(20, 10, 3);
  uint32_t* d = load(50, 40, 4);
  EXPECT_EQ(b, a + 40 * 30) << "in address order";
  EXPECT_EQ(c, b + 576) << "blocks of whole 64 bytes";
  EXPECT_EQ(d, c + 208);
  check("four");
  drop(1);  // b
  drop(1);  // c: merged with b's room
  EXPECT_EQ(load(30, 25, 5), b) << "b's and c's room together";
  EXPECT_EQ(load(2, 3, 6), b + 752) << "what is left of it";
  check("into the room");
  drop(1);  // d, the last: back to the end with the 64 bytes left before it
  EXPECT_EQ(load(50, 20, 7), d - 16) << "d's room at the end, taken again";
  check("the end");
  // Images decoded on their first use take room there once it is brought
  // in: what is left past the blocks, and room let go.
  TouchDecodingMemoryAhead(1);
  const int later = LoadImageToHandle("gdata\\p4.bmp", 0);  // 50 x 40
  uint32_t* const seventh = plat_FindImage(shown.back().image)->px.data();
  EXPECT_EQ(GetImagePixels(later), seventh + 1008) << "past the last block";
  drop(1);  // the fifth, at b
  const int again = LoadImageToHandle("gdata\\p5.bmp", 0);
  EXPECT_EQ(GetImagePixels(again), b) << "the fifth's room";
  EXPECT_EQ(Pixels(later), picture(50, 40, 4));
  EXPECT_EQ(Pixels(again), picture(30, 25, 5));
  check("first uses");
  DeleteImage(later);
  DeleteImage(again);
  // Filled by images decoded ahead to within a kilobyte of what was brought
  // in: a blank image of 6,400 bytes goes on the heap, not past it.
  std::vector<int> fill;
  for (size_t room; (room = plat_DecodingMemoryTouched() - plat_DecodingMemoryHeld()) > 1024;) {
    const int h = static_cast<int>(std::min<size_t>(room - 1024, 900 * 1024) / 1024 + 1);
    WriteBmp("fill.bmp", 256, h, 24, false, std::vector<uint32_t>(256 * h, 0x0A0B0C));
    fill.push_back(LoadImageToHandle("gdata\\fill.bmp", 0));
    ASSERT_EQ(DecodeImagePart(fill.back(), 256 * h), 256 * h);
    ASSERT_TRUE(plat_InDecodingMemory(plat_FindImage(fill.back())->px.data()));
  }
  const size_t touched = plat_DecodingMemoryTouched();
  const int blank = CreateBlankImage(40, 40, 0);
  EXPECT_FALSE(plat_InDecodingMemory(GetImagePixels(blank)));
  EXPECT_LE(plat_DecodingMemoryHeld(), touched);
  DeleteImage(blank);
  for (int image : fill) DeleteImage(image);
  for (size_t n = shown.size(); n-- > 0;) drop(n);
  EXPECT_EQ(load(10, 10, 8), a) << "all let go: from the start again";
  drop(0);
}

// The decoding memory brought in ahead: whole huge pages holding the bytes
// asked for past what it holds, never less than before; the pages are in
// memory at once.
TEST_F(ImageFileTest, DecodingMemoryIsBroughtInAheadInWholeHugePages) {
  constexpr size_t kMiB = size_t{1} << 20;
  WriteBmp("q.bmp", 256, 256, 24, false, std::vector<uint32_t>(256 * 256, 0x102030));
  const int img = LoadImageToHandle("gdata\\q.bmp", 0);
  ASSERT_EQ(DecodeImagePart(img, 256), 256);  // 256 KB held
  uint8_t* const start = reinterpret_cast<uint8_t*>(plat_FindImage(img)->px.data());
  ASSERT_TRUE(plat_InDecodingMemory(start));
  const size_t before = plat_DecodingMemoryTouched();
  struct {
    int64_t bytes;
    size_t touched;
  } steps[] = {
      {0, before},
      {kMiB, std::max(before, 2 * kMiB)},                   // 1.25 MB: the first page
      {2 * kMiB, std::max(before, 4 * kMiB)},               // 2.25 MB: the second
      {kMiB / 2, std::max(before, 4 * kMiB)},               // never back
      {6 * kMiB - 256 * 1024, std::max(before, 6 * kMiB)},  // exactly three pages
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.bytes);
    TouchDecodingMemoryAhead(step.bytes);
    EXPECT_EQ(plat_DecodingMemoryTouched(), step.touched);
    std::vector<unsigned char> in(step.touched / 4096);
    ASSERT_EQ(mincore(start, step.touched, in.data()), 0);
    EXPECT_EQ(std::count_if(in.begin(), in.end(), [](unsigned char v) { return v & 1; }),
              static_cast<ptrdiff_t>(in.size()));
  }
  EXPECT_EQ(Pixels(img), std::vector<uint32_t>(256 * 256, 0x102030)) << "its pixels kept";
  DeleteImage(img);
}

// A file written over between an image's parts: the image shows the file as
// it is then, whole (or black when it no longer holds a picture of that
// size), as a first use after the change would; never rows of both.
TEST_F(ImageFileTest, AFileChangedBetweenPartsIsDecodedAsItIsThen) {
  const std::vector<uint32_t> before = {1, 2, 3, 4, 5, 6}, after = {7, 8, 9, 10, 11, 12};
  struct {
    const char* name;
    int w, h;
    std::vector<uint32_t> write, shown;
  } cases[] = {
      {"same size", 2, 3, after, after},
      {"other size", 3, 2, after, std::vector<uint32_t>(6, 0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBmp("pic.bmp", 2, 3, 24, false, before);
    const int img = LoadImageToHandle("gdata\\pic.bmp", 0);
    ASSERT_NE(img, -1);
    EXPECT_EQ(DecodeImagePart(img, 2), 2);
    WriteBmp("pic.bmp", c.w, c.h, 24, false, c.write);
    const std::string path = dir_ + "/gdata/pic.bmp";
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 10;  // a time of its own, whatever the clock's step
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(DecodeImagePart(img, 2), 4) << "the rest, decoded whole";
    EXPECT_EQ(IsImageDecoded(img), 1);
    EXPECT_EQ(Pixels(img), c.shown);
    DeleteImage(img);
  }
}

// A decoded image holds its file's mapping (unread) until it is deleted;
// an image loaded decoded holds none.
TEST_F(ImageFileTest, ADecodedImageLetsGoOfItsFileWhenDeleted) {
  auto mapped = [&] {
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    for (std::string line; std::getline(maps, line);) n += line.find(dir_) != std::string::npos;
    return n;
  };
  WriteBmp("pic.bmp", 2, 2, 24, false, {1, 2, 3, 4});
  const int img = LoadImageToHandle("gdata\\pic.bmp", 0);
  ASSERT_NE(img, -1);
  ASSERT_EQ(DecodeImageNow(img), 0);
  const int now = LoadImageDecoded("gdata\\pic.bmp");
  ASSERT_NE(now, -1);
  EXPECT_EQ(mapped(), 1);
  DeleteImage(img);
  EXPECT_EQ(mapped(), 0);
  EXPECT_EQ(Pixels(now), (std::vector<uint32_t>{1, 2, 3, 4}));
}

// An image kept between uses tells when the file its path names is no
// longer the one it was read from.
TEST_F(ImageFileTest, AKeptImageTellsWhenItsFileIsNoLongerTheOneRead) {
  const std::string path = dir_ + "/gdata/pic.bmp";
  const std::string other = dir_ + "-other";
  ASSERT_EQ(system(("mkdir -p " + other + "/gdata").c_str()), 0);
  auto later = [&] {  // a time of its own, whatever the clock's step
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 10;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  struct {
    const char* name;
    std::function<void()> change;
    int changed;
  } cases[] = {
      {"unchanged", [] {}, 0},
      {"decoded", [] {}, 0},
      {"written over, same size",
       [&] {
         WriteBmp("pic.bmp", 2, 2, 24, false, {5, 6, 7, 8});
         later();
       },
       1},
      {"written over, other size",
       [&] { WriteBmp("pic.bmp", 3, 3, 24, false, std::vector<uint32_t>(9, 7)); }, 1},
      {"replaced",
       [&] {
         WriteBmp("new.bmp", 2, 2, 24, false, {5, 6, 7, 8});
         ASSERT_EQ(std::rename((dir_ + "/gdata/new.bmp").c_str(), path.c_str()), 0);
         later();
       },
       1},
      {"removed", [&] { ASSERT_EQ(unlink(path.c_str()), 0); }, 1},
      {"another game folder",
       [&] {
         ASSERT_EQ(system(("cp " + path + " " + other + "/gdata/pic.bmp").c_str()), 0);
         SetGameFolder(other.c_str());
       },
       1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetGameFolder(dir_.c_str());
    WriteBmp("pic.bmp", 2, 2, 24, false, {1, 2, 3, 4});
    int img = LoadImageToHandle("gdata\\pic.bmp", 0);
    const int now = LoadImageDecoded("gdata\\pic.bmp");
    int cells[2];
    ASSERT_EQ(LoadImageGrid("gdata\\pic.bmp", 2, 2, 1, 1, 2, cells, 0), 0);
    ASSERT_NE(img, -1);
    ASSERT_NE(now, -1);
    if (std::string(c.name) == "decoded") DecodeImageNow(img);
    c.change();
    EXPECT_EQ(ImageFileChanged(img), c.changed);
    EXPECT_EQ(ImageFileChanged(now), c.changed);
    EXPECT_EQ(ImageFileChanged(cells[1]), c.changed);
    DeleteImage(img);
    DeleteImage(now);
    DeleteImage(cells[0]);
    DeleteImage(cells[1]);
  }
  SetGameFolder(dir_.c_str());
  // Back in the first folder, the file read is the file named again.
  int img = LoadImageToHandle("gdata\\pic.bmp", 0);
  SetGameFolder(other.c_str());
  EXPECT_EQ(ImageFileChanged(img), 1);
  SetGameFolder(dir_.c_str());
  EXPECT_EQ(ImageFileChanged(img), 0);
  // Images not read from a file never change so; unknown handles are told.
  EXPECT_EQ(ImageFileChanged(CreateDrawableImage(4, 4)), 0);
  EXPECT_EQ(ImageFileChanged(img + 1000), -1);
  ASSERT_EQ(system(("rm -rf " + other).c_str()), 0);
}

TEST_F(RenderTest, SubImagesAndScreenCopies) {
  int src = MakeImage(3, 2, {1, 2, 3, 4, 5, 6});
  int sub = CreateSubImage(1, 0, 3, 2, src);  // one column past the edge: black
  EXPECT_EQ(Pixels(sub), (std::vector<uint32_t>{2, 3, 0, 5, 6, 0}));
  EXPECT_EQ(CreateSubImage(0, 0, 0, 2, src), -1);

  SelectDrawTarget(kBackBuffer);
  uint32_t* back = GetBackBufferPixels();
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) back[i] = static_cast<uint32_t>(i);
  int copy = CreateBlankImage(4, 2, 0);
  EXPECT_EQ(CopyScreenToImage(2, 3, 6, 5, copy, 1), 0);
  EXPECT_EQ(Pixels(copy), (std::vector<uint32_t>{2402, 2403, 2404, 2405, 3202, 3203, 3204, 3205}));
  // The bottom-right corner: only what lies on the screen is copied.
  std::fill(GetImagePixels(copy), GetImagePixels(copy) + 8, 7u);
  EXPECT_EQ(CopyScreenToImage(798, 599, 802, 601, copy, 1), 0);
  EXPECT_EQ(Pixels(copy), (std::vector<uint32_t>{479998, 479999, 7, 7, 7, 7, 7, 7}));
  // A full-screen frozen copy drawn back gives the same screen.
  int full = CreateBlankImage(kScreenWidth, kScreenHeight, 0);
  CopyScreenToImage(0, 0, kScreenWidth, kScreenHeight, full, 1);
  uint64_t before = Hash(back, kScreenWidth * kScreenHeight);
  std::fill(back, back + kScreenWidth * kScreenHeight, 0u);
  DrawImage(0, 0, full, 0);
  EXPECT_EQ(Hash(back, kScreenWidth * kScreenHeight), before);
}

TEST_F(RenderTest, SameCallsGiveTheSamePixels) {
  auto scene = [] {
    plat_ResetRenderer();
    std::vector<uint32_t> px(32 * 32);
    for (int i = 0; i < 32 * 32; ++i) px[i] = (i * 2654435761u) & 0xFFFFFF;
    int img = CreateBlankImage(32, 32, 0);
    std::memcpy(GetImagePixels(img), px.data(), px.size() * 4);
    SelectDrawTarget(kBackBuffer);
    for (int k = 0; k < 50; ++k) {
      SetDrawBlendMode(k % 4, 40 + k * 4);
      SetDrawBrightness(255 - k, 200, 100 + k);
      BlitImageRotated(100 + k * 13, 100 + k * 7, 0.5 + k * 0.07, k * 0.37, img, k & 1, k & 2);
      BlitImageStretched(k * 9, 300, k * 9 + 5 + k, 340 + k, img, 1, k & 3);
      DrawLineSegment(k, 500, 700 - k * 3, 590 - k, MakeColor(k * 5, 255 - k, 77));
    }
    return Hash(GetBackBufferPixels(), kScreenWidth * kScreenHeight);
  };
  uint64_t first = scene();
  EXPECT_NE(first, Hash(std::vector<uint32_t>(kScreenWidth * kScreenHeight).data(),
                        kScreenWidth * kScreenHeight));
  EXPECT_EQ(scene(), first);
}

// A turned blit drawn again (its samples kept after the second time) shows
// what a first drawing of the same pixels shows, wherever it is drawn and
// however clipped, mirrored, keyed, tinted or half off the target, and sees
// a change of its source.
TEST_F(RenderTest, TurnedBlitDrawnAgainShowsWhatItsFirstDrawingShows) {
  std::vector<uint32_t> px(23 * 17);
  for (size_t i = 0; i < px.size(); ++i) px[i] = i % 6 == 0 ? 0u : (i * 2654435761u) & 0xFFFFFF;
  struct Draw {
    const char* name;
    int cx, cy, mirror, key, part;
    int clipX1, clipY1, clipX2, clipY2;
    int tint;
  };
  const Draw draws[] = {
      {"first", 30, 25, 0, 1, 0, 0, 0, 70, 50, 255},
      {"elsewhere", 41, 19, 0, 1, 0, 0, 0, 70, 50, 255},
      {"clipped", 35, 24, 0, 1, 0, 28, 20, 44, 31, 255},
      {"off the top left", 3, 2, 0, 1, 0, 0, 0, 70, 50, 255},
      {"off the bottom right", 66, 47, 0, 1, 0, 0, 0, 70, 50, 255},
      {"mirrored", 30, 25, 1, 1, 0, 0, 0, 70, 50, 255},
      {"unkeyed", 30, 25, 0, 0, 0, 0, 0, 70, 50, 255},
      {"a part", 30, 25, 1, 1, 1, 0, 0, 70, 50, 255},
      {"tinted", 30, 25, 0, 1, 0, 0, 0, 70, 50, 120},
  };
  auto blit = [](const Draw& d, int img) {
    SetClipArea(d.clipX1, d.clipY1, d.clipX2, d.clipY2);
    SetDrawBrightness(255, d.tint, 255);
    SetDrawBlendMode(kBlendAdd, 200);
    if (d.part) {
      BlitImagePartRotated(d.cx, d.cy, 1.6, 0.7, 2, 3, 17, 11, img, d.key, d.mirror);
    } else {
      BlitImageRotated(d.cx, d.cy, 1.6, 0.7, img, d.key, d.mirror);
    }
  };
  auto drawn = [&](const Draw& d, int img) {
    int t = MakeTarget(70, 50, 0x204060);
    blit(d, img);
    std::vector<uint32_t> out = Pixels(t);
    DeleteImage(t);
    return out;
  };
  int kept = MakeImage(23, 17, px);
  for (int change = 0; change <= 1; ++change) {
    if (change) {
      uint32_t* p = GetImagePixels(kept);
      for (size_t i = 0; i < px.size(); ++i) p[i] = px[i] = 0xFFFFFFu - px[i];
    }
    for (const Draw& d : draws) {
      SCOPED_TRACE(std::string(d.name) + (change ? ", source changed" : ""));
      int fresh = MakeImage(23, 17, px);  // never drawn before: sampled as it is drawn
      const std::vector<uint32_t> want = drawn(d, fresh);
      DeleteImage(fresh);
      EXPECT_NE(want, std::vector<uint32_t>(70 * 50, 0x204060));
      for (int again = 0; again < 3; ++again) EXPECT_EQ(drawn(d, kept), want) << again;
    }
  }
}

// Every way a turned or scaled blit may take (kept samples, shared rows,
// large parts) draws what sampling each pixel as it is drawn draws, drawn
// once or again, at any place, clip, mirroring, scale, angle, blend and tint.
TEST_F(RenderTest, KeptAndSharedSamplesDrawAsPlainSampling) {
  std::vector<uint32_t> px(40 * 28);
  for (size_t i = 0; i < px.size(); ++i) {
    // Black runs (skipped by adding rows) between coloured ones.
    px[i] = (i / 5) % 3 == 0 ? 0u : (i * 2654435761u) & 0xFFFFFF;
  }
  struct Draw {
    const char* name;
    int cx, cy;
    double scale, angle;
    int mirror, key, mode, param, tint;
    int clipX1, clipY1, clipX2, clipY2;
  };
  const Draw draws[] = {
      {"upright", 60, 50, 1.0, 0.0, 0, 1, kBlendNone, 255, 255, 0, 0, 130, 100},
      {"upright scaled up, mirrored", 61, 49, 2.6, 0.0, 1, 0, kBlendAdd, 200, 255, 0, 0, 130, 100},
      {"half round, scaled down", 20, 80, 0.7, kPi, 0, 1, kBlendAlpha, 120, 90, 0, 0, 130, 100},
      {"turned, clipped", 64, 47, 1.3, 0.7, 0, 1, kBlendAdd, 255, 255, 30, 20, 90, 70},
      {"turned, mirrored, tinted", 70, 52, 1.9, 2.3, 1, 1, kBlendSub, 180, 60, 0, 0, 130, 100},
      {"turned, alpha, off the left", 4, 30, 1.1, 4.0, 0, 0, kBlendAlpha, 77, 255, 0, 0, 130, 100},
      {"large, turned, off every edge", 66, 50, 2.86, 0.593, 0, 0, kBlendAdd, 220, 255, 0, 0, 130,
       100},
      {"large, turned, mirrored", 90, 20, 2.6, 3.718, 1, 1, kBlendAdd, 55, 30, 10, 5, 120, 95},
      {"a quarter turn", 65, 50, 1.0, kPi / 2, 1, 1, kBlendNone, 255, 255, 0, 0, 130, 100},
  };
  auto drawn = [&](const Draw& d, int img, bool shortcuts) {
    plat_SetRenderShortcuts(shortcuts);
    int t = MakeTarget(130, 100, 0x406080);
    SetClipArea(d.clipX1, d.clipY1, d.clipX2, d.clipY2);
    SetDrawBrightness(255, d.tint, 255);
    SetDrawBlendMode(d.mode, d.param);
    BlitImageRotated(d.cx, d.cy, d.scale, d.angle, img, d.key, d.mirror);
    std::vector<uint32_t> out = Pixels(t);
    DeleteImage(t);
    plat_SetRenderShortcuts(true);
    return out;
  };
  int img = MakeImage(40, 28, px);
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.name);
    const std::vector<uint32_t> want = drawn(d, img, false);
    EXPECT_NE(want, std::vector<uint32_t>(130 * 100, 0x406080));
    // Drawn again and again: sampled, then kept, then drawn from what was kept.
    for (int again = 0; again < 3; ++again) EXPECT_EQ(drawn(d, img, true), want) << again;
  }
  // The same, with the image as its own part of a larger one.
  std::vector<uint32_t> big(50 * 40, 0x123456);
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 40; ++x) big[(y + 7) * 50 + x + 3] = px[y * 40 + x];
  }
  int sheet = MakeImage(50, 40, big);
  for (const Draw& d : draws) {
    SCOPED_TRACE(std::string(d.name) + ", a part");
    plat_SetRenderShortcuts(false);
    int t = MakeTarget(130, 100, 0x406080);
    SetClipArea(d.clipX1, d.clipY1, d.clipX2, d.clipY2);
    SetDrawBrightness(255, d.tint, 255);
    SetDrawBlendMode(d.mode, d.param);
    BlitImagePartRotated(d.cx, d.cy, d.scale, d.angle, 3, 7, 40, 28, sheet, d.key, d.mirror);
    const std::vector<uint32_t> want = Pixels(t);
    plat_SetRenderShortcuts(true);
    for (int again = 0; again < 3; ++again) {
      std::fill(GetImagePixels(t), GetImagePixels(t) + 130 * 100, 0x406080u);
      BlitImagePartRotated(d.cx, d.cy, d.scale, d.angle, 3, 7, 40, 28, sheet, d.key, d.mirror);
      EXPECT_EQ(Pixels(t), want) << again;
    }
    DeleteImage(t);
  }
}

// Sprites turned to new angles, drawn again frame after frame: a frame
// keeps at most 128K pixels of turned parts and walks the rest as their
// first drawing does, so the keeping is spread over the frames after; and
// every drawing shows what plain sampling shows at its own angle, whichever
// angles were kept before it.
TEST_F(RenderTest, TurnedPartsAreKeptAFewPerFrameEachAtItsOwnAngle) {
  std::vector<uint32_t> px(40 * 28);
  for (size_t i = 0; i < px.size(); ++i) {
    px[i] = (i / 5) % 3 == 0 ? 0u : (i * 2654435761u) & 0xFFFFFF;
  }
  const int img = MakeImage(40, 28, px);
  constexpr int kAngles = 10;
  constexpr int64_t kPerFrame = int64_t{1} << 17;
  // Scaled by 5: each part's box holds 40K to 62K pixels.
  const int t = MakeTarget(320, 320, 0);
  auto draw = [&](int k) {
    uint32_t* out = GetImagePixels(t);
    for (int i = 0; i < 320 * 320; ++i) out[i] = (static_cast<uint32_t>(i) * 97u) & 0x3F3F3Fu;
    SetDrawBlendMode(k % 3 == 0 ? kBlendAlpha : kBlendAdd, 200);
    BlitImageRotated(160, 160, 5.0, 0.3 + 0.41 * k, img, 0, k & 1);
    return Pixels(t);
  };
  std::vector<std::vector<uint32_t>> want;
  plat_SetRenderShortcuts(false);
  for (int k = 0; k < kAngles; ++k) want.push_back(draw(k));
  plat_SetRenderShortcuts(true);
  ASSERT_EQ(plat_KeptTurnedPixels(), 0);
  int frames = 0;
  int64_t before = 0;
  for (int frame = 0; frame < 2 * kAngles; ++frame) {
    SCOPED_TRACE(frame);
    for (int k = 0; k < kAngles; ++k) EXPECT_EQ(draw(k), want[k]) << k;
    const int64_t kept = plat_KeptTurnedPixels() - before;
    before += kept;
    if (frame == 0) {
      EXPECT_EQ(kept, 0) << "kept on the first drawing";
    } else {
      EXPECT_LE(kept, kPerFrame);
      if (kept == 0) break;
      ++frames;
    }
    ASSERT_EQ(PresentScreen(), 0);
  }
  // Ten parts of 40K to 62K pixels, two a frame.
  EXPECT_GE(frames, 4);
  EXPECT_LE(frames, kAngles);
  EXPECT_GE(before, int64_t{40000} * kAngles);
  // Drawn from what was kept, back to front.
  for (int k = kAngles - 1; k >= 0; --k) EXPECT_EQ(draw(k), want[k]) << k;
  EXPECT_EQ(plat_KeptTurnedPixels(), before);
}

// Stretched and upright scaled sprites with black margins, black pixels
// and black middles inside, added and taken away at full strength over a patterned target:
// every pixel is the target's plus or minus the nearest sample (stretched),
// or what the plain sampling gives (scaled), the rows' first and last
// pixels that are not black included, from kept rows and from rows gathered
// as drawn alike.
TEST_F(RenderTest, AddedAndTakenAwaySpritesSkipOnlyBlackPixels) {
  constexpr int kW = 40, kH = 100;
  std::vector<uint32_t> px(kW * kH, 0);
  for (int y = 0; y < kH; ++y) {
    // Row kinds: black, black margins of y % 7 and y % 5, or full width.
    if (y % 9 == 4) continue;
    if (y % 9 == 7) {  // a ring's row: a black middle, every other one with a dot in it
      for (int x = 0; x < kW; ++x) {
        const bool edge = x < 5 || x >= kW - 6 || (y % 18 == 7 && x == 14);
        px[y * kW + x] = edge ? 0x202020u + 0x030201u * x : 0u;
      }
      continue;
    }
    const int left = y % 3 == 0 ? 0 : y % 7, right = y % 3 == 1 ? kW : kW - y % 5;
    for (int x = left; x < right; ++x) {
      px[y * kW + x] = x % 6 == 3 ? 0u : 0x101010u * (1 + (x + y) % 8) + 0x030201u * (y % 4);
    }
  }
  auto background = [](int x, int y) {
    return static_cast<uint32_t>(((x * 5) & 255) << 16 | ((y * 3) & 255) << 8 | 0x80);
  };
  constexpr int kTw = 760, kTh = 300;
  struct Case {
    const char* name;
    int x1, y1, x2, y2, flip;
  } cases[] = {
      {"kept rows", 5, 3, 95, 153, 0},
      {"kept rows, flipped both ways", 100, 20, 171, 260, 3},
      {"gathered rows, clipped left", -20, 0, 700, 290, 1},
      {"gathered rows, flipped down", 30, 5, 750, 280, 2},
  };
  for (int mode : {kBlendAdd, kBlendSub}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == kBlendAdd ? ", added" : ", taken away"));
      plat_ResetRenderer();
      const int img = MakeImage(kW, kH, px);
      const int t = MakeTarget(kTw, kTh, 0);
      uint32_t* tp = GetImagePixels(t);
      for (int y = 0; y < kTh; ++y) {
        for (int x = 0; x < kTw; ++x) tp[y * kTw + x] = background(x, y);
      }
      SetDrawBlendMode(mode, 255);
      ASSERT_EQ(BlitImageStretched(c.x1, c.y1, c.x2, c.y2, img, 0, c.flip), 0);
      const int dw = c.x2 - c.x1, dh = c.y2 - c.y1;
      int wrong = 0;
      for (int y = 0; y < kTh; ++y) {
        for (int x = 0; x < kTw; ++x) {
          const uint32_t d = background(x, y);
          uint32_t want = d;
          const int i = x - c.x1, j = y - c.y1;
          if (i >= 0 && i < dw && j >= 0 && j < dh) {
            int sx = (2 * i + 1) * kW / (2 * dw), sy = (2 * j + 1) * kH / (2 * dh);
            if (c.flip & 1) sx = kW - 1 - sx;
            if (c.flip & 2) sy = kH - 1 - sy;
            const uint32_t s = px[sy * kW + sx];
            want = 0;
            for (int shift = 0; shift < 24; shift += 8) {
              const int a = (d >> shift) & 255, b = (s >> shift) & 255;
              const int v = mode == kBlendAdd ? std::min(255, a + b) : std::max(0, a - b);
              want |= static_cast<uint32_t>(v) << shift;
            }
          }
          wrong += tp[y * kTw + x] != want;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
    SCOPED_TRACE(mode);
    auto scaled = [&](bool shortcuts) {
      plat_ResetRenderer();
      plat_SetRenderShortcuts(shortcuts);
      const int img = MakeImage(kW, kH, px);
      const int t = MakeTarget(kTw, kTh, 0x405060);
      SetDrawBlendMode(mode, 255);
      BlitImageRotated(300, 150, 2.3, 0.0, img, 0, 1);
      std::vector<uint32_t> out = Pixels(t);
      plat_SetRenderShortcuts(true);
      return out;
    };
    EXPECT_EQ(scaled(true), scaled(false));
  }
}

// A glow (a disc fading to black corners, with a lone pixel in one case)
// turned to quarters and odd angles, scaled, mirrored, clipped at the
// target's edges, added, taken away or keyed over a patterned target, each
// drawn first at its angle (sampled as drawn) and then again (kept): every
// pixel is worked out here from the sampling rule (16.16 steps from the
// turn and scale, a pixel centre at offset (dx, dy) samples
// u = w / 2 + (dx * uxs + dy * uys), v = h / 2 + (dx * vxs + dy * vys)) and
// the blend formula, the glow's first and last pixels on each row included.
TEST_F(RenderTest, TurnedGlowsShowTheSourcePixelUnderEachCentreAtEveryAngle) {
  constexpr int kW = 26, kH = 20;
  auto glow = [](bool lonePixel) {
    std::vector<uint32_t> px(kW * kH, 0);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const double dx = (x + 0.5 - kW / 2.0) / 12.0, dy = (y + 0.5 - kH / 2.0) / 9.0;
        const double r = dx * dx + dy * dy;
        if (r >= 1.0) continue;
        const uint32_t a = static_cast<uint32_t>(255 * (1.0 - r));
        px[y * kW + x] = a << 16 | (a / 2) << 8 | ((x * 7 + y) & 255);
      }
    }
    if (lonePixel) px[1 * kW + kW - 2] = 0x80FF40;
    return px;
  };
  auto background = [](int x, int y) {
    return static_cast<uint32_t>(((x * 9) & 255) << 16 | ((y * 5) & 255) << 8 | ((x + y) & 255));
  };
  constexpr int kTw = 120, kTh = 90;
  struct Case {
    const char* name;
    double angle, scale;
    int cx, cy, mirror, mode, param, key;
    bool lonePixel;
  };
  const Case cases[] = {
      {"upright, added", 0.0, 1.0, 60, 45, 0, kBlendAdd, 255, 0, false},
      {"a quarter, added", kPi / 2, 1.0, 60, 45, 0, kBlendAdd, 255, 0, false},
      {"half round, added at 100", kPi, 1.0, 60, 45, 0, kBlendAdd, 100, 0, false},
      {"three quarters, taken away", 3 * kPi / 2, 1.0, 60, 45, 0, kBlendSub, 255, 0, false},
      {"an odd angle, added", 0.61, 1.0, 60, 45, 0, kBlendAdd, 255, 0, false},
      {"an odd angle, scaled up, mirrored", 2.47, 2.3, 61, 44, 1, kBlendAdd, 180, 0, false},
      {"a lone pixel far out", 0.83, 1.7, 60, 45, 0, kBlendAdd, 255, 0, true},
      {"a lone pixel, mirrored, taken away", 5.1, 1.4, 58, 47, 1, kBlendSub, 90, 0, true},
      {"keyed, drawn over", 1.19, 1.9, 60, 45, 0, kBlendNone, 255, 1, false},
      {"keyed, a lone pixel, alpha", 4.4, 1.2, 60, 45, 1, kBlendAlpha, 140, 1, true},
      {"over the top left corner", 0.35, 2.0, 4, 3, 0, kBlendAdd, 255, 0, true},
      {"over the bottom right corner", 2.9, 2.6, 115, 88, 1, kBlendAdd, 255, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat_ResetRenderer();
    const std::vector<uint32_t> px = glow(c.lonePixel);
    const int img = MakeImage(kW, kH, px);
    // The expected picture, by the rule.
    const double cs = std::cos(c.angle), sn = std::sin(c.angle);
    const int64_t uxs = std::llround(cs / c.scale * 65536),
                  vxs = std::llround(-sn / c.scale * 65536);
    const int64_t uys = std::llround(sn / c.scale * 65536),
                  vys = std::llround(cs / c.scale * 65536);
    std::vector<uint32_t> want(kTw * kTh);
    for (int y = 0; y < kTh; ++y) {
      for (int x = 0; x < kTw; ++x) {
        const uint32_t d = background(x, y);
        want[y * kTw + x] = d;
        const int64_t dx2 = 2 * (x - c.cx) + 1, dy2 = 2 * (y - c.cy) + 1;
        const int64_t u = (int64_t{kW} << 15) + ((dx2 * uxs + dy2 * uys) >> 1);
        const int64_t v = (int64_t{kH} << 15) + ((dx2 * vxs + dy2 * vys) >> 1);
        if (u < 0 || u >= (int64_t{kW} << 16) || v < 0 || v >= (int64_t{kH} << 16)) continue;
        const int col = c.mirror ? kW - 1 - static_cast<int>(u >> 16) : static_cast<int>(u >> 16);
        const uint32_t s = px[(v >> 16) * kW + col];
        if (c.key && s == 0) continue;
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const int a = (d >> shift) & 255, b = (s >> shift) & 255;
          int o = b;
          if (c.mode == kBlendAdd) o = std::min(255, a + b * c.param / 255);
          if (c.mode == kBlendSub) o = std::max(0, a - b * c.param / 255);
          if (c.mode == kBlendAlpha) o = (b * c.param + a * (255 - c.param)) / 255;
          out |= static_cast<uint32_t>(o) << shift;
        }
        want[y * kTw + x] = out;
      }
    }
    const int t = MakeTarget(kTw, kTh, 0);
    for (int again = 0; again < 3; ++again) {
      uint32_t* tp = GetImagePixels(t);
      for (int y = 0; y < kTh; ++y) {
        for (int x = 0; x < kTw; ++x) tp[y * kTw + x] = background(x, y);
      }
      SetDrawBlendMode(c.mode, c.param);
      ASSERT_EQ(BlitImageRotated(c.cx, c.cy, c.scale, c.angle, img, c.key, c.mirror), 0);
      const std::vector<uint32_t> got = Pixels(t);
      int wrong = 0;
      for (int i = 0; i < kTw * kTh; ++i) wrong += got[i] != want[i];
      EXPECT_EQ(wrong, 0) << "drawing " << again;
    }
  }
}

// Sprites of several shapes (a thin diagonal streak, a crescent, lone pixels
// at the corners, a full block; a tinted copy with its key pixels) turned
// to a new angle every drawing, at quarter turns and odd angles, scaled
// from a twentieth to four times, mirrored, clipped and over the target's
// edges, added, taken away or keyed over: each drawn twice in a row (a plain
// pass, then a tinted one, as a tinted sprite is) shows what plain sampling
// shows. A second pass that differs from the first in its centre, clip,
// mirroring, source pixels or blend shows its own sampling, not the first's.
TEST_F(RenderTest, TurnedSpritesWalkedAtNewAnglesDrawAsPlainSampling) {
  struct Shape {
    const char* name;
    int w, h;
    std::function<uint32_t(int, int)> px;
  };
  const Shape shapes[] = {
      {"streak", 32, 32,
       [](int x, int y) {
         const int d = x - y;
         if (x >= 4 && x < 28 && d == 4) return 0x00C000u;
         return x >= 4 && x < 28 && d >= -3 && d <= 4 ? 0x30A0F0u + 0x010203u * x : 0u;
       }},
      {"crescent", 48, 48,
       [](int x, int y) {
         const double ax = x + 0.5 - 24, ay = y + 0.5 - 24, bx = ax - 9;
         const bool in = ax * ax + ay * ay < 22 * 22 && bx * bx + ay * ay >= 17 * 17;
         const bool stray = (x == 41 && (y == 4 || y == 42));
         if (in && ax * ax + ay * ay >= 20 * 20) return 0x00E000u;  // its rim
         return in || stray ? 0xC08040u + 0x000101u * (x + y) : 0u;
       }},
      {"corners", 23, 17,
       [](int x, int y) {
         const bool corner = (x == 0 && y == 5) || (x == 22 && y == 16) || (x == 11 && y == 0) ||
                             (x == 3 && y == 3) || (x == 19 && y == 1);
         return corner ? (x == 3 ? 0x00FF00u : 0x40FF80u) : 0u;
       }},
      {"block", 9, 14,
       [](int x, int y) { return x == 0 ? 0x00A000u : 0x102030u + 0x0A0503u * (x + 2 * y); }},
  };
  auto background = [](int x, int y) {
    return static_cast<uint32_t>(((x * 7) & 255) << 16 | ((y * 3) & 255) << 8 | ((x ^ y) & 255));
  };
  constexpr int kTw = 150, kTh = 110;
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  struct Pass {
    int cx, cy, mirror, mode, param, key, tr, tg, tb;
    int clipX1, clipY1, clipX2, clipY2;
  };
  std::vector<uint32_t> bare(kTw * kTh);
  for (int y = 0; y < kTh; ++y) {
    for (int x = 0; x < kTw; ++x) bare[y * kTw + x] = background(x, y);
  }
  int cases = 0, shown = 0;
  for (const Shape& shape : shapes) {
    std::vector<uint32_t> px(shape.w * shape.h);
    for (int y = 0; y < shape.h; ++y) {
      for (int x = 0; x < shape.w; ++x) px[y * shape.w + x] = shape.px(x, y);
    }
    for (int k = 0; k < 90; ++k) {
      SCOPED_TRACE(std::string(shape.name) + " case " + std::to_string(k));
      plat_ResetRenderer();
      const int change = static_cast<int>(next(9));
      const bool tinted = change == 6 || next(4) == 0;
      int img = MakeImage(shape.w, shape.h, px);
      // A tinted copy keeps its source as key pixels; the tint turns the
      // green ones black.
      if (tinted) img = CreateTintedImage(img, 200, 0, 255);
      double angle = next(8) == 0 ? kPi / 2 * next(4) : 0.013 + 0.0731 * k + 0.37 * next(7);
      const double scales[] = {0.05, 0.3, 0.77, 1.0, 1.45, 2.6, 4.0};
      double scale = scales[k % 7];
      if (next(3) == 0) {
        // Turned by a 3-4-5 triangle's angles, scaled by powers of two: the
        // steps are round, so samples fall on the pixels' very edges.
        const double t = std::atan2(3.0, 4.0);
        const double angles[] = {t, kPi / 2 - t, kPi - t, kPi + t, 2 * kPi - t};
        const double round[] = {0.4, 0.8, 1.6, 3.2};
        angle = angles[next(5)];
        scale = round[next(4)];
      }
      Pass first{};
      first.cx = static_cast<int>(next(kTw + 16)) - 8;
      first.cy = static_cast<int>(next(kTh + 16)) - 8;
      first.mirror = static_cast<int>(next(2));
      const int modes[] = {kBlendAdd, kBlendSub, kBlendAlpha, kBlendNone};
      first.mode = modes[next(4)];
      first.key = first.mode == kBlendAlpha || first.mode == kBlendNone ? 1 : next(2);
      first.param = 60 + static_cast<int>(next(196));
      first.tr = first.tg = first.tb = 255;
      const bool clipped = next(3) == 0;
      first.clipX1 = clipped ? static_cast<int>(next(40)) : 0;
      first.clipY1 = clipped ? static_cast<int>(next(30)) : 0;
      first.clipX2 = clipped ? kTw - static_cast<int>(next(40)) : kTw;
      first.clipY2 = clipped ? kTh - static_cast<int>(next(30)) : kTh;
      // The second pass: the same blit tinted, or changed in one way.
      Pass second = first;
      second.param = 250;
      second.tr = 255;
      second.tg = 90;
      second.tb = 40;
      if (change == 1) second.cx += 1;
      if (change == 2) second.cy -= 1;
      if (change == 3) second.clipX2 -= 9;
      if (change == 4) second.clipY2 -= 7;
      if (change == 5) second.mirror ^= 1;
      if (change == 6) {  // added (black skipped), then keyed over (black key pixels skipped)
        first.mode = kBlendAdd;
        first.key = second.key = 1;
        second.mode = kBlendAlpha;
      }
      if (change == 7) second.key ^= 1;
      const bool sourceChanges = change == 8 && !tinted;
      auto draw = [&](bool shortcuts) {
        plat_SetRenderShortcuts(shortcuts);
        const int t = MakeTarget(kTw, kTh, 0);
        uint32_t* tp = GetImagePixels(t);
        for (int y = 0; y < kTh; ++y) {
          for (int x = 0; x < kTw; ++x) tp[y * kTw + x] = background(x, y);
        }
        for (const Pass* p : {&first, &second}) {
          if (p == &second && sourceChanges) {
            uint32_t* sp = GetImagePixels(img);
            for (int i = 0; i < shape.w * shape.h; ++i) sp[i] = px[i] ? 0x0000FFu : 0u;
          }
          SetClipArea(p->clipX1, p->clipY1, p->clipX2, p->clipY2);
          SetDrawBlendMode(p->mode, p->param);
          SetDrawBrightness(p->tr, p->tg, p->tb);
          EXPECT_EQ(BlitImageRotated(p->cx, p->cy, scale, angle, img, p->key, p->mirror), 0);
        }
        std::vector<uint32_t> out = Pixels(t);
        DeleteImage(t);
        if (sourceChanges) std::memcpy(GetImagePixels(img), px.data(), px.size() * 4);
        plat_SetRenderShortcuts(true);
        return out;
      };
      const std::vector<uint32_t> want = draw(false);
      const std::vector<uint32_t> got = draw(true);
      int wrong = 0;
      for (int i = 0; i < kTw * kTh; ++i) wrong += got[i] != want[i];
      EXPECT_EQ(wrong, 0);
      ++cases;
      shown += want != bare;
    }
  }
  EXPECT_EQ(cases, 360);
  EXPECT_GE(shown, 250);  // all but the tiniest and those off the target show
}

// A tinted sprite's two passes in one frame, turned to an angle not drawn
// before, keep no samples: the second pass blends the first one's walk
// again. Drawn again in the next frame at the same angle, it is kept.
TEST_F(RenderTest, ATurnedSpritesTwoPassesInOneFrameKeepNothing) {
  std::vector<uint32_t> px(32 * 32, 0);
  for (int y = 6; y < 26; ++y) {
    for (int x = y - 3; x < y + 4; ++x) px[y * 32 + x] = 0x8040F0u;
  }
  const int img = MakeImage(32, 32, px);
  MakeTarget(200, 200, 0x102030);
  auto passes = [&] {
    for (int i = 0; i < 20; ++i) {
      const double angle = 0.1 + 0.29 * i;
      SetDrawBlendMode(kBlendAdd, 60);
      SetDrawBrightness(255, 255, 255);
      BlitImageRotated(100, 100, 2.2, angle, img, 0, 0);
      SetDrawBlendMode(kBlendAdd, 220);
      SetDrawBrightness(255, 200, 40);
      BlitImageRotated(100, 100, 2.2, angle, img, 0, 0);
    }
  };
  passes();
  EXPECT_EQ(plat_KeptTurnedPixels(), 0);
  ASSERT_EQ(PresentScreen(), 0);
  passes();
  EXPECT_GT(plat_KeptTurnedPixels(), 0);
}

// A glow column stretched down and across, drawn as stacked layers of a few
// strengths and tints (added, taken away, or tinted and keyed over), each
// layer checked against the nearest sample and the blend formula: a layer
// must not take the rows prepared for another strength or tint.
TEST_F(RenderTest, StackedStretchedLayersEachBlendAtTheirOwnStrengthAndTint) {
  constexpr int kW = 12, kH = 30;
  std::vector<uint32_t> px(kW * kH, 0);
  for (int y = 0; y < kH; ++y) {
    for (int x = 2; x < kW - 1 - y % 3; ++x) {
      px[y * kW + x] = x == 6 ? 0u : static_cast<uint32_t>((20 + 7 * x) << 16 | (9 * y) << 8 | 40);
    }
  }
  auto background = [](int x, int y) {
    return static_cast<uint32_t>(((x * 3) & 255) << 16 | ((y * 2) & 255) << 8 | 0x60);
  };
  constexpr int kTw = 400, kTh = 160;
  struct Layer {
    int x1, y1, x2, y2, flip, mode, param, tr, tg, tb, key;
  };
  const Layer layers[] = {
      {10, 5, 190, 150, 0, kBlendAdd, 30, 255, 5, 255, 0},
      {10, 10, 190, 155, 0, kBlendAdd, 30, 255, 5, 255, 0},
      {10, 15, 190, 160, 0, kBlendAdd, 7, 255, 5, 255, 0},
      {10, 0, 190, 145, 2, kBlendAdd, 30, 255, 255, 255, 0},
      {10, 2, 190, 147, 1, kBlendAdd, 255, 255, 255, 255, 1},
      {200, -20, 380, 125, 0, kBlendSub, 60, 90, 255, 255, 0},
      {200, 30, 380, 175, 0, kBlendSub, 60, 255, 255, 255, 0},
      {210, 10, 390, 155, 3, kBlendNone, 255, 200, 100, 50, 1},
      {215, 12, 395, 157, 3, kBlendNone, 255, 200, 101, 50, 1},
  };
  plat_ResetRenderer();
  const int img = MakeImage(kW, kH, px);
  const int t = MakeTarget(kTw, kTh, 0);
  uint32_t* tp = GetImagePixels(t);
  std::vector<uint32_t> want(kTw * kTh);
  for (int y = 0; y < kTh; ++y) {
    for (int x = 0; x < kTw; ++x) want[y * kTw + x] = tp[y * kTw + x] = background(x, y);
  }
  int n = 0;
  for (const Layer& l : layers) {
    SCOPED_TRACE(n++);
    const int tint[3] = {l.tb, l.tg, l.tr};
    const int dw = l.x2 - l.x1, dh = l.y2 - l.y1;
    for (int y = std::max(0, l.y1); y < std::min(kTh, l.y2); ++y) {
      for (int x = std::max(0, l.x1); x < std::min(kTw, l.x2); ++x) {
        int sx = (2 * (x - l.x1) + 1) * kW / (2 * dw), sy = (2 * (y - l.y1) + 1) * kH / (2 * dh);
        if (l.flip & 1) sx = kW - 1 - sx;
        if (l.flip & 2) sy = kH - 1 - sy;
        const uint32_t s = px[sy * kW + sx];
        if (l.key && s == 0) continue;
        uint32_t& d = want[y * kTw + x];
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          const int a = (d >> (8 * c)) & 255;
          const int b = ((s >> (8 * c)) & 255) * tint[c] / 255;
          int o = b;
          if (l.mode == kBlendAdd) o = std::min(255, a + b * l.param / 255);
          if (l.mode == kBlendSub) o = std::max(0, a - b * l.param / 255);
          out |= static_cast<uint32_t>(o) << (8 * c);
        }
        d = out;
      }
    }
    SetDrawBrightness(l.tr, l.tg, l.tb);
    SetDrawBlendMode(l.mode, l.param);
    ASSERT_EQ(BlitImageStretched(l.x1, l.y1, l.x2, l.y2, img, l.key, l.flip), 0);
    int wrong = 0;
    for (int i = 0; i < kTw * kTh; ++i) wrong += tp[i] != want[i];
    EXPECT_EQ(wrong, 0);
  }
}

// ---------------------------------------------------------------- tinted copies and stamps

// A tinted copy drawn at full brightness gives what its source drawn with the
// tint gives, on every path, in every blend mode, with and without the colour
// key, also where the tint turns a dark pixel into the key colour.
TEST_F(RenderTest, TintedCopyDrawsAsItsSourceWithTheTint) {
  std::vector<uint32_t> px(40 * 24);
  for (size_t i = 0; i < px.size(); ++i) {
    px[i] = i % 5 == 0 ? 0u : i % 7 == 0 ? 0x010101u : (i * 2654435761u) & 0xFFFFFF;
  }
  struct Tint {
    int r, g, b;
  };
  const Tint tints[] = {{205, 205, 235}, {255, 200, 200}, {60, 60, 255}, {0, 128, 255}};
  const auto draws = std::vector<std::function<void(int, int)>>{
      [](int img, int key) { BlitImageRegion(13, 17, 3, 2, 30, 20, img, key, 0); },
      [](int img, int key) { BlitImageRegion(-5, 9, 0, 0, 40, 24, img, key, 1); },
      [](int img, int key) { BlitImageStretched(20, 30, 97, 61, img, key, 1); },
      [](int img, int key) { BlitImageRotated(60, 40, 1.7, 0.6, img, key, 1); },
  };
  for (const Tint& t : tints) {
    for (int mode = kBlendNone; mode <= kBlendSub; ++mode) {
      for (int key = 0; key <= 1; ++key) {
        for (size_t d = 0; d < draws.size(); ++d) {
          auto draw = [&](bool copy) {
            plat_ResetRenderer();
            int src = MakeImage(40, 24, px);
            int tinted = CreateTintedImage(src, t.r, t.g, t.b);
            EXPECT_NE(tinted, -1);
            int target = MakeTarget(120, 80, 0x336699);
            SetDrawBlendMode(mode, 150);
            if (copy) {
              draws[d](tinted, key);
            } else {
              SetDrawBrightness(t.r, t.g, t.b);
              draws[d](src, key);
            }
            return Pixels(target);
          };
          EXPECT_EQ(draw(true), draw(false)) << "tint " << t.r << "," << t.g << "," << t.b
                                             << " mode " << mode << " key " << key << " draw " << d;
        }
      }
    }
  }
  EXPECT_EQ(CreateTintedImage(999, 1, 2, 3), -1);
}

// A part drawn straight from its image gives what a sub-image of it gives,
// stretched or turned, with each flip, key and blend mode, also from a
// tinted copy; a part reaching out of the image is refused.
TEST_F(RenderTest, PartsDrawAsTheirSubImagesDo) {
  std::vector<uint32_t> px(50 * 30);
  for (size_t i = 0; i < px.size(); ++i) px[i] = i % 6 == 0 ? 0u : (i * 2246822519u) & 0xFFFFFF;
  struct Part {
    int x, y, w, h;
  };
  const Part parts[] = {{0, 0, 50, 30}, {7, 3, 20, 11}, {31, 19, 19, 11}};
  for (int tinted = 0; tinted <= 1; ++tinted) {
    for (const Part& p : parts) {
      for (int variant = 0; variant < 8; ++variant) {
        auto draw = [&](bool direct) {
          plat_ResetRenderer();
          int img = MakeImage(50, 30, px);
          if (tinted) img = CreateTintedImage(img, 200, 90, 255);
          int target = MakeTarget(160, 120, 0x204060);
          SetDrawBlendMode(variant % 4, 170);
          const int key = variant & 1, flip = variant % 4;
          if (variant < 4) {
            if (direct) {
              EXPECT_EQ(BlitImagePartStretched(5, 9, 140, 61, p.x, p.y, p.w, p.h, img, key, flip),
                        0);
            } else {
              BlitImageStretched(5, 9, 140, 61, CreateSubImage(p.x, p.y, p.w, p.h, img), key, flip);
            }
          } else if (direct) {
            EXPECT_EQ(BlitImagePartRotated(80, 60, 1.9, 0.4 * variant, p.x, p.y, p.w, p.h, img, key,
                                           variant & 2),
                      0);
          } else {
            BlitImageRotated(80, 60, 1.9, 0.4 * variant, CreateSubImage(p.x, p.y, p.w, p.h, img),
                             key, variant & 2);
          }
          return Pixels(target);
        };
        EXPECT_EQ(draw(true), draw(false))
            << "tinted " << tinted << " part " << p.x << "," << p.y << " variant " << variant;
      }
    }
  }
  int img = MakeImage(50, 30, px);
  EXPECT_EQ(BlitImagePartStretched(0, 0, 10, 10, 40, 0, 11, 5, img, 0, 0), -1);
  EXPECT_EQ(BlitImagePartStretched(0, 0, 10, 10, -1, 0, 5, 5, img, 0, 0), -1);
  EXPECT_EQ(BlitImagePartRotated(5, 5, 1.0, 0.0, 0, 26, 5, 5, img, 0, 0), -1);
  EXPECT_EQ(BlitImagePartRotated(5, 5, 1.0, 0.0, 0, 0, 0, 5, img, 0, 0), -1);
}

// Text coverage blends as the formula says for every coverage and strength,
// in rows long and short (the wide path and the pixel-by-pixel one), and
// leaves pixels of coverage 0 exactly as they were.
TEST_F(RenderTest, CoverageBlendsByTheFormulaInEveryMode) {
  constexpr int kW = 37, kH = 9;
  std::vector<uint8_t> cov(kW * kH);
  for (size_t i = 0; i < cov.size(); ++i)
    cov[i] = i % 5 == 0 ? 0 : static_cast<uint8_t>(i * 97 + 3);
  std::vector<uint32_t> under(kW * kH);
  for (size_t i = 0; i < under.size(); ++i) under[i] = (i * 2654435761u) & 0xFFFFFF;
  under[3] |= 0xAB000000u;  // a stray top byte stays where nothing is drawn
  under[10] |= 0xCD000000u;
  const uint32_t colour = 0xD2691E;
  for (int mode = kBlendNone; mode <= kBlendSub; ++mode) {
    for (int param : {255, 200, 77, 1}) {
      int target = MakeTarget(kW, kH, 0);
      std::memcpy(GetImagePixels(target), under.data(), under.size() * 4);
      SetDrawBlendMode(mode, param);
      plat_DrawCoverage(0, 0, cov.data(), kW, kH, kW, colour);
      const std::vector<uint32_t> got = Pixels(target);
      const int m = mode == kBlendNone ? kBlendAlpha : mode;
      const uint32_t p = mode == kBlendNone ? 255 : param;
      for (int i = 0; i < kW * kH; ++i) {
        uint32_t want = under[i];
        if (cov[i] != 0) {
          const uint32_t a = (cov[i] * p) / 255;
          want = 0;
          for (int shift : {16, 8, 0}) {
            const uint32_t c = (colour >> shift) & 255, dv = (under[i] >> shift) & 255;
            uint32_t v;
            if (m == kBlendAlpha)
              v = (c * a + dv * (255 - a)) / 255;
            else if (m == kBlendAdd)
              v = std::min<uint32_t>(255, dv + c * a / 255);
            else
              v = dv > c * a / 255 ? dv - c * a / 255 : 0;
            want |= v << shift;
          }
        }
        ASSERT_EQ(got[i], want) << "mode " << mode << " strength " << param << " pixel " << i;
      }
    }
  }
}

TEST_F(RenderTest, ImageStampsChangeWithThePixelsAndAreNeverReused) {
  int a = CreateBlankImage(8, 8, 0);
  int b = CreateBlankImage(8, 8, 0);
  const uint64_t first = GetImageStamp(a);
  EXPECT_NE(first, 0u);
  EXPECT_NE(GetImageStamp(b), first);
  EXPECT_EQ(GetImageStamp(a), first);  // reading the size or drawing from it changes nothing
  GetImageSize(a, nullptr, nullptr);
  SelectDrawTarget(kBackBuffer);
  DrawImage(0, 0, a, 0);
  EXPECT_EQ(GetImageStamp(a), first);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"drawn onto",
       [&] {
         SelectDrawTarget(a);
         DrawRectangle(0, 0, 2, 2, 0xFFFFFF, 1);
         SelectDrawTarget(kBackBuffer);
       }},
      {"pixels handed out", [&] { GetImagePixels(a)[3] = 7; }},
      {"screen copied in", [&] { CopyScreenToImage(0, 0, 8, 8, a, 0); }},
  };
  uint64_t last = first;
  for (const Change& c : changes) {
    c.apply();
    EXPECT_NE(GetImageStamp(a), last) << c.name;
    last = GetImageStamp(a);
  }
  // A new image in a freed handle has a stamp of its own.
  DeleteImage(a);
  EXPECT_EQ(GetImageStamp(a), 0u);
  int again = CreateBlankImage(8, 8, 0);
  EXPECT_EQ(again, a);
  EXPECT_NE(GetImageStamp(again), last);
  EXPECT_NE(GetImageStamp(again), first);
}

// Drawing into a tinted copy makes it a plain image: its own pixels decide the key.
TEST_F(RenderTest, DrawingIntoATintedCopyDropsItsSourceKey) {
  int src = MakeImage(2, 1, {0x000000, 0x808080});
  int tinted = CreateTintedImage(src, 255, 255, 255);
  SelectDrawTarget(tinted);
  DrawPixel(0, 0, 0x112233);
  DrawPixel(1, 0, 0x000000);
  int target = MakeTarget(2, 1, 0x445566);
  BlitImageRegion(0, 0, 0, 0, 2, 1, tinted, 1, 0);
  EXPECT_EQ(Pixels(target), (std::vector<uint32_t>{0x112233, 0x445566}));
}

// ---------------------------------------------------------------- PNG

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

TEST(PngTest, WritesAnRgbFileThatInflatesBackToThePixels) {
  const std::vector<uint32_t> px = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
  char path[] = "/tmp/render_png_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(WritePng(path, px.data(), 3, 2), 0);
  std::vector<uint8_t> b(4096);
  FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  b.resize(std::fread(b.data(), 1, b.size(), f));
  std::fclose(f);
  std::remove(path);

  const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GT(b.size(), 8u + 25u);
  EXPECT_EQ(std::memcmp(b.data(), sig, 8), 0);
  EXPECT_EQ(Be32(b, 8), 13u);
  EXPECT_EQ(std::memcmp(b.data() + 12, "IHDR", 4), 0);
  EXPECT_EQ(Be32(b, 16), 3u);
  EXPECT_EQ(Be32(b, 20), 2u);
  EXPECT_EQ(b[24], 8);  // bit depth
  EXPECT_EQ(b[25], 2);  // RGB
  // Walk the chunks, check each CRC, and inflate the IDAT.
  std::vector<uint8_t> idat;
  bool sawEnd = false;
  for (size_t at = 8; at + 12 <= b.size();) {
    uint32_t len = Be32(b, at);
    ASSERT_LE(at + 12 + len, b.size());
    uint32_t crc = static_cast<uint32_t>(crc32(0, b.data() + at + 4, len + 4));
    EXPECT_EQ(Be32(b, at + 8 + len), crc);
    if (std::memcmp(b.data() + at + 4, "IDAT", 4) == 0)
      idat.insert(idat.end(), b.begin() + at + 8, b.begin() + at + 8 + len);
    if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0) sawEnd = true;
    at += 12 + len;
  }
  EXPECT_TRUE(sawEnd);
  std::vector<uint8_t> raw(64);
  uLongf rawLen = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawLen, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(rawLen, 2u * (1 + 3 * 3));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(raw[y * 10], 0);  // filter none
    for (int x = 0; x < 3; ++x) {
      uint32_t v = px[y * 3 + x];
      EXPECT_EQ(raw[y * 10 + 1 + x * 3], (v >> 16) & 255);
      EXPECT_EQ(raw[y * 10 + 2 + x * 3], (v >> 8) & 255);
      EXPECT_EQ(raw[y * 10 + 3 + x * 3], v & 255);
    }
  }
  EXPECT_EQ(WritePng(path, nullptr, 3, 2), -1);
  EXPECT_EQ(WritePng("/nonexistent-dir/x.png", px.data(), 3, 2), -1);
}

// ---------------------------------------------------------------- kept memory

// A screen-sized buffer let go is handed to the next image of its size,
// cleared, and never to an image that needs more; a reserve brings in blocks
// ahead of their first use.
TEST_F(RenderTest, ALetGoScreenBufferGoesToTheNextImageOfItsSizeOnly) {
  const size_t screenBytes = sizeof(uint32_t) * kScreenWidth * kScreenHeight;
  plat_ReservePixels(screenBytes, 1);
  const int kept = plat_SparePixelBlocks();
  ASSERT_GE(kept, 1);

  int first = CreateBlankImage(kScreenWidth, kScreenHeight, 0);
  ASSERT_NE(first, -1);
  EXPECT_EQ(plat_SparePixelBlocks(), kept - 1) << "the reserved block was not used";
  uint32_t* const block = GetImagePixels(first);
  std::fill(block, block + kScreenWidth * kScreenHeight, 0x123456u);
  ASSERT_EQ(DeleteImage(first), 0);
  EXPECT_EQ(plat_SparePixelBlocks(), kept);

  // Twice the screen: a block of its own, the screen's block stays kept.
  int large = CreateBlankImage(kScreenWidth, 2 * kScreenHeight, 0);
  ASSERT_NE(large, -1);
  uint32_t* const largePx = GetImagePixels(large);
  EXPECT_NE(largePx, block);
  EXPECT_EQ(plat_SparePixelBlocks(), kept);
  largePx[2 * kScreenWidth * kScreenHeight - 1] = 7;
  EXPECT_EQ(Pixels(large)[2 * kScreenWidth * kScreenHeight - 1], 7u);

  int again = CreateBlankImage(kScreenWidth, kScreenHeight, 0);
  ASSERT_NE(again, -1);
  EXPECT_EQ(GetImagePixels(again), block);
  const std::vector<uint32_t> px = Pixels(again);
  EXPECT_EQ(std::count(px.begin(), px.end(), 0u), static_cast<long>(px.size()))
      << "a kept block comes back cleared";
  DeleteImage(again);
  DeleteImage(large);
}

// The heap keeps what is freed once the platform has started: a block of a
// few megabytes is neither mapped on its own nor handed back when freed.
TEST_F(RenderTest, FreedHeapStaysWithTheProgram) {
  UseHeadlessBackend();
  ASSERT_EQ(StartPlatform(), 0);
  const struct mallinfo2 start = mallinfo2();
  auto* block = static_cast<char*>(std::malloc(3 << 20));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, 3 << 20);
  const struct mallinfo2 held = mallinfo2();
  EXPECT_EQ(held.hblkhd, start.hblkhd) << "mapped on its own";
  std::free(block);
  const struct mallinfo2 freed = mallinfo2();
  EXPECT_EQ(freed.arena, held.arena) << "handed back to the system";
  ShutdownPlatform();
}

}  // namespace

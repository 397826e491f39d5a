// The phase banners gdata\mozi00-07: bold light lettering on black, a large
// word (507 x 91) and a smaller line under it (368 x 68). The game adds them
// onto a darkened map, so black stays empty and the glow is dim colour. The
// ending's title, mozi08 and mozi09, is two such lines added onto the
// ending's backdrop (520 x 64 and 520 x 40): the game shows them at 150 %,
// which still fits the screen and keeps the two lines apart. The logo under
// them already shows the game's name, so they say how the tale ends.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/datagen/assets.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/palette.h"

namespace datagen {
namespace {

constexpr int kWordWidth = 507, kWordHeight = 91;
constexpr int kLineWidth = 368, kLineHeight = 68;

struct BannerStyle {
  const char* word;  // the large word
  const char* line;  // the line under it
  uint32_t top;      // letter colour at the top and the bottom
  uint32_t bottom;
  uint32_t glow;  // the dim rim around the letters
};

const BannerStyle kBanners[4] = {
    {"STRATEGY", "PHASE", pal::Ivory, pal::GoldLight, pal::BronzeDark},
    {"TACTICS", "PHASE", pal::Ivory, Mix(pal::GoldLight, pal::CrimsonLight, 150), pal::Crimson},
    {"EXPLORATION", "PHASE", pal::Ivory, pal::Foam, pal::Slate},
    {"GAME OVER", "THE REALM HAS FALLEN", pal::Snow, pal::StoneLight, pal::StoneDark},
};

constexpr int kEndingWidth = 520, kEndingUpperHeight = 64, kEndingLowerHeight = 40;
const BannerStyle kEndingTitle[2] = {
    {"PEACE RESTORED", "", pal::Ivory, pal::GoldLight, pal::BronzeDark},
    {"THE END", "", pal::Snow, pal::GoldLight, pal::Slate},
};

// The text in 5 x 7 pixel letters, each pixel a block of scale, with the
// diagonal steps filled so strokes read as lines, not stairs.
void DrawLetters(Canvas& c, const std::string& text, int x0, int y0, int scale, uint32_t colour) {
  Canvas small(Canvas::TextWidth(text, 1) + 2, 9);
  small.Text(1, 1, text, 1, pal::White);
  auto on = [&](int x, int y) { return small.Get(x, y) != 0; };
  for (int y = 0; y < small.Height(); ++y)
    for (int x = 0; x < small.Width(); ++x) {
      if (!on(x, y)) continue;
      const int px = x0 + (x - 1) * scale, py = y0 + (y - 1) * scale;
      c.FillRect(px, py, scale, scale, colour);
      const int half = scale / 2;
      if (on(x + 1, y + 1) && !on(x + 1, y) && !on(x, y + 1))
        c.ThickLine(px + half, py + half, px + scale + half, py + scale + half, half, colour);
      if (on(x - 1, y + 1) && !on(x - 1, y) && !on(x, y + 1))
        c.ThickLine(px + half, py + half, px - scale + half, py + scale + half, half, colour);
    }
}

// Centred lettering with a top-to-bottom gradient, a bevel and a glow.
Canvas Lettering(int w, int h, const std::string& text, int maxScale, const BannerStyle& style) {
  int scale = maxScale;
  while (scale > 1 && Canvas::TextWidth(text, scale) > w - 8) --scale;
  const int tw = Canvas::TextWidth(text, scale), th = 7 * scale;
  const int x0 = (w - tw) / 2, y0 = (h - th) / 2;
  Canvas mask(w, h);
  DrawLetters(mask, text, x0, y0, scale, pal::White);
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!mask.Get(x, y)) continue;
      const int t = std::clamp((y - y0) * 256 / std::max(1, th), 0, 256);
      // A bright band across the upper third, like light on metal.
      uint32_t colour = Mix(style.top, style.bottom, t);
      if (t > 70 && t < 100) colour = Mix(colour, pal::White, 120);
      c.Set(x, y, colour);
    }
  c.ShadeRims(pal::White, style.glow);
  c.Outline(style.glow);
  c.Outline(Mix(style.glow, pal::Ink, 160));
  return c;
}

// The smaller line with a rule and a diamond on each side.
Canvas SubLine(const BannerStyle& style) {
  Canvas c = Lettering(kLineWidth, kLineHeight, style.line, 5, style);
  const int tw = Canvas::TextWidth(style.line, 5) > kLineWidth - 8
                     ? kLineWidth
                     : Canvas::TextWidth(style.line, 5);
  if (tw < kLineWidth - 80) {
    const int cy = kLineHeight / 2;
    const int inner = (kLineWidth - tw) / 2 - 14;
    for (int side = 0; side < 2; ++side) {
      const int from = side == 0 ? 12 : kLineWidth - inner;
      const int to = side == 0 ? inner : kLineWidth - 12;
      c.FillRect(from, cy - 1, to - from, 3, style.bottom);
      c.FillRect(from, cy - 2, to - from, 1, style.glow);
      const int dx = side == 0 ? inner + 6 : kLineWidth - inner - 6;
      c.FillPolygon({dx, cy - 6, dx + 6, cy, dx, cy + 6, dx - 6, cy}, style.top);
      const int ex = side == 0 ? 12 : kLineWidth - 12;
      c.FillPolygon({ex, cy - 4, ex + 4, cy, ex, cy + 4, ex - 4, cy}, style.bottom);
    }
  }
  return c;
}

}  // namespace

const char* EndingTitleWords(int line) { return kEndingTitle[line == 0 ? 0 : 1].word; }

Canvas DrawBannerImage(int number) {
  if (number == 8)
    return Lettering(kEndingWidth, kEndingUpperHeight, kEndingTitle[0].word, 12, kEndingTitle[0]);
  if (number == 9) {
    return Lettering(kEndingWidth, kEndingLowerHeight, kEndingTitle[1].word, 4, kEndingTitle[1]);
  }
  if (number < 0 || number > 7) return Canvas(1, 1);
  const BannerStyle& style = kBanners[number / 2];
  if (number % 2 == 0) return Lettering(kWordWidth, kWordHeight, style.word, 10, style);
  return SubLine(style);
}

}  // namespace datagen

int WriteBannerImages(const std::string& out) {
  using namespace datagen;
  if (!MakeFolders(out + "/gdata")) return 1;
  for (int n = 0; n < 10; ++n) {
    char path[40];
    std::snprintf(path, sizeof path, "/gdata/mozi%02d.bmp", n);
    if (!SaveBmp(DrawBannerImage(n), out + path)) return 1;
  }
  return 0;
}

// The title's pictures: the night backdrop, the logo, the three menu words
// and the two foot lines (gdata/tai00 .. tai06).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// ---- backdrop -------------------------------------------------------------

// Moonlight: a pale glow around the moon fading into the night at the edges.
// The logo and the menu words are drawn subtractively over it, so the middle
// of the picture stays light.
uint32_t SkyAt(int x, int y) {
  const double dx = (x - 400) / 1.25, dy = y - 210;
  const double d = std::sqrt(dx * dx + dy * dy);
  // Stepped rings, four steps between two colours of the ramp, no blur.
  const int step = std::clamp(int(d / 10), 0, 48);
  const int band = step / 4;
  static const uint32_t kRamp[13] = {Ivory,    Snow,       Foam,     0xc4d0e8, 0xa8b8d8,
                                     0x8c9cc4, SlateLight, 0x4c5c84, Slate,    0x2c3860,
                                     Night,    0x1c2444,   NightDeep};
  if (band >= 12) return kRamp[12];
  return Mix(kRamp[band], kRamp[band + 1], (step % 4) * 64);
}

void DrawSky(Canvas& c) {
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) c.Set(x, y, SkyAt(x, y));
  // Stars where the sky is dark enough to show them.
  for (int i = 0; i < 420; ++i) {
    const int x = int(Hash(i, 1) % 800), y = int(Hash(i, 2) % 420);
    const uint32_t sky = c.Get(x, y);
    if ((sky & 0xff) > 0x70) continue;  // only where the sky is dark
    const uint32_t star = (Hash(i, 3) % 4 == 0) ? GoldLight : (Hash(i, 3) % 3 == 0 ? Foam : Snow);
    c.Set(x, y, star);
    if (Hash(i, 4) % 9 == 0) {  // a few bright ones with a cross
      c.Set(x - 1, y, Mix(sky, star, 128));
      c.Set(x + 1, y, Mix(sky, star, 128));
      c.Set(x, y - 1, Mix(sky, star, 128));
      c.Set(x, y + 1, Mix(sky, star, 128));
    }
  }
  // The moon behind the logo, with faint maria.
  c.FillCircle(400, 168, 64, White);
  c.FillCircle(382, 150, 14, Snow);
  c.FillCircle(420, 184, 10, Snow);
  c.FillCircle(404, 140, 7, Snow);
  // Long thin clouds across the glow.
  const int clouds[][3] = {{150, 250, 180}, {470, 268, 220}, {90, 330, 150}, {560, 120, 120}};
  for (const auto& k : clouds) {
    for (int i = 0; i < k[2]; i += 6) {
      const int h = 3 + int(Hash(k[0] + i, k[1]) % 4);
      c.FillEllipse(k[0] + i, k[1], 10, h, Mix(c.Get(k[0] + i, k[1] - 12), Stone, 70));
    }
  }
}

// A hill line: y of the ridge at x.
int Ridge(int x, int base, int amp, int period, int phase) {
  const double t = (x + phase) * 6.2831853 / period;
  return base - int(amp * (0.6 * std::sin(t) + 0.4 * std::sin(t * 2.3 + 1.0)));
}

void DrawCastle(Canvas& c, int x0, int ground) {
  const uint32_t wall = 0x141a30, lit = 0x1e2642;
  // Keep, towers, curtain wall, battlements.
  c.FillRect(x0, ground - 120, 190, 120, wall);
  c.FillRect(x0 + 60, ground - 190, 70, 80, wall);
  c.FillRect(x0 - 10, ground - 160, 40, 160, wall);
  c.FillRect(x0 + 160, ground - 150, 40, 150, wall);
  c.FillRect(x0 + 85, ground - 240, 22, 60, wall);
  for (int bx = x0 - 10; bx < x0 + 200; bx += 10) {
    c.FillRect(bx, ground - 128, 6, 8, wall);
  }
  for (int bx = x0 + 60; bx < x0 + 130; bx += 10) c.FillRect(bx, ground - 198, 6, 8, wall);
  // Spires.
  c.FillPolygon({x0 - 14, ground - 160, x0 + 10, ground - 205, x0 + 34, ground - 160}, wall);
  c.FillPolygon({x0 + 156, ground - 150, x0 + 180, ground - 192, x0 + 204, ground - 150}, wall);
  c.FillPolygon({x0 + 81, ground - 240, x0 + 96, ground - 282, x0 + 111, ground - 240}, wall);
  // Banner on the high spire.
  c.Line(x0 + 96, ground - 282, x0 + 96, ground - 300, Ink);
  c.FillPolygon({x0 + 97, ground - 300, x0 + 118, ground - 295, x0 + 97, ground - 290}, Crimson);
  // Moonlit rims on the left edges.
  c.FillRect(x0 - 10, ground - 160, 2, 160, lit);
  c.FillRect(x0 + 60, ground - 190, 2, 70, lit);
  c.FillRect(x0 + 85, ground - 240, 2, 60, lit);
  // Lit windows and a gate.
  const int windows[][2] = {{8, 120},   {8, 90},  {78, 160}, {110, 160}, {94, 220},
                            {172, 110}, {40, 90}, {140, 90}, {40, 60},   {140, 60}};
  for (const auto& w : windows) {
    c.FillRect(x0 + w[0], ground - w[1], 5, 8, Gold);
    c.Set(x0 + w[0], ground - w[1], GoldLight);
  }
  c.FillRect(x0 + 82, ground - 36, 26, 36, Ink);
  c.FillEllipse(x0 + 95, ground - 36, 13, 10, Ink);
}

void DrawLand(Canvas& c) {
  // Far hills in slate, the castle hill in near-black, the mist, the near ground.
  for (int x = 0; x < 800; ++x) {
    const int far = Ridge(x, 440, 26, 420, 30);
    for (int y = far; y < 600; ++y) c.Set(x, y, y == far ? SlateLight : Slate);
  }
  for (int x = 0; x < 800; ++x) {
    const int mid = Ridge(x, 470, 18, 300, 170);
    for (int y = mid; y < 600; ++y) c.Set(x, y, y == mid ? 0x4c5c84 : 0x2c3860);
  }
  // The castle's hill on the left.
  for (int x = 0; x < 340; ++x) {
    const double t = (x - 150) / 190.0;
    const int top = 410 + int(70 * t * t);
    for (int y = top; y < 600; ++y) c.Set(x, y, y == top ? 0x2c3860 : 0x141a30);
  }
  DrawCastle(c, 70, 418);
  // Pines on the right.
  for (int i = 0; i < 16; ++i) {
    const int px = 560 + i * 16 + int(Hash(i, 9) % 9), base = Ridge(px, 470, 18, 300, 170) + 8;
    const int h = 34 + int(Hash(i, 8) % 26);
    c.FillPolygon({px - 9, base, px, base - h, px + 9, base}, 0x141a30);
    c.FillRect(px - 1, base, 3, 6, 0x141a30);
  }
  // Mist in front of the hills: the foot lines are drawn over it.
  for (int y = 484; y < 566; ++y) {
    const int d = std::abs(y - 525);
    const uint32_t mist = d < 14 ? 0xc4d0e8 : d < 26 ? 0xa8b8d8 : d < 36 ? 0x8c9cc4 : SlateLight;
    for (int x = 0; x < 800; ++x) {
      const int edge = int(Hash(x / 8, y / 4) % 6);
      if (d < 38 - edge) c.Set(x, y, mist);
    }
  }
  // Near ground.
  for (int x = 0; x < 800; ++x) {
    const int top = Ridge(x, 574, 6, 180, 60);
    for (int y = top; y < 600; ++y) c.Set(x, y, y == top ? 0x2c3860 : NightDeep);
  }
}

Canvas DrawBackdrop() {
  Canvas c(800, 600);
  DrawSky(c);
  DrawLand(c);
  // Black is transparent and the backdrop is drawn with it: no pure black.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (c.Get(x, y) == 0) c.Set(x, y, Ink);
  return c;
}

// ---- lettering ------------------------------------------------------------

// The 5 x 7 glyph of c as bits (row-major).
bool GlyphBit(char ch, int col, int row) {
  static Canvas cell(6, 7);
  static char cached = 0;
  if (cached != ch) {
    cell = Canvas(6, 7);
    cell.Glyph(0, 0, ch, 1, White);
    cached = ch;
  }
  return col >= 0 && col < 5 && row >= 0 && row < 7 && cell.Get(col, row) != 0;
}

// Bold serif letters: the glyph at scale s with foot and head serifs on
// stroke ends and a thicker left stem.
int SerifText(Canvas& c, int x, int y, const std::string& text, int s, uint32_t colour) {
  int cx = x;
  for (char ch : text) {
    if (ch == ' ') {
      cx += 4 * s;
      continue;
    }
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (!GlyphBit(ch, col, row)) continue;
        c.FillRect(cx + col * s, y + row * s, s + s / 3, s, colour);  // bold
        const bool lone = !GlyphBit(ch, col - 1, row) && !GlyphBit(ch, col + 1, row);
        if (lone && row == 0 && !GlyphBit(ch, col, row - 1))
          c.FillRect(cx + col * s - s / 2, y, 2 * s, s / 3 + 1, colour);
        if (lone && row == 6)
          c.FillRect(cx + col * s - s / 2, y + 7 * s - s / 3 - 1, 2 * s, s / 3 + 1, colour);
      }
    cx += 6 * s + s / 3;
  }
  return cx - x;
}

int SerifWidth(const std::string& text, int s) {
  int w = 0;
  for (char ch : text) w += ch == ' ' ? 4 * s : 6 * s + s / 3;
  return w;
}

Canvas DrawLogo() {
  const std::string word = "Tarnveil";
  const int s = 9;
  const int w = SerifWidth(word, s) + 24, h = 140;
  Canvas letters(w, h);
  SerifText(letters, 16, 22, word, s, Ivory);
  letters.ShadeRims(White, Parchment);
  // Gold trim: two rings around the letters, light on the top-left.
  Canvas trim(w, h);
  trim.Blit(letters, 0, 0);
  trim.Outline(Gold);
  trim.Outline(BronzeDark);
  Canvas out(w, h);
  out.Blit(trim, 0, 0);
  out.Blit(letters, 0, 0);
  // An ornament under the word: a gold bar with a diamond.
  const int barY = 22 + 7 * s + 16;
  out.FillRect(40, barY, w - 80, 3, Gold);
  out.FillRect(40, barY + 3, w - 80, 1, Bronze);
  out.FillPolygon({w / 2 - 12, barY + 1, w / 2, barY - 10, w / 2 + 12, barY + 1, w / 2, barY + 12},
                  GoldLight);
  out.FillPolygon({w / 2 - 6, barY + 1, w / 2, barY - 4, w / 2 + 6, barY + 1, w / 2, barY + 6},
                  Gold);
  for (int side : {-1, 1}) out.FillCircle(w / 2 + side * (w / 2 - 40), barY + 1, 4, GoldLight);
  return out;
}

// Light letters on black, outlined in grey so they read at both blends.
Canvas StyleWords(Canvas words) {
  words.ShadeRims(White, StoneLight);
  Canvas out(words.Width(), words.Height());
  out.Blit(words, 0, 0);
  out.Outline(Stone);
  out.Blit(words, 0, 0);
  return out;
}

Canvas DrawWords(const std::string& text, int scale) {
  Canvas words(Canvas::TextWidth(text, scale) + 8, 7 * scale + 8);
  words.Text(4, 4, text, scale, Ivory);
  return StyleWords(words);
}

const char kGothicFont[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::vector<uint32_t> CodePoints(const std::string& utf8) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); k++) {
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// Japanese words from the gothic face, rendered without smoothing at size
// pixels and blown up to scale x scale blocks, so they sit with the pixel
// lettering of the logo. An empty canvas when the face cannot be read.
Canvas DrawJapaneseWords(const std::string& utf8, int size, int scale) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Canvas(0, 0);
  if (FT_New_Face(library, kGothicFont, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, size) != 0) {
    FT_Done_FreeType(library);
    return Canvas(0, 0);
  }
  const std::vector<uint32_t> text = CodePoints(utf8);
  int width = 0;
  for (uint32_t cp : text) {
    if (FT_Load_Char(face, cp, FT_LOAD_TARGET_MONO) == 0) width += face->glyph->advance.x >> 6;
  }
  const int ascent = face->size->metrics.ascender >> 6;
  const int height = (face->size->metrics.ascender - face->size->metrics.descender) >> 6;
  Canvas words(width * scale + 8, height * scale + 8);
  int pen = 0;
  for (uint32_t cp : text) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
      continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    for (int y = 0; y < static_cast<int>(b.rows); y++) {
      for (int x = 0; x < static_cast<int>(b.width); x++) {
        if (!(b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8)))) continue;
        const int px = pen + g->bitmap_left + x, py = ascent - g->bitmap_top + y;
        words.FillRect(4 + px * scale, 4 + py * scale, scale, scale, Ivory);
      }
    }
    pen += g->advance.x >> 6;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return StyleWords(words);
}

// A small diamond between two bars (image 5, y 500): narrow, so that the
// windows the play records open at the left leave it free.
Canvas DrawFootOrnament() {
  Canvas mark(60, 14);
  mark.FillRect(4, 6, 18, 2, Ivory);
  mark.FillRect(38, 6, 18, 2, Ivory);
  mark.FillPolygon({22, 7, 30, 1, 38, 7, 30, 13}, Ivory);
  return StyleWords(mark);
}

// The subtitle above the credit line (image 6, y 530): both lines lie below
// every window of the title's screens.
Canvas DrawFootLines() {
  const Canvas title = DrawJapaneseWords("王冠と迷宮の物語", 12, 2);
  const Canvas credit = DrawWords("TARNVEIL PROJECT 2026", 2);
  const int w = std::max(title.Width(), credit.Width());
  Canvas out(w, title.Height() + credit.Height() - 4);
  out.Blit(title, (w - title.Width()) / 2, 0);
  out.Blit(credit, (w - credit.Width()) / 2, title.Height() - 4);
  return out;
}

}  // namespace

// The title images by number, as the title draws them.
Canvas DrawTitleImage(int n) {
  switch (n) {
    case 0:
      return DrawBackdrop();
    case 1:
      return DrawLogo();
    case 2:
      return DrawJapaneseWords("ニューゲーム", 14, 2);
    case 3:
      return DrawJapaneseWords("ロード", 14, 2);
    case 4:
      return DrawJapaneseWords("プレイ記録", 14, 2);
    case 5:
      return DrawFootOrnament();
    case 6:
      return DrawFootLines();
    default:
      return Canvas(1, 1);
  }
}

}  // namespace datagen

int WriteTitleImages(const std::string& out) {
  int failed = 0;
  for (int n = 0; n < 7; ++n) {
    char path[64];
    std::snprintf(path, sizeof path, "/gdata/tai%02d.bmp", n);
    const datagen::Canvas image = datagen::DrawTitleImage(n);
    if (image.Width() == 0) {
      std::fprintf(stderr, "title image %d: cannot read the font %s\n", n, datagen::kGothicFont);
      failed = 1;
      continue;
    }
    if (!datagen::SaveBmp(image, out + path)) failed = 1;
  }
  return failed;
}

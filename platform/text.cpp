// Fonts and text: FreeType outlines rendered anti-aliased, glyphs cached per
// font, Shift-JIS decoded through a table built once from iconv (CP932).
//
// Every face name maps to the default Japanese gothic face. Text drawn at
// (x, y) has the top of its em box at y. The thickness is emulated by
// emboldening the outline in proportion to size and thickness; advances stay
// those of the face (a full-width character advances one em).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

const char kDefaultFontPath[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
std::string gFontPath = kDefaultFontPath;

FT_Library gLibrary = nullptr;

struct Glyph {
  int left = 0, top = 0;  // bitmap offset from the pen on the baseline
  int w = 0, h = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

// One face per font file, shared by every font made of it; each font has
// its own size on it. The hinter studies a face once, on its first glyph of
// each script (about 1 ms for Latin, 1.5 ms for kana and kanji here): shared
// and studied when the face opens, no font pays for it on its first text.
struct OpenFace {
  std::string path;
  FT_Face face = nullptr;
};
std::vector<OpenFace> gFaces;

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

FT_Face FaceOf(const std::string& path) {
  for (const OpenFace& f : gFaces) {
    if (f.path == path) return f.face;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(gLibrary, path.c_str(), 0, &face) != 0) return nullptr;
  gFaces.push_back({path, face});
  FT_Size study = nullptr;
  if (FT_New_Size(face, &study) == 0) {
    FT_Activate_Size(study);
    if (FT_Set_Pixel_Sizes(face, 0, 14) == 0) {
      for (uint32_t code : {0x41u, 0x30A2u}) {  // A, katakana a
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index != 0) FT_Load_Glyph(face, index, kLoadFlags);
      }
    }
    FT_Done_Size(study);
  }
  return face;
}

// Glyph numbers of the code points below 0x10000, in pages of 256 made as
// they are first needed.
constexpr int kIndexPageBits = 8;
constexpr int kIndexPageSize = 1 << kIndexPageBits;

struct Font {
  FT_Face face = nullptr;  // shared: see OpenFace
  FT_Size ftSize = nullptr;
  int size = 0;
  int thickness = 0;
  int ascent = 0;  // baseline below the top of the em box
  int height = 0;  // em box height in pixels
  // code point (< 0x10000) -> glyphs index + 1, by page
  std::unique_ptr<int32_t[]> bmpIndex[0x10000 / kIndexPageSize];
  std::unordered_map<uint32_t, int> otherIndex;
  std::vector<Glyph> glyphs;
  ~Font() {
    if (ftSize) FT_Done_Size(ftSize);
  }
};

std::vector<std::unique_ptr<Font>> gFonts;  // handle - 1
int gDefaultFont = -1;

Font* FindFont(int handle) {
  if (handle < 1 || handle > static_cast<int>(gFonts.size())) return nullptr;
  return gFonts[handle - 1].get();
}

// ---------------------------------------------------------------- Shift-JIS

// Code point of every 1- and 2-byte CP932 sequence, index (lead << 8) | trail
// for 2-byte ones and the byte for single ones; 0 where the bytes are invalid.
std::vector<uint32_t> gSjis;

bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void BuildSjisTable() {
  gSjis.assign(0x10000, 0);
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (uint32_t c = 0; c < 0x80; ++c) gSjis[c] = c;  // ASCII at least
    return;
  }
  auto convert = [cd](const char* in, size_t len) -> uint32_t {
    char src[2];
    std::memcpy(src, in, len);
    char out[8];
    char* ip = src;
    char* op = out;
    size_t il = len, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || ol != 4) return 0;
    uint32_t v;
    std::memcpy(&v, out, 4);
    return v;
  };
  for (int c = 0; c < 0x100; ++c) {
    if (IsLeadByte(static_cast<uint8_t>(c))) continue;
    char b = static_cast<char>(c);
    gSjis[c] = c < 0x80 ? static_cast<uint32_t>(c) : convert(&b, 1);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      gSjis[(lead << 8) | trail] = convert(b, 2);
    }
  }
  iconv_close(cd);
}

// ---------------------------------------------------------------- glyphs

const Glyph* GetGlyph(Font* f, uint32_t code) {
  int32_t* slot = nullptr;
  if (code < 0x10000) {
    std::unique_ptr<int32_t[]>& page = f->bmpIndex[code >> kIndexPageBits];
    if (!page) page = std::make_unique<int32_t[]>(kIndexPageSize);
    slot = &page[code & (kIndexPageSize - 1)];
    if (*slot) return &f->glyphs[*slot - 1];
  } else {
    auto it = f->otherIndex.find(code);
    if (it != f->otherIndex.end()) return &f->glyphs[it->second - 1];
  }
  Glyph g;
  FT_UInt index = FT_Get_Char_Index(f->face, code);
  if (code < 0x20) {
    // Control characters draw nothing and take no room.
  } else if (FT_Activate_Size(f->ftSize) == 0 && FT_Load_Glyph(f->face, index, kLoadFlags) == 0) {
    FT_GlyphSlot gs = f->face->glyph;
    g.advance = static_cast<int>((gs->linearHoriAdvance + 0x8000) >> 16);
    if (gs->format == FT_GLYPH_FORMAT_OUTLINE && f->thickness > 0) {
      // One step of thickness widens strokes by size / 32 pixels.
      FT_Outline_Embolden(&gs->outline, static_cast<FT_Pos>(f->size) * f->thickness * 64 / 32);
    }
    if (FT_Render_Glyph(gs, FT_RENDER_MODE_NORMAL) == 0 &&
        gs->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& bm = gs->bitmap;
      g.left = gs->bitmap_left;
      g.top = gs->bitmap_top;
      g.w = static_cast<int>(bm.width);
      g.h = static_cast<int>(bm.rows);
      g.coverage.resize(static_cast<size_t>(g.w) * g.h);
      for (int y = 0; y < g.h; ++y) {
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::memcpy(g.coverage.data() + static_cast<size_t>(y) * g.w, row, g.w);
      }
    }
  }
  f->glyphs.push_back(std::move(g));
  int id = static_cast<int>(f->glyphs.size());
  if (slot)
    *slot = id;
  else
    f->otherIndex[code] = id;
  return &f->glyphs.back();
}

bool EnsureLibrary() {
  if (gLibrary) return true;
  return FT_Init_FreeType(&gLibrary) == 0;
}

}  // namespace

int plat_DecodeSjis(const char* text, uint32_t* code) {
  const uint8_t c = static_cast<uint8_t>(text[0]);
  if (c == 0) {
    *code = 0;
    return 0;
  }
  if (gSjis.empty()) BuildSjisTable();
  if (IsLeadByte(c)) {
    const uint8_t t = static_cast<uint8_t>(text[1]);
    if (t == 0) {  // cut short: take the lead byte alone
      *code = 0xFFFD;
      return 1;
    }
    uint32_t v = gSjis[(c << 8) | t];
    *code = v ? v : 0xFFFD;
    return 2;
  }
  uint32_t v = gSjis[c];
  *code = (v || c == 0) ? v : 0xFFFD;
  return 1;
}

void plat_SetDefaultFontPath(const char* path) { gFontPath = path ? path : kDefaultFontPath; }

int plat_DefaultFont() {
  if (!FindFont(gDefaultFont)) gDefaultFont = CreateFontToHandle(nullptr, 14, 0, 2);
  return gDefaultFont;
}

void plat_ResetText() {
  gFonts.clear();
  gDefaultFont = -1;
  for (OpenFace& f : gFaces) FT_Done_Face(f.face);
  gFaces.clear();
  if (gLibrary) {
    FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
  }
}

int CreateFontToHandle(const char* /*face*/, int size, int thickness, int /*fontType*/) {
  if (size < 1 || size > 512 || !EnsureLibrary()) return -1;
  auto f = std::make_unique<Font>();
  f->face = FaceOf(gFontPath);
  if (f->face == nullptr || FT_New_Size(f->face, &f->ftSize) != 0) {
    f->ftSize = nullptr;
    return -1;
  }
  if (FT_Activate_Size(f->ftSize) != 0 || FT_Set_Pixel_Sizes(f->face, 0, size) != 0) return -1;
  f->glyphs.reserve(256);
  f->size = size;
  f->thickness = std::clamp(thickness, 0, 9);
  const int asc = f->face->ascender, desc = -f->face->descender;
  f->ascent = (asc + desc) > 0 ? (asc * size + (asc + desc) / 2) / (asc + desc) : size;
  f->height = size;
  for (size_t i = 0; i < gFonts.size(); ++i) {
    if (!gFonts[i]) {
      gFonts[i] = std::move(f);
      return static_cast<int>(i) + 1;
    }
  }
  gFonts.push_back(std::move(f));
  return static_cast<int>(gFonts.size());
}

int DeleteFontHandle(int font) {
  if (!FindFont(font)) return -1;
  gFonts[font - 1].reset();
  if (font == gDefaultFont) gDefaultFont = -1;
  return 0;
}

// edgeColor is accepted and not drawn: every font of the game is edgeless.
int DrawTextWithFont(int x, int y, const char* text, uint32_t color, int font,
                     uint32_t /*edgeColor*/) {
  Font* f = FindFont(font);
  if (!f) return -1;
  if (!text) return 0;
  int64_t penX = x;
  const int64_t baseline = int64_t{y} + f->ascent;
  uint32_t code;
  int used;
  while ((used = plat_DecodeSjis(text, &code)) > 0) {
    text += used;
    const Glyph* g = GetGlyph(f, code);
    const int64_t gx = penX + g->left, gy = baseline - g->top;
    if (g->w > 0 && gx > -(int64_t{1} << 30) && gx < (int64_t{1} << 30) &&
        gy > -(int64_t{1} << 30) && gy < (int64_t{1} << 30)) {
      plat_DrawCoverage(static_cast<int>(gx), static_cast<int>(gy), g->coverage.data(), g->w, g->h,
                        g->w, color);
    }
    penX += g->advance;
  }
  return 0;
}

int MeasureTextWidth(const char* text, int byteLength, int font) {
  Font* f = FindFont(font);
  if (!f) return -1;
  if (!text) return 0;
  int width = 0;
  int at = 0;
  uint32_t code;
  while (at < byteLength) {
    int used = plat_DecodeSjis(text + at, &code);
    if (used == 0 || at + used > byteLength) break;
    at += used;
    width += GetGlyph(f, code)->advance;
  }
  return width;
}

int GetFontLineHeight(int font) {
  Font* f = FindFont(font);
  return f ? f->height : -1;
}

// ---------------------------------------------------------------- conversions

namespace {

// Converts with iconv; a byte that does not convert becomes '?'.
std::string Convert(const char* to, const char* from, const char* in) {
  std::string out;
  if (!in) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return in;
  const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
  std::string src(in);
  char* ip = src.data();
  size_t il = src.size();
  char buf[256];
  while (il > 0) {
    char* op = buf;
    size_t ol = sizeof buf;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf, op - buf);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';
      ++ip;
      --il;
      if (fromUtf8) {  // skip the rest of that character
        while (il > 0 && (static_cast<uint8_t>(*ip) & 0xC0) == 0x80) {
          ++ip;
          --il;
        }
      }
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string SjisToUtf8(const char* sjis) { return Convert("UTF-8", "CP932", sjis); }
std::string Utf8ToSjis(const char* utf8) { return Convert("CP932", "UTF-8", utf8); }

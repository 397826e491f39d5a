// The free data set's pictures, sounds and music writers.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/datagen/assets.h"
#include "tools/datagen/bmp_writer.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/wav_writer.h"

namespace {

using namespace datagen;

// Reads the whole file into memory. A file that cannot be opened gives an empty vector, and
// ParseBmp then rejects it as too short.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian 32-bit read starting at byte `at`, with no bounds check, so the caller must keep
// at + 3 inside the buffer. For example, bytes 36 00 00 00 give 54.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
// Little-endian 16-bit read. The high byte is promoted to int before the shift, so nothing is lost
// before the final narrowing.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A parsed BMP, read the way the game's loader must read it.
struct Bmp {
  // Taken from the standard BMP header offsets 18 (width), 22 (height) and 28 (bits per pixel).
  int width = 0, height = 0, bits = 0;
  // Start of the pixel array, read from header offset 10, counted from the beginning of the file.
  uint32_t offset = 0;
  std::vector<uint8_t> bytes;
  // Row length in bytes, rounded up to a multiple of 4. A 3-pixel row at 24 bits is 9 bytes,
  // giving (9 + 3) / 4 * 4 = 12; at 8 bits it is 3 bytes, giving 4.
  size_t Stride() const { return (size_t(width) * bits / 8 + 3) / 4 * 4; }
  // 0xRRGGBB of pixel (x, y) counted from the top, for 24 and 32 bits.
  uint32_t Pixel(int x, int y) const {
    // Rows are stored bottom-up, so top-based y maps to stored row height - 1 - y. With height 2,
    // y 0 reads the second stored row. Nothing checks x or y against the image size.
    const uint8_t* p = &bytes[offset + Stride() * size_t(height - 1 - y) + size_t(x) * bits / 8];
    // Pixels are stored B, G, R; at 32 bits the fourth byte is ignored. Only meaningful for 24-
    // and 32-bit images, not 8-bit palette indices.
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
};

// Returns a default Bmp (zero size, no bytes) when the data is shorter than the 54-byte headers or
// lacks the "BM" signature. Size checks in the tests then fail instead of reading out of range.
Bmp ParseBmp(const std::vector<uint8_t>& b) {
  Bmp bmp;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return bmp;
  bmp.bytes = b;
  bmp.offset = U32(b, 10);
  bmp.width = int(U32(b, 18));
  bmp.height = int(U32(b, 22));
  bmp.bits = U16(b, 28);
  return bmp;
}

// Gives each user its own fresh directory under the test framework's temp root and deletes the
// whole tree on destruction.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer
    // rather than the string's own storage.
    std::string pattern = testing::TempDir() + "tarnveil-media-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // If mkdtemp fails, the path stays empty and the destructor skips removal.
    path_ = mkdtemp(buf.data()) ? buf.data() : "";
  }
  ~TempDir() {
    // The path is wrapped in single quotes so the shell treats it as one word.
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(BmpWriter, HeadersPaddingAndPixelsRoundTrip) {
  // 3 x 2: 24-bit rows need 3 pad bytes, 8-bit rows 1; rows are stored bottom-up.
  const std::vector<uint32_t> px = {0x112233, 0x445566, 0x778899, 0xaabbcc, 0xddeeff, 0x010203};
  // stride is the padded bytes per row; paletteBytes is 4 bytes per palette entry, so the 3-colour
  // case has 12.
  struct Case {
    int bits;
    std::vector<uint8_t> bytes;
    size_t stride, paletteBytes;
  } cases[] = {
      {24, EncodeBmp24(3, 2, px), 12, 0},
      {32, EncodeBmp32(3, 2, px), 12, 0},
      {8, EncodeBmp8(3, 2, {0, 1, 2, 2, 1, 0}, {0x000000, 0xff0000, 0x00ff00}), 4, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::vector<uint8_t>& b = c.bytes;
    // Total file size is the 54-byte headers, plus the palette, plus 2 padded rows. For 24 bits:
    // 54 + 0 + 24 = 78; for 8 bits: 54 + 12 + 8 = 74.
    ASSERT_EQ(b.size(), 54 + c.paletteBytes + 2 * c.stride);
    // The file-size field at offset 2 must match the real length.
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U32(b, 10), 54 + c.paletteBytes);
    // Offset 14 holds the info header size, which must be 40; offset 26 holds the plane count, 1.
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U16(b, 26), 1);
    EXPECT_EQ(U16(b, 28), c.bits);
    // Compression 0 means uncompressed rows.
    EXPECT_EQ(U32(b, 30), 0u);
    // The image-size field counts only pixel bytes, padding included.
    EXPECT_EQ(U32(b, 34), 2 * c.stride);
    // Colours-used equals the palette entry count: 12 / 4 = 3 for 8 bits and 0 otherwise.
    EXPECT_EQ(U32(b, 46), c.paletteBytes / 4);
    const Bmp bmp = ParseBmp(b);
    EXPECT_EQ(bmp.width, 3);
    EXPECT_EQ(bmp.height, 2);
    // 8-bit pixels are palette indices, so raw bytes are compared here, since Pixel only decodes
    // 24- and 32-bit data.
    if (c.bits == 8) {
      const size_t data = 54 + c.paletteBytes;
      // Bottom row (y 1) first: indices 2, 1, 0, then one pad byte.
      EXPECT_EQ(std::vector<uint8_t>(b.begin() + data, b.begin() + data + 4),
                (std::vector<uint8_t>{2, 1, 0, 0}));
      // The top row (y 0) is stored second, four bytes later, with indices 0, 1, 2.
      EXPECT_EQ(std::vector<uint8_t>(b.begin() + data + 4, b.begin() + data + 7),
                (std::vector<uint8_t>{0, 1, 2}));
      // Entry 1 is 0xff0000. Stored as bytes 00 00 ff 00 at offset 58, it reads back little-endian
      // as 0x00ff0000.
      EXPECT_EQ(U32(b, 54 + 4), 0x00ff0000u);  // palette entry 1 stored B, G, R, 0
    } else {
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(bmp.Pixel(x, y), px[size_t(y) * 3 + x]) << x << "," << y;
    }
  }
  // Two pixels for a 3 x 2 image is the wrong count, so the encoder returns an empty buffer.
  EXPECT_TRUE(EncodeBmp24(3, 2, {1, 2}).empty());  // wrong pixel count
}

// Writes the common images once per suite into one shared directory. Each test begins by asserting
// the write succeeded.
class CommonImages : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    result_ = WriteCommonImages(dir_->Path());
  }
  static void TearDownTestSuite() { delete dir_; }
  static Bmp Load(const std::string& rel) { return ParseBmp(ReadAll(dir_->Path() + "/" + rel)); }
  static TempDir* dir_;
  static int result_;
};
TempDir* CommonImages::dir_ = nullptr;
// Starts at 1 (failure), so a test that runs without suite setup does not pass by accident.
int CommonImages::result_ = 1;

TEST_F(CommonImages, EveryImageExistsWithTheSizeTheGameCuts) {
  ASSERT_EQ(result_, 0);
  struct Want {
    const char* path;
    int w, h;
  } fixed[] = {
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
  std::vector<Want> all(std::begin(fixed), std::end(fixed));
  std::vector<std::string> names;
  char name[40];
  for (int n = 0; n < 250; ++n)
    names.push_back((std::snprintf(name, sizeof name, "gdata/wg/buki%02d.bmp", n), name));
  for (int n = 0; n < 22; ++n)
    names.push_back((std::snprintf(name, sizeof name, "gdata/ig/icon%02d.bmp", n), name));
  for (int n = 0; n < 100; ++n)
    names.push_back((std::snprintf(name, sizeof name, "gdata/ikg/iky%02d.bmp", n), name));
  // Index 0-249 are buki at 32 x 32, 250-271 are icon at 20 x 20, and 272-371 are iky at 32 x 32.
  // For example, i = 260 is icon10, 20 x 20.
  for (size_t i = 0; i < names.size(); ++i)
    all.push_back({names[i].c_str(), i >= 250 && i < 272 ? 20 : 32, i >= 250 && i < 272 ? 20 : 32});
  for (const Want& w : all) {
    const Bmp bmp = Load(w.path);
    EXPECT_EQ(bmp.width, w.w) << w.path;
    EXPECT_EQ(bmp.height, w.h) << w.path;
    EXPECT_EQ(bmp.bits, 24) << w.path;
  }
  // The item pictures are 32 x 32 frames that all show something distinct.
  std::set<std::vector<uint8_t>> pictures;
  // Starts at 1, so buki00 is left out; the 249 files buki01 to buki249 must all differ byte for
  // byte.
  for (int n = 1; n < 250; ++n) pictures.insert(ReadAll(dir_->Path() + "/" + names[size_t(n)]));
  EXPECT_EQ(pictures.size(), 249u);
}

TEST_F(CommonImages, FramePiecesStretchCleanly) {
  ASSERT_EQ(result_, 0);
  // Edges are stretched along their length: every column of the top edge (x 14..60)
  // and every row of the left edge (y 14..60) must be the same.
  for (const char* path : {"gdata/wind01.bmp", "gdata/wind05.bmp", "gdata/wind06.bmp"}) {
    SCOPED_TRACE(path);
    const Bmp f = Load(path);
    // Every position along an edge (15..60) must match position 14, over the 14-pixel band depth.
    // The third check covers the bottom band, rows 74 - d, in the 75-pixel image.
    for (int t = 15; t <= 60; ++t)
      for (int d = 0; d < 14; ++d) {
        ASSERT_EQ(f.Pixel(t, d), f.Pixel(14, d));
        ASSERT_EQ(f.Pixel(d, t), f.Pixel(d, 14));
        ASSERT_EQ(f.Pixel(t, 74 - d), f.Pixel(14, 74 - d));
      }
    // Pixel value 0 is the transparent black, so nonzero means drawn.
    EXPECT_NE(f.Pixel(20, 3), 0u);   // drawn border
    EXPECT_EQ(f.Pixel(37, 37), 0u);  // open middle
    EXPECT_EQ(f.Pixel(20, 12), 0u);  // the fill shows under the inner part of the band
  }
  // Fills and gauge art never contain the transparent black.
  for (const char* path :
       {"gdata/wind00.bmp", "gdata/wind02.bmp", "gdata/gege00.bmp", "gdata/gege02.bmp"}) {
    const Bmp f = Load(path);
    // Every pixel of these images must be nonzero.
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        ASSERT_NE(f.Pixel(x, y), 0u) << path << " " << x << "," << y;
  }
  // Gauge frame: 3-px edges, empty inside.
  const Bmp g = Load("gdata/gege01.bmp");
  // Row 1 lies in the 3-pixel frame edge; rows 3 and 10 are inside it and must be black.
  EXPECT_NE(g.Pixel(10, 1), 0u);
  EXPECT_EQ(g.Pixel(10, 3), 0u);
  EXPECT_EQ(g.Pixel(10, 10), 0u);
}

TEST_F(CommonImages, BubblePiecesMatchTheirCuts) {
  ASSERT_EQ(result_, 0);
  // wind03: plain edge parts (x 14..32 on the top and bottom, y 14..29 on the
  // sides) stretch cleanly; the notch (x 33..41) and the full side (y 14..60)
  // hold the tails, which stay inside them.
  const Bmp f = Load("gdata/wind03.bmp");
  // Edge 0 is the top and left bands; edge 61 is the bottom and right bands, whose 14 rows end at
  // 74.
  for (int edge : {0, 61}) {
    SCOPED_TRACE(edge);
    int notchDiffers = 0, sideDiffers = 0;
    for (int d = 0; d < 14; ++d) {
      for (int t = 15; t <= 32; ++t) {
        ASSERT_EQ(f.Pixel(t, edge + d), f.Pixel(14, edge + d)) << t;
      }
      for (int t = 15; t <= 29; ++t) {
        ASSERT_EQ(f.Pixel(edge + d, t), f.Pixel(edge + d, 14)) << t;
      }
      // Counts mismatches rather than asserting them. More than 10 pixels in the notch (x 33..41)
      // and in the side beyond y 29 must differ from the plain edge, showing a tail is drawn
      // there.
      for (int t = 33; t <= 41; ++t) notchDiffers += f.Pixel(t, edge + d) != f.Pixel(14, edge + d);
      for (int t = 30; t <= 60; ++t) sideDiffers += f.Pixel(edge + d, t) != f.Pixel(edge + d, 14);
    }
    EXPECT_GT(notchDiffers, 10);
    EXPECT_GT(sideDiffers, 10);
  }
  // Outside the tails the outer 5 pixels stay transparent.
  for (int t = 14; t <= 60; ++t) {
    for (int d = 0; d < 5; ++d) {
      if (t < 33 || t > 41) {
        ASSERT_EQ(f.Pixel(t, d), 0u) << t << "," << d;
        ASSERT_EQ(f.Pixel(t, 74 - d), 0u) << t << "," << d;
      }
      if (t < 30) {
        ASSERT_EQ(f.Pixel(d, t), 0u) << d << "," << t;
        ASSERT_EQ(f.Pixel(74 - d, t), 0u) << d << "," << t;
      }
    }
  }
  // wind04: plain edges of 83 from 14, no tail.
  const Bmp g = Load("gdata/wind04.bmp");
  ASSERT_EQ(g.width, 109);
  for (int d = 0; d < 14; ++d) {
    // 14 + 83 = 97, so t runs 15..96. 108 - d addresses the bottom row and right column of the
    // 109-pixel image.
    for (int t = 15; t < 97; ++t) {
      ASSERT_EQ(g.Pixel(t, d), g.Pixel(14, d)) << t << "," << d;
      ASSERT_EQ(g.Pixel(t, 108 - d), g.Pixel(14, 108 - d)) << t << "," << d;
      ASSERT_EQ(g.Pixel(d, t), g.Pixel(d, 14)) << d << "," << t;
      ASSERT_EQ(g.Pixel(108 - d, t), g.Pixel(108 - d, 14)) << d << "," << t;
    }
  }
}

TEST_F(CommonImages, SheetsHoldEverySpriteTheGameCuts) {
  ASSERT_EQ(result_, 0);
  // Counts nonzero (non-transparent) pixels in a w x h rectangle at (x0, y0).
  const auto drawn = [](const Bmp& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += b.Pixel(x, y) != 0;
    return n;
  };
  const Bmp etc = Load("gdata/etc00.bmp");
  // Each of these 32-pixel sprite slots must have more than 20 drawn pixels.
  for (int y : {0, 32, 160, 192, 224, 256, 288, 576, 608, 640, 672, 704, 736, 768, 800, 832})
    EXPECT_GT(drawn(etc, 0, y, 32, 32), 20) << "etc00 sprite at y " << y;
  const Bmp bar = Load("gdata/bar00.bmp");
  EXPECT_GT(drawn(bar, 0, 0, 16, 28), 300);       // knob
  EXPECT_GT(drawn(bar, 18, 0, 12, 22), 80);       // right arrow
  EXPECT_GT(drawn(bar, 31, 0, 12, 22), 80);       // left arrow
  // The track strip must be fully drawn: 114 x 4 = 456 pixels.
  EXPECT_EQ(drawn(bar, 0, 29, 114, 4), 114 * 4);  // track
  const Bmp digits = Load("gdata/suuzi00.bmp");
  // Ten digits are stacked 36 pixels apart: 10 x 36 = 360, the sheet's height.
  for (int d = 0; d < 10; ++d) EXPECT_GT(drawn(digits, 0, 36 * d, 30, 36), 60) << d;
  // Tile atlas: column-major ids; the water ids 80-96 and their frames at +200 and +220.
  const Bmp atlas = Load("gdata/mapg00.bmp");
  // Tile t sits in column t / 20 and row t % 20. For example, t = 283 is column 14, row 3, at
  // pixel (448, 96) in the 800 x 640 atlas of 25 x 20 tiles.
  const auto tileAt = [&](int t, int x, int y) {
    return atlas.Pixel(32 * (t / 20) + x, 32 * (t % 20) + y);
  };
  EXPECT_EQ(drawn(atlas, 0, 0, 32, 32), 32 * 32);  // tile 0 is solid ground
  // For each water tile, the +200 frame must have no black pixel. Mismatches between t and t +
  // 200, and between t + 200 and t + 220, must total more than 4, so the frames actually change.
  for (int t = 80; t <= 96; ++t) {
    int differ = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        ASSERT_NE(tileAt(t + 200, x, y), 0u) << t;
        differ += tileAt(t, x, y) != tileAt(t + 200, x, y);
        differ += tileAt(t + 200, x, y) != tileAt(t + 220, x, y);
      }
    EXPECT_GT(differ, 4) << "tile " << t << " does not animate";
  }
}

// Returns names without a leading dot, which drops . and .. as well as hidden files. A missing
// directory gives an empty list.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Zero crossings per second over a part of the samples: a rough pitch.
double Crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
  int n = 0;
  // Counts sign changes between neighbouring samples; zero counts as non-negative.
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  // Scaled to crossings per second at 22050 Hz. For example, 100 crossings over 2205 samples give
  // 1000 per second, about twice the frequency of a pure tone.
  return n * 22050.0 / double(to - from);
}

TEST(SoundEffects, AllWavsValidShortAndDistinct) {
  TempDir dir;
  ASSERT_EQ(WriteSoundEffects(dir.Path()), 0);
  // Exactly 250 visible entries in se.
  EXPECT_EQ(ListDir(dir.Path() + "/se").size(), 250u);
  std::set<std::vector<uint8_t>> distinct;
  for (int n = 0; n < 250; ++n) {
    const std::vector<uint8_t> b = ReadAll(SoundPath(dir.Path(), n));
    ASSERT_GE(b.size(), 44u) << n;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size field at offset 4 counts everything after the first 8 bytes.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U16(b, 20), 1);  // PCM
    EXPECT_EQ(U16(b, 22), 1);  // mono
    EXPECT_EQ(U32(b, 24), 22050u);
    EXPECT_EQ(U16(b, 34), 16);
    // Data chunk size at offset 40 equals file size minus 44, so the data chunk must follow a
    // 16-byte fmt chunk directly.
    EXPECT_EQ(U32(b, 40), b.size() - 44);
    // 2 seconds at 22050 Hz and 2 bytes per sample is 88200 data bytes.
    EXPECT_LT(b.size() - 44, 2u * 22050 * 2) << "sound " << n << " is over 2 s";
    distinct.insert(b);
  }
  EXPECT_EQ(distinct.size(), 250u);
}

TEST(SoundEffects, DecideRisesCancelFallsRefuseIsLow) {
  const std::vector<SoundRecipe> recipes = ReadSoundTable(LoadContent("sounds.tsv"));
  ASSERT_EQ(recipes.size(), 250u);
  const auto render = [&](int n) { return RenderSound(recipes[size_t(n)]); };
  // Recipes 32, 1 and 0 are rendered straight from the loaded table, without writing files.
  const std::vector<int16_t> decide = render(32), cancel = render(1), refuse = render(0);
  EXPECT_NE(decide, cancel);
  // Rising: the crossing rate of the second half must exceed 1.2 times that of the first third.
  EXPECT_GT(Crossings(decide, decide.size() / 2, decide.size()),
            1.2 * Crossings(decide, 0, decide.size() / 3));
  // Falling: the last third must stay below 0.8 times the first third's rate.
  EXPECT_LT(Crossings(cancel, cancel.size() * 2 / 3, cancel.size()),
            0.8 * Crossings(cancel, 0, cancel.size() / 3));
  // The whole refuse sound must cross less than half as often as the whole decide sound.
  EXPECT_LT(Crossings(refuse, 0, refuse.size()), 0.5 * Crossings(decide, 0, decide.size()));
  // A quarter second is 5512 samples.
  for (const auto* s : {&decide, &cancel})
    EXPECT_LT(s->size(), 22050u / 4) << "interface sounds stay short";
}

TEST(EffectImages, ThreeHundredFiftyGreyShapesOnBlack) {
  TempDir dir;
  ASSERT_EQ(WriteEffectImages(dir.Path()), 0);
  EXPECT_EQ(ListDir(dir.Path() + "/gdata/efeg").size(), 350u);
  for (int n = 0; n < 350; ++n) {
    const Bmp b = ParseBmp(ReadAll(EffectImagePath(dir.Path(), n)));
    ASSERT_EQ(b.bits, 24) << n;
    int lit = 0, black = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        const uint32_t p = b.Pixel(x, y);
        // Grey means red and green each equal blue.
        ASSERT_TRUE((p >> 16) == (p & 0xff) && ((p >> 8) & 0xff) == (p & 0xff))
            << "efe" << n << " is not grey";
        lit += p != 0;
        black += p == 0;
      }
    EXPECT_GT(lit, 10) << "efe" << n << " is empty";
    EXPECT_GT(black, 0) << "efe" << n << " has no transparent ground";
  }
  // The cloud blobs are the wide ones.
  EXPECT_EQ(ParseBmp(ReadAll(EffectImagePath(dir.Path(), 9))).width, 128);
}

TEST(ContentRows, ABadRowIsNamedByFileAndLine) {
  const std::string soundHeader =
      "# comment\nnumber\tkind\tpitch\tlength\tvariant\n0\tdecide\t880\t130\t0\n";
  const std::string effectHeader = "number\tshape\twidth\theight\tvariant\tword\n";
  const std::string musicHeader = "track\tcontext\tlength\tbpm\troot\tscale\tchords\tstyle\n";
  struct Case {
    const char* file;
    std::string text;
    const char* want;  // prefix of the error
  } cases[] = {
      {"sounds.tsv", soundHeader + "1\tkazoo\t440\t100\t0\n", "sounds.tsv:4: column kind"},
      {"sounds.tsv", soundHeader + "0\tcancel\t660\t160\t0\n",
       "sounds.tsv:4: sound 0 is listed twice"},
      {"sounds.tsv", soundHeader + "\n1\tblip\t9\t100\t0\n", "sounds.tsv:5: column pitch"},
      {"sounds.tsv", soundHeader + "1\tdecide\t880\t130\t0\n", "sounds.tsv:4: same kind"},
      {"effect_images.tsv", effectHeader + "0\tflash\t40\t40\t0\n1\tword\t40\t40\t0\tNULLIFIED\n",
       "effect_images.tsv:3: column word"},
      {"effect_images.tsv", effectHeader + "350\tflash\n", "effect_images.tsv:2: column number"},
      {"music.tsv", musicHeader + "0\ttitle\t20000\t90\t55\tmajor\t1,9\tcalm\n",
       "music.tsv:2: column chords"},
      {"music.tsv", musicHeader + "0\ttitle\t20000\t90\t55\tlydian\t1\tcalm\n",
       "music.tsv:2: column scale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Either Parse or the matching reader may throw. Reaching ADD_FAILURE means neither rejected
    // the text.
    try {
      const ContentTable t = ContentTable::Parse(c.file, c.text);
      const std::string f = c.file;
      if (f == "sounds.tsv") ReadSoundTable(t);
      if (f == "effect_images.tsv") ReadEffectTable(t);
      if (f == "music.tsv") ReadMusicTable(t);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      // rfind(want, 0) == 0 tests that the message starts with want.
      EXPECT_EQ(std::string(e.what()).rfind(c.want, 0), 0u) << e.what();
    }
  }
}

TEST(Music, TracksFillTheirWrapLengthAndSkipWithoutEncoder) {
  const std::vector<TrackRecipe> tracks = ReadMusicTable(LoadContent("music.tsv"));
  ASSERT_EQ(tracks.size(), 23u);
  for (int t : {0, 15}) {
    const std::vector<int16_t> s = RenderTrack(tracks[size_t(t)]);
    // 22.05 samples per millisecond at 22050 Hz, allowing 2 samples of slack. For example, 20000
    // ms gives 441000 samples.
    EXPECT_NEAR(double(s.size()), tracks[size_t(t)].lengthMs * 22.05, 2.0) << t;
    int16_t peak = 0;
    for (int16_t v : s) peak = std::max<int16_t>(peak, int16_t(std::abs(v)));
    EXPECT_GT(peak, 8000) << t;
  }
  // Expects sh to be found on the current PATH and a made-up name not to be.
  EXPECT_FALSE(FindOnPath("sh").empty());
  EXPECT_TRUE(FindOnPath("no-such-encoder-here").empty());
  // Without lame on PATH the tracks are left out and the writer still succeeds.
  TempDir dir;
  // Copies PATH before setenv, which may invalidate the pointer getenv returned.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  const int result = WriteMusic(dir.Path());
  // Restored straight after the call, so the remaining code and later tests see the original PATH.
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ListDir(dir.Path() + "/data/music").empty());
}

// False when stat fails, including when the path does not exist.
bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(Folders, TreeAndSeedFiles) {
  TempDir dir;
  ASSERT_EQ(WriteFolders(dir.Path()), 0);
  for (const char* folder :
       {"data/da00", "data/music", "mdata/dan", "sdata/sdata6", "gdata/efeg", "gdata/kyag", "se",
        "savedata/save0", "savedata/save8", "chadata/cha01", "chadata/cha80"})
    EXPECT_TRUE(IsDir(dir.Path() + "/" + folder)) << folder;
  // The seed records are zero-filled, 128 and 2008 bytes long.
  EXPECT_EQ(ReadAll(dir.Path() + "/savedata/save7/sy00.dat"), std::vector<uint8_t>(128, 0));
  EXPECT_EQ(ReadAll(dir.Path() + "/savedata/save7/sy01.dat"), std::vector<uint8_t>(2008, 0));
  // A second run keeps a player's record.
  { std::ofstream(dir.Path() + "/savedata/save7/sy00.dat", std::ios::binary) << "kept"; }
  ASSERT_EQ(WriteFolders(dir.Path()), 0);
  // Four bytes means the second run left the existing record alone instead of re-zeroing it.
  EXPECT_EQ(ReadAll(dir.Path() + "/savedata/save7/sy00.dat").size(), 4u);
}

}  // namespace

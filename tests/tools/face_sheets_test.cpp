// The character sheets: every sheet fit for the face loader, people varied by
// their parts, monster families told apart by silhouette, and the checks that
// catch an unfit sheet.

#include "tools/datagen/face_sheets.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using datagen::CheckFaceSheet;
using datagen::DrawFaceSheet;
using datagen::FaceSheet;

// One image is 32 by 36 pixels, 1152 indices. A 32 by 360 sheet holds ten images one above the
// other, images 0..9.
constexpr int kCell = 32 * 36;
// Palette index 255 marks a pixel as not drawn, and its palette colour must be 0.
constexpr int kTransparent = 255;

// Which pixels of an image are drawn.
std::vector<bool> Silhouette(const FaceSheet& s, int image) {
  // Image n's indices start at n * kCell, so image 1 covers indices 1152..2303.
  std::vector<bool> out(kCell);
  for (int i = 0; i < kCell; ++i) out[i] = s.indices[image * kCell + i] != kTransparent;
  return out;
}

// Both vectors come from Silhouette and so have kCell entries; each position drawn in one but not
// the other counts 1.
int Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Each sheet is checked at the size and depth the loader expects, 32 by 360 at 8 bits, and an
// empty message means it fits. Each of the ten images must also draw more than 120 of its 1152
// pixels.
TEST(FaceSheetTest, EverySheetPassesTheLoaderChecks) {
  for (int n = 0; n < datagen::kFaceSheets; ++n) {
    FaceSheet s = DrawFaceSheet(n);
    EXPECT_EQ(CheckFaceSheet(32, 360, 8, s), "") << "ky" << n;
    EXPECT_EQ(s.palette[kTransparent], 0u) << "ky" << n;
    for (int image = 0; image < 10; ++image) {
      int drawn = 0;
      for (bool b : Silhouette(s, image)) drawn += b;
      EXPECT_GT(drawn, 120) << "ky" << n << " image " << image;
    }
  }
}

// Sheets with no family are people. Two people look alike only when their standing images and the
// bits 16..23 of their first 60 palette colours all match.
TEST(FaceSheetTest, PeopleVaryAndPosesDiffer) {
  std::set<std::vector<uint8_t>> looks;
  int people = 0;
  for (int n = 0; n < datagen::kFaceSheets; ++n) {
    if (!datagen::FaceSheetFamily(n).empty()) continue;
    ++people;
    FaceSheet s = DrawFaceSheet(n);
    // Parts and default colours together: the standing image with its palette.
    std::vector<uint8_t> key(s.indices.begin(), s.indices.begin() + kCell);
    // Only bits 16..23 of each of the first 60 palette colours go into the key.
    for (int i = 0; i < 60; ++i) key.push_back(uint8_t(s.palette[i] >> 16));
    looks.insert(key);
    // Only sheet 0's poses are compared: images 2..9 must each differ from the standing image in
    // more than 20 pixels. Image 1 is left out.
    if (n == 0) {
      for (int image = 2; image < 10; ++image) {
        EXPECT_GT(Differing(Silhouette(s, 0), Silhouette(s, image)), 20) << "image " << image;
      }
    }
  }
  // Exactly 91 people; at most six of them may share a look with another.
  EXPECT_EQ(people, 91);
  EXPECT_GE(static_cast<int>(looks.size()), 85);
}

// Nine monster sheets and person sheet 0 give ten standing silhouettes, 45 pairs, and each pair
// must differ in more than 80 pixels.
TEST(FaceSheetTest, MonsterFamiliesHaveTheirOwnSilhouettes) {
  const int monsters[] = {80, 81, 82, 83, 84, 85, 86, 87, 88};
  std::vector<std::vector<bool>> shapes;
  for (int n : monsters) {
    ASSERT_FALSE(datagen::FaceSheetFamily(n).empty()) << n;
    shapes.push_back(Silhouette(DrawFaceSheet(n), 0));
  }
  shapes.push_back(Silhouette(DrawFaceSheet(0), 0));  // a person
  for (size_t a = 0; a < shapes.size(); ++a) {
    for (size_t b = a + 1; b < shapes.size(); ++b) {
      EXPECT_GT(Differing(shapes[a], shapes[b]), 80) << a << " vs " << b;
    }
  }
}

// Each case spoils a copy of sheet 3 or passes a wrong size or depth, and the checker's message
// must equal the expected text exactly, so a change of wording fails here too.
TEST(FaceSheetTest, ChecksNameWhatIsWrong) {
  const FaceSheet good = DrawFaceSheet(3);
  struct Case {
    const char* name;
    int w, h, bits;
    std::function<void(FaceSheet&)> spoil;
    const char* expected;
  };
  const Case cases[] = {
      {"24-bit", 32, 360, 24, [](FaceSheet&) {}, "not 8-bit paletted"},
      {"wrong size", 32, 356, 8, [](FaceSheet&) {}, "not 32 x 360"},
      {"ink in pure black", 32, 360, 8, [](FaceSheet& s) { s.palette[254] = 0; },
       "palette entry 254 is drawn in pure black"},
      {"portrait without eyes", 32, 360, 8,
       [](FaceSheet& s) {
         // Within image 1 every pixel of index 55 or 56 is redrawn as 6, so the portrait keeps no
         // eyes colour.
         for (int i = kCell; i < 2 * kCell; ++i) {
           if (s.indices[i] == 55 || s.indices[i] == 56) s.indices[i] = 6;
         }
       },
       "image 1 draws no eyes colour"},
      {"standing without hair", 32, 360, 8,
       [](FaceSheet& s) {
         // Within image 0 every index below 5 is redrawn as 7, so the standing image keeps no hair
         // colour.
         for (int i = 0; i < kCell; ++i) {
           if (s.indices[i] < 5) s.indices[i] = 7;
         }
       },
       "image 0 draws no hair colour"},
  };
  // A fresh copy of the good sheet for every case keeps one spoil out of the next.
  for (const Case& c : cases) {
    FaceSheet s = good;
    c.spoil(s);
    EXPECT_EQ(CheckFaceSheet(c.w, c.h, c.bits, s), c.expected) << c.name;
  }
}

}  // namespace

// The editor's face picker offers sheets 0..79 but 48, 50, 52 and 76..79:
// every one of them shows a person.
TEST(FaceSheetTest, SheetsOfferedToTheEditorShowPeople) {
  // Sheets 0..79 apart from 48, 50, 52 and 76..79 must belong to no family.
  for (int n = 0; n < 80; ++n) {
    if (n == 48 || n == 50 || n == 52 || n >= 76) continue;
    EXPECT_TRUE(datagen::FaceSheetFamily(n).empty()) << "ky" << n;
  }
}

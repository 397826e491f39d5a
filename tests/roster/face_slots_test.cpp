// Face slots: sheet choice, recolouring through the palette, cutting and freeing.

#include "roster/face_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "model/character.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "platform/render_internal.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// The sheet's own colour of a palette index: distinct, never black.
uint32_t SheetColour(int i) { return MakeColor(i, (i * 7) & 255, 200 - (i % 50)); }

// Pixel (x, 0) of image 1 of the test sheet holds palette index x, (x, 1)
// index 32 + x, and (0..2, 2) the indices 251..253.
int PixelOf(int index) {
  // Index 251 maps to pixel 64, which is (0, 2) in a 32-wide image; indices below 64 are their own
  // pixel, so 40 is (8, 1).
  if (index >= 251) return 2 * 32 + (index - 251);
  return index;
}

class FaceSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a reset renderer and world.
    plat_ResetRenderer();
    ResetWorldForTest();
    QuitFlag = 0;
    // mkdtemp fills in the XXXXXX in place, giving each run its own folder; sheets go under
    // gdata/kyag inside it.
    char tmpl[] = "/tmp/face_slots_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(std::system(("mkdir -p " + dir_ + "/gdata/kyag").c_str()), 0);
    SetGameFolder(dir_.c_str());
    // Only sheets 00, 09, 10 and 99 exist, each marked with its own number;
    // ReloadFreeTwiceMissingSheetAndQuit relies on sheet 50 being absent.
    WriteSheet("ky00.bmp", 0);
    WriteSheet("ky09.bmp", 9);
    WriteSheet("ky10.bmp", 10);
    WriteSheet("ky99.bmp", 99);
  }
  void TearDown() override {
    // Every row is freed before the folder is removed and the renderer reset.
    for (int s = 0; s < kFaceSlotRows; s++) FreeFaceSlot(s);
    SetGameFolder("");
    ASSERT_EQ(std::system(("rm -rf " + dir_).c_str()), 0);
    plat_ResetRenderer();
  }

  // A 32 x 360 8-bit sheet; image 0's first pixel holds index 60 + mark so
  // tests can tell sheets apart.
  void WriteSheet(const char* name, int mark) {
    // Stride 32 is already a multiple of 4, so BMP rows need no padding; the file is 14 + 40 +
    // 1024 bytes of headers and palette, then 32 x 360 pixel bytes.
    const int w = 32, h = 360, stride = 32;
    std::vector<uint8_t> b(14 + 40 + 1024 + stride * h, 0);
    // Writes v little-endian, the byte order BMP headers use.
    auto put32 = [&](size_t at, uint32_t v) {
      for (int k = 0; k < 4; k++) b[at + k] = (v >> (8 * k)) & 255;
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    // Pixel data offset at 10, header size 40 at 14, width and height at 18 and 22, one plane at
    // 26, 8 bits per pixel at 28 and 256 palette colours at 46.
    put32(10, 14 + 40 + 1024);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 8;
    put32(46, 256);
    // Index 255 is black and fills every unused pixel; every other index gets SheetColour, whose
    // red equals the index, which SheetMark relies on.
    for (int i = 0; i < 256; i++) put32(54 + 4 * i, i == 255 ? 0 : SheetColour(i));
    std::vector<uint8_t> px(w * h, 255);
    px[0] = static_cast<uint8_t>(60 + mark);
    // Image 1 starts at sheet row 36: indices 0 to 31 go on its first row and 32 to 56 on its
    // second.
    for (int i = 0; i <= 56; i++) px[36 * w + (i < 32 ? i : w + i - 32)] = i;
    for (int i = 251; i <= 253; i++) px[36 * w + 2 * w + i - 251] = i;
    for (int y = 0; y < h; y++) {
      // A positive height makes the BMP bottom-up, so sheet row y is written to file row h - 1 -
      // y.
      for (int x = 0; x < w; x++) b[14 + 40 + 1024 + (h - 1 - y) * stride + x] = px[y * w + x];
    }
    FILE* f = std::fopen((dir_ + "/gdata/kyag/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }

  static uint32_t Portrait(int slot, int index) {
    // Pixel of image 1 at the place PixelOf gives, with the top byte masked off.
    return GetImagePixels(FaceSlots[slot][1])[PixelOf(index)] & 0xFFFFFF;
  }
  static int SheetMark(int slot) {
    // Red channel of image 0's first pixel, which is 60 + the sheet's mark, for example 69 for
    // ky09.
    return static_cast<int>(GetImagePixels(FaceSlots[slot][0])[0] & 0xFF0000) >> 16;
  }
  static void SetCustom(int id, int entry, int r, int g, int b) {
    FacePaletteEntry& e = CharacterFacePalettes[id].Entries[entry];
    e.Red = r;
    e.Green = g;
    e.Blue = b;
    e.On = 1;
  }

  std::string dir_;
};

TEST_F(FaceSlotTest, SheetPathsFollowTheTwoDigitRule) {
  const struct {
    int faceNumber;
    const char* path;
  } cases[] = {{1, "gdata\\kyag\\ky00.bmp"},
               {10, "gdata\\kyag\\ky09.bmp"},
               {11, "gdata\\kyag\\ky10.bmp"},
               {100, "gdata\\kyag\\ky99.bmp"}};
  for (const auto& c : cases) {
    // Face number n picks sheet n - 1 as two digits, so 1 gives ky00 and 100 gives ky99; the path
    // uses backslashes.
    EXPECT_EQ(FaceSheetPath(ChooseFaceIndex(0, c.faceNumber)), c.path) << c.faceNumber;
    LoadCharacterFace(0, 3, c.faceNumber);
    ASSERT_EQ(FaceSlotLoaded[3], 1);
    EXPECT_EQ(SheetMark(3), 60 + c.faceNumber - 1) << c.faceNumber;
  }
}

TEST_F(FaceSlotTest, FaceChoiceOwnForcedAndClassDefault) {
  ClassDefinitions[4].DefaultFaces[0] = 21;
  ClassDefinitions[4].DefaultFaces[1] = 35;
  const struct {
    const char* name;
    int own, forced, classId, gender, expected;
  } cases[] = {
      {"own face", 8, 0, 4, 0, 7},
      {"forced face wins", 8, 3, 4, 0, 2},
      {"male class default", 0, 0, 4, 0, 20},
      {"female class default", 0, 0, 4, 1, 34},
      {"class default 0 falls back to sheet 00", 0, 0, 5, 1, 0},
      {"class id out of range", 0, 0, 4000, 0, 0},
      {"a negative own face from a damaged save", -3, 0, 4, 0, 0},
      {"the lowest own face", INT32_MIN, 0, 4, 0, 0},
      {"the highest own face", INT32_MAX, 0, 4, 0, INT32_MAX - 1},
  };
  for (const auto& c : cases) {
    // The rows show own face n giving n - 1, a forced face overriding it, and face 0 falling back
    // to the class default for the gender minus 1, so 35 becomes 34.
    CharacterProfiles[12].FaceNumber = c.own;
    CharacterProfiles[12].Gender = c.gender;
    CharacterStates[12].Class = c.classId;
    EXPECT_EQ(ChooseFaceIndex(12, c.forced), c.expected) << c.name;
  }
  // Character ids below 0 or past the table give index 0.
  EXPECT_EQ(ChooseFaceIndex(-5, 0), 0);
  EXPECT_EQ(ChooseFaceIndex(kCharacterRows + 3, 0), 0);
  CharacterStates[12].Class = 0;
  ResetWorldForTest();
}

TEST_F(FaceSlotTest, CustomColoursShadeAndClamp) {
  SetCustom(7, 0, 0, 0, 0);        // hair: black
  SetCustom(7, 1, 255, 255, 255);  // skin: white
  SetCustom(7, 3, 200, 100, 50);   // other colour 1: its own shade table
  SetCustom(7, 2, 10, 20, 30);     // eyes: two shades
  SetCustom(7, 12, 40, 50, 60);    // eyebrows
  SetCustom(7, 13, 90, 80, 70);    // whites
  LoadCharacterFace(7, 60, 1);
  ASSERT_EQ(FaceSlotLoaded[60], 1);
  // The expected colours trace the shading. White skin gives E5, CC and B2 on indices 7 to 9, that
  // is 0.9, 0.8 and 0.7 of 255. Entry 3's (200, 100, 50) becomes (255, 130, 65) at 1.3 with red
  // clamped from 260, then 0.7, 0.6 and 0.5. Black hair shows as 1, 1, 1 rather than 0.
  const struct {
    int index;
    uint32_t colour;
  } cases[] = {
      {0, 0x010101},
      {2, 0x010101},
      {4, 0x010101},
      {5, 0xFFFFFF},
      {6, 0xFFFFFF},
      {7, 0xE5E5E5},
      {8, 0xCCCCCC},
      {9, 0xB2B2B2},
      {10, MakeColor(255, 130, 65)},
      {11, MakeColor(200, 100, 50)},
      {12, MakeColor(140, 70, 35)},
      {13, MakeColor(120, 60, 30)},
      {14, MakeColor(100, 50, 25)},
      {55, MakeColor(13, 26, 39)},
      {56, MakeColor(10, 20, 30)},
      {253, MakeColor(40, 50, 60)},
      {251, MakeColor(90, 80, 70)},
      {252, MakeColor(90, 80, 70)},
      // Entries without custom colours and indices outside the ramps keep the sheet's.
      {15, SheetColour(15)},
      {54, SheetColour(54)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Portrait(60, c.index), c.colour & 0xFFFFFF) << "palette index " << c.index;
  }
  // Loading does not rewrite entries marked On.
  EXPECT_EQ(CharacterFacePalettes[7].Entries[0].Red, 0);  // custom values stay as set
  EXPECT_EQ(CharacterFacePalettes[7].Entries[0].On, 1);
}

TEST_F(FaceSlotTest, WithoutCustomColoursTheSheetShowsAndIsStored) {
  CharacterProfiles[9].FaceNumber = 10;
  // Forced face 0 takes the own face 10, so the sheet is ky09 and the mark 69.
  LoadCharacterFace(9, 5, 0);
  ASSERT_EQ(FaceSlotLoaded[5], 1);
  EXPECT_EQ(SheetMark(5), 69);
  for (int i : {0, 3, 10, 14, 33, 54, 55, 56, 251, 252, 253}) {
    EXPECT_EQ(Portrait(5, i), SheetColour(i) & 0xFFFFFF) << "palette index " << i;
  }
  // With no custom colours, the load writes each entry's sheet colour back: FirstIndex + 1 for
  // entries 0 to 11, FirstIndex from entry 12 on, with On left at 0.
  for (int e = 0; e < kFaceColourEntries; e++) {
    const FaceColourRamp& ramp = kFaceColourRamps[e];
    uint32_t expect = SheetColour(e <= 11 ? ramp.FirstIndex + 1 : ramp.FirstIndex);
    const FacePaletteEntry& got = CharacterFacePalettes[9].Entries[e];
    EXPECT_EQ(MakeColor(got.Red, got.Green, got.Blue), expect) << "entry " << e;
    EXPECT_EQ(got.On, 0) << "entry " << e;
  }
  // Entries beyond 13 are not touched.
  EXPECT_EQ(CharacterFacePalettes[9].Entries[14].Red, 0);
  ResetWorldForTest();
}

TEST_F(FaceSlotTest, FixedClassEntriesOverrideOwnColours) {
  // Class 120 forces entries 3, 5 and 11 whatever the custom colours or On flags say; entry 4 and
  // the hair keep the character's (20, 40, 60).
  CharacterStates[8].Class = 120;
  for (int e = 0; e < kFaceColourEntries; e++) SetCustom(8, e, 20, 40, 60);
  CharacterFacePalettes[8].Entries[11].On = 0;  // fixed even without a custom colour
  LoadCharacterFace(8, 61, 1);
  EXPECT_EQ(Portrait(61, 11), MakeColor(174, 73, 66) & 0xFFFFFF);  // entry 3, shade 1
  EXPECT_EQ(Portrait(61, 21), MakeColor(164, 63, 56) & 0xFFFFFF);  // entry 5
  EXPECT_EQ(Portrait(61, 51), MakeColor(154, 53, 46) & 0xFFFFFF);  // entry 11
  EXPECT_EQ(Portrait(61, 16), MakeColor(20, 40, 60) & 0xFFFFFF);   // entry 4 keeps its own
  EXPECT_EQ(Portrait(61, 1), MakeColor(20, 40, 60) & 0xFFFFFF);    // hair
  // The record keeps the character's own colours.
  EXPECT_EQ(CharacterFacePalettes[8].Entries[3].Red, 20);
  int rgb[3] = {0, 0, 0};
  const struct {
    int classId, entry;
    bool fixed;
    int red;
  } cases[] = {{17, 3, true, 130}, {122, 11, true, 110}, {109, 5, true, 100}, {125, 3, true, 207},
               {120, 4, false, 0}, {16, 3, false, 0},    {0, 3, false, 0}};
  for (const auto& c : cases) {
    // Cleared on each pass, so a class without a fixed entry is expected to leave red at 0.
    rgb[0] = 0;
    EXPECT_EQ(FixedClassColour(c.classId, c.entry, rgb), c.fixed) << c.classId;
    EXPECT_EQ(rgb[0], c.red) << c.classId;
  }
  ResetWorldForTest();
}

TEST_F(FaceSlotTest, CharacterZeroAndOutOfRangeIdsStoreNothing) {
  // Ids 0, 2000 and -1 still load the sheet, but no palette is applied or stored, so index 1 keeps
  // the sheet colour.
  for (int id : {0, 2000, -1}) {
    LoadCharacterFace(id, 62, 1);
    ASSERT_EQ(FaceSlotLoaded[62], 1) << id;
    EXPECT_EQ(Portrait(62, 1), SheetColour(1) & 0xFFFFFF) << id;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(FaceSlotTest, ReloadFreeTwiceMissingSheetAndQuit) {
  LoadCharacterFace(0, 4, 1);
  // Handles from the first load, kept to check that the reload let go of them.
  std::vector<int> old(FaceSlots[4], FaceSlots[4] + kFaceSlotImages);
  LoadCharacterFace(0, 4, 11);
  EXPECT_EQ(SheetMark(4), 70);
  int w = 0, h = 0;
  // GetImageSize returns 0 here, and 3236 encodes 32 wide by 36 high, one image of the sheet.
  EXPECT_EQ(GetImageSize(FaceSlots[4][1], &w, &h), 0);
  EXPECT_EQ(w * 100 + h, 3236);
  // The old images are gone: each old handle is free or reused by the new load.
  for (int image : old) {
    bool reused = std::find(FaceSlots[4], FaceSlots[4] + kFaceSlotImages, image) !=
                  FaceSlots[4] + kFaceSlotImages;
    if (!reused) {
      // -1 from GetImageSize shows the handle no longer names an image.
      EXPECT_EQ(GetImageSize(image, &w, &h), -1) << image;
    }
  }
  FreeFaceSlot(4);
  EXPECT_EQ(FaceSlotLoaded[4], 0);
  EXPECT_EQ(FaceSlots[4][1], -1);
  // A second free on an unloaded row keeps it unloaded.
  FreeFaceSlot(4);
  EXPECT_EQ(FaceSlotLoaded[4], 0);

  // No sheet 50: loaded, nothing to draw.
  LoadCharacterFace(0, 6, 51);
  // Face 51 asks for ky50, which was never written: the slot counts as loaded with every handle
  // -1, and drawing handle -1 returns -1.
  EXPECT_EQ(FaceSlotLoaded[6], 1);
  for (int k = 0; k < kFaceSlotImages; k++) EXPECT_EQ(FaceSlots[6][k], -1);
  EXPECT_EQ(DrawImage(0, 0, FaceSlots[6][1], 1), -1);
  FreeFaceSlot(6);

  // With QuitFlag set the load leaves the row unloaded; the flag is cleared again afterwards.
  QuitFlag = 1;
  LoadCharacterFace(0, 7, 1);
  EXPECT_EQ(FaceSlotLoaded[7], 0);
  QuitFlag = 0;
}

}  // namespace

// Every frame of a fixed scripted run through the title, the scenario list
// and the strategy map's world, field and depth views and the system menu
// must come out as the recorded frames: the drawing may get faster, never
// different. The digests were first taken from the frames of the plain
// drawing code (no caches, each tile tinted as it is drawn), and re-recorded
// when later screens changed on purpose (looked at first). When the art of the data
// set or the look of a screen changes on purpose, run the test with
// TARNVEIL_PRINT_FRAME_DIGESTS=1, look at the screens, and paste the new table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "platform/headless.h"
#include "platform/kept_pool.h"
#include "platform/platform.h"
#include "platform/render_internal.h"
#include "tests/support/world_invariants.h"
#include "title/title_scene.h"
#include "title_game_fixture.h"

namespace {

// The run: intro and title menu, scenario list, the first turn of scenario 1
// (its phase notice closed) on the world view through its five display modes, the field view
// scrolled both ways, the depth view scrolled back, the system menu over it, and back to the field
// and world views.
constexpr const char* kRun =
    "frames 20\n"
    "frames 75\n"
    "move 400 315\n"
    "frames 2\n"
    "click 400 315\n"
    "frames 3\n"
    "move 340 148\n"
    "frames 2\n"
    "click 340 108\n"
    "frames 3\n"
    "key Enter\n"
    "hold Enter 49\n"  // closes the opening scene
    "until-scene 2 200\n"
    "until-scene 1 200\n"
    "frames 2\n"
    "key Enter\n"  // closes the aide's phase notice
    "frames 2\n"
    "key X\nframes 2\nkey X\nframes 2\nkey X\nframes 2\nkey X\nframes 2\nkey X\nframes 2\n"
    "move 300 200\n"
    "frames 2\n"
    "key Z\n"
    "frames 3\n"
    "hold Right 3\n"
    "hold Down 3\n"
    "move 420 260\n"
    "frames 3\n"
    "key X\n"
    "frames 3\n"
    "hold Left 2\n"
    "hold Up 2\n"
    "move 400 250\n"
    "frames 3\n"
    "rclick 400 300\n"
    "frames 3\n"
    "move 130 70\n"
    "frames 2\n"
    "rclick 400 300\n"
    "frames 3\n"
    "key X\n"
    "frames 3\n"
    "key Z\n"
    "frames 3\n";

constexpr int kBlock = 16;  // frames per recorded digest

// The recorded digests, one per block of 16 frames (the last may be short).
constexpr uint64_t kDigests[] = {
    0x221368ceccc623bbull, 0x1f23178d02283830ull, 0x7c9b493fca8f9664ull, 0x517072bb2ebf3b5full,
    0xa5ec0ff90b416066ull, 0x858a6b67cb9042e0ull, 0x88e990a4ea446bd6ull, 0xc32a5bc5f74d42d4ull,
    0x65b3a29e7c19e363ull, 0xefa96344cbcc90b1ull, 0xf3b22d78b49e5b02ull, 0xc25660595f96fad4ull,
    0x2bd9e9e6e6e08a24ull, 0x10537e83c70d448bull,
};

uint64_t FrameHash(const uint32_t* px) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    h ^= px[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<uint64_t> gFrames;
std::vector<uint64_t> gReadBack;

void RecordFrame(const uint32_t* px) {
  gFrames.push_back(FrameHash(px));
  // The read-back must be exactly what went to the backend.
  gReadBack.push_back(FrameHash(GetPresentedPixels()));
}

uint64_t BlockDigest(const std::vector<uint64_t>& frames, size_t first) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = first; i < frames.size() && i < first + kBlock; ++i) {
    h ^= frames[i];
    h *= 1099511628211ull;
  }
  return h;
}

class ScreenFramesTest : public TitleGameTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.empty()) << "the data set could not be generated";
    TitleGameTest::SetUp();
  }
};

TEST_F(ScreenFramesTest, AScriptedRunDrawsTheRecordedFrames) {
  gFrames.clear();
  gReadBack.clear();
  SetHeadlessPresentHook(RecordFrame);
  RunGame(kRun);
  SetHeadlessPresentHook(nullptr);
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(gReadBack, gFrames);

  std::vector<uint64_t> digests;
  for (size_t first = 0; first < gFrames.size(); first += kBlock) {
    digests.push_back(BlockDigest(gFrames, first));
  }
  if (std::getenv("TARNVEIL_PRINT_FRAME_DIGESTS")) {
    std::printf("frames: %zu\n", gFrames.size());
    for (uint64_t d : digests)
      std::printf("    0x%016llxull,\n", static_cast<unsigned long long>(d));
  }
  const std::vector<uint64_t> recorded(std::begin(kDigests), std::end(kDigests));
  ASSERT_EQ(digests.size(), recorded.size()) << "frames: " << gFrames.size();
  for (size_t b = 0; b < digests.size(); ++b) {
    EXPECT_EQ(digests[b], recorded[b]) << "frames " << b * kBlock << " to " << (b + 1) * kBlock - 1;
  }
  EXPECT_WORLD_VALID();
}

// The images of the first menus and transitions are decoded behind the
// title's frames, a share a frame: a few after the first frame, every one
// (the effect images aside, which a battle's intro decodes) by the end of
// the title's intro.
std::vector<int> gDecodedByFrame;

int CommonImagesDecoded(int* total) {
  const std::vector<const int*> images = [] {
    std::vector<const int*> all;
    auto add = [&all](const int* list, int count) {
      for (int i = 0; i < count; ++i) all.push_back(list + i);
    };
    add(WindowFrameImages, 7);
    add(&BarImage, 1);
    add(&UiSheetImage, 1);
    add(FadeImages, 3);
    add(GaugeImages, 3);
    add(GradeImages, 4);
    add(DigitImages, 10);
    add(ItemIconImages, 22);
    add(FaceIconImages, 100);
    add(WeaponImages, 250);
    return all;
  }();
  int decoded = 0;
  *total = static_cast<int>(images.size());
  for (const int* image : images) decoded += IsImageDecoded(*image) == 1;
  return decoded;
}

void CountDecoded(const uint32_t*) {
  int total = 0;
  gDecodedByFrame.push_back(CommonImagesDecoded(&total));
  if (gDecodedByFrame.size() == 1) gDecodedByFrame.push_back(total);
}

TEST_F(ScreenFramesTest, TheTitleDecodesTheMenusImagesBehindItsIntro) {
  gDecodedByFrame.clear();
  SetHeadlessPresentHook(CountDecoded);
  RunGame("frames 100\n");
  SetHeadlessPresentHook(nullptr);
  ASSERT_GT(gDecodedByFrame.size(), 92u);
  const int total = gDecodedByFrame[1];
  gDecodedByFrame.erase(gDecodedByFrame.begin() + 1);
  ASSERT_EQ(total, 401);
  // Presents before the title's first frame: none decoded; the first
  // frames: some, not all.
  EXPECT_LT(gDecodedByFrame[0], total);
  EXPECT_GT(gDecodedByFrame[5], 0);
  EXPECT_LT(gDecodedByFrame[5], total / 4);
  EXPECT_EQ(gDecodedByFrame[91], total) << "the common images still undecoded after the intro";
}

// Behind the intro's first frames the common images are decoded 8,192
// pixels a frame, the larger ones in parts over several frames: the pixels
// of the images decoded whole by a present never pass 8,192 times the
// frames decoded behind so far, and they keep coming; small images count
// at least 512 pixels each.
std::vector<int64_t> gPixelsDecodedByFrame;

std::vector<int> gImagesDecodedByFrame;

void CountPixelsDecoded(const uint32_t*) {
  const int* lists[][2] = {
      {WindowFrameImages, WindowFrameImages + 7},
      {&BarImage, &BarImage + 1},
      {&UiSheetImage, &UiSheetImage + 1},
      {GradeImages, GradeImages + 4},
      {GaugeImages, GaugeImages + 3},
      {FadeImages, FadeImages + 3},
      {DigitImages, DigitImages + 10},
      {ItemIconImages, ItemIconImages + 22},
  };
  int64_t pixels = 0;
  int images = 0;
  for (auto& list : lists) {
    for (const int* image = list[0]; image < list[1]; ++image) {
      int w = 0, h = 0;
      if (IsImageDecoded(*image) == 1 && GetImageSize(*image, &w, &h) == 0) {
        pixels += int64_t{w} * h;
        ++images;
      }
    }
  }
  gPixelsDecodedByFrame.push_back(pixels);
  gImagesDecodedByFrame.push_back(images);
}

TEST_F(ScreenFramesTest, TheTitleDecodesItsShareOfPixelsAFrameBehindTheIntro) {
  gPixelsDecodedByFrame.clear();
  gImagesDecodedByFrame.clear();
  SetHeadlessPresentHook(CountPixelsDecoded);
  RunGame("frames 42\n");
  SetHeadlessPresentHook(nullptr);
  ASSERT_GE(gPixelsDecodedByFrame.size(), 41u);
  // Present k (from 1) follows k - 1 frames' decoding; what the start-up
  // itself drew is whole at the first.
  const int64_t atStart = gPixelsDecodedByFrame[0];
  for (size_t k = 2; k <= 41; ++k) {
    EXPECT_LE(gPixelsDecodedByFrame[k - 1] - atStart, int64_t{8192} * static_cast<int64_t>(k - 1))
        << "present " << k;
    // Each image of its own file counts at least 512 pixels: 16 small
    // icons a frame at most, besides the end of one begun before.
    EXPECT_LE(gImagesDecodedByFrame[k - 1] - gImagesDecodedByFrame[k - 2], 17) << "present " << k;
  }
  // Over 100,000 pixels (the window frames, the bar, the grades) whole
  // after 20 frames, and more after 40.
  EXPECT_GT(gPixelsDecodedByFrame[20] - atStart, 100000);
  EXPECT_GT(gPixelsDecodedByFrame[40], gPixelsDecodedByFrame[20]);
}

// The clouds' blended rows and the pixels of the images decoded behind the
// intro take memory brought in with the start-up's frame: no later frame of
// the intro brings in a page of either, and what they hold stays within it;
// the rows of the clouds' fading in are kept with the first frame too.
struct IntroMemory {
  size_t blendedTouched, blendedUsed, decodingTouched, allTouched;
};
std::vector<IntroMemory> gIntroMemory;

int gFacesInDecodingMemory = -1;

void RecordIntroMemory(const uint32_t*) {
  size_t all = 0;
  for (int a = 0; a < kArenaCount; ++a) all += plat_ArenaTouched(a);
  gIntroMemory.push_back({plat_ArenaTouched(kArenaPreparedRows), plat_ArenaUsed(kArenaPreparedRows),
                          plat_DecodingMemoryTouched(), all});
  if (gIntroMemory.size() == 91) {
    gFacesInDecodingMemory = 0;
    for (int image : FaceIconImages) {
      const PlatImage* img = plat_FindImage(image);
      gFacesInDecodingMemory += img && plat_InDecodingMemory(img->px.data());
    }
  }
}

TEST_F(ScreenFramesTest, TheIntrosMemoryIsBroughtInWithTheFirstFrame) {
  gIntroMemory.clear();
  gFacesInDecodingMemory = -1;
  SetHeadlessPresentHook(RecordIntroMemory);
  RunGame("frames 95\n");
  SetHeadlessPresentHook(nullptr);
  ASSERT_GE(gIntroMemory.size(), 91u);
  const IntroMemory first = gIntroMemory[0];
  EXPECT_GT(first.blendedUsed, 0u) << "the clouds keep nothing";
  // The common images and the title's words: some 3 MB of pixels.
  EXPECT_GE(first.decodingTouched, size_t{3} << 20);
  for (size_t k = 2; k <= 90; ++k) {
    SCOPED_TRACE("present " + std::to_string(k));
    // The clouds fading in over the first frames: their rows kept ahead.
    if (k <= 20) {
      EXPECT_EQ(gIntroMemory[k - 1].blendedUsed, first.blendedUsed);
    }
    EXPECT_EQ(gIntroMemory[k - 1].blendedTouched, first.blendedTouched);
    EXPECT_EQ(gIntroMemory[k - 1].allTouched, first.allTouched) << "a kind's step ahead";
    EXPECT_LE(gIntroMemory[k - 1].blendedUsed, first.blendedTouched);
    EXPECT_EQ(gIntroMemory[k - 1].decodingTouched, first.decodingTouched);
  }
  EXPECT_EQ(gFacesInDecodingMemory, 100) << "face icons decoded behind the intro on the heap";
}

// The logo and the words are decoded behind the intro's frames before the
// frame that first draws them (the intro's 51st), not at start-up; the
// logo in parts, on four frames.
std::vector<int> gTitleWordsDecodedByFrame;
std::vector<int> gLogoDecodedByFrame;
int gTitleImageSizes[kTitleImageCount][2];

void CountTitleWordsDecoded(const uint32_t*) {
  int ready = 0;
  for (int n = 1; n < kTitleImageCount; ++n) {
    int found = 0, decoded = 0;
    for (int image = 1; image < 5000; ++image) {
      int w = 0, h = 0;
      if (GetImageSize(image, &w, &h) != 0 || w != gTitleImageSizes[n][0] ||
          h != gTitleImageSizes[n][1])
        continue;
      ++found;
      decoded += IsImageDecoded(image) == 1;
    }
    ready += found > 0 && decoded == found;
    if (n == 1) gLogoDecodedByFrame.push_back(found > 0 && decoded == found);
  }
  gTitleWordsDecodedByFrame.push_back(ready);
}

TEST_F(ScreenFramesTest, TheTitleDecodesItsLogoAndWordsBeforeTheyAreDrawn) {
  for (int n = 0; n < kTitleImageCount; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "tai%02d.bmp", n);
    std::ifstream in(std::filesystem::path(folder_) / "gdata" / name, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    ASSERT_TRUE(in) << name;
    int32_t w = 0, h = 0;
    std::memcpy(&w, header + 18, 4);
    std::memcpy(&h, header + 22, 4);
    gTitleImageSizes[n][0] = w;
    gTitleImageSizes[n][1] = h < 0 ? -h : h;
  }
  gTitleWordsDecodedByFrame.clear();
  gLogoDecodedByFrame.clear();
  SetHeadlessPresentHook(CountTitleWordsDecoded);
  RunGame("frames 60\n");
  SetHeadlessPresentHook(nullptr);
  ASSERT_GT(gTitleWordsDecodedByFrame.size(), 52u);
  // One present a frame of the intro, from its first; frame 50 is the
  // first to draw them.
  EXPECT_EQ(gTitleWordsDecodedByFrame[5], 0) << "decoded at start-up";
  EXPECT_EQ(gTitleWordsDecodedByFrame[49], kTitleImageCount - 1)
      << "not all decoded before the frame that first draws them";
  // Frames 42 to 45 decode a quarter of the logo each: whole at the
  // present of frame 46, not before.
  EXPECT_EQ(gLogoDecodedByFrame[45], 0) << "the logo decoded in fewer than four frames";
  EXPECT_EQ(gLogoDecodedByFrame[46], 1) << "the logo not decoded in four frames";
}

}  // namespace

// Battle scenes that the renderer draws through its kept and prepared paths
// (stretched rows kept and prepared for a blend, upright scaled parts kept,
// turned sprites walked within their hull and their walk kept for the
// second pass), filmed frame by frame and compared with the same scenes
// drawn with every shortcut off, and at a few points worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "art_spawn_log.h"
#include "effects/unit_body.h"
#include "frame/globals.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

constexpr int kW = 800, kH = 600;
using Film = std::vector<std::vector<uint32_t>>;

class SpeedPathSceneTest : public ArtSpawnLogTest {
 protected:
  void TearDown() override {
    plat_SetRenderShortcuts(true);
    PinRandomValue(-1);
    ArtSpawnLogTest::TearDown();
  }
  // A soft round spot on black (black corners, as the game's glows and
  // sparks have), w x h, of the colour at full strength.
  static int SoftSpot(int w, int h, uint32_t colour) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        const double f = 1.0 - std::sqrt(dx * dx + dy * dy);
        if (f <= 0) continue;
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
          const uint32_t c = (colour >> shift) & 0xFF;
          out |= static_cast<uint32_t>(c * std::min(1.0, f * 1.6)) << shift;
        }
        px[static_cast<size_t>(y) * w + x] = out;
      }
    }
    const int image = CreateBlankImage(w, h, 0);
    std::memcpy(GetImagePixels(image), px.data(), sizeof(uint32_t) * px.size());
    return image;
  }
  void SoftImages() {
    EffectImages[0] = SoftSpot(48, 48, 0xF0E0C0);     // glows, hand flashes
    EffectImages[1] = SoftSpot(14, 10, 0xFFC080);     // sparks
    EffectImages[111] = SoftSpot(40, 40, 0xFFFFFF);   // the missile's burst
    EffectImages[126] = SoftSpot(200, 90, 0xFFA040);  // the missile
    EffectImages[137] = SoftSpot(30, 30, 0xFFE0A0);   // the hand flash
    for (int n : {0, 1, 111, 126, 137}) EffectImageLoaded[n] = 1;
  }
  // The bright field under every frame: a light gradient, not white, so
  // that added light still shows.
  static void BrightField() {
    uint32_t* px = plat_BackBuffer();
    for (int y = 0; y < kH; y++) {
      for (int x = 0; x < kW; x++) {
        const uint32_t r = 0x90 + (x * 5 / kW) * 8, g = 0x98 + (y * 5 / kH) * 8;
        px[y * kW + x] = (r << 16) | (g << 8) | 0xA0;
      }
    }
  }
  // The scene run from a fresh harness for frames frames, each drawn over
  // the field; the frames as drawn.
  template <typename Start>
  Film Shoot(bool shortcuts, int frames, Start start) {
    SoftImages();
    FixRandomSeeds(41);
    plat_SetRenderShortcuts(shortcuts);
    start();
    Film film;
    for (int f = 0; f < frames; f++) {
      BrightField();
      RunFrame();
      plat_RenderFramePresented();
      film.emplace_back(plat_BackBuffer(), plat_BackBuffer() + kW * kH);
    }
    plat_SetRenderShortcuts(true);
    TearDown();  // a fresh harness for the next shot
    SetUp();
    return film;
  }
  // Frames that differ from the plain drawing, and the first of them.
  static int Differing(const Film& plain, const Film& fast, int* first) {
    int n = 0;
    *first = -1;
    for (size_t f = 0; f < plain.size(); f++) {
      if (plain[f] == fast[f]) continue;
      if (*first < 0) *first = static_cast<int>(f);
      n++;
    }
    return n;
  }
  static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * kW + x] & 0xFFFFFF;
  }
  // Every frame lights pixels over the field (the comparison is not of
  // empty frames), and the bottom corner, far from every fighter, shows the
  // field as laid: red 0x90 + 4 * 8, green 0x98 + 4 * 8, blue 0xA0.
  static void ExpectLitAndFieldKept(const Film& film) {
    for (size_t f = 0; f < film.size(); f++) {
      SCOPED_TRACE(f);
      EXPECT_EQ(At(film[f], 799, 599), 0xB0B8A0u);
      int lit = 0;
      for (int y = 0; y < kH; y++) {
        for (int x = 0; x < kW; x++) {
          const uint32_t p = At(film[f], x, y);
          const uint32_t r = 0x90 + (x * 5 / kW) * 8, g = 0x98 + (y * 5 / kH) * 8;
          lit += p != ((r << 16) | (g << 8) | 0xA0);
        }
      }
      EXPECT_GT(lit, 200);
    }
  }
  // The round-start glow over five fighters at once: the same stretched
  // picture at the same strength three times a frame (its rows kept, then
  // prepared for the blend and reused) and at two more strengths; and a
  // growing flash.
  void StartGlows() {
    const int tints[] = {5, 5, 5, 15, 20};
    const int units[] = {7, 8, 9, 1, 2};
    for (int k = 0; k < 5; k++) {
      const Effect& b = Effects[BodyOf(units[k])];
      const int index = SpawnEffectRecord(1, 2, 0);
      ASSERT_NE(index, kNoEffect);
      Effect& g = Effects[index];
      g.Duration = 10;
      g.X = b.X - 4;
      g.Y = b.Y - 2;
      g.Blend = 5;
      g.DrawKind = 2;
      g.ScaleX = g.ScaleY = 36;
      g.ScaleRate = g.ScaleRateY = 20;
      g.ScaleCurve = 10;
      g.Alpha = 200;
      g.Tint = tints[k];
    }
    // A large upright flash over the middle, scaled up: its rows sampled
    // once and prepared for the blend, then drawn onto several.
    const int index = SpawnEffectRecord(1, 2, 0);
    ASSERT_NE(index, kNoEffect);
    Effect& f = Effects[index];
    f.Duration = 10;
    f.X = 380;
    f.Y = 280;
    f.Blend = 5;
    f.ScaleX = 250;
    f.ScaleRate = 10;
    f.Alpha = 220;
    f.Tint = 10;
  }
  // Four fire-coloured missiles from unit 2 at unit 8, two striking: their
  // trails of sparks turned every way, each drawn twice (plain, then
  // tinted), and the missiles upright and scaled.
  void StartMissiles() {
    FillSingle(8, kAttackArt, 4, 1);
    for (int slot = 0; slot < 4; slot++) {
      HitRecords[8][slot].Art = 186;  // the first colour: fire
      HitRecords[8][slot].State = slot % 2 == 0 ? 1 : 0;
    }
    Quiet();
    StartKind(185, 2, 8);
  }
};

TEST_F(SpeedPathSceneTest, GlowsOverABrightFieldDrawAsPlainSampling) {
  const Film plain = Shoot(false, 12, [this] { StartGlows(); });
  const Film fast = Shoot(true, 12, [this] { StartGlows(); });
  const Film again = Shoot(true, 12, [this] { StartGlows(); });  // from what was kept
  int first = 0;
  EXPECT_EQ(Differing(plain, fast, &first), 0) << "first on frame " << first;
  EXPECT_EQ(Differing(plain, again, &first), 0) << "first on frame " << first;
  ExpectLitAndFieldKept(plain);
}

TEST_F(SpeedPathSceneTest, MissileTrailsDrawAsPlainSampling) {
  const Film plain = Shoot(false, 40, [this] { StartMissiles(); });
  const Film fast = Shoot(true, 40, [this] { StartMissiles(); });
  const Film again = Shoot(true, 40, [this] { StartMissiles(); });
  int first = 0;
  EXPECT_EQ(Differing(plain, fast, &first), 0) << "first on frame " << first;
  EXPECT_EQ(Differing(plain, again, &first), 0) << "first on frame " << first;
  ExpectLitAndFieldKept(plain);
}

}  // namespace

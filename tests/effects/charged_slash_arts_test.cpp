// The charged slash arts and the radial spark burst they share, run in the
// art harness.
#include "effects/arts/charged_slash_arts.h"

#include <gtest/gtest.h>

#include <vector>

#include "art_spawn_log.h"
#include "effects/arts/art_parts.h"
#include "effects/arts/art_sprites.h"
#include "platform/platform.h"

namespace {

// ChargedSlashTest gives ArtSpawnLogTest one helper: a ready art record on which
// SpawnRadialSparkBurst can be called directly.
class ChargedSlashTest : public ArtSpawnLogTest {
 protected:
  // An art record of unit `actor` with the context loaded, as the layer
  // runner leaves it for the routine.
  Effect& ArtRecord(int actor, int target) {
    Effect& e = Effects[StartKind(kDirectArtEffectId, actor, target)];
    LoadEffectContext(e);
    // The index is the record's offset in Effects, so CurrentEffectIndex names this record for
    // whatever reads it during the call.
    CurrentEffectIndex = static_cast<int>(&e - Effects);
    return e;
  }
};

TEST_F(ChargedSlashTest, RadialBurstRingsOnItsFirstFrameFlashesThroughItsLengthAndStopsWhenHeld) {
  for (int mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    Effect& body = Effects[BodyOf(3)];
    body.Mirror = mirror;
    Effect& e = ArtRecord(3, 9);
    // The burst point is 14 px behind the body's X when mirror is 0 and 5 px ahead when it is 1,
    // always 10 px above the body.
    const int px = body.X + (mirror == 0 ? -14 : 5), py = body.Y - 10;
    // The timers run from -1 to 18 so that frames before the start timer (1) and after the last
    // frame (16) are covered.
    for (int t = -1; t <= 18; t++) {
      SCOPED_TRACE(t);
      e.Timer = t;
      Made().clear();
      SpawnRadialSparkBurst(e, 1, 15, 10);
      // With a start timer of 1 and a length of 15, frame 1 gives 15 sprites (12 sparks, one glow,
      // one flash, one ring). Frames 2 to 15 give one flash, frame 16 gives a flash and a ring,
      // and any other frame gives nothing.
      const size_t expected = t == 1 ? 15 : t == 16 ? 2 : (t >= 2 && t <= 15) ? 1 : 0;
      ASSERT_EQ(Made().size(), expected);
      int sparks = 0, glows = 0, flashes = 0, rings = 0;
      for (int index : Made()) {
        const Effect& s = Effects[index];
        EXPECT_EQ(s.Id, 1);
        EXPECT_EQ(s.Layer, 2);
        EXPECT_EQ(s.X, px);
        EXPECT_EQ(s.Y, py);
        if (s.Image >= 4 && s.Image <= 7) {
          // The sparks come out in order at 30-degree steps, so 12 of them go round the circle,
          // each within 4 degrees of its step.
          EXPECT_NEAR(s.Angle, 30 * sparks, 4);
          EXPECT_TRUE(s.ScaleX >= 40 && s.ScaleX <= 60) << s.ScaleX;
          // The spin is never zero and its size lies between 5 and 15, in either direction.
          EXPECT_TRUE(s.Param1 != 0 && s.Param1 >= -15 && s.Param1 <= 15 &&
                      (s.Param1 >= 5 || s.Param1 <= -5))
              << s.Param1;
          EXPECT_TRUE(s.Timer >= -3 && s.Timer <= -1) << s.Timer;
          EXPECT_EQ(s.Duration, 15);
          EXPECT_EQ(s.Tint, 10);
          EXPECT_EQ(s.Alpha, 250);
          EXPECT_EQ(s.Param2, 50);
          EXPECT_EQ(s.EndFade, 11);
          sparks++;
        } else if (s.Image == 1) {
          EXPECT_EQ(s.Duration, 20);
          EXPECT_EQ(s.ScaleY, 20);
          EXPECT_EQ(s.ScaleCurve, 13);
          glows++;
        } else if (s.Image == 111 && s.Blend == kAdditiveBlend) {
          EXPECT_TRUE(s.ScaleX >= 10 && s.ScaleX <= 20) << s.ScaleX;
          EXPECT_EQ(s.ScaleRate, 20);
          EXPECT_EQ(s.Tint, 10);
          EXPECT_EQ(s.Duration, 8);
          flashes++;
        } else {
          EXPECT_EQ(s.Image, 111);
          EXPECT_EQ(s.Blend, kSubtractiveBlend);
          EXPECT_EQ(s.Tint, 0);
          EXPECT_EQ(s.ScaleRate, 50);
          rings++;
        }
      }
      EXPECT_EQ(sparks, t == 1 ? 12 : 0);
      EXPECT_EQ(glows, t == 1 ? 1 : 0);
      EXPECT_EQ(flashes, t >= 1 && t <= 16 ? 1 : 0);
      EXPECT_EQ(rings, t == 1 || t == 16 ? 1 : 0);
    }
    // Held, nothing is spawned, not even on the first frame.
    Made().clear();
    e.HoldMark = 1;
    for (int t : {1, 8, 16}) {
      e.Timer = t;
      SpawnRadialSparkBurst(e, 1, 15, 10);
    }
    EXPECT_TRUE(Made().empty());
    // Freeing the art record lets the sprites it made run out, so the pool returns to its baseline
    // within 60 frames.
    e.Id = 0;
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
}

TEST_F(ChargedSlashTest, RadialBurstSpinsBothWaysAndSurvivesAFullPool) {
  Effect& e = ArtRecord(8, 2);
  int left = 0, right = 0;
  // The spin sign differs from run to run, so six runs are expected to give at least one spark
  // each way.
  for (int run = 0; run < 6; run++) {
    Made().clear();
    e.Timer = 110;
    SpawnRadialSparkBurst(e, 110, 15, 5);
    for (int index : Made()) {
      if (Effects[index].Image >= 4 && Effects[index].Image <= 7) {
        (Effects[index].Param1 < 0 ? left : right)++;
      }
    }
    // Each run's sprites are freed at once, so repeated bursts never fill the pool.
    for (int index : Made()) Effects[index].Id = 0;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  // With two records free only two sprites are made; the rest are skipped.
  std::vector<int> taken = FillPoolTo(kEffectCount - 2);
  Made().clear();
  SpawnRadialSparkBurst(e, 110, 15, 5);
  EXPECT_EQ(Made().size(), 2u);
  EXPECT_EQ(CountActive(), kEffectCount);
  for (int i : taken) Effects[i].Id = 0;
}

}  // namespace

// The homing orb on its own, and the drain and pillar arts in the art
// harness.
#include "effects/arts/drain_arts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "art_timeline.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "platform/platform.h"

namespace {

class HomingOrbTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    MakeEffectImages();  // image 2: a 14-pixel square
  }
  int Orb(int x, int y, int toX, int toY, int delay, int fast) {
    const int i = AllocateEffect(0);
    Effect& o = Effects[i];
    o = EffectRecord(kHomingOrbEffectId, 2, x, y);
    o.Timer = -delay;
    o.ScaleRate = toX;
    o.ScaleRateY = toY;
    o.Image = 2;
    o.ScaleX = 100;
    o.Param1 = fast;
    return i;
  }
  // One frame of the orb on a cleared buffer: lit pixels and the brightest.
  std::pair<int, int> Step(int i) {
    uint32_t* px = GetBackBufferPixels();
    std::fill(px, px + 800 * 600, 0u);
    CurrentEffectIndex = i;
    UpdateArtEffect093(Effects[i]);
    int lit = 0, peak = 0;
    for (int k = 0; k < 800 * 600; k++) {
      lit += px[k] != 0;
      peak = std::max(peak, static_cast<int>(px[k] & 0xFF));
    }
    return {lit, peak};
  }
};

TEST_F(HomingOrbTest, ADelayedOrbShowsNothingThenGrowsFromFaintAndSmall) {
  const int i = Orb(300, 200, 300, 200, 4, 0);
  for (int f = 0; f < 4; f++) {
    EXPECT_EQ(Step(i).first, 0) << f;
    EXPECT_EQ(Effects[i].X, 300);
  }
  std::pair<int, int> look[7];
  for (int t = 0; t <= 6; t++) look[t] = Step(i);
  for (int t = 1; t <= 5; t++) EXPECT_LT(look[t - 1].first, look[t].first) << t;  // 15 .. 100 %
  EXPECT_EQ(look[5].first, look[6].first);                                        // full size
  EXPECT_LT(look[0].second * 3, look[1].second);  // alpha 50, then 200
  EXPECT_EQ(look[1].second, look[6].second);
  EXPECT_DOUBLE_EQ(HomingOrbScaleFactor(0), 0.15);
  EXPECT_DOUBLE_EQ(HomingOrbScaleFactor(100), 0.75);
  EXPECT_DOUBLE_EQ(HomingOrbScaleFactor(104), 0.15);
}

TEST_F(HomingOrbTest, AnOrbStartingOnItsDestinationScattersFliesBackAndShrinksAway) {
  struct Case {
    int fast;
    int toX, toY;  // destination before the centring shift
  } cases[] = {{0, 300, 200}, {1, 300, 200}, {0, 5000, -4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toX);
    SeedRandomUpTo(7);
    const int i = Orb(300, 200, c.toX, c.toY, 0, c.fast);
    Step(i);  // frame 0: centred (13 pixels for the 14-pixel image) and the first scatter step
    EXPECT_EQ(Effects[i].ScaleRate, c.toX + 13);
    EXPECT_NE(Effects[i].X, 313);
    int frames = 1;
    while (Effects[i].Id == kHomingOrbEffectId && Effects[i].Timer < 100 && frames < 200) {
      Step(i);
      frames++;
    }
    const bool reachable = c.toX == 300;
    if (reachable) {
      EXPECT_EQ(Effects[i].X, 313);
      EXPECT_EQ(Effects[i].Y, 213);
      EXPECT_LT(frames, c.fast ? 12 : 16);
    } else {
      EXPECT_EQ(frames, 100);  // never arrives: goes on from 99 where it stands
    }
    int tail = 0;
    while (Effects[i].Id == kHomingOrbEffectId && tail < 20) {
      Step(i);
      tail++;
    }
    // The arrival frame is drawn at 75 %; then 101 .. 104. An orb that never
    // arrived shrinks through 100 .. 104.
    EXPECT_EQ(tail, reachable ? 4 : 5);
  }
}

TEST_F(HomingOrbTest, AHeldOrbKeepsItsPlaceAndTimerAndIsStillDrawn) {
  const int i = Orb(300, 200, 100, 100, 0, 0);
  for (int f = 0; f < 9; f++) Step(i);
  const Effect before = Effects[i];
  Effects[i].HoldMark = 1;
  EXPECT_GT(Step(i).first, 0);
  EXPECT_EQ(Effects[i].X, before.X);
  EXPECT_EQ(Effects[i].Timer, before.Timer);
  Effects[i].HoldMark = 0;
  Step(i);
  EXPECT_NE(Effects[i].X, before.X);
}

}  // namespace

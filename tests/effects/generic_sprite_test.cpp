// The generic sprite: scale curves, pulses, fades, late images, position
// modes, the start sound, holding; the tints and directed sprites.
#include <cmath>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "effects/effect_gallery.h"
#include "map/map_view.h"

namespace {

// Each test starts with the UI up and the map scroll at zero, and TearDown zeroes it again,
// because position mode 1 subtracts the scroll and a leftover value would shift every expected
// base.
class GenericSpriteTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    StartUi();
    MapScrollX = MapScrollY = 0;
  }
  void TearDown() override {
    MapScrollX = MapScrollY = 0;
    EffectTest::TearDown();
  }
  // A sprite of scale 100, alphas 200 (tinted) and 100 (plain), image 5.
  static Effect Sprite(int curve, int timer, int duration) {
    // Value-initialised, so every field not set below starts at 0. That includes StartFade,
    // EndFade, Param3 and PositionMode, and the cases rely on those defaults.
    Effect e{};
    e.Id = 1;
    e.ScaleCurve = curve;
    e.Timer = timer;
    e.Duration = duration;
    e.ScaleX = 100;
    e.ScaleY = 60;
    e.Alpha = 200;
    e.Param2 = 100;
    e.Image = 5;
    return e;
  }
};

// One expected result of ComputeGenericSpriteLook. The stretched looks in the cases expect Scale 0
// and carry their size in Width and Height instead.
struct LookCase {
  const char* name;
  Effect e;
  double scale;
  int w, h, plain, tint, image;
};

// EXPECT rather than ASSERT, with the case name streamed into each check, so one run reports every
// mismatching case and field instead of stopping at the first.
void ExpectLooks(const std::vector<LookCase>& cases) {
  for (const LookCase& c : cases) {
    SpriteLook look = ComputeGenericSpriteLook(c.e);
    EXPECT_NEAR(look.Scale, c.scale, 1e-9) << c.name;
    EXPECT_EQ(look.Width, c.w) << c.name;
    EXPECT_EQ(look.Height, c.h) << c.name;
    EXPECT_EQ(look.PlainAlpha, c.plain) << c.name;
    EXPECT_EQ(look.TintAlpha, c.tint) << c.name;
    EXPECT_EQ(look.Image, c.image) << c.name;
  }
}

// Returns a copy with the per-frame growth rates set, for the curves whose expected size depends
// on ScaleRate and ScaleRateY.
Effect With(Effect e, int rate, int rateY) {
  e.ScaleRate = rate;
  e.ScaleRateY = rateY;
  return e;
}

// Worked numbers with S = 100 and D = 20. Curve 0 at frame 4 with rate 5 gives 1 + 4 × 0.05 = 1.2.
// Curve 1 rises to 3 / (20/2) = 0.3, then falls back as (20 − 14) / 10 = 0.6. With D = 14, 100 / 7
// truncates to 14, so frame 2 gives 0.28, not 2/7. Curve 2 loses 5 a frame: 100 − 25 = 0.75. Curve
// 14 scales the alphas by (20 − 5) / 20: 100 → 75 and 200 → 150. Curve 10 widens 100 by 2 × 50% to
// 200 and 60 by 2 × 100% to 180.
TEST_F(GenericSpriteTest, ScaleCurves) {
  // Durations are long enough that no closing transition applies (EndFade 0
  // divides alphas in the last 3 frames only).
  std::vector<LookCase> cases = {
      {"0 grows by the rate", With(Sprite(0, 4, 20), 5, 0), 1.2, 100, 60, 100, 200, 5},
      {"1 rises", Sprite(1, 3, 20), 0.3, 100, 60, 100, 200, 5},
      {"1 falls from the middle", Sprite(1, 14, 20), 0.6, 100, 60, 100, 200, 5},
      {"1 truncates S / (D/2)", Sprite(1, 2, 14), 0.28, 100, 60, 100, 200, 5},
      {"2 shrinks", Sprite(2, 5, 20), 0.75, 100, 60, 100, 200, 5},
      {"3 grows", Sprite(3, 4, 20), 0.4, 100, 60, 100, 200, 5},
      {"3 capped at S", Sprite(3, 16, 20), 1.0, 100, 60, 100, 200, 5},
      {"4 stretched, alphas halved on frame 0", Sprite(4, 0, 20), 0, 100, 60, 50, 100, 5},
      {"4 later", Sprite(4, 1, 20), 0, 100, 60, 100, 200, 5},
      {"5 as 0", With(Sprite(5, 2, 20), 10, 0), 1.2, 100, 60, 100, 200, 5},
      {"6 stretched growth", With(Sprite(6, 2, 20), 50, 25), 0, 100, 30, 100, 200, 5},
      {"7 frame 1", Sprite(7, 1, 20), 0.5, 100, 60, 100, 200, 5},
      {"7 frame 3", Sprite(7, 3, 20), 1.0, 100, 60, 100, 200, 5},
      {"8 frame 0 image + 2", Sprite(8, 0, 20), 1.0, 100, 60, 100, 200, 7},
      {"8 frame 1 image + 1", Sprite(8, 1, 20), 1.0, 100, 60, 100, 200, 6},
      {"8 frame 2", Sprite(8, 2, 20), 1.0, 100, 60, 100, 200, 5},
      {"9 swells to twice S", Sprite(9, 10, 20), 2.0, 100, 60, 100, 200, 5},
      {"9 after the middle", Sprite(9, 11, 20), 1.0, 100, 60, 100, 200, 5},
      {"10 stretched by rate", With(Sprite(10, 2, 20), 50, 100), 0, 200, 180, 100, 200, 5},
      {"11 frame 1 at half", Sprite(11, 1, 20), 0, 50, 30, 100, 200, 5},
      {"12 shrinks to its floor", With(Sprite(12, 9, 20), 10, 0), 0.6, 100, 60, 100, 200, 5},
      {"13 grows to its cap", With(Sprite(13, 9, 20), 10, 0), 0.6, 100, 60, 100, 200, 5},
      {"14 fades alphas", Sprite(14, 5, 20), 1.0, 100, 60, 75, 150, 5},
  };
  // Timers stay at least four frames before the end, so the EndFade 0 alpha division never mixes
  // into these expectations.
  ExpectLooks(cases);
}

TEST_F(GenericSpriteTest, ShortDurationsDrawAtTheBaseScale) {
  // Curves dividing by Duration / 2 or Duration: 0 and 1 frames.
  for (int d : {0, 1}) {
    for (int curve : {1, 2, 3, 9, 14}) {
      Effect e = Sprite(curve, 0, d);
      e.EndFade = 13;  // no closing transition
      SpriteLook look = ComputeGenericSpriteLook(e);
      EXPECT_NEAR(look.Scale, 1.0, 1e-9) << "curve " << curve << " duration " << d;
      EXPECT_EQ(look.PlainAlpha, 100) << curve << " " << d;
      EXPECT_EQ(look.TintAlpha, 200) << curve << " " << d;
    }
  }
  // Curve 2 is never below 0.1, even on its last frame.
  Effect last = Sprite(2, 19, 20);  // 100 - 5 x 19 would be 0.05
  last.EndFade = 13;
  // Curve 2's step of 5 a frame would reach 5 on frame 19, yet the look is held at the 0.1 floor.
  EXPECT_NEAR(ComputeGenericSpriteLook(last).Scale, 0.1, 1e-9);
}

// Param3 picks the pulse and Phase its step. Pulse 1 swells to 1.1 on phase 1 only. Pulse 2 grows
// to 1.2 and cuts the alphas to 30% on phase 2, and shows 1.1 with 80% on phase 3. Pulse 3 raises
// the alphas 10% per phase and leaves the scale alone. Pulse 4 does the same and adds a 1% swell
// per step; on phase 0 it changes nothing.
TEST_F(GenericSpriteTest, PulsesByPhase) {
  struct Case {
    int pulse, phase;
    double scale;
    int plain, tint;
  } cases[] = {
      {1, 0, 1.0, 100, 200},  {1, 1, 1.1, 100, 200}, {1, 2, 1.0, 100, 200}, {2, 3, 1.1, 80, 160},
      {2, 2, 1.2, 30, 60},    {3, 1, 1.0, 110, 220}, {3, 2, 1.0, 120, 240}, {4, 3, 1.01, 110, 220},
      {4, 2, 1.02, 120, 240}, {4, 0, 1.0, 100, 200},
  };
  for (const Case& c : cases) {
    // Curve 0 with no rate keeps the base scale 1.0, and timer 5 of 20 is far from the closing
    // frames, so only the pulse alters the look.
    Effect e = Sprite(0, 5, 20);
    e.Param3 = c.pulse;
    e.Phase = c.phase;
    SpriteLook look = ComputeGenericSpriteLook(e);
    EXPECT_NEAR(look.Scale, c.scale, 1e-9) << c.pulse << "/" << c.phase;
    EXPECT_EQ(look.PlainAlpha, c.plain) << c.pulse << "/" << c.phase;
    EXPECT_EQ(look.TintAlpha, c.tint) << c.pulse << "/" << c.phase;
  }
}

TEST_F(GenericSpriteTest, ClosingTransitions) {
  auto fade = [](int endFade, int left, int image = 5) {
    // "left" counts the frames still to run, including this one. For example, left 1 puts Timer at
    // 19, the last frame of a 20-frame life.
    Effect e = Sprite(4, 20 - left, 20);  // stretched: w 100, h 60
    e.EndFade = endFade;
    e.Image = image;
    return e;
  };
  auto rotated = [](int endFade, int left) {
    Effect e = Sprite(0, 20 - left, 20);
    e.EndFade = endFade;
    return e;
  };
  // Transitions only touch the closing frames. EndFade 0 leaves four-before alone, halves the
  // alphas at three before and quarters them on the last. EndFade 11 steps images by position: 3
  // becomes 4 at five before, 5 becomes 6 only from three before, and image 9 is left as is.
  std::vector<LookCase> cases = {
      {"0 four before: nothing", rotated(0, 4), 1.0, 100, 60, 100, 200, 5},
      {"0 three before: / 2", rotated(0, 3), 1.0, 100, 60, 50, 100, 5},
      {"0 last: / 4", rotated(0, 1), 1.0, 100, 60, 25, 50, 5},
      {"1 five before: x 0.8", rotated(1, 5), 0.8, 100, 60, 100, 200, 5},
      {"1 last: x 0.1", rotated(1, 1), 0.1, 100, 60, 100, 200, 5},
      {"2 last: x 2 and / 4", rotated(2, 1), 2.0, 100, 60, 25, 50, 5},
      {"5 four before: x 0.6 and / 2", rotated(5, 4), 0.6, 100, 60, 50, 100, 5},
      {"6 two before: x 1.8 and / 4", rotated(6, 2), 1.8, 100, 60, 25, 50, 5},
      {"3 two before: image + 1", rotated(3, 2), 1.0, 100, 60, 100, 200, 6},
      {"3 last: image + 2", rotated(3, 1), 1.0, 100, 60, 100, 200, 7},
      {"4 two before: half size", fade(4, 2), 0, 50, 30, 100, 200, 5},
      {"7 five before: width 85%", fade(7, 5), 0, 85, 60, 100, 200, 5},
      {"8 last: height 25%", fade(8, 1), 0, 100, 15, 100, 200, 5},
      {"11 from 3: 4 at five before", fade(11, 5, 3), 0, 100, 60, 100, 200, 4},
      {"11 from 5: unchanged at four before", fade(11, 4, 5), 0, 100, 60, 100, 200, 5},
      {"11 from 5: 6 at three before", fade(11, 3, 5), 0, 100, 60, 100, 200, 6},
      {"11 from 9: not run on", fade(11, 1, 9), 0, 100, 60, 100, 200, 9},
      {"12 last: 8, alphas 25%", fade(12, 1, 7), 0, 100, 60, 25, 50, 8},
  };
  ExpectLooks(cases);
  // 9 and 10 keep the narrowed sprite centred.
  SpriteLook nine = ComputeGenericSpriteLook(fade(9, 1));
  EXPECT_EQ(nine.Width, 25);
  // BaseX moves in by half the width lost, (100 − 25) / 2 = 37, so the narrowed sprite keeps the
  // centre of the full 100-wide one.
  EXPECT_EQ(nine.BaseX, (100 - 25) / 2);
  SpriteLook ten = ComputeGenericSpriteLook(fade(10, 2));
  // EndFade 10 two frames before leaves 24 of the 60 rows, and BaseY moves down by (60 − 24) / 2 =
  // 18.
  EXPECT_EQ(ten.Height, 24);
  EXPECT_EQ(ten.BaseY, (60 - 24) / 2);
}

// StartFade 3 ramps scale and alphas together: three quarters at frame 2 and full at frame 3.
// StartFade 7 shows AltImage2 on frame 0 and AltImage1 on frame 1, then the sprite's own image
// from frame 2.
TEST_F(GenericSpriteTest, OpeningTransitionsAndLateImages) {
  auto open = [](int startFade, int t) {
    Effect e = Sprite(0, t, 20);
    e.StartFade = startFade;
    e.AltImage1 = 11;
    e.AltImage2 = 12;
    return e;
  };
  std::vector<LookCase> cases = {
      {"1 frame 0", open(1, 0), 1.0, 100, 60, 25, 50, 5},
      {"2 frame 1", open(2, 1), 0.5, 100, 60, 100, 200, 5},
      {"3 frame 2", open(3, 2), 0.75, 100, 60, 75, 150, 5},
      {"3 frame 3", open(3, 3), 1.0, 100, 60, 100, 200, 5},
      {"5 frame 0", open(5, 0), 1.0, 100, 15, 25, 50, 5},
      {"6 frame 1", open(6, 1), 1.0, 50, 30, 50, 100, 5},
      {"7 frame 0", open(7, 0), 1.0, 100, 60, 100, 200, 12},
      {"7 frame 1", open(7, 1), 1.0, 100, 60, 100, 200, 11},
      {"7 frame 2", open(7, 2), 1.0, 100, 60, 100, 200, 5},
  };
  ExpectLooks(cases);
  // Late images over a life of 8 frames.
  std::vector<int> shown;
  for (int t = 0; t < 8; t++) {
    Effect e = Sprite(0, t, 8);
    e.AltImage1 = 55;
    e.AltImage2 = 56;
    shown.push_back(ComputeGenericSpriteLook(e).Image);
  }
  // Over an 8-frame life, frames 0 to 4 keep image 5. AltImage1 replaces it on frame 5 and
  // AltImage2 on frames 6 and 7.
  EXPECT_EQ(shown, (std::vector<int>{5, 5, 5, 5, 5, 55, 56, 56}));
  Effect zero = Sprite(0, 7, 8);
  zero.AltImage2 = 9999;
  // The last frame would show AltImage2, but the value 9999 comes back as image 0.
  EXPECT_EQ(ComputeGenericSpriteLook(zero).Image, 0);
}

TEST_F(GenericSpriteTest, PositionModes) {
  MapScrollX = 320;
  MapScrollY = 64;
  // Record 30 acts as the acting unit's body at 200, 150. The cases either name it through
  // ActingUnitSprite or give kNoEffect for no body.
  Effects[30] = EffectRecord(3, 5, 200, 150);
  struct Case {
    int mode, body, visible, x, y;
  } cases[] = {
      {0, 30, 1, 400, 300}, {1, 30, 1, 80, 236},     {2, 30, 1, 200, 150},
      {3, 30, 1, 600, 450}, {2, kNoEffect, 0, 0, 0}, {3, kNoEffect, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Effect e = Sprite(0, 0, 10);
    e.X = 400;
    e.Y = 300;
    e.PositionMode = c.mode;
    ActingUnitSprite = c.body;
    SpriteLook look = ComputeGenericSpriteLook(e);
    EXPECT_EQ(look.Visible, c.visible) << c.mode;
    if (c.visible) {
      EXPECT_EQ(look.BaseX, c.x) << c.mode;
      EXPECT_EQ(look.BaseY, c.y) << c.mode;
    }
  }
}

TEST_F(GenericSpriteTest, DelayedSpriteDrawsItsFramesAndSoundsOnce) {
  MakeEffectImages();
  WriteGameFile("se/se019.wav", ShortWav());
  LoadSoundEffect(19);
  // The log is cleared after loading, so PlayedEffects lists only what this sprite's frames start.
  ClearHeadlessSoundLog();
  Effect& e = Place(0, 1, 2);
  e.Timer = -3;
  e.Duration = 10;
  e.X = 100;
  e.Y = 100;
  e.Image = 12;  // 34 x 34
  e.Param2 = 255;
  e.Blend = 0;
  e.ScaleX = 100;
  e.StartSound = 19;
  e.EndFade = 13;
  std::vector<int> drawn;
  int frames = 0;
  // Loops while record 0 still holds Id 1. The 50-frame cap ends the test instead of hanging if
  // the record is never freed.
  while (Effects[0].Id == 1 && frames < 50) {
    ClearBackBuffer(0);
    RunEffectLayer(2);
    drawn.push_back(PixelAt(120, 120) == EffectImageColour(12));
    frames++;
  }
  EXPECT_EQ(frames, 13);
  // Timer −3 gives three undrawn frames before the record reaches frame 0. Then Duration 10 draws
  // ten frames, 13 in all, while the start sound plays only once.
  EXPECT_EQ(drawn, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(PlayedEffects(), std::vector<int>{19});
}

// While HoldMark is set the sprite is still drawn each frame, but its timer, its move by
// VelocityX, its spin by Param1 and its start sound all wait.
TEST_F(GenericSpriteTest, HeldSpriteIsDrawnButKeepsItsFrame) {
  MakeEffectImages();
  WriteGameFile("se/se019.wav", ShortWav());
  LoadSoundEffect(19);
  ClearHeadlessSoundLog();
  Effect& e = Place(0, 1, 2);
  e.Duration = 5;
  e.X = 100;
  e.Y = 100;
  e.Image = 12;
  e.Param2 = 255;
  e.ScaleX = 100;
  e.VelocityX = 3;
  e.Param1 = 10;
  e.StartSound = 19;
  e.HoldMark = 1;
  for (int frame = 0; frame < 4; frame++) {
    ClearBackBuffer(0);
    RunEffectLayer(2);
    EXPECT_EQ(PixelAt(120, 120), EffectImageColour(12)) << frame;
  }
  EXPECT_EQ(Effects[0].Timer, 0);
  EXPECT_EQ(Effects[0].X, 100);
  EXPECT_EQ(Effects[0].Angle, 0);
  EXPECT_TRUE(PlayedEffects().empty());
  Effects[0].HoldMark = 0;
  // One frame without the hold advances everything by one step: Timer 1, X 100 + 3 and Angle 10.
  // The held start sound is played at that point.
  RunEffectLayer(2);
  EXPECT_EQ(Effects[0].Timer, 1);
  EXPECT_EQ(Effects[0].X, 103);
  EXPECT_EQ(Effects[0].Angle, 10);
  EXPECT_EQ(PlayedEffects(), std::vector<int>{19});
}

TEST_F(GenericSpriteTest, SpinAndPhaseWrap) {
  Effect& e = Place(0, 1, 2);
  e.Duration = 100;
  e.Param1 = -100;
  e.Timer = -1;
  // Timer −1 becomes 0 on this run, and the angle only starts turning on the following frame.
  RunEffectLayer(2);  // reaching 0 does not advance
  EXPECT_EQ(e.Angle, 0);
  std::vector<int> angles, phases;
  for (int i = 0; i < 5; i++) {
    RunEffectLayer(2);
    angles.push_back(e.Angle);
    phases.push_back(e.Phase);
  }
  // Spin −100 a frame wraps into 0..359: −100 → 260, 160, 60, −40 → 320, 220. Phase meanwhile
  // cycles through 1, 2, 3, 0.
  EXPECT_EQ(angles, (std::vector<int>{260, 160, 60, 320, 220}));
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(GenericSpriteTest, AdditiveTintedSpriteAddsItsTintedPass) {
  int image = MakeSolidImage(20, 20, 0x808080);
  EffectImages[0] = image;
  ClearBackBuffer(0x102030);
  Effect& e = Place(0, 1, 2);
  e.Duration = 10;
  e.X = 200;
  e.Y = 200;
  e.Blend = 5;
  e.ScaleX = 100;
  // With Param2 at 0 only the tinted pass draws, so the result is backdrop plus tinted image under
  // Blend 5.
  e.Param2 = 0;  // no plain pass
  e.Alpha = 255;
  e.Tint = 6;  // pale green (205, 255, 205)
  e.EndFade = 13;
  RunEffectLayer(2);
  // Image centred in the 40 x 40 cell: 210..229.
  uint32_t px = PixelAt(219, 219);
  int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
  // Red is 0x10 + 128 × 205 / 255 = 16 + 102 = 118. Green adds the full 0x80 because the tint's
  // green is 255. The tolerance of 2 covers rounding in the blend.
  EXPECT_NEAR(r, 0x10 + 0x80 * 205 / 255, 2);
  EXPECT_NEAR(g, 0x20 + 0x80, 2);
  EXPECT_NEAR(b, 0x30 + 0x80 * 205 / 255, 2);
  // Columns 209 and 230 lie just outside the image's 210..229, so they keep the cleared backdrop.
  EXPECT_EQ(PixelAt(209, 219), 0x102030u);
  EXPECT_EQ(PixelAt(230, 219), 0x102030u);
}

TEST(EffectTint, Table) {
  struct Case {
    int index, r, g, b;
  } cases[] = {
      {0, 255, 255, 255},  {1, 255, 205, 205},  {5, 255, 5, 5},      {8, 105, 255, 105},
      {15, 5, 5, 255},     {16, 255, 255, 205}, {23, 255, 105, 255}, {30, 5, 255, 255},
      {31, 255, 225, 165}, {35, 85, 45, 15},    {36, 235, 105, 105}, {40, 115, 5, 5},
      {44, 15, 145, 15},   {50, 5, 5, 115},     {51, 235, 235, 105}, {58, 175, 45, 175},
      {65, 5, 115, 115},   {66, 225, 225, 225}, {70, 105, 105, 105}, {73, 195, 95, 0},
      {76, 184, 80, 58},   {80, 125, 5, 255},   {81, 105, 195, 215}, {84, 45, 105, 95},
      {85, 250, 0, 50},    {89, 250, 0, 100},
  };
  for (const Case& c : cases) {
    int r = -1, g = -1, b = -1;
    ASSERT_EQ(GetEffectTintColour(c.index, &r, &g, &b), 1) << c.index;
    EXPECT_EQ(r, c.r) << c.index;
    EXPECT_EQ(g, c.g) << c.index;
    EXPECT_EQ(b, c.b) << c.index;
  }
  // Inputs are preset to 1, 2 and 3. A sum of 6 after the out-of-range calls shows the rejected
  // indices return 0 without writing any output.
  int r = 1, g = 2, b = 3;
  for (int index : {-1, 90, 1000}) {
    EXPECT_EQ(GetEffectTintColour(index, &r, &g, &b), 0) << index;
  }
  EXPECT_EQ(r + g + b, 6);
}

TEST_F(GenericSpriteTest, TintOutsideTheTableLeavesTheBrightness) {
  int image = MakeSolidImage(10, 10, 0xFFFFFF);
  for (int index : {90, -1}) {
    SetEffectTint(10);  // strong green (5, 255, 5)
    // Index 10 sets strong green first. The out-of-table index then leaves that brightness in
    // place, so white draws as 0x05FF05.
    SetEffectTint(index);
    ClearBackBuffer(0);
    DrawImage(0, 0, image, 0);
    EXPECT_EQ(PixelAt(5, 5), 0x05FF05u) << index;
  }
  // Brightness goes back to full white so later drawing is not tinted green.
  SetDrawBrightness(255, 255, 255);
}

// Kind 0 starts at the given point. The expected velocities split the speed's magnitude (90 at
// speed 100, 9 at speed 10) between the axes by angle: 0 is straight up, 90 right and 180 down.
// Angle 135 gives 45, 45, and angle 200 at speed 10 gives −2, 7. Kinds 1 and 2 move the start
// point and point the velocity as their cases list.
TEST_F(GenericSpriteTest, DirectedSprites) {
  struct Case {
    int kind, speed, x, y, duration, angle;
    int startX, startY, vx, vy;
  } cases[] = {
      {0, 10, 100, 100, 6, 45, 100, 100, 4, -4}, {0, 100, 0, 0, 6, 0, 0, 0, 0, -90},
      {0, 100, 0, 0, 6, 90, 0, 0, 90, 0},        {0, 100, 0, 0, 6, 135, 0, 0, 45, 45},
      {0, 100, 0, 0, 6, 180, 0, 0, 0, 90},       {0, 100, 0, 0, 6, 225, 0, 0, -45, 45},
      {0, 100, 0, 0, 6, 300, 0, 0, -60, -30},    {0, 100, 0, 0, 6, 360, 0, 0, 0, 0},
      {0, 10, 50, 50, 6, 200, 50, 50, -2, 7},    {1, 10, 100, 100, 6, 90, 154, 100, -9, 0},
      {2, 10, 100, 100, 6, 180, 100, 127, 0, 9},
  };
  for (const Case& c : cases) {
    // The pool is cleared for each case so the spawn lands in slot 0, which the ASSERT requires.
    std::memset(Effects, 0, sizeof Effects);
    int i = SpawnDirectedSprite(c.kind, c.speed, c.x, c.y, -2, c.duration, 40, c.angle);
    ASSERT_EQ(i, 0);
    const Effect& e = Effects[i];
    EXPECT_EQ(e.Id, 1);
    EXPECT_EQ(e.X, c.startX) << c.angle;
    EXPECT_EQ(e.Y, c.startY) << c.angle;
    EXPECT_EQ(e.VelocityX, c.vx) << c.angle;
    EXPECT_EQ(e.VelocityY, c.vy) << c.angle;
    EXPECT_EQ(e.Timer, -2);
    EXPECT_EQ(e.Duration, c.duration);
    EXPECT_EQ(e.ScaleX, 40);
    EXPECT_EQ(e.ScaleY, 40);
    EXPECT_EQ(e.Angle, c.angle);
  }
  // A random angle is drawn from 0..359.
  for (int n = 0; n < 20; n++) {
    // An angle of −1 asks for a random one. The loop checks 20 draws stay within 0..359.
    int i = SpawnDirectedSprite(0, 10, 0, 0, 0, 6, 40, -1);
    ASSERT_NE(i, kNoEffect);
    EXPECT_GE(Effects[i].Angle, 0);
    EXPECT_LE(Effects[i].Angle, 359);
  }
}

}  // namespace

namespace {

class EffectGalleryTest : public EffectTest {};

TEST_F(EffectGalleryTest, LoopsUntilAClickAndClearsThePool) {
  StartUi(0);
  MakeEffectImages();
  // The script runs 5 frames and then clicks, so the gallery sees 6 frames, ends without setting
  // QuitFlag, and frees every record.
  SetHeadlessScript(Script("frames 5\nclick 5 5\n"));
  RunEffectGallery();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(GetHeadlessFrameCount(), 6);
  EXPECT_EQ(CountActive(), 0);
  // Rows of the last frame: curves, closing and opening transitions, tints
  // and bursts each drew something over the backdrop.
  const uint32_t backdrop = 0x0C0E18;
  // Each row band scans all 800 columns within ±12 pixels of its y. More than 100 pixels differing
  // from the backdrop counts as drawn.
  for (int y : {80, 190, 300, 390, 545}) {
    int lit = 0;
    for (int x = 0; x < 800; x++) {
      for (int dy = -12; dy <= 12; dy++) lit += ShownPixelAt(x, y + dy) != backdrop;
    }
    EXPECT_GT(lit, 100) << "row at " << y;
  }
}

}  // namespace

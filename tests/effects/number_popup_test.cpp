// Number pop-ups (id 9) and word labels (14) drawn over a body on the
// headless backend: placement, digits, sizes by frame, rising, holds, sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_fixture.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "frame/globals.h"
#include "frame/sound.h"

namespace {

constexpr int kBody = 5;
constexpr int kBodyX = 400, kBodyY = 300, kBodyHeight = 60;

// Digit d is a solid cell whose red alone tells it apart after blending.
uint32_t DigitColour(int d) { return static_cast<uint32_t>(40 + 20 * d) << 16; }

class NumberPopupTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    WriteGameFile("se/se056.wav", ShortWav());
    StartUi();
    LoadSoundEffect(kLargeNumberSound);
    for (int d = 0; d < 10; d++) DigitImages[d] = MakeSolidImage(30, 36, DigitColour(d));
    Place(kBody, kBodyEffectId, 5);
    Effects[kBody].X = kBodyX;
    Effects[kBody].Y = kBodyY;
    BodyHeight(Effects[kBody]) = kBodyHeight;
    ActingUnitSprite = kBody;
    ClearHeadlessSoundLog();
  }
  void TearDown() override {
    for (int& image : DigitImages) image = -1;
    EffectTest::TearDown();
  }
  Effect& Number(int value, int style) {
    Effect& e = Place(0, kNumberPopupEffectId, 4);
    e.Param1 = value;
    e.Param2 = style;
    e.WaitClass = 1;
    return e;
  }
  // Runs the record's frames up to (not including) frame; the screen holds
  // the last one drawn.
  void RunFrames(Effect& e, int frames) {
    for (int f = 0; f < frames; f++) {
      ClearBackBuffer(kBackColour);
      UpdateNumberPopup(e);
    }
  }
  // The digit whose blended red is at (x, y); -1 for none.
  static int DigitAt(int x, int y) {
    int red = (PixelAt(x, y) >> 16) & 255;
    for (int d = 0; d < 10; d++) {
      int expect = static_cast<int>((DigitColour(d) >> 16) * 220 / 255);
      if (red >= expect - 3 && red <= expect + 3) return d;
    }
    return -1;
  }
};

TEST_F(NumberPopupTest, DigitsArePlacedOverTheBody) {
  struct Case {
    int value, style;
    std::string digits;
    int shift;  // half digit widths to the left
  } cases[] = {
      {0, 0, "0", 3},       {7, 0, "7", 3}, {56, 0, "56", 2},     {999, 0, "999", 1},
      {1234, 0, "1234", 0}, {7, 1, "7", 3}, {1234, 1, "1234", 0}, {1000, 0, "1000", 0},
  };
  for (const Case& c : cases) {
    const int w = c.style == 1 ? 18 : 12, h = c.style == 1 ? 21 : 14;
    Effect& e = Number(c.value, c.style);
    RunFrames(e, 7);  // frame 6: the normal size in both styles
    EXPECT_EQ(e.X, kBodyX - w - (w / 2) * c.shift) << c.value;
    EXPECT_EQ(e.Y, kBodyHeight / 3 + kBodyY + h - 9) << c.value;
    // Each digit cell of w by h, centred on its 30 x 36 cell at X + w q 0.7.
    const int first = 4 - static_cast<int>(c.digits.size());
    for (int q = 0; q < 4; q++) {
      int left = e.X + w * q * 70 / 100 + (30 - w) / 2;
      int top = e.Y + (36 - h) / 2;
      int want = q < first ? -1 : c.digits[q - first] - '0';
      EXPECT_EQ(DigitAt(left + 2, top + h / 2), want) << c.value << " q " << q;
    }
    Box b = BoundsNotEqual(kBackColour);
    EXPECT_EQ(b.x1, e.X + first * w * 70 / 100 + (30 - w) / 2) << c.value;
    // The shadow is subtractive: nothing on black.
    EXPECT_EQ(b.x2, e.X + 3 * w * 70 / 100 + (30 - w) / 2 + w - 1) << c.value;
  }
}

TEST_F(NumberPopupTest, SizesByFrameAndTheLargeStylesSound) {
  struct Case {
    int style;
    std::vector<std::pair<int, int>> sizes;  // frames 0.. (digit, without shadow)
    int sounds;
  } cases[] = {
      {0, {{96, 1}, {72, 4}, {48, 7}, {24, 10}, {12, 14}, {12, 14}, {12, 14}}, 0},
      {1, {{18, 21}, {27, 31}, {36, 42}, {45, 52}, {36, 42}, {27, 31}, {18, 21}}, 1},
  };
  for (const Case& c : cases) {
    ClearHeadlessSoundLog();
    Effect& e = Number(7, c.style);
    for (size_t f = 0; f < c.sizes.size(); f++) {
      RunFrames(e, 1);
      Box b = BoundsNotEqual(kBackColour);
      // The subtractive shadow on black leaves nothing: the digit alone.
      EXPECT_EQ(b.x2 - b.x1 + 1, c.sizes[f].first) << c.style << " frame " << f;
      EXPECT_EQ(b.y2 - b.y1 + 1, c.sizes[f].second) << c.style << " frame " << f;
    }
    std::vector<int> played = PlayedEffects();
    EXPECT_EQ(static_cast<int>(played.size()), c.sounds) << c.style;
    if (c.sounds == 1) {
      EXPECT_EQ(played[0], kLargeNumberSound);
    }
  }
}

TEST_F(NumberPopupTest, RisesFromFrameEightEvenWhileHeldAndEndsAfterThirtyFrames) {
  struct Case {
    std::vector<int> heldFrames;  // calls made held
    int calls;
    int risen;
    int endsAfter;  // -1: still running after the calls
  } cases[] = {
      {{}, 30, 2 * 22, 30},
      {{}, 10, 2 * 2, -1},
      {{9, 10, 11}, 33, 2 * 25, 33},  // held at frame 8: still rising
      {{0, 1}, 3, 0, -1},             // held on frame 0: not placed yet
  };
  for (const Case& c : cases) {
    Effect& e = Number(12, 0);
    int y0 = kBodyHeight / 3 + kBodyY + 14 - 9;
    int ended = -1;
    for (int call = 0; call < c.calls; call++) {
      bool held = false;
      for (int h : c.heldFrames) held = held || h == call;
      e.HoldMark = held ? 1 : 0;
      if (call == 0 && held) e.Y = y0;  // the starter's own place
      UpdateNumberPopup(e);
      if (e.Id == 0 && ended < 0) ended = call + 1;
    }
    EXPECT_EQ(y0 - e.Y, c.risen) << c.calls;
    EXPECT_EQ(ended, c.endsAfter) << c.calls;
  }
  // A delayed number waits out its delay before its first frame.
  Effect& e = Number(3, 1);
  e.Timer = -3;
  for (int i = 0; i < 3; i++) UpdateNumberPopup(e);
  EXPECT_TRUE(PlayedEffects().empty());
  EXPECT_EQ(e.Timer, 0);
  UpdateNumberPopup(e);
  EXPECT_EQ(PlayedEffects().size(), 1u);
}

TEST_F(NumberPopupTest, LabelsComeFromTheirImageOverTheBody) {
  for (int& image : EffectImages) image = -1;
  EffectImages[69] = MakeSolidImage(60, 30, 0xC0C0C0);
  Effect& e = Place(0, kLabelPopupEffectId, 2);
  e.Image = 69;
  e.WaitClass = 1;
  const std::pair<int, int> sizes[] = {{60, 1}, {50, 3}, {40, 5}, {30, 7}, {20, 10}, {20, 10}};
  for (int f = 0; f < 6; f++) {
    ClearBackBuffer(kBackColour);
    UpdateLabelPopup(e);
    if (f == 0) {
      EXPECT_EQ(e.X, kBodyX - (60 - 32) / 2);
      EXPECT_EQ(e.Y, kBodyY + 21);
    }
    Box b = BoundsNotEqual(kBackColour);
    EXPECT_EQ(b.x2 - b.x1 + 1, sizes[f].first) << f;
    EXPECT_EQ(b.y2 - b.y1 + 1, sizes[f].second) << f;
    // Centred on the image's own 60 x 30 box at (X, Y).
    EXPECT_EQ(b.x1, e.X + (60 - sizes[f].first) / 2) << f;
  }
  for (int f = 6; f < 30; f++) UpdateLabelPopup(e);
  EXPECT_EQ(e.Id, 0);
  EXPECT_EQ(e.Y, kBodyY + 21 - 2 * 22);
  // A label without its image draws nothing and still ends.
  Effect& lost = Place(0, kLabelPopupEffectId, 2);
  lost.Image = 70;
  ClearBackBuffer(kBackColour);
  for (int f = 0; f < 30; f++) UpdateLabelPopup(lost);
  EXPECT_TRUE(BoundsNotEqual(kBackColour).Empty());
  EXPECT_EQ(lost.Id, 0);
  DeleteImage(EffectImages[69]);
  EffectImages[69] = -1;
}

TEST_F(NumberPopupTest, TheDispatcherRunsBoth) {
  Effect& e = Number(5, 0);
  RunEffectLayer(4);
  EXPECT_EQ(e.Id, kNumberPopupEffectId);
  EXPECT_EQ(e.Timer, 1);
  Effect& l = Place(1, kLabelPopupEffectId, 2);
  RunEffectLayer(2);
  EXPECT_EQ(l.Id, kLabelPopupEffectId);
  EXPECT_EQ(l.Timer, 1);
}

}  // namespace

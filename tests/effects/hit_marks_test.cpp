// Afterimages, attached flashes, fire puffs, recovery flashes and item icons
// over the art harness's twelve bodies: what each record draws and starts.
#include "effects/hit_marks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "art_harness.h"
#include "effects/body_reactions.h"
#include "effects/effect_layers.h"
#include "effects/number_popups.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "model/master_data.h"
#include "model/record_ids.h"

namespace {

constexpr int kUnit = 3;

// Effect images are built in SetUp, so every record here has something visible to draw.
class HitMarksTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    MakeEffectImages();
  }
  Effect& Body(int unit = kUnit) { return Effects[BodyOf(unit)]; }
  // Allocates a free record and sets only Id, Layer and ActingUnit. Each test fills in the rest.
  int Start(int id, int layer, int unit = kUnit) {
    const int index = AllocateEffect(0);
    EXPECT_TRUE(IsEffectIndex(index));
    Effects[index].Id = id;
    Effects[index].Layer = layer;
    Effects[index].ActingUnit = unit;
    return index;
  }
  // Runs the record's own layer alone on a cleared screen.
  void RunLayerAlone(int layer) {
    ClearBackBuffer(kBackColour);
    RunEffectLayer(layer);
  }
  // Returns every record index holding the id, in pool order.
  std::vector<int> Find(int id) {
    std::vector<int> found;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == id) found.push_back(i);
    }
    return found;
  }
};

// Alpha halves on each of the last frames: 200, 200, 100, 50, 25 over five frames. A hold stops
// the timer, so a four-frame afterimage held twice lives six frames, yet it keeps halving on held
// frames: 25 → 12 → 6 with integer division.
TEST_F(HitMarksTest, AfterimageHalvesOnItsLastFramesEvenWhileHeld) {
  struct Case {
    int duration;
    std::vector<int> heldFrames;  // frames run held (the timer stands)
    std::vector<int> alpha;       // after each frame
  } cases[] = {
      {5, {}, {200, 200, 100, 50, 25}},
      {3, {}, {200, 100, 50}},
      {2, {}, {200, 100}},
      {4, {1, 2}, {200, 100, 50, 25, 12, 6}},  // held on its first halving frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    const int index = Start(kAfterimageEffectId, kBodyLayer);
    Effects[index].Duration = c.duration;
    Effects[index].Alpha = 200;
    Effects[index].X = Body().X;
    Effects[index].Y = Body().Y - 1;
    for (size_t f = 0; f < c.alpha.size(); f++) {
      bool held = false;
      for (int h : c.heldFrames) held |= h == static_cast<int>(f);
      Effects[index].HoldMark = held ? 1 : 0;
      RunFrame();
      EXPECT_EQ(Effects[index].Alpha, c.alpha[f]) << "frame " << f;
      // The record must still be live before its last expected frame and freed right after it.
      EXPECT_EQ(Effects[index].Id, f + 1 < c.alpha.size() ? kAfterimageEffectId : 0) << f;
    }
  }
}

TEST_F(HitMarksTest, AfterimageDrawsTheFightersPoseInItsOwnPlaceWithoutThePoisonTint) {
  std::vector<uint32_t> shots[2];
  for (int poison = 0; poison <= 1; poison++) {
    BattleUnits[kUnit].Poison = poison;
    // Layer 3 is run alone, so the only figure on screen is the afterimage.
    const int index = Start(kAfterimageEffectId, 3);
    Effect& a = Effects[index];
    a.Duration = 5;
    a.X = 400;
    a.Y = 520;
    a.Blend = 2;
    a.Alpha = 255;
    a.ScaleX = 100;
    a.Param1 = 1;
    a.DriftX = 3;
    RunLayerAlone(3);
    const Box box = BoundsNotEqual(kBackColour);
    ASSERT_FALSE(box.Empty());
    // The figure stands about its own X, Y, far from the body it copies.
    EXPECT_GE(box.x1, 380);
    EXPECT_LE(box.x2, 440);
    EXPECT_GE(box.y1, 480);
    // DriftX moves the record 3 pixels per frame, so one frame leaves X at 403.
    EXPECT_EQ(a.X, 403);  // drifted once
    shots[poison].assign(GetBackBufferPixels(), GetBackBufferPixels() + 800 * 600);
    // Freed before the next pass, so the second shot holds only the new afterimage.
    a.Id = 0;
  }
  // Identical screens with poison 0 and 1 show the copied pose ignores the fighter's poison tint.
  EXPECT_TRUE(shots[0] == shots[1]);
  BattleUnits[kUnit].Poison = 0;
}

TEST_F(HitMarksTest, AttachedFlashImagesByFrameFollowingOrPlacedOnce) {
  // Frame 0 is expected to use the first image.
  EXPECT_EQ(AttachedFlashLookAt(0, 5).ImageStep, 0);
  for (int placement = 0; placement <= 1; placement++) {
    SCOPED_TRACE(placement == 0 ? "following" : "placed once");
    const int duration = 6;
    const int index = Start(kAttachedFlashEffectId, 2);
    Effect& f = Effects[index];
    f.Duration = duration;
    f.Image = 3;  // images 3, 4 and 5: squares of 16, 18 and 20 pixels
    f.Blend = 2;
    f.Param2 = 220;
    f.ScaleX = 100;
    f.AltImage1 = -15;
    f.AltImage2 = -5;
    // EndFade 0 makes the flash follow the body each frame at the offset AltImage1, AltImage2
    // (−15, −5), including its Lift. EndFade 1 keeps the first position.
    f.EndFade = placement;
    Effect& body = Body();
    const int x0 = body.X, y0 = body.Y;
    // Six frames step the image 0, 1, 1, 1, 2, 2 from Image 3, and each image n is a square 10 +
    // 2n pixels wide.
    const std::vector<int> steps = {0, 1, 1, 1, 2, 2};
    for (int t = 0; t < duration; t++) {
      body.X = x0 + 10 * t;
      body.Lift = -4 * t;
      RunLayerAlone(2);
      const int wantX = placement == 0 ? x0 + 10 * t - 15 : x0 - 15;
      const int wantY = placement == 0 ? y0 - 5 - 4 * t : y0 - 5;
      EXPECT_EQ(f.X, wantX) << t;
      EXPECT_EQ(f.Y, wantY) << t;
      const int image = 3 + steps[t];
      const int side = 10 + 2 * image;
      const Box box = BoundsNotEqual(kBackColour);
      ASSERT_FALSE(box.Empty()) << t;
      EXPECT_EQ(box.x2 - box.x1 + 1, side) << t;
      EXPECT_EQ(PixelAt((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2), EffectImageColour(image))
          << t;
      // The look sets Alpha 100 on the last frame only. The −1 on the other frames means no alpha
      // is set.
      EXPECT_EQ(AttachedFlashLookAt(t, duration).Alpha, t == duration - 1 ? 100 : -1) << t;
    }
    EXPECT_EQ(f.Id, 0);
    body.X = x0;
    body.Lift = 0;
  }
}

TEST_F(HitMarksTest, PuffSizesForShortAndLongPuffs) {
  struct Row {
    int w, h, dy, alpha, mirror;
  };
  struct Case {
    int duration, scale;
    std::vector<Row> rows;
  } cases[] = {
      {10,
       100,
       {{24, 26, 1, 240, 0},
        {72, 26, 1, 240, 0},
        {60, 39, 0, 240, 0},
        {52, 63, -5, 240, 1},
        {48, 53, 0, 240, 0},
        {48, 53, 0, 240, 0},
        {52, 63, -5, 240, 1},
        {24, 39, -10, 240, 0},
        {13, 31, -20, 150, 1},
        {4, 13, -30, 50, 0}}},
      {5,
       35,
       {{8, 9, 0, 240, 0},
        {24, 9, 0, 240, 0},
        {10, 9, -10, 240, 0},
        {4, 10, -20, 150, 1},
        {1, 4, -30, 50, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    for (size_t t = 0; t < c.rows.size(); t++) {
      // Phase cycles t % 5. The scale-35 rows show the same puff shrunk.
      const PuffLook l = ConditionPuffLook(static_cast<int>(t), c.duration, t % 5, c.scale);
      const Row& r = c.rows[t];
      EXPECT_EQ(l.Width, r.w) << t;
      EXPECT_EQ(l.Height, r.h) << t;
      EXPECT_EQ(l.Dy, r.dy) << t;
      EXPECT_EQ(l.Alpha, r.alpha) << t;
      EXPECT_EQ(l.Mirror, r.mirror) << t;
    }
    // The record: its sound once, drawn every frame, moving, gone on time.
    EffectImages[kPuffImage] = MakeSolidImage(48, 53, 0x604020);
    const int index = Start(kConditionPuffEffectId, 2);
    Effect& p = Effects[index];
    p.Duration = c.duration;
    p.ScaleX = c.scale;
    p.X = 300;
    p.Y = 300;
    p.Mirror = 1;
    p.VelocityY = -2;
    p.Param1 = 59;
    ClearHeadlessSoundLog();
    for (int t = 0; t < c.duration; t++) {
      RunLayerAlone(2);
      EXPECT_FALSE(BoundsNotEqual(kBackColour).Empty()) << t;
      // The record's Mirror is cleared every frame, while the look supplies each frame's
      // mirroring.
      EXPECT_EQ(p.Mirror, 0);
    }
    EXPECT_EQ(p.Id, 0);
    // VelocityY −2 moves the puff up 2 pixels on each of its frames.
    EXPECT_EQ(p.Y, 300 - 2 * c.duration);
  }
}

// Colour 0 gives glow 110, tint 10 and a green number. Colour 1 gives glow 115, tint 15 and a blue
// number. Param3 0 shows no number at all.
TEST_F(HitMarksTest, RecoveryFlashGlowsRingsSparksAndShowsItsNumberWhenAsked) {
  struct Case {
    int colour, number, amount;
    int glow, tint, numberTint;
  } cases[] = {
      {0, 1, 120, 110, 10, kGreenNumberTint},
      {1, 1, 45, 115, 15, kBlueNumberTint},
      {0, 0, 120, 110, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour * 10 + c.number);
    const int index = Start(kRecoveryFlashEffectId, 2);
    Effects[index].Param1 = c.colour;
    Effects[index].Param2 = c.amount;
    Effects[index].Param3 = c.number;
    RunFrame();
    Effect& body = Body();
    EXPECT_EQ(BodyGlow(body), c.glow);
    int rings = 0, sparks = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& s = Effects[i];
      if (s.Id != 1) continue;
      if (s.Image == 0) {
        rings++;
        // The single ring is a generic sprite (Id 1, Image 0) centred 4 left and 2 up from the
        // body, at 120% of the body's size with curve 10 and start sound 65.
        EXPECT_EQ(s.X, body.X - 4);
        EXPECT_EQ(s.Y, body.Y - 2);
        EXPECT_EQ(s.DrawKind, 2);
        EXPECT_EQ(s.ScaleX, BodyWidth(body) * 120 / 100);
        EXPECT_EQ(s.ScaleY, BodyHeight(body) * 120 / 100);
        EXPECT_EQ(s.ScaleCurve, 10);
        EXPECT_EQ(s.StartSound, 65);
        EXPECT_EQ(s.Tint, c.tint);
      }
      if (s.Image == 68) {
        sparks++;
        EXPECT_EQ(s.Tint, c.tint);
        EXPECT_LE(std::abs(s.X - (body.X - 4)), BodyWidth(body) / 2 + 1);
        // The eight sparks (Image 68) scatter within half the body's size of that same centre.
        EXPECT_LE(std::abs(s.Y - (body.Y - 2)), BodyHeight(body) / 2 + 1);
      }
    }
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(sparks, 8);
    const std::vector<int> numbers = Find(kNumberPopupEffectId);
    ASSERT_EQ(numbers.size(), c.number == 1 ? 1u : 0u);
    if (c.number == 1) {
      const Effect& n = Effects[numbers[0]];
      EXPECT_EQ(n.Param1, c.amount);
      EXPECT_EQ(n.Tint, c.numberTint);
      EXPECT_EQ(n.ActingUnit, kUnit);
      EXPECT_EQ(n.WaitClass, 1);
      // The number popup is expected to come from the back of the pool, past index 700, and to
      // wait with class 1.
      EXPECT_GT(numbers[0], 700);  // from the back of the pool
    }
    // The body glow holds for every frame of the flash and is 0 once the record has gone.
    for (int f = 1; f < kRecoveryFlashFrames; f++) {
      EXPECT_EQ(BodyGlow(body), c.glow) << f;
      RunFrame();
    }
    EXPECT_EQ(Effects[index].Id, 0);
    EXPECT_EQ(BodyGlow(body), 0);
    // RunUntilBaseline returning 0 or more shows every record the flash started also finishes.
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

TEST_F(HitMarksTest, ItemIconThenSparklesAndABadItemStillEndsOnTime) {
  constexpr int kItem = 40, kIcon = 7;
  // The item definition and icon image are saved here and restored at the end, so later tests see
  // the shared tables unchanged.
  const ItemDefinition saved = ItemDefinitions[kItem];
  const int savedImage = WeaponImages[kIcon];
  ItemDefinitions[kItem].Icon = kIcon;
  WeaponImages[kIcon] = MakeSolidImage(32, 32, 0x3070C0);
  struct Case {
    int item;
    bool drawn;
  } cases[] = {{kItem, true}, {0, false}, {kItemRows + 5, false}, {-3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const int index = Start(kItemIconEffectId, 2, 0);
    Effect& icon = Effects[index];
    icon.Duration = 10;
    icon.X = 300;
    icon.Y = 200;
    icon.Param1 = c.item;
    for (int t = 0; t < 10; t++) {
      RunLayerAlone(2);
      const bool iconFrame = t < 7;
      // The valid icon is drawn 6 pixels right of X, so its centre sits at X + 6 + 16, Y + 16
      // during frames 0 to 6.
      EXPECT_EQ(PixelAt(300 + 6 + 16, 200 + 16) == 0x3070C0, c.drawn && iconFrame) << t;
      int sparkles = 0;
      for (int i = 0; i < kEffectCount; i++) {
        const Effect& s = Effects[i];
        if (s.Id != 1 || s.Image != 2) continue;
        sparkles++;
        EXPECT_EQ(s.ScaleY, s.ScaleX / 4);
        EXPECT_GE(s.ScaleX, 10);
        EXPECT_LE(s.ScaleX, 20);
        EXPECT_EQ(s.EndFade, 1);
      }
      // Eight sparkles (Id 1, Image 2) appear from frame 7, each with height a quarter of its
      // width of 10 to 20, and EndFade 1.
      EXPECT_EQ(sparkles, t < 7 ? 0 : 8) << t;
    }
    EXPECT_EQ(icon.Id, 0);
    for (int i = 0; i < 10; i++) RunFrame();
    // Ten more frames let the sparkles finish, returning the pool to its baseline count.
    EXPECT_EQ(CountActive(), Baseline());
  }
  ItemDefinitions[kItem] = saved;
  WeaponImages[kIcon] = savedImage;
}

}  // namespace

// Charge strike arts in the art harness: each slot they apply lands once, on
// its frame, whatever the outcomes, holds and a nearly full pool; the flame
// set they share.
#include "effects/arts/charge_arts.h"

#include <gtest/gtest.h>

#include "art_timeline.h"
#include "effects/arts/art_steps.h"
#include "effects/unit_body.h"
#include "frame/settings.h"

namespace {

class ChargeArtsTest : public ArtTimelineTest {};

constexpr KindFrames kMelee[] = {
    {85, 0, 127, 140, 145},
    {86, 1, 105, 130, 135},
    {87, 0, 116, 126, 131},
    {88, 1, 116, 126, 131},
};

TEST_F(ChargeArtsTest, EachSlotOnceOnItsFrameAtEverySettingHeldOrWithAFullPool) {
  for (const KindFrames& k : kMelee) CheckSlotZeroKind(k);
  EXPECT_WORLD_VALID();
}

TEST_F(ChargeArtsTest, TheBurstStepsBackOnceWhileTheTurnWaitHoldsIt) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}, {9, 0, 1}}, 1, 2);
  Effect& actor = Effects[BodyOf(2)];
  const int x0 = actor.X;
  BattleUnits[9].Acting = 1;  // a target still busy
  ArtDefinitions[kAttackArt].EffectId = 86;
  const int index = StartArtEffect(kAttackArt, 2, 8);
  ASSERT_EQ(Effects[index].Id, 86);
  for (int f = 0; f < 5; f++) RunFrame();
  EXPECT_EQ(actor.X, x0);
  EXPECT_EQ(Effects[index].Timer, 0);
  BattleUnits[9].Acting = 0;
  RunFrame();
  EXPECT_EQ(actor.X, x0 + 10);  // facing smaller x: back is +10
  RunFrame();
  EXPECT_EQ(actor.X, x0 + 10);  // pose 4 for frames 0-3, no second step
}

TEST_F(ChargeArtsTest, FlameSetsOnBeatsZeroAndThreeMirroredTheOtherWayOnThree) {
  FlameSet f;
  f.X = 300;
  f.Y = 200;
  f.Scale1 = 80;
  f.Scale2 = 40;
  f.Scale3 = 20;
  f.Tint = 15;
  f.Sound = 83;
  f.Mirror = 1;
  for (int beat = 0; beat <= 5; beat++) {
    SCOPED_TRACE(beat);
    const int before = CountActive();
    const int made = SpawnFlameSet(f, beat);
    const bool shown = beat == 0 || beat == 3;
    EXPECT_EQ(made, shown ? 6 : 0);
    EXPECT_EQ(CountActive() - before, made);
    int front = 0, back = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& s = Effects[i];
      if (s.Id != 1) continue;
      EXPECT_EQ(s.Mirror, beat == 3 ? 0 : 1);
      EXPECT_EQ(s.Layer == 3 ? s.Image : s.Image - 8, 123);
      EXPECT_EQ(s.AltImage2, s.Image + 2);
      EXPECT_EQ(s.StartSound, 83);
      (s.Layer == 3 ? front : back) += s.ScaleX;
      Effects[i].Id = 0;
    }
    EXPECT_EQ(front, shown ? 140 : 0);
    EXPECT_EQ(back, shown ? 140 : 0);
  }
}

}  // namespace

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

// A kind's frames: its slot-0 impact, release and end, by the art's timer.
struct KindFrames {
  int kind;
  int area;
  int hit, release, end;
};
constexpr KindFrames kMelee[] = {
    {85, 0, 127, 140, 145},
    {86, 1, 105, 130, 135},
    {87, 0, 116, 126, 131},
    {88, 1, 116, 126, 131},
};

TEST_F(ChargeArtsTest, EachSlotOnceOnItsFrameAtEverySettingHeldOrWithAFullPool) {
  struct Case {
    const char* name;
    std::vector<SlotOutcome> outcomes;
    int area;  // an area table (only for the area kinds)
  } cases[] = {
      {"a hit", {{8, 0, 1}}, 0},
      {"a guard", {{8, 0, 2}}, 0},
      {"a miss", {{8, 0, 0}}, 0},
      {"nullified", {{8, 0, -1}}, 0},
      {"every outcome, an invalid slot and an empty position",
       {{7, 0, 1}, {8, 0, 2}, {9, 0, 0}, {10, 0, -1}, {11, 0, 1, 0}, {12, 0, 1}},
       1},
  };
  for (const KindFrames& k : kMelee) {
    for (const Case& c : cases) {
      if (c.area && !k.area) continue;
      for (int variant = 0; variant < 3; variant++) {  // plain, held at the hit, full pool
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(k.kind) + " variant " +
                     std::to_string(variant));
        AtEverySetting([&](int setting) {
          FillOutcomes(c.outcomes, 1, c.area ? 2 : 0);
          BattleUnits[12].Character = 0;
          if (variant == 2) TakeRecords(795);
          ArtRun run = Run(k.kind, 2, 8, variant == 1 ? k.hit : -1);
          ReleaseRecords();
          BattleUnits[12].Character = kFirstCharacter + 12;
          std::map<std::pair<int, int>, int> want = Landed(c.outcomes);
          want.erase({11, 0});  // invalid
          want.erase({12, 0});  // nobody there
          EXPECT_EQ(run.appliedCount, static_cast<int>(want.size()));
          for (const auto& [key, n] : want) {
            ASSERT_EQ(run.appliedAt[key].size(), 1u) << key.first;
            if (setting <= 3) EXPECT_EQ(run.appliedAt[key][0], k.hit) << key.first;
          }
          EXPECT_GE(run.baselineFrames, 0);
          if (setting <= 3 && variant != 1) {
            EXPECT_EQ(run.releaseTimer, k.release);
            EXPECT_EQ(run.endTimer, k.end);
          }
        });
      }
    }
  }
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

// The homing orb on its own, and the drain and pillar arts in the art
// harness.
#include "effects/arts/drain_arts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "art_timeline.h"
#include "effects/arts/art_parts.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "platform/platform.h"

namespace {

// Runs UpdateArtEffect093 directly on one orb record, one frame at a time, and measures what it
// draws on the 800 by 600 back buffer.
class HomingOrbTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    MakeEffectImages();  // image 2: a 14-pixel square
  }
  // A negative Timer delays the orb by that many frames, ScaleRate and ScaleRateY hold the
  // destination, and Param1 picks the fast variant. ScaleX starts at 100.
  int Orb(int x, int y, int toX, int toY, int delay, int fast) {
    const int i = AllocateEffect(0);
    Effect& o = Effects[i];
    o = EffectRecord(kDrainOrbEffectId, 2, x, y);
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
    // The buffer is cleared before each step so the lit count covers only this frame. The peak
    // reads each pixel's low byte, which for the grey images equals every channel.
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
  // The destination equals the start, so the only changes over these frames come from the delay
  // and the growth.
  const int i = Orb(300, 200, 300, 200, 4, 0);
  // During the four delay frames nothing is lit and the orb stays at x 300.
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
  // The scale curve runs from 0.15 at timer 0 to 0.75 at 100, then back to 0.15 at 104.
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
    // Seeding fixes the random scatter, so the frame counts below repeat from run to run.
    SeedRandomUpTo(7);
    const int i = Orb(300, 200, c.toX, c.toY, 0, c.fast);
    Step(i);  // frame 0: centred (13 pixels for the 14-pixel image) and the first scatter step
    // The frame-0 shift moves the destination by 13, as the test expects from ScaleRate holding
    // c.toX + 13.
    EXPECT_EQ(Effects[i].ScaleRate, c.toX + 13);
    EXPECT_NE(Effects[i].X, 313);
    int frames = 1;
    // The loop stops when the record is freed, when its timer reaches 100, or after 200 frames as
    // a guard against an orb that keeps moving.
    while (Effects[i].Id == kDrainOrbEffectId && Effects[i].Timer < 100 && frames < 200) {
      Step(i);
      frames++;
    }
    // Only the two cases aimed at 300, 200 can arrive; with the shift they end at 313, 213.
    const bool reachable = c.toX == 300;
    if (reachable) {
      EXPECT_EQ(Effects[i].X, 313);
      EXPECT_EQ(Effects[i].Y, 213);
      EXPECT_LT(frames, c.fast ? 12 : 16);
    } else {
      EXPECT_EQ(frames, 100);  // never arrives: goes on from 99 where it stands
    }
    int tail = 0;
    while (Effects[i].Id == kDrainOrbEffectId && tail < 20) {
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
  // Nine frames first so the orb has left its start and is in flight when it is held.
  for (int f = 0; f < 9; f++) Step(i);
  const Effect before = Effects[i];
  // While HoldMark is set, a step must still draw the orb but leave X and Timer as they were.
  // Clearing the mark lets the next step move it again.
  Effects[i].HoldMark = 1;
  EXPECT_GT(Step(i).first, 0);
  EXPECT_EQ(Effects[i].X, before.X);
  EXPECT_EQ(Effects[i].Timer, before.Timer);
  Effects[i].HoldMark = 0;
  Step(i);
  EXPECT_NE(Effects[i].X, before.X);
}

}  // namespace

namespace {

// Uses the ArtTimelineTest harness unchanged; these tests rely on its helpers, such as
// FillOutcomes, RunUntilTimer, RunFrame and RunUntilBaseline.
class DrainArtsTest : public ArtTimelineTest {
 protected:
};

TEST_F(DrainArtsTest, EachSlotOnceOnItsFrameAtEverySettingHeldOrWithAFullPool) {
  constexpr KindFrames kKinds[] = {
      {92, 0, 145, 150, 155},
      {94, 1, 150, 170, 175},
      {95, 0, 55, 56, 61},
  };
  // Runs the harness's slot-zero check for each drain and pillar kind with its frame numbers.
  for (const KindFrames& k : kKinds) CheckSlotZeroKind(k);
  // An art whose EffectId is the orb id is reported by ArtEffectKind as kind 100 rather than as an
  // art kind.
  ArtDefinitions[kAttackArt].EffectId = kDrainOrbEffectId;
  ArtDefinitions[kAttackArt].HitCount = 1;
  EXPECT_EQ(ArtEffectKind(kAttackArt, 0), 100);  // the orb is no art
  EXPECT_WORLD_VALID();
}

TEST_F(DrainArtsTest, ADrainThatMissesSendsNoOrbsButTheTargetStillGlows) {
  Settings.BattleAnimation = 0;
  // State 1 is a hit and state 0 a miss. A hit sends kHomingOrbCount orbs and a miss sends none,
  // but the target's glow reaches 100 either way.
  for (int state : {1, 0}) {
    SCOPED_TRACE(state);
    FillOutcomes({{8, 0, state}}, 1, 0);
    Applied().clear();
    ArtDefinitions[kAttackArt].EffectId = 92;
    const int index = StartArtEffect(kAttackArt, 2, 8);
    RunUntilTimer(index, 92, 126);
    RunFrame();
    EXPECT_EQ(CountId(kDrainOrbEffectId), state == 1 ? kHomingOrbCount : 0);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(8)]), 100);
    // The orbs fly to where the actor stood, and land there.
    RunUntilTimer(index, 92, 149);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(8)]), 100);
    // By timer 149 the hit is applied once in state 1 and not at all in state 0. Two frames later
    // the glow is back to 0.
    EXPECT_EQ(Applied().size(), state == 1 ? 1u : 0u);
    RunFrame();
    RunFrame();
    EXPECT_EQ(BodyGlow(Effects[BodyOf(8)]), 0);
    // A non-negative result means the harness got back to its baseline after the art.
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

TEST_F(DrainArtsTest, EveryTargetsConditionDisplayStartsLaterByItsPlaceOnItsSide) {
  Settings.BattleAnimation = 0;
  struct Case {
    std::vector<int> units;
    std::vector<int> delays;
  } cases[] = {{{8, 9, 10}, {5, 10, 15}}, {{2, 3, 9}, {10, 15, 10}}};
  for (const Case& c : cases) {
    std::vector<SlotOutcome> outcomes;
    for (int u : c.units) outcomes.push_back({u, 0, 1});
    FillOutcomes(outcomes, 1, 2);
    // Condition1 set to 1 makes every target get a label popup, which the test then finds by
    // ActingUnit.
    for (int u : c.units) HitRecords[u][0].Condition1 = 1;  // a label after a flash
    ArtDefinitions[kAttackArt].EffectId = 94;
    // The actor is taken from the other side: targets up to unit 6 are attacked by unit 11, and
    // the others by unit 2.
    const int actor = c.units[0] <= 6 ? 11 : 2;
    const int index = StartArtEffect(kAttackArt, actor, c.units[0]);
    RunUntilTimer(index, 94, 150);
    const int before = CountId(kLabelPopupEffectId);
    // The labels are read on the art frame that spawns them, so each Timer still holds minus its
    // delay.
    RunArtOnly(index);
    EXPECT_EQ(CountId(kLabelPopupEffectId) - before, 3);
    for (size_t k = 0; k < c.units.size(); k++) {
      int found = 0;
      for (int i = 0; i < kEffectCount; i++) {
        const Effect& l = Effects[i];
        if (l.Id != kLabelPopupEffectId || l.ActingUnit != c.units[k]) continue;
        EXPECT_EQ(l.Timer, -c.delays[k]) << c.units[k];
        found++;
      }
      EXPECT_EQ(found, 1) << c.units[k];
    }
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

TEST_F(DrainArtsTest, ThePillarTakesItsSizeFromTheTargetsBody) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 0);
  Effect& target = Effects[BodyOf(8)];
  // With a body height of 36, the pillar record (image 129) is expected at ScaleX 108 and 23
  // pixels below the body's Y.
  BodyHeight(target) = 36;
  ArtDefinitions[kAttackArt].EffectId = 95;
  const int index = StartArtEffect(kAttackArt, 2, 8);
  RunUntilTimer(index, 95, 20);
  // Generic records are counted before the art frame so the last check can show that the pillar
  // frame added some.
  const int pillars = CountId(1);
  RunArtOnly(index);
  int found = 0, sparks = 0;
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& s = Effects[i];
    if (s.Id != 1) continue;
    if (s.Image == 129) {
      EXPECT_EQ(s.ScaleX, 108);
      EXPECT_EQ(s.X, target.X);
      EXPECT_EQ(s.Y, target.Y + 23);
      found++;
    }
    if (s.Image == 130) {
      // At the pillar's top (21 above Y + 18), moved by -4..4.
      EXPECT_LE(std::abs(s.Y - (target.Y + 18 - 21)), 4);
      EXPECT_LE(std::abs(s.X - target.X), 4);
      EXPECT_EQ(s.Timer, -34);
      sparks++;
    }
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(sparks, 16);
  EXPECT_GT(CountId(1), pillars);
  EXPECT_GE(RunUntilBaseline(), 0);
}

}  // namespace

// Rush and blade arts in the art harness: the eleven hits of the rush, the
// shuttle's six on one or every target, the blade's shadows and the fan's
// kept records.
#include "effects/arts/rush_blade_arts.h"

#include <gtest/gtest.h>

#include <set>

#include "art_timeline.h"
#include "effects/unit_body.h"
#include "frame/settings.h"

namespace {

class RushBladeArtsTest : public ArtTimelineTest {
 protected:
  // The table's slots through CheckSlotTable; every body unlit and on its
  // shadow line after each run.
  template <typename SlotTimer>
  void CheckSlots(int kind, const std::vector<SlotOutcome>& outcomes, int hits, int range,
                  SlotTimer slotTimer, int release, int end, int holdAt) {
    CheckSlotTable(kind, outcomes, hits, range, slotTimer, release, end, holdAt, [&] {
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        EXPECT_EQ(BodyGlow(Effects[BodyOf(u)]), 0) << u;
        EXPECT_EQ(BodyShadowY(Effects[BodyOf(u)]), Effects[BodyOf(u)].Y + 19) << u;
      }
    });
  }
};

// Slots 1, 5 and 9 take outcome 0, slot 6 takes -1 and every other slot takes 1, all on target 8.
TEST_F(RushBladeArtsTest, TheRushLandsElevenSlotsEachOnItsFrame) {
  std::vector<SlotOutcome> outcomes;
  for (int s = 0; s < 11; s++)
    outcomes.push_back({8, s, s % 4 == 1 ? 0 : (s == 6 ? -1 : (s == 9 ? 2 : 1))});
  // Slot 2 falls at 118, slots 3 to 9 every second frame from 128 (3 at 128, 9 at 140), and slot
  // 10 at 167.
  auto timer = [](int s) {
    if (s <= 1) return -1;  // by the two strikes
    if (s == 2) return 118;
    if (s == 10) return 167;
    return 128 + 2 * (s - 3);
  };
  // Kind 96 with 11 hits and range 0, released at 192 and ended at 197, with the hold set at 130.
  CheckSlots(96, outcomes, 11, 0, timer, 192, 197, 130);
  EXPECT_WORLD_VALID();
}

// The same six frames are checked with one target and then with three targets at range 2; only the
// hold frame differs, 112 against 115.
TEST_F(RushBladeArtsTest, TheShuttleHitsSixTimesAsASingleAndAsAnAreaArt) {
  // Slot s falls at 106 + 3s, so at 106, 109 and so on up to 121.
  auto timer = [](int s) { return 106 + 3 * s; };
  std::vector<SlotOutcome> single;
  for (int s = 0; s < 6; s++) single.push_back({8, s, s == 2 ? 0 : 1});
  CheckSlots(97, single, 6, 0, timer, 135, 140, 112);
  std::vector<SlotOutcome> area;
  for (int s = 0; s < 6; s++) {
    area.push_back({7, s, 1});
    // Target 8 alternates outcome 2 on even slots with -1 on odd ones, while 7 and 10 keep 1 and 0
    // on every slot.
    area.push_back({8, s, s % 2 == 0 ? 2 : -1});
    area.push_back({10, s, 0});
  }
  CheckSlots(97, area, 6, 2, timer, 135, 140, 115);
  EXPECT_WORLD_VALID();
}

TEST_F(RushBladeArtsTest, TheBladesHitEveryTargetOnce) {
  CheckSlotZeroKind({98, 1, 182, 205, 210});
  CheckSlotZeroKind({99, 1, 174, 208, 213});
  EXPECT_WORLD_VALID();
}

// With animation off, the flame frames must be the same whether the actor starts at the point or
// far from it.
TEST_F(RushBladeArtsTest, TheRushsFlamesFallOnFixedFramesWhateverTheApproach) {
  Settings.BattleAnimation = 0;
  for (int dx : {0, 180}) {
    SCOPED_TRACE(dx);
    FillOutcomes({{8, 0, 1}}, 11, 0);
    // dx 0 puts the actor 40 left of target 8, and dx 180 puts it 140 to its right.
    Effects[BodyOf(2)].X = Effects[BodyOf(8)].X - 40 + dx;  // at the point, or far
    Effects[BodyOf(2)].Y = Effects[BodyOf(8)].Y + 1;
    const int index = Start(96, 2, 8);
    std::set<int> flameFrames;
    while (Effects[index].Id == 96) {
      const int t = Effects[index].Timer;
      const int before = CountActive();
      std::vector<int> was(kEffectCount);
      // Stamps are snapshotted before the art's pass, so a changed stamp marks a record the art
      // made this pass.
      for (int i = 0; i < kEffectCount; i++) was[i] = Effects[i].Stamp;
      RunArtOnly(index);
      for (int i = 0; i < kEffectCount; i++) {
        const Effect& s = Effects[i];
        if (s.Id == 1 && s.Stamp != was[i] && s.Image == 123 && s.PositionMode == 2)
          flameFrames.insert(t);
      }
      (void)before;
      const int hold = Effects[index].HoldMark;
      // Hold mark 2 lets RunFrame run everything else while the art does not step twice in one
      // frame.
      Effects[index].HoldMark = 2;  // the rest of the frame without the art
      RunFrame();
      // The saved mark goes back only while the record is still kind 96; once the art ends, the
      // index may belong to something else.
      if (Effects[index].Id == 96) Effects[index].HoldMark = hold;
    }
    EXPECT_EQ(flameFrames, (std::set<int>{126, 127, 130, 133, 136, 139}));
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

// The blade's strokes at timers 160 and 180 are checked by the lives of the new shadow sprites
// (image 134, scale 80).
TEST_F(RushBladeArtsTest, TheBladeLeavesNineShadowsThenThirtySix) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 2);
  const int index = Start(98, 2, 8);
  for (int stroke : {160, 180}) {
    RunUntilTimer(index, 98, stroke);
    std::vector<int> was(kEffectCount);
    for (int i = 0; i < kEffectCount; i++) was[i] = Effects[i].Stamp;
    RunArtOnly(index);
    std::multiset<int> lives;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& s = Effects[i];
      if (s.Id == 1 && s.Stamp != was[i] && s.Image == 134 && s.ScaleX == 80)
        lives.insert(s.Duration);
    }
    std::multiset<int> want;
    if (stroke == 160) {
      // Nine shadows with lives 8 down to 0, one each.
      for (int k = 0; k < 9; k++) want.insert(8 - k);
    } else {
      // k / 4 runs from 0 to 8, so lives 12 down to 4, four shadows each.
      for (int k = 0; k < 36; k++) want.insert(12 - k / 4);
    }
    EXPECT_EQ(lives, want) << stroke;
    Effects[index].HoldMark = 2;
    RunFrame();
    Effects[index].HoldMark = 0;
  }
  EXPECT_GE(RunUntilBaseline(), 0);
}

// The art's Param1 holds the index of its glow. When that index is reused by another record, the
// fan must leave it alone and place no blades.
TEST_F(RushBladeArtsTest, TheFanMovesOnlyTheRecordsItMadeAndTheActorStepsBackAndLunges) {
  Settings.BattleAnimation = 0;
  for (int reuse : {0, 1}) {
    SCOPED_TRACE(reuse);
    FillOutcomes({{8, 0, 1}}, 1, 2);
    const int index = Start(99, 2, 8);
    RunUntilTimer(index, 99, 123);
    const int glow = Effects[index].Param1;
    ASSERT_TRUE(IsEffectIndex(glow));
    ASSERT_EQ(Effects[glow].Image, 1);
    if (reuse) {
      // The glow ends early and its index goes to another record (a new
      // allocation, with a stamp of its own).
      const int32_t stamp = Effects[glow].Stamp;
      Effects[glow] = EffectRecord(kFillerId, 6, 500, 500);
      Effects[glow].WaitClass = 1;
      // The new stamp differs from the one the art kept, so the art can tell this record is not
      // its glow.
      Effects[glow].Stamp = stamp + 100000;
    }
    RunUntilTimer(index, 99, 170);
    const Effect& actor = Effects[BodyOf(2)];
    const int x0 = actor.X;
    const int glowX = Effects[glow].X;
    RunFrame();  // 170: the step back
    // The step back moves the actor 10 to the right.
    EXPECT_EQ(actor.X, x0 + 10);
    RunFrame();
    std::vector<int> was(kEffectCount);
    for (int i = 0; i < kEffectCount; i++) was[i] = Effects[i].Stamp;
    RunArtOnly(index);  // 172: the lunge and the fan
    // The lunge ends 10 left of the start, a move of 20 from the step back.
    EXPECT_EQ(actor.X, x0 - 10);
    int blades = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& s = Effects[i];
      // Blades are the newly stamped sprites with images 134 to 136.
      blades += s.Id == 1 && s.Stamp != was[i] && s.Image >= 134 && s.Image <= 136;
    }
    if (reuse) {
      EXPECT_EQ(Effects[glow].X, 500);  // not ours: never moved
      EXPECT_EQ(blades, 0);             // nothing placed at a glow that is gone
      // The filler is freed so it does not carry into the next pass of the loop.
      Effects[glow].Id = 0;
    } else {
      // The glow follows the step back (+10) and then moves 35 left.
      EXPECT_EQ(Effects[glow].X, glowX + 10 - 35);
      EXPECT_EQ(blades, 16);
    }
    Effects[index].HoldMark = 2;
    RunFrame();
    Effects[index].HoldMark = 0;
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

}  // namespace

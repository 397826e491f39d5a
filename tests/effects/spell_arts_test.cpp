// The spell arts: recoveries applying slot 0 at their impact frames, the stat
// art's colours and its missed lowering, and the orb art whose explosion
// shows every valid unit once, however far the orb flies.
#include "effects/arts/spell_arts.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "art_harness.h"
#include "effects/arts/art_parts.h"
#include "effects/body_reactions.h"
#include "effects/hit_marks.h"
#include "effects/number_popups.h"
#include "kind_records.h"

namespace {

class SpellArtsTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
  }
  static int CountOf(int id) {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == id;
    return n;
  }
  static std::vector<int> Sprites(int image) {
    std::vector<int> found;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == 1 && Effects[i].Image == image) found.push_back(i);
    }
    return found;
  }
};

// Each case gives a recovery kind, the frame its flash, release and hand-over are all expected on,
// and how many frames the art record lives.
TEST_F(SpellArtsTest, RecoveriesFlashAndApplySlotZeroAtTheirImpactFrame) {
  struct Case {
    int kind, impact, frames;
  } cases[] = {
      {kHealArtEffectId, 30, 35}, {kBlessingArtEffectId, 35, 40}, {kGrandHealArtEffectId, 60, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Unit 4 gets slot 0 of the support art. The Amount of 77 is the number the flash must carry,
    // which the test reads from its Param2.
    Fill(4, 0, kSupportArt, 1);
    HitRecords[4][0].Amount = 77;
    const int art = StartKindRecord(c.kind, 2, 4);
    // Applied() is cleared and the frame counter is zeroed after the start. Then only hand-overs
    // made inside the loop are counted, and a hand-over during iteration f carries frame f, so it
    // can be compared with impact.
    Applied().clear();
    Frame() = 0;
    // Each value stays -1 until first seen, so only the first flash, release and end are recorded.
    int flashFrame = -1, flashAmount = -1, releasedFrame = -1, lived = -1;
    for (int f = 0; f < 80; f++) {
      RunFrame();
      for (int i = 0; i < kEffectCount; i++) {
        if (flashFrame < 0 && Effects[i].Id == kRecoveryFlashEffectId) {
          flashFrame = f;
          flashAmount = Effects[i].Param2;
          EXPECT_EQ(Effects[i].ActingUnit, 4);
          EXPECT_EQ(Effects[i].Param1, 0);
          EXPECT_EQ(Effects[i].Param3, 0);  // the number is the rules'
        }
      }
      // The frame on which the -2 wait class first reports over is taken as the release.
      if (releasedFrame < 0 && IsEffectWaitOver(-2)) releasedFrame = f;
      // The loop index is zero-based, so the art's lifetime is f + 1. For example, a record gone
      // at iteration 35 lived 35 frames.
      if (lived < 0 && Effects[art].Id != c.kind) lived = f + 1;
      if (f == 0) {
        EXPECT_EQ(BodyPose(Effects[BodyOf(2)]), kCastingPose);
      }
    }
    EXPECT_EQ(flashFrame, c.impact);
    EXPECT_EQ(flashAmount, 77);
    EXPECT_EQ(releasedFrame, c.impact);
    EXPECT_EQ(BattleUnits[2].Acting, 0);
    EXPECT_EQ(lived, c.frames);
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Applied()[0].support, 1);
    EXPECT_EQ(Applied()[0].frame, c.impact);
    EXPECT_EQ(Applied()[0].actor, 2);
    EXPECT_EQ(Applied()[0].target, 4);
    EXPECT_EQ(Applied()[0].slot, 0);
    // RunUntilBaseline is expected to give a non-negative result within 100 frames. The hit
    // records are then wiped so the next kind starts with none.
    EXPECT_GE(RunUntilBaseline(100), 0);
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(SpellArtsTest, StatArtColoursByItsArtAndShowsAMissedLoweringWithoutADodge) {
  // Arts 22, 23 and 26 move their columns down (velocity 5) with sound 64. The others move up with
  // sound 71. Art 23 with state 0 is the missed lowering: one label, nothing applied, target pose
  // and glow left at 0.
  struct Case {
    int art, state;
    int tint, velocity, sound;
    int pose, glow;  // the target at frame 18
    int labels, applied;
  } cases[] = {
      {10, 1, 5, -5, 71, 0, 100, 0, 1},  {18, 1, 15, -5, 71, 0, 100, 0, 1},
      {19, 1, 10, -5, 71, 0, 100, 0, 1}, {20, 1, 20, -5, 71, 0, 100, 0, 1},
      {21, 1, 25, -5, 71, 0, 100, 0, 1}, {22, 1, 5, 5, 64, 5, 300, 0, 1},
      {23, 0, 15, 5, 64, 0, 0, 1, 0},    {26, 1, 25, 5, 64, 5, 300, 0, 1},
      {11, 1, 0, -5, 71, 0, 100, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    Fill(9, 0, c.art, c.state);
    Effect& target = Effects[BodyOf(9)];
    // The target's pose is zeroed first, so the pose read at frame 18 can only come from the art.
    BodyPose(target) = 0;
    const int art = StartKindRecord(kStatusArtEffectId, 3, 9);
    Applied().clear();
    // Frames 0 through 18 run, 19 frames in all, so the checks below see the target at frame 18.
    for (int f = 0; f <= 18; f++) RunFrame();
    const std::vector<int> columns = Sprites(67);
    ASSERT_EQ(columns.size(), 6u);
    const int h = BodyHeight(target);
    for (size_t i = 0; i < columns.size(); i++) {
      const Effect& col = Effects[columns[i]];
      EXPECT_EQ(col.Tint, c.tint);
      EXPECT_EQ(col.VelocityY, c.velocity);
      // For the column's start Y, take height 100. An upward column (velocity -5) starts at
      // target.Y - 32 + 50 = target.Y + 18, and a downward one at target.Y + 32 - 50 = target.Y -
      // 18.
      EXPECT_EQ(col.X, target.X - 4);
      // The first column has moved once already.
      EXPECT_EQ(col.Y - (i == 0 ? c.velocity : 0),
                c.velocity > 0 ? target.Y + (h - 36) / 2 - h / 2 : target.Y - (h - 36) / 2 + h / 2);
      // Columns are 120% of the body width, so a width of 50 gives 60.
      EXPECT_EQ(col.ScaleX, BodyWidth(target) * 120 / 100);
      // Only the first column carries the start sound.
      EXPECT_EQ(col.StartSound, i == 0 ? c.sound : 0);
    }
    EXPECT_EQ(BodyPose(target), c.pose);
    EXPECT_EQ(BodyGlow(target), c.glow);
    EXPECT_EQ(CountOf(kLabelPopupEffectId), c.labels);
    EXPECT_EQ(CountOf(kDodgeEffectId), 0);
    // By frame 44 the art record must be freed and the target's glow cleared, even for the missed
    // case.
    for (int f = 19; f < 45; f++) RunFrame();
    EXPECT_EQ(Effects[art].Id, 0);
    EXPECT_EQ(BodyGlow(target), 0);
    EXPECT_EQ(static_cast<int>(Applied().size()), c.applied);
    EXPECT_GE(RunUntilBaseline(100), 0);
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
}

TEST_F(SpellArtsTest, OrbExplodesOnceOverEveryValidUnitNearOrFar) {
  struct Case {
    const char* name;
    int actor, target;
    int targetX;  // where the target body stands
  } cases[] = {{"near", 7, 2, 260}, {"far", 7, 2, 780}, {"far the other way", 1, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effects[BodyOf(c.target)].X = c.targetX;
    // The actor stands at 560 when on units 1 to 6, and otherwise at 200. Only the target's X
    // changes between the near and far cases.
    Effects[BodyOf(c.actor)].X = c.actor <= 6 ? 560 : 200;
    // In every case the target is side + 1, so its own entry and the side's state-0 entry name the
    // same unit. It is still expected to be handed only once, together with side and side + 3,
    // three hand-overs in all.
    const int side = c.target <= 6 ? 1 : 7;
    // Every unit of the side valid: hit, missed, nullified and hit.
    FillArea({{side, 1}, {side + 1, 0}, {side + 2, -1}, {side + 3, 1}, {c.target, 1}}, kAttackArt,
             1);
    const int art = StartKindRecord(kOrbArtEffectId, c.actor, c.target);
    Applied().clear();
    Frame() = 0;
    int explosion = -1, ended = -1;
    // The loop stops on the first frame the art record no longer holds the orb kind.
    for (int f = 0; f < 200 && ended < 0; f++) {
      RunFrame();
      // The explosion is the first frame on which any hit reaches the rules.
      if (explosion < 0 && !Applied().empty()) explosion = f;
      if (Effects[art].Id != kOrbArtEffectId) ended = f;
    }
    ASSERT_GE(explosion, 11);
    // The record plays its 40 frames, and never ends before its explosion.
    EXPECT_GE(ended, explosion);
    EXPECT_GE(ended, 39);
    // Every landed hit at the explosion, once.
    std::map<int, int> handed;
    for (const AppliedHit& h : Applied()) {
      EXPECT_EQ(h.frame, explosion);
      handed[h.target]++;
    }
    EXPECT_EQ(Applied().size(), 3u);
    EXPECT_EQ(handed[side], 1);
    EXPECT_EQ(handed[side + 3], 1);
    EXPECT_EQ(handed[c.target], 1);
    EXPECT_EQ(BattleUnits[c.actor].Acting, 0);
    EXPECT_EQ(BodyPose(Effects[BodyOf(c.actor)]), 1);
    // The -2 wait must end within 100 frames, and every record must come back before the next
    // case.
    EXPECT_GE(RunUntilWaitOver(-2, 100), 0);
    EXPECT_GE(RunUntilBaseline(200), 0);
    EXPECT_EQ(HeldRecords(), 0);
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(SpellArtsTest, OrbArtTrustsItsOrbOnlyWhileTheRecordIsTheOneItMade) {
  // The orb's record freed and handed out again to a new orb (another
  // stamp): the art explodes on its next frame all the same.
  for (int reuse : {0, 1}) {
    SCOPED_TRACE(reuse);
    Fill(8, 0, kAttackArt, 1);
    const int art = StartKindRecord(kOrbArtEffectId, 2, 8);
    // After frames 0 to 10 the art's Param1 is expected to hold the index of a running homing orb.
    for (int f = 0; f <= 10; f++) RunFrame();
    const int orb = Effects[art].Param1;
    ASSERT_TRUE(IsEffectIndex(orb));
    ASSERT_EQ(Effects[orb].Id, kHomingOrbEffectId);
    Applied().clear();
    // Zeroing the Id frees the orb record underneath the art.
    Effects[orb].Id = 0;
    if (reuse) {
      // AllocateEffect(0) must give back the very index just freed. The reuse case then fills it
      // as a fresh orb, so the index alone matches what the art stored.
      ASSERT_EQ(AllocateEffect(0), orb);
      Effects[orb].Id = kHomingOrbEffectId;
      Effects[orb].Layer = 2;
      Effects[orb].Timer = 50;
      Effects[orb].Param1 = 200;
      Effects[orb].Param2 = 300;
    }
    // One frame later the single landed hit is handed over in both cases, and the art's Param2
    // reaches 1.
    RunFrame();
    EXPECT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Effects[art].Param2, 1);
    EXPECT_GE(RunUntilBaseline(200), 0);
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
}

TEST_F(SpellArtsTest, OrbArtWithoutAnOrbRecordExplodesOnItsNextFrame) {
  Fill(8, 0, kAttackArt, 1);
  const int art = StartKindRecord(kOrbArtEffectId, 2, 8);
  for (int f = 0; f < 10; f++) RunFrame();
  // No record is left for the orb (nor its sparks).
  FillPool(0);
  Applied().clear();
  // With no room, the art keeps kNoEffect in Param1 and hands nothing over on this frame.
  RunFrame();
  EXPECT_EQ(Effects[art].Param1, kNoEffect);
  EXPECT_TRUE(Applied().empty());
  // Once the fillers are returned, the next frame explodes: one hand-over and Param2 at 1.
  EmptyPoolFillers();
  RunFrame();
  EXPECT_EQ(Applied().size(), 1u);
  EXPECT_EQ(Effects[art].Param2, 1);
}

}  // namespace

// The short strike, burst and casting arts, the action-point burst and the
// area and whirlwind arts in the art harness: every slot each kind shows
// applied once on its frame, the release and end, a freeze and a nearly full
// pool; the slide of the quick strike, the dark bursts, the waves of bolts,
// the supports, the column's halo and the whirlwind's sweeps and turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "art_timeline.h"
#include "effects/arts/area_arts.h"
#include "effects/arts/art_parts.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/short_strike_arts.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "kind_records.h"
#include "platform/platform.h"

namespace {

using SlotTimers = std::map<std::pair<int, int>, int>;  // (unit, slot) -> art timer

// Art timeline tests keep a copy of every art unit's body so loops over cases can restore it.
// SetUp puts units 7 to 12 on side 1 and copies each body into homes_. PutFightersBack copies
// those bodies back whole and clears Reacting and Acting. Every case then starts from the same
// positions, facings and poses.
class ShortStrikeArtsTest : public ArtTimelineTest {
 protected:
  void SetUp() override {
    ArtTimelineTest::SetUp();
    for (int u = 7; u <= 12; u++) BattleUnits[u].Side = 1;
    // The copy is taken after the base SetUp, so it holds the bodies as the harness placed them.
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) homes_[u] = Effects[BodyOf(u)];
  }
  // Every body back at its place, facing and pose.
  void PutFightersBack() {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      Effects[BodyOf(u)] = homes_[u];
      BattleUnits[u].Reacting = BattleUnits[u].Acting = 0;
    }
  }
  // The array is indexed by unit number. Entries below kFirstArtUnit are never written.
  Effect homes_[kLastArtUnit + 1] = {};
  // Generic sprites of image running now.
  static std::vector<int> Sprites(int image) {
    std::vector<int> found;
    // The indices come back in pool order, and only records with Id 1 are matched.
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == 1 && Effects[i].Image == image) found.push_back(i);
    }
    return found;
  }
  // Runs a multi-slot attack kind through its cases: each landed slot once
  // on its frame (settings 0-3), release and end, held at `holdAt` and with
  // 795 records taken.
  void CheckSlots(int kind, int slots, const std::vector<SlotOutcome>& outcomes,
                  const SlotTimers& want, int holdAt, int release, int end) {
    // Variant 0 runs plainly, variant 1 holds the art at holdAt, and variant 2 takes 795 records
    // before the run.
    for (int variant = 0; variant < 3; variant++) {
      SCOPED_TRACE("variant " + std::to_string(variant));
      AtEverySetting([&](int setting) {
        PutFightersBack();
        FillOutcomes(outcomes, slots, 2);
        if (variant == 2) TakeRecords(795);
        ArtRun run = Run(kind, 2, 8, variant == 1 ? holdAt : -1);
        // Records are given back right after the run, so the next setting starts with a full pool.
        ReleaseRecords();
        // The total must equal the number of expected slots. A slot handed twice, or one not
        // listed in want, changes the count.
        EXPECT_EQ(run.appliedCount, static_cast<int>(want.size()));
        for (const auto& [key, timer] : want) {
          ASSERT_EQ(run.appliedAt[key].size(), 1u) << key.first << " slot " << key.second;
          // Above setting 3 only the hand-over counts are checked, not their timers.
          if (setting <= 3) {
            EXPECT_EQ(run.appliedAt[key][0], timer) << key.first;
          }
        }
        // Release and end timers are compared only for unheld runs at settings 0 to 3.
        if (setting <= 3 && variant != 1) {
          EXPECT_EQ(run.releaseTimer, release);
          EXPECT_EQ(run.endTimer, end);
        }
        EXPECT_GE(run.baselineFrames, 0);
      });
    }
  }
};

TEST_F(ShortStrikeArtsTest, SlotZeroKindsApplyEachLandedSlotOnceOnItsFrame) {
  for (const KindFrames& k : {KindFrames{158, 0, 109, 120, 125}, KindFrames{159, 0, 3, 15, 20},
                              KindFrames{161, 0, 104, 115, 120}, KindFrames{164, 1, 21, 30, 35}}) {
    CheckSlotZeroKind(k);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ShortStrikeArtsTest, BoltWavesStrikeEachUnitOnlyInItsValidSlots) {
  // A three-slot target struck on frames 20, 30 and 40, a one-slot target
  // on 20 only; misses, a guard, a nullified hit and an invalid slot mixed.
  CheckSlots(163, 3, {{8, 0, 1}, {8, 1, 1}, {8, 2, 1}, {9, 0, 1}},
             {{{8, 0}, 20}, {{8, 1}, 30}, {{8, 2}, 40}, {{9, 0}, 20}}, 30, 45, 50);
  // Some slots are left out of the expected map: unit 7 slot 1 (state 0), unit 10 slot 0 (state
  // -1), and unit 11 slot 1, whose fourth field is 0. Unit 7's slot 2, with state 2, is still
  // handed at 40.
  CheckSlots(163, 3,
             {{7, 0, 1}, {7, 1, 0}, {7, 2, 2}, {10, 0, -1}, {11, 0, 1}, {11, 1, 1, 0}, {11, 2, 1}},
             {{{7, 0}, 20}, {{7, 2}, 40}, {{11, 0}, 20}, {{11, 2}, 40}}, 20, 45, 50);
  EXPECT_WORLD_VALID();
}

TEST_F(ShortStrikeArtsTest, BoltsAndRingsStandOnTheGroundPoints) {
  FillOutcomes({{8, 0, 1}, {8, 1, 1}, {9, 0, 0}}, 2, 2);
  ArtDefinitions[kAttackArt].EffectId = 163;
  int art = StartArtEffect(kAttackArt, 2, 8);
  // Ground points are read at timer 20, before the frame that drops the wave, because reactions
  // move the bodies afterwards.
  RunUntilTimer(art, 163, 20);
  // Six bolts rising 20 px apart over each unit valid for slot 0, where it
  // stood when the wave fell (the reactions move it after).
  int ground[2][2] = {};
  for (int k = 0; k < 2; k++)
    ASSERT_TRUE(ArtGroundPoint(BodyOf(8 + k), &ground[k][0], &ground[k][1]));
  RunFrame();
  for (int k = 0; k < 2; k++) {
    std::vector<int> ys;
    // A bolt is told apart from other image-63 sprites by standing at the unit's ground X with
    // tint 56.
    for (int i : Sprites(63)) {
      if (Effects[i].X == ground[k][0] && Effects[i].Tint == 56) ys.push_back(Effects[i].Y);
    }
    ASSERT_EQ(ys.size(), 6u) << k;
    std::sort(ys.begin(), ys.end());
    // After an ascending sort, ys[5] is the lowest bolt. With a ground Y of 400 the expected Ys
    // are 400, 380, 360, 340, 320 and 300.
    for (int j = 0; j < 6; j++) EXPECT_EQ(ys[5 - j], ground[k][1] - 20 * j) << k;
  }
  RunUntilTimer(art, 163, 31);
  EXPECT_EQ(Sprites(141).size() + Sprites(140).size(), 1u);  // slot 1: unit 8 only
  RunUntilFree(art);
  EXPECT_GE(RunUntilBaseline(), 0);

  // 164: 26 rings 10 px before the actor's ground point, 100 + 100 i wide.
  Applied().clear();
  FillOutcomes({{8, 0, 1}}, 1, 2);
  ArtDefinitions[kAttackArt].EffectId = 164;
  art = StartArtEffect(kAttackArt, 2, 8);
  RunUntilTimer(art, 164, 19);
  int x = 0, y = 0;
  ASSERT_TRUE(ArtGroundPoint(BodyOf(2), &x, &y));
  const std::vector<int> rings = Sprites(74);
  ASSERT_EQ(rings.size(), 26u);
  std::map<int, int> heightOfWidth;
  for (int i : rings) {
    EXPECT_EQ(Effects[i].X, x - 10);  // the actor faces smaller x
    EXPECT_EQ(Effects[i].Y, y);
    EXPECT_EQ(Effects[i].Layer, 3);
    EXPECT_EQ(Effects[i].DrawKind, 2);
    EXPECT_EQ(Effects[i].AltImage1, 168);
    heightOfWidth[Effects[i].ScaleX] = Effects[i].ScaleY;
  }
  // Each ring's height is half its width. For example, i = 0 gives 100 by 50 and i = 25 gives 2600
  // by 1300. A missing or repeated width reads as 0 from the map and fails.
  for (int i = 0; i < 26; i++) EXPECT_EQ(heightOfWidth[100 + 100 * i], 50 + 50 * i) << i;
  RunUntilFree(art);
  ASSERT_EQ(Applied().size(), 1u);
}

TEST_F(ShortStrikeArtsTest, TheQuickStrikeSlidesAHitTargetButNotAGuard) {
  // Either side: the reaction starts the frame after the strike and slides
  // the target 3 px a frame toward larger x for 6 frames.
  struct Case {
    int actor, target, state;
    int slide;
  } cases[] = {{2, 8, 1, 18}, {9, 3, 1, 18}, {2, 8, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.actor) + " on " + std::to_string(c.target) + " state " +
                 std::to_string(c.state));
    RunUntilBaseline();
    Applied().clear();
    FillOutcomes({{c.target, 0, c.state}}, 1, 0);
    ArtDefinitions[kAttackArt].EffectId = 161;
    const int art = StartArtEffect(kAttackArt, c.actor, c.target);
    Effect& body = Effects[BodyOf(c.target)];
    // The body's X is read at timer 104, so the next frame is the strike itself.
    RunUntilTimer(art, 161, 104);
    const int x = body.X;
    RunFrame();  // the strike
    ASSERT_EQ(Applied().size(), 1u);
    if (c.slide) {
      EXPECT_EQ(body.X, x);  // the slide waits a frame
    } else {
      EXPECT_NE(body.X, x);  // the guard is not delayed: pushed back at once
    }
    RunFrame();
    if (c.slide) {
      EXPECT_EQ(body.X, x + 3);
    }
    for (int n = 0; n < 10; n++) RunFrame();
    // Ten frames later a hit has moved the full 18 px, while the guard's push has gone back to x.
    EXPECT_EQ(body.X, x + c.slide);
    RunUntilFree(art);
    PutFightersBack();
  }
}

TEST_F(ShortStrikeArtsTest, TheBurstIsDarkForItsArt) {
  for (int art : {kAttackArt, kDarkBurstArt159}) {
    SCOPED_TRACE(art);
    RunUntilBaseline();
    FillOutcomes({{8, 0, 1}}, 1, 0);
    // Whether the burst is dark is decided by the art stored in the target's hit record.
    HitRecords[8][0].Art = art;
    // The record is spawned directly, with its wait class, actor and target set by hand, instead
    // of going through StartArtEffect.
    const int index = SpawnEffectRecord(159, 1, 0);
    Effects[index].WaitClass = 2;
    Effects[index].ActingUnit = 2;
    Effects[index].TargetUnit = 8;
    const int dark = art == kDarkBurstArt159;
    int seen = 0;
    for (int n = 0; n < 5; n++) {
      RunFrame();
      // The backdrop shade must be 2 for the dark art and 3 otherwise on each of the first five
      // frames.
      EXPECT_EQ(BattleState.BackdropShade, dark ? 2 : 3);
      for (int image : {111, 1, 68, 81}) {
        for (int i : Sprites(image)) {
          if (Effects[i].Tint == 10) continue;  // the reaction's own sparks
          EXPECT_EQ(Effects[i].Blend, dark ? kSubtractiveBlend : kAdditiveBlend) << image;
          EXPECT_EQ(Effects[i].Tint, dark ? 18 : 0) << image;
          seen++;
        }
      }
    }
    // More than 30 sprites must be checked in all, so the colour checks cannot pass on none.
    EXPECT_GT(seen, 30);
    // It starts at once: the actor is never marked acting.
    EXPECT_EQ(BattleUnits[2].Acting, 0);
    RunUntilFree(index);
    EXPECT_EQ(BattleState.BackdropShade, 0);
  }
}

TEST_F(ShortStrikeArtsTest, TheApBurstHeldOnItsFirstFrameWaitsThenSpawnsAndEnds) {
  const int index = SpawnEffectRecord(kApGainEffectId, 1, 0);
  Effects[index].ActingUnit = 8;
  // While all effects are held with 0, the record keeps its kind for two frames and only it is
  // added above the baseline. After the hold is lifted, one frame frees it and its sprites appear.
  SetAllEffectsHeld(0);
  RunFrame();
  RunFrame();
  EXPECT_EQ(Effects[index].Id, kApGainEffectId);
  EXPECT_EQ(CountActive(), Baseline() + 1);
  SetAllEffectsHeld(1);
  RunFrame();
  EXPECT_NE(Effects[index].Id, kApGainEffectId);
  int x = 0, y = 0;
  ASSERT_TRUE(ArtAreaPoint(BodyOf(8), &x, &y));
  const std::vector<int> sparks = Sprites(137);
  // The record is expected to leave eight image-137 sparks with tint 10 and scales from 8 to 12,
  // and one image-0 flash on the unit's area point.
  ASSERT_EQ(sparks.size(), 8u);
  for (int i : sparks) {
    EXPECT_EQ(Effects[i].Tint, 10);
    EXPECT_GE(Effects[i].ScaleX, 8);
    EXPECT_LE(Effects[i].ScaleX, 12);
  }
  const std::vector<int> flash = Sprites(0);
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(Effects[flash[0]].X, x);
  EXPECT_EQ(Effects[flash[0]].Y, y);
  EXPECT_EQ(Effects[flash[0]].ScaleCurve, 2);
  EXPECT_GE(RunUntilBaseline(30), 0);
  EXPECT_TRUE(IsEffectWaitOver(-3));
}

TEST_F(ShortStrikeArtsTest, TheSupportInPersonGlowsOnEveryTargetAndHandsEachOnce) {
  // Units 1 and 5 supported, 3 (state 0) still glows and is handed to the
  // rules (which apply nothing for it), 4 invalid, 6 an empty position.
  for (int holdAt : {-1, 105}) {
    SCOPED_TRACE(holdAt);
    AtEverySetting([&](int setting) {
      std::memset(HitRecords, 0, sizeof HitRecords);
      FillArea({{1, 1}, {3, 0}, {5, 1}, {6, 1}}, kSupportArt, 1);
      Fill(4, 0, kSupportArt, 1);
      // Unit 4's record is marked invalid, and unit 6's position is emptied by clearing its
      // character. The character is restored after the run.
      HitRecords[4][0].Valid = 0;
      BattleUnits[6].Character = 0;
      ArtDefinitions[kSupportArt].EffectId = 162;
      ArtDefinitions[kSupportArt].Scope = 2;
      Applied().clear();
      Frame() = 0;
      const int art = StartArtEffect(kSupportArt, 2, 3);
      std::vector<int> glowsOn;
      int released = -1;
      for (int n = 0; n < 400 && Effects[art].Id != 0; n++) {
        // When holdAt is 105 the art is held there for two frames before the run goes on.
        if (Effects[art].Timer == holdAt && Effects[art].Id == 162) {
          SetAllEffectsHeld(0);
          RunFrame();
          RunFrame();
          SetAllEffectsHeld(1);
        }
        const int t = Effects[art].Timer;
        const int wait = Effects[art].WaitClass;
        RunFrame();
        // The release is the timer read before the frame on which the wait class drops from
        // non-zero to 0.
        if (released < 0 && wait != 0 && Effects[art].WaitClass == 0) released = t;
        for (int i : RunningRecords(kRecoveryFlashEffectId)) {
          // A flash is counted on the frame its timer is 1, so each glow adds its unit once, in
          // the order they start.
          if (Effects[i].Timer == 1) glowsOn.push_back(Effects[i].ActingUnit);
        }
      }
      BattleUnits[6].Character = kFirstCharacter + 6;
      std::map<int, int> handed;
      for (const AppliedHit& h : Applied()) {
        EXPECT_EQ(h.support, 1);
        handed[h.target]++;
      }
      // Above setting 3 only units 1 and 5 must be handed, and units 4 and 6 must be absent. Unit
      // 3 and the glows go unchecked.
      if (setting <= 3) {
        EXPECT_EQ(handed, (std::map<int, int>{{1, 1}, {3, 1}, {5, 1}}));
        EXPECT_EQ(glowsOn, (std::vector<int>{1, 3, 5}));
        if (holdAt < 0) {
          EXPECT_EQ(released, 105);
        }
      } else {
        EXPECT_EQ(handed[1], 1);
        EXPECT_EQ(handed[5], 1);
        EXPECT_EQ(handed.count(4) + handed.count(6), 0u);
      }
      EXPECT_EQ(BattleUnits[2].Acting, 0);
      EXPECT_GE(RunUntilWaitOver(-3, 80), 0);
      EXPECT_GE(RunUntilBaseline(80), 0);
      PutFightersBack();
    });
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ShortStrikeArtsTest, PillarsAndTheGatheredBurstApplyEveryTargetOnce) {
  for (const KindFrames& k : {KindFrames{177, 1, 20, 45, 50}, KindFrames{181, 1, 66, 90, 95}}) {
    CheckSlotZeroKind(k);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ShortStrikeArtsTest, TheWhirlwindSweepsEachSlotOnItsFrame) {
  // Targets in slots 0 and 1 only: strikes on 134 and 142, the swings of
  // 148 and 153 hit nothing; then four slots with every outcome.
  CheckSlots(189, 4, {{8, 0, 1}, {8, 1, 1}, {9, 0, 1}},
             {{{8, 0}, 134}, {{8, 1}, 142}, {{9, 0}, 134}}, 142, 163, 168);
  // As with the bolts, unit 7 slot 1, unit 10 slot 3 and unit 11 slot 2 (fourth field 0) are left
  // out. Unit 11's slot 3 is still swept at 153.
  CheckSlots(189, 4,
             {{7, 0, 1}, {7, 1, 0}, {7, 2, 2}, {7, 3, 1}, {10, 3, -1}, {11, 2, 1, 0}, {11, 3, 1}},
             {{{7, 0}, 134}, {{7, 2}, 148}, {{7, 3}, 153}, {{11, 3}, 153}}, 148, 163, 168);
  EXPECT_WORLD_VALID();
}

TEST_F(ShortStrikeArtsTest, TheWhirlwindTurnsTwiceAndItsPanelFollowsTheSweptSlot) {
  // Unit 9 holds slots 0-3, unit 8 slot 1 only (the first of slot 1).
  FillOutcomes({{9, 0, 1}, {9, 1, 1}, {9, 2, 1}, {9, 3, 1}, {8, 1, 1}}, 4, 2);
  ArtDefinitions[kAttackArt].EffectId = 189;
  const int art = StartArtEffect(kAttackArt, 2, 9);
  Effect& actor = Effects[BodyOf(2)];
  RunUntilTimer(art, 189, 142);
  // Held on 142: the panel still moves to slot 1's first unit.
  BattleState.FocusedUnit = 0;
  SetAllEffectsHeld(0);
  RunFrame();
  EXPECT_EQ(BattleState.FocusedUnit, 88);
  EXPECT_EQ(Effects[art].Timer, 142);
  SetAllEffectsHeld(1);
  RunUntilTimer(art, 189, 151);
  // The facing is captured at timer 151. On the next frame the actor is mirrored and in pose 12,
  // and on the frame after it faces the original way again.
  const int facing = actor.Mirror;
  RunFrame();
  EXPECT_EQ(actor.Mirror, 1 - facing);
  EXPECT_EQ(BodyPose(actor), 12);
  RunFrame();
  EXPECT_EQ(actor.Mirror, facing);
  EXPECT_EQ(BattleState.FocusedUnit, 89);  // slot 2 on frames 148-152
  RunFrame();                              // 153: the slashes by this frame's facing
  EXPECT_EQ(BattleState.FocusedUnit, 89);
  int slashes = 0;
  for (int i : Sprites(113)) {
    if (Effects[i].Duration != 7 || Effects[i].Tint != 87) continue;
    // Slashes are picked by duration 7 and tint 87. Their angles must lie within 20 of 210 for
    // facing 0, or of 150 otherwise.
    const int base = facing == 0 ? 210 : 150;
    EXPECT_GE(Effects[i].Angle, base - 20);
    EXPECT_LE(Effects[i].Angle, base + 20);
    slashes++;
  }
  EXPECT_GE(slashes, 1);
  RunUntilFree(art);
  // Five hand-overs are expected: unit 9's four slots plus unit 8's slot 1.
  EXPECT_EQ(Applied().size(), 5u);
  EXPECT_EQ(BodyGlow(actor), 0);

  // No target in slots 2 and 3: from frame 148 the panel stays where it is.
  PutFightersBack();
  RunUntilBaseline();
  FillOutcomes({{9, 0, 1}, {9, 1, 1}}, 4, 2);
  const int second = StartArtEffect(kAttackArt, 2, 9);
  RunUntilTimer(second, 189, 148);
  BattleState.FocusedUnit = 0;
  RunUntilTimer(second, 189, 163);
  EXPECT_EQ(BattleState.FocusedUnit, 0);
  RunUntilFree(second);
}

TEST_F(ShortStrikeArtsTest, TheGatheredBurstIsDarkForItsArtAndItsSilhouettesFade) {
  // The aura art, the dark art and the plain attack art each run once. Only the plain one must
  // show no image-66 auras.
  for (int art : {kAuraBurstArt, kDarkBurstArt181, kAttackArt}) {
    SCOPED_TRACE(art);
    PutFightersBack();
    RunUntilBaseline();
    FillOutcomes({{7, 0, 1}, {9, 0, 1}}, 1, 2);
    HitRecords[7][0].Art = HitRecords[9][0].Art = art;
    const int index = SpawnEffectRecord(181, 1, 0);
    Effects[index].WaitClass = 2;
    Effects[index].ActingUnit = 2;
    Effects[index].TargetUnit = 7;
    const int dark = art == kDarkBurstArt181;
    int auras = 0;
    for (int n = 0; n < 200 && Effects[index].Id == 181; n++) {
      const int t = Effects[index].Timer;
      RunFrame();
      auras += static_cast<int>(Sprites(66).size());
      // t is the timer before the frame. At 30 the shade and the streak colours are checked.
      if (t == 30) {
        EXPECT_EQ(BattleState.BackdropShade, dark ? 2 : 3);
        const std::vector<int> streaks = Sprites(121);
        ASSERT_FALSE(streaks.empty());
        for (int i : streaks) {
          EXPECT_EQ(Effects[i].Blend, dark ? kSubtractiveBlend : kAdditiveBlend);
          EXPECT_EQ(Effects[i].Tint, dark ? 18 : 5);
        }
      }
      // From timer 65 to 72 the silhouettes fade by 10 a frame: alpha 150 at 65 and 80 at 72. Six
      // subtractive ones of units 7 and up must match each frame.
      if (t >= 65 && t <= 72) {
        int silhouettes = 0;
        for (int i : RunningRecords(kAfterimageEffectId)) {
          const Effect& a = Effects[i];
          if (a.Blend != kSubtractiveBlend || a.Alpha != 150 - 10 * (t - 65)) continue;
          EXPECT_GE(a.ActingUnit, 7);
          silhouettes++;
        }
        EXPECT_EQ(silhouettes, 6) << t;
      }
    }
    EXPECT_EQ(auras > 0, art != kAttackArt);
    // Units 7 and 9 are each handed once.
    EXPECT_EQ(Applied().size(), 2u);
    Applied().clear();
  }
}

TEST_F(ShortStrikeArtsTest, PillarsStandEveryTargetOfAnySlotUp) {
  FillOutcomes({{8, 0, 1}, {9, 3, 1}}, 1, 2);
  ArtDefinitions[kAttackArt].HitCount = 1;
  const int index = SpawnEffectRecord(177, 1, 0);
  Effects[index].WaitClass = 2;
  Effects[index].ActingUnit = 2;
  Effects[index].TargetUnit = 8;
  RunUntilTimer(index, 177, 45);
  BodyPose(Effects[BodyOf(9)]) = 7;   // laid down, valid in slot 3
  BodyPose(Effects[BodyOf(10)]) = 7;  // laid down, no valid slot
  RunFrame();
  // Unit 9 is stood up to pose 1, while unit 10, with no valid slot, stays in pose 7.
  EXPECT_EQ(BodyPose(Effects[BodyOf(9)]), 1);
  EXPECT_EQ(BodyPose(Effects[BodyOf(10)]), 7);
  RunUntilFree(index);
  // With HitCount 1 only one hand-over is expected, although unit 9's slot-3 record stood it up.
  ASSERT_EQ(Applied().size(), 1u);
  PutFightersBack();
}

TEST_F(ShortStrikeArtsTest, TheLightColumnSupportsEveryTargetAndItsColumnEndsFirst) {
  for (int art : {kSupportArt, kDarkHaloArt}) {
    for (int full = 0; full < 2; full++) {
      SCOPED_TRACE(std::to_string(art) + (full ? " full pool" : ""));
      RunUntilBaseline();
      std::memset(HitRecords, 0, sizeof HitRecords);
      FillArea({{1, 1}, {3, 0}, {5, 1}}, art, 1);
      Fill(4, 0, art, 1);
      HitRecords[4][0].Valid = 0;
      Applied().clear();
      const int index = SpawnEffectRecord(168, 1, 0);
      Effects[index].WaitClass = 2;
      Effects[index].ActingUnit = 2;
      Effects[index].TargetUnit = 1;
      // In the full-pool case, 795 records are taken after the spawn, so the column check at timer
      // 25 is skipped.
      if (full) TakeRecords(795);
      int column = -1, columnEnd = -1, released = -1;
      std::vector<int> glowStyles;
      for (int n = 0; n < 300 && Effects[index].Id == 168; n++) {
        const int t = Effects[index].Timer;
        RunFrame();
        if (t == 25 && !full) {
          const std::vector<int> c = RunningRecords(kLightColumnEffectId);
          ASSERT_EQ(c.size(), 1u);
          column = c[0];
          EXPECT_EQ(Effects[column].Param1, art);
          EXPECT_EQ(Effects[column].Tint, art == kDarkHaloArt ? 85 : 11);
        }
        // The column's end is the timer before the frame that freed it: 73, well before the art's
        // release at 90.
        if (column >= 0 && columnEnd < 0 && Effects[column].Id != kLightColumnEffectId)
          columnEnd = t;
        if (released < 0 && Effects[index].WaitClass == 0) released = t;
        // At timer 80 each running flash's Param1 gives its glow style, and each Param2 must be
        // 30.
        if (t == 80) {
          for (int i : RunningRecords(kRecoveryFlashEffectId)) {
            glowStyles.push_back(Effects[i].Param1);
            EXPECT_EQ(Effects[i].Param2, 30);
          }
        }
      }
      // Records are given back before the assertion, so a failing ASSERT cannot leave the pool
      // taken.
      ReleaseRecords();
      ASSERT_EQ(Applied().size(), 3u);
      for (const AppliedHit& h : Applied()) {
        EXPECT_EQ(h.support, 1);
        EXPECT_NE(h.target, 4);
      }
      EXPECT_EQ(released, 90);
      if (!full) {
        EXPECT_EQ(columnEnd, 73);
        const int style = art == kDarkHaloArt ? 1 : 0;
        EXPECT_EQ(glowStyles, (std::vector<int>{style, style, style}));
      }
      EXPECT_GE(RunUntilBaseline(80), 0);
      EXPECT_EQ(BattleState.BackdropShade, 0);
    }
  }
}

TEST_F(ShortStrikeArtsTest, OnlyTheTwoHaloArtsDrawAHaloUnderTheColumn) {
  MakeEffectImages();
  const double ramp[][2] = {{0, 0.15}, {1, 0.30},  {4, 0.75}, {5, 1.0},
                            {39, 1.0}, {40, 0.75}, {44, 0.15}};
  // The ramp climbs from 0.15 at 0 to 1.0 at 5, holds through 39, and falls back to 0.15 at 44 of
  // 45.
  for (const auto& r : ramp) EXPECT_DOUBLE_EQ(LightColumnRamp(static_cast<int>(r[0]), 45), r[1]);
  // The same held column over a grey ground for each art.
  auto draw = [&](int art) {
    ClearBackBuffer(0x808080);
    const int index = SpawnEffectRecord(kLightColumnEffectId, 2, 0);
    Effect& c = Effects[index];
    c.Timer = 10;
    c.Duration = 45;
    c.X = 300;
    c.Y = 300;
    c.Image = 4;
    c.Blend = kAdditiveBlend;
    c.ScaleX = 100;
    c.Alpha = c.Param2 = 220;
    c.Tint = 11;
    c.Param1 = art;
    c.HoldMark = 1;
    RunArtOnly(index);
    // The record is freed, so the next draw starts with no column left in the pool.
    c.Id = 0;
    const uint32_t* px = GetBackBufferPixels();
    return std::vector<uint32_t>(px, px + 800 * 600);
  };
  const std::vector<uint32_t> plain = draw(kAttackArt);
  // Art 0 must draw exactly like the attack art. Only the two halo arts change the picture, and
  // each changes it differently.
  EXPECT_EQ(draw(0), plain);
  EXPECT_NE(draw(kBrightHaloArt), plain);
  EXPECT_NE(draw(kDarkHaloArt), plain);
  EXPECT_NE(draw(kBrightHaloArt), draw(kDarkHaloArt));
  // The column alone is drawn as well.
  int lit = 0;
  // Only the low 24 bits are compared with the grey, so the top byte of each pixel is ignored.
  for (uint32_t p : plain) lit += (p & 0xFFFFFF) != 0x808080;
  EXPECT_GT(lit, 0);
}

}  // namespace

// Weapon strikes, approaches and the plain melee attack, frame by frame on the
// art harness's twelve fighters: poses, lunges, swing flashes, sparks, the one
// hit each strike hands to the rules, and what a full pool leaves of them.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "art_harness.h"
#include "effects/body_reactions.h"
#include "effects/weapon_attacks.h"
#include "effects/weapon_strikes.h"
#include "model/art_kinds.h"
#include "platform/headless.h"

namespace {

constexpr int kActor = 2;   // on the right, facing left
constexpr int kTarget = 8;  // on the left

// Every record handed out, with the harness frame it was taken on.
struct Taken {
  // index is the slot in Effects that was handed out; frame is the value of Frame() when the
  // allocation hook ran.
  int index, frame;
};
// Kept as a function-local static so that the allocation hook, a lambda with no captures, can
// reach it. A capturing lambda would not convert to the plain function pointer that savedHook_
// stores.
std::vector<Taken>& TakenRecords() {
  static std::vector<Taken> taken;
  return taken;
}

class WeaponStrikeTest : public ArtHarnessTest {
 protected:
  // The base SetUp runs first, then the log is cleared and the hook installed, so allocations made
  // while the harness builds its fighters are never logged.
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    TakenRecords().clear();
    // Restored in TearDown; otherwise later tests would keep pushing into this list through the
    // test's hook.
    savedHook_ = EffectAllocatedHook;
    EffectAllocatedHook = [](int index) { TakenRecords().push_back({index, Frame()}); };
  }
  void TearDown() override {
    EffectAllocatedHook = savedHook_;
    ArtHarnessTest::TearDown();
  }
  // The context of a record of actor on target, as the layer runner loads it.
  void Context(int actor, int target) {
    ActingUnit = actor;
    TargetUnit = target;
    ActingUnitSprite = BodyOf(actor);
    TargetUnitSprite = BodyOf(target);
  }
  // Flash tint 77, scale 75 and sound 82 are the values the first test expects on the flash
  // record, and spark sound 81 is how it picks out the spark. Dodge -1 means that no dodge display
  // is asked for.
  static WeaponStrike Strike(int length, int variant, int slot) {
    WeaponStrike s{};
    s.Duration = length;
    s.FlashTint = 77;
    s.FlashScale = 75;
    s.FlashSound = 82;
    s.FlashDuration = 9;
    s.SparkTint = 76;
    s.SparkScale = 70;
    s.SparkSound = 81;
    s.SparkDuration = 9;
    s.Variant = variant;
    s.Slot = slot;
    s.Dodge = -1;
    s.Angle = 20;
    return s;
  }
  // Records of the id taken on the frame.
  static std::vector<int> TakenOn(int frame, int id) {
    std::vector<int> out;
    for (const Taken& t : TakenRecords()) {
      if (t.frame == frame && Effects[t.index].Id == id) out.push_back(t.index);
    }
    return out;
  }
  void (*savedHook_)(int) = nullptr;
};

// Each case spawns one strike of L=10 frames on slot 1 and checks the pose, the lunge, the swing
// flash and the single hit. Worked row: strike 35 variant 1 moves the body 2 px toward -x, places
// its flash on frame 8 with image 92 at offset (-215, -3), and lands slot 1 on frame 9 with spark
// image 91 placed 6 px below the target's Y.
TEST_F(WeaponStrikeTest, EachStrikeSwingsFlashesAndLandsItsSlotOnce) {
  constexpr int L = 10;
  struct Case {
    int id, variant;
    int moved;  // body X at the end minus at the start (facing left)
    int startPose, swingPose;
    int flashFrame, image, offsetX, offsetY, flipped, angle, layer;
    int impactFrame, sparkImage, sparkDy;
  } cases[] = {
      {29, 0, -5, 10, 11, 7, 51, -35, -15, 0, 0, 2, 8, 54, 0},
      {29, 1, -5, 12, 13, 7, 51, -35, -5, 1, 180, 2, 8, 54, 5},
      {32, 2, -5, 14, 15, 7, 51, -35, -15, 0, 0, 2, 8, 54, 0},
      {35, 1, -2, 14, 15, 8, 92, -215, -3, 0, 20, 2, 9, 91, 6},
      {39, 0, -5, 10, 11, 7, 95, -20, -65, 0, 0, 2, 8, 54, 0},
      {39, 1, -5, 12, 13, 7, 95, -20, -55, 0, 120, 2, 8, 54, 5},
      {43, 1, -5, 12, 13, 7, 98, -35, 5, 1, 180, 2, 8, 101, 5},
      {47, 0, -5, 3, 2, 7, 103, -15, 5, 0, 0, 3, 8, 101, 0},
      {47, 1, -5, 2, 3, 7, 103, -15, 15, 1, 180, 2, 8, 101, -5},
      {47, 2, -5, 4, 3, 7, 103, -15, 5, 1, 100, 2, 8, 101, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strike " << c.id << " variant " << c.variant);
    // Zeroing all hit records first keeps slots from the previous case from being applied or
    // counted.
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillSingle(kTarget, kAttackArt, 2, 1);
    Applied().clear();
    TakenRecords().clear();
    // Restarting the frame count makes flashFrame and impactFrame count from the spawn.
    Frame() = 0;
    Effect& body = Effects[BodyOf(kActor)];
    // Facing left is the premise of every moved value in the table, for example -5 for a net 5 px
    // lunge toward -x.
    body.Mirror = 0;
    const int startX = body.X;
    Effect& t = Effects[BodyOf(kTarget)];
    // A full copy, so the spark point is measured from where the target stood before any reaction
    // moved it, and the target can be restored afterwards.
    const Effect targetBefore = t;
    Context(kActor, kTarget);
    const int strike = SpawnWeaponStrike(c.id, Strike(L, c.variant, 1));
    ASSERT_TRUE(IsEffectIndex(strike));
    EXPECT_EQ(Effects[strike].Layer, 1);
    // Runs exactly L frames, and the start pose is checked only after the first of them.
    for (int f = 0; f < L; f++) {
      RunFrame();
      if (f == 0) {
        EXPECT_EQ(BodyPose(body), c.startPose);
      }
    }
    EXPECT_EQ(Effects[strike].Id, 0) << "a strike lives L frames";
    EXPECT_EQ(body.X - startX, c.moved);
    EXPECT_EQ(BodyPose(body), c.swingPose);
    // The swing flash, placed once, on its frame only.
    const std::vector<int> flashes = TakenOn(c.flashFrame, kAttachedFlashEffectId);
    ASSERT_EQ(flashes.size(), 1u);
    const Effect& f = Effects[flashes[0]];
    EXPECT_EQ(f.Image, c.image);
    EXPECT_EQ(f.AltImage1, c.offsetX);
    EXPECT_EQ(f.AltImage2, c.offsetY);
    EXPECT_EQ(f.Mirror, c.flipped);
    EXPECT_EQ(f.Angle, c.angle);
    EXPECT_EQ(f.Layer, c.layer);
    EXPECT_EQ(f.EndFade, 1);
    EXPECT_EQ(f.Tint, 77);
    EXPECT_EQ(f.ScaleX, 75);
    EXPECT_EQ(f.Param3, 82);
    // The hit of slot 1, once, on the impact frame, with the spark sound.
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Applied()[0].target, kTarget);
    EXPECT_EQ(Applied()[0].slot, 1);
    EXPECT_EQ(Applied()[0].frame, c.impactFrame);
    int sparks = 0;
    // Id-1 records taken on the impact frame are filtered by image and sound, so any other Id-1
    // record from that frame is ignored.
    for (int index : TakenOn(c.impactFrame, 1)) {
      const Effect& s = Effects[index];
      if (s.Image != c.sparkImage || s.StartSound != 81) continue;
      sparks++;
      // The spark point before jitter: in front of the target by its facing.
      const int x = targetBefore.X + (targetBefore.Mirror == 1 ? 6 : -10);
      EXPECT_LE(std::abs(s.X - x), 5);
      EXPECT_LE(std::abs(s.Y - (targetBefore.Y + c.sparkDy)), 5);
    }
    EXPECT_EQ(sparks, 1);
    // The world has to settle before the next case reuses the same fighters.
    EXPECT_GE(RunUntilBaseline(100), 0);
    // Only the actor's X is put back, since the lunge is the only change this test makes to it.
    // The target is restored in full.
    body.X = startX;
    t = targetBefore;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(WeaponStrikeTest, MissesAndNullifiedHitsShowTheirDisplayAndApplyNothing) {
  // State 0 is a missed slot and -1 a nullified one. Neither may apply anything: a miss must show
  // exactly one dodge record carrying the strike's Dodge value 2, and a nullified hit exactly one
  // nullify reaction.
  for (int state : {0, -1}) {
    SCOPED_TRACE(state);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillSingle(kTarget, kAttackArt, 1, state);
    Applied().clear();
    TakenRecords().clear();
    Context(kActor, kTarget);
    WeaponStrike s = Strike(6, 0, 0);
    s.Dodge = 2;
    const int strike = SpawnWeaponStrike(32, s);
    for (int f = 0; f < 6; f++) RunFrame();
    EXPECT_EQ(Effects[strike].Id, 0);
    EXPECT_TRUE(Applied().empty());
    int dodges = 0, parries = 0;
    for (const Taken& t : TakenRecords()) {
      const Effect& e = Effects[t.index];
      if (e.Id == kDodgeEffectId) dodges += e.Param1 == 2;
      if (e.Id == kNullifyReactionEffectId) parries++;
    }
    EXPECT_EQ(dodges, state == 0 ? 1 : 0);
    EXPECT_EQ(parries, state == -1 ? 1 : 0);
    EXPECT_GE(RunUntilBaseline(100), 0);
  }
}

// Trace while facing left: for three held frames both X and the timer stay put. On release the
// body steps back to startX+5, and the lunge ends 10 px further on, at startX-5. Since the step
// back is seen once, resuming does not repeat it.
TEST_F(WeaponStrikeTest, AHeldStrikeStepsBackOnceAndResumesAtItsFrame) {
  FillSingle(kTarget, kAttackArt, 1, 1);
  Effect& body = Effects[BodyOf(kActor)];
  body.Mirror = 0;
  const int startX = body.X;
  Context(kActor, kTarget);
  const int strike = SpawnWeaponStrike(29, Strike(10, 0, 0));
  Effects[strike].HoldMark = 1;
  for (int f = 0; f < 3; f++) RunFrame();
  EXPECT_EQ(body.X, startX) << "held: no step";
  EXPECT_EQ(Effects[strike].Timer, 0);
  Effects[strike].HoldMark = 0;
  RunFrame();
  EXPECT_EQ(body.X, startX + 5);
  EXPECT_EQ(Effects[strike].Timer, 1);
  RunUntilFree(strike);
  EXPECT_EQ(body.X, startX - 5);
  EXPECT_EQ(Applied().size(), 1u);
}

// With every free record given Id 2 there is nowhere to put the strike, so the spawn returns
// kNoEffect and slot 0 must still be applied at once. The loop at the end frees those records
// again for later tests.
TEST_F(WeaponStrikeTest, AStrikeWithoutARecordAppliesItsSlotAtOnce) {
  FillSingle(kTarget, kAttackArt, 1, 1);
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id == 0) Effects[i].Id = 2;  // an idle record without a routine
  }
  Context(kActor, kTarget);
  EXPECT_EQ(SpawnWeaponStrike(29, Strike(10, 0, 0)), kNoEffect);
  ASSERT_EQ(Applied().size(), 1u);
  EXPECT_EQ(Applied()[0].slot, 0);
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id == 2) Effects[i].Id = 0;
  }
}

}  // namespace

namespace {

// One approach played from its start: the frames on which its timer read
// each value, the strikes it started and the frame it ended on.
struct ApproachPlay {
  // A timer that stays the same over several frames keeps only the last of those frames here.
  std::map<int, int> frameAt;  // approach timer -> harness frame that ran it
  std::map<int, int> timerAt;  // harness frame -> approach timer it ran
  struct Started {
    int id, frame, variant, slot, dodge, angle, length;
  };
  std::vector<Started> strikes;
  // A record counts only when all four fields match and it belongs to the actor.
  int afterimages = 0;  // the dash's afterimages (duration 7, blend 5, alpha 120) taken
  // Read after the frame ran, but stored as the timer that was in place before it.
  int releasedAt = -1;  // first approach timer seen with wait class 0
  // Despite the wording, this holds the approach timer read before the last frame, not a harness
  // frame number. That is why the tables compare it with timer values such as 117.
  int endedAt = -1;     // harness frame after which the record was gone
};

class WeaponApproachTest : public WeaponStrikeTest {
 protected:
  // With fill false the caller must have loaded the hit records itself, as the area tests do with
  // FillArea.
  ApproachPlay Play(int kind, int slots, int actor = kActor, int target = kTarget,
                    bool fill = true) {
    // Setting the art's effect id is what makes StartArtEffect build a record of this kind.
    ArtDefinitions[kAttackArt].EffectId = kind;
    if (fill) FillSingle(target, kAttackArt, slots, 1);
    const int index = StartArtEffect(kAttackArt, actor, target);
    EXPECT_EQ(Effects[index].Id, kind);
    ApproachPlay p;
    // Stops once the record's Id is no longer the kind, which means it was freed or replaced, or
    // after 400 frames as a guard.
    for (int n = 0; n < 400 && Effects[index].Id == kind; n++) {
      // The timer is read before RunFrame, so each strike is logged with the approach timer of the
      // frame that spawned it.
      const int timer = Effects[index].Timer;
      p.frameAt[timer] = Frame();
      p.timerAt[Frame()] = timer;
      // Only records taken during this frame are scanned for afterimages and strikes.
      const size_t before = TakenRecords().size();
      RunFrame();
      for (size_t i = before; i < TakenRecords().size(); i++) {
        Effect& s = Effects[TakenRecords()[i].index];
        p.afterimages += s.Id == kAfterimageEffectId && s.Duration == 7 && s.Blend == 5 &&
                         s.Alpha == 120 && s.ActingUnit == actor;
        // These six ids are the strike kinds the first test exercises.
        if (s.Id == 29 || s.Id == 32 || s.Id == 35 || s.Id == 39 || s.Id == 43 || s.Id == 47) {
          p.strikes.push_back(
              {s.Id, timer, StrikeVariant(s), StrikeSlot(s), StrikeDodge(s), s.Angle, s.Duration});
        }
      }
      if (Effects[index].Id == kind && Effects[index].WaitClass == 0 && p.releasedAt < 0)
        p.releasedAt = timer;
      if (Effects[index].Id != kind) p.endedAt = timer;
    }
    return p;
  }
};

// Worked row: kind 4 starts strike 29 at approach timer 101 with variant 0, slot 0, no dodge and
// L=10, is released at timer 112 and ends at 117. Two-slot kinds such as 37 start a second strike
// 6 timers later, at 107.
TEST_F(WeaponApproachTest, EachApproachRunsUpStrikesReleasesAndEndsByItsRow) {
  struct Case {
    int kind, slots;
    std::vector<ApproachPlay::Started>
        strikes;  // id, approach timer, variant, slot, dodge, angle, L
    int release, end;
  } cases[] = {
      {4, 1, {{29, 101, 0, 0, -1, 0, 10}}, 112, 117},
      {30, 1, {{29, 101, 1, 0, -1, 0, 10}}, 112, 114},
      {31, 1, {{32, 101, 0, 0, -1, 0, 13}}, 120, 125},
      {33, 1, {{32, 101, 1, 0, -1, 0, 13}}, 120, 125},
      {34, 1, {{35, 101, 0, 0, -1, 0, 11}}, 117, 123},
      {37, 2, {{35, 101, 0, 0, 0, 20, 6}, {35, 107, 0, 1, -1, 340, 6}}, 115, 120},
      {38, 1, {{39, 101, 0, 0, -1, 0, 13}}, 120, 125},
      {41, 1, {{39, 101, 1, 0, -1, 0, 13}}, 120, 125},
      {42, 1, {{43, 101, 0, 0, -1, 0, 10}}, 112, 117},
      {45, 1, {{43, 101, 1, 0, -1, 0, 10}}, 112, 117},
      {46, 1, {{47, 101, 0, 0, -1, 0, 6}}, 107, 112},
      {49, 2, {{47, 101, 1, 0, 0, 0, 6}, {47, 107, 2, 1, -1, 0, 6}}, 114, 119},
      {63, 2, {{43, 101, 0, 0, 0, 0, 6}, {43, 107, 1, 1, -1, 0, 6}}, 115, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "approach " << c.kind);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Applied().clear();
    TakenRecords().clear();
    Frame() = 0;
    Effect& body = Effects[BodyOf(kActor)];
    const Effect actorBefore = body;
    const Effect targetBefore = Effects[BodyOf(kTarget)];
    ApproachPlay p = Play(c.kind, c.slots);
    ASSERT_EQ(p.strikes.size(), c.strikes.size());
    for (size_t i = 0; i < c.strikes.size(); i++) {
      const auto& got = p.strikes[i];
      const auto& want = c.strikes[i];
      EXPECT_EQ(got.id, want.id) << i;
      EXPECT_EQ(got.frame, want.frame) << i;
      EXPECT_EQ(got.variant, want.variant) << i;
      EXPECT_EQ(got.slot, want.slot) << i;
      EXPECT_EQ(got.dodge, want.dodge) << i;
      EXPECT_EQ(got.angle, want.angle) << i;
      EXPECT_EQ(got.length, want.length) << i;
    }
    // The body stood still for frames 0-3 before it ran, and arrived.
    EXPECT_EQ(p.frameAt.count(4), 1u);
    EXPECT_EQ(p.frameAt.count(100), 0u) << "the arrival frame reads 100 only within a frame";
    EXPECT_EQ(p.releasedAt, c.release);
    EXPECT_EQ(p.endedAt, c.end);
    // Each slot applied once.
    ASSERT_EQ(Applied().size(), static_cast<size_t>(c.slots));
    for (int s = 0; s < c.slots; s++) EXPECT_EQ(Applied()[s].slot, s);
    // The acting flag has to be cleared by the time the record ends.
    EXPECT_EQ(BattleUnits[kActor].Acting, 0);
    EXPECT_GE(RunUntilBaseline(100), 0);
    // Whole records are restored, because the run moves both bodies and may turn them.
    body = actorBefore;
    Effects[BodyOf(kTarget)] = targetBefore;
  }
  EXPECT_WORLD_VALID();
}

// The actor starts 52 px right of the target and 14 px above it, so it reaches the stand point at
// 40 px right on timer 0, strikes on the next frame and ends on the target's Y+1.
TEST_F(WeaponApproachTest, ANearStandPointIsReachedOnFrameZeroAndStruckOnFrameOne) {
  Effect& target = Effects[BodyOf(kTarget)];
  Effect& body = Effects[BodyOf(kActor)];
  target.Mirror = 1;  // faces +x: the stand point is 40 px to its right
  body.X = target.X + 40 + 12;
  body.Y = target.Y + 1 - 15;
  ApproachPlay p = Play(31, 1);
  EXPECT_EQ(p.frameAt[0], 0);
  EXPECT_EQ(p.frameAt[101], 1);
  ASSERT_EQ(p.strikes.size(), 1u);
  EXPECT_EQ(p.strikes[0].frame, 101);
  EXPECT_EQ(body.Y, target.Y + 1);
  ASSERT_EQ(Applied().size(), 1u);
}

TEST_F(WeaponApproachTest, WithoutATargetBodyTheApproachArrivesAtOnce) {
  // Unit 12's body gone: nothing of it is read, the strike still shows the hit.
  Effects[BodyOf(12)] = Effect{};
  ApproachPlay p = Play(4, 1, kActor, 12);
  EXPECT_EQ(p.frameAt[101], 1);
  EXPECT_EQ(p.endedAt, 117);
  ASSERT_EQ(Applied().size(), 1u);
  EXPECT_EQ(Applied()[0].target, 12);
}

TEST_F(WeaponApproachTest, AHeldApproachResumesWithoutASecondStepBack) {
  Effect& body = Effects[BodyOf(kActor)];
  ArtDefinitions[kAttackArt].EffectId = 4;
  FillSingle(kTarget, kAttackArt, 1, 1);
  const int index = StartArtEffect(kAttackArt, kActor, kTarget);
  while (Effects[index].Timer < 101) RunFrame();
  const int arrivedX = body.X;
  // Held on the strike's first frame: neither advances nor steps.
  SetAllEffectsHeld(0);
  for (int f = 0; f < 4; f++) RunFrame();
  EXPECT_EQ(body.X, arrivedX);
  EXPECT_EQ(Effects[index].Timer, 101);
  SetAllEffectsHeld(1);
  RunUntilFree(index);
  // Back 5 once, forward 10: the lunge left the body 5 px toward the target.
  EXPECT_EQ(body.X, arrivedX + (body.Mirror == 1 ? 5 : -5));
  EXPECT_EQ(Applied().size(), 1u);
}

TEST_F(WeaponApproachTest, TheDashLeavesAfterimagesOnEveryFrameItRuns) {
  ApproachPlay p = Play(30, 1);
  // Run-up frames (0 up to arrival) and 101..114.
  const int runUp = static_cast<int>(p.frameAt.size()) - 14;
  EXPECT_GT(runUp, 4);
  EXPECT_EQ(p.afterimages, runUp + 14);
  // The non-dash approach 31 must leave none.
  EXPECT_EQ(Play(31, 1).afterimages, 0);
}

}  // namespace

namespace {

// Landed turns each applied hit's harness frame into the approach timer of that frame. It gives -1
// when Play did not run the frame.
class WeaponAttackTest : public WeaponApproachTest {
 protected:
  // (unit, slot, approach timer) of every hit applied.
  std::vector<std::tuple<int, int, int>> Landed(const ApproachPlay& p) {
    std::vector<std::tuple<int, int, int>> out;
    for (const AppliedHit& h : Applied()) {
      auto at = p.timerAt.find(h.frame);
      out.emplace_back(h.target, h.slot, at == p.timerAt.end() ? -1 : at->second);
    }
    return out;
  }
};

// Worked row: kind 36 lands slot 0 at timer 107 and slot 1 at 121, is released at 132 and ends at
// 137. Kind 59 lands at timer 29, well before the 100-range timers of the run-up kinds.
TEST_F(WeaponAttackTest, SingleTargetAttacksLandEachSlotOnItsFrame) {
  struct Case {
    int kind, slots;
    std::vector<std::tuple<int, int, int>> landed;  // unit, slot, timer
    int release, end;
  } cases[] = {
      {36, 2, {{kTarget, 0, 107}, {kTarget, 1, 121}}, 132, 137},
      {40, 1, {{kTarget, 0, 109}}, 120, 125},
      {57, 2, {{kTarget, 0, 107}, {kTarget, 1, 108}}, 115, 120},
      {59, 1, {{kTarget, 0, 29}}, 40, 45},
      {62, 1, {{kTarget, 0, 109}}, 112, 117},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attack " << c.kind);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Applied().clear();
    Frame() = 0;
    const Effect actorBefore = Effects[BodyOf(kActor)];
    const Effect targetBefore = Effects[BodyOf(kTarget)];
    ApproachPlay p = Play(c.kind, c.slots);
    EXPECT_EQ(Landed(p), c.landed);
    EXPECT_EQ(p.releasedAt, c.release);
    EXPECT_EQ(p.endedAt, c.end);
    EXPECT_EQ(BattleUnits[kActor].Acting, 0);
    EXPECT_GE(RunUntilBaseline(100), 0);
    if (c.kind == 36) {
      // Through the target: the actor ends behind it, the target turned to it.
      const Effect& t = Effects[BodyOf(kTarget)];
      // Kind 36 passes through the target: the actor must end at a smaller X than the target, and
      // the target must face -x (Mirror 0).
      EXPECT_LT(Effects[BodyOf(kActor)].X, t.X);
      EXPECT_EQ(t.Mirror, 0);
    }
    Effects[BodyOf(kActor)] = actorBefore;
    Effects[BodyOf(kTarget)] = targetBefore;
  }
  EXPECT_WORLD_VALID();
}

// Kind 48 has one slot and 58 has three. Only units whose slot state is 1 (7, 8 and 11) may be
// handed hits; missed unit 9 and unfilled unit 10 get none.
TEST_F(WeaponAttackTest, AreaSpinsRunToTheLineAndHitEveryValidTarget) {
  for (int kind : {48, 58}) {
    SCOPED_TRACE(kind);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Applied().clear();
    Frame() = 0;
    const int slots = kind == 58 ? 3 : 1;
    // The chosen target is unit 8; 7 and 11 are hit too, 9 missed, 10 not a target.
    FillArea({{7, 1}, {kTarget, 1}, {9, 0}, {11, 1}}, kAttackArt, slots);
    const Effect actorBefore = Effects[BodyOf(kActor)];
    ApproachPlay p = Play(kind, slots, kActor, kTarget, false);
    std::map<std::pair<int, int>, int> handed;
    for (const auto& [unit, slot, timer] : Landed(p)) {
      handed[{unit, slot}]++;
      // Kind 58 lands slot s at 103+5s: 103, 108 and 113. Every hit of kind 48 lands at 110.
      EXPECT_EQ(timer, kind == 48 ? 110 : 103 + 5 * slot) << unit << " " << slot;
    }
    std::map<std::pair<int, int>, int> want;
    for (int unit : {7, kTarget, 11}) {
      for (int s = 0; s < slots; s++) want[{unit, s}] = 1;
    }
    EXPECT_EQ(handed, want);
    // On the line y 292, one pixel lower after the run.
    EXPECT_EQ(Effects[BodyOf(kActor)].Y, 293);
    // With kActor 2, the focused unit must read 82.
    EXPECT_EQ(BattleState.FocusedUnit, kActor + 80);
    EXPECT_GE(RunUntilBaseline(100), 0);
    Effects[BodyOf(kActor)] = actorBefore;
  }
}

// Both sides run the triple spin against a single target with three slots, and the flashes are
// grouped by the art timer of the frame that took them. There must be exactly three rounds, at
// timers 101, 106 and 111, each with three flashes; the body's facing after the frame picks the x
// offset.
TEST_F(WeaponAttackTest, TheTripleSpinShowsThreeFlashesEachRoundAtTheirOffsets) {
  // A flash as the round shows it: x offset when the body faces +x and -x,
  // y offset, angle, sound, fixed, and its delay after the round's first.
  struct Want {
    int x1, x0, y, angle, sound, fixed, delay;
  };
  const Want kRound[] = {
      {-15, -35, 25, 220, 91, 0, 0},
      {-55, 5, -25, 90, 0, 1, 1},
      {5, -55, -25, 340, 0, 1, 2},
  };
  // From the right side the body faces -x before each round and +x after
  // its turn; from the left side the other way.
  for (const auto& [actor, target] : {std::pair{kActor, kTarget}, std::pair{kTarget, kActor}}) {
    SCOPED_TRACE(actor);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillArea({{target, 1}}, kAttackArt, 3);
    ArtDefinitions[kAttackArt].EffectId = 58;
    TakenRecords().clear();
    Frame() = 0;
    Effect& body = Effects[BodyOf(actor)];
    const Effect before = body;
    const int index = StartArtEffect(kAttackArt, actor, target);
    // The copies are taken after the frame that allocated them, so their Timer shows how far each
    // one already ran within that frame.
    std::map<int, std::vector<Effect>> flashesAt;  // art timer -> flashes taken, as made
    std::map<int, int> facingAt;                   // art timer -> the body's facing after it
    for (int n = 0; n < 400 && Effects[index].Id == 58; n++) {
      const int t = Effects[index].Timer;
      const size_t from = TakenRecords().size();
      RunFrame();
      facingAt[t] = body.Mirror;
      for (size_t i = from; i < TakenRecords().size(); i++) {
        const int f = TakenRecords()[i].index;
        if (Effects[f].Id == kAttachedFlashEffectId) flashesAt[t].push_back(Effects[f]);
      }
    }
    ASSERT_EQ(flashesAt.size(), 3u);
    for (int k = 0; k < 3; k++) {
      const int frame = 101 + 5 * k;
      SCOPED_TRACE(frame);
      ASSERT_EQ(flashesAt[frame].size(), 3u);
      const int m = facingAt[frame];
      EXPECT_EQ(m, actor == kActor ? 1 : 0);
      const int firstTimer = flashesAt[frame][0].Timer;
      for (int i = 0; i < 3; i++) {
        const Effect& f = flashesAt[frame][i];
        const Want& w = kRound[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.AltImage1, m == 1 ? w.x1 : w.x0);
        EXPECT_EQ(f.AltImage2, w.y);
        EXPECT_EQ(f.Angle, w.angle);
        EXPECT_EQ(f.Param3, w.sound);
        EXPECT_EQ(f.EndFade, w.fixed);
        // Worked: if the round's first flash reads timer 4, the second must read 3 and the third
        // 2.
        EXPECT_EQ(firstTimer - f.Timer, w.delay);
        EXPECT_EQ(f.Mirror, m);
        EXPECT_EQ(f.Image, 51);
        EXPECT_EQ(f.Tint, 76);
        EXPECT_EQ(f.ScaleX, 120);
        EXPECT_EQ(f.Duration, 5);
      }
    }
    // One target times three slots gives three hits. The list is cleared before settling, so
    // nothing from this side is counted for the next.
    EXPECT_EQ(Applied().size(), 3u);
    Applied().clear();
    RunUntilBaseline(100);
    body = before;
  }
}

TEST_F(WeaponAttackTest, TheLeapVanishesComesDownInFrontAndStrikes) {
  Effect& body = Effects[BodyOf(kActor)];
  const Effect& target = Effects[BodyOf(kTarget)];
  ArtDefinitions[kAttackArt].EffectId = 59;
  FillSingle(kTarget, kAttackArt, 1, 1);
  const int index = StartArtEffect(kAttackArt, kActor, kTarget);
  std::map<int, int> alpha, lift;
  while (Effects[index].Id == 59) {
    const int t = Effects[index].Timer;
    RunFrame();
    alpha[t] = body.Alpha;
    lift[t] = body.Lift;
  }
  // The body must be invisible at timers 15 to 22 and fully opaque again at 25, 26 and 30. It must
  // be lifted 250 up at 12 and back on the ground by 28.
  for (int t = 15; t <= 22; t++) EXPECT_EQ(alpha[t], 0) << t;
  for (int t : {25, 26, 30}) EXPECT_EQ(alpha[t], 255) << t;
  EXPECT_EQ(lift[12], -250);
  EXPECT_EQ(lift[28], 0);
  // Worked: a target at X=200 facing +x puts the body at 240, one facing -x puts it at 160, on the
  // target's own Y.
  EXPECT_EQ(body.X, target.X + (target.Mirror == 1 ? 40 : -40));
  EXPECT_EQ(body.Y, target.Y);
  ASSERT_EQ(Applied().size(), 1u);
}

TEST_F(WeaponAttackTest, TheChargeHandsTheHitsToTheWeaponsOwnAttack) {
  constexpr int kWeaponArt = kLoweringArt;  // an attack art standing for the weapon's
  // Both statics exist because the hooks are lambdas without captures and can only reach statics.
  static int weaponArt = 0;
  auto* savedWeapon = UnitWeaponAttackArtHook;
  auto* savedStarted = ArtEffectStartedHook;
  UnitWeaponAttackArtHook = [](int) { return weaponArt; };
  static std::vector<std::pair<int, int>> started;  // art, kind
  // The charge's own start is logged first, so a follow-up shows up as the second entry.
  ArtEffectStartedHook = [](int, int art, int kind) { started.emplace_back(art, kind); };
  ArtDefinitions[kWeaponArt] = ArtDefinition{};
  ArtDefinitions[kWeaponArt].Kind = 1;
  ArtDefinitions[kWeaponArt].HitCount = 1;
  EffectRoutines[229] = nullptr;  // a kind without a routine
  struct Case {
    const char* name;
    int weaponKind;  // the weapon art's effect kind
    int setting;
    bool fullPool;
    // Worked: a weapon art of kind 4 follows up with kind 4. When the weapon kind is 0, or 229
    // (which has no routine) at setting 2, the follow-up is kind 100. With a full pool nothing
    // more is started.
    int followUp;  // kind started for the follow-up (0 none)
  } cases[] = {
      {"a sword's swing", 4, 0, false, 4},
      {"an art without a kind", 0, 0, false, 100},
      {"a kind not built", 229, 2, false, 100},
      {"no record for it", 4, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Applied().clear();
    started.clear();
    Settings.BattleAnimation = c.setting;
    weaponArt = kWeaponArt;
    ArtDefinitions[kWeaponArt].EffectId = c.weaponKind;
    ArtDefinitions[kAttackArt].EffectId = 44;
    FillSingle(kTarget, kAttackArt, 1, 1);
    const int charge = StartArtEffect(kAttackArt, kActor, kTarget);
    ASSERT_EQ(Effects[charge].Id, 44);
    std::vector<int> filled;
    for (int f = 0; f < 14; f++) RunFrame();
    // During its first 14 frames the charge keeps the body's glow at 105 and applies nothing.
    EXPECT_TRUE(Applied().empty()) << "the charge itself shows no hit";
    EXPECT_EQ(BodyGlow(Effects[BodyOf(kActor)]), 105);
    // The pool is filled only just before frame 14, so the charge itself exists and only the
    // follow-up finds no free record. Those records are freed again right after that frame.
    if (c.fullPool) {
      for (int i = 0; i < kEffectCount; i++) {
        if (Effects[i].Id == 0) {
          Effects[i].Id = 2;
          filled.push_back(i);
        }
      }
    }
    RunFrame();  // frame 14: the follow-up
    EXPECT_NE(Effects[charge].Id, 44) << "the charge ends on frame 14";
    EXPECT_NE(BodyGlow(Effects[BodyOf(kActor)]), 105) << "its glow is off";
    for (int i : filled) Effects[i].Id = 0;
    // One start means only the charge; two mean the charge plus the follow-up.
    ASSERT_EQ(started.size(), c.followUp != 0 ? 2u : 1u);
    if (c.followUp != 0) {
      EXPECT_EQ(started[1], std::make_pair(kWeaponArt, c.followUp));
    }
    EXPECT_GE(RunUntilWaitOver(-2, 300), 0);
    EXPECT_GE(RunUntilBaseline(300), 0);
    // In every case the single slot lands on the target exactly once, even when no follow-up could
    // start.
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Applied()[0].target, kTarget);
  }
  // Setting and hooks are put back so that later tests start from setting 0 with their usual
  // hooks.
  Settings.BattleAnimation = 0;
  UnitWeaponAttackArtHook = savedWeapon;
  ArtEffectStartedHook = savedStarted;
}

}  // namespace

namespace {

// All 21 kinds run at every setting, first with the pool as it is and then with 795 records in
// use. Each time, the set of (unit, slot) pairs handed to the rules must equal exactly the valid
// slots whose state is 1, each pair once.
TEST_F(WeaponAttackTest, EveryKindLandsEachValidSlotOnceAtEverySettingAndWithAFullPool) {
  constexpr int kKinds[] = {4,  30, 31, 33, 34, 36, 37, 38, 40, 41, 42,
                            44, 45, 46, 48, 49, 57, 58, 59, 62, 63};
  // The weapon's own attack a charge hands over to: the plain swing.
  auto* savedWeapon = UnitWeaponAttackArtHook;
  UnitWeaponAttackArtHook = [](int) { return static_cast<int>(kLoweringArt); };
  ArtDefinitions[kLoweringArt] = ArtDefinition{};
  ArtDefinitions[kLoweringArt].Kind = 1;
  ArtDefinitions[kLoweringArt].HitCount = 1;
  ArtDefinitions[kLoweringArt].EffectId = 4;
  for (int kind : kKinds) {
    // The shape supplies the slot count and reach; a kind without one fails at once.
    const ArtKindShape* shape = FindArtKindShape(kind);
    ASSERT_NE(shape, nullptr) << kind;
    for (int taken : {0, 795}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", records taken " << taken);
      AtEverySetting([&](int setting) {
        std::memset(HitRecords, 0, sizeof HitRecords);
        Applied().clear();
        ArtDefinitions[kAttackArt].EffectId = kind;
        // Hit, missed and parried slots; an area kind also reaches 7 and 11.
        std::vector<std::pair<int, int>> units = {{kTarget, 1}};
        // An area kind also holds missed unit 7 and parried unit 11, and neither may be applied.
        if (shape->Reach == kReachEveryTarget) units = {{7, 0}, {kTarget, 1}, {11, -1}};
        FillArea(units, kAttackArt, shape->Slots);
        // With more than one slot, the target's slot 1 is set to missed, so a skipped slot sits
        // between slots that are applied.
        if (shape->Slots > 1) HitRecords[kTarget][1].State = 0;
        const Effect actorBefore = Effects[BodyOf(kActor)];
        const Effect targetBefore = Effects[BodyOf(kTarget)];
        std::vector<int> filled;
        // `taken` records in use in all, the fighters' bodies among them.
        for (int i = 0; i < kEffectCount && CountActive() < taken; i++) {
          if (Effects[i].Id == 0) {
            Effects[i] = EffectRecord(2, 0);  // an idle record without a routine
            filled.push_back(i);
          }
        }
        const int index = StartArtEffect(kAttackArt, kActor, kTarget);
        ASSERT_TRUE(IsEffectIndex(index));
        // Above setting 3 the art must start kind 100 in place of its own kind.
        EXPECT_EQ(Effects[index].Id, setting > 3 ? 100 : kind);
        // The first wait runs with the pool still full. The second runs after the filler records
        // are freed, so a start that was delayed by the full pool can still finish.
        EXPECT_GE(RunUntilWaitOver(-2, 300), 0);
        for (int i : filled) Effects[i].Id = 0;
        EXPECT_GE(RunUntilWaitOver(-3, 100), 0);
        EXPECT_GE(RunUntilBaseline(300), 0);
        std::map<std::pair<int, int>, int> handed, want;
        for (const AppliedHit& h : Applied()) handed[{h.target, h.slot}]++;
        // The wanted set is read back from HitRecords after the run, over units 1 to 12 and every
        // slot.
        for (int u = 1; u <= 12; u++) {
          for (int s = 0; s < kHitRecordSlots; s++) {
            if (HitRecords[u][s].Valid == 1 && HitRecords[u][s].State == 1) want[{u, s}] = 1;
          }
        }
        EXPECT_EQ(handed, want);
        EXPECT_EQ(BattleUnits[kActor].Acting, 0);
        Effects[BodyOf(kActor)] = actorBefore;
        Effects[BodyOf(kTarget)] = targetBefore;
      });
    }
  }
  // The hook is restored before the final world check.
  UnitWeaponAttackArtHook = savedWeapon;
  EXPECT_WORLD_VALID();
}

}  // namespace

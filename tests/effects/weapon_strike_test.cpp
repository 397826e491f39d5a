// Weapon strikes, approaches and the plain melee attack, frame by frame on the
// art harness's twelve fighters: poses, lunges, swing flashes, sparks, the one
// hit each strike hands to the rules, and what a full pool leaves of them.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "art_harness.h"
#include "effects/body_reactions.h"
#include "effects/weapon_strikes.h"
#include "platform/headless.h"

namespace {

constexpr int kActor = 2;   // on the right, facing left
constexpr int kTarget = 8;  // on the left

// Every record handed out, with the harness frame it was taken on.
struct Taken {
  int index, frame;
};
std::vector<Taken>& TakenRecords() {
  static std::vector<Taken> taken;
  return taken;
}

class WeaponStrikeTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    TakenRecords().clear();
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
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillSingle(kTarget, kAttackArt, 2, 1);
    Applied().clear();
    TakenRecords().clear();
    Frame() = 0;
    Effect& body = Effects[BodyOf(kActor)];
    body.Mirror = 0;
    const int startX = body.X;
    Effect& t = Effects[BodyOf(kTarget)];
    const Effect targetBefore = t;
    Context(kActor, kTarget);
    const int strike = SpawnWeaponStrike(c.id, Strike(L, c.variant, 1));
    ASSERT_TRUE(IsEffectIndex(strike));
    EXPECT_EQ(Effects[strike].Layer, 1);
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
    EXPECT_GE(RunUntilBaseline(100), 0);
    body.X = startX;
    t = targetBefore;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(WeaponStrikeTest, MissesAndNullifiedHitsShowTheirDisplayAndApplyNothing) {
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

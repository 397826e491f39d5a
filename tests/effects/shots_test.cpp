// The shared flight and casting pieces, the bow shot with its arrow and the
// jab strike: frames, points, the hits they carry and a full pool.
#include <gtest/gtest.h>

#include <vector>

#include "art_harness.h"
#include "effects/casting_aura.h"
#include "effects/number_popups.h"
#include "effects/weapon_shots.h"

namespace {

// Every test runs with Quiet() applied after the harness setup.
class ShotsTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
  }
  // The context a launcher of actor on target runs in.
  static void Act(int actor, int target) {
    Effect e = EffectRecord(2, 1);
    e.ActingUnit = actor;
    e.TargetUnit = target;
    LoadEffectContext(e);
  }
  // Indices of running records of the id, in index order.
  static std::vector<int> Running(int id) {
    std::vector<int> found;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == id) found.push_back(i);
    }
    return found;
  }
  // Counts the records in use, those with Id above 0.
  static int Taken() {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id > 0;
    return n;
  }
  // Takes every free record but `keep`.
  static void FillPool(int keep) {
    int free = kEffectCount - Taken();
    for (int i = 0; i < kEffectCount && free > keep; i++) {
      if (Effects[i].Id != 0) continue;
      Effects[i] = EffectRecord(2, 0);
      free--;
    }
  }
};

// Each case starts with both speeds at 25. The speed on the shorter axis is cut to its share: 300
// across and 100 down gives 25 / 3 = 8 on y. With no share at all, as straight down, it drops to a
// tenth, 2.
TEST_F(ShotsTest, SteeringCutsTheSlowerAxisAndArrivesExactly) {
  struct Case {
    const char* name;
    int x, y;    // from
    int tx, ty;  // to
    int vx, vy;  // speeds after the cut
    int nx, ny;  // where it stands after the frame
    int arrived;
  } cases[] = {
      {"straight below: full y speed, a tenth of x", 100, 100, 100, 300, 2, 25, 100, 125, 0},
      {"straight left: full x speed", 300, 100, 100, 100, 25, 2, 275, 100, 0},
      {"a 45-degree line keeps both", 100, 100, 200, 200, 25, 25, 125, 125, 0},
      {"three across one down: a third of y", 100, 100, 400, 200, 25, 8, 125, 108, 0},
      {"a little to go: the rest only", 100, 100, 90, 110, 25, 25, 90, 110, 1},
      {"standing on it", 50, 60, 50, 60, 2, 25, 50, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effect e = EffectRecord(52, 2, c.x, c.y);
    e.VelocityX = e.VelocityY = 25;
    EXPECT_EQ(SteerSpriteToward(e, c.tx, c.ty), c.arrived);
    EXPECT_EQ(e.VelocityX, c.vx);
    EXPECT_EQ(e.VelocityY, c.vy);
    EXPECT_EQ(e.X, c.nx);
    EXPECT_EQ(e.Y, c.ny);
  }
  // An absent record gives 0.
  EXPECT_EQ(SteerSpriteToward(kNoEffect, 0, 0), 0);
}

// Mirroring moves the hand point from +2 to -11 in x. Effect variant 1 uses -4, -2 either way. A
// tint of 1000 or more switches blend 5 to 6 and draws tint - 1000, so 1005 draws 5.
TEST_F(ShotsTest, CastingAuraStandsAtTheHandAndDarkensFromTint1000) {
  struct Case {
    int mirror, centre, tint;
    int dx, dy;  // hand point from the body
    int blend, drawnTint;
  } cases[] = {
      {0, 0, 5, 2, -4, 5, 5},
      {1, 0, 5, -11, -4, 5, 5},
      {1, 1, 1005, -4, -2, 6, 5},
      {0, 1, 0, -4, -2, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mirror " << c.mirror << " centre " << c.centre << " tint " << c.tint);
    Act(3, 9);
    Effect& body = Effects[BodyOf(3)];
    body.Mirror = c.mirror;
    CharacterProfiles[ActingCharacter].EffectVariant = c.centre;
    // Taken before the spawn lets the check count exactly the 12 new records.
    const int before = Taken();
    SpawnCastingAura(c.tint, 100);
    const std::vector<int> sprites = Running(1);
    ASSERT_EQ(Taken() - before, 12);
    ASSERT_EQ(sprites.size(), 12u);
    for (int i : sprites) {
      EXPECT_EQ(Effects[i].X, body.X + c.dx);
      EXPECT_EQ(Effects[i].Y, body.Y + c.dy);
      EXPECT_EQ(Effects[i].Blend, c.blend);
      EXPECT_EQ(Effects[i].Tint, c.drawnTint);
      EXPECT_EQ(Effects[i].Layer, 2);
    }
    const Effect& glyph = Effects[sprites[0]];
    EXPECT_EQ(glyph.Image, 66);
    EXPECT_EQ(glyph.Duration, 16);
    EXPECT_EQ(glyph.Param1, 5);
    EXPECT_EQ(glyph.StartSound, 68);
    EXPECT_EQ(glyph.ScaleX, 100);
    const Effect& inner = Effects[sprites[1]];
    EXPECT_EQ(inner.Image, 1);
    EXPECT_EQ(inner.ScaleX, 20);
    EXPECT_EQ(inner.StartSound, 0);
    EXPECT_EQ(inner.Param1, 0);
    for (int p = 0; p < 10; p++) {
      const Effect& s = Effects[sprites[2 + p]];
      // The ten particles start at timers 0, -1 … -9, so they appear one frame apart.
      EXPECT_EQ(s.Timer, -p);
      EXPECT_EQ(s.Duration, 5);
      EXPECT_GE(s.ScaleX, 50);
      EXPECT_LE(s.ScaleX, 60);
      EXPECT_EQ(s.Alpha, 70);
    }
    // The sprites are freed so the next case finds only its own.
    for (int i : sprites) Effects[i].Id = 0;
  }
  CharacterProfiles[ActingCharacter].EffectVariant = 0;
}

struct ShotTrace {
  // Each frame field stays -1 until its event is seen.
  int arrowFrame = -1;    // shot frame the arrow appeared on
  int arrowLaunch = -1;   // the arrow's launch frame
  int flashFrame = -1;    // shot frame its launch flash appeared on
  int hitFrame = -1;      // shot frame the hit was applied on
  int shotEnd = -1;       // frames the shot lived
  std::vector<int> hand;  // the body's hand image per frame
  std::vector<int> pose;
};

// For length 12 the arrow appears on frame 2 with launch frame 9, the flash on frame 11, and the
// hit after that and no later than frame 102.
TEST_F(ShotsTest, ShotDrawsTheBowAndItsArrowFliesFromLMinus3AndHitsOnce) {
  for (int length : {12, 6, 28}) {
    SCOPED_TRACE(length);
    Fill(9, 1, kAttackArt, 1);
    Act(3, 9);
    const int shot = SpawnBowShot(length, 1, 1, -1);
    ASSERT_TRUE(IsEffectIndex(shot));
    EXPECT_EQ(StrikeHitSlot(Effects[shot]), 1);
    Effect& body = Effects[BodyOf(3)];
    const int startX = body.X;
    Applied().clear();
    Frame() = 0;
    ShotTrace t;
    int arrow = kNoEffect;
    for (int f = 0; f < 140; f++) {
      RunFrame();
      t.hand.push_back(BodyHandImage(body));
      t.pose.push_back(BodyPose(body));
      // The shot's life is counted as f + 1, the number of frames it was seen running.
      if (t.shotEnd < 0 && Effects[shot].Id != kShotEffectId) t.shotEnd = f + 1;
      if (arrow == kNoEffect && !Running(kArrowEffectId).empty()) {
        arrow = Running(kArrowEffectId)[0];
        t.arrowFrame = f;
        t.arrowLaunch = Effects[arrow].Param1;
      }
      for (int i : Running(1)) {
        if (t.flashFrame < 0 && Effects[i].Image == 109) t.flashFrame = f;
      }
      if (t.hitFrame < 0 && !Applied().empty()) t.hitFrame = f;
    }
    EXPECT_EQ(t.shotEnd, length);
    EXPECT_EQ(t.arrowFrame, 2);
    EXPECT_EQ(t.arrowLaunch, length - 3);
    // The arrow runs in layer 2 on the frame the shot (layer 1) makes it.
    EXPECT_EQ(t.flashFrame, 2 + length - 3);
    EXPECT_GT(t.hitFrame, t.flashFrame);
    EXPECT_LE(t.hitFrame, 2 + 100);
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Applied()[0].slot, 1);
    EXPECT_EQ(Applied()[0].target, 9);
    EXPECT_EQ(t.hand[1], 1);
    EXPECT_EQ(t.hand[2], 2);
    EXPECT_EQ(t.hand[length - 1], 1);
    EXPECT_EQ(t.pose[0], 21);
    EXPECT_EQ(t.pose[1], 16);   // variant 1
    EXPECT_EQ(body.X, startX);  // back 5, then forward 5
    EXPECT_GE(RunUntilBaseline(200), 0);
    // Velocity and hit records are cleared so that the next length starts the same way.
    body.VelocityX = 0;
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
  EXPECT_WORLD_VALID();
}

// Outcome 0 must end in a label popup with the arrow on its aim point, and no hit applied.
TEST_F(ShotsTest, ArrowLandsOnItsAimAndShowsAMissWithoutApplying) {
  Fill(8, 0, kAttackArt, 0);
  Act(2, 8);
  const int shot = SpawnBowShot(12, 0, 0, -1);
  ASSERT_TRUE(IsEffectIndex(shot));
  const int aimX = ShotAimX(Effects[shot]), aimY = ShotAimY(Effects[shot]);
  const Effect& target = Effects[BodyOf(8)];
  // The aim is about the target's centre moved 20 to the left, within 10; BodyWidth takes a
  // non-const reference, hence the cast.
  EXPECT_NEAR(aimX, target.X + BodyWidth(const_cast<Effect&>(target)) / 2 - 20, 10);
  EXPECT_NEAR(aimY, target.Y + BodyHeight(const_cast<Effect&>(target)) / 2, 10);
  int arrow = kNoEffect;
  bool labelled = false;
  // The loop stops on the first frame a label popup runs; the arrow is checked on that frame.
  for (int f = 0; f < 120 && !labelled; f++) {
    RunFrame();
    if (arrow == kNoEffect && !Running(kArrowEffectId).empty()) arrow = Running(kArrowEffectId)[0];
    labelled = !Running(kLabelPopupEffectId).empty();
    if (labelled) {
      ASSERT_TRUE(IsEffectIndex(arrow));
      EXPECT_EQ(Effects[arrow].X, aimX);
      EXPECT_EQ(Effects[arrow].Y, aimY);
    }
  }
  EXPECT_TRUE(labelled);
  EXPECT_TRUE(Applied().empty());
  EXPECT_GE(RunUntilBaseline(200), 0);
}

// The thrust comes 4 frames before the end but never before frame 2, so lengths 6 and 4 both
// thrust at 2. The hit lands on frame length - 1.
TEST_F(ShotsTest, JabThrustsAtLMinus4AndHitsOnItsLastFrame) {
  struct Case {
    int length, variant;
    int thrust, hit;
    int handDx, handDy;  // hand point from the body (facing -x)
  } cases[] = {
      {6, 0, 2, 5, -27, -1},
      {20, 1, 16, 19, -31, 5},
      {8, 2, 4, 7, -26, 4},
      {4, 0, 2, 3, -27, -1},
  };
  // The first-frame pose for each variant, 0 to 2.
  const int kPoses[3] = {8, 16, 17};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Fill(8, 0, kAttackArt, 1);
    Act(2, 8);
    Effect& body = Effects[BodyOf(2)];
    body.Mirror = 0;
    const int startX = body.X;
    const int jab = SpawnJabStrike(c.length, 70, 25, c.variant, 0, -1, 0);
    ASSERT_TRUE(IsEffectIndex(jab));
    Applied().clear();
    int thrustFrame = -1, hitFrame = -1, lived = -1, puffs = 0;
    for (int f = 0; f < 30; f++) {
      RunFrame();
      if (f == 0) {
        EXPECT_EQ(BodyPose(body), kPoses[c.variant]);
      }
      for (int i : Running(1)) {
        const Effect& s = Effects[i];
        if (s.Image == 110 && thrustFrame < 0) {
          thrustFrame = f;
          // The hand point is measured from startX + 5, because the body has already stepped back
          // 5.
          EXPECT_EQ(s.X, startX + 5 + c.handDx);  // the body stepped back 5 first
          EXPECT_EQ(s.Y, body.Y + c.handDy);
          EXPECT_EQ(s.ScaleX, 70);
          EXPECT_EQ(s.Tint, 5);
          EXPECT_EQ(s.StartSound, 89);
          EXPECT_EQ(body.X, startX + 5);
        }
        // Only puffs made on the thrust frame count, image 63 rising at -6; six are expected.
        if (s.Image == 63 && s.VelocityY == -6 && f == c.thrust) puffs++;
      }
      if (hitFrame < 0 && !Applied().empty()) hitFrame = f;
      if (lived < 0 && Effects[jab].Id != kJabStrikeEffectId) lived = f + 1;
    }
    EXPECT_EQ(thrustFrame, c.thrust);
    EXPECT_EQ(puffs, 6);
    EXPECT_EQ(hitFrame, c.hit);
    EXPECT_EQ(lived, c.length);
    EXPECT_EQ(Applied().size(), 1u);
    EXPECT_EQ(body.X, startX);
    EXPECT_GE(RunUntilBaseline(200), 0);
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
}

// Whether or not the pool has room for the shot, arrow or strike, the carried slot 2 must be
// applied to target 8 exactly once.
TEST_F(ShotsTest, AFullPoolStillAppliesTheCarriedSlotOnce) {
  // free records: 0 (no shot), 1 (a shot, no arrow), 2+ (shot and arrow);
  // the jab: 0 (no strike) and 1.
  for (int free : {0, 1, 2, 5}) {
    for (int jab : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "free " << free << (jab ? " jab" : " shot"));
      // The pool is cleared and only the unit bodies are remade, so FillPool counts free records
      // from a known state.
      std::memset(Effects, 0, sizeof Effects);
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        // Units 1 to 6 stand at x 560 and the rest at 200, in rows 50 apart from y 150.
        CreateUnitBody(u, u <= 6 ? 560 : 200, 150 + 50 * ((u - 1) % 6));
      }
      std::memset(HitRecords, 0, sizeof HitRecords);
      Fill(8, 2, kAttackArt, 1);
      Act(2, 8);
      FillPool(free);
      Applied().clear();
      if (jab) {
        SpawnJabStrike(6, 70, 25, 0, 2, -1, 0);
      } else {
        SpawnBowShot(12, 0, 2, -1);
      }
      // 130 frames leave room for the longest flight before the applied hit is counted.
      for (int f = 0; f < 130; f++) RunFrame();
      ASSERT_EQ(Applied().size(), 1u);
      EXPECT_EQ(Applied()[0].slot, 2);
      EXPECT_EQ(Applied()[0].target, 8);
    }
  }
}

}  // namespace

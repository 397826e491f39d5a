// The battle effect kit: the art turn gate, the body mover and the spawners
// that show a hit's outcome, run on a small battle of plain records.
#include "effects/effect_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "effect_fixture.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Fixed unit indices, pool indices and character ids. The actor's and the target's bodies sit at
// pool slots 20 and 21, and the running art record at slot 30.
constexpr int kActor = 2, kTarget = 8, kOther = 9;
constexpr int kActorBody = 20, kTargetBody = 21;
constexpr int kRecord = 30;
constexpr int kHeroChar = 11, kFoeChar = 12;

class EffectKitTest : public EffectTest {
 protected:
  // Three sound files are written before StartUi and loaded after it. Hit records are cleared,
  // both characters get 300 of 300 HP, and the two bodies are placed 300 pixels apart on the same
  // row.
  void SetUp() override {
    EffectTest::SetUp();
    for (int n : {51, 123, 128}) {
      char name[32];
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, ShortWav());
    }
    StartUi();
    ResetWorldForTest();
    for (int n : {51, 123, 128}) LoadSoundEffect(n);
    std::memset(HitRecords, 0, sizeof HitRecords);
    for (int c : {kHeroChar, kFoeChar}) {
      CharacterProfiles[c].PersonalId = 1000 + c;
      CharacterStates[c].MaxHp = 300;
      CharacterStates[c].Hp = 300;
    }
    BattleUnits[kActor].Character = kHeroChar;
    BattleUnits[kTarget].Character = kFoeChar;
    Body(kActorBody, 200, 300);
    Body(kTargetBody, 500, 300);
    // Record 30 is the running art record. The kit functions read its Timer, HoldMark and
    // velocities, so the tests set those directly.
    Place(kRecord, 100, 1);
    // The current effect and the acting and target globals point at record 30, the two units and
    // their bodies, as they would during an art.
    CurrentEffectIndex = kRecord;
    ActingUnit = kActor;
    TargetUnit = kTarget;
    ActingUnitSprite = kActorBody;
    TargetUnitSprite = kTargetBody;
    ClearHeadlessSoundLog();
  }
  void TearDown() override {
    std::memset(HitRecords, 0, sizeof HitRecords);
    ResetWorldForTest();
    EffectTest::TearDown();
  }
  // A body record on layer 5, 50 high and 30 wide. Each mover case rebuilds it so every case
  // starts from 200, 300.
  static Effect& Body(int index, int x, int y) {
    Effect& b = Place(index, kBodyEffectId, 5, y);
    b.X = x;
    BodyHeight(b) = 50;
    BodyWidth(b) = 30;
    return b;
  }
  // Frees every record but the two bodies and the running one.
  static void ClearSpawned() {
    // Keeps the two bodies and the art record, so CountId sees only the records spawned by the
    // call under test.
    for (int i = 0; i < kEffectCount; i++) {
      if (i != kActorBody && i != kTargetBody && i != kRecord) Effects[i] = Effect{};
    }
  }
  static int CountId(int id) {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == id;
    return n;
  }
};

// ---------------------------------------------------------------- the art turn

TEST_F(EffectKitTest, WaitArtTurnWaitsForBusyFightersThenMarksAndFocuses) {
  // Each case sets the art record's timer, the busy flags and the hold mark. It then checks
  // WaitArtTurn's return, the focused unit, the gauges and the actor's Acting flag.
  struct Case {
    int timer;
    int actorReacting, targetActing, targetReacting, otherBusy;
    int held;
    int waits;
    int focused;  // -1: unchanged
  } cases[] = {
      {0, 1, 0, 0, 0, 0, 1, -1},      // the actor still reacts to a hit
      {5, 1, 0, 0, 0, 0, 0, kActor},  // already under way: goes on
      {0, 0, 1, 0, 0, 0, 1, -1},      // a target acts
      {12, 0, 0, 1, 0, 0, 1, -1},     // a target reacts, at any frame
      {0, 0, 0, 0, 1, 0, 0, kActor},  // a busy fighter outside the action
      {0, 0, 0, 0, 0, 0, 0, kActor}, {9, 0, 0, 0, 0, 0, 0, kTarget},
      {20, 0, 0, 0, 0, 0, 0, -1},  // past both windows
      {3, 0, 0, 0, 0, 1, 0, -1},   // held: no gauges, no focus
  };
  for (const Case& c : cases) {
    // BattleUnits is cleared every case so busy flags from the last case cannot block this one.
    // The valid hit record ties unit 8 to the action, and unit 9 has none.
    std::memset(BattleUnits, 0, sizeof BattleUnits);
    BattleUnits[kActor].Character = kHeroChar;
    BattleUnits[kTarget].Character = kFoeChar;
    HitRecords[kTarget][0].Valid = 1;
    BattleUnits[kActor].Reacting = c.actorReacting;
    BattleUnits[kTarget].Acting = c.targetActing;
    BattleUnits[kTarget].Reacting = c.targetReacting;
    BattleUnits[kOther].Acting = c.otherBusy;
    BattleState.FocusedUnit = -1;
    Effects[kRecord].Timer = c.timer;
    Effects[kRecord].HoldMark = c.held;
    // Focus goes to the actor at timers 0, 3 and 5 and to the target at 9, with nothing at 20;
    // timer 3 is the held case, which leaves focus unchanged.
    EXPECT_EQ(WaitArtTurn(8, 15, 20), c.waits) << c.timer;
    EXPECT_EQ(BattleState.FocusedUnit, c.focused) << c.timer;
    // When the gate passes and the record is not held, both fighters get GaugeFrames equal to the
    // third argument, 20. Unit 9 never gets any.
    int gauges = c.waits == 0 && c.held == 0 ? 20 : 0;
    EXPECT_EQ(BattleUnits[kActor].GaugeFrames, gauges) << c.timer;
    EXPECT_EQ(BattleUnits[kTarget].GaugeFrames, gauges) << c.timer;
    EXPECT_EQ(BattleUnits[kOther].GaugeFrames, 0) << c.timer;
    // The actor is marked Acting only when the gate passes at timer 0.
    EXPECT_EQ(BattleUnits[kActor].Acting, c.waits == 0 && c.timer == 0 ? 1 : 0) << c.timer;
    EXPECT_EQ(Effects[kRecord].Timer, c.timer);  // the gate never moves the timer
  }
}

// ---------------------------------------------------------------- the mover

TEST_F(EffectKitTest, MoverSnapsWithinFifteenPixelsAtStepZeroOnly) {
  // At step 0, a point within 15 pixels on each axis is reached at once. A 16-pixel gap is not,
  // and neither is a point for a held record. At step 5, velocity 20 covers a 10-pixel gap.
  struct Case {
    int dx, dy, step, held;
    int arrived;
  } cases[] = {
      {15, 15, 0, 0, 1}, {-15, 10, 0, 0, 1}, {16, 0, 0, 0, 0},
      {15, 15, 0, 1, 0}, {10, 0, 5, 0, 1},  // later steps walk onto it (velocity 20)
  };
  for (const Case& c : cases) {
    Effect& body = Body(kActorBody, 200, 300);
    Effects[kRecord].HoldMark = c.held;
    Effects[kRecord].VelocityX = Effects[kRecord].VelocityY = 20;
    BattleUnits[kActor].Reacting = 0;
    int got = MoveSpriteTowardPoint(kRecord, 200 + c.dx, 300 + c.dy, 0, c.step);
    EXPECT_EQ(got, c.arrived) << c.dx << "," << c.dy << " step " << c.step;
    if (c.arrived) {
      EXPECT_EQ(body.X, 200 + c.dx);
      EXPECT_EQ(body.Y, 300 + c.dy);
      EXPECT_EQ(BodyPose(body), 1);
      EXPECT_EQ(BodyShadowY(body), body.Y + 19);
      EXPECT_EQ(BattleUnits[kActor].Reacting, 0);
    } else {
      // A step-0 call that does not arrive marks the actor Reacting and puts its body in pose 4.
      EXPECT_EQ(BattleUnits[kActor].Reacting, 1);
      EXPECT_EQ(BodyPose(body), 4);  // crouching before the walk
    }
  }
}

TEST_F(EffectKitTest, MoverWithTheActorAsItsOwnTargetDoesNothing) {
  // With the actor as its own target, the mover reports arrival at once and leaves the body and
  // Reacting untouched.
  TargetUnit = kActor;
  Effect& body = Body(kActorBody, 200, 300);
  EXPECT_EQ(MoveSpriteTowardPoint(kRecord, 400, 100, 0, 6), 1);
  EXPECT_EQ(body.X, 200);
  EXPECT_EQ(body.Y, 300);
  EXPECT_EQ(BattleUnits[kActor].Reacting, 0);
}

TEST_F(EffectKitTest, MoverStraightensThePathAndArrivesOnBothAxesTogether) {
  // 100 left and 10 down at 20 and 20: the vertical speed becomes 2.
  Effect& body = Body(kActorBody, 200, 300);
  const int tx = 100, ty = 310;
  std::vector<int> xs, ys;
  int arrivedAt = -1;
  // Five steps of 20 cover the 100 pixels in x. The y speed is cut so the 10 pixels also take five
  // steps, and both axes arrive at step 8, the fifth call from step 4.
  for (int step = 4; step < 30 && arrivedAt < 0; step++) {
    // Velocities are set back to 20 before every call. The step-4 check therefore reads the speed
    // the mover wrote on that call.
    Effects[kRecord].VelocityX = Effects[kRecord].VelocityY = 20;
    if (MoveSpriteTowardPoint(kRecord, tx, ty, 0, step)) arrivedAt = step;
    xs.push_back(body.X);
    ys.push_back(body.Y);
    if (step == 4) {
      EXPECT_EQ(Effects[kRecord].VelocityY, 2);
    }
  }
  EXPECT_EQ(xs, (std::vector<int>{180, 160, 140, 120, 100}));
  EXPECT_EQ(ys, (std::vector<int>{302, 304, 306, 308, 310}));
  EXPECT_EQ(arrivedAt, 8);
  EXPECT_EQ(BodyPose(body), 1);
  // Faced the way it walked, then actor and target turned to each other.
  EXPECT_EQ(body.Mirror, 1);
  EXPECT_EQ(Effects[kTargetBody].Mirror, 0);
  EXPECT_EQ(BattleUnits[kActor].Reacting, 0);
}

TEST_F(EffectKitTest, MoverSetOffSoundsAndDust) {
  // Kind 0 with nothing equipped plays sound 51 and leaves two dust records over steps 4 and 5.
  // Skill 149 changes the sound to 123 and nature 5 to 128. Skill 142 and kind 2 give neither;
  // kind 1 leaves one dust record, and skill 66 plays the sound without dust.
  struct Case {
    int kind;
    int skill;  // given to the actor, 0 none
    int nature;
    std::vector<int> sounds;
    int dust;  // dust records after steps 4 and 5
  } cases[] = {
      {0, 0, 0, {51}, 2}, {0, 149, 0, {123}, 2}, {0, 0, 5, {128}, 2}, {0, 142, 0, {}, 0},
      {2, 0, 0, {}, 0},   {1, 0, 0, {51}, 1},    {0, 66, 0, {51}, 0},  // ghostly: a sound, but no
                                                                       // dust
  };
  for (const Case& c : cases) {
    ClearHeadlessSoundLog();
    ClearSpawned();
    CharacterProfiles[kHeroChar].Nature = c.nature;
    CharacterProfiles[kHeroChar].EquippedSkills[0] = c.skill;
    Body(kActorBody, 200, 300);
    for (int step : {4, 5}) {
      Effects[kRecord].VelocityX = Effects[kRecord].VelocityY = 20;
      MoveSpriteTowardPoint(kRecord, 400, 300, c.kind, step);
    }
    EXPECT_EQ(PlayedEffects(), c.sounds) << c.kind << " skill " << c.skill;
    EXPECT_EQ(CountId(1), c.dust) << c.kind << " skill " << c.skill;
  }
  // The hero's skill and nature go back to 0 so the last case's values do not stay in the shared
  // profile.
  CharacterProfiles[kHeroChar].EquippedSkills[0] = 0;
  CharacterProfiles[kHeroChar].Nature = 0;
}

// ---------------------------------------------------------------- hit outcomes

TEST_F(EffectKitTest, TargetReactionsByReactionAndHpAndTheHitLands) {
  // Reaction 0 gives a hit reaction, 1 a guard and 2 no record. A target at 0 HP gets a hit
  // reaction even with reaction 1.
  struct Case {
    int reaction, hp;
    int id;  // 0: no record
  } cases[] = {
      {0, 300, kHitReactionEffectId},
      {1, 300, kGuardReactionEffectId},
      {2, 300, 0},
      {1, 0, kHitReactionEffectId},  // a downed target only flinches
  };
  for (const Case& c : cases) {
    ClearSpawned();
    // The spawned reaction is expected to carry Mirror 1, the value given here to the actor's
    // body.
    Effects[kActorBody].Mirror = 1;
    CharacterStates[kFoeChar].Hp = c.hp;
    HitRecord& h = HitRecords[kTarget][3];
    h = HitRecord{};
    h.State = 1;
    h.Amount = 40;
    h.Reaction = c.reaction;
    int index = SpawnTargetReaction(kTarget, 3, 480, 290, 0);
    if (c.id == 0) {
      EXPECT_EQ(index, kNoEffect);
    } else {
      ASSERT_TRUE(IsEffectIndex(index));
      EXPECT_EQ(Effects[index].Id, c.id);
      EXPECT_EQ(Effects[index].Layer, 1);
      EXPECT_EQ(Effects[index].ActingUnit, kTarget);
      EXPECT_EQ(Effects[index].Duration, 10);
      EXPECT_EQ(Effects[index].Mirror, 1);
    }
    // The 40 damage is applied with a floor of zero, so 300 becomes 260 and 0 stays 0.
    EXPECT_EQ(CharacterStates[kFoeChar].Hp, c.hp > 40 ? c.hp - 40 : 0) << c.reaction;
  }
  // noApply shows the reaction only.
  CharacterStates[kFoeChar].Hp = 300;
  // A last argument of 1 spawns the reaction but leaves HP at 300.
  EXPECT_NE(SpawnTargetReaction(kTarget, 3, 0, 0, 1), kNoEffect);
  EXPECT_EQ(CharacterStates[kFoeChar].Hp, 300);
  // With every record taken the hit still lands.
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id == 0) Effects[i] = EffectRecord(1, 6);
  }
  EXPECT_EQ(SpawnTargetReaction(kTarget, 3, 0, 0, 0), kNoEffect);
  EXPECT_EQ(CharacterStates[kFoeChar].Hp, 260);
  EXPECT_WORLD_VALID();
}

TEST_F(EffectKitTest, MissAndNullifyShowTheirLabels) {
  // State 0 is a miss: a Miss label at timer -4 plus a dodge record that keeps dodgeKind in
  // Param1. With dodgeKind -2, the label itself is returned and no dodge record is made. State -1
  // is a nullify: a Nullified label at timer 0 and a nullify reaction with WaitClass 1.
  struct Case {
    int state, dodgeKind;
    int labelImage, labelTimer;
    int reactionId;  // 0: the label is returned
  } cases[] = {
      {0, -1, kMissLabelImage, -4, kDodgeEffectId},
      {0, 3, kMissLabelImage, -4, kDodgeEffectId},
      {0, -2, kMissLabelImage, -4, 0},
      {-1, -1, kNullifiedLabelImage, 0, kNullifyReactionEffectId},
  };
  for (const Case& c : cases) {
    ClearSpawned();
    HitRecords[kTarget][1].State = c.state;
    int index = SpawnMissEffect(kTarget, c.dodgeKind, 1, 470, 280);
    ASSERT_TRUE(IsEffectIndex(index));
    EXPECT_EQ(CountId(kLabelPopupEffectId), 1);
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id != kLabelPopupEffectId) continue;
      EXPECT_EQ(Effects[i].Image, c.labelImage);
      EXPECT_EQ(Effects[i].Timer, c.labelTimer);
      EXPECT_EQ(Effects[i].ActingUnit, kTarget);
      EXPECT_EQ(Effects[i].WaitClass, 1);
      EXPECT_EQ(Effects[i].Layer, 2);
    }
    if (c.reactionId == 0) {
      EXPECT_EQ(Effects[index].Id, kLabelPopupEffectId);
      EXPECT_EQ(CountId(kDodgeEffectId), 0);
    } else {
      EXPECT_EQ(Effects[index].Id, c.reactionId);
      EXPECT_EQ(Effects[index].ActingUnit, kTarget);
      EXPECT_EQ(Effects[index].WaitClass, c.state == 0 ? 2 : 1);
      if (c.state == 0) {
        EXPECT_EQ(Effects[index].Param1, c.dodgeKind);
      }
    }
  }
  // A hit that landed is neither.
  HitRecords[kTarget][1].State = 1;
  EXPECT_EQ(SpawnMissEffect(kTarget, -1, 1, 0, 0), kNoEffect);
}

TEST_F(EffectKitTest, HitSparkBurstIsAFlashAndTenParticles) {
  // Modes 1 and 2 put the flash exactly on 300, 200, while modes 0 and 10 move it by up to 5
  // pixels. Mode 10 uses blend 6, and mode 2 uses image 0 in place of 54.
  struct Case {
    int mode, image, blend;
  } cases[] = {{0, 54, 5}, {1, 54, 5}, {10, 54, 6}, {2, 0, 5}};
  for (const Case& c : cases) {
    ClearSpawned();
    // Going by the checks below, 70 becomes the flash's ScaleX, -2 its Timer, 8 its Duration and
    // 76 the particles' Tint.
    int flash = SpawnHitSparkBurst(300, 200, 70, -2, 8, 76, 45, c.mode);
    ASSERT_TRUE(IsEffectIndex(flash));
    const Effect& f = Effects[flash];
    EXPECT_EQ(f.Image, c.image) << c.mode;
    EXPECT_EQ(f.Blend, c.blend) << c.mode;
    EXPECT_EQ(f.Timer, -2);
    EXPECT_EQ(f.Duration, 8);
    EXPECT_EQ(f.ScaleX, 70);
    EXPECT_EQ(f.StartSound, 54);
    if (c.mode == 1 || c.mode == 2) {
      EXPECT_EQ(f.X, 300);
      EXPECT_EQ(f.Y, 200);
    } else {
      EXPECT_LE(std::abs(f.X - 300), 5);
      EXPECT_LE(std::abs(f.Y - 200), 5);
    }
    int particles = 0;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id != 1 || i == flash || Effects[i].Image != 57) continue;
      particles++;
      EXPECT_EQ(Effects[i].Blend, c.blend);
      EXPECT_EQ(Effects[i].Tint, 76);
      EXPECT_EQ(Effects[i].Layer, 2);
    }
    EXPECT_EQ(particles, 10) << c.mode;
  }
}

TEST_F(EffectKitTest, ConditionsShowTheirLabelsAndNumbersAfterTheirDelays) {
  // Labels and numbers start 8 frames late for the first condition and 16 for the second. Numbers
  // show Condition1Value 25 and Condition2Value 26. Codes 11 and 12 make two records with id 13 on
  // the actor instead.
  struct Case {
    int code1, code2;
    std::vector<std::pair<int, int>> labels;   // image, timer
    std::vector<std::pair<int, int>> numbers;  // value, timer
    int flashes;
  } cases[] = {
      {1, 9, {{84, -8}, {87, -16}}, {}, 0},
      {4, 2, {{86, -8}, {85, -16}}, {}, 0},
      {3, 10, {}, {}, 0},
      {13, 0, {}, {{25, -8}}, 0},
      {0, 18, {}, {}, 0},  // a second condition alone is not shown
      {16, 19, {}, {{25, -8}, {26, -16}}, 0},
      {11, 12, {}, {}, 2},
  };
  for (const Case& c : cases) {
    ClearSpawned();
    HitRecord& h = HitRecords[kTarget][2];
    h = HitRecord{};
    h.Condition1 = c.code1;
    h.Condition1Value = 25;
    h.Condition2 = c.code2;
    h.Condition2Value = 26;
    // The spawner is called only when the first condition is set, so the case with only a second
    // condition expects an empty pool.
    if (c.code1 > 0) SpawnHitConditionEffects(kTarget, 480, 290, 2);
    std::vector<std::pair<int, int>> labels, numbers;
    int flashes = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& e = Effects[i];
      if (e.Id == kLabelPopupEffectId) {
        labels.push_back({e.Image, e.Timer});
        EXPECT_EQ(e.ActingUnit, kTarget);
        EXPECT_EQ(e.WaitClass, 1);
      } else if (e.Id == kNumberPopupEffectId) {
        numbers.push_back({e.Param1, e.Timer});
        EXPECT_EQ(e.Layer, 4);
        // Number popups go on layer 4 and are taken from the back half of the pool.
        EXPECT_GT(i, kEffectCount / 2);  // taken from the back of the pool
      } else if (e.Id == 13) {
        flashes++;
        EXPECT_EQ(e.ActingUnit, kActor);  // the drain goes to the actor
        EXPECT_EQ(e.Param3, 1);
      }
    }
    // Numbers are sorted before the comparison so it does not depend on where in the pool each one
    // was placed. Labels are compared in the order the loop finds them.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(labels, c.labels) << c.code1 << " " << c.code2;
    EXPECT_EQ(numbers, c.numbers) << c.code1 << " " << c.code2;
    EXPECT_EQ(flashes, c.flashes) << c.code1 << " " << c.code2;
  }
}

}  // namespace

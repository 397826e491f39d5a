// Hit reactions, dodges, guards, the parry and its freeze of the pool, run
// frame by frame in the art harness's battle order over twelve bodies.
#include "effects/body_reactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art_harness.h"
#include "effects/arts/direct_art_display.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/hit_marks.h"
#include "frame/settings.h"

namespace {

// The unit whose body every reaction here acts on, unless a test names another unit.
constexpr int kUnit = 8;
constexpr int kSpyId = 2;  // an id without a routine of its own

// Runs of each record by the spy routine: held and not.
struct SpyRuns {
  // held counts the runs made while the record's HoldMark is nonzero, free counts the runs made
  // without one; both stay 0 for an index the spy never ran.
  int held = 0, free = 0;
};
// One entry per pool index, kept in a function-local static so that SpyRoutine, a plain function,
// can reach it; tests clear it with assign before use.
std::vector<SpyRuns>& Spies() {
  static std::vector<SpyRuns> spies(kEffectCount);
  return spies;
}
void SpyRoutine(Effect& e) {
  // The pool index comes from the record's address minus Effects, so the spy counts only records
  // that live in that array.
  SpyRuns& s = Spies()[&e - Effects];
  (e.HoldMark != 0 ? s.held : s.free)++;
}

// Fixture over the art harness, with helpers that start a bare reaction record and count live
// records by id.
class BodyReactionTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
  }
  Effect& Body(int unit = kUnit) { return Effects[BodyOf(unit)]; }
  // A reaction record of the unit in layer 1.
  int Start(int id, int unit = kUnit, int mirror = 1, int duration = 10) {
    const int index = AllocateEffect(0);
    EXPECT_TRUE(IsEffectIndex(index));
    Effect& r = Effects[index];
    r.Id = id;
    r.Layer = 1;
    r.ActingUnit = unit;
    r.Mirror = mirror;
    // The duration defaults to 10; the flinch still ends after five frames.
    r.Duration = duration;
    return index;
  }
  int CountId(int id) {
    int n = 0;
    // Counts every record of the id in the pool, whatever unit it acts for.
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == id;
    return n;
  }
  // Records of the id acting for the unit other than index `except`: an ended
  // record's index may be taken again at once by a spark or dust.
  int CountOf(int id, int unit, int except = -1) {
    int n = 0;
    // Skipping except lets a test count the other records of the id while its own newer record
    // stays alive.
    for (int i = 0; i < kEffectCount; i++) {
      n += i != except && Effects[i].Id == id && Effects[i].ActingUnit == unit;
    }
    return n;
  }
};

// Each case starts one knock-back, runs it frame by frame, and compares the body's offset, lift,
// angle, pose and glow with the case's table.
TEST_F(BodyReactionTest, EachKnockBackMotionFrameByFrame) {
  // Mirror 1: d = +6. Per frame after the frame has run: body X - start, lift,
  // angle, pose and glow; the record's life in frames.
  struct Case {
    const char* name;
    int motion, glowMode, param2, endFade;
    std::vector<int> dx, lift, angle, pose, glow;
    int frames;
  } cases[] = {
      {"flinch (always 5 frames)",
       0,
       0,
       0,
       0,
       {6, 6, 0, 0, 0},
       {0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0},
       {5, 5, 5, 5, 5},
       {100, 100, 0, 0, 0},
       5},
      {"spin",
       1,
       1,
       110,
       0,
       {2, 4, 6, 8, 10, 12, 14, 16, 18, 18},
       {-10, -20, -30, -40, -30, -20, -10, 0, 10, 0},
       {36, 72, 108, 144, 180, 216, 252, 288, 324, 0},
       {22, 22, 22, 22, 22, 22, 22, 22, 22, 5},
       {110, 0, 110, 0, 110, 0, 110, 0, 110, 0},
       10},
      {"shake",
       2,
       2,
       0,
       0,
       {3, 0, 3, 0, 3, 0, 3, 0, 3, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
       {100, 100, 100, 100, 100, 100, 100, 100, 100, 0},
       10},
      {"toss by thirds, back to the ground",
       3,
       3,
       0,
       0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {-20, -40, -60, -40, -20, 0, 0, 0, 0, 0},
       {36, 72, 108, 180, 180, 180, 0, 0, 0, 0},
       {22, 22, 22, 22, 22, 22, 7, 7, 7, 7},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       10},
      {"toss with a step of 10",
       3,
       3,
       0,
       10,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {-10, -20, -30, -20, -10, 0, 0, 0, 0, 0},
       {36, 72, 108, 180, 180, 180, 0, 0, 0, 0},
       {22, 22, 22, 22, 22, 22, 7, 7, 7, 7},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       10},
      {"spin in place",
       4,
       3,
       0,
       0,
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
       {-5, -5, -5, -5, -5, -5, -5, -5, -5, 0},
       {60, 120, 180, 240, 300, 360, 60, 120, 180, 0},
       {22, 22, 22, 22, 22, 22, 22, 22, 22, 5},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       10},
      {"spin with a hop",
       5,
       3,
       0,
       0,
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
       {-25, -45, -65, -85, -65, -45, -25, -5, -5, 0},
       {60, 120, 180, 240, 300, 360, 60, 120, 180, 0},
       {22, 22, 22, 22, 22, 22, 22, 22, 22, 5},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       10},
      {"slide",
       6,
       3,
       0,
       -4,
       {-4, -8, -12, -16, -20, -24, -28, -32, -36, -40},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effect& body = Body();
    const int x0 = body.X;
    const int index = Start(kHitReactionEffectId);
    // The knock-back reads its motion from Param1, its glow mode from Param3, the spin's glow
    // value from Param2, and a step from EndFade.
    Effects[index].Param1 = c.motion;
    Effects[index].Param3 = c.glowMode;
    Effects[index].Param2 = c.param2;
    Effects[index].EndFade = c.endFade;
    // In the toss, a step of 10 halves the lift, giving -10, -20, -30 instead of -20, -40, -60; in
    // the slide, EndFade -4 moves the body 4 px a frame, 40 px over ten frames.
    for (size_t f = 0; f < c.dx.size(); f++) {
      RunFrame();
      EXPECT_EQ(body.X - x0, c.dx[f]) << "frame " << f;
      EXPECT_EQ(body.Lift, c.lift[f]) << "frame " << f;
      EXPECT_EQ(body.Angle, c.angle[f]) << "frame " << f;
      EXPECT_EQ(BodyPose(body), c.pose[f]) << "frame " << f;
      EXPECT_EQ(BodyGlow(body), c.glow[f]) << "frame " << f;
      // The record is alive after frame f while f + 1 is below the case's frame count: a 10-frame
      // case is gone only after frame 9, the flinch after frame 4.
      EXPECT_EQ(Effects[index].Id, f + 1 < static_cast<size_t>(c.frames) ? kHitReactionEffectId : 0)
          << "frame " << f;
    }
    // The next case starts from a standing body at home.
    body.X = x0;
    // Pose 1 stands the body up again before the harness drains to baseline.
    BodyPose(body) = 1;
    ASSERT_GE(RunUntilBaseline(), 0);
  }
}

TEST_F(BodyReactionTest, ANewerKnockBackEndsTheOlderAndResetsTheBody) {
  const int older = Start(kHitReactionEffectId);
  Effects[older].Param1 = 3;  // toss
  Effects[older].Param3 = 2;  // steady glow
  // A toss on unit 9 runs alongside to show that the reset stays with one unit.
  const int other = Start(kHitReactionEffectId, 9);
  Effects[other].Param1 = 3;
  // Three toss frames lift the body 20 px each, to -60, while glow mode 2 holds the glow at 100.
  for (int f = 0; f < 3; f++) RunFrame();
  ASSERT_EQ(Body().Lift, -60);
  ASSERT_EQ(BodyGlow(Body()), 100);
  const int newer = Start(kHitReactionEffectId);
  Effects[newer].Param1 = 2;  // shake
  Effects[newer].Param3 = 3;  // no glow of its own
  // The newer record's first frame ends the older record of the same unit and clears lift, angle
  // and glow, which puts the shadow back 19 px below the body.
  RunFrame();
  (void)older;
  EXPECT_EQ(CountOf(kHitReactionEffectId, kUnit, newer), 0);
  EXPECT_EQ(Effects[newer].Id, kHitReactionEffectId);
  EXPECT_EQ(Body().Lift, 0);
  EXPECT_EQ(Body().Angle, 0);
  EXPECT_EQ(BodyGlow(Body()), 0);
  EXPECT_EQ(BodyShadowY(Body()), Body().Y + 19);
  // Another fighter's knock-back goes on.
  EXPECT_EQ(Effects[other].Id, kHitReactionEffectId);
  // Unit 9's toss has run four frames, and the fourth lift in the toss table is -40.
  EXPECT_EQ(Body(9).Lift, -40);
}

// For each variant the test measures its frames, the frames it drops afterimages on, where it
// leaves the body and how high the body rose; with a step of -6, -24 is four steps and -36 is six.
TEST_F(BodyReactionTest, DodgeVariantsTheirLengthsAfterimagesAndWhereTheyLeaveTheBody) {
  // Mirror 0: g = -6.
  struct Case {
    int variant, frames, lastAfterimage, dx, dy, rise;
  } cases[] = {
      {0, 3, 0, 0, 0, 0},
      {1, 6, 4, -24, 0, 10},
      {2, 6, 5, -36, 0, 0},
      {3, 8, 6, -36, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("variant " + std::to_string(c.variant));
    Effect& body = Body();
    const int x0 = body.X, y0 = body.Y, m0 = body.Mirror;
    const int index = Start(kDodgeEffectId, kUnit, 0);
    Effects[index].Param1 = c.variant;
    std::vector<int> afterimageFrames;
    int frames = 0, minY = y0;
    // The 20-frame bound stops the loop if the dodge never ends.
    while (Effects[index].Id == kDodgeEffectId && frames < 20) {
      RunFrame();
      // Afterimages spawned this frame have run once in layer 5.
      for (int i = 0; i < kEffectCount; i++) {
        const Effect& a = Effects[i];
        // Timer 1 picks out the afterimages made this frame, since older ones have run more than
        // once.
        if (a.Id == kAfterimageEffectId && a.ActingUnit == kUnit && a.Timer == 1) {
          afterimageFrames.push_back(frames);
          EXPECT_EQ(a.Duration, 3);
          EXPECT_EQ(a.Alpha, 150);
        }
      }
      minY = std::min(minY, static_cast<int>(body.Y));
      frames++;
    }
    EXPECT_EQ(frames, c.frames);
    std::vector<int> want;
    for (int f = 0; f <= c.lastAfterimage; f++) want.push_back(f);
    EXPECT_EQ(afterimageFrames, want);
    EXPECT_EQ(body.X - x0, c.dx);
    EXPECT_EQ(body.Y - y0, c.dy);
    EXPECT_EQ(body.Angle, 0);
    EXPECT_EQ(body.Mirror, m0);  // an even number of turns
    EXPECT_EQ(y0 - minY, c.rise);
    // The body is put back, so the next variant starts from the same place.
    body.X = x0;
    body.Y = y0;
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

// A negative variant is replaced, on the first frame, by one of 0 to 3.
TEST_F(BodyReactionTest, ARandomDodgePicksAVariantAndAFallenFighterDoesNotDodge) {
  const int index = Start(kDodgeEffectId);
  Effects[index].Param1 = -1;
  RunFrame();
  EXPECT_GE(Effects[index].Param1, 0);
  EXPECT_LE(Effects[index].Param1, 3);
  ASSERT_GE(RunUntilBaseline(), 0);

  // With no HP the fighter is down: the dodge ends on its first frame, with no afterimage and no
  // step.
  CharacterStates[BattleUnits[kUnit].Character].Hp = 0;
  const int x0 = Body().X;
  const int down = Start(kDodgeEffectId);
  Effects[down].Param1 = 3;
  RunFrame();
  EXPECT_EQ(Effects[down].Id, 0);
  EXPECT_EQ(CountId(kAfterimageEffectId), 0);
  EXPECT_EQ(Body().X, x0);
}

// The guard's pose depends on the carried item (0 gives 18, 30 gives 20), its 5 px push goes
// against the facing, and its spark sits by the body unless the record names a point.
TEST_F(BodyReactionTest, GuardPoseByShieldSparkPushAndGlow) {
  struct Case {
    int carried, mirror, x, y, pose, sparkX, sparkY, push;
  };
  // b is a reference, so the case table takes the body's position as it stands before the cases
  // run.
  const Effect& b = Body();
  const Case cases[] = {
      {0, 0, 0, 0, 18, b.X - 12, b.Y + 2, 5},
      {30, 1, 0, 0, 20, b.X + 6, b.Y + 2, -5},
      {0, 0, 300, 250, 18, 300, 250, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    BattleUnits[kUnit].CarriedItem = c.carried;
    Body().Mirror = c.mirror;
    const int x0 = Body().X;
    const int index = Start(kGuardReactionEffectId);
    // A record at (0, 0) puts the spark by the body: at X - 12 when facing 0, at X + 6 when facing
    // 1, and at Y + 2 either way; any other point is used as given.
    Effects[index].X = c.x;
    Effects[index].Y = c.y;
    RunFrame();
    EXPECT_EQ(BodyPose(Body()), c.pose);
    EXPECT_EQ(Body().X - x0, c.push);
    EXPECT_EQ(BodyGlow(Body()), 115);
    int sparks = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& s = Effects[i];
      // The spark is a plain sprite (id 1) with image 73.
      if (s.Id != 1 || s.Image != 73) continue;
      sparks++;
      EXPECT_EQ(s.X, c.sparkX);
      EXPECT_EQ(s.Y, c.sparkY);
      EXPECT_EQ(s.AltImage1, 75);
      EXPECT_EQ(s.Tint, 15);
      EXPECT_EQ(s.Mirror, c.mirror);
      EXPECT_GE(s.ScaleX, 20);
      EXPECT_LE(s.ScaleX, 30);
    }
    EXPECT_EQ(sparks, 1);
    // The second frame takes the push back off the body.
    RunFrame();
    EXPECT_EQ(Body().X, x0);
    // The guard lives five frames in all, after which its glow is gone.
    for (int f = 2; f < 5; f++) {
      EXPECT_EQ(Effects[index].Id, kGuardReactionEffectId) << f;
      RunFrame();
    }
    EXPECT_EQ(Effects[index].Id, 0);
    EXPECT_EQ(BodyGlow(Body()), 0);
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

// A guard ends knock-backs of its unit that have begun, but keeps a record that is still waiting,
// and it leaves the body where the ended toss put it.
TEST_F(BodyReactionTest, AGuardEndsOlderKnockBacksButLeavesTheBodyAsItWas) {
  const int toss = Start(kHitReactionEffectId);
  Effects[toss].Param1 = 3;
  RunFrame();
  RunFrame();
  const int fresh = Start(kHitReactionEffectId);  // timer 0: left alone
  // A negative timer keeps this record from having begun when the guard acts.
  Effects[fresh].Timer = -5;
  const int guard = Start(kGuardReactionEffectId);
  RunFrame();
  (void)toss;
  EXPECT_EQ(CountOf(kHitReactionEffectId, kUnit, fresh), 0);
  EXPECT_EQ(Effects[fresh].Id, kHitReactionEffectId);
  EXPECT_EQ(Effects[guard].Id, kGuardReactionEffectId);
  // The toss ran its frame 2 before the guard ended it: the body keeps it.
  EXPECT_EQ(Body().Lift, -60);
  EXPECT_EQ(Body().Angle, 108);
}

// A fall stays at timer 0, and out of the weak pose, for as long as the guard of its unit lives.
TEST_F(BodyReactionTest, TheFallWaitsForTheGuardToEnd) {
  const int guard = Start(kGuardReactionEffectId);
  const int fall = Start(kDownFallEffectId);
  Effects[fall].Layer = 0;
  int frames = 0;
  while (Effects[guard].Id == kGuardReactionEffectId) {
    RunFrame();
    frames++;
    if (Effects[guard].Id == kGuardReactionEffectId) {
      EXPECT_EQ(Effects[fall].Timer, 0) << frames;
      EXPECT_NE(BodyPose(Body()), kWeakPose) << frames;
    }
  }
  // The fall (layer 0) takes its first frame in the frame the guard ended.
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(Effects[fall].Timer, 1);
  EXPECT_EQ(BodyPose(Body()), kWeakPose);
}

// Holding sets mark 0 to 1 on live records that are not exempt; releasing sets mark 1 to 0 on live
// records, exempt or not; mark 2 and free records are never touched.
TEST_F(BodyReactionTest, SetAllEffectsHeldTouchesOnlyLiveRecordsOfItsMark) {
  Place(700, 1, 2).HoldMark = 0;
  Place(701, 1, 2).HoldMark = 1;
  Place(702, 1, 2).HoldMark = 2;
  Place(703, 0, 2).HoldMark = 0;    // free
  Place(704, 1, 2).HoldExempt = 1;  // left running through the hold
  Effects[704].HoldMark = 0;
  Place(705, 1, 2).HoldExempt = 1;  // held before it was exempted
  Effects[705].HoldMark = 1;
  SetAllEffectsHeld(0);
  EXPECT_EQ(Effects[704].HoldMark, 0);
  EXPECT_EQ(Effects[705].HoldMark, 1);
  EXPECT_EQ(Effects[700].HoldMark, 1);
  EXPECT_EQ(Effects[701].HoldMark, 1);
  EXPECT_EQ(Effects[702].HoldMark, 2);
  EXPECT_EQ(Effects[703].HoldMark, 0);
  // The body of unit 3 is a live record, so it is held with the rest.
  EXPECT_EQ(Effects[BodyOf(3)].HoldMark, 1);
  SetAllEffectsHeld(1);
  EXPECT_EQ(Effects[700].HoldMark, 0);
  EXPECT_EQ(Effects[701].HoldMark, 0);
  EXPECT_EQ(Effects[704].HoldMark, 0);
  EXPECT_EQ(Effects[705].HoldMark, 0) << "released all the same";
  EXPECT_EQ(Effects[702].HoldMark, 2);
  EXPECT_EQ(Effects[BodyOf(3)].HoldMark, 0);
}

// Spies in all seven layers, placed before and after the parry in the pool, must each be held on
// exactly two of the parry's six frames.
TEST_F(BodyReactionTest, TheParryHoldsEveryOtherRecordExactlyTwice) {
  EffectRoutines[kSpyId] = SpyRoutine;
  Spies().assign(kEffectCount, SpyRuns{});
  // Spies before and after the parry in every layer it could meet.
  std::vector<int> spies;
  for (int layer : {1, 3, 5, 0, 2, 4, 6}) {
    spies.push_back(AllocateEffect(0));
    Effects[spies.back()] = EffectRecord(kSpyId, layer, 0, 100 + layer);
  }
  const int parry = Start(kNullifyReactionEffectId, kUnit, 0);
  for (int layer : {1, 3, 5, 0, 2, 4, 6}) {
    spies.push_back(AllocateEffect(1));
    Effects[spies.back()] = EffectRecord(kSpyId, layer, 0, 100 + layer);
  }
  // An art record in the middle of its run, held with the rest.
  FillSingle(9, kAttackArt, 3, 1);
  Settings.BattleAnimation = 4;
  // An attack art started now runs alongside; its timer later shows it stood still while held.
  const int art = StartArtEffect(kAttackArt, 2, 9);
  ASSERT_TRUE(IsEffectIndex(art));
  std::vector<int> shades, bodyHeld;
  int frames = 0;
  while (Effects[parry].Id == kNullifyReactionEffectId && frames < 20) {
    // The parry never marks itself held.
    EXPECT_EQ(Effects[parry].HoldMark, 0) << frames;
    RunFrame();
    shades.push_back(BattleState.BackdropShade);
    frames++;
  }
  // Over six parry frames, the backdrop stays at shade 2 for five of them and is back at 0 on the
  // sixth.
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(shades, (std::vector<int>{2, 2, 2, 2, 2, 0}));
  for (int s : spies) {
    // Held or not, a spy runs on every frame, so held plus free comes to six.
    EXPECT_EQ(Spies()[s].held, 2) << "layer " << Effects[s].Layer << " index " << s;
    EXPECT_EQ(Spies()[s].free, 4) << s;
  }
  // Nothing is left held once the parry has ended.
  EXPECT_EQ(HeldRecords(), 0);
  // The art stood still two frames: it is two frames behind its start.
  EXPECT_EQ(Effects[art].Timer, 4);
  // The parry's pose, flash, sparks and sound.
  EXPECT_EQ(BodyGlow(Body()), 0);
  // A plain sprite with image 81 is the parry's star; one is still alive after the six frames.
  int streaks = 0;
  for (int i = 0; i < kEffectCount; i++) streaks += Effects[i].Id == 1 && Effects[i].Image == 81;
  EXPECT_EQ(streaks, 1);  // the star lives seven frames
}

// Frame 0 sets pose 12, turns the body and makes a flash; frame 1 turns it back; frame 2 sets pose
// 13 and glow 115.
TEST_F(BodyReactionTest, TheParrysFirstFramesPoseFlipAndFlash) {
  Body().Mirror = 0;
  const int parry = Start(kNullifyReactionEffectId, kUnit, 0);
  RunFrame();
  EXPECT_EQ(BodyPose(Body()), 12);
  EXPECT_EQ(Body().Mirror, 1);
  int flash = -1;
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id == kAttachedFlashEffectId) flash = i;
  }
  ASSERT_NE(flash, -1);
  EXPECT_EQ(Effects[flash].Image, 51);
  EXPECT_EQ(Effects[flash].AltImage1, -35);  // the body faces right now
  EXPECT_EQ(Effects[flash].EndFade, 1);
  EXPECT_EQ(Effects[flash].Angle, 180);
  RunFrame();
  EXPECT_EQ(Body().Mirror, 0);  // as before after frame 1
  // Cleared before frame 2, so the log holds only that frame's sounds.
  ClearHeadlessSoundLog();
  RunFrame();
  EXPECT_EQ(BodyPose(Body()), 13);
  EXPECT_EQ(BodyGlow(Body()), 115);
  EXPECT_EQ(Effects[parry].Timer, 3);
}

// Each case ends the parry after four or five frames, while unit 3's reaction is held and the
// shade is 2, and checks that the hold and the shade are both undone.
TEST_F(BodyReactionTest, AParryEndedBeforeItsReleaseLeavesNothingHeld) {
  struct Case {
    const char* how;
    int endAt;  // the parry's frame it is ended on (after that frame ran)
  };
  const Case cases[] = {{"its unit's reactions stopped", 4},
                        {"a newer parry of its unit", 4},
                        {"its record freed", 4},
                        {"its unit's reactions stopped on frame 5", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const int parry = Start(kNullifyReactionEffectId, kUnit, 0);
    const int other = Start(kHitReactionEffectId, 3);
    for (int f = 0; f < c.endAt; f++) RunFrame();
    ASSERT_EQ(Effects[other].HoldMark, 1);
    ASSERT_EQ(BattleState.BackdropShade, 2);
    const std::string how = c.how;
    int newer = -1;
    // A second parry of the unit becomes the newer record; CountOf leaves it out and counts only
    // the old one.
    if (how == "a newer parry of its unit") {
      newer = Start(kNullifyReactionEffectId, kUnit, 0);
    } else if (how == "its record freed") {
      // Freeing the record by hand gives the parry no frame to end in; the next frame must still
      // release the hold.
      Effects[parry].Id = 0;
    } else {
      // Stopping the unit's reactions releases the hold and the shade at once, before the next
      // frame.
      ControlUnitReactions(kUnit, 0, -1);
      EXPECT_EQ(HeldRecords(), 0);
      EXPECT_EQ(BattleState.BackdropShade, 0);
    }
    RunFrame();
    // After one more frame, no older parry of the unit remains and unit 3's reaction is free
    // again.
    EXPECT_EQ(CountOf(kNullifyReactionEffectId, kUnit, newer), 0);
    EXPECT_EQ(Effects[other].HoldMark, 0);
    EXPECT_GE(RunUntilBaseline(), 0);
    EXPECT_EQ(HeldRecords(), 0);
    EXPECT_EQ(BattleState.BackdropShade, 0);
  }
}

// With no body, a record of each listed id ends on its first frame and leaves no other record
// behind.
TEST_F(BodyReactionTest, AReactionOfAUnitWithoutABodyEndsAndWritesNothing) {
  for (int id : {kHitReactionEffectId, kDodgeEffectId, kGuardReactionEffectId,
                 kNullifyReactionEffectId, kAfterimageEffectId, kAttachedFlashEffectId,
                 kRecoveryFlashEffectId, kConditionPuffEffectId}) {
    SCOPED_TRACE(id);
    // The unit's body index is saved and put back after each id.
    const int saved = BattleUnits[kUnit].SpriteEffect;
    BattleUnits[kUnit].SpriteEffect = kNoEffect;
    const int index = Start(id, kUnit, 0, 6);
    // Every id gets the same fields; the knock-back reads them as toss motion with glow mode 1,
    // and the dodge reads Param1 as variant 3.
    Effects[index].Param3 = 1;  // a recovery flash with its number
    Effects[index].Param1 = 3;
    const int before = CountActive();
    RunFrame();
    EXPECT_EQ(Effects[index].Id, 0);
    // Exactly one record fewer: the reaction ended and made nothing in its place.
    EXPECT_EQ(CountActive(), before - 1);
    EXPECT_EQ(BattleState.BackdropShade, 0);
    BattleUnits[kUnit].SpriteEffect = saved;
  }
  // With every body restored, the count is back at the harness baseline.
  EXPECT_EQ(CountActive(), Baseline());
}

}  // namespace

// The throw and flight arts in the art harness: the projectile's three
// modes, each slot applied once on its frame (also frozen and with the pool
// nearly full), and the field falling away and coming back in place.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "art_spawn_log.h"
#include "effects/arts/flight_arts.h"
#include "effects/arts/projectile_kit.h"
#include "effects/arts/throw_art.h"
#include "effects/unit_body.h"
#include "frame/globals.h"
#include "frame/sound.h"

namespace {

// This value lies outside the 1, 0, -1 outcomes. FillOutcomes stores it as a hit (state 1) with
// Reaction 1.
constexpr int kGuarded = 2;  // a landed hit the target guards

class ThrowFlightArtsTest : public ArtSpawnLogTest {
 protected:
  // Each art unit's body record is saved at setup, so tests can compare positions against home and
  // PutFightersBack can restore them.
  void SetUp() override {
    ArtSpawnLogTest::SetUp();
    Quiet();
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) homes_[u] = Effects[BodyOf(u)];
  }
  // Called before each case so that movement and the acting or reacting flags left by a previous
  // art don't carry over.
  void PutFightersBack() {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      Effects[BodyOf(u)] = homes_[u];
      BattleUnits[u].Reacting = BattleUnits[u].Acting = 0;
    }
  }
  // Slot 0 of each unit with its outcome (1, 0, -1 or kGuarded), art `art`.
  void FillOutcomes(const std::vector<std::pair<int, int>>& units, int art = kAttackArt) {
    // All hit records are cleared and the attack art is given one hit, so only the listed units'
    // slot 0 holds an outcome.
    std::memset(HitRecords, 0, sizeof HitRecords);
    ArtDefinitions[kAttackArt].HitCount = 1;
    for (const auto& [unit, outcome] : units) {
      // For example, {9, kGuarded} gives Fill(9, 0, art, 1) with Reaction 1, while {10, -1} gives
      // state -1 with Reaction 0.
      Fill(unit, 0, art, outcome == kGuarded ? 1 : outcome);
      HitRecords[unit][0].Reaction = outcome == kGuarded ? 1 : 0;
    }
  }
  // Indexed by unit number, so the array holds kLastArtUnit + 1 entries.
  Effect homes_[kLastArtUnit + 1] = {};
};

struct KindCase {
  const char* name;
  int kind, actor, target;
  std::vector<std::pair<int, int>> units;
  std::vector<Applying> applies;
  int release;
};

const std::vector<KindCase>& Cases() {
  // Missed and nullified outcomes expect no applies. In "151 several targets", units 8 (missed)
  // and 10 (nullified) are absent from the expected list.
  static const std::vector<KindCase> cases = {
      {"148 hit", 148, 2, 8, {{8, 1}}, {{8, 0, 57}}, 70},
      {"148 guarded", 148, 9, 3, {{3, kGuarded}}, {{3, 0, 57}}, 70},
      {"148 missed", 148, 2, 8, {{8, 0}}, {}, 70},
      {"148 nullified", 148, 2, 8, {{8, -1}}, {}, 70},
      {"150 hit", 150, 3, 9, {{9, 1}}, {{9, 0, 130}}, 155},
      {"150 guarded", 150, 8, 2, {{2, kGuarded}}, {{2, 0, 130}}, 155},
      {"150 missed", 150, 3, 9, {{9, 0}}, {}, 155},
      {"150 nullified", 150, 3, 9, {{9, -1}}, {}, 155},
      {"151 one target", 151, 2, 8, {{8, 1}}, {{8, 0, 155}}, 205},
      {"151 several targets",
       151,
       2,
       8,
       {{7, 1}, {8, 0}, {9, kGuarded}, {10, -1}, {12, 1}},
       {{7, 0, 155}, {9, 0, 155}, {12, 0, 155}},
       205},
      {"151 mirrored actor", 151, 9, 2, {{2, 1}, {4, 0}}, {{2, 0, 155}}, 205},
  };
  return cases;
}

TEST_F(ThrowFlightArtsTest, EverySlotAppliedOnceOnItsFrameFrozenOrWithThePoolNearlyFull) {
  for (const KindCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    AtEverySetting([&](int setting) {
      // -1 runs freely, 50 freezes two frames before 148's hit, -2 takes 795
      // records (the projectile of 148 and 150 then finds none); the last two
      // at the full and the simple setting.
      for (int variant : {-1, 50, -2}) {
        // Variants 50 and -2 run only at settings 0 and 4; every setting runs freely.
        if (variant != -1 && setting != 0 && setting != 4) continue;
        SCOPED_TRACE(variant);
        PutFightersBack();
        FillOutcomes(c.units);
        Applied().clear();
        Frame() = 0;
        const int index = StartKind(c.kind, c.actor, c.target);
        std::vector<int> taken;
        if (variant == -2) taken = FillPoolTo(795);
        int released = 0;
        // RunArt reports the release frame through `released` and returns the map that
        // ExpectApplied matches against each expected apply.
        std::map<int, int> timerAt = RunArt(index, c.kind, variant, &released);
        for (int i : taken) Effects[i].Id = 0;
        EXPECT_EQ(released, c.release);
        // Odd settings wait on -2 and even ones on -3.
        EXPECT_GE(RunUntilWaitOver(setting % 2 == 1 ? -2 : -3, 120), 0);
        EXPECT_GE(RunUntilBaseline(200), 0);
        ExpectApplied(timerAt, c.actor, c.applies);
        EXPECT_EQ(BattleUnits[c.actor].Acting, 0);
        EXPECT_EQ(BattleState.BackdropShade, 0);
      }
    });
  }
  EXPECT_WORLD_VALID();
}

// A projectile alone, from (560, 160) at the target 8 (a body at 200, 200).
int Launch(int mode, int launch, int state) {
  Effect art{};
  art.ActingUnit = 2;
  art.TargetUnit = 8;
  ProjectileLaunch p;
  p.X = 560;
  p.Y = 160;
  p.Mode = mode;
  p.LaunchFrame = launch;
  p.Scale = 100;
  (void)state;
  return SpawnThrowProjectile(art, p);
}

TEST_F(ThrowFlightArtsTest, TheProjectileHomesStopsOrFliesOnByItsModeAndOutcome) {
  struct Case {
    const char* name;
    int mode, state;
    // Homing runs last 15 + 10 + 6 + 20 + 1 = 52 frames, two more when nullified. The shown-only
    // run lasts 15 + 10 + 120 = 145 frames.
    int life;     // frames it runs, delay included
    int applied;  // slots applied
    int stops;    // 1: still after its first contact
  } cases[] = {
      {"homing hit", kProjectileHoming, 1, 15 + 10 + 6 + 20 + 1, 1, 1},
      {"homing miss flies 20 more frames", kProjectileHoming, 0, 15 + 10 + 6 + 20 + 1, 0, 0},
      // The parry of a nullified hit holds everything two frames.
      {"homing nullified", kProjectileHoming, -1, 15 + 10 + 6 + 20 + 1 + 2, 0, 0},
      {"steered hit", kProjectileSteered, 1, 15 + 10 + 6 + 20 + 1, 1, 1},
      {"shown only", kProjectileShown, 1, 15 + 10 + 120, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillOutcomes({{8, c.state}});
    Applied().clear();
    Frame() = 0;
    ActingUnit = 2;
    // A launch frame of 10 is the 10 in each case's life and contact sums.
    const int p = Launch(c.mode, 10, c.state);
    ASSERT_TRUE(IsEffectIndex(p));
    std::vector<int> xs, timers;
    // The 300-frame cap ends the loop if the projectile never frees its record.
    while (Effects[p].Id == kProjectileEffectId && xs.size() < 300) {
      RunFrame();
      xs.push_back(Effects[p].X);
      timers.push_back(Effects[p].Timer);
    }
    EXPECT_EQ(static_cast<int>(xs.size()), c.life);
    EXPECT_EQ(static_cast<int>(Applied().size()), c.applied);
    if (c.applied == 1) {
      // Applied on its timer L + 115, 16 frames after the contact of L + 6.
      EXPECT_EQ(Applied()[0].frame, 15 + 10 + 6 + 16);
    }
    if (c.mode == kProjectileHoming) {
      // Six frames of flight from the launch toward the target on the left.
      EXPECT_LT(xs[15 + 10 + 5], xs[15 + 10]);
      // Index 36 is five frames after the contact at index 31. A stopping projectile keeps its
      // contact X, while one that flies on keeps moving left.
      const int afterContact = 15 + 10 + 6 + 5;
      if (c.stops) {
        EXPECT_EQ(xs[afterContact], xs[15 + 10 + 6]);
      } else {
        EXPECT_LT(xs[afterContact], xs[15 + 10 + 6]);
      }
    } else {
      // From frame 20 to its last frame the X stays fixed, since nothing here moves it.
      EXPECT_EQ(xs[20], xs.back()) << "only its spawner moves it";
    }
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
}

TEST_F(ThrowFlightArtsTest, TheProjectileTrailsAfterMovesHeldItStaysPut) {
  FillOutcomes({{8, 1}});
  ActingUnit = 2;
  const int p = Launch(kProjectileShown, 150, 1);
  ASSERT_TRUE(IsEffectIndex(p));
  for (int f = 0; f < 20; f++) RunFrame();  // timer 5: past its growing in
  struct Step {
    const char* name;
    int dx, noTrail, hold;
    bool trail;
  } steps[] = {
      {"standing", 0, 0, 0, false},
      {"moved", 10, 0, 0, true},
      {"moved without a trail", 10, 1, 0, false},
      {"held after a move", 10, 0, 1, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Moves the projectile by dx; the last argument suppresses the trail.
    MoveProjectile(Effects[p], s.dx, 0, s.noTrail);
    if (s.hold) SetAllEffectsHeld(0);
    const int timer = Effects[p].Timer;
    Made().clear();
    RunRecordOnly(p);
    EXPECT_EQ(MadeOf(1).size(), s.trail ? 7u : 0u) << "six sparks and a ghost";
    // The timer advances by one per run unless all effects are held.
    EXPECT_EQ(Effects[p].Timer, s.hold ? timer : timer + 1);
    // The hold is lifted before the settling run, so the next step starts from a running
    // projectile.
    if (s.hold) SetAllEffectsHeld(1);
    RunRecordOnly(p);  // settles its previous position
  }
}

TEST_F(ThrowFlightArtsTest, TheFieldFallsAwayAndEveryFighterEndsAtHome) {
  struct Case {
    const char* name;
    int kind, actor;
    int startY;  // the actor's Y when the art starts
    int topY;    // its Y after frame 29
    int homeFrame;
  } cases[] = {
      {"151 low actor rises", 151, 2, 400, 250, 199},
      {"151 high actor stays", 151, 2, 260, 260, 199},
      {"151 mirrored", 151, 9, 400, 250, 199},
      {"150 never rises", 150, 3, 400, 400, 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFightersBack();
    // Actors 1 to 6 aim at unit 8; the rest aim at unit 2.
    const int target = c.actor <= 6 ? 8 : 2;
    FillOutcomes({{target, 1}});
    Effect& actor = Effects[BodyOf(c.actor)];
    const int homeX = BodyHomeX(actor), homeY = BodyHomeY(actor);
    // The actor starts 30 pixels left of home and at startY, so ending at home shows the art
    // brought it back.
    actor.Y = c.startY;
    actor.X = homeX - 30;
    Frame() = 0;
    const int index = StartKind(c.kind, c.actor, target);
    std::map<int, int> yAt, xAt, shadowAt;
    std::map<int, int> otherX;
    int t = -1;
    while (Effects[index].Id == c.kind && Frame() < 400) {
      RunFrame();
      if (Effects[index].Id != c.kind) break;
      // Samples are keyed by the art's timer minus one, and nothing is recorded on the frame the
      // art's record is freed.
      t = Effects[index].Timer - 1;
      yAt[t] = actor.Y;
      xAt[t] = actor.X;
      shadowAt[t] = BodyShadowY(actor);
      otherX[t] = Effects[BodyOf(target)].X;
    }
    EXPECT_EQ(yAt[29], c.topY);
    EXPECT_EQ(xAt[c.homeFrame], homeX);
    EXPECT_EQ(yAt[c.homeFrame], homeY);
    // At home the shadow lies 19 pixels below the body's Y.
    EXPECT_EQ(shadowAt[c.homeFrame], homeY + 19);
    EXPECT_EQ(BodyPose(actor), 4);
    // The target sank 20 steps sideways by the actor's facing and 20 down.
    const int side = Effects[BodyOf(c.actor)].Mirror == 1 ? 1 : -1;
    // With side 1, the target stands 400 to the right of its home X on frame 29; with side -1, 400
    // to the left.
    EXPECT_EQ(otherX[29], homes_[target].X + 400 * side);
    // The others back in place (the target may still reel from its hit).
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (u == c.actor || u == target) continue;
      EXPECT_EQ(Effects[BodyOf(u)].X, homes_[u].X) << u;
      EXPECT_EQ(Effects[BodyOf(u)].Y, homes_[u].Y) << u;
    }
    EXPECT_GE(RunUntilBaseline(200), 0);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ThrowFlightArtsTest, DarkArtsDrawSubtractiveInTint18) {
  struct Case {
    int kind, art;
    bool darkProjectile, darkFlaps;
  } cases[] = {
      {148, 141, true, false}, {148, 142, false, false}, {150, 142, true, true},
      {150, 143, false, true}, {151, 143, true, true},   {151, kAttackArt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " art " << c.art);
    PutFightersBack();
    FillOutcomes({{8, 1}}, c.art);
    Made().clear();
    const int index = StartKind(c.kind, 2, 8);
    // Up to 40 frames, enough for the single projectile to be made.
    for (int f = 0; f < 40 && Effects[index].Id == c.kind; f++) RunFrame();
    const std::vector<Effect> projectiles = MadeOf(kProjectileEffectId);
    ASSERT_EQ(projectiles.size(), 1u);
    EXPECT_EQ(projectiles[0].Blend, c.darkProjectile ? 6 : 5);
    EXPECT_EQ(projectiles[0].Tint, c.darkProjectile ? 18 : 0);
    int flaps = 0;
    for (const Effect& s : MadeOf(1)) {
      if (s.Image != kFlapImageA && s.Image != kFlapImageB && s.Image != kFlapMoteImage) continue;
      flaps++;
      EXPECT_EQ(s.Blend, c.darkFlaps ? 6 : 5);
    }
    // Kind 148 makes no flaps, while 150 and 151 always make some.
    EXPECT_EQ(flaps > 0, c.kind != 148);
    while (Effects[index].Id == c.kind) RunFrame();
    EXPECT_GE(RunUntilBaseline(200), 0);
  }
}

}  // namespace

namespace {

TEST_F(ThrowFlightArtsTest, RecordsTheFlightKeepsAreTurnedOnlyWhileTheyAreTheOnesItMade) {
  for (int kind : {150, 151}) {
    SCOPED_TRACE(kind);
    PutFightersBack();
    FillOutcomes({{8, 1}});
    const int index = StartKind(kind, 2, 8);
    while (Effects[index].Id == kind && Effects[index].Timer < 140) RunFrame();
    ASSERT_EQ(Effects[index].Id, kind);
    // The flapping pair lived 125 frames: their places now hold records of
    // others, which the flapping must leave alone.
    const int flaps[] = {Effects[index].Param1, Effects[index].Param2};
    for (int i : flaps) {
      ASSERT_TRUE(IsEffectIndex(i));
      // Each slot is overwritten with a foreign long-lived sprite at angle 90, so any turning by
      // the art would show as a changed angle.
      Effects[i] = Effect{};
      Effects[i].Id = 1;
      Effects[i].Layer = 6;
      Effects[i].Duration = 1000;
      Effects[i].Angle = 90;
      Effects[i].WaitClass = 1;
    }
    for (int f = 0; f < 12; f++) RunFrame();
    for (int i : flaps) {
      // An angle still at 90 after 12 frames shows the art no longer turned these records. Freeing
      // them afterwards lets the pool reach its baseline.
      EXPECT_EQ(Effects[i].Angle, 90) << i;
      Effects[i].Id = 0;
    }
    while (Effects[index].Id == kind) RunFrame();
    EXPECT_GE(RunUntilBaseline(200), 0);
  }
}

}  // namespace

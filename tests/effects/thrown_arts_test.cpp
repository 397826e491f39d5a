// The thrown-missile arts in the art harness: each slot applied once by its
// star or on the art's impact frame, stars and bombs flying their course.
#include "effects/arts/thrown_arts.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "art_spawn_log.h"
#include "effects/body_reactions.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "frame/globals.h"
#include "frame/sound.h"

namespace {

using ThrownArtsTest = ArtSpawnLogTest;

TEST_F(ThrownArtsTest, EverySlotAppliedOnceByItsStarOrOnTheImpactFrame) {
  struct Case {
    const char* name;
    int kind, actor, target;
    std::vector<std::pair<int, int>> units;  // valid units and states
    int slots;
    std::vector<Applying> applies;  // landed hits, in order
    int release;
  } cases[] = {
      // Stars of 135 start on frames 2 and 4, two frames late, and land on
      // their own frame 6.
      {"135 hit", 135, 2, 8, {{8, 1}}, 2, {{8, 0, 10}, {8, 1, 12}}, 15},
      {"135 missed and nullified", 135, 9, 3, {{3, 0}}, 2, {}, 15},
      {"122 area", 122, 2, 8, {{7, 1}, {8, 0}, {11, 1}}, 1, {{7, 0, 28}, {11, 0, 28}}, 50},
      {"138 area", 138, 3, 9, {{8, 1}, {9, 1}, {10, -1}}, 1, {{8, 0, 115}, {9, 0, 115}}, 140},
      // 137: a star at every target valid in slot s on frame 9 + s.
      {"137 six slots",
       137,
       2,
       8,
       {{8, 1}, {9, 1}},
       6,
       {{8, 0, 15},
        {9, 0, 15},
        {8, 1, 16},
        {9, 1, 16},
        {8, 2, 17},
        {9, 2, 17},
        {8, 3, 18},
        {9, 3, 18},
        {8, 4, 19},
        {9, 4, 19},
        {8, 5, 20},
        {9, 5, 20}},
       25},
      {"137 three slots", 137, 2, 8, {{8, 1}}, 3, {{8, 0, 15}, {8, 1, 16}, {8, 2, 17}}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtEverySetting([&](int setting) {
      for (int holdAt : {-1, 3}) {
        SCOPED_TRACE(holdAt);
        std::memset(HitRecords, 0, sizeof HitRecords);
        FillArea(c.units, kAttackArt, c.slots);
        if (c.kind == 135) HitRecords[3][1].State = -1;
        HitRecords[c.actor][0].ItemUsed = 1;
        HitRecords[5][0].Valid = 0;  // an invalid slot
        Applied().clear();
        Frame() = 0;
        const int index = StartKind(c.kind, c.actor, c.target);
        int released = 0;
        std::map<int, int> timerAt = RunArt(index, c.kind, holdAt, &released);
        EXPECT_EQ(released, c.release);
        // Stars still flying end; the setting's wait ends.
        EXPECT_GE(RunUntilWaitOver(setting % 2 == 1 ? -2 : -3, 120), 0);
        EXPECT_GE(RunUntilBaseline(120), 0);
        ExpectApplied(timerAt, c.actor, c.applies);
        for (const AppliedHit& a : Applied()) EXPECT_EQ(a.support, 0);
        EXPECT_EQ(BattleUnits[c.actor].Acting, 0);
      }
    });
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ThrownArtsTest, AStarWithoutARecordLandsItsSlotAtOnceOnce) {
  std::memset(HitRecords, 0, sizeof HitRecords);
  FillArea({{8, 1}, {9, 0}}, kAttackArt, 6);
  const int index = StartKind(137, 2, 8);
  std::vector<int> taken = FillPoolTo(kEffectCount);
  for (int f = 0; f < 60 && Effects[index].Id == 137; f++) RunFrame();
  EXPECT_NE(Effects[index].Id, 137);
  // Every slot of 8 applied once, on the frame its star was thrown (9 + s);
  // the misses on 9 apply nothing.
  ASSERT_EQ(Applied().size(), 6u);
  for (int s = 0; s < 6; s++) {
    EXPECT_EQ(Applied()[s].target, 8);
    EXPECT_EQ(Applied()[s].slot, s);
    EXPECT_EQ(Applied()[s].frame, 9 + s);
  }
  for (int i : taken) Effects[i].Id = 0;
  EXPECT_GE(RunUntilBaseline(120), 0);
}

TEST_F(ThrownArtsTest, AHitStarVanishesAtOnceAMissedOneFliesOnTenFrames) {
  for (int state : {1, 0, -1}) {
    SCOPED_TRACE(state);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillSingle(8, kAttackArt, 1, state);
    ActingUnit = 2;
    ActingUnitSprite = BodyOf(2);
    const int star = SpawnThrowingStar(560, 160, 0, 0, 8, 0);
    ASSERT_TRUE(IsEffectIndex(star));
    std::vector<int> timers;
    std::vector<int> xs;
    while (Effects[star].Id == kStarEffectId && timers.size() < 200) {
      RunFrame();
      timers.push_back(Effects[star].Timer);
      xs.push_back(Effects[star].X);
    }
    // Timer after frame 6: 100 on a hit or a nullified hit, 90 on a miss;
    // the record lives until its clock passes 104 (the parry of a nullified
    // hit holds it two frames).
    ASSERT_GE(timers.size(), 7u);
    EXPECT_EQ(timers[6], state == 0 ? 90 : 100);
    EXPECT_EQ(timers.back(), 105);
    EXPECT_EQ(timers.size(), state == 0 ? 22u : state == 1 ? 12u : 14u);
    // Flying toward the target (at x 200 or 160), moving on after a miss.
    EXPECT_LT(xs[5], xs[0]);
    if (state == 0) {
      EXPECT_LT(xs[15], xs[6]);
    } else {
      EXPECT_EQ(xs[8], xs[6]);
    }
    EXPECT_EQ(Applied().size(), state == 1 ? 1u : 0u);
    Applied().clear();
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
}

TEST_F(ThrownArtsTest, ABombOfFiveFramesFallsOnFramesOneToFourAndBurstsOnFour) {
  const int bomb = SpawnEffectRecord(kBombEffectId, 2, 0);
  Effects[bomb].X = 300;
  Effects[bomb].Y = 100;
  Effects[bomb].Duration = 5;
  Effects[bomb].ScaleX = 100;
  std::vector<int> ys;
  int burstFrame = -1;
  for (int f = 0; f < 8 && Effects[bomb].Id == kBombEffectId; f++) {
    Made().clear();
    RunRecordOnly(bomb);
    ys.push_back(Effects[bomb].Y);
    if (!Made().empty()) {
      burstFrame = f;
      ASSERT_EQ(Made().size(), 2u);
      EXPECT_GT(Made()[0], 700);  // from the back of the pool
      EXPECT_EQ(Effects[Made()[0]].Image, 71);
      EXPECT_EQ(Effects[Made()[0]].StartSound, 73);
      EXPECT_EQ(Effects[Made()[1]].Image, 63);
      EXPECT_EQ(Effects[Made()[1]].ScaleX, 80);
    }
  }
  // Falls after frames 0..3 (to timers 1..4), bursts on frame 4, gone after it.
  EXPECT_EQ(ys, (std::vector<int>{108, 116, 124, 132, 132}));
  EXPECT_EQ(burstFrame, 4);
  EXPECT_EQ(Effects[bomb].Id, 0);
}

TEST_F(ThrownArtsTest, TheBomberVanishesInTheAirAndComesDownHome) {
  std::memset(HitRecords, 0, sizeof HitRecords);
  FillArea({{8, 1}}, kAttackArt, 1);
  const int index = StartKind(138, 3, 8);
  Effect& body = Effects[BodyOf(3)];
  const int homeX = BodyHomeX(body);
  std::map<int, int> alpha;
  int bombs = 0;
  while (Effects[index].Id == 138 && Frame() < 400) {
    const int t = Effects[index].Timer;
    Made().clear();
    RunFrame();
    if (t >= 100) alpha[t] = body.Alpha;
    bombs += static_cast<int>(MadeOf(kBombEffectId).size());
  }
  for (int t = 111; t <= 120; t++) EXPECT_EQ(alpha[t], 0) << t;
  EXPECT_GT(alpha[110], 0);
  EXPECT_LT(alpha[110], alpha[106]);
  EXPECT_EQ(alpha[133], 195);
  EXPECT_EQ(alpha[134], 255);
  EXPECT_EQ(body.X, homeX);
  EXPECT_EQ(bombs, 6);
  EXPECT_EQ(Applied().size(), 1u);
}

}  // namespace

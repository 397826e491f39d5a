// The charged slash, charging, leaping and blessing arts in the art harness:
// each slot applied once on its frame (a two-stage hit shown first without
// applying), release and end on their frames, the pool back to its baseline.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "art_spawn_log.h"
#include "effects/arts/charged_slash_arts.h"
#include "effects/arts/charging_arts.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/hit_marks.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"

namespace {

using ChargedStrikeTest = ArtSpawnLogTest;

struct StrikeCase {
  const char* name;
  int kind, actor, target;
  std::vector<std::pair<int, int>> units;  // valid units and their states
  std::vector<Applying> applies;
  int support;  // 1 when the art applies support
  int release, end;
  int shownAt;  // art timer of a reaction shown without applying (-1 none)
};

const std::vector<StrikeCase>& StrikeCases() {
  static const std::vector<StrikeCase> cases = {
      {"141 area",
       141,
       2,
       8,
       {{7, 1}, {8, 0}, {9, -1}, {11, 1}},
       {{7, 0, 141}, {11, 0, 141}},
       0,
       155,
       160,
       -1},
      {"142 hit", 142, 2, 8, {{8, 1}}, {{8, 0, 140}}, 0, 145, 150, 130},
      {"142 missed", 142, 9, 3, {{3, 0}}, {}, 0, 145, 150, -1},
      {"143 hit", 143, 9, 3, {{3, 1}}, {{3, 0, 168}}, 0, 178, 183, 140},
      {"143 nullified", 143, 2, 8, {{8, -1}}, {}, 0, 178, 183, -1},
      {"145 hit", 145, 2, 8, {{8, 1}}, {{8, 0, 155}}, 0, 165, 170, 130},
      {"145 missed", 145, 2, 8, {{8, 0}}, {}, 0, 140, 145, -1},
      {"145 nullified", 145, 2, 8, {{8, -1}}, {}, 0, 140, 145, -1},
      {"146 hit", 146, 9, 3, {{3, 1}}, {{3, 0, 113}}, 0, 130, 135, -1},
      {"146 missed", 146, 9, 3, {{3, 0}}, {}, 0, 130, 135, -1},
      {"147 three targets",
       147,
       2,
       3,
       {{1, 1}, {3, 0}, {5, 1}},
       {{1, 0, 20}, {3, 0, 20}, {5, 0, 20}},
       1,
       30,
       35,
       -1},
  };
  return cases;
}

TEST_F(ChargedStrikeTest, EverySlotAppliedOnceOnItsFrameAtEverySetting) {
  for (const StrikeCase& c : StrikeCases()) {
    SCOPED_TRACE(c.name);
    AtEverySetting([&](int setting) {
      for (int holdAt : {-1, 1, 30}) {
        SCOPED_TRACE(holdAt);
        std::memset(HitRecords, 0, sizeof HitRecords);
        FillArea(c.units, c.support ? kSupportArt : kAttackArt, 1);
        HitRecords[4][0].Valid = 0;  // an invalid slot
        HitRecords[6][0] = HitRecords[c.target][0];
        BattleUnits[6].Character = 0;  // an empty position holding a slot
        Applied().clear();
        Frame() = 0;
        const int index = StartKind(c.kind, c.actor, c.target);
        int released = 0;
        std::map<int, int> timerAt = RunArt(index, c.kind, holdAt, &released);
        EXPECT_EQ(released, c.release);
        EXPECT_EQ(timerAt.rbegin()->second, c.end);
        ExpectApplied(timerAt, c.actor, c.applies);
        for (const AppliedHit& a : Applied()) EXPECT_EQ(a.support, c.support);
        EXPECT_EQ(BattleUnits[c.actor].Acting, 0);
        EXPECT_EQ(BattleState.BackdropShade, 0);
        EXPECT_EQ(BodyGlow(Effects[BodyOf(c.actor)]), 0);
        EXPECT_GE(RunUntilWaitOver(setting % 2 == 1 ? -2 : -3, 120), 0);
        EXPECT_GE(RunUntilBaseline(120), 0);
        EXPECT_EQ(Applied().size(), c.applies.size());
        // The return step's work: the next case starts from home.
        for (int u = 1; u <= 12; u++) {
          Effect& b = Effects[BodyOf(u)];
          b.X = BodyHomeX(b);
          b.Y = BodyHomeY(b);
          b.Lift = 0;
          b.Alpha = 255;
          b.Mirror = u <= 6 ? 0 : 1;
        }
      }
    });
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ChargedStrikeTest, ATwoStageHitReelsFirstAndAppliesOnlyWithTheSecondReaction) {
  for (const StrikeCase& c : StrikeCases()) {
    if (c.shownAt < 0) continue;
    SCOPED_TRACE(c.name);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillArea(c.units, kAttackArt, 1);
    Applied().clear();
    Frame() = 0;
    const int index = StartKind(c.kind, c.actor, c.target);
    int reactionsBefore = -1;
    while (Effects[index].Id == c.kind && Frame() < 400) {
      Made().clear();
      RunFrame();
      // The frame that ran the showing timer (an arrival jumps to it).
      if (Effects[index].Timer == c.shownAt + 1) {
        reactionsBefore = static_cast<int>(MadeOf(kHitReactionEffectId).size());
        EXPECT_TRUE(Applied().empty());
      }
    }
    EXPECT_EQ(reactionsBefore, 1);
    EXPECT_EQ(Applied().size(), 1u);
    EXPECT_GE(RunUntilBaseline(120), 0);
  }
}

TEST_F(ChargedStrikeTest, AFullPoolStillAppliesEverySlotOnce) {
  for (const StrikeCase& c : StrikeCases()) {
    SCOPED_TRACE(c.name);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillArea(c.units, c.support ? kSupportArt : kAttackArt, 1);
    Applied().clear();
    Frame() = 0;
    const int index = StartKind(c.kind, c.actor, c.target);
    std::vector<int> taken = FillPoolTo(795);
    int released = 0;
    std::map<int, int> timerAt = RunArt(index, c.kind, -1, &released);
    ExpectApplied(timerAt, c.actor, c.applies);
    EXPECT_EQ(released, c.release);
    for (int i : taken) Effects[i].Id = 0;
    EXPECT_GE(RunUntilBaseline(120), 0);
    for (int u = 1; u <= 12; u++) {
      Effect& b = Effects[BodyOf(u)];
      b.X = BodyHomeX(b);
      b.Y = BodyHomeY(b);
      b.Lift = 0;
    }
  }
}

TEST_F(ChargedStrikeTest, SlashesLeaveTheActorForwardOfItsArrival) {
  struct Case {
    int kind, forward;  // px forward of the arrival point at the end
  } cases[] = {{143, 100}, {141, 5}, {142, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillArea({{8, 1}}, kAttackArt, 1);
    const int index = StartKind(c.kind, 2, 8);
    Effect& body = Effects[BodyOf(2)];
    int arrivalX = -1;
    while (Effects[index].Id == c.kind && Frame() < 400) {
      const int t = Effects[index].Timer;
      RunFrame();
      if (arrivalX < 0 && t < 100 && Effects[index].Timer >= 101 && c.kind != 142)
        arrivalX = body.X;
      if (arrivalX < 0 && c.kind == 142 && Effects[index].Timer == 126) arrivalX = body.X;
    }
    ASSERT_GE(arrivalX, 0);
    // Unit 2 faces toward smaller x: forward is -x.
    EXPECT_EQ(body.Mirror, 0);
    EXPECT_EQ(arrivalX - body.X, c.forward);
    EXPECT_GE(RunUntilBaseline(120), 0);
  }
}

TEST_F(ChargedStrikeTest, TheCutFadesInHoldsAndSplitsInItsLastFrames) {
  // Alpha faded at both ends; on a short life the cuts combine.
  for (int t = 0; t < 30; t++) {
    const int want = t == 0 || t == 29   ? 60
                     : t == 1 || t == 28 ? 120
                     : t == 2 || t == 27 ? 180
                                         : 240;
    EXPECT_EQ(SplitCutAlpha(240, t, 30), want) << t;
    EXPECT_EQ(SplitCutSpread(t, 30, 120), t < 25 ? 0 : t == 25 ? 12 : t == 26 ? 24 : 36) << t;
  }
  EXPECT_EQ(SplitCutAlpha(200, 2, 5), 150);  // third and third-last: one cut
  EXPECT_EQ(SplitCutAlpha(200, 1, 4), 75);   // second and third-last: both
  // The record: one sound on its first unheld frame, shards and smoke on
  // frame 28, freed when its clock reaches 30.
  EffectImages[kSplitCutImage] = MakeSolidImage(40, 20, 0xFFFFFF);
  const int cut = SpawnEffectRecord(kSplitCutEffectId, 2, 0);
  Effect& c = Effects[cut];
  c.Duration = 30;
  c.X = 300;
  c.Y = 200;
  c.Image = kSplitCutImage;
  c.Blend = 5;
  c.ScaleX = 100;
  c.Alpha = 240;
  std::vector<int> madeAt(31, 0);
  int frames = 0;
  while (Effects[cut].Id == kSplitCutEffectId && frames < 40) {
    Made().clear();
    RunRecordOnly(cut);
    madeAt[frames] = static_cast<int>(Made().size());
    frames++;
  }
  EXPECT_EQ(frames, 30);
  for (int f = 0; f < 30; f++) EXPECT_EQ(madeAt[f], f == 28 ? 2 * (16 + 8) : 0) << f;
  EXPECT_EQ(c.Y, 198);  // lowered by a tenth of its height on the split
  EXPECT_GE(RunUntilBaseline(40), 0);
}

TEST_F(ChargedStrikeTest, TheBlessingOfArt144IsSubtractive) {
  for (int art : {kSupportArt, 144}) {
    SCOPED_TRACE(art);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillArea({{1, 1}, {3, 1}, {5, 1}}, art, 1);
    Applied().clear();
    const int index = StartKind(147, 2, 3);
    int shade = 0, sprites = 0, subtractive = 0, glows = 0;
    while (Effects[index].Id == 147 && Frame() < 400) {
      const int t = Effects[index].Timer;
      Made().clear();
      RunFrame();
      if (Effects[index].Timer == 2) shade = BattleState.BackdropShade;
      // The blessing's own sprites (the support glows add theirs on 20).
      for (const Effect& s : t < 20 ? MadeOf(1) : std::vector<Effect>{}) {
        sprites++;
        subtractive += s.Blend == 6 && s.Tint == 18;
      }
      glows += static_cast<int>(MadeOf(kRecoveryFlashEffectId).size());
    }
    EXPECT_EQ(shade, art == 144 ? 2 : 1);
    EXPECT_GT(sprites, 60);
    EXPECT_EQ(subtractive, art == 144 ? sprites : 0);
    EXPECT_EQ(glows, 3);
    EXPECT_EQ(Applied().size(), 3u);
    EXPECT_GE(RunUntilBaseline(120), 0);
    Frame() = 0;
  }
}

}  // namespace

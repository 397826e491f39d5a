// The swing, bead-chain, slash, bolt and flash arts in the art harness: each
// slot applied once by its bolt or bead (or at once when the pool has no
// record for it), release and end frames, and the chains' layout.
#include "effects/arts/bead_chain_arts.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "art_spawn_log.h"
#include "art_timeline.h"
#include "effects/arts/bolt_arts.h"
#include "effects/arts/bolt_chain_kit.h"
#include "effects/arts/flash_chain_arts.h"
#include "effects/unit_body.h"

namespace {

using BeadChainLayoutTest = ArtSpawnLogTest;

// A case of the swing arts and 224: the table and, by (unit, slot), the art
// timer each landed slot must be applied on (-1: 224's bead, on frame
// 20 + 2 x slot + its hit bead / 10).
struct MultiCase {
  const char* name;
  int kind;
  int slots;
  std::vector<SlotOutcome> outcomes;
  std::map<std::pair<int, int>, int> applied;
  int release;
};

class BeadChainArtsTest : public ArtTimelineTest {
 protected:
  // Every case plain, held for two frames from timer 24 and with 795
  // records taken, at every setting: each landed slot once, on its frame.
  void CheckMultiCases(const std::vector<MultiCase>& cases) {
    for (const MultiCase& c : cases) {
      for (int variant = 0; variant < 3; variant++) {
        SCOPED_TRACE(std::string(c.name) + " variant " + std::to_string(variant));
        AtEverySetting([&](int setting) {
          FillOutcomes(c.outcomes, c.slots, c.kind == 176 ? 0 : 2);
          if (c.kind == 224) BattleUnits[12].Character = 0;  // an empty position
          if (variant == 2) TakeRecords(795);
          ArtRun run = Run(c.kind, 2, 8, variant == 1 ? 24 : -1);
          ReleaseRecords();
          BattleUnits[12].Character = kFirstCharacter + 12;
          EXPECT_EQ(run.appliedCount, static_cast<int>(c.applied.size()));
          for (const auto& [key, timer] : c.applied) {
            SCOPED_TRACE("unit " + std::to_string(key.first) + " slot " +
                         std::to_string(key.second));
            ASSERT_EQ(run.appliedAt[key].size(), 1u);
            if (setting > 3 || variant == 2) continue;
            const int at = run.appliedAt[key][0];
            if (timer >= 0) {
              EXPECT_EQ(at, timer);
            } else {
              EXPECT_GE(at, 20 + 2 * key.second);
              EXPECT_LE(at, 24 + 2 * key.second);
            }
          }
          EXPECT_GE(run.baselineFrames, 0);
          if (setting <= 3 && variant != 1) {
            EXPECT_EQ(run.releaseTimer, c.release);
            EXPECT_EQ(run.endTimer, c.release + 5);
          }
        });
      }
    }
  }
};

TEST_F(BeadChainArtsTest, SingleTargetKindsApplySlotZeroOnce) {
  // kind, area, hit timer (-1: by a bead, on no fixed frame), release, end.
  const KindFrames kinds[] = {
      {178, 0, -1, 40, 45},  // the chain's hit bead
      {180, 0, 20, 35, 40},  // the great slash
      {182, 0, 9, 25, 30},   // the bolt thrown on frame 4 strikes on its frame 5
      {214, 0, 27, 40, 45},  // the flash
      {223, 0, -1, 40, 45},  // the chain's hit bead
  };
  for (const KindFrames& k : kinds) CheckSlotZeroKind(k);
  EXPECT_WORLD_VALID();
}

TEST_F(BeadChainArtsTest, SwingsAtEveryEnemyLastUntilTheLastPlacesBoltsLanded) {
  // Places 0-5 are units 7-12 for actor 2; the bolts of place p are thrown
  // on frames 22 + 5p (slot 0) and 25 + 5p (slot 1) and strike 7 frames on.
  auto at = [](int p, int slot) { return 29 + 5 * p + 3 * slot; };
  std::vector<MultiCase> cases = {
      {"no valid place", 175, 2, {{8, 0, 1, 0}, {8, 1, 1, 0}}, {}, 35},
      {"the first place",
       175,
       2,
       {{7, 0, 1}, {7, 1, 1}},
       {{{7, 0}, at(0, 0)}, {{7, 1}, at(0, 1)}},
       40},
      {"the first three places, every outcome",
       175,
       2,
       {{7, 0, 1}, {7, 1, 0}, {8, 0, 2}, {8, 1, -1}, {9, 0, 1}, {9, 1, 1}},
       {{{7, 0}, at(0, 0)}, {{8, 0}, at(1, 0)}, {{9, 0}, at(2, 0)}, {{9, 1}, at(2, 1)}},
       50},
      // Counting valid places would release on frame 40, before place 5's
      // bolts are thrown on frames 47 and 50.
      {"only the sixth place",
       175,
       2,
       {{12, 0, 1}, {12, 1, 1}},
       {{{12, 0}, at(5, 0)}, {{12, 1}, at(5, 1)}},
       65},
      {"a gap and an invalid slot 1",
       175,
       2,
       {{7, 0, 1}, {7, 1, 1, 0}, {10, 0, 1}, {10, 1, 1}},
       {{{7, 0}, at(0, 0)}, {{10, 0}, at(3, 0)}, {{10, 1}, at(3, 1)}},
       55},
      // 176: slot r is shown by the bolt of frame 22 + 5r and applied once,
      // by the bolt of frame 25 + 5r.
      {"176 two slots", 176, 2, {{8, 0, 1}, {8, 1, 1}}, {{{8, 0}, 32}, {{8, 1}, 37}}, 50},
      {"176 one slot", 176, 1, {{8, 0, 1}}, {{{8, 0}, 32}}, 50},
      {"176 a miss and a hit", 176, 2, {{8, 0, 0}, {8, 1, 2}}, {{{8, 1}, 37}}, 50},
  };
  CheckMultiCases(cases);
  EXPECT_WORLD_VALID();
}

TEST_F(BeadChainArtsTest, BentChainsCarryEverySlotOfEveryTarget) {
  CheckMultiCases({
      {"every outcome, an invalid slot and an empty position",
       224,
       3,
       {{7, 0, 1},
        {7, 1, 1},
        {7, 2, 1},
        {8, 0, 2},
        {8, 1, 0},
        {8, 2, 1},
        {9, 0, -1},
        {10, 0, 1},
        {10, 1, 1, 0},
        {11, 2, 1},
        {12, 0, 1}},
       {{{7, 0}, -1},
        {{7, 1}, -1},
        {{7, 2}, -1},
        {{8, 0}, -1},
        {{8, 2}, -1},
        {{10, 0}, -1},
        {{11, 2}, -1}},
       60},
      {"no valid slot", 224, 1, {{8, 0, 1, 0}}, {}, 60},
  });
  EXPECT_WORLD_VALID();
}

// Puts the body of unit at (x, y) (also its home), facing larger x when
// mirror is 1.
void PlaceBody(int body, int x, int y, int mirror) {
  Effect& b = Effects[body];
  b.X = x;
  b.Y = y;
  BodyHomeX(b) = x;
  BodyHomeY(b) = y;
  b.Mirror = mirror;
}

TEST_F(BeadChainLayoutTest, TheChainOf178RunsPastItsTargetAndOneBeadCarriesTheHit) {
  struct Case {
    const char* name;
    int art;
    int actorX, targetX, targetY;
    int hitBead;
    int shade, blend, tint;
  } cases[] = {
      // After the lunge the hand is at (460, 170); aim (250, 180): steps
      // (-10, 0); bead 15 at x 310 is the first within 30 of the body at
      // (290, 180).
      {"near, art 175", 175, 500, 290, 180, 15, 1, 5, 0},
      {"near, art 176", 176, 500, 290, 180, 15, 2, 6, 18},
      {"near, another art", kAttackArt, 500, 290, 180, 15, 0, 5, 0},
      // Hand (560, 170): bead 44 stops at x 120, far from a body at x 0.
      {"beyond 44 steps", kAttackArt, 600, 0, 170, 14, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Fill(8, 0, c.art, 1);
    PlaceBody(BodyOf(2), c.actorX, 200, 0);
    PlaceBody(BodyOf(8), c.targetX, c.targetY, 1);
    Applied().clear();
    Frame() = 0;
    const int index = StartKind(178, 2, 8);
    int shade = -1;
    while (Effects[index].Id == 178 && Effects[index].Timer <= 20) {
      Made().clear();
      RunFrame();
      if (Effects[index].Timer == 20) shade = BattleState.BackdropShade;
    }
    std::vector<Effect> beads = MadeOf(kBeadEffectId);
    ASSERT_EQ(beads.size(), 45u);
    const int handX = c.actorX - 5 - 35;  // the lunge stepped the body 5 px forward
    EXPECT_EQ(beads[0].X, handX);
    EXPECT_EQ(beads[0].Y, 170);
    EXPECT_EQ(beads[44].X, handX - 440);
    EXPECT_EQ(shade, c.shade);
    for (int k = 0; k < 45; k++) {
      SCOPED_TRACE(k);
      EXPECT_EQ(beads[k].Param1, k == c.hitBead ? 1 : 0);
      EXPECT_EQ(beads[k].Blend, c.blend);
      EXPECT_EQ(beads[k].Tint, c.tint);
      EXPECT_EQ(beads[k].Duration, 13 - k / 10);  // every bead ends on one frame
    }
    while (Effects[index].Id == 178) RunFrame();
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(BeadChainLayoutTest, ABeadStrikesOnItsFrameZeroAndEndsWithOrWithoutSparks) {
  struct Case {
    const char* name;
    int state, silent, endFade;
  } cases[] = {
      {"a hit with sounds, sparks at the end", 1, 0, 0},
      {"a silent hit, no sparks at the end", 1, 1, 1},
      {"a miss", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Fill(8, 0, kAttackArt, c.state);
    Applied().clear();
    Frame() = 0;
    const int bead = SpawnEffectRecord(kBeadEffectId, 2, 0);
    ASSERT_TRUE(IsEffectIndex(bead));
    Effect& b = Effects[bead];
    b.Timer = -2;
    b.Duration = 5;
    b.X = 200;
    b.Y = 150;
    b.Image = 91;
    b.Blend = 5;
    b.ScaleX = 20;
    b.Tint = 25;
    b.ActingUnit = 2;
    b.TargetUnit = 8;
    BeadSlot(b) = 1;
    BeadSilent(b) = c.silent;
    b.EndFade = c.endFade;
    std::vector<std::vector<Effect>> sprites;  // generic sprites made, by frame
    while (Effects[bead].Id == kBeadEffectId && sprites.size() < 20) {
      Made().clear();
      RunFrame();
      sprites.push_back(MadeOf(1));
    }
    // Dormant two frames, strikes on its frame 0, ends when its timer reaches 5.
    ASSERT_EQ(sprites.size(), 7u);
    ASSERT_EQ(Applied().size(), c.state == 1 ? 1u : 0u);
    if (c.state == 1) {
      EXPECT_EQ(Applied()[0].frame, 2);
    }
    int flashes = 0, sounded = 0;
    for (const Effect& s : sprites[2]) {
      if (s.Image != 102 && s.Image != 137) continue;
      flashes++;
      sounded += s.StartSound != 0;
    }
    EXPECT_EQ(flashes, c.state == 1 ? 2 : 0);
    EXPECT_EQ(sounded, c.state == 1 && c.silent == 0 ? 2 : 0);
    int endSparks = 0;
    for (const Effect& s : sprites.back()) endSparks += s.Image == 1;
    EXPECT_EQ(endSparks, c.endFade == 0 ? 3 : 0);
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
}

TEST_F(BeadChainLayoutTest, AHitBeadWithoutARecordHandsOnItsHitOrAppliesItAtOnce) {
  PlaceBody(BodyOf(8), 290, 180, 1);
  for (int free : {20, 16, 15, 10, 0}) {
    SCOPED_TRACE(free);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Fill(8, 0, kAttackArt, 1);
    Applied().clear();
    Made().clear();
    ActingUnit = 2;
    std::vector<int> taken = FillPoolTo(kEffectCount - free);
    BeadChain c;
    c.StartX = 460;
    c.StartY = 170;
    c.AimX = 250;
    c.AimY = 180;
    c.Unit = 8;
    const int carrier = LayBeadChain(c);  // bead 15 is the first near the body
    std::vector<Effect> beads = MadeOf(kBeadEffectId);
    EXPECT_EQ(static_cast<int>(beads.size()), free);
    int carried = 0;
    for (const Effect& b : beads) carried += b.Param1 != 0;
    if (free > 15) {
      EXPECT_EQ(carried, 1);
      ASSERT_TRUE(IsEffectIndex(carrier));
      EXPECT_EQ(Effects[carrier].X, 310);
      EXPECT_TRUE(Applied().empty());
    } else {
      EXPECT_EQ(carried, 0);
      EXPECT_EQ(carrier, kNoEffect);
      EXPECT_EQ(Applied().size(), 1u);  // at once
    }
    for (int i : taken) Effects[i].Id = 0;
    for (int f = 0; f < 20; f++) RunFrame();
    EXPECT_EQ(Applied().size(), 1u);
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
}

TEST_F(BeadChainLayoutTest, ChainsStandOnTheirAimAndTwoSlotsBendApart) {
  PlaceBody(BodyOf(2), 500, 200, 0);
  std::memset(HitRecords, 0, sizeof HitRecords);
  FillSingle(8, kAttackArt, 2, 1);
  {
    SCOPED_TRACE("223: hand (490, 202), aim (350, 230)");
    PlaceBody(BodyOf(8), 390, 230, 1);
    Made().clear();
    const int index = StartKind(223, 2, 8);
    std::vector<Effect> beads;
    while (Effects[index].Id == 223 && beads.empty()) {
      Made().clear();
      RunFrame();
      beads = MadeOf(kBeadEffectId);
    }
    ASSERT_EQ(beads.size(), 35u);
    EXPECT_EQ(beads[0].X, 490);
    EXPECT_EQ(beads[0].Y, 202);
    EXPECT_EQ(beads[14].X, 350);
    EXPECT_EQ(beads[14].Y, 230);
    // The first bead within 50 of (390, 230): bead 7 at (420, 216).
    for (int k = 0; k < 35; k++) EXPECT_EQ(beads[k].Param1, k == 7 ? 1 : 0) << k;
    EXPECT_EQ(beads[7].Param2, 126);
    EXPECT_EQ(beads[7].Param3, 1);
    while (Effects[index].Id == 223) RunFrame();
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
  {
    SCOPED_TRACE("224: start (482, 202), aim (332, 232), two slots on one target");
    Effect& target = Effects[BodyOf(8)];
    PlaceBody(BodyOf(8), 332 + 20 - BodyWidth(target) / 2, 232 - BodyHeight(target) / 2, 1);
    Applied().clear();
    const int index = StartKind(224, 2, 8);
    std::vector<Effect> beads;
    while (Effects[index].Id == 224 && beads.empty()) {
      Made().clear();
      RunFrame();
      beads = MadeOf(kBeadEffectId);
    }
    ASSERT_EQ(beads.size(), 90u);
    // Bead 14 stands on the aim moved by its bend: 9 x b - 6 x b = 3 x b.
    EXPECT_EQ(beads[14].X, 332);
    EXPECT_EQ(beads[14].Y, 232 + 3 * kChainBends[0]);
    EXPECT_EQ(beads[45 + 14].X, 332);
    EXPECT_EQ(beads[45 + 14].Y, 232 + 3 * kChainBends[1]);
    int carried[2] = {};
    for (int k = 0; k < 45; k++) {
      SCOPED_TRACE(k);
      const Effect& a = beads[k];
      const Effect& b = beads[45 + k];
      EXPECT_EQ(a.X, b.X);
      if (k <= 16) {
        EXPECT_LT(a.Y, b.Y);  // bent apart until the bends meet again
      }
      EXPECT_EQ(b.Timer, a.Timer - 2);  // the second volley two frames later
      EXPECT_EQ(a.EndFade, 1);
      carried[0] += a.Param1 == 1;
      carried[1] += b.Param1 == 2;
    }
    EXPECT_EQ(carried[0], 1);
    EXPECT_EQ(carried[1], 1);
    while (Effects[index].Id == 224) RunFrame();
    ASSERT_EQ(Applied().size(), 2u);
    EXPECT_EQ(Applied()[0].slot, 0);
    EXPECT_EQ(Applied()[1].slot, 1);
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

// Casting arts worked where the actor stands and dash and weapon arts in the
// art harness: every slot applied once on its frame at every setting, held
// or with the pool nearly full; the dark fall's six slots; and the
// placements and body changes the looks rely on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "art_timeline.h"
#include "effects/arts/actor_cast_arts.h"
#include "effects/arts/art_parts.h"
#include "effects/arts/drain_arts.h"
#include "effects/arts/weapon_dash_arts.h"
#include "effects/hit_marks.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "tests/support/world_invariants.h"

namespace {

class CastDashArtsTest : public ArtTimelineTest {
 protected:
  void SetUp() override {
    ArtTimelineTest::SetUp();
    savedHook_ = EffectAllocatedHook;
    EffectAllocatedHook = [](int index) { Made().push_back(index); };
    Made().clear();
  }
  void TearDown() override {
    EffectAllocatedHook = savedHook_;
    EXPECT_WORLD_VALID();
    ArtTimelineTest::TearDown();
  }
  static std::vector<int>& Made() {
    static std::vector<int> made;
    return made;
  }
  // Generic sprites of image made since the log was cleared (their fields
  // as they are now: read them on the frame they were made).
  static std::vector<Effect> MadeSprites(int image) {
    std::vector<Effect> out;
    for (int i : Made()) {
      if (Effects[i].Id == 1 && Effects[i].Image == image) out.push_back(Effects[i]);
    }
    return out;
  }
  // The attack art of kind for actor on target, as the battle starts it.
  int Start(int kind, int actor, int target) {
    ArtDefinitions[kAttackArt].EffectId = kind;
    return StartArtEffect(kAttackArt, actor, target);
  }
  // Runs frames until the art's timer is t, then the frame of t itself with
  // a fresh spawn log.
  void RunFrameOf(int index, int kind, int t) {
    RunUntilTimer(index, kind, t);
    ASSERT_EQ(Effects[index].Timer, t);
    Made().clear();
    RunFrame();
  }

 private:
  void (*savedHook_)(int) = nullptr;
};

TEST_F(CastDashArtsTest, EachSlotOnceOnItsFrameAtEverySettingHeldOrWithAFullPool) {
  constexpr KindFrames kKinds[] = {
      {190, 1, 20, 41, 46},    {192, 0, 55, 65, 70},    {193, 1, 40, 50, 55},
      {194, 1, 28, 50, 55},    {198, 1, 110, 130, 135}, {199, 1, 112, 125, 130},
      {205, 1, 120, 135, 140}, {206, 0, 105, 110, 114}, {208, 0, -1, 15, 20},
      {211, 0, 120, 125, 130}, {213, 1, 28, -1, 50},  // 213 releases as it ends
  };
  for (const KindFrames& k : kKinds) CheckSlotZeroKind(k);
}

TEST_F(CastDashArtsTest, TheWeaponThrowHoldsItsReleaseUntilItsArrowHasLanded) {
  // The arrow flies across the field longer than the throw's 15 frames; the
  // battle must not go on before it lands (Run checks every slot is applied
  // before the setting's wait ends).
  for (int state : {1, 2, 0, -1}) {
    for (int variant = 0; variant < 3; variant++) {  // plain, held, full pool
      SCOPED_TRACE(std::to_string(state) + " variant " + std::to_string(variant));
      AtEverySetting([&](int setting) {
        FillOutcomes({{8, 0, state}}, 1, 0);
        if (variant == 2) TakeRecords(795);
        ArtRun run = Run(207, 2, 8, variant == 1 ? 3 : -1);
        ReleaseRecords();
        const int landed = state == 1 || state == 2;
        EXPECT_EQ(run.appliedCount, landed);
        EXPECT_EQ(run.appliedAt[std::make_pair(8, 0)].size(), landed ? 1u : 0u);
        EXPECT_GE(run.baselineFrames, 0);
        if (setting <= 3 && variant != 1) {
          // Not before frame 15; -1: released on frame 20 as it ended.
          if (run.releaseTimer != -1) {
            EXPECT_GE(run.releaseTimer, 15);
            EXPECT_LE(run.releaseTimer, 20);
          }
          EXPECT_EQ(run.endTimer, 20);
        }
      });
    }
  }
}

TEST_F(CastDashArtsTest, TheDarkFallStrikesSlotAfterSlotFiveFramesApart) {
  // Unit 7 in every slot, unit 9 a target of slot 3 only, unit 10 missed in
  // slot 1 and nullified in slot 4, unit 11's slots invalid, unit 12 gone.
  std::vector<SlotOutcome> outcomes;
  for (int s = 0; s < 6; s++) {
    outcomes.push_back({7, s, s == 2 ? 2 : 1});
    outcomes.push_back({10, s, s == 1 ? 0 : (s == 4 ? -1 : 1)});
    outcomes.push_back({11, s, 1, 0});
    outcomes.push_back({12, s, 1});
  }
  outcomes.push_back({9, 3, 1});
  for (int variant = 0; variant < 3; variant++) {
    SCOPED_TRACE(variant);
    AtEverySetting([&](int setting) {
      FillOutcomes(outcomes, 6, 2);
      BattleUnits[12].Character = 0;
      if (variant == 2) TakeRecords(795);
      ArtRun run = Run(200, 2, 8, variant == 1 ? 125 : -1);
      ReleaseRecords();
      BattleUnits[12].Character = kFirstCharacter + 12;
      std::map<std::pair<int, int>, int> want;
      for (int s = 0; s < 6; s++) {
        want[{7, s}] = 115 + 5 * s;
        if (s != 1 && s != 4) want[{10, s}] = 115 + 5 * s;
      }
      want[{9, 3}] = 130;
      EXPECT_EQ(run.appliedCount, static_cast<int>(want.size()));
      for (const auto& [key, timer] : want) {
        ASSERT_EQ(run.appliedAt[key].size(), 1u) << key.first << " slot " << key.second;
        if (setting <= 3) {
          EXPECT_EQ(run.appliedAt[key][0], timer) << key.first;
        }
      }
      if (setting <= 3 && variant != 1) {
        EXPECT_EQ(run.releaseTimer, 150);
        EXPECT_EQ(run.endTimer, 155);
      }
    });
  }
}

TEST_F(CastDashArtsTest, TheDarkFallPutsEveryBodyBackAfterAPauseAndLastStrikesLongest) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}, {8, 5, 1}, {9, 0, 1}}, 6, 2);
  std::map<int, int> startY;
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) startY[u] = Effects[BodyOf(u)].Y;
  const int art = Start(200, 2, 8);
  RunUntilTimer(art, 200, 20);
  // A target that starts acting pauses the art between the fall and the rise.
  BattleUnits[9].Acting = 1;
  for (int f = 0; f < 3; f++) RunFrame();
  EXPECT_EQ(Effects[art].Timer, 20);
  BattleUnits[9].Acting = 0;
  RunUntilTimer(art, 200, 25);
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    EXPECT_EQ(Effects[BodyOf(u)].Y, startY[u] + 400) << u;
  }
  std::map<int, int> durations;  // timer of the strike -> reaction frames
  while (Effects[art].Id == 200 && Effects[art].Timer <= 140) {
    const int t = Effects[art].Timer;
    Made().clear();
    RunFrame();
    for (int i : Made()) {
      if (Effects[i].Id == kHitReactionEffectId)
        durations[t] = Effects[i].Param1 * 1000 + Effects[i].Duration;
    }
  }
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    EXPECT_EQ(Effects[BodyOf(u)].Y, startY[u]) << u;
  }
  // Launched (motion 3): five frames, the last strike sixteen.
  EXPECT_EQ(durations[115], 3005);
  EXPECT_EQ(durations[140], 3016);
}

TEST_F(CastDashArtsTest, TheFlameChargeShowsItsFlameSetsOnFramesThreeSixNineAndTwelve) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 0);
  const int art = Start(190, 2, 8);
  const int mirror = Effects[BodyOf(2)].Mirror;
  std::map<int, std::vector<Effect>> flames;  // timer -> front flames made
  while (Effects[art].Id == 190 && Effects[art].Timer <= 13) {
    const int t = Effects[art].Timer;
    Made().clear();
    RunFrame();
    flames[t] = MadeSprites(123);
  }
  for (int t = 0; t <= 13; t++) {
    const bool shown = t == 3 || t == 6 || t == 9 || t == 12;
    ASSERT_EQ(flames[t].size(), shown ? 3u : 0u) << t;
    for (const Effect& f : flames[t]) {
      EXPECT_EQ(f.Mirror, t % 6 == 3 ? 1 - mirror : mirror) << t;
      EXPECT_EQ(f.Tint, 87);
      EXPECT_EQ(f.Layer, 3);
    }
  }
}

TEST_F(CastDashArtsTest, TheVortexGivesBackTheScaleAndHeightItTook) {
  Settings.BattleAnimation = 0;
  for (int state : {1, 0, -1}) {
    SCOPED_TRACE(state);
    FillOutcomes({{8, 0, state}}, 1, 0);
    Effect& target = Effects[BodyOf(8)];
    const int scale = target.ScaleX, y = target.Y;
    const int art = Start(192, 2, 8);
    RunUntilTimer(art, 192, 55);
    if (state == 1) {
      EXPECT_EQ(target.ScaleX, scale - 75);
      EXPECT_EQ(target.Y, y - 15);
      EXPECT_EQ(BodyShadowY(target), -100);
    }
    RunFrame();
    EXPECT_EQ(target.ScaleX, scale);
    EXPECT_EQ(target.Y, y);
    EXPECT_EQ(BodyShadowY(target), y + 19);
    RunUntilFree(art);
    EXPECT_GE(RunUntilBaseline(100), 0);
  }
}

TEST_F(CastDashArtsTest, TheVortexTouchesItsSpritesOnlyWhileTheyAreTheRecordsItMade) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 0);
  const int art = Start(192, 2, 8);
  RunUntilTimer(art, 192, 21);
  const int a = Effects[art].Param1, b = Effects[art].Param2;
  ASSERT_TRUE(IsEffectIndex(a));
  ASSERT_TRUE(IsEffectIndex(b));
  const int vx = Effects[a].X, vy = Effects[b].Y;
  const int bScale = Effects[b].ScaleX;
  // Vortex A ends early and its record goes to a sprite of somebody else.
  Effects[a].Id = 0;
  const int other = SpawnEffectRecord(1, 2, 0);
  ASSERT_EQ(other, a);
  Effects[other].ScaleX = 77;
  Effects[other].X = 5;
  Effects[other].Duration = 200;
  RunUntilTimer(art, 192, 55);
  EXPECT_EQ(Effects[other].ScaleX, 77);
  EXPECT_EQ(Effects[b].ScaleX, bScale - 30);
  RunFrameOf(art, 192, 55);
  const std::vector<Effect> bursts = MadeSprites(0);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].X, vx);
  EXPECT_EQ(bursts[0].Y, vy);
  Effects[other].Id = 0;
}

TEST_F(CastDashArtsTest, TheRaysShowEachHitEarlyWithoutApplyingItAndMissesOnlyThen) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{7, 0, 1}, {8, 0, 0}, {9, 0, 1}}, 1, 2);
  HitRecords[9][0].Condition1 = 1;  // a label that comes up 8 frames late
  const int art = Start(193, 2, 8);
  RunFrameOf(art, 193, 10);
  EXPECT_TRUE(Applied().empty());
  EXPECT_EQ(CountId(kDrainOrbEffectId), 40);  // twenty from each unit hit
  EXPECT_EQ(BodyGlow(Effects[BodyOf(7)]), 100);
  EXPECT_EQ(BodyGlow(Effects[BodyOf(8)]), 0);
  RunFrameOf(art, 193, 35);
  EXPECT_EQ(BodyGlow(Effects[BodyOf(7)]), 0);
  RunFrameOf(art, 193, 40);
  ASSERT_EQ(Applied().size(), 2u);
  EXPECT_EQ(Applied()[0].target, 7);
  EXPECT_EQ(Applied()[1].target, 9);
  // Unit 9's label comes up 5 x 2 frames late (its place on its side), not
  // after its own 8 (one frame has run since).
  std::vector<int> labelTimers;
  for (int i : Made()) {
    if (Effects[i].Id == kLabelPopupEffectId) labelTimers.push_back(Effects[i].Timer);
  }
  EXPECT_EQ(labelTimers, std::vector<int>{-9});
}

TEST_F(CastDashArtsTest, ThePillarAndItsSlicesStandOnTheTargetSide) {
  Settings.BattleAnimation = 0;
  struct Case {
    int actor, target, x;
  } cases[] = {{2, 8, 298}, {8, 2, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actor);
    FillOutcomes({{c.target, 0, 1}}, 1, 2);
    const int art = Start(194, c.actor, c.target);
    RunFrameOf(art, 194, 16);
    std::vector<Effect> pillar = MadeSprites(169);
    ASSERT_EQ(pillar.size(), 1u);
    EXPECT_EQ(pillar[0].X, c.x);
    EXPECT_EQ(pillar[0].Layer, 3);
    RunFrameOf(art, 194, 26);
    std::vector<Effect> slices = MadeSprites(169);
    ASSERT_EQ(slices.size(), 50u);
    for (size_t i = 0; i < slices.size(); i++) {
      EXPECT_EQ(slices[i].X, c.x);
      EXPECT_EQ(slices[i].Y, 312 - 5 * static_cast<int>(i));
    }
    EXPECT_EQ(slices.back().Y, 67);
    RunUntilFree(art);
    RunUntilBaseline(100);
  }
}

TEST_F(CastDashArtsTest, TheBeamStopsFartherBeforeATargetFacingAwayFromTheActorsSide) {
  Settings.BattleAnimation = 0;
  struct Case {
    int targetMirror, dx;
  } cases[] = {{0, -240}, {1, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetMirror);
    FillOutcomes({{8, 0, 1}}, 1, 0);
    Effects[BodyOf(8)].Mirror = c.targetMirror;
    const int art = Start(205, 2, 8);
    RunUntilTimer(art, 205, 101);
    EXPECT_EQ(Effects[BodyOf(2)].X, Effects[BodyOf(8)].X + c.dx);
    EXPECT_EQ(Effects[BodyOf(2)].Y, 293);  // y 292, then 1 px down
    RunUntilFree(art);
    RunUntilBaseline(100);
    Effects[BodyOf(2)].X = BodyHomeX(Effects[BodyOf(2)]);
    Effects[BodyOf(2)].Y = BodyHomeY(Effects[BodyOf(2)]);
  }
}

TEST_F(CastDashArtsTest, TheBeamTakesTheColoursOfItsArt) {
  Settings.BattleAnimation = 0;
  struct Case {
    int art, glow, blend, alpha, tint, sound, shade;
  } cases[] = {
      {207, 105, 5, 200, 5, 97, 1},
      {211, 125, 6, 150, 28, 97, 2},
      {221, 176, 5, 200, 76, 97, 1},
      {5, 0, 5, 0, 0, 0, 1},  // no set: drawn invisible
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    FillOutcomes({{8, 0, 1}}, 1, 0);
    HitRecords[8][0].Art = c.art;
    const int art = Start(205, 2, 8);
    RunFrameOf(art, 205, 105);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(2)]), c.glow);
    EXPECT_EQ(BattleState.BackdropShade, c.shade);
    RunFrameOf(art, 205, 116);
    const std::vector<Effect> beam = MadeSprites(153);
    ASSERT_EQ(beam.size(), 20u);
    for (const Effect& b : beam) {
      EXPECT_EQ(b.Blend, c.blend);
      EXPECT_EQ(b.Alpha, c.alpha);
      EXPECT_EQ(b.Tint, c.tint);
    }
    EXPECT_EQ(beam[0].StartSound, c.sound);
    EXPECT_EQ(beam[0].ScaleX, 60);
    EXPECT_EQ(beam[19].ScaleX, 345);
    RunUntilFree(art);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(2)]), 0);
    RunUntilBaseline(100);
  }
  // Arts 209 and 210 fire a stream of small shots that fly forward.
  FillOutcomes({{8, 0, 1}}, 1, 0);
  HitRecords[8][0].Art = 209;
  const int art = Start(205, 2, 8);
  RunFrameOf(art, 205, 116);
  const std::vector<Effect> stream = MadeSprites(137);
  ASSERT_EQ(stream.size(), 20u);
  EXPECT_EQ(stream[0].VelocityX, Effects[BodyOf(2)].Mirror == 1 ? 25 : -25);
  EXPECT_EQ(stream[0].StartSound, 113);
  EXPECT_TRUE(MadeSprites(153).empty());
  RunUntilFree(art);
}

TEST_F(CastDashArtsTest, TheCrescentLeavesTheActorFacingTheTargetTenPixelsNearer) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 0);
  const int art = Start(198, 2, 8);
  RunUntilTimer(art, 198, 101);  // arrived, then 10 px back on frame 100
  Effect& actor = Effects[BodyOf(2)];
  const int toward = Effects[BodyOf(8)].X > actor.X ? 1 : -1;
  const int arrivedX = actor.X + 10 * toward;
  const int facing = actor.Mirror;
  RunUntilTimer(art, 198, 109);
  EXPECT_NE(actor.Mirror, facing);  // turned away for the sweep
  RunFrameOf(art, 198, 109);
  const std::vector<Effect> crescent = MadeSprites(91);
  ASSERT_EQ(crescent.size(), 12u);
  RunFrame();  // frame 110: turned back, the lunge, the hit
  EXPECT_EQ(actor.Mirror, facing);
  EXPECT_EQ(actor.X, arrivedX + 10 * toward);
  ASSERT_EQ(Applied().size(), 1u);
  RunUntilFree(art);
}

TEST_F(CastDashArtsTest, TheDarkBoltWalksUpInOnePoseAndCyclesItsBeatOnlyFromTheStrike) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 0);
  const int art = Start(199, 2, 8);
  Effect& actor = Effects[BodyOf(2)];
  std::vector<int> walkPoses;
  while (Effects[art].Id == 199 && Effects[art].Timer < 100) {
    RunFrame();
    if (Effects[art].Timer >= 5 && Effects[art].Timer < 100) walkPoses.push_back(BodyPose(actor));
  }
  ASSERT_GE(walkPoses.size(), 4u);
  for (int pose : walkPoses) EXPECT_EQ(pose, 2);
  RunUntilTimer(art, 199, 107);
  EXPECT_EQ(Effects[art].Phase, 0);
  std::vector<int> beats;
  for (int f = 0; f < 7; f++) {
    RunFrame();
    beats.push_back(Effects[art].Phase);
  }
  EXPECT_EQ(beats, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
  RunUntilFree(art);
}

TEST_F(CastDashArtsTest, TheThrownItemFliesItsArcAndEveryHitLandsAtTheMainTarget) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 2}, {10, 0, 2}}, 1, 2);  // guarded: the guard stands at the point
  const int art = Start(213, 2, 8);
  RunFrameOf(art, 213, 0);
  const int item = Effects[art].Param1;
  ASSERT_TRUE(IsEffectIndex(item));
  EXPECT_EQ(Effects[item].Id, kItemIconEffectId);
  EXPECT_EQ(Effects[item].Param1, kThrownArcItem);
  const int x0 = Effects[item].X, y0 = Effects[item].Y;
  const int forward = Effects[BodyOf(2)].Mirror == 1 ? 1 : -1;
  RunUntilTimer(art, 213, 28);
  EXPECT_EQ(Effects[item].X, x0 + 144 * forward);
  EXPECT_EQ(Effects[item].Y, y0 - 36 + 60);
  const int targetX = Effects[BodyOf(8)].X;  // before the guard pushes it
  RunFrameOf(art, 213, 28);
  ASSERT_EQ(Applied().size(), 2u);
  // The guards of both units stand at the main target's x, y 300.
  int atBurst = 0;
  for (int i : Made()) {
    atBurst +=
        Effects[i].Id == kGuardReactionEffectId && Effects[i].Y == 300 && Effects[i].X == targetX;
  }
  EXPECT_EQ(atBurst, 2);
  RunUntilFree(art);
}

TEST_F(CastDashArtsTest, TheThrownItemIsNotMovedOnceItsRecordIsSomebodyElses) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 0);
  const int art = Start(213, 2, 8);
  RunUntilTimer(art, 213, 12);
  const int item = Effects[art].Param1;
  ASSERT_TRUE(IsEffectIndex(item));
  Effects[item].Id = 0;
  ASSERT_EQ(SpawnEffectRecord(kItemIconEffectId, 3, 0), item);
  Effects[item].X = 50;
  Effects[item].Y = 60;
  Effects[item].Duration = 100;
  RunUntilTimer(art, 213, 28);
  EXPECT_EQ(Effects[item].X, 50);
  EXPECT_EQ(Effects[item].Y, 60);
  Effects[item].Id = 0;
  RunUntilFree(art);
}

TEST_F(CastDashArtsTest, TheBlowSparksByWeaponTypeAndAnAxeRingsLouder) {
  Settings.BattleAnimation = 0;
  const int c = BattleUnits[2].Character;
  const int weapon = 1;
  const ItemDefinition saved = ItemDefinitions[weapon];
  struct Case {
    int type, sound, sparks;  // the flash's sound; sprites made on the hit frame
  } cases[] = {{5, 50, 0}, {4, 82, 12}, {1, 50, 11}, {0, 50, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    ItemDefinitions[weapon] = ItemDefinition{};
    ItemDefinitions[weapon].Type = k.type;
    BattleUnits[2].WeaponSlot = 0;
    CharacterEquipmentSets[c].Slots[0].ItemId = k.type == 0 ? 0 : weapon;
    FillOutcomes({{8, 0, 1}}, 1, 0);
    const int art = Start(206, 2, 8);
    RunFrameOf(art, 206, 0);
    EXPECT_EQ(Effects[art].Timer, 101);  // no walk: frame 100 ran at once
    RunFrameOf(art, 206, 103);
    int flashes = 0;
    for (int i : Made()) {
      if (Effects[i].Id != kAttachedFlashEffectId) continue;
      flashes++;
      EXPECT_EQ(Effects[i].Param3, k.sound);
    }
    EXPECT_EQ(flashes, 1);
    RunFrameOf(art, 206, 105);
    int sprites = 0;
    for (int i : Made()) sprites += Effects[i].Id == 1;
    EXPECT_EQ(sprites, k.sparks);
    EXPECT_EQ(Applied().size(), 1u);
    RunUntilFree(art);
    RunUntilBaseline(100);
    Applied().clear();
  }
  CharacterEquipmentSets[c].Slots[0].ItemId = 0;
  ItemDefinitions[weapon] = saved;
}

TEST_F(CastDashArtsTest, TheThrowAndTheShotApplyTheirSlotAtOnceWhenThePoolHasNoRecord) {
  Settings.BattleAnimation = 0;
  for (int kind : {207, 208}) {
    SCOPED_TRACE(kind);
    FillOutcomes({{8, 0, 1}}, 1, 0);
    Applied().clear();
    const int art = Start(kind, 2, 8);
    TakeRecords(kEffectCount);
    RunFrame();
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Applied()[0].slot, 0);
    ReleaseRecords();
    RunUntilFree(art);
    EXPECT_EQ(Applied().size(), 1u);
    EXPECT_GE(RunUntilWaitOver(-3, 100), 0);
  }
}

}  // namespace

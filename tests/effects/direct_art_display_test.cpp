// The direct display of arts (kind 100) and its support glow (115), run in
// the art harness: every valid hit slot is applied once, on its frame.
#include "effects/arts/direct_art_display.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "art_harness.h"
#include "effects/effect_layers.h"
#include "effects/number_popups.h"
#include "frame/settings.h"

namespace {

class DirectArtDisplayTest : public ArtHarnessTest {
 protected:
  int Start(int art, int actor, int target) {
    Settings.BattleAnimation = 4;
    int index = StartArtEffect(art, actor, target);
    EXPECT_TRUE(IsEffectIndex(index));
    EXPECT_EQ(Effects[index].Id, kDirectArtEffectId);
    return index;
  }
  int CountId(int id) {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == id;
    return n;
  }
};

TEST_F(DirectArtDisplayTest, EverySlotOnEveryValidUnitAppliedOnceOnItsFrame) {
  struct Case {
    int actor, target;
    std::vector<std::pair<int, int>> units;  // valid units and their states
    int slots;
    int holdFrame;  // -1 none; else held for two frames from this frame on
  } cases[] = {
      {2, 8, {{8, 1}}, 3, -1},
      {2, 8, {{7, 1}, {8, 1}, {11, 1}}, 2, -1},
      {9, 3, {{1, 1}, {3, 0}, {5, 1}}, 4, -1},  // a miss in the middle
      {2, 8, {{8, 1}}, 3, 12},                  // held between slots 0 and 1
      {2, 8, {{8, 1}}, 1, 4},                   // held in the glow phase
  };
  for (const Case& c : cases) {
    std::memset(HitRecords, 0, sizeof HitRecords);
    Applied().clear();
    Frame() = 0;
    FillArea(c.units, kAttackArt, c.slots);
    int index = Start(kAttackArt, c.actor, c.target);
    int frames = 0;
    while (Effects[index].Id == kDirectArtEffectId && frames < 300) {
      bool held = c.holdFrame >= 0 && frames >= c.holdFrame && frames < c.holdFrame + 2;
      Effects[index].HoldMark = held ? 1 : 0;
      RunFrame();
      frames++;
    }
    const int delay = c.holdFrame >= 0 ? 2 : 0;
    // Expected: slot s on frame 10 + 3 s (+2 once held before it), each
    // landed unit once in unit order.
    std::vector<AppliedHit> want;
    for (int s = 0; s < c.slots; s++) {
      int frame = 10 + 3 * s + (c.holdFrame >= 0 && c.holdFrame <= 10 + 3 * s ? delay : 0);
      for (const auto& [unit, state] : c.units) {
        if (state == 1) want.push_back({0, c.actor, unit, s, frame});
      }
    }
    ASSERT_EQ(Applied().size(), want.size()) << c.slots;
    for (size_t k = 0; k < want.size(); k++) {
      EXPECT_EQ(Applied()[k].target, want[k].target) << k;
      EXPECT_EQ(Applied()[k].slot, want[k].slot) << k;
      EXPECT_EQ(Applied()[k].frame, want[k].frame) << k;
      EXPECT_EQ(Applied()[k].actor, c.actor) << k;
      EXPECT_EQ(Applied()[k].support, 0) << k;
    }
    // Freed at the end of the 19th frame after the last slot's frame.
    int lastSlotFrame = 10 + 3 * (c.slots - 1) + delay;
    EXPECT_EQ(frames, lastSlotFrame + 20) << c.slots;
    EXPECT_EQ(BattleUnits[c.actor].Acting, 0);
    // Labels, numbers and reactions all end: the pool is back to the bodies.
    for (int i = 0; i < 40; i++) RunFrame();
    EXPECT_EQ(CountActive(), Baseline());
  }
  EXPECT_WORLD_VALID();
}

TEST_F(DirectArtDisplayTest, TheWaitClassDropsAtTheLastSlotAndTheActorActsUntilTheEnd) {
  FillSingle(8, kAttackArt, 2, 1);
  int index = Start(kAttackArt, 2, 8);
  std::vector<int> classes;
  for (int f = 0; f < 14; f++) {
    RunFrame();
    classes.push_back(Effects[index].WaitClass);
    EXPECT_EQ(BattleUnits[2].Acting, 1) << f;
  }
  // Slot 1 lands on frame 13: class 2 until then, 0 from its frame on.
  EXPECT_EQ(classes[12], 2);
  EXPECT_EQ(classes[13], 0);
  // The actor glowed with its trail in the glow phase, cleared at slot 0.
  EXPECT_EQ(BodyGlow(Effects[BodyOf(2)]), 0);
}

TEST_F(DirectArtDisplayTest, WithEveryRecordTakenTheHitsStillLand) {
  FillArea({{7, 1}, {8, 1}}, kAttackArt, 2);
  int index = Start(kAttackArt, 2, 8);
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id == 0) Effects[i] = EffectRecord(1, 6);  // 799 taken with the art's
  }
  Effects[index].Timer = 10;
  for (int f = 0; f < 8; f++) RunFrame();
  EXPECT_EQ(Applied().size(), 4u);
  EXPECT_EQ(CountId(kLabelPopupEffectId) + CountId(kNumberPopupEffectId), 0);
}

TEST_F(DirectArtDisplayTest, SupportOnTwoUnitsGivesTwoGlowsInOneFrame) {
  struct Case {
    int art, side;
    int glow, sound;
  } cases[] = {
      {kSupportArt, 1, 110, 65},
      {kLoweringArt, 0, 300, 64},
      {kLoweringArt, 1, 105, 71},
  };
  for (const Case& c : cases) {
    for (int u : {3, 4}) BodyGlow(Effects[BodyOf(u)]) = 0;
    Applied().clear();
    ArtDefinitions[c.art].Side = c.side;
    FillArea({{3, 1}, {4, 1}, {5, 0}}, c.art, 1);
    int index = Start(c.art, 2, 3);
    Effects[index].Timer = 10;
    RunFrame();  // the slot: both applied and two glows made
    ASSERT_EQ(Applied().size(), 2u);
    EXPECT_EQ(Applied()[0].support, 1);
    EXPECT_EQ(Applied()[1].target, 4);
    EXPECT_EQ(CountId(kSupportGlowEffectId), 2);
    ClearHeadlessSoundLog();
    RunFrame();  // both glows start together
    EXPECT_EQ(BodyGlow(Effects[BodyOf(3)]), c.glow);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(4)]), c.glow);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(5)]), 0);
    for (int f = 0; f < 6; f++) RunFrame();
    EXPECT_EQ(BodyGlow(Effects[BodyOf(3)]), 0);
    EXPECT_EQ(CountId(kSupportGlowEffectId), 0);  // seven frames each
    RunUntilFree(index);
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
}

TEST_F(DirectArtDisplayTest, MissAndNullifyShowTheirLabelsAndTargetPoses) {
  struct Case {
    int state;
    int image, pose;
  } cases[] = {{0, kMissLabelImage, 4}, {-1, kNullifiedLabelImage, 13}};
  for (const Case& c : cases) {
    Applied().clear();
    FillSingle(8, kAttackArt, 1, c.state);
    int index = Start(kAttackArt, 2, 8);
    Effects[index].Timer = 10;
    RunFrame();
    EXPECT_TRUE(Applied().empty());
    EXPECT_EQ(BodyPose(Effects[BodyOf(8)]), c.pose);
    int labels = 0;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id != kLabelPopupEffectId) continue;
      labels++;
      EXPECT_EQ(Effects[i].Image, c.image);
      EXPECT_EQ(Effects[i].ActingUnit, 8);
      EXPECT_EQ(Effects[i].WaitClass, 1);
    }
    EXPECT_EQ(labels, 1);
    RunUntilFree(index);
    for (int i = 0; i < 40; i++) RunFrame();
  }
}

void StandInArtRoutine(Effect& e) { e.Id = 0; }

TEST_F(DirectArtDisplayTest, SettingsFourAndFiveSendEveryArtThroughTheDirectDisplay) {
  // built: a routine is registered for the kind while the case runs.
  struct Case {
    int effectId, setting, built, kind;
  } cases[] = {
      {0, 0, 0, kDirectArtEffectId},
      {229, 0, 1, 229},
      {229, 3, 1, 229},
      {229, 4, 1, kDirectArtEffectId},
      {229, 5, 1, kDirectArtEffectId},
      {241, 1, 0, kDirectArtEffectId},
      {-3, 1, 0, kDirectArtEffectId},
      // Kinds whose animation is not built yet show as the direct display.
      {229, 0, 0, kDirectArtEffectId},
      {169, 2, 1, 169},
      {229, 1, 1, 229},
      // Ids of the table that are no art animation, even with a routine.
      {3, 0, 1, kDirectArtEffectId},
      {9, 0, 1, kDirectArtEffectId},
      {156, 0, 1, kDirectArtEffectId},
      {167, 0, 1, kDirectArtEffectId},
      {230, 0, 1, kDirectArtEffectId},
      // The support glow is the direct display's own helper.
      {kSupportGlowEffectId, 0, 0, kDirectArtEffectId},
  };
  for (const Case& c : cases) {
    ArtDefinitions[kAttackArt].EffectId = c.effectId;
    const bool inTable = c.effectId >= 1 && c.effectId <= kLastEffectId;
    EffectRoutine saved = inTable ? EffectRoutines[c.effectId] : nullptr;
    if (inTable && c.built) EffectRoutines[c.effectId] = StandInArtRoutine;
    // A kind not built yet has no routine (the glow keeps its own).
    if (inTable && !c.built && c.effectId != kSupportGlowEffectId)
      EffectRoutines[c.effectId] = nullptr;
    EXPECT_EQ(ArtEffectKind(kAttackArt, c.setting), c.kind) << c.effectId << " " << c.setting;
    if (inTable) EffectRoutines[c.effectId] = saved;
  }
}

}  // namespace

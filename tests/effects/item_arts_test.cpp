// Items used in battle and the charge: every target of an item recovers at
// frame 20, the stat item colours by its art, the charge strikes twice.
#include "effects/arts/item_arts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "art_harness.h"
#include "effects/body_reactions.h"
#include "effects/hit_marks.h"
#include "effects/weapon_strikes.h"

namespace {

// Fixture on the art harness that quiets the harness after its own setup, and adds two helpers:
// one that starts an art's record the way the battle does, and one that finds running records by
// id.
class ItemArtsTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
  }
  // Spawns a record of the kind with arguments 1 and 0. A failed spawn is reported but does not
  // stop the test. Wait class 2 is set here so that its later drop to 0 marks the frame the art
  // releases the battle.
  static int Start(int kind, int actor, int target) {
    const int index = SpawnEffectRecord(kind, 1, 0);
    EXPECT_TRUE(IsEffectIndex(index));
    Effects[index].WaitClass = 2;
    Effects[index].ActingUnit = actor;
    Effects[index].TargetUnit = target;
    return index;
  }
  // Scans the whole pool, so the indices come back in index order with no duplicates. The vector
  // is empty when no record has the id.
  static std::vector<int> Running(int id) {
    std::vector<int> found;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == id) found.push_back(i);
    }
    return found;
  }
};

// Traces one item use by actor 4 on target 3 over 30 frames. The icon appears on frame 0. Units 1,
// 3 and 5 all flash on frame 20 and the wait is released on that frame. The record runs 22 frames.
// Only the two hit units 1 and 3 get a support hit in slot 0.
TEST_F(ItemArtsTest, ItemUseFlashesAndAppliesEveryValidTargetAtFrame20) {
  // Units 1, 3 and 5 valid (5 missed: flashed, not applied), unit 2 not.
  FillArea({{1, 1}, {3, 1}, {5, 0}}, kSupportArt, 1);
  // The item number goes in the actor's slot-0 hit record, and it comes back as the icon's Param1
  // of 123.
  HitRecords[4][0].ItemUsed = 123;
  // The actor's body is mirrored, and the icon offsets of -11 and -4 below are checked under that
  // state.
  Effects[BodyOf(4)].Mirror = 1;
  const int use = Start(kItemUseEffectId, 4, 3);
  // The frame counter starts at 0 so that the loop's f matches the effect's own frame numbers.
  Frame() = 0;
  int iconFrame = -1, lived = -1, release = -1;
  std::map<int, int> flashes;  // unit -> frame
  for (int f = 0; f < 30; f++) {
    RunFrame();
    EXPECT_EQ(BattleState.FocusedUnit, 99);
    for (int i : Running(kItemIconEffectId)) {
      // Only the first icon seen is checked; later frames skip it.
      if (iconFrame >= 0) continue;
      iconFrame = f;
      EXPECT_EQ(Effects[i].Param1, 123);
      EXPECT_EQ(Effects[i].X, Effects[BodyOf(4)].X - 11);
      EXPECT_EQ(Effects[i].Y, Effects[BodyOf(4)].Y - 4);
    }
    for (int i : Running(kRecoveryFlashEffectId)) {
      // Keeps the first frame on which each unit's flash is seen; later sightings of the same unit
      // are ignored.
      if (!flashes.count(Effects[i].ActingUnit)) flashes[Effects[i].ActingUnit] = f;
    }
    if (release < 0 && Effects[use].WaitClass == 0) release = f;
    // f + 1 counts the frames run until the id changed. For example, if the id changes during the
    // frame with f = 21, the record lived 22 frames.
    if (lived < 0 && Effects[use].Id != kItemUseEffectId) lived = f + 1;
  }
  EXPECT_EQ(iconFrame, 0);
  const std::map<int, int> expected = {{1, 20}, {3, 20}, {5, 20}};
  EXPECT_EQ(flashes, expected);
  EXPECT_EQ(release, 20);
  EXPECT_EQ(lived, 22);
  std::map<int, int> applied;
  for (const AppliedHit& h : Applied()) {
    EXPECT_EQ(h.support, 1);
    EXPECT_EQ(h.frame, 20);
    EXPECT_EQ(h.slot, 0);
    applied[h.target]++;
  }
  // Unit 5 flashed but missed, so it gets no hit. Each hit unit is applied exactly once.
  EXPECT_EQ(applied, (std::map<int, int>{{1, 1}, {3, 1}}));
  EXPECT_GE(RunUntilBaseline(100), 0);
  EXPECT_WORLD_VALID();
}

// Arts 30 to 34 and the fallback art 10 darken: glow 100, columns rising at -5, sound 71. Arts 35
// to 37 and 40 brighten: glow 300, columns falling at 5, sound 64. Only the tint changes within
// each group.
TEST_F(ItemArtsTest, StatItemColoursByArtAndDarkensOrBrightens) {
  struct Case {
    int art, tint, glow, velocity, sound;
  } cases[] = {{30, 5, 100, -5, 71},  {31, 15, 100, -5, 71}, {32, 10, 100, -5, 71},
               {33, 20, 100, -5, 71}, {34, 25, 100, -5, 71}, {35, 0, 300, 5, 64},
               {36, 5, 300, 5, 64},   {37, 15, 300, 5, 64},  {40, 25, 300, 5, 64},
               {10, 0, 100, -5, 71}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    Fill(9, 0, c.art, 1);
    const int use = Start(kStatusItemEffectId, 3, 9);
    // Applied hits are cleared for each case, so the size check below counts only this case's hit.
    Applied().clear();
    Frame() = 0;
    // Runs frames 0 to 20 inclusive, so the hit applied on frame 20 is already in.
    for (int f = 0; f <= 20; f++) RunFrame();
    Effect& target = Effects[BodyOf(9)];
    EXPECT_EQ(BodyGlow(target), c.glow);
    int columns = 0;
    // The three columns are the id-1 sprites with image 67; any other sprite is skipped.
    for (int i : Running(1)) {
      const Effect& s = Effects[i];
      if (s.Image != 67) continue;
      EXPECT_EQ(s.Tint, c.tint);
      EXPECT_EQ(s.VelocityY, c.velocity);
      // Centres a 40-wide column on the body. For example, a body 20 wide puts the column at X -
      // 10.
      EXPECT_EQ(s.X, target.X - (40 - BodyWidth(target)) / 2);
      // Only the first column in index order carries the start sound.
      EXPECT_EQ(s.StartSound, columns == 0 ? c.sound : 0);
      columns++;
    }
    EXPECT_EQ(columns, 3);
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Applied()[0].frame, 20);
    // By frame 25 the glow is gone and the wait is released.
    for (int f = 21; f <= 25; f++) RunFrame();
    EXPECT_EQ(BodyGlow(target), 0);
    EXPECT_EQ(Effects[use].WaitClass, 0);
    EXPECT_GE(RunUntilBaseline(100), 0);
    // Clears the hit records so the next art starts from empty slots.
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
}

// Runs the charge once with the second strike's hit flag set and once with it clear. Both times,
// strikes start at record timers 101 and 107 and the wait is released at 117. The flag changes
// only how many hits are applied: 2 or 1.
TEST_F(ItemArtsTest, ChargeDashesWithAfterimagesAndStrikesTwiceSixFramesApart) {
  for (int second : {1, 0}) {
    SCOPED_TRACE(second);
    // A hit count of 2 on the attack art is what makes the charge strike twice.
    ArtDefinitions[kAttackArt].HitCount = 2;
    Fill(9, 0, kAttackArt, 1);
    Fill(9, 1, kAttackArt, second);
    const int charge = Start(kChargeAttackEffectId, 3, 9);
    Applied().clear();
    Frame() = 0;
    std::vector<std::pair<int, int>> strikes;  // record timer, slot
    std::vector<int> stamps;
    int afterimages = 0, release = -1;
    // Stops once the charge record's id changes, with 200 frames as a bound.
    for (int f = 0; f < 200 && Effects[charge].Id == kChargeAttackEffectId; f++) {
      RunFrame();
      // Counts the frames on which any id-5 record (an afterimage) is running.
      afterimages += static_cast<int>(Running(5).size()) > 0;
      for (int i : Running(29)) {
        // A strike lives 8 frames; its stamp makes sure each strike is recorded only once.
        if (std::find(stamps.begin(), stamps.end(), EffectStamp(i)) != stamps.end()) continue;
        stamps.push_back(EffectStamp(i));
        // The timer is read after the frame has advanced it, so subtracting one gives the timer of
        // the frame the strike was seen on.
        strikes.push_back({Effects[charge].Timer - 1, StrikeSlot(Effects[i])});
        // The first strike has dodge 0 and the second -1. Each strike's variant equals its slot.
        EXPECT_EQ(StrikeDodge(Effects[i]), StrikeSlot(Effects[i]) == 0 ? 0 : -1);
        EXPECT_EQ(StrikeVariant(Effects[i]), StrikeSlot(Effects[i]));
        EXPECT_EQ(Effects[i].Duration, 8);
      }
      if (release < 0 && Effects[charge].WaitClass == 0) release = Effects[charge].Timer - 1;
    }
    EXPECT_EQ(strikes, (std::vector<std::pair<int, int>>{{101, 0}, {107, 1}}));
    EXPECT_GT(afterimages, 10);
    EXPECT_EQ(release, 117);
    EXPECT_NE(Effects[charge].Id, kChargeAttackEffectId);
    // Slot 0 is always applied; slot 1 is added only when the second flag is set.
    ASSERT_EQ(Applied().size(), 1u + second);
    EXPECT_EQ(Applied()[0].slot, 0);
    EXPECT_GE(RunUntilBaseline(200), 0);
    std::memset(HitRecords, 0, sizeof HitRecords);
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

// Arts shown directly on hit, missed, guarded and nullified targets at every
// battle-animation setting: every landed slot reaches the rules once, the
// battle's waits end, nothing is left held and the pool empties to the
// fighters; and the kind pages' play that the gallery and the bench share.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "art_harness.h"
#include "effects/arts/art_kind_pages.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/direct_art_display.h"
#include "effects/body_reactions.h"
#include "effects/effect_layers.h"

namespace {

constexpr int kGuarded = 2;  // a landed hit the target guards
constexpr int kSpyId = 2;    // an id without a routine of its own

class ArtOutcomesTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
  }
  // Every free record taken (never run); their indices.
  static std::vector<int> TakeEveryFreeRecord() {
    std::vector<int> taken;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == 0) {
        Effects[i].Id = kSpyId;
        taken.push_back(i);
      }
    }
    return taken;
  }
};

TEST_F(ArtOutcomesTest, EveryLandedSlotOnceAtEverySettingWhateverTheOutcomes) {
  // The direct display shows its own misses and nullified hits; the dodges
  // and parries of another action's impacts (ShowArtImpact, as every art
  // animation shows a slot) land on its frame 11, between its slots.
  constexpr int kImpactSlot = 9;
  struct Case {
    const char* name;
    int actor, target, slots;
    std::vector<std::pair<int, int>> units;  // unit, outcome: 1 hit, 0 miss, -1 nullified, 2 guard
    std::vector<std::pair<int, int>> impacts;  // unit, 0 dodged or -1 parried, on frame 11
  } cases[] = {
      {"hits and a guard", 2, 8, 3, {{7, 1}, {8, kGuarded}, {9, 1}}, {}},
      {"a miss between hits", 2, 8, 2, {{7, 0}, {8, 1}, {10, 0}}, {{11, 0}}},
      {"two parries in one frame", 2, 8, 2, {{7, -1}, {8, 1}, {9, 1}}, {{10, -1}, {12, -1}}},
      {"everything at once",
       9,
       3,
       4,
       {{1, 1}, {2, 0}, {3, -1}, {4, kGuarded}, {5, -1}},
       {{6, -1}, {11, 0}, {12, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtEverySetting([&](int) {
      std::memset(HitRecords, 0, sizeof HitRecords);
      Applied().clear();
      ArtDefinitions[kAttackArt].HitCount = c.slots;
      for (int s = 0; s < c.slots; s++) {
        for (const auto& [unit, outcome] : c.units) {
          Fill(unit, s, kAttackArt, outcome == kGuarded ? 1 : outcome);
          HitRecords[unit][s].Reaction = outcome == kGuarded ? 1 : 0;
        }
      }
      for (const auto& [unit, state] : c.impacts) Fill(unit, kImpactSlot, kAttackArt, state);
      const int art = StartArtEffect(kAttackArt, c.actor, c.target);
      ASSERT_TRUE(IsEffectIndex(art));
      for (int f = 0; f < 11; f++) RunFrame();
      ActingUnit = c.target;
      ActingUnitSprite = BodyOf(c.target);
      for (const auto& [unit, state] : c.impacts) ShowArtImpact(unit, kImpactSlot, -1);
      // The battle's two waits, each within its bound.
      EXPECT_GE(RunUntilWaitOver(-2, 200), 0);
      EXPECT_GE(RunUntilWaitOver(-3, 100), 0);
      EXPECT_GE(RunUntilBaseline(200), 0);
      EXPECT_EQ(HeldRecords(), 0);
      EXPECT_EQ(BattleState.BackdropShade, 0);
      // Each landed slot (hit or guarded) once, nothing else.
      std::map<std::pair<int, int>, int> handed;
      for (const AppliedHit& h : Applied()) {
        EXPECT_EQ(h.actor, c.actor);
        handed[{h.target, h.slot}]++;
      }
      size_t landed = 0;
      for (int s = 0; s < c.slots; s++) {
        for (const auto& [unit, outcome] : c.units) {
          const bool lands = outcome == 1 || outcome == kGuarded;
          landed += lands;
          EXPECT_EQ(handed[std::make_pair(unit, s)], lands ? 1 : 0) << unit << " slot " << s;
        }
      }
      EXPECT_EQ(Applied().size(), landed);
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        EXPECT_EQ(Effects[BodyOf(u)].Angle, 0) << u;
        EXPECT_EQ(Effects[BodyOf(u)].Lift, 0) << u;
        EXPECT_EQ(BodyGlow(Effects[BodyOf(u)]), 0) << u;
      }
    });
  }
  EXPECT_WORLD_VALID();
}

// ---- the kind pages' play

int gChildFrame = 2;
// A kind whose record hands slot 0 of unit 8 twice, starts a child on its
// frame gChildFrame and ends after 4 frames; its child lives 6 frames.
void KindUnderTest(Effect& e) {
  if (e.Param1 == 1) {  // the child
    if (++e.Timer >= 6) e.Id = 0;
    return;
  }
  if (e.Timer == 1 || e.Timer == 3) ApplyDamageHitHook(1, 8, 0);
  if (e.Timer == gChildFrame) {
    const int child = AllocateEffect(1);
    if (child != kNoEffect) Effects[child] = EffectRecord(kSpyId, 2);
    if (child != kNoEffect) Effects[child].Param1 = 1;
  }
  if (++e.Timer >= 4) e.Id = 0;
}

ArtKindStart StartKindUnderTest() {
  const int index = AllocateEffect(0);
  Effects[index] = EffectRecord(kSpyId, 1);
  return {1, 1};
}

void EndlessRoutine(Effect&) {}

TEST_F(ArtOutcomesTest, AKindPlayFollowsWhatItStartedAndCountsTheHitsItHanded) {
  EffectRoutines[kSpyId] = KindUnderTest;
  const ArtKindPage page{kSpyId, "test", StartKindUnderTest, nullptr};
  // A record started by someone else meanwhile is not followed.
  int frames = 0;
  void (*spy)(int, int, int) = ApplyDamageHitHook;
  BeginArtKindPlay(page);
  Place(600, 1, 2);  // a free-standing sprite-like record of another routine
  Effects[600].Id = 4;
  EffectRoutines[4] = EndlessRoutine;
  do {
    RunFrame();
    frames++;
  } while (ArtKindPlayFrameDone());
  const ArtKindResult r = EndArtKindPlay();
  EXPECT_EQ(r.Kind, kSpyId);
  EXPECT_EQ(r.Shown, 1);
  EXPECT_EQ(r.Hits, 1);
  EXPECT_EQ(r.Applied, 2);
  EXPECT_EQ(r.Twice, 1);
  EXPECT_EQ(r.Left, 0);
  // The child ends on frame 2 + 6 = 8; then 20 more frames.
  EXPECT_EQ(r.Frames, 8 + kKindPageTailFrames);
  EXPECT_EQ(frames, r.Frames);
  // The hooks were handed back, and each hit went on to the hook that was set.
  EXPECT_EQ(ApplyDamageHitHook, spy);
  EXPECT_EQ(Applied().size(), 2u);
  EXPECT_EQ(Effects[600].Id, 4);  // never followed, never waited for

  // A kind that never ends is cut at the page's bound and reported left.
  EffectRoutines[kSpyId] = EndlessRoutine;
  Effects[600].Id = 0;
  BeginArtKindPlay(page);
  frames = 0;
  do {
    RunFrame();
    frames++;
  } while (ArtKindPlayFrameDone());
  const ArtKindResult endless = EndArtKindPlay();
  EXPECT_EQ(endless.Frames, kKindPageMaxFrames);
  EXPECT_EQ(endless.Left, 1);
  EXPECT_EQ(EffectAllocatedHook, nullptr);
}

TEST_F(ArtOutcomesTest, EveryGalleryKindHasAPageAndItsRoutine) {
  for (int k = 0; k < kArtKindPageCount; k++) {
    const ArtKindPage& p = kArtKindPages[k];
    SCOPED_TRACE(p.Kind);
    if (p.Variant == 0) {
      EXPECT_EQ(FindArtKindPage(p.Kind), &p);
    }
    if (p.Variant != 0) {
      EXPECT_LT(FindArtKindPage(p.Kind), &p) << "after the kind's first page";
    }
    ASSERT_TRUE(p.Kind >= 1 && p.Kind <= kLastEffectId);
    EXPECT_NE(EffectRoutines[p.Kind], nullptr);
  }
  EXPECT_EQ(FindArtKindPage(0), nullptr);
}

}  // namespace

namespace {

TEST_F(ArtOutcomesTest, ASlotCarrierWithoutARecordAppliesItsSlotAtOnce) {
  Fill(7, 0, kAttackArt, 1);
  Fill(8, 1, kAttackArt, 0);
  // A free record: the carrier takes it and applies nothing yet.
  int index = SpawnSlotCarrier(kSpyId, 2, 0, 7, 0, 0);
  ASSERT_TRUE(IsEffectIndex(index));
  EXPECT_EQ(Effects[index].Id, kSpyId);
  EXPECT_TRUE(Applied().empty());
  Effects[index].Id = 0;
  // A full pool: the landed slot is applied once, the missed one shows its
  // label and applies nothing.
  const std::vector<int> taken = TakeEveryFreeRecord();
  EXPECT_EQ(SpawnSlotCarrier(kSpyId, 2, 0, 7, 0, 0), kNoEffect);
  EXPECT_EQ(SpawnSlotCarrier(kSpyId, 2, 0, 8, 1, 0), kNoEffect);
  ASSERT_EQ(Applied().size(), 1u);
  EXPECT_EQ(Applied()[0].target, 7);
  EXPECT_EQ(Applied()[0].slot, 0);
  for (int i : taken) Effects[i].Id = 0;
}

TEST_F(ArtOutcomesTest, ASlotWaitingForItsFrameLandsOnceAndOnlyForItsOwnRecord) {
  Fill(7, 0, kAttackArt, 1);
  Fill(8, 0, kAttackArt, 1);
  const int art = SpawnEffectRecord(kSpyId, 1, 0);
  ASSERT_TRUE(IsEffectIndex(art));
  Effects[art].ActingUnit = 2;
  const std::vector<int> taken = TakeEveryFreeRecord();
  CurrentEffectIndex = art;
  // Three frames on, counted only while the art is not held.
  EXPECT_EQ(SpawnSlotCarrier(kSpyId, 2, 0, 7, 0, 0, 3), kNoEffect);
  EXPECT_EQ(PendingArtSlots(art), 1);
  std::vector<size_t> appliedAfter;
  for (int frame = 1; frame <= 6; frame++) {
    Effects[art].HoldMark = frame == 2 ? 1 : 0;
    ApplyDueArtSlots(Effects[art]);
    appliedAfter.push_back(Applied().size());
  }
  EXPECT_EQ(appliedAfter, (std::vector<size_t>{0, 0, 0, 1, 1, 1}));
  // Not yet due at the release: applied then, once.
  EXPECT_EQ(SpawnSlotCarrier(kSpyId, 2, 0, 8, 0, 0, 50), kNoEffect);
  ReleaseArt(Effects[art], 0);
  ASSERT_EQ(Applied().size(), 2u);
  EXPECT_EQ(Applied()[1].target, 8);
  for (int frame = 0; frame < 60; frame++) ApplyDueArtSlots(Effects[art]);
  EXPECT_EQ(Applied().size(), 2u);
  // The record ended and handed out again: the old record's slot never lands.
  EXPECT_EQ(SpawnSlotCarrier(kSpyId, 2, 0, 7, 0, 0, 2), kNoEffect);
  Effects[art].Id = 0;
  ASSERT_EQ(SpawnEffectRecord(kSpyId, 1, 0), art);
  for (int frame = 0; frame < 5; frame++) ApplyDueArtSlots(Effects[art]);
  EXPECT_EQ(Applied().size(), 2u);
  EXPECT_EQ(PendingArtSlots(), 0);
  // The table full: the slot lands at once.
  for (int n = 0; n < kPendingArtSlotCount; n++) SpawnSlotCarrier(kSpyId, 2, 0, 7, 0, 0, 5);
  EXPECT_EQ(PendingArtSlots(art), kPendingArtSlotCount);
  EXPECT_EQ(Applied().size(), 2u);
  SpawnSlotCarrier(kSpyId, 2, 0, 8, 0, 0, 5);
  EXPECT_EQ(Applied().size(), 3u);
  ApplyArtSlotsLeft(Effects[art]);
  EXPECT_EQ(Applied().size(), 3u + kPendingArtSlotCount);
  EXPECT_EQ(PendingArtSlots(), 0);
  for (int i : taken) Effects[i].Id = 0;
  Effects[art].Id = 0;
}

}  // namespace

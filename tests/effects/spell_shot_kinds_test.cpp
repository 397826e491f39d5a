// Every spell, item, charge, shot, jab, shard and shower kind started as the
// battle starts an art, at every battle-animation setting and with a nearly
// full pool: each landed slot reaches the rules once, the battle's waits end
// within their bounds and the pool empties back to the fighters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "art_harness.h"
#include "effects/arts/art_kind_pages.h"
#include "pool_filler.h"

namespace {

constexpr int kGuarded = 2;

struct KindCase {
  int kind;
  int support;   // 1: a recovery or assist art
  int everyone;  // 1: the kind shows every unit with a valid slot
  int slots;
};

constexpr KindCase kKinds[] = {
    {15, 1, 0, 1}, {16, 1, 1, 1}, {18, 1, 0, 1}, {19, 0, 0, 2}, {20, 0, 1, 1}, {22, 1, 0, 1},
    {23, 1, 0, 1}, {24, 1, 0, 1}, {50, 0, 0, 1}, {53, 0, 0, 2}, {54, 0, 0, 1}, {56, 0, 0, 2},
    {60, 0, 0, 1}, {61, 0, 0, 1}, {64, 0, 0, 6}, {66, 0, 0, 6}, {67, 0, 1, 3},
};

class SpellShotKindsTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
  }
  // Fills the hit records of an action of the kind on target 9 (or its side)
  // with mixed outcomes (shift 0..3 turns each outcome to every slot); the
  // landed (unit, slot) pairs.
  std::map<std::pair<int, int>, int> FillFor(const KindCase& c, int art, int shift) {
    std::memset(HitRecords, 0, sizeof HitRecords);
    ArtDefinitions[art].EffectId = c.kind;
    ArtDefinitions[art].HitCount = c.slots;
    ArtDefinitions[art].Scope = c.everyone ? 2 : 0;
    std::map<std::pair<int, int>, int> landed;
    const int first = c.everyone ? 7 : 9, last = c.everyone ? 11 : 9;
    for (int unit = first; unit <= last; unit++) {
      for (int s = 0; s < c.slots; s++) {
        // Support arts land except on one unit; attacks cycle hit, miss,
        // nullified and guarded.
        const int turn = (unit + s + shift) % 4;
        const int outcome =
            c.support ? (unit == 8 || turn == 0 ? 0 : 1) : (turn == 3 ? kGuarded : turn - 1);
        Fill(unit, s, art, outcome == kGuarded ? 1 : outcome);
        HitRecords[unit][s].Reaction = outcome == kGuarded ? 1 : 0;
        if (outcome == 1 || outcome == kGuarded) landed[{unit, s}] = 1;
      }
    }
    return landed;
  }
  void Check(const std::map<std::pair<int, int>, int>& landed, int support) {
    std::map<std::pair<int, int>, int> handed;
    for (const AppliedHit& h : Applied()) {
      EXPECT_EQ(h.actor, 3);
      EXPECT_EQ(h.support, support);
      handed[{h.target, h.slot}]++;
    }
    EXPECT_EQ(handed, landed);
  }
};

TEST_F(SpellShotKindsTest, EveryLandedSlotOnceAtEverySettingAndTheWaitsEnd) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    const int art = c.support ? kSupportArt : kAttackArt;
    AtEverySetting([&](int setting) {
      for (int shift = 0; shift < 4; shift++) {
        SCOPED_TRACE(shift);
        const auto landed = FillFor(c, art, shift);
        Applied().clear();
        const int record = StartArtEffect(art, 3, 9);
        ASSERT_TRUE(IsEffectIndex(record));
        EXPECT_EQ(Effects[record].Id, setting > 3 ? kDirectArtEffectId : c.kind);
        EXPECT_GE(RunUntilWaitOver(-2, 300), 0);
        EXPECT_GE(RunUntilWaitOver(-3, 100), 0);
        EXPECT_GE(RunUntilBaseline(300), 0);
        EXPECT_EQ(HeldRecords(), 0);
        EXPECT_EQ(BattleState.BackdropShade, 0);
        EXPECT_EQ(BattleUnits[3].Acting, 0);
        Check(landed, c.support);
      }
    });
  }
  EXPECT_WORLD_VALID();
}

TEST_F(SpellShotKindsTest, WithFiveRecordsLeftEveryLandedSlotIsStillAppliedOnce) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    const int art = c.support ? kSupportArt : kAttackArt;
    for (int free : {5, 1}) {
      for (int shift = 0; shift < 4; shift++) {
        SCOPED_TRACE(testing::Message() << "free " << free << " shift " << shift);
        const auto landed = FillFor(c, art, shift);
        Applied().clear();
        FillPool(free);
        const int record = StartArtEffect(art, 3, 9);
        ASSERT_TRUE(IsEffectIndex(record));
        EXPECT_GE(RunUntilWaitOver(-2, 300), 0);
        for (int f = 0; f < 300; f++) RunFrame();
        Check(landed, c.support);
        EmptyPoolFillers();
        EXPECT_GE(RunUntilBaseline(300), 0);
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(SpellShotKindsTest, EachGalleryPageAppliesWhatItLandsOnceAndEnds) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    const ArtKindPage* page = FindArtKindPage(c.kind);
    ASSERT_NE(page, nullptr);
    std::memset(HitRecords, 0, sizeof HitRecords);
    BeginArtKindPlay(*page);
    do {
      RunFrame();
    } while (ArtKindPlayFrameDone());
    const ArtKindResult r = EndArtKindPlay();
    EXPECT_GE(r.Shown, 1);
    EXPECT_GE(r.Hits, 1);
    EXPECT_EQ(r.Applied, r.Hits);
    EXPECT_EQ(r.Twice, 0);
    EXPECT_EQ(r.Left, 0);
    EXPECT_LT(r.Frames, kKindPageMaxFrames);
    EXPECT_GE(RunUntilBaseline(100), 0);
    BattleState.BackdropShade = 0;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) BattleUnits[u].Acting = 0;
  }
}

}  // namespace

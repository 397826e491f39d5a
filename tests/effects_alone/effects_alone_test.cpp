// The effect kit built without the battle rules (the program links effects/
// and the libraries before it, never battle/): hits are applied through the
// hooks the game registers at start-up, and with none registered an effect
// is shown and nothing is applied.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effect_kit.h"
#include "effects/effect_record.h"
#include "model/battle_records.h"

namespace {

struct Applied {
  int kind, actor, target, slot;
  bool operator==(const Applied&) const = default;
};
std::vector<Applied> gApplied;
void SpyDamage(int actor, int target, int slot) { gApplied.push_back({0, actor, target, slot}); }
void SpySupport(int actor, int target, int slot) { gApplied.push_back({1, actor, target, slot}); }

class EffectsAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearBattleRecords();
    ClearEffectRecords();
    gApplied.clear();
    ActingUnit = 2;
  }
  void TearDown() override {
    ApplyDamageHitHook = nullptr;
    ApplySupportHitHook = nullptr;
    ClearBattleRecords();
    ClearEffectRecords();
  }
};

TEST_F(EffectsAloneTest, NoHitIsAppliedBeforeTheGameRegistersItsRules) {
  EXPECT_EQ(ApplyDamageHitHook, nullptr);
  EXPECT_EQ(ApplySupportHitHook, nullptr);
  HitRecords[8][0].Valid = 1;
  const int reaction = SpawnTargetReaction(8, 0, 500, 300, 0);
  ASSERT_NE(reaction, kNoEffect) << "the reaction is shown all the same";
  EXPECT_EQ(Effects[reaction].Id, kHitReactionEffectId);
  EXPECT_EQ(Effects[reaction].ActingUnit, 8);
}

TEST_F(EffectsAloneTest, AReactionAppliesItsSlotThroughTheRegisteredRule) {
  ApplyDamageHitHook = SpyDamage;
  ApplySupportHitHook = SpySupport;
  HitRecords[8][0].Valid = 1;
  HitRecords[9][2].Valid = 1;
  struct Case {
    int unit, slot, noApply;
    std::vector<Applied> applied;
  } cases[] = {
      {8, 0, 0, {{0, 2, 8, 0}}},
      {9, 2, 0, {{0, 2, 9, 2}}},
      {8, 0, 1, {}},                // shown only
      {0, 0, 0, {}},                // no unit
      {kHitRecordUnits, 0, 0, {}},  // past the last unit
      {8, kHitRecordSlots, 0, {}},  // past the last slot
  };
  for (const Case& c : cases) {
    gApplied.clear();
    SpawnTargetReaction(c.unit, c.slot, 500, 300, c.noApply);
    EXPECT_EQ(gApplied, c.applied) << "unit " << c.unit << " slot " << c.slot;
  }
}

}  // namespace

// Whole automatic battles with the AI deciding: a fixed six against six that
// must leave the same world every time, with or without the battle log, and
// a soak of random fixtures checked after every action.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "battle/battle_flow.h"
#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "effects/effect_kit.h"
#include "model/battle_records.h"
#include "platform/platform.h"
#include "tests/battle/auto_battle_world.h"
#include "tests/battle/battle_fixture.h"

namespace {

using namespace auto_battle;

struct Tally {
  int actions = 0, broken = 0, badCommands = 0, logLines = 0;
};
Tally g_tally;

// Every fighter's command triple names something that can be carried out.
int CountBadCommands() {
  int bad = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (!IsOccupiedUnit(unit)) continue;
    const BattleUnit& u = BattleUnits[unit];
    bool ok = u.Command >= kCommandArt && u.Command <= kCommandItem && u.Target >= 0 &&
              u.Target <= kLastBattleUnit;
    if (u.Command == kCommandArt) ok = ok && IsArtId(u.ArtOrSlot);
    // Slot 10 holds a division item lent to the leader while it is used.
    if (u.Command == kCommandItem) ok = ok && u.ArtOrSlot >= 0 && u.ArtOrSlot <= 10;
    if (!ok) {
      ADD_FAILURE() << "unit " << unit << " command " << u.Command << " " << u.ArtOrSlot << " -> "
                    << u.Target;
      bad++;
    }
  }
  return bad;
}

void CheckAfterAction(int) {
  g_tally.actions++;
  g_tally.broken += CountFightersOutOfRange();
  g_tally.badCommands += CountBadCommands();
}

class AutoBattleTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless(1);
    g_tally = Tally();
  }
  void TearDown() override {
    BattleActionHook = nullptr;
    BattleLogSink = nullptr;
    CurrentCountry = 0;
    HeadlessTest::TearDown();
  }
  // The golden battle from its set-up to the finish: the result and the digest.
  static int FightGolden(uint64_t* digest, int logged) {
    BuildGoldenBattle();
    CurrentCountry = kCountryA;
    FixRandomSeeds(20261212u);
    BattleActionHook = CheckAfterAction;
    if (logged) BattleLogSink = [](const char*) { g_tally.logLines++; };
    const int result = RunBattle(kDivisionA, kDivisionB, 0, 1, 0, 1);
    BattleLogSink = nullptr;
    BattleActionHook = nullptr;
    *digest = ComputeWorldDigest();
    return result;
  }
};

// The world after the golden battle. Changes to the battle rules, the AI or
// the random draws they make move it: record the new value from the failure
// message after checking that the change is meant.
constexpr uint64_t kGoldenDigest = 0xf85b045549b98a73ull;

TEST_F(AutoBattleTest, GoldenBattleLeavesThePinnedWorld) {
  uint64_t first = 0, second = 0, logged = 0;
  const int result = FightGolden(&first, 0);
  EXPECT_GE(result, kAttackerWon);
  EXPECT_LE(result, kBattleUndecided);
  EXPECT_GT(g_tally.actions, 12) << "every fighter acts at least once";
  EXPECT_WORLD_VALID();
  EXPECT_EQ(first, kGoldenDigest) << "digest 0x" << std::hex << first;
  EXPECT_EQ(FightGolden(&second, 0), result);
  EXPECT_EQ(second, first) << "the same battle twice";
  EXPECT_EQ(g_tally.logLines, 0);
  EXPECT_EQ(FightGolden(&logged, 1), result);
  EXPECT_GT(g_tally.logLines, g_tally.actions) << "the log saw the battle";
  EXPECT_EQ(logged, first) << "the battle log changes nothing";
  // A program that installed no hit hooks (the bench) fights by the rules.
  void (*damage)(int, int, int) = ApplyDamageHitHook;
  void (*support)(int, int, int) = ApplySupportHitHook;
  ApplyDamageHitHook = nullptr;
  ApplySupportHitHook = nullptr;
  uint64_t unhooked = 0;
  EXPECT_EQ(FightGolden(&unhooked, 0), result);
  ApplyDamageHitHook = damage;
  ApplySupportHitHook = support;
  EXPECT_EQ(unhooked, first) << "no hooks: the same battle";
  EXPECT_EQ(g_tally.broken, 0);
  EXPECT_EQ(g_tally.badCommands, 0);
}

TEST_F(AutoBattleTest, SeededSoakOfRandomFixturesEnds) {
  constexpr int kBattles = 150;
  int results[4] = {}, items = 0;
  for (uint32_t seed = 1; seed <= kBattles; seed++) {
    BuildRandomBattle(seed);
    CurrentCountry = kCountryA;
    FixRandomSeeds(seed);
    BattleActionHook = CheckAfterAction;
    const int result = RunBattle(kDivisionA, kDivisionB, 0, 1, 0, 1);
    BattleActionHook = nullptr;
    ASSERT_GE(result, kAttackerWon) << "seed " << seed;
    ASSERT_LE(result, kBattleUndecided) << "seed " << seed;
    EXPECT_LE(BattleState.Round, 5) << "a field battle ends after round 4, seed " << seed;
    results[result]++;
    items += BattleState.AttackerItemUsed + BattleState.DefenderItemUsed;
    const std::string broken = CheckWorldInvariants();
    ASSERT_TRUE(broken.empty()) << "seed " << seed << ": " << broken;
  }
  EXPECT_EQ(g_tally.broken, 0);
  EXPECT_EQ(g_tally.badCommands, 0);
  EXPECT_GT(g_tally.actions, kBattles * 5);
  EXPECT_GT(results[kAttackerWon], 0);
  EXPECT_GT(results[kDefenderWon], 0);
  EXPECT_GT(results[kBattleUndecided], 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

// The battle's tables answer as the records do: estimates with the tables
// against the same estimates read from the characters' records, taken in the
// middle of random automatic battles (downed fighters, used-up items, timed
// modifiers), some of them with a division surrounded on the map.
#include "battle/battle_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "battle/battle_rules.h"
#include "battle/hit_rules.h"
#include "battle/support_rules.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/battle/auto_battle_world.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

using namespace auto_battle;

const int kArts[] = {1,   5,        7,          14,       kBolt,   kFlame, kQuake, kDrainStrike,
                     194, kHealArt, kReviveArt, kLowerAt, kRaiseAt};

// Every figure the tables feed, for every pair of fighters and art; with
// lookups 1 the surrounding and the skill counts through the battle's lookups.
std::vector<int> Figures(int lookups) {
  std::vector<int> f;
  for (int a = 1; a <= kLastBattleUnit; a++) {
    if (!IsOccupiedUnit(a)) continue;
    const int ca = BattleUnits[a].Character;
    f.push_back(lookups ? BattleUnitSurrounded(a) : IsDivisionSurrounded(a));
    for (int skill : {6, 21, 27, 30, 34, 45, 56, 156}) {
      f.push_back(lookups ? BattleSkillCount(ca, skill) : CountCharacterSkill(ca, skill));
    }
    for (int art : kArts) {
      f.push_back(ComputeArtApCost(ca, art));
      f.push_back(MeetsArtLevelRequirement(ca, art));
      for (int t = 1; t <= kLastBattleUnit; t++) {
        if (!IsOccupiedUnit(t)) continue;
        f.push_back(ComputeDamage(a, t, art, 0, kDamageBestWeapon));
        f.push_back(ComputeDamage(a, t, art, 1, kDamageInHand));
        f.push_back(ComputeHitChance(a, t, art));
        f.push_back(RollAddedCondition(a, t, art, 0, kConditionChance, kFirstCondition));
        f.push_back(ComputeHealAmount(ca, BattleUnits[t].Character, art, 1));
        f.push_back(RollAssistSuccess(a, t, art, 0, 1));
      }
    }
  }
  return f;
}

struct Watch {
  int checks = 0, mismatches = 0, surrounded = 0, actions = 0;
};
Watch g_watch;

void CompareAtAction(int) {
  if (g_watch.actions++ % 4 != 0) return;
  ASSERT_TRUE(BattleTablesActive());
  const std::vector<int> fast = Figures(1);
  ClearBattleTables();
  const std::vector<int> slow = Figures(0);
  BuildBattleTables();
  g_watch.checks++;
  if (fast != slow) {
    g_watch.mismatches++;
    for (size_t k = 0; k < fast.size() && k < slow.size(); k++) {
      if (fast[k] != slow[k]) {
        ADD_FAILURE() << "figure " << k << ": tables " << fast[k] << ", records " << slow[k];
        break;
      }
    }
  }
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    g_watch.surrounded += IsOccupiedUnit(unit) && IsDivisionSurrounded(unit);
  }
}

// Divisions of country A on the three free sides of division B's cell.
void SurroundDivisionB() {
  const int cells[] = {kCellB + 1, kCellB - kMapColumns, kCellB + kMapColumns};
  for (int k = 0; k < 3; k++) {
    const int id = 40 + k;
    MakeFighter(id, kCountryA, {100, 10, 10, 10, 10, 1, 50, 30, 20, auto_battle::kSword, 0, 0, 0});
    const int members[1] = {id};
    MakeDivision(3 + k, kCountryA, members, 1, cells[k], {});
  }
}

class BattleTablesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless(1);
  }
  void TearDown() override {
    BattleActionHook = nullptr;
    ClearBattleTables();
    HeadlessTest::TearDown();
  }
};

TEST_F(BattleTablesTest, TablesAnswerAsTheRecordsDuringBattles) {
  g_watch = Watch();
  for (uint32_t seed = 1; seed <= 24; seed++) {
    BuildRandomBattle(seed);
    if (seed % 2 == 0) {
      SurroundDivisionB();
      if (seed % 4 == 0) CharacterProfiles[20].EquippedSkills[1] = 156;  // breaks the ring
      RecountCountryResources(1);
    }
    // Skills that the rules ask about, on some fighters.
    CharacterProfiles[10].EquippedSkills[2] = 6;
    CharacterProfiles[20].EquippedSkills[3] = 45;
    CharacterEquipmentSets[10].Slots[1].Skill = 27;
    CurrentCountry = kCountryA;
    FixRandomSeeds(seed);
    BattleActionHook = CompareAtAction;
    EXPECT_GE(RunBattle(kDivisionA, kDivisionB, 0, 1, 0, 1), kAttackerWon) << seed;
    BattleActionHook = nullptr;
    EXPECT_FALSE(BattleTablesActive()) << "cleared at the finish";
  }
  EXPECT_GT(g_watch.checks, 50);
  EXPECT_EQ(g_watch.mismatches, 0);
  EXPECT_GT(g_watch.surrounded, 0) << "some fixtures fight surrounded";
  EXPECT_WORLD_VALID();
}

TEST_F(BattleTablesTest, AnItemUsedUpRenewsItsCarriersRow) {
  BuildGoldenBattle();
  ItemTemplates[auto_battle::kPotion].Skill = 45;
  ItemTemplates[auto_battle::kPotion].Df = 30;
  CharacterEquipmentSets[10].Slots[2] = ItemTemplates[auto_battle::kPotion];
  CharacterEquipmentSets[10].Slots[2].Uses = 1;
  BattleUnits[1].Character = 10;
  BattleUnits[1].Division = kDivisionA;
  BattleUnits[7].Character = 20;
  BattleUnits[7].Division = kDivisionB;
  BuildBattleTables();
  EXPECT_EQ(BattleSkillCount(10, 45), 1);
  EXPECT_EQ(BattleArmour(10, 0), SumArmour(10, 0));
  const int armoured = BattleArmour(10, 0);
  // Drinking the last potion empties the slot; the row follows.
  BattleUnits[1].Command = kCommandItem;
  BattleUnits[1].ArtOrSlot = 2;
  BattleUnits[1].Target = 1;
  CharacterStates[10].Hp = 50;
  FixRandomSeeds(2);
  ResolveAction(1);
  EXPECT_EQ(CharacterEquipmentSets[10].Slots[2].ItemId, 0);
  EXPECT_EQ(BattleSkillCount(10, 45), 0);
  EXPECT_EQ(BattleArmour(10, 0), SumArmour(10, 0));
  EXPECT_LT(BattleArmour(10, 0), armoured);
  ClearBattleTables();
  RecountCountryResources(1);  // as the battle's finish does
  EXPECT_WORLD_VALID();
}

}  // namespace

// Experience, growth and skill points, and what they turn into after a
// battle.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "battle/battle_rules.h"
#include "model/storehouse.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

// Art id that the fixture places with PlacePair and that the action tests below use as the acting
// art.
constexpr int kArt = 60;
// Skill ids the tests configure themselves: kLearnable gets worth 10 and is learnt at 1500 points,
// while kUnlearnable gets worth 99 and is never learnt.
constexpr int kLearnable = 201;
constexpr int kUnlearnable = 202;

// Shared setup for every test in this file: the base battle fixture, a pair placed for kArt, and
// country resources recounted for country 0. In the tests, character 2 is the one who gains and
// character 9 is the opponent.
class BattleResultsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PlacePair(kArt);
    RecountCountryResources(0);
  }
};

// Each case resets Exp to 0, so the expected value is the gain from one GrantExperience call. For
// a common opponent in the field, 22 x 125 / 100 = 27 with integer division, and the same-level
// unique case gives 34.
TEST_F(BattleResultsTest, Experience) {
  struct Case {
    // divisor is the number of targets the gain is split across; skill52 chooses whether character
    // 2 has skill 52 equipped.
    int level, opponentLevel, opponentKind, battleKind, quest, mode, divisor, skill52, expected;
  } cases[] = {
      {5, 5, 3, 1, 0, 1, 1, 0, 77},    // victory over a common enemy of the same level in a dungeon
      {5, 5, 3, 1, 1, 1, 1, 0, 154},   // doubled in the quest mode
      {5, 5, 0, 0, 0, 0, 1, 0, 34},    // 22 x 155 / 100 against a unique one in the field
      {5, 5, 1, 0, 0, 0, 1, 0, 34},    // a unique one made in this game counts as one
      {5, 5, 2, 0, 0, 0, 1, 0, 34},    // so does a registered one
      {5, 5, 3, 0, 0, 0, 1, 0, 27},    // a common one: 22 x 125 / 100
      {5, 5, 0, 0, 0, 0, 3, 0, 11},    // shared by three targets
      {5, 5, 0, 0, 1, 0, 3, 0, 5},     // halved in the quest mode
      {5, 5, 3, 1, 0, 0, 1, 1, 27},    // skill 52: 27 x 100 / 100
      {5, 9, 3, 1, 0, 0, 1, 0, 46},    // four levels above: 46
      {9, 5, 3, 1, 0, 0, 1, 0, 1},     // -2, at least 1
      {19, 19, 3, 1, 0, 0, 1, 0, 22},  // level 19 still gains
      {20, 20, 3, 1, 0, 0, 1, 0, 0},   // level 20 no more
  };
  for (const Case& c : cases) {
    // The trace names the case in any failure message, because all cases share one assertion.
    SCOPED_TRACE(testing::Message()
                 << c.level << " " << c.opponentLevel << " " << c.mode << " " << c.divisor);
    CharacterStates[2].Level = c.level;
    CharacterStates[2].Exp = 0;
    CharacterStates[9].Level = c.opponentLevel;
    CharacterProfiles[9].Kind = c.opponentKind;
    BattleState.Kind = c.battleKind;
    ScenarioState.QuestMode = c.quest;
    // Equipping 0 instead of 52 clears the skill, so a case never inherits skill 52 from the case
    // before it.
    Skills(2, {c.skill52 ? 52 : 0});
    // With divisor 3 the field gain is 34 / 3 = 11, and in quest mode it is halved again to 11 / 2
    // = 5. In the dungeon mode quest doubles it instead, from 77 to 154.
    GrantExperience(2, 9, c.divisor, c.mode);
    EXPECT_EQ(CharacterStates[2].Exp, c.expected);
  }
  // Quest mode is turned off first so that the last check is not changed by the earlier cases.
  ScenarioState.QuestMode = 0;
  CharacterProfiles[2].Kind = 3;  // common characters gain nothing
  CharacterStates[2].Level = 1;
  // The gainer itself is now of kind 3. Even at level 1 with mode 1, which gave 77 above, no
  // experience is added.
  GrantExperience(2, 9, 1, 1);
  EXPECT_EQ(CharacterStates[2].Exp, 0);
}

// Covers what ApplyBattleResults turns accumulated points into: level ups, raises of the base Str
// stat paid for with growth potential, and newly learnt skills.
TEST_F(BattleResultsTest, LevelsStatsAndSkills) {
  // A skill is learnt only when its points reach the threshold that goes with its worth. Worth 10
  // is learnt at 1500 but not at 1499, and worth 99 is not learnt even at 1500.
  SkillDefinitions[kLearnable].Worth = 10;
  SkillDefinitions[kUnlearnable].Worth = 99;
  struct Case {
    // The fields after level2 are the expected state after the results are applied.
    int level, exp, strPoints, potential, learnablePoints, unlearnablePoints;
    int level2, exp2, str2, strPoints2, potential2, learned;
  } cases[] = {
      {1, 1999, 0, 0, 0, 0, 2, 0, 10, 0, 0, 0},    // one level, points to 0
      {19, 1000, 0, 0, 0, 0, 20, 0, 10, 0, 0, 0},  // up to 20
      {1, 999, 0, 0, 0, 0, 1, 999, 10, 0, 0, 0},
      {1, 0, 5000, 5, 0, 0, 1, 0, 10, 5000, 5, 0},  // too little potential: kept
      {1, 0, 3500, 15, 0, 0, 1, 0, 11, 0, 5, 0},    // one raise, potential - 10
      {1, 0, 0, 0, 1500, 1500, 1, 0, 10, 0, 0, 1},  // grade 99 never learnt
      {1, 0, 0, 0, 1499, 0, 1, 0, 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.level << " " << c.exp << " " << c.strPoints << " " << c.potential);
    CharacterProfiles[2].BaseStr = 10;
    CharacterProfiles[2].GrowthPotential = c.potential;
    // Skill 7 fills equipped slot 0, so a newly learnt skill is expected in slot 1.
    Skills(2, {7, 0, 0, 0, 0, 0});
    CharacterStates[2].Level = c.level;
    // At level 1, an Exp of 1999 gives one level and Exp drops to 0 rather than keeping the 999
    // left over. An Exp of 999 leaves both level and Exp unchanged.
    CharacterStates[2].Exp = c.exp;
    // Growth points for Str: 3500 with potential 15 buys one raise to 11, clears the points and
    // leaves potential 5. 5000 with potential 5 is kept untouched.
    CharacterGrowthPointSets[2].Points[2] = c.strPoints;
    CharacterSkillPointSets[2].Points[kLearnable] = c.learnablePoints;
    CharacterSkillPointSets[2].Points[kUnlearnable] = c.unlearnablePoints;
    CharacterSkillSets[2].Acquired[kLearnable] = 0;
    CharacterSkillSets[2].Acquired[kUnlearnable] = 0;
    // RecalculateCharacter runs before ApplyBattleResults, so the results start from the stats
    // derived from the values set above.
    RecalculateCharacter(2, 1);
    ApplyBattleResults(1);
    EXPECT_EQ(CharacterStates[2].Level, c.level2);
    EXPECT_EQ(CharacterStates[2].Exp, c.exp2);
    EXPECT_EQ(CharacterProfiles[2].BaseStr, c.str2);
    EXPECT_EQ(CharacterGrowthPointSets[2].Points[2], c.strPoints2);
    EXPECT_EQ(CharacterProfiles[2].GrowthPotential, c.potential2);
    EXPECT_EQ(CharacterSkillSets[2].Acquired[kLearnable], c.learned);
    EXPECT_EQ(CharacterProfiles[2].EquippedSkills[1], c.learned ? kLearnable : 0);
    EXPECT_EQ(CharacterSkillSets[2].Acquired[kUnlearnable], 0);
    // Only below level 20 does a victory still count.
    int before = CharacterStates[2].Exp;
    GrantExperience(2, 9, 1, 1);
    // The same GrantExperience call that adds experience below level 20 adds none at level 20,
    // which ties the level cap to the experience rule.
    EXPECT_EQ(CharacterStates[2].Exp > before, c.level2 < 20);
  }
  // Checks that all the direct edits above left the world in a consistent state.
  EXPECT_WORLD_VALID();
}

// Adds characters 10 and 11 to division 2 so that an area art has three possible targets. The gain
// is then split among the targets that are still standing.
TEST_F(BattleResultsTest, AreaArtSharesByTargets) {
  AddCharacter(10, kRival, 100, 10);
  AddCharacter(11, kRival, 100, 10);
  Divisions[2].Members[1] = 10;
  Divisions[2].Members[2] = 11;
  // Units 8 and 9 hold the new characters, and unit 9 is the one the cases knock down.
  Place(8, 10, 2);
  Place(9, 11, 2);
  RecountCountryResources(0);
  struct Case {
    int scope, downed, expected;
  } cases[] = {
      {0, 0, 34},  // one target
      {2, 0, 11},  // a third each
      {2, 1, 17},  // the downed one does not count
      {5, 0, 34},
  };
  // A field battle, so the base gain is the 34 used in the cases.
  BattleState.Kind = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scope << " " << c.downed);
    ArtDefinitions[kArt].Scope = c.scope;
    BattleUnits[9].Down = c.downed;
    CharacterStates[2].Exp = 0;
    // Unit 7 acts with kArt, and the gain is expected on character 2.
    GrantActionGrowth(1, 7, kArt);
    EXPECT_EQ(CharacterStates[2].Exp, c.expected);
  }
}

// The art trains kLearnable with a bonus of 7, and weapon kind 1 also gives points to skill 7.
TEST_F(BattleResultsTest, SkillPointsOnlyForSkillsNotAcquired) {
  ArtDefinitions[kArt].TrainedSkill = kLearnable;
  ArtDefinitions[kArt].TrainingBonus = 7;
  ArtDefinitions[kArt].WeaponKind = 1;
  SkillDefinitions[kLearnable].Worth = 10;
  SkillDefinitions[7].Worth = 10;
  struct Case {
    int acquired, expectedTrained, expectedSword;
  } cases[] = {{0, 10, 3}, {1, 0, 3}};
  for (const Case& c : cases) {
    CharacterSkillSets[2].Acquired[kLearnable] = c.acquired;
    CharacterSkillPointSets[2].Points[kLearnable] = 0;
    CharacterSkillPointSets[2].Points[7] = 0;
    GrantSkillPoints(1, 7, kArt, 1);
    EXPECT_EQ(CharacterSkillPointSets[2].Points[kLearnable], c.expectedTrained);
    EXPECT_EQ(CharacterSkillPointSets[2].Points[7], c.expectedSword);
    // The target learns a little of the trained skill.
    EXPECT_GE(CharacterSkillPointSets[9].Points[kLearnable], 1);
  }
}

// Words read from a file at a limit: the training bonus and a class skill's
// worth give the rule's points while they fit the int32 range; the points
// then stop at its ends.
TEST_F(BattleResultsTest, SkillPointsFromWordsAtTheLimits) {
  // A skill id used only here, given worth INT32_MAX below.
  constexpr int kClassSkill = 203;
  // The character's class skill slot 0 is overwritten below and restored afterwards, so the old
  // value is saved first.
  const int cls = CharacterStates[2].Class;
  ASSERT_TRUE(IsClassId(cls));
  const int32_t kept = ClassDefinitions[cls].ClassSkills[0];
  ArtDefinitions[kArt].TrainedSkill = kLearnable;
  // The maximum bonus pushes the trained skill's gain past INT32_MAX, so the stored points must
  // stop at the top.
  ArtDefinitions[kArt].TrainingBonus = INT32_MAX;
  // Weapon kind 0 keeps a weapon skill out of the points being checked.
  ArtDefinitions[kArt].WeaponKind = 0;
  SkillDefinitions[kLearnable].Worth = 10;
  SkillDefinitions[kClassSkill].Worth = INT32_MAX;
  ClassDefinitions[cls].ClassSkills[0] = kClassSkill;
  CharacterSkillPointSets[2].Points[kLearnable] = 0;
  CharacterSkillPointSets[2].Points[kClassSkill] = 0;
  BattleState.Kind = 0;
  GrantSkillPoints(1, 7, kArt, 1);
  // 100 x (2147483647 + 3) / 100 is past the top.
  EXPECT_EQ(CharacterSkillPointSets[2].Points[kLearnable], INT32_MAX);
  // (8 - 2147483647 / 2) x 100 / 100 = -1073741815, + 0 or 1.
  const int32_t gained = CharacterSkillPointSets[2].Points[kClassSkill];
  // The range allows for a gain of 0 or 1 on top of -1073741815.
  EXPECT_GE(gained, -1073741815);
  EXPECT_LE(gained, -1073741814);
  // Two more grants give three in total. Two steps reach about -2147483630, which is still above
  // INT32_MIN, and the third step would pass it, so the points stop at INT32_MIN.
  for (int n = 0; n < 2; n++) GrantSkillPoints(1, 7, kArt, 1);
  EXPECT_EQ(CharacterSkillPointSets[2].Points[kLearnable], INT32_MAX);
  EXPECT_EQ(CharacterSkillPointSets[2].Points[kClassSkill], INT32_MIN);
  // Restoring the saved class skill keeps kClassSkill from taking part in the target-skill loop
  // below.
  ClassDefinitions[cls].ClassSkills[0] = kept;
  // A skill the target has equipped, learnt on about every second blow:
  // (4 - 2147483647 / 3) x 100 / 100 = -715827878 each time.
  constexpr int kTargetSkill = 204;
  SkillDefinitions[kTargetSkill].Worth = INT32_MAX;
  // The opponent's equipped skill is what character 2 may pick up from the blows.
  CharacterProfiles[9].EquippedSkills[0] = kTargetSkill;
  CharacterSkillPointSets[2].Points[kTargetSkill] = 0;
  int learnt = 0;
  for (int n = 0; n < 30; n++) {
    // before is read as int64 so that before - 715827878 in the check below cannot overflow.
    const int64_t before = CharacterSkillPointSets[2].Points[kTargetSkill];
    GrantSkillPoints(1, 7, kArt, 1);
    const int32_t after = CharacterSkillPointSets[2].Points[kTargetSkill];
    // Calls that leave the points unchanged are the ones where the skill was not picked up; only
    // the calls that changed them are checked.
    if (after == before) continue;
    learnt++;
    // Each change is exactly one step down, limited at INT32_MIN.
    ASSERT_EQ(after, std::max<int64_t>(before - 715827878, INT32_MIN)) << n;
  }
  // Three steps reach -2147483634, which is still 14 above INT32_MIN, so it takes at least four
  // learning calls before the points settle at the minimum.
  EXPECT_GE(learnt, 4);
  EXPECT_EQ(CharacterSkillPointSets[2].Points[kTargetSkill], INT32_MIN);
}

}  // namespace

namespace {

// Gives the opponent kShield as the item it can drop, before every loot test.
class LootTest : public BattleResultsTest {
 protected:
  void SetUp() override {
    BattleResultsTest::SetUp();
    CharacterStates[9].MonsterValues[0] = kShield;
  }
  // Clears every slot of a division's item list, name and record together, so that a drop always
  // has room.
  static void EmptyDivisionItems(int d) {
    for (int s = 0; s < kDivisionItemSlots; s++) {
      ClearItem(&DivisionItemNameSets[d].Names[s], &DivisionItemSets[d].Slots[s]);
    }
  }
};

// 1000 seeds per case. With a chance of 200 about 200 items drop, and skill 67 moves that to about
// 250. With a chance of 0 nothing drops, except up to 4 with skill 67.
TEST_F(LootTest, ChancesAndSkill67) {
  struct Case {
    int chance, skill67, low, high;
  } cases[] = {{200, 0, 170, 230}, {200, 1, 220, 280}, {0, 0, 0, 0}, {0, 1, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chance << " " << c.skill67);
    Skills(2, {c.skill67 ? 67 : 0});
    int dropped = 0;
    for (uint32_t seed = 1; seed <= 1000; seed++) {
      FixRandomSeeds(seed);
      // The drop values are set again for every seed so that one roll cannot affect the next.
      CharacterStates[9].MonsterValues[0] = kShield;
      CharacterStates[9].MonsterValues[1] = c.chance;
      EmptyDivisionItems(1);
      // RollLootDrop returns 1 when an item dropped, so the sum counts drops.
      dropped += RollLootDrop(1, 9, 0);
    }
    EXPECT_GE(dropped, c.low);
    EXPECT_LE(dropped, c.high);
  }
}

// DistributeLoot stores the item only when the player's side won. It also needs room in division 1
// and a leader that was not persuaded.
TEST_F(LootTest, StoredOrKeptAndOnlyWhenThePlayerWon) {
  struct Case {
    int result, playerSide, persuaded, fullDivision, stored;
  } cases[] = {
      {1, 0, 0, 0, 1},  // the player attacked and won
      {1, 0, 0, 1, 0},  // a full division keeps the entry
      {1, 0, 1, 0, 0},  // the leader was persuaded
      {2, 0, 0, 0, 0},  // the player lost
      {1, 2, 0, 0, 0},  // the player took no part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.result << " " << c.playerSide << " " << c.persuaded << " " << c.fullDivision);
    for (int s = 0; s < kDivisionItemSlots; s++) {
      ClearItem(&DivisionItemNameSets[1].Names[s], &DivisionItemSets[1].Slots[s]);
      // A full division is filled with potions, which leaves no slot for the shield.
      if (c.fullDivision) {
        DivisionItemSets[1].Slots[s] = ItemTemplates[kPotion];
        DivisionItemNameSets[1].Names[s] = ItemNames[kPotion];
      }
    }
    CharacterStates[9].MonsterValues[0] = kShield;
    // A chance of 1000 makes the roll itself always succeed, so only the conditions of each case
    // decide whether the item is stored.
    CharacterStates[9].MonsterValues[1] = 1000;
    // Character 9 is dead and its unit 7 is down. The persuaded flag is then the only difference
    // for the leader.
    CharacterStates[9].Hp = 0;
    BattleUnits[7].Down = 1;
    BattleUnits[7].Persuaded = c.persuaded;
    BattleState.Result = c.result;
    BattleState.PlayerSide = c.playerSide;
    DistributeLoot();
    EXPECT_EQ(DivisionItemSets[1].Slots[0].ItemId == kShield, c.stored == 1);
    // Once the item is stored, the monster's item value is cleared; otherwise it keeps kShield.
    EXPECT_EQ(CharacterStates[9].MonsterValues[0], c.stored ? 0 : kShield);
  }
}

// Division 1 wins over division 2. Gold 100 goes to the winner, becoming 115 with skill 163. In
// quest mode the loser keeps its gold and the winning country's fund gains 100 instead. The axe
// moves to the winner in every case.
TEST_F(LootTest, LoserGoldAndItems) {
  struct Case {
    int gold, skill163, quest, winnerGold, loserGold, fund;
  } cases[] = {
      {100, 0, 0, 100, 0, 0}, {100, 1, 0, 115, 0, 0}, {100, 0, 1, 0, 100, 100}, {0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gold << " " << c.skill163 << " " << c.quest);
    Divisions[1].Gold = 0;
    Divisions[2].Gold = c.gold;
    Countries[1].Fund = 0;
    ScenarioState.QuestMode = c.quest;
    Skills(2, {c.skill163 ? 163 : 0});
    DivisionItemSets[2].Slots[0] = ItemTemplates[kAxe];
    DivisionItemNameSets[2].Names[0] = ItemNames[kAxe];
    EmptyDivisionItems(1);
    TakeLoserGoldAndItems(1, 2);
    EXPECT_EQ(Divisions[1].Gold, c.winnerGold);
    EXPECT_EQ(Divisions[2].Gold, c.loserGold);
    EXPECT_EQ(Countries[1].Fund, c.fund);
    EXPECT_EQ(DivisionItemSets[1].Slots[0].ItemId, kAxe);
    EXPECT_EQ(DivisionItemSets[2].Slots[0].ItemId, 0);
  }
  ScenarioState.QuestMode = 0;
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

TEST_F(BattleResultsTest, ItemsGrowAtTheirThreshold) {
  // The threshold for level 4 is 2 x 200 + 3000 = 3400, so 3399 points are one short.
  ItemDefinitions[kShield].Level = 4;  // threshold 2 x 200 + 3000
  struct Case {
    int templateCapacity, capacity, points, grows;
  } cases[] = {
      {20, 20, 3400, 1},  // reached: one bonus, capacity - 5, points to 0
      {20, 20, 3399, 0},
      {20, 0, 3400, 0},  // used up
      {0, 20, 3400, 0},  // the item id never grows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.templateCapacity << " " << c.capacity << " " << c.points);
    ItemTemplates[kShield].GrowthCount = c.templateCapacity;
    // Give copies the template, which sets the item's growth capacity before the case overrides
    // it. A template capacity of 0 stops growth even when the item itself has 20.
    Give(2, 1, kShield);
    ItemRecord& item = CharacterEquipmentSets[2].Slots[1];
    item.GrowthCount = c.capacity;
    item.GrowthPoints = c.points;
    // Hp counts in tenths and Ap in thirds, so one growth step is expected to raise this sum by
    // exactly 1.
    int before = item.Hp / 10 + item.Ap / 3 + item.Str + item.Vit + item.Dex + item.Agi + item.Mag +
                 item.Com;
    ApplyBattleResults(1);
    int after = item.Hp / 10 + item.Ap / 3 + item.Str + item.Vit + item.Dex + item.Agi + item.Mag +
                item.Com;
    EXPECT_EQ(after - before, c.grows);
    // Each growth uses up 5 of the item's growth capacity.
    EXPECT_EQ(item.GrowthCount, c.capacity - 5 * c.grows);
    EXPECT_EQ(item.GrowthPoints, c.grows ? 0 : c.points);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(BattleResultsTest, ItemGrowthFavoursTheClassType) {
  // Class 1's group makes Dex and Agi five times as likely as each other stat.
  ClassDefinitions[1].ExclusiveGroups[0] = 11;  // Dex 500, Agi 500, others 100
  Give(2, 1, kShield);
  int counts[8] = {};
  for (uint32_t seed = 1; seed <= 400; seed++) {
    FixRandomSeeds(seed);
    ItemRecord& item = CharacterEquipmentSets[2].Slots[1];
    // Resetting to the template each seed makes every sample a single growth step from the same
    // start.
    item = ItemTemplates[kShield];
    item.GrowthCount = 20;
    GrowItemStat(1, 1);
    int32_t values[8] = {item.Hp,  item.Ap,  item.Str, item.Vit,
                         item.Dex, item.Agi, item.Mag, item.Com};
    // A stat counts when it is no longer zero. The total of 400 checked below holds only if each
    // call leaves exactly one of the eight stats nonzero.
    for (int k = 0; k < 8; k++) counts[k] += values[k] != 0;
  }
  // Every stat outside the favoured pair (indices 4 and 5) must grow less often than either Dex or
  // Agi.
  for (int k : {0, 1, 2, 3, 6, 7}) {
    EXPECT_LT(counts[k], counts[4]) << k;
    EXPECT_LT(counts[k], counts[5]) << k;
  }
  EXPECT_EQ(
      counts[0] + counts[1] + counts[2] + counts[3] + counts[4] + counts[5] + counts[6] + counts[7],
      400);
}

}  // namespace

namespace {

// Skill hook that marks the item with skill 30 and records the tier it was given in Hp, for the
// test to read back.
void GiveSkill30(ItemRecord* item, int tier, int character) {
  (void)character;
  item->Skill = 30;
  item->Hp = tier;  // shows the tier it was called with
}

// Against a leader of level 10 no item skill grows in 2020 seeds. At level 15, between 5 and 40
// do, and the tier passed is the leader's level minus 10.
TEST_F(BattleResultsTest, ItemSkillsGrowRarelyAgainstStrongLeaders) {
  AddRandomItemSkillHook = GiveSkill30;
  struct Case {
    int leaderLevel, low, high;
  } cases[] = {{10, 0, 0}, {15, 5, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaderLevel);
    CharacterStates[9].Level = c.leaderLevel;
    int grown = 0;
    for (uint32_t seed = 1; seed <= 2020; seed++) {
      FixRandomSeeds(seed);
      // Give resets the item each seed, so Skill is 0 unless this call added one.
      Give(2, 1, kShield);
      GrowItemSkill(1, 1);
      const ItemRecord& item = CharacterEquipmentSets[2].Slots[1];
      if (item.Skill == 0) continue;
      grown++;
      EXPECT_EQ(item.Hp, c.leaderLevel - 10);
    }
    EXPECT_GE(grown, c.low);
    EXPECT_LE(grown, c.high);
  }
  // The hook is cleared so that later tests run without it.
  AddRandomItemSkillHook = nullptr;
}

}  // namespace

namespace {

// Fake treasure services: they count their calls and remember what they were
// asked.
struct TreasureCalls {
  // bonuses, skills and arts count hook calls; tier is the last tier passed; dungeon is the last
  // dungeon asked about; level is what FakeAreaLevel returns.
  int bonuses, skills, arts, tier, dungeon, level;
} calls;
// Records which dungeon was asked about and answers with the level the test set.
int FakeAreaLevel(int dungeon) {
  calls.dungeon = dungeon;
  return calls.level;
}
void CountBonus(ItemRecord* item) {
  calls.bonuses++;
  // Changing At lets a test see that the record was modified and by how many bonuses.
  item->At++;
}
// Counts a bonus without changing the item, to test behaviour when nothing actually changed.
void LeaveAsIs(ItemRecord* item) {
  (void)item;
  calls.bonuses++;
}
void CountSkill(ItemRecord* item, int tier, int character) {
  (void)item;
  (void)character;
  calls.skills++;
  calls.tier = tier;
}
void CountArt(ItemRecord* item, int tier) {
  (void)item;
  calls.arts++;
  calls.tier = tier;
}

// Hard mode with all treasure hooks replaced by the counting fakes. The shield template gets a
// growth capacity of 20.
class HardModeTest : public LootTest {
 protected:
  void SetUp() override {
    LootTest::SetUp();
    ScenarioState.HardMode = 1;
    calls = {};
    GetAreaTreasureLevelHook = FakeAreaLevel;
    AddRandomItemBonusHook = CountBonus;
    AddRandomItemSkillHook = CountSkill;
    AddRandomItemArtHook = CountArt;
    ItemTemplates[kShield].GrowthCount = 20;
  }
  // Clears every hook and hard mode so that tests outside this fixture run with the real services.
  void TearDown() override {
    GetAreaTreasureLevelHook = nullptr;
    AddRandomItemBonusHook = nullptr;
    AddRandomItemSkillHook = nullptr;
    AddRandomItemArtHook = nullptr;
    ScenarioState.HardMode = 0;
    LootTest::TearDown();
  }
};

TEST_F(HardModeTest, BonusCountFollowsTheTreasureLevel) {
  // A base with dungeon 4 on the cell of division 1 while it explores.
  Bases[40].Cell = 2000;
  Bases[40].DungeonId = 4;
  MapCells[2000].Base = 40;
  struct Case {
    int status, level, low, high, tier;
  } cases[] = {
      {2, 9, 2, 4, 3},  // on the map: level 3 whatever the dungeons say
      {3, 7, 2, 4, 7}, {3, 8, 4, 6, 8}, {3, 9, 5, 7, 9}, {3, 10, 6, 8, 10}, {3, 12, 6, 8, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " " << c.level);
    Divisions[1].Status = c.status;
    int low = 99, high = 0, skills = 0, arts = 0;
    for (uint32_t seed = 1; seed <= 400; seed++) {
      FixRandomSeeds(seed);
      calls = {};
      calls.level = c.level;
      ItemName name = ItemNames[kShield];
      ItemRecord record = ItemTemplates[kShield];
      // Each seed starts from a fresh copy of the template and its name.
      AddHardModeBonuses(1, &name, &record);
      low = std::min(low, calls.bonuses);
      high = std::max(high, calls.bonuses);
      // CountBonus raises At by one per call, so At must equal the template value plus the number
      // of bonus calls.
      EXPECT_EQ(record.At, ItemTemplates[kShield].At + calls.bonuses);
      if (calls.skills + calls.arts > 0) {
        EXPECT_EQ(calls.tier, c.tier);
      }
      if (c.status == 3) {
        EXPECT_EQ(calls.dungeon, 4);
      }
      skills += calls.skills;
      arts += calls.arts;
    }
    // The low and high bounds must be reached exactly across the 400 seeds, not just stayed
    // within.
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    // One chance in twenty each.
    EXPECT_GE(skills, 5);
    EXPECT_LE(skills, 45);
    EXPECT_GE(arts, 5);
    EXPECT_LE(arts, 45);
  }
  // The first chest item is used as scratch space during the bonuses and must be empty afterwards.
  EXPECT_EQ(ChestItems[0].ItemId, 0) << "the scratch chest item is cleared";
}

TEST_F(HardModeTest, PlusJoinsTheNameOnlyWhenTheItemChanged) {
  // Fifteen two-byte characters fill 30 of the 31 bytes: "＋" no longer fits.
  std::string full;
  // 15 copies of the same character make a name with no room left for the plus sign.
  for (int i = 0; i < 15; i++) full += "品";
  struct Case {
    void (*bonus)(ItemRecord*);
    std::string name, expected;
    // freeChest 0 fills every usable chest row, so no scratch item is available.
    int freeChest;
  } cases[] = {
      {CountBonus, "品", "品＋", 1},
      {LeaveAsIs, "品", "品", 1},
      {CountBonus, full, full, 1},
      {CountBonus, "品", "品", 0},  // no free chest item as scratch: nothing happens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.expected);
    AddRandomItemBonusHook = c.bonus;
    // Only the first kChestItemRows - 2 rows are filled or freed here.
    for (int s = 0; s < kChestItemRows - 2; s++) ChestItems[s].ItemId = c.freeChest ? 0 : kAxe;
    ItemName name{};
    std::memcpy(name.Text, c.name.c_str(), c.name.size());
    ItemRecord record = ItemTemplates[kShield];
    FixRandomSeeds(1);
    calls = {};
    AddHardModeBonuses(1, &name, &record);
    EXPECT_EQ(std::string(name.Text), c.expected);
    // The record changes only when the bonus hook really edits it and a scratch row was free.
    EXPECT_EQ(record.At != ItemTemplates[kShield].At, c.bonus == CountBonus && c.freeChest == 1);
  }
  // Frees the chest rows again for later tests.
  for (int s = 0; s < kChestItemRows - 2; s++) ChestItems[s].ItemId = 0;
}

TEST_F(HardModeTest, LootedEquipmentGetsBonuses) {
  struct Case {
    int item, hard, bonused;
  } cases[] = {{kShield, 1, 1}, {kShield, 0, 0}, {kPotion, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " " << c.hard);
    ScenarioState.HardMode = c.hard;
    EmptyDivisionItems(1);
    CharacterStates[9].MonsterValues[0] = c.item;
    CharacterStates[9].MonsterValues[1] = 1000;
    calls = {};
    // With a chance of 1000 the drop always happens, so only the bonuses differ between cases.
    EXPECT_EQ(RollLootDrop(1, 9, 0), 1);
    EXPECT_EQ(calls.bonuses > 0, c.bonused == 1);
    EXPECT_EQ(std::string(DivisionItemNameSets[1].Names[0].Text), c.bonused ? "品＋" : "品");
  }
  EXPECT_WORLD_VALID();
}

// Defeating a unique in hard mode gives the winner the item in the monster storehouse that is
// bound to that unique, but only if the winner is the player's and has a free slot.
TEST_F(HardModeTest, ExclusiveItemOfADefeatedUnique) {
  struct Case {
    int hard, kind, owner, playerWins, fullDivision, granted;
  } cases[] = {
      {1, 0, 9, 1, 0, 1},                      // the unique's own item
      {1, 1, 9, 1, 0, 1}, {0, 0, 9, 1, 0, 0},  // not in normal mode
      {1, 3, 9, 1, 0, 0},                      // a common character has none
      {1, 0, 8, 1, 0, 0},                      // bound to someone else
      {1, 0, 9, 0, 0, 0},                      // the winner is not the player's
      {1, 0, 9, 1, 1, 0},                      // a full division leaves it in the storehouse
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hard << " " << c.kind << " " << c.owner << " "
                                    << c.playerWins << " " << c.fullDivision);
    ScenarioState.HardMode = c.hard;
    CharacterProfiles[9].Kind = c.kind;
    Divisions[1].Country = c.playerWins ? kPlayer : kRival;
    EmptyDivisionItems(1);
    if (c.fullDivision) {
      for (int s = 0; s < kDivisionItemSlots; s++) {
        DivisionItemSets[1].Slots[s] = ItemTemplates[kPotion];
        DivisionItemNameSets[1].Names[s] = ItemNames[kPotion];
      }
    }
    // Slot 3 holds the candidate item so that the test does not depend on it being in the first
    // slot.
    ItemRecord& held = Storehouses[kMonsterCountry].Slots[3];
    held = ItemTemplates[kAxe];
    held.ExclusiveOwner = c.owner;
    StorehouseItemNames[kMonsterCountry].Names[3] = ItemNames[kAxe];
    GrantExclusiveItem(1, 9);
    EXPECT_EQ(DivisionItemSets[1].Slots[0].ItemId == kAxe, c.granted == 1);
    // A granted item loses its owner binding. In the other cases slot 0 is empty or holds a
    // potion, so the owner is 0 as well.
    EXPECT_EQ(DivisionItemSets[1].Slots[0].ExclusiveOwner, 0);
    EXPECT_EQ(held.ItemId, c.granted ? 0 : kAxe);
  }
  // Restores the country, kind and storehouse slot changed by the cases.
  Divisions[1].Country = kPlayer;
  CharacterProfiles[9].Kind = 0;
  ClearItem(&StorehouseItemNames[kMonsterCountry].Names[3], &Storehouses[kMonsterCountry].Slots[3]);
  EXPECT_WORLD_VALID();
}

// The bound item is granted only when no loot dropped. With a chance of 1000 the shield takes slot
// 0 and the axe stays in the storehouse.
TEST_F(HardModeTest, ExclusiveItemOnlyWhenNoLootDropped) {
  struct Case {
    int chance, exclusive;
  } cases[] = {{0, 1}, {1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    EmptyDivisionItems(1);
    Storehouses[kMonsterCountry].Slots[0] = ItemTemplates[kAxe];
    Storehouses[kMonsterCountry].Slots[0].ExclusiveOwner = 9;
    StorehouseItemNames[kMonsterCountry].Names[0] = ItemNames[kAxe];
    CharacterStates[9].MonsterValues[0] = kShield;
    CharacterStates[9].MonsterValues[1] = c.chance;
    CharacterStates[9].Hp = 0;
    BattleUnits[7].Down = 1;
    BattleState.Result = 1;
    BattleState.PlayerSide = 0;
    DistributeLoot();
    EXPECT_EQ(DivisionItemSets[1].Slots[0].ItemId, c.exclusive ? kAxe : kShield);
    EXPECT_EQ(Storehouses[kMonsterCountry].Slots[0].ItemId, c.exclusive ? 0 : kAxe);
  }
  // Empties the storehouse slot so that later tests find no bound item.
  ClearItem(&StorehouseItemNames[kMonsterCountry].Names[0], &Storehouses[kMonsterCountry].Slots[0]);
}

}  // namespace

/*
 * Tests the support rules: heal estimates, rolled heals, assist chances, assist rolls and assist
 * strength. Character 2 on unit 1 acts on character 9 on unit 7, who has 100 of 500 Hp, and the
 * heal art alone heals 50. The table tests run SetUp again for every case, then apply a setter
 * lambda or a row of values on top of that state. Calls with a last argument of 1 are estimates
 * and must leave both random streams and HitRecords as they were; assist rolls with 0 draw and
 * write HitRecords[unit][slot].State.
 */
#include "battle/support_rules.h"

#include <climits>

#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

constexpr int kHeal = 40;
constexpr int kLowerAt = 22;
// Art ids used by the assist tests, which add them as kind 2 arts.
constexpr int kRaiseAt = 10;

// Character 2 heals or assists character 9 (units 1 and 7).
class SupportRulesTest : public BattleTest {
 protected:
  // Only character 2 is added through AddCharacter; character 9 is given just the values the cases
  // read.
  void SetUp() override {
    BattleTest::SetUp();
    AddCharacter(2, kPlayer, 500, 10);
    BattleUnits[1].Character = 2;
    BattleUnits[7].Character = 9;
    AddArt(kHeal, 3, 0, 0);
    ArtDefinitions[kHeal].Formula = 8;  // 3 Mag
    ArtDefinitions[kHeal].Rate = 100;
    ArtDefinitions[kHeal].Power = 20;
    // With mode 1 the cases expect Karma 100 to give 25 and Karma 0 to give 58, against 45 and 55
    // under mode 0.
    ArtDefinitions[kHeal].KarmaMode = 1;
    CharacterStates[2].Mag = 10;  // 30 + 20 = 50
    CharacterStates[9].MaxHp = 500;
    // 400 Hp are missing, so the plain result of 50 is not capped.
    CharacterStates[9].Hp = 100;
  }
};

// Each case starts from the fixture's 50 and changes one thing; for example, mode 0 with Karma 100
// takes 10 percent off (50 to 45), and Karma 0 adds 10 percent (50 to 55).
TEST_F(SupportRulesTest, HealEstimates) {
  struct Case {
    const char* name;
    void (*set)();
    int art;
    int expected;
  } cases[] = {
      {"plain", [] {}, kHeal, 50},
      {"karma 100, mode 0: 10 percent less",
       [] {
         CharacterProfiles[2].Karma = 100;
         ArtDefinitions[kHeal].KarmaMode = 0;
       },
       kHeal, 45},
      {"karma 0, mode 0: 10 percent more",
       [] {
         CharacterProfiles[2].Karma = 0;
         ArtDefinitions[kHeal].KarmaMode = 0;
       },
       kHeal, 55},
      {"karma 100, mode 1", [] { CharacterProfiles[2].Karma = 100; }, kHeal, 25},
      {"karma 0, mode 1", [] { CharacterProfiles[2].Karma = 0; }, kHeal, 58},
      {"karma 100, mode 2",
       [] {
         CharacterProfiles[2].Karma = 100;
         ArtDefinitions[kHeal].KarmaMode = 2;
       },
       kHeal, 58},
      {"skills 22 and 79 and 155",
       [] {
         CharacterProfiles[2].EquippedSkills[0] = 22;
         CharacterProfiles[2].EquippedSkills[1] = 155;
         // The skill of the target, character 9, counts together with the two on the healer.
         CharacterProfiles[9].EquippedSkills[0] = 79;
       },
       kHeal, 65},
      {"below 10 becomes 10",
       [] {
         // Rate 0 leaves only Power 2, which the floor raises to 10.
         ArtDefinitions[kHeal].Rate = 0;
         ArtDefinitions[kHeal].Power = 2;
       },
       kHeal, 10},
      {"capped at the missing Hp, after the floor",
       [] {
         ArtDefinitions[kHeal].Rate = 0;
         ArtDefinitions[kHeal].Power = 2;
         // 496 of 500 leaves 4 missing: the floor first makes 2 into 10, then the cap brings 10
         // down to 4.
         CharacterStates[9].Hp = 496;
       },
       kHeal, 4},
      {"downed target", [] { CharacterStates[9].Hp = 0; }, kHeal, 0},
      {"revival art on a downed target",
       [] {
         CharacterStates[9].Hp = 0;
         // With OnDowned set, the same art heals a target at 0 Hp by the full 50.
         ArtDefinitions[kHeal].OnDowned = 1;
       },
       kHeal, 50},
      {"revival art on a standing target: estimate 0", [] { ArtDefinitions[kHeal].OnDowned = 1; },
       kHeal, 0},
      {"nature 2 only healed by art 144", [] { CharacterProfiles[9].Nature = 2; }, kHeal, 0},
      {"nature 3 healed by art 144",
       [] {
         CharacterProfiles[9].Nature = 3;
         // Art 144 is a copy of the heal art, so only its id differs from the mode 1 case.
         ArtDefinitions[144] = ArtDefinitions[kHeal];
       },
       144, 50},
      // Rate and Power read from a file at a limit: the rule's 10..9999.
      {"a Rate at the top heals 9999",
       [] {
         // MaxHp 20000 keeps the missing Hp at 19900, above 9999, so the ceiling and not the cap
         // decides the result.
         ArtDefinitions[kHeal].Rate = INT32_MAX;
         CharacterStates[9].MaxHp = 20000;
       },
       kHeal, 9999},
      {"a Power at the top heals 9999",
       [] {
         // Power INT32_MAX hits the same 9999 ceiling as the top Rate.
         ArtDefinitions[kHeal].Power = INT32_MAX;
         CharacterStates[9].MaxHp = 20000;
       },
       kHeal, 9999},
      {"a Power at the bottom heals 10", [] { ArtDefinitions[kHeal].Power = INT32_MIN; }, kHeal,
       10},
      {"Ap art capped at the missing Ap",
       [] {
         // Art 27, a copy of the heal art, heals Ap: 30 - 12 = 18 missing caps the 50.
         ArtDefinitions[27] = ArtDefinitions[kHeal];
         CharacterStates[9].MaxAp = 30;
         CharacterStates[9].Ap = 12;
       },
       27, 18},
  };
  // The fixture's SetUp has already run once; calling it again for each case undoes the previous
  // setter, and TearDown pairs with every extra call.
  for (const Case& c : cases) {
    SetUp();
    c.set();
    EXPECT_EQ(ComputeHealAmount(2, 9, c.art, 1), c.expected) << c.name;
    TearDown();
  }
}

// Over 39 seeds the rolled heal stays within 45..55, the plain 50 plus or minus 5.
TEST_F(SupportRulesTest, HealSpread) {
  for (uint32_t seed = 1; seed < 40; seed++) {
    FixRandomSeeds(seed);
    int amount = ComputeUnitHealAmount(1, 7, kHeal);
    EXPECT_GE(amount, 45) << seed;
    EXPECT_LE(amount, 55) << seed;
  }
  CharacterStates[9].Hp = 499;
  // A rolled heal ignores the missing Hp: with only 1 missing it still gives at least 45.
  EXPECT_GE(ComputeUnitHealAmount(1, 7, kHeal), 45) << "no cap outside estimates";
  // One value is drawn from each stream after seeding 9; after reseeding, the estimate (capped to
  // the 1 missing Hp) must leave both streams giving those same values next.
  FixRandomSeeds(9);
  int std = StdRand(), roll = RollRandom(1000);
  FixRandomSeeds(9);
  EXPECT_EQ(ComputeHealAmount(2, 9, kHeal, 1), 1);
  EXPECT_EQ(StdRand(), std) << "the estimate draws no spread";
  EXPECT_EQ(RollRandom(1000), roll);
}

// The chance depends on the art's Hit, both characters' Mag, the SD of a shield on the target and
// whether the target is paralysed, and is held to 10..100; for example, SD 20 takes the plain 65
// down to 45.
TEST_F(SupportRulesTest, AssistChances) {
  AddArt(kLowerAt, 2, 0, 0);
  AddArt(kRaiseAt, 2, 0, 0);
  struct Case {
    const char* name;
    int art, hitBonus, magA, magT, sd, paralysed;
    int chance;
  } cases[] = {
      {"plain", kRaiseAt, 50, 20, 10, 0, 0, 65},
      {"at most 100", kRaiseAt, 90, 40, 0, 0, 0, 100},
      {"at least 10", kLowerAt, 0, 0, 40, 20, 0, 10},
      {"armour resists", kLowerAt, 50, 20, 10, 20, 0, 45},
      {"a paralysed target does not resist", kLowerAt, 50, 20, 40, 20, 1, 90},
      {"sure with HitBonus 999", kLowerAt, 999, 0, 99, 0, 0, 100},
      // Words read from a file at a limit.
      {"a HitBonus at the top: 100", kLowerAt, INT32_MAX, 20, 10, 0, 0, 100},
      {"a HitBonus at the bottom: 10", kLowerAt, INT32_MIN, 20, 10, 20, 0, 10},
      {"a shield's SD at the top: 10", kLowerAt, 50, 20, 10, INT32_MAX, 0, 10},
  };
  for (const Case& c : cases) {
    SetUp();
    // SetUp has just reset the art table, so both assist arts are added again before Hit is set.
    AddArt(kLowerAt, 2, 0, 0);
    AddArt(kRaiseAt, 2, 0, 0);
    ArtDefinitions[c.art].Hit = c.hitBonus;
    CharacterStates[2].Mag = c.magA;
    CharacterStates[9].Mag = c.magT;
    // A shield is given only for a nonzero SD, and the case's SD then replaces the shield's own.
    if (c.sd) {
      Give(9, 0, kShield);
      CharacterEquipmentSets[9].Slots[0].SD = c.sd;
    }
    BattleUnits[7].Paralysis = c.paralysed;
    // Draw, reseed and draw again: the second draw matches the first only if the estimate consumed
    // nothing.
    FixRandomSeeds(3);
    int roll = RollRandom(1000);
    FixRandomSeeds(3);
    EXPECT_EQ(RollAssistSuccess(1, 7, c.art, 0, 1), c.chance) << c.name;
    EXPECT_EQ(HitRecords[7][0].State, 0) << c.name << ": the estimate writes nothing";
    EXPECT_EQ(RollRandom(1000), roll) << c.name << ": and draws nothing";
    TearDown();
  }
}

// Hit 999 makes the roll sure, so it returns the strength and writes State 1 into slot 2 of unit
// 7's records.
TEST_F(SupportRulesTest, AssistSuccessAndStrength) {
  AddArt(kLowerAt, 2, 0, 0);
  ArtDefinitions[kLowerAt].Hit = 999;
  ArtDefinitions[kLowerAt].Formula = 4;
  ArtDefinitions[kLowerAt].Rate = 100;
  ArtDefinitions[kLowerAt].Power = 20;
  CharacterStates[2].Mag = 50;  // 150 * 20 / 100 + 1 = 31
  EXPECT_EQ(RollAssistSuccess(1, 7, kLowerAt, 2, 0), 31);
  EXPECT_EQ(HitRecords[7][2].State, 1);
  // Skills 43 and 155 on the caster add 2 to the strength: 31 becomes 33.
  CharacterProfiles[2].EquippedSkills[0] = 43;
  CharacterProfiles[2].EquippedSkills[1] = 155;
  EXPECT_EQ(ComputeAssistStrength(1, 7, kLowerAt), 33);
  CharacterStates[2].Mag = 0;
  EXPECT_EQ(ComputeAssistStrength(1, 7, kLowerAt), 3) << "at least 3";
  ArtDefinitions[kLowerAt].Formula = 0;
  ArtDefinitions[kLowerAt].Power = 5;
  // With Formula 0 the strength is just Power, 5, above the floor of 3.
  EXPECT_EQ(ComputeAssistStrength(1, 7, kLowerAt), 5);
  // Rate or Power read from a file at the top: the rule's value while it
  // fits the int32 range, else its top.
  ArtDefinitions[kLowerAt].Formula = 4;
  CharacterStates[2].Mag = 50;
  ArtDefinitions[kLowerAt].Rate = INT32_MAX;
  ArtDefinitions[kLowerAt].Power = 20;
  // 150 x 2147483647 / 100 = 3221225470; x 20 / 100 = 644245094; + 1, + 2 by the skills.
  EXPECT_EQ(ComputeAssistStrength(1, 7, kLowerAt), 644245097);
  ArtDefinitions[kLowerAt].Rate = 100;
  ArtDefinitions[kLowerAt].Power = INT32_MAX;
  // Power INT32_MAX makes the product too large for int32, so the strength is held at INT32_MAX.
  EXPECT_EQ(ComputeAssistStrength(1, 7, kLowerAt), INT32_MAX);
  ArtDefinitions[kLowerAt].Power = 20;
  // Skill 30 makes every lowering art fail, even a sure one.
  CharacterProfiles[9].EquippedSkills[0] = 30;
  // State is preset to 1 so that the failed roll can be seen clearing it.
  HitRecords[7][2].State = 1;
  EXPECT_EQ(RollAssistSuccess(1, 7, kLowerAt, 2, 0), 0);
  EXPECT_EQ(HitRecords[7][2].State, 0);
  // The estimate (last argument 1) gives 0 as well.
  EXPECT_EQ(RollAssistSuccess(1, 7, kLowerAt, 2, 1), 0);
  // A raising art is not stopped by skill 30.
  AddArt(kRaiseAt, 2, 0, 0);
  ArtDefinitions[kRaiseAt].Hit = 999;
  // The raising art has had no Formula or Power set, and it returns 3, the same as the floor seen
  // above.
  EXPECT_EQ(RollAssistSuccess(1, 7, kRaiseAt, 3, 0), 3);
  EXPECT_EQ(HitRecords[7][3].State, 1);
}

}  // namespace

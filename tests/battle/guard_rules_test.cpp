/*
 * Checks the hit rules of one strike: the guard cut, parry and weapon swap, added conditions with
 * their chances and immunities, element damage, and the choice of a covering unit. Each table test
 * calls SetUp and TearDown around every case, so one case's shields, skills and records cannot
 * reach the next. Amounts are preset to 100 so that the amount left reads as a percentage.
 */
#include <climits>

#include "battle/battle_tables.h"
#include "battle/hit_rules.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

// The art used for every strike; the cases change its fields in place.
constexpr int kArt = 40;

// Unit 1 (character 2) strikes unit 7 (character 9).
class GuardRulesTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PlacePair(kArt);
  }
};

TEST_F(GuardRulesTest, GuardCuts) {
  struct Case {
    const char* name;
    // Shield rank -1 means no shield is given; any other value becomes the shield's Level.
    int defend, covering, shieldRank, skill72, stun;  // shieldRank -1: no shield
    int guarded;
    // The amount left of a preset hit of 100.
    int kept;  // of 100
  } cases[] = {
      {"defending: at most 50", 1, 0, -1, 0, 0, 1, 50},
      {"defending against skill 72: 65", 1, 0, -1, 1, 0, 1, 65},
      {"covering: the ordinary cut", 0, 1, -1, 0, 0, 1, 75},
      {"covering with a shield of rank 10", 0, 1, 10, 0, 0, 1, 40},
      {"covering with a rank 0 shield against skill 72", 0, 1, 0, 1, 0, 1, 72},
      {"covering against skill 72: at most 85", 0, 1, -1, 1, 0, 1, 83},
      {"defending with a big shield keeps less than 50", 1, 0, 20, 0, 0, 1, 20},
      {"stunned: no guard", 1, 0, -1, 0, 1, 0, 100},
      // A rank read from a file at either limit.
      {"a shield rank at the top keeps 1", 0, 1, INT32_MAX, 0, 0, 1, 1},
      {"a shield rank at the top against skill 72 keeps 1", 0, 1, INT32_MAX, 1, 0, 1, 1},
      {"a shield rank at the bottom keeps 85", 0, 1, INT32_MIN, 0, 0, 1, 85},
  };
  for (const Case& c : cases) {
    SetUp();
    // A unit that is not defending is given the art command, so only Covering can bring the guard.
    BattleUnits[7].Command = c.defend ? kCommandDefend : kCommandArt;
    BattleUnits[7].Covering = c.covering;
    BattleUnits[7].Stun = c.stun;
    if (c.shieldRank != -1) {
      Give(9, 1, kShield);
      ItemDefinitions[kShield].Level = c.shieldRank;
    }
    if (c.skill72) Skills(2, {72});
    HitRecords[7][3].Amount = 100;
    // RollGuard returns 1 when it guards and cuts hit record 3 in place. For example, covering
    // with a rank 10 shield leaves 40, and a big shield while defending leaves 20, below the cap
    // of 50. A rank at either integer limit is kept within 1 to 85.
    EXPECT_EQ(RollGuard(1, 7, kArt, 3), c.guarded) << c.name;
    EXPECT_EQ(HitRecords[7][3].Amount, c.kept) << c.name;
    TearDown();
  }
}

// A hit of 1 still leaves 1. The first guard with a shield gives skill 17 between 5 and 8 points,
// and the second adds none once the skill is acquired.
TEST_F(GuardRulesTest, GuardKeepsAtLeastOneAndTrainsWithAShield) {
  BattleUnits[7].Command = kCommandDefend;
  HitRecords[7][0].Amount = 1;
  Give(9, 0, kShield);
  EXPECT_EQ(RollGuard(1, 7, kArt, 0), 1);
  EXPECT_EQ(HitRecords[7][0].Amount, 1);
  int points = CharacterSkillPointSets[9].Points[17];
  EXPECT_GE(points, 5);
  EXPECT_LE(points, 8);
  CharacterSkillSets[9].Acquired[17] = 1;
  EXPECT_EQ(RollGuard(1, 7, kArt, 0), 1);
  EXPECT_EQ(CharacterSkillPointSets[9].Points[17], points) << "an acquired skill trains no more";
}

TEST_F(GuardRulesTest, Parry) {
  struct Case {
    const char* name;
    int parryable;
    int attackerWeapon;  // item in the attacker's hand, 0 none
    int targetItems[2];
    int skill4, skill97, stun;
    int parried;
    // Starts at 3; a parry moves the target to the slot of the weapon it used.
    int weaponSlot;  // the target's weapon afterwards
  } cases[] = {
      {"sword in hand parries", 1, kSword, {kBow, kSword}, 1, 0, 0, 1, 1},
      {"spear kind found after sword: staff", 1, kSword, {kStaff, kBow}, 1, 0, 0, 1, 0},
      {"no parrying weapon", 1, kSword, {kBow, kAxe}, 1, 0, 0, 0, 3},
      {"without skill 4", 1, kSword, {kSword, 0}, 0, 0, 0, 0, 3},
      {"art that cannot be parried", 0, kSword, {kSword, 0}, 1, 0, 0, 0, 3},
      {"parryable 2 against an axe", 2, kAxe, {kSword, 0}, 1, 0, 0, 0, 3},
      {"parryable 2 against a sword", 2, kSword, {kSword, 0}, 1, 0, 0, 1, 0},
      {"attacker with skill 97", 1, kSword, {kSword, 0}, 1, 1, 0, 0, 3},
      {"stunned target", 1, kSword, {kSword, 0}, 1, 0, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    ArtDefinitions[kArt].Parryable = c.parryable;
    if (c.attackerWeapon) Give(2, 0, c.attackerWeapon);
    for (int s = 0; s < 2; s++) {
      if (c.targetItems[s]) Give(9, s, c.targetItems[s]);
    }
    BattleUnits[7].WeaponSlot = 3;
    CharacterStates[9].Dex = 100;  // a sure parry when it may parry at all
    CharacterStates[2].Dex = 0;
    if (c.skill4) Skills(9, {4});
    if (c.skill97) Skills(2, {97});
    BattleUnits[7].Stun = c.stun;
    EXPECT_EQ(RollParry(1, 7, kArt, 0), c.parried) << c.name;
    EXPECT_EQ(BattleUnits[7].WeaponSlot, c.weaponSlot) << c.name;
    // Skill 4 gains points exactly when the parry succeeds.
    EXPECT_EQ(CharacterSkillPointSets[9].Points[4] > 0, c.parried == 1) << c.name << ": training";
    TearDown();
  }
}

TEST_F(GuardRulesTest, AddedConditions) {
  struct Case {
    const char* name;
    // Code, chance and value are copied into ExKind, ExHit and ExAmount.
    int artEx[3];     // code, chance, value of the art
    int weaponEx[3];  // of the sword
    std::initializer_list<int> attackerSkills;
    int first, firstValue, second, secondValue;
  } cases[] = {
      {"weapon effect as the first condition", {0, 0, 0}, {1, 50, 4}, {}, 1, 4, 0, 0},
      {"own condition first, the weapon's only with skill 164",
       {5, 50, 3},
       {1, 50, 4},
       {},
       5,
       3,
       0,
       0},
      {"skill 164: the weapon's effect second, one round weaker",
       {5, 50, 3},
       {1, 50, 4},
       {164},
       5,
       3,
       1,
       3},
      {"skill 164, same code: no second", {1, 50, 3}, {1, 50, 4}, {164}, 1, 4, 0, 0},
      {"same code raises the value by 1", {1, 50, 3}, {1, 50, 5}, {}, 1, 4, 0, 0},
      {"same code raises the value by ExAmount / 3", {1, 50, 3}, {1, 50, 9}, {}, 1, 6, 0, 0},
      {"skill condition when the art has none", {0, 0, 0}, {0, 0, 0}, {161, 165}, 4, 3, 0, 0},
      {"weapon effect beats skill conditions without skill 164",
       {0, 0, 0},
       {2, 50, 2},
       {161},
       2,
       2,
       0,
       0},
  };
  for (const Case& c : cases) {
    SetUp();
    ArtDefinition& a = ArtDefinitions[kArt];
    a.WeaponKind = 1;
    a.ExKind = c.artEx[0];
    a.ExHit = c.artEx[1];
    a.ExAmount = c.artEx[2];
    Give(2, 0, kSword);
    ItemRecord& w = CharacterEquipmentSets[2].Slots[0];
    w.ExKind = c.weaponEx[0];
    w.ExHit = c.weaponEx[1];
    w.ExAmount = c.weaponEx[2];
    int k = 0;
    // The listed skills fill the attacker's equipped skills from slot 0.
    for (int s : c.attackerSkills) CharacterProfiles[2].EquippedSkills[k++] = s;
    // With kConditionSure, the return value is the code chosen for that place; the value lands in
    // hit record 0. With the same code on both, the art's 3 becomes 3 + 1 = 4 with a weapon value
    // of 5, and 3 + 9 / 3 = 6 with 9.
    EXPECT_EQ(RollAddedCondition(1, 7, kArt, 0, kConditionSure, kFirstCondition), c.first)
        << c.name;
    EXPECT_EQ(RollAddedCondition(1, 7, kArt, 0, kConditionSure, kSecondCondition), c.second)
        << c.name;
    EXPECT_EQ(HitRecords[7][0].Condition1Value, c.firstValue) << c.name;
    EXPECT_EQ(HitRecords[7][0].Condition2Value, c.secondValue) << c.name;
    TearDown();
  }
}

// An art with no condition of its own takes the one the attacker's skills
// give, the last of the table winning; with the battle's tables too.
TEST_F(GuardRulesTest, SkillConditionsOfEachSkill) {
  struct Case {
    std::initializer_list<int> skills;
    int code;
  } cases[] = {
      {{}, 0},     {{161}, 1},  {{162}, 2},      {{163}, 0},  {{164}, 0},  {{165}, 4},
      {{166}, 5},  {{167}, 6},  {{168}, 7},      {{169}, 9},  {{170}, 11}, {{171}, 12},
      {{172}, 13}, {{173}, 14}, {{174}, 15},     {{175}, 16}, {{176}, 17}, {{176, 161}, 17},
      {{160}, 0},  {{177}, 0},  {{163, 164}, 0},
  };
  // Each table runs once without and once with the battle tables built, and both must give the
  // same codes.
  for (int tables : {0, 1}) {
    for (const Case& c : cases) {
      SetUp();
      Skills(2, c.skills);
      if (tables) BuildBattleTables();
      const int code = RollAddedCondition(1, 7, kArt, 0, kConditionSure, kFirstCondition);
      // The tables are cleared before the assertion, so a failed expectation does not leave them
      // built for the next case.
      ClearBattleTables();
      EXPECT_EQ(code, c.code) << "skills " << c.skills.size() << " first "
                              << (c.skills.size() ? *c.skills.begin() : 0) << " tables " << tables;
      TearDown();
    }
  }
}

TEST_F(GuardRulesTest, ConditionChancesAndImmunities) {
  // chance = ExHit + Dex(a) - (Vit(t) + SD armour), halved for a one-hit art.
  struct Case {
    const char* name;
    int code, exHit;
    // Extra setup for the case, applied after the base Dex and Vit are set. A lambda that captures
    // nothing converts to this pointer.
    void (*set)();
    int chance;
  } cases[] = {
      {"plain", 1, 60, [] {}, 30},
      {"guarded hit halves once more", 1, 60, [] { HitRecords[7][0].Reaction = 1; }, 15},
      {"the floor of 3", 1, 0, [] {}, 3},
      {"skill 21 of the target: no floor", 1, 0,
       [] { CharacterProfiles[9].EquippedSkills[0] = 21; }, -15},
      {"skill 21 can bring it to 0", 1, 15, [] { CharacterProfiles[9].EquippedSkills[0] = 21; }, 0},
      {"poison against nature 3", 1, 999, [] { CharacterProfiles[9].Nature = 3; }, 0},
      {"paralysis against nature 5", 2, 999, [] { CharacterProfiles[9].Nature = 5; }, 0},
      {"poison against skill 27", 1, 999, [] { CharacterProfiles[9].EquippedSkills[0] = 27; }, 0},
      {"condition 3 against skill 29", 3, 999, [] { CharacterProfiles[9].EquippedSkills[0] = 29; },
       0},
      {"lowering against skill 30", 6, 999, [] { CharacterProfiles[9].EquippedSkills[0] = 30; }, 0},
      {"stun against skill 31", 9, 999, [] { CharacterProfiles[9].EquippedSkills[0] = 31; }, 0},
      {"skill 20 of the attacker", 1, 60, [] { CharacterProfiles[2].EquippedSkills[0] = 20; }, 37},
      {"armour against conditions", 1, 60,
       [] {
         Give(9, 0, kShield);
         CharacterEquipmentSets[9].Slots[0].SD = 20;
       },
       20},
  };
  for (const Case& c : cases) {
    SetUp();
    CharacterStates[2].Dex = 10;
    CharacterStates[9].Vit = 10;
    ArtDefinitions[kArt].ExKind = c.code;
    ArtDefinitions[kArt].ExHit = c.exHit;
    ArtDefinitions[kArt].ExAmount = 2;
    c.set();
    // With kConditionChance, the chance is returned instead of a code. Plain: 60 + 10 - 10 = 60,
    // halved to 30. With armour SD 20: 60 + 10 - (10 + 20) = 40, halved to 20.
    EXPECT_EQ(RollAddedCondition(1, 7, kArt, 0, kConditionChance, kFirstCondition), c.chance)
        << c.name;
    TearDown();
  }
}

TEST_F(GuardRulesTest, DrainsAndElements) {
  // This loop calls no SetUp, so these art fields and hit records carry into the element cases
  // below.
  ArtDefinitions[kArt].ExKind = 12;
  ArtDefinitions[kArt].ExHit = 999;
  ArtDefinitions[kArt].ExAmount = 10;
  HitRecords[7][0].Amount = 100;
  // ExKind 12 shows 85 of 100 and stores a value of 8. ExKind 11 leaves the amount alone and
  // stores the full 10.
  EXPECT_EQ(RollAddedCondition(1, 7, kArt, 0, kConditionSure, kFirstCondition), 12);
  EXPECT_EQ(HitRecords[7][0].Amount, 85) << "the Ap drain shows 85 percent";
  EXPECT_EQ(HitRecords[7][0].Condition1Value, 8);
  ArtDefinitions[kArt].ExKind = 11;
  HitRecords[7][1].Amount = 100;
  EXPECT_EQ(RollAddedCondition(1, 7, kArt, 1, kConditionSure, kFirstCondition), 11);
  EXPECT_EQ(HitRecords[7][1].Amount, 100);
  EXPECT_EQ(HitRecords[7][1].Condition1Value, 10);

  // Element damage: Mag(a) / 2 + value - Mag(t), by hits, by resistances.
  CharacterStates[2].Mag = 20;
  CharacterStates[9].Mag = 10;
  // One hit in first place: 20 / 2 + 50 - 10 = 50. More hits, second place or the target's skills
  // 116 and 32 give less.
  struct Case {
    int hits;
    int which;
    std::initializer_list<int> targetSkills;
    int expected;
  } cases[] = {{1, kFirstCondition, {}, 50},       {2, kFirstCondition, {}, 30},
               {3, kFirstCondition, {}, 20},       {1, kSecondCondition, {}, 25},
               {1, kFirstCondition, {116}, 30},    {1, kFirstCondition, {32}, 35},
               {1, kFirstCondition, {116, 32}, 15}};
  for (const Case& c : cases) {
    ArtDefinitions[kArt].HitCount = c.hits;
    // The target's skills are cleared each time, since no SetUp runs in this loop.
    std::memset(CharacterProfiles[9].EquippedSkills, 0, sizeof CharacterProfiles[9].EquippedSkills);
    int k = 0;
    for (int s : c.targetSkills) CharacterProfiles[9].EquippedSkills[k++] = s;
    EXPECT_EQ(ComputeElementDamage(1, 7, kArt, 13, 50, c.which), c.expected)
        << c.hits << " " << c.which;
  }
  CharacterStates[9].Mag = 200;
  // A Mag of 200 would push the damage below 3, so the floor of 3 applies; code 12 gives 0.
  EXPECT_EQ(ComputeElementDamage(1, 7, kArt, 13, 50, kFirstCondition), 3) << "at least 3";
  EXPECT_EQ(ComputeElementDamage(1, 7, kArt, 12, 50, kFirstCondition), 0);
}

TEST_F(GuardRulesTest, CoverChoice) {
  // Characters 10 and 11, with 400 and 300 as their third argument, stand as units 8 and 9 on the
  // target's side. Both have skill 18.
  AddCharacter(10, kRival, 400, 10);
  AddCharacter(11, kRival, 300, 10);
  Place(8, 10, 2);
  Place(9, 11, 2);
  for (int c : {10, 11}) CharacterProfiles[c].EquippedSkills[0] = 18;
  CharacterProfiles[10].Karma = 0;  // chance 50 - 25 + 25 + 10 = 60 at most 70
  CharacterProfiles[11].Karma = 0;
  CharacterStates[9].Hp = CharacterStates[9].MaxHp;
  // At full Hp the target is above half, so no one covers it.
  EXPECT_EQ(ChooseCoverUnit(1, 7, kArt), 0) << "a target above half its Hp is not covered";
  CharacterStates[9].Hp = 0;
  CharacterStates[9].MaxHp = 100;
  int covered = 0, strongest = 0;
  // Fixed seeds make the 59 draws repeatable. More than 30 must be covered, and unit 8 must win
  // more than half of those.
  for (uint32_t seed = 1; seed < 60; seed++) {
    FixRandomSeeds(seed);
    int u = ChooseCoverUnit(1, 7, kArt);
    EXPECT_TRUE(u == 0 || u == 8 || u == 9) << u;
    covered += u != 0;
    strongest += u == 8;
  }
  EXPECT_GT(covered, 30);
  EXPECT_GT(strongest, covered / 2) << "the unit with more Hp wins when both roll";
  BattleUnits[1].ExtraAction = 1;
  EXPECT_EQ(ChooseCoverUnit(1, 7, kArt), 0) << "no cover against an extra action";
  BattleUnits[1].ExtraAction = 0;
  // Both would-be covers now have 149 Hp, below the 150 a cover needs.
  CharacterStates[10].Hp = 149;
  CharacterStates[11].Hp = 149;
  EXPECT_EQ(ChooseCoverUnit(1, 7, kArt), 0) << "below 150 Hp nobody covers";
}

}  // namespace

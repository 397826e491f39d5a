/*
 * Tests how battles choose targets, rate reach, update rows, spread random hits and resolve
 * actions, covering costs, items, weapon growth, retargeting, whole-side scope and cover. The
 * fixture puts the player's characters 2-4 in units 1-3 and the rival's characters 9-11 in units
 * 7-9, with the third unit of each side in the back row. All units have Auto on, Sp 5 and an
 * attack tendency of 100, and the fixture sets up the strike art. Most tests rebuild this world
 * for each case by calling SetUp and TearDown around the case, so changes made by one case do not
 * carry into the next.
 */
#include "battle/battle_rules.h"
#include "battle/hit_rules.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

constexpr int kStrike = 50;  // a single attack that reaches every row

// Units 1-3 (characters 2-4 of the player) against units 7-9 (characters
// 9-11 of the rival); unit 3 and unit 9 stand in the back row.
class ActionResolutionTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    BattleState.Auto = 1;
    int chars[] = {2, 3, 4, 9, 10, 11};
    int units[] = {1, 2, 3, 7, 8, 9};
    for (int k = 0; k < 6; k++) {
      int c = chars[k];
      // Character 9 is placed without AddCharacter, so tests that need it standing set its BaseHp
      // and Hp themselves.
      if (c != 9) AddCharacter(c, k < 3 ? kPlayer : kRival, 200, 10);
      CharacterProfiles[c].AttackTendency = 100;  // the weighing decides
      Place(units[k], c, 0);
      BattleUnits[units[k]].Row = BattleUnits[units[k]].StartRow = k % 3 == 2;
      BattleUnits[units[k]].Sp = 5;
    }
    AddArt(kStrike, 1, 0, 0);
    ArtDefinitions[kStrike].Reach = 2;
    ArtDefinitions[kStrike].Power = 40;
    RecountCountryResources(0);
  }
  // Builds a support art of the given kind, side, scope and OnDowned flag, with Hit 999, Power 20
  // and Reach 2.
  static void Support(int art, int kind, int side, int scope, int onDowned) {
    AddArt(art, kind, 0, 0);
    ArtDefinitions[art].Side = side;
    ArtDefinitions[art].Scope = scope;
    ArtDefinitions[art].OnDowned = onDowned;
    ArtDefinitions[art].Hit = 999;
    ArtDefinitions[art].Power = 20;
    ArtDefinitions[art].Reach = 2;
  }
  static int Char(int unit) { return BattleUnits[unit].Character; }
};

// Units 8 and 9 are characters 10 and 11 with BaseHp 500, and hp8 and hp9 set their current Hp.
// Character 11's low Vit makes it take more damage than unit 8. In the first case, hp9 of 10 lets
// the estimate down unit 9, so it is chosen; with reach 1 the back row is out of range and unit 8
// is chosen.
TEST_F(ActionResolutionTest, ChooseTargetAttacks) {
  struct Case {
    const char* name;
    int policy, reach, weapon;  // weapon 0 none
    int hp8, hp9, down7, down9, initiative8, stun;
    int expect;
  } cases[] = {
      {"the one the estimate downs, in the back row", 0, 2, 0, 200, 10, 0, 0, 0, 0, 9},
      {"policy 1 leaves the back row", 1, 2, 0, 200, 10, 0, 0, 0, 0, 8},
      {"policy 2 keeps the front row out after the first", 2, 2, 0, 10, 200, 0, 0, 0, 0, 9},
      {"short reach cannot reach the back row", 0, 1, 0, 200, 10, 0, 0, 0, 0, 8},
      {"as the weapon: bare hands stay in front", 0, 0, 0, 200, 10, 0, 0, 0, 0, 8},
      {"as the weapon: a bow reaches the back", 0, 0, kBow, 200, 10, 0, 0, 0, 0, 9},
      {"downed units are skipped", 0, 2, 0, 200, 10, 0, 1, 0, 0, 8},
      {"the only one standing", 0, 2, 0, 200, 200, 1, 1, 0, 0, 8},
      {"the greater estimate wins", 0, 2, 0, 500, 500, 0, 0, 0, 0, 9},
      {"stun: one yet to act before one that has acted", 0, 2, 0, 500, 500, 0, 0, 100, 1, 8},
      {"stun: one that has acted is left", 0, 2, 0, 500, 500, 0, 0, kNoFurtherAction, 1, 9},
  };
  for (const Case& c : cases) {
    SetUp();
    CharacterProfiles[2].TargetPolicy = c.policy;
    ArtDefinitions[kStrike].Reach = c.reach;
    ArtDefinitions[kStrike].ExKind = c.stun ? 9 : 0;
    if (c.weapon) Give(2, 0, c.weapon);
    for (int m : {10, 11}) CharacterProfiles[m].BaseHp = 500;
    RecalculateCharacter(10, 1);
    RecalculateCharacter(11, 1);
    CharacterStates[10].Hp = c.hp8;
    CharacterStates[11].Hp = c.hp9;
    CharacterStates[11].Vit = 5;  // takes more than unit 8
    BattleUnits[7].Down = c.down7;
    BattleUnits[9].Down = c.down9;
    BattleUnits[8].Initiative = c.initiative8;
    // The stun cases give unit 9 the opposite state to unit 8: 100 when unit 8 has no further
    // action, and kNoFurtherAction otherwise.
    if (c.stun)
      BattleUnits[9].Initiative = c.initiative8 == kNoFurtherAction ? 100 : kNoFurtherAction;
    // When unit 7 is downed its character gets Hp 0. Otherwise it is rebuilt at 500 Hp with Vit
    // 40.
    CharacterStates[9].Hp = c.down7 ? 0 : 500;
    if (!c.down7) {
      CharacterProfiles[9].BaseHp = 500;
      RecalculateCharacter(9, 1);
      CharacterStates[9].Vit = 40;  // sturdy: never the best estimate
    }
    EXPECT_EQ(ChooseTarget(1, kStrike), c.expect) << c.name;
    TearDown();
  }
}

// A foe the estimate downs exactly (damage equal to its Hp) is taken first,
// whether it is met before or after a foe of a greater estimate.
TEST_F(ActionResolutionTest, ChooseTargetTakesAFoeDownedExactly) {
  struct Case {
    const char* name;
    int vit7, vit8, vit9;
    int expect;
  } cases[] = {
      {"over an earlier foe that takes more", 5, 40, 40, 8},
      {"over a later foe that takes more", 40, 40, 5, 8},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int m : {9, 10, 11}) {
      CharacterProfiles[m].BaseHp = 500;
      RecalculateCharacter(m, 1);
      CharacterStates[m].Hp = 500;
    }
    CharacterStates[9].Vit = c.vit7;
    CharacterStates[10].Vit = c.vit8;
    CharacterStates[11].Vit = c.vit9;
    const int exact = ComputeDamage(1, 8, kStrike, 0, kDamageBestWeapon);
    ASSERT_GT(exact, 0) << c.name;
    ASSERT_LT(exact, 500) << c.name;
    CharacterStates[10].Hp = exact;
    EXPECT_EQ(ChooseTarget(1, kStrike), c.expect) << c.name;
    TearDown();
  }
}

// Each case builds its art with Support and then runs its prepare lambda; the lambdas capture
// nothing, so they convert to plain function pointers. For example, in "cure: the most ailments"
// unit 2 has one ailment and unit 3 has two, so 3 is expected. In "dispel: the greater sum" unit 7
// sums to 1 and unit 8 to 3, so 8 is expected.
TEST_F(ActionResolutionTest, ChooseTargetSupports) {
  struct Case {
    const char* name;
    int art, kind, side, onDowned;
    void (*prepare)();
    int expect;
  } cases[] = {
      {"revival only on the downed", 16, 3, 1, 1,
       [] {
         BattleUnits[3].Down = 1;
         CharacterStates[4].Hp = 0;
       },
       3},
      {"revival without the downed: none", 16, 3, 1, 1, [] {}, 0},
      {"cure only on the ailing", 17, 3, 1, 0, [] { BattleUnits[2].Poison = 2; }, 2},
      {"cure without ailments: none", 17, 3, 1, 0, [] {}, 0},
      {"cure: the most ailments", 17, 3, 1, 0,
       [] {
         BattleUnits[2].AtMod = -1;
         BattleUnits[3].AtMod = -1;
         BattleUnits[3].Paralysis = 1;
       },
       3},
      {"dispel only on the raised", 99, 2, 0, 0, [] { BattleUnits[8].HitMod = 2; }, 8},
      {"dispel without raises: none", 99, 2, 0, 0, [] { BattleUnits[8].HitMod = -2; }, 0},
      {"dispel: the greater sum", 99, 2, 0, 0,
       [] {
         BattleUnits[7].AtMod = 1;
         BattleUnits[8].AtMod = 2;
         BattleUnits[8].DfMod = 1;
       },
       8},
      {"healing: the most Hp missing", 11, 3, 1, 0,
       [] {
         CharacterStates[3].Hp -= 10;
         CharacterStates[4].Hp -= 30;
       },
       3},
      {"healing passes over nature 2", 11, 3, 1, 0,
       [] {
         CharacterStates[3].Hp -= 10;
         CharacterStates[4].Hp -= 30;
         CharacterProfiles[4].Nature = 2;
       },
       2},
      {"Ap: the most Ap missing", 27, 3, 1, 0, [] { CharacterStates[3].Ap -= 5; }, 2},
      {"raise defence: the lower raised in the same row", 18, 2, 1, 0,
       [] { BattleUnits[1].DfMod = 3; }, 2},
      {"raise defence: the weaker of equal fighters", 18, 2, 1, 0,
       [] { CharacterStates[3].Vit = 4; }, 2},
      {"raise attack: the longer reach", 10, 2, 1, 0,
       [] { CharacterProfiles[3].OperationMode = 2; }, 2},
      {"raise attack: never a defender", 10, 2, 1, 0,
       [] {
         // Character 3's OperationMode is set twice, so the later value 5 is the one in force when
         // the target is chosen.
         CharacterProfiles[3].OperationMode = 2;
         CharacterProfiles[2].OperationMode = 4;
         CharacterProfiles[3].OperationMode = 5;
       },
       1},
      {"lower attack: the one not yet lowered", 22, 2, 0, 0, [] { BattleUnits[7].AtMod = -2; }, 8},
      {"lower speed: the front row while none is lowered", 25, 2, 0, 0, [] {}, 7},
      {"lower speed: a lowered front row gives way", 25, 2, 0, 0,
       [] {
         BattleUnits[7].SpdMod = -1;
         BattleUnits[8].SpdMod = -1;
       },
       9},
  };
  for (const Case& c : cases) {
    SetUp();
    Support(c.art, c.kind, c.side, 0, c.onDowned);
    c.prepare();
    EXPECT_EQ(ChooseTarget(1, c.art), c.expect) << c.name;
    TearDown();
  }
}

// Mode 0 with a standing enemy target returns that target at once. A downed target or an ally
// target returns 0.
TEST_F(ActionResolutionTest, PickAttackTarget) {
  // The manual target stands: taken at once.
  CharacterProfiles[2].OperationMode = 0;
  BattleUnits[1].Target = 8;
  EXPECT_EQ(PickAttackTarget(1, kStrike), 8);
  BattleUnits[8].Down = 1;  // downed: the list decides, and the weighing is left to ChooseTarget
  EXPECT_EQ(PickAttackTarget(1, kStrike), 0);
  BattleUnits[8].Down = 0;
  BattleUnits[1].Target = 2;  // an ally is no attack target
  EXPECT_EQ(PickAttackTarget(1, kStrike), 0);

  // Skill 46 draws the attacks to itself on half the rolls.
  Skills(11, {46});
  int drawn = 0;
  for (uint32_t seed = 1; seed <= 200; seed++) {
    FixRandomSeeds(seed);
    int t = PickAttackTarget(1, kStrike);
    ASSERT_TRUE(t == 9 || t == 0) << seed;
    drawn += t == 9;
  }
  EXPECT_GT(drawn, 60);
  EXPECT_LT(drawn, 140);

  // Erratic fighters draw among the listed units.
  Skills(11, {});
  // In mode 10, each of units 7, 8 and 9 must come up within 100 seeds, and 0 must never come up.
  // seen has 13 entries so any unit id up to 12 can index it.
  CharacterProfiles[2].OperationMode = 10;
  int seen[13] = {};
  for (uint32_t seed = 1; seed <= 100; seed++) {
    FixRandomSeeds(seed);
    seen[PickAttackTarget(1, kStrike)]++;
  }
  EXPECT_GT(seen[7], 0);
  EXPECT_GT(seen[8], 0);
  EXPECT_GT(seen[9], 0);
  EXPECT_EQ(seen[0], 0);
}

TEST_F(ActionResolutionTest, RateAttackReach) {
  struct Case {
    const char* name;
    int scope, level, row, mode, attack, recovery, assist;
    int expect;
  } cases[] = {
      {"single target, front row", 0, 1, 0, 1, 50, 50, 50, 2},
      {"single target, back row", 0, 1, 1, 1, 50, 50, 50, 1},
      {"random front hits", 3, 1, 1, 1, 50, 50, 50, 2},
      {"random hits", 4, 1, 1, 1, 50, 50, 50, 3},
      {"front row", 1, 1, 1, 1, 50, 50, 50, 4},
      {"whole side, all-out", 2, 1, 1, 2, 50, 50, 50, 6},
      {"whole side beyond the level: bare hands", 2, 30, 1, 1, 50, 50, 50, 0},
      {"economize", 0, 1, 1, 3, 50, 50, 50, 0},
      {"defensive, more a healer", 0, 1, 1, 4, 10, 50, 5, -1},
      {"an attacker", 0, 1, 1, 1, 60, 50, 5, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    // Art 60 copies the strike with the case's scope and level and is reached through skill 90
    // given to character 2. The art on the item in slot 1 gets scope 5. The expected values range
    // from -1 to 6, depending on scope, row, operation mode and tendencies.
    constexpr int kSkill = 90;
    ArtDefinitions[60] = ArtDefinitions[kStrike];
    ArtDefinitions[60].Scope = c.scope;
    ArtDefinitions[60].Level = c.level;
    SkillDefinitions[kSkill].Arts[0] = 60;
    Skills(2, {kSkill});
    ArtDefinitions[14].Scope = 5;  // the bare hands count for nothing here
    CharacterEquipmentSets[2].Slots[1].Art = 14;
    BattleUnits[1].Row = c.row;
    CharacterProfile& p = CharacterProfiles[2];
    p.OperationMode = c.mode;
    p.AttackTendency = c.attack;
    p.RecoveryTendency = c.recovery;
    p.AssistTendency = c.assist;
    EXPECT_EQ(RateAttackReach(1), c.expect) << c.name;
    TearDown();
  }
}

TEST_F(ActionResolutionTest, UpdateBattleRows) {
  struct Case {
    const char* name;
    int down1, down2, down7;
    int row3, row9;
  } cases[] = {
      {"front rows stand: start rows", 0, 0, 0, 1, 1},
      {"one front fighter stands", 1, 0, 0, 1, 1},
      {"the last front fighter falls: the back row steps up", 1, 1, 0, 0, 1},
      {"on the other side too", 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    // Unit 8 is always down. Unit 3 steps up to row 0 only when both units 1 and 2 are down. Unit
    // 9 steps up once unit 7 also falls, since unit 8 is already down.
    BattleUnits[8].Down = 1;
    BattleUnits[1].Down = c.down1;
    BattleUnits[2].Down = c.down2;
    BattleUnits[7].Down = c.down7;
    UpdateBattleRows();
    EXPECT_EQ(BattleUnits[3].Row, c.row3) << c.name;
    EXPECT_EQ(BattleUnits[9].Row, c.down7 ? 0 : c.row9) << c.name;
    // A front fighter stands again: back to the start rows.
    BattleUnits[1].Down = 0;
    BattleUnits[7].Down = 0;
    UpdateBattleRows();
    EXPECT_EQ(BattleUnits[3].Row, 1) << c.name;
    EXPECT_EQ(BattleUnits[9].Row, 1) << c.name;
    EXPECT_EQ(BattleUnits[1].Row, 0) << c.name;
    TearDown();
  }
}

TEST_F(ActionResolutionTest, RandomHitsOnOneEligibleUnitFillItsSlots) {
  // With unit 8 down and unit 9 in the back row, unit 7 is the only unit eligible for scope 3. It
  // receives all five slots, slot 5 stays empty, and the call returns 7.
  ArtDefinitions[kStrike].Scope = 3;  // the front row only
  ArtDefinitions[kStrike].HitCount = 5;
  BattleUnits[8].Down = 1;
  CharacterStates[10].Hp = 0;
  BattleUnits[9].Row = 1;
  EXPECT_EQ(ResolveRandomHits(1, kStrike), 7);
  for (int n = 0; n < 6; n++) EXPECT_EQ(HitRecords[7][n].Valid, n < 5) << n;
  for (int unit : {8, 9}) EXPECT_EQ(HitRecords[unit][0].Valid, 0) << unit;
  // Scope 4 spreads them over the standing units of the side.
  ArtDefinitions[kStrike].Scope = 4;
  ArtDefinitions[kStrike].HitCount = 30;
  std::memset(HitRecords, 0, sizeof HitRecords);
  FixRandomSeeds(3);
  // With 30 hits shared between units 7 and 9, each slot must fall on exactly one of them, never
  // on the downed unit 8, for 30 in all. The returned unit must own slot 0.
  int first = ResolveRandomHits(1, kStrike);
  EXPECT_TRUE(first == 7 || first == 9);
  EXPECT_EQ(HitRecords[first][0].Valid, 1);
  int total = 0;
  for (int n = 0; n < 30; n++) {
    int valid = HitRecords[7][n].Valid + HitRecords[9][n].Valid;
    EXPECT_EQ(valid, 1) << "slot " << n << " falls on one unit";
    EXPECT_EQ(HitRecords[8][n].Valid, 0);
    total += valid;
  }
  EXPECT_EQ(total, 30);
  BattleUnits[7].Down = BattleUnits[9].Down = 1;
  EXPECT_EQ(ResolveRandomHits(1, kStrike), 0) << "nobody eligible";
}

TEST_F(ActionResolutionTest, PickRandomAreaTargetWeighsTheFrontRow) {
  ArtDefinitions[kStrike].Scope = 4;
  int seen[13] = {};
  for (uint32_t seed = 1; seed <= 300; seed++) {
    FixRandomSeeds(seed);
    seen[PickRandomAreaTarget(1, kStrike)]++;
  }
  // Over 300 seeds, scope 4 never picks a player unit, and unit 7 must come up more than 1.5 times
  // as often as unit 9. Scope 3 never reaches unit 9, and scope 0 returns 0.
  EXPECT_EQ(seen[0] + seen[1] + seen[2] + seen[3], 0);
  EXPECT_GT(seen[7], seen[9] * 3 / 2) << "front-row units are listed twice";
  EXPECT_GT(seen[9], 0);
  ArtDefinitions[kStrike].Scope = 3;
  for (uint32_t seed = 1; seed <= 50; seed++) {
    FixRandomSeeds(seed);
    EXPECT_NE(PickRandomAreaTarget(1, kStrike), 9);
  }
  ArtDefinitions[kStrike].Scope = 0;
  EXPECT_EQ(PickRandomAreaTarget(1, kStrike), 0);
}

TEST_F(ActionResolutionTest, CostsArePaidWithoutATarget) {
  ArtDefinitions[kStrike].ApCost = 4;
  ArtDefinitions[kStrike].SpCost = 2;
  ArtDefinitions[kStrike].LifeCost = 1;
  // With every enemy down, ResolveAction finds no target and returns 0, yet the Ap, Sp and Life
  // costs are still charged: Ap drops by 4, Sp drops from 5 to 3 and Life ends at 1. No hit record
  // is written.
  for (int unit : {7, 8, 9}) {
    BattleUnits[unit].Down = 1;
    CharacterStates[Char(unit)].Hp = 0;
  }
  BattleUnits[1].Command = kCommandArt;
  BattleUnits[1].ArtOrSlot = kStrike;
  int ap = CharacterStates[2].Ap;
  EXPECT_EQ(ResolveAction(1), 0);
  EXPECT_EQ(CharacterStates[2].Ap, ap - 4);
  EXPECT_EQ(BattleUnits[1].Sp, 3);
  EXPECT_EQ(CharacterStates[2].Life, 1);
  for (int unit = 1; unit <= kLastBattleUnit; unit++)
    EXPECT_EQ(HitRecords[unit][0].Valid, 0) << unit;
  EXPECT_WORLD_VALID();
}

TEST_F(ActionResolutionTest, ArtOutOfRangeDoesNothing) {
  // Art ids 0, 350, -3 and 100000 are tried both as an art command and as the art of a potion. In
  // both forms the call returns 0, Ap is unchanged and the potion keeps its single use.
  for (int art : {0, 350, -3, 100000}) {
    SetUp();
    BattleUnits[1].Command = kCommandArt;
    BattleUnits[1].ArtOrSlot = art;
    int ap = CharacterStates[2].Ap;
    EXPECT_EQ(ResolveAction(1), 0) << art;
    EXPECT_EQ(CharacterStates[2].Ap, ap) << art;
    Give(2, 1, kPotion);
    CharacterEquipmentSets[2].Slots[1].Art = art;
    BattleUnits[1].Command = kCommandItem;
    BattleUnits[1].ArtOrSlot = 1;
    EXPECT_EQ(ResolveAction(1), 0) << art;
    EXPECT_EQ(CharacterEquipmentSets[2].Slots[1].Uses, 1) << art << ": the item is not used";
    TearDown();
  }
}

TEST_F(ActionResolutionTest, ConsumableWithOneUseIsRemovedAtResolution) {
  // The potion targets unit 2, whose character is 50 Hp down. The call returns 2, the slot empties
  // because its single use is spent, the actor's record notes the item, and the landed amount is
  // at least 27.
  ArtDefinitions[kPotionArt].Power = 30;
  Give(2, 1, kPotion);
  CharacterStates[3].Hp -= 50;
  BattleUnits[1].Command = kCommandItem;
  BattleUnits[1].ArtOrSlot = 1;
  EXPECT_EQ(ResolveAction(1), 2);
  EXPECT_EQ(CharacterEquipmentSets[2].Slots[1].ItemId, 0);
  EXPECT_EQ(HitRecords[1][0].ItemUsed, kPotion);
  EXPECT_EQ(HitRecords[2][0].Valid, 1);
  EXPECT_EQ(HitRecords[2][0].State, 1);
  EXPECT_GE(HitRecords[2][0].Amount, 27);
  EXPECT_WORLD_VALID();
}

TEST_F(ActionResolutionTest, WeaponArtTakesUpTheWeaponAndItGrows) {
  // Art 1 is used with a shield in slot 0 and a sword in slot 2. The weapon slot is 2 unless this
  // is an extra action, which gives 0. The sword gains 10 growth points when GrowthCount is 20 and
  // the action is not extra, even with no hit, and gains nothing otherwise.
  struct Case {
    const char* name;
    int hits, growthCount, extra;
    int points;
  } cases[] = {
      {"one hit", 1, 20, 0, 10},
      {"no hit still grows", 0, 20, 0, 10},
      {"no capacity left", 1, 0, 0, 0},
      {"an extra strike", 1, 20, 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    ArtDefinitions[1].HitCount = c.hits;
    Give(2, 0, kShield);
    Give(2, 2, kSword);
    CharacterEquipmentSets[2].Slots[2].GrowthCount = c.growthCount;
    BattleUnits[1].ExtraAction = c.extra;
    BattleUnits[1].Command = kCommandArt;
    BattleUnits[1].ArtOrSlot = 1;
    BattleUnits[1].Target = 7;
    EXPECT_EQ(ResolveAction(1), 7) << c.name;
    EXPECT_EQ(BattleUnits[1].WeaponSlot, c.extra ? 0 : 2) << c.name;
    EXPECT_EQ(CharacterEquipmentSets[2].Slots[2].GrowthPoints, c.points) << c.name;
    EXPECT_EQ(HitRecords[7][0].Valid, c.hits > 0) << c.name;
    EXPECT_EQ(HitRecords[7][1].Valid, 0) << c.name;
    TearDown();
  }
}

TEST_F(ActionResolutionTest, SingleTargetRetargets) {
  struct Case {
    const char* name;
    int side, commanded, downCommanded;
    // An expected value of -1 means the stored target must equal whatever ResolveAction chose. The
    // chosen unit must be on the enemy side for the strike or on the own side for the healing, and
    // must not be downed.
    int expectStored;  // BattleUnit.Target afterwards; -1: as chosen
  } cases[] = {
      {"the commanded enemy", 0, 8, 0, 8},
      {"no command: chosen, not stored", 0, 0, 0, 0},
      {"an ally commanded for an attack: chosen and stored", 0, 2, 0, -1},
      {"a downed enemy: chosen, cleared", 0, 8, 1, 0},
      {"an enemy commanded for a healing: chosen and stored", 1, 8, 0, -1},
  };
  for (const Case& c : cases) {
    SetUp();
    Support(kPotionArt, 3, 1, 0, 0);
    int art = c.side ? kPotionArt : kStrike;
    if (c.downCommanded) {
      BattleUnits[c.commanded].Down = 1;
      CharacterStates[Char(c.commanded)].Hp = 0;
    }
    BattleUnits[1].Command = kCommandArt;
    BattleUnits[1].ArtOrSlot = art;
    BattleUnits[1].Target = c.commanded;
    int target = ResolveAction(1);
    ASSERT_NE(target, 0) << c.name;
    EXPECT_EQ(UnitSideOf(target), c.side ? 0 : 1) << c.name;
    if (c.expectStored == 8) {
      EXPECT_EQ(target, 8) << c.name;
    }
    EXPECT_NE(BattleUnits[target].Down, 1) << c.name;
    EXPECT_EQ(BattleUnits[1].Target, c.expectStored < 0 ? target : c.expectStored) << c.name;
    EXPECT_EQ(HitRecords[target][0].Valid, 1) << c.name;
    TearDown();
  }
}

// Unit 3 is downed in row 0. Only the revival art with OnDowned reaches it, giving records on all
// three units and a result of 3. The healing art skips it and returns 2 in both the whole-side and
// the front-row scope.
TEST_F(ActionResolutionTest, WholeSideReachesTheDownedOnlyWithArtsOnTheDowned) {
  struct Case {
    const char* name;
    int art, onDowned, scope;
    int valid[3];  // units 1..3
    int expect;
  } cases[] = {
      {"revival reaches the downed", 16, 1, 2, {1, 1, 1}, 3},
      {"healing skips them", 11, 0, 2, {1, 1, 0}, 2},
      {"front row only", 11, 0, 1, {1, 1, 0}, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    Support(c.art, 3, 1, c.scope, c.onDowned);
    BattleUnits[3].Down = 1;
    BattleUnits[3].Row = 0;  // stepped up: the back row is not the point here
    BattleUnits[3].StartRow = c.scope == 1 ? 1 : 0;
    CharacterStates[4].Hp = 0;
    BattleUnits[1].Command = kCommandArt;
    BattleUnits[1].ArtOrSlot = c.art;
    EXPECT_EQ(ResolveAction(1), c.expect) << c.name;
    for (int unit = 1; unit <= 3; unit++)
      EXPECT_EQ(HitRecords[unit][0].Valid, c.valid[unit - 1]) << c.name << unit;
    for (int unit = 7; unit <= 9; unit++) EXPECT_EQ(HitRecords[unit][0].Valid, 0) << c.name << unit;
    TearDown();
  }
}

TEST_F(ActionResolutionTest, CoverEndsWithTheResolution) {
  // Character 10 (unit 8) gets skill 18, has 2000 BaseHp, and stands beside unit 7, whose Hp is
  // 20. Over 40 seeds the result must be 7 or 8. When unit 8 covers, it is hit and guards while
  // unit 7 gets no record. Covering is cleared after every resolution, and at least one cover must
  // happen.
  Skills(10, {18});
  CharacterStates[9].Hp = 20;  // the target is low; unit 8 may step in
  CharacterProfiles[10].BaseHp = 2000;
  RecalculateCharacter(10, 1);
  int covered = 0;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    FixRandomSeeds(seed);
    std::memset(HitRecords, 0, sizeof HitRecords);
    BattleUnits[1].Command = kCommandArt;
    BattleUnits[1].ArtOrSlot = kStrike;
    BattleUnits[1].Target = 7;
    int target = ResolveAction(1);
    ASSERT_TRUE(target == 7 || target == 8) << seed;
    if (target == 8) {
      covered++;
      EXPECT_EQ(HitRecords[8][0].State, 1) << "a coverer is always hit";
      EXPECT_EQ(HitRecords[8][0].Reaction, 1) << "and always guards";
      EXPECT_EQ(HitRecords[7][0].Valid, 0);
    }
    EXPECT_EQ(BattleUnits[8].Covering, 0);
  }
  EXPECT_GT(covered, 0);
}

}  // namespace

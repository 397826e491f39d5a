/*
 * Checks how landed hits change the battle records. Each test writes a hit into the target's
 * landed slot by hand with LandedSlot, runs ApplyDamageHit or ApplySupportHit, and reads back Hp,
 * Ap, Life, the At/Df modifiers, conditions and profile counters. The table tests call SetUp again
 * before each case and TearDown after it, because the records they change are shared globals such
 * as CharacterStates, BattleUnits and ArtDefinitions. The raise and lowering rule of StepModifier
 * is checked on its own against the DfMod field.
 */
#include "battle/battle_rules.h"
#include "tests/battle/battle_fixture.h"

namespace {

constexpr int kArt = 40;

// Unit 1 (character 2) against unit 7 (character 9); the hits are written
// into the records by hand.
class HitApplicationTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PlacePair(kArt);
    BattleState.Auto = 1;
    RecountCountryResources(0);
  }
};

TEST_F(HitApplicationTest, StepModifier) {
  // The table expects one rule. A raise on a field below the step sets it to the step; otherwise
  // it adds 1, never above 9. A lowering on a field above the step sets it to the step; otherwise
  // it takes 1, never below -9. Traced: from 0, +2 gives 2, a second +2 gives 3, and +5 on 3 gives
  // 5; a lowering of 0 on 3 gives 0, and a second gives -1.
  struct Case {
    const char* name;
    int start;
    std::vector<int> steps;
    std::vector<int> after;  // after each step
  } cases[] = {
      {"two raises of 2 then one of 5", 0, {2, 2, 5}, {2, 3, 5}},
      {"a raise on a lowered field sets it", -4, {3}, {3}},
      {"raises stop at 9", 8, {2, 2}, {9, 9}},
      {"a lowering on a raised field sets it", 4, {-2, -2, -1}, {-2, -3, -4}},
      {"a lowering of 0 sets 0, then falls", 3, {0, 0}, {0, -1}},
      {"lowerings stop at -9", -8, {-3, -3}, {-9, -9}},
  };
  for (const Case& c : cases) {
    // Only DfMod is reset per case and AtMod is left as SetUp made it, so the last check shows
    // that StepModifier wrote just the field it was given.
    BattleUnits[7].DfMod = c.start;
    for (size_t k = 0; k < c.steps.size(); k++) {
      StepModifier(7, &BattleUnit::DfMod, c.steps[k]);
      EXPECT_EQ(BattleUnits[7].DfMod, c.after[k]) << c.name << " step " << k;
    }
    EXPECT_EQ(BattleUnits[7].AtMod, 0) << c.name << ": other fields untouched";
  }
}

TEST_F(HitApplicationTest, DamageHits) {
  // Worked from the table: condition 1 leaves Poison at its value only when Hp stays above 0 (100
  // - 30 = 70, Poison 3). Condition 13 adds its value to the hit (100 - 10 - 25 = 65) and clamps
  // Hp at 0. Condition 11 heals the actor by its value, capped so that 490 + 20 stops at 500.
  // Condition 9 sets Stun to 1.
  struct Case {
    const char* name;
    int state, amount, cond, condValue;
    int hpBefore, actorHp;
    int hp, actorHpAfter, poison, stun;
  } cases[] = {
      {"a miss changes nothing", 0, 30, 1, 3, 100, 200, 100, 200, 0, 0},
      {"a parried hit takes nothing", -1, 0, 0, 0, 100, 200, 100, 200, 0, 0},
      {"a poisoning hit that leaves the target standing", 1, 30, 1, 3, 100, 200, 70, 200, 3, 0},
      {"a poisoning hit that downs leaves no poison", 1, 130, 1, 3, 100, 200, 0, 200, 0, 0},
      {"a stunning hit", 1, 10, 9, 0, 100, 200, 90, 200, 0, 1},
      {"an element adds its damage", 1, 10, 13, 25, 100, 200, 65, 200, 0, 0},
      {"an element downs: Hp stays 0", 1, 10, 13, 200, 100, 200, 0, 200, 0, 0},
      {"a drain heals the actor", 1, 40, 11, 20, 100, 450, 60, 470, 0, 0},
      {"a drain stops at MaxHp", 1, 40, 11, 80, 100, 490, 60, 500, 0, 0},
  };
  for (const Case& c : cases) {
    // SetUp is repeated for each case, so the Hp values and slot fields one case writes do not
    // carry into the next.
    SetUp();
    CharacterStates[9].Hp = c.hpBefore;
    CharacterStates[2].Hp = c.actorHp;
    HitRecord& h = LandedSlot(7, 0, kArt);
    h.State = c.state;
    h.Amount = c.amount;
    h.Condition1 = c.cond;
    h.Condition1Value = c.condValue;
    ApplyDamageHit(1, 7, 0);
    EXPECT_EQ(CharacterStates[9].Hp, c.hp) << c.name;
    EXPECT_EQ(CharacterStates[2].Hp, c.actorHpAfter) << c.name;
    EXPECT_EQ(BattleUnits[7].Poison, c.poison) << c.name;
    EXPECT_EQ(BattleUnits[7].Stun, c.stun) << c.name;
    EXPECT_EQ(BattleUnits[7].Down, 0) << c.name << ": the knock-down pass marks the fallen";
    EXPECT_WORLD_VALID();
    TearDown();
  }
}

TEST_F(HitApplicationTest, DownsAreCountedOnce) {
  // Traced: Hp 50 falls by 30 + 5 to 15 on the first hit and to 0 on the second, which is the one
  // knock-down counted. The third hit lands on Hp 0 and must leave EnemiesDowned and TimesDowned
  // at 1.
  CharacterStates[9].Hp = 50;
  for (int n = 0; n < 3; n++) {
    HitRecord& h = LandedSlot(7, n, kArt);
    h.Amount = 30;
    h.Condition1 = 13;  // later hits still burn, Hp stays 0
    h.Condition1Value = 5;
  }
  for (int n = 0; n < 3; n++) ApplyDamageHit(1, 7, n);
  EXPECT_EQ(CharacterStates[9].Hp, 0);
  EXPECT_EQ(CharacterProfiles[2].EnemiesDowned, 1);
  EXPECT_EQ(CharacterProfiles[9].TimesDowned, 1);
  // A knock-out is neither a battle won nor lost; the finish counts those.
  for (int c : {2, 9}) {
    EXPECT_EQ(CharacterProfiles[c].BattlesWon, 0) << c;
    EXPECT_EQ(CharacterProfiles[c].BattlesLost, 0) << c;
  }
  EXPECT_EQ(CharacterProfiles[9].EnemiesDowned, 0);
  EXPECT_EQ(CharacterProfiles[2].TimesDowned, 0);
  EXPECT_WORLD_VALID();
}

// The table expects a fighter of nature 2 or 3 to lose all its Life (2 here) when downed by light.
// That covers an art of element 16, karma mode 1, or a weapon art (WeaponKind 1) with a sword
// whose DamageKind is 1 or whose ExKind is 16. A light sword without a weapon art, and a nature 0
// fighter, keep Life; the hit of 9999 makes sure Hp reaches 0 in every case.
TEST_F(HitApplicationTest, RevivingFightersLoseLifeToLight) {
  struct Case {
    const char* name;
    int nature, karmaMode, exKind, weaponKind, swordLight, swordEx;
    int life;
  } cases[] = {
      {"plain hit", 2, 0, 0, 0, 0, 0, 2},
      {"light element", 2, 0, 16, 0, 0, 0, 0},
      {"karma mode 1", 3, 1, 0, 0, 0, 0, 0},
      {"weapon art with a light sword", 2, 0, 0, 1, 1, 0, 0},
      {"weapon art with a sword of element 16", 3, 0, 0, 1, 0, 16, 0},
      {"light sword, art without weapon", 2, 0, 0, 0, 1, 0, 2},
      {"ordinary fighter keeps Life", 0, 0, 16, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    CharacterProfiles[9].Nature = c.nature;
    ArtDefinitions[kArt].KarmaMode = c.karmaMode;
    ArtDefinitions[kArt].ExKind = c.exKind;
    ArtDefinitions[kArt].WeaponKind = c.weaponKind;
    ItemDefinitions[kSword].DamageKind = c.swordLight;
    // The sword is given in every case, so only the art's WeaponKind and the sword's own fields
    // decide whether it counts as light.
    Give(2, 0, kSword);
    CharacterEquipmentSets[2].Slots[0].ExKind = c.swordEx;
    CharacterStates[9].Life = 2;
    LandedSlot(7, 0, kArt).Amount = 9999;
    ApplyDamageHit(1, 7, 0);
    EXPECT_EQ(CharacterStates[9].Hp, 0) << c.name;
    EXPECT_EQ(CharacterStates[9].Life, c.life) << c.name;
    TearDown();
  }
}

TEST_F(HitApplicationTest, GuardedSpellFeedsApAndTheGaugeFills) {
  Skills(9, {69, 159});
  ArtDefinitions[kArt].AttackType = 1;
  CharacterStates[9].Hp = 100;  // MaxHp 100
  CharacterStates[9].Ap = 0;
  // h stays bound to the same landed slot through the whole test, so each later ApplyDamageHit
  // reapplies that slot with only Amount changed, and the gauge builds up across the calls.
  HitRecord& h = LandedSlot(7, 0, kArt);
  h.Amount = 40;
  h.Reaction = 1;
  ApplyDamageHit(1, 7, 0);
  EXPECT_EQ(CharacterStates[9].Ap, 4);
  EXPECT_EQ(BattleUnits[7].Gauge, 10) << "one hit of 40 against MaxHp 100";
  h.Amount = 20;  // down to 40 of 100: 10 + 5 more
  ApplyDamageHit(1, 7, 0);
  EXPECT_EQ(BattleUnits[7].Gauge, 25);
  // The gauge is set by hand just below 100, so the next hit that raises it crosses 100, which the
  // test expects to read as 1300.
  BattleUnits[7].Gauge = 95;
  h.Amount = 5;  // below 100 and below MaxHp / 10: no rise
  ApplyDamageHit(1, 7, 0);
  EXPECT_EQ(BattleUnits[7].Gauge, 95);
  h.Amount = 10;
  ApplyDamageHit(1, 7, 0);
  EXPECT_EQ(BattleUnits[7].Gauge, 1300) << "the raised state";
}

TEST_F(HitApplicationTest, SupportHits) {
  // Worked from the table: healing adds its amount up to MaxHp (50 + 30 = 80, while 50 + 300 stops
  // at 100). Cure adds its amount and clears Poison, Paralysis and the lowered DfMod, but keeps
  // the raised AtMod. Dispel only resets AtMod to 0. Raises and lowerings match the StepModifier
  // table: 2 raised by 5 is 5, -3 raised by 3 is 3, and 2 lowered by 3 is -3. Revival clears Down
  // and adds its 20 to Hp.
  struct Case {
    const char* name;
    int art, kind, state, amount, nature, down;
    int hp, ap, atMod, poison, paralysis, dfMod, downAfter;
  } cases[] = {
      // Unit 7 starts at Hp 50 of 100, Ap 5 of 20, AtMod 2, DfMod -3, poison 2, paralysis 1.
      {"a failed assist changes nothing", 10, 2, 0, 4, 0, 0, 50, 5, 2, 2, 1, -3, 0},
      {"healing", 11, 3, 1, 30, 0, 0, 80, 5, 2, 2, 1, -3, 0},
      {"healing stops at MaxHp", 11, 3, 1, 300, 0, 0, 100, 5, 2, 2, 1, -3, 0},
      {"Ap art", 27, 3, 1, 10, 0, 0, 50, 15, 2, 2, 1, -3, 0},
      {"healing does nothing to nature 2", 11, 3, 1, 30, 2, 0, 50, 5, 2, 2, 1, -3, 0},
      {"cure does nothing to nature 3", 17, 3, 1, 30, 3, 0, 50, 5, 2, 2, 1, -3, 0},
      {"art 144 heals nature 3", 144, 3, 1, 30, 3, 0, 80, 5, 2, 2, 1, -3, 0},
      {"art 162 gives nature 2 Ap", 162, 3, 1, 10, 2, 0, 50, 15, 2, 2, 1, -3, 0},
      {"cure", 17, 3, 1, 10, 0, 0, 60, 5, 2, 0, 0, 0, 0},
      {"dispel", 99, 2, 1, 3, 0, 0, 50, 5, 0, 2, 1, -3, 0},
      {"revival", 16, 3, 1, 20, 0, 1, 70, 5, 2, 2, 1, -3, 0},
      {"attack raise of 5", 10, 2, 1, 5, 0, 0, 50, 5, 5, 2, 1, -3, 0},
      {"attack and defence raise", 26, 2, 1, 3, 0, 0, 50, 5, 3, 2, 1, 3, 0},
      {"attack lowering", 22, 2, 1, 3, 0, 0, 50, 5, -3, 2, 1, -3, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Registers the case's art id with the case's kind before the landed slot refers to it; state
    // 0 in the slot marks the failed assist.
    AddArt(c.art, c.kind, 0, 0);
    CharacterProfiles[9].Nature = c.nature;
    CharacterStates[9].Hp = 50;
    CharacterStates[9].Ap = 5;
    BattleUnit& u = BattleUnits[7];
    u.AtMod = 2;
    u.DfMod = -3;
    u.Poison = 2;
    u.Paralysis = 1;
    u.Down = c.down;
    HitRecord& h = LandedSlot(7, 0, c.art);
    h.State = c.state;
    h.Amount = c.amount;
    ApplySupportHit(1, 7, 0);
    EXPECT_EQ(CharacterStates[9].Hp, c.hp) << c.name;
    EXPECT_EQ(CharacterStates[9].Ap, c.ap) << c.name;
    EXPECT_EQ(u.AtMod, c.atMod) << c.name;
    EXPECT_EQ(u.DfMod, c.dfMod) << c.name;
    EXPECT_EQ(u.Poison, c.poison) << c.name;
    EXPECT_EQ(u.Paralysis, c.paralysis) << c.name;
    EXPECT_EQ(u.Down, c.downAfter) << c.name;
    TearDown();
  }
}

}  // namespace

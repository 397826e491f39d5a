// Follow-up arts, second weapons, counters, joint attacks and the round
// start's recovery and poison.
#include <string>

#include "battle/battle_rules.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

constexpr int kArt = 60;  // the attack under test
constexpr int kFollowUp = 61;
constexpr int kSkillArt = 62;  // granted by skill 200, may serve as a counter
constexpr int kSkillWithArt = 200;

class AfterActionTest : public BattleTest {
 protected:
  // Unit 1 (character 2) attacks unit 7 (character 9) with kArt; unit 7
  // holds a sword and a shield.
  void SetUp() override {
    BattleTest::SetUp();
    ArmBasicArts();
    PlacePair(kArt);
    ArtDefinitions[kArt].Formula = 1;
    ArtDefinitions[kArt].Rate = 100;
    AddArt(kFollowUp, 1, 0, 0);
    AddArt(kSkillArt, 1, 0, 0);
    AddArt(213, 1, 1, 0);
    AddArt(214, 1, 5, 0);
    SkillDefinitions[kSkillWithArt].Arts[0] = kSkillArt;
    Give(2, 0, kSword);
    Give(9, 0, kSword);
    Give(9, 1, kShield);
    for (int c : {2, 9}) RecalculateCharacter(c, 1);
    BattleState.Auto = 1;
    RecountCountryResources(0);
  }
  // The last hit on the defender missed it.
  static void MarkMiss(int defender) {
    HitRecords[defender][0].Valid = 1;
    HitRecords[defender][0].State = 0;
  }
};

TEST_F(AfterActionTest, CounterFollowsOnlyCounterableArts) {
  struct Case {
    int counterable, followUp, followUpCounterable, attackerBow, attackerSkill98, expected;
  } cases[] = {
      {1, 0, 0, 0, 0, 1},                      // a plain counterable art
      {0, 0, 1, 0, 0, 0},                      // not counterable
      {1, 1, 0, 0, 0, 0},                      // after a follow-up, the follow-up art decides
      {0, 1, 1, 0, 0, 1}, {2, 0, 0, 1, 0, 0},  // bows are never countered on 2
      {2, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 1},  // on 1 they are
      {1, 0, 0, 0, 1, 0},                      // skill 98 of the attacker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counterable << c.followUp << c.followUpCounterable
                                    << c.attackerBow << c.attackerSkill98);
    ArtDefinitions[kArt].Counterable = c.counterable;
    ArtDefinitions[kArt].FollowUpArt = c.followUp ? kFollowUp : 0;
    ArtDefinitions[kFollowUp].Counterable = c.followUpCounterable;
    Give(2, 1, kBow);
    BattleUnits[1].WeaponSlot = c.attackerBow ? 1 : 0;
    Skills(2, {c.attackerSkill98 ? 98 : 0});
    Skills(9, {24, 25});  // weapon counters, sure after a miss
    CharacterStates[2].Hp = CharacterStates[2].MaxHp;
    BattleUnits[7].Command = 1;
    BattleUnits[7].Target = 3;
    BattleUnits[7].ArtOrSlot = 4;
    std::memset(HitRecords, 0, sizeof HitRecords);
    MarkMiss(7);
    EXPECT_EQ(TryCounterattack(1, 7, kArt, c.followUp), c.expected);
    // The defender's own command comes back.
    EXPECT_EQ(BattleUnits[7].Command, 1);
    EXPECT_EQ(BattleUnits[7].Target, 3);
    EXPECT_EQ(BattleUnits[7].ArtOrSlot, 4);
    EXPECT_EQ(BattleUnits[7].CounterFlag, 0);
    // The counter was resolved on the attacker.
    EXPECT_EQ(HitRecords[1][0].Valid == 1 && HitRecords[1][0].Art == 1, c.expected == 1);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(AfterActionTest, FollowUpArts) {
  struct Case {
    int followUp, apCost, targetDown, quick, scope, frontRowFoe, expected;
  } cases[] = {
      {kFollowUp, 0, 0, 1, 0, 1, 1},  {0, 0, 0, 1, 0, 1, 0},  // no follow-up art
      {kFollowUp, 50, 0, 1, 0, 1, 0},                         // not enough Ap
      {kFollowUp, 0, 1, 1, 0, 1, 0},                          // the target is down
      {kFollowUp, 0, 0, 0, 0, 1, 0},                          // a slower user: chance 1 at most
      {kFollowUp, 0, 1, 1, 2, 1, 0},                          // nobody left standing on the side
      {kFollowUp, 0, 0, 1, 1, 0, 0},  // scope 1 needs a foe in the front row
      {kFollowUp, 0, 0, 1, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.followUp << " " << c.apCost << " " << c.targetDown << " "
                                    << c.quick << " " << c.scope << " " << c.frontRowFoe);
    ArtDefinitions[kArt].FollowUpArt = c.followUp;
    ArtDefinitions[kFollowUp].ApCost = c.apCost;
    ArtDefinitions[kFollowUp].Scope = c.scope;
    BattleUnits[7].Down = c.targetDown;
    BattleUnits[7].Row = c.frontRowFoe ? 0 : 1;
    CharacterStates[9].Hp = c.targetDown ? 0 : CharacterStates[9].MaxHp;
    BattleUnits[1].Command = 0;
    BattleUnits[1].ArtOrSlot = kArt;
    BattleUnits[1].Target = 7;
    int hits = 0;
    for (uint32_t seed = 1; seed <= 20; seed++) {
      FixRandomSeeds(seed);
      CharacterStates[9].Hp = c.targetDown ? 0 : CharacterStates[9].MaxHp;
      CharacterStates[2].Dex = c.quick ? 300 : 1;
      CharacterStates[2].Agi = c.quick ? 300 : 1;
      hits += TryFollowUpArt(1, 7, kArt);
      EXPECT_EQ(BattleUnits[1].ArtOrSlot, kArt);
      EXPECT_EQ(BattleUnits[1].ExtraAction, 0);
    }
    if (c.expected) {
      EXPECT_EQ(hits, 20);
    } else {
      EXPECT_LE(hits, c.quick ? 0 : 2);
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(AfterActionTest, SureCounterOnlyAfterAMissWithSkill25) {
  struct Case {
    int skill25, missed, alwaysCounters;
  } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
  // A much faster attacker leaves the defender the least chance.
  CharacterStates[2].Dex = 200;
  CharacterStates[2].Agi = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skill25 << c.missed);
    Skills(9, {24, c.skill25 ? 25 : 0});
    HitRecords[7][0].Valid = 1;
    HitRecords[7][0].State = c.missed ? 0 : 1;
    HitRecords[7][0].Reaction = 0;
    int counters = 0;
    for (uint32_t seed = 1; seed <= 100; seed++) {
      FixRandomSeeds(seed);
      counters += RollCounter(1, 7, 1);
    }
    if (c.alwaysCounters) {
      EXPECT_EQ(counters, 100);
    } else {
      EXPECT_LT(counters, 60);
    }
  }
}

// Against a much faster attacker the counter chance falls to its floor: 10
// with skill 24, 3 without; a miss adds 20 (over 3000 seeds).
TEST_F(AfterActionTest, CounterChanceFloor) {
  struct Case {
    int skill24, missed, low, high;
  } cases[] = {{0, 0, 60, 120}, {1, 0, 240, 360}, {0, 1, 600, 780}};
  CharacterStates[2].Dex = 200;
  CharacterStates[2].Agi = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skill24 << c.missed);
    Skills(9, {c.skill24 ? 24 : 0});
    HitRecords[7][0].Valid = 1;
    HitRecords[7][0].State = c.missed ? 0 : 1;
    HitRecords[7][0].Reaction = 0;
    int counters = 0;
    for (uint32_t seed = 1; seed <= 3000; seed++) {
      FixRandomSeeds(seed);
      counters += RollCounter(1, 7, 1);
    }
    EXPECT_GE(counters, c.low);
    EXPECT_LE(counters, c.high);
  }
}

TEST_F(AfterActionTest, FailedWeaponCounterLetsSkillArtsTry) {
  struct Case {
    int skill24, weaponAffordable, skillArtCounters, expected;
  } cases[] = {
      {1, 1, 1, 1},          // the sword's art 1 first
      {1, 0, 1, kSkillArt},  // the weapon roll fails, the skill art tries
      {0, 1, 1, kSkillArt},  // without 24 only arts that may counter
      {0, 1, 0, 0},         {1, 0, 0, 0},
  };
  MarkMiss(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skill24 << c.weaponAffordable << c.skillArtCounters);
    Skills(9, {c.skill24 ? 24 : 0, 25, kSkillWithArt});
    ArtDefinitions[1].ApCost = c.weaponAffordable ? 0 : 999;
    ArtDefinitions[kSkillArt].AlsoCounter = c.skillArtCounters ? 5 : 0;
    EXPECT_EQ(ChooseCounterArt(1, 7), c.expected);
  }
}

TEST_F(AfterActionTest, SecondWeaponStrikes) {
  ItemDefinitions[kSword].Hands = 1;
  ItemDefinitions[kAxe].Hands = 1;
  ItemDefinitions[kBow].Hands = 2;
  struct Case {
    int pass, firstItem, secondItem, skill, extraStrikes, twoHanded, expectedSlot;
  } cases[] = {
      {0, kSword, kAxe, 147, 1, 0, 1},  // strikes with the axe and keeps it
      {0, kSword, kAxe, 0, 1, 0, 0},    // no skill 147
      {0, kSword, kAxe, 147, 0, 0, 0},  // the art allows no extra strikes
      {0, kSword, kAxe, 147, 1, 1, 0},  // a two-handed weapon in hand
      {0, kBow, kAxe, 147, 1, 0, 0},    // a bow in hand
      {0, kSword, kBow, 147, 1, 0, 0},  // no second melee weapon
      {1, kBow, kBow, 148, 1, 0, 1},    // a second bow
      {1, kBow, kBow, 147, 1, 0, 0},   {1, kSword, kSword, 148, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.pass << " " << c.firstItem << " " << c.secondItem << " " << c.skill);
    Give(2, 0, c.firstItem);
    Give(2, 1, c.secondItem);
    ItemDefinitions[kSword].Hands = c.twoHanded ? 2 : 1;
    Skills(2, {c.skill});
    ArtDefinitions[kArt].ExtraStrikes = c.extraStrikes;
    BattleUnits[1].WeaponSlot = 0;
    BattleUnits[1].Command = 0;
    BattleUnits[1].ArtOrSlot = kArt;
    CharacterStates[9].Hp = CharacterStates[9].MaxHp;
    BattleUnits[7].Down = 0;
    std::memset(HitRecords, 0, sizeof HitRecords);
    TryExtraWeaponStrike(1, 7, kArt, c.pass);
    EXPECT_EQ(BattleUnits[1].WeaponSlot, c.expectedSlot);
    EXPECT_EQ(HitRecords[7][0].Valid == 1 && HitRecords[7][0].Art == (c.pass ? 214 : 213),
              c.expectedSlot == 1);
    EXPECT_EQ(BattleUnits[1].ArtOrSlot, kArt);
    EXPECT_EQ(BattleUnits[1].ExtraAction, 0);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(AfterActionTest, PoisonOnMaxHp80) {
  CharacterStates[2].MaxHp = 80;
  int low = 1000, high = -1000;
  for (uint32_t seed = 1; seed <= 300; seed++) {
    FixRandomSeeds(seed);
    CharacterStates[2].Hp = 80;
    BattleUnits[1].Poison = 1;
    ApplyRoundStartRecovery(1);
    int loss = 80 - CharacterStates[2].Hp;
    low = std::min(low, loss);
    high = std::max(high, loss);
  }
  EXPECT_EQ(low, 8 - 15);  // a negative loss leaves Hp above MaxHp
  EXPECT_EQ(high, 8 + 15);
}

TEST_F(AfterActionTest, PoisonDownsAndKeepsTheStun) {
  CharacterStates[2].MaxHp = 1500;
  CharacterStates[2].Hp = 100;  // 150 +- 15 always downs
  BattleUnits[1].Poison = 3;
  BattleUnits[1].Stun = 1;
  BattleUnits[1].AtMod = 2;
  ApplyRoundStartRecovery(1);
  EXPECT_EQ(CharacterStates[2].Hp, 0);
  EXPECT_EQ(BattleUnits[1].Down, 1);
  EXPECT_EQ(BattleUnits[1].Poison, 0);
  EXPECT_EQ(BattleUnits[1].AtMod, 0);
  EXPECT_EQ(BattleUnits[1].Stun, 1);
  EXPECT_WORLD_VALID();
}

TEST_F(AfterActionTest, RoundStartRecovery) {
  // Vit 10, level 1: the gains are Vit * percentage / 100.
  struct Case {
    int skill, nature, hpMod, inOwnCastle, hpGain, apGain;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},   {90, 0, 0, 0, 25, 0}, {107, 0, 0, 0, 15, 0}, {106, 0, 0, 0, 0, 1},
      {108, 0, 0, 0, 0, 1}, {56, 0, 0, 0, 20, 1}, {0, 2, 0, 0, 20, 1},   {0, 0, 1, 0, 26, 0},
      {0, 0, 0, 1, 15, 1},  {79, 2, 0, 0, 22, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.skill << " " << c.nature << " " << c.hpMod << " " << c.inOwnCastle);
    CharacterStates[2].Vit = 10;
    CharacterStates[2].Level = 1;
    CharacterStates[2].Hp = 1;
    CharacterStates[2].Ap = 0;
    Skills(2, {c.skill});
    CharacterProfiles[2].Nature = c.nature;
    BattleUnits[1].HpMod = c.hpMod;
    Divisions[1].Cell = c.inOwnCastle ? Bases[kPlayer].Cell : 2000;
    ApplyRoundStartRecovery(1);
    EXPECT_EQ(CharacterStates[2].Hp, 1 + c.hpGain);
    EXPECT_EQ(CharacterStates[2].Ap, c.apGain);
  }
}

TEST_F(AfterActionTest, JointAttacksOnlyAfterSingleTargetArts) {
  AddCharacter(3, kPlayer, 100, 10);
  Give(3, 0, kBow);
  Divisions[1].Members[1] = 3;
  CharacterStates[3].Division = 1;
  CharacterStates[3].DivisionSlot = 1;
  CharacterStates[3].Status = 2;
  CharacterStates[3].Cell = 2000;
  CharacterStates[3].Position = 2;
  RecountCountryResources(0);
  Place(2, 3, 1);
  AddArt(5, 1, 5, 0);
  struct Case {
    int command, scope, kind, joins;
  } cases[] = {{0, 0, 1, 1}, {2, 0, 1, 0}, {0, 2, 1, 0}, {0, 1, 1, 0}, {0, 0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.scope << " " << c.kind);
    ArtDefinitions[kArt].Scope = c.scope;
    ArtDefinitions[kArt].Kind = c.kind;
    BattleUnits[1].Command = c.command;
    int joined = 0;
    for (uint32_t seed = 1; seed <= 60; seed++) {
      FixRandomSeeds(seed);
      CharacterStates[9].Hp = CharacterStates[9].MaxHp;
      CharacterStates[3].Dex = 300;  // the chance stays at its cap of 30
      BattleUnits[2].Command = 1;
      BattleUnits[2].Target = 8;
      BattleUnits[2].ArtOrSlot = 3;
      joined += TryJointAttack(1, 7, kArt);
      EXPECT_EQ(BattleUnits[2].Command, 1);
      EXPECT_EQ(BattleUnits[2].Target, 8);
      EXPECT_EQ(BattleUnits[2].ArtOrSlot, 3);
      EXPECT_EQ(BattleUnits[2].ExtraAction, 0);
    }
    if (c.joins) {
      EXPECT_GT(joined, 5);
      EXPECT_LT(joined, 35);
    } else {
      EXPECT_EQ(joined, 0);
    }
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

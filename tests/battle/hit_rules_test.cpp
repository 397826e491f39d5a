/*
 * Pins the hit rules to figures worked out by hand: hit chance, surrounding, damage, the stat term
 * of each formula, critical chance, added-effect estimates and skill counting. The fixture fixes
 * Str, Dex, Level, Formula 2 and Rate 100, so a plain hit chance is 80 and a plain damage is 90.
 * Table tests rerun SetUp for each case, apply a capture-free lambda that edits global records,
 * call the rule and tear down. Rules that draw random numbers run under FixRandomSeeds and are
 * checked by bounds over many seeds, and the estimates are shown to leave both random streams and
 * the hit records as they were.
 */
#include "battle/hit_rules.h"

#include "battle/skill_scope.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

constexpr int kArt = 40;

// Unit 1 (character 2 of division 1) strikes unit 7 (character 9 of
// division 2); both leaders of their side with no Com, so no leader bonus
// blurs the figures.
class HitRulesTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PlacePair(kArt);
    for (int c : {2, 9}) CharacterStates[c].Com = 0;
    ArtDefinitions[kArt].Formula = 2;
    ArtDefinitions[kArt].Rate = 100;
    CharacterStates[2].Str = 30;
    CharacterStates[2].Dex = 20;
    CharacterStates[2].Level = 5;
    CharacterStates[9].Level = 5;
  }
};

TEST_F(HitRulesTest, HitChanceLimitsInTheirOrder) {
  // Traced with h = 110 (Dex 20). Agi 10 gives 110 - 30 = 80; Agi 0 gives 110, cut to 95; Dex 50
  // gives 200, which is kept; Agi 50 gives -40, raised to 10. Evasion doubles v, so Agi 10 gives
  // 110 - 60 = 50. The raised-hit case falls to -190, is floored at 10 and then raised to 30,
  // which fixes the order of the limits. With h = 65, a lowered speed makes v = 30 - 50 and the
  // chance 85.
  struct Case {
    const char* name;
    int dex, agi;  // of attacker and target
    int evasion, hitMod, spdMod;
    int expected;
  } cases[] = {
      // h = 3 Dex + 45 + Level 5; v = 3 Agi.
      {"plain", 20, 10, 0, 0, 0, 80},
      {"96..149 become 95", 20, 0, 0, 0, 0, 95},
      {"150 and more stays", 50, 0, 0, 0, 0, 200},
      {"below 10 becomes 10", 20, 50, 0, 0, 0, 10},
      {"evading target: at most 50", 20, 0, 1, 0, 0, 50},
      {"evading doubles the evasion", 20, 10, 1, 0, 0, 50},
      {"raised hit: at least 30, after the floor", 20, 50, 1, 1, 0, 30},
      {"lowered hit: at most 70", 20, 0, 0, -1, 0, 70},
      {"raised speed: at most 80", 50, 0, 0, 0, 1, 80},
      {"lowered speed: at least 30", 20, 50, 0, 0, -1, 30},
      // h = 65 with Dex 5; the speed terms of the evasion without their limits.
      {"lowered speed: evasion - 50", 5, 10, 0, 0, -1, 85},
      {"raised speed: evasion + 30", 5, 0, 0, 0, 1, 35},
  };
  // These cases run without a fresh SetUp; each one sets all five inputs, so nothing carries over
  // between them.
  for (const Case& c : cases) {
    CharacterStates[2].Dex = c.dex;
    CharacterStates[9].Agi = c.agi;
    BattleUnits[7].EvasionRound = c.evasion;
    BattleUnits[1].HitMod = c.hitMod;
    BattleUnits[7].SpdMod = c.spdMod;
    EXPECT_EQ(ComputeHitChance(1, 7, kArt), c.expected) << c.name;
  }
}

TEST_F(HitRulesTest, HitChanceTerms) {
  // Worked from h = 110 and v = 30. Ap 2 halves v to 15, giving 95. A Com of 7 adds 7, giving 87.
  // Skill 55 with Agi 20 gives 110 - 60 + 20 = 70. Skill 101 on the target takes 5 / 2 + 15 = 17
  // off 80, giving 63.
  struct Case {
    const char* name;
    // A capture-free lambda converts to this plain function pointer, so each case can only change
    // the global records.
    void (*set)();
    int expected;
  } cases[] = {
      {"plain", [] {}, 80},
      {"target low on Ap halves its evasion", [] { CharacterStates[9].Ap = 2; }, 95},
      {"two counts of skill 153 against a physical art",
       [] {
         CharacterProfiles[9].EquippedSkills[0] = CharacterProfiles[9].EquippedSkills[1] = 153;
       },
       50},
      {"skill 154 does not guard against a physical art",
       [] { CharacterProfiles[9].EquippedSkills[0] = 154; }, 80},
      {"axe with a weapon art",
       [] {
         ArtDefinitions[kArt].WeaponKind = 4;
         Give(2, 0, kAxe);
       },
       69},
      {"hard mode: both foes",
       [] {
         ScenarioState.HardMode = 1;
         ScenarioState.PlayerCountry = 5;
       },
       88},
      {"no hard-mode term without HardMode", [] { ScenarioState.PlayerCountry = 5; }, 80},
      {"leader bonus of the attacker", [] { CharacterStates[2].Com = 7; }, 87},
      {"no leader bonus while the leader unit is down",
       [] {
         CharacterStates[9].Com = 7;
         BattleUnits[7].Down = 1;
       },
       80},
      // h = 110, v = 30 unless set.
      {"skill 55: the target's level + 15",
       [] {
         Skills(2, {55});
         CharacterStates[9].Agi = 20;
       },
       70},
      {"skill 67 of the attacker", [] { Skills(2, {67}); }, 90},
      {"skill 67 of the target", [] { Skills(9, {67}); }, 70},
      {"skill 101: half the target's level + 15", [] { Skills(9, {101}); }, 63},
      {"skill 35 of the attacker's leader", [] { Skills(2, {35}); }, 90},
      {"skill 35 of the target's leader", [] { Skills(9, {35}); }, 70},
      {"map art effect 4 on the attacker", [] { Divisions[1].MapArtEffect = 4; }, 90},
      {"map art effect 4 on the target is nothing", [] { Divisions[2].MapArtEffect = 4; }, 80},
      {"map art effect 6 on the target", [] { Divisions[2].MapArtEffect = 6; }, 70},
      {"map art effect 6 on the attacker is nothing", [] { Divisions[1].MapArtEffect = 6; }, 80},
  };
  for (const Case& c : cases) {
    SetUp();
    CharacterStates[9].Agi = 10;
    // set runs after the Agi reset, so a case can still change Agi, as the skill 55 case does.
    c.set();
    EXPECT_EQ(ComputeHitChance(1, 7, kArt), c.expected) << c.name;
    TearDown();
  }
}

TEST_F(HitRulesTest, TargetsThatCannotEvade) {
  CharacterStates[9].Agi = 200;
  // Agi 200 puts v at 600, which floors the plain chance at 10. Any one of Paralysis, Condition3
  // or Stun lifts the chance to 9999 and makes all 20 rolls land.
  for (int which = 0; which < 3; which++) {
    SetUp();
    CharacterStates[9].Agi = 200;
    // Pointers to the three fields let each pass set only the one that which selects.
    int32_t* field[] = {&BattleUnits[7].Paralysis, &BattleUnits[7].Condition3,
                        &BattleUnits[7].Stun};
    *field[which] = 1;
    EXPECT_EQ(ComputeHitChance(1, 7, kArt), 9999) << which;
    int hits = 0;
    for (int n = 0; n < 20; n++) hits += RollHit(1, 7, kArt);
    EXPECT_EQ(hits, 20) << which;
    TearDown();
  }
  SetUp();
  CharacterStates[9].Agi = 200;
  EXPECT_EQ(ComputeHitChance(1, 7, kArt), 10);
  // Covering is set after the chance of 10 has been checked, and every one of the 20 rolls that
  // follow must still land.
  BattleUnits[7].Covering = 1;
  int hits = 0;
  for (int n = 0; n < 20; n++) hits += RollHit(1, 7, kArt);
  EXPECT_EQ(hits, 20) << "a covering unit is always hit";
}

TEST_F(HitRulesTest, SurroundedDivisionEvadesLess) {
  // A surrounded target keeps 70 percent of v, so 110 - 21 = 89.
  CharacterStates[9].Agi = 10;
  int centre = Divisions[2].Cell;
  int ids[] = {3, 4, 5};
  // The three new player divisions sit at offsets +1, -kMapColumns and +kMapColumns from the
  // target division's cell.
  int cells[] = {centre + 1, centre - kMapColumns, centre + kMapColumns};
  EXPECT_EQ(IsDivisionSurrounded(7), 0) << "one hostile neighbour";
  for (int k = 0; k < 3; k++) {
    AddCharacter(ids[k], kPlayer, 100, 10);
    AddDivision(10 + k, kPlayer, {ids[k]}, cells[k]);
  }
  EXPECT_EQ(IsDivisionSurrounded(7), 1);
  EXPECT_EQ(ComputeHitChance(1, 7, kArt), 89);  // v = 30 * 70 / 100 = 21
  CharacterProfiles[9].EquippedSkills[0] = 156;
  EXPECT_EQ(IsDivisionSurrounded(7), 0) << "skill 156 keeps the division free";
}

TEST_F(HitRulesTest, DamageEstimates) {
  // B = (Dex + 2 Str) * 150 / 100 + 10 = 130; D = 4 Vit = 40; X = 90.
  struct Case {
    const char* name;
    void (*set)();
    int critical;
    int expected;
  } cases[] = {
      {"plain", [] {}, 0, 90},
      {"critical", [] {}, 1, 108},
      {"target in the back row", [] { BattleUnits[7].Row = 1; }, 0, 72},
      {"raised defence of the target", [] { BattleUnits[7].DfMod = 1; }, 0, 67},
      {"lowered defence of the target", [] { BattleUnits[7].DfMod = -1; }, 0, 100},
      {"level ahead", [] { CharacterStates[2].Level = 10; }, 0, 99},
      {"leader guard: two standing",
       [] {
         // Two more units are placed; the table expects two standing ones to cut 90 to 75, and
         // only one standing to cut it to 82.
         Place(8, 10, 2);
         Place(9, 11, 2);
       },
       0, 75},
      {"leader guard: one of two down",
       [] {
         Place(8, 10, 2);
         Place(9, 11, 2);
         BattleUnits[9].Down = 1;
       },
       0, 82},
      {"back row, reach 0, bare hands", [] { BattleUnits[1].Row = 1; }, 0, 72},
      {"front row, long reach", [] { ArtDefinitions[kArt].Reach = 2; }, 0, 72},
      {"back row with skill 128",
       [] {
         BattleUnits[1].Row = 1;
         CharacterProfiles[2].EquippedSkills[0] = 128;
       },
       0, 90},
      {"karma 100, mode 0", [] { CharacterProfiles[2].Karma = 100; }, 0, 104},
      {"karma 100, mode 1",
       [] {
         CharacterProfiles[2].Karma = 100;
         ArtDefinitions[kArt].KarmaMode = 1;
       },
       0, 45},
      {"karma 100, mode 2",
       [] {
         CharacterProfiles[2].Karma = 100;
         ArtDefinitions[kArt].KarmaMode = 2;
       },
       0, 112},
      {"karma 0, mode 0", [] { CharacterProfiles[2].Karma = 0; }, 0, 75},
      {"karma 0, mode 1",
       [] {
         CharacterProfiles[2].Karma = 0;
         ArtDefinitions[kArt].KarmaMode = 1;
       },
       0, 112},
      {"karma 0, mode 2",
       [] {
         CharacterProfiles[2].Karma = 0;
         ArtDefinitions[kArt].KarmaMode = 2;
       },
       0, 45},
      {"karma 50, mode 1", [] { ArtDefinitions[kArt].KarmaMode = 1; }, 0, 90},
      {"karma 50, mode 2", [] { ArtDefinitions[kArt].KarmaMode = 2; }, 0, 90},
      {"spirit target, physical: 50 percent", [] { CharacterProfiles[9].Nature = 3; }, 0, 25},
      {"skill 66 counts as spirit", [] { CharacterProfiles[9].EquippedSkills[0] = 66; }, 0, 25},
      {"magical art", [] { ArtDefinitions[kArt].AttackType = 1; }, 0, 70},
      {"spirit target, magical: 130 percent",
       [] {
         ArtDefinitions[kArt].AttackType = 1;
         CharacterProfiles[9].Nature = 3;
       },
       0, 109},
      {"weapon art with a sword: + At",
       [] {
         // The sword adds its At of 12 to B, so 142 - 40 = 102. A RequiredLevel of 6, above the
         // attacker's level of 5, drops that At and leaves 90.
         ArtDefinitions[kArt].WeaponKind = 1;
         Give(2, 0, kSword);
       },
       0, 102},
      // (130 + At 12) * 85 / 100 - 40 = 80, and the lowered defence is worth 80 / 10.
      {"spirit target, weapon with an effect: 85 percent",
       [] {
         ArtDefinitions[kArt].WeaponKind = 1;
         Give(2, 0, kSword);
         CharacterEquipmentSets[2].Slots[0].ExKind = 5;
         CharacterEquipmentSets[2].Slots[0].ExHit = -999;
         CharacterProfiles[9].Nature = 3;
       },
       0, 88},
      // 142 * 155 / 100 - 60 = 160, plus 16 for the condition.
      {"spirit target, magical weapon art with an effect: 155 percent",
       [] {
         ArtDefinitions[kArt].WeaponKind = 1;
         ArtDefinitions[kArt].AttackType = 1;
         Give(2, 0, kSword);
         CharacterEquipmentSets[2].Slots[0].ExKind = 5;
         CharacterProfiles[9].Nature = 3;
       },
       0, 176},
      {"too high a weapon level adds no At",
       [] {
         ArtDefinitions[kArt].WeaponKind = 1;
         Give(2, 0, kSword);
         ItemDefinitions[kSword].RequiredLevel = 6;
       },
       0, 90},
      {"three counts of skill 45",
       [] {
         Skills(9, {45, 45, 45});
       },
       0, 49},
      {"resistance below 0 still deals 1",
       [] {
         // Six counts of skill 45 plus the shield's seventh take the figure below 0, and the
         // expected result is still 1.
         Skills(9, {45, 45, 45, 45, 45, 45});
         Give(9, 0, kShield);
         CharacterEquipmentSets[9].Slots[0].Df = 0;
         CharacterEquipmentSets[9].Slots[0].Skill = 45;
       },
       0, 1},
      {"hard mode: foe target",
       [] {
         // With HardMode set, PlayerCountry decides the side: a foe target gives 76 and a foe
         // attacker gives 108.
         ScenarioState.HardMode = 1;
         ScenarioState.PlayerCountry = kPlayer;
       },
       0, 76},
      {"hard mode: foe attacker",
       [] {
         ScenarioState.HardMode = 1;
         ScenarioState.PlayerCountry = kRival;
       },
       0, 108},
      {"no hard-mode term without HardMode", [] { ScenarioState.PlayerCountry = 5; }, 0, 90},
      {"follow-up art: 120 percent", [] { ArtDefinitions[kArt].FollowUpArt = 3; }, 0, 108},
      {"formula 0 takes the power",
       [] {
         // Formula 0 uses the art's Power in place of the stat term: 100 - 40 = 60.
         ArtDefinitions[kArt].Formula = 0;
         ArtDefinitions[kArt].Power = 100;
       },
       0, 60},
      // The terms of the attack: B = 130 unless set.
      {"skill 35 of the attacker's leader: + 10 before the rate", [] { Skills(2, {35}); }, 0, 100},
      {"level power: + 4 levels", [] { ArtDefinitions[kArt].LevelPower = 1; }, 0, 110},
      {"load term 2 without a load: + 20", [] { ArtDefinitions[kArt].LoadTerm = 2; }, 0, 110},
      {"load term 1 without a load", [] { ArtDefinitions[kArt].LoadTerm = 1; }, 0, 90},
      {"load term 1 with a load",
       [] {
         // With Str 30 and Vit 10, a Wt of 18 leaves a load of 5. Load term 1 adds the load to B
         // (135 - 40 = 95). Load term 2 adds 20 less the load (145 - 40 = 105), and the full 20
         // when there is no load.
         ArtDefinitions[kArt].LoadTerm = 1;
         Give(2, 1, kShield);
         CharacterEquipmentSets[2].Slots[1].Wt = 18;  // load 18 - (Str + Vit) / 3 = 5
       },
       0, 95},
      {"load term 2 with a load",
       [] {
         ArtDefinitions[kArt].LoadTerm = 2;
         Give(2, 1, kShield);
         CharacterEquipmentSets[2].Slots[1].Wt = 18;  // load 18 - (Str + Vit) / 3 = 5
       },
       0, 105},
      {"map art effect 2: physical + 5 percent", [] { Divisions[1].MapArtEffect = 2; }, 0, 96},
      {"map art effect 9 is for magic", [] { Divisions[1].MapArtEffect = 9; }, 0, 90},
      {"map art effect 9: magical + 5 percent",
       [] {
         // Map art effect 2 raises B: 130 * 105 / 100 = 136 gives 96 for a physical art, and 130 *
         // 103 / 100 = 133 gives 93 for a mixed one. Effect 9 does the same only for a magical
         // art: 136 - 60 = 76.
         Divisions[1].MapArtEffect = 9;
         ArtDefinitions[kArt].AttackType = 1;
       },
       0, 76},
      {"map art effect 2: mixed + 3 percent",
       [] {
         Divisions[1].MapArtEffect = 2;
         ArtDefinitions[kArt].AttackType = 2;
       },
       0, 93},
      {"element art with skill element + 108: + 6 percent",
       [] {
         // Skill element + 108 matches element 1 as skill 109, and skill 114 raises arts of
         // element 1 as well as 3. Each adds 6 percent to B: 130 * 106 / 100 = 137 gives 97, and
         // both together give 145 and 105. An art with no element gets neither.
         ArtDefinitions[kArt].Element = 1;
         Skills(2, {109});
       },
       0, 97},
      {"element art with skill 114: + 6 percent",
       [] {
         ArtDefinitions[kArt].Element = 3;
         Skills(2, {114});
       },
       0, 97},
      {"element art with both",
       [] {
         ArtDefinitions[kArt].Element = 1;
         Skills(2, {109, 114});
       },
       0, 105},
      {"no element, no element bonus",
       [] {
         Skills(2, {109, 114});
       },
       0, 90},
      {"another element's skill",
       [] {
         ArtDefinitions[kArt].Element = 2;
         Skills(2, {109});
       },
       0, 90},
      // The terms of the defence: D = 40 unless set.
      {"skill 35 of the target's leader: + 10", [] { Skills(9, {35}); }, 0, 80},
      {"skill 54: the target's level + 20", [] { Skills(9, {54}); }, 0, 65},
      {"skill 56 of the attacker: defence 90 percent", [] { Skills(2, {56}); }, 0, 94},
      {"defence ignored by half", [] { ArtDefinitions[kArt].DefenceIgnore = 50; }, 0, 110},
      {"defence ignored whole", [] { ArtDefinitions[kArt].DefenceIgnore = 100; }, 0, 130},
      // The final percentage: 90 unless set.
      {"map art effect 3 on the target: physical - 10", [] { Divisions[2].MapArtEffect = 3; }, 0,
       81},
      {"map art effect 10 on the target: magical - 10",
       [] {
         // Target-side effects scale the final figure: 90 * 90 / 100 = 81 for effect 3 on a
         // physical art, 70 * 90 / 100 = 63 for effect 10 on a magical one, and 90 * 94 / 100 = 84
         // for effect 3 on a mixed art.
         Divisions[2].MapArtEffect = 10;
         ArtDefinitions[kArt].AttackType = 1;
       },
       0, 63},
      {"map art effect 10 is for magic", [] { Divisions[2].MapArtEffect = 10; }, 0, 90},
      {"map art effect 3: mixed - 6",
       [] {
         Divisions[2].MapArtEffect = 3;
         ArtDefinitions[kArt].AttackType = 2;
       },
       0, 84},
      {"skill 99 in a counter: + 15",
       [] {
         // Skill 99 adds 15 percent only while the attacker's CounterFlag is set: 90 * 115 / 100 =
         // 103. The nature skills also scale the final figure, so skill 77 turns the spirit's 25
         // into 28.
         Skills(2, {99});
         BattleUnits[1].CounterFlag = 1;
       },
       0, 103},
      {"skill 99 outside a counter", [] { Skills(2, {99}); }, 0, 90},
      {"a counter without skill 99", [] { BattleUnits[1].CounterFlag = 1; }, 0, 90},
      {"skill 74 against nature 0: + 5", [] { Skills(2, {74}); }, 0, 94},
      {"skill 74 against nature 1",
       [] {
         Skills(2, {74});
         CharacterProfiles[9].Nature = 1;
       },
       0, 90},
      {"skill 75 against nature 1: + 15",
       [] {
         Skills(2, {75});
         CharacterProfiles[9].Nature = 1;
       },
       0, 103},
      {"skill 76 against nature 2: + 15",
       [] {
         Skills(2, {76});
         CharacterProfiles[9].Nature = 2;
       },
       0, 103},
      {"skill 76 against nature 1",
       [] {
         Skills(2, {76});
         CharacterProfiles[9].Nature = 1;
       },
       0, 90},
      {"skill 77 against a spirit: + 15",
       [] {
         Skills(2, {77});
         CharacterProfiles[9].Nature = 3;
       },
       0, 28},
      {"skill 77 against nature 0", [] { Skills(2, {77}); }, 0, 90},
      // Resistance.
      {"element resisted by skill element + 115: - 50 percent",
       [] {
         // Resistance takes a percentage off the final figure. Skill element + 115 (116 for
         // element 1) halves 90 to 45, and skill 32 takes 30 percent to leave 63; skill 32 does
         // nothing to an art with no element.
         ArtDefinitions[kArt].Element = 1;
         Skills(9, {116});
       },
       0, 45},
      {"element resisted by skill 32: - 30 percent",
       [] {
         ArtDefinitions[kArt].Element = 1;
         Skills(9, {32});
       },
       0, 63},
      {"skill 32 against no element", [] { Skills(9, {32}); }, 0, 90},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set();
    // Every case estimates with kDamageInHand, which uses the weapon the attacker currently holds.
    EXPECT_EQ(ComputeDamage(1, 7, kArt, c.critical, kDamageInHand), c.expected) << c.name;
    TearDown();
  }
}

// The staff formula: (Mag - staff Mag) x 5 + staff Mag, raised for the staff's
// Mag from 6, and the defence lowered from 8 (Mag 20, defence 40).
TEST_F(HitRulesTest, StaffFormula) {
  struct Case {
    int staffMag;  // -1 no weapon
    int expected;
  } cases[] = {{-1, 60}, {5, 40}, {6, 76}, {7, 112}, {8, 200}, {9, 288}, {10, 376}, {11, 464}};
  // Traced: staff Mag 5 gives (20 - 5) x 5 + 5 = 80, and 80 - 40 = 40. The table then rises by 36
  // a step up to Mag 7, and by 88 a step from Mag 8.
  for (const Case& c : cases) {
    SetUp();
    ArtDefinitions[kArt].Formula = 8;
    // Every slot is cleared first, so the no-weapon case holds nothing and the other cases hold
    // only the staff.
    for (ItemRecord& slot : CharacterEquipmentSets[2].Slots) slot = ItemRecord{};
    if (c.staffMag >= 0) {
      Give(2, 0, kStaff);
      CharacterEquipmentSets[2].Slots[0].Mag = c.staffMag;
    }
    CharacterStates[2].Mag = 20;
    EXPECT_EQ(ComputeDamage(1, 7, kArt, 0, kDamageInHand), c.expected) << c.staffMag;
    TearDown();
  }
}

// The stat term of every formula (Str 30, Dex 20, Agi 7, Mag 11, Vit 13,
// level 5); formula 1 by the weapon type.
TEST(StatTermTest, EveryFormula) {
  // A plain TEST with no fixture, since ComputeStatTerm takes the state and the weapon type
  // directly. Formula 2 gives Dex + 2 Str = 80, the figure the damage tests build B from, and
  // formulas 0 and 14 give 0.
  CharacterState s{};
  s.Str = 30;
  s.Dex = 20;
  s.Agi = 7;
  s.Mag = 11;
  s.Vit = 13;
  s.Level = 5;
  struct Case {
    int formula, weaponType, expected;
  } cases[] = {
      {0, 0, 0},  {1, 0, 125}, {1, 1, 80},  {1, 2, 80}, {1, 3, 75},  {1, 4, 90},
      {1, 5, 70}, {1, 6, 60},  {1, 7, 75},  {1, 8, 80}, {1, 9, 80},  {2, 4, 80},
      {3, 0, 70}, {4, 0, 33},  {5, 0, 60},  {6, 0, 57}, {7, 0, 61},  {8, 0, 33},
      {9, 0, 90}, {10, 0, 47}, {11, 0, 39}, {12, 0, 5}, {13, 0, 51}, {14, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeStatTerm(c.formula, s, c.weaponType), c.expected)
        << "formula " << c.formula << " weapon " << c.weaponType;
  }
}

TEST_F(HitRulesTest, HitsShareTheDamage) {
  // Power 50 against defence 40: X = 10; karma 100 in mode 1 halves it to 5,
  // two counts of skill 45 leave 3.
  ArtDefinitions[kArt].Formula = 0;
  ArtDefinitions[kArt].Power = 50;
  ArtDefinitions[kArt].HitCount = 4;
  ArtDefinitions[kArt].KarmaMode = 1;
  CharacterProfiles[2].Karma = 100;
  Skills(9, {45, 45});
  // kDamageInHand and kDamageBestWeapon give the art's total of 3. kDamageHit gives one hit's
  // share, 1 of 3 over 4 hits, and the test allows kDamageWholeArt to be 2 or 3 under every seed.
  EXPECT_EQ(ComputeDamage(1, 7, kArt, 0, kDamageInHand), 3);
  EXPECT_EQ(ComputeDamage(1, 7, kArt, 0, kDamageBestWeapon), 3);
  for (uint32_t seed = 1; seed < 20; seed++) {
    FixRandomSeeds(seed);
    EXPECT_EQ(ComputeDamage(1, 7, kArt, 0, kDamageHit), 1) << seed;
    int whole = ComputeDamage(1, 7, kArt, 0, kDamageWholeArt);
    EXPECT_GE(whole, 2) << seed;
    EXPECT_LE(whole, 3) << seed;
  }
  // Spread 1: 90 + RollRandom(20) on X = 90 before the hits.
  ArtDefinitions[kArt] = ArtDefinition{};
  AddArt(kArt, 1, 0, 0);
  ArtDefinitions[kArt].Formula = 2;
  ArtDefinitions[kArt].Rate = 100;
  ArtDefinitions[kArt].Spread = 1;
  CharacterProfiles[2].Karma = 50;
  Skills(9, {0, 0});
  for (uint32_t seed = 1; seed < 40; seed++) {
    FixRandomSeeds(seed);
    int x = ComputeDamage(1, 7, kArt, 0, kDamageHit);
    // 90 * 90 / 100 = 81 is the lowest spread result the test accepts.
    EXPECT_GE(x, 81) << seed;
    EXPECT_LE(x, 99) << seed;
  }
  ArtDefinitions[kArt].Spread = 7;  // no meaning: no spread
  EXPECT_EQ(ComputeDamage(1, 7, kArt, 0, kDamageHit), 90);
}

TEST_F(HitRulesTest, BestWeaponEstimate) {
  ArtDefinitions[kArt].WeaponKind = 10;
  Give(2, 0, kStaff);  // At 6
  Give(2, 1, kAxe);    // At 14
  BattleUnits[1].WeaponSlot = 0;
  // WeaponKind 10 lets both weapons serve. The staff in slot 0 gives 130 + 6 - 40 = 96 and the axe
  // in slot 1 gives 130 + 14 - 40 = 104. The estimate only considers slot 1, while
  // SelectWeaponForArt returns it and moves WeaponSlot there.
  EXPECT_EQ(ComputeDamage(1, 7, kArt, 0, kDamageInHand), 96);
  EXPECT_EQ(ComputeDamage(1, 7, kArt, 0, kDamageBestWeapon), 104);
  EXPECT_EQ(BattleUnits[1].WeaponSlot, 0) << "the estimate keeps the weapon in hand";
  EXPECT_EQ(SelectWeaponForArt(1, kArt, 10, 0), 1);
  EXPECT_EQ(BattleUnits[1].WeaponSlot, 1);
}

TEST_F(HitRulesTest, CriticalChance) {
  // c = Dex(a) + bonus - Dex(t), at least 1.
  CharacterStates[2].Dex = 10;
  CharacterStates[9].Dex = 200;
  int crits = 0;
  for (uint32_t seed = 1; seed < 300; seed++) {
    FixRandomSeeds(seed);
    crits += RollCritical(1, 7, kArt);
  }
  EXPECT_GT(crits, 0) << "at least 1 percent";
  EXPECT_LT(crits, 15);
  CharacterStates[9].Dex = 0;
  CharacterStates[2].Dex = 70;
  ArtDefinitions[kArt].CriticalBonus = 30;
  crits = 0;
  for (uint32_t seed = 1; seed < 100; seed++) {
    FixRandomSeeds(seed);
    crits += RollCritical(1, 7, kArt);
  }
  EXPECT_EQ(crits, 99) << "100 percent";
}

// The weapon's condition counts as a second one only for a weapon art and
// with skill 164: here an Ap drain of 100 * 70 % on 85 % of the hit of 50.
TEST_F(HitRulesTest, EstimateCountsTheSecondConditionOnlyWithSkill164) {
  ArtDefinitions[kArt].ExKind = 13;
  ArtDefinitions[kArt].ExAmount = 40;
  Give(2, 0, kSword);
  CharacterEquipmentSets[2].Slots[0].ExKind = 12;
  CharacterEquipmentSets[2].Slots[0].ExAmount = 100;
  CharacterStates[2].MaxAp = 100;
  CharacterStates[2].Ap = 20;
  // The lambda captures nothing and edits globals, so each call replaces the art's WeaponKind and
  // the attacker's skills before estimating against a hit of 50.
  auto estimate = [](int weaponKind, int skill) {
    ArtDefinitions[kArt].WeaponKind = weaponKind;
    Skills(2, {skill});
    return EstimateAddedEffects(1, 7, kArt, 50);
  };
  const int plain = estimate(1, 0);
  EXPECT_GT(plain, 0) << "the art's own condition";
  EXPECT_EQ(estimate(1, 164), plain + 29);
  EXPECT_EQ(estimate(0, 164), plain) << "no weapon art";
  // At Ap 90 of MaxAp 100 only 10 Ap of room is left, so the drain adds 10 instead of 29.
  CharacterStates[2].Ap = 90;
  EXPECT_EQ(estimate(1, 164), plain + 10) << "the drain fills the room left";
}

TEST_F(HitRulesTest, EstimatesDrawNoRandomNumber) {
  ArtDefinitions[kArt].Spread = 2;
  ArtDefinitions[kArt].Element = 1;
  ArtDefinitions[kArt].ExKind = 13;
  ArtDefinitions[kArt].ExAmount = 40;
  ArtDefinitions[kArt].WeaponKind = 10;
  Give(2, 0, kSword);
  CharacterEquipmentSets[2].Slots[0].ExKind = 12;
  CharacterEquipmentSets[2].Slots[0].ExAmount = 10;
  Skills(2, {164, 170});
  CharacterStates[2].Hp = 100;
  HitRecords[7][0].Amount = 77;
  // One draw is taken from each random stream after seeding 11, then the seed is set again; if
  // none of the calls below draws, the next draws repeat those figures. Slot 0 holds 77 so that
  // any write by the estimates would show.
  FixRandomSeeds(11);
  int roll = RollRandom(1000), std = StdRand();
  FixRandomSeeds(11);
  EXPECT_GT(ComputeDamage(1, 7, kArt, 0, kDamageBestWeapon), 0);
  EXPECT_GT(ComputeDamage(1, 7, kArt, 1, kDamageInHand), 0);
  ComputeHitChance(1, 7, kArt);
  EXPECT_GT(EstimateAddedEffects(1, 7, kArt, 50), 0);
  RollAddedCondition(1, 7, kArt, 0, kConditionChance, kFirstCondition);
  ComputeElementDamage(1, 7, kArt, 13, 40, kFirstCondition);
  EXPECT_EQ(RollRandom(1000), roll);
  EXPECT_EQ(StdRand(), std);
  EXPECT_EQ(HitRecords[7][0].Amount, 77) << "estimates leave the hit records as they were";
  EXPECT_EQ(HitRecords[7][0].Condition1, 0);
}

}  // namespace

namespace {

TEST_F(HitRulesTest, SkillScopeCountsAsTheCharacterRecords) {
  Skills(2, {45, 45, 0, 200, 3});
  Give(2, 4, kShield);
  CharacterEquipmentSets[2].Slots[4].Skill = 45;
  Skills(9, {66});
  Place(8, 10, 2);
  AddCharacter(10, kRival, 100, 10);
  Skills(10, {18});
  // Each id, including 0, -1, 251 and 300, must count the same through SkillScope as through
  // CountCharacterSkill for the characters of units 1, 7 and 8 (2, 9 and 10).
  for (int skill : {0, 3, 18, 45, 66, 200, 251, 300, -1}) {
    int outside[3] = {CountCharacterSkill(2, skill), CountCharacterSkill(9, skill),
                      CountCharacterSkill(10, skill)};
    SkillScope outer(1, 7);
    EXPECT_EQ(SkillScope::UnitSkillCount(1, skill), outside[0]) << skill;
    EXPECT_EQ(SkillScope::UnitSkillCount(7, skill), outside[1]) << skill;
    EXPECT_EQ(SkillScope::UnitSkillCount(8, skill), outside[2])
        << skill << ": a unit outside the scope";
    // inner opens while outer is still live. At the end of each pass inner is destroyed before
    // outer, so every pass begins with no scope open.
    SkillScope inner(8, 0);
    EXPECT_EQ(SkillScope::UnitSkillCount(8, skill), outside[2]) << skill;
    EXPECT_EQ(SkillScope::UnitSkillCount(7, skill), outside[1])
        << skill << ": the outer scope still answers";
  }
  // Two equipped counts and the shield's Skill of 45 make 3.
  EXPECT_EQ(CountCharacterSkill(2, 45), 3);
}

}  // namespace

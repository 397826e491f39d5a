/*
 * Tests the rules for choosing and checking a unit's art: Ap cost and level requirement under
 * skills, each item's weapon attack art, which slot serves an art, the fallback for a command the
 * unit cannot pay for, and a character's armour and load sums. Each test sets up characters
 * through the BattleTest fixture, sets one condition per table case, calls the rule function
 * directly and checks its return value or the battle unit fields it writes. Cases in one test run
 * in order on shared state, so most loops call AddCharacter or PlaceUnit again before setting up
 * their case.
 */
#include "battle/hit_rules.h"
#include "tests/battle/battle_fixture.h"

namespace {

// PlaceUnit calls AddCharacter each time before binding character 2 to unit 1, so a case that
// calls it starts from that state again.
class ArtRulesTest : public BattleTest {
 protected:
  // Unit 1 holds character 2 in the given row.
  void PlaceUnit(int row) {
    AddCharacter(2, kPlayer, 100, 10);
    BattleUnits[1].Character = 2;
    BattleUnits[1].Row = row;
  }
};

// Art 40 costs 10 Ap. Skill 6 brings it to 8, and skill 91 raises it to 16, or to 24 with 155.
// Skill 70 changes only art 41, which AddArt creates with 3 instead of 1: with skills 6 and 70 it
// costs 4, while art 40 stays at 8.
TEST_F(ArtRulesTest, ApCostBySkills) {
  AddArt(40, 1, 0, 10);
  AddArt(41, 3, 0, 10);
  struct Case {
    int art;
    std::initializer_list<int> skills;
    int expected;
  } cases[] = {
      {40, {}, 10},     {40, {6}, 8},   {41, {6, 70}, 4},
      {40, {6, 70}, 8}, {40, {91}, 16}, {40, {91, 155}, 24},
  };
  for (const Case& c : cases) {
    AddCharacter(2, kPlayer, 100, 10);
    // Clears the equipped skills so a shorter skill list does not keep skills from the previous
    // case; k counts the skills for the failure message.
    std::memset(CharacterProfiles[2].EquippedSkills, 0, sizeof CharacterProfiles[2].EquippedSkills);
    int k = 0;
    for (int s : c.skills) CharacterProfiles[2].EquippedSkills[k++] = s;
    EXPECT_EQ(ComputeArtApCost(2, c.art), c.expected) << "art " << c.art << " skills " << k;
  }
}

// The art needs level 10. With skill 49 alone, level 6 passes but level 5 fails. With skill 56
// added as well, level 2 passes.
TEST_F(ArtRulesTest, LevelRequirementLoweredBySkills49And56) {
  AddArt(40, 1, 0, 0);
  ArtDefinitions[40].Level = 10;
  AddCharacter(2, kPlayer, 100, 10);
  CharacterStates[2].Level = 6;
  EXPECT_EQ(MeetsArtLevelRequirement(2, 40), 0);
  CharacterProfiles[2].EquippedSkills[0] = 49;
  EXPECT_EQ(MeetsArtLevelRequirement(2, 40), 1);
  CharacterStates[2].Level = 5;
  EXPECT_EQ(MeetsArtLevelRequirement(2, 40), 0);
  CharacterProfiles[2].EquippedSkills[1] = 56;
  CharacterStates[2].Level = 2;
  EXPECT_EQ(MeetsArtLevelRequirement(2, 40), 1);
}

// Item 0, the shield, item 32 and the out-of-range ids -4 and 9999 all give the bare-hands art 14,
// while item 33 gives 0. Item 31's own Art field (45) takes precedence over what its kind would
// give.
TEST_F(ArtRulesTest, WeaponAttackArtOfItems) {
  AddItem(30, 8, 5, 0);
  AddItem(31, 3, 5, 0);
  ItemDefinitions[31].Art = 45;
  AddItem(32, 12, 0, 0);
  AddItem(33, 0, 0, 0);
  struct Case {
    int item;
    int art;
  } cases[] = {{0, 14},       {kStaff, 7}, {kSword, 1}, {kBow, 5}, {30, 1},   {31, 45},
               {kShield, 14}, {32, 14},    {33, 0},     {-4, 14},  {9999, 14}};
  for (const Case& c : cases) EXPECT_EQ(GetWeaponAttackArt(c.item), c.art) << "item " << c.item;
}

// The row decides between melee and bow, whatever slot each one is in. The chosen slot is written
// to WeaponSlot and its art to ArtOrSlot as an art command.
TEST_F(ArtRulesTest, DefaultWeaponByRow) {
  struct Case {
    int row;
    int first, second;  // items in slots 0 and 1
    int slot;
    int art;
  } cases[] = {
      {0, kBow, kSword, 1, 1},  // front row: the sword, though the bow is first
      {0, kSword, kBow, 0, 1}, {1, kSword, kBow, 1, 5},       // back row: the bow
      {1, kBow, kSword, 0, 5}, {0, kSword, kAxe, 1, 4},       // both melee: the higher template At
      {0, kAxe, kSword, 0, 4}, {0, kShield, kPotion, 0, 14},  // no weapon: bare hands
  };
  for (const Case& c : cases) {
    PlaceUnit(c.row);
    Give(2, 0, c.first);
    Give(2, 1, c.second);
    BattleUnits[1].WeaponSlot = 0;
    SetWeaponAttackCommand(1, 0);
    EXPECT_EQ(BattleUnits[1].WeaponSlot, c.slot) << c.row << " " << c.first << " " << c.second;
    EXPECT_EQ(BattleUnits[1].ArtOrSlot, c.art);
    EXPECT_EQ(BattleUnits[1].Command, kCommandArt);
  }
}

TEST_F(ArtRulesTest, TargetKeptOnlyForSingleAttacksInReach) {
  PlaceUnit(0);
  Give(2, 0, kSword);
  BattleUnits[8].Character = 10;
  BattleUnits[9].Character = 11;
  BattleUnits[9].Row = 1;
  AddArt(40, 1, 0, 0);
  AddArt(41, 1, 0, 0);
  ArtDefinitions[41].Scope = 2;
  AddArt(42, 2, 0, 0);
  struct Case {
    int art;
    int target;
    int reach;  // of the sword's art 1
    int kept;
  } cases[] = {{40, 8, 0, 8}, {41, 8, 0, 0}, {42, 8, 0, 0},
               {40, 9, 0, 9}, {40, 9, 1, 0}, {40, 8, 1, 8}};
  for (const Case& c : cases) {
    ArtDefinitions[1].Reach = c.reach;
    BattleUnits[1].Command = kCommandArt;
    BattleUnits[1].ArtOrSlot = c.art;
    BattleUnits[1].Target = c.target;
    // With 1, the preset target is kept only for a single-target art it can reach. Art 41 (scope
    // 2) and art 42 (added with 2) reset it to 0. Reach 1 drops the back-row target 9 but keeps
    // the front-row target 8.
    SetWeaponAttackCommand(1, 1);
    EXPECT_EQ(BattleUnits[1].Target, c.kept) << "art " << c.art << " target " << c.target;
  }
}

TEST_F(ArtRulesTest, SelectWeaponForArt) {
  AddItem(137, 1, 9, 0);
  AddItem(40, 6, 12, 0);
  struct Case {
    const char* name;
    int items[4];
    int exKind[4];
    int kind;
    int expected;
  } cases[] = {
      {"ranged kind takes the best bow or gun", {kSword, kBow, 40, 0}, {}, 12, 2},
      {"axe kind also takes item 137", {kSword, 137, 0, 0}, {}, 4, 1},
      {"melee kind skips the bow", {kBow, kStaff, kSword, 0}, {}, 11, 2},
      {"equal rating: the added effect wins", {kSword, kSword, 0, 0}, {0, 3}, 1, 1},
      {"equal rating, both with effects: lower slot", {kSword, kSword, 0, 0}, {2, 3}, 1, 0},
      {"equal rating, none with effects: lower slot", {kSword, kSword, 0, 0}, {}, 10, 0},
      {"nothing fits", {kSword, kShield, 0, 0}, {}, 5, -1},
  };
  for (const Case& c : cases) {
    PlaceUnit(0);
    for (int s = 0; s < 4; s++) {
      if (c.items[s] > 0) Give(2, s, c.items[s]);
      // Added effects only break ties between equal ratings. When both or neither weapon has one,
      // the lower slot wins.
      CharacterEquipmentSets[2].Slots[s].ExKind = c.exKind[s];
    }
    // Presetting slot 3 reveals whether a call writes WeaponSlot: with keep 1 it must stay 3, and
    // with keep 0 it changes only when some slot fits. A result of -1 leaves it at 3.
    BattleUnits[1].WeaponSlot = 3;
    EXPECT_EQ(SelectWeaponForArt(1, 0, c.kind, 1), c.expected) << c.name;
    EXPECT_EQ(BattleUnits[1].WeaponSlot, 3) << c.name << ": keep 1 leaves the weapon";
    SelectWeaponForArt(1, 0, c.kind, 0);
    EXPECT_EQ(BattleUnits[1].WeaponSlot, c.expected >= 0 ? c.expected : 3) << c.name;
  }
  // Art 0 with kind 0 picks slot 0.
  EXPECT_EQ(SelectWeaponForArt(1, 0, 0, 0), 0);
}

// With an art the weapons are rated by damage estimates; a lone fitting
// weapon is taken unrated, and each fitting weapon still counts one estimate.
TEST_F(ArtRulesTest, SelectWeaponForArtRatesOnlyAmongSeveral) {
  AddArt(40, 1, 11, 0);  // melee kind
  ArtDefinitions[40].Formula = 2;
  ArtDefinitions[40].Rate = 100;
  AddCharacter(10, kRival, 100, 10);
  struct Case {
    const char* name;
    int items[4];
    int expected;
    int estimates;
  } cases[] = {
      {"the axe out-rates the staff", {kStaff, kAxe, kBow, 0}, 1, 2},
      {"the staff before a better bow that does not fit", {kBow, kStaff, 0, 0}, 1, 1},
      {"the lone sword in slot 3", {kBow, kShield, 0, kSword}, 3, 1},
      {"nothing fits", {kBow, kShield, kPotion, 0}, -1, 0},
  };
  for (const Case& c : cases) {
    PlaceUnit(0);
    BattleUnits[7].Character = 10;
    BattleUnits[1].Target = 7;
    for (int s = 0; s < 4; s++) {
      if (c.items[s] > 0) Give(2, s, c.items[s]);
    }
    BattleUnits[1].WeaponSlot = 0;
    // The change in BattleEstimateCount counts the damage estimates made: one for each fitting
    // weapon, and none when nothing fits.
    const int64_t before = BattleEstimateCount;
    EXPECT_EQ(SelectWeaponForArt(1, 40, 11, 1), c.expected) << c.name;
    EXPECT_EQ(BattleEstimateCount - before, c.estimates) << c.name;
    EXPECT_EQ(BattleUnits[1].WeaponSlot, 0) << c.name;
  }
}

// The fallback runs from the chosen art, to the sword's art 1, to defending. An art that costs too
// much Ap, SP or Life is replaced by art 1, and when art 1 also costs more Ap than the unit has,
// the command becomes defend with 0.
TEST_F(ArtRulesTest, ValidateCommandFallsBack) {
  AddArt(40, 1, 0, 12);
  AddArt(41, 1, 0, 0);
  ArtDefinitions[41].SpCost = 3;
  AddArt(42, 1, 0, 0);
  ArtDefinitions[42].LifeCost = 2;
  struct Case {
    const char* name;
    int command, artOrSlot;
    int ap, sp, life;
    int swordCost;       // Ap of the sword's art 1
    int command2, art2;  // afterwards
  } cases[] = {
      {"affordable art stays", kCommandArt, 40, 12, 0, 2, 0, kCommandArt, 40},
      {"12 Ap with 11 left: weapon attack", kCommandArt, 40, 11, 0, 2, 0, kCommandArt, 1},
      {"weapon attack unaffordable too: defend", kCommandArt, 40, 11, 0, 2, 20, kCommandDefend, 0},
      {"too little SP", kCommandArt, 41, 20, 2, 2, 0, kCommandArt, 1},
      {"enough SP", kCommandArt, 41, 20, 3, 2, 0, kCommandArt, 41},
      {"too little Life", kCommandArt, 42, 20, 0, 1, 0, kCommandArt, 1},
      {"item with an art", kCommandItem, 1, 20, 0, 2, 0, kCommandItem, 1},
      {"used-up item", kCommandItem, 2, 20, 0, 2, 0, kCommandArt, 1},
      {"item without an art", kCommandItem, 3, 20, 0, 2, 0, kCommandArt, 1},
      {"defend stays", kCommandDefend, 0, 0, 0, 0, 0, kCommandDefend, 0},
  };
  for (const Case& c : cases) {
    PlaceUnit(0);
    Give(2, 0, kSword);
    Give(2, 1, kPotion);
    Give(2, 2, kPotion);
    // With Uses at 0, the potion in slot 2 counts as used up. Slot 1 keeps its uses, and the
    // shield in slot 3 has no art.
    CharacterEquipmentSets[2].Slots[2].Uses = 0;
    Give(2, 3, kShield);
    ArtDefinitions[1].ApCost = c.swordCost;
    CharacterStates[2].Ap = c.ap;
    CharacterStates[2].Life = c.life;
    BattleUnits[1].Sp = c.sp;
    BattleUnits[1].Command = c.command;
    BattleUnits[1].ArtOrSlot = c.artOrSlot;
    ValidateCommand(1);
    EXPECT_EQ(BattleUnits[1].Command, c.command2) << c.name;
    EXPECT_EQ(BattleUnits[1].ArtOrSlot, c.art2) << c.name;
  }
}

// Items 40 and 41 both carry 20 Df. At karma 80 light armour gives 14 and dark gives 22, at karma
// 20 the two swap, and at karma 50 light armour stays at 20. The shield gives 8 at karma 80.
TEST_F(ArtRulesTest, ArmourWeighedByKarma) {
  AddItem(40, 12, 0, 20);
  AddItem(41, 12, 0, 20);
  ItemDefinitions[40].DamageKind = 1;  // light
  ItemDefinitions[41].DamageKind = 2;  // dark
  struct Case {
    int item;
    int karma;
    int df;
  } cases[] = {{40, 80, 14}, {40, 20, 22}, {40, 50, 20},
               {41, 80, 22}, {41, 20, 14}, {kShield, 80, 8}};
  for (const Case& c : cases) {
    AddCharacter(2, kPlayer, 100, 10);
    Give(2, 0, c.item);
    CharacterProfiles[2].Karma = c.karma;
    EXPECT_EQ(SumArmour(2, 0), c.df) << "item " << c.item << " karma " << c.karma;
  }
  AddCharacter(2, kPlayer, 100, 10);
  Give(2, 0, kSword);
  Give(2, 9, 40);
  CharacterEquipmentSets[2].Slots[9].MD = 7;
  CharacterEquipmentSets[2].Slots[9].SD = 5;
  // The second argument selects which sum is taken: 0 gives Df 20 here, 1 gives slot 9's MD of 7
  // and 2 gives its SD of 5.
  EXPECT_EQ(SumArmour(2, 0), 20);
  EXPECT_EQ(SumArmour(2, 1), 7);
  EXPECT_EQ(SumArmour(2, 2), 5);
}

TEST_F(ArtRulesTest, EquipmentLoad) {
  struct Case {
    int str, vit;
    int weights[2];
    int load;
  } cases[] = {{10, 10, {9, 5}, 8}, {30, 30, {9, 5}, 0}, {10, 11, {4, 3}, 0}, {1, 2, {0, 0}, 0}};
  // With Str 10 and Vit 10, weights 9 and 5 give a load of 8. Raising both stats to 30, or
  // lightening the weights to 4 and 3 with Vit 11, brings the load to 0.
  for (const Case& c : cases) {
    AddCharacter(2, kPlayer, 100, 10);
    Give(2, 0, kSword);
    Give(2, 1, kShield);
    CharacterEquipmentSets[2].Slots[0].Wt = c.weights[0];
    CharacterEquipmentSets[2].Slots[1].Wt = c.weights[1];
    CharacterStates[2].Str = c.str;
    CharacterStates[2].Vit = c.vit;
    EXPECT_EQ(ComputeEquipmentLoad(2), c.load) << c.str << "+" << c.vit;
  }
}

}  // namespace

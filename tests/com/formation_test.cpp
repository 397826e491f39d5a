// The computer's division formation: candidates, leaders, hiring by class
// band, the limits of records and rooms, and filling empty member slots.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "com/garrisons.h"
#include "model/model_hooks.h"
#include "roster/division_formation.h"
#include "roster/role_fitness.h"
#include "strategy/organise.h"
#include "tests/com/formation_fixture.h"

namespace {

// Each case builds candidate 11 beside leader 10 (Com 40), who already sits in members[0], and
// asks whether the search returns 11. A unique's Com must not exceed the leader's Com or its own
// level × 65 / 100 + 20. At level 10 that bound is 6 + 20 = 26, so Com 26 passes and 27 fails. The
// base field 2 puts the candidate in base 3. The filter field 0 means no filter, 1 means base 1
// and 2 means base 3.
TEST_F(FormationTest, CandidatesStandByFreeInTheirGroupAndFitTheRow) {
  struct Case {
    const char* name;
    int kind, com, level, weapon, group, role;
    int sovereign, taken, base, filter, division, status, country;
    bool chosen;
  } cases[] = {
      {"a fit unique of lower Com: front member", 0, 30, 20, kSword, 0, 1, 0, 0, 1, 0, 0, 1, 1,
       true},
      {"Com above the leader's", 0, 41, 99, kSword, 0, 1, 0, 0, 1, 0, 0, 1, 1, false},
      {"Com equal to the leader's", 0, 40, 99, kSword, 0, 1, 0, 0, 1, 0, 0, 1, 1, true},
      {"Com above level 10 x 65 / 100 + 20", 0, 27, 10, kSword, 0, 1, 0, 0, 1, 0, 0, 1, 1, false},
      {"Com at level 10 x 65 / 100 + 20", 0, 26, 10, kSword, 0, 1, 0, 0, 1, 0, 0, 1, 1, true},
      {"a common has no Com bound", 3, 99, 1, kSword, 1, 1, 0, 0, 1, 0, 0, 1, 1, true},
      {"a common is not in group 0", 3, 10, 1, kSword, 0, 1, 0, 0, 1, 0, 0, 1, 1, false},
      {"a unique is not in group 1", 0, 10, 20, kSword, 1, 1, 0, 0, 1, 0, 0, 1, 1, false},
      {"a sword does not fit the back row", 0, 10, 20, kSword, 0, 2, 0, 0, 1, 0, 0, 1, 1, false},
      {"a bow fits the back row", 0, 10, 20, kBow, 0, 2, 0, 0, 1, 0, 0, 1, 1, true},
      {"the sovereign is never a member", 0, 10, 20, kSword, 0, 1, 1, 0, 1, 0, 0, 1, 1, false},
      {"the sovereign may lead", 0, 10, 20, kSword, 0, 0, 1, 0, 1, 0, 0, 1, 1, true},
      {"already taken", 0, 10, 20, kSword, 0, 1, 0, 1, 1, 0, 0, 1, 1, false},
      {"outside the filter base", 0, 10, 20, kSword, 0, 1, 0, 0, 2, 1, 0, 1, 1, false},
      {"another base without a filter", 0, 10, 20, kSword, 0, 1, 0, 0, 2, 0, 0, 1, 1, true},
      {"in the filter base", 0, 10, 20, kSword, 0, 1, 0, 0, 2, 2, 0, 1, 1, true},
      {"already in a division", 0, 10, 20, kSword, 0, 1, 0, 0, 1, 0, 9, 1, 1, false},
      {"on the field", 0, 10, 20, kSword, 0, 1, 0, 0, 1, 0, 0, 2, 1, false},
      {"of another country", 0, 10, 20, kSword, 0, 1, 0, 0, 1, 0, 0, 1, 2, false},
  };
  // Base 3 is the second base of country 1, used by the cases with base or filter 2.
  Base(3, 1, FieldCell(35, 35), 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sovereign (1) is away so that he takes no part unless the case makes 11 sovereign.
    CharacterStates[1].Status = 2;
    Countries[1].Sovereign = c.sovereign ? 11 : 1;
    Unique(10, 1, 1, 40, 50, kSword);  // the leader on the list
    Unique(11, c.country, c.base == 2 ? 3 : 1, c.com, c.level, c.weapon);
    CharacterProfiles[11].Kind = c.kind;
    CharacterStates[11].Division = c.division;
    CharacterStates[11].Status = c.status;
    TakenFlags taken = {};
    // The leader is marked taken, so only 11 can be returned.
    taken[10] = 1;
    taken[11] = static_cast<uint8_t>(c.taken);
    int members[kFormationMembers] = {10};
    int got = FindDivisionCandidate(c.group, c.role, taken,
                                    c.filter == 0 ? 0 : (c.filter == 2 ? 3 : 1), members);
    EXPECT_EQ(got, c.chosen ? 11 : 0);
    // Row 11 is cleared so the next case's Unique starts from an empty row.
    ResetCharacterRow(11);
  }
}

// When no candidate exists, the search must use no random draw. The value drawn after the call is
// compared with the value seed 99 gives when nothing was drawn before it.
TEST_F(FormationTest, NoCandidateMeansNoDraw) {
  TakenFlags taken = {};
  int members[kFormationMembers] = {};
  // The sovereign is away, so nobody at all can be chosen.
  CharacterStates[1].Status = 2;
  SeedRandomUpTo(99);
  int expected = RollRandom(1000000);
  for (int role : {0, 1, 2}) {
    SeedRandomUpTo(99);
    EXPECT_EQ(FindDivisionCandidate(kCandidateOthers, role, taken, 0, members), 0);
    EXPECT_EQ(RollRandom(1000000), expected) << "role " << role;
  }
}

// Unique 30 has Com comA; unique 31 has Com comB plus 10 for each distinct command skill (35, 51,
// 84). Traced: 60 against 50 + 10 is a tie, 60 against 45 + 20 = 65 goes to 31, and 75 against 46
// + 30 = 76 goes to 31. A repeated 35 counts once, so 45 + 10 = 55 loses to 60.
TEST_F(FormationTest, LeaderScoreAddsTenPerCommandSkillAndTiesAreDrawn) {
  struct Case {
    const char* name;
    int comA, comB;
    int skillsB[3];
    int want;  // 30, 31, or 0 for either
  } cases[] = {
      {"higher Com leads", 60, 50, {0, 0, 0}, 30},
      {"skill 35 makes a tie: either", 60, 50, {35, 0, 0}, 0},
      {"skills 51 and 84 win", 60, 45, {51, 84, 0}, 31},
      {"all three win by 30", 75, 46, {35, 51, 84}, 31},
      {"one skill counts once", 60, 45, {35, 35, 0}, 30},
  };
  CharacterStates[1].Status = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unique(30, 1, 1, c.comA, 99, kSword);
    Unique(31, 1, 1, c.comB, 99, kSword);
    for (int k = 0; k < 3; k++) CharacterProfiles[31].EquippedSkills[k] = c.skillsB[k];
    std::set<int> seen;
    // Forty seeds give a tie the chance to show both winners, while a clear winner must be the
    // only one seen.
    for (int seed = 1; seed <= 40; seed++) {
      SeedRandomUpTo(seed);
      TakenFlags taken = {};
      int members[kFormationMembers] = {};
      seen.insert(FindDivisionCandidate(kCandidateOthers, kRoleLeader, taken, 0, members));
    }
    if (c.want == 0) {
      EXPECT_EQ(seen, (std::set<int>{30, 31}));
    } else {
      EXPECT_EQ(seen, std::set<int>{c.want});
    }
  }
}

// Leader 30 (Com 50 and the three command skills) outscores unique 31 (Com
// 70), who is then too strong to serve under him and leads the next division.
TEST_F(FormationTest, AStrongUniqueIsKeptForALaterDivision) {
  CharacterStates[1].Status = 2;
  // With the three skills, 30 scores 50 + 30 = 80 against 31's 70 and leads. 31's Com of 70 is
  // above 30's 50, so 31 cannot serve as a member.
  Unique(30, 1, 1, 50, 99, kSword);
  for (int k = 0; k < 3; k++) CharacterProfiles[30].EquippedSkills[k] = (int[]){35, 51, 84}[k];
  Unique(31, 1, 1, 70, 99, kSword);
  RecountCountryResources(1);
  int members[kFormationMembers], items[kFormationItems];
  // A third argument of 0 forms the division, and the call returns 1 when a division was made.
  ASSERT_EQ(PickDivisionMembers(members, items, 0, 0), 1);
  EXPECT_EQ(members[0], 30);
  for (int i = 1; i <= 4; i++) EXPECT_NE(members[i], 31);
  for (int i = 5; i < kFormationMembers; i++) EXPECT_EQ(members[i], 0);
  // Each item entry is -1, meaning no storehouse item was picked.
  for (int i = 0; i < kFormationItems; i++) EXPECT_EQ(items[i], -1);
  ASSERT_EQ(PickDivisionMembers(members, items, 0, 0), 1);
  EXPECT_EQ(members[0], 31);
  int d1 = CharacterStates[30].Division, d2 = CharacterStates[31].Division;
  EXPECT_GT(d1, 0);
  EXPECT_GT(d2, d1);
  // Front members carry swords, back members bows.
  for (int d : {d1, d2}) {
    for (int slot = 1; slot <= 4; slot++) {
      int m = Divisions[d].Members[slot];
      ASSERT_GT(m, 0);
      EXPECT_EQ(IsFitForDivisionRole(m, slot <= 2 ? kRoleFront : kRoleBack), 1) << slot;
      // Slots 1 to 4 sit at positions 2 to 5, and the leader is at position 1.
      EXPECT_EQ(CharacterStates[m].Position, slot + 1);
    }
    EXPECT_EQ(CharacterStates[Divisions[d].Members[0]].Position, 1);
  }
  EXPECT_EQ(Countries[1].DivisionCount, 2);
  EXPECT_WORLD_VALID();
}

// A third argument of 1 only suggests members. It needs enough existing characters, because it
// never hires to fill a gap: with only unique 33 carrying a bow, one back slot stays empty and the
// call returns 0.
TEST_F(FormationTest, SuggestionModeHiresNothingAndCreatesNothing) {
  CharacterStates[1].Status = 2;
  Unique(30, 1, 1, 50, 99, kSword);
  Unique(31, 1, 1, 20, 99, kSword);
  Unique(32, 1, 1, 20, 99, kSword);
  Unique(33, 1, 1, 20, 99, kBow);
  RecountCountryResources(1);
  int fund = Countries[1].Fund;
  int members[kFormationMembers], items[kFormationItems];
  EXPECT_EQ(PickDivisionMembers(members, items, 1, 0), 0) << "one back member short";
  Unique(34, 1, 1, 20, 99, kBow);
  EXPECT_EQ(PickDivisionMembers(members, items, 1, 0), 1);
  EXPECT_EQ(members[0], 30);
  EXPECT_EQ((std::set<int>{members[1], members[2]}), (std::set<int>{31, 32}));
  EXPECT_EQ((std::set<int>{members[3], members[4]}), (std::set<int>{33, 34}));
  // Suggesting paid nothing, created no commons and wrote no division.
  EXPECT_EQ(Countries[1].Fund, fund);
  EXPECT_EQ(CountCommons(1), 0);
  EXPECT_EQ(CharacterStates[30].Division, 0);
  EXPECT_EQ(Countries[1].DivisionCount, 0);
}

// Division cap, free division records and the room for characters bound the
// formation; what is not formed is not paid.
TEST_F(FormationTest, FormingStopsAtTheCapAndAtTheLastFreeRecord) {
  // RecountCountryResources sets the cap to 13 in this world.
  struct Case {
    const char* name;
    int existing;     // one-member divisions already formed (the cap is 13)
    int freeRecords;  // -1: all
    int want;
  } cases[] = {
      {"at the cap (13 standing): nothing", 13, -1, 0},
      {"two short of the cap", 11, -1, 2},
      {"no free record", 0, 0, 0},
      {"one free record", 0, 1, 1},
      {"none yet: up to the cap of 13", 0, -1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    if (c.freeRecords >= 0) {
      // Members[0] = 1999 marks a record as used, leaving only the last freeRecords records free.
      // The marks are cleared before the world check, because 1999 is not a real character.
      for (int d = 1; d <= kMaxDivisionId - c.freeRecords; d++) Divisions[d].Members[0] = 1999;
    }
    for (int k = 0; k < c.existing; k++) {
      // Each existing division is a single Com 99, level 1 unique without a weapon.
      Unique(1000 + k, 1, 1, 99, 1, 0);
      AddDivision(1000 + k, 1, {1000 + k}, 1, Bases[1].Cell);
    }
    RecountCountryResources(1);
    ASSERT_EQ(Countries[1].DivisionCap, 13);
    int fund = Countries[1].Fund;
    FormComDivisions(0);
    int formed = Countries[1].DivisionCount - c.existing;
    EXPECT_EQ(formed, c.want);
    // The fund changes exactly when at least one division was formed.
    EXPECT_EQ(Countries[1].Fund == fund, c.want == 0) << "paid only for what was formed";
    EXPECT_LE(Countries[1].DivisionCount, Countries[1].DivisionCap);
    EXPECT_TRUE(MaterialsNotNegative());
    for (int d = 1; d <= kMaxDivisionId; d++) {
      if (Divisions[d].Members[0] == 1999) Divisions[d].Members[0] = 0;
    }
    EXPECT_WORLD_VALID();
  }
}

// FormComDivisions(1) forms for base 1 only. The player's delegated base forms when it has no
// division or when an enemy base is near, while the computer's base forms even with one division.
// With five divisions standing by, no base forms.
TEST_F(FormationTest, ADelegatedBaseFormsOnlyWhenItNeedsDivisions) {
  struct Case {
    const char* name;
    int player, standing, enemyNear;
    bool forms;
  } cases[] = {
      {"the computer's base with one division", 0, 1, 0, true},
      {"the player's quiet base with one division", 1, 1, 0, false},
      {"the player's empty quiet base", 1, 0, 0, true},
      {"the player's front-line base with one division", 1, 1, 1, true},
      {"five divisions standing by", 0, 5, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    if (c.player) ScenarioState.PlayerCountry = 1;
    if (c.enemyNear) Base(4, 2, FieldCell(30, 40), 8);  // 320 px away
    for (int k = 0; k < c.standing; k++) {
      Unique(40 + k, 1, 1, 5, 1, kSword);
      AddDivision(40 + k, 1, {40 + k}, 1, Bases[1].Cell);
    }
    RecountCountryResources(1);
    int before = Countries[1].DivisionCount;
    FormComDivisions(1);
    EXPECT_EQ(Countries[1].DivisionCount > before, c.forms);
    EXPECT_WORLD_VALID();
  }
}

// Country 2 is the player's, with playerRoom free character places (cap minus a count of 50). With
// 1000 characters in play, the computer's hiring stops at a player room of 900 and goes ahead at
// 899. When country 2 itself acts, the rule is skipped. A computer country at its own cap hires
// nothing.
TEST_F(FormationTest, TheComputerLeavesRoomForThePlayer) {
  struct Case {
    const char* name;
    int acting, playerRoom, active, full;
    bool hires;
  } cases[] = {
      {"player room 1000, 1000 in play (900 left): nothing", 1, 1000, 1000, 0, false},
      {"player room 900, 1000 in play: nothing", 1, 900, 1000, 0, false},
      {"player room 899, 1000 in play: hired", 1, 899, 1000, 0, true},
      {"the player's own country ignores the rule", 2, 1000, 1000, 0, true},
      {"the acting country at its cap", 1, 10, 100, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    ScenarioState.PlayerCountry = 2;
    CurrentCountry = c.acting;
    Countries[2].CharacterCap = 50 + c.playerRoom;
    Countries[2].CharacterCount = 50;
    ScenarioState.ActiveCharacterCount = c.active;
    if (c.full) Countries[1].CharacterCount = Countries[1].CharacterCap;
    int fund = Countries[c.acting].Fund;
    int members[kFormationMembers] = {};
    int id = HireCommonForRole(members, kRoleFront, 0);
    EXPECT_EQ(id > 0, c.hires);
    if (id > 0) {
      EXPECT_EQ(CharacterProfiles[id].Kind, 3);
      EXPECT_EQ(CharacterStates[id].Country, c.acting);
      // Country c's base is also numbered c in this fixture.
      EXPECT_EQ(CharacterStates[id].Base, c.acting) << "the sovereign's base";
      // The hire costs exactly its type's Cost, found through the common's PersonalId.
      EXPECT_EQ(Countries[c.acting].Fund,
                fund - CommonTemplates[CharacterProfiles[id].PersonalId].Cost);
    } else {
      EXPECT_EQ(Countries[c.acting].Fund, fund);
    }
    RecountCountryResources(1);
    EXPECT_WORLD_VALID();
  }
}

// Which type a band gives: the highest organisable odd id, now and then the
// even id after it when that is a type the country can pay materials for.
TEST_F(FormationTest, ClassBandTypesAndTheirUpgrades) {
  // The tech field becomes 1000 × tech technology points; type 3 needs level 2. An upgradeMaterial
  // of 9 gives type 22 item 23, whose material 9 is set to 0 in stock, so the upgrade cannot be
  // paid for. A fund of 119 is one short of type 21's price of 120.
  struct Case {
    const char* name;
    int band, tech, upgradeMaterial, fund;
    std::set<int> types;  // every type seen over 60 draws; empty: nothing hired
  } cases[] = {
      {"band 0 without technology: 1 (no 2 to upgrade to)", 0, 0, 5, 100000, {1}},
      {"band 0 with technology 2: 3 (no 4)", 0, 2, 5, 100000, {3}},
      {"band 2: 21 and now and then 22", 2, 0, 5, 100000, {21, 22}},
      {"band 2, 22's materials lacking: 21 only", 2, 0, 9, 100000, {21}},
      {"band 5 holds no type", 5, 0, 5, 100000, {}},
      {"band 11 holds no type", 11, 0, 5, 100000, {}},
      {"not enough money for 21 (or 22)", 2, 0, 5, 119, {}},
  };
  DefineItem(23, 5, 9, 1);  // a bow of material 9
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Countries[1].TechPoints[0] = 1000 * c.tech;
    RecountCountryResources(1);
    CommonTemplates[22].Equipment[0] = c.upgradeMaterial == 9 ? 23 : kBow;
    MaterialStocks[1].Amounts[9] = 0;
    std::set<int> seen;
    // Over 60 seeds the occasional upgrade to 22 shows up. The fund is reset before each draw, and
    // each hire's row is cleared afterwards, so every draw starts alike.
    for (int seed = 1; seed <= 60; seed++) {
      SeedRandomUpTo(seed);
      Countries[1].Fund = c.fund;
      int members[kFormationMembers] = {};
      int id = CreateCommonOfClassBand(members, c.band, kRoleBack, 0);
      if (id == 0) {
        EXPECT_EQ(Countries[1].Fund, c.fund) << "nothing paid";
        continue;
      }
      int type = CharacterProfiles[id].PersonalId;
      seen.insert(type);
      EXPECT_EQ(Countries[1].Fund, c.fund - CommonTemplates[type].Cost) << "the type's price";
      ResetCharacterRow(id);
    }
    EXPECT_EQ(seen, c.types);
    EXPECT_TRUE(MaterialsNotNegative());
  }
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

TEST_F(FormationTest, ABandWithNothingOrganisableGivesWayToTheNext) {
  // Judging by the cases, front hires come from band 0, back hires from bands 1 and 2, and leader
  // hires from band 2 alone. When a band has nothing organisable, the search moves on to the next
  // band of the role.
  struct Case {
    const char* name;
    int role;
    int closed[3];  // types made unorganisable
    std::set<int> types;
  } cases[] = {
      {"front: only band 0 has types", kRoleFront, {0, 0, 0}, {1}},
      {"back: band 1 (11) and band 2 (21, 22)", kRoleBack, {0, 0, 0}, {11, 21, 22}},
      {"back, band 1 closed: band 2 only", kRoleBack, {11, 0, 0}, {21, 22}},
      {"leader: band 2 is the only leader band with types", kRoleLeader, {0, 0, 0}, {21, 22}},
      {"leader, band 2 closed: nobody", kRoleLeader, {21, 0, 0}, {}},
      {"front, band 0 closed: nobody", kRoleFront, {1, 3, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int t : c.closed) {
      // NotOrganisable closes a type. The types are reopened after each case because the world is
      // not reset between cases.
      if (t) CommonTemplates[t].NotOrganisable = 1;
    }
    std::set<int> seen;
    for (int seed = 1; seed <= 60; seed++) {
      SeedRandomUpTo(seed);
      int members[kFormationMembers] = {};
      int id = HireCommonForRole(members, c.role, 0);
      if (id == 0) continue;
      seen.insert(CharacterProfiles[id].PersonalId);
      ResetCharacterRow(id);
      // The recount after clearing the row keeps the counts right for the next draw.
      RecountCountryResources(1);
    }
    EXPECT_EQ(seen, c.types);
    for (int t : c.closed) {
      if (t) CommonTemplates[t].NotOrganisable = 0;
    }
  }
}

// In the quest mode no type is organisable: nothing is hired or paid.
TEST_F(FormationTest, TheQuestModeHiresNothing) {
  // FindBandType returns 0 for every band while quest mode is on. The hire made after quest mode
  // is turned off shows that quest mode alone stopped hiring.
  ScenarioState.QuestMode = 1;
  int fund = Countries[1].Fund;
  int members[kFormationMembers] = {};
  for (int role : {0, 1, 2}) EXPECT_EQ(HireCommonForRole(members, role, 0), 0);
  for (int band = 0; band < kClassBands; band++) EXPECT_EQ(FindBandType(1, band), 0);
  ScenarioState.QuestMode = 0;
  EXPECT_EQ(Countries[1].Fund, fund);
  EXPECT_EQ(CountCommons(1), 0);
  EXPECT_GT(HireCommonForRole(members, kRoleFront, 0), 0) << "the campaign hires";
}

// Every character row taken: nothing is hired, paid or written, and the
// empty row 0 stays empty.
TEST_F(FormationTest, NoFreeCharacterRowHiresNothing) {
  // Rows 1 and 2 hold the two sovereigns, and every later allocatable row is given a character of
  // country 0 with no base.
  for (int id = 3; id <= kMaxAllocatedCharacterId; id++) {
    AddCharacter(id, 0, 0, 1);
    CharacterStates[id].Base = 0;
  }
  RecountCountryResources(1);
  int fund = Countries[1].Fund;
  // Material 5 is what the sword is made of, so an unchanged stock shows no sword was made.
  int64_t stock = MaterialStocks[1].Amounts[5];
  int members[kFormationMembers] = {};
  for (int role : {0, 1, 2}) EXPECT_EQ(HireCommonForRole(members, role, 0), 0);
  FormComDivisions(0);
  FillComDivisionSlots(0);
  EXPECT_EQ(Countries[1].Fund, fund);
  EXPECT_EQ(MaterialStocks[1].Amounts[5], stock);
  EXPECT_EQ(Countries[1].DivisionCount, 0);
  EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(FormationTest, EmptySlotsTakeCommonsFirstThenOthersThenHires) {
  // The leader's bow puts him at back-row position 6.
  Unique(30, 1, 1, 50, 99, kBow);  // leads division 5; a bow: back row position
  AddDivision(5, 1, {30}, 1, Bases[1].Cell);
  Unique(31, 1, 1, 20, 99, kSword);
  // Slot 1 gets the sword common before unique 31, and slot 3 gets the bow common. Slot 4 is then
  // left with no candidate, so it is filled by a hire fit for the back row.
  int sword = Common(1, 1, 1);
  int bow = Common(11, 1, 1);
  // Division 6 of another base stays as it is under base 1's filter.
  Base(3, 1, FieldCell(35, 35), 8);
  Unique(32, 1, 3, 50, 99, kSword);
  AddDivision(6, 1, {32}, 1, Bases[3].Cell);
  RecountCountryResources(1);
  // The argument 1 limits filling to base 1's divisions.
  FillComDivisionSlots(1);
  const Division& v = Divisions[5];
  EXPECT_EQ(v.Members[1], sword);
  EXPECT_EQ(v.Members[2], 31);
  EXPECT_EQ(v.Members[3], bow);
  int hired = v.Members[4];
  ASSERT_GT(hired, 0);
  EXPECT_EQ(CharacterProfiles[hired].Kind, 3);
  EXPECT_EQ(IsFitForDivisionRole(hired, kRoleBack), 1);
  for (int slot = 1; slot <= 4; slot++) {
    const CharacterState& s = CharacterStates[v.Members[slot]];
    EXPECT_EQ(s.Division, 5);
    EXPECT_EQ(s.DivisionSlot, slot);
    EXPECT_EQ(s.Position, slot + 1);
    EXPECT_EQ(s.Base, 1);
    EXPECT_EQ(s.Cell, v.Cell);
  }
  EXPECT_EQ(CharacterStates[30].Position, 6);
  for (int slot = 1; slot <= 4; slot++) EXPECT_EQ(Divisions[6].Members[slot], 0);
  EXPECT_WORLD_VALID();
}

TEST_F(FormationTest, CreateDivisionPlacesMembersAndTakesStorehouseItems) {
  Base(3, 1, FieldCell(35, 35), 8);
  Unique(30, 1, 3, 50, 99, kBow);
  Unique(31, 1, 1, 20, 99, kSword);
  Unique(32, 1, 1, 20, 99, kSword);
  AddItemToStorehouse(1, &ItemNames[kSword], &ItemTemplates[kSword]);
  AddItemToStorehouse(1, &ItemNames[kBow], &ItemTemplates[kBow]);
  RecountCountryResources(1);
  int members[kFormationMembers] = {30, 31, 0, 32};
  // Each entry names a storehouse slot, or -1 for none. The bow went into storehouse slot 1, so
  // division item slot 1 receives it and that storehouse slot is emptied.
  int items[kFormationItems] = {-1, 1, -1, -1, -1, -1, -1, -1, -1, -1};
  // With slot 2 empty, member 32 keeps slot 3. The division's home is leader 30's base 3, and the
  // members move there: 3 characters in base 3.
  int d = CreateDivision(members, items);
  ASSERT_EQ(d, 1);
  EXPECT_EQ(Divisions[d].HomeBase, 3) << "the leader's base";
  EXPECT_EQ(Divisions[d].Cell, Bases[3].Cell);
  EXPECT_EQ(Divisions[d].Status, 1);
  EXPECT_EQ(Divisions[d].Members[2], 0);
  EXPECT_EQ(CharacterStates[32].DivisionSlot, 3);
  EXPECT_EQ(CharacterStates[32].Base, 3);
  EXPECT_EQ(CharacterStates[30].Position, 6) << "a bow: back row";
  EXPECT_EQ(DivisionItemSets[d].Slots[1].ItemId, kBow);
  EXPECT_EQ(Storehouses[1].Slots[1].ItemId, 0);
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, kSword);
  EXPECT_EQ(Bases[3].DivisionCount, 1);
  EXPECT_EQ(Bases[3].CharacterCount, 3);
  EXPECT_WORLD_VALID();

  // Every record taken: nothing written, not even row 0.
  for (int v = 2; v <= kMaxDivisionId; v++) Divisions[v].Members[0] = 1999;
  Unique(33, 1, 1, 20, 99, kSword);
  RecountCountryResources(1);
  int more[kFormationMembers] = {33};
  EXPECT_EQ(CreateDivision(more, items), 0);
  EXPECT_EQ(CharacterStates[33].Division, 0);
  for (int v = 2; v <= kMaxDivisionId; v++) Divisions[v].Members[0] = 0;
  EXPECT_WORLD_VALID();
}

TEST_F(FormationTest, MoveDivisionToBaseCarriesMembersAndCounts) {
  Base(3, 1, FieldCell(35, 35), 8);
  Unique(30, 1, 1, 50, 99, kSword);
  Unique(31, 1, 1, 20, 99, kSword);
  AddDivision(5, 1, {30, 31}, 1, Bases[1].Cell);
  // A member in slot 5 goes along too.
  Unique(35, 1, 1, 20, 99, kSword);
  // A fifth member is written in by hand to check that moving goes past slot 4.
  Divisions[5].Members[5] = 35;
  CharacterStates[35].Division = 5;
  CharacterStates[35].DivisionSlot = 5;
  RecountCountryResources(1);
  MoveDivisionToBase(5, 3);
  EXPECT_EQ(Divisions[5].HomeBase, 3);
  EXPECT_EQ(Divisions[5].Cell, Bases[3].Cell);
  for (int m : {30, 31, 35}) {
    EXPECT_EQ(CharacterStates[m].Base, 3);
    EXPECT_EQ(CharacterStates[m].Cell, Bases[3].Cell);
  }
  EXPECT_EQ(Bases[1].DivisionCount, 0);
  EXPECT_EQ(Bases[3].DivisionCount, 1);
  EXPECT_EQ(Bases[3].CharacterCount, 3);
  // Base 1 loses the division and its three members, keeping its sovereign.
  EXPECT_EQ(Bases[1].CharacterCount, 1) << "the sovereign alone";
  EXPECT_WORLD_VALID();
}

// A hire followed by the division's own recount leaves its recount to that
// one only when it changes nothing: a prestige out of range is pinned by the
// hire's recount before the next counts the income from it, and the player's
// tables hear of both.
TEST_F(FormationTest, AHireBeforeTheSlotsRecountCountsFromPinnedValues) {
  struct Case {
    const char* name;
    int prestige;
    int player;  // the acting country is the player's
    int income;  // country 2's, from the pinned prestige
    int refreshes;
  } cases[] = {
      {"prestige in range", 300, 0, 10300, 0},
      {"prestige over the range", 20000, 0, 20000, 0},
      {"prestige below the range", -50, 0, 10000, 0},
      {"the player's country acts", 300, 1, 10300, 2},
  };
  // The counter is static because the hook takes a captureless lambda. The saved hook is restored
  // at the end.
  static int refreshes;
  const auto saved = ModelHooks.RefreshPlayerTables;
  ModelHooks.RefreshPlayerTables = [](int) { refreshes++; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Unique(30, 1, 1, 50, 99, kSword);
    AddDivision(5, 1, {30}, 1, Bases[1].Cell);
    RecountCountryResources(1);
    Countries[2].Prestige = c.prestige;
    if (c.player) ScenarioState.PlayerCountry = 1;
    refreshes = 0;
    // This fills slot 4 of division 5 by hiring. The expected incomes fit 10000 plus country 2's
    // prestige pinned to the range: 300 gives 10300, -50 counts as 0 and 20000 counts as 10000.
    // When the player's country acts, both recounts refresh its tables, giving 2.
    FillDivisionSlot(5, 4, 1);
    const int hired = Divisions[5].Members[4];
    ASSERT_GT(hired, 0);
    EXPECT_EQ(CharacterProfiles[hired].Kind, 3);
    EXPECT_EQ(Countries[2].Income, c.income);
    EXPECT_EQ(refreshes, c.refreshes);
    EXPECT_EQ(Bases[1].CharacterCount, 3) << "the sovereign, the leader and the hire";
    // Only the sovereign stands free; the leader and the hire are in the division. In play are two
    // sovereigns, the leader and the hire, making 4.
    EXPECT_EQ(Bases[1].FreeCharacterCount, 1);
    EXPECT_EQ(ScenarioState.ActiveCharacterCount, 4);
    ScenarioState.PlayerCountry = kNobody;
    EXPECT_WORLD_VALID();
  }
  ModelHooks.RefreshPlayerTables = saved;
}

// The last hire's recount is left to the division's: when no division record
// is free, nothing is created and the hire's recount is made after all.
TEST_F(FormationTest, NoFreeRecordAfterTheLastHireStillCountsTheHires) {
  // With every record marked used, forming fails after the sovereign (the only unique) is picked
  // to lead and four commons are hired.
  for (int d = 1; d <= kMaxDivisionId; d++) Divisions[d].Members[0] = 1999;
  int members[kFormationMembers], items[kFormationItems];
  EXPECT_EQ(PickDivisionMembers(members, items, 0, 0), 0);
  EXPECT_EQ(members[0], 1) << "the sovereign leads";
  for (int i = 1; i <= 4; i++) EXPECT_EQ(CharacterProfiles[members[i]].Kind, 3) << i;
  // The counts include the four hires, so the recount still ran even though no division was
  // created: 5 in the base and in country 1, and 6 in play with country 2's sovereign.
  EXPECT_EQ(Bases[1].FreeCharacterCount, 5) << "the sovereign and four hires";
  EXPECT_EQ(Bases[1].HomeCharacterCount, 5);
  EXPECT_EQ(Countries[1].CharacterCount, 5);
  EXPECT_EQ(ScenarioState.ActiveCharacterCount, 6);
  for (int d = 1; d <= kMaxDivisionId; d++) Divisions[d].Members[0] = 0;
  EXPECT_WORLD_VALID();
}

}  // namespace

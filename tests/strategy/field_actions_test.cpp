// Occupation, plunder and evacuation, entering a base, Rp recovery and the
// tests of the division action menu.
#include "strategy/field_actions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/chronicle.h"
#include "frame/ui/notice.h"
#include "model/country_ops.h"
#include "tests/strategy/turn_fixture.h"

namespace {

// Holds only the most recent notice: SetUp clears it and each notice overwrites it.
std::string LastNotice;

class FieldActionTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    LastNotice.clear();
    NoticeHook = [](const char* text) { LastNotice = text; };
    AddCountry(1, 1000);
    AddCountry(2, 1000);
    Relations[1][2].Friendship = Relations[2][1].Friendship = 50;
    ScenarioState.PlayerCountry = 1;
    ScenarioState.ScenarioNumber = 1;
    ScenarioState.TurnPhase = 1;
    CurrentCountry = 1;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    TurnWorldTest::TearDown();
  }

  // A division of the country standing on the cell, made of new characters
  // first, first + 1, ...
  static void Field(int division, int country, int cell, int first, int members) {
    // Characters are created and placed first, then bound to slots 0 to members - 1, so Field(1,
    // 1, cell, 100, 2) puts characters 100 and 101 in slots 0 and 1.
    for (int k = 0; k < members; k++) {
      AddCharacter(first + k, country, country, 2);
      CharacterStates[first + k].Cell = cell;
    }
    Division& v = Divisions[division];
    for (int k = 0; k < members; k++) {
      v.Members[k] = first + k;
      CharacterStates[first + k].Division = division;
      CharacterStates[first + k].DivisionSlot = k;
    }
    v.Country = country;
    v.HomeBase = country;
    v.Status = 2;
    v.Cell = cell;
    // The map cell is marked too, so the map and the division agree on where it stands.
    MapCells[cell].Division = division;
  }

  // Returns 0 at the first non-zero byte and 1 otherwise, including when n is 0.
  static int AllZero(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++) {
      if (b[i] != 0) return 0;
    }
    return 1;
  }
};

// Base 20 has owner 0, and taking it must not treat 0 as a country: the Countries row 0 and the
// relations between 0 and 1 stay all zero.
TEST_F(FieldActionTest, OccupyingAnUnownedTownWritesNothingIntoRowZero) {
  AddBase(20, 0, 8);
  Field(1, 1, Bases[20].Cell, 100, 2);
  RecountCountryResources(0);
  ASSERT_EQ(CanOccupy(1, Bases[20].Cell), 1);
  OccupyBase(1, Bases[20].Cell);
  EXPECT_EQ(Bases[20].Owner, 1);
  EXPECT_EQ(Divisions[1].Acted, 2);
  EXPECT_EQ(Countries[1].TownCount, 1);
  EXPECT_EQ(Countries[1].Prestige, 1000 + 150);  // karma 0: (75 - 0) * 200 / 100
  // The size in bytes is the cleared word count times 4.
  EXPECT_TRUE(AllZero(&Countries[0], kCountryClearedWords * 4));
  EXPECT_TRUE(AllZero(&Relations[1][0], sizeof(Relation)));
  EXPECT_TRUE(AllZero(&Relations[0][1], sizeof(Relation)));
  EXPECT_EQ(Chronicle[0].Kind, 1);
  EXPECT_EQ(Chronicle[0].Subject, 20);
  EXPECT_WORLD_VALID();
}

TEST_F(FieldActionTest, TakingOneOfSeveralBasesSendsItsPeopleAwayAndCommonsChangeSides) {
  AddBase(20, 2, 8);
  AddBase(21, 2, 8);                       // moved far away below
  // Base 21 is moved to row 30, column 90, so castle 2 is the nearest base for those sent away
  // while country 2 still keeps a town; the cell at row 10, column 21 is emptied.
  Bases[21].Cell = 30 * kMapColumns + 90;  // far away
  MapCells[30 * kMapColumns + 90].Base = 21;
  MapCells[30 * kMapColumns + 90].Terrain = 8;
  PlaceCell(30 * kMapColumns + 90);
  MapCells[10 * kMapColumns + 21].Base = 0;
  MapCells[10 * kMapColumns + 21].Terrain = 0;
  AddCharacter(31, 2, 20, 1);  // unique: flees
  AddCharacter(32, 2, 20, 1);  // common: changes sides
  CharacterProfiles[32].Kind = 3;
  AddCharacter(33, 2, 20, 4);  // a monster nature: deleted
  CharacterProfiles[33].Nature = 1;
  AddCharacter(34, 2, 20, 1);  // leads a division standing by
  AddCharacter(35, 2, 20, 1);
  // Division 5 stands by on the town itself with characters 34 and 35.
  AddDivision(5, 2, {34, 35}, 1, Bases[20].Cell);
  AddCharacter(36, 2, 20, 2);  // out on the field with its division
  AddDivision(6, 2, {36}, 2, 40 * kMapColumns + 40);
  Field(1, 1, Bases[20].Cell, 100, 1);
  RecountCountryResources(0);
  ASSERT_EQ(Countries[2].TownCount, 2);

  OccupyBase(1, Bases[20].Cell);
  EXPECT_EQ(Bases[20].Owner, 1);
  EXPECT_EQ(Countries[2].TownCount, 1);
  EXPECT_EQ(Countries[2].CastleCount, 1);
  EXPECT_EQ(Countries[1].TownCount, 1);
  EXPECT_EQ(Countries[2].Sovereign, 2);  // it still stands
  // The nearest other base is castle 2, next door.
  for (int id : {31, 34, 35}) {
    EXPECT_EQ(CharacterStates[id].Status, 4) << id;
    EXPECT_EQ(CharacterStates[id].Base, 2) << id;
    EXPECT_EQ(CharacterStates[id].Cell, Bases[2].Cell) << id;
    EXPECT_EQ(CharacterStates[id].RecuperationTurns, 5) << id;
    EXPECT_EQ(CharacterStates[id].Division, 0) << id;
  }
  EXPECT_EQ(Divisions[5].Members[0], 0);  // its leader left: disbanded
  EXPECT_EQ(CharacterStates[32].Country, 1);
  EXPECT_EQ(CharacterStates[33].Status, 0);
  // The division out on the field is not sent away; only its home base moves to castle 2.
  EXPECT_EQ(Divisions[6].HomeBase, 2);
  // Friendship falls from 50 to 30 both ways.
  EXPECT_EQ(Relations[1][2].Friendship, 30);
  EXPECT_EQ(Relations[2][1].Friendship, 30);
  EXPECT_EQ(Countries[2].Prestige, 1000 - 50);
  EXPECT_WORLD_VALID();
}

TEST_F(FieldActionTest, TakingTheLastBaseAnnexesTheCountry) {
  AddCharacter(31, 2, 2, 1);
  Field(1, 1, Bases[2].Cell, 100, 1);
  RecountCountryResources(0);
  OccupyBase(1, Bases[2].Cell);
  EXPECT_EQ(Bases[2].Owner, 1);
  EXPECT_EQ(Countries[2].Sovereign, 0);
  EXPECT_EQ(Countries[1].CastleCount, 2);
  EXPECT_NE(CharacterStates[31].Country, 2);
  EXPECT_WORLD_VALID();
}

// A monster division takes base 20 from country 2: the base ends unowned and country 2 loses 150
// prestige.
TEST_F(FieldActionTest, TheMonsterSideLeavesTheBaseUnowned) {
  AddBase(20, 2, 8);
  Field(1, kMonsterCountry, Bases[20].Cell, 100, 1);
  RecountCountryResources(0);
  ASSERT_EQ(CanOccupy(1, Bases[20].Cell), 1);
  OccupyBase(1, Bases[20].Cell);
  EXPECT_EQ(Bases[20].Owner, 0);
  EXPECT_EQ(Countries[2].Prestige, 1000 - 150);
  EXPECT_EQ(Countries[2].TownCount, 0);
  EXPECT_EQ(Divisions[1].Acted, 2);
  // An unowned base it cannot take at all.
  Divisions[1].Acted = 0;
  EXPECT_EQ(CanOccupy(1, Bases[20].Cell), 0);
  EXPECT_WORLD_VALID();
}

// 100 with 50 expects the same as 75 with 75; karma 90 raises the take to 3200..3250, and at 74
// nothing is taken while prestige rises by 2 on terrain 8 and 1 on terrain 10.
TEST_F(FieldActionTest, PlunderByKarma) {
  struct Case {
    int karmaA, karmaB, terrain, fundMin, fundMax, prestige, infamy;
  } cases[] = {
      {75, 75, 8, 2000, 2050, -37, 25},  // 200..205 % of 1000
      {100, 50, 10, 2000, 2050, -37, 25}, {90, 90, 8, 3200, 3250, -45, 25}, {74, 74, 8, 0, 0, 2, 0},
      {74, 74, 10, 0, 0, 1, 0},           {0, 0, 10, 0, 0, 112, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.karmaA << "/" << c.karmaB << " terrain " << c.terrain);
    // Clears the division mark the previous case left on the cell before base and division are
    // built again.
    MapCells[Bases[20].Cell].Division = 0;
    AddBase(20, 2, c.terrain);
    Bases[20].Wealth = 1000;
    Field(1, 1, Bases[20].Cell, 100, 3);
    CharacterProfiles[100].Karma = c.karmaA;
    CharacterProfiles[101].Karma = c.karmaB;
    CharacterProfiles[102].Karma = 0;
    // Character 102's karma of 0 would change the rows if it counted, so its 0 Hp must keep it
    // out.
    CharacterStates[102].Hp = 0;  // downed: not counted
    Countries[1].Fund = 0;
    Countries[1].Prestige = 1000;
    Countries[1].Infamy = 0;
    Countries[2].Prestige = 1000;
    TakeBaseSpoils(1, 20);
    EXPECT_GE(Countries[1].Fund, c.fundMin);
    EXPECT_LE(Countries[1].Fund, c.fundMax);
    EXPECT_EQ(Countries[1].Prestige, 1000 + c.prestige);
    EXPECT_EQ(Countries[1].Infamy, c.infamy);
    // Country 2 loses 50 prestige on terrain 8 and 100 on terrain 10.
    EXPECT_EQ(Countries[2].Prestige, 1000 - (c.terrain == 8 ? 50 : 100));
  }
}

// Division 1 stands away from all the bases; CanOccupy is asked about each case's cell, not the
// division's own.
TEST_F(FieldActionTest, WhoMayOccupy) {
  AddBase(20, 2, 8);
  AddBase(21, 0, 10);
  AddBase(22, 1, 8);
  AddCountry(3, 10);
  AddBase(23, 3, 8);
  // Country 3 is dormant and country 4 has relation status 1 with country 1 both ways; the cases
  // refuse both their bases.
  Countries[3].Dormant = 1;
  AddCountry(4, 10);
  AddBase(24, 4, 10);
  Relations[1][4].Status = Relations[4][1].Status = 1;
  Field(1, 1, 40 * kMapColumns + 40, 100, 1);
  struct Case {
    int cell, acted, expect;
  } cases[] = {
      {Bases[20].Cell, 0, 1},                                 // an enemy town
      {Bases[21].Cell, 0, 1},                                 // an unowned castle
      {Bases[20].Cell, 1, 0},                                 // moved onto it in this pass
      {Bases[20].Cell, 2, 0},        {Bases[22].Cell, 0, 0},  // its own
      {Bases[23].Cell, 0, 0},                                 // a dormant country's
      {Bases[24].Cell, 0, 0},                                 // an ally's
      {40 * kMapColumns + 40, 0, 0},                          // no town or castle
  };
  for (const Case& c : cases) {
    Divisions[1].Acted = c.acted;
    EXPECT_EQ(CanOccupy(1, c.cell), c.expect) << "cell " << c.cell << " acted " << c.acted;
  }
}

TEST_F(FieldActionTest, EnteringAnAdjacentBaseEndsTheSortie) {
  ScenarioState.PlayerCountry = 3;  // division 1 is the computer's
  // One row below castle 2, so the castle counts as adjacent.
  int cell = Bases[2].Cell + kMapColumns;
  PlaceCell(cell);
  Field(1, 2, cell, 100, 2);
  AddCharacter(105, 2, 0, 2);  // summoned for this sortie
  CharacterStates[105].Temporary = 1;
  CharacterStates[105].Cell = cell;
  // Character 105 is put into slot 5 by hand as a temporary member; entering the base deletes it
  // and empties the slot.
  Divisions[1].Members[5] = 105;
  CharacterStates[105].Division = 1;
  CharacterStates[105].DivisionSlot = 5;
  Divisions[1].Gold = 300;
  Countries[2].Fund = 1000;
  RecountCountryResources(0);
  ASSERT_EQ(FindAdjacentOwnBase(1), Bases[2].Cell);
  EnterAdjacentBase(1, 0);
  const Division& d = Divisions[1];
  EXPECT_EQ(d.Status, 1);
  EXPECT_EQ(d.Acted, 2);
  EXPECT_EQ(d.Cell, Bases[2].Cell);
  EXPECT_EQ(d.HomeBase, 2);
  EXPECT_EQ(d.Gold, 0);
  EXPECT_EQ(d.Members[5], 0);
  // The division's 300 gold joins the fund: 1000 + 300.
  EXPECT_EQ(Countries[2].Fund, 1300);
  EXPECT_EQ(MapCells[cell].Division, 0);
  // Ordinary members are left in the base with status 1.
  EXPECT_EQ(CharacterStates[101].Status, 1);
  EXPECT_EQ(CharacterStates[101].Base, 2);
  EXPECT_EQ(CharacterStates[105].Status, 0);  // deleted
  EXPECT_EQ(Bases[2].DivisionCount, 1);
  EXPECT_WORLD_VALID();
}

// Each heal costs 1 Rp: member 0 goes from 10 to 60 Hp and 0 to 12 Ap, and member 1 with skill 79
// equipped goes to 70 Hp and 17 Ap.
TEST_F(FieldActionTest, RpHealing) {
  Field(1, 1, 40 * kMapColumns + 40, 100, 3);
  Divisions[1].Rp = 3;
  for (int id : {100, 101, 102}) {
    CharacterStates[id].Hp = 10;
    CharacterStates[id].Ap = 0;
  }
  CharacterProfiles[101].EquippedSkills[0] = 79;
  CharacterProfiles[102].Nature = 2;
  HealMember(1, 0);
  EXPECT_EQ(CharacterStates[100].Hp, 60);
  EXPECT_EQ(CharacterStates[100].Ap, 12);
  EXPECT_EQ(Divisions[1].Rp, 2);
  HealMember(1, 1);
  EXPECT_EQ(CharacterStates[101].Hp, 70);
  EXPECT_EQ(CharacterStates[101].Ap, 17);
  EXPECT_EQ(Divisions[1].Rp, 1);
  // Nature 2 in the player's turn: nothing, and the Rp is kept.
  HealMember(1, 2);
  EXPECT_EQ(LastNotice, "効果が無かった。");
  EXPECT_EQ(CharacterStates[102].Hp, 10);
  EXPECT_EQ(Divisions[1].Rp, 1);
  // Inside a dungeon Ap rises by 40 %.
  Divisions[1].Status = 3;
  CharacterStates[100].Ap = 0;
  HealMember(1, 0);
  // 12 raised by 40 % is 16.8, kept as 16.
  EXPECT_EQ(CharacterStates[100].Ap, 16);
  EXPECT_EQ(CharacterStates[100].Hp, 100);
}

// Bases 30 and 31 are unowned terrain-15 bases holding dungeons 4 and 3, with divisions 1 and 2 on
// them; BuildDivisionActions returns 1 for division 1.
TEST_F(FieldActionTest, ActionEntriesAndDungeons) {
  AddBase(30, 0, 15);
  Bases[30].DungeonId = 4;
  AddBase(31, 0, 15);
  Bases[31].DungeonId = 3;
  Field(1, 1, Bases[30].Cell, 100, 1);
  Field(2, 1, Bases[31].Cell, 110, 1);
  Divisions[1].Rp = 2;
  int flags[kDivisionActionCount];
  EXPECT_EQ(BuildDivisionActions(1, flags), 1);
  EXPECT_EQ(flags[kActionInfiltrate], 1);  // scenario 1 opens dungeon 4 only
  EXPECT_EQ(flags[kActionEnterBase], 0);
  EXPECT_EQ(flags[kActionArts], 1);
  EXPECT_EQ(flags[kActionRecover], 1);
  EXPECT_EQ(flags[kActionHandOver], 1);  // division 2 stands next door
  EXPECT_EQ(flags[kActionInfo], 1);
  BuildDivisionActions(2, flags);
  EXPECT_EQ(flags[kActionInfiltrate], 0);
  // Done: nothing but the dungeon and the information.
  Divisions[1].Acted = 2;
  Divisions[1].Rp = 0;
  BuildDivisionActions(1, flags);
  // With Acted 2 and no Rp left, arts, recovery, hand-over and entering a base all drop to 0.
  EXPECT_EQ(
      flags[kActionArts] + flags[kActionRecover] + flags[kActionHandOver] + flags[kActionEnterBase],
      0);
  ScenarioState.ScenarioNumber = 2;
  // In scenario 2 the dungeon of division 2's base, closed in scenario 1, can be entered.
  EXPECT_EQ(CanEnterDungeon(2), 1);
}

}  // namespace

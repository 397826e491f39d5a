/*
 * Tests the routines that set up a scenario's start: garrisons for a country, a registered country
 * when the character tables are full, random countries founded on a free castle, picking a free
 * unique or a free base, and hard mode raising the computer's characters. SetUp resets the world,
 * clears the scenario state and fixes the random seeds before each test. The fixture's helpers
 * place bases on map cells and characters at those bases. Each test builds a small world, runs one
 * routine and checks the tables it changed, most ending with the world invariants check.
 */
#include "title/scenario_start.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Terrain codes given to AddBase; the tests treat 10 as a castle and 8 as a town.
constexpr int kCastle = 10;
constexpr int kTown = 8;

class ScenarioStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    ScenarioState = {};
    // Fixed seeds make the rolled values (leaders, prestige, funds, levels) repeat from run to
    // run, so exact expectations hold.
    FixRandomSeeds(99);
    // Common templates 1..102 in use, each with a class-less type.
    for (int t = 1; t <= 102; t++) {
      // Gives templates 1..102 a level, hit points and strength, so a garrison leader rolled from
      // that range has stats to start from.
      CommonTemplates[t].BaseLevel = 1;
      CommonTemplates[t].BaseHp = 20;
      CommonTemplates[t].BaseStr = 5;
    }
    // Items 10 and 19 are the garrison's standard items and 10 is also the carried item's
    // fallback, so both need a template with their own id.
    for (int item : {10, 19}) ItemTemplates[item].ItemId = item;
  }

  // A base of the terrain at (column, row).
  static int AddBase(int id, int column, int row, int terrain, int owner) {
    // Row-major cell index with 32 pixels a cell: (10, 10) gives cell 10 * kMapColumns + 10 at
    // pixel (320, 320).
    const int cell = row * kMapColumns + column;
    MapCells[cell].X = column * 32;
    MapCells[cell].Y = row * 32;
    MapCells[cell].Terrain = terrain;
    MapCells[cell].Base = id;
    Bases[id].Cell = cell;
    Bases[id].Owner = owner;
    return cell;
  }

  // Personal ids are 500 + id so they can't match a table index by chance. A base must be added
  // before the characters placed there, since its cell is copied; base 0 leaves a free character
  // on cell 0.
  static int AddCharacter(int id, int kind, int country, int base) {
    CharacterProfiles[id].PersonalId = 500 + id;
    CharacterProfiles[id].Kind = kind;
    CharacterStates[id].Status = 1;
    CharacterStates[id].Country = country;
    CharacterStates[id].Base = base;
    CharacterStates[id].Cell = base > 0 ? Bases[base].Cell : 0;
    CharacterStates[id].Level = 1;
    return id;
  }
};

TEST_F(ScenarioStartTest, AGarrisonIsFiveMembersWithTheStandardItems) {
  AddBase(1, 10, 10, kCastle, 2);
  AddCharacter(1, 0, 2, 1);
  Countries[2].Sovereign = 1;
  CreateGarrisons(2);
  int divisions = 0;
  // Empty rows have no first member and are skipped, so only the divisions made are counted.
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Members[0] == 0) continue;
    divisions++;
    EXPECT_EQ(v.Country, 2);
    EXPECT_EQ(v.HomeBase, 1);
    EXPECT_EQ(v.Status, 1);
    EXPECT_EQ(v.Cell, Bases[1].Cell);
    // Each of the five slots holds a member whose state points back at this division and slot and
    // at the home base.
    for (int slot = 0; slot < 5; slot++) {
      const int m = v.Members[slot];
      ASSERT_GT(m, 0);
      EXPECT_EQ(CharacterStates[m].Division, d);
      EXPECT_EQ(CharacterStates[m].DivisionSlot, slot);
      EXPECT_EQ(CharacterStates[m].Base, 1);
    }
    EXPECT_EQ(v.Members[5], 0);
    const int leader = CharacterProfiles[v.Members[0]].PersonalId;
    // The leader's personal id must fall within the common templates 21..102.
    EXPECT_GE(leader, 21);
    EXPECT_LE(leader, 102);
    const int items[] = {10, 10, 10, 19, 0};
    for (int s = 0; s < 5; s++)
      EXPECT_EQ(DivisionItemSets[d].Slots[s].ItemId, items[s]) << "slot " << s;
  }
  EXPECT_EQ(divisions, 3);
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

// With every character slot taken nothing is made and row 0 stays empty.
TEST_F(ScenarioStartTest, FullTablesMakeNoGarrisonAndNoCountry) {
  AddBase(1, 10, 10, kCastle, 2);
  // Every allocatable character id is taken, so neither routine below can find a free row.
  for (int id = 1; id <= kMaxAllocatedCharacterId; id++) AddCharacter(id, 0, 2, 1);
  Countries[2].Sovereign = 1;
  RecountCountryResources(1);
  CreateGarrisonDivision(2, 1);
  for (int d = 1; d <= kMaxDivisionId; d++) ASSERT_EQ(Divisions[d].Members[0], 0);

  NewCountryRequest request = {};
  request.Members[0] = 200;
  request.HomeBase = 1;
  request.Country = 100;
  RegistryProfiles[200].PersonalId = 7;
  AddBase(2, 20, 20, kTown, 0);
  // Replaces base 1 as the home base with an unowned town, so a country that failed leaves the
  // town's owner at 0.
  request.HomeBase = 2;
  CreateRegisteredCountry(&request);
  EXPECT_EQ(Countries[100].Sovereign, 0);
  EXPECT_EQ(Bases[2].Owner, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(ScenarioStartTest, RandomCountriesTakeACastleAndNearbyLandOnly) {
  ScenarioState.ScenarioNumber = 3;
  AddBase(1, 10, 10, kCastle, 0);
  AddBase(2, 14, 14, kTown, 0);  // 8 cells away
  AddBase(3, 60, 60, kTown, 0);  // far away
  AddBase(4, 12, 10, 15, 0);     // a dungeon is never taken
  AddCharacter(1, 1, 0, 0);      // random free characters
  AddCharacter(2, 1, 0, 0);
  AddCharacter(3, 0, 0, 0);  // an ordinary unique cannot found in scenario 3
  CreateRandomCountries();

  int made = 0;
  // The monster country and those above it are not random countries.
  for (int c = 1; c < kMonsterCountry; c++) {
    if (Countries[c].Sovereign == 0) continue;
    made++;
    const Country& k = Countries[c];
    // Prestige is checked for 1000..1500 in steps of 10, funds for 30000..50000 and each tech for
    // 1..10.
    EXPECT_GE(k.Prestige, 1000);
    EXPECT_LE(k.Prestige, 1500);
    EXPECT_EQ(k.Prestige % 10, 0);
    EXPECT_GE(k.Fund, 30000);
    EXPECT_LE(k.Fund, 50000);
    for (int points : k.TechPoints) {
      EXPECT_GE(points, 1);
      EXPECT_LE(points, 10);
    }
    EXPECT_EQ(MaterialStocks[c].Amounts[1], 5);
    // The country takes its sovereign's name.
    EXPECT_EQ(std::strcmp(CountryNames[c].Text, CharacterNames[k.Sovereign].Text), 0);
    EXPECT_EQ(Bases[1].Owner, c);
    EXPECT_EQ(CharacterStates[k.Sovereign].Base, 1);
  }
  // One castle: the first country takes it, the second finds none and stops.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Bases[3].Owner, 0);
  EXPECT_EQ(Bases[4].Owner, 0);
  // Character 3 is Kind 0, which can't found a country in scenario 3, so it stays countryless.
  EXPECT_EQ(CharacterStates[3].Country, 0);
  // Its twelve commons stand by at the castle.
  int commons = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    // Commons are Kind 3; the twelve made for the country wait at its castle.
    if (CharacterProfiles[id].Kind == 3 && CharacterStates[id].Base == 1) commons++;
  }
  EXPECT_EQ(commons, 12);
}

TEST_F(ScenarioStartTest, NoFreeUniqueMeansNoRandomCountry) {
  ScenarioState.ScenarioNumber = 3;
  AddBase(1, 10, 10, kCastle, 0);
  AddCharacter(1, 0, 0, 0);  // Kind 0 only counts in scenario 5
  EXPECT_EQ(CreateRandomCountry(), 0);
  EXPECT_EQ(Bases[1].Owner, 0);
  ScenarioState.ScenarioNumber = 5;
  // The same Kind 0 character counts as free once the scenario is 5.
  EXPECT_EQ(PickFreeUnique(), 1);
}

TEST_F(ScenarioStartTest, PickFreeBaseReachesTwelveCells) {
  AddBase(1, 10, 10, kCastle, 4);
  AddBase(2, 16, 16, kTown, 0);  // 12 cells
  AddBase(3, 17, 16, kTown, 0);  // 13 cells
  // Distances are column plus row steps: base 2 is 6 + 6 = 12, base 3 is 7 + 6 = 13. Twenty tries
  // show a random pick never returns base 3.
  for (int i = 0; i < 20; i++) EXPECT_EQ(PickFreeBase(4, 1), 2);
  EXPECT_EQ(PickFreeBase(4, 0), 0);  // no unowned castle
}

TEST_F(ScenarioStartTest, HardModeRaisesComputerUniquesOnly) {
  ScenarioState.PlayerCountry = 1;
  AddBase(1, 10, 10, kCastle, 1);
  AddBase(2, 20, 20, kCastle, 2);
  const int player = AddCharacter(1, 0, 1, 1);
  const int sovereign = AddCharacter(2, 0, 2, 2);
  const int unique = AddCharacter(3, 1, 2, 2);
  const int common = AddCharacter(4, 3, 2, 2);
  Countries[1].Sovereign = player;
  Countries[2].Sovereign = sovereign;
  CharacterStates[player].Level = 3;
  CharacterStates[sovereign].Level = 20;
  CharacterStates[unique].Level = 3;
  CharacterStates[common].Level = 3;
  // A plain sword of grade 1 gives way to item 82; a one-of-a-kind spear is raised.
  ItemDefinitions[5].Type = 1;
  ItemDefinitions[5].Grade = 1;
  ItemDefinitions[82].Type = 1;
  ItemTemplates[82].ItemId = 82;
  ItemTemplates[82].At = 40;
  ItemDefinitions[6].Type = 3;
  ItemDefinitions[6].OneOfAKind = 1;
  CharacterEquipmentSets[unique].Slots[0].ItemId = 5;
  CharacterEquipmentSets[sovereign].Slots[0].ItemId = 6;
  CharacterEquipmentSets[sovereign].Slots[0].At = 30;

  // Only country 2's uniques change: the sovereign drops from 20 to 15 and stays put, the unique
  // rises from 3 to 10. The common and the player's sovereign keep level 3.
  StrengthenComCharacters();
  EXPECT_EQ(CharacterStates[player].Level, 3);
  EXPECT_EQ(CharacterStates[sovereign].Level, 15);
  EXPECT_EQ(CharacterStates[sovereign].Stationary, 1);
  EXPECT_EQ(CharacterStates[unique].Level, 10);
  EXPECT_EQ(CharacterStates[common].Level, 3);
  const ItemRecord& sword = CharacterEquipmentSets[unique].Slots[0];
  EXPECT_EQ(sword.ItemId, 82);
  EXPECT_EQ(sword.ExclusiveOwner, CharacterProfiles[unique].PersonalId);
  EXPECT_EQ(sword.Granted, 1);
  const ItemRecord& spear = CharacterEquipmentSets[sovereign].Slots[0];
  EXPECT_EQ(spear.ItemId, 6);
  // The one-of-a-kind spear is kept and raised from 30 to 100, not replaced.
  EXPECT_EQ(spear.At, 100);
  EXPECT_EQ(spear.Granted, 1);
  // The carried items are rolled on a borrowed chest: the unique's request
  // (a sword of level 4 to 6) finds none and falls back to item 10; the
  // sovereign's (a spear of level 0) finds the one-of-a-kind spear, which the
  // granted copy does not count as held.
  int carried[kCharacterRows] = {};
  // Items in the monster country's storehouse are tied to a character by the personal id in
  // ExclusiveOwner.
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    const ItemRecord& item = Storehouses[kMonsterCountry].Slots[s];
    if (item.ItemId == 0) continue;
    const int owner = FindCharacterByPersonalId(item.ExclusiveOwner);
    ASSERT_GT(owner, 0) << "slot " << s;
    carried[owner] = item.ItemId;
  }
  EXPECT_EQ(carried[unique], 10);
  EXPECT_EQ(carried[sovereign], 6);
  EXPECT_EQ(carried[player], 0);
  EXPECT_EQ(carried[common], 0);
  // The borrowed chest and object are given back.
  for (int s = 0; s < 350; s++) ASSERT_EQ(ChestItems[s].ItemId, 0) << "chest item " << s;
  for (int o = 0; o < 550; o++) ASSERT_EQ(DungeonObjects[o].Kind, 0) << "object " << o;
}

}  // namespace

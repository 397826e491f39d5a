#include "model/country_ops.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class CountryOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWorldForTest(); }

  // A country with its sovereign standing in its first base.
  static void MakeCountry(int c, int sovereign) {
    Countries[c].Sovereign = sovereign;
    SetFieldText(CountryNames[c].Text, 32, "国");
    MakeCharacter(sovereign, c, 0);
  }
  static void MakeCharacter(int id, int country, int base) {
    CharacterProfiles[id].PersonalId = 1000 + id;
    CharacterStates[id].Status = 1;
    CharacterStates[id].Country = country;
    CharacterStates[id].Base = base;
  }
  static void MakeBase(int b, int cell, int terrain, int owner, int wealth) {
    Bases[b].Cell = cell;
    Bases[b].Owner = owner;
    Bases[b].Wealth = wealth;
    MapCells[cell].Terrain = terrain;
  }
};

TEST_F(CountryOpsTest, RecountIncomeAndCaps) {
  ScenarioState.PlayerCountry = 1;
  ScenarioState.ScenarioNumber = 1;
  MakeCountry(1, 10);
  MakeCountry(2, 20);
  Countries[2].Prestige = 1000;
  CharacterProfiles[20].EquippedSkills[4] = 89;
  Countries[2].TechPoints[0] = 12345;
  Countries[2].TechPoints[3] = 999;
  for (int b = 1; b <= 20; b++) MakeBase(b, 100 + b, 8, 1, 10);
  MakeBase(30, 200, 10, 2, 500);
  MakeBase(31, 201, 3, 2, 7);   // neither town nor castle
  MakeBase(32, 202, 10, 0, 0);  // a castle of nobody

  RecountCountryResources(0);
  const Country& player = Countries[1];
  EXPECT_EQ(player.TownCount, 20);
  EXPECT_EQ(player.CharacterCap, 50 + 20 * 15);
  EXPECT_EQ(player.DivisionCap, 10 + 20 * 3);
  EXPECT_EQ(player.TechLevelCap, 35) << "scenarios 1 and 2 cap at 35";
  EXPECT_EQ(player.Income, 10000 + 200);
  const Country& com = Countries[2];
  EXPECT_EQ(com.Income, 12100 + 507) << "skill 89: prestige 1000 gives 12100 before wealth";
  EXPECT_EQ(com.CastleCount, 1);
  EXPECT_EQ(com.GuestCap, 7);
  EXPECT_EQ(com.TechLevelCap, 35);
  EXPECT_EQ(com.TechLevels[0], 12);
  EXPECT_EQ(com.TechLevels[3], 0);
  EXPECT_EQ(Bases[32].GarrisonTarget, 2);
  EXPECT_EQ(Bases[31].GarrisonTarget, 0);
  EXPECT_EQ(ScenarioState.ActiveCharacterCount, 2);
  EXPECT_WORLD_VALID();

  ScenarioState.ScenarioNumber = 3;
  RecountCountryResources(0);
  EXPECT_EQ(Countries[1].TechLevelCap, 70);
  EXPECT_EQ(Countries[2].TechLevelCap, 52);
  ScenarioState.HardMode = 1;
  RecountCountryResources(0);
  EXPECT_EQ(Countries[2].TechLevelCap, 99);
  EXPECT_WORLD_VALID();
}

TEST_F(CountryOpsTest, RecountPeopleDivisionsAndBases) {
  MakeCountry(3, 30);
  MakeBase(5, 55, 8, 3, 0);
  MakeBase(6, 66, 8, 4, 0);     // another country's town
  Countries[4].Sovereign = 40;  // an existing country holds it
  CharacterStates[30].Base = 5;
  CharacterStates[30].Cost = 40;
  MakeCharacter(31, 3, 5);
  CharacterProfiles[31].Kind = 2;
  CharacterStates[31].Cost = 7;
  MakeCharacter(32, 3, 6);  // home base owned by someone else
  MakeCharacter(33, 3, 5);
  CharacterStates[33].Status = 4;  // recuperating
  MakeCharacter(34, 0, 5);         // free character: counted as active only
  // Division 8 led by 31 with 33 in it.
  Divisions[8].Members[0] = 31;
  Divisions[8].Members[1] = 33;
  Divisions[8].Country = 3;
  Divisions[8].Status = 1;
  CharacterStates[31].Division = 8;
  CharacterStates[33].Division = 8;
  CharacterStates[33].DivisionSlot = 1;

  RecountCountryResources(0);
  EXPECT_EQ(Countries[3].CharacterCount, 4);
  EXPECT_EQ(Countries[3].GuestCount, 1);
  EXPECT_EQ(Countries[3].DivisionCount, 1);
  EXPECT_EQ(Countries[3].Upkeep, 47);
  EXPECT_EQ(Bases[5].CharacterCount, 2);
  EXPECT_EQ(Bases[5].FreeCharacterCount, 1);
  EXPECT_EQ(Bases[5].DivisionCount, 1);
  EXPECT_EQ(Bases[5].HomeCharacterCount, 3);
  EXPECT_EQ(Bases[5].HomeDivisionCount, 1);
  EXPECT_EQ(Bases[6].CharacterCount, 0);
  EXPECT_EQ(Bases[6].HomeCharacterCount, 1);
  EXPECT_EQ(ScenarioState.ActiveCharacterCount, 5);
  EXPECT_WORLD_VALID();
}

// Upkeep is added in id order and pinned after every add, as each character
// joins: from a pinned end, a later cost of the other sign moves away from it
// by that cost alone, not by what went past the end.
TEST_F(CountryOpsTest, RecountPinsUpkeepAfterEveryCost) {
  const struct {
    int32_t costs[3];
    int32_t upkeep;
  } cases[] = {
      {{INT32_MAX - 5, 10, -20}, INT32_MAX - 20},
      {{INT32_MIN + 5, -10, 3}, INT32_MIN + 3},
      {{INT32_MAX, INT32_MAX, INT32_MIN}, -1},
      {{40, -7, 0}, 33},
  };
  for (const auto& c : cases) {
    ResetWorldForTest();
    MakeCountry(3, 30);
    CharacterStates[30].Cost = c.costs[0];
    for (int i = 1; i < 3; i++) {
      MakeCharacter(30 + i, 3, 0);
      CharacterStates[30 + i].Cost = c.costs[i];
    }
    RecountCountryResources(0);
    EXPECT_EQ(Countries[3].Upkeep, c.upkeep)
        << c.costs[0] << ", " << c.costs[1] << ", " << c.costs[2];
  }
  EXPECT_WORLD_VALID();
}

// Rows the recount must leave out: a character of a country out of range, of
// row 0 or of a row without a sovereign counts as active only; a home base or
// a division out of range counts nowhere; a leader slot whose division is led
// by someone else leads nothing.
TEST_F(CountryOpsTest, RecountLeavesOutRowsOutOfRange) {
  MakeCountry(3, 30);
  MakeBase(5, 55, 8, 3, 0);
  CharacterStates[30].Base = 5;
  Countries[0].Sovereign = 7;  // row 0 is never a country
  Countries[0].CharacterCount = 77;
  Countries[4].CharacterCount = 44;  // no sovereign: the row is not counted
  const struct {
    int country, base, division;
  } rows[] = {{200, 5, 0}, {-1, 5, 0}, {0, 5, 0},    {4, 5, 0},
              {3, 200, 0}, {3, -3, 0}, {3, 5, 1500}, {3, 5, 9}};
  int id = 40;
  for (const auto& r : rows) {
    MakeCharacter(id, r.country, r.base);
    CharacterStates[id].Division = r.division;
    id++;
  }
  Divisions[9].Members[0] = 30;  // slot 0 of division 9, led by 30
  RecountCountryResources(0);
  EXPECT_EQ(ScenarioState.ActiveCharacterCount, 9);
  EXPECT_EQ(Countries[0].CharacterCount, 77);
  EXPECT_EQ(Countries[4].CharacterCount, 44);
  EXPECT_EQ(Countries[3].CharacterCount, 5) << "30 and the four of country 3";
  EXPECT_EQ(Countries[3].DivisionCount, 0);
  EXPECT_EQ(Bases[5].CharacterCount, 3) << "30, 1500's and 9's member";
  EXPECT_EQ(Bases[5].FreeCharacterCount, 1);
  EXPECT_EQ(Bases[5].HomeCharacterCount, 3);
  EXPECT_EQ(Bases[5].DivisionCount, 0);
  EXPECT_EQ(Bases[5].HomeDivisionCount, 0);
  // The rows out of range go before the world is checked.
  Countries[0] = Country{};
  Countries[4] = Country{};
  for (int c = 40; c < id; c++) CharacterStates[c] = CharacterState{};
  Divisions[9] = Division{};
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

// Only an existing country's prestige and tech points, the values a recount
// both pins and counts from, keep a recount from being left to the next.
TEST_F(CountryOpsTest, CountInputsInRangeLooksAtExistingCountriesOnly) {
  const struct {
    int sovereign, prestige, points;
    int inRange;
  } cases[] = {{30, 0, 0, 1},  {30, 10000, 99000, 1}, {30, -1, 0, 0},   {30, 10001, 0, 0},
               {30, 0, -1, 0}, {30, 0, 99001, 0},     {0, 20000, -5, 1}};
  for (const auto& c : cases) {
    Countries[3].Sovereign = c.sovereign;
    Countries[3].Prestige = c.prestige;
    Countries[3].TechPoints[4] = c.points;
    EXPECT_EQ(CountInputsInRange(), c.inRange)
        << c.sovereign << " " << c.prestige << " " << c.points;
  }
  Countries[3] = Country{};
  EXPECT_WORLD_VALID();
}

TEST_F(CountryOpsTest, ClampsAndRelations) {
  Countries[7].Prestige = 20000;
  Countries[7].Fund = -5;
  Countries[7].TechLevelCap = 30;
  Countries[7].TechLevels[1] = 80;
  Countries[7].TechLevels[2] = -1;
  Countries[7].TechPoints[4] = 120000;
  MaterialStocks[7].Amounts[22] = 5000;
  MaterialStocks[7].Amounts[23] = 5000;  // past the materials
  ClampCountryValues(7);
  EXPECT_EQ(Countries[7].Prestige, 10000);
  EXPECT_EQ(Countries[7].Fund, 0);
  EXPECT_EQ(Countries[7].TechLevels[1], 30);
  EXPECT_EQ(Countries[7].TechLevels[2], 0);
  EXPECT_EQ(Countries[7].TechPoints[4], 99000);
  EXPECT_EQ(MaterialStocks[7].Amounts[22], 999);
  EXPECT_EQ(MaterialStocks[7].Amounts[23], 5000);

  Relations[2][5].Status = 1;
  Relations[2][5].Friendship = 170;
  Relations[2][5].Negotiated = 1;
  EXPECT_EQ(SyncCountryRelation(2, 5), 150);
  EXPECT_EQ(Relations[5][2].Status, 1);
  EXPECT_EQ(Relations[5][2].Friendship, 150);
  EXPECT_EQ(Relations[5][2].Negotiated, 0);
  Relations[2][6].Friendship = -4;
  EXPECT_EQ(SyncCountryRelation(2, 6), 0);
  EXPECT_WORLD_VALID();
}

// Each clamped value at and around both ends of its range, the int32 ends
// included: values in range stay as they are, the others go to the nearer end.
// The stocks are tested four at a time with a scalar tail: first and last
// words of a block and of the tail.
TEST_F(CountryOpsTest, ClampKeepsRangeEndsAndPinsValuesJustOutside) {
  struct Field {
    const char* name;
    int32_t* value;
    int32_t hi;
  };
  Countries[7].TechLevelCap = 99;
  const Field fields[] = {{"Prestige", &Countries[7].Prestige, 10000},
                          {"Fund", &Countries[7].Fund, 9999999},
                          {"TechLevels[0]", &Countries[7].TechLevels[0], 99},
                          {"TechLevels[4]", &Countries[7].TechLevels[4], 99},
                          {"TechPoints[0]", &Countries[7].TechPoints[0], 99000},
                          {"TechPoints[4]", &Countries[7].TechPoints[4], 99000},
                          {"stock 0", &MaterialStocks[7].Amounts[0], 999},
                          {"stock 3", &MaterialStocks[7].Amounts[3], 999},
                          {"stock 19", &MaterialStocks[7].Amounts[19], 999},
                          {"stock 20", &MaterialStocks[7].Amounts[20], 999},
                          {"stock 22", &MaterialStocks[7].Amounts[22], 999}};
  for (const Field& f : fields) {
    const struct {
      int32_t in, out;
    } cases[] = {{INT32_MIN, 0},       {-1, 0},      {0, 0},           {1, 1},
                 {f.hi - 1, f.hi - 1}, {f.hi, f.hi}, {f.hi + 1, f.hi}, {INT32_MAX, f.hi}};
    for (const auto& c : cases) {
      *f.value = c.in;
      ClampCountryValues(7);
      EXPECT_EQ(*f.value, c.out) << f.name << " from " << c.in;
    }
    *f.value = 0;
  }
  EXPECT_WORLD_VALID();
}

// Levels are pinned to the country's cap when it is below 99, the other
// values in range: a level alone over the cap, first and last level, caps
// of 0 and below included (every level goes down to a negative cap).
TEST_F(CountryOpsTest, ClampPinsALevelAloneToTheCap) {
  const struct {
    int32_t cap, in, out;
  } cases[] = {{30, 29, 29}, {30, 30, 30}, {30, 31, 30}, {0, 0, 0},     {0, 1, 0},
               {-1, 0, -1},  {98, 99, 98}, {99, 99, 99}, {120, 99, 99}, {120, 100, 99}};
  for (int f : {0, 4}) {
    for (const auto& c : cases) {
      Countries[7].TechLevelCap = c.cap;
      Countries[7].TechLevels[f] = c.in;
      ClampCountryValues(7);
      EXPECT_EQ(Countries[7].TechLevels[f], c.out)
          << "level " << f << " from " << c.in << " under cap " << c.cap;
      // The other level, 0, stays unless the cap is below it.
      EXPECT_EQ(Countries[7].TechLevels[f == 0 ? 4 : 0], c.cap < 0 ? c.cap : 0) << c.cap;
      for (int32_t& level : Countries[7].TechLevels) level = 0;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(CountryOpsTest, DeleteCountryKeepsRelationsSymmetric) {
  MakeCountry(9, 90);
  MakeCountry(2, 20);
  Relations[9][2].Status = Relations[2][9].Status = 1;
  Relations[9][2].Friendship = Relations[2][9].Friendship = 120;
  Storehouses[9].Slots[4].ItemId = 3;
  MaterialStocks[9].Amounts[5] = 8;
  MakeCharacter(91, 9, 0);
  CharacterProfiles[91].Kind = 3;
  CharacterProfiles[91].PersonalId = 4;
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();

  DeleteCountry(9);
  EXPECT_EQ(Countries[9].Sovereign, 0);
  EXPECT_EQ(Relations[2][9].Status, 0);
  EXPECT_EQ(Relations[2][9].Friendship, 0);
  EXPECT_EQ(Storehouses[9].Slots[4].ItemId, 0);
  EXPECT_EQ(MaterialStocks[9].Amounts[5], 0);
  EXPECT_EQ(CharacterStates[90].Country, 0) << "the sovereign becomes free";
  EXPECT_EQ(CharacterProfiles[90].PersonalId, 1090);
  EXPECT_EQ(CharacterProfiles[91].PersonalId, 0) << "commons are deleted";
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

TEST_F(CountryOpsTest, FreeRowFinders) {
  EXPECT_EQ(FindFreeCountrySlot(), 1);
  Countries[1].Sovereign = 3;
  SetFieldText(CountryNames[2].Text, 32, "旧国");  // a fallen country keeps its row
  EXPECT_EQ(FindFreeCountrySlot(), 3);
  for (int c = 3; c <= 189; c++) Countries[c].Sovereign = 1;
  EXPECT_EQ(FindFreeCountrySlot(), 0) << "190..199 are never handed out";

  Divisions[1].Members[0] = 5;
  Divisions[2].Cell = 99;
  DivisionItemSets[2].Slots[3].ItemId = 8;
  EXPECT_EQ(FindFreeDivisionSlot(), 2);
  EXPECT_EQ(Divisions[2].Cell, 0);
  EXPECT_EQ(DivisionItemSets[2].Slots[3].ItemId, 0);
  for (int d = 1; d <= kMaxDivisionId; d++) Divisions[d].Members[0] = 5;
  EXPECT_EQ(FindFreeDivisionSlot(), 0);
  for (int d = 1; d <= kMaxDivisionId; d++) Divisions[d].Members[0] = 0;

  EXPECT_EQ(FindFreeBaseSlot(), 1);
  for (int b = 1; b <= kMaxBaseId; b++) Bases[b].Cell = b;
  EXPECT_EQ(FindFreeBaseSlot(), 0);
  std::memset(Bases, 0, sizeof Bases);

  EXPECT_EQ(FindFreeDungeonObject(), 1) << "object 0 is never handed out";
  DungeonObjects[1].Kind = 2;
  DungeonObjects[2].Cell = 44;
  EXPECT_EQ(FindFreeDungeonObject(), 2);
  EXPECT_EQ(DungeonObjects[2].Cell, 0);
  for (int o = 1; o <= 549; o++) DungeonObjects[o].Kind = 1;
  EXPECT_EQ(FindFreeDungeonObject(), -1);
  std::memset(DungeonObjects, 0, sizeof DungeonObjects);

  EXPECT_EQ(FindFreeChestItemSlot(), 0);
  for (int s = 0; s <= 349; s++) ChestItems[s].ItemId = 1;
  EXPECT_EQ(FindFreeChestItemSlot(), -1);
  ChestItems[349].ItemId = 0;
  ChestItems[349].Uses = 3;
  EXPECT_EQ(FindFreeChestItemSlot(), 349);
  EXPECT_EQ(ChestItems[349].Uses, 0);
  std::memset(ChestItems, 0, sizeof ChestItems);
  std::memset(Countries, 0, sizeof Countries);
  std::memset(Divisions, 0, sizeof Divisions);
  EXPECT_WORLD_VALID();
}

TEST_F(CountryOpsTest, DistancesAndSkillTests) {
  MapCells[10].X = 64;
  MapCells[10].Y = 32;
  MapCells[20].X = 0;
  MapCells[20].Y = 96;
  EXPECT_EQ(GetCellDistance(10, 20), 128);
  EXPECT_EQ(GetCellDistance(20, 10), 128);
  EXPECT_EQ(GetManhattanDistance(3, -4, -2, 6), 15);

  SkillDefinitions[30].Arts[5] = 70;
  SkillDefinitions[30].Arts[6] = 71;  // past the first six
  SkillDefinitions[31].Arts[0] = 72;
  ItemDefinitions[40].Type = 11;
  ItemDefinitions[40].Level = 3;
  ItemDefinitions[41].Type = 11;
  ItemDefinitions[41].Level = 5;
  ItemDefinitions[42].Type = 11;
  ItemDefinitions[42].Level = 5;

  CharacterProfiles[4].EquippedSkills[0] = 30;
  CharacterProfiles[4].EquippedSkills[3] = 30;
  CharacterEquipmentSets[4].Slots[9].ItemId = 1;
  CharacterEquipmentSets[4].Slots[9].Skill = 30;
  CharacterEquipmentSets[4].Slots[10].Skill = 30;  // slot 10 does not count
  CharacterEquipmentSets[4].Slots[2].ItemId = 2;
  CharacterEquipmentSets[4].Slots[2].Skill = 31;
  CharacterEquipmentSets[4].Slots[3].ItemId = 3;
  CharacterEquipmentSets[4].Slots[3].Art = 73;
  EXPECT_EQ(CountCharacterSkill(4, 30), 3);
  EXPECT_EQ(CountCharacterSkill(4, 0), 0);
  EXPECT_EQ(CountCharacterSkill(0, 30), 0);
  EXPECT_EQ(HasSkillEffect(4, 70), 1);
  EXPECT_EQ(HasSkillEffect(4, 71), 0);
  EXPECT_EQ(HasSkillEffect(4, 72), 1);
  EXPECT_EQ(HasSkillEffect(4, 73), 1);
  EXPECT_EQ(HasSkillEffect(5, 70), 0) << "no skills, only empty slots";
  EXPECT_EQ(HasSkillEffect(4, 0), 0);

  EXPECT_EQ(GetBestEquippedShield(4), 0);
  CharacterEquipmentSets[5].Slots[0].ItemId = 40;
  CharacterEquipmentSets[5].Slots[1].ItemId = 42;
  CharacterEquipmentSets[5].Slots[3].ItemId = 41;
  CharacterEquipmentSets[5].Slots[4].ItemId = 41;
  EXPECT_EQ(GetBestEquippedShield(5), 42) << "the first of the highest level";

  Divisions[7].Members[0] = 4;
  Divisions[7].Members[2] = 6;
  CharacterStates[4].Hp = 0;
  CharacterStates[6].Hp = 10;
  CharacterProfiles[6].EquippedSkills[5] = 31;
  EXPECT_EQ(HasSkillInDivision(7, 31), 1);
  EXPECT_EQ(HasSkillInDivision(7, 30), 0) << "the one who has it is down";
  EXPECT_EQ(IsDivisionMember(7, 6), 1);
  EXPECT_EQ(IsDivisionMember(7, 5), 0);
  EXPECT_EQ(IsDivisionMember(7, 0), 0) << "an empty slot is nobody";
  for (int id : {4, 5, 6}) ResetCharacterRow(id);
  std::memset(Divisions, 0, sizeof Divisions);
  EXPECT_WORLD_VALID();
}

TEST_F(CountryOpsTest, ConsumeDivisionItem) {
  Divisions[3].Members[0] = 10;
  Divisions[3].Members[4] = 11;
  DivisionItemSets[3].Slots[6].ItemId = 50;
  DivisionItemSets[3].Slots[6].Uses = 1;
  CharacterEquipmentSets[11].Slots[2].ItemId = 51;
  CharacterEquipmentSets[11].Slots[2].Uses = 0;
  CharacterEquipmentSets[11].Slots[5].ItemId = 52;  // slots past 3 are not searched

  EXPECT_EQ(ConsumeDivisionItem(3, 50, 0), 1);
  EXPECT_EQ(DivisionItemSets[3].Slots[6].Uses, 1) << "a look does not use";
  EXPECT_EQ(ConsumeDivisionItem(3, 50, 1), 1);
  EXPECT_EQ(DivisionItemSets[3].Slots[6].ItemId, 0) << "the last use empties the slot";
  EXPECT_STREQ(DivisionItemNameSets[3].Names[6].Text, kDashes10);
  EXPECT_EQ(ConsumeDivisionItem(3, 50, 1), 0);
  EXPECT_EQ(ConsumeDivisionItem(3, 51, 1), 1);
  EXPECT_EQ(CharacterEquipmentSets[11].Slots[2].ItemId, 51) << "no uses left: kept";
  EXPECT_EQ(ConsumeDivisionItem(3, 52, 1), 0);
  EXPECT_EQ(ConsumeDivisionItem(3, 0, 1), 0) << "item 0 is not an item";
  EXPECT_EQ(ConsumeDivisionItem(0, 50, 0), 0);
  ResetCharacterRow(11);
  std::memset(Divisions, 0, sizeof Divisions);
  EXPECT_WORLD_VALID();
}

}  // namespace

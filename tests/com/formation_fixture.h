// A small world for the computer's division formation: country 1 (the
// computer) and country 2 with a castle each on the grass field, a sword and
// a bow, a front-row class and a back-row class, and a few common types in
// class bands 0 (front), 1 (back) and 2 (leaders and back row).
#pragma once

#include <initializer_list>

#include "com/formation.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/storehouse.h"
#include "platform/platform.h"
#include "roster/role_fitness.h"
#include "tests/com/com_fixture.h"

class FormationTest : public ComFieldTest {
 protected:
  static constexpr int kSword = 20, kBow = 21;
  static constexpr int kSoldierClass = 1, kArcherClass = 2;

  void SetUp() override {
    ComFieldTest::SetUp();
    ScenarioState.TurnPhase = 0;
    // Only the types below exist.
    for (CommonTemplate& t : CommonTemplates) t = CommonTemplate{};
    DefineItem(kSword, 1, 5, 2);
    DefineItem(kBow, 5, 6, 1);
    DefineClass(kSoldierClass, 1);
    DefineClass(kArcherClass, 4);  // family 4: never front row
    DefineType(1, kSoldierClass, kSword, 100);
    DefineType(3, kSoldierClass, kSword, 200);
    CommonTemplates[3].RequiredTechLevels[0] = 2;
    DefineType(11, kArcherClass, kBow, 150);
    DefineType(21, kArcherClass, kBow, 120);
    DefineType(22, kArcherClass, kBow, 400);  // the upgrade of 21
    Country(1, FieldCell(30, 30));
    Country(2, FieldCell(30, 75));
    Unique(1, 1, 1, 60, 20, kSword);  // the sovereign
    Unique(2, 2, 2, 60, 20, kSword);
    for (int c : {1, 2}) {
      Countries[c].Fund = 100000;
      for (int m = 0; m < 30; m++) MaterialStocks[c].Amounts[m] = 500;
    }
    CurrentCountry = 1;
    SeedRandomUpTo(7);
    RecountCountryResources(1);
  }

  static void DefineItem(int id, int type, int material, int count) {
    ItemDefinitions[id] = ItemDefinition{};
    ItemDefinitions[id].Type = type;
    ItemDefinitions[id].Level = 1;
    ItemDefinitions[id].Materials[0] = material;
    ItemDefinitions[id].MaterialCounts[0] = count;
    ItemTemplates[id] = ItemRecord{};
    ItemTemplates[id].ItemId = id;
  }
  static void DefineClass(int id, int family) {
    ClassDefinition& c = ClassDefinitions[id];
    c = ClassDefinition{};
    c.DefaultFaces[0] = c.DefaultFaces[1] = 1;
    for (int& m : c.StatMultipliers) m = 100;
    c.CostFactor = 100;
    c.ExclusiveGroups[0] = family;
  }
  static void DefineType(int id, int cls, int weapon, int cost) {
    CommonTemplate& t = CommonTemplates[id];
    t = CommonTemplate{};
    t.BaseLevel = 1;
    t.BaseHp = 50;
    t.BaseStr = t.BaseVit = t.BaseDex = t.BaseAgi = t.BaseMag = 10;
    t.BaseCom = 5;
    t.Class = cls;
    t.Cost = cost;
    t.Equipment[0] = weapon;
    t.OperationMode = 1;
  }
  // A unique of the country standing by in base `base` with the weapon in slot 0.
  static void Unique(int id, int country, int base, int com, int level, int weapon,
                     int cls = kSoldierClass) {
    AddCharacter(id, country, base, 1);
    CharacterStates[id].Com = com;
    CharacterStates[id].Level = level;
    CharacterStates[id].Class = cls;
    CharacterEquipmentSets[id].Slots[0].ItemId = weapon;
  }
  // A common of the type (as CreateCommons makes it) in the base.
  static int Common(int type, int country, int base) {
    int id = CreateCharacterFromTemplate(type, country);
    CharacterStates[id].Base = base;
    CharacterStates[id].Cell = Bases[base].Cell;
    return id;
  }
  static int CountCommons(int country) {
    int n = 0;
    for (int id = 1; id <= kMaxCharacterId; id++)
      n += CharacterStates[id].Status > 0 && CharacterStates[id].Country == country &&
           CharacterProfiles[id].Kind == 3;
    return n;
  }
  static bool MaterialsNotNegative() {
    for (int c = 0; c <= kMaxCountryId; c++)
      for (int m = 0; m < 30; m++)
        if (MaterialStocks[c].Amounts[m] < 0) return false;
    return true;
  }
};

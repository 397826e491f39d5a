// The shared world checker finds each kind of broken world it looks for.
#include "tests/support/world_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/country_ops.h"
#include "tests/support/world_fixture.h"

namespace {

// Country 3 with its sovereign (character 30) in castle 5, and a field
// division 7 of character 31 on cell 600.
void BuildSmallWorld() {
  // ResetWorldForTest runs first, so every case starts from the same world and no change from an
  // earlier case is left in it.
  ResetWorldForTest();
  Countries[3].Sovereign = 30;
  Countries[3].Prestige = 500;
  Bases[5].Cell = 505;
  Bases[5].Owner = 3;
  MapCells[505].Base = 5;
  MapCells[505].Terrain = 10;
  for (int id : {30, 31}) {
    CharacterProfiles[id].PersonalId = id;
    // Sovereign 30 gets Status 1 and stays in castle 5. Member 31 gets Status 2, and the lines
    // below tie it to division 7 in every direction: the division's Members[0], its cell 600, the
    // cell's Division and the character's Division.
    CharacterStates[id].Status = id == 30 ? 1 : 2;
    CharacterStates[id].Country = 3;
    CharacterStates[id].Base = 5;
  }
  Divisions[7].Members[0] = 31;
  Divisions[7].Country = 3;
  Divisions[7].HomeBase = 5;
  Divisions[7].Status = 2;
  Divisions[7].Cell = 600;
  MapCells[600].Division = 7;
  CharacterStates[31].Division = 7;
  // The recount runs only after every field is set, so it sees the finished world.
  RecountCountryResources(0);
}

TEST(WorldInvariantsTest, EachBrokenRuleIsReported) {
  BuildSmallWorld();
  // The unbroken world must pass first, so any report in a case can only come from that case's one
  // change.
  EXPECT_WORLD_VALID();
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    const char* report;
  } cases[] = {
      {"a cell shows a division standing elsewhere", [] { MapCells[601].Division = 7; },
       "cell 601 holds division 7"},
      {"a field division's cell shows nobody", [] { MapCells[600].Division = 0; },
       "field division 7 on cell 600"},
      {"a field division off the map", [] { Divisions[7].Cell = 0; },
       "field division 7 stands on cell 0"},
      {"a cell holds a free division row", [] { MapCells[602].Division = 9; },
       "cell 602 holds division 9"},
      {"TurnDone 2", [] { Countries[3].TurnDone = 2; }, "country 3 TurnDone 2"},
      {"prestige above 10000", [] { Countries[3].Prestige = 10001; }, "country 3 Prestige 10001"},
      {"a technology level of 100", [] { Countries[3].TechLevels[4] = 100; },
       "country 3 TechLevels[4] 100"},
      {"a war target beyond the countries", [] { Countries[3].WarTarget = 200; },
       "country 3 WarTarget 200"},
      {"a base of a country without sovereign",
       [] {
         // Country 4's Sovereign is never set after the reset, so this base belongs to a country
         // without a sovereign.
         Bases[6].Cell = 506;
         Bases[6].Owner = 4;
       },
       "base 6 held by country 4 without sovereign"},
      {"a base of the monster side",
       [] {
         Bases[6].Cell = 506;
         Bases[6].Owner = kMonsterCountry;
       },
       "base 6 held by country 199"},
      {"a division of a fallen country", [] { Countries[3].Sovereign = 0; },
       "division 7 held by country 3 without"},
      {"eleven monster divisions",
       [] {
         // The range d = 20..30 inclusive makes eleven divisions. The loop after the cases stops
         // at d < 30, which gives ten, the largest count that must still pass.
         for (int d = 20; d <= 30; d++) {
           Divisions[d].Members[0] = 1000 + d;
           Divisions[d].Country = kMonsterCountry;
           CharacterStates[1000 + d].Division = d;
         }
       },
       "11 monster divisions"},
      {"a character in the work rows", [] { CharacterStates[1950].Status = 1; },
       "character 1950 in play"},
      {"a fund below 0", [] { Countries[3].Fund = -1; }, "country 3 Fund -1"},
      {"a material stock of 1000", [] { MaterialStocks[3].Amounts[22] = 1000; },
       "country 3 material 22 1000"},
      {"technology points beyond the full gauge", [] { Countries[3].TechPoints[1] = 100000; },
       "country 3 TechPoints[1] 100000"},
      {"a storehouse item beyond the items", [] { Storehouses[3].Slots[99].ItemId = kItemRows; },
       "country 3 storehouse slot 99"},
      {"a division item below 0", [] { DivisionItemSets[7].Slots[9].ItemId = -4; },
       "division 7 item slot 9 item -4"},
  };
  // Each case rebuilds the world before breaking it, so breaks never stack. The report only has to
  // contain the expected text; other findings may stand beside it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildSmallWorld();
    c.breakIt();
    std::string broken = CheckWorldInvariants();
    EXPECT_NE(broken.find(c.report), std::string::npos) << broken;
  }
  // Ten monster divisions are allowed.
  BuildSmallWorld();
  for (int d = 20; d < 30; d++) {
    Divisions[d].Members[0] = 1000 + d;
    Divisions[d].Country = kMonsterCountry;
    CharacterStates[1000 + d].Division = d;
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

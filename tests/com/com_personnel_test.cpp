// The computer's personnel routines, all driven by the net income:
// reorganising commons, recruiting free uniques and dismissing the weakest.
#include <gtest/gtest.h>

#include "com/com_turn.h"
#include "com/economy.h"
#include "model/character_ops.h"
#include "strategy/organise.h"
#include "tests/strategy/economy_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// kCom is the computer country under test. kPlayer is used only through its CharacterCap, which
// the recruiting tests set.
constexpr int kCom = 2;
constexpr int kPlayer = 1;

// Class 1 has every multiplier at 100 and cost factor 100, so a common's stats and upkeep follow
// its type's base values unchanged.
class ComPersonnelTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    CurrentCountry = kCom;
    ClassDefinitions[1] = ClassDefinition{};
    for (int i = 0; i < 8; i++) ClassDefinitions[1].StatMultipliers[i] = 100;
    ClassDefinitions[1].CostFactor = 100;
    // Type 1 (level 1) becomes 2 (level 3, melee 2) or 3 (level 1); type 4
    // (level 5) needs a melee level of 9.
    DefineType(1, 1, 400, 0, {4, 3, 2});
    DefineType(2, 3, 2000, 2, {});
    DefineType(3, 1, 100, 0, {});
    DefineType(4, 5, 2000, 9, {});
    Countries[kCom].TechPoints[0] = 2000;
    Countries[kCom].Fund = 100000;
    RecountCountryResources(1);
  }

  // BaseStr grows with the id, so higher types are stronger. Upgrades are kept in list order,
  // which the reorganising test relies on. From type 1 the order is 4, then 3, then 2: 4 needs
  // melee 9 and 3 is no higher than level 1, so 2 is the first that fits.
  static void DefineType(int id, int level, int cost, int melee, std::initializer_list<int> next) {
    CommonTemplate& t = CommonTemplates[id];
    t = CommonTemplate{};
    t.BaseLevel = level;
    t.Class = 1;
    t.Cost = cost;
    t.BaseHp = 100;
    t.BaseStr = 10 * id;
    t.RequiredTechLevels[0] = melee;
    int k = 0;
    for (int n : next) t.Upgrades[k++] = n;
  }

  // Kind 3 marks a common, and PersonalId holds its type, which reorganising changes.
  static void AddCommon(int id, int country, int base, int type, int status = 1) {
    AddCharacter(id, country, base, status);
    CharacterProfiles[id].Kind = 3;
    CharacterProfiles[id].PersonalId = type;
  }

  // Sets the country's income minus upkeep through its castle's wealth or
  // its sovereign's upkeep.
  static void SetNetIncome(int country, int net) {
    Bases[country].Wealth = 0;
    CharacterStates[country].Cost = 0;
    RecountCountryResources(1);
    int64_t diff = net - GetNetIncome(country);
    if (diff > 0)
      Bases[country].Wealth = static_cast<int32_t>(diff);
    else
      CharacterStates[country].Cost = static_cast<int32_t>(-diff);
    RecountCountryResources(1);
    ASSERT_EQ(GetNetIncome(country), net);
  }
};

// ------------------------------------------------------------ reorganising

TEST_F(ComPersonnelTest, CommonsStandingByAreReorganisedIntoTheFirstFittingType) {
  struct Case {
    const char* what;
    // The tests set melee points as level x 1000, so level 1 is one short of type 2's requirement
    // of 2. Type 2 costs 2000, a quarter of which is 500: fund 499 blocks the change, and 500 pays
    // it.
    int castle, net, melee, fund, status, filter;
    int wantType;
  } cases[] = {
      {"net 3000: the first higher type it can reach", 1, 3000, 2, 100000, 1, 0, 2},
      {"net 2999: nothing", 1, 2999, 2, 100000, 1, 0, 1},
      {"only towns: nothing", 0, 50000, 2, 100000, 1, 0, 1},
      {"one technology level short", 1, 50000, 1, 100000, 1, 0, 1},
      {"a quarter of the cost is 500: fund 499", 1, 50000, 2, 499, 1, 0, 1},
      {"fund 500", 1, 50000, 2, 500, 1, 0, 2},
      {"on the map", 1, 50000, 2, 100000, 2, 0, 1},
      {"the filter base is his", 1, 50000, 2, 100000, 1, kCom, 2},
      {"the filter base is another", 1, 50000, 2, 100000, 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Terrain 10 makes the country's own base a castle and 8 makes it a town. Base 3 is always a
    // second town of the computer's, so the filter has another base to name.
    MapCells[Bases[kCom].Cell].Terrain = c.castle ? 10 : 8;
    AddBase(3, kCom, 8);
    Countries[kCom].TechPoints[0] = c.melee * 1000;
    AddCommon(40, kCom, kCom, 1, c.status);
    SetNetIncome(kCom, c.net);
    Countries[kCom].Fund = c.fund;
    PromoteComCommonCharacters(c.filter);
    EXPECT_EQ(CharacterProfiles[40].PersonalId, c.wantType);
    EXPECT_EQ(Countries[kCom].Fund, c.wantType == 2 ? c.fund - 500 : c.fund);
    EXPECT_WORLD_VALID();
    // The common is removed after each case, so the next case starts with a new type 1 common.
    ResetCharacterRow(40);
  }
}

// Five identical commons start at exactly 3000 net. At least the lowest id changes type, the
// highest stays, and the net ends below 3000.
TEST_F(ComPersonnelTest, ReorganisingStopsWhenTheNetIncomeFallsBelow3000) {
  // Each reorganised common's upkeep grows; with room for just one more step
  // the later commons stay as they are.
  for (int id = 40; id < 45; id++) AddCommon(id, kCom, kCom, 1);
  SetNetIncome(kCom, 3000);
  PromoteComCommonCharacters(0);
  int promoted = 0;
  for (int id = 40; id < 45; id++) promoted += CharacterProfiles[id].PersonalId == 2;
  EXPECT_GE(promoted, 1);
  EXPECT_LT(promoted, 5);
  EXPECT_EQ(CharacterProfiles[40].PersonalId, 2) << "the lowest id goes first";
  EXPECT_EQ(CharacterProfiles[44].PersonalId, 1);
  EXPECT_LT(GetNetIncome(kCom), 3000);
  EXPECT_WORLD_VALID();
}

// -------------------------------------------------------------- recruiting

class ComRecruitTest : public ComPersonnelTest {
 protected:
  // Free characters 100 .. 100 + n - 1 in the computer's castle.
  static void AddFree(int n, int prestige = 0, int cost = 10) {
    // Country 0 marks a free character; all of them stand in the computer's castle.
    for (int id = 100; id < 100 + n; id++) {
      AddCharacter(id, 0, kCom, 1);
      CharacterStates[id].Cost = cost;
      CharacterProfiles[id].RequiredPrestige = prestige;
    }
  }
  static int Recruited(int n) {
    int r = 0;
    for (int id = 100; id < 100 + n; id++) r += CharacterStates[id].Country == kCom;
    return r;
  }
};

// RecruitComUniques is called up to 30 times, because one call may pick nobody by chance. Each
// recruit costs the fund 100, so fund 99 stops all of them. A player CharacterCap of 1900 gives
// the player room, which blocks the computer's recruiting here.
TEST_F(ComRecruitTest, RecruitingNeedsScenarioIncomeRoomPrestigeAndMoney) {
  struct Case {
    const char* what;
    int scenario, net, prestige, fund, playerRoomFull;
    bool any;
  } cases[] = {
      {"scenario 3, net 20000", 3, 20000, 0, 100000, 1, true},
      {"net 19999", 3, 19999, 0, 100000, 1, false},
      {"scenario 1", 1, 50000, 0, 100000, 1, false},
      {"scenario 2", 2, 50000, 0, 100000, 1, false},
      {"prestige 101 asked, 100 held", 3, 50000, 101, 100000, 1, false},
      {"the price 100 above the fund", 3, 50000, 0, 99, 1, false},
      {"the player has room for the world's free places", 3, 50000, 0, 100000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState.ScenarioNumber = c.scenario;
    AddFree(40, c.prestige);
    // The player's cap stands far above the free places unless full.
    SetNetIncome(kCom, c.net);
    Countries[kPlayer].CharacterCap = c.playerRoomFull ? Countries[kPlayer].CharacterCount : 1900;
    Countries[kCom].Fund = c.fund;
    int tries = 0;
    for (; tries < 30 && Recruited(40) == 0; tries++) RecruitComUniques();
    EXPECT_EQ(Recruited(40) > 0, c.any);
    EXPECT_EQ(Countries[kCom].Fund, c.fund - 100 * Recruited(40));
    EXPECT_WORLD_VALID();
    for (int id = 100; id < 140; id++) ResetCharacterRow(id);
  }
}

// Over 100 turns, 40 eligible characters each give 4000 chances. The bounds 140 and 260 leave wide
// room around the expected count of about 200.
TEST_F(ComRecruitTest, OneInTwentyEligibleCharactersOnAverage) {
  int recruited = 0, offered = 0;
  for (int turn = 0; turn < 100; turn++) {
    AddFree(40);
    SetNetIncome(kCom, 50000);
    Countries[kPlayer].CharacterCap = Countries[kPlayer].CharacterCount;
    RecruitComUniques();
    recruited += Recruited(40);
    offered += 40;
    for (int id = 100; id < 140; id++) ResetCharacterRow(id);
  }
  // 4000 chances of 500 in 10001: about 200.
  EXPECT_GT(recruited, 140);
  EXPECT_LT(recruited, 260);
  EXPECT_LT(recruited, offered);
}

// The asserts keep room between 1 and 99, so the country's cap is what stops recruiting rather
// than the supply of 100. Calling 400 times fills exactly that room.
TEST_F(ComRecruitTest, RecruitingStopsWhenTheCountryIsFull) {
  AddFree(100);
  SetNetIncome(kCom, 50000);
  Countries[kPlayer].CharacterCap = Countries[kPlayer].CharacterCount;
  const int room = Countries[kCom].CharacterCap - Countries[kCom].CharacterCount;
  ASSERT_GT(room, 0);
  ASSERT_LT(room, 100);
  for (int turn = 0; turn < 400; turn++) RecruitComUniques();
  EXPECT_EQ(Recruited(100), room);
  EXPECT_EQ(Countries[kCom].CharacterCount, Countries[kCom].CharacterCap);
  EXPECT_WORLD_VALID();
}

// -------------------------------------------------------------- dismissal

TEST_F(ComPersonnelTest, DismissalTakesTheWeakestUntilTheIncomeRecovers) {
  struct Member {
    int id, kind, strength, undismissable;
  };
  // Costs 100 each; Agi never counts.
  const Member members[] = {
      {40, 0, 5, 0}, {41, 0, 3, 1}, {42, 3, 4, 0}, {43, 0, 4, 0}, {44, 3, 1, 1}, {45, 0, 9, 0},
  };
  struct Case {
    const char* what;
    int net;
    std::initializer_list<int> gone;
  } cases[] = {
      {"net 5000: nobody", 5000, {}},
      {"net 4999: the weakest dismissible, 42 before 43", 4999, {42}},
      {"net 4801: two", 4801, {42, 43}},
      {"net 4000: every mode-0 candidate, then the protected common", 4000, {40, 42, 43, 45, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Member& m : members) {
      AddCharacter(m.id, kCom, kCom, 1);
      CharacterProfiles[m.id].Kind = m.kind;
      CharacterStates[m.id].Str = m.strength;
      CharacterStates[m.id].Agi = 100 - m.strength;
      CharacterStates[m.id].Cost = 100;
      CharacterStates[m.id].Undismissable = m.undismissable;
    }
    CharacterStates[kCom].Str = 0;  // the sovereign is the weakest, never dismissed
    SetNetIncome(kCom, c.net);
    DismissComCharacters();
    for (const Member& m : members) {
      bool gone = false;
      for (int g : c.gone) gone |= g == m.id;
      EXPECT_EQ(CharacterStates[m.id].Country != kCom, gone) << m.id;
      // A dismissed common must also have its status cleared to 0, not just leave the country.
      if (gone && m.kind == 3) {
        EXPECT_EQ(CharacterStates[m.id].Status, 0) << "a common is deleted";
      }
    }
    EXPECT_EQ(CharacterStates[kCom].Country, kCom);
    EXPECT_WORLD_VALID();
    for (const Member& m : members) ResetCharacterRow(m.id);
  }
}

// The net never recovers, so 20 of the 25 uniques go, and then 40 of the 45 protected commons.
// With equal Str, 100 goes and 124 stays.
TEST_F(ComPersonnelTest, DismissalStopsAfterTwentyThenFortyCommons) {
  // 25 weak uniques and 45 protected commons; the income never recovers.
  for (int id = 100; id < 125; id++) AddCharacter(id, kCom, kCom, 1);
  for (int id = 200; id < 245; id++) {
    AddCommon(id, kCom, kCom, 1);
    CharacterStates[id].Str = 50;
    CharacterStates[id].Undismissable = 1;
  }
  SetNetIncome(kCom, -1000000);
  DismissComCharacters();
  int uniques = 0, commons = 0;
  for (int id = 100; id < 125; id++) uniques += CharacterStates[id].Country == kCom;
  for (int id = 200; id < 245; id++) commons += CharacterStates[id].Country == kCom;
  EXPECT_EQ(uniques, 5);
  EXPECT_EQ(commons, 5);
  EXPECT_EQ(CharacterStates[124].Country, kCom) << "ties go to the lower id";
  EXPECT_EQ(CharacterStates[100].Country, 0);
  EXPECT_WORLD_VALID();
}

// Only the sovereign belongs to the country, so neither mode has anyone to dismiss. Both calls
// must end after their count, leaving the sovereign and the net of 0 unchanged.
TEST_F(ComPersonnelTest, DismissalLoopWithoutCandidatesEndsAfterItsCount) {
  SetNetIncome(kCom, 0);
  DismissWeakestCharacter(0, 20);
  DismissWeakestCharacter(1, 40);
  EXPECT_EQ(CharacterStates[kCom].Country, kCom);
  EXPECT_EQ(GetNetIncome(kCom), 0);
}

}  // namespace

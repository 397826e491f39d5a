// The computer's sorties from its bases on small synthetic fields.
#include <gtest/gtest.h>

#include <string>

#include "tests/com/com_fixture.h"

namespace {

// The field for the computer tests: country 1 at row 30, column 30, with base 1 as home, and
// country 2 with town base 3 ten columns east. Each test resets the world and calls SetUp again to
// rebuild this layout.
class SortieTest : public ComFieldTest {
 protected:
  static constexpr int kHome = 1;
  static constexpr int kTown = 3;  // country 2's town within reach of base 1

  void SetUp() override {
    ComFieldTest::SetUp();
    Country(1, FieldCell(30, 30));
    Country(2, FieldCell(30, 75));
    // Ten columns give 320 px, so one cell is 32 px wide; the defence cases rely on this width.
    Base(kTown, 2, FieldCell(30, 40), 8);  // 320 px from base 1
    // The number of divisions base 1 tries to keep. The attack cases expect it to decide how many
    // standing divisions may leave.
    Bases[kHome].GarrisonTarget = 2;
  }

  // A division standing by in base 1 of country 1: members 10 d .. 10 d + 4,
  // the first `living` of them with Hp.
  static void StandBy(int d, int members = 3, int living = 3) {
    // ids[n - 1] lists the first n member ids, because AddDivision takes an initializer_list and
    // one cannot be sized at run time from `members`.
    std::initializer_list<int> ids[] = {{10 * d},
                                        {10 * d, 10 * d + 1},
                                        {10 * d, 10 * d + 1, 10 * d + 2},
                                        {10 * d, 10 * d + 1, 10 * d + 2, 10 * d + 3},
                                        {10 * d, 10 * d + 1, 10 * d + 2, 10 * d + 3, 10 * d + 4}};
    for (int k = 0; k < members; k++) {
      AddCharacter(10 * d + k, 1, kHome, 1);
      // Members from index `living` on get Hp 0, so StandBy(d, 3, 2) gives a division with two
      // living members.
      if (k >= living) CharacterStates[10 * d + k].Hp = 0;
    }
    AddDivision(d, 1, ids[members - 1], 1, Bases[kHome].Cell);
    Divisions[d].HomeBase = kHome;
    // Rp 5 is the default, so the defence cases can set it to 0 to tell divisions without Rp
    // apart.
    Divisions[d].Rp = 5;
  }

  // Counts country 1's divisions with Status 2 and the given SortieKind; the tests below read kind
  // 0 as attack and kind 1 as defence.
  static int CountOnMap(int sortieKind) {
    int n = 0;
    for (int d = 1; d <= kMaxDivisionId; d++) {
      if (Divisions[d].Country == 1 && Divisions[d].Status == 2 &&
          Divisions[d].SortieKind == sortieKind) {
        n++;
      }
    }
    return n;
  }

  static void RunFor(int country, int round) {
    // Resources are recounted for country 1 only, whatever `country` is; the test with another
    // country relies on the country's own divisions.
    RecountCountryResources(1);
    ScenarioState.TotalTurn = round;
    CurrentCountry = country;
    SceneId = 1;
    RunComSorties();
  }
};

// Attack sorties by round, garrison, delegation and who acts.
TEST_F(SortieTest, AttackersByRoundGarrisonAndDelegation) {
  struct Case {
    const char* name;
    int round, standing, delegation, player, stationaryLeaders;
    int townDivisions;  // standing in country 2's town
    int attackers;      // expected on the map afterwards
  } cases[] = {
      {"round 1: no attackers", 1, 6, 0, 0, 0, 0, 0},
      {"round 3: no attackers", 3, 6, 0, 0, 0, 0, 0},
      {"round 4: all above the target of 2", 4, 6, 0, 0, 0, 0, 4},
      {"exactly 4 standing: none", 4, 4, 0, 0, 0, 0, 0},
      {"5 standing, target 2: three", 4, 5, 0, 0, 0, 0, 3},
      {"the town holds more than can be spared", 4, 5, 0, 0, 0, 4, 0},
      {"the town holds just what can be spared", 9, 5, 0, 0, 0, 3, 3},
      {"a delegated base attacks from round 1", 1, 5, 2, 1, 0, 0, 3},
      {"a base delegated for defence sends none", 1, 5, 1, 1, 0, 0, 0},
      {"stationary leaders never attack", 6, 6, 0, 0, 6, 0, 0},
      {"two stationary leaders stay home", 6, 6, 0, 0, 2, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    // The reset clears the fixture's countries and bases, so the layout is built again before each
    // case.
    SetUp();
    if (c.player) ScenarioState.PlayerCountry = 1;
    Bases[kHome].Delegation = c.delegation;
    for (int d = 1; d <= c.standing; d++) {
      StandBy(d + 10);
      // The leader is the first member, 10 * (d + 10), so the first `stationaryLeaders` divisions
      // get a stationary leader.
      if (d <= c.stationaryLeaders) CharacterStates[10 * (d + 10)].Stationary = 1;
    }
    for (int d = 1; d <= c.townDivisions; d++) {
      AddCharacter(400 + d, 2, kTown, 1);
      // Town divisions take ids 101 and up, each with one member from 401 up, so they never clash
      // with the standing ids 11 and up.
      AddDivision(100 + d, 2, {400 + d}, 1, Bases[kTown].Cell);
    }
    RunFor(1, c.round);
    EXPECT_EQ(CountOnMap(0), c.attackers);
    EXPECT_EQ(CountOnMap(1), 0);
    // Each attacker leaves the base, so the base keeps exactly the standing divisions that stayed.
    EXPECT_EQ(Bases[kHome].DivisionCount, c.standing - c.attackers);
    EXPECT_WORLD_VALID();
  }
}

// Defence sorties when a hostile division is within 128 px of the base.
TEST_F(SortieTest, DefendersWhenAnEnemyIsNear) {
  struct Case {
    const char* name;
    int enemyColumnOffset, enemyRow;  // hostile division; offset 0 on the base cell
    int standing, noRp, blockerOwn;   // noRp: divisions without Rp; blockerOwn: own on the cell
    int stationaryLeaders, twoLiving;
    int defenders;
  } cases[] = {
      {"enemy 4 cells away: all go out", 4, 30, 3, 0, 0, 0, 0, 3},
      {"enemy 5 cells away: none (160 px)", 5, 30, 3, 0, 0, 0, 0, 0},
      {"stationary leaders defend", 2, 30, 2, 0, 0, 2, 0, 2},
      {"no Rp, free base cell: one sent, then its own cell blocks", 2, 30, 2, 2, 0, 0, 0, 1},
      {"no Rp, enemy on the base cell: still sent", 0, 30, 1, 1, 0, 0, 0, 1},
      {"no Rp, own division on the base cell: none", 3, 30, 1, 1, 1, 0, 0, 0},
      {"two living members: never sent", 2, 30, 2, 0, 0, 0, 2, 0},
      {"more than nine: nine", 4, 30, 11, 0, 0, 0, 0, 9},
      {"the enemy holds one of the nine cells: eight", 1, 30, 11, 0, 0, 0, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    for (int d = 1; d <= c.standing; d++) {
      // The first `twoLiving` divisions get three members but only two with Hp.
      StandBy(d + 10, 3, d <= c.twoLiving ? 2 : 3);
      if (d <= c.noRp) Divisions[d + 10].Rp = 0;
      if (d <= c.stationaryLeaders) CharacterStates[10 * (d + 10)].Stationary = 1;
    }
    // The hostile division stands `enemyColumnOffset` cells east of base column 30. At 32 px a
    // cell, offset 4 is 128 px and inside the range, and offset 5 is 160 px and outside it.
    Field(5, 2, 2, FieldCell(c.enemyRow, 30 + c.enemyColumnOffset));
    if (c.blockerOwn) Field(6, 1, kHome, Bases[kHome].Cell);
    RunFor(1, 1);
    // The own blocker is already on the map with SortieKind 0, so CountOnMap(0) must find just it.
    int own = c.blockerOwn ? 1 : 0;
    EXPECT_EQ(CountOnMap(1), c.defenders);
    EXPECT_EQ(CountOnMap(0), own);
    EXPECT_WORLD_VALID();
  }
}

// The sortie cells: the base cell first, then left, right, above, below and
// the corners, skipping occupied, water and empty cells.
TEST_F(SortieTest, CellOrder) {
  // Neighbours of this cell are one column apart (±1) and one row apart (±kMapColumns).
  const int home = FieldCell(30, 30);
  struct Case {
    const char* name;
    std::vector<int> blocked, water;
    int expect;
  } cases[] = {
      {"the base cell", {}, {}, home},
      {"left of the base", {home}, {}, home - 1},
      {"right when left is water", {home}, {home - 1}, home + 1},
      {"below when above is occupied",
       {home, home - 1, home + 1, home - kMapColumns},
       {},
       home + kMapColumns},
      {"the lower right corner last",
       {home, home - 1, home + 1, home - kMapColumns, home + kMapColumns, home - kMapColumns - 1,
        home - kMapColumns + 1},
       {home + kMapColumns - 1},
       home + kMapColumns + 1},
      {"no cell left",
       {home, home - 1, home + 1, home - kMapColumns, home + kMapColumns, home - kMapColumns - 1,
        home - kMapColumns + 1, home + kMapColumns - 1},
       {home + kMapColumns + 1},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    for (int d = 1; d <= 5; d++) StandBy(d + 10);
    // Blockers take ids from 20 up, one per blocked cell, so they cannot be mistaken for the
    // standing divisions 11 to 15.
    int blocker = 20;
    for (int cell : c.blocked) Field(blocker++, 1, kHome, cell);
    for (int cell : c.water) MapCells[cell].Water = 1;
    RecountCountryResources(1);
    CurrentCountry = 1;
    // SortieOneDivision answers 1 when a division was placed and 0 when every candidate cell was
    // refused.
    int placed = SortieOneDivision(kHome, 1);
    EXPECT_EQ(placed, c.expect >= 0 ? 1 : 0);
    if (c.expect >= 0) {
      int d = MapCells[c.expect].Division;
      // The division found on the expected cell must be one of the five standing ones, not a
      // blocker.
      ASSERT_TRUE(d >= 11 && d <= 15) << "division " << d;
      EXPECT_EQ(Divisions[d].Cell, c.expect);
      EXPECT_EQ(Divisions[d].SortieKind, 0);
      EXPECT_EQ(Bases[kHome].DivisionCount, 4);
    } else {
      // Nothing left the base, so all five standing divisions remain counted.
      EXPECT_EQ(Bases[kHome].DivisionCount, 5);
    }
    EXPECT_WORLD_VALID();
  }
}

// The sortie score: slots 0 to 4 summed in order, the running score doubled
// after each member who is not a common; slot 5 left out.
TEST_F(SortieTest, ScoreAndChoice) {
  struct Member {
    int str, maxAp, maxHp, com, kind;
  };
  struct Case {
    const char* name;
    std::vector<Member> members;  // slots 0.. in order
    int expect;
  } cases[] = {
      // 7 + 12/6 + 40/20 = 11 for a member with Str 7, MaxAp 12, MaxHp 40.
      {"one common leader with Com", {{7, 12, 40, 5, 3}}, 16},
      {"a unique doubles its running score", {{7, 12, 40, 5, 3}, {7, 12, 40, 0, 0}}, 54},
      {"a unique leader doubles before the commons", {{7, 12, 40, 5, 1}, {7, 12, 40, 9, 3}}, 43},
      {"remainders are dropped", {{0, 11, 39, 0, 3}, {0, 5, 19, 0, 3}}, 2},
      {"slot 5 does not count",
       {{1, 0, 0, 0, 3},
        {1, 0, 0, 0, 3},
        {1, 0, 0, 0, 3},
        {1, 0, 0, 0, 3},
        {1, 0, 0, 0, 3},
        {50, 0, 0, 0, 0}},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Division& v = Divisions[7];
    for (size_t slot = 0; slot < c.members.size(); slot++) {
      int id = 70 + static_cast<int>(slot);
      AddCharacter(id, 1, kHome, 1);
      CharacterState& s = CharacterStates[id];
      s.Str = c.members[slot].str;
      // The other stats are zeroed, so only Str, MaxAp / 6, MaxHp / 20 and the leader's Com feed
      // the score.
      s.Vit = s.Dex = s.Agi = s.Mag = 0;
      s.MaxAp = c.members[slot].maxAp;
      s.MaxHp = c.members[slot].maxHp;
      s.Com = c.members[slot].com;
      CharacterProfiles[id].Kind = c.members[slot].kind;
      v.Members[slot] = id;
    }
    // It starts at -1, so the check below proves ComputeSortieScore wrote the living count.
    int living = -1;
    EXPECT_EQ(ComputeSortieScore(7, &living), c.expect);
    // Only slots 0 to 4 are counted, so the six-member case reports 5.
    EXPECT_EQ(living, std::min<int>(5, static_cast<int>(c.members.size())));
  }
  // The higher score goes first; equal scores go to the lower division id.
  ResetWorldForTest();
  SetUp();
  for (int d = 11; d <= 13; d++) StandBy(d);
  // Leaders 120 and 130 are raised equally, so divisions 12 and 13 tie and the lower id, 12, is
  // picked.
  CharacterStates[120].Str = 5;
  CharacterStates[130].Str = 5;
  RecountCountryResources(1);
  CurrentCountry = 1;
  EXPECT_EQ(PickSortieDivision(kHome, 1, 0), 12);
  CharacterStates[130].Str = 6;
  EXPECT_EQ(PickSortieDivision(kHome, 1, 0), 13);
  // A division that has Acted is passed over, so the choice falls back to 12.
  Divisions[13].Acted = 1;
  EXPECT_EQ(PickSortieDivision(kHome, 1, 0), 12);
}

// Monsters never sortie; only the acting country's bases send divisions.
TEST_F(SortieTest, OnlyTheActingCountry) {
  // Country 199 stands for the monsters here; country 2 is a second ordinary computer country.
  for (int country : {2, 199}) {
    SCOPED_TRACE(country);
    ResetWorldForTest();
    SetUp();
    Bases[kHome].Owner = country;
    for (int d = 11; d <= 16; d++) {
      StandBy(d);
      Divisions[d].Country = country;
      for (int k = 0; k < 3; k++) CharacterStates[10 * d + k].Country = country;
    }
    // The town passes to country 1, so it is hostile to the acting country.
    Bases[kTown].Owner = 1;
    RunFor(country, 10);
    int onMap = 0;
    for (int d = 11; d <= 16; d++) onMap += Divisions[d].Status == 2;
    // Country 2 sends four of its six, as country 1 does in the round-4 attack case; country 199
    // sends none.
    EXPECT_EQ(onMap, country == 199 ? 0 : 4);
  }
}

}  // namespace

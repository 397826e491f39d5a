// The world's events over small worlds: the band and rift rules, the scouts'
// offers and the take-overs, each followed by the world checker.
#include "story/world_events.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/story_log.h"
#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "platform/platform.h"
#include "story/story_events.h"
#include "tests/strategy/turn_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

std::vector<std::string> Logged;
// Each FakeMonster call appends its template and place.
std::vector<std::pair<int, int>> MadeMonsters;  // template, place
// Answer is what AskYesNoHook returns. Asked and Notices keep the texts it was shown.
int Answer = 0;
std::vector<std::string> Asked, Notices;

// Stands in for the monster templates of the master data: a plain row.
int FakeMonster(int templateId, int division, int slot, int place, int weight) {
  (void)weight;
  // Returns 0 when no character slot is free, and that is how the band code sees a member it could
  // not make.
  int c = FindFreeCharacterSlot();
  if (c == 0) return 0;
  CharacterProfiles[c].PersonalId = templateId;
  CharacterProfiles[c].Kind = 3;
  CharacterState& s = CharacterStates[c];
  s.Country = kMonsterCountry;
  s.Division = division;
  s.DivisionSlot = slot;
  s.Position = place;
  s.Life = 2;
  s.MaxHp = s.Hp = 10;
  // Writes the member into its division slot so that division and character agree for the world
  // checker.
  Divisions[division].Members[slot] = c;
  MadeMonsters.push_back({templateId, place});
  return c;
}

class WorldEventsTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    FramelessMode = 1;
    Logged.clear();
    MadeMonsters.clear();
    Asked.clear();
    Notices.clear();
    StoryLogSink = [](const char* line) { Logged.push_back(line); };
    // saved_ keeps the real hooks. TearDown puts them back, so the fake monster maker and the
    // no-member lambda do not outlive the test.
    saved_ = WorldEventHooks;
    WorldEventHooks.AddMonsterToDivision = FakeMonster;
    AskYesNoHook = [](const char* text) {
      Asked.push_back(text);
      return Answer;
    };
    NoticeHook = [](const char* text) { Notices.push_back(text); };
    // Fixed seeds make the random draws repeat from run to run.
    FixRandomSeeds(59);
  }
  void TearDown() override {
    WorldEventHooks = saved_;
    StoryLogSink = nullptr;
    AskYesNoHook = nullptr;
    NoticeHook = nullptr;
    FramelessMode = 0;
    QuitFlag = 0;
    TurnWorldTest::TearDown();
  }

  // Plain land around the cell, radius r cells.
  static void LandAround(int cell, int r, int terrain = 1) {
    // A cell index splits into column = cell % kMapColumns and row = cell / kMapColumns.
    int x0 = cell % kMapColumns, y0 = cell / kMapColumns;
    for (int y = y0 - r; y <= y0 + r; y++) {
      for (int x = x0 - r; x <= x0 + r; x++) {
        if (x < 0 || y < 0 || x >= kMapColumns || y >= kMapRows) continue;
        int c = y * kMapColumns + x;
        // Only cells with terrain 0 get new terrain, so a rift's terrain 15 survives. Every cell
        // in the square is still placed.
        if (MapCells[c].Terrain == 0) MapCells[c].Terrain = terrain;
        PlaceCell(c);
      }
    }
  }
  // n monster divisions standing in the row 60 of the map.
  static void AddMonsterDivisions(int first, int n) {
    // Division d = first + i gets one FakeMonster member and stands at row 60, column i; c is
    // unused.
    for (int i = 0; i < n; i++) {
      int d = first + i, c = 1500 + i;
      int m = FakeMonster(500, d, 0, 1, 100);
      // The member gets status 2, as the band test expects for members on the map.
      CharacterStates[m].Status = 2;
      CharacterStates[m].Cell = 60 * kMapColumns + i;
      Divisions[d].Country = kMonsterCountry;
      Divisions[d].Status = kDivisionOnMap;
      Divisions[d].Cell = 60 * kMapColumns + i;
      MapCells[60 * kMapColumns + i].Division = d;
      (void)c;
    }
    // Cleared so tests count only monsters made after setup.
    MadeMonsters.clear();
  }
  static int CountLogged(const char* prefix) {
    int n = 0;
    for (const std::string& l : Logged) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // A rift base on its own cell.
  static int AddRift(int base, int cell) {
    // A rift is a base with DungeonId 80 on a cell of terrain 15, with land of radius 3 around it.
    Bases[base].Cell = cell;
    Bases[base].DungeonId = 80;
    MapCells[cell].Base = base;
    MapCells[cell].Terrain = 15;
    LandAround(cell, 3);
    return cell;
  }

  struct WorldEventHooks saved_;
};

// Strong bases give 0, middling ones 5, and weak or empty ones 1000; for example, 9 characters and
// 2 divisions give 5. Once flag 307 is set, the 1000 cases drop to 100, while 5 and 0 stay.
TEST_F(WorldEventsTest, BandChanceFollowsTheBasesStrength) {
  struct Case {
    int characters, divisions, revived, chance;
  } cases[] = {
      {10, 2, 0, 0},    {12, 3, 0, 0},  {9, 2, 0, 5},    {7, 1, 0, 5}, {4, 2, 0, 1000},
      {10, 0, 0, 1000}, {4, 2, 1, 100}, {10, 0, 1, 100}, {7, 1, 1, 5}, {10, 2, 1, 0},
  };
  for (const Case& c : cases) {
    Bases[1].HomeCharacterCount = c.characters;
    Bases[1].HomeDivisionCount = c.divisions;
    EventFlags[307] = c.revived;
    EXPECT_EQ(MonsterBandChance(1), c.chance)
        << c.characters << " characters, " << c.divisions << " divisions, revived " << c.revived;
  }
}

TEST_F(WorldEventsTest, BandGathersThreeToFiveCellsFromAWeakBase) {
  AddCountry(2, 100);
  // Country 2's base is not the player's, so no message is shown.
  ScenarioState.PlayerCountry = 1;  // another country's base: no message
  int base = Bases[2].Cell;
  LandAround(base, 8);
  RecountCountryResources(1);
  // The band is expected in the first free division slot, read before the spawn.
  int d = FindFreeDivisionSlot();
  SpawnMonsterBandNearBase(2);
  const Division& v = Divisions[d];
  ASSERT_EQ(v.Status, kDivisionOnMap);
  EXPECT_EQ(v.Country, kMonsterCountry);
  EXPECT_EQ(MapCells[v.Cell].Division, d);
  // A cell step counts 32 in GetCellDistance (the rift test finds a neighbour at 32), so this is
  // the distance in cells.
  int distance = GetCellDistance(v.Cell, base) / 32;
  EXPECT_GE(distance, 3);
  EXPECT_LE(distance, 5);
  // One of the five compositions, whole and in slot order.
  const std::vector<std::vector<std::pair<int, int>>> rows = {
      {{505, 1}, {505, 2}, {505, 3}, {512, 4}, {512, 5}},
      {{500, 1}, {500, 2}, {500, 3}, {511, 4}, {511, 5}},
      {{503, 1}, {503, 3}},
      {{501, 1}, {501, 3}},
      {{521, 6}, {500, 1}, {500, 3}},
  };
  bool known = false;
  for (const auto& row : rows) known = known || row == MadeMonsters;
  EXPECT_TRUE(known);
  // Each made member must sit in its slot, with status 2, on the division's cell.
  for (int slot = 0; slot < static_cast<int>(MadeMonsters.size()); slot++) {
    int m = v.Members[slot];
    ASSERT_GT(m, 0);
    EXPECT_EQ(CharacterStates[m].Status, 2);
    EXPECT_EQ(CharacterStates[m].Cell, v.Cell);
  }
  EXPECT_EQ(CountLogged("band base=2 div="), 1);
  EXPECT_WORLD_VALID();
}

TEST_F(WorldEventsTest, BandNeedsTwoCellsAndOneMember) {
  AddCountry(2, 100);
  int base = Bases[2].Cell;
  // Only one land cell at distance 3 (with its open neighbour at 2).
  MapCells[base + 3].Terrain = 1;
  MapCells[base + 2].Terrain = 1;
  PlaceCell(base + 3);
  PlaceCell(base + 2);
  int d = FindFreeDivisionSlot();
  SpawnMonsterBandNearBase(2);
  EXPECT_EQ(Divisions[d].Members[0], 0);
  EXPECT_EQ(FindFreeDivisionSlot(), d);
  EXPECT_TRUE(MadeMonsters.empty());

  // Cells enough, but no member can be made: nothing on the map.
  LandAround(base, 8);
  // With no member made, the division slot must be freed again and nothing put on the map.
  WorldEventHooks.AddMonsterToDivision = [](int, int, int, int, int) { return 0; };
  SpawnMonsterBandNearBase(2);
  EXPECT_EQ(CountMonsterDivisions(), 0);
  EXPECT_EQ(FindFreeDivisionSlot(), d);
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

TEST_F(WorldEventsTest, TheCapStopsBandsAndRifts) {
  AddCountry(2, 100);
  LandAround(Bases[2].Cell, 8);
  Bases[2].HomeCharacterCount = 0;  // the surest base
  AddRift(3, 30 * kMapColumns + 60);
  EventFlags[307] = 1;
  // Ten monster divisions on the map: neither 50 passes of band spawning nor a turn's world events
  // add another or make a monster.
  AddMonsterDivisions(1, 10);
  for (int pass = 0; pass < 50; pass++) SpawnMonsterBands(0);
  RunTurnWorldEvents();
  EXPECT_EQ(CountMonsterDivisions(), 10);
  EXPECT_TRUE(MadeMonsters.empty());

  // One place left: the rift's first call takes it, the second stops.
  Divisions[10].Status = kDivisionInBase;
  MapCells[Divisions[10].Cell].Division = 0;
  Divisions[10].Cell = 0;
  CharacterStates[Divisions[10].Members[0]].Status = 1;
  RunTurnWorldEvents();
  EXPECT_EQ(CountMonsterDivisions(), 10);
  EXPECT_EQ(CountLogged("riftband"), 1);
  // The single rift band that fits makes four monsters, and the count is back at ten.
  EXPECT_EQ(MadeMonsters.size(), 4u);
}

TEST_F(WorldEventsTest, RiftsReleaseTwoBandsOnlyAfterTheRevival) {
  int rift = AddRift(3, 30 * kMapColumns + 60);
  // Without flag 307 the rift releases nothing.
  RunTurnWorldEvents();
  EXPECT_EQ(CountMonsterDivisions(), 0);

  EventFlags[307] = 1;
  int nearest = 0;
  RunTurnWorldEvents();
  ASSERT_EQ(CountLogged("riftband"), 2);
  int first = MapCells[rift].Division;
  ASSERT_GT(first, 0);
  EXPECT_EQ(Divisions[first].Cell, rift);
  // The second stands on the open cell nearest the rift.
  MapCells[rift].Division = 0;
  int second = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (d != first && Divisions[d].Status == kDivisionOnMap) second = d;
  }
  ASSERT_GT(second, 0);
  MapCells[Divisions[second].Cell].Division = 0;
  MapCells[rift].Division = first;
  nearest = FindNearestOpenCell(rift);
  MapCells[Divisions[second].Cell].Division = second;
  EXPECT_EQ(Divisions[second].Cell, nearest);
  // The nearest open cell is one cell (32) from the rift.
  EXPECT_EQ(GetCellDistance(nearest, rift), 32);
  EXPECT_EQ(Divisions[second].Country, kMonsterCountry);
  EXPECT_EQ(MadeMonsters.size(), 8u);
  EXPECT_WORLD_VALID();
}

TEST_F(WorldEventsTest, ScoutChancesAndTheFirstOfTwoCandidates) {
  AddCountry(1, 100);
  ScenarioState.PlayerCountry = 1;
  AddCharacter(5, 1, 1, 1);
  struct Case {
    int skills[2], chance;
  } cases[] = {{{81, 0}, 30}, {{89, 0}, 20}, {{81, 89}, 50}, {{0, 0}, 0}};
  for (const Case& c : cases) {
    CharacterProfiles[5].EquippedSkills[0] = c.skills[0];
    CharacterProfiles[5].EquippedSkills[1] = c.skills[1];
    EXPECT_EQ(RecruitOfferChance(5), c.chance) << c.skills[0] << " " << c.skills[1];
  }
  // Two free characters in the country's castle: the first, once.
  CharacterProfiles[5].EquippedSkills[0] = 81;
  CharacterProfiles[5].EquippedSkills[1] = 89;
  // P20 and P21 are free characters in castle 1, both open to an offer.
  AddCharacter(20, 0, 1, 1);
  AddCharacter(21, 0, 1, 1);
  CharacterStates[20].RecruitOffer = 1;
  CharacterStates[21].RecruitOffer = 1;
  for (int id : {20, 21}) {  // the detail screen prices them above 0
    CharacterProfiles[id].Karma = 100;
    CharacterProfiles[id].BaseHp = 200;
    CharacterProfiles[id].BaseStr = 40;
  }
  Countries[1].Fund = 0;
  Answer = 1;
  // offerOnce calls OfferRecruitsBySkill up to 400 times until a new offer line appears. It
  // returns how many appeared, which the test expects to be 1.
  auto offerOnce = [] {
    int before = CountLogged("offer ");
    for (int round = 0; round < 400 && CountLogged("offer ") == before; round++)
      OfferRecruitsBySkill();
    return CountLogged("offer ") - before;
  };
  // Two candidates always give the first, whatever the draws.
  Answer = 0;
  // Both candidates are reopened before each of the 30 offers, and P20 must be chosen every time.
  for (int offer = 0; offer < 30; offer++) {
    CharacterStates[20].RecruitOffer = CharacterStates[21].RecruitOffer = 1;
    ASSERT_EQ(offerOnce(), 1);
    EXPECT_EQ(Logged.back(), "offer scout=5 char=20 answer=0");
  }
  Answer = 1;
  CharacterStates[20].RecruitOffer = 1;
  // Yes with a fund below the price: refused with a notice.
  ASSERT_EQ(offerOnce(), 1);
  EXPECT_EQ(Logged.back(), "offer scout=5 char=20 answer=0");
  // The price is Cost * 10, and it appears in the question after the current fund.
  int price = CharacterStates[20].Cost * 10;
  ASSERT_GT(price, 0);
  EXPECT_EQ(Asked.back(),
            "この者を登用しますか？(現在資金0　登用に必要な金額" + std::to_string(price) + ")");
  EXPECT_EQ(Notices.size(), 1u);
  EXPECT_EQ(CharacterStates[20].RecruitOffer, 0);
  EXPECT_EQ(CharacterStates[20].Country, 0);
  EXPECT_EQ(Countries[1].Fund, 0);
  // The second candidate is now alone; with the fund he is hired.
  Countries[1].Fund = 100000;
  ASSERT_EQ(offerOnce(), 1);
  EXPECT_EQ(Logged.back(), "offer scout=5 char=21 answer=1");
  EXPECT_EQ(CharacterStates[21].Country, 1);
  EXPECT_EQ(Countries[1].Fund, 100000 - CharacterStates[21].Cost * 10);
  // Each offered once: no more offers.
  int made = CountLogged("offer ");
  for (int round = 0; round < 200; round++) OfferRecruitsBySkill();
  EXPECT_EQ(CountLogged("offer "), made);
  EXPECT_WORLD_VALID();
}

// A class's cost factor read from a file at its top: the upkeep stops at
// the int32 top, and so does the price the scout names; a country without
// that fund is refused.
TEST_F(WorldEventsTest, ScoutOfferPriceStaysWithinRange) {
  AddCountry(1, 100);
  ScenarioState.PlayerCountry = 1;
  AddCharacter(5, 1, 1, 1);
  CharacterProfiles[5].EquippedSkills[0] = 81;
  CharacterProfiles[5].EquippedSkills[1] = 89;
  AddCharacter(20, 0, 1, 1);
  CharacterStates[20].RecruitOffer = 1;
  CharacterStates[20].Class = 1;
  CharacterProfiles[20].BaseHp = 200;
  CharacterProfiles[20].BaseStr = 40;
  // The factor is put back before the first ASSERT, so an early return cannot leave INT32_MAX in
  // the class table.
  const int32_t kept = ClassDefinitions[1].CostFactor;
  ClassDefinitions[1].CostFactor = INT32_MAX;
  Countries[1].Fund = 9999999;
  // The recount computes the upkeep with the huge factor, and the test expects it capped at
  // INT32_MAX. The named price, Cost * 10, is expected at the same cap.
  RecountCountryResources(0);
  Answer = 1;
  // Offers are drawn until the question is first asked.
  for (int round = 0; round < 400 && Asked.empty(); round++) OfferRecruitsBySkill();
  ClassDefinitions[1].CostFactor = kept;
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(CharacterStates[20].Cost, INT32_MAX);
  EXPECT_EQ(Asked.back(), "この者を登用しますか？(現在資金9999999　登用に必要な金額2147483647)");
  EXPECT_EQ(Notices, std::vector<std::string>{"資金が足りません"});
  EXPECT_EQ(CharacterStates[20].Country, 0);
  EXPECT_EQ(Countries[1].Fund, 9999999);
  EXPECT_WORLD_VALID();
}

TEST_F(WorldEventsTest, UsurperFoundsACountryOnAnEmptyTown) {
  ScenarioState.ScenarioNumber = 3;
  AddCountry(1, 100);
  AddCountry(2, 100);
  AddCountry(3, 100);
  ScenarioState.PlayerCountry = 1;
  // Countries 1 and 3 start at status 1 with each other.
  Relations[1][3].Status = Relations[3][1].Status = 1;
  // Country 2's town, nobody at home.
  Bases[4].Cell = 20 * kMapColumns + 40;
  Bases[4].Owner = 2;
  MapCells[Bases[4].Cell].Base = 4;
  MapCells[Bases[4].Cell].Terrain = 8;
  PlaceCell(Bases[4].Cell);
  // These tech points must be copied to the new country.
  Countries[2].TechPoints[0] = 1200;
  Countries[2].TechPoints[4] = 300;
  AddCharacter(30, 0, 1, 1);
  CharacterProfiles[30].Karma = 100;
  SetFieldText(CharacterNames[30].Text, sizeof CharacterNames[30].Text, "ガイ");
  // A division on the town blocks it.
  AddCharacter(40, 2, 2, 1);
  AddDivision(40, 2, {40}, 2, Bases[4].Cell);
  int blocked = 0;
  for (int i = 0; i < 300; i++) {
    int result = TakeOverBase(4, 30);
    EXPECT_NE(result, 1);
    blocked += result == 2 ? 1 : 0;
  }
  EXPECT_GT(blocked, 0);  // rolls that went on, then met the division
  EXPECT_EQ(Bases[4].Owner, 2);
  // Takes the division off the town: the cell is cleared, and the division and P40 get status 1.
  MapCells[Bases[4].Cell].Division = 0;
  Divisions[40].Status = 1;
  Divisions[40].Cell = 0;
  CharacterStates[40].Status = 1;

  int taken = 0;
  // Take-overs run until one is logged.
  for (int i = 0; i < 300 && taken == 0; i++) {
    RunTakeOvers();
    taken = CountLogged("takeover");
  }
  ASSERT_EQ(taken, 1);
  // The new country n must differ from 2, have P30 as sovereign and carry P30's name. It must also
  // start with prestige 500, country 2's tech points, 5 of materials 1 to 9 and none of material
  // 10.
  int n = Bases[4].Owner;
  ASSERT_NE(n, 2);
  EXPECT_EQ(Countries[n].Sovereign, 30);
  EXPECT_STREQ(CountryNames[n].Text, "ガイ");
  EXPECT_EQ(Countries[n].Prestige, 500);
  EXPECT_EQ(Countries[n].TechPoints[0], 1200);
  EXPECT_EQ(Countries[n].TechPoints[4], 300);
  for (int m = 1; m <= 9; m++) EXPECT_EQ(MaterialStocks[n].Amounts[m], 5) << m;
  EXPECT_EQ(MaterialStocks[n].Amounts[10], 0);
  // The new country is at friendship 50 and status 0 with countries 1 and 3 and with itself.
  // Countries 1 and 3 had been at status 1 with each other. With the former owner 2, friendship is
  // 0.
  for (int f : {1, 3, n}) {
    EXPECT_EQ(Relations[n][f].Friendship, 50) << f;
    EXPECT_EQ(Relations[f][n].Friendship, 50) << f;
    EXPECT_EQ(Relations[f][n].Status, 0) << f;
  }
  EXPECT_EQ(Relations[n][2].Friendship, 0);
  EXPECT_EQ(Relations[2][n].Friendship, 0);
  const CharacterState& u = CharacterStates[30];
  EXPECT_EQ(u.Country, n);
  EXPECT_EQ(u.Base, 4);
  EXPECT_EQ(u.Cell, Bases[4].Cell);
  // Four commons at the town and three garrisons of five.
  int commons = 0, garrisons = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (id != 30 && CharacterStates[id].Country == n) commons++;
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] > 0 && Divisions[d].Country == n) {
      garrisons++;
      EXPECT_EQ(Divisions[d].HomeBase, 4);
    }
  }
  EXPECT_EQ(commons, 4 + 15);
  EXPECT_EQ(garrisons, 3);
  EXPECT_WORLD_VALID();
}

TEST_F(WorldEventsTest, OnlyAmbitiousFreeCharactersUsurp) {
  ScenarioState.ScenarioNumber = 3;
  AddCountry(2, 100);
  Bases[4].Cell = 20 * kMapColumns + 40;
  Bases[4].Owner = 2;
  MapCells[Bases[4].Cell].Base = 4;
  MapCells[Bases[4].Cell].Terrain = 10;
  PlaceCell(Bases[4].Cell);
  struct Case {
    // Each case differs from a usurper in one field: karma below 75, kind 3, an offer mark of 2,
    // or status 3.
    int karma, kind, offer, status;
  } cases[] = {
      {74, 0, 1, 1},   // not ambitious enough
      {100, 3, 1, 1},  // a common
      {100, 0, 2, 1},  // a story character set free
      {100, 0, 1, 3},  // a rogue in a dungeon
  };
  // Ids 30 to 33 are added free in castle 2, one per case.
  int id = 30;
  for (const Case& c : cases) {
    AddCharacter(id, 0, 2, c.status);
    CharacterProfiles[id].Karma = c.karma;
    CharacterProfiles[id].Kind = c.kind;
    CharacterStates[id].RecruitOffer = c.offer;
    id++;
  }
  for (int i = 0; i < 500; i++) RunTakeOvers();
  EXPECT_EQ(Bases[4].Owner, 2);
  EXPECT_EQ(CountLogged("takeover"), 0);
  EXPECT_EQ(TakeOverChance(75), 35);  // 36 of 8001
  EXPECT_EQ(TakeOverChance(100), 910);
  // Before scenario 3 nobody usurps.
  CharacterProfiles[30].Karma = 100;
  ScenarioState.ScenarioNumber = 2;
  for (int i = 0; i < 500; i++) RunTakeOvers();
  EXPECT_EQ(CountLogged("takeover"), 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

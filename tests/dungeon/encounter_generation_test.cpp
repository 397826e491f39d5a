/*
 * Checks how wandering encounter groups are placed, restocked, created and filled by seeding the
 * random source and then reading the DungeonEncounters table. The fixture can count records for a
 * dungeon and floor, and it can wipe the table so that each seeded run starts empty. Most tests
 * loop over many seeds and compare each result with a range or with rolls replayed after
 * re-seeding. They therefore rely on FixRandomSeeds making RollRandom repeat exactly. The last
 * test runs the whole program headless on generated data, with a scene handler that restocks
 * scenarios 1 to 3 and records which dungeons and floors received groups.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "frame/frame_loop.h"
#include "frame/main_loop.h"
#include "platform/platform.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

class EncounterGenerationTest : public DungeonTest {
 protected:
  // Scans every row from 0 to kDungeonEncounterRows - 1 and matches only the dungeon and floor
  // words, so asking for dungeon 0 would also count free records.
  static int CountOn(int dungeon, int floor) {
    int n = 0;
    for (int r = 0; r < kDungeonEncounterRows; r++) {
      const int32_t* w = DungeonEncounters[r].Words;
      if (w[kEncounterDungeon] == dungeon && w[kEncounterFloor] == floor) n++;
    }
    return n;
  }
  // After this, every record has dungeon word 0, which these tests treat as a free record.
  static void ClearAll() { std::memset(DungeonEncounters, 0, sizeof DungeonEncounters); }
};

TEST_F(EncounterGenerationTest, FloorsGetAShareOfTheirFreeRoomsUpToEight) {
  struct Case {
    int rooms, lowest, highest;
  };
  // Each case is a room count and the inclusive range of groups expected: 5 rooms give 0 to 2, 48
  // rooms give 6 to 8, and 60 rooms always hit the cap of 8.
  const Case cases[] = {{5, 0, 2}, {48, 6, 8}, {60, 8, 8}};
  for (const Case& c : cases) {
    std::memset(DungeonCells, 0, sizeof DungeonCells);
    // Rooms sit at cells 0, 3, 6 and so on, so any cell a group lands in must be a multiple of 3.
    for (int i = 0; i < c.rooms; i++) OpenRoom(2, i * 3);
    std::set<int> seen;
    // Two hundred seeds must reach every count in the range, which the size check after the loop
    // enforces.
    for (uint32_t seed = 1; seed <= 200; seed++) {
      ClearAll();
      FixRandomSeeds(seed);
      PlaceFloorEncounters(4, 2);
      const int n = CountOn(4, 2);
      EXPECT_GE(n, c.lowest) << c.rooms;
      EXPECT_LE(n, c.highest) << c.rooms;
      seen.insert(n);
      std::set<int> rooms;
      for (int r = 1; r <= kLastWanderingEncounter; r++) {
        const int32_t* w = DungeonEncounters[r].Words;
        if (w[kEncounterDungeon] == 0) continue;
        EXPECT_EQ(w[kEncounterCell] % 3, 0);  // only open rooms
        EXPECT_TRUE(rooms.insert(w[kEncounterCell]).second) << "two groups in one room";
      }
      // Placement must stay within the wandering records and never spill into the overflow record.
      EXPECT_EQ(DungeonEncounters[kOverflowEncounter].Words[kEncounterDungeon], 0);
    }
    // For example, 48 rooms must show counts 6, 7 and 8, so seen must hold 3 values.
    EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << c.rooms;
  }
}

TEST_F(EncounterGenerationTest, EventRoomsGetNoneButChestRoomsMay) {
  // Opens twelve rooms, cells 0 to 11, on floor 2.
  for (int room = 0; room < 12; room++) OpenRoom(2, room);
  // Objects 1 to 6 are kind 3 in rooms 0 to 5, and objects 7 to 11 are kind 1 in rooms 6 to 10;
  // the test treats kind 3 as an event and kind 1 as a chest.
  for (int room = 0; room < 11; room++) {  // events everywhere but room 11
    DungeonObjects[room + 1] = {};
    DungeonObjects[room + 1].Kind = room < 6 ? 3 : 1;
    DungeonObjects[room + 1].Dungeon = 4;
    DungeonObjects[room + 1].Floor = 2;
    DungeonObjects[room + 1].Cell = room;
  }
  // Room 8 is still expected to receive groups below, so this object must not block it.
  DungeonObjects[20] = {3, 5, 2, 8, 0, 0, 0, 0, {}, {}};  // another dungeon's event does not count
  std::set<int> rooms;
  for (uint32_t seed = 1; seed <= 300; seed++) {
    ClearAll();
    FixRandomSeeds(seed);
    PlaceFloorEncounters(4, 2);
    for (int r = 1; r <= kLastWanderingEncounter; r++)
      if (DungeonEncounters[r].Words[kEncounterDungeon] == 4)
        rooms.insert(DungeonEncounters[r].Words[kEncounterCell]);
  }
  // Across 300 seeds, every room without a blocking event is hit at least once, and rooms 0 to 5
  // never are.
  EXPECT_EQ(rooms, (std::set<int>{6, 7, 8, 9, 10, 11}));
  // Room 11 gets an event too, and the chest rooms turn into events, so no room is free and a
  // single run with whatever random state remains places nothing.
  DungeonObjects[12].Kind = 3;
  DungeonObjects[12].Dungeon = 4;
  DungeonObjects[12].Floor = 2;
  DungeonObjects[12].Cell = 11;
  for (int room = 0; room < 11; room++) DungeonObjects[room + 1].Kind = 3;  // chests become events
  ClearAll();
  PlaceFloorEncounters(4, 2);
  EXPECT_EQ(CountOn(4, 2), 0);
}

TEST_F(EncounterGenerationTest, RestockingTouchesTheScenariosDungeonsNobodyExplores) {
  struct Case {
    int scenario, explored;
    std::set<int> cleared;
  };
  std::set<int> all;
  // Dungeons 1 to 17 make up the full set; records for dungeons 18 to 20 are never expected to be
  // cleared.
  for (int d = 1; d <= 17; d++) all.insert(d);
  std::set<int> allBut3 = all;
  allBut3.erase(3);
  // Each case gives the scenario, the dungeon being explored (0 for none) and the dungeons
  // expected to be cleared: scenario 1 clears 4, scenario 2 clears 1 to 4, and scenarios 3 and 5
  // clear 1 to 17. The explored dungeon is spared, as in {2, 3, {1, 2, 4}}, so scenario 1
  // exploring dungeon 4 clears nothing.
  const Case cases[] = {
      {1, 0, {4}},     {2, 0, {1, 2, 3, 4}},   {3, 0, all}, {5, 0, all}, {2, 3, {1, 2, 4}},
      {5, 3, allBut3}, {1, 4, std::set<int>{}}};
  for (const Case& c : cases) {
    ClearAll();
    ScenarioState.ScenarioNumber = c.scenario;
    // Record d holds one group in dungeon d, so the cleared set can be read straight off the
    // record indices.
    for (int d = 1; d <= 20; d++) {
      DungeonEncounters[d] = {};
      DungeonEncounters[d].Words[kEncounterDungeon] = d;
      DungeonEncounters[d].Words[kEncounterGroup] = 1;
      DungeonEncounters[d].Words[kEncounterTemplates] = 501;
    }
    // The overflow record points at dungeon 4, which is in several cleared sets, yet it is
    // expected to survive untouched.
    DungeonEncounters[kOverflowEncounter].Words[kEncounterDungeon] = 4;
    // Base 3 and the party division both mark the explored dungeon; with 0 the division is on the
    // map instead.
    Bases[3].DungeonId = c.explored;
    Divisions[kDivision].Status = c.explored ? kDivisionInDungeon : kDivisionOnMap;
    // A nonzero current dungeon is set here and expected to be reset to 0 by the refresh.
    ExplorationState[kExplorationCurrentDungeon] = 9;
    RefreshDungeonEncounters();
    for (int d = 1; d <= 20; d++) {
      // No maps are on disk here, so a restocked dungeon only loses its groups.
      EXPECT_EQ(DungeonEncounters[d].Words[kEncounterDungeon] == 0, c.cleared.count(d) == 1)
          << "scenario " << c.scenario << " dungeon " << d;
    }
    EXPECT_EQ(DungeonEncounters[kOverflowEncounter].Words[kEncounterDungeon], 4);
    EXPECT_EQ(ExplorationState[kExplorationCurrentDungeon], 0);
  }
}

TEST_F(EncounterGenerationTest, NewGroupsTakeTheFirstFreeRecordThenRecord550Cleared) {
  // Marks every wandering record as used with a nonzero word 0, then frees only record 300, so the
  // first free record found must be 300.
  for (int r = 1; r <= kLastWanderingEncounter; r++) DungeonEncounters[r].Words[0] = 9;
  DungeonEncounters[300].Words[0] = 0;
  EXPECT_EQ(CreateEncounter(1, 0, 7, 0), 300);
  EXPECT_EQ(DungeonEncounters[300].Words[kEncounterCell], 7);
  // With record 300 now taken too, no wandering record is free; the 777s are stale templates that
  // creation in the overflow record must overwrite in all six slots.
  for (int i = 0; i < 6; i++)
    DungeonEncounters[kOverflowEncounter].Words[kEncounterTemplates + i] = 777;
  for (uint32_t seed = 1; seed <= 50; seed++) {
    FixRandomSeeds(seed);
    EXPECT_EQ(CreateEncounter(1, 3, 12, 0), kOverflowEncounter);
    const int32_t* w = DungeonEncounters[kOverflowEncounter].Words;
    EXPECT_EQ(w[kEncounterDungeon], 1);
    EXPECT_EQ(w[kEncounterFloor], 3);
    EXPECT_EQ(w[kEncounterCell], 12);
    for (int i = 0; i < 6; i++) EXPECT_NE(w[kEncounterTemplates + i], 777) << "stale monster";
  }
}

TEST_F(EncounterGenerationTest, RolledGroupsHoldOneToFiveMonstersFromTheirTiers) {
  std::set<int> sizes;
  for (uint32_t seed = 1; seed <= 400; seed++) {
    ClearAll();
    FixRandomSeeds(seed);
    const int r = CreateEncounter(2, 1, 30, 0);
    // With the table cleared, the first free record is 1.
    ASSERT_EQ(r, 1);
    const int32_t* w = DungeonEncounters[r].Words;
    // A group word other than 1 must be the fixed group 1004, whose templates are not checked.
    if (w[kEncounterGroup] != 1) {
      EXPECT_EQ(w[kEncounterGroup], 1004);
      continue;
    }
    // For dungeon 2 floor 1, the leader comes from tier 0, slots 1 and 2 from tier 1, and slots 3
    // and 4 from tier 2.
    const std::set<int> tier0 = {500, 511, 507, 508, 509}, tier1 = {500, 507},
                        tier2 = {511, 508, 509};
    EXPECT_EQ(tier0.count(w[kEncounterTemplates]), 1u);
    // The leader counts as one and each nonzero later slot adds one, so sizes range from 1 to 5.
    int n = 1;
    for (int i = 1; i < 6; i++) {
      const int t = w[kEncounterTemplates + i];
      if (t == 0) continue;
      n++;
      EXPECT_EQ((i < 3 ? tier1 : tier2).count(t), 1u) << "slot " << i;
    }
    // Slot 5 stays empty, which caps a group at five monsters.
    EXPECT_EQ(w[kEncounterTemplates + 5], 0);
    sizes.insert(n);
  }
  EXPECT_EQ(sizes, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(EncounterGenerationTest, LeadersDrawTheFixedGroupTenTimesAsOftenForTheWorkRecord) {
  struct Case {
    int dungeon, floor, record, entries, group, chance;
  };
  // The fields are dungeon, floor, record, number of table entries, fixed group and chance per
  // 1000. Dungeon 2 floor 0 draws 1004 with chance 10 normally and 100 for kWorkEncounter; a group
  // of 0 means no fixed group exists.
  const Case cases[] = {{2, 0, 0, 5, 1004, 10},           {2, 0, kWorkEncounter, 5, 1004, 100},
                        {1, 4, kWorkEncounter, 1, 0, 0},  {8, 0, kWorkEncounter, 1, 0, 0},
                        {12, 9, kWorkEncounter, 3, 0, 0}, {16, 2, 0, 6, 1023, 10}};
  for (const Case& c : cases) {
    int fixed = 0;
    for (uint32_t seed = 1; seed <= 1000; seed++) {
      FixRandomSeeds(seed);
      // Replays the picker's rolls: first an entry roll bounded by 100 * entries - 1 (499 for five
      // entries), then a per-1000 roll that selects the fixed group when it falls below the
      // chance.
      RollRandom(100 * c.entries - 1);
      const int want = c.group != 0 && RollRandom(1000) < c.chance;
      // Re-seeding makes the picker see the same two rolls as the replay above.
      FixRandomSeeds(seed);
      const int got = PickEncounterMonster(c.dungeon, c.floor, c.record, 0);
      EXPECT_EQ(got == c.group, want != 0) << c.dungeon << " seed " << seed;
      EXPECT_GT(got, 0);
      fixed += want;
    }
    if (c.group == 0)
      EXPECT_EQ(fixed, 0);
    else
      EXPECT_NEAR(fixed, 1000 * (c.chance + 1) / 1001.0, 1000 * c.chance / 1001.0 * 0.5 + 6);
  }
}

TEST_F(EncounterGenerationTest, QuestCaveFloorTenTriesBothBandsAndLowFloorsHaveNoMonsters) {
  // These are the five templates for dungeon 90 floor 10, indexed by the second entry roll divided
  // by 100.
  const int kBand7to10[5] = {540, 541, 564, 565, 563};
  int groups1004 = 0, groups1023 = 0;
  for (uint32_t seed = 1; seed <= 3000; seed++) {
    FixRandomSeeds(seed);
    // Replays four rolls: an entry roll, a per-1000 roll for 1004, a second entry roll that picks
    // k from 0 to 4, and a roll for 1023. A first roll below 100 gives 1004; otherwise a second
    // roll below 100 gives 1023; otherwise the result is the band template.
    RollRandom(499);
    const int first = RollRandom(1000);
    const int k = RollRandom(499) / 100;
    const int second = RollRandom(1000);
    const int want = first < 100 ? 1004 : second < 100 ? 1023 : kBand7to10[k];
    FixRandomSeeds(seed);
    EXPECT_EQ(PickEncounterMonster(90, 10, kWorkEncounter, 0), want) << seed;
    groups1004 += want == 1004;
    groups1023 += want == 1023;
  }
  // Over 3000 seeds, each fixed group must come up at least once.
  EXPECT_GT(groups1004, 0);
  EXPECT_GT(groups1023, 0);
  for (int tier = 0; tier < 3; tier++) {
    // Dungeon 90 floor 3 and dungeon 81 floor 0 yield 0 at every tier.
    EXPECT_EQ(PickEncounterMonster(90, 3, 0, tier), 0);
    EXPECT_EQ(PickEncounterMonster(81, 0, 0, tier), 0);
  }
  EXPECT_EQ(CreateEncounter(90, 2, 5, 0), 0);  // nobody to meet: nothing created
  // Record 1 stays free, which confirms that nothing was written.
  EXPECT_EQ(DungeonEncounters[1].Words[kEncounterDungeon], 0);
}

TEST_F(EncounterGenerationTest, AwarenessSharesOfBlockingUnawareAndAmbush) {
  int counts[3] = {};
  const int kRuns = 4000;
  for (uint32_t seed = 1; seed <= kRuns; seed++) {
    ClearAll();
    FixRandomSeeds(seed);
    const int r = CreateEncounter(4, 0, 3, 0);
    // Awareness is 0, 1 or 2, so it indexes counts directly.
    counts[DungeonEncounters[r].Words[kEncounterAwareness]]++;
  }
  // Ambush is expected 51 times in 301, about 16.9 percent. Unaware takes 50 in 301 of the rest,
  // about 13.8 percent, and blocking is the remainder. Each tolerance is 2.5 percent of 4000 runs,
  // which is 100.
  const double ambush = 51 / 301.0, unaware = (1 - ambush) * 50 / 301.0;
  EXPECT_NEAR(counts[2], kRuns * ambush, kRuns * 0.025);
  EXPECT_NEAR(counts[1], kRuns * unaware, kRuns * 0.025);
  EXPECT_EQ(counts[0] + counts[1] + counts[2], kRuns);
}

}  // namespace

namespace {

// Restocking over each scenario's new game on the generated data set.
struct RestockRun {
  // Index 0 is unused; scenarios 1 to 3 fill their own slots.
  std::set<int> dungeons[4];  // by scenario: dungeons holding a wandering group
  int floors[4][18] = {};     // floors of a dungeon holding one
  // Holds the text returned by CheckWorldInvariants for each scenario; an empty string means it
  // found nothing.
  std::string broken[4];
};
RestockRun Restocked;

// Runs as a scene handler inside the program loop. For each scenario it starts a new game, empties
// the table, seeds with 1000 + s, restocks, and records every dungeon holding a group along with
// its distinct floors. It then sets QuitFlag so that RunProgram can return.
void RestockEachScenario() {
  for (int s = 1; s <= 3; s++) {
    SetUpScenarioAsNewGame(s, 1);
    std::memset(DungeonEncounters, 0, sizeof DungeonEncounters);
    FixRandomSeeds(1000u + s);
    RefreshDungeonEncounters();
    std::set<int> floorsSeen[18];
    // Scans up to and including the overflow record.
    for (int r = 1; r <= kOverflowEncounter; r++) {
      const int32_t* w = DungeonEncounters[r].Words;
      const int d = w[kEncounterDungeon];
      if (d == 0) continue;
      Restocked.dungeons[s].insert(d);
      // Floor sets are kept only for dungeons 1 to 17, which matches the size of floorsSeen.
      if (d >= 1 && d <= 17) floorsSeen[d].insert(w[kEncounterFloor]);
    }
    for (int d = 1; d <= 17; d++) Restocked.floors[s][d] = static_cast<int>(floorsSeen[d].size());
    Restocked.broken[s] = CheckWorldInvariants();
  }
  QuitFlag = 1;
}

class RestockOnDataTest : public HeadlessTest {};

TEST_F(RestockOnDataTest, ScenariosOneTwoAndThreeRestockDungeonFourOneToFourAndOneToSeventeen) {
  const std::string folder = GeneratedGameFolder();
  // Fails early when no generated data folder exists.
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  // Resets the results so that nothing from an earlier run can leak in.
  Restocked = RestockRun();
  SceneHandlers[7] = RestockEachScenario;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  std::set<int> all;
  for (int d = 1; d <= 17; d++) all.insert(d);
  // Scenario 1 expects dungeon 4 only, scenario 2 expects dungeons 1 to 4, and scenario 3 expects
  // dungeons 1 to 17, the same split the table-only restock test expects.
  const std::set<int> expected[4] = {{}, {4}, {1, 2, 3, 4}, all};
  for (int s = 1; s <= 3; s++) {
    SCOPED_TRACE("scenario " + std::to_string(s));
    EXPECT_EQ(Restocked.dungeons[s], expected[s]);
    // Groups on the floors of each one's own map, not all on one.
    for (int d : expected[s]) EXPECT_GE(Restocked.floors[s][d], 2) << "dungeon " << d;
    EXPECT_TRUE(Restocked.broken[s].empty()) << Restocked.broken[s];
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

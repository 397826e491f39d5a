// Rogues placed in the dungeons: who is chosen, where he waits and which
// dungeons take one, over the generated data set's dungeon maps.
#include "dungeon/rogue_placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Base row for dungeon 4 (the next row is dungeon 9's) and the map cell it stands on; rogues are
// moved to kBaseCell when placed.
constexpr int kBase = 120, kBaseCell = 3558;

class RoguePlacementTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetWorldForTest();
    const std::string folder = GeneratedGameFolder();
    // The tests read dungeon maps from the generated data set, so they stop here without it.
    ASSERT_FALSE(folder.empty()) << "the data generator did not run";
    SetGameFolder(folder.c_str());
    StartHeadless();
    // A fixed seed makes the random choices repeat from run to run; TearDown releases it.
    FixRandomSeeds(7);
    Fresh();
  }
  // A blank world with the bases of dungeons 4 and 9, in scenario 1.
  static void Fresh() {
    // Links each base both ways, Bases[].Cell to the map cell and MapCells[].Base back, for
    // dungeon 4 at kBaseCell and dungeon 9 five cells on.
    ResetWorldForTest();
    std::memset(DungeonObjects, 0, sizeof DungeonObjects);
    ScenarioState.ScenarioNumber = 1;
    Bases[kBase].DungeonId = 4;
    Bases[kBase].Cell = kBaseCell;
    MapCells[kBaseCell].Base = kBase;
    Bases[kBase + 1].DungeonId = 9;
    Bases[kBase + 1].Cell = kBaseCell + 5;
    MapCells[kBaseCell + 5].Base = kBase + 1;
  }
  void TearDown() override {
    ReleaseRandomSeeds();
    HeadlessTest::TearDown();
  }
  // Free characters first.. first + n - 1, standing by at no base.
  static void FreeCharacters(int first, int n, int karma, int recruitOffer = 1) {
    // Status 1 and Country 0 make a character free. The RecruitOffer argument (1 by default, 2 for
    // the story-freed case) is what PlaceRogueInDungeon tells apart.
    for (int c = first; c < first + n; c++) {
      CharacterProfiles[c].PersonalId = c;
      CharacterProfiles[c].Karma = karma;
      CharacterStates[c].Status = 1;
      CharacterStates[c].Country = 0;
      CharacterStates[c].RecruitOffer = recruitOffer;
      CharacterStates[c].Hp = CharacterStates[c].MaxHp = 50;
      CharacterStates[c].Life = 1;
    }
  }
  static std::vector<int> RogueObjects() {
    std::vector<int> found;
    // Scans every object row except the last two, and keeps rows with Kind 3.
    for (int o = 0; o < kDungeonObjectRows - 2; o++) {
      if (DungeonObjects[o].Kind == 3) found.push_back(o);
    }
    return found;
  }
};

TEST_F(RoguePlacementTest, AForcedPlacementTakesAFreeCharacterIntoARoom) {
  struct Case {
    const char* name;
    int free, karma, offered2;  // offered2: more free characters with RecruitOffer 2
    int code;                   // 0 none placed
  };
  // Karma 75 gives robbers while 74 still gives a wanderer. At least two plain free characters are
  // needed, and characters with RecruitOffer 2 never count toward them.
  const Case cases[] = {
      {"a wanderer", 3, 10, 0, kEventWanderer},
      {"karma 75 gives robbers", 3, 75, 0, kEventRobbers},
      {"two candidates are enough", 2, 74, 0, kEventWanderer},
      {"fewer than two candidates: none", 1, 10, 0, 0},
      {"set free by the story: never chosen", 1, 10, 3, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    FreeCharacters(10, c.free, c.karma);
    FreeCharacters(20, c.offered2, c.karma, 2);
    // The second argument 1 forces a placement; the random tests below pass 0.
    PlaceRogueInDungeon(4, 1);
    const std::vector<int> objects = RogueObjects();
    // Placing a rogue does not change the current dungeon of the exploration.
    EXPECT_EQ(ExplorationState[kExplorationCurrentDungeon], 0) << c.name;
    if (c.code == 0) {
      EXPECT_TRUE(objects.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(objects.size(), 1u) << c.name;
    const DungeonObject& o = DungeonObjects[objects[0]];
    // Row 0 is never used for a rogue.
    EXPECT_GE(objects[0], 1);
    EXPECT_EQ(o.Content, c.code) << c.name;
    EXPECT_EQ(o.Dungeon, 4);
    EXPECT_EQ(o.Hidden, 0);
    // TrapLock holds the chosen character's id, one of the plain free characters 10..10+free-1.
    ASSERT_TRUE(o.TrapLock >= 10 && o.TrapLock < 10 + c.free) << c.name;
    ASSERT_TRUE(o.Floor >= 0 && o.Floor < kDungeonFloors && o.Cell >= 0 && o.Cell < kDungeonRooms);
    EXPECT_GT(DungeonCells[o.Floor][o.Cell].WallCode, 0) << "a room of dungeon 4";
    // The chosen rogue leaves the free pool with Status 3 at dungeon 4's base cell.
    EXPECT_EQ(CharacterStates[o.TrapLock].Status, 3);
    EXPECT_EQ(CharacterStates[o.TrapLock].Cell, kBaseCell);
    EXPECT_EQ(CharacterStates[o.TrapLock].Country, 0);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(RoguePlacementTest, ARogueLeavesTheFreePoolAndAnUnforcedOneComesByChance) {
  FreeCharacters(10, 3, 10);
  PlaceRogueInDungeon(4, 1);
  PlaceRogueInDungeon(4, 1);
  std::set<int> rogues;
  for (int o : RogueObjects()) rogues.insert(DungeonObjects[o].TrapLock);
  // With three free characters, two forced placements choose two different ones.
  EXPECT_EQ(rogues.size(), 2u) << "the first rogue is never chosen again";
  // One plain free character is left, fewer than the two required.
  PlaceRogueInDungeon(4, 1);  // one free character left: none
  EXPECT_EQ(RogueObjects().size(), 2u);
  // Unforced: about one try in two places a rogue.
  Fresh();
  FreeCharacters(10, 200, 90);
  // With 200 candidates, placement is left to chance alone; about half of 100 tries, with 30..70
  // accepted.
  for (int i = 0; i < 100; i++) PlaceRogueInDungeon(4, 0);
  const size_t placed = RogueObjects().size();
  EXPECT_GT(placed, 30u);
  EXPECT_LT(placed, 70u);
  EXPECT_WORLD_VALID();
}

TEST_F(RoguePlacementTest, ScenarioOneTakesOnlyDungeonFourAndNoSecondWanderer) {
  FreeCharacters(10, 40, 10);
  // In scenario 1 only dungeon 4 takes rogues, and a wanderer already there blocks another.
  for (int i = 0; i < 60; i++) PlaceRogueInRandomDungeon();
  std::vector<int> objects = RogueObjects();
  ASSERT_EQ(objects.size(), 1u) << "one wanderer, never a second";
  EXPECT_EQ(DungeonObjects[objects[0]].Dungeon, 4);
  // Robbers there do not stop the periodic placement.
  DungeonObjects[objects[0]].Content = kEventRobbers;
  // With the existing rogue turned into robbers, the periodic placement adds one more.
  for (int i = 0; i < 60; i++) PlaceRogueInRandomDungeon();
  objects = RogueObjects();
  EXPECT_EQ(objects.size(), 2u);
  for (int o : objects) EXPECT_EQ(DungeonObjects[o].Dungeon, 4);
  // Scenario 3 opens the others (never dungeon 6, which has no base yet).
  ScenarioState.ScenarioNumber = 3;
  std::set<int> dungeons;
  // Scenario 3 draws among dungeons with a base, here only 4 and 9.
  for (int i = 0; i < 200; i++) PlaceRogueInRandomDungeon();
  for (int o : RogueObjects()) dungeons.insert(DungeonObjects[o].Dungeon);
  EXPECT_TRUE(dungeons.count(9)) << "dungeon 9 has a base";
  for (int d : dungeons) EXPECT_TRUE(d == 4 || d == 9) << d << " has no base";
  EXPECT_WORLD_VALID();
}

TEST_F(RoguePlacementTest, PickRoomFloorAndCellFindOnlyRooms) {
  // With every cell cleared there is no room, so every pick answers -1, as do a negative floor and
  // floor 20.
  std::memset(DungeonCells, 0, sizeof DungeonCells);
  EXPECT_EQ(PickRoomFloor(), -1);
  EXPECT_EQ(PickRoomCell(5), -1);
  EXPECT_EQ(PickRoomCell(-1), -1);
  EXPECT_EQ(PickRoomCell(20), -1);
  DungeonCells[5][77].WallCode = 3;
  DungeonCells[12][4].WallCode = 1;
  DungeonCells[12][190].WallCode = 1;
  DungeonCells[20][9].WallCode = 1;  // beyond floor 19: never drawn
  std::set<int> floors, rooms;
  for (int i = 0; i < 50; i++) {
    floors.insert(PickRoomFloor());
    rooms.insert(PickRoomCell(12));
  }
  // Floors 5 and 12 both have rooms and floor 20 is never drawn; floor 5 has only room 77, so its
  // pick is fixed.
  EXPECT_EQ(floors, (std::set<int>{5, 12}));
  EXPECT_EQ(rooms, (std::set<int>{4, 190}));
  EXPECT_EQ(PickRoomCell(5), 77);
}

}  // namespace

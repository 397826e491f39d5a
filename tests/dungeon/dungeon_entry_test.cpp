#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/division_battle.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/main_loop.h"
#include "frame/ui/notice.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kDungeonCell = 3558;  // base 120, dungeon 4

struct EntryRun {
  int enteredScene = 0, floor = -2, room = -2, turn = 0, inDungeon = 0, visited = 0, tileset = 0;
  int camera[2] = {-1, -1};
  int leftScene = 0, status = 0, cell = 0, mapDivision = 0, acted = 0, explorer = -1, memberStatus = 0;
  int staysStatus = 0, staysFloor = 0, staysRoom = 0, reFloor = 0, reRoom = 0, reTurn = 0;
  std::vector<std::string> log;
  std::string broken;
};
EntryRun Seen;

void SendDivisionOneIn() {
  SetUpScenarioAsNewGame(1, 1);
  CurrentCountry = 1;
  PlaceDivisionOnField(1, kDungeonCell);
  StartDivisionInfiltration(1);
  ExplorationState[kExplorationExploringDivision] = 1;
  SceneId = kSceneDungeonEntry;
}

// Scenario 1: division 1 goes into dungeon 4, leaves by "出口"; then a second
// exploration runs out of turns and a third resumes where it stopped.
void ExploreDungeonFour() {
  SendDivisionOneIn();
  DungeonLogSink = [](const char* line) { Seen.log.push_back(line); };
  EnterDungeon();
  Seen.enteredScene = SceneId;
  Seen.floor = CurrentFloor;
  Seen.room = Divisions[1].FloorCell;
  Seen.turn = ExplorationState[kExplorationDungeonTurn];
  Seen.inDungeon = ScenarioState.InDungeon;
  Seen.visited = DungeonVisitFlags[4][9][90];
  Seen.tileset = DungeonTilesetLoaded;
  Seen.camera[0] = DungeonCamera[0];
  Seen.camera[1] = DungeonCamera[1];
  // "出口" of the entrance room (its text), then yes.
  for (const ScriptCommand& c : Script("frames 3\nclick 590 216\nframes 2\nkey Enter\n")) QueueHeadlessCommand(c);
  RunDungeonScreen();
  Seen.leftScene = SceneId;
  Seen.status = Divisions[1].Status;
  Seen.cell = Divisions[1].Cell;
  Seen.mapDivision = MapCells[kDungeonCell].Division;
  Seen.acted = Divisions[1].Acted;
  Seen.explorer = ExplorationState[kExplorationExploringDivision];
  Seen.memberStatus = CharacterStates[Divisions[1].Members[0]].Status;
  Seen.broken = CheckWorldInvariants();

  // Out of turns: the division stays inside where it stood.
  StartDivisionInfiltration(1);
  ExplorationState[kExplorationExploringDivision] = 1;
  EnterDungeon();
  Divisions[1].Floor = 8;
  Divisions[1].FloorCell = 92;
  ExplorationState[kExplorationDungeonTurn] = 100;
  LeaveDungeon();
  Seen.staysStatus = Divisions[1].Status;
  Seen.staysFloor = Divisions[1].Floor;
  Seen.staysRoom = Divisions[1].FloorCell;
  ExplorationState[kExplorationExploringDivision] = 1;
  EnterDungeon();
  Seen.reFloor = CurrentFloor;
  Seen.reRoom = Divisions[1].FloorCell;
  Seen.reTurn = ExplorationState[kExplorationDungeonTurn];
  LeaveDungeon();
  DungeonLogSink = nullptr;
  QuitFlag = 1;
}

class DungeonEntryTest : public HeadlessTest {};

TEST_F(DungeonEntryTest, EnterByTheEntranceLeaveByTheExitAndStayAfterHundredTurns) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Seen = EntryRun();
  SceneHandlers[7] = ExploreDungeonFour;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Seen.enteredScene, kSceneDungeon);
  EXPECT_EQ(Seen.floor, 9);
  EXPECT_EQ(Seen.room, 90);
  EXPECT_EQ(Seen.turn, 1);
  EXPECT_EQ(Seen.inDungeon, 1);
  EXPECT_EQ(Seen.visited, 1);
  EXPECT_EQ(Seen.tileset, 1);
  EXPECT_EQ(Seen.camera[0], 1056);
  EXPECT_EQ(Seen.camera[1], 1152);
  EXPECT_EQ(Seen.leftScene, kSceneTurn);
  EXPECT_EQ(Seen.status, kDivisionOnMap);
  EXPECT_EQ(Seen.cell, kDungeonCell);
  EXPECT_EQ(Seen.mapDivision, 1);
  EXPECT_EQ(Seen.acted, 2);
  EXPECT_EQ(Seen.explorer, 0);
  EXPECT_EQ(Seen.memberStatus, 2);
  EXPECT_TRUE(Seen.broken.empty()) << Seen.broken;
  EXPECT_EQ(Seen.staysStatus, kDivisionInDungeon);
  EXPECT_EQ(Seen.staysFloor, 8);
  EXPECT_EQ(Seen.staysRoom, 92);
  EXPECT_EQ(Seen.reFloor, 8);
  EXPECT_EQ(Seen.reRoom, 92);
  EXPECT_EQ(Seen.reTurn, 1);
  const std::vector<std::string> log = {
      "enter div=1 dungeon=4 floor=9 room=90",
      "leave div=1 status=2 cell=3558 floor=0 room=0 turn=1",
      "enter div=1 dungeon=4 floor=9 room=90",
      "leave div=1 status=3 cell=3558 floor=8 room=92 turn=100",
      "enter div=1 dungeon=4 floor=8 room=92",
      "leave div=1 status=2 cell=3558 floor=0 room=0 turn=1",
  };
  EXPECT_EQ(Seen.log, log);
  EXPECT_WORLD_VALID();
}

}  // namespace

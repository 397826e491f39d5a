/*
 * Plays a whole dungeon visit through the program's main loop in headless mode, then checks the
 * event log and what the camp menu's save keeps. The test copies generated game data into its own
 * folder, installs WalkDungeonFour as the handler of scene 7 and runs the program. The handler
 * builds a new game, sends division 1 into dungeon 4 and replays scripted keys and clicks. It then
 * wipes the exploration state, reads the campaign save back and records the outcome in the global
 * Seen before setting QuitFlag. The test body compares Seen with the expected values once
 * RunProgram returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/division_battle.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/main_loop.h"
#include "model/save_files.h"
#include "strategy/campaign_saves.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kDungeonCell = 3558;  // base 120, dungeon 4

// Everything the handler observed. Fields start at -1 so a value never written can be told apart
// from floor or room 0.
struct WalkRun {
  std::vector<std::string> log;
  int loaded = 0, scene = 0, floor = -1, room = -1, turn = -1, visited = -1, currentFloor = -1;
  std::vector<int> visitedRooms;  // floor * 1000 + room
  std::string broken;
};
// Global because both the handler and the log sink are plain functions that cannot capture; the
// test resets it before each run.
WalkRun Seen;

// Right, Right, Z, Z, Left, Left, Enter; the camp menu's save into slot 1
// (right clicks close the notice, the slot screen and the menu); then out by
// "出口". The save is read back afterwards.
void WalkDungeonFour() {
  SetUpScenarioAsNewGame(1, 1);
  CurrentCountry = 1;
  PlaceDivisionOnField(1, kDungeonCell);
  StartDivisionInfiltration(1);
  ExplorationState[kExplorationExploringDivision] = 1;
  // A captureless lambda, so it can be passed as a plain callback that appends to Seen.
  DungeonLogSink = [](const char* line) { Seen.log.push_back(line); };
  EnterDungeon();
  const char* script =
      "frames 3\nkey Right\nframes 12\nkey Right\nframes 12\nkey Z\nframes 50\nkey Z\n"
      "frames 50\nkey Left\nframes 12\nkey Left\nframes 12\nkey Enter\nframes 3\n"
      "rclick 400 300\nframes 2\nclick 50 25\nframes 3\nclick 300 215\nframes 2\nkey Enter\n"
      "frames 30\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n"
      "click 590 216\nframes 2\n"
      "key Enter\n";
  // Commands must be queued before RunDungeonScreen, which consumes them frame by frame.
  for (const ScriptCommand& c : Script(script)) QueueHeadlessCommand(c);
  RunDungeonScreen();
  DungeonLogSink = nullptr;
  // Forget the exploration, then take it back from the save.
  std::memset(DungeonVisitFlags, 0, sizeof DungeonVisitFlags);
  for (int32_t& w : ExplorationState) w = 0;
  Divisions[1].FloorCell = 0;
  Seen.loaded = ReadCampaignSave(0);
  Seen.scene = SceneId;
  Seen.floor = Divisions[1].Floor;
  Seen.room = Divisions[1].FloorCell;
  Seen.currentFloor = CurrentFloor;
  Seen.turn = ExplorationState[kExplorationDungeonTurn];
  for (int f = 0; f < 22; f++) {
    for (int r = 0; r < 198; r++) {
      if (DungeonVisitFlags[4][f][r]) Seen.visitedRooms.push_back(f * 1000 + r);
    }
  }
  Seen.broken = CheckWorldInvariants();
  // Ends RunProgram's loop once the handler has finished.
  QuitFlag = 1;
}

class DungeonWalkTest : public HeadlessTest {};

TEST_F(DungeonWalkTest, StepsStairsAndAWaitAreLoggedAndTheCampMenuSavesThem) {
  // A copy of its own: the camp menu saves into it.
  ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "no generated data set";
  SetGameFolder(folder_.c_str());
  Seen = WalkRun();
  // Replaces scene 7's handler so the program reaches WalkDungeonFour.
  SceneHandlers[7] = WalkDungeonFour;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  const std::vector<std::string> log = {
      "enter div=1 dungeon=4 floor=9 room=90",
      "move kind=0 floor=9 room=91 turn=2",
      "move kind=0 floor=9 room=92 turn=3",
      "stairs floor=8 room=92",
      "move kind=2 floor=8 room=92 turn=3",
      "stairs floor=9 room=92",
      "move kind=2 floor=9 room=92 turn=3",
      "move kind=0 floor=9 room=91 turn=4",
      "move kind=0 floor=9 room=90 turn=5",
      "wait turn=6",
      "leave div=1 status=2 cell=3558 floor=0 room=0 turn=6",
  };
  EXPECT_EQ(Seen.log, log);
  EXPECT_EQ(Seen.loaded, 1);
  EXPECT_EQ(Seen.scene, kSceneDungeon);
  EXPECT_EQ(Seen.floor, 9);
  EXPECT_EQ(Seen.room, 90);
  EXPECT_EQ(Seen.currentFloor, 9);
  EXPECT_EQ(Seen.turn, 6);
  // Encoded as floor * 1000 + room, so 8092 is floor 8, room 92, reached by the stairs.
  const std::vector<int> visited = {8092, 9090, 9091, 9092};
  EXPECT_EQ(Seen.visitedRooms, visited);
  EXPECT_TRUE(Seen.broken.empty()) << Seen.broken;
  EXPECT_WORLD_VALID();
}

}  // namespace

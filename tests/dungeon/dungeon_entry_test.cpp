/*
 * Runs dungeon entry and exit inside the headless program and checks what each leaves behind. A
 * handler in scene slot 7 sends division 1 into dungeon 4, records the results of EnterDungeon,
 * RunDungeonScreen and LeaveDungeon in the global Seen, and sets QuitFlag. The test body checks
 * Seen only after RunProgram returns. A second fixture builds a small world by hand with a map
 * file it writes itself. Its cases check that refused entries change nothing and that stored
 * places out of range are replaced by the map's entrance. The world, the notice list and the files
 * are shared globals, so SetUp runs again before each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/division_battle.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/main_loop.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "platform/headless.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

// The division stands on this cell before entering, and every leave line in the expected log shows
// it as cell=3558.
constexpr int kDungeonCell = 3558;  // base 120, dungeon 4

// Filled by the handler while RunProgram runs and read after it returns; the -2 and -1 defaults
// differ from every expected value, so a step that never ran fails its check.
struct EntryRun {
  int enteredScene = 0, floor = -2, room = -2, turn = 0, inDungeon = 0, visited = 0, tileset = 0;
  int camera[2] = {-1, -1};
  int leftScene = 0, status = 0, cell = 0, mapDivision = 0, acted = 0, explorer = -1,
      memberStatus = 0;
  int entrySounds = 0;  // sound effect 11 played by the entry
  int staysStatus = 0, staysFloor = 0, staysRoom = 0, reFloor = 0, reRoom = 0, reTurn = 0;
  std::vector<std::string> log;
  std::string broken;
};
// Global because the handler is a plain function with no captures; the test resets it with
// EntryRun() before the run.
EntryRun Seen;

// Builds scenario 1 as a new game, puts division 1 on the dungeon cell and starts its
// infiltration, counting sound log lines that play effect 11 once; the count stays 0 if that
// handle is -1. It then makes division 1 the explorer and sets the entry scene.
void SendDivisionOneIn() {
  SetUpScenarioAsNewGame(1, 1);
  CurrentCountry = 1;
  PlaceDivisionOnField(1, kDungeonCell);
  // Cleared first so only lines written by StartDivisionInfiltration are counted.
  ClearHeadlessSoundLog();
  StartDivisionInfiltration(1);
  const std::string play = "play " + std::to_string(SoundEffectHandles[11]) + " once";
  for (const std::string& line : GetHeadlessSoundLog())
    Seen.entrySounds += SoundEffectHandles[11] != -1 && line == play;
  ExplorationState[kExplorationExploringDivision] = 1;
  SceneId = kSceneDungeonEntry;
}

// Scenario 1: division 1 goes into dungeon 4, leaves by "出口"; then a second
// exploration runs out of turns and a third resumes where it stopped.
void ExploreDungeonFour() {
  SendDivisionOneIn();
  // Collects every enter and leave line; three visits give the six expected lines.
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
  for (const ScriptCommand& c : Script("frames 3\nclick 590 216\nframes 2\nkey Enter\n"))
    QueueHeadlessCommand(c);
  // Consumes the queued click and key until the screen leaves; the division should then be back on
  // its field cell with Acted 2 and no explorer.
  RunDungeonScreen();
  Seen.leftScene = SceneId;
  Seen.status = Divisions[1].Status;
  Seen.cell = Divisions[1].Cell;
  Seen.mapDivision = MapCells[kDungeonCell].Division;
  Seen.acted = Divisions[1].Acted;
  Seen.explorer = ExplorationState[kExplorationExploringDivision];
  Seen.memberStatus = CharacterStates[Divisions[1].Members[0]].Status;
  // Empty when every world invariant holds, otherwise the text the test prints.
  Seen.broken = CheckWorldInvariants();

  // Out of turns: the division stays inside where it stood.
  StartDivisionInfiltration(1);
  // Each entry needs the explorer set again, because the leave before it cleared it to 0.
  ExplorationState[kExplorationExploringDivision] = 1;
  EnterDungeon();
  // A stored place plus a spent turn count make LeaveDungeon keep the division inside at floor 8
  // room 92; the next entry resumes there with the turn back at 1.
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
  // Unhooked before quitting so nothing later writes into Seen.log.
  DungeonLogSink = nullptr;
  QuitFlag = 1;
}

class DungeonEntryTest : public HeadlessTest {};

TEST_F(DungeonEntryTest, EnterByTheEntranceLeaveByTheExitAndStayAfterHundredTurns) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Seen = EntryRun();
  // RunProgram calls this slot's handler, so the exploration runs inside the real main loop.
  SceneHandlers[7] = ExploreDungeonFour;
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Seen.entrySounds, 1);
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
  // The middle leave keeps status 3 with floor 8 room 92 and turn 100; the other leaves show
  // status 2 with floor and room cleared to 0.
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

// A small world: division 5 exploring from cell 700, whose base 3 leads to
// dungeon 7; maps written by the test.
class DungeonRefusalTest : public HeadlessTest {
 protected:
  // Resets the world, clears the dungeon cells and builds division 5 with one member, character
  // 40, in the dungeon from cell 700, and makes it the explorer; base 3 on that cell points to
  // dungeon 7. Each case calls it again, so anything a case changes is put back.
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetWorldForTest();
    std::memset(DungeonCells, 0, sizeof DungeonCells);
    StartHeadless();
    notices_.clear();
    // No captures are possible here, which is why notices_ is static.
    NoticeHook = [](const char* text) { notices_.push_back(text); };
    MapCells[700].Base = 3;
    Bases[3].Cell = 700;
    Bases[3].DungeonId = 7;
    Division& d = Divisions[5];
    d.Members[0] = 40;
    d.Country = 1;
    d.Cell = 700;
    d.Status = kDivisionInDungeon;
    d.Acted = 2;
    CharacterStates[40].Status = 3;
    CharacterStates[40].Division = 5;
    CharacterStates[40].DivisionSlot = 0;
    CharacterStates[40].Country = 1;
    Countries[1].Sovereign = 40;
    Countries[1].CharacterCount = 1;
    Countries[1].DivisionCount = 1;
    ExplorationState[kExplorationExploringDivision] = 5;
    SceneId = kSceneDungeonEntry;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    ReleaseDungeonTileset();
    HeadlessTest::TearDown();
  }
  // Writes dungeon 7's map as an all-zero DungeonCells image with wall codes at floor 3 room 40
  // and floor 6 room 50 and the exit flag on the given room; a negative entranceFloor writes no
  // exit. The decorations file is all zeros.
  void WriteMap(int entranceFloor, int entranceRoom) {
    std::vector<char> bytes(sizeof DungeonCells, 0);
    // Gives the byte buffer the same [floor][room] shape as DungeonCells, so cells[f][r] indexes
    // as the game's array does.
    auto* cells = reinterpret_cast<DungeonCell(*)[kDungeonCellRows]>(bytes.data());
    cells[3][40].WallCode = 1;
    cells[6][50].WallCode = 1;
    if (entranceFloor >= 0) cells[entranceFloor][entranceRoom].Exit = 1;
    WriteGameFile("mdata/dan/dmap7.dat", bytes);
    WriteGameFile("mdata/dan/dmape7.dat", std::vector<char>(sizeof DungeonDecorations, 0));
  }
  static std::vector<std::string> notices_;
};
std::vector<std::string> DungeonRefusalTest::notices_;

TEST_F(DungeonRefusalTest, EntriesThatCannotBeMadeLeaveTheDivisionAsItWas) {
  struct Case {
    const char* what;
    void (*spoil)();
    int map;  // 1 a map with an entrance, 0 none written, -1 a map without one
  };
  const Case cases[] = {
      {"division not exploring",
       [] {
         Divisions[5].Status = kDivisionOnMap;
         CharacterStates[40].Status = 2;
         CharacterStates[40].Cell = 700;
         MapCells[700].Division = 5;
       },
       1},
      {"no division", [] { ExplorationState[kExplorationExploringDivision] = 0; }, 1},
      {"cell without a base", [] { MapCells[700].Base = 0; }, 1},
      {"base without a dungeon", [] { Bases[3].DungeonId = 0; }, 1},
      {"no map file", [] {}, 0},
      {"no entrance room", [] {}, -1},
  };
  // Each case starts from a fresh SetUp and ends with TearDown, which releases any tileset the
  // entry loaded.
  for (const Case& c : cases) {
    SetUp();
    if (c.map == 1) WriteMap(3, 40);
    if (c.map == -1) WriteMap(-1, 0);
    c.spoil();
    // Byte copy compared with memcmp after the refused entry.
    const Division before = Divisions[5];
    EnterDungeon();
    EXPECT_EQ(SceneId, kSceneTurn) << c.what;
    EXPECT_EQ(BackgroundMode, kBackgroundStrategyMap) << c.what;
    EXPECT_EQ(ScenarioState.InDungeon, 0) << c.what;
    EXPECT_EQ(DungeonTilesetLoaded, 0) << c.what;
    EXPECT_FALSE(notices_.empty()) << c.what;
    // The first 20 exploration fields must all be 0, including the explorer that SetUp set to 5.
    for (int i = 0; i < 20; i++) EXPECT_EQ(ExplorationState[i], 0) << c.what << " field " << i;
    EXPECT_EQ(std::memcmp(&before, &Divisions[5], sizeof before), 0) << c.what;
    EXPECT_WORLD_VALID();
    TearDown();
  }
  // Balances the TearDown that gtest runs after the body; the loop's last TearDown has already
  // run.
  SetUp();
}

TEST_F(DungeonRefusalTest, StoredPlacesOutOfRangeCountAsNew) {
  struct Case {
    int floor, room;
    int wantFloor, wantRoom;
  };
  // Only 6/50 is a room that WriteMap gave a wall code, so it is kept; 0/0 has none, and the
  // others lie outside the floor or room range, so each goes to the exit room 3/40.
  const Case cases[] = {
      {0, 0, 3, 40},   {20, 5, 3, 40}, {-1, 5, 3, 40},
      {6, 196, 3, 40}, {6, -4, 3, 40}, {6, 50, 6, 50},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteMap(3, 40);
    Divisions[5].Floor = c.floor;
    Divisions[5].FloorCell = c.room;
    EnterDungeon();
    EXPECT_EQ(SceneId, kSceneDungeon) << c.floor << "/" << c.room;
    EXPECT_EQ(Divisions[5].Floor, c.wantFloor) << c.floor << "/" << c.room;
    EXPECT_EQ(Divisions[5].FloorCell, c.wantRoom) << c.floor << "/" << c.room;
    EXPECT_EQ(CurrentFloor, c.wantFloor);
    EXPECT_EQ(DungeonVisitFlags[7][c.wantFloor][c.wantRoom], 1);
    // An out-of-range place is replaced without any notice, unlike a refusal.
    EXPECT_TRUE(notices_.empty());
    TearDown();
  }
  SetUp();
}

}  // namespace

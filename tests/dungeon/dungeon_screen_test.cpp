#include <gtest/gtest.h>

#include <string>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "frame/frame_loop.h"
#include "model/character.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class DungeonScreenTest : public DungeonTest {
 protected:
  static constexpr int kRoom = 40;
  void SetUp() override {
    DungeonTest::SetUp();
    for (int r = 38; r <= 42; r++) OpenRoom(kFloor, r);
    Divisions[kDivision].FloorCell = kRoom;
    Divisions[kDivision].Members[0] = Member(0);
    MapCells[700].Division = 0;
    CenterDungeonCamera(kRoom);
  }
  // The screen point of a box of a column (0 place, 1 general) in the flat view.
  static std::string At(int column, int row) {
    const int x0 = kRoom % 14 * 224 - DungeonCamera[0], y0 = kRoom / 14 * 224 - DungeonCamera[1];
    const int x = x0 + (column == 0 ? 276 : 176) + 50, y = y0 + 1 + 45 * row + 22;
    return std::to_string(x) + " " + std::to_string(y);
  }
  static void Relay(int hidden) {
    DungeonObjects[5] = {3, kDungeon, kFloor, kRoom};
    DungeonObjects[5].Content = 2000;
    DungeonObjects[5].Hidden = hidden;
  }
  static void Chest() { DungeonObjects[6] = {1, kDungeon, kFloor, kRoom}; }
};

TEST_F(DungeonScreenTest, RoomCommandsOfRelayPointsAndChests) {
  struct Case {
    const char* name;
    void (*setUp)();
    std::string script;
    int relayFloor, relayRoom, scene;
    const char* notice;
  };
  const Case cases[] = {
      {"relay", [] { Relay(0); }, "frames 2\nclick " + At(0, 0) + "\nframes 2\nkey Enter\n", kFloor,
       kRoom, kSceneDungeon, nullptr},
      {"relay refused", [] { Relay(0); },
       "frames 2\nclick " + At(0, 0) + "\nframes 2\nrclick 400 300\n", 0, 0, kSceneDungeon,
       nullptr},
      {"return", [] { Relay(0); }, "frames 2\nclick " + At(0, 1) + "\nframes 2\nkey Enter\n", 0, 0,
       kSceneTurn, nullptr},
      {"hidden relay", [] { Relay(1); }, "frames 2\nclick " + At(0, 0) + "\nframes 2\nkey Enter\n",
       0, 0, kSceneDungeon, nullptr},
      {"chest", Chest, "frames 2\nclick " + At(1, 4) + "\nframes 3\n", 0, 0, kSceneDungeon,
       "このコマンドはまだ使えません"},
      {"chest key", Chest, "frames 2\nkey C\nframes 3\n", 0, 0, kSceneDungeon,
       "このコマンドはまだ使えません"},
      {"no chest", [] {}, "frames 2\nkey C\nframes 3\n", 0, 0, kSceneDungeon, nullptr},
  };
  for (const Case& c : cases) {
    DungeonObjects[5] = {};
    DungeonObjects[6] = {};
    ScenarioState.InDungeon = 1;
    SceneId = kSceneDungeon;
    BackgroundMode = 3;
    notices_.clear();
    Divisions[kDivision].Status = kDivisionInDungeon;
    Divisions[kDivision].Floor = kFloor;
    Divisions[kDivision].FloorCell = kRoom;
    Divisions[kDivision].Cell = 700;
    MapCells[700].Division = 0;
    CharacterStates[Member(0)].Status = 3;
    ExplorationState[kExplorationExploringDivision] = kDivision;
    ExplorationState[kExplorationCurrentDungeon] = kDungeon;
    ExplorationState[kExplorationDungeonTurn] = 99;  // the closing wait ends the screen
    CurrentFloor = kFloor;
    CenterDungeonCamera(kRoom);
    c.setUp();
    EventFlags[9] = EventFlags[10] = 0;
    SetHeadlessScript(Script(c.script + "frames 3\nkey Enter\nframes 3\n"));
    RunDungeonScreen();
    EXPECT_EQ(EventFlags[9], c.relayFloor) << c.name;
    EXPECT_EQ(EventFlags[10], c.relayRoom) << c.name;
    EXPECT_EQ(SceneId, kSceneTurn) << c.name;
    EXPECT_EQ(Divisions[kDivision].Status,
              c.scene == kSceneTurn ? kDivisionOnMap : kDivisionInDungeon)
        << c.name;
    if (c.notice == nullptr)
      EXPECT_TRUE(notices_.empty()) << c.name;
    else
      EXPECT_EQ(notices_, std::vector<std::string>{c.notice}) << c.name;
    QuitFlag = 0;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DungeonScreenTest, TheHundredthTurnLeavesThePartyInside) {
  ExplorationState[kExplorationDungeonTurn] = 99;
  SetHeadlessKeepOpen(0);
  SetHeadlessScript(Script("frames 2\nkey Enter\nframes 2\n"));
  RunDungeonScreen();
  EXPECT_EQ(SceneId, kSceneTurn);
  const Division& d = Divisions[kDivision];
  EXPECT_EQ(d.Status, kDivisionInDungeon);
  EXPECT_EQ(d.Floor, kFloor);
  EXPECT_EQ(d.FloorCell, kRoom);
  EXPECT_EQ(d.Acted, 2);
  EXPECT_EQ(ExplorationState[kExplorationDungeonTurn], 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

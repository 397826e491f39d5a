/*
 * Checks how the dungeon code lists a room's commands, turns dungeon and floor numbers into visit
 * rows, tile set files and floor names, and loads map files. RoomCommandsTest places the
 * exploration in dungeon 4, map cell 3558, on floor 9, and reads ListRoomCommands through a flag
 * block pre-filled with a junk pattern. The exit cases fill floor 9 with four-way rooms, so only
 * the room under test, or one neighbour turned to rock, decides the answer. DungeonLoadTest writes
 * raw map files into a folder of its own, set as the game folder, and captures notices, so both
 * the tables a load fills and its messages can be checked.
 */
#include "dungeon/dungeon_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class RoomCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    ScenarioState = {};
    std::memset(DungeonCells, 0, sizeof DungeonCells);
    for (auto& w : ExplorationState) w = 0;
    // Dungeon 4 and cell 3558 are what PlaceCommands gives its objects and divisions, and floor 9
    // is the floor Room() indexes, so the room being listed lies on the current floor.
    ExplorationState[kExplorationCurrentDungeon] = 4;
    ExplorationState[kExplorationDungeonMapCell] = 3558;
    CurrentFloor = 9;
  }
  void TearDown() override {
    ScenarioState = {};
    CurrentFloor = 0;
    for (auto& w : ExplorationState) w = 0;
  }
  static DungeonCell& Room(int room) { return DungeonCells[9][room]; }
  // Every room of floor 9 a four-way room.
  static void FillFloor() {
    for (int r = 0; r < kDungeonRooms; r++) Room(r).WallCode = 1;
  }
  static RoomCommandFlags List(int room) {
    RoomCommandFlags f;
    // With every byte at 0x55, a flag ListRoomCommands leaves unwritten reads as a large junk
    // value rather than 0 or 1, so a case passes only if the call wrote that flag.
    std::memset(&f, 0x55, sizeof f);
    ListRoomCommands(room, &f);
    return f;
  }
  // Flags 0 to 3 are the exits up, down, left and right, in that order, as the rock-neighbour
  // cases show.
  static std::vector<int> Exits(const RoomCommandFlags& f) {
    return {f.Flags[0], f.Flags[1], f.Flags[2], f.Flags[3]};
  }
};

// Wall codes work in groups of ten: 1 to 10 opens every side, 11 to 20 shuts up, 21 to 30 shuts
// right, and so on to 141 to 150, which leaves only right; 151 and above, and negative codes, shut
// every side. For example, code 41 lies in the group 41 to 50 and shuts the left side only.
TEST_F(RoomCommandsTest, ExitsFollowTheWallCodeGroup) {
  struct Case {
    int code;
    std::vector<int> exits;
  };
  const Case cases[] = {
      {1, {1, 1, 1, 1}},   {10, {1, 1, 1, 1}},  {11, {0, 1, 1, 1}},  {20, {0, 1, 1, 1}},
      {21, {1, 1, 1, 0}},  {31, {1, 0, 1, 1}},  {41, {1, 1, 0, 1}},  {51, {1, 1, 0, 0}},
      {61, {0, 0, 1, 1}},  {71, {1, 0, 1, 0}},  {81, {1, 0, 0, 1}},  {91, {0, 1, 1, 0}},
      {101, {0, 1, 0, 1}}, {111, {1, 0, 0, 0}}, {121, {0, 1, 0, 0}}, {131, {0, 0, 1, 0}},
      {140, {0, 0, 1, 0}}, {141, {0, 0, 0, 1}}, {150, {0, 0, 0, 1}}, {151, {0, 0, 0, 0}},
      {171, {0, 0, 0, 0}}, {172, {0, 0, 0, 0}}, {-3, {0, 0, 0, 0}},
  };
  // Every neighbour is open, so room 75, in row 5 and column 5 away from the grid's edges, answers
  // by its own wall code alone.
  FillFloor();
  for (const Case& c : cases) {
    Room(75).WallCode = c.code;
    EXPECT_EQ(Exits(List(75)), c.exits) << "wall code " << c.code;
  }
}

// A side is shut when the room across it is rock (wall code 0) or off the 14-by-14 grid. Left and
// right are room minus and plus one with no column check, so room 27, the end of row 1, looks
// right into room 28 at the start of row 2. Room 0 is never checked as a neighbour, so room 1
// stays open to its left though room 0 is rock.
TEST_F(RoomCommandsTest, RockNeighboursWrapAndGridEdges) {
  struct Case {
    const char* what;
    int room;
    int rock;  // a room made rock first, -1 none
    std::vector<int> exits;
  };
  const Case cases[] = {
      {"rock above", 75, 61, {0, 1, 1, 1}},
      {"rock below", 75, 89, {1, 0, 1, 1}},
      {"rock left", 75, 74, {1, 1, 0, 1}},
      {"rock right", 75, 76, {1, 1, 1, 0}},
      {"column 13 wraps into the next row", 27, -1, {1, 1, 1, 1}},
      {"column 13 toward rock at the next row's start", 27, 28, {1, 1, 1, 0}},
      {"column 0 wraps into the row above", 28, 27, {1, 1, 0, 1}},
      {"room 0 is never tested", 1, 0, {0, 1, 1, 1}},
      {"row 0 has no way up", 5, -1, {0, 1, 1, 1}},
      {"row 13 has no way down", 190, -1, {1, 0, 1, 1}},
      {"last room: room 196 to its right holds no room", 195, -1, {1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    // Refilled each case so one case's rock does not carry into the next.
    FillFloor();
    if (c.rock >= 0) Room(c.rock).WallCode = 0;
    EXPECT_EQ(Exits(List(c.room)), c.exits) << c.what;
  }
}

// Division 7 is the exploring division, status 3, in room 75 of floor 9 at cell 3558; hand-over
// cases copy it to division 12 and change one field, so each field must match. Objects are written
// as kind, dungeon, floor, room, then content in the sixth place and hidden in the eighth: kinds 1
// and 2 are chests, kind 3 with content 2000 a relay point that also offers return, and object 550
// lies past those looked at. Stairs to floor 20 are not offered, to floor 8 they are.
TEST_F(RoomCommandsTest, PlaceCommands) {
  FillFloor();
  Divisions[7].Status = 3;
  Divisions[7].FloorCell = 75;
  Divisions[7].Floor = 9;
  Divisions[7].Cell = 3558;
  ExplorationState[kExplorationExploringDivision] = 7;
  struct Case {
    const char* what;
    void (*set)();
    int flag;
    int expected;
  };
  const Case cases[] = {
      {"visible stairs", [] { Room(75).StairsTile = 9, Room(75).StairsFloor = 8; },
       kRoomCommandStairs, 1},
      {"hidden stairs",
       [] { Room(75).StairsTile = 9, Room(75).StairsFloor = 8, Room(75).StairsHidden = 1; },
       kRoomCommandStairs, 0},
      {"stairs to a floor off the stack",
       [] { Room(75).StairsTile = 9, Room(75).StairsFloor = 20; }, kRoomCommandStairs, 0},
      {"the entrance", [] { Room(75).Exit = 1; }, kRoomCommandExit, 1},
      {"another exit", [] { Room(75).Exit = 2; }, kRoomCommandExit, 1},
      {"a chest", [] { DungeonObjects[4] = {1, 4, 9, 75, 10, 0, 0, 0, {}, {}}; }, kRoomCommandChest,
       1},
      {"a money chest", [] { DungeonObjects[549] = {2, 4, 9, 75, 10, 50, 0, 0, {}, {}}; },
       kRoomCommandChest, 1},
      {"a hidden chest", [] { DungeonObjects[4] = {1, 4, 9, 75, 10, 0, 0, 1, {}, {}}; },
       kRoomCommandChest, 0},
      {"a chest of another dungeon", [] { DungeonObjects[4] = {1, 5, 9, 75, 10, 0, 0, 0, {}, {}}; },
       kRoomCommandChest, 0},
      {"a chest on another floor", [] { DungeonObjects[4] = {1, 4, 8, 75, 10, 0, 0, 0, {}, {}}; },
       kRoomCommandChest, 0},
      {"a chest past object 549", [] { DungeonObjects[550] = {1, 4, 9, 75, 10, 0, 0, 0, {}, {}}; },
       kRoomCommandChest, 0},
      {"a relay point", [] { DungeonObjects[9] = {3, 4, 9, 75, 10, 2000, 0, 0, {}, {}}; },
       kRoomCommandRelay, 1},
      {"a relay point offers return",
       [] { DungeonObjects[9] = {3, 4, 9, 75, 10, 2000, 0, 0, {}, {}}; }, kRoomCommandReturn, 1},
      {"another event", [] { DungeonObjects[9] = {3, 4, 9, 75, 10, 2001, 0, 0, {}, {}}; },
       kRoomCommandRelay, 0},
      {"a chest is no relay", [] { DungeonObjects[9] = {1, 4, 9, 75, 10, 2000, 0, 0, {}, {}}; },
       kRoomCommandRelay, 0},
      {"hand-over", [] { Divisions[12] = Divisions[7]; }, kRoomCommandHandOver, 1},
      {"hand-over: other room", [] { Divisions[12] = Divisions[7], Divisions[12].FloorCell = 76; },
       kRoomCommandHandOver, 0},
      {"hand-over: other floor", [] { Divisions[12] = Divisions[7], Divisions[12].Floor = 8; },
       kRoomCommandHandOver, 0},
      {"hand-over: other dungeon", [] { Divisions[12] = Divisions[7], Divisions[12].Cell = 3559; },
       kRoomCommandHandOver, 0},
      {"hand-over: not exploring", [] { Divisions[12] = Divisions[7], Divisions[12].Status = 2; },
       kRoomCommandHandOver, 0},
      {"the exploring division alone", [] {}, kRoomCommandHandOver, 0},
      {"party change in the quest mode", [] { ScenarioState.QuestMode = 1; },
       kRoomCommandPartyChange, 1},
      {"no party change in the campaign", [] {}, kRoomCommandPartyChange, 0},
  };
  // Cases write only division 12, the room, the objects and the quest mode; each is reset before
  // the next case, division 7 from this copy.
  const Division saved = Divisions[7];
  for (const Case& c : cases) {
    Room(75) = DungeonCell{};
    Room(75).WallCode = 1;
    std::memset(DungeonObjects, 0, sizeof DungeonObjects);
    Divisions[12] = Division{};
    Divisions[7] = saved;
    ScenarioState.QuestMode = 0;
    c.set();
    const RoomCommandFlags f = List(75);
    EXPECT_EQ(f.Flags[c.flag], c.expected) << c.what;
    int offered = 0;
    // Flags 4 to 10 hold the commands beyond the exits; one feature per case turns on at most two
    // of them, a relay point turning on both relay and return.
    for (int i = 4; i < 11; i++) offered += f.Flags[i];
    EXPECT_LE(offered, 2) << c.what;
  }
}

// Dungeons 1 to 17 keep their own visit row, 80 to 83 take rows 18 to 21, 90 takes row 0, and any
// other id gives -1. Dungeon 90 picks its tile set by floor in bands of five: 15 to 19 and -1 use
// dmap00, 10 to 14 dmap04, 5 to 9 dmap02, 0 to 4 dmap06. In the campaign floor 9 is B1F and floor
// 10 is 1F; in the quest mode all twenty floors are below ground, floor 0 being B20F.
TEST(DungeonTablesTest, VisitRowsTileSetsAndFloorNames) {
  const int ids[][2] = {{1, 1},  {17, 17}, {80, 18}, {83, 21}, {90, 0},
                        {0, -1}, {18, -1}, {79, -1}, {84, -1}, {91, -1}};
  for (const auto& c : ids) EXPECT_EQ(DungeonVisitRow(c[0]), c[1]) << c[0];

  struct Tileset {
    int dungeon, floor;
    const char* file;
  };
  const Tileset sets[] = {
      {1, 0, "gdata\\dmap\\dmap00.bmp"},   {4, 9, "gdata\\dmap\\dmap00.bmp"},
      {13, 0, "gdata\\dmap\\dmap00.bmp"},  {2, 0, "gdata\\dmap\\dmap01.bmp"},
      {8, 0, "gdata\\dmap\\dmap01.bmp"},   {3, 0, "gdata\\dmap\\dmap02.bmp"},
      {11, 0, "gdata\\dmap\\dmap02.bmp"},  {6, 0, "gdata\\dmap\\dmap03.bmp"},
      {83, 0, "gdata\\dmap\\dmap03.bmp"},  {5, 0, "gdata\\dmap\\dmap04.bmp"},
      {15, 0, "gdata\\dmap\\dmap04.bmp"},  {14, 0, "gdata\\dmap\\dmap05.bmp"},
      {17, 0, "gdata\\dmap\\dmap05.bmp"},  {16, 0, "gdata\\dmap\\dmap06.bmp"},
      {90, -1, "gdata\\dmap\\dmap00.bmp"}, {90, 19, "gdata\\dmap\\dmap00.bmp"},
      {90, 15, "gdata\\dmap\\dmap00.bmp"}, {90, 14, "gdata\\dmap\\dmap04.bmp"},
      {90, 10, "gdata\\dmap\\dmap04.bmp"}, {90, 9, "gdata\\dmap\\dmap02.bmp"},
      {90, 5, "gdata\\dmap\\dmap02.bmp"},  {90, 4, "gdata\\dmap\\dmap06.bmp"},
      {90, 0, "gdata\\dmap\\dmap06.bmp"},
  };
  for (const Tileset& s : sets)
    EXPECT_STREQ(DungeonTilesetFile(s.dungeon, s.floor), s.file) << s.dungeon << "/" << s.floor;

  struct Name {
    int floor, quest;
    const char* name;
  };
  const Name names[] = {{0, 0, "B10F"}, {9, 0, "B1F"},  {10, 0, "1F"},
                        {19, 0, "10F"}, {0, 1, "B20F"}, {19, 1, "B1F"}};
  for (const Name& n : names) {
    // Eight bytes hold the longest name expected, B20F, with its terminator.
    char out[8];
    DungeonFloorName(n.floor, n.quest, out);
    EXPECT_STREQ(out, n.name);
  }
}

// Map files in a folder of the test's own.
class DungeonLoadTest : public RoomCommandsTest {
 protected:
  void SetUp() override {
    RoomCommandsTest::SetUp();
    // The process id keeps concurrent runs of the test binary out of each other's files.
    folder_ =
        (std::filesystem::temp_directory_path() / ("tarnveil-dload-" + std::to_string(getpid())))
            .string();
    // The loader reads dmapN.dat and dmapeN.dat from mdata/dan below the game folder, N being the
    // current dungeon, 4 here.
    std::filesystem::create_directories(folder_ + "/mdata/dan");
    SetGameFolder(folder_.c_str());
    notices_.clear();
    // The hook takes no captures, so notices go to the static vector.
    NoticeHook = [](const char* text) { notices_.push_back(text); };
    std::memset(DungeonDecorations, 0, sizeof DungeonDecorations);
  }
  void TearDown() override {
    NoticeHook = nullptr;
    SetGameFolder("");
    std::filesystem::remove_all(folder_);
    // A full load marks the tile set loaded and sets InDungeon; both are undone so the next test
    // starts outside a dungeon.
    ReleaseDungeonTileset();
    ScenarioState.InDungeon = 0;
    RoomCommandsTest::TearDown();
  }
  void Write(const std::string& name, const void* data, size_t bytes) {
    FILE* f = std::fopen((folder_ + "/mdata/dan/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(data, 1, bytes, f), bytes);
    std::fclose(f);
  }
  std::string folder_;
  static std::vector<std::string> notices_;
};
std::vector<std::string> DungeonLoadTest::notices_;

TEST_F(DungeonLoadTest, MapOnlyAndFullLoads) {
  // The cell table is written whole, so its last entry, set on floor row 21, shows the load reads
  // the file to its end; decoration row 801 does the same for dmape4.dat.
  static DungeonCell cells[kDungeonFloorRows][kDungeonCellRows];
  static DungeonDecoration decorations[kDungeonDecorationRows];
  std::memset(cells, 0, sizeof cells);
  std::memset(decorations, 0, sizeof decorations);
  cells[9][90].WallCode = 41;
  cells[9][90].Exit = 1;
  cells[21][197].WallCode = 7;  // the last word of the file
  decorations[801].Kind = 3;
  decorations[0] = {5, 9, 90, 10, 100, 45, 2, 1, {}};
  Write("dmap4.dat", cells, sizeof cells);
  Write("dmape4.dat", decorations, sizeof decorations);

  // Map only: the rooms, nothing else.
  DungeonDecorations[0].Kind = 12;
  // A map-only load (argument 1) fills the rooms alone: the decoration kind preset to 12 survives,
  // and neither the tile set flag nor InDungeon is set.
  LoadDungeonMap(1);
  EXPECT_EQ(DungeonCells[9][90].WallCode, 41);
  EXPECT_EQ(DungeonCells[21][197].WallCode, 7);
  EXPECT_EQ(DungeonDecorations[0].Kind, 12);
  EXPECT_EQ(DungeonTilesetLoaded, 0);
  EXPECT_EQ(ScenarioState.InDungeon, 0);
  EXPECT_TRUE(notices_.empty());

  // Full: decorations (all 802 rows), the tile-set flag, the pulse and InDungeon.
  DecorationPulseStep = 3;
  // A full load (argument 0) also reads the decorations and sets the pulse step to 25 whatever it
  // held, here 3.
  LoadDungeonMap(0);
  EXPECT_EQ(DungeonDecorations[0].Kind, 5);
  EXPECT_EQ(DungeonDecorations[0].Angle, 45);
  EXPECT_EQ(DungeonDecorations[0].Layer, 1);
  EXPECT_EQ(DungeonDecorations[801].Kind, 3);
  EXPECT_EQ(DungeonTilesetLoaded, 1);
  EXPECT_EQ(DecorationPulseStep, 25);
  EXPECT_EQ(ScenarioState.InDungeon, 1);
  // The tile set is missing in this folder: only the map files give notices.
  EXPECT_TRUE(notices_.empty());
}

TEST_F(DungeonLoadTest, MissingAndShortFiles) {
  // Missing: one notice per file, and nothing of the last map stays.
  DungeonCells[3][5].WallCode = 66;
  DungeonDecorations[2].Kind = 9;
  // Dungeon 12 has no files in the folder: the map-only load gives one notice yet still clears the
  // room table, and the full load adds two more and clears the decorations too.
  ExplorationState[kExplorationCurrentDungeon] = 12;
  LoadDungeonMap(1);
  EXPECT_EQ(notices_, std::vector<std::string>{"指定されたデータがありません"});
  EXPECT_EQ(DungeonCells[3][5].WallCode, 0);
  EXPECT_EQ(DungeonDecorations[2].Kind, 9);  // a map-only load leaves the decorations
  LoadDungeonMap(0);
  EXPECT_EQ(notices_.size(), 3u);
  EXPECT_EQ(DungeonDecorations[2].Kind, 0);

  // Short or empty: told by name, and no front of it is taken.
  for (size_t bytes : {size_t{2 * sizeof(DungeonCell)}, size_t{0}}) {
    SCOPED_TRACE(bytes);
    std::vector<DungeonCell> front(2);
    front[1].WallCode = 33;
    ExplorationState[kExplorationCurrentDungeon] = 4;
    Write("dmap4.dat", front.data(), bytes);
    DungeonCells[3][5].WallCode = 66;
    notices_.clear();
    EXPECT_EQ(LoadDungeonMap(1), 0);
    EXPECT_EQ(notices_, std::vector<std::string>{"dmap4.datが壊れています"});
    EXPECT_EQ(DungeonCells[0][1].WallCode, 0);
    EXPECT_EQ(DungeonCells[3][5].WallCode, 0);
  }
}

}  // namespace

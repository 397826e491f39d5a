/*
 * Builds each listed dungeon's map from one shared master set and checks it. The map checker must
 * report nothing, every floor in use must hold 30 to 100 rooms with at least one loop, and the
 * floor count must fit the dungeon's kind. Floors must hide some stairs once there are three, and
 * decorations must stand on rooms and cover 14 kinds. Dungeon 4 then gets exact checks on its
 * entrance rooms, its chests and its hidden stairs. A final table spoils copies of that map one
 * fault at a time and expects the checker to name each fault. Cells are one flat vector per
 * dungeon, read through At by floor and room.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dungeon/dungeon_tables.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/world.h"

namespace {

// The dungeon ids the first test builds and checks; no other id is built in this file.
const int kIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 80, 81, 82, 83, 90};

// Built on the first call and kept in a function-local static, so every test of this file reads
// the same master set, and later calls pay nothing.
const MasterSet& Master() {
  static const MasterSet m = BuildMasterSet();
  return m;
}
// Cells run floor by floor: room r of floor f sits at f * kDungeonCellRows + r. Within a floor a
// room's column is r % 14 and its row is r / 14, so room 90 is column 6 of row 6.
DungeonCell& At(std::vector<DungeonCell>& cells, int floor, int room) {
  return cells[floor * kDungeonCellRows + room];
}

TEST(DungeonMapsTest, EveryMapPassesItsChecksWithFloorsOfConnectedRooms) {
  for (int d : kIds) {
    std::vector<DungeonCell> cells = BuildDungeonMap(d, Master());
    EXPECT_EQ(CheckDungeonMap(d, cells, Master()), std::vector<std::string>{}) << d;
    int floors = 0, hidden = 0, loops = 0;
    // Floors 0..19 and rooms 0..195 are walked; a WallCode of 0 is no room and neither counts nor
    // adds exits.
    for (int f = 0; f < 20; f++) {
      int rooms = 0, sides = 0;
      for (int r = 0; r < 196; r++) {
        const DungeonCell& c = At(cells, f, r);
        if (c.WallCode == 0) continue;
        rooms++;
        int exits[4];
        // The four exit flags of a room's wall code are summed; a link between two rooms is
        // counted once from each side.
        WallCodeExits(c.WallCode, exits);
        sides += exits[0] + exits[1] + exits[2] + exits[3];
        hidden += c.StairsHidden;
      }
      if (rooms == 0) continue;
      floors++;
      EXPECT_GE(rooms, 30) << d << "/" << f;
      EXPECT_LE(rooms, 100) << d << "/" << f;
      // A floor of n connected rooms needs n - 1 links to be a tree; each further link closes a
      // loop. For example, 30 rooms with 64 open sides give 32 links and 32 - 29 = 3 loops.
      // Pairing sides this way holds only because the checker above already rejects an exit that
      // faces no exit.
      loops += sides / 2 - (rooms - 1);  // links beyond a tree
    }
    // Dungeon 90 must use exactly 20 floors, dungeons 6 and 80..83 two or three, and every other
    // listed id three to six.
    const bool rift = d == 6 || (d >= 80 && d <= 83);
    EXPECT_GE(floors, d == 90 ? 20 : rift ? 2 : 3) << d;
    EXPECT_LE(floors, d == 90 ? 20 : rift ? 3 : 6) << d;
    EXPECT_GT(loops, 0) << d;
    // Hidden stairs are required only of dungeons with at least three floors.
    if (floors >= 3) {
      EXPECT_GT(hidden, 0) << d;
    }
    // Only the first 800 decoration entries are read; kind 0 marks an unused entry. Each used
    // entry must stand on a cell with a room, and all used entries together must show 14 kinds.
    std::vector<DungeonDecoration> decorations = BuildDungeonDecorations(d, cells);
    std::set<int> kinds;
    for (int i = 0; i < 800; i++) {
      const DungeonDecoration& x = decorations[i];
      if (x.Kind == 0) continue;
      kinds.insert(x.Kind);
      EXPECT_GT(At(cells, x.Floor, x.Cell).WallCode, 0) << d << " decoration " << i;
    }
    EXPECT_EQ(kinds.size(), 14u) << d;
    // Entries 800 and 801 must stay unused; their kinds must add up to 0.
    EXPECT_EQ(decorations[800].Kind + decorations[801].Kind, 0);
  }
}

// Dungeon 4's entrance is fixed on floor 9: room 90 is the single exit and has no stairs, room 91
// next to it has two open sides, and room 92 holds visible stairs to floor 8, whose room 92 leads
// back up to 9.
TEST(DungeonMapsTest, DungeonFourKeepsItsFixedEntrance) {
  std::vector<DungeonCell> cells = BuildDungeonMap(4, Master());
  EXPECT_EQ(At(cells, 9, 90).Exit, 1);
  EXPECT_EQ(At(cells, 9, 90).StairsTile, 0);
  int exits[4];
  WallCodeExits(At(cells, 9, 90).WallCode, exits);
  EXPECT_EQ(exits[3], 1);
  WallCodeExits(At(cells, 9, 91).WallCode, exits);
  EXPECT_EQ(exits[2] + exits[3], 2);
  const DungeonCell& stairs = At(cells, 9, 92);
  EXPECT_GT(stairs.StairsTile, 0);
  EXPECT_EQ(stairs.StairsFloor, 8);
  EXPECT_EQ(stairs.StairsHidden, 0);
  EXPECT_EQ(At(cells, 8, 92).StairsFloor, 9);
  EXPECT_GT(At(cells, 8, 92).StairsTile, 0);
  // No chest in the entrance rooms; one visible chest on screen at entry.
  const DungeonChests chests = BuildDungeonChests(Master());
  // Chests of every dungeon are built together; only dungeon 4's used entries (Kind above 0) are
  // looked at.
  int seen = 0;
  for (const DungeonObject& o : chests.Objects) {
    if (o.Kind == 0 || o.Dungeon != 4) continue;
    // Rooms 90..92 are row 6, columns 6..8, so no chest may sit in the entrance rooms or in the
    // room the stairs lead to.
    EXPECT_FALSE(o.Floor == 9 && (o.Cell == 90 || o.Cell == 91 || o.Cell == 92)) << o.Cell;
    EXPECT_FALSE(o.Floor == 8 && o.Cell == 92);
    // The entry view covers room columns 4..8 and rows 5..7.
    if (o.Floor == 9 && o.Hidden == 0 && o.Cell % 14 >= 4 && o.Cell % 14 <= 8 && o.Cell / 14 >= 5 &&
        o.Cell / 14 <= 7)
      seen++;
  }
  // A visible chest counts as seen at entry when its room lies in columns 4..8 and rows 5..7; for
  // example room 76 is column 6, row 5 and counts.
  EXPECT_GE(seen, 1);
  EXPECT_EQ(CheckDungeonChests(chests, Master()), std::vector<std::string>{});
}

// Room 76 is column 6, row 5, one row above the entrance room 90. Room 104 is column 6, row 7, one
// row below it.
TEST(DungeonMapsTest, DungeonFourHidesAChestBelowAndStairsAboveItsEntrance) {
  std::vector<DungeonCell> cells = BuildDungeonMap(4, Master());
  struct Case {
    int floor, room, stairsFloor, hidden;
  };
  // Floor 9's stairs in room 76 go down to floor 8 and are hidden; floor 8's room 76 leads back to
  // 9 and is visible.
  for (const Case& c : {Case{9, 76, 8, 1}, Case{8, 76, 9, 0}}) {
    const DungeonCell& cell = At(cells, c.floor, c.room);
    EXPECT_GT(cell.WallCode, 0) << c.floor;
    EXPECT_GT(cell.StairsTile, 0) << c.floor;
    EXPECT_NE(cell.StairsTile, 24) << c.floor;  // the middle tile holds the room's chest
    EXPECT_EQ(cell.StairsFloor, c.stairsFloor) << c.floor;
    EXPECT_EQ(cell.StairsHidden, c.hidden) << c.floor;
  }
  const DungeonChests chests = BuildDungeonChests(Master());
  int hiddenBelow = 0;
  for (const DungeonObject& o : chests.Objects) {
    // Each comparison adds 1 or 0, so exactly one hidden chest of dungeon 4 must stand in floor 9,
    // room 104.
    hiddenBelow += o.Kind > 0 && o.Dungeon == 4 && o.Floor == 9 && o.Cell == 104 && o.Hidden == 1;
  }
  EXPECT_EQ(hiddenBelow, 1);
}

// Each case spoils one spot of a good dungeon-4 map. It passes when some error holds its message
// and begins with "dmap4", which shows the checker names the map it checked.
TEST(DungeonMapsTest, ChecksNameBrokenMaps) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<DungeonCell>&);
    const char* message;
  };
  const Case cases[] = {
      {"second entrance", [](std::vector<DungeonCell>& c) { At(c, 9, 91).Exit = 1; },
       "exactly one entrance"},
      {"no entrance", [](std::vector<DungeonCell>& c) { At(c, 9, 90).Exit = 0; },
       "exactly one entrance"},
      {"wall code 10", [](std::vector<DungeonCell>& c) { At(c, 9, 90).WallCode = 10; },
       "is no room"},
      {"wall code 151", [](std::vector<DungeonCell>& c) { At(c, 9, 90).WallCode = 151; },
       "is no room"},
      {"one-sided exit",
       [](std::vector<DungeonCell>& c) {
         // Room 76 is directly above room 90 (90 - 14), so new wall codes for the pair leave an
         // exit on one side with nothing facing it.
         At(c, 9, 76).WallCode = 121;
         At(c, 9, 90).WallCode = 11;
       },
       "faces no exit"},
      {"exit off the grid",
       [](std::vector<DungeonCell>& c) {
         // Room 13 is the last column of the top row (13 % 14 = 13, 13 / 14 = 0). The cell is
         // cleared first so that only the new wall code differs, and the checker must report an
         // exit past the grid's edge.
         At(c, 3, 13) = DungeonCell{};
         At(c, 3, 13).WallCode = 141;
       },
       "leaves the floor"},
      {"rooms off by themselves",
       [](std::vector<DungeonCell>& c) {
         // Two rooms added at 100 and 101 on floor 0 that the rest of the floor has no path to.
         At(c, 0, 100).WallCode = 141;
         At(c, 0, 101).WallCode = 131;
       },
       "cannot be reached"},
      {"stairs to rock",
       [](std::vector<DungeonCell>& c) {
         // Stairs on the middle tile pointing to floor 19, where the checker must find no room to
         // arrive in.
         At(c, 9, 90).StairsTile = 24;
         At(c, 9, 90).StairsFloor = 19;
       },
       "stairs lead to no room"},
      {"stairs on a wall",
       [](std::vector<DungeonCell>& c) {
         // Tile 1 lies on the top edge of the 7 by 7 room, off the plain floor that stairs need,
         // unlike the middle tile 24.
         At(c, 9, 90).StairsTile = 1;
         At(c, 9, 90).StairsFloor = 9;
       },
       "no plain floor"},
      {"rock with stairs", [](std::vector<DungeonCell>& c) { At(c, 0, 0).StairsTile = 3; },
       "rock holds"},
      {"floor 20 used", [](std::vector<DungeonCell>& c) { At(c, 20, 5).WallCode = 1; },
       "must stay empty"},
  };
  // Built once; each case then spoils its own copy, so faults never pile up from one case into the
  // next.
  const std::vector<DungeonCell> good = BuildDungeonMap(4, Master());
  for (const Case& k : cases) {
    std::vector<DungeonCell> cells = good;
    k.spoil(cells);
    const std::vector<std::string> errors = CheckDungeonMap(4, cells, Master());
    bool found = false;
    // Any one matching error passes the case; other errors the spoil causes are ignored.
    for (const std::string& e : errors)
      found |= e.find(k.message) != std::string::npos && e.find("dmap4") == 0;
    EXPECT_TRUE(found) << k.what;
  }
}

}  // namespace

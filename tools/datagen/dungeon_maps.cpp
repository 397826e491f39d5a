// The dungeon maps: floors of connected rooms with loops and stairs, their
// decorations and the checks every map must pass.
#include <algorithm>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/datagen/master_content.h"
#include "tools/datagen/world.h"

namespace {

constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
// Rooms are numbered row by row on a 14 by 14 grid, so a step up or down moves 14 and a step
// sideways moves 1. kStep is indexed by kUp..kRight.
constexpr int kStep[4] = {-14, 14, -1, 1};
// Wall-code group (0..14) of each exit set, bit 0 up .. bit 3 right.
int GroupOfExits(int bits) {
  // Returns the group whose exit set matches bits; an exit set of 0 gives -1.
  static const int kGroupBits[15] = {15, 14, 7, 13, 11, 3, 12, 5, 9, 6, 10, 1, 2, 4, 8};
  for (int g = 0; g < 15; g++) {
    if (kGroupBits[g] == bits) return g;
  }
  return -1;
}
// Wall codes come in groups of ten. Codes 1..10 are group 0, with all four exits; code 53 is group
// 5, with bits 3, meaning exits up and down. Codes outside 1..150 have no exits.
int ExitBits(int wallCode) {
  if (wallCode < 1 || wallCode > 150) return 0;
  static const int kGroupBits[15] = {15, 14, 7, 13, 11, 3, 12, 5, 9, 6, 10, 1, 2, 4, 8};
  return kGroupBits[(wallCode - 1) / 10];
}
// Returns false when a step in dir would leave the 14 by 14 grid; for example, room 13 has no
// right neighbour.
bool OnGrid(int room, int dir) {
  const int col = room % 14, row = room / 14;
  if (dir == kUp) return row > 0;
  if (dir == kDown) return row < 13;
  if (dir == kLeft) return col > 0;
  return col < 13;
}
// Pairs kUp with kDown and kLeft with kRight, since each pair differs only in bit 0.
int Opposite(int dir) { return dir ^ 1; }
// Dungeon 4: the room above the entrance, whose hidden stairs lead one floor down.
constexpr int kHiddenStairsRoom = kCentreRoom - 14;

// The same plain-floor test the chest check uses: graphic 1 or 41 in Words[3].
bool Plain(const MasterSet& m, int code, int tile) {
  if (code < 1 || code >= kRoomPatternCount) return false;
  const int g = m.RoomPatterns[code].Tiles[tile].Words[3];
  return g == 1 || g == 41;
}

// One floor under construction: the rooms and their open sides.
struct Floor {
  // Only rooms present as keys exist on the floor. A room whose value is 0 exists but has no exits
  // yet.
  std::map<int, int> bits;  // room -> exit bits
  bool Has(int r) const { return bits.count(r) > 0; }
  // Opens side dir of room a and the facing side of its neighbour, so exits always come in the
  // matching pairs that CheckDungeonMap demands. The caller must make sure the neighbour is on the
  // grid.
  void Link(int a, int dir) {
    bits[a] |= 1 << dir;
    bits[a + kStep[dir]] |= 1 << Opposite(dir);
  }
  // A path of rooms from a to b, across then down.
  void Connect(int a, int b) {
    // Makes room a exist even when it equals b.
    bits[a] |= 0;
    while (a != b) {
      // Moves along the row until the columns match, then along the column. For example,
      // Connect(0, 30) passes rooms 0, 1, 2, 16 and 30.
      const int dir = a % 14 < b % 14   ? kRight
                      : a % 14 > b % 14 ? kLeft
                      : a / 14 < b / 14 ? kDown
                                        : kUp;
      Link(a, dir);
      a += kStep[dir];
    }
  }
};

struct Plan {
  // Floor numbers in order from the entrance; roomCounts[i] is the target room count for
  // floors[i].
  std::vector<int> floors;  // entrance floor first
  std::vector<int> roomCounts;
};

Plan PlanOf(int dungeon) {
  Plan p;
  // For dungeon 5, 35 % 4 is 3, giving 6 floors. Dungeon 6 and dungeons 80..83 get 2 or 3 floors,
  // and dungeon 90 gets twenty.
  int count = 3 + (dungeon * 7) % 4;  // 3..6
  if (dungeon == 6 || (dungeon >= 80 && dungeon <= 83)) count = 2 + dungeon % 2;
  if (dungeon == 90) count = 20;
  const int first = EntranceFloor(dungeon);
  // Dungeons entered on floor 10 number their floors upward and all others downward. Dungeon 90
  // starts at 19 and runs down to 0.
  const int step = first == 10 ? 1 : -1;  // towers go up
  for (int i = 0; i < count; i++) p.floors.push_back(first + step * i);
  // Seeded by the dungeon number, so each dungeon gets the same room targets of 30..79 on every
  // run.
  std::mt19937 rng(1000 + dungeon);
  for (int i = 0; i < count; i++) p.roomCounts.push_back(30 + static_cast<int>(rng() % 50));
  return p;
}

// Grows the floor at random to n rooms, then adds loops.
void Grow(Floor* f, int n, std::mt19937* rng) {
  // New rooms grow only from rooms already on the floor, so the floor stays connected.
  std::vector<int> rooms;
  for (auto& [r, b] : f->bits) rooms.push_back(r);
  int guard = 0;
  // guard caps the tries at 100000, so a floor that cannot reach n rooms stops short instead of
  // looping forever.
  while (static_cast<int>(f->bits.size()) < n && guard++ < 100000) {
    const int from = rooms[(*rng)() % rooms.size()];
    const int dir = (*rng)() % 4;
    if (!OnGrid(from, dir)) continue;
    const int to = from + kStep[dir];
    if (f->Has(to)) continue;
    f->Link(from, dir);
    rooms.push_back(to);
  }
  // Adds a link with a 14% chance between neighbouring rooms that are not yet linked, which makes
  // loops. Looking only down and right visits each pair of rooms once.
  for (int r : rooms) {
    for (int dir : {kDown, kRight}) {
      if (OnGrid(r, dir) && f->Has(r + kStep[dir]) && !(f->bits[r] >> dir & 1) &&
          (*rng)() % 100 < 14)
        f->Link(r, dir);
    }
  }
}

// A wall code for the exits; tile must be plain when above -1.
int CodeFor(const MasterSet& m, int bits, int tile, std::mt19937* rng) {
  // The codes of group g are g * 10 + 1 .. g * 10 + 9, and starting at a random one spreads the
  // patterns. For bits 3, the candidates are 51..59.
  const int g = GroupOfExits(bits);
  const int start = static_cast<int>((*rng)() % 9);
  for (int i = 0; i < 9; i++) {
    const int code = g * 10 + 1 + (start + i) % 9;
    if (tile < 0 || Plain(m, code, tile)) return code;
  }
  // When no code has the tile plain, the group's first code is returned, and CheckDungeonMap's
  // special-room check reports it.
  return g * 10 + 1;
}

// A plain tile of the room other than the middle one, picked at random.
int StairsTileIn(const MasterSet& m, int code, std::mt19937* rng) {
  // Leaves out tile 24, the tile a chest takes when its row gives none. Tile 24 is returned only
  // when no other tile is plain.
  std::vector<int> tiles;
  for (int t = 1; t <= 48; t++) {
    if (t != 24 && Plain(m, code, t)) tiles.push_back(t);
  }
  return tiles.empty() ? 24 : tiles[(*rng)() % tiles.size()];
}

}  // namespace

std::vector<DungeonCell> BuildDungeonMap(int dungeon, const MasterSet& master) {
  // Sized to the full table, so floors past 19 and rooms past 195 stay zeroed, as CheckDungeonMap
  // requires.
  std::vector<DungeonCell> cells(kDungeonFloorRows * kDungeonCellRows, DungeonCell{});
  auto at = [&](int floor, int room) -> DungeonCell& {
    return cells[floor * kDungeonCellRows + room];
  };
  // Seeded by the dungeon number, so building the same dungeon from the same master gives the same
  // map; CheckDungeonChests rebuilds it this way.
  std::mt19937 rng(7000 + dungeon);
  const Plan plan = PlanOf(dungeon);
  std::vector<Floor> floors(plan.floors.size());
  std::vector<int> stairsRoom(plan.floors.size(), -1);  // stairs from floor i to i + 1
  std::map<std::pair<int, int>, int> requiredTile;      // (floor, room) -> tile that must be plain

  // The entrance floor: the chest cross around the entrance room.
  Floor& top = floors[0];
  // The four rooms around kCentreRoom are the rooms RoomOf gives to chests.
  for (int dir = 0; dir < 4; dir++) top.Link(kCentreRoom, dir);
  if (dungeon == 4) {
    // The entrance with two rooms to its right; the stairs down in the second.
    top.Link(kCentreRoom + 1, kRight);
    top.Link(kCentreRoom + 14, kDown);
    // Fixes dungeon 4's stairs in kCentreRoom + 2, which is reached through kCentreRoom + 1.
    stairsRoom[0] = kCentreRoom + 2;
  }
  if (dungeon == 9) {
    // Dungeon 9 gets a path from the entrance to room 74, whose tile 25 must then be plain.
    top.Connect(kCentreRoom, 74);
    requiredTile[{plan.floors[0], 74}] = 25;
  }
  for (size_t i = 0; i < floors.size(); i++) {
    Floor& f = floors[i];
    const int floor = plan.floors[i];
    // Stairs join the same room number on both floors, so floor i starts from the room below the
    // stairs of floor i - 1.
    if (i > 0) f.bits[stairsRoom[i - 1]] |= 0;  // arrives under the stairs above
    if (dungeon == 9 && floor == 8) {
      f.bits[74] |= 0;
      requiredTile[{8, 74}] = 25;
    }
    if (dungeon == 4 && i == 1) f.bits[kHiddenStairsRoom] |= 0;  // under the hidden stairs
    // Dungeon 90's floors 10 and 11 must each hold room 59 with tile 24 plain.
    if (dungeon == 90 && (floor == 11 || floor == 10)) {
      f.bits[59] |= 0;
      requiredTile[{floor, 59}] = 24;
    }
    // Tie the forced rooms to the first one.
    const int anchor = f.bits.begin()->first;
    std::vector<int> forced;
    for (auto& [r, b] : f.bits) forced.push_back(r);
    // Every forced room is joined by a path to the arrival room, or to the entrance on the first
    // floor, so all of them are reachable before Grow adds more.
    const int anchorRoom = i > 0 ? stairsRoom[i - 1] : kCentreRoom;
    for (int r : forced) {
      if (r != anchorRoom) f.Connect(anchorRoom, r);
    }
    (void)anchor;
    Grow(&f, plan.roomCounts[i], &rng);
    // The last floor gets no stairs down, and dungeon 4's first floor already has its stairs.
    if (i + 1 < floors.size() && stairsRoom[i] < 0) {
      // Stairs down from a room away from the entrance cross.
      std::vector<int> options;
      for (auto& [r, b] : f.bits) {
        // The entrance cross holds the chests, so stairs never go there.
        if (i == 0 && (r == kCentreRoom || r == kCentreRoom - 14 || r == kCentreRoom + 14 ||
                       r == kCentreRoom - 1 || r == kCentreRoom + 1)) {
          continue;
        }
        // Rooms with a required tile, the arrival room and dungeon 4's hidden-stairs room are also
        // skipped, so the stairs never share a room with another pair or a reserved tile.
        if (requiredTile.count({floor, r})) continue;
        if (i > 0 && r == stairsRoom[i - 1]) continue;
        if (dungeon == 4 && i == 1 && r == kHiddenStairsRoom) continue;
        options.push_back(r);
      }
      stairsRoom[i] = options[rng() % options.size()];
    }
  }
  // Wall codes, the entrance and the stairs pairs.
  for (size_t i = 0; i < floors.size(); i++) {
    const int floor = plan.floors[i];
    // Wall codes are picked only after all links are set, from each room's final exits. A room
    // with a required tile gets a code where that tile is plain.
    for (auto& [r, b] : floors[i].bits) {
      auto req = requiredTile.find({floor, r});
      at(floor, r).WallCode =
          CodeFor(master, b, req == requiredTile.end() ? -1 : req->second, &rng);
    }
  }
  // Marks the single entrance that ReachableDungeonRooms starts from.
  at(plan.floors[0], kCentreRoom).Exit = 1;
  if (dungeon == 4) {
    // Hidden stairs above the entrance, and plain stairs back up below them.
    const int a = plan.floors[0], b = plan.floors[1], r = kHiddenStairsRoom;
    // Hidden stairs lead from floor a to the same room on floor b; the stairs back up are not
    // hidden.
    at(a, r).StairsTile = StairsTileIn(master, at(a, r).WallCode, &rng);
    at(a, r).StairsFloor = b;
    at(a, r).StairsHidden = 1;
    at(b, r).StairsTile = StairsTileIn(master, at(b, r).WallCode, &rng);
    at(b, r).StairsFloor = a;
  }
  // Each pair of floors gets stairs at both ends of stairsRoom[i]. ReachableDungeonRooms follows
  // stairs only from the cell that holds them, so both ends are needed to travel either way.
  for (size_t i = 0; i + 1 < floors.size(); i++) {
    const int a = plan.floors[i], b = plan.floors[i + 1], r = stairsRoom[i];
    DungeonCell& up = at(a, r);
    DungeonCell& down = at(b, r);
    up.StairsTile = StairsTileIn(master, up.WallCode, &rng);
    up.StairsFloor = b;
    down.StairsTile = StairsTileIn(master, down.WallCode, &rng);
    down.StairsFloor = a;
    // Every other link also has a hidden pair where both floors hold the room.
    if (i % 2 == 1) {
      for (auto& [room, bits] : floors[i].bits) {
        if (room == r || !floors[i + 1].Has(room) || at(a, room).StairsTile ||
            at(b, room).StairsTile)
          continue;
        if (requiredTile.count({a, room}) || requiredTile.count({b, room})) continue;
        if (i > 0 && room == stairsRoom[i - 1]) continue;
        if (i + 2 < floors.size() && room == stairsRoom[i + 1]) continue;
        for (int f : {a, b}) {
          DungeonCell& c = at(f, room);
          c.StairsTile = StairsTileIn(master, c.WallCode, &rng);
          c.StairsFloor = f == a ? b : a;
          c.StairsHidden = 1;
        }
        break;
      }
    }
  }
  return cells;
}

std::vector<DungeonDecoration> BuildDungeonDecorations(int dungeon,
                                                       const std::vector<DungeonCell>& cells) {
  // n counts the filled rows. add stops at kDungeonDecorationRows - 2, leaving the last two rows
  // zeroed.
  std::vector<DungeonDecoration> out(kDungeonDecorationRows, DungeonDecoration{});
  static const int kKinds[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50, 51};
  std::mt19937 rng(9000 + dungeon);
  int n = 0;
  auto add = [&](int kind, int floor, int room, int tile) {
    if (n >= kDungeonDecorationRows - 2) return;
    DungeonDecoration& d = out[n++];
    d.Kind = kind;
    d.Floor = floor;
    d.Cell = room;
    d.Tile = tile;
    // Kinds 6, 7 and 8 are scaled to 150. Kinds 4 and 9 turn by a random multiple of 90 degrees.
    // Kinds 50, 51 and 6..9 go on layer 1.
    d.Scale = kind == 6 || kind == 8 || kind == 7 ? 150 : 100;
    d.Angle = kind == 4 || kind == 9 ? static_cast<int>(rng() % 4) * 90 : 0;
    d.Layer = kind == 50 || kind == 51 || (kind >= 6 && kind <= 9) ? 1 : 0;
  };
  // Lists each room of the map as (floor, room) in floor order; the random placement picks from
  // this list.
  std::vector<std::pair<int, int>> rooms;
  for (int f = 0; f < 20; f++) {
    for (int r = 0; r < 196; r++) {
      if (cells[f * kDungeonCellRows + r].WallCode > 0) rooms.push_back({f, r});
    }
  }
  const int entranceFloor = EntranceFloor(dungeon);
  if (dungeon == 4) {
    // Seen at once on entry: around the entrance, out of its three rooms.
    const int near[][3] = {{5, kCentreRoom - 1, 8},    {1, kCentreRoom - 1, 38},
                           {11, kCentreRoom - 14, 10}, {10, kCentreRoom - 14, 0},
                           {6, kCentreRoom + 14, 30},  {3, kCentreRoom + 14, 16},
                           {50, kCentreRoom - 15, 24}, {9, kCentreRoom + 13, 12}};
    for (const auto& d : near) add(d[0], entranceFloor, d[1], d[2]);
  }
  // Rounds the room count down to a multiple of 40 and adds 60, so 130 rooms give 180. The result
  // is capped at the table size less two.
  const int count =
      std::min<int>(kDungeonDecorationRows - 2, 40 * static_cast<int>(rooms.size() / 40) + 60);
  // Runs until count rows are filled. i also advances on skipped tries, so the kinds cycle through
  // kKinds across all tries.
  for (int i = 0; n < count && !rooms.empty(); i++) {
    const auto& [f, r] = rooms[rng() % rooms.size()];
    // Keeps dungeon 4's entrance and its two rooms to the right free of random decorations.
    if (dungeon == 4 && f == entranceFloor &&
        (r == kCentreRoom || r == kCentreRoom + 1 || r == kCentreRoom + 2))
      continue;
    const int edge[] = {0, 6, 42, 48, 1, 5, 7, 13, 35, 41, 43, 47};
    // Decorations take only tiles from the edge list and never the middle tile 24.
    add(kKinds[i % 14], f, r, edge[rng() % 12]);
  }
  return out;
}

std::vector<char> ReachableDungeonRooms(const std::vector<DungeonCell>& cells,
                                        const std::set<int>& blocked) {
  auto at = [&](int f, int r) -> const DungeonCell& { return cells[f * kDungeonCellRows + r]; };
  // Flags are indexed floor * 196 + room, while blocked holds floor * 1000 + room.
  std::vector<char> seen(20 * 196, 0);
  std::queue<std::pair<int, int>> q;
  // Starts from the first room with Exit 1 in floor-then-room order; with no entrance, nothing is
  // reached. The start itself is not tested against blocked.
  for (int f = 0; f < 20 && q.empty(); f++) {
    for (int r = 0; r < 196 && q.empty(); r++) {
      if (at(f, r).WallCode > 0 && at(f, r).Exit == 1) q.push({f, r});
    }
  }
  if (q.empty()) return seen;
  seen[q.front().first * 196 + q.front().second] = 1;
  // Skips cells off the grid, rock, rooms already seen and blocked rooms.
  auto visit = [&](int f, int r) {
    if (f < 0 || f >= 20 || r < 0 || r >= 196 || at(f, r).WallCode == 0 || seen[f * 196 + r] ||
        blocked.count(f * 1000 + r))
      return;
    seen[f * 196 + r] = 1;
    q.push({f, r});
  };
  while (!q.empty()) {
    auto [f, r] = q.front();
    q.pop();
    // Passes only through open sides. Since CheckDungeonMap demands matching exits, an open side
    // leads to a room that opens back.
    const int bits = ExitBits(at(f, r).WallCode);
    for (int dir = 0; dir < 4; dir++) {
      if ((bits >> dir & 1) && OnGrid(r, dir)) visit(f, r + kStep[dir]);
    }
    // Stairs lead to the same room number on StairsFloor, and hidden stairs are followed like
    // plain ones.
    if (at(f, r).StairsTile > 0) visit(at(f, r).StairsFloor, r);
  }
  return seen;
}

std::vector<std::string> CheckDungeonMap(int dungeon, const std::vector<DungeonCell>& cells,
                                         const MasterSet& master) {
  std::vector<std::string> errors;
  const std::string name = "dmap" + std::to_string(dungeon) + ": ";
  auto at = [&](int floor, int room) -> const DungeonCell& {
    return cells[floor * kDungeonCellRows + room];
  };
  auto where = [&](int f, int r) {
    return "floor " + std::to_string(f) + " room " + std::to_string(r) + ": ";
  };
  int entrances = 0, entranceFloor = -1, entranceRoom = -1;
  // Scans the whole table, including rows past the 20 by 196 grid, which must stay zeroed.
  for (int f = 0; f < kDungeonFloorRows; f++) {
    for (int r = 0; r < kDungeonCellRows; r++) {
      const DungeonCell& c = at(f, r);
      const DungeonCell zero{};
      if ((f >= 20 || r >= 196)) {
        if (std::memcmp(&c, &zero, sizeof c) != 0)
          errors.push_back(name + where(f, r) + "must stay empty");
        continue;
      }
      // A rock cell with any other field set fails, such as stairs left where no room exists.
      if (c.WallCode == 0) {
        if (std::memcmp(&c, &zero, sizeof c) != 0)
          errors.push_back(name + where(f, r) + "rock holds stairs or an exit");
        continue;
      }
      // Code 10 lies in group 0's range but is rejected; CodeFor only gives codes ending in 1..9.
      if (c.WallCode < 1 || c.WallCode > 150 || c.WallCode == 10) {
        errors.push_back(name + where(f, r) + "wall code " + std::to_string(c.WallCode) +
                         " is no room");
        continue;
      }
      if (c.Exit == 1) {
        entrances++;
        // Keeps the first entrance found for the floor 0 room 0 test.
        if (entranceFloor < 0) entranceFloor = f, entranceRoom = r;
      }
      const int bits = ExitBits(c.WallCode);
      for (int dir = 0; dir < 4; dir++) {
        if (!(bits >> dir & 1)) continue;
        if (!OnGrid(r, dir)) {
          errors.push_back(name + where(f, r) + "an exit leaves the floor");
          continue;
        }
        const int n = r + kStep[dir];
        // Each open side needs a room beyond it that opens back towards this one.
        if (at(f, n).WallCode == 0 || !(ExitBits(at(f, n).WallCode) >> Opposite(dir) & 1)) {
          errors.push_back(name + where(f, r) + "an exit faces no exit of room " +
                           std::to_string(n));
        }
      }
      if (c.StairsTile != 0) {
        // Stairs need a plain tile in 1..48 and a room of the same number on StairsFloor. The
        // other end's stairs are not checked here.
        if (c.StairsTile < 1 || c.StairsTile > 48 || !Plain(master, c.WallCode, c.StairsTile)) {
          errors.push_back(name + where(f, r) + "stairs stand on no plain floor");
        }
        if (c.StairsFloor < 0 || c.StairsFloor >= 20 || at(c.StairsFloor, r).WallCode == 0) {
          errors.push_back(name + where(f, r) + "stairs lead to no room");
        }
      }
    }
  }
  // The reachability walk below starts from the first entrance, so it runs only when there is one.
  if (entrances != 1)
    errors.push_back(name + "needs exactly one entrance, has " + std::to_string(entrances));
  if (entrances >= 1 && entranceFloor == 0 && entranceRoom == 0)
    errors.push_back(name + "the entrance is floor 0 room 0");
  if (entrances >= 1) {
    // Every room is reached from the entrance through exits and stairs.
    const std::vector<char> seen = ReachableDungeonRooms(cells, {});
    for (int f = 0; f < 20; f++) {
      for (int r = 0; r < 196; r++) {
        if (at(f, r).WallCode > 0 && !seen[f * 196 + r]) {
          errors.push_back(name + where(f, r) + "cannot be reached from the entrance");
        }
      }
    }
  }
  struct Special {
    int dungeon, floor, room, tile;
  };
  // The same rooms and tiles that BuildDungeonMap reserves in requiredTile for dungeons 9 and 90.
  const Special specials[] = {{9, 9, 74, 25}, {9, 8, 74, 25}, {90, 11, 59, 24}, {90, 10, 59, 24}};
  for (const Special& s : specials) {
    if (s.dungeon == dungeon && !Plain(master, at(s.floor, s.room).WallCode, s.tile)) {
      errors.push_back(name + where(s.floor, s.room) + "needs a room with tile " +
                       std::to_string(s.tile) + " plain");
    }
  }
  return errors;
}

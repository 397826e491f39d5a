// The chests that lie in them at a new game.
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/datagen/content_table.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/world.h"

namespace {

// The item id that marks a chest item as a request rather than a fixed item. BuildDungeonChests
// writes it for "request" rows. CheckDungeonChests then range-checks At, Df and MD instead of
// comparing the record with a template.
constexpr int kRequestItem = 499;
// The item id of the skill book. A plain "item" row may not name it, so a book always comes from a
// "book" row, whose level CheckDungeonChests matches against the skill definitions.
constexpr int kSkillBook = 83;
// The fewest empty object rows (Kind 0) that CheckDungeonChests accepts within the rows it scans,
// 1 to kDungeonObjectRows - 3.
constexpr int kMinFreeObjects = 250;
// The fewest chest item rows with ItemId 0 that CheckDungeonChests accepts.
constexpr int kMinFreeChestItems = 150;

// Maps the "room" column to a room of the entrance floor, all in the cross around kCentreRoom. u
// and d are one row of 14 up or down, and l and r are one step sideways. "dd", two rows down, is
// accepted only in dungeon 4, whose map links a second room below the one under the entrance.
int RoomOf(const ContentRow& r) {
  const std::string room = r.Str("room");
  if (room == "c") return kCentreRoom;
  if (room == "u") return kCentreRoom - 14;
  if (room == "d") return kCentreRoom + 14;
  if (room == "l") return kCentreRoom - 1;
  if (room == "r") return kCentreRoom + 1;
  if (room == "dd" && r.Int("dungeon") == 4) return kCentreRoom + 28;
  r.Fail("column room: needs c, u, d, l or r (dd in dungeon 4)");
}

// Returns 1 only for a tile whose pattern graphic (Words[3]) is 1 or 41. Wall codes outside the
// pattern table and tiles outside 0..48 give 0 before RoomPatterns is indexed.
int IsPlainFloor(const MasterSet& master, int wallCode, int tile) {
  if (wallCode <= 0 || wallCode >= kRoomPatternCount || tile < 0 || tile > 48) return 0;
  const int graphic = master.RoomPatterns[wallCode].Tiles[tile].Words[3];
  return graphic == 1 || graphic == 41;
}

// The rooms (floor * 1000 + room) of the dungeon's event objects of the codes.
std::set<int> EventRooms(const DungeonChests& chests, int dungeon, int first, int last) {
  // Keys are floor * 1000 + room, so floor 9 room 74 becomes 9074; this is the key
  // ReachableDungeonRooms takes for its blocked set. Several matching objects in one room give one
  // entry.
  std::set<int> rooms;
  for (const DungeonObject& o : chests.Objects) {
    if (o.Kind == 3 && o.Dungeon == dungeon && o.Content >= first && o.Content <= last)
      rooms.insert(o.Floor * 1000 + o.Cell);
  }
  return rooms;
}

// The scripted battles (the final battle's 7 and 8 have rules of their own).
bool IsBattleCode(int code) {
  return code == 1 || code == 2 || (code >= 4 && code <= 6) || (code >= 10 && code <= 14) ||
         (code >= 19 && code <= 21) || (code >= 23 && code <= 28) || (code >= 35 && code <= 48);
}

bool IsPlacedEventCode(int code) {
  // Accepts the scripted codes 1..49, warps 1000..1499, holes 1500..1519 and 2000.
  // CheckEventObject reports any other code.
  return (code >= 1 && code <= 49) || (code >= 1000 && code <= 1519) || code == 2000;
}

// The floor of the dungeon's rooms farthest from its entrance floor.
int DeepestFloor(const std::vector<DungeonCell>& cells, int dungeon) {
  // Compares floors by their distance from the entrance floor, so it serves dungeons that run down
  // from 9 as well as towers that run up from 10. With the entrance on 9 and rooms on floors 9, 8
  // and 7, the result is 7. On a tie, the floor found first is kept.
  const int entrance = EntranceFloor(dungeon);
  int deepest = entrance;
  for (int f = 0; f < 20; f++) {
    for (int r = 0; r < 196; r++) {
      if (cells[f * kDungeonCellRows + r].WallCode > 0 &&
          std::abs(f - entrance) > std::abs(deepest - entrance))
        deepest = f;
    }
  }
  return deepest;
}

// The demon king (7) and his guardians (8): in a room of their own on the
// deepest floor, the king's reached only through the guardians'.
std::vector<std::string> CheckFinalBattleRoom(const DungeonChests& chests, int n,
                                              const std::vector<DungeonCell>& cells) {
  std::vector<std::string> errors;
  const DungeonObject& o = chests.Objects[n];
  const int d = o.Dungeon;
  // Any object of nonzero kind in the same cell of the same dungeon counts here, chests included.
  // Row 0 is skipped because it always stays empty.
  for (int m = 1; m < static_cast<int>(chests.Objects.size()); m++) {
    const DungeonObject& x = chests.Objects[m];
    if (m != n && x.Kind != 0 && x.Dungeon == d && x.Floor == o.Floor && x.Cell == o.Cell)
      errors.push_back("the final battle shares its room with object " + std::to_string(m));
  }
  if (o.Floor != DeepestFloor(cells, d))
    errors.push_back("the final battle stands on the deepest floor");
  // Only the king goes on to the reachability rules below; a guardian (8) stops after the room and
  // floor checks.
  if (o.Content != 7) return errors;
  const std::set<int> guardians = EventRooms(chests, d, 8, 8);
  if (guardians.empty()) {
    errors.push_back("the demon king's guardians are missing in dungeon " + std::to_string(d));
    return errors;
  }
  // ReachableDungeonRooms flags rooms as floor * 196 + room, while its blocked set uses floor *
  // 1000 + room.
  const int at = o.Floor * 196 + o.Cell;
  // With nothing blocked, the king's room must be reachable at all. With every guardian room
  // blocked it must not be, so each path to the king passes through a guardian room.
  if (!ReachableDungeonRooms(cells, {})[at]) errors.push_back("the demon king cannot be reached");
  if (ReachableDungeonRooms(cells, guardians)[at])
    errors.push_back("the demon king can be reached without passing his guardians");
  return errors;
}

// The rules of one event object standing in a room; the broken ones.
std::vector<std::string> CheckEventObject(const DungeonChests& chests, int n,
                                          const std::vector<DungeonCell>& cells) {
  std::vector<std::string> errors;
  const DungeonObject& o = chests.Objects[n];
  const int code = o.Content, d = o.Dungeon;
  // Reads the cell of floor f, room r; the table holds kDungeonCellRows entries per floor.
  auto at = [&](int f, int r) -> const DungeonCell& { return cells[f * kDungeonCellRows + r]; };
  if (!IsPlacedEventCode(code)) errors.push_back("code " + std::to_string(code) + " is no event");
  // Exit 1 is the entrance mark that BuildDungeonMap puts on the entrance floor's centre room.
  if (at(o.Floor, o.Cell).Exit == 1) errors.push_back("stands in the entrance room");
  // The listed rooms of floors 9 and 8 in dungeon 4 must stay free of event objects.
  const bool route = d == 4 && ((o.Floor == 9 && (o.Cell == 76 || o.Cell == 90 || o.Cell == 91 ||
                                                  o.Cell == 92 || o.Cell == 104)) ||
                                (o.Floor == 8 && o.Cell == 92));
  if (route) errors.push_back("stands on dungeon 4's way to its stairs");
  if (code >= 15 && code <= 18 && d != 9) errors.push_back("red switches belong in dungeon 9");
  if (code >= 29 && code <= 32 && d != 90) errors.push_back("blue switches belong in dungeon 90");
  if (code >= 29 && code <= 32 && o.Floor < 11)
    errors.push_back("blue switches stand on floor 11 or above");
  if (code == 35 && d != 90) errors.push_back("the guarded hall belongs in dungeon 90");
  // The king is allowed only in dungeon 6 or in dungeons 80 to 83, which are the dungeons PlanOf
  // gives just two or three floors.
  if (code == 7 && d != 6 && (d < 80 || d > 83)) errors.push_back("the demon king waits in a rift");
  if (code == 7 || code == 8) {
    for (const std::string& e : CheckFinalBattleRoom(chests, n, cells)) errors.push_back(e);
  }
  // A battle may share its room with no other event object. Unlike the final-battle check, chests
  // in the same room are not counted here.
  if (IsBattleCode(code)) {
    for (int m = 1; m < static_cast<int>(chests.Objects.size()); m++) {
      const DungeonObject& x = chests.Objects[m];
      if (m != n && x.Kind == 3 && x.Dungeon == d && x.Floor == o.Floor && x.Cell == o.Cell)
        errors.push_back("a battle shares its room with object " + std::to_string(m));
    }
  }
  // The switches 15..17 need floor 9 room 74 on a path from the entrance; BuildDungeonMap connects
  // that room to the entrance in dungeon 9.
  if (code >= 15 && code <= 17 && !ReachableDungeonRooms(cells, {})[9 * 196 + 74])
    errors.push_back("floor 9 room 74 cannot be reached");
  if (code >= 1000 && code <= 1499) {
    // A warp code names a room of the same floor: 1074 warps to room 74, and that room must exist
    // there. Codes above 1195 name no room and fail.
    const int r = code - 1000;
    if (r < 1 || r > 195 || at(o.Floor, r).WallCode <= 0)
      errors.push_back("warps to no room of floor " + std::to_string(o.Floor));
  }
  if (code >= 1500 && code <= 1519) {
    // A hole code gives how many floors it drops: 1502 on floor 9 lands in the same room on floor
    // 7, which must be a room.
    const int k = code - 1500;
    if (o.Floor < k || at(o.Floor - k, o.Cell).WallCode <= 0)
      errors.push_back("the hole lands in no room");
  }
  // Pairs: what opens a passage lies on this side of it.
  struct Pair {
    int passage, first, last;
    const char* what;
  };
  // Each entry holds the passage code, the range of codes that must be reachable without passing
  // it, and the name used in messages.
  static const Pair kPairs[] = {{33, 34, 34, "the storeroom"},
                                {3, 4, 4, "the ghost king with the key"},
                                {22, 20, 21, "both key bearers"}};
  for (const Pair& p : kPairs) {
    if (code != p.passage) continue;
    const std::set<int> needed = EventRooms(chests, d, p.first, p.last);
    // Passage 22 needs two rooms holding codes 20..21. EventRooms returns rooms, not objects, so
    // two bearers in one room count once and fail here.
    const int wanted = p.passage == 22 ? 2 : 1;
    if (static_cast<int>(needed.size()) < wanted) {
      errors.push_back(std::string(p.what) + " is missing in dungeon " + std::to_string(d));
      continue;
    }
    // Every room holding this passage code is blocked and the map is walked from the entrance.
    // Each needed room must still be seen, so it lies on the entrance side of the passage.
    const std::vector<char> seen =
        ReachableDungeonRooms(cells, EventRooms(chests, d, p.passage, p.passage));
    for (int room : needed) {
      if (!seen[room / 1000 * 196 + room % 1000])
        errors.push_back(std::string(p.what) + " cannot be reached without passing it");
    }
  }
  return errors;
}

}  // namespace

int EntranceFloor(int dungeon) {
  if (dungeon == 90) return 19;
  if (dungeon == 8 || dungeon == 16) return 10;
  return 9;
}

DungeonChests BuildDungeonChests(const MasterSet& master) {
  DungeonChests chests;
  // All three tables start zeroed at full size, so unused rows read as Kind 0 and ItemId 0, which
  // CheckDungeonChests counts as free.
  chests.Items.assign(kChestItemRows, ItemRecord{});
  chests.Objects.assign(kDungeonObjectRows, DungeonObject{});
  chests.Origin.assign(kDungeonObjectRows, std::string());
  // Row 0 of the objects stays empty, as CheckDungeonChests demands. slot is the next chest item
  // row and advances only for chests that are not money chests.
  int slot = 0, object = 1;
  const ContentTable table = LoadContent("dungeon_chests.tsv");
  for (const ContentRow& r : table.Rows()) {
    // Stops before the last two rows of each table, the same rows CheckDungeonChests leaves out of
    // its scan.
    if (object >= kDungeonObjectRows - 2 || slot >= kChestItemRows - 2)
      r.Fail("no object or chest item slot left");
    DungeonObject& o = chests.Objects[object];
    // Origin keeps each row's table position, so CheckDungeonChests can prefix its messages with
    // it.
    chests.Origin[object++] = r.Where();
    o.Dungeon = r.IntIn("dungeon", 1, 17);
    // Chests always stand on the entrance floor of dungeons 1..17, in one of the rooms that RoomOf
    // allows.
    o.Floor = EntranceFloor(o.Dungeon);
    o.Cell = RoomOf(r);
    o.Tile = r.IntIn("tile", 0, 48, 24);  // the middle of the room unless given
    // Packs both values into one field: trap 5 with lock 1 gives 105, which CheckDungeonChests
    // reads back as TrapLock % 100 and TrapLock / 100.
    o.TrapLock = r.IntIn("trap", 0, 8) + 100 * r.IntIn("lock", 0, 1);
    o.Hidden = r.IntIn("hidden", 0, 1);
    const std::string what = r.Str("what");
    if (what == "money") {
      o.Kind = 2;
      // A money chest keeps its amount in Content and takes no chest item row.
      o.Content = r.IntIn("amount", 1, 1000000);
      continue;
    }
    ItemRecord& x = chests.Items[slot];
    if (what == "request") {
      x.ItemId = kRequestItem;
      x.At = r.IntIn("level", 0, 10);
      x.Df = r.IntIn("kind", 0, 21);
      x.MD = r.IntIn("window", 0, 3);
      x.SD = r.IntIn("nounique", 0, 1);
    } else if (what == "book") {
      // A book starts as a copy of the skill book template; only the level and the window flag
      // come from the row.
      x = master.ItemTemplates[kSkillBook];
      x.At = r.IntIn("level", 1, 10);
      x.MD = r.IntIn("window", 0, 1);
    } else if (what == "item") {
      const int item = r.IntIn("item", 1, kItemRows - 3);
      // Items whose definition has no positive Type cannot go into a chest. kItemRows - 3 is the
      // highest id accepted.
      if (master.ItemDefinitions[item].Type <= 0 || item == kSkillBook)
        r.Fail("item " + std::to_string(item) + " is no item for a chest");
      x = master.ItemTemplates[item];
    } else {
      r.Fail("column what: needs request, book, item or money");
    }
    o.Kind = 1;
    // A chest's Content is the index of its chest item row.
    o.Content = slot++;
  }
  const ContentTable events = LoadContent("dungeon_events.tsv");
  for (const ContentRow& r : events.Rows()) {
    if (object >= kDungeonObjectRows - 2) r.Fail("no object slot left");
    DungeonObject& o = chests.Objects[object];
    chests.Origin[object++] = r.Where();
    o.Kind = 3;
    // Event rows may name dungeons up to 90 and any floor and room of the grid. Whether a room
    // exists there is checked later against the built map.
    o.Dungeon = r.IntIn("dungeon", 1, 90);
    o.Floor = r.IntIn("floor", 0, 19);
    o.Cell = r.IntIn("room", 0, 195);
    o.Content = r.IntIn("code", 1, 2000);
    o.Hidden = r.IntIn("hidden", 0, 1);
  }
  return chests;
}

std::vector<std::string> CheckDungeonChests(const DungeonChests& chests, const MasterSet& master) {
  std::vector<std::string> errors;
  // Prefixes each message with the source row's position and the object index.
  auto fail = [&](int object, const std::string& what) {
    errors.push_back(chests.Origin[object] + ": object " + std::to_string(object) + ": " + what);
  };
  const DungeonObject empty{};
  // Object 0 must equal a value-initialized DungeonObject byte for byte.
  if (std::memcmp(&chests.Objects[0], &empty, sizeof empty) != 0)
    errors.push_back("dan01: object 0 must stay empty");
  // Each dungeon's map is built once, by the first object that names it, and is then reused for
  // all of that dungeon's objects.
  std::map<int, std::vector<DungeonCell>> maps;
  std::map<int, int> oneOfAKind;  // item -> object holding it
  int freeObjects = 0;
  std::vector<int> usedItems(kChestItemRows, 0);
  // Scans rows 1 to kDungeonObjectRows - 3, the range that BuildDungeonChests fills. Empty rows
  // count toward the free-slot minimum.
  for (int n = 1; n < kDungeonObjectRows - 2; n++) {
    const DungeonObject& o = chests.Objects[n];
    if (o.Kind == 0) {
      freeObjects++;
      continue;
    }
    if (o.Kind < 1 || o.Kind > 3) fail(n, "only chests and event objects are placed");
    if (!maps.count(o.Dungeon)) maps[o.Dungeon] = BuildDungeonMap(o.Dungeon, master);
    const std::vector<DungeonCell>& cells = maps[o.Dungeon];
    // A floor or room outside the grid gives wall 0, so the object fails as "no room" without
    // reading outside the map.
    const int wall = (o.Floor >= 0 && o.Floor < 20 && o.Cell >= 0 && o.Cell < 196)
                         ? cells[o.Floor * kDungeonCellRows + o.Cell].WallCode
                         : 0;
    if (wall <= 0) fail(n, "stands in no room of dungeon " + std::to_string(o.Dungeon));
    if (o.Kind == 3) {
      // The event checks index the object's own cell, so they run only when that cell is a room.
      if (wall > 0) {
        for (const std::string& e : CheckEventObject(chests, n, cells)) fail(n, e);
      }
      continue;
    }
    if (!IsPlainFloor(master, wall, o.Tile))
      fail(n, "tile " + std::to_string(o.Tile) + " is not plain floor");
    // Undoes the trap + 100 * lock packing: the trap must be 0..8 and the lock 0 or 1.
    if (o.TrapLock % 100 > 8 || o.TrapLock / 100 > 1 || o.TrapLock < 0)
      fail(n, "trap and lock out of range");
    if (o.Kind == 2) {
      if (o.Content <= 0) fail(n, "a money chest needs an amount");
      continue;
    }
    if (o.Content < 0 || o.Content >= kChestItemRows - 2) {
      fail(n, "content is no chest item slot");
      continue;
    }
    // Counts the uses of each chest item row; the second chest that points at the same row fails.
    if (usedItems[o.Content]++) fail(n, "shares its chest item with another chest");
    const ItemRecord& x = chests.Items[o.Content];
    if (x.ItemId == kRequestItem) {
      if (x.At < 0 || x.At > 10 || x.Df < 0 || x.Df > 21 || x.MD < 0 || x.MD > 3)
        fail(n, "request out of range");
      continue;
    }
    if (x.ItemId <= 0 || x.ItemId >= kItemRows - 2 || master.ItemDefinitions[x.ItemId].Type <= 0) {
      fail(n, "holds no defined item");
      continue;
    }
    if (x.ItemId == kSkillBook) {
      int skills = 0;
      for (const SkillDefinition& d : master.SkillDefinitions) {
        // With MD 1, a skill must have exactly worth At; otherwise any worth from At - 2 to At
        // fits, so level 5 accepts worths 3, 4 and 5. Skills of category 1 or 3, and worths
        // outside 1..98, never count.
        const bool fits = x.MD == 1 ? d.Worth == x.At : d.Worth >= x.At - 2 && d.Worth <= x.At;
        if (fits && d.Worth >= 1 && d.Worth <= 98 && d.Category != 1 && d.Category != 3) skills++;
      }
      if (skills == 0) fail(n, "no skill fits the skill book's level");
      continue;
    }
    // Compares only the first kItemRecordCopiedBytes bytes with the template, so a fixed item may
    // differ from it only past that prefix.
    if (std::memcmp(&x, &master.ItemTemplates[x.ItemId], kItemRecordCopiedBytes) != 0) {
      fail(n, "a fixed item must be a copy of its template");
    }
    // The map keeps the last object found with each one-of-a-kind item, so a third copy is
    // reported against the second.
    if (master.ItemDefinitions[x.ItemId].OneOfAKind != 0) {
      auto it = oneOfAKind.find(x.ItemId);
      if (it != oneOfAKind.end()) {
        fail(n, "one-of-a-kind item " + std::to_string(x.ItemId) + " is also in object " +
                    std::to_string(it->second));
      }
      oneOfAKind[x.ItemId] = n;
    }
  }
  // Every code that IsBattleCode accepts must appear in at least one event object, in any dungeon.
  for (int code = 1; code <= 48; code++) {
    if (!IsBattleCode(code)) continue;
    bool placed = false;
    for (const DungeonObject& o : chests.Objects)
      placed = placed || (o.Kind == 3 && o.Content == code);
    if (!placed)
      errors.push_back("dungeon_events.tsv: no row places battle code " + std::to_string(code));
  }
  // Besides their own rules, codes 7 and 8 must each be placed at least once in dungeon 6.
  for (int code : {7, 8}) {
    bool placed = false;
    for (const DungeonObject& o : chests.Objects)
      placed = placed || (o.Kind == 3 && o.Content == code && o.Dungeon == 6);
    if (!placed)
      errors.push_back("dungeon_events.tsv: no row places code " + std::to_string(code) +
                       " in dungeon 6, the first rift");
  }
  int freeItems = 0;
  // Free chest item rows are those with ItemId 0, counted over the same range that
  // BuildDungeonChests fills.
  for (int s = 0; s < kChestItemRows - 2; s++) freeItems += chests.Items[s].ItemId == 0;
  if (freeObjects < kMinFreeObjects) errors.push_back("dan01: fewer than 250 free object slots");
  if (freeItems < kMinFreeChestItems)
    errors.push_back("dan00: fewer than 150 free chest item slots");
  return errors;
}

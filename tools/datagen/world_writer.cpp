// Writes map 1, the scenario sets and the dungeon files of the free data set.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "dungeon/dungeon_tables.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/world.h"

namespace {

std::string HostPath(const std::string& out, std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return out + "/" + path;
}

bool WriteBytes(const std::string& file, const void* data, size_t bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data, 1, bytes, f) == bytes;
  ok &= std::fclose(f) == 0;
  return ok;
}

bool WriteAll(const std::string& out, const std::vector<WorldFile>& files) {
  for (const WorldFile& f : files) {
    if (!WriteBytes(HostPath(out, f.Path), f.Data, f.Bytes)) {
      std::fprintf(stderr, "datagen: cannot write %s\n", f.Path.c_str());
      return false;
    }
  }
  return true;
}

// Dungeon ids that have a map: the entrances 1..17, the rifts and the quest cave.
const int kDungeonIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 80, 81, 82, 83, 90};

// A small valid dungeon: five rooms in a cross on one floor, the entrance in
// the middle; towers start on floor 10, the quest cave on floor 19.
constexpr int kCentreRoom = 6 + 14 * 6;

int EntranceFloor(int dungeon) {
  if (dungeon == 90) return 19;
  if (dungeon == 8 || dungeon == 16) return 10;
  return 9;
}

std::vector<DungeonCell> SmallDungeon(int dungeon) {
  std::vector<DungeonCell> cells(kDungeonFloorRows * kDungeonCellRows, DungeonCell{});
  int floor = EntranceFloor(dungeon);
  auto room = [&](int index, int wallCode) -> DungeonCell& {
    DungeonCell& c = cells[floor * kDungeonCellRows + index];
    c.WallCode = wallCode;
    return c;
  };
  room(kCentreRoom, 1).Exit = 1;   // four exits; the entrance
  room(kCentreRoom - 14, 121);         // only down
  room(kCentreRoom + 14, 111);         // only up
  room(kCentreRoom - 1, 141);          // only right
  room(kCentreRoom + 1, 131);          // only left
  return cells;
}

// Chests placed in the side rooms of the small dungeons: treasure requests
// (item 499: At level, Df kind, MD level window) or money.
struct ChestPlan {
  int Dungeon;
  int Room;
  int Money;     // above 0: a money chest
  int Level;
  int Kind;
};
const ChestPlan kChests[] = {
    {4, kCentreRoom - 1, 0, 2, 2}, {4, kCentreRoom + 1, 0, 2, 3}, {4, kCentreRoom - 14, 300, 0, 0},
    {1, kCentreRoom + 1, 0, 3, 0}, {2, kCentreRoom + 1, 0, 3, 21}, {3, kCentreRoom + 1, 0, 4, 0},
    {5, kCentreRoom - 1, 500, 0, 0},
};

void BuildChests(std::vector<ItemRecord>* items, std::vector<DungeonObject>* objects) {
  items->assign(kChestItemRows, ItemRecord{});
  objects->assign(kDungeonObjectRows, DungeonObject{});
  int slot = 0, object = 1;
  for (const ChestPlan& p : kChests) {
    DungeonObject& o = (*objects)[object++];
    o.Dungeon = p.Dungeon;
    o.Floor = EntranceFloor(p.Dungeon);
    o.Cell = p.Room;
    o.Tile = 24;  // the middle of the room
    if (p.Money > 0) {
      o.Kind = 2;
      o.Content = p.Money;
    } else {
      ItemRecord& request = (*items)[slot];
      request.ItemId = 499;
      request.At = p.Level;
      request.Df = p.Kind;
      request.MD = 0;
      o.Kind = 1;
      o.Content = slot++;
    }
  }
}

}  // namespace

int WriteWorld(const std::string& out) {
  try {
    WorldMap map = BuildWorldMap();
    std::vector<std::string> errors = CheckWorldMap(map);
    for (int n : kScenarioSetNumbers) {
      ScenarioSet set = BuildScenarioSet(map, n);
      std::vector<std::string> more = CheckScenarioSet(set);
      errors.insert(errors.end(), more.begin(), more.end());
      if (more.empty() && errors.empty() && !WriteAll(out, ScenarioSetFiles(set))) return 1;
    }
    for (const std::string& e : errors) std::fprintf(stderr, "datagen: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    if (!WriteAll(out, WorldMapFiles(map))) return 1;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return 1;
  }

  for (int d : kDungeonIds) {
    std::vector<DungeonCell> cells = SmallDungeon(d);
    std::vector<DungeonDecoration> decorations(kDungeonDecorationRows, DungeonDecoration{});
    std::string id = std::to_string(d);
    if (!WriteAll(out, {{"mdata\\dan\\dmap" + id + ".dat", cells.data(), cells.size() * sizeof(DungeonCell)},
                        {"mdata\\dan\\dmape" + id + ".dat", decorations.data(),
                         decorations.size() * sizeof(DungeonDecoration)}})) {
      return 1;
    }
  }
  std::vector<ItemRecord> items;
  std::vector<DungeonObject> objects;
  BuildChests(&items, &objects);
  if (!WriteAll(out, {{"mdata\\dan\\dan00.dat", items.data(), items.size() * sizeof(ItemRecord)},
                      {"mdata\\dan\\dan01.dat", objects.data(), objects.size() * sizeof(DungeonObject)}})) {
    return 1;
  }
  return 0;
}

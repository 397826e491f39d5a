// Writes map 1, the scenario sets and the dungeon files of the free data set.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "dungeon/dungeon_tables.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/master_people.h"
#include "tools/datagen/world.h"

namespace {

// Turns a stored data path, which uses backslashes, into a host path under the output folder. For
// example, out "build" and "mdata\dan\dan00.dat" give "build/mdata/dan/dan00.dat". The path is
// taken by value so that it can be rewritten in place.
std::string HostPath(const std::string& out, std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return out + "/" + path;
}

bool WriteBytes(const std::string& file, const void* data, size_t bytes) {
  std::error_code ec;
  // Parent folders are made first. A failure here is only held in ec, so a folder that cannot be
  // made shows up as fopen returning null just below.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return false;
  // Success needs both a full write and a clean fclose, since buffered bytes can still fail at
  // close. The file is closed even after a short write.
  bool ok = std::fwrite(data, 1, bytes, f) == bytes;
  ok &= std::fclose(f) == 0;
  return ok;
}

// Stops at the first file that cannot be written and names it by its data-set path. Files written
// before it stay on disk.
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
const int kDungeonIds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                           12, 13, 14, 15, 16, 17, 80, 81, 82, 83, 90};

}  // namespace

// Runs three stages, each in its own try block: the world map with the scenario sets, then the
// dungeon maps, then the dungeon chests. It returns 1 at the first stage that finds check errors,
// throws ContentError or fails a write, and returns 0 only when all three pass. The MasterSet is
// rebuilt in each stage.
int WriteWorld(const std::string& out) {
  try {
    WorldMap map = BuildWorldMap();
    std::vector<std::string> errors = CheckWorldMap(map);
    const MasterSet master = BuildMasterSet();
    for (int n : kScenarioSetNumbers) {
      ScenarioSet set = BuildScenarioSet(map, n);
      // Only scenario set 1 gets its starter storehouse stocked; every set gets division stores.
      if (n == 1) StockStarterStorehouse(&set, master);
      StockDivisionStores(&set, master);
      std::vector<std::string> more = CheckScenarioSet(set);
      errors.insert(errors.end(), more.begin(), more.end());
      // A set is written only while neither it nor anything checked before it has errors. After
      // the first error, later sets are still built and checked so that every error gets printed,
      // but none of them is written. The map files are written only once all sets pass.
      if (more.empty() && errors.empty() && !WriteAll(out, ScenarioSetFiles(set))) return 1;
    }
    for (const std::string& e : errors) std::fprintf(stderr, "datagen: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    if (!WriteAll(out, WorldMapFiles(map))) return 1;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return 1;
  }

  try {
    const MasterSet master = BuildMasterSet();
    std::vector<std::string> errors;
    for (int d : kDungeonIds) {
      // Unlike the scenario sets, each dungeon's two files are written as soon as they are built,
      // whatever its check found. Collected errors only turn into a return of 1 after the loop.
      std::vector<DungeonCell> cells = BuildDungeonMap(d, master);
      std::vector<std::string> more = CheckDungeonMap(d, cells, master);
      errors.insert(errors.end(), more.begin(), more.end());
      std::vector<DungeonDecoration> decorations = BuildDungeonDecorations(d, cells);
      std::string id = std::to_string(d);
      // The id goes into the file names, so dungeon 80 gives dmap80.dat and dmape80.dat. Each byte
      // count is the element count times the record size.
      if (!WriteAll(out, {{"mdata\\dan\\dmap" + id + ".dat", cells.data(),
                           cells.size() * sizeof(DungeonCell)},
                          {"mdata\\dan\\dmape" + id + ".dat", decorations.data(),
                           decorations.size() * sizeof(DungeonDecoration)}})) {
        return 1;
      }
    }
    for (const std::string& e : errors) std::fprintf(stderr, "datagen: %s\n", e.c_str());
    if (!errors.empty()) return 1;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return 1;
  }
  try {
    const MasterSet master = BuildMasterSet();
    // Any ContentError thrown by these checks is reported by the catch below, and the stage then
    // returns 1.
    CheckEventTexts();
    CheckGreetingLines();
    const DungeonChests chests = BuildDungeonChests(master);
    const std::vector<std::string> errors = CheckDungeonChests(chests, master);
    for (const std::string& e : errors) std::fprintf(stderr, "datagen: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    if (!WriteAll(out, {{"mdata\\dan\\dan00.dat", chests.Items.data(),
                         chests.Items.size() * sizeof(ItemRecord)},
                        {"mdata\\dan\\dan01.dat", chests.Objects.data(),
                         chests.Objects.size() * sizeof(DungeonObject)}})) {
      return 1;
    }
  } catch (const ContentError& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}

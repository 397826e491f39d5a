// libFuzzer target: the master data loaders over files made from the input.
// Each piece of the input becomes one master file (or sy00 / sy01); every
// other file is missing. Then the tables are cleared and loaded. The game
// folder is held in memory.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "fuzz_support.h"
#include "model/master_data.h"

namespace {

const char* const kSystemFiles[2] = {"savedata\\save7\\sy00.dat", "savedata\\save7\\sy01.dat"};
constexpr int kFileChoices = kMasterFileCount + 2;

const char* FilePath(int choice) {
  return choice < kMasterFileCount ? MasterFiles[choice].Path
                                   : kSystemFiles[choice - kMasterFileCount];
}

// The tables as ClearMasterTables leaves them, taken once: each input puts
// back only the tables the last input's files loaded, which is much faster
// than clearing every table again.
std::vector<std::vector<uint8_t>> gCleared;
struct SystemRecord gClearedRecord;
std::vector<int> gLoaded;

void Start() {
  fuzz::StartInMemory();
  ClearMasterTables();
  for (const MasterFile& f : MasterFiles) {
    const uint8_t* bytes = static_cast<const uint8_t*>(f.Table);
    gCleared.emplace_back(bytes, bytes + f.Bytes);
  }
  gClearedRecord = SystemRecord;
}

void PutBackClearedTables() {
  for (int i : gLoaded) std::memcpy(MasterFiles[i].Table, gCleared[i].data(), gCleared[i].size());
  gLoaded.clear();
  SystemRecord = gClearedRecord;
  std::memset(ObtainedItemFlags, 0, sizeof ObtainedItemFlags);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gCleared.empty()) Start();
  PutBackClearedTables();
  memfiles::Clear();

  for (const fuzz::Piece& p : fuzz::CutPieces(data, size)) {
    int choice = p.file % kFileChoices;
    // Flag bit 0: a file of the table's full size (the rest zero), so the
    // loader sees whole tables and not only short files.
    size_t pad = 0;
    if ((p.flags & 1) && choice < kMasterFileCount)
      pad = static_cast<size_t>(MasterFiles[choice].Bytes);
    fuzz::WriteGameFile(FilePath(choice), p.bytes, p.size, pad);
    if (choice < kMasterFileCount) gLoaded.push_back(choice);
  }

  QuitFlag = 0;
  LoadMasterData();
  return 0;
}

// One seed a file: its first kept bytes from the data set, padded to size;
// and one seed of the first eight files together.
void fuzz::MakeSeeds(const std::string& dir, const std::string& out) {
  constexpr size_t kKept = 2048;
  std::vector<std::vector<uint8_t>> files(kFileChoices);
  std::vector<fuzz::SeedPiece> together;
  for (int choice = 0; choice < kFileChoices; choice++) {
    std::ifstream in(dir + "/" + fuzz::MemoryPath(FilePath(choice)), std::ios::binary);
    files[choice].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (files[choice].empty()) continue;
    size_t kept = files[choice].size() < kKept ? files[choice].size() : kKept;
    fuzz::WriteSeed(out, "file" + std::to_string(choice),
                    {{choice, 1, files[choice].data(), kept}});
    if (together.size() < 8) together.push_back({choice, 1, files[choice].data(), kKept / 8});
  }
  fuzz::WriteSeed(out, "first-eight", together);

  // The data set's items (with their definitions and the classes) with
  // words of every template at the high int32 limit: the stat words (At, Df,
  // Wt, the Hp .. Com bonuses), or the growth count and points; and sy00.dat
  // with its four play counts there. (The corpus input 9acf71.. holds the
  // arts with every delay at the low limit.)
  int items = -1, definitions = -1, classes = -1;
  for (int choice = 0; choice < kMasterFileCount; choice++) {
    const void* t = MasterFiles[choice].Table;
    if (t == ItemTemplates) items = choice;
    if (t == ItemDefinitions) definitions = choice;
    if (t == ClassDefinitions) classes = choice;
  }
  if (items < 0 || definitions < 0 || classes < 0 || files[items].empty()) return;
  // Words [from, to) of every template but row 0 at the high limit.
  auto atTop = [&](std::vector<uint8_t> damaged, size_t from, size_t to) {
    const int32_t top = INT32_MAX;
    for (size_t row = sizeof(ItemRecord); row + sizeof(ItemRecord) <= damaged.size();
         row += sizeof(ItemRecord)) {
      for (size_t at = from; at < to; at += 4) std::memcpy(&damaged[row + at], &top, 4);
    }
    return damaged;
  };
  const std::vector<uint8_t> words =
      atTop(atTop(files[items], offsetof(ItemRecord, At), offsetof(ItemRecord, Skill)),
            offsetof(ItemRecord, Hp), offsetof(ItemRecord, Reserved17));
  const std::vector<uint8_t> growth = atTop(
      atTop(files[items], offsetof(ItemRecord, GrowthCount), offsetof(ItemRecord, AtDfUpgrades)),
      offsetof(ItemRecord, GrowthPoints), offsetof(ItemRecord, SD));
  for (const auto& [name, template_bytes] :
       {std::pair{"limits-item-words", &words}, std::pair{"limits-item-growth", &growth}}) {
    fuzz::WriteSeed(out, name,
                    {{items, 1, template_bytes->data(), template_bytes->size()},
                     {definitions, 1, files[definitions].data(), files[definitions].size()},
                     {classes, 1, files[classes].data(), files[classes].size()}});
  }
  struct SystemRecord counts = {};
  counts.InstallIdA = 2468;
  counts.InstallIdB = 1357;
  counts.TotalWins = counts.TotalDefeats = counts.TotalClears = counts.TotalBattles = INT32_MAX;
  fuzz::WriteSeed(
      out, "limits-play-counts",
      {{kMasterFileCount, 0, reinterpret_cast<const uint8_t*>(&counts), sizeof counts}});
}

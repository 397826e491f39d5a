// libFuzzer target: the master data loaders over files made from the input.
// Each piece of the input becomes one master file (or sy00 / sy01); every
// other file is missing. Then the tables are cleared and loaded.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz_support.h"
#include "model/master_data.h"

namespace {

std::filesystem::path gFolder;

const char* const kSystemFiles[2] = {"savedata\\save7\\sy00.dat", "savedata\\save7\\sy01.dat"};
constexpr int kFileChoices = kMasterFileCount + 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gFolder.empty()) gFolder = fuzz::StartInFreshFolder("tarnveil-fuzz-master");
  std::filesystem::remove_all(gFolder / "data");
  std::filesystem::remove_all(gFolder / "mdata");
  std::filesystem::remove_all(gFolder / "savedata");

  for (const fuzz::Piece& p : fuzz::CutPieces(data, size)) {
    int choice = p.file % kFileChoices;
    const char* path = choice < kMasterFileCount ? MasterFiles[choice].Path
                                                 : kSystemFiles[choice - kMasterFileCount];
    // Flag bit 0: a file of the table's full size (the rest zero), so the
    // loader sees whole tables and not only short files.
    size_t pad = 0;
    if ((p.flags & 1) && choice < kMasterFileCount) pad = static_cast<size_t>(MasterFiles[choice].Bytes);
    fuzz::WriteGameFile(path, p.bytes, p.size, pad);
  }

  QuitFlag = 0;
  ClearMasterTables();
  LoadMasterData();
  return 0;
}

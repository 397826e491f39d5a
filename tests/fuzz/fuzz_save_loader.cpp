// libFuzzer target: the campaign save loader. At start a new game of
// scenario 1 from the generated game folder named by TARNVEIL_FUZZ_GAME (or,
// without it, a small played world) is saved into slot 1 by the game's own save;
// each piece of the input then replaces one of the slot's files, cut or
// padded to the file's size when its flag bit 0 is set. The slot headers
// are read, the slot checked and, when it passes, loaded; a loaded world's
// divisions are then drawn with their leaders' faces. The game folder is
// held in memory.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/settings.h"
#include "fuzz_support.h"
#include "map/map_view.h"
#include "model/master_data.h"
#include "model/save_files.h"
#include "model/world_tables.h"
#include "strategy/campaign_saves.h"
#include "tests/model/save_world_support.h"
#include "title/scenario_start.h"

namespace {

std::vector<std::vector<uint8_t>> gBase;  // the saved slot's files
std::vector<size_t> gBaseStored;          // each one's bytes before its zero tail
std::vector<std::string> gPaths;          // each one's path in the store
struct SystemRecord gInstall;

std::string SlotPath(int file) {
  char path[64];
  BuildSlotFilePath(path, 0, CampaignSaveFiles[file].Name);
  return fuzz::MemoryPath(path);
}

// The files of a game folder on the disk under top (a folder of it), put in memory.
void PutFolderInMemory(const std::string& dir, const std::string& top) {
  std::error_code error;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir + "/" + top, error)) {
    if (!e.is_regular_file()) continue;
    // One read a file: the data set is tens of megabytes.
    std::vector<char> bytes(static_cast<size_t>(e.file_size(error)));
    std::ifstream in(e.path(), std::ios::binary);
    if (!bytes.empty() && !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
      bytes.clear();
    memfiles::Put(std::filesystem::relative(e.path(), dir).generic_string(), bytes.data(),
                  bytes.size());
  }
}

// A new game of scenario 1 for country 1 from the game folder's data set.
void StartNewGame(const char* dir) {
  for (const char* top : {"data", "mdata", "sdata/sdata1", "savedata"}) PutFolderInMemory(dir, top);
  ClearMasterTables();
  ClearWorldTables();
  LoadMasterData();
  if (!StartScenario(1, nullptr, 1) || QuitFlag == 1 || ScenarioState.ActiveCharacterCount <= 0)
    std::abort();
  SceneId = 1;
  BackgroundMode = 1;
  CurrentCountry = 1;
}

void RestoreBaseFile(int file) {
  memfiles::PutShared(gPaths[file], gBase[file].data(), gBaseStored[file], gBase[file].size());
}

void Start() {
  fuzz::StartInMemory();
  Settings.SoundOff = 1;
  if (const char* game = std::getenv("TARNVEIL_FUZZ_GAME")) {
    StartNewGame(game);
  } else {
    BuildSavedWorld();
  }
  SystemRecord.InstallIdA = 1234567;
  SystemRecord.InstallIdB = 7654321;
  gInstall = SystemRecord;
  if (WriteCampaignSave(0) != 1) std::abort();
  for (int f = 0; f < kCampaignSaveFileCount; f++) gPaths.push_back(SlotPath(f));
  for (int f = 0; f < kCampaignSaveFileCount; f++) {
    size_t size = 0;
    const uint8_t* bytes = memfiles::Get(gPaths[f], &size);
    if (bytes == nullptr) std::abort();
    gBase.emplace_back(bytes, bytes + size);
    // A save is mostly empty rows: the zero tail is served without being read.
    size_t stored = size;
    while (stored > 0 && bytes[stored - 1] == 0) stored--;
    gBaseStored.push_back(stored);
    RestoreBaseFile(f);
  }
}

// Whether every field of a loaded text table holds a zero byte. The target's
// own check: left out of the coverage the fuzzer steers by, and a field
// whose last byte is zero (as the load leaves them) needs no search, since a
// save holds tens of thousands of fields.
FUZZ_UNCOVERED bool EveryFieldEnds(const CampaignSaveFile& f) {
  const char* bytes = static_cast<const char*>(f.Table);
  const size_t field = static_cast<size_t>(f.FieldSize);
  for (size_t at = 0; at + field <= static_cast<size_t>(f.Bytes); at += field) {
    if (bytes[at + field - 1] != 0 && std::memchr(bytes + at, 0, field) == nullptr) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gBase.empty()) Start();

  // Each piece is served from the input itself, which outlives the load:
  // nothing is allocated or copied for it.
  int touched[fuzz::kMaxPieces];
  int pieces = 0;
  for (const fuzz::Piece& p : fuzz::CutPieces(data, size)) {
    int file = p.file % kCampaignSaveFileCount;
    size_t pad = (p.flags & 1) ? static_cast<size_t>(CampaignSaveFiles[file].Bytes) : 0;
    memfiles::PutShared(gPaths[file], p.bytes, pad > 0 && p.size > pad ? pad : p.size, pad);
    touched[pieces++] = file;
  }

  QuitFlag = 0;
  SystemRecord = gInstall;
  SaveSlotHeader headers[kSaveSlotCount];
  ReadSlotHeaders(headers);
  if (IsCampaignSlotValid(0) && ReadCampaignSave(0) == 1) {
    // Every text of a loaded set ends inside its field: a %s of it stays in its table.
    for (const CampaignSaveFile& f : CampaignSaveFiles) {
      if (f.FieldSize > 0 && f.Table != nullptr && !EveryFieldEnds(f)) std::abort();
    }
    for (int d = 1; d <= kMaxDivisionId; d++) {
      if (Divisions[d].Members[0] > 0) DrawDivisionIcon(d, 100, 100, 1.0);
    }
  }

  // The load rewrites the scenario state file; put the slot back as it was.
  for (int k = 0; k < pieces; k++) RestoreBaseFile(touched[k]);
  RestoreBaseFile(1);
  // The headless sound log grows with every load's music; an input that
  // leaves more allocations than it frees makes libFuzzer rerun it and scan
  // the whole heap and the world tables for leaks.
  ClearHeadlessSoundLog();
  return 0;
}

// The saved slot's files, each whole as one seed (cut to what a piece holds)
// and each cut short; and the empty input, which loads the slot unchanged.
void fuzz::MakeSeeds(const std::string&, const std::string& out) {
  LLVMFuzzerTestOneInput(nullptr, 0);
  fuzz::WriteSeed(out, "unchanged", {});
  constexpr size_t kKept = 2048;
  for (int f = 0; f < kCampaignSaveFileCount; f++) {
    const std::vector<uint8_t>& b = gBase[f];
    size_t kept = b.size() < kKept ? b.size() : kKept;
    fuzz::WriteSeed(out, std::string(CampaignSaveFiles[f].Name) + "-head",
                    {{f, 1, b.data(), kept}});
  }
  fuzz::WriteSeed(out, "header-short", {{0, 0, gBase[0].data(), gBase[0].size() / 2}});
  // Character names and base names without a zero byte: every text must
  // end inside its field after the load.
  const std::vector<uint8_t> letters(sizeof CharacterNames, 'A');
  fuzz::WriteSeed(out, "names-unterminated-characters", {{4, 1, letters.data(), letters.size()}});
  std::vector<uint8_t> wide(sizeof BaseNames);
  for (size_t i = 0; i < wide.size(); i++) wide[i] = i % 2 == 0 ? 0x82 : 0xA0;
  fuzz::WriteSeed(out, "names-unterminated-bases", {{16, 1, wide.data(), wide.size()}});
  // The first characters' faces beyond the face sheets, odd ones at the low
  // int32 limit and even ones at the high one, the rest of them as saved
  // (the characters after them gone).
  std::vector<uint8_t> faces(
      gBase[6].begin(),
      gBase[6].begin() + 0xffff / sizeof(CharacterProfile) * sizeof(CharacterProfile));
  for (size_t id = 1; (id + 1) * sizeof(CharacterProfile) <= faces.size(); id++) {
    const int32_t face = id % 2 ? INT32_MIN : INT32_MAX;
    std::memcpy(&faces[id * sizeof(CharacterProfile) + offsetof(CharacterProfile, FaceNumber)],
                &face, 4);
  }
  fuzz::WriteSeed(out, "limits-faces", {{6, 1, faces.data(), faces.size()}});
  // Characters 0..3 with every profile, state and equipment word at one
  // int32 limit; the other characters gone.
  for (int32_t limit : {INT32_MAX, INT32_MIN}) {
    std::vector<std::vector<uint8_t>> rows;
    rows.reserve(3);
    std::vector<fuzz::SeedPiece> pieces;
    for (int f = 0; f < kCampaignSaveFileCount; f++) {
      const void* table = CampaignSaveFiles[f].Table;
      size_t row = 0;
      if (table == CharacterProfiles) row = sizeof CharacterProfiles[0];
      if (table == CharacterStates) row = sizeof CharacterStates[0];
      if (table == CharacterEquipmentSets) row = sizeof CharacterEquipmentSets[0];
      if (row == 0) continue;
      rows.emplace_back(4 * row);
      for (size_t at = 0; at + 4 <= rows.back().size(); at += 4)
        std::memcpy(&rows.back()[at], &limit, 4);
      pieces.push_back({f, 1, rows.back().data(), rows.back().size()});
    }
    fuzz::WriteSeed(out, limit > 0 ? "limits-max" : "limits-min", pieces);
  }
}

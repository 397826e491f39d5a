// libFuzzer target: the campaign save loader. Slot 1 is first written whole
// and valid (every file at its size, zero filled, a header of this
// installation); each piece of the input then replaces one of its files,
// cut or padded to the file's size when its flag bit 0 is set. The slot
// headers are read, the slot checked and, when it passes, loaded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "frame/globals.h"
#include "fuzz_support.h"
#include "model/save_files.h"
#include "model/settings.h"

namespace {

std::filesystem::path gFolder;
SaveSlotHeader gHeader;

void WriteBaseFile(int file) {
  char path[64];
  const CampaignSaveFile& f = CampaignSaveFiles[file];
  BuildSlotFilePath(path, 0, f.Name);
  if (file == 0) {
    fuzz::WriteGameFile(path, reinterpret_cast<const uint8_t*>(&gHeader), sizeof gHeader,
                        static_cast<size_t>(f.Bytes));
  } else {
    fuzz::WriteGameFile(path, nullptr, 0, static_cast<size_t>(f.Bytes));
  }
}

void Start() {
  gFolder = fuzz::StartInFreshFolder("tarnveil-fuzz-save");
  Settings.SoundOff = 1;
  SystemRecord.InstallIdA = 1234567;
  SystemRecord.InstallIdB = 7654321;
  gHeader = SaveSlotHeader{};
  gHeader.InUse = 1;
  gHeader.InstallIdA = SystemRecord.InstallIdA;
  gHeader.InstallIdB = SystemRecord.InstallIdB;
  for (int i = 0; i < kCampaignSaveFileCount; i++) WriteBaseFile(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gFolder.empty()) Start();

  std::vector<int> touched;
  for (const fuzz::Piece& p : fuzz::CutPieces(data, size)) {
    int file = p.file % kCampaignSaveFileCount;
    char path[64];
    BuildSlotFilePath(path, 0, CampaignSaveFiles[file].Name);
    size_t pad = (p.flags & 1) ? static_cast<size_t>(CampaignSaveFiles[file].Bytes) : 0;
    fuzz::WriteGameFile(path, p.bytes, p.size, pad);
    touched.push_back(file);
  }

  QuitFlag = 0;
  SystemRecord.InstallIdA = gHeader.InstallIdA;
  SystemRecord.InstallIdB = gHeader.InstallIdB;
  SaveSlotHeader headers[kSaveSlotCount];
  ReadSlotHeaders(headers);
  if (IsCampaignSlotValid(0)) ReadCampaignSave(0);

  // The load rewrites the scenario state file; put the slot back as it was.
  for (int file : touched) WriteBaseFile(file);
  for (int i = 0; i < kCampaignSaveFileCount; i++) {
    if (std::strcmp(CampaignSaveFiles[i].Name, "adata01") == 0) WriteBaseFile(i);
  }
  return 0;
}

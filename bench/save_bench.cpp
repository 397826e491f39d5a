// One campaign save and one load of a full slot (about 25 MB of tables).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/save_files.h"
#include "model/world_invariants.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "strategy/campaign_saves.h"

namespace {

void IgnoreNotice(const char*) {}

struct SaveBenchFolder {
  SaveBenchFolder() {
    folder = (std::filesystem::temp_directory_path() /
              ("tarnveil-save-bench-" + std::to_string(getpid())))
                 .string();
    std::filesystem::create_directories(folder);
    SetGameFolder(folder.c_str());
    UseHeadlessBackend();
    ResetHeadlessBackend();
    SetHeadlessKeepOpen(1);
    StartPlatform();
    NoticeHook = IgnoreNotice;
    SystemRecord.InstallIdA = 1;
    SystemRecord.InstallIdB = 2;
    SceneId = 1;
    QuitFlag = 0;
  }
  ~SaveBenchFolder() {
    NoticeHook = nullptr;
    ShutdownPlatform();
    SetGameFolder("");
    std::filesystem::remove_all(folder);
  }
  std::string folder;
};

void BM_WriteCampaignSave(benchmark::State& state) {
  SaveBenchFolder f;
  for (auto _ : state) benchmark::DoNotOptimize(WriteCampaignSave(0));
}
BENCHMARK(BM_WriteCampaignSave)->Unit(benchmark::kMillisecond);

// The load alone, frameless: its transition's frames are timed by
// BM_Transition (screen_bench.cpp).
void BM_ReadCampaignSave(benchmark::State& state) {
  SaveBenchFolder f;
  WriteCampaignSave(0);
  FramelessMode = 1;
  for (auto _ : state) {
    SceneId = 1;
    benchmark::DoNotOptimize(ReadCampaignSave(0));
  }
  FramelessMode = 0;
}
BENCHMARK(BM_ReadCampaignSave)->Unit(benchmark::kMillisecond);

// The slot's tables alone (ReadSlotTables: read, checked, kept or put back),
// and the floor to hold it to: the same files read into buffers of their
// own, nothing checked. Both in processor time.
void BM_ReadSlotTables(benchmark::State& state) {
  SaveBenchFolder f;
  WriteCampaignSave(0);
  for (auto _ : state) {
    if (ReadSlotTables(0) != 1) state.SkipWithError("the slot did not load");
  }
}
BENCHMARK(BM_ReadSlotTables)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ReadSlotFilesRaw(benchmark::State& state) {
  SaveBenchFolder f;
  WriteCampaignSave(0);
  std::vector<std::vector<unsigned char>> into;
  for (const CampaignSaveFile& file : CampaignSaveFiles) {
    if (file.Table != nullptr) into.emplace_back(static_cast<size_t>(file.Bytes), 1);
  }
  char path[64];
  for (auto _ : state) {
    size_t n = 0;
    for (const CampaignSaveFile& file : CampaignSaveFiles) {
      if (file.Table == nullptr) continue;
      BuildSlotFilePath(path, 0, file.Name);
      if (ReadGameFile(path, into[n++].data(), file.Bytes) != file.Bytes)
        state.SkipWithError("a file did not read");
    }
  }
}
BENCHMARK(BM_ReadSlotFilesRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The load's world check on a set breaking thousands of rules (every
// relation one-sided): 0 only whether one broke, as a load asks; 1 the
// report text as well.
void BM_LoadedWorldCheck(benchmark::State& state) {
  ClearWorldTables();
  for (int a = 1; a <= kMaxCountryId; a++) {
    for (int b = a + 1; b <= kMaxCountryId; b++) Relations[a][b].Friendship = 1;
  }
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(LoadedWorldBreaksRules());
    } else {
      benchmark::DoNotOptimize(CheckLoadedWorldInvariants().size());
    }
  }
  ClearWorldTables();
}
BENCHMARK(BM_LoadedWorldCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

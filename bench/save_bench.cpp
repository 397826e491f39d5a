// One campaign save and one load of a full slot (about 25 MB of tables).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/save_files.h"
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

}  // namespace

// One campaign save and one load of a full slot (about 25 MB of tables).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/master_data.h"
#include "model/save_files.h"
#include "model/world_invariants.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "strategy/campaign_saves.h"
#include "title/scenario_start.h"
#include "tools/datagen/datagen.h"

namespace {

void IgnoreNotice(const char*) {}

// A generated game folder, made once a process (the generator takes seconds).
struct GeneratedGame {
  GeneratedGame() {
    folder = (std::filesystem::temp_directory_path() /
              ("tarnveil-save-bench-game-" + std::to_string(getpid())))
                 .string();
    std::filesystem::remove_all(folder);
    if (GenerateGameFolder(folder) != 0) folder.clear();
  }
  ~GeneratedGame() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  std::string folder;
};

const std::string& GeneratedGameFolder() {
  static GeneratedGame game;
  return game.folder;
}

struct SaveBenchFolder {
  // newGame: a generated game folder and a new game of scenario 1 in the
  // tables; otherwise an empty folder and the tables as they are.
  explicit SaveBenchFolder(int newGame = 0) {
    if (newGame) {
      folder = GeneratedGameFolder();
      ok = !folder.empty();
    } else {
      folder = (std::filesystem::temp_directory_path() /
                ("tarnveil-save-bench-" + std::to_string(getpid())))
                   .string();
      std::filesystem::create_directories(folder);
      owned = 1;
    }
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
    if (newGame && ok) StartNewGame();
  }
  void StartNewGame() {
    ClearMasterTables();
    ClearWorldTables();
    LoadMasterData();
    if (!StartScenario(1, nullptr, 1) || ScenarioState.ActiveCharacterCount <= 0) {
      ok = 0;
      return;
    }
    SceneId = 1;
    QuitFlag = 0;
    CurrentCountry = 1;
  }
  ~SaveBenchFolder() {
    NoticeHook = nullptr;
    ShutdownPlatform();
    SetGameFolder("");
    if (owned) std::filesystem::remove_all(folder);
  }
  std::string folder;
  int owned = 0;
  int ok = 1;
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
// own by plain reads, nothing checked. Both in processor time. The load
// reads only a file's data; the plain read takes holes as zeros.
// range(0): 0 the slot of the tables as the bench starts them (mostly
// empty rows), 1 a new game of scenario 1 from a generated game folder.
void BM_ReadSlotTables(benchmark::State& state) {
  SaveBenchFolder f(static_cast<int>(state.range(0)));
  if (!f.ok || WriteCampaignSave(0) != 1) state.SkipWithError("no slot to load");
  for (auto _ : state) {
    if (ReadSlotTables(0) != 1) state.SkipWithError("the slot did not load");
  }
}
BENCHMARK(BM_ReadSlotTables)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The slot's files written again into slot 1 with every byte stored (no
// holes), as a plain write leaves them; 1 when done.
int CopySlotWithoutHoles() {
  char from[64], to[64];
  for (const CampaignSaveFile& file : CampaignSaveFiles) {
    BuildSlotFilePath(from, 0, file.Name);
    BuildSlotFilePath(to, 1, file.Name);
    const long size = GameFileSize(from);
    std::vector<unsigned char> bytes(static_cast<size_t>(size > 0 ? size : 0));
    if (ReadGameFile(from, bytes.data(), static_cast<long>(bytes.size())) !=
        static_cast<long>(bytes.size()))
      return 0;
    FILE* out = OpenGameFile(to, "wb");
    if (out == nullptr) return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) return 0;
  }
  return 1;
}

// The floor: range(1) 0 reads the files as the save writes them (a hole
// reads as zeros the kernel copies too), 1 the same bytes from files that
// store every byte, as a save written without holes.
void BM_ReadSlotFilesRaw(benchmark::State& state) {
  SaveBenchFolder f(static_cast<int>(state.range(0)));
  if (!f.ok || WriteCampaignSave(0) != 1) state.SkipWithError("no slot to load");
  const int slot = static_cast<int>(state.range(1));
  if (slot == 1 && !CopySlotWithoutHoles()) state.SkipWithError("no copy of the slot");
  std::vector<std::vector<unsigned char>> into;
  for (const CampaignSaveFile& file : CampaignSaveFiles) {
    if (file.Table != nullptr) into.emplace_back(static_cast<size_t>(file.Bytes), 1);
  }
  char path[64];
  for (auto _ : state) {
    size_t n = 0;
    for (const CampaignSaveFile& file : CampaignSaveFiles) {
      if (file.Table == nullptr) continue;
      BuildSlotFilePath(path, slot, file.Name);
      // A plain read: ReadGameFile compares each page before writing it.
      long size = 0;
      FILE* in = OpenGameFileToRead(path, &size);
      const size_t bytes = static_cast<size_t>(file.Bytes);
      if (in == nullptr || std::fread(into[n++].data(), 1, bytes, in) != bytes)
        state.SkipWithError("a file did not read");
      if (in != nullptr) std::fclose(in);
    }
  }
}
BENCHMARK(BM_ReadSlotFilesRaw)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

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

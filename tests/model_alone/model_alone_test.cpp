// Built against the records and file formats alone (no subsystem, no game
// installed): the slot files keep their layout whether or not the tables
// above the records joined them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/master_data.h"
#include "model/model_hooks.h"
#include "model/save_files.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// Holds every notice sent through ModelHooks.Notice during a test.
std::vector<std::string> gNotices;
void CaptureNotice(const char* text) { gNotices.emplace_back(text); }

class ModelAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name combines the random seed and the test name, so each test gets its own
    // folder; any leftover from an earlier run is removed first.
    dir_ = std::filesystem::temp_directory_path() /
           ("tarnveil_model_alone_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    // Creates slot folders save0 to save8 for the slot functions to write into.
    for (int slot = 0; slot < 9; slot++)
      std::filesystem::create_directories(dir_ / "savedata" / ("save" + std::to_string(slot)));
    // Selects and resets the headless backend before StartPlatform, so the platform starts without
    // leftover state.
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ASSERT_EQ(StartPlatform(), 0);
    SetGameFolder(dir_.c_str());
    gNotices.clear();
    // Routes notices into gNotices, so a test can count and compare them.
    ModelHooks.Notice = CaptureNotice;
    SystemRecord.InstallIdA = 12;
    SystemRecord.InstallIdB = 34;
  }
  void TearDown() override {
    // Clears the hook before shutdown, so that no later notice goes to this fixture's capture.
    ModelHooks.Notice = nullptr;
    ShutdownPlatform();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(ModelAloneTest, NothingAboveTheRecordsIsInstalled) {
  // The game's hooks and resets are the game's: a program of the records
  // alone runs none of them.
  EXPECT_EQ(ModelHooks.ClampCharacterStats, nullptr);
  EXPECT_EQ(ModelHooks.MapLoaded, nullptr);
  EXPECT_EQ(ModelHooks.Progress, nullptr);
  // Every reset step in both lists must be empty in a program built from the records alone.
  for (auto step : WorldResets.Steps) EXPECT_EQ(step, nullptr);
  for (auto step : MasterResets.Steps) EXPECT_EQ(step, nullptr);
}

TEST_F(ModelAloneTest, RegisteringASavedTableChecksItsNameAndSize) {
  // Both arrays are static, so a registered table stays valid beyond this function. adata02
  // accepts only the 502-word size, and an unknown or empty name is refused.
  static int32_t recipes[502];
  static int32_t wrongSize[501];
  struct Case {
    const char* name;
    void* table;
    int bytes;
    int expected;
  } cases[] = {
      {"adata02", wrongSize, sizeof wrongSize, 0},  // the file's layout is fixed
      {"adata99", recipes, sizeof recipes, 0},      // no such file
      {"", recipes, sizeof recipes, 0},
      {"adata02", recipes, sizeof recipes, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegisterSaveTable(c.name, c.table, c.bytes), c.expected) << c.name << " " << c.bytes;
  }
  for (const CampaignSaveFile& f : CampaignSaveFiles) {
    if (std::strcmp(f.Name, "adata02") == 0) {
      EXPECT_EQ(f.Table, recipes);
    }
  }
  // Registering nullptr under a known name unregisters the table and still returns 1.
  EXPECT_EQ(RegisterSaveTable("adata02", nullptr, sizeof recipes), 1);  // leaves it again
}

TEST_F(ModelAloneTest, ASlotWithoutTheUpperTablesKeepsEveryFileAtItsSize) {
  for (CampaignSaveFile& f : CampaignSaveFiles) ASSERT_TRUE(f.Bytes > 0) << f.Name;
  std::memset(&ScenarioState, 0, sizeof ScenarioState);
  ScenarioState.ScenarioNumber = 3;
  Countries[7].Fund = 4321;
  FillSlotHeader();
  ASSERT_EQ(WriteSlotTables(4), 1);

  int unregistered = 0;
  for (const CampaignSaveFile& f : CampaignSaveFiles) {
    char path[64];
    BuildSlotFilePath(path, 4, f.Name);
    ASSERT_EQ(GameFileSize(path), f.Bytes) << f.Name;
    // Files with no registered table are written as zeros of the full size, so the slot layout
    // never changes.
    if (f.Table != nullptr) continue;
    unregistered++;
    std::vector<unsigned char> bytes(f.Bytes, 0xAB);
    ASSERT_TRUE(ReadTableFile(path, bytes.data(), f.Bytes));
    EXPECT_EQ(std::vector<unsigned char>(f.Bytes, 0), bytes) << f.Name << " is not all zero";
  }
  // Exactly eight files stay unregistered when only the records are linked.
  EXPECT_EQ(unregistered,
            8);  // recipes, classes, shops, exploration, visits, encounters, market x2
  EXPECT_EQ(IsCampaignSlotValid(4), 1);
  EXPECT_EQ(CheckSlotBeforeLoad(4), 1);

  ScenarioState.ScenarioNumber = 0;
  Countries[7].Fund = 0;
  // Reading the slot back restores the values written before they were set to 0.
  ReadSlotTables(4);
  EXPECT_EQ(ScenarioState.ScenarioNumber, 3);
  EXPECT_EQ(Countries[7].Fund, 4321);
  EXPECT_TRUE(gNotices.empty());
  EXPECT_EQ(CheckSlotBeforeLoad(5), 0);  // never written
  // Slot 5 was never written, so each of its 32 tables produces a notice; the first notice starts
  // with the file name adata00.
  ReadSlotTables(5);                     // each table it reads is reported missing
  ASSERT_EQ(gNotices.size(), 32u);
  EXPECT_EQ(gNotices[0], "adata00\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
  // A negative slot number is refused.
  EXPECT_EQ(CheckSlotBeforeLoad(-1), 0);
}

}  // namespace

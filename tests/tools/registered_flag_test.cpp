// --registered N of the headless runner: registry entries of this
// installation made from the shipped ones, on a copy of the generated data set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "frame/settings.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/system_files.h"
#include "platform/platform.h"
#include "tests/support/generated_game.h"
#include "tools/headless/registered.h"

namespace {

class RegisteredFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = GeneratedGameFolder();
    ASSERT_FALSE(source.empty()) << "the data set could not be generated";
    folder_ = std::filesystem::temp_directory_path() /
              ("tarnveil-registered-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1);
    SetGameFolder(folder_.c_str());
    ClearMasterTables();
    LoadMasterData();
  }
  void TearDown() override {
    SetGameFolder("");
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(RegisteredFlagTest, ParsesOneToEighty) {
  struct Case {
    const char* text;
    int n;
  };
  const Case cases[] = {{"1", 1},  {"3", 3}, {"80", 80}, {"0", 0}, {"81", 0},
                        {"-2", 0}, {"x", 0}, {"", 0},    {"3x", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseRegisteredCount(c.text), c.n) << c.text;
}

TEST_F(RegisteredFlagTest, WritesCopiesRegisteredHere) {
  const int made = RegisterShippedCharacters(3);
  ASSERT_EQ(made, 3);
  // Read back from the files into the entries, as the next start-up does.
  for (int e = kFirstRegisteredEntry; e <= kLastRegisteredEntry; ++e) RegistryProfiles[e] = {};
  std::set<std::string> createdAt;
  int lastSource = 99;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const int entry = kFirstRegisteredEntry + n - 1;
    ASSERT_EQ(ReadRegisteredCharacter(n, RegistryRecordsOf(entry)), 10);
    const CharacterProfile& p = RegistryProfiles[entry];
    EXPECT_NE(p.PersonalId, 0);
    EXPECT_EQ(p.Kind, 2);
    EXPECT_EQ(p.Nature, 0);
    EXPECT_GT(p.StartLevel, 0);
    EXPECT_EQ(p.RegisteredClass, p.StartClass);
    EXPECT_EQ(p.CreatorInstallIdA, SystemRecord.InstallIdA);
    EXPECT_EQ(p.CreatorInstallIdB, SystemRecord.InstallIdB);
    std::string key;
    for (int v : p.CreatedAt) key += std::to_string(v) + ",";
    createdAt.insert(key);
    // A copy of a shipped entry from 100 up, taken in order.
    int source = 0;
    for (int s = lastSource + 1; s < kFirstRegisteredEntry && source == 0; ++s) {
      if (RegistryProfiles[s].PersonalId == p.PersonalId) source = s;
    }
    ASSERT_GE(source, 100);
    EXPECT_EQ(RegistryNames[source].Text[0], RegistryNames[entry].Text[0]);
    EXPECT_EQ(RegistrySkillSets[source].Acquired[1], RegistrySkillSets[entry].Acquired[1]);
    lastSource = source;
  }
  EXPECT_EQ(createdAt.size(), 3u);
  // Slot 4 stays unwritten; the system record was written.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "chadata/cha04/cha03.dat"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "savedata/save7/sy00.dat"));
  // The entries survive the duplicate check of the next start-up.
  RemoveDuplicateRegistryEntries();
  for (int n = 0; n < 3; ++n) EXPECT_NE(RegistryProfiles[kFirstRegisteredEntry + n].PersonalId, 0);
}

}  // namespace

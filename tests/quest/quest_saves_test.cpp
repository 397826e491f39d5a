// The quest save and load: the set in savedata\save8 written whole or not
// at all, read back byte for byte, the refused loads, the created
// characters' refresh from their registry slots and the dungeon resume.
#include "quest/quest_saves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/exploration_state.h"
#include "model/save_files.h"
#include "strategy/campaign_saves.h"
#include "tests/model/save_world_support.h"
#include "tests/quest/quest_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

using Snapshot = std::vector<std::vector<unsigned char>>;

class QuestSavesTest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    PlayClock.Hours = 3;
    PlayClock.Minutes = 25;
    PlayClock.Seconds = 41;
    StartNewQuest();
    // A played quest: money spent, a sold sword in the pool, a few words.
    Countries[1].Fund = 7321;
    QuestShopItems[5].At += 9;
    EventFlags[7] = 1;
  }

  // The bytes of every table of the set (the header's work copy left out).
  static Snapshot Tables() {
    CampaignSaveFile files[kQuestSaveFileCount];
    const int n = BuildQuestSaveFiles(files);
    Snapshot s;
    for (int f = 1; f < n; f++) {
      const unsigned char* p = static_cast<const unsigned char*>(files[f].Table);
      if (p == nullptr) continue;
      s.emplace_back(p, p + files[f].Bytes);
    }
    return s;
  }
  static std::string Differing(const Snapshot& a, const Snapshot& b) {
    CampaignSaveFile files[kQuestSaveFileCount];
    BuildQuestSaveFiles(files);
    std::string out;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
      if (a[i] != b[i]) out += std::string(files[i + 1].Name) + " ";
    }
    return out;
  }
  // Another game's state in every table of the set.
  static void Scramble() {
    CampaignSaveFile files[kQuestSaveFileCount];
    const int n = BuildQuestSaveFiles(files);
    for (int f = 1; f < n; f++) {
      if (files[f].Table != nullptr) FillPattern(files[f].Table, files[f].Bytes, 500 + f);
    }
    SceneId = kSceneTitle;
    BackgroundMode = 0;
  }

 public:
  std::filesystem::path QuestFolder() { return folder_ / "savedata" / "save8"; }
  std::filesystem::path QuestFile(const char* name) {
    return folder_ / "savedata" / "save8" / (std::string(name) + ".dat");
  }
  std::vector<unsigned char> Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  // Every file of a save set under savedata\save<k> (not the system files
  // beside slot 8's), by name.
  std::vector<std::pair<std::string, std::vector<unsigned char>>> Folder(int k) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> out;
    const auto dir = folder_ / "savedata" / ("save" + std::to_string(k));
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name[0] == 'a' || name[0] == 'v') out.emplace_back(name, Bytes(e.path()));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 protected:
  // A created character of the guild: free row id made from the sovereign.
  static int MakeCreated(int id, int personal) {
    const int sovereign = Countries[1].Sovereign;
    CopyCharacter(id, sovereign);
    CharacterProfiles[id].Kind = 1;
    CharacterProfiles[id].PersonalId = personal;
    CharacterProfiles[id].CreatorInstallIdA = SystemRecord.InstallIdA;
    for (int i = 0; i < 6; i++) CharacterProfiles[id].CreatedAt[i] = 2026 + i * personal;
    CharacterStates[id].Country = 1;
    CharacterStates[id].Division = 0;  // in the guild, in no party
    CharacterStates[id].DivisionSlot = 0;
    RecountCountryResources(1);
    return id;
  }
};

TEST_F(QuestSavesTest, SaveThenLoadRestoresEveryTableOfTheSetAndTheTown) {
  ASSERT_EQ(SaveQuestGame(), 1);
  EXPECT_TRUE(HasNotice("セーブ完了"));
  EXPECT_EQ(SystemRecord.QuestSaveExists, 1);
  for (const char* name : {"adata00", "vkdata02", "vsdata02", "vedata00", "vbdata00", "vbdata01"})
    EXPECT_TRUE(std::filesystem::exists(QuestFile(name))) << name;
  EXPECT_EQ(std::filesystem::file_size(QuestFile("vbdata01")), 3002u * 128u);
  EXPECT_FALSE(std::filesystem::exists(QuestFile("vsdata03"))) << "not a file of the quest set";
  const Snapshot saved = Tables();

  Scramble();
  PlayClock.Hours = PlayClock.Minutes = PlayClock.Seconds = 0;
  ASSERT_EQ(LoadQuestGame(), 1);
  EXPECT_EQ(Differing(saved, Tables()), "");
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(BackgroundMode, kBackgroundQuestTown);
  EXPECT_EQ(CurrentCountry, 1);
  EXPECT_EQ(Countries[1].Fund, 7321);
  EXPECT_EQ(PlayClock.Hours, 3);
  EXPECT_EQ(PlayClock.Minutes, 25);
  EXPECT_GE(PlayClock.Seconds, 41);  // the clock runs on through the load's frames
  EXPECT_LT(PlayClock.Seconds, 50);
  EXPECT_EQ(QuestTownBackdropLoaded[0], 1);
  EXPECT_WORLD_VALID();
}

TEST_F(QuestSavesTest, QuestAndCampaignSavesLeaveEachOthersFoldersAlone) {
  ASSERT_EQ(WriteCampaignSave(2), 1);
  const auto campaign = Folder(2);
  ASSERT_FALSE(campaign.empty());
  ASSERT_EQ(SaveQuestGame(), 1);
  for (int k = 0; k < 8; k++) {
    if (k != 2) {
      EXPECT_TRUE(Folder(k).empty()) << "slot " << k;
    }
  }
  EXPECT_EQ(Folder(2), campaign);
  const auto quest = Folder(8);
  ASSERT_EQ(quest.size(), 32u);
  Countries[1].Fund = 1;
  ASSERT_EQ(WriteCampaignSave(2), 1);
  EXPECT_EQ(Folder(8), quest);
  EXPECT_WORLD_VALID();
}

// A set that cannot be written whole leaves the last one and no flag.
TEST_F(QuestSavesTest, AFailedSaveTellsSoAndKeepsTheLastSave) {
  ASSERT_EQ(SaveQuestGame(), 1);
  const auto last = Folder(8);
  SystemRecord.QuestSaveExists = 0;
  notices_.clear();
  // A folder in the way of one file: it cannot be replaced.
  std::filesystem::remove(QuestFile("vgdata01"));
  std::filesystem::create_directories(QuestFile("vgdata01") / "x");
  Countries[1].Fund = 99;
  EXPECT_EQ(SaveQuestGame(), 0);
  EXPECT_FALSE(HasNotice("セーブ完了"));
  EXPECT_TRUE(HasNotice("セーブに失敗しました"));
  EXPECT_EQ(SystemRecord.QuestSaveExists, 0);
  std::filesystem::remove_all(QuestFile("vgdata01"));
  auto now = Folder(8);
  auto expected = last;
  std::erase_if(expected, [](const auto& f) { return f.first == "vgdata01.dat"; });
  EXPECT_EQ(now, expected);
}

TEST_F(QuestSavesTest, DamagedOrMissingSetsAreRefusedWithTheGameUnchanged) {
  ASSERT_EQ(SaveQuestGame(), 1);
  const auto good = Folder(8);
  struct Case {
    const char* name;
    void (*damage)(QuestSavesTest* t);
    const char* told;  // a missing or cut file by name
  } cases[] = {
      {"a truncated file",
       [](QuestSavesTest* t) {
         std::filesystem::resize_file(t->QuestFile("vkdata03"),
                                      std::filesystem::file_size(t->QuestFile("vkdata03")) - 1);
       },
       "vkdata03.datが壊れています"},
      {"a foreign header",
       [](QuestSavesTest* t) {
         auto bytes = t->Bytes(t->QuestFile("adata00"));
         bytes[9 * 4] ^= 1;  // the install id
         std::ofstream(t->QuestFile("adata00"), std::ios::binary)
             .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
       },
       "このデータは壊れているためロードできません"},
      {"an empty folder",
       [](QuestSavesTest* t) {
         for (const auto& e : std::filesystem::directory_iterator(t->QuestFolder()))
           std::filesystem::remove(e.path());
       },
       "このデータは壊れているためロードできません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : good) {
      std::ofstream(folder_ / "savedata" / "save8" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    c.damage(this);
    Countries[1].Fund = 555;
    SceneId = kSceneQuestTown;
    const Snapshot before = Tables();
    notices_.clear();
    EXPECT_FALSE(IsQuestSaveLoadable());
    EXPECT_EQ(LoadQuestGame(), 0);
    EXPECT_EQ(Differing(before, Tables()), "");
    EXPECT_EQ(SceneId, kSceneQuestTown);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], c.told);
    EXPECT_WORLD_VALID();

    // At the start the same set gives a new quest.
    ResetWorldForTest();
    LoadMasterData();
    ReleaseQuestTownBackdrops();
    StartNewQuest();
    EXPECT_EQ(SceneId, kSceneQuestTown);
    EXPECT_EQ(Countries[1].Fund, 10000);
    EXPECT_EQ(PoolSize(), 67);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(QuestSavesTest, StartWithAQuestSaveLoadsItInsteadOfANewQuest) {
  ASSERT_EQ(SaveQuestGame(), 1);
  const Snapshot saved = Tables();
  ResetWorldForTest();
  LoadMasterData();
  ReleaseQuestTownBackdrops();
  ASSERT_EQ(SystemRecord.QuestSaveExists, 1);
  SceneId = kSceneQuestStart;
  StartQuestMode();  // the title leaves the reset world for a quest save
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(Countries[1].Fund, 7321);
  EXPECT_EQ(Differing(saved, Tables()), "");
  EXPECT_EQ(QuestTownBackdropLoaded[1], 1);
  EXPECT_WORLD_VALID();
}

// A linked created character takes its rewritten registry slot but keeps
// the level, Hp and Ap of the save; one without a slot loads as saved.
TEST_F(QuestSavesTest, LinkedCreatedCharactersAreRefreshedKeepingLevelHpAndAp) {
  const int linked = MakeCreated(1500, 901), unlinked = MakeCreated(1501, 902);
  CopyCharacterRecordsToRegistry(linked, 200);
  CharacterStates[linked].Level = 7;
  RecalculateCharacter(linked, 1);
  CharacterStates[linked].Hp = 33;
  CharacterStates[linked].Ap = 12;
  CharacterStates[unlinked].Level = 4;
  const CharacterName unlinkedName = CharacterNames[unlinked];
  const CharacterProfile unlinkedProfile = CharacterProfiles[unlinked];
  ASSERT_EQ(FindRegistryEntry(linked), 200);
  ASSERT_EQ(FindRegistryEntry(unlinked), 0);
  // Renamed in play since it was stored: the save stores it again.
  SetFieldText(CharacterNames[linked].Text, sizeof CharacterNames[linked].Text, "改名後");
  ASSERT_EQ(SaveQuestGame(), 1);
  EXPECT_STREQ(RegistryNames[200].Text, CharacterNames[linked].Text);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "chadata" / "cha01"));

  // Another game stored the character anew: new name and strength.
  SetFieldText(RegistryNames[200].Text, sizeof RegistryNames[200].Text, "新しい名前");
  RegistryProfiles[200].BaseStr += 20;
  RegistryProfiles[200].StartLevel = 1;
  // And a slot that looks like the unlinked one but is another character.
  CopyCharacterRecordsToRegistry(unlinked, 201);
  RegistryProfiles[201].PersonalId = 903;
  SetFieldText(RegistryNames[201].Text, sizeof RegistryNames[201].Text, "別人");
  Scramble();
  ASSERT_EQ(LoadQuestGame(), 1);
  EXPECT_STREQ(CharacterNames[linked].Text, RegistryNames[200].Text);
  EXPECT_EQ(CharacterProfiles[linked].BaseStr, RegistryProfiles[200].BaseStr);
  EXPECT_EQ(CharacterStates[linked].Level, 7);
  EXPECT_EQ(CharacterStates[linked].Hp, 33);
  EXPECT_EQ(CharacterStates[linked].Ap, 12);
  EXPECT_EQ(CharacterStates[linked].Life, 2);
  EXPECT_EQ(std::memcmp(&CharacterNames[unlinked], &unlinkedName, sizeof unlinkedName), 0);
  EXPECT_EQ(std::memcmp(&CharacterProfiles[unlinked], &unlinkedProfile, sizeof unlinkedProfile), 0);
  EXPECT_EQ(CharacterStates[unlinked].Level, 4);
  DeleteCharacter(linked);
  DeleteCharacter(unlinked);
}

// A party placed in the dungeon by the test, saved from there, resumes on
// its floor and room in scene 21; without a party inside it resumes in town.
TEST_F(QuestSavesTest, ADungeonSaveResumesOnItsFloorAndRoomOrInTownWhenThePartyIsGone) {
  const int party = 1400, leader = Countries[1].Sovereign;
  Division& d = Divisions[party];
  d.Members[0] = leader;
  d.Country = 1;
  d.Status = kDivisionInDungeon;
  d.Floor = 2;
  d.FloorCell = 47;
  CharacterStates[leader].Division = party;
  CharacterStates[leader].DivisionSlot = 0;
  CharacterStates[leader].Status = 3;
  RecountCountryResources(1);
  ScenarioState.OperatedParty = party;
  ScenarioState.InDungeon = 1;
  ExplorationState[kExplorationExploringDivision] = party;
  ExplorationState[kExplorationCurrentDungeon] = 90;
  CurrentFloor = 2;
  SceneId = kSceneDungeon;
  BackgroundMode = kBackgroundDungeon;
  ASSERT_EQ(SaveQuestGame(), 1);

  Scramble();
  CurrentFloor = 0;
  ASSERT_EQ(LoadQuestGame(), 1);
  EXPECT_EQ(SceneId, kSceneDungeon);
  EXPECT_EQ(BackgroundMode, kBackgroundDungeon);
  EXPECT_EQ(CurrentFloor, 2);
  EXPECT_EQ(ExploringDivision(), party);
  EXPECT_EQ(Divisions[party].FloorCell, 47);
  EXPECT_EQ(ScenarioState.OperatedParty, party);
  const int32_t camera[2] = {DungeonCamera[0], DungeonCamera[1]};
  CenterDungeonCamera(47);
  EXPECT_EQ(DungeonCamera[0], camera[0]);
  EXPECT_EQ(DungeonCamera[1], camera[1]);
  EXPECT_WORLD_VALID();

  // The same save with the party's leader gone: the town, and no party.
  Divisions[party].Members[0] = 0;
  CharacterStates[leader].Division = 0;  // a world that holds together, or the load refuses it
  RecountCountryResources(1);
  SceneId = kSceneDungeon;
  ASSERT_EQ(SaveQuestGame(), 1);
  ASSERT_EQ(LoadQuestGame(), 1);
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(BackgroundMode, kBackgroundQuestTown);
  EXPECT_EQ(ScenarioState.OperatedParty, 0);
  EXPECT_EQ(ExploringDivision(), 0);
}

}  // namespace

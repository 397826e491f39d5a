#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/ui/window.h"
#include "strategy/campaign_saves.h"
#include "strategy/save_load_screen.h"
#include "tests/frame/frame_fixture.h"
#include "tests/frame/ui_fixture.h"
#include "tests/fuzz/memory_files.h"
#include "tests/model/save_world_support.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

class SaveFilesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless(1);
    SaveNotices.clear();
    NoticeHook = CaptureSaveNotice;
    SetSavedClock();
    BuildWorld();
  }
  void BuildWorld() {
    BuildSavedWorld();
    SystemRecord.InstallIdA = 4711;
    SystemRecord.InstallIdB = 815;
  }
  // The bytes of the slot's table files, in the order of the tables.
  TableSnapshot ReadSlotFiles(int index) {
    TableSnapshot s;
    for (int f = 1; f < kCampaignSaveFileCount; f++) {
      char path[64];
      BuildSlotFilePath(path, index, CampaignSaveFiles[f].Name);
      s.push_back(ReadGameBytes(path));
    }
    return s;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    ZeroSavedTables();
    HeadlessTest::TearDown();
  }

 public:
  std::filesystem::path SlotFile(int index, const char* name) {
    return folder_ / "savedata" / ("save" + std::to_string(index)) / (std::string(name) + ".dat");
  }
  void Truncate(int index, const char* name, int cut) {
    auto p = SlotFile(index, name);
    std::filesystem::resize_file(p, std::filesystem::file_size(p) - cut);
  }
  SaveSlotHeader ReadHeader(int index) {
    SaveSlotHeader h{};
    char path[64];
    BuildSlotFilePath(path, index, "adata00");
    std::vector<unsigned char> bytes = ReadGameBytes(path);
    if (bytes.size() == sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
    return h;
  }
  void WriteHeader(int index, const SaveSlotHeader& h) {
    char path[64];
    BuildSlotFilePath(path, index, "adata00");
    FILE* f = OpenGameFile(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(&h, sizeof h, 1, f);
    std::fclose(f);
  }
};

// Save into slot 3 with slots 1 and 2 empty, scramble the world, load slot 3:
// every table comes back byte for byte and the game resumes where it was.
TEST_F(SaveFilesTest, SaveThenLoadRestoresEveryTable) {
  ASSERT_EQ(WriteCampaignSave(2), 1);
  EXPECT_TRUE(HasSaveNotice("セーブ完了"));
  EXPECT_EQ(ScenarioState.PlayStatistics[4], 1);
  EXPECT_EQ(ScenarioState.SaveStamp, 100);
  // The files are the raw tables (the map's animation steps run on while
  // the progress window draws, so the files are the reference).
  TableSnapshot saved = ReadSlotFiles(2);
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    ASSERT_EQ(saved[f - 1].size(), static_cast<size_t>(CampaignSaveFiles[f].Bytes))
        << CampaignSaveFiles[f].Name;
  }
  EXPECT_EQ(std::memcmp(saved[0].data(), &ScenarioState, sizeof ScenarioState), 0);
  EXPECT_EQ(std::memcmp(saved[5].data(), CharacterProfiles, sizeof CharacterProfiles), 0);
  EXPECT_EQ(std::memcmp(saved[20].data(), Countries, sizeof Countries), 0);
  SaveSlotHeader h = ReadHeader(2);
  EXPECT_EQ(h.InUse, 1);
  EXPECT_EQ(h.Year, 2024);
  EXPECT_EQ(h.Month, 3);
  EXPECT_EQ(h.PlayHours, 12);
  EXPECT_EQ(h.PlaySeconds, 56);
  EXPECT_EQ(h.InstallIdA, 4711);
  EXPECT_EQ(h.InstallIdB, 815);
  // Settings and system records go with every save.
  EXPECT_TRUE(GameFileExists("savedata\\save7\\kan.dat"));
  EXPECT_TRUE(GameFileExists("savedata\\save7\\sy00.dat"));
  EXPECT_TRUE(GameFileExists("savedata\\save7\\sy01.dat"));
  // The storehouse's item is in the catalogue now.
  EXPECT_EQ(ObtainedItemFlags[5], 1);
  EXPECT_EQ(ObtainedItemFlags[12], 1);

  SaveSlotHeader headers[kSaveSlotCount];
  ReadSlotHeaders(headers);
  for (int i = 0; i < kSaveSlotCount; i++) EXPECT_EQ(headers[i].InUse, i == 2 ? 1 : 0) << i;

  ScrambleWorld();
  PlayClock.Hours = PlayClock.Minutes = PlayClock.Seconds = 0;
  Settings.FadeOff = 1;  // the transitions would tick the loaded play clock
  ASSERT_EQ(ReadCampaignSave(2), 1);
  EXPECT_EQ(QuitFlag, 0);

  saved[0][offsetof(struct ScenarioState, PlayStatistics) + 7 * 4] += 1;  // the loads counter
  EXPECT_EQ(DiffSlotTables(saved), "");
  EXPECT_EQ(ScenarioState.PlayStatistics[7], 1);
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(BackgroundMode, 1);
  EXPECT_EQ(CurrentCountry, 1);
  EXPECT_EQ(MapScrollX, 320);
  EXPECT_EQ(MapScrollY, 256);
  EXPECT_EQ(PlayClock.Hours, 12);
  EXPECT_EQ(PlayClock.Minutes, 34);
  // The slot's state file holds the raised loads counter at once.
  char path[64];
  BuildSlotFilePath(path, 2, "adata01");
  std::vector<unsigned char> state = ReadGameBytes(path);
  ASSERT_EQ(state.size(), sizeof ScenarioState);
  EXPECT_EQ(std::memcmp(state.data(), &ScenarioState, sizeof ScenarioState), 0);
  EXPECT_WORLD_VALID();
}

// A saved dungeon scene comes back in the dungeon on the division's floor.
TEST_F(SaveFilesTest, LoadResumesTheSavedScene) {
  Divisions[1].Status = 3;
  Divisions[1].Floor = 4;
  ExplorationState[kExplorationExploringDivision] = 1;
  SceneId = 21;
  BackgroundMode = 3;
  ASSERT_EQ(WriteCampaignSave(0), 1);
  ScrambleWorld();
  CurrentFloor = 0;
  ASSERT_EQ(ReadCampaignSave(0), 1);
  EXPECT_EQ(SceneId, 21);
  EXPECT_EQ(BackgroundMode, 3);
  EXPECT_EQ(CurrentFloor, 4);
}

// A saved exploration whose division, floor or room cannot be right resumes
// on the map with the exploration forgotten; a sound one keeps its room.
TEST_F(SaveFilesTest, DamagedDungeonSavesResumeOnTheMap) {
  struct Case {
    int division, status, floor, room, scene;
  };
  const Case cases[] = {{1, 3, 8, 92, 21}, {1, 2, 8, 92, 1}, {1, 3, 20, 92, 1},  {1, 3, -1, 92, 1},
                        {1, 3, 8, 196, 1}, {0, 3, 8, 92, 1}, {1500, 3, 8, 92, 1}};
  for (const Case& c : cases) {
    Divisions[1].Status = c.status;
    Divisions[1].Floor = c.floor;
    Divisions[1].FloorCell = c.room;
    ExplorationState[kExplorationExploringDivision] = c.division;
    ExplorationState[kExplorationCurrentDungeon] = 4;
    ExplorationState[kExplorationDungeonTurn] = 3;
    ScenarioState.InDungeon = 1;
    SceneId = 21;
    BackgroundMode = 3;
    ASSERT_EQ(WriteCampaignSave(0), 1);
    ScrambleWorld();
    ASSERT_EQ(ReadCampaignSave(0), 1);
    EXPECT_EQ(SceneId, c.scene) << c.division << " " << c.floor << " " << c.room;
    EXPECT_EQ(BackgroundMode, c.scene == 21 ? 3 : 1);
    EXPECT_EQ(ExplorationState[kExplorationDungeonTurn], c.scene == 21 ? 3 : 0);
    EXPECT_EQ(ExplorationState[kExplorationExploringDivision], c.scene == 21 ? c.division : 0);
    EXPECT_EQ(ScenarioState.InDungeon, c.scene == 21 ? 1 : 0);
    if (c.scene == 21) {
      EXPECT_EQ(CurrentFloor, c.floor);
    }
  }
}

// A fresh install has no savedata folder: the save makes it.
TEST_F(SaveFilesTest, SaveOnFreshInstallCreatesFolders) {
  ASSERT_FALSE(std::filesystem::exists(folder_ / "savedata"));
  ASSERT_EQ(WriteCampaignSave(5), 1);
  for (const CampaignSaveFile& f : CampaignSaveFiles) {
    EXPECT_EQ(std::filesystem::file_size(SlotFile(5, f.Name)), static_cast<uintmax_t>(f.Bytes))
        << f.Name;
  }
  EXPECT_TRUE(IsCampaignSlotValid(5));
}

// A slot that cannot be written is reported and never listed as valid; the
// saves counter does not count it.
TEST_F(SaveFilesTest, FailedSaveIsReportedAndNotListed) {
  // A file standing where the slot's folder should be.
  std::filesystem::create_directories(folder_ / "savedata");
  { std::ofstream(folder_ / "savedata" / "save4") << "x"; }
  EXPECT_EQ(WriteCampaignSave(4), 0);
  EXPECT_TRUE(HasSaveNotice("adata00.datを書き込めませんでした"));
  EXPECT_TRUE(HasSaveNotice("セーブに失敗しました"));
  EXPECT_FALSE(HasSaveNotice("セーブ完了"));
  EXPECT_EQ(ScenarioState.PlayStatistics[4], 0);
  EXPECT_FALSE(IsCampaignSlotValid(4));
}

// The file names in a slot folder.
std::vector<std::string> FolderListing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A save over a slot holding a game fails at its fifth table: the old game
// stays loadable byte for byte, no temporary file is left behind and the
// notice names the file.
TEST_F(SaveFilesTest, FailedSaveKeepsTheOldGame) {
  const char* fifth = CampaignSaveFiles[5].Name;
  namespace fs = std::filesystem;
  const fs::perms writeBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  struct Case {
    const char* Blocker;
    std::function<void(const fs::path&)> Block, Unblock;
  } cases[] = {
      {"a folder in the way", [](const fs::path& p) { fs::create_directory(p.string() + ".tmp"); },
       [](const fs::path& p) { fs::remove(p.string() + ".tmp"); }},
      {"a read-only file",
       [&](const fs::path& p) { fs::permissions(p, writeBits, fs::perm_options::remove); },
       [&](const fs::path& p) {
         fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Blocker);
    BuildWorld();
    SaveNotices.clear();
    ASSERT_EQ(WriteCampaignSave(6), 1);
    const int savesBefore = ScenarioState.PlayStatistics[4];
    fs::path blocked = SlotFile(6, fifth);
    c.Block(blocked);
    std::vector<std::vector<unsigned char>> before;
    for (const CampaignSaveFile& f : CampaignSaveFiles) {
      char path[64];
      BuildSlotFilePath(path, 6, f.Name);
      before.push_back(ReadGameBytes(path));
    }
    std::vector<std::string> listing = FolderListing(SlotFile(6, "adata00").parent_path());

    Countries[1].Fund = 1;
    PlayClock.Minute = 59;
    SaveNotices.clear();
    EXPECT_EQ(WriteCampaignSave(6), 0);
    EXPECT_TRUE(HasSaveNotice(std::string(fifth) + ".datを書き込めませんでした"));
    EXPECT_TRUE(HasSaveNotice("セーブに失敗しました"));
    EXPECT_EQ(ScenarioState.PlayStatistics[4], savesBefore);
    EXPECT_EQ(FolderListing(SlotFile(6, "adata00").parent_path()), listing);
    for (int f = 0; f < kCampaignSaveFileCount; f++) {
      char path[64];
      BuildSlotFilePath(path, 6, CampaignSaveFiles[f].Name);
      EXPECT_EQ(ReadGameBytes(path), before[f]) << CampaignSaveFiles[f].Name;
    }

    // The blocker taken away, the old game loads as it was.
    c.Unblock(blocked);
    ASSERT_TRUE(IsCampaignSlotValid(6));
    ScrambleWorld();
    ASSERT_EQ(ReadCampaignSave(6), 1);
    EXPECT_EQ(Countries[1].Fund, 12345);
    EXPECT_EQ(PlayClock.Hours, 12);
    EXPECT_WORLD_VALID();
  }
}

// A disk under the game folder with one fault at a time: a read-only slot
// folder, a short write of one file, a full disk, a refused move, a file
// whose read stops after Budget bytes though its size is whole. Served
// as a store, so the faults hold for a test run as root too.
namespace faultdisk {
enum Fault { kNone, kReadOnlyFolder, kShortWrite, kFullDisk, kRefusedRename, kShortRead };
std::filesystem::path Root;
Fault Kind = kNone;
std::string Target;  // a file name ("vkdata03.dat") or the folder ("savedata/save2/")
long Budget = 0;     // bytes the full disk still takes

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
bool InFolder(const std::string& rel) { return rel.compare(0, Target.size(), Target) == 0; }

struct Writer {
  FILE* file;
  long limit;  // bytes this file may still take, -1 any
};
ssize_t Write(void* cookie, const char* bytes, size_t n) {
  Writer& w = *static_cast<Writer*>(cookie);
  size_t take = n;
  if (w.limit >= 0 && take > static_cast<size_t>(w.limit)) take = static_cast<size_t>(w.limit);
  if (Kind == kFullDisk && take > static_cast<size_t>(Budget)) take = static_cast<size_t>(Budget);
  if (take == 0 && n > 0) {
    errno = ENOSPC;
    return -1;
  }
  size_t done = std::fwrite(bytes, 1, take, w.file);
  if (w.limit >= 0) w.limit -= static_cast<long>(done);
  if (Kind == kFullDisk) Budget -= static_cast<long>(done);
  return static_cast<ssize_t>(done);
}
ssize_t Read(void* cookie, char* bytes, size_t n) {
  Writer& w = *static_cast<Writer*>(cookie);
  if (static_cast<long>(n) > w.limit) n = static_cast<size_t>(w.limit);
  const size_t done = std::fread(bytes, 1, n, w.file);
  w.limit -= static_cast<long>(done);
  return static_cast<ssize_t>(done);
}
int Close(void* cookie) {
  Writer* w = static_cast<Writer*>(cookie);
  int r = std::fclose(w->file);
  delete w;
  return r;
}

FILE* Open(const std::string& rel, const char* mode) {
  const std::filesystem::path full = Root / rel;
  if (!std::strchr(mode, 'w')) {
    std::error_code e;
    if (!std::filesystem::is_regular_file(full, e)) return nullptr;
    FILE* file = std::fopen(full.c_str(), mode);
    if (file == nullptr || Kind != kShortRead || !EndsWith(rel, "/" + Target)) return file;
    return fopencookie(new Writer{file, Budget}, mode, {Read, nullptr, nullptr, Close});
  }
  if (Kind == kReadOnlyFolder && InFolder(rel)) {
    errno = EACCES;
    return nullptr;
  }
  std::error_code e;
  std::filesystem::create_directories(full.parent_path(), e);
  FILE* file = std::fopen(full.c_str(), mode);
  if (file == nullptr) return nullptr;
  long limit = -1;
  if (Kind == kShortWrite && EndsWith(rel, Target + ".tmp")) limit = 1000;
  return fopencookie(new Writer{file, limit}, mode, {nullptr, Write, nullptr, Close});
}
long Size(const std::string& rel) {
  std::error_code e;
  const std::filesystem::path full = Root / rel;
  if (!std::filesystem::is_regular_file(full, e)) return -1;
  return static_cast<long>(std::filesystem::file_size(full, e));
}
int Rename(const std::string& from, const std::string& to) {
  if (Kind == kReadOnlyFolder && InFolder(to)) return 0;
  if (Kind == kRefusedRename && EndsWith(to, "/" + Target)) return 0;
  return std::rename((Root / from).c_str(), (Root / to).c_str()) == 0 ? 1 : 0;
}
void Remove(const std::string& rel) {
  if (Kind == kReadOnlyFolder && InFolder(rel)) return;
  unlink((Root / rel).c_str());
}
const GameFileStore kStore = {Open, Size, Rename, Remove, nullptr};
}  // namespace faultdisk

// Another game in every table of the quest set (the rest of the world as it was).
void ScrambleQuestSet() {
  CampaignSaveFile files[kQuestSaveFileCount];
  const int n = BuildQuestSaveFiles(files);
  for (int f = 1; f < n; f++) {
    if (files[f].Table != nullptr) FillPattern(files[f].Table, files[f].Bytes, 700 + f);
  }
}

// Every file of a set folder with its bytes, by name.
std::vector<std::pair<std::string, std::vector<unsigned char>>> SetFolderFiles(
    const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, std::vector<unsigned char>>> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::vector<unsigned char> bytes(std::filesystem::file_size(e.path()));
    std::ifstream in(e.path(), std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.emplace_back(e.path().filename().string(), std::move(bytes));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A save over a set holding a game fails at one step, for each way a disk
// can fail and for both kinds of set (a campaign slot and the quest save):
// the old set stays byte for byte, with nothing left beside it, and loads.
TEST_F(SaveFilesTest, FailedReplacementKeepsTheOldSetLoadable) {
  namespace fs = std::filesystem;
  struct Case {
    const char* Name;
    faultdisk::Fault Kind;
    const char* Target;  // a file of the set
    int OnDisk;          // 1 a folder at the file's temporary name, 2 the file read-only; no store
  };
  static const Case cases[] = {
      {"a folder at the temporary name", faultdisk::kNone, "vkdata03", 1},
      {"a read-only file", faultdisk::kNone, "vsdata01", 2},
      {"a read-only folder", faultdisk::kReadOnlyFolder, "adata00", 0},
      {"a short write", faultdisk::kShortWrite, "vkdata05", 0},
      {"a full disk", faultdisk::kFullDisk, "adata00", 0},
      {"the first table's move refused", faultdisk::kRefusedRename, "adata01", 0},
      {"a middle table's move refused", faultdisk::kRefusedRename, "vsdata02", 0},
      {"the header's move refused", faultdisk::kRefusedRename, "adata00", 0},
  };
  const fs::perms writeBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (int quest = 0; quest <= 1; quest++) {
    const int index = quest ? kQuestSaveIndex : 2;
    const fs::path dir = folder_ / "savedata" / ("save" + std::to_string(index));
    auto save = [&] {
      FillSlotHeader();
      return quest ? WriteQuestSlotTables() : WriteSlotTables(index);
    };
    auto valid = [&] { return quest ? IsQuestSlotValid() : IsCampaignSlotValid(index); };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(quest ? "quest: " : "campaign: ") + c.Name);
      BuildWorld();
      ASSERT_EQ(save(), 1);
      const auto before = SetFolderFiles(dir);
      const std::string target = std::string(c.Target) + ".dat";
      const fs::path blocked = dir / target;
      if (c.OnDisk == 1) fs::create_directory(blocked.string() + ".tmp");
      if (c.OnDisk == 2) fs::permissions(blocked, writeBits, fs::perm_options::remove);
      faultdisk::Root = folder_;
      faultdisk::Kind = c.Kind;
      faultdisk::Target = c.Kind == faultdisk::kReadOnlyFolder
                              ? "savedata/save" + std::to_string(index) + "/"
                              : target;
      faultdisk::Budget = 3 * 1000 * 1000;
      if (!c.OnDisk) SetGameFileStore(&faultdisk::kStore);

      Countries[1].Fund = 1;
      PlayClock.Minute = 59;
      SaveNotices.clear();
      EXPECT_EQ(save(), 0);
      SetGameFileStore(nullptr);
      faultdisk::Kind = faultdisk::kNone;
      EXPECT_EQ(SaveNotices.size(), 1u);
      if (c.OnDisk == 1) fs::remove(blocked.string() + ".tmp");
      if (c.OnDisk == 2) fs::permissions(blocked, fs::perms::owner_write, fs::perm_options::add);

      EXPECT_TRUE(SetFolderFiles(dir) == before) << "the old set changed";
      ASSERT_TRUE(valid());
      if (quest) {
        ScrambleQuestSet();
      } else {
        ScrambleWorld();
      }
      if (quest) {
        ASSERT_EQ(ReadQuestSlotTables(), 1);
      } else {
        ASSERT_EQ(ReadCampaignSave(index), 1);
      }
      EXPECT_EQ(Countries[1].Fund, 12345);
      EXPECT_EQ(PlayClock.Hours, 12);
      fs::remove_all(dir);
    }
  }
}

// A set whose character and base names (and every other text) hold no zero
// byte: after the load each text ends inside its field, so a %s of a name
// stays inside its table.
TEST_F(SaveFilesTest, TextsOfALoadedSetEndInsideTheirFields) {
  struct Case {
    const char* File;
    const char* Table;
    int Rows, FieldSize;
    const char* (*Field)(int row);
  };
  static const Case cases[] = {
      {"vkdata00", "character names", kCharacterRows, 32,
       [](int r) -> const char* { return CharacterNames[r].Text; }},
      {"vmdata01", "base names", kBaseRows, 32,
       [](int r) -> const char* { return BaseNames[r].Text; }},
      {"vsdata00", "country names", kCountryRows, 32,
       [](int r) -> const char* { return CountryNames[r].Text; }},
      {"vkdata01", "character lines", kCharacterRows, 64,
       [](int r) -> const char* { return CharacterLineSets[r].Lines[3].Text; }},
      {"vgdata02", "division item names", kDivisionRows, 32,
       [](int r) -> const char* { return DivisionItemNameSets[r].Names[2].Text; }},
      {"vbdata00", "quest shop names", kQuestShopItemRows, 32,
       [](int r) -> const char* { return QuestShopItemNames[r].Text; }},
  };
  for (int quest = 0; quest <= 1; quest++) {
    for (const Case& c : cases) {
      const bool questOnly = std::strcmp(c.File, "vbdata00") == 0;
      if (questOnly && !quest) continue;
      SCOPED_TRACE(std::string(quest ? "quest: " : "campaign: ") + c.Table);
      BuildWorld();
      FillSlotHeader();
      const int index = quest ? kQuestSaveIndex : 1;
      ASSERT_EQ(quest ? WriteQuestSlotTables() : WriteSlotTables(index), 1);
      char path[64];
      BuildSlotFilePath(path, index, c.File);
      std::vector<unsigned char> bytes = ReadGameBytes(path);
      ASSERT_FALSE(bytes.empty());
      std::fill(bytes.begin(), bytes.end(), 'A');
      FILE* f = OpenGameFile(path, "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      if (quest) {
        ASSERT_TRUE(IsQuestSlotValid());
        ASSERT_EQ(ReadQuestSlotTables(), 1);
      } else {
        ASSERT_EQ(ReadCampaignSave(index), 1);
      }
      for (int row = 1; row < c.Rows; row++) {  // the last rows too
        const char* text = c.Field(row);
        ASSERT_NE(std::memchr(text, 0, c.FieldSize), nullptr) << row;
        char shown[160];
        EXPECT_LT(std::snprintf(shown, sizeof shown, "%s", text), c.FieldSize) << row;
      }
    }
  }
}

// The slot is saved but a system file is not: the outcome says so, and the
// system file's own notice names it.
TEST_F(SaveFilesTest, FailedSettingsWriteStillSavesTheSlot) {
  for (const char* file : {"kan.dat", "sy00.dat"}) {
    SCOPED_TRACE(file);
    std::filesystem::path blocked = folder_ / "savedata" / "save7" / file;
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(blocked);
    SaveNotices.clear();
    EXPECT_EQ(WriteCampaignSave(1), 1);
    EXPECT_TRUE(HasSaveNotice(std::string(file) + "を書き込めませんでした"));
    EXPECT_TRUE(HasSaveNotice("セーブ完了"));
    EXPECT_FALSE(HasSaveNotice("セーブに失敗しました"));
    EXPECT_TRUE(IsCampaignSlotValid(1));
    ScrambleWorld();
    ASSERT_EQ(ReadCampaignSave(1), 1);
    EXPECT_EQ(Countries[1].Fund, 12345);
    EXPECT_WORLD_VALID();
    std::filesystem::remove_all(blocked);
    BuildWorld();
  }
}

// A damaged or edited slot with a filled row 0 and ids far out of range
// loads with row 0 empty and every id in its table.
TEST_F(SaveFilesTest, LoadEmptiesRowZeroAndDropsBadIds) {
  CharacterStates[0].Status = 1;
  CharacterStates[0].Country = 1;
  CharacterProfiles[0].PersonalId = 77;
  SetName(CharacterNames[0].Text, 32, "ゼロ");
  Countries[0].Sovereign = 2;
  Countries[0].Fund = 999;
  Divisions[0].Members[0] = 3;
  Bases[0].Owner = 1;
  Storehouses[0].Slots[0].ItemId = 5;
  DivisionItemSets[0].Slots[0].ItemId = 12;
  Relations[0][1].Friendship = 50;
  Relations[1][0].Friendship = 50;
  DungeonObjects[0].Kind = 2;
  CharacterStates[2].Base = 1 << 30;
  Divisions[1].HomeBase = -7;
  RecountCountryResources(1);  // the counts of the edited world, as a save holds them
  ASSERT_EQ(WriteCampaignSave(3), 1);
  ScrambleWorld();
  ASSERT_EQ(ReadCampaignSave(3), 1);
  EXPECT_EQ(CharacterStates[0].Status, 0);
  EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
  EXPECT_EQ(Countries[0].Fund, 0);
  EXPECT_EQ(Divisions[0].Members[0], 0);
  EXPECT_EQ(Storehouses[0].Slots[0].ItemId, 0);
  EXPECT_EQ(CharacterStates[2].Base, 0);
  EXPECT_EQ(Divisions[1].HomeBase, 0);
  EXPECT_EQ(Countries[1].Fund, 12345);
  EXPECT_WORLD_VALID();
}

// Slots 1 and 3 saved, slot 2 missing: both are listed.
TEST_F(SaveFilesTest, SlotListShowsSlotsAfterAGap) {
  ASSERT_EQ(WriteCampaignSave(0), 1);
  ASSERT_EQ(WriteCampaignSave(2), 1);
  SaveSlotHeader headers[kSaveSlotCount];
  ReadSlotHeaders(headers);
  EXPECT_EQ(headers[0].InUse, 1);
  EXPECT_EQ(headers[1].InUse, 0);
  EXPECT_EQ(headers[2].InUse, 1);
  EXPECT_EQ(headers[2].InstallIdA, 4711);
}

// Damaged slots are listed as damaged (another install's as empty) and
// refused; nothing of the running game changes.
TEST_F(SaveFilesTest, DamagedSlotIsRefusedAndGameUnchanged) {
  struct Case {
    const char* Name;
    void (*Damage)(SaveFilesTest* t);
    int Listed;        // the slot's InUse in the list: damaged, or empty when another install's
    const char* Told;  // the refusal: a missing or cut file by name
  };
  static const char kRefused[] = "このデータは壊れているためロードできません";
  static const Case cases[] = {
      {"truncated table", [](SaveFilesTest* t) { t->Truncate(1, "vkdata03", 1); }, kSlotDamaged,
       "vkdata03.datが壊れています"},
      {"truncated header", [](SaveFilesTest* t) { t->Truncate(1, "adata00", 4); }, kSlotDamaged,
       "adata00.datが壊れています"},
      {"overlong table",
       [](SaveFilesTest* t) { std::ofstream(t->SlotFile(1, "vedata03"), std::ios::app) << "zz"; },
       kSlotDamaged, "vedata03.datが壊れています"},
      {"missing table",
       [](SaveFilesTest* t) { std::filesystem::remove(t->SlotFile(1, "vgdata02")); }, kSlotDamaged,
       "vgdata02.datが壊れています"},
      {"missing header",
       [](SaveFilesTest* t) { std::filesystem::remove(t->SlotFile(1, "adata00")); }, kSlotDamaged,
       "adata00.datが壊れています"},
      {"header not in use",
       [](SaveFilesTest* t) {
         SaveSlotHeader h = t->ReadHeader(1);
         h.InUse = 0;
         t->WriteHeader(1, h);
       },
       kSlotDamaged, kRefused},
      {"other install A",
       [](SaveFilesTest* t) {
         SaveSlotHeader h = t->ReadHeader(1);
         h.InstallIdA++;
         t->WriteHeader(1, h);
       },
       0, kRefused},
      {"other install B",
       [](SaveFilesTest* t) {
         SaveSlotHeader h = t->ReadHeader(1);
         h.InstallIdB = 0;
         t->WriteHeader(1, h);
       },
       0, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BuildWorld();
    ASSERT_EQ(WriteCampaignSave(1), 1);
    c.Damage(this);
    ScrambleWorld();
    SceneId = 1;
    BackgroundMode = 1;
    MapScrollX = 64;
    TableSnapshot running = SnapshotSlotTables();
    SaveNotices.clear();

    SaveSlotHeader headers[kSaveSlotCount];
    ReadSlotHeaders(headers);
    EXPECT_EQ(headers[1].InUse, c.Listed);
    EXPECT_FALSE(IsCampaignSlotValid(1));
    EXPECT_EQ(ReadCampaignSave(1), 0);
    EXPECT_TRUE(HasSaveNotice(c.Told));
    EXPECT_EQ(SaveNotices.size(), 1u);
    EXPECT_EQ(DiffSlotTables(running), "");
    EXPECT_EQ(SceneId, 1);
    EXPECT_EQ(MapScrollX, 64);
  }
}

// Same-size damage that breaks the world's rules: the load is refused with
// the damaged notice and nothing of the set is kept, for both kinds of set.
TEST_F(SaveFilesTest, ASetBreakingTheWorldRulesIsRefusedWhole) {
  struct Case {
    const char* Name;
    void (*Break)();
    int InQuestSet;  // the broken table is one of the quest set's
  };
  static const Case cases[] = {
      {"a relation one-sided", [] { Relations[1][2].Friendship += 7; }, 0},
      {"a member not pointing back",
       [] { CharacterStates[Divisions[1].Members[1]].DivisionSlot = 4; }, 1},
      {"a country count off", [] { Countries[1].CharacterCount += 1; }, 1},
      {"a base count off", [] { Bases[1].DivisionCount += 2; }, 1},
      {"a fund out of range", [] { Countries[1].Fund = -5; }, 1},
      {"a storehouse item of no item", [] { Storehouses[1].Slots[2].ItemId = 99999; }, 1},
  };
  for (int quest = 0; quest <= 1; quest++) {
    for (const Case& c : cases) {
      if (quest && !c.InQuestSet) continue;
      SCOPED_TRACE(std::string(quest ? "quest: " : "campaign: ") + c.Name);
      BuildWorld();
      ASSERT_TRUE(CheckWorldInvariants().empty());
      c.Break();
      ASSERT_FALSE(CheckWorldInvariants().empty());
      FillSlotHeader();
      ASSERT_EQ(quest ? WriteQuestSlotTables() : WriteSlotTables(4), 1);
      if (quest) {
        ScrambleQuestSet();
      } else {
        ScrambleWorld();
      }
      SceneId = 1;
      BackgroundMode = 1;
      PlayClock.Hours = 77;
      const TableSnapshot running = SnapshotSlotTables();
      SaveNotices.clear();
      if (quest) {
        ASSERT_TRUE(IsQuestSlotValid());
        EXPECT_EQ(ReadQuestSlotTables(), 0);
      } else {
        ASSERT_TRUE(IsCampaignSlotValid(4));
        EXPECT_EQ(ReadCampaignSave(4), 0);
        EXPECT_TRUE(HasSaveNotice("このデータは壊れているためロードできません"));
      }
      EXPECT_EQ(DiffSlotTables(running), "");
      EXPECT_EQ(PlayClock.Hours, 77);
      EXPECT_EQ(SceneId, 1);
    }
  }
}

// The files of the tables the load checks the world's rules on.
bool IsCheckedSlotFile(const std::string& name) {
  for (const char* checked : {"vkdata02", "vkdata03", "vmdata00", "vmdata03", "vsdata01",
                              "vsdata02", "vsdata03", "vsdata04", "vgdata00", "vgdata01"}) {
    if (name == checked) return true;
  }
  return false;
}

// A file whose read stops short after its size was found whole (a disk
// failing during the load): the set is refused with the file named. A
// checked table's file stops the first pass (every table as it was); another
// table's file stops the second (the checked tables go back). The reads
// stop past the first part of their tables, or in the middle of a small one.
TEST_F(SaveFilesTest, AReadFailingDuringTheLoadPutsTheCheckedTablesBack) {
  struct Case {
    const char* File;
    long Budget;  // bytes the file gives
    int Checked;  // its table is one the rules are checked on
  };
  static const Case cases[] = {
      {"vsdata02", 2000000, 1},  // storehouses, 2.6 MB
      {"vsdata04", 1000, 1},     // relations, in the first part
      {"vmdata00", 1400000, 1},  // map cells, near the end
      {"vkdata01", 3000000, 0},  // character lines, 4.1 MB
      {"vgdata03", 100, 0},
  };
  std::vector<int> checkedFiles;
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    if (IsCheckedSlotFile(CampaignSaveFiles[f].Name)) checkedFiles.push_back(f);
  }
  ASSERT_EQ(checkedFiles.size(), 10u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    BuildWorld();
    FillSlotHeader();
    ASSERT_EQ(WriteSlotTables(5), 1);
    // A load that passes first, so the kept copy holds another world.
    for (int f : checkedFiles)
      FillPattern(CampaignSaveFiles[f].Table, CampaignSaveFiles[f].Bytes, 900 + f);
    ASSERT_EQ(ReadSlotTables(5), 1);
    ScrambleWorld();
    PlayClock.Hours = 77;
    const TableSnapshot running = SnapshotSlotTables();
    faultdisk::Root = folder_;
    faultdisk::Kind = faultdisk::kShortRead;
    faultdisk::Target = std::string(c.File) + ".dat";
    faultdisk::Budget = c.Budget;
    SetGameFileStore(&faultdisk::kStore);
    SaveNotices.clear();
    EXPECT_EQ(ReadSlotTables(5), 0);
    SetGameFileStore(nullptr);
    faultdisk::Kind = faultdisk::kNone;
    EXPECT_EQ(SaveNotices, std::vector<std::string>{std::string(c.File) + "がありません"});
    EXPECT_EQ(PlayClock.Hours, 77);
    if (c.Checked) {
      EXPECT_EQ(DiffSlotTables(running), "");
    } else {
      for (int f : checkedFiles) {
        EXPECT_EQ(std::memcmp(running[f - 1].data(), CampaignSaveFiles[f].Table,
                              CampaignSaveFiles[f].Bytes),
                  0)
            << CampaignSaveFiles[f].Name;
      }
    }
  }
}

// The tables a refused load puts back hold long empty stretches (a game's
// tables are mostly empty rows) between filled bytes: every such shape comes
// back byte for byte, whether the set broke the world's rules, a checked
// table's file stopped short or another table's file did.
TEST_F(SaveFilesTest, ARefusedLoadPutsBackEmptyAndFilledStretchesExactly) {
  struct Shape {
    const char* Name;
    void (*Fill)(unsigned char* table, size_t bytes, unsigned seed);
  };
  static const Shape shapes[] = {
      {"all zeros", [](unsigned char*, size_t, unsigned) {}},
      {"only the last byte", [](unsigned char* t, size_t n, unsigned) { t[n - 1] = 0x5A; }},
      {"only the first byte", [](unsigned char* t, size_t, unsigned) { t[0] = 0xA5; }},
      // Bytes at both sides of every 4 KB boundary but one in three, and
      // the last 40 bytes filled.
      {"bytes at the edges of 4 KB stretches",
       [](unsigned char* t, size_t n, unsigned) {
         for (size_t at = 4096, k = 0; at < n; at += 4096, k++) {
           if (k % 3 == 2) continue;
           t[at - 1] = static_cast<unsigned char>(k + 1);
           t[at] = static_cast<unsigned char>(k + 2);
         }
         for (size_t at = n > 40 ? n - 40 : 0; at < n; at++) t[at] = 0x33;
       }},
      {"a filled first third",
       [](unsigned char* t, size_t n, unsigned seed) {
         FillPattern(t, static_cast<int>(n / 3), seed);
       }},
      {"filled whole", [](unsigned char* t, size_t n,
                          unsigned seed) { FillPattern(t, static_cast<int>(n), seed); }},
  };
  struct Refusal {
    const char* Name;
    const char* ShortFile;  // nullptr: the set breaks the world's rules
    long Budget;
  };
  static const Refusal refusals[] = {
      {"the world's rules broken", nullptr, 0},
      {"storehouses' file stopped", "vsdata02", 1500000},
      {"character lines' file stopped", "vkdata01", 3000000},
  };
  for (const Refusal& r : refusals) {
    BuildWorld();
    if (r.ShortFile == nullptr) Relations[1][2].Friendship += 7;
    FillSlotHeader();
    ASSERT_EQ(WriteSlotTables(6), 1);
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(r.Name) + ", running tables: " + shape.Name);
      for (int f = 1; f < kCampaignSaveFileCount; f++) {
        const CampaignSaveFile& file = CampaignSaveFiles[f];
        if (file.Table == nullptr) continue;
        std::memset(file.Table, 0, file.Bytes);
        shape.Fill(static_cast<unsigned char*>(file.Table), static_cast<size_t>(file.Bytes),
                   700 + f);
      }
      const TableSnapshot running = SnapshotSlotTables();
      if (r.ShortFile != nullptr) {
        faultdisk::Root = folder_;
        faultdisk::Kind = faultdisk::kShortRead;
        faultdisk::Target = std::string(r.ShortFile) + ".dat";
        faultdisk::Budget = r.Budget;
        SetGameFileStore(&faultdisk::kStore);
      }
      EXPECT_EQ(ReadSlotTables(6), 0);
      SetGameFileStore(nullptr);
      faultdisk::Kind = faultdisk::kNone;
      if (std::string(r.Name) == "character lines' file stopped") {
        // The second pass: only the checked tables go back.
        for (int f = 1; f < kCampaignSaveFileCount; f++) {
          const std::string name = CampaignSaveFiles[f].Name;
          if (!IsCheckedSlotFile(name)) continue;
          EXPECT_EQ(std::memcmp(running[f - 1].data(), CampaignSaveFiles[f].Table,
                                CampaignSaveFiles[f].Bytes),
                    0)
              << name;
        }
      } else {
        EXPECT_EQ(DiffSlotTables(running), "");
      }
    }
  }
}

// In the list a damaged slot is drawn unlike an empty one and, in load
// mode, cannot be chosen.
TEST_F(SaveFilesTest, DamagedSlotIsListedAsDamaged) {
  NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
  ASSERT_NE(NormalFont, -1);
  CurrentFont = NormalFont;
  CurrentTextColour = MakeColor(255, 255, 255);
  SaveSlotHeader headers[kSaveSlotCount] = {};
  headers[2].InUse = kSlotDamaged;
  auto rowPixels = [](int slot) {
    std::vector<uint32_t> px;
    const int y = 212 + 25 * slot;
    for (int dy = 0; dy < 16; dy++) {
      for (int x = 300; x < 545; x++) px.push_back(PixelAt(x, y + dy));
    }
    return px;
  };
  MousePosition[0] = 400;
  MousePosition[1] = 212 + 25 * 2 + 5;
  ClearBackBuffer(0);
  // It can be clicked in the load list: the load tells which file is damaged.
  EXPECT_EQ(DrawSlotList(headers, 1), 3);
  EXPECT_NE(rowPixels(2), rowPixels(3));  // slot 3 is empty
  EXPECT_EQ(rowPixels(3), rowPixels(4));
  // In save mode it can be written over.
  ClearBackBuffer(0);
  EXPECT_EQ(DrawSlotList(headers, 0), 3);
}

// A settings file that is missing, short or all zeros gives the default
// settings: the window frames are drawn, and the next save writes them.
TEST_F(SaveFilesTest, MissingShortOrZeroedSettingsGiveTheDefaults) {
  const struct Settings defaults = DefaultSettings();
  EXPECT_EQ(defaults.WindowAlpha, 220);
  EXPECT_EQ(defaults.WindowColor[1], 255);
  const struct {
    const char* name;
    int bytes;  // -1 no file
  } cases[] = {{"missing", -1}, {"empty", 0}, {"short", 127}, {"zeroed", 128}};
  WindowFrameImages[0] = MakeSolidImage(75, 75, 0x404040);
  WindowFrameImages[1] = MakeSolidImage(75, 75, 0x808080);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder_ / "savedata" / "save7" / "kan.dat");
    // A short file holds what a whole one would: its own values must not leak in.
    if (c.bytes >= 0) {
      std::vector<char> bytes(static_cast<size_t>(c.bytes), c.bytes == 128 ? 0 : 1);
      WriteGameFile("savedata/save7/kan.dat", bytes);
    }
    std::memset(&Settings, 0x11, sizeof Settings);
    EXPECT_EQ(ReadSettingsFile(), c.bytes == 128 ? 1 : 0);
    EXPECT_EQ(std::memcmp(&Settings, &defaults, sizeof defaults), 0);

    ClearBackBuffer(0);
    DrawWindowFrame(100, 100, 200, 100, -1);
    EXPECT_NE(GetBackBufferPixels()[150 * 800 + 200] & 0xFFFFFF, 0u) << "the window is drawn";

    ASSERT_EQ(WriteCampaignSave(0), 1);
    std::vector<unsigned char> written = ReadGameBytes("savedata\\save7\\kan.dat");
    ASSERT_EQ(written.size(), sizeof defaults);
    EXPECT_EQ(std::memcmp(written.data(), &defaults, sizeof defaults), 0);
  }
  for (int& image : WindowFrameImages) image = -1;
}

// Each word outside its range reads as its default; the window colour and
// opacity fall back together.
TEST_F(SaveFilesTest, SettingsOutOfRangeReadAsTheirDefaults) {
  struct Case {
    int word;
    int32_t value;
    int32_t read;    // the word after reading
    int windowBack;  // 1: the window words are the defaults
  };
  const Case cases[] = {
      {0, 7, 0, 0},      {0, 1, 1, 0},         {1, 5, 0, 0},
      {31, -3, 0, 0},    {2, -1, 0, 0},        {2, 1, 1, 0},
      {2, 2, 0, 0},      {5, INT32_MIN, 0, 0}, {7, -1, 0, 0},
      {7, 5, 5, 0},      {7, 6, 0, 0},         {15, INT32_MAX, 0, 0},
      {16, -1, 255, 1},  {16, 0, 0, 0},        {17, 255, 255, 0},
      {18, 256, 255, 1}, {19, 0, 220, 1},      {19, 1, 1, 0},
      {19, 255, 255, 0}, {19, 256, 220, 1},    {19, INT32_MIN, 220, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << c.word << " = " << c.value);
    int32_t words[32] = {};
    words[16] = 10;
    words[17] = 20;
    words[18] = 30;
    words[19] = 40;
    words[c.word] = c.value;
    const char* p = reinterpret_cast<const char*>(words);
    WriteGameFile("savedata/save7/kan.dat", std::vector<char>(p, p + sizeof words));
    ASSERT_EQ(ReadSettingsFile(), 1);
    const int32_t* read = reinterpret_cast<const int32_t*>(&Settings);
    EXPECT_EQ(read[c.word], c.read);
    if (c.windowBack) {
      EXPECT_EQ(Settings.WindowColor[0], 255);
      EXPECT_EQ(Settings.WindowAlpha, 220);
    } else if (c.word < 16) {
      EXPECT_EQ(Settings.WindowColor[0], 10);
      EXPECT_EQ(Settings.WindowAlpha, 40);
    }
  }
}

}  // namespace

namespace {

// The game installs every table above the records into its slot file.
TEST(SaveTableRegistrationTest, EverySlotFileHasItsTableOnceTheGameIsInstalled) {
  for (const CampaignSaveFile& f : CampaignSaveFiles) EXPECT_NE(f.Table, nullptr) << f.Name;
}

}  // namespace

// A save stopped part-way through its switch (the process killed, or the
// disk refusing moves): the next start finds the set old or new whole,
// nothing beside it, and tells the player which.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "model/model_hooks.h"
#include "model/system_files.h"
#include "strategy/campaign_saves.h"
#include "tests/frame/frame_fixture.h"
#include "tests/model/save_world_support.h"
#include "tests/support/world_invariants.h"

namespace {

namespace fs = std::filesystem;

// A disk that stops taking changes at a chosen point. Killed: the first
// Limit counted changes go through, then nothing more reaches the disk (as
// when the process dies after the Limit-th). Refused: moves after the first
// Limit fail, all else works. Read-only: no change at all.
namespace stopdisk {
enum Mode { kKilled, kRefused, kReadOnly };
fs::path Root;
Mode Kind = kKilled;
int Limit = 0;
int CountEveryChange = 0;  // 0: only moves count
int Done = 0;
bool Dead = false;
bool HeaderMoved = false;  // the header's temporary took its place

void Reset(Mode kind, int limit, int everyChange) {
  Kind = kind;
  Limit = limit;
  CountEveryChange = everyChange;
  Done = 0;
  Dead = false;
  HeaderMoved = false;
}

bool Allow(bool move) {
  if (Dead || Kind == kReadOnly) return false;
  if (Kind == kRefused) return !move || Done++ < Limit;
  if (!move && !CountEveryChange) return true;
  if (Done >= Limit) {
    Dead = true;
    return false;
  }
  if (++Done == Limit) Dead = true;  // this change is the last
  return true;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

FILE* Open(const std::string& rel, const char* mode) {
  const fs::path full = Root / rel;
  std::error_code e;
  if (!std::strchr(mode, 'w') && !std::strchr(mode, 'a')) {
    if (!fs::is_regular_file(full, e)) return nullptr;
    return std::fopen(full.c_str(), mode);
  }
  if (!Allow(false)) {
    errno = EROFS;
    return nullptr;
  }
  fs::create_directories(full.parent_path(), e);
  return std::fopen(full.c_str(), mode);
}
long Size(const std::string& rel) {
  std::error_code e;
  const fs::path full = Root / rel;
  if (!fs::is_regular_file(full, e)) return -1;
  return static_cast<long>(fs::file_size(full, e));
}
int Rename(const std::string& from, const std::string& to) {
  if (!Allow(true)) return 0;
  const int ok = std::rename((Root / from).c_str(), (Root / to).c_str()) == 0;
  if (ok && EndsWith(to, "/adata00.dat") && EndsWith(from, ".tmp")) HeaderMoved = true;
  return ok;
}
void Remove(const std::string& rel) {
  if (Allow(false)) unlink((Root / rel).c_str());
}
const GameFileStore kStore = {Open, Size, Rename, Remove, nullptr};
}  // namespace stopdisk

using FolderFiles = std::vector<std::pair<std::string, std::vector<unsigned char>>>;

// Every file of a folder with its bytes, by name.
FolderFiles ReadFolder(const fs::path& dir) {
  FolderFiles out;
  std::error_code e;
  if (!fs::is_directory(dir, e)) return out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::vector<unsigned char> bytes(fs::file_size(entry.path()));
    std::ifstream in(entry.path(), std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.emplace_back(entry.path().filename().string(), std::move(bytes));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void WriteFolder(const fs::path& dir, const FolderFiles& files) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

std::string Names(const FolderFiles& files) {
  std::string out;
  for (const auto& f : files) out += f.first + " ";
  return out;
}

// The names of files that are not in both folders with the same bytes.
std::string Differing(const FolderFiles& a, const FolderFiles& b) {
  std::string out;
  for (const auto& f : a) {
    if (std::find(b.begin(), b.end(), f) == b.end()) out += f.first + " ";
  }
  return out;
}

enum Held { kHeldOld, kHeldNew, kHeldEmpty, kHeldDamaged };

// The notice of a start that found the set half switched.
std::string RecoveryNotice(int quest, int index, Held held) {
  std::string set = quest ? "クエストのデータ" : "Data" + std::to_string(index + 1);
  const char* holds = held == kHeldNew   ? "セーブしたゲームです"
                      : held == kHeldOld ? "セーブ前のゲームです"
                                         : "空きです";
  return "前回のセーブが完了していませんでした。" + set + "は" + holds;
}

// The sanitizer build runs the sweeps below at every few K (their ends
// always): at every K they would take most of an hour there. The normal
// build sweeps every K.
#ifdef TARNVEIL_SANITIZED
constexpr int kSweepStride = 7;
#else
constexpr int kSweepStride = 1;
#endif

class InterruptedSaveTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Hundreds of saves of some megabytes: in memory where the system has it.
    std::error_code e;
    if (fs::is_directory("/dev/shm", e)) {
      fs::remove_all(folder_);
      folder_ = fs::path("/dev/shm") / folder_.filename();
      fs::remove_all(folder_, e);
      fs::create_directories(folder_);
      SetGameFolder(folder_.c_str());
    }
    StartHeadless(1);
    SaveNotices.clear();
    NoticeHook = CaptureSaveNotice;
    stopdisk::Root = folder_;
    // No progress window: its frames move the map's animation steps, so
    // two saves of one world would differ in the map cells.
    progress_ = ModelHooks.Progress;
    ModelHooks.Progress = nullptr;
    // The quest set's own tables as the program starts, for every case.
    CampaignSaveFile files[kQuestSaveFileCount];
    const int n = BuildQuestSaveFiles(files);
    for (int f = n - 2; f < n; f++) {
      const unsigned char* p = static_cast<const unsigned char*>(files[f].Table);
      shopStart_.emplace_back(p, p + files[f].Bytes);
    }
  }
  void RestoreShopTables() {
    CampaignSaveFile files[kQuestSaveFileCount];
    const int n = BuildQuestSaveFiles(files);
    for (int f = n - 2; f < n; f++)
      std::memcpy(files[f].Table, shopStart_[f - n + 2].data(), files[f].Bytes);
  }
  void TearDown() override {
    ModelHooks.Progress = progress_;
    SetGameFileStore(nullptr);
    NoticeHook = nullptr;
    ZeroSavedTables();
    HeadlessTest::TearDown();
  }

  // The old game: the world of the save tests at 21:05.
  void BuildOldGame() {
    ZeroSavedTables();  // nothing of an earlier case's world
    RestoreShopTables();
    PlayClock = {};
    SetSavedClock();
    BuildSavedWorld();
    SystemRecord.InstallIdA = 4711;
    SystemRecord.InstallIdB = 815;
  }
  // The new game: the same world played on, other gold and names, other
  // flags and chronicle, saved at 22:40.
  void BuildNewGame() {
    BuildOldGame();
    PlayClock.Hour = 22;
    PlayClock.Minute = 40;
    PlayClock.Hours = 13;
    Countries[1].Fund = 777;
    Countries[1].Prestige = 91;
    Bases[1].Wealth = 640;
    Divisions[1].Gold = 90;
    CharacterStates[2].Level = 9;
    SetName(CharacterNames[1].Text, 32, "アルドII");
    SetName(BaseNames[1].Text, 32, "新ハイネル城");
    SetName(CountryNames[1].Text, 32, "新ハイネル");
    FillPattern(EventFlags, sizeof EventFlags, 31);
    FillPattern(Chronicle, sizeof Chronicle, 32);
    FillPattern(ChestItems, sizeof ChestItems, 33);
    FillPattern(CharacterFacePalettes, sizeof CharacterFacePalettes, 34);
    for (CharacterFacePalette& p : CharacterFacePalettes) ClampFaceColours(&p);
    FillPattern(&DungeonObjects[1], sizeof DungeonObjects[1] * 20, 35);
    MaterialStocks[1].Amounts[3] = 55;
    ScenarioState.TotalTurn = 12;
  }

  // The tables a save writes, the clock and the install ids: a world set
  // back by copying rather than rebuilt for every case.
  struct WorldImage {
    std::vector<std::vector<unsigned char>> Tables;
    struct PlayClock Clock;
    struct SystemRecord Install;
  };
  static std::vector<CampaignSaveFile> SavedTables() {
    std::vector<CampaignSaveFile> out;
    for (const CampaignSaveFile& f : CampaignSaveFiles) {
      if (f.Table != nullptr) out.push_back(f);
    }
    CampaignSaveFile files[kQuestSaveFileCount];
    const int n = BuildQuestSaveFiles(files);
    out.push_back(files[n - 2]);
    out.push_back(files[n - 1]);
    return out;
  }
  static WorldImage TakeImage() {
    WorldImage image{{}, PlayClock, SystemRecord};
    for (const CampaignSaveFile& f : SavedTables()) {
      const unsigned char* p = static_cast<const unsigned char*>(f.Table);
      image.Tables.emplace_back(p, p + f.Bytes);
    }
    return image;
  }
  static void PutImage(const WorldImage& image) {
    const std::vector<CampaignSaveFile> tables = SavedTables();
    for (size_t t = 0; t < tables.size(); t++)
      std::memcpy(tables[t].Table, image.Tables[t].data(), image.Tables[t].size());
    PlayClock = image.Clock;
    SystemRecord = image.Install;
  }
  // Another game in the set's tables (the load reads only those).
  static void ScrambleSet(int quest) {
    CampaignSaveFile files[kQuestSaveFileCount];
    const int n = BuildQuestSaveFiles(files);
    if (!quest) {
      for (int f = 1; f < kCampaignSaveFileCount; f++) {
        const CampaignSaveFile& t = CampaignSaveFiles[f];
        if (t.Table != nullptr) FillPattern(t.Table, t.Bytes, 1000 + f);
      }
      return;
    }
    for (int f = 1; f < n; f++) {
      if (files[f].Table != nullptr) FillPattern(files[f].Table, files[f].Bytes, 700 + f);
    }
  }

  int Save(int quest, int index) {
    FillSlotHeader();
    return quest ? WriteQuestSlotTables() : WriteSlotTables(index);
  }
  std::vector<std::vector<unsigned char>> shopStart_;
  WorldImage newImage_;
  void (*progress_)(const char*, int) = nullptr;
  fs::path Dir(int index) const { return folder_ / "savedata" / ("save" + std::to_string(index)); }

  // The set's folder with the old game (or none) and with the new game,
  // each saved on a sound disk.
  void TakeReferences(int quest, int index, FolderFiles* old, FolderFiles* fresh) {
    fs::remove_all(Dir(index));
    BuildNewGame();
    newImage_ = TakeImage();
    ASSERT_EQ(Save(quest, index), 1);
    *fresh = ReadFolder(Dir(index));
    fs::remove_all(Dir(index));
    BuildOldGame();
    ASSERT_EQ(Save(quest, index), 1);
    *old = ReadFolder(Dir(index));
    ASSERT_EQ(fresh->size(), old->size());
    ASSERT_EQ(Names(*old), Names(*fresh));
    ASSERT_FALSE(*old == *fresh);
  }

  // The set put back to `old`, then the new game saved over it on the
  // stopping disk; true when the save went through.
  bool InterruptedSave(int quest, int index, const FolderFiles& old, stopdisk::Mode mode, int limit,
                       int everyChange) {
    if (old.empty()) {
      fs::remove_all(Dir(index));
    } else {
      WriteFolder(Dir(index), old);
    }
    PutImage(newImage_);
    stopdisk::Reset(mode, limit, everyChange);
    SetGameFileStore(&stopdisk::kStore);
    const int saved = Save(quest, index);
    SetGameFileStore(nullptr);
    return saved == 1;
  }

  // A new start: another world in memory, the start-up's recovery, the
  // list; then the load of the set. What the set held, checked against
  // the folder references byte for byte.
  Held StartAndLoad(int quest, int index, const FolderFiles& old, const FolderFiles& fresh,
                    bool load = true) {
    if (load) ScrambleSet(quest);
    SaveNotices.clear();
    RecoverInterruptedSaves();
    SaveSlotHeader headers[kSaveSlotCount];
    ReadSlotHeaders(headers);
    const FolderFiles now = ReadFolder(Dir(index));
    const int listed = quest ? IsQuestSlotValid() : headers[index].InUse;
    if (now == old && !old.empty()) {
      EXPECT_EQ(listed, 1);
      if (!quest) {
        EXPECT_EQ(headers[index].Minute, 5);
      }
      if (!load) return kHeldOld;
      EXPECT_EQ(quest ? ReadQuestSlotTables() : ReadCampaignSave(index), 1);
      EXPECT_EQ(Countries[1].Fund, 12345);
      EXPECT_EQ(PlayClock.Hours, 12);
      EXPECT_WORLD_VALID();
      return kHeldOld;
    }
    if (now == fresh) {
      EXPECT_EQ(listed, 1);
      if (!quest) {
        EXPECT_EQ(headers[index].Minute, 40);
      }
      if (!load) return kHeldNew;
      EXPECT_EQ(quest ? ReadQuestSlotTables() : ReadCampaignSave(index), 1);
      EXPECT_EQ(Countries[1].Fund, 777);
      EXPECT_EQ(PlayClock.Hours, 13);
      EXPECT_WORLD_VALID();
      return kHeldNew;
    }
    if (now.empty() && old.empty()) {
      EXPECT_EQ(listed, 0);
      return kHeldEmpty;
    }
    // Neither whole set: never listed or loaded, refused as damaged.
    EXPECT_NE(listed, 1) << Names(now) << "| differs from the new set: " << Differing(now, fresh);
    const int fund = Countries[1].Fund;
    if (quest) {
      EXPECT_EQ(IsQuestSlotValid(), 0);
    } else {
      EXPECT_EQ(headers[index].InUse, kSlotDamaged);
      SaveNotices.clear();
      EXPECT_EQ(ReadCampaignSave(index), 0);
      EXPECT_TRUE(HasSaveNotice("このデータは壊れているためロードできません"));
    }
    EXPECT_EQ(Countries[1].Fund, fund);
    return kHeldDamaged;
  }
};

// The kill after K moves and the moves refused from the K-th on, for every
// K of the switch, for a campaign slot and the quest save, over an old game
// and (killed) over an empty slot. The header moves last: the next start
// finds the old set whole until the header is in, the new one after, and
// nothing beside it; the player is told once which game the slot holds.
TEST_F(InterruptedSaveTest, EveryStopOfTheSwitchLeavesOneWholeGame) {
  for (int quest = 0; quest <= 1; quest++) {
    const int index = quest ? kQuestSaveIndex : 2;
    const int count = quest ? kQuestSaveFileCount : kCampaignSaveFileCount;
    FolderFiles old, fresh;
    TakeReferences(quest, index, &old, &fresh);
    const FolderFiles none;
    struct Run {
      const char* Name;
      stopdisk::Mode Mode;
      const FolderFiles* Old;
      int First, Last;
    } runs[] = {{"killed", stopdisk::kKilled, &old, 0, count},
                {"killed over an empty slot", stopdisk::kKilled, &none, 0, count},
                {"moves refused", stopdisk::kRefused, &old, 1, count}};
    for (const Run& run : runs) {
      for (int k = run.First; k <= run.Last; k++) {
        if (k > run.First + 1 && k < run.Last - 1 && (k - run.First) % kSweepStride != 0) continue;
        SCOPED_TRACE(std::string(quest ? "quest, " : "campaign, ") + run.Name +
                     ", K=" + std::to_string(k));
        // Refused from the K-th: K-1 moves go through.
        const int limit = run.Mode == stopdisk::kRefused ? k - 1 : k;
        SaveNotices.clear();
        const bool saved = InterruptedSave(quest, index, *run.Old, run.Mode, limit, 0);
        EXPECT_FALSE(saved);
        // The refused move's file is named; a killed save tells nothing.
        if (run.Mode == stopdisk::kRefused) {
          EXPECT_EQ(SaveNotices.size(), 1u);
        }
        const FolderFiles after = ReadFolder(Dir(index));
        const bool leftBehind = after != *run.Old && after != fresh;
        const Held held = StartAndLoad(quest, index, *run.Old, fresh);
        const Held want = k == count && run.Mode == stopdisk::kKilled ? kHeldNew
                          : run.Old->empty()                          ? kHeldEmpty
                                                                      : kHeldOld;
        EXPECT_EQ(held, want);
        // Told once when anything was left, in the start's recovery; the
        // load itself tells nothing more.
        std::vector<std::string> told;
        for (const std::string& n : SaveNotices) {
          if (n.find("前回のセーブ") != std::string::npos) told.push_back(n);
        }
        if (leftBehind) {
          ASSERT_EQ(told.size(), 1u);
          EXPECT_EQ(told[0], RecoveryNotice(quest, index, want));
        } else {
          EXPECT_TRUE(told.empty());
        }
        SaveNotices.clear();
        RecoverInterruptedSaves();
        EXPECT_TRUE(SaveNotices.empty()) << "told again";
      }
    }
    fs::remove_all(Dir(index));
  }
}

// The kill after every single change the save makes to the disk: each
// temporary written, each old file kept, the marker, each move, each
// leftover removed (the campaign's larger set at every third change). The
// set is the new game exactly when the header moved.
TEST_F(InterruptedSaveTest, KilledAtEveryChangeOfTheSave) {
  for (int quest = 0; quest <= 1; quest++) {
    const int index = quest ? kQuestSaveIndex : 5;
    FolderFiles old, fresh;
    TakeReferences(quest, index, &old, &fresh);
    int steps = 0;
    const int stride = (quest ? 1 : 3) * kSweepStride;
    for (int n = 0;; n += stride) {
      SCOPED_TRACE(std::string(quest ? "quest" : "campaign") + ", killed after change " +
                   std::to_string(n));
      const bool saved = InterruptedSave(quest, index, old, stopdisk::kKilled, n, 1);
      const bool headerMoved = stopdisk::HeaderMoved;
      if (saved && !stopdisk::Dead) {
        EXPECT_TRUE(ReadFolder(Dir(index)) == fresh);
        break;
      }
      const FolderFiles after = ReadFolder(Dir(index));
      const bool leftBehind = after != old && after != fresh;
      // The loads are the move table's; here the folder is compared.
      const Held held = StartAndLoad(quest, index, old, fresh, false);
      EXPECT_EQ(held, headerMoved ? kHeldNew : kHeldOld);
      EXPECT_EQ(HasSaveNotice(RecoveryNotice(quest, index, held)), leftBehind ? 1 : 0);
      steps = n;
    }
    // Temporaries, kept copies, the marker, the moves and the clean-up.
    EXPECT_GT(steps + stride, quest ? 4 * kQuestSaveFileCount : 4 * kCampaignSaveFileCount);
    fs::remove_all(Dir(index));
  }
}

// The next start's own moves refused (the disk still read-only, or moves
// refused): a set it cannot bring back whole is listed as damaged and
// refused with the damaged-save message, never loaded as a mix; the world
// stays as it was. A later start on a sound disk brings it back whole.
TEST_F(InterruptedSaveTest, RecoveryThatCannotFinishRefusesTheSet) {
  for (int quest = 0; quest <= 1; quest++) {
    const int index = quest ? kQuestSaveIndex : 0;
    const int count = quest ? kQuestSaveFileCount : kCampaignSaveFileCount;
    FolderFiles old, fresh;
    TakeReferences(quest, index, &old, &fresh);
    for (stopdisk::Mode later : {stopdisk::kRefused, stopdisk::kReadOnly}) {
      // Before the first move, after it, in the middle, before and after
      // the header's move (every K is the table above).
      for (int k : {0, 1, count / 2, count - 1, count}) {
        SCOPED_TRACE(std::string(quest ? "quest" : "campaign") + ", killed at K=" +
                     std::to_string(k) + (later == stopdisk::kReadOnly ? ", read-only" : ""));
        InterruptedSave(quest, index, old, stopdisk::kKilled, k, 0);
        const FolderFiles mixed = ReadFolder(Dir(index));
        stopdisk::Reset(later, 0, 0);
        SetGameFileStore(&stopdisk::kStore);
        const Held held = StartAndLoad(quest, index, old, fresh);
        SetGameFileStore(nullptr);
        // Moves refused: only a rollback of moved files needs one.
        const Held want = later == stopdisk::kReadOnly ? kHeldDamaged
                          : k == count                 ? kHeldNew
                          : k == 0                     ? kHeldOld
                                                       : kHeldDamaged;
        EXPECT_EQ(held, want);
        if (held == kHeldDamaged) {
          EXPECT_TRUE(ReadFolder(Dir(index)) == mixed) << "a refused recovery changed the set";
          EXPECT_FALSE(HasSaveNotice(RecoveryNotice(quest, index, kHeldOld)));
          EXPECT_FALSE(HasSaveNotice(RecoveryNotice(quest, index, kHeldNew)));
          EXPECT_EQ(StartAndLoad(quest, index, old, fresh), k == count ? kHeldNew : kHeldOld);
          EXPECT_TRUE(
              HasSaveNotice(RecoveryNotice(quest, index, k == count ? kHeldNew : kHeldOld)));
        }
      }
    }
    fs::remove_all(Dir(index));
  }
}

// The game's own saves on a disk that turns read-only at the 20th move:
// the player hears the save failed; the next start puts the old game back
// whole and says so; the load brings the old gold.
TEST_F(InterruptedSaveTest, SaveFailingMidSwitchIsToldAndTheOldGameLoads) {
  BuildOldGame();
  ASSERT_EQ(WriteCampaignSave(2), 1);
  const FolderFiles old = ReadFolder(Dir(2));
  BuildNewGame();
  stopdisk::Reset(stopdisk::kKilled, 20, 0);  // dead after 20 moves, as a read-only disk
  SetGameFileStore(&stopdisk::kStore);
  SaveNotices.clear();
  EXPECT_EQ(WriteCampaignSave(2), 0);
  SetGameFileStore(nullptr);
  EXPECT_TRUE(HasSaveNotice("セーブに失敗しました"));
  EXPECT_FALSE(HasSaveNotice("セーブ完了"));
  EXPECT_FALSE(ReadFolder(Dir(2)) == old);

  // The next start: the system records are read, the slot put back first.
  ScrambleWorld();
  SystemRecord = {};
  SaveNotices.clear();
  LoadSystemRecords();
  EXPECT_EQ(std::count(SaveNotices.begin(), SaveNotices.end(), RecoveryNotice(0, 2, kHeldOld)), 1);
  EXPECT_EQ(SystemRecord.InstallIdA, 4711);  // taken from the slot's header
  EXPECT_TRUE(ReadFolder(Dir(2)) == old);
  ASSERT_EQ(ReadCampaignSave(2), 1);
  EXPECT_EQ(Countries[1].Fund, 12345);
  EXPECT_WORLD_VALID();
}

}  // namespace

#include "model/save_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/chronicle.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/model_hooks.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/system_files.h"
#include "model/world_invariants.h"
#include "model/world_tables.h"
#include "platform/file_backup.h"
#include "platform/platform.h"
#include "platform/static_pages.h"

// The header is read into and written from this work copy.
static SaveSlotHeader SlotHeaderWork;

CampaignSaveFile CampaignSaveFiles[kCampaignSaveFileCount] = {
    {"adata00", &SlotHeaderWork, sizeof SlotHeaderWork},
    {"adata01", &ScenarioState, sizeof ScenarioState},
    {"adata02", nullptr, 2008},
    {"adata03", nullptr, 2408},
    {"vkdata00", CharacterNames, sizeof CharacterNames, 32},
    {"vkdata01", CharacterLineSets, sizeof CharacterLineSets, 64},
    {"vkdata02", CharacterProfiles, sizeof CharacterProfiles},
    {"vkdata03", CharacterStates, sizeof CharacterStates},
    {"vkdata04", CharacterSkillSets, sizeof CharacterSkillSets},
    {"vkdata05", CharacterEquipmentSets, sizeof CharacterEquipmentSets},
    {"vkdata06", CharacterFacePalettes, sizeof CharacterFacePalettes},
    {"vkdata07", CharacterEquipmentNameSets, sizeof CharacterEquipmentNameSets, 32},
    {"vkdata08", CharacterGrowthPointSets, sizeof CharacterGrowthPointSets},
    {"vkdata09", CharacterSkillPointSets, sizeof CharacterSkillPointSets},
    {"vkdata10", CharacterLineFlagSets, sizeof CharacterLineFlagSets},
    {"vmdata00", MapCells, sizeof MapCells},
    {"vmdata01", BaseNames, sizeof BaseNames, 32},
    {"vmdata02", BaseTexts, sizeof BaseTexts, 64},
    {"vmdata03", Bases, sizeof Bases},
    {"vmdata04", nullptr, 206848},
    {"vsdata00", CountryNames, sizeof CountryNames, 32},
    {"vsdata01", Countries, sizeof Countries},
    {"vsdata02", Storehouses, sizeof Storehouses},
    {"vsdata03", MaterialStocks, sizeof MaterialStocks},
    {"vsdata04", Relations, sizeof Relations},
    {"vsdata05", StorehouseItemNames, sizeof StorehouseItemNames, 32},
    {"vgdata00", Divisions, sizeof Divisions},
    {"vgdata01", DivisionItemSets, sizeof DivisionItemSets},
    {"vgdata02", DivisionItemNameSets, sizeof DivisionItemNameSets, 32},
    {"vgdata03", RegisteredFormations, sizeof RegisteredFormations},
    {"vgdata04", RegisteredFormationItems, sizeof RegisteredFormationItems},
    {"vrdata00", nullptr, 88},
    {"vrdata01", DungeonObjects, sizeof DungeonObjects},
    {"vrdata02", ChestItems, sizeof ChestItems},
    {"vrdata03", nullptr, 383328},
    {"vrdata04", nullptr, 52976},
    {"vedata00", EventFlags, sizeof EventFlags},
    {"vedata01", Chronicle, sizeof Chronicle},
    {"vedata02", nullptr, 128},
    {"vedata03", nullptr, 128},
};

int RegisterSaveTable(const char* name, void* table, int bytes) {
  for (CampaignSaveFile& f : CampaignSaveFiles) {
    if (std::strcmp(f.Name, name) != 0) continue;
    if (f.Bytes != bytes) return 0;  // the file layout is fixed
    f.Table = table;
    return 1;
  }
  return 0;
}

// What a table nobody registered is written as.
static const unsigned char kNoTable[400000] = {};
static_assert(sizeof kNoTable >= 383328);

// Built by hand: the slot list checks hundreds of paths.
void BuildSlotFilePath(char (&path)[64], int index, const char* name) {
  static constexpr char kFolder[] = "savedata\\save";
  size_t at = sizeof kFolder - 1;
  std::memcpy(path, kFolder, at);
  if (index < 0 || index > 9) {
    std::snprintf(path, sizeof path, "savedata\\save%d\\%s.dat", index, name);
    return;
  }
  path[at++] = static_cast<char>('0' + index);
  path[at++] = '\\';
  const size_t n = std::strlen(name);
  const size_t room = sizeof path - at - 5;  // ".dat" and the end
  const size_t kept = n < room ? n : room;
  std::memcpy(path + at, name, kept);
  std::memcpy(path + at + kept, ".dat", 5);
}

static int IsSlotIndex(int index) { return index >= 0 && index < kSaveSlotCount; }

static int IsHeaderOfThisInstall(const SaveSlotHeader& h) {
  return h.InUse >= 1 && h.InstallIdA == SystemRecord.InstallIdA &&
         h.InstallIdB == SystemRecord.InstallIdB;
}

// The switch marker: written in place (no move) before the first file of a
// set is moved, removed after the last leftover. While it is there the set
// may be half old, half new and is never loaded.
constexpr int32_t kSwitchMarkerMagic = 0x50415753;
struct SwitchMarker {
  int32_t Magic;
  int32_t Count;                                       // files of the set
  unsigned char HadNoOldFile[kCampaignSaveFileCount];  // 1: the file is new to the slot
};
static_assert(sizeof(SwitchMarker) == 48);

static void BuildMarkerPath(char (&path)[64], int index) { BuildSlotFilePath(path, index, "swap"); }

static int HasSwitchMarker(int index) {
  char path[64];
  BuildMarkerPath(path, index);
  return GameFileSize(path) >= 0;
}

// "<file>.dat<suffix>" of a set is there.
static int HasSetFile(int index, const char* name, const char* suffix) {
  char path[64];
  BuildSlotFilePath(path, index, name);
  char full[72];
  const size_t n = std::strlen(path);
  std::memcpy(full, path, n);
  std::memcpy(full + n, suffix, std::strlen(suffix) + 1);  // ".tmp" or ".bak"
  return GameFileSize(full) >= 0;
}

// Every temporary and kept copy of a set removed; 1 when all are gone.
static int RemoveSetLeftovers(int index, const CampaignSaveFile* files, int count) {
  char path[64];
  for (int f = 0; f < count; f++) {
    BuildSlotFilePath(path, index, files[f].Name);
    if (!RemoveGameFileBackup(path) || !RemoveGameFileTemp(path)) return 0;
  }
  return 1;
}

// The marked set's files that were moved get their old bytes back (a file
// new to the slot goes), then the marker and the leftovers go. Each step
// may be repeated after an interruption: a file still with its temporary
// was not moved, one without its kept copy was put back already. 1 when the
// old set is whole and nothing is left beside it.
static int RollBackSet(int index, const CampaignSaveFile* files, int count,
                       const SwitchMarker& marker) {
  char path[64];
  for (int f = 1; f < count; f++) {
    if (HasSetFile(index, files[f].Name, ".tmp")) continue;
    BuildSlotFilePath(path, index, files[f].Name);
    if (marker.HadNoOldFile[f]) {
      if (!RemoveGameFile(path)) return 0;
    } else if (HasSetFile(index, files[f].Name, ".bak") && !RestoreGameFileBackup(path)) {
      return 0;
    }
  }
  // The old set is whole: what is left beside it is of no use any more.
  BuildMarkerPath(path, index);
  return RemoveGameFile(path) && RemoveSetLeftovers(index, files, count);
}

// A marker whose words fit the set.
static int ReadSwitchMarker(int index, int count, SwitchMarker* marker) {
  char path[64];
  BuildMarkerPath(path, index);
  if (!ReadWholeTableFile(path, marker, sizeof *marker)) return 0;
  if (marker->Magic != kSwitchMarkerMagic || marker->Count != count) return 0;
  for (int f = 0; f < kCampaignSaveFileCount; f++) {
    if (marker->HadNoOldFile[f] > 1 || (f >= count && marker->HadNoOldFile[f] != 0)) return 0;
  }
  return 1;
}

// What a set interrupted in its switch was brought back to.
enum SetRecovery { kSetUntouched, kSetOld, kSetNew, kSetEmpty, kSetDamaged };

// A set with a marker or leftovers beside it, finished or rolled back as a
// whole. The header moves last: with the marker and the header's temporary
// there, the old set is whole in the kept copies and comes back; with the
// marker and no header temporary, the new set is whole and only its
// leftovers go. Leftovers without a marker are of a save stopped before its
// first move.
static SetRecovery RecoverFileSet(int index, const CampaignSaveFile* files, int count) {
  const int marked = HasSwitchMarker(index);
  int leftovers = 0;
  for (int f = 0; f < count && !leftovers; f++)
    leftovers =
        HasSetFile(index, files[f].Name, ".tmp") || HasSetFile(index, files[f].Name, ".bak");
  if (!marked && !leftovers) return kSetUntouched;
  char path[64];
  BuildSlotFilePath(path, index, files[0].Name);
  const SetRecovery old = GameFileSize(path) >= 0 ? kSetOld : kSetEmpty;
  if (!marked) return RemoveSetLeftovers(index, files, count) ? old : kSetDamaged;
  if (!HasSetFile(index, files[0].Name, ".tmp")) {
    if (!RemoveSetLeftovers(index, files, count)) return kSetDamaged;
    BuildMarkerPath(path, index);
    return RemoveGameFile(path) ? kSetNew : kSetDamaged;
  }
  SwitchMarker marker{};
  if (!ReadSwitchMarker(index, count, &marker)) {
    // A marker cut while it was written: no file was moved yet.
    for (int f = 0; f < count; f++) {
      if (!HasSetFile(index, files[f].Name, ".tmp")) return kSetDamaged;
    }
    BuildMarkerPath(path, index);
    return RemoveGameFile(path) && RemoveSetLeftovers(index, files, count) ? old : kSetDamaged;
  }
  // The header was not moved, so it is the old one (or none).
  return RollBackSet(index, files, count, marker) ? old : kSetDamaged;
}

static void TellRecovery(SetRecovery r, const char* set) {
  if (r == kSetUntouched || r == kSetDamaged) return;
  const char* holds = r == kSetNew   ? "セーブしたゲームです"
                      : r == kSetOld ? "セーブ前のゲームです"
                                     : "空きです";
  char text[128];
  std::snprintf(text, sizeof text, "前回のセーブが完了していませんでした。%sは%s", set, holds);
  ModelNotice(text);
}

static void RecoverCampaignSlot(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "Data%d", index + 1);
  TellRecovery(RecoverFileSet(index, CampaignSaveFiles, kCampaignSaveFileCount), name);
}

static int RecoverQuestSet() {
  CampaignSaveFile files[kQuestSaveFileCount];
  const SetRecovery r = RecoverFileSet(kQuestSaveIndex, files, BuildQuestSaveFiles(files));
  TellRecovery(r, "クエストのデータ");
  return r == kSetNew;
}

int RecoverInterruptedSaves() {
  for (int i = 0; i < kSaveSlotCount; i++) RecoverCampaignSlot(i);
  return RecoverQuestSet();
}

// Reads the header of a set whose files are all present with their sizes;
// 0 when the set is missing or damaged.
static int ReadCheckedSetHeader(int index, const CampaignSaveFile* files, int count,
                                SaveSlotHeader* header) {
  std::memset(header, 0, sizeof *header);
  if (HasSwitchMarker(index)) return 0;
  char path[64];
  for (int i = 0; i < count; i++) {
    BuildSlotFilePath(path, index, files[i].Name);
    if (GameFileSize(path) != files[i].Bytes) return 0;
  }
  BuildSlotFilePath(path, index, files[0].Name);
  SaveSlotHeader read{};
  if (!ReadTableFile(path, &read, sizeof read)) return 0;
  if (!IsHeaderOfThisInstall(read)) return 0;
  *header = read;
  return 1;
}

static int ReadCheckedHeader(int index, SaveSlotHeader* header) {
  return ReadCheckedSetHeader(index, CampaignSaveFiles, kCampaignSaveFileCount, header);
}

int IsCampaignSlotValid(int index) {
  if (!IsSlotIndex(index)) return 0;
  SaveSlotHeader header;
  return ReadCheckedHeader(index, &header);
}

// A set that is not whole and loadable but has files: damaged, unless it is
// whole and in use and only another installation's (then it is empty).
static int IsSetDamaged(int index, const CampaignSaveFile* files, int count) {
  if (HasSwitchMarker(index)) return 1;
  char path[64];
  int present = 0, whole = 1;
  for (int i = 0; i < count; i++) {
    BuildSlotFilePath(path, index, files[i].Name);
    const long size = GameFileSize(path);
    if (size >= 0) present = 1;
    if (size != files[i].Bytes) whole = 0;
  }
  if (!present) return 0;
  if (!whole) return 1;
  SaveSlotHeader h{};
  BuildSlotFilePath(path, index, files[0].Name);
  return !ReadWholeTableFile(path, &h, sizeof h) || h.InUse < 1;
}

// The first file of a set that is missing or not of its full size while
// others are there; nullptr when the set is whole or has no file.
static const char* FirstBrokenFile(int index, const CampaignSaveFile* files, int count) {
  char path[64];
  int present = 0;
  const char* broken = nullptr;
  for (int i = 0; i < count; i++) {
    BuildSlotFilePath(path, index, files[i].Name);
    const long size = GameFileSize(path);
    if (size >= 0) present = 1;
    if (size != files[i].Bytes && broken == nullptr) broken = files[i].Name;
  }
  return present ? broken : nullptr;
}

const char* DamagedSlotFile(int index) {
  if (!IsSlotIndex(index)) return nullptr;
  return FirstBrokenFile(index, CampaignSaveFiles, kCampaignSaveFileCount);
}

const char* DamagedQuestSaveFile() {
  CampaignSaveFile files[kQuestSaveFileCount];
  return FirstBrokenFile(kQuestSaveIndex, files, BuildQuestSaveFiles(files));
}

void ReadSlotHeaders(SaveSlotHeader* headers) {
  // Every slot is read on its own: a gap does not hide the later slots.
  for (int i = 0; i < kSaveSlotCount; i++) {
    RecoverCampaignSlot(i);
    SaveSlotHeader read;
    if (!ReadCheckedHeader(i, &read) && IsSetDamaged(i, CampaignSaveFiles, kCampaignSaveFileCount))
      read.InUse = kSlotDamaged;
    headers[i] = read;
  }
}

// The progress window before each group of files (vk, vm, vs, vg, vr, ve).
static int StartsFileGroup(int file) {
  if (file <= 4) return file == 4;
  return CampaignSaveFiles[file].Name[1] != CampaignSaveFiles[file - 1].Name[1];
}

static void ShowFileNotice(const char* name, const char* suffix) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%sがありません", name, suffix);
  ModelNotice(text);
}

// Writes the files of a set beside the old ones, keeps the old files under
// a second name, marks the slot, then puts the new ones in place with the
// header (the first file) last and clears the mark. Any step that fails
// before the header is in puts the old files back, so the old set stays
// loadable as it was; when that fails too the mark stays and the set is
// refused until a later start brings it back. 1 when the set was replaced.
static int WriteFileSet(int index, const CampaignSaveFile* files, int count,
                        int (*progressBefore)(int file)) {
  char path[64];
  int failed = -1;
  for (int f = 0; f < count && failed < 0; f++) {
    const CampaignSaveFile& file = files[f];
    if (progressBefore(f)) ModelProgress("セーブ中", 0);
    BuildSlotFilePath(path, index, file.Name);
    if (!WriteGameFileTemp(path, file.Table != nullptr ? file.Table : kNoTable, file.Bytes))
      failed = f;
  }
  SwitchMarker marker{kSwitchMarkerMagic, count, {}};
  for (int f = 0; f < count && failed < 0; f++) {
    BuildSlotFilePath(path, index, files[f].Name);
    const int kept = KeepGameFileBackup(path);
    if (kept == 0) failed = f;
    marker.HadNoOldFile[f] = kept == 2;
  }
  int marked = 0;
  if (failed < 0) {
    BuildMarkerPath(path, index);
    marked = WriteGameFileInPlace(path, &marker, sizeof marker);
    if (!marked) {
      if (RemoveGameFile(path)) RemoveSetLeftovers(index, files, count);
      ShowWriteFailure(path);
      return 0;
    }
  }
  // The tables first, the header last, so the set lists only when whole.
  for (int n = 1; n <= count && failed < 0; n++) {
    const int f = n % count;
    BuildSlotFilePath(path, index, files[f].Name);
    if (!ReplaceGameFile(path)) failed = f;
  }
  if (failed < 0) {
    // The new set is whole; the mark goes once nothing is left beside it.
    BuildMarkerPath(path, index);
    if (RemoveSetLeftovers(index, files, count) && RemoveGameFile(path)) return 1;
    ShowWriteFailure(path);
    return 0;
  }
  if (marked) {
    RollBackSet(index, files, count, marker);
  } else {
    RemoveSetLeftovers(index, files, count);
  }
  BuildSlotFilePath(path, index, files[failed].Name);
  ShowWriteFailure(path);
  return 0;
}

int WriteSlotTables(int index) {
  return WriteFileSet(index, CampaignSaveFiles, kCampaignSaveFileCount, StartsFileGroup);
}

void FillSlotHeader() {
  std::memset(&SlotHeaderWork, 0, sizeof SlotHeaderWork);
  SlotHeaderWork.InUse = 1;
  SlotHeaderWork.Year = PlayClock.Year;
  SlotHeaderWork.Month = PlayClock.Month;
  SlotHeaderWork.Day = PlayClock.Day;
  SlotHeaderWork.Hour = PlayClock.Hour;
  SlotHeaderWork.Minute = PlayClock.Minute;
  SlotHeaderWork.PlayHours = PlayClock.Hours;
  SlotHeaderWork.PlayMinutes = PlayClock.Minutes;
  SlotHeaderWork.PlaySeconds = PlayClock.Seconds;
  SlotHeaderWork.InstallIdA = SystemRecord.InstallIdA;
  SlotHeaderWork.InstallIdB = SystemRecord.InstallIdB;
}

int CheckSlotBeforeLoad(int index) {
  if (!IsSlotIndex(index)) return 0;
  RecoverCampaignSlot(index);
  SaveSlotHeader checked;
  return ReadCheckedHeader(index, &checked);
}

// The tables the checks after a load read, and the only ones
// CheckCheckedTableIds writes: a set's files for them are read and checked
// before any other table is written.
static int IsCheckedTable(const void* table) {
  static const void* const kChecked[] = {
      MapCells,          Bases,          Countries,   Relations,       Divisions, CharacterStates,
      CharacterProfiles, MaterialStocks, Storehouses, DivisionItemSets};
  for (const void* t : kChecked) {
    if (t == table) return 1;
  }
  return 0;
}

// The checked tables' bytes as they were before a load, to go back to: one
// buffer on huge pages for the program's life (a load neither allocates nor
// faults in megabytes, and copying into it misses no page table a page).
// Only tables whose file was opened are kept. A block of a table that held
// only zeros is not copied but marked, and goes back as zeros: a game's
// tables are mostly empty rows.
struct KeptTable {
  void* Table;
  size_t At;  // in the buffer, a multiple of kKeptBlock
  size_t Bytes;
};
constexpr size_t kKeptBlock = 4096;
static unsigned char* gKeptBytes = nullptr;
static size_t gKeptCapacity = 0;
static std::vector<KeptTable> gKeptTables;
// One a block of the buffer: 1 when the table's block held only zeros.
static std::vector<unsigned char> gKeptZero;

static size_t KeptBlocks(size_t bytes) { return (bytes + kKeptBlock - 1) / kKeptBlock; }

// Room for every checked table; 0 when there is no memory for it.
static int ForgetKeptTables() {
  gKeptTables.clear();
  size_t bytes = 0;
  for (const CampaignSaveFile& f : CampaignSaveFiles) {
    if (f.Table != nullptr && IsCheckedTable(f.Table))
      bytes += KeptBlocks(static_cast<size_t>(f.Bytes)) * kKeptBlock;
  }
  if (gKeptCapacity >= bytes) return 1;
  unsigned char* room = MapWorkBuffer(bytes);
  if (room == nullptr) return 0;
  gKeptBytes = room;  // the checked tables are the model's own: mapped once
  gKeptCapacity = bytes;
  gKeptZero.assign(bytes / kKeptBlock, 0);
  return 1;
}

// Keeps table bytes [from, from + n) of k (from a multiple of kKeptBlock).
static void KeepTableBytes(const KeptTable& k, size_t from, size_t n) {
  const unsigned char* const table = static_cast<const unsigned char*>(k.Table);
  for (size_t at = from; at < from + n; at += kKeptBlock) {
    const size_t len = from + n - at < kKeptBlock ? from + n - at : kKeptBlock;
    const size_t block = (k.At + at) / kKeptBlock;
    gKeptZero[block] = static_cast<unsigned char>(AllZeroBytes(table + at, len));
    if (!gKeptZero[block]) std::memcpy(gKeptBytes + k.At + at, table + at, len);
  }
}

static void PutBackTables() {
  for (const KeptTable& k : gKeptTables) {
    NoteTableWritten(k.Table, k.Bytes);
    unsigned char* const table = static_cast<unsigned char*>(k.Table);
    for (size_t at = 0; at < k.Bytes; at += kKeptBlock) {
      const size_t len = k.Bytes - at < kKeptBlock ? k.Bytes - at : kKeptBlock;
      if (gKeptZero[(k.At + at) / kKeptBlock]) {
        std::memset(table + at, 0, len);
      } else {
        std::memcpy(table + at, gKeptBytes + k.At + at, len);
      }
    }
  }
  gKeptTables.clear();
}

// The table's bytes [from, to) zeroed, for a hole of its file: only blocks
// that held more than zeros before the load are written (a kept table's
// blocks kept up to to first, which tells them).
static void ClearTableRange(const KeptTable* k, unsigned char* table, size_t from, size_t to) {
  for (size_t at = from; at < to;) {
    const size_t next = std::min(to, (at / kKeptBlock + 1) * kKeptBlock);
    const int zero =
        k != nullptr ? gKeptZero[(k->At + at) / kKeptBlock] : AllZeroBytes(table + at, next - at);
    if (!zero) std::memset(table + at, 0, next - at);
    at = next;
  }
}

// Reads a table's file (opened whole by the load) into it: each run of data
// a part at a time, each part's old bytes kept first when keep is set and its
// text fields ended after, while the part is still in the cache; a hole
// only clears what is not zero already. 0 when the file did not give every
// byte; the table's bytes after the failed part are kept and ended as well.
static int ReadTableInParts(FILE* file, const CampaignSaveFile& f, int keep) {
  constexpr size_t kPart = 256 << 10;  // a multiple of every field size and of kKeptBlock
  unsigned char* const table = static_cast<unsigned char*>(f.Table);
  const size_t bytes = static_cast<size_t>(f.Bytes);
  const KeptTable* kept = nullptr;
  if (keep) {
    size_t at = 0;
    for (const KeptTable& k : gKeptTables) at = k.At + KeptBlocks(k.Bytes) * kKeptBlock;
    gKeptTables.push_back({f.Table, at, bytes});
    kept = &gKeptTables.back();
  }
  // The old bytes are kept a block ahead of what is written over them.
  size_t keptTo = 0;
  auto keepUpTo = [&](size_t to) {
    if (kept == nullptr || to <= keptTo) return;
    to = std::min(bytes, (to + kKeptBlock - 1) / kKeptBlock * kKeptBlock);
    KeepTableBytes(*kept, keptTo, to - keptTo);
    keptTo = to;
  };
  NoteTableWritten(f.Table, bytes);
  // A small file is read whole: looking up its holes costs more than they save.
  GameFileRun runs[16] = {{0, static_cast<long>(bytes)}};
  const int count = bytes >= kPart ? GameFileDataRuns(file, static_cast<long>(bytes), runs, 16) : 1;
  size_t at = 0;
  int whole = 1;
  for (int r = 0; r <= count && whole; r++) {
    // The hole before the run (or the end), then the run.
    const size_t start = r < count ? std::clamp<size_t>(runs[r].Start, at, bytes) : bytes;
    const size_t stop = r < count ? std::clamp<size_t>(runs[r].End, start, bytes) : bytes;
    keepUpTo(start);
    ClearTableRange(kept, table, at, start);
    for (at = start; at < stop && whole;) {
      const size_t n = std::min(stop - at, kPart);
      keepUpTo(at + n);
      whole = ReadGameFileAt(file, static_cast<long>(at), table + at, static_cast<long>(n)) ==
              static_cast<long>(n);
      TerminateFields(table + at, static_cast<int>(n), f.FieldSize);
      at += n;
    }
  }
  keepUpTo(bytes);
  TerminateFields(table + at, static_cast<int>(bytes - at), f.FieldSize);
  return whole;
}

// The files of a set the load has open, closed when it ends.
static_assert(kQuestSaveFileCount <= kCampaignSaveFileCount);
struct OpenSetFiles {
  FILE* Files[kCampaignSaveFileCount] = {};
  ~OpenSetFiles() {
    for (FILE* f : Files) {
      if (f != nullptr) std::fclose(f);
    }
  }
};

// Reads the files of a set whose tables are checked (pass 0, their bytes
// kept) or the others (pass 1) into their tables; 0 when one could not be
// read whole.
static int ReadSetPass(const CampaignSaveFile* files, int count, OpenSetFiles& open, int pass) {
  int whole = 1;
  for (int i = 0; i < count; i++) {
    const CampaignSaveFile& f = files[i];
    if (f.Table == nullptr || IsCheckedTable(f.Table) != (pass == 0)) continue;
    // Every text of the set ends inside its field, as a scenario's do.
    const int read = ReadTableInParts(open.Files[i], f, pass == 0);
    std::fclose(open.Files[i]);
    open.Files[i] = nullptr;
    if (!read) {
      ShowFileNotice(f.Name, "");
      whole = 0;
    }
  }
  return whole;
}

// A set with a file missing or short is refused before anything is read.
// Reads the files of the checked tables, drops their ids out of range and
// checks the world's rules on them; a set that breaks them is damaged and
// those tables go back as they were, the others never written. Then reads
// the other files (a set's sizes are checked before it is loaded, so only
// a disk failing in between stops this pass: the checked tables then go
// back too), empties the other tables' row 0 and restores the clock from
// the header. 1 when loaded.
static int ReadFileSet(int index, const CampaignSaveFile* files, int count) {
  // Every file is opened and its size checked first: one missing or short
  // is told in the set's order, and nothing is read.
  char path[64];
  int whole = 1;
  OpenSetFiles open;
  for (int i = 0; i < count; i++) {
    if (files[i].Table == nullptr) continue;
    BuildSlotFilePath(path, index, files[i].Name);
    long size = -1;
    open.Files[i] = OpenGameFileToRead(path, &size);
    if (size < files[i].Bytes) {
      ShowFileNotice(files[i].Name, "");
      whole = 0;
    }
  }
  if (!whole || !ForgetKeptTables()) return 0;
  whole = ReadSetPass(files, count, open, 0);
  // A damaged or edited set never brings a filled row 0 or an id out of range.
  CheckCheckedTableIds();
  if (!whole || LoadedWorldBreaksRules() || !ReadSetPass(files, count, open, 1)) {
    PutBackTables();
    return 0;
  }
  CheckOtherTableIds();
  std::memset(&DungeonObjects[0], 0, kDungeonObjectClearedWords * 4);
  ForgetCheckedSkillPoints(0);  // the skill points come from the file

  PlayClock.Hours = SlotHeaderWork.PlayHours;
  PlayClock.Minutes = SlotHeaderWork.PlayMinutes;
  PlayClock.Seconds = SlotHeaderWork.PlaySeconds;
  return 1;
}

int ReadSlotTables(int index) {
  return ReadFileSet(index, CampaignSaveFiles, kCampaignSaveFileCount);
}

// The quest set: these campaign files in this order, then the shop pool.
static const char* const kQuestCampaignFiles[kQuestSaveFileCount - 2] = {
    "adata00",  "adata01",  "vkdata00", "vkdata01", "vkdata02", "vkdata03", "vkdata04", "vkdata05",
    "vkdata06", "vkdata07", "vkdata08", "vkdata09", "vkdata10", "vmdata00", "vmdata01", "vmdata02",
    "vmdata03", "vsdata00", "vsdata01", "vsdata02", "vsdata05", "vgdata00", "vgdata01", "vgdata02",
    "vrdata00", "vrdata01", "vrdata02", "vrdata03", "vrdata04", "vedata00",
};

int BuildQuestSaveFiles(CampaignSaveFile (&files)[kQuestSaveFileCount]) {
  int n = 0;
  for (const char* name : kQuestCampaignFiles) {
    for (const CampaignSaveFile& f : CampaignSaveFiles) {
      if (std::strcmp(f.Name, name) == 0) files[n++] = f;
    }
  }
  files[n++] = {"vbdata00", QuestShopItemNames, sizeof QuestShopItemNames, 32};
  files[n++] = {"vbdata01", QuestShopItems, sizeof QuestShopItems};
  return n;
}

// The progress window before files 1, 3, 14, 18, 22 and 25 (counted from 1).
static int StartsQuestFileGroup(int file) {
  return file == 0 || file == 2 || file == 13 || file == 17 || file == 21 || file == 24;
}

int WriteQuestSlotTables() {
  CampaignSaveFile files[kQuestSaveFileCount];
  return WriteFileSet(kQuestSaveIndex, files, BuildQuestSaveFiles(files), StartsQuestFileGroup);
}

int IsQuestSlotValid() {
  RecoverQuestSet();
  CampaignSaveFile files[kQuestSaveFileCount];
  SaveSlotHeader header;
  return ReadCheckedSetHeader(kQuestSaveIndex, files, BuildQuestSaveFiles(files), &header);
}

int ReadQuestSlotTables() {
  CampaignSaveFile files[kQuestSaveFileCount];
  if (!ReadFileSet(kQuestSaveIndex, files, BuildQuestSaveFiles(files))) return 0;
  // Pool items of no known item are dropped.
  for (int s = 0; s < kQuestShopSlots; s++) {
    const int id = QuestShopItems[s].ItemId;
    if (id != 0 && !IsItemId(id)) ResetItemSlot(&QuestShopItems[s], &QuestShopItemNames[s]);
  }
  return 1;
}

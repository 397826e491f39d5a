#include "model/save_files.h"

#include <cstdio>
#include <cstring>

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
#include "model/world_tables.h"
#include "platform/platform.h"

// The header is read into and written from this work copy.
static SaveSlotHeader SlotHeaderWork;

CampaignSaveFile CampaignSaveFiles[kCampaignSaveFileCount] = {
    {"adata00", &SlotHeaderWork, sizeof SlotHeaderWork},
    {"adata01", &ScenarioState, sizeof ScenarioState},
    {"adata02", nullptr, 2008},
    {"adata03", nullptr, 2408},
    {"vkdata00", CharacterNames, sizeof CharacterNames},
    {"vkdata01", CharacterLineSets, sizeof CharacterLineSets},
    {"vkdata02", CharacterProfiles, sizeof CharacterProfiles},
    {"vkdata03", CharacterStates, sizeof CharacterStates},
    {"vkdata04", CharacterSkillSets, sizeof CharacterSkillSets},
    {"vkdata05", CharacterEquipmentSets, sizeof CharacterEquipmentSets},
    {"vkdata06", CharacterFacePalettes, sizeof CharacterFacePalettes},
    {"vkdata07", CharacterEquipmentNameSets, sizeof CharacterEquipmentNameSets},
    {"vkdata08", CharacterGrowthPointSets, sizeof CharacterGrowthPointSets},
    {"vkdata09", CharacterSkillPointSets, sizeof CharacterSkillPointSets},
    {"vkdata10", CharacterLineFlagSets, sizeof CharacterLineFlagSets},
    {"vmdata00", MapCells, sizeof MapCells},
    {"vmdata01", BaseNames, sizeof BaseNames},
    {"vmdata02", BaseTexts, sizeof BaseTexts},
    {"vmdata03", Bases, sizeof Bases},
    {"vmdata04", nullptr, 206848},
    {"vsdata00", CountryNames, sizeof CountryNames},
    {"vsdata01", Countries, sizeof Countries},
    {"vsdata02", Storehouses, sizeof Storehouses},
    {"vsdata03", MaterialStocks, sizeof MaterialStocks},
    {"vsdata04", Relations, sizeof Relations},
    {"vsdata05", StorehouseItemNames, sizeof StorehouseItemNames},
    {"vgdata00", Divisions, sizeof Divisions},
    {"vgdata01", DivisionItemSets, sizeof DivisionItemSets},
    {"vgdata02", DivisionItemNameSets, sizeof DivisionItemNameSets},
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

void BuildSlotFilePath(char (&path)[64], int index, const char* name) {
  std::snprintf(path, sizeof path, "savedata\\save%d\\%s.dat", index, name);
}

static int IsSlotIndex(int index) { return index >= 0 && index < kSaveSlotCount; }

static int IsHeaderOfThisInstall(const SaveSlotHeader& h) {
  return h.InUse >= 1 && h.InstallIdA == SystemRecord.InstallIdA &&
         h.InstallIdB == SystemRecord.InstallIdB;
}

// Reads the header of a set whose files are all present with their sizes;
// 0 when the set is missing or damaged.
static int ReadCheckedSetHeader(int index, const CampaignSaveFile* files, int count,
                                SaveSlotHeader* header) {
  std::memset(header, 0, sizeof *header);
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

void ReadSlotHeaders(SaveSlotHeader* headers) {
  // Every slot is read on its own: a gap does not hide the later slots.
  for (int i = 0; i < kSaveSlotCount; i++) {
    SaveSlotHeader read;
    ReadCheckedHeader(i, &read);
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

// Writes the files of a set beside the old ones, then puts them in place
// with the header (the first file) last. On a failed write the temporaries
// are removed and the old set stays as it was. 1 when the set was replaced.
static int WriteFileSet(int index, const CampaignSaveFile* files, int count,
                        int (*progressBefore)(int file)) {
  char path[64];
  int written = 0;
  for (; written < count; written++) {
    const CampaignSaveFile& f = files[written];
    if (progressBefore(written)) ModelProgress("セーブ中", 0);
    BuildSlotFilePath(path, index, f.Name);
    if (!WriteGameFileTemp(path, f.Table != nullptr ? f.Table : kNoTable, f.Bytes)) break;
  }
  int failed = written < count ? written : -1;
  // The tables first, the header last, so the set lists only when whole.
  int replaced = 0;
  for (int n = 1; n <= count && failed < 0; n++) {
    int f = n % count;
    BuildSlotFilePath(path, index, files[f].Name);
    if (ReplaceGameFile(path)) {
      replaced++;
    } else {
      failed = f;
    }
  }
  if (failed < 0) return 1;
  for (int f = 0; f < count; f++) {
    BuildSlotFilePath(path, index, files[f].Name);
    RemoveGameFileTemp(path);
  }
  if (replaced > 0) {
    // Half old, half new: the set is marked unused rather than loaded mixed.
    SaveSlotHeader unused{};
    BuildSlotFilePath(path, index, files[0].Name);
    WriteGameFileSafely(path, &unused, sizeof unused);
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
  SaveSlotHeader checked;
  return IsSlotIndex(index) && ReadCheckedHeader(index, &checked);
}

// Reads every file of a set into its table, then checks the ids and
// restores the clock from the header.
static void ReadFileSet(int index, const CampaignSaveFile* files, int count) {
  char path[64];
  for (int i = 0; i < count; i++) {
    const CampaignSaveFile& f = files[i];
    if (f.Table == nullptr) continue;
    BuildSlotFilePath(path, index, f.Name);
    if (!ReadTableFile(path, f.Table, f.Bytes)) ShowFileNotice(f.Name, "");
  }
  ForgetCheckedSkillPoints(0);  // the skill points come from the file
  // A damaged or edited set never brings a filled row 0 or an id out of range.
  CheckWorldTableIds();
  std::memset(&DungeonObjects[0], 0, kDungeonObjectClearedWords * 4);

  PlayClock.Hours = SlotHeaderWork.PlayHours;
  PlayClock.Minutes = SlotHeaderWork.PlayMinutes;
  PlayClock.Seconds = SlotHeaderWork.PlaySeconds;
}

void ReadSlotTables(int index) { ReadFileSet(index, CampaignSaveFiles, kCampaignSaveFileCount); }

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
  files[n++] = {"vbdata00", QuestShopItemNames, sizeof QuestShopItemNames};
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
  CampaignSaveFile files[kQuestSaveFileCount];
  SaveSlotHeader header;
  return ReadCheckedSetHeader(kQuestSaveIndex, files, BuildQuestSaveFiles(files), &header);
}

void ReadQuestSlotTables() {
  CampaignSaveFile files[kQuestSaveFileCount];
  ReadFileSet(kQuestSaveIndex, files, BuildQuestSaveFiles(files));
  // Pool items of no known item are dropped.
  for (int s = 0; s < kQuestShopSlots; s++) {
    const int id = QuestShopItems[s].ItemId;
    if (id != 0 && !IsItemId(id)) ResetItemSlot(&QuestShopItems[s], &QuestShopItemNames[s]);
  }
}

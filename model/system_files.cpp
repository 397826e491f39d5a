#include "model/system_files.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/model_hooks.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/storehouse.h"
#include "platform/platform.h"

// ---------------------------------------------------------------- system record

static const struct SystemRecord kZeroSystemRecord = {};

// A system file read whole: 1 read, 0 missing, -1 damaged (short or empty:
// the table keeps what it had). The notice names the file either way.
static int ReadSystemFile(const char* path, void* table, int bytes) {
  const char* name = std::strrchr(path, '\\') + 1;
  char text[64];
  if (GameFileSize(path) < 0) {
    std::snprintf(text, sizeof text, "%sがありません", name);
    ModelNotice(text);
    return 0;
  }
  if (ReadWholeTableFile(path, table, bytes)) return 1;
  std::snprintf(text, sizeof text, "%sが壊れています", name);
  ModelNotice(text);
  return -1;
}

// Without its own ids the installation takes those of the saves it finds
// (the campaign slots, then the quest save), so slots written before the
// system file was lost stay its own. 1 when ids were found.
static int TakeInstallIdsFromSaves() {
  for (int index = 0; index <= kQuestSaveIndex; index++) {
    char path[64];
    BuildSlotFilePath(path, index, "adata00");
    SaveSlotHeader h;
    if (!ReadWholeTableFile(path, &h, sizeof h)) continue;
    if (h.InUse < 1 || h.InstallIdA == 0 || h.InstallIdB == 0) continue;
    SystemRecord.InstallIdA = h.InstallIdA;
    SystemRecord.InstallIdB = h.InstallIdB;
    // The quest save of these ids is there to be loaded.
    BuildSlotFilePath(path, kQuestSaveIndex, "adata00");
    SaveSlotHeader quest;
    if (ReadWholeTableFile(path, &quest, sizeof quest) && quest.InUse >= 1 &&
        quest.InstallIdA == h.InstallIdA && quest.InstallIdB == h.InstallIdB)
      SystemRecord.QuestSaveExists = 1;
    return 1;
  }
  return 0;
}

void LoadSystemRecords() {
  const int questFinished = RecoverInterruptedSaves();
  const int sy00 = ReadSystemFile("savedata\\save7\\sy00.dat", &SystemRecord, sizeof SystemRecord);
  ReadSystemFile("savedata\\save7\\sy01.dat", ObtainedItemFlags, sizeof ObtainedItemFlags);
  // All zeros is a new installation's file, unless saves say otherwise.
  const int zeroed =
      sy00 == 1 && std::memcmp(&SystemRecord, &kZeroSystemRecord, sizeof SystemRecord) == 0;
  if (sy00 != 1 || (SystemRecord.InstallIdA == 0 && SystemRecord.InstallIdB == 0)) {
    if (TakeInstallIdsFromSaves() && zeroed) ModelNotice("sy00.datが壊れています");
  }
  for (int32_t* count : {&SystemRecord.TotalWins, &SystemRecord.TotalDefeats,
                         &SystemRecord.TotalClears, &SystemRecord.TotalBattles}) {
    *count = ClampRange(*count, 0, kMaxPlayTotal);
  }
  if (SystemRecord.InstallIdA == 0) SystemRecord.InstallIdA = RollRandom(9999999);
  if (SystemRecord.InstallIdB == 0) SystemRecord.InstallIdB = RollRandom(9999999);
  // A quest save finished at this start was not yet counted as made.
  if (questFinished && IsQuestSlotValid()) SystemRecord.QuestSaveExists = 1;
  for (int n = 1; n <= kRegisteredSlotCount; n++) {
    ReadRegisteredCharacter(n, RegistryRecordsOf(n + kFirstRegisteredEntry - 1));
  }
  RemoveDuplicateRegistryEntries();
}

static void Count(FileWriteCounts* counts, int written) {
  if (counts == nullptr) return;
  (written ? counts->Written : counts->Failed)++;
}

int SaveSystemRecords(FileWriteCounts* counts) {
  if (QuitFlag == 1) return 0;
  int ok = WriteFileOrNotify("savedata\\save7\\sy00.dat", &SystemRecord, sizeof SystemRecord);
  Count(counts, ok);
  int second =
      WriteFileOrNotify("savedata\\save7\\sy01.dat", ObtainedItemFlags, sizeof ObtainedItemFlags);
  Count(counts, second);
  return ok && second;
}

// ---------------------------------------------------------------- registry

RegistryRecords RegistryRecordsOf(int entry) {
  if (entry < 0 || entry >= kRegistryRows) entry = 0;
  return {&RegistryNames[entry],           &RegistryLineSets[entry],
          &RegistryLineFlagSets[entry],    &RegistryProfiles[entry],
          &RegistrySkillSets[entry],       &RegistryEquipmentNameSets[entry],
          &RegistryEquipmentSets[entry],   &RegistryFacePalettes[entry],
          &RegistryGrowthPointSets[entry], &RegistrySkillPointSets[entry]};
}

void BuildRegistryFilePath(char (&path)[64], int n, int file) {
  if (n < 0 || n > 99 || file < 0 || file > 99) {
    std::snprintf(path, sizeof path, "chadata\\cha%02d\\cha%02d.dat", n, file);
    return;
  }
  // Written by hand: a load builds 800 of these.
  static const char kPattern[] = "chadata\\chaNN\\chaFF.dat";
  std::memcpy(path, kPattern, sizeof kPattern);
  path[11] = static_cast<char>('0' + n / 10);
  path[12] = static_cast<char>('0' + n % 10);
  path[17] = static_cast<char>('0' + file / 10);
  path[18] = static_cast<char>('0' + file % 10);
}

// The ten records in the order of the files cha00..cha09.
struct RegistryFilePart {
  void* Record;
  int Bytes;
};
static void ListRegistryParts(const RegistryRecords& r, RegistryFilePart (&parts)[10]) {
  parts[0] = {r.Name, sizeof *r.Name};
  parts[1] = {r.Lines, sizeof *r.Lines};
  parts[2] = {r.LineFlags, sizeof *r.LineFlags};
  parts[3] = {r.Profile, sizeof *r.Profile};
  parts[4] = {r.Skills, sizeof *r.Skills};
  parts[5] = {r.EquipmentNames, sizeof *r.EquipmentNames};
  parts[6] = {r.Equipment, sizeof *r.Equipment};
  parts[7] = {r.FacePalette, sizeof *r.FacePalette};
  parts[8] = {r.GrowthPoints, sizeof *r.GrowthPoints};
  parts[9] = {r.SkillPoints, sizeof *r.SkillPoints};
}

int WriteRegisteredCharacter(int n, const RegistryRecords& records) {
  if (n < 1 || n > kRegisteredSlotCount) return 0;
  RegistryFilePart parts[10];
  ListRegistryParts(records, parts);
  int done = 0;
  char path[64];
  for (int f = 0; f < 10; f++) {
    BuildRegistryFilePath(path, n, f);
    done += WriteWholeFile(path, parts[f].Record, parts[f].Bytes);
  }
  return done;
}

// The notice of a file that is there but shorter than its table.
static void ShowDamagedFile(const char* path) {
  char text[96];
  std::snprintf(text, sizeof text, "%sが壊れています", path);
  ModelNotice(text);
}

int ReadRegisteredCharacter(int n, const RegistryRecords& records) {
  if (n < 1 || n > kRegisteredSlotCount) return 0;
  RegistryFilePart parts[10];
  ListRegistryParts(records, parts);
  char path[64];
  // A slot with a short file is not read at all: never half a character.
  for (int f = 0; f < 10; f++) {
    BuildRegistryFilePath(path, n, f);
    const long size = GameFileSize(path);
    if (size >= 0 && size < parts[f].Bytes) {
      ShowDamagedFile(path);
      return 0;
    }
  }
  int done = 0;
  for (int f = 0; f < 10; f++) {
    BuildRegistryFilePath(path, n, f);
    done += ReadWholeTableFile(path, parts[f].Record, parts[f].Bytes);
  }
  // Texts from a file always end inside their fields.
  TerminateField(records.Name->Text, sizeof records.Name->Text);
  for (LineText& line : records.Lines->Lines) TerminateField(line.Text, sizeof line.Text);
  for (ItemName& name : records.EquipmentNames->Names) TerminateField(name.Text, sizeof name.Text);
  ClampFaceNumber(&records.Profile->FaceNumber);
  ClampKarma(&records.Profile->Karma);
  ClampFaceColours(records.FacePalette);
  return done;
}

static int IsSameRegisteredCharacter(const CharacterProfile& a, const CharacterProfile& b) {
  return a.PersonalId == b.PersonalId && a.CreatorInstallIdA == b.CreatorInstallIdA &&
         std::memcmp(a.CreatedAt, b.CreatedAt, sizeof a.CreatedAt) == 0;
}

void RemoveDuplicateRegistryEntries() {
  for (int i = kFirstRegisteredEntry; i <= kLastRegisteredEntry; i++) {
    if (RegistryProfiles[i].PersonalId == 0) continue;
    for (int j = i + 1; j <= kLastRegisteredEntry; j++) {
      if (IsSameRegisteredCharacter(RegistryProfiles[i], RegistryProfiles[j]))
        ClearRegistryEntry(j);
    }
  }
}

// The ten files of slot n; the first that fails is named in a notice, so a
// registered character is never lost unseen.
static void WriteRegisteredCharacterOrNotify(int n, const RegistryRecords& records,
                                             FileWriteCounts* counts) {
  RegistryFilePart parts[10];
  ListRegistryParts(records, parts);
  char path[64];
  int told = 0;
  for (int f = 0; f < 10; f++) {
    BuildRegistryFilePath(path, n, f);
    const int ok = WriteWholeFile(path, parts[f].Record, parts[f].Bytes);
    Count(counts, ok);
    if (ok || told) continue;
    told = 1;
    char text[96];
    std::snprintf(text, sizeof text, "%sを書き込めませんでした", path);
    ModelNotice(text);
  }
}

void SaveRegistryAndCarryOver(FileWriteCounts* counts) {
  if (QuitFlag == 1) return;
  for (int entry = kFirstRegisteredEntry; entry <= kLastRegisteredEntry; entry++) {
    WriteRegisteredCharacterOrNotify(entry - kFirstRegisteredEntry + 1, RegistryRecordsOf(entry),
                                     counts);
    ModelProgress("システムデータセーブ中", 0);
  }
  int player = ScenarioState.PlayerCountry;
  if (IsCountryId(player)) {
    SaveCarryOver(&StorehouseItemNames[player], &Storehouses[player], &MaterialStocks[player],
                  &StorehouseItemNames[kReserveStorehouse], &Storehouses[kReserveStorehouse],
                  counts);
  }
  ModelProgress("システムデータセーブ中", 0);
}

// ---------------------------------------------------------------- carry-over

static const char* const kCarryOverFiles[5] = {
    "savedata\\save7\\sa00.dat", "savedata\\save7\\sa01.dat", "savedata\\save7\\sa02.dat",
    "savedata\\save7\\sa03.dat", "savedata\\save7\\sa04.dat"};

static void ClearGrantedItems(StorehouseItemNameSet* names, Storehouse* items) {
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    if (items->Slots[s].Granted == 1) ClearItem(&names->Names[s], &items->Slots[s]);
  }
}

void SaveCarryOver(StorehouseItemNameSet* names, Storehouse* items, MaterialStock* materials,
                   StorehouseItemNameSet* reserveNames, Storehouse* reserveItems,
                   FileWriteCounts* counts) {
  ClearGrantedItems(names, items);
  ClearGrantedItems(reserveNames, reserveItems);
  const std::pair<const void*, int> files[5] = {{names, sizeof *names},
                                                {items, sizeof *items},
                                                {materials, sizeof *materials},
                                                {reserveNames, sizeof *reserveNames},
                                                {reserveItems, sizeof *reserveItems}};
  for (int f = 0; f < 5; f++) {
    Count(counts, WriteFileOrNotify(kCarryOverFiles[f], files[f].first, files[f].second));
  }
}

// Adds the item to the country's storehouse marked as granted by the game.
static void GrantItem(int country, int item) {
  if (!IsItemId(item)) return;
  int slot = AddItemToStorehouse(country, &ItemNames[item], &ItemTemplates[item]);
  if (slot >= 0) Storehouses[country].Slots[slot].Granted = 1;
}

static int ScenarioThreeBonusItem(int country) {
  switch (country) {
    case 1:
      return 11;
    case 3:
      return 113;
    case 4:
      return 111;
    case 5:
      return 112;
    case 6:
      return 114;
    case 7:
      return 116;
    case 8:
      return 117;
    default:
      return 0;
  }
}

// Carry-over file f read whole: 1 when read; a short file is told and
// leaves the table as it was, a missing one says nothing.
static int ReadCarryOverFile(int f, void* table, int bytes) {
  if (ReadWholeTableFile(kCarryOverFiles[f], table, bytes)) return 1;
  if (GameFileExists(kCarryOverFiles[f])) ShowDamagedFile(kCarryOverFiles[f] + 15);
  return 0;
}

// The starter stock keeps its slots; the carried items take the free ones
// in their order, so the bonus items below are tested against both.
static void PlaceCarriedItems(StorehouseItemNameSet* names, Storehouse* items) {
  static StorehouseItemNameSet carriedNames;
  static Storehouse carried;
  std::memset(&carriedNames, 0, sizeof carriedNames);
  std::memset(&carried, 0, sizeof carried);
  if (!ReadCarryOverFile(0, &carriedNames, sizeof carriedNames)) return;
  if (!ReadCarryOverFile(1, &carried, sizeof carried)) return;
  int free = 0;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    if (!IsItemId(carried.Slots[s].ItemId)) continue;
    while (free < kStorehouseUsedSlots && items->Slots[free].ItemId != 0) free++;
    if (free == kStorehouseUsedSlots) return;  // full: the rest is lost
    items->Slots[free] = carried.Slots[s];
    names->Names[free] = carriedNames.Names[s];
  }
}

void LoadCarryOver(int scenario, int country, StorehouseItemNameSet* names, Storehouse* items,
                   MaterialStock* materials, StorehouseItemNameSet* reserveNames,
                   Storehouse* reserveItems) {
  int32_t kept[kMaterialClearedWords];
  std::memcpy(kept, materials->Amounts, sizeof kept);
  PlaceCarriedItems(names, items);
  ReadCarryOverFile(2, materials, sizeof *materials);
  // The reserve's names and items come together or not at all.
  static StorehouseItemNameSet readNames;
  if (ReadCarryOverFile(3, &readNames, sizeof readNames) &&
      ReadCarryOverFile(4, reserveItems, sizeof *reserveItems))
    *reserveNames = readNames;
  for (ItemName& n : names->Names) TerminateField(n.Text, sizeof n.Text);
  for (ItemName& n : reserveNames->Names) TerminateField(n.Text, sizeof n.Text);
  // Only the rare materials (id 15 on) come over.
  std::memcpy(materials->Amounts, kept, 15 * sizeof kept[0]);
  for (int m = 1; m <= 9; m++) materials->Amounts[m] = Clamp32(int64_t{materials->Amounts[m]} + 5);
  if (!IsCountryId(country)) return;
  if (scenario == 2) GrantItem(country, 11);
  if (scenario == 3) {
    int bonus = ScenarioThreeBonusItem(country);
    if (bonus > 0 &&
        (ModelHooks.IsUniqueItemOwned == nullptr || !ModelHooks.IsUniqueItemOwned(bonus)))
      GrantItem(country, bonus);
  }
}

// ---------------------------------------------------------------- catalogue

static void MarkObtained(int item) {
  if (IsItemId(item)) ObtainedItemFlags[item] = 1;
}

void RecordObtainedItems(int country) {
  if (country <= 0 || country != ScenarioState.PlayerCountry || !IsCountryId(country)) return;
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (CharacterStates[c].Status <= 0 || CharacterStates[c].Country != country) continue;
    for (int s = 0; s < 4; s++) MarkObtained(CharacterEquipmentSets[c].Slots[s].ItemId);
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Country != country) continue;
    for (int s = 0; s < kDivisionUsedItemSlots; s++)
      MarkObtained(DivisionItemSets[d].Slots[s].ItemId);
  }
  for (int s = 0; s < kStorehouseUsedSlots; s++) MarkObtained(Storehouses[country].Slots[s].ItemId);
}

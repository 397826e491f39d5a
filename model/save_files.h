// Campaign save slots: slot headers, the 40 files of a slot, the save and
// the load. The slot screen is in strategy/save_load_screen.h.
#pragma once

#include <cstdint>

constexpr int kSaveSlotCount = 8;  // slots 1..8 in savedata\save0..save7
constexpr int kSlotHeaderWords = 22;
constexpr int kSlotHeaderShownWords = 20;

// savedata\save<k>\adata00.dat.
struct SaveSlotHeader {
  int32_t InUse;  // 1 for a written slot
  int32_t Year;
  int32_t Month;
  int32_t Day;
  int32_t Hour;
  int32_t Minute;
  int32_t PlayHours;  // at most 999
  int32_t PlayMinutes;
  int32_t PlaySeconds;
  int32_t InstallIdA;  // of the installation that wrote the slot
  int32_t InstallIdB;
  int32_t Reserved11[9];
  int32_t Reserved20[2];
};
static_assert(sizeof(SaveSlotHeader) == 88);

// One file of a slot: its name, its table and the table's size.
struct CampaignSaveFile {
  const char* Name;  // "adata00" .. "vedata03"
  void* Table;
  int Bytes;
  int FieldSize = 0;  // 32 or 64: the table is text fields of this size; 0 none
};
constexpr int kCampaignSaveFileCount = 40;  // the header first, then the 39 tables
extern CampaignSaveFile CampaignSaveFiles[kCampaignSaveFileCount];

// The tables of the subsystems above the records join their file by name at
// start-up; a file nobody registered is written as zeros and not read. 1 when
// the name is known and the size is the file's.
int RegisterSaveTable(const char* name, void* table, int bytes);

// "savedata\save<index>\<name>.dat" for slot index 0..7 (or 8, the quest slot).
void BuildSlotFilePath(char (&path)[64], int index, const char* name);

// Every set a save left half switched (a marker or temporary or kept copies
// beside it) finished or put back whole, with a notice naming the set and
// the game it holds; a set that cannot be is refused as damaged until then.
// The slot list, the load and the quest save's check do the same for their
// set. 1 when the quest set was finished with the new game.
int RecoverInterruptedSaves();

// InUse of a listed slot whose files are there but cannot be loaded.
constexpr int kSlotDamaged = -1;

// Fills the eight headers; a slot that is missing or written by another
// installation is all zero (empty), a damaged one is zero but for InUse,
// which is kSlotDamaged.
void ReadSlotHeaders(SaveSlotHeader* headers);
// The name of the first file of a slot's set (index 0..7) or of the quest
// set that is missing or short while others are there; nullptr when the set
// is whole or has no file. For telling a damaged set by name.
const char* DamagedSlotFile(int index);
const char* DamagedQuestSaveFile();
// 1 when every file of slot index 0..7 is there with its full size and the
// header is in use and of this installation.
int IsCampaignSlotValid(int index);

// The slot's file steps of a save and a load (the game's own save and load
// are strategy/campaign_saves.h).
void FillSlotHeader();               // the header work copy from the clock and the install ids
int WriteSlotTables(int index);      // 1 when the slot was replaced whole
int CheckSlotBeforeLoad(int index);  // 1 when the slot can be loaded
// Reads every table, checks the ids and the world's invariants, restores
// the clock; 1 when loaded. A set that breaks the invariants is damaged:
// 0, and every table is as it was before.
int ReadSlotTables(int index);

// The quest mode's own set in savedata\save8: 30 of the campaign files and
// the shop pool's two, in the order they are written and read.
constexpr int kQuestSaveIndex = 8;
constexpr int kQuestSaveFileCount = 32;
// The set's files with the tables registered now; answers their count.
int BuildQuestSaveFiles(CampaignSaveFile (&files)[kQuestSaveFileCount]);
// The header is filled first (FillSlotHeader); 1 when the set was replaced whole.
int WriteQuestSlotTables();
// 1 when every file of the set is there with its full size and the header is
// in use and of this installation.
int IsQuestSlotValid();
// Reads every table of the set as ReadSlotTables does; 1 when loaded, 0
// (every table as it was) when the set is damaged.
int ReadQuestSlotTables();

// The system record, the catalogue of obtained items, the registry files and
// the carry-over of a finished game into the next one.
#pragma once

#include "model/character.h"
#include "model/world_tables.h"

constexpr int kRegisteredSlotCount = 80;  // registry entries 200..279 in chadata\cha01..cha80

// Files written and files that could not be, added up by the savers below.
struct FileWriteCounts {
  int Written = 0;
  int Failed = 0;
};

// Reads sy00.dat and sy01.dat, draws missing install ids, reads the 80
// registered characters and removes duplicates among them.
void LoadSystemRecords();
// Writes sy00.dat and sy01.dat (nothing while QuitFlag is set); 1 when both
// were written. A file that cannot be written is named in a notice.
int SaveSystemRecords(FileWriteCounts* counts = nullptr);
// Writes the 80 registry entries and the carry-over (nothing while QuitFlag
// is set), a counted progress step after each entry and one after the
// carry-over. A file that cannot be written is named in a notice (the first
// of each entry) and the save goes on.
void SaveRegistryAndCarryOver(FileWriteCounts* counts = nullptr);

// The ten records of one character as the registry files hold them.
struct RegistryRecords {
  CharacterName* Name;
  CharacterLineSet* Lines;
  CharacterLineFlagSet* LineFlags;
  CharacterProfile* Profile;
  CharacterSkillSet* Skills;
  CharacterEquipmentNameSet* EquipmentNames;
  CharacterEquipmentSet* Equipment;
  CharacterFacePalette* FacePalette;
  CharacterGrowthPointSet* GrowthPoints;
  CharacterSkillPointSet* SkillPoints;
};
// The records of registry entry 1..301.
RegistryRecords RegistryRecordsOf(int entry);
// "chadata\cha<NN>\cha<ff>.dat" of slot n (1..80) and file 0..9.
void BuildRegistryFilePath(char (&path)[64], int n, int file);
// Slot n (1..80) to or from the ten records; files that cannot be opened are
// skipped. The number of files done.
int WriteRegisteredCharacter(int n, const RegistryRecords& records);
int ReadRegisteredCharacter(int n, const RegistryRecords& records);
// Entry j among 200..279 emptied when a lower entry holds the same character.
void RemoveDuplicateRegistryEntries();

// Empties the granted items of both storehouses, then writes sa00..sa04,
// naming each file that cannot be written in a notice.
void SaveCarryOver(StorehouseItemNameSet* names, Storehouse* items, MaterialStock* materials,
                   StorehouseItemNameSet* reserveNames, Storehouse* reserveItems,
                   FileWriteCounts* counts = nullptr);
// Brings the last ending's storehouse, rare materials and reserve storehouse
// into a new game of scenario 1..5 for the country.
void LoadCarryOver(int scenario, int country, StorehouseItemNameSet* names, Storehouse* items,
                   MaterialStock* materials, StorehouseItemNameSet* reserveNames,
                   Storehouse* reserveItems);
// Marks in ObtainedItemFlags the items the player's country holds.
void RecordObtainedItems(int country);

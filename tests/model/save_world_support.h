// A small played world for the save tests, and snapshots of the tables a
// campaign slot holds.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/chronicle.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/save_files.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"
#include "strategy/crafting.h"
#include "strategy/market.h"
#include "strategy/organise.h"
#include "strategy/shops.h"
#include "tests/support/world_fixture.h"

inline std::vector<std::string> SaveNotices;
inline void CaptureSaveNotice(const char* text) { SaveNotices.push_back(text); }
inline int HasSaveNotice(const std::string& sjis) {
  for (const std::string& n : SaveNotices) {
    if (n == sjis) return 1;
  }
  return 0;
}

// Bytes of every table of a slot (the header's work copy left out).
using TableSnapshot = std::vector<std::vector<unsigned char>>;
inline TableSnapshot SnapshotSlotTables() {
  TableSnapshot s;
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    const unsigned char* p = static_cast<const unsigned char*>(CampaignSaveFiles[f].Table);
    s.emplace_back(p, p + CampaignSaveFiles[f].Bytes);
  }
  return s;
}

// Names of the tables that differ from the snapshot.
inline std::string DiffSlotTables(const TableSnapshot& s) {
  std::string out;
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    if (std::memcmp(s[f - 1].data(), CampaignSaveFiles[f].Table, CampaignSaveFiles[f].Bytes) != 0) {
      out += std::string(CampaignSaveFiles[f].Name) + " ";
    }
  }
  return out;
}

// A repeatable byte pattern, different for every seed.
inline void FillPattern(void* p, int bytes, unsigned seed) {
  unsigned char* b = static_cast<unsigned char*>(p);
  unsigned x = seed * 2654435761u + 1;
  for (int i = 0; i < bytes; i++) {
    x = x * 1103515245u + 12345u;
    b[i] = static_cast<unsigned char>(x >> 16);
  }
}

// Test sources are compiled to Shift-JIS like the game's.
inline void SetName(char* field, int size, const char* text) { SetFieldText(field, size, text); }

// Country 1 with its sovereign at base 1, a division of two on the map, a
// storehouse, and patterned tables that no rule recomputes; then brought to
// the state the load's checks leave it in.
inline void BuildSavedWorld() {
  ResetWorldForTest();
  for (int c = 0; c < kMapCellCount; c++) {
    MapCells[c].X = (c % kMapColumns) * 32;
    MapCells[c].Y = (c / kMapColumns) * 32;
    MapCells[c].Terrain = 1;
    MapCells[c].Tiles[0] = 1 + c % 5;
  }
  const int baseCell = 10 * kMapColumns + 12;
  const int fieldCell = 12 * kMapColumns + 14;
  Bases[1].Cell = baseCell;
  Bases[1].Owner = 1;
  Bases[1].Wealth = 420;
  SetName(BaseNames[1].Text, 32, "ハイネル城");
  SetName(BaseTexts[1].Text, 64, "北の街道を守る城。");
  MapCells[baseCell].Terrain = 10;
  RebuildCellBases();

  Countries[1].Sovereign = 1;
  Countries[1].Fund = 12345;
  Countries[1].Prestige = 77;
  SetName(CountryNames[1].Text, 32, "ハイネル");
  struct {
    int Id, Status, Base, Cell, Division, Slot;
    const char* Name;
  } people[] = {{1, 1, 1, baseCell, 0, 0, "アルド"},
                {2, 2, 1, fieldCell, 1, 0, "ベルカ"},
                {3, 2, 1, fieldCell, 1, 1, "シオン"}};
  for (const auto& p : people) {
    CharacterProfiles[p.Id].PersonalId = 100 + p.Id;
    CharacterProfiles[p.Id].Kind = p.Id == 1 ? 0 : 3;
    CharacterProfiles[p.Id].FaceNumber = 10 + p.Id;
    CharacterStates[p.Id].Status = p.Status;
    CharacterStates[p.Id].Country = 1;
    CharacterStates[p.Id].Base = p.Base;
    CharacterStates[p.Id].Cell = p.Cell;
    CharacterStates[p.Id].Division = p.Division;
    CharacterStates[p.Id].DivisionSlot = p.Slot;
    CharacterStates[p.Id].Level = 3 + p.Id;
    CharacterStates[p.Id].Life = 2;
    SetName(CharacterNames[p.Id].Text, 32, p.Name);
    SetName(CharacterLineSets[p.Id].Lines[0].Text, 64, "行くぞ！");
    CharacterSkillSets[p.Id].Acquired[p.Id * 3] = 1;
    CharacterSkillPointSets[p.Id].Points[7] = 300 * p.Id;
    CharacterGrowthPointSets[p.Id].Points[2] = 1000 + p.Id;
    CharacterLineFlagSets[p.Id].Flags[1] = 1;
  }
  Divisions[1].Members[0] = 2;
  Divisions[1].Members[1] = 3;
  Divisions[1].Country = 1;
  Divisions[1].Cell = fieldCell;
  Divisions[1].HomeBase = 1;
  Divisions[1].Status = 2;
  Divisions[1].Gold = 250;
  MapCells[fieldCell].Division = 1;
  DivisionItemSets[1].Slots[0].ItemId = 12;
  SetName(DivisionItemNameSets[1].Names[0].Text, 32, "薬草");
  Storehouses[1].Slots[0].ItemId = 5;
  Storehouses[1].Slots[0].At = 14;
  SetName(StorehouseItemNames[1].Names[0].Text, 32, "鋼の剣");
  MaterialStocks[1].Amounts[3] = 40;

  FillPattern(EventFlags, sizeof EventFlags, 1);
  FillPattern(Chronicle, sizeof Chronicle, 2);
  FillPattern(MarketSupply, sizeof MarketSupply, 3);
  FillPattern(MarketPrices, sizeof MarketPrices, 4);
  FillPattern(DungeonVisitFlags, sizeof DungeonVisitFlags, 5);
  FillPattern(DungeonEncounters, sizeof DungeonEncounters, 6);
  FillPattern(ChestItems, sizeof ChestItems, 7);
  FillPattern(ShopStocks, sizeof ShopStocks, 8);
  FillPattern(RegisteredFormations, sizeof RegisteredFormations, 9);
  FillPattern(RegisteredFormationItems, sizeof RegisteredFormationItems, 10);
  FillPattern(&DungeonObjects[1], sizeof DungeonObjects[1] * 20, 11);
  FillPattern(CharacterFacePalettes, sizeof CharacterFacePalettes, 12);
  for (CharacterFacePalette& p : CharacterFacePalettes)
    ClampFaceColours(&p);  // as the game keeps them

  ScenarioState = {};
  ScenarioState.PlayerCountry = 1;
  ScenarioState.ScenarioNumber = 1;
  ScenarioState.TotalTurn = 7;
  ScenarioState.TurnPhase = 1;
  ScenarioState.AideId = 9;
  SceneId = 1;
  BackgroundMode = 1;
  CurrentCountry = 1;
  MapViewMode = 0;
  MapScrollX = 320;
  MapScrollY = 256;

  RelocateAllCharacters();
  RecalculateAllCharacters(0);
  RecountCountryResources(1);
  // The recount fills these from the rules; patterns go in afterwards.
  for (int i = 0; i < kKnownRecipeRows; i++) KnownRecipes[i] = (i % 7 == 3);
  for (int i = 0; i < kOrganisableClassRows; i++) OrganisableClasses[i] = (i % 11 == 5);
  ResetCharacterRow(0);  // row 0 stays empty, as the load leaves it
}

// The clock of the saved world: 2024/03/09 21:05, 12:34:56 played.
inline void SetSavedClock() {
  PlayClock.Year = 2024;
  PlayClock.Month = 3;
  PlayClock.Day = 9;
  PlayClock.Hour = 21;
  PlayClock.Minute = 5;
  PlayClock.Hours = 12;
  PlayClock.Minutes = 34;
  PlayClock.Seconds = 56;
}

// Wipes the tables of a slot as a different game would leave them.
inline void ScrambleWorld() {
  struct SystemRecord install = SystemRecord;
  ResetWorldForTest();
  SystemRecord = install;
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    FillPattern(CampaignSaveFiles[f].Table, CampaignSaveFiles[f].Bytes, 1000 + f);
  }
  ScenarioState = {};
  SceneId = 51;
  BackgroundMode = 0;
  CurrentCountry = 0;
  MapScrollX = MapScrollY = 0;
}

// Back to the all-zero start of the program, for the tests that follow in
// the same binary: every slot table, the registry and the system records.
inline void ZeroSavedTables() {
  for (int f = 1; f < kCampaignSaveFileCount; f++)
    std::memset(CampaignSaveFiles[f].Table, 0, CampaignSaveFiles[f].Bytes);
  std::memset(RegistryNames, 0, sizeof RegistryNames);
  std::memset(RegistryProfiles, 0, sizeof RegistryProfiles);
  std::memset(RegistrySkillSets, 0, sizeof RegistrySkillSets);
  std::memset(RegistrySkillPointSets, 0, sizeof RegistrySkillPointSets);
  std::memset(RegistryGrowthPointSets, 0, sizeof RegistryGrowthPointSets);
  std::memset(RegistryEquipmentSets, 0, sizeof RegistryEquipmentSets);
  std::memset(RegistryEquipmentNameSets, 0, sizeof RegistryEquipmentNameSets);
  std::memset(RegistryFacePalettes, 0, sizeof RegistryFacePalettes);
  std::memset(RegistryLineSets, 0, sizeof RegistryLineSets);
  std::memset(RegistryLineFlagSets, 0, sizeof RegistryLineFlagSets);
  std::memset(ObtainedItemFlags, 0, sizeof ObtainedItemFlags);
  SystemRecord = {};
}

// Bytes of a game file, empty when it cannot be read.
inline std::vector<unsigned char> ReadGameBytes(const char* path) {
  std::vector<unsigned char> bytes;
  FILE* f = OpenGameFile(path, "rb");
  if (f == nullptr) return bytes;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

#include "dungeon/dungeon_saved_tables.h"

#include <cstring>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "model/save_files.h"
#include "model/text_fields.h"

void ClearExplorationTables() {
  for (int i = 0; i < 20; i++) ExplorationState[i] = 0;
}

void RegisterDungeonSaveTables() {
  RegisterSaveTable("vrdata00", ExplorationState, sizeof ExplorationState);
  RegisterSaveTable("vrdata03", DungeonVisitFlags, sizeof DungeonVisitFlags);
  RegisterSaveTable("vrdata04", DungeonEncounters, sizeof DungeonEncounters);
}

void ClearDungeonMasterTables() {
  for (int f = 0; f < 20; f++) {
    for (int c = 0; c < 196; c++) ClearBytes(&DungeonCells[f][c], 10 * 4);
  }
  ClearBytes(DungeonVisitFlags, sizeof DungeonVisitFlags);  // every dungeon's row
  for (int i = 0; i < kDungeonEncounterRows - 2; i++) ClearBytes(&DungeonEncounters[i], 20 * 4);
  ClearBytes(DungeonWorkPairs, sizeof DungeonWorkPairs);
  ClearBytes(DungeonDecorations, (kDungeonDecorationRows - 2) * sizeof DungeonDecorations[0]);
}

/*
 * Resets and registers the exploration's tables. The exploration state and both animation steps
 * are zeroed with the world, and three tables are registered under their save names. The dungeon
 * master tables are cleared row by row through StaticPages, so pages never written stay untouched.
 */
#include "dungeon/dungeon_saved_tables.h"

#include <cstring>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "model/save_files.h"
#include "platform/static_pages.h"

void ClearExplorationTables() {
  for (int i = 0; i < 20; i++) ExplorationState[i] = 0;
  // The dungeon's animation steps start again with the world.
  DecorationPulseStep = 0;
  RoomAnimationStep = 0;
}

void RegisterDungeonSaveTables() {
  RegisterSaveTable("vrdata00", ExplorationState, sizeof ExplorationState);
  RegisterSaveTable("vrdata03", DungeonVisitFlags, sizeof DungeonVisitFlags);
  RegisterSaveTable("vrdata04", DungeonEncounters, sizeof DungeonEncounters);
}

void ClearDungeonMasterTables() {
  // Rows on pages never touched are zero already.
  const StaticPages cells(DungeonCells), encounters(DungeonEncounters),
      decorations(DungeonDecorations);
  for (int f = 0; f < 20; f++) {
    for (int c = 0; c < 196; c++) {
      cells.ClearRow(DungeonCells[f][c], 10 * 4);
    }
  }
  ClearStaticBytes(DungeonVisitFlags, sizeof DungeonVisitFlags);  // every dungeon's row
  // The last two encounter rows are kept, and so are the last two decoration rows below.
  for (int i = 0; i < kDungeonEncounterRows - 2; i++) {
    encounters.ClearRow(DungeonEncounters[i], 20 * 4);
  }
  ClearStaticBytes(DungeonWorkPairs, sizeof DungeonWorkPairs);
  for (int i = 0; i < kDungeonDecorationRows - 2; i++) {
    if (decorations.Touched(DungeonDecorations[i])) DungeonDecorations[i] = DungeonDecoration{};
  }
}

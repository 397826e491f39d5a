// A blank world for rule tests: every master and world table emptied as a
// reset leaves them, without loading any file.
#pragma once

#include <cstring>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/world_tables.h"

// Clears the master tables, then resets the world tables in order. Character, country and division
// loops stop two rows short of their row counts. For countries, relations, material stocks and
// divisions, only the first k...ClearedWords four-byte words of each record are zeroed.
inline void ResetWorldForTest() {
  ClearMasterTables();
  for (int id = 0; id < kCharacterRows - 2; id++) ResetCharacterRow(id);
  for (int c = 0; c < kCountryRows - 2; c++) {
    // Each country name becomes the kDashes8 text, written through SetFieldText with the name
    // field's size as its limit.
    SetFieldText(CountryNames[c].Text, sizeof CountryNames[c].Text, kDashes8);
    std::memset(&Countries[c], 0, kCountryClearedWords * 4);
    for (int o = 0; o < kCountryRows - 2; o++)
      std::memset(&Relations[c][o], 0, kRelationClearedWords * 4);
    // ResetItemSlot takes a slot and its name entry together, so the item table and its name table
    // are reset as a pair.
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ResetItemSlot(&Storehouses[c].Slots[s], &StorehouseItemNames[c].Names[s]);
    std::memset(&MaterialStocks[c], 0, kMaterialClearedWords * 4);
  }
  std::memset(Bases, 0, sizeof Bases);
  std::memset(MapCells, 0, sizeof MapCells);
  // Called only after MapCells has been zeroed, so it is told of the blank terrain rather than the
  // old one.
  NoteMapTerrainChanged();
  for (int d = 0; d < kDivisionRows - 2; d++) {
    std::memset(&Divisions[d], 0, kDivisionClearedWords * 4);
    for (int s = 0; s < kDivisionUsedItemSlots; s++)
      ResetItemSlot(&DivisionItemSets[d].Slots[s], &DivisionItemNameSets[d].Names[s]);
  }
  std::memset(DungeonObjects, 0, sizeof DungeonObjects);
  std::memset(ChestItems, 0, sizeof ChestItems);
  for (int s = 0; s < kQuestShopSlots; s++)
    ResetItemSlot(&QuestShopItems[s], &QuestShopItemNames[s]);
  // CurrentCountry is set to 0 only after every table has been cleared.
  CurrentCountry = 0;
}

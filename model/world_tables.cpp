/*
 * Holds the world tables and resets them for a new world. ClearWorldTables empties every country,
 * relation, storehouse, material and division row up to the highest id, clears the formation slots
 * and the shared play tables, and then loads map 1. The StaticPages reset path zeroes an item
 * record only where its pages report it touched, while the item's name is always written. Any
 * write over the map cells must move MapTerrainStamp, either through NoteTableWritten or
 * NoteMapTerrainChanged.
 */
#include "model/world_tables.h"

#include <cstring>

#include "frame/sound.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character.h"
#include "model/map_files.h"
#include "model/model_hooks.h"
#include "model/table_resets.h"
#include "platform/static_pages.h"

Country Countries[kCountryRows];
NameText CountryNames[kCountryRows];
Relation Relations[kCountryRows][kCountryRows];
Base Bases[kBaseRows];
NameText BaseNames[kBaseRows];
LineText BaseTexts[kBaseRows];
MapCell MapCells[kMapCellRows];
uint32_t MapTerrainStamp = 1;
Division Divisions[kDivisionRows];
DivisionItemSet DivisionItemSets[kDivisionRows];
DivisionItemNameSet DivisionItemNameSets[kDivisionRows];
Storehouse Storehouses[kCountryRows];
StorehouseItemNameSet StorehouseItemNames[kCountryRows];
MaterialStock MaterialStocks[kCountryRows];
int32_t EventFlags[kEventFlagRows];
DungeonObject DungeonObjects[kDungeonObjectRows];
ItemRecord ChestItems[kChestItemRows];
int32_t RegisteredFormations[kRegisteredFormationRows][kRegisteredFormationWords];
int32_t RegisteredFormationItems[kRegisteredFormationRows][kRegisteredFormationWords];

// Written whole at start-up: the title's map, the item slots' names.
STATIC_TABLE_WRITTEN_WHOLE(MapCells);
STATIC_TABLE_WRITTEN_WHOLE(StorehouseItemNames);
STATIC_TABLE_WRITTEN_WHOLE(DivisionItemNameSets);

// These pin the layouts, for example Relations is 202 × 202 rows × 48 bytes = 1958592.
static_assert(sizeof Relations == 1958592);
static_assert(sizeof MapCells == 1440256);
static_assert(sizeof Storehouses == 2637312);
static_assert(sizeof RegisteredFormations == 576);

void NoteTableWritten(const void* table, size_t bytes) {
  const char* at = static_cast<const char*>(table);
  const char* cells = reinterpret_cast<const char*>(MapCells);
  // This is a half-open overlap test, so a write that touches even one byte of the cells moves the
  // stamp.
  if (at < cells + sizeof MapCells && at + bytes > cells) NoteMapTerrainChanged();
}

// The empty item name, as SetFieldText leaves it.
static const FieldTextImage<sizeof ItemName::Text>& EmptyItemName() {
  // The name is built once, on the first call, and then shared.
  static const FieldTextImage<sizeof ItemName::Text> name(kDashes10);
  return name;
}

void ResetItemSlot(ItemRecord* item, ItemName* name) {
  EmptyItemName().CopyTo(name->Text);
  // Only the first kItemRecordCopiedBytes of the record are zeroed.
  std::memset(item, 0, kItemRecordCopiedBytes);
}

static void ClearSharedPlayTables() {
  // Bubbles left by a scene never outlive its world; their faces go with the
  // face slots' own reset.
  for (int s = 0; s < kSpeechBubbleCount; s++) {
    SpeechBubbles[s] = SpeechBubble{};
    SpeechBubbleTexts[s][0] = 0;
  }
  WorldResets.Run();
  ResetEffectImageTables();
  // The last two event flag rows are left as they are.
  for (int i = 0; i < kEventFlagRows - 2; i++) EventFlags[i] = 0;
}

void ResetItemSlot(ItemRecord* item, ItemName* name, const StaticPages& pages) {
  EmptyItemName().CopyTo(name->Text);
  // The record is zeroed only when the pages report it touched, but the name is always written.
  if (pages.Touched(item, kItemRecordCopiedBytes)) std::memset(item, 0, kItemRecordCopiedBytes);
}

void ClearWorldTables() {
  NoteMapTerrainChanged();
  ResetCharacterRows();

  const StaticPages countries(Countries), relations(Relations), stores(Storehouses),
      materials(MaterialStocks);
  PopulateStaticTable(StorehouseItemNames);  // every slot's name is written
  PopulateStaticTable(DivisionItemNameSets);
  // Ids run 0..199 inclusive, so row 0 is emptied as well, while rows 200 and 201 are left
  // untouched.
  for (int c = 0; c <= kMaxCountryId; c++) {
    SetFieldText(CountryNames[c].Text, sizeof CountryNames[c].Text, kDashes8);
    // Only the first 30 words are cleared, which leaves Spare30 as it was.
    countries.ClearRow(Countries[c], kCountryClearedWords * 4);
    for (int o = 0; o <= kMaxCountryId; o++) {
      relations.ClearRow(Relations[c][o], kRelationClearedWords * 4);
    }
    // Slots 0..99 are reset, and slots 100 and 101 are kept.
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ResetItemSlot(&Storehouses[c].Slots[s], &StorehouseItemNames[c].Names[s], stores);
    materials.ClearRow(MaterialStocks[c], kMaterialClearedWords * 4);
  }

  const StaticPages divisions(Divisions), divisionItems(DivisionItemSets);
  for (int d = 0; d <= kMaxDivisionId; d++) {
    divisions.ClearRow(Divisions[d], kDivisionClearedWords * 4);
    for (int s = 0; s < kDivisionUsedItemSlots; s++)
      ResetItemSlot(&DivisionItemSets[d].Slots[s], &DivisionItemNameSets[d].Names[s],
                    divisionItems);
  }

  // Records 0..9 have words 0..9 zeroed, and the last two records and words 10 and 11 stay as they
  // were.
  for (int p = 0; p < kRegisteredFormationRows - 2; p++) {
    for (int w = 0; w < 10; w++) RegisteredFormations[p][w] = RegisteredFormationItems[p][w] = 0;
  }

  ClearSharedPlayTables();
  // Map 1 is read last, after every table above has been reset.
  LoadMapFiles(1);
}

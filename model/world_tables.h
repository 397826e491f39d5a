// The world-state tables: countries, relations, bases, map cells, divisions,
// storehouses, materials, event flags, dungeon objects, chests and presets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/item_record.h"
#include "model/text_fields.h"

constexpr int kCountryRows = 202;  // ids 1..199; 199 the monster side
constexpr int kMaxCountryId = 199;
constexpr int kMonsterCountry = 199;
// Country.TechPoints: points in play and in saves; levels in a scenario set.
constexpr int kMaxTechPoints = 99000;
constexpr int kMaxScenarioTechLevel = 99;
constexpr int kBaseRows = 202;  // ids 1..199
constexpr int kMaxBaseId = 199;
constexpr int kMapColumns = 125;
constexpr int kMapRows = 90;
constexpr int kMapCellCount = kMapColumns * kMapRows;  // 11250
constexpr int kMapCellRows = kMapCellCount + 2;
constexpr int kDivisionRows = 1502;  // ids 1..1499
constexpr int kMaxDivisionId = 1499;
constexpr int kDivisionMembers = 6;
constexpr int kDivisionItemSlots = 12;  // 0..9 used
constexpr int kDivisionUsedItemSlots = 10;
constexpr int kStorehouseSlots = 102;  // 0..99 used
constexpr int kStorehouseUsedSlots = 100;
constexpr int kQuestStorehouseSlots = 20;
constexpr int kReserveStorehouse = 198;  // storehouse row kept across games
constexpr int kMaterialWords = 32;       // material ids 1..22
constexpr int kMaterialCount = 22;
constexpr int kEventFlagRows = 502;
constexpr int kDungeonObjectRows = 552;       // slots 0..549 searched, 1..549 handed out
constexpr int kChestItemRows = 352;           // 0..349
constexpr int kRegisteredFormationRows = 12;  // records 0..5 are the slots
constexpr int kRegisteredFormationWords = 12;

struct Country {
  int32_t Sovereign;  // above 0: the country exists
  int32_t Prestige;
  int32_t Fund;
  int32_t Income;
  int32_t CharacterCount;
  int32_t CastleCount;
  int32_t TownCount;
  int32_t TurnDone;
  int32_t DivisionCount;
  int32_t Upkeep;
  int32_t TechLevels[5];
  int32_t WarTarget;
  int32_t TechLevelCap;
  int32_t Dormant;
  int32_t StoryCountry;
  int32_t ComActing;
  int32_t TechPoints[5];
  int32_t Infamy;
  int32_t CharacterCap;
  int32_t DivisionCap;
  int32_t GuestCount;
  int32_t GuestCap;
  int32_t Spare30[2];  // never cleared or written
};
static_assert(sizeof(Country) == 128);
constexpr int kCountryClearedWords = 30;

struct Relation {
  int32_t Status;      // 0 no pact, 1 alliance
  int32_t Friendship;  // 0..150
  int32_t Negotiated;
  int32_t Reserved3[7];
  int32_t Spare10[2];
};
static_assert(sizeof(Relation) == 48);
constexpr int kRelationClearedWords = 10;

struct Base {
  int32_t Cell;  // 0 = free base row
  int32_t Wealth;
  int32_t Specialties[3];
  int32_t Owner;
  int32_t CharacterCount;
  int32_t DivisionCount;
  int32_t GarrisonTarget;
  int32_t FreeCharacterCount;
  int32_t TechBonus[5];
  int32_t DungeonId;
  int32_t Hidden;
  int32_t Delegation;  // 0 manual, 1 defence, 2 offensive
  int32_t HomeCharacterCount;
  int32_t HomeDivisionCount;
  int32_t Reserved20[12];
};
static_assert(sizeof(Base) == 128);

struct MapCell {
  int32_t Base;
  int32_t X;
  int32_t Y;
  int32_t Tiles[7];  // index into TileAtlasPositions
  int32_t Terrain;   // 0..20, TerrainNames
  int32_t Reserved11;
  int32_t Water;
  int32_t AnimStep;  // 0..15
  int32_t Division;
  int32_t Reserved15[17];
};
static_assert(sizeof(MapCell) == 128);

// Division.Status values.
enum DivisionStatus : int32_t {
  kDivisionFree = 0,
  kDivisionInBase = 1,
  kDivisionOnMap = 2,
  kDivisionInDungeon = 3,
};

struct Division {
  int32_t Members[kDivisionMembers];  // member 0 leads; leader 0 = free row
  int32_t Country;
  int32_t Cell;
  int32_t HomeBase;
  int32_t Status;  // a DivisionStatus
  int32_t Acted;   // 0 may act, 1 moved, 2 done
  int32_t Reserved11;
  int32_t MapArtEffect;
  int32_t Floor;
  int32_t FloorCell;
  int32_t Gold;
  int32_t ArtUsed;
  int32_t Rp;
  int32_t SortieKind;
  int32_t Reserved19[2];
  int32_t ScreenX;
  int32_t ScreenY;
  int32_t BattleOpponent;
  int32_t FieldPasses;
  int32_t FieldRounds;
  int32_t Reserved26[4];
  int32_t Spare30[2];
};
static_assert(sizeof(Division) == 128);
constexpr int kDivisionClearedWords = 30;

struct DivisionItemSet {
  ItemRecord Slots[kDivisionItemSlots];
};
static_assert(sizeof(DivisionItemSet) == 1536);

struct DivisionItemNameSet {
  ItemName Names[kDivisionItemSlots];
};
static_assert(sizeof(DivisionItemNameSet) == 384);

struct Storehouse {
  ItemRecord Slots[kStorehouseSlots];
};
static_assert(sizeof(Storehouse) == 13056);

struct StorehouseItemNameSet {
  ItemName Names[kStorehouseSlots];
};
static_assert(sizeof(StorehouseItemNameSet) == 3264);

struct MaterialStock {
  int32_t Amounts[kMaterialWords];  // by material id, 0..999
};
static_assert(sizeof(MaterialStock) == 128);
constexpr int kMaterialClearedWords = 30;

struct DungeonObject {
  int32_t Kind;  // 0 free, 1 item chest, 2 money chest, 3 event
  int32_t Dungeon;
  int32_t Floor;
  int32_t Cell;
  int32_t Tile;
  int32_t Content;  // ChestItems index, amount or event code
  int32_t TrapLock;
  int32_t Hidden;
  int32_t Reserved8[2];
  int32_t Spare10[2];
};
static_assert(sizeof(DungeonObject) == 48);
constexpr int kDungeonObjectClearedWords = 10;

extern Country Countries[kCountryRows];
extern NameText CountryNames[kCountryRows];
extern Relation Relations[kCountryRows][kCountryRows];
extern Base Bases[kBaseRows];
extern NameText BaseNames[kBaseRows];
extern LineText BaseTexts[kBaseRows];
extern MapCell MapCells[kMapCellRows];
// Moves on whenever map cells may have been written wholesale (a reset, a
// file read into them) or a cell's terrain changed: what is worked out from
// the terrain may be kept while it stays the same.
extern uint32_t MapTerrainStamp;
inline void NoteMapTerrainChanged() { ++MapTerrainStamp; }
// NoteMapTerrainChanged when [table, table + bytes) overlaps the map cells.
void NoteTableWritten(const void* table, size_t bytes);
extern Division Divisions[kDivisionRows];
extern DivisionItemSet DivisionItemSets[kDivisionRows];
extern DivisionItemNameSet DivisionItemNameSets[kDivisionRows];
extern Storehouse Storehouses[kCountryRows];
extern StorehouseItemNameSet StorehouseItemNames[kCountryRows];
extern MaterialStock MaterialStocks[kCountryRows];
extern int32_t EventFlags[kEventFlagRows];
extern DungeonObject DungeonObjects[kDungeonObjectRows];
extern ItemRecord ChestItems[kChestItemRows];
extern int32_t RegisteredFormations[kRegisteredFormationRows][kRegisteredFormationWords];
extern int32_t RegisteredFormationItems[kRegisteredFormationRows][kRegisteredFormationWords];

// Empties one item slot: the empty item name and words 0..29 zero.
void ResetItemSlot(ItemRecord* item, ItemName* name);

void ClearWorldTables();  // resets the world and loads map 1  // and the registered WorldResets
                          // (model/model_hooks.h)

// The world of the free data set: map 1 built from content/world/map.txt and
// bases.tsv, and the scenario sets built from the countries, characters,
// divisions and relations tables. Every builder throws ContentError naming
// the content row that breaks a rule.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "dungeon/dungeon_tables.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/world_tables.h"

struct WorldMap {
  std::vector<MapCell> Cells;           // kMapCellRows
  std::vector<NameText> BaseNames;      // kBaseRows
  std::vector<LineText> BaseTexts;      // kBaseRows
  std::vector<Base> Bases;              // kBaseRows
  std::vector<std::string> Letters;     // the grid of map.txt, 90 rows of 125
  std::vector<std::string> BaseOrigin;  // "file:line" of each base row
};

// One whole scenario set in the layouts of the files.
struct ScenarioSet {
  int Number = 0;
  std::vector<CharacterName> Names;
  std::vector<CharacterProfile> Profiles;
  std::vector<CharacterState> States;
  std::vector<CharacterSkillSet> SkillSets;
  std::vector<CharacterEquipmentSet> EquipmentSets;
  std::vector<CharacterFacePalette> FacePalettes;
  std::vector<CharacterLineSet> LineSets;
  std::vector<CharacterEquipmentNameSet> EquipmentNames;
  std::vector<CharacterLineFlagSet> LineFlags;
  std::vector<NameText> CountryNames;
  std::vector<Country> Countries;
  std::vector<Relation> Relations;  // kCountryRows x kCountryRows
  std::vector<Storehouse> Storehouses;
  std::vector<MaterialStock> Materials;
  std::vector<StorehouseItemNameSet> StorehouseNames;
  std::vector<Division> Divisions;
  std::vector<DivisionItemSet> DivisionItems;
  std::vector<DivisionItemNameSet> DivisionItemNames;
  WorldMap Map;
  struct ScenarioState State {};
};

// Terrain kind and water flag of a letter of map.txt; -1 for an unknown letter.
int TerrainOfLetter(char letter);

WorldMap BuildWorldMap();
// Rules of the map that only a whole map can break (passable neighbours,
// reachability); empty when all hold.
std::vector<std::string> CheckWorldMap(const WorldMap& map);

ScenarioSet BuildScenarioSet(const WorldMap& map, int scenario);
std::vector<std::string> CheckScenarioSet(const ScenarioSet& set);
struct MasterSet;
// Scenario 1's starter stock of country 1: an item 233, a skill book (item
// 83) teaching a skill none of the country's characters has, a plain weapon
// and armour and a restorative (item 20). Throws
// ContentError when the items or a free skill are missing.
void StockStarterStorehouse(ScenarioSet* set, const MasterSet& master);
// Gold and items of the set's divisions from world/division_stores.tsv;
// throws ContentError naming the row that breaks a rule.
void StockDivisionStores(ScenarioSet* set, const MasterSet& master);

// The scenario numbers that have a set.
extern const int kScenarioSetNumbers[5];

// The world's files under out, one entry per file: relative game path and bytes.
struct WorldFile {
  std::string Path;
  const void* Data;
  size_t Bytes;
};
std::vector<WorldFile> WorldMapFiles(const WorldMap& map);
std::vector<WorldFile> ScenarioSetFiles(const ScenarioSet& set);

// The small dungeons of the free data set: five rooms in a cross on the
// entrance floor (the entrance in the middle).
constexpr int kCentreRoom = 6 + 14 * 6;
int EntranceFloor(int dungeon);
struct MasterSet;
// The rooms of a dungeon, floor-major (kDungeonFloorRows x kDungeonCellRows):
// the entrance floor holds the entrance room kCentreRoom with a room on each
// side; dungeon 4 adds two rooms right of it (stairs down in the second) and
// one more below the lower one, and hidden stairs down in the room above the
// entrance (plain stairs back up below them).
std::vector<DungeonCell> BuildDungeonMap(int dungeon, const MasterSet& master);
std::vector<DungeonDecoration> BuildDungeonDecorations(int dungeon,
                                                       const std::vector<DungeonCell>& cells);
// The rooms reached from the entrance through exits and stairs without
// entering a blocked room (floor * 1000 + room); by floor * 196 + room.
std::vector<char> ReachableDungeonRooms(const std::vector<DungeonCell>& cells,
                                        const std::set<int>& blocked);
// Problems of a map, each naming the dungeon, floor and room.
std::vector<std::string> CheckDungeonMap(int dungeon, const std::vector<DungeonCell>& cells,
                                         const MasterSet& master);

struct MasterSet;
// The chests of a new game, built from content/dungeon_chests.tsv: chest items
// and dungeon objects in the layouts of dan00.dat and dan01.dat, with the
// content row of each object.
struct DungeonChests {
  std::vector<ItemRecord> Items;       // kChestItemRows
  std::vector<DungeonObject> Objects;  // kDungeonObjectRows
  std::vector<std::string> Origin;     // by object slot
};
DungeonChests BuildDungeonChests(const MasterSet& master);
// Rooms, tiles, contents, requests, one-of-a-kind items and free slots;
// empty when all hold.
std::vector<std::string> CheckDungeonChests(const DungeonChests& chests, const MasterSet& master);

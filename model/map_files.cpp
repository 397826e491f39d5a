/*
 * Reads the map and scenario tables whole from their files into fixed global tables, ends each
 * text field inside its bytes, then drops or pins ids that point outside their tables and rebuilds
 * each map cell's link to its base. Every load follows the same order: read, TerminateFields,
 * CheckMapIds (which also sets every cell's X and Y), the state checks, then RebuildCellBases. A
 * file that cannot be read raises a notice and leaves its table as it was, but the checks still
 * run over everything. LoadScenarioFiles succeeds only when the set's own state file was read and
 * names the scenario asked for.
 */
#include "model/map_files.h"

#include <cstdio>
#include <cstring>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/model_hooks.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/static_pages.h"

namespace {

struct MapFile {
  const char* Prefix;
  const char* Notice;
  void* Table;
  int Bytes;
  // A field size of 0 marks a table without text fields, which TerminateFields skips.
  int FieldSize;
};

const MapFile kMapFiles[] = {
    {"mdata\\map", "map.datがありません", MapCells, sizeof MapCells, 0},
    {"mdata\\maptn", "maptn.datがありません", BaseNames, sizeof BaseNames, 32},
    {"mdata\\mapth", "mapth.datがありません", BaseTexts, sizeof BaseTexts, 64},
    {"mdata\\maptd", "maptd.datがありません", Bases, sizeof Bases, 0},
};

int InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
int ClampWord(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Any id outside its table counts as none.
void DropBadId(int32_t* id, int hi) {
  // The unsigned compare drops negatives too: -1 becomes 0xFFFFFFFF, above any bound.
  if (static_cast<uint32_t>(*id) > static_cast<uint32_t>(hi)) *id = 0;
}

void DropBadCellIds(MapCell& c) {
  for (int32_t& t : c.Tiles) DropBadId(&t, kTileAtlasPositionCount - 1);
  DropBadId(&c.Terrain, 20);
  DropBadId(&c.Division, kMaxDivisionId);
  DropBadId(&c.AnimStep, 15);
}

void CheckMapIds() {
  // A map row at a time: the ids of its cells are or'd together and only a
  // row holding a bad one is fixed cell by cell.
  static_assert(kMapCellCount == kMapRows * kMapColumns);
  for (int y = 0; y < kMapRows; y++) {
    MapCell* const row = &MapCells[y * kMapColumns];
    uint32_t bits = 0;
    for (int x = 0; x < kMapColumns; x++) {
      MapCell& c = row[x];
      // A cell's place on the map is given by its index.
      c.X = 32 * x;
      // Set for every cell, clean rows included: row 3 column 5 gives X 160, Y 96.
      c.Y = 32 * y;
      for (int32_t t : c.Tiles) bits |= OutOfRangeBits(t, kTileAtlasPositionCount - 1);
      bits |= OutOfRangeBits(c.Terrain, 20) | OutOfRangeBits(c.Division, kMaxDivisionId) |
              OutOfRangeBits(c.AnimStep, 15);
    }
    if (!AnyOutOfRange(bits)) continue;
    for (int x = 0; x < kMapColumns; x++) DropBadCellIds(row[x]);
  }
  uint32_t bits = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    bits |= OutOfRangeBits(Bases[b].Cell, kMapCellCount - 1) |
            OutOfRangeBits(Bases[b].Owner, kMaxCountryId);
  }
  if (AnyOutOfRange(bits)) {
    for (int b = 1; b <= kMaxBaseId; b++) {
      DropBadId(&Bases[b].Cell, kMapCellCount - 1);
      DropBadId(&Bases[b].Owner, kMaxCountryId);
    }
  }
  // Base 0 is zeroed so that a base id of 0 always leads to an empty base.
  std::memset(&Bases[0], 0, sizeof Bases[0]);
}

// Face colours of the rows on pages ever written (the others are zeros).
void ClampFaceColoursOfWrittenRows() {
  const StaticPages palettes(CharacterFacePalettes);
  const bool all = palettes.UntouchedPages() == 0;  // a loaded game's: no row to ask about
  if (all) {
    // Nearly always every colour in range: one test for the table.
    uint32_t bits = 0;
    for (int id = 1; id <= kMaxCharacterId; id++) bits |= FaceColourBits(CharacterFacePalettes[id]);
    if (bits == 0) return;
  }
  // With untouched pages, only rows on touched pages are clamped; with none untouched and a colour
  // out of range, every row is.
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (all || palettes.Touched(CharacterFacePalettes[id]))
      ClampFaceColours(&CharacterFacePalettes[id]);
  }
}

// Set by the last check when a country named a sovereign beyond the
// characters.
int gSovereignDropped = 0;

// The ids of the countries, divisions and characters' states dropped and
// their row 0 emptied (writes no other table). techPointsMax: 99 where the
// file holds levels (a scenario set), 99000 where it holds points (a save).
void CheckStateIds(int techPointsMax) {
  // Cleared on each check, so DamagedScenarioFile reports only the last one.
  gSovereignDropped = 0;
  uint32_t bits = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    bits |= OutOfRangeBits(Countries[c].Sovereign, kMaxCharacterId);
    for (int32_t points : Countries[c].TechPoints) bits |= OutOfRangeBits(points, techPointsMax);
  }
  if (AnyOutOfRange(bits)) {
    for (int c = 1; c <= kMaxCountryId; c++) {
      if (!InRange(Countries[c].Sovereign, 0, kMaxCharacterId)) gSovereignDropped = 1;
      DropBadId(&Countries[c].Sovereign, kMaxCharacterId);
      // Tech points are pinned rather than dropped: with a bound of 99, 150 becomes 99 and -5
      // becomes 0, while a bad sovereign becomes 0.
      for (int32_t& points : Countries[c].TechPoints) points = ClampWord(points, 0, techPointsMax);
    }
  }
  std::memset(&Countries[0], 0, kCountryClearedWords * 4);

  // Rows on pages never touched are zero (no bad id) and stay unread.
  const StaticPages divisions(Divisions);
  const bool allDivisions = divisions.UntouchedPages() == 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    Division& v = Divisions[d];
    if (!allDivisions && !divisions.Touched(v)) continue;
    uint32_t row = OutOfRangeBits(v.Country, kMaxCountryId) |
                   OutOfRangeBits(v.HomeBase, kMaxBaseId) |
                   OutOfRangeBits(v.Cell, kMapCellCount - 1);
    for (int32_t m : v.Members) row |= OutOfRangeBits(m, kMaxCharacterId);
    // Only a division holding a bad id is rewritten, and then all its ids are checked.
    if (!AnyOutOfRange(row)) continue;
    for (int32_t& m : v.Members) DropBadId(&m, kMaxCharacterId);
    DropBadId(&v.Country, kMaxCountryId);
    DropBadId(&v.HomeBase, kMaxBaseId);
    DropBadId(&v.Cell, kMapCellCount - 1);
  }
  divisions.ClearRow(Divisions[0], kDivisionClearedWords * 4);

  const StaticPages states(CharacterStates), profiles(CharacterProfiles);
  const bool allStates = states.UntouchedPages() == 0;
  const bool allProfiles = profiles.UntouchedPages() == 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    CharacterState& s = CharacterStates[id];
    if ((allStates || states.Touched(s)) &&
        AnyOutOfRange(
            OutOfRangeBits(s.Country, kMaxCountryId) | OutOfRangeBits(s.Base, kMaxBaseId) |
            OutOfRangeBits(s.Cell, kMapCellCount - 1) | OutOfRangeBits(s.Class, kClassRows - 3) |
            OutOfRangeBits(s.Division, kMaxDivisionId) |
            OutOfRangeBits(s.DivisionSlot, kDivisionMembers - 1))) {
      DropBadId(&s.Country, kMaxCountryId);
      DropBadId(&s.Base, kMaxBaseId);
      DropBadId(&s.Cell, kMapCellCount - 1);
      DropBadId(&s.Class, kClassRows - 3);
      DropBadId(&s.Division, kMaxDivisionId);
      DropBadId(&s.DivisionSlot, kDivisionMembers - 1);
    }
    // Face number and karma are clamped on every written profile, without a prior range test.
    if (allProfiles || profiles.Touched(CharacterProfiles[id])) {
      ClampFaceNumber(&CharacterProfiles[id].FaceNumber);
      ClampKarma(&CharacterProfiles[id].Karma);
    }
  }
}

void CheckScenarioIds(int techPointsMax) {
  CheckStateIds(techPointsMax);
  // Row 0's name is the one FindFreeCountrySlot compares free rows with.
  SetFieldText(CountryNames[0].Text, sizeof CountryNames[0].Text, kDashes8);
  ClampFaceColoursOfWrittenRows();
  ResetCharacterRowOnWrittenPages(0);
}

void ClearRelationsOfNone() {
  for (int c = 0; c <= kMaxCountryId; c++) {
    // Both directions, so no relation row or column of country 0 keeps any value.
    std::memset(&Relations[0][c], 0, kRelationClearedWords * 4);
    std::memset(&Relations[c][0], 0, kRelationClearedWords * 4);
  }
}

}  // namespace

namespace {

// With the field size a constant the steps need no address checks of their
// own (a sanitizing build checks each step of a pointer by a variable).
template <int kFieldSize>
void TerminateFieldsOf(char* table, int fields) {
  // Writing the last byte of each field makes every field end within its own bytes. 6464 bytes of
  // 32-byte fields give 202 fields: 12 steps of 16, then 10 singly.
  char* p = table + kFieldSize - 1;  // each field's last byte
  int f = 0;
  // Sixteen fields a step: a load ends some 200,000.
  for (; f + 16 <= fields; f += 16, p += 16 * kFieldSize) {
#pragma GCC unroll 16
    for (int k = 0; k < 16; k++) p[k * kFieldSize] = '\0';
  }
  for (; f < fields; f++, p += kFieldSize) *p = '\0';
}

}  // namespace

void TerminateFields(void* table, int bytes, int fieldSize) {
  // Bytes past the last whole field are left as they are.
  if (fieldSize <= 0 || table == nullptr || bytes < fieldSize) return;
  char* const t = static_cast<char*>(table);
  const int fields = bytes / fieldSize;
  if (fieldSize == 32) return TerminateFieldsOf<32>(t, fields);
  if (fieldSize == 64) return TerminateFieldsOf<64>(t, fields);
  char* p = t + fieldSize - 1;
  for (int f = 0; f < fields; f++, p += fieldSize) *p = '\0';
}

void CheckWorldTableIds() {
  CheckCheckedTableIds();
  CheckOtherTableIds();
}

void CheckOtherTableIds() {
  SetFieldText(CountryNames[0].Text, sizeof CountryNames[0].Text, kDashes8);
  ClampFaceColoursOfWrittenRows();
  ResetCharacterRowOnWrittenPages(0);
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    ResetItemSlot(&DivisionItemSets[0].Slots[s], &DivisionItemNameSets[0].Names[s]);
  }
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    ResetItemSlot(&Storehouses[0].Slots[s], &StorehouseItemNames[0].Names[s]);
  }
}

// Saves hold tech points, so they are pinned to kMaxTechPoints, not the scenario level bound.
void CheckCheckedTableIds() {
  CheckMapIds();
  CheckStateIds(kMaxTechPoints);
  ClearRelationsOfNone();
}

// The byte count comes from the table itself, so each read fills exactly its global.
#define SCENARIO_FILE(name, table, field) \
  { name, &(table), sizeof(table), field }

const ScenarioFile ScenarioFiles[kScenarioFileCount] = {
    SCENARIO_FILE("skdata00.dat", CharacterNames, 32),
    SCENARIO_FILE("skdata01.dat", CharacterProfiles, 0),
    SCENARIO_FILE("skdata02.dat", CharacterStates, 0),
    SCENARIO_FILE("skdata03.dat", CharacterSkillSets, 0),
    SCENARIO_FILE("skdata04.dat", CharacterEquipmentSets, 0),
    SCENARIO_FILE("skdata05.dat", CharacterFacePalettes, 0),
    SCENARIO_FILE("skdata06.dat", CharacterLineSets, 64),
    SCENARIO_FILE("skdata07.dat", CharacterEquipmentNameSets, 32),
    SCENARIO_FILE("skdata08.dat", CharacterLineFlagSets, 0),
    SCENARIO_FILE("ssdata00.dat", CountryNames, 32),
    SCENARIO_FILE("ssdata01.dat", Countries, 0),
    SCENARIO_FILE("ssdata02.dat", Relations, 0),
    SCENARIO_FILE("ssdata03.dat", Storehouses, 0),
    SCENARIO_FILE("ssdata04.dat", MaterialStocks, 0),
    SCENARIO_FILE("ssdata05.dat", StorehouseItemNames, 32),
    SCENARIO_FILE("sgdata00.dat", Divisions, 0),
    SCENARIO_FILE("sgdata01.dat", DivisionItemSets, 0),
    SCENARIO_FILE("sgdata02.dat", DivisionItemNameSets, 32),
    SCENARIO_FILE("smdata00.dat", MapCells, 0),
    SCENARIO_FILE("smdata01.dat", BaseNames, 32),
    SCENARIO_FILE("smdata02.dat", BaseTexts, 64),
    SCENARIO_FILE("smdata03.dat", Bases, 0),
    SCENARIO_FILE("szdata00.dat", ScenarioState, 0),
    SCENARIO_FILE("mdata\\dan\\dan00.dat", ChestItems, 0),
    SCENARIO_FILE("mdata\\dan\\dan01.dat", DungeonObjects, 0),
};

#undef SCENARIO_FILE

// Each table is read whole by its size, so these sizes must match the files; a layout change stops
// the build.
static_assert(sizeof CharacterNames == 64064 && sizeof CharacterProfiles == 656656);
static_assert(sizeof CharacterStates == 336336 && sizeof CharacterSkillSets == 2018016);
static_assert(sizeof CharacterEquipmentSets == 3075072 && sizeof CharacterFacePalettes == 864864);
static_assert(sizeof CharacterLineSets == 4100096 && sizeof CharacterEquipmentNameSets == 768768);
static_assert(sizeof CharacterLineFlagSets == 256256 && sizeof CountryNames == 6464);
static_assert(sizeof Countries == 25856 && sizeof StorehouseItemNames == 659328);
static_assert(sizeof MaterialStocks == 25856 && sizeof Divisions == 192256);
static_assert(sizeof DivisionItemSets == 2307072 && sizeof DivisionItemNameSets == 576768);
static_assert(sizeof BaseNames == 6464 && sizeof BaseTexts == 12928 && sizeof Bases == 25856);
static_assert(sizeof ChestItems == 45056 && sizeof DungeonObjects == 26496);

void RebuildCellBases() {
  // Every link is cleared first, so a cell left without a base reads 0; when two bases share a
  // cell the higher id wins, and cell 0 is never linked.
  for (int i = 0; i < kMapCellCount; i++) MapCells[i].Base = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    int cell = Bases[b].Cell;
    if (cell > 0 && cell < kMapCellCount) MapCells[cell].Base = b;
  }
}

void LoadMapFiles(int map) {
  char path[64];
  for (const MapFile& f : kMapFiles) {
    // Map 2 gives for example "mdata\\map2.dat".
    std::snprintf(path, sizeof path, "%s%d.dat", f.Prefix, map);
    if (!ReadWholeTableFile(path, f.Table, f.Bytes)) {
      char text[64];
      ShowUnreadFile(path, f.Notice, text);
      // The table keeps its previous contents and the rest still load.
      continue;
    }
    TerminateFields(f.Table, f.Bytes, f.FieldSize);
  }
  CheckMapIds();
  RebuildCellBases();
  if (ModelHooks.MapLoaded != nullptr) ModelHooks.MapLoaded();
}

int LoadScenarioFiles(int scenario) {
  char path[64];
  char notice[64];
  int stateRead = 0;
  for (int i = 0; i < kScenarioFileCount; i++) {
    const ScenarioFile& f = ScenarioFiles[i];
    // Names holding a backslash are read as given; the rest come from the scenario's folder, as
    // "sdata\\sdata3\\skdata00.dat" for scenario 3.
    if (std::strchr(f.Name, '\\') != nullptr) {
      std::snprintf(path, sizeof path, "%s", f.Name);
    } else {
      std::snprintf(path, sizeof path, "sdata\\sdata%d\\%s", scenario, f.Name);
    }
    if (!ReadWholeTableFile(path, f.Table, f.Bytes)) {
      const char* name = std::strrchr(f.Name, '\\');
      // The notice names the file without its folders.
      std::snprintf(notice, sizeof notice, "%sがありません", name != nullptr ? name + 1 : f.Name);
      char text[64];
      ShowUnreadFile(path, notice, text);
      continue;
    }
    if (f.Table == &ScenarioState) stateRead = 1;
    TerminateFields(f.Table, f.Bytes, f.FieldSize);
  }
  // The checks run even after a failed read, so the tables are checked whatever is returned.
  CheckMapIds();
  CheckScenarioIds(kMaxScenarioTechLevel);
  RebuildCellBases();

  // Without its own state file the set cannot be trusted, whatever the old
  // state says; a set of another scenario would start the wrong game.
  if (!stateRead) return 0;
  if (ScenarioState.ScenarioNumber != scenario) {
    std::snprintf(notice, sizeof notice, "szdata00.datのシナリオ番号が%dではありません", scenario);
    ModelNotice(notice);
    return 0;
  }
  return 1;
}

// ssdata01 is the Countries file, the one a dropped sovereign came from.
const char* DamagedScenarioFile() { return gSovereignDropped ? "ssdata01" : nullptr; }

void CheckScenarioTables() {
  // Runs the load's checks over tables already in memory, reading no file.
  for (const ScenarioFile& f : ScenarioFiles) TerminateFields(f.Table, f.Bytes, f.FieldSize);
  CheckMapIds();
  CheckScenarioIds(kMaxScenarioTechLevel);
  RebuildCellBases();
}

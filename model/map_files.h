// Map files (map cells, base names, base texts and bases of a world map) and
// the scenario sets (the whole world of one scenario at its start).
#pragma once

// Reads mdata\map<N>.dat, maptn, mapth and maptd, rebuilds the cells' bases
// and the map images.
void LoadMapFiles(int map);
// Sets MapCell.Base of every cell from the bases (a later base wins a cell).
void RebuildCellBases();
// Reads the scenario set sdata\sdata<N> and the two dungeon files, then checks
// the scenario number. 1 when the set holds the scenario asked for; 0 after
// the notices of a missing, short or wrong file.
int LoadScenarioFiles(int scenario);

// The file (name without ".dat") of the scenario set last read whose ids
// the check had to drop where a start cannot do without them (a country's
// sovereign); nullptr when there was none.
const char* DamagedScenarioFile();

// After a partial read of a scenario set: text fields terminated, ids out of
// range dropped, the cells' bases rebuilt.
void CheckScenarioTables();
// Puts a terminator into the last byte of every field of size fieldSize
// (32 or 64) of a table just read; nothing when fieldSize is 0.
void TerminateFields(void* table, int bytes, int fieldSize);
// After a campaign load: ids out of range dropped as in CheckScenarioTables
// and row 0 of every world table emptied.
void CheckWorldTableIds();
// The part of it the world's checks after a load depend on. It writes only
// the map cells, bases, countries, divisions, characters' states and
// relations (ids dropped; row 0 of bases, countries and divisions emptied;
// country 0's relations zeroed).
void CheckCheckedTableIds();
// The rest of CheckWorldTableIds, after it: the characters' face colours
// and row 0 of the character, country name and item tables.
void CheckOtherTableIds();

// One table file of a scenario set.
struct ScenarioFile {
  const char* Name;  // file name inside sdata\sdata<N>, or a full path for the dungeon files
  void* Table;
  int Bytes;
  int FieldSize;  // 32 or 64: the table is text fields of this size; 0 none
};
constexpr int kScenarioFileCount = 25;  // 23 of the set, then dan00 and dan01
extern const ScenarioFile ScenarioFiles[kScenarioFileCount];

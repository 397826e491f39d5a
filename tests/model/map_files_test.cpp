#include "model/map_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "platform/static_pages.h"
#include "tests/model/model_test_support.h"
#include "tests/support/untouched_pages.h"
#include "tests/support/world_invariants.h"

namespace {

std::vector<unsigned char> Bytes(const void* p, size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  return std::vector<unsigned char>(b, b + n);
}

class MapFiles : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ClearMasterTables();
    ClearWorldTables();
    QuitFlag = 0;
    CapturedNotices.clear();
  }
  void TearDown() override {
    QuitFlag = 0;
    GameFolderTest::TearDown();
  }
  // Writes every file of scenario n from the current tables, with state
  // number stateNumber.
  void WriteScenario(int n, int stateNumber) {
    int saved = ScenarioState.ScenarioNumber;
    ScenarioState.ScenarioNumber = stateNumber;
    for (const ScenarioFile& f : ScenarioFiles) {
      std::string path = std::strchr(f.Name, '\\') != nullptr
                             ? f.Name
                             : "sdata\\sdata" + std::to_string(n) + "\\" + f.Name;
      WriteFile(path.c_str(), Bytes(f.Table, f.Bytes));
    }
    ScenarioState.ScenarioNumber = saved;
  }
  // The notices as shown: Shift-JIS, like the literals of this file.
  std::vector<std::string> Notices() const { return CapturedNotices; }
};

TEST_F(MapFiles, MissingMapFilesAreNamedWithoutTheNumber) {
  LoadMapFiles(1);
  EXPECT_EQ(Notices(),
            (std::vector<std::string>{"map.datがありません", "maptn.datがありません",
                                      "mapth.datがありません", "maptd.datがありません"}));
}

TEST_F(MapFiles, CellBasesComeFromTheBasesAndCellZeroGetsNone) {
  Bases[5].Cell = 300;
  Bases[7].Cell = 300;  // a later base wins a shared cell
  Bases[9].Cell = 0;
  MapCells[0].Base = 9;
  MapCells[301].Base = 4;
  RebuildCellBases();
  EXPECT_EQ(MapCells[300].Base, 7);
  EXPECT_EQ(MapCells[0].Base, 0);
  EXPECT_EQ(MapCells[301].Base, 0);
}

// What is worked out from the map's terrain is kept while the terrain stamp
// stays: every way of writing the map cells wholesale moves it, other tables
// leave it.
TEST_F(MapFiles, EveryWayIntoTheMapCellsMovesTheTerrainStamp) {
  std::vector<MapCell> cells(kMapCellRows);
  cells[40].Terrain = 8;
  WriteFile("mdata\\map1.dat", Bytes(cells.data(), cells.size() * sizeof(MapCell)));
  WriteFile("cells.dat", Bytes(cells.data(), 3 * sizeof(MapCell)));
  std::vector<Base> bases(kBaseRows);
  WriteFile("bases.dat", Bytes(bases.data(), bases.size() * sizeof(Base)));
  struct Case {
    const char* what;
    void (*write)();
    bool moves;
  } cases[] = {
      {"the map file", [] { LoadMapFiles(1); }, true},
      {"a file read whole into the last cells",
       [] { ReadWholeTableFile("cells.dat", &MapCells[kMapCellRows - 3], 3 * sizeof(MapCell)); },
       true},
      {"a file read into the first cell", [] { ReadTableFile("cells.dat", MapCells, 64); }, true},
      {"the world cleared", [] { ClearWorldTables(); }, true},
      {"a table ending where the cells start",
       [] { NoteTableWritten(reinterpret_cast<const char*>(MapCells) - 64, 64); }, false},
      {"a table starting where the cells end",
       [] { NoteTableWritten(MapCells + kMapCellRows, 64); }, false},
      {"a byte of the last cell",
       [] { NoteTableWritten(&MapCells[kMapCellRows - 1].Reserved15[16], 4); }, true},
      {"the bases file", [] { ReadWholeTableFile("bases.dat", Bases, sizeof Bases); }, false},
      {"a file too short for the cells",
       [] { ReadWholeTableFile("cells.dat", MapCells, sizeof MapCells); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t before = MapTerrainStamp;
    c.write();
    EXPECT_EQ(MapTerrainStamp != before, c.moves);
  }
}

TEST_F(MapFiles, OutOfRangeIdsInAMapCountAsNone) {
  std::vector<MapCell> cells(kMapCellRows);
  cells[10].Tiles[0] = 500;
  cells[10].Tiles[3] = -7;
  cells[10].Terrain = 21;
  cells[10].Division = 1500;
  cells[11].Tiles[5] = 101;
  std::vector<Base> bases(kBaseRows);
  bases[1].Cell = 11250;
  bases[2].Cell = 11;
  bases[2].Owner = 250;
  WriteFile("mdata\\map1.dat", Bytes(cells.data(), cells.size() * sizeof(MapCell)));
  WriteFile("mdata\\maptd1.dat", Bytes(bases.data(), bases.size() * sizeof(Base)));
  LoadMapFiles(1);
  EXPECT_EQ(MapCells[10].Tiles[0], 0);
  EXPECT_EQ(MapCells[10].Tiles[3], 0);
  EXPECT_EQ(MapCells[10].Terrain, 0);
  EXPECT_EQ(MapCells[10].Division, 0);
  EXPECT_EQ(MapCells[11].Tiles[5], 101);
  EXPECT_EQ(Bases[1].Cell, 0);
  EXPECT_EQ(Bases[2].Owner, 0);
  EXPECT_EQ(MapCells[11].Base, 2);
}

TEST_F(MapFiles, NamesWithoutTerminatorsStayInsideTheirFields) {
  std::vector<unsigned char> names(sizeof BaseNames, 'A');
  WriteFile("mdata\\maptn1.dat", names);
  std::vector<Base> bases(kBaseRows);
  bases[1].Cell = 130;
  WriteFile("mdata\\maptd1.dat", Bytes(bases.data(), bases.size() * sizeof(Base)));
  LoadMapFiles(1);
  EXPECT_EQ(std::strlen(BaseNames[0].Text), 31u);
  EXPECT_EQ(std::strlen(BaseNames[kMaxBaseId].Text), 31u);
  EXPECT_EQ(MapCells[130].Base, 1);
}

TEST_F(MapFiles, ScenarioSetLoadsAndBadIdsCountAsNone) {
  Countries[3].Sovereign = 5000;
  CharacterProfiles[8].PersonalId = 8;
  CharacterStates[8].Status = 1;
  CharacterStates[8].Country = 777;
  CharacterStates[8].Division = 99999;
  CharacterStates[8].DivisionSlot = 9;
  Divisions[4].Members[0] = 8;
  Divisions[4].Members[1] = -3;
  Divisions[4].HomeBase = 300;
  WriteScenario(2, 2);
  ClearWorldTables();
  CapturedNotices.clear();
  EXPECT_EQ(LoadScenarioFiles(2), 1);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_TRUE(CapturedNotices.empty());
  EXPECT_EQ(Countries[3].Sovereign, 0);
  EXPECT_EQ(CharacterStates[8].Country, 0);
  EXPECT_EQ(CharacterStates[8].Division, 0);
  EXPECT_EQ(CharacterStates[8].DivisionSlot, 0);
  EXPECT_EQ(Divisions[4].Members[1], 0);
  EXPECT_EQ(Divisions[4].HomeBase, 0);
}

// A scenario's tables are mostly rows of zeros: the load, its checks and
// row 0's reset leave the pages of rows never written out of memory (their
// files hold zeros there), and the rows the files fill are read whole.
TEST_F(MapFiles, ScenarioLoadLeavesPagesOfZeroRowsUntouched) {
  // Files made aside: writing them from the tables would read (and so
  // bring in) every page of the tables.
  struct Table {
    const char* Name;
    const void* Start;
    size_t Bytes;
    std::vector<unsigned char> File;
  } tables[] = {
      {"CharacterSkillSets", CharacterSkillSets, sizeof CharacterSkillSets, {}},
      {"CharacterEquipmentSets", CharacterEquipmentSets, sizeof CharacterEquipmentSets, {}},
      {"DivisionItemSets", DivisionItemSets, sizeof DivisionItemSets, {}},
  };
  for (Table& t : tables) t.File.assign(t.Bytes, 0);
  auto put = [&](int table, const void* field, int32_t value) {
    const size_t at =
        static_cast<const char*>(field) - static_cast<const char*>(tables[table].Start);
    std::memcpy(tables[table].File.data() + at, &value, sizeof value);
  };
  put(0, &CharacterSkillSets[8].Acquired[0], 0x11);
  put(1, &CharacterEquipmentSets[1500].Slots[0].ItemId, 5);
  put(2, &DivisionItemSets[1000].Slots[1].ItemId, 6);
  ScenarioState.ScenarioNumber = 2;
  for (const ScenarioFile& f : ScenarioFiles) {
    std::string path =
        std::strchr(f.Name, '\\') != nullptr ? f.Name : std::string("sdata\\sdata2\\") + f.Name;
    const Table* own = nullptr;
    for (const Table& t : tables) own = t.Start == f.Table ? &t : own;
    WriteFile(path.c_str(), own != nullptr ? own->File : Bytes(f.Table, f.Bytes));
  }
  std::vector<StaticPages> before;
  for (const Table& t : tables) {
    before.emplace_back(t.Start, t.Bytes);
    ASSERT_GT(before.back().UntouchedPages(), 8) << t.Name;
  }
  EXPECT_EQ(LoadScenarioFiles(2), 1);
  for (size_t i = 0; i < std::size(tables); i++) {
    // Only pages the file holds more than zeros on came in (a page shared
    // with the next table may come in with it).
    for (size_t at : PagesBroughtIn(before[i], tables[i].Start, tables[i].Bytes)) {
      if (at + 4096 > tables[i].Bytes) continue;
      const unsigned char* page = tables[i].File.data() + at;
      EXPECT_FALSE(std::all_of(page, page + BytesOnPage(tables[i].Start, tables[i].Bytes, at),
                               [](unsigned char b) { return b == 0; }))
          << tables[i].Name << " +" << at;
    }
  }
  EXPECT_EQ(CharacterSkillSets[8].Acquired[0], 0x11);
  EXPECT_EQ(CharacterEquipmentSets[1500].Slots[0].ItemId, 5);
  EXPECT_EQ(DivisionItemSets[1000].Slots[1].ItemId, 6);
}

TEST_F(MapFiles, ScenarioFileOfAnotherScenarioIsRefusedWithANotice) {
  WriteScenario(3, 5);
  EXPECT_EQ(LoadScenarioFiles(3), 0);
  EXPECT_EQ(QuitFlag, 0);  // the title is the caller's to return to
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_NE(Notices()[0].find("szdata00.dat"), std::string::npos);
}

TEST_F(MapFiles, MissingStateFileIsRefusedEvenWhenTheOldStateMatches) {
  WriteScenario(1, 1);
  std::string state = folder_ + "/sdata/sdata1/szdata00.dat";
  ASSERT_EQ(std::remove(state.c_str()), 0);
  ScenarioState.ScenarioNumber = 1;  // left over from an earlier game
  EXPECT_EQ(LoadScenarioFiles(1), 0);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Notices(), std::vector<std::string>{"szdata00.datがありません"});
}

TEST_F(MapFiles, EmptyScenarioFolderNamesEveryFileAndDoesNotCrash) {
  EXPECT_EQ(LoadScenarioFiles(5), 0);
  EXPECT_EQ(QuitFlag, 0);
  std::vector<std::string> n = Notices();
  ASSERT_EQ(n.size(), 25u);
  EXPECT_EQ(n.front(), "skdata00.datがありません");
  EXPECT_EQ(n[22], "szdata00.datがありません");
  EXPECT_EQ(n.back(), "dan01.datがありません");
  EXPECT_WORLD_VALID();
}

// After every load the words the rules compute with are in their ranges: a
// value below, at and above each end of the range.
TEST_F(MapFiles, LoadedWordsComeIntoTheirRanges) {
  struct Case {
    int32_t value, colour, hands, levels, points;  // the value as each range reads it
  };
  const Case cases[] = {
      {INT32_MIN, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {3, 3, 3, 3, 3},
      {4, 4, 3, 4, 4},
      {98, 98, 3, 98, 98},
      {99, 99, 3, 99, 99},
      {100, 100, 3, 99, 100},
      {254, 254, 3, 99, 254},
      {255, 255, 3, 99, 255},
      {256, 255, 3, 99, 256},
      {98999, 255, 3, 99, 98999},
      {99000, 255, 3, 99, 99000},
      {99001, 255, 3, 99, 99000},
      {INT32_MAX, 255, 3, 99, 99000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto damage = [&c] {
      MapCells[kMapCellCount - 1].X = c.value;
      MapCells[130].Y = c.value;
      CharacterFacePalettes[7].Entries[3].Green = c.value;
      Countries[4].TechPoints[2] = c.value;
    };
    auto checkWorld = [&c](int32_t techPoints) {
      EXPECT_EQ(MapCells[kMapCellCount - 1].X, 32 * (kMapColumns - 1));
      EXPECT_EQ(MapCells[130].Y, 32);
      EXPECT_EQ(MapCells[130].X, 32 * 5);
      EXPECT_EQ(CharacterFacePalettes[7].Entries[3].Green, c.colour);
      EXPECT_EQ(Countries[4].TechPoints[2], techPoints);
    };
    damage();
    CheckScenarioTables();  // a scenario set holds levels
    checkWorld(c.levels);
    damage();
    CheckWorldTableIds();  // a save holds points
    checkWorld(c.points);

    ItemDefinitions[12].Hands = c.value;
    CommonTemplateFacePalettes[40].Entries[0].Red = c.value;
    RegistryFacePalettes[230].Entries[15].Blue = c.value;
    for (const void* table : {static_cast<const void*>(ItemDefinitions),
                              static_cast<const void*>(CommonTemplateFacePalettes),
                              static_cast<const void*>(RegistryFacePalettes)}) {
      ClampMasterWords(table);
    }
    EXPECT_EQ(ItemDefinitions[12].Hands, c.hands);
    EXPECT_EQ(CommonTemplateFacePalettes[40].Entries[0].Red, c.colour);
    EXPECT_EQ(RegistryFacePalettes[230].Entries[15].Blue, c.colour);

    // A registry file's palette.
    CharacterFacePalette palette{};
    palette.Entries[9].Red = c.value;
    WriteFile("chadata\\cha05\\cha07.dat", Bytes(&palette, sizeof palette));
    ReadRegisteredCharacter(5, RegistryRecordsOf(204));
    EXPECT_EQ(RegistryFacePalettes[204].Entries[9].Red, c.colour);
  }
  // A whole map file of damaged places.
  std::vector<MapCell> cells(kMapCellRows);
  for (MapCell& cell : cells) cell.X = cell.Y = INT32_MIN;
  WriteFile("mdata\\map1.dat", Bytes(cells.data(), cells.size() * sizeof(MapCell)));
  LoadMapFiles(1);
  for (int i : {0, 1, 124, 125, 5000, kMapCellCount - 1}) {
    EXPECT_EQ(MapCells[i].X, 32 * (i % kMapColumns)) << i;
    EXPECT_EQ(MapCells[i].Y, 32 * (i / kMapColumns)) << i;
  }
}

// A table file shorter than its table is refused as a missing one is, but
// its notice calls it damaged, naming the file read; the table stays as it
// was.
TEST_F(MapFiles, ShortFilesOfEveryKindAreRefusedAndCalledDamaged) {
  struct Case {
    const char* path;
    void* table;
    int bytes;
    const char* notice;
    int kind;  // 0 map, 1 scenario, 2 master
  };
  const Case cases[] = {
      {"mdata\\map1.dat", MapCells, sizeof MapCells, "map1.datが壊れています", 0},
      {"mdata\\maptd1.dat", Bases, sizeof Bases, "maptd1.datが壊れています", 0},
      {"sdata\\sdata2\\ssdata01.dat", Countries, sizeof Countries, "ssdata01.datが壊れています", 1},
      {"sdata\\sdata2\\skdata02.dat", CharacterStates, sizeof CharacterStates,
       "skdata02.datが壊れています", 1},
      {"mdata\\dan\\dan01.dat", DungeonObjects, sizeof DungeonObjects, "dan01.datが壊れています",
       1},
      {"data\\da01\\ddata03.dat", ItemDefinitions, sizeof ItemDefinitions,
       "ddata03.datが壊れています", 2},
      {"data\\da01\\edata02.dat", ClassDefinitions, sizeof ClassDefinitions,
       "edata02.datが壊れています", 2},
  };
  for (const Case& c : cases) {
    for (int cut : {1, c.bytes / 2, c.bytes - 1}) {
      SCOPED_TRACE(::testing::Message() << c.path << " cut to " << cut);
      ClearMasterTables();
      ClearWorldTables();
      WriteScenario(2, 2);
      std::vector<unsigned char> before = Bytes(c.table, c.bytes);
      WriteFile(c.path, std::vector<unsigned char>(static_cast<size_t>(cut), 0x5A));
      CapturedNotices.clear();
      if (c.kind == 0) LoadMapFiles(1);
      if (c.kind == 1) LoadScenarioFiles(2);
      if (c.kind == 2) LoadMasterData();
      EXPECT_NE(std::find(CapturedNotices.begin(), CapturedNotices.end(), c.notice),
                CapturedNotices.end());
      EXPECT_EQ(Bytes(c.table, c.bytes), before) << "the table is unchanged";
      QuitFlag = 0;
    }
  }
}

}  // namespace

// The id checks scan whole blocks of rows (a map row of cells, a table of
// rows) and fix only a block holding a bad id. An id at either end of a
// block, in the last block, and at each bound is still dropped (or, for
// technology points, clamped), and only that id: the good ids beside it in
// the block stay.
TEST_F(MapFiles, IdsAtTheEdgesOfEachBlockAndAtTheirBoundsAreChecked) {
  struct Field {
    const char* name;
    int32_t* word;
    int32_t hi;     // the last good id; 0..hi stay
    int clamps;     // 1: a value out of range is pinned to 0 or hi, not dropped
    int32_t* good;  // a good id of the same block, left as it is
    int first = 1;  // 1: checked by the load's first part (CheckCheckedTableIds)
  };
  const Field fields[] = {
      {"first cell's first tile", &MapCells[0].Tiles[0], 499, 0, &MapCells[124].Tiles[6]},
      {"row 0's last cell's terrain", &MapCells[124].Terrain, 20, 0, &MapCells[0].Terrain},
      {"row 1's first cell's division", &MapCells[125].Division, 1499, 0, &MapCells[249].Division},
      {"row 1's last cell's last tile", &MapCells[249].Tiles[6], 499, 0, &MapCells[125].Tiles[0]},
      {"last cell's animation step", &MapCells[11249].AnimStep, 15, 0, &MapCells[11125].AnimStep},
      {"last cell's division", &MapCells[11249].Division, 1499, 0, &MapCells[11249].Tiles[3]},
      {"first base's cell", &Bases[1].Cell, 11249, 0, &Bases[199].Cell},
      {"last base's owner", &Bases[199].Owner, 199, 0, &Bases[1].Owner},
      {"first country's sovereign", &Countries[1].Sovereign, 1999, 0, &Countries[199].Sovereign},
      {"last country's sovereign", &Countries[199].Sovereign, 1999, 0, &Countries[1].Sovereign},
      {"first country's points", &Countries[1].TechPoints[0], 99000, 1,
       &Countries[1].TechPoints[4]},
      {"last country's points", &Countries[199].TechPoints[4], 99000, 1,
       &Countries[1].TechPoints[0]},
      {"first division's leader", &Divisions[1].Members[0], 1999, 0, &Divisions[1].Members[5]},
      {"last division's last member", &Divisions[1499].Members[5], 1999, 0, &Divisions[1499].Cell},
      {"last division's home", &Divisions[1499].HomeBase, 199, 0, &Divisions[1499].Country},
      {"first character's class", &CharacterStates[1].Class, 199, 0, &CharacterStates[1].Cell},
      {"last character's slot", &CharacterStates[1999].DivisionSlot, 5, 0,
       &CharacterStates[1999].Division},
      {"last character's base", &CharacterStates[1999].Base, 199, 0,
       &CharacterStates[1999].Country},
      {"first face's first colour", &CharacterFacePalettes[1].Entries[0].Red, 255, 1,
       &CharacterFacePalettes[1999].Entries[0].Green, 0},
      {"last face's last colour", &CharacterFacePalettes[1999].Entries[17].Blue, 255, 1,
       &CharacterFacePalettes[1].Entries[17].Red, 0},
  };
  // With pages skipped (rows on pages never touched are not read) and with
  // every page counted as touched (the tables read whole).
  for (bool skipping : {true, false}) {
    SetUntouchedPagesSkipped(skipping);
    for (const Field& f : fields) {
      SCOPED_TRACE(std::string(f.name) + (skipping ? "" : ", every page touched"));
      const int32_t values[] = {0, 1, f.hi - 1, f.hi, f.hi + 1, -1, INT32_MIN, INT32_MAX};
      for (int32_t v : values) {
        SCOPED_TRACE(v);
        const int in = v >= 0 && v <= f.hi;
        const int32_t want = in ? v : (f.clamps && v > 0 ? f.hi : 0);
        *f.good = 1;
        *f.word = v;
        CheckWorldTableIds();
        EXPECT_EQ(*f.word, want);
        EXPECT_EQ(*f.good, 1);
        *f.word = v;
        CheckCheckedTableIds();  // the load's first part alone
        EXPECT_EQ(*f.word, f.first ? want : v);
        *f.word = 0;
        *f.good = 0;
      }
    }
  }
  SetUntouchedPagesSkipped(true);
  // The two rows after the map's cells are not cells: left as they are.
  MapCells[11250].Division = -1;
  MapCells[11251].Tiles[0] = 9999;
  CheckWorldTableIds();
  EXPECT_EQ(MapCells[11250].Division, -1);
  EXPECT_EQ(MapCells[11251].Tiles[0], 9999);
  MapCells[11250].Division = MapCells[11251].Tiles[0] = 0;

  // A scenario set's sovereign beyond the characters names its file.
  for (int32_t sovereign : {1999, 2000, -1}) {
    SCOPED_TRACE(sovereign);
    Countries[199].Sovereign = sovereign;
    CheckScenarioTables();
    EXPECT_EQ(DamagedScenarioFile() != nullptr, sovereign == 2000 || sovereign == -1);
  }
}

// Fields are ended a block at a time for the usual sizes: each field's last
// byte and only it is cleared, in every block, the last partial one and a
// partial field at the end (left whole).
TEST_F(MapFiles, TerminateFieldsEndsEveryWholeFieldAndNothingElse) {
  for (int size : {32, 64, 48, 1}) {
    for (int fields : {0, 1, 15, 16, 17, 31, 32, 33, 40}) {
      for (int extra : {0, size / 2}) {  // a partial field after the whole ones
        SCOPED_TRACE(std::to_string(size) + " x " + std::to_string(fields) + " + " +
                     std::to_string(extra));
        std::vector<char> bytes(static_cast<size_t>(size * fields + extra + 1), 'A');
        TerminateFields(bytes.data(), size * fields + extra, size);
        for (size_t i = 0; i < bytes.size(); i++) {
          const bool last = i < static_cast<size_t>(size * fields) &&
                            i % static_cast<size_t>(size) == static_cast<size_t>(size - 1);
          ASSERT_EQ(bytes[i], last ? '\0' : 'A') << i;
        }
      }
    }
  }
}

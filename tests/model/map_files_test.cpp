#include "model/map_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/model/model_test_support.h"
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

TEST_F(MapFiles, TruncatedFilesFillOnlyTheirFrontAndNamesStayTerminated) {
  std::vector<unsigned char> names(40, 'A');  // one whole name and part of the next, no terminator
  WriteFile("mdata\\maptn1.dat", names);
  std::vector<Base> bases(3);
  bases[1].Cell = 130;
  WriteFile("mdata\\maptd1.dat", Bytes(bases.data(), 2 * sizeof(Base) + 20));
  LoadMapFiles(1);
  EXPECT_EQ(std::strlen(BaseNames[0].Text), 31u);
  EXPECT_EQ(MapCells[130].Base, 1);
  EXPECT_EQ(Bases[2].Cell, 0);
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

TEST_F(MapFiles, ScenarioFileOfAnotherScenarioEndsWithANotice) {
  WriteScenario(3, 5);
  EXPECT_EQ(LoadScenarioFiles(3), 0);
  EXPECT_EQ(QuitFlag, 1);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_NE(Notices()[0].find("szdata00.dat"), std::string::npos);
}

TEST_F(MapFiles, MissingStateFileEndsEvenWhenTheOldStateMatches) {
  WriteScenario(1, 1);
  std::string state = folder_ + "/sdata/sdata1/szdata00.dat";
  ASSERT_EQ(std::remove(state.c_str()), 0);
  ScenarioState.ScenarioNumber = 1;  // left over from an earlier game
  EXPECT_EQ(LoadScenarioFiles(1), 0);
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(Notices(), std::vector<std::string>{"szdata00.datがありません"});
}

TEST_F(MapFiles, EmptyScenarioFolderNamesEveryFileAndDoesNotCrash) {
  EXPECT_EQ(LoadScenarioFiles(5), 0);
  EXPECT_EQ(QuitFlag, 1);
  std::vector<std::string> n = Notices();
  ASSERT_EQ(n.size(), 25u);
  EXPECT_EQ(n.front(), "skdata00.datがありません");
  EXPECT_EQ(n[22], "szdata00.datがありません");
  EXPECT_EQ(n.back(), "dan01.datがありません");
  EXPECT_WORLD_VALID();
}

}  // namespace

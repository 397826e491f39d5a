// The base menu's entries and the field command's clicks, driven through the
// headless backend.
#include "strategy/base_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "platform/platform.h"
#include "strategy/movement.h"
#include "tests/strategy/turn_fixture.h"

namespace {

int Cell(int row, int column) { return row * kMapColumns + column; }

class BaseMenuTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    NoticeHook = [](const char*) {};
    AddCountry(1, 100);
    AddCountry(9, 100);
    ScenarioState.PlayerCountry = 1;
    CurrentCountry = 1;
    SceneId = 1;
    Settings.MapDepthView = 0;
    NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
    ASSERT_NE(NormalFont, -1);
    for (int cell = 0; cell < kMapCellCount; cell++) PlaceCell(cell);
    for (int r = 15; r < 30; r++) {
      for (int c = 15; c < 30; c++) {
        MapCells[Cell(r, c)].Terrain = 1;
        MapCells[Cell(r, c)].Tiles[5] = 1;
      }
    }
  }
  void TearDown() override {
    NoticeHook = nullptr;
    TurnWorldTest::TearDown();
  }

  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }

  // "click X Y" at the middle of a cell, the map centred on centre.
  static std::string ClickCell(const char* verb, int centre, int cell) {
    CenterMapOnCell(centre);
    return std::string(verb) + " " + std::to_string(MapCells[cell].X - MapScrollX + 16) + " " +
           std::to_string(MapCells[cell].Y - MapScrollY + 16) + "\n";
  }

  static void Field(int division, int country, int cell) {
    int member = 100 + division;
    AddCharacter(member, country, country, 2);
    CharacterStates[member].Cell = cell;
    AddDivision(division, country, {member}, 2, cell);
  }
};

TEST_F(BaseMenuTest, EntriesFollowOwnerAndPhase) {
  // Tactics, own castle: "師団出撃", "拠点委任", "師団確認", "キャラ確認".
  ScenarioState.TurnPhase = 1;
  Play("frames 2\nclick 30 72\nframes 2\nclick 30 72\nframes 2\nrclick 400 300\nframes 2\n");
  RunBaseMenu(1);
  EXPECT_EQ(Bases[1].Delegation, 2);
  EXPECT_EQ(QuitFlag, 0);
  // Strategy: "キャラ移動", "師団移動", "拠点委任", ...; the third steps 2 to 0.
  ScenarioState.TurnPhase = 0;
  Play("frames 2\nclick 30 117\nframes 2\nrclick 400 300\nframes 2\n");
  RunBaseMenu(1);
  EXPECT_EQ(Bases[1].Delegation, 0);
  // Another country's castle: only the two lists; the second row is no
  // delegation there.
  // "キャラ確認" opens the character list, closed by a right click.
  Play(
      "frames 2\nclick 30 72\nframes 2\nrclick 400 300\nframes 2\nclick 30 117\nframes 2\nrclick "
      "400 300\nframes 2\n");
  RunBaseMenu(9);
  EXPECT_EQ(Bases[9].Delegation, 0);
  EXPECT_EQ(QuitFlag, 0);
}

TEST_F(BaseMenuTest, CancelledMoveLeavesTheDivisionWhereItWas) {
  ScenarioState.TurnPhase = 1;
  const int start = Cell(20, 20), target = Cell(20, 23);
  Field(1, 1, start);
  // The move is asked for and declined with a right click; a second right
  // click closes the command.
  Play("frames 2\n" + ClickCell("click", start, target) +
       "frames 2\nrclick 400 300\nframes 2\nrclick 400 300\nframes 2\n");
  CommandFieldDivision(1);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Divisions[1].Cell, start);
  EXPECT_EQ(Divisions[1].Acted, 0);
  EXPECT_EQ(MapCells[start].Division, 1);
  EXPECT_EQ(MapCells[target].Division, 0);
  EXPECT_EQ(ScenarioState.LastCommandedDivision, 1);
  for (int cell = 0; cell < kMapCellCount; cell++) ASSERT_EQ(ReachMap[cell], 0) << cell;
}

TEST_F(BaseMenuTest, MoveThenTheActionMenuAfterMoving) {
  ScenarioState.TurnPhase = 1;
  const int start = Cell(20, 20), target = Cell(22, 24);
  Field(1, 1, start);
  RecountCountryResources(0);
  // Click the cell, confirm with Enter, close the action menu that follows.
  Play("frames 2\n" + ClickCell("click", start, target) +
       "frames 2\nkey Enter\nframes 12\nrclick 400 300\n");
  CommandFieldDivision(1);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_TRUE(IsHeadlessScriptDone());
  EXPECT_EQ(Divisions[1].Cell, target);
  EXPECT_EQ(Divisions[1].Acted, 1);
  EXPECT_EQ(MapCells[start].Division, 0);
  EXPECT_EQ(MapCells[target].Division, 1);
  EXPECT_EQ(CharacterStates[101].Cell, target);
  EXPECT_WORLD_VALID();
}

TEST_F(BaseMenuTest, AttackOnAnAdjacentEnemy) {
  ScenarioState.TurnPhase = 1;
  const int start = Cell(20, 20), enemy = Cell(20, 21);
  Field(1, 1, start);
  Field(2, 9, enemy);
  // A strong attacker against a weak defender: the battle's recalculation
  // derives both from their base values.
  for (int& m : ClassDefinitions[1].StatMultipliers) m = 100;
  ArtDefinitions[14].Kind = 1;  // bare hands, one hit
  ArtDefinitions[14].HitCount = 1;
  ArtDefinitions[14].Hit = 999;  // that always lands
  for (int c : {101, 102}) {
    CharacterStates[c].Class = 1;
    CharacterProfiles[c].BaseHp = c == 101 ? 100 : 1;
    CharacterProfiles[c].BaseStr = 10;
  }
  RecountCountryResources(0);
  // Over the text of the battle dialog's automatic button.
  const int x = 400, y = 294;
  // The first attack is called off in the dialog; the second is fought.
  Play("frames 2\n" + ClickCell("click", start, enemy) + "frames 2\nrclick 400 300\nframes 2\n" +
       ClickCell("click", start, enemy) + "frames 2\nclick " + std::to_string(x) + " " +
       std::to_string(y) + "\nframes 40\n");
  CommandFieldDivision(1);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(SystemRecord.TotalBattles, 1) << "only the second attack is fought";
  EXPECT_EQ(BattleState.AttackerDivision, 1);
  EXPECT_EQ(BattleState.DefenderDivision, 2);
  EXPECT_EQ(BattleState.Result, 1);
  EXPECT_EQ(Divisions[1].Acted, 2);
  EXPECT_EQ(Divisions[1].Cell, start);
  EXPECT_EQ(Divisions[2].Members[0], 0) << "the beaten division is dissolved";
  EXPECT_EQ(MapCells[enemy].Division, 0);
  EXPECT_EQ(CharacterStates[102].Status, 4);
  EXPECT_EQ(Divisions[1].BattleOpponent, 0);
  EXPECT_EQ(Divisions[2].BattleOpponent, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

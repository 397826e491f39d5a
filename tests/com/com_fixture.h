// A grass field for the computer's map moves: countries with towns and
// castles on it, three-member divisions placed by hand, the tactics phase.
#pragma once

#include "com/com_turn.h"
#include "frame/settings.h"
#include "strategy/movement.h"
#include "tests/strategy/turn_fixture.h"

inline int FieldCell(int row, int column) { return row * kMapColumns + column; }

class ComFieldTest : public TurnWorldTest {
 protected:
  static constexpr int kNobody = 150;  // the player's country: nobody plays it here

  void SetUp() override {
    TurnWorldTest::SetUp();
    for (int cell = 0; cell < kMapCellCount; cell++) PlaceCell(cell);
    Paint(20, 20, 40, 60, 1);
    Settings.HideComMoves = 1;
    ScenarioState.PlayerCountry = kNobody;
    ScenarioState.TurnPhase = 1;
    SceneId = 1;
  }

  static void Paint(int row, int column, int rows, int columns, int terrain, int water = 0) {
    for (int r = row; r < row + rows; r++) {
      for (int c = column; c < column + columns; c++) {
        MapCells[FieldCell(r, c)].Terrain = terrain;
        MapCells[FieldCell(r, c)].Water = water;
      }
    }
  }

  // Country c with its sovereign in base c, a castle on cell.
  static void Country(int c, int cell) {
    Base(c, c, cell, 10);
    AddCharacter(c, c, c, 1);
    Countries[c].Sovereign = c;
    Countries[c].Prestige = 100;
  }

  static void Base(int base, int owner, int cell, int terrain) {
    Bases[base].Cell = cell;
    Bases[base].Owner = owner;
    MapCells[cell].Base = base;
    MapCells[cell].Terrain = terrain;
  }

  // A field division of three members (ids 10 d .. 10 d + 2) with home base
  // home; strength sets each member's Str.
  static void Field(int d, int country, int home, int cell, int sortieKind = 0, int strength = 10) {
    for (int k = 0; k < 3; k++) {
      AddCharacter(10 * d + k, country, home, 2);
      CharacterStates[10 * d + k].Str = strength;
    }
    AddDivision(d, country, {10 * d, 10 * d + 1, 10 * d + 2}, 2, cell);
    Divisions[d].HomeBase = home;
    Divisions[d].SortieKind = sortieKind;
    Divisions[d].Rp = 5;
    for (int k = 0; k < 3; k++) CharacterStates[10 * d + k].Cell = cell;
  }

  static void Ally(int a, int b) { Relations[a][b].Status = Relations[b][a].Status = 1; }

  // One tactics turn of country c's divisions.
  static void MoveFor(int c) {
    CurrentCountry = c;
    SceneId = 1;
    MoveComDivisions();
  }

  static int Distance(int a, int b) { return GetCellDistance(a, b); }
};

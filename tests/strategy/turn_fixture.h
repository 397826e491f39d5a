// A small synthetic world for the turn and round tests: countries with a
// castle and a sovereign each, characters and divisions placed by hand, on a
// started headless platform (the scheduler runs scene frames and banners).
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

class TurnWorldTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless(1);
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    ScenarioState.TotalTurn = 1;
    ScenarioState.TimeOfDay = 4;
    ScenarioState.EventCycle = 1;
    BackgroundMode = 1;
  }

  // The castle of a country: base id = cell column, on row 10.
  static int CastleCell(int base) { return 10 * kMapColumns + base; }

  static void AddBase(int base, int owner, int terrain) {
    int cell = CastleCell(base);
    Bases[base].Cell = cell;
    Bases[base].Owner = owner;
    MapCells[cell].Base = base;
    MapCells[cell].Terrain = terrain;
    PlaceCell(cell);
  }

  // The cell's pixel position, as the map files give it.
  static void PlaceCell(int cell) {
    MapCells[cell].X = cell % kMapColumns * 32;
    MapCells[cell].Y = cell / kMapColumns * 32;
  }

  static void AddCharacter(int id, int country, int base, int status) {
    CharacterProfile& p = CharacterProfiles[id];
    p.PersonalId = id;
    p.Kind = 0;
    CharacterState& s = CharacterStates[id];
    s.Status = status;
    s.Country = country;
    s.Base = base;
    s.Cell = IsBaseId(base) ? Bases[base].Cell : 0;
    s.MaxHp = 100;
    s.Hp = 100;
    s.MaxAp = 40;
    s.Ap = 40;
    s.Level = 1;
    s.Life = 2;
  }

  // Country c in castle c, led by the character of id sovereign (c when left
  // out).
  static void AddCountry(int c, int prestige, int sovereign = 0) {
    if (sovereign == 0) sovereign = c;
    AddBase(c, c, 10);
    AddCharacter(sovereign, c, c, 1);
    Countries[c].Sovereign = sovereign;
    Countries[c].Prestige = prestige;
    Countries[c].TechLevelCap = 10;
    SetFieldText(CountryNames[c].Text, sizeof CountryNames[c].Text, "国");
  }

  // Characters of the ids serving country c in its castle.
  static void AddServants(int c, std::initializer_list<int> ids) {
    for (int id : ids) AddCharacter(id, c, c, 1);
  }

  // A division of the given members; the leader's base is its home.
  static void AddDivision(int d, int country, std::initializer_list<int> members, int status,
                          int cell) {
    Division& v = Divisions[d];
    int slot = 0;
    for (int m : members) {
      v.Members[slot] = m;
      CharacterStates[m].Division = d;
      CharacterStates[m].DivisionSlot = slot;
      CharacterStates[m].Status = status;
      slot++;
    }
    v.Country = country;
    v.HomeBase = CharacterStates[v.Members[0]].Base;
    v.Status = status;
    v.Cell = cell;
    if (status == 2) MapCells[cell].Division = d;
  }
};

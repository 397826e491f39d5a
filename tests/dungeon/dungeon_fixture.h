// A small exploration for the dungeon's rule and screen tests: division 5
// of country 1 on floor 3 of dungeon 7, built in memory.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/screen_parts.h"
#include "frame/ui/notice.h"
#include "model/record_ids.h"
#include "platform/backend.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"

class DungeonTest : public UiTest {
 protected:
  static constexpr int kDivision = 5, kDungeon = 7, kFloor = 3, kFirstMember = 40;

  void SetUp() override {
    HeadlessTest::SetUp();
    ResetWorldForTest();
    std::memset(DungeonCells, 0, sizeof DungeonCells);
    std::memset(DungeonVisitFlags, 0, sizeof DungeonVisitFlags);
    std::memset(DungeonEncounters, 0, sizeof DungeonEncounters);
    StartUi();
    speeches_.clear();
    notices_.clear();
    NoticeHook = [](const char* text) { notices_.push_back(text); };
    PartySpeechHook = [](int character, int situation) {
      speeches_.push_back({character, situation});
    };
    MapCells[700].Base = 3;
    Bases[3].Cell = 700;
    Bases[3].DungeonId = kDungeon;
    Division& d = Divisions[kDivision];
    d.Country = 1;
    d.Cell = 700;
    d.Status = kDivisionInDungeon;
    d.Floor = kFloor;
    d.FloorCell = 40;
    Countries[1].DivisionCount = 1;
    ScenarioState.PlayerCountry = 1;
    ScenarioState.InDungeon = 1;
    ExplorationState[kExplorationExploringDivision] = kDivision;
    ExplorationState[kExplorationCurrentDungeon] = kDungeon;
    ExplorationState[kExplorationDungeonMapCell] = 700;
    ExplorationState[kExplorationDungeonTurn] = 1;
    CurrentFloor = kFloor;
    SceneId = kSceneDungeon;
    BackgroundMode = 3;
    AddMembers(1);
  }
  void TearDown() override {
    NoticeHook = nullptr;
    PartySpeechHook = nullptr;
    // A view drawn or a full load of the map loaded the tile set; it goes
    // while the platform that holds it is still up.
    ReleaseDungeonTileset();
    ReleaseRandomSeeds();
    HeadlessTest::TearDown();
  }

  // Members kFirstMember.. in slots 0.., standing with 100 Hp and 50 Ap.
  void AddMembers(int count) {
    for (int slot = 0; slot < 6; slot++) {
      const int m = kFirstMember + slot;
      Divisions[kDivision].Members[slot] = slot < count ? m : 0;
      CharacterState& s = CharacterStates[m];
      if (slot >= count) {
        s.Status = 0;
        s.Division = 0;
        s.Country = 0;
        continue;
      }
      s.Status = 3;
      s.Division = kDivision;
      s.DivisionSlot = slot;
      s.Country = 1;
      s.Hp = s.MaxHp = 100;
      s.Ap = s.MaxAp = 50;
      s.Life = 1;
    }
    Countries[1].Sovereign = kFirstMember;
    Countries[1].CharacterCount = count;
  }
  static int Member(int slot) { return kFirstMember + slot; }
  static void GiveSkill(int character, int skill) {
    CharacterProfiles[character].EquippedSkills[0] = skill;
  }
  static void Down(int character) { CharacterStates[character].Hp = 0; }
  // A room of the current floor open on every side (rock closes a side).
  static void OpenRoom(int floor, int room) { DungeonCells[floor][room].WallCode = 1; }

  struct Speech {
    int character, situation;
  };
  inline static std::vector<Speech> speeches_;
  inline static std::vector<std::string> notices_;
};

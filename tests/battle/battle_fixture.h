// A small world for the battle tests: two countries at war, a class that
// keeps the base values, a sword, a bow, a shield and a potion, and two
// divisions on neighbouring cells, on a started headless platform.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "battle/battle_menus.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

constexpr int kPlayer = 1;
constexpr int kRival = 9;
constexpr int kSword = 20;
constexpr int kBow = 21;
constexpr int kShield = 22;
constexpr int kPotion = 23;
constexpr int kAxe = 24;
constexpr int kStaff = 25;
constexpr int kPotionArt = 11;

// The fighters' values out of range after an action, each reported as a
// failure: Hp, Ap and Sp within their bounds, the down flag matching Hp, the
// timed modifiers within -9..9, no cover left standing, the gauge filling or
// raised. Poison's spread of -15 at a round start may leave Hp up to 15 above
// MaxHp.
inline int CountFightersOutOfRange() {
  int broken = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (!IsOccupiedUnit(unit)) continue;
    const BattleUnit& u = BattleUnits[unit];
    const CharacterState& s = CharacterStates[u.Character];
    bool ok = s.Hp >= 0 && s.Hp <= s.MaxHp + 15 && s.Ap >= 0 && s.Ap <= s.MaxAp && u.Sp >= 0 &&
              u.Sp <= 10 && (u.Down == 1) == (s.Hp <= 0) && u.Covering == 0 && u.Gauge >= 0 &&
              u.Gauge <= 1300 && (u.Gauge < 100 || u.Gauge > 1000);
    for (int m :
         {u.AtMod, u.DfMod, u.HitMod, u.SpdMod, u.HpMod, u.Poison, u.Paralysis, u.Condition3}) {
      ok = ok && m >= -9 && m <= 9;
    }
    if (!ok) {
      ADD_FAILURE() << "unit " << unit << " hp " << s.Hp << "/" << s.MaxHp << " ap " << s.Ap
                    << " sp " << u.Sp << " down " << u.Down << " covering " << u.Covering
                    << " gauge " << u.Gauge;
      broken++;
    }
  }
  return broken;
}

class BattleTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless(1);
    ResetWorldForTest();
    std::memset(&BattleState, 0, sizeof BattleState);
    std::memset(BattleUnits, 0, sizeof BattleUnits);
    std::memset(HitRecords, 0, sizeof HitRecords);
    ScenarioState.PlayerCountry = kPlayer;
    CurrentCountry = kPlayer;
    BackgroundMode = 0;
    ClassDefinitions[1].StatMultipliers[0] = 100;
    for (int& m : ClassDefinitions[1].StatMultipliers) m = 100;
    AddItem(kSword, 1, 12, 0);
    AddItem(kBow, 5, 10, 0);
    AddItem(kShield, 11, 0, 8);
    AddItem(kAxe, 4, 14, 0);
    AddItem(kStaff, 7, 6, 0);
    AddItem(kPotion, 13, 0, 0);
    ItemDefinitions[kPotion].Consumable = 1;
    ItemTemplates[kPotion].Art = kPotionArt;
    ItemTemplates[kPotion].Uses = 1;
    for (int art = 1; art <= 7; art++) AddArt(art, 1, art, 0);
    AddArt(14, 1, 0, 0);
    AddArt(kPotionArt, 3, 0, 0);
    ArtDefinitions[kPotionArt].Side = 1;
    AddCountry(kPlayer, 100);
    AddCountry(kRival, 102);
    // Drawn battles start their fighting at once; the menu tests open it themselves.
    CommandMenuHook = [](int) {};
    Relations[kPlayer][kRival].Friendship = 50;
    Relations[kRival][kPlayer].Friendship = 50;
  }

  void TearDown() override {
    BattleActionHook = nullptr;
    CommandMenuHook = nullptr;
    CurrentCountry = 0;
    HeadlessTest::TearDown();
  }

  static void AddItem(int id, int type, int at, int df) {
    ItemDefinitions[id].Type = type;
    ItemTemplates[id].ItemId = id;
    ItemTemplates[id].At = at;
    ItemTemplates[id].Df = df;
    SetFieldText(ItemNames[id].Text, sizeof ItemNames[id].Text, "品");
  }

  static void AddArt(int id, int kind, int weaponKind, int apCost) {
    ArtDefinition& a = ArtDefinitions[id];
    a.Kind = kind;
    a.WeaponKind = weaponKind;
    a.ApCost = apCost;
    a.HitCount = 1;
    a.Level = 1;
    a.Rank = 99;
  }

  // The basic weapon arts 1..7 and 14 hit with the weapon's formula.
  static void ArmBasicArts() {
    for (int art : {1, 2, 3, 4, 5, 6, 7, 14}) {
      ArtDefinitions[art].Formula = 1;
      ArtDefinitions[art].Rate = 100;
    }
  }

  // Country c, its castle on cell `cell` and sovereign c.
  static void AddCountry(int c, int cell) {
    Bases[c].Cell = cell;
    Bases[c].Owner = c;
    MapCells[cell].Base = c;
    MapCells[cell].Terrain = 10;
    AddCharacter(c, c, 100, 10);
    Countries[c].Sovereign = c;
    Countries[c].Prestige = 500;
    SetFieldText(CountryNames[c].Text, sizeof CountryNames[c].Text, "国");
  }

  // A character of the country at its castle with the base values given.
  static void AddCharacter(int id, int country, int hp, int agi) {
    CharacterProfile& p = CharacterProfiles[id];
    p.PersonalId = id;
    p.Kind = 0;
    p.BaseHp = hp;
    p.BaseAp = 20;
    p.BaseStr = 10;
    p.BaseVit = 10;
    p.BaseDex = 10;
    p.BaseAgi = agi;
    p.BaseMag = 10;
    p.BaseCom = 5;
    p.OperationMode = 1;
    p.Karma = 50;
    CharacterState& s = CharacterStates[id];
    s.Status = 1;
    s.Country = country;
    s.Base = country;
    s.Cell = Bases[country].Cell;
    s.Level = 1;
    s.Class = 1;
    s.Life = 2;
    s.Position = 0;
    for (int k = 0; k < kCharacterEquipmentSlots; k++) {
      ResetItemSlot(&CharacterEquipmentSets[id].Slots[k], &CharacterEquipmentNameSets[id].Names[k]);
    }
    RecalculateCharacter(id, 1);
  }

  static void Give(int id, int slot, int item) {
    CharacterEquipmentSets[id].Slots[slot] = ItemTemplates[item];
    CharacterEquipmentNameSets[id].Names[slot] = ItemNames[item];
  }

  // A division of the members standing on the map at cell; member i in slot i
  // at position i + 1.
  static void AddDivision(int d, int country, std::initializer_list<int> members, int cell) {
    Division& v = Divisions[d];
    int slot = 0;
    for (int m : members) {
      v.Members[slot] = m;
      CharacterState& s = CharacterStates[m];
      s.Division = d;
      s.DivisionSlot = slot;
      s.Status = 2;
      s.Cell = cell;
      s.Position = slot + 1;
      slot++;
    }
    v.Country = country;
    v.HomeBase = country;
    v.Cell = cell;
    v.Status = 2;
    MapCells[cell].Division = d;
    MapCells[cell].Terrain = 1;
  }

  static void Place(int unit, int c, int division) {
    BattleUnits[unit].Character = c;
    BattleUnits[unit].Division = division;
    BattleUnits[unit].Side = UnitSideOf(unit);
    BattleUnits[unit].WeaponSlot = 0;
  }
  // Hit slot n of the unit's row: valid, landed, of the art.
  static HitRecord& LandedSlot(int unit, int n, int art) {
    HitRecord& h = HitRecords[unit][n];
    h.Art = art;
    h.Valid = 1;
    h.State = 1;
    return h;
  }
  static void Skills(int c, std::initializer_list<int> skills) {
    int k = 0;
    for (int s : skills) CharacterProfiles[c].EquippedSkills[k++] = s;
  }
  // Unit 1 (character 2, leading division 1) against unit 7 (character 9,
  // leading division 2), both divisions on the map, and attack art `art`.
  void PlacePair(int art) {
    AddCharacter(2, kPlayer, 500, 10);
    AddDivision(1, kPlayer, {2}, 2000);
    AddDivision(2, kRival, {9}, 2001);
    Place(1, 2, 1);
    Place(7, 9, 2);
    AddArt(art, 1, 0, 0);
    ArtDefinitions[art].Parryable = 1;
  }

  // The usual pair: division 1 of the player (characters 1, 2, 3) attacks
  // division 2 of the rival (9, 10, 11).
  void MakeTwoDivisions() {
    AddCharacter(2, kPlayer, 100, 10);
    AddCharacter(3, kPlayer, 100, 10);
    AddCharacter(10, kRival, 100, 10);
    AddCharacter(11, kRival, 100, 10);
    for (int id : {1, 2, 3, 9, 10, 11}) Give(id, 0, kSword);
    AddDivision(1, kPlayer, {1, 2, 3}, 2000);
    AddDivision(2, kRival, {9, 10, 11}, 2001);
    RecountCountryResources(0);
  }
};

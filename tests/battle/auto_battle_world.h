// A small world of two computer countries whose divisions of up to six meet
// in an automatic field battle: weapons, spells, area arts, healing, revival,
// raising and lowering, the scripted arts, division items and every
// operation mode. Shared by the battle tests and the benchmarks; needs a
// started headless platform.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>

#include "frame/scenario_state.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/text_fields.h"
#include "tests/support/world_fixture.h"

namespace auto_battle {

// Countries 3 and 4 are the two sides. Country 5 is only written as the player country in
// MakeCountries, so neither fighting side is the player's. Divisions 1 and 2 stand on cells 2000
// and 2001; the bases sit on cells 100 and 102.
constexpr int kCountryA = 3, kCountryB = 4, kObserver = 5;
constexpr int kDivisionA = 1, kDivisionB = 2;
constexpr int kCellA = 2000, kCellB = 2001;

// Items.
constexpr int kSword = 20, kBow = 21, kShield = 22, kAxe = 24, kStaff = 25, kSpear = 26;
// Each consumable gets its effect through Item's art argument: potion uses kPotionArt, elixir
// kHealArt, bomb kQuake, scroll kRaiseAt and drop kReviveArt. Item gives each of them two uses.
constexpr int kPotion = 10, kElixir = 19, kBomb = 51, kRaiseScroll = 52, kReviveDrop = 53;
// Arts beyond the weapon arts 1..7 and 14.
constexpr int kBolt = 60, kFlame = 61, kQuake = 62, kDrainStrike = 63;
// These ids index ArtDefinitions, which is a table of its own. So kRaiseAt 10 and kLowerAt 22
// share numbers with kPotion and kShield without any clash.
constexpr int kPotionArt = 11, kHealArt = 35, kReviveArt = 16, kMassRevive = 29, kCure = 17;
constexpr int kApArt = 27, kRaiseAt = 10, kRaiseDf = 18, kLowerAt = 22, kLowerDf = 23, kDispel = 99;
// Skills teaching arts.
constexpr int kMageSkill = 1, kHealerSkill = 2, kAssistSkill = 3, kBossSkill = 4;

inline void Name(char* text, int size, const char* name) { SetFieldText(text, size, name); }

// Writes both the definition and the template, and fighters and divisions copy the template. Types
// up to 9 weigh 4 and the rest weigh 1, so kShield (type 11) has Wt 1. Consumables get Uses 2 and
// the others get 0. Every item gets the same name text.
inline void Item(int id, int type, int at, int df, int art, int consumable) {
  ItemDefinitions[id].Type = type;
  ItemDefinitions[id].Consumable = consumable;
  ItemTemplates[id].ItemId = id;
  ItemTemplates[id].At = at;
  ItemTemplates[id].Df = df;
  ItemTemplates[id].Wt = type <= 9 ? 4 : 1;
  ItemTemplates[id].Art = art;
  ItemTemplates[id].Uses = consumable ? 2 : 0;
  Name(ItemNames[id].Text, sizeof ItemNames[id].Text, "品");
}

// kind 1 attack, 2 assist, 3 recovery; side 0 the foes, 1 the own side.
inline ArtDefinition& Art(int id, int kind, int scope, int side, int formula, int power, int ap) {
  // Sets the defaults every fixture art shares: Rate 100, one hit, level 1, rank 99 and reach 2.
  // Attack arts (kind 1) get Hit 10 and the others 999, and formula 4 sets AttackType 1. The
  // returned reference lets a caller chain one more field.
  ArtDefinition& a = ArtDefinitions[id];
  a.Kind = kind;
  a.Scope = scope;
  a.Side = side;
  a.Formula = formula;
  a.Rate = 100;
  a.Power = power;
  a.ApCost = ap;
  a.HitCount = 1;
  a.Level = 1;
  a.Rank = 99;
  a.Reach = 2;
  a.Hit = kind == 1 ? 10 : 999;
  a.AttackType = formula == 4 ? 1 : 0;
  return a;
}

// Writes the arts from index 0 in order and leaves later entries as they were.
inline void Teach(int skill, std::initializer_list<int> arts) {
  int k = 0;
  for (int art : arts) SkillDefinitions[skill].Arts[k++] = art;
}

// The master data every fixture shares.
inline void MakeMasterData() {
  // MakeFighter puts every fighter in class 1, so all of them share these multipliers of 100.
  for (int& m : ClassDefinitions[1].StatMultipliers) m = 100;
  Item(kSword, 1, 14, 0, 0, 0);
  Item(kBow, 5, 11, 0, 0, 0);
  Item(kShield, 11, 0, 9, 0, 0);
  Item(kAxe, 4, 16, 0, 0, 0);
  Item(kStaff, 7, 6, 0, 0, 0);
  Item(kSpear, 3, 12, 0, 0, 0);
  ItemTemplates[kAxe].ExKind = 1;  // poison
  ItemTemplates[kAxe].ExHit = 40;
  ItemTemplates[kAxe].ExAmount = 3;
  Item(kPotion, 13, 0, 0, kPotionArt, 1);
  Item(kElixir, 13, 0, 0, kHealArt, 1);
  Item(kBomb, 13, 0, 0, kQuake, 1);
  Item(kRaiseScroll, 13, 0, 0, kRaiseAt, 1);
  Item(kReviveDrop, 13, 0, 0, kReviveArt, 1);
  // Weapon arts 1..7 get WeaponKind equal to their id, and art 14 gets 0. Arts 5 and 6 keep reach
  // 2 and the rest get reach 0. All of them can be countered and parried.
  for (int art : {1, 2, 3, 4, 5, 6, 7, 14}) {
    ArtDefinition& a = Art(art, 1, 0, 0, 1, 0, 0);
    a.WeaponKind = art == 14 ? 0 : art;
    a.Reach = art == 5 || art == 6 ? 2 : 0;
    a.Counterable = 1;
    a.Parryable = 1;
  }
  Art(13, 1, 0, 0, 2, 5, 0).Reach = 0;
  Art(kBolt, 1, 0, 0, 4, 10, 3).ExKind = 2;
  ArtDefinitions[kBolt].ExHit = 30;
  ArtDefinitions[kBolt].ExAmount = 2;
  Art(kFlame, 1, 2, 0, 4, 0, 6).Element = 1;
  Art(kQuake, 1, 1, 0, 0, 60, 0).HitCount = 2;
  // Added effect kind 11 with ExHit 100 is what the AI test uses for its Hp-recovering drain art.
  // This one also costs 3 Sp.
  Art(kDrainStrike, 1, 0, 0, 2, 5, 2).ExKind = 11;
  ArtDefinitions[kDrainStrike].ExHit = 100;
  ArtDefinitions[kDrainStrike].ExAmount = 30;
  ArtDefinitions[kDrainStrike].SpCost = 3;
  // Recovery arts aim at the own side (side 1). The two OnDowned arts target downed allies, and
  // kMassRevive has scope 2.
  Art(kPotionArt, 3, 0, 1, 0, 60, 0);
  Art(kHealArt, 3, 0, 1, 4, 20, 3);
  Art(kReviveArt, 3, 0, 1, 0, 40, 5).OnDowned = 1;
  Art(kMassRevive, 3, 2, 1, 0, 30, 9).OnDowned = 1;
  Art(kCure, 3, 0, 1, 0, 1, 2);
  Art(kApArt, 3, 0, 1, 0, 20, 0);
  for (int art : {kRaiseAt, kRaiseDf}) Art(art, 2, 0, 1, 4, 100, 2);
  // The lowering arts aim at the foes and have their Hit cut from 999 to 60. The raising arts keep
  // 999.
  for (int art : {kLowerAt, kLowerDf}) Art(art, 2, 0, 0, 4, 100, 2).Hit = 60;
  Art(kDispel, 2, 0, 0, 0, 1, 2);
  // The arts of the scripted modes.
  const int scripted[] = {194, 9, 199, 202, 176, 180, 201, 179, 200, 203, 206};
  // Eleven ids take varied fields from their index k. For k = 2 (art 199): scope 2, formula 4,
  // power 20, Ap 2, HitCount 1.
  for (int k = 0; k < 11; k++) {
    ArtDefinition& a = Art(scripted[k], 1, k % 3, 0, 2 + k % 3, 10 + 5 * k, k % 4);
    a.HitCount = 1 + k % 2;
  }
  Art(105, 2, 0, 0, 0, 1, 2);               // dispel of the scripts
  Art(26, 2, 2, 1, 4, 100, 3);              // raise At and Df of the side
  // This redefines weapon art 2 after the weapon loop. It clears WeaponKind and sets power 5 and
  // reach 2. Counterable and Parryable stay at 1 because Art never writes them.
  Art(2, 1, 0, 0, 1, 5, 0).WeaponKind = 0;  // unarmed in the scripts
  Teach(kMageSkill, {kBolt, kFlame, kDrainStrike});
  Teach(kHealerSkill, {kHealArt, kReviveArt, kMassRevive, kCure, kApArt});
  Teach(kAssistSkill, {kRaiseAt, kRaiseDf, kLowerAt, kLowerDf, kDispel});
  Teach(kBossSkill, {kFlame, kBolt, 194, 199, 202});
}

// The base index equals the country index. MakeFighter's Base and MakeDivision's HomeBase both
// rely on this by passing the country.
inline void MakeCountry(int c, int cell) {
  Bases[c].Cell = cell;
  Bases[c].Owner = c;
  MapCells[cell].Base = c;
  MapCells[cell].Terrain = 10;
  Countries[c].Prestige = 500;
  Name(CountryNames[c].Text, sizeof CountryNames[c].Text, "国");
}

// weapon, second and carried go into equipment slots in that order. The mode and the three
// tendencies go to the profile.
struct FighterPlan {
  int hp, str, mag, agi, vit;
  int mode, attack, recovery, assist;
  int weapon, second, skill, carried;
};

inline void MakeFighter(int id, int country, const FighterPlan& f) {
  // The row is reset first, so nothing from an earlier fixture remains. Status 1 is later raised
  // to 2 by MakeDivision.
  ResetCharacterRow(id);
  CharacterProfile& p = CharacterProfiles[id];
  p.PersonalId = id;
  p.Kind = 3;
  p.BaseHp = f.hp;
  p.BaseAp = 40;
  p.BaseStr = f.str;
  p.BaseVit = f.vit;
  p.BaseDex = 12;
  p.BaseAgi = f.agi;
  p.BaseMag = f.mag;
  p.BaseCom = 8;
  p.OperationMode = f.mode;
  p.AttackTendency = f.attack;
  p.RecoveryTendency = f.recovery;
  p.AssistTendency = f.assist;
  p.Karma = 50;
  p.EquippedSkills[0] = f.skill;
  CharacterState& s = CharacterStates[id];
  s.Status = 1;
  s.Country = country;
  s.Base = country;
  s.Level = 5;
  s.Class = 1;
  s.Life = 2;
  // Every equipment slot is cleared before items are copied in, so slots past the plan's items are
  // empty.
  for (int k = 0; k < kCharacterEquipmentSlots; k++) {
    ResetItemSlot(&CharacterEquipmentSets[id].Slots[k], &CharacterEquipmentNameSets[id].Names[k]);
  }
  // Items of 0 are skipped and the rest pack from slot 0. {kStaff, 0, 0} fills slot 0 only, while
  // {kAxe, kSword, kBomb} fills slots 0..2.
  int slot = 0;
  for (int item : {f.weapon, f.second, f.carried}) {
    if (item <= 0) continue;
    CharacterEquipmentSets[id].Slots[slot] = ItemTemplates[item];
    CharacterEquipmentNameSets[id].Names[slot] = ItemNames[item];
    slot++;
  }
  // Recalculated last, after the base values and the equipment are in place.
  RecalculateCharacter(id, 1);
}

// Member k goes to division slot k with Position k + 1, and each member is put on the division's
// cell with status 2. The cell's terrain is set to 1. Items fill the slots from 0, and later slots
// are not touched.
inline void MakeDivision(int d, int country, const int* members, int count, int cell,
                         std::initializer_list<int> items) {
  Division& v = Divisions[d];
  for (int k = 0; k < count; k++) {
    const int m = members[k];
    v.Members[k] = m;
    CharacterState& s = CharacterStates[m];
    s.Division = d;
    s.DivisionSlot = k;
    s.Status = 2;
    s.Cell = cell;
    s.Position = k + 1;
  }
  v.Country = country;
  v.HomeBase = country;
  v.Cell = cell;
  v.Status = 2;
  MapCells[cell].Division = d;
  MapCells[cell].Terrain = 1;
  int slot = 0;
  for (int item : items) {
    DivisionItemSets[d].Slots[slot] = ItemTemplates[item];
    DivisionItemNameSets[d].Names[slot] = ItemNames[item];
    slot++;
  }
}

inline void ResetBattleRecords() {
  // Zeroing the state, the units and the hit records makes each battle start from empty battle
  // records.
  std::memset(&BattleState, 0, sizeof BattleState);
  std::memset(BattleUnits, 0, sizeof BattleUnits);
  std::memset(HitRecords, 0, sizeof HitRecords);
}

inline void MakeCountries() {
  // Nothing left by an earlier world reaches the digest of this one.
  // A table is registered by the game's start-up; a program that never ran it has none.
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    if (CampaignSaveFiles[f].Table != nullptr)
      std::memset(CampaignSaveFiles[f].Table, 0, CampaignSaveFiles[f].Bytes);
  }
  ResetWorldForTest();
  ResetBattleRecords();
  ScenarioState.PlayerCountry = kObserver;  // neither side is the player's
  // The fighters are Kind 3. The AI test shows common leaders in scenarios 1 and 2 use division
  // items only rarely, but in scenario 3 every time.
  ScenarioState.ScenarioNumber = 3;
  ScenarioState.HardMode = 0;
  MakeMasterData();
  MakeCountry(kCountryA, 100);
  MakeCountry(kCountryB, 102);
  // Friendship is set to 50 in both directions, so the relation is the same either way.
  Relations[kCountryA][kCountryB].Friendship = 50;
  Relations[kCountryB][kCountryA].Friendship = 50;
}

// The fixed six against six: every operation-mode family on the field.
inline void BuildGoldenBattle() {
  MakeCountries();
  // Side A covers modes 1, 4, 2, 3, 10 and 16. Side B covers 20, 15, 1, 2, 5 and 19, and its first
  // fighter is a 420 Hp scripted leader.
  const FighterPlan a[6] = {
      {180, 16, 8, 12, 12, 1, 50, 30, 20, kSword, kShield, kMageSkill, kPotion},
      {140, 8, 16, 10, 9, 4, 10, 70, 20, kStaff, 0, kHealerSkill, 0},
      {150, 14, 6, 14, 10, 2, 60, 20, 20, kBow, 0, 0, 0},
      {130, 6, 18, 11, 8, 3, 40, 30, 30, kStaff, 0, kMageSkill, 0},
      {160, 15, 5, 12, 11, 10, 50, 30, 20, kAxe, kSword, 0, kBomb},
      {150, 9, 15, 12, 10, 16, 30, 20, 50, kSpear, 0, kAssistSkill, 0},
  };
  const FighterPlan b[6] = {
      {420, 18, 16, 11, 13, 20, 50, 30, 20, kSword, 0, kBossSkill, 0},
      {160, 12, 12, 13, 11, 15, 30, 30, 40, kSpear, 0, kAssistSkill, 0},
      {150, 7, 16, 10, 9, 1, 20, 60, 20, kStaff, 0, kHealerSkill, kElixir},
      {170, 16, 6, 12, 12, 2, 70, 10, 20, kAxe, kShield, 0, 0},
      {140, 12, 10, 15, 9, 5, 50, 30, 20, kBow, 0, 0, 0},
      {200, 14, 14, 12, 12, 19, 50, 30, 20, kSword, 0, kBossSkill, 0},
  };
  int ma[6], mb[6];
  for (int k = 0; k < 6; k++) {
    // Side A uses character ids 10..15 and side B 20..25. BuildRandomBattle uses the same ranges.
    ma[k] = 10 + k;
    mb[k] = 20 + k;
    MakeFighter(ma[k], kCountryA, a[k]);
    MakeFighter(mb[k], kCountryB, b[k]);
  }
  // The first member of each division is made its country's sovereign.
  Countries[kCountryA].Sovereign = ma[0];
  Countries[kCountryB].Sovereign = mb[0];
  MakeDivision(kDivisionA, kCountryA, ma, 6, kCellA, {kPotion, kBomb, kReviveDrop});
  MakeDivision(kDivisionB, kCountryB, mb, 6, kCellB, {kElixir, kRaiseScroll, kPotion, kBomb});
  // Recounted once every fighter and division exists.
  RecountCountryResources(1);
}

// A random fixture of one to six a side: random values, arms, skills,
// operation modes (all of them) and division items.
inline void BuildRandomBattle(uint32_t seed) {
  MakeCountries();
  // Each seed gives one fixed fixture. The draws are used in a fixed order, so reordering any draw
  // below changes every fixture of the soak.
  std::mt19937 r(seed);
  static const int kWeapons[] = {kSword, kBow, kAxe, kStaff, kSpear};
  static const int kSkills[] = {0, kMageSkill, kHealerSkill, kAssistSkill, kBossSkill};
  // 17 modes, matching r() % 17. kCarried has seven entries, two of them 0, so two draws in seven
  // carry nothing.
  static const int kModes[] = {0, 1, 2, 3, 4, 5, 6, 10, 15, 16, 17, 18, 19, 20, 21, 22, 23};
  static const int kCarried[] = {0, 0, kPotion, kElixir, kBomb, kRaiseScroll, kReviveDrop};
  for (int side = 0; side < 2; side++) {
    const int country = side == 0 ? kCountryA : kCountryB;
    // r() % 6 gives 0..5, so each side has 1..6 fighters.
    const int count = 1 + static_cast<int>(r() % 6);
    int members[6];
    for (int k = 0; k < count; k++) {
      FighterPlan f{};
      // Hp is 60..359, Str and Mag 4..19, Agi 5..16 and Vit 5..14. The three tendencies are each
      // 0..100 on their own, so their sum is not held to 100.
      f.hp = 60 + static_cast<int>(r() % 300);
      f.str = 4 + static_cast<int>(r() % 16);
      f.mag = 4 + static_cast<int>(r() % 16);
      f.agi = 5 + static_cast<int>(r() % 12);
      f.vit = 5 + static_cast<int>(r() % 10);
      f.mode = kModes[r() % 17];
      f.attack = static_cast<int>(r() % 101);
      f.recovery = static_cast<int>(r() % 101);
      f.assist = static_cast<int>(r() % 101);
      f.weapon = kWeapons[r() % 5];
      f.second = r() % 3 == 0 ? kShield : 0;
      f.skill = kSkills[r() % 5];
      f.carried = kCarried[r() % 7];
      members[k] = 10 + side * 10 + k;
      MakeFighter(members[k], country, f);
      // Set after MakeFighter because its row reset would clear it. One draw in five turns item
      // use on.
      CharacterProfiles[members[k]].ItemUse = r() % 5 == 0;
    }
    Countries[country].Sovereign = members[0];
    MakeDivision(side == 0 ? kDivisionA : kDivisionB, country, members, count,
                 side == 0 ? kCellA : kCellB, {});
    // The division items are drawn into slots 0..2. A draw of 0 skips its slot and leaves a gap.
    for (int s = 0; s < 3; s++) {
      const int item = kCarried[r() % 7];
      if (item == 0) continue;
      const int d = side == 0 ? kDivisionA : kDivisionB;
      DivisionItemSets[d].Slots[s] = ItemTemplates[item];
      DivisionItemNameSets[d].Names[s] = ItemNames[item];
    }
  }
  RecountCountryResources(1);
}

}  // namespace auto_battle

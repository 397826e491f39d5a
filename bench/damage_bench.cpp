// The damage estimate the battle AI leans on:
//   BM_DamageEstimate - one ComputeDamage in mode 2 and one ComputeHitChance
//                       of a level-10 pair with weapons, armour and skills.
#include <benchmark/benchmark.h>

#include <cstring>

#include "battle/hit_rules.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"

namespace {

// Writes character c and its battle unit. Units 7 and up are on side 1. Slot 0 holds the weapon
// template with extra fields set, slot 1 the armour, and slot 2 the next template id.
void MakeFighter(int unit, int c, int division, int weapon, int armour) {
  CharacterState& s = CharacterStates[c];
  s.Status = 2;
  s.Level = 10;
  s.Hp = s.MaxHp = 300;
  s.Ap = s.MaxAp = 80;
  s.Str = 40;
  s.Vit = 35;
  s.Dex = 38;
  s.Agi = 30;
  s.Mag = 25;
  s.Com = 20;
  s.Division = division;
  CharacterProfiles[c].Karma = 60;
  int skills[] = {26, 45, 55, 67, 161, 164};
  // Copies all six ids, so EquippedSkills must hold at least six ints.
  std::memcpy(CharacterProfiles[c].EquippedSkills, skills, sizeof skills);
  CharacterEquipmentSets[c].Slots[0] = ItemTemplates[weapon];
  CharacterEquipmentSets[c].Slots[0].ExKind = 1;
  CharacterEquipmentSets[c].Slots[0].ExHit = 30;
  CharacterEquipmentSets[c].Slots[0].ExAmount = 3;
  CharacterEquipmentSets[c].Slots[1] = ItemTemplates[armour];
  // With weapon 60 this is template 61, whose definition type is 3.
  CharacterEquipmentSets[c].Slots[2] = ItemTemplates[weapon + 1];
  Divisions[division].Members[0] = c;
  Divisions[division].Status = 2;
  BattleUnit& u = BattleUnits[unit];
  u.Character = c;
  u.Division = division;
  u.Side = unit >= 7;
  u.WeaponSlot = 0;
}

void SetUpPair() {
  // Template 60 gets At 30 and template 61 gets At 31, and both weigh 6.
  for (int id : {60, 61}) {
    ItemDefinitions[id].Type = id == 60 ? 1 : 3;
    ItemTemplates[id].ItemId = id;
    ItemTemplates[id].At = 30 + id - 60;
    ItemTemplates[id].Wt = 6;
  }
  ItemDefinitions[62].Type = 12;
  ItemTemplates[62].ItemId = 62;
  ItemTemplates[62].Df = 25;
  ItemTemplates[62].MD = 10;
  ItemTemplates[62].SD = 8;
  ItemTemplates[62].Wt = 10;
  // Art 40 is the one both timed calls use.
  ArtDefinition& a = ArtDefinitions[40];
  a.Kind = 1;
  a.WeaponKind = 10;
  a.Formula = 1;
  a.Rate = 120;
  a.Power = 15;
  a.HitCount = 2;
  a.Hit = 10;
  // Unit 1 (character 1, division 1) against unit 7 (character 2, division 2), so the pair stands
  // on opposite sides.
  MakeFighter(1, 1, 1, 60, 62);
  MakeFighter(7, 2, 2, 60, 62);
}

void BM_DamageEstimate(benchmark::State& state) {
  SetUpPair();
  for (auto _ : state) {
    // DoNotOptimize keeps each result in use, so neither call can be dropped from the loop.
    benchmark::DoNotOptimize(ComputeDamage(1, 7, 40, 0, kDamageBestWeapon));
    benchmark::DoNotOptimize(ComputeHitChance(1, 7, 40));
  }
}
BENCHMARK(BM_DamageEstimate);

}  // namespace

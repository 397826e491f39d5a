#include "roster/division_formation.h"

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/role_fitness.h"

int CreateDivision(const int* members, const int* items) {
  int leader = members[0];
  if (!IsCharacterId(leader)) return 0;
  int country = CharacterStates[leader].Country;
  int base = CharacterStates[leader].Base;
  if (!IsCountryId(country) || !IsBaseId(base)) return 0;
  int d = FindFreeDivisionSlot();
  if (d == 0) return 0;
  Division& v = Divisions[d];
  int cell = Bases[base].Cell;
  for (int i = 0; i < 5; i++) {
    int m = members[i];
    if (!IsCharacterId(m)) continue;
    v.Members[i] = m;
    CharacterState& s = CharacterStates[m];
    s.Division = d;
    s.DivisionSlot = i;
    s.Position = i + 1;
    s.Cell = cell;
    s.Base = base;
  }
  for (int i = 0; i < kFormationItems && items != nullptr; i++) {
    int slot = items[i];
    if (slot < 0 || slot >= kStorehouseUsedSlots) continue;
    ItemRecord& from = Storehouses[country].Slots[slot];
    ItemName& name = StorehouseItemNames[country].Names[slot];
    if (from.ItemId <= 0) continue;
    DivisionItemSets[d].Slots[i] = from;
    DivisionItemNameSets[d].Names[i] = name;
    ClearItem(&name, &from);
  }
  v.Country = country;
  v.Cell = Bases[base].Cell;
  v.HomeBase = base;
  v.Status = kDivisionInBase;
  if (CurrentCountry == ScenarioState.PlayerCountry && Bases[base].Delegation == 0)
    PlaySoundEffect(10, 0, Settings.SoundOff);
  CharacterStates[leader].Position = IsFitForDivisionRole(leader, kRoleFront) ? 1 : 6;
  RecountCountryResources(1);
  return d;
}

void MoveDivisionToBase(int division, int base) {
  if (!IsDivisionId(division) || !IsBaseId(base)) return;
  Division& v = Divisions[division];
  if (v.Members[0] == 0) return;
  int cell = Bases[base].Cell;
  // Every member slot: a division standing by may hold one in slot 5, who
  // would otherwise stay behind in the old base.
  for (int i = 0; i < kDivisionMembers; i++) {
    int m = v.Members[i];
    if (!IsCharacterId(m)) continue;
    CharacterStates[m].Base = base;
    CharacterStates[m].Cell = cell;
  }
  v.Cell = cell;
  v.HomeBase = base;
  // Every count of both bases (standing, free, home) follows at once.
  RecountCountryResources(1);
}

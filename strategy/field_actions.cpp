#include "strategy/field_actions.h"

#include "model/record_ids.h"
#include "model/scenario_state.h"

int FindAdjacentOwnBase(int division) {
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  if (d.Country <= 0) return 0;
  static const int kAround[9] = {0, -1, 1, -125, 125, -126, -124, 124, 126};
  for (int step : kAround) {
    int cell = d.Cell + step;
    if (cell < 0 || cell > kMapCellCount) cell = 0;
    int base = MapCells[cell].Base;
    if (!IsBaseId(base) || Bases[base].Owner != d.Country) continue;
    int terrain = MapCells[cell].Terrain;
    if (terrain == 8 || terrain == 10) return cell;
  }
  return 0;
}

int IsDungeonOpenInScenario(int dungeon) {
  switch (ScenarioState.ScenarioNumber) {
    case 1: return dungeon == 4 ? 1 : 0;
    case 2: return dungeon >= 1 && dungeon <= 4 ? 1 : 0;
    default: return 1;
  }
}

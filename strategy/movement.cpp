#include "strategy/movement.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/scenario_state.h"
#include "model/settings.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"
#include "strategy/map/map_view.h"

int32_t ReachMap[kMoveMapRows];
int32_t PathMap[kMoveMapRows];
int32_t MoveCostMap[kMoveMapRows];
ReachSearchState ReachSearch;

namespace {

// Movement points to enter a cell, by terrain 0..20.
const int kTerrainCosts[21] = {99, 2, 3, 3, 3, 6, 2, 2, 3, 2, 3, 2, 2, 99, 2, 2, 99, 99, 99, 2, 99};

const int kNeighbourSteps[4] = {-1, 1, -kMapColumns, kMapColumns};

// A cell index of the map, or 0 for one outside it.
int MapCellOrZero(int cell) { return cell >= 0 && cell < kMapCellCount ? cell : 0; }

int DivisionOnCell(int cell) {
  int d = MapCells[MapCellOrZero(cell)].Division;
  return IsDivisionId(d) ? d : 0;
}

int RelationStatus(int a, int b) {
  if (a < 0 || a > kMaxCountryId || b < 0 || b > kMaxCountryId) return 0;
  return Relations[a][b].Status;
}

int IsWater(int cell) { return MapCells[cell].Water == 1; }

// Water and land meet only at a port.
int CanCrossShore(int from, int to) {
  if (IsWater(from) == IsWater(to)) return 1;
  return MapCells[from].Terrain == 19 || MapCells[to].Terrain == 19;
}

}  // namespace

int GetTerrainMoveCost(int terrain) {
  if (terrain < 0 || terrain > 20) return kImpassableCost;
  return kTerrainCosts[terrain];
}

void BuildMoveCostMap(int mode) {
  for (int cell = 0; cell < kMoveMapCells; cell++) {
    const MapCell& c = MapCells[cell];
    int cost = GetTerrainMoveCost(c.Terrain);
    if (c.Tiles[5] > 0 && cost != kImpassableCost) cost--;
    if (mode == 1 && cost != kImpassableCost) cost = 1;
    if (c.X <= 96 || c.X >= 3872 || c.Y <= 96 || c.Y >= 2784 || (c.X >= 3840 && c.Y >= 2624) ||
        (c.X <= 128 && c.Y >= 2656)) {
      cost = kImpassableCost;
    }
    MoveCostMap[cell] = cost;
  }
}

void ClearReachMaps() {
  std::memset(ReachMap, 0, sizeof ReachMap);
  std::memset(PathMap, 0, sizeof PathMap);
}

int GetDivisionMovePoints(int division) {
  if (IsDivisionId(division) && Divisions[division].MapArtEffect == 1) return 10;
  return 8;
}

int IsHostileDivision(int division, int country) {
  if (!IsDivisionId(division)) return 0;
  int other = Divisions[division].Country;
  if (other == country) return 0;
  return RelationStatus(country, other) < 1 ? 1 : 0;
}

int HasAdjacentEnemy(int division) {
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  for (int step : kNeighbourSteps) {
    int n = DivisionOnCell(d.Cell + step);
    if (n > 0 && n != division && IsHostileDivision(n, d.Country)) return 1;
  }
  return 0;
}

int FindHostileNeighbour(int country, int cell) {
  for (int step : kNeighbourSteps) {
    int n = MapCellOrZero(cell + step);
    if (n == 0) continue;
    const MapCell& c = MapCells[n];
    if (c.Terrain == 8 || c.Terrain == 10) {
      int owner = IsBaseId(c.Base) ? Bases[c.Base].Owner : 0;
      if (owner != country && RelationStatus(country, owner) == 0) return n;
    }
    int d = DivisionOnCell(n);
    if (d > 0 && Divisions[d].Country != country && RelationStatus(country, Divisions[d].Country) == 0) return n;
  }
  return 0;
}

void MarkAttackTargets(int division) {
  if (!IsDivisionId(division)) return;
  const Division& d = Divisions[division];
  if (d.Country != ScenarioState.PlayerCountry || d.Acted >= 2) return;
  for (int step : kNeighbourSteps) {
    int n = MapCellOrZero(d.Cell + step);
    int other = DivisionOnCell(n);
    if (n > 0 && other > 0 && other != division && IsHostileDivision(other, d.Country)) ReachMap[n] = 2;
  }
}

int RecordPathToTarget(int cells, int run) {
  (void)run;
  ReachSearch.BestLength = cells;
  std::memcpy(PathMap, ReachMap, sizeof PathMap);
  return cells == ReachSearch.TargetDistance ? 1 : 0;
}

int SearchStraightRun(int from, int points, int step, int cells, int run) {
  if (run > ReachSearch.MaxRuns || run > kMaxStraightRuns) return 0;
  const int target = ReachSearch.TargetCell;
  const int mode = ReachSearch.Mode;
  const int country = ReachSearch.Country;
  const int vertical = step == kMapColumns || step == -kMapColumns;
  int previous = MapCellOrZero(from);
  int walked = 0;
  int found = 0;
  for (int n = 1; n <= kStraightRunCells; n++) {
    int cell = MapCellOrZero(from + n * step);
    if (cell == 0 || MapCells[cell].Terrain == 0) break;
    if (target > 0 && ReachMap[cell] > 0) break;
    if (!CanCrossShore(previous, cell)) break;
    if (mode == 0) {
      int d = DivisionOnCell(cell);
      if (d > 0 && IsHostileDivision(d, country)) break;
    }
    points -= MoveCostMap[cell];
    if (points < 0) break;
    ReachMap[cell] = run;
    cells++;
    walked = n;
    if (cells >= ReachSearch.BestLength) break;
    if (target > 0 && cell == target) {
      found = RecordPathToTarget(cells, run);
      break;
    }
    if (mode == 0 && FindHostileNeighbour(country, cell) > 0) break;
    if (points == 0) break;
    int first = vertical ? 1 : kMapColumns;
    if (SearchStraightRun(cell, points, first, cells, run + 1) ||
        SearchStraightRun(cell, points, -first, cells, run + 1)) {
      found = 1;
      break;
    }
    previous = cell;
  }
  if (!found && target > 0) {
    for (int n = walked; n >= 1; n--) {
      int cell = MapCellOrZero(from + n * step);
      if (ReachMap[cell] == run) ReachMap[cell] = 0;
    }
  }
  return found;
}

void ComputeReachableCells(int start, int country, int points, int mode, int target) {
  ReachSearch = ReachSearchState{};
  ClearReachMaps();
  BuildMoveCostMap(mode);
  start = MapCellOrZero(start);
  target = MapCellOrZero(target);
  ReachSearch.TargetCell = target;
  ReachSearch.Country = country;
  ReachSearch.Mode = mode;
  if (target > 0) ReachSearch.TargetDistance = GetCellDistance(start, target) / 32;
  ReachSearch.BestLength = 9999;
  ReachSearch.MaxRuns = points;
  if (start > 0) {
    const int steps[4] = {1, -1, kMapColumns, -kMapColumns};
    for (int i = 0; i < 4; i++) {
      if (i > 0) Sleep(1);
      if (SearchStraightRun(start, points, steps[i], 0, 1)) break;
    }
  }
  if (target > 0) {
    std::memcpy(ReachMap, PathMap, sizeof ReachMap);
    std::memset(PathMap, 0, sizeof PathMap);
  }
  for (int cell = 0; cell < kMoveMapCells; cell++) {
    if (ReachMap[cell] <= 0) continue;
    int d = DivisionOnCell(cell);
    if (d == 0) {
      ReachMap[cell] = 1;
    } else if (mode == 0) {
      ReachMap[cell] = IsHostileDivision(d, country) ? 0 : 3;
    } else if (mode == 1 && IsHostileDivision(d, country)) {
      ReachMap[cell] = 0;
    }
  }
}

void PlaceDivisionOnField(int division, int cell) {
  if (!IsDivisionId(division) || MapCellOrZero(cell) == 0) return;
  Division& d = Divisions[division];
  int home = IsBaseId(d.HomeBase) ? d.HomeBase : 0;
  for (int slot = 0; slot < kDivisionMembers - 1; slot++) {
    int m = d.Members[slot];
    if (!IsCharacterId(m)) continue;
    CharacterStates[m].Status = 2;
    CharacterStates[m].Cell = cell;
    if (home > 0) Bases[home].CharacterCount--;
  }
  if (home > 0) Bases[home].DivisionCount--;
  d.Cell = cell;
  d.Status = kDivisionOnMap;
  MapCells[cell].Division = division;
  ClearReachMaps();
  if (IsOwnActiveDivision(division)) PlayUiSound(kSoundMove);
}

void WalkDivisionPath(int division, int target) {
  if (!IsDivisionId(division)) return;
  target = MapCellOrZero(target);
  if (target == 0) return;
  Division& d = Divisions[division];
  int current = MapCellOrZero(d.Cell);
  ReachMap[current] = 0;
  if (IsCountryId(CurrentCountry) && CurrentCountry == ScenarioState.PlayerCountry &&
      Countries[CurrentCountry].ComActing == 0) {
    PlayUiSound(14);
  }
  int shown = IsOwnActiveDivision(division) || Settings.HideComMoves == 0;
  for (int steps = 0; steps < 100 && current != target; steps++) {
    int next = 0;
    for (int step : kNeighbourSteps) {
      int n = MapCellOrZero(current + step);
      if (n > 0 && ReachMap[n] > 0) {
        next = n;
        break;
      }
    }
    if (next == 0) break;
    if (MapCells[current].Division == division) MapCells[current].Division = 0;
    if (MapCells[next].Division == 0) MapCells[next].Division = division;
    ReachMap[next] = 0;
    current = next;
    if (shown) {
      CenterMapOnCell(next);
      RunSceneFrames(1);
    }
  }
  // A walk cut short leaves the division on no cell but the target.
  if (current != target && MapCells[current].Division == division) MapCells[current].Division = 0;
  SettleDivisionOnCell(division, target);
}

void SettleDivisionOnCell(int division, int cell) {
  if (!IsDivisionId(division)) return;
  cell = MapCellOrZero(cell);
  Division& d = Divisions[division];
  d.Acted = 1;
  d.Cell = cell;
  if (cell > 0) MapCells[cell].Division = division;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = d.Members[slot];
    if (IsCharacterId(m)) CharacterStates[m].Cell = cell;
  }
  ClearReachMaps();
}

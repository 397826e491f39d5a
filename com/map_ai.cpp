/*
 * Plays the acting country's divisions on the map, one at a time. MoveComDivisions picks each
 * eligible division, sets its sortie kind from its home base's delegation and passes it through
 * the shared ComMove context to MoveComDivision. MoveComDivision heals, then tries in a fixed
 * order to occupy, retreat, go home, take a base, chase or attack, and march on a hostile base.
 * The movers read ReachMap, where 1 marks a cell reachable this turn, so ComputeOwnReach must run
 * before them. The reach maps are cleared once each division is done.
 */
#include "com/map_ai.h"

#include <cstring>
#include <vector>

#include "battle/division_battle.h"
#include "com/map_arts.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/menu.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/role_fitness.h"
#include "strategy/field_actions.h"
#include "strategy/movement.h"

// MoveComDivisions sets the two ranges at each call and sets Division before each MoveComDivision;
// every mover reads the division from here.
ComMoveContext ComMove;

namespace {

const char kThinking[] = "ＣＯＭ思考中";
constexpr int kShownFrames = 6;
// GetCellDistance units per cell; MoveComDivision divides by it to count cells from home.
constexpr int kCellStep = 32;
constexpr int kRouteSteps = 30;

// Left, right, up and down in the row-major cell grid; this order settles which neighbour wins a
// tie.
const int kNeighbourSteps[4] = {-1, 1, -kMapColumns, kMapColumns};

// An off-map cell gives 0, which callers read as no cell.
int CellOf(int division) {
  int cell = Divisions[division].Cell;
  return IsMapCell(cell) ? cell : 0;
}

int IsTownOrCastle(int cell) { return MapCells[cell].Terrain == 8 || MapCells[cell].Terrain == 10; }

// Ids out of range are never allied; only a relation status above 0 counts.
int Allied(int a, int b) {
  if (a < 0 || a > kMaxCountryId || b < 0 || b > kMaxCountryId) return 0;
  return Relations[a][b].Status > 0;
}

// Gives 0 both where no base stands and where the base's owner is country 0.
int BaseOwnerOfCell(int cell) {
  int base = MapCells[cell].Base;
  return IsBaseId(base) ? Bases[base].Owner : 0;
}

// A defender standing on the town or castle of its own home base.
int IsDefenderAtHome(int division) {
  const Division& d = Divisions[division];
  int cell = CellOf(division);
  return d.SortieKind == 1 && cell > 0 && IsTownOrCastle(cell) &&
         MapCells[cell].Base == d.HomeBase && IsBaseId(d.HomeBase);
}

void ShowComMove(int cell) {
  if (Settings.HideComMoves == 1) return;
  CenterMapOnCell(cell);
  RunSceneFrames(kShownFrames);
}

// Marks ReachMap with where the division can go on its move points from its present cell.
void ComputeOwnReach(int division) {
  const Division& d = Divisions[division];
  ComputeReachableCells(CellOf(division), d.Country, GetDivisionMovePoints(division), 0, 0);
}

// The town and castle cells in cell order, gathered by a map scan and kept
// while the map's terrain stamp stays the same: moves never change terrain.
struct TownCellList {
  uint32_t Stamp = 0;  // the stamp when gathered; the map's starts at 1
  std::vector<int> Cells;
};
TownCellList TownCells;

// Calls visit with every town or castle cell in cell order.
template <typename Visit>
void ForEachTownCell(Visit visit) {
  // The first call always scans, since the cached stamp starts at 0 and the map's at 1.
  if (TownCells.Stamp != MapTerrainStamp) {
    TownCells.Cells.clear();
    for (int cell = 0; cell < kMapCellRows; cell++) {
      if (IsTownOrCastle(cell)) TownCells.Cells.push_back(cell);
    }
    TownCells.Stamp = MapTerrainStamp;
  }
  for (int cell : TownCells.Cells) visit(cell);
}

// The town or castle to head for among the candidate cells: reachable ones
// (ReachMap 1) first, then the strictly nearest to from; ties keep the lower
// cell. A cell held by a friend (3) competes by distance only.
template <typename Accept>
int ChooseBaseCell(int from, Accept accept) {
  int choice = -1;
  int choiceDistance = 0;
  ForEachTownCell([&](int cell) {
    if (!accept(cell)) return;
    int distance = GetCellDistance(from, cell);
    if (choice >= 0) {
      int value = ReachMap[cell], current = ReachMap[choice];
      // Example: with a reachable cell at distance 300 already chosen, an unreachable one at 100
      // is passed over. Had the unreachable one come first, the reachable one would replace it
      // whatever its distance.
      if (value == 0 && current == 1) return;
      if (!(value == 1 && current == 0) && distance >= choiceDistance) return;
    }
    choice = cell;
    choiceDistance = distance;
  });
  return choice < 0 ? 0 : choice;
}

void EnterAdjacentOwnBase(int division) {
  if (FindAdjacentOwnBase(division) > 0) EnterAdjacentBase(division, 0);
}

}  // namespace

// Adds Str, Vit, Dex, Mag and Com of each living member. Empty slots and members at 0 HP add
// nothing, and the 64-bit sum is clamped to 32 bits.
int DivisionStrength(int division) {
  if (!IsDivisionId(division)) return 0;
  int64_t sum = 0;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = Divisions[division].Members[slot];
    if (!IsCharacterId(m) || CharacterStates[m].Hp <= 0) continue;
    const CharacterState& s = CharacterStates[m];
    sum += static_cast<int64_t>(s.Str) + s.Vit + s.Dex + s.Mag + s.Com;
  }
  return Clamp32(sum);
}

namespace {

// Mode 1 uses a fixed 128; every other mode uses kComEnemyNearRange.
int EnemyNearRange(int mode) { return mode == 1 ? 128 : kComEnemyNearRange; }

// A division the enemy-near test weighs for the acting country: another
// country's, on the map, not allied.
int IsWeighedDivision(const Division& other, int acting) {
  return other.Status == 2 && other.Country != acting && !Allied(acting, other.Country);
}

}  // namespace

int IsEnemyNear(int division, int cell, int mode) {
  int range = EnemyNearRange(mode);
  int acting = CurrentCountry;
  int own = IsDivisionId(division) ? division : 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& other = Divisions[d];
    if (!IsWeighedDivision(other, acting)) continue;
    if (GetCellDistance(cell, other.Cell) > range) continue;
    // With a valid division, the other must also be hostile to that division's country. Two
    // sorties are not counted when the other one sits on a town or castle. Without a division,
    // only the range and weighed tests apply.
    if (own > 0) {
      if (!IsHostileDivision(d, Divisions[own].Country)) continue;
      if (Divisions[own].SortieKind == 1 && other.SortieKind == 1 && IsMapCell(other.Cell) &&
          IsTownOrCastle(other.Cell)) {
        continue;
      }
    }
    return 1;
  }
  return 0;
}

// Collects the weighed divisions' cells once so that many cells can be tested by IsEnemyNearAmong.
// That test applies only the range, not the hostility or sortie checks of IsEnemyNear.
void GatherEnemyDivisionCells(std::vector<int>& cells) {
  cells.clear();
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (IsWeighedDivision(Divisions[d], CurrentCountry)) cells.push_back(Divisions[d].Cell);
  }
}

int IsEnemyNearAmong(const std::vector<int>& cells, int cell, int mode) {
  const int range = EnemyNearRange(mode);
  for (int at : cells) {
    if (GetCellDistance(cell, at) <= range) return 1;
  }
  return 0;
}

// Gives the first neighbour in kNeighbourSteps order that is marked 1 in ReachMap, or 0 when there
// is none.
int FindReachableNeighbour(int cell) {
  for (int step : kNeighbourSteps) {
    int n = ClampCellIndex(cell + step);
    if (ReachMap[n] == 1) return n;
  }
  return 0;
}

int MoveComDivisionTo(ComMoveContext& context, int cell) {
  int division = context.Division;
  if (SceneId != 1 || cell <= 0 || !IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  ShowComMove(CellOf(division));
  // Reach is computed again from the present cell, this time with the target passed in, between
  // two showings of the division.
  ComputeReachableCells(CellOf(division), d.Country, GetDivisionMovePoints(division), 0, cell);
  ShowComMove(CellOf(division));
  // The walk onto a cell of the map ends by settling there, which clears
  // the reach maps.
  WalkDivisionPath(division, cell);
  // A target past the map's cells is not settled on, so the reach maps are cleared here instead.
  if (cell >= kMapCellCount) ClearReachMaps();
  return 1;
}

int OccupyBaseUnderDivision(ComMoveContext& context) {
  int division = context.Division;
  if (SceneId != 1 || Divisions[division].Acted != 0) return 0;
  int cell = CellOf(division);
  // The monster country does not occupy a cell whose base no country holds, nor a cell with no
  // base.
  if (Divisions[division].Country == kMonsterCountry && BaseOwnerOfCell(cell) == 0) return 0;
  if (CanOccupy(division, cell) != 1) return 0;
  OccupyBase(division, cell);
  return 1;
}

int RetreatWeakDivision(ComMoveContext& context) {
  int division = context.Division;
  const Division& d = Divisions[division];
  if (d.Country == kMonsterCountry) return 0;
  int down = 0, standing = 0;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = d.Members[slot];
    if (!IsCharacterId(m)) continue;  // an empty slot is no downed member
    if (CharacterStates[m].Hp > 0) {
      standing++;
    } else {
      down++;
    }
  }
  int cell = CellOf(division);
  // Example: five members with two down and Rp 1 is weak, since Rp is below the two downed. Rp 0
  // with no enemy near is weak as well, and so is any division with fewer than three standing.
  int weak = (d.Rp < 1 && !IsEnemyNear(division, cell, 0)) || d.Rp < down || standing < 3;
  // A defender on its own home town or castle holds rather than retreat.
  if (!weak || IsDefenderAtHome(division)) return 0;
  ComputeOwnReach(division);
  // 1 is returned even when no way home is found, so MoveComDivision does nothing more this turn.
  ReturnToOwnBase(context);
  return 1;
}

int MoveOntoOccupiableBase(ComMoveContext& context) {
  int division = context.Division;
  if (Divisions[division].Acted != 0 || Divisions[division].SortieKind == 1) return 0;
  // Sorties and divisions that already acted stay put; otherwise the target is the cell
  // LowestReachedCell gives for CanOccupy.
  int cell = LowestReachedCell(CanOccupy, division);
  return cell > 0 ? MoveComDivisionTo(context, cell) : 0;
}

int AttackAdjacentEnemy(ComMoveContext& context) {
  int division = context.Division;
  if (SceneId != 1) return 0;
  int country = Divisions[division].Country;
  int target = 0, weakest = 0;
  for (int step : kNeighbourSteps) {
    int other = MapCells[ClampCellIndex(CellOf(division) + step)].Division;
    if (!IsDivisionId(other) || other == division || !IsHostileDivision(other, country)) continue;
    int strength = DivisionStrength(other);
    // Picks the weakest hostile neighbour by DivisionStrength; a tie keeps the earlier direction.
    if (target == 0 || strength < weakest) {
      target = other;
      weakest = strength;
    }
  }
  if (target == 0) return 0;
  UseMemberArt(division, kArtPurposeBattle);
  // The battle art is used, but a defender at home does not leave its post to fight and still
  // returns 1.
  if (IsDefenderAtHome(division)) return 1;
  ShowComMove(CellOf(target));
  ClearReachMaps();
  StartDivisionBattle(division, target);
  return 1;
}

int ChaseEnemy(ComMoveContext& context, int mode) {
  int division = context.Division;
  if (AttackAdjacentEnemy(context)) return 1;
  if (Divisions[division].Acted >= 1) return 0;
  if (IsDefenderAtHome(division)) return 1;
  int acting = CurrentCountry;
  int cell = CellOf(division);
  int choice = 0, best = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& other = Divisions[d];
    if (other.Members[0] == 0 || other.Status != 2 || other.Country == acting) continue;
    if (Allied(acting, other.Country)) continue;
    int value;
    if (mode == 0) {
      // Mode 0 weighs only enemies with a reachable cell beside them and prefers the weakest; mode
      // 1 prefers the nearest within the context's range.
      if (FindReachableNeighbour(other.Cell) == 0) continue;
      value = DivisionStrength(d);
    } else {
      value = GetCellDistance(cell, other.Cell);
      if (value > context.EnemyNearRange) continue;
    }
    if (choice == 0 || value < best) {
      choice = d;
      best = value;
    }
  }
  if (choice == 0) return 0;
  int targetCell = Divisions[choice].Cell;
  int neighbour = FindReachableNeighbour(targetCell);
  // If the division already stands on the found neighbour, there is no move to make.
  if (neighbour == cell) return 0;
  if (neighbour > 0) {
    MoveComDivisionTo(context, neighbour);
    AttackAdjacentEnemy(context);
    return 1;
  }
  int step = ComputeRouteStep(division, targetCell);
  if (step == cell || step == 0) return 0;
  // A route step that leaves the distance to the target unchanged is not taken.
  if (GetCellDistance(step, targetCell) == GetCellDistance(cell, targetCell)) return 0;
  MoveComDivisionTo(context, step);
  AttackAdjacentEnemy(context);
  return 1;
}

int ChaseOrAttackEnemy(ComMoveContext& context) {
  if (SceneId != 1 || Divisions[context.Division].Acted == 2) return 0;
  if (ChaseEnemy(context, 0)) return 1;
  return ChaseEnemy(context, 1);
}

int MarchOnHostileBase(ComMoveContext& context) {
  int division = context.Division;
  const Division& d = Divisions[division];
  if (SceneId != 1 || d.Acted != 0 || d.SortieKind == 1) return 0;
  if (OccupyBaseUnderDivision(context)) return 1;
  int acting = CurrentCountry;
  int monster = acting == kMonsterCountry;
  int home = IsBaseId(d.HomeBase) ? Bases[d.HomeBase].Cell : 0;
  // Candidates are towns and castles of a country that is not dormant, not the acting one and not
  // allied. The monster country skips unowned ones; others skip unreachable cells farther than
  // FrontRange from their home base's cell.
  int choice = ChooseBaseCell(CellOf(division), [&](int cell) {
    int owner = BaseOwnerOfCell(cell);
    if (owner < 0 || owner > kMaxCountryId || Countries[owner].Dormant == 1) return false;
    if (owner == acting || Allied(acting, owner)) return false;
    if (monster && owner == 0) return false;
    if (ReachMap[cell] == 0 && !monster && GetCellDistance(home, cell) > context.FrontRange)
      return false;
    return true;
  });
  int cell = CellOf(division);
  if (choice == cell || choice == 0) return 0;
  // A reachable choice is walked to directly; otherwise one route step is taken towards it.
  if (ReachMap[choice] == 1) return MoveComDivisionTo(context, choice);
  int step = ComputeRouteStep(division, choice);
  if (step == cell || step == 0) return 0;
  return MoveComDivisionTo(context, step);
}

int ReturnToOwnBase(ComMoveContext& context) {
  int division = context.Division;
  const Division& d = Divisions[division];
  if (SceneId != 1 || d.Acted == 2) return 0;
  int acting = CurrentCountry;
  int cell = CellOf(division);
  int here = MapCells[cell].Base;
  // A sortie holding its own town or castle with an enemy near leaves only when another division
  // of its country, with Rp of at least 1, stands by (status 1) in that base.
  if (d.SortieKind == 1 && IsEnemyNear(division, cell, 0) && IsTownOrCastle(cell) &&
      IsBaseId(here) && Bases[here].Owner == d.Country) {
    int standby = 0;
    for (int o = 1; o <= kMaxDivisionId && !standby; o++) {
      const Division& v = Divisions[o];
      standby = v.Members[0] != 0 && v.Country == d.Country && v.Status == 1 &&
                v.HomeBase == here && v.Rp >= 1;
    }
    if (!standby) return 0;
  }
  if (FindAdjacentOwnBase(division) > 0) {
    EnterAdjacentBase(division, 0);
    return 1;
  }
  int choice =
      ChooseBaseCell(cell, [&](int c) { return BaseOwnerOfCell(c) == acting && acting > 0; });
  if (choice == cell || choice == 0) return 0;
  if (ReachMap[choice] == 1) {
    MoveComDivisionTo(context, choice);
    EnterAdjacentOwnBase(division);
    return 1;
  }
  int step = ComputeRouteStep(division, choice);
  // The route step must bring the division strictly closer to the chosen base.
  if (step == cell || step == 0 || GetCellDistance(step, choice) >= GetCellDistance(cell, choice))
    return 0;
  MoveComDivisionTo(context, step);
  EnterAdjacentOwnBase(division);
  return 1;
}

int ComputeRouteStep(int division, int target) {
  if (SceneId != 1 || !IsDivisionId(division)) return 0;
  // The searches mark RouteMap and leave ReachMap as it is. The progress
  // window draws the map under it without the marks, given back after.
  static int32_t saved[kMoveMapRows];
  const int shown = !AreFramesOff();
  if (shown) {
    std::memcpy(saved, ReachMap, sizeof saved);
    std::memset(ReachMap, 0, sizeof ReachMap);
  }
  const int32_t* before = shown ? saved : ReachMap;
  ShowProgress(kThinking, 1);
  int start = CellOf(division);
  int country = Divisions[division].Country;
  target = IsMapCell(target) ? target : 0;
  // The 10-point search matters only when it may mark the target; else
  // the 15-point search replaces its marks.
  const int tryNear = MayRouteMarkTarget(start, country, 10, target);
  if (tryNear) ComputeRouteCells(start, country, 10, 1, 0);
  if (!tryNear || RouteMap[target] == 0) {
    Sleep(10);
    ComputeRouteCells(start, country, 15, 1, 0);
  }
  // The marked cell nearest the target becomes the goal of a 25-point search in mode 2.
  int goal = NearestRouteCell(target);
  int step = 0;
  if (goal != 0) {
    ComputeRouteCells(start, country, 25, 2, goal);
    if (RouteMap[goal] == 1) {
      int current = start;
      int stop = 0;
      // Each marked neighbour is unmarked as it is entered, so the walk never turns back. The walk
      // ends at the first marked cell the division cannot reach this turn, leaving step at the
      // last reachable one, or after 30 rounds.
      for (int round = 0; round < kRouteSteps && !stop; round++) {
        for (int dir = 0; dir < 4; dir++) {
          int n = ClampCellIndex(current + kNeighbourSteps[dir]);
          if (RouteMap[n] != 1) continue;
          if (before[n] != 1) {
            stop = 1;
            break;
          }
          RouteMap[n] = 0;
          current = n;
          step = n;
        }
      }
    }
    // With no step along the route, NearestMarkedCell over this turn's reach is used instead.
    if (step == 0) step = NearestMarkedCell(before, target);
  }
  if (shown) std::memcpy(ReachMap, saved, sizeof saved);
  return step;
}

void MoveComDivision(ComMoveContext& context) {
  int division = context.Division;
  Division& d = Divisions[division];
  int cell = CellOf(division);
  // Enemy nearness is judged before any art or healing runs.
  int near = IsEnemyNear(division, cell, 0);
  UseDivisionItemArt(division, kArtPurposeHeal);
  UseMemberArt(division, kArtPurposeHeal);
  UseMemberArt(division, kArtPurposeAddMember);
  HealMembersWithRp(division);
  if (OccupyBaseUnderDivision(context)) return;
  if (RetreatWeakDivision(context)) return;
  int home = IsBaseId(d.HomeBase) ? Bases[d.HomeBase].Cell : 0;
  // Example: a sortie at distance 352 from home is 11 cells out and turns back; at 320, which is
  // 10 cells, it stays.
  if (d.SortieKind == 1 && GetCellDistance(cell, home) / kCellStep > 10) {
    ComputeOwnReach(division);
    ReturnToOwnBase(context);
    return;
  }
  if (near == 0) {
    // With no enemy near, a sortie, or a field division out for more than two rounds, goes home.
    if (d.SortieKind == 1 || d.FieldRounds > 2) {
      ComputeOwnReach(division);
      ReturnToOwnBase(context);
      return;
    }
    UseMemberArt(division, kArtPurposeMovement);
  }
  ComputeOwnReach(division);
  // Each following stage checks the division's Acted value itself before moving.
  if (d.SortieKind == 0) MoveOntoOccupiableBase(context);
  ChaseOrAttackEnemy(context);
  if (d.SortieKind == 0) MarchOnHostileBase(context);
  if (near == 0 && CurrentCountry != kMonsterCountry) ReturnToOwnBase(context);
}

void MoveComDivisions() {
  ComMove.FrontRange = kComFrontRange;
  ComMove.EnemyNearRange = kComEnemyNearRange;
  int acting = CurrentCountry;
  // For the player's own country, only divisions whose home base has a delegation set are moved.
  int delegatedOnly = IsCountryId(acting) && acting == ScenarioState.PlayerCountry;
  int comActing = IsCountryId(acting) && Countries[acting].ComActing == 1;
  for (int division = 1; division <= kMaxDivisionId; division++) {
    Division& d = Divisions[division];
    if (d.Members[0] <= 0 || d.Status <= 0 || d.Country != acting || d.Acted != 0) continue;
    int home = IsBaseId(d.HomeBase) ? d.HomeBase : 0;
    if (delegatedOnly && Bases[home].Delegation == 0) continue;
    if (SceneId != 1) break;
    int leader = d.Members[0];
    if (IsCharacterId(leader))
      CharacterStates[leader].Position = IsFitForDivisionRole(leader, kRoleFront) ? 1 : 6;
    if (d.Status == 2) {
      // Delegation 1 forces sortie kind 1 and delegation 2 forces kind 0; any other value keeps
      // the division's kind.
      if (Bases[home].Delegation == 1) d.SortieKind = 1;
      if (Bases[home].Delegation == 2) d.SortieKind = 0;
      ShowProgress(kThinking, 0);
      ComMove.Division = division;
      MoveComDivision(ComMove);
      ClearReachMaps();
      // A battle may have ended the division; its freed row stays clean.
      if (d.Members[0] != 0) d.Acted = 2;
    } else if (!comActing) {
      // A division not on the map only advances the progress step, and only when the country's
      // ComActing flag is not 1.
      ProgressState.Step++;
    }
  }
}

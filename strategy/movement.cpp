#include "strategy/movement.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"

ReachSearchState ReachSearch;
int ReachTargetBound = 1;

namespace {

// Movement points to enter a cell, by terrain 0..20.
constexpr int kTerrainCosts[21] = {99, 2, 3,  3, 3, 6,  2,  2,  3, 2, 3,
                                   2,  2, 99, 2, 2, 99, 99, 99, 2, 99};

constexpr int LeastTerrainCost() {
  int least = kImpassableCost;
  for (int cost : kTerrainCosts) least = cost < least ? cost : least;
  return least;
}
// A road takes 1 off: every cell a search enters costs at least 1.
static_assert(LeastTerrainCost() - 1 >= 1);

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

}  // namespace

int GetTerrainMoveCost(int terrain) {
  if (terrain < 0 || terrain > 20) return kImpassableCost;
  return kTerrainCosts[terrain];
}

int GetCellMoveCost(int cell, int mode) {
  const MapCell& c = MapCells[MapCellOrZero(cell)];
  if (c.X <= 96 || c.X >= 3872 || c.Y <= 96 || c.Y >= 2784 || (c.X >= 3840 && c.Y >= 2624) ||
      (c.X <= 128 && c.Y >= 2656)) {
    return kImpassableCost;
  }
  int cost = GetTerrainMoveCost(c.Terrain);
  if (cost == kImpassableCost) return cost;
  if (mode == 1) return 1;
  return c.Tiles[5] > 0 ? cost - 1 : cost;
}

void BuildMoveCostMap(int mode) {
  for (int cell = 0; cell < kMoveMapCells; cell++) MoveCostMap[cell] = GetCellMoveCost(cell, mode);
}

void ClearReachMaps() {
  std::memset(ReachMap, 0, sizeof ReachMap);
  // PathMap holds nothing but zeros (no search writes it), so it is left as it is.
}

int GetDivisionMovePoints(int division) {
  if (IsDivisionId(division) && Divisions[division].MapArtEffect == 1) return 10;
  return 8;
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
    if (d > 0 && Divisions[d].Country != country &&
        RelationStatus(country, Divisions[d].Country) == 0)
      return n;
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
    if (n > 0 && other > 0 && other != division && IsHostileDivision(other, d.Country))
      ReachMap[n] = 2;
  }
}

namespace {

// The search keeps, for each cell it touched, the most points left with which
// it was entered in each direction after each number of straight runs. A
// later entry with no fewer runs used and no more points left can reach
// nothing new, so the work is bounded by the cells within reach.
constexpr int kDirections = 4;
const int kDirectionSteps[kDirections] = {1, -1, kMapColumns, -kMapColumns};

// What the search needs of a cell, read from the map once a search, apart
// from its entries: the search reads these for every neighbour it looks at,
// so they sit in a small dense table.
struct CellFacts {
  uint32_t Stamp;      // the search that read them
  uint32_t BestStamp;  // the search that set up Best (the cell was entered)
  int16_t Cost;        // GetCellMoveCost in the search's mode
  int8_t Closed;       // no terrain, or a hostile division on it (mode 0)
  int8_t Water;
  int8_t Port;
};
CellFacts Facts[kMoveMapRows];
// The most points left with which the cell was entered in each direction
// after each number of straight runs, -1 for none.
struct CellBest {
  int16_t Best[kDirections][kMaxStraightRuns + 1];
};
CellBest Bests[kMoveMapRows];
uint32_t SearchStamp = 0;

// One entry of the search: the cell entered, how, and from which entry.
struct SearchEntry {
  int32_t Cell;
  int16_t Direction;
  int16_t Run;
  int32_t Points;  // left after entering
  int32_t Parent;  // index of the entry it came from, -1 from the start
};
std::vector<SearchEntry> Queue;
std::vector<int32_t> Touched;
// The map the search marks: ReachMap, or RouteMap for a route search.
int32_t* Marks = ReachMap;
// The cells RouteMap may hold marks on: those of the last route search.
std::vector<int32_t> RouteTouched;

// What a search reads of a cell's terrain, in one word: the cost in the
// search's mode, then closed, water and port above it. A route-planning
// search (modes 1 and 2) reads nothing else of the cell.
uint32_t TerrainFacts(const MapCell& c, int cell, int mode) {
  uint32_t cost = static_cast<uint16_t>(GetCellMoveCost(cell, mode));
  return cost | (c.Terrain == 0 ? 1u << 16 : 0) | (c.Water == 1 ? 1u << 17 : 0) |
         (c.Terrain == 19 ? 1u << 18 : 0);
}

// The cells whose facts the search under way read, with those facts, while
// a planning search is recorded for reuse.
std::vector<int32_t>* LookedCells = nullptr;
std::vector<uint32_t>* LookedFacts = nullptr;

// Reads the cell's facts into e on their first use in this search; apart
// from FactsOf so that the common path saves no registers.
__attribute__((noinline)) CellFacts& ReadFacts(CellFacts& e, int cell) {
  e.Stamp = SearchStamp;
  const MapCell& c = MapCells[cell];
  uint32_t facts = TerrainFacts(c, cell, ReachSearch.Mode);
  if (ReachSearch.Mode != 0) {
    if (LookedCells != nullptr) {
      LookedCells->push_back(cell);
      LookedFacts->push_back(facts);
    }
  } else if (c.Terrain != 0) {
    // Mode 0 also stops at a hostile division.
    int d = DivisionOnCell(cell);
    if (d > 0 && IsHostileDivision(d, ReachSearch.Country)) facts |= 1u << 16;
  }
  e.Cost = static_cast<int16_t>(facts & 0xFFFF);
  e.Closed = static_cast<int8_t>(facts >> 16 & 1);
  e.Water = static_cast<int8_t>(facts >> 17 & 1);
  e.Port = static_cast<int8_t>(facts >> 18 & 1);
  return e;
}

// The cell's facts in this search, read on its first use.
inline CellFacts& FactsOf(int cell) {
  CellFacts& e = Facts[cell];
  if (e.Stamp == SearchStamp) return e;
  return ReadFacts(e, cell);
}

// 1 when an entry with run and points left adds nothing to what the cell
// already saw; else records it.
int IsDominated(int cell, CellFacts& f, int direction, int run, int points) {
  int16_t(&best)[kDirections][kMaxStraightRuns + 1] = Bests[cell].Best;
  if (f.BestStamp != SearchStamp) {
    f.BestStamp = SearchStamp;
    for (auto& row : best) {
      for (int16_t& v : row) v = -1;
    }
  }
  for (int r = 1; r <= run; r++) {
    if (best[direction][r] >= points) return 1;
  }
  best[direction][run] = static_cast<int16_t>(points);
  return 0;
}

}  // namespace

int FewestSteps(int from, int to) {
  // The least |k| + |delta - k * kMapColumns| over whole k: k is the rows of
  // |delta| rounded down or up.
  const int delta = to > from ? to - from : from - to;
  const int rows = delta / kMapColumns;
  const int rest = delta - rows * kMapColumns;
  return rows + std::min(rest, kMapColumns + 1 - rest);
}

namespace {

// Tries to enter the neighbour of from in direction; the new entry's index
// or -1. from's entries, when given, are those the search set up for it.
int EnterCell(int from, int direction, int run, int points, int parent,
              const CellFacts* fromFacts = nullptr) {
  int cell = MapCellOrZero(from + kDirectionSteps[direction]);
  if (cell == 0) return -1;
  // With a target, an entry that cannot reach it even at the least cost a
  // cell (1) is not made: nothing it leads to reaches the target, and every
  // entry it would dominate cannot either, so the first entry on the target
  // and its path are those of the whole search.
  const int target = ReachSearch.TargetCell;
  if (target > 0 && ReachTargetBound && points - 1 < FewestSteps(cell, target)) return -1;
  CellFacts& e = FactsOf(cell);
  if (e.Closed) return -1;
  // Water and land meet only at a port.
  const CellFacts& f = fromFacts != nullptr ? *fromFacts : FactsOf(MapCellOrZero(from));
  if (f.Water != e.Water && !f.Port && !e.Port) return -1;
  points -= e.Cost;
  if (points < 0 || IsDominated(cell, e, direction, run, points)) return -1;
  if (Marks[cell] == 0) Touched.push_back(cell);
  Marks[cell] = run;
  Queue.push_back(SearchEntry{cell, static_cast<int16_t>(direction), static_cast<int16_t>(run),
                              points, parent});
  return static_cast<int>(Queue.size()) - 1;
}

// Breadth first over straight runs: an entry goes on straight or turns
// aside into a new run, unless it has no points left or stands in a hostile
// zone (mode 0). Entries come in order of cells walked, so the first to reach
// the target lies on a shortest path. The reached entry's index, or -1.
int SearchReach(int start, int points) {
  const int runs = std::min(ReachSearch.MaxRuns, kMaxStraightRuns);
  const int target = ReachSearch.TargetCell;
  if (runs < 1) return -1;
  for (int dir = 0; dir < kDirections; dir++) {
    int entry = EnterCell(start, dir, 1, points, -1);
    if (entry >= 0 && target > 0 && Queue[entry].Cell == target) return entry;
  }
  for (size_t head = 0; head < Queue.size(); head++) {
    const SearchEntry e = Queue[head];
    if (e.Points == 0) continue;
    if (ReachSearch.Mode == 0 && FindHostileNeighbour(ReachSearch.Country, e.Cell) > 0) continue;
    const int across = e.Direction < 2 ? 2 : 0;
    const int next[3][2] = {{e.Direction, e.Run}, {across, e.Run + 1}, {across + 1, e.Run + 1}};
    // An entered cell's facts were read when it was entered.
    const CellFacts& from = Facts[e.Cell];
    for (const auto& [dir, run] : next) {
      if (run > runs) continue;
      int entry = EnterCell(e.Cell, dir, run, e.Points, static_cast<int>(head), &from);
      if (entry >= 0 && target > 0 && Queue[entry].Cell == target) return entry;
    }
  }
  return -1;
}

// A route-planning search reads nothing but the terrain of the cells it
// looks at, so the same search asked again gives the same marks while each
// of those cells still has the facts it had. The computer plans from the
// same cells round after round: the searches are kept, a slot for each
// start, points, mode and target.
struct PlannedSearch {
  int32_t Start = 0;  // 0: an empty slot
  int32_t Points = 0;
  int32_t Mode = 0;
  int32_t Target = 0;
  int32_t BestLength = 0;
  std::vector<int32_t> Looked;
  std::vector<uint32_t> Facts;
  std::vector<int32_t> Marked;  // the cells marked, in order, and their marks
  std::vector<int32_t> Marks;
};
constexpr int kPlannedSearchSlots = 4096;
// Never destroyed: at exit the slots' destructors would bring in every page
// of the 480 KB, most of them never written.
union PlannedSearchTable {
  PlannedSearch Slots[kPlannedSearchSlots];
  constexpr PlannedSearchTable() : Slots() {}
  ~PlannedSearchTable() {}
};
constinit PlannedSearchTable PlannedSearchStore;
PlannedSearch (&PlannedSearches)[kPlannedSearchSlots] = PlannedSearchStore.Slots;
int PlannedSearchesKept = 0;  // 1 once a slot was written since the last forget
uint32_t PlannedSearchClock = 0;
uint32_t PlannedSearchUse[kPlannedSearchSlots];  // the clock at the slot's last use

int IsSameSearch(const PlannedSearch& p, int start, int points, int mode, int target) {
  return p.Start == start && p.Points == points && p.Mode == mode && p.Target == target;
}

// The slot of the search: one of two slots its key picks, the one that holds
// it, else an empty one, else the one used least lately.
PlannedSearch& PlannedSearchSlot(int start, int points, int mode, int target) {
  uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(start)) << 32 ^
                 static_cast<uint64_t>(static_cast<uint32_t>(target)) << 8 ^
                 static_cast<uint32_t>(points * 4 + mode);
  key ^= key >> 31;
  key *= 0x7fb5d329728ea185ull;
  key ^= key >> 27;
  key *= 0x81dadef4bc2dd44dull;
  key ^= key >> 33;
  const int first = static_cast<int>(key % kPlannedSearchSlots) & ~1;
  int slot = first;
  for (int way = 0; way < 2; way++) {
    const PlannedSearch& p = PlannedSearches[first + way];
    if (IsSameSearch(p, start, points, mode, target)) {
      slot = first + way;
      break;
    }
    if (p.Start == 0 || (PlannedSearches[slot].Start != 0 &&
                         PlannedSearchUse[first + way] < PlannedSearchUse[slot]))
      slot = first + way;
  }
  PlannedSearchUse[slot] = ++PlannedSearchClock;
  return PlannedSearches[slot];
}

// 1 when every cell the kept search looked at still has its facts.
int IsStillValid(const PlannedSearch& p) {
  for (size_t i = 0; i < p.Looked.size(); i++) {
    int cell = p.Looked[i];
    if (TerrainFacts(MapCells[cell], cell, p.Mode) != p.Facts[i]) return 0;
  }
  return 1;
}

// Without a target only the cells reached matter, not the runs or the path.
// A cell entered in a direction can go on in the same ways whatever the
// runs, so the most points left in each direction tell what it reaches, and
// each cell is entered at most once a direction when costs are even. Runs
// count only when some state's best entry (most points, then fewest runs)
// needs more than the search allows: then, and only then, a way with fewer
// runs but fewer points may matter, and the search of runs is made instead.
struct DirectionBest {
  int8_t Points[kDirections];  // -1 for none
  int8_t Runs[kDirections];
};
DirectionBest DirectionBests[kMoveMapRows];

struct DirectionEntry {
  int32_t Cell;
  int8_t Direction;
  int8_t Run;
  int16_t Points;
};
std::vector<DirectionEntry> DirectionQueue;

// 1 when an entry with run and points left is better than the best entry of
// the cell in direction so far, which it then becomes. When runs cannot cut
// a way (AnyRuns), the entry is no better unless it has more points, and
// two other directions entered with as many points already go every way it
// could (a direction forbids only the way back).
template <bool AnyRuns>
inline int IsBetterEntry(int cell, CellFacts& f, int direction, int run, int points) {
  DirectionBest& best = DirectionBests[cell];
  if (f.BestStamp != SearchStamp) {
    f.BestStamp = SearchStamp;
    std::memset(best.Points, -1, sizeof best.Points);
  }
  const int had = best.Points[direction];
  if (AnyRuns) {
    if (points <= had) return 0;
    const int others = (best.Points[0] >= points) + (best.Points[1] >= points) +
                       (best.Points[2] >= points) + (best.Points[3] >= points);
    if (others >= 2) return 0;
  } else if (points < had || (points == had && run >= best.Runs[direction])) {
    return 0;
  }
  best.Points[direction] = static_cast<int8_t>(points);
  best.Runs[direction] = static_cast<int8_t>(run);
  return 1;
}

// Marks as the search of runs would, without a target; 0 (with nothing
// marked) when a run bound may have cut a way. With AnyRuns, points are no
// more than the runs allowed: every cell costs at least 1, so no way has
// more runs than points.
template <bool AnyRuns>
int MarkReachByDirection(int start, int points) {
  const int runs = std::min(ReachSearch.MaxRuns, kMaxStraightRuns);
  if (runs < 1) return 1;
  int runCut = 0;
  DirectionQueue.clear();
  auto enter = [&](int from, const CellFacts& fromFacts, int direction, int run, int left)
      __attribute__((always_inline)) {
    const int cell = MapCellOrZero(from + kDirectionSteps[direction]);
    if (cell == 0) return;
    CellFacts& e = FactsOf(cell);
    if (e.Closed) return;
    if (fromFacts.Water != e.Water && !fromFacts.Port && !e.Port) return;
    left -= e.Cost;
    if (left < 0 || !IsBetterEntry<AnyRuns>(cell, e, direction, run, left)) return;
    if (Marks[cell] == 0) Touched.push_back(cell);
    Marks[cell] = run;
    runCut |= run > runs;
    DirectionQueue.push_back(DirectionEntry{cell, static_cast<int8_t>(direction),
                                            static_cast<int8_t>(run), static_cast<int16_t>(left)});
  };
  const CellFacts startFacts = FactsOf(start);
  for (int dir = 0; dir < kDirections; dir++) enter(start, startFacts, dir, 1, points);
  for (size_t head = 0; head < DirectionQueue.size(); head++) {
    const DirectionEntry e = DirectionQueue[head];
    if (e.Points == 0) continue;
    // An entry bettered since it was queued leads nowhere its better does not.
    const DirectionBest& best = DirectionBests[e.Cell];
    if (best.Points[e.Direction] != e.Points || best.Runs[e.Direction] != e.Run) continue;
    if (ReachSearch.Mode == 0 && FindHostileNeighbour(ReachSearch.Country, e.Cell) > 0) continue;
    const CellFacts& from = Facts[e.Cell];
    const int across = e.Direction < 2 ? 2 : 0;
    enter(e.Cell, from, e.Direction, e.Run, e.Points);
    enter(e.Cell, from, across, e.Run + 1, e.Points);
    enter(e.Cell, from, across + 1, e.Run + 1, e.Points);
  }
  if (!runCut) return 1;
  // Some entry took more runs than allowed; it matters only if a best does.
  runCut = 0;
  for (int cell : Touched) {
    const DirectionBest& best = DirectionBests[cell];
    for (int dir = 0; dir < kDirections; dir++)
      runCut |= best.Points[dir] >= 0 && best.Runs[dir] > runs;
  }
  if (!runCut) return 1;
  for (int cell : Touched) Marks[cell] = 0;
  Touched.clear();
  return 0;
}

// A new search's stamp: no cell's facts or entries read so far count.
void StartSearchStamp() {
  if (++SearchStamp == 0) {
    for (CellFacts& e : Facts) e.Stamp = e.BestStamp = 0;
    SearchStamp = 1;
  }
}

// Runs the search and leaves in Touched the cells marked, and in Marks
// their marks, before hostility is weighed.
void MarkReach(int start, int points, int target) {
  Queue.clear();
  Touched.clear();
  StartSearchStamp();
  if (target == 0 && start > 0 && points <= 100) {
    const int done = points <= std::min(ReachSearch.MaxRuns, kMaxStraightRuns)
                         ? MarkReachByDirection<true>(start, points)
                         : MarkReachByDirection<false>(start, points);
    if (done) return;
    // The facts read are read again by the search of runs.
    if (LookedCells != nullptr) {
      LookedCells->clear();
      LookedFacts->clear();
    }
    StartSearchStamp();
  }
  int reached = start > 0 ? SearchReach(start, points) : -1;
  if (target > 0) {
    // Only the path to the target stays marked.
    for (int cell : Touched) Marks[cell] = 0;
    Touched.clear();
    int cells = 0;
    for (int i = reached; i >= 0; i = Queue[i].Parent) {
      Marks[Queue[i].Cell] = Queue[i].Run;
      Touched.push_back(Queue[i].Cell);
      cells++;
    }
    if (reached >= 0) ReachSearch.BestLength = cells;
  }
}

// MarkReach for a route-planning search, from the kept one when it still
// holds.
void MarkPlannedReach(int start, int points, int mode, int target) {
  PlannedSearch& p = PlannedSearchSlot(start, points, mode, target);
  PlannedSearchesKept = 1;
  if (IsSameSearch(p, start, points, mode, target) && IsStillValid(p)) {
    Touched.assign(p.Marked.begin(), p.Marked.end());
    for (size_t i = 0; i < p.Marked.size(); i++) Marks[p.Marked[i]] = p.Marks[i];
    ReachSearch.BestLength = p.BestLength;
    return;
  }
  p.Start = 0;
  // Recorded into vectors kept from search to search, then copied once at
  // their size.
  static std::vector<int32_t> looked;
  static std::vector<uint32_t> facts;
  looked.clear();
  facts.clear();
  LookedCells = &looked;
  LookedFacts = &facts;
  MarkReach(start, points, target);
  LookedCells = nullptr;
  LookedFacts = nullptr;
  p.Looked.assign(looked.begin(), looked.end());
  p.Facts.assign(facts.begin(), facts.end());
  p.Marked.assign(Touched.begin(), Touched.end());
  p.Marks.resize(Touched.size());
  for (size_t i = 0; i < Touched.size(); i++) p.Marks[i] = Marks[Touched[i]];
  p.BestLength = ReachSearch.BestLength;
  p.Start = start;
  p.Points = points;
  p.Mode = mode;
  p.Target = target;
}

}  // namespace

void ForgetPlannedSearches() {
  if (!PlannedSearchesKept) return;  // every slot is empty already
  for (PlannedSearch& p : PlannedSearches) p = PlannedSearch{};
  for (uint32_t& use : PlannedSearchUse) use = 0;
  PlannedSearchClock = 0;
  PlannedSearchesKept = 0;
}

namespace {

// ComputeReachableCells into Marks, which holds no mark.
void SearchAndMark(int start, int country, int points, int mode, int target) {
  ReachSearch = ReachSearchState{};
  start = MapCellOrZero(start);
  target = MapCellOrZero(target);
  ReachSearch.TargetCell = target;
  ReachSearch.Country = country;
  ReachSearch.Mode = mode;
  if (target > 0) ReachSearch.TargetDistance = GetCellDistance(start, target) / 32;
  ReachSearch.BestLength = 9999;
  ReachSearch.MaxRuns = points;
  if (mode != 0 && start > 0) {
    MarkPlannedReach(start, points, mode, target);
  } else {
    MarkReach(start, points, target);
  }
  for (int cell : Touched) {
    if (Marks[cell] <= 0) continue;
    int d = DivisionOnCell(cell);
    if (d == 0) {
      Marks[cell] = 1;
    } else if (mode != 2 && IsHostileDivision(d, country)) {
      Marks[cell] = 0;
    } else {
      Marks[cell] = 3;
    }
  }
}

// Of cells, the one marked 1 in map strictly nearest to target, the lower
// cell on a tie, or 0: the least (distance, cell) in any order.
int NearestMarkedOf(const int32_t* map, const std::vector<int32_t>& cells, int target) {
  int best = 0, bestDistance = 0;
  for (int cell : cells) {
    if (map[cell] != 1) continue;
    int distance = GetCellDistance(cell, target);
    if (best == 0 || distance < bestDistance || (distance == bestDistance && cell < best)) {
      best = cell;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

void ComputeReachableCells(int start, int country, int points, int mode, int target) {
  ClearReachMaps();
  SearchAndMark(start, country, points, mode, target);
}

int32_t RouteMap[kMoveMapRows];

void ComputeRouteCells(int start, int country, int points, int mode, int target) {
  // RouteMap holds no mark outside the last route search's cells.
  for (int cell : RouteTouched) RouteMap[cell] = 0;
  // Touched goes on describing ReachMap's last search.
  Touched.swap(RouteTouched);
  Marks = RouteMap;
  SearchAndMark(start, country, points, mode, target);
  Marks = ReachMap;
  Touched.swap(RouteTouched);
}

int MayRouteMarkTarget(int start, int country, int points, int target) {
  start = MapCellOrZero(start);
  target = MapCellOrZero(target);
  if (start == 0 || target == 0) return 0;
  // Every cell entered costs at least 1, so no walk marks a farther cell.
  if (FewestSteps(start, target) > points) return 0;
  // A hostile division's cell loses its mark after the search.
  const int d = DivisionOnCell(target);
  return d > 0 && IsHostileDivision(d, country) ? 0 : 1;
}

int NearestMarkedCell(const int32_t* map, int target) {
  // Most cells hold no mark: a block of them is passed over by one test.
  constexpr int kBlock = 16;
  constexpr int kBlocksEnd = kMoveMapCells / kBlock * kBlock;
  int best = 0, bestDistance = 0;
  auto weigh = [&](int cell) {
    if (map[cell] != 1) return;
    const int distance = GetCellDistance(cell, target);
    if (best == 0 || distance < bestDistance) {
      best = cell;
      bestDistance = distance;
    }
  };
  for (int first = 0; first < kBlocksEnd; first += kBlock) {
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(1);
    const __m128i* words = reinterpret_cast<const __m128i*>(map + first);
    __m128i marked = _mm_cmpeq_epi32(_mm_loadu_si128(words), one);
    for (int i = 1; i < kBlock / 4; i++)
      marked = _mm_or_si128(marked, _mm_cmpeq_epi32(_mm_loadu_si128(words + i), one));
    if (_mm_movemask_epi8(marked) == 0) continue;
#else
    int marked = 0;
    for (int i = 0; i < kBlock; i++) marked |= map[first + i] == 1;
    if (!marked) continue;
#endif
    for (int cell = first; cell < first + kBlock; cell++) weigh(cell);
  }
  for (int cell = kBlocksEnd; cell < kMoveMapCells; cell++) weigh(cell);
  return best;
}

int NearestRouteCell(int target) { return NearestMarkedOf(RouteMap, RouteTouched, target); }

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

int NearestReachedCell(int target) {
  // The search marked no cell outside Touched.
  return NearestMarkedOf(ReachMap, Touched, target);
}

int LowestReachedCell(int (*accept)(int division, int cell), int division) {
  // The search marked no cell outside Touched; a few cells, in cell order.
  static std::vector<int32_t> cells;
  cells.clear();
  for (int cell : Touched) {
    if (ReachMap[cell] == 1) cells.push_back(cell);
  }
  std::sort(cells.begin(), cells.end());
  for (int cell : cells) {
    if (accept(division, cell) == 1) return cell;
  }
  return 0;
}

void ClearMoveMaps() {
  for (int i = 0; i < kMoveMapCells; i++) ReachMap[i] = PathMap[i] = MoveCostMap[i] = 0;
  std::memset(RouteMap, 0, sizeof RouteMap);
  RouteTouched.clear();
  ForgetPlannedSearches();
}

/*
 * Sends the acting computer country's divisions out of their bases onto cells around them.
 * RunComSorties gathers the hostile division cells once. For each owned base, SortieFromBaseAmong
 * then either sends divisions out while an enemy stands near, or, when a weak enough hostile base
 * lies within strike range, sends them out down to the garrison target. Each sortie takes the
 * best-scoring eligible division from PickSortieDivision and places it on the first free cell
 * FindSortieCell finds.
 */
#include <cstdint>
#include <vector>

#include "com/com_turn.h"
#include "com/map_ai.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "strategy/movement.h"

namespace {

// At most 9 sorties per base per call, one for each candidate cell.
constexpr int kMaxSorties = 9;
constexpr int kStrikeRange = 480;  // px

// The base's cell, then left, right, above, below and the four diagonals.
const int kSortieCellSteps[9] = {0,
                                 -1,
                                 1,
                                 -kMapColumns,
                                 kMapColumns,
                                 -kMapColumns - 1,
                                 -kMapColumns + 1,
                                 kMapColumns - 1,
                                 kMapColumns + 1};

// An invalid base cell falls back to cell 0.
int BaseCell(int base) { return IsMapCell(Bases[base].Cell) ? Bases[base].Cell : 0; }

int DivisionOnCell(int cell) {
  int d = MapCells[cell].Division;
  return IsDivisionId(d) ? d : 0;
}

int FindSortieCell(int base) {
  int origin = BaseCell(base);
  for (int step : kSortieCellSteps) {
    int cell = ClampCellIndex(origin + step);
    const MapCell& c = MapCells[cell];
    // A cell needs no division, Terrain above 0 and Water 0; -1 when all nine fail.
    if (DivisionOnCell(cell) == 0 && c.Terrain > 0 && c.Water == 0) return cell;
  }
  return -1;
}

}  // namespace

// Over member slots 0 to 4; out: the members with Hp above 0.
int ComputeSortieScore(int division, int* living) {
  int64_t score = 0;
  int alive = 0;
  if (IsDivisionId(division)) {
    // Only slots 0 to kDivisionMembers - 2 are scored.
    for (int slot = 0; slot < kDivisionMembers - 1; slot++) {
      int m = Divisions[division].Members[slot];
      if (!IsCharacterId(m)) continue;
      const CharacterState& s = CharacterStates[m];
      score +=
          static_cast<int64_t>(s.Str) + s.Vit + s.Dex + s.Agi + s.Mag + s.MaxAp / 6 + s.MaxHp / 20;
      // Only the leader's Com counts.
      if (slot == 0) score += s.Com;
      // The doubling applies to the running total. If slot 0 scores 100 and is Kind 3, and slot 1
      // adds 50 and is not, the score becomes 300.
      if (CharacterProfiles[m].Kind != 3) score *= 2;
      if (score > INT32_MAX) score = INT32_MAX;
      // Downed members still score, but only those with Hp above 0 count as living.
      if (s.Hp > 0) alive++;
    }
  }
  if (living) *living = alive;
  return static_cast<int>(score);
}

int PickSortieDivision(int base, int mode, int fallback) {
  int choice = 0, best = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    int leader = v.Members[0];
    if (!IsCharacterId(leader) || v.Status != 1 || v.HomeBase != base ||
        v.Country != CurrentCountry || v.Acted != 0) {
      continue;
    }
    // Mode 1 skips divisions whose leader is stationary.
    if (mode == 1 && CharacterStates[leader].Stationary >= 1) continue;
    // Fallback 0 requires Rp above 0; fallbacks 1 and 2 both drop that test.
    if (fallback == 0 && v.Rp <= 0) continue;
    int living = 0;
    int score = ComputeSortieScore(d, &living);
    // A division needs at least three living members.
    if (living <= 2) continue;
    // On equal scores the lower division id is kept.
    if (choice == 0 || score > best) {
      choice = d;
      best = score;
    }
  }
  return choice;
}

int SortieOneDivision(int base, int mode) {
  if (!IsBaseId(base)) return 0;
  int division = PickSortieDivision(base, mode, 0);
  if (division == 0) {
    // Mode 1 has no fallback.
    if (mode == 1) return 0;
    int standing = DivisionOnCell(BaseCell(base));
    // The Rp test is dropped only when the base cell is empty or held by another country's
    // division.
    if (standing == 0) {
      division = PickSortieDivision(base, mode, 1);
    } else if (Divisions[standing].Country != CurrentCountry) {
      division = PickSortieDivision(base, mode, 2);
    }
    if (division == 0) return 0;
  }
  int cell = FindSortieCell(base);
  if (cell < 0) return 0;
  PlaceDivisionOnField(division, cell);
  // SortieKind is 1 for mode 0 sorties and 0 for mode 1.
  Divisions[division].SortieKind = mode == 0 ? 1 : 0;
  return 1;
}

int CanStrikeFromBase(int base) {
  if (!IsBaseId(base)) return 0;
  int acting = CurrentCountry;
  // Divisions above the garrison target. With 7 divisions and a target of 3, spare is 4, so a
  // hostile base holding 4 qualifies and one holding 5 does not.
  int spare = Bases[base].DivisionCount - Bases[base].GarrisonTarget;
  int cell = BaseCell(base);
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& other = Bases[b];
    int at = BaseCell(b);
    if (MapCells[at].Base != b) continue;  // an unused base row
    // Only bases on Terrain 8 or 10 are targets.
    if (MapCells[at].Terrain != 8 && MapCells[at].Terrain != 10) continue;
    if (other.Owner == acting) continue;
    if (IsCountryId(other.Owner) && IsCountryId(acting) &&
        Relations[acting][other.Owner].Status != 0)
      continue;
    // The range includes 480 px itself.
    if (GetCellDistance(cell, at) >= kStrikeRange + 1) continue;
    if (other.DivisionCount <= spare) return 1;
  }
  return 0;
}

namespace {

void SortieFromBaseAmong(int base, const std::vector<int>& enemies) {
  if (!IsBaseId(base)) return;
  const Base& b = Bases[base];
  // An enemy within 128 px sends out mode 0 sorties until one fails, and the strike test is
  // skipped.
  if (IsEnemyNearAmong(enemies, BaseCell(base), 1)) {
    for (int k = 0; k < kMaxSorties; k++) {
      if (!SortieOneDivision(base, 0)) break;
    }
    return;
  }
  int player = IsCountryId(CurrentCountry) && CurrentCountry == ScenarioState.PlayerCountry;
  // Before total turn 4, only the player's country strikes.
  if (ScenarioState.TotalTurn < 4 && !player) return;
  // A base needs more than 4 divisions to strike.
  if (b.DivisionCount <= 4 || CanStrikeFromBase(base) != 1) return;
  for (int k = 0; k < kMaxSorties; k++) {
    // The stop test is read before each sortie: the garrison target reaching the base's division
    // count, or a delegated base.
    if (b.GarrisonTarget >= b.DivisionCount || b.Delegation == 1) break;
    if (!SortieOneDivision(base, 1)) break;
  }
}

// A buffer reused across calls so the cells are not reallocated each time.
std::vector<int> EnemyCells;

}  // namespace

void SortieFromBase(int base) {
  // A single-base call gathers fresh enemy cells.
  GatherEnemyDivisionCells(EnemyCells);
  SortieFromBaseAmong(base, EnemyCells);
}

void RunComSorties() {
  if (!IsCountryId(CurrentCountry) || CurrentCountry == kMonsterCountry) return;
  // Sorties move the acting country's own divisions alone: the others on the
  // map stand where they stood for the whole pass.
  GatherEnemyDivisionCells(EnemyCells);
  for (int base = 1; base <= kMaxBaseId; base++) {
    if (Bases[base].Owner == CurrentCountry) SortieFromBaseAmong(base, EnemyCells);
  }
}

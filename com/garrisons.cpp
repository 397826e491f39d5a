/*
 * Moves the acting country's standing divisions between its bases so each base nears its own
 * garrison target and the bases facing other countries hold more. BalanceComGarrisons runs three
 * passes: bases under target draw from the base with the most surplus, bases over target send
 * divisions to the emptiest front-line base, and front-line bases under the integer average draw
 * from any own base above it. Every move goes through TransferDivisionBetweenBases, which ranks
 * the movable divisions by DivisionTransferScore.
 */
#include "com/garrisons.h"

#include "com/com_turn.h"
#include "frame/globals.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/division_formation.h"
#include "strategy/movement.h"

namespace {

constexpr int kTerrainTown = 8;
constexpr int kTerrainCastle = 10;
constexpr int kFrontLineReach = 480;  // pixels

// Own means a valid base id that is placed on the map (cell above 0) and held by the acting
// country; every search here starts from this test.
int IsOwnBase(int base) {
  return IsBaseId(base) && Bases[base].Cell > 0 && Bases[base].Owner == CurrentCountry;
}

int Standing(int base) { return Bases[base].DivisionCount; }

// The base of the acting country with the most divisions standing by among
// those holding more than `above` (the base's own target when above < 0).
int LargestBaseAbove(int above) {
  int best = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (!IsOwnBase(b)) continue;
    int limit = above < 0 ? Bases[b].GarrisonTarget : above;
    if (Standing(b) <= limit) continue;
    // Only a strictly higher count wins, so among equal counts the lowest base id stays.
    if (best == 0 || Standing(b) > Standing(best)) best = b;
  }
  return best;
}

}  // namespace

int IsFrontLineBase(int base) {
  if (!IsOwnBase(base)) return 0;
  int country = CurrentCountry;
  int cell = Bases[base].Cell;
  for (int o = 1; o <= kMaxBaseId; o++) {
    const Base& other = Bases[o];
    if (other.Cell <= 0 || !IsMapCell(other.Cell)) continue;
    int terrain = MapCells[other.Cell].Terrain;
    if (terrain != kTerrainTown && terrain != kTerrainCastle) continue;
    int owner = other.Owner;
    if (!IsCountryId(owner) || owner == country) continue;
    // Only relation status 0 with a country that is not dormant counts. The acting country's own
    // bases are never measured, since their owner is skipped.
    if (Relations[country][owner].Status != 0 || Countries[owner].Dormant != 0) continue;
    // A distance of exactly 480 still counts.
    if (GetCellDistance(cell, other.Cell) < kFrontLineReach + 1) return 1;
  }
  return 0;
}

int IsBlockedBase(int base) {
  if (!IsBaseId(base) || !IsMapCell(Bases[base].Cell)) return 0;
  int d = MapCells[Bases[base].Cell].Division;
  if (!IsDivisionId(d) || !IsHostileDivision(d, CurrentCountry)) return 0;
  int other = Divisions[d].Country;
  return IsCountryId(other) && Countries[other].Prestige > Countries[CurrentCountry].Prestige;
}

int64_t DivisionTransferScore(int division) {
  if (!IsDivisionId(division)) return 0;
  int64_t score = 0;
  for (int slot = 0; slot < 5; slot++) {
    int m = Divisions[division].Members[slot];
    if (!IsCharacterId(m)) continue;
    const CharacterState& s = CharacterStates[m];
    score += static_cast<int64_t>(s.Str) + s.Vit + s.Dex + s.Agi + s.Mag;
    // Example: a common whose stats sum to 100 followed by a non-common with 100 gives (100 + 100)
    // × 5 = 1000; in the other order it gives 100 × 5 + 100 = 600. A non-common late in the list
    // multiplies everyone before them.
    if (CharacterProfiles[m].Kind != 3) score *= 5;
  }
  return score;
}

int TransferDivisionBetweenBases(int from, int to, int strongest) {
  if (!IsBaseId(from) || !IsBaseId(to) || from == to) return 0;
  int best = 0;
  int64_t bestScore = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Status != kDivisionInBase || v.Country != CurrentCountry || v.HomeBase != from) continue;
    // A division whose leader is marked stationary is never moved.
    if (!IsCharacterId(v.Members[0]) || CharacterStates[v.Members[0]].Stationary >= 1) continue;
    int64_t score = DivisionTransferScore(d);
    // The first movable division is taken at any score and later ones must beat it strictly, so
    // ties keep the lower division id.
    if (best == 0 || (strongest ? score > bestScore : score < bestScore)) {
      best = d;
      bestScore = score;
    }
  }
  if (best == 0) return 0;
  MoveDivisionToBase(best, to);
  return 1;
}

int SendDivisionToFrontBase(int from) {
  int to = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (!IsOwnBase(b) || !IsFrontLineBase(b) || IsBlockedBase(b)) continue;
    // The emptiest unblocked front-line base receives the strongest movable division.
    if (to == 0 || Standing(b) < Standing(to)) to = b;
  }
  return to != 0 && TransferDivisionBetweenBases(from, to, 1);
}

int SendSurplusToFront(int base) {
  if (!IsOwnBase(base) || IsFrontLineBase(base)) return 0;
  int sent = 0;
  // Stops once the base is down to its target, when a send finds no base or division, or after 100
  // sends.
  for (int i = 0; i < 100 && Standing(base) > Bases[base].GarrisonTarget; i++) {
    if (!SendDivisionToFrontBase(base)) break;
    sent++;
  }
  return sent;
}

int ReinforceFromSurplusBase(int to) {
  int from = LargestBaseAbove(-1);
  if (from == 0 || from == to) return 0;
  // A front-line base receives the strongest division, any other base the weakest.
  TransferDivisionBetweenBases(from, to, IsFrontLineBase(to));
  return 1;
}

int ReinforceFromLargerBase(int to, int average) {
  // The source may be any own base, front-line or not, that holds more than the average.
  int from = LargestBaseAbove(average);
  if (from == 0 || from == to) return 0;
  TransferDivisionBetweenBases(from, to, 0);
  return 1;
}

void BalanceComGarrisons() {
  if (!IsCountryId(CurrentCountry)) return;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (!IsOwnBase(b) || Standing(b) >= Bases[b].GarrisonTarget) continue;
    // At most three draws per short base. It stops early if an enemy blocks it, if no base has
    // surplus, or once the target is met.
    for (int i = 0; i < 3; i++) {
      if (IsBlockedBase(b)) break;
      if (!ReinforceFromSurplusBase(b) || Standing(b) >= Bases[b].GarrisonTarget) break;
    }
  }
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (IsOwnBase(b) && Standing(b) > Bases[b].GarrisonTarget) SendSurplusToFront(b);
  }
  int front[kMaxBaseId + 1];
  int fronts = 0, sum = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (!IsFrontLineBase(b)) continue;
    front[fronts++] = b;
    sum += Standing(b);
  }
  if (fronts < 2) return;
  // Example: front-line bases standing 5, 1 and 0 give 6 / 3 = 2, and the bases at 1 and 0 draw
  // from bases above 2 until they reach 2. An average below 1 ends the pass.
  int average = sum / fronts;
  if (average <= 0) return;
  for (int i = 0; i < fronts; i++) {
    int b = front[i];
    if (Standing(b) >= average) continue;
    for (int k = 0; k < average; k++) {
      if (IsBlockedBase(b)) break;
      if (!ReinforceFromLargerBase(b, average) || Standing(b) >= average) break;
    }
  }
}

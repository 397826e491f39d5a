/*
 * Sends divisions out of crowded bases: for each owned base, the first standing division of its
 * owner homed there stays, and each later one is placed on a free land cell beside the base, until
 * no such cell is left.
 */
#include "tools/worldcheck/test_armies.h"

#include "model/record_ids.h"
#include "model/world_tables.h"
#include "strategy/movement.h"

void SendOutAllButOneDivision() {
  static const int kAround[8] = {-1, 1, -kMapColumns, kMapColumns, -126, -124, 124, 126};
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (base.Cell <= 0 || base.Cell >= kMapCellCount || !IsCountryId(base.Owner)) continue;
    int kept = 0;
    for (int d = 1; d <= kMaxDivisionId; d++) {
      Division& v = Divisions[d];
      if (v.Members[0] == 0 || v.Status != 1 || v.HomeBase != b || v.Country != base.Owner)
        continue;
      // The lowest id that passes the filter is the one kept at home.
      if (!kept) {
        kept = d;
        continue;
      }
      int cell = 0;
      for (int step : kAround) {
        int c = base.Cell + step;
        if (c <= 0 || c >= kMapCellCount) continue;
        const MapCell& m = MapCells[c];
        if (m.Division == 0 && m.Terrain > 0 && m.Water != 1 && m.Base == 0) {
          cell = c;
          break;
        }
      }
      // No free cell around this base means no later division can leave either, so the rest of
      // this base's divisions stay.
      if (cell == 0) break;
      v.SortieKind = 0;
      PlaceDivisionOnField(d, cell);
    }
  }
}

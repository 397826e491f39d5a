#include "strategy/base_lists.h"

#include <cstring>

#include "model/record_ids.h"

int BuildBaseDivisionRows(int base, int32_t (*rows)[kListRowWords], int mode) {
  int n = 0;
  if (IsBaseId(base)) {
    for (int d = 1; d <= kMaxDivisionId && n < kDivisionRows - 3; d++) {
      const Division& v = Divisions[d];
      if (v.Status != kDivisionInBase || v.Cell != Bases[base].Cell || v.HomeBase != base) continue;
      std::memset(rows[n], 0, sizeof rows[n]);
      rows[n][0] = d;
      rows[n][1] = mode == 1 && v.Acted > 0 ? 1 : 0;
      n++;
    }
  }
  std::memset(rows[n], 0, sizeof rows[n]);
  return n;
}

// TODO(stub): the division list of a base lands with the information lists.
void ShowBaseDivisionList(int base) { (void)base; }

// TODO(stub): the character list of a base lands with the information lists.
void ShowBaseCharacterList(int base) { (void)base; }

// The computer's diplomacy for CurrentCountry.
#pragma once

#include <cstdint>

#include "model/world_tables.h"

struct ComDiplomacyState {
  int32_t Neighbour[kMaxCountryId + 1];  // 1: a base lies within the range
  int32_t Ratio[kMaxCountryId + 1];      // the acting country's size as a percentage of c's
  int32_t WarTarget;
  int32_t Range;  // pixels
};
extern ComDiplomacyState ComDiplomacy;

// 1 when a base of CurrentCountry lies within the neighbour range of the base.
int IsNearOwnTerritory(int base);
void DemandComSurrenders();
// The country whose alliance was broken, or 0.
int BreakComAlliance();
void ProposeComAlliance();
void SendComGoodwillGift(int country);
void SendComAllyGifts();

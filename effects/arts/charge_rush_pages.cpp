/*
 * Builds the start page of each listed art kind with one call to StartArtKindPage. Each call
 * passes its kind number, the shared arguments 2 and 8, a value of its own in the fourth place,
 * one of the two pair lists below, a value in the sixth place, and the shared 0 and 1.
 */
#include "effects/arts/charge_rush_pages.h"

#include "effects/arts/late_art_pages.h"

namespace {

// The foes' side: hits, a miss and a nullified hit.
constexpr std::initializer_list<std::pair<int, int>> kFoeSide = {{7, 1},  {8, 1},  {9, 0},
                                                                 {10, 1}, {11, 1}, {12, -1}};
// A single pair, used by the kinds that do not take the foes' side list.
constexpr std::initializer_list<std::pair<int, int>> kOne = {{8, 1}};

}  // namespace

ArtKindStart StartChargePage085() { return StartArtKindPage(85, 2, 8, 275, kOne, 1, 0, 1); }
ArtKindStart StartChargePage086() { return StartArtKindPage(86, 2, 8, 276, kFoeSide, 1, 0, 1); }
ArtKindStart StartChargePage087() { return StartArtKindPage(87, 2, 8, 277, kOne, 1, 0, 1); }
ArtKindStart StartChargePage088() { return StartArtKindPage(88, 2, 8, 278, kFoeSide, 1, 0, 1); }
ArtKindStart StartShotPage089() { return StartArtKindPage(89, 2, 8, 279, kOne, 1, 0, 1); }
// Differs from kind 89 only in its fourth argument and in the sixth, which is 4 here against 1
// there.
ArtKindStart StartShotPage090() { return StartArtKindPage(90, 2, 8, 280, kOne, 4, 0, 1); }
// Five slots on six targets: the volley's peak.
ArtKindStart StartVolleyPage091() { return StartArtKindPage(91, 2, 8, 48, kFoeSide, 5, 0, 1); }
ArtKindStart StartDrainPage092() { return StartArtKindPage(92, 2, 8, 281, kOne, 1, 0, 1); }
ArtKindStart StartDrainPage094() { return StartArtKindPage(94, 2, 8, 282, kFoeSide, 1, 0, 1); }
ArtKindStart StartPillarPage095() { return StartArtKindPage(95, 2, 8, 9, kOne, 1, 0, 1); }
// The sixth argument is 11 here and 6 for kind 97, the largest values among these pages.
ArtKindStart StartRushPage096() { return StartArtKindPage(96, 2, 8, 283, kOne, 11, 0, 1); }
ArtKindStart StartRushPage097() { return StartArtKindPage(97, 2, 8, 285, kFoeSide, 6, 0, 1); }
ArtKindStart StartBladePage098() { return StartArtKindPage(98, 2, 8, 286, kFoeSide, 1, 0, 1); }
ArtKindStart StartBladePage099() { return StartArtKindPage(99, 2, 8, 287, kFoeSide, 1, 0, 1); }

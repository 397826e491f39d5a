/*
 * Kind-page starters for the close-combat arts, the area arts and the gauge burst. Every starter
 * except 230 forwards its page number and fixed settings to StartArtKindPage, along with a list of
 * integer pairs. Pages 226-228 share one six-pair list. The 230 starter instead spawns a gauge
 * burst record itself, with acting unit 8 and wait class 1.
 */
#include "effects/arts/close_area_pages.h"

#include "effects/arts/area_burst_arts.h"
#include "effects/arts/late_art_pages.h"
#include "effects/effect_kit.h"
#include "model/battle_records.h"

namespace {

// The pair list shared by pages 226, 227 and 228.
constexpr std::initializer_list<std::pair<int, int>> kFoes = {{7, 1},  {8, 1},  {9, 1},
                                                              {10, 0}, {11, 1}, {12, -1}};

}  // namespace

ArtKindStart StartFlurryPage215() { return StartArtKindPage(215, 2, 8, 85, {{8, 1}}, 6, 0, 1); }
ArtKindStart StartWhirlPage216() { return StartArtKindPage(216, 9, 3, 86, {{3, 1}}, 6, 0, 1); }
ArtKindStart StartBlowPage225() { return StartArtKindPage(225, 2, 8, 87, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartFallingPairsPage226() { return StartArtKindPage(226, 2, 8, 199, kFoes, 4, 0, 1); }
ArtKindStart StartDrainPage227() { return StartArtKindPage(227, 2, 8, 89, kFoes, 3, 0, 1); }
ArtKindStart StartSmashPage228() { return StartArtKindPage(228, 2, 8, 88, kFoes, 1, 0, 1); }
ArtKindStart StartBurstPage229() {
  return StartArtKindPage(229, 9, 3, 201, {{1, 1}, {2, 1}, {3, 0}}, 1, 0, 1);
}

// The burst as the hit that fills a gauge starts it, at a defender.
ArtKindStart StartGaugeBurstPage230() {
  const int index = SpawnEffectRecord(kGaugeBurstEffectId, 4, 1);
  // When the pool is full, the page does not start and {0, 0} is returned; otherwise the result is
  // {1, 0}.
  if (index == kNoEffect) return {0, 0};
  Effects[index].ActingUnit = 8;
  Effects[index].WaitClass = 1;
  return {1, 0};
}

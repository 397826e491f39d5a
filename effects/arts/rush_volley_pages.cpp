#include "effects/arts/rush_volley_pages.h"

#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "model/battle_records.h"

namespace {

// One action of a page: kind, actor, target, the art its hit records name,
// slots per unit, the units reached (first..last) and which slots land (bit
// s set: slot s hit; others missed); area pages miss on unit 11.
struct PageAction {
  int kind, actor, target, art, slots, first, last, landing;
};

constexpr PageAction kPageActions[] = {
    {68, 2, 8, 260, 1, 8, 8, 1},      {69, 3, 9, 261, 1, 9, 9, 1},
    {70, 1, 8, 262, 1, 7, 9, 1},      {71, 2, 8, 263, 10, 8, 8, 0x3df},
    {72, 3, 10, 45, 6, 10, 10, 0x3b}, {74, 1, 8, 264, 1, 8, 8, 1},
    {75, 2, 8, 47, 5, 7, 12, 0x1f},   {76, 3, 9, 268, 1, 9, 9, 1},
    {77, 4, 10, 269, 1, 10, 10, 1},   {78, 2, 9, 265, 1, 9, 9, 1},
    {79, 3, 8, 267, 1, 8, 8, 1},      {80, 5, 10, 49, 1, 10, 10, 1},
    {82, 1, 7, 73, 1, 7, 7, 1},       {83, 2, 9, 266, 2, 9, 9, 3},
    {84, 4, 11, 270, 1, 11, 11, 1},
};

}  // namespace

ArtKindStart StartRushVolleyPage(int kind) {
  ArtKindStart s{0, 0};
  for (const PageAction& a : kPageActions) {
    if (a.kind != kind) continue;
    for (int unit = a.first; unit <= a.last; unit++) {
      for (int slot = 0; slot < a.slots; slot++) {
        HitRecord& h = HitRecords[unit][slot];
        h = HitRecord{};
        const bool lands = (a.landing >> slot & 1) != 0 && !(a.first != a.last && unit == 11);
        h.State = lands ? 1 : 0;
        h.Valid = 1;
        h.Amount = 20 + 5 * unit;
        h.Art = a.art;
        s.Hits += lands;
      }
    }
    const int index = SpawnEffectRecord(kind, 1, 0);
    if (index == kNoEffect) continue;
    Effect& e = Effects[index];
    e.WaitClass = 2;
    e.ActingUnit = a.actor;
    e.TargetUnit = a.target;
    s.Shown++;
  }
  return s;
}

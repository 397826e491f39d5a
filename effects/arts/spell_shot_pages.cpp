#include "effects/arts/spell_shot_pages.h"

#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "model/battle_records.h"
#include "model/master_data.h"

namespace {

// One action of a page: actor, target, the kind's record, the art its hit
// records name, slots per unit, the units reached (first..last) and which
// slots land (bit s set: slot s hit; others missed).
struct PageAction {
  int kind, actor, target, art, slots, first, last, landing, delay;
};

constexpr PageAction kPageActions[] = {
    {15, 2, 4, 11, 1, 4, 4, 1, 0},     {16, 3, 3, 166, 1, 1, 6, 1, 0},
    {18, 2, 5, 10, 1, 5, 5, 1, 0},     {18, 9, 3, 23, 1, 3, 3, 0, 0},
    {19, 1, 8, 83, 2, 8, 8, 3, 0},     {20, 2, 8, 60, 1, 7, 12, 1, 0},
    {22, 1, 3, 35, 1, 3, 3, 1, 0},     {23, 2, 5, 15, 1, 5, 5, 1, 0},
    {24, 4, 2, 31, 1, 2, 2, 1, 0},     {24, 5, 9, 36, 1, 9, 9, 1, 0},
    {50, 1, 8, 5, 1, 8, 8, 1, 0},      {50, 2, 10, 5, 1, 10, 10, 0, 0},
    {53, 2, 9, 50, 2, 9, 9, 1, 0},     {54, 3, 10, 6, 1, 10, 10, 1, 0},
    {56, 1, 8, 250, 2, 8, 8, 3, 0},    {60, 2, 9, 41, 1, 9, 9, 1, 0},
    {61, 3, 10, 54, 1, 10, 10, 1, 0},  {64, 1, 8, 251, 6, 8, 8, 0x2f, 0},
    {66, 2, 9, 252, 6, 9, 9, 0x1b, 0}, {67, 3, 9, 78, 3, 7, 12, 0x5, 0},
};

// An item whose icon can be drawn, for the item pages.
int FirstIconItem() {
  for (int item = 1; item < kItemRows - 2; item++) {
    if (ItemDefinitions[item].Icon > 0) return item;
  }
  return 0;
}

}  // namespace

ArtKindStart StartSpellShotPage(int kind) {
  ArtKindStart s{0, 0};
  for (const PageAction& a : kPageActions) {
    if (a.kind != kind) continue;
    for (int unit = a.first; unit <= a.last; unit++) {
      for (int slot = 0; slot < a.slots; slot++) {
        HitRecord& h = HitRecords[unit][slot];
        h = HitRecord{};
        // The area pages miss on one unit of the side.
        const bool lands = (a.landing >> slot & 1) != 0 && !(a.first != a.last && unit == 11);
        h.State = lands ? 1 : 0;
        h.Valid = 1;
        h.Amount = 20 + 5 * unit;
        h.Art = a.art;
        s.Hits += lands;
      }
    }
    if (kind == 16 || kind == 24) HitRecords[a.actor][0].ItemUsed = FirstIconItem();
    const int index = SpawnEffectRecord(kind, 1, 0);
    if (index == kNoEffect) continue;
    Effect& e = Effects[index];
    e.WaitClass = 2;
    e.ActingUnit = a.actor;
    e.TargetUnit = a.target;
    e.Timer = -a.delay;
    s.Shown++;
  }
  return s;
}

/*
 * Fills HitRecords for a weapon kind's shape, then spawns the kind's effect with unit 2 acting on
 * unit 8; the records stay written even when the spawn fails, and only a spawned record sets
 * Shown.
 */
#include "effects/arts/weapon_pages.h"

#include "effects/effect_kit.h"
#include "model/art_kinds.h"
#include "model/battle_records.h"

namespace {

constexpr int kPageActor = 2;
constexpr int kPageTarget = 8;
constexpr int kMissedUnit = 9;
// Sword arts of one, two and three hits: what the direct display reads of a
// charge's follow-up.
constexpr int kArtOfHits[] = {0, 1, 42, 43};

}  // namespace

ArtKindStart StartWeaponKind(int kind) {
  ArtKindStart s{0, 0};
  const ArtKindShape* shape = FindArtKindShape(kind);
  if (shape == nullptr) return s;
  for (int unit = 7; unit <= 12; unit++) {
    if (shape->Reach != kReachEveryTarget && unit != kPageTarget) continue;
    for (int slot = 0; slot < shape->Slots; slot++) {
      HitRecord& h = HitRecords[unit][slot];
      h = HitRecord{};
      h.Valid = 1;
      // More than three slots falls back to the one-hit art. Unit 9 records a miss and is not
      // counted, so an area shape of two slots writes twelve records and counts ten.
      h.Art = kArtOfHits[shape->Slots <= 3 ? shape->Slots : 1];
      h.State = unit == kMissedUnit ? 0 : 1;
      h.Amount = 10;
      s.Hits += h.State == 1;
    }
  }
  const int index = SpawnEffectRecord(kind, 1, 0);
  if (index == kNoEffect) return s;
  Effects[index].WaitClass = 2;
  Effects[index].ActingUnit = kPageActor;
  Effects[index].TargetUnit = kPageTarget;
  s.Shown = 1;
  return s;
}

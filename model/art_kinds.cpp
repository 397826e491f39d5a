#include "model/art_kinds.h"

#include "model/battle_records.h"

namespace {

// Kinds join this table as their routines are built, by id.
constexpr ArtKindShape kShapes[] = {
    {0, kReachTarget, 0, 0, kUseAny},  // row 0 stays empty
    {80, kReachTarget, 1, 1, kUseAttack},       {82, kReachTarget, 1, 1, kUseAttack},
    {85, kReachTarget, 1, 1, kUseAttack},       {86, kReachEveryTarget, 1, 0, kUseAttack},
    {87, kReachTarget, 1, 1, kUseAttack},       {88, kReachEveryTarget, 1, 0, kUseAttack},
    {101, kReachTarget, 1, 1, kUseAttack},      {102, kReachTarget, 1, 1, kUseAttack},
    {104, kReachEveryTarget, 6, 0, kUseAttack}, {105, kReachEveryTarget, 1, 0, kUseAttack},
    {106, kReachEveryTarget, 1, 0, kUseAttack}, {107, kReachTarget, 8, 0, kUseAttack},
    {109, kReachEveryTarget, 1, 0, kUseAttack}, {110, kReachTarget, 1, 1, kUseSupport},
    {111, kReachTarget, 1, 1, kUseAttack},      {113, kReachTarget, 6, 6, kUseAttack},
    {132, kReachTarget, 1, 1, kUseAttack},      {133, kReachEveryTarget, 1, 0, kUseAttack},
    {134, kReachTarget, 1, 1, kUseAttack},      {140, kReachEveryTarget, 6, 0, kUseAttack},
};

}  // namespace

const ArtKindShape* FindArtKindShape(int kind) {
  if (kind <= 0) return nullptr;
  for (const ArtKindShape& s : kShapes) {
    if (s.Kind == kind) return &s;
  }
  return nullptr;
}

const char* ArtKindMismatch(const ArtKindShape& shape, const ArtDefinition& art) {
  bool support = art.Kind == 2 || art.Kind == 3;
  if (shape.Use == kUseAttack && support) return "an assist or recovery art on an attack kind";
  if (shape.Use == kUseSupport && !support) return "an attack art on a support kind";
  // Scope 0 is one unit and 5 the user; the others reach several units.
  bool several = art.Scope >= 1 && art.Scope <= 4;
  if (several && shape.Reach == kReachTarget) return "an area art on a single-target kind";
  if (art.HitCount > shape.Slots) return "more hits than the kind shows";
  if (art.HitCount < shape.AlwaysSlots) return "fewer hits than the kind always shows";
  return nullptr;
}

int ArtKindShowsHits(const ArtKindShape& shape, int target) {
  for (int unit = 0; unit < kHitRecordUnits; unit++) {
    for (int slot = 0; slot < kHitRecordSlots; slot++) {
      if (HitRecords[unit][slot].Valid != 1) continue;
      if (slot >= shape.Slots) return 0;
      if (shape.Reach == kReachTarget && unit != target) return 0;
    }
  }
  return 1;
}

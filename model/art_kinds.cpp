#include "model/art_kinds.h"

#include "model/battle_records.h"

namespace {

// Kinds join this table as their routines are built, by id.
// clang-format off
constexpr ArtKindShape kShapes[] = {
    {0, kReachTarget, 0, 0, kUseAny},  // row 0 stays empty
    {4, kReachTarget, 1, 1, kUseAttack},
    {30, kReachTarget, 1, 1, kUseAttack},
    {31, kReachTarget, 1, 1, kUseAttack},
    {33, kReachTarget, 1, 1, kUseAttack},
    {34, kReachTarget, 1, 1, kUseAttack},
    {36, kReachTarget, 2, 2, kUseAttack},
    {37, kReachTarget, 2, 2, kUseAttack},
    {38, kReachTarget, 1, 1, kUseAttack},
    {40, kReachTarget, 1, 1, kUseAttack},
    {41, kReachTarget, 1, 1, kUseAttack},
    {42, kReachTarget, 1, 1, kUseAttack},
    {44, kReachTarget, 1, 1, kUseAttack},
    {45, kReachTarget, 1, 1, kUseAttack},
    {46, kReachTarget, 1, 1, kUseAttack},
    {48, kReachEveryTarget, 1, 1, kUseAttack},
    {49, kReachTarget, 2, 2, kUseAttack},
    {57, kReachTarget, 2, 2, kUseAttack},
    {58, kReachEveryTarget, 3, 3, kUseAttack},
    {59, kReachTarget, 1, 1, kUseAttack},
    {62, kReachTarget, 1, 1, kUseAttack},
    {63, kReachTarget, 2, 2, kUseAttack},
};
// clang-format on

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

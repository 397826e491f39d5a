/*
 * Fills the shared hit records for one of a fixed set of art kinds from a constant table, then
 * spawns that kind's effect record. StartFieldArtPage<kind> forwards to StartPage, which finds the
 * kind's row in kPages, writes HitRecords[unit][slot] for each listed unit and slot, counts the
 * records left with State 1, and spawns the effect with the row's acting and target units. Only
 * the kinds instantiated at the end of the file link, and the header declares the same kinds
 * extern.
 */
#include "effects/arts/field_art_pages.h"

#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "model/battle_records.h"

namespace {

constexpr int kGuard = 2;  // a landed hit the target guards

// What a page fills: every listed unit valid in slots 0..Slots-1 with its
// outcome (1 hit, 0 miss, -1 nullified, kGuard), except the missed slot of
// MissUnit; FirstOnly units are valid in slots 0 and 1 only.
struct FieldPage {
  int Kind, Actor, Target, Slots;
  // Rows hold (unit, outcome) pairs. Rows after the listed ones are zero, and they are skipped
  // because unit 0 is never filled.
  int Units[6][2];
  // MissUnit 0 means no missed slot, because unit 0 never reaches the miss test. In the same way,
  // FirstOnly 0 limits no unit.
  int MissUnit, MissSlot;
  int FirstOnly;
};

constexpr FieldPage kPages[] = {
    {101, 2, 8, 1, {{8, 1}}, 0, 0, 0},
    {102, 2, 8, 1, {{8, 1}}, 0, 0, 0},
    {104, 2, 8, 6, {{7, 1}, {8, 1}, {9, 1}, {10, kGuard}, {11, 1}, {12, 1}}, 9, 2, 0},
    {105, 2, 8, 1, {{7, 1}, {8, 1}, {9, 0}, {10, 1}, {11, kGuard}, {12, 1}}, 0, 0, 0},
    {106, 2, 8, 1, {{7, 1}, {8, 1}, {9, 1}, {10, 0}, {11, 1}, {12, kGuard}}, 0, 0, 0},
    {107, 2, 8, 8, {{8, 1}}, 8, 5, 0},
    {109, 2, 8, 1, {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 0}, {12, 1}}, 0, 0, 0},
    {110, 2, 4, 1, {{4, 1}}, 0, 0, 0},
    {111, 9, 3, 1, {{3, 1}}, 0, 0, 0},
    {113, 2, 8, 6, {{8, 1}}, 8, 2, 0},
    {132, 2, 8, 1, {{8, 1}}, 0, 0, 0},
    {133, 2, 8, 1, {{7, 1}, {8, 1}, {9, 0}}, 0, 0, 0},
    {134, 2, 8, 1, {{8, 1}}, 0, 0, 0},
    {140, 2, 8, 6, {{8, 1}, {9, 1}, {10, 1}}, 10, 3, 8},
};

ArtKindStart StartPage(int kind) {
  const FieldPage* page = nullptr;
  for (const FieldPage& p : kPages) {
    // There is no break, so if a kind appeared twice, the last matching row would be used.
    if (p.Kind == kind) page = &p;
  }
  // An unknown kind writes no record and returns zero hits with nothing shown.
  if (page == nullptr) return {0, 0};
  ArtKindStart start{0, 0};
  for (const auto& unit : page->Units) {
    const int u = unit[0];
    if (u == 0) continue;
    const int slots = u == page->FirstOnly ? 2 : page->Slots;
    for (int s = 0; s < slots; s++) {
      HitRecord& h = HitRecords[u][s];
      h = HitRecord{};
      // Every slot takes its unit's outcome except the one (MissUnit, MissSlot) pair, which is
      // forced to 0. On page 104, unit 9 keeps hit 1 in slots 0, 1, 3, 4 and 5 but misses in slot
      // 2.
      const int outcome = u == page->MissUnit && s == page->MissSlot ? 0 : unit[1];
      h.State = outcome == kGuard ? 1 : outcome;
      h.Reaction = outcome == kGuard ? 1 : 0;
      h.Valid = 1;
      h.Amount = 10;
      // A guard is stored as State 1, so it counts as a hit. Page 104 fills 6 units × 6 slots, and
      // only unit 9 slot 2 misses, giving 35. Page 140 gives 2 + 6 + 5 = 13.
      start.Hits += h.State == 1;
    }
  }
  const int index = SpawnEffectRecord(kind, 1, 0);
  // If no effect record can be spawned, the hit records stay written and Hits is still returned,
  // but Shown stays 0.
  if (index == kNoEffect) return start;
  Effects[index].WaitClass = 2;
  Effects[index].ActingUnit = page->Actor;
  Effects[index].TargetUnit = page->Target;
  start.Shown = 1;
  return start;
}

}  // namespace

// Every kind that is used must appear in the explicit instantiation list below and in the matching
// extern list in the header.
template <int kKind>
ArtKindStart StartFieldArtPage() {
  return StartPage(kKind);
}

template ArtKindStart StartFieldArtPage<101>();
template ArtKindStart StartFieldArtPage<102>();
template ArtKindStart StartFieldArtPage<104>();
template ArtKindStart StartFieldArtPage<105>();
template ArtKindStart StartFieldArtPage<106>();
template ArtKindStart StartFieldArtPage<107>();
template ArtKindStart StartFieldArtPage<109>();
template ArtKindStart StartFieldArtPage<110>();
template ArtKindStart StartFieldArtPage<111>();
template ArtKindStart StartFieldArtPage<113>();
template ArtKindStart StartFieldArtPage<132>();
template ArtKindStart StartFieldArtPage<133>();
template ArtKindStart StartFieldArtPage<134>();
template ArtKindStart StartFieldArtPage<140>();

/*
 * Builds preview pages for art kinds. Each page writes hit records for a list of units over a run
 * of slots, spawns one art record of the kind with its actor and target, and reports how many hits
 * the page holds. Page does the work: Slot fills each record, a unit adds to the count only when
 * its BattleUnits entry has a positive Character, and StartKind spawns the record last. The
 * numbered starters call Page with fixed arguments, and a few change a hit record afterwards.
 * StartArtKindPage passes the same arguments through for other files.
 */
#include "effects/arts/late_art_pages.h"

#include <initializer_list>
#include <utility>

#include "effects/arts/art_protocol.h"
#include "effects/arts/thrown_arts.h"
#include "effects/effect_kit.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "model/record_ids.h"

namespace {

// Slot s of unit: valid, with its state, amount and art.
void Slot(int unit, int slot, int state, int art) {
  HitRecord& h = HitRecords[unit][slot];
  h.State = state;
  // The amount grows with the unit number: unit 8 gets 25 + 5 * 8 = 65.
  h.Amount = 25 + 5 * unit;
  h.Art = art;
  h.Valid = 1;
}

// The art record of kind for actor on target, as the battle starts it.
void StartKind(int kind, int actor, int target) {
  const int index = SpawnEffectRecord(kind, 1, 0);
  // When no record can be spawned, the hit records already written stay set and nothing else is
  // started.
  if (index == kNoEffect) return;
  // WaitClass 2 is set on every page record, so all of them start the same way.
  Effects[index].WaitClass = 2;
  Effects[index].ActingUnit = actor;
  Effects[index].TargetUnit = target;
}

// A page of one art record over the listed units (unit, state) in slots
// 0..slots-1. Support kinds hand every target to the rules, or only landed
// ones when `landedOnly`; attack kinds hand the landed hits.
ArtKindStart Page(int kind, int actor, int target, int art,
                  std::initializer_list<std::pair<int, int>> units, int slots, int support,
                  int landedOnly) {
  int hits = 0;
  for (int s = 0; s < slots; s++) {
    for (const auto& [unit, state] : units) {
      Slot(unit, s, state, art);
      // A unit without a character still gets its slot records but adds nothing to the count.
      if (BattleUnits[unit].Character <= 0) continue;
      // Support pages without landedOnly count every filled slot; all other pages count only state
      // 1. StartSupportPage114 over kOwnSide counts unit 3 even in state 0, while a one-slot
      // attack page over kFoes counts only the five units in state 1.
      hits += (support && !landedOnly) || state == 1;
    }
  }
  StartKind(kind, actor, target);
  // Hits is summed over all slots. StartStarPage137, with six slots over kFoes, reaches 6 * 5 = 30
  // when every unit has a character.
  return {1, hits};
}

// Units 1 to 6, with unit 3 the only one in state 0.
constexpr std::initializer_list<std::pair<int, int>> kOwnSide = {{1, 1}, {2, 1}, {3, 0},
                                                                 {4, 1}, {5, 1}, {6, 1}};
// Units 7 to 12, with unit 10 the only one in state 0.
constexpr std::initializer_list<std::pair<int, int>> kFoes = {{7, 1},  {8, 1},  {9, 1},
                                                              {10, 0}, {11, 1}, {12, 1}};

}  // namespace

ArtKindStart StartSupportPage114() { return Page(114, 2, 2, 63, kOwnSide, 1, 1, 0); }
ArtKindStart StartSupportPage116() { return Page(116, 2, 4, 16, {{4, 1}}, 1, 1, 1); }
ArtKindStart StartSupportPage117() { return Page(117, 3, 3, 13, {{3, 1}}, 1, 1, 1); }
ArtKindStart StartSupportPage118() { return Page(118, 8, 8, 202, {{8, 1}}, 1, 1, 1); }
ArtKindStart StartSupportPage119() {
  return Page(119, 9, 9, 26, {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}}, 1, 1, 0);
}
ArtKindStart StartSupportPage120() { return Page(120, 2, 2, 40, kOwnSide, 1, 1, 0); }
ArtKindStart StartSupportPage121() { return Page(121, 2, 8, 105, kFoes, 1, 1, 0); }
ArtKindStart StartFallingPage123() { return Page(123, 2, 8, 117, kFoes, 1, 1, 0); }
ArtKindStart StartSupportPage124() {
  return Page(124, 8, 8, 70, {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}}, 1, 1, 0);
}
ArtKindStart StartBlessingPage147() {
  return Page(147, 2, 3, 28, {{1, 1}, {3, 1}, {5, 0}}, 1, 1, 0);
}

ArtKindStart StartThrowPage122() {
  ArtKindStart start = Page(122, 2, 8, 1, {{7, 1}, {8, 0}, {9, 1}}, 1, 0, 1);
  // Unit 2 is the actor and is not in the listed units; the item is written on its slot 0 after
  // Page has filled the targets.
  HitRecords[2][0].ItemUsed = kThrownBombItem;
  return start;
}
ArtKindStart StartStarPage135() { return Page(135, 2, 8, 1, {{8, 1}}, 2, 0, 1); }
ArtKindStart StartStarPage137() { return Page(137, 2, 8, 1, kFoes, 6, 0, 1); }
ArtKindStart StartBombPage138() {
  ArtKindStart start = Page(138, 3, 9, 1, {{8, 1}, {9, 1}, {10, 1}}, 1, 0, 1);
  // Page has already counted unit 10's slot 0 as landed. Setting it to -1 afterwards needs the
  // count lowered by one, so three landed units give 2.
  HitRecords[10][0].State = -1;
  return {start.Shown, start.Hits - 1};
}
ArtKindStart StartSlashPage141() {
  return Page(141, 2, 8, 1, {{7, 1}, {8, 1}, {9, 0}, {11, 1}}, 1, 0, 1);
}
ArtKindStart StartSlashPage142() { return Page(142, 2, 8, 1, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartSlashPage143() { return Page(143, 9, 3, 1, {{3, 1}}, 1, 0, 1); }
ArtKindStart StartChargePage145() { return Page(145, 2, 8, 1, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartLeapPage146() { return Page(146, 9, 3, 1, {{3, 1}}, 1, 0, 1); }

ArtKindStart StartArtKindPage(int kind, int actor, int target, int art,
                              std::initializer_list<std::pair<int, int>> units, int slots,
                              int support, int landedOnly) {
  return Page(kind, actor, target, art, units, slots, support, landedOnly);
}

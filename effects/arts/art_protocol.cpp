/*
 * Shared plumbing for art animations: the points on a unit body where hits land, choosing and
 * starting the record for an art, and showing one hit slot's impact. It also keeps a queue that
 * saves a hit when the pool has no room for the record meant to carry it. SpawnSlotCarrier queues
 * such a slot under the running art record's index and stamp. ApplyDueArtSlots counts it down on
 * each of that record's unheld frames and shows it when it comes due, and ApplyArtSlotsLeft shows
 * whatever remains when the art is released. Checking the stamp drops entries whose record ended
 * or whose pool entry was reused, instead of firing them.
 */
#include "effects/arts/art_protocol.h"

#include <cstdint>

#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "model/art_kinds.h"
#include "model/battle_records.h"
#include "model/master_data.h"

Effect* ArtBody(int index) {
  return IsEffectIndex(index) && Effects[index].Id == kBodyEffectId ? &Effects[index] : nullptr;
}

// Example: for a body 30 wide and 36 high, x = X + 5 - 6 = X - 1 and y = Y + 2.
bool ArtImpactPoint(int body, int* x, int* y) {
  Effect* b = ArtBody(body);
  if (b == nullptr) return false;
  *x = b->X + (40 - BodyWidth(*b)) / 2 - 6;
  *y = b->Y + (40 - BodyHeight(*b)) / 2;
  return true;
}

// Compared with the impact point, this point is 3 pixels further right and 3 pixels higher.
bool ArtAreaPoint(int body, int* x, int* y) {
  Effect* b = ArtBody(body);
  if (b == nullptr) return false;
  *x = b->X + (40 - BodyWidth(*b)) / 2 - 3;
  *y = b->Y + (40 - BodyHeight(*b)) / 2 - 3;
  return true;
}

bool ArtStrikePoint(int body, int* x, int* y) {
  Effect* b = ArtBody(body);
  if (b == nullptr) return false;
  *x = b->X + (b->Mirror == 1 ? 6 : -10);
  *y = b->Y;
  return true;
}

// The bounds are inclusive: 124 counts and 125 does not.
int IsArtAnimationKind(int kind) {
  // Ranges of art animations, weapon attacks and the art-like kit effects.
  static constexpr int kRanges[][2] = {{4, 4},     {15, 16},   {18, 20},   {22, 24},   {29, 124},
                                       {132, 151}, {158, 159}, {161, 164}, {166, 166}, {168, 169},
                                       {174, 190}, {192, 200}, {204, 229}};
  for (const auto& r : kRanges) {
    if (kind >= r[0] && kind <= r[1]) return 1;
  }
  return 0;
}

// The checks run in order, and the first one that fails falls back to the direct display: the
// setting, the animation range, a routine present, then the kind's shape against the art and its
// target.
int ArtEffectKind(int art, int battleAnimation, int target) {
  int kind = ArtDefinitionOf(art).EffectId;
  if (battleAnimation > 3 || !IsArtAnimationKind(kind)) return kDirectArtEffectId;
  // A kind without a routine (or only the glow the direct
  // display spawns) would end without applying a hit.
  EffectRoutine routine = EffectRoutines[kind];
  if (routine == nullptr || kind == kSupportGlowEffectId) return kDirectArtEffectId;
  // A kind shows only the hits its records carry; the others would be lost.
  const ArtKindShape* shape = FindArtKindShape(kind);
  if (shape != nullptr) {
    if (ArtKindMismatch(*shape, ArtDefinitionOf(art)) != nullptr) return kDirectArtEffectId;
    if (target > 0 && !ArtKindShowsHits(*shape, target)) return kDirectArtEffectId;
  }
  return kind;
}

void (*ArtEffectStartedHook)(int actor, int art, int kind) = nullptr;

int StartArtEffect(int art, int actor, int target, int delay) {
  const int kind = ArtEffectKind(art, Settings.BattleAnimation, target);
  int index = SpawnEffectRecord(kind, 1, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  // A negative delay leaves the record waiting until its timer counts up to 0.
  e.Timer = delay;
  e.WaitClass = 2;
  e.ActingUnit = actor;
  e.TargetUnit = target;
  if (ArtEffectStartedHook != nullptr) ArtEffectStartedHook(actor, art, kind);
  return index;
}

int IsArtTargetSlot(int unit, int slot) {
  if (unit < kFirstArtUnit || unit > kLastArtUnit || slot < 0 || slot >= kHitRecordSlots) return 0;
  return BattleUnits[unit].Character > 0 && HitRecords[unit][slot].Valid == 1;
}

// A slot of a unit with no body is still shown, at point (0, 0).
int ShowArtImpact(int unit, int slot, int dodge) {
  if (unit < kFirstArtUnit || unit > kLastArtUnit || slot < 0 || slot >= kHitRecordSlots) {
    return kNoEffect;
  }
  int x = 0, y = 0;
  ArtImpactPoint(BattleUnits[unit].SpriteEffect, &x, &y);
  const HitRecord& h = HitRecords[unit][slot];
  // State 1 is a landed hit: its conditions spawn first, only when Condition1 is above 0, and then
  // the reaction. Any other state shows as a miss.
  if (h.State == 1) {
    if (h.Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
    return SpawnTargetReaction(unit, slot, x, y, 0);
  }
  return SpawnMissEffect(unit, dodge, slot, x, y);
}

namespace {

// A slot waiting for its frame; Stamp 0 marks a free entry.
struct PendingArtSlot {
  int32_t Art, Stamp;
  int32_t Unit, Slot, Dodge;
  int32_t Left;  // frames until it lands
};

// An entry is free when its Stamp is 0, and a stamp of 0 never marks a live record.
PendingArtSlot gPendingSlots[kPendingArtSlotCount];

int IsPendingOf(const PendingArtSlot& p, int art) {
  // Matching both index and stamp means a pool entry reused by another record does not inherit
  // this record's slots.
  return p.Stamp != 0 && p.Art == art && Effects[art].Stamp == p.Stamp;
}

// Frees the entries whose record ended or was handed out again.
void DropStaleSlots() {
  for (PendingArtSlot& p : gPendingSlots) {
    if (p.Stamp == 0) continue;
    if (!IsEffectIndex(p.Art) || Effects[p.Art].Id <= 0 || Effects[p.Art].Stamp != p.Stamp) {
      p.Stamp = 0;
    }
  }
}

// Queues the slot for the running record; 0 when it cannot wait (no running
// record, or no free entry).
int QueueArtSlot(int unit, int slot, int dodge, int landsAfter) {
  const int art = CurrentEffectIndex;
  // A record with no stamp could never be told apart from a later occupant, so it cannot queue.
  if (!IsEffectIndex(art) || Effects[art].Id <= 0 || Effects[art].Stamp == 0) return 0;
  DropStaleSlots();
  for (PendingArtSlot& p : gPendingSlots) {
    if (p.Stamp != 0) continue;
    p = {art, Effects[art].Stamp, unit, slot, dodge, landsAfter};
    return 1;
  }
  return 0;
}

// The pool index of art; kNoEffect for a record outside the pool.
int IndexOf(const Effect& art) {
  // Works from the record's address, so a record that is not in the pool gets kNoEffect and
  // nothing is applied for it.
  const auto at = reinterpret_cast<uintptr_t>(&art);
  const auto first = reinterpret_cast<uintptr_t>(&Effects[0]);
  if (at < first || at >= first + sizeof(Effect) * kEffectCount) return kNoEffect;
  return static_cast<int>((at - first) / sizeof(Effect));
}

}  // namespace

int SpawnSlotCarrier(int id, int layer, int mode, int unit, int slot, int dodge, int landsAfter) {
  int index = SpawnEffectRecord(id, layer, mode);
  if (index != kNoEffect) return index;
  // A slot that cannot wait (landsAfter 0 or less, or a full queue) is shown at once, so the hit
  // is still applied.
  if (landsAfter <= 0 || !QueueArtSlot(unit, slot, dodge, landsAfter)) {
    ShowArtImpact(unit, slot, dodge);
  }
  // kNoEffect is returned even when the slot was queued, and the caller sees the same result
  // either way.
  return kNoEffect;
}

void ApplyDueArtSlots(Effect& art) {
  const int index = IndexOf(art);
  if (index == kNoEffect || art.HoldMark != 0) return;
  DropStaleSlots();
  for (PendingArtSlot& p : gPendingSlots) {
    // Left goes down before the check: an entry queued with 3 fires on the third unheld call.
    // Entries of other records are not counted down, because the test short-circuits.
    if (!IsPendingOf(p, index) || --p.Left > 0) continue;
    p.Stamp = 0;
    ShowArtImpact(p.Unit, p.Slot, p.Dodge);
  }
}

void ApplyArtSlotsLeft(const Effect& art) {
  const int index = IndexOf(art);
  if (index == kNoEffect) return;
  for (PendingArtSlot& p : gPendingSlots) {
    // Shows every entry of this record now, held or not, and whatever its Left.
    if (!IsPendingOf(p, index)) continue;
    p.Stamp = 0;
    ShowArtImpact(p.Unit, p.Slot, p.Dodge);
  }
}

int PendingArtSlots(int art) {
  int n = 0;
  for (const PendingArtSlot& p : gPendingSlots) {
    if (p.Stamp == 0) continue;
    // With -1 the entries are not checked against their records, so an entry of an ended record is
    // still counted until the next call drops it.
    if (art < 0 || IsPendingOf(p, art)) n++;
  }
  return n;
}

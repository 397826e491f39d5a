/*
 * Holds the pool of effect records and the context globals that are set before a record runs.
 * AllocateEffect hands out a free record that is zeroed and marked with a running stamp. A routine
 * that keeps another record's index can later ask KeptEffect whether that slot still holds the
 * same allocation. Clearing frees records by zeroing Id only. LoadEffectContext copies a record's
 * two units, their characters and their body records into the globals.
 */
#include "effects/effect_record.h"

#include <cstdint>
#include <cstring>

#include "effects/body_reactions.h"
#include "frame/draw.h"
#include "frame/globals.h"
#include "map/map_view.h"
#include "model/battle_records.h"
#include "platform/static_pages.h"

Effect Effects[kEffectRows];

int32_t CurrentEffectIndex;
int32_t ActingUnit;
int32_t TargetUnit;
int32_t ActingCharacter;
int32_t TargetCharacter;
int32_t ActingUnitSprite = kNoEffect;
int32_t TargetUnitSprite = kNoEffect;
int32_t SpawnedEffectIndex = kNoEffect;
int32_t ActiveEffectCount;
void (*EffectAllocatedHook)(int index) = nullptr;

namespace {
int32_t gNextStamp = 1;
}  // namespace

// Mode 0 scans up from 0. Mode 1 scans down from 799 and stops at 1, so it never hands out record
// 0. Any other mode finds nothing and takes the full-pool path.
int AllocateEffect(int mode) {
  int found = kNoEffect;
  if (mode == 0) {
    for (int i = 0; i < kEffectCount && found == kNoEffect; i++) {
      if (Effects[i].Id == 0) found = i;
    }
  } else if (mode == 1) {
    for (int i = kEffectCount - 1; i >= 1 && found == kNoEffect; i--) {
      if (Effects[i].Id == 0) found = i;
    }
  }
  if (found == kNoEffect) {
    SetWindowTitleText("efeover");
    return kNoEffect;
  }
  // The whole record is zeroed before stamping, so every field a spawner leaves unset starts at 0.
  std::memset(&Effects[found], 0, sizeof(Effect));
  Effects[found].Stamp = gNextStamp;
  // Stamps wrap from INT32_MAX back to 1 and skip 0, so 0 stays the "no record" stamp that
  // EffectStamp returns and KeptEffect rejects.
  gNextStamp = gNextStamp == INT32_MAX ? 1 : gNextStamp + 1;
  if (EffectAllocatedHook != nullptr) EffectAllocatedHook(found);
  return found;
}

int32_t EffectStamp(int index) {
  return IsEffectIndex(index) && Effects[index].Id > 0 ? Effects[index].Stamp : 0;
}

Effect* KeptEffect(int index, int32_t stamp) {
  if (stamp == 0 || !IsEffectIndex(index)) return nullptr;
  Effect& e = Effects[index];
  // A record freed and handed out again at the same index gets a new stamp. For example, a kept
  // stamp of 7 no longer matches a slot now stamped 8, so this returns nullptr.
  return e.Id > 0 && e.Stamp == stamp ? &e : nullptr;
}

void BringInEffectRecords() {
  // The static initialiser runs PopulateStaticTable only on the first call; later calls do
  // nothing.
  static const bool populated = (PopulateStaticTable(Effects), true);
  (void)populated;
}

void ClearAllEffects() {
  BringInEffectRecords();
  // Only Id is zeroed here; the other words stay until AllocateEffect zeroes the record.
  for (int i = 0; i < kEffectCount; i++) Effects[i].Id = 0;
  ForgetParryHold();
  // No map effect is left to lift the dimming it laid over the map.
  MapDimmed = 0;
}

void ClearEffectsExceptHeld() {
  // With QuitFlag 1, every record is left running as it is.
  if (QuitFlag == 1) return;
  ClearAllEffects();
}

namespace {

// The body record of a fighter; units 1..12 only, and only a real index.
int BodyOfUnit(int unit) {
  if (!IsBattleUnit(unit)) return kNoEffect;
  int body = BattleUnits[unit].SpriteEffect;
  return IsEffectIndex(body) ? body : kNoEffect;
}

}  // namespace

void LoadEffectContext(const Effect& e) {
  // A unit-free record leaves the globals exactly as the previous record set them.
  if (e.UnitFree == 1) return;
  // Map effects carry a division or a cell in the unit fields.
  if (e.ActingUnit < 0 || e.ActingUnit >= kBattleUnitRows) return;
  if (e.TargetUnit < 0 || e.TargetUnit >= kBattleUnitRows) return;
  ActingUnit = e.ActingUnit;
  TargetUnit = e.TargetUnit;
  ActingCharacter = BattleUnits[ActingUnit].Character;
  TargetCharacter = BattleUnits[TargetUnit].Character;
  ActingUnitSprite = BodyOfUnit(ActingUnit);
  TargetUnitSprite = BodyOfUnit(TargetUnit);
}

void ClearEffectRecords() {
  const StaticPages pages(Effects);  // records on untouched pages are zero
  for (int i = 0; i < kEffectCount; i++) {
    // 50 * 4 is the size of the first 50 int32 words, Id through Reserved49, which stops short of
    // Stamp and Spare51.
    pages.ClearRow(Effects[i], 50 * 4);
  }
}

// A kNoEffect index stores stamp 0, which KeptEffect always rejects.
void KeepEffect(int index, int32_t* indexWord, int32_t* stampWord) {
  *indexWord = index;
  *stampWord = EffectStamp(index);
}

/*
 * Runs effect records layer by layer and answers whether effect waits are over. A static
 * RoutineTable fills EffectRoutines by id at start-up. RunEffectLayer and RunSortedEffectLayer
 * load each record's context and call RunEffect, which dispatches on the id through three ranges.
 * Layer passes are counted so that IsSceneEffectWaitOver, registered as EffectWaitOverHook at
 * start-up, can end a wait when no pass ran.
 */
#include "effects/effect_layers.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_registry.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/hit_marks.h"
#include "effects/map_effects.h"
#include "effects/number_popups.h"
#include "effects/position_steps.h"
#include "effects/unit_body.h"
#include "effects/utility_effects.h"
#include "effects/weapon_shots.h"
#include "effects/weapon_strikes.h"
#include "frame/frame_loop.h"
#include "platform/platform.h"

namespace {

constexpr int kSortedLayer = 5;
constexpr int kResetPass = 99;

void RunRecord(int index) {
  CurrentEffectIndex = index;
  LoadEffectContext(Effects[index]);
  RunEffect();
}

// Routines by id.
struct RoutineTable {
  RoutineTable() {
    EffectRoutines[0] = nullptr;
    EffectRoutines[1] = UpdateGenericSprite;
    EffectRoutines[kBodyEffectId] = UpdateUnitBody;
    EffectRoutines[kAfterimageEffectId] = UpdateAfterimage;
    EffectRoutines[kAttachedFlashEffectId] = UpdateAttachedFlash;
    EffectRoutines[kHitReactionEffectId] = UpdateHitReaction;
    EffectRoutines[kDodgeEffectId] = UpdateDodge;
    EffectRoutines[kGuardReactionEffectId] = UpdateGuardReaction;
    EffectRoutines[kConditionPuffEffectId] = UpdateConditionPuff;
    EffectRoutines[kRecoveryFlashEffectId] = UpdateRecoveryFlash;
    EffectRoutines[kItemIconEffectId] = UpdateItemIcon;
    EffectRoutines[kNullifyReactionEffectId] = UpdateNullifyReaction;
    EffectRoutines[kNumberPopupEffectId] = UpdateNumberPopup;
    EffectRoutines[kLabelPopupEffectId] = UpdateLabelPopup;
    EffectRoutines[kEntranceHopId] = UpdateEntranceHop;
    EffectRoutines[kEntranceFadeId] = UpdateEntranceFade;
    EffectRoutines[kEntranceLightId] = UpdateEntranceLight;
    EffectRoutines[kDownFallEffectId] = UpdateDownFall;
    EffectRoutines[kItemGrowthEffectId] = UpdateItemGrowth;
    EffectRoutines[kWeaponGlowEffectId] = UpdateWeaponGlow;
    EffectRoutines[kCoverStepEffectId] = UpdateCoverStep;
    EffectRoutines[kReturnStepEffectId] = UpdateReturnStep;
    EffectRoutines[kStanceAuraEffectId] = UpdateStanceAura;
    for (int id = kFirstReservedEffectId; id <= kLastReservedEffectId; id++) {
      EffectRoutines[id] = UpdateReservedEffect;
    }
    RegisterMapEffectRoutines();
    RegisterWeaponShotRoutines();
    RegisterWeaponStrikeRoutines();
    RegisterArtRoutines();
  }
};

// The first id of each range the dispatcher tests, and one past its last.
struct IdRange {
  int first, end;
};
constexpr IdRange kIdRanges[] = {{1, 100}, {100, 200}, {200, kLastEffectId + 1}};

}  // namespace

EffectRoutine EffectRoutines[kLastEffectId + 1];
// Built during static initialization after EffectRoutines, in declaration order. The Register
// calls in its constructor then fill the ids beyond the ones set by hand.
static const RoutineTable kRoutineTable;

void RunEffect() {
  if (!IsEffectIndex(CurrentEffectIndex)) return;
  Effect& e = Effects[CurrentEffectIndex];
  // The id is read afresh for each range: a routine handing its record to a
  // higher id has that routine run in the same call.
  // A record whose id has no routine ends, so no wait hangs on it.
  if (e.Id > 0 && e.Id <= kLastEffectId && EffectRoutines[e.Id] == nullptr) e.Id = 0;
  // A routine that moves its record from id 5 to id 150 has the id 150 routine run in this same
  // call. A move into a lower range waits for the next call.
  for (const IdRange& range : kIdRanges) {
    int id = e.Id;
    if (id >= range.first && id < range.end && EffectRoutines[id] != nullptr) {
      EffectRoutines[id](e);
    }
  }
  // Brightness is reset after each record so that one routine's setting does not carry into the
  // next record.
  SetDrawBrightness(255, 255, 255);
}

namespace {
// Layer passes run so far; a wait ends when no pass ran since its last look,
// since no record could then ever finish (a scene without effect layers).
uint32_t gLayerPasses = 0;
uint32_t gPassesAtLastWaitCheck = 0;
}  // namespace

void RunEffectLayer(int layer) {
  BringInEffectRecords();
  gLayerPasses++;
  // Records run in index order. A record spawned into this layer during the pass runs in the same
  // pass if its index is higher, and on the next pass if lower.
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id <= 0 || Effects[i].Layer != layer) continue;
    RunRecord(i);
  }
}

int HasLayerEffects(int layer) {
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id > 0 && Effects[i].Layer == layer) return 1;
  }
  return 0;
}

void RunSortedEffectLayer(int key) {
  gLayerPasses++;
  // The reset pass runs no record: it clears every Drawn flag and recounts live records into
  // ActiveEffectCount.
  if (key == kResetPass) {
    ReleaseOrphanedParryHold();
    ActiveEffectCount = 0;
    for (int i = 0; i < kEffectCount; i++) {
      Effects[i].Drawn = 0;
      if (Effects[i].Id > 0) ActiveEffectCount++;
    }
    return;
  }
  if (key != kSortedLayer) return;
  // Each round picks the undrawn record with the smallest Y, taking the lowest index on ties, so
  // records at Y 30, 10 and 20 run as 10, 20, 30. Drawn stays set until the reset pass, so each
  // record runs once per cycle of passes.
  for (int run = 0; run < kEffectCount; run++) {
    int pick = kNoEffect;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& e = Effects[i];
      if (e.Id <= 0 || e.Layer != kSortedLayer || e.Drawn != 0) continue;
      if (pick == kNoEffect || e.Y < Effects[pick].Y) pick = i;
    }
    if (pick == kNoEffect) return;
    Effects[pick].Drawn = 1;
    RunRecord(pick);
  }
}

void RunBattleFieldLayers() {
  RunEffectLayer(1);
  RunBattleEffectPasses();
  RunEffectLayer(6);
}

void RunBattleEffectPasses() {
  RunEffectLayer(3);
  RunSortedEffectLayer(kSortedLayer);
  RunEffectLayer(0);
  RunEffectLayer(2);
  RunEffectLayer(4);
  // The reset ends the sequence, so the next cycle's sorted pass starts with every record undrawn.
  RunSortedEffectLayer(kResetPass);
}

int HasBlockingEffect() {
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id > 0 && Effects[i].WaitClass == 2) return 1;
  }
  return 0;
}

int IsEffectWaitOver(int count) {
  if (count == -2) return !HasBlockingEffect();
  // Counts other than -2 and -3 end the wait at once. A count of -3 waits until every live record
  // has wait class 1.
  if (count != -3) return 1;
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id > 0 && Effects[i].WaitClass != 1) return 0;
  }
  return 1;
}

int IsSceneEffectWaitOver(int count) {
  // Two checks with no layer pass between them report the wait as over, and so does a first check
  // made before any pass.
  const bool stalled = gLayerPasses == gPassesAtLastWaitCheck;
  gPassesAtLastWaitCheck = gLayerPasses;
  return stalled ? 1 : IsEffectWaitOver(count);
}

[[maybe_unused]] static const int kWaitHookRegistered =
    (EffectWaitOverHook = IsSceneEffectWaitOver, 1);

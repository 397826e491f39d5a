/*
 * Shows an art's hits in place. The actor's body glows for frames 0..9. From frame 10, one hit
 * slot is resolved on each frame where Phase is back at 0, covering every unit that slot targets.
 * ResolveSlot advances Param1 slot by slot; when nothing is left it sets the timer to 100, so
 * UpdateDirectArtEffect100 finishes at kDirectArtEndTimer and clears the actor's Acting flag.
 * UpdateSupportGlowEffect115 is the brief record that ResolveSlot spawns for a landed kind 2 or 3
 * art, with the art in Param1.
 */
#include "effects/arts/direct_art_display.h"

#include "effects/arts/art_name_popup.h"
#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "story/battle_lines.h"

namespace {

constexpr int kAttackArt = 1;
constexpr int kGlowTrail = 2;

int IsActorUnit(int unit) { return unit >= kFirstArtUnit && unit <= kLastArtUnit; }

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// The label starts at timer -4; when no record is free it is skipped.
void MissLabel(int unit, int image) {
  int index = SpawnEffectRecord(kLabelPopupEffectId, 2, 0);
  if (index == kNoEffect) return;
  Effects[index].Timer = -4;
  Effects[index].ActingUnit = unit;
  Effects[index].Image = image;
  Effects[index].WaitClass = 1;
}

// A line pops up only when the roll answers exactly 1.
void BattleLinePopup(int unit, int actor) {
  if (RollBattleLine(BattleUnits[unit].Character, kDirectArtLineSituation) != 1) return;
  SpawnLinePopup(unit, actor, 0, kDirectArtLineSituation, 4);
}

// Slot Param1 on every unit valid for it, in unit order; then the next slot,
// or the tail once the art's hit count is reached.
void ResolveSlot(Effect& e) {
  const int s = e.Param1;
  const int actor = e.ActingUnit;
  // The actor's glow trail from frames 0..9 is cleared on every slot.
  if (Effect* body = ArtBody(ActingUnitSprite)) BodyGlow(*body) = 0;
  int remembered = 0;
  for (int i = kFirstArtUnit; i <= kLastArtUnit; i++) {
    if (!IsArtTargetSlot(i, s)) continue;
    const HitRecord& h = HitRecords[i][s];
    const int art = h.Art;
    const int kind = ArtDefinitionOf(art).Kind;
    // remembered ends as the art of the last target in unit order and sets the hit count below; it
    // stays 0 when the slot reached nobody.
    remembered = art;
    if (h.State == 1 && kind == kAttackArt) {
      const int codes[2] = {h.Condition1, h.Condition2};
      const int values[2] = {h.Condition1Value, h.Condition2Value};
      for (int c = 0; c < 2; c++) {
        // Only condition codes 13 to 19 give a number popup, each with its own value.
        if (codes[c] < 13 || codes[c] > 19) continue;
        SpawnNumberPopup(i, values[c], 0, -4, 0);
      }
      Sound(h.Reaction == 0 ? 53 : 98);
      SpawnTargetReaction(i, s, 0, 0, 0);
    } else if (h.State == 1 && (kind == 2 || kind == 3)) {
      if (ApplySupportHitHook != nullptr) ApplySupportHitHook(actor, i, s);
      int index = SpawnEffectRecord(kSupportGlowEffectId, 0, 0);
      if (index != kNoEffect) {
        Effects[index].ActingUnit = i;
        Effects[index].Param1 = art;
      }
    } else if (kind == kAttackArt) {
      Effect* target = ArtBody(TargetUnitSprite);
      if (h.State == 0) {
        if (target != nullptr) BodyPose(*target) = 4;
        MissLabel(i, kMissLabelImage);
        Sound(50);
      } else if (h.State == -1) {
        if (target != nullptr) BodyPose(*target) = 13;
        MissLabel(i, kNullifiedLabelImage);
        Sound(77);
      }
      BattleLinePopup(i, actor);
    }
  }
  e.Param1++;
  // A slot that fell on nobody (its fighter gone) does not end the display
  // while a later slot still holds a hit.
  int more = 0;
  // Only an empty slot triggers the lookahead. For example, if slot 2 is empty and slot 4 has a
  // target, more becomes 1, so the first end condition below is false whatever the hit count.
  if (remembered == 0) {
    for (int slot = e.Param1; slot < kHitRecordSlots && !more; slot++) {
      for (int i = kFirstArtUnit; i <= kLastArtUnit && !more; i++) more = IsArtTargetSlot(i, slot);
    }
  }
  // Timer 100 lies outside the 10..99 window, so no further slot resolves, and the caller counts
  // on to kDirectArtEndTimer. Reaching kHitRecordSlots ends it in any case.
  if ((!more && e.Param1 >= ArtDefinitionOf(remembered).HitCount) || e.Param1 >= kHitRecordSlots) {
    e.Timer = 100;
    e.WaitClass = 0;
  }
}

}  // namespace

void UpdateDirectArtEffect100(Effect& e) {
  // Called for its marks and gauges only: the display never waits.
  WaitArtTurn(0, 0, 20);
  // Holding freezes the timer, the phase and every timed step, but the end check below still runs.
  const int held = e.HoldMark == 1;
  const int actor = e.ActingUnit;
  if (e.Timer == 0 && !held) {
    if (IsActorUnit(actor)) BattleUnits[actor].Acting = 1;
    Sound(66);
  }
  if (e.Timer >= 0 && e.Timer <= 9 && !held) {
    if (Effect* body = ArtBody(ActingUnitSprite)) {
      BodyGlow(*body) = kGlowTrail;
      BodyPose(*body) = 1;
    }
  }
  // Phase first advances after frame 10 is counted, so the first slot resolves at frame 10.
  if (e.Timer >= 10 && e.Timer <= 99 && e.Phase == 0 && !held) ResolveSlot(e);
  if (!held) {
    e.Timer++;
    if (e.Timer > 10) e.Phase = IncrementWrapped(e.Phase, 2);
  }
  if (e.Timer >= kDirectArtEndTimer) {
    e.Id = 0;
    if (IsActorUnit(actor)) BattleUnits[actor].Acting = 0;
  }
}

void UpdateSupportGlowEffect115(Effect& e) {
  const int held = e.HoldMark == 1;
  Effect* body = ArtBody(ActingUnitSprite);
  if (e.Timer == 0 && !held) {
    const ArtDefinition& art = ArtDefinitionOf(e.Param1);
    int glow = 0, sound = 0;
    if (art.Kind == 2) {
      glow = art.Side == 1 ? 105 : 300;
      sound = art.Side == 1 ? 71 : 64;
    } else if (art.Kind == 3) {
      glow = 110;
      sound = 65;
    }
    if (body != nullptr && glow != 0) BodyGlow(*body) = glow;
    if (sound != 0) Sound(sound);
  }
  // Glow and sound are chosen once at timer 0: kind 2 on side 1 gives 105 and 71, other kind 2
  // gives 300 and 64, kind 3 gives 110 and 65, and any other kind gives nothing. The glow is
  // cleared at 6 and the record freed after frame 6.
  if (e.Timer == 6 && !held && body != nullptr) BodyGlow(*body) = 0;
  if (!held) e.Timer++;
  if (e.Timer > 6) e.Id = 0;
}

/*
 * Helpers that several art animations share, all working on the global effect pool, the acting and
 * target bodies, and the hit records. The spawning helpers skip an item when the pool has no room,
 * so fewer records than asked for may appear. Hits reach the battle rules through LandArtHit or
 * ApplySupportHitHook. UpdateItemThrowArt is a complete per-frame routine driven by the record's
 * timer: throw pose at 0, release at 10, arc through 27, burst at 27, hits at 28, and the end at
 * 50.
 */
#include "effects/arts/art_parts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "platform/platform.h"

namespace {

constexpr int kSpecialPanel = 99;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Sets the timer past any frame a routine checks and frees the record.
void EndRecord(Effect& e) {
  e.Timer = 300;
  e.Id = 0;
}

}  // namespace

// The destination is the acting body's position at the time of the spawn, kept in ScaleRate and
// ScaleRateY; without an acting body the orbs aim at their own start point.
int SpawnHomingOrbs(int x, int y, int tint, int fast) {
  const Effect* actor = ArtBody(ActingUnitSprite);
  const int toX = actor != nullptr ? actor->X : x;
  const int toY = actor != nullptr ? actor->Y : y;
  int made = 0;
  for (int k = 0; k < kHomingOrbCount; k++) {
    const int index = SpawnEffectRecord(kDrainOrbEffectId, 2, 0);
    // A full pool skips that orb, so the count returned can be below kHomingOrbCount.
    if (index == kNoEffect) continue;
    Effect& o = Effects[index];
    // Starting timers of 0 to -4 stagger the orbs' departures.
    o.Timer = -RandomRange(0, 4);
    o.X = x;
    o.Y = y;
    o.ScaleRate = toX;
    o.ScaleRateY = toY;
    o.Image = kHomingOrbImage;
    o.ScaleX = RandomRange(6, 16);
    o.Tint = tint;
    o.Param1 = fast;
    made++;
  }
  return made;
}

void SpawnRadialSparkBurst(const Effect& record, int first, int length, int tint) {
  const Effect* body = ArtBody(ActingUnitSprite);
  if (body == nullptr || record.HoldMark != 0) return;
  const int x = body->X + (body->Mirror == 0 ? -14 : 5);
  const int y = body->Y - 10;
  const int t = record.Timer;
  // On the first frame, twelve sparks go out 30 degrees apart with up to 4 degrees of jitter, and
  // about half spin the other way, plus one stretched glow that outlives them by 5 frames.
  if (t == first) {
    for (int i = 0; i < 12; i++) {
      const int image = 4 + RollRandom(3);
      const int angle = 30 * i + RandomRange(-4, 4);
      const int scale = RandomRange(40, 60);
      int spin = RandomRange(5, 15);
      if (RollRandom(100) >= 50) spin = -spin;
      const int delay = RandomRange(1, 3);
      if (Effect* s =
              SpawnArtSprite(2, x, y, image, kAdditiveBlend, scale, 250, 50, tint, length, delay)) {
        s->Angle = angle;
        s->StartFade = 2;
        s->Param3 = 1;
        s->EndFade = 11;
        s->Param1 = spin;
      }
    }
    if (Effect* g = SpawnArtSprite(2, x, y, 1, kAdditiveBlend, 5, 250, 50, tint, length + 5, 0)) {
      g->ScaleY = 20;
      g->ScaleRate = 5;
      g->StartFade = 1;
      g->ScaleCurve = 13;
      g->Param3 = 1;
      g->EndFade = 6;
    }
  }
  // The range is inclusive, so with first 10 and length 20 a flash spawns on frames 10 to 30, 21
  // in all.
  if (t >= first && t <= first + length) {
    if (Effect* f = SpawnArtSprite(2, x, y, 111, kAdditiveBlend, RandomRange(10, 20), 150, 50, tint,
                                   8, 0)) {
      f->ScaleRate = 20;
    }
  }
  // The subtractive dark ring marks both the start and the end of the burst.
  if (t == first || t == first + length) {
    if (Effect* r = SpawnArtSprite(2, x, y, 111, kSubtractiveBlend, 10, 200, 200, 0, 8, 0)) {
      r->ScaleRate = 50;
    }
  }
}

// Same x as ArtImpactPoint, but y is taken from the body's shadow line, so the hit sits at its
// feet.
bool ArtGroundPoint(int body, int* x, int* y) {
  Effect* b = ArtBody(body);
  if (b == nullptr) return false;
  *x = b->X + (40 - BodyWidth(*b)) / 2 - 6;
  *y = BodyShadowY(*b) + (40 - BodyHeight(*b)) / 2;
  return true;
}

// Every valid target gets a recovery flash carrying slot 0's amount; the support is handed to the
// rules even when the pool had no room for the flash.
void SupportEveryTarget(int actor, int style) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, 0)) continue;
    const int index = SpawnEffectRecord(kRecoveryFlashEffectId, 0, 0);
    if (index != kNoEffect) {
      Effects[index].ActingUnit = u;
      Effects[index].Param1 = style;
      Effects[index].Param2 = HitRecords[u][0].Amount;
    }
    if (ApplySupportHitHook != nullptr) ApplySupportHitHook(actor, u, 0);
  }
}

// The arts come in groups of four that share a tint; any art outside these groups gives 0.
int StatusArtTint(int art) {
  switch (art) {
    case 10:
    case 22:
    case 30:
    case 36:
      return 5;
    case 18:
    case 23:
    case 31:
    case 37:
      return 15;
    case 19:
    case 24:
    case 32:
    case 38:
      return 10;
    case 20:
    case 25:
    case 33:
    case 39:
      return 20;
    case 21:
    case 26:
    case 34:
    case 40:
      return 25;
    default:
      return 0;
  }
}

void ApplyLandedSupport(int unit) {
  // Only a landed slot (State 1) is applied; misses and invalid slots are ignored.
  if (!IsArtTargetSlot(unit, 0) || HitRecords[unit][0].State != 1) return;
  if (ApplySupportHitHook != nullptr) ApplySupportHitHook(ActingUnit, unit, 0);
}

// Example: with last 40 the record lives through timer 40 and ends on the step that makes it 41; a
// held record never reaches that step.
void AdvanceArtRecord(Effect& e, int last) {
  if (e.HoldMark != 1) e.Timer++;
  if (e.Timer > last) e.Id = 0;
}

// k = (t - 1) % 20 picks the shade: t 1 to 8, 21 to 28 and 41 to 48 set shades, with sound on t 1,
// 21 and 41; example t 23 gives k 2 and shade 14.
void FlashFallBackdrop(int t) {
  if (t < 1 || t > 48) return;
  static constexpr int kShades[] = {34, 24, 14, 4, 14, 24, 34, 1};
  const int k = (t - 1) % 20;
  if (k >= 8) return;
  if (k == 0) Sound(118);
  BattleState.BackdropShade = kShades[k];
}

// Example: a big body 48 high has a counted width of 32 and is lowered by (48 - 32) / 2 = 8
// pixels.
bool ArtGatheringPoint(int unit, int down, int* x, int* y) {
  if (unit < kFirstArtUnit || unit > kLastArtUnit) return false;
  Effect* body = ArtBody(BattleUnits[unit].SpriteEffect);
  if (body == nullptr) return false;
  const int c = BattleUnits[unit].Character;
  const int big = IsCharacterId(c) && CharacterStates[c].SpriteVariant > 0;
  const int height = BodyHeight(*body);
  const int width = big ? 32 : BodyWidth(*body);
  *x = body->X + (body->Mirror == 1 ? 30 : 25) - width;
  *y = body->Y + down - height + (big ? (height - 32) / 2 : 0);
  return true;
}

void FaceActorAndTarget() {
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  // A missing body, or an actor that is its own target, leaves both facings unchanged.
  if (actor == nullptr || target == nullptr || actor == target) return;
  const int left = actor->X < target->X ? 1 : 0;
  actor->Mirror = left;
  // A downed target keeps its facing so its fallen pose is not flipped.
  const int down = TargetUnit >= kFirstArtUnit && TargetUnit <= kLastArtUnit &&
                   BattleUnits[TargetUnit].Down != 0;
  if (!down) target->Mirror = 1 - left;
}

void LandAreaHits(int slot, int motion, int duration, int dodge) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, slot)) continue;
    int x = 0, y = 0;
    ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
    int reaction = kNoEffect;
    LandArtHit(u, slot, x, y, 0, 0, dodge, &reaction);
    // Only a real reaction record can take the motion and duration.
    if (!IsEffectIndex(reaction)) continue;
    Effects[reaction].Param1 = motion;
    if (duration >= 0) Effects[reaction].Duration = duration;
  }
}

void UpdateItemThrowArt(Effect& e, int thrownItem, void (*burst)(int x, int y)) {
  // While the turn wait answers 1, the routine stops before anything else, including advancing the
  // timer.
  if (WaitArtTurn(0, 0, 35) == 1) return;
  BattleState.FocusedUnit = kSpecialPanel;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  // forward is +1 for a mirrored actor and -1 otherwise, and it signs every horizontal step below.
  const int forward = actor != nullptr && actor->Mirror == 1 ? 1 : -1;
  if (t == 0) {
    Sound(66);
    if (actor != nullptr) {
      BodyPose(*actor) = 26;
      actor->X -= 5 * forward;
      if (IsCharacterId(ActingCharacter) && CharacterProfiles[ActingCharacter].EffectVariant != 0) {
        e.X = actor->X - 4;
        e.Y = actor->Y - 2;
      } else {
        e.X = actor->X + (forward == 1 ? 3 : -10);
        e.Y = actor->Y - 10;
      }
      // The icon's index and stamp are kept so that later frames move it only while that same
      // record is still alive.
      const int index = SpawnEffectRecord(kItemIconEffectId, 3, 0);
      e.Param1 = index;
      e.Reserved23 = EffectStamp(index);
      if (index != kNoEffect) {
        Effects[index].X = e.X;
        Effects[index].Y = e.Y;
        Effects[index].Duration = 28;
        Effects[index].Param1 = thrownItem;
      }
    } else {
      // Without an actor no item is spawned, and Param1 holds kNoEffect.
      e.Param1 = kNoEffect;
    }
  }
  if (t == 10 && actor != nullptr) {
    actor->X += 5 * forward;
    const int index = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
    if (index != kNoEffect) {
      Effect& f = Effects[index];
      f.Duration = 6;
      f.AltImage1 = forward == 1 ? 0 : -25;
      f.AltImage2 = -15;
      f.Mirror = actor->Mirror;
      f.ActingUnit = e.ActingUnit;
      f.Image = 98;
      f.Blend = kAdditiveBlend;
      f.Alpha = f.Param2 = 220;
      f.ScaleX = 40;
      f.Param3 = 87;
      f.EndFade = 1;
    }
  }
  if (t == 11) Sound(108);
  if (t >= 10 && t <= 27) {
    if (actor != nullptr) BodyPose(*actor) = 27;
    // Arc: 8 pixels forward a frame for 18 frames (144 pixels), up 6 a frame on frames 10 to 15,
    // level on 16 and 17, and down 6 a frame on frames 18 to 27, while spinning 36 degrees a
    // frame.
    if (Effect* item = KeptEffect(e.Param1, e.Reserved23)) {
      item->X += 8 * forward;
      if (t <= 15) item->Y -= 6;
      if (t >= 18) item->Y += 6;
      item->Angle += 36;
      if (item->Angle >= 360) item->Angle -= 360;
    }
  }
  // The burst's y is fixed at 300 whatever the target's height.
  if (t == 27 && target != nullptr) burst(target->X, 300);
  if (t == 28) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      // With a main target, every hit lands at its x; without one, each unit's hit goes to that
      // unit's own impact point.
      int x = target != nullptr ? target->X : 0, y = 300;
      if (target == nullptr) ArtImpactPoint(BattleUnits[u].SpriteEffect, &x, &y);
      LandArtHit(u, 0, x, y, 2, 20, 0);
    }
  }
  if (t == 50) {
    if (target != nullptr) BodyGlow(*target) = 0;
    // The art is released before the record ends, and the return skips the Phase and timer steps
    // below.
    ReleaseArt(e, 0);
    return EndRecord(e);
  }
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

/*
 * Updaters for the spell records: three recoveries, the stat art, the orb art, and the homing orb
 * it launches. Each art waits its turn with WaitArtTurn and takes the casting pose and aura
 * through CastingStart. It dresses the target body with sprites and glow on one frame and settles
 * the outcome on a later one. The orb art instead launches a separate homing-orb record on timer
 * 10 and keeps its index and stamp in its own fields. On each later unheld frame it checks that
 * record; once the orb is gone, it explodes at the target and shows every outcome.
 */
#include "effects/arts/spell_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "platform/platform.h"

namespace {

constexpr int kRingImage = 1;
constexpr int kColumnImage = 67;
constexpr int kBlessingSparkImage = 68;
constexpr int kOrbImage = 70;
constexpr int kFlameImage = 71;
constexpr int kSmokeImage = 63;
constexpr int kOrbSparkImage = 73;
constexpr int kStandPose = 1;
constexpr int kDarkenedPose = 5;
constexpr int kWhiteGlow = 100;
constexpr int kDarkGlow = 300;
constexpr int kExplosionY = 300;
constexpr int kOrbArrival = 100;
constexpr int kOrbSpeed = 25;

// Only a HoldMark of exactly 1 holds these records; any other value lets them run.
int Held(const Effect& e) { return e.HoldMark == 1; }

Effect* TargetBody() { return ArtBody(TargetUnitSprite); }

void SetActingPose(int pose) {
  if (Effect* body = ArtBody(ActingUnitSprite)) BodyPose(*body) = pose;
}

void SetTargetGlow(int glow) {
  if (Effect* body = TargetBody()) BodyGlow(*body) = glow;
}

// The frame the recovery arts share: the casting pose at 0 and the aura at 2.
void CastingStart(Effect& e, int tint) {
  if (e.Timer == 0) SetActingPose(kCastingPose);
  if (!Held(e) && e.Timer == 2) SpawnCastingAura(tint, 100);
}

// Gives 0 when slot 0 of the target is not a valid art target, and otherwise its State. The status
// art treats 1 as landed.
int TargetSlotState() {
  return IsArtTargetSlot(TargetUnit, 0) ? HitRecords[TargetUnit][0].State : 0;
}

// Kept orb index and its stamp in the orb art's own record.
int32_t& KeptOrbStamp(Effect& e) { return e.Reserved23; }

// Ten flame-and-smoke pairs. The first sits at the centre with scale 100, step 25, no delay and
// sound 73. The rest are scattered up to 15 pixels sideways and -30 to +30 vertically in steps of
// 3, delayed 0-5 frames, with scale 20-30 and step 20. Each smoke is 30 scale larger than its
// flame, subtractive, and rises 3 pixels a frame.
void SpawnExplosion(int x, int y) {
  for (int i = 0; i < 10; i++) {
    const int angle = StdRand() % 360;
    int fx = x, fy = y, delay = 0, scale = 100, step = 25;
    if (i > 0) {
      fx = x + StdRand() % 31 - 15;
      fy = y + (StdRand() % 21) * 3 - 30;
      delay = StdRand() % 6;
      scale = 20 + StdRand() % 11;
      step = 20;
    }
    if (Effect* f =
            SpawnArtSprite(2, fx, fy, kFlameImage, kAdditiveBlend, scale, 240, 240, 0, 8, delay)) {
      f->AltImage1 = kFlameImage + 1;
      f->Angle = angle;
      f->ScaleRate = step;
      if (i == 0) f->StartSound = 73;
    }
    const int smokeAngle = StdRand() % 360;
    if (Effect* s = SpawnArtSprite(2, fx, fy, kSmokeImage, kSubtractiveBlend, scale + 30, 150, 150,
                                   0, 8, delay)) {
      s->Angle = smokeAngle;
      s->ScaleRate = step;
      s->VelocityY = -3;
    }
  }
}

// The explosion's outcome on every unit holding a valid first slot.
void ShowOrbImpacts() {
  // Outcomes are read straight from State: 1 gives a reaction at (0, 0), anything else a miss.
  // LandArtHit is not used here.
  for (int unit = kFirstArtUnit; unit <= kLastArtUnit; unit++) {
    if (!IsArtTargetSlot(unit, 0)) continue;
    if (HitRecords[unit][0].State == 1) {
      SpawnTargetReaction(unit, 0, 0, 0, 0);
    } else {
      SpawnMissEffect(unit, -1, 0, 0, 0);
    }
  }
}

// The orb art's hand: the body's home centre when casting from the centre.
bool OrbHandPoint(int* x, int* y) {
  const Effect* body = ArtBody(ActingUnitSprite);
  if (body == nullptr) return false;
  if (ActingCastsAtCentre()) {
    Effect& b = Effects[ActingUnitSprite];
    *x = BodyHomeX(b) - 4;
    *y = BodyHomeY(b) - 2;
    return true;
  }
  return CastingHandPoint(x, y);
}

// Param1 and the stamp are cleared first, so a failed hand point or spawn leaves no index of an
// earlier orb. The orb starts at the hand at half scale. It is aimed at the target body's x, or
// its own x when there is no target body, on row kExplosionY.
void LaunchOrb(Effect& e) {
  e.Param1 = kNoEffect;
  KeptOrbStamp(e) = 0;
  int x = 0, y = 0;
  if (!OrbHandPoint(&x, &y)) return;
  const Effect* target = TargetBody();
  const int orb = SpawnEffectRecord(kHomingOrbEffectId, 2, 0);
  if (orb != kNoEffect) {
    Effect& o = Effects[orb];
    o.X = x;
    o.Y = y;
    o.Duration = 20;
    o.ScaleX = 50;
    o.Param1 = target != nullptr ? target->X : x;
    o.Param2 = kExplosionY;
    o.ActingUnit = e.ActingUnit;
    o.TargetUnit = e.TargetUnit;
    e.Param1 = orb;
    KeptOrbStamp(e) = EffectStamp(orb);
  }
  if (Effect* s = SpawnArtSprite(2, x, y, kOrbSparkImage, kAdditiveBlend, 10, 220, 220, 5, 8, 3)) {
    s->AltImage1 = 75;
    s->Angle = 90;
    s->ScaleRate = 20;
    s->StartSound = 59;
    // The actor body exists here, because OrbHandPoint returns true only when there is one.
    s->Mirror = ArtBody(ActingUnitSprite)->Mirror;
  }
  for (int i = 0; i < 5; i++) {
    if (Effect* p = SpawnArtSprite(2, x, y, kRingImage, kAdditiveBlend, 10 + StdRand() % 11, 100,
                                   100, 5, 6, i)) {
      p->ScaleRate = 10;
    }
  }
}

}  // namespace

// The flash and the support need a valid slot 0. The release runs either way, so the action still
// ends.
void ShowRecoveryImpact(Effect& e) {
  const int target = TargetUnit;
  if (IsArtTargetSlot(target, 0)) {
    const int flash = SpawnEffectRecord(kRecoveryFlashEffectId, 2, 0);
    if (flash != kNoEffect) {
      Effects[flash].ActingUnit = target;
      Effects[flash].Param2 = HitRecords[target][0].Amount;
    }
    ApplyLandedSupport(target);
  }
  ReleaseArt(e, 0);
}

// On 18, eight rings appear at the target body, delayed 0-7, with sound 70 on the first. The
// impact comes on 30, and AdvanceArtRecord ends the record with 34.
void UpdateHealArt(Effect& e) {
  if (WaitArtTurn(18, 30, 20) == 1) return;
  CastingStart(e, 0);
  if (!Held(e) && e.Timer == 18) {
    if (Effect* t = TargetBody()) {
      for (int i = 0; i < 8; i++) {
        Effect* r = SpawnArtSprite(2, t->X - 4, t->Y - 2, kRingImage, kAdditiveBlend,
                                   100 + StdRand() % 11, 70, 70, 0, 5, i);
        if (r == nullptr) continue;
        r->ScaleRate = 10;
        r->ScaleCurve = 2;
        if (i == 0) r->StartSound = 70;
      }
    }
  }
  if (!Held(e) && e.Timer == 30) ShowRecoveryImpact(e);
  AdvanceArtRecord(e, 34);
}

void UpdateStatusArt(Effect& e) {
  if (WaitArtTurn(16, 30, 20) == 1) return;
  CastingStart(e, 10);
  const int target = TargetUnit;
  const int art = IsArtTargetSlot(target, 0) ? HitRecords[target][0].Art : 0;
  if (!Held(e) && e.Timer == 18) {
    if (Effect* t = TargetBody()) {
      const int w = BodyWidth(*t), h = BodyHeight(*t);
      const bool lowering = art > 21;
      // Lowering arts (art above 21) start the columns on the other side and move them the other
      // way. For a body 40 high, (40 - 36) / 2 = 2 and 40 / 2 = 20, so lowering starts at Y - 18
      // moving +5 a frame, and raising starts at Y + 18 moving -5.
      const int y = lowering ? t->Y + (h - 36) / 2 - h / 2 : t->Y - (h - 36) / 2 + h / 2;
      if (lowering) {
        if (TargetSlotState() == 1) {
          BodyPose(*t) = kDarkenedPose;
          BodyGlow(*t) = kDarkGlow;
        } else {
          SpawnMissEffect(target, -2, 0, 0, 0);
        }
      } else {
        BodyGlow(*t) = kWhiteGlow;
      }
      for (int i = 0; i < 6; i++) {
        // The column width is 120 % of the body width, so 40 becomes 48.
        Effect* c = SpawnArtSprite(2, t->X - 4, y, kColumnImage, kAdditiveBlend, w * 120 / 100, 220,
                                   220, StatusArtTint(art), 10, i);
        if (c == nullptr) continue;
        c->DrawKind = 2;
        c->ScaleY = 20;
        c->VelocityY = lowering ? 5 : -5;
        if (i == 0) c->StartSound = lowering ? 64 : 71;
      }
    }
  }
  if (!Held(e) && e.Timer == 30) {
    ApplyLandedSupport(target);
    ReleaseArt(e, 0);
    SetTargetGlow(0);
  }
  AdvanceArtRecord(e, 39);
}

// Focuses 99 from timer 16 until the explosion, and launches the orb on 10. Param2 latches to 1
// when the explosion is shown, so it happens only once.
void UpdateOrbArt(Effect& e) {
  if (WaitArtTurn(16, 0, 25) == 1) return;
  CastingStart(e, 5);
  const int held = Held(e);
  if (e.Timer >= 16 && e.Param2 == 0) BattleState.FocusedUnit = 99;
  if (!held && e.Timer == 10) LaunchOrb(e);
  if (!held && e.Timer > 10 && e.Param2 == 0) {
    const Effect* orb = KeptEffect(e.Param1, KeptOrbStamp(e));
    // Either a null from KeptEffect or a record whose Id is no longer the homing orb counts as the
    // orb having ended. Without a target body the explosion falls back to x 400.
    if (orb == nullptr || orb->Id != kHomingOrbEffectId) {
      const Effect* target = TargetBody();
      SpawnExplosion(target != nullptr ? target->X : 400, kExplosionY);
      ShowOrbImpacts();
      e.Param2 = 1;
      SetActingPose(kStandPose);
      ReleaseArt(e, 0);
    }
  }
  if (!held) {
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  // The record plays on until its explosion has been shown.
  if (e.Timer > 39 && e.Param2 == 1) e.Id = 0;
}

// Sound 72 plays on 3. From 3 to 99 a trail sprite is left on each unheld frame. On 3-9 the orb
// rises 15 pixels a frame, 105 in all; from 10 it steers at speed 25 toward (Param1, Param2).
// Arrival jumps the timer to 100, ending motion and trail, and the record is freed once the timer
// passes 101.
void UpdateHomingOrb(Effect& e) {
  const int held = Held(e);
  if (!held && e.Timer == 3) PlaySoundEffect(72, 0, Settings.SoundOff);
  if (!held && e.Timer >= 3 && e.Timer <= 99) {
    if (Effect* t =
            SpawnArtSprite(2, e.X, e.Y, kOrbImage, kAdditiveBlend, e.ScaleX, 220, 220, 0, 6, 0)) {
      t->Angle = e.Angle;
      t->EndFade = 1;
    }
    if (e.Timer <= 9) {
      e.Y -= 15;
    } else {
      e.VelocityX = e.VelocityY = kOrbSpeed;
      if (SteerSpriteToward(e, e.Param1, e.Param2) == 1) e.Timer = kOrbArrival;
    }
  }
  if (e.Timer >= 0) {
    const int image = EffectImages[kOrbImage];
    int w = 0, h = 0;
    GetImageSize(image, &w, &h);
    static constexpr int kPercent[3] = {30, 50, 80};
    static constexpr int kAlpha[3] = {50, 100, 150};
    double scale = e.ScaleX / 100.0;
    int alpha = 220;
    // Timers 0-2 grow the orb in at 30, 50 and 80 % scale with alpha 50, 100 and 150. The outer
    // Timer >= 0 keeps the table index in range.
    if (e.Timer < 3) {
      scale = scale * kPercent[e.Timer] / 100.0;
      alpha = kAlpha[e.Timer];
    }
    if (e.Phase == 1) scale *= 1.1;
    // The image is centred in a 40-pixel cell by (40 - w) / 2.
    DrawImageRotated(kAdditiveBlend, e.X + (40 - w) / 2, e.Y + (40 - h) / 2, alpha, image, 0,
                     e.Angle, scale);
  }
  if (!held) {
    e.Angle += 4;
    e.Phase = IncrementWrapped(e.Phase, 1);
    e.Timer++;
  }
  if (e.Timer > 101) e.Id = 0;
}

// On 20 the target gets a white glow, 16 rising sparks and a flat ring. The impact comes on 35,
// and AdvanceArtRecord ends the record with 39.
void UpdateBlessingArt(Effect& e) {
  if (WaitArtTurn(18, 35, 20) == 1) return;
  CastingStart(e, 0);
  if (!Held(e) && e.Timer == 20) {
    if (Effect* t = TargetBody()) {
      BodyGlow(*t) = kWhiteGlow;
      const int w = BodyWidth(*t);
      const int x = t->X - 4, y = t->Y + 19;
      for (int i = 0; i < 16; i++) {
        // Spread across the body width: with w 40 the sparks fall between x - 20 and x + 19, and a
        // width of 0 or 1 puts them all at x. Each rises 3-5 pixels a frame after a delay of 0-7.
        const int sx = w > 1 ? x + StdRand() % w - w / 2 : x;
        const int delay = StdRand() % 8;
        const int angle = StdRand() % 360;
        const int scale = 20 + StdRand() % 11;
        const int rise = -(StdRand() % 3) - 3;
        Effect* s = SpawnArtSprite(2, sx, y, kBlessingSparkImage, kAdditiveBlend, scale, 220, 220,
                                   12, 12, delay);
        if (s == nullptr) continue;
        s->Angle = angle;
        s->EndFade = 1;
        s->VelocityY = rise;
        if (i == 0) s->StartSound = 74;
      }
      if (Effect* r = SpawnArtSprite(2, x, y, kRingImage, kAdditiveBlend, 70, 200, 200, 0, 20, 0)) {
        r->DrawKind = 2;
        r->ScaleY = 20;
        r->ScaleCurve = 11;
        r->EndFade = 4;
      }
    }
  }
  if (!Held(e) && e.Timer == 35) ShowRecoveryImpact(e);
  AdvanceArtRecord(e, 39);
}

// Shaped like the heal, but on 20 it places 39 rings delayed 0-38 and a circle of 12 sprites. The
// impact comes on 60, and the record ends with 69.
void UpdateGrandHealArt(Effect& e) {
  if (WaitArtTurn(18, 25, 20) == 1) return;
  CastingStart(e, 0);
  if (!Held(e) && e.Timer == 20) {
    if (Effect* t = TargetBody()) {
      BodyGlow(*t) = kWhiteGlow;
      const int x = t->X - 4, y = t->Y - 2;
      for (int i = 0; i < 39; i++) {
        Effect* r = SpawnArtSprite(2, x, y, kRingImage, kAdditiveBlend, 120 + StdRand() % 31, 50,
                                   50, 0, 8, i);
        if (r == nullptr) continue;
        r->ScaleRate = 10;
        r->ScaleCurve = 2;
        if (i == 0) r->StartSound = 70;
      }
      for (int i = 0; i < 12; i++) {
        // The twelve sprites sit 30 degrees apart with ±10 jitter and use images 4-7. The first
        // appears at delay 5 and the others at 6-17.
        const int delay = i == 0 ? 5 : StdRand() % 12 + 6;
        const int image = 4 + StdRand() % 4;
        const int angle = i * 30 + StdRand() % 21 - 10;
        const int scale = 50 + StdRand() % 31;
        Effect* s = SpawnArtSprite(2, x, y, image, kAdditiveBlend, scale, 220, 220, 0, 24, delay);
        if (s == nullptr) continue;
        s->Angle = angle;
        s->ScaleCurve = 3;
        s->EndFade = 11;
        s->StartSound = 5;
      }
    }
  }
  if (!Held(e) && e.Timer == 60) ShowRecoveryImpact(e);
  AdvanceArtRecord(e, 69);
}

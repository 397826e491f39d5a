/*
 * Plays the throw art and drives its projectile. UpdateArtEffect148 runs the thrower frame by
 * frame. It shades the backdrop until frame 70, gathers light at the hand on frame 0 and spawns
 * the projectile on frame 10, keeping its index. It moves actor and projectile through poses on
 * frames 30 and 35, releases the art on 70 and ends on 75. UpdateArtEffect149 is the projectile:
 * Param1 is its launch frame L, Param2 its hit slot and Param3 its mode. It flies from L and ends
 * at L+120; only modes up to kProjectileSteered meet the target at L+6 and strike at L+115.
 */
#include "effects/arts/throw_art.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/projectile_kit.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kArt141 = 141;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Reads 0 for any slot IsArtTargetSlot rejects, so callers treat that slot like a non-hit; only
// state 1 counts as a hit below.
int SlotState(int unit, int slot) {
  if (!IsArtTargetSlot(unit, slot)) return 0;
  return HitRecords[unit][slot].State;
}

// The contact point of a mode 0 or 1 projectile.
void ContactPoint(const Effect& e, int ws, int hs, int* x, int* y) {
  // Homing discs touch a third of the way into the scaled image, or 6 past its width when mirrored
  // (ws 60, mirrored: X + 66). Other modes use the left edge or 72% of the width, always 40 below
  // Y.
  if (e.Param3 == kProjectileHoming) {
    *x = e.Mirror == 1 ? e.X + ws + 6 : e.X + ws / 3;
    *y = e.Y + hs / 3;
  } else {
    *x = e.Mirror == 1 ? e.X + ws * 72 / 100 : e.X;
    *y = e.Y + 40;
  }
}

// Aims short of the target body's centre, 90 back when mirrored and 40 otherwise, and 25 up.
// Velocity covers the gap in six frames with truncation: a gap of 100 gives 16 a frame, 96 in all.
void Aim(Effect& e) {
  int ax = 0, ay = 0;
  if (Effect* t = ArtBody(TargetUnitSprite)) {
    ax = t->X + BodyWidth(*t) / 2;
    ay = t->Y + BodyHeight(*t) / 2;
  }
  ax -= e.Mirror == 1 ? 90 : 40;
  ay -= 25;
  e.ScaleRate = ax;
  e.ScaleRateY = ay;
  e.VelocityX = (ax - e.X) / 6;
  e.VelocityY = (ay - e.Y) / 6;
}

// Six sparks step back from the disc by half of ws/(i+1); with ws 60 the offsets are 30, 15, 10,
// 7, 6 and 5. A 6-frame afterimage is centred against the 40-pixel box by (w - 40) / 2.
void Trail(const Effect& e, int w, int h, int ws) {
  for (int i = 0; i < 6; i++) {
    const int half = (ws / (i + 1)) / 2;
    const int x = e.Mirror == 1 ? e.X + 45 - half : e.X + 25 + half;
    SpawnProjectileSpark(2, 5, x, e.Y + 9, 0, RandomRange(6, 9), RandomRange(3, 8), e.Layer,
                         e.Blend, 200, e.Tint);
  }
  ArtSprite g;
  g.Image = kProjectileImage;
  g.Blend = e.Blend;
  g.Layer = e.Layer;
  g.Life = 6;
  g.Mirror = e.Mirror;
  g.Angle = e.Angle;
  g.Scale = e.ScaleX;
  g.Alpha = 200;
  g.Tint = e.Tint;
  PlaceArtSprite(e.X + (w - 40) / 2, e.Y + (h - 40) / 2, g);
}

// Scale ramps through 25%, 50% and 75% on the first three frames, and Phase 1 frames draw 10
// brighter and 5% larger. The last three frames before L+120 cut alpha to a half, a quarter and a
// sixth. Dark arts draw dark + 1 passes, and brightness is reset afterwards for later draws.
void Draw(const Effect& e, int t, int dark) {
  const int L = e.Param1;
  double scale = e.ScaleX / 100.0;
  int alpha = e.Alpha;
  if (t == 0) scale *= 0.25;
  if (t == 1) scale *= 0.5;
  if (t == 2) scale *= 0.75;
  if (e.Phase == 1) {
    alpha += 10;
    scale += 0.05;
  }
  if (t == L + 117) alpha /= 2;
  if (t == L + 118) alpha /= 4;
  if (t == L + 119) alpha /= 6;
  for (int pass = 0; pass <= dark; pass++) {
    SetEffectTint(e.Tint);
    DrawImageRotated(e.Blend, e.X, e.Y, alpha, EffectImages[kProjectileImage], e.Mirror, e.Angle,
                     scale);
  }
  SetDrawBrightness(255, 255, 255);
}

void FirstContact(Effect& e, int ws, int hs, int dark) {
  const int unit = e.TargetUnit, slot = e.Param2;
  const int L = e.Param1;
  int x = 0, y = 0;
  ContactPoint(e, ws, hs, &x, &y);
  if (SlotState(unit, slot) == 1) {
    ArtSprite f;
    f.Image = 91;
    f.Blend = e.Blend;
    f.Life = 20;
    f.Scale = e.ScaleX + 20;
    f.Pulse = 1;
    f.EndFade = 1;
    f.StartRamp = 2;
    f.Alpha = 240;
    f.Tint = e.Tint;
    f.StartSound = 62;
    PlaceArtSprite(x, y, f);
    ArtSprite g;
    g.Image = 0;
    g.Blend = e.Blend;
    g.Life = 8;
    g.Scale = e.ScaleX + 10;
    g.Growth = 30;
    g.Alpha = dark ? 150 : 240;
    g.Tint = e.Tint;
    PlaceArtSprite(x, y, g);
    SpawnSparkRing(x, y, 12, 30, 6, e.Blend, dark ? 150 : 250, 0, 0);
    const int r = SpawnTargetReaction(unit, slot, x, y, 1);
    if (IsEffectIndex(r)) {
      Effects[r].Param1 = 2;
      Effects[r].Param2 = 0;
      Effects[r].Param3 = 0;
      Effects[r].Duration = 20;
    }
    // A hit stops the disc on the contact point.
    e.VelocityX = e.VelocityY = 0;
  } else {
    SpawnMissEffect(unit, -1, slot, 0, 0);
  }
  // Either way the timer jumps to L+99. The caller re-reads it, so its increment lands on L+100,
  // the strike falls at L+115 and the record ends at L+120.
  e.Timer = L + 99;
}

// Only a slot still in state 1 strikes. Steered discs throw 64 delayed, longer-lived sparks and
// four extra glows, the first with a sound; other discs throw 16 sparks at once.
void Strike(Effect& e, int ws, int hs, int dark) {
  const int unit = e.TargetUnit, slot = e.Param2;
  if (SlotState(unit, slot) != 1) return;
  int x = 0, y = 0;
  ContactPoint(e, ws, hs, &x, &y);
  const int steered = e.Param3 == kProjectileSteered;
  const int alpha = dark ? 150 : 240;
  for (int i = 0; i < (steered ? 64 : 16); i++) {
    const int life = RandomRange(8, 11) + (steered ? 10 : 0);
    const int delay = steered ? RandomRange(0, 8) : 0;
    SpawnProjectileSpark(0, 15, x, y, delay, life, RandomRange(20, 40), 0, e.Blend, alpha, e.Tint);
  }
  ArtSprite f;
  f.Image = 111;
  f.Blend = e.Blend;
  f.Life = steered ? 13 : 8;
  f.Scale = e.ScaleX + 10;
  f.Growth = 30;
  f.Alpha = alpha;
  f.Tint = e.Tint;
  f.StartSound = 104;
  PlaceArtSprite(x, y, f);
  if (steered) {
    for (int i = 0; i < 4; i++) {
      ArtSprite g;
      g.Image = 0;
      g.Blend = e.Blend;
      g.Life = 8;
      g.Scale = 50;
      g.Growth = 50;
      g.Alpha = dark ? 150 : 100;
      g.Tint = e.Tint;
      g.StartSound = i == 0 ? 94 : 0;
      PlaceArtSprite(x, y, g);
    }
  }
  if (HitRecords[unit][slot].Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
  const int r = SpawnTargetReaction(unit, slot, x, y, 0);
  if (IsEffectIndex(r)) {
    Effects[r].Param1 = 1;
    Effects[r].Param2 = 0;
    Effects[r].Param3 = 0;
    Effects[r].Duration = 10;
  }
}

}  // namespace

void UpdateArtEffect149(Effect& e) {
  // A held record still draws, but it neither advances its timer, moves nor spawns anything.
  const int held = e.HoldMark != 0;
  const int L = e.Param1;
  const int mode = e.Param3;
  const int dark = IsDarkThrowArt(e.TargetUnit, 141, 143);
  int w = 0, h = 0;
  GetImageSize(EffectImages[kProjectileImage], &w, &h);
  const int ws = w * e.ScaleX / 100, hs = h * e.ScaleX / 100;
  int t = e.Timer;
  // Centres the image in the 40-pixel box it was placed in.
  if (!held && t == 0) {
    e.X += (40 - w) / 2;
    e.Y += (40 - h) / 2;
  }
  if (!held && t == L) {
    if (mode == kProjectileHoming) Aim(e);
    Sound(72);
  }
  // EndFade and PositionMode hold the previous frame's position, so the trail shows only while the
  // disc actually moves.
  if (!held && t > 2 && (e.X != e.EndFade || e.Y != e.PositionMode)) Trail(e, w, h, ws);
  if (t >= 0 && t < L + 120) Draw(e, t, dark);
  if (!held && t == L + 6 && mode <= kProjectileSteered) {
    FirstContact(e, ws, hs, dark);
    t = e.Timer;
  }
  if (!held && t == L + 115 && mode <= kProjectileSteered) Strike(e, ws, hs, dark);
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 2);
    if (t >= 0) {
      e.EndFade = e.X;
      e.PositionMode = e.Y;
    }
    // The disc keeps still until the timer reaches its launch frame L.
    if (e.Timer >= L) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
    }
  }
  if (e.Timer >= L + 120) e.Id = 0;
}

void UpdateArtEffect148(Effect& e) {
  if (WaitArtTurn(35, 60, 20) == 1) return;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  Effect* actor = ArtBody(ActingUnitSprite);
  const int dark = IsDarkThrowArt(e.TargetUnit, kArt141, kArt141);
  const int blend = dark ? kSubtractiveBlend : kAdditiveBlend;
  const int tint = dark ? kDarkTint : 0;
  const int mirror = ActorMirror();
  const int side = mirror == 1 ? -1 : 1;
  if (t < 70) BattleState.BackdropShade = dark ? 2 : 1;
  int hx = 0, hy = 0;
  if (actor != nullptr) {
    hx = actor->X + (mirror == 1 ? -11 : 2);
    hy = actor->Y;
  }
  // Looks the kept projectile up again each frame from its stored index and Reserved37[0]; every
  // use below checks it for null.
  Effect* projectile = KeptEffect(e.Param1, e.Reserved37[0]);
  if (t == 0) {
    SetActorPose(6);
    ArtSprite g;
    g.Image = 137;
    g.Blend = blend;
    g.Life = 15;
    g.Scale = 50;
    g.EndFade = 1;
    g.StartRamp = 1;
    g.Alpha = 240;
    g.Tint = tint;
    g.StartSound = 67;
    PlaceArtSprite(hx, hy - 4, g);
    SpawnSparkRing(hx, hy - 4, 10, 36, 10, blend, 250, tint, 0);
  }
  if (t == 10) {
    SpawnGatheringSparks(hx, hy - 9, blend, tint);
    ProjectileLaunch p;
    p.X = hx;
    p.Y = hy - 9;
    p.Layer = 2;
    p.Mirror = mirror;
    p.Scale = 50;
    p.LaunchFrame = 10;
    p.Mode = kProjectileHoming;
    p.Dark = dark;
    KeepEffect(SpawnThrowProjectile(e, p), &e.Param1, &e.Reserved37[0]);
    // No record for the projectile: its slot lands when it would have struck.
    e.Reserved37[1] = e.Param1 == kNoEffect;
  }
  if (t == 30) {
    SetActorPose(26);
    if (actor != nullptr) actor->X += 5 * side;
    if (projectile != nullptr) {
      projectile->X += 5 * side;
      projectile->Y -= 10;
      projectile->Angle = 10;
      projectile->Layer = 3;
    }
  }
  if (t == 35) {
    SetActorPose(27);
    if (actor != nullptr) actor->X -= 10 * side;
    if (projectile != nullptr) {
      projectile->Layer = 2;
      projectile->Angle = 0;
    }
    ArtFlash f;
    f.Life = 6;
    f.OffsetX = mirror == 1 ? -15 : -35;
    f.OffsetY = -5;
    f.Mirror = mirror;
    f.Image = 123;
    f.Blend = blend;
    f.Alpha = 250;
    f.Tint = tint;
    f.Scale = 70;
    f.EndFade = 1;
    const int i = SpawnArtFlash(f);
    if (i != kNoEffect) {
      Effects[i].Layer = 3;
      Effects[i].Param2 = 150;
    }
  }
  if (t == 57 && e.Reserved37[1] == 1) {
    e.Reserved37[1] = 0;
    ShowArtImpact(e.TargetUnit, 0, -1);
  }
  if (t == 70) ReleaseArt(e, 1);
  // Ends the record five frames after the release.
  if (t == 75) {
    e.Timer = 300;
    e.Id = 0;
    return;
  }
  e.Timer++;
}

/*
 * Builds the projectile record that throw and flight arts send, plus the sparks around a throw.
 * SpawnThrowProjectile fills one pool record of kind 149 from a ProjectileLaunch and copies the
 * art's acting and target units into it. MoveProjectile then shifts that record each frame.
 * SpawnProjectileSpark wraps SpawnDirectedSprite with fixed look fields. SpawnGatheringSparks uses
 * it for 64 incoming sparks and then places a glow that grows after them.
 */
#include "effects/arts/projectile_kit.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"
#include "platform/platform.h"

int SpawnProjectileSpark(int kind, int speed, int x, int y, int delay, int life, int scale,
                         int layer, int blend, int alpha, int tint) {
  // The delay is passed negated, so the sprite's timer starts at -delay and counts up to 0 before
  // it shows.
  const int i = SpawnDirectedSprite(kind, speed, x, y, -delay, life, scale, -1);
  if (i == kNoEffect) return kNoEffect;
  Effect& s = Effects[i];
  s.Image = 1;
  s.Blend = blend;
  s.Layer = layer;
  s.EndFade = 1;
  s.Alpha = s.Param2 = alpha;
  s.Tint = tint;
  return i;
}

void SpawnSparkRing(int x, int y, int count, int step, int life, int blend, int alpha, int tint,
                    int spin) {
  for (int i = 0; i < count; i++) {
    ArtSprite s;
    s.Image = 4 + RollRandom(3);
    s.Blend = blend;
    s.Delay = RandomRange(0, 3);
    s.Life = life;
    s.Angle = step * i;
    s.Scale = RandomRange(60, 80);
    s.Pulse = 1;
    s.EndFade = 11;
    s.StartRamp = 2;
    s.Alpha = alpha;
    s.Tint = tint;
    if (spin) s.Spin = RandomRange(-9, 11);
    PlaceArtSprite(x, y, s);
  }
}

void SpawnGatheringSparks(int x, int y, int blend, int tint) {
  for (int i = 0; i < 64; i++) {
    // The delay grows with i / 10, so sparks 0–9 wait 0..3 frames while sparks 60–63 wait 6..9,
    // and the light arrives staggered.
    const int s = SpawnProjectileSpark(1, 6, x, y, RandomRange(0, 3) + i / 10, RandomRange(12, 15),
                                       RandomRange(3, 9), 2, blend, 220, tint);
    // When the pool is full, that one spark is skipped and the loop still tries the rest.
    if (s == kNoEffect) continue;
    Effects[s].X += RandomRange(-4, 4);
    Effects[s].Y += RandomRange(-4, 4);
    Effects[s].StartFade = 1;
    Effects[s].Mirror = 0;
    Effects[s].Angle = RandomRange(0, 359);
    // Only spark 0 carries the sound, so no sound plays if that spark failed to spawn.
    if (i == 0) Effects[s].StartSound = 109;
  }
  ArtSprite g;
  g.Image = 137;
  g.Blend = blend;
  g.Delay = 8;
  g.Life = 12;
  g.Scale = 10;
  g.Growth = 5;
  g.Alpha = 240;
  g.Tint = tint;
  PlaceArtSprite(x, y, g);
}

int IsDarkThrowArt(int unit, int first, int last) {
  // A unit that is not a battle unit returns 0 before HitRecords is indexed with it.
  if (!IsBattleUnit(unit)) return 0;
  const int art = HitRecords[unit][0].Art;
  return art >= first && art <= last;
}

int SpawnThrowProjectile(const Effect& art, const ProjectileLaunch& p) {
  const int index = SpawnEffectRecord(kProjectileEffectId, p.Layer, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.X = p.X;
  e.Y = p.Y;
  // A timer of -15 holds the projectile back for 15 frames before it acts.
  e.Timer = -15;
  e.Mirror = p.Mirror;
  e.ScaleX = p.Scale;
  e.Angle = p.Angle;
  e.Alpha = 240;
  // Dark picks subtractive blend with kDarkTint; otherwise the projectile is additive and
  // untinted.
  e.Blend = p.Dark ? kSubtractiveBlend : kAdditiveBlend;
  e.Tint = p.Dark ? kDarkTint : 0;
  e.ActingUnit = art.ActingUnit;
  e.TargetUnit = art.TargetUnit;
  e.Param1 = p.LaunchFrame;
  e.Param2 = 0;
  e.Param3 = p.Mode;
  e.Duration = p.Life;
  return index;
}

void MoveProjectile(Effect& p, int dx, int dy, int noTrail) {
  p.X += dx;
  p.Y += dy;
  if (noTrail) {
    // With noTrail, EndFade and PositionMode serve as the previous-position words. They are set to
    // the new X and Y, so the stored previous position equals the current one.
    p.EndFade = p.X;
    p.PositionMode = p.Y;
  }
}

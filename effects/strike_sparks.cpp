/*
 * Builds strike sparks out of generic sprite records. PutSpark allocates one record and copies a
 * SparkLook into it. Each SpawnStrikeSpark variant combines a main sprite, extras chosen by mode,
 * and ten standard particles restyled by MakeSparkParticle. Several variants first shift the hit
 * point by the running record's ScaleRate and ScaleRateY and jitter it by up to 5 pixels. The
 * returned index is kNoEffect when the main sprite did not fit, while the other sprites are still
 * attempted.
 */
#include "effects/strike_sparks.h"

#include "effects/effect_record.h"
#include "effects/generic_sprite.h"
#include "frame/frame_loop.h"
#include "platform/platform.h"

namespace {

constexpr int kSpriteId = 1;
constexpr int kSparkLayer = 2;
constexpr int kGroundLayer = 3;
constexpr int kParticleImage = 57;
constexpr int kRingImage = 91;
constexpr int kAdditive = 5;
constexpr int kSubtractive = 6;
constexpr int kStretchedCentred = 2;
// SpawnStrikeSpark067 compares TargetUnit with this number to pick the field side the bolt falls
// on.
constexpr int kFirstDefenderUnit = 7;

// What a spark sprite shows; fields left out stay 0.
struct SparkLook {
  // The defaults give an additive sprite at alpha 220 and plain alpha 220 (written to Param2); all
  // else starts at 0, so a look sets only the fields it changes.
  int Image = 0;
  int Blend = kAdditive;
  int Angle = 0;
  int Scale = 0;
  int ScaleStep = 0;
  int Curve = 0;
  int EndFade = 0;
  int Alpha = 220;
  int PlainAlpha = 220;
  int Tint = 0;
};

// A generic sprite on the spark layer at (x, y); kNoEffect when the pool is full.
int PutSpark(int x, int y, int delay, int duration, const SparkLook& look) {
  // The delay goes into Timer, so a negative delay holds the sprite back that many frames.
  const int index = AllocateEffect(0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.Id = kSpriteId;
  e.Layer = kSparkLayer;
  e.X = x;
  e.Y = y;
  e.Timer = delay;
  e.Duration = duration;
  e.Image = look.Image;
  e.Blend = look.Blend;
  e.Angle = look.Angle;
  e.ScaleX = look.Scale;
  e.ScaleRate = look.ScaleStep;
  e.ScaleCurve = look.Curve;
  e.EndFade = look.EndFade;
  e.Alpha = look.Alpha;
  e.Param2 = look.PlainAlpha;
  e.Tint = look.Tint;
  return index;
}

// Ten particles flying out of (x, y) from the next frame.
void SpawnStandardParticles(int x, int y, int tint) {
  for (int i = 0; i < 10; i++) {
    // Scales run 50..60 and durations 6..9. The result goes straight to MakeSparkParticle, which
    // ignores kNoEffect, so a full pool just drops particles.
    const int scale = 50 + StdRand() % 11;
    const int duration = 6 + StdRand() % 4;
    MakeSparkParticle(SpawnDirectedSprite(0, 10, x, y, -1, duration, scale, -1), kAdditive, tint);
  }
}

// The hit point moved by the running record's offset.
void AddOffset(int& x, int& y) {
  // Without a valid running record the point stays as passed.
  if (!IsEffectIndex(CurrentEffectIndex)) return;
  x += Effects[CurrentEffectIndex].ScaleRate;
  y += Effects[CurrentEffectIndex].ScaleRateY;
}

void AddJitter(int& x, int& y) {
  // StdRand() % 11 - 5 spans -5..5 on each axis.
  x += StdRand() % 11 - 5;
  y += StdRand() % 11 - 5;
}

int RandomAngle() { return StdRand() % 360; }

// 032 and 039: a flash at the angle with a ring of ringPercent behind it.
int SpawnFlashAndRing(int x, int y, int scale, int delay, int duration, int tint, int angle,
                      int endImages, int flashStep, int flashCurve, int ringPercent) {
  // The offset comes before the jitter, so the flash and ring share the shifted, jittered point.
  AddOffset(x, y);
  AddJitter(x, y);
  SparkLook flash;
  flash.Image = 54;
  flash.Angle = angle;
  flash.Scale = scale;
  flash.ScaleStep = flashStep;
  flash.Curve = flashCurve;
  // A flash with end images doesn't fade out (EndFade 0); one without them fades (1).
  flash.EndFade = endImages ? 0 : 1;
  flash.Tint = tint;
  const int main = PutSpark(x, y, delay, duration, flash);
  if (main != kNoEffect) {
    Effects[main].StartSound = 53;
    if (endImages) {
      Effects[main].AltImage1 = 55;
      Effects[main].AltImage2 = 56;
    }
  }
  SparkLook ring;
  ring.Image = kRingImage;
  ring.Angle = RandomAngle();
  // Example: scale 80 gives a ring of 48 at 60 percent and 88 at 110 percent; the division
  // truncates.
  ring.Scale = scale * ringPercent / 100;
  ring.ScaleStep = 10;
  ring.Curve = 7;
  ring.EndFade = 1;
  ring.Tint = tint;
  PutSpark(x, y, delay, duration, ring);
  SpawnStandardParticles(x, y, tint);
  // The flash index is returned even when it is kNoEffect and the ring and particles were made.
  return main;
}

// A ring of the scale at an angle of its own (052, 055).
SparkLook Ring(int scale, int tint) {
  SparkLook ring;
  ring.Image = kRingImage;
  ring.Angle = RandomAngle();
  ring.Scale = scale;
  ring.ScaleStep = 10;
  ring.EndFade = 1;
  ring.Tint = tint;
  return ring;
}

}  // namespace

void MakeSparkParticle(int index, int blend, int tint) {
  // kNoEffect is accepted so callers can pass SpawnDirectedSprite's result unchecked.
  if (index == kNoEffect) return;
  Effect& s = Effects[index];
  s.Image = kParticleImage;
  s.Blend = blend;
  // Growth, Param1, the scale curve and PositionMode are zeroed, whatever the directed sprite
  // held; the layer moves to the spark layer.
  s.ScaleRate = 0;
  s.ScaleRateY = 0;
  s.Param1 = 0;
  s.ScaleCurve = 0;
  s.EndFade = 1;
  s.Layer = kSparkLayer;
  s.Mirror = 0;
  s.Alpha = 220;
  s.Param2 = 220;
  s.Tint = tint;
  s.PositionMode = 0;
}

int SpawnStrikeSpark032(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int /*mode*/) {
  // The flash grows by 10 on curve 7 and shows end images 55 and 56; the ring is 60 percent.
  return SpawnFlashAndRing(x, y, scale, delay, duration, tint, angle, 1, 10, 7, 60);
}

int SpawnStrikeSpark039(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int /*mode*/) {
  // The flash grows by 20 with no curve or end images and fades; the ring is 110 percent.
  return SpawnFlashAndRing(x, y, scale, delay, duration, tint, angle, 0, 20, 0, 110);
}

int SpawnStrikeSpark035(int x, int y, int scale, int delay, int duration, int tint, int /*angle*/,
                        int mode) {
  AddOffset(x, y);
  // Mode 2 keeps the exact, unjittered point.
  if (mode != 2) AddJitter(x, y);
  SparkLook ring;
  ring.Image = kRingImage;
  ring.Angle = RandomAngle();
  ring.Scale = scale * 70 / 100;
  ring.ScaleStep = 10;
  ring.Curve = 7;
  ring.EndFade = 1;
  ring.Tint = tint;
  const int main = PutSpark(x, y, delay, duration, ring);
  if (main != kNoEffect) Effects[main].StartSound = 53;
  if (mode == 1 || mode == 2) {
    SparkLook streak;
    streak.Image = 119;
    // The streak lies across the running record's angle plus 90, or at 90 without a record. It
    // starts at once for 6 frames, whatever the caller's delay.
    streak.Angle = (IsEffectIndex(CurrentEffectIndex) ? Effects[CurrentEffectIndex].Angle : 0) + 90;
    streak.Scale = 30 + StdRand() % 11;
    streak.ScaleStep = 30;
    streak.Alpha = streak.PlainAlpha = 150;
    PutSpark(x, y, 0, 6, streak);
  }
  SpawnStandardParticles(x, y, tint);
  return main;
}

int SpawnStrikeSpark043(int x, int y, int scale, int delay, int duration, int tint, int /*angle*/,
                        int mode) {
  AddOffset(x, y);
  AddJitter(x, y);
  SparkLook burst;
  burst.Image = 101;
  burst.Angle = RandomAngle();
  burst.Scale = scale;
  burst.Tint = tint;
  const int main = PutSpark(x, y, delay, duration, burst);
  if (main != kNoEffect) Effects[main].AltImage1 = 102;
  if (mode == 1) {
    SparkLook glint;
    glint.Image = 111;
    glint.Blend = kSubtractive;
    glint.Scale = scale;
    glint.ScaleStep = 10;
    glint.Alpha = glint.PlainAlpha = 100;
    glint.Tint = tint;
    // Glint delays run 0 down to -5, one frame apart, whatever the caller's delay.
    for (int i = 0; i < 6; i++) PutSpark(x, y, -i, 5, glint);
  }
  SpawnStandardParticles(x, y, tint);
  return main;
}

int SpawnStrikeSpark047(int x, int y, int scale, int delay, int duration, int tint) {
  return SpawnStrikeSpark043(x, y, scale, delay, duration, tint, 0, 0);
}

int SpawnStrikeSpark052(int x, int y, int scale, int delay, int duration, int tint, int /*angle*/,
                        int mode) {
  // No offset or jitter here: the ring sits exactly on the given point.
  const int main = PutSpark(x, y, delay, duration, Ring(scale, tint));
  if (mode == 1) {
    SparkLook flash;
    flash.Image = 71;
    flash.Scale = 40;
    flash.ScaleStep = 10;
    // The blast starts two frames after the ring (delay - 2) and lasts 9 frames.
    const int blast = PutSpark(x, y, delay - 2, 9, flash);
    if (blast != kNoEffect) {
      Effects[blast].AltImage1 = 72;
      Effects[blast].StartSound = 73;
    }
    SparkLook glow;
    glow.Image = 111;
    glow.Scale = 50;
    glow.ScaleStep = 30;
    glow.Alpha = glow.PlainAlpha = 150;
    glow.Tint = 5;
    PutSpark(x, y, delay, 6, glow);
    for (int i = 0; i < 16; i++) {
      // Each shard draws its own delay and growth from RollRandom; angles step by 23, from 0 to
      // 345 over the 16 shards.
      const int shardDelay = delay - RollRandom(3);
      SparkLook shard;
      shard.Image = 3 + RollRandom(3);
      shard.Angle = 23 * i;
      shard.Scale = 1;
      shard.ScaleStep = 2 + RollRandom(4);
      shard.Alpha = 250;
      shard.PlainAlpha = 220;
      shard.Tint = 5;
      shard.EndFade = 11;
      PutSpark(x, y, shardDelay, 6, shard);
    }
  }
  SpawnStandardParticles(x, y, tint);
  return main;
}

int SpawnStrikeSpark055(int x, int y, int scale, int delay, int duration, int tint, int /*angle*/,
                        int mode) {
  const int main = PutSpark(x, y, delay, duration, Ring(scale, tint));
  int returned = main;
  if (mode == 1) {
    SparkLook burst;
    burst.Image = 102;
    burst.Angle = RandomAngle();
    burst.Scale = scale * 120 / 100;
    burst.ScaleStep = 20;
    burst.Tint = tint;
    // In mode 1 the burst, one frame later and two frames shorter, is returned instead of the
    // ring. The result is kNoEffect when the burst didn't fit, even if the ring did.
    returned = PutSpark(x, y, delay - 1, duration - 2, burst);
  }
  SpawnStandardParticles(x, y, tint);
  return returned;
}

int SpawnStrikeSpark067(int /*record*/, int delay, int tint, int noSound) {
  // x is 410..570 when TargetUnit is below 7, else 188..348; the random e (0..100) raises every
  // part of the strike by the same amount.
  const int x = (TargetUnit < kFirstDefenderUnit ? 410 : 188) + StdRand() % 161;
  const int e = StdRand() % 101;
  SparkLook bolt;
  bolt.Image = 113;
  bolt.Angle = 350 + StdRand() % 21;
  bolt.Scale = 220;
  bolt.Curve = 7;
  bolt.Tint = tint;
  // StdRand() % 20 / 10 is 0 or 1, a random flip.
  const int mirror = StdRand() % 20 / 10;
  // Example: e 40 puts the bolt at y 88, the glows and particles at 343 and the ground flash at
  // 323; everything but the bolt sits 10 right of x.
  const int boltIndex = PutSpark(x, 128 - e, delay, 10, bolt);
  if (boltIndex != kNoEffect) {
    Effect& b = Effects[boltIndex];
    b.AltImage1 = 114;
    b.Mirror = mirror;
    if (noSound != 1) {
      b.StartSound = 93;
      b.SoundMode = 1;
    }
  }
  SparkLook glow;
  glow.Image = 74;
  glow.Scale = 150;
  glow.ScaleStep = 60;
  glow.Curve = 10;
  glow.Alpha = glow.PlainAlpha = 30;
  for (int i = 0; i < 5; i++) {
    // Delays run delay-3 down to delay-7, so each glow starts a frame after the last; ScaleY 30 on
    // the ground layer flattens them.
    const int g = PutSpark(x + 10, 383 - e, delay - i - 3, 10, glow);
    if (g == kNoEffect) continue;
    Effects[g].Layer = kGroundLayer;
    Effects[g].DrawKind = kStretchedCentred;
    Effects[g].ScaleY = 30;
    Effects[g].ScaleRateY = 30;
  }
  for (int i = 0; i < 8; i++) {
    const int scale = 150 + StdRand() % 51;
    const int duration = 10 + StdRand() % 4;
    const int p = SpawnDirectedSprite(0, 30, x + 10, 383 - e, delay - 3, duration, scale, -1);
    MakeSparkParticle(p, kAdditive, tint);
    // Param3 1 is set only on particles that fit.
    if (p != kNoEffect) Effects[p].Param3 = 1;
  }
  SparkLook flash;
  flash.Image = 115;
  flash.Scale = 100;
  flash.ScaleStep = 30;
  flash.Curve = 10;
  flash.Tint = tint;
  const int ground = PutSpark(x + 10, 363 - e, delay - 3, 10, flash);
  if (ground != kNoEffect) {
    Effects[ground].DrawKind = kStretchedCentred;
    Effects[ground].ScaleY = 70;
    Effects[ground].ScaleRateY = 30;
  }
  // The ground flash's index is returned, kNoEffect if it didn't fit.
  return ground;
}

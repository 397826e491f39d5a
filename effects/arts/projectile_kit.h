// The projectile (kind 149) that the throw and flight arts send, with the
// spark ring and gathering light of its throw.
#pragma once

#include "effects/effect_record.h"

constexpr int kProjectileEffectId = 149;
constexpr int kProjectileImage = 158;
// Projectile modes: 0 homes in and handles its hit, 1 is steered by its
// spawner and handles its hit, 2 is steered and handles none.
constexpr int kProjectileHoming = 0;
constexpr int kProjectileSteered = 1;
constexpr int kProjectileShown = 2;
constexpr int kDarkTint = 18;

// 1 when the art that slot 0 of unit's hits names is drawn dark (arts first..last).
int IsDarkThrowArt(int unit, int first, int last);

// count sparks (images 4-7) round (x, y) on layer 2, step degrees apart,
// life frames, in blend, alpha and tint; spin 1 turns each by -9..11.
void SpawnSparkRing(int x, int y, int count, int step, int life, int blend, int alpha, int tint,
                    int spin);
// Light gathering at (x, y): 64 sparks running into it (the first with
// sound 109) and a small glow growing there after 8 frames.
void SpawnGatheringSparks(int x, int y, int blend, int tint);

// What a spawner tells its projectile.
struct ProjectileLaunch {
  int X = 0, Y = 0;
  int Layer = 2;
  int Mirror = 0;
  int Scale = 50;
  int Angle = 0;
  int LaunchFrame = 10;
  int Mode = kProjectileHoming;
  int Life = 100;
  int Dark = 0;  // subtractive in tint 18
};
// A projectile for the acting unit at the art's target, slot 0, starting 15
// frames late; its index, or kNoEffect when the pool is full (nothing shown).
int SpawnThrowProjectile(const Effect& art, const ProjectileLaunch& p);
// Moves a kept projectile; with noTrail its previous-position words follow.
void MoveProjectile(Effect& p, int dx, int dy, int noTrail);

// A directed spark in a projectile's (or its art's) look: image 1 with end
// fade 1, in the layer, blend, alpha and tint; it waits delay frames
// (timer -delay) before it is drawn and moves.
int SpawnProjectileSpark(int kind, int speed, int x, int y, int delay, int life, int scale,
                         int layer, int blend, int alpha, int tint);

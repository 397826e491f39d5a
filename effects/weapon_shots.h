// Attacks made from where the attacker stands: the bow shot (51) with its
// arrow (52) and the jab strike (55), which the shot and jab launchers and
// the art animations start, and the launchers, shard throws and shower.
#pragma once

#include "effects/effect_record.h"
#include "effects/weapon_strikes.h"

constexpr int kShotEffectId = 51;
constexpr int kArrowEffectId = 52;
constexpr int kJabStrikeEffectId = 55;
constexpr int kShardEffectId = 65;
constexpr int kArrowHitFrame = 100;

// Words of a shot, an arrow and a jab strike besides the strike block's.
inline int32_t& ShotAimX(Effect& e) { return e.ScaleRate; }
inline int32_t& ShotAimY(Effect& e) { return e.ScaleRateY; }
inline int32_t& ShotArrowVanishes(Effect& e) { return e.DriftX; }  // 1: no flight, no hit

// Where a shot at the target body aims: its centre, 20 px left, jittered by
// up to 10 px; false without a body.
bool ShotAimPoint(int body, int* x, int* y);
// 1 while a shot of actor, or one of its arrows, has not shown its hit yet.
int ShotInFlight(int actor);

// A shot (51) of the acting unit at the target from the back of the pool,
// with the launchers' values (flash 88, sparks 76 / 25 / 53 / 7, mode 0) and
// length, bow variant, hit slot and dodge kind; callers may change its words
// before its first frame. kNoEffect when the pool is full: the slot is then
// shown and applied at once.
int SpawnBowShot(int length, int variant, int slot, int dodge);
// A jab strike (55) of the acting unit from the back of the pool with the
// launchers' values (thrust tint 5, sound 89, sparks 5 / 90 / 7) and the
// given length, thrust scale, spark scale, variant, slot, dodge and spark
// mode. kNoEffect when the pool is full: the slot is then applied at once.
int SpawnJabStrike(int length, int scale, int sparkScale, int variant, int slot, int dodge,
                   int sparkMode);

void UpdateWeaponEffect051(Effect& e);  // shot: draws the bow, makes the arrow
void UpdateWeaponEffect052(Effect& e);  // the arrow: launch flash, flight, hit
void UpdateWeaponEffect055(Effect& e);  // jab strike: thrust, muzzle smoke, hit
// Launchers: bow shots 50 (one), 53 (two quick), 60 (aimed, marking the
// target); jabs 54 (one), 56 (two), 61 (a heavy one).
void UpdateWeaponEffect050(Effect& e);
void UpdateWeaponEffect053(Effect& e);
void UpdateWeaponEffect060(Effect& e);
void UpdateWeaponEffect054(Effect& e);
void UpdateWeaponEffect056(Effect& e);
void UpdateWeaponEffect061(Effect& e);
// Six shards thrown at the target: 64 after a casting aura, 66 drifting out
// first; each shard (65) homes in and shows the hit of its throw order.
void UpdateWeaponEffect064(Effect& e);
void UpdateWeaponEffect065(Effect& e);
void UpdateWeaponEffect066(Effect& e);
// The shower: six bolts over the enemy side, three hit frames over every
// unit with a valid slot.
void UpdateWeaponEffect067(Effect& e);

// Registers the routines of this file in the dispatcher's table.
void RegisterWeaponShotRoutines();

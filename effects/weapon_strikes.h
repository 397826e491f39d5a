// Weapon attacks of a drawn battle: the approaches that run the attacker up
// to its target and start one or two swing strikes, the strikes themselves
// (poses, lunge, swing flash, sparks and the hit), the plain melee attack and
// the attacks that run their whole action in one record.
#pragma once

#include "effects/effect_record.h"

constexpr int kBasicMeleeEffectId = 4;

// What a strike record carries besides its id, units and facing.
struct WeaponStrike {
  int Duration;  // L: frames of the strike
  int FlashTint, FlashScale, FlashSound, FlashDuration;
  int SparkTint, SparkScale, SparkSound, SparkDuration;
  int Variant;  // swing 0, 1 or 2
  int Slot;     // hit slot the strike shows
  int Dodge;    // dodge kind of a miss (-1 random)
  int SparkMode;
  int Angle;  // flash angle (strike 35 only)
  // 1: a full pool lands the slot on the strike's impact frame, by the
  // running art record; 0: at once.
  int LandOnImpactFrame = 0;
};

// The strike parameter block over the record's words.
inline int32_t& StrikeFlashTint(Effect& e) { return e.Param1; }
inline int32_t& StrikeFlashScale(Effect& e) { return e.Param2; }
inline int32_t& StrikeFlashSound(Effect& e) { return e.Param3; }
inline int32_t& StrikeFlashDuration(Effect& e) { return e.EndFade; }
inline int32_t& StrikeSparkTint(Effect& e) { return e.PositionMode; }
inline int32_t& StrikeSparkScale(Effect& e) { return e.StartSound; }
inline int32_t& StrikeSparkSound(Effect& e) { return e.AltImage1; }
inline int32_t& StrikeSparkDuration(Effect& e) { return e.AltImage2; }
inline int32_t& StrikeVariant(Effect& e) { return e.StartFade; }
inline int32_t& StrikeSlot(Effect& e) { return e.Lift; }
inline int32_t& StrikeDodge(Effect& e) { return e.Param4; }
inline int32_t& StrikeSparkMode(Effect& e) { return e.Param5; }

// Starts strike `id` (29, 32, 35, 39, 43, 47) of the running record's units
// from the back of the pool, facing as the acting body. When the pool has no
// record the strike's slot is shown and applied at once; kNoEffect then.
int SpawnWeaponStrike(int id, const WeaponStrike& s);

// Strikes 29, 32, 35, 39, 43 and 47.
void UpdateWeaponStrike(Effect& e);
// Approaches 4, 30, 31, 33, 34, 37, 38, 41, 42, 45, 46, 49 and 63.
void UpdateWeaponApproach(Effect& e);
void UpdateBasicMeleeAttack(Effect& e);

// One frame of the run-up toward the stand point 40 px in front of the
// target body (y: the target's Y + 1, or standY when it is 0 or more) at the
// speed; 1 on arrival. A target without a body is reached at once.
int RunUpToTarget(Effect& e, int speed, int standY);

// Registers the strikes, approaches and multi-phase attacks.
void RegisterWeaponStrikeRoutines();

// Body reactions of a fighter: the fall of a fighter who goes down (id 10)
// and the test that tells whether a fighter's reactions still run.
#pragma once

#include "effects/effect_record.h"

constexpr int kAttachedFlashEffectId = 6;
constexpr int kDownFallEffectId = 10;
constexpr int kDownFallFrames = 14;
// Story falls that take over from 10 once their routines exist.
constexpr int kStoryFallEffectId = 204;
constexpr int kRevenantFallEffectId = 174;

// Mode 0 holds every active record not held (HoldMark 0 -> 1); mode 1
// releases them (1 -> 0). Records marked 2 are never touched.
void SetAllEffectsHeld(int mode);

// Looks at the unit's records of ids 7, 8, 11 and 27 other than `except`
// (-1 for none). Mode 1: 1 when there is one. Mode 0: ends them and resets
// the body's angle, glow, lift and shadow line; answers 0.
int ControlUnitReactions(int unit, int mode, int except);

// Effect id 7: the hit fighter's glow by Param3 (0 a flash, 1 blinking, 2
// steady; colour Param2, white when 0) and its motion by Param1: 0 flinch
// (always 5 frames), 1 spin, 2 shake, 3 toss (lift step EndFade, 20 when 0),
// 4 spin, 5 spin with a hop, 6 slide by EndFade a frame. Ends the unit's
// older reactions on its first frame.
void UpdateHitReaction(Effect& e);

// Effect id 8: the missed fighter's dodge in variant Param1 (-1 random): 0
// lean (3 frames), 1 hop back (6), 2 turn aside (6), 3 somersault (8), with
// afterimages; not for a fighter at Hp 0 or less.
void UpdateDodge(Effect& e);
// Effect id 11: the guard pose (with or without a shield), a spark at X, Y
// (0: by the body) and a push back; ends the unit's older knock-backs and
// guards; 5 frames.
void UpdateGuardReaction(Effect& e);
// Effect id 27: the parry of a nullified hit: a dark backdrop, a flash, a
// streak and a star, and every other record held for two frames; 6 frames.
void UpdateNullifyReaction(Effect& e);
// A parry's hold is let go when the parry is freed before its release frame
// by any way but a pool clear; run once a frame (the reset pass).
void ReleaseOrphanedParryHold();
void ForgetParryHold();  // the pool was cleared
// Effect id 5: a fading copy of a body in pose Param1 with the record's own
// place, facing, scale, blend, alpha and tint; drifts by DriftX, DriftY.
void UpdateAfterimage(Effect& e);
// A copy of the body for `duration` frames: layer 5, one pixel above it,
// alpha 150; kNoEffect when the pool is full.
int SpawnBodyAfterimage(const Effect& body, int duration);
// Effect id 6: images Image..Image + 2 at the body plus (AltImage1,
// AltImage2), following it (EndFade 0) or placed once (1).
void UpdateAttachedFlash(Effect& e);
// The attached flash's image (Image + ImageStep) and alpha (-1: Param2) on
// a frame of its life.
struct AttachedFlashLook {
  int ImageStep;
  int Alpha;
};
AttachedFlashLook AttachedFlashLookAt(int timer, int duration);

// Effect id 10: waits for the unit's reactions, crouches, cries on frame 11
// and lies down on frame 12 (a ghostly body fades out instead); 14 frames.
void UpdateDownFall(Effect& e);

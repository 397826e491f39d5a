// Body reactions of a fighter: the fall of a fighter who goes down (id 10)
// and the test that tells whether a fighter's reactions still run.
#pragma once

#include "effects/effect_record.h"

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

// Effect id 10: waits for the unit's reactions, crouches, cries on frame 11
// and lies down on frame 12 (a ghostly body fades out instead); 14 frames.
void UpdateDownFall(Effect& e);

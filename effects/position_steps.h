// The position steps of a drawn battle: a fighter dashing in front of the ally
// it covers and back (25), a fighter walking home after an action (26), and
// the burst of light that marks a special move (28).
#pragma once

#include "effects/effect_record.h"

constexpr int kCoverStepEffectId = 25;
constexpr int kReturnStepEffectId = 26;
constexpr int kStanceAuraEffectId = 28;

// Param1 0: in front of TargetUnit's body; 1: back home, clearing Covering.
void UpdateCoverStep(Effect& e);
// Back to the body's home, marking the unit as reacting on the way.
void UpdateReturnStep(Effect& e);
// Param1 0: camera on the acting unit; 1: on the whole field.
void UpdateStanceAura(Effect& e);

// Where a cover step of the record's acting body goes (see UpdateCoverStep).
void CoverStepGoal(const Effect& e, int* x, int* y);

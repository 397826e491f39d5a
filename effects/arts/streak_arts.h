// Streak, falling-mass and missile arts: the streaks flying in over a black
// field (107, each streak 108), the mass falling on the field (109), the
// support glow on one target (110) and the magic missiles (111, 113, each
// missile 112).
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect107(Effect& e);
void UpdateArtEffect108(Effect& e);
void UpdateArtEffect109(Effect& e);
void UpdateArtEffect110(Effect& e);
void UpdateArtEffect111(Effect& e);
void UpdateArtEffect112(Effect& e);
void UpdateArtEffect113(Effect& e);

// The art whose reach the decorative streaks of 107 pick their fighters by.
constexpr int kStreakSpreadArt = 97;

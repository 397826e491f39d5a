// Sword arts that charge up with afterimages and a ring of sparks, then
// swing and strike (kinds 141, 142, 143), and the splitting cut (144).
#pragma once

#include "effects/effect_record.h"

constexpr int kSplitCutEffectId = 144;
constexpr int kSplitCutImage = 157;

void UpdateArtEffect141(Effect& e);
void UpdateArtEffect142(Effect& e);
void UpdateArtEffect143(Effect& e);
// The cut image on a target that holds, then splits into two halves that
// slide apart with shards and smoke in its last frames.
void UpdateArtEffect144(Effect& e);

// The alpha kind 144 draws on a frame of its life: Alpha faded over the first
// and last three frames.
int SplitCutAlpha(int alpha, int timer, int duration);
// How far the two halves of the cut stand apart on a frame (0 while whole),
// for drawn height h.
int SplitCutSpread(int timer, int duration, int h);

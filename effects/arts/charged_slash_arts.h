// Sword arts that charge up with afterimages and a ring of sparks, then
// swing and strike (kinds 141, 142, 143), and the splitting cut (144).
#pragma once

#include "effects/effect_record.h"

// The ring of sparks, glow and flashes that burst from the acting body while
// an art charges: the ring and a dark ring when the record's timer is first,
// a flash on every frame up to first + length, a last dark ring then. Spawns
// nothing on a held frame or without an acting body.
void SpawnRadialSparkBurst(const Effect& record, int first, int length, int tint);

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

void RegisterChargedSlashRoutines();

// What the rush, leaping, volley and bolt arts share beyond the art steps:
// the actor's afterimage trail, the speed lines over a blackened field, the
// hit sparks set, a hit shown with the art's own sparks, and the frame of
// an art.
#pragma once

#include "effects/effect_record.h"

// One afterimage of the body for the actor: layer 5, life 7, one pixel
// above it, in its pose, facing and scale, with the blend and alpha.
int SpawnAfterimageTrail(const Effect& body, int actor, int blend, int alpha);

// Ten thin streaks of one frame of speed lines rushing across the field in
// the facing (mirrored 1: toward larger x), in the tint; the caller blackens
// the field.
constexpr int kSpeedLinesPerFrame = 10;
constexpr int kSpeedLineImage = 120;
void SpawnSpeedLines(int mirrored, int tint = 0);

// Three glints (image 119) at a hit point: random angle, 50-60 % growing 50,
// alpha 150, in the tint, each delayed a roll of delayMin..delayMax frames.
void SpawnHitGlints(int x, int y, int delayMin, int delayMax, int life, int tint);
// Three glints and ten flying sparks at a hit point (a 40-pixel cell's corner).
void SpawnHitSparksSet(int x, int y);

// Moves the body n pixels toward its facing (mirrored 1 faces larger x);
// a negative n steps it back.
void StepBodyForward(Effect& body, int n);
// The approach point beside the target body: dx in front of it by its
// facing (x + dx when it is mirrored, x - dx when not), y + 1. False when
// there is no target body.
bool ArtApproachPoint(int dx, int* x, int* y);

// The protocol's hit of slot s on unit at (x, y) with the art's sparks(x, y)
// first when it lands (LandArtHit: conditions, the reaction with motion and
// life, applied; else the miss display with dodge). The reaction's index
// goes to *reaction when asked. 1 when it landed.
template <typename Sparks>
int ShowArtHit(int unit, int slot, int x, int y, int motion, int life, int dodge, Sparks sparks,
               int* reaction = nullptr);

// One frame of an art: the turn wait (a, b, c); unless held, steps(the
// actor's body, nullptr when none) and the advance of beat and timer; the
// record is freed once its timer passes 199.
template <typename Steps>
void RunArtFrame(Effect& e, int a, int b, int c, Steps steps);

#include "effects/arts/rush_trails_impl.h"

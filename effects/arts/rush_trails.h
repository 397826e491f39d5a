// What the rush, leaping, volley and bolt arts share: a generic sprite told
// field by field, the attached flash on the actor, the actor's afterimage
// trail, the speed lines over a blackened field and the hit sparks set.
#pragma once

#include "effects/arts/art_steps.h"
#include "effects/effect_record.h"

// A generic sprite as the art routines tell it; a field left out is 0.
// PlainAlpha -1 draws the untinted pass at Alpha.
struct ToldSprite {
  int Image = 0;
  int Late1 = 0;  // image from three frames before the end
  int Late2 = 0;  // image of the last two frames
  int Blend = 5;
  int Layer = 2;
  int Delay = 0;  // frames before it shows
  int Life = 0;
  int X = 0;
  int Y = 0;
  int Mirror = 0;
  int Angle = 0;
  int Scale = 0;     // percent; the width when stretched
  int Growth = 0;    // scale step a frame
  int Curve = 0;     // scale curve
  int ScaleY = 0;    // target scale; the height when stretched
  int DrawKind = 0;  // 2 stretched and centred
  int Alpha = 0;
  int PlainAlpha = -1;
  int Tint = 0;
  int EndFade = 0;
  int StartRamp = 0;
  int Pulse = 0;
  int Spin = 0;
  int VelocityX = 0;
  int VelocityY = 0;
  int Sound = 0;
};
// The sprite's index, kNoEffect when the pool is full.
int SpawnToldSprite(const ToldSprite& s);

// The attached flash (effect 6) on the actor's body, layer 2, additive at
// alpha 220 in both passes.
struct ToldFlash {
  int Image = 51;
  int Life = 0;
  int OffsetX = 0;
  int OffsetY = 0;
  int Mirror = 0;
  int Tint = 0;
  int Scale = 100;
  int Sound = 0;
  int Fixed = 0;  // 0 follows the body, 1 stays where it was placed
  int Angle = 0;
};
int SpawnToldFlash(int actor, const ToldFlash& f);

// One afterimage of the body for the actor: layer 5, life 7, one pixel
// above it, in its pose, facing and scale, with the blend and alpha.
int SpawnAfterimageTrail(const Effect& body, int actor, int blend, int alpha);

// Ten thin streaks of one frame of speed lines rushing across the field in
// the facing (mirrored 1: toward larger x), in the tint; the caller blackens
// the field.
constexpr int kSpeedLinesPerFrame = 10;
constexpr int kSpeedLineImage = 120;
void SpawnSpeedLines(int mirrored, int tint = 0);

// Three glints and ten flying sparks at a hit point (a 40-pixel cell's corner).
void SpawnHitSparksSet(int x, int y);

// a + rand() % (b - a + 1).
int RandomBetween(int a, int b);

// Moves the body n pixels toward its facing (mirrored 1 faces larger x);
// a negative n steps it back.
void StepBodyForward(Effect& body, int n);
// The approach point beside the target body: dx in front of it by its
// facing (x + dx when it is mirrored, x - dx when not), y + 1. False when
// there is no target body.
bool ArtApproachPoint(int dx, int* x, int* y);

// Registers the rush, charged, leaping, volley and bolt arts (68..84).
void RegisterRushVolleyBoltRoutines();

// The protocol's hit of slot s on unit with the impact at (x, y): when it
// lands, sparks(x, y) first, then the slot's conditions and the reaction (the
// returned record, nullptr when none was made) that applies it unless noApply
// is 1; otherwise the miss display with dodge at (missX, missY).
template <typename Sparks>
Effect* LandArtHit(int unit, int slot, int x, int y, int dodge, int missX, int missY, Sparks sparks,
                   int noApply = 0);
// One frame of an art: the turn wait (a, b, c); unless held, steps(the
// actor's body, nullptr when none) and the advance of beat and timer; the
// record is freed once its timer passes 199.
template <typename Steps>
void RunArtFrame(Effect& e, int a, int b, int c, Steps steps);
// Sets motion and life of a reaction LandArtHit made (nullptr: nothing).
void SetReactionMotion(Effect* reaction, int motion, int life);

#include "effects/arts/rush_trails_impl.h"

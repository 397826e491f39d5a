// What the rush, leaping, volley and bolt arts share: a generic sprite told
// field by field, the attached flash on the actor, the actor's afterimage
// trail, the speed lines over a blackened field and the hit sparks set.
#pragma once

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
// the facing (mirrored 1: toward larger x); the caller blackens the field.
constexpr int kSpeedLinesPerFrame = 10;
constexpr int kSpeedLineImage = 120;
void SpawnSpeedLines(int mirrored);

// Three glints and ten flying sparks at a hit point (a 40-pixel cell's corner).
void SpawnHitSparksSet(int x, int y);

// a + rand() % (b - a + 1).
int RandomBetween(int a, int b);

// Moves the body n pixels toward its facing (mirrored 1 faces larger x);
// a negative n steps it back.
void StepBodyForward(Effect& body, int n);
// The end of an art at its release frame: no longer waited for by the
// class-2 wait, the actor no longer acting, the shade back when one was used.
void ReleaseArt(Effect& e, int usedShade);
// The approach frame of a walking art (timer 0..99, not held): moves the
// actor's body toward (x, y) at speed; on arrival the timer jumps to 100 and
// 1 is answered, so that the frame-100 steps run in the same frame.
int ApproachArtPoint(Effect& e, int x, int y, int speed);
// The approach point beside the target body: dx in front of it by its
// facing (x + dx when it is mirrored, x - dx when not), y + 1. False when
// there is no target body.
bool ArtApproachPoint(int dx, int* x, int* y);

// Registers the rush, charged, leaping, volley and bolt arts (68..84).
void RegisterRushVolleyBoltRoutines();

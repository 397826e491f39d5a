// The generic sprite (effect id 1), the effect tints and directed sprites.
#pragma once

#include "effects/effect_record.h"

// What a generic sprite draws in its current state.
struct SpriteLook {
  int Visible;  // 0: nothing is drawn (delayed, or no body to stand at)
  int BaseX;    // top-left of the 40 x 40 cell on the screen
  int BaseY;
  double Scale;  // rotated drawing
  int Width;     // stretched drawing
  int Height;
  int PlainAlpha;
  int TintAlpha;
  int Image;  // effect image index
};

// The look of a record by its timer, curve, pulse, fades and images. Reads
// ActingUnitSprite for position modes 2 and 3.
SpriteLook ComputeGenericSpriteLook(const Effect& e);

void UpdateGenericSprite(Effect& e);
void DrawGenericSprite(Effect& e);

// Sets the drawing brightness to tint 0..89; other indices leave it alone.
void SetEffectTint(int index);
// The colour of tint 0..89; 0 for an unknown index (r, g, b untouched).
int GetEffectTintColour(int index, int* r, int* g, int* b);

// A generic sprite moving along angle (clockwise from up; -1 random): kind 1
// comes in to (x, y), kind 2 starts three steps out, others start at (x, y).
// timer is its first Effect.Timer: minus the frames it waits unseen.
// Returns its index, or kNoEffect when the pool is full.
int SpawnDirectedSprite(int kind, int speed, int x, int y, int timer, int duration, int scale,
                        int angle);

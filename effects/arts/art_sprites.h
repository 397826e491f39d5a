// Generic sprites as the art routines spawn them: one call for the fields
// every sprite names, the rest set on the returned record.
#pragma once

#include "effects/effect_record.h"

constexpr int kAdditiveBlend = 5;
constexpr int kSubtractiveBlend = 6;

// A generic sprite in layer at (x, y): image, blend, scale, tinted alpha and
// untinted alpha, tint, life and start delay (frames before it shows).
// nullptr when the pool is full.
Effect* SpawnArtSprite(int layer, int x, int y, int image, int blend, int scale, int alpha,
                       int plainAlpha, int tint, int duration, int delay);
// a + rand() % (b - a + 1): a range drawn from the C library's generator.
int RandomRange(int a, int b);

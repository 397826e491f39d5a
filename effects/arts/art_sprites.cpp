/*
 * Spawns a generic sprite with its usual fields set in one call, and draws integers from a closed
 * range with the C library generator.
 */
#include "effects/arts/art_sprites.h"

#include "effects/effect_kit.h"
#include "platform/platform.h"

Effect* SpawnArtSprite(int layer, int x, int y, int image, int blend, int scale, int alpha,
                       int plainAlpha, int tint, int duration, int delay) {
  int index = SpawnEffectRecord(1, layer, 0);
  if (index == kNoEffect) return nullptr;
  Effect& s = Effects[index];
  s.X = x;
  s.Y = y;
  s.Image = image;
  s.Blend = blend;
  s.ScaleX = scale;
  s.Alpha = alpha;
  s.Param2 = plainAlpha;
  s.Tint = tint;
  s.Duration = duration;
  s.Timer = -delay;
  return &s;
}

// Inclusive at both ends: RandomRange(15, 20) yields 15 to 20. b must not be below a.
int RandomRange(int a, int b) { return a + StdRand() % (b - a + 1); }

/*
 * Spawns a disband burst. It first sets up one additive pale-red flash record field by field, then
 * spawns kParticles directed sprites and restyles them to the same blend, tint and alpha. Every
 * record goes in layer kLayer with wait class 2 and the caller's position mode.
 */
#include "effects/disband_burst.h"

#include "effects/effect_record.h"
#include "effects/generic_sprite.h"
#include "frame/frame_loop.h"
#include "platform/platform.h"

namespace {

constexpr int kParticles = 20;
constexpr int kLayer = 2;
constexpr int kWaitClass = 2;
constexpr int kAdditive = 5;
constexpr int kPaleRed = 5;
constexpr int kBurstAlpha = 220;

}  // namespace

int SpawnDisbandBurst(int x, int y, int positionMode) {
  // Counts each record that found a slot, so a full pool gives fewer than 21, down to 0.
  int started = 0;
  int flash = AllocateEffect(0);
  if (flash != kNoEffect) {
    Effect& e = Effects[flash];
    e.Id = 1;
    e.X = x;
    e.Y = y;
    e.Duration = 8;
    e.Layer = kLayer;
    e.PositionMode = positionMode;
    e.WaitClass = kWaitClass;
    e.Image = 0;
    e.Blend = kAdditive;
    e.Alpha = kBurstAlpha;
    e.Param2 = kBurstAlpha;
    e.Tint = kPaleRed;
    e.ScaleX = 30;
    e.ScaleRate = 10;
    e.StartSound = 19;
    started++;
  }
  for (int n = 0; n < kParticles; n++) {
    int particle = SpawnDirectedSprite(0, 8 + RollRandom(5), x, y, 0, 6 + StdRand() % 6,
                                       10 + StdRand() % 11, -1);
    // A particle that found no slot is skipped, and the rest still spawn.
    if (particle == kNoEffect) continue;
    Effect& e = Effects[particle];
    e.PositionMode = positionMode;
    e.WaitClass = kWaitClass;
    e.Image = 1;
    e.Blend = kAdditive;
    e.ScaleRate = 0;
    e.ScaleRateY = 0;
    e.ScaleCurve = 0;
    e.Param1 = 0;
    e.Param3 = 0;
    e.EndFade = 1;
    e.StartFade = 1;
    e.Layer = kLayer;
    e.Mirror = 0;
    e.Alpha = kBurstAlpha;
    e.Param2 = kBurstAlpha;
    e.Tint = kPaleRed;
    started++;
  }
  return started;
}

// The random sources: the Mersenne Twister of GetRandomUpTo, our own
// repeatable rand/srand, and the looks of the lasting scenery effects.
#include <cstdint>
#include <random>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

std::mt19937 gTwister(5489u);
uint32_t gStdState = 1;  // as after srand(1)
uint32_t gLookState = 1;
int gSeedsFixed = 0;
uint32_t gFixedSeed = 0;
int gPinnedValue = -1;

}  // namespace

int GetRandomUpTo(int n) {
  if (n <= 0) return 0;
  if (gPinnedValue >= 0) return gPinnedValue < n ? gPinnedValue : n;
  // Scaled rather than taken modulo: no bias worth the name, same on every library.
  uint64_t r = gTwister();
  return static_cast<int>((r * (static_cast<uint64_t>(n) + 1)) >> 32);
}

void SeedRandomUpTo(uint32_t seed) { gTwister.seed(seed); }

int StdRand() {
  gStdState = gStdState * 214013u + 2531011u;
  return static_cast<int>((gStdState >> 16) & 0x7fff);
}

void StdSrand(uint32_t seed) {
  gStdState = gSeedsFixed ? gFixedSeed : seed;
  gLookState = gStdState;
}

int LookRand() {
  gLookState = gLookState * 1103515245u + 12345u;
  return static_cast<int>((gLookState >> 16) & 0x7fff);
}

uint32_t GetLookRandState() { return gLookState; }
void SetLookRandState(uint32_t state) { gLookState = state; }

void FixRandomSeeds(uint32_t seed) {
  gSeedsFixed = 1;
  gFixedSeed = seed;
  gTwister.seed(seed);
  gStdState = seed;
  gLookState = seed;
}

void SeedRandomAtStart(uint32_t clockMs) { gTwister.seed(gSeedsFixed ? gFixedSeed : clockMs); }

void ReleaseRandomSeeds() { gSeedsFixed = 0; }

void PinRandomUpTo(int end) { PinRandomValue(end == 0 ? 0 : end == 1 ? INT32_MAX : -1); }

void PinRandomValue(int value) { gPinnedValue = value >= 0 ? value : -1; }

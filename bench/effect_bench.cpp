// One battle frame of the effect pool (one iteration = one frame): 500 live
// generic sprites, mostly small additive particles with some large flashes,
// half of them with a tinted pass, and 12 records in the ordered layer 5,
// run in the battle's layer order. Must stay under 2 ms.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/battle_frame.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "frame/sound.h"
#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

int MakeGlowImage(int size) {
  int img = CreateBlankImage(size, size, 0);
  uint32_t* px = GetImagePixels(img);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int dx = 2 * x - size, dy = 2 * y - size;
      int d = (dx * dx + dy * dy) * 255 / (size * size);
      int v = d >= 255 ? 0 : 255 - d;
      px[y * size + x] = (static_cast<uint32_t>(v) << 16) | (v << 8) | (v / 2);
    }
  }
  return img;
}

void SetUpPool() {
  std::memset(Effects, 0, sizeof Effects);
  for (int i = 0; i < 500; ++i) {
    Effect& e = Effects[i];
    const int flash = i % 25 == 0;
    e.Id = 1;
    e.Layer = i % 3 == 0 ? 0 : i % 3 == 1 ? 2 : 4;
    e.X = 160 + (i * 37) % 440;
    e.Y = 157 + (i * 53) % 250;
    e.Duration = 1 << 30;
    e.Image = flash ? 0 : 1;
    e.ScaleX = flash ? 150 : 40 + i % 30;
    e.Blend = 5;
    e.Param2 = 200;
    e.Alpha = 160;
    e.Tint = i % 2 == 0 ? 6 + i % 80 : 0;
    e.Param1 = 7;
    e.EndFade = 13;
    e.WaitClass = 1;
  }
  for (int u = 0; u < 12; ++u) {
    Effect& e = Effects[600 + u];
    e.Id = 1;
    e.Layer = 5;
    e.X = 200 + 35 * u;
    e.Y = 250 + (u * 29) % 120;
    e.Duration = 1 << 30;
    e.Image = 2;
    e.ScaleX = 100;
    e.Blend = 4;
    e.Param2 = 255;
    e.EndFade = 13;
    e.WaitClass = 1;
  }
}

void BM_EffectLayers500Sprites(benchmark::State& state) {
  plat_ResetRenderer();
  SetTransparentColor(0, 0, 0);
  EffectImages[0] = MakeGlowImage(64);
  EffectImages[1] = MakeGlowImage(16);
  EffectImages[2] = MakeGlowImage(48);
  SetUpPool();
  RunBattleLayerFrames(state);
  plat_ResetRenderer();
}
BENCHMARK(BM_EffectLayers500Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace

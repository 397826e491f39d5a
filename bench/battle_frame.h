// The battle field's effect layers, one frame per benchmark iteration, clipped
// to the field; the effect images and the pool are cleared afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "frame/sound.h"
#include "platform/platform.h"

inline void RunBattleLayerFrames(benchmark::State& state) {
  SetClipArea(160, 157, 640, 445);
  for (auto _ : state) {
    RunEffectLayer(1);
    RunBattleEffectPasses();
    RunEffectLayer(6);
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  for (int& image : EffectImages) image = -1;
  std::memset(Effects, 0, sizeof Effects);
}

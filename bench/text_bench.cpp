// A screen full of text: 40 lines of 40 full-width characters in the 14-pixel
// font, each line measured and drawn, per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

void BM_ScreenOfText(benchmark::State& state) {
  plat_ResetRenderer();
  int font = CreateFontToHandle(nullptr, 14, 0, 2);
  if (font == -1) {
    state.SkipWithError("the default font did not load");
    return;
  }
  const std::string pieces[] = {"ハードモード",     "でプレイしますか", "？ゲーム終了",
                                "軍団の出撃と移動", "拠点を占領する",   "技術投資と交易"};
  std::string lines[40];
  for (int i = 0; i < 40; ++i) {
    // 40 full-width characters (80 bytes) per line.
    std::string s;
    for (int k = i; s.size() < 80; ++k) s += pieces[k % 6];
    lines[i] = s.substr(0, 80);
  }
  SelectDrawTarget(kBackBuffer);
  for (auto _ : state) {
    int total = 0;
    for (int i = 0; i < 40; ++i) {
      total += MeasureTextWidth(lines[i].c_str(), 80, font);
      DrawTextWithFont(10, i * 15, lines[i].c_str(), 0xFFFFFF, font);
    }
    benchmark::DoNotOptimize(total);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_ScreenOfText)->Unit(benchmark::kMicrosecond);

}  // namespace

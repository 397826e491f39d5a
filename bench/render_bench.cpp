// The renderer's hot paths, each reported per frame (one iteration = one
// frame's worth of drawing on the 800 x 600 back buffer).
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

// A full-screen picture with some black (colour-keyed) pixels.
int MakeScreenImage() {
  int img = CreateBlankImage(kScreenWidth, kScreenHeight, 0);
  uint32_t* px = GetImagePixels(img);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    px[i] = (i % 7 == 0) ? 0 : ((i * 2654435761u) & 0xFFFFFF);
  return img;
}

// A sheet of 40 x 40 sprites with transparent corners.
int MakeSpriteSheet() {
  int img = CreateBlankImage(400, 40, 0);
  uint32_t* px = GetImagePixels(img);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x) {
      int dx = x % 40 - 20, dy = y - 20;
      px[y * 400 + x] = dx * dx + dy * dy < 400 ? MakeColor(x % 256, y * 6, 128) : 0;
    }
  return img;
}

void OpaqueBlit(int img) {
  SetDrawBlendMode(kBlendNone, 255);
  DrawImage(0, 0, img, 0);
}

void AdditiveBlit(int img) {
  SetDrawBlendMode(kBlendAdd, 200);
  DrawImage(0, 0, img, 1);
  SetDrawBlendMode(kBlendNone, 255);
}

// 200 sprites cut from the sheet, turned and drawn with black transparent,
// as the game's rotated drawing does (a sub-image per call).
void RotatedSprites(int sheet, int frame) {
  for (int k = 0; k < 200; ++k) {
    int sub = CreateSubImage((k % 10) * 40, 0, 40, 40, sheet);
    int x = 20 + (k * 37) % 760, y = 20 + (k * 53) % 560;
    BlitImageRotated(x + 20, y + 20, 1.0, (k * 7 + frame) * 0.05, sub, 1, k & 1);
    DeleteImage(sub);
  }
}

void BM_FullScreenOpaqueBlit(benchmark::State& state) {
  plat_ResetRenderer();
  int img = MakeScreenImage();
  for (auto _ : state) {
    OpaqueBlit(img);
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_FullScreenOpaqueBlit)->Unit(benchmark::kMicrosecond);

void BM_FullScreenAdditiveBlit(benchmark::State& state) {
  plat_ResetRenderer();
  int img = MakeScreenImage();
  for (auto _ : state) {
    AdditiveBlit(img);
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_FullScreenAdditiveBlit)->Unit(benchmark::kMicrosecond);

void BM_RotatedSprites200(benchmark::State& state) {
  plat_ResetRenderer();
  int sheet = MakeSpriteSheet();
  int frame = 0;
  for (auto _ : state) {
    RotatedSprites(sheet, frame++);
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_RotatedSprites200)->Unit(benchmark::kMicrosecond);

// The three together: the budget is 2 ms per frame on one core.
void BM_RenderFrameTotal(benchmark::State& state) {
  plat_ResetRenderer();
  int img = MakeScreenImage();
  int sheet = MakeSpriteSheet();
  int frame = 0;
  for (auto _ : state) {
    OpaqueBlit(img);
    AdditiveBlit(img);
    RotatedSprites(sheet, frame++);
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_RenderFrameTotal)->Unit(benchmark::kMicrosecond);

// The dungeon's vignette: a 200 x 150 part scaled five times over the whole
// screen, subtractive.
void BM_FullScreenScaledSubtractive(benchmark::State& state) {
  plat_ResetRenderer();
  int img = MakeScreenImage();
  int part = CreateSubImage(0, 0, 200, 150, img);
  for (auto _ : state) {
    SetDrawBlendMode(kBlendSub, 255);
    BlitImageRotated(400, 300, 5.0, 0.0, part, 0, 0);
    SetDrawBlendMode(kBlendNone, 255);
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_FullScreenScaledSubtractive)->Unit(benchmark::kMicrosecond);

}  // namespace

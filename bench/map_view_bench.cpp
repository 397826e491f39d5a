// One frame of the strategy map's field views with 100 division icons on
// screen (one iteration = one frame). Both must stay well under 3 ms.
#include <benchmark/benchmark.h>

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

// An image of w x h with a pattern; every seventh pixel of the overlays
// transparent, as the tiles of roads, trees and towns are.
int MakePatternImage(int w, int h, int salt) {
  int img = CreateBlankImage(w, h, 0);
  uint32_t* px = GetImagePixels(img);
  for (int i = 0; i < w * h; ++i) {
    uint32_t v = (static_cast<uint32_t>(i) * 2654435761u + salt) & 0xFFFFFF;
    px[i] = (i % 7 == 0 && salt != 0) ? 0 : (v | 0x010101);
  }
  return img;
}

// 100 divisions on the cells of the current view, a town every 9th cell,
// three tile layers on every cell.
void SetUpWorld(int depth) {
  std::memset(MapCells, 0, sizeof MapCells);
  std::memset(Divisions, 0, sizeof Divisions);
  std::memset(Bases, 0, sizeof Bases);
  for (int cell = 0; cell < kMapCellCount; ++cell) {
    MapCell& c = MapCells[cell];
    c.X = 32 * (cell % 125);
    c.Y = 32 * (cell / 125);
    c.Terrain = cell % 9 == 0 ? 8 : 1;
    c.Tiles[0] = cell % 60;
    c.Tiles[1] = 150 + cell % 3;
    c.Tiles[5] = cell % 4 == 0 ? 101 : 0;
  }
  Settings.MapDepthView = depth;
  MapViewMode = 0;
  MapScrollX = 1600;
  MapScrollY = 960;
  ScenarioState.PlayerCountry = 1;
  ScenarioState.TimeOfDay = 3;
  ScenarioState.TurnPhase = 1;
  int rows = depth ? 22 : 17;
  for (int d = 1; d <= 100; ++d) {
    int row = MapScrollY / 32 + (depth ? 1 : 0) + (d - 1) % rows;
    int column = MapScrollX / 32 + 2 + (d - 1) / rows * 4;
    int cell = row * 125 + column;
    Divisions[d].Members[0] = d;
    Divisions[d].Country = 1 + d % 3;
    Divisions[d].Status = 2;
    Divisions[d].Cell = cell;
    MapCells[cell].Division = d;
    CharacterProfiles[d].FaceNumber = 1 + d % 100;
  }
}

void SetUpImages() {
  plat_ResetRenderer();
  SetTransparentColor(0, 0, 0);
  MapTileImage = MakePatternImage(800, 640, 1);
  UiSheetImage = MakePatternImage(32, 864, 2);
  for (int& g : GradeImages) g = MakePatternImage(400, 105, 3);
  for (int n = 0; n < 100; ++n) FaceIconImages[n] = MakePatternImage(32, 32, 4 + n);
}

void BM_FlatMapFrame(benchmark::State& state) {
  SetUpImages();
  SetUpWorld(0);
  MousePosition[0] = 400;
  MousePosition[1] = 300;
  for (auto _ : state) {
    DrawFlatMap();
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_FlatMapFrame)->Unit(benchmark::kMicrosecond);

void BM_DepthMapFrame(benchmark::State& state) {
  SetUpImages();
  SetUpWorld(1);
  MousePosition[0] = 400;
  MousePosition[1] = 300;
  for (auto _ : state) {
    DepthPickBlocked = 0;
    benchmark::DoNotOptimize(DrawDepthMap());
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_DepthMapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

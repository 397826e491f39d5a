// The reach search on an open 60 x 60 field of grass crossed by roads:
//   BM_Reach/8/0      - a division's 8-point reach (mode 0)
//   BM_Reach/15/1     - the route step's 15-step flood (mode 1)
//   BM_PathToWalledGoal - a 25-point path search (mode 2) to a goal walled in
#include <benchmark/benchmark.h>

#include <cstring>

#include "model/world_tables.h"
#include "strategy/movement.h"

namespace {

int Cell(int row, int column) { return row * kMapColumns + column; }

void BuildField() {
  std::memset(MapCells, 0, sizeof MapCells);
  std::memset(Divisions, 0, sizeof Divisions);
  for (int cell = 0; cell < kMapCellCount; cell++) {
    MapCells[cell].X = cell % kMapColumns * 32;
    MapCells[cell].Y = cell / kMapColumns * 32;
  }
  for (int r = 10; r < 70; r++) {
    for (int c = 20; c < 80; c++) {
      MapCell& m = MapCells[Cell(r, c)];
      m.Terrain = (r * 7 + c * 3) % 11 == 0 ? 5 : 1;
      m.Tiles[5] = r % 6 == 0 || c % 9 == 0;
    }
  }
}

void BM_Reach(benchmark::State& state) {
  BuildField();
  const int points = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
  for (auto _ : state) {
    ComputeReachableCells(Cell(40, 50), 1, points, mode, 0);
    benchmark::DoNotOptimize(ReachMap[Cell(40, 51)]);
  }
}
BENCHMARK(BM_Reach)->Args({8, 0})->Args({10, 0})->Args({10, 1})->Args({15, 1})->Unit(
    benchmark::kMicrosecond);

void BM_PathToWalledGoal(benchmark::State& state) {
  BuildField();
  const int goal = Cell(40, 62);
  for (int k = -1; k <= 1; k++) {
    for (int step : {-1, 1}) {
      MapCells[goal + step + k * kMapColumns].Terrain = 0;
      MapCells[goal + (step + k * 0) * kMapColumns + k].Terrain = 0;
    }
  }
  for (auto _ : state) {
    ComputeReachableCells(Cell(40, 50), 1, 25, 2, goal);
    benchmark::DoNotOptimize(ReachMap[goal]);
  }
}
BENCHMARK(BM_PathToWalledGoal)->Unit(benchmark::kMicrosecond);

}  // namespace

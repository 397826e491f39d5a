// One frame of the dungeon view over a full floor with 200 decorations in
// view, in the flat and the depth view (one iteration = one frame). Each
// must stay under 5 ms.
#include <benchmark/benchmark.h>

#include <cstring>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

int MakeSpriteColumn(int h, int salt) {
  const int img = CreateBlankImage(32, h, 0);
  uint32_t* px = GetImagePixels(img);
  for (int i = 0; i < 32 * h; ++i) {
    const uint32_t v = (static_cast<uint32_t>(i) * 2654435761u + salt) & 0xFFFFFF;
    px[i] = i % 5 == 0 ? 0 : (v | 0x010101);
  }
  return img;
}

// Every room of floor 9 a room with floor, overlays and stairs; 200
// decorations of every kind around the camera's rooms; chests too.
void SetUpFloor(int depth) {
  plat_ResetRenderer();
  SetTransparentColor(0, 0, 0);
  DungeonTilesetImage = MakeSpriteColumn(1856, 1);
  UiSheetImage = MakeSpriteColumn(864, 2);
  std::memset(DungeonCells, 0, sizeof DungeonCells);
  std::memset(DungeonDecorations, 0, sizeof DungeonDecorations);
  std::memset(DungeonObjects, 0, sizeof DungeonObjects);
  for (int p = 1; p < 150; p++) {
    for (int t = 0; t <= 48; t++) {
      RoomPatterns[p].Tiles[t].Words[kRoomTileFloorGraphic] = t % 3 == 0 ? 41 : 1;
      RoomPatterns[p].Tiles[t].Words[kRoomTileOverlay0] = t % 4 == 0 ? 5 : 0;
      RoomPatterns[p].Tiles[t].Words[kRoomTileOverlay0 + 1] = t % 9 == 0 ? 6 : 0;
    }
  }
  for (int r = 0; r < 196; r++) {
    DungeonCells[9][r].WallCode = 1 + r % 149;
    if (r % 3 == 0) DungeonCells[9][r].StairsTile = 10, DungeonCells[9][r].StairsFloor = 8;
  }
  ExplorationState[kExplorationCurrentDungeon] = 4;
  CurrentFloor = 9;
  Settings.MapDepthView = depth;
  CenterDungeonCamera(90);
  static const int kKinds[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50, 51};
  const int rooms[] = {60, 61, 62, 63, 64, 74,  75,  76,  77,  78,
                       88, 89, 90, 91, 92, 102, 103, 104, 105, 106};
  for (int i = 0; i < 200; i++) {
    DungeonDecoration& d = DungeonDecorations[i];
    d = DungeonDecoration{
        kKinds[i % 14], 9, rooms[i % 20], (i * 7) % 49, 100 + i % 50, i % 360, i % 5, i % 2, {}};
  }
  for (int i = 1; i <= 20; i++)
    DungeonObjects[i] = DungeonObject{1, 4, 9, rooms[i - 1], 24, 0, 0, 0, {}, {}};
}

// Argument 0: the flat view; 1: the depth view.
void BM_DungeonFrame(benchmark::State& state) {
  SetUpFloor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DrawDungeonBackground();
    benchmark::DoNotOptimize(GetBackBufferPixels()[123]);
  }
  plat_ResetRenderer();
}
BENCHMARK(BM_DungeonFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

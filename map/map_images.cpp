#include "map/map_images.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "map/map_view.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"

int WorldOverviewImage = -1;
int WorldOverviewImageExists = 0;
int MiniMapImage = -1;
int MiniMapImageExists = 0;
// The images were not rebuilt for a change while frames were off.
static int MapImagesOutdated = 0;

// The lake tile of the atlas: open water of the river colour.
constexpr int kOverviewLakeTile = 82;

static int CellOwner(const MapCell& cell) {
  int base = cell.Base;
  if (base < 1 || base > kMaxBaseId) return 0;
  return Bases[base].Owner;
}

// River, bridge, sea or lake.
static bool IsWetCell(int column, int row) {
  if (column < 0 || row < 0 || column >= kMapColumns || row >= kMapRows) return false;
  const MapCell& c = MapCells[row * kMapColumns + column];
  return c.Terrain == 4 || c.Terrain == 14 || c.Water != 0;
}

// A river cell in a block of river at least two cells wide both ways: shrunk
// to 6x6, its river tiles would read as stripes, so it is drawn as open water.
static bool IsWideRiverCell(const MapCell& cell) {
  if (cell.Terrain != 4) return false;
  int column = cell.X / 32, row = cell.Y / 32;
  for (int dy = -1; dy <= 0; dy++) {
    for (int dx = -1; dx <= 0; dx++) {
      if (IsWetCell(column + dx, row + dy) && IsWetCell(column + dx + 1, row + dy) &&
          IsWetCell(column + dx, row + dy + 1) && IsWetCell(column + dx + 1, row + dy + 1)) {
        return true;
      }
    }
  }
  return false;
}

static void DrawOverviewCell(const MapCell& cell) {
  int x = cell.X / 32 * 6;
  int y = cell.Y / 32 * 6;
  for (int layer = 0; layer < 7; layer++) {
    int tile = cell.Tiles[layer];
    if (layer == 0 && IsWideRiverCell(cell)) tile = kOverviewLakeTile;
    if (tile < 0 || tile >= kTileAtlasPositionCount) continue;
    const TileAtlasPosition& at = TileAtlasPositions[tile];
    if (layer == 0) {
      DrawImagePartStretched(0, x, y, at.SourceX, at.SourceY, 32, 32, 255, MapTileImage, 0, 6, 6,
                             0);
    } else if (at.SourceX != 0 || at.SourceY != 0) {
      DrawImagePartStretched(2, x, y, at.SourceX, at.SourceY, 32, 32, 255, MapTileImage, 0, 6, 6,
                             0);
    }
  }
}

static void MarkCastle(const MapCell& cell) {
  int x = cell.X / 32;
  int y = cell.Y / 32;
  int owner = CellOwner(cell);
  SetCountryColor(owner);
  DrawImagePartStretched(4, x - 3, y - 3, 0, 576, 32, 32, 200, UiSheetImage, 0, 7, 7, 0);
  SetDrawBrightness(255, 255, 255);
  DrawRectangle(x - 2, y - 2, x + 5, y + 5, MakeColor(55, 55, 55), 0);
  SetCountryColor(owner);
  DrawRectangle(x - 3, y - 3, x + 4, y + 4, MakeColor(255, 255, 255), 0);
  SetDrawBrightness(255, 255, 255);
}

void BuildMapImages() {
  // Nothing is drawn while frames are off: the images are rebuilt when the map
  // is next drawn.
  if (FramelessMode != 0) {
    MapImagesOutdated = 1;
    return;
  }
  MapImagesOutdated = 0;
  if (WorldOverviewImageExists) DeleteImage(WorldOverviewImage);
  if (MiniMapImageExists) DeleteImage(MiniMapImage);
  WorldOverviewImageExists = 1;
  MiniMapImageExists = 1;

  WorldOverviewImage = CreateDrawableImage(kWorldOverviewWidth, kWorldOverviewHeight);
  SelectDrawTarget(WorldOverviewImage);
  DrawRectangle(0, 0, kWorldOverviewWidth, kWorldOverviewHeight, MakeColor(0, 0, 0), 1);
  for (int i = 0; i < kMapCellCount; i++) DrawOverviewCell(MapCells[i]);

  MiniMapImage = CreateDrawableImage(kMiniMapWidth, kMiniMapHeight);
  SelectDrawTarget(MiniMapImage);
  DrawRectangle(0, 0, kMiniMapWidth, kMiniMapHeight, MakeColor(0, 0, 0), 1);
  BlitImageStretched(0, 0, kMiniMapWidth, kMiniMapHeight, WorldOverviewImage, 0, 0);
  for (int i = 0; i < kMapCellCount; i++) {
    if (MapCells[i].Terrain == 10) MarkCastle(MapCells[i]);
  }
}

void RefreshMapImages() {
  if (MapImagesOutdated == 0 || FramelessMode != 0) return;
  // Called in the middle of a frame: the frame's target and clip stay.
  DrawTargetKeeper keep;
  BuildMapImages();
}

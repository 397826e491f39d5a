/*
 * Plays the exploring division's fall through a floor. The scene is drawn once without the
 * division and frozen into an image. For kDungeonFallFrames frames that image then slides up and
 * fades while the division's icon drops from its room. DungeonFallIconPosition places the icon on
 * each frame from the room's grid position and the dungeon camera, offset the same way for flat
 * and depth views.
 */
#include "dungeon/dungeon_fall.h"

#include "dungeon/dungeon_scene.h"
#include "effects/effect_layers.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "map/map_view.h"
#include "model/world_tables.h"
#include "platform/platform.h"

namespace {

constexpr int kFloorRooms = 196;
constexpr int kFloorSide = 14;
constexpr int kRoomPixels = 224;
constexpr int kFallSound = 12;

// The dungeon scene without the division, into the back buffer.
void DrawSceneWithoutDivision() {
  SelectDrawTarget(kBackBuffer);
  DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, MakeColor(0, 0, 0), 0, 0, 255);
  RunEffectLayer(1);
  if (Settings.MapDepthView == 1)
    DrawDungeonDepthView();
  else
    DrawDungeonRooms(4);
  RunEffectLayer(3);
  RunEffectLayer(0);
  RunEffectLayer(2);
  DrawImagePartRotated(6, 300, 225, 0, 0, 200, 150, 255, FadeImages[2], 0, 0, 5.0);
  RunEffectLayer(4);
}

// The falling division, or 0 when none explores or its row is not in use.
int FallingDivision() {
  int d = ExplorationState[kExplorationExploringDivision];
  if (d < 1 || d >= kDivisionRows) return 0;
  return d;
}

}  // namespace

int DungeonFallIconPosition(int room, int f, int* x, int* y) {
  if (room < 0 || room >= kFloorRooms) return 0;
  // Room 30 is column 30 % 14 = 2 and row 30 / 14 = 2, so x0 = y0 = 2 * 224 = 448 before the
  // camera is taken off.
  int x0 = (room % kFloorSide) * kRoomPixels;
  int y0 = (room / kFloorSide) * kRoomPixels;
  *x = x0 - DungeonCamera[0] + 96;
  *y = y0 + 30 * f - DungeonCamera[1] + (Settings.MapDepthView == 1 ? -106 : 74);
  return 1;
}

void PlayDungeonFallTransition() {
  DrawSceneWithoutDivision();
  Sleep(30);
  int copy = CreateFrozenScreen();
  PlaySoundEffect(kFallSound, 1, Settings.SoundOff);
  const int division = FallingDivision();
  const int room = division ? Divisions[division].FloorCell : -1;
  for (int f = 0; f < kDungeonFallFrames; ++f) {
    if (!BeginFrame(kFrameSkipInput | kFrameKeepFont, 5)) break;
    // Each frame after the first lays a black box of alpha 50 over the whole screen before the
    // copy is drawn.
    if (f > 0) DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, MakeColor(0, 0, 0), 0, 1, 50);
    // The frozen copy rises 20 pixels and loses 13 alpha a frame. At f = 20 alpha is 255 - 260 =
    // -5, so from then on only the icon is drawn.
    int height = kScreenHeight - 20 * f;
    int alpha = 255 - 13 * f;
    if (height > 0 && alpha > 0) {
      DrawImagePart(4, 0, -20 * f, 0, 0, kScreenWidth, height, alpha, copy, 0);
    }
    int x = 0, y = 0;
    if (division && DungeonFallIconPosition(room, f, &x, &y)) DrawDivisionIcon(division, x, y, 1.0);
    if (f == kDungeonFallFrames - 1) {
      DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, MakeColor(0, 0, 0), 0, 0, 255);
    }
    EndFrame();
  }
  SetTransparentColor(0, 0, 0);
  if (copy != -1) DeleteImage(copy);
}

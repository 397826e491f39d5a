// The strategy map as the scene background.
#include "effects/effect_layers.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "map/map_view.h"
#include "strategy/map_screen.h"

// World mode draws the world map and then effect layer 0. Field mode draws layer 1, the depth or
// flat map, then layers 3, 0 and 2. Only the depth view returns a hovered cell; every other path
// returns 0.
int DrawStrategyBackground() {
  int hovered = 0;
  if (MapViewMode == 1) {
    DrawWorldMap(-1, 0, WorldMapDisplayMode);
    RunEffectLayer(0);
  } else {
    RunEffectLayer(1);
    if (Settings.MapDepthView == 1) {
      hovered = DrawDepthMap();
    } else {
      DrawFlatMap();
    }
    RunEffectLayer(3);
    RunEffectLayer(0);
    RunEffectLayer(2);
  }
  DrawSceneDimming();
  return hovered;
}

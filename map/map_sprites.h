// Drawing of the UI sheet's map sprites, shared by the map view and the
// mini-map and world map.
#pragma once

#include "frame/draw.h"
#include "frame/globals.h"
#include "platform/platform.h"

inline void ResetBrightness() { SetDrawBrightness(255, 255, 255); }

// A 32 x 32 sprite of the UI sheet with its top-left at (x, y), scaled about
// its centre and turned clockwise by angle degrees.
inline void DrawSprite(int type, int x, int y, int sprite, int alpha, double scale,
                       double angle = 0) {
  if (scale == 1.0 && angle == 0) {
    DrawImagePart(type, x, y, 0, sprite, 32, 32, alpha, UiSheetImage, 0);
  } else {
    DrawImagePartRotated(type, x, y, 0, sprite, 32, 32, alpha, UiSheetImage, 0, angle, scale);
  }
}

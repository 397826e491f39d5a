/*
 * Window frames drawn as nine slices from frame images. DrawFrameEdges places four 14-pixel
 * corners and stretches four 47-pixel edges of a 75 x 75 source to any size. DrawWindowFrame adds
 * a fill inset by 7 pixels and tints both parts with the settings' window colour. The label and
 * help boxes are built on it.
 */
#include "frame/ui/window.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "platform/platform.h"

namespace {

// Corners and edges of a 75 x 75 frame image cut at 14 pixels.
void DrawFrameEdges(int image, int x, int y, int w, int h, int alpha, int type) {
  const int c = 14;
  // 75 - 14: the corner cut at the far side of the source image.
  const int far = 61;
  // 75 - 2 × 14: the middle run of each edge, which is stretched to w - 28 or h - 28.
  const int edge = 47;
  DrawImagePart(type, x, y, 0, 0, c, c, alpha, image, 0);
  DrawImagePart(type, x + w - c, y, far, 0, c, c, alpha, image, 0);
  DrawImagePart(type, x, y + h - c, 0, far, c, c, alpha, image, 0);
  DrawImagePart(type, x + w - c, y + h - c, far, far, c, c, alpha, image, 0);
  DrawImagePartStretched(type, x + c, y, c, 0, edge, c, alpha, image, 0, w - 2 * c, c, 0);
  DrawImagePartStretched(type, x + c, y + h - c, c, far, edge, c, alpha, image, 0, w - 2 * c, c, 0);
  DrawImagePartStretched(type, x, y + c, 0, c, c, edge, alpha, image, 0, c, h - 2 * c, 0);
  DrawImagePartStretched(type, x + w - c, y + c, far, c, c, edge, alpha, image, 0, c, h - 2 * c, 0);
}

}  // namespace

void DrawWindowFrame(int x, int y, int w, int h, int alpha) {
  // -1 takes the transparency from the settings; anything above 254 is capped at 255.
  if (alpha == -1) alpha = Settings.WindowAlpha;
  if (alpha > 254) alpha = 255;
  // The tint applies to both the fill and the edges, and it is reset afterwards so later draws are
  // not tinted.
  SetDrawBrightness(Settings.WindowColor[0], Settings.WindowColor[1], Settings.WindowColor[2]);
  // The fill is inset 7 pixels on each side so it lies under the inner half of the corner pieces.
  DrawImageStretched(4, x + 7, y + 7, alpha, WindowFrameImages[0], 0, w - 14, h - 14, 0);
  DrawFrameEdges(WindowFrameImages[1], x, y, w, h, alpha, 4);
  SetDrawBrightness(255, 255, 255);
}

void DrawFrameVariant(int x, int y, int w, int h, int alpha, int type) {
  if (alpha > 255) alpha = 255;
  DrawFrameEdges(WindowFrameImages[5], x, y, w, h, alpha, type);
}

int DrawLabelBox(const char* text, int x, int y, int w, int style) {
  DrawWindowFrame(x, y, w, 45, -1);
  return DrawTextItem(x + 15, y + 15, text, style);
}

void DrawHelpBox(const char* text, int x, int y) {
  int width = MeasureTextWidth(text, static_cast<int>(std::strlen(text)), NormalFont);
  // Moves the box left so it ends at x = 800: with width 300 and x 600, 930 > 800 gives x = 470.
  if (x + width + 30 > 800) x = 770 - width;
  DrawWindowFrame(x, y, width + 30, 60, -1);
  DrawTextItem(x + 15, y + 15, "Help:", -1);
  DrawTextItem(x + 20, y + 30, text, -1);
}

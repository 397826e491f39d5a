// A small software canvas for the generated pictures. Pixels are 0xRRGGBB;
// 0 is transparent. Everything is integer and deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

class Canvas {
 public:
  Canvas(int width, int height, uint32_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  uint32_t Get(int x, int y) const;         // 0 outside
  void Set(int x, int y, uint32_t colour);  // ignored outside

  void FillRect(int x, int y, int w, int h, uint32_t colour);
  void FrameRect(int x, int y, int w, int h, uint32_t colour);
  void Line(int x0, int y0, int x1, int y1, uint32_t colour);
  void ThickLine(int x0, int y0, int x1, int y1, int radius, uint32_t colour);
  void FillCircle(int cx, int cy, int r, uint32_t colour);
  void FillEllipse(int cx, int cy, int rx, int ry, uint32_t colour);
  void Ring(int cx, int cy, int rOuter, int rInner, uint32_t colour);
  void FillPolygon(const std::vector<int>& xy, uint32_t colour);  // x0,y0,x1,y1,...
  // Vertical gradient from top to bottom colour, stepped into bands.
  void VGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom, int bands = 0);
  // Copies src at (x, y); transparent pixels of src are skipped.
  void Blit(const Canvas& src, int x, int y);
  // Copies a part of this canvas into a new one.
  Canvas Crop(int x, int y, int w, int h) const;
  // Puts colour on every transparent pixel next to (4-neighbour) a drawn one.
  void Outline(uint32_t colour);
  // Replaces every drawn pixel with a shade of itself: lighter on the top-left
  // rim, darker on the bottom-right rim of the shape.
  void ShadeRims(uint32_t light, uint32_t dark);
  void FlipX();
  void FlipY();
  // Turns the canvas a quarter turn clockwise (square canvases only).
  void RotateQuarter();

  // 5x7 pixel glyphs of '0'-'9', 'A'-'Z', 'a'-'z' subset used by the logo letters,
  // scaled by scale. Returns the advance.
  int Glyph(int x, int y, char c, int scale, uint32_t colour);
  int Text(int x, int y, const std::string& text, int scale, uint32_t colour);
  static int TextWidth(const std::string& text, int scale);

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// Channel-wise mix: t of 0..256 from a to b.
uint32_t Mix(uint32_t a, uint32_t b, int t);
// Grey of level 0..255.
inline uint32_t Grey(int level) {
  const uint32_t v = uint32_t(level < 0 ? 0 : level > 255 ? 255 : level);
  return v << 16 | v << 8 | v;
}

}  // namespace datagen

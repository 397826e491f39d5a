// Geometry of the depth view: the 800 x 736 work image of 25 x 23 cells is
// shown in 92 strips of 8 source rows; strip s drops (3s) div 2 pixels at
// each side and is stretched to the full width, (4s + 400) div 100 high.
#pragma once

constexpr int kDepthTop = 60;  // screen y of the first strip
constexpr int kDepthStrips = 92;
constexpr int kDepthRows = 23;  // cell rows of the block, 4 strips each
constexpr int kDepthColumns = 25;
constexpr int kDepthImageHeight = 736;

inline int DepthStripHeight(int s) { return (4 * s + 400) / 100; }
inline int DepthStripOffset(int s) { return 3 * s / 2; }

// Screen y of the top of strip s (s = 92 gives the bottom of the last one).
inline int DepthStripTop(int s) {
  int top = kDepthTop;
  for (int i = 0; i < s && i < kDepthStrips; ++i) top += DepthStripHeight(i);
  return top;
}

// The strip drawn at screen y (the first above it, the last below it).
inline int DepthStripAt(int y) {
  int top = kDepthTop;
  for (int s = 0; s < kDepthStrips; ++s) {
    top += DepthStripHeight(s);
    if (y < top) return s;
  }
  return kDepthStrips - 1;
}

// The work image's x sampled at screen x (0..799) in strip s, exactly as the
// stretched draw samples it (nearest, at pixel centres).
inline int DepthSourceX(int s, int x) {
  int offset = DepthStripOffset(s);
  int width = 800 - 2 * offset;
  return offset + (2 * x + 1) * width / 1600;
}

// The first screen x whose sample in strip s lies in column k.
inline int DepthCellLeft(int s, int k) {
  int offset = DepthStripOffset(s);
  int width = 800 - 2 * offset;
  int num = (32 * k - offset) * 1600 - width;
  int den = 2 * width;
  return num >= 0 ? (num + den - 1) / den : -((-num) / den);
}

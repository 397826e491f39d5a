// Reading a registry list's entry number back from a presented frame: the
// text pixels where the number stands and in the gap before the name.
#pragma once

#include <cstdint>
#include <vector>

#include "roster/registry_number.h"

struct RegistryNumberPixels {
  int Number;  // white pixels between the number's x and the gap
  int Gap;     // white pixels in the kRegistryNumberGap columns before x + 50
};

// Entry i (0..39) of a page in a frame of 800 x 600: columns at x 5 and 325,
// rows 20 apart from y 5, the text 15 pixels below.
inline RegistryNumberPixels CountRegistryNumberPixels(const std::vector<uint32_t>& frame, int i) {
  auto white = [](uint32_t p) {
    return ((p >> 16) & 255) >= 150 && ((p >> 8) & 255) >= 150 && (p & 255) >= 150;
  };
  const int x = i < 20 ? 5 : 325, y = 5 + 20 * (i % 20);
  RegistryNumberPixels n{0, 0};
  for (int row = y + 15; row < y + 30; ++row) {
    for (int col = RegistryNumberX(x); col < x + 50 - kRegistryNumberGap; ++col)
      n.Number += white(frame[row * 800 + col]);
    for (int col = x + 50 - kRegistryNumberGap; col < x + 50; ++col)
      n.Gap += white(frame[row * 800 + col]);
  }
  return n;
}

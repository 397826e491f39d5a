/*
 * Places and sizes the "No." entry number of a registry column, so the number ends before the name
 * at x + 50.
 */
#include "roster/registry_number.h"

#include <cstdio>

#include "frame/draw.h"
#include "frame/globals.h"
#include "platform/platform.h"

int RegistryNumberX(int x) {
  // The number starts at least 30 pixels into the column. Example: a label 20 pixels wide gives x
  // + 35.
  const int after = x + 15 + MeasureTextWidth("No.", 3, CurrentFont);
  return after > x + 30 ? after : x + 30;
}

int RegistryNumberFont(int x, int n) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", n);
  const int end = RegistryNumberX(x) + MeasureTextWidth(digits, length, NormalFont);
  // The normal font is used only when the digits end at least kRegistryNumberGap pixels before x +
  // 50.
  return end <= x + 50 - kRegistryNumberGap ? NormalFont : SmallFont;
}

void DrawRegistryNumber(int x, int y, int n) {
  DrawTextItem(x + 15, y + 15, "No.", -1);
  if (RegistryNumberFont(x, n) == NormalFont) {
    DrawNumberItem(RegistryNumberX(x), y + 15, n, -1);
  } else {
    DrawColoredNumber(RegistryNumberX(x), y + 17, n, 255, 255, 255, SmallFont);
  }
}

// The entry number of a registry list ("No." 1 to 80), shared by every
// screen that lists the registry's places in columns.
#pragma once

// The number in a column at x: 15 pixels after "No.", or just after the
// label where it is wider.
int RegistryNumberX(int x);
// The font of that number: the normal one where the number ends this many
// pixels before the name at x + 50, else the small font's narrower digits.
constexpr int kRegistryNumberGap = 3;
int RegistryNumberFont(int x, int n);
// "No." at (x + 15, y + 15) and the number n after it, in that font.
void DrawRegistryNumber(int x, int y, int n);

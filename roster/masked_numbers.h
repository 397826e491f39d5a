// Hp and Ap of characters that do not serve the player, hidden when large.
#pragma once

// 1 when the value of the character may be shown.
int IsNumberVisible(int character, int value);
// The value, or "????" at the same point, in that colour and font.
void DrawMaskedNumber(int character, int value, int x, int y, int r, int g, int b, int font);
// The same in the normal font where it is at most room pixels wide, else in
// the small font's narrower digits (two pixels lower, on the same line).
void DrawMaskedNumberFitted(int character, int value, int x, int y, int room, int r, int g, int b);

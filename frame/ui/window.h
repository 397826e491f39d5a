// Window frames and the small boxes built on them.
#pragma once

// The standard window, tinted with the settings' window colour. alpha -1
// takes the settings' transparency.
void DrawWindowFrame(int x, int y, int w, int h, int alpha);
// The frame of WindowFrameImages 5 without fill, untinted, in a blend type.
void DrawFrameVariant(int x, int y, int w, int h, int alpha, int type);
// A window 45 high holding a text item; 1 when the item is hovered.
int DrawLabelBox(const char* text, int x, int y, int w, int style);
// A tooltip window with "Help:" over the text, kept inside the screen's right edge.
void DrawHelpBox(const char* text, int x, int y);

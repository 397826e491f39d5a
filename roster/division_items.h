// The panel of a division's ten items and its gold.
#pragma once

// Panel modes.
constexpr int kItemsPanelShow = 0;      // every row pointed at, nothing a link
constexpr int kItemsPanelOwnMenu = 1;   // the own division's menu
constexpr int kItemsPanelHandOver = 3;  // the hand-over: items and gold are links
constexpr int kItemsPanelGold = 1001;

// A window 190 x 245 of the ten item rows and under it the gold; 1..10 for a
// hovered row, 1001 for the gold line, else 0.
int DrawDivisionItemsPanel(int division, int x, int y, int mode);

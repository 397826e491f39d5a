// Pieces every battle menu is built from.
#pragma once

// Scene, both status tables (side's own wide) and the camera keys; after
// BeginFrame.
void DrawBattleMenuScene(int side);
// A label box w wide; 1 when the pointer is over it and it is not greyed.
int DrawMenuButton(const char* text, int x, int y, int w, int greyed);
int IsPointerIn(int x, int y, int w, int h);
// The "Turn" box of a field battle at (x, 150).
void DrawRoundBox(int x);
// Menu column of a side: right for side 0, left for side 1.
inline int MenuX(int side, int right, int left) { return side == 0 ? right : left; }
inline int UnitMenuSide(int unit) { return unit >= 7 ? 1 : 0; }
void PlayMenuSound(int sound);
// Glow of a fighter's body (0 none, 1 selection pulse, 2 afterimage glow).
void SetUnitGlow(int unit, int mode);
// Puts the pointer back where it was read this frame.
struct PointerMark {
  int X, Y;
  PointerMark();
  void Restore() const;
};
// Clicks of this frame: left 1, right 2 (right wins), none 0.
int ReadMenuClick();
// A right click closes (sound 1, -1); a left click on an entry chooses it
// (sound 32, 1); otherwise 0.
int ReadMenuChoice(bool onEntry);

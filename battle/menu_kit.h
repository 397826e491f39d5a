// Pieces every battle menu is built from.
#pragma once

#include "battle/battle_scene.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"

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

// A list of fighters in the menu column at x, the pointer put on its first
// line: each frame clears every body's glow and draw() draws the list and
// answers the hovered selectable unit (0 for none), whose body then glows in
// glowMode under the camera. A left click on it chooses it (sound 4), a right
// click cancels (sound 1, 0).
template <typename Draw>
int RunUnitChoice(int side, int x, int glowMode, Draw&& draw) {
  MoveMouse(x + 25, 175);
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    for (int unit = 1; unit <= kLastBattleUnit; unit++) SetUnitGlow(unit, 0);
    const int hovered = draw();
    if (hovered > 0) {
      SetUnitGlow(hovered, glowMode);
      FocusCameraOnUnit(hovered, 1, 0);
    }
    EndFrame();
    const int click = ReadMenuClick();
    if (click == 2) {
      PlayMenuSound(1);
      if (hovered > 0) SetUnitGlow(hovered, 0);
      return 0;
    }
    if (click == 1 && hovered > 0) {
      PlayMenuSound(4);
      SetUnitGlow(hovered, 0);
      return hovered;
    }
  }
  return 0;
}

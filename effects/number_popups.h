// Number pop-ups (effect id 9) and word labels (14) rising over a fighter.
#pragma once

#include "effects/effect_record.h"

constexpr int kNumberPopupEffectId = 9;
constexpr int kLabelPopupEffectId = 14;
constexpr int kPopupFrames = 30;
constexpr int kLargeNumberSound = 56;
constexpr int kGreenNumberTint = 8;  // a recovery of Hp
constexpr int kBlueNumberTint = 13;  // Ap

// Param1 the value 0..9999, Param2 the style (0 normal, 1 large), Tint the
// colour of the digits; placed over ActingUnit's body on its first frame.
void UpdateNumberPopup(Effect& e);
// A number over a fighter, taken from the back of the pool: layer 4, wait
// class 1, Timer the delay (0 or negative). kNoEffect when the pool is full.
int SpawnNumberPopup(int unit, int value, int tint, int timer, int style);
// Image the effect image holding the word, Tint its colour.
void UpdateLabelPopup(Effect& e);

// Size and alpha of a number's digits on a frame of its life.
struct PopupLook {
  int Width;
  int Height;
  int Alpha;
};
PopupLook NumberPopupLook(int frame, int style);
// Size and alpha of a label of w by h pixels on a frame of its life.
PopupLook LabelPopupLook(int frame, int w, int h);

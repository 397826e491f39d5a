// Marks over a fighter: the puffs of a burning condition (effect id 12), the
// recovery flash with its ring, sparks and number (13) and the icon of a used
// item with its sparkles (17).
#pragma once

#include "effects/effect_record.h"

constexpr int kConditionPuffEffectId = 12;
constexpr int kRecoveryFlashEffectId = 13;
constexpr int kItemIconEffectId = 17;
constexpr int kRecoveryFlashFrames = 10;
constexpr int kPuffImage = 61;

// A puff's drawn box on a frame: size, the drop of its top from Y, alpha and
// whether it is drawn mirrored.
struct PuffLook {
  int Width, Height;
  int Dy;
  int Alpha;
  int Mirror;
};
PuffLook ConditionPuffLook(int timer, int duration, int phase, int scale);

// Param1 the sound of its first frame; drawn from effect image 61 at X, Y by
// ConditionPuffLook, moving by VelocityX, VelocityY; Duration frames. A puff
// of a unit (ActingUnit) without a body ends at once.
void UpdateConditionPuff(Effect& e);
// Param1 0 green (Hp), 1 blue (Ap); Param3 1 also shows the number Param2.
// The body glows for 10 frames; a unit without a body ends it at once.
void UpdateRecoveryFlash(Effect& e);
// Param1 the item: its icon at (X + 6, Y) until Duration - 3, then eight
// sparkles; an unknown item or icon draws nothing and still ends on time.
void UpdateItemIcon(Effect& e);
// The weapon picture of an item's icon, -1 for a bad item or icon.
int ItemIconImage(int item);

// Arts that throw or drop something at the targets: the used item (122),
// throwing stars (135, 137, each star 136 carrying one hit slot) and bombs
// dropped from a leap (138, each bomb 139 a picture and a burst).
#pragma once

#include "effects/effect_record.h"

constexpr int kStarEffectId = 136;
constexpr int kBombEffectId = 139;
constexpr int kStarImage = 152;
// The throwing bomb item; its picture is also the bombs' one.
constexpr int kThrownBombItem = 420;
constexpr int kBombPicture = 205;

void UpdateArtEffect122(Effect& e);
void UpdateArtEffect135(Effect& e);
void UpdateArtEffect136(Effect& e);
void UpdateArtEffect137(Effect& e);
void UpdateArtEffect138(Effect& e);
void UpdateArtEffect139(Effect& e);

// A star from (x, y) at slot of target, thrown by the acting unit; it starts
// after `delay` frames. When the pool has no record the slot is shown and
// applied at once. The star's index or kNoEffect.
int SpawnThrowingStar(int x, int y, int delay, int mirror, int target, int slot);

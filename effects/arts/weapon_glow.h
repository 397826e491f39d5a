// The shimmer of a glowing weapon (191: one growing, fading copy of the
// weapon a frame) and the vanishing of the two special fighters (204).
#pragma once

#include "effects/effect_record.h"

void UpdateBattleEffect191(Effect& e);
void UpdateBattleEffect204(Effect& e);

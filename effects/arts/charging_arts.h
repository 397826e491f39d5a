// A charging strike that glides in wrapped in an aura (145), a leaping
// strike (146) and a blessing on every target (147).
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect145(Effect& e);
void UpdateArtEffect146(Effect& e);
void UpdateArtEffect147(Effect& e);

// The frame 145 releases on: 165 when its target's slot 0 is a hit, else 140.
int ChargingStrikeEnd(int unit);

// Ranged arts without an approach: the flash (214), two lines flying apart
// at the actor's hand and a line closing over the target, and the chain
// arts that lay beads (179) from the hand to the target (223) or in a bent
// chain to every target of every slot (224).
#pragma once

#include "effects/effect_record.h"

// 224's bend of the chain of slot 0..9: beads 0-8 move by it, the rest back.
constexpr int kChainBends[10] = {-6, 2, -4, -2, 4, 6, -2, 4, 6, 2};

void UpdateArtEffect214(Effect& e);
void UpdateArtEffect223(Effect& e);
void UpdateArtEffect224(Effect& e);

// Area arts and bursts: the falling pairs (226), the drain of every target
// (227), the burst at the actor (229) and the burst of a filled gauge (230).
#pragma once

#include "effects/effect_record.h"

constexpr int kGaugeBurstEffectId = 230;

void UpdateArtEffect226(Effect& e);
void UpdateArtEffect227(Effect& e);
void UpdateArtEffect229(Effect& e);
void UpdateBattleEffect230(Effect& e);

// The direct display of an art (kind 100): the actor glows, then one hit slot
// every third frame on all its targets; and the support glow (kind 115).
#pragma once

#include "effects/effect_record.h"

constexpr int kDirectArtSlotGap = 3;
constexpr int kDirectArtEndTimer = 120;
constexpr int kDirectArtLineSituation = 17;

void UpdateDirectArtEffect100(Effect& e);
void UpdateSupportGlowEffect115(Effect& e);

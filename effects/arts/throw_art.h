// The throw art (148): light gathered at the hand and thrown; and its
// projectile (149), a glowing disc that flies with a sparkling trail and
// shows, and in modes 0 and 1 applies, one hit slot of its target.
#pragma once

#include "effects/effect_record.h"

constexpr int kThrowArtEffectId = 148;
void UpdateArtEffect148(Effect& e);
void UpdateArtEffect149(Effect& e);

// Drain and pillar arts: the homing orb, the drains that send a swarm of orbs
// from the struck bodies back into the actor, and the pillar spell.
#pragma once

#include "effects/effect_record.h"

// The orb's size factor on its timer (0.15 .. 1 of its ScaleX).
double HomingOrbScaleFactor(int timer);

void UpdateArtEffect092(Effect& e);
void UpdateArtEffect093(Effect& e);
void UpdateArtEffect094(Effect& e);
void UpdateArtEffect095(Effect& e);

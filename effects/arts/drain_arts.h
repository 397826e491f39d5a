// Drain and pillar arts: the homing orb, the drains that send a swarm of orbs
// from the struck bodies back into the actor, and the pillar spell.
#pragma once

#include "effects/effect_record.h"

constexpr int kHomingOrbEffectId = 93;
constexpr int kHomingOrbCount = 20;

// Twenty orbs from (x, y) flying to the acting body as it stands now (fast:
// 20 pixels a frame, else 10); how many the pool took.
int SpawnHomingOrbs(int x, int y, int tint, int fast);
// The orb's size factor on its timer (0.15 .. 1 of its ScaleX).
double HomingOrbScaleFactor(int timer);

void UpdateArtEffect092(Effect& e);
void UpdateArtEffect093(Effect& e);
void UpdateArtEffect094(Effect& e);
void UpdateArtEffect095(Effect& e);
// Puts the routines above into the dispatcher's table.
void RegisterDrainArtRoutines();

// Close-combat arts: the flurry (215), the whirl (216), the heavy blow (225)
// and the ground smash (228), in which the actor strikes in person.
#pragma once

#include "effects/effect_record.h"

// The item type of the actor's weapon (0 when it holds none).
int ActorWeaponType();
// The spark a struck weapon of the actor leaves at (x, y) at the angle,
// by its type, and a streak of light over it.
void SpawnWeaponTypeSpark(int x, int y, int angle);

void UpdateArtEffect215(Effect& e);
void UpdateArtEffect216(Effect& e);
void UpdateArtEffect225(Effect& e);
void UpdateArtEffect228(Effect& e);

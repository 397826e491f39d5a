// Sword arts that charge up with afterimages and a ring of sparks, then
// swing and strike (kinds 141, 142, 143), and the splitting cut (144).
#pragma once

#include "effects/effect_record.h"

// The ring of sparks, glow and flashes that burst from the acting body while
// an art charges: the ring and a dark ring when the record's timer is first,
// a flash on every frame up to first + length, a last dark ring then. Spawns
// nothing on a held frame or without an acting body.
void SpawnRadialSparkBurst(const Effect& record, int first, int length, int tint);

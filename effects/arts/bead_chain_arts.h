// Arts that strike from where the actor stands: the swing arts (175, 176)
// whose every swing throws a slash and a bolt, the bead chain (178) and its
// bead (179), the great slash (180) and the dark bolt (182).
#pragma once

#include "effects/effect_record.h"

constexpr int kSwingSlashArt = 175;  // the variants of the bead chain
constexpr int kSwingPairArt = 176;

// One frame of a swing of the actor at unit: phase 0-2, the bolt (on phase
// 2) carrying slot, style 0 low or 1 high. showOnly 1: the bolt shows its
// hit and leaves it to a later bolt to apply.
void SpawnSwingBolt(Effect& art, int phase, int unit, int slot, int style, int showOnly = 0);

void UpdateArtEffect175(Effect& e);
void UpdateArtEffect176(Effect& e);
void UpdateArtEffect178(Effect& e);
void UpdateArtEffect179(Effect& e);
void UpdateArtEffect180(Effect& e);
void UpdateArtEffect182(Effect& e);

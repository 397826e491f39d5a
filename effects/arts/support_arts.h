// Arts that heal, strengthen or weaken: a casting pose, an aura, a darkened
// field, a burst over a side or each target, and one frame on which every
// target receives its result (kinds 114, 116-121, 123, 124).
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect114(Effect& e);
void UpdateArtEffect116(Effect& e);
void UpdateArtEffect117(Effect& e);
void UpdateArtEffect118(Effect& e);
void UpdateArtEffect119(Effect& e);
void UpdateArtEffect120(Effect& e);
void UpdateArtEffect121(Effect& e);
void UpdateArtEffect123(Effect& e);
void UpdateArtEffect124(Effect& e);

// The colour of kind 123 for the art of its target's slot 0 (0 untinted),
// and whether the art plays the rising variant.
int SupportArtTint123(int art);
int IsRisingArt123(int art);

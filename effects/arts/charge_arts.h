// Charge strike and shot volley arts: charged thrusts, bursts and swings that
// send eruptions along the ground, and the shots fired from where the actor
// stands.
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect085(Effect& e);
void UpdateArtEffect086(Effect& e);
void UpdateArtEffect087(Effect& e);
void UpdateArtEffect088(Effect& e);
void UpdateArtEffect089(Effect& e);
void UpdateArtEffect090(Effect& e);
void UpdateArtEffect091(Effect& e);

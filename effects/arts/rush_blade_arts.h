// Rush and blade arts: the long rushes through a target in a blackened field
// with every fighter in silhouette, and the blades of light that sweep or fan
// over every target.
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect096(Effect& e);
void UpdateArtEffect097(Effect& e);
void UpdateArtEffect098(Effect& e);
void UpdateArtEffect099(Effect& e);

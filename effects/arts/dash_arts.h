// Dash, strike and lightning arts: the run and weapon strike (132), the
// dash through every target (133), the charged thrust (134) and the six
// strokes of lightning (140).
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect132(Effect& e);
void UpdateArtEffect133(Effect& e);
void UpdateArtEffect134(Effect& e);
void UpdateArtEffect140(Effect& e);

// Six flat bands of the image and a glow in the tint at the acting body,
// from the back of the pool (134: image 155, tint 10; 140: 154, 14).
void SpawnChargingBurst(int image, int tint);

// Beam, element line and field blast arts: the thrust from above over a
// black field (101), the arcing lines of glowing elements (102, 104, each
// element 103) and the blasts from the middle of the field (105, 106).
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect101(Effect& e);
void UpdateArtEffect102(Effect& e);
void UpdateArtEffect103(Effect& e);
void UpdateArtEffect104(Effect& e);
void UpdateArtEffect105(Effect& e);
void UpdateArtEffect106(Effect& e);

// One line of 35 elements (effect 103) from the hand (hx, hy) to the aim
// point: element k moves by the step toward the aim plus `bend` (k 0-8) or
// -bend (k 9-34) in y, starts k / 5 + delay frames late; element 14 carries
// slot (applied at once when the pool has no record for it).
void SpawnElementLine(int hx, int hy, int aimX, int aimY, int bend, int delay, int actor, int unit,
                      int slot);

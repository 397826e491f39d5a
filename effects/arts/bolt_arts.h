// The energy bolt (effect 81) that flies from beside the actor to a target
// unit in six steps and strikes one hit slot on its fifth frame, and the two
// arts that throw it: 80 (light gathered in the hand, one bolt) and 82 (two
// swings, two bolts).
#pragma once

#include "effects/effect_record.h"

void UpdateArtEffect080(Effect& e);
void UpdateArtEffect081(Effect& e);
void UpdateArtEffect082(Effect& e);

// What every spell shares: the glyph that turns at the caster's hand, and the
// straight-line steering of a flying record.
#pragma once

#include "effects/effect_record.h"

constexpr int kSubtractiveTintBase = 1000;

// The acting body's hand, or its centre when the acting character casts from
// the centre; false (x, y untouched) without a body.
bool CastingHandPoint(int* x, int* y);
// The casting glyph, its inner glyph and ten particles at the caster's hand;
// a tint of 1000 and more darkens (subtractive) with tint - 1000.
void SpawnCastingAura(int tint, int size);
// Steers the record toward (x, y) by its speeds (cut in place so that it
// flies along the line) and moves it; 1 when it stands on the point.
int SteerSpriteToward(Effect& record, int x, int y);
int SteerSpriteToward(int record, int x, int y);

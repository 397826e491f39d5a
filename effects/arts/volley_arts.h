// Ranged arts shot from where the actor stands, its stance drawn anew
// between shots: 75 (five volleys, one projectile at every target unit in
// each, through speed lines), 76 and 77 (five shots at one target with
// muzzle flashes and smoke, impacts in a cross or an X, one hit at the end).
#pragma once

#include "effects/effect_record.h"

constexpr int kVolleys = 5;
constexpr int kVolleyArrowEffectId = 52;  // the projectile of a shot

void UpdateArtEffect075(Effect& e);
void UpdateArtEffect076(Effect& e);
void UpdateArtEffect077(Effect& e);

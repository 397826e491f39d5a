// Arts whose every hit slot travels in a record of its own: coloured
// missiles thrown from the hand (183, 185, each missile 184) and a spinning
// object thrown in an arc (187, object 188); missiles that close in and pass
// through their targets (195, 197, missile 196) and darts (209, 212, dart
// 210); missile spells cast in a dark field (217, 219 with missile 218, 220,
// 222 with the glowing missile 221). The starters apply no hit: each carrier
// lands its slot on its own frame, or at once from the starter when the pool
// has no record for it.
#pragma once

#include "effects/effect_record.h"

constexpr int kArtMissileEffectId = 184;
constexpr int kThrownObjectEffectId = 188;
constexpr int kConvergingMissileEffectId = 196;
constexpr int kDartEffectId = 210;
constexpr int kSpellMissileEffectId = 218;
constexpr int kGlowingMissileEffectId = 221;

// Two hand flashes and one missile (184) that carries slot of the art's
// target, coloured by variant 0..4 (others: untinted, additive). The
// missile's index, or kNoEffect when it got no record (its slot then shown
// and applied at once).
int SpawnArtMissile(const Effect& art, int slot, int variant);

void UpdateArtEffect183(Effect& e);
void UpdateArtEffect184(Effect& e);
void UpdateArtEffect185(Effect& e);
void UpdateArtEffect187(Effect& e);
void UpdateArtEffect188(Effect& e);
void UpdateArtEffect195(Effect& e);
void UpdateArtEffect196(Effect& e);
void UpdateArtEffect197(Effect& e);
void UpdateArtEffect209(Effect& e);
void UpdateArtEffect210(Effect& e);
void UpdateArtEffect212(Effect& e);
void UpdateArtEffect217(Effect& e);
void UpdateArtEffect218(Effect& e);
void UpdateArtEffect219(Effect& e);
void UpdateArtEffect220(Effect& e);
void UpdateArtEffect221(Effect& e);
void UpdateArtEffect222(Effect& e);

// Arts done close to the target or with the weapon: the crescent after a
// turn on the spot (198), the dark bolt from above (199), the charged beam in
// the colours of its art (205), the quick blow (206), the weapon throw (207),
// the shot (208), the thrust that lands in two stages (211) and the item
// thrown in an arc (213).
#pragma once

#include "effects/effect_record.h"

constexpr int kThrownArcItem = 41;  // the item 213 throws

// The beam colours of 205 by the art that uses it.
struct BeamColour {
  int Blend, Alpha, PlainAlpha, Tint;
};
struct BeamColourSet {
  int Art;
  int Glow;  // the actor body's glow while it charges
  BeamColour GlowSprite, Ring, Sparks, Bolt, Beam;
  int Stream;  // 1: a stream of small shots instead of a row of bursts
  int BeamSound;
};
// The set of art, or the invisible set (alpha 0, no glow, no sound) for an
// art the table does not name.
BeamColourSet BeamColoursOf(int art);

void UpdateArtEffect198(Effect& e);
void UpdateArtEffect199(Effect& e);
void UpdateArtEffect205(Effect& e);
void UpdateArtEffect206(Effect& e);
void UpdateArtEffect207(Effect& e);
void UpdateArtEffect208(Effect& e);
void UpdateArtEffect211(Effect& e);
void UpdateArtEffect213(Effect& e);

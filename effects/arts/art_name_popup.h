// The speech bubble of a fighter's battle line over or under its body, with
// the art's, its own and its opponent's names put in (effect kind 167).
#pragma once

#include "effects/effect_record.h"

constexpr int kPopupMinFrames = 25;
constexpr int kPopupMaxFrames = 40;
constexpr int kPopupUnitsPerLine = 16;

// Frames the popup of this record lives: its line's length + 3, plus the
// art name's length for an art, kept within 25 to 40.
int ArtNamePopupFrames(const Effect& e);
// The bubble's growth stage on frame t of a popup of frames frames.
int ArtNamePopupStage(int t, int frames);
void UpdateArtNamePopup(Effect& e);
// A popup of line by actor at target (art 0 for none) in layer 4, wait
// class 1, in the given style (Param3); kNoEffect when the pool is full.
int SpawnLinePopup(int actor, int target, int art, int line, int style);

// Arts that strike from where the actor stands: the swing arts (175, 176)
// whose every swing throws a slash and a bolt, the bead chain (178) and its
// bead (179), the great slash (180) and the dark bolt (182).
#pragma once

#include "effects/effect_record.h"

constexpr int kBeadEffectId = 179;
constexpr int kSwingSlashArt = 175;  // the variants of the bead chain
constexpr int kSwingPairArt = 176;

// The bead's own names for the record's fields.
inline int32_t& BeadSlot(Effect& e) { return e.Param1; }    // slot + 1 of its hit, 0 none
inline int32_t& BeadSound(Effect& e) { return e.Param2; }   // the hit's sound, 0: sound 72
inline int32_t& BeadSilent(Effect& e) { return e.Param3; }  // 1: the hit flashes stay silent

// One frame of a swing of the actor at unit: phase 0-2, the bolt (on phase
// 2) carrying slot, style 0 low or 1 high. showOnly 1: the bolt shows its
// hit and leaves it to a later bolt to apply.
void SpawnSwingBolt(Effect& art, int phase, int unit, int slot, int style, int showOnly = 0);

// A chain of beads from a start point toward an aim point; one bead (the
// first within Near of the unit's body, else the bead Fallback) carries the
// unit's slot. A bead the pool has no record for leaves a gap; when the hit
// bead gets none, the next bead that does carries the hit, and when none
// does the hit is shown and applied at once.
struct BeadChain {
  int StartX = 0, StartY = 0;
  int AimX = 0, AimY = 0;
  int Count = 45;
  int Divisor = 14;
  int StepFirst = 0;  // 1: bead 0 steps too, 0: it stands on the start
  int Bend = 0;       // y moved by Bend for beads 0-8 and by -Bend after, adding up
  int Delay = 0;      // added to every bead's delay of k / 10
  int LifeFalls = 1;  // 1: life 13 - k / 10, 0: life 13
  int Image = 91, Scale = 20, Blend = 5, Tint = 0;
  int Unit = 0, Slot = 0;
  int Near = 30, Fallback = 14;
  int Sound = 0, Silent = 0, EndFade = 0;
};
// Lays the chain out; the index of the bead that carries the hit, or
// kNoEffect when the hit was applied at once.
int LayBeadChain(const BeadChain& c);
// The step of a chain on one axis: |to - from| / divisor, at most 10,
// negative when from lies beyond to.
int BeadChainStep(int from, int to, int divisor);

// A spark of the chain arts: a directed sprite on the path (kind, speed,
// point, delay, life, scale, angle -1 random, as SpawnDirectedSprite takes
// them) in layer 2 with start ramp 1, end fade 5 and untinted alpha 150.
struct ChainSparkPath {
  int Kind, Speed, X, Y, Delay, Life, Scale, Angle;
};
int SpawnChainSpark(const ChainSparkPath& p, int image, int blend, int tint, int alpha);

// The flash at a casting hand: image 91 living flashLife frames and a
// growing glow of image 0 living glowLife, in the blend and tint.
void SpawnCastingHandFlash(int x, int y, int blend, int tint, int flashLife, int glowLife);

void UpdateArtEffect175(Effect& e);
void UpdateArtEffect176(Effect& e);
void UpdateArtEffect178(Effect& e);
void UpdateArtEffect179(Effect& e);
void UpdateArtEffect180(Effect& e);
void UpdateArtEffect182(Effect& e);
// Registers these and the flash and chain arts (214, 223, 224).
void RegisterBeadChainArtRoutines();

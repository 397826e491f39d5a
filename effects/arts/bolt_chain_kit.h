// What the bolt, bead-chain and flash-chain arts throw: the energy bolt
// (kind 81) with the swing flash and hand light of its throw, and the chain
// of beads (kind 179) with its sparks and the casting hand's flash.
#pragma once

#include "effects/effect_record.h"

constexpr int kBoltEffectId = 81;
constexpr int kBoltImage = 122;
constexpr int kBoltStrikeFrame = 5;
constexpr int kBoltFrames = 20;

// The bolt's own names for the record's fields.
inline int32_t& BoltAimX(Effect& e) { return e.ScaleRate; }
inline int32_t& BoltAimY(Effect& e) { return e.ScaleRateY; }
inline int32_t& BoltSound(Effect& e) { return e.Param2; }
inline int32_t& BoltSlot(Effect& e) { return e.Param3; }
inline int32_t& BoltAngleRule(Effect& e) { return e.PositionMode; }  // 1: by the actor's facing
inline int32_t& BoltFliesOnly(Effect& e) { return e.StartSound; }    // not 0: never strikes
inline int32_t& BoltShowsOnly(Effect& e) { return e.Param1; }        // 1: shows its hit unapplied

// How a spawner throws a bolt.
struct BoltThrow {
  int Delay = 2;
  int Unit = 0;  // the unit it strikes
  int Width = 76;
  int Height = 76;
  int Blend = 5;
  int Alpha = 250;
  int Tint = 0;
  int Sound = 91;
  int Slot = 0;
  int AngleRule = 0;
  int ShowOnly = 0;  // 1: the hit is shown and left for a later record to apply
};
// A bolt from beside the actor's body at the target unit's body: its index,
// or kNoEffect when the pool is full (a bolt that applies its slot then has
// it applied at once).
int SpawnArtBolt(const BoltThrow& t);

// The attached flash of a swing that throws a bolt; reversed: the second
// swing of a pair, mirrored the other way, turned over and 5 pixels lower.
void SpawnSwingFlash(const Effect& body, int reversed);
// Light gathering at the actor's hand with spinning stars.
void SpawnHandLight(const Effect& body);

constexpr int kBeadEffectId = 179;

// The bead's own names for the record's fields.
inline int32_t& BeadSlot(Effect& e) { return e.Param1; }    // slot + 1 of its hit, 0 none
inline int32_t& BeadSound(Effect& e) { return e.Param2; }   // the hit's sound, 0: sound 72
inline int32_t& BeadSilent(Effect& e) { return e.Param3; }  // 1: the hit flashes stay silent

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
// point, delay in frames (timer -delay), life, scale, angle -1 random) in
// layer 2 with start ramp 1, end fade 5 and untinted alpha 150.
struct ChainSparkPath {
  int Kind, Speed, X, Y, Delay, Life, Scale, Angle;
};
int SpawnChainSpark(const ChainSparkPath& p, int image, int blend, int tint, int alpha);

// The flash at a casting hand: image 91 living flashLife frames and a
// growing glow of image 0 living glowLife, in the blend and tint.
void SpawnCastingHandFlash(int x, int y, int blend, int tint, int flashLife, int glowLife);

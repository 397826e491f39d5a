// The energy bolt (effect 81) that flies from beside the actor to a target
// unit in six steps and strikes one hit slot on its fifth frame, and the two
// arts that throw it: 80 (light gathered in the hand, one bolt) and 82 (two
// swings, two bolts).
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

void UpdateArtEffect080(Effect& e);
void UpdateArtEffect081(Effect& e);
void UpdateArtEffect082(Effect& e);
void RegisterBoltArtRoutines();

// Pieces that more than one art kind shows, below every art file: the
// homing orbs of the drains, the radial spark burst of a charge, the points
// and hits of area arts, the recovery and stat-art steps of the spells, the
// flashes of a special fall and the thrown item's arc.
#pragma once

#include "effects/effect_record.h"

constexpr int kDrainOrbEffectId = 93;  // the homing orb of the drains
constexpr int kHomingOrbCount = 20;
constexpr int kHomingOrbImage = 2;
constexpr int kCastingPose = 6;

// Twenty orbs from (x, y) flying to the acting body as it stands now (fast:
// 20 pixels a frame, else 10); how many the pool took.
int SpawnHomingOrbs(int x, int y, int tint, int fast);

// The ring of sparks, glow and flashes that burst from the acting body while
// an art charges: the ring and a dark ring when the record's timer is first,
// a flash on every frame up to first + length, a last dark ring then. Spawns
// nothing on a held frame or without an acting body.
void SpawnRadialSparkBurst(const Effect& record, int first, int length, int tint);

// Where a hit is placed low on the body at index: centred in x, on the
// body's ground line in y; false when there is no body.
bool ArtGroundPoint(int body, int* x, int* y);
// Where power gathers at the body of unit: beside its hand by its facing,
// down pixels below its head; a body with a size bonus counts 32 pixels for
// its width and is lowered by half its height above 32. False without a body.
bool ArtGatheringPoint(int unit, int down, int* x, int* y);
// Turns the actor's body toward the target's, and the target's toward the
// actor unless the target is down.
void FaceActorAndTarget();
// The hit of slot on every unit with a fighter and a valid slot, in unit
// order, at its area point: the reaction gets motion and duration (duration
// -1 leaves it); a miss shows with dodge.
void LandAreaHits(int slot, int motion, int duration, int dodge);
// Kind 13 on every unit holding a valid slot 0, in style 0 (light) or 1
// (dark), each followed by its support handed to the battle rules.
void SupportEveryTarget(int actor, int style);

// The stat art's colour (a tint) for the art it applies; 0 for other arts.
int StatusArtTint(int art);
// Slot 0 of the unit handed to the rules' support hit when it landed.
void ApplyLandedSupport(int unit);
// Timer += 1 when not held; the record ends once its timer passes last.
void AdvanceArtRecord(Effect& e, int last);

// The three white flashes of a special fall on the backdrop (frames 1-48,
// 20 apart, with sound 118); frame t of the fall record.
void FlashFallBackdrop(int t);

// An item thrown in a spinning arc from the actor's hand; on frame 27 burst
// runs at the main target's x and y 300, and on frame 28 slot 0 of every
// target unit lands there.
void UpdateItemThrowArt(Effect& e, int thrownItem, void (*burst)(int x, int y));

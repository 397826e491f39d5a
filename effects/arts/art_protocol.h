// What every art animation shares: the points of a body where hits land,
// the record the battle starts for an art, and the hit of one slot shown and
// applied on one target unit.
#pragma once

#include "effects/effect_record.h"

constexpr int kDirectArtEffectId = 100;
constexpr int kSupportGlowEffectId = 115;
constexpr int kArtNamePopupEffectId = 167;
constexpr int kFirstArtUnit = 1;
constexpr int kLastArtUnit = 12;

// The unit body record at index, nullptr when there is none.
Effect* ArtBody(int index);
// Where sparks and reactions of a hit on the body at index are placed; false
// (and x, y untouched) when there is no body.
bool ArtImpactPoint(int body, int* x, int* y);
// Where area arts place their hits on a body.
bool ArtAreaPoint(int body, int* x, int* y);
// Where single strikes land on a body: in front of it by its facing.
bool ArtStrikePoint(int body, int* x, int* y);

// 1 when kind is an id of the effect table an art may animate with.
int IsArtAnimationKind(int kind);
// The effect kind the battle starts for an art: the art's own kind, or the
// direct display when the animation setting is above 3, the art's kind is no
// art animation or has no routine yet, or the kind cannot show the art (or,
// with a target, every valid slot of the hit table for an action on it).
int ArtEffectKind(int art, int battleAnimation, int target = 0);
// A cleared art record of that kind for actor and target (layer 1, wait
// class 2, timer delay: negative delays the start); kNoEffect when the pool
// is full.
int StartArtEffect(int art, int actor, int target, int delay = 0);
// Told of every record StartArtEffect starts, with the kind really started
// (the battle log's line); unset, nothing is told.
extern void (*ArtEffectStartedHook)(int actor, int art, int kind);

// 1 when unit holds a fighter and slot s of its hit records is valid.
int IsArtTargetSlot(int unit, int slot);
// The protocol's impact on unit u for slot s: a landed hit shows its
// conditions and reaction and is applied; a miss or nullified hit shows its
// label and reaction. The reaction's or miss record's index, or kNoEffect.
int ShowArtImpact(int unit, int slot, int dodge);

// A cleared record of id in layer (AllocateEffect's mode) for a chained
// record that carries slot of unit: when the pool has no record for it,
// kNoEffect is returned and the slot is shown and applied (ShowArtImpact with
// dodge) by the running art record, landsAfter frames on (the frame the
// carrier would have landed on; 0: at once), so an action's hits are never
// lost to a full pool.
int SpawnSlotCarrier(int id, int layer, int mode, int unit, int slot, int dodge,
                     int landsAfter = 0);

// Slots of carriers the pool could not hold, waiting for their frame.
constexpr int kPendingArtSlotCount = 96;
// Called by an art that spawns slot carriers, every frame before its turn
// wait: unless the record is held, its waiting slots come one frame nearer
// and those due are shown and applied. Slots of records ended or reused are
// dropped.
void ApplyDueArtSlots(Effect& art);
// Every slot still waiting for art shown and applied now (its release).
void ApplyArtSlotsLeft(const Effect& art);
// Slots waiting for art (-1: for any record).
int PendingArtSlots(int art = -1);

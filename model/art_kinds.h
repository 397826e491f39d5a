// What each art animation kind shows of an action's hits: the units its
// records reach, the slots they carry, and whether it animates attacks or
// support. The generator refuses an art its kind cannot show, and the battle
// sends an action its kind cannot show to the direct display.
#pragma once

#include <cstdint>

#include "model/master_data.h"

// Which units a kind's records reach.
enum ArtKindReach : uint8_t {
  kReachTarget = 0,       // the action's target only
  kReachEveryTarget = 1,  // every unit holding a valid slot
};

// What a kind animates.
enum ArtKindUse : uint8_t {
  kUseAttack = 0,   // arts of kind 1
  kUseSupport = 1,  // assist and recovery arts (kinds 2 and 3)
  kUseAny = 2,
};

struct ArtKindShape {
  int16_t Kind;         // effect id
  uint8_t Reach;        // ArtKindReach
  uint8_t Slots;        // slots 0..Slots-1 of each unit reached carry hits
  uint8_t AlwaysSlots;  // slots shown on every use (a miss label when the art has fewer)
  uint8_t Use;          // ArtKindUse
};

// The shape of an effect kind; nullptr for kinds that are not listed (the
// direct display, the kit's own effects, kinds not built yet).
const ArtKindShape* FindArtKindShape(int kind);

// Why the kind cannot show every use of the art (a short English reason for
// the generator's message), or nullptr when it can.
const char* ArtKindMismatch(const ArtKindShape& shape, const ArtDefinition& art);

// 1 when the records of shape reach every valid slot of the hit table for an
// action on target: no valid slot at or above Slots, and with kReachTarget no
// valid slot on another unit.
int ArtKindShowsHits(const ArtKindShape& shape, int target);

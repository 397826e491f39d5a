// Effects of the strategy map, the dungeon and the title: the drifting
// clouds, the placed effects of map arts, chest traps and dungeon events,
// the rift flash and markers, the party's cry and the dungeon drift.
#pragma once

#include "effects/effect_record.h"

constexpr int kCloudEffectId = 2;
constexpr int kMapChimeEffectId = 125;
constexpr int kMapEmblemEffectId = 126;
constexpr int kMapBurstEffectId = 127;
constexpr int kStarTrapEffectId = 128;
constexpr int kFlameTrapEffectId = 129;
constexpr int kRingTrapEffectId = 130;
constexpr int kDrainTrapEffectId = 131;
constexpr int kMapSummonEffectId = 152;
constexpr int kMapIconFadeEffectId = 153;
constexpr int kAlarmEffectId = 170;
constexpr int kWarpFlashEffectId = 171;
constexpr int kPartyCryEffectId = 172;
constexpr int kDungeonDriftEffectId = 173;
constexpr int kRiftFlashEffectId = 202;
constexpr int kRiftMarkerEffectId = 203;

// Cloud PositionMode: over the strategy map (shadow, lit by the time of day)
// or on the title (neither).
constexpr int kCloudOverMap = 0;
constexpr int kCloudOnTitle = 1;
constexpr int kAmbientCloudCount = 10;  // the clouds StartAmbientClouds starts

// Id 2: moves and draws one cloud.
void UpdateAmbientCloud(Effect& e);
// Starts ten clouds in layer 2 with the position mode; returns how many started.
int StartAmbientClouds(int positionMode);
// Keeps ahead, drawing nothing, the samples the first frame of cloud n (0
// to 9) of those StartMapAmbientEffects starts will stretch over the
// strategy map, were no other look drawn before them: cloud 0 from the
// looks' source as it stands, each next one from where the last left it.
// The source itself is left as it was.
void KeepMapCloudAhead(int n);
// Keeps ahead, drawing nothing, what the title's clouds fading in stretch
// on their next frames, one strength a frame, until each is at full
// strength (a cloud renewed later is not foreseen).
void KeepTitleCloudsFadingIn();

// Puts a placed effect where its division stands (X, Y) and answers the
// position mode of its sprites: 1 on the strategy map (map pixels), 0
// elsewhere; -1 when the division or its cell is not valid (nothing placed).
int PlaceMapEffect(Effect& e);
// Ids 125..131, 152, 170 and 171: the common life cycle with each id's sprites.
void UpdatePlacedMapEffect(Effect& e);
// Id 153: a creature's face icon fading in and out.
void UpdateMapIconFade(Effect& e);
// The emblem image and tint of a map art's effect 126 (image 0, tint 0 for others).
void MapEmblemOf(int art, int* image, int* tint);

void UpdateMapRiftFlash(Effect& e);   // 202
void UpdateMapRiftMarker(Effect& e);  // 203
void UpdatePartyCry(Effect& e);       // 172
void UpdateDungeonDrift(Effect& e);   // 173
// The sound a member's cry plays by nature and gender; 0 for none.
int PartyCrySound(int nature, int gender);

// Clears the pool and starts the map's ambient effects: a marker on every
// rift base (in the strategy map's background mode) and ten clouds.
void StartMapAmbientEffects();
// Ten drift motes in layer 2 when the current dungeon is 3 or 6.
void SetDungeonAmbientEffect();

// 1 for the ids that live until the pool is cleared: clouds, drift, rift markers.
inline int IsLastingAmbientEffect(int id) {
  return id == kCloudEffectId || id == kDungeonDriftEffectId || id == kRiftMarkerEffectId;
}

// Registers the routines of these ids in the dispatcher's table.
void RegisterMapEffectRoutines();

// The pool of running effects: 800 records that every scene runs layer by
// layer each frame, and the context a record runs in.
#pragma once

#include <cstdint>

constexpr int kEffectCount = 800;  // records 0..799
constexpr int kEffectRows = kEffectCount + 2;
// What AllocateEffect answers when no record is free; never an index.
constexpr int kNoEffect = -1;
constexpr int kEffectLayerCount = 7;  // EffectLayer 0..6
constexpr int kLastEffectId = 240;

struct Effect {
  int32_t Id;  // EffectId 1..240; 0 = free
  int32_t X;
  int32_t Y;      // layer 5: also the drawing-order key
  int32_t Timer;  // frames from 0; negative delays the start
  int32_t Phase;
  int32_t Cycle;
  int32_t Mirror;
  int32_t ActingUnit;  // battle unit 1..12 owning the effect, 0 none
  int32_t TargetUnit;
  int32_t Param4;
  int32_t Param5;
  int32_t ScaleX;
  int32_t ScaleY;
  int32_t Angle;
  int32_t Layer;     // EffectLayer 0..6
  int32_t Image;     // index into EffectImages
  int32_t Blend;     // blend type 0..6
  int32_t DrawKind;  // 0 rotated and scaled, 1 stretched, 2 stretched and centred
  int32_t Alpha;
  int32_t ScaleRate;
  int32_t ScaleRateY;
  int32_t Duration;
  int32_t ScaleCurve;
  int32_t Reserved23;
  int32_t Param1;  // generic sprite: spin
  int32_t Param2;  // generic sprite: PlainAlpha
  int32_t Param3;  // generic sprite: Pulse
  int32_t EndFade;
  int32_t PositionMode;  // 0 screen, 1 map pixels, 2 at the acting body, 3 body plus X/Y
  int32_t StartSound;
  int32_t Drawn;     // 1 = already run in this frame's ordered pass
  int32_t HoldMark;  // 1 = held: drawn, not advanced
  int32_t Reserved32;
  int32_t VelocityX;
  int32_t VelocityY;
  int32_t WaitClass;  // 0, 1 or 2: which effect waits wait for the record
  int32_t Tint;       // SetEffectTint index of the second pass; 0 none
  int32_t Reserved37[3];
  int32_t UnitFree;  // 1 = run without loading the battle context
  int32_t AltImage1;
  int32_t AltImage2;
  int32_t StartFade;
  int32_t SoundMode;
  int32_t HoldExempt;
  int32_t Lift;
  int32_t DriftX;
  int32_t DriftY;
  int32_t Reserved49;
  int32_t Stamp;  // running number of the allocation that handed the record out
  int32_t Spare51;
};
static_assert(sizeof(Effect) == 208);
extern Effect Effects[kEffectRows];

inline int IsEffectIndex(int index) { return index >= 0 && index < kEffectCount; }

// Context globals, written by the layer runners before a record runs.
extern int32_t CurrentEffectIndex;
extern int32_t ActingUnit;
extern int32_t TargetUnit;
extern int32_t ActingCharacter;
extern int32_t TargetCharacter;
extern int32_t ActingUnitSprite;  // body record of ActingUnit, kNoEffect for none
extern int32_t TargetUnitSprite;
extern int32_t SpawnedEffectIndex;  // scratch for spawners
extern int32_t ActiveEffectCount;   // counted by the reset pass

// A cleared free record: mode 0 the lowest index, mode 1 the highest from
// 799 down to 1. kNoEffect (and the window title "efeover") when none is free.
int AllocateEffect(int mode);
// The stamp of the record at index (0 for no index or a free record). A
// routine that keeps another record's index keeps this too and uses the index
// only while KeptEffect still finds the record it made there.
int32_t EffectStamp(int index);
// The record at index when it is running and carries stamp; nullptr when
// the index is no record, the record ended or was handed out again.
Effect* KeptEffect(int index, int32_t stamp);
// Keeps index and its stamp in two words of a routine's own record (a failed
// spawn, kNoEffect, keeps no record), for KeptEffect(*indexWord, *stampWord).
void KeepEffect(int index, int32_t* indexWord, int32_t* stampWord);
// Told of every record AllocateEffect hands out (test tooling: which records
// an effect started); unset in play.
extern void (*EffectAllocatedHook)(int index);
// Every record is written by a clear and read by each layer's walk: the
// first of them brings the table in by one call, not a fault a page in some
// frame.
void BringInEffectRecords();
void ClearAllEffects();
// Frees every record unless the game is quitting.
void ClearEffectsExceptHeld();
// Loads the context globals from the record and BattleUnits.
void LoadEffectContext(const Effect& e);

// Clears the cleared words of every effect record (a new world).
void ClearEffectRecords();

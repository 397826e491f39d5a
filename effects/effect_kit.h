// The battle effect kit: the art turn gate, the body mover, foot dust, the
// shadow line, hit sparks and the spawners that show a hit's outcome. Each
// runs inside an effect routine with the context globals loaded.
#pragma once

#include "effects/effect_record.h"

constexpr int kHitReactionEffectId = 7;
constexpr int kDodgeEffectId = 8;
constexpr int kGuardReactionEffectId = 11;
constexpr int kNullifyReactionEffectId = 27;
constexpr int kMissLabelImage = 69;
constexpr int kNullifiedLabelImage = 80;

// The battle rules' hit application, registered by the game at start-up
// (unset, a hit is shown and not applied); the art harness counts every slot
// applied through them.
extern void (*ApplyDamageHitHook)(int actor, int target, int slot);
extern void (*ApplySupportHitHook)(int actor, int target, int slot);

// A cleared record of the id in the layer, taken with AllocateEffect's mode;
// kNoEffect when the pool is full.
int SpawnEffectRecord(int id, int layer, int mode);

// A generic sprite in layer 2 at (x, y): life, image, blend, scale and both
// alphas, taken with AllocateEffect's mode; nullptr when the pool is full.
Effect* SpawnKitSprite(int x, int y, int duration, int image, int blend, int scale, int alpha,
                       int plainAlpha, int mode = 0);

// 1 while the action must wait (its actor still reacting, or a target busy);
// 0 to go on: gauges shown for gaugeFrames, the actor marked acting, the
// camera on the actor until focusActorUntil, then on the target.
int WaitArtTurn(int focusActorUntil, int focusTargetUntil, int gaugeFrames);
// Moves the acting body one frame toward (x, y); 1 when it stands there.
// Kinds: 0 walk, 1 jump, 2 slide, 3 glide, 4 walk without facing the target.
int MoveSpriteTowardPoint(int record, int x, int y, int kind, int step);
// Dust at the acting body's feet; kNoEffect when none is raised.
int SpawnFootDust(int kind);
void UpdateSpriteShadowLine(int index);
void UpdateSpriteShadowLine(Effect& body);  // the ground line at Y + 19
// A flash and ten particles; the flash's index (kNoEffect when the pool is full).
int SpawnHitSparkBurst(int x, int y, int scale, int delay, int duration, int tint, int angle,
                       int mode);
// Shows a hit on unit and applies it unless noApply is 1; the reaction's index
// or kNoEffect.
int SpawnTargetReaction(int unit, int slot, int x, int y, int noApply);
// Shows a miss (its label, and a dodge unless dodgeKind is -2) or a nullified
// hit; the last record's index, kNoEffect when the hit was neither.
int SpawnMissEffect(int unit, int dodgeKind, int slot, int x, int y);
// Shows the one or two conditions the hit of the slot added; what the last
// display answered (kNoEffect when there was none).
int SpawnHitConditionEffects(int unit, int x, int y, int slot);
// One condition's sprites, label or number (second 1: the later delay); the
// label's, flash's or number's index, kNoEffect for codes that show nothing.
int SpawnConditionDisplay(int unit, int x, int y, int code, int value, int second);

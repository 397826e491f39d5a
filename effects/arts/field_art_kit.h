// Pieces shared by the beam, line, blast, streak, missile, dash and lightning
// arts: a generic sprite told field by field, the shown-and-applied hit of a
// slot with its reaction's motion, the dark afterimages of the enemies, the
// bars of light over a black field and the fighters sunk out of view.
#pragma once

#include "effects/effect_record.h"

// A generic sprite; fields left out stay 0. PlainAlpha -1 takes Alpha.
struct FieldSprite {
  int Image = 0, Late1 = 0, Late2 = 0;
  int Blend = 5, Layer = 2, Delay = 0, Life = 0;
  int X = 0, Y = 0;
  int Scale = 0, Growth = 0, Curve = 0, Toward = 0, GrowthY = 0;
  int DrawKind = 0, Alpha = 0, PlainAlpha = -1, Tint = 0;
  int Pulse = 0, EndFade = 0, StartRamp = 0, Sound = 0, Spin = 0;
  int Angle = 0, VelocityX = 0, VelocityY = 0, Mirror = 0;
};

// Writes the look's fields into the record (not its place, delay or life
// when `placed` is 0: a directed sprite keeps its own).
void ApplyFieldSprite(Effect& e, const FieldSprite& s, int placed);
// The sprite from the front (mode 0) or back (1) of the pool; kNoEffect
// when the pool is full.
int PutFieldSprite(const FieldSprite& s, int mode = 0);
// A directed sprite (SpawnDirectedSprite: kind, speed, from (x, y), delay in
// frames, life, scale, angle -1 random) given the look's other fields.
int PutDirectedFieldSprite(int kind, int speed, int x, int y, int delay, int life, int scale,
                           int angle, const FieldSprite& look);

void PlayFieldSound(int n, int mode = 0);

// A dark copy (subtractive, layer `layer`, 3 frames) of every fighter of the
// other side than actor, at the alpha; from the back of the pool in mode 1.
void SpawnEnemyAfterimages(int actor, int alpha, int layer, int mode);

// Ten bars of light over the field for one frame: rising (falling 0) or
// falling (1).
void SpawnFieldBars(int falling);

// The units 1..12 with a character whose bodies are moved (the actor only
// with withActor 1), as a mask of bits 1 << unit.
int SinkableUnits(int actor, int withActor);
// Moves the body (and its shadow) of every unit of mask that is still that
// unit's body by dy.
void MoveUnitBodies(int mask, int dy);

// Collects a random fighter the area art of the actor reaches (0 for none),
// through the battle rules registered at start-up (unset: 0).
extern int (*CollectAreaTargetsHook)(int actor, int art);
int CollectAreaTargets(int actor, int art);

// 1 when unit is a fighter 1..12 holding a character.
int IsFieldFighter(int unit);

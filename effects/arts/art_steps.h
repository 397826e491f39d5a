// Small steps the art routines share: a generic sprite told by its fields,
// the platform generator's spreads, the walk up to a point, the actor's
// steps, a landed or missed hit with its reaction's motion, and the release.
#pragma once

#include "effects/effect_record.h"

// A generic sprite (effect id 1); a field left out is 0, as the allocator
// leaves it. PlainAlpha -1 takes Alpha.
struct ArtSprite {
  int Image = 0;
  int LateImage1 = 0;
  int LateImage2 = 0;
  int Blend = 5;
  int Layer = 2;
  int Delay = 0;
  int Life = 0;
  int Scale = 0;
  int Growth = 0;
  int Curve = 0;
  int TargetScale = 0;  // ScaleY: curves' target, stretched height
  int DrawKind = 0;
  int Alpha = 0;
  int PlainAlpha = -1;
  int Tint = 0;
  int Pulse = 0;
  int EndFade = 0;
  int StartRamp = 0;
  int StartSound = 0;
  int Spin = 0;
  int Angle = 0;
  int VelocityX = 0;
  int VelocityY = 0;
  int Mirror = 0;
  int PositionMode = 0;  // 2: drawn at the acting body
  int FromBack = 0;      // 1: taken from the back of the pool
};

// The sprite at (x, y); its index, or kNoEffect when the pool is full.
int PlaceArtSprite(int x, int y, const ArtSprite& s);

// The approach frame of a walking art (timer 0..99, not held): moves the
// actor's body toward (x, y) at speed; on arrival the timer jumps to 100 and
// 1 is answered, so that the frame-100 steps run in the same frame.
int ApproachArtPoint(Effect& e, int x, int y, int speed = 20);
// The walk of frames 0-99 at 20 pixels a frame to the side of the target
// body at distance (by its facing), at y (0: the target's y + 1); without a
// target body the actor stays where it is.
void ApproachBesideTarget(Effect& e, int distance, int y);
// The acting body moved n pixels away from its facing (negative: toward it).
void MoveActorBack(int n);
// The acting body's facing swapped.
void TurnActor();
// The acting body's pose, when it has a body.
void SetActorPose(int pose);
// The acting body's mirror (0 when there is none).
int ActorMirror();
// A copy of the acting body left behind while an art charges: layer 3, 5
// frames, additive at alpha 150 in the tint, widened by the record's second
// beat (Cycle) plus 10; nothing without a body.
void SpawnActorAfterimage(const Effect& e, int tint);
// The alternate status panel of the actor.
void FocusActorPanel();

// A hit of unit's slot at (x, y): a landed one shows its conditions, spawns
// its reaction (given motion and frames when motion is above 0) and is
// applied; otherwise the miss display with dodge. Returns 1 when it landed;
// the reaction's index (kNoEffect when none was made) goes to *reaction.
int LandArtHit(int unit, int slot, int x, int y, int motion, int duration, int dodge,
               int* reaction = nullptr);
// 1 when slot of unit is a landed hit.
int IsLandedSlot(int unit, int slot);
// The release: shade 0 when asked, the record's wait class 0, the actor no
// longer acting (one definition, with the speed lines' kit).
void ReleaseArt(Effect& e, int clearShade);
// The end of a frame: unless held, the beat steps through 0..beatMax and the
// timer goes on; the record ends once its timer is above lastFrame.
void AdvanceArt(Effect& e, int beatMax, int lastFrame);

// Streaks of image 121 converging on (x, y): count directed sprites of
// life frames at speed plus a roll of 0-speedRoll, scale scaleMin-scaleMax
// (a quarter as high), growing by growth, in the tint.
void SpawnConvergingStreaks(int count, int speed, int speedRoll, int x, int y, int life,
                            int scaleMin, int scaleMax, int growth, int tint);

// Flame set: tongues of flame behind (layer BackLayer, images 131-133) and in
// front (layer 3, images 123-125) of a point at three shrinking scales,
// spawned on frames whose beat is 0 or 3, mirrored the other way on beat 3.
struct FlameSet {
  int X = 0, Y = 0;
  int Scale1 = 0, Scale2 = 0, Scale3 = 0;
  int Blend = 5;
  int Tint = 0;
  int Sound = 0;
  int Mirror = 0;
  int BackLayer = 2;
  int Angle = 0;
  int PositionMode = 0;  // 2: drawn at the acting body, X and Y unused
  int Pulse = 0;
};
// The six sprites when beat is 0 or 3; how many were made.
int SpawnFlameSet(const FlameSet& f, int beat);

// An attached flash (effect id 6) at the acting body, offset by (OffsetX,
// OffsetY); EndFade 0 follows the body, 1 stays where it started.
struct ArtFlash {
  int Life = 0;
  int OffsetX = 0, OffsetY = 0;
  int Mirror = 0;
  int Image = 0;
  int Blend = 5;
  int Alpha = 220;
  int Tint = 0;
  int Scale = 100;
  int Angle = 0;
  int Sound = 0;
  int EndFade = 0;
};
int SpawnArtFlash(const ArtFlash& f);

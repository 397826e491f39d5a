/*
 * Runs the frame updates of the thrown, converging, dart and spell missile arts. Starter records
 * (183, 185, 187, 195, 197, 209, 212, 217, 219, 220, 222) wait for the art turn, set poses and
 * panel focus at fixed timer values, spawn one carrier record per slot, release the art and end.
 * Carrier records (184, 188, 196, 210, 218, 221) each hold a target unit and a slot. Most of them
 * work out an aim at the target's body on their first frame. On their impact frame they read
 * HitRecords[unit][slot].State: state 1 bursts and applies the hit through LandCarriedHit, and any
 * other state shows a miss. A record with a nonzero HoldMark does not advance its timer or spawn
 * anything, but the carriers still draw it.
 */
#include "effects/arts/missile_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// Written to BattleState.FocusedUnit during a starter's opening frames.
constexpr int kSpecialPanel = 99;
// Width of a cell, used to centre images: an image w pixels wide is offset by (kCell - w) / 2.
constexpr int kCell = 40;
constexpr int kArtMissileImage = 126;
constexpr int kThrownObjectImage = 138;
constexpr int kStarImage = 152;  // the size a thrown object or dart is centred by
constexpr int kConvergingImage = 174;
constexpr int kDartImage = 175;
constexpr int kSpellMissileImage = 157;
constexpr int kGlowingMissileImage = 143;
// The timer value given to a starter as it ends; AdvanceStarter caps the timer one below it.
constexpr int kEndTimer = 200;

int Held(const Effect& e) { return e.HoldMark != 0; }

void Sound(int n, int mode = 0) { PlaySoundEffect(n, mode, Settings.SoundOff); }

int IsUnit(int unit) { return unit >= kFirstArtUnit && unit <= kLastArtUnit; }
int IsSlot(int slot) { return slot >= 0 && slot < kHitRecordSlots; }

// The body of unit, nullptr when it has none (a carrier reads its own unit).
Effect* UnitBody(int unit) {
  // Returns nullptr for units outside the art range, and also when ArtBody finds no body.
  return IsUnit(unit) ? ArtBody(BattleUnits[unit].SpriteEffect) : nullptr;
}

// The state a carrier shows for its slot: 1 lands, -1 nullified, else a miss.
int CarriedState(int unit, int slot) {
  // A unit or slot out of range reads as 0, which the carriers treat as a miss.
  return IsUnit(unit) && IsSlot(slot) ? HitRecords[unit][slot].State : 0;
}

void ImageSize(int image, int* w, int* h) {
  *w = *h = 0;
  if (image >= 0 && image < kEffectImageCount) GetImageSize(EffectImages[image], w, h);
}

int ImageHandle(int image) {
  // -1 for an index outside the table; every drawing caller skips on a negative handle.
  return image >= 0 && image < kEffectImageCount ? EffectImages[image] : -1;
}

// A landed slot at (x, y): its conditions and its reaction (applying it);
// the reaction's index.
int LandCarriedHit(int unit, int slot, int x, int y) {
  // Condition effects are spawned only when Condition1 is positive; the reaction is spawned in
  // every case.
  if (HitRecords[unit][slot].Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
  return SpawnTargetReaction(unit, slot, x, y, 0);
}

// A directed spark with its look; nullptr when the pool is full.
Effect* DirectedSpark(int speed, int x, int y, int life, int scale, int angle, const ArtSprite& s) {
  const int index = SpawnDirectedSprite(0, speed, x, y, 0, life, scale, angle);
  // A full pool gives nullptr, so callers must check before changing the spark.
  if (index == kNoEffect) return nullptr;
  Effect& e = Effects[index];
  e.Layer = s.Layer;
  e.Image = s.Image;
  e.Blend = s.Blend;
  e.StartFade = s.StartRamp;
  e.EndFade = s.EndFade;
  e.ScaleCurve = s.Curve;
  e.ScaleRate = s.Growth;
  e.Alpha = s.Alpha;
  // A negative PlainAlpha falls back to the sprite's Alpha.
  e.Param2 = s.PlainAlpha < 0 ? s.Alpha : s.PlainAlpha;
  e.Tint = s.Tint;
  return &e;
}

// The frame of a starter after its release: the timer jumps to 200 and the
// record ends.
void EndStarter(Effect& e) {
  e.Timer = kEndTimer;
  // Setting Id to 0 frees the record in the same frame.
  e.Id = 0;
}

// The common end of a starter's frame (beat 0..3, timer on).
void AdvanceStarter(Effect& e) { AdvanceArt(e, 3, kEndTimer - 1); }

// The opening of the thrusts and throws 183, 185 and 187: the turn wait and
// the special panel; 1 when the frame stops here.
int ThrowingFrame(Effect& e) {
  // A pending turn wait or a held record stops the frame before any pose or spawn, so the timer
  // does not advance.
  if (WaitArtTurn(5, 0, 20) == 1) return 1;
  if (Held(e)) return 1;
  // The special panel is focused for timer values 5 to 29.
  if (e.Timer >= 5 && e.Timer <= 29) BattleState.FocusedUnit = kSpecialPanel;
  return 0;
}

// The actor steps n pixels back (negative: forward) into pose.
void StepActor(int n, int pose) {
  MoveActorBack(n);
  SetActorPose(pose);
}

// A carried slot that did not land: its miss or nullified display at height
// y; the carrier's timer after it (99: vanishes, 89: flies on ten frames).
int MissCarriedSlot(int unit, int slot, int dodge, int x, int y) {
  // The miss display is spawned for every state other than 1; only the returned timer differs.
  SpawnMissEffect(unit, dodge, slot, x, y);
  return CarriedState(unit, slot) == -1 ? 99 : 89;
}

// The first unit, in unit order, holding a fighter valid in slot; 0 for none.
int FirstTargetUnit(int slot) {
  // Units from kFirstArtUnit to kLastArtUnit are scanned in order; the first one valid in the slot
  // wins.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (IsArtTargetSlot(u, slot)) return u;
  }
  return 0;
}

// ---- thrown missiles

struct MissileColour {
  int Tint, Blend, Alpha, PlainAlpha;
};

MissileColour ColourOf(int variant) {
  // Variants 0, 1 and 2 are additive with tints 5, 15 and 10. Variant 4 is subtractive with alpha
  // 60 and plain alpha 120. Variant 3 and any other value, negative ones included, are additive
  // and untinted.
  switch (variant) {
    case 0:
      return {5, kAdditiveBlend, 250, 200};
    case 1:
      return {15, kAdditiveBlend, 250, 200};
    case 2:
      return {10, kAdditiveBlend, 250, 200};
    case 4:
      return {18, kSubtractiveBlend, 60, 120};
    default:
      return {0, kAdditiveBlend, 250, 200};
  }
}

// The art of the target's slot 0, which picks a missile art's colour.
int SlotZeroArt(const Effect& art) {
  // A target outside the art units gives art 0, so the callers' subtraction yields a negative
  // variant and the untinted colour.
  return IsUnit(art.TargetUnit) ? HitRecords[art.TargetUnit][0].Art : 0;
}

// The missile's head point.
void HeadPoint(const Effect& m, int* x, int* y) {
  *x = m.X + (m.Mirror == 1 ? 150 : 190);
  *y = m.Y + 45;
}

// The two passes of a missile or dart image: untinted at plainAlpha, then,
// with a tint, tinted at alpha.
void DrawTwoPasses(const Effect& e, int image, int x, int y, int plainAlpha, int alpha,
                   double scale) {
  const int handle = ImageHandle(image);
  // An unknown image draws nothing at all.
  if (handle < 0) return;
  // The tint is reset so that the first pass is always drawn untinted.
  SetEffectTint(0);
  DrawImageRotated(e.Blend, x, y, plainAlpha, handle, e.Mirror, e.Angle, scale);
  // The tinted pass is drawn only when the record has a tint.
  if (e.Tint != 0) {
    SetEffectTint(e.Tint);
    DrawImageRotated(e.Blend, x, y, alpha, handle, e.Mirror, e.Angle, scale);
  }
}

// ---- darts

int SpawnDart(const Effect& art, int unit, int slot, int delay) {
  const int index = SpawnSlotCarrier(kDartEffectId, 2, 0, unit, slot, 0);
  // A full pool returns kNoEffect without setting anything.
  if (index == kNoEffect) return kNoEffect;
  Effect& d = Effects[index];
  // Without an actor body, the dart keeps the position and mirror the carrier spawn gave it.
  if (const Effect* actor = ArtBody(ActingUnitSprite)) {
    d.X = actor->X + (actor->Mirror == 1 ? 17 : -27);
    d.Y = actor->Y;
    d.Mirror = actor->Mirror;
  }
  // A negative timer holds the dart back for `delay` frames before it counts up to its first
  // frame.
  d.Timer = -delay;
  d.ScaleX = 40 + RollRandom(10);
  d.Angle = 330 + RollRandom(60);
  // Angles above 360 wrap once; for example, 330 + 45 = 375 becomes 15.
  if (d.Angle > 360) d.Angle -= 360;
  d.Tint = 76;
  d.ActingUnit = art.ActingUnit;
  d.TargetUnit = unit;
  d.Param2 = slot;
  return index;
}

// Poses, panel, the launch and the end of the dart throws 209 and 212.
void ThrowDarts(Effect& e, int release, void (*launch)(const Effect&)) {
  if (WaitArtTurn(5, 0, 20) == 1) return;
  if (Held(e)) return;
  const int t = e.Timer;
  if (t >= 5 && t <= 19) BattleState.FocusedUnit = kSpecialPanel;
  // The pose changes at 0, 3 and 6, and the launch happens at 3. The art is released at `release`
  // and ended five frames later: 209 releases at 20 and ends at 25.
  if (t == 0) SetActorPose(4);
  if (t == 3) {
    SetActorPose(5);
    launch(e);
  }
  if (t == 6) SetActorPose(0);
  if (t == release) ReleaseArt(e, 0);
  if (t == release + 5) return EndStarter(e);
  AdvanceStarter(e);
}

// ---- converging missiles

// One missile 196 at unit carrying slot: it comes in to its aim point along
// a random direction from five steps off, after `delay` frames.
void LaunchConvergingMissile(const Effect& art, int unit, int slot, int delay) {
  Effect* body = UnitBody(unit);
  // With no body to fly at, the slot's impact is shown at once and no missile is spawned.
  if (body == nullptr) {
    ShowArtImpact(unit, slot, 0);  // no body to fly at: the slot lands at once
    return;
  }
  // The aim point is the body centred in its cell, shifted 6 left and 20 up from the shadow line.
  const int x = body->X + (kCell - BodyWidth(*body)) / 2 - 6;
  const int y = BodyShadowY(*body) + (kCell - BodyHeight(*body)) / 2 - 20;
  const int index = SpawnDirectedSprite(1, 30, x, y, 0, 5, 100, -1);
  // When the pool is full, the impact is also shown at once, so the slot is not lost.
  if (index == kNoEffect) {
    ShowArtImpact(unit, slot, 0);
    return;
  }
  Effect& m = Effects[index];
  m.Id = kConvergingMissileEffectId;
  m.Timer = -delay;
  // 196 ends once its timer reaches Duration, so this missile lives 25 counted frames after its
  // delay.
  m.Duration = 25;
  m.Image = kConvergingImage;
  m.Blend = 2;
  m.Layer = 2;
  m.Tint = 0;
  m.ActingUnit = art.ActingUnit;
  m.TargetUnit = unit;
  m.Param2 = slot;
}

// Frame 0 the casting pose; the start of a converging-missile art.
void RaiseHands(int t) {
  // The casting pose is set only on frame 0.
  if (t == 0) SetActorPose(6);
}

// ---- missile spells

struct SpellMissile {
  int Id;
  int X, Y;
  int Delay;  // frames before it exists
  int Image, Scale, Angle, Tint, Mirror;
  int Unit, Slot, Launch, Straight;
};

// A missile 218 or 221 from its cell point; carried slots go through the
// carrier rule, strays (slot -1) are plain records.
int SpawnSpellMissile(const Effect& art, const SpellMissile& s) {
  // Carried slots go through SpawnSlotCarrier; strays with a negative slot get a plain record.
  const int index =
      s.Slot >= 0 ? SpawnSlotCarrier(s.Id, 2, 0, s.Unit, s.Slot, 0) : SpawnEffectRecord(s.Id, 2, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& m = Effects[index];
  m.X = s.X;
  m.Y = s.Y;
  // A negative timer is the delay before the missile's first frame.
  m.Timer = -s.Delay;
  m.Image = s.Image;
  m.ScaleX = s.Scale;
  m.Angle = s.Angle;
  m.Tint = s.Tint;
  m.Mirror = s.Mirror;
  m.ActingUnit = art.ActingUnit;
  m.TargetUnit = s.Unit;
  m.Param1 = s.Launch;
  m.Param2 = s.Slot;
  m.Param3 = s.Straight;
  return index;
}

// The cell point at the actor's casting hand.
void CastingHand(int* x, int* y) {
  *x = *y = 0;
  // Without an actor body the point stays at 0, 0.
  if (const Effect* actor = ArtBody(ActingUnitSprite)) {
    *x = actor->X + (actor->Mirror == 1 ? 15 : -20);
    *y = actor->Y - 20;
  }
}

// The shared frame steps of a casting routine before its own: the dark field,
// the panel, the pose and the aura; 1 when the frame stops here (the turn
// wait or a held record).
int CastingFrame(Effect& e, int waitTarget, int release, int auraTint) {
  // A pending turn wait or a held record stops the frame, so the timer stays where it is.
  if (WaitArtTurn(12, waitTarget, 20) == 1) return 1;
  if (Held(e)) return 1;
  const int t = e.Timer;
  // The panel is focused from frame 11, and the field is shaded from frame 0, both until one frame
  // before release.
  if (t >= 11 && t < release) BattleState.FocusedUnit = kSpecialPanel;
  if (t >= 0 && t < release) BattleState.BackdropShade = 1;
  if (t == 0) SetActorPose(6);
  if (t == 2) SpawnCastingAura(auraTint, 100);
  return 0;
}

// The steps of 220 and 222 at frames 10 and 18 around their missiles.
void GlowingMissiles(Effect& e, int count) {
  const int t = e.Timer;
  // On frame 10, `count` glowing missiles leave the hand. Each is 20 pixels lower than the last
  // and carries slot i, launching at 8 + 3i. For 222 with three missiles, they launch at 8, 11 and
  // 14 and strike at 14, 17 and 20.
  if (t == 10) {
    StepActor(5, 26);
    int x = 0, y = 0;
    CastingHand(&x, &y);
    for (int i = 0; i < count; i++) {
      SpellMissile m{kGlowingMissileEffectId,
                     x,
                     y + 20 * i,
                     0,
                     kGlowingMissileImage,
                     50,
                     0,
                     5,
                     ActorMirror(),
                     e.TargetUnit,
                     i,
                     8 + 3 * i,
                     1};
      SpawnSpellMissile(e, m);
    }
  }
  // The actor steps 10 forward into pose 27 on frame 18.
  if (t == 18) StepActor(-10, 27);
}

// The burst of a spell missile 218 at p (also a stray's).
void SpellMissileBurst(const Effect& e, int px, int py) {
  ArtSprite spark;
  spark.Image = 130;
  spark.Growth = 10;
  spark.Curve = 5;
  spark.EndFade = 1;
  spark.Alpha = 220;
  // Six sparks are sized between ScaleX and about twice ScaleX, each given a random offset, phase
  // and angle; only the first one carries the burst sound.
  for (int i = 0; i < 6; i++) {
    Effect* s =
        DirectedSpark(10, px, py, RandomRange(7, 10), e.ScaleX + RollRandom(e.ScaleX), -1, spark);
    if (s == nullptr) continue;
    s->X += RandomRange(-4, 4);
    s->Y += RandomRange(-4, 4);
    s->Param1 = RandomRange(0, 10);
    s->Angle = RandomRange(0, 359);
    if (i == 0) s->StartSound = 101;
  }
  // Three puffs are scattered within 15 pixels across and 10 pixels up or down of the burst point.
  for (int i = 0; i < 3; i++) {
    ArtSprite puff;
    puff.Image = 63;
    puff.Life = RandomRange(8, 12);
    puff.Angle = RandomRange(0, 359);
    puff.Scale = e.ScaleX + RollRandom(10);
    puff.Growth = 15;
    puff.StartRamp = 1;
    puff.Alpha = 80;
    PlaceArtSprite(px + RandomRange(-15, 15), py + RandomRange(-10, 10), puff);
  }
}

// The burst of a glowing missile 221 at p.
void GlowingMissileBurst(const Effect& e, int px, int py) {
  ArtSprite spark;
  spark.Image = 71;
  spark.Growth = 10;
  spark.EndFade = 1;
  spark.Alpha = 220;
  for (int i = 0; i < 5; i++) {
    // The spark scale is divided by 10, so these sparks are a tenth of the size the 218 burst
    // gives for the same ScaleX.
    Effect* s = DirectedSpark(5, px, py, RandomRange(7, 10), (e.ScaleX + RollRandom(e.ScaleX)) / 10,
                              -1, spark);
    if (s == nullptr) continue;
    s->X += RandomRange(-4, 4);
    s->Y += RandomRange(-4, 4);
    s->Param1 = RandomRange(0, 10);
    s->Angle = RandomRange(0, 359);
    if (i == 0) s->StartSound = 59;
  }
  for (int i = 0; i < 3; i++) {
    ArtSprite smoke;
    smoke.Image = 63;
    smoke.Blend = kSubtractiveBlend;
    smoke.Life = 6 + RollRandom(3);
    smoke.Angle = RandomRange(0, 359);
    smoke.Scale = e.ScaleX + RollRandom(10);
    smoke.Growth = 15;
    smoke.StartRamp = 1;
    smoke.Alpha = 40;
    // Smoke rises with an upward velocity of at least 5.
    smoke.VelocityY = -RollRandom(3) - 5;
    PlaceArtSprite(px + RandomRange(-15, 15), py + RandomRange(-10, 10), smoke);
  }
  ArtSprite flash;
  flash.Image = 0;
  flash.Life = 6;
  flash.Angle = RandomRange(0, 359);
  flash.Scale = e.ScaleX;
  flash.Growth = 15;
  flash.StartRamp = 1;
  flash.Alpha = 200;
  flash.PlainAlpha = 50;
  // A single flash at the burst point takes the missile's own tint.
  flash.Tint = e.Tint;
  PlaceArtSprite(px, py, flash);
}

// Missiles 218 and 221: hang for the launch delay, fly, then burst or show
// the miss; glowing (221) flies straight in six frames, drawn in three passes.
void UpdateSpellMissile(Effect& e, int glowing) {
  const int held = Held(e);
  const int t = e.Timer;
  const int launch = e.Param1, slot = e.Param2;
  // A glowing missile reaches its aim in 6 frames, a spell missile in 8.
  const int steps = glowing ? 6 : 8;
  int w = 0, h = 0;
  ImageSize(e.Image, &w, &h);
  // The position is shifted by these offsets on frame 0 so the image is centred in its cell; px
  // and py take the offsets back off for trails and bursts.
  const int dx = (kCell - w) / 2, dy = (kCell - h) / 2;
  if (t == 0 && !held) {
    e.X += dx;
    e.Y += dy;
    // Strays have no aim: they drift a little sideways and fall with a downward speed of at least
    // 15.
    if (slot < 0) {
      e.VelocityX = RollRandom(4) - 2;
      e.VelocityY = RollRandom(20) + 15;
    } else {
      int aimX = e.X, aimY = e.Y;
      if (Effect* body = UnitBody(e.TargetUnit)) {
        aimX = body->X + BodyWidth(*body) / 2 - (body->Mirror == 0 ? 35 : 5) + RollRandom(20) - 10 +
               dx;
        aimY = body->Y + BodyHeight(*body) / 2 - 15 + RollRandom(20) - 10 + dy;
      }
      // ScaleRate and ScaleRateY keep the aim point for later frames.
      e.ScaleRate = aimX;
      e.ScaleRateY = aimY;
      // The velocity uses integer division: 100 pixels over 8 steps gives 12 a frame.
      e.VelocityX = (aimX - e.X) / steps;
      e.VelocityY = (aimY - e.Y) / steps;
    }
  }
  // The launch sound plays once, on the launch frame.
  if (t == launch && !held) Sound(glowing ? 72 : 108, glowing ? 0 : 1);
  // Trails are left from frame 0 up to one frame before impact, including the frames spent hanging
  // before launch.
  if (t >= 0 && t < launch + steps && !held) {
    ArtSprite trail;
    if (glowing) {
      trail.Image = e.Image;
      trail.Mirror = e.Mirror;
      trail.Angle = e.Angle;
      trail.Tint = e.Tint;
      trail.Life = 8;
      trail.Scale = e.ScaleX * 80 / 100;
      trail.EndFade = 5;
      trail.Alpha = 240;
      PlaceArtSprite(e.X - dx, e.Y - dy, trail);
    } else {
      trail.Image = 63;
      trail.Life = 8;
      trail.Angle = RollRandom(360);
      trail.Scale = 30 + RollRandom(60);
      trail.Growth = 10;
      trail.Alpha = 50;
      PlaceArtSprite(e.X - dx + RollRandom(10) - 5, e.Y - dy + RollRandom(10) - 5, trail);
    }
  }
  if (t >= 0 && t < 100) {
    // The size ramps up over the first three frames: 25, 50 and 75 percent, then full.
    const double ramp = t == 0 ? 0.25 : t == 1 ? 0.5 : t == 2 ? 0.75 : 1.0;
    const int handle = ImageHandle(e.Image);
    if (handle >= 0 && glowing) {
      // Phase 0 adds 10 to the scale percentage, so the glow pulses as Phase wraps.
      const double scale = (e.ScaleX * ramp + (e.Phase == 0 ? 10 : 0)) / 100.0;
      SetEffectTint(0);
      DrawImageRotated(kSubtractiveBlend, e.X, e.Y, 80, handle, e.Mirror, e.Angle, scale);
      SetEffectTint(e.Tint);
      DrawImageRotated(kAdditiveBlend, e.X, e.Y, 240, handle, e.Mirror, e.Angle, scale);
      SetEffectTint(0);
      DrawImageRotated(kAdditiveBlend, e.X, e.Y, 200, handle, e.Mirror, e.Angle, scale * 0.9);
    } else if (handle >= 0) {
      SetEffectTint(e.Tint);
      DrawImageRotated(kAdditiveBlend, e.X, e.Y, e.Phase == 0 ? 240 : 220, handle, e.Mirror,
                       e.Angle, e.ScaleX * ramp / 100.0);
    }
  }
  const int px = e.X - dx, py = e.Y - dy;
  // Impact comes `steps` frames after launch; for example, a glowing missile launched at 14
  // strikes at 20.
  if (t == launch + steps && !held) {
    if (slot >= 0) {
      const int state = CarriedState(e.TargetUnit, slot);
      if (state == 1) {
        if (glowing) {
          GlowingMissileBurst(e, px, py);
        } else {
          SpellMissileBurst(e, px, py);
        }
        LandCarriedHit(e.TargetUnit, slot, px, py);
        e.Timer = 99;
        e.VelocityX = e.VelocityY = 0;
      } else {
        e.Timer = MissCarriedSlot(e.TargetUnit, slot, 0, 0, py);
      }
    } else if (!glowing) {
      SpellMissileBurst(e, px, py);
      e.Timer = 99;
      e.VelocityX = e.VelocityY = 0;
    }
  }
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 1);
    // Movement starts at the launch frame, so before launch the missile hangs at its start, and it
    // stops once the timer passes 99.
    if (e.Timer >= 1 && e.Timer <= 99 && e.Timer >= launch) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
    }
    // Missiles that are not straight arc: they rise 4 pixels a frame for their first four flown
    // frames and fall 4 pixels a frame from the sixth.
    if (!glowing && e.Timer >= 1 && e.Timer <= 99 && e.Param3 == 0) {
      const int flown = e.Timer - launch;
      if (flown >= 0 && flown < 4) e.Y -= 4;
      if (flown >= 6) e.Y += 4;
    }
  }
  // A landed missile set to 99 lives six more frames. A miss set to 89 first flies ten more
  // frames; one set to 99 stops drawing and ends six frames later.
  if (e.Timer >= 105) e.Id = 0;
}

}  // namespace

int SpawnArtMissile(const Effect& art, int slot, int variant) {
  const MissileColour colour = ColourOf(variant);
  const Effect* actor = ArtBody(ActingUnitSprite);
  // Without an actor body, the missile is unmirrored and placed from point 0, 0.
  const int mirror = actor != nullptr && actor->Mirror == 1 ? 1 : 0;
  const int bodyX = actor != nullptr ? actor->X : 0, bodyY = actor != nullptr ? actor->Y : 0;
  const int handX = bodyX + (mirror == 1 ? 27 : -35), handY = bodyY + 2;
  // The missile first: it carries the hit, the flashes only show the thrust.
  const int unit = art.TargetUnit;
  // The missile is spawned first: it alone carries the hit, and the two hand sprites below only
  // show the thrust.
  const int missile = SpawnSlotCarrier(kArtMissileEffectId, 2, 0, unit, slot, -1);
  if (missile != kNoEffect) {
    Effect& m = Effects[missile];
    m.X = bodyX + (mirror == 1 ? -118 : -240);
    m.Y = bodyY - 40;
    m.Mirror = mirror;
    m.Image = kArtMissileImage;
    // Param2 holds the colour's plain alpha and Param1 the slot; UpdateArtEffect184 reads both.
    m.ScaleX = 25;
    m.Blend = colour.Blend;
    m.Tint = colour.Tint;
    m.Alpha = colour.Alpha;
    m.Param2 = colour.PlainAlpha;
    m.ActingUnit = art.ActingUnit;
    m.TargetUnit = unit;
    m.Param1 = slot;
    int aimX = 0, aimY = 0;
    // When the target has no body, the aim stays at the missile's own head point. Otherwise it is
    // the body's centre pushed 20 pixels along its facing, then moved randomly by RollRandom(40) -
    // 20 on each axis.
    HeadPoint(m, &aimX, &aimY);
    if (Effect* body = UnitBody(unit)) {
      aimX = body->X + (kCell - BodyWidth(*body)) / 2 + (body->Mirror == 1 ? 20 : -20);
      aimY = body->Y + (kCell - BodyHeight(*body)) / 2;
      aimX += RollRandom(40) - 20;
      aimY += RollRandom(40) - 20;
    }
    // ScaleRate and ScaleRateY hold the aim point until 184's first frame works out its velocity.
    m.ScaleRate = aimX;
    m.ScaleRateY = aimY;
  }
  ArtSprite stretched;
  stretched.Image = 0;
  stretched.Blend = colour.Blend;
  stretched.Life = 6;
  stretched.DrawKind = 2;
  stretched.Scale = 40;
  stretched.TargetScale = 80;
  stretched.Growth = 25;
  stretched.Curve = 6;
  stretched.Alpha = colour.Alpha;
  stretched.PlainAlpha = colour.PlainAlpha;
  stretched.Tint = colour.Tint;
  const int index = PlaceArtSprite(handX, handY, stretched);
  // ScaleRateY is set on the placed sprite afterwards, because ArtSprite is not given it.
  if (index != kNoEffect) Effects[index].ScaleRateY = 50;
  ArtSprite flash;
  flash.Image = 137;
  flash.Blend = colour.Blend;
  flash.Life = 6;
  flash.Scale = 40;
  flash.StartRamp = 2;
  flash.EndFade = 1;
  flash.Alpha = colour.Alpha;
  flash.PlainAlpha = colour.PlainAlpha;
  flash.Tint = colour.Tint;
  PlaceArtSprite(handX, handY, flash);
  // Returns the missile's index, or kNoEffect when the pool was full, even though both hand
  // sprites are still placed.
  return missile;
}

// A thrust missile: it sets its velocity on frame 0, flies and leaves sparks from frame 1, and
// resolves its slot on frame 5. A landed hit ends it in that frame; a miss lets it fly on to frame
// 19, shrinking over the last two frames.
void UpdateArtEffect184(Effect& e) {
  const int held = Held(e);
  const int t = e.Timer;
  if (t == 0 && !held) {
    // A sixth of the way from the actor's body to the aim point.
    int fromX = 0, fromY = 0;
    // When there is no actor body, the missile's own head point stands in as the start.
    if (const Effect* actor = ArtBody(ActingUnitSprite)) {
      fromX = actor->X;
      fromY = actor->Y;
    } else {
      HeadPoint(e, &fromX, &fromY);
    }
    e.VelocityX = (e.ScaleRate - fromX) / 6;
    e.VelocityY = (e.ScaleRateY - fromY) / 6;
    // Sound 72 plays only when the plain alpha in Param2 is positive.
    if (e.Param2 > 0) Sound(72);
  }
  if (t > 0 && !held) {
    int qx = 0, qy = 0;
    HeadPoint(e, &qx, &qy);
    ArtSprite spark;
    spark.Image = 1;
    spark.Blend = e.Blend;
    spark.StartRamp = 1;
    spark.EndFade = 5;
    spark.Alpha = e.Alpha;
    spark.PlainAlpha = e.Param2;
    spark.Tint = e.Tint;
    // Four sparks leave the head on each moving frame.
    for (int i = 0; i < 4; i++) {
      DirectedSpark(10, qx, qy, 5 + RollRandom(2), 4 + RollRandom(4), -1, spark);
    }
    e.X += e.VelocityX;
    e.Y += e.VelocityY;
  }
  if (t >= 0) {
    double scale = e.ScaleX / 100.0 * (e.Phase == 0 ? 1.1 : 1.0);
    // The missile draws at half size on frame 18 and at a quarter on frame 19, before it ends.
    if (t == 18) scale /= 2;
    if (t == 19) scale /= 4;
    // Centred on the head point, where its trail and burst are.
    int qx = 0, qy = 0, w = 0, h = 0;
    HeadPoint(e, &qx, &qy);
    ImageSize(e.Image, &w, &h);
    DrawTwoPasses(e, e.Image, qx - w / 2, qy - h / 2, e.Param2, e.Alpha, scale);
  }
  // The slot is resolved on frame 5, and only when StartSound is 0.
  if (t == 5 && !held && e.StartSound == 0) {
    int qx = 0, qy = 0;
    HeadPoint(e, &qx, &qy);
    const int unit = e.TargetUnit, slot = e.Param1;
    if (CarriedState(unit, slot) == 1) {
      ArtSprite flash;
      flash.Image = 111;
      flash.Blend = e.Blend;
      flash.Life = 6;
      flash.Scale = 30;
      flash.Growth = 10;
      flash.Alpha = e.Alpha;
      flash.PlainAlpha = e.Param2;
      flash.Tint = e.Tint;
      flash.StartSound = 118;
      PlaceArtSprite(qx, qy, flash);
      ArtSprite spark;
      spark.Image = 1;
      spark.Blend = e.Blend;
      spark.StartRamp = 1;
      spark.EndFade = 5;
      spark.Alpha = e.Alpha;
      spark.PlainAlpha = e.Param2;
      spark.Tint = e.Tint;
      for (int i = 0; i < 20; i++) {
        DirectedSpark(10, qx, qy, RandomRange(6, 8), 6 + RollRandom(20), -1, spark);
      }
      LandCarriedHit(unit, slot, qx, qy);
      e.VelocityX = e.VelocityY = 0;
      // Timer 20 becomes 21 below, so a landed missile ends in the same frame.
      e.Timer = 20;
    } else {
      SpawnMissEffect(unit, -1, slot, qx, qy);
    }
  }
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 1);
  }
  if (e.Timer > 19) e.Id = 0;
}

// Frames: sound and pose 24 at 0, a step back at 4, a step forward and the missile at 5, the
// release at 15 and the end at 20.
void UpdateArtEffect183(Effect& e) {
  if (ThrowingFrame(e) == 1) return;
  const int t = e.Timer;
  if (t == 0) {
    Sound(52);
    SetActorPose(24);
  }
  if (t == 4) StepActor(10, 10);
  if (t == 5) {
    MoveActorBack(-5);
    // The variant is the slot-zero art minus 181; art 183 gives variant 2, which is additive with
    // tint 10.
    SpawnArtMissile(e, 0, SlotZeroArt(e) - 181);
  }
  if (t == 15) ReleaseArt(e, 0);
  if (t == 20) return EndStarter(e);
  AdvanceStarter(e);
}

void UpdateArtEffect185(Effect& e) {
  if (ThrowingFrame(e) == 1) return;
  const int t = e.Timer;
  if (t == 0) Sound(52);
  // Pose 24 comes back before each of the four thrusts.
  if (t == 0 || t == 5 || t == 8 || t == 11) SetActorPose(24);
  // Four missiles at frames 3, 6, 9 and 12 take slots (t - 3) / 3, which are 0 to 3, with the
  // variant being the slot-zero art minus 186.
  if (t == 3 || t == 6 || t == 9 || t == 12) {
    StepActor(10, 10);
    SpawnArtMissile(e, (t - 3) / 3, SlotZeroArt(e) - 186);
  }
  // The actor steps 5 forward on the frame after each thrust.
  if (t == 4 || t == 7 || t == 10 || t == 13) MoveActorBack(-5);
  if (t == 20) ReleaseArt(e, 0);
  if (t == 25) return EndStarter(e);
  AdvanceStarter(e);
}

void UpdateArtEffect187(Effect& e) {
  if (ThrowingFrame(e) == 1) return;
  const int t = e.Timer;
  if (t == 0) {
    Sound(66);
    SetActorPose(28);
  }
  if (t == 5) StepActor(5, 26);
  if (t == 7) {
    StepActor(-10, 27);
    const int mirror = ActorMirror();
    // The thrown object carries slot 0 of the target.
    const int index = SpawnSlotCarrier(kThrownObjectEffectId, 2, 0, e.TargetUnit, 0, 0);
    if (index != kNoEffect) {
      Effect& o = Effects[index];
      // Without an actor body, the object keeps the position SpawnSlotCarrier gave it.
      if (const Effect* actor = ArtBody(ActingUnitSprite)) {
        o.X = actor->X + (mirror == 1 ? 17 : -27);
        o.Y = actor->Y - 10;
      }
      o.Duration = 6;
      o.Mirror = mirror;
      o.ScaleX = 30;
      o.ActingUnit = e.ActingUnit;
      o.TargetUnit = e.TargetUnit;
      o.Param2 = 0;
    }
    ArtFlash flash;
    flash.Life = 6;
    flash.OffsetX = mirror == 1 ? 0 : -25;
    flash.OffsetY = -15;
    flash.Mirror = mirror;
    flash.Image = 98;
    flash.Alpha = 220;
    flash.Scale = 40;
    flash.Sound = 87;
    flash.EndFade = 1;
    SpawnArtFlash(flash);
  }
  if (t == 15) ReleaseArt(e, 0);
  if (t == 20) return EndStarter(e);
  AdvanceStarter(e);
}

// A thrown object: on frame 0 it centres on kStarImage's size and aims within 10 pixels of the
// body centre, then flies for 8 frames, spinning and arcing. It resolves its slot on frame 8.
void UpdateArtEffect188(Effect& e) {
  const int held = Held(e);
  const int t = e.Timer;
  if (t == 0 && !held) {
    int w = 0, h = 0;
    ImageSize(kStarImage, &w, &h);
    e.X += (kCell - w) / 2;
    e.Y += (kCell - h) / 2;
    int aimX = e.X, aimY = e.Y;
    if (Effect* body = UnitBody(e.TargetUnit)) {
      aimX = body->X - 10 + BodyWidth(*body) / 2 + RollRandom(20) - 10;
      aimY = body->Y - 6 + BodyHeight(*body) / 2 + RollRandom(20) - 10;
    }
    e.ScaleRate = aimX;
    e.ScaleRateY = aimY;
    // Integer division over 8 frames, matching the impact frame 8.
    e.VelocityX = (aimX - e.X) / 8;
    e.VelocityY = (aimY - e.Y) / 8;
  }
  if (t >= 0 && t < 100) {
    const int handle = ImageHandle(kThrownObjectImage);
    if (handle >= 0) {
      DrawImageRotated(2, e.X, e.Y - 5, 255, handle, e.Mirror, e.Angle, (e.ScaleX - 5) / 100.0);
    }
  }
  if (t == 8 && !held) {
    const int unit = e.TargetUnit, slot = e.Param2;
    const int state = CarriedState(unit, slot);
    if (state == 1) {
      e.ScaleRate = e.ScaleRateY = 0;  // the spark adds them to its point
      const int spark = SpawnStrikeSpark047(e.X, e.Y, 40, -1, 7, 5);
      if (spark != kNoEffect) Effects[spark].StartSound = 86;
      LandCarriedHit(unit, slot, e.X, e.Y);
      // A landed hit jumps to 99; drawing stops at 100 and the record ends once the timer passes
      // 104.
      e.Timer = 99;
      e.VelocityX = e.VelocityY = 0;
    } else {
      e.Timer = MissCarriedSlot(unit, slot, 0, 0, e.Y);
    }
  }
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 2);
    // It spins 36 degrees a frame and resets to 0 once past 360.
    e.Angle += 36;
    if (e.Angle > 360) e.Angle = 0;
    if (e.Timer > 0 && e.Timer < 100) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
      // The arc rises 4 pixels while the timer is below 4 and falls 4 pixels once it is above 5.
      if (e.Timer < 4) e.Y -= 4;
      if (e.Timer > 5) e.Y += 4;
    }
  }
  if (e.Timer > 104) e.Id = 0;
}

// A converging missile: it draws from frame 1 and fades in and out over three frames at each end.
// On frame 0 it saves its angle and places a ring. It spins in place until frame 12, then flies
// from 13 and resolves its slot on frame 17.
void UpdateArtEffect196(Effect& e) {
  const int held = Held(e);
  const int t = e.Timer;
  if (t > 0) {
    const int handle = ImageHandle(e.Image);
    int w = 0, h = 0;
    if (handle >= 0 && GetImageSize(handle, &w, &h) == 0) {
      // With Duration 25, the last drawn frame is 24: alpha is 30 at frames 1 and 24, 100 at 2 and
      // 23, and 200 at 3 and 22.
      const int last = e.Duration - 1;
      int alpha = 255;
      if (t == 1 || t == last) {
        alpha = 30;
      } else if (t == 2 || t == last - 1) {
        alpha = 100;
      } else if (t == 3 || t == last - 2) {
        alpha = 200;
      }
      SetEffectTint(0);
      DrawImageRotated(e.Blend, e.X + (kCell - w) / 2, e.Y + (kCell - h) / 2, alpha, handle,
                       e.Mirror, e.Angle, e.ScaleX / 100.0);
    }
  }
  if (!held) {
    if (t == 3 || t == 8) Sound(50);
    if (t == 13) Sound(67);
    if (t == 0) {
      // Param1 keeps the starting angle so the flight from frame 13 on uses it again after the
      // spin.
      e.Param1 = e.Angle;
      ArtSprite ring;
      ring.Image = 91;
      ring.Blend = kSubtractiveBlend;
      ring.Life = 6;
      ring.Angle = RollRandom(360);
      ring.Scale = 40;
      ring.Growth = 25;
      ring.Alpha = 200;
      ring.StartSound = 71;
      PlaceArtSprite(e.X, e.Y, ring);
    }
    // Trails are left on frames 13 to 24 of the flight.
    if (t >= 13 && t <= 24) {
      ArtSprite trail;
      trail.Image = e.Image;
      trail.Life = 5;
      trail.Angle = e.Angle;
      trail.Scale = e.ScaleX;
      trail.Alpha = 100;
      PlaceArtSprite(e.X, e.Y, trail);
    }
    if (t == 17) {
      const int unit = e.TargetUnit, slot = e.Param2;
      if (CarriedState(unit, slot) == 1) {
        SpawnHitSparkBurst(e.X, e.Y, 70, -1, 8, 5, e.Angle, 0);
        const int reaction = LandCarriedHit(unit, slot, e.X, e.Y);
        // The reaction's Param1 is set only when a valid index came back.
        if (IsEffectIndex(reaction)) Effects[reaction].Param1 = 2;
      } else {
        SpawnMissEffect(unit, 0, slot, 0, 0);
      }
    }
    e.Timer++;
    if (e.Timer > 12) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
      e.Angle = e.Param1;
    } else if (e.Timer >= 3) {
      // From timer 3 to 12 the missile turns 72 degrees a frame, wrapping at 360.
      e.Angle = AddWrapped(e.Angle, 360, 72);
    }
  }
  // The end comes from Duration, not from a fixed timer.
  if (e.Timer >= e.Duration) e.Id = 0;
}

void UpdateArtEffect195(Effect& e) {
  if (WaitArtTurn(5, 0, 20) == 1) return;
  if (Held(e)) return;
  const int t = e.Timer;
  RaiseHands(t);
  // During frames 10 to 39 the panel focuses 80 plus the first unit of the slot being fired: frame
  // 17 gives slot 1.
  if (t >= 10 && t <= 39) {
    const int first = FirstTargetUnit((t - 10) / 5);
    if (first > 0) BattleState.FocusedUnit = 80 + first;
  }
  // Slots 0 to 5 are fired one every five frames, at 10, 15 and so on up to 35, one missile for
  // each unit valid in the slot.
  if (t >= 10 && t <= 35 && (t - 10) % 5 == 0) {
    const int slot = (t - 10) / 5;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (IsArtTargetSlot(u, slot)) LaunchConvergingMissile(e, u, slot, 0);
    }
  }
  // Release comes at 60 and the end at 65.
  if (t == 60) ReleaseArt(e, 1);
  if (t == 65) return EndStarter(e);
  AdvanceStarter(e);
}

void UpdateArtEffect197(Effect& e) {
  if (WaitArtTurn(5, 30, 20) == 1) return;
  if (Held(e)) return;
  const int t = e.Timer;
  RaiseHands(t);
  if (t == 5) {
    // Eight missiles go at the target's slots 0 to 7, each with its own random delay from
    // RollRandom(4).
    for (int k = 0; k < 8; k++) LaunchConvergingMissile(e, e.TargetUnit, k, RollRandom(4));
  }
  if (t == 30) ReleaseArt(e, 1);
  if (t == 35) return EndStarter(e);
  AdvanceStarter(e);
}

// A dart: it centres and aims like the thrown object, but draws additively with its tint and grows
// 25, 50 and 75 percent over its first frames, plus 5 while Phase is 0. It resolves its slot on
// frame 8.
void UpdateArtEffect210(Effect& e) {
  const int held = Held(e);
  const int t = e.Timer;
  if (t == 0 && !held) {
    Sound(122);
    int w = 0, h = 0;
    ImageSize(kStarImage, &w, &h);
    e.X += (kCell - w) / 2;
    e.Y += (kCell - h) / 2;
    int aimX = e.X, aimY = e.Y;
    if (Effect* body = UnitBody(e.TargetUnit)) {
      aimX = body->X + BodyWidth(*body) / 2 - 10 + RollRandom(20) - 10;
      aimY = body->Y + BodyHeight(*body) / 2 - 6 + RollRandom(20) - 10;
    }
    e.ScaleRate = aimX;
    e.ScaleRateY = aimY;
    e.VelocityX = (aimX - e.X) / 8;
    e.VelocityY = (aimY - e.Y) / 8;
  }
  if (t >= 0 && t <= 99) {
    const int handle = ImageHandle(kDartImage);
    if (handle >= 0) {
      const int percent = t == 0 ? 25 : t == 1 ? 50 : t == 2 ? 75 : 100;
      const int scale = e.ScaleX * percent / 100 + (e.Phase == 0 ? 5 : 0);
      SetEffectTint(e.Tint);
      DrawImageRotated(kAdditiveBlend, e.X - 5, e.Y - 5, 220, handle, e.Mirror, e.Angle,
                       scale / 100.0);
    }
  }
  if (t == 8 && !held) {
    const int unit = e.TargetUnit, slot = e.Param2;
    const int x = e.X, y = e.Y;
    const int state = CarriedState(unit, slot);
    if (state == 1) {
      ArtSprite shard;
      shard.Image = kDartImage;
      shard.StartRamp = 1;
      shard.Curve = 5;
      shard.EndFade = 5;
      shard.Alpha = 200;
      shard.PlainAlpha = 150;
      shard.Tint = e.Tint;
      // Twelve tinted shards fly out in random directions; only the first carries sound 123.
      for (int i = 0; i < 12; i++) {
        Effect* s = DirectedSpark(5 + RollRandom(5), x, y, 6 + RollRandom(3), 20 + RollRandom(30),
                                  RollRandom(360), shard);
        if (s != nullptr && i == 0) s->StartSound = 123;
      }
      for (int k = 0; k < 4; k++) {
        ArtSprite puff;
        puff.Image = 63;
        // The four puffs are staggered one frame apart by Delay, and only the first has a sound.
        puff.Delay = k;
        puff.Life = 8 + RollRandom(3);
        puff.Angle = RandomRange(0, 359);
        puff.Scale = RandomRange(15, 20);
        puff.Growth = 10;
        puff.Alpha = 100;
        puff.Tint = e.Tint;
        puff.VelocityX = RollRandom(4) - 2;
        puff.VelocityY = -1 - RollRandom(3);
        puff.StartSound = k == 0 ? 113 : 0;
        PlaceArtSprite(x, y, puff);
      }
      LandCarriedHit(unit, slot, x, y);
      e.Timer = 99;
      e.VelocityX = e.VelocityY = 0;
    } else {
      e.Timer = MissCarriedSlot(unit, slot, 0, 0, y);
    }
  }
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 1);
    if (e.Timer >= 1 && e.Timer <= 99) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
    }
  }
  // A landed dart jumps to 99 and ends once the timer passes 104, after six more frames.
  if (e.Timer > 104) e.Id = 0;
}

void UpdateArtEffect209(Effect& e) {
  // One dart at the target's slot 0, with the release at 20.
  ThrowDarts(e, 20, [](const Effect& art) { SpawnDart(art, art.TargetUnit, 0, 0); });
}

void UpdateArtEffect212(Effect& e) {
  ThrowDarts(e, 30, [](const Effect& art) {
    // One dart per slot 0 to 5, each to the first unit valid in that slot; a slot with no valid
    // unit gets no dart.
    for (int s = 0; s < 6; s++) {
      const int unit = FirstTargetUnit(s);
      if (unit > 0) SpawnDart(art, unit, s, RollRandom(3));
    }
  });
}

void UpdateArtEffect218(Effect& e) { UpdateSpellMissile(e, 0); }
void UpdateArtEffect221(Effect& e) { UpdateSpellMissile(e, 1); }

// Frames: the casting routine, then at 10 one arcing spell missile (Straight 0) on slot 0 that
// launches at 8. The actor steps back at 18, the release comes at 35 and the end at 40.
void UpdateArtEffect217(Effect& e) {
  if (CastingFrame(e, 0, 35, 15) == 1) return;
  const int t = e.Timer;
  if (t == 10) {
    StepActor(5, 26);
    int x = 0, y = 0;
    CastingHand(&x, &y);
    // The fields go in this order: Id, X, Y, Delay, Image, Scale, Angle, Tint, Mirror, Unit, Slot,
    // Launch, Straight.
    SpellMissile m{kSpellMissileEffectId, x, y, 0, kSpellMissileImage, 35, RollRandom(360), 0, 0,
                   e.TargetUnit,          0, 8, 0};
    SpawnSpellMissile(e, m);
  }
  if (t == 18) StepActor(-15, 27);
  if (t == 35) ReleaseArt(e, 1);
  if (t == 40) return EndStarter(e);
  AdvanceStarter(e);
}

void UpdateArtEffect219(Effect& e) {
  // Frame 10 spawns straight missiles 200 pixels above the actor, one per unit valid in slots 0 to
  // 3, each slot delayed 4 frames more. It also spawns ten strays that fall from height 100.
  if (CastingFrame(e, 20, 40, 15) == 1) return;
  const int t = e.Timer;
  if (t == 10) {
    int x = 0, y = 0;
    if (const Effect* actor = ArtBody(ActingUnitSprite)) {
      x = actor->X + (actor->Mirror == 1 ? 17 : -27);
      y = actor->Y - 200;
    }
    for (int j = 0; j < 4; j++) {
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        if (!IsArtTargetSlot(u, j)) continue;
        SpellMissile m{kSpellMissileEffectId,
                       x,
                       y,
                       4 * j,
                       kSpellMissileImage,
                       25 + RollRandom(10),
                       RollRandom(360),
                       0,
                       0,
                       u,
                       j,
                       0,
                       1};
        SpawnSpellMissile(e, m);
      }
    }
    // The strays spread over 220 pixels, from 168 when the acting unit is 6 or below and from 360
    // otherwise.
    const int strayX = e.ActingUnit <= 6 ? 168 : 360;
    for (int k = 0; k < 10; k++) {
      SpellMissile m{kSpellMissileEffectId,
                     strayX + RollRandom(220),
                     100,
                     k / 2 + RollRandom(5),
                     kSpellMissileImage,
                     15 + RollRandom(20),
                     RollRandom(360),
                     0,
                     0,
                     0,
                     -1,
                     0,
                     1};
      SpawnSpellMissile(e, m);
    }
  }
  if (t == 40) ReleaseArt(e, 1);
  if (t == 45) return EndStarter(e);
  AdvanceStarter(e);
}

void UpdateArtEffect220(Effect& e) {
  // Same pattern as 222 with one glowing missile: the release comes at 30 and the end at 35.
  if (CastingFrame(e, 0, 30, 5) == 1) return;
  GlowingMissiles(e, 1);
  if (e.Timer == 30) ReleaseArt(e, 1);
  if (e.Timer == 35) return EndStarter(e);
  AdvanceStarter(e);
}

void UpdateArtEffect222(Effect& e) {
  if (CastingFrame(e, 0, 40, 5) == 1) return;
  GlowingMissiles(e, 3);
  // 222 releases and ends on the same frame, 40.
  if (e.Timer == 40) {
    ReleaseArt(e, 1);
    return EndStarter(e);
  }
  AdvanceStarter(e);
}

/*
 * Drives the scripted battle arts 101, 102, 104, 105 and 106, and the line element that 102 and
 * 104 throw, one frame per call. Each art update first asks WaitArtTurn whether to stop for the
 * frame. Unless the record is held, it then advances Timer and acts on exact timer values: poses,
 * sounds, field sprites, backdrop shade, focus and finally the hits. Arts 101, 105 and 106 spend
 * timer 0-99 walking the actor, and the timer jumps to 100 on arrival. Arts 102 and 104 spawn
 * element records, and UpdateArtEffect103 lands a line's hit when its carrying element's timer
 * reaches 0. Spare Effect fields serve as scratch storage: aim points, orb positions and kept
 * sprite handles.
 */
#include "effects/arts/beam_arts.h"

#include <algorithm>
#include <cstdlib>

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/field_art_kit.h"
#include "effects/arts/rush_trails.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// Record id that SpawnElementLine spawns for every element of a line.
constexpr int kElementId = 103;
// Record id of the prop that SpawnProp places at the actor's hand.
constexpr int kPropId = 52;
// Width of the square cell that DrawCentred and the element glow centre images in.
constexpr int kCell = 40;

// Every update skips its timer and phase advance while this is 1, so a held art freezes on its
// current frame.
int Held(const Effect& e) { return e.HoldMark != 0; }

// Release: the field lit again, the battle's wait let go, the actor done.
void Release(Effect& e) { ReleaseArt(e, 1); }

// Turns the timer to 100 when the approach reaches (x, y); no body to walk
// up to counts as arrived.
void Approach(Effect& e, int x, int y, int haveTarget) {
  // The walk speed is given on both axes before each step; the arrival test compares the mover's
  // return against 1.
  e.VelocityX = 20;
  e.VelocityY = 20;
  // With no target the timer jumps straight to 100, so the scripted part still runs without the
  // walk.
  if (!haveTarget || MoveSpriteTowardPoint(CurrentEffectIndex, x, y, 0, e.Timer) == 1) {
    e.Timer = 100;
  }
}

// A glow at (x, y): image, scale growing by growth toward `toward` (curve
// 13), pulsing, at alpha (plain 0 when tintedOnly).
int HandGlow(int x, int y, int image, int delay, int life, int scale, int growth, int toward,
             int alpha, int tintedOnly, int tint, int endFade, int mode) {
  FieldSprite s;
  s.Image = image;
  s.X = x;
  s.Y = y;
  s.Delay = delay;
  s.Life = life;
  s.Scale = scale;
  s.Growth = growth;
  s.Curve = 13;
  s.Toward = toward;
  s.StartRamp = 1;
  s.Pulse = 1;
  s.EndFade = endFade;
  s.Alpha = alpha;
  // With tintedOnly the plain pass gets alpha 0, leaving only the tinted pass visible.
  s.PlainAlpha = tintedOnly ? 0 : alpha;
  s.Tint = tint;
  return PutFieldSprite(s, mode);
}

// A brief ring that grows from scale 30 by 50 over 10 frames, used at the hand when the line arts
// glow and step.
int ShockRing(int x, int y) {
  FieldSprite s;
  s.Image = 0;
  s.Blend = 6;
  s.X = x;
  s.Y = y;
  s.Life = 10;
  s.Scale = 30;
  s.Growth = 50;
  s.Alpha = 100;
  return PutFieldSprite(s);
}

// Twinkles at the hand: image 4-7 and 6-8 alternately (101: 3-6 only).
void HandTwinkles(int x, int y, int count, int lifeFrom, int lifeTo, int tint) {
  for (int i = 0; i < count; i++) {
    FieldSprite s;
    // Even and odd indices draw from two different image rolls, so the twinkles alternate in look.
    s.Image = i % 2 == 0 ? RollRandom(3) + 4 : RollRandom(2) + 6;
    s.X = x;
    s.Y = y;
    s.Life = RandomRange(lifeFrom, lifeTo);
    s.Angle = RollRandom(360);
    s.Scale = RandomRange(30, 50);
    s.StartRamp = 2;
    s.Pulse = 1;
    s.EndFade = 11;
    s.Alpha = 240;
    s.Tint = tint;
    s.Spin = RandomRange(5, 10);
    PutFieldSprite(s);
  }
}

// Draws nothing for an out-of-range image or a failed size query. Otherwise it centres a w x h
// image in the 40 px cell at (x, y); for example, a 24 px wide image is shifted (40 - 24) / 2 = 8
// px right.
void DrawCentred(int image, int x, int y, int alpha, int angle, double scale, int tint) {
  if (image < 0 || image >= kEffectImageCount) return;
  const int handle = EffectImages[image];
  int w = 0, h = 0;
  if (GetImageSize(handle, &w, &h) != 0) return;
  SetEffectTint(tint);
  DrawImageRotated(5, x + (kCell - w) / 2, y + (kCell - h) / 2, alpha, handle, 0, angle, scale);
}

// ---- 101

struct Hand {
  int x, y;
};

// Finds the hand point: 8 px left when mirrored and 12 px up. For a body scaled past 100 it moves
// outward by the width beyond 32 and up by half the height beyond 32. For example, a mirrored body
// 48 px wide and 40 px high gives x - 8 - 16 and y - 12 - 4.
Hand HandOf101(const Effect& body) {
  Effect b = body;
  Hand h{b.Mirror == 1 ? b.X - 8 : b.X, b.Y - 12};
  if (b.ScaleX > 100) {
    const int extra = BodyWidth(b) - 32;
    h.x += b.Mirror == 1 ? -extra : extra;
    h.y -= (BodyHeight(b) - 32) / 2;
  }
  return h;
}

// Builds the strike at the target's impact point: a beam starting 340 px above, a burst, an
// attached flash, five rings, 30 sparks and 16 rays. The beam and burst handles are kept so that
// frames 187-189 of UpdateArtEffect101 can lift them.
void Thrust101(Effect& e, const Effect& actor) {
  int px = 0, py = 0;
  ArtImpactPoint(TargetUnitSprite, &px, &py);
  FieldSprite beam;
  beam.Image = 116;
  beam.Late1 = 117;
  beam.Late2 = 118;
  beam.X = px;
  beam.Y = py - 340;
  beam.Life = 10;
  beam.Angle = 90;
  beam.Scale = 150;
  beam.Alpha = 240;
  beam.Tint = 78;
  beam.Sound = 91;
  // The pair stored here is read back by KeptEffect at frames 187-189, which move the sprite 40 px
  // up per frame.
  KeepEffect(PutFieldSprite(beam), &e.Param3, &e.Reserved37[0]);
  FieldSprite burst;
  burst.Image = 91;
  burst.X = px;
  burst.Y = py;
  burst.Life = 10;
  burst.Angle = 90;
  burst.Scale = 100;
  burst.Growth = 40;
  burst.EndFade = 1;
  burst.Alpha = 240;
  burst.Tint = 78;
  KeepEffect(PutFieldSprite(burst), &e.EndFade, &e.Reserved37[1]);
  // If no record is free the flash is simply left out; the rest of the strike still spawns.
  const int flash = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
  if (flash != kNoEffect) {
    Effect& f = Effects[flash];
    f.Duration = 7;
    // The flash offset depends on the actor's facing, while its Mirror follows the art record
    // itself.
    f.AltImage1 = actor.Mirror == 1 ? 25 : -20;
    f.AltImage2 = -145;
    f.Mirror = e.Mirror;
    f.ActingUnit = e.ActingUnit;
    f.Image = 95;
    f.Blend = 5;
    f.Alpha = f.Param2 = 220;
    f.Tint = 78;
    f.ScaleX = 150;
    f.Param3 = 82;
  }
  for (int i = 0; i < 5; i++) {
    FieldSprite ring;
    ring.Image = 74;
    ring.X = px;
    ring.Y = py - 120;
    // The rings start at delays 1, 3, 5, 7 and 9, so they appear in a staggered sequence.
    ring.Delay = 1 + 2 * i;
    ring.Life = 8;
    ring.Angle = RollRandom(359);
    ring.Scale = 50;
    ring.Growth = RandomRange(40, 50);
    ring.Alpha = 150;
    ring.Tint = 78;
    PutFieldSprite(ring);
  }
  FieldSprite spark;
  spark.Image = 137;
  spark.StartRamp = 1;
  spark.EndFade = 1;
  spark.Alpha = 220;
  spark.Tint = 78;
  for (int i = 0; i < 30; i++) {
    PutDirectedFieldSprite(0, RollRandom(5) + 8, px, py - 120, 7, RandomRange(10, 15),
                           RandomRange(20, 30), -1, spark);
  }
  for (int n = 0; n < 16; n++) {
    FieldSprite ray;
    ray.Image = n % 2 == 0 ? RollRandom(3) + 3 : RollRandom(2) + 6;
    ray.X = px;
    ray.Y = py - 120;
    ray.Delay = 1 + RollRandom(3);
    ray.Life = 8;
    // Rays step 23 degrees apart, so the sixteenth ray sits at 345 degrees and the set nearly
    // closes a circle.
    ray.Angle = 23 * n;
    ray.Scale = 40;
    ray.Growth = RollRandom(4) + 10;
    ray.Alpha = RandomRange(200, 250);
    ray.Tint = 78;
    ray.Pulse = 1;
    ray.EndFade = 11;
    PutFieldSprite(ray);
  }
}

// ---- 102 / 104

Hand HandOfLine(const Effect& body) {
  // The hand point for both line arts: 10 px right when mirrored, 18 px left otherwise, 2 px down.
  return {body.Mirror == 1 ? body.X + 10 : body.X - 18, body.Y + 2};
}

// Aims at the body's centre, less 20 px (half a cell) in x, because elements are drawn centred in
// a 40 px cell from their X. Jitter adds up to 10 px either way on both axes.
void AimAtBody(const Effect& body, int jitter, int32_t* x, int32_t* y) {
  Effect b = body;
  *x = b.X + BodyWidth(b) / 2 - 20;
  *y = b.Y + BodyHeight(b) / 2;
  if (jitter) {
    *x += RandomRange(-10, 10);
    *y += RandomRange(-10, 10);
  }
}

void SpawnProp(const Effect& e, const Effect& actor, int frames) {
  // With no free record there is no prop; the line art goes on without it.
  const int index = SpawnEffectRecord(kPropId, 2, 0);
  if (index == kNoEffect) return;
  Effect& p = Effects[index];
  p.X = actor.Mirror == 1 ? actor.X + 10 : actor.X - 18;
  p.Y = actor.Y + 19;
  p.Mirror = actor.Mirror;
  p.ActingUnit = e.ActingUnit;
  p.TargetUnit = e.TargetUnit;
  // The prop's lifetime in frames is passed through Param1 (68 for art 102, 18 for art 104).
  p.Param1 = frames;
  p.DriftX = 1;  // a prop: ends on its launch frame
  p.Image = 106;
  p.Param2 = 1;
}

// The frames 0-12 both line arts share; hand glows live `glowLife`,
// twinkles `twinkleFrom`-`twinkleTo`, the prop `propFrames`.
void LineOpening(Effect& e, Effect* actor, int t, int glowLife, int twinkleFrom, int twinkleTo,
                 int propFrames) {
  // Every step of the opening needs the body, so nothing of it happens without an actor.
  if (actor == nullptr) return;
  if (t == 0) BodyPose(*actor) = 21;
  if (t == 1) {
    BodyHandImage(*actor) = 1;
    BodyPose(*actor) = 8;
  }
  if (t == 2) {
    // Steps 5 px toward the facing side; LineStep later moves 5 px back, so the actor ends where
    // it started.
    actor->X += actor->Mirror == 1 ? -5 : 5;
    BodyHandImage(*actor) = 2;
    SpawnProp(e, *actor, propFrames);
  }
  const Hand hand = HandOfLine(*actor);
  if (t == 8) {
    // Both glows live glowLife frames; the second uses the tinted-only pass.
    HandGlow(hand.x, hand.y, 91, 0, glowLife, 10, 1, 50, 250, 0, 10, 1, 1);
    HandGlow(hand.x, hand.y, 2, 0, glowLife, 30, 1, 150, 100, 1, 10, 1, 1);
    ShockRing(hand.x, hand.y);
  }
  if (t == 12) HandTwinkles(hand.x, hand.y, 12, twinkleFrom, twinkleTo, 10);
}

// The step forward that lets the line go.
void LineStep(Effect* actor) {
  if (actor == nullptr) return;
  // Undoes the 5 px step made on frame 2 of the opening.
  actor->X += actor->Mirror == 1 ? 5 : -5;
  BodyHandImage(*actor) = 1;
  const Hand hand = HandOfLine(*actor);
  ShockRing(hand.x, hand.y);
}

// Releases the art and also puts the hand image back to 0, which a plain Release would leave as
// set.
void ReleaseLine(Effect& e, Effect* actor) {
  Release(e);
  if (actor != nullptr) BodyHandImage(*actor) = 0;
}

// Bend per slot for art 104. The bend is added to the first nine elements of a line and subtracted
// from the rest, so lines to the same target curve apart.
constexpr int kLineBends[6] = {-12, 4, -8, -4, 8, 12};

// ---- 105 / 106

Hand HandOfBlast(const Effect& body, int dy) {
  // The hand point for the blast arts, with the caller choosing the height: 105 passes -1, 106
  // passes 2.
  return {body.Mirror == 1 ? body.X + 22 : body.X - 30, body.Y + dy};
}

// The middle of the field by the facing the actor had when the walk began
// (the walk itself turns the body).
void BlastApproach(Effect& e, Effect* actor) {
  // The side is chosen once, on the first frame: 2 for mirrored, 1 otherwise, with 0 meaning not
  // yet chosen. Keeping it fixed stops the turning walk from switching destinations.
  if (e.Timer == 0 && e.Spare51 == 0) e.Spare51 = actor != nullptr && actor->Mirror == 1 ? 2 : 1;
  // The destination is x 340 or 428 at y 292, depending on the side latched above.
  Approach(e, e.Spare51 == 2 ? 340 : 428, 292, actor != nullptr);
}

}  // namespace

// Lays 35 elements from the hand toward the aim point. Each axis step is the distance over 14,
// capped at 10. For example, an aim 280 px right and 70 px down gives sx = 10 and sy = 5, so x
// advances 350 px in total. y gains 5 + bend per step for k 0-8 and 5 - bend afterwards.
void SpawnElementLine(int hx, int hy, int aimX, int aimY, int bend, int delay, int actor, int unit,
                      int slot) {
  const int sx = std::min(std::abs(aimX - hx) / 14, 10);
  const int sy = std::min(std::abs(aimY - hy) / 14, 10);
  int x = hx, y = hy;
  for (int k = 0; k < 35; k++) {
    x += aimX > hx ? sx : -sx;
    // The bend is applied for k up to 8 and reversed after that, which gives the line its arc.
    y += (aimY > hy ? sy : -sy) + (k <= 8 ? bend : -bend);
    // Element 14 lands when its delay has run out.
    const int index = k == 14 ? SpawnSlotCarrier(kElementId, 2, 0, unit, slot, 0, k / 5 + delay)
                              : SpawnEffectRecord(kElementId, 2, 0);
    // A missing record leaves a gap in the line; later elements are still placed.
    if (index == kNoEffect) continue;
    Effect& el = Effects[index];
    el.X = x;
    el.Y = y;
    // A negative timer is a countdown before the element shows. Elements appear five at a time,
    // one group per frame after the delay, and element 14 reaches 0 at 2 + delay frames.
    el.Timer = -(k / 5 + delay);
    el.Duration = 10;
    el.Image = 91;
    el.ScaleX = RandomRange(30, 40);
    el.Tint = 10;
    el.ActingUnit = actor;
    el.TargetUnit = unit;
    // Only element 14 carries a hit, as slot + 1, so 0 means the element lands nothing.
    el.Param1 = k == 14 ? slot + 1 : 0;
  }
}

void UpdateArtEffect101(Effect& e) {
  // A return of 1 ends the frame here: no timer advance and no end check.
  if (WaitArtTurn(180, 180, 20) == 1) return;
  // During timer 180-199 the focus is the actor's unit number plus 80.
  if (e.Timer >= 180 && e.Timer <= 199) BattleState.FocusedUnit = e.ActingUnit + 80;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  if (!Held(e)) {
    if (e.Timer >= 0 && e.Timer < 100) {
      int x = 0;
      // Stops 100 px in front of the target, on the side given by the target's facing.
      if (target != nullptr) x = target->Mirror == 1 ? target->X + 100 : target->X - 100;
      Approach(e, x, target != nullptr ? target->Y + 1 : 0, target != nullptr);
    }
    const int t = e.Timer;
    // Each pair is {timer, sound}: the sound plays on that exact frame.
    static constexpr int kSounds[][2] = {{101, 52}, {104, 99}, {118, 102},
                                         {140, 69}, {160, 99}, {186, 94}};
    for (const auto& s : kSounds) {
      if (t == s[0]) PlayFieldSound(s[1]);
    }
    if (t >= 100 && t <= 197) BattleState.BackdropShade = 3;
    if (actor != nullptr) {
      if (t == 101) BodyPose(*actor) = 4;
      if (t == 104) BodyPose(*actor) = 3;
      if (t == 114) BodyPose(*actor) = 10;
      if (t == 186) BodyPose(*actor) = 11;
      // Ten frames of 5 px carry the actor 50 px forward. The 10 px lift at 114 is undone at 162.
      if (t >= 104 && t <= 113) actor->X += actor->Mirror == 1 ? 5 : -5;
      if (t == 114) actor->Y -= 10;
      if (t == 162) actor->Y += 10;
    }
    // The others sink out of view and come back by the same steps.
    if (t == 104) e.Reserved49 = SinkableUnits(e.ActingUnit, 0);
    if (t >= 104 && t <= 113) MoveUnitBodies(e.Reserved49, 40);
    if (t >= 180 && t <= 189) MoveUnitBodies(e.Reserved49, -40);
    if ((t == 104 || t == 190) && actor != nullptr) {
      FieldSprite s;
      s.Image = 140;
      s.Late1 = 141;
      s.Layer = 3;
      s.Life = 5;
      s.X = actor->X - 4;
      s.Y = actor->Y + 56;
      s.Scale = 30;
      s.Growth = 10;
      s.Alpha = 150;
      s.PlainAlpha = 100;
      s.Tint = 71;
      // Only the dust at 104 rises; the one at 190 stays in place.
      if (t == 104) s.VelocityY = 20;
      PutFieldSprite(s);
    }
    if (t >= 101 && t <= 139) SpawnFieldBars(0);
    if (t >= 160 && t <= 190) SpawnFieldBars(1);
    if (actor != nullptr) {
      const Hand hand = HandOf101(*actor);
      if (t == 118) {
        // Both glows are kept so that frames 162 and 186 can move them along with the actor.
        KeepEffect(HandGlow(hand.x, hand.y, 1, 0, 76, 10, 1, 50, 250, 0, 78, 1, 0), &e.Param1,
                   &e.Reserved23);
        KeepEffect(HandGlow(hand.x, hand.y, 2, 0, 76, 30, 1, 150, 100, 1, 78, 1, 0), &e.Param2,
                   &e.Reserved32);
      }
      if (t >= 119 && t <= 150) {
        for (int i = 0; i < 2; i++) {
          FieldSprite s;
          s.Image = RollRandom(3) + 3;
          s.X = hand.x;
          s.Y = hand.y;
          s.Delay = RandomRange(0, 2);
          s.Life = 8;
          s.Angle = RollRandom(360);
          s.Scale = RandomRange(40, 60);
          s.StartRamp = 2;
          s.Pulse = 1;
          s.EndFade = 11;
          s.Alpha = 240;
          s.Tint = 78;
          s.Spin = RandomRange(5, 15);
          if (RollRandom(100) > 49) s.Spin = -s.Spin;
          PutFieldSprite(s);
        }
      }
    }
    // KeptEffect can return null (the loop checks for it), and a missing glow is simply not moved.
    Effect* glows[2] = {KeptEffect(e.Param1, e.Reserved23), KeptEffect(e.Param2, e.Reserved32)};
    for (Effect* g : glows) {
      if (g == nullptr) continue;
      if (t == 162) g->Y += 10;
      if (t == 186 && actor != nullptr) {
        g->X += actor->Mirror == 1 ? 28 : -25;
        g->Y += 30;
      }
    }
    if (t == 186 && actor != nullptr) Thrust101(e, *actor);
    if (t >= 187 && t <= 189) {
      for (Effect* s :
           {KeptEffect(e.Param3, e.Reserved37[0]), KeptEffect(e.EndFade, e.Reserved37[1])}) {
        if (s != nullptr) s->Y -= 40;
      }
    }
    if (t == 190) {
      int px = 0, py = 0;
      ArtImpactPoint(TargetUnitSprite, &px, &py);
      LandArtHit(e.TargetUnit, 0, px, py, 4, 20, -1);
    }
    if (t == 210) Release(e);
    if (t == 215) e.Timer = 250;
    // Phase starts advancing only once the timer reaches 107.
    if (e.Timer >= 107) e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  // At 215 the timer is set to 250 and then incremented to 251, so the record ends on that same
  // frame, 5 frames after Release.
  if (e.Timer > 249) e.Id = 0;
}

void UpdateArtEffect102(Effect& e) {
  // This runs before the turn wait, so due slots are applied even on frames the wait ends early.
  ApplyDueArtSlots(e);
  if (WaitArtTurn(70, 0, 20) == 1) return;
  if (e.Timer >= 70 && e.Timer <= 89) BattleState.FocusedUnit = 99;
  Effect* actor = ArtBody(ActingUnitSprite);
  if (!Held(e)) {
    const int t = e.Timer;
    if (t == 0) PlayFieldSound(52);
    if (t == 8 || t == 23 || t == 38) PlayFieldSound(105, 1);
    if (t >= 0 && t <= 89) BattleState.BackdropShade = 2;
    if (t == 0) {
      if (Effect* target = ArtBody(TargetUnitSprite)) {
        // The aim is fixed on frame 0 in ScaleRate/ScaleRateY, so the line goes where the target
        // stood at the start. With no target but an actor, the line aims at the actor itself.
        AimAtBody(*target, 0, &e.ScaleRate, &e.ScaleRateY);
      } else if (actor != nullptr) {
        e.ScaleRate = actor->X;
        e.ScaleRateY = actor->Y;
      }
    }
    // Art 102 uses a 76-frame glow, twinkles of 50-60 frames and a 68-frame prop.
    LineOpening(e, actor, t, 76, 50, 60, 68);
    if (t == 70 && actor != nullptr) {
      LineStep(actor);
      const Hand hand = HandOfLine(*actor);
      SpawnElementLine(hand.x, hand.y, e.ScaleRate, e.ScaleRateY, -10, 0, e.ActingUnit,
                       e.TargetUnit, 0);
    } else if (t == 70) {
      // With no actor there is no hand to throw from, so the impact is shown for slot 0 directly.
      ShowArtImpact(e.TargetUnit, 0, 0);  // no body to throw from: the slot still lands
    }
    if (t == 90) ReleaseLine(e, actor);
    // The timer is set to 200 and incremented to 201, which passes the end check below on the same
    // frame.
    if (t == 95) e.Timer = 200;
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  if (e.Timer > 199) e.Id = 0;
}

void UpdateArtEffect104(Effect& e) {
  ApplyDueArtSlots(e);
  if (WaitArtTurn(18, 0, 20) == 1) return;
  if (e.Timer >= 18 && e.Timer <= 59) BattleState.FocusedUnit = 99;
  Effect* actor = ArtBody(ActingUnitSprite);
  if (!Held(e)) {
    const int t = e.Timer;
    if (t == 0) PlayFieldSound(52);
    if (t == 8) PlayFieldSound(105);
    if (t >= 0 && t <= 59) BattleState.BackdropShade = 2;
    LineOpening(e, actor, t, 36, 20, 30, 18);
    if (t == 30) {
      LineStep(actor);
      // Each pair of valid unit and slot gets its own line with bend kLineBends[slot] and delay 2
      // * slot, so for slot 5 the carrier lands 2 + 10 = 12 frames after the step.
      for (int slot = 0; slot < 6; slot++) {
        for (int unit = kFirstArtUnit; unit <= kLastArtUnit; unit++) {
          if (!IsArtTargetSlot(unit, slot)) continue;
          Effect* body = ArtBody(BattleUnits[unit].SpriteEffect);
          if (actor == nullptr || body == nullptr) {
            ShowArtImpact(unit, slot, 0);  // nothing to draw a line between
            continue;
          }
          // ScaleRate/ScaleRateY serve only as scratch here; each line overwrites them.
          AimAtBody(*body, 1, &e.ScaleRate, &e.ScaleRateY);
          const Hand hand = HandOfLine(*actor);
          SpawnElementLine(hand.x, hand.y, e.ScaleRate, e.ScaleRateY, kLineBends[slot], 2 * slot,
                           e.ActingUnit, unit, slot);
        }
      }
    }
    if (t == 60) ReleaseLine(e, actor);
    if (t == 65) e.Timer = 200;
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  if (e.Timer > 199) e.Id = 0;
}

// While the timer is negative the element stays invisible and only counts up. On the frame it
// enters at 0 and carries a slot, it lands the hit. When the timer reaches Duration it scatters
// three sparks and clears its record. A held element keeps drawing but does not count up.
void UpdateArtEffect103(Effect& e) {
  const int held = Held(e);
  if (e.Timer >= 0) {
    // Phase flips every counted frame, so the element pulses between 110% and 100% scale.
    const double pulse = e.Phase == 0 ? 1.1 : 1.0;
    // The same image is drawn first with tint 0 and then with the record's tint.
    DrawCentred(e.Image, e.X, e.Y, 220, e.Angle, e.ScaleX / 100.0 * pulse, 0);
    DrawCentred(e.Image, e.X, e.Y, 220, e.Angle, e.ScaleX / 100.0 * pulse, e.Tint);
    // Its glow (image 1) 10 px up and left of where the element is drawn.
    int w = 0, h = 0;
    if (e.Image >= 0 && e.Image < kEffectImageCount &&
        GetImageSize(EffectImages[e.Image], &w, &h) == 0) {
      SetEffectTint(e.Tint);
      // The glow is drawn at alpha 60 and 1.5 times the element's scale.
      DrawImageRotated(5, e.X + (kCell - w) / 2 - 10, e.Y + (kCell - h) / 2 - 10, 60,
                       EffectImages[1], 0, e.Angle, 1.5 * e.ScaleX / 100.0 * pulse);
    }
    SetDrawBrightness(255, 255, 255);
  }
  // Only the carrier has Param1 > 0, and the hit fires once, on the frame it enters at timer 0.
  if (e.Timer == 0 && e.Param1 > 0 && !held) {
    PlayFieldSound(72, 1);
    const int slot = e.Param1 - 1;
    int px = 0, py = 0;
    ArtImpactPoint(TargetUnitSprite, &px, &py);
    const int unit = e.TargetUnit;
    // The hit flashes and sparks appear only for a unit in the art range whose record in that slot
    // is in state 1. LandArtHit below runs either way.
    if (unit >= kFirstArtUnit && unit <= kLastArtUnit && slot < kHitRecordSlots &&
        HitRecords[unit][slot].State == 1) {
      for (int i = 0; i < 2; i++) {
        FieldSprite f;
        f.Image = i == 0 ? 102 : 137;
        f.Sound = i == 0 ? 63 : 104;
        f.X = px;
        f.Y = py;
        f.Delay = 1;
        f.Life = 8;
        f.Angle = RollRandom(359);
        f.Scale = 30;
        f.Growth = 50;
        f.EndFade = 1;
        f.Alpha = 220;
        f.Tint = e.Tint;
        PutFieldSprite(f);
      }
      FieldSprite spark;
      spark.Image = 57;
      spark.StartRamp = 1;
      spark.EndFade = 5;
      spark.Alpha = 220;
      spark.PlainAlpha = 150;
      spark.Tint = e.Tint;
      for (int i = 0; i < 10; i++) {
        PutDirectedFieldSprite(2, 20, px, py, 4, RandomRange(8, 11), RandomRange(100, 150), -1,
                               spark);
      }
    }
    LandArtHit(unit, slot, px, py, 2, 20, 0);
  }
  if (!held) {
    e.Timer++;
    e.Phase = e.Phase == 0 ? 1 : 0;
  }
  // This check runs even while held; with Duration 10, an element ends on the call where its timer
  // has counted up to 10.
  if (e.Timer >= e.Duration) {
    FieldSprite spark;
    spark.Image = 1;
    spark.StartRamp = 1;
    spark.EndFade = 5;
    spark.Alpha = 220;
    spark.PlainAlpha = 150;
    spark.Tint = e.Tint;
    for (int i = 0; i < 3; i++) {
      PutDirectedFieldSprite(0, 10, e.X, e.Y, 0, RandomRange(6, 8), RandomRange(6, 11), -1, spark);
    }
    e.Id = 0;
  }
}

namespace {

// Slot 0 of every fighter valid for it, at its area point.
void BlastHits(int motion, int duration, int darkBurst) {
  // Only fighters valid for slot 0 are hit, each at its own area point. The dark burst is added
  // only when asked for and the slot's record is in state 1.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, 0)) continue;
    int x = 0, y = 0;
    ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
    if (darkBurst && HitRecords[u][0].State == 1) {
      FieldSprite burst;
      burst.Image = 91;
      burst.Blend = 6;
      burst.X = x;
      burst.Y = y;
      burst.Delay = 1;
      burst.Life = 16;
      burst.Angle = RollRandom(359);
      burst.Scale = 30;
      burst.Growth = 20;
      burst.Curve = 13;
      burst.Toward = RandomRange(60, 70);
      burst.Pulse = 1;
      burst.EndFade = 5;
      burst.Alpha = 200;
      PutFieldSprite(burst);
      FieldSprite spark;
      spark.Image = 57;
      spark.Blend = 6;
      spark.StartRamp = 1;
      spark.EndFade = 5;
      spark.Alpha = 150;
      for (int n = 1; n <= 20; n++) {
        // Spark speed runs from 1 up to 11 as n goes from 1 to 20.
        PutDirectedFieldSprite(0, 20, x, y, 1 + n / 2, RandomRange(6, 9), RandomRange(100, 150), -1,
                               spark);
      }
    }
    LandArtHit(u, 0, x, y, motion, duration, -1);
  }
}

// Sends 20 shots from 10 px beyond the hand, one per frame through delays 0-19. Each moves 25 px
// per frame: +25 when mirrored, -25 otherwise.
void Blast105Shots(const Effect& actor, Hand hand) {
  const int mirrored = actor.Mirror == 1;
  for (int i = 0; i < 20; i++) {
    FieldSprite shot;
    shot.Image = 137;
    shot.Delay = i;
    shot.Life = 12;
    shot.X = hand.x + (mirrored ? -10 : 10);
    shot.Y = hand.y;
    shot.Scale = 10;
    shot.Growth = 50;
    shot.Toward = 20;
    shot.StartRamp = 1;
    shot.Pulse = 1;
    shot.Alpha = 240;
    shot.Tint = 5;
    shot.VelocityX = mirrored ? 25 : -25;
    PutFieldSprite(shot);
  }
  FieldSprite flash;
  flash.Image = 73;
  flash.Late1 = 75;
  flash.Life = 10;
  flash.X = hand.x;
  flash.Y = hand.y;
  flash.Mirror = actor.Mirror;
  flash.Scale = 5;
  flash.Growth = 100;
  flash.Alpha = 200;
  flash.Tint = 5;
  PutFieldSprite(flash);
  FieldSprite glow;
  glow.Image = 1;
  glow.X = hand.x;
  glow.Y = hand.y;
  glow.Delay = 5;
  glow.Life = 26;
  glow.Scale = 400;
  glow.Growth = 5;
  glow.Curve = 13;
  glow.Toward = 400;
  glow.StartRamp = 1;
  glow.Pulse = 1;
  glow.EndFade = 5;
  glow.Alpha = 100;
  glow.Tint = 5;
  PutFieldSprite(glow);
}

// The flame set at the actor on the frames of beat 0 and 3.
void Flames106(const Effect& actor, int beat) {
  FlameSet f;
  f.X = actor.Mirror == 1 ? actor.X - 5 : actor.X - 10;
  f.Y = actor.Y - 15;
  f.Scale1 = 70;
  f.Scale2 = 30;
  f.Scale3 = 10;
  f.Sound = 50;
  f.Mirror = actor.Mirror;
  SpawnFlameSet(f, beat);
}

void Burst106(int ix, int iy) {
  for (int n = 0; n < 25; n++) {
    FieldSprite ring;
    ring.Image = 74;
    ring.X = ix;
    ring.Y = iy;
    // Three rings start per frame, and each ring is 20 larger than the one before, reaching scale
    // 500 at n = 24.
    ring.Delay = n / 3;
    ring.Scale = 20 + 20 * n;
    ring.Life = RandomRange(10, 12);
    // A ring looks the same turned any way; half turns keep its drawing on
    // the renderer's cached path (the widest reach 200 px).
    ring.Angle = 180 * RollRandom(1);
    ring.Alpha = 100;
    ring.Tint = 15;
    PutFieldSprite(ring);
  }
  FieldSprite spark;
  spark.Image = 1;
  spark.StartRamp = 1;
  spark.EndFade = 1;
  spark.Alpha = 230;
  spark.Tint = 15;
  for (int i = 0; i < 100; i++) {
    // A hundred sparks start within about 20 px of the burst point, each with its own speed and
    // life.
    const int speed = RandomRange(15, 21);
    const int x = ix + RandomRange(-20, 21), y = iy + RandomRange(-20, 21);
    PutDirectedFieldSprite(0, speed, x, y, RandomRange(0, 6), RandomRange(20, 25),
                           RandomRange(20, 60), -1, spark);
  }
}

void DarkRing106(int x, int y, int alpha, int tint) {
  FieldSprite ring;
  ring.Image = 0;
  ring.Blend = 6;
  ring.X = x;
  ring.Y = y;
  ring.Life = 8;
  ring.Scale = 30;
  ring.Growth = 70;
  ring.Alpha = alpha;
  ring.Tint = tint;
  PutFieldSprite(ring);
}

}  // namespace

void UpdateArtEffect105(Effect& e) {
  // A return of 1 ends the frame here, before any timer advance.
  if (WaitArtTurn(135, 0, 20) == 1) return;
  if (e.Timer >= 135 && e.Timer <= 175) BattleState.FocusedUnit = 99;
  Effect* actor = ArtBody(ActingUnitSprite);
  if (!Held(e)) {
    if (e.Timer >= 0 && e.Timer < 100) BlastApproach(e, actor);
    const int t = e.Timer;
    if (t == 101) PlayFieldSound(52);
    if (t == 105) PlayFieldSound(105);
    if (t == 145) PlayFieldSound(106);
    if (t >= 145 && t <= 175) BattleState.BackdropShade = 1;
    if (actor != nullptr) {
      const int mirrored = actor->Mirror == 1;
      if (t == 101) BodyPose(*actor) = 0;
      if (t == 103) BodyPose(*actor) = 8;
      if (t >= 146 && t <= 170) {
        // Phase toggles every frame, so the actor shifts 1 px one way and then back: a shake with
        // no net drift over two frames.
        actor->X += (e.Phase == 1 && mirrored) || (e.Phase == 0 && !mirrored) ? 1 : -1;
      }
      const Hand hand = HandOfBlast(*actor, -1);
      if (t >= 105 && t <= 125) {
        for (int i = 0; i < 6; i++) {
          const int scale = RandomRange(20, 40);
          FieldSprite streak;
          streak.Image = 121;
          streak.Toward = scale / 4;
          streak.Growth = 5;
          streak.Curve = 12;
          streak.StartRamp = 1;
          streak.Alpha = 160;
          streak.Tint = 5;
          PutDirectedFieldSprite(1, 8, hand.x, hand.y, 0, 8, scale, -1, streak);
        }
      }
      if (t == 105) {
        HandGlow(hand.x, hand.y, 137, 5, 50, 10, 5, 20, 240, 0, 5, 6, 0);
        HandGlow(hand.x, hand.y, 1, 5, 50, 10, 5, 50, 150, 1, 5, 6, 0);
      }
      if (t == 135) {
        for (int i = 0; i < 18; i++) {
          FieldSprite s;
          s.Image = i % 2 == 0 ? RollRandom(3) + 3 : RollRandom(3) + 5;
          s.X = hand.x;
          s.Y = hand.y;
          s.Life = RandomRange(30, 35);
          s.Angle = RollRandom(360);
          s.Scale = RandomRange(60, 80);
          s.StartRamp = 2;
          s.Pulse = 1;
          s.EndFade = 11;
          s.Alpha = 240;
          s.Tint = 5;
          PutFieldSprite(s);
        }
      }
      if (t == 145) Blast105Shots(*actor, hand);
    }
    // The second value falls by 10 per frame: 1630 - 1480 = 150 at t 148, down to 50 at t 158.
    if (t >= 148 && t <= 158) SpawnEnemyAfterimages(e.ActingUnit, 1630 - 10 * t, 2, 0);
    // Hits land at 148, three frames after the shots leave.
    if (t == 148) BlastHits(1, 20, 1);
    if (t == 175) Release(e);
    // Jumping to 200 and then incrementing to 201 ends the record on this same frame.
    if (t == 180) e.Timer = 200;
    e.Phase = e.Phase == 0 ? 1 : 0;
    e.Timer++;
  }
  if (e.Timer > 199) e.Id = 0;
}

void UpdateArtEffect106(Effect& e) {
  if (WaitArtTurn(190, 0, 20) == 1) return;
  if (e.Timer >= 190 && e.Timer <= 260) BattleState.FocusedUnit = 99;
  Effect* actor = ArtBody(ActingUnitSprite);
  if (!Held(e)) {
    if (e.Timer >= 0 && e.Timer < 100) BlastApproach(e, actor);
    const int t = e.Timer;
    if (t >= 114 && t <= 199) BattleState.BackdropShade = 1;
    if (t >= 200 && t <= 222) BattleState.BackdropShade = 2;
    if (t >= 223 && t <= 259) BattleState.BackdropShade = 1;
    if (t == 101 || t == 113) PlayFieldSound(52);
    if (t >= 115 && t <= 155 && (t - 115) % 10 == 0) PlayFieldSound(105, 1);
    if (t == 170) PlayFieldSound(71);
    if (t == 190) PlayFieldSound(72);
    if (t == 200) PlayFieldSound(69);
    if (t == 220) {
      PlayFieldSound(106);
      PlayFieldSound(103);
    }
    // Mirrored is 0 with no actor, so the orb's later shifts default to the unmirrored directions.
    const int mirrored = actor != nullptr && actor->Mirror == 1;
    if (actor != nullptr) {
      if (t == 101) BodyPose(*actor) = 23;
      if (t == 113) BodyPose(*actor) = 25;
      if (t == 114) BodyPose(*actor) = 24;
      if (t == 170) BodyPose(*actor) = 12;
      if (t >= 190 && t <= 200) BodyPose(*actor) = 13;
      // Passing Phase as the beat lets Flames106 decide per frame from 101 to 110.
      if (t >= 101 && t <= 110) Flames106(*actor, e.Phase);
      const Hand hand = HandOfBlast(*actor, 2);
      if (t == 115) {
        for (int i = 0; i < 26; i++) {
          FieldSprite s;
          s.Image = 66;
          s.X = hand.x;
          s.Y = hand.y;
          s.Delay = i;
          s.Life = 12;
          s.Angle = RollRandom(360);
          s.Scale = 30;
          s.Growth = 50;
          s.StartRamp = 1;
          s.EndFade = 5;
          s.Alpha = 100;
          s.Tint = 15;
          PutFieldSprite(s);
        }
        for (int delay : {5, 9, 13, 17}) {
          FieldSprite ring;
          ring.Image = 0;
          ring.Blend = 6;
          ring.X = hand.x;
          ring.Y = hand.y;
          ring.Delay = delay;
          ring.Life = 12;
          ring.Scale = 30;
          ring.Growth = 50;
          ring.Alpha = 100;
          PutFieldSprite(ring);
        }
      }
      if (t == 135) {
        for (int delay : {0, 4, 8, 12}) {
          FieldSprite ring;
          ring.Image = 0;
          ring.X = hand.x;
          ring.Y = hand.y;
          ring.Delay = delay;
          ring.Life = 12;
          ring.Scale = 100;
          ring.Growth = 5;
          ring.Curve = 12;
          ring.Toward = 20;
          ring.Alpha = 120;
          ring.Tint = 13;
          PutFieldSprite(ring);
        }
        KeepEffect(HandGlow(hand.x, hand.y, 137, 10, 80, 10, 5, 20, 240, 0, 15, 6, 0), &e.Param1,
                   &e.Reserved23);
        KeepEffect(HandGlow(hand.x, hand.y, 1, 10, 80, 10, 5, 50, 150, 1, 15, 6, 0), &e.Param2,
                   &e.Reserved32);
        // The orb's place, followed even when the pool had no record for it.
        e.Param3 = hand.x;
        e.EndFade = hand.y;
      }
    }
    Effect* orb = KeptEffect(e.Param1, e.Reserved23);
    Effect* glow = KeptEffect(e.Param2, e.Reserved32);
    if (t >= 155 && t <= 205) {
      FieldSprite s;
      s.Image = 66;
      // These sprites follow the stored orb place rather than the kept records, so they still
      // appear when those records are missing.
      s.X = e.Param3;
      s.Y = e.EndFade;
      s.Life = 6;
      s.Angle = RollRandom(360);
      s.Scale = 30;
      s.Growth = 60;
      s.EndFade = 5;
      s.Alpha = 100;
      s.PlainAlpha = 0;
      s.Tint = 15;
      PutFieldSprite(s);
    }
    if (t == 170) {
      // At 170 the orb jumps 35 px toward the facing side and 4 px down. Then, for 190-200, it
      // moves 12 px per frame back the other way, 132 px over 11 frames.
      e.Param3 += mirrored ? -35 : 35;
      e.EndFade += 4;
    }
    if (t >= 190 && t <= 200) e.Param3 += mirrored ? 12 : -12;
    if (t >= 170 && t <= 200) {
      // The kept orb and glow are snapped to the stored place each frame from 170 to 200.
      for (Effect* s : {orb, glow}) {
        if (s == nullptr) continue;
        s->X = e.Param3;
        s->Y = e.EndFade;
      }
    }
    if (t == 190 && actor != nullptr) {
      const int flash = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
      if (flash != kNoEffect) {
        Effect& f = Effects[flash];
        f.Duration = 5;
        f.AltImage1 = mirrored ? -15 : -35;
        f.AltImage2 = -5;
        // The flash faces opposite the actor and is turned 180 degrees.
        f.Mirror = 1 - actor->Mirror;
        f.ActingUnit = e.ActingUnit;
        f.Image = 51;
        f.Blend = 5;
        f.Alpha = f.Param2 = 220;
        f.Tint = 15;
        f.ScaleX = 70;
        f.Param3 = 50;
        f.EndFade = 1;
        f.Angle = 180;
      }
    }
    // Read after this frame's moves, so the sparkles and the burst use the orb's current place.
    const int ix = e.Param3, iy = e.EndFade;
    if (t >= 200 && t <= 210) {
      for (int i = 0; i < 2; i++) {
        const int f = RandomRange(0, 10);
        FieldSprite s;
        s.Image = RollRandom(5) + 3;
        s.X = ix;
        s.Y = iy;
        s.Delay = RandomRange(0, 2);
        s.Life = RandomRange(18, 23);
        s.Angle = RollRandom(360);
        s.Scale = 10 + f;
        s.Growth = 10;
        s.Curve = 13;
        s.Toward = 50 + 5 * f;
        s.Pulse = 1;
        s.EndFade = 11;
        s.Alpha = 240;
        s.Tint = 15;
        PutFieldSprite(s);
      }
      // The faint dark ring is added only on frames where Cycle is 0.
      if (e.Cycle == 0) DarkRing106(ix, iy, 50, 0);
    }
    if (t == 220) {
      Burst106(ix, iy);
      DarkRing106(ix, iy, 250, 20);
    }
    // The second value falls by 20 per frame: 4640 - 4440 = 200 at t 222, down to 80 at t 228.
    if (t >= 222 && t <= 228) SpawnEnemyAfterimages(e.ActingUnit, 4640 - 20 * t, 2, 1);
    // Hits land two frames after the burst at 220.
    if (t == 222) BlastHits(3, 31, 0);
    if (t == 260) Release(e);
    // Set to 300 and incremented to 301, which ends the record on this frame.
    if (t == 265) e.Timer = 300;
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 5);
    e.Cycle = IncrementWrapped(e.Cycle, 3);
  }
  if (e.Timer > 299) e.Id = 0;
}

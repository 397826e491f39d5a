/*
 * Frame-by-frame updaters for three arts, each called once per frame with its own effect record.
 * The 145 updater glides the actor beside the target under a three-part aura, dashes, and resolves
 * the target's slot 0 at frame 130, with a second blow at 155 on a hit. The 146 updater walks up,
 * leaps and strikes once at frame 113. The 147 updater lights the actor's hand and, at frame 20,
 * sends a recovery flash record to every unit targeted in slot 0. Every updater returns early
 * while WaitArtTurn gives 1 or the record is held, advances e.Timer, calls ReleaseArt near its end
 * and clears e.Id five frames later. The file-level gNegative flag, read by Sprite and
 * DirectedSparks, is set only by 147 and is cleared again before that updater can return.
 */
#include "effects/arts/charging_arts.h"

#include <initializer_list>

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"

namespace {

// Written to BattleState.FocusedUnit during frames 0-30 of 147, even while the record is held.
constexpr int kSpecialPanel = 99;
// When the target's slot 0 carries this art, 147 turns on gNegative, so its sprites draw
// subtractive and the backdrop shade is 2 instead of 1.
constexpr int kNegativeBlessingArt = 144;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Guards every HitRecords lookup in this file; units outside the art range are never indexed.
int IsUnit(int unit) { return unit >= kFirstArtUnit && unit <= kLastArtUnit; }

int Mirrored(const Effect* body) { return body != nullptr && body->Mirror == 1; }

// Units outside the art range read as state 0, so 145 treats them as a miss and ends at 140.
int SlotState(int unit) { return IsUnit(unit) ? HitRecords[unit][0].State : 0; }

// The raised hand of the actor.
void HandPoint(const Effect& body, int* x, int* y) {
  *x = body.X + (body.Mirror == 1 ? -1 : -5);
  *y = body.Y;
}

// The blessing's negative variant draws every sprite subtractive in tint 18.
int gNegative = 0;

// All sprites made through here follow gNegative: subtractive blend and tint 18 when it is set,
// the additive blend and the given tint otherwise.
Effect* Sprite(int layer, int x, int y, int image, int scale, int alpha, int plainAlpha, int tint,
               int life, int delay) {
  return SpawnArtSprite(layer, x, y, image, gNegative ? kSubtractiveBlend : kAdditiveBlend, scale,
                        alpha, plainAlpha, gNegative ? 18 : tint, life, delay);
}

// n sparks of images 4-7 at (x, y); angle -1 picks a random one.
void Sparks(int n, int x, int y, int scaleLo, int scaleHi, int tint, const int* angles) {
  // Sprites the pool cannot make are skipped, so fewer than n sparks may appear.
  for (int i = 0; i < n; i++) {
    const int image = 4 + RollRandom(3);
    const int delay = RandomRange(0, 2);
    // A non-null angles array must hold at least n entries; 146 passes exactly 12 for n = 12.
    const int angle = angles != nullptr ? angles[i] : RandomRange(0, 360);
    const int scale = RandomRange(scaleLo, scaleHi);
    Effect* s = Sprite(2, x, y, image, scale, 220, 220, tint, 8, delay);
    if (s == nullptr) continue;
    s->Angle = angle;
    s->Param3 = 1;
    s->EndFade = 11;
    s->StartFade = 2;
  }
}

// Directed sparks of one image from (x, y), jittered.
void DirectedSparks(int n, int mode, int speed, int x, int y, int delayHi, int lifeLo, int lifeHi,
                    int scaleLo, int scaleHi, int image, int tint, int randomAngle) {
  for (int i = 0; i < n; i++) {
    const int delay = RandomRange(0, delayHi);
    const int life = RandomRange(lifeLo, lifeHi);
    const int scale = RandomRange(scaleLo, scaleHi);
    const int index = SpawnDirectedSprite(mode, speed, x, y, -delay, life, scale, -1);
    // A failed spawn is skipped, and the jitter and look are applied only to records actually
    // made.
    if (index == kNoEffect) continue;
    Effect& d = Effects[index];
    d.Layer = 2;
    d.X += RandomRange(-4, 4);
    d.Y += RandomRange(-4, 4);
    d.Image = image;
    d.Blend = gNegative ? kSubtractiveBlend : kAdditiveBlend;
    d.EndFade = 1;
    d.Mirror = 0;
    if (randomAngle) d.Angle = RandomRange(0, 359);
    // Param2 gets the same 220 as Alpha.
    d.Alpha = d.Param2 = 220;
    d.Tint = gNegative ? 18 : tint;
  }
}

// One frame of speed lines across the field; kind 0 streaks horizontally
// (stretched), kind 1 rises diagonally (rotated).
void SpeedLines(int mirrored, int kind) {
  // Ten streaks per call, and callers call it on every frame of a range, so the streaks pile up.
  // Starts fall on a 4-pixel grid: x from 160 to 636 and y from 157 to 461.
  for (int i = 0; i < 10; i++) {
    const int delay = RandomRange(0, 10);
    int x = 160 + 4 * RandomRange(0, 119), y = 157 + 4 * RandomRange(0, 76);
    const int alpha = RandomRange(100, 200);
    const int v = RandomRange(30, 50);
    const int w = RandomRange(30, 130);
    const int h = kind == 0 ? RandomRange(4, 11) : 0;
    // Mirrored horizontal streaks start v to the left and move right at v per frame; unmirrored
    // ones keep the start and move left.
    if (kind == 0 && mirrored) x -= v;
    // Rising streaks start v up and to the left of the grid point, then move with VelocityY -v.
    if (kind == 1) {
      x -= v;
      y -= v;
    }
    Effect* s = SpawnArtSprite(3, x, y, 120, kAdditiveBlend, w, alpha, alpha, 14, 6, delay);
    if (s == nullptr) continue;
    if (kind == 0) {
      s->DrawKind = 2;
      s->ScaleY = h;
      s->ScaleCurve = 4;
      s->VelocityX = mirrored ? v : -v;
    } else {
      s->StartFade = 1;
      s->VelocityX = mirrored ? v : -v;
      s->VelocityY = -v;
      s->Angle = mirrored ? 315 : 45;
    }
  }
}

// Four flashes of the blow at (x, y).
void BlowFlashes(int x, int y) {
  // Sound 112 is set only on the first of the four flashes, so the blow is heard once.
  for (int i = 0; i < 4; i++) {
    Effect* f = SpawnArtSprite(2, x, y, 0, kAdditiveBlend, 50, 100, 100, 13, 8, 0);
    if (f == nullptr) continue;
    f->ScaleRate = 30;
    if (i == 0) f->StartSound = 112;
  }
}

// Rings closing in and two glows at the hand (145: scale 400 narrowing to
// 100; 147: scale 50 growing).
void HandRings(Effect& body, int x, int y, int closing, int tint, int sound) {
  // Ten rings delayed 0 to 9 frames, so they appear one per frame. Closing rings start at scale
  // 400 and narrow with ScaleY 100 and curve 12; opening rings start at 50, grow at 20 and fade at
  // the end.
  for (int i = 0; i < 10; i++) {
    Effect* r = Sprite(3, x, y, 137, closing ? 400 : 50, 50, 50, tint, 8, i);
    if (r == nullptr) continue;
    r->ScaleRate = closing ? 50 : 20;
    if (closing) {
      r->ScaleCurve = 12;
      r->ScaleY = 100;
    } else {
      r->EndFade = 1;
    }
    if (i == 0) r->StartSound = sound;
  }
  // One glow on layer 2 and one on layer 3, each twice the body height across; only the opening
  // variant fades them at the end.
  for (int layer : {2, 3}) {
    Effect* g = Sprite(layer, x, y, 137, 2 * BodyHeight(body), 100, 100, tint, 25, 0);
    if (g != nullptr && !closing) g->EndFade = 1;
  }
}

// A reaction record (when made) in motion for duration frames, unlit.
void PlainReaction(int index, int motion, int duration) {
  // Does nothing when the pool gave no reaction record.
  if (index == kNoEffect) return;
  Effects[index].Param1 = motion;
  Effects[index].Param2 = 0;
  Effects[index].Param3 = 0;
  Effects[index].Duration = duration;
}

// The aura kept in a parameter word, while it is still the record made.
int32_t* AuraWord(Effect& e, int n) { return n == 0 ? &e.Param1 : n == 1 ? &e.Param2 : &e.Param3; }

}  // namespace

// A hit needs the later end, leaving room for the second blow at frame 155 and the dash at
// 155-159.
int ChargingStrikeEnd(int unit) { return SlotState(unit) == 1 ? 165 : 140; }

void UpdateArtEffect145(Effect& e) {
  if (WaitArtTurn(130, 155, 20) == 1) return;
  if (e.HoldMark != 0) return;
  gNegative = 0;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  const int u = e.TargetUnit;
  const int state = SlotState(u);
  const int end = ChargingStrikeEnd(u);
  // Frames 24-129 are the glide to a point 30 pixels beside the target and one pixel lower. On
  // arrival, or when either body is missing, the timer jumps to 130. Each aura that is still its
  // own record gains the frames spent gliding: arriving at timer 60 adds 37 to its Duration, so
  // the auras do not run out during the approach.
  if (e.Timer >= 24 && e.Timer <= 129) {
    e.VelocityX = e.VelocityY = 20;
    const int x = target != nullptr ? target->X + (target->Mirror == 1 ? 30 : -30) : 0;
    const int y = target != nullptr ? target->Y + 1 : 0;
    const int self = static_cast<int>(&e - Effects);
    if (actor == nullptr || target == nullptr ||
        MoveSpriteTowardPoint(self, x, y, 3, e.Timer) == 1) {
      for (int n = 0; n < 3; n++) {
        if (Effect* aura = KeptEffect(*AuraWord(e, n), e.Reserved37[n])) {
          aura->Duration += e.Timer - 23;
        }
      }
      e.Timer = 130;
    }
  }
  const int t = e.Timer;
  const int mirrored = Mirrored(actor);
  int hx = 0, hy = 0;
  if (actor != nullptr) HandPoint(*actor, &hx, &hy);
  if (t == 1) Sound(52);
  // The backdrop stays shaded through the frame before the end, so frames 0-164 on a hit and 0-139
  // on a miss.
  if (t >= 0 && t <= end - 1) BattleState.BackdropShade = 3;
  if (t == 1 && actor != nullptr) BodyPose(*actor) = 29;
  // Five frames of 25 pixels move the actor 125 pixels toward its facing. On a hit this happens at
  // 155-159, with the second blow; on a miss it happens at 130-134.
  const int dash = (t >= 155 && t <= 159 && state == 1) || (t >= 130 && t <= 134 && state == 0);
  if (dash && actor != nullptr) actor->X += mirrored ? 25 : -25;
  // Horizontal speed lines run until 15 frames before the end: to frame 150 on a hit, to 125 on a
  // miss.
  if (t >= 20 && t <= end - 15) SpeedLines(mirrored, 0);
  if (t == 1 && actor != nullptr) HandRings(*actor, hx, hy, 1, 13, 69);
  if (t >= 10 && t <= 15 && actor != nullptr) Sparks(3, hx, hy, 40, 60, 13, nullptr);
  // Frame 23 makes the three auras. Part 0 is on layer 2 with alpha 70. Part 1 is on layer 3 with
  // alpha 200. Part 2 is on layer 3, 10 larger, with plain alpha 0. Their life is 35 on a hit and
  // 10 otherwise, before the glide adds its frames. Each index and stamp is stored so the glide
  // code can find the same record later.
  if (t == 23 && actor != nullptr) {
    for (int n = 0; n < 3; n++) {
      const int scale = 2 * BodyHeight(*actor) + (n == 2 ? 10 : 0);
      Effect* a = SpawnArtSprite(n == 0 ? 2 : 3, mirrored ? 50 : -60, 0, 126, kAdditiveBlend, scale,
                                 n == 0 ? 70 : 200,
                                 n == 0   ? 70
                                 : n == 1 ? 200
                                          : 0,
                                 13, state == 1 ? 35 : 10, 0);
      *AuraWord(e, n) = a != nullptr ? static_cast<int>(a - Effects) : kNoEffect;
      e.Reserved37[n] = a != nullptr ? a->Stamp : 0;
      if (a == nullptr) continue;
      a->PositionMode = 3;
      a->Mirror = actor->Mirror;
      a->ActingUnit = e.ActingUnit;
      a->AltImage1 = 127;
      a->AltImage2 = 128;
      a->Param3 = 1;
      if (n == 0) a->StartSound = 72;
    }
  }
  // The blade sprite and six directed sparks come only on hit frames 130-155 where Phase is 0.
  // Phase first changes after frame 130.
  if (t >= 130 && t <= 155 && e.Phase == 0 && state == 1 && actor != nullptr) {
    const int x = actor->X + (mirrored ? 30 : -30), y = actor->Y;
    const int scale = RandomRange(50, 70);
    const int angle = RandomRange(85, 105);
    if (Effect* s = SpawnArtSprite(2, x, y, 119, kAdditiveBlend, scale, 150, 150, 13, 6, 0)) {
      s->ScaleRate = 50;
      s->Angle = angle;
      s->StartSound = 104;
    }
    DirectedSparks(6, 0, 20, x, y, 0, 7, 10, 70, 110, 57, 13, 0);
  }
  int px = 0, py = 0;
  ArtImpactPoint(TargetUnitSprite, &px, &py);
  // The first blow on a hit is a reaction in motion 2 for 25 frames; a miss spawns the miss effect
  // instead.
  if (t == 130 && IsUnit(u)) {
    if (state == 1) {
      PlainReaction(SpawnTargetReaction(u, 0, px, py, 1), 2, 25);
    } else {
      SpawnMissEffect(u, -1, 0, 0, 0);
    }
  }
  // The second blow on a hit adds the flashes (only when the target body exists), any condition
  // effects, and a reaction in motion 3 for 20 frames.
  if (t == 155 && state == 1 && IsUnit(u)) {
    if (target != nullptr) BlowFlashes(px, py);
    if (HitRecords[u][0].Condition1 > 0) SpawnHitConditionEffects(u, px, py, 0);
    PlainReaction(SpawnTargetReaction(u, 0, px, py, 0), 3, 20);
  }
  if (t == end) ReleaseArt(e, 1);
  // Timer 250 and Id 0 free the record five frames after the release.
  if (t == end + 5) {
    e.Timer = 250;
    e.Id = 0;
    return;
  }
  // Phase advances only after frame 130, so the check at frame 130 itself always sees Phase 0.
  if (t > 130) e.Phase = IncrementWrapped(e.Phase, 1);
  e.Timer++;
}

void UpdateArtEffect146(Effect& e) {
  if (WaitArtTurn(110, 0, 20) == 1) return;
  const int u = e.TargetUnit;
  // The focus is set before the hold check, so it holds through frames 110-134 even while the
  // record is held.
  if (e.Timer >= 110 && e.Timer <= 134 && IsUnit(u)) BattleState.FocusedUnit = u + 80;
  if (e.HoldMark != 0) return;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  // The glide targets 30 pixels beside the target, on the side opposite to the one 145 chooses for
  // the same target mirror.
  if (e.Timer >= 0 && e.Timer <= 99) {
    e.VelocityX = e.VelocityY = 20;
    const int x = target != nullptr ? target->X + (target->Mirror == 1 ? -30 : 30) : 0;
    const int y = target != nullptr ? target->Y + 1 : 0;
    const int self = static_cast<int>(&e - Effects);
    if (actor == nullptr || target == nullptr ||
        MoveSpriteTowardPoint(self, x, y, 4, e.Timer) == 1) {
      e.Timer = 100;
    }
  }
  const int t = e.Timer;
  const int mirrored = Mirrored(actor);
  const int back = mirrored ? -5 : 5;  // a step away from the facing
  if (t == 101) Sound(52);
  if (t >= 0 && t <= 129) BattleState.BackdropShade = 3;
  // Pose sequence, counted in the step `back`. At frame 100 the actor takes one step back. Over
  // 110-119 it moves ten steps forward and rises 200. Frame 120 holds still. Over 121-130 it moves
  // ten more steps forward and drops 200. It lands level, 19 steps (95 pixels) toward its facing.
  if (actor != nullptr) {
    if (t == 100) {
      actor->X += back;
      BodyPose(*actor) = 12;
    }
    if (t >= 110 && t <= 119) {
      actor->X -= back;
      actor->Lift -= 20;
      BodyPose(*actor) = 10;
    }
    if (t >= 121 && t <= 130) {
      actor->X -= back;
      actor->Lift += 20;
      BodyPose(*actor) = 0;
    }
    if (t == 131) BodyPose(*actor) = 4;
  }
  if (t >= 108 && t <= 115) SpeedLines(mirrored, 1);
  // At the top of the leap, frame 110 spawns an attached flash record, the slash sprite with its
  // two later images, a flash, and twelve sparks.
  if (t == 110 && actor != nullptr) {
    const int index = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
    if (index != kNoEffect) {
      Effect& f = Effects[index];
      f.Duration = 8;
      f.AltImage1 = mirrored ? -10 : -35;
      f.Mirror = 1 - actor->Mirror;
      f.Angle = 180;
      f.ActingUnit = e.ActingUnit;
      f.Image = 51;
      f.Blend = kAdditiveBlend;
      f.Alpha = f.Param2 = 220;
      f.Tint = 14;
      f.ScaleX = 80;
      f.Param3 = 82;
    }
    const int x = actor->X + (mirrored ? 19 : -35), y = actor->Y + 10;
    if (Effect* s = SpawnArtSprite(2, x, y, 134, kAdditiveBlend, 100, 240, 240, 13, 8, 0)) {
      s->AltImage1 = 135;
      s->AltImage2 = 136;
      s->Angle = mirrored ? 10 : 350;
      s->EndFade = 99;
      s->StartSound = 97;
    }
    if (Effect* f = SpawnArtSprite(2, x, y, 91, kAdditiveBlend, 100, 240, 240, 13, 10, 0)) {
      f->Angle = mirrored ? 100 : 80;
      f->EndFade = 1;
    }
    int angles[12];
    // Each spark angle lies within 4 degrees of a multiple of 30, so the twelve sparks ring the
    // whole circle. For example, i = 3 gives 86 to 94.
    for (int i = 0; i < 12; i++) angles[i] = 30 * i - 4 + RandomRange(0, 8);
    Sparks(12, x, y, 40, 60, 13, angles);
  }
  // The blow lands at frame 113. The flashes need an impact point, while the reaction and any
  // condition effects use whatever point was found, or 0, 0.
  if (t == 113 && IsUnit(u)) {
    int px = 0, py = 0;
    if (ArtImpactPoint(TargetUnitSprite, &px, &py)) BlowFlashes(px, py);
    if (SlotState(u) == 1) {
      if (HitRecords[u][0].Condition1 > 0) SpawnHitConditionEffects(u, px, py, 0);
      const int r = SpawnTargetReaction(u, 0, px, py, 0);
      PlainReaction(r, 5, 20);
      if (r != kNoEffect) Effects[r].EndFade = 11;
    } else {
      // Like its sister strikes: the miss label and dodge, or the parry.
      SpawnMissEffect(u, -1, 0, 0, 0);
    }
  }
  if (t == 130) ReleaseArt(e, 1);
  if (t == 135) {
    e.Timer = 250;
    e.Id = 0;
    return;
  }
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

void UpdateArtEffect147(Effect& e) {
  // Frames 0-30 focus the special panel and frame 0 sets pose 6 even while held, because both
  // happen before the hold check.
  if (WaitArtTurn(0, 0, 20) == 1) return;
  const int t = e.Timer;
  Effect* actor = ArtBody(ActingUnitSprite);
  if (t >= 0 && t <= 30) BattleState.FocusedUnit = kSpecialPanel;
  if (t == 0 && actor != nullptr) BodyPose(*actor) = 6;
  if (e.HoldMark != 0) return;
  // The art is read from the target's slot 0; 0 when the target is outside the unit range.
  const int art = IsUnit(e.TargetUnit) ? HitRecords[e.TargetUnit][0].Art : 0;
  gNegative = art == kNegativeBlessingArt;
  int hx = 0, hy = 0;
  if (actor != nullptr) HandPoint(*actor, &hx, &hy);
  if (t >= 0 && t <= 30) BattleState.BackdropShade = gNegative ? 2 : 1;
  if (t == 1 && actor != nullptr) HandRings(*actor, hx, hy, 0, 14, 70);
  if (t >= 2 && t <= 12 && actor != nullptr) Sparks(3, hx, hy, 60, 80, 14, nullptr);
  if (t == 5 && actor != nullptr) {
    if (Effect* f = Sprite(2, hx, hy, 1, 50, 150, 150, 13, 16, 0)) f->ScaleRate = 20;
    DirectedSparks(32, 2, 10, hx, hy, 6, 12, 15, 10, 20, 137, 13, 1);
  }
  // Frame 20 gives every unit targeted in slot 0 its own recovery flash record: Param1 is 1 only
  // for art 162, and Param2 is that unit's slot 0 Amount. The support hook is called only when one
  // is installed.
  if (t == 20) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      const int index = SpawnEffectRecord(kRecoveryFlashEffectId, 0, 0);
      if (index != kNoEffect) {
        Effects[index].ActingUnit = u;
        Effects[index].Param1 = art == 162 ? 1 : 0;
        Effects[index].Param2 = HitRecords[u][0].Amount;
      }
      if (ApplySupportHitHook != nullptr) ApplySupportHitHook(e.ActingUnit, u, 0);
    }
  }
  // gNegative is cleared on every frame that reaches here, so sprites drawn by the other arts are
  // never subtractive.
  gNegative = 0;
  if (t == 30) ReleaseArt(e, 1);
  if (t == 35) {
    e.Timer = 300;
    e.Id = 0;
    return;
  }
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

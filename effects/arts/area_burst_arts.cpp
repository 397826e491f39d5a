/*
 * Plays the area arts 226, 227 and 229, frame by frame, and the one-shot gauge burst 230. Each
 * art's update hands its own numbers to RunAreaArt. RunAreaArt waits for the art's turn, raises
 * the special panel inside a window of timer values, runs the art's step function unless the
 * record is held, then advances the art. Every step function keys its work on e.Timer: it sets the
 * actor's pose, casts an aura, spawns sprites, lands hits slot by slot and releases the art. Last,
 * it jumps the timer to kEndTimer. The gauge burst spawns its sprites once and then clears its own
 * Id.
 */
#include "effects/arts/area_burst_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"
#include "model/character.h"

namespace {

// Each step function sets the timer to this value a few frames after ReleaseArt. It lies past the
// 199 that RunAreaArt passes to AdvanceArt.
constexpr int kEndTimer = 200;
constexpr int kDarkAura = 1030;  // subtractive, tint 30

// A held record still waits its turn and still calls AdvanceArt, but it skips its steps. In effect
// 230 it also skips the spawn, so the record stays alive with Timer 0.
int Held(const Effect& e) { return e.HoldMark != 0; }

// One frame of an area art: the turn wait (focus until a, then b; gauges 20
// frames), the special panel on frames from-to, the steps unless held, then
// the beat and timer.
void RunAreaArt(Effect& e, int a, int b, int from, int to, void (*steps)(Effect&)) {
  // A return of 1 ends the frame here, before the panel, the steps and AdvanceArt.
  if (WaitArtTurn(a, b, 20) == 1) return;
  // 99 is set only on frames from..to. For 226 that is frames 11 to 39, which are also the frames
  // its backdrop stays dimmed.
  if (e.Timer >= from && e.Timer <= to) BattleState.FocusedUnit = 99;
  if (!Held(e)) steps(e);
  AdvanceArt(e, 3, 199);
}

// ---- 226

void FallingPair(int i, int baseX) {
  // Each pair lands scattered around baseX by about ±90, and around y 312 by about ±70.
  const int gx = baseX + RollRandom(180) - 90;
  const int gy = 312 + RollRandom(140) - 70;
  // i / 3 staggers the pairs in threes. Pairs 0..2 start at offset 0 and pair 39 at 13, each plus
  // up to a few random frames.
  const int delay = i / 3 + RollRandom(5);
  // Only pairs 0, 3, 6 … 39 carry a sound, which is 14 of the 40 pairs.
  const int sounds = i % 3 == 0;
  ArtSprite a;
  a.Image = 177;
  a.Delay = delay;
  a.Life = 8;
  a.Scale = 30 + RollRandom(70);
  a.StartRamp = 2;
  a.Alpha = 240;
  a.Tint = 5;
  a.VelocityY = 30;
  a.StartSound = sounds ? 67 : 0;
  // Both halves of the pair start 240 above the ground point and fall at VelocityY 30.
  PlaceArtSprite(gx, gy - 240, a);
  ArtSprite b = a;
  b.Image = 178;
  // The second half is 140% of the first: a scale of 50 gives 70.
  b.Scale = a.Scale * 140 / 100;
  b.Alpha = 200;
  b.PlainAlpha = 10;
  b.StartSound = 0;
  PlaceArtSprite(gx, gy - 240, b);
  ArtSprite glow;
  glow.Image = 0;
  // The glow's delay is the pair's delay plus its Life of 8, so the glow opens as the falling pair
  // ends.
  glow.Delay = delay + 8;
  glow.Life = 8;
  glow.DrawKind = 2;
  glow.Scale = a.Scale / 2;
  glow.TargetScale = a.Scale / 4;
  glow.Growth = 50;
  glow.Curve = 6;
  glow.Alpha = 120;
  glow.PlainAlpha = 0;
  glow.Tint = 5;
  const int g = PlaceArtSprite(gx, gy, glow);
  // The vertical rate is set only when the placement found a free record.
  if (g != kNoEffect) Effects[g].ScaleRateY = 25;
  for (int k = 0; k < 4; k++) {
    const int life = RandomRange(7, 10);
    const int index =
        SpawnDirectedSprite(0, 8, gx, gy, -(delay + 8), life, 10 + RollRandom(10), -1);
    if (index == kNoEffect) continue;
    Effect& s = Effects[index];
    s.Image = 142;
    s.Blend = 5;
    s.Layer = 2;
    s.ScaleRate = 10;
    s.Param1 = RandomRange(0, 10);
    s.EndFade = 1;
    s.Alpha = 220;
    s.Param2 = 60;
    s.Tint = 5;
    // Only the first spark of a sounding pair plays 129, so each sounding pair plays one spark
    // sound, not four.
    s.StartSound = sounds && k == 0 ? 129 : 0;
  }
}

void Steps226(Effect& e) {
  const int t = e.Timer;
  // Shade 2 is the stronger dimming that RunArtFieldFrame draws (alpha 150). It is kept through
  // frame 39.
  if (t <= 39) BattleState.BackdropShade = 2;
  if (t == 0) SetActorPose(6);
  if (t == 2) SpawnCastingAura(kDarkAura, 100);
  if (t == 10) {
    // When the actor is on the left half (units 7..12), the pairs fall at x 480. Otherwise they
    // fall at 278.
    const int baseX = ActingUnit >= 7 ? 480 : 278;
    for (int i = 0; i < 40; i++) FallingPair(i, baseX);
  }
  // Hits land on frames 18, 22, 26 and 30, for slots (t - 18) / 4 = 0, 1, 2 and 3.
  if (t >= 18 && t <= 30 && (t - 18) % 4 == 0) LandAreaHits((t - 18) / 4, 0, 20, 0);
  if (t == 40) ReleaseArt(e, 1);
  if (t == 45) e.Timer = kEndTimer;
}

// ---- 227

void DrainAfterimage(const Effect& e) {
  // There is nothing to copy when the actor has no body.
  const Effect* body = ArtBody(ActingUnitSprite);
  if (body == nullptr) return;
  const int index = SpawnEffectRecord(kAfterimageEffectId, 3, 0);
  if (index == kNoEffect) return;
  Effect& a = Effects[index];
  a.Duration = 5;
  a.ActingUnit = ActingUnit;
  a.X = body->X;
  // The copy sits one pixel above the body, raised by its Lift, so it follows the body's pose and
  // height.
  a.Y = body->Y + body->Lift - 1;
  a.Mirror = body->Mirror;
  a.Param1 = body->Param1;  // the pose
  a.Blend = 5;
  a.Alpha = 150;
  // The width is the body's width plus 10 plus e.Cycle. Steps227 steps e.Cycle every frame, so
  // successive copies differ in width.
  a.ScaleX = body->ScaleX + e.Cycle + 10;
  a.Tint = 5;
}

// First pass: every target of the slot flashes, sends its orbs to the actor
// and reacts; nothing is applied.
void DrainFlashes(int slot) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, slot)) continue;
    // A target whose slot did not land gets a miss effect and none of the flash, orbs or reaction.
    if (!IsLandedSlot(u, slot)) {
      SpawnMissEffect(u, -1, slot, 0, 0);
      continue;
    }
    int x = 0, y = 0;
    ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
    ArtSprite flash;
    flash.Image = 1;
    flash.Life = 10;
    flash.Scale = 20;
    flash.Growth = 10;
    flash.Alpha = 150;
    flash.PlainAlpha = 50;
    flash.Tint = 5;
    flash.StartSound = 126;
    PlaceArtSprite(x, y, flash);
    SpawnHomingOrbs(x, y, 5, 1);
    // The last argument is 1 here and 0 in DrainApplies: the same target reacts twice, once per
    // pass.
    SpawnTargetReaction(u, slot, x, y, 1);
  }
}

// Second pass: the landed slots applied, with a second reaction.
void DrainApplies(int slot) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, slot) || !IsLandedSlot(u, slot)) continue;
    int x = 0, y = 0;
    ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
    // Condition effects are spawned only when the slot carries a positive Condition1.
    if (HitRecords[u][slot].Condition1 > 0) SpawnHitConditionEffects(u, x, y, slot);
    SpawnTargetReaction(u, slot, x, y, 0);
  }
}

void Steps227(Effect& e) {
  const int t = e.Timer;
  if (t <= 64) BattleState.BackdropShade = 2;
  if (t == 0) SetActorPose(6);
  if (t == 10) {
    // The actor's body glows from frame 10. It goes back to 0 on frame 65, just before the
    // release.
    if (Effect* body = ArtBody(ActingUnitSprite)) BodyGlow(*body) = 105;
  }
  if (t == 2) SpawnCastingAura(kDarkAura, 100);
  if (t >= 10 && t <= 50) DrainAfterimage(e);
  // Flashes fall on frames 10, 15 … 35, for slots 0..5.
  if (t >= 10 && t <= 35 && t % 5 == 0) DrainFlashes((t - 10) / 5);
  // The same slots are applied on frames 50, 52 … 60. Slot 0 is flashed on frame 10 and applied on
  // frame 50.
  if (t >= 50 && t <= 60 && t % 2 == 0) DrainApplies((t - 50) / 2);
  if (t == 65) {
    if (Effect* body = ArtBody(ActingUnitSprite)) BodyGlow(*body) = 0;
    ReleaseArt(e, 1);
  }
  if (t == 70) e.Timer = kEndTimer;
  // e.Cycle moves on every frame the steps run, including frames outside the afterimage window.
  e.Cycle = IncrementWrapped(e.Cycle, 11);
}

// ---- 229

void Steps229(Effect& e) {
  const int t = e.Timer;
  if (t == 0) FaceActorAndTarget();
  if (t == 1) SetActorPose(6);
  if (t == 5) {
    int gx = 0, gy = 0;
    // When ArtGatheringPoint finds no point, no glow is drawn but the hits still land on frame 8.
    if (ArtGatheringPoint(ActingUnit, 32, &gx, &gy)) {
      ArtSprite glow;
      glow.Image = 0;
      glow.Life = 12;
      glow.Scale = 30;
      glow.Growth = 40;
      glow.Alpha = 200;
      for (int i = 0; i < 3; i++) {
        // The three glows start 0, 5 and 10 frames after placement. Only the first plays sound
        // 130.
        glow.Delay = 5 * i;
        glow.StartSound = i == 0 ? 130 : 0;
        PlaceArtSprite(gx, gy, glow);
      }
    }
  }
  if (t == 8) LandAreaHits(0, 2, 20, -1);
  if (t == 28) ReleaseArt(e, 1);
  if (t == 33) e.Timer = kEndTimer;
}

}  // namespace

// 226 and 227 both wait with 12 and 20 and raise the panel from frame 11. They end it at 39 and
// 64, the last frames their backdrop is dimmed.
void UpdateArtEffect226(Effect& e) { RunAreaArt(e, 12, 20, 11, 39, Steps226); }
void UpdateArtEffect227(Effect& e) { RunAreaArt(e, 12, 20, 11, 64, Steps227); }
// 229 waits with 5 and 0, and shows the panel from frame 5 to frame 28, when it releases the art.
void UpdateArtEffect229(Effect& e) { RunAreaArt(e, 5, 0, 5, 28, Steps229); }

void UpdateBattleEffect230(Effect& e) {
  // The sprites spawn only on the first unheld frame. Timer is set to 1 even when no gathering
  // point was found, so the burst never repeats.
  if (!Held(e) && e.Timer == 0) {
    int gx = 0, gy = 0;
    if (ArtGatheringPoint(ActingUnit, 40, &gx, &gy)) {
      for (int k = 0; k < 8; k++) {
        const int index = SpawnDirectedSprite(0, 10, gx, gy, 0, 10, RandomRange(20, 40), -1);
        if (index == kNoEffect) continue;
        Effect& s = Effects[index];
        // The streak is flattened to a quarter of the width the spawn gave it: 40 becomes 10.
        s.ScaleY = s.ScaleX / 4;
        s.Image = 137;
        s.Blend = 5;
        s.Layer = 2;
        s.ScaleRate = 10;
        s.ScaleCurve = 12;
        s.StartFade = 1;
        s.Alpha = 240;
        s.Param2 = 10;
        s.Tint = 5;
      }
      ArtSprite flash;
      flash.Image = 0;
      flash.Life = 8;
      flash.Scale = 20;
      flash.Growth = 30;
      flash.Alpha = 240;
      flash.PlainAlpha = 30;
      flash.Tint = 5;
      flash.StartSound = 113;
      PlaceArtSprite(gx, gy, flash);
    }
    e.Timer = 1;
  }
  // Once the timer has moved, the record clears its own Id and lasts no longer than that frame.
  if (e.Timer > 0) e.Id = 0;
}

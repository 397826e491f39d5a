/*
 * Runs the per-frame steps of three ranged arts: 214 and the chain arts 223 and 224. Each one
 * hands RunArtFrame a lambda that reads e.Timer and acts on fixed frames. 214 flashes two lines
 * apart at the actor, draws a shrinking line over the target, lands its hit on frame 27, releases
 * on 40 and jumps the timer to 200 on 45. 223 and 224 share ChainArtFrame's schedule (charge on
 * frame 1, hand flash on 18, chains on 20, then release and end). They differ only in the chains
 * they lay and in their release frame and flash lengths.
 */
#include "effects/arts/flash_chain_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/bolt_chain_kit.h"
#include "effects/arts/rush_trails.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kChainTint = 25;
constexpr int kLineImage = 176;
constexpr int kFlashTint = 5;

// The hand point of the chain arts.
void ChainHand(const Effect* body, int* x, int* y) {
  // With no body, *x and *y are left as they are. Every caller zeroes them first, so the art then
  // works from point (0, 0).
  if (body == nullptr) return;
  *x = body->X + (body->Mirror == 1 ? 5 : -10);
  *y = body->Y + 2;
}

// Frame 1 of the chain arts: sparks converging on the hand and two glows.
void ChargeHand(int x, int y) {
  for (int i = 0; i < 20; i++) {
    // Twenty sparks gather at the hand. i / 3 gives 0,0,0,1,1,1,...,6 as the fourth field, so the
    // sparks are set up in groups of three.
    SpawnChainSpark({1, 5, x, y, i / 3, 10 + RollRandom(3), 3 + RollRandom(6), RollRandom(360)},
                    137, kAdditiveBlend, kChainTint, 200);
  }
  ArtSprite glow;
  glow.Image = 0;
  glow.Delay = 2;
  glow.Life = 17;
  glow.Scale = 10;
  glow.TargetScale = 60;
  glow.Curve = 13;
  glow.Growth = 5;
  glow.Alpha = 100;
  glow.Tint = kChainTint;
  PlaceArtSprite(x, y, glow);
  // The core starts as a copy of the glow, so it keeps the glow's Delay 2, Life 17, Curve 13,
  // Blend and tint, and only the listed fields change.
  ArtSprite core = glow;
  core.Image = 137;
  core.Scale = 5;
  core.TargetScale = 30;
  core.Growth = 4;
  core.Pulse = 1;
  core.Alpha = 240;
  core.StartSound = 109;
  PlaceArtSprite(x, y, core);
}

// The shared frames of 223 and 224 (shade, panel, pose, charge, flash,
// release and end); chains(hand x, hand y) lays the chains on frame 20.
template <typename Chains>
void ChainArtFrame(Effect& e, int release, int flashLife, int glowLife, Chains chains) {
  RunArtFrame(e, 18, 0, 20, [&](Effect* body) {
    const int t = e.Timer;
    if (t < release) BattleState.BackdropShade = 1;
    if (t >= 18 && t < release) FocusActorPanel();
    if (t == 0) SetActorPose(0);
    int x = 0, y = 0;
    ChainHand(body, &x, &y);
    if (t == 1) ChargeHand(x, y);
    if (t == 18) SpawnCastingHandFlash(x, y, kAdditiveBlend, kChainTint, flashLife, glowLife);
    if (t == 20) chains(x, y);
    // Five frames after release, the timer jumps to 300, past every frame handled here. 223
    // releases on 40 and jumps on 45; 224 releases on 60 and jumps on 65.
    if (t == release) ReleaseArt(e, 1);
    if (t == release + 5) e.Timer = 300;
  });
}

// A thin line or flash of 214: tinted only, tint 5.
ArtSprite FlashSprite(int image, int life, int scale, int growth, int alpha) {
  ArtSprite s;
  s.Image = image;
  s.Life = life;
  s.Scale = scale;
  s.Growth = growth;
  s.Alpha = alpha;
  s.PlainAlpha = 0;
  s.Tint = kFlashTint;
  return s;
}

}  // namespace

void UpdateArtEffect214(Effect& e) {
  RunArtFrame(e, 15, 40, 20, [&e](Effect* body) {
    const int t = e.Timer;
    // Frames 5-39 get shade 1, except frame 10 (the flash of the lines), which gets 4.
    if (t >= 5 && t <= 39) BattleState.BackdropShade = t == 10 ? 4 : 1;
    if (body != nullptr && t <= 39) {
      BodyPose(*body) = 1;
      BodyGlow(*body) = 105;
    }
    if (t == 10 && body != nullptr) {
      // Both lines start at the hand. With Mirror 1, x is X-1 and X-5; otherwise it is X-4 and
      // X-8. Their velocities of -5 and +5 move them apart, and only the first plays the sound.
      const int c = body->X - (body->Mirror == 1 ? 24 : 27);
      const int y = body->Y - 4;
      for (int i = 0; i < 2; i++) {
        const int x = c + (i == 0 ? 23 : 19);
        ArtSprite line = FlashSprite(kLineImage, 10, 6, 30, 150);
        line.VelocityX = i == 0 ? -5 : 5;
        line.StartSound = i == 0 ? 118 : 0;
        PlaceArtSprite(x, y, line);
        ArtSprite flash = FlashSprite(91, 10, 5, 5, 200);
        flash.EndFade = 1;
        PlaceArtSprite(x, y, flash);
      }
    }
    // The target's point and its ground line's point.
    int x = 0, ground = 0;
    if (Effect* target = ArtBody(TargetUnitSprite)) {
      // This centres the point in a 40-pixel box: a target 30 wide gives X + 5 - 6 = X - 1. If
      // there is no target, x and ground stay 0.
      x = target->X + (40 - BodyWidth(*target)) / 2 - 6;
      ground = BodyShadowY(*target) + (40 - BodyHeight(*target)) / 2;
    }
    if (t == 20) {
      for (int i = 0; i < 2; i++) {
        // Both lines start at scale 300 and head for TargetScale 10 over 20 frames at the same
        // point. Only the first one sounds.
        ArtSprite line = FlashSprite(kLineImage, 20, 300, 50, 250);
        line.Curve = 12;
        line.TargetScale = 10;
        line.StartSound = i == 0 ? 118 : 0;
        PlaceArtSprite(x, ground - 18, line);
      }
    }
    if (t == 27) {
      ArtSprite flash = FlashSprite(91, 10, 20, 10, 200);
      flash.EndFade = 1;
      flash.StartSound = 104;
      PlaceArtSprite(x, ground - 18, flash);
      PlaceArtSprite(x, ground - 18, FlashSprite(0, 8, 20, 40, 200));
      // The hit for the target's slot 0 lands on frame 27, at the same moment as the flash placed
      // above.
      LandArtHit(e.TargetUnit, 0, x, ground, 2, 14, 0);
    }
    if (t == 40) {
      if (body != nullptr) BodyGlow(*body) = 0;
      ReleaseArt(e, 1);
    }
    if (t == 45) e.Timer = 200;
  });
}

void UpdateArtEffect223(Effect& e) {
  // The aim point is taken only on the first unheld frame. ScaleRate and ScaleRateY are reused to
  // carry the target's X - 40 and Y until frame 20 lays the chain. With no target, they keep
  // whatever they held before.
  if (e.Timer == 0 && e.HoldMark == 0) {
    if (const Effect* target = ArtBody(TargetUnitSprite)) {
      e.ScaleRate = target->X - 40;
      e.ScaleRateY = target->Y;
    }
  }
  // 223 releases on 40 and uses a hand flash of life 19 with a glow of life 10.
  ChainArtFrame(e, 40, 19, 10, [&e](int x, int y) {
    BeadChain c;
    c.StartX = x;
    c.StartY = y;
    c.AimX = e.ScaleRate;
    c.AimY = e.ScaleRateY;
    c.Count = 35;
    c.Tint = kChainTint;
    c.Unit = e.TargetUnit;
    c.Near = 50;
    c.Sound = 126;
    c.Silent = 1;
    LayBeadChain(c);
  });
}

void UpdateArtEffect224(Effect& e) {
  // The hand point is ignored: the chains start from the actor at X + 10 (Mirror 1) or X - 18, not
  // at the hand offset.
  ChainArtFrame(e, 60, 40, 35, [&e](int, int) {
    const Effect* actor = ArtBody(ActingUnitSprite);
    if (actor == nullptr) return;
    const int startX = actor->X + (actor->Mirror == 1 ? 10 : -18);
    const int startY = actor->Y + 2;
    // One chain is laid per (slot, unit) pair that IsArtTargetSlot accepts. Delay 2 * i staggers
    // slot 9's chains 18 frames after slot 0's, and each slot bends by its own kChainBends entry.
    for (int i = 0; i < 10; i++) {
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        if (!IsArtTargetSlot(u, i)) continue;
        Effect* target = ArtBody(BattleUnits[u].SpriteEffect);
        BeadChain c;
        c.StartX = startX;
        c.StartY = startY;
        // A target with no body sends the chain to its own start point.
        c.AimX = target != nullptr ? target->X + BodyWidth(*target) / 2 - 20 : startX;
        c.AimY = target != nullptr ? target->Y + BodyHeight(*target) / 2 : startY;
        c.Divisor = 15;
        c.StepFirst = 1;
        c.Bend = kChainBends[i];
        c.Delay = 2 * i;
        c.LifeFalls = 0;
        c.Image = 137;
        c.Scale = 35;
        c.Tint = kChainTint;
        c.Unit = u;
        c.Slot = i;
        c.Near = 50;
        c.Fallback = 15;
        c.Sound = 126;
        c.Silent = 1;
        c.EndFade = 1;
        LayBeadChain(c);
      }
    }
  });
}

/*
 * Drives the frame-by-frame animations of five battle arts (190, 192, 193, 194 and 200), plus
 * their shared helpers. Each update first calls WaitArtTurn and returns while it answers 1. Then,
 * unless HoldMark is set, it runs a list of steps keyed to e.Timer. The steps set BattleState's
 * backdrop shade and focused panel, pose the actor, place sprites, and land hits through CastHit
 * on every unit whose slot is targeted. EndSteps releases the art and jumps its timer before
 * AdvanceArt runs. Positions come from the units' sprite bodies; art 192 keeps its vortex sprites
 * in its own record between frames.
 */
#include "effects/arts/actor_cast_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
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

// The value written to BattleState.FocusedUnit while an art holds the special panel.
constexpr int kSpecialPanel = 99;
constexpr int kSub = kSubtractiveBlend;

// Every cue of this file follows the sound-off setting.
void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Units from kFirstDefenderUnit through kLastArtUnit are defenders; positions and the display
// stagger below depend on it.
int IsDefender(int unit) { return unit >= kFirstDefenderUnit && unit <= kLastArtUnit; }

// Where the actor works its spell: before its hands by its facing.
bool CastingPoint(int* x, int* y) {
  // A mirrored body at (200, 300) gives (189, 296), an unmirrored one (202, 296). Without a body
  // the result is false and the caller spawns nothing.
  const Effect* body = ArtBody(ActingUnitSprite);
  if (body == nullptr) return false;
  *x = body->X + (body->Mirror == 1 ? -11 : 2);
  *y = body->Y - 4;
  return true;
}

// The impact point with its y on the body's ground line.
bool GroundImpactPoint(int bodyIndex, int* x, int* y) {
  // x centres a body narrower than 40 and shifts it 6 left, so width 30 gives X - 1. y is the
  // shadow line plus half the height's shortfall from 40.
  Effect* body = ArtBody(bodyIndex);
  if (body == nullptr) return false;
  *x = body->X + (40 - BodyWidth(*body)) / 2 - 6;
  *y = BodyShadowY(*body) + (40 - BodyHeight(*body)) / 2;
  return true;
}

// A landed slot shows its conditions and its reaction of motion, frames and
// launch speed, and is applied; a miss or nullified hit shows its display.
void CastHit(int unit, int slot, int x, int y, int motion, int duration, int launch, int dodge) {
  int reaction = kNoEffect;
  // A launch of 0 leaves the reaction's EndFade as LandArtHit set it.
  if (LandArtHit(unit, slot, x, y, motion, duration, dodge, &reaction) && launch > 0 &&
      IsEffectIndex(reaction)) {
    Effects[reaction].EndFade = launch;
  }
}

// Slot s of every target unit at the point `where` gives its body.
template <typename Point>
void HitEveryTarget(int slot, Point where, int motion, int duration, int launch, int dodge) {
  // where is any function taking (sprite, x*, y*). The point is taken per unit, so each struck
  // unit is hit at its own body.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, slot)) continue;
    int x = 0, y = 0;
    where(BattleUnits[u].SpriteEffect, &x, &y);
    CastHit(u, slot, x, y, motion, duration, launch, dodge);
  }
}

// The end steps every kind here shares: release (shade back to 0 when the
// kind shaded the field) on one frame, the jump past the last frame later.
void EndSteps(Effect& e, int release, int jumpAt, int jumpTo, int clearShade) {
  // Each caller's jumpTo is one past the last frame it gives AdvanceArt: 250 with 249, 200 with
  // 199.
  if (e.Timer == release) ReleaseArt(e, clearShade);
  if (e.Timer == jumpAt) e.Timer = jumpTo;
}

}  // namespace

void SpawnDarkBurst(Effect& /*e*/) {
  int x = 0, y = 0;
  if (!CastingPoint(&x, &y)) return;
  for (int k = 0; k < 16; k++) {
    ArtSprite s;
    s.Image = 4 + RollRandom(3);
    s.Blend = kSub;
    s.Delay = 1 + RandomRange(0, 2);
    s.Life = 8;
    // Sixteen shards 22 degrees apart, each jittered by up to 4, ring the casting point; rolls
    // above 49 flip the spin.
    s.Angle = 22 * k + RandomRange(-4, 4);
    s.Scale = RandomRange(20, 30);
    s.StartRamp = 2;
    s.Pulse = 1;
    s.EndFade = 11;
    s.Alpha = 50;
    s.PlainAlpha = 20;
    s.Tint = 28;
    s.Spin = RandomRange(1, 5);
    if (RollRandom(100) > 49) s.Spin = -s.Spin;
    PlaceArtSprite(x, y, s);
  }
  // A growing glow and a ring carrying sound 71 finish the burst.
  ArtSprite glow;
  glow.Life = 10;
  glow.Scale = 30;
  glow.Growth = 25;
  glow.Alpha = 150;
  glow.PlainAlpha = 50;
  glow.Tint = 25;
  PlaceArtSprite(x, y, glow);
  ArtSprite ring;
  ring.Image = 137;
  ring.Blend = kSub;
  ring.Life = 14;
  ring.Scale = 20;
  ring.TargetScale = 20;
  ring.Growth = 5;
  ring.StartRamp = 1;
  ring.Curve = 13;
  ring.Pulse = 1;
  ring.EndFade = 6;
  ring.Alpha = 250;
  ring.PlainAlpha = 160;
  ring.Tint = 28;
  ring.StartSound = 71;
  PlaceArtSprite(x, y, ring);
}

void UpdateArtEffect190(Effect& e) {
  // While WaitArtTurn answers 1, nothing runs this frame, not even AdvanceArt; a set HoldMark
  // skips the steps but still advances.
  if (WaitArtTurn(16, 0, 25) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    Effect* actor = ArtBody(ActingUnitSprite);
    // Shade 1 through frame 40, with the panel held on 16..40. The actor is moved by 5 on frame 14
    // and by -10 on frame 16, with a new pose each time.
    if (t <= 40) BattleState.BackdropShade = 1;
    if (t >= 16 && t <= 40) BattleState.FocusedUnit = kSpecialPanel;
    if (t == 1) SetActorPose(23);
    if (t == 14) {
      MoveActorBack(5);
      SetActorPose(10);
    }
    if (t == 16) {
      MoveActorBack(-10);
      SetActorPose(11);
    }
    // On frames 1..12, flames rise before the actor, 5 or 10 pixels left by facing, each passing
    // e.Phase.
    if (t >= 1 && t <= 12 && actor != nullptr) {
      FlameSet f;
      f.X = actor->X - (actor->Mirror == 1 ? 5 : 10);
      f.Y = actor->Y - 15;
      f.Scale1 = 80;
      f.Scale2 = 40;
      f.Scale3 = 20;
      f.Tint = 87;
      f.Sound = 83;
      f.Mirror = actor->Mirror;
      SpawnFlameSet(f, e.Phase);
    }
    if (t == 16) {
      ArtFlash f;
      f.Life = 6;
      f.OffsetX = ActorMirror() == 1 ? -15 : -35;
      f.OffsetY = -15;
      f.Mirror = ActorMirror();
      f.Image = 51;
      f.Tint = 87;
      f.Scale = 70;
      f.Sound = 50;
      f.EndFade = 1;
      SpawnArtFlash(f);
      // The art's own index in Effects. Its eight sparks start in pairs with delays 0, 0, -1, -1,
      // -2, -2, -3, -3, and the first one is variant 0.
      const int self = static_cast<int>(&e - Effects);
      for (int i = 0; i < 8; i++) SpawnStrikeSpark067(self, -(i / 2), 87, i == 0 ? 0 : 1);
    }
    // Frame 20 lands slot 0 on every target at its ground point: motion 3, 10 frames, launch 35.
    if (t == 20) HitEveryTarget(0, GroundImpactPoint, 3, 10, 35, -1);
    // Releases on frame 41, clearing the shade, and jumps from 46 to 250.
    EndSteps(e, 41, 46, 250, 1);
  }
  AdvanceArt(e, 5, 249);
}

void UpdateArtEffect192(Effect& e) {
  if (WaitArtTurn(20, 55, 20) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    Effect* target = ArtBody(TargetUnitSprite);
    // Whether slot 0 of the target landed decides swallow or miss for the whole art.
    const int swallowed = IsLandedSlot(e.TargetUnit, 0);
    // Shade 2 until frame 54, then 4 on frame 55 when the burst comes.
    if (t <= 54) BattleState.BackdropShade = 2;
    if (t == 55) BattleState.BackdropShade = 4;
    if (t == 0) SetActorPose(6);
    if (t == 2) SpawnDarkBurst(e);
    if (t == 40) Sound(69);
    if (t == 20) {
      // The vortex point stays in the record: the burst stands there even
      // when a vortex was not made.
      e.X = target != nullptr ? target->X - 4 : 0;
      e.Y = target != nullptr ? target->Y + (40 - BodyHeight(*target)) / 2 - 3 : 0;
      // Six rings shrink from about 200 to 50 onto the point, one per frame of delay; the first
      // carries sound 118.
      for (int i = 0; i < 6; i++) {
        ArtSprite ring;
        ring.Blend = kSub;
        ring.Delay = i;
        ring.Life = 10;
        ring.Scale = 200 + RandomRange(0, 9);
        ring.TargetScale = 50;
        ring.Growth = 20;
        ring.Curve = 12;
        ring.Pulse = 2;
        ring.Alpha = 155;
        ring.StartSound = i == 0 ? 118 : 0;
        PlaceArtSprite(e.X, e.Y, ring);
      }
      // The vortex scale is half the target's ScaleX, or 50 without a target. Both layers are kept
      // through KeepEffect in Param1/Reserved23 and Param2/Reserved32 so later frames can find
      // them again.
      const int scale = target != nullptr ? target->ScaleX / 2 : 50;
      ArtSprite vortex;
      vortex.Delay = 8;
      vortex.Life = 32;
      vortex.Scale = scale;
      vortex.StartRamp = 3;
      vortex.Pulse = 4;
      vortex.EndFade = 99;
      vortex.Alpha = 205;
      vortex.Tint = 25;
      KeepEffect(PlaceArtSprite(e.X, e.Y, vortex), &e.Param1, &e.Reserved23);
      vortex.Blend = kSub;
      vortex.Scale = scale + 10;
      vortex.Alpha = 50;
      vortex.Tint = 28;
      KeepEffect(PlaceArtSprite(e.X, e.Y, vortex), &e.Param2, &e.Reserved32);
      if (swallowed) {
        if (target != nullptr) BodyPose(*target) = 5;
      } else {
        SpawnMissEffect(e.TargetUnit, -1, 0, 0, 0);
      }
    }
    // Over frames 40..54 (15 frames) each vortex loses 2 scale a frame, 30 in all. A swallowed
    // target loses 5 a frame and rises 1, 75 and 15 in all, and its shadow is moved off to -100.
    if (t >= 40 && t <= 54) {
      if (Effect* a = KeptEffect(e.Param1, e.Reserved23)) a->ScaleX -= 2;
      if (Effect* b = KeptEffect(e.Param2, e.Reserved32)) b->ScaleX -= 2;
      if (swallowed && target != nullptr) {
        target->ScaleX -= 5;
        target->Y -= 1;
        BodyShadowY(*target) = -100;
      }
    }
    if (t == 55) {
      const Effect* a = KeptEffect(e.Param1, e.Reserved23);
      const Effect* b = KeptEffect(e.Param2, e.Reserved32);
      // The burst stands at the first vortex's x and the second's y, or at the recorded point when
      // they are gone.
      const int x = a != nullptr ? a->X : e.X;
      const int y = b != nullptr ? b->Y : e.Y;
      for (int k = 0; k < 16; k++) {
        const int i =
            SpawnDirectedSprite(0, 20, x, y, 0, RandomRange(7, 10), RandomRange(70, 110), -1);
        if (i == kNoEffect) continue;
        Effect& s = Effects[i];
        s.X += RandomRange(-4, 4);
        s.Y += RandomRange(-4, 4);
        s.Image = 142;
        s.Blend = kSub;
        s.ScaleRate = 10;
        s.Param1 = RandomRange(0, 10);
        s.EndFade = 1;
        s.Angle = RandomRange(0, 359);
        s.Alpha = s.Param2 = 100;
        s.Tint = 28;
        s.StartSound = k == 0 ? 100 : 0;
      }
      ArtSprite burst;
      burst.Blend = kSub;
      burst.Life = 8;
      burst.Scale = 40;
      burst.Growth = 40;
      burst.Alpha = 155;
      burst.Tint = 28;
      PlaceArtSprite(x, y, burst);
      if (swallowed) {
        int hx = 0, hy = 0;
        ArtImpactPoint(TargetUnitSprite, &hx, &hy);  // where the body was swallowed
        if (target != nullptr) {
          // Adding 75 and 15 undoes exactly the 15 frames of shrinking and rising; the shadow line
          // is then computed again.
          target->ScaleX += 75;
          target->Y += 15;
          UpdateSpriteShadowLine(*target);
        }
        CastHit(e.TargetUnit, 0, hx, hy, 2, 14, 0, -1);
      }
    }
    // Releases on frame 65, clearing the shade, and jumps from 70 to 200.
    EndSteps(e, 65, 70, 200, 1);
  }
  AdvanceArt(e, 3, 199);
}

void UpdateArtEffect193(Effect& e) {
  if (WaitArtTurn(5, 0, 20) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    // This art sets no shade, so its release on frame 50 clears none (last argument 0).
    if (t >= 5 && t <= 49) BattleState.FocusedUnit = kSpecialPanel;
    if (t == 0) SetActorPose(6);
    int cx = 0, cy = 0;
    // On frame 5 a glow and 24 rays converge on the casting point, from scale 450 and up to 30,
    // with one more frame of delay per ray. No casting point skips them.
    if (t == 5 && CastingPoint(&cx, &cy)) {
      ArtSprite glow;
      glow.Image = 137;
      glow.Delay = 8;
      glow.Life = 35;
      glow.Scale = 50;
      glow.StartRamp = 1;
      glow.Pulse = 1;
      glow.EndFade = 1;
      glow.Alpha = 205;
      glow.Tint = 25;
      PlaceArtSprite(cx, cy, glow);
      for (int i = 0; i < 24; i++) {
        ArtSprite ray;
        ray.Image = 74;
        ray.Delay = i;
        ray.Life = 14;
        ray.Angle = RollRandom(360);
        ray.Scale = 450 + RollRandom(50);
        ray.TargetScale = 30;
        ray.Growth = 40;
        ray.Curve = 12;
        ray.Alpha = 40;
        ray.Tint = 25;
        ray.StartSound = i == 0 ? 105 : 0;
        PlaceArtSprite(cx, cy, ray);
      }
    }
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      Effect* body = ArtBody(BattleUnits[u].SpriteEffect);
      // A target counts as hit when its slot-0 record has State 1. Frame 10 shows a miss, or a
      // flash, homing orbs and a reaction.
      const int hit = HitRecords[u][0].State == 1;
      int x = 0, y = 0;
      ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
      if (t == 10 && !hit) SpawnMissEffect(u, -1, 0, 0, 0);
      if (t == 10 && hit) {
        ArtSprite flash;
        flash.Image = 1;
        flash.Life = 10;
        flash.Scale = 20;
        flash.Growth = 10;
        flash.Alpha = 150;
        flash.Tint = 25;
        PlaceArtSprite(x, y, flash);
        SpawnHomingOrbs(x, y, 25, 0);
        SpawnTargetReaction(u, 0, x, y, 1);
      }
      // The struck bodies glow white while their lights fly to the actor.
      if (hit && body != nullptr && t >= 10 && t <= 39) BodyGlow(*body) = t <= 34 ? 100 : 0;
      // Frame 40 shows the conditions when Condition1 is above 0, then the final reaction; the
      // white glow was already off on frames 35..39.
      if (t == 40 && hit) {
        if (HitRecords[u][0].Condition1 > 0) {
          // The timer is -5 times the unit's place on its side: attacker unit 2 gets -10, and
          // defender unit 9 gets -5 * 2 = -10.
          const int shown = SpawnHitConditionEffects(u, x, y, 0);
          // The displays of a side come up one after another.
          if (IsEffectIndex(shown)) Effects[shown].Timer = -5 * (IsDefender(u) ? u - 7 : u);
        }
        SpawnTargetReaction(u, 0, x, y, 0);
      }
    }
    EndSteps(e, 50, 55, 200, 0);
  }
  AdvanceArt(e, 3, 199);
}

void UpdateArtEffect194(Effect& e) {
  if (WaitArtTurn(12, 0, 20) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    // The pillars stand at x 480 for a defender's art and at 298 otherwise.
    const int sideX = IsDefender(e.ActingUnit) ? 480 : 298;
    // Shade 2 through frame 49, with a single frame of 4 on frame 16.
    if (t <= 49) BattleState.BackdropShade = t == 16 ? 4 : 2;
    if (t >= 12 && t <= 49) BattleState.FocusedUnit = kSpecialPanel;
    if (t == 0) SetActorPose(6);
    if (t == 2) SpawnDarkBurst(e);
    // The shared fields are set every frame; frames 16 and 26 add their own before placing.
    ArtSprite pillar;
    pillar.Image = 169;
    pillar.Scale = 300;
    pillar.TargetScale = 200;
    pillar.DrawKind = 2;
    pillar.StartRamp = 1;
    pillar.Pulse = 3;
    pillar.Tint = 25;
    if (t == 16) {
      pillar.Layer = 3;
      pillar.Life = 30;
      pillar.Alpha = 240;
      pillar.StartSound = 118;
      PlaceArtSprite(sideX, 312, pillar);
    }
    if (t == 26) {
      // Frame 26 stacks 50 faint pillars 5 pixels apart, from y 312 up to 67, in five groups of
      // ten with delays 0..4 and lives 19..23; only the first carries sound 112.
      for (int i = 0; i < 50; i++) {
        pillar.Delay = i / 10;
        pillar.Life = 19 + i / 10;
        pillar.Alpha = 30;
        pillar.StartSound = i == 0 ? 112 : 0;
        PlaceArtSprite(sideX, 312 - 5 * i, pillar);
      }
    }
    // Frame 28 lands slot 0 at each target's area point: motion 3, 20 frames, no launch.
    if (t == 28) HitEveryTarget(0, ArtAreaPoint, 3, 20, 0, -1);
    EndSteps(e, 50, 55, 200, 1);
  }
  AdvanceArt(e, 3, 199);
}

namespace {

// A bolt of 200 (image 134 or 135, ending on 136) at (x, y), scale 30 x h.
int DarkFallBolt(int x, int y, int h) {
  ArtSprite bolt;
  bolt.Image = 134 + RollRandom(1);
  bolt.LateImage1 = bolt.Image + 1;
  bolt.LateImage2 = 136;
  bolt.Life = 8;
  bolt.Angle = 180;
  bolt.Scale = 30;
  bolt.TargetScale = h;
  bolt.Growth = 30;
  bolt.Curve = 13;
  bolt.EndFade = 99;
  bolt.Alpha = 250;
  bolt.Tint = 89;
  bolt.StartSound = 120;
  return PlaceArtSprite(x, y, bolt);
}

// Ten streaks over the field, falling (down 1) or rising.
void DarkFallStreaks(int down) {
  for (int k = 0; k < 10; k++) {
    ArtSprite s;
    s.Layer = 3;
    s.Image = 121;
    s.Delay = RandomRange(0, 10);
    s.Life = 6;
    // A falling streak starts its speed's width to the left: v 40 moves x 40 left and sets
    // VelocityY 40. A rising streak keeps its x and moves up.
    int x = 160 + RollRandom(480);
    const int y = 157 + RollRandom(308);
    s.DrawKind = 2;
    s.Scale = RandomRange(6, 16);
    s.TargetScale = RandomRange(30, 130);
    s.Curve = 4;
    s.Alpha = RandomRange(100, 200);
    const int v = RandomRange(30, 50);
    s.VelocityY = down ? v : -v;
    if (down) x -= v;
    PlaceArtSprite(x, y, s);
  }
}

// Every fighter's body moved dy pixels down.
void MoveEveryBody(int dy) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    // Units with Character 0 or less are skipped.
    if (BattleUnits[u].Character <= 0) continue;
    if (Effect* body = ArtBody(BattleUnits[u].SpriteEffect)) body->Y += dy;
  }
}

}  // namespace

void UpdateArtEffect200(Effect& e) {
  if (WaitArtTurn(12, 0, 20) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    if (t >= 12 && t <= 144) BattleState.FocusedUnit = kSpecialPanel;
    if (t <= 14) BattleState.BackdropShade = 2;
    // Shade 2 until frame 14, 3 on 15..109, 2 again on 110..147, then 4 on 148 and 149.
    if (t >= 15 && t <= 109) BattleState.BackdropShade = 3;
    if (t >= 110 && t <= 147) BattleState.BackdropShade = 2;
    if (t == 148 || t == 149) BattleState.BackdropShade = 4;
    if (t == 0) SetActorPose(6);
    if (t == 2) SpawnDarkBurst(e);
    if (t == 15) Sound(99);
    // Ten frames of 40 move the bodies 400 down on frames 15..24; frames 100..109 bring them back
    // by the same 400.
    if (t >= 15 && t <= 24) MoveEveryBody(40);
    if (t >= 100 && t <= 109) MoveEveryBody(-40);
    if (t >= 15 && t <= 29) DarkFallStreaks(1);
    if (t >= 50 && t <= 99) DarkFallStreaks(0);
    // One bolt a frame on frames 50..74, anywhere across the field from y 140.
    if (t >= 50 && t <= 74) DarkFallBolt(140 + RollRandom(480), 140, 150 + RollRandom(50));
    if (t >= 110 && t <= 129) {
      // On frames 110..129, x is 380 plus a roll of up to 240 when the actor is mirrored, 140 plus
      // the roll otherwise. Each bolt gets a burst 400 below its top, scaled to half the bolt's
      // height.
      const int x = (ActorMirror() == 1 ? 380 : 140) + RollRandom(240);
      const int y = RollRandom(220) - 180;
      const int h = 100 + RollRandom(10);
      DarkFallBolt(x, y, h);
      ArtSprite burst;
      burst.Image = 115;
      burst.Delay = 1;
      burst.Life = 12;
      burst.Scale = h / 2;
      burst.Growth = 30;
      burst.Alpha = 240;
      burst.Tint = 89;
      burst.StartSound = 112;
      PlaceArtSprite(x, y + 400, burst);
    }
    if (t == 132) {
      ArtSprite burst;
      burst.Image = 115;
      burst.Life = 20;
      burst.Scale = 50;
      burst.Growth = 70;
      burst.Alpha = 255;
      burst.Tint = 89;
      burst.StartSound = 106;
      // Frame 132's burst stands at 480 for a defender's art and at 288 otherwise.
      PlaceArtSprite(IsDefender(e.ActingUnit) ? 480 : 288, 292, burst);
    }
    // Six hits on frames 115, 120, ..., 140 land slots 0..5 in turn, so frame 130 lands slot 3;
    // the last holds 16 frames and the others 5.
    if (t >= 115 && t <= 140 && (t - 115) % 5 == 0) {
      HitEveryTarget((t - 115) / 5, GroundImpactPoint, 3, t == 140 ? 16 : 5, 0, 0);
    }
    // Releases on frame 150, clearing the shade, and jumps from 155 to 250.
    EndSteps(e, 150, 155, 250, 1);
  }
  AdvanceArt(e, 3, 249);
}

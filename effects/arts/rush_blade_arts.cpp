/*
 * Drives arts 96–99, where each Update function waits its turn, moves the actor, runs a timeline
 * of steps keyed to the timer, and then advances the timer through AdvanceAfter. The timelines
 * read the actor's body every frame, set the backdrop shade, silhouettes and poses, spawn sprites,
 * and land hits through AreaHit or LandArtHit. Arts 98 and 99 keep two spawned sprites as
 * index-and-stamp pairs in Param1/Reserved23 and Param2/Reserved32, and look them up again with
 * KeptEffect. Each timeline releases the art and then jumps the timer past the lastFrame given to
 * AdvanceAfter, which ends the record.
 */
#include "effects/arts/rush_blade_arts.h"

#include <initializer_list>

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/rush_trails.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "effects/weapon_strikes.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/master_data.h"

namespace {

// Glow value written into every fighter's body while silhouettes are on; writing 0 turns it off.
constexpr int kSilhouetteGlow = 399;

// Plays sound n with 0 as the second argument; art 99's repeated sound passes 1 there instead.
void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Can return null, and every caller checks before using the body.
Effect* Actor() { return ArtBody(ActingUnitSprite); }

// One afterimage of the actor (life 5) on the layer, with the blend, alpha,
// tint and its scale grown by scaleAdd.
void ActorAfterimage(int layer, int blend, int alpha, int tint, int scaleAdd) {
  const Effect* body = Actor();
  if (body == nullptr) return;
  const int index = SpawnBodyAfterimage(*body, 5);
  if (index == kNoEffect) return;
  Effect& a = Effects[index];
  // The afterimage sits at the body's Y plus its Lift, less 1.
  a.Y = body->Y - 1 + body->Lift;
  a.Layer = layer;
  a.Blend = blend;
  a.Alpha = alpha;
  a.Tint = tint;
  a.ScaleX = body->ScaleX + scaleAdd;
}

// Every fighter a dark shape without shadow (on), or back to normal.
void Silhouettes(int on) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    // Units with a Character of 0 or below are skipped.
    if (BattleUnits[u].Character <= 0) continue;
    Effect* body = ArtBody(BattleUnits[u].SpriteEffect);
    if (body == nullptr) continue;
    if (on) {
      BodyGlow(*body) = kSilhouetteGlow;
      // The shadow is hidden by moving its line to kHiddenShadowY. Turning silhouettes off
      // recomputes the line with UpdateSpriteShadowLine instead of restoring a saved value.
      BodyShadowY(*body) = kHiddenShadowY;
    } else {
      BodyGlow(*body) = 0;
      UpdateSpriteShadowLine(*body);
    }
  }
}

// A hit of slot s on unit at its area point, the sparks of a landed one
// first; dodge 0.
template <typename Sparks>
void AreaHit(int unit, int slot, int motion, int frames, Sparks sparks) {
  int x = 0, y = 0;
  ArtAreaPoint(BattleUnits[unit].SpriteEffect, &x, &y);
  // Sparks are spawned only for a landed slot, and before LandArtHit in the same frame.
  if (IsLandedSlot(unit, slot)) sparks(x, y);
  LandArtHit(unit, slot, x, y, motion, frames, 0);
}

// Every target unit (valid in slot 0), in unit order.
template <typename Fn>
void ForEachTarget(Fn fn) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (IsArtTargetSlot(u, 0)) fn(u);
  }
}

// The end of a frame with the beats advancing only after a frame: unless
// held, Phase through 0..beatMax and Cycle through 0..cycleMax once the timer
// is above after, then the timer; the record ends above lastFrame.
void AdvanceAfter(Effect& e, int after, int beatMax, int cycleMax, int lastFrame) {
  // A nonzero HoldMark freezes Phase, Cycle and Timer, but the end check below still runs.
  if (e.HoldMark == 0) {
    if (e.Timer > after) {
      // For example, AdvanceAfter(e, 126, 5, 0, 299) cycles Phase through 0..5 once the timer
      // passes 126. Its cycleMax of 0 leaves Cycle untouched.
      e.Phase = IncrementWrapped(e.Phase, beatMax);
      if (cycleMax > 0) e.Cycle = IncrementWrapped(e.Cycle, cycleMax);
    }
    e.Timer++;
  }
  // Setting Id to 0 ends the record; the timelines reach this by jumping the timer to lastFrame +
  // 1.
  if (e.Timer > lastFrame) e.Id = 0;
}

// ---- 96

void Strike29(int variant, int slot, int dodge) {
  WeaponStrike s{};
  s.Duration = 6;
  s.FlashScale = 70;
  s.FlashSound = 50;
  s.FlashDuration = 8;
  s.SparkScale = 60;
  s.SparkSound = 54;
  s.SparkDuration = 8;
  s.Variant = variant;
  s.Slot = slot;
  s.Dodge = dodge;
  SpawnWeaponStrike(29, s);
}

void LastSlash(const Effect& actor) {
  // Any Mirror value other than 1 is treated as 0.
  const int mirror = actor.Mirror == 1 ? 1 : 0;
  ArtSprite s;
  s.Angle = mirror == 1 ? 120 : 60;
  s.Scale = 80;
  s.Alpha = 255;
  s.Image = 118;
  s.Life = 1;
  s.EndFade = 99;
  s.StartSound = 67;
  // The slash point is +35 when mirrored and -40 otherwise.
  const int x = actor.X + (mirror == 1 ? 35 : -40);
  PlaceArtSprite(x, actor.Y, s);
  // The same sprite is reused in three stages. Image 118 shows at once with the sound, 117 follows
  // one frame later, and 116 comes two frames later with life 12 and Growth 250.
  s.Image = 117;
  s.Delay = 1;
  s.StartSound = 0;
  PlaceArtSprite(x, actor.Y, s);
  s.Image = 116;
  s.Delay = 2;
  s.Life = 12;
  s.EndFade = 0;
  s.Growth = 250;
  PlaceArtSprite(x, actor.Y, s);
}

void DarkBurstAt(int x, int y, int mirror) {
  const int flash = SpawnHitSparkBurst(x, y, 100, 1, 12, 0, mirror == 1 ? 315 : 45, 1);
  // The burst is styled only when it spawned.
  if (IsEffectIndex(flash)) {
    Effects[flash].Blend = 6;
    Effects[flash].EndFade = 1;
    Effects[flash].StartSound = 91;
  }
  ArtSprite s;
  s.Image = 119;
  s.Blend = 6;
  s.Life = 10;
  s.Growth = 50;
  s.Alpha = 150;
  for (int k = 0; k < 8; k++) {
    s.Delay = RandomRange(1, 2);
    s.Angle = RandomRange(0, 359);
    s.Scale = RandomRange(50, 60);
    PlaceArtSprite(x, y, s);
  }
}

void Timeline096(Effect& e) {
  const int t = e.Timer;
  Effect* actor = Actor();
  const int target = TargetUnit;
  // Shade is 3 through frame 166 and 4 for frames 167–176. Silhouettes are on for frames 154–176.
  // Both reset at frame 179, so frames 177–178 keep the last state set.
  if (t <= 153) BattleState.BackdropShade = 3;
  if (t >= 154 && t <= 166) {
    BattleState.BackdropShade = 3;
    Silhouettes(1);
  }
  if (t >= 167 && t <= 176) {
    BattleState.BackdropShade = 4;
    Silhouettes(1);
  }
  if (t == 179) {
    BattleState.BackdropShade = 0;
    Silhouettes(0);
  }
  if (t <= 148) {
    SpawnSpeedLines(ActorMirror());
    ActorAfterimage(5, 5, 250, 0, 0);
  }
  if (t == 101 || t == 148) Sound(52);
  if (t == 156) Sound(62);
  if (t == 101) Strike29(0, 0, 0);
  if (t == 107) Strike29(1, 1, -1);
  if (t == 113) {
    SetActorPose(12);
    MoveActorBack(10);
  }
  if (t == 116) {
    ArtFlash f;
    f.Life = 10;
    f.OffsetX = ActorMirror() == 1 ? -15 : -35;
    f.OffsetY = -5;
    f.Mirror = 1 - ActorMirror();
    f.Image = 51;
    f.Scale = 70;
    f.Angle = 180;
    f.Sound = 91;
    SpawnArtFlash(f);
  }
  if (t >= 116 && t <= 120) {
    SetActorPose(13);
    MoveActorBack(-20);
  }
  if (t == 122) {
    // The direction is fixed before TurnActor: VelocityX is ±7, and Param1 keeps the mirror, so
    // the flames keep facing that way while the actor flips.
    e.VelocityX = ActorMirror() == 1 ? -7 : 7;
    e.Param1 = ActorMirror();
    SetActorPose(12);
    TurnActor();
  }
  if (t >= 126 && t <= 140) {
    // Fifteen frames at 7 each move the actor 105 pixels. Pose 9 shows every third frame, and each
    // frame between takes pose 24 with a turn.
    if (actor != nullptr) actor->X += e.VelocityX;
    if ((t - 126) % 3 == 0) {
      SetActorPose(9);
    } else {
      SetActorPose(24);
      TurnActor();
    }
    FlameSet f;
    f.Scale1 = 100;
    f.Scale2 = 70;
    f.Scale3 = 30;
    f.Sound = 83;
    f.Mirror = e.Param1;
    f.PositionMode = 2;
    SpawnFlameSet(f, e.Phase);
  }
  if (t == 148) {
    TurnActor();
    MoveActorBack(-10);
    SetActorPose(12);
  }
  if (t == 155) {
    SetActorPose(13);
    if (actor != nullptr) LastSlash(*actor);
  }
  if (t == 157) TurnActor();
  if (t == 158) SetActorPose(10);
  if (t == 159) SetActorPose(13);
  if (t == 118) {
    AreaHit(target, 2, 0, 0, [](int x, int y) {
      const int flash = SpawnHitSparkBurst(x, y, 100, 1, 8, 0, 90, 1);
      if (IsEffectIndex(flash)) {
        Effects[flash].StartSound = 54;
        Effects[flash].ScaleRate = 20;
        Effects[flash].EndFade = 99;
      }
    });
  }
  // Frames 128, 130, … 140 land slots 3 to 9, seven hits. The angle is 70–80 when (t−128) % 4 is 0
  // (frames 128, 132, 136, 140) and 100–110 otherwise. Slot 2 lands at frame 118 and slot 10 at
  // frame 167.
  if (t >= 128 && t <= 140 && t % 2 == 0) {
    const int angle = (t - 128) % 4 == 0 ? RandomRange(70, 80) : RandomRange(100, 110);
    AreaHit(target, 3 + (t - 128) / 2, 0, 0,
            [angle](int x, int y) { SpawnHitSparkBurst(x, y, 80, 1, 8, 0, angle, 0); });
  }
  if (t == 167) {
    const int mirror = ActorMirror();
    AreaHit(target, 10, 2, 17, [mirror](int x, int y) { DarkBurstAt(x, y, mirror); });
  }
  if (t == 192) ReleaseArt(e, 1);
  if (t == 197) e.Timer = 300;
}

// ---- 97

int IsAreaForm() {
  // A TargetUnit outside 0..kHitRecordUnits−1 falls back to row 0. A nonzero Scope in the art
  // definition marks the area form.
  const int art =
      HitRecords[TargetUnit >= 0 && TargetUnit < kHitRecordUnits ? TargetUnit : 0][0].Art;
  return ArtDefinitionOf(art).Scope != 0;
}

void FaceEachOther(Effect& e) {
  Effect* actor = Actor();
  Effect* target = ArtBody(TargetUnitSprite);
  if (actor != nullptr && target != nullptr) {
    // The actor takes Mirror 1 when it is left of the target. The target is set to the opposite
    // side unless it is down or is the actor's own body.
    const int left = actor->X < target->X;
    actor->Mirror = left ? 1 : 0;
    const int down = TargetUnit >= kFirstArtUnit && TargetUnit <= kLastArtUnit &&
                     BattleUnits[TargetUnit].Down == 1;
    if (!down && target != actor) target->Mirror = left ? 0 : 1;
  }
  // In the area form, Param1 becomes the opposite of the actor's mirror. Timeline097 uses it for
  // the flame mirror and the speed-line direction.
  if (IsAreaForm()) e.Param1 = 1 - ActorMirror();
}

void Timeline097(Effect& e) {
  const int t = e.Timer;
  Effect* actor = Actor();
  if (t <= 100) {
    BattleState.BackdropShade = 3;
    SpawnSpeedLines(e.Param1 == 1 ? 0 : 1);
  }
  if (t >= 105 && t <= 129) {
    BattleState.BackdropShade = 4;
    Silhouettes(1);
  }
  if (t == 130) {
    BattleState.BackdropShade = 0;
    Silhouettes(0);
  }
  if (t <= 120) ActorAfterimage(3, t <= 104 ? 5 : 6, 200, 0, 0);
  if (t == 121) Sound(91);
  if (t == 101) {
    // Sets the dash speed of ±25 per frame used by the legs below.
    e.VelocityX = ActorMirror() == 1 ? 25 : -25;
    SetActorPose(12);
  }
  if (t >= 105 && t <= 121 && actor != nullptr) {
    // Cycle runs 0..2 after frame 105. Cycle 0 picks a new VelocityY in −7..8, cycle 1 adds it and
    // cycle 2 subtracts it, so Y returns to where it started.
    if (e.Cycle == 0) {
      SetActorPose(9);
      e.VelocityY = RandomRange(0, 15) - 7;
    } else {
      SetActorPose(24);
      TurnActor();
      actor->Y += e.Cycle == 1 ? e.VelocityY : -e.VelocityY;
    }
  }
  if (actor != nullptr && t >= 105 && t <= 124) {
    // Each leg lasts 4 frames, from frames 105–108 to 121–124. Three forward legs against two back
    // legs leave a net of 4 × 25 = 100 pixels.
    const int leg = (t - 105) / 4;  // 0, 2, 4 forward; 1, 3 back
    actor->X += leg % 2 == 0 ? e.VelocityX : -e.VelocityX;
  }
  if (t == 125) SetActorPose(13);
  if (t >= 105 && t <= 122) {
    FlameSet f;
    f.Scale1 = 150;
    f.Scale2 = 100;
    f.Scale3 = 50;
    f.Blend = 6;
    f.Sound = 83;
    f.Mirror = e.Param1;
    f.PositionMode = 2;
    SpawnFlameSet(f, e.Phase);
  }
  // Frames 106, 109, … 121 give k values 0..5. Each target takes slot k, so there are six hits per
  // target.
  if (t >= 106 && t <= 121 && (t - 106) % 3 == 0) {
    const int k = (t - 106) / 3;
    const int angle = k % 2 == 0 ? RandomRange(70, 80) : RandomRange(100, 110);
    ForEachTarget([k, angle](int u) {
      AreaHit(u, k, 0, 0,
              [angle](int x, int y) { SpawnHitSparkBurst(x, y, 80, -1, 8, 0, angle, 10); });
    });
  }
  if (t == 135) ReleaseArt(e, 1);
  if (t == 140) e.Timer = 200;
}

// ---- 98

// The hand point of the blade arts, taken every frame.
bool HandPoint(int dxMirrored, int dx, int dy, int* x, int* y) {
  const Effect* actor = Actor();
  // Without an actor it returns false and leaves x and y untouched.
  if (actor == nullptr) return false;
  *x = actor->X + (actor->Mirror == 1 ? dxMirrored : dx);
  *y = actor->Y + dy;
  return true;
}

// A sprite spawned now whose index and stamp the art keeps in two words.
void Keep(int index, int32_t* indexWord, int32_t* stampWord) {
  *indexWord = index;
  *stampWord = EffectStamp(index);
}

void GatherAtHand(int hx, int hy) {
  ArtSprite shard;
  shard.Life = 35;
  shard.StartRamp = 2;
  shard.Pulse = 1;
  shard.EndFade = 11;
  shard.Alpha = 240;
  shard.Tint = 14;
  // Twelve shards sit 30° apart, each jittered by −4..+4°. The spin sign flips when
  // RollRandom(100) exceeds 49.
  for (int k = 0; k < 12; k++) {
    shard.Image = 4 + RollRandom(3);
    shard.Delay = RandomRange(1, 3);
    shard.Angle = 30 * k - 4 + RandomRange(0, 8);
    shard.Scale = RandomRange(40, 60);
    shard.Spin = RandomRange(5, 15);
    if (RollRandom(100) > 49) shard.Spin = -shard.Spin;
    PlaceArtSprite(hx, hy, shard);
  }
  ArtSprite glow;
  glow.Image = 1;
  glow.Life = 40;
  glow.Scale = 5;
  glow.Growth = 5;
  glow.Curve = 13;
  glow.TargetScale = 20;
  glow.StartRamp = 1;
  glow.Pulse = 1;
  glow.EndFade = 6;
  glow.Alpha = 240;
  glow.Tint = 14;
  PlaceArtSprite(hx, hy, glow);
}

void BladeAndGlow(Effect& e, int hx, int hy) {
  ArtSprite ring;
  ring.Image = 111;
  ring.Blend = 6;
  ring.Life = 8;
  ring.Scale = 10;
  ring.Growth = 50;
  ring.Alpha = 200;
  PlaceArtSprite(hx, hy, ring);
  ArtSprite glow;
  glow.Image = 91;
  glow.Life = 61;
  glow.Scale = 20;
  glow.Growth = 5;
  glow.Curve = 13;
  glow.TargetScale = 80;
  glow.StartRamp = 1;
  glow.Pulse = 1;
  glow.EndFade = 5;
  glow.Alpha = 240;
  glow.Tint = 14;
  glow.StartSound = 69;
  // The glow is kept in Param1/Reserved23 and the blade in Param2/Reserved32. SweepBlade fetches
  // them through KeptEffect and skips whichever comes back null.
  Keep(PlaceArtSprite(hx, hy, glow), &e.Param1, &e.Reserved23);
  ArtSprite blade;
  blade.Image = 134;
  blade.LateImage1 = 135;
  blade.LateImage2 = 136;
  blade.Delay = 3;
  blade.Life = 55;
  blade.Scale = 30;
  blade.Growth = 50;
  blade.Curve = 13;
  blade.TargetScale = 70;
  blade.StartRamp = 2;
  blade.Pulse = 1;
  blade.Alpha = 240;
  blade.Tint = 14;
  Keep(PlaceArtSprite(hx, hy, blade), &e.Param2, &e.Reserved32);
}

// Blade shadows at the blade: count of them, life and angle by k.
template <typename Life, typename Angle>
void BladeShadows(const Effect& blade, int count, Life life, Angle angle) {
  ArtSprite s;
  s.Image = 134;
  s.Scale = 80;
  s.EndFade = 99;
  s.Alpha = 200;
  s.Tint = 14;
  // Each shadow takes its life and angle from the callables, indexed by k.
  for (int k = 0; k < count; k++) {
    s.Life = life(k);
    s.Angle = angle(k);
    PlaceArtSprite(blade.X, blade.Y, s);
  }
}

void SweepBlade(Effect& e, int stroke) {
  const int m = ActorMirror();
  Effect* glow = KeptEffect(e.Param1, e.Reserved23);
  Effect* blade = KeptEffect(e.Param2, e.Reserved32);
  // Stroke 1 lifts both records by 4 and tilts the blade to 45° (315° when mirrored). It drops 9
  // shadows whose lives count down from 8 while their angles step back 5° each.
  if (stroke == 1) {
    if (glow != nullptr) {
      glow->X += m == 1 ? -16 : 17;
      glow->Y -= 4;
    }
    if (blade != nullptr) {
      blade->X += m == 1 ? -17 : 17;
      blade->Y -= 4;
      blade->Angle = m == 1 ? 315 : 45;
      BladeShadows(
          *blade, 9, [](int k) { return 8 - k; },
          [m](int k) { return m == 1 ? 315 + 5 * k : 45 - 5 * k; });
    }
    return;
  }
  // Stroke 2 moves both records down 30 and sideways. It then drops 36 shadows whose life falls
  // from 12 by one every four shadows, while the angle steps 5° per shadow.
  for (Effect* r : {glow, blade}) {
    if (r == nullptr) continue;
    r->X += m == 1 ? 28 : -25;
    r->Y += 30;
  }
  if (blade != nullptr) {
    blade->Angle = m == 1 ? 136 : 224;
    BladeShadows(
        *blade, 36, [](int k) { return 12 - k / 4; },
        [m](int k) { return m == 1 ? 130 - 5 * k : 220 + 5 * k; });
  }
}

void DarkFlash098(int x, int y, int mirror) {
  ArtSprite flash;
  flash.Image = 54;
  flash.LateImage1 = 55;
  flash.LateImage2 = 56;
  flash.Blend = 6;
  flash.Life = 10;
  flash.Angle = mirror == 1 ? 330 : 30;
  flash.Scale = 100;
  flash.Growth = 30;
  flash.EndFade = 1;
  flash.Alpha = 180;
  flash.StartSound = 91;
  PlaceArtSprite(x, y, flash);
  ArtSprite burst;
  burst.Blend = 6;
  burst.Delay = RandomRange(3, 4);
  burst.Life = 10;
  burst.Angle = RandomRange(0, 359);
  burst.Scale = RandomRange(50, 60);
  burst.Growth = 50;
  burst.Alpha = 100;
  PlaceArtSprite(x, y, burst);
}

void Timeline098(Effect& e) {
  const int t = e.Timer;
  Effect* actor = Actor();
  if (t == 101) Sound(52);
  if (t == 110) Sound(102);
  if (t == 160) Sound(69);
  if (t == 180) Sound(103);
  // Shade 1 and body glow 112 hold on the actor for frames 100–204 and are cleared from frame 205.
  if (t >= 100 && t <= 204) {
    BattleState.BackdropShade = 1;
    if (actor != nullptr) BodyGlow(*actor) = 112;
  }
  if (t >= 205) {
    BattleState.BackdropShade = 0;
    if (actor != nullptr) BodyGlow(*actor) = 0;
  }
  if (t == 100) SetActorPose(25);
  if (t == 160) SetActorPose(10);
  if (t == 180) SetActorPose(11);
  // The afterimage scale adds 10 + Cycle; Cycle runs 0..11, so the added scale grows from 10 to 21
  // and repeats.
  if (t >= 101 && t <= 190) ActorAfterimage(3, 5, 150, 14, 10 + e.Cycle);
  int hx = 0, hy = 0;
  // The hand point is taken again each frame at +5 (mirrored) or −14 in X, and −10 in Y.
  const bool hand = HandPoint(5, -14, -10, &hx, &hy);
  if (hand && t == 110) GatherAtHand(hx, hy);
  if (hand && t >= 110 && t <= 145) {
    ArtSprite ring;
    ring.Image = 111;
    ring.Life = 8;
    ring.Scale = RandomRange(10, 20);
    ring.Growth = 20;
    ring.Alpha = 100;
    ring.Tint = 14;
    PlaceArtSprite(hx, hy, ring);
  }
  // This must come before the sweeps at frames 160 and 180, which move what it keeps.
  if (hand && t == 135) BladeAndGlow(e, hx, hy);
  if (t == 160) SweepBlade(e, 1);
  if (t == 180) SweepBlade(e, 2);
  // At frame 182 every target takes slot 0, with motion 2 for 20 frames.
  if (t == 182) {
    const int mirror = ActorMirror();
    ForEachTarget([mirror](int u) {
      AreaHit(u, 0, 2, 20, [mirror](int x, int y) { DarkFlash098(x, y, mirror); });
    });
  }
  if (t == 205) ReleaseArt(e, 1);
  if (t == 210) e.Timer = 250;
}

// ---- 99

void OrbAndGlow(Effect& e, int gx, int gy) {
  ArtSprite s;
  s.Delay = 5;
  s.Life = 78;
  s.Growth = 5;
  s.Curve = 13;
  s.StartRamp = 1;
  s.Pulse = 1;
  s.EndFade = 1;
  s.Tint = 65;
  s.Image = 1;
  s.Scale = 10;
  s.TargetScale = 20;
  s.Alpha = 250;
  // Both sprites come from the same ArtSprite with delay 5 and life 78. The second keeps those
  // values and changes image, scale, alpha and PlainAlpha.
  Keep(PlaceArtSprite(gx, gy, s), &e.Param1, &e.Reserved23);
  s.Image = 2;
  s.Scale = 80;
  s.TargetScale = 80;
  s.Alpha = 100;
  s.PlainAlpha = 0;
  Keep(PlaceArtSprite(gx, gy, s), &e.Param2, &e.Reserved32);
}

void FanOfBlades(const Effect& glow, int m) {
  for (int k = 0; k < 16; k++) {
    ArtSprite b;
    const int d = RollRandom(5);
    const int first = RollRandom(2);
    b.Delay = d;
    // Life shrinks by the delay and by first, so the delay plus the life always equals 31 − first.
    b.Life = 31 - d - first;
    b.Image = 134 + first;
    b.LateImage1 = first == 2 ? 136 : 135;
    b.LateImage2 = 136;
    b.Scale = 30;
    b.Growth = 30;
    b.Curve = 13;
    b.TargetScale = 80 + RollRandom(20);
    b.StartRamp = 2;
    b.Pulse = 1;
    b.Alpha = 240;
    b.Tint = 65;
    b.Angle = m == 1 ? 10 * k + 16 + RollRandom(8) : 340 - (10 * k - 4 + RollRandom(8));
    b.StartSound = 103;
    PlaceArtSprite(glow.X, glow.Y, b);
  }
  ArtSprite glyph;
  glyph.Image = 66;
  glyph.Life = 36;
  glyph.Scale = 30;
  glyph.Growth = 50;
  glyph.Curve = 13;
  glyph.TargetScale = 120;
  glyph.StartRamp = 2;
  glyph.Pulse = 1;
  glyph.EndFade = 1;
  glyph.Alpha = 120;
  glyph.Tint = 65;
  glyph.Spin = 4;
  PlaceArtSprite(glow.X, glow.Y, glyph);
}

void DarkGlow099(int x, int y) {
  ArtSprite glow;
  glow.Image = 91;
  glow.Blend = 6;
  glow.Delay = 1;
  glow.Life = 26;
  glow.Angle = RandomRange(0, 359);
  glow.Scale = 80;
  glow.Growth = 5;
  glow.Curve = 13;
  glow.TargetScale = 120;
  glow.StartRamp = 1;
  glow.Pulse = 1;
  glow.EndFade = 1;
  glow.Alpha = 100;
  PlaceArtSprite(x, y, glow);
  ArtSprite streak;
  streak.Image = 119;
  streak.Blend = 6;
  streak.Growth = 20;
  streak.Alpha = 50;
  // Sixteen streaks start one frame apart, with delays 1..16, and only the first carries sound 63.
  for (int k = 0; k < 16; k++) {
    streak.Delay = k + 1;
    streak.Life = RandomRange(6, 8);
    streak.Angle = RandomRange(75, 105);
    streak.Scale = RandomRange(30, 40);
    streak.StartSound = k == 0 ? 63 : 0;
    PlaceArtSprite(x, y, streak);
  }
}

void Timeline099(Effect& e) {
  const int t = e.Timer;
  const Effect* actor = Actor();
  const int m = ActorMirror();
  if (t == 101) Sound(52);
  // Sound 99 plays four times, 10 frames apart, with 1 as the second argument.
  if (t == 122 || t == 132 || t == 142 || t == 152) PlaySoundEffect(99, 1, Settings.SoundOff);
  if (t == 172) Sound(103);
  if (t >= 100 && t <= 208) BattleState.BackdropShade = 1;
  // Each entry is a {frame, pose} pair applied when the timer equals that frame.
  static constexpr int kPoses[][2] = {{101, 24}, {104, 15}, {105, 14},
                                      {106, 21}, {120, 14}, {172, 15}};
  for (const auto& p : kPoses) {
    if (t == p[0]) SetActorPose(p[1]);
  }
  if (actor != nullptr && t >= 106 && t <= 120) {
    FlameSet f;
    f.X = actor->X - (m == 1 ? 0 : 5);
    f.Y = actor->Y - 5;
    f.Scale1 = 70;
    f.Scale2 = 40;
    f.Scale3 = 20;
    f.BackLayer = 3;
    f.Angle = 270;
    f.Sound = 83;
    f.Mirror = m;
    SpawnFlameSet(f, e.Phase);
  }
  int gx = 0, gy = 0;
  const bool gather = HandPoint(12, -15, -15, &gx, &gy);
  if (gather && t >= 122 && t <= 142)
    SpawnConvergingStreaks(20, 10, 15, gx, gy, 16, 60, 100, 6, 65);
  if (gather && t == 122) OrbAndGlow(e, gx, gy);
  Effect* glow = KeptEffect(e.Param1, e.Reserved23);
  Effect* orb = KeptEffect(e.Param2, e.Reserved32);
  // Cycle runs 0..8 after frame 106, so a ring spawns on every ninth frame.
  if (glow != nullptr && t >= 127 && t <= 182 && e.Cycle == 0) {
    ArtSprite ring;
    ring.Image = 111;
    ring.Blend = 6;
    ring.Life = 8;
    ring.Angle = RandomRange(0, 359);
    ring.Scale = RandomRange(30, 40);
    ring.Growth = 50;
    ring.Alpha = 100;
    PlaceArtSprite(glow->X, glow->Y, ring);
  }
  // At frame 170 the glow and orb shift 10 forward with the step back. At frame 172 they move and
  // grow 40 with the lunge, and the blade fan spawns from the glow.
  if (t == 170) {
    for (Effect* r : {glow, orb}) {
      if (r != nullptr) r->X += m == 1 ? -10 : 10;
    }
    MoveActorBack(10);  // the step back before the throw
  }
  if (t == 172) {
    for (Effect* r : {glow, orb}) {
      if (r == nullptr) continue;
      r->X += m == 1 ? 21 : -35;
      r->Y += 23;
      r->ScaleX += 40;
      r->ScaleY += 40;
    }
    MoveActorBack(-20);  // and the lunge
    if (glow != nullptr) FanOfBlades(*glow, m);
  }
  if (t == 174) {
    // Uses the impact point rather than the area point; each target takes slot 0 with motion 2 for
    // 26 frames.
    ForEachTarget([](int u) {
      int x = 0, y = 0;
      ArtImpactPoint(BattleUnits[u].SpriteEffect, &x, &y);
      if (IsLandedSlot(u, 0)) DarkGlow099(x, y);
      LandArtHit(u, 0, x, y, 2, 26, 0);
    });
  }
  if (t == 208) ReleaseArt(e, 1);
  if (t == 213) e.Timer = 250;
}

}  // namespace

void UpdateArtEffect096(Effect& e) {
  // When WaitArtTurn returns 1, the whole frame is skipped, including the timer advance.
  if (WaitArtTurn(175, 0, 20) == 1) return;
  ApproachBesideTarget(e, 40, 0);
  // Arts 96 and 97 run their timeline from timer 0, while 98 and 99 start at 100.
  if (e.HoldMark == 0 && e.Timer >= 0) Timeline096(e);
  AdvanceAfter(e, 126, 5, 0, 299);
}

void UpdateArtEffect097(Effect& e) {
  if (WaitArtTurn(100, 0, 20) == 1) return;
  const int held = e.HoldMark != 0;
  const int area = IsAreaForm();
  if (e.Timer == 0 && !held) FaceEachOther(e);
  // From frame 100 to 170 the focus goes to the actor panel in the area form, and to the acting
  // unit otherwise.
  if (!held && e.Timer >= 100 && e.Timer <= 170) {
    if (area) {
      FocusActorPanel();
    } else {
      BattleState.FocusedUnit = ActingUnit;
    }
  }
  const int before = e.Timer;
  ApproachBesideTarget(e, 40, area ? 292 : 0);
  // Comparing the timer before and after the approach catches the frame where it reaches 100. Only
  // then does the area form lower the actor by 1, once.
  if (area && before < 100 && e.Timer == 100) {
    if (Effect* actor = Actor()) actor->Y += 1;
  }
  if (!held && e.Timer >= 0) Timeline097(e);
  AdvanceAfter(e, 105, 5, 2, 199);
}

void UpdateArtEffect098(Effect& e) {
  if (WaitArtTurn(145, 0, 20) == 1) return;
  if (e.Timer >= 145 && e.Timer <= 205) FocusActorPanel();  // also while held
  ApproachBesideTarget(e, 100, 292);
  if (e.HoldMark == 0 && e.Timer >= 100) Timeline098(e);
  AdvanceAfter(e, 105, 0, 11, 249);
}

void UpdateArtEffect099(Effect& e) {
  if (WaitArtTurn(172, 172, 20) == 1) return;
  if (e.Timer >= 172 && e.Timer <= 197) BattleState.FocusedUnit = 99;  // also while held
  if (Effect* actor = Actor()) {
    // The fixed point is x 340 when mirrored and 428 otherwise, with y 292.
    ApproachArtPoint(e, actor->Mirror == 1 ? 340 : 428, 292);
  }
  if (e.HoldMark == 0 && e.Timer >= 100) Timeline099(e);
  AdvanceAfter(e, 106, 5, 8, 249);
}

/*
 * Runs arts 85 to 91: charged beams, a flash at the actor, two swings and bow or jab volleys. Each
 * update first returns whenever WaitArtTurn yields 1, and runs its timeline only while HoldMark is
 * 0. It then calls AdvanceArt with kLastFrame. Arts 85 to 88 first approach beside the target and
 * act from timer 100 on; arts 89 to 91 act from timer 0. Each timeline calls ReleaseArt and sets
 * Timer to kEndTimer five frames later. They share the globals TargetUnit,
 * BattleState.BackdropShade and BattleState.FocusedUnit.
 */
#include "effects/arts/charge_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/rush_trails.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "effects/weapon_shots.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"

namespace {

// This is one below kEndTimer and is handed to AdvanceArt by every update here.
constexpr int kLastFrame = 199;
constexpr int kEndTimer = 200;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// These return nullptr when the unit has no body, and every caller checks for that.
Effect* Actor() { return ArtBody(ActingUnitSprite); }
Effect* Target() { return ArtBody(TargetUnitSprite); }

// Flames at the actor's charge point, on the frames the beat allows.
void ChargeFlames(const Effect& e, int s1, int s2, int s3, int tint, int sound) {
  const Effect* actor = Actor();
  if (actor == nullptr) return;
  FlameSet f;
  // The charge point is 5 pixels left of a mirrored actor, 10 left of any other, and 15 above it.
  f.X = actor->X - (actor->Mirror == 1 ? 5 : 10);
  f.Y = actor->Y - 15;
  f.Scale1 = s1;
  f.Scale2 = s2;
  f.Scale3 = s3;
  f.Tint = tint;
  f.Sound = sound;
  f.Mirror = actor->Mirror == 1 ? 1 : 0;
  SpawnFlameSet(f, e.Phase);
}

// Every unit whose slot 0 an area art reaches.
template <typename Fn>
void ForEachAreaTarget(Fn fn) {
  // Only units whose slot 0 is an art target are visited, in unit order.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (IsArtTargetSlot(u, 0)) fn(u);
  }
}

// ---- 85

void BeamAcrossField(int mirror, int y) {
  // Four copies sit one pixel off the point in each direction; only the last plays sound 93.
  static constexpr int kNudge[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  ArtSprite s;
  s.Image = 113;
  s.LateImage1 = 114;
  s.Layer = 3;
  s.Life = 7;
  s.Angle = 90;
  s.Scale = 400;
  s.Alpha = 60;
  s.Tint = 15;
  s.Mirror = mirror;
  // The beam starts at x 170 for a mirrored actor and 580 otherwise, whatever the actor's x.
  const int x = mirror == 1 ? 170 : 580;
  for (int k = 0; k < 4; k++) {
    s.StartSound = k == 3 ? 93 : 0;
    PlaceArtSprite(x + kNudge[k][0], y + kNudge[k][1], s);
  }
}

void GlitterAt(int px, int py, const Effect* target, int mirror) {
  // BodyWidth and BodyHeight take a non-const record, hence the cast.
  const int w = target != nullptr ? BodyWidth(*const_cast<Effect*>(target)) : 0;
  const int h = target != nullptr ? BodyHeight(*const_cast<Effect*>(target)) : 0;
  ArtSprite s;
  s.Image = 149;
  s.LateImage1 = 150;
  s.LateImage2 = 151;
  s.Pulse = 1;
  s.Alpha = 220;
  s.Tint = 15;
  s.Mirror = mirror;
  for (int k = 0; k < 12; k++) {
    s.Delay = RollRandom(5);
    s.Life = 6 + RollRandom(3);
    // The spread is doubled. With width 20 and a roll of 15, x lands 10 right of the point.
    const int x = px + 2 * (RollRandom(w) - w / 2);
    const int y = py + 2 * (RollRandom(h) - h / 2);
    s.Angle = RollRandom(360);
    s.Scale = 50 + RollRandom(50);
    PlaceArtSprite(x, y, s);
  }
}

// The actor charges with flames on 101 to 120, poses on 124 to 127 and fires the beam on 126. The
// hit lands on 127, and 133 lifts the dark backdrop set on 126.
void Timeline085(Effect& e) {
  const int t = e.Timer;
  const int mirror = ActorMirror();
  if (t == 101) {
    Sound(52);
    SetActorPose(23);
  }
  if (t == 124) SetActorPose(10);
  if (t == 125) {
    SetActorPose(14);
    MoveActorBack(10);
  }
  if (t == 126) SetActorPose(15);
  // The moves net out to 10 back: +10 on 125, then -10 on 126 and on 127.
  if (t == 126 || t == 127) MoveActorBack(-10);
  if (t >= 101 && t <= 120) ChargeFlames(e, 80, 40, 20, 15, 83);
  if (t == 126) {
    BattleState.BackdropShade = 3;
    if (const Effect* actor = Actor()) BeamAcrossField(mirror, actor->Y - 15);
  }
  if (t == 127) {
    int px = 0, py = 0;
    ArtImpactPoint(TargetUnitSprite, &px, &py);
    // Sparks and glitter appear only on a landed slot; LandArtHit runs either way.
    if (IsLandedSlot(TargetUnit, 0)) {
      SpawnStrikeSpark035(px, py, 200, -1, 8, 15, 0, 2);
      GlitterAt(px, py, Target(), mirror);
    }
    LandArtHit(TargetUnit, 0, px, py, 2, 12, -1);
  }
  if (t == 133) BattleState.BackdropShade = 0;
  if (t == 140) ReleaseArt(e, 1);
  if (t == 145) e.Timer = kEndTimer;
}

// ---- 86

void BurstAt(int x, int y, int mirror) {
  ArtSprite flash;
  flash.Image = 91;
  flash.Life = 28;
  flash.Scale = 100;
  flash.StartRamp = 2;
  flash.Pulse = 1;
  flash.EndFade = 1;
  flash.Alpha = 220;
  flash.Tint = 15;
  flash.Mirror = mirror;
  PlaceArtSprite(x, y, flash);
  ArtSprite ring;
  ring.Life = 6;
  ring.Growth = 30;
  ring.Alpha = 70;
  ring.PlainAlpha = 50;
  ring.Tint = 15;
  ring.Mirror = mirror;
  // Twelve rings start two frames apart, with delays 0 to 22.
  for (int k = 0; k < 12; k++) {
    ring.Delay = 2 * k;
    ring.Scale = RandomRange(100, 110);
    PlaceArtSprite(x, y, ring);
  }
  ArtSprite ray;
  ray.Life = 20;
  ray.StartRamp = 2;
  ray.Pulse = 1;
  ray.Alpha = 220;
  ray.PlainAlpha = 200;
  ray.Tint = 15;
  for (int k = 0; k < 10; k++) {
    ray.Delay = RandomRange(0, 2);
    ray.Image = k % 2 == 0 ? 113 : 114;
    ray.LateImage1 = 114;
    ray.Scale = RandomRange(200, 210);
    // Rays sit 36 degrees apart, jittered by up to 5 either way. Ray 3 points at 103 to 113.
    ray.Angle = 36 * k - 5 + RandomRange(0, 10);
    ray.Spin = RandomRange(15, 20);
    PlaceArtSprite(x, y, ray);
  }
}

void Timeline086(Effect& e) {
  const int t = e.Timer;
  if (t >= 105 && t <= 129) FocusActorPanel();
  if (t == 101) Sound(52);
  // The sound repeats every five frames on 104 to 119.
  if (t == 104 || t == 109 || t == 114 || t == 119) Sound(93);
  if (t == 101) SetActorPose(10);
  if (t == 102) SetActorPose(23);
  if (t >= 102 && t <= 129) BattleState.BackdropShade = 1;
  if (t >= 102 && t <= 128) ChargeFlames(e, 80, 40, 20, 15, 83);
  if (t == 104) {
    if (const Effect* actor = Actor()) {
      BurstAt(actor->X - (actor->Mirror == 1 ? 5 : 10), actor->Y - 15, ActorMirror());
    }
  }
  if (t == 105) {
    // Every area target is struck on frame 105 at its area point.
    ForEachAreaTarget([](int u) {
      int x = 0, y = 0;
      ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
      LandArtHit(u, 0, x, y, 2, 24, -1);
    });
  }
  if (t == 130) ReleaseArt(e, 1);
  if (t == 135) e.Timer = kEndTimer;
}

// ---- 87 and 88

void SwingFlash() {
  const int mirror = ActorMirror();
  ArtFlash f;
  f.Life = 6;
  // The flash sits 25 pixels right of a mirrored actor or 20 left of any other, 65 pixels above.
  f.OffsetX = mirror == 1 ? 25 : -20;
  f.OffsetY = -65;
  f.Mirror = mirror;
  f.Image = 95;
  f.Tint = 77;
  f.Scale = 70;
  f.Sound = 82;
  f.EndFade = 1;
  SpawnArtFlash(f);
}

// The flash before the actor and rows of five eruptions running toward the
// target: row 0 level, 1 rising, 2 falling.
void Eruptions(int rows) {
  const Effect* actor = Actor();
  if (actor == nullptr) return;
  const int mirror = actor->Mirror == 1 ? 1 : 0;
  const int sx = actor->X + (mirror == 1 ? 20 : -30), sy = actor->Y;
  ArtSprite flash;
  flash.Image = 91;
  flash.Delay = 1;
  flash.Life = 7;
  flash.Angle = RandomRange(0, 359);
  flash.Scale = 120;
  flash.Growth = 10;
  flash.Curve = 7;
  flash.Alpha = 220;
  flash.Tint = 77;
  flash.StartSound = 81;
  PlaceArtSprite(sx, sy + 10, flash);
  for (int r = 0; r < rows; r++) {
    for (int k = 0; k < 5; k++) {
      // The eruptions step 30 pixels per k toward the target: mirrored with k 4 puts one at sx +
      // 120.
      const int x = sx + (mirror == 1 ? 30 : -30) * k;
      // Row 1 moves y by -20 per k and row 2 by +20, so k 4 gives -80 and +80.
      const int dy = r == 0 ? 0 : (r == 1 ? -20 : 20) * k;
      ArtSprite burst;
      burst.Image = 126;
      burst.LateImage1 = 127;
      burst.LateImage2 = 128;
      burst.Delay = k + 2;
      burst.Life = 8;
      burst.Angle = mirror == 1 ? 300 : 240;
      burst.Scale = RandomRange(20, 30);
      burst.Growth = 20;
      burst.Alpha = 220;
      burst.Tint = 77;
      burst.EndFade = 5;
      burst.Pulse = 1;
      burst.StartSound = 97;
      PlaceArtSprite(x, sy + 30 + dy, burst);
      ArtSprite glow;
      glow.Image = 119;
      glow.Layer = 3;
      glow.Delay = k + 2;
      glow.Life = 6;
      glow.Scale = 40;
      glow.Growth = 20;
      glow.Alpha = 120;
      PlaceArtSprite(x, sy + 20 + dy, glow);
    }
  }
}

// The flash and rising streaks that lift a struck body.
void LiftFlash(int x, int y) {
  ArtSprite flash;
  flash.Image = 91;
  flash.LateImage1 = 81;
  flash.Delay = 1;
  flash.Life = 10;
  flash.Angle = RandomRange(0, 359);
  flash.Scale = 100;
  flash.Growth = 10;
  flash.Curve = 7;
  flash.Alpha = 220;
  flash.Tint = 77;
  flash.StartSound = 73;
  PlaceArtSprite(x, y, flash);
  ArtSprite streak;
  streak.Image = 111;
  streak.Life = 8;
  streak.Angle = 90;
  streak.Growth = 20;
  streak.Alpha = 100;
  streak.Tint = 77;
  // Six streaks start one frame apart at random scales of 10 to 20.
  for (int k = 0; k < 6; k++) {
    streak.Delay = k;
    streak.Scale = RandomRange(10, 20);
    PlaceArtSprite(x, y, streak);
  }
}

// 87 (one target, rows 1) and 88 (every target, rows 3).
void TimelineSwing(Effect& e, int area) {
  const int t = e.Timer;
  // Only the area swing focuses the actor's panel, on 111 to 135.
  if (area && t >= 111 && t <= 135) FocusActorPanel();
  if (t == 101) {
    Sound(52);
    SetActorPose(10);
    MoveActorBack(10);
  }
  if (t == 111) SetActorPose(11);
  if (t == 112) SetActorPose(4);
  // The actor ends 10 back: +10 on 101, then -10 on 111 and on 112.
  if (t == 111 || t == 112) MoveActorBack(-10);
  if (t == 111) {
    SwingFlash();
    Eruptions(area ? 3 : 1);
  }
  if (t == 116) {
    // The area swing strikes every area target with 13 where the single swing uses 12, and lifts
    // only bodies whose slot landed.
    if (area) {
      ForEachAreaTarget([](int u) {
        int x = 0, y = 0;
        ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
        if (IsLandedSlot(u, 0)) LiftFlash(x, y);
        LandArtHit(u, 0, x, y, 1, 13, -1);
      });
    } else {
      int x = 0, y = 0;
      ArtImpactPoint(TargetUnitSprite, &x, &y);
      if (IsLandedSlot(TargetUnit, 0)) LiftFlash(x, y);
      LandArtHit(TargetUnit, 0, x, y, 1, 12, -1);
    }
  }
  if (t == 126) ReleaseArt(e, 0);
  if (t == 131) e.Timer = kEndTimer;
}

// ---- 89, 90 and 91

// One shot of the bow at slot: the launchers' values with a white muzzle
// flash, sparks that shake the target, and the art's length.
void Shot(int length, int slot) {
  const int shot = SpawnBowShot(length, 0, slot, -1);
  if (shot == kNoEffect) return;  // the slot was applied at once
  Effects[shot].Param1 = 5;
  // Only a shot that got a record is marked; one applied at once is left alone.
  StrikeSparkMode(Effects[shot]) = 1;
}

// Rings of light contracting at the actor's feet; the last stays lit for
// lastLife frames.
void FootRing(int lastLife) {
  const Effect* actor = Actor();
  if (actor == nullptr) return;
  const int x = actor->X + (actor->Mirror == 1 ? 4 : -12), y = actor->Y + 2;
  ArtSprite s;
  s.Image = 1;
  s.Layer = 4;
  s.Tint = 5;
  // Ten contracting rings start one frame apart. Ring 9 replaces the shape with a steady small
  // flash that lasts lastLife frames.
  for (int k = 0; k < 10; k++) {
    s.Delay = k;
    s.Life = 8;
    s.Scale = RandomRange(80, 90);
    s.Growth = 10;
    s.Curve = 12;
    s.TargetScale = 5;
    s.Pulse = 2;
    s.Alpha = 50;
    s.StartSound = k == 0 ? 69 : 0;
    if (k == 9) {
      s.Scale = 20;
      s.Growth = s.Curve = 0;
      s.Pulse = 1;
      s.Alpha = 220;
      s.EndFade = 1;
      s.Life = lastLife;
    }
    PlaceArtSprite(x, y, s);
  }
}

void EndShots(Effect& e) {
  // On 50 the actor's hand image is cleared before the art is released.
  if (e.Timer == 50) {
    if (Effect* actor = Actor()) BodyHandImage(*actor) = 0;
    ReleaseArt(e, 0);
  }
  if (e.Timer == 55) e.Timer = kEndTimer;
}

// The volley's shots of slot k: one jab strike for every unit valid in it,
// each waiting 2 k frames.
void VolleyShots(int k) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, k)) continue;
    const int savedTarget = TargetUnit;
    // TargetUnit is set to u for the spawn and restored right after, so the art's own target is
    // kept.
    TargetUnit = u;
    const int jab = SpawnJabStrike(2, 70, 25, RandomRange(0, 2), k, 0, 0);
    TargetUnit = savedTarget;
    if (jab == kNoEffect) continue;
    // Slot k's jabs wait 2 k frames: slot 4 waits 8.
    Effects[jab].Timer = -2 * k;
  }
}

}  // namespace

void UpdateArtEffect089(Effect& e) {
  if (WaitArtTurn(30, 50, 20) == 1) return;
  if (e.HoldMark == 0) {
    // One shot of length 28 at slot 0 on frame 0, then a foot ring lasting 16 on frame 1.
    if (e.Timer == 0) Shot(28, 0);
    if (e.Timer == 1) FootRing(16);
    EndShots(e);
  }
  AdvanceArt(e, 3, kLastFrame);
}

void UpdateArtEffect090(Effect& e) {
  if (WaitArtTurn(15, 50, 20) == 1) return;
  if (e.HoldMark == 0) {
    // Slot 0 fires on frame 0 with length 14; slots 1 to 3 fire on 15, 17 and 19 with length 3.
    static constexpr int kShotFrames[4] = {0, 15, 17, 19};
    for (int s = 0; s < 4; s++) {
      if (e.Timer == kShotFrames[s]) Shot(s == 0 ? 14 : 3, s);
    }
    if (e.Timer == 1) FootRing(8);
    EndShots(e);
  }
  AdvanceArt(e, 3, kLastFrame);
}

void UpdateArtEffect091(Effect& e) {
  if (WaitArtTurn(6, 0, 20) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    // FocusedUnit is set to 99 on frames 6 to 15.
    if (t >= 6 && t <= 15) BattleState.FocusedUnit = 99;
    if (t >= 0 && t <= 26) {
      BattleState.BackdropShade = 3;
      SpawnSpeedLines(ActorMirror(), 5);
    }
    // Even frames 0 to 18 fire slots 0 to 9. Frame 8 fires slot 4, whose jabs wait 8 more frames.
    if (t >= 0 && t <= 18 && t % 2 == 0) VolleyShots(t / 2);
    if (t == 40) ReleaseArt(e, 1);
    if (t == 45) e.Timer = kEndTimer;
  }
  AdvanceArt(e, 3, kLastFrame);
}

void UpdateArtEffect085(Effect& e) {
  if (WaitArtTurn(126, 145, 20) == 1) return;
  ApproachBesideTarget(e, 40, 0);
  // The timeline runs only from timer 100, after ApproachBesideTarget.
  if (e.HoldMark == 0 && e.Timer >= 100) Timeline085(e);
  AdvanceArt(e, 5, kLastFrame);
}

void UpdateArtEffect086(Effect& e) {
  if (WaitArtTurn(105, 0, 20) == 1) return;
  // Only art 086 steps the actor back 10 on frame 0, before the approach.
  if (e.Timer == 0 && e.HoldMark == 0) MoveActorBack(10);
  ApproachBesideTarget(e, 40, 292);
  if (e.HoldMark == 0 && e.Timer >= 100) Timeline086(e);
  AdvanceArt(e, 5, kLastFrame);
}

void UpdateArtEffect087(Effect& e) {
  if (WaitArtTurn(111, 126, 20) == 1) return;
  ApproachBesideTarget(e, 100, 0);
  if (e.HoldMark == 0 && e.Timer >= 100) TimelineSwing(e, 0);
  AdvanceArt(e, 5, kLastFrame);
}

void UpdateArtEffect088(Effect& e) {
  if (WaitArtTurn(111, 0, 20) == 1) return;
  ApproachBesideTarget(e, 100, 292);
  if (e.HoldMark == 0 && e.Timer >= 100) TimelineSwing(e, 1);
  AdvanceArt(e, 5, kLastFrame);
}

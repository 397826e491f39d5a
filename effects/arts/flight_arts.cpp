/*
 * Runs the two flight arts, 150 and 151, plus the flapping pair and mote helpers they share. Each
 * update waits on WaitArtTurn and HoldMark, then acts on fixed frames of e.Timer and ends with
 * AdvanceFlight, which moves the timer and the Phase and Cycle counters that drive the wing beat
 * and the mote stream. Sprites that must be moved later are stored through KeepEffect as
 * index/stamp pairs in spare fields of the art record, and read back through the matching
 * accessors. IsDarkThrowArt chooses between the additive and subtractive Look. SinkStep moves
 * every other fighter away and back while the actor flies, and DropHome returns the actor.
 */
#include "effects/arts/flight_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/projectile_kit.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kSpecialPanel = 99;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// The look of the sprites an art draws: additive, or subtractive in tint 18.
struct Look {
  int Blend = kAdditiveBlend;
  int Tint = 0;
};
// A dark art draws subtractively in kDarkTint. Otherwise it draws additively in tint 0.
Look LookOf(int dark) { return dark ? Look{kSubtractiveBlend, kDarkTint} : Look{}; }

// Kept records of the art record: index word and its stamp word.
Effect* FlapA(Effect& e) { return KeptEffect(e.Param1, e.Reserved37[0]); }
Effect* FlapB(Effect& e) { return KeptEffect(e.Param2, e.Reserved37[1]); }
Effect* Cloud(Effect& e) { return KeptEffect(e.Param3, e.Reserved37[2]); }
// These accessors reuse unrelated record fields as storage. Each pair must match the one given to
// KeepEffect at spawn: EndFade/Param4 for the projectile on frame 32, and StartSound/Param5 and
// AltImage1/Reserved49 for the light on frame 75 of 151.
Effect* Projectile(Effect& e) { return KeptEffect(e.EndFade, e.Param4); }
Effect* FallingLight(Effect& e) { return KeptEffect(e.StartSound, e.Param5); }
Effect* LightGlow(Effect& e) { return KeptEffect(e.AltImage1, e.Reserved49); }

// Ten speed lines rushing up (rising) or down across the field.
void FlightSpeedLines(int rising, int mirror, Look look) {
  for (int i = 0; i < 10; i++) {
    ArtSprite s;
    s.Image = 120;
    s.Blend = look.Blend;
    s.Layer = 3;
    s.Delay = RandomRange(0, 10);
    s.Life = 6;
    // Lines start on a 4-pixel grid over the field and are then shifted up-left by their own speed
    // v (30-50).
    int x = 160 + 4 * RandomRange(0, 119);
    int y = 157 + 4 * RandomRange(0, 76);
    s.Scale = RandomRange(30, 130);
    s.StartRamp = 1;
    s.Alpha = RandomRange(100, 200);
    s.Tint = look.Tint;
    const int v = RandomRange(30, 50);
    x -= v;
    y -= v;
    // Rising lines go up and toward the mirror's side; falling lines go down and the other way.
    // Only the angle depends on the mirror.
    const int toward = rising ? (mirror == 1 ? -1 : 1) : (mirror == 1 ? 1 : -1);
    s.VelocityX = toward * v;
    s.VelocityY = rising ? -v : v;
    s.Angle = mirror == 1 ? 35 : 315;
    PlaceArtSprite(x, y, s);
  }
}

// Every fighter but the actor moved by (dx, dy), its ground line following.
void MoveOthers(int actor, int dx, int dy) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    // The actor, empty slots (Character <= 0) and fighters without a body are left alone.
    if (u == actor || BattleUnits[u].Character <= 0) continue;
    Effect* body = ArtBody(BattleUnits[u].SpriteEffect);
    if (body == nullptr) continue;
    body->X += dx;
    body->Y += dy;
    UpdateSpriteShadowLine(*body);
  }
}

// The sinking step of the field under the actor (rise 0) or its rising back.
void SinkStep(const Effect& e, int mirror, int rise) {
  // side is +1 for Mirror 1, which is the opposite sign to Side(). Twenty sinking steps of 20
  // (frames 10-29) and ten rising steps of 40 cancel out: 400 pixels each way on both axes.
  const int side = mirror == 1 ? 1 : -1;
  if (rise) {
    MoveOthers(e.ActingUnit, -40 * side, -40);
  } else {
    MoveOthers(e.ActingUnit, 20 * side, 20);
  }
}

void MoveBody(Effect* body, int dx, int dy) {
  if (body == nullptr) return;
  body->X += dx;
  body->Y += dy;
}

// Frame 10: the landing cloud and the pair's wing-beat.
void TakeOff(Effect& e, int mirror) {
  const int cloud = SpawnFootDust(3);
  // ScaleRate is set only when the dust spawned. It is stored as Cloud either way and moved with
  // the field for a few frames.
  if (cloud != kNoEffect) Effects[cloud].ScaleRate = 10;
  KeepEffect(cloud, &e.Param3, &e.Reserved37[2]);
  const int side = mirror == 1 ? 1 : -1;
  // The pair is nudged forward and tilted apart (A +10, B -10) for one frame. Frame 11 then sets
  // both angles back to 0.
  if (Effect* a = FlapA(e)) {
    a->X += 5 * side;
    a->Y -= 1;
    a->Angle += 10;
  }
  if (Effect* b = FlapB(e)) {
    b->X += 3 * side;
    b->Y -= 1;
    b->Angle -= 10;
  }
}

// count motes; velocities doubled, vy raised first by lift.
void MoteBurst(const Effect& e, int count, int lift) {
  for (int i = 0; i < count; i++) {
    const int m = SpawnFlapMote(e);
    if (m == kNoEffect) continue;
    // Lift is added before doubling, so lift 10 adds 20. A mote rolled with vy 3 ends with (3 +
    // 10) × 2 = 26.
    Effects[m].VelocityY += lift;
    Effects[m].VelocityX *= 2;
    Effects[m].VelocityY *= 2;
  }
}

// Frame 31: the gathering glow and its ring of sparks.
void GatherGlow(int x, int y, Look look) {
  ArtSprite g;
  g.Image = 137;
  g.Blend = look.Blend;
  g.Life = 10;
  g.Scale = 50;
  g.EndFade = 1;
  g.StartRamp = 1;
  g.Alpha = 240;
  g.Tint = look.Tint;
  g.StartSound = 67;
  PlaceArtSprite(x, y, g);
  SpawnSparkRing(x, y, 10, 36, 6, look.Blend, 250, look.Tint, 0);
}

// A flash of images 73-75 growing from 10 %.
void ThrowFlash(int x, int y, int angle, int mirror, int sound, Look look) {
  ArtSprite f;
  f.Image = 73;
  f.LateImage1 = 74;
  f.LateImage2 = 75;
  f.Blend = look.Blend;
  f.Life = 8;
  f.Angle = angle;
  f.Scale = 10;
  f.Growth = 20;
  f.Alpha = 220;
  f.Tint = look.Tint;
  f.Mirror = mirror;
  f.StartSound = sound;
  PlaceArtSprite(x, y, f);
}

// The actor dropping home from 300 px above over ten frames from frame `from`.
void DropHome(const Effect& e, Effect* actor, int from) {
  const int t = e.Timer;
  // This runs only on frames from..from+9. Any other frame, or a missing actor, leaves the body
  // alone.
  if (actor == nullptr || t < from || t > from + 9) return;
  if (t == from) {
    actor->X = BodyHomeX(*actor);
    actor->Y = BodyHomeY(*actor) - 300;
    BodyShadowY(*actor) = BodyHomeY(*actor) + 19;
    actor->Angle = 0;
    BodyPose(*actor) = 2;
  }
  // This also runs on the first frame. Ten steps of 30 bring Y from home - 300 back to exactly
  // home on frame from+9.
  actor->Y += 30;
  if (t == from + 9) {
    BodyPose(*actor) = 4;
    SpawnFootDust(3);
  }
}

// The counters after the timer's step.
void AdvanceFlight(Effect& e) {
  e.Timer++;
  // The counters only move once the timer passes 1. Cycle == 0 gates the mote stream, and Phase <=
  // 4 sets the pair's beat direction.
  if (e.Timer > 1) {
    e.Phase = IncrementWrapped(e.Phase, 9);
    e.Cycle = IncrementWrapped(e.Cycle, 2);
  }
}

// Side() is -1 for Mirror 1, so the cloud's move of 20 * -side is +20 and matches SinkStep's 20 *
// (+1): the dust travels with the sinking field.
int Side(int mirror) { return mirror == 1 ? -1 : 1; }

ProjectileLaunch FlightLaunch(const Effect* actor, int mirror) {
  ProjectileLaunch p;
  // With no actor, X and Y keep ProjectileLaunch's defaults.
  if (actor != nullptr) {
    p.X = actor->X + (mirror == 1 ? 3 : -12);
    p.Y = actor->Y - 13;
  }
  p.Mirror = mirror;
  p.Angle = 330;
  return p;
}

}  // namespace

void SpawnFlapSprites(Effect& art, int f, int n) {
  const int dark = IsDarkThrowArt(art.TargetUnit, 141, 143);
  const Look look = LookOf(dark);
  Effect* actor = ArtBody(ActingUnitSprite);
  const int mirror = ActorMirror();
  // On frame f the sprites are placed and the function returns without a beat. Before f it does
  // nothing.
  if (art.Timer == f) {
    if (actor != nullptr) {
      ArtSprite s;
      s.Image = 0;
      s.Blend = look.Blend;
      s.Life = 6;
      s.Scale = 30;
      s.Growth = 20;
      s.Alpha = 240;
      s.Tint = look.Tint;
      PlaceArtSprite(actor->X - 4, actor->Y + 3, s);
    }
    ArtSprite w;
    w.Blend = look.Blend;
    w.Layer = 3;
    w.Life = n;
    w.PositionMode = 3;
    w.Mirror = mirror;
    w.Scale = 150;
    w.Pulse = 3;
    w.StartRamp = 1;
    w.Alpha = 240;
    w.Tint = look.Tint;
    // A and B share every field of w except image, angle and sound, so only A plays 62. Their
    // indices go to Param1/Reserved37[0] and Param2/Reserved37[1].
    w.Image = kFlapImageA;
    w.Angle = 15;
    w.StartSound = 62;
    KeepEffect(PlaceArtSprite(mirror == 1 ? 3 : -12, -3, w), &art.Param1, &art.Reserved37[0]);
    w.Image = kFlapImageB;
    w.Angle = 310;
    w.StartSound = 0;
    KeepEffect(PlaceArtSprite(-4, -3, w), &art.Param2, &art.Reserved37[1]);
    return;
  }
  if (art.Timer < f) return;
  // Each frame tilts A and B by 1 in opposite directions. The direction flips with Phase.
  const int beat = art.Phase <= 4 ? 1 : -1;
  if (Effect* a = FlapA(art)) a->Angle -= beat;
  if (Effect* b = FlapB(art)) b->Angle += beat;
}

int SpawnFlapMote(const Effect& art) {
  const Look look = LookOf(IsDarkThrowArt(art.TargetUnit, 141, 143));
  Effect* actor = ArtBody(ActingUnitSprite);
  const int mirror = ActorMirror();
  const int a = 70 + RollRandom(220);
  int g = 0, h = 0;
  // The angle a (70 up to 289) splits into quarters that give the x and y parts. For a = 80: g =
  // 80, h = -10, so vx = 2 and vy = 0 + 1 = 1. For a = 300: g = -60, so vx = -1. Division
  // truncates toward zero.
  if (a < 90) {
    g = a;
    h = a - 90;
  } else if (a < 180) {
    g = 180 - a;
    h = a - 90;
  } else if (a < 270) {
    g = 180 - a;
    h = 270 - a;
  } else {
    g = a - 360;
    h = 270 - a;
  }
  const int vx = g * 3 / 100, vy = h * 3 / 100 + 1;
  int s = RandomRange(40, 70);
  int x = 0, y = 0;
  if (actor != nullptr) {
    x = actor->X - (mirror == 1 ? 0 : 7);
    y = actor->Y - 5 + RandomRange(0, 10);
  }
  // Motes moving away from the actor's facing side are pushed out 10 * vx. Those moving toward it
  // are pushed only 4 * vx and shrunk to 80 %. Mirror 1 swaps the two sides, and vx 0 adds no
  // shift.
  if (mirror != 1) {
    if (vx > 0) x += RandomRange(0, 10) + 10 * vx;
    if (vx < 0) {
      x += 4 * vx - RandomRange(0, 10);
      s = s * 80 / 100;
    }
  } else {
    if (vx > 0) {
      x += RandomRange(0, 10) + 4 * vx;
      s = s * 80 / 100;
    }
    if (vx < 0) x += 10 * vx - RandomRange(0, 10);
  }
  ArtSprite m;
  m.Image = kFlapMoteImage;
  m.Blend = look.Blend;
  m.Layer = 3;
  m.Delay = RandomRange(0, 3);
  m.Life = 12;
  m.Angle = a;
  m.Scale = s;
  m.VelocityX = vx;
  m.VelocityY = vy;
  m.Alpha = 200;
  m.Tint = look.Tint;
  m.StartRamp = 2;
  m.Spin = RollRandom(6) - 3;
  // About half the motes fade at the end; the rest grow by 0-3.
  if (RollRandom(100) < 50) {
    m.EndFade = 1;
  } else {
    m.Growth = RandomRange(0, 3);
  }
  return PlaceArtSprite(x, y, m);
}

void UpdateArtEffect151(Effect& e) {
  // While WaitArtTurn returns 1, or the record is held, nothing happens and the timer does not
  // move.
  if (WaitArtTurn(100, 0, 20) == 1) return;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  Effect* actor = ArtBody(ActingUnitSprite);
  const int mirror = ActorMirror();
  const int side = Side(mirror);
  const int dark = IsDarkThrowArt(e.TargetUnit, 141, 143);
  const Look look = LookOf(dark);
  if (t >= 100 && t <= 194) BattleState.FocusedUnit = kSpecialPanel;
  // 1-3: speed lines, sounds, shade.
  if (t >= 10 && t <= 29) FlightSpeedLines(1, mirror, look);
  if (t >= 80 && t <= 140) FlightSpeedLines(0, mirror, look);
  if (t == 10) Sound(76);
  if (t == 145) Sound(112);
  // Shade 3 lasts to 180 when not dark. Dark arts use 4 to 154 and then 2. In the else branch t is
  // at least 170, because t < 170 satisfies the first test, so kFlash[t - 170] stays in its 15
  // entries. A plain art runs the whole table on 170-184; a dark one only uses entries 11-14 on
  // 181-184.
  if (t <= 180 && (t < 170 || dark)) {
    BattleState.BackdropShade = dark ? (t <= 154 ? 4 : 2) : 3;
  } else if (t <= 184) {
    static constexpr int kFlash[] = {34, 24, 14, 4, 4, 4, 4, 4, 4, 4, 4, 14, 24, 34, 0};
    BattleState.BackdropShade = kFlash[t - 170];
  }
  // 4-14: poses and moves.
  if (t == 0) SetActorPose(28);
  if (t == 10) {
    SetActorPose(27);
    TakeOff(e, mirror);
  }
  if (t == 11) {
    if (Effect* a = FlapA(e)) a->Angle = 0;
    if (Effect* b = FlapB(e)) b->Angle = 0;
  }
  if (t >= 10 && t <= 29) {
    if (actor != nullptr) {
      // The actor climbs 30 per frame until Y is no more than 267. Its shadow Y is parked at 9999
      // until DropHome sets it again on frame 190.
      if (actor->Y > 267) actor->Y -= 30;
      BodyShadowY(*actor) = 9999;
    }
    SinkStep(e, mirror, 0);
    if (t <= 13) {
      // Here the dust follows the field on frames 10-13 only (150 uses 10-17).
      if (Effect* c = Cloud(e)) MoveBody(c, 20 * -side, 20);
    }
  }
  if (t == 30) SetActorPose(26);
  Effect* projectile = Projectile(e);
  // The projectile is drawn on layer 1 for frames 60-69 and goes back to layer 3, 20 lower, on 70.
  if (t == 60 && projectile != nullptr) projectile->Layer = 1;
  if (t == 70) {
    SetActorPose(27);
    if (projectile != nullptr) {
      projectile->Y += 20;
      projectile->Layer = 3;
    }
  }
  if (t == 100) {
    MoveBody(actor, 10 * side, -10);
    if (projectile != nullptr) {
      MoveProjectile(*projectile, 10 * side, -10, 0);
      projectile->Angle += 10;
    }
  }
  if (t >= 100 && t <= 114) {
    MoveBody(FallingLight(e), -30 * side, 20);
    MoveBody(LightGlow(e), -30 * side, 20);
  }
  // Ten steps of (40 * side, -40) carry the actor and the projectile 400 up and away.
  if (t >= 120 && t <= 129) {
    MoveBody(actor, 40 * side, -40);
    if (projectile != nullptr) MoveProjectile(*projectile, 40 * side, -40, 1);
  }
  if (t >= 135 && t <= 144) SinkStep(e, mirror, 1);
  if (t >= 145 && t <= 154) {
    Effect* light = FallingLight(e);
    if (t == 145) {
      if (projectile != nullptr) projectile->Id = 0;
      if (light != nullptr) {
        // The light restarts at x 190 or 590 and y -9, then moves 30 per frame for ten frames, the
        // first step on 145 itself. With Mirror 1 (side -1) it ends at (490, 291); otherwise at
        // (290, 291). These are the same points used at frame 155 when the light is gone.
        light->X = mirror == 1 ? 190 : 590;
        light->Y = -9;
      }
    }
    MoveBody(light, -30 * side, 30);
    // The glow is snapped onto the light each frame instead of moving on its own.
    if (Effect* glow = LightGlow(e); glow != nullptr && light != nullptr) {
      glow->X = light->X;
      glow->Y = light->Y;
    }
  }
  DropHome(e, actor, 190);
  // 15-17: the pair and the motes.
  SpawnFlapSprites(e, 0, 125);
  // Bursts of 16 motes come at take-off (with lift 10) and on frame 100. Between 11 and 144 a
  // single mote follows each time Cycle is 0.
  if (t == 0 || t == 10 || t == 100) MoteBurst(e, 16, t == 10 ? 10 : 0);
  if (t >= 11 && t <= 144 && e.Cycle == 0) SpawnFlapMote(e);
  // 18-23: the throw, the aura, the light and its fall.
  int px = 0, py = 0;
  if (actor != nullptr) {
    px = actor->X + (mirror == 1 ? -2 : -7);
    py = actor->Y - 13;
  }
  if (t == 31) GatherGlow(px, py, look);
  if (t == 32) {
    SpawnGatheringSparks(px, py, look.Blend, look.Tint);
    ProjectileLaunch p = FlightLaunch(actor, mirror);
    p.Layer = 3;
    p.Scale = 50;
    p.LaunchFrame = 150;
    p.Mode = kProjectileShown;
    p.Life = 150;
    p.Dark = dark;
    // The projectile is stored in EndFade/Param4 and then read back each frame as Projectile(e).
    KeepEffect(SpawnThrowProjectile(e, p), &e.EndFade, &e.Param4);
  }
  if (t >= 60 && t <= 69 && actor != nullptr) {
    FlameSet f;
    f.X = actor->X + (mirror == 1 ? -5 : -10);
    f.Y = actor->Y - 15;
    f.Scale1 = 80;
    f.Scale2 = 40;
    f.Scale3 = 20;
    f.Blend = look.Blend;
    f.Tint = look.Tint;
    f.Sound = 67;
    f.Mirror = mirror;
    // e.PositionMode is passed as it stands. It starts cycling at the end of frame 60, once the
    // timer has passed 60, so frames 61-69 each see a different value.
    SpawnFlameSet(f, e.PositionMode);
    for (int i = 0; i < 6; i++) {
      const int s =
          SpawnDirectedSprite(2, 8, f.X, f.Y, 0, RandomRange(6, 9), RandomRange(3, 8), -1);
      if (s == kNoEffect) continue;
      Effects[s].Image = 1;
      Effects[s].Blend = look.Blend;
      Effects[s].Layer = 0;
      Effects[s].EndFade = 1;
      // Param2 is set to the same 200 as Alpha.
      Effects[s].Alpha = Effects[s].Param2 = 200;
      Effects[s].Tint = look.Tint;
    }
  }
  int lx = 0, ly = 0;
  if (actor != nullptr) {
    lx = actor->X + (mirror == 1 ? 24 : -32);
    ly = actor->Y + 20;
  }
  if (t == 75) {
    ArtSprite l;
    l.Image = 91;
    l.Blend = look.Blend;
    l.Life = 88;
    l.Scale = 50;
    l.Pulse = 1;
    l.EndFade = 1;
    l.StartRamp = 2;
    l.Alpha = 240;
    l.Tint = look.Tint;
    l.StartSound = 105;
    // The light is stored in StartSound/Param5. The glow below reuses l with image 137, layer 3,
    // scale 100, alpha 100 and no sound, and is stored in AltImage1/Reserved49.
    KeepEffect(PlaceArtSprite(lx, ly, l), &e.StartSound, &e.Param5);
    l.Image = 137;
    l.Layer = 3;
    l.Scale = 100;
    l.Alpha = 100;
    l.StartSound = 0;
    KeepEffect(PlaceArtSprite(lx, ly, l), &e.AltImage1, &e.Reserved49);
    SpawnSparkRing(lx, ly, 26, 13, 25, look.Blend, 250, look.Tint, 1);
  }
  if (t == 100) ThrowFlash(lx, ly, 330, mirror, 112, look);
  if (t == 155) {
    int x = mirror == 1 ? 490 : 290, y = 291;
    if (Effect* light = FallingLight(e)) {
      x = light->X;
      y = light->Y;
    }
    ArtSprite f;
    f.Image = 73;
    f.LateImage1 = 74;
    f.LateImage2 = 75;
    f.Blend = look.Blend;
    f.Layer = 4;
    f.Life = 12;
    f.Angle = 90;
    f.Scale = 80;
    f.Growth = 70;
    f.EndFade = 99;
    // The downward flash is placed 40 below the light's point and is fainter when dark.
    f.Alpha = dark ? 150 : 220;
    f.Tint = look.Tint;
    PlaceArtSprite(x, y + 40, f);
    ArtSprite b;
    b.Image = 115;
    b.Blend = look.Blend;
    b.Life = 25;
    b.Scale = 50;
    b.Growth = 50;
    b.Alpha = 250;
    b.Tint = look.Tint;
    b.StartSound = 106;
    PlaceArtSprite(x, y, b);
    // The second blast reuses b: larger and fainter, with PlainAlpha 100 and no sound.
    b.Scale = 80;
    b.Alpha = 120;
    b.PlainAlpha = 100;
    PlaceArtSprite(x, y, b);
    // Every unit that is a target in slot 0 is hit at once, each one at its own area point.
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      int ax = 0, ay = 0;
      ArtAreaPoint(BattleUnits[u].SpriteEffect, &ax, &ay);
      LandArtHit(u, 0, ax, ay, 3, 20, -1);
    }
  }
  if (t == 205) ReleaseArt(e, 1);
  if (t == 210) {
    // The art ends by setting the timer to 300 and clearing Id, and returns before AdvanceFlight.
    e.Timer = 300;
    e.Id = 0;
    return;
  }
  AdvanceFlight(e);
  if (e.Timer > 60) e.PositionMode = IncrementWrapped(e.PositionMode, 5);
}

void UpdateArtEffect150(Effect& e) {
  // 150 uses its own WaitArtTurn arguments, and like 151 it does nothing while the record is held.
  if (WaitArtTurn(105, 160, 20) == 1) return;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  Effect* actor = ArtBody(ActingUnitSprite);
  const int mirror = ActorMirror();
  const int side = Side(mirror);
  const int dark = IsDarkThrowArt(e.TargetUnit, 141, 142);
  const Look look = LookOf(dark);
  if (t >= 10 && t <= 29) FlightSpeedLines(1, mirror, look);
  if (t >= 60 && t <= 115) FlightSpeedLines(0, mirror, look);
  if (t == 10) Sound(76);
  if (t == 65) Sound(72);
  // The shade holds until 154 and is then left as it is.
  if (t <= 154) BattleState.BackdropShade = dark ? 4 : 3;
  if (t == 0) SetActorPose(28);
  if (t == 10) {
    SetActorPose(27);
    TakeOff(e, mirror);
  }
  if (t == 11) {
    if (Effect* a = FlapA(e)) a->Angle = 0;
    if (Effect* b = FlapB(e)) b->Angle = 0;
  }
  if (t == 30) SetActorPose(26);
  if (t == 65) SetActorPose(27);
  if (t >= 10 && t <= 29) {
    if (actor != nullptr) BodyShadowY(*actor) = 999;
    SinkStep(e, mirror, 0);
    if (t <= 17) {
      if (Effect* c = Cloud(e)) MoveBody(c, 20 * -side, 20);
    }
  }
  Effect* projectile = Projectile(e);
  if (t == 65) {
    if (actor != nullptr) {
      actor->X -= 5 * side;
      // On frame 65 the actor is pushed back 5, dropped 5 and tilted 5 degrees toward its facing
      // side, and the pair spreads by 5 degrees.
      actor->Angle = mirror == 1 ? 5 : 355;
      actor->Y += 5;
    }
    if (Effect* a = FlapA(e)) a->Angle -= 5;
    if (Effect* b = FlapB(e)) b->Angle += 5;
    ArtFlash f;
    f.Life = 6;
    f.OffsetX = mirror == 1 ? -5 : -25;
    f.OffsetY = -5;
    f.Mirror = mirror;
    f.Image = 123;
    f.Blend = look.Blend;
    f.Alpha = 250;
    f.Tint = look.Tint;
    f.Scale = 70;
    f.Angle = 340;
    f.EndFade = 1;
    const int i = SpawnArtFlash(f);
    // Param2 is raised to 150 only when the flash spawned.
    if (i != kNoEffect) Effects[i].Param2 = 150;
    if (actor != nullptr) {
      ThrowFlash(actor->X + (mirror == 1 ? 18 : -27), actor->Y + 2, 340, mirror, 0, look);
    }
  }
  if (t >= 65 && t <= 74 && projectile != nullptr) {
    MoveProjectile(*projectile, -40 * side, 30, 0);
  }
  if (t >= 75 && t <= 84) MoveBody(actor, 40 * side, -40);
  if (t >= 95 && t <= 104) SinkStep(e, mirror, 1);
  if (t >= 105 && t <= 114 && projectile != nullptr) {
    Effect* target = ArtBody(TargetUnitSprite);
    const int tm = target != nullptr ? target->Mirror : 0;
    if (t == 105 && target != nullptr) {
      // On frame 105 the projectile is moved to a point above and to one side of the target,
      // chosen by the target's mirror. It then dives 45 across and 40 down per step through frame
      // 114.
      projectile->X = target->X + (tm == 1 ? 445 : -545);
      projectile->Y = target->Y - 435;
    }
    MoveProjectile(*projectile, tm == 1 ? -45 : 45, 40, 0);
  }
  // DropHome sets pose 2 again on this same frame and pose 4 on frame 144.
  if (t == 135) SetActorPose(2);
  DropHome(e, actor, 135);
  SpawnFlapSprites(e, 0, 125);
  if (t == 0 || t == 10 || t == 65) MoteBurst(e, 16, t == 10 ? 10 : 0);
  if (t >= 11 && t <= 94 && e.Cycle == 0) SpawnFlapMote(e);
  int px = 0;
  if (actor != nullptr) px = actor->X + (mirror == 1 ? -2 : -7);
  // The gather point sits 18 above the actor here, against 13 in 151.
  const int py = actor != nullptr ? actor->Y - 18 : 0;
  if (t == 31) GatherGlow(px, py, look);
  if (t == 32) {
    SpawnGatheringSparks(px, py, look.Blend, look.Tint);
    ProjectileLaunch p = FlightLaunch(actor, mirror);
    p.Layer = 2;
    p.Scale = 100;
    p.LaunchFrame = 61;
    p.Mode = kProjectileSteered;
    p.Life = 100;
    p.Dark = dark;
    KeepEffect(SpawnThrowProjectile(e, p), &e.EndFade, &e.Param4);
    // No record for the projectile: its slot lands when it would have struck.
    e.Spare51 = e.EndFade == kNoEffect;
  }
  if (t == 130 && e.Spare51 == 1) {
    e.Spare51 = 0;
    ShowArtImpact(e.TargetUnit, 0, -1);
  }
  if (t == 155) ReleaseArt(e, 1);
  // The art ends by setting the timer to 300 and clearing Id, and returns before AdvanceFlight.
  // Unlike 151, PositionMode is never cycled here.
  if (t == 160) {
    e.Timer = 300;
    e.Id = 0;
    return;
  }
  AdvanceFlight(e);
}

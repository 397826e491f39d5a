/*
 * Runs the drain arts (92, 94), the homing orb (93) and the pillar art (95). A drain timeline
 * strikes or bursts its targets and spawns orbs at each landed point through SpawnHomingOrbs. It
 * keeps the struck bodies glowing, then applies conditions and reaction through ApplyDrain. An orb
 * scatters for seven frames, steers to the point held in ScaleRate/ScaleRateY and shrinks out.
 * Each art entry skips the frame when WaitArtTurn answers 1, runs its timeline only while HoldMark
 * is 0, and ends by jumping the timer past the last frame given to AdvanceArt.
 */
#include "effects/arts/drain_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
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

constexpr int kOrbLastFrame = 104;
constexpr int kCell = 40;

}  // namespace

// Timer 2 and timer 102 both give 0.45, so the orb grows over frames 0..4 and shrinks in the same
// steps over 100..104.
double HomingOrbScaleFactor(int timer) {
  switch (timer) {
    case 4:
    case 100:
      return 0.75;
    case 3:
    case 101:
      return 0.60;
    case 2:
    case 102:
      return 0.45;
    case 1:
    case 103:
      return 0.30;
    case 0:
    case 104:
      return 0.15;
    default:
      return 1.0;
  }
}

void UpdateArtEffect093(Effect& e) {
  const int held = e.HoldMark != 0;
  // A negative timer is a delay: it counts up while unheld, and nothing moves or draws.
  if (e.Timer < 0) {
    if (!held) e.Timer++;
    return;
  }
  const int t = e.Timer;
  // An out-of-range image index leaves handle -1, which skips the draw; the orb still moves and
  // ends.
  const int handle = e.Image >= 0 && e.Image < kEffectImageCount ? EffectImages[e.Image] : -1;
  if (t == 0 && !held) {
    int w = kCell, h = kCell;
    if (handle < 0 || GetImageSize(handle, &w, &h) != 0) w = h = kCell;
    // Centres the image in a 40-pixel cell and moves the destination in ScaleRate/ScaleRateY by
    // the same amount; a 20-wide image shifts both by 10. A failed size query keeps 40, so nothing
    // shifts.
    e.X += (kCell - w) / 2;
    e.ScaleRate += (kCell - w) / 2;
    e.Y += (kCell - h) / 2;
    e.ScaleRateY += (kCell - h) / 2;
  }
  if (t <= 6 && !held) {
    if (t == 0) {
      // Each axis gets 4 plus RollRandom(5), with its own coin flip for the sign.
      e.VelocityX = 4 + RollRandom(5);
      e.VelocityY = 4 + RollRandom(5);
      if (RollRandom(100) >= 50) e.VelocityX = -e.VelocityX;
      if (RollRandom(100) >= 50) e.VelocityY = -e.VelocityY;
    }
    e.X += e.VelocityX;
    e.Y += e.VelocityY;
  }
  if (t >= 7 && t <= 99 && !held) {
    // Param1 1 doubles the homing speed to 20. Arrival (answer 1) jumps to 100 to start the
    // shrink; an orb that never arrives reaches 100 after frame 99 anyway.
    e.VelocityX = e.VelocityY = e.Param1 == 1 ? 20 : 10;
    if (SteerSpriteToward(CurrentEffectIndex, e.ScaleRate, e.ScaleRateY) == 1) e.Timer = 100;
  }
  if (e.Timer <= kOrbLastFrame && handle >= 0) {
    const int alpha = e.Timer == 0 || e.Timer == kOrbLastFrame ? 50 : 200;
    SetEffectTint(e.Tint);
    DrawImageRotated(5, e.X, e.Y, alpha, handle, 0, 0,
                     e.ScaleX / 100.0 * HomingOrbScaleFactor(e.Timer));
    SetDrawBrightness(255, 255, 255);
  }
  if (!held) e.Timer++;
  if (e.Timer > kOrbLastFrame) e.Id = 0;
}

namespace {

constexpr int kLastFrame = 199;
constexpr int kEndTimer = 200;
constexpr int kDrainGlow = 100;  // additive white

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

Effect* Actor() { return ArtBody(ActingUnitSprite); }
Effect* Target() { return ArtBody(TargetUnitSprite); }

void SetBodyGlow(int body, int glow) {
  if (Effect* b = ArtBody(body)) BodyGlow(*b) = glow;
}

// The small glow where a drain bursts out of a body.
void DrainGlow(int x, int y) {
  ArtSprite s;
  s.Image = 1;
  s.Life = 10;
  s.Scale = 20;
  s.Growth = 10;
  s.Alpha = 150;
  s.Tint = 10;
  s.StartSound = 74;
  PlaceArtSprite(x, y, s);
}

// The second stage of a drain: the conditions and the applied hit; what the
// condition display answered.
int ApplyDrain(int unit, int x, int y) {
  // Returns the condition display's index only when the first condition code is positive, else
  // kNoEffect; the reaction is spawned either way.
  int shown = kNoEffect;
  if (HitRecords[unit][0].Condition1 > 0) shown = SpawnHitConditionEffects(unit, x, y, 0);
  SpawnTargetReaction(unit, 0, x, y, 0);
  return shown;
}

// ---- 92

void Timeline092(Effect& e) {
  // Timed on frames 101..155: flames 101..120, poses and a flash at 124..126, hit or miss at 126,
  // target glow until 150, drain at 145, release at 150, and a jump to kEndTimer, past kLastFrame,
  // at 155.
  const int t = e.Timer;
  const int target = TargetUnit;
  if (t == 101) {
    Sound(52);
    SetActorPose(23);
  }
  if (t == 124) {
    SetActorPose(10);
    MoveActorBack(10);
  }
  if (t == 125 || t == 126) SetActorPose(11);
  if (t == 125) MoveActorBack(-10);
  if (t >= 101 && t <= 120) {
    if (const Effect* actor = Actor()) {
      FlameSet f;
      f.X = actor->X - (actor->Mirror == 1 ? 5 : 10);
      f.Y = actor->Y - 15;
      f.Scale1 = 70;
      f.Scale2 = 30;
      f.Scale3 = 10;
      f.Sound = 50;
      f.Mirror = ActorMirror();
      SpawnFlameSet(f, e.Phase);
    }
  }
  if (t == 125) {
    ArtFlash f;
    f.Life = 8;
    f.OffsetX = ActorMirror() == 1 ? 10 : -35;
    f.OffsetY = -15;
    f.Mirror = ActorMirror();
    f.Image = 98;
    f.Tint = 10;
    f.Scale = 70;
    f.Sound = 50;
    SpawnArtFlash(f);
  }
  int sx = 0, sy = 0;
  ArtStrikePoint(TargetUnitSprite, &sx, &sy);
  if (t == 126) {
    // Only a landed slot 0 gets spark, glow, ten orbs and reaction; the same check skips the drain
    // at 145 after a miss.
    if (IsLandedSlot(target, 0)) {
      const int spark = SpawnStrikeSpark043(sx, sy, 60, -1, 7, 20, 0, 0);
      if (IsEffectIndex(spark)) Effects[spark].StartSound = 85;
      DrainGlow(sx, sy);
      SpawnHomingOrbs(sx, sy, 10, 0);
      SpawnTargetReaction(target, 0, sx, sy, 1);
    } else {
      SpawnMissEffect(target, -1, 0, 0, 0);
    }
  }
  if (t >= 126 && t <= 149) SetBodyGlow(TargetUnitSprite, kDrainGlow);
  if (t == 150) SetBodyGlow(TargetUnitSprite, 0);
  if (t == 145 && IsLandedSlot(target, 0)) ApplyDrain(target, sx, sy);
  if (t == 150) ReleaseArt(e, 0);
  if (t == 155) e.Timer = kEndTimer;
}

// ---- 94

void HandGlowAndBall(int t, const Effect& actor, int hx, int hy) {
  const int mirror = actor.Mirror == 1 ? 1 : 0;
  if (t == 105) {
    ArtSprite glow;
    glow.Image = 1;
    glow.Delay = 5;
    glow.Life = 16;
    glow.Scale = 10;
    glow.Growth = 5;
    glow.Curve = 13;
    glow.TargetScale = 20;
    glow.StartRamp = 1;
    glow.Pulse = 1;
    glow.EndFade = 6;
    glow.Alpha = 240;
    glow.Tint = 10;
    PlaceArtSprite(hx, hy, glow);
  }
  if (t == 118) {
    ArtSprite ball;
    ball.Image = 1;
    ball.Delay = 5;
    ball.Life = 10;
    ball.Scale = 10;
    ball.Growth = 50;
    ball.TargetScale = 20;
    ball.StartRamp = 1;
    ball.Alpha = 240;
    ball.Tint = 10;
    ball.StartSound = 72;
    ball.VelocityX = mirror == 1 ? 25 : -25;
    PlaceArtSprite(actor.X + (mirror == 1 ? 25 : -30), actor.Y + 3, ball);
  }
}

void Timeline094(Effect& e) {
  // An area drain. The hand glows from 103 and throws a ball at 118. At 130 every unit targeted by
  // slot 0 bursts or misses together, glows until 148 and drains at 150. Release follows at 170
  // and the jump to kEndTimer at 175.
  const int t = e.Timer;
  if (t >= 120 && t <= 170) FocusActorPanel();
  if (t == 105 || t == 110 || t == 115) Sound(69);
  if (t == 101) {
    SetActorPose(10);
    MoveActorBack(10);
  }
  if (t == 102) {
    SetActorPose(24);
    MoveActorBack(-10);
  }
  if (const Effect* actor = Actor()) {
    const int hx = actor->X + (actor->Mirror == 1 ? 22 : -30), hy = actor->Y + 3;
    if (t >= 103 && t <= 115) SpawnConvergingStreaks(6, 10, 0, hx, hy, 7, 20, 40, 10, 10);
    HandGlowAndBall(t, *actor, hx, hy);
  }
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, 0)) continue;
    const int body = BattleUnits[u].SpriteEffect;
    int x = 0, y = 0;
    ArtAreaPoint(body, &x, &y);
    if (t == 130) {
      if (IsLandedSlot(u, 0)) {
        DrainGlow(x, y);
        SpawnHomingOrbs(x, y, 10, 0);
        SpawnTargetReaction(u, 0, x, y, 1);
      } else {
        SpawnMissEffect(u, -1, 0, 0, 0);
      }
    }
    if (t >= 130 && t <= 148) SetBodyGlow(body, kDrainGlow);
    if (t == 149) SetBodyGlow(body, 0);
    if (t == 150 && IsLandedSlot(u, 0)) {
      const int shown = ApplyDrain(u, x, y);
      // Staggers the condition displays by place on each side: unit 3 waits 15 frames, and unit 9
      // waits 10.
      if (IsEffectIndex(shown)) Effects[shown].Timer = -5 * (u <= 6 ? u : u - 7);
    }
  }
  if (t == 170) ReleaseArt(e, 0);
  if (t == 175) e.Timer = kEndTimer;
}

// ---- 95

void Pillar(Effect& target) {
  // Everything is sized from body height h: the column is scaled 3h and q is 80% of that. For h
  // 40, q is 96 and top is ty - 6, where the sparks, top puffs and flash appear.
  const int tx = target.X, ty = target.Y;
  const int h = BodyHeight(target);
  const int q = (3 * h) * 80 / 100;
  const int top = ty + 18 - q / 4;
  ArtSprite puff;
  puff.Image = 63;
  puff.Life = 8;
  puff.Growth = 15;
  puff.StartRamp = 1;
  puff.Alpha = 120;
  for (int k = 0; k < 8; k++) {
    // Delays of 0..2 plus k/3 spread the base puffs over frames 0..4; only the first plays sound
    // 99.
    puff.Delay = RandomRange(0, 2) + k / 3;
    puff.StartSound = k == 0 ? 99 : 0;
    const int x = tx - 15 + RandomRange(0, 30);
    const int y = ty + 8 + RandomRange(0, 20);
    puff.Angle = RandomRange(0, 359);
    puff.Scale = RandomRange(10, 20);
    PlaceArtSprite(x, y, puff);
  }
  ArtSprite pillar;
  pillar.Image = 129;
  pillar.Delay = 5;
  pillar.Life = 30;
  pillar.Scale = 3 * h;
  pillar.StartRamp = 2;
  pillar.Pulse = 3;
  pillar.EndFade = 99;
  pillar.Alpha = 240;
  pillar.StartSound = 101;
  PlaceArtSprite(tx, ty + 23, pillar);
  for (int k = 0; k < 16; k++) {
    // The sparks wait as long as the top's puffs and flash (a delay, not a
    // running timer, or they would end unseen).
    const int i =
        SpawnDirectedSprite(0, 20, tx, top, -34, RandomRange(7, 10), RandomRange(70, 110), -1);
    if (i == kNoEffect) continue;
    Effect& s = Effects[i];
    s.X += RandomRange(-4, 4);
    s.Y += RandomRange(-4, 4);
    s.Image = 130;
    s.Blend = 5;
    s.Layer = 2;
    s.Mirror = 0;
    s.Angle = RandomRange(0, 359);
    s.ScaleRate = 10;
    s.Param1 = RandomRange(0, 10);
    s.EndFade = 1;
    s.Alpha = s.Param2 = 220;
    s.StartSound = k == 0 ? 100 : 0;
  }
  // The base puff's growth and ramp carry over to the top puffs; delay, alpha and sound are reset
  // here.
  puff.Delay = 32;
  puff.Alpha = 80;
  puff.StartSound = 0;
  for (int k = 0; k < 8; k++) {
    puff.Life = RandomRange(8, 12);
    const int x = tx - 15 + RandomRange(0, 30);
    const int y = ty + 8 + RandomRange(0, 20) - q / 4;
    puff.Angle = RandomRange(0, 359);
    puff.Scale = RandomRange(30, 40);
    PlaceArtSprite(x, y, puff);
  }
  ArtSprite flash;
  flash.Delay = 32;
  flash.Life = 8;
  flash.Scale = 40;
  flash.Growth = 40;
  flash.Alpha = 155;
  flash.Tint = 15;
  PlaceArtSprite(tx, top, flash);
}

void Timeline095(Effect& e) {
  // Runs from timer 0: aura at 2, shaded backdrop 20..55, pillar at 20, reaction or miss at 26,
  // landed hit at 55, release at 56, and a jump to 100, past the 99 given to AdvanceArt, at 61.
  const int t = e.Timer;
  const int target = TargetUnit;
  if (t == 2) SpawnCastingAura(15, 100);
  if (t >= 20 && t <= 55) BattleState.BackdropShade = 1;
  if (t == 20) {
    if (Effect* body = Target()) Pillar(*body);
  }
  if (t == 26) {
    if (IsLandedSlot(target, 0)) {
      SpawnTargetReaction(target, 0, 0, 0, 1);
    } else {
      SpawnMissEffect(target, -1, 0, 0, 0);
    }
  }
  if (t == 55 && IsLandedSlot(target, 0)) {
    int sx = 0, sy = 0;
    ArtStrikePoint(TargetUnitSprite, &sx, &sy);
    LandArtHit(target, 0, sx, sy, 2, 13, -1);
  }
  if (t == 56) ReleaseArt(e, 1);
  if (t == 61) e.Timer = 100;
}

}  // namespace

void UpdateArtEffect092(Effect& e) {
  // An answer of 1 skips the whole frame, including the approach and AdvanceArt.
  if (WaitArtTurn(126, 150, 20) == 1) return;
  ApproachBesideTarget(e, 40, 0);
  if (e.HoldMark == 0 && e.Timer >= 100) Timeline092(e);
  AdvanceArt(e, 5, kLastFrame);
}

void UpdateArtEffect094(Effect& e) {
  if (WaitArtTurn(120, 0, 20) == 1) return;
  ApproachBesideTarget(e, 100, 292);
  if (e.HoldMark == 0 && e.Timer >= 100) Timeline094(e);
  AdvanceArt(e, 5, kLastFrame);
}

void UpdateArtEffect095(Effect& e) {
  if (WaitArtTurn(16, 40, 25) == 1) return;
  if (e.Timer == 0) SetActorPose(6);  // also while held
  if (e.HoldMark == 0) Timeline095(e);
  AdvanceArt(e, 3, 99);
}

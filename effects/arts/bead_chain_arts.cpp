/*
 * Arts that throw swing bolts at unit after unit, lay a chain of beads toward a target, strike one
 * slash or fire a single bolt, plus the bead record's own routine. The casting routines run
 * through ArtFrame: the turn wait, then timer-keyed steps that receive the acting body (possibly
 * null), then AdvanceArt. Each ends by pushing Timer to 200 or 300, past the 199 limit. The bead
 * routine, 179, runs without ArtFrame: it draws the bead, strikes its slot on frame 0 and ends at
 * its Duration. Swing bolts pass through SpawnSwingBolt in three phases per slot.
 */
#include "effects/arts/bead_chain_arts.h"

#include <algorithm>
#include <cstdlib>

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/bolt_chain_kit.h"
#include "effects/arts/rush_trails.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "platform/platform.h"

namespace {

constexpr int kBeadHalo = 1;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// An art's frame: the turn wait, the steps unless held, the beat (0..beatMax)
// and the timer; the record ends once its timer is above 199.
template <typename Steps>
void ArtFrame(Effect& e, int a, int b, int c, int beatMax, Steps steps) {
  // A waiting turn skips the whole frame, the advance included, so the timer stands still.
  if (WaitArtTurn(a, b, c) == 1) return;
  if (e.HoldMark == 0) steps(ArtBody(ActingUnitSprite));
  AdvanceArt(e, beatMax, 199);
}

// The hit flashes and sparks of a bead or the great slash at (x, y).
void ImpactFlashes(int x, int y, int blend, int tint, int delay, int life, int sounds) {
  // Two overlaid sprites, 102 and 137, share every setting. With sounds on, they play 63 and 104
  // as they start.
  for (int image : {102, 137}) {
    ArtSprite s;
    s.Image = image;
    s.Blend = blend;
    s.Delay = delay;
    s.Life = life;
    s.Angle = RandomRange(0, 359);
    s.Scale = 80;
    s.StartRamp = 2;
    s.Pulse = 1;
    s.EndFade = 1;
    s.Alpha = 220;
    s.Tint = tint;
    if (sounds) s.StartSound = image == 102 ? 63 : 104;
    PlaceArtSprite(x, y, s);
  }
}

// count sparks of image 57 flying out of (x, y) (mode 2, speed 20), delayed
// by delay(i).
template <typename Delay>
void SparkSpray(int count, int x, int y, int blend, int tint, Delay delay) {
  for (int i = 0; i < count; i++) {
    SpawnChainSpark({2, 20, x, y, delay(i), RandomRange(8, 11), RandomRange(100, 150), -1}, 57,
                    blend, tint, 220);
  }
}

// The bead's three small sparks at its end.
void EndSparks(const Effect& e) {
  for (int i = 0; i < 3; i++) {
    SpawnChainSpark({0, 10, e.X, e.Y, 0, 6 + RollRandom(4), RandomRange(5, 9), -1}, 1, e.Blend,
                    e.Tint, 220);
  }
}

void DrawBead(const Effect& e) {
  // Phase alternates between 0 and 1, so the bead swells to 110% every other frame.
  const double pulse = e.Phase == 0 ? 1.1 : 1.0;
  int w = 0, h = 0;
  GetImageSize(EffectImages[e.Image], &w, &h);
  const int x = e.X + (40 - w) / 2;
  const int y = e.Y + (40 - h) / 2;
  const double f = e.ScaleX / 100.0 * pulse;
  // The bead is drawn twice at alpha 220, first untinted and then in its tint. A halo of image 1
  // follows at alpha 55 and one and a half times the scale.
  SetEffectTint(0);
  DrawImageRotated(e.Blend, x, y, 220, EffectImages[e.Image], 0, e.Angle, f);
  SetEffectTint(e.Tint);
  DrawImageRotated(e.Blend, x, y, 220, EffectImages[e.Image], 0, e.Angle, f);
  GetImageSize(EffectImages[kBeadHalo], &w, &h);
  DrawImageRotated(e.Blend, e.X + (40 - w) / 2, e.Y + (40 - h) / 2, 55, EffectImages[kBeadHalo], 0,
                   e.Angle, (e.ScaleX * 150 / 100) / 100.0 * pulse);
}

// The bead's hit of its slot at its point.
void StrikeBead(Effect& e) {
  PlaySoundEffect(BeadSound(e) > 0 ? BeadSound(e) : 72, 1, Settings.SoundOff);
  // BeadSlot counts from 1 and 0 means no hit, so a BeadSlot of 1 strikes HitRecords slot 0.
  const int slot = BeadSlot(e) - 1;
  ShowArtHit(e.TargetUnit, slot, e.X, e.Y, 2, 20, 0, [&e](int x, int y) {
    ImpactFlashes(x, y, e.Blend, e.Tint, 1, 14, BeadSilent(e) == 0);
    // Fifteen sparks with delays i/3+4: 4 for the first three, up to 8 for the last three.
    SparkSpray(15, x, y, e.Blend, e.Tint, [](int i) { return i / 3 + 4; });
  });
}

// The lunge of a casting art: 5 pixels back on frame `back`, 10 forward
// two frames later.
void CastingLunge(int t, int back) {
  // Net result: five pixels toward the facing (back 5, then forward 10 two frames later), with
  // poses 26 and 27.
  if (t == back) {
    MoveActorBack(5);
    SetActorPose(26);
  }
  if (t == back + 2) {
    MoveActorBack(-10);
    SetActorPose(27);
  }
}

// The places of 175: the six units of the other side, in unit order.
int PlaceUnit(int actor, int place) { return (actor >= 7 ? 1 : 7) + place; }

// 175's release frame: 15 frames after the last bolt of its last place
// with a valid slot 0 or 1 (35 without one).
int SwingRelease(int actor) {
  int last = -1;
  for (int p = 0; p < 6; p++) {
    const int u = PlaceUnit(actor, p);
    if (IsArtTargetSlot(u, 0) || IsArtTargetSlot(u, 1)) last = p;
  }
  // Example: if place 4 is the last with a valid slot, release is 35+25=60. With none, last stays
  // -1 and release is 35.
  return 35 + 5 * (last + 1);
}

// Frames 0, 1 and 22 of the swing arts.
void SwingOpening(int t, Effect* body) {
  if (t == 0) {
    Sound(52);
    SetActorPose(12);
  }
  if (t == 1 && body != nullptr) SpawnHandLight(*body);
  if (t == 22) Sound(67);
}

}  // namespace

void SpawnSwingBolt(Effect& art, int phase, int unit, int slot, int style, int showOnly) {
  if (art.HoldMark != 0) return;
  Effect* body = ArtBody(ActingUnitSprite);
  // The poses depend only on whether slot 0 of the unit is valid, even when another slot is being
  // thrown.
  if (body != nullptr && IsArtTargetSlot(unit, 0)) {
    if (phase == 0) BodyPose(*body) = 4;
    if (phase == 1) {
      // Phase 1 pulls the body 10 back and phase 2 returns it, so the body ends each swing where
      // it began.
      StepBodyForward(*body, -10);
      BodyPose(*body) = style == 1 ? 12 : 10;
    }
    if (phase == 2) {
      StepBodyForward(*body, 10);
      BodyPose(*body) = style == 1 ? 13 : 11;
    }
  }
  if (phase != 2 || !IsArtTargetSlot(unit, slot)) return;
  if (body != nullptr) SpawnSwingFlash(*body, style);
  BoltThrow t;
  t.Unit = unit;
  t.Slot = slot;
  t.ShowOnly = showOnly;
  // Style 1 is the wider 100 by 50 bolt with angle rule 1; style 0 keeps BoltThrow's defaults.
  if (style == 1) {
    t.Width = 100;
    t.Height = 50;
    t.AngleRule = 1;
  }
  SpawnArtBolt(t);
}

void UpdateArtEffect175(Effect& e) {
  ArtFrame(e, 23, 0, 20, 3, [&e](Effect* body) {
    const int t = e.Timer;
    const int release = SwingRelease(e.ActingUnit);
    SwingOpening(t, body);
    if (t >= 23 && t <= 80) FocusActorPanel();
    // Shade 3 lasts from frame 20 up to the frame before release, and the speed lines stop 15
    // frames before release.
    if (t >= 20 && t < release) BattleState.BackdropShade = 3;
    if (t >= 20 && t <= release - 15) SpawnSpeedLines(ActorMirror());
    for (int p = 0; p < 6; p++) {
      const int u = PlaceUnit(e.ActingUnit, p);
      // Place p swings slot 0 over frames 20+5p to 22+5p and slot 1 over 23+5p to 25+5p, each
      // window feeding phases 0 to 2. For example, place 1 throws slot 0 on frame 27 and slot 1 on
      // frame 30.
      if (t >= 20 + 5 * p && t <= 22 + 5 * p) SpawnSwingBolt(e, t - (20 + 5 * p), u, 0, 0);
      if (t >= 23 + 5 * p && t <= 25 + 5 * p) SpawnSwingBolt(e, t - (23 + 5 * p), u, 1, 1);
    }
    if (t == release) ReleaseArt(e, 1);
    // Timer 200 is past ArtFrame's 199 limit, so the record ends in this frame's advance.
    if (t == release + 5) e.Timer = 200;
  });
}

void UpdateArtEffect176(Effect& e) {
  ArtFrame(e, 23, 0, 20, 3, [&e](Effect* body) {
    const int t = e.Timer;
    SwingOpening(t, body);
    if (t >= 23 && t <= 80) FocusActorPanel();
    // Each slot is carried by a pair of bolts: the first shows it, the
    // second applies it.
    for (int r = 0; r < 2; r++) {
      // Slot r is shown by a style 0 bolt over frames 20+5r to 22+5r and applied by a style 1 bolt
      // three frames later.
      if (t >= 20 + 5 * r && t <= 22 + 5 * r) {
        SpawnSwingBolt(e, t - (20 + 5 * r), e.TargetUnit, r, 0, 1);
      }
      if (t >= 23 + 5 * r && t <= 25 + 5 * r) {
        SpawnSwingBolt(e, t - (23 + 5 * r), e.TargetUnit, r, 1, 0);
      }
    }
    if (t == 50) ReleaseArt(e, 1);
    if (t == 55) e.Timer = 200;
  });
}

void UpdateArtEffect178(Effect& e) {
  ArtFrame(e, 18, 0, 20, 2, [&e](Effect* body) {
    const int t = e.Timer;
    const int unit = e.TargetUnit;
    // Slot 0's art picks the look. The swing slash gives shade 1, additive, tint 0. The swing pair
    // gives shade 2, subtractive, tint 18. Any other art gets no shade and no aura.
    const int art = unit >= kFirstArtUnit && unit <= kLastArtUnit ? HitRecords[unit][0].Art : 0;
    const int shade = art == kSwingSlashArt ? 1 : art == kSwingPairArt ? 2 : 0;
    const int blend = art == kSwingPairArt ? kSubtractiveBlend : kAdditiveBlend;
    const int tint = art == kSwingPairArt ? 18 : 0;
    if (t == 0) {
      SetActorPose(21);
      if (const Effect* target = ArtBody(TargetUnitSprite)) {
        // ScaleRate and ScaleRateY hold the target point shifted 40 left, taken once on frame 0.
        // They serve as the chain's aim, and as the hand point when there is no body.
        e.ScaleRate = target->X - 40;
        e.ScaleRateY = target->Y;
      }
    }
    if (t == 1) SetActorPose(6);
    if (t == 2 && shade != 0) SpawnCastingAura(shade == 1 ? 0 : kSubtractiveTintBase, 100);
    if (t <= 39 && shade != 0) BattleState.BackdropShade = shade;
    if (t >= 18 && t <= 39) FocusActorPanel();
    CastingLunge(t, 17);
    int handX = e.ScaleRate, handY = e.ScaleRateY;
    if (body != nullptr) {
      handX = body->X + (body->Mirror == 1 ? 25 : -35);
      handY = body->Y - 30;
    }
    if (t == 18) SpawnCastingHandFlash(handX, handY, blend, tint, 19, 10);
    if (t == 20) {
      BeadChain c;
      c.StartX = handX;
      c.StartY = handY;
      c.AimX = e.ScaleRate;
      c.AimY = e.ScaleRateY;
      c.Blend = blend;
      c.Tint = tint;
      c.Unit = unit;
      LayBeadChain(c);
    }
    if (t == 40) ReleaseArt(e, 1);
    if (t == 45) e.Timer = 300;
  });
}

void UpdateArtEffect179(Effect& e) {
  const int held = e.HoldMark != 0;
  if (e.Timer >= 0) DrawBead(e);
  // The strike happens only on frame 0, and only for a bead whose slot is above 0.
  if (e.Timer == 0 && BeadSlot(e) > 0 && !held) StrikeBead(e);
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 1);
  }
  if (e.Timer >= e.Duration) {
    if (e.EndFade == 0) EndSparks(e);
    e.Id = 0;
  }
}

void UpdateArtEffect180(Effect& e) {
  ArtFrame(e, 18, 0, 20, 2, [&e](Effect*) {
    const int t = e.Timer;
    if (t == 0) {
      e.Tint = 7;
      e.Blend = kAdditiveBlend;
    }
    if (t == 1) SetActorPose(6);
    if (t == 2) SpawnCastingAura(7, 100);
    if (t <= 34) BattleState.BackdropShade = 1;
    if (t >= 18 && t <= 34) FocusActorPanel();
    CastingLunge(t, 17);
    int x = 0, y = 0;
    if (t == 20 && ArtImpactPoint(TargetUnitSprite, &x, &y)) {
      ArtSprite slash;
      slash.Image = 171;
      slash.LateImage1 = 172;
      slash.Life = 10;
      slash.Angle = ActorMirror() == 1 ? 150 : 210;
      slash.Scale = 230;
      slash.Pulse = 1;
      slash.Alpha = 220;
      slash.Tint = 7;
      slash.StartSound = 93;
      const int made = PlaceArtSprite(x, y, slash);
      if (made != kNoEffect) Effects[made].SoundMode = 1;
      ArtSprite glow;
      glow.Image = 0;
      glow.Life = 8;
      glow.Scale = 30;
      glow.Growth = 50;
      glow.Alpha = 100;
      glow.Tint = 7;
      PlaceArtSprite(x, y, glow);
      ImpactFlashes(x, y, kAdditiveBlend, 7, 0, 12, 0);
      SparkSpray(10, x, y, kAdditiveBlend, 7, [](int) { return 4; });
    }
    if (t == 20) LandArtHit(e.TargetUnit, 0, x, y, 2, 14, 0);
    if (t == 35) ReleaseArt(e, 1);
    if (t == 40) e.Timer = 300;
  });
}

void UpdateArtEffect182(Effect& e) {
  ArtFrame(e, 5, 0, 20, 3, [&e](Effect* body) {
    const int t = e.Timer;
    if (t >= 5 && t <= 24) FocusActorPanel();
    CastingLunge(t, 1);
    if (t == 4) {
      if (body != nullptr) {
        ArtSprite s;
        s.Image = 0;
        s.Blend = kSubtractiveBlend;
        s.Life = 6;
        s.Scale = 30;
        s.Growth = 20;
        s.Alpha = 100;
        s.Tint = 30;
        // A subtractive puff is placed 20 pixels to the mirror's side of the body, then the bolt
        // fires with no delay.
        PlaceArtSprite(body->X + (body->Mirror == 1 ? 20 : -20), body->Y, s);
      }
      BoltThrow b;
      b.Delay = 0;
      b.Unit = e.TargetUnit;
      b.Width = 50;
      b.Height = 50;
      b.Tint = 30;
      b.Blend = kSubtractiveBlend;
      b.Alpha = 100;
      b.Sound = 63;
      SpawnArtBolt(b);
    }
    if (t == 25) ReleaseArt(e, 1);
    if (t == 30) e.Timer = 200;
  });
}

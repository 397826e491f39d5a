/*
 * Updaters for arts 107, 109, 110, 111 and 113 and for the flying records they spawn, streak 108
 * and missile 112. The arts wait for their turn and cast in the opening frames. 107, 111 and 113
 * hand their hits to child records made with SpawnSlotCarrier for a unit and slot, and call
 * ApplyDueArtSlots each frame. The children land or miss the hit themselves when they burst or
 * strike. Art 109 shows its hits itself, and 110 settles its single target directly. Each art ends
 * by jumping its timer to 300, which frees it on that frame.
 */
#include "effects/arts/streak_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/field_art_kit.h"
#include "effects/arts/rush_trails.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kStreakId = 108;
constexpr int kMissileId = 112;
constexpr int kMissileImage = 143;
// Missile images are centred in a cell of this size. It is also the size assumed when the image
// handle is missing.
constexpr int kCell = 40;
constexpr int kStreakLife = 14;    // a streak bursts on its last frame
constexpr int kMissileImpact = 8;  // a missile's frame of impact

int Held(const Effect& e) { return e.HoldMark != 0; }

void Release(Effect& e) { ReleaseArt(e, 1); }

// Frame 1 the casting pose, frame 2 the glyph.
void CastingOpening(int t, int tint) {
  Effect* actor = ArtBody(ActingUnitSprite);
  if (t == 1 && actor != nullptr) BodyPose(*actor) = 6;
  if (t == 2) SpawnCastingAura(tint, 100);
}

// Gives -1 for an image outside the table, and every draw in this file skips a negative handle.
int Handle(int image) { return image >= 0 && image < kEffectImageCount ? EffectImages[image] : -1; }

// The first fighter 1..12 valid in slot, 0 for none.
int FirstValidUnit(int slot) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (IsArtTargetSlot(u, slot)) return u;
  }
  return 0;
}

// Aims at the unit body's centre plus (dx, dy). When the unit is not a field fighter or has no
// body, x and y are left as they were. Callers preset them to the start point, so the velocity
// they derive is zero. Jitter 10 adds RandomRange(-10, 10) per axis, 20 adds RollRandom(40) - 20,
// and any other value adds nothing.
void AimAt(int unit, int dx, int dy, int jitter, int32_t* x, int32_t* y) {
  Effect* body = IsFieldFighter(unit) ? ArtBody(BattleUnits[unit].SpriteEffect) : nullptr;
  if (body == nullptr) return;
  *x = body->X + BodyWidth(*body) / 2 + dx;
  *y = body->Y + BodyHeight(*body) / 2 + dy;
  if (jitter == 10) {
    *x += RandomRange(-10, 10);
    *y += RandomRange(-10, 10);
  } else if (jitter == 20) {
    *x += RollRandom(40) - 20;
    *y += RollRandom(40) - 20;
  }
}

// One missile of effect 112 from the hand toward the target, carrying slot.
void SpawnMissile(const Effect& art, int delay, int slot) {
  // The due frame is delay + kMissileImpact because the missile starts at timer -delay and strikes
  // at timer 8; with delay 3 that is 11 frames after spawn. Without an actor body the start point
  // stays as spawned. When mirrored 1 it starts 17 pixels further right.
  const int index =
      SpawnSlotCarrier(kMissileId, 2, 0, art.TargetUnit, slot, 0, delay + kMissileImpact);
  if (index == kNoEffect) return;
  Effect& m = Effects[index];
  Effect* actor = ArtBody(ActingUnitSprite);
  if (actor != nullptr) {
    m.X = actor->Mirror == 1 ? actor->X + 17 : actor->X;
    m.Y = actor->Y - 4;
    m.Mirror = actor->Mirror;
  }
  m.Timer = -delay;
  m.Blend = 5;
  m.ScaleX = 50;
  m.Param2 = slot;
  m.ActingUnit = art.ActingUnit;
  m.TargetUnit = art.TargetUnit;
}

// The streaks of 107: every third carries slot j of the first fighter valid
// for it; the others fly at a fighter the art reaches.
void SpawnStreaks(const Effect& art) {
  int sx = 0, sy = 0;
  if (IsFieldFighter(art.TargetUnit))
    ArtAreaPoint(BattleUnits[art.TargetUnit].SpriteEffect, &sx, &sy);
  // 24 streaks. Streaks n = 0, 3, ..., 21 carry slots 0-7, each at the first unit valid for that
  // slot. The other 16 fly at units picked by CollectAreaTargets. Any streak left without a unit
  // falls back to the art's target.
  for (int n = 0; n < 24; n++) {
    int unit = 0, slot = -1, scale = 0;
    if (n % 3 == 0) {
      slot = n / 3;
      unit = FirstValidUnit(slot);
      scale = 200 + RollRandom(80);
      if (unit == 0) slot = -1;  // no fighter holds that hit: a streak that carries none
    } else {
      unit = CollectAreaTargets(art.ActingUnit, kStreakSpreadArt);
      scale = 150 + RollRandom(50);
    }
    if (unit == 0) unit = art.TargetUnit;
    const int index =
        slot >= 0 ? SpawnSlotCarrier(kStreakId, 4, 0, unit, slot, 0, 2 * n + kStreakLife - 1)
                  : SpawnEffectRecord(kStreakId, 4, 0);
    if (index == kNoEffect) continue;
    Effect& s = Effects[index];
    // Timer -2n staggers the starts two frames apart. A streak bursts at its timer 13, which is 2n
    // + 13 frames after spawn, and that is the due frame given to its carrier. Param1 stores slot
    // + 1, so 0 means no hit.
    s.Timer = -2 * n;
    s.Duration = kStreakLife;
    s.Image = 138;
    s.Angle = RollRandom(360);
    s.ActingUnit = art.ActingUnit;
    s.TargetUnit = unit;
    s.Param1 = slot + 1;
    s.ScaleX = scale;
    s.X = sx + RollRandom(360) - 180;
    s.Y = sy + RollRandom(216) - 148;
    // The start is scattered around the target's area point, then pushed 200 pixels further left
    // or right at even odds. The aim point is preset to the start, so it stays there when AimAt
    // finds no body.
    s.X += RollRandom(100) < 50 ? 200 : -200;
    s.ScaleRate = s.X;
    s.ScaleRateY = s.Y;
    AimAt(unit, -20, 0, 10, &s.ScaleRate, &s.ScaleRateY);
  }
}

// Burst at the streak's last point: a flash a third of its scale with sound 73, a flat growing
// wave, and ten sparks. All are sized from ScaleX, which has shrunk in flight.
void StreakBurst(const Effect& e) {
  FieldSprite flash;
  flash.Image = 71;
  flash.Late1 = 72;
  flash.Layer = 4;
  flash.X = e.X;
  flash.Y = e.Y;
  flash.Delay = 1;
  flash.Life = 8;
  flash.Angle = RollRandom(359);
  flash.Scale = e.ScaleX / 3;
  flash.Growth = 20;
  flash.Alpha = 220;
  flash.Sound = 73;
  PutFieldSprite(flash);
  FieldSprite wave;
  wave.Image = 0;
  wave.Layer = 4;
  wave.X = e.X;
  wave.Y = e.Y;
  wave.Delay = 1;
  wave.Life = 8;
  wave.DrawKind = 2;
  wave.Scale = e.ScaleX;
  wave.Toward = e.ScaleX / 3;
  wave.Growth = 80;
  wave.GrowthY = 20;
  wave.Curve = 10;
  wave.Alpha = 100;
  wave.Tint = 5;
  PutFieldSprite(wave);
  FieldSprite spark;
  spark.Image = 139;
  spark.Blend = 4;
  spark.StartRamp = 1;
  spark.EndFade = 5;
  spark.Alpha = 250;
  for (int i = 0; i < 10; i++) {
    PutDirectedFieldSprite(2, 13, e.X, e.Y, 4, RandomRange(8, 11), e.ScaleX / 2 + RollRandom(100),
                           -1, spark);
  }
}

}  // namespace

// Focuses 99 over 12-84, even while held. Unheld frames shade the backdrop over 0-84 and cast on
// 1-2. They also place a glow on the actor's side (x 268 for units up to 6, else 480) on each
// frame 12-80. The streaks launch on 12 and the release comes on 85.
void UpdateArtEffect107(Effect& e) {
  ApplyDueArtSlots(e);
  if (WaitArtTurn(180, 0, 20) == 1) return;
  if (e.Timer >= 12 && e.Timer <= 84) BattleState.FocusedUnit = 99;
  if (!Held(e)) {
    const int t = e.Timer;
    if (t >= 0 && t <= 84) BattleState.BackdropShade = 3;
    CastingOpening(t, 5);
    if (t >= 12 && t <= 80) {
      FieldSprite glow;
      glow.Image = 58;
      glow.Layer = 3;
      glow.Life = 4;
      glow.X = e.ActingUnit <= 6 ? 268 : 480;
      glow.Y = 292;
      glow.Angle = RollRandom(360);
      glow.Scale = 250 + RollRandom(30);
      glow.Growth = 20;
      glow.Alpha = 100;
      glow.Tint = 79;
      PutFieldSprite(glow);
    }
    if (t == 12) SpawnStreaks(e);
    if (t == 85) Release(e);
    // The increment below turns 300 into 301, so the check frees the record on this same frame.
    if (t == 90) e.Timer = 300;
    e.Timer++;
  }
  if (e.Timer > 299) e.Id = 0;
}

void UpdateArtEffect108(Effect& e) {
  const int held = Held(e);
  const int t = e.Timer;
  if (t == 0 && !held) {
    // Velocity is a thirteenth of the distance to the aim point, truncated. Moves happen at the
    // end of unheld frames with t > 0, and the burst on t 13 comes before that frame's move. It
    // therefore fires after 12 moves: aimed 130 pixels away, it bursts 120 along.
    e.VelocityX = (e.ScaleRate - e.X) / 13;
    e.VelocityY = (e.ScaleRateY - e.Y) / 13;
    PlayFieldSound(99);
  }
  if (t >= 2 && !held) {
    FieldSprite trail;
    trail.Image = 63;
    trail.Layer = 4;
    trail.Life = 8;
    trail.X = e.X;
    trail.Y = e.Y;
    trail.Angle = RollRandom(359);
    trail.Scale = e.ScaleX;
    trail.Alpha = 50;
    trail.Tint = 5;
    PutFieldSprite(trail);
  }
  if (t >= 0) {
    const int alpha = t == 0 ? 70 : t == 1 ? 150 : 255;
    const int handle = Handle(e.Image);
    if (handle >= 0) DrawImageRotated(4, e.X, e.Y, alpha, handle, 0, e.Angle, e.ScaleX / 100.0);
    const int glow = Handle(70);
    const double pulse = e.Phase == 0 ? 1.1 : 1.0;
    if (glow >= 0) {
      DrawImageRotated(5, e.X - 22, e.Y - 21, alpha / 2, glow, 0, e.Angle,
                       0.7 * e.ScaleX / 100.0 * pulse);
    }
  }
  if (t == e.Duration - 1 && !held) {
    StreakBurst(e);
    if (e.Param1 > 0) LandArtHit(e.TargetUnit, e.Param1 - 1, e.X, e.Y, 2, 20, 0);
  }
  if (!held) {
    e.Timer++;
    e.Phase = e.Phase == 0 ? 1 : 0;
    if (t > 0) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
      // Scale shrinks 7 % per move, truncated: 200, 186, 172.
      e.ScaleX = e.ScaleX * 93 / 100;
    }
  }
  // Freed once its timer reaches Duration, right after the burst frame. While the timer is
  // negative, nothing is drawn and only the timer and Phase advance.
  if (e.Timer >= e.Duration) e.Id = 0;
}

void UpdateArtEffect109(Effect& e) {
  if (WaitArtTurn(18, 0, 20) == 1) return;
  if (e.Timer >= 18 && e.Timer <= 115) BattleState.FocusedUnit = 99;
  if (!Held(e)) {
    const int t = e.Timer;
    if (t >= 0 && t <= 114) BattleState.BackdropShade = 3;
    CastingOpening(t, 5);
    if (t >= 18 && t <= 24) SpawnFieldBars(0);
    if (t >= 45 && t <= 65) SpawnFieldBars(1);
    // Every fighter sinks out of view and comes back by the same steps.
    if (t == 18) e.Reserved49 = SinkableUnits(e.ActingUnit, 1);
    // Ten frames of 40 on 18-27 and ten of -40 on 60-69 cancel out. They apply to the unit set
    // SinkableUnits chose on 18, kept in Reserved49.
    if (t >= 18 && t <= 27) MoveUnitBodies(e.Reserved49, 40);
    if (t >= 60 && t <= 69) MoveUnitBodies(e.Reserved49, -40);
    if (t == 40) {
      PlayFieldSound(105);
      PlayFieldSound(107);
    }
    if (t == 70) PlayFieldSound(97);
    const int massX = e.ActingUnit <= 6 ? 300 : 480;
    if (t == 40) {
      FieldSprite mass;
      mass.Image = 138;
      mass.Blend = 4;
      mass.Life = 40;
      mass.X = massX;
      mass.Y = 67;
      mass.Scale = 400;
      mass.Curve = 12;
      mass.Toward = 200;
      mass.Alpha = 255;
      mass.Spin = 1;
      // Each sprite is kept by index and stamp (Param1/Reserved23 and Param2/Reserved32) and
      // looked up again every frame. The null checks below cover a sprite that has gone.
      KeepEffect(PutFieldSprite(mass), &e.Param1, &e.Reserved23);
      FieldSprite glow;
      glow.Image = 70;
      glow.Layer = 4;
      glow.Life = 40;
      glow.X = massX;
      glow.Y = 67;
      glow.Scale = 350;
      glow.Curve = 12;
      glow.Toward = 150;
      glow.Pulse = 1;
      glow.Alpha = 100;
      KeepEffect(PutFieldSprite(glow), &e.Param2, &e.Reserved32);
    }
    Effect* mass = KeptEffect(e.Param1, e.Reserved23);
    Effect* glow = KeptEffect(e.Param2, e.Reserved32);
    if (t >= 40 && t <= 69 && mass != nullptr) {
      FieldSprite trail;
      trail.Image = 63;
      trail.X = mass->X;
      trail.Y = mass->Y - 40;
      trail.Delay = 1;
      trail.Life = 5;
      trail.Angle = RollRandom(359);
      trail.Scale = mass->ScaleX;
      trail.Alpha = 50;
      trail.Tint = 5;
      trail.VelocityY = -10;
      PutFieldSprite(trail);
    }
    if (t == 41) {
      e.Param3 = massX;
      // The landing point: the mass's x, and y 67 + 210, the drop of 7 pixels a frame over the 30
      // frames 41-70. EndFade holds that y.
      e.EndFade = 67 + 210;
    }
    if (t >= 41 && t <= 70) {
      for (Effect* s : {mass, glow}) {
        if (s == nullptr) continue;
        s->Y += 7;
        s->ScaleX -= 3;
      }
    }
    const int lx = e.Param3, ly = e.EndFade;
    if (t == 69) {
      FieldSprite flash;
      flash.Image = 73;
      flash.Late1 = 75;
      flash.Layer = 4;
      flash.Life = 10;
      flash.X = lx;
      flash.Y = ly + 40;
      flash.Angle = 90;
      flash.Scale = 80;
      flash.Growth = 70;
      flash.EndFade = 99;
      flash.Alpha = 220;
      flash.Tint = 5;
      PutFieldSprite(flash);
      for (int i = 0; i < 2; i++) {
        FieldSprite dust;
        dust.Image = 115;
        dust.Layer = 4;
        dust.Delay = 3;
        dust.Life = 40;
        dust.X = lx;
        dust.Y = ly;
        dust.Scale = 50;
        dust.Growth = 30;
        dust.Alpha = 155;
        dust.Tint = 5;
        dust.Sound = i == 0 ? 106 : 0;
        PutFieldSprite(dust);
      }
    }
    if (t >= 69 && t <= 86) {
      FieldSprite ring;
      ring.Image = 140;
      ring.Late1 = 141;
      ring.Layer = 4;
      ring.Life = 10;
      ring.X = lx;
      ring.Y = ly + 40;
      ring.Scale = RollRandom(10) + 60;
      ring.Growth = RollRandom(10) + 50;
      ring.Alpha = 120;
      PutFieldSprite(ring);
    }
    // Afterimage strength falls 20 a frame, from 200 on 76 to 80 on 82.
    if (t >= 76 && t <= 82) SpawnEnemyAfterimages(e.ActingUnit, 200 - 20 * (t - 76), 4, 1);
    if (t == 76 || t == 82) {
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        if (!IsArtTargetSlot(u, 0)) continue;
        int x = 0, y = 0;
        ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
        // On 76 every valid target is hit through LandArtHit. On 82 each landed one gets a second
        // reaction lasting 21 frames with Param1 3.
        if (t == 76) {
          LandArtHit(u, 0, x, y, 2, 21, -1);
        } else if (HitRecords[u][0].State == 1) {
          const int r = SpawnTargetReaction(u, 0, x, y, 1);
          if (r != kNoEffect) {
            Effects[r].Param1 = 3;
            Effects[r].Duration = 21;
          }
        }
      }
    }
    if (t == 115) Release(e);
    if (t == 120) e.Timer = 300;
    e.Timer++;
  }
  if (e.Timer > 299) e.Id = 0;
}

// The backdrop is shaded 2 over 18-35 and back to 0 on 36. On 18 the target point is kept in
// Param1/Param2, and rings and a double glow are placed there. On 36 a spark burst and flash
// appear, and a landed target gets the support hook when one is set. The glow is cleared on 38.
void UpdateArtEffect110(Effect& e) {
  if (WaitArtTurn(12, 40, 20) == 1) return;
  if (!Held(e)) {
    const int t = e.Timer;
    CastingOpening(t, 0);
    if (t >= 18 && t <= 35) BattleState.BackdropShade = 2;
    if (t == 36) BattleState.BackdropShade = 0;
    Effect* target = ArtBody(TargetUnitSprite);
    const int unit = e.TargetUnit;
    const int landed = IsFieldFighter(unit) && HitRecords[unit][0].State == 1;
    if (t == 18) {
      if (target != nullptr) {
        e.Param1 = target->X - 4;
        // Centred vertically in a 40-pixel cell and 3 up: a body 30 high gives Y + 2.
        e.Param2 = target->Y + (40 - BodyHeight(*target)) / 2 - 3;
      }
      for (int n = 0; n < 6; n++) {
        FieldSprite ring;
        ring.Image = 0;
        ring.Blend = 6;
        ring.X = e.Param1;
        ring.Y = e.Param2;
        ring.Delay = n;
        ring.Life = 8;
        ring.Scale = RandomRange(100, 109);
        ring.Growth = 10;
        ring.Curve = 12;
        ring.Toward = 50;
        ring.Pulse = 2;
        ring.Alpha = 55;
        ring.Sound = n == 0 ? 67 : 0;
        PutFieldSprite(ring);
      }
      const int scale = target != nullptr ? target->ScaleX / 2 : 50;
      for (int dark = 0; dark < 2; dark++) {
        FieldSprite glow;
        glow.Image = 0;
        glow.Blend = dark ? 6 : 5;
        glow.X = e.Param1;
        glow.Y = e.Param2;
        glow.Delay = 5;
        glow.Life = 13;
        glow.Scale = scale + (dark ? 10 : 0);
        glow.StartRamp = 3;
        glow.Pulse = 3;
        glow.EndFade = 99;
        glow.Alpha = dark ? 105 : 205;
        PutFieldSprite(glow);
      }
      // A landed target without a body gets neither the pose nor the miss.
      if (landed && target != nullptr) {
        BodyPose(*target) = 5;
        BodyGlow(*target) = 100;
      } else if (!landed) {
        SpawnMissEffect(unit, -1, 0, 0, 0);
      }
    }
    if (t == 36) {
      FieldSprite spark;
      spark.Image = 142;
      spark.Growth = 10;
      spark.EndFade = 1;
      spark.Alpha = 220;
      for (int i = 0; i < 16; i++) {
        spark.Spin = RandomRange(0, 10);
        spark.Angle = RollRandom(359);
        spark.Sound = i == 0 ? 100 : 0;
        PutDirectedFieldSprite(0, 20, e.Param1 + RandomRange(-4, 4), e.Param2 + RandomRange(-4, 4),
                               0, RandomRange(7, 10), RandomRange(70, 110), -1, spark);
      }
      FieldSprite flash;
      flash.Image = 0;
      flash.X = e.Param1;
      flash.Y = e.Param2;
      flash.Life = 8;
      flash.Scale = 40;
      flash.Growth = 40;
      flash.Alpha = 155;
      PutFieldSprite(flash);
      if (landed && ApplySupportHitHook != nullptr) ApplySupportHitHook(e.ActingUnit, unit, 0);
    }
    if (t == 38 && target != nullptr) BodyGlow(*target) = 0;
    if (t == 45) {
      // Released by hand, not through ReleaseArt: WaitClass is cleared and the actor's Acting flag
      // is reset.
      e.WaitClass = 0;
      if (IsFieldFighter(e.ActingUnit)) BattleUnits[e.ActingUnit].Acting = 0;
    }
    if (t == 50) e.Timer = 300;
    e.Timer++;
  }
  if (e.Timer > 299) e.Id = 0;
}

void UpdateArtEffect111(Effect& e) {
  ApplyDueArtSlots(e);
  if (WaitArtTurn(18, 60, 20) == 1) return;
  if (!Held(e)) {
    const int t = e.Timer;
    CastingOpening(t, 0);
    if (t >= 15 && t <= 34) BattleState.BackdropShade = 1;
    if (t == 16) SpawnMissile(e, 0, 0);
    if (t == 35) Release(e);
    if (t == 40) e.Timer = 300;
    e.Timer++;
  }
  if (e.Timer > 299) e.Id = 0;
}

void UpdateArtEffect113(Effect& e) {
  ApplyDueArtSlots(e);
  if (WaitArtTurn(6, 6, 20) == 1) return;
  if (e.Timer >= 6 && e.Timer <= 40) BattleState.FocusedUnit = e.TargetUnit + 80;
  if (!Held(e)) {
    const int t = e.Timer;
    CastingOpening(t, 0);
    if (t >= 0 && t <= 39) BattleState.BackdropShade = 1;
    if (t == 6) {
      // Six missiles 3 frames apart carry slots 0-5, so they strike 8, 11, ..., 23 frames after
      // timer 6.
      for (int slot = 0; slot < 6; slot++) SpawnMissile(e, 3 * slot, slot);
    }
    if (t == 40) Release(e);
    if (t == 45) e.Timer = 300;
    e.Timer++;
  }
  if (e.Timer > 299) e.Id = 0;
}

namespace {

// One FieldSprite is reused for the three flashes, so fields that are not reset carry over. The
// second and third keep Growth 10 and the tint, and the third keeps EndFade 0. Sounds are 104,
// then 67, then none. Sixteen shards grow toward twice their scale, and 32 small sparks follow.
void MissileImpact(Effect& e, int x, int y) {
  FieldSprite flash;
  flash.X = x;
  flash.Y = y;
  flash.Image = 91;
  flash.Life = 8;
  flash.Scale = 40;
  flash.Growth = 10;
  flash.EndFade = 1;
  flash.Alpha = 250;
  flash.Tint = e.Tint;
  flash.Sound = 104;
  PutFieldSprite(flash);
  flash.Image = 119;
  flash.Life = 10;
  flash.Angle = 90;
  flash.Scale = 30;
  flash.EndFade = 0;
  flash.Alpha = 150;
  flash.Sound = 67;
  PutFieldSprite(flash);
  flash.Image = 0;
  flash.Life = 8;
  flash.Angle = 0;
  flash.Scale = 20;
  flash.Alpha = 120;
  flash.Sound = 0;
  PutFieldSprite(flash);
  for (int i = 0; i < 16; i++) {
    FieldSprite shard;
    shard.Image = i % 2 == 0 ? RollRandom(3) + 3 : RollRandom(2) + 6;
    shard.X = x;
    shard.Y = y;
    shard.Delay = RandomRange(0, 3);
    shard.Life = 8;
    shard.Angle = RollRandom(360);
    shard.Scale = RandomRange(5, 15);
    shard.Growth = RandomRange(3, 7);
    shard.Curve = 13;
    shard.Toward = 2 * shard.Scale;
    shard.EndFade = 11;
    shard.Alpha = 250;
    PutFieldSprite(shard);
  }
  FieldSprite spark;
  spark.Image = 1;
  spark.EndFade = 1;
  spark.Alpha = 200;
  for (int i = 0; i < 32; i++) {
    PutDirectedFieldSprite(0, 5, x, y, 0, RandomRange(12, 17), RandomRange(4, 9), -1, spark);
  }
}

}  // namespace

void UpdateArtEffect112(Effect& e) {
  const int held = Held(e);
  const int t = e.Timer;
  const int image = Handle(kMissileImage);
  if (t == 0 && !held) {
    int w = kCell, h = kCell;
    if (image >= 0) GetImageSize(image, &w, &h);
    // Centred in the 40-pixel cell. With no image handle, w and h stay 40 and nothing shifts.
    e.X += (kCell - w) / 2;
    e.Y += (kCell - h) / 2;
    e.ScaleRate = e.X;
    e.ScaleRateY = e.Y;
    AimAt(e.TargetUnit, -30, -24, 20, &e.ScaleRate, &e.ScaleRateY);
    // Each move covers a sixth of the distance. Moves run on timers 3-8 before the impact check,
    // six in all, so the missile strikes at its aim point, short only by the truncation.
    e.VelocityX = (e.ScaleRate - e.X) / 6;
    e.VelocityY = (e.ScaleRateY - e.Y) / 6;
    PlayFieldSound(72);
  }
  const int sprayX = e.Mirror == 1 ? e.X : e.X + 30, sprayY = e.Y + 8;
  if (t == 0 && !held) {
    FieldSprite puff;
    puff.Image = 0;
    puff.X = sprayX;
    puff.Y = sprayY;
    puff.Life = 6;
    puff.Scale = 20;
    puff.Growth = 10;
    puff.Alpha = 100;
    puff.Tint = e.Tint;
    PutFieldSprite(puff);
    FieldSprite spark;
    spark.Image = 137;
    spark.EndFade = 1;
    spark.Alpha = 220;
    for (int i = 0; i < 16; i++) {
      PutDirectedFieldSprite(0, 6, sprayX, sprayY, 0, RandomRange(6, 8), RandomRange(6, 16), -1,
                             spark);
    }
  }
  if (t >= 3 && t <= 99 && !held) {
    FieldSprite spark;
    spark.Image = 1;
    spark.EndFade = 1;
    spark.Alpha = 200;
    for (int i = 0; i < 8; i++) {
      PutDirectedFieldSprite(2, 5, sprayX, sprayY, 0, RandomRange(6, 9), RandomRange(3, 8), -1,
                             spark);
    }
    e.X += e.VelocityX;
    e.Y += e.VelocityY;
  }
  if (t >= 0 && t <= 102 && image >= 0) {
    double scale = e.ScaleX / 100.0;
    // Scale grows in over timers 0-2 and shrinks out over 100-102 in quarters, and pulses 10 %
    // larger on phase 0 in flight.
    if (t == 0 || t == 102) scale *= 0.25;
    if (t == 1 || t == 101) scale *= 0.5;
    if (t == 2 || t == 100) scale *= 0.75;
    if (t >= 3 && t <= 99 && e.Phase == 0) scale *= 1.1;
    DrawImageRotated(e.Blend, e.Mirror == 1 ? e.X - 30 : e.X, e.Y, 240, image, e.Mirror, e.Angle,
                     scale);
  }
  if (t == kMissileImpact && !held) {
    const int unit = e.TargetUnit;
    const int slot = e.Param2;
    const int x = e.X + 10, y = e.Y + 8;
    if (IsFieldFighter(unit) && slot >= 0 && slot < kHitRecordSlots &&
        HitRecords[unit][slot].State == 1) {
      MissileImpact(e, x, y);
      if (HitRecords[unit][slot].Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
      SpawnTargetReaction(unit, slot, x, y, 0);
      // A landed missile jumps to 99, so its flight stops and it shrinks away over 100-102. A miss
      // jumps to 89 and flies ten more frames before shrinking. A unit that is not a fighter, or a
      // slot out of range, takes the miss path. The record is freed once the timer passes 104.
      e.Timer = 99;
    } else {
      SpawnMissEffect(unit, 0, slot, 0, y);
      e.Timer = 89;
    }
  }
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 2);
  }
  if (e.Timer > 104) e.Id = 0;
}

/*
 * Updaters for the dash arts 132, 133, 134 and 140, with a charging burst that other files can use
 * too. Each updater returns while WaitArtTurn gives 1. When not held, it walks the actor up until
 * the timer becomes 100 (140 has no walk), runs its frame-keyed steps, and calls Advance to move
 * Phase and Timer. The updater releases the art, then jumps the timer to 200, after which the
 * record's Id is cleared. Art 133 keeps its arc effect by index and stamp in Param1 and Reserved23
 * from frame 110 to 114, detaching it from the actor when the backward flip starts.
 */
#include "effects/arts/dash_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/field_art_kit.h"
#include "effects/arts/rush_trails.h"
#include "effects/effect_kit.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "effects/weapon_strikes.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"

namespace {

constexpr int kBack = 1;  // AllocateEffect from the back of the pool

int Held(const Effect& e) { return e.HoldMark != 0; }

void Release(Effect& e) { ReleaseArt(e, 0); }

// The walk up to (x, y) at speed; the timer jumps to 100 on arrival (no
// target body: at once).
int Approach(Effect& e, int speed, int x, int y, int haveTarget) {
  e.VelocityX = speed;
  e.VelocityY = speed;
  if (!haveTarget || MoveSpriteTowardPoint(CurrentEffectIndex, x, y, 0, e.Timer) == 1) {
    e.Timer = 100;
    return 1;
  }
  return 0;
}

void Advance(Effect& e) {
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

// Slot 0 of every target of 133 at its point (-3, -3 from the impact cell).
void DashHits() {
  // Every unit targeted in slot 0 is struck. The found impact point is shifted 3 right and 3 up;
  // without one, the point stays 0, 0. Only hits get the spark and sound 90, but LandArtHit runs
  // for hits and misses alike.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, 0)) continue;
    int x = 0, y = 0;
    if (ArtImpactPoint(BattleUnits[u].SpriteEffect, &x, &y)) {
      x += 3;
      y -= 3;
    }
    if (HitRecords[u][0].State == 1) {
      const int flash = SpawnStrikeSpark047(x, y, 50, -1, 8, 76);
      if (flash != kNoEffect) Effects[flash].StartSound = 90;
      FieldSprite spark;
      spark.Image = 111;
      spark.X = x;
      spark.Y = y;
      spark.Angle = RollRandom(359);
      spark.Scale = RandomRange(30, 40);
      spark.Growth = 30;
      spark.Alpha = 150;
      spark.Tint = 5;
      spark.Life = 6;
      PutFieldSprite(spark);
    }
    LandArtHit(u, 0, x, y, 1, 17, -1);
  }
}

// 133's moves after the arrival; the actor ends where it arrived.
void DashMoves(Effect& e, Effect& actor) {
  // `forward` is +1 for mirror 1. The moves are: back 10 at frame 101, forward 90 over 111-113,
  // back 48 and up 40 over 114-121, then back 32 and down 40 over 122-129. The net move is zero.
  // The angle rises from 280 by 80 to 360 before being reset to 0.
  const int t = e.Timer;
  const int forward = actor.Mirror == 1 ? 1 : -1;
  if (t == 101) {
    actor.X -= 10 * forward;
    actor.Angle = 350;
    BodyPose(actor) = 28;
  }
  if (t == 110) {
    FieldSprite arc;
    arc.Image = 126;
    arc.Late1 = 127;
    arc.Late2 = 128;
    arc.Life = 12;
    arc.X = actor.Mirror == 1 ? 40 : -40;
    arc.Mirror = actor.Mirror;
    arc.Scale = 70;
    arc.Pulse = 1;
    arc.Alpha = 150;
    arc.Tint = 76;
    arc.Sound = 72;
    const int index = PutFieldSprite(arc);
    if (index != kNoEffect) {
      Effects[index].PositionMode = 3;
      Effects[index].ActingUnit = e.ActingUnit;
    }
    // The index and stamp are stored even when the pool made nothing, and KeptEffect is later
    // asked for the record by them.
    KeepEffect(index, &e.Param1, &e.Reserved23);
  }
  if (t >= 111 && t <= 113) {
    actor.X += 30 * forward;
    actor.Angle = 280;
    BodyPose(actor) = 26;
  }
  if (t == 114) {
    // At frame 114 the arc's offsets have the actor's position added and its PositionMode becomes
    // 0, so it stays behind while the actor flips back.
    if (Effect* arc = KeptEffect(e.Param1, e.Reserved23)) {
      arc->X += actor.X;
      arc->Y += actor.Y;
      arc->PositionMode = 0;
    }
  }
  if (t >= 114 && t <= 121) {
    actor.X -= 6 * forward;
    actor.Angle += 10;
    actor.Y -= 5;
  }
  if (t == 122) actor.Angle = 0;
  if (t >= 122 && t <= 129) {
    actor.X -= 4 * forward;
    actor.Y += 5;
  }
}

void ThrustFlash(const Effect& actor) {
  FieldSprite flash;
  flash.Image = 91;
  flash.X = actor.Mirror == 1 ? actor.X + 17 : actor.X;
  flash.Y = actor.Y - 4;
  flash.Mirror = actor.Mirror;
  flash.Scale = 25;
  flash.Pulse = 1;
  flash.EndFade = 99;
  flash.Alpha = 220;
  flash.Tint = 9;
  flash.Life = 6;
  flash.Delay = 2;
  flash.Sound = 104;
  // The flash moves 20 pixels per frame in the thrust's direction.
  flash.VelocityX = actor.Mirror == 1 ? 20 : -20;
  PutFieldSprite(flash);
}

void ThrustHit(const Effect& e) {
  const int unit = e.TargetUnit;
  // Units outside the art range get no flash and no hit.
  if (unit < kFirstArtUnit || unit > kLastArtUnit) return;
  int x = 0, y = 0;
  Effect* target = ArtBody(TargetUnitSprite);
  ArtImpactPoint(TargetUnitSprite, &x, &y);
  Effect* actor = ArtBody(ActingUnitSprite);
  if (HitRecords[unit][0].State == 1 && target != nullptr) {
    const int w = BodyWidth(*target), h = BodyHeight(*target);
    FieldSprite flash;
    flash.Image = 0;
    flash.X = x;
    flash.Y = y;
    flash.Mirror = actor != nullptr ? actor->Mirror : 0;
    flash.Scale = h + 10;
    flash.Pulse = 1;
    flash.EndFade = 6;
    flash.Alpha = 200;
    flash.Tint = 9;
    flash.Life = 12;
    flash.Sound = 61;
    PutFieldSprite(flash);
    // Twelve shards scattered within the target body's width and height on each side of the impact
    // point.
    for (int i = 0; i < 12; i++) {
      FieldSprite shard;
      shard.Image = 149;
      shard.Late1 = 150;
      shard.Late2 = 151;
      shard.X = x + 2 * (RollRandom(w) - w / 2);
      shard.Y = y + 2 * (RollRandom(h) - h / 2);
      shard.Angle = RollRandom(360);
      shard.Scale = 50 + RollRandom(50);
      shard.Pulse = 1;
      shard.Alpha = 220;
      shard.Tint = 9;
      shard.Life = 6 + RollRandom(3);
      shard.Delay = RollRandom(5);
      PutFieldSprite(shard);
    }
  }
  int r = kNoEffect;
  // The hit lands whatever its state; any reaction made gets Param2 115 and Param3 1.
  LandArtHit(unit, 0, x, y, 2, 16, 0, &r);
  if (r != kNoEffect) {
    Effects[r].Param2 = 115;
    Effects[r].Param3 = 1;
  }
}

// One stroke of 140 on every target of slot s.
void LightningStroke(int s) {
  // Units without a body only get ShowArtImpact. For each other unit targeted in slot s, the
  // column is centred on the body: a 20-wide body gives x = X + 10 - 6 = X + 4. The twenty
  // segments stack upward 20 pixels apart from the pool's back, and only the first plays sound
  // 111.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, s)) continue;
    Effect* body = ArtBody(BattleUnits[u].SpriteEffect);
    if (body == nullptr) {
      ShowArtImpact(u, s, -1);
      continue;
    }
    const int x = body->X + (40 - BodyWidth(*body)) / 2 - 6;
    const int y = BodyShadowY(*body) + (40 - BodyHeight(*body)) / 2;
    for (int j = 0; j < 20; j++) {
      FieldSprite seg;
      seg.Image = 153;
      seg.X = x;
      seg.Y = y - 20 * j;
      seg.Angle = RollRandom(359);
      seg.Scale = 100 + RollRandom(30);
      seg.Growth = 5;
      seg.Pulse = 1;
      seg.EndFade = 5;
      seg.Alpha = 150;
      seg.Tint = 14;
      seg.Delay = j / 2;
      seg.Life = 15 - j;
      seg.Sound = j == 0 ? 111 : 0;
      PutFieldSprite(seg, kBack);
    }
    for (int i = 0; i < 5; i++) {
      FieldSprite spark;
      spark.Image = 63;
      spark.X = x - 30 + RollRandom(60);
      spark.Y = y - 20 + RollRandom(40);
      spark.Angle = RollRandom(359);
      spark.Scale = 100 + RollRandom(30);
      spark.Growth = 40;
      spark.Alpha = 100;
      spark.Life = 6 + RollRandom(3);
      PutFieldSprite(spark, kBack);
    }
    const HitRecord& h = HitRecords[u][s];
    // A hit gets any condition effects and a reaction in motion 3 for 10 frames; a miss gets the
    // miss effect for slot s.
    if (h.State == 1) {
      if (h.Condition1 > 0) SpawnHitConditionEffects(u, x, y, s);
      const int r = SpawnTargetReaction(u, s, x, y, 0);
      if (r != kNoEffect) {
        Effects[r].Duration = 10;
        Effects[r].Param1 = 3;
        Effects[r].EndFade = 35;
      }
    } else {
      SpawnMissEffect(u, -1, s, 0, 0);
    }
  }
}

}  // namespace

void SpawnChargingBurst(int image, int tint) {
  int x = 0, y = 0;
  // Nothing is spawned when the actor has no impact point.
  if (!ArtImpactPoint(ActingUnitSprite, &x, &y)) return;
  // Six bands, one per frame over delays 0-5, each shrinking from scale 300 toward 100. The glow
  // follows at delay 9.
  for (int i = 0; i < 6; i++) {
    FieldSprite band;
    band.Image = image;
    band.X = x;
    band.Y = y;
    band.Scale = 300;
    band.Toward = 100;
    band.Growth = 10;
    band.Curve = 12;
    band.EndFade = 99;
    band.Alpha = 50;
    band.Tint = tint;
    band.Life = 6;
    band.Delay = i;
    PutFieldSprite(band, kBack);
  }
  FieldSprite glow;
  glow.Image = 0;
  glow.X = x;
  glow.Y = y;
  glow.Scale = 50;
  glow.Growth = 10;
  glow.Alpha = 150;
  glow.Tint = tint;
  glow.Life = 8;
  glow.Delay = 9;
  PutFieldSprite(glow, kBack);
}

void UpdateArtEffect132(Effect& e) {
  // Due slots are applied before the wait check, so this runs even on frames where the updater
  // then returns.
  ApplyDueArtSlots(e);
  if (WaitArtTurn(107, 112, 20) == 1) return;
  if (!Held(e)) {
    // During frames 0-99, the timer jumps to 100 once RunUpToTarget reports arrival.
    if (e.Timer >= 0 && e.Timer < 100 && RunUpToTarget(e, 20, -1) == 1) e.Timer = 100;
    const int t = e.Timer;
    if (t == 101) {
      // The strike lands slot 0 on its own frame 4, also when the pool has
      // no record for it.
      WeaponStrike strike{};
      strike.Duration = 6;
      strike.FlashTint = 4;
      strike.FlashScale = 150;
      strike.FlashSound = 82;
      strike.FlashDuration = 8;
      strike.SparkTint = 76;
      strike.SparkScale = 45;
      strike.SparkSound = 81;
      strike.SparkDuration = 7;
      strike.Slot = 0;
      strike.Dodge = -1;
      strike.LandOnImpactFrame = 1;
      SpawnWeaponStrike(47, strike);
    }
    if (t == 107) Release(e);
    if (t == 112) e.Timer = 200;
    Advance(e);
  }
  if (e.Timer > 199) e.Id = 0;
}

void UpdateArtEffect133(Effect& e) {
  if (WaitArtTurn(110, 0, 25) == 1) return;
  const int held = Held(e);
  if (e.Timer == 135) Release(e);  // also while held
  // The focus on the actor's unit is set only on unheld frames 111-130.
  if (e.Timer >= 111 && e.Timer <= 130 && !held) BattleState.FocusedUnit = e.ActingUnit + 80;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  if (!held) {
    if (e.Timer >= 0 && e.Timer < 100) {
      // The actor stops 80 pixels beside the target at y 292 and is moved down 1 on arrival.
      const int x = target == nullptr ? 0 : target->Mirror == 1 ? target->X + 80 : target->X - 80;
      if (Approach(e, 25, x, 292, target != nullptr) && actor != nullptr) actor->Y += 1;
    }
    if (actor != nullptr) DashMoves(e, *actor);
    // DashHits runs at frame 113, the last forward frame of DashMoves.
    if (e.Timer == 113) DashHits();
    if (e.Timer == 140) e.Timer = 200;
    Advance(e);
  }
  if (e.Timer > 199) e.Id = 0;
}

void UpdateArtEffect134(Effect& e) {
  if (WaitArtTurn(115, 125, 20) == 1) return;
  const int held = Held(e);
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  if (e.Timer == 100 && actor != nullptr) BodyPose(*actor) = 6;  // also while held
  if (!held) {
    if (e.Timer >= 0 && e.Timer < 100) {
      // The actor stops 100 pixels beside the target, one pixel lower, and takes pose 6 on
      // arrival.
      const int x = target == nullptr ? 0 : target->Mirror == 1 ? target->X + 100 : target->X - 100;
      if (Approach(e, 20, x, target != nullptr ? target->Y + 1 : 0, target != nullptr) &&
          actor != nullptr) {
        BodyPose(*actor) = 6;
      }
    }
    const int t = e.Timer;
    if (t >= 100 && t <= 126) BattleState.BackdropShade = 1;
    if (t == 101) {
      PlayFieldSound(71);
      SpawnChargingBurst(155, 10);
    }
    // Frame 113 spawns a dodge record with wait class 2, Param1 3 and the target's mirror, then
    // the thrust flash; the hit follows at frame 120.
    if (t == 113 && actor != nullptr) {
      const int dodge = SpawnEffectRecord(kDodgeEffectId, 1, 0);
      if (dodge != kNoEffect) {
        Effect& d = Effects[dodge];
        d.WaitClass = 2;
        d.ActingUnit = e.ActingUnit;
        d.Param1 = 3;
        d.Mirror = target != nullptr ? target->Mirror : 0;
      }
      ThrustFlash(*actor);
    }
    if (t == 120) ThrustHit(e);
    if (t == 122 && actor != nullptr) BodyPose(*actor) = 28;
    // The shade is cleared at frame 127 together with the release; otherwise frames 100-126 would
    // have left it at 1.
    if (t == 127) {
      BattleState.BackdropShade = 0;
      Release(e);
    }
    if (t == 132) e.Timer = 200;
    Advance(e);
  }
  if (e.Timer > 199) e.Id = 0;
}

void UpdateArtEffect140(Effect& e) {
  if (WaitArtTurn(18, 18, 20) == 1) return;
  const int held = Held(e);
  Effect* actor = ArtBody(ActingUnitSprite);
  if (e.Timer == 0 && actor != nullptr) BodyPose(*actor) = 6;  // also while held
  if (!held) {
    const int t = e.Timer;
    if (t >= 0 && t <= 89) BattleState.BackdropShade = 1;
    if (t >= 18 && t <= 89) BattleState.FocusedUnit = 99;
    if (t == 1) {
      PlayFieldSound(71);
      SpawnChargingBurst(154, 14);
    }
    // Strokes fall on frames 30, 40, … 80, one per slot from 0 to 5.
    if (t >= 30 && t <= 80 && t % 10 == 0) LightningStroke((t - 30) / 10);
    // At frame 90, every unit targeted in any of slots 0-5 that has a body is set back to pose 1,
    // before the shade is cleared and the art released.
    if (t == 90) {
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        bool struck = false;
        for (int s = 0; s < 6; s++) struck = struck || IsArtTargetSlot(u, s);
        Effect* body = struck ? ArtBody(BattleUnits[u].SpriteEffect) : nullptr;
        if (body != nullptr) BodyPose(*body) = 1;
      }
      BattleState.BackdropShade = 0;
      Release(e);
    }
    if (t == 95) e.Timer = 200;
    Advance(e);
  }
  if (e.Timer > 199) e.Id = 0;
}

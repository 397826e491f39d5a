/*
 * Updaters for the close-combat arts 215, 216, 225 and 228, with weapon-dependent sparks that
 * other files can use too. Each updater returns while WaitArtTurn gives 1. When not held, it walks
 * the actor up during frames 0-99 (228 heads for a fixed field point instead) and runs its Steps
 * function, keyed on e.Timer from frame 100. Each Steps function releases the art and then sets
 * the timer to kEndTimer, after which the record's Id is cleared. Weapon type 4 (kAxe) switches
 * sounds and spark shapes throughout.
 */
#include "effects/arts/close_combat_arts.h"

#include <cstdlib>

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/rush_trails.h"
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
#include "model/master_data.h"

namespace {

// Once the timer passes 199, End (or AdvanceArt in 215) clears the record's Id.
constexpr int kEndTimer = 200;
constexpr int kAxe = 4;

int Held(const Effect& e) { return e.HoldMark != 0; }

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// The walk of frames 0-99 at speed to the side of the target body (40 pixels
// before its face, one lower); without a target body the actor stays put.
void ApproachSide(Effect& e, int speed) {
  // Without a target body, the approach point is the actor's own place, so the actor does not
  // move.
  const Effect* target = ArtBody(TargetUnitSprite);
  const Effect* actor = ArtBody(ActingUnitSprite);
  if (target == nullptr) {
    if (actor != nullptr) ApproachArtPoint(e, actor->X, actor->Y, speed);
    return;
  }
  ApproachArtPoint(e, target->X + (target->Mirror == 1 ? 40 : -40), target->Y + 1, speed);
}

// The afterimage the dashing actor leaves behind.
void Trail() {
  // Called every frame of a range, so the afterimages form a trail.
  if (const Effect* body = ArtBody(ActingUnitSprite))
    SpawnAfterimageTrail(*body, ActingUnit, 4, 100);
}

// The strike point of the target (the actor's own place without a target).
void StrikePoint(int* x, int* y) {
  *x = 0;
  *y = 0;
  // When no strike point is found, the actor's place is used, or 0, 0 when there is no actor body
  // either.
  if (ArtStrikePoint(TargetUnitSprite, x, y)) return;
  if (const Effect* body = ArtBody(ActingUnitSprite)) {
    *x = body->X;
    *y = body->Y;
  }
}

// Slot of the target struck at the strike point: the weapon's spark at the
// angle on a landed hit, the reaction's motion 2, a miss with dodge 0.
void WeaponStrike(int slot, int angle) {
  int x = 0, y = 0;
  StrikePoint(&x, &y);
  int reaction = kNoEffect;
  // The spark callback runs at the hit point; afterwards any reaction record made is switched to
  // motion 2.
  ShowArtHit(
      TargetUnit, slot, x, y, 0, 0, 0, [&](int px, int py) { SpawnWeaponTypeSpark(px, py, angle); },
      &reaction);
  if (IsEffectIndex(reaction)) Effects[reaction].Param1 = 2;
}

void End(Effect& e) {
  if (e.Timer > 199) e.Id = 0;
}

// ---- 215

// The flash of a jitter step: mirrored against the body (1) or with it (0).
void FlurryFlash(int against, int angle) {
  // The offset depends on the actor's mirror. Against = 1 draws the flash facing the other way.
  const int mirror = ActorMirror();
  ArtFlash f;
  f.Life = 8;
  f.OffsetX = mirror == 1 ? -15 : -50;
  f.Mirror = against ? 1 - mirror : mirror;
  f.Image = 131;
  f.Tint = 76;
  f.Scale = 80;
  f.Angle = angle;
  f.Sound = ActorWeaponType() == kAxe ? 82 : 50;
  f.EndFade = 1;
  SpawnArtFlash(f);
}

void Steps215(Effect& e) {
  const int t = e.Timer;
  if (t <= 113) Trail();
  if (t == 100) Sound(52);
  if (t >= 102 && t <= 113) {
    // Over frames 102-113, even frames step -10 and odd frames +10, six of each, so the jitter
    // ends where it began.
    MoveActorBack(t % 2 == 0 ? -10 : 10);
    if (t == 102) SetActorPose(12);
    if (t == 103) SetActorPose(13);
    if (t == 108) SetActorPose(14);
    if (t == 109) SetActorPose(15);
  }
  if (t == 103 || t == 109) FlurryFlash(1, t == 103 ? 340 : 350);
  if (t == 105 || t == 111) FlurryFlash(0, t == 105 ? 120 : 110);
  if (t == 107 || t == 113) FlurryFlash(0, t == 107 ? 170 : 160);
  // Frames 119-124 strike slots 0-5, one slot per frame. The row is (t - 119) mod 3 and the column
  // is the mirror, which must be 0 or 1. For example, t = 121 strikes slot 2 at 90, or at 270 when
  // mirrored.
  if (t >= 119 && t <= 124) {
    static const int kAngles[3][2] = {{70, 290}, {350, 10}, {90, 270}};
    WeaponStrike(t - 119, kAngles[(t - 119) % 3][ActorMirror()]);
  }
  if (t == 129) ReleaseArt(e, 0);
  if (t == 134) e.Timer = kEndTimer;
}

// ---- 216

void Whirl(Effect& e, Effect& body) {
  // Cycle 0 picks a vertical step of -7 to 8. Cycles 1 and 2 flip the mirror and move by that step
  // down and then back up, so each three-frame cycle ends at the starting height.
  switch (e.Cycle) {
    case 0:
      BodyPose(body) = 9;
      e.VelocityY = RandomRange(0, 15) - 7;
      break;
    case 1:
      BodyPose(body) = 24;
      body.Mirror = IncrementWrapped(body.Mirror, 1);
      body.Y += e.VelocityY;
      break;
    default:
      BodyPose(body) = 24;
      body.Mirror = IncrementWrapped(body.Mirror, 1);
      body.Y -= e.VelocityY;
      break;
  }
}

void Steps216(Effect& e) {
  const int t = e.Timer;
  Effect* body = ArtBody(ActingUnitSprite);
  if (t == 101) Sound(52);
  if (t >= 105 && t <= 126) BattleState.BackdropShade = 2;
  if (t <= 119) Trail();
  if (t == 101) SetActorPose(12);
  if (t >= 105 && t <= 121 && body != nullptr) Whirl(e, *body);
  if (t == 125) SetActorPose(13);
  // One flame set per frame from 105 to 122, keyed on Phase, which advances only after frame 105.
  if (t >= 105 && t <= 122) {
    FlameSet f;
    f.Scale1 = 150;
    f.Scale2 = 100;
    f.Scale3 = 50;
    f.Sound = 50;
    f.PositionMode = 2;
    f.Pulse = ActorWeaponType() == kAxe ? 82 : 0;
    SpawnFlameSet(f, e.Phase);
  }
  // Strikes land on frames 107, 110, … 122, hitting slots 0 to 5 at random angles.
  if (t >= 107 && t <= 122 && (t - 107) % 3 == 0) WeaponStrike((t - 107) / 3, RollRandom(360));
  if (t == 127) ReleaseArt(e, 1);
  if (t == 132) e.Timer = kEndTimer;
}

// ---- 225

void Steps225(Effect& e) {
  const int t = e.Timer;
  const int mirror = ActorMirror();
  // Step back 10 and wind up at frame 100; step forward 10 with a flash on layer 3 at frame 115;
  // the hit lands two frames later.
  if (t == 100) {
    MoveActorBack(-10);
    SetActorPose(26);
  }
  if (t >= 100 && t <= 115) {
    if (const Effect* body = ArtBody(ActingUnitSprite)) {
      FlameSet f;
      f.X = body->X - (mirror == 1 ? 0 : 5);
      f.Y = body->Y - 5;
      f.Scale1 = 60;
      f.Scale2 = 40;
      f.Scale3 = 20;
      f.Tint = 76;
      f.Sound = 82;
      f.Mirror = mirror;
      f.Angle = 270;
      SpawnFlameSet(f, e.Phase);
    }
  }
  if (t == 115) {
    MoveActorBack(10);
    SetActorPose(27);
    ArtFlash f;
    f.Life = 8;
    f.OffsetX = mirror == 1 ? 5 : -15;
    f.OffsetY = 5;
    f.Mirror = mirror;
    f.Image = 103;
    f.Tint = 76;
    f.Scale = 160;
    f.Sound = 82;
    f.EndFade = 1;
    const int flash = SpawnArtFlash(f);
    if (flash != kNoEffect) Effects[flash].Layer = 3;
  }
  if (t == 117) {
    int x = 0, y = 0;
    // The area point comes first, then the strike point as a fallback.
    if (!ArtAreaPoint(TargetUnitSprite, &x, &y)) StrikePoint(&x, &y);
    ShowArtHit(TargetUnit, 0, x, y, 3, 16, -1, [](int px, int py) {
      const int flash = SpawnStrikeSpark047(px, py, 70, -1, 8, 76);
      if (flash != kNoEffect) Effects[flash].StartSound = 97;
      ArtSprite s;
      s.Image = 111;
      s.Life = 8;
      s.Angle = RandomRange(0, 359);
      s.Scale = RandomRange(20, 30);
      s.Growth = 20;
      s.Alpha = 150;
      s.Tint = 5;
      PlaceArtSprite(px, py, s);
    });
  }
  if (t == 127) ReleaseArt(e, 0);
  if (t == 132) e.Timer = kEndTimer;
}

// ---- 228

void Smash(int actor) {
  // The centre x is 480 for acting units 7 and up, and 298 otherwise.
  const int c = actor >= 7 ? 480 : 298;
  ArtSprite piece;
  piece.Image = 139;
  piece.Blend = 4;
  piece.Life = 18;
  piece.EndFade = 1;
  piece.Alpha = 250;
  // Twenty pieces fly up within 100 pixels of the centre, starting at y 242-341, with up to 7
  // frames of delay.
  for (int k = 0; k < 20; k++) {
    piece.Delay = RandomRange(0, 7);
    piece.Angle = RollRandom(360);
    piece.Scale = 70 + RollRandom(80);
    piece.VelocityY = -RandomRange(0, 10) - 5;
    const int x = c + RollRandom(200) - 100;
    PlaceArtSprite(x, 242 + RollRandom(100), piece);
  }
  ArtSprite column;
  column.Image = 137;
  column.DrawKind = 2;
  column.Scale = 360;
  column.TargetScale = 200;
  column.Curve = 11;
  column.Pulse = 1;
  column.Alpha = 80;
  column.PlainAlpha = 30;
  column.Tint = 5;
  // Fourteen column sprites stacked upward from y 352 to 92, 20 pixels apart. Their delays grow
  // and their lives shrink by one every four sprites, and only the first one plays sound 73.
  for (int k = 0; k < 14; k++) {
    column.Delay = k / 4;
    column.Life = 18 - k / 4;
    column.StartSound = k == 0 ? 73 : 0;
    PlaceArtSprite(c, 352 - 20 * k, column);
  }
  ArtSprite ring;
  ring.Image = 119;
  ring.Layer = 3;
  ring.Life = 10;
  ring.Scale = 50;
  ring.Growth = 70;
  ring.Alpha = 80;
  ring.Tint = 72;
  for (int i = 0; i < 4; i++) {
    ring.Delay = i;
    ring.Angle = 350 + RollRandom(20);
    PlaceArtSprite(c, 312, ring);
  }
}

void Gather228(int t) {
  int gx = 0, gy = 0;
  // Without a gathering point, neither the streaks nor the glow appear.
  if (!ArtGatheringPoint(ActingUnit, 40, &gx, &gy)) return;
  if (t >= 105 && t <= 125) SpawnConvergingStreaks(8, 12, 0, gx, gy, 20, 70, 90, 10, 72);
  if (t == 105) {
    ArtSprite glow;
    glow.Image = 1;
    glow.Delay = 5;
    glow.Life = 35;
    glow.Scale = 10;
    glow.Growth = 5;
    glow.Curve = 13;
    glow.TargetScale = 80;
    glow.StartRamp = 1;
    glow.Pulse = 1;
    glow.EndFade = 6;
    glow.Tint = 72;
    glow.Layer = 3;
    glow.Alpha = 240;
    PlaceArtSprite(gx, gy, glow);
    // The same glow is placed a second time on layer 2 at alpha 50, under the bright layer 3 copy.
    glow.Layer = 2;
    glow.Alpha = 50;
    PlaceArtSprite(gx, gy, glow);
  }
}

void Steps228(Effect& e) {
  if (e.Timer == 0) FaceActorAndTarget();
  // Called on every frame, before the timed steps. The point is a fixed field place that depends
  // only on the actor's mirror.
  ApproachArtPoint(e, ActorMirror() == 1 ? 390 : 378, 292, 20);
  const int t = e.Timer;
  if (t == 105 || t == 115 || t == 125 || t == 135) Sound(69);
  if (t >= 100 && t <= 169) BattleState.BackdropShade = 1;
  if (t == 101) SetActorPose(3);
  if (t == 142) {
    SetActorPose(9);
    MoveActorBack(5);
  }
  if (t == 143) {
    SetActorPose(0);
    // Frames 143 and 145 each turn the actor once, so it faces its first direction again at the
    // blow.
    TurnActor();
  }
  if (t == 144) SetActorPose(9);
  if (t == 145) {
    SetActorPose(11);
    TurnActor();
    MoveActorBack(-10);
  }
  if (t == 146) SetActorPose(10);
  Gather228(t);
  if (t == 145) {
    const Effect* body = ArtBody(ActingUnitSprite);
    const int mirror = ActorMirror();
    ArtFlash f;
    f.Life = 8;
    f.OffsetX = mirror == 1 ? 10 : -45;
    f.OffsetY = -10;
    f.Mirror = mirror == 1 ? 0 : 1;
    f.Image = 51;
    f.Tint = 72;
    f.Angle = 160;
    f.Sound = 82;
    f.EndFade = 1;
    SpawnArtFlash(f);
    if (body != nullptr) {
      ArtSprite s;
      s.Image = 140;
      s.LateImage1 = 141;
      s.Layer = 3;
      s.Life = 8;
      s.Scale = 30;
      s.Growth = 10;
      s.Alpha = 150;
      s.PlainAlpha = 100;
      s.Tint = 71;
      PlaceArtSprite(body->X - 4, body->Y + 16, s);
    }
  }
  // The smash effect comes at frame 147 and the area hits one frame later, at 148.
  if (t == 147) Smash(ActingUnit);
  if (t == 148) LandAreaHits(0, 3, 20, -1);
  if (t == 170) ReleaseArt(e, 1);
  if (t == 175) e.Timer = kEndTimer;
}

}  // namespace

int ActorWeaponType() {
  // Item 0 means no weapon, which gives type 0.
  const int item = UnitWeaponItem(ActingUnit);
  return item != 0 ? ItemDefinitions[item].Type : 0;
}

void SpawnWeaponTypeSpark(int x, int y, int angle) {
  const int type = ActorWeaponType();
  int flash = kNoEffect;
  int sound = 0;
  // Types 1-3 use the hit spark burst with sound 54, the axe uses spark 039 with sound 84, and
  // type 7 uses spark 043 with sound 85, ignoring the angle. Other types get no spark, but the
  // streak below is placed for every type.
  if (type >= 1 && type <= 3) {
    flash = SpawnHitSparkBurst(x, y, 70, -1, 8, 76, angle, 0);
    sound = 54;
  } else if (type == kAxe) {
    flash = SpawnStrikeSpark039(x, y, 30, -1, 8, 76, angle, 0);
    sound = 84;
  } else if (type == 7) {
    flash = SpawnStrikeSpark043(x, y, 40, -1, 8, 76, 0, 0);
    sound = 85;
  }
  if (flash != kNoEffect) {
    Effects[flash].ScaleRate = 5;
    Effects[flash].StartSound = sound;
  }
  ArtSprite streak;
  streak.Image = 119;
  streak.Life = 8;
  streak.Scale = 20;
  streak.Growth = 40;
  streak.Angle = RollRandom(360);
  streak.Alpha = 150;
  streak.PlainAlpha = 100;
  streak.Tint = 76;
  PlaceArtSprite(x, y, streak);
}

void UpdateArtEffect215(Effect& e) {
  if (WaitArtTurn(103, 122, 10) == 1) return;
  if (!Held(e)) {
    ApproachSide(e, 30);
    Steps215(e);
  }
  AdvanceArt(e, 3, 199);
}

void UpdateArtEffect216(Effect& e) {
  if (WaitArtTurn(103, 127, 10) == 1) return;
  if (!Held(e)) {
    ApproachSide(e, 30);
    Steps216(e);
    // Phase and Cycle advance only past frame 105, so the whirl starts at cycle 0.
    if (e.Timer > 105) {
      e.Phase = IncrementWrapped(e.Phase, 5);
      e.Cycle = IncrementWrapped(e.Cycle, 2);
    }
    e.Timer++;
  }
  End(e);
}

void UpdateArtEffect225(Effect& e) {
  if (WaitArtTurn(107, 112, 20) == 1) return;
  if (!Held(e)) {
    ApproachSide(e, 20);
    Steps225(e);
    if (e.Timer > 100) e.Phase = IncrementWrapped(e.Phase, 5);
    e.Timer++;
  }
  End(e);
}

void UpdateArtEffect228(Effect& e) {
  if (WaitArtTurn(145, 0, 20) == 1) return;
  // The focus is set before the hold check, so it covers frames 145-170 even while the record is
  // held.
  if (e.Timer >= 145 && e.Timer <= 170) BattleState.FocusedUnit = 99;
  if (!Held(e)) {
    Steps228(e);
    e.Timer++;
  }
  End(e);
}

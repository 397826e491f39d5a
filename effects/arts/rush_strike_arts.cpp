/*
 * Drives six melee arts frame by frame. Each of UpdateArtEffect068 to 072 hands RunArtFrame a
 * callback keyed on e.Timer. In that callback, Approach walks the body beside the target while the
 * timer is below 100 and Trail leaves afterimages. Fixed timer values then set poses, flashes,
 * shading and hits, call ReleaseArt, and finally set the timer to 200. Art 72 hands its slashes to
 * six art-73 records spawned with staggered negative timers. UpdateArtEffect073 counts each of
 * those up itself, placing a line at 0, hitting at 2 and clearing Id once Timer reaches Duration.
 */
#include "effects/arts/rush_strike_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/rush_trails.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "effects/weapon_strikes.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// Every art sound goes through here with the sound-off setting passed along and the middle
// argument 0.
void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Yields 0 without a body, so callers then pick the unmirrored offsets and angles.
int Mirrored(const Effect* body) { return body != nullptr && body->Mirror == 1; }

// The walk to the point beside the target (dx in front of it, or behind it
// when negative; y fixed when fixedY is not 0); on arrival lower by lowerBy.
void Approach(Effect& e, Effect* body, int dx, int speed, int fixedY, int lowerBy) {
  // Acts only in the approach phase, timer 0..99; from 100 the fixed-frame script takes over.
  if (e.Timer < 0 || e.Timer >= 100) return;
  int x = 0, y = 0;
  if (!ArtApproachPoint(dx, &x, &y)) {
    e.Timer = 100;  // no target body: strike where the actor stands
    return;
  }
  if (fixedY != 0) y = fixedY;
  // The lowerBy shift is applied only on a frame where ApproachArtPoint returns 1, and only when a
  // body exists.
  if (ApproachArtPoint(e, x, y, speed) == 1 && body != nullptr) body->Y += lowerBy;
}

void Trail(const Effect& e, const Effect* body, int last, int blend, int alpha) {
  // One afterimage per frame while the timer is within 0..last, covering the walk and the strike
  // up to last.
  if (body != nullptr && e.Timer >= 0 && e.Timer <= last) {
    SpawnAfterimageTrail(*body, e.ActingUnit, blend, alpha);
  }
}

// Slash line images forming, full and fading.
ArtSprite SlashLine(int life, int scale, int growth, int tint) {
  // Fade and start sound are fixed; life, scale, growth and tint vary between the dash line of 68,
  // the crossed slashes of 69 and the lines of 73.
  ArtSprite s;
  s.Image = 116;
  s.LateImage1 = 117;
  s.LateImage2 = 118;
  s.Life = life;
  s.Scale = scale;
  s.Growth = growth;
  s.EndFade = 5;
  s.Alpha = 240;
  s.Tint = tint;
  s.StartSound = 91;
  return s;
}

int TargetImpact(int* x, int* y) {
  *x = *y = 0;
  // Coordinates start at 0 and the result is 1 only when ArtImpactPoint succeeds; the callers here
  // ignore the result and use whatever x and y hold.
  return ArtImpactPoint(TargetUnitSprite, x, y) ? 1 : 0;
}

void Ground(Effect* body, int dy) {
  if (body == nullptr) return;
  body->Y += dy;
  // The shadow line is refreshed after each vertical shift so it follows the body.
  UpdateSpriteShadowLine(*body);
}

void LandingDust(const Effect* body) {
  if (body == nullptr) return;
  ArtSprite s;
  s.Image = 140;
  s.LateImage1 = 141;
  s.Layer = 3;
  s.Life = 5;
  // Dust is placed 4 px left of and 16 px below the body's position.
  int sX = body->X - 4;
  int sY = body->Y + 16;
  s.Scale = 30;
  s.Growth = 10;
  s.Alpha = 150;
  s.PlainAlpha = 100;
  s.Tint = 71;
  PlaceArtSprite(sX, sY, s);
}

// One of seven equally likely strike angles around the horizontal.
int StrikeAngle() {
  static const int kFrom[] = {0, 15, 340, 25, 330, 35, 320};
  const int choice = StdRand() % 7;
  // Choice 0 gives exactly 0; any other choice adds 0..5, so choice 2 with a second roll of 3
  // gives 343, and choice 4 with 5 gives 335.
  return choice == 0 ? 0 : kFrom[choice] + StdRand() % 6;
}

// Ten strikes 35 of slots 0..9, three frames apart.
void SpawnFlurryStrikes() {
  for (int i = 0; i < kFlurryStrikes; i++) {
    const int index = SpawnWeaponStrike(kWeaponStrikeEffectId, {.Duration = 3,
                                                                .FlashTint = 0,
                                                                .FlashScale = 60,
                                                                .FlashSound = 83,
                                                                .FlashDuration = 5,
                                                                .SparkTint = 0,
                                                                .SparkScale = 110,
                                                                .SparkSound = 54,
                                                                .SparkDuration = 8,
                                                                .Variant = 0,
                                                                .Slot = i,
                                                                .Dodge = 0,
                                                                .SparkMode = 1,
                                                                .Angle = StrikeAngle()});
    // Starting strike i at -3i staggers the strikes, e.g. slot 3 starts at -9, nine frames behind
    // slot 0.
    if (index != kNoEffect) Effects[index].Timer = -3 * i;
  }
}

void SpawnThrustSlashes(const Effect& e, const Effect* body) {
  for (int k = 0; k < kThrustSlashes; k++) {
    const int index = SpawnSlotCarrier(kChainedSlashEffectId, 0, 0, e.TargetUnit, k, 0);
    // A failed spawn only drops that thrust's slash; the others keep their own delays.
    if (index == kNoEffect) continue;
    Effect& s = Effects[index];
    // Slash k waits 3k frames before UpdateArtEffect073 reaches timer 0 and places its line,
    // matching the three-frame rhythm of art 72's forward steps.
    s.Timer = -3 * k;
    // UpdateArtEffect073 clears the record once its timer reaches this Duration.
    s.Duration = 8;
    s.ScaleX = RandomRange(100, 120);
    // Line height is the body's Y (0 without a body) plus -31..29, so the six slashes scatter
    // vertically around the body.
    SlashLineY(s) = (body != nullptr ? body->Y : 0) + RandomRange(-31, 29);
    s.Tint = 0;
    SlashSlot(s) = k;
    s.ActingUnit = e.ActingUnit;
    s.TargetUnit = e.TargetUnit;
  }
}

}  // namespace

// Dash art: walks to 40 px in front of the target. From 105 to 109 it steps the body 20 px a frame
// (100 px in all) under a shaded backdrop, with the slash line and flash at 105 and the hit at
// 107.
void UpdateArtEffect068(Effect& e) {
  RunArtFrame(e, 100, 125, 25, [&e](Effect* body) {
    Approach(e, body, 40, 25, 0, 1);
    Trail(e, body, 117, 4, 100);
    const int t = e.Timer;
    const int mirrored = Mirrored(body);
    if (body != nullptr) {
      if (t == 100) BodyPose(*body) = 12;
      if (t >= 105 && t <= 109) {
        BodyPose(*body) = 13;
        StepBodyForward(*body, 20);
      }
      if (t == 105) {
        SpawnArtFlash({.Life = 6,
                       .OffsetX = mirrored ? -15 : -35,
                       .OffsetY = -5,
                       .Mirror = 1 - mirrored,
                       .Image = 51,
                       .Tint = 15,
                       .Scale = 70,
                       .Angle = 180,
                       .Sound = 91});
      }
    }
    if (t == 101) Sound(52);
    // Shade is set again on every frame of the dash.
    if (t >= 105 && t <= 109) BattleState.BackdropShade = 1;
    if (t == 105) {
      const Effect* target = ArtBody(TargetUnitSprite);
      ArtSprite line = SlashLine(10, 100, 50, 5);
      line.Layer = 3;
      line.Delay = 1;
      // Fixed x of 380; y follows the target body, or is 0 without one.
      PlaceArtSprite(380, target != nullptr ? target->Y : 0, line);
    }
    if (t == 107) {
      int x = 0, y = 0;
      TargetImpact(&x, &y);
      ShowArtHit(e.TargetUnit, 0, x, y, 0, 0, -1, [mirrored](int px, int py) {
        // Burst angle is 80 when the body is mirrored and 280 otherwise.
        const int flash = SpawnHitSparkBurst(px, py, 80, -1, 10, 5, mirrored ? 80 : 280, 0);
        if (flash != kNoEffect) Effects[flash].StartSound = 54;
        SpawnHitSparksSet(px, py);
      });
    }
    if (t == 120) ReleaseArt(e, 1);
    if (t == 125) e.Timer = 200;
  });
}

// Walks to 40 px behind the target (dx -40), swings at 102 and 107, and hits at 115 with two
// crossed slash lines.
void UpdateArtEffect069(Effect& e) {
  RunArtFrame(e, 100, 125, 25, [&e](Effect* body) {
    Approach(e, body, -40, 25, 0, 1);
    Trail(e, body, 117, 4, 100);
    const int t = e.Timer;
    const int mirrored = Mirrored(body);
    if (t == 100 || t == 102) BattleState.BackdropShade = 1;
    if (t == 101) Sound(52);
    if (body != nullptr) {
      static const int kPoses[][2] = {{100, 10}, {102, 11}, {105, 12}, {107, 13}};
      for (const auto& p : kPoses) {
        if (t == p[0]) BodyPose(*body) = p[1];
      }
      if (t == 102 || t == 107) {
        // The second swing inverts the first: mirror flipped, angle 180 instead of 0 and OffsetY
        // -5 instead of -15.
        const int second = t == 107;
        SpawnArtFlash({.Life = 6,
                       .OffsetX = mirrored ? -15 : -35,
                       .OffsetY = second ? -5 : -15,
                       .Mirror = second ? 1 - mirrored : mirrored,
                       .Image = 51,
                       .Tint = 5,
                       .Scale = 70,
                       .Angle = second ? 180 : 0,
                       .Sound = 50,
                       .EndFade = 1});
      }
    }
    if (t == 115) {
      int x = 0, y = 0;
      TargetImpact(&x, &y);
      ShowArtHit(e.TargetUnit, 0, x, y, 2, 10, -1, [](int px, int py) {
        // Slashes at 45 and 315 cross over the impact point, and each gets a spark burst at the
        // same angle.
        for (int angle : {45, 315}) {
          ArtSprite slash = SlashLine(8, 170, 40, 5);
          slash.Angle = angle;
          PlaceArtSprite(px, py, slash);
        }
        for (int angle : {45, 315}) {
          const int flash = SpawnHitSparkBurst(px, py, 80, -1, 10, 5, angle, 0);
          if (flash != kNoEffect) Effects[flash].StartSound = 54;
        }
        SpawnHitSparksSet(px, py);
      });
    }
    if (t == 125) ReleaseArt(e, 1);
    if (t == 130) e.Timer = 200;
  });
}

// Hop-and-lunge art: walks to 40 px in front at fixed y 292, steps back, turns at 108 to 109, then
// turns back and lunges at 110, when every slot passing IsArtTargetSlot is hit at once.
void UpdateArtEffect070(Effect& e) {
  // Covers only the held case; the unheld release at 130 sits inside the callback.
  if (e.Timer == 130 && e.HoldMark != 0) ReleaseArt(e, 0);  // also when held
  RunArtFrame(e, 110, 0, 25, [&e](Effect* body) {
    Approach(e, body, 40, 25, 292, 1);
    Trail(e, body, 117, 4, 150);
    const int t = e.Timer;
    if (t == 101) Sound(52);
    if (body != nullptr) {
      if (t == 100) {
        StepBodyForward(*body, -10);
        BodyPose(*body) = 12;
      }
      // Net motion from 100 to 110 in the original facing is -10, -10, +10 (109 steps while
      // flipped) and +20, so 10 px forward; vertically +10, -10, -10 leaves Y 10 lower than before
      // 108.
      if (t == 108) {
        StepBodyForward(*body, -10);
        Ground(body, 10);
        body->Mirror = 1 - body->Mirror;
      }
      if (t == 109) {
        BodyPose(*body) = 9;
        StepBodyForward(*body, -10);
        Ground(body, -10);
        const int m = body->Mirror;
        SpawnArtFlash({.Life = 9,
                       .OffsetX = m ? -15 : -35,
                       .OffsetY = 5,
                       .Mirror = m,
                       .Image = 51,
                       .Tint = 5,
                       .Scale = 200,
                       .Angle = 240,
                       .Sound = 91});
      }
      if (t == 110) {
        body->Mirror = 1 - body->Mirror;
        StepBodyForward(*body, 20);
        Ground(body, -10);
        BodyPose(*body) = 13;
        const int m = body->Mirror;
        SpawnArtFlash({.Life = 9,
                       .OffsetX = m ? -5 : -45,
                       .OffsetY = -25,
                       .Mirror = 1 - m,
                       .Image = 51,
                       .Tint = 5,
                       .Scale = 200,
                       .Angle = 80,
                       .Sound = 82});
      }
      // Dust at the turn (108) and two frames after the lunge (112).
      if (t == 108 || t == 112) LandingDust(body);
    }
    if (t >= 109 && t <= 130) BattleState.FocusedUnit = e.ActingUnit + 80;
    if (t == 110) {
      // Read after the turn back at 110: 340 when mirrored, 20 otherwise.
      const int angle = Mirrored(body) ? 340 : 20;
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        // Slots failing IsArtTargetSlot(u, 0) get no hit; each passing slot is hit at its own
        // sprite's area point.
        if (!IsArtTargetSlot(u, 0)) continue;
        int x = 0, y = 0;
        ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
        ShowArtHit(u, 0, x, y, 1, 17, -1, [angle](int px, int py) {
          SpawnStrikeSpark047(px, py, 60, -1, 6, 5);
          const int spark = SpawnStrikeSpark032(px, py, 100, -1, 8, 5, angle, 0);
          if (spark != kNoEffect) Effects[spark].StartSound = 81;
          SpawnHitGlints(px, py, 0, 0, 6, 5);
        });
      }
    }
    if (t == 130) ReleaseArt(e, 0);
    if (t == 135) e.Timer = 200;
  });
}

// Flurry art: approaches without lowering, and up to 120 draws speed lines under shade 3 on every
// frame. At 101 it spawns ten weapon strikes three frames apart.
void UpdateArtEffect071(Effect& e) {
  RunArtFrame(e, 101, 140, 20, [&e](Effect* body) {
    Approach(e, body, 40, 20, 0, 0);
    const int t = e.Timer;
    if (t >= 0 && t <= 120) {
      BattleState.BackdropShade = 3;
      SpawnSpeedLines(Mirrored(body));
    }
    Trail(e, body, 140, 5, 100);
    if (t == 101) {
      Sound(52);
      SpawnFlurryStrikes();
    }
    if (t == 140) ReleaseArt(e, 1);
    if (t == 145) e.Timer = 200;
  });
}

void UpdateArtEffect072(Effect& e) {
  RunArtFrame(e, 101, 140, 20, [&e](Effect* body) {
    // Runs on the single frame the timer is 0, before Approach takes its first step.
    if (e.Timer == 0 && body != nullptr) {
      // One step back before setting off, however long the turn wait held it.
      BodyPose(*body) = 14;
      StepBodyForward(*body, -10);
    }
    Approach(e, body, 40, 20, 0, 0);
    const int t = e.Timer;
    if (t >= 0 && t <= 115) {
      BattleState.BackdropShade = 3;
      SpawnSpeedLines(Mirrored(body));
    }
    Trail(e, body, 140, 5, 100);
    if (t == 101) Sound(52);
    if (body != nullptr && t >= 101 && t <= 118) {
      // Back steps fall on 101, 104, ..., 116 and forward steps on 103, 106, ..., 118, six of
      // each, so the body ends where the sequence began.
      if ((t - 101) % 3 == 0) {
        StepBodyForward(*body, -10);
        BodyPose(*body) = 14;
      }
      if (t >= 103 && (t - 103) % 3 == 0) {
        StepBodyForward(*body, 10);
        BodyPose(*body) = 15;
      }
    }
    if (t == 103) SpawnThrustSlashes(e, body);
    if (t == 135) ReleaseArt(e, 1);
    if (t == 140) e.Timer = 200;
  });
}

// One chained slash; it counts its own timer up from the negative start set by SpawnThrustSlashes.
void UpdateArtEffect073(Effect& e) {
  const int held = e.HoldMark != 0;
  // A held record returns before Timer++, so both its delay and its life pause.
  if (held) return;
  if (e.Timer == 0) {
    ArtSprite line = SlashLine(e.Duration, e.ScaleX, 50, e.Tint);
    line.Delay = 1;
    // Uses its own Duration, ScaleX and Tint, so slash sizes vary between 100 and 120.
    PlaceArtSprite(380, SlashLineY(e), line);
  }
  if (e.Timer == 2) {
    int x = 0, y = SlashLineY(e);
    if (!ArtStrikePoint(TargetUnitSprite, &x, &y)) x = 0;
    // Only x from ArtStrikePoint is kept (0 on failure); y is reset to the record's line height so
    // the hit sits on its slash line.
    y = SlashLineY(e);
    const int tint = e.Tint;
    ShowArtHit(e.TargetUnit, SlashSlot(e), x, y, 0, 0, 0, [tint](int px, int py) {
      const int spark = SpawnStrikeSpark035(px, py, 150, -1, 8, tint, 0, 1);
      if (spark != kNoEffect) Effects[spark].StartSound = 54;
    });
  }
  e.Timer++;
  // With Duration 8, a record started at -9 runs 17 updates before its Id is cleared.
  if (e.Timer >= e.Duration) e.Id = 0;
}

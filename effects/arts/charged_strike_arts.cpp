/*
 * Per-frame updates for five charged strike arts. Each one goes through RunChargedStrike, which
 * runs RunArtFrame with that art's two turn values. On each frame the callback runs, it walks the
 * actor toward the target during timers 0 to 99, plays sound 52 on frame 101, and then calls the
 * art's own timeline keyed on the timer. Each timeline poses and steps the actor, places flashes,
 * and on a fixed frame calls ShowArtHit at the impact point, passing a callback that places that
 * art's sparks. Every timeline ends with ReleaseArt and then sets the timer to 200.
 */
#include "effects/arts/charged_strike_arts.h"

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
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// Mode 0 unless a caller asks otherwise; kind 74's charge sound uses mode 1.
void Sound(int n, int mode = 0) { PlaySoundEffect(n, mode, Settings.SoundOff); }

// False for a null body.
int Mirrored(const Effect* body) { return body != nullptr && body->Mirror == 1; }

// The shared walk up to the point in front of the target, speed 20.
void Approach(Effect& e) {
  // Only timers 0 to 99 are the walk. If ArtApproachPoint gives no point, the timer jumps to 100
  // and the walk is skipped.
  if (e.Timer < 0 || e.Timer >= 100) return;
  int x = 0, y = 0;
  if (!ArtApproachPoint(40, &x, &y)) {
    e.Timer = 100;
    return;
  }
  ApproachArtPoint(e, x, y, 20);
}

// Runs one frame of a charged strike: turn wait, approach, sound 52 on
// frame 101, then the entry's steps.
template <typename Steps>
void RunChargedStrike(Effect& e, int a, int b, Steps steps) {
  // Approach runs before the art's steps, so a walk that ends early by jumping to 100 is seen by
  // the steps on the same frame.
  RunArtFrame(e, a, b, 20, [&e, &steps](Effect* body) {
    Approach(e);
    if (e.Timer == 101) Sound(52);
    steps(body, e.Timer);
  });
}

void Step(Effect* body, int n) {
  if (body != nullptr) StepBodyForward(*body, n);
}
void Pose(Effect* body, int pose) {
  if (body != nullptr) BodyPose(*body) = pose;
}

int ImpactPoint(int* x, int* y) {
  *x = *y = 0;
  // Zeroed first, so a failed lookup leaves (0, 0). Every caller ignores the returned 1 or 0.
  return ArtImpactPoint(TargetUnitSprite, x, y) ? 1 : 0;
}

// A hit of slot s with reaction (motion, life) at (x, y).
template <typename Sparks>
void Hit(const Effect& e, int slot, int x, int y, int dodge, int motion, int life, Sparks sparks) {
  // Puts the arguments into ShowArtHit's order, with motion and life before the dodge value.
  ShowArtHit(e.TargetUnit, slot, x, y, motion, life, dodge, sparks);
}

void Embers(int x, int y, int mirror) {
  Effect* target = ArtBody(TargetUnitSprite);
  const int w = target != nullptr ? BodyWidth(*target) : 0;
  const int h = target != nullptr ? BodyHeight(*target) : 0;
  // Twelve embers scattered over twice the target's size. For a width of 20, x moves by -20 to +20
  // in steps of 2. With no target, every ember sits on the point.
  for (int i = 0; i < 12; i++) {
    ArtSprite s;
    s.Image = 149;
    s.LateImage1 = 150;
    s.LateImage2 = 151;
    s.Delay = RandomRange(0, 5);
    s.Life = RandomRange(6, 9);
    int sX = x + 2 * (RandomRange(0, w) - w / 2);
    int sY = y + 2 * (RandomRange(0, h) - h / 2);
    s.Mirror = mirror;
    s.Angle = RandomRange(0, 360);
    s.Scale = RandomRange(50, 100);
    s.Pulse = 1;
    s.Alpha = 220;
    s.Tint = 20;
    PlaceArtSprite(sX, sY, s);
  }
}

// Thin streaks spreading at the point, k frames apart.
void Streaks(int x, int y, int angle, int tint) {
  // Six streaks at the same point with delays 0 to 5, so one appears on each of six frames.
  for (int k = 0; k < 6; k++) {
    ArtSprite s;
    s.Image = 119;
    s.Delay = k;
    s.Life = 8;
    int sX = x;
    int sY = y;
    s.Angle = angle;
    s.Scale = RandomRange(10, 20);
    s.Growth = 50;
    s.Alpha = 100;
    s.Tint = tint;
    PlaceArtSprite(sX, sY, s);
  }
}

// Built for the caller to place; it carries sound 91.
ArtSprite Slash(int angle, int tint) {
  ArtSprite s;
  s.Image = 116;
  s.LateImage1 = 117;
  s.LateImage2 = 118;
  s.Life = 10;
  s.Angle = angle;
  s.Scale = 100;
  s.Alpha = 220;
  s.Tint = tint;
  s.StartSound = 91;
  return s;
}

// ---- 74

void ChargeMotes(int x, int y) {
  // Six directed motes, each flattened to a quarter of its scale in height; a scale of 60 gives
  // ScaleY 15.
  for (int i = 0; i < 6; i++) {
    const int scale = RandomRange(50, 70);
    const int index = SpawnDirectedSprite(1, 8, x, y, 0, 12, scale, -1);
    if (index == kNoEffect) continue;
    Effect& m = Effects[index];
    m.Image = 121;
    m.Blend = 5;
    m.Layer = 2;
    m.ScaleY = scale / 4;
    m.ScaleRate = 10;
    m.ScaleCurve = 12;
    m.StartFade = 1;
    m.Alpha = 160;
    m.Param2 = 160;
    m.Tint = 5;
    m.Mirror = 0;
  }
}

// The index and the record stamp are kept in e, so that a later frame can find the light through
// KeptEffect.
void SpawnHandLight(Effect& e, int x, int y) {
  ArtSprite s;
  s.Image = 1;
  s.Delay = 5;
  s.Life = 40;
  int sX = x;
  int sY = y;
  s.Scale = 10;
  s.Growth = 5;
  s.Curve = 13;
  s.TargetScale = 50;
  s.StartRamp = 1;
  s.Pulse = 1;
  s.EndFade = 6;
  s.Alpha = 240;
  s.Tint = 5;
  const int index = PlaceArtSprite(sX, sY, s);
  HandLightIndex(e) = index;
  HandLightStamp(e) = EffectStamp(index);
}

}  // namespace

void UpdateArtEffect074(Effect& e) {
  RunChargedStrike(e, 145, 165, [&e](Effect* body, int t) {
    const int m = Mirrored(body);
    if (t == 101) {
      BattleState.BackdropShade = 1;
      Step(body, -10);
      Pose(body, 12);
    }
    // The charge sound plays four times, 10 frames apart, in mode 1.
    if (t == 105 || t == 115 || t == 125 || t == 135) Sound(69, 1);
    // Motes gather at the actor's hand on every frame from 105 to 130. The light is made only
    // once, on 105, and begins 5 frames later.
    if (body != nullptr && t >= 105 && t <= 130) {
      const int x = m ? body->X - 8 : body->X + 1, y = body->Y + 5;
      ChargeMotes(x, y);
      if (t == 105) SpawnHandLight(e, x, y);
    }
    if (t == 145) {
      // The actor lunges 20 pixels, while the light jumps 40 pixels in the same direction.
      Step(body, 20);
      // The light is moved only while it is still the record made for it.
      if (Effect* light = KeptEffect(HandLightIndex(e), HandLightStamp(e)))
        light->X += m ? 40 : -40;
      Pose(body, 13);
      Sound(72);
      SpawnArtFlash({.Life = 6,
                     .OffsetX = m ? 25 : -20,
                     .OffsetY = -55,
                     .Mirror = m,
                     .Image = 95,
                     .Tint = 77,
                     .Scale = 100,
                     .Angle = 120,
                     .Sound = 82,
                     .EndFade = 1});
    }
    if (t == 147) {
      int x = 0, y = 0;
      ImpactPoint(&x, &y);
      // Motion 3 with a life of 17, and a dodge value of -1.
      Hit(e, 0, x, y, -1, 3, 17, [](int px, int py) {
        ArtSprite s;
        s.Image = 70;
        s.LateImage1 = 102;
        s.Life = 8;
        int sX = px;
        int sY = py;
        s.Scale = 20;
        s.Growth = 30;
        s.Alpha = 240;
        s.Tint = 5;
        s.StartSound = 94;
        PlaceArtSprite(sX, sY, s);
      });
    }
    if (t == 160) ReleaseArt(e, 1);
    // The timer jumps to 200 five frames after the release.
    if (t == 165) e.Timer = 200;
  });
}

void UpdateArtEffect078(Effect& e) {
  RunChargedStrike(e, 108, 125, [&e](Effect* body, int t) {
    const int m = Mirrored(body);
    if (t == 101) Pose(body, 12);
    if (t == 105) Pose(body, 4);
    if (t == 106) {
      Pose(body, 10);
      Sound(75);
      SpawnFootDust(0);
    }
    if (body != nullptr) {
      // Lifts 10 pixels a frame for five frames, 50 in all, holds on 111, and comes back down by
      // the same 50 over frames 112 to 116.
      if (t >= 106 && t <= 110) {
        BodyPose(*body) = 19;
        body->Lift -= 10;
      }
      if (t >= 112 && t <= 116) body->Lift += 10;
      // Ten turns of 72 degrees make two full spins, and the angle is reset to 0 on 116.
      if (t >= 106 && t <= 115) body->Angle = AddWrapped(body->Angle, 360, 72);
      if (t == 116) {
        BodyPose(*body) = 11;
        body->Angle = 0;
      }
    }
    if (t == 117) SpawnFootDust(0);
    if (t == 115) {
      SpawnArtFlash({.Life = 8,
                     .OffsetX = m ? 10 : -35,
                     .OffsetY = -15,
                     .Mirror = m,
                     .Image = 98,
                     .Tint = 20,
                     .Scale = 100,
                     .Sound = 50});
    }
    if (t == 117) {
      int x = 0, y = 0;
      // Aimed at ArtStrikePoint rather than the impact point the other arts use.
      ArtStrikePoint(TargetUnitSprite, &x, &y);
      Hit(e, 0, x, y, -1, 2, 10, [m](int px, int py) {
        const int spark = SpawnStrikeSpark043(px, py, 60, -1, 7, 20, 0, 0);
        if (spark != kNoEffect) Effects[spark].StartSound = 85;
        for (int k = 0; k < 5; k++) {
          ArtSprite r;
          r.Image = 1;
          r.Delay = k + 1;
          r.Life = 5;
          int rX = px;
          int rY = py;
          r.Scale = 30;
          r.Growth = 30;
          r.Alpha = 60;
          r.Tint = 20;
          r.StartSound = k == 0 ? 62 : 0;
          PlaceArtSprite(rX, rY, r);
        }
        for (int k = 0; k < 10; k++) {
          ArtSprite s;
          s.Image = 3;
          s.LateImage1 = 5;
          s.LateImage2 = 7;
          s.Delay = RandomRange(1, 3);
          s.Life = 5;
          int sX = px;
          int sY = py;
          // Ten spokes about 36 degrees apart, each jittered by up to 10. Adding 360 keeps the
          // value positive before the modulo, so k = 0 with -10 gives 350.
          s.Angle = (36 * k + RandomRange(-10, 10) + 360) % 360;
          s.Scale = RandomRange(20, 30);
          s.StartRamp = 2;
          s.Alpha = 150;
          s.Tint = 20;
          PlaceArtSprite(sX, sY, s);
        }
        for (int k = 0; k < 10; k++) {
          const int index =
              SpawnDirectedSprite(2, 15, px, py, -1, RandomRange(6, 9), RandomRange(50, 60), -1);
          if (index == kNoEffect) continue;
          Effect& s = Effects[index];
          s.Image = 68;
          s.Blend = 5;
          s.Layer = 2;
          s.EndFade = 1;
          s.Alpha = 220;
          s.Param2 = 220;
          s.Mirror = 0;
        }
        Embers(px, py, m);
      });
    }
    if (t == 125) ReleaseArt(e, 0);
    if (t == 130) e.Timer = 200;
  });
}

void UpdateArtEffect079(Effect& e) {
  RunChargedStrike(e, 108, 125, [&e](Effect* body, int t) {
    const int m = Mirrored(body);
    if (t >= 100 && t <= 144) BattleState.BackdropShade = 1;
    // Two steps back and then two steps forward, so the actor ends where it started.
    if (t == 101 || t == 102) Step(body, -10);
    if (t == 105 || t == 106) Step(body, 10);
    if (t == 101) Pose(body, 14);
    if (t == 106) {
      Pose(body, 15);
      // A small flash placed more than 200 pixels behind the actor's origin.
      SpawnArtFlash({.Life = 6,
                     .OffsetX = m ? -210 : -215,
                     .OffsetY = -3,
                     .Mirror = m,
                     .Image = 92,
                     .Tint = 20,
                     .Scale = 25,
                     .Sound = 50});
    }
    if (t == 107) {
      int x = 0, y = 0;
      ImpactPoint(&x, &y);
      // The longest reaction life among these arts, at 35 frames.
      Hit(e, 0, x, y, -1, 2, 35, [m](int px, int py) {
        const int spark = SpawnStrikeSpark035(px, py, 100, -1, 12, 20, 0, 0);
        if (spark != kNoEffect) Effects[spark].StartSound = 85;
        for (int k = 0; k < 20; k++) {
          ArtSprite r;
          r.Image = 1;
          // Twenty rings starting on frames 5 to 24, and only the first one plays a sound.
          r.Delay = k + 5;
          r.Life = 10;
          int rX = px;
          int rY = py;
          r.Scale = 30;
          r.Growth = RandomRange(20, 30);
          r.Alpha = 30;
          r.Tint = 20;
          r.StartSound = k == 0 ? 95 : 0;
          PlaceArtSprite(rX, rY, r);
        }
        for (int k = 0; k < 20; k++) {
          ArtSprite s;
          s.Image = 5;
          s.LateImage1 = 6;
          s.LateImage2 = 7;
          // Shard delays spread out with k; k = 19 gives a delay of 14 to 17.
          s.Delay = 5 + k / 2 + RandomRange(0, 3);
          s.Life = 10;
          int sX = px;
          int sY = py;
          s.Angle = StdRand() % 360;
          s.Scale = RandomRange(5, 15);
          s.Growth = 5;
          s.EndFade = 11;
          s.Spin = RandomRange(1, 11);
          s.Alpha = 120;
          s.Tint = 20;
          PlaceArtSprite(sX, sY, s);
        }
        Embers(px, py, m);
      });
    }
    if (t == 145) ReleaseArt(e, 1);
    if (t == 150) e.Timer = 200;
  });
}

void UpdateArtEffect083(Effect& e) {
  RunChargedStrike(e, 112, 145, [&e](Effect* body, int t) {
    const int m = Mirrored(body);
    // The steps net to zero: back on 101, forward twice on 112 and 113, back on 114 and 125, and
    // forward on 130.
    static const int kSteps[][2] = {{101, -10}, {112, 10},  {113, 10},
                                    {114, -10}, {125, -10}, {130, 10}};
    for (const auto& s : kSteps) {
      if (t == s[0]) Step(body, s[1]);
    }
    if (t == 101) Pose(body, 12);
    if (t == 111) Pose(body, 4);
    if (t == 112) Pose(body, 10);
    if (t == 130) Pose(body, 11);
    // Two flashes: a reversed one facing back on 111, and a forward one on 130 with the swing.
    if (t == 111 || t == 130) {
      const int first = t == 111;
      SpawnArtFlash({.Life = 8,
                     .OffsetX = m ? -10 : -35,
                     .OffsetY = first ? 0 : -10,
                     .Mirror = first ? 1 - m : m,
                     .Image = 51,
                     .Tint = 5,
                     .Scale = 80,
                     .Angle = first ? 180 : 0,
                     .Sound = 82});
    }
    int x = 0, y = 0;
    ImpactPoint(&x, &y);
    // The slash falls 220 pixels above the impact point, angled 90.
    if (t == 131) PlaceArtSprite(x, y - 220, Slash(90, 5));
    auto spark = [](int px, int py) {
      const int s = SpawnStrikeSpark032(px, py, 100, -1, 8, 5, 0, 0);
      if (s != kNoEffect) Effects[s].StartSound = 81;
    };
    // Both slots land on their own frames, whatever the first one's result.
    if (t == 112) Hit(e, 0, x, y, 0, 3, 30, spark);
    if (t == 131) {
      Hit(e, 1, x, y, -1, 2, 20, [&spark](int px, int py) {
        spark(px, py);
        Streaks(px, py, 0, 5);
      });
    }
    if (t == 145) ReleaseArt(e, 0);
    if (t == 150) e.Timer = 200;
  });
}

void UpdateArtEffect084(Effect& e) {
  RunChargedStrike(e, 112, 145, [&e](Effect* body, int t) {
    const int m = Mirrored(body);
    // One step back on 101 and three steps forward on 111 to 113, so the actor ends 20 pixels
    // forward.
    if (t == 101) {
      Pose(body, 12);
      Step(body, -10);
    }
    if (t == 111) Pose(body, 4);
    if (t == 112) Pose(body, 13);
    if (t >= 111 && t <= 113) Step(body, 10);
    if (t == 111) {
      SpawnArtFlash({.Life = 8,
                     .OffsetX = m ? -10 : -35,
                     .OffsetY = 0,
                     .Mirror = 1 - m,
                     .Image = 51,
                     .Tint = 15,
                     .Scale = 80,
                     .Angle = 180,
                     .Sound = 82});
    }
    if (t == 112) {
      // The slash is drawn 240 pixels past the target's centre in the actor's direction, one frame
      // after the hit.
      if (Effect* target = ArtBody(TargetUnitSprite)) {
        const int x = target->X + (40 - BodyWidth(*target)) / 2 + (m ? -240 : 240);
        const int y = target->Y + (40 - BodyHeight(*target)) / 2;
        PlaceArtSprite(x, y, Slash(0, 15));
      }
    }
    if (t == 111) {
      int x = 0, y = 0;
      ImpactPoint(&x, &y);
      int reaction = kNoEffect;
      // Called directly rather than through Hit so that the reaction's index comes back.
      ShowArtHit(
          e.TargetUnit, 0, x, y, 1, 20, 0,
          [](int px, int py) {
            ArtSprite f;
            f.Image = 91;
            f.Delay = 1;
            f.Life = 10;
            int fX = px;
            int fY = py;
            f.Angle = StdRand() % 360;
            f.Scale = 250;
            f.Growth = 10;
            f.Curve = 7;
            f.EndFade = 1;
            f.Alpha = 220;
            f.Tint = 15;
            f.StartSound = 81;
            PlaceArtSprite(fX, fY, f);
            Streaks(px, py, 90, 15);
          },
          &reaction);
      // The reaction starts a frame after the hit.
      if (IsEffectIndex(reaction)) Effects[reaction].Timer = -1;
    }
    if (t == 130) ReleaseArt(e, 0);
    if (t == 135) e.Timer = 200;
  });
}

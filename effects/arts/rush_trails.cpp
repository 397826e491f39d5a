#include "effects/arts/rush_trails.h"

#include "effects/arts/bolt_arts.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kSpriteId = 1;
constexpr int kFieldLayer = 3;
constexpr int kTrailLife = 7;

}  // namespace

int RandomBetween(int a, int b) { return a + StdRand() % (b - a + 1); }

int SpawnToldSprite(const ToldSprite& s) {
  const int index = SpawnEffectRecord(kSpriteId, s.Layer, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.Image = s.Image;
  e.AltImage1 = s.Late1;
  e.AltImage2 = s.Late2;
  e.Blend = s.Blend;
  e.Timer = -s.Delay;
  e.Duration = s.Life;
  e.X = s.X;
  e.Y = s.Y;
  e.Mirror = s.Mirror;
  e.Angle = s.Angle;
  e.ScaleX = s.Scale;
  e.ScaleRate = s.Growth;
  e.ScaleCurve = s.Curve;
  e.ScaleY = s.ScaleY;
  e.DrawKind = s.DrawKind;
  e.Alpha = s.Alpha;
  e.Param2 = s.PlainAlpha < 0 ? s.Alpha : s.PlainAlpha;
  e.Tint = s.Tint;
  e.EndFade = s.EndFade;
  e.StartFade = s.StartRamp;
  e.Param3 = s.Pulse;
  e.Param1 = s.Spin;
  e.VelocityX = s.VelocityX;
  e.VelocityY = s.VelocityY;
  e.StartSound = s.Sound;
  return index;
}

int SpawnToldFlash(int actor, const ToldFlash& f) {
  const int index = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.ActingUnit = actor;
  e.Image = f.Image;
  e.Duration = f.Life;
  e.AltImage1 = f.OffsetX;
  e.AltImage2 = f.OffsetY;
  e.Mirror = f.Mirror;
  e.Blend = 5;
  e.Alpha = 220;
  e.Param2 = 220;
  e.Tint = f.Tint;
  e.ScaleX = f.Scale;
  e.Param3 = f.Sound;
  e.EndFade = f.Fixed;
  e.Angle = f.Angle;
  return index;
}

int SpawnAfterimageTrail(const Effect& body, int actor, int blend, int alpha) {
  const int index = SpawnBodyAfterimage(body, kTrailLife);
  if (index == kNoEffect) return kNoEffect;
  Effects[index].ActingUnit = actor;
  Effects[index].Blend = blend;
  Effects[index].Alpha = alpha;
  return index;
}

void SpawnSpeedLines(int mirrored) {
  for (int i = 0; i < kSpeedLinesPerFrame; i++) {
    ToldSprite s;
    s.Image = kSpeedLineImage;
    s.DrawKind = 2;
    s.Layer = kFieldLayer;
    s.Delay = RandomBetween(0, 10);
    s.Life = 6;
    s.X = 160 + 4 * RandomBetween(0, 119);
    s.Y = 157 + 4 * RandomBetween(0, 76);
    s.Scale = RandomBetween(30, 130);
    s.ScaleY = RandomBetween(6, 16);
    s.Curve = 4;
    s.Alpha = RandomBetween(100, 200);
    const int speed = RandomBetween(30, 50);
    if (mirrored == 1) {
      s.X -= speed;
      s.VelocityX = speed;
    } else {
      s.VelocityX = -speed;
    }
    SpawnToldSprite(s);
  }
}

void SpawnHitSparksSet(int x, int y) {
  for (int i = 0; i < 3; i++) {
    ToldSprite s;
    s.Image = 119;
    s.Delay = RandomBetween(1, 2);
    s.Life = 8;
    s.X = x;
    s.Y = y;
    s.Angle = StdRand() % 360;
    s.Scale = RandomBetween(50, 60);
    s.Growth = 50;
    s.Alpha = 150;
    SpawnToldSprite(s);
  }
  for (int i = 0; i < 10; i++) {
    const int life = RandomBetween(8, 11);
    const int scale = RandomBetween(150, 200);
    const int index = SpawnDirectedSprite(0, 30, x, y, -1, life, scale, -1);
    if (index == kNoEffect) continue;
    Effect& e = Effects[index];
    e.Image = 57;
    e.Blend = 5;
    e.Layer = 2;
    e.Param3 = 1;
    e.EndFade = 1;
    e.Alpha = 160;
    e.Param2 = 160;
    e.Tint = 5;
    e.Mirror = 0;
  }
}

void StepBodyForward(Effect& body, int n) { body.X += body.Mirror == 1 ? n : -n; }

void ReleaseArt(Effect& e, int usedShade) {
  e.WaitClass = 0;
  if (e.ActingUnit >= 1 && e.ActingUnit <= 12) BattleUnits[e.ActingUnit].Acting = 0;
  if (usedShade) BattleState.BackdropShade = 0;
}

int ApproachArtPoint(Effect& e, int x, int y, int speed) {
  if (e.Timer < 0 || e.Timer >= 100 || e.HoldMark != 0) return 0;
  e.VelocityX = speed;
  e.VelocityY = speed;
  const int self = static_cast<int>(&e - Effects);
  if (MoveSpriteTowardPoint(self, x, y, 0, e.Timer) != 1) return 0;
  e.Timer = 100;
  return 1;
}

bool ArtApproachPoint(int dx, int* x, int* y) {
  if (!IsEffectIndex(TargetUnitSprite) || Effects[TargetUnitSprite].Id != kBodyEffectId)
    return false;
  const Effect& t = Effects[TargetUnitSprite];
  *x = t.X + (t.Mirror == 1 ? dx : -dx);
  *y = t.Y + 1;
  return true;
}

void RegisterRushVolleyBoltRoutines() { RegisterBoltArtRoutines(); }

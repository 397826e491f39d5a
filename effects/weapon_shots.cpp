#include "effects/weapon_shots.h"

#include <cstdlib>

#include "effects/arts/art_protocol.h"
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

constexpr int kSpriteId = 1;
constexpr int kAdditive = 5;
constexpr int kStrikeSound = 52;
constexpr int kArrowImage = 106;
constexpr int kLaunchFlashImage = 109;
constexpr int kThrustImage = 110;
constexpr int kSmokeImage = 63;
constexpr int kArrowEnd = 105;
constexpr int kArrowSpeed = 25;
constexpr int kBowPose = 21;
constexpr int kSpellPose = 6;
constexpr int kAimPoses[3] = {8, 16, 17};

int Held(const Effect& e) { return e.HoldMark == 1; }

Effect* Body(int index) { return ArtBody(index); }

// Moves the acting body n px toward the way it faces (negative: back).
void Lunge(int n) {
  if (Effect* body = Body(ActingUnitSprite)) body->X += body->Mirror == 1 ? n : -n;
}

void SetActingPose(int pose) {
  if (Effect* body = Body(ActingUnitSprite)) BodyPose(*body) = pose;
}

void SetHandImage(int image) {
  if (Effect* body = Body(ActingUnitSprite)) BodyHandImage(*body) = image;
}

int AimPose(int variant) { return kAimPoses[variant >= 0 && variant <= 2 ? variant : 0]; }

// A generic sprite in layer 2 taken with the mode; nullptr when the pool is full.
Effect* Sprite(int mode, int x, int y, int delay, int duration, int image, int scale, int alpha,
               int tint) {
  const int index = SpawnEffectRecord(kSpriteId, 2, mode);
  if (index == kNoEffect) return nullptr;
  Effect& s = Effects[index];
  s.X = x;
  s.Y = y;
  s.Timer = delay;
  s.Duration = duration;
  s.Image = image;
  s.Blend = kAdditive;
  s.ScaleX = scale;
  s.Alpha = alpha;
  s.Param2 = alpha;
  s.Tint = tint;
  return &s;
}

// The strike's words a chained record carries on: the sparks, slot, dodge
// and spark mode, and whether the arrow vanishes.
void CopyHitWords(Effect& to, Effect& from) {
  StrikeSparkTint(to) = StrikeSparkTint(from);
  StrikeSparkScale(to) = StrikeSparkScale(from);
  StrikeSparkSound(to) = StrikeSparkSound(from);
  StrikeSparkDuration(to) = StrikeSparkDuration(from);
  StrikeHitSlot(to) = StrikeHitSlot(from);
  StrikeDodgeKind(to) = StrikeDodgeKind(from);
  StrikeSparkMode(to) = StrikeSparkMode(from);
  ShotArrowVanishes(to) = ShotArrowVanishes(from);
}

// The arrow a shot makes on its frame 2, at the bow by the variant.
void SpawnArrow(Effect& shot) {
  const int slot = StrikeHitSlot(shot);
  const int index = SpawnSlotCarrier(kArrowEffectId, 2, 0, TargetUnit, slot, StrikeDodgeKind(shot));
  if (index == kNoEffect) return;
  Effect& a = Effects[index];
  const Effect* body = Body(ActingUnitSprite);
  const int variant = StrikeVariant(shot);
  if (body != nullptr) {
    a.X = body->Mirror == 1 ? body->X + 10 : body->X - 18;
    a.Y = body->Y + 19;
    if (variant == 1 || variant == 2) a.Y += 4;
    if (variant == 2) a.X += body->Mirror == 1 ? -6 : 6;
  } else {
    a.X = ShotAimX(shot);
    a.Y = ShotAimY(shot);
  }
  a.Mirror = shot.Mirror;
  a.ActingUnit = shot.ActingUnit;
  a.TargetUnit = shot.TargetUnit;
  a.Param1 = shot.Duration - 3;
  a.Image = kArrowImage;
  a.Param3 = shot.Param3;
  a.Tint = shot.Param1;
  ShotAimX(a) = ShotAimX(shot);
  ShotAimY(a) = ShotAimY(shot);
  CopyHitWords(a, shot);
}

// The spark, conditions and reaction of a landed hit at (x, y), or the miss.
// The spark spawner is the carrier's own.
template <typename Spawner>
void ShowCarriedHit(Effect& e, int x, int y, int missX, Spawner spawner) {
  const int unit = TargetUnit;
  const int slot = StrikeHitSlot(e);
  if (unit < kFirstArtUnit || unit > kLastArtUnit || slot < 0 || slot >= kHitRecordSlots) return;
  const HitRecord& h = HitRecords[unit][slot];
  if (h.State != 1) {
    SpawnMissEffect(unit, StrikeDodgeKind(e), slot, missX, y);
    return;
  }
  const int spark = spawner(x, y, StrikeSparkScale(e), -1, StrikeSparkDuration(e),
                            StrikeSparkTint(e), 0, StrikeSparkMode(e));
  if (spark != kNoEffect) Effects[spark].StartSound = StrikeSparkSound(e);
  if (h.Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
  const int reaction = SpawnTargetReaction(unit, slot, x, y, 0);
  if (StrikeSparkMode(e) == 1 && reaction != kNoEffect && e.Id == kArrowEffectId) {
    Effects[reaction].Param1 = 2;
    Effects[reaction].Duration = 12;
  }
}

// A cleared carrier record of the acting unit at its target with the strike
// words every launcher gives; kNoEffect when the pool is full (the slot is
// then shown and applied at once).
Effect* SpawnCarrier(int id, int length, int slot, int dodge) {
  const int index = SpawnSlotCarrier(id, 1, 1, TargetUnit, slot, dodge);
  if (index == kNoEffect) return nullptr;
  Effect& e = Effects[index];
  const Effect* body = Body(ActingUnitSprite);
  e.ActingUnit = ActingUnit;
  e.TargetUnit = TargetUnit;
  e.Mirror = body != nullptr ? body->Mirror : 0;
  e.Duration = length;
  e.EndFade = 8;
  StrikeHitSlot(e) = slot;
  StrikeDodgeKind(e) = dodge;
  return &e;
}

}  // namespace

bool ShotAimPoint(int body, int* x, int* y) {
  Effect* b = Body(body);
  if (b == nullptr) return false;
  *x = b->X + BodyWidth(*b) / 2 - 20 + StdRand() % 21 - 10;
  *y = b->Y + BodyHeight(*b) / 2 + StdRand() % 21 - 10;
  return true;
}

int SpawnBowShot(int length, int variant, int slot, int dodge) {
  Effect* shot = SpawnCarrier(kShotEffectId, length, slot, dodge);
  if (shot == nullptr) return kNoEffect;
  shot->Param2 = 100;
  shot->Param3 = 88;
  StrikeSparkTint(*shot) = 76;
  StrikeSparkScale(*shot) = 25;
  StrikeSparkSound(*shot) = 53;
  StrikeSparkDuration(*shot) = 7;
  StrikeVariant(*shot) = variant;
  int x = 0, y = 0;
  if (ShotAimPoint(TargetUnitSprite, &x, &y)) {
    ShotAimX(*shot) = x;
    ShotAimY(*shot) = y;
  }
  return static_cast<int>(shot - Effects);
}

int SpawnJabStrike(int length, int scale, int sparkScale, int variant, int slot, int dodge,
                   int sparkMode) {
  Effect* jab = SpawnCarrier(kJabStrikeEffectId, length, slot, dodge);
  if (jab == nullptr) return kNoEffect;
  jab->Param1 = 5;
  jab->Param2 = scale;
  jab->Param3 = 89;
  StrikeSparkTint(*jab) = 5;
  StrikeSparkScale(*jab) = sparkScale;
  StrikeSparkSound(*jab) = 90;
  StrikeSparkDuration(*jab) = 7;
  StrikeVariant(*jab) = variant;
  StrikeSparkMode(*jab) = sparkMode;
  return static_cast<int>(jab - Effects);
}

void UpdateWeaponEffect051(Effect& e) {
  const int held = Held(e);
  const int length = e.Duration;
  if (e.Timer == 0) {
    if (!held) PlaySoundEffect(kStrikeSound, 0, Settings.SoundOff);
    SetActingPose(kBowPose);
  }
  if (e.Timer == 1) {
    SetHandImage(1);
    SetActingPose(AimPose(StrikeVariant(e)));
  }
  if (!held && e.Timer == 2) {
    Lunge(-5);
    SetHandImage(2);
    SpawnArrow(e);
  }
  if (!held && e.Timer == length - 1) {
    Lunge(5);
    SetHandImage(1);
  }
  if (!held) {
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  if (e.Timer >= length) e.Id = 0;
}

void UpdateWeaponEffect052(Effect& e) {
  const int held = Held(e);
  const int launch = e.Param1;
  if (!held && e.Timer == launch && e.Param2 == 0) {
    const int x = e.Mirror == 1 ? e.X + 7 : e.X - 5;
    if (Effect* flash = Sprite(1, x, e.Y - 15, 0, 8, kLaunchFlashImage, 70, 220, e.Tint)) {
      flash->Mirror = e.Mirror;
      flash->ScaleRate = 10;
      flash->EndFade = 5;
      flash->StartSound = e.Param3;
    }
  }
  if (!held && e.Timer >= launch && e.Timer <= 99) {
    if (ShotArrowVanishes(e) == 1) {
      e.Id = 0;
      return;
    }
    e.VelocityX = e.VelocityY = kArrowSpeed;
    if (SteerSpriteToward(e, ShotAimX(e), ShotAimY(e)) == 1) e.Timer = kArrowHitFrame;
  }
  if (e.Timer >= 0 && e.Timer <= kArrowHitFrame && e.Image >= 0 && e.Image < kEffectImageCount) {
    DrawImageRotated(2, e.X, e.Y, 255, EffectImages[e.Image], e.Mirror, e.Angle, 1.0);
  }
  if (!held && e.Timer == kArrowHitFrame) {
    ShowCarriedHit(e, e.X, e.Y - 18, 0, SpawnStrikeSpark052);
  }
  if (!held) e.Timer++;
  if (e.Timer >= kArrowEnd) e.Id = 0;
}

void UpdateWeaponEffect055(Effect& e) {
  const int held = Held(e);
  const int length = e.Duration;
  const int thrust = length >= 6 ? length - 4 : length - 2;
  const int variant = StrikeVariant(e);
  if (e.Timer == 0) {
    if (!held) PlaySoundEffect(kStrikeSound, 0, Settings.SoundOff);
    SetActingPose(AimPose(variant));
  }
  if (!held && e.Timer == thrust) Lunge(-5);
  if (!held && e.Timer == thrust + 1) Lunge(5);
  if (!held && e.Timer == thrust) {
    if (const Effect* body = Body(ActingUnitSprite)) {
      const int m = body->Mirror;
      int x = m == 1 ? body->X + 20 : body->X - 27, y = body->Y - 1;
      if (variant == 1) {
        x = m == 1 ? body->X + 24 : body->X - 31;
        y = body->Y + 5;
      } else if (variant == 2) {
        x = m == 1 ? body->X + 19 : body->X - 26;
        y = body->Y + 4;
      }
      if (Effect* s = Sprite(0, x, y, 0, 6, kThrustImage, e.Param2, 240, e.Param1)) {
        s->Mirror = m;
        s->EndFade = 5;
        s->StartSound = e.Param3;
      }
      Sprite(0, x, y, 0, 5, 1, e.Param2 * 80 / 100, 100, e.Param1);
      const int px = m == 1 ? x + 5 : x - 5;
      for (int i = 0; i < 6; i++) {
        const int angle = StdRand() % 360;
        const int scale = 30 + StdRand() % 11;
        Effect* p = Sprite(0, px, y - 5, -i - 2, 6, kSmokeImage, scale, 150, 0);
        const int vx = StdRand() % 7 - 3;
        if (p == nullptr) continue;
        p->Angle = angle;
        p->EndFade = 5;
        p->VelocityX = vx;
        p->VelocityY = -6;
      }
    }
  }
  if (!held && e.Timer == length - 1) {
    const int r1 = StdRand();
    const int r2 = StdRand();
    int x = 0, y = 0;
    if (Effect* t = Body(TargetUnitSprite)) {
      x = t->X + (40 - BodyWidth(*t)) / 2 + r1 % 41 - 26;
      y = t->Y + (40 - BodyHeight(*t)) / 2 + r2 % 41 - 20;
    }
    ShowCarriedHit(e, x, y, 0, SpawnStrikeSpark055);
  }
  if (!held) {
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  if (e.Timer >= length) e.Id = 0;
}

void RegisterWeaponShotRoutines() {
  EffectRoutines[kShotEffectId] = UpdateWeaponEffect051;
  EffectRoutines[kArrowEffectId] = UpdateWeaponEffect052;
  EffectRoutines[kJabStrikeEffectId] = UpdateWeaponEffect055;
}

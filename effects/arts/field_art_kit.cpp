/*
 * Shared helpers for the field arts. A FieldSprite is written into a pooled generic sprite record
 * (id 1), either at a place of its own or onto a directed sprite that keeps its path. Other
 * routines spawn dark enemy afterimages and bars of light, and find or move fighters' bodies.
 * SinkableUnits builds the bit mask that MoveUnitBodies consumes. Area targets come from a hook
 * set by the battle rules; while it is unset every query answers 0.
 */
#include "effects/arts/field_art_kit.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {
constexpr int kSpriteId = 1;
constexpr int kSubtractive = 6;
}  // namespace

int (*CollectAreaTargetsHook)(int actor, int art) = nullptr;

int CollectAreaTargets(int actor, int art) {
  // An unset hook or an answer outside the art units gives 0, so callers test only for 0.
  if (CollectAreaTargetsHook == nullptr) return 0;
  const int unit = CollectAreaTargetsHook(actor, art);
  return unit >= kFirstArtUnit && unit <= kLastArtUnit ? unit : 0;
}

int IsFieldFighter(int unit) {
  return unit >= kFirstArtUnit && unit <= kLastArtUnit && BattleUnits[unit].Character > 0;
}

// With placed 1, place, delay (as a negative Timer), life, scale, angle and velocity come from s.
// With 0 these stay as the directed sprite set them, and Toward replaces ScaleY only when nonzero.
// Spin goes to Param1, pulse to Param3.
void ApplyFieldSprite(Effect& e, const FieldSprite& s, int placed) {
  e.Id = kSpriteId;
  e.Layer = s.Layer;
  if (placed) {
    e.X = s.X;
    e.Y = s.Y;
    e.Timer = -s.Delay;
    e.Duration = s.Life;
    e.ScaleX = s.Scale;
    e.Angle = s.Angle;
    e.VelocityX = s.VelocityX;
    e.VelocityY = s.VelocityY;
    e.ScaleY = s.Toward;
  } else if (s.Toward != 0) {
    e.ScaleY = s.Toward;
  }
  e.Image = s.Image;
  e.AltImage1 = s.Late1;
  e.AltImage2 = s.Late2;
  e.Blend = s.Blend;
  e.ScaleRate = s.Growth;
  e.ScaleRateY = s.GrowthY;
  e.ScaleCurve = s.Curve;
  e.DrawKind = s.DrawKind;
  e.Alpha = s.Alpha;
  // PlainAlpha -1 copies Alpha: Alpha 180 gives Param2 180.
  e.Param2 = s.PlainAlpha < 0 ? s.Alpha : s.PlainAlpha;
  e.Tint = s.Tint;
  e.Param3 = s.Pulse;
  e.EndFade = s.EndFade;
  e.StartFade = s.StartRamp;
  e.StartSound = s.Sound;
  e.Param1 = s.Spin;
  e.Mirror = s.Mirror;
}

int PutFieldSprite(const FieldSprite& s, int mode) {
  const int index = AllocateEffect(mode);
  if (index == kNoEffect) return kNoEffect;
  ApplyFieldSprite(Effects[index], s, 1);
  return index;
}

int PutDirectedFieldSprite(int kind, int speed, int x, int y, int delay, int life, int scale,
                           int angle, const FieldSprite& look) {
  const int index = SpawnDirectedSprite(kind, speed, x, y, -delay, life, scale, angle);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  ApplyFieldSprite(e, look, 0);
  // An unplaced look never writes Angle, so only a nonzero look angle overrides the directed one.
  if (look.Angle != 0) e.Angle = look.Angle;
  return index;
}

void PlayFieldSound(int n, int mode) { PlaySoundEffect(n, mode, Settings.SoundOff); }

void SpawnEnemyAfterimages(int actor, int alpha, int layer, int mode) {
  if (actor < kFirstArtUnit || actor > kLastArtUnit) return;
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsFieldFighter(u) || BattleUnits[u].Side == BattleUnits[actor].Side) continue;
    Effect* body = ArtBody(BattleUnits[u].SpriteEffect);
    if (body == nullptr) continue;
    const int index = SpawnEffectRecord(kAfterimageEffectId, layer, mode);
    // A full pool stops the loop, so later enemies get no afterimage this frame.
    if (index == kNoEffect) return;
    Effect& a = Effects[index];
    a.Duration = 3;
    a.ActingUnit = u;
    a.X = body->X;
    // Y includes the body's Lift and Param1 keeps its pose, so the copy matches the drawn body.
    a.Y = body->Y + body->Lift;
    a.Mirror = body->Mirror;
    a.ScaleX = body->ScaleX;
    a.Angle = body->Angle;
    a.Param1 = BodyPose(*body);
    a.Blend = kSubtractive;
    a.Alpha = alpha;
  }
}

void SpawnFieldBars(int falling) {
  for (int i = 0; i < 10; i++) {
    FieldSprite bar;
    bar.Image = 121;
    bar.Layer = 3;
    bar.Delay = RandomRange(0, 10);
    bar.Life = 6;
    bar.DrawKind = 2;
    bar.Scale = RandomRange(6, 16);
    bar.Toward = RandomRange(30, 130);
    bar.Curve = 4;
    bar.Alpha = RandomRange(100, 200);
    // Bars lie on a 4-pixel grid: X 160..636, Y 157..461.
    bar.X = 160 + 4 * RandomRange(0, 119);
    bar.Y = 157 + 4 * RandomRange(0, 76);
    const int speed = RandomRange(30, 50);
    bar.VelocityY = falling ? speed : -speed;
    if (falling) bar.X -= speed;
    PutFieldSprite(bar);
  }
}

int SinkableUnits(int actor, int withActor) {
  int mask = 0;
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsFieldFighter(u) || (u == actor && !withActor)) continue;
    // Units 2 and 8 give mask 4 + 256 = 260; fighters without a body are left out.
    if (ArtBody(BattleUnits[u].SpriteEffect) != nullptr) mask |= 1 << u;
  }
  return mask;
}

void MoveUnitBodies(int mask, int dy) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if ((mask & (1 << u)) == 0) continue;
    Effect* body = ArtBody(BattleUnits[u].SpriteEffect);
    // A body record now held by another unit is not moved.
    if (body == nullptr || body->ActingUnit != u) continue;
    body->Y += dy;
    UpdateSpriteShadowLine(*body);  // the shadow goes with the body
  }
}

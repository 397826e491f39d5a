/*
 * Builds what the bolt and bead-chain arts throw, all as records in the shared Effects pool.
 * SpawnArtBolt fills a bolt record 20 pixels beside the actor's body and aims it at the target
 * body's centre, which UpdateArtEffect081 later flies. LayBeadChain works every bead position
 * first. It then picks the bead that carries the hit and spawns the beads in order, passing the
 * hit on past beads the pool could not hold. The flash, hand light, spark and casting-flash
 * helpers fill sprite or flash descriptions with fixed values for their callers.
 */
#include "effects/arts/bolt_chain_kit.h"

#include <algorithm>
#include <cstdlib>

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "platform/platform.h"

namespace {

// This caps the chain length and sizes LayBeadChain's position arrays.
constexpr int kMaxBeads = 64;

}  // namespace

void SpawnSwingFlash(const Effect& body, int reversed) {
  ArtFlash f;
  f.Image = 51;
  f.Life = 6;
  // The flash sits 15 pixels left of a mirrored body and 35 left of any other.
  f.OffsetX = body.Mirror == 1 ? -15 : -35;
  f.OffsetY = reversed ? -5 : -15;
  f.Mirror = reversed ? 1 - body.Mirror : body.Mirror;
  f.Scale = 70;
  f.Sound = 50;
  f.EndFade = 1;
  f.Angle = reversed ? 180 : 0;
  SpawnArtFlash(f);
}

void SpawnHandLight(const Effect& body) {
  // A mirrored body's hand point is 8 pixels further left.
  const int x = body.Mirror == 1 ? body.X - 8 : body.X;
  const int y = body.Y + 6;
  // Five glows start one frame apart; only the first plays a sound.
  for (int k = 0; k < 5; k++) {
    ArtSprite s;
    s.Image = 111;
    s.Delay = k;
    s.Life = 5;
    int sX = x;
    int sY = y;
    s.Scale = 10;
    s.Growth = 10;
    s.Alpha = 150;
    s.StartSound = k == 0 ? 3 : 0;
    PlaceArtSprite(sX, sY, s);
  }
  // Ten stars at 36-degree steps cover the full circle.
  for (int k = 0; k < 10; k++) {
    ArtSprite s;
    s.Image = 5;
    s.LateImage1 = 6;
    s.LateImage2 = 7;
    s.Life = 6;
    int sX = x;
    int sY = y;
    s.Angle = 36 * k;
    s.Scale = RandomRange(5, 15);
    s.Growth = 3;
    s.EndFade = 11;
    s.Spin = RandomRange(1, 11);
    s.Alpha = 160;
    PlaceArtSprite(sX, sY, s);
  }
}

int SpawnArtBolt(const BoltThrow& t) {
  // A show-only bolt takes a plain record with no slot attached. Any other bolt takes a slot
  // carrier for its unit and slot.
  const int index = t.ShowOnly == 1 ? SpawnEffectRecord(kBoltEffectId, 2, 0)
                                    : SpawnSlotCarrier(kBoltEffectId, 2, 0, t.Unit, t.Slot, -1);
  if (index == kNoEffect) return kNoEffect;
  Effect& b = Effects[index];
  // A negative timer holds the bolt for Delay frames before it starts.
  b.Timer = -t.Delay;
  b.ActingUnit = ActingUnit;
  b.TargetUnit = t.Unit;
  b.ScaleX = t.Width;
  b.ScaleY = t.Height;
  b.Blend = t.Blend;
  b.Alpha = t.Alpha;
  b.Tint = t.Tint;
  BoltSound(b) = t.Sound;
  BoltSlot(b) = t.Slot;
  BoltAngleRule(b) = t.AngleRule;
  BoltShowsOnly(b) = t.ShowOnly;
  // The start point and facing are set only when the actor has a body.
  if (const Effect* actor = ArtBody(ActingUnitSprite)) {
    b.X = actor->X + (actor->Mirror == 1 ? 20 : -20);
    b.Y = actor->Y - 20;
    b.Mirror = actor->Mirror;
  }
  if (t.Unit >= kFirstArtUnit && t.Unit <= kLastArtUnit) {
    if (Effect* target = ArtBody(BattleUnits[t.Unit].SpriteEffect)) {
      // This aims at the body's centre against a 40-pixel box. X 300 with width 20 aims at 310.
      BoltAimX(b) = target->X + (40 - BodyWidth(*target)) / 2;
      BoltAimY(b) = target->Y + (40 - BodyHeight(*target)) / 2;
    }
  }
  return index;
}

int SpawnChainSpark(const ChainSparkPath& p, int image, int blend, int tint, int alpha) {
  // The delay becomes a negative starting timer, as with the bolt.
  const int index =
      SpawnDirectedSprite(p.Kind, p.Speed, p.X, p.Y, -p.Delay, p.Life, p.Scale, p.Angle);
  if (index == kNoEffect) return kNoEffect;
  Effect& d = Effects[index];
  d.Image = image;
  d.Blend = blend;
  d.Layer = 2;
  d.StartFade = 1;
  d.EndFade = 5;
  d.Alpha = alpha;
  d.Param2 = 150;
  d.Tint = tint;
  return index;
}

void SpawnCastingHandFlash(int x, int y, int blend, int tint, int flashLife, int glowLife) {
  ArtSprite s;
  s.Image = 91;
  s.Blend = blend;
  s.Life = flashLife;
  s.Scale = 70;
  s.StartRamp = 2;
  s.Pulse = 1;
  s.EndFade = 1;
  s.Alpha = 250;
  s.Tint = tint;
  PlaceArtSprite(x, y, s);
  ArtSprite g;
  g.Image = 0;
  g.Blend = blend;
  g.Life = glowLife;
  g.Scale = 30;
  g.Growth = 50;
  g.Alpha = 100;
  g.Tint = tint;
  PlaceArtSprite(x, y, g);
}

int BeadChainStep(int from, int to, int divisor) {
  // From 0 to 280 with divisor 14 gives 20, which is capped to 10. From 280 to 0 gives -10.
  const int step = std::min(std::abs(to - from) / divisor, 10);
  return from > to ? -step : step;
}

int LayBeadChain(const BeadChain& c) {
  // The count is held to 1 to 64, so the arrays below are never overrun.
  const int n = std::clamp(c.Count, 1, kMaxBeads);
  int xs[kMaxBeads], ys[kMaxBeads];
  const int stepX = BeadChainStep(c.StartX, c.AimX, c.Divisor);
  const int stepY = BeadChainStep(c.StartY, c.AimY, c.Divisor);
  int x = c.StartX, y = c.StartY;
  for (int k = 0; k < n; k++) {
    // Bead 0 stands on the start point unless StepFirst is 1.
    if (k > 0 || c.StepFirst == 1) {
      x += stepX;
      y += stepY;
    }
    // The bend adds up. With Bend 3, y grows by 3 for each of beads 0 to 8 (27 by bead 8), then
    // shrinks by 3 for each bead after.
    y += k <= 8 ? c.Bend : -c.Bend;
    xs[k] = x;
    ys[k] = y;
  }
  // The fallback is held to the last bead: with Count 10 and Fallback 14 the hit bead is 9.
  int hit = std::min(c.Fallback, n - 1);
  const Effect* body = c.Unit >= kFirstArtUnit && c.Unit <= kLastArtUnit
                           ? ArtBody(BattleUnits[c.Unit].SpriteEffect)
                           : nullptr;
  if (body != nullptr) {
    for (int k = 0; k < n; k++) {
      // The first bead within Near, by Manhattan distance, of the unit's body takes the hit.
      if (GetManhattanDistance(xs[k], ys[k], body->X, body->Y) <= c.Near) {
        hit = k;
        break;
      }
    }
  }
  int carrier = kNoEffect;
  bool pending = false;
  for (int k = 0; k < n; k++) {
    // The pending flag carries the hit past beads the pool gave no record, onto the next bead that
    // gets one.
    if (k == hit) pending = true;
    const int index = SpawnEffectRecord(kBeadEffectId, 2, 0);
    if (index == kNoEffect) continue;
    Effect& b = Effects[index];
    // Every ten beads start one frame later. Bead 25 with Delay 2 starts at timer -4.
    b.Timer = -(k / 10 + c.Delay);
    // A falling life shortens later beads: bead 25 lives 11 frames.
    b.Duration = c.LifeFalls == 1 ? 13 - k / 10 : 13;
    b.X = xs[k];
    b.Y = ys[k];
    b.Image = c.Image;
    b.Blend = c.Blend;
    b.ScaleX = c.Scale;
    b.Tint = c.Tint;
    b.ActingUnit = ActingUnit;
    b.TargetUnit = c.Unit;
    b.EndFade = c.EndFade;
    if (pending) {
      // The slot is stored plus one, so 0 means the bead carries no hit.
      BeadSlot(b) = c.Slot + 1;
      BeadSound(b) = c.Sound;
      BeadSilent(b) = c.Silent;
      pending = false;
      carrier = index;
    }
  }
  // When no bead got a record at or after the hit bead, the hit is shown and applied at once and
  // kNoEffect is returned.
  if (pending) ShowArtImpact(c.Unit, c.Slot, 0);
  return carrier;
}

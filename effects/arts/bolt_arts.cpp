/*
 * Flies the energy bolt (effect 81) and runs the two arts that throw it. A bolt record waits while
 * its Timer is negative, which is the throw delay SpawnArtBolt sets. On frame 0 it takes a
 * per-frame step of one sixth of the way from the actor's body to its aim point. From frame 1 it
 * moves each frame and leaves a fading copy behind. It strikes its slot on kBoltStrikeFrame and
 * frees itself at kBoltFrames. Arts 080 and 082 pose the actor's body on fixed timer values inside
 * RunArtFrame and call SpawnArtBolt on the swing frame.
 */
#include "effects/arts/bolt_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/bolt_chain_kit.h"
#include "effects/arts/rush_trails.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// The bolt's hit of its slot on its unit, at the unit's impact point.
void StrikeBolt(Effect& e) {
  const int unit = e.TargetUnit;
  const int slot = BoltSlot(e);
  // A unit outside the art units or a slot outside the hit records does nothing: no miss, no
  // sparks.
  if (unit < kFirstArtUnit || unit > kLastArtUnit || slot < 0 || slot >= kHitRecordSlots) return;
  int x = 0, y = 0;
  ArtImpactPoint(BattleUnits[unit].SpriteEffect, &x, &y);
  const HitRecord& h = HitRecords[unit][slot];
  // Any state but 1 only shows a miss at the impact point; sparks, conditions and the reaction are
  // skipped.
  if (h.State != 1) {
    SpawnMissEffect(unit, -1, slot, x, y);
    return;
  }
  // The default angle follows the bolt's own facing (mirrored 340, else 20). Rule 1 takes it from
  // the actor's facing instead: a mirrored actor gives 70, and anything else, a missing body
  // included, gives 290.
  int angle = e.Mirror == 1 ? 340 : 20;
  if (BoltAngleRule(e) == 1) {
    const Effect* actor = ArtBody(ActingUnitSprite);
    angle = actor != nullptr && actor->Mirror == 1 ? 70 : 290;
  }
  // The burst is 80% of the bolt's width, so the default width of 76 gives 60.
  const int flash = SpawnHitSparkBurst(x, y, e.ScaleX * 80 / 100, -1, 8, 5, angle, 1);
  if (flash != kNoEffect) Effects[flash].StartSound = 54;
  if (h.Condition1 >= 1) SpawnHitConditionEffects(unit, x, y, slot);
  SpawnTargetReaction(unit, slot, x, y, BoltShowsOnly(e) == 1 ? 1 : 0);
}

void DrawBolt(const Effect& e) {
  int alpha = e.Alpha;
  // These fade the last two frames drawn. Alpha 250 is drawn as 175 on frame 18 and as 62 on frame
  // 19; frame 19 is the last one before the record is freed.
  if (e.Timer == 18) alpha = alpha * 70 / 100;
  if (e.Timer == 19) alpha = alpha * 25 / 100;
  DrawImageStretched(e.Blend, e.X, e.Y, alpha, EffectImages[kBoltImage], e.Mirror == 1 ? 1 : 0,
                     e.ScaleX, e.ScaleY, 1);
}

// The copy is taken before the move, at the old position and 20 pixels lower, with half the alpha,
// and it lives 5 frames.
void TrailCopy(const Effect& e) {
  ArtSprite s;
  s.Image = kBoltImage;
  s.DrawKind = 2;
  s.Life = 5;
  int sX = e.X;
  int sY = e.Y + 20;
  s.Mirror = e.Mirror;
  s.Blend = e.Blend;
  s.Scale = e.ScaleX;
  s.TargetScale = e.ScaleY;
  s.Alpha = e.Alpha / 2;
  s.Tint = e.Tint;
  PlaceArtSprite(sX, sY, s);
}

}  // namespace

void UpdateArtEffect081(Effect& e) {
  // A held bolt keeps its timer and position but is still drawn each frame.
  const int held = e.HoldMark != 0;
  // The negative timer counts up to 0 without drawing. SpawnArtBolt's default delay of 2 gives two
  // silent frames.
  if (e.Timer < 0) {
    if (!held) e.Timer++;
    return;
  }
  if (e.Timer == 0 && !held) {
    // The step is measured from the actor's body, not from the start point.
    const Effect* actor = ArtBody(ActingUnitSprite);
    const int fromX = actor != nullptr ? actor->X : e.X;
    const int fromY = actor != nullptr ? actor->Y : e.Y;
    // Integer division truncates. An actor at x 100 with an aim at 400 gives a step of 50 per
    // frame.
    e.VelocityX = (BoltAimX(e) - fromX) / 6;
    e.VelocityY = (BoltAimY(e) - fromY) / 6;
    if (BoltSound(e) >= 1) Sound(BoltSound(e));
  }
  if (e.Timer >= 1 && !held) {
    TrailCopy(e);
    e.X += e.VelocityX;
    e.Y += e.VelocityY;
  }
  DrawBolt(e);
  // Only an unheld bolt on exactly frame 5 strikes. A held frame 5 waits until the hold ends, so
  // the strike happens once.
  if (e.Timer == kBoltStrikeFrame && !held && BoltFliesOnly(e) == 0) StrikeBolt(e);
  if (!held) e.Timer++;
  // Clearing Id frees the record once the timer reaches kBoltFrames.
  if (e.Timer >= kBoltFrames) e.Id = 0;
}

void UpdateArtEffect080(Effect& e) {
  RunArtFrame(e, 23, 30, 20, [&e](Effect* b) {
    const int t = e.Timer;
    if (b != nullptr) {
      Effect& body = *b;
      if (t == 0) {
        Sound(52);
        BodyPose(body) = 12;
        StepBodyForward(body, -10);
      }
      if (t == 1) SpawnHandLight(body);
      if (t == 20) BodyPose(body) = 4;
      if (t == 21) {
        BodyPose(body) = 10;
        StepBodyForward(body, -10);
      }
      if (t == 22) {
        BodyPose(body) = 11;
        StepBodyForward(body, 10);
        Sound(67);
        SpawnSwingFlash(body, 0);
      }
    }
    // The bolt is thrown even when the actor has no body. It uses BoltThrow's defaults: slot 0,
    // delay 2, 76 by 76.
    if (t == 22) SpawnArtBolt({.Unit = e.TargetUnit});
    if (t == 30) ReleaseArt(e, 0);
    if (t == 35) e.Timer = 200;
  });
}

void UpdateArtEffect082(Effect& e) {
  RunArtFrame(e, 5, 40, 20, [&e](Effect* b) {
    const int t = e.Timer;
    if (b != nullptr) {
      Effect& body = *b;
      // Frames 0, 2, 4 and 6 take poses 10 to 13 through t / 2. Steps of -10, +10, -10, +10 leave
      // the body where it started.
      static const int kPoses[] = {10, 11, 12, 13};
      if (t == 0 || t == 2 || t == 4 || t == 6) {
        BodyPose(body) = kPoses[t / 2];
        StepBodyForward(body, t == 0 || t == 4 ? -10 : 10);
      }
      if (t == 2 || t == 6) {
        Sound(67);
        SpawnSwingFlash(body, t == 6);
      }
    }
    // Both bolts carry slot 0: the first shows the hit, the second applies it.
    if (t == 2) SpawnArtBolt({.Unit = e.TargetUnit, .ShowOnly = 1});
    if (t == 6) {
      // The applying bolt is wider than it is tall (100 by 50) and takes its spark angle from the
      // actor's facing.
      SpawnArtBolt({.Unit = e.TargetUnit, .Width = 100, .Height = 50, .AngleRule = 1});
    }
    if (t == 25) ReleaseArt(e, 0);
    if (t == 30) e.Timer = 200;
  });
}

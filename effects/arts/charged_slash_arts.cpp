/*
 * Per-frame updates for three charged sword arts and the splitting cut they can leave on a target.
 * Arts 141, 142 and 143 each wait for their turn, move toward the target, and then run a timeline
 * keyed on e.Timer: a charge with glow, backdrop shade, afterimages and sparks, a wind-up and
 * swing, a hit decided on a fixed frame, a release, and finally EndRecord. A hit is shown in two
 * stages: a reaction with glow on the hit frame, and a later ApplyShownHit that applies the slot.
 * Kind 143 also spawns a kSplitCutEffectId record that UpdateArtEffect144 draws and then splits.
 * All of them share state through the global Effects array, HitRecords and BattleState.
 */
#include "effects/arts/charged_slash_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// Every sound in this file plays in mode 0 and passes the global Settings.SoundOff along.
void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Nonzero only for units in [kFirstArtUnit, kLastArtUnit]; HitRecords is indexed only after this
// check passes.
int IsUnit(int unit) { return unit >= kFirstArtUnit && unit <= kLastArtUnit; }

// Forward is toward smaller x for a body facing 0.
int Forward(const Effect& body) { return body.Mirror == 1 ? 1 : -1; }

// Moves the body n pixels along its facing, so a negative n steps back. For example, with Mirror 1
// and n = -5, X drops by 5. A null body is ignored, so the timelines keep running without a
// sprite.
void Step(Effect* body, int n) {
  if (body != nullptr) body->X += n * Forward(*body);
}

void Pose(Effect* body, int pose) {
  if (body != nullptr) BodyPose(*body) = pose;
}

void Glow(Effect* body, int glow) {
  if (body != nullptr) BodyGlow(*body) = glow;
}

// The impact point of a body moved by (dx, dy).
bool PointOf(Effect* body, int dx, int dy, int* x, int* y) {
  // On null, x and y are left untouched, so callers keep the zeros they set. Otherwise the point
  // is the body's centre within its 40-pixel cell: a body 20 wide gives x = X + 10 + dx.
  if (body == nullptr) return false;
  *x = body->X + (40 - BodyWidth(*body)) / 2 + dx;
  *y = body->Y + (40 - BodyHeight(*body)) / 2 + dy;
  return true;
}

// The great flash of a swing; reversed, it faces back and sits lower.
void SwingFlash(const Effect& e, Effect* body, int tint, int reversed) {
  if (body == nullptr) return;
  // Gives up quietly when no record is free.
  const int index = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
  if (index == kNoEffect) return;
  Effect& f = Effects[index];
  f.Duration = 6;
  f.AltImage1 = body->Mirror == 1 ? -15 : -35;
  f.AltImage2 = reversed ? -5 : -15;
  f.Mirror = reversed ? 1 - body->Mirror : body->Mirror;
  f.Angle = reversed ? 180 : 0;
  f.ActingUnit = e.ActingUnit;
  f.Image = 51;
  f.Blend = kAdditiveBlend;
  f.Alpha = 250;
  f.Param2 = 150;
  f.Tint = tint;
  f.ScaleX = 70;
  f.Param3 = 50;
  f.EndFade = 1;
}

// Frame 127 a step back in pose 10, frame 130 the swing forward with its
// flash in tint.
void WindUpAndSwing(const Effect& e, Effect* actor, int tint) {
  // Called on every frame but acts only on frames 127 and 130, so the actor ends 5 pixels forward
  // of where it began: -5 and then +10.
  if (e.Timer == 127) {
    Step(actor, -5);
    Pose(actor, 10);
  }
  if (e.Timer == 130) {
    Step(actor, 10);
    Pose(actor, 11);
    SwingFlash(e, actor, tint, 0);
  }
}

// The blow's flash: image 54 fading through 55 and 56.
Effect* BlowFlash(int x, int y, int scale, int growth, int alpha, int tint, int duration,
                  int sound) {
  // Returns null when the sprite could not be placed, so each caller checks the result before
  // changing it.
  Effect* f = SpawnArtSprite(2, x, y, 54, kAdditiveBlend, scale, alpha, alpha, tint, duration, 0);
  if (f == nullptr) return nullptr;
  f->AltImage1 = 55;
  f->AltImage2 = 56;
  f->ScaleRate = growth;
  f->StartSound = sound;
  return f;
}

// A reaction's motion, glow and length, when it was made.
void SetReaction(int index, int motion, int colour, int glow, int duration) {
  // SpawnTargetReaction returns kNoEffect when it made nothing, and then there is nothing to set.
  if (index == kNoEffect) return;
  Effects[index].Param1 = motion;
  Effects[index].Param2 = colour;
  Effects[index].Param3 = glow;
  Effects[index].Duration = duration;
}

// The second showing of a two-stage hit: conditions and the reaction that
// applies the slot.
void ApplyShownHit(int unit, int x, int y) {
  // Hit conditions are shown only when the slot's first condition is positive. The reaction uses
  // motion 2 with no colour or glow and lasts 10 frames.
  if (HitRecords[unit][0].Condition1 > 0) SpawnHitConditionEffects(unit, x, y, 0);
  SetReaction(SpawnTargetReaction(unit, 0, x, y, 0), 2, 0, 0, 10);
}

int TargetState(const Effect& e) {
  // Units out of range read as state 0. The callers treat only state 1 as a landed hit and
  // anything else as a miss.
  return IsUnit(e.TargetUnit) ? HitRecords[e.TargetUnit][0].State : 0;
}

void EndRecord(Effect& e) {
  // Callers return right after this, so Advance never runs on a record that has ended.
  e.Timer = 250;
  e.Id = 0;
}

void Advance(Effect& e) {
  // Cycle runs 0 to 11 and then back to 0, only after frame 105. Phase wraps through
  // IncrementWrapped with 3 on every frame.
  if (e.Timer > 105) e.Cycle = e.Cycle >= 11 ? 0 : e.Cycle + 1;
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

// The walk of the window from `from` (100 frames) to (x, y); the timer
// jumps to `arrive` on arrival (the charge in place comes first).
void Approach(Effect& e, int from, int x, int y, int arrive) {
  // Active only while the record is not held and the timer is in [from, from + 100). With from =
  // 25 that is frames 25 to 124.
  if (e.HoldMark != 0 || e.Timer < from || e.Timer >= from + 100) return;
  e.VelocityX = e.VelocityY = 20;
  // The record's index, found by pointer difference, so e must be an element of Effects.
  const int self = static_cast<int>(&e - Effects);
  // With no actor body, or once MoveSpriteTowardPoint reports arrival with 1, the rest of the walk
  // is skipped by jumping the timer.
  if (ArtBody(ActingUnitSprite) == nullptr ||
      MoveSpriteTowardPoint(self, x, y, 0, e.Timer - from) == 1) {
    e.Timer = arrive;
  }
}

}  // namespace

int SplitCutAlpha(int alpha, int timer, int duration) {
  // These are separate ifs. With a duration of 30 and Alpha 240, frames 0, 1 and 2 draw at 60, 120
  // and 180, and frame 29 draws at 60. With a duration under 6, one frame can match two checks and
  // be cut twice.
  if (timer == 0 || timer == duration - 1) alpha = alpha * 25 / 100;
  if (timer == 1 || timer == duration - 2) alpha = alpha * 50 / 100;
  if (timer == 2 || timer == duration - 3) alpha = alpha * 75 / 100;
  return alpha;
}

int SplitCutSpread(int timer, int duration, int h) {
  // h/10 is taken before the multiply. With duration 30 and h = 95, frames 0 to 24 give 0, frame
  // 25 gives 9, frame 26 gives 18, and frames 27 to 29 give 27.
  if (timer < duration - 5) return 0;
  if (timer == duration - 5) return h / 10;
  if (timer == duration - 4) return 2 * (h / 10);
  return 3 * (h / 10);
}

void UpdateArtEffect144(Effect& e) {
  // While held, the record still draws, but its timer, sound and shards wait.
  const int held = e.HoldMark != 0, t = e.Timer;
  if (t == 0 && !held) Sound(101);
  int w = 0, h = 0;
  // An image number out of range falls back to handle 0 rather than indexing EffectImages.
  const int image = e.Image >= 0 && e.Image < kEffectImageCount ? EffectImages[e.Image] : 0;
  GetImageSize(image, &w, &h);
  // ScaleX is a percentage. Kind 143 sets it to three times the target's height, so a 40-pixel
  // body gives ScaleX 120.
  const int drawnH = h * e.ScaleX / 100;
  if (t >= 0 && t < e.Duration) {
    const int x = e.X + (40 - w) / 2, y = e.Y + (40 - h) / 2;
    const double scale = e.ScaleX / 100;
    const int alpha = SplitCutAlpha(e.Alpha, t, e.Duration);
    const int s = SplitCutSpread(t, e.Duration, drawnH);
    // The image stays whole until duration - 5. After that the top half slides right by s and the
    // bottom half (source rows from h/2) slides left by s, drawn 95% of the scaled half-height
    // lower.
    if (t < e.Duration - 5) {
      DrawImagePartRotated(e.Blend, x, y, 0, 0, w, h, alpha, image, e.Mirror, e.Angle, scale);
    } else {
      DrawImagePartRotated(e.Blend, x + s, y, 0, 0, w, h / 2, alpha, image, e.Mirror, e.Angle,
                           scale);
      DrawImagePartRotated(e.Blend, x - s, y + (drawnH / 2) * 95 / 100, 0, h / 2, w, h / 2, alpha,
                           image, e.Mirror, e.Angle, scale);
    }
  }
  // One frame before the end, the shards burst from both half positions, using the same spread as
  // the final frames.
  if (t == e.Duration - 2 && !held) {
    const int s = 3 * (drawnH / 10);
    // This raises the record itself, so the last frame also draws 10% of the drawn height higher.
    e.Y -= drawnH * 10 / 100;
    const int points[2][2] = {{e.X + s, e.Y}, {e.X - s, e.Y + drawnH * 26 / 100}};
    for (const auto& p : points) {
      for (int i = 0; i < 16; i++) {
        const int life = RandomRange(7, 10);
        const int scale = RandomRange(70, 110);
        const int index = SpawnDirectedSprite(0, 20, p[0], p[1], 0, life, scale, -1);
        if (index == kNoEffect) continue;
        Effect& d = Effects[index];
        d.X += RandomRange(-4, 4);
        d.Y += RandomRange(-4, 4);
        d.Layer = 2;
        d.Image = 130;
        d.Blend = kAdditiveBlend;
        d.ScaleRate = 10;
        d.Param1 = RandomRange(0, 10);
        d.EndFade = 1;
        d.Alpha = d.Param2 = 220;
        d.Mirror = 0;
        d.Angle = RandomRange(0, 359);
        // Only the first spark of each point carries the sound, so it plays twice in all.
        if (i == 0) d.StartSound = 100;
      }
      for (int i = 0; i < 8; i++) {
        const int x = p[0] + RandomRange(-15, 15);
        const int y = p[1] - 10 - drawnH / 4 + RandomRange(0, 20);
        const int angle = RandomRange(0, 359);
        const int scale = RandomRange(30, 40);
        const int life = RandomRange(8, 12);
        if (Effect* m = SpawnArtSprite(2, x, y, 63, kAdditiveBlend, scale, 80, 80, 0, life, 0)) {
          m->Angle = angle;
          m->ScaleRate = 15;
          m->StartFade = 1;
        }
      }
    }
  }
  if (!held) e.Timer++;
  // A held record never reaches this end, because its timer does not move.
  if (e.Timer >= e.Duration) e.Id = 0;
}

void UpdateArtEffect143(Effect& e) {
  // A return of 1 means this frame belongs to the turn wait and nothing else runs.
  if (WaitArtTurn(130, 135, 20) == 1) return;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  if (target != nullptr)
    ApproachArtPoint(e, target->X + (target->Mirror == 1 ? 40 : -40), target->Y + 1);
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  // The glow holds through frame 177 and is cleared on 178, the same frame as the release.
  if (t >= 100 && t <= 177) {
    Glow(actor, 115);
    BattleState.BackdropShade = 1;
  }
  if (t == 178) Glow(actor, 0);
  if (t == 101) {
    Sound(52);
    Sound(105);
    Pose(actor, 25);
  }
  if (t >= 100 && t <= 178) SpawnActorAfterimage(e, 15);
  if (t >= 101 && t <= 121) SpawnRadialSparkBurst(e, 101, 20, 15);
  WindUpAndSwing(e, actor, 15);
  int px = 0, py = 0;
  // Recomputed every frame from the target's current place. It is false with no target, which
  // suppresses the motes and the cut.
  const bool point = PointOf(target, -6, 0, &px, &py);
  if (t >= 131 && t <= 179 && point) {
    const int w = BodyWidth(*target), h = BodyHeight(*target);
    // A burst of 30 motes on frame 131, then 2 each frame through 179, scattered over twice the
    // body's size around the point.
    for (int i = 0; i < (t == 131 ? 30 : 2); i++) {
      const int x = px + RollRandom(2 * w) - w, y = py + RollRandom(2 * h) - h;
      const int angle = RollRandom(360);
      const int scale = 30 + RollRandom(60);
      if (Effect* m = SpawnArtSprite(2, x, y, 63, kAdditiveBlend, scale, 50, 50, 0, 8, 0)) {
        m->Angle = angle;
        m->ScaleRate = 10;
        if (t == 131) m->StartSound = 99;
      }
    }
  }
  const int u = e.TargetUnit;
  // The hit is decided on frame 140. The cut record needs both a landed hit and a target point,
  // but the reaction is shown even without the cut.
  if (t == 140 && IsUnit(u)) {
    if (TargetState(e) == 1) {
      const int index = point ? SpawnEffectRecord(kSplitCutEffectId, 2, 0) : kNoEffect;
      if (index != kNoEffect) {
        Effect& c = Effects[index];
        c.Duration = 30;
        c.X = px;
        c.Y = py;
        c.Image = kSplitCutImage;
        c.Blend = kAdditiveBlend;
        c.ScaleX = BodyHeight(*target) * 3;
        c.Alpha = 240;
      }
      SetReaction(SpawnTargetReaction(u, 0, px, py, 1), 2, 115, 1, 6);
    } else {
      SpawnMissEffect(u, -1, 0, 0, 0);
    }
  }
  // The second swing: a 5-pixel step back on 155, a reversed flash on 160, then 20 pixels forward
  // on each of frames 160 to 164, 100 in all.
  if (t == 155) {
    Sound(52);
    Pose(actor, 12);
    Step(actor, -5);
  }
  if (t == 160) {
    SwingFlash(e, actor, 15, 1);
    if (target != nullptr) {
      if (Effect* s =
              SpawnArtSprite(2, 380, target->Y, 116, kAdditiveBlend, 100, 240, 240, 15, 8, 1)) {
        s->AltImage1 = 117;
        s->AltImage2 = 118;
        s->ScaleRate = 50;
        s->EndFade = 5;
        s->StartSound = 91;
      }
    }
  }
  if (t >= 160 && t <= 164) {
    Pose(actor, 13);
    Step(actor, 20);
  }
  // The second stage of the hit, 28 frames after the first, applies the slot.
  if (t == 168 && IsUnit(u) && TargetState(e) == 1) ApplyShownHit(u, px, py);
  if (t == 178) ReleaseArt(e, 1);
  if (t == 183) return EndRecord(e);
  Advance(e);
}

void UpdateArtEffect141(Effect& e) {
  // A return of 1 means this frame belongs to the turn wait.
  if (WaitArtTurn(135, 0, 20) == 1) return;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  // Aims 100 pixels to the side of the target, on a fixed line at y 292.
  if (target != nullptr) ApproachArtPoint(e, target->X + (target->Mirror == 0 ? -100 : 100), 292);
  const int t = e.Timer;
  // Set before the hold check, so the camera follows the actor on these frames even while the
  // record is held.
  if (t >= 135 && t <= 149 && IsUnit(e.ActingUnit)) BattleState.FocusedUnit = e.ActingUnit + 80;
  if (e.HoldMark != 0) return;
  if (t >= 100 && t <= 154) {
    BattleState.BackdropShade = 1;
    Glow(actor, 105);
  }
  // Cleared on every frame from 155 until the record ends.
  if (t >= 155) {
    BattleState.BackdropShade = 0;
    Glow(actor, 0);
  }
  if (t == 101) {
    Sound(52);
    Pose(actor, 25);
  }
  if (t == 110) Sound(105);
  if (t == 140) Sound(71);
  if (t >= 101 && t <= 150) SpawnActorAfterimage(e, 5);
  if (t >= 110 && t <= 125) SpawnRadialSparkBurst(e, 110, 15, 5);
  if (t == 132) {
    Step(actor, -5);
    Pose(actor, 9);
  }
  // The facing flips on both frames, so the actor faces as before once 134 is done.
  if ((t == 133 || t == 134) && actor != nullptr) {
    Pose(actor, t == 133 ? 12 : 9);
    actor->Mirror = 1 - actor->Mirror;
  }
  if (t == 135) {
    Step(actor, 10);
    Pose(actor, 13);
    SwingFlash(e, actor, 5, 1);
  }
  // Ten blades spawn 100 pixels ahead of the actor, and the blades with i = 0, 3, 6 and 9 carry a
  // sound.
  if (t == 140 && actor != nullptr) {
    const int x = actor->X + (actor->Mirror == 1 ? 100 : -100);
    for (int i = 0; i < 10; i++) {
      const int scale = RandomRange(50, 60);
      Effect* b = SpawnArtSprite(2, x, actor->Y, 156, kAdditiveBlend, scale, 150, 100, 5, 8, i);
      if (b == nullptr) continue;
      b->Mirror = actor->Mirror;
      b->ScaleRate = 25;
      b->Param3 = 1;
      b->EndFade = 2;
      b->Param1 = -36;
      if (i % 3 == 0) b->StartSound = 72;
    }
  }
  // On frame 141 the blow sweeps every unit that IsArtTargetSlot accepts. Slots that did not land
  // are passed to LandArtHit with zero arguments. Landed slots get a flash tilted 330 or 30 by the
  // actor's facing. If a landed unit has no body, x and y stay 0 and the hit is still landed
  // there.
  if (t == 141) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      if (!IsLandedSlot(u, 0)) {
        LandArtHit(u, 0, 0, 0, 0, 0, 0);
        continue;
      }
      int x = 0, y = 0;
      if (PointOf(ArtBody(BattleUnits[u].SpriteEffect), -3, -3, &x, &y)) {
        if (Effect* f = BlowFlash(x, y, 50, 10, 180, 5, 10, 97)) {
          f->Angle = actor != nullptr && actor->Mirror == 1 ? 330 : 30;
        }
      }
      LandArtHit(u, 0, x, y, 2, 20, 0);
    }
  }
  if (t == 155) ReleaseArt(e, 1);
  if (t == 160) return EndRecord(e);
  Advance(e);
}

void UpdateArtEffect142(Effect& e) {
  // A return of 1 means this frame belongs to the turn wait.
  if (WaitArtTurn(130, 135, 20) == 1) return;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  if (target != nullptr) {
    // The charge in place runs through frames 0 to 24, then the walk runs from frame 25 and jumps
    // to 125 on arrival. With no target, the walk heads for (0, 0).
    Approach(e, 25, target->X + (target->Mirror == 0 ? -40 : 40), target->Y + 1, 125);
  } else {
    Approach(e, 25, 0, 0, 125);
  }
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  if (t == 1) {
    Sound(52);
    Sound(105);
    Pose(actor, 25);
  }
  // The glow holds through frame 23 and is cleared on 24, when the walk begins. The shade lasts
  // until just before the release.
  if (t >= 0 && t <= 23) Glow(actor, 110);
  if (t == 24) Glow(actor, 0);
  if (t >= 0 && t <= 144) BattleState.BackdropShade = 1;
  if (t >= 1 && t <= 20) SpawnActorAfterimage(e, 10);
  if (t >= 1 && t <= 16) SpawnRadialSparkBurst(e, 1, 15, 10);
  WindUpAndSwing(e, actor, 10);
  int px = 0, py = 0;
  // The result is ignored, so with no target the point stays (0, 0).
  PointOf(target, -6, 0, &px, &py);
  const int u = e.TargetUnit;
  if (t == 130 && IsUnit(u)) {
    if (TargetState(e) == 1) {
      if (target != nullptr) {
        if (Effect* f = BlowFlash(px, py, 30, 20, 240, 5, 8, 53)) {
          f->Mirror = actor != nullptr ? actor->Mirror : 0;
          f->EndFade = 1;
        }
      }
      SetReaction(SpawnTargetReaction(u, 0, px, py, 1), 2, 110, 1, 6);
      // Ten afterimages of the target. Timer -i delays each one by i frames, and each is set 4 * i
      // pixels away from the actor's facing; for example, i = 3 starts 3 frames late and 12 pixels
      // off.
      for (int i = 0; target != nullptr && i < 10; i++) {
        const int index = SpawnEffectRecord(kAfterimageEffectId, 2, 0);
        if (index == kNoEffect) continue;
        Effect& a = Effects[index];
        const int actorMirror = actor != nullptr ? actor->Mirror : 0;
        a.Timer = -i;
        a.Duration = 7;
        a.ActingUnit = u;
        a.X = target->X + (actorMirror == 1 ? -4 * i : 4 * i);
        a.Y = target->Y + (actor != nullptr ? actor->Lift : 0);
        a.Mirror = target->Mirror;
        a.Blend = kAdditiveBlend;
        a.Alpha = 150;
        a.ScaleX = (actor != nullptr ? actor->ScaleX : 100) + 10;
        a.Tint = 10;
        a.Param1 = 5;
      }
      Sound(76);
    } else {
      SpawnMissEffect(u, -1, 0, 0, 0);
    }
  }
  // The second stage, 10 frames after the hit, applies the slot.
  if (t == 140 && IsUnit(u) && TargetState(e) == 1) ApplyShownHit(u, px, py);
  if (t == 145) ReleaseArt(e, 1);
  if (t == 150) return EndRecord(e);
  Advance(e);
}

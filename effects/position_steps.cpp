/*
 * Moves a fighter's body record during a drawn battle: a cover step dashes it beside an ally's
 * body or sends it back, a return step walks it home, and a stance aura surrounds it with glyphs,
 * rings and particles. Each update finds the body through the global acting-unit context. Each one
 * waits while the unit still has hit reactions running. The two steps count Timer up to kStepEnd
 * and the aura up to 12, and each then clears its record's Id. Along the way they write shared
 * battle state: FocusedUnit, BackdropShade, and the unit's Reacting and Covering flags.
 */
#include "effects/position_steps.h"

#include <cstdlib>

#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// Horizontal distance between a covering fighter and the body it covers; CoverStepGoal picks the
// side from that body's Mirror.
constexpr int kCoverGap = 45;
constexpr int kCoverSpeed = 60;
constexpr int kReturnSpeed = 20;
// A Timer at or past this value ends a step; the updates jump Timer here and then increment it, so
// the record ends in that same call.
constexpr int kStepEnd = 100;
constexpr int kStepAfterimageFrames = 7;
constexpr int kDefendPose = 18;
constexpr int kShieldPose = 20;

// 1 while a hit reaction of the unit (and, with steps 1, a return step) other
// than record `except` still runs.
int UnitStillReacting(int unit, int steps, int except) {
  // Hit reactions are checked first, so every caller waits for them. Only steps 1 also waits for a
  // pending return step of the unit, which keeps a cover step from starting mid-walk. The except
  // index lets the caller skip its own record.
  if (ControlUnitReactions(unit, 1, except) == 1) return 1;
  if (steps != 1) return 0;
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& r = Effects[i];
    if (i != except && r.Id == kReturnStepEffectId && r.ActingUnit == unit) return 1;
  }
  return 0;
}

// The body a step moves; nullptr when the record is held or has ended for
// want of a fighter.
Effect* StepBody(Effect& e) {
  // A vanished fighter ends the record here (Id 0) so callers just return; a held record (HoldMark
  // 1) keeps its Id and only skips this frame.
  Effect* body = ActingUnitBody();
  if (body == nullptr || !IsBattleUnit(ActingUnit)) {
    e.Id = 0;
    return nullptr;
  }
  return e.HoldMark == 1 ? nullptr : body;
}

// Units from kFirstDefenderUnit on are drawn mirrored (1) and the others unmirrored (0).
void FaceTheEnemy(Effect& body, int unit) { body.Mirror = unit >= kFirstDefenderUnit ? 1 : 0; }

void PutBodyAt(Effect& body, int x, int y) {
  body.X = x;
  body.Y = y;
  // The shadow line is refreshed with every placement, which is why the steps place the body
  // through here rather than setting X and Y alone.
  UpdateSpriteShadowLine(body);
}

// A generic sprite of the stance burst at (x, y) in layer 3, additive, tint 15.
Effect* SpawnBurstSprite(int image, int x, int y) {
  // The record comes from SpawnEffectRecord; a full pool gives nullptr and the caller skips that
  // sprite.
  const int index = SpawnEffectRecord(1, 3, 0);
  if (index == kNoEffect) return nullptr;
  Effect& s = Effects[index];
  s.Blend = 5;
  s.Tint = 15;
  s.Image = image;
  s.X = x;
  s.Y = y;
  s.Duration = 10;
  return &s;
}

}  // namespace

void CoverStepGoal(const Effect& e, int* x, int* y) {
  Effect* body = ActingUnitBody();
  *x = body != nullptr ? BodyHomeX(*body) : 0;
  *y = body != nullptr ? BodyHomeY(*body) : 0;
  // Param1 1 (going home) keeps the home position; so does a TargetUnitSprite that isn't a body
  // record. A missing acting body gives (0, 0).
  if (e.Param1 != 0) return;
  if (!IsEffectIndex(TargetUnitSprite) || Effects[TargetUnitSprite].Id != kBodyEffectId) return;
  // Example: a covered body at X 300 with Mirror 0 gives a goal x of 255, and with Mirror 1 a goal
  // x of 345; y copies the covered body's Y.
  const Effect& covered = Effects[TargetUnitSprite];
  *x = covered.Mirror == 1 ? covered.X + kCoverGap : covered.X - kCoverGap;
  *y = covered.Y;
}

void UpdateCoverStep(Effect& e) {
  Effect* body = StepBody(e);
  if (body == nullptr) return;
  // Only a step that hasn't started (Timer 0 or a negative delay) waits. While it waits, Timer
  // isn't advanced, so a delay counts down only once the unit's other reactions and return steps
  // are over.
  if (e.Timer < 1 && UnitStillReacting(ActingUnit, 1, CurrentEffectIndex)) return;
  if (e.Timer >= 0 && e.Timer < kStepEnd) {
    BattleState.FocusedUnit = ActingUnit;
    int x = 0, y = 0;
    CoverStepGoal(e, &x, &y);
    // Battle animation settings above 3 skip the motion: the body is placed at the goal at once.
    if (Settings.BattleAnimation > 3) {
      PutBodyAt(*body, x, y);
      e.Timer = kStepEnd;
    } else {
      SpawnBodyAfterimage(*body, kStepAfterimageFrames);
      e.VelocityX = e.VelocityY = kCoverSpeed;
      // The dash sound and backdrop shade start only on the first frame of an outward step (Param1
      // 0); the same kind of step clears the shade when it ends.
      if (e.Param1 == 0 && e.Timer == 0) {
        PlaySoundEffect(76, 0, Settings.SoundOff);
        BattleState.BackdropShade = 1;
      }
      // MoveSpriteTowardPoint gets the running record's index; once it reports true, the body is
      // snapped exactly onto the goal.
      if (MoveSpriteTowardPoint(CurrentEffectIndex, x, y, 2, 4)) {
        PutBodyAt(*body, x, y);
        e.Timer = kStepEnd;
      }
    }
  }
  e.Timer++;
  if (e.Timer < kStepEnd) return;
  BattleUnit& u = BattleUnits[ActingUnit];
  u.Reacting = 0;
  // Both outward and home steps end in a pose: shield when the unit carries an item, defend
  // otherwise.
  BodyPose(*body) = u.CarriedItem > 0 ? kShieldPose : kDefendPose;
  FaceTheEnemy(*body, ActingUnit);
  if (e.Param1 == 0) BattleState.BackdropShade = 0;
  if (e.Param1 == 1) u.Covering = 0;
  e.Id = 0;
}

void UpdateReturnStep(Effect& e) {
  Effect* body = StepBody(e);
  if (body == nullptr) return;
  BattleUnit& u = BattleUnits[ActingUnit];
  // Reacting is set on every frame, even while waiting below, and cleared only when the walk ends.
  u.Reacting = 1;
  // Unlike the cover step, this waits on every frame, not just before starting, and checks only
  // hit reactions, not other return steps.
  if (UnitStillReacting(ActingUnit, 0, -1)) return;
  if (e.Timer >= 0 && e.Timer < kStepEnd) {
    if (e.Timer == 0) FaceTheEnemy(*body, ActingUnit);
    if (Settings.BattleAnimation > 3) {
      PutBodyAt(*body, BodyHomeX(*body), BodyHomeY(*body));
      e.Timer = kStepEnd;
    } else {
      e.VelocityX = e.VelocityY = kReturnSpeed;
      // The walk runs at speed 20 and passes the changing Timer as the last argument.
      if (MoveSpriteTowardPoint(CurrentEffectIndex, BodyHomeX(*body), BodyHomeY(*body), 1,
                                e.Timer)) {
        e.Timer = kStepEnd;
      }
    }
  }
  e.Timer++;
  if (e.Timer < kStepEnd) return;
  u.Reacting = 0;
  FaceTheEnemy(*body, ActingUnit);
  e.Id = 0;
}

void UpdateStanceAura(Effect& e) {
  if (e.HoldMark == 1) return;
  if (UnitStillReacting(ActingUnit, 0, -1)) return;
  Effect* body = ActingUnitBody();
  if (e.Timer >= 0) {
    BattleState.BackdropShade = 1;
    // Param1 1 stores 99 in FocusedUnit instead of a unit number.
    BattleState.FocusedUnit = e.Param1 == 0 ? ActingUnit : 99;
  }
  // All sprites are spawned once, on frame 0, around a point 4 left of and 2 above the body.
  // Without a body no sprites appear, but the shade still runs its 12 frames.
  if (e.Timer == 0 && body != nullptr) {
    const int x = body->X - 4, y = body->Y - 2;
    // Two glyphs, the first with the sound, and an inner glyph.
    struct Glyph {
      int image, scale, plainAlpha, sound;
    } const glyphs[3] = {{66, 120, 100, 78}, {66, 120, 100, 0}, {1, 60, 250, 0}};
    for (const Glyph& k : glyphs) {
      if (Effect* g = SpawnBurstSprite(k.image, x, y)) {
        g->ScaleX = k.scale;
        g->ScaleCurve = 7;
        g->Param3 = 1;
        g->EndFade = 5;
        g->Alpha = 250;
        g->Param2 = k.plainAlpha;
        g->StartSound = k.sound;
      }
    }
    for (int i = 0; i < 3; i++) {
      if (Effect* r = SpawnBurstSprite(0, x, y)) {
        // Timer -i holds the three rings back by 0, 1 and 2 frames.
        r->Timer = -i;
        r->ScaleX = 25;
        r->ScaleRate = 30;
        r->Alpha = 60;
        r->Param2 = 20;
      }
    }
    for (int i = 0; i < 30; i++) {
      // StdRand gives durations 6..11 and scales 30..40; a particle the pool can't take is
      // skipped.
      const int speed = 10 + RollRandom(10);
      const int duration = 6 + StdRand() % 6;
      const int scale = 30 + StdRand() % 11;
      const int index = SpawnDirectedSprite(2, speed, x, y, -1, duration, scale, -1);
      if (index == kNoEffect) continue;
      Effect& p = Effects[index];
      p.Image = 68;
      p.Blend = 5;
      p.ScaleRate = p.ScaleRateY = 0;
      p.Param1 = 0;
      p.ScaleCurve = 0;
      p.EndFade = 1;
      p.Layer = 3;
      p.Mirror = 0;
      p.Angle = StdRand() % 360;
      p.Alpha = 250;
      p.Param2 = 150;
      p.Tint = 15;
    }
  }
  e.Timer++;
  // With the shade on from Timer 0, the aura lasts 12 frames after any negative delay.
  if (e.Timer > 11) {
    BattleState.BackdropShade = 0;
    e.Id = 0;
  }
}

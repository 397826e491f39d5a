/*
 * Holds the helpers that battle effect routines call while a record runs, using the context
 * globals ActingUnit, TargetUnit, ActingUnitSprite, TargetUnitSprite and CurrentEffectIndex.
 * SpawnEffectRecord and SpawnKitSprite take pool records, which the other spawners then restyle.
 * WaitArtTurn gates the start of an art, and MoveSpriteTowardPoint walks the acting body with
 * SpawnFootDust and UpdateSpriteShadowLine. The hit spawners turn a HitRecords slot into reaction,
 * label, condition and number records and pass the hit to ApplyDamageHitHook.
 */
#include "effects/effect_kit.h"

#include <cstdlib>

#include "effects/effect_record.h"
#include "effects/generic_sprite.h"
#include "effects/number_popups.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"

namespace {

constexpr int kFirstUnit = 1;
constexpr int kLastUnit = 12;
constexpr int kSilentStepSkill = 142;
constexpr int kHeavyStepSkill = 149;
constexpr int kGhostlySkill = 66;
constexpr int kGhostlyNature = 3;
constexpr int kBeastNature = 5;
constexpr int kSnapDistance = 15;

// Battle unit slots run from 1 to 12, and any other value is not read from BattleUnits here.
bool IsUnit(int unit) { return unit >= kFirstUnit && unit <= kLastUnit; }

Effect* Body(int index) { return IsEffectIndex(index) ? &Effects[index] : nullptr; }

int HasSkill(int character, int skill) {
  return IsCharacterId(character) && CountCharacterSkill(character, skill) > 0;
}

int NatureOf(int character) {
  return IsCharacterId(character) ? CharacterProfiles[character].Nature : 0;
}

int ActorMirror() {
  Effect* body = Body(ActingUnitSprite);
  return body != nullptr ? body->Mirror : 0;
}

int Spawn(int id, int layer, int mode) { return SpawnEffectRecord(id, layer, mode); }

// Slot 0 of a unit's hit records marks the unit as a target of the current action.
int IsTargetOfAction(int unit) { return HitRecords[unit][0].Valid > 0; }

}  // namespace

int SpawnEffectRecord(int id, int layer, int mode) {
  int index = AllocateEffect(mode);
  if (index == kNoEffect) return kNoEffect;
  Effects[index].Id = id;
  Effects[index].Layer = layer;
  return index;
}

Effect* SpawnKitSprite(int x, int y, int duration, int image, int blend, int scale, int alpha,
                       int plainAlpha, int mode) {
  int index = SpawnEffectRecord(1, 2, mode);
  if (index == kNoEffect) return nullptr;
  Effect& s = Effects[index];
  s.X = x;
  s.Y = y;
  s.Duration = duration;
  s.Image = image;
  s.Blend = blend;
  s.ScaleX = scale;
  s.Alpha = alpha;
  s.Param2 = plainAlpha;
  return &s;
}

void (*ApplyDamageHitHook)(int actor, int target, int slot) = nullptr;
void (*ApplySupportHitHook)(int actor, int target, int slot) = nullptr;

int WaitArtTurn(int focusActorUntil, int focusTargetUntil, int gaugeFrames) {
  // With no current record there is nothing to gate, so the caller is told to wait.
  if (!IsEffectIndex(CurrentEffectIndex)) return 1;
  Effect& e = Effects[CurrentEffectIndex];
  const int actor = ActingUnit;
  // The actor's own reaction blocks only until the timer passes 0, while a busy target other than
  // the actor blocks at any timer.
  if (e.Timer <= 0 && IsUnit(actor) && BattleUnits[actor].Reacting != 0) return 1;
  for (int u = kFirstUnit; u <= kLastUnit; u++) {
    if (u == actor || !IsTargetOfAction(u)) continue;
    if (BattleUnits[u].Acting != 0 || BattleUnits[u].Reacting != 0) return 1;
  }
  const int held = e.HoldMark == 1;
  // Held records leave the gauges and the camera alone. Otherwise every frame from timer 0 on
  // renews the gauge time of the actor and of each target.
  if (e.Timer >= 0 && !held) {
    if (IsUnit(actor)) BattleUnits[actor].GaugeFrames = gaugeFrames;
    for (int u = kFirstUnit; u <= kLastUnit; u++) {
      if (IsTargetOfAction(u)) BattleUnits[u].GaugeFrames = gaugeFrames;
    }
  }
  // Only the frame at timer 0 marks the actor as acting.
  if (e.Timer == 0 && IsUnit(actor)) BattleUnits[actor].Acting = 1;
  if (!held) {
    // With focusActorUntil 10 and focusTargetUntil 20, timer 5 focuses the actor and 15 the
    // target. Timer 25 leaves the focus where it was.
    if (e.Timer >= 0 && e.Timer < focusActorUntil) {
      BattleState.FocusedUnit = actor;
    } else if (e.Timer >= focusActorUntil && e.Timer < focusTargetUntil) {
      BattleState.FocusedUnit = TargetUnit;
    }
  }
  return 0;
}

void UpdateSpriteShadowLine(Effect& body) { BodyShadowY(body) = body.Y + 19; }

void UpdateSpriteShadowLine(int index) {
  if (Effect* body = Body(index)) UpdateSpriteShadowLine(*body);
}

int MoveSpriteTowardPoint(int record, int x, int y, int kind, int step) {
  // Each early 1 reports arrival without moving, so callers go on when the actor is its own target
  // or a record is missing.
  if (ActingUnit == TargetUnit) return 1;
  Effect* bodyPtr = Body(ActingUnitSprite);
  if (bodyPtr == nullptr || !IsEffectIndex(record) || !IsUnit(ActingUnit)) return 1;
  Effect& body = *bodyPtr;
  Effect& rec = Effects[record];
  BattleUnit& unit = BattleUnits[ActingUnit];
  const int held = rec.HoldMark == 1;
  int dx = std::abs(body.X - x);
  int dy = std::abs(body.Y - y);
  // On step 0, a body within 15 pixels on both axes snaps straight onto the point in the standing
  // pose instead of walking.
  if (step == 0 && !held && dx <= kSnapDistance && dy <= kSnapDistance) {
    body.X = x;
    body.Y = y;
    BodyPose(body) = 1;
    UpdateSpriteShadowLine(ActingUnitSprite);
    unit.Reacting = 0;
    return 1;
  }
  unit.Reacting = 1;
  // Walk kinds turn to face the point, and an equal X keeps the current facing.
  if (kind == 0 || kind == 4) {
    if (body.X > x) body.Mirror = 0;
    if (body.X < x) body.Mirror = 1;
  }
  // Steps 0 to 3 only hold pose 4 in place and report that the body has not arrived.
  if (step >= 0 && step <= 3) {
    BodyPose(body) = 4;
    return 0;
  }
  const int c = unit.Character;
  // The footstep sound plays on step 4 alone: 123 with the heavy step skill, 128 for the beast
  // nature and 51 otherwise. Slides, held records and the silent step skill make no sound.
  if (step == 4 && kind != 2 && !held && !HasSkill(c, kSilentStepSkill)) {
    int sound = HasSkill(c, kHeavyStepSkill) ? 123 : NatureOf(c) == kBeastNature ? 128 : 51;
    PlaySoundEffect(sound, 0, Settings.SoundOff);
  }
  if (step >= 4 && !held) {
    if (kind == 0 || kind == 4 || kind == 2) {
      BodyPose(body) = rec.Phase <= 1 ? 2 : 3;
    } else if (kind == 1) {
      // A jump lifts the body by a tenth of its height, so a body 50 high is lifted by 5.
      body.Lift = -(BodyHeight(body) / 10);
      BodyPose(body) = 0;
    }
    // Jump dust rises on step 4 only and walk dust on every step; slides raise none.
    if (!HasSkill(c, kSilentStepSkill) && !(kind == 1 && step > 4)) {
      if (kind == 0 || kind == 4) SpawnFootDust(0);
      if (kind == 1) SpawnFootDust(1);
    }
  }
  // Straighten the path: the shorter axis moves at a fraction of its speed.
  for (int l = 10; l >= 2; l--) {
    if (dy >= dx * l) {
      rec.VelocityX /= l;
      break;
    }
    if (dx >= dy * l) {
      rec.VelocityY /= l;
      break;
    }
  }
  // An axis within one step of its goal snaps onto it; otherwise it moves by the velocity toward
  // the goal.
  auto stepAxis = [](int32_t& at, int to, int distance, int velocity) {
    if (distance >= velocity) {
      at += at < to ? velocity : -velocity;
    } else {
      at = to;
    }
  };
  stepAxis(body.X, x, dx, rec.VelocityX);
  stepAxis(body.Y, y, dy, rec.VelocityY);
  UpdateSpriteShadowLine(ActingUnitSprite);
  // Arrival needs both axes to match exactly. The arriving frame resets the pose (except for
  // glides), the lift and the reacting flag.
  if (body.X != x || body.Y != y) return 0;
  if (kind != 3) BodyPose(body) = 1;
  body.Lift = 0;
  UpdateSpriteShadowLine(ActingUnitSprite);
  unit.Reacting = 0;
  Effect* target = Body(TargetUnitSprite);
  // After arrival the two bodies face each other: an actor at or right of its target takes mirror
  // 0 and the target takes mirror 1.
  if (kind != 4 && target != nullptr && TargetUnitSprite != ActingUnitSprite) {
    body.Mirror = body.X >= target->X ? 0 : 1;
    target->Mirror = body.X >= target->X ? 1 : 0;
  }
  return 1;
}

int SpawnFootDust(int kind) {
  const int c = IsUnit(ActingUnit) ? BattleUnits[ActingUnit].Character : 0;
  // A ghostly nature or the ghostly skill raises no dust.
  if (NatureOf(c) == kGhostlyNature || HasSkill(c, kGhostlySkill)) return kNoEffect;
  Effect* body = Body(ActingUnitSprite);
  if (body == nullptr) return kNoEffect;
  // Kind 3 dust goes to layer 3 with its own images and a fixed size. The other kinds share layer
  // 2 with a random angle and size.
  int index = Spawn(1, kind == 3 ? 3 : 2, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& d = Effects[index];
  d.Duration = 5;
  d.X = body->X - 4;
  d.Blend = 5;
  if (kind == 3) {
    d.Y = body->Y + 16;
    d.Image = 140;
    d.AltImage1 = 141;
    d.ScaleX = 20;
    d.ScaleRate = 2;
    d.Alpha = 150;
    d.Param2 = 100;
    d.Tint = 71;
    return index;
  }
  d.Y = body->Y + 14;
  d.Image = 50;
  d.Alpha = 240;
  d.Param2 = 240;
  d.Angle = StdRand() % 360;
  d.ScaleX = StdRand() % 11 + 20;
  d.ScaleRate = 3;
  if (kind == 0 || kind == 1) {
    int speed = StdRand() % 3 + 1;
    // With mirror 1, kind 0 gets -speed and kind 1 gets +speed; with any other mirror these signs
    // swap. Kind 2 dust gets no velocity here.
    int back = (body->Mirror == 1) == (kind == 0) ? -speed : speed;
    d.VelocityX = back;
    d.VelocityY = -2;
  }
  return index;
}

int SpawnHitSparkBurst(int x, int y, int scale, int delay, int duration, int tint, int angle,
                       int mode) {
  // Modes 0 and 10 shift the point by the running record's ScaleRate and ScaleRateY, then jitter
  // it by up to 5 pixels each way.
  if ((mode == 0 || mode == 10) && IsEffectIndex(CurrentEffectIndex)) {
    x += Effects[CurrentEffectIndex].ScaleRate;
    y += Effects[CurrentEffectIndex].ScaleRateY;
    x += StdRand() % 11 - 5;
    y += StdRand() % 11 - 5;
  }
  const int blend = mode == 10 ? 6 : 5;
  int flash = Spawn(1, 2, 0);
  if (flash != kNoEffect) {
    Effect& f = Effects[flash];
    f.Timer = delay;
    f.Duration = duration;
    f.X = x;
    f.Y = y;
    // Other modes leave the images as the fresh record has them.
    if (mode == 0 || mode == 1 || mode == 10) {
      f.Image = 54;
      f.AltImage1 = 55;
      f.AltImage2 = 56;
    }
    f.Blend = blend;
    f.Angle = angle;
    f.ScaleX = scale;
    f.Alpha = 220;
    f.Param2 = 220;
    f.Tint = tint;
    f.StartSound = 54;
    f.StartFade = 2;
  }
  for (int i = 0; i < 10; i++) {
    int frames = StdRand() % 4 + 6;
    int size = StdRand() % 11 + 50;
    MakeSparkParticle(SpawnDirectedSprite(0, 10, x, y, -1, frames, size, -1), blend, tint);
  }
  // Returns the flash's index whether or not the particles found slots.
  return flash;
}

int SpawnTargetReaction(int unit, int slot, int x, int y, int noApply) {
  // An out-of-range unit or slot returns before any spawn or hit application.
  if (unit < 1 || unit >= kHitRecordUnits || slot < 0 || slot >= kHitRecordSlots) {
    return kNoEffect;
  }
  const int c = IsUnit(unit) ? BattleUnits[unit].Character : 0;
  const int hp = IsCharacterId(c) ? CharacterStates[c].Hp : 0;
  const int reaction = HitRecords[unit][slot].Reaction;
  int index = kNoEffect;
  // A target at 0 hp shows the plain hit reaction even when its reaction is 1.
  if (reaction == 0 || hp <= 0) {
    index = Spawn(kHitReactionEffectId, 1, 0);
  } else if (reaction == 1) {
    index = Spawn(kGuardReactionEffectId, 1, 0);
    if (index != kNoEffect) {
      Effects[index].X = x;
      Effects[index].Y = y;
    }
  }
  // Reactions other than 0 and 1 on a living target spawn no record, but the hit is still applied
  // below.
  if (index != kNoEffect) {
    Effect& r = Effects[index];
    r.Duration = 10;
    r.ActingUnit = unit;
    r.Mirror = ActorMirror();
  }
  // The hit lands whether or not its reaction found a record.
  if (noApply != 1 && ApplyDamageHitHook != nullptr) ApplyDamageHitHook(ActingUnit, unit, slot);
  return index;
}

int SpawnMissEffect(int unit, int dodgeKind, int slot, int x, int y) {
  if (unit < 1 || unit >= kHitRecordUnits || slot < 0 || slot >= kHitRecordSlots) {
    return kNoEffect;
  }
  const int state = HitRecords[unit][slot].State;
  // State 0 is a miss and -1 a nullified hit; any other state shows nothing.
  if (state != 0 && state != -1) return kNoEffect;
  int label = Spawn(kLabelPopupEffectId, 2, 0);
  if (label != kNoEffect) {
    Effect& l = Effects[label];
    // The miss label starts at timer -4, while the nullified label starts at 0.
    l.Timer = state == 0 ? -4 : 0;
    l.ActingUnit = unit;
    l.Image = state == 0 ? kMissLabelImage : kNullifiedLabelImage;
    l.WaitClass = 1;
  }
  // A dodgeKind of -2 limits a miss to its label, and the label's index is returned. Otherwise the
  // reaction's index is returned, even when only the label found a slot.
  if (state == 0 && dodgeKind == -2) return label;
  int reaction = Spawn(state == 0 ? kDodgeEffectId : kNullifyReactionEffectId, 1, 0);
  if (reaction != kNoEffect) {
    Effect& r = Effects[reaction];
    r.ActingUnit = unit;
    r.Mirror = ActorMirror();
    if (state == 0) {
      r.WaitClass = 2;
      r.Param1 = dodgeKind;
    } else {
      r.WaitClass = 1;
      r.X = x;
      r.Y = y;
    }
  }
  return reaction;
}

namespace {

int ConditionLabel(int unit, int image, int delay) {
  int index = Spawn(kLabelPopupEffectId, 2, 0);
  if (index == kNoEffect) return kNoEffect;
  Effects[index].Timer = -delay;
  Effects[index].ActingUnit = unit;
  Effects[index].Image = image;
  Effects[index].WaitClass = 1;
  return index;
}

}  // namespace

int SpawnHitConditionEffects(int unit, int x, int y, int slot) {
  if (unit < 1 || unit >= kHitRecordUnits || slot < 0 || slot >= kHitRecordSlots) {
    return kNoEffect;
  }
  const HitRecord& h = HitRecords[unit][slot];
  int last = kNoEffect;
  // The second condition passes second 1 and so gets the later delay. When both conditions exist,
  // only the second display's index is returned.
  if (h.Condition1 > 0)
    last = SpawnConditionDisplay(unit, x, y, h.Condition1, h.Condition1Value, 0);
  if (h.Condition2 > 0)
    last = SpawnConditionDisplay(unit, x, y, h.Condition2, h.Condition2Value, 1);
  return last;
}

int SpawnConditionDisplay(int unit, int x, int y, int code, int value, int second) {
  // Labels and numbers wait 8 frames for the first condition and 16 for the second.
  const int delay = second == 1 ? 16 : 8;
  Effect* s = nullptr;
  switch (code) {
    case 1:
    case 2:
      if ((s = SpawnKitSprite(x, y, 5, 1, 6, 30, 100, 100)) != nullptr) {
        s->ScaleRate = 10;
        s->Tint = code == 1 ? 10 : 15;
        s->StartSound = code == 1 ? 57 : 58;
      }
      return ConditionLabel(unit, code == 1 ? 84 : 85, delay);
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: {
      static const int kTints[5] = {5, 15, 10, 20, 25};
      Effect* body = IsUnit(unit) ? Body(BattleUnits[unit].SpriteEffect) : nullptr;
      if (body != nullptr &&
          (s = SpawnKitSprite(body->X - 4, body->Y - 22, 8, 67, 5, 0, 220, 220)) != nullptr) {
        s->DrawKind = 2;
        // The band is 120 percent of the body's width, so a body 40 wide gives 48. Code 6 picks
        // tint 10 from the table.
        s->ScaleX = BodyWidth(*body) * 120 / 100;
        s->ScaleY = 20;
        s->VelocityY = 5;
        s->Tint = kTints[code - 4];
        s->StartSound = 64;
      }
      return ConditionLabel(unit, 86, delay);
    }
    case 9:
      if ((s = SpawnKitSprite(x, y, 5, 81, 5, 30, 250, 250)) != nullptr) {
        s->Angle = StdRand() % 360;
        s->ScaleRate = 20;
        s->Tint = 19;
        s->StartSound = 79;
      }
      return ConditionLabel(unit, 87, delay);
    case 11:
    case 12: {
      // Codes 11 and 12 become one record of id 13 for the actor, with code - 11 in Param1 and the
      // value in Param2. They return here and show no number.
      int index = Spawn(13, 2, 0);
      if (index == kNoEffect) return kNoEffect;
      Effect& f = Effects[index];
      f.Timer = second == 1 ? -8 : 0;
      f.ActingUnit = ActingUnit;  // the drain goes to the actor
      f.Param1 = code - 11;
      f.Param2 = value;
      f.Param3 = 1;
      return index;
    }
    case 13:
      if ((s = SpawnKitSprite(x, y, 10, 1, 5, 60, 150, 20)) != nullptr) {
        s->Param3 = 1;
        s->Tint = 5;
      }
      for (int i = 0; i < 6; i++) {
        int index = Spawn(12, 2, 0);
        if (index == kNoEffect) continue;
        Effect& p = Effects[index];
        p.ActingUnit = unit;
        if (i == 0) {
          p.Duration = 10;
          p.X = x - 4;
          p.Y = y - 6;
          p.ScaleX = 100;
          p.Param1 = 59;
        } else {
          // The first puff is fixed and large. The other five start 1, 2, 3, 4 and 4 frames late
          // at random offsets.
          p.Timer = -(i < 4 ? i : 4);
          p.Duration = 5;
          p.X = x + RollRandom(40) - 24;
          p.Y = y + RollRandom(40) - 26;
          p.ScaleX = RollRandom(20) + 35;
        }
      }
      break;
    case 14:
      if ((s = SpawnKitSprite(x, y, 8, 63, 5, 50, 150, 150)) != nullptr) {
        s->Angle = StdRand() % 360;
        s->ScaleRate = 15;
        s->Param3 = 1;
        s->Tint = 15;
      }
      for (int i = 0; i < 8; i++) {
        int frames = StdRand() % 4 + 7;
        int size = StdRand() % 31 + 50;
        int index = SpawnDirectedSprite(0, 10, x, y, -1, frames, size, -1);
        if (index == kNoEffect) continue;
        Effect& p = Effects[index];
        p.Image = 62;
        p.Blend = 5;
        p.Layer = 2;
        p.EndFade = 1;
        p.Alpha = 220;
        p.Param2 = 220;
        if (i == 0) p.StartSound = 60;
      }
      break;
    case 15:
      if ((s = SpawnKitSprite(x, y, 12, 65, 5, 30, 250, 250)) != nullptr) {
        s->ScaleCurve = 7;
        s->Param3 = 1;
        s->EndFade = 1;
        s->StartSound = 61;
      }
      for (int i = 0; i < 6; i++) {
        int scale = StdRand() % 31 + 80;
        // Spawns six rays 60 degrees apart, each turned up to 10 degrees either way.
        int angle = 60 * i + StdRand() % 21 - 10;
        Effect* ray = SpawnKitSprite(x, y, 8, 64, 5, scale, 220, 220);
        if (ray == nullptr) continue;
        ray->Angle = angle;
        ray->ScaleCurve = 7;
        ray->Param3 = 1;
        ray->EndFade = 1;
      }
      break;
    case 16:
      if ((s = SpawnKitSprite(x, y, 10, 1, 5, 10, 200, 200)) != nullptr) {
        s->ScaleRate = 5;
        s->StartSound = 62;
      }
      if ((s = SpawnKitSprite(x, y, 6, 66, 5, 70, 250, 250)) != nullptr) {
        s->Angle = StdRand() % 360;
        s->Param1 = 2;
      }
      break;
    case 17:
      // Spawns eight sparks 45 degrees apart. Each spins 1 to 5 steps with a random sign, and they
      // start 1, 2 and 3 frames late in turn.
      for (int i = 0; i < 8; i++) {
        int image = RollRandom(3) + 4;
        int angle = 45 * i + StdRand() % 9 - 4;
        int scale = StdRand() % 11 + 20;
        int spin = StdRand() % 5 + 1;
        if (RollRandom(100) > 49) spin = -spin;
        Effect* spark = SpawnKitSprite(x, y, 6, image, 6, scale, 30, 30);
        if (spark == nullptr) continue;
        spark->Timer = -(i % 3 + 1);
        spark->Angle = angle;
        spark->StartFade = 2;
        spark->Param3 = 1;
        spark->EndFade = 11;
        spark->Tint = 18;
        spark->Param1 = spin;
      }
      if ((s = SpawnKitSprite(x, y, 8, 1, 6, 20, 160, 160)) != nullptr) {
        s->ScaleY = 20;
        s->ScaleCurve = 13;
        s->ScaleRate = 5;
        s->StartFade = 1;
        s->Param3 = 1;
        s->EndFade = 6;
        s->Tint = 18;
        s->StartSound = 63;
      }
      break;
    // Codes 18 and 19 show only their number.
    case 18:
    case 19:
      break;
    default:
      return kNoEffect;  // 3, 10 and unknown codes show nothing
  }
  // Codes 13 to 19 also show their value.
  return SpawnNumberPopup(unit, value, 0, -delay, 0);
}

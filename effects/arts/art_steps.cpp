/*
 * Helpers the art routines share: placing generic sprites, walking and posing the acting body,
 * landing or missing a hit, advancing a record's frame and releasing the actor. The actor steps
 * read bodies through ArtBody and do nothing when a body is absent. Sprite helpers go through
 * SpawnEffectRecord and answer kNoEffect, or a smaller count, when the pool is full. Unit numbers
 * are checked against kFirstArtUnit..kLastArtUnit before BattleUnits or HitRecords is indexed.
 */
#include "effects/arts/art_steps.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kSpriteId = 1;
constexpr int kApproachSpeed = 20;

int IsUnit(int u) { return u >= kFirstArtUnit && u <= kLastArtUnit; }

}  // namespace

int PlaceArtSprite(int x, int y, const ArtSprite& s) {
  const int index = SpawnEffectRecord(kSpriteId, s.Layer, s.FromBack);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.X = x;
  e.Y = y;
  e.Image = s.Image;
  e.AltImage1 = s.LateImage1;
  e.AltImage2 = s.LateImage2;
  e.Blend = s.Blend;
  e.Timer = -s.Delay;
  e.Duration = s.Life;
  e.ScaleX = s.Scale;
  e.ScaleRate = s.Growth;
  e.ScaleCurve = s.Curve;
  e.ScaleY = s.TargetScale;
  e.DrawKind = s.DrawKind;
  e.Alpha = s.Alpha;
  e.Param2 = s.PlainAlpha < 0 ? s.Alpha : s.PlainAlpha;
  e.Tint = s.Tint;
  e.Param3 = s.Pulse;
  e.EndFade = s.EndFade;
  e.StartFade = s.StartRamp;
  e.StartSound = s.StartSound;
  e.Param1 = s.Spin;
  e.Angle = s.Angle;
  e.VelocityX = s.VelocityX;
  e.VelocityY = s.VelocityY;
  e.Mirror = s.Mirror;
  e.PositionMode = s.PositionMode;
  // Modes 2 and 3 record the global ActingUnit at spawn time. Other modes leave the allocator's
  // value in that field.
  if (s.PositionMode == 2 || s.PositionMode == 3) e.ActingUnit = ActingUnit;
  return index;
}

int ApproachArtPoint(Effect& e, int x, int y, int speed) {
  // Only timers 0..99 of an unheld record walk. Once the timer reaches 100, the call does nothing
  // and answers 0, so callers may keep calling it every frame.
  if (e.Timer < 0 || e.Timer >= 100 || e.HoldMark != 0) return 0;
  e.VelocityX = speed;
  e.VelocityY = speed;
  const int self = static_cast<int>(&e - Effects);
  if (MoveSpriteTowardPoint(self, x, y, 0, e.Timer) != 1) return 0;
  e.Timer = 100;
  return 1;
}

void ReleaseArt(Effect& e, int clearShade) {
  ApplyArtSlotsLeft(e);  // every slot before the battle's wait lets go
  e.WaitClass = 0;
  // The guard skips a record whose ActingUnit lies outside the art units, rather than index
  // BattleUnits with it.
  if (IsUnit(e.ActingUnit)) BattleUnits[e.ActingUnit].Acting = 0;
  if (clearShade) BattleState.BackdropShade = 0;
}

void ApproachBesideTarget(Effect& e, int distance, int y) {
  const Effect* target = ArtBody(TargetUnitSprite);
  const Effect* actor = ArtBody(ActingUnitSprite);
  if (target == nullptr) {
    if (actor != nullptr) ApproachArtPoint(e, actor->X, actor->Y, kApproachSpeed);
    return;
  }
  // Facing picks the side. A target at X 200 with distance 30 gives 230 with Mirror 1 and 170 with
  // Mirror 0. A y of 0 falls back to the target's Y plus 1.
  ApproachArtPoint(e, target->X + (target->Mirror == 1 ? distance : -distance),
                   y != 0 ? y : target->Y + 1, kApproachSpeed);
}

void MoveActorBack(int n) {
  if (Effect* body = ArtBody(ActingUnitSprite)) body->X += body->Mirror == 1 ? -n : n;
}

void TurnActor() {
  if (Effect* body = ArtBody(ActingUnitSprite)) body->Mirror = body->Mirror == 1 ? 0 : 1;
}

void SetActorPose(int pose) {
  if (Effect* body = ArtBody(ActingUnitSprite)) BodyPose(*body) = pose;
}

int ActorMirror() {
  const Effect* body = ArtBody(ActingUnitSprite);
  return body != nullptr && body->Mirror == 1 ? 1 : 0;
}

void SpawnActorAfterimage(const Effect& e, int tint) {
  const Effect* body = ArtBody(ActingUnitSprite);
  if (body == nullptr) return;
  const int index = SpawnEffectRecord(kAfterimageEffectId, 3, 0);
  if (index == kNoEffect) return;
  Effect& a = Effects[index];
  a.Duration = 5;
  a.ActingUnit = e.ActingUnit;
  a.X = body->X;
  a.Y = body->Y + body->Lift - 1;
  a.Mirror = body->Mirror;
  a.Param1 = body->Param1;  // the pose
  a.Blend = 5;
  a.Alpha = 150;
  // Cycle widens the copy: a body at scale 100 with Cycle 2 gives 112.
  a.ScaleX = body->ScaleX + 10 + e.Cycle;
  a.Tint = tint;
}

void FocusActorPanel() {
  // The focus value is the unit offset by 80: unit 3 gives 83.
  if (IsUnit(ActingUnit)) BattleState.FocusedUnit = ActingUnit + 80;
}

int IsLandedSlot(int unit, int slot) {
  if (!IsUnit(unit) || slot < 0 || slot >= kHitRecordSlots) return 0;
  return HitRecords[unit][slot].State == 1;
}

int LandArtHit(int unit, int slot, int x, int y, int motion, int duration, int dodge,
               int* reaction) {
  if (reaction != nullptr) *reaction = kNoEffect;
  if (!IsUnit(unit) || slot < 0 || slot >= kHitRecordSlots) return 0;
  // A slot whose State is not 1 counts as a miss: the miss display is spawned, no reaction is
  // made, and 0 is answered.
  if (HitRecords[unit][slot].State != 1) {
    SpawnMissEffect(unit, dodge, slot, 0, 0);
    return 0;
  }
  if (HitRecords[unit][slot].Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
  const int made = SpawnTargetReaction(unit, slot, x, y, 0);
  // Motion and its frames go onto the reaction only when a reaction was actually made and motion
  // is positive. Otherwise the reaction keeps its own values.
  if (motion > 0 && IsEffectIndex(made)) {
    Effects[made].Param1 = motion;
    Effects[made].Duration = duration;
  }
  if (reaction != nullptr) *reaction = made;
  return 1;
}

void AdvanceArt(Effect& e, int beatMax, int lastFrame) {
  if (e.HoldMark == 0) {
    e.Phase = IncrementWrapped(e.Phase, beatMax);
    e.Timer++;
  }
  // This check runs even while the record is held, so a held record already past lastFrame still
  // ends. With lastFrame 199, the record ends on the frame its timer reaches 200.
  if (e.Timer > lastFrame) e.Id = 0;
}

int SpawnFlameSet(const FlameSet& f, int beat) {
  if (beat != 0 && beat != 3) return 0;
  ArtSprite s;
  s.Blend = f.Blend;
  s.Life = 4;
  s.EndFade = 99;
  s.Alpha = 220;
  s.Tint = f.Tint;
  s.StartSound = f.Sound;
  s.Angle = f.Angle;
  // Beat 3 flips the mirror (0 to 1, 1 to 0), so the two bursts face opposite ways.
  s.Mirror = beat == 3 ? 1 - f.Mirror : f.Mirror;
  s.PositionMode = f.PositionMode;
  s.Pulse = f.Pulse;
  const int scales[3] = {f.Scale1, f.Scale2, f.Scale3};
  int made = 0;
  // Pass 0 is the front copy in layer 3 with images 123 to 125; pass 1 is the back copy in
  // BackLayer with 131 to 133. Two passes of three scales make at most six sprites.
  for (int pass = 0; pass < 2; pass++) {
    s.Layer = pass == 0 ? 3 : f.BackLayer;
    s.Image = pass == 0 ? 123 : 131;
    s.LateImage1 = s.Image + 1;
    s.LateImage2 = s.Image + 2;
    for (int scale : scales) {
      s.Scale = scale;
      // Only sprites the pool accepted are counted, so a full pool yields fewer than six.
      made += PlaceArtSprite(f.X, f.Y, s) != kNoEffect;
    }
  }
  return made;
}

int SpawnArtFlash(const ArtFlash& f) {
  const int index = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.Duration = f.Life;
  // The offsets ride in AltImage1 and AltImage2, and the sound in Param3, fields that this flash
  // record reuses.
  e.AltImage1 = f.OffsetX;
  e.AltImage2 = f.OffsetY;
  e.Mirror = f.Mirror;
  e.ActingUnit = ActingUnit;
  e.Image = f.Image;
  e.Blend = f.Blend;
  e.Alpha = e.Param2 = f.Alpha;
  e.Tint = f.Tint;
  e.ScaleX = f.Scale;
  e.Angle = f.Angle;
  e.Param3 = f.Sound;
  e.EndFade = f.EndFade;
  return index;
}

void SpawnConvergingStreaks(int count, int speed, int speedRoll, int x, int y, int life,
                            int scaleMin, int scaleMax, int growth, int tint) {
  for (int k = 0; k < count; k++) {
    const int v = speed + (speedRoll > 0 ? RollRandom(speedRoll) : 0);
    const int i = SpawnDirectedSprite(1, v, x, y, 0, life, RandomRange(scaleMin, scaleMax), -1);
    // A failed spawn skips only that streak; the rest are still tried.
    if (i == kNoEffect) continue;
    Effect& s = Effects[i];
    s.Image = 121;
    s.Blend = 5;
    s.Layer = 2;
    s.Mirror = 0;
    // Height is a quarter of the rolled scale: ScaleX 40 gives ScaleY 10.
    s.ScaleY = s.ScaleX / 4;
    s.ScaleRate = growth;
    s.ScaleCurve = 12;
    s.StartFade = 1;
    s.Alpha = s.Param2 = 160;
    s.Tint = tint;
  }
}

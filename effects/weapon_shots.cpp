/*
 * Runs the bow shot, arrow, jab strike, their launchers, the shard throws and the shower as
 * per-frame routines on pooled Effect records. A launcher waits for its art turn, then on fixed
 * frames from its table row starts shot or jab carriers through SpawnCarrier, which stamp the
 * acting unit, target and hit slot. A shot makes an arrow on frame 2 that steers to the aim point
 * and, like the jab, shows its slot's result from HitRecords through ShowCarriedHit. Shard throws
 * start six staggered shard records that drift, turn toward the target and show their own hit. A
 * record's timer advances only while HoldMark is not 1, and setting Id to 0 frees the record.
 */
#include "effects/weapon_shots.h"

#include <cstdlib>

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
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
#include "model/character.h"
#include "model/record_ids.h"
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
// Indexed by strike variant through AimPose, which uses entry 0 for any variant outside 0..2.
constexpr int kAimPoses[3] = {8, 16, 17};

// A held record's timer does not advance and its sounds, spawns and movement are skipped, so it
// stays on its current frame.
int Held(const Effect& e) { return e.HoldMark == 1; }

Effect* Body(int index) { return ArtBody(index); }

// Moves the acting body n px toward the way it faces (negative: back).
void Lunge(int n) {
  // With Mirror 1, a positive n moves right. Lunge(-5) followed later by Lunge(5) returns the body
  // to where it started.
  if (Effect* body = Body(ActingUnitSprite)) body->X += body->Mirror == 1 ? n : -n;
}

void SetActingPose(int pose) {
  if (Effect* body = Body(ActingUnitSprite)) BodyPose(*body) = pose;
}

void SetHandImage(int image) {
  if (Effect* body = Body(ActingUnitSprite)) BodyHandImage(*body) = image;
}

// The battle stops waiting on the action: wait class 0, the actor not acting.
void ReleaseAction(Effect& e) {
  e.WaitClass = 0;
  // Only units inside the art range have a battle entry to clear. The wait class is cleared for
  // any actor.
  if (ActingUnit >= kFirstArtUnit && ActingUnit <= kLastArtUnit) BattleUnits[ActingUnit].Acting = 0;
}

int AimPose(int variant) { return kAimPoses[variant >= 0 && variant <= 2 ? variant : 0]; }

// The strike's words a chained record carries on: the sparks, slot, dodge
// and spark mode, and whether the arrow vanishes.
void CopyHitWords(Effect& to, Effect& from) {
  // Copying these words lets the arrow show the hit the shot was started for, with the same sparks
  // and slot.
  StrikeSparkTint(to) = StrikeSparkTint(from);
  StrikeSparkScale(to) = StrikeSparkScale(from);
  StrikeSparkSound(to) = StrikeSparkSound(from);
  StrikeSparkDuration(to) = StrikeSparkDuration(from);
  StrikeSlot(to) = StrikeSlot(from);
  StrikeDodge(to) = StrikeDodge(from);
  StrikeSparkMode(to) = StrikeSparkMode(from);
  ShotArrowVanishes(to) = ShotArrowVanishes(from);
}

// The arrow a shot makes on its frame 2, at the bow by the variant.
void SpawnArrow(Effect& shot) {
  const int slot = StrikeSlot(shot);
  const int index = SpawnSlotCarrier(kArrowEffectId, 2, 0, TargetUnit, slot, StrikeDodge(shot));
  // With no free record the shot goes on without an arrow, and nothing shows its hit.
  if (index == kNoEffect) return;
  Effect& a = Effects[index];
  const Effect* body = Body(ActingUnitSprite);
  const int variant = StrikeVariant(shot);
  if (body != nullptr) {
    // With Mirror 1 the arrow starts 10 px right of the body's X, otherwise 18 px left. Variants 1
    // and 2 drop it 4 px, and variant 2 also moves it 6 px back. For example, a body at (100, 50)
    // with Mirror 1 and variant 2 gives (104, 73).
    a.X = body->Mirror == 1 ? body->X + 10 : body->X - 18;
    a.Y = body->Y + 19;
    if (variant == 1 || variant == 2) a.Y += 4;
    if (variant == 2) a.X += body->Mirror == 1 ? -6 : 6;
  } else {
    // Without an acting body the arrow starts on its aim point, so it reaches it at once.
    a.X = ShotAimX(shot);
    a.Y = ShotAimY(shot);
  }
  a.Mirror = shot.Mirror;
  a.ActingUnit = shot.ActingUnit;
  a.TargetUnit = shot.TargetUnit;
  // The arrow routine reads Param1 as its launch frame, so a shot of length 12 launches its arrow
  // on arrow frame 9.
  a.Param1 = shot.Duration - 3;
  a.Image = kArrowImage;
  // Param3 becomes the launch flash's sound, and the shot's Param1 becomes the flash tint.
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
  const int slot = StrikeSlot(e);
  // An out-of-range unit or slot shows nothing, neither a hit nor a miss.
  if (unit < kFirstArtUnit || unit > kLastArtUnit || slot < 0 || slot >= kHitRecordSlots) return;
  const HitRecord& h = HitRecords[unit][slot];
  // Any State other than 1 counts as a miss, shown at (missX, y). Both callers pass 0 for missX.
  if (h.State != 1) {
    SpawnMissEffect(unit, StrikeDodge(e), slot, missX, y);
    return;
  }
  const int spark = spawner(x, y, StrikeSparkScale(e), -1, StrikeSparkDuration(e),
                            StrikeSparkTint(e), 0, StrikeSparkMode(e));
  if (spark != kNoEffect) Effects[spark].StartSound = StrikeSparkSound(e);
  if (h.Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
  const int reaction = SpawnTargetReaction(unit, slot, x, y, 0);
  // Only an arrow with spark mode 1 stretches the target's reaction, setting its Param1 to 2 and
  // its duration to 12.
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
  // Without an acting body the carrier faces Mirror 0.
  e.Mirror = body != nullptr ? body->Mirror : 0;
  e.Duration = length;
  e.EndFade = 8;
  StrikeSlot(e) = slot;
  StrikeDodge(e) = dodge;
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

int ShotInFlight(int actor) {
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& r = Effects[i];
    if (r.Id <= 0 || r.ActingUnit != actor) continue;
    // A shot record counts for as long as it exists. An arrow counts until its timer passes
    // kArrowHitFrame, the frame that shows its hit.
    if (r.Id == kShotEffectId || (r.Id == kArrowEffectId && r.Timer <= kArrowHitFrame)) return 1;
  }
  return 0;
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
  // Without a target body the aim words keep what the spawner left in them.
  if (ShotAimPoint(TargetUnitSprite, &x, &y)) {
    ShotAimX(*shot) = x;
    ShotAimY(*shot) = y;
  }
  // Converts the record pointer back to its pool index.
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
  // Frame 0 runs even when held, so the bow pose is set although the sound is not played.
  if (e.Timer == 0) {
    if (!held) PlaySoundEffect(kStrikeSound, 0, Settings.SoundOff);
    SetActingPose(kBowPose);
  }
  if (e.Timer == 1) {
    SetHandImage(1);
    SetActingPose(AimPose(StrikeVariant(e)));
  }
  // Frame 2 is the release: the body recoils 5 px, the hand switches to image 2, and the arrow is
  // spawned.
  if (!held && e.Timer == 2) {
    Lunge(-5);
    SetHandImage(2);
    SpawnArrow(e);
  }
  // Undoes the recoil of frame 2. With length 3 both steps run on frame 2, so the body does not
  // move in the end and the hand ends on image 1.
  if (!held && e.Timer == length - 1) {
    Lunge(5);
    SetHandImage(1);
  }
  if (!held) {
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  // This end check runs even when the record is held.
  if (e.Timer >= length) e.Id = 0;
}

void UpdateWeaponEffect052(Effect& e) {
  const int held = Held(e);
  const int launch = e.Param1;
  // The flash is shown once, on the launch frame, and only while Param2 is 0.
  if (!held && e.Timer == launch && e.Param2 == 0) {
    const int x = e.Mirror == 1 ? e.X + 7 : e.X - 5;
    // The flash sits 7 px ahead of the arrow when Mirror is 1, otherwise 5 px left, and 15 px up.
    if (Effect* flash =
            SpawnKitSprite(x, e.Y - 15, 8, kLaunchFlashImage, kAdditive, 70, 220, 220, 1)) {
      flash->Tint = e.Tint;
      flash->Mirror = e.Mirror;
      flash->ScaleRate = 10;
      flash->EndFade = 5;
      flash->StartSound = e.Param3;
    }
  }
  // Flight lasts from the launch frame to frame 99. A vanishing arrow frees itself on its launch
  // frame and never shows a hit.
  if (!held && e.Timer >= launch && e.Timer <= 99) {
    if (ShotArrowVanishes(e) == 1) {
      e.Id = 0;
      return;
    }
    e.VelocityX = e.VelocityY = kArrowSpeed;
    // On arrival the timer jumps to the hit frame, so the arrow is drawn and shows its hit in the
    // same call. An arrow that has not arrived by frame 99 still reaches frame 100 on the next
    // call and hits wherever it is.
    if (SteerSpriteToward(e, ShotAimX(e), ShotAimY(e)) == 1) e.Timer = kArrowHitFrame;
  }
  // Before launch the arrow is drawn still at its start point, and it is drawn while held as well.
  if (e.Timer >= 0 && e.Timer <= kArrowHitFrame && e.Image >= 0 && e.Image < kEffectImageCount) {
    DrawImageRotated(2, e.X, e.Y, 255, EffectImages[e.Image], e.Mirror, e.Angle, 1.0);
  }
  if (!held && e.Timer == kArrowHitFrame) {
    // The spark appears 18 px above the arrow's position.
    ShowCarriedHit(e, e.X, e.Y - 18, 0, SpawnStrikeSpark052);
  }
  if (!held) e.Timer++;
  // After the hit frame the timer goes 101, 102, 103, 104, so the record stays idle and undrawn
  // for four more calls before it is freed at 105.
  if (e.Timer >= kArrowEnd) e.Id = 0;
}

void UpdateWeaponEffect055(Effect& e) {
  const int held = Held(e);
  const int length = e.Duration;
  // For length 8 the thrust is on frame 4, for length 5 on frame 3, and for length 6 on frame 2.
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
      // Muzzle point for variant 0. Variants 1 and 2 move it slightly forward and down.
      int x = m == 1 ? body->X + 20 : body->X - 27, y = body->Y - 1;
      if (variant == 1) {
        x = m == 1 ? body->X + 24 : body->X - 31;
        y = body->Y + 5;
      } else if (variant == 2) {
        x = m == 1 ? body->X + 19 : body->X - 26;
        y = body->Y + 4;
      }
      if (Effect* s = SpawnArtSprite(2, x, y, kThrustImage, kAdditive, e.Param2, 240, 240, e.Param1,
                                     6, 0)) {
        s->Mirror = m;
        s->EndFade = 5;
        s->StartSound = e.Param3;
      }
      // A second sprite at the same point, using image 1 at 80% of the thrust's scale.
      SpawnArtSprite(2, x, y, 1, kAdditive, e.Param2 * 80 / 100, 100, 100, e.Param1, 5, 0);
      const int px = m == 1 ? x + 5 : x - 5;
      // Six smoke puffs rise 6 px per frame with a random sideways speed of -3..3.
      for (int i = 0; i < 6; i++) {
        const int angle = StdRand() % 360;
        const int scale = 30 + StdRand() % 11;
        Effect* p =
            SpawnArtSprite(2, px, y - 5, kSmokeImage, kAdditive, scale, 150, 150, 0, 6, i + 2);
        // The horizontal speed is drawn before the null check, so each pass uses three random
        // values whether or not the puff spawns.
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
      // The hit point is jittered by -26..14 px in x and -20..20 px in y around the target's
      // offset. Without a target body it stays at (0, 0).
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

namespace {

// One shot or jab strike a launcher starts.
struct LaunchedHit {
  // frame is the launcher timer value on which the hit starts. The other fields are passed to
  // SpawnBowShot or SpawnJabStrike.
  int frame, length, scale, sparkScale, variant, slot, dodge, sparkMode;
};

// A bow or jab launcher: its turn window, focus frames, what it starts,
// release and end frames.
struct LauncherRow {
  int id;
  // Passed unchanged to WaitArtTurn. On any call where it returns 1, the launcher does nothing.
  int a, b, g;
  int focusFrom, focusTo;
  // How many entries of hits are used (1 or 2).
  int count;
  LaunchedHit hits[2];
  int release, end;
};

// For example, the row for 53 starts two 6-frame shots on frames 0 and 6, with variants 1 and 2
// and slots 0 and 1. It releases the action on frame 25 and ends on frame 30.
constexpr LauncherRow kBowLaunchers[] = {
    {50, 12, 16, 20, 12, 20, 1, {{0, 12, 0, 0, 0, 0, -1, 0}}, 25, 30},
    {53, 6, 16, 20, 6, 15, 2, {{0, 6, 0, 0, 1, 0, 0, 0}, {6, 6, 0, 0, 2, 1, -1, 0}}, 25, 30},
    {60, 12, 26, 20, 26, 40, 1, {{0, 28, 0, 0, 0, 0, -1, 0}}, 40, 45},
};
constexpr LauncherRow kJabLaunchers[] = {
    {54, 6, 0, 20, 6, 19, 1, {{0, 8, 70, 25, 0, 0, -1, 0}}, 15, 20},
    {56, 0, 0, 20, 4, 15, 2, {{0, 6, 70, 25, 1, 0, 0, 0}, {6, 6, 70, 25, 2, 1, 0, 0}}, 17, 22},
    {61, 15, 15, 20, 15, 25, 1, {{0, 20, 120, 50, 0, 0, -1, 1}}, 25, 30},
};
// On the end frame the timer is set to 200 and then incremented to 201, so the record is freed in
// that same call.
constexpr int kLauncherEndJump = 200;

// The marks of the aimed shot (60) over the target: glints, then sparkles.
void MarkAimedTarget(int frame) {
  const Effect* t = Body(TargetUnitSprite);
  if (t == nullptr) return;
  Effect& tb = Effects[TargetUnitSprite];
  // The marks are placed 6 px left of the target's offset point.
  const int x = t->X + (40 - BodyWidth(tb)) / 2 - 6;
  const int y = t->Y + (40 - BodyHeight(tb)) / 2;
  if (frame == 12) {
    for (int i = 0; i < 6; i++) {
      const int scaleY = 30 + StdRand() % 11;
      // Only the first glint carries the sound, so it plays once.
      Effect* g = SpawnArtSprite(2, x, y, 111, kAdditive, 200, 100, 100, 5, 14, i);
      if (g == nullptr) continue;
      g->ScaleY = scaleY;
      g->ScaleRate = 20;
      g->ScaleCurve = 12;
      g->Param3 = 2;
      if (i == 0) g->StartSound = 71;
    }
  }
  if (frame == 25) {
    for (int i = 0; i < 20; i++) {
      Effect* p = SpawnArtSprite(2, x, y, 111, kAdditive, 30 + StdRand() % 11, 70, 70, 5, 6, i);
      if (p != nullptr) p->ScaleRate = 5;
    }
  }
}

void RunLauncher(Effect& e, const LauncherRow& row, bool bow) {
  if (WaitArtTurn(row.a, row.b, row.g) == 1) return;
  if (!Held(e)) {
    const int t = e.Timer;
    // While the timer is inside the focus window, the battle's focused unit is set to 99.
    if (t >= row.focusFrom && t <= row.focusTo) BattleState.FocusedUnit = 99;
    for (int i = 0; i < row.count; i++) {
      const LaunchedHit& h = row.hits[i];
      if (t != h.frame) continue;
      if (bow) {
        SpawnBowShot(h.length, h.variant, h.slot, h.dodge);
      } else {
        SpawnJabStrike(h.length, h.scale, h.sparkScale, h.variant, h.slot, h.dodge, h.sparkMode);
      }
    }
    // Only the aimed shot (60) marks its target, on frames 12 and 25.
    if (row.id == 60) MarkAimedTarget(t);
    if (t == row.release) {
      ReleaseAction(e);
      if (bow) SetHandImage(0);
    }
    if (t == row.end) e.Timer = kLauncherEndJump;
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  if (e.Timer > kLauncherEndJump - 1) e.Id = 0;
}

// ---- shard throws

constexpr int kShardImage = 112;
constexpr int kFragmentImage = 62;
constexpr int kShardEnd = 30;

// Name which Effect words a shard record reuses for its turn frame, sound, hit slot and drift.
int32_t& ShardTurnFrame(Effect& e) { return e.Param1; }
int32_t& ShardSound(Effect& e) { return e.Param2; }
int32_t& ShardSlot(Effect& e) { return e.Param3; }
int32_t& ShardDrifts(Effect& e) { return e.EndFade; }
int32_t& ShardDriftX(Effect& e) { return e.PositionMode; }
int32_t& ShardDriftY(Effect& e) { return e.StartSound; }

bool ShardStartPoint(int* x, int* y) {
  Effect* body = Body(ActingUnitSprite);
  if (body == nullptr) return false;
  // A caster working at the centre throws from the body's home point rather than its current
  // position.
  if (ActingCastsAtCentre()) {
    *x = BodyHomeX(*body) - 4;
    *y = BodyHomeY(*body) - 2;
  } else {
    *x = body->Mirror == 1 ? body->X - 11 : body->X - 10;
    *y = body->Y - 4;
  }
  return true;
}

void ThrowShards(Effect& e, int turn, int drifts) {
  int x = 0, y = 0;
  if (!ShardStartPoint(&x, &y)) {
    // No thrower: the hits are shown where they land.
    for (int i = 0; i < 6; i++) ShowArtImpact(TargetUnit, i, 0);
    return;
  }
  const Effect* target = Body(TargetUnitSprite);
  for (int i = 0; i < 6; i++) {
    const int index = SpawnSlotCarrier(kShardEffectId, 2, 0, TargetUnit, i, 0);
    if (index == kNoEffect) continue;
    Effect& s = Effects[index];
    // Shard i starts 3i frames late, so shard 5 begins at timer -15. It is not drawn and does not
    // move until its timer reaches 0.
    s.Timer = -3 * i;
    s.X = x + StdRand() % 11 - 5;
    s.Y = y + StdRand() % 11 - 5;
    s.ActingUnit = e.ActingUnit;
    s.TargetUnit = e.TargetUnit;
    // This body is not null here, because ShardStartPoint returned true.
    s.Mirror = Body(ActingUnitSprite)->Mirror;
    s.Image = kShardImage;
    s.Blend = kAdditive;
    s.ScaleX = 40 + StdRand() % 21;
    ShardTurnFrame(s) = turn;
    ShardSound(s) = 92;
    ShardSlot(s) = i;
    ShardDrifts(s) = drifts;
    if (target != nullptr) {
      Effect& tb = Effects[TargetUnitSprite];
      // Aims at the target's centre, 20 px left and 10 px up, jittered by up to 10 px in each
      // direction.
      ShotAimX(s) = target->X + BodyWidth(tb) / 2 - 20 + StdRand() % 21 - 10;
      ShotAimY(s) = target->Y + BodyHeight(tb) / 2 - 10 + StdRand() % 21 - 10;
    } else {
      // Without a target the shard aims at its own start, so its velocity after the turn is 0.
      ShotAimX(s) = s.X;
      ShotAimY(s) = s.Y;
    }
  }
}

void RunShardThrow(Effect& e, bool aura) {
  if (WaitArtTurn(0, 0, 20) == 1) return;
  const int held = Held(e);
  const int t = e.Timer;
  if (t == 0) SetActingPose(kSpellPose);
  if (!held) {
    if (aura && t == 2) SpawnCastingAura(15, 100);
    // The aura throw releases its shards on frame 13 with turn frame 3 and no drift. The plain
    // throw releases them on frame 0 with turn frame 10 and drift.
    if (t == (aura ? 13 : 0)) ThrowShards(e, aura ? 3 : 10, aura ? 0 : 1);
    if (e.Param2 == 0) {
      if (!aura && t <= 11) BattleState.FocusedUnit = 99;
      // Focus moves to TargetUnit plus 80 while the shards fly, and only while Param2 is 0.
      if (t >= (aura ? 16 : 12) && t <= 45) BattleState.FocusedUnit = TargetUnit + 80;
    }
    // The aura throw releases the action on frame 45 and ends after 49. The plain throw does so on
    // 35 and after 39.
    if (t == (aura ? 45 : 35)) ReleaseAction(e);
    e.Timer++;
  }
  if (e.Timer > (aura ? 49 : 39)) e.Id = 0;
}

void ShowShardHit(Effect& e) {
  const int unit = TargetUnit;
  const int slot = ShardSlot(e);
  if (unit < kFirstArtUnit || unit > kLastArtUnit || slot < 0 || slot >= kHitRecordSlots) return;
  const HitRecord& h = HitRecords[unit][slot];
  if (h.State != 1) {
    SpawnMissEffect(unit, 0, slot, e.X, e.Y);
    return;
  }
  if (Effect* b =
          SpawnArtSprite(2, e.X, e.Y, kSmokeImage, kAdditive, e.ScaleX / 2, 150, 150, 15, 8, 0)) {
    b->Angle = StdRand() % 360;
    b->ScaleRate = 15;
    b->Param3 = 1;
  }
  for (int i = 0; i < 8; i++) {
    const int duration = 7 + StdRand() % 4;
    const int scale = e.ScaleX / 2 + StdRand() % 31;
    // Eight fragments burst out, and only the first carries the hit sound.
    const int index = SpawnDirectedSprite(0, 10, e.X, e.Y, -1, duration, scale, -1);
    if (index == kNoEffect) continue;
    Effect& f = Effects[index];
    f.Image = kFragmentImage;
    f.Blend = kAdditive;
    f.ScaleRate = 0;
    f.Param1 = 0;
    f.ScaleCurve = 0;
    f.EndFade = 1;
    f.Layer = 2;
    f.Mirror = 0;
    f.Alpha = f.Param2 = 220;
    f.Tint = 0;
    f.PositionMode = 0;
    if (i == 0) f.StartSound = 60;
  }
  if (h.Condition1 > 0) SpawnHitConditionEffects(unit, e.X, e.Y, slot);
  SpawnTargetReaction(unit, slot, e.X, e.Y, 0);
  // Setting the timer to 30 makes the shard routine increment it past 29 and free the record in
  // the same call.
  e.Timer = kShardEnd;
}

}  // namespace

void UpdateWeaponEffect050(Effect& e) { RunLauncher(e, kBowLaunchers[0], true); }
void UpdateWeaponEffect053(Effect& e) { RunLauncher(e, kBowLaunchers[1], true); }
void UpdateWeaponEffect060(Effect& e) { RunLauncher(e, kBowLaunchers[2], true); }
void UpdateWeaponEffect054(Effect& e) { RunLauncher(e, kJabLaunchers[0], false); }
void UpdateWeaponEffect056(Effect& e) { RunLauncher(e, kJabLaunchers[1], false); }
void UpdateWeaponEffect061(Effect& e) { RunLauncher(e, kJabLaunchers[2], false); }
void UpdateWeaponEffect064(Effect& e) { RunShardThrow(e, true); }
void UpdateWeaponEffect066(Effect& e) { RunShardThrow(e, false); }

void UpdateWeaponEffect065(Effect& e) {
  const int held = Held(e);
  const int t = e.Timer;
  const int turn = ShardTurnFrame(e);
  if (!held && t == 0 && ShardSound(e) > 0) PlaySoundEffect(ShardSound(e), 0, Settings.SoundOff);
  if (!held && t == turn) {
    // One eighth of the distance per frame. Movement runs on frames turn through turn+7, eight
    // steps in all, so the shard reaches its aim on the frame that shows the hit. For example, an
    // aim 80 px ahead gives a speed of 10.
    e.VelocityX = (ShotAimX(e) - e.X) / 8;
    e.VelocityY = (ShotAimY(e) - e.Y) / 8;
  }
  if (!held && t >= 0 && t <= 99) {
    if (Effect* trail =
            SpawnArtSprite(2, e.X, e.Y, kSmokeImage, kAdditive, e.ScaleX / 2, 150, 150, 15, 5, 0)) {
      trail->Angle = StdRand() % 360;
      trail->ScaleRate = 5;
      trail->Param3 = 1;
    }
    // Drifting shards move away from the facing direction on frames 3 to turn-1. With turn 10 that
    // is seven steps of 5..15 px each, plus a fixed vertical drift of -10..10 px.
    if (ShardDrifts(e) == 1 && t >= 3 && t < turn) {
      if (t == 3) {
        ShardDriftX(e) = 5 + StdRand() % 11;
        ShardDriftY(e) = StdRand() % 21 - 10;
      }
      e.X += e.Mirror == 1 ? -ShardDriftX(e) : ShardDriftX(e);
      e.Y += ShardDriftY(e);
    }
    if (t >= turn) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
    }
  }
  if (t >= 0 && t <= 30 && e.Image >= 0 && e.Image < kEffectImageCount) {
    static constexpr double kGrow[3] = {0.25, 0.5, 0.75};
    // Over its first three visible frames the shard grows through 25%, 50% and 75% of its scale.
    const double scale = e.ScaleX / 100.0 * (t < 3 ? kGrow[t] : 1.0);
    DrawImageRotated(e.Blend, e.X, e.Y, 255, EffectImages[e.Image], e.Mirror, e.Angle, scale);
  }
  if (!held && t == turn + 7) ShowShardHit(e);
  if (!held) e.Timer++;
  if (e.Timer > 29) e.Id = 0;
}

void UpdateWeaponEffect067(Effect& e) {
  if (WaitArtTurn(16, 0, 25) == 1) return;
  const int held = Held(e);
  const int t = e.Timer;
  if (t == 0) SetActingPose(kSpellPose);
  if (!held) {
    if (t == 2) SpawnCastingAura(15, 100);
    if (t >= 16 && t <= 64) {
      BattleState.FocusedUnit = 99;
      BattleState.BackdropShade = 1;
    }
    if (t == 16) {
      // Six sparks are spawned on frame 16, passed 0, -3, …, -15 as their second argument.
      for (int i = 0; i < 6; i++) SpawnStrikeSpark067(CurrentEffectIndex, -3 * i, 15, 0);
    }
    // Slots 0, 1 and 2 are resolved on frames 19, 25 and 31. On every other frame slot is -1, so
    // the loop does not run.
    const int slot = t == 19 ? 0 : t == 25 ? 1 : t == 31 ? 2 : -1;
    for (int unit = kFirstArtUnit; slot >= 0 && unit <= kLastArtUnit; unit++) {
      if (!IsArtTargetSlot(unit, slot)) continue;
      if (HitRecords[unit][slot].State == 1) {
        // Each unit that has the slot as a valid target shows a reaction if its hit landed,
        // otherwise a miss.
        SpawnTargetReaction(unit, slot, 0, 0, 0);
      } else {
        SpawnMissEffect(unit, 0, slot, 0, 0);
      }
    }
    // Frame 65 lifts the backdrop shade and releases the action. The record is freed once its
    // timer passes 69.
    if (t == 65) {
      BattleState.BackdropShade = 0;
      ReleaseAction(e);
    }
    e.Timer++;
  }
  if (e.Timer > 69) e.Id = 0;
}

void RegisterWeaponShotRoutines() {
  // Each id is dispatched to its routine only after this has run.
  EffectRoutines[kShotEffectId] = UpdateWeaponEffect051;
  EffectRoutines[kArrowEffectId] = UpdateWeaponEffect052;
  EffectRoutines[kJabStrikeEffectId] = UpdateWeaponEffect055;
  EffectRoutines[50] = UpdateWeaponEffect050;
  EffectRoutines[53] = UpdateWeaponEffect053;
  EffectRoutines[54] = UpdateWeaponEffect054;
  EffectRoutines[56] = UpdateWeaponEffect056;
  EffectRoutines[60] = UpdateWeaponEffect060;
  EffectRoutines[61] = UpdateWeaponEffect061;
  EffectRoutines[64] = UpdateWeaponEffect064;
  EffectRoutines[kShardEffectId] = UpdateWeaponEffect065;
  EffectRoutines[66] = UpdateWeaponEffect066;
  EffectRoutines[67] = UpdateWeaponEffect067;
}

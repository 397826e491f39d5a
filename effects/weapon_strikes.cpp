/*
 * Plays weapon attacks as effect records, one update per frame. An approach record waits its turn
 * and runs the attacker's sprite up to a stand point by its target. From its timer frame 101 it
 * plays the swing sound and spawns one or two strike records through SpawnWeaponStrike, then
 * releases the acting unit and ends. A strike record counts its frames back from its length L: it
 * steps the acting body back, sets poses, lunges, spawns the swing flash and at the impact frame
 * shows sparks and the hit or a miss. Both tables are keyed by effect id, and
 * RegisterWeaponStrikeRoutines binds each id to its update routine.
 */
#include "effects/weapon_strikes.h"

#include "effects/arts/art_protocol.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "effects/weapon_attacks.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"

namespace {

// Layer handed to SpawnSlotCarrier for every strike record.
constexpr int kStrikeLayer = 1;
constexpr int kFlashLayer = 2;
constexpr int kSwingSound = 52;
// An approach's End frame sets its timer here; the same update then raises it to 201, past the
// Last of 199 that those rows use, so the record ends that frame.
constexpr int kEndJump = 200;
// Arrival sets the timer to 100 and the same update raises it to 101, so the first strike and the
// swing sound come on the next frame.
constexpr int kArrived = 100;
// Pixels between the target body and the stand point, on the side the target faces.
constexpr int kStandOff = 40;

// Bounds check used before indexing HitRecords or BattleUnits by unit.
bool IsUnit(int unit) { return unit >= kFirstArtUnit && unit <= kLastArtUnit; }

// A held record (HoldMark nonzero) moves no bodies, spawns nothing and keeps its timer still.
int Held(const Effect& e) { return e.HoldMark != 0; }

// Index found by pointer difference, so e must lie inside the Effects array.
int OwnIndex(const Effect& e) { return static_cast<int>(&e - Effects); }

void PlaySound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Forward n moves the body the way it faces; back is forward -n.
void Forward(Effect& body, int n) { body.X += body.Mirror == 1 ? n : -n; }

// ---------------------------------------------------------------- strikes

using StrikeSparkFn = int (*)(int x, int y, int scale, int delay, int duration, int tint, int angle,
                              int mode);

// Fits SpawnStrikeSpark047, which takes no angle or mode, to the StrikeSparkFn shape by dropping
// the last two arguments.
int Spark047(int x, int y, int scale, int delay, int duration, int tint, int, int) {
  return SpawnStrikeSpark047(x, y, scale, delay, duration, tint);
}

// What one strike id does; frames are counted back from its length L.
struct StrikeLook {
  int Id;
  int SecondBackFrame;  // a second back 5 at this frame (-1 none)
  int LungeBefore;      // lunge at L - LungeBefore
  int Lunge;            // forward
  int Poses[3][2];      // start and swing pose by variant
  int FlashBefore;      // swing flash (and swing pose) at L - FlashBefore
  int Image;
  int OffsetX[2];    // by the acting body's Mirror 0, 1
  int OffsetY[3];    // by variant
  int FlashFlip[3];  // 1: the flash faces against the acting body
  int FlashAngle[3];
  int FlashLayer[3];
  int ImpactBefore;      // impact at L - ImpactBefore
  int SparkAngle[3][2];  // by variant and the acting body's Mirror 0, 1
  int SparkDy[3];        // spark point moved down
  StrikeSparkFn Spawner;
};

// Worked example, strike 29 with L = 10: at t 0 it steps back 5 with the start pose, lunges 10 at
// t 6, takes the swing pose and flash at t 7 and hits at t 8. Strike 39 with L = 13 steps back
// again at t 2, lunges 15 at t 9, flashes at t 10 and hits at t 11.
constexpr StrikeLook kStrikeLooks[] = {
    {29,
     -1,
     4,
     10,
     {{10, 11}, {12, 13}, {14, 15}},
     3,
     51,
     {-35, -15},
     {-15, -5, -15},
     {0, 1, 0},
     {0, 180, 0},
     {2, 2, 2},
     2,
     {{20, 340}, {290, 70}, {0, 0}},
     {0, 5, 0},
     SpawnHitSparkBurst},
    {32,
     -1,
     4,
     10,
     {{10, 11}, {12, 13}, {14, 15}},
     3,
     51,
     {-35, -15},
     {-15, -5, -15},
     {0, 1, 0},
     {0, 180, 0},
     {2, 2, 2},
     2,
     {{20, 340}, {290, 70}, {0, 0}},
     {0, 5, 0},
     SpawnStrikeSpark032},
    {35,
     -1,
     2,
     7,
     {{14, 15}, {14, 15}, {14, 15}},
     2,
     92,
     {-215, -210},
     {-3, -3, -3},
     {0, 0, 0},
     {0, 0, 0},
     {2, 2, 2},
     1,
     {{0, 0}, {0, 0}, {0, 0}},
     {6, 6, 6},
     SpawnStrikeSpark035},
    {39,
     2,
     4,
     15,
     {{10, 11}, {12, 13}, {14, 15}},
     3,
     95,
     {-20, 25},
     {-65, -55, -65},
     {0, 0, 0},
     {0, 120, 0},
     {2, 2, 2},
     2,
     {{10, 350}, {290, 70}, {0, 0}},
     {0, 5, 0},
     SpawnStrikeSpark039},
    {43,
     -1,
     4,
     10,
     {{10, 11}, {12, 13}, {14, 15}},
     3,
     98,
     {-35, 10},
     {-15, 5, -15},
     {0, 1, 0},
     {0, 180, 0},
     {2, 2, 2},
     2,
     {{20, 340}, {290, 70}, {0, 0}},
     {0, 5, 0},
     SpawnStrikeSpark043},
    {47,
     -1,
     4,
     10,
     {{3, 2}, {2, 3}, {4, 3}},
     3,
     103,
     {-15, 5},
     {5, 15, 5},
     {0, 1, 1},
     {0, 180, 100},
     {3, 2, 2},
     2,
     {{0, 0}, {0, 0}, {0, 0}},
     {0, -5, 0},
     Spark047},
};

// Linear search; unknown ids give nullptr, which SpawnWeaponStrike answers with impact frame 0 and
// UpdateWeaponStrike answers by ending the record.
const StrikeLook* FindStrikeLook(int id) {
  for (const StrikeLook& l : kStrikeLooks) {
    if (l.Id == id) return &l;
  }
  return nullptr;
}

// The swing flash: an attached flash placed once at its start.
void SpawnSwingFlash(Effect& e, const Effect& body, const StrikeLook& look, int v) {
  // When the pool has no free record the strike goes on without a flash.
  const int index = SpawnEffectRecord(kAttachedFlashEffectId, look.FlashLayer[v], 0);
  if (index == kNoEffect) return;
  Effect& f = Effects[index];
  // Duration, tint, scale and sound come from the strike's parameter block, filled by
  // SpawnWeaponStrike.
  f.Duration = StrikeFlashDuration(e);
  // X offset is chosen by the acting body's facing, Y offset by the swing variant.
  f.AltImage1 = look.OffsetX[body.Mirror == 1 ? 1 : 0];
  f.AltImage2 = look.OffsetY[v];
  f.EndFade = 1;
  // A flipped flash takes the opposite facing: a strike with Mirror 1 gives 0, and any other value
  // gives 1.
  f.Mirror = look.FlashFlip[v] ? 1 - (e.Mirror == 1 ? 1 : 0) : e.Mirror;
  f.ActingUnit = e.ActingUnit;
  f.Image = look.Image;
  f.Blend = 5;
  f.Alpha = 220;
  f.Param2 = 220;
  f.Tint = StrikeFlashTint(e);
  f.ScaleX = StrikeFlashScale(e);
  f.Param3 = StrikeFlashSound(e);
  // Only strike 35 takes its angle from the record; approach 37, for one, spawns it at 20 and then
  // 340. The others use the table's angle for the variant.
  f.Angle = look.Id == 35 ? e.Angle : look.FlashAngle[v];
}

// The hit of the strike's slot on its target: sparks, conditions and the
// reaction that applies it, or the miss display.
void StrikeImpact(Effect& e, const Effect* body, const StrikeLook& look, int v) {
  // Reads the global TargetUnit, not e.TargetUnit.
  const int target = TargetUnit;
  const int slot = StrikeSlot(e);
  // An out-of-range target or a slot outside 0..kHitRecordSlots-1 shows and applies nothing.
  if (!IsUnit(target) || slot < 0 || slot >= kHitRecordSlots) return;
  const HitRecord& h = HitRecords[target][slot];
  // Any state other than 1 is shown as a miss with the strike's dodge kind.
  if (h.State != 1) {
    SpawnMissEffect(target, StrikeDodge(e), slot, 0, 0);
    return;
  }
  int x = 0, y = 0;
  ArtStrikePoint(TargetUnitSprite, &x, &y);
  // ArtStrikePoint fills the point from the target sprite; SparkDy then shifts it down, or up when
  // negative.
  y += look.SparkDy[v];
  // With no acting body, the spark angle for facing 0 is used.
  const int mirror = body != nullptr && body->Mirror == 1 ? 1 : 0;
  // Every spawner gets delay -1; the sound is set only when a valid spark index comes back.
  const int spark =
      look.Spawner(x, y, StrikeSparkScale(e), -1, StrikeSparkDuration(e), StrikeSparkTint(e),
                   look.SparkAngle[v][mirror], StrikeSparkMode(e));
  if (IsEffectIndex(spark)) Effects[spark].StartSound = StrikeSparkSound(e);
  // Condition effects come only with a positive Condition1; the reaction that applies the hit runs
  // on every hit.
  if (h.Condition1 > 0) SpawnHitConditionEffects(target, x, y, slot);
  SpawnTargetReaction(target, slot, x, y, 0);
}

}  // namespace

// Example: strike 29 with Duration 10 and LandOnImpactFrame 1 gives impact 10 - 2 = 8. An unknown
// id or LandOnImpactFrame 0 gives 0.
int SpawnWeaponStrike(int id, const WeaponStrike& s) {
  const StrikeLook* look = FindStrikeLook(id);
  const int impact = s.LandOnImpactFrame && look != nullptr ? s.Duration - look->ImpactBefore : 0;
  const int index = SpawnSlotCarrier(id, kStrikeLayer, 1, TargetUnit, s.Slot, s.Dodge, impact);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  // Facing is copied from the acting body once at spawn, 0 when there is none.
  const Effect* body = ArtBody(ActingUnitSprite);
  e.Duration = s.Duration;
  e.ActingUnit = ActingUnit;
  e.TargetUnit = TargetUnit;
  e.Mirror = body != nullptr ? body->Mirror : 0;
  e.Angle = s.Angle;
  // These accessors alias record words such as EndFade, StartSound and AltImage1/2, so on a strike
  // record those words hold strike values, not their usual meaning.
  StrikeFlashTint(e) = s.FlashTint;
  StrikeFlashScale(e) = s.FlashScale;
  StrikeFlashSound(e) = s.FlashSound;
  StrikeFlashDuration(e) = s.FlashDuration;
  StrikeSparkTint(e) = s.SparkTint;
  StrikeSparkScale(e) = s.SparkScale;
  StrikeSparkSound(e) = s.SparkSound;
  StrikeSparkDuration(e) = s.SparkDuration;
  StrikeVariant(e) = s.Variant;
  StrikeSlot(e) = s.Slot;
  StrikeDodge(e) = s.Dodge;
  StrikeSparkMode(e) = s.SparkMode;
  return index;
}

// Each frame compares the timer t with frames counted back from L, so the same table fits any
// length. Approach 37 uses L = 6 with strike 35: lunge and flash at 4, impact at 5.
void UpdateWeaponStrike(Effect& e) {
  const StrikeLook* look = FindStrikeLook(e.Id);
  if (look == nullptr) {
    // Setting Id to 0 ends the record.
    e.Id = 0;
    return;
  }
  const int held = Held(e);
  const int L = e.Duration;
  const int t = e.Timer;
  // A variant outside 0..2 is treated as 0, keeping every table index in bounds.
  const int v = StrikeVariant(e) >= 0 && StrikeVariant(e) <= 2 ? StrikeVariant(e) : 0;
  Effect* body = ArtBody(ActingUnitSprite);
  // Body steps need a body and t ≥ 0; a negative timer still counts up at the end of the update.
  if (body != nullptr && t >= 0) {
    // A held record still sets the pose but does not move the body.
    if (t == 0 || t == look->SecondBackFrame) {
      if (!held) Forward(*body, -5);
      BodyPose(*body) = look->Poses[v][0];
    }
    if (t == L - look->LungeBefore && !held) Forward(*body, look->Lunge);
    // The swing pose is set even when held; only the flash waits for release.
    if (t == L - look->FlashBefore) {
      BodyPose(*body) = look->Poses[v][1];
      if (!held) SpawnSwingFlash(e, *body, *look, v);
    }
  }
  // The impact runs without a body too, using facing 0 for the spark angle.
  if (t == L - look->ImpactBefore && !held) StrikeImpact(e, body, *look, v);
  if (held) return;
  e.Timer++;
  // With L = 10 the record runs timer frames 0 to 9 and ends as the timer reaches 10.
  if (e.Timer >= L) e.Id = 0;
}

// -------------------------------------------------------------- approaches

namespace {

// A strike an approach starts at a frame.
struct ApproachStrike {
  // Frame is the approach timer value at which the strike is spawned.
  int Frame, Id, Variant, Slot, Dodge, Angle;
};

// Speed is the run-up velocity, Length becomes each strike's Duration, and Flash and Spark are
// copied into the strike. At Release the acting unit is freed.
struct ApproachRow {
  int Id;
  int WaitA, WaitB, Gauge;
  int Speed;
  int Sound;  // 1: sound 52 at frame 101
  ApproachStrike Strikes[2];
  int Length;
  int Flash[4];  // tint, scale, sound, duration
  int Spark[4];  // tint, scale, sound, duration
  int SparkMode;
  int Release;
  int End;   // the frame that jumps to the end (-1 none)
  int Last;  // the record ends once its timer passes this
};

// Fills an unused second strike slot.
constexpr ApproachStrike kNone = {-1, 0, 0, 0, 0, 0};

// Example, row 4: run up at speed 20, then at 101 the swing sound and strike 29 (variant 0, slot
// 0, L 10). Release at 112, jump to 200 at 117, so the record ends. Row 37 spawns strike 35 twice,
// at 101 and 107, on slots 0 and 1.
constexpr ApproachRow kApproaches[] = {
    {4,
     108,
     125,
     20,
     20,
     1,
     {{101, 29, 0, 0, -1, 0}, kNone},
     10,
     {76, 70, 50, 8},
     {76, 60, 54, 8},
     0,
     112,
     117,
     199},
    {30,
     0,
     12,
     10,
     10,
     1,
     {{101, 29, 1, 0, -1, 0}, kNone},
     10,
     {76, 70, 50, 8},
     {76, 60, 54, 7},
     0,
     112,
     -1,
     114},
    {31,
     111,
     125,
     20,
     20,
     1,
     {{101, 32, 0, 0, -1, 0}, kNone},
     13,
     {77, 75, 82, 9},
     {77, 70, 81, 9},
     0,
     120,
     125,
     199},
    {33,
     111,
     125,
     20,
     20,
     1,
     {{101, 32, 1, 0, -1, 0}, kNone},
     13,
     {77, 75, 82, 9},
     {77, 70, 81, 9},
     0,
     120,
     125,
     199},
    {34,
     101,
     120,
     20,
     20,
     1,
     {{101, 35, 0, 0, -1, 0}, kNone},
     11,
     {76, 40, 83, 5},
     {76, 110, 54, 8},
     0,
     117,
     123,
     199},
    {37,
     107,
     120,
     20,
     20,
     1,
     {{101, 35, 0, 0, 0, 20}, {107, 35, 0, 1, -1, 340}},
     6,
     {76, 40, 83, 5},
     {76, 110, 54, 8},
     0,
     115,
     120,
     199},
    {38,
     111,
     125,
     20,
     20,
     1,
     {{101, 39, 0, 0, -1, 0}, kNone},
     13,
     {77, 60, 82, 6},
     {77, 60, 84, 7},
     0,
     120,
     125,
     199},
    {41,
     111,
     125,
     20,
     20,
     1,
     {{101, 39, 1, 0, -1, 0}, kNone},
     13,
     {77, 60, 82, 6},
     {77, 60, 84, 7},
     0,
     120,
     125,
     199},
    {42,
     108,
     125,
     20,
     20,
     1,
     {{101, 43, 0, 0, -1, 0}, kNone},
     10,
     {76, 70, 50, 8},
     {76, 40, 85, 7},
     0,
     112,
     117,
     199},
    {45,
     108,
     125,
     20,
     20,
     1,
     {{101, 43, 1, 0, -1, 0}, kNone},
     10,
     {76, 70, 50, 8},
     {5, 40, 85, 7},
     0,
     112,
     117,
     199},
    {46,
     107,
     112,
     20,
     20,
     0,
     {{101, 47, 0, 0, -1, 0}, kNone},
     6,
     {0, 100, 87, 8},
     {76, 25, 86, 7},
     0,
     107,
     112,
     199},
    {49,
     107,
     114,
     20,
     20,
     0,
     {{101, 47, 1, 0, 0, 0}, {107, 47, 2, 1, -1, 0}},
     6,
     {0, 100, 87, 8},
     {76, 25, 86, 7},
     0,
     114,
     119,
     199},
    {63,
     108,
     125,
     20,
     20,
     0,
     {{101, 43, 0, 0, 0, 0}, {107, 43, 1, 1, -1, 0}},
     6,
     {15, 70, 50, 8},
     {15, 50, 85, 7},
     1,
     115,
     120,
     199},
};

// Approach 30 also leaves an afterimage of the acting body each frame. It has no End frame, so it
// ends once its timer passes 114.
constexpr int kAfterimageApproach = 30;

const ApproachRow* FindApproach(int id) {
  for (const ApproachRow& r : kApproaches) {
    if (r.Id == id) return &r;
  }
  return nullptr;
}

// LandOnImpactFrame stays 0 through value-initialisation, and the spawned index is dropped.
void StartApproachStrike(const ApproachRow& row, const ApproachStrike& s) {
  WeaponStrike w{};
  w.Duration = row.Length;
  w.FlashTint = row.Flash[0];
  w.FlashScale = row.Flash[1];
  w.FlashSound = row.Flash[2];
  w.FlashDuration = row.Flash[3];
  w.SparkTint = row.Spark[0];
  w.SparkScale = row.Spark[1];
  w.SparkSound = row.Spark[2];
  w.SparkDuration = row.Spark[3];
  w.Variant = s.Variant;
  w.Slot = s.Slot;
  w.Dodge = s.Dodge;
  w.SparkMode = row.SparkMode;
  w.Angle = s.Angle;
  SpawnWeaponStrike(s.Id, w);
}

}  // namespace

int RunUpToTarget(Effect& e, int speed, int standY) {
  const Effect* target = ArtBody(TargetUnitSprite);
  // A missing target body counts as arrival.
  if (target == nullptr) return 1;
  e.VelocityX = speed;
  e.VelocityY = speed;
  // Example: target X 300 facing Mirror 1 gives stand X 340; with any other facing, 260.
  const int x = target->X + (target->Mirror == 1 ? kStandOff : -kStandOff);
  // Both velocities are set to speed on every call. The record's own timer is passed along, and
  // the mover's answer is returned unchanged.
  return MoveSpriteTowardPoint(OwnIndex(e), x, standY < 0 ? target->Y + 1 : standY, 0, e.Timer);
}

void UpdateWeaponApproach(Effect& e) {
  const ApproachRow* row = FindApproach(e.Id);
  if (row == nullptr) {
    e.Id = 0;
    return;
  }
  // While WaitArtTurn answers 1 the whole frame is skipped, the end check included.
  if (WaitArtTurn(row->WaitA, row->WaitB, row->Gauge) == 1) return;
  const int held = Held(e);
  // The run-up only runs for timer 0..99; a run-up longer than that reaches 100 by counting alone.
  if (!held && e.Timer >= 0 && e.Timer < kArrived && RunUpToTarget(e, row->Speed, -1) == 1) {
    e.Timer = kArrived;
  }
  if (!held) {
    if (e.Timer == 101 && row->Sound) PlaySound(kSwingSound);
    // Both slots are checked, so a row can start two strikes on different frames.
    for (const ApproachStrike& s : row->Strikes) {
      if (s.Frame == e.Timer) StartApproachStrike(*row, s);
    }
    // Clears the record's WaitClass and the acting unit's Acting flag, while the record itself
    // keeps running until End or Last.
    if (e.Timer == row->Release) {
      e.WaitClass = 0;
      if (IsUnit(ActingUnit)) BattleUnits[ActingUnit].Acting = 0;
    }
    if (e.Timer == row->End) e.Timer = kEndJump;
    if (e.Id == kAfterimageApproach && e.Timer >= 0) {
      if (const Effect* body = ArtBody(ActingUnitSprite)) {
        const int index = SpawnBodyAfterimage(*body, 7);
        if (index != kNoEffect) {
          Effects[index].Blend = 5;
          Effects[index].Alpha = 120;
        }
      }
    }
    // Phase cycles 0, 1, 2, 3, 0.
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  // Also runs while held, so a held record past Last still ends.
  if (e.Timer > row->Last) e.Id = 0;
}

// The plain melee attack plays as an approach of its own id.
void UpdateBasicMeleeAttack(Effect& e) { UpdateWeaponApproach(e); }

// Registration order matters: approach row 4 and kBasicMeleeEffectId share id 4, and the later
// assignment routes it to UpdateBasicMeleeAttack. RegisterWeaponAttackRoutines runs last.
void RegisterWeaponStrikeRoutines() {
  for (const StrikeLook& l : kStrikeLooks) EffectRoutines[l.Id] = UpdateWeaponStrike;
  for (const ApproachRow& r : kApproaches) EffectRoutines[r.Id] = UpdateWeaponApproach;
  EffectRoutines[kBasicMeleeEffectId] = UpdateBasicMeleeAttack;
  RegisterWeaponAttackRoutines();
}

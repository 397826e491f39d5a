/*
 * Runs the weapon attack effects 36, 40, 44, 48, 57, 58, 59 and 62, each registered in
 * EffectRoutines. Every attack but 44 goes through RunAttack. BeginAttackFrame waits for the art
 * turn, runs the acting body up to its target and trails afterimages as the attack's AttackRow
 * says. A lambda keyed on the timer then poses and moves the body, spawns flashes and lands hits,
 * and EndAttackFrame advances the timer. Timers 0..99 are the run-up; the steps start at 100 on
 * arrival (at 0 for 59) and jump to 200 to end. Single hits go through SingleHit and area hits
 * through AreaHit, both reading HitRecords.
 */
#include "effects/weapon_attacks.h"

#include <algorithm>

#include "effects/arts/art_protocol.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "effects/weapon_strikes.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

// When set, answers the art of a unit's weapon attack for StartWeaponFollowUp; when unset, the art
// is 0.
int (*UnitWeaponAttackArtHook)(int unit) = nullptr;

namespace {

// EndAttackFrame steps 200 to 201, past 199, which ends the record.
constexpr int kEndJump = 200;
// Arrival from the run-up sets this, and the steps start there.
constexpr int kArrived = 100;
// Stand line of the area attacks 48 and 58.
constexpr int kAreaLineY = 292;
// Added to ActingUnit when 48 and 58 write BattleState.FocusedUnit.
constexpr int kFocusOnSelf = 80;

bool IsUnit(int unit) { return unit >= kFirstArtUnit && unit <= kLastArtUnit; }
void PlaySound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }
// Mirror 1 moves toward +x; a negative n steps back.
void Forward(Effect& body, int n) { body.X += body.Mirror == 1 ? n : -n; }
void Turn(Effect& body) { body.Mirror = IncrementWrapped(body.Mirror, 1); }
void Release(Effect& e) {
  e.WaitClass = 0;
  // Clears the global ActingUnit's Acting flag, not the record's unit.
  if (IsUnit(ActingUnit)) BattleUnits[ActingUnit].Acting = 0;
}

// How an attack waits, runs up and trails afterimages.
struct AttackRow {
  int Id;
  int WaitA, WaitB, Gauge;
  int Speed;      // 0: no run-up
  int StandY;     // -1: the target's Y + 1
  int TrailLast;  // afterimages on frames 0..TrailLast (-1 none)
  int TrailBlend, TrailAlpha, TrailTint;
  int LineUp;  // 1: the body steps 1 px down on arrival
};

// Rows are found by effect id. 59 and 44 have Speed 0, so their steps count from timer 0; 48 and
// 58 stand on the area line instead of beside the target.
constexpr AttackRow kRows[] = {
    {36, 110, 135, 25, 25, -1, 117, 4, 150, 0, 1},
    {40, 110, 135, 25, 25, -1, 117, 4, 150, 0, 1},
    {48, 110, 0, 25, 25, kAreaLineY, 117, 4, 150, 0, 1},
    {57, 110, 135, 25, 25, -1, 117, 5, 250, 15, 1},
    {58, 110, 0, 25, 25, kAreaLineY, 117, 4, 150, 0, 1},
    {59, 15, 30, 25, 0, -1, 30, 4, 100, 0, 0},
    {62, 108, 125, 20, 20, -1, -1, 0, 0, 0, 0},
    {44, 10, 0, 20, 0, -1, -1, 0, 0, 0, 0},
};

const AttackRow& RowOf(int id) {
  for (const AttackRow& r : kRows) {
    if (r.Id == id) return r;
  }
  // An unknown id reads the row of 36.
  return kRows[0];
}

// An attached flash on the acting body.
struct Flash {
  int Duration;
  int OffsetX1, OffsetX0;  // x offset when the body faces +x, and -x
  int OffsetY, Image, Tint, Scale, Angle, Sound;
  int Fixed;    // 1 placed once at its start, 0 follows the body
  int Against;  // 1 faces against the acting body
  // Start value of the flash record's timer; a negative value delays it, as -2 in 040.
  int Timer;
};

// The offset is chosen by the body's Mirror, the sound goes to Param3 and Fixed to EndFade.
// Against flips mirror: 1 becomes 0 and any other value 1.
void SpawnFlash(const Effect& body, const Flash& f, int mirror) {
  const int index = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
  if (index == kNoEffect) return;
  Effect& r = Effects[index];
  r.Timer = f.Timer;
  r.Duration = f.Duration;
  r.ActingUnit = ActingUnit;
  r.AltImage1 = body.Mirror == 1 ? f.OffsetX1 : f.OffsetX0;
  r.AltImage2 = f.OffsetY;
  r.Image = f.Image;
  r.Blend = 5;
  r.Alpha = 220;
  r.Param2 = 220;
  r.Tint = f.Tint;
  r.ScaleX = f.Scale;
  r.Angle = f.Angle;
  r.Param3 = f.Sound;
  r.EndFade = f.Fixed;
  r.Mirror = f.Against ? 1 - (mirror == 1 ? 1 : 0) : mirror;
}

void SpawnFlash(const Effect& body, const Flash& f) { SpawnFlash(body, f, body.Mirror); }

// The swirl of dust at the feet of a spinning body.
void SpawnSwirl(const Effect& body) {
  const int index = SpawnEffectRecord(1, 3, 0);
  if (index == kNoEffect) return;
  Effect& s = Effects[index];
  s.Duration = 5;
  s.X = body.X - 4;
  s.Y = body.Y + 16;
  s.Image = 140;
  s.AltImage1 = 141;
  s.Blend = 5;
  s.ScaleX = 30;
  s.ScaleRate = 10;
  s.Alpha = 150;
  s.Param2 = 100;
  s.Tint = 71;
}

// The target body's centre point; (0, 0) without a body.
void TargetCentre(int* x, int* y) {
  *x = *y = 0;
  ArtAreaPoint(TargetUnitSprite, x, y);
}

// The single hit of slot s on the target at (x, y): sparks (by `sparks`,
// which answers the sprite that takes the hit sound), conditions and the
// reaction that applies it; else the miss display. Answers the reaction's or
// miss record's index (kNoEffect for none) and whether it was a hit.
template <typename Sparks>
int SingleHit(int slot, int dodge, int x, int y, Sparks sparks, bool* landed) {
  *landed = false;
  const int target = TargetUnit;
  // A bad target or slot spawns nothing and answers kNoEffect with landed false.
  if (!IsUnit(target) || slot < 0 || slot >= kHitRecordSlots) return kNoEffect;
  const HitRecord& h = HitRecords[target][slot];
  // Any state but 1 shows the miss, and that record's index is answered, so callers check landed
  // before treating it as a reaction.
  if (h.State != 1) return SpawnMissEffect(target, dodge, slot, 0, 0);
  *landed = true;
  sparks(x, y);
  if (h.Condition1 > 0) SpawnHitConditionEffects(target, x, y, slot);
  return SpawnTargetReaction(target, slot, x, y, 0);
}

// Sets a reaction's kind in Param1 and its length; an index outside the pool is ignored.
void SetReaction(int index, int kind, int duration) {
  if (!IsEffectIndex(index)) return;
  Effects[index].Param1 = kind;
  Effects[index].Duration = duration;
}

void SetSound(int index, int sound) {
  if (IsEffectIndex(index)) Effects[index].StartSound = sound;
}

// Slot s on every unit holding it, at each body's centre point.
void AreaHit(const Effect* actor, int slot, int dodge) {
  // Sparks lean 340 when the actor has Mirror 1, else 20, which a null actor also takes.
  const int angle = actor != nullptr && actor->Mirror == 1 ? 340 : 20;
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, slot)) continue;
    const HitRecord& h = HitRecords[u][slot];
    if (h.State != 1) {
      SpawnMissEffect(u, dodge, slot, 0, 0);
      continue;
    }
    int x = 0, y = 0;
    ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
    SpawnHitSparkBurst(x, y, 80, -1, 8, 76, angle, 0);
    if (h.Condition1 > 0) SpawnHitConditionEffects(u, x, y, slot);
    SpawnTargetReaction(u, slot, x, y, 0);
  }
}

// Waits for the turn, runs up and trails; false when the frame must stop here.
bool BeginAttackFrame(Effect& e, const AttackRow& row) {
  // While WaitArtTurn answers 1 the whole frame stops here, and the timer does not move.
  if (WaitArtTurn(row.WaitA, row.WaitB, row.Gauge) == 1) return false;
  // A held record counts as begun, but RunAttack then skips its steps and EndAttackFrame leaves
  // the timer.
  if (e.HoldMark != 0) return true;
  if (row.Speed > 0 && e.Timer >= 0 && e.Timer < kArrived &&
      RunUpToTarget(e, row.Speed, row.StandY) == 1) {
    e.Timer = kArrived;
    Effect* body = ArtBody(ActingUnitSprite);
    if (row.LineUp && body != nullptr) body->Y += 1;
  }
  // With TrailLast 117, an afterimage is left on every run-up frame and on steps 100..117.
  if (row.TrailLast >= 0 && e.Timer >= 0 && e.Timer <= row.TrailLast) {
    if (const Effect* body = ArtBody(ActingUnitSprite)) {
      SpawnedEffectIndex = SpawnBodyAfterimage(*body, 7);
      if (IsEffectIndex(SpawnedEffectIndex)) {
        Effect& a = Effects[SpawnedEffectIndex];
        // One px above the body. For 59, whose leap moves Lift rather than Y, it follows the Lift.
        a.Y = body->Y - 1 + (row.Id == 59 ? body->Lift : 0);
        a.Blend = row.TrailBlend;
        a.Alpha = row.TrailAlpha;
        a.Tint = row.TrailTint;
      }
    }
  }
  return true;
}

// Advances phase and timer unless held; ends the record past 199.
void EndAttackFrame(Effect& e) {
  if (e.HoldMark == 0) {
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  // Checked even while held.
  if (e.Timer > 199) e.Id = 0;
}

// Runs one frame of an attack: the row's start, the phase steps of `steps`
// (not held), the end. An actor without a body moves a stand-in, so its
// hits still land on their frames.
template <typename Steps>
void RunAttack(Effect& e, Steps steps) {
  const AttackRow& row = RowOf(e.Id);
  if (!BeginAttackFrame(e, row)) return;
  Effect* body = ArtBody(ActingUnitSprite);
  Effect standIn{};
  if (e.HoldMark == 0) steps(body != nullptr ? *body : standIn, e.Timer);
  EndAttackFrame(e);
}

}  // namespace

void UpdateWeaponEffect036(Effect& e) {
  RunAttack(e, [&](Effect& body, int t) {
    if (t == 100) BodyPose(body) = 4;
    if (t == 101) PlaySound(52);
    if (t == 105) PlaySound(76);
    // Five frames of 20 px carry the body 100 px forward through the first hit at 107.
    if (t >= 105 && t <= 109) {
      BodyPose(body) = 12;
      Forward(body, 20);
    }
    int x = 0, y = 0;
    bool landed = false;
    // Slot 0 with dodge 0; a landed hit gets reaction kind 1 for 11 frames.
    if (t == 107) {
      TargetCentre(&x, &y);
      const int r = SingleHit(
          0, 0, x, y,
          [](int px, int py) { SetSound(SpawnStrikeSpark047(px, py, 80, -1, 6, 5), 86); }, &landed);
      if (landed) SetReaction(r, 1, 11);
    }
    // After Turn, the step at 113 moves 10 px against the new facing and the one at 118 20 px with
    // it.
    if (t == 112) {
      Turn(body);
      BodyPose(body) = 10;
    }
    if (t == 113) Forward(body, -10);
    if (t == 118) {
      Forward(body, 20);
      BodyPose(body) = 11;
    }
    // Flash fields run Duration, OffsetX1, OffsetX0, OffsetY, Image, Tint, Scale, Angle, Sound,
    // Fixed, Against, Timer. Here that is 8 frames, x -15 with Mirror 1 or -35 otherwise, y -15,
    // following the body, with sound 82.
    if (t == 119) SpawnFlash(body, {8, -15, -35, -15, 51, 5, 80, 0, 82, 0, 0, 0});
    if (t == 121) {
      // The target turns before the second hit (slot 1, dodge -1), whose landed reaction is kind 2
      // for 12 frames.
      if (Effect* target = ArtBody(TargetUnitSprite)) Turn(*target);
      TargetCentre(&x, &y);
      const int r = SingleHit(
          1, -1, x, y,
          [](int px, int py) { SetSound(SpawnStrikeSpark032(px, py, 100, -1, 8, 5, 0, 0), 81); },
          &landed);
      if (landed) SetReaction(r, 2, 12);
    }
    if (t == 132) Release(e);
    if (t == 137) e.Timer = kEndJump;
  });
}

void UpdateWeaponEffect040(Effect& e) {
  RunAttack(e, [&](Effect& body, int t) {
    if (t == 100) {
      BodyPose(body) = 12;
      Forward(body, -10);
    }
    if (t == 101) PlaySound(52);
    if (t == 106) {
      Forward(body, 20);
      BodyPose(body) = 13;
    }
    // Fixed where it starts and facing against the body, at angle 180.
    if (t == 107) SpawnFlash(body, {8, -15, -35, -5, 51, 5, 80, 180, 82, 1, 1, 0});
    if (t == 108) {
      Forward(body, -20);
      Turn(body);
      BodyPose(body) = 11;
      // This second flash starts two frames late.
      SpawnFlash(body, {8, -15, -35, -15, 51, 5, 80, 0, 0, 0, 0, -2});
    }
    if (t == 109) {
      int x = 0, y = 0;
      bool landed = false;
      TargetCentre(&x, &y);
      // Both spark kinds mark the hit, each with its own sound.
      const int r = SingleHit(
          0, -1, x, y,
          [](int px, int py) {
            SetSound(SpawnStrikeSpark047(px, py, 80, -1, 6, 5), 86);
            SetSound(SpawnStrikeSpark032(px, py, 100, -1, 8, 5, 0, 0), 81);
          },
          &landed);
      if (landed) SetReaction(r, 1, 21);
      // The answered record turns whether it is the hit's reaction or the miss display.
      if (IsEffectIndex(r)) Turn(Effects[r]);
    }
    if (t == 120) Release(e);
    if (t == 125) e.Timer = kEndJump;
  });
}

void UpdateWeaponEffect048(Effect& e) {
  RunAttack(e, [&](Effect& body, int t) {
    if (t == 100) {
      BodyPose(body) = 12;
      Forward(body, -5);
    }
    if (t == 101) PlaySound(52);
    if (t == 108) {
      Turn(body);
      SpawnSwirl(body);
      SpawnFlash(body, {7, -15, -35, 5, 51, 76, 120, 240, 91, 0, 0, 0});
    }
    if (t == 109) {
      BodyPose(body) = 9;
      SpawnFlash(body, {7, -45, -5, -25, 51, 76, 120, 80, 0, 1, 0, 0});
    }
    if (t == 110) {
      Turn(body);
      Forward(body, 5);
      BodyPose(body) = 13;
      // Area hit of slot 0 with dodge -1, after the body turns back and steps in.
      AreaHit(&body, 0, -1);
    }
    if (t == 111) SpawnSwirl(body);
    if (t >= 109 && t <= 115) BattleState.FocusedUnit = ActingUnit + kFocusOnSelf;
    if (t == 115) Release(e);
    if (t == 120) e.Timer = kEndJump;
  });
}

void UpdateWeaponEffect057(Effect& e) {
  RunAttack(e, [&](Effect& body, int t) {
    if (t == 100) BodyPose(body) = 12;
    if (t == 101) PlaySound(52);
    if (t == 104) SpawnFlash(body, {6, -15, -35, -5, 51, 15, 70, 180, 91, 0, 1, 0});
    if (t >= 105 && t <= 109) {
      Forward(body, 20);
      BodyPose(body) = 13;
    }
    if (t == 107 || t == 108) {
      int x = 0, y = 0;
      bool landed = false;
      TargetCentre(&x, &y);
      // The two hits straddle the target along the body's facing. With Mirror 1 and centre (300,
      // 200), slot 0 lands at (320, 200) on 107 and slot 1 at (280, 210) on 108.
      const int along = body.Mirror == 1 ? 20 : -20;
      x += t == 107 ? along : -along;
      y += t == 107 ? 0 : 10;
      // The answered index is not kept, so no reaction kind or length is set.
      SingleHit(
          t - 107, t == 107 ? 0 : -1, x, y,
          [](int px, int py) {
            const int index = SpawnHitSparkBurst(px, py, 50, -1, 8, 15, 90, 1);
            if (!IsEffectIndex(index)) return;
            Effect& s = Effects[index];
            s.ScaleY = 80;
            s.ScaleRate = 20;
            s.ScaleCurve = 13;
            s.EndFade = 0;
            s.StartSound = 54;
          },
          &landed);
    }
    if (t == 115) Release(e);
    if (t == 120) e.Timer = kEndJump;
  });
}

void UpdateWeaponEffect058(Effect& e) {
  RunAttack(e, [&](Effect& body, int t) {
    if (t == 101) PlaySound(52);
    // Three spins 5 frames apart, spin k on 100+5k..103+5k: wind up and turn, three flashes and a
    // swirl, turn and step in, then the area hit of slot k with dodge 0. Spin 2 runs 110..113.
    for (int k = 0; k < 3; k++) {
      const int base = 100 + 5 * k;
      if (t == base) {
        BodyPose(body) = 12;
        Forward(body, -5);
        Turn(body);
      }
      if (t == base + 1) {
        BodyPose(body) = 9;
        SpawnFlash(body, {5, -15, -35, 25, 51, 76, 120, 220, 91, 0, 0, 0});
        SpawnFlash(body, {5, -55, 5, -25, 51, 76, 120, 90, 0, 1, 0, -1});
        SpawnFlash(body, {5, 5, -55, -25, 51, 76, 120, 340, 0, 1, 0, -2});
        SpawnSwirl(body);
      }
      if (t == base + 2) {
        Turn(body);
        Forward(body, 5);
        BodyPose(body) = 13;
      }
      if (t == base + 3) AreaHit(&body, k, 0);
    }
    if (t >= 103 && t <= 120) BattleState.FocusedUnit = ActingUnit + kFocusOnSelf;
    if (t == 120) Release(e);
    if (t == 125) e.Timer = kEndJump;
  });
}

void UpdateWeaponEffect059(Effect& e) {
  RunAttack(e, [&](Effect& body, int t) {
    if (t == 0) {
      PlaySound(52);
      BodyPose(body) = 4;
    }
    if (t == 2 || t == 28) SpawnSwirl(body);
    if (t == 3) {
      BodyPose(body) = 3;
      PlaySound(51);
      PlaySound(76);
    }
    // Ten steps of 25 raise the body 250 through Lift; frames 24..28 bring it back with five steps
    // of 50.
    if (t >= 3 && t <= 12) body.Lift -= 25;
    // Three steps of 85 take alpha from 255 to 0.
    if (t >= 13 && t <= 15) body.Alpha = std::max(0, body.Alpha - 85);
    if (t == 20) {
      // Down in front of the target; a target without a body is struck where
      // the leap went up.
      if (const Effect* target = ArtBody(TargetUnitSprite)) {
        // 40 px to the side the target faces: +x for target Mirror 1.
        body.X = target->X + (target->Mirror == 1 ? 40 : -40);
        body.Y = target->Y;
        UpdateSpriteShadowLine(body);
      }
    }
    // Alpha goes 100, 200 and then 255 (clamped); frame 26 sets the full value.
    if (t >= 23 && t <= 25) body.Alpha = std::min(255, body.Alpha + 100);
    if (t == 26) body.Alpha = 255;
    if (t >= 24 && t <= 28) {
      body.Lift += 50;
      BodyPose(body) = 11;
    }
    if (t == 24) PlaySound(76);
    // Faces by the attack record's Mirror, not the body's.
    if (t == 27) SpawnFlash(body, {9, 25, -20, -145, 95, 5, 200, 0, 82, 1, 0, 0}, e.Mirror);
    if (t == 29) {
      int x = 0, y = 0;
      bool landed = false;
      TargetCentre(&x, &y);
      const int r = SingleHit(
          0, -1, x, y,
          [](int px, int py) {
            const int index = SpawnStrikeSpark039(px, py, 10, -1, 10, 5, 0, 0);
            if (!IsEffectIndex(index)) return;
            Effects[index].ScaleCurve = 0;
            Effects[index].StartSound = 91;
          },
          &landed);
      if (landed) SetReaction(r, 2, 10);
    }
    if (t == 40) Release(e);
    if (t == 45) e.Timer = kEndJump;
  });
}

void UpdateWeaponEffect062(Effect& e) {
  RunAttack(e, [&](Effect& body, int t) {
    if (t == 100) BodyPose(body) = 10;
    if (t == 101) PlaySound(52);
    if (t == 104 || t == 106) BodyPose(body) = 9;
    if (t == 105) {
      BodyPose(body) = 1;
      Turn(body);
      SpawnFlash(body, {7, 5, -30, 5, 98, 0, 70, 260, 50, 0, 0, 0});
    }
    if (t == 107) {
      BodyPose(body) = 12;
      Turn(body);
      SpawnFlash(body, {7, 10, -35, 5, 98, 0, 70, 180, 0, 1, 1, 0});
    }
    if (t == 108) BodyPose(body) = 13;
    if (t == 109) {
      int x = 0, y = 0;
      bool landed = false;
      // Unlike the others, 062 strikes at ArtStrikePoint rather than the area centre.
      ArtStrikePoint(TargetUnitSprite, &x, &y);
      const int r = SingleHit(
          0, -1, x, y,
          [](int px, int py) { SetSound(SpawnStrikeSpark043(px, py, 60, -1, 8, 15, 0, 1), 85); },
          &landed);
      if (landed) SetReaction(r, 2, 12);
    }
    if (t == 112) Release(e);
    if (t == 117) e.Timer = kEndJump;
  });
}

namespace {

// The charge's glow and sparkles around the acting body.
void SpawnChargeGlow(Effect& body) {
  const int index = SpawnEffectRecord(1, 2, 0);
  if (index != kNoEffect) {
    Effect& g = Effects[index];
    g.Duration = 16;
    g.X = body.X - 4;
    g.Y = body.Y;
    g.Image = 1;
    g.Blend = 5;
    // Sized to the body's width plus 20.
    g.ScaleX = BodyWidth(body) + 20;
    g.Tint = 76;
    g.Alpha = 100;
    g.Param2 = 100;
    g.Param3 = 1;
    g.EndFade = 6;
  }
  // Eight sparkles start 0..7 frames late at random angles, with scales of 30..40; only the first
  // carries sound 69.
  for (int i = 0; i < 8; i++) {
    const int s = SpawnEffectRecord(1, 2, 0);
    if (s == kNoEffect) continue;
    Effect& p = Effects[s];
    p.Timer = -i;
    p.Duration = 6;
    p.X = body.X - 4;
    p.Y = body.Y;
    p.Image = 74;
    p.Blend = 5;
    p.Angle = StdRand() % 360;
    p.ScaleX = 30 + StdRand() % 11;
    p.ScaleRate = 10;
    p.Tint = 76;
    p.Alpha = 100;
    p.Param2 = 100;
    if (i == 0) p.StartSound = 69;
  }
}

}  // namespace

void UpdateWeaponEffect044(Effect& e) {
  // The row serves only the wait: Speed 0 and TrailLast -1 skip run-up and trail. The timer runs
  // 0..14 without RunAttack.
  if (!BeginAttackFrame(e, RowOf(44))) return;
  const int held = e.HoldMark != 0;
  Effect* body = ArtBody(ActingUnitSprite);
  if (!held && e.Timer == 0 && body != nullptr) {
    BodyPose(*body) = 1;
    // Glow 105 holds through the charge; frame 14 clears it.
    BodyGlow(*body) = 105;
    SpawnChargeGlow(*body);
  }
  if (!held && e.Timer == 14) {
    if (body != nullptr) BodyGlow(*body) = 0;
    // Shot kind 0 always takes the StartArtEffect branch.
    StartWeaponFollowUp(e, 0);
  }
  if (!held) e.Timer++;
  // Ends after frame 14, checked even while held.
  if (e.Timer > 14) e.Id = 0;
}

int StartWeaponFollowUp(const Effect& e, int shotKind) {
  const int art = UnitWeaponAttackArtHook != nullptr ? UnitWeaponAttackArtHook(ActingUnit) : 0;
  int index = kNoEffect;
  // A shot record of id shotKind is made only for arts 5 and 6 at BattleAnimation 3 or less. It
  // waits in class 2 and carries both units.
  if (shotKind > 0 && (art == 5 || art == 6) && Settings.BattleAnimation <= 3) {
    index = SpawnEffectRecord(shotKind, 1, 0);
    if (index != kNoEffect) {
      Effects[index].WaitClass = 2;
      Effects[index].ActingUnit = e.ActingUnit;
      Effects[index].TargetUnit = e.TargetUnit;
      if (ArtEffectStartedHook != nullptr) ArtEffectStartedHook(e.ActingUnit, art, shotKind);
    }
  } else {
    index = StartArtEffect(art, e.ActingUnit, e.TargetUnit, 0);
  }
  if (index != kNoEffect) return index;
  // No follow-up to release the actor: its hits land now, and it is done.
  if (IsBattleUnit(e.ActingUnit)) BattleUnits[e.ActingUnit].Acting = 0;
  // Every target slot of every unit shows its impact now, with -1.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    for (int s = 0; s < kHitRecordSlots; s++) {
      if (IsArtTargetSlot(u, s)) ShowArtImpact(u, s, -1);
    }
  }
  return kNoEffect;
}

// Routines read their AttackRow by e.Id, so each id registered here needs a row in kRows, or it
// runs with 36's row.
void RegisterWeaponAttackRoutines() {
  EffectRoutines[36] = UpdateWeaponEffect036;
  EffectRoutines[40] = UpdateWeaponEffect040;
  EffectRoutines[44] = UpdateWeaponEffect044;
  EffectRoutines[48] = UpdateWeaponEffect048;
  EffectRoutines[57] = UpdateWeaponEffect057;
  EffectRoutines[58] = UpdateWeaponEffect058;
  EffectRoutines[59] = UpdateWeaponEffect059;
  EffectRoutines[62] = UpdateWeaponEffect062;
}

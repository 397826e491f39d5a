/*
 * Per-frame updaters for the short strike and casting art records 158, 159 and 161 to 164, and for
 * the one-frame burst record 160. Each runs once a frame on its record. Several first call
 * WaitArtTurn and return when it gives 1. All skip their timed events while HoldMark is set, and
 * otherwise act on exact Timer values. The strikes pose and move the actor, spawn sprites at the
 * target, report the hit, call ReleaseArt and finally EndRecord. The state they share is
 * BattleState's focus and shade and the HitRecords slots.
 */
#include "effects/arts/short_strike_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/hit_marks.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// Written to BattleState.FocusedUnit by SpecialPanelShade. Arts 163 and 164 set it, with shade 1,
// on each frame of their strikes.
constexpr int kSpecialPanel = 99;
constexpr int kEndTimer = 250;
constexpr int kImageZero = 9999;  // a late image standing for image 0

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Callers write return EndRecord(e), so Advance does not run on the last frame and the timer stays
// at 250 while Id 0 frees the record.
void EndRecord(Effect& e) {
  e.Timer = kEndTimer;
  e.Id = 0;
}

// The record's beat 0-3 and its timer, on a frame it is not held.
void Advance(Effect& e) {
  // Only unheld frames reach this. A held record meets the same timer value again next frame, so
  // no timed event is skipped.
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

// The target's area point (0, 0 without a body).
void TargetAreaPoint(int* x, int* y) {
  *x = *y = 0;
  ArtAreaPoint(TargetUnitSprite, x, y);
}

// The spark burst of a melee strike: its flash sounds like a blow.
void StrikeBurst(int x, int y) {
  const int flash = SpawnStrikeSpark047(x, y, 40, -1, 8, 76);  // a frame later
  if (IsEffectIndex(flash)) Effects[flash].StartSound = 81;
}

// The casting pose on frame 0 (held or not) and the aura on frame 2.
void Cast(const Effect& e, int auraTint) {
  // Runs before the callers' hold check. The aura waits for an unheld frame 2, and because a held
  // frame does not advance the timer, the aura still appears once.
  if (e.Timer == 0) SetActorPose(kCastingPose);
  if (e.Timer == 2 && e.HoldMark == 0) SpawnCastingAura(auraTint, 100);
}

void SpecialPanelShade(int shade) {
  BattleState.FocusedUnit = kSpecialPanel;
  BattleState.BackdropShade = shade;
}

// The three bolts of 163's wave on one unit's ground point and their flash.
void BoltColumn(int x, int y) {
  // Six sprites stacked upward 20 pixels apart, from y to y - 100, in pairs. Delay j / 2 gives 0,
  // 0, 1, 1, 2, 2 and life 10 - j / 2 gives 10, 10, 9, 9, 8, 8, so every pair ends on the same
  // frame. Only the lowest plays sound 113.
  ArtSprite bolt;
  bolt.Image = 63;
  bolt.Scale = 0;
  bolt.Growth = 30;
  bolt.Pulse = 1;
  bolt.Alpha = 150;
  bolt.PlainAlpha = 50;
  bolt.Tint = 56;
  bolt.FromBack = 1;
  for (int j = 0; j < 6; j++) {
    bolt.Delay = j / 2;
    bolt.Life = 10 - j / 2;
    bolt.Angle = RollRandom(359);
    bolt.Scale = RandomRange(100, 130);
    bolt.StartSound = j == 0 ? 113 : 0;
    PlaceArtSprite(x, y - 20 * j, bolt);
  }
  ArtSprite flash;
  flash.Image = 140;
  flash.LateImage1 = 141;
  flash.Life = 8;
  flash.Scale = 50;
  flash.Growth = 20;
  flash.Alpha = 220;
  flash.PlainAlpha = 100;
  flash.Tint = 56;
  flash.FromBack = 1;
  PlaceArtSprite(x, y + 15, flash);
}

// 164's flashes on a landed hit.
void RingHitFlashes(int x, int y) {
  ArtSprite s;
  s.Image = 101;
  s.LateImage1 = 102;
  s.Life = 6;
  s.Angle = RollRandom(360);
  s.Scale = 20;
  s.Growth = 20;
  s.Alpha = 220;
  s.Tint = 76;
  s.StartSound = 63;
  s.FromBack = 1;
  PlaceArtSprite(x, y, s);
  ArtSprite glow;
  glow.Life = 6;
  glow.Scale = 50;
  glow.Growth = 30;
  glow.Alpha = 100;
  glow.Tint = 76;
  glow.FromBack = 1;
  PlaceArtSprite(x, y, glow);
}

}  // namespace

// Lunge scheduled on timer 100 and up. ApproachBesideTarget runs before the hold check. On 101 the
// actor steps back 10 in pose 26. On 108-111 it takes MoveActorBack(-15) each frame, and on
// 112-115 MoveActorBack(10), so the moves sum to 10 - 60 + 40 = -10. An afterimage follows on each
// frame 100-115 while the actor has a body.
void UpdateArtEffect158(Effect& e) {
  if (WaitArtTurn(108, 125, 20) == 1) return;
  ApproachBesideTarget(e, 30, 0);
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  if (t == 101) Sound(75);
  if (t == 108) Sound(87);
  Effect* actor = ArtBody(ActingUnitSprite);
  if (t >= 100 && t <= 115 && actor != nullptr) {
    const int index = SpawnEffectRecord(kAfterimageEffectId, 3, 0);
    if (index != kNoEffect) {
      Effect& a = Effects[index];
      a.Duration = 5;
      a.ActingUnit = e.ActingUnit;
      a.X = actor->X;
      a.Y = actor->Y - 1 + actor->Lift;
      a.Mirror = actor->Mirror;
      a.ScaleX = actor->ScaleX;
      a.Param1 = BodyPose(*actor);
      a.Blend = 4;
      a.Alpha = 100;
    }
  }
  if (t == 101) {
    MoveActorBack(10);
    SetActorPose(26);
  }
  if (t >= 108 && t <= 115) {
    MoveActorBack(t <= 111 ? -15 : 10);
    SetActorPose(27);
    // t % 4 gives -5 on 108, 109, 112 and 113, and +5 on 110, 111, 114 and 115. The eight frames
    // sum to 0, so the body ends at its starting angle.
    if (actor != nullptr) actor->Angle += (t % 4 <= 1) ? -5 : 5;
  }
  if (t == 109) {
    int x = 0, y = 0;
    TargetAreaPoint(&x, &y);
    // Sparks appear only for a landed slot 0. LandArtHit is called either way at the same point,
    // which is (0, 0) when the target has no body.
    if (IsLandedSlot(e.TargetUnit, 0)) {
      StrikeBurst(x, y);
      ArtSprite glint;
      glint.Image = 111;
      glint.Life = 6;
      glint.Angle = RollRandom(359);
      glint.Scale = RandomRange(20, 30);
      glint.Growth = 10;
      glint.Alpha = 150;
      glint.Tint = 5;
      PlaceArtSprite(x, y, glint);
    }
    LandArtHit(e.TargetUnit, 0, x, y, 2, 10, -1);
  }
  if (t == 120) ReleaseArt(e, 0);
  if (t == 125) return EndRecord(e);
  Advance(e);
}

void UpdateArtEffect159(Effect& e) {
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  const int u = e.TargetUnit;
  // The range check keeps the HitRecords index in bounds. A slot-0 record naming kDarkBurstArt159
  // swaps the blend to subtractive, the tint to 18 and the shade to 2.
  const int dark =
      u >= kFirstArtUnit && u <= kLastArtUnit && HitRecords[u][0].Art == kDarkBurstArt159;
  const int blend = dark ? kSubtractiveBlend : kAdditiveBlend;
  const int tint = dark ? 18 : 0;
  if (t >= 0 && t <= 14) {
    BattleState.FocusedUnit = e.ActingUnit;
    BattleState.BackdropShade = dark ? 2 : 3;
  }
  int x = 0, y = 0;
  // Frame 0 only, and only when the actor has an area point. It places two layers (3, then 2) of
  // two sprites each, with sound 67 on the first, then 30 directed sprites of image 68 with lives
  // 8-11. A failed spawn just skips that sprite.
  if (t == 0 && ArtAreaPoint(ActingUnitSprite, &x, &y)) {
    ArtSprite s;
    s.Blend = blend;
    s.Life = 10;
    s.Alpha = 200;
    s.Tint = tint;
    for (int i = 0; i < 2; i++) {
      s.Layer = i == 0 ? 3 : 2;
      for (int j = 0; j < 2; j++) {
        s.Angle = RollRandom(359);
        s.Image = j == 0 ? 111 : 1;
        s.LateImage1 = j == 0 ? 0 : kImageZero;
        s.Scale = j == 0 ? 40 : 50;
        s.Growth = j == 0 ? 40 : 10;
        s.Curve = j == 0 ? 14 : 0;
        s.EndFade = j == 0 ? 99 : 6;
        s.StartSound = i == 0 && j == 0 ? 67 : 0;
        PlaceArtSprite(x, y, s);
      }
    }
    for (int k = 0; k < 30; k++) {
      const int life = RandomRange(8, 11);
      const int index = SpawnDirectedSprite(2, 15, x, y, 0, life, RandomRange(50, 100), -1);
      if (index == kNoEffect) continue;
      Effect& d = Effects[index];
      d.Image = 68;
      d.Blend = blend;
      d.EndFade = 1;
      d.Alpha = d.Param2 = 200;
      d.Tint = tint;
    }
  }
  if (t == 3) {
    TargetAreaPoint(&x, &y);
    if (IsLandedSlot(u, 0)) {
      ArtSprite f;
      f.Image = 81;
      f.Blend = blend;
      f.Life = 6;
      f.EndFade = 2;
      f.Alpha = 220;
      f.Tint = tint;
      for (int i = 0; i < 3; i++) {
        f.Angle = RollRandom(359);
        f.Scale = 10 * (i + 1);
        f.StartSound = i == 0 ? 104 : 0;
        PlaceArtSprite(x, y, f);
      }
    }
    LandArtHit(u, 0, x, y, 1, 10, -1);
  }
  if (t == 15) ReleaseArt(e, 1);
  if (t == 20) return EndRecord(e);
  e.Timer++;
}

// Lives one unheld frame. On timer 0 it spawns eight directed sprites, with delays 0-3 passed
// negated, and a flash at the actor. Then the timer becomes 1 and Id 0 frees it. A held record
// returns early and waits. Without an actor body the sprites are skipped but the record still
// ends.
void UpdateBattleEffect160(Effect& e) {
  if (e.HoldMark != 0) return;
  int x = 0, y = 0;
  if (e.Timer == 0 && ArtAreaPoint(ActingUnitSprite, &x, &y)) {
    for (int k = 0; k < 8; k++) {
      const int delay = RandomRange(0, 3);
      const int life = RandomRange(6, 9);
      const int index = SpawnDirectedSprite(1, 8, x, y, -delay, life, RandomRange(8, 12), -1);
      if (index == kNoEffect) continue;
      Effect& d = Effects[index];
      d.Image = 137;
      d.Blend = kAdditiveBlend;
      d.EndFade = 1;
      d.Alpha = d.Param2 = 200;
      d.Tint = 10;
    }
    ArtSprite flash;
    flash.Life = 8;
    flash.Scale = 100;
    flash.Curve = 2;
    flash.Alpha = 120;
    flash.Tint = 10;
    PlaceArtSprite(x, y, flash);
  }
  e.Timer++;
  if (e.Timer > 0) e.Id = 0;
}

// No turn wait. Pose 30 and a step back of 5 on 100 and 108, with sound 52 only on 100. Pose 31
// and MoveActorBack(-15) on 104, together with the hit. Release on 115, end on 120.
void UpdateArtEffect161(Effect& e) {
  ApproachBesideTarget(e, 30, 0);
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  if (t == 100 || t == 108) {
    SetActorPose(30);
    MoveActorBack(5);
    if (t == 100) Sound(52);
  }
  if (t == 104) {
    Sound(66);
    SetActorPose(31);
    MoveActorBack(-15);
    int x = 0, y = 0;
    TargetAreaPoint(&x, &y);
    const int u = e.TargetUnit;
    if (IsLandedSlot(u, 0)) {
      StrikeBurst(x, y);
      // The hit is shown by hand rather than through LandArtHit. Condition effects come first when
      // Condition1 is positive, then the reaction, which is pushed. A miss gets SpawnMissEffect.
      if (HitRecords[u][0].Condition1 > 0) SpawnHitConditionEffects(u, x, y, 0);
      const int r = SpawnTargetReaction(u, 0, x, y, 0);
      // Pushed: the reaction starts a frame later and slides the body 3
      // pixels a frame toward larger x; a guard stands its ground.
      if (IsEffectIndex(r) && Effects[r].Id == kHitReactionEffectId) {
        Effects[r].Param1 = 6;
        Effects[r].EndFade = 3;
        Effects[r].Duration = 6;
        Effects[r].Timer = -1;
      }
    } else {
      SpawnMissEffect(u, -1, 0, 0, 0);
    }
  }
  if (t == 115) ReleaseArt(e, 0);
  if (t == 120) return EndRecord(e);
  Advance(e);
}

void UpdateArtEffect162(Effect& e) {
  if (WaitArtTurn(105, 110, 15) == 1) return;
  ApproachBesideTarget(e, 30, 0);
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  if (t == 101) {
    Sound(66);
    SetActorPose(26);
  }
  if (t == 102) SetActorPose(27);
  if (t == 103) SetActorPose(28);
  if (t == 105) {
    SupportEveryTarget(e.ActingUnit, 0);
    ReleaseArt(e, 0);
  }
  if (t == 110) ReleaseArt(e, 0);
  if (t == 115) return EndRecord(e);
  Advance(e);
}

// Waves on 20, 30 and 40 use slot (t - 20) / 10 = 0, 1, 2, so each wave hits every unit valid in
// its own slot. A unit without a body gets no column and is hit at (0, 0).
void UpdateArtEffect163(Effect& e) {
  if (WaitArtTurn(16, 0, 25) == 1) return;
  Cast(e, 58);
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  if (t >= 16 && t <= 44) SpecialPanelShade(1);
  if (t == 20 || t == 30 || t == 40) {
    const int slot = (t - 20) / 10;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, slot)) continue;
      int x = 0, y = 0;
      if (ArtGroundPoint(BattleUnits[u].SpriteEffect, &x, &y)) BoltColumn(x, y);
      LandArtHit(u, slot, x, y, 2, 10, -1);
    }
  }
  if (t == 45) ReleaseArt(e, 1);
  if (t == 50) return EndRecord(e);
  Advance(e);
}

void UpdateArtEffect164(Effect& e) {
  if (WaitArtTurn(16, 0, 25) == 1) return;
  Cast(e, 76);
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  if (t >= 16 && t <= 29) SpecialPanelShade(1);
  if (t == 16) {
    SetActorPose(26);
    MoveActorBack(10);
  }
  if (t == 17 || t == 18) {
    SetActorPose(t == 17 ? 27 : 28);
    MoveActorBack(-10);
  }
  int x = 0, y = 0;
  if (t == 18) {
    Sound(67);
    Sound(71);
    if (ArtGroundPoint(ActingUnitSprite, &x, &y)) {
      x += ActorMirror() == 1 ? 10 : -10;
      ArtSprite ring;
      ring.Image = 74;
      ring.LateImage1 = 168;
      ring.Layer = 3;
      ring.Life = 6;
      ring.DrawKind = 2;
      ring.Curve = 10;
      ring.Alpha = 80;
      ring.Tint = 76;
      ring.FromBack = 1;
      // 26 rings with delay i / 4 (0 to 6). Each is drawn from scale 100 + 100i toward half of
      // that, 50 + 50i; ring 25 goes from 2600 to 1300.
      for (int i = 0; i < 26; i++) {
        ring.Delay = i / 4;
        ring.Scale = 100 + 100 * i;
        ring.TargetScale = 50 + 50 * i;
        PlaceArtSprite(x, y, ring);
      }
    }
  }
  if (t == 21) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      // Reset for each unit, so a unit without a body is hit at (0, 0) and not at the previous
      // unit's point.
      x = y = 0;
      ArtGroundPoint(BattleUnits[u].SpriteEffect, &x, &y);
      if (IsLandedSlot(u, 0)) RingHitFlashes(x, y);
      LandArtHit(u, 0, x, y, 3, 10, -1);
    }
  }
  if (t == 30) ReleaseArt(e, 1);
  if (t == 35) return EndRecord(e);
  Advance(e);
}

/*
 * Routines for the persuasion walk, two weapon follow-ups and the fade-out of a fallen fighter.
 * Each one keys its steps on the record's Timer, advances the timer only while HoldMark is 0, and
 * ends the record by setting Id to 0. The first three wait their turn through WaitArtTurn before
 * doing anything; 174 runs without that wait.
 */
#include "effects/arts/battle_moves.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "effects/weapon_attacks.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

constexpr int kPersuadePose = 19;
constexpr int kHurtPose = 5;

}  // namespace

void UpdateBattleEffect165(Effect& e) {
  if (WaitArtTurn(105, 110, 15) == 1) return;
  if (e.HoldMark != 0) return;
  if (e.Timer >= 0 && e.Timer < 100) {
    Effect* target = ArtBody(TargetUnitSprite);
    // With either body missing, the walk is skipped by jumping straight to frame 100.
    if (target == nullptr || ActingUnitBody() == nullptr) {
      e.Timer = 100;
    } else {
      ApproachArtPoint(e, target->X + (target->Mirror == 1 ? 30 : -30), target->Y + 1, 20);
    }
  }
  // After arrival at 100, the pose comes on 101, the release on 105 and the end on 110, with Timer
  // parked at 250 as the record closes.
  if (e.Timer == 101) SetActorPose(kPersuadePose);
  if (e.Timer == 105) ReleaseArt(e, 0);
  if (e.Timer == 110) {
    e.Timer = 250;
    e.Id = 0;
    return;
  }
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

void UpdateArtEffect166(Effect& e) {
  if (WaitArtTurn(0, 0, 20) == 1) return;
  if (e.HoldMark != 0) return;
  // All the work happens on frame 1, and the timer reaching 2 ends the record.
  if (e.Timer == 1) {
    if (Effect* body = ActingUnitBody()) BodyGlow(*body) = 0;
    StartWeaponFollowUp(e, kShotFollowUpKind);
  }
  e.Timer++;
  if (e.Timer >= 2) e.Id = 0;
}

void UpdateArtEffect186(Effect& e) {
  if (WaitArtTurn(10, 0, 20) == 1) return;
  if (e.HoldMark != 0) return;
  Effect* body = ActingUnitBody();
  if (e.Timer == 0 && body != nullptr) {
    SetActorPose(1);
    const int x = body->X + (body->Mirror == 1 ? 3 : -9), y = body->Y + 9;
    ArtSprite g;
    g.Image = 1;
    g.Life = 16;
    g.Scale = 15;
    g.Alpha = 100;
    g.PlainAlpha = 30;
    g.Tint = 86;
    g.Pulse = 1;
    g.EndFade = 6;
    PlaceArtSprite(x, y, g);
    for (int k = 0; k < 8; k++) {
      ArtSprite s;
      s.Image = 1;
      s.Delay = k;
      s.Life = 6;
      s.Angle = RandomRange(0, 359);
      s.Scale = RandomRange(15, 20);
      s.Growth = 10;
      s.Alpha = 100;
      s.PlainAlpha = 30;
      s.Tint = 86;
      // Only the first of the eight delayed sparks carries sound 57.
      s.StartSound = k == 0 ? 57 : 0;
      PlaceArtSprite(x, y, s);
    }
  }
  if (e.Timer == 14) {
    if (body != nullptr) BodyGlow(*body) = 0;
    StartWeaponFollowUp(e, 0);
  }
  e.Timer++;
  if (e.Timer > 14) e.Id = 0;
}

void UpdateBattleEffect174(Effect& e) {
  const int held = e.HoldMark != 0;
  const int t = e.Timer;
  Effect* body = ActingUnitBody();
  // Focus and the hurt pose are set again every frame from 0 on, whether the record is held or
  // not.
  if (t >= 0) {
    BattleState.FocusedUnit = e.ActingUnit;
    if (body != nullptr) BodyPose(*body) = kHurtPose;
  }
  if (t == 0) BattleState.BackdropShade = 1;
  if (!held) FlashFallBackdrop(t);
  if (!held && t >= 61 && t <= 90 && body != nullptr) {
    BodyGlow(*body) = 100;
    if (t == 61) Sound(119);
    const int w = BodyWidth(*body), h = BodyHeight(*body), g = BodyShadowY(*body);
    const int bx = body->X - 6 + (40 - w) / 2 + w / 2;
    const int by = g + (40 - h) / 2 + h / 4;
    // m is half of 175% of the body height: h 40 gives 35, the vertical spread of the sparks.
    const int m = (175 * h / 100) / 2;
    for (int i = 0; i < 6; i++) {
      ArtSprite s;
      s.Image = 137;
      s.Delay = 3 + RollRandom(5);
      s.Life = 22;
      s.Scale = RollRandom(10) + 10;
      s.Alpha = 250;
      s.EndFade = 1;
      s.StartRamp = 2;
      s.Tint = 15;
      s.VelocityY = -RollRandom(2) - 1;
      PlaceArtSprite(bx + RollRandom(w) - w, by + RollRandom(m) - m, s);
    }
    // From 71 to 90 the body loses 28 alpha a frame, clamped at 0, so an alpha of 250 reaches 0 on
    // the ninth frame.
    if (t >= 71) body->Alpha = body->Alpha > 28 ? body->Alpha - 28 : 0;
  }
  if (!held) e.Timer++;
  // Checked even while held: at 120 the body is hidden and unglowed, and the backdrop shade is
  // cleared.
  if (e.Timer >= 120) {
    if (body != nullptr) {
      body->Alpha = 0;
      BodyGlow(*body) = 0;
    }
    BattleState.BackdropShade = 0;
    e.Id = 0;
  }
}

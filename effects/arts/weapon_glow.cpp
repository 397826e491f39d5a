/*
 * Two battle effects that draw on the acting unit's body. 191 draws two copies of that unit's
 * weapon each unheld frame: an untinted one at Param2's alpha and a tinted one at Alpha. ScaleX
 * grows by ScaleRate, and both copies fade over the last three frames before Duration ends the
 * effect. 204 runs a script on its timer up to 139 with hurt pose and focus, a shaded backdrop, a
 * glow with sparks, a swelling ring and an outward burst, then fades the body to alpha 0 and
 * leaves it there.
 */
#include "effects/arts/weapon_glow.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

constexpr int kHurtPose = 5;
constexpr int kBodyBlend = 4;  // alpha, black transparent

// The alpha of a copy in its last three frames: 75, 50 and 25 %.
int FadedAlpha(int alpha, int timer, int duration) {
  const int left = duration - timer;
  if (left >= 1 && left <= 3) return alpha * (left * 25) / 100;
  return alpha;
}

}  // namespace

void UpdateBattleEffect191(Effect& e) {
  const int held = e.HoldMark != 0;
  Effect* body = ActingUnitBody();
  const int weapon = IsBattleUnit(e.ActingUnit) ? UnitWeaponItem(e.ActingUnit) : 0;
  // A negative timer acts as a delay: nothing is drawn and ScaleX does not grow until the timer
  // passes 0.
  if (e.Timer >= 0 && !held && body != nullptr && weapon != 0) {
    // The plain copies (blend 0) are drawn as the body draws its weapon, the
    // picture's black left out, so that they only brighten it.
    const int blend = e.Blend == 0 ? kBodyBlend : e.Blend;
    // The underlay is drawn with tint 0 and the second copy with e.Tint. Brightness is then
    // restored for whatever draws next.
    SetEffectTint(0);
    DrawWeaponCopy(*body, weapon, e.X, e.Y, blend, FadedAlpha(e.Param2, e.Timer, e.Duration),
                   e.ScaleX);
    SetEffectTint(e.Tint);
    DrawWeaponCopy(*body, weapon, e.X, e.Y, blend, FadedAlpha(e.Alpha, e.Timer, e.Duration),
                   e.ScaleX);
    SetDrawBrightness(255, 255, 255);
  }
  if (!held) {
    e.Timer++;
    if (e.Timer > 0) e.ScaleX += e.ScaleRate;
  }
  // This is checked while held too, so a held effect whose timer already reached Duration still
  // ends.
  if (e.Timer >= e.Duration) e.Id = 0;
}

void UpdateBattleEffect204(Effect& e) {
  const int held = e.HoldMark != 0;
  const int t = e.Timer;
  Effect* body = ActingUnitBody();
  if (t >= 0) {
    BattleState.FocusedUnit = e.ActingUnit;
    if (body != nullptr) BodyPose(*body) = kHurtPose;
  }
  if (t == 0 && !held) FadeOutMusic(0, 2);
  if (t == 0) BattleState.BackdropShade = 1;
  if (!held) FlashFallBackdrop(t);
  if (t > 60) BattleState.BackdropShade = 2;
  int x = 0, y = 0;
  if (body != nullptr) {
    // x, y is the centre of the body's 40 px cell, 6 px left and 20 px above the centred shadow
    // line. Without a body, both stay 0.
    x = body->X + (40 - BodyWidth(*body)) / 2 - 6;
    y = BodyShadowY(*body) + (40 - BodyHeight(*body)) / 2 - 20;
  }
  // One spark is placed per unheld frame from 61 to 90, 30 in all, while the body glow is held at
  // 100.
  if (!held && t >= 61 && t <= 90 && body != nullptr) {
    BodyGlow(*body) = 100;
    if (t == 61) Sound(105);
    ArtSprite s;
    s.Image = RollRandom(100) < 50 ? 6 + RollRandom(2) : 4 + RollRandom(3);
    s.Life = 12 + RandomRange(0, 3);
    s.Angle = RollRandom(360);
    s.Scale = 5 + RandomRange(0, 5);
    s.TargetScale = 60 + RollRandom(20);
    s.Growth = 10;
    s.StartRamp = 7;
    s.Curve = 13;
    s.Pulse = 1;
    s.EndFade = 11;
    s.Alpha = 250;
    s.PlainAlpha = 200;
    s.Tint = 25;
    PlaceArtSprite(x, y, s);
  }
  if (!held && t == 85) {
    ArtSprite p;
    p.Image = 0;
    p.Blend = kSubtractiveBlend;
    p.Life = 15;
    p.Scale = 30;
    p.Growth = 50;
    p.Alpha = 100;
    PlaceArtSprite(x, y, p);
    ArtSprite s;
    s.Image = 137;
    s.Blend = kSubtractiveBlend;
    s.Delay = 5;
    s.Life = 20;
    s.Scale = 10;
    s.TargetScale = 80;
    s.Growth = 10;
    s.Curve = 13;
    s.Pulse = 1;
    s.EndFade = 1;
    s.Alpha = 250;
    s.Tint = 28;
    PlaceArtSprite(x, y, s);
  }
  if (!held && t >= 104 && t <= 110) {
    for (int i = 0; i < 8; i++) {
      // Eight directed sprites are spawned per frame from 104 to 110, 56 in all; a failed spawn is
      // skipped.
      const int d = SpawnDirectedSprite(0, 5 + RollRandom(5), x, y, 0, 20 + RandomRange(0, 5),
                                        10 + RollRandom(20), -1);
      if (d == kNoEffect) continue;
      Effect& s = Effects[d];
      s.Image = 137;
      s.Blend = kSubtractiveBlend;
      s.Layer = 2;
      s.StartFade = 1;
      s.EndFade = 1;
      s.Alpha = 240;
      s.Param2 = 60;
      s.Tint = 28;
    }
    if (t == 104) {
      Sound(119);
      for (int k = 0; k < 8; k++) {
        ArtSprite r;
        r.Image = 74;
        r.Blend = kSubtractiveBlend;
        r.Delay = k;
        r.Life = 10;
        r.Angle = RollRandom(360);
        r.Scale = 10;
        r.Growth = 40 + RollRandom(10);
        r.Alpha = 100;
        r.PlainAlpha = 20;
        r.Tint = 28;
        PlaceArtSprite(x, y, r);
      }
    }
  }
  // From 95 the body loses 25 alpha per call, held or not, clamped at 0. Starting from 255, it
  // reaches 5 after ten frames and 0 on the eleventh.
  if (t > 94 && body != nullptr) body->Alpha = body->Alpha > 25 ? body->Alpha - 25 : 0;
  if (!held) e.Timer++;
  // At the end the body is left at alpha 0, and its glow and the backdrop shade are cleared.
  if (e.Timer > 139) {
    if (body != nullptr) {
      body->Alpha = 0;
      BodyGlow(*body) = 0;
    }
    BattleState.BackdropShade = 0;
    e.Id = 0;
  }
}

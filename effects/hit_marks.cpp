/*
 * Runs three marks drawn over a fighter and builds the sprites they spawn. A condition puff draws
 * a stretched puff whose size comes from ConditionPuffLook. The recovery flash sets the body's
 * glow on its first frame, spawns a tinted ring, delayed sparks and optionally a number, then
 * clears the glow after kRecoveryFlashFrames. The item icon draws until three frames before its
 * end, then spawns sparkles. While a record is held its Timer does not advance.
 */
#include "effects/hit_marks.h"

#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"

namespace {

constexpr int kWeaponPictures = 250;
constexpr int kGreenGlow = 110, kBlueGlow = 115;
constexpr int kGreenTint = 10, kBlueTint = 15;
constexpr int kSparkCount = 8;

// A random offset within a span of n pixels about 0 (none for n of 1 or less).
int Spread(int n) { return n > 1 ? StdRand() % n - n / 2 : 0; }

void StartRecovery(const Effect& e, Effect& body) {
  const int blue = e.Param1 == 1;
  BodyGlow(body) = blue ? kBlueGlow : kGreenGlow;
  const int tint = blue ? kBlueTint : kGreenTint;
  const int w = BodyWidth(body), h = BodyHeight(body);
  const int x = body.X - 4, y = body.Y - 2;
  // If the ring fails to spawn it is skipped, but the sparks are still tried.
  if (Effect* ring = SpawnKitSprite(x, y, 10, 0, 5, 0, 100, 100)) {
    ring->DrawKind = 2;
    ring->ScaleX = w * 120 / 100;
    ring->ScaleY = h * 120 / 100;
    ring->ScaleRate = 20;
    ring->ScaleRateY = 20;
    ring->ScaleCurve = 10;
    ring->Tint = tint;
    ring->StartSound = 65;
  }
  for (int i = 0; i < kSparkCount; i++) {
    // Delays run from 0 to -6, so the sparks begin over the first seven frames.
    const int delay = -(StdRand() % 7);
    const int sx = x + Spread(w);
    const int sy = y + Spread(h);
    Effect* spark = SpawnKitSprite(sx, sy, 6, 68, 5, 0, 200, 200);
    if (spark == nullptr) continue;
    spark->Timer = delay;
    // This gives a spark width of 30..50.
    spark->ScaleX = 30 + StdRand() % 21;
    spark->ScaleRate = 20;
    spark->EndFade = 1;
    spark->Angle = StdRand() % 360;
    spark->Tint = tint;
  }
  if (e.Param3 == 1) {
    SpawnNumberPopup(e.ActingUnit, e.Param2, blue ? kBlueNumberTint : kGreenNumberTint, 0, 0);
  }
}

void SpawnSparkles(const Effect& e) {
  for (int i = 0; i < kSparkCount; i++) {
    // Kind 0 starts at the mark's X and Y and moves at speed 7 in a random direction for 6 frames,
    // at a scale of 10..20.
    const int index = SpawnDirectedSprite(0, 7, e.X, e.Y, 0, 6, 10 + StdRand() % 11, -1);
    if (index == kNoEffect) continue;
    Effect& s = Effects[index];
    // The sprite is flattened to a quarter of its width, and every look field is set here
    // explicitly, replacing what SpawnDirectedSprite left.
    s.ScaleY = s.ScaleX / 4;
    s.Image = 2;
    s.Blend = 5;
    s.ScaleRate = 0;
    s.ScaleRateY = 0;
    s.Param1 = 0;
    s.StartFade = 0;
    s.ScaleCurve = 0;
    s.Param3 = 0;
    s.EndFade = 1;
    s.Layer = 2;
    s.Mirror = 0;
    s.Alpha = 220;
    s.Param2 = 220;
    s.Tint = 0;
  }
}

}  // namespace

PuffLook ConditionPuffLook(int timer, int duration, int phase, int scale) {
  // For example, scale 100 gives a 48 x 53 base; timer 1 then gives 72 x 26, dropped by (53 - 26)
  // * 5 / 100 = 1.
  const int baseW = scale * 48 / 100, baseH = scale * 53 / 100;
  int w = baseW, h = baseH;
  if (timer == 0) {
    w = baseW * 50 / 100;
    h = baseH * 50 / 100;
  } else if (timer == 1) {
    w = baseW * 150 / 100;
    h = baseH * 50 / 100;
  } else if (timer == 2) {
    w = baseW * 125 / 100;
    h = baseH * 75 / 100;
  }
  // The first frames sit a little lower: 5 % of the height they lack.
  int dy = timer <= 2 ? (baseH - h) * 5 / 100 : 0;
  int alpha = 240;
  // The last three frames shrink, lift and fade; timer duration - 1 keeps 10 percent of the width,
  // 25 percent of the height, rises 30 and draws at alpha 50. A frame that is both an opening
  // frame and one of the last three gets both changes.
  if (timer == duration - 3) {
    w = w * 50 / 100;
    h = h * 75 / 100;
    dy -= 10;
  } else if (timer == duration - 2) {
    w = w * 25 / 100;
    h = h * 50 / 100;
    dy -= 20;
    alpha = 150;
  } else if (timer == duration - 1) {
    w = w * 10 / 100;
    h = h * 25 / 100;
    dy -= 30;
    alpha = 50;
  }
  int mirror = 0;
  // From frame 3 on, phases 1 and 3 are mirrored and swollen, and a puff taller than the base
  // rises by half the excess.
  if (timer >= 3 && (phase == 1 || phase == 3)) {
    mirror = 1;
    w = w * 110 / 100;
    h = h * 120 / 100;
    if (h > baseH) dy -= (h - baseH) / 2;
  }
  return {w, h, dy, alpha, mirror};
}

void UpdateConditionPuff(Effect& e) {
  // A puff with ActingUnit 0 does not need a body.
  if (e.ActingUnit != 0 && ActingUnitBody() == nullptr) {
    e.Id = 0;
    return;
  }
  const int held = e.HoldMark != 0;
  if (e.Timer == 0 && !held && e.Param1 > 0) PlaySoundEffect(e.Param1, 0, Settings.SoundOff);
  if (e.Timer >= 0) {
    e.Mirror = 0;
    const PuffLook look = ConditionPuffLook(e.Timer, e.Duration, e.Phase, e.ScaleX);
    if (look.Width > 0 && look.Height > 0) {
      DrawImageStretched(5, e.X, e.Y + look.Dy, look.Alpha, EffectImages[kPuffImage], look.Mirror,
                         look.Width, look.Height, 1);
    }
  }
  if (!held) {
    e.Phase = IncrementWrapped(e.Phase, 4);
    e.Timer++;
    e.X += e.VelocityX;
    e.Y += e.VelocityY;
  }
  if (e.Timer >= e.Duration) e.Id = 0;
}

void UpdateRecoveryFlash(Effect& e) {
  Effect* body = ActingUnitBody();
  if (body == nullptr) {
    e.Id = 0;
    return;
  }
  const int held = e.HoldMark != 0;
  if (e.Timer == 0 && !held) StartRecovery(e, *body);
  if (!held) e.Timer++;
  // The glow is cleared and the flash ends when Timer reaches 10, whatever Duration holds; while
  // held, the glow stays on.
  if (e.Timer > kRecoveryFlashFrames - 1) {
    BodyGlow(*body) = 0;
    e.Id = 0;
  }
}

int ItemIconImage(int item) {
  if (!IsItemId(item)) return -1;
  const int icon = ItemDefinitions[item].Icon;
  // The icon must be 1..249 before it is used to index WeaponImages.
  if (icon <= 0 || icon >= kWeaponPictures) return -1;
  return WeaponImages[icon];
}

void UpdateItemIcon(Effect& e) {
  const int held = e.HoldMark != 0;
  // The icon is drawn for Timer 0 through Duration - 4.
  if (e.Timer >= 0 && e.Timer < e.Duration - 3) {
    const int image = ItemIconImage(e.Param1);
    if (image >= 0) {
      DrawImagePartRotated(2, e.X + 6, e.Y, 0, 0, 32, 32, 255, image, 0, e.Angle, 1.0);
    }
  }
  // Sparkles are spawned only once, on the frame at Duration - 3, and only if the record is not
  // held on that frame.
  if (e.Timer == e.Duration - 3 && !held) SpawnSparkles(e);
  if (!held) e.Timer++;
  if (e.Timer >= e.Duration) e.Id = 0;
}

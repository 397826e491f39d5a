/*
 * Draws numbers from 0 to 9999 and image labels that pop up over the body at ActingUnitSprite,
 * rise and fade out. SpawnNumberPopup fills a record. Each frame the update routine anchors it to
 * the body on frame 0, lets BeginPopupFrame handle the delay and the rise, takes size and alpha
 * from NumberPopupLook or LabelPopupLook, draws through DrawPopped and advances through
 * EndPopupFrame, which frees the record after kPopupFrames frames.
 */
#include "effects/number_popups.h"

#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "platform/platform.h"

namespace {

// The source box of each digit image that DrawPopped stretches from.
constexpr int kDigitCellWidth = 30;
constexpr int kDigitCellHeight = 36;
// Frames before the popup starts rising by 2 pixels a frame.
constexpr int kRiseFrom = 8;

// The body of ActingUnit, nullptr for none.
Effect* ActingBody() {
  return IsEffectIndex(ActingUnitSprite) ? &Effects[ActingUnitSprite] : nullptr;
}

// The last four frames fade out in both kinds.
int FadeAlpha(int frame, int alpha) {
  static const int kFade[4] = {180, 130, 80, 30};
  // For example, with kPopupFrames 30, frames 26 to 29 get 180, 130, 80 and 30, whatever alpha the
  // look had.
  return frame >= kPopupFrames - 4 && frame < kPopupFrames ? kFade[frame - (kPopupFrames - 4)]
                                                           : alpha;
}

// A shadow one pixel down and right, then the image in the record's tint,
// stretched to the look and centred on the image's own box at (x, y).
void DrawPopped(int image, int srcW, int srcH, int x, int y, const PopupLook& look, int tint) {
  // A zero-size look draws nothing, not even the shadow.
  if (look.Width <= 0 || look.Height <= 0) return;
  SetDrawBrightness(255, 255, 255);
  DrawImagePartStretched(6, x + 1, y + 1, 0, 0, srcW, srcH, look.Alpha, image, 0, look.Width,
                         look.Height, 1);
  SetEffectTint(tint);
  DrawImagePartStretched(4, x, y, 0, 0, srcW, srcH, look.Alpha, image, 0, look.Width, look.Height,
                         1);
  SetDrawBrightness(255, 255, 255);
}

// Rising from frame 8 on (held or not), the timer advanced when not held, and
// the end after 30 frames. Answers 0 while the record waits out its delay.
int BeginPopupFrame(Effect& e) {
  if (e.Timer < 0) {
    if (e.HoldMark != 1) e.Timer++;
    return 0;
  }
  if (e.Timer >= kRiseFrom) e.Y -= 2;
  return 1;
}

void EndPopupFrame(Effect& e) {
  if (e.HoldMark != 1) e.Timer++;
  // Frees the record once Timer passes kPopupFrames - 1, so frames 0 to kPopupFrames - 1 are
  // drawn.
  if (e.Timer > kPopupFrames - 1) e.Id = 0;
}

}  // namespace

// Style 1 is 18 by 21 and pulses through 100 to 250 percent over frames 0 to 5, starting at alpha
// 150. Style 0 snaps in wide and flat. For example, on frame 1 it is 12 × 6 = 72 wide, 14 × 30 /
// 100 = 4 high and at alpha 80.
PopupLook NumberPopupLook(int frame, int style) {
  const int w = style == 1 ? 18 : 12;
  const int h = style == 1 ? 21 : 14;
  PopupLook look{w, h, 220};
  if (style == 1) {
    static const int kPulse[6] = {100, 150, 200, 250, 200, 150};
    if (frame >= 0 && frame < 6) {
      look.Width = w * kPulse[frame] / 100;
      look.Height = h * kPulse[frame] / 100;
    }
    if (frame == 0) look.Alpha = 150;
  } else if (frame >= 0 && frame < 4) {
    static const int kWidth[4] = {8, 6, 4, 2};
    static const int kHeight[4] = {10, 30, 50, 75};
    static const int kAlpha[4] = {30, 80, 130, 180};
    look.Width = w * kWidth[frame];
    look.Height = h * kHeight[frame] / 100;
    look.Alpha = kAlpha[frame];
  }
  look.Alpha = FadeAlpha(frame, look.Alpha);
  return look;
}

PopupLook LabelPopupLook(int frame, int w, int h) {
  // The base is a third of the image. For example, a 96 by 48 image gives 32 by 16, and frame 0 is
  // 96 wide, 1 high and at alpha 30.
  PopupLook look{w / 3, h / 3, 220};
  if (frame >= 0 && frame < 4) {
    static const int kWidth[4] = {300, 250, 200, 150};
    static const int kHeight[4] = {10, 30, 50, 75};
    static const int kAlpha[4] = {30, 80, 130, 180};
    look.Width = look.Width * kWidth[frame] / 100;
    look.Height = look.Height * kHeight[frame] / 100;
    look.Alpha = kAlpha[frame];
  }
  look.Alpha = FadeAlpha(frame, look.Alpha);
  return look;
}

void UpdateNumberPopup(Effect& e) {
  const int style = e.Param2 == 1 ? 1 : 0;
  const int w = style == 1 ? 18 : 12;
  const int h = style == 1 ? 21 : 14;
  int value = e.Param1;
  if (value < 0) value = 0;
  if (value > 9999) value = 9999;
  if (e.Timer == 0 && e.HoldMark != 1) {
    if (style == 1) PlaySoundEffect(kLargeNumberSound, 0, Settings.SoundOff);
    if (Effect* body = ActingBody()) {
      e.X = body->X - w;
      e.Y = BodyHeight(*body) / 3 + body->Y + h - 9;
    }
    // Shifts left by half a width for each missing leading digit. For example, 7 in style 0 shifts
    // by 6 × 3 = 18 while its digit sits in slot 3, 25 pixels right.
    int shift = value < 10 ? 3 : value < 100 ? 2 : value < 1000 ? 1 : 0;
    e.X -= (w / 2) * shift;
  }
  if (!BeginPopupFrame(e)) return;
  PopupLook look = NumberPopupLook(e.Timer, style);
  const int digits[4] = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
  // Leading zeros are skipped, but each digit keeps its slot, spaced 70 percent of the width
  // apart.
  const int shownFrom = value >= 1000 ? 0 : value >= 100 ? 1 : value >= 10 ? 2 : 3;
  for (int q = shownFrom; q < 4; q++) {
    DrawPopped(DigitImages[digits[q]], kDigitCellWidth, kDigitCellHeight, e.X + w * q * 70 / 100,
               e.Y, look, e.Tint);
  }
  EndPopupFrame(e);
}

// Returns the record index, or kNoEffect when the pool is full. The popup is placed on its frame 0
// from ActingUnitSprite, not from the stored unit.
int SpawnNumberPopup(int unit, int value, int tint, int timer, int style) {
  int index = AllocateEffect(1);
  if (index == kNoEffect) return kNoEffect;
  Effect& n = Effects[index];
  n.Id = kNumberPopupEffectId;
  n.Layer = 4;
  n.Timer = timer;
  n.ActingUnit = unit;
  n.Param1 = value;
  n.Param2 = style;
  n.Tint = tint;
  n.WaitClass = 1;
  return index;
}

void UpdateLabelPopup(Effect& e) {
  int image = e.Image >= 0 && e.Image < kEffectImageCount ? EffectImages[e.Image] : -1;
  int iw = 0, ih = 0;
  // A missing or unmeasurable image gives size 0, so nothing is drawn but the record still runs
  // its frames and ends.
  if (image < 0 || GetImageSize(image, &iw, &ih) != 0) iw = ih = 0;
  if (e.Timer == 0 && e.HoldMark != 1) {
    if (Effect* body = ActingBody()) {
      // Centres the image against a 32-pixel body width. For example, an image 96 wide sits 32
      // pixels left of the body's X.
      e.X = body->X - (iw - 32) / 2;
      e.Y = body->Y + 21;
    }
  }
  if (!BeginPopupFrame(e)) return;
  if (iw > 0) DrawPopped(image, iw, ih, e.X, e.Y, LabelPopupLook(e.Timer, iw, ih), e.Tint);
  EndPopupFrame(e);
}

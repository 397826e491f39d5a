/*
 * Draws and advances the generic sprite and maps tint indices to colours. ComputeGenericSpriteLook
 * builds a SpriteLook from the record in a fixed order: position, scale curve, pulse, end fade,
 * then late images and opening fade, with each step adjusting what the earlier ones produced.
 * DrawGenericSprite draws that look once at plain brightness and, when the record has a Tint, a
 * second time under that tint's brightness with the tint alpha. UpdateGenericSprite plays the
 * start sound, draws, then advances timer, phase, angle and position unless held, and frees the
 * record once Timer reaches Duration. SpawnDirectedSprite turns an angle and speed into a velocity
 * and fills a fresh generic sprite.
 */
#include "effects/generic_sprite.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "map/map_view.h"
#include "platform/platform.h"

namespace {

constexpr int kCell = 40;           // the sprite's cell; images are centred in it
constexpr int kImageZero = 9999;    // an image number standing for image 0
constexpr double kMinShrink = 0.1;  // curve 2 floor

// Percent of the opening frames 0, 1, 2 (100 afterwards).
int OpeningPercent(int t) { return t >= 0 && t < 3 ? 25 * (t + 1) : 100; }

// Integer maths truncates: a PlainAlpha of 255 at 25 percent gives 63.
void ScaleAlphas(SpriteLook& look, int percent) {
  look.PlainAlpha = look.PlainAlpha * percent / 100;
  look.TintAlpha = look.TintAlpha * percent / 100;
}

// The callers in this file pass divisors from 2 to 5.
void DivideAlphas(SpriteLook& look, int divisor) {
  look.PlainAlpha /= divisor;
  look.TintAlpha /= divisor;
}

// Step 1: the cell's top-left on the screen; 0 when there is no body to stand at.
int BasePosition(const Effect& e, SpriteLook& look) {
  // Modes 0 and unknown modes take X and Y as the screen position unchanged.
  look.BaseX = e.X;
  look.BaseY = e.Y;
  switch (e.PositionMode) {
    case 1:
      look.BaseX -= MapScrollX;
      look.BaseY -= MapScrollY;
      return 1;
    case 2:
    case 3: {
      // Modes 2 and 3 read the acting body through the context global, so LoadEffectContext must
      // have run first. Without a body this returns 0 and the look is not visible.
      if (!IsEffectIndex(ActingUnitSprite)) return 0;
      const Effect& body = Effects[ActingUnitSprite];
      look.BaseX = e.PositionMode == 2 ? body.X : body.X + e.X;
      look.BaseY = e.PositionMode == 2 ? body.Y : body.Y + e.Y;
      return 1;
    }
    default:
      return 1;
  }
}

// Step 2. A zero divisor (a duration below 2, or 0) draws at S / 100.
void ApplyScaleCurve(const Effect& e, SpriteLook& look) {
  // All of these are ints, so s / half truncates; for example, s 100 with half 3 grows by 33 per
  // frame.
  const int t = e.Timer, d = e.Duration, half = e.Duration / 2;
  const int s = e.ScaleX, sy = e.ScaleY, r = e.ScaleRate, ry = e.ScaleRateY;
  const double plain = s / 100.0;
  const double linear = (s + r * t) / 100.0;
  switch (e.ScaleCurve) {
    case 1:
      // Curve 1 grows, then shrinks. With s 100 and Duration 10 (half 5), t 2 gives 20 * 2 / 100 =
      // 0.4 and t 7 gives (100 - 40) / 100 = 0.6.
      if (half == 0) {
        look.Scale = plain;
      } else if (t < half) {
        look.Scale = (s / half) * t / 100.0;
      } else {
        look.Scale = (s - (s / half) * (t - half)) / 100.0;
      }
      break;
    case 2:
      // Curve 2 shrinks linearly down to a floor. With s 100 and d 20, t 15 gives 0.25, while t 19
      // gives 0.05, which is raised to 0.1.
      look.Scale = d == 0 ? plain : (s - (s / d) * t) / 100.0;
      if (look.Scale < kMinShrink) look.Scale = kMinShrink;
      break;
    case 3:
      // Curve 3 grows over the first half and is then held at plain.
      look.Scale = half == 0 ? plain : ((s / half) * t) / 100.0;
      if (look.Scale > plain) look.Scale = plain;
      break;
    case 4:
      look.Scale = 0;
      // Both alphas are halved only on frame 0.
      if (t == 0) DivideAlphas(look, 2);
      break;
    case 6:
      look.Scale = 0;
      // Width and height start at 0 and grow with t; for example, s 100, r 20 and t 3 give a width
      // of 60.
      look.Width = s * (r * t) / 100;
      look.Height = sy * (ry * t) / 100;
      break;
    case 7: {
      static const int kSteps[] = {30, 50, 80};
      // With s 200 and t 1, this gives 200 * 50 / 100 = 100, which draws at 1.0; from t 3 on it
      // draws at plain.
      look.Scale = (t >= 0 && t < 3 ? s * kSteps[t] / 100 : s) / 100.0;
      break;
    }
    case 8:
      look.Scale = plain;
      // The first two frames show the images two and one above Image.
      if (t == 0) look.Image = e.Image + 2;
      if (t == 1) look.Image = e.Image + 1;
      break;
    case 9:
      // A duration below 2 draws at 1.0 whatever s is. Otherwise, with s 100 and d 10, t 5 gives
      // 2.0 and t 6 gives plain 1.0.
      if (d < 2) {
        look.Scale = 1.0;
      } else {
        look.Scale = t <= half ? (s + (s / half) * t) / 100.0 : plain;
      }
      break;
    case 10:
      look.Scale = 0;
      // Curve 10 grows the ScaleX and ScaleY size by r percent per frame; for example, a width of
      // 50 with r 20 at t 2 gives 50 * 140 / 100 = 70.
      look.Width = look.Width * (r * t + 100) / 100;
      look.Height = look.Height * (ry * t + 100) / 100;
      break;
    case 11:
      look.Scale = 0;
      look.Width = s * OpeningPercent(t) / 100;
      look.Height = sy * OpeningPercent(t) / 100;
      break;
    case 12:
      // For curves 12 and 13, ScaleY is the limit in percent, not a height: 12 shrinks down to it
      // and 13 grows up to it.
      look.Scale = (s - t * r) / 100.0;
      if (look.Scale < sy / 100.0) look.Scale = sy / 100.0;
      break;
    case 13:
      look.Scale = (s + t * r) / 100.0;
      if (look.Scale > sy / 100.0) look.Scale = sy / 100.0;
      break;
    case 14:
      look.Scale = linear;
      if (d != 0) {
        // Each frame takes away 1/d of the alpha; for example, alpha 200 with d 10 at t 4 gives
        // 200 - 80 = 120.
        look.TintAlpha -= (look.TintAlpha / d) * t;
        look.PlainAlpha -= (look.PlainAlpha / d) * t;
      }
      break;
    default:  // 0, 5 and unknown curves
      look.Scale = linear;
      break;
  }
}

// Step 3.
void ApplyPulse(const Effect& e, SpriteLook& look) {
  // Phase cycles 0, 1, 2, 3 in UpdateGenericSprite, so a pulse swells on phases 1 and 3, peaks on
  // phase 2 and is plain on phase 0.
  const int odd = e.Phase == 1 || e.Phase == 3;
  const int peak = e.Phase == 2;
  switch (e.Param3) {
    case 1:
      if (odd) look.Scale *= 1.1;
      break;
    case 2:
      if (odd) {
        look.Scale *= 1.1;
        ScaleAlphas(look, 80);
      } else if (peak) {
        look.Scale *= 1.2;
        ScaleAlphas(look, 30);
      }
      break;
    case 3:
    case 4:
      if (odd) ScaleAlphas(look, 110);
      if (peak) ScaleAlphas(look, 120);
      // Pulse 4 also nudges Scale up, on top of the alpha boost that pulses 3 and 4 share.
      if (e.Param3 == 4 && odd) look.Scale += 0.01;
      if (e.Param3 == 4 && peak) look.Scale += 0.02;
      break;
    default:
      break;
  }
}

// Step 4; k counts the frames left (1 on the last frame).
void ApplyEndFade(const Effect& e, SpriteLook& look) {
  // With Duration 10, Timer 9 is the last frame drawn (k 1), because UpdateGenericSprite then
  // increments Timer to 10 and frees the record.
  const int k = e.Duration - e.Timer;
  const int fade = e.EndFade;
  if (k < 1) return;
  if ((fade == 0 || fade == 2) && k <= 3) DivideAlphas(look, 5 - k);  // /2, /3, /4
  if ((fade == 1 || fade == 5) && k <= 5) {
    static const double kShrink[] = {0.1, 0.2, 0.4, 0.6, 0.8};
    // For example, k 5 gives 0.8 and k 1 gives 0.1.
    look.Scale *= kShrink[k - 1];
  }
  // The sprite swells on its last frames: k 5 gives 1.2 and k 1 gives 2.0.
  if ((fade == 2 || fade == 6) && k <= 5) look.Scale *= 1.0 + 0.2 * (6 - k);
  if ((fade == 5 || fade == 6) && k <= 4) DivideAlphas(look, 6 - k);  // /2 .. /5
  // Fade 3 adds 1 to the image at k 2 and 2 at k 1.
  if (fade == 3 && k <= 2) look.Image += 3 - k;
  if (fade == 4 && k <= 3) {
    // k 3 gives 75 percent and k 1 gives 25 percent.
    look.Width = look.Width * 25 * k / 100;
    look.Height = look.Height * 25 * k / 100;
  }
  if (fade >= 7 && fade <= 10 && k <= 5) {
    const int percent = 25 + 15 * (k - 1);  // 85, 70, 55, 40, 25
    if (fade == 7 || fade == 9) {
      int w = look.Width * percent / 100;
      // Fades 9 and 10 shift the base by half the lost size so the box stays centred, while fades
      // 7 and 8 shrink from the top-left. For example, a width of 100 at k 1 becomes 25 and the
      // base moves right by 37.
      if (fade == 9) look.BaseX += (look.Width - w) / 2;
      look.Width = w;
    } else {
      int h = look.Height * percent / 100;
      if (fade == 10) look.BaseY += (look.Height - h) / 2;
      look.Height = h;
    }
  }
  if ((fade == 11 || fade == 12) && k <= 5) {
    const int target = 9 - k;  // 4 at five frames before the end .. 8 on the last
    // Only images 3 and above are pushed forward, never back; for example, image 5 at k 3 becomes
    // 6.
    if (look.Image >= 3 && look.Image < target) look.Image = target;
  }
  if (fade == 12 && k <= 3) ScaleAlphas(look, 25 * k);
}

// Steps 5 and 6.
void ApplyLateImagesAndOpening(const Effect& e, SpriteLook& look) {
  const int t = e.Timer, k = e.Duration - e.Timer;
  // AltImage2 is checked second, so it wins over AltImage1 on the last two frames.
  if (k <= 3 && e.AltImage1 > 0) look.Image = e.AltImage1;
  if (k <= 2 && e.AltImage2 > 0) look.Image = e.AltImage2;
  const int percent = OpeningPercent(t);
  // The opening fade runs after the end fade, so on a short life both can scale the same frame.
  switch (e.StartFade) {
    case 1:
      ScaleAlphas(look, percent);
      break;
    case 2:
      look.Scale = look.Scale * percent / 100;
      break;
    case 3:
      ScaleAlphas(look, percent);
      look.Scale = look.Scale * percent / 100;
      break;
    case 5:
      // Opening modes 5 and 6 rebuild the sizes from ScaleX and ScaleY, which overrides any size
      // the scale curve or end fade set.
      look.Height = e.ScaleY * percent / 100;
      ScaleAlphas(look, percent);
      break;
    case 6:
      look.Width = e.ScaleX * percent / 100;
      look.Height = e.ScaleY * percent / 100;
      ScaleAlphas(look, percent);
      break;
    case 7:
      if (t == 0 && e.AltImage2 > 0) look.Image = e.AltImage2;
      if (t == 1 && e.AltImage1 > 0) look.Image = e.AltImage1;
      break;
    default:
      break;
  }
  // The alternate-image fields count only when above 0, so 9999 is how they select image 0. The
  // mapping runs last, after every step that may set Image.
  if (look.Image == kImageZero) look.Image = 0;
}

void DrawPass(const Effect& e, const SpriteLook& look, int handle, int x, int y, int alpha) {
  // Kinds 1 and 2 use Width and Height, with Mirror reduced to 0 or 1. All other kinds use Scale
  // and Angle and pass Mirror through unchanged.
  switch (e.DrawKind) {
    case 1:
    case 2:
      DrawImageStretched(e.Blend, x, y, alpha, handle, e.Mirror == 1 ? 1 : 0, look.Width,
                         look.Height, e.DrawKind == 2 ? 1 : 0);
      break;
    default:
      DrawImageRotated(e.Blend, x, y, alpha, handle, e.Mirror, e.Angle, look.Scale);
      break;
  }
}

struct Tint {
  int r, g, b;
};

// Tints 31..35 and 71..89, given colour by colour.
constexpr Tint kBrowns[] = {
    {255, 225, 165}, {205, 175, 115}, {155, 125, 65}, {125, 85, 35}, {85, 45, 15}};
constexpr Tint kOranges[] = {
    {255, 135, 0}, {225, 115, 0}, {195, 95, 0}, {165, 75, 0}, {135, 55, 0}};
constexpr Tint kMixed[] = {{184, 80, 58},  {230, 60, 40},   {220, 90, 40},  {250, 50, 20},
                           {125, 5, 255},  {105, 195, 215}, {85, 165, 175}, {65, 135, 135},
                           {45, 105, 95},  {250, 0, 50},    {125, 5, 55},   {30, 225, 225},
                           {50, 200, 200}, {250, 0, 100}};
constexpr int kDarkOthers[] = {105, 75, 45, 15, 5};

// mask bits: 1 red, 2 green, 4 blue are the named channels.
Tint Channels(int mask, int named, int other) {
  // Each bit set in mask gives that channel the named value; for example, mask 3 gives red and
  // green the named value and blue the other.
  return {mask & 1 ? named : other, mask & 2 ? named : other, mask & 4 ? named : other};
}

int TintOf(int index, Tint* tint) {
  static const int kSingle[] = {1, 2, 4};  // red, green, blue
  static const int kDouble[] = {3, 5, 6};  // yellow, magenta, cyan
  // Any index outside 0..89 leaves tint unwritten and returns 0.
  if (index < 0 || index > 89) return 0;
  // step counts 0..4 within each group of five indices; index 0 does not use it.
  const int step = (index - 1) % 5;
  // For example, index 7 falls in the second single-channel group (green) with step 1, giving
  // (155, 255, 155). Index 38 is red in the dark groups with step 2, giving (175, 45, 45). Index
  // 68 gives 165 on all three channels.
  if (index == 0) {
    *tint = {255, 255, 255};
  } else if (index <= 15) {
    *tint = Channels(kSingle[(index - 1) / 5], 255, 205 - 50 * step);
  } else if (index <= 30) {
    *tint = Channels(kDouble[(index - 16) / 5], 255, 205 - 50 * step);
  } else if (index <= 35) {
    *tint = kBrowns[index - 31];
  } else if (index <= 50) {
    *tint = Channels(kSingle[(index - 36) / 5], 235 - 30 * step, kDarkOthers[step]);
  } else if (index <= 65) {
    *tint = Channels(kDouble[(index - 51) / 5], 235 - 30 * step, kDarkOthers[step]);
  } else if (index <= 70) {
    *tint = Channels(7, 225 - 30 * step, 0);
  } else if (index <= 75) {
    *tint = kOranges[index - 71];
  } else {
    *tint = kMixed[index - 76];
  }
  return 1;
}

}  // namespace

SpriteLook ComputeGenericSpriteLook(const Effect& e) {
  // The look starts from the record: size from ScaleX and ScaleY, plain alpha from Param2, tint
  // alpha from Alpha.
  SpriteLook look{};
  look.Width = e.ScaleX;
  look.Height = e.ScaleY;
  look.PlainAlpha = e.Param2;
  look.TintAlpha = e.Alpha;
  look.Image = e.Image;
  // A negative Timer short-circuits, so BasePosition is skipped and BaseX and BaseY stay 0. The
  // later steps still run but nothing is drawn.
  look.Visible = e.Timer >= 0 && BasePosition(e, look);
  ApplyScaleCurve(e, look);
  ApplyPulse(e, look);
  ApplyEndFade(e, look);
  ApplyLateImagesAndOpening(e, look);
  return look;
}

void DrawGenericSprite(Effect& e) {
  // Curve 5: the sprite drops from the middle of its life on.
  if (e.ScaleCurve == 5 && e.Timer >= e.Duration / 2) e.VelocityY = 3 + StdRand() % 4;
  SpriteLook look = ComputeGenericSpriteLook(e);
  if (!look.Visible) return;
  if (look.Image < 0 || look.Image >= kEffectImageCount) return;
  const int handle = EffectImages[look.Image];
  int iw = 0, ih = 0;
  // A nonzero result from GetImageSize skips drawing for this frame.
  if (GetImageSize(handle, &iw, &ih) != 0) return;
  // The image is centred in the 40-pixel cell; for example, an image 24 pixels wide is drawn 8
  // pixels right of BaseX.
  const int x = look.BaseX + (kCell - iw) / 2;
  const int y = look.BaseY + (kCell - ih) / 2;
  // Tint 0 is (255, 255, 255), so the first pass is drawn at full white brightness.
  SetEffectTint(0);
  DrawPass(e, look, handle, x, y, look.PlainAlpha);
  if (e.Tint != 0) {
    SetEffectTint(e.Tint);
    DrawPass(e, look, handle, x, y, look.TintAlpha);
  }
}

void UpdateGenericSprite(Effect& e) {
  const int held = e.HoldMark == 1;
  // A sprite that starts with a negative Timer plays its sound on the frame its Timer reaches 0.
  if (e.Timer == 0 && !held && e.StartSound > 0) {
    PlaySoundEffect(e.StartSound, e.SoundMode, Settings.SoundOff);
  }
  DrawGenericSprite(e);
  if (!held) {
    e.Timer++;
    // Timer is already incremented here, so movement starts with the frame drawn at Timer 0, and a
    // delayed sprite stays still while it waits.
    if (e.Timer > 0) {
      e.Phase = e.Phase + 1 >= 4 ? 0 : e.Phase + 1;
      e.Angle += e.Param1;
      // One wrap step keeps the angle in 0..360 for spins up to 360 per frame.
      if (e.Angle < 0) e.Angle += 360;
      if (e.Angle > 360) e.Angle -= 360;
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
    }
  }
  // A held record still ends once its Timer has reached Duration, and a record with Duration 0
  // ends after its first frame.
  if (e.Timer >= e.Duration) e.Id = 0;
}

int GetEffectTintColour(int index, int* r, int* g, int* b) {
  Tint tint;
  if (!TintOf(index, &tint)) return 0;
  *r = tint.r;
  *g = tint.g;
  *b = tint.b;
  return 1;
}

void SetEffectTint(int index) {
  Tint tint;
  if (TintOf(index, &tint)) SetDrawBrightness(tint.r, tint.g, tint.b);
}

int SpawnDirectedSprite(int kind, int speed, int x, int y, int timer, int duration, int scale,
                        int angle) {
  if (angle == -1) angle = RollRandom(359);
  int dx = 0, dy = 0;
  // The angle is mapped onto a diamond whose dx and dy magnitudes sum to 90. For example, 0 gives
  // (0, -90), which is up; 45 gives (45, -45); 90 gives (90, 0). An angle outside 0..359 gives no
  // velocity.
  if (angle >= 0 && angle < 90) {
    dx = angle;
    dy = angle - 90;
  } else if (angle >= 90 && angle < 180) {
    dx = 180 - angle;
    dy = angle - 90;
  } else if (angle >= 180 && angle < 270) {
    dx = 180 - angle;
    dy = 270 - angle;
  } else if (angle >= 270 && angle < 360) {
    dx = angle - 360;
    dy = 270 - angle;
  }
  // speed is a percentage; for example, dx 90 at speed 7 gives 630 / 100 = 6 pixels per frame.
  int vx = dx * speed / 100, vy = dy * speed / 100;
  if (kind == 1) {
    // Kind 1 starts duration steps out with the velocity reversed, so it arrives at (x, y) as its
    // life ends.
    x += vx * duration;
    y += vy * duration;
    vx = -vx;
    vy = -vy;
  } else if (kind == 2) {
    x += 3 * vx;
    y += 3 * vy;
  }
  const int index = AllocateEffect(0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  // Every field not set here stays as the zeroed allocation left it, so Layer, Image, Blend and
  // the curves are all 0.
  e.Id = 1;
  e.X = x;
  e.Y = y;
  e.Timer = timer;
  e.Duration = duration;
  e.Angle = angle;
  e.ScaleX = e.ScaleY = scale;
  e.VelocityX = vx;
  e.VelocityY = vy;
  return index;
}

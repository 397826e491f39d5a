/*
 * Text, image, box and gauge drawing over the platform layer, plus character-bounded string
 * helpers and wrapped integer arithmetic. Blended draws set the platform blend mode through
 * ApplyBlendType or DrawBlendedBox, draw, then reset to plain drawing so later calls start clean.
 * An image part lying wholly inside its image, and not on the current draw target, is blitted
 * directly; any other part is cut into a temporary sub-image, drawn, then deleted. Text is walked
 * as one- or two-byte characters by SjisCharLength, so bounded copies never split a character.
 */
#include "frame/draw.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

namespace {

// Compared with the current text colour after masking it to 24 bits.
const uint32_t kWhite = 0xFFFFFF;

uint32_t Grey(int level) { return MakeColor(level, level, level); }

int Max(int a, int b) { return a > b ? a : b; }

// Restores plain drawing after a blended draw.
void ResetBlend() { SetDrawBlendMode(kBlendNone, 255); }

// Sets the platform's blend mode for a blend type; answers whether black
// is to be skipped.
int ApplyBlendType(int type, int alpha) {
  // Alpha is clamped to 0..255; 300, for example, becomes 255.
  if (alpha > 255) alpha = 255;
  if (alpha < 0) alpha = 0;
  // Types 2 and 4 skip black, 2 drawn opaque and 4 at alpha. Type 3 is alpha, 5 additive and 6
  // subtractive; any other type is opaque with black drawn.
  switch (type) {
    case 2:
      SetDrawBlendMode(kBlendNone, 255);
      return 1;
    case 3:
      SetDrawBlendMode(kBlendAlpha, alpha);
      return 0;
    case 4:
      SetDrawBlendMode(kBlendAlpha, alpha);
      return 1;
    case 5:
      SetDrawBlendMode(kBlendAdd, alpha);
      return 0;
    case 6:
      SetDrawBlendMode(kBlendSub, alpha);
      return 0;
    default:
      SetDrawBlendMode(kBlendNone, 255);
      return 0;
  }
}

// Whether a part can be drawn straight from its image: it lies wholly inside
// and the image is not the one drawn onto. Otherwise it goes through a copy.
bool IsDirectPart(int image, int x, int y, int w, int h) {
  int iw = 0, ih = 0;
  // An image whose size cannot be read takes the copy path too.
  if (GetImageSize(image, &iw, &ih) != 0 || image == GetDrawTarget()) return false;
  // Example: a 64×64 image with x 48 and w 16 fits (48 ≤ 48) and blits directly; x 50 does not.
  return w > 0 && h > 0 && x >= 0 && y >= 0 && x <= iw - w && y <= ih - h;
}

double ToRadians(double angle) {
  // One fold each way: -30 gives 330 and 400 gives 40, but -400 stays -40.
  if (angle < 0) angle += 360;
  if (angle > 360) angle -= 360;
  return angle * 0.017453277777777776;
}

int PointerIn(int x1, int y1, int x2, int y2) {
  int px = MousePosition[0], py = MousePosition[1];
  // Half-open: the right and bottom edges are outside.
  return px >= x1 && px < x2 && py >= y1 && py < y2 ? 1 : 0;
}

// Lead bytes are 0x81..0x9F and 0xE0..0xFC.
int IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Appends whole characters of s to work (len bytes used, cap bytes in all,
// terminator included) until the next one would not fit.
void AppendWhole(char* work, int* len, int cap, const char* s) {
  // Stops at the first character that would not fit, never splits one and always terminates.
  // Example: cap 5 and len 3 reject a two-byte character, since 5 > 4.
  while (*s != 0) {
    int n = SjisCharLength(s);
    if (*len + n > cap - 1) break;
    std::memcpy(work + *len, s, n);
    *len += n;
    s += n;
  }
  work[*len] = 0;
}

const char kNewLine[] = "@n";
const char kWideSpace[] = "　";

}  // namespace

// ---------------------------------------------------------------- text

int MeasureUnitWidth(int font) { return MeasureTextWidth("あ", 2, font); }

void DrawColoredText(int x, int y, const char* text, int r, int g, int b, int font) {
  ResetBlend();
  DrawTextWithFont(x, y, text, MakeColor(r, g, b), font);
}

void DrawColoredNumber(int x, int y, int n, int r, int g, int b, int font) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", n);
  DrawColoredText(x, y, digits, r, g, b, font);
}

// Text that fits room in NormalFont is drawn whole. Otherwise the longest whole-character prefix
// that fits in SmallFont is drawn 2 px lower.
void DrawColoredTextFitted(int x, int y, const char* text, int room, int r, int g, int b) {
  const int length = static_cast<int>(std::strlen(text));
  if (MeasureTextWidth(text, length, NormalFont) <= room) {
    DrawColoredText(x, y, text, r, g, b, NormalFont);
    return;
  }
  char kept[256];
  int used = 0;
  while (used < length) {
    const int next = used + SjisCharLength(text + used);
    // Stopping at 256 leaves room for the terminator.
    if (next >= static_cast<int>(sizeof kept) || MeasureTextWidth(text, next, SmallFont) > room)
      break;
    used = next;
  }
  std::memcpy(kept, text, static_cast<size_t>(used));
  kept[used] = 0;
  DrawColoredText(x, y + 2, kept, r, g, b, SmallFont);
}

// Styles 0 and 2 are measured and can be hovered; style 0 is underlined and style 2 dotted. Styles
// 1 and 3 are forced to grey 180. The start grey is 255 for white, a matching listed grey, or else
// 0. Returns 1 when hovered.
int DrawTextItem(int x, int y, const char* text, int style) {
  ResetBlend();
  int grey = 0;
  uint32_t current = CurrentTextColour & 0xFFFFFF;
  if (current == kWhite) {
    grey = 255;
  } else {
    for (int level : {180, 150, 105, 55}) {
      if (current == Grey(level)) grey = level;
    }
  }
  int length = static_cast<int>(std::strlen(text));
  int width = 0, unit = 0;
  if (style == 0 || style == 2) {
    width = MeasureTextWidth(text, length, CurrentFont);
    unit = MeasureUnitWidth(CurrentFont);
  }
  if (style == 1 || style == 3) grey = 180;
  // At least 10 px wide, so even empty text has a hover box.
  int boxWidth = Max(width, 10);
  int hovered = (style == 0 || style == 2) && PointerIn(x, y, x + boxWidth, y + unit);
  if (hovered) {
    DrawBlendedBox(x, y, boxWidth, unit, kWhite, 0, 2, 200);
    ResetBlend();
    // Hovered text is dark grey 55 on an additive white box; unhovered style 2 is 215.
    grey = 55;
  } else if (style == 2) {
    grey = 215;
  }
  DrawTextWithFont(x, y, text, Grey(grey), CurrentFont);
  if (style == 0) {
    DrawLineSegment(x, y + unit - 1, x + boxWidth, y + unit - 1, Grey(grey));
  } else if (style == 2 || style == 3) {
    // One dash per byte, at most 100, unit/3 long and unit/2 apart. With unit 14 that is a 4 px
    // dash every 7 px.
    int dots = length < 100 ? length : 100;
    for (int i = 0; i < dots; i++) {
      int from = x + i * (unit / 2);
      DrawLineSegment(from, y + unit, from + unit / 3, y + unit, Grey(grey));
    }
  }
  return hovered;
}

// Style 0 can be hovered and is underlined; style -1 keeps the current colour; any other style is
// grey 150. Returns 1 when hovered.
int DrawNumberItem(int x, int y, int n, int style) {
  ResetBlend();
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", n);
  int width = MeasureTextWidth(digits, static_cast<int>(std::strlen(digits)), CurrentFont);
  int unit = MeasureUnitWidth(CurrentFont);
  int boxWidth = Max(width, 10);
  int hovered = style == 0 && PointerIn(x, y, x + boxWidth, y + unit);
  uint32_t colour = CurrentTextColour;
  if (hovered) {
    DrawBlendedBox(x, y, boxWidth, unit, kWhite, 0, 2, 200);
    ResetBlend();
    colour = Grey(55);
  } else if (style != 0 && style != -1) {
    colour = Grey(150);
  }
  DrawTextWithFont(x, y, digits, colour, CurrentFont);
  if (style == 0) {
    // The underline keeps the current text colour even while hovered.
    DrawLineSegment(x, y + unit - 1, x + boxWidth, y + unit - 1, CurrentTextColour);
  }
  return hovered;
}

// Walks the text two bytes at a time, up to 2048 bytes. The two-byte newline marker starts a line,
// and a line wraps after unitsPerLine units. A first pass measures, the window frame is drawn, and
// a second pass draws each unit. An x or y of -1 centres the box in 800×544.
void DrawTextBox(int x, int y, const char* text, int unitsPerLine, int r, int g, int b, int font) {
  if (AreFramesOff()) return;
  const int kMaxBytes = 2048;
  int unit = MeasureUnitWidth(CurrentFont);
  if (unitsPerLine < 1) unitsPerLine = 1;

  // Measuring pass. A unit whose second byte ends the text is the last one.
  int lineWidth = 0, count = 0, widest = 0, height = unit, extraLines = 0;
  for (int i = 0; i < kMaxBytes && text[i] != 0; i += 2) {
    const char* u = text + i;
    if (std::memcmp(u, kNewLine, 2) == 0) {
      count = 0;
      lineWidth = 0;
      height += unit;
      extraLines++;
      continue;
    }
    if (count == unitsPerLine) {
      count = 0;
      lineWidth = 0;
      height += unit;
      extraLines++;
    }
    // A wide-space unit adds no width when measuring, though drawing still advances past it.
    if (!(u[1] != 0 && std::memcmp(u, kWideSpace, 2) == 0)) lineWidth += unit;
    count++;
    widest = Max(widest, lineWidth);
    if (u[1] == 0) break;
  }
  // Text counted under 14 px wide, such as empty text, draws no box.
  if (widest < 14) return;

  // Padding of one unit plus 5 px on each side.
  int w = widest + 2 * unit + 10;
  int h = height + 2 * unit + 10;
  int left = x == -1 ? (800 - w) / 2 : x;
  // A given y is raised half a unit per extra line: 2 extra lines at unit 16 move it 16 px up.
  int top = y == -1 ? (544 - h) / 2 : y - extraLines * (unit / 2);
  DrawWindowFrame(left, top, w, h, -1);

  // Drawing pass, wrapped as measured.
  int startX = left + unit + 5;
  int px = startX, py = top + unit + 5;
  count = 0;
  char one[3] = {0, 0, 0};
  for (int i = 0; i < kMaxBytes && text[i] != 0; i += 2) {
    const char* u = text + i;
    if (std::memcmp(u, kNewLine, 2) == 0) {
      px = startX;
      py += unit;
      count = 0;
      continue;
    }
    if (count == unitsPerLine) {
      px = startX;
      py += unit;
      count = 0;
    }
    // A lone last byte leaves u[1] at 0 and ends the loop after it is drawn.
    one[0] = u[0];
    one[1] = u[1];
    // Units that would reach the right padding are dropped, not wrapped.
    if (px + unit < left + w - unit) DrawColoredText(px, py, one, r, g, b, font);
    px += unit;
    count++;
    if (u[1] == 0) break;
  }
  ResetBlend();
}

// ---------------------------------------------------------------- strings

int SjisCharLength(const char* text) {
  // A lead byte followed by the terminator counts as 1, so the length never reaches past the
  // string's end.
  if (text[0] == 0) return 0;
  if (IsLeadByte(static_cast<unsigned char>(text[0])) && text[1] != 0) return 2;
  return 1;
}

void CopyTextBounded(char* dst, int dstSize, const char* src) {
  if (dstSize < 1) return;
  if (dst == src) return;
  int len = 0;
  // src may overlap dst only as the same string; copy through a pass of
  // whole characters.
  while (src[len] != 0) {
    int n = SjisCharLength(src + len);
    // Stops before a character that would leave no room for the terminator; memmove tolerates the
    // overlap.
    if (len + n > dstSize - 1) break;
    len += n;
  }
  std::memmove(dst, src, len);
  dst[len] = 0;
}

void JoinTextBounded(char* dst, int dstSize, int workSize, const char* a, const char* b) {
  // cap is the smaller of dstSize and workSize, the latter capped at kJoinWorkLong. Example: cap
  // 8, a "abcde" and b "xyz" give "abcdexy".
  char work[kJoinWorkLong];
  if (workSize > kJoinWorkLong) workSize = kJoinWorkLong;
  int cap = dstSize < workSize ? dstSize : workSize;
  if (cap < 1) return;
  int len = 0;
  work[0] = 0;
  AppendWhole(work, &len, cap, a);
  AppendWhole(work, &len, cap, b);
  std::memcpy(dst, work, len + 1);
}

void JoinTextNumberBounded(char* dst, int dstSize, int workSize, const char* a, int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", n);
  JoinTextBounded(dst, dstSize, workSize, a, digits);
}

int ContainsText(const char* needle, const char* name) {
  int length = static_cast<int>(std::strlen(needle));
  if (length == 0) return 0;
  // Tries the needle at even offsets while offset + length < 16: a 4-byte needle tries offsets 0
  // to 10, reading at most the first 15 bytes of name.
  for (int offset = 0; offset + length < 16; offset += 2) {
    if (std::memcmp(name + offset, needle, length) == 0) return 1;
  }
  return 0;
}

void SetWindowTitleText(const char* text) { SetWindowTitle(text); }

void SetWindowTitleNumber(int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", n);
  SetWindowTitle(digits);
}

// ---------------------------------------------------------------- images

void DrawImagePart(int type, int x, int y, int srcX, int srcY, int w, int h, int alpha, int image,
                   int mirror) {
  if (AreFramesOff()) return;
  // Skips parts wholly left of or above 0, starting past 800, or with alpha below 1.
  if (x + w < 0 || y + h < 0 || x > 800 || y > 800 || alpha < 1) return;
  int transparent = ApplyBlendType(type, alpha);
  BlitImageRegion(x, y, srcX, srcY, w, h, image, transparent, mirror == 1 ? 1 : 0);
  ResetBlend();
}

void DrawImagePartRotated(int type, int x, int y, int srcX, int srcY, int w, int h, int alpha,
                          int image, int mirror, double angle, double scale) {
  if (AreFramesOff()) return;
  double sw = w * scale, sh = h * scale;
  if (x + sw < 0 || y + sh < 0 || x > 800 || y > 800 || alpha < 1) return;
  // A mirrored draw turns the angle around, 30 to 330.
  if (mirror == 1) angle = 360 - angle;
  if (IsDirectPart(image, srcX, srcY, w, h)) {
    int transparent = ApplyBlendType(type, alpha);
    // Rotation is centred on half the unscaled part size.
    BlitImagePartRotated(x + w / 2, y + h / 2, scale, ToRadians(angle), srcX, srcY, w, h, image,
                         transparent, mirror == 1 ? 1 : 0);
    ResetBlend();
    return;
  }
  int part = CreateSubImage(srcX, srcY, w, h, image);
  // When the sub-image cannot be made, nothing is drawn.
  if (part == -1) return;
  int transparent = ApplyBlendType(type, alpha);
  BlitImageRotated(x + w / 2, y + h / 2, scale, ToRadians(angle), part, transparent,
                   mirror == 1 ? 1 : 0);
  ResetBlend();
  DeleteImage(part);
}

void DrawImagePartStretched(int type, int x, int y, int srcX, int srcY, int srcW, int srcH,
                            int alpha, int image, int flip, int dstW, int dstH, int centre) {
  if (AreFramesOff()) return;
  // Keeps the stretched part centred on the source-size box: srcW 20 stretched to 40 moves x 10 px
  // left.
  if (centre == 1) {
    x -= (dstW - srcW) / 2;
    y -= (dstH - srcH) / 2;
  }
  if (x + dstW < 0 || y + dstH < 0 || x > 800 || y > 800 || alpha < 1) return;
  if (dstW <= 0 || dstH <= 0) return;
  if (IsDirectPart(image, srcX, srcY, srcW, srcH)) {
    int transparent = ApplyBlendType(type, alpha);
    // Only the two low bits of flip are passed on.
    BlitImagePartStretched(x, y, x + dstW, y + dstH, srcX, srcY, srcW, srcH, image, transparent,
                           flip & 3);
    ResetBlend();
    return;
  }
  int part = CreateSubImage(srcX, srcY, srcW, srcH, image);
  if (part == -1) return;
  int transparent = ApplyBlendType(type, alpha);
  BlitImageStretched(x, y, x + dstW, y + dstH, part, transparent, flip & 3);
  ResetBlend();
  DeleteImage(part);
}

void DrawImageRotated(int type, int x, int y, int alpha, int image, int mirror, double angle,
                      double scale) {
  if (x > 800 || y > 800 || alpha < 1) return;
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return;
  if (mirror == 1) angle = 360 - angle;
  int transparent = ApplyBlendType(type, alpha);
  BlitImageRotated(x + w / 2, y + h / 2, scale, ToRadians(angle), image, transparent,
                   mirror == 1 ? 1 : 0);
  ResetBlend();
}

void DrawImageStretched(int type, int x, int y, int alpha, int image, int flip, int dstW, int dstH,
                        int centre) {
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return;
  if (centre == 1) {
    x -= (dstW - w) / 2;
    y -= (dstH - h) / 2;
  }
  if (x + dstW < 0 || y + dstH < 0 || x > 800 || y > 800 || alpha < 1) return;
  if (dstW <= 0 || dstH <= 0) return;
  int transparent = ApplyBlendType(type, alpha);
  BlitImageStretched(x, y, x + dstW, y + dstH, image, transparent, flip & 3);
  ResetBlend();
}

void DrawBlendedBox(int x, int y, int w, int h, uint32_t colour, int outline, int blend,
                    int param) {
  // param is clamped to 0..255. Blend 1 is alpha, 2 additive, 3 subtractive, any other plain.
  // outline 1 passes 0 as DrawRectangle's last argument, any other value 1.
  if (param < 0) param = 0;
  if (param > 255) param = 255;
  switch (blend) {
    case 1:
      SetDrawBlendMode(kBlendAlpha, param);
      break;
    case 2:
      SetDrawBlendMode(kBlendAdd, param);
      break;
    case 3:
      SetDrawBlendMode(kBlendSub, param);
      break;
    default:
      SetDrawBlendMode(kBlendNone, 255);
      break;
  }
  DrawRectangle(x, y, x + w, y + h, colour, outline == 1 ? 0 : 1);
}

void DrawGauge(int x, int y, int w, int h, int alpha, int r, int g, int b, int style, int value,
               int max) {
  // fill is w times the first step i/100 (i 0..99) with value ≤ max·i/100, else the full w.
  // Example: w 100, value 30, max 100 gives 30; value 0 gives 0 and no bar.
  int fill = w;
  for (int i = 0; i <= 99; i++) {
    double f = i * 0.01;
    if (value <= max * f) {
      fill = static_cast<int>(w * f);
      break;
    }
  }
  if (style == 0) {
    // Darkened backing for style 0; brightness is restored to 255 before the frame.
    SetDrawBrightness(50, 50, 50);
    DrawImagePartStretched(4, x + 2, y + 2, 0, 0, 160, 50, alpha, GaugeImages[0], 0, w - 4, h - 4,
                           0);
  }
  // A fill under 5 gives a width of 0 or less, which DrawImagePartStretched rejects.
  if (fill > 0) {
    SetDrawBrightness(r, g, b);
    if (style == 0) {
      DrawImagePartStretched(5, x + 2, y + 2, 0, 0, 160, 50, alpha, GaugeImages[0], 0, fill - 4,
                             h - 4, 0);
    } else if (style == 1) {
      DrawImagePartStretched(4, x + 2, y + 2, 0, 0, 160, 50, alpha, GaugeImages[2], 0, fill - 4,
                             h - 4, 0);
    }
  }
  SetDrawBrightness(255, 255, 255);
  if (style == 0) {
    int frame = GaugeImages[1];
    // Style 0 frame: 5×5 corners cut from the corners of a 20×20 area of the frame image, with 3
    // px edges stretched between them.
    DrawImagePart(4, x, y, 0, 0, 5, 5, 255, frame, 0);
    DrawImagePart(4, x + w - 5, y, 15, 0, 5, 5, 255, frame, 0);
    DrawImagePart(4, x, y + h - 5, 0, 15, 5, 5, 255, frame, 0);
    DrawImagePart(4, x + w - 5, y + h - 5, 15, 15, 5, 5, 255, frame, 0);
    DrawImagePartStretched(4, x + 5, y, 5, 0, 10, 3, 255, frame, 0, w - 10, 3, 0);
    DrawImagePartStretched(4, x + 5, y + h - 3, 5, 17, 10, 3, 255, frame, 0, w - 10, 3, 0);
    DrawImagePartStretched(4, x, y + 5, 0, 5, 3, 10, 255, frame, 0, 3, h - 10, 0);
    DrawImagePartStretched(4, x + w - 3, y + 5, 17, 5, 3, 10, 255, frame, 0, 3, h - 10, 0);
  }
}

// ---------------------------------------------------------------- arithmetic

// The least p of 1..999 with max * p >= 100 * value, else 999.
int ComputePercent(int max, int value) {
  // Equal values give 100 even when max is 0.
  if (value == max) return 100;
  const int64_t wanted = int64_t{100} * value;
  // max * p does not grow with p: p = 1 or nothing.
  if (max <= 0) return max >= wanted ? 1 : 999;
  if (wanted <= max) return 1;
  // Ceiling division: max 3 and value 1 give wanted 100, so p = 34 (34·3 = 102 ≥ 100). Max 200 and
  // value 50 give 25.
  const int64_t p = (wanted + max - 1) / max;
  return p > 999 ? 999 : static_cast<int>(p);
}

// Wraps past max to 0, so with max 3: 3 gives 0. The 64-bit sum keeps INT_MAX from overflowing.
int IncrementWrapped(int v, int max) {
  int64_t next = int64_t{v} + 1;
  return next > max ? 0 : static_cast<int>(next);
}

// Going below 0 wraps to max.
int DecrementWrapped(int v, int max) {
  int64_t next = int64_t{v} - 1;
  return next < 0 ? max : static_cast<int>(next);
}

// Subtracts limit once: v 8, add 5 and limit 10 give 3, but a sum of 25 gives 15.
int AddWrapped(int v, int limit, int add) {
  int64_t sum = int64_t{v} + add;
  if (sum > limit) sum -= limit;
  return static_cast<int>(sum);
}

/*
 * Runs the modal pieces of the settings screens: pop-up menus, a number pad, one-line text entry
 * and a progress window. Each dialog owns a loop of BeginFrame and EndFrame that redraws the scene
 * background and its window. While drawing, it learns the hovered item from DrawTextItem's return,
 * and only after EndFrame does it read clicks and keys to decide. Both menu sizes share ShapeMenu,
 * which sizes the window to the present entries and places it at the pointer inside 800 by 600.
 * ShowProgress instead draws at most one frame per call, throttled by the ProgressState counters
 * that its callers set up first.
 */
#include "frame/ui/menu.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

// Shared with the callers of ShowProgress, who fill Total, Countdown, Reload and Decrement before
// the first call; ShowProgress itself advances Step and Dots.
struct ProgressState ProgressState;
// Rebuilt on every redraw as the caller's text followed by 0 to 3 dots.
char ProgressText[kProgressTextSize];

namespace {

// Only the exact one-character string "0" marks an absent entry; entries go to strcmp, so none may
// be null.
int IsAbsent(const char* text) { return std::strcmp(text, "0") == 0 ? 1 : 0; }

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// Half-open test: the left and top edges count as inside, the right and bottom edges do not.
int PointerIn(int x1, int y1, int x2, int y2) {
  return MousePosition[0] >= x1 && MousePosition[0] < x2 && MousePosition[1] >= y1 &&
                 MousePosition[1] < y2
             ? 1
             : 0;
}

// Layout of a pop-up menu of either size.
struct MenuShape {
  int longForm;  // 1: the 30-entry menu
  int x, y;
  int windowW, windowH;
  // Top left of the first entry's text; later rows follow 20 pixels apart.
  int itemX, itemY;
};

// The width is that of the widest present entry, at least 50, and each present row adds 20 to a 15
// pixel base; absent entries change neither. Example: three present entries, the widest 120
// pixels, pointer at (400, 300), short form: height 75, window 160 by 85, x = 400 - 80 = 320, y =
// 300 - 42 + 10 = 268, first item at (335, 283).
MenuShape ShapeMenu(const char* const* entries, int count, int longForm) {
  int width = 50;
  int present = 0;
  for (int i = 0; i < count; i++) {
    if (IsAbsent(entries[i])) continue;
    present++;
    int w = MeasureTextWidth(entries[i], static_cast<int>(std::strlen(entries[i])), NormalFont);
    if (w > width) width = w;
  }
  int height = 15 + 20 * present;
  int px = MousePosition[0], py = MousePosition[1];
  MenuShape s{};
  s.longForm = longForm;
  // The long form has a 10 pixel margin; the short form adds 10 more on each side and 10 more
  // height. Both clamps keep the whole window within 800 by 600.
  if (longForm) {
    s.x = px - (width + 20) / 2;
    if (s.x < 0) s.x = 0;
    if (s.x > 780 - width) s.x = 780 - width;
    s.y = py - height / 2;
    if (s.y < 0) s.y = 0;
    if (s.y > 600 - height) s.y = 600 - height;
    s.windowW = width + 20;
    s.windowH = height;
    s.itemX = s.x + 10;
    s.itemY = s.y + 10;
  } else {
    s.x = px - (width + 40) / 2;
    if (s.x < 0) s.x = 0;
    if (s.x > 760 - width) s.x = 760 - width;
    s.y = py - (height + 10) / 2 + 10;
    if (s.y < 0) s.y = 0;
    if (s.y > 590 - height) s.y = 590 - height;
    s.windowW = width + 40;
    s.windowH = height + 10;
    s.itemX = s.x + 15;
    s.itemY = s.y + 15;
  }
  return s;
}

// Answers the 1-based index into entries with absent ones counted, so a caller's numbering matches
// its argument positions even though absent entries take no row. Answers 0 for a right click or
// when the frame loop ends.
int RunMenu(const char* const* entries, int count, int longForm) {
  MenuShape s = ShapeMenu(entries, count, longForm);
  while (BeginFrame(longForm ? kFrameSkipClocks : 0, 10)) {
    DrawSceneBackground();
    DrawWindowFrame(s.x, s.y, s.windowW, s.windowH, longForm ? 255 : -1);
    int hovered = 0;
    int rowY = s.itemY;
    for (int i = 0; i < count; i++) {
      if (IsAbsent(entries[i])) continue;
      // rowY advances only for present entries; if several rows report hover, the last one drawn
      // wins.
      if (DrawTextItem(s.itemX, rowY, entries[i], 0)) hovered = i + 1;
      rowY += 20;
    }
    EndFrame();
    // A left click away from every entry is ignored and the menu stays open.
    if (WasMouseClicked(0, kClickOnce) && hovered != 0) {
      PlayUiSound(kSoundDecide);
      return hovered;
    }
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return 0;
    }
  }
  return 0;
}

// ---- number pad

enum PadButton {
  kPadNone = 0,  // 1..9 are the digits
  kPadZero = 10,
  kPadSign = 11,
  kPadBack = 12,
  kPadDecide = 13,
  kPadAbort = 14,
  kPadClear = 15,
  kPadMax = 16,
};

// Counts decimal digits of a positive value, capped at 7. Zero and negatives give 0, so a pad
// holding 0 takes the next digit as its first (0 * 10 + 4 = 4). Example: 12345 gives 5.
int CountDigits(int64_t value) {
  int digits = 0;
  while (value > 0 && digits < 7) {
    digits++;
    value /= 10;
  }
  return digits;
}

// Slider position for value; the value is narrowed to int for ComputePercent, and whatever that
// answers is clamped to 0..100.
int PercentOf(int max, int64_t value) {
  return Clamp(ComputePercent(max, static_cast<int>(value)), 0, 100);
}

// The product is formed in 64 bits so a max near INT_MAX times 100 cannot overflow. Example: max
// 500, percent 37 gives 18500 / 100 = 185.
int64_t ValueAt(int max, int percent) { return int64_t{max} * percent / 100; }

// The pad keeps a magnitude and a separate sign flag; this joins them into the int answer.
int Signed(int64_t value, int negative) { return static_cast<int>(negative ? -value : value); }

}  // namespace

// Counts beyond capacity are cut to 20 here or 30 below. Negative counts become 0, an empty menu
// that only a right click closes.
int RunPopupMenuEntries(const char* const* entries, int count) {
  return RunMenu(entries, Clamp(count, 0, 20), 0);
}

int RunLongPopupMenuEntries(const char* const* entries, int count) {
  return RunMenu(entries, Clamp(count, 0, 30), 1);
}

// Puts the twenty parameters in an array; the header defaults unused ones to "0" so they take no
// row.
int RunPopupMenu(const char* e1, const char* e2, const char* e3, const char* e4, const char* e5,
                 const char* e6, const char* e7, const char* e8, const char* e9, const char* e10,
                 const char* e11, const char* e12, const char* e13, const char* e14,
                 const char* e15, const char* e16, const char* e17, const char* e18,
                 const char* e19, const char* e20) {
  const char* entries[20] = {e1,  e2,  e3,  e4,  e5,  e6,  e7,  e8,  e9,  e10,
                             e11, e12, e13, e14, e15, e16, e17, e18, e19, e20};
  return RunMenu(entries, 20, 0);
}

int RunLongPopupMenu(const char* e1, const char* e2, const char* e3, const char* e4, const char* e5,
                     const char* e6, const char* e7, const char* e8, const char* e9,
                     const char* e10, const char* e11, const char* e12, const char* e13,
                     const char* e14, const char* e15, const char* e16, const char* e17,
                     const char* e18, const char* e19, const char* e20, const char* e21,
                     const char* e22, const char* e23, const char* e24, const char* e25,
                     const char* e26, const char* e27, const char* e28, const char* e29,
                     const char* e30) {
  const char* entries[30] = {e1,  e2,  e3,  e4,  e5,  e6,  e7,  e8,  e9,  e10,
                             e11, e12, e13, e14, e15, e16, e17, e18, e19, e20,
                             e21, e22, e23, e24, e25, e26, e27, e28, e29, e30};
  return RunMenu(entries, 30, 1);
}

// value holds the magnitude, negative the sign, and percent mirrors value on the slider. Digit
// input changes value and resyncs percent, while slider and arrow input set percent and derive
// value from it. A negative max is treated as 0. Answers the signed value on Decide, Enter or a
// right click, initial on Abort, max on Max, and 0 if the frame loop ends.
int InputNumber(int initial, int max) {
  if (max < 0) max = 0;
  // Keeps the 175 by 230 window on screen: 625 + 175 = 800 and 370 + 230 = 600.
  int x = Clamp(MousePosition[0] - 70, 0, 625);
  int y = Clamp(MousePosition[1] - 25, 0, 370);
  int64_t value = initial < 0 ? -int64_t{initial} : int64_t{initial};
  int negative = initial < 0 ? 1 : 0;
  int percent = PercentOf(max, value > max ? max : value);
  Sleep(100);
  // Moves the pointer onto the pad unless the setting turns this off.
  if (Settings.MouseMoveOff == 0) SetMousePosition(x + 85, y + 110);

  static const char* const kDigitLabels[10] = {"０", "１", "２", "３", "４",
                                               "５", "６", "７", "８", "９"};
  // Each frame first clamps value to 0..max, so digits that push past max show as max on the next
  // frame. Example with max 300: 4 and 5 give 45, then 6 gives 456, shown as 300.
  while (BeginFrame(kFrameSkipClocks, 5)) {
    if (value < 0) value = 0;
    if (value > max) value = max;
    int digits = CountDigits(value);

    DrawSceneBackground();
    DrawWindowFrame(x, y, 175, 230, -1);
    CurrentFont = LargeFont;
    SetDrawBrightness(Settings.WindowColor[0], Settings.WindowColor[1], Settings.WindowColor[2]);
    DrawImagePart(2, x + 30, y + 56, 0, 28, 114, 6, 255, BarImage, 0);
    // The knob sits percent pixels right of the bar's start, so the 101 positions span 100 pixels.
    DrawImagePart(4, x + percent + 29, y + 45, 0, 0, 16, 28, 255, BarImage, 0);
    DrawImagePart(2, x + 13, y + 48, 31, 0, 12, 22, 255, BarImage, 0);
    DrawImagePart(2, x + 149, y + 48, 18, 0, 12, 22, 255, BarImage, 0);
    SetDrawBrightness(255, 255, 255);
    if (negative) DrawTextItem(x + 20, y + 20, "-", -1);
    DrawNumberItem(x + 30, y + 20, static_cast<int>(value), -1);

    int hovered = kPadNone;
    // Digits 1 to 4 form the first row and 5 to 8 the second, 30 pixels apart; 9, 0 and the sign
    // share the third row.
    for (int d = 1; d <= 8; d++) {
      int bx = x + 30 + ((d - 1) % 4) * 30;
      int by = y + (d <= 4 ? 80 : 110);
      if (DrawTextItem(bx, by, kDigitLabels[d], 0)) hovered = d;
    }
    if (DrawTextItem(x + 30, y + 140, kDigitLabels[9], 0)) hovered = 9;
    if (DrawTextItem(x + 60, y + 140, kDigitLabels[0], 0)) hovered = kPadZero;
    if (DrawTextItem(x + 90, y + 140, negative ? "＋" : "－", 0)) hovered = kPadSign;
    CurrentFont = NormalFont;
    if (DrawTextItem(x + 30, y + 180, "戻す", 0)) hovered = kPadBack;
    if (DrawTextItem(x + 70, y + 180, "決定", 0)) hovered = kPadDecide;
    if (DrawTextItem(x + 110, y + 180, "中止", 0)) hovered = kPadAbort;
    if (DrawTextItem(x + 30, y + 200, "消去", 0)) hovered = kPadClear;
    if (DrawTextItem(x + 70, y + 200, "最大", 0)) hovered = kPadMax;

    // A key pressed in this frame takes precedence over the pointer.
    int key = kPadNone;
    // Later checks overwrite earlier ones: with several keys down the highest digit wins, and 0 or
    // minus beat any digit.
    for (int d = 1; d <= 9; d++) {
      if (WasKeyPressed(kSlotDigit1 + d - 1, 1)) key = d;
    }
    if (WasKeyPressed(kSlotDigit0, 1)) key = kPadZero;
    if (WasKeyPressed(kSlotMinus, 1)) key = kPadSign;
    // Hit areas for the slider track and the two arrows, matching the widths of the images drawn
    // above.
    int onSlider = PointerIn(x + 30, y + 45, x + 144, y + 73);
    int onLeft = PointerIn(x + 13, y + 48, x + 25, y + 60);
    int onRight = PointerIn(x + 149, y + 48, x + 161, y + 60);
    // Hover highlights are drawn only when no key was pressed, since a key press makes the pointer
    // count for nothing this frame.
    if (key == kPadNone) {
      if (onSlider) DrawImagePart(5, x + percent + 29, y + 45, 0, 0, 16, 28, 100, BarImage, 0);
      if (onLeft) DrawImagePart(5, x + 13, y + 48, 31, 0, 12, 22, 100, BarImage, 0);
      if (onRight) DrawImagePart(5, x + 149, y + 48, 18, 0, 12, 22, 100, BarImage, 0);
    }
    EndFrame();

    // pressed is the button acted on this frame. follow marks changes that come from buttons, so
    // percent is recomputed from value at the end.
    int pressed = key;
    int follow = key != kPadNone;
    if (key == kPadNone) {
      // Holding the left button on the track drags the knob. Example: a pointer at x + 85 gives
      // percent 50 and value max / 2.
      if (onSlider && WasMouseClicked(0, kClickHeld)) {
        percent = Clamp(MousePosition[0] - x - 35, 0, 100);
        value = ValueAt(max, percent);
      } else if (WasMouseClicked(0, kClickOnce)) {
        if (onLeft || onRight) {
          PlayUiSound(kSoundDecide);
          // Each arrow click moves one percent and sets value from it; follow stays 0, so percent
          // keeps exactly the value set here.
          percent = Clamp(percent + (onLeft ? -1 : 1), 0, 100);
          value = ValueAt(max, percent);
        } else if (hovered != kPadNone) {
          pressed = hovered;
          follow = 1;
        }
      }
    }

    if (pressed >= 1 && pressed <= 9) {
      PlayUiSound(kSoundDecide);
      // Appends a digit only while the value has fewer than 6 digits, so the pad holds at most 6:
      // 99999 becomes 999999, which takes no more.
      if (digits < 6) value = value * 10 + pressed;
    } else if (pressed == kPadZero) {
      PlayUiSound(kSoundDecide);
      // Zero is appended only to a non-zero value, so leading zeros never build up.
      if (value > 0 && digits < 6) value *= 10;
    } else if (pressed == kPadSign) {
      PlayUiSound(kSoundDecide);
      negative = !negative;
    } else if (pressed == kPadDecide) {
      PlayUiSound(kSoundDecide);
      // value is within max here, because no digit was pressed this frame and every other change
      // keeps it in range.
      return Signed(value, negative);
    } else if (pressed == kPadAbort) {
      PlayUiSound(kSoundDecide);
      // Abort answers the caller's initial value unchanged, sign included, even when it lies
      // outside 0..max.
      return initial;
    } else if (pressed == kPadClear) {
      PlayUiSound(kSoundDecide);
      value = 0;
    } else if (pressed == kPadMax) {
      PlayUiSound(kSoundDecide);
      // Max answers max as a positive number whatever the sign flag.
      return max;
    }

    // Backspace, by key or button, drops the last digit using the digit count from the start of
    // the frame; with one digit or none the value becomes 0. The key alone sounds only while some
    // button is hovered or another key was pressed.
    int backKey = WasKeyPressed(kSlotBackspace, 1);
    if (pressed == kPadBack || backKey) {
      if (pressed == kPadBack || hovered != kPadNone || key != kPadNone) PlayUiSound(kSoundDecide);
      value = digits >= 2 ? value / 10 : 0;
    }
    // Digit, sign and clear changes resync the slider to the value, capped at max.
    if (follow) percent = PercentOf(max, value > max ? max : value);

    // Enter and a right click both accept; the cap covers a digit typed in this same frame.
    if (WasKeyPressed(kSlotEnter, 1)) {
      PlayUiSound(kSoundDecide);
      return Signed(value > max ? max : value, negative);
    }
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return Signed(value > max ? max : value, negative);
    }
  }
  // Reached only when the frame loop stops.
  return 0;
}

// A buffer smaller than one byte returns 0 untouched. maxLength is cut to leave room for the
// terminator: bufferSize 32 with maxLength 40 gives 31.
int InputTextBounded(char* buffer, int bufferSize, int maxLength) {
  if (bufferSize < 1) return 0;
  if (maxLength > bufferSize - 1) maxLength = bufferSize - 1;
  if (maxLength < 0) maxLength = 0;
  buffer[bufferSize - 1] = 0;
  // The window is 9 pixels per character plus 30 wide. The clamp's upper bound goes negative once
  // maxLength passes 86, and the next line then sets x to 0.
  int x = Clamp(MousePosition[0] - 70, 0, 775 - 9 * maxLength);
  if (775 - 9 * maxLength < 0) x = 0;
  int y = Clamp(MousePosition[1] - 45, 0, 535);

  // Draws one frame with the window so it stays on screen behind the modal input; if the frame
  // loop has stopped, nothing is entered and 0 is returned.
  if (!BeginFrame(0, 5)) return 0;
  DrawSceneBackground();
  DrawWindowFrame(x, y, 9 * maxLength + 30, 60, -1);
  EndFrame();
  Sleep(30);

  const int white = static_cast<int>(MakeColor(255, 255, 255));
  SetTextInputColors(white, white, static_cast<int>(MakeColor(155, 155, 255)),
                     static_cast<int>(MakeColor(255, 155, 155)),
                     static_cast<int>(MakeColor(105, 255, 105)), white, white, 0, 0, 0, -1, -1, -1,
                     -1, -1);
  int result = InputTextModal(x + 20, y + 20, maxLength, buffer, 1);
  // Terminates the buffer again after the modal input wrote into it.
  buffer[bufferSize - 1] = 0;
  // The modal input's -1 is handled as a quit: QuitFlag is raised before answering.
  if (result == -1) {
    QuitFlag = 1;
    return 0;
  }
  // Otherwise answers whether Enter reads as pressed right after the entry closed.
  return WasKeyPressed(kSlotEnter, 1);
}

// Unforced calls count a step, lower Countdown by Decrement and reload it once it drops below 0.
// They draw only when Countdown ends at 0 or below, or once Step reaches Total. Example: Reload
// 10, Decrement 5 and Countdown 10 give 5 (skip), 0 (draw), 5, 0 (draw). So every second step
// draws, and a Countdown that never lands on 0 draws only at the end.
void ShowProgress(const char* text, int force) {
  if (force == 0) {
    ProgressState.Step++;
    ProgressState.Countdown -= ProgressState.Decrement;
    if (ProgressState.Countdown < 0) ProgressState.Countdown = ProgressState.Reload;
    if (ProgressState.Countdown > 0 && ProgressState.Step < ProgressState.Total) return;
  }
  // A closed window (or a run that skips its frames) draws nothing more.
  if (AreFramesOff()) return;
  // A -1 from message pumping raises QuitFlag and skips the draw.
  if (PumpWindowMessages() == -1) {
    QuitFlag = 1;
    return;
  }
  TickClocks();
  SelectDrawTarget(kBackBuffer);
  DrawSceneBackground();
  DrawWindowFrame(280, 265, 240, 70, -1);
  // The gauge appears only once a step has been counted.
  if (ProgressState.Step > 0) {
    DrawGauge(300, 300, 200, 20, 220, 100, 100, 240, 0, ProgressState.Step, ProgressState.Total);
  }
  static const char* const kDots[4] = {"", "・", "・・", "・・・"};
  int dots = ProgressState.Dots;
  // Out-of-range Dots restart at none; after each draw the count advances 0, 1, 2, 3 and back to
  // 0.
  if (dots < 0 || dots > 3) dots = 0;
  JoinTextLong(ProgressText, text, kDots[dots]);
  DrawColoredText(300, 280, ProgressText, 255, 255, 255, NormalFont);
  DrawCursor();
  PresentScreen();
  Sleep(10);
  ProgressState.Dots = dots + 1 > 3 ? 0 : dots + 1;
}

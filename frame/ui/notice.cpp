/*
 * Shows notices and small dialogs, each as a modal frame loop drawn over a copy of the screen that
 * is taken on entry and deleted on exit; ShowSceneNotice alone draws over the live scene. Each
 * public entry that has a hook hands its text to the hook when one is set and shows nothing
 * itself. Notices close by the shared NoticeClosed rule, while AskYesNo and AskChoice answer 0
 * whenever QuitFlag is set at their end. AnimateValueChange runs at most 25 frames of a moving
 * gauge.
 */
#include "frame/ui/notice.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

namespace {

// A notice left alone closes at frame 199, its 200th.
const int kNoticeFrames = 200;

int IsAbsent(const char* text) { return std::strcmp(text, "0") == 0 ? 1 : 0; }

int TextWidth(const char* text, int font) {
  return MeasureTextWidth(text, static_cast<int>(std::strlen(text)), font);
}

// A notice closes on a click of either button, Enter held, or by itself.
int NoticeClosed(int frame) {
  if (WasMouseClicked(0, kClickOnce) || WasMouseClicked(1, kClickOnce)) return 1;
  if (WasKeyPressed(kSlotEnter, 0)) return 1;
  return frame + 1 >= kNoticeFrames ? 1 : 0;
}

// The text box notices; frozen 1 draws over a copy, 0 over the live scene.
void RunTextNotice(const char* text, int frozen) {
  // -1 marks that no copy was made, so the final DeleteImage is skipped for the live-scene form.
  int copy = frozen ? CreateFrozenScreen() : -1;
  for (int frame = 0; BeginFrame(0, 5); frame++) {
    if (frozen) {
      DrawFrozenScreen(copy);
    } else {
      DrawSceneBackground();
    }
    DrawTextBox(-1, -1, text, 50, 255, 255, 255, NormalFont);
    EndFrame();
    if (NoticeClosed(frame)) break;
  }
  if (copy != -1) DeleteImage(copy);
}

}  // namespace

void (*NoticeHook)(const char* text) = nullptr;

// With a hook set the notice is handed over and no screen copy is made.
void ShowNotice(const char* text) {
  if (NoticeHook != nullptr) {
    NoticeHook(text);
    return;
  }
  int copy = CreateFrozenScreen();
  int t = TextWidth(text, NormalFont);
  // Centres the t + 50 wide window on x 400, since (750 - t) / 2 + (t + 50) / 2 = 400. Example: t
  // 200 gives x 275, a window from 275 to 525.
  int x = (750 - t) / 2;
  for (int frame = 0; BeginFrame(0, 5); frame++) {
    DrawFrozenScreen(copy);
    DrawWindowFrame(x, 275, t + 50, 50, -1);
    DrawColoredText(x + 15, 292, text, 255, 255, 255, NormalFont);
    EndFrame();
    if (NoticeClosed(frame)) break;
  }
  if (copy != -1) DeleteImage(copy);
}

void (*TextNoticeHook)(const char* text) = nullptr;

void ShowTextNotice(const char* text) {
  if (TextNoticeHook != nullptr) {
    TextNoticeHook(text);
    return;
  }
  RunTextNotice(text, 1);
}

void ShowSceneNotice(const char* text) { RunTextNotice(text, 0); }

int (*AskYesNoHook)(const char* text) = nullptr;

// Keys answer without a sound, and a left click away from both items is ignored.
int AskYesNo(const char* text) {
  if (AskYesNoHook != nullptr) return AskYesNoHook(text);
  int copy = CreateFrozenScreen();
  int t = TextWidth(text, NormalFont);
  int x = (750 - t) / 2;
  MoveMouse(x + 55, 315);
  int answer = 0;
  while (BeginFrame(0, 5)) {
    DrawFrozenScreen(copy);
    DrawWindowFrame(x, 255, t + 50, 90, -1);
    DrawColoredText(x + 15, 280, text, 255, 255, 255, NormalFont);
    int hovered = 0;
    if (DrawTextItem(x + 25, 310, "はい", 0)) hovered = 1;
    if (DrawTextItem(x + 75, 310, "いいえ", 0)) hovered = 2;
    EndFrame();
    if (WasMouseClicked(0, kClickOnce) && hovered != 0) {
      PlayUiSound(kSoundDecide);
      answer = hovered == 1 ? 1 : 0;
      break;
    }
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      answer = 0;
      break;
    }
    if (WasKeyPressed(kSlotSpace, 1)) {
      answer = 0;
      break;
    }
    if (WasKeyPressed(kSlotEnter, 1)) {
      answer = 1;
      break;
    }
  }
  if (copy != -1) DeleteImage(copy);
  // A quit during the loop turns any answer into 0.
  return QuitFlag != 0 ? 0 : answer;
}

int (*AskChoiceHook)(const char* option1, const char* option2) = nullptr;

// Answers the clicked option's position among the three arguments, absent ones counted, so option3
// answers 3 even when option2 is "0". The hook receives only the first two options.
int AskChoice(const char* title, const char* option1, const char* option2, const char* option3) {
  if (AskChoiceHook != nullptr) return AskChoiceHook(option1, option2);
  const char* options[3] = {option1, option2, option3};
  int copy = CreateFrozenScreen();
  int hasTitle = !IsAbsent(title);
  // Widths come from byte lengths of all texts, absent ones included as one byte.
  int longest = static_cast<int>(std::strlen(title));
  int present = 0;
  for (const char* option : options) {
    int length = static_cast<int>(std::strlen(option));
    if (length > longest) longest = length;
    if (!IsAbsent(option)) present++;
  }
  // Halves the longest byte length, multiplies by the font's unit width and adds 50. Example: 20
  // bytes with a 16 pixel unit give 16 * 10 + 50 = 210. Height is 25, plus 30 with a title and 25
  // per present option, and the box is centred in 800 by 544.
  int width = MeasureUnitWidth(NormalFont) * (longest / 2) + 50;
  int height = 25 + (hasTitle ? 30 : 0) + 25 * present;
  int x = (800 - width) / 2;
  int y = (544 - height) / 2;
  MoveMouse(x + 30, y + 55);
  int answer = 0;
  while (BeginFrame(0, 5)) {
    DrawFrozenScreen(copy);
    DrawWindowFrame(x, y, width, height, -1);
    if (hasTitle) DrawColoredText(x + 15, y + 15, title, 255, 255, 255, NormalFont);
    int rowY = y + (hasTitle ? 45 : 15);
    int hovered = 0;
    for (int i = 0; i < 3; i++) {
      if (IsAbsent(options[i])) continue;
      if (DrawTextItem(x + 20, rowY, options[i], 0)) hovered = i + 1;
      rowY += 25;
    }
    EndFrame();
    // The right click is tested first and cancels wherever the pointer is, but sounds only over an
    // option.
    if (WasMouseClicked(1, kClickOnce)) {
      if (hovered != 0) PlayUiSound(kSoundCancel);
      answer = 0;
      break;
    }
    if (WasMouseClicked(0, kClickOnce) && hovered != 0) {
      PlayUiSound(kSoundDecide);
      answer = hovered;
      break;
    }
  }
  if (copy != -1) DeleteImage(copy);
  return QuitFlag != 0 ? 0 : answer;
}

// The window widens by 10 pixels for each digit of max from 3 to 6 digits.
void AnimateValueChange(int start, int max, int delta, int r, int g, int b) {
  int copy = CreateFrozenScreen();
  int width = 260;
  if (max >= 100 && max < 1000) width = 270;
  if (max >= 1000 && max < 10000) width = 280;
  if (max >= 10000 && max < 100000) width = 290;
  if (max >= 100000 && max < 1000000) width = 300;
  int x = (800 - width) / 2;

  // Hundredths, in 64 bits: funds times 100 do not fit in 32.
  int64_t top = int64_t{max} * 100;
  int64_t shown = int64_t{start} * 100;
  int64_t target = (int64_t{start} + delta) * 100;
  // delta * 100 / 20 is exactly delta * 5, so 20 steps land on the target. Example: start 50,
  // delta 30, max 100 give shown 5000, step 150 and 8000 after 20 frames.
  int64_t step = int64_t{delta} * 100 / 20;
  // The gauge takes 32-bit values; scale both alike when they are larger.
  int64_t gaugeScale = 1;
  while (top / gaugeScale > INT_MAX) gaugeScale *= 10;
  // Scaling example: a top of 5,000,000,000 exceeds INT_MAX, so gaugeScale becomes 10 and the
  // gauge gets 500,000,000. The start is clamped to 0..top, and so is every later value, so the
  // gauge never leaves its range.
  if (shown < 0) shown = 0;
  if (shown > top) shown = top;

  // Frames 20 to 24 hold the target on screen. Any click or Enter ends the animation early, and so
  // does the frame loop stopping.
  for (int frame = 0; frame < 25 && BeginFrame(0, 5); frame++) {
    DrawFrozenScreen(copy);
    DrawBlendedBox(0, 0, 800, 600, MakeColor(255, 255, 255), 0, 3, 50);
    DrawWindowFrame(x, 270, width, 60, -1);
    DrawGauge(x + 15, 285, 200, 30, 240, r, g, b, 0, static_cast<int>(shown / gaugeScale),
              static_cast<int>(top / gaugeScale));
    // The number shows whole units, dropping the hundredths.
    DrawColoredNumber(x + 220, 288, static_cast<int>(shown / 100), 255, 255, 255, LargeFont);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce) || WasMouseClicked(0, kClickOnce) ||
        WasKeyPressed(kSlotEnter, 1))
      break;
    if (frame < 20) {
      shown += step;
      // Every third frame plays a sound chosen by the sign of delta until the target is reached.
      if (frame % 3 == 0 && shown != target) PlayUiSound(delta > 0 ? 0 : 17);
    } else {
      shown = target;
    }
    if (shown < 0) shown = 0;
    if (shown > top) shown = top;
  }
  if (copy != -1) DeleteImage(copy);
}

// snprintf cuts a long file name so the text fits the 96 byte buffer.
void ShowBrokenSetNotice(const char* file, const char* otherwise) {
  if (file == nullptr) {
    ShowNotice(otherwise);
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s.datが壊れています", file);
  ShowNotice(text);
}

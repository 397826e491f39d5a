/*
 * Runs a per-frame loop that edits the window tint live in Settings through three slider rows, a
 * random button, a confirm button and an opacity entry. The starting colour and opacity are saved
 * on entry. A right click restores them and leaves, while Decide leaves with the edits kept. The
 * sliders show a local value array, which each frame with the left button held copies into
 * Settings.
 */
#include "frame/ui/color_dialog.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

namespace {

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

enum ColorItem {
  kItemNone = 0,  // 1..3: the red, green and blue rows
  kItemRandom = 4,
  kItemDecide = 5,
  kItemAlpha = 6,
};

const int kRowY[3] = {20, 60, 100};

}  // namespace

void RunWindowColorDialog() {
  int pressX = MousePosition[0], pressY = MousePosition[1];
  int savedColor[3] = {Settings.WindowColor[0], Settings.WindowColor[1], Settings.WindowColor[2]};
  int savedAlpha = Settings.WindowAlpha;
  int value[3];
  // The sliders start clamped to 1..255, while later edits clamp to 0..255.
  for (int i = 0; i < 3; i++) value[i] = Clamp(savedColor[i], 1, 255);
  Sleep(100);
  if (Settings.MouseMoveOff == 0) SetMousePosition(20, 20);

  static const char* const kLabels[3] = {"Ｒ　", "Ｇ　", "Ｂ　"};
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawWindowFrame(0, 0, 400, 170, -1);
    int hovered = kItemNone;
    for (int i = 0; i < 3; i++) {
      int row = kRowY[i];
      if (DrawTextItem(20, row + 5, kLabels[i], 0)) hovered = i + 1;
      DrawNumberItem(60, row + 5, value[i], -1);
      SetDrawBrightness(Settings.WindowColor[0], Settings.WindowColor[1], Settings.WindowColor[2]);
      DrawImagePartStretched(2, 106, row + 13, 0, 28, 114, 6, 255, BarImage, 0, 255, 6, 0);
      // The knob's x is value + 100, so the slider spans 100..355.
      DrawImagePart(4, value[i] + 100, row, 0, 0, 16, 28, 255, BarImage, 0);
      SetDrawBrightness(255, 255, 255);
    }
    if (DrawTextItem(25, 135, "自動", 0)) hovered = kItemRandom;
    if (DrawTextItem(85, 135, "決定", 0)) hovered = kItemDecide;
    if (DrawTextItem(300, 135, "透明度", 0)) hovered = kItemAlpha;
    DrawNumberItem(360, 135, Settings.WindowAlpha, -1);
    PresentScreen();

    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      for (int i = 0; i < 3; i++) Settings.WindowColor[i] = savedColor[i];
      Settings.WindowAlpha = savedAlpha;
      return;
    }
    if (WasMouseClicked(0, kClickHeld)) {
      pressX = MousePosition[0];
      pressY = MousePosition[1];
      if (hovered >= 1 && hovered <= 3) {
        value[hovered - 1] = InputNumber(value[hovered - 1], 255);
        // Quitting during the number entry leaves without restoring the saved colour.
        if (QuitFlag != 0) return;
      }
      for (int i = 0; i < 3; i++) {
        int top = kRowY[i] + 3;
        if (pressX >= 106 && pressX <= 381 && pressY >= top && pressY <= top + 20) {
          // A press on a bar row sets the value from x: x 131 gives 20, and x 381 gives 270, which
          // the clamp below makes 255.
          value[i] = pressX - 111;
        }
      }
      for (int i = 0; i < 3; i++) {
        value[i] = Clamp(value[i], 0, 255);
        Settings.WindowColor[i] = value[i];
      }
    }
    if (WasMouseClicked(0, kClickOnce)) {
      if (hovered == kItemRandom) {
        PlayUiSound(kSoundDecide);
        // The random values reach Settings only when the held-button branch runs on a later frame.
        for (int i = 0; i < 3; i++) value[i] = RollRandom(255);
      } else if (hovered == kItemAlpha) {
        // Opacity 0 is accepted here; KeepSettingsInRange treats it as out of range and falls back
        // on colour and opacity together.
        Settings.WindowAlpha = Clamp(InputNumber(Settings.WindowAlpha, 255), 0, 255);
        if (QuitFlag != 0) return;
      } else if (hovered == kItemDecide) {
        PlayUiSound(kSoundDecide);
        return;
      }
      // After an entry or a random pick, the pointer goes back to where the button was last
      // pressed.
      if (hovered != kItemNone && hovered != kItemDecide) MoveMouse(pressX, pressY);
    }
  }
}

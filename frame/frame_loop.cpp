/*
 * Holds the frame loop's shared state: key slots, mouse buttons, the cached pointer position, the
 * play clock, two hooks and FramelessMode. PollFrame gates every frame: it waits kFrameInterval ms
 * after FrameTick, pumps messages, ticks the clocks and reads input, and BeginFrame and
 * RunSceneFrames poll it with sleeps in between. Press tests block in two steps: a once-mode test
 * arms PendingHold, UpdateInput moves it into Hold, and Hold drops only while the key or button is
 * up.
 */
#include "frame/frame_loop.h"

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

KeySlot KeySlots[kKeySlotCount];
MouseButton MouseButtons[kMouseButtonCount];
int32_t MousePosition[2];
struct PlayClock PlayClock;
int (*EffectWaitOverHook)(int count) = nullptr;
void (*SceneFrameDoneHook)() = nullptr;
int32_t FramelessMode = 0;

namespace {

struct KeyBinding {
  int slot;
  int code;
};

// Slot 6 and slots 31 to 49 get no binding and keep KeyCode 0, so IsSlotKeyDown never reports them
// down.
const KeyBinding kKeyBindings[] = {
    {0, kKeyLShift}, {1, kKeyRShift}, {2, kKeySpace}, {3, kKeyEnter}, {4, kKeyHome},
    {5, kKeyEnd},    {7, kKeyLeft},   {8, kKeyRight}, {9, kKeyUp},    {10, kKeyDown},
    {11, kKey1},     {12, kKey2},     {13, kKey3},    {14, kKey4},    {15, kKey5},
    {16, kKey6},     {17, kKey7},     {18, kKey8},    {19, kKey9},    {20, kKey0},
    {21, kKeyZ},     {22, kKeyX},     {23, kKeyC},    {24, kKeyV},    {25, kKeyBackspace},
    {26, kKeyMinus}, {27, kKeyA},     {28, kKeyS},    {29, kKeyD},    {30, kKeyF},
};
static_assert(sizeof kKeyBindings / sizeof kKeyBindings[0] == 30);

constexpr int kMaxHours = 999;
const uint32_t kBlack = 0;

int IsSlotKeyDown(const KeySlot& slot) { return slot.KeyCode != 0 && IsKeyDown(slot.KeyCode) == 1; }

int IsButtonDown(int button) {
  int mask = button == 0 ? kMouseLeft : kMouseRight;
  return (GetMouseButtons() & mask) ? 1 : 0;
}

// Entry 0 is never written by RegisterSceneBackground, so the black mode always falls back to
// DrawBlackScreen.
SceneBackgroundDrawer gBackgrounds[kBackgroundModeCount];

// Pacing and the start of a frame; -1 when the pump failed.
int PollFrame(int flags) {
  if (GetTickCount() - FrameTick < kFrameInterval) return 0;
  FrameTick = GetTickCount();
  if (PumpWindowMessages() == -1) {
    // A failed pump sets QuitFlag so every enclosing loop ends, and nothing of this frame is
    // drawn.
    QuitFlag = 1;
    return -1;
  }
  if (!(flags & kFrameSkipClocks)) TickClocks();
  if (!(flags & kFrameSkipInput)) UpdateInput();
  if (!(flags & kFrameKeepFont)) {
    CurrentFont = NormalFont;
    CurrentTextColour = MakeColor(255, 255, 255);
  }
  SelectDrawTarget(kBackBuffer);
  return 1;
}

}  // namespace

void ResetInputState() {
  for (auto& b : MouseButtons) b = MouseButton{};
  for (auto& k : KeySlots) k = KeySlot{};
  for (const auto& binding : kKeyBindings) KeySlots[binding.slot].KeyCode = binding.code;
}

void ResetPlayClock() {
  LocalTime now{};
  GetLocalTime(&now);
  PlayClock = {};
  // Taking the current second keeps the first TickClocks from counting a second that has not yet
  // passed.
  PlayClock.LastSecond = now.second;
  PlayClock.InUse = 1;
}

void UpdateInput() {
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  MousePosition[0] = x;
  MousePosition[1] = y;

  // Buttons: the block is lowered before a pending block moves in, so a
  // counted click blocks its button for at least the next frame.
  int buttons = GetMouseButtons();
  // Example: a click counted in frame N sets PendingHold to 1; in frame N+1 a released button
  // finds Hold still 0, then Hold becomes 1, so the button stays blocked there; in N+2 it drops to
  // 0. A button held down keeps Hold at 1 until it is let go.
  if (!(buttons & kMouseLeft) && MouseButtons[0].Hold > 0) --MouseButtons[0].Hold;
  if (!(buttons & kMouseRight) && MouseButtons[1].Hold > 0) --MouseButtons[1].Hold;
  for (int i = 0; i < 2; ++i) {
    if (MouseButtons[i].PendingHold > 0) {
      MouseButtons[i].Hold = MouseButtons[i].PendingHold;
      MouseButtons[i].PendingHold = 0;
    }
  }

  // Keys: the pending block moves in first, then a released key frees it.
  for (auto& slot : KeySlots) {
    if (slot.PendingHold > 0) {
      slot.Hold = slot.PendingHold;
      slot.PendingHold = 0;
    }
    // The pending block moves in before this test, so a key let go by the next frame is free again
    // one frame sooner than a mouse button.
    if (slot.Hold > 0 && !IsSlotKeyDown(slot)) --slot.Hold;
  }
}

int WasMouseClicked(int button, int mode) {
  if (button < 0 || button > 1) return 0;
  int x = MousePosition[0], y = MousePosition[1];
  // A pointer off the screen never clicks; the button state is read now, while the position is the
  // one cached by UpdateInput.
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
  MouseButton& b = MouseButtons[button];
  // Once per press: blocked from the next frame on, and within this frame
  // once a test has counted it (a caller after a dialog sees no new press).
  if (mode == 1 && (b.Hold >= 1 || b.PendingHold >= 1)) return 0;
  if (!IsButtonDown(button)) return 0;
  // Mode 0 neither checks nor arms a block, so it answers 1 on every frame the button is down.
  if (mode == 1) b.PendingHold = 1;
  return 1;
}

int WasKeyPressed(int slot, int mode) {
  if (slot < 0 || slot >= kKeySlotCount) return 0;
  KeySlot& k = KeySlots[slot];
  if (mode == 1 && (k.Hold >= 1 || k.PendingHold >= 1)) return 0;
  if (!IsSlotKeyDown(k)) return 0;
  if (mode == 1) k.PendingHold = 1;
  return 1;
}

void TickClocks() {
  LocalTime now{};
  GetLocalTime(&now);
  PlayClock.Year = now.year;
  PlayClock.Month = now.month;
  PlayClock.Day = now.day;
  PlayClock.Hour = now.hour;
  PlayClock.Minute = now.minute;
  // The counts come from save and system files: each stops at its top.
  if (now.second != PlayClock.LastSecond) {
    if (PlayClock.Seconds < INT32_MAX) ++PlayClock.Seconds;
    PlayClock.LastSecond = now.second;
  }
  if (PlayClock.Seconds >= 60) {
    if (PlayClock.Minutes < INT32_MAX) ++PlayClock.Minutes;
    PlayClock.Seconds = 0;
    // Each minute of play also counts toward SystemRecord's total, which rolls into its own hours
    // below.
    if (SystemRecord.TotalMinutes < INT32_MAX) ++SystemRecord.TotalMinutes;
  }
  if (PlayClock.Minutes >= 60) {
    if (PlayClock.Hours < kMaxHours) ++PlayClock.Hours;
    PlayClock.Minutes = 0;
  }
  if (PlayClock.Hours > kMaxHours) PlayClock.Hours = kMaxHours;
  if (SystemRecord.TotalMinutes >= 60) {
    SystemRecord.TotalMinutes = 0;
    if (SystemRecord.TotalHours < kMaxHours) ++SystemRecord.TotalHours;
  }
  if (SystemRecord.TotalHours > kMaxHours) SystemRecord.TotalHours = kMaxHours;
  AdvanceMusicPosition();
}

void DrawCursor() {
  if (Settings.Windowed == 1) return;
  // Type 2 keeps black transparent; the 32 by 32 cell at (0, 192) of the UI sheet is shifted 2
  // pixels up and left, so its pixel (2, 2) sits on the pointer.
  DrawImagePartRotated(2, MousePosition[0] - 2, MousePosition[1] - 2, 0, 192, 32, 32, 255,
                       UiSheetImage, 0, 0.0, 1.0);
}

void MoveMouse(int x, int y) {
  // With MouseMoveOff set nothing moves; otherwise the cache is updated at once so later tests in
  // this frame see the new place.
  if (Settings.MouseMoveOff != 0) return;
  SetMousePosition(x, y);
  MousePosition[0] = x;
  MousePosition[1] = y;
}

int RollRandom(int n) { return GetRandomUpTo(n); }

void RegisterSceneBackground(int mode, SceneBackgroundDrawer draw) {
  if (mode > kBackgroundBlack && mode < kBackgroundModeCount) gBackgrounds[mode] = draw;
}

void DrawBlackScreen() { DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, kBlack, 0, 0, 255); }

void DrawSceneDimming() {
  if (ScenarioState.DimBackground == 1) {
    DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, kBlack, 0, 1, 100);
  }
}

int DrawSceneBackground() {
  int result = 0;
  const bool known = BackgroundMode >= 0 && BackgroundMode < kBackgroundModeCount;
  if (known && gBackgrounds[BackgroundMode] != nullptr) {
    result = gBackgrounds[BackgroundMode]();
  } else {
    DrawBlackScreen();
  }
  // Drawers and DrawBlendedBox may leave a blend mode set; resetting it gives the next drawing a
  // known mode.
  SetDrawBlendMode(kBlendNone, 255);
  return result;
}

int AreFramesOff() { return QuitFlag != 0 || FramelessMode != 0 ? 1 : 0; }

// Example: count 3 draws three frames and answers 0, and count 0 still draws one. Counts -1 and
// -10 answer 1 for a left click or Enter and 0 for a right click or Space; -2 and -3 end after the
// first frame when no hook is set. Only those two inputs ever give 1; other negative counts run
// until QuitFlag.
int RunSceneFrames(int count) {
  if (FramelessMode != 0) return 0;
  int frames = 0;
  int waitOver = 0;
  for (;;) {
    int polled = PollFrame(kFrameKeepFont);
    if (polled < 0) return 0;
    if (polled > 0) {
      DrawSceneBackground();
      DrawCursor();
      PresentScreen();
      if (count == -1 || count == -10) {
        if (WasMouseClicked(0, kClickOnce)) return 1;
        if (WasMouseClicked(1, kClickOnce) || WasKeyPressed(kSlotSpace, 0)) return 0;
        if (WasKeyPressed(kSlotEnter, 0)) return 1;
      }
      if ((count == -2 || count == -3) &&
          (EffectWaitOverHook == nullptr || EffectWaitOverHook(count) == 1)) {
        waitOver = 1;
      }
      if (SceneFrameDoneHook != nullptr) SceneFrameDoneHook();
      ++frames;
      if (count >= 0 && frames >= count) return 0;
    }
    if (waitOver || QuitFlag == 1) return 0;
    Sleep(5);
  }
}

int BeginFrame(int flags, int sleepMs) {
  if (FramelessMode != 0) return 0;
  for (;;) {
    // Tested before every poll, so a loop started after quitting draws nothing; a negative sleepMs
    // becomes 0.
    if (QuitFlag == 1) return 0;
    int polled = PollFrame(flags);
    if (polled < 0) return 0;
    if (polled > 0) return 1;
    Sleep(static_cast<uint32_t>(sleepMs > 0 ? sleepMs : 0));
  }
}

void EndFrame() {
  DrawCursor();
  PresentScreen();
}

void RunBlankSceneLoop(int scene) {
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    EndFrame();
    // The scene is tested after drawing, so one frame is shown even when SceneId has already left.
    if (SceneId != scene) break;
  }
}

int CreateFrozenScreen() {
  int image = CreateBlankImage(kScreenWidth, kScreenHeight, 0);
  if (image == -1) return -1;
  CopyScreenToImage(0, 0, kScreenWidth, kScreenHeight, image, 1);
  return image;
}

void DrawFrozenScreen(int image) {
  DrawImagePart(0, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 255, image, 0);
}

// The frame loop's building blocks: pacing, input state and press tests,
// play clocks, the drawn cursor, the scene background and scene waits.
#pragma once

#include <cstdint>

// One watched key.
struct KeySlot {
  int32_t KeyCode;      // DirectInput code; 0 = no key
  int32_t Hold;         // block counter; 0 = free
  int32_t PendingHold;  // block armed this frame, moved into Hold by the next UpdateInput
};
// A test in mode 1 answers 0 while Hold or PendingHold is set: a press is
// counted once, also among the tests of one frame.
static_assert(sizeof(KeySlot) == 12);

struct MouseButton {
  int32_t Hold;
  int32_t PendingHold;
};
static_assert(sizeof(MouseButton) == 8);

constexpr int kKeySlotCount = 50;
constexpr int kMouseButtonCount = 10;

extern KeySlot KeySlots[kKeySlotCount];
extern MouseButton MouseButtons[kMouseButtonCount];
extern int32_t MousePosition[2];  // x, y read once per frame

// Key slots the screens test.
enum KeySlotIndex {
  kSlotLShift = 0,
  kSlotRShift = 1,
  kSlotSpace = 2,
  kSlotEnter = 3,
  kSlotHome = 4,
  kSlotEnd = 5,
  kSlotLeft = 7,
  kSlotRight = 8,
  kSlotUp = 9,
  kSlotDown = 10,
  kSlotDigit1 = 11,
  kSlotDigit0 = 20,
  kSlotZ = 21,
  kSlotX = 22,
  kSlotC = 23,
  kSlotV = 24,
  kSlotBackspace = 25,
  kSlotMinus = 26,
  kSlotA = 27,
  kSlotS = 28,
  kSlotD = 29,
  kSlotF = 30,
};

// The current game's play time (saved with a campaign).
struct PlayClock {
  int32_t Hours;       // at most 999
  int32_t Minutes;     // 0..59
  int32_t Seconds;     // 0..59
  int32_t LastSecond;  // wall-clock second seen by the last frame
  int32_t Year;        // local date and time of the last frame
  int32_t Month;
  int32_t Day;
  int32_t Hour;
  int32_t Minute;
  int32_t InUse;  // 1
};
static_assert(sizeof(PlayClock) == 40);
extern struct PlayClock PlayClock;

constexpr uint32_t kFrameInterval = 40;  // ms, at most 25 frames a second

// Clears every counter and binds the 30 keys.
void ResetInputState();
// Zeroes the play time and takes the wall-clock second from the local time.
void ResetPlayClock();

void UpdateInput();
// Modes of WasMouseClicked: once per press, or every frame while held.
constexpr int kClickHeld = 0;
constexpr int kClickOnce = 1;
int WasMouseClicked(int button, int mode);
int WasKeyPressed(int slot, int mode);
void TickClocks();
void DrawCursor();
void MoveMouse(int x, int y);
int RollRandom(int n);  // 0..n inclusive

// Draws the live scene of BackgroundMode over the whole screen; returns the
// depth view's hovered cell on the field map, else 0. Modes 1..4 draw what
// their subsystem registered; mode 0 and unregistered modes a black screen.
int DrawSceneBackground();
using SceneBackgroundDrawer = int (*)();  // returns the hovered cell or 0
void RegisterSceneBackground(int mode, SceneBackgroundDrawer draw);
// Pieces of the backgrounds: the black screen, and the dimming drawn over a
// scene while ScenarioState.DimBackground is 1.
void DrawBlackScreen();
void DrawSceneDimming();
// Frames of the live scene: count frames, or -1 until a click or key, or
// until the effect wait of -2 or -3 is over (EffectWaitOverHook).
int RunSceneFrames(int count);
// Registered by the effect engine: 1 when the wait of a count is over.
extern int (*EffectWaitOverHook)(int count);
// Registered by the map view: runs after every scene frame (the scroll clamp).
extern void (*SceneFrameDoneHook)();

// ---- frame loop
//
//   int copy = CreateFrozenScreen();         // or draw the live scene
//   while (BeginFrame(0, 5)) {
//     DrawFrozenScreen(copy);                // or DrawSceneBackground()
//     ...own content...
//     EndFrame();
//     ...act on clicks and keys, break when decided...
//   }
//   DeleteImage(copy);
//
// BeginFrame sleeps between polls until 40 ms have passed since FrameTick,
// then starts a frame: pump, clocks, input, normal font and white text, back
// buffer as target; it answers 1. It answers 0 when the loop must return:
// QuitFlag is set (also by a failed pump, in which case nothing is drawn).
constexpr int kFrameSkipClocks = 1;  // pop-up menu, number pad, 1 ms loops
constexpr int kFrameSkipInput = 2;   // progress window
constexpr int kFrameKeepFont = 4;    // scene waits leave font and colour alone
int BeginFrame(int flags, int sleepMs);
void EndFrame();  // cursor, then present

// Frames of the live scene until SceneId leaves scene or QuitFlag is set.
void RunBlankSceneLoop(int scene);

// Frameless play, for runs with nobody watching (the observer, the bench):
// while FramelessMode is 1, BeginFrame answers 0 and RunSceneFrames returns 0
// at once, without pumping, drawing, presenting or waiting for the clock, so
// every frame loop ends with the answer it gives when nothing was chosen
// (questions are declined). Unlike QuitFlag, the rules themselves are not cut
// short: battles are fought to their result and files are written.
extern int32_t FramelessMode;
// 1 when no frame will be shown: QuitFlag or FramelessMode is set.
int AreFramesOff();

// A frozen copy of the current back buffer (-1 when it cannot be made).
int CreateFrozenScreen();
void DrawFrozenScreen(int image);

// The loose globals of the main loop and the frame loop.
#pragma once

#include <cstdint>

// Scene numbers of SceneId (saves hold the numbers).
enum SceneNumber : int32_t {
  kSceneTurn = 1,       // the acting country's turn
  kSceneScheduler = 2,  // the turn scheduler
  kSceneDungeonEntry = 20,
  kSceneDungeon = 21,
  kSceneQuestStart = 30,
  kSceneQuestTown = 31,
  kSceneReturnToTitle = 50,
  kSceneTitle = 51,
  kSceneEnding = 52,
};

// What the scene background draws, by BackgroundMode.
enum BackgroundModeNumber : int32_t {
  kBackgroundBlack = 0,
  kBackgroundStrategyMap = 1,
  kBackgroundBattle = 2,
  kBackgroundDungeon = 3,
  kBackgroundQuestTown = 4,
};
constexpr int kBackgroundModeCount = 5;

extern int32_t SceneId;         // a SceneNumber; any other value runs nothing
extern int32_t QuitFlag;        // 1: every loop returns and the program ends
extern int32_t BackgroundMode;  // a BackgroundModeNumber
extern uint32_t FrameTick;      // GetTickCount() at the start of the last frame
extern int32_t CurrentCountry;  // country whose turn runs; 0 between turns

// Fonts, created at start-up.
extern int NormalFont;  // 14, thickness 0
extern int SmallFont;   // 10, 1
extern int LargeFont;   // 20, 2
extern int HugeFont;    // 25, 1
extern int TinyFont;    // 8, 0

// Font and colour of the text items; every modal loop resets them each frame.
extern int CurrentFont;
extern uint32_t CurrentTextColour;

// Common images, loaded once at start-up (-1 where a file did not load).
extern int WindowFrameImages[7];
extern int BarImage;
extern int MapTileImage;
extern int UiSheetImage;
extern int GradeImages[4];
extern int GaugeImages[3];
extern int FadeImages[3];
extern int WeaponImages[250];
extern int ItemIconImages[22];
extern int FaceIconImages[100];
extern int DigitImages[10];
// The common images and the resident effect images are decoded on their
// first use; this decodes share `part` (0 .. parts - 1) of them now, for
// set-ups with frames of their own to do it behind.
void DecodeCommonImages(int part, int parts);
// Decodes the common images menus and transitions draw (all but the
// effect images), in order, those not decoded yet, until `pixels` pixels
// are decoded (whole rows, at least one): an image larger than that is
// decoded in parts over several calls. 1 when none is left.
int DecodeCommonImagesAhead(int64_t pixels);
// The same for a list of images (handles of none skipped).
int DecodeImagesAhead(const int32_t* images, int count, int64_t pixels);
// The pixel bytes the two above have still to decode (each image's buffer
// rounded up as kept).
int64_t CommonImagesAheadBytes();
int64_t ImagesAheadBytes(const int32_t* images, int count);

// For a program started again in the same process after the platform was
// shut down (tests, benches): every handle the platform gave is gone, so the
// fonts, the common images, the sound effects, the effect images and the
// music channels go back to their start-up values (none loaded) instead of
// naming images made later under the same numbers.
void ForgetPlatformHandles();

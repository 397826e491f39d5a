// The loose globals of the main loop and the frame loop.
#pragma once

#include <cstdint>

extern int32_t SceneId;         // 1 turn, 2 scheduler, 20/21 dungeon, 30/31 quest, 50/51 title, 52 ending
extern int32_t QuitFlag;        // 1: every loop returns and the program ends
extern int32_t BackgroundMode;  // 0 black, 1 strategy map, 2 battle, 3 dungeon, 4 quest town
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

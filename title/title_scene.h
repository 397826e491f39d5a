// The title scene, the title flow of a new game and the return to the title.
#pragma once

#include <cstdint>

#include "title/scenario_start.h"

constexpr int kTitleImageCount = 7;  // gdata\tai00.bmp .. tai06.bmp

// The title flow's working record, made fresh by every run of the title.
struct TitleChoice {
  int32_t Scenario;  // 1..6; 0 before a choice
  int32_t PlayerCountry;
  NewCountryRequest NewCountry;  // all zero unless a new country was made
  int32_t Unused12[2];
  int32_t HardModeChosen;
  int32_t TitleImages[kTitleImageCount];  // 0 backdrop, 1 logo, 2..4 menu, 5..6 foot
};
static_assert(sizeof(TitleChoice) == 22 * 4);

void RunTitleScene();  // scene 51
void RunTitleFlow(TitleChoice* choice);
// The start of the chosen scenario for the chosen country, up to the scheduler.
void RunNewGame(TitleChoice* choice);
// Test set-ups that stand in for the title: run by RunNewGame once the world
// is set up, just before the opening story scenes (nullptr: nothing).
extern void (*NewGameReadyHook)();
void PlayTitleIntro(TitleChoice* choice);
// 1 when a new game was chosen and confirmed; 0 after a load or at quit.
int RunTitleMenu(TitleChoice* choice);
// mode 0 with the menu words, 1 without; the menu entry under the pointer, 1..3, or 0.
int DrawTitleScreen(TitleChoice* choice, int mode);
void ReturnToTitle();  // scene 50

// The title's cloud effects.
void StartTitleClouds();

// The ending of a won game (scene 52): the presentation in four stages over
// one backdrop, the registration of random characters, the clear counted and
// the system save; then the return to the title.
#pragma once

#include <cstdint>

void RunGameClearedScene();  // scene 52; leaves SceneId 50
// Loads the two backdrops, runs the four stages and releases them.
void RunEndingPresentation();
void ShowEndingTitle();      // 170 frames
void ShowEpilogue();         // 800 frames
void ShowChronicleScroll();  // until every line has risen and faded
void ShowPlayStatistics();   // 300 frames
void DrawEndingBackdrop();   // first in every frame of every stage

// What the ending needs of the higher libraries, filled by the game at start-up.
struct EndingHooks {
  void (*ClearEffects)();       // every effect record free
  void (*RunEffectLayer)(int);  // one layer of the effect engine
  void (*ReleaseDungeon)();     // what an exploration left loaded, the division left in place
};
extern struct EndingHooks EndingHooks;

constexpr int kEndingTitleFrames = 170;
constexpr int kEpilogueFrames = 800;
constexpr int kStatisticsFrames = 300;
constexpr int kEpilogueStrips = 20;
constexpr int kEndingPortraitSlot = 60;
constexpr int kEndingSound = 10;

// How an image of a stage is drawn in frame f: alpha (nothing is drawn below
// 1) and zoom in percent of its natural size.
struct EndingSprite {
  int Alpha;
  int Zoom;
};
// The title's letters: the upper line starts at frame 20, the lower at 40.
EndingSprite EndingTitleLetters(int f, int start);
// The title's black veil over the backdrop, frames 0-19 (alpha; 0 none).
int EndingTitleVeil(int f);
// Strip j (0..19) of the epilogue canvas.
int EpilogueStripAlpha(int f, int strip);
// The statistics panel and the portrait.
EndingSprite StatisticsSprite(int f);

// One line of the chronicle scroll.
struct ChronicleLine {
  char Text[256];
  int32_t X, Y, Timer, Brightness, Finished;
};
constexpr int kChronicleLineCap = 1000;
// The lines of the chronicle's entries in order, up to the first free one; the
// number made.
int BuildChronicleLines(ChronicleLine* lines);
// One frame of a line: drawn (when draw) and moved on. 1 while it is left to show.
int StepChronicleLine(ChronicleLine& line, int draw);

// The goal sentence of a scenario ("" outside 1..6) and line k (1..) of its
// epilogue with the sovereign's name joined in where it takes one; "" past
// the last line. The row of line k is EpilogueRow(scenario, k) (0 past it).
const char* ScenarioGoalText(int scenario);
int EpilogueLineCount(int scenario);
int EpilogueRow(int scenario, int k);
void ComposeEpilogueLine(char (&out)[256], int scenario, int k, const char* name);

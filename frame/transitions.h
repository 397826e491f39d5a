// Scene transitions: the out-half over a frozen copy, the in-half over the
// live scene, and the fade to black.
#pragma once

#include <cstdint>

// Kind 0..8 drawn by the last PlayTransitionOut; its in-half plays next.
extern int32_t TransitionKind;

constexpr int kTransitionFrames = 20;
constexpr int kTransitionKinds = 9;

void PlayTransitionOut();
// The out-half with work behind it, as PlayTransitionInWith: share(n) runs
// after the out-half's frame n until it returns false, what is left after
// the last frame.
void PlayTransitionOutWith(bool (*share)(int n));
void PlayTransitionIn();
// The in-half with work behind it: share(n) runs after the in-half's frame n
// until it returns false; what is left runs after the last frame (at once
// when transitions are off).
void PlayTransitionInWith(bool (*share)(int n));

// The halves, 20 frames each. Out-halves cover a frozen copy of the screen,
// in-halves uncover the live scene (DrawSceneBackground).
void FadeOutToBlack();
void FadeInFromBlack();
void WipeOutStrips(int direction);  // 0 from the left, 1 right, 2 top, 3 bottom
void WipeInStrips(int direction);
void DissolveOutLines(int columns);  // 0 rows, 1 columns
void DissolveInLines(int columns);
void DissolveOutBlocks();
void DissolveInBlocks();
void IrisOut();
void IrisIn();

// One half by kind: the out-half when out is 1, else the in-half.
void PlayTransitionHalf(int kind, int out);

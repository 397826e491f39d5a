#include "frame/transitions.h"

// TODO(stub): no transition kinds yet; the scene changes at once.
void PlayTransitionOut() {}
// TODO(stub): no transition kinds yet; the scene changes at once.
void PlayTransitionIn() {}
// TODO(stub): no fade yet; the next scene draws over the screen.
void FadeOutToBlack() {}

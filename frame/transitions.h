// Scene transitions: the out-half over a frozen copy, the in-half over the
// live scene, and the fade to black.
#pragma once

void PlayTransitionOut();
void PlayTransitionIn();
void FadeOutToBlack();

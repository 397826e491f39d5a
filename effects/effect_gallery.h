// A looping gallery of generic sprites for the headless tool: every scale
// curve, closing and opening transition and pulse, the 90 tints, directed
// sprites and the disband burst. Runs until a click or Enter.
#pragma once

void RunEffectGallery();

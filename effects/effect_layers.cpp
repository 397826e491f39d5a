#include "effects/effect_layers.h"

// TODO(stub): no effect pool yet; the layers draw nothing.
void RunEffectLayer(int) {}
void RunSortedEffectLayer(int) {}
// TODO(stub): no effect pool yet, so nothing blocks.
int HasBlockingEffect() { return 0; }

// The effect layer runners.
#pragma once

void RunEffectLayer(int layer);     // 0..6: advance and draw one frame
void RunSortedEffectLayer(int key); // 5: layer 5 by y; 99: the reset pass
int HasBlockingEffect();            // 1 while an effect holds the scene (wait class 2)

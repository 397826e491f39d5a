// The effect layer runners and the dispatcher.
#pragma once

#include "effects/effect_record.h"

void RunEffectLayer(int layer);      // 0..6: each active record of the layer, in index order
void RunSortedEffectLayer(int key);  // 5: layer 5 by Y; 99: the reset pass
// The battle field's passes between its backdrop and its camera: layer 3,
// layer 5 by Y, layers 0, 2 and 4, then the reset pass.
void RunBattleEffectPasses();
// The battle's whole order without its backdrop and camera: layer 1, the
// passes above, layer 6.
void RunBattleFieldLayers();
int HasBlockingEffect();         // 1 while a record of wait class 2 is active
int HasLayerEffects(int layer);  // 1 while a record of that layer is active
// The scene waits: -2 is over when no record of class 2 is active, -3 when
// every active record has class 1 (other counts: at once).
int IsEffectWaitOver(int count);
// The scene's wait: over as IsEffectWaitOver says, or at once when no layer
// pass ran since the last frame's look (no record could ever finish).
int IsSceneEffectWaitOver(int count);

// The update-and-draw routine of one effect id.
using EffectRoutine = void (*)(Effect& e);
// Routines by EffectId 1..240 (row 0 stays empty).
extern EffectRoutine EffectRoutines[kLastEffectId + 1];
// Runs the record at CurrentEffectIndex; the drawing brightness is white afterwards.
void RunEffect();

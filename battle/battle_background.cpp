// The battle as the scene background.
#include "battle/battle_scene.h"
#include "effects/effect_layers.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "platform/platform.h"

// Draws the battle as the scene background: field picture, effect passes, camera, effect layer 6
// and caption in order, then restores full-screen clipping, returning 0.
int DrawBattleBackground() {
  DrawBattleFieldPicture();
  RunBattleEffectPasses();
  ApplyBattleCamera();
  RunEffectLayer(6);
  DrawBattleCaption();
  SetClipArea(0, 0, kScreenWidth, kScreenHeight);
  return 0;
}

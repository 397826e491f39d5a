// The battle as the scene background.
#include "battle/battle_scene.h"
#include "effects/effect_layers.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "platform/platform.h"

int DrawBattleBackground() {
  DrawBlackScreen();
  DrawImagePart(4, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 150, BattleScreenCopy, 0);
  DrawFrameVariant(150, 147, 500, 308, 200, 6);
  ClearBattleFocus();
  SetClipArea(160, 157, 640, 445);
  RunEffectLayer(1);
  DrawBattleBackdrop();
  RunBattleEffectPasses();
  ApplyBattleCamera();
  RunEffectLayer(6);
  DrawBattleCaption();
  SetClipArea(0, 0, kScreenWidth, kScreenHeight);
  return 0;
}

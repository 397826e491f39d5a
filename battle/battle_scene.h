// The pieces of the battle screen that the scene background draws.
#pragma once

extern int BattleUnderlayImage;  // screen copy taken when a drawn battle began

void DrawBattleBackdrop();
void ApplyBattleCamera();
void DrawBattleCaption();
void ClearBattleFocus();  // no status panel until an effect picks a unit
int DrawBattleBackground();  // the scene background of a battle

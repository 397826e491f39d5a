// The pieces of the battle screen that the scene background draws.
#pragma once

extern int BattleUnderlayImage;  // screen copy taken when a drawn battle began

void DrawBattleBackdrop();
void ApplyBattleCamera();
void DrawBattleCaption();
void ClearBattleFocus();  // no status panel until an effect picks a unit

// Frames of the battle scene: count frames, or -1/-2 until the effects let go;
// 1 when the player clicked or pressed Space or Enter meanwhile.
int RunBattleFrames(int count);
int DrawBattleBackground();  // the scene background of a battle

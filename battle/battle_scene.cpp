#include "battle/battle_scene.h"

#include "battle/battle_records.h"

int BattleUnderlayImage = -1;

// TODO(stub): the battle field draws nothing yet.
void DrawBattleBackdrop() {}
void ApplyBattleCamera() {}
void DrawBattleCaption() {}
void ClearBattleFocus() { BattleState.FocusedUnit = 0; }

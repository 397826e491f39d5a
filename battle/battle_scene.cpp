#include "battle/battle_scene.h"

int BattleUnderlayImage = -1;

// TODO(stub): the battle field draws nothing yet.
void DrawBattleBackdrop() {}
void ApplyBattleCamera() {}
void DrawBattleCaption() {}
// TODO(stub): BattleState.FocusedUnit := 0 once the battle record exists.
void ClearBattleFocus() {}

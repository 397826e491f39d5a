// Scripts that run the scheduler close the aide's phase notice it opens.
#pragma once

#include "frame/scenario_state.h"
#include "strategy/turn_scheduler.h"

// 1 when the next call of the scheduler starts the player's turn with the
// phase notice: strategy and exploration turns, and the first tactics pass.
inline int NextTurnOpensWithPhaseNotice() {
  if (PickNextCountry() != ScenarioState.PlayerCountry) return 0;
  int phase = ScenarioState.TurnPhase;
  return phase == 0 || phase == 2 || (phase == 1 && ScenarioState.PhasePassCount == 0);
}

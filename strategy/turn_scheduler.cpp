#include "strategy/turn_scheduler.h"

#include "frame/globals.h"
#include "model/scenario_state.h"

// TODO(stub): no countries to order yet; hands the turn to the player as the
// real scheduler does when it picks his country.
void ScheduleNextTurn() {
  CurrentCountry = ScenarioState.PlayerCountry;
  SceneId = 1;
}

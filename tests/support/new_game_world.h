// A scenario's world as a new game has it, for tests that start play on the
// generated data set without going through the title.
#pragma once

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "roster/roster_rules.h"
#include "strategy/organise.h"
#include "strategy/turn_scheduler.h"

// Loads map 1 and the scenario's files, sets the round's start and puts the
// player's sovereign's base in view.
inline void SetUpScenarioAsNewGame(int scenario, int player) {
  LoadMapFiles(1);
  LoadScenarioFiles(scenario);
  RelocateAllCharacters();
  RecalculateAllCharacters(1);
  ScenarioState.PlayerCountry = player;
  ScenarioState.ScenarioNumber = scenario;
  ScenarioState.TurnPhase = 0;
  ScenarioState.PhasePassCount = 0;
  ScenarioState.TimeOfDay = 4;
  ScenarioState.EventCycle = 1;
  RecountCountryResources(1);
  UpdateOrganisableClasses(1);
  ResetTurnProgress();
  int sovereign = Countries[player].Sovereign;
  if (IsCharacterId(sovereign) && IsBaseId(CharacterStates[sovereign].Base)) {
    CenterMapOnCell(Bases[CharacterStates[sovereign].Base].Cell);
  }
}

// The first open field cell (no base, division or water) past `cell` + 2;
// 0 when there is none.
inline int OpenCellNear(int cell) {
  for (int c = cell + 3; c < kMapCellCount; c++) {
    const MapCell& m = MapCells[c];
    if (m.Base == 0 && m.Division == 0 && m.Water == 0 && m.Terrain != 0) return c;
  }
  return 0;
}

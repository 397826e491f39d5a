// Word access to the scenario state (the words of ScenarioState).
#pragma once

#include <cstdint>

constexpr int kScenarioWordCount = 82;
enum ScenarioWordIndex {
  kScenarioTurnPhase = 1,  // 0 strategy, 1 tactics, 2 exploration, 3 end of round
  kScenarioPlayerCountry = 3,
  kScenarioTotalTurn = 4,
  kScenarioDimBackground = 9,
  kScenarioInDungeon = 13,
};

// The word; indexes outside 0..81 give a scratch word that reads 0.
int32_t& ScenarioWord(int word);

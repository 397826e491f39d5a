// The turn state and counters of the running game (also the layout of the
// scenario file szdata00.dat).
#pragma once

#include <cstdint>

struct ScenarioState {
  int32_t SaveStamp;  // written as 100 by every save
  int32_t TurnPhase;  // 0 strategy, 1 tactics, 2 exploration, 3 end of round
  int32_t PhasePassCount;
  int32_t PlayerCountry;
  int32_t TotalTurn;  // 1 at scenario start, at most 999
  int32_t AideId;
  int32_t ShopRestockCycle;  // 0..3
  int32_t SavedSceneId;
  int32_t SavedBackgroundMode;
  int32_t DimBackground;
  int32_t AllMembersManual;
  int32_t LastCommandedDivision;
  int32_t TimeOfDay;  // 0..14
  int32_t InDungeon;
  int32_t Reserved14;
  int32_t SavedMapViewMode;
  int32_t SavedMapScrollX;
  int32_t SavedMapScrollY;
  int32_t EventCycle;  // 0..9
  int32_t SavedProgress;
  int32_t ScenarioNumber;  // 1..6
  int32_t TechInvested[5];
  int32_t RevivalTurns;
  int32_t UnlimitedSteps;
  int32_t OperatedParty;
  int32_t QuestMode;
  int32_t PlayStatistics[10];  // war wins, war defeats, exploration wins, exploration defeats,
                               // saves, dismissals, common deaths, loads, unique and common battles
  int32_t HardMode;
  int32_t ActiveCharacterCount;
  int32_t Reserved42[38];
  int32_t Spare80[2];  // never cleared
};
static_assert(sizeof(ScenarioState) == 328);
constexpr int kScenarioStateClearedWords = 80;

// The global has the name of its type, like Settings: ScenarioState.TotalTurn.
extern struct ScenarioState ScenarioState;

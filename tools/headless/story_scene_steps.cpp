// The story set-ups of the campaign scenes: a real start of a chosen
// scenario and country, and the fall of the rival's country.
#include <cstdio>
#include <cstdlib>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/story_log.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "tools/headless/story_steps.h"

namespace {

int gScenario = 0, gCountry = 0, gTurn = 0;
int gRivalKept = 0;
bool gRivalTaken = false;

// A whole number of the text from *at to the next ':' or its end; false
// when there is none or it runs outside lo..hi.
bool Field(const char** at, int lo, int hi, int* out) {
  char* end = nullptr;
  long n = std::strtol(*at, &end, 10);
  if (end == *at || (*end != 0 && *end != ':') || n < lo || n > hi) return false;
  *out = static_cast<int>(n);
  *at = *end == ':' ? end + 1 : end;
  return true;
}

}  // namespace

bool ParseStartStep(const char* args) {
  const char* at = args;
  gTurn = 0;
  if (!Field(&at, 1, 3, &gScenario) || !Field(&at, 1, kMaxCountryId - 1, &gCountry)) return false;
  if (*at == 0) return at[-1] != ':';
  return Field(&at, 1, 998, &gTurn) && *at == 0;
}

void RunStartStep() {
  if (!StartStoryGame(gScenario, gCountry, true)) {
    if (QuitFlag == 0) {
      std::fprintf(stderr, "start: scenario %d has no country %d to play\n", gScenario, gCountry);
      QuitFlag = 1;
    }
    return;
  }
  if (gTurn > 0) ScenarioState.TotalTurn = gTurn;
}

void RunRivalStep() {
  constexpr int kPlayer = 7, kRival = 14;
  gRivalKept = 0;
  gRivalTaken = false;
  if (!StartStoryGame(3, kPlayer)) return;
  gRivalKept = KeepLastBase(kPlayer, kRival, "rival");
}

void RivalPlayerTurn() {
  if (gRivalTaken || gRivalKept == 0 || ScenarioState.TurnPhase != 1) return;
  gRivalTaken = true;
  int division = 0;
  for (int d = 1; d <= kMaxDivisionId && division == 0; d++) {
    if (Divisions[d].Country == ScenarioState.PlayerCountry && Divisions[d].Members[0] > 0)
      division = d;
  }
  TakeBaseFromBeside(division, gRivalKept, "rival");
  int p53 = FindCharacterByPersonalId(53);
  StoryLog("rival base=%d owner=%d char=P53 country=%d", gRivalKept, Bases[gRivalKept].Owner,
           CharacterStates[p53].Country);
}

#include "tools/headless/story_steps.h"

#include <cstdio>
#include <cstring>

#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "strategy/field_actions.h"
#include "strategy/movement.h"
#include "strategy/recruit.h"
#include "strategy/turn_scheduler.h"
#include "title/title_scene.h"

namespace {

const StoryStep kSteps[] = {
    {"last-base", "last-base", nullptr, RunLastBaseStep, LastBasePlayerTurn},
};

const StoryStep* gSelected = nullptr;
bool gEndTurns = false;
bool gStepRan = false;
SceneHandler gTitle = nullptr;
SceneHandler gTurn = nullptr;

SceneHandler& HandlerOf(int scene) {
  for (int i = 0; i < kSceneHandlerCount; ++i) {
    if (SceneDispatchOrder[i] == scene) return SceneHandlers[i];
  }
  static SceneHandler none = nullptr;
  return none;
}

// The step once, then the title as usual.
void RunStepOrTitle() {
  if (!gStepRan) {
    gStepRan = true;
    gSelected->Run();
    return;
  }
  if (gTitle) gTitle();
}

void RunTurnWithSteps() {
  const int country = CurrentCountry;
  const bool player = IsCountryId(country) && country == ScenarioState.PlayerCountry;
  if (player && gSelected && gSelected->PlayerTurn) {
    gSelected->PlayerTurn();
    if (SceneId != kSceneTurn || QuitFlag == 1) return;
  }
  const int phase = ScenarioState.TurnPhase;
  if (player && gEndTurns && (phase == 0 || phase == 1)) {
    EndPlayerTurn();
    return;
  }
  if (gTurn) gTurn();
}

int IsTownOrCastleCell(int cell) {
  if (!IsMapCell(cell) || cell <= 0) return 0;
  const int t = MapCells[cell].Terrain;
  return t == 8 || t == 10;
}

int gKept = 0;
bool gTaken = false;

// A free land cell near the base's, plains first; 0 when none.
int FreeCellBeside(int cell) {
  const int row = cell / kMapColumns, col = cell % kMapColumns;
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 1; r <= 3; ++r) {
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          const int y = row + dy, x = col + dx;
          if (y < 1 || y >= kMapRows - 1 || x < 1 || x >= kMapColumns - 1) continue;
          const int c = y * kMapColumns + x;
          const MapCell& m = MapCells[c];
          if (m.Base != 0 || m.Division != 0 || m.Water != 0) continue;
          if (pass == 0 ? m.Terrain != 1 : GetCellMoveCost(c, 0) <= 0) continue;
          return c;
        }
      }
    }
  }
  return 0;
}

}  // namespace

const StoryStep* StorySteps(int* count) {
  *count = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
  return kSteps;
}

bool SelectStoryStep(const char* text) {
  const char* colon = std::strchr(text, ':');
  const size_t length = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
  const char* args = colon ? colon + 1 : "";
  for (const StoryStep& step : kSteps) {
    if (std::strlen(step.Name) != length || std::strncmp(step.Name, text, length) != 0) continue;
    if (step.Parse ? !step.Parse(args) : colon != nullptr) return false;
    gSelected = &step;
    return true;
  }
  return false;
}

const StoryStep* SelectedStoryStep() { return gSelected; }

std::string StoryStepUsage() {
  std::string out;
  for (const StoryStep& step : kSteps) out += std::string("  ") + step.Usage + "\n";
  return out;
}

void InstallStorySteps(bool endTurns) {
  gEndTurns = endTurns;
  gStepRan = false;
  if (gSelected) {
    SceneHandler& title = HandlerOf(kSceneTitle);
    gTitle = title;
    title = RunStepOrTitle;
  }
  if (gSelected || endTurns) {
    SceneHandler& turn = HandlerOf(kSceneTurn);
    gTurn = turn;
    turn = RunTurnWithSteps;
  }
}

bool StartStoryGame(int scenario, int country) {
  TitleChoice choice{};
  choice.Scenario = scenario;
  choice.PlayerCountry = country;
  RunNewGame(&choice);
  return QuitFlag == 0 && SceneId == kSceneScheduler;
}

void RunLastBaseStep() {
  constexpr int kPlayer = 1, kFoe = 9;
  gKept = 0;
  gTaken = false;
  if (!StartStoryGame(1, kPlayer)) return;
  const int sovereign = Countries[kFoe].Sovereign;
  const int home = IsCharacterId(sovereign) ? CharacterStates[sovereign].Base : 0;
  if (IsBaseId(home) && Bases[home].Owner == kFoe && IsTownOrCastleCell(Bases[home].Cell)) {
    gKept = home;
  }
  for (int b = 1; b <= kMaxBaseId && gKept == 0; ++b) {
    if (Bases[b].Owner == kFoe && IsTownOrCastleCell(Bases[b].Cell)) gKept = b;
  }
  if (gKept == 0) {
    std::fprintf(stderr, "last-base: country %d holds no town or castle\n", kFoe);
    QuitFlag = 1;
    return;
  }
  // The others pass to the player as a taking would leave them.
  for (int b = 1; b <= kMaxBaseId; ++b) {
    if (b == gKept || Bases[b].Owner != kFoe || !IsTownOrCastleCell(Bases[b].Cell)) continue;
    EvacuateCapturedBase(kPlayer, kFoe, b);
    Bases[b].Owner = kPlayer;
  }
  RecountCountryResources(0);
  int recruited = 0;
  for (int c = 1; c <= kMaxCharacterId && recruited < 2; ++c) {
    const CharacterState& s = CharacterStates[c];
    if (CharacterProfiles[c].Kind != 1 || s.Status <= 0 || s.Country != 0) continue;
    recruited += RecruitUnique(kPlayer, c, 1);
  }
  if (recruited < 2) std::fprintf(stderr, "last-base: %d random characters hired\n", recruited);
}

void LastBasePlayerTurn() {
  if (gTaken || gKept == 0 || ScenarioState.TurnPhase != 1) return;
  gTaken = true;
  const int cell = Bases[gKept].Cell;
  const int beside = FreeCellBeside(cell);
  if (beside == 0 || !IsDivisionId(1) || Divisions[1].Country != ScenarioState.PlayerCountry) {
    std::fprintf(stderr, "last-base: division 1 cannot reach base %d\n", gKept);
    return;
  }
  if (Divisions[1].Status == kDivisionInBase) PlaceDivisionOnField(1, beside);
  OccupyBase(1, cell);
}

int LastBaseKept() { return gKept; }

/*
 * Holds a table of named story set-ups chosen from command-line text, plus the helpers those
 * set-ups share. SelectStoryStep must run first: it parses the text and stores the chosen row.
 * InstallStorySteps then overwrites the title and turn scene handlers with wrappers and saves the
 * originals, so each wrapper can fall through to them. The title wrapper runs the step once. The
 * turn wrapper calls the step's PlayerTurn hook at each player turn and, with end-turns on, ends
 * the player's turn itself. StartStoryGame, KeepLastBase and TakeBaseFromBeside are called from
 * the step bodies here and in the other step files.
 */
#include "tools/headless/story_steps.h"

#include <cstdio>
#include <cstring>

#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "story/story_scenes.h"
#include "strategy/field_actions.h"
#include "strategy/movement.h"
#include "strategy/recruit.h"
#include "strategy/turn_scheduler.h"
#include "title/title_scene.h"

namespace {

// A step's name is matched whole against the text before the first ':'. A row with no Parse
// rejects any text that has a colon.
const StoryStep kSteps[] = {
    {"last-base", "last-base", nullptr, RunLastBaseStep, LastBasePlayerTurn},
    {"start", "start:S:C[:T]", ParseStartStep, RunStartStep, nullptr},
    {"rival", "rival", nullptr, RunRivalStep, RivalPlayerTurn},
    {"revival", "revival:C", ParseRevivalStep, RunRevivalStep, nullptr},
    {"confront", "confront:K", ParseConfrontStep, RunConfrontStep, nullptr},
};

const StoryStep* gSelected = nullptr;
bool gEndTurns = false;
bool gStepRan = false;
SceneHandler gTitle = nullptr;
SceneHandler gTurn = nullptr;

// Returns a reference so the caller can overwrite the dispatch slot. When no slot has that scene,
// a write lands in the local static and changes no dispatch.
SceneHandler& HandlerOf(int scene) {
  for (int i = 0; i < kSceneHandlerCount; ++i) {
    if (SceneDispatchOrder[i] == scene) return SceneHandlers[i];
  }
  static SceneHandler none = nullptr;
  return none;
}

// The step once, then the title as usual.
void RunStepOrTitle() {
  // The first call runs the step instead of the title and skips the title for that call; every
  // later call goes to the saved title handler.
  if (!gStepRan) {
    gStepRan = true;
    gSelected->Run();
    return;
  }
  if (gTitle) gTitle();
}

// The PlayerTurn hook comes first and may change the scene or quit; then the rest is skipped.
// Otherwise, with end-turns on in phase 0 or 1, the player's turn ends and the saved turn handler
// is not called for that frame.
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

// "revival:3" gives length 7 and args "3". "last-base:x" fails because that row has no Parse but a
// colon is present. "start" alone calls the parser with "", which fails on its first field.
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

// The title is wrapped only when a step was selected; the turn scene is wrapped when a step was
// selected or end-turns is on.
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

bool StartStoryGame(int scenario, int country, bool openings) {
  TitleChoice choice{};
  choice.Scenario = scenario;
  choice.PlayerCountry = country;
  // The hook is cleared after the run so later new games show their openings. Success needs no
  // quit and the scheduler scene.
  NewGameReadyHook = openings ? nullptr : MarkOpeningScenesPlayed;
  RunNewGame(&choice);
  NewGameReadyHook = nullptr;
  return QuitFlag == 0 && SceneId == kSceneScheduler;
}

// The foe's sovereign's base is preferred; otherwise the lowest-numbered town or castle the foe
// owns is kept. Each other town or castle of the foe is evacuated before its owner changes, then
// resources are recounted once.
int KeepLastBase(int player, int foe, const char* step) {
  const int sovereign = Countries[foe].Sovereign;
  const int home = IsCharacterId(sovereign) ? CharacterStates[sovereign].Base : 0;
  int kept = 0;
  if (IsBaseId(home) && Bases[home].Owner == foe && IsTownOrCastleCell(Bases[home].Cell)) {
    kept = home;
  }
  for (int b = 1; b <= kMaxBaseId && kept == 0; ++b) {
    if (Bases[b].Owner == foe && IsTownOrCastleCell(Bases[b].Cell)) kept = b;
  }
  if (kept == 0) {
    std::fprintf(stderr, "%s: country %d holds no town or castle\n", step, foe);
    QuitFlag = 1;
    return 0;
  }
  // The others pass to the player as a taking would leave them.
  for (int b = 1; b <= kMaxBaseId; ++b) {
    if (b == kept || Bases[b].Owner != foe || !IsTownOrCastleCell(Bases[b].Cell)) continue;
    EvacuateCapturedBase(player, foe, b);
    Bases[b].Owner = player;
  }
  RecountCountryResources(0);
  return kept;
}

void TakeBaseFromBeside(int division, int base, const char* step) {
  const int cell = Bases[base].Cell;
  const int beside = FreeCellBeside(cell);
  // Gives up with a message when no free cell is found or the division is not the player's; a
  // division in a base is first placed on the free cell.
  if (beside == 0 || !IsDivisionId(division) ||
      Divisions[division].Country != ScenarioState.PlayerCountry) {
    std::fprintf(stderr, "%s: division %d cannot reach base %d\n", step, division, base);
    return;
  }
  if (Divisions[division].Status == kDivisionInBase) PlaceDivisionOnField(division, beside);
  OccupyBase(division, cell);
}

void RunLastBaseStep() {
  constexpr int kPlayer = 1, kFoe = 9;
  gKept = 0;
  gTaken = false;
  if (!StartStoryGame(1, kPlayer)) return;
  gKept = KeepLastBase(kPlayer, kFoe, "last-base");
  if (gKept == 0) return;
  int recruited = 0;
  // Hires in id order among characters of Kind 1 that are alive and have no country, stopping
  // after two successes; RecruitUnique's return is summed as the count hired.
  for (int c = 1; c <= kMaxCharacterId && recruited < 2; ++c) {
    const CharacterState& s = CharacterStates[c];
    if (CharacterProfiles[c].Kind != 1 || s.Status <= 0 || s.Country != 0) continue;
    recruited += RecruitUnique(kPlayer, c, 1);
  }
  if (recruited < 2) std::fprintf(stderr, "last-base: %d random characters hired\n", recruited);
}

void LastBasePlayerTurn() {
  // Acts once, at the first turn in phase 1 after a base was kept.
  if (gTaken || gKept == 0 || ScenarioState.TurnPhase != 1) return;
  gTaken = true;
  TakeBaseFromBeside(1, gKept, "last-base");
}

int LastBaseKept() { return gKept; }

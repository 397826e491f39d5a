// One press answers one screen: a question of a division's field command
// answered with Return closes the command, and the map screen, which tests
// Return for the end of the turn after the command returns in the same frame,
// does not count that press again. (On a town the map screen asks first
// whether the base or the division is meant; the cases stand off towns.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "strategy/field_actions.h"
#include "strategy/map_screen.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kPlayer = 1;
constexpr int kDivision = 1;
constexpr int kDungeonEntrance = 3558;  // dungeon 4 in scenario 1

// The questions asked, each shown by the real dialog.
std::vector<std::string> gAsked;

int AskAndRecord(const char* text) {
  gAsked.emplace_back(text);
  AskYesNoHook = nullptr;
  const int answer = AskYesNo(text);
  AskYesNoHook = AskAndRecord;
  return answer;
}

// The division's own cell when one of its neighbours is the player's base.
int CellBesideOwnBase() {
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner != kPlayer || !IsMapCell(Bases[b].Cell)) continue;
    for (int step : {-1, 1, -kMapColumns, kMapColumns}) {
      const int cell = Bases[b].Cell + step;
      const MapCell& m = MapCells[cell];
      if (m.Base == 0 && m.Division == 0 && m.Water == 0 && m.Terrain == 1) return cell;
    }
  }
  return 0;
}

struct FieldQuestionCase {
  const char* name;
  int action;
  const char* question;
  int (*findCell)();
  int statusAfter;  // the division's status once the answer is carried out
};

const FieldQuestionCase kCases[] = {
    {"infiltrate", kActionInfiltrate, "師団をこの迷宮に潜入させますか？",
     [] { return kDungeonEntrance; }, kDivisionInDungeon},
    {"enter the base", kActionEnterBase, "師団を収納しますか？", CellBesideOwnBase,
     kDivisionInBase},
};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

struct CaseResult {
  int cell = 0, flagged = 0, status = 0, turnDone = -1;
  std::vector<std::string> asked;
  std::string invariants;
};
CaseResult gResults[kCaseCount];

// Each case: a new game of scenario 1, the division on the case's cell in the
// tactics turn; it opens its field command, stays, picks the action and
// answers its question with one Return. Then Space (nothing on the map
// screen), and two Returns: the first asks for the end of the turn, the
// second ends it.
int gCase = 0;

void RunCase() {
  {
    const int i = gCase;
    const FieldQuestionCase& c = kCases[i];
    CaseResult& r = gResults[i];
    if (r.cell != 0) {  // run once
      QuitFlag = 1;
      return;
    }
    SetUpScenarioAsNewGame(1, kPlayer);
    Settings.MapDepthView = 0;
    Settings.MouseMoveOff = 0;
    MapViewMode = 0;
    ScenarioState.TurnPhase = 1;
    Divisions[kDivision].Acted = 0;
    r.cell = c.findCell();
    if (r.cell <= 0 || Divisions[kDivision].Status != kDivisionInBase) {
      QuitFlag = 1;
      return;
    }
    PlaceDivisionOnField(kDivision, r.cell);
    Divisions[kDivision].Acted = 0;
    int flags[kDivisionActionCount] = {};
    BuildDivisionActions(kDivision, flags);
    r.flagged = flags[c.action];
    if (!r.flagged) {
      QuitFlag = 1;
      return;
    }
    int row = 0;
    for (int a = 0; a < c.action; a++) row += flags[a];
    CurrentCountry = kPlayer;
    SceneId = kSceneTurn;
    BackgroundMode = 1;
    CenterMapOnCell(r.cell);
    const int x = MapCells[r.cell].X - MapScrollX + 16;
    const int y = MapCells[r.cell].Y - MapScrollY + 16;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const std::string entry = std::to_string(x) + " " + std::to_string(y + 45 * row);
    for (const ScriptCommand& command :
         Script("frames 10\nclick " + at + "\nframes 6\nclick " + at + "\nframes 6\nclick " +
                entry + "\nframes 3\nkey Enter\nframes 3\nkey Space\nframes 3\nkey Enter\n" +
                "frames 3\nkey Enter\nframes 3\n"))
      QueueHeadlessCommand(command);
    // The window closes when the script runs out before the turn ends.
    SetHeadlessKeepOpen(0);
    AskYesNoHook = AskAndRecord;
    gAsked.clear();
    RunPlayerMapTurn();
    AskYesNoHook = nullptr;
    r.asked = gAsked;
    r.status = Divisions[kDivision].Status;
    r.turnDone = Countries[kPlayer].TurnDone;
    r.invariants = CheckWorldInvariants();
  }
  QuitFlag = 1;
  SceneId = 0;
}

class OnePressTest : public HeadlessTest {};

TEST_F(OnePressTest, ReturnOnAFieldQuestionIsNotReadAgainByTheMapScreen) {
  for (gCase = 0; gCase < kCaseCount; gCase++) {
    gResults[gCase] = CaseResult();
    ShutdownPlatform();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "no generated data set";
    SetGameFolder(folder_.c_str());
    NoticeHook = [](const char*) {};
    for (int i = 0; i < kSceneHandlerCount; i++) {
      if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = RunCase;
    }
    SetHeadlessKeepOpen(1);
    EXPECT_EQ(RunProgram(), 0);
    NoticeHook = nullptr;
    AskYesNoHook = nullptr;
  }
  const std::string endTurn = "ターンを終了しますか？";
  for (int i = 0; i < kCaseCount; i++) {
    const FieldQuestionCase& c = kCases[i];
    const CaseResult& r = gResults[i];
    SCOPED_TRACE(c.name);
    ASSERT_GT(r.cell, 0) << "no cell for the case";
    ASSERT_TRUE(r.flagged) << "the action is not offered";
    EXPECT_EQ(r.asked, (std::vector<std::string>{c.question, endTurn}));
    EXPECT_EQ(r.status, c.statusAfter);
    EXPECT_EQ(r.turnDone, 1);
    EXPECT_TRUE(r.invariants.empty()) << r.invariants;
  }
}

}  // namespace

// The character detail screen and the hand-over on the generated scenario-1
// world: from base 32's "キャラ確認" into the first character's page, an
// equipment change against the storehouse, skill mode in and out, the page of
// another country's common, and the hand-over between two divisions side by
// side in the tactics turn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/storehouse.h"
#include "platform/headless.h"
#include "roster/character_detail.h"
#include "roster/equipment_rules.h"
#include "strategy/base_lists.h"
#include "strategy/base_menu.h"
#include "strategy/field_actions.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kBase = 32;

struct DetailRun {
  std::vector<std::string> shots;  // own page, candidates, skill mode, foreign, hand-over
  int first = 0, quitAfterMenu = -1, freeSkill = -1;
  int candidateItem = 0, candidateSlot = -1, wornBefore = 0, wornAfter = 0, storedAfter = 0;
  int skillModeAfter = -1, foreignEditable = -1, foreignLocks = 0, commonLocks = 0;
  int handOverOpened = 0, itemBefore = 0, partnerItemAfter = 0, giverItemAfter = -1;
  std::string invariants;
};
DetailRun Detail;

std::string Shot(const std::string& name) {
  static const std::string dir = ScratchFolder("detail-run");
  return dir + "/" + name + ".png";
}

void Queue(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_EQ(ParseHeadlessScript(text, &commands, &error), 1) << error;
  for (const ScriptCommand& c : commands) QueueHeadlessCommand(c);
}

std::string Click(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\nframes 3\n";
}

// The first character of the country standing by in the base whose kind is
// (or is not) a common.
int FirstOf(int country, int common) {
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (CharacterProfiles[c].PersonalId != 0 && CharacterStates[c].Country == country &&
        (CharacterProfiles[c].Kind == 3) == (common == 1))
      return c;
  }
  return 0;
}

// Two orthogonal neighbour cells of the open field near the cell.
int FieldPairNear(int cell) {
  for (int c = cell + 3; c < kMapCellCount - 1; c++) {
    const MapCell& a = MapCells[c];
    const MapCell& b = MapCells[c + 1];
    if (a.Base == 0 && b.Base == 0 && a.Division == 0 && b.Division == 0 && a.Water == 0 &&
        b.Water == 0 && a.Y == b.Y && b.X == a.X + 32)
      return c;
  }
  return 0;
}

void PutOnField(int division, int cell) {
  Division& d = Divisions[division];
  d.Status = 2;
  d.Cell = cell;
  d.Acted = 0;
  MapCells[cell].Division = division;
  for (int m : d.Members) {
    if (!IsCharacterId(m)) continue;
    CharacterStates[m].Status = 2;
    CharacterStates[m].Cell = cell;
  }
}

void DetailScene() {
  SetUpScenarioAsNewGame(1, 1);
  Settings.MapDepthView = 0;
  Settings.MouseMoveOff = 0;
  BackgroundMode = 1;
  CurrentCountry = 1;
  SceneId = 1;

  // The first row of the base's character list and the candidate the
  // change will take: the first row of the list built the same way.
  static int32_t rows[kCharacterListCapacity + 2][kListRowWords];
  BuildBaseCharacterRows(kBase, rows);
  Detail.first = rows[0][0];
  static ListEntry candidates[kItemListCapacity];
  BuildEquipCandidates(Detail.first, 0, candidates);
  Detail.candidateItem = candidates[0][0];
  Detail.candidateSlot = candidates[0][1] == 0 ? candidates[0][3] : -1;
  Detail.wornBefore = CharacterEquipmentSets[Detail.first].Slots[0].ItemId;
  static DetailScreenState probe;
  OpenDetailScreenState(Detail.first, &probe);
  for (int k = 5; k >= 0; k--) {
    if (probe.SkillLocks[k] == kSlotFree) Detail.freeSkill = k;
  }

  // Base menu: "キャラ確認" is entry 4 of an own base in the strategy phase.
  std::string script = "frames 3\n" + Click(40, 27 + 45 * 4) + Click(100, 36);
  script += "move 560 300\nframes 4\nshot " + Detail.shots[0] + "\n";
  script += Click(235, 196) + "move 60 33\nframes 2\nshot " + Detail.shots[1] + "\n";
  script += Click(60, 33);
  script += Click(25, 196 + 15 * Detail.freeSkill) + "frames 2\nshot " + Detail.shots[2] + "\n";
  script += "rclick 400 300\nframes 3\nkey Space\nframes 3\n";  // out again, keeping the skill
  script += "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n";
  Queue(script);
  RunBaseMenu(kBase);
  Detail.quitAfterMenu = QuitFlag;
  Detail.skillModeAfter = DetailScreen.Pager.SkillMode;
  Detail.wornAfter = CharacterEquipmentSets[Detail.first].Slots[0].ItemId;
  if (Detail.candidateSlot >= 0)
    Detail.storedAfter = Storehouses[1].Slots[Detail.candidateSlot].ItemId;

  // Country 9's common: read-only, the text panel narrow.
  const int foreign = FirstOf(9, 1);
  Queue("frames 4\nmove 300 250\nframes 2\nshot " + Detail.shots[3] +
        "\nrclick 400 300\nframes 3\n");
  RunCharacterDetailScreen(foreign, 0);
  Detail.foreignEditable = DetailScreen.Editable;
  for (int e = 0; e < 4; e++) Detail.foreignLocks += DetailScreen.EquipmentLocks[e] == kSlotLocked;
  const int common = FirstOf(1, 1);
  Queue("frames 2\nrclick 400 300\nframes 3\n");
  RunCharacterDetailScreen(common, 0);
  for (int e = 0; e < 4; e++) Detail.commonLocks += DetailScreen.EquipmentLocks[e] == kSlotLocked;

  // Tactics: divisions 1 and 6 of country 1 side by side on the field.
  ScenarioState.TurnPhase = 1;
  const int cell = FieldPairNear(Bases[kBase].Cell);
  if (cell > 0 && Divisions[6].Members[0] > 0) {
    PutOnField(1, cell);
    PutOnField(6, cell + 1);
    Detail.itemBefore = Storehouses[1].Slots[0].ItemId;
    DivisionItemSets[1].Slots[0] = Storehouses[1].Slots[0];
    DivisionItemNameSets[1].Names[0] = StorehouseItemNames[1].Names[0];
    ClearItem(&StorehouseItemNames[1].Names[0], &Storehouses[1].Slots[0]);
    Divisions[1].Gold = 250;
    RecountCountryResources(1);
    int flags[kDivisionActionCount];
    BuildDivisionActions(1, flags);
    int row = 0;
    for (int a = 0; a < kActionHandOver; a++) row += flags[a];
    Detail.handOverOpened = flags[kActionHandOver];
    SetHeadlessMouse(300, 300, 0);
    MousePosition[0] = MousePosition[1] = 300;
    Queue("frames 2\n" + Click(300, 296 + 45 * row) + "move 50 96\nframes 2\nshot " +
          Detail.shots[4] + "\n" + Click(50, 96) + "rclick 400 300\nframes 3\nrclick 400 300\n" +
          "frames 3\n");
    RunDivisionActionMenu(1, 1);
    Detail.giverItemAfter = DivisionItemSets[1].Slots[0].ItemId;
    Detail.partnerItemAfter = DivisionItemSets[6].Slots[0].ItemId;
  }
  Detail.invariants = CheckWorldInvariants();
  QuitFlag = 1;
  SceneId = 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CharacterDetailRunTest : public HeadlessTest {};

TEST_F(CharacterDetailRunTest, DetailScreenAndHandOverOnTheScenarioOneWorld) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Detail = DetailRun();
  for (const char* name : {"own", "candidates", "skillmode", "foreign", "handover"}) {
    Detail.shots.push_back(Shot(name));
    std::filesystem::remove(Detail.shots.back());
  }
  NoticeHook = [](const char*) {};
  for (int i = 0; i < kSceneHandlerCount; i++) {
    if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = DetailScene;
  }
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;
  EXPECT_EQ(Detail.quitAfterMenu, 0);
  ASSERT_GT(Detail.first, 0);
  for (const std::string& shot : Detail.shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
  // The first candidate took slot 0; what was worn went to its storehouse slot.
  ASSERT_GE(Detail.candidateSlot, 0) << "the first candidate of the first character is choosable";
  EXPECT_EQ(Detail.wornAfter, Detail.candidateItem);
  EXPECT_EQ(Detail.storedAfter, Detail.wornBefore);
  ASSERT_GE(Detail.freeSkill, 0);
  EXPECT_EQ(Detail.skillModeAfter, 0);
  EXPECT_NE(ReadAll(Detail.shots[2]), ReadAll(Detail.shots[0])) << "skill mode dims the page";
  // Country 9's common: nothing to change; country 1's common: his type's gear.
  EXPECT_EQ(Detail.foreignEditable, 0);
  EXPECT_EQ(Detail.foreignLocks, 4);
  EXPECT_GT(Detail.commonLocks, 0);
  // The hand-over: the item went from division 1 to division 6.
  EXPECT_EQ(Detail.handOverOpened, 1);
  EXPECT_GT(Detail.itemBefore, 0);
  EXPECT_EQ(Detail.giverItemAfter, 0);
  EXPECT_EQ(Detail.partnerItemAfter, Detail.itemBefore);
  EXPECT_EQ(Detail.invariants, "");
}

}  // namespace

// The base's lists on the generated scenario-1 world: the base menu with its
// panels, the character list in its four views, the division list, and the
// sortie's division list in the tactics phase.
#include "strategy/base_lists.h"

#include <gtest/gtest.h>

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
#include "platform/headless.h"
#include "strategy/base_menu.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

constexpr int kBase = 32;

struct ListsRun {
  std::vector<std::string> shots;  // menu, views 0..3, division list, sortie list
  int own = 0, quitAfterMenu = -1, divisionRows = 0, characterRows = 0;
  std::string invariants;
};
ListsRun Lists;

std::string Shot(const std::string& name) {
  static const std::string dir = ScratchFolder("base-lists");
  return dir + "/" + name + ".png";
}

void Queue(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_EQ(ParseHeadlessScript(text, &commands, &error), 1) << error;
  for (const ScriptCommand& c : commands) QueueHeadlessCommand(c);
}

// The y of a base menu entry's middle.
std::string Entry(int index) { return "click 40 " + std::to_string(27 + 45 * index) + "\n"; }

void ListsScene() {
  SetUpScenarioAsNewGame(1, 1);
  Settings.MapDepthView = 0;
  Settings.MouseMoveOff = 0;
  BackgroundMode = 1;
  CurrentCountry = 1;
  SceneId = 1;
  static int32_t rows[kCharacterListCapacity + 2][kListRowWords];
  Lists.characterRows = BuildBaseCharacterRows(kBase, rows);
  Lists.divisionRows = BuildBaseDivisionRows(kBase, rows, 0);
  Lists.own = Bases[kBase].Owner == 1;
  // Strategy: "師団確認" and "キャラ確認" are the last two entries.
  int divisions = Lists.own ? 3 : 0, characters = divisions + 1;
  std::string script =
      "frames 3\nmove 300 300\nframes 2\nshot " + Lists.shots[0] + "\n" + Entry(characters);
  script += "frames 3\nclick 25 13\nframes 2\nshot " + Lists.shots[1] + "\n";  // "Name" sorts
  script += "key X\nframes 2\nshot " + Lists.shots[2] + "\n";
  script += "key X\nframes 2\nshot " + Lists.shots[3] + "\n";
  script += "key X\nframes 2\nshot " + Lists.shots[4] + "\n";
  script += "key X\nframes 2\nkey Right\nframes 2\nkey Left\nframes 2\n";
  // "姓名検索" for "ア": the names holding it come first.
  script += "click 390 575\nframes 2\ntype ア\nkey Enter\nframes 3\nshot " + Lists.shots[7] +
            "\nrclick 400 300\nframes 3\n";
  script += Entry(divisions) + "frames 3\nshot " + Lists.shots[5] + "\nrclick 400 300\nframes 3\n";
  script += "rclick 400 300\nframes 3\n";
  Queue(script);
  RunBaseMenu(kBase);
  Lists.quitAfterMenu = QuitFlag;
  // Tactics: "師団出撃" opens the division list; a right click leaves it.
  ScenarioState.TurnPhase = 1;
  if (Lists.own) {
    Queue("frames 3\n" + Entry(0) + "frames 3\nshot " + Lists.shots[6] +
          "\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n");
    RunBaseMenu(kBase);
  }
  Lists.invariants = CheckWorldInvariants();
  QuitFlag = 1;
  SceneId = 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class BaseListsTest : public HeadlessTest {};

TEST_F(BaseListsTest, BaseMenuListsOnTheScenarioOneWorld) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Lists = ListsRun();
  for (const char* name :
       {"menu", "view0", "view1", "view2", "view3", "divisions", "sortie", "search"}) {
    Lists.shots.push_back(Shot(name));
    std::filesystem::remove(Lists.shots.back());
  }
  NoticeHook = [](const char*) {};
  for (int i = 0; i < kSceneHandlerCount; i++) {
    if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = ListsScene;
  }
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;
  EXPECT_EQ(Lists.quitAfterMenu, 0);
  EXPECT_GT(Lists.characterRows, 0);
  EXPECT_EQ(Lists.invariants, "");
  EXPECT_TRUE(std::filesystem::exists(Lists.shots[7]));
  for (int i = 0; i < 6; i++)
    EXPECT_TRUE(std::filesystem::exists(Lists.shots[i])) << Lists.shots[i];
  if (Lists.own) {
    EXPECT_TRUE(std::filesystem::exists(Lists.shots[6]));
  }
  // The four views and the division list each look different.
  for (int a = 1; a <= 5; a++) {
    for (int b = a + 1; b <= 5; b++)
      EXPECT_NE(ReadAll(Lists.shots[a]), ReadAll(Lists.shots[b])) << a << " " << b;
  }
}

}  // namespace

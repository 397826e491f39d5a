// The division screens on the generated scenario-1 world, through the
// headless backend with the data set's faces: division 1 on the unit map
// under a map art (its letter on the member list), the position screen of a
// division of six and the organise dialog's type faces on their shadows.
// The shots are kept in the scratch folder for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "map/move_maps.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "roster/division_menu.h"
#include "roster/pickers.h"
#include "strategy/personnel_screens.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kDivision = 1;

struct ScreensRun {
  std::string unitMap, positions, organise;
  int cell = 0, pickedCell = -1, members = 0, type = 0;
  std::vector<uint32_t> unitFrame;
  int listX = 0, listY = 0;
  std::string invariants;
};
ScreensRun Screens;

// The shots go to TARNVEIL_SHOTS when it names a folder, else to scratch.
std::string Shot(const std::string& name) {
  static const std::string dir = [] {
    const char* kept = std::getenv("TARNVEIL_SHOTS");
    return kept != nullptr && kept[0] != 0 ? std::string(kept) : ScratchFolder("division-screens");
  }();
  return dir + "/" + name + ".png";
}

void Queue(const std::string& text) {
  for (const ScriptCommand& c : Script(text)) QueueHeadlessCommand(c);
}

void ScreensScene() {
  SetUpScenarioAsNewGame(1, 1);
  Settings.MapDepthView = 0;
  Settings.MouseMoveOff = 0;
  BackgroundMode = 1;
  CurrentCountry = 1;
  SceneId = 1;
  MapViewMode = 0;
  Division& d = Divisions[kDivision];
  if (!IsCharacterId(d.Members[0])) return;

  // The first type the player may organise.
  for (int t = 1; IsTemplateId(t) && Screens.type == 0; t++) {
    if (CanOrganiseClass(1, t)) Screens.type = t;
  }
  // Six members: commons of that type made in the leader's base join.
  Countries[1].Fund = 1000000;
  for (int32_t& stock : MaterialStocks[1].Amounts) stock = 999;
  const int base = CharacterStates[d.Members[0]].Base;
  if (Screens.type > 0) CreateCommons(1, Screens.type, base, 5);
  for (int c = 1, slot = 0; c <= kMaxCharacterId && slot < kDivisionMembers; c++) {
    while (slot < kDivisionMembers && IsCharacterId(d.Members[slot])) slot++;
    if (slot == kDivisionMembers) break;
    CharacterState& s = CharacterStates[c];
    if (CharacterProfiles[c].PersonalId == 0 || s.Status != 1 || s.Country != 1 ||
        s.Division != 0 || c == Countries[1].Sovereign)
      continue;
    s.Base = base;
    s.Cell = Bases[base].Cell;
    d.Members[slot] = c;
    s.Division = kDivision;
    s.DivisionSlot = slot;
  }
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    if (!IsCharacterId(d.Members[slot])) continue;
    Screens.members++;
    CharacterStates[d.Members[slot]].Position = slot + 1;
  }
  RecountCountryResources(1);
  Queue("frames 3\nmove 380 177\nframes 2\nshot " + Screens.positions +
        "\nrclick 400 300\nframes 2\n");
  RunPositionChangeScreen(kDivision);

  if (Screens.type > 0) {
    Queue("frames 3\nshot " + Screens.organise + "\nrclick 400 300\nframes 2\n");
    RunOrganiseDialog(Screens.type, 0);
  }

  // The tactics phase: the division out on the field under map art 2 ("攻").
  ScenarioState.TurnPhase = 1;
  Screens.cell = OpenCellNear(Bases[base].Cell);
  if (Screens.cell == 0) return;
  d.Status = 2;
  d.Cell = Screens.cell;
  d.MapArtEffect = 2;
  MapCells[Screens.cell].Division = kDivision;
  for (int m : d.Members) {
    if (!IsCharacterId(m)) continue;
    CharacterStates[m].Status = 2;
    CharacterStates[m].Cell = Screens.cell;
  }
  RecountCountryResources(1);
  CenterMapOnCell(Screens.cell);
  std::memset(ReachMap, 0, sizeof(int32_t) * kMoveMapRows);
  ReachMap[Screens.cell] = 2;
  const int x = MapCells[Screens.cell].X - MapScrollX + 16;
  const int y = MapCells[Screens.cell].Y - MapScrollY + 16;
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  // The member list stands away from the pointer.
  Screens.listX = x < 400 ? 420 : 5;
  Screens.listY = y < 300 ? 344 : 5;
  SetHeadlessPresentHook(
      [](const uint32_t* pixels) { Screens.unitFrame.assign(pixels, pixels + 800 * 600); });
  Queue("frames 2\nmove " + at + "\nframes 3\nshot " + Screens.unitMap + "\nclick " + at +
        "\nframes 2\n");
  Screens.pickedCell = RunUnitMapScreen();
  SetHeadlessPresentHook(nullptr);
  Screens.invariants = CheckWorldInvariants();
  QuitFlag = 1;
  SceneId = 0;
}

class DivisionScreensRunTest : public HeadlessTest {};

TEST_F(DivisionScreensRunTest, MapArtLetterSixPositionsAndTypeShadows) {
  Screens = ScreensRun();
  Screens.unitMap = Shot("unit-map-art-letter");
  Screens.positions = Shot("positions-six");
  Screens.organise = Shot("organise-faces");
  for (const std::string* s : {&Screens.unitMap, &Screens.positions, &Screens.organise})
    std::filesystem::remove(*s);
  const std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  NoticeHook = [](const char*) {};
  for (int i = 0; i < kSceneHandlerCount; i++) {
    if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = ScreensScene;
  }
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;

  EXPECT_EQ(Screens.members, 6);
  ASSERT_GT(Screens.type, 0) << "no type to organise";
  ASSERT_GT(Screens.cell, 0);
  EXPECT_EQ(Screens.pickedCell, Screens.cell);
  for (const std::string* s : {&Screens.unitMap, &Screens.positions, &Screens.organise})
    EXPECT_TRUE(std::filesystem::exists(*s)) << *s;
  // The icon of the map art stands at (list + 270, list + 127) with white
  // ink of the letter (near white, drawn smoothed) inside it.
  ASSERT_EQ(Screens.unitFrame.size(), 800u * 600u);
  int white = 0;
  for (int yy = Screens.listY + 130; yy < Screens.listY + 145; yy++) {
    for (int xx = Screens.listX + 273; xx < Screens.listX + 288; xx++) {
      const uint32_t p = Screens.unitFrame[yy * 800 + xx];
      white += (p & 0xFF) >= 200 && (p >> 8 & 0xFF) >= 200 && (p >> 16 & 0xFF) >= 200;
    }
  }
  EXPECT_GT(white, 8) << "the letter on the icon";
  EXPECT_EQ(Screens.invariants, "");
}

}  // namespace

/*
 * Runs the player's turn on the strategy map. Each frame draws the background, status panel,
 * mini-map, cursor and the panels for the hovered cell, then handles a right click (system menu),
 * a left click (cell menus), the view keys, scrolling, and Enter to end the turn. The cell menus
 * send a clicked cell to the base menu, the division command menu or the tactics command, or to a
 * popup that chooses between base and division. The loop runs only while SceneId stays kSceneTurn,
 * so any menu that changes the scene ends it. StartExploration lists the current country's dungeon
 * divisions and switches to the dungeon entry scene when one is confirmed.
 */
#include "strategy/map_screen.h"

#include <cstdint>
#include <cstring>

#include "dungeon/dungeon_scene.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "strategy/base_menu.h"
#include "strategy/system_menu.h"
#include "strategy/turn_scheduler.h"

namespace {

int IsTownOrCastle(int cell) {
  int terrain = MapCells[cell].Terrain;
  return terrain == 8 || terrain == 10;
}

int DivisionOnCell(int cell) {
  int division = MapCells[cell].Division;
  return IsDivisionId(division) ? division : 0;
}

int BaseOnCell(int cell) {
  int base = MapCells[cell].Base;
  return IsBaseId(base) ? base : 0;
}

// The division's entry of a cell menu: the leader's name and "師団".
void ComposeDivisionEntry(char (&entry)[kJoinWorkSmall], int division) {
  int leader = Divisions[division].Members[0];
  JoinTextSmall(entry, CharacterNames[IsCharacterId(leader) ? leader : 0].Text, "師団");
}

// The cell a division command leaves the map pointing at.
int DivisionCellOr(int division, int cell) {
  return Divisions[division].Status > 0 ? Divisions[division].Cell : cell;
}

// The shared body of both cell menus; fieldCommand selects the tactics
// command on the division.
int RunCellMenuOf(int cell, int fieldCommand) {
  // Outside the turn scene, for an invalid cell, or for a cell with neither a town nor a division,
  // the cell is returned unchanged.
  if (SceneId != kSceneTurn) return cell;
  if (!IsMapCell(cell)) return cell;
  int division = DivisionOnCell(cell);
  int town = IsTownOrCastle(cell);
  if (!town && division == 0) return cell;
  int base = BaseOnCell(cell);
  // The world map, or a town without a division, goes straight to the base menu; a base id of 0
  // opens nothing.
  if (MapViewMode == 1 || (town && division == 0)) {
    if (base > 0) RunBaseMenu(base);
    return cell;
  }
  char divisionEntry[kJoinWorkSmall];
  ComposeDivisionEntry(divisionEntry, division);
  // A division on open ground is commanded at once. Its current cell is returned while its status
  // is above 0, because the command may have moved it.
  if (!town) {
    if (fieldCommand) {
      CommandFieldDivision(division);
    } else {
      RunDivisionCommandMenu(division);
    }
    return DivisionCellOr(division, cell);
  }
  // On a town holding a division, choice 1 opens the base and choice 2 the division. Any other
  // choice returns the clicked cell.
  int choice = RunPopupMenu(BaseNames[base].Text, divisionEntry);
  if (choice == 1) {
    if (base > 0) RunBaseMenu(base);
  } else if (choice == 2) {
    if (fieldCommand) {
      CommandFieldDivision(division);
      return DivisionCellOr(division, cell);
    }
    RunDivisionCommandMenu(division);
  }
  return cell;
}

void DrawKeyHint(int x, const char* text) {
  // A dark copy one pixel right and down serves as the text's shadow.
  DrawColoredText(x + 1, 6, text, 35, 35, 35, NormalFont);
  DrawColoredText(x, 5, text, 255, 255, 255, NormalFont);
}

void DrawKeyHints() {
  // The hints start at x 5 while the pointer is in the left half (x 0..399), and at x 420
  // otherwise.
  int x0 = MousePosition[0] >= 0 && MousePosition[0] <= 399 ? 5 : 420;
  if (MapViewMode == 0) {
    DrawKeyHint(x0, "地図表示(Z)");
    DrawKeyHint(x0 + 90, "マップ表示変更(X)");
    DrawKeyHint(x0 + 220, "ターン終了(Return)");
  } else {
    DrawKeyHint(x0, "マップ表示(Z)");
    DrawKeyHint(x0 + 105, "マップ名表示変更(X)");
    DrawKeyHint(x0 + 250, "ターン終了(Return)");
  }
}

// In the exploration phase the turn needs an exploring division that has
// not acted yet.
int HasExplorerToAct() {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    // Matches only divisions of the current country that are in a dungeon and have Acted 0.
    if (v.Country == CurrentCountry && v.Status == kDivisionInDungeon && v.Acted == 0) return 1;
  }
  return 0;
}

void EndTurnAtOnce() {
  // Marks the country's turn done and clears the current country, then hands control to the
  // scheduler scene.
  if (IsCountryId(CurrentCountry)) Countries[CurrentCountry].TurnDone = 1;
  CurrentCountry = 0;
  SceneId = kSceneScheduler;
}

}  // namespace

void RunPlayerMapTurn() {
  // In phase 2 with no exploring division left to act, the turn ends without showing the map.
  if (ScenarioState.TurnPhase == 2 && !HasExplorerToAct()) {
    EndTurnAtOnce();
    return;
  }
  while (SceneId == kSceneTurn && BeginFrame(0, 5)) {
    int hovered = DrawSceneBackground();
    DrawTurnStatusPanel(0);
    DrawMiniMap(-1, -1);
    int cursor = DrawMapCursor();
    // The depth view in field mode already supplies the hovered cell; otherwise the map cursor's
    // cell is used. Invalid cells become 0.
    if (MapViewMode == 1 || Settings.MapDepthView == 0) hovered = cursor;
    if (!IsMapCell(hovered)) hovered = 0;
    if (hovered > 0) {
      if (BaseOnCell(hovered) > 0) DrawBasePanel(BaseOnCell(hovered), -1, -1);
      if (DivisionOnCell(hovered) > 0 && MapViewMode == 0)
        DrawDivisionMemberList(DivisionOnCell(hovered), -1, -1, 0);
    }
    DrawKeyHints();
    EndFrame();

    if (WasMouseClicked(1, kClickOnce)) {
      int x = MousePosition[0], y = MousePosition[1];
      RunSystemMenu();
      // The system menu may change the scene. When it does not, the pointer goes back where it was
      // unless MouseMoveOff is 1.
      if (SceneId != kSceneTurn) return;
      if (Settings.MouseMoveOff != 1) MoveMouse(x, y);
    }
    if (WasMouseClicked(0, kClickOnce) && hovered > 0) {
      if (DivisionOnCell(hovered) > 0 || IsTownOrCastle(hovered)) PlayUiSound(kSoundDecide);
      int x = MousePosition[0], y = MousePosition[1];
      // If the menu scrolled the map or returned another cell, the pointer is moved onto that
      // cell; otherwise it goes back to where it was clicked.
      int scrollX = MapScrollX, scrollY = MapScrollY;
      int target =
          ScenarioState.TurnPhase == 1 ? RunTacticsCellMenu(hovered) : RunCellMenu(hovered);
      if (scrollX != MapScrollX || scrollY != MapScrollY || target != hovered) {
        PointMouseAtCell(target, -1);
      } else {
        MoveMouse(x, y);
      }
    }
    HandleMapViewKeys();
    ScrollMapByInput();
    if (SceneId == kSceneTurn && WasKeyPressed(kSlotEnter, 1) &&
        AskYesNo("ターンを終了しますか？")) {
      EndPlayerTurn();
      return;
    }
  }
}

int RunCellMenu(int cell) { return RunCellMenuOf(cell, 0); }

int RunTacticsCellMenu(int cell) { return RunCellMenuOf(cell, 1); }

void HandleMapViewKeys() {
  int mode = MapViewMode;
  int depth = Settings.MapDepthView;
  // Z switches between field and world. X toggles the depth view in field mode and cycles the
  // world display mode 0..4, with 4 going to 0.
  if (WasKeyPressed(kSlotZ, 1)) {
    PlayUiSound(kSoundDecide);
    MapViewMode = 1 - MapViewMode;
  }
  if (WasKeyPressed(kSlotX, 1)) {
    PlayUiSound(kSoundDecide);
    if (MapViewMode == 0) {
      Settings.MapDepthView = Settings.MapDepthView == 0 ? 1 : 0;
    } else {
      WorldMapDisplayMode = WorldMapDisplayMode >= 4 ? 0 : WorldMapDisplayMode + 1;
    }
  }
  // The scroll is clamped only when the view mode or the depth setting changed.
  if (mode != MapViewMode || depth != Settings.MapDepthView) ClampMapScroll();
}

void StartExploration() {
  // Rebuilt on each pass: word 0 holds the division id and word 1 holds 1 when it has already
  // acted. Declining the confirmation shows the list again; a choice below 1 or QuitFlag 1 leaves
  // without exploring.
  static int32_t rows[kDivisionRows][kListRowWords];
  for (;;) {
    std::memset(rows, 0, sizeof rows);
    int n = 0;
    for (int d = 1; d <= kMaxDivisionId; d++) {
      const Division& v = Divisions[d];
      if (v.Country != CurrentCountry || v.Status != kDivisionInDungeon) continue;
      rows[n][0] = d;
      rows[n][1] = v.Acted != 0 ? 1 : 0;
      n++;
    }
    ListState state{};
    if (Settings.MouseMoveOff != 1) MoveMouse(10, 30);
    int chosen = RunDivisionListScreen(rows, &state);
    if (chosen < 1 || QuitFlag == 1) return;
    if (AskYesNo("この師団の探索を開始しますか？")) {
      // The chosen division is stored as the explorer before the scene switches to the dungeon
      // entry.
      ExplorationState[kExplorationExploringDivision] = chosen;
      SceneId = kSceneDungeonEntry;
      return;
    }
    Sleep(30);
  }
}

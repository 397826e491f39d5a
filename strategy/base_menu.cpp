/*
 * Runs the base menu and the field commands of the player's divisions. RunBaseMenu shows the
 * entries that apply to the base in the current turn phase and dispatches each click. A sortie
 * lists the base's idle divisions, lets the player pick an empty land cell at the base and places
 * the chosen division there. CommandFieldDivision handles a division already on the map: it marks
 * reachable cells and attack targets, then loops so the player can open the action menu, move with
 * confirmation or attack an adjacent hostile division. These paths share ReachMap, MapViewMode and
 * Settings.MapDepthView, which they clear or restore before returning.
 */
#include "strategy/base_menu.h"

#include <cstdint>

#include "battle/division_battle.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "roster/pickers.h"
#include "strategy/base_lists.h"
#include "strategy/field_actions.h"
#include "strategy/map_screen.h"
#include "strategy/movement.h"

namespace {

// These values index kBaseMenuTexts, so their order must match that table's rows.
enum BaseMenuEntry {
  kEntrySortie,
  kEntryMoveCharacters,
  kEntryMoveDivisions,
  kEntryDelegate,
  kEntryDivisions,
  kEntryCharacters
};

struct BaseMenuText {
  const char* label;
  const char* help;
};

const BaseMenuText kBaseMenuTexts[6] = {
    {"師団出撃", "拠点内にいる師団を出撃させます。"},
    {"キャラ移動", "拠点内にいるキャラを一括移動します。"},
    {"師団移動", "拠点内にいる師団を一括移動します。"},
    {"拠点委任", "拠点をＣＯＭに委任するか設定します。"},
    {"師団確認", "拠点内の師団の確認を行います。"},
    {"キャラ確認", "拠点内の全キャラの確認を行います。"},
};

// Off-map cells become 0, which the callers treat as no cell.
int MapCellOrZero(int cell) { return cell >= 0 && cell < kMapCellCount ? cell : 0; }

// The entries of the base menu that apply, in their order; answers the count.
int ListBaseMenuEntries(int base, int (&entries)[6]) {
  // Only the player's own base gets commands: sortie in phase 1, moving characters and divisions
  // in phase 0, and delegation in either phase. The two viewing entries apply to every base, so an
  // enemy base always shows 2 entries.
  int own = Bases[base].Owner == ScenarioState.PlayerCountry && Bases[base].Owner > 0;
  int phase = ScenarioState.TurnPhase;
  int n = 0;
  if (own && phase == 1) entries[n++] = kEntrySortie;
  if (own && phase == 0) entries[n++] = kEntryMoveCharacters;
  if (own && phase == 0) entries[n++] = kEntryMoveDivisions;
  if (own) entries[n++] = kEntryDelegate;
  entries[n++] = kEntryDivisions;
  entries[n++] = kEntryCharacters;
  return n;
}

void RunBaseMenuEntry(int base, int entry) {
  switch (entry) {
    case kEntrySortie:
      RunSortieCommand(base);
      break;
    case kEntryMoveCharacters:
      RunCharacterActionList(21, base);
      break;
    case kEntryMoveDivisions:
      RunDivisionMoveScreen(base);
      break;
    case kEntryDelegate:
      // Delegation cycles 0, 1, 2 and back to 0; any out-of-range value resets to 0.
      Bases[base].Delegation = Bases[base].Delegation >= 2 || Bases[base].Delegation < 0
                                   ? 0
                                   : Bases[base].Delegation + 1;
      break;
    case kEntryDivisions:
      ShowBaseDivisionList(base);
      break;
    case kEntryCharacters:
      ShowBaseCharacterList(base);
      break;
    default:
      break;
  }
}

// The map cell under the pointer on the field map, 0 for none.
int DrawFieldFrame() {
  // The background's hovered cell is used on the depth view. With the flat view or MapViewMode 1,
  // the cursor's cell is used instead. Any MapViewMode other than 0 gives no cell at all.
  int hovered = DrawSceneBackground();
  DrawTurnStatusPanel(0);
  DrawMiniMap(-1, -1);
  int cursor = DrawMapCursor();
  if (MapViewMode == 1 || Settings.MapDepthView == 0) hovered = cursor;
  if (hovered < 0 || hovered >= kMapCellCount || MapViewMode != 0) hovered = 0;
  if (hovered > 0) {
    int base = MapCells[hovered].Base;
    // Shows the panels of the base and the division on the hovered cell, if there are any.
    if (IsBaseId(base)) DrawBasePanel(base, -1, -1);
    int other = MapCells[hovered].Division;
    if (IsDivisionId(other)) DrawDivisionMemberList(other, -1, -1, 0);
  }
  return hovered;
}

// Fills the reach maps from the division's cell, using its move points.
void ComputeDivisionReach(int division) {
  const Division& d = Divisions[division];
  ComputeReachableCells(d.Cell, d.Country, GetDivisionMovePoints(division), 0, 0);
}

}  // namespace

void RunBaseMenu(int base) {
  if (!IsBaseId(base)) return;
  int openX = MousePosition[0], openY = MousePosition[1];
  int backX = openX, backY = openY;
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    int entries[6];
    // The entries are listed anew on every frame, so the menu follows any change in owner or
    // phase.
    int count = ListBaseMenuEntries(base, entries);
    DrawSceneBackground();
    DrawTurnStatusPanel(0);
    DrawMiniMap(-1, -1);
    DrawCountryPanel(CurrentCountry, 480, 5);
    DrawBasePanel(base, 465, 185);
    int hovered = -1;
    for (int i = 0; i < count; i++) {
      if (DrawLabelBox(kBaseMenuTexts[entries[i]].label, 5, 5 + 45 * i, 100, 0))
        hovered = entries[i];
    }
    // The help box sits just below the last entry, at 45 pixels per entry plus 50; for example, y
    // = 145 with three entries.
    if (hovered >= 0) DrawHelpBox(kBaseMenuTexts[hovered].help, 5, 5 + 45 * (count - 1) + 50);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      // A right click leaves the menu and puts the pointer where the menu opened, or where the
      // last entry was clicked.
      MoveMouse(backX, backY);
      return;
    }
    if (WasMouseClicked(0, kClickOnce) && hovered >= 0) {
      PlayUiSound(kSoundDecide);
      // The click's position is kept so that the pointer comes back there after the entry's screen
      // closes.
      backX = MousePosition[0];
      backY = MousePosition[1];
      RunBaseMenuEntry(base, hovered);
      MoveMouse(backX, backY);
    }
  }
}

// Loops through the division list and the choice of a cell until a division is placed or the list
// is left, then restores the depth view, the map centre and the reach maps.
void RunSortieCommand(int base) {
  if (!IsBaseId(base)) return;
  static int32_t rows[kDivisionRows][kListRowWords];
  int depth = Settings.MapDepthView;
  int baseCell = MapCellOrZero(Bases[base].Cell);
  MoveMouse(10, 30);
  for (;;) {
    // Mode 1 greys the divisions that have already acted.
    BuildBaseDivisionRows(base, rows, 1);
    ListState state{};
    int chosen = RunDivisionListScreen(rows, &state);
    if (chosen < 1 || QuitFlag == 1) break;
    // Only a division the list offered may go out.
    int offered = 0;
    // The scan stops at the zero end row; a greyed or unlisted choice ends the command.
    for (int r = 0; rows[r][0] != 0; r++) {
      if (rows[r][0] == chosen && rows[r][1] == 0) offered = 1;
    }
    if (!offered) break;
    // With the situational flat view set, the flat map is used while the cell is chosen.
    if (Settings.SituationalFlatView == 1) Settings.MapDepthView = 0;
    MapViewMode = 0;
    CenterMapOnCell(baseCell);
    int x = MousePosition[0], y = MousePosition[1];
    int cell = ChooseSortieCell(base);
    if (cell > 0) {
      // Placing a division ends the command.
      PlaceDivisionOnField(chosen, cell);
      break;
    }
    // A cancelled cell choice goes back to the list.
    Settings.MapDepthView = depth;
    CenterMapOnCell(baseCell);
    ClearReachMaps();
    MoveMouse(x, y);
    if (QuitFlag == 1) break;
    Sleep(30);
  }
  Settings.MapDepthView = depth;
  CenterMapOnCell(baseCell);
  ClearReachMaps();
}

int ChooseSortieCell(int base) {
  ClearReachMaps();
  if (!IsBaseId(base)) return 0;
  // The base cell itself and eight offsets around it. Each of these cells that is nonzero after
  // clamping, empty, has terrain and does not have water 1 is marked as reachable.
  static const int kAround[9] = {0, -1, 1, -125, 125, -126, -124, 124, 126};
  int centre = Bases[base].Cell;
  for (int step : kAround) {
    int cell = MapCellOrZero(centre + step);
    const MapCell& c = MapCells[cell];
    if (cell > 0 && c.Division == 0 && c.Terrain > 0 && c.Water != 1) ReachMap[cell] = 1;
  }
  MapViewMode = 0;
  CenterMapOnCell(MapCellOrZero(centre));
  PointMouseAtCell(MapCellOrZero(centre), 0);
  int cell = RunUnitMapScreen();
  // Only a marked cell counts; anything else, including a cancel, gives 0.
  return cell > 0 && cell < kMapCellCount && ReachMap[cell] == 1 ? cell : 0;
}

// Recomputes the reach toward the target and asks for confirmation with RunSceneFrames(-10). The
// division walks only on a yes when the target is reachable; otherwise the cancel sound plays and
// the answer is 0.
int ConfirmAndMoveDivision(int division, int cell) {
  if (!IsDivisionId(division) || MapCellOrZero(cell) == 0) return 0;
  const Division& d = Divisions[division];
  CenterMapOnCell(cell);
  PointMouseAtCell(cell, 0);
  ComputeReachableCells(d.Cell, d.Country, GetDivisionMovePoints(division), 0, cell);
  int yes = RunSceneFrames(-10);
  // A target the path search cannot reach is not walked to.
  if (yes == 1 && ReachMap[cell] > 0) {
    WalkDivisionPath(division, cell);
    return 1;
  }
  PlayUiSound(kSoundCancel);
  return 0;
}

void CommandFieldDivision(int division) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  if (d.Status != kDivisionOnMap) return;
  int depth = Settings.MapDepthView;
  int player = ScenarioState.PlayerCountry;
  // Only the player's division that has not acted gets its reach computed here, and the depth view
  // may switch to flat for it.
  if (d.Acted == 0 && d.Country == player) {
    if (Settings.SituationalFlatView == 1 && Settings.MapDepthView == 1) Settings.MapDepthView = 0;
    ComputeDivisionReach(division);
  }
  MapViewMode = 0;
  CenterMapOnCell(d.Cell);
  if (Settings.MouseMoveOff != 1) PointMouseAtCell(d.Cell, 0);

  // A division of another side shows its reach, and confirming opens its action menu; the command
  // then ends.
  if (d.Country != player) {
    ComputeDivisionReach(division);
    if (RunSceneFrames(-1) == 1) RunDivisionActionMenu(division, 0);
    ClearReachMaps();
    return;
  }

  ScenarioState.LastCommandedDivision = division;
  // A division that has moved with no enemy next to it, or that has acted twice or more, goes
  // straight to its action menu.
  if ((d.Acted == 1 && !HasAdjacentEnemy(division)) || d.Acted >= 2) {
    RunDivisionActionMenu(division, 0);
    ClearReachMaps();
    Settings.MapDepthView = depth;
    return;
  }

  MarkAttackTargets(division);
  PlayUiSound(kSoundMove);
  while (BeginFrame(0, 5)) {
    int hovered = DrawFieldFrame();
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      break;
    }
    int leave = 0;
    if (WasMouseClicked(0, kClickOnce) && hovered > 0) {
      int x = MousePosition[0], y = MousePosition[1];
      int other = MapCells[hovered].Division;
      // Clicking the division's own cell opens its action menu. If the division is still the
      // player's and on the map, its reach is recomputed (only if it has not acted) and its
      // targets are marked again.
      if (hovered == d.Cell) {
        RunDivisionActionMenu(division, 0);
        if (d.Country != player || d.Status != kDivisionOnMap) {
          leave = 1;
        } else {
          if (d.Acted == 0) ComputeDivisionReach(division);
          MarkAttackTargets(division);
        }
      } else if (ReachMap[hovered] == 1) {
        PlayUiSound(kSoundDecide);
        if (!ConfirmAndMoveDivision(division, hovered)) {
          CenterMapOnCell(d.Cell);
          MoveMouse(x, y);
          ComputeDivisionReach(division);
          MarkAttackTargets(division);
        } else if (!HasAdjacentEnemy(division)) {
          if (d.Status == kDivisionOnMap) {
            RunDivisionActionMenu(division, 1);
            MoveMouse(x, y);
          }
          leave = 1;
        } else {
          ClearReachMaps();
          MarkAttackTargets(division);
        }
      } else if (IsDivisionId(other) && other != division && IsHostileDivision(other, d.Country) &&
                 GetCellDistance(d.Cell, hovered) == 32) {
        PlayUiSound(kSoundDecide);
        if (StartDivisionBattle(division, other) == 1) leave = 1;
      }
      // Leaving the map, or reaching two or more actions, also ends the command.
      if (d.Status != kDivisionOnMap || d.Acted >= 2) leave = 1;
    }
    if (leave || SceneId == kSceneReturnToTitle || QuitFlag == 1) break;
    HandleMapViewKeys();
    ScrollMapByInput();
  }
  // The depth view saved on entry is restored on every way out of the loop.
  Settings.MapDepthView = depth;
  if (Settings.SituationalFlatView == 1 && d.Status == kDivisionOnMap) CenterMapOnCell(d.Cell);
  ClearReachMaps();
}

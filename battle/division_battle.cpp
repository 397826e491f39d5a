/*
 * Opens a battle between two divisions, or sends a division into a dungeon. When neither division
 * is the player's active one, the battle runs at once through RunBattle with its fourth argument
 * 1; otherwise a dialog shows both member lists and offers a manual start (0) and an automatic one
 * (1). Infiltration frees the division's map cell and sets each member's status to 3.
 */
#include "battle/division_battle.h"

#include "battle/battle_flow.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/record_ids.h"
#include "roster/panels.h"
#include "roster/roster_rules.h"

namespace {

constexpr int kButtonX = 305;
constexpr int kManualButtonY = 227;
constexpr int kAutoButtonY = 272;
constexpr int kButtonWidth = 190;
constexpr int kDialogPointerX = 315;
// The reset pointer sits 10 pixels right of and below the manual button's corner.
constexpr int kDialogPointerY = 237;

// Out-of-range cells become 0, which the cell > 0 check in StartDivisionInfiltration treats as no
// cell.
int MapCellOrZero(int cell) { return cell >= 0 && cell < kMapCellCount ? cell : 0; }

// The dialog of a battle the player takes part in; the answer of
// StartDivisionBattle.
int RunBattleStartDialog(int attacker, int defender) {
  MoveMouse(kDialogPointerX, kDialogPointerY);
  if (IsMapCell(Divisions[attacker].Cell)) CenterMapOnCell(Divisions[attacker].Cell);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawDivisionMemberList(attacker, 420, 35, 0);
    DrawDivisionMemberList(defender, 5, 349, 0);
    int manual = DrawLabelBox("戦闘開始（マニュアル）", kButtonX, kManualButtonY, kButtonWidth, 0);
    int automatic = DrawLabelBox("戦闘開始（オート）", kButtonX, kAutoButtonY, kButtonWidth, 0);
    EndFrame();
    // A right click cancels only when the attacker is the player's own division; when only the
    // defender is, the battle still runs, automatically.
    if (WasMouseClicked(1, 1)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      if (IsOwnActiveDivision(attacker)) return 0;
      RunBattle(attacker, defender, 0, 1, 0, 1);
      return 1;
    }
    if (WasMouseClicked(0, 1)) {
      if (manual || automatic) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        RunBattle(attacker, defender, 0, manual ? 0 : 1, 0, 1);
        return 1;
      }
      // A left click off both buttons sets the pointer back on the manual button.
      MoveMouse(kDialogPointerX, kDialogPointerY);
    }
  }
  // Reached only when BeginFrame stops the loop, and then no battle is run.
  return 0;
}

}  // namespace

int StartDivisionBattle(int attacker, int defender) {
  // Invalid or identical divisions, or a set QuitFlag, start nothing and return 0.
  if (!IsDivisionId(attacker) || !IsDivisionId(defender) || attacker == defender) return 0;
  if (QuitFlag) return 0;
  if (!IsOwnActiveDivision(attacker) && !IsOwnActiveDivision(defender)) {
    RunBattle(attacker, defender, 0, 1, 0, 1);
    return 1;
  }
  return RunBattleStartDialog(attacker, defender);
}

// The division leaves the map for the dungeon on its cell, which keeps the
// entrance; the exploration phase that follows sets every division's Acted
// back to 0, so nothing here marks it done.
void StartDivisionInfiltration(int division) {
  if (!IsDivisionId(division)) return;
  PlaySoundEffect(11, 0, Settings.SoundOff);
  Division& d = Divisions[division];
  int cell = MapCellOrZero(d.Cell);
  if (cell > 0 && MapCells[cell].Division == division) MapCells[cell].Division = 0;
  d.Status = kDivisionInDungeon;
  for (int m : d.Members) {
    if (IsCharacterId(m)) CharacterStates[m].Status = 3;
  }
}

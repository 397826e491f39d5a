#include "battle/division_battle.h"

#include "frame/ui/notice.h"
#include "model/record_ids.h"
#include "model/scenario_state.h"
#include "roster/roster_rules.h"

namespace {

int MapCellOrZero(int cell) { return cell >= 0 && cell < kMapCellCount ? cell : 0; }

// The cell beyond the defender, seen from the attacker, when the defender
// can give way onto it; 0 otherwise.
int FindPushBackCell(int attacker, int defender) {
  int from = Divisions[attacker].Cell, at = Divisions[defender].Cell;
  int step = at - from;
  if (step != 1 && step != -1 && step != kMapColumns && step != -kMapColumns) return 0;
  int cell = MapCellOrZero(at + step);
  if (cell == 0 || at == 0) return 0;
  const MapCell& c = MapCells[cell];
  if (c.Division != 0 || c.Base != 0) return 0;
  if (c.Terrain <= 0 || c.Terrain == 13 || (c.Terrain >= 16 && c.Terrain != 19)) return 0;
  if (c.Water != MapCells[at].Water) return 0;
  return cell;
}

}  // namespace

// TODO(stub): no battle yet. The player may call his attack off; otherwise
// the defender gives way one cell when it can, else the attack is undecided.
int StartDivisionBattle(int attacker, int defender) {
  if (!IsDivisionId(attacker) || !IsDivisionId(defender) || attacker == defender) return 0;
  if (IsOwnActiveDivision(attacker) || IsOwnActiveDivision(defender)) {
    int choice = AskChoice("0", "戦闘開始（マニュアル）", "戦闘開始（オート）", "0");
    if (choice == 0 && IsOwnActiveDivision(attacker)) return 0;
  }
  Divisions[attacker].Acted = 2;
  int cell = FindPushBackCell(attacker, defender);
  if (cell > 0) {
    Division& d = Divisions[defender];
    if (MapCells[d.Cell].Division == defender) MapCells[d.Cell].Division = 0;
    MapCells[cell].Division = defender;
    d.Cell = cell;
    for (int m : d.Members) {
      if (IsCharacterId(m)) CharacterStates[m].Cell = cell;
    }
  }
  return 1;
}

// TODO(stub): the dungeon entry of the battle code; the division only leaves
// the map and waits for the exploration phase.
void StartDivisionInfiltration(int division) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  int cell = MapCellOrZero(d.Cell);
  if (cell > 0 && MapCells[cell].Division == division) MapCells[cell].Division = 0;
  d.Status = kDivisionInDungeon;
  d.Acted = 2;
  for (int m : d.Members) {
    if (IsCharacterId(m)) CharacterStates[m].Status = 3;
  }
}

/*
 * Breaks up divisions and keeps their member and item slots packed. Disbanding shows a burst where
 * the player can see it, releases each member to his base, clears the record, moves the division's
 * items into its country's storehouse and then recounts resources. The other functions pack item
 * and member slots toward the front, find a free member slot, assign positions 1..6, and tell
 * whether the player controls a division and whether it is beaten.
 */
#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"

// Null by default; ShowDisbandScatter calls it only when it is set.
int (*DisbandBurstHook)(int x, int y, int positionMode) = nullptr;

// The burst of particles on the map where a division the player sees ends:
// a flash and 20 particles, and the scene runs until they have ended.
static void ShowDisbandScatter(int cell) {
  CenterMapOnCell(cell);
  int x = MapCells[cell].X - 4;
  int y = MapCells[cell].Y - 4;
  if (Settings.MapDepthView != 0) {
    PointMouseAtCell(cell, -1);
    ProjectDepthCell(cell);
    x = DepthCellX + MapScrollX + 5;
    y = DepthCellY + MapScrollY - 15;
  }
  if (BackgroundMode == 1 && MapViewMode != 1 && DisbandBurstHook != nullptr)
    DisbandBurstHook(x, y, 1);
  RunSceneFrames(-2);
}

// The slot is emptied before the id check, and the character's own link is cleared only if it
// still names this division and slot. Without a base (0 or below) he is deleted; otherwise he gets
// status 1 and his base's cell.
void ReleaseDivisionMember(int division, int slot) {
  if (!IsDivisionId(division) || !IsMemberSlot(slot)) return;
  int c = Divisions[division].Members[slot];
  Divisions[division].Members[slot] = 0;
  if (!IsCharacterId(c)) return;
  CharacterState& s = CharacterStates[c];
  if (s.Division == division && s.DivisionSlot == slot) {
    s.Division = 0;
    s.DivisionSlot = 0;
  }
  if (s.Base <= 0) {
    DeleteCharacter(c);
    return;
  }
  s.Status = 1;
  if (IsBaseId(s.Base)) s.Cell = Bases[s.Base].Cell;
}

void DisbandDivision(int division) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  int country = d.Country;
  int cell = d.Cell;
  int onMap = d.Status == kDivisionOnMap && IsMapCell(cell) && cell > 0;
  if (onMap && MapCells[cell].Division == division) MapCells[cell].Division = 0;
  int opponent = d.BattleOpponent;
  // Seen by the player: his own division on the map, or a division that
  // fights one of his.
  int seen = (onMap && IsOwnActiveDivision(division)) ||
             (opponent != division && IsDivisionId(opponent) && IsOwnActiveDivision(opponent));
  if (seen && IsMapCell(cell) && cell > 0) ShowDisbandScatter(cell);

  // Members are released while the record still lists them, before the memset wipes its first
  // kDivisionClearedWords 4-byte words.
  for (int m = 0; m < kDivisionMembers; m++) {
    if (d.Members[m] != 0) ReleaseDivisionMember(division, m);
  }
  std::memset(&d, 0, kDivisionClearedWords * 4);

  // Each slot is cleared after its item is offered to the storehouse; with country 0 nothing is
  // stored.
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    ItemRecord* item = &DivisionItemSets[division].Slots[s];
    ItemName* name = &DivisionItemNameSets[division].Names[s];
    if (item->ItemId > 0 && country > 0) {
      ItemName copy = *name;
      StoreItem(country, kStoreStorehouse, &copy, item);
    }
    ClearItem(name, item);
  }
  RecountCountryResources(1);
}

// Copies every slot out and empties it, then writes the occupied ones back from slot 0, so items
// in slots 0, 2 and 5 end up in 0, 1 and 2.
void CompactDivisionItems(int division) {
  if (!IsDivisionId(division)) return;
  ItemRecord items[kDivisionUsedItemSlots];
  ItemName names[kDivisionUsedItemSlots];
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    std::memcpy(&items[s], &DivisionItemSets[division].Slots[s], kItemRecordCopiedBytes);
    names[s] = DivisionItemNameSets[division].Names[s];
    std::memset(&DivisionItemSets[division].Slots[s], 0, kItemRecordCopiedBytes);
    DivisionItemNameSets[division].Names[s] = ItemNames[0];
  }
  int to = 0;
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    if (items[s].ItemId <= 0) continue;
    std::memcpy(&DivisionItemSets[division].Slots[to], &items[s], kItemRecordCopiedBytes);
    DivisionItemNameSets[division].Names[to] = names[s];
    to++;
  }
}

// Runs only in turn phase 3 or in a dungeon. Members move forward in order and DivisionSlot
// follows, so [A,0,B,0,C,0] becomes [A,B,C,0,0,0].
void ResetDivisionPositions(int division) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  if (ScenarioState.TurnPhase != 3 && d.Status != kDivisionInDungeon) return;
  int to = 0;
  for (int m = 0; m < kDivisionMembers; m++) {
    int c = d.Members[m];
    if (c == 0) continue;
    d.Members[m] = 0;
    d.Members[to] = c;
    if (IsCharacterId(c)) CharacterStates[c].DivisionSlot = to;
    to++;
  }
}

// Slot 0 is never returned; -1 when the division is full or invalid.
int FindFreeMemberSlot(int division) {
  if (!IsDivisionId(division)) return -1;
  for (int m = 1; m < kDivisionMembers; m++) {
    if (Divisions[division].Members[m] == 0) return m;
  }
  return -1;
}

int IsOwnActiveDivision(int division) {
  if (!IsDivisionId(division)) return 0;
  int player = ScenarioState.PlayerCountry;
  const Division& d = Divisions[division];
  if (!IsCountryId(player) || d.Country != player) return 0;
  if (Countries[player].ComActing == 1) return 0;
  if (IsBaseId(d.HomeBase) && Bases[d.HomeBase].Delegation > 0 && CurrentCountry != player)
    return 0;
  return 1;
}

// A character at position 0 takes the lowest position no member holds, e.g. 3 when 1 and 2 are
// held, and keeps 0 when all six are held.
void AssignMemberPosition(int division, int character) {
  if (!IsDivisionId(division) || !IsCharacterId(character)) return;
  CharacterState& c = CharacterStates[character];
  for (int position = 1; position <= 6; position++) {
    int held = 0;
    for (int m : Divisions[division].Members) {
      if (IsCharacterId(m) && CharacterStates[m].Position == position) held = 1;
    }
    if (!held) c.Position = position;
    if (c.Position > 0) break;  // one who had a place tries position 1 only
  }
}

int IsDivisionDefeated(int division) {
  if (!IsDivisionId(division)) return 1;
  const Division& d = Divisions[division];
  // A leader with Life below 0 ends the check at once, before any Hp is read and before the
  // quest-mode reset.
  if (IsCharacterId(d.Members[0]) && CharacterStates[d.Members[0]].Life < 0) return 1;
  for (int m : d.Members) {
    if (IsCharacterId(m) && CharacterStates[m].Hp > 0) return 0;
  }
  if (ScenarioState.QuestMode == 1) ScenarioState.OperatedParty = 0;
  return 1;
}

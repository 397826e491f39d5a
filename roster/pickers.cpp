/*
 * Runs the division screens reached from the strategy map: picking a cell on the unit map, marking
 * divisions that stand by in bases and moving them to a chosen base, and handing items and gold
 * between two neighbouring divisions. Each screen is a BeginFrame/EndFrame loop that draws, then
 * reads clicks. A right click cancels and a left click decides, each with its UI sound. The move
 * screen fills a zero-terminated row list for RunDivisionListScreen and later hands it to
 * MoveMarkedDivisions. The hand-over path is ChooseHandOverPartner, then IsHandOverPartner, then
 * RunItemHandOverScreen.
 */
#include "roster/pickers.h"

#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "map/move_maps.h"
#include "model/country_ops.h"
#include "model/exploration_state.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/division_formation.h"
#include "roster/division_items.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "roster/personnel.h"
#include "roster/roster_rules.h"

int RunUnitMapScreen() {
  while (BeginFrame(0, 5)) {
    int hovered = DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    const int cursor = DrawMapCursor();
    // In map view mode 1, or with the depth view off, the cell under the map cursor replaces the
    // one the background reported.
    if (MapViewMode == 1 || Settings.MapDepthView == 0) hovered = cursor;
    // Cells past the move maps have no ReachMap entry, so they count as nothing hovered and show
    // no panel.
    if (!IsMapCell(hovered) || hovered >= kMoveMapCells) hovered = 0;
    if (hovered > 0) {
      const int base = MapCells[hovered].Base;
      const int division = MapCells[hovered].Division;
      if (IsBaseId(base)) DrawBasePanel(base, -1, -1);
      if (IsDivisionId(division)) DrawDivisionMemberList(division, -1, -1, 0);
    }
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return 0;
    }
    // Only a cell with a positive ReachMap value can be chosen; a click elsewhere just keeps the
    // loop running.
    if (WasMouseClicked(0, kClickOnce) && hovered > 0 && ReachMap[hovered] > 0) {
      PlayUiSound(kSoundDecide);
      return hovered;
    }
    if (MapViewKeysHook != nullptr) MapViewKeysHook();
    ScrollMapByInput();
  }
  // BeginFrame ending the loop, for example on quit, counts as cancelled.
  return 0;
}

void MoveMarkedDivisions(const ListEntry* rows, int base) {
  if (!IsBaseId(base) || Bases[base].Owner != CurrentCountry) return;
  // Rows end at the first zero division id, and the loop is also bounded by the list capacity.
  for (int r = 0; r < kDivisionListCapacity && rows[r][0] != 0; r++) {
    const int d = rows[r][0];
    // Word 2 of a row equal to 1 marks the division for the move.
    if (rows[r][2] != 1 || !IsDivisionId(d)) continue;
    // Chosen before the destination: it may have left or changed hands since.
    const Division& v = Divisions[d];
    if (v.Status != kDivisionInBase || v.Country != CurrentCountry ||
        !IsCharacterId(v.Members[0]) || !IsBaseId(v.HomeBase) ||
        Bases[v.HomeBase].Owner != CurrentCountry)
      continue;
    MoveDivisionToBase(d, base);
  }
}

int RunDivisionMoveScreen(int base) {
  static ListEntry rows[kDivisionListCapacity];
  std::memset(rows, 0, sizeof rows);
  int n = 0;
  // Stopping at capacity minus one always leaves a zero row, which ends the row loop of
  // MoveMarkedDivisions.
  for (int d = 1; d <= kMaxDivisionId && n < kDivisionListCapacity - 1; d++) {
    const Division& v = Divisions[d];
    if (v.Status != kDivisionInBase || v.Country != CurrentCountry || !IsCharacterId(v.Members[0]))
      continue;
    // A base of 0 lists standing-by divisions from every base of the country.
    if (base > 0 && v.HomeBase != base) continue;
    rows[n++][0] = d;
  }
  MoveMouse(10, 30);
  ListState state{};
  state.Words[2] = 13;
  state.Words[7] = 1;
  state.Words[9] = 50;
  SortDivisionList(rows, &state);
  // When the destination pick is cancelled, the pointer goes back to where it was and the list
  // opens again with its marks kept.
  while (QuitFlag == 0) {
    const int result = RunDivisionListScreen(rows, &state);
    if (result != kDivisionListConfirmed) return result;
    // The pointer position is saved here because the destination picker moves the pointer.
    const int backX = MousePosition[0], backY = MousePosition[1];
    const int target = ChooseDestinationBase(0);
    if (IsBaseId(target)) {
      MoveMarkedDivisions(rows, target);
      if (CurrentCountry == ScenarioState.PlayerCountry) PlaySoundEffect(14, 0, Settings.SoundOff);
      return result;
    }
    MoveMouse(backX, backY);
    Sleep(30);
  }
  return 0;
}

int IsHandOverPartner(int d, int other) {
  if (!IsDivisionId(d)) return 0;
  if (other == d || !IsDivisionId(other) || !IsCharacterId(Divisions[other].Members[0])) return 0;
  const Division& a = Divisions[d];
  const Division& b = Divisions[other];
  if (a.Status != b.Status || a.Country != b.Country) return 0;
  // On the map both divisions must have status 2 and a cell distance of exactly 32 between them.
  if (a.Status == 2) return GetCellDistance(a.Cell, b.Cell) == 32;
  if (a.Status == 3) {
    // In a dungeon (status 3) both must share FloorCell, and b must stand on the exploration map
    // cell of the current floor.
    return a.FloorCell == b.FloorCell && b.Cell == ExplorationState[kExplorationDungeonMapCell] &&
           b.Floor == CurrentFloor;
  }
  return 0;
}

namespace {

// Moves the item of the giver's slot to the receiver's first free slot; a
// full receiver keeps nothing and the giver keeps the item.
void HandOverItem(int giver, int slot, int receiver) {
  ItemRecord* item = &DivisionItemSets[giver].Slots[slot];
  ItemName* name = &DivisionItemNameSets[giver].Names[slot];
  if (item->ItemId <= 0) return;
  if (StoreItem(receiver, kStoreDivision, name, item) == kStoreFull) return;
  ClearItem(name, item);
}

// The frame with the leader's name and the items and gold of one side; the
// panel's hover code.
int DrawHandOverSide(int division, int x) {
  DrawWindowFrame(x, 5, 190, 45, -1);
  const int leader = Divisions[division].Members[0];
  char title[48];
  std::snprintf(title, sizeof title, "%s師団",
                IsCharacterId(leader) ? CharacterNames[leader].Text : "");
  DrawColoredText(x + 15, 20, title, 255, 255, 255, NormalFont);
  return DrawDivisionItemsPanel(division, x, 55, kItemsPanelHandOver);
}

}  // namespace

void ChooseHandOverPartner(int division) {
  if (!IsDivisionId(division) || !IsCharacterId(Divisions[division].Members[0])) return;
  static ListEntry rows[kDivisionListCapacity];
  std::memset(rows, 0, sizeof rows);
  int count = 0;
  // The loop skips division itself through IsHandOverPartner, so rows hold only partners.
  for (int other = 1; other <= kMaxDivisionId && count < kDivisionListCapacity; other++) {
    if (IsHandOverPartner(division, other)) rows[count++][0] = other;
  }
  if (count == 0) return;
  // With exactly one partner the list is skipped and that partner is taken directly.
  int partner = rows[0][0];
  if (count > 1) {
    ListState state = {};
    partner = RunDivisionListScreen(rows, &state);
    // The list's result is checked again because a cancel code or a stale division must not open
    // the hand-over.
    if (!IsHandOverPartner(division, partner)) return;
  }
  RunItemHandOverScreen(division, partner);
}

void RunItemHandOverScreen(int a, int b) {
  if (SceneId == 50 || !IsDivisionId(a) || !IsDivisionId(b) || a == b) return;
  MoveMouse(55, 95);
  // Both item sets are compacted before the first frame is drawn.
  CompactDivisionItems(a);
  CompactDivisionItems(b);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    const int hoverA = DrawHandOverSide(a, 5);
    const int hoverB = DrawHandOverSide(b, 200);
    // When both sides report a hover, side a wins; with neither, side stays 0 and a left click
    // does nothing.
    const int side = hoverA > 0 ? a : (hoverB > 0 ? b : 0);
    const int hover = hoverA > 0 ? hoverA : hoverB;
    if (side > 0 && hover >= 1 && hover <= kDivisionUsedItemSlots &&
        DivisionItemSets[side].Slots[hover - 1].ItemId > 0) {
      DrawItemPanel(DivisionItemNameSets[side].Names[hover - 1].Text,
                    &DivisionItemSets[side].Slots[hover - 1], 5, 355);
    }
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return;
    }
    if (!WasMouseClicked(0, kClickOnce) || side == 0) continue;
    PlayUiSound(kSoundDecide);
    const int clickX = MousePosition[0], clickY = MousePosition[1];
    const int other = side == a ? b : a;
    if (hover == kItemsPanelGold) {
      // The sum is made in 64 bits before Clamp32, so two large purses cannot overflow an int. The
      // giving side is then set to 0 whatever the clamp cut off.
      Divisions[other].Gold = Clamp32(int64_t{Divisions[other].Gold} + Divisions[side].Gold);
      Divisions[side].Gold = 0;
    } else if (hover >= 1 && hover <= kDivisionUsedItemSlots) {
      // A full receiver makes HandOverItem return early, so the giver keeps the item.
      HandOverItem(side, hover - 1, other);
    }
    // The pointer is put back on the clicked spot so the next frame hovers the same place.
    MoveMouse(clickX, clickY);
  }
}

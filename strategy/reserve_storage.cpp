/*
 * Shows the current country's storehouse and the reserve storehouse side by side, each paged at 32
 * entries, and moves a clicked item to the other storehouse. FillList rebuilds one list from a
 * storehouse row, sorts it by type and clamps its page state. Each entry keeps its slot in column
 * 3 and its storehouse row in column 4, because sorting breaks slot order; drawing, the item panel
 * and MoveStorehouseItem read these two columns back. Codes from the reserve column are offset by
 * 300, so one integer tells both the side and the entry.
 */
#include "strategy/reserve_storage.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/item_record.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/panels.h"
#include "strategy/screen_kit.h"

namespace {

constexpr int kReserveRowsPerPage = 32;

// A row is valid when it is a country id or the reserve row; any other row fills an empty list and
// refuses moves.
int IsStorehouseRow(int row) { return IsCountryId(row) || row == kReserveStorehouse; }

void FillList(int row, ListEntry* list, ListState* state) {
  std::memset(list, 0, sizeof(ListEntry) * kItemListCapacity);
  int n = 0;
  for (int slot = 0; slot < kStorehouseUsedSlots && IsStorehouseRow(row); slot++) {
    const ItemRecord& r = Storehouses[row].Slots[slot];
    if (!IsItemId(r.ItemId)) continue;
    SetItemListEntry(list[n++], r.ItemId, 0, kItemSourceStorehouse, slot, row);
  }
  // Word 1 is the last page index. Example: 33 entries give (33 - 1) / 32 = 1, so two pages. Word
  // 0 is pulled back when a move has emptied the page it was on.
  state->Words[1] = n > 0 ? (n - 1) / kReserveRowsPerPage : 0;
  if (state->Words[0] > state->Words[1]) state->Words[0] = state->Words[1];
  SortItemListByType(list);
}

// One list at (x, y); the hovered entry's index + 1 + base, or the page
// controls base + 201 / 202, else 0.
int DrawStorehouseColumns(int x, int y, const ListEntry* list, const ListState* state, int base) {
  // Each page is drawn as two columns of 16: i / 16 picks the column and i % 16 the row. Drawing
  // stops at the first entry with id 0.
  DrawWindowFrame(x, y, 390, 370, -1);
  int code = 0;
  int page = state->Words[0];
  for (int i = 0; i < kReserveRowsPerPage; i++) {
    int index = page * kReserveRowsPerPage + i;
    if (index >= kItemListCapacity || list[index][0] == 0) break;
    const ListEntry& e = list[index];
    const char* name = StorehouseItemNames[e[4]].Names[e[3]].Text;
    if (DrawItemListEntry(e[0], name, 0, x + 10 + 185 * (i / 16), y + 8 + 20 * (i % 16), 160)) {
      // index + 1 is used so that code 0 can mean nothing is hovered.
      code = base + index + 1;
    }
  }
  // The page controls are greyed and give no code when there is only one page.
  int style = state->Words[1] > 0 ? 0 : 1;
  if (DrawTextItem(x + 15, y + 340, "前項", style) && style == 0) code = base + 201;
  if (DrawTextItem(x + 55, y + 340, "次項", style) && style == 0) code = base + 202;
  DrawNumberItem(x + 335, y + 340, page + 1, -1);
  DrawTextItem(x + 345, y + 340, "/", -1);
  DrawNumberItem(x + 355, y + 340, state->Words[1] + 1, -1);
  return code;
}

}  // namespace

int MoveStorehouseItem(int slot, int from, int to) {
  if (!IsStorehouseRow(from) || !IsStorehouseRow(to) || from == to) return 0;
  if (slot < 0 || slot >= kStorehouseUsedSlots || Storehouses[from].Slots[slot].ItemId == 0)
    return 0;
  for (int free = 0; free < kStorehouseUsedSlots; free++) {
    if (Storehouses[to].Slots[free].ItemId != 0) continue;
    std::memcpy(&Storehouses[to].Slots[free], &Storehouses[from].Slots[slot],
                kItemRecordCopiedBytes);
    StorehouseItemNames[to].Names[free] = StorehouseItemNames[from].Names[slot];
    ClearItem(&StorehouseItemNames[from].Names[slot], &Storehouses[from].Slots[slot]);
    return 1;
  }
  ShowNotice("倉庫に空きがありません。");
  return 0;
}

void BuildReserveLists(int country, ListEntry* countryList, ListEntry* reserveList,
                       ListState* countryState, ListState* reserveState) {
  FillList(country, countryList, countryState);
  FillList(kReserveStorehouse, reserveList, reserveState);
}

void RunReserveStorageScreen() {
  if (!IsCountryId(CurrentCountry)) return;
  // The lists are static, so they outlive each call; they are rebuilt on every entry.
  static ListEntry lists[2][kItemListCapacity];
  ListState states[2] = {};
  BuildReserveLists(CurrentCountry, lists[0], lists[1], &states[0], &states[1]);
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    int code = DrawStorehouseColumns(5, 5, lists[0], &states[0], 0);
    int reserve = DrawStorehouseColumns(405, 5, lists[1], &states[1], 300);
    // When the reserve column reports a code, it wins over the country column's code.
    if (reserve != 0) code = reserve;
    // Codes of 300 or more belong to the reserve side. Example: 305 gives side 1 and entry index
    // 4; 201 gives side 0 and the previous-page control.
    int side = code >= 300 ? 1 : 0;
    int local = code - 300 * side;
    if (local >= 1 && local <= kItemListCapacity) {
      const ListEntry& e = lists[side][local - 1];
      DrawItemPanel(StorehouseItemNames[e[4]].Names[e[3]].Text, &Storehouses[e[4]].Slots[e[3]], 5,
                    380);
    }
    EndFrame();
    // Frames without a click turn only the country column's page with the arrow keys.
    TurnListPage(states[0].Words, 0);
    int click = ReadMenuClick(code != 0);
    if (click < 0) return;
    if (click == 0) continue;
    // The pointer position is saved before the move and put back after, so it stays over the same
    // spot.
    int backX = MousePosition[0], backY = MousePosition[1];
    if (local == 201 || local == 202) {
      TurnListPage(states[side].Words, local == 201 ? -1 : 1);
    } else {
      const ListEntry& e = lists[side][local - 1];
      // An item moves to the other side: from the country to the reserve, or from the reserve to
      // CurrentCountry. Both lists are rebuilt because sorting and free slots change where entries
      // sit.
      MoveStorehouseItem(e[3], e[4], side == 0 ? kReserveStorehouse : CurrentCountry);
      BuildReserveLists(CurrentCountry, lists[0], lists[1], &states[0], &states[1]);
    }
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}

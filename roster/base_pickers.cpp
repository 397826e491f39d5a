/*
 * Lets the player pick a base from a sortable, paged table or from marks on the world map, and
 * moves between the two. RunBaseChooser alternates the screens using the ListState's word 4 as the
 * map or table switch. Each screen returns a pick, 0 on a cancel, or −1 to ask for the other view.
 * The table is sorted each time it opens and again on a header click, with the key read from word
 * 2 and, for key 199, the country from word 5. The map keeps its label mode in word 7. Ids outside
 * range are read through row 0 of each table, and names outside range read as empty text.
 */
#include "roster/base_pickers.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/list_frame.h"
#include "roster/panels.h"

namespace {

// An invalid id falls back to Bases[0], so callers never index outside the table.
const Base& BaseOf(int b) { return Bases[IsBaseId(b) ? b : 0]; }

int TerrainOf(int b) {
  int cell = BaseOf(b).Cell;
  return IsMapCell(cell) ? MapCells[cell].Terrain : 0;
}

const char* TerrainName(int b) {
  int t = TerrainOf(b);
  return t >= 0 && t < kTerrainNameCount ? TerrainNames[t].Text : "";
}

const char* FirstSpecialtyName(int b) {
  int m = BaseOf(b).Specialties[0];
  return m >= 1 && m < kMaterialNameCount ? MaterialNames[m].Text : "";
}

const char* OwnerName(int b) {
  int c = BaseOf(b).Owner;
  return IsCountryId(c) ? CountryNames[c].Text : "";
}

const char* DelegationName(int d) {
  switch (d) {
    case 0:
      return "手動";
    case 1:
      return "防衛";
    case 2:
      return "攻勢";
    default:
      return "";
  }
}

struct IconHeader {
  int icon, x, key;
};
// Each row holds the icon image index, the column x and the sort key. For example, the pointer
// over x 370..389 gives key 3, which sorts by wealth, the column drawn at 370.
const IconHeader kIconHeaders[] = {{12, 180, 13}, {16, 370, 3}, {7, 420, 7},
                                   {8, 470, 14},  {18, 520, 4}, {21, 595, 15}};

// The icon headers, lit while hovered; the hovered one's sort key or 0.
int DrawIconHeaders() {
  int key = 0;
  for (const IconHeader& h : kIconHeaders) {
    int image = ItemIconImages[h.icon];
    int over = MousePosition[0] >= h.x && MousePosition[0] < h.x + 20 && MousePosition[1] >= 12 &&
               MousePosition[1] < 32;
    // An icon whose handle is 0 or less is not drawn, but hovering its place still yields its key.
    if (image > 0) {
      DrawImagePart(2, h.x, 12, 0, 0, 20, 20, 255, image, 0);
      // The second draw in mode 5 over the first one lights the hovered icon.
      if (over) DrawImagePart(5, h.x, 12, 0, 0, 20, 20, 255, image, 0);
    }
    if (over) key = h.key;
  }
  SetDrawBlendMode(kBlendNone, 255);
  return key;
}

// Word 1 = 1 greys the name. A nonzero word 2 turns it green and overrides the grey. Only the name
// and the specialty take this colour; the other columns use style −1.
void DrawBaseRow(const ListEntry& e, int y) {
  int b = e[0];
  const Base& base = BaseOf(b);
  int r = 255, g = 255, bl = 255;
  if (e[1] == 1) r = g = bl = 155;
  if (e[2] != 0) r = bl = 155, g = 255;
  DrawColoredText(20, y, IsBaseId(b) ? BaseNames[b].Text : "", r, g, bl, NormalFont);
  DrawTextItem(180, y, OwnerName(b), -1);
  DrawTextItem(310, y, TerrainName(b), -1);
  DrawNumberItem(370, y, base.Wealth, -1);
  DrawNumberItem(427, y, base.CharacterCount, -1);
  DrawNumberItem(477, y, base.DivisionCount, -1);
  DrawColoredText(522, y + 2, FirstSpecialtyName(b), r, g, bl, SmallFont);
  DrawTextItem(595, y, DelegationName(base.Delegation), -1);
}

}  // namespace

void SortBaseTable(ListEntry* entries, ListState* state) {
  int key = state->Words[2];
  // A key of 0 or less leaves the entries in their current order.
  if (key <= 0) return;
  int first = state->Words[5];
  // The lambda returns true when a should come before p. Numeric keys sort descending, and names
  // sort in descending strcmp order.
  auto before = [key, first](const ListEntry& a, const ListEntry& p) -> bool {
    const Base& x = BaseOf(a[0]);
    const Base& y = BaseOf(p[0]);
    switch (key) {
      case 1:
        return std::strcmp(IsBaseId(a[0]) ? BaseNames[a[0]].Text : "",
                           IsBaseId(p[0]) ? BaseNames[p[0]].Text : "") > 0;
      case 2:
        return TerrainOf(a[0]) > TerrainOf(p[0]);
      case 3:
        return x.Wealth > y.Wealth;
      case 4:
        return x.Specialties[0] > y.Specialties[0];
      case 7:
        return x.CharacterCount > y.CharacterCount;
      case 13:
        return x.Owner > y.Owner;
      case 14:
        return x.DivisionCount > y.DivisionCount;
      case 15:
        return x.Delegation > y.Delegation;
      case 199: {
        // Key 199 puts bases owned by the country in word 5 first. Other bases follow by
        // descending owner id. Two bases of the first country compare equal.
        int fa = x.Owner == first, fp = y.Owner == first;
        if (fa != fp) return fa > fp;
        return !fa && x.Owner > y.Owner;
      }
      default:
        return false;
    }
  };
  // Only rows whose base has a positive cell are handed to SelectionSort as movable.
  auto mayDisplace = [](const ListEntry& a) { return BaseOf(a[0]).Cell > 0; };
  SelectionSort(entries, kBaseTableCapacity, before, mayDisplace);
}

int RunBaseTableScreen(ListEntry* entries, ListState* state) {
  // The last page is recomputed on every entry, and a stored page past it falls back to 0.
  state->Words[1] = LastListPage(CountListEntries(entries, kBaseTableCapacity), kListRowsPerPage);
  if (state->Words[0] < 0 || state->Words[0] > state->Words[1]) state->Words[0] = 0;
  while (BeginFrame(0, 5)) {
    int& page = state->Words[0];
    int last = state->Words[1];
    DrawSceneBackground();
    DrawWindowFrame(0, 0, 800, 600, -1);
    int headerKey = 0;
    if (DrawTextItem(20, 15, "Name", 0)) headerKey = 1;
    if (DrawTextItem(310, 15, "Type", 0)) headerKey = 2;
    int iconKey = DrawIconHeaders();
    if (iconKey > 0) headerKey = iconKey;
    int hoveredRow = -1;
    for (int r = 0; r < kListRowsPerPage; r++) {
      int index = page * kListRowsPerPage + r;
      // Rows end at the first entry with id 0 or at the table's capacity.
      if (index >= kBaseTableCapacity || entries[index][0] == 0) break;
      int y = 35 + 20 * r;
      if (DrawListRowBox(y, entries[index][1], 0)) hoveredRow = index;
      DrawBaseRow(entries[index], y);
    }
    int button = kListButtonNone;
    DrawListPageButtons(20, 100, 570, last, &button);
    int mapButton = DrawTextItem(180, 570, "マップ表示(C)", 0);
    DrawListPageNumber(750, 570, page);
    EndFrame();
    // A right click cancels with 0.
    if (WasMouseClicked(1, 1)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      return 0;
    }
    if (WasMouseClicked(0, 1)) {
      if (hoveredRow >= 0) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        return entries[hoveredRow][0];
      }
      // A header click takes precedence over the pager and map buttons. It re-sorts in place and
      // keeps the current page.
      if (headerKey > 0) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        state->Words[2] = headerKey;
        SortBaseTable(entries, state);
      } else if (button != kListButtonNone) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        page = PageStep(page, last, button == kListButtonPrev ? -1 : 1);
      } else if (mapButton) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        // Word 4 set with a return of −1 tells RunBaseChooser to show the map next.
        state->Words[4] = 1;
        return -1;
      }
    }
    if (WasKeyPressed(kSlotC, 1)) {
      state->Words[4] = 1;
      return -1;
    }
    if (WasKeyPressed(kSlotLeft, 1)) page = PageStep(page, last, -1);
    if (WasKeyPressed(kSlotRight, 1)) page = PageStep(page, last, 1);
  }
  return 0;
}

namespace {

// The cell's pixel position divided by 32 and times 6 gives its point on the drawn map. For
// example, X 320 → 10 → 60.
int MarkPointX(int cell) { return MapCells[cell].X / 32 * 6; }
int MarkPointY(int cell) { return MapCells[cell].Y / 32 * 6; }

}  // namespace

int RunMapListScreen(const int32_t* marks, ListState* state, int mode) {
  // Maps name mode 0..2 to the label argument of DrawWorldMap.
  static const int kLabelModes[3] = {4, 1, 2};
  int phase = 0;
  while (BeginFrame(0, 5)) {
    int& nameMode = state->Words[7];
    // A stored name mode outside 0..2 is reset to 0 before drawing.
    if (nameMode < 0 || nameMode > 2) nameMode = 0;
    DrawSceneBackground();
    DrawWorldMap(-1, 0, kLabelModes[nameMode]);
    int hovered = -1;
    for (int cell = 0; cell < kMapCellCount; cell++) {
      int mark = marks[cell];
      if (mark <= 0) continue;
      int p = MarkPointX(cell), q = MarkPointY(cell);
      // Every mark except kMarkShown gets a blue box. Pickable marks also pulse, and held marks
      // get a green outline.
      if (mark != kMarkShown) DrawBlendedBox(p + 20, q - 5, 16, 16, 0x0000FA, 0, 2, 100);
      if (mark == kMarkPickable) {
        // phase runs 0..16. For example, phase 8 gives a box 4 larger, moved 2 up and left, at
        // alpha 52, so the pulse grows as it fades.
        int grow = phase / 2, shift = phase / 4;
        DrawBlendedBox(p + 20 - shift, q - 5 - shift, 16 + grow, 16 + grow, 0x6464FA, 0, 2,
                       100 - 6 * phase);
      }
      if (mark == kMarkHeld) DrawBlendedBox(p + 18, q - 7, 20, 20, 0x00FA00, 0, 2, 100);
      if (MousePosition[0] >= p + 20 && MousePosition[0] <= p + 35 && MousePosition[1] >= q - 5 &&
          MousePosition[1] <= q + 10) {
        hovered = cell;
      }
    }
    SetDrawBlendMode(kBlendNone, 255);
    if (hovered >= 0) {
      int p = MarkPointX(hovered), q = MarkPointY(hovered);
      DrawBlendedBox(p + 12, q - 13, 32, 32, 0xFAFAFA, 0, 2, 100);
      SetDrawBlendMode(kBlendNone, 255);
      if (IsBaseId(MapCells[hovered].Base)) DrawBasePanel(MapCells[hovered].Base, -1, -1);
    }
    int listButton = 0, nameButton = 0;
    if (mode == 0) {
      listButton = DrawTextItem(10, 580, "一覧表示(C)", 0);
      nameButton = DrawTextItem(120, 580, nameMode == 0 ? "城街名表示(X)" : "街名のみ表示(X)", 0);
    }
    EndFrame();
    // The pulse cycles every 17 frames.
    phase = phase >= 16 ? 0 : phase + 1;
    if (WasMouseClicked(1, 1)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      return 0;
    }
    // A click on a mark that is not pickable only plays the sound and restores the pointer.
    if (WasMouseClicked(0, 1) && (hovered >= 0 || listButton || nameButton)) {
      int x = MousePosition[0], y = MousePosition[1];
      PlaySoundEffect(32, 0, Settings.SoundOff);
      if (hovered >= 0 && marks[hovered] == kMarkPickable) return hovered;
      // The buttons act only when no mark is under the pointer.
      if (hovered < 0 && listButton) return -1;
      if (hovered < 0 && nameButton) nameMode = (nameMode + 1) % 3;
      MoveMouse(x, y);
    }
    // The keys, like the buttons, work only in mode 0.
    if (mode == 0 && WasKeyPressed(kSlotC, 1)) return -1;
    if (mode == 0 && WasKeyPressed(kSlotX, 1)) nameMode = (nameMode + 1) % 3;
  }
  return 0;
}

int RunBaseChooser(ListEntry* entries, const int32_t* marks, ListState* state, int tableStays) {
  while (QuitFlag == 0) {
    if (state->Words[4] != 0) {
      int cell = RunMapListScreen(marks, state, 0);
      // A picked cell is turned into its base. A result of −1 falls through and switches word 4
      // back to the table.
      if (cell > 0 && IsMapCell(cell)) return MapCells[cell].Base;
      if (cell == 0) return 0;
      state->Words[4] = 0;
    } else {
      // Sorted before every display, so a key chosen earlier still applies when the table returns.
      SortBaseTable(entries, state);
      int base = RunBaseTableScreen(entries, state);
      if (base > 0) return base;
      if (base == 0) return 0;
      // With tableStays the map request is undone, so the loop shows the table again.
      if (tableStays) state->Words[4] = 0;
    }
    // A 30 ms pause between one screen closing and the next opening.
    Sleep(30);
  }
  return 0;
}

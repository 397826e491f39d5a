/*
 * Runs the country list and the country information screens of the information menu. A row is
 * kListRowWords words: word 0 is the country id, word 1 a draw state (1 greys the row) and word 2
 * a mark. BuildCountryInfoRows fills the rows and SortCountryList reorders them by ListState word
 * 2. RunCountryListScreen pages through them, keeping the page in word 0, the last page in word 1
 * and the view 0..5 in word 3. Relation values are always read from CurrentCountry's side.
 * RunCountryInfoScreen pages through BuildRelationList's list in its relations panel.
 */
#include "strategy/country_screens.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/list_frame.h"
#include "roster/panels.h"
#include "strategy/map_screen.h"

namespace {

// Effects play with 0 as the second argument and respect Settings.SoundOff.
void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// A country takes part in sorting when its id is valid and its sovereign id is above 0; dormancy
// is not checked here.
int ExistingCountry(int c) { return IsCountryId(c) && Countries[c].Sovereign > 0; }

// A default-constructed static Relation stands in when either id is invalid, so callers can read
// Status and Friendship without checking.
const Relation& RelationWith(int c) {
  static const Relation kNone{};
  if (!IsCountryId(CurrentCountry) || !IsCountryId(c)) return kNone;
  return Relations[CurrentCountry][c];
}

// The sort value of a country under a key; names compare separately.
int64_t SortValue(int c, int key) {
  const Country& k = Countries[c];
  switch (key) {
    case 2:
      return k.Sovereign;
    case 3:
      return k.Fund;
    case 4:
      return k.Prestige;
    case 5:
      return k.Income;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      return k.TechLevels[key - 6];
    case 11:
      return k.CharacterCount;
    case 12:
      return k.CastleCount;
    case 13:
      return k.TownCount;
    case 15:
      return RelationWith(c).Status;
    case 16:
      return RelationWith(c).Friendship;
    default:
      return 0;
  }
}

// Whether a comes strictly before b under the key (descending).
bool Before(int a, int b, int key) {
  // Names are compared as raw bytes over the whole fixed Text field, and greater bytes come first,
  // so the order follows byte values.
  if (key == 1) {
    return std::memcmp(CountryNames[a].Text, CountryNames[b].Text, sizeof CountryNames[a].Text) > 0;
  }
  // Equal values give false, so a tie never moves a later row ahead and the sort stays stable.
  return SortValue(a, key) > SortValue(b, key);
}

// Counts rows up to the first zero id, at most kCountryListRows. Rows after a zero are never
// counted, drawn or sorted.
int CountRows(int32_t (*rows)[kListRowWords]) {
  int n = 0;
  while (n < kCountryListRows && rows[n][0] != 0) ++n;
  return n;
}

// X is the left edge of a header and its value column, Icon indexes ItemIconImages, and Key is the
// sort key chosen by clicking the header.
struct Column {
  int X, Icon, Key;
};
// The first 11 entries line up with DrawCountryRow's values array. The last two, at 700 and 740,
// head the relation status and friendship, which are drawn on their own.
constexpr Column kColumns[] = {{260, 9, 4},   {305, 15, 3},  {365, 16, 5}, {420, 7, 11},
                               {455, 11, 12}, {490, 10, 13}, {525, 1, 6},  {560, 2, 7},
                               {595, 3, 8},   {630, 4, 9},   {665, 5, 10}, {700, 13, 15},
                               {740, 14, 16}};
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

void DrawCountryRow(int c, int y, int state, int marked) {
  // A mark sets red and blue to 155, giving green (155, 255, 155) on a normal row. A greyed row
  // stays grey even when marked.
  const int grey = state == 1;
  int r = 255, g = 255, b = 255;
  if (grey) r = g = b = 155;
  if (marked) r = b = 155;
  DrawColoredText(20, y, CountryNames[c].Text, r, g, b, NormalFont);
  // An invalid sovereign id draws CharacterNames[0].
  const int s = IsCharacterId(Countries[c].Sovereign) ? Countries[c].Sovereign : 0;
  DrawColoredText(140, y, CharacterNames[s].Text, r, g, b, NormalFont);
  const Country& k = Countries[c];
  const int values[11] = {k.Prestige,      k.Fund,          k.Income,        k.CharacterCount,
                          k.CastleCount,   k.TownCount,     k.TechLevels[0], k.TechLevels[1],
                          k.TechLevels[2], k.TechLevels[3], k.TechLevels[4]};
  for (int i = 0; i < 11; ++i) DrawColoredNumber(kColumns[i].X, y, values[i], r, g, b, NormalFont);
  const Relation& rel = RelationWith(c);
  const int status = rel.Status >= 0 && rel.Status < kRelationStatusNameCount ? rel.Status : 0;
  DrawColoredText(700, y, RelationStatusNames[status].Text, r, g, b, NormalFont);
  // The player's own country shows "---" instead of a friendship value.
  if (c == CurrentCountry)
    DrawColoredText(740, y, "---", r, g, b, NormalFont);
  else
    DrawColoredNumber(740, y, rel.Friendship, r, g, b, NormalFont);
}

// The sort key under the pointer in view 0's headers, or 0.
int DrawHeaders(int view) {
  // Views other than 0 offer only the name header. A column's hit area runs from its X to the next
  // column's X (the last one to 779) and from y 12 to 32, and the hovered icon is drawn again with
  // mode 5.
  int key = 0;
  if (DrawTextItem(20, 15, "Name", 0)) key = 1;
  if (view != 0) return key;
  if (DrawTextItem(140, 15, "sovereign", 0)) key = 2;
  const int mx = MousePosition[0], my = MousePosition[1];
  for (int i = 0; i < kColumnCount; ++i) {
    const int image = ItemIconImages[kColumns[i].Icon];
    DrawImagePart(2, kColumns[i].X, 12, 0, 0, 20, 20, 255, image, 0);
    const int right = i + 1 < kColumnCount ? kColumns[i + 1].X : 779;
    if (mx >= kColumns[i].X && mx < right && my >= 12 && my <= 32) {
      DrawImagePart(5, kColumns[i].X, 12, 0, 0, 20, 20, 255, image, 0);
      key = kColumns[i].Key;
    }
  }
  return key;
}

}  // namespace

int BuildCountryInfoRows(int32_t (*rows)[kListRowWords]) {
  // All kCountryListRows rows are cleared and at most kCountryListRows - 1 are filled, so at least
  // one zero row always ends the list.
  std::memset(rows, 0, sizeof(int32_t) * kListRowWords * kCountryListRows);
  int n = 0;
  for (int c = 1; c <= kMaxCountryId && n < kCountryListRows - 1; ++c) {
    if (Countries[c].Sovereign > 0 && Countries[c].Dormant == 0) rows[n++][0] = c;
  }
  return n;
}

void SortCountryList(int32_t (*rows)[kListRowWords], ListState* state) {
  const int key = state->Words[2];
  // A key of 0 or below leaves the rows unchanged.
  if (key <= 0) return;
  const int n = CountRows(rows);
  // Stable selection: the first best entry goes to the front each pass.
  for (int i = 0; i < n; ++i) {
    int pick = i;
    for (int j = i + 1; j < n; ++j) {
      const int c = rows[j][0];
      // A row whose country fails ExistingCountry is never picked over an existing one, so such
      // rows sink to the end.
      if (ExistingCountry(c) &&
          (!ExistingCountry(rows[pick][0]) || Before(c, rows[pick][0], key))) {
        pick = j;
      }
    }
    if (pick == i) continue;
    // The picked row is saved, rows i..pick-1 shift down one, and the picked row goes to i. For
    // example, with i 1 and pick 4, rows 1..3 move to 2..4, which keeps their order.
    int32_t moved[kListRowWords];
    std::memcpy(moved, rows[pick], sizeof moved);
    std::memmove(rows[i + 1], rows[i], sizeof(int32_t) * kListRowWords * (pick - i));
    std::memcpy(rows[i], moved, sizeof moved);
  }
}

int RunCountryListScreen(int32_t (*rows)[kListRowWords], ListState* state) {
  const int n = CountRows(rows);
  // The last page index is zero-based: 27 rows at 26 per page give 1, and an empty list gives 0.
  const int last = n > 0 ? (n - 1) / kCountryListPerPage : 0;
  const int openX = MousePosition[0], openY = MousePosition[1];
  while (BeginFrame(0, 5)) {
    // The page is clamped and written back each frame, so key steps from the previous frame stay
    // in range.
    int page = state->Words[0] < 0 ? 0 : state->Words[0] > last ? last : state->Words[0];
    state->Words[0] = page;
    state->Words[1] = last;
    const int view = state->Words[3] < 0 || state->Words[3] > 5 ? 0 : state->Words[3];
    DrawSceneBackground();
    DrawWindowFrame(0, 0, 800, 600, -1);
    int sortKey = DrawHeaders(view);
    int hovered = -1;
    for (int i = 0; i < kCountryListPerPage; ++i) {
      const int r = page * kCountryListPerPage + i;
      if (r >= n) break;
      const int c = rows[r][0];
      // A row with an invalid id is skipped but still keeps its place on the page.
      if (!IsCountryId(c)) continue;
      const int y = 35 + 20 * i;
      if (DrawListRowBox(y, rows[r][1], 0)) hovered = r;
      DrawCountryRow(c, y, rows[r][1], rows[r][2]);
    }
    int button = kListButtonNone;
    DrawListPageButtons(20, 100, 570, last, &button);
    DrawListPageNumber(750, 570, page);
    EndFrame();
    if (WasMouseClicked(1, 1)) {
      Sound(1);
      if (Settings.MouseMoveOff != 1) MoveMouse(openX, openY);
      return 0;
    }
    if (WasMouseClicked(0, 1)) {
      // A click on a row takes priority over headers and page buttons and returns that row's
      // country id.
      if (hovered >= 0) {
        Sound(32);
        return rows[hovered][0];
      }
      if (sortKey > 0) {
        Sound(32);
        state->Words[2] = sortKey;
        SortCountryList(rows, state);
      } else if (button != kListButtonNone) {
        Sound(32);
        state->Words[0] = PageStep(page, last, button == kListButtonPrev ? -1 : 1);
      }
    }
    if (WasKeyPressed(kSlotLeft, 1)) state->Words[0] = PageStep(state->Words[0], last, -1);
    if (WasKeyPressed(kSlotRight, 1)) state->Words[0] = PageStep(state->Words[0], last, 1);
    // Z and X step the view through 0..5 with wrap-around.
    if (WasKeyPressed(kSlotZ, 1)) state->Words[3] = view == 0 ? 5 : view - 1;
    if (WasKeyPressed(kSlotX, 1)) state->Words[3] = view == 5 ? 0 : view + 1;
  }
  // BeginFrame fails when the game quits, and the screen then returns 0.
  return 0;
}

int BuildRelationList(int country, int32_t* list, int capacity) {
  int n = 0;
  // Stopping at capacity - 1 leaves room for the closing 0. With capacity 0, nothing is written.
  for (int c = 1; c <= kMaxCountryId && n < capacity - 1; ++c) {
    if (c == country || Countries[c].Sovereign <= 0 || Countries[c].Dormant != 0) continue;
    list[n++] = c;
  }
  if (capacity > 0) list[n] = 0;
  return n;
}

void RunCountryInfoScreen(int country) {
  if (!IsCountryId(country)) return;
  static int32_t list[kCountryRows];
  const int count = BuildRelationList(country, list, kCountryRows);
  // The relations panel's words: page, last page, names as links (0: labels).
  int32_t panel[3] = {0, count > 0 ? (count - 1) / kRelationsPerPage : 0, 0};
  // The cursor goes to the top-left corner unless MouseMoveOff is 1.
  if (Settings.MouseMoveOff != 1) MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawCountryPanel(country, 5, 5);
    DrawMaterialStockPanel(country, 320, 5);
    const int link = DrawRelationsPanel(country, 495, 5, list, panel);
    EndFrame();
    if (WasMouseClicked(1, 1)) {
      Sound(1);
      return;
    }
    // A link of 1 pages back and any other nonzero link pages forward, limited by panel[1].
    if (WasMouseClicked(0, 1) && link != 0)
      panel[0] = PageStep(panel[0], panel[1], link == 1 ? -1 : 1);
    HandleMapViewKeys();
  }
}

/*
 * Runs the character and division list screens. Each frame, DrawListPage draws the visible page's
 * rows through DrawCharacterRow or DrawDivisionRow, and the headers and buttons report what is
 * under the pointer. After EndFrame, ReadListInput turns that into paging, view changes, sorting,
 * marking or an answer. Both screens keep their page, last page, sort key, view and mark count in
 * the caller's ListState words, so a reopened screen resumes on the same page and view while they
 * are still valid. Entries are fixed-capacity arrays whose first id 0 ends the list, and sorting
 * and name search reorder them in place.
 */
#include "roster/lists.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/window.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/list_frame.h"
#include "roster/masked_numbers.h"

// Counts leading rows up to the first id 0 without reading past capacity; a full array with no 0
// row gives capacity.
int CountListEntries(const ListEntry* entries, int capacity) {
  int n = 0;
  while (n < capacity && entries[n][0] != 0) n++;
  return n;
}

int LastListPage(int count, int perPage) {
  // The zero-based page of the last row: 26 rows at 26 a page give 0, and 27 give 1. An empty list
  // gives (0 - 1) / 26, which truncates to 0, and the clamp keeps any other non-positive count at
  // page 0.
  int last = (count - 1) / perPage;
  return last > 0 ? last : 0;
}

namespace {

// Invalid ids read entry 0 of CharacterStates instead of indexing past the table, so sort
// comparisons always see some record.
const CharacterState& StateOf(int c) { return CharacterStates[IsCharacterId(c) ? c : 0]; }
const char* NameOfCharacter(int c) { return IsCharacterId(c) ? CharacterNames[c].Text : ""; }
const char* CountryName(int c) { return IsCountryId(c) ? CountryNames[c].Text : ""; }
const char* BaseName(int b) { return IsBaseId(b) ? BaseNames[b].Text : ""; }
const char* ClassName(int k) { return IsClassId(k) ? ClassNames[k].Text : ""; }
const char* SkillName(int s) { return IsSkillId(s) ? SkillNames[s].Text : ""; }

// Member slot 0 is treated as the leader throughout; an invalid division yields 0.
int LeaderOf(int division) { return IsDivisionId(division) ? Divisions[division].Members[0] : 0; }

// Name bytes compared as unsigned, larger first.
int NameAbove(const char* a, const char* b) { return std::strcmp(a, b) > 0; }

}  // namespace

// ---------------------------------------------------------------- shared frame

int PageStep(int page, int last, int step) {
  // Paging wraps: with last 3, stepping back from page 0 gives 3, and stepping forward from 3
  // gives 0. Only one wrap is handled, so step is expected to be -1 or 1.
  page += step;
  if (page < 0) page = last;
  if (page > last) page = 0;
  return page;
}

int DrawListRowBox(int y, int rowState, int marked) {
  // Marked rows of a multi-selection get a translucent blue box under the text; the blend mode is
  // reset afterwards so later drawing is not blended.
  if (marked) DrawBlendedBox(20, y, 760, 15, 0x9B9BFF, 0, 1, 200);
  SetDrawBlendMode(kBlendNone, 255);
  // A non-zero row state makes the row unchoosable: it is neither hover-tested nor underlined, so
  // it can never be returned or toggled.
  if (rowState != 0) return 0;
  // The hover area is the row's 760 by 15 box, x 20 to 779 and y to y + 14, matching the
  // highlight.
  int hovered = MousePosition[0] >= 20 && MousePosition[0] < 780 && MousePosition[1] >= y &&
                MousePosition[1] < y + 15;
  if (hovered) DrawBlendedBox(20, y, 760, 15, 0xFFFFFF, 0, 2, 50);
  SetDrawBlendMode(kBlendNone, 255);
  DrawLineSegment(20, y + 13, 780, y + 13, 0xFFFFFF);
  return hovered;
}

int DrawListPageButtons(int x1, int x2, int y, int last, int* hoveredButton) {
  // With a single page (last 0), both buttons are drawn in style 1 and their hover is ignored, so
  // hoveredButton keeps the caller's value.
  int style = last == 0 ? 1 : 0;
  if (DrawTextItem(x1, y, "前項(←)", style) && style == 0) *hoveredButton = kListButtonPrev;
  if (DrawTextItem(x2, y, "次項(→)", style) && style == 0) *hoveredButton = kListButtonNext;
  return 0;
}

void DrawListPageNumber(int x, int y, int page) {
  char text[32];
  // Shows the one-based page between dashes; page 0 appears as "-1-".
  JoinTextNumber(text, "-", page + 1);
  JoinText(text, text, "-");
  DrawTextItem(x, y, text, -1);
}

// A left click; while dragging onto a new row a held button counts too, and
// then arms the press so that the row is toggled once.
int ReadRowClick(int dragging) {
  if (!dragging) return WasMouseClicked(0, 1);
  if (!WasMouseClicked(0, 0)) return 0;
  WasMouseClicked(0, 1);
  return 1;
}

// ---------------------------------------------------------------- character list

void SortCharacterList(ListEntry* entries, ListState* state) {
  // The sort key comes from state word 2; 0 or less leaves the order untouched.
  int key = state->Words[2];
  if (key <= 0) return;
  int firstBase = state->Words[4];
  // before(a, p) answers whether a belongs ahead of p. Names go larger bytes first and country
  // descends, class and division (key 29) ascend, and level and the stats put the highest first.
  // Keys without a case compare as false.
  auto before = [key, firstBase](const ListEntry& a, const ListEntry& p) -> bool {
    const CharacterState& x = StateOf(a[0]);
    const CharacterState& y = StateOf(p[0]);
    switch (key) {
      case 1:
        return NameAbove(NameOfCharacter(a[0]), NameOfCharacter(p[0]));
      case 2:
        return x.Country > y.Country;
      case 3:
        return x.Class < y.Class;
      case 4:
        return x.Level > y.Level;
      case 5:
        return x.MaxHp > y.MaxHp;
      case 6:
        return x.MaxAp > y.MaxAp;
      case 13:
        // Keys 13 and 14 are two-level orders: status then base, or base then status.
        return x.Status < y.Status || (x.Status == y.Status && x.Base < y.Base);
      case 14:
        return x.Base < y.Base || (x.Base == y.Base && x.Status < y.Status);
      case 20:
        return x.Str > y.Str;
      case 21:
        return x.Vit > y.Vit;
      case 22:
        return x.Dex > y.Dex;
      case 23:
        return x.Agi > y.Agi;
      case 24:
        return x.Mag > y.Mag;
      case 25:
        return x.Com > y.Com;
      case 28: {
        int ca = p[3] != 0 ? a[3] : x.Cost;
        int cp = p[3] != 0 ? p[3] : y.Cost;
        return ca > cp;
      }
      case 29:
        return x.Division < y.Division;
      case 30: {
        // Key 30 uses the first-base word. Rows on that base come first, then, within each group,
        // rows with no division, and finally base then status.
        int fa = x.Base == firstBase, fp = y.Base == firstBase;
        if (fa != fp) return fa > fp;
        int na = x.Division == 0, np = y.Division == 0;
        if (na != np) return na > np;
        return x.Base < y.Base || (x.Base == y.Base && x.Status < y.Status);
      }
      case 31:
        return x.Division > y.Division;
      case 201: {
        // Key 201 orders by the profile's personal id, with invalid ids counting as 0.
        int ia = IsCharacterId(a[0]) ? CharacterProfiles[a[0]].PersonalId : 0;
        int ip = IsCharacterId(p[0]) ? CharacterProfiles[p[0]].PersonalId : 0;
        return ia < ip;
      }
      default:
        return false;
    }
  };
  // The second predicate is true only for characters with a status above 0 (status 0 is drawn as a
  // dash). It goes to SelectionSort along with before, over the whole capacity.
  auto mayDisplace = [](const ListEntry& a) { return StateOf(a[0]).Status > 0; };
  SelectionSort(entries, kCharacterListCapacity, before, mayDisplace);
}

void MoveNameMatchesFirst(ListEntry* entries, int capacity, const char* text) {
  // Null or empty text returns before anything is copied.
  if (text == nullptr || text[0] == '\0') return;
  // The scratch buffer is static and sized for the character list, so capacity must not exceed
  // kCharacterListCapacity.
  static ListEntry out[kCharacterListCapacity];
  int count = CountListEntries(entries, capacity);
  int placed = 0;
  // Pass 0 copies the matching rows and pass 1 the rest, each in current order, so placed ends
  // equal to count. Example: rows A, B, C with only C matching become C, A, B.
  for (int pass = 0; pass < 2; pass++) {
    for (int i = 0; i < count; i++) {
      char doubled[64] = {};
      const char* name = NameOfCharacter(entries[i][0]);
      JoinTextSmall(doubled, name, name);
      // Rows with an id of 0 or below never count as matches, so they sink behind every match.
      int match = entries[i][0] > 0 && ContainsText(text, doubled);
      if (match == (pass == 0)) std::memcpy(out[placed++], entries[i], sizeof(ListEntry));
    }
  }
  // Only the first count rows are rewritten; the terminating 0 row and anything after it stay as
  // they were.
  std::memcpy(entries, out, sizeof(ListEntry) * count);
}

void SearchCharacterListByName(ListEntry* entries, int mode) {
  (void)mode;
  // Input is capped at 10 characters in a 16-byte buffer; a quit during input leaves the list
  // unchanged.
  char text[16] = "";
  InputText(text, 10);
  if (QuitFlag == 1) return;
  MoveNameMatchesFirst(entries, kCharacterListCapacity, text);
}

namespace {

// "<leader name>師団", bounded.
void DivisionTitle(char (&out)[48], int division) {
  JoinTextSmall(out, NameOfCharacter(LeaderOf(division)), "師団");
}

int CellX(int cell) { return IsMapCell(cell) ? MapCells[cell].X : 0; }
int CellY(int cell) { return IsMapCell(cell) ? MapCells[cell].Y : 0; }
int BaseOnCell(int cell) { return IsMapCell(cell) ? MapCells[cell].Base : 0; }

void DrawSmall(int x, int y, const char* text) {
  DrawColoredText(x, y, text, 255, 255, 255, SmallFont);
}

void DrawCharacterStatus(int c, int y) {
  const CharacterState& s = StateOf(c);
  char title[48];
  DivisionTitle(title, s.Division);
  // Status picks the summary at x 530: 0 a dash, 1 its base, 2 its division's map coordinates, 3
  // the base on its cell, 4 its base. For 1 and 3, the division title is added only when the
  // division has a leader.
  switch (s.Status) {
    case 0:
      DrawTextItem(530, y, "－－", -1);
      break;
    case 1:
      DrawTextItem(530, y, "待機:", -1);
      DrawSmall(570, y + 2, BaseName(s.Base));
      if (IsDivisionId(s.Division) && LeaderOf(s.Division) > 0) DrawSmall(660, y + 2, title);
      break;
    case 2: {
      DrawTextItem(530, y, "出撃:", -1);
      DrawSmall(570, y + 2, title);
      int cell = IsDivisionId(s.Division) ? Divisions[s.Division].Cell : 0;
      DrawTextItem(660, y, "x", -1);
      DrawNumberItem(670, y, CellX(cell), -1);
      DrawTextItem(710, y, "y", -1);
      DrawNumberItem(720, y, CellY(cell), -1);
      break;
    }
    case 3:
      DrawTextItem(530, y, "探索:", -1);
      DrawSmall(570, y + 2, BaseName(BaseOnCell(s.Cell)));
      if (IsDivisionId(s.Division) && LeaderOf(s.Division) > 0) DrawSmall(660, y + 2, title);
      break;
    case 4:
      DrawTextItem(530, y, "療養:", -1);
      DrawSmall(570, y + 2, BaseName(s.Base));
      break;
    default:
      break;
  }
}

void DrawCharacterRow(const ListEntry& e, int view, int y) {
  int c = e[0];
  const CharacterState& s = StateOf(c);
  // A non-zero row state greys the name (105) to match the unchoosable row box.
  if (e[1] == 0) {
    DrawColoredText(25, y, NameOfCharacter(c), 255, 255, 255, NormalFont);
  } else {
    DrawColoredText(25, y, NameOfCharacter(c), 105, 105, 105, NormalFont);
  }
  int f = NormalFont;
  switch (view) {
    case 0:
      DrawTextItem(150, y, CountryName(s.Country), -1);
      DrawMaskedNumber(c, s.Hp, 300, y, 255, 255, 255, f);
      DrawTextItem(330, y, "/", -1);
      DrawMaskedNumber(c, s.MaxHp, 340, y, 255, 255, 255, f);
      DrawMaskedNumber(c, s.Ap, 380, y, 255, 255, 255, f);
      DrawTextItem(410, y, "/", -1);
      DrawMaskedNumber(c, s.MaxAp, 420, y, 255, 255, 255, f);
      DrawNumberItem(460, y, s.Life, -1);
      DrawCharacterStatus(c, y);
      break;
    case 1: {
      DrawTextItem(150, y, ClassName(s.Class), -1);
      DrawNumberItem(300, y, s.Level, -1);
      DrawMaskedNumber(c, s.MaxHp, 330, y, 255, 255, 255, f);
      DrawMaskedNumber(c, s.MaxAp, 370, y, 255, 255, 255, f);
      const int32_t stats[6] = {s.Str, s.Vit, s.Dex, s.Agi, s.Mag, s.Com};
      for (int i = 0; i < 6; i++) DrawNumberItem(410 + 40 * i, y, stats[i], -1);
      DrawNumberItem(650, y, s.Life, -1);
      // Entry word 3, when non-zero, stands in for the character's own cost.
      DrawNumberItem(690, y, e[3] != 0 ? e[3] : s.Cost, -1);
      break;
    }
    case 2:
      if (IsCharacterId(c)) {
        for (int i = 0; i < 4; i++) {
          char name[32];
          CopyText(name, CharacterEquipmentNameSets[c].Names[i].Text);
          DrawTextItem(150 + 150 * i, y, name, -1);
        }
      }
      break;
    case 3:
      if (IsCharacterId(c)) {
        for (int i = 0; i < 6; i++) {
          DrawSmall(150 + 105 * i, y + 2, SkillName(CharacterProfiles[c].EquippedSkills[i]));
        }
      }
      break;
    default:
      break;
  }
}

struct Header {
  const char* text;
  int x;
  int key;  // 0: no sorting
};

// Rows shorter than 12 are zero-filled, so a null text ends DrawHeaders' loop. The x values line
// up with DrawCharacterRow's columns for the same view.
const Header kCharacterHeaders[4][12] = {
    {{"Country", 150, 2}, {"Hp", 300, 5}, {"Ap", 380, 6}, {"Life", 460, 7}, {"Status", 530, 13}},
    {{"Class", 150, 3},
     {"Lv", 300, 4},
     {"Hp", 330, 5},
     {"Ap", 370, 6},
     {"Str", 410, 20},
     {"Vit", 450, 21},
     {"Dex", 490, 22},
     {"Agi", 530, 23},
     {"mag", 570, 24},
     {"Com", 610, 25},
     {"Life", 650, 7},
     {"Cost", 690, 28}},
    {{"Equipment", 150, 0}},
    {{"Set skill", 150, 0}},
};

// The header under the pointer; answers its sort key (0: none).
int DrawHeaders(const Header* headers, int count, int y) {
  int key = 0;
  // Non-sortable headers are drawn in style -1 and never yield a key; if several sortable ones
  // report a hover, the last wins.
  for (int i = 0; i < count && headers[i].text != nullptr; i++) {
    int style = headers[i].key > 0 ? 0 : -1;
    if (DrawTextItem(headers[i].x, y, headers[i].text, style) && headers[i].key > 0) {
      key = headers[i].key;
    }
  }
  return key;
}

// The multi-selection's counter and "決定"; 1 when "決定" is under the pointer.
int DrawSelectionCounter(const ListState* state) {
  DrawTextItem(560, 570, "選択数", -1);
  char text[32];
  // Builds "marked/limit", such as "2/5", in two joins.
  JoinTextNumber(text, "", state->Words[8]);
  JoinText(text, text, "/");
  char limit[32];
  JoinTextNumber(limit, text, state->Words[9]);
  DrawTextItem(620, 570, limit, -1);
  // 決定 is enabled only with 1 to Words[9] rows marked; 0/3 or 4/3 draws it disabled and answers 0.
  int usable = state->Words[8] >= 1 && state->Words[8] <= state->Words[9];
  return DrawTextItem(680, 570, "決定", usable ? 0 : 1) && usable;
}

// Toggles the mark of entry i of a multi-selection.
void ToggleMark(ListEntry& e, ListState* state) {
  // Marking is not limited here; going past word 9 only disables 決定 until rows are unmarked.
  e[2] = e[2] == 0 ? 1 : 0;
  state->Words[8] += e[2] == 1 ? 1 : -1;
}

// What one frame of the character or division list drew under the pointer.
struct ListFrame {
  int hoveredRow;  // entry index of a choosable row, -1 none
  int headerKey;   // sort key of the hovered header, 0 none
  int button;      // ListButton
  int views;       // 4 character list, 3 division list
  int confirmed;   // the answer of "決定"
  int characters;  // 1 the character list, 0 the division list
};

// The input of one frame: the answer to return, or -1 to go on.
int ReadListInput(ListEntry* entries, ListState* state, const ListFrame& f, int* previousRow,
                  int openX, int openY) {
  // Page and view are references into the state, so changes persist across frames and reopenings.
  int& page = state->Words[0];
  int last = state->Words[1];
  int& view = state->Words[3];
  // A right click cancels from anywhere. It returns 0 after putting the pointer back where it was
  // when the screen opened, unless pointer moving is turned off.
  if (WasMouseClicked(1, 1)) {
    PlaySoundEffect(1, 0, Settings.SoundOff);
    if (Settings.MouseMoveOff != 1) MoveMouse(openX, openY);
    return 0;
  }
  // Dragging is true only in a multi-selection while the pointer has just entered a different
  // choosable row. previousRow is updated every frame, including to -1 off the rows.
  int dragging = state->Words[7] == 1 && f.hoveredRow >= 0 && f.hoveredRow != *previousRow;
  *previousRow = f.hoveredRow;
  if (ReadRowClick(dragging)) {
    if (f.hoveredRow >= 0) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      // A single selection returns the row's id at once. The id is never 0, because DrawListPage
      // stops at the first 0 row.
      if (state->Words[7] != 1) return entries[f.hoveredRow][0];
      ToggleMark(entries[f.hoveredRow], state);
    } else if (f.headerKey > 0) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      // The header's key is stored before sorting, so the chosen order stays in the state.
      state->Words[2] = f.headerKey;
      if (f.characters) {
        SortCharacterList(entries, state);
      } else {
        SortDivisionList(entries, state);
      }
    } else if (f.button != kListButtonNone) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      switch (f.button) {
        case kListButtonPrev:
          page = PageStep(page, last, -1);
          break;
        case kListButtonNext:
          page = PageStep(page, last, 1);
          break;
        case kListButtonViewNext:
          // View changes wrap: with 4 views, previous from 0 is (0 + 4 - 1) % 4 = 3.
          view = (view + 1) % f.views;
          break;
        case kListButtonViewPrevious:
          view = (view + f.views - 1) % f.views;
          break;
        case kListButtonSearch:
          SearchCharacterListByName(entries, 0);
          break;
        case kListButtonConfirm:
          // The confirm answer is one below the list's capacity: 1999 or 1499.
          return f.confirmed;
        default:
          break;
      }
    }
  }
  // The character list's keys sound; the division list pages silently.
  int sound = f.characters;
  if (WasKeyPressed(kSlotLeft, 1)) {
    if (sound) PlaySoundEffect(1, 0, Settings.SoundOff);
    page = PageStep(page, last, -1);
  }
  if (WasKeyPressed(kSlotRight, 1)) {
    if (sound) PlaySoundEffect(1, 0, Settings.SoundOff);
    page = PageStep(page, last, 1);
  }
  if (WasKeyPressed(kSlotZ, 1)) {
    PlaySoundEffect(1, 0, Settings.SoundOff);
    view = (view + f.views - 1) % f.views;
  }
  // The X key is read only on the character list.
  if (f.characters && WasKeyPressed(kSlotX, 1)) {
    PlaySoundEffect(1, 0, Settings.SoundOff);
    view = (view + 1) % f.views;
  }
  // -1 tells the screen loop to draw another frame.
  return -1;
}

// The rows of the state's page from y top, 20 pixels apart, with their
// boxes and marks; the entry index of the choosable row hovered, or -1.
int DrawListPage(const ListEntry* entries, int capacity, const ListState* state, int top,
                 void (*drawRow)(const ListEntry&, int view, int y)) {
  int hoveredRow = -1;
  for (int r = 0; r < kListRowsPerPage; r++) {
    // Page p starts at entry p * 26; the loop stops early at capacity or at the first id 0.
    int index = state->Words[0] * kListRowsPerPage + r;
    if (index >= capacity || entries[index][0] == 0) break;
    int y = top + 20 * r;
    int marked = state->Words[7] == 1 && entries[index][2] == 1;
    if (DrawListRowBox(y, entries[index][1], marked)) hoveredRow = index;
    drawRow(entries[index], state->Words[3], y);
  }
  return hoveredRow;
}

// On opening: the last page of the rows, the page and view kept when valid.
void OpenListState(ListState* state, int count, int views) {
  // Example: 60 rows give last page (60 - 1) / 26 = 2, so a kept page 5 is reset to 0 while a kept
  // page 1 survives.
  state->Words[1] = LastListPage(count, kListRowsPerPage);
  if (state->Words[0] > state->Words[1] || state->Words[0] < 0) state->Words[0] = 0;
  if (state->Words[3] < 0 || state->Words[3] >= views) state->Words[3] = 0;
}

}  // namespace

int RunCharacterListScreen(ListEntry* entries, ListState* state) {
  OpenListState(state, CountListEntries(entries, kCharacterListCapacity), 4);
  // The pointer position at opening is where a cancel puts the pointer back.
  int openX = MousePosition[0], openY = MousePosition[1];
  int previousRow = -1;
  // Each pass draws first and reads input after EndFrame, so clicks act on what was hovered in the
  // frame just shown. When BeginFrame stops the loop, the screen answers 0, as on a cancel.
  while (BeginFrame(0, 5)) {
    int& page = state->Words[0];
    int last = state->Words[1];
    int view = state->Words[3];
    DrawSceneBackground();
    DrawWindowFrame(0, 0, 800, 600, -1);
    int headerKey = 0;
    // "Name" sorts by key 1 and is drawn outside the per-view table; a hovered view header
    // overrides it.
    if (DrawTextItem(20, 10, "Name", 0)) headerKey = 1;
    int viewKey = DrawHeaders(kCharacterHeaders[view], 12, 10);
    if (viewKey > 0) headerKey = viewKey;
    int hoveredRow = DrawListPage(entries, kCharacterListCapacity, state, 30, DrawCharacterRow);
    int button = kListButtonNone;
    DrawListPageButtons(20, 100, 570, last, &button);
    if (DrawTextItem(180, 570, "表示切替(Z)", 0)) button = kListButtonViewNext;
    if (DrawTextItem(280, 570, "表示切替(X)", 0)) button = kListButtonViewPrevious;
    if (DrawTextItem(380, 570, "姓名検索", 0)) button = kListButtonSearch;
    // The counter and 決定 appear only in multi-selection mode (word 7 equal to 1).
    if (state->Words[7] == 1 && DrawSelectionCounter(state)) button = kListButtonConfirm;
    DrawListPageNumber(750, 570, page);
    EndFrame();
    ListFrame frame{hoveredRow, headerKey, button, 4, kCharacterListConfirmed, 1};
    int result = ReadListInput(entries, state, frame, &previousRow, openX, openY);
    if (result >= 0) return result;
  }
  return 0;
}

// ---------------------------------------------------------------- division list

void SortDivisionList(ListEntry* entries, ListState* state) {
  int key = state->Words[2];
  if (key <= 0) return;
  // Invalid division ids fall back to entry 0, as in the character sort.
  auto division = [](int d) -> const Division& { return Divisions[IsDivisionId(d) ? d : 0]; };
  // Key 1 sorts by leader name, larger bytes first; country ascends; status descends, then home
  // base ascends.
  auto before = [key, division](const ListEntry& a, const ListEntry& p) -> bool {
    const Division& x = division(a[0]);
    const Division& y = division(p[0]);
    switch (key) {
      case 1:
        return NameAbove(NameOfCharacter(x.Members[0]), NameOfCharacter(y.Members[0]));
      case 2:
        return x.Country < y.Country;
      case 13:
        return x.Status > y.Status || (x.Status == y.Status && x.HomeBase < y.HomeBase);
      default:
        return false;
    }
  };
  // The second predicate is true only for divisions that have a leader.
  auto mayDisplace = [division](const ListEntry& a) { return division(a[0]).Members[0] > 0; };
  SelectionSort(entries, kDivisionListCapacity, before, mayDisplace);
}

namespace {

// Only view 0 headers carry sort keys, so the member and Hp/Ap views cannot be sorted.
const Header kDivisionHeaders[3][4] = {
    {{"Leader", 20, 1}, {"Country", 150, 2}, {"Status", 530, 13}},
    {{"Member", 20, 0}},
    {{"Hp", 150, 0}, {"Ap", 190, 0}, {"Life", 230, 0}},
};

void DrawDivisionRow(const ListEntry& e, int view, int y) {
  int d = e[0];
  const Division& v = Divisions[IsDivisionId(d) ? d : 0];
  // Row state 1 draws the row grey (205) and 2 red-tinted (255, 155, 155); such rows are also
  // unchoosable, since DrawListRowBox skips them.
  int r = 255, g = 255, b = 255;
  if (e[1] == 1) r = g = b = 205;
  if (e[1] == 2) g = b = 155;
  int f = NormalFont;
  switch (view) {
    case 0:
      DrawColoredText(20, y, NameOfCharacter(v.Members[0]), r, g, b, f);
      DrawColoredText(150, y, CountryName(v.Country), r, g, b, f);
      if (v.Status == 1) {
        DrawColoredText(530, y, "待機:", r, g, b, f);
        DrawColoredText(570, y + 2, BaseName(v.HomeBase), r, g, b, SmallFont);
      } else if (v.Status == 2) {
        DrawColoredText(530, y, "出撃:", r, g, b, f);
        DrawColoredText(570, y, "x", r, g, b, f);
        DrawColoredNumber(580, y, CellX(v.Cell), r, g, b, f);
        DrawColoredText(620, y, "y", r, g, b, f);
        DrawColoredNumber(630, y, CellY(v.Cell), r, g, b, f);
      } else if (v.Status == 3) {
        DrawColoredText(530, y, "探索:", r, g, b, f);
        DrawColoredText(570, y + 2, BaseName(BaseOnCell(v.Cell)), r, g, b, SmallFont);
      }
      break;
    case 1:
      // Members sit 130 pixels apart, and empty slots leave gaps.
      for (int i = 0; i < 5; i++) {
        if (v.Members[i] > 0)
          DrawColoredText(20 + 130 * i, y, NameOfCharacter(v.Members[i]), r, g, b, f);
      }
      break;
    case 2:
      DrawColoredText(20, y, NameOfCharacter(v.Members[0]), r, g, b, f);
      for (int i = 0; i < 5; i++) {
        int c = v.Members[i];
        if (!IsCharacterId(c)) continue;
        const CharacterState& s = CharacterStates[c];
        int x = 150 + 130 * i;
        DrawMaskedNumber(c, s.Hp, x, y, 255, 255, 255, f);
        DrawColoredText(x + 30, y, "/", r, g, b, f);
        DrawMaskedNumber(c, s.Ap, x + 40, y, r, g, b, f);
        DrawColoredText(x + 70, y, "/", r, g, b, f);
        DrawColoredNumber(x + 80, y, s.Life, r, g, b, f);
      }
      break;
    default:
      break;
  }
}

}  // namespace

int RunDivisionListScreen(ListEntry* entries, ListState* state) {
  OpenListState(state, CountListEntries(entries, kDivisionListCapacity), 3);
  int openX = MousePosition[0], openY = MousePosition[1];
  int previousRow = -1;
  while (BeginFrame(0, 5)) {
    int& page = state->Words[0];
    int last = state->Words[1];
    int view = state->Words[3];
    DrawSceneBackground();
    DrawWindowFrame(0, 0, 800, 600, -1);
    // Headers sit at y 10 in view 2 and 15 otherwise; rows start at 35, five pixels below the
    // character list's.
    int headerY = view == 2 ? 10 : 15;
    int headerKey = DrawHeaders(kDivisionHeaders[view], 4, headerY);
    int hoveredRow = DrawListPage(entries, kDivisionListCapacity, state, 35, DrawDivisionRow);
    int button = kListButtonNone;
    DrawListPageButtons(20, 100, 570, last, &button);
    if (DrawTextItem(180, 570, "表示切替(Z)", 0)) button = kListButtonViewNext;
    // There is no name search or second view button here, and ReadListInput ignores the X key for
    // this list.
    if (state->Words[7] == 1 && DrawSelectionCounter(state)) button = kListButtonConfirm;
    DrawListPageNumber(750, 570, page);
    EndFrame();
    ListFrame frame{hoveredRow, headerKey, button, 3, kDivisionListConfirmed, 0};
    int result = ReadListInput(entries, state, frame, &previousRow, openX, openY);
    if (result >= 0) return result;
  }
  return 0;
}

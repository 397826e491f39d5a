#include "roster/lists.h"

#include <algorithm>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/settings.h"

// TODO(stub): the division list; picks the first choosable row at once.
int RunDivisionListScreen(int32_t (*rows)[kListRowWords], ListState* state) {
  (void)state;
  for (int r = 0; rows[r][0] != 0; r++) {
    if (rows[r][1] == 0) return rows[r][0];
  }
  return 0;
}

int CountItemListEntries(const ItemListEntry* list) {
  int n = 0;
  while (n < kItemListEntries && list[n].Item != 0) n++;
  return n;
}

void BuildItemList(ItemListEntry* list, int key) {
  int n = CountItemListEntries(list);
  auto name = [](const ItemListEntry& e) { return ItemNames[IsItemId(e.Item) ? e.Item : 0].Text; };
  std::stable_sort(list, list + n, [&](const ItemListEntry& a, const ItemListEntry& b) {
    const ItemDefinition& da = ItemDefinitionOf(a.Item);
    const ItemDefinition& db = ItemDefinitionOf(b.Item);
    switch (key) {
      case 1: return std::strncmp(name(a), name(b), sizeof(ItemName)) > 0;
      case 2: return da.Type < db.Type;
      case 3: return da.Level > db.Level;
      default: return false;
    }
  });
}

namespace {

int CharacterSortValue(int id, int key) {
  const CharacterState& s = CharacterStates[id];
  switch (key) {
    case 14: return s.Base;
    case 31: return s.Division;
    case 201: return CharacterProfiles[id].PersonalId;
    default: return id;
  }
}

int CountCharacterRows(const CharacterListRow* rows) {
  int n = 0;
  while (n < kCharacterListRows && rows[n].Character != 0) n++;
  return n;
}

}  // namespace

void SortCharacterList(CharacterListRow* rows, ListState* state) {
  int key = state->Words[2];
  if (key == 0) return;
  int n = CountCharacterRows(rows);
  std::stable_sort(rows, rows + n, [key](const CharacterListRow& a, const CharacterListRow& b) {
    int ia = IsCharacterId(a.Character) ? a.Character : 0, ib = IsCharacterId(b.Character) ? b.Character : 0;
    if (key == 1) return std::strncmp(CharacterNames[ia].Text, CharacterNames[ib].Text, sizeof(CharacterName)) < 0;
    return CharacterSortValue(ia, key) < CharacterSortValue(ib, key);
  });
}

// TODO(stub): the full character list with its column views and sort keys;
// a plain paged list of names (26 a page) with marks and a confirm control.
int RunCharacterListScreen(CharacterListRow* rows, ListState* state) {
  constexpr int kPerPage = 26, kConfirm = -2, kPrev = -3, kNext = -4;
  int n = CountCharacterRows(rows);
  int last = n > 0 ? (n - 1) / kPerPage : 0;
  int marking = state->Words[7] == 1;
  int limit = state->Words[9];
  while (BeginFrame(0, 5)) {
    int page = std::clamp(state->Words[0], 0, last);
    state->Words[0] = page;
    int marked = 0;
    for (int r = 0; r < n; r++) marked += rows[r].Marked == 1;
    state->Words[8] = marked;
    DrawSceneBackground();
    DrawWindowFrame(5, 5, 500, 580, -1);
    int hovered = -1;
    for (int i = 0; i < kPerPage; i++) {
      int r = page * kPerPage + i;
      if (r >= n) break;
      int id = IsCharacterId(rows[r].Character) ? rows[r].Character : 0;
      int y = 20 + 20 * i;
      if (rows[r].Marked == 1) DrawBlendedBox(20, y, 300, 16, 0x5080FF, 0, 2, 120);
      if (DrawTextItem(25, y, CharacterNames[id].Text, rows[r].Disabled ? 1 : 0) && !rows[r].Disabled) hovered = r;
      DrawNumberItem(230, y, CharacterStates[id].Level, -1);
      DrawTextItem(280, y, BaseNames[IsBaseId(CharacterStates[id].Base) ? CharacterStates[id].Base : 0].Text, -1);
    }
    if (last > 0 && DrawTextItem(25, 550, "前項(←)", 0)) hovered = kPrev;
    if (last > 0 && DrawTextItem(105, 550, "次項(→)", 0)) hovered = kNext;
    int canConfirm = marking && marked >= 1 && marked <= limit;
    if (marking && DrawTextItem(400, 550, "決定", canConfirm ? 0 : 1) && canConfirm) hovered = kConfirm;
    EndFrame();
    if (WasMouseClicked(1, 1)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      return 0;
    }
    if (!WasMouseClicked(0, 1) || hovered == -1) continue;
    PlaySoundEffect(32, 0, Settings.SoundOff);
    if (hovered == kConfirm) return 1999;
    if (hovered == kPrev || hovered == kNext) {
      state->Words[0] = page == 0 && hovered == kPrev ? last : (page + (hovered == kNext ? 1 : -1)) % (last + 1);
      continue;
    }
    if (!marking) return rows[hovered].Character;
    rows[hovered].Marked = rows[hovered].Marked == 1 ? 0 : 1;
  }
  return 0;
}

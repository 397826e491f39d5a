/*
 * Runs the information menu of the current country: a fixed table of seven label boxes, each
 * opening a list screen. Most list screens rebuild their rows on every pass, so changes made in a
 * detail screen show up on return. Each loop ends on a cancel or when QuitFlag is set. Choosing an
 * item from the storehouse leads to a character picker whose rows come from the same builder as
 * the character lists, and the chosen character receives the special item's effect.
 */
#include "strategy/info_menu.h"

#include <cstring>

#include "battle/special_items.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/base_pickers.h"
#include "roster/panels.h"
#include "roster/personnel.h"
#include "strategy/base_menu.h"
#include "strategy/country_screens.h"
#include "strategy/map_screen.h"

namespace {

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

struct Entry {
  const char* Text;
  const char* Help;
  int X, Y;
};
// Each entry holds its label, its help text and the top left of its box. The index of an entry is
// the case it runs in RunEntry.
constexpr Entry kEntries[] = {
    {"ユニークキャラ情報", "自勢力のユニークキャラの情報を見ます。", 5, 5},
    {"コモンキャラ情報", "自勢力のコモンキャラの情報を見ます。", 5, 50},
    {"師団情報", "自勢力の師団の情報を見ます。", 5, 95},
    {"アイテム確認使用", "自勢力の倉庫にあるアイテムの確認、使用をします。", 5, 140},
    {"自勢力情報", "自勢力の所持する素材を見ます。", 5, 185},
    {"勢力情報", "全勢力の情報を見ます。", 165, 5},
    {"拠点情報", "全拠点の情報を見ます。", 165, 50},
};
constexpr int kEntryCount = sizeof kEntries / sizeof kEntries[0];

void RunEntry(int e) {
  switch (e) {
    case 0:
      ShowCharacterInfoList(CurrentCountry, 0);
      break;
    case 1:
      ShowCharacterInfoList(CurrentCountry, 1);
      break;
    case 2:
      ShowDivisionInfoList(CurrentCountry);
      break;
    case 3:
      RunStorehouseItemUse(CurrentCountry);
      break;
    case 4:
      RunCountryInfoScreen(CurrentCountry);
      break;
    case 5:
      ShowCountryInfoList();
      break;
    default:
      // The last entry lists bases of every owner (owner 0).
      ShowBaseInfoList(0);
      break;
  }
}

}  // namespace

int BuildCharacterInfoRows(int country, int kind, ListEntry* rows) {
  std::memset(rows, 0, sizeof(ListEntry) * kCharacterListCapacity);
  int n = 0;
  // Kind 0 lists non-common characters, kind 1 common ones (Kind 3), and kind 2 non-common
  // characters with status 1 or 4. A country of -1 takes every country. The final row is never
  // filled, so it stays zeroed.
  for (int id = 1; id <= kMaxCharacterId && n < kCharacterListCapacity - 1; ++id) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status <= 0 || (country != -1 && s.Country != country)) continue;
    const int common = CharacterProfiles[id].Kind == 3;
    if (kind == 1 ? !common : common) continue;
    if (kind == 2 && s.Status != 1 && s.Status != 4) continue;
    rows[n++][0] = id;
  }
  return n;
}

void ShowCharacterInfoList(int country, int kind) {
  static ListEntry rows[kCharacterListCapacity];
  ListState state{};
  if (kind == 1) state.Words[2] = 201;
  MoveMouse(10, 30);
  while (QuitFlag == 0) {
    // Rows are rebuilt and re-sorted each pass so the list reflects any change made in the detail
    // screen.
    BuildCharacterInfoRows(country, kind, rows);
    SortCharacterList(rows, &state);
    const int chosen = RunCharacterListScreen(rows, &state);
    if (chosen < 1 || QuitFlag == 1) return;
    const int x = MousePosition[0], y = MousePosition[1];
    RunCharacterDetailScreen(chosen, 0);
    MoveMouse(x, y);
    Sleep(30);
  }
}

int BuildDivisionInfoRows(int32_t (*rows)[kListRowWords], int country) {
  std::memset(rows, 0, sizeof(int32_t) * kListRowWords * kDivisionListRows);
  int n = 0;
  // Only divisions with a positive status are listed, and the last row is always left zeroed.
  for (int d = 1; d <= kMaxDivisionId && n < kDivisionListRows - 1; ++d) {
    const Division& v = Divisions[d];
    if (v.Status <= 0 || (country != -1 && v.Country != country)) continue;
    rows[n++][0] = d;
  }
  return n;
}

void ShowDivisionInfoList(int country) {
  static int32_t rows[kDivisionListRows][kListRowWords];
  ListState state{};
  state.Words[2] = 13;
  MoveMouse(30, 40);
  while (QuitFlag == 0) {
    BuildDivisionInfoRows(rows, country);
    SortDivisionList(rows, &state);
    const uint32_t shown = FrameTick;
    const int chosen = RunDivisionListScreen(rows, &state);
    if (chosen < 1 || QuitFlag == 1) return;
    const int x = MousePosition[0], y = MousePosition[1];
    RunDivisionCommandMenu(chosen);
    MoveMouse(x, y);
    // A list and menu that showed no frame would ask again for ever.
    if (FrameTick == shown) return;
    Sleep(30);
  }
}

int BuildStorehouseItemRows(int country, ListEntry* rows) {
  std::memset(rows, 0, sizeof(ListEntry) * (kStorehouseListRows + 1));
  if (!IsCountryId(country) && country != kReserveStorehouse) return 0;
  // The storehouse is compacted first, so slot indices stay valid for the items listed.
  CompactStorehouse(country);
  int n = 0;
  for (int s = 0; s < kStorehouseUsedSlots; ++s) {
    const ItemRecord& item = Storehouses[country].Slots[s];
    if (!IsItemId(item.ItemId)) continue;
    // Each row carries its storehouse slot. RunStorehouseItemUse reads that slot back from word 3
    // of the chosen row.
    SetItemListEntry(rows[n++], item.ItemId, IsSpecialItemArt(item.Art) ? 0 : 3,
                     kItemSourceStorehouse, s, country);
  }
  SortItemListByType(rows);
  return n;
}

void RunStorehouseItemUse(int country) {
  static ListEntry rows[kStorehouseListRows + 1];
  ListState state{};
  while (QuitFlag == 0) {
    MoveMouse(50, 30);
    BuildStorehouseItemRows(country, rows);
    const int chosen = RunItemListScreen(rows, &state, &ItemNames[0], &ItemTemplates[0]);
    if (chosen < 0 || QuitFlag == 1) return;
    UseStorehouseItem(country, rows[chosen][3]);
    Sleep(30);
  }
}

int UseStorehouseItem(int country, int slot) {
  // The item applies only to a living-country storehouse. The target must be a kind 2 character of
  // that country, and the item must be a special-item art.
  if (!IsCountryId(country) || slot < 0 || slot >= kStorehouseUsedSlots) return 0;
  static ListEntry rows[kCharacterListCapacity];
  BuildCharacterInfoRows(country, 2, rows);
  MoveMouse(10, 30);
  ListState state{};
  SortCharacterList(rows, &state);
  const int chosen = RunCharacterListScreen(rows, &state);
  if (!IsCharacterId(chosen) || CharacterStates[chosen].Country != country) return 0;
  ItemRecord& item = Storehouses[country].Slots[slot];
  if (!IsSpecialItemArt(item.Art)) return 0;
  ApplySpecialItemEffect(chosen, item);
  // The item is consumed only after its effect has been applied.
  ClearItem(&StorehouseItemNames[country].Names[slot], &item);
  return 1;
}

void ShowCountryInfoList() {
  static int32_t rows[kCountryListRows][kListRowWords];
  ListState state{};
  MoveMouse(10, 30);
  while (QuitFlag == 0) {
    BuildCountryInfoRows(rows);
    SortCountryList(rows, &state);
    const int chosen = RunCountryListScreen(rows, &state);
    if (chosen < 1 || QuitFlag == 1) return;
    const int x = MousePosition[0], y = MousePosition[1];
    RunCountryInfoScreen(chosen);
    MoveMouse(x, y);
    Sleep(30);
  }
}

namespace {

constexpr int kDungeonEntranceTerrain = 15;

}  // namespace

int BuildBaseInfoRows(int owner, ListEntry* rows, int32_t* marks) {
  // Bases with no valid cell, other owners' bases (unless owner is 0) and dungeon entrances are
  // skipped. Each listed base's cell is marked pickable on the map.
  std::memset(rows, 0, sizeof(ListEntry) * kBaseTableCapacity);
  std::memset(marks, 0, sizeof(int32_t) * kMapCellRows);
  int n = 0;
  for (int b = 1; b <= kMaxBaseId && n < kBaseTableCapacity; b++) {
    const Base& base = Bases[b];
    if (base.Cell <= 0 || !IsMapCell(base.Cell) || (owner != 0 && base.Owner != owner)) continue;
    if (MapCells[base.Cell].Terrain == kDungeonEntranceTerrain) continue;
    rows[n++][0] = b;
    marks[base.Cell] = kMarkPickable;
  }
  return n;
}

void ShowBaseInfoList(int owner) {
  static ListEntry rows[kBaseTableCapacity];
  static int32_t marks[kMapCellRows];
  // The rows are built once, before the loop, rather than on each pass.
  BuildBaseInfoRows(owner, rows, marks);
  ListState state{};
  if (owner == 0) {
    state.Words[2] = 199;
    state.Words[5] = CurrentCountry;
  }
  MoveMouse(10, 30);
  while (QuitFlag != 1) {
    int base = RunBaseChooser(rows, marks, &state, 0);
    if (base <= 0 || QuitFlag == 1) return;
    int x = MousePosition[0], y = MousePosition[1];
    RunBaseMenu(base);
    MoveMouse(x, y);
    Sleep(30);
  }
}

void RunInformationMenu() {
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    int hovered = -1;
    for (int e = 0; e < kEntryCount; ++e) {
      if (DrawLabelBox(kEntries[e].Text, kEntries[e].X, kEntries[e].Y, 160, 0)) hovered = e;
    }
    if (hovered >= 0) DrawHelpBox(kEntries[hovered].Help, 5, 230);
    EndFrame();
    // A right click leaves the menu. A left click on a box runs that entry and then restores the
    // pointer.
    if (WasMouseClicked(1, 1)) {
      Sound(1);
      return;
    }
    if (WasMouseClicked(0, 1) && hovered >= 0) {
      Sound(32);
      const int x = MousePosition[0], y = MousePosition[1];
      RunEntry(hovered);
      MoveMouse(x, y);
    }
    // The map view keys are handled every frame while the menu is open.
    HandleMapViewKeys();
  }
}

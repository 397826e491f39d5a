/*
 * Builds, sorts and shows item lists whose entries give an item id (word 0), a row state (word 1),
 * where the item lives (word 2), its slot there (word 3) and the owner of that place (word 4).
 * Names and records are read through the source, so one screen can list master items, shop stock,
 * a character's equipment, a storehouse or a division's items. RunItemListScreen pages through the
 * entries and returns the chosen index. PickItemListSlot sorts the list first and turns the choice
 * into a slot; RunStorehouseScreen fills a list from the acting country's storehouse for it. The
 * file also shows the notice for an item just acquired.
 */
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "platform/platform.h"
#include "roster/list_frame.h"
#include "roster/lists.h"
#include "roster/panels.h"

namespace {

const ItemDefinition& DefinitionOf(const ListEntry& e) { return ItemDefinitionOf(e[0]); }

// A handle of 0 or below becomes -1, the value drawing code treats as no image.
int ImageOr(int image) { return image > 0 ? image : -1; }

int IconImage(int item) {
  int icon = ItemDefinitionOf(item).Icon;
  // Icon numbers outside 1..249 have no image.
  return icon > 0 && icon < 250 ? ImageOr(WeaponImages[icon]) : -1;
}

}  // namespace

// Null when the source is unknown or when owner or slot fails its range check; callers then skip
// drawing the name.
const char* ItemEntryName(const ListEntry& e) {
  int slot = e[3], owner = e[4];
  switch (e[2]) {
    case kItemSourceMaster:
    case kItemSourceShop:
      return IsItemId(e[0]) ? ItemNames[e[0]].Text : nullptr;
    case kItemSourceEquipment:
      return IsCharacterId(owner) && slot >= 0 && slot < 4
                 ? CharacterEquipmentNameSets[owner].Names[slot].Text
                 : nullptr;
    case kItemSourceStorehouse:
      return IsCountryId(owner) && slot >= 0 && slot < kStorehouseUsedSlots
                 ? StorehouseItemNames[owner].Names[slot].Text
                 : nullptr;
    case kItemSourceDivision:
      return IsDivisionId(owner) && slot >= 0 && slot < kDivisionUsedItemSlots
                 ? DivisionItemNameSets[owner].Names[slot].Text
                 : nullptr;
    default:
      return nullptr;
  }
}

const ItemRecord* ItemEntryRecord(const ListEntry& e) {
  int slot = e[3], owner = e[4];
  switch (e[2]) {
    case kItemSourceMaster:
      return IsItemId(slot) ? &ItemTemplates[slot] : nullptr;
    // The shops' stock lives with the strategy map; its rows are the master rows.
    case kItemSourceShop:
      return IsItemId(e[0]) ? &ItemTemplates[e[0]] : nullptr;
    case kItemSourceEquipment:
      return IsCharacterId(owner) && slot >= 0 && slot < 4
                 ? &CharacterEquipmentSets[owner].Slots[slot]
                 : nullptr;
    case kItemSourceStorehouse:
      return IsCountryId(owner) && slot >= 0 && slot < kStorehouseUsedSlots
                 ? &Storehouses[owner].Slots[slot]
                 : nullptr;
    case kItemSourceDivision:
      return IsDivisionId(owner) && slot >= 0 && slot < kDivisionUsedItemSlots
                 ? &DivisionItemSets[owner].Slots[slot]
                 : nullptr;
    default:
      return nullptr;
  }
}

void SetItemListEntry(ListEntry& entry, int item, int state, int source, int slot, int owner) {
  // The whole entry is zeroed first, so words past 4 never keep old values.
  std::memset(entry, 0, sizeof(ListEntry));
  entry[0] = item;
  entry[1] = state;
  entry[2] = source;
  entry[3] = slot;
  entry[4] = owner;
}

void SortItemList(ListEntry* entries, int key) {
  // Level serves as the rank; a higher level sorts earlier.
  auto rank = [](const ListEntry& e) { return DefinitionOf(e).Level; };
  auto type = [](const ListEntry& e) { return DefinitionOf(e).Type; };
  // Keys 4 to 7: a group first by rank descending, then the rest by type.
  auto grouped = [&](const ListEntry& a, const ListEntry& p, bool (*inGroup)(int, int)) {
    bool ga = inGroup(type(a), key), gp = inGroup(type(p), key);
    if (ga != gp) return ga;
    if (ga) return rank(a) > rank(p);
    return type(a) < type(p);
  };
  auto before = [&](const ListEntry& a, const ListEntry& p) -> bool {
    switch (key) {
      case 1:
        // Names compare by bytes and the greater one goes first, so this key orders names
        // descending; an invalid id uses name 0.
        return std::strcmp(ItemNames[IsItemId(a[0]) ? a[0] : 0].Text,
                           ItemNames[IsItemId(p[0]) ? p[0] : 0].Text) > 0;
      case 2:
        return type(a) < type(p);
      case 3:
        return rank(a) > rank(p);
      case 4:
        // Key 4 puts types below 10 first; keys 5, 6 and 7 put types 10, 11 and 12 first, so key 6
        // groups type 11.
        return grouped(a, p, [](int t, int) { return t < 10; });
      case 5:
      case 6:
      case 7:
        return grouped(a, p, [](int t, int k) { return t == k + 5; });
      // Any other key ranks nothing before anything, so the order stays as it is.
      default:
        return false;
    }
  };
  // Every entry may displace the current pick, so only `before` decides; the sort is stable, which
  // SortItemListByType relies on.
  SelectionSort(entries, kItemListCapacity, before, [](const ListEntry&) { return true; });
}

namespace {

// The small icon of a list row at scale 0.6, with its frame and mark.
void DrawRowIcon(int item, int x, int y, int marked) {
  int icon = IconImage(item);
  if (icon > 0) {
    // The icon is drawn twice, the first copy one pixel down and right, under a frame image and,
    // for marked rows, a mark image.
    DrawImageRotated(6, x + 1, y + 1, 255, icon, 0, 0.0, 0.6);
    DrawImageRotated(2, x, y, 255, icon, 0, 0.0, 0.6);
  }
  if (WeaponImages[0] > 0) DrawImageRotated(5, x, y, 220, WeaponImages[0], 0, 0.0, 0.6);
  if (marked && ItemIconImages[20] > 0)
    DrawImageRotated(4, x, y, 220, ItemIconImages[20], 0, 0.0, 0.6);
  // The blend mode is reset so later drawing is unaffected.
  SetDrawBlendMode(kBlendNone, 255);
}

// State 1 rows are darkest, state 2 rows lighter, and all others full white.
int RowGrey(int state) { return state == 1 ? 185 : (state == 2 ? 225 : 255); }

}  // namespace

int RunItemListScreen(ListEntry* entries, ListState* state, const ItemName* currentName,
                      const ItemRecord* current) {
  int count = CountListEntries(entries, kItemListCapacity);
  // Word 0 holds the page and word 1 the last page; a page left out of range, such as after the
  // list shrank, starts again at 0.
  state->Words[1] = LastListPage(count, kItemsPerPage);
  if (state->Words[0] < 0 || state->Words[0] > state->Words[1]) state->Words[0] = 0;
  int openX = MousePosition[0], openY = MousePosition[1];
  // A current item with ItemId 0 counts as none, so no current panel or comparison is drawn.
  int hasCurrent = current != nullptr && current->ItemId > 0;
  while (BeginFrame(0, 5)) {
    int& page = state->Words[0];
    int last = state->Words[1];
    DrawSceneBackground();
    DrawWindowFrame(5, 5, 380, 520, -1);
    int hoveredRow = -1, choosable = 0;
    for (int r = 0; r < kItemsPerPage; r++) {
      int index = page * kItemsPerPage + r;
      if (index >= kItemListCapacity) break;
      const ListEntry& e = entries[index];
      // An empty entry ends the page unless word 4 is 1, in which case it leaves a gap.
      if (e[0] == 0 && state->Words[4] != 1) break;
      int x = 20 + (r / 23) * 175, y = 20 + (r % 23) * 20;
      if (e[0] == 0) continue;
      DrawRowIcon(e[0], x, y, e[1] == 2);
      const char* name = ItemEntryName(e);
      int grey = RowGrey(e[1]);
      if (name != nullptr) DrawColoredText(x + 25, y + 7, name, grey, grey, grey, NormalFont);
      // State 1 rows are shown but cannot be hovered; state 2 rows can be hovered to see their
      // panel but cannot be chosen.
      if (e[1] == 1) continue;
      int inside = MousePosition[0] >= x + 25 && MousePosition[0] < x + 170 &&
                   MousePosition[1] >= y + 7 && MousePosition[1] < y + 22;
      if (inside) {
        DrawBlendedBox(x + 25, y + 7, 140, 15, 0xFFFFFF, 0, 2, 50);
        SetDrawBlendMode(kBlendNone, 255);
        hoveredRow = index;
        choosable = e[1] == 0;
      }
      // A choosable row gets a solid underline and a state 2 row ten short dashes.
      if (e[1] == 0) {
        DrawLineSegment(x + 25, y + 20, x + 160, y + 20, 0xFFFFFF);
      } else {
        for (int d = 0; d < 10; d++)
          DrawLineSegment(x + 25 + 14 * d, y + 20, x + 32 + 14 * d, y + 20, 0xFFFFFF);
      }
    }
    int button = kListButtonNone;
    DrawListPageButtons(25, 105, 490, last, &button);
    DrawListPageNumber(340, 490, page);
    // Word 5 (remove button) or word 7 (owner box) takes the top right, pushing the panels down to
    // y 50.
    int panelY = state->Words[5] == 1 || state->Words[7] == 1 ? 50 : 5;
    if (hasCurrent) {
      DrawItemPanel(currentName != nullptr ? currentName->Text : "", current, 390, panelY);
      panelY += 125;
    }
    if (hoveredRow >= 0) {
      const ItemRecord* record = ItemEntryRecord(entries[hoveredRow]);
      const char* name = ItemEntryName(entries[hoveredRow]);
      if (record != nullptr && name != nullptr) {
        DrawItemPanel(name, record, 390, panelY);
        // With a current item, the hovered item is compared with it below its own panel.
        if (hasCurrent) DrawItemComparePanel(390, panelY + 125, record, current);
      }
    }
    if (state->Words[5] == 1) {
      DrawWindowFrame(390, 5, 65, 45, -1);
      if (DrawTextItem(405, 20, "外す", 0)) button = kListButtonRemove;
    } else if (state->Words[7] == 1 && hoveredRow >= 0) {
      DrawWindowFrame(390, 5, 150, 45, -1);
      int owner = entries[hoveredRow][4];
      DrawTextItem(405, 20, IsCharacterId(owner) ? CharacterNames[owner].Text : "", -1);
    }
    EndFrame();
    // A right click returns -1 and puts the pointer back where it was when the screen opened.
    if (WasMouseClicked(1, 1)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      MoveMouse(openX, openY);
      return -1;
    }
    // A click on a hovered state 2 row does nothing past the sound; on a button it pages, or
    // returns -2 for the remove button.
    if (WasMouseClicked(0, 1) && (hoveredRow >= 0 || button != kListButtonNone)) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      if (hoveredRow >= 0 && choosable) return hoveredRow;
      if (button == kListButtonPrev) page = PageStep(page, last, -1);
      if (button == kListButtonNext) page = PageStep(page, last, 1);
      if (button == kListButtonRemove) return -2;
    }
    if (WasKeyPressed(kSlotLeft, 1)) page = PageStep(page, last, -1);
    if (WasKeyPressed(kSlotRight, 1)) page = PageStep(page, last, 1);
  }
  // Reached only when the frame loop stops.
  return -1;
}

int RunStorehouseScreen() {
  static ListEntry entries[kItemListCapacity];
  // The list is static and is cleared on each call.
  std::memset(entries, 0, sizeof entries);
  int country = CurrentCountry;
  if (!IsCountryId(country)) return -1;
  // Compacting first lets the list take the storehouse's items in slot order.
  CompactStorehouse(country);
  int n = 0;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    if (Storehouses[country].Slots[s].ItemId <= 0) continue;
    SetItemListEntry(entries[n++], Storehouses[country].Slots[s].ItemId, 0, kItemSourceStorehouse,
                     s, country);
  }
  return PickItemListSlot(entries, 50, 30);
}

void SortItemListByType(ListEntry* entries) {
  // Each pass is stable, so the last key rules: type ascending, then level descending, then name
  // descending.
  SortItemList(entries, 1);
  SortItemList(entries, 3);
  SortItemList(entries, 2);
}

int PickItemListSlot(ListEntry* entries, int x, int y) {
  SortItemListByType(entries);
  MoveMouse(x, y);
  ListState state{};
  // Entry 0 of the names and templates stands as the current item; it is shown only when its
  // ItemId is above 0.
  int chosen = RunItemListScreen(entries, &state, &ItemNames[0], &ItemTemplates[0]);
  // Word 3 of the chosen entry is returned, so the caller gets the slot in its source, not the
  // list index; -1 and -2 both become -1.
  return chosen >= 0 ? entries[chosen][3] : -1;
}

void ShowItemAcquired(const char* name, const ItemRecord* item) {
  char text[96];
  JoinTextBounded(text, sizeof text, kJoinWorkSmall, name, "を入手しました。");
  int copy = CreateFrozenScreen();
  // The box is the text width plus 80, centred on an 800-pixel screen.
  int width = MeasureTextWidth(text, static_cast<int>(std::strlen(text)), NormalFont) + 80;
  int x = (800 - width) / 2, y = 275;
  const ItemDefinition& def = ItemDefinitionOf(item->ItemId);
  // A one-of-a-kind item stops the music and plays effect 200, loaded just for this; other items
  // play 31 below level 8 and 35 from level 8.
  int fanfare = def.OneOfAKind != 0;
  if (fanfare) {
    FadeOutMusic(0, 1);
    LoadSoundEffect(200);
    Sleep(30);
    PlaySoundEffect(200, 1, Settings.SoundOff);
  } else {
    PlaySoundEffect(def.Level < 8 ? 31 : 35, 0, Settings.SoundOff);
  }
  int icon = IconImage(item->ItemId);
  // The notice shows over a frozen copy of the screen for at most 200 frames.
  for (int frame = 0; frame < 200 && BeginFrame(0, 5); frame++) {
    if (copy > 0) DrawFrozenScreen(copy);
    DrawWindowFrame(x, y, width, 60, -1);
    if (icon > 0) {
      DrawImageRotated(6, x + 16, y + 16, 255, icon, 0, 0.0, 1.0);
      DrawImageRotated(2, x + 15, y + 15, 255, icon, 0, 0.0, 1.0);
    }
    if (WeaponImages[0] > 0) DrawImageRotated(4, x + 16, y + 16, 220, WeaponImages[0], 0, 0.0, 1.2);
    SetDrawBlendMode(kBlendNone, 255);
    DrawColoredText(x + 50, y + 23, text, 255, 255, 255, NormalFont);
    EndFrame();
    if (fanfare) {
      int handle = SoundEffectHandles[200];
      // The fanfare cannot be skipped; it ends when the sound stops, when sound is off or when its
      // handle is not valid.
      if (Settings.SoundOff == 1 || handle <= 0 || IsSoundPlaying(handle) != 1) break;
    } else if (WasMouseClicked(0, 1) || WasMouseClicked(1, 1) || WasKeyPressed(kSlotEnter, 0)) {
      break;
    }
  }
  // A fanfare still playing is stopped, then unloaded, and the music fades back in.
  if (fanfare) {
    int handle = SoundEffectHandles[200];
    if (handle > 0 && IsSoundPlaying(handle) == 1) StopSoundPlayback(handle);
    UnloadSoundEffect(200);
    FadeInMusic(0);
  }
  if (copy > 0) DeleteImage(copy);
}

void DrawSmallItemIcon(int item, int x, int y) {
  // An invalid id draws nothing.
  if (IsItemId(item)) DrawRowIcon(item, x, y, 0);
}

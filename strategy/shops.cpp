/*
 * Keeps the stocks of the shop bases, those on town or castle cells, restocks them at random, and
 * runs the buy and sell screen for the current country. RestockShops clears every stock, then each
 * shop base draws a few items. Each item's chance comes from ShopStockChance, which weighs the
 * owner's tech plus the base's bonus against the item's level. BuildShopList lists either the
 * stocks of the country's shop bases (mode 0) or its storehouse, with column 3 the slot and column
 * 4 the base or country. Buying moves an item into the storehouse for its price; selling returns
 * half the price.
 */
#include "strategy/shops.h"

#include <algorithm>
#include <climits>
#include <cstdint>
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
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "platform/platform.h"
#include "roster/panels.h"
#include "strategy/screen_kit.h"

// Indexed by base id.
ShopStock ShopStocks[kShopStockRows];

namespace {

constexpr int kTerrainTown = 8;
constexpr int kTerrainCastle = 10;
// The first ten of RestockBase's fifty tries use these item ids in this order instead of a random
// pick.
constexpr int kFirstTries[10] = {39, 38, 37, 36, 20, 27, 19, 21, 10, 44};

// The base's cell when it is a town or castle on the map, else 0.
int ShopCell(int base) {
  if (!IsBaseId(base)) return 0;
  int cell = Bases[base].Cell;
  // The cell must be positive and a valid map cell before its terrain is read.
  if (cell <= 0 || !IsMapCell(cell)) return 0;
  int terrain = MapCells[cell].Terrain;
  return terrain == kTerrainTown || terrain == kTerrainCastle ? cell : 0;
}

}  // namespace

int ShopStockChance(int item, int base) {
  if (!IsBaseId(base)) return 0;
  const ItemDefinition& d = ItemDefinitionOf(item);
  // Special items and items with no type are never stocked.
  if (d.Special > 0 || d.Type <= 0) return 0;
  const Base& b = Bases[base];
  int owner = IsCountryId(b.Owner) ? b.Owner : 0;
  int field = GetItemTechField(d.Type);
  int bonus = field >= 0 ? b.TechBonus[field] : 0;
  // Each of the five fields needs the owner's level (0 without a valid owner) plus the base's
  // bonus to reach the item's requirement.
  for (int i = 0; i < 5; i++) {
    int64_t have =
        static_cast<int64_t>(owner > 0 ? Countries[owner].TechLevels[i] : 0) + b.TechBonus[i];
    if (d.RequiredTechLevels[i] > have) return 0;
  }
  // The level and the bonus are file words of no fixed range.
  int64_t chance = 5000 - int64_t{d.Level} * 500 + int64_t{bonus} * 500;
  // Example: level 4 and a field bonus of 1 give 5000 - 2000 + 500 = 3500, which is tested against
  // RollRandom(10000). A chance of 0 or below is never stocked.
  return static_cast<int>(std::clamp<int64_t>(chance, INT32_MIN, INT32_MAX));
}

namespace {

void RestockBase(int base, const int* eligible, int count) {
  // The target is 1 to 5 items, since StdRand() % 500 / 100 lies in 0 to 4.
  int target = (StdRand() % 500) / 100 + 1;
  int next = 0;
  for (int t = 0; t < 50 && target > 0; t++) {
    int item = eligible[RollRandom(100 * count - 1) / 100];
    if (t < 10) item = kFirstTries[t];
    if (RollRandom(10000) < ShopStockChance(item, base)) {
      // Filled slots count up from 0 and stop at the target, so at most five slots fill. The same
      // item can be stocked more than once.
      std::memcpy(&ShopStocks[base].Slots[next], &ItemTemplates[item], kItemRecordCopiedBytes);
      next++;
      target--;
    }
  }
}

}  // namespace

int GetItemTechField(int type) {
  // Types 8, 9 and any type outside the listed ranges give -1, which means no base bonus.
  if (type >= 1 && type <= 4) return 0;
  if (type == 5 || type == 6) return 1;
  if (type == 7) return 2;
  if (type >= 10 && type <= 12) return 3;
  if (type == 13) return 4;
  return -1;
}

void RestockShops() {
  static int eligible[kItemRows];
  int count = 0;
  for (int item = 1; item <= 499; item++) {
    if (ItemDefinitions[item].Special == 0 && ItemDefinitions[item].Type > 0)
      eligible[count++] = item;
  }
  // With fewer than five eligible items nothing is cleared, so the old stocks stay.
  if (count < 5) return;
  // All listed slots are cleared from base 0 up, but only current shop bases are refilled. A base
  // that is no longer a town or castle ends with no stock.
  for (int b = 0; b <= kMaxBaseId; b++) {
    for (int s = 0; s < kShopListedSlots; s++)
      std::memset(&ShopStocks[b].Slots[s], 0, kItemRecordCopiedBytes);
  }
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (ShopCell(b) > 0) RestockBase(b, eligible, count);
  }
}

void BuildShopList(int country, ListEntry* list, ListState* state, int mode) {
  std::memset(list, 0, sizeof(ListEntry) * kItemListCapacity);
  int n = 0;
  if (IsCountryId(country)) {
    const Country& k = Countries[country];
    if (mode == 0) {
      // n stops one short of capacity, so a zero row always ends the list.
      for (int b = 1; b <= kMaxBaseId && n < kItemListCapacity - 1; b++) {
        if (Bases[b].Owner != country || ShopCell(b) == 0) continue;
        for (int s = 0; s < kShopListedSlots && n < kItemListCapacity - 1; s++) {
          int item = ShopStocks[b].Slots[s].ItemId;
          if (!IsItemId(item)) continue;
          // An item the fund cannot pay for is still listed but marked 2 (red), and RunShopScreen
          // ignores clicks on it.
          SetItemListEntry(list[n++], item, k.Fund < ItemDefinitions[item].Price ? 2 : 0,
                           kItemSourceShop, s, b);
        }
      }
    } else {
      for (int s = 0; s < kStorehouseUsedSlots && n < kItemListCapacity - 1; s++) {
        const ItemRecord& r = Storehouses[country].Slots[s];
        if (!IsItemId(r.ItemId)) continue;
        // Granted items of Level 10 are marked 1 (grey and never hovered), so they cannot be sold.
        int locked = r.Granted == 1 && ItemDefinitions[r.ItemId].Level == 10;
        SetItemListEntry(list[n++], r.ItemId, locked ? 1 : 0, kItemSourceStorehouse, s, country);
      }
    }
  }
  state->Words[1] = n > 0 ? (n - 1) / kShopEntriesPerPage : 0;
  if (state->Words[0] > state->Words[1]) state->Words[0] = state->Words[1];
  // The page is clamped to 0 through the last page; with no entries both are 0.
  if (state->Words[0] < 0) state->Words[0] = 0;
}

void BuyShopItem(int country, int base, int slot) {
  if (!IsCountryId(country) || !IsBaseId(base) || slot < 0 || slot >= kShopListedSlots) return;
  // Ownership, the shop cell, the item, the fund and a free slot are all checked again, so a stale
  // entry does nothing.
  if (Bases[base].Owner != country || ShopCell(base) == 0) return;
  ItemRecord& r = ShopStocks[base].Slots[slot];
  if (!IsItemId(r.ItemId)) return;
  int price = std::max(ItemDefinitions[r.ItemId].Price, 0);
  if (Countries[country].Fund < price || CountFreeStorehouseSlots(country) == 0) return;
  // The shop slot is cleared and the fund charged only after the storehouse took the item. A
  // failed add leaves the slot and the fund unchanged.
  if (AddItemToStorehouse(country, &ItemNames[r.ItemId], &r) < 0) return;
  std::memset(&r, 0, kItemRecordCopiedBytes);
  Countries[country].Fund -= price;
  if (CurrentCountry == ScenarioState.PlayerCountry) PlaySoundEffect(7, 0, Settings.SoundOff);
}

void SellStorehouseItem(int country, int slot) {
  if (!IsCountryId(country) || slot < 0 || slot >= kStorehouseUsedSlots) return;
  ItemRecord& r = Storehouses[country].Slots[slot];
  if (!IsItemId(r.ItemId)) return;
  // Half the price with integer division, a negative price counting as 0: a price of 301 gives
  // 150. The sum is clamped to 32 bits.
  int64_t fund = static_cast<int64_t>(Countries[country].Fund) +
                 std::max(ItemDefinitions[r.ItemId].Price, 0) / 2;
  Countries[country].Fund = Clamp32(fund);
  ClearItem(&StorehouseItemNames[country].Names[slot], &r);
  if (CurrentCountry == ScenarioState.PlayerCountry) PlaySoundEffect(7, 0, Settings.SoundOff);
}

void RunShopScreen(int mode) {
  if (!IsCountryId(CurrentCountry)) return;
  // Buying needs a free storehouse slot before the screen opens at all.
  if (mode == 0 && CountFreeStorehouseSlots(CurrentCountry) == 0) {
    PlaySoundEffect(0, 0, Settings.SoundOff);
    ShowNotice("これ以上アイテムを所持できません。");
    return;
  }
  static ListEntry list[kItemListCapacity];
  ListState state = {};
  auto rebuild = [&]() {
    BuildShopList(CurrentCountry, list, &state, mode);
    SortItemListByType(list);
  };
  rebuild();
  while (BeginFrame(0, 5)) {
    const Country& k = Countries[CurrentCountry];
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawWindowFrame(5, 5, 680, 375, -1);
    int page = state.Words[0], last = state.Words[1];
    int hovered = -1, control = 0;
    for (int i = 0; i < kShopEntriesPerPage; i++) {
      int index = page * kShopEntriesPerPage + i;
      if (index >= kItemListCapacity || list[index][0] == 0) break;
      const ListEntry& e = list[index];
      // Entries sit in columns of 17 rows, 220 pixels apart. The sell list shows half the price,
      // matching SellStorehouseItem.
      int x = 20 + 220 * (i / 17), y = 20 + 20 * (i % 17);
      const char* name =
          mode == 0 ? ItemNames[e[0]].Text : StorehouseItemNames[CurrentCountry].Names[e[3]].Text;
      if (DrawItemListEntry(e[0], name, e[1], x, y, 190)) hovered = index;
      int price = ItemDefinitions[e[0]].Price;
      DrawNumberItem(x + 170, y + 7, mode == 0 ? price : price / 2, -1);
    }
    DrawWindowFrame(685, 5, 90, 90, -1);
    control = DrawPageControls(700, 20, 700, 40, last);
    char pageText[24];
    JoinTextNumber(pageText, "", page + 1);
    JoinText(pageText, pageText, "/");
    JoinTextNumber(pageText, pageText, last + 1);
    DrawTextItem(700, 65, pageText, -1);
    DrawWindowFrame(685, 95, 90, 65, -1);
    DrawTextItem(700, 110, "Fund", -1);
    DrawNumberItem(705, 130, k.Fund, -1);
    if (hovered >= 0) {
      const ListEntry& e = list[hovered];
      if (mode == 0) {
        DrawItemPanel(ItemNames[e[0]].Text, &ShopStocks[e[4]].Slots[e[3]], 5, 380);
      } else {
        DrawItemPanel(StorehouseItemNames[CurrentCountry].Names[e[3]].Text,
                      &Storehouses[CurrentCountry].Slots[e[3]], 5, 380);
      }
    }
    EndFrame();
    int click = ReadListClick(state.Words, hovered >= 0, control);
    if (click < 0) return;
    // A 1 from ReadListClick implies an entry is hovered, so hovered is a valid index here. Marked
    // entries (grey or red) are ignored.
    if (click == 0 || list[hovered][1] != 0) continue;
    int backX = MousePosition[0], backY = MousePosition[1];
    if (mode == 0) {
      BuyShopItem(CurrentCountry, list[hovered][4], list[hovered][3]);
      // The screen closes once the storehouse is full, since no further item could be bought.
      if (CountFreeStorehouseSlots(CurrentCountry) == 0) return;
    } else {
      SellStorehouseItem(CurrentCountry, list[hovered][3]);
    }
    // The list is rebuilt after each purchase or sale, so slots, marks and pages are current.
    rebuild();
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}

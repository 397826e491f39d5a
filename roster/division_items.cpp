/*
 * Draws a division's item panel and moves items between the division's slots and its country's
 * storehouse. While the division stands in a base, picking a slot opens the storehouse list. There
 * a choice swaps the two records and the remove button sends the slot's item back. Elsewhere the
 * item gets a menu: use it through the two start-up hooks, send it to the storehouse, or throw it
 * away. Storehouse lists are built from a compacted storehouse, and each entry carries its
 * storehouse slot in word 3.
 */
#include "roster/division_items.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/lists.h"

// Both frames are drawn even for an invalid division, which then returns 0. Show mode draws rows
// in style 2. The own menu greys an empty row unless the division's Status is 1, and the hand-over
// greys every empty row.
int DrawDivisionItemsPanel(int division, int x, int y, int mode) {
  DrawWindowFrame(x, y, 190, 245, -1);
  DrawColoredText(x + 15, y + 15, "Item", 255, 255, 255, NormalFont);
  DrawWindowFrame(x, y + 245, 120, 45, -1);
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  int hovered = 0;
  for (int slot = 0; slot < kDivisionUsedItemSlots; slot++) {
    const int ry = y + 35 + 20 * slot;
    const int item = DivisionItemSets[division].Slots[slot].ItemId;
    DrawSmallItemIcon(item, x + 10, ry - 6);
    int style = 2;
    if (mode == kItemsPanelOwnMenu) style = item <= 0 && d.Status != 1 ? 1 : 0;
    if (mode == kItemsPanelHandOver) style = item <= 0 ? 1 : 0;
    if (DrawTextItem(x + 35, ry, DivisionItemNameSets[division].Names[slot].Text, style))
      hovered = slot + 1;
  }
  // The gold line is a link only in the hand-over. In quest mode 1 it shows the country's Fund
  // instead of the division's gold.
  if (DrawTextItem(x + 15, y + 260, "金", mode == kItemsPanelHandOver ? 0 : -1))
    hovered = kItemsPanelGold;
  const int country = CurrentCountry;
  const int gold =
      ScenarioState.QuestMode == 1 && IsCountryId(country) ? Countries[country].Fund : d.Gold;
  DrawColoredNumber(x + 45, y + 260, gold, 255, 255, 255, NormalFont);
  return hovered;
}

void (*UseArtOutsideBattleHook)(int division, int memberSlot, int art, int targetDivision,
                                int targetSlot, int itemSlot) = nullptr;
int (*ChooseUserAndTargetHook)(int division, int art, int flag) = nullptr;

// The whole list is zeroed but filled only to capacity - 1, so its last entry stays zero. A slot
// counts as taken when any row other than exceptRow holds it. With takenRows null, nothing is
// taken.
int ListStorehouseEntries(ListEntry* entries, int country, const int* takenRows, int takenCount,
                          int exceptRow) {
  std::memset(entries, 0, sizeof(ListEntry) * kItemListCapacity);
  if (!IsCountryId(country)) return 0;
  CompactStorehouse(country);
  int n = 0;
  for (int s = 0; s < kStorehouseUsedSlots && n < kItemListCapacity - 1; s++) {
    const int item = Storehouses[country].Slots[s].ItemId;
    if (item <= 0) continue;
    int taken = 0;
    for (int r = 0; r < takenCount && takenRows != nullptr; r++) {
      if (r != exceptRow && takenRows[r] == s) taken = 1;
    }
    SetItemListEntry(entries[n++], item, taken, kItemSourceStorehouse, s, country);
  }
  return n;
}

// The swap happens even when either side is empty, so an empty division slot takes the stored item
// and leaves the storehouse slot empty. Only kItemRecordCopiedBytes of each record move; names
// move whole.
void SwapDivisionItemWithStorehouse(int division, int slot, int country, int storeSlot) {
  if (!IsDivisionId(division) || slot < 0 || slot >= kDivisionUsedItemSlots) return;
  if (!IsCountryId(country) || storeSlot < 0 || storeSlot >= kStorehouseUsedSlots) return;
  ItemRecord* item = &DivisionItemSets[division].Slots[slot];
  ItemName* name = &DivisionItemNameSets[division].Names[slot];
  ItemRecord* stored = &Storehouses[country].Slots[storeSlot];
  ItemName* storedName = &StorehouseItemNames[country].Names[storeSlot];
  ItemRecord keep;
  std::memcpy(&keep, item, kItemRecordCopiedBytes);
  const ItemName keepName = *name;
  std::memcpy(item, stored, kItemRecordCopiedBytes);
  *name = *storedName;
  std::memcpy(stored, &keep, kItemRecordCopiedBytes);
  *storedName = keepName;
}

int SendItemToStorehouse(int division, int slot) {
  if (!IsDivisionId(division) || slot < 0 || slot >= kDivisionUsedItemSlots) return 0;
  const int country = Divisions[division].Country;
  if (!IsCountryId(country)) return 0;
  ItemRecord* item = &DivisionItemSets[division].Slots[slot];
  ItemName* name = &DivisionItemNameSets[division].Names[slot];
  // Only the first StorehouseSlotLimit() slots are searched, for an ItemId of exactly 0.
  const int limit = StorehouseSlotLimit();
  for (int s = 0; s < limit; s++) {
    if (Storehouses[country].Slots[s].ItemId != 0) continue;
    std::memcpy(&Storehouses[country].Slots[s], item, kItemRecordCopiedBytes);
    StorehouseItemNames[country].Names[s] = *name;
    ClearItem(name, item);
    return 1;
  }
  return 0;
}

int IsDivisionItemUsable(int division, int slot) {
  if (!IsDivisionId(division) || slot < 0 || slot >= kDivisionUsedItemSlots) return 0;
  const Division& d = Divisions[division];
  const ItemRecord& item = DivisionItemSets[division].Slots[slot];
  if (item.ItemId <= 0 || !IsArtId(item.Art)) return 0;
  const ArtDefinition& art = ArtDefinitions[item.Art];
  if (art.Usage != 1 && art.Usage != 2) return 0;
  // An item is not usable in turn phase 0, for a consumable with no uses left, after the division
  // has Acted 2 or used an art, or for art 193 outside the dungeon or art 212 off the map.
  if (ScenarioState.TurnPhase == 0) return 0;
  if (ItemDefinitionOf(item.ItemId).Consumable > 0 && item.Uses < 1) return 0;
  if (d.Acted == 2 || d.ArtUsed == 1) return 0;
  if (item.Art == 193 && d.Status != kDivisionInDungeon) return 0;
  if (item.Art == 212 && d.Status != kDivisionOnMap) return 0;
  return 1;
}

int UseRecoveryItem(int division, int slot) {
  if (!IsDivisionId(division) || slot < 0 || slot >= kDivisionUsedItemSlots) return 0;
  const int art = DivisionItemSets[division].Slots[slot].Art;
  if (!IsArtId(art)) return 0;
  // An art with an Ap cost needs a user, and one with Scope 0 needs a target. Either need requires
  // the chooser hook; without it, 0 is returned.
  const int needsUser = ArtDefinitions[art].ApCost >= 1;
  const int needsTarget = ArtDefinitions[art].Scope == 0;
  if ((needsUser || needsTarget) && ChooseUserAndTargetHook == nullptr) return 0;
  while (QuitFlag == 0) {
    int user = 0;
    if (needsUser) {
      user = ChooseUserAndTargetHook(division, art, 0);
      if (user < 0) return 0;
    }
    int target = 0;
    if (needsTarget) target = ChooseUserAndTargetHook(division, art, 1);
    if (target >= 0) {
      if (UseArtOutsideBattleHook != nullptr)
        UseArtOutsideBattleHook(division, user, art, division, target, slot);
      // Returns 100 or 1 even when the use hook is unset.
      return art == 193 || art == 212 ? 100 : 1;
    }
    // Cancelling the target goes back to choosing the user when there is one; otherwise the use
    // ends.
    if (!needsUser) return 0;
  }
  return 0;
}

namespace {

// In a base: the storehouse list; a choice changes places with the slot,
// the remove button sends the slot's item away.
void ExchangeWithStorehouse(int division, int slot) {
  static ListEntry entries[kItemListCapacity];
  const int country = Divisions[division].Country;
  ListStorehouseEntries(entries, country, nullptr, 0, -1);
  SortItemListByType(entries);
  const ItemRecord* item = &DivisionItemSets[division].Slots[slot];
  // Word 5 tells the list whether the slot holds an item, and the cursor starts at a different
  // place in each case.
  const int holds = item->ItemId > 0;
  if (holds) {
    MoveMouse(420, 30);
  } else {
    MoveMouse(65, 30);
  }
  ListState state{};
  state.Words[5] = holds;
  const int chosen =
      RunItemListScreen(entries, &state, &DivisionItemNameSets[division].Names[slot], item);
  // Nothing is greyed in this list, so any choice swaps. A -2 result sends a held item away, and a
  // full storehouse is reported.
  if (chosen >= 0) {
    SwapDivisionItemWithStorehouse(division, slot, country, entries[chosen][3]);
  } else if (chosen == -2 && holds && !SendItemToStorehouse(division, slot)) {
    ShowNotice("倉庫に空きが無いため外せません。");
  }
}

}  // namespace

int UseDivisionItem(int division, int slot) {
  if (!IsDivisionId(division) || slot < 0 || slot >= kDivisionUsedItemSlots) return 0;
  if (Divisions[division].Status == kDivisionInBase) {
    ExchangeWithStorehouse(division, slot);
    return 0;
  }
  if (DivisionItemSets[division].Slots[slot].ItemId <= 0) return 0;
  const int usable = IsDivisionItemUsable(division, slot);
  // When the item is not usable, the first entry gets the text "0" instead.
  const int choice = RunPopupMenu(usable ? "使用" : "0", "倉庫に送る", "捨てる");
  // Only 100 passes through; a normal use returns 0, like the other choices.
  if (choice == 1) return UseRecoveryItem(division, slot) == 100 ? 100 : 0;
  if (choice == 2 && AskYesNo("このアイテムを倉庫に送りますか？") &&
      !SendItemToStorehouse(division, slot)) {
    ShowNotice("倉庫に空きがないため送れません。");
  }
  if (choice == 3 && AskYesNo("捨ててもよろしいですか？")) {
    ClearItem(&DivisionItemNameSets[division].Names[slot], &DivisionItemSets[division].Slots[slot]);
  }
  return 0;
}

/*
 * Handles CurrentCountry's money and stock: training, technology investment, buying materials and
 * shop items, selling from a crowded storehouse, and keeping consumables in divisions that stand
 * in a base. Supplies follow one path. StockComDivisionItems calls StockDivisionItemKind per kind,
 * which counts the items already held and calls SupplyDivisionItem until the wanted count is met.
 * That call takes from the storehouse or crafts through CraftItemIntoDivision, which crafts into
 * the storehouse and then moves the item. Every routine reads and spends the country's fund and
 * storehouse as earlier steps left them.
 */
#include "com/economy.h"

#include <algorithm>

#include "battle/art_rules.h"
#include "com/com_turn.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/lists.h"
#include "roster/roster_rules.h"
#include "strategy/crafting.h"
#include "strategy/market.h"
#include "strategy/shops.h"
#include "strategy/technology.h"
#include "strategy/training.h"

namespace {

constexpr int kStorehouseCrowded = 80;  // used slots from which the clean-up sells
constexpr int kShopBuyLimit = 70;       // used slots up to which shop items are bought
constexpr int kKeyItem = 44;
constexpr int kEscapeArt = 193;
constexpr int kReturnArt = 212;
// Item ids 1 to this value are scanned for map-art items.
constexpr int kCraftableItemIds = 499;

// One supply kind: its kind number, how many items a division wants, and up to two item ids
// crafted for it.
struct SupplyKind {
  int kind;
  int wanted;
  int crafted[2];  // in order of preference, 0 none
};
// The crafted ids match the ids IsSupplyItemOfKind accepts for kinds 0 to 3. Kind 10 crafts
// nothing from the table and relies on ChooseMapArtItem.
constexpr SupplyKind kSupplyTable[] = {
    {0, 3, {27, 10}}, {1, 2, {107, 21}}, {2, 1, {19, 0}}, {3, 1, {20, 0}}, {10, 1, {0, 0}},
};

const SupplyKind* FindSupplyKind(int kind) {
  for (const SupplyKind& k : kSupplyTable) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

// An item whose art is an assist or map art.
int CarriesMapArt(int art, int taking) {
  // Only an art of Kind 2 counts. When taking, kEscapeArt and kReturnArt are left out as well.
  if (!IsArtId(art) || ArtDefinitions[art].Kind != 2) return 0;
  return !taking || (art != kEscapeArt && art != kReturnArt);
}

int CountUsedStorehouseSlots(int country) {
  int used = 0;
  for (int s = 0; s < kStorehouseUsedSlots; s++) used += Storehouses[country].Slots[s].ItemId > 0;
  return used;
}

int HasFreeDivisionSlot(int division) {
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    if (DivisionItemSets[division].Slots[s].ItemId == 0) return 1;
  }
  return 0;
}

// Moves the storehouse slot's item into the division; the slot is cleared
// only when the item was stored.
int MoveStorehouseItemToDivision(int country, int slot, int division) {
  ItemName& name = StorehouseItemNames[country].Names[slot];
  ItemRecord& record = Storehouses[country].Slots[slot];
  // When StoreItem reports kStoreFull the storehouse slot keeps its item and 0 is returned.
  if (StoreItem(division, kStoreDivision, &name, &record) == kStoreFull) return 0;
  ClearItem(&name, &record);
  return 1;
}

int LeaderIsCommon(int division) {
  // The leader is member slot 0; profile Kind 3 is treated as common here and in the equipment
  // routines.
  int leader = Divisions[division].Members[0];
  return IsCharacterId(leader) && CharacterProfiles[leader].Kind == 3;
}

// A random craftable consumable with a map art that the fund pays for; 0 none.
int ChooseMapArtItem(int country) {
  int choice = 0;
  for (int item = 1; item <= kCraftableItemIds; item++) {
    if (!IsItemId(item) || !CarriesMapArt(ItemTemplates[item].Art, 1)) continue;
    if (ItemDefinitions[item].Consumable <= 0 || CanCraft(country, item) == 0) continue;
    if (GetCraftCost(item) > Countries[country].Fund) continue;
    // The first match is taken. Each later match replaces it when RollRandom(1000) exceeds 499, so
    // the choice is not spread evenly over the matches.
    if (choice == 0 || RollRandom(1000) > 499) choice = item;
  }
  return choice;
}

}  // namespace

int WantedSupplyCount(int kind) {
  const SupplyKind* k = FindSupplyKind(kind);
  return k == nullptr ? 0 : k->wanted;
}

int IsSupplyItemOfKind(int item, int kind, int taking) {
  if (!IsItemId(item)) return 0;
  switch (kind) {
    case 0:
      // These ids are the same ones kSupplyTable crafts for each kind.
      return item == 10 || item == 27;
    case 1:
      return item == 21 || item == 107;
    case 2:
      return item == 19;
    case 3:
      return item == 20;
    case 10:
      return CarriesMapArt(ItemTemplates[item].Art, taking);
    default:
      return 0;
  }
}

void TrainComCharacters(int base) {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    // Only characters with Status 1 who are not Kind 3 are trained; base 0 trains all of them.
    if (s.Country != country || s.Status != 1 || CharacterProfiles[id].Kind == 3) continue;
    if (base != 0 && s.Base != base) continue;
    int cost = 0;
    // The fund is read again for each character, so the later characters see what the earlier
    // training left.
    if (GetTrainingCost(id, &cost) == 1 && cost <= Countries[country].Fund) TrainCharacter(id);
  }
}

void InvestComTechnology() {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  const Country& k = Countries[country];
  // A fund below 5000 or a country with no castle invests nothing.
  if (k.Fund < 5000 || k.CastleCount <= 0) return;
  int32_t amount = 1000;
  // Example: a fund of 200000 gives (200000 - 40000) / 5 = 32000, rounded down to whole thousands
  // and capped at kTechAmountMax. A fund from 5000 to 99999 puts 1000 into each field.
  if (k.Fund >= 100000) amount = std::min((k.Fund - 40000) / 5 / 1000 * 1000, kTechAmountMax);
  int32_t amounts[kTechFields] = {};
  int any = 0;
  for (int f = 0; f < kTechFields; f++) {
    // Fields already at the cap get 0; when every field is capped, nothing is applied.
    if (k.TechLevels[f] >= k.TechLevelCap) continue;
    amounts[f] = amount;
    any = 1;
  }
  if (any) ApplyTechnologyInvestment(country, amounts);
}

void BuyComMaterials(int mode) {
  int country = CurrentCountry;
  if (!IsCountryId(country) || Countries[country].Fund < 3000) return;
  // Mode 0 buys materials 1 to 9 that are below 50 in stock; mode 1 buys materials 10 to
  // kMarketMaterials that are below 30.
  const int first = mode == 0 ? 1 : 10, last = mode == 0 ? 9 : kMarketMaterials;
  const int stockBelow = mode == 0 ? 50 : 30;
  int wanted[kTradeCountWords] = {};
  for (int m = first; m <= last; m++) wanted[m] = MaterialStocks[country].Amounts[m] < stockBelow;
  int32_t amounts[kTradeCountWords] = {};
  int64_t total = 0;
  const int64_t fund = Countries[country].Fund;
  const int64_t enough = mode == 0 ? fund / 3 : fund;
  // Each pass adds one unit to every wanted material the market still has. Example: fund 9000 in
  // mode 0 gives a limit of 3000; with prices 400 and 600, the passes reach 1000, 2000 and then
  // 3000, so 3 units of each are bought.
  for (int pass = 0; pass < 50; pass++) {
    int added = 0;
    for (int m = first; m <= last; m++) {
      if (!wanted[m] || MarketSupply[m] <= 0 || amounts[m] >= MarketSupply[m]) continue;
      amounts[m]++;
      total += MarketPrices[m];
      added = 1;
    }
    // The last pass can push the total past the limit, because the check comes after a full pass.
    if (total >= enough || !added) break;
  }
  // A total above the fund buys nothing at all, not even a part.
  if (total > 0 && total <= fund) ApplyMaterialTrade(country, amounts, 0);
}

int SellCheapestItemOfType(int type, int count) {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return count;
  int best = -1, bestGrade = 0;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    int item = Storehouses[country].Slots[s].ItemId;
    if (item <= 0 || ItemDefinitionOf(item).Type != type) continue;
    int grade = ItemDefinitionOf(item).Grade;
    // The strictly lower grade wins, so on equal grades the earliest slot is sold.
    if (best < 0 || grade < bestGrade) {
      best = s;
      bestGrade = grade;
    }
  }
  if (best < 0) return count;
  SellStorehouseItem(country, best);
  // The count only drops when the slot is really empty after the sale.
  return Storehouses[country].Slots[best].ItemId == 0 ? count - 1 : count;
}

void ClearComStorehouse() {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    // Every stored kKeyItem is sold, however full the storehouse is.
    if (Storehouses[country].Slots[s].ItemId == kKeyItem) SellStorehouseItem(country, s);
  }
  int used = CountUsedStorehouseSlots(country);
  if (used < kStorehouseCrowded) return;
  constexpr int kTypes[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12};
  // Each round sells at most one item per listed type while the storehouse stays crowded, which
  // spreads the sales over the types; type 13 is sold only after these rounds.
  for (int round = 0; round < 20; round++) {
    for (int type : kTypes) {
      if (used >= kStorehouseCrowded) used = SellCheapestItemOfType(type, used);
    }
  }
  for (int i = 0; i < 20 && used >= kStorehouseCrowded; i++)
    used = SellCheapestItemOfType(13, used);
}

void BuyComShopItems() {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  // At least 5000 in funds and free room below kShopBuyLimit are needed before the shop list is
  // built.
  if (Countries[country].Fund < 5000 || CountUsedStorehouseSlots(country) >= kShopBuyLimit) return;
  static ListEntry list[kItemListCapacity];
  ListState state = {};
  BuildShopList(country, list, &state, 0);
  // A zero item id ends the list. Columns 4 and 3 of the entry go to BuyShopItem.
  for (int i = 0; i < kItemListCapacity && list[i][0] != 0; i++) {
    if (CountUsedStorehouseSlots(country) >= kShopBuyLimit) break;
    int item = list[i][0];
    const ItemDefinition& d = ItemDefinitionOf(item);
    // Only type-13 items that carry an art and that the current fund covers are bought; room is
    // checked again before each purchase.
    if (d.Type != 13 || ItemTemplates[item].Art <= 0 || d.Price > Countries[country].Fund) continue;
    BuyShopItem(country, list[i][4], list[i][3]);
  }
}

void StockComDivisionItems(int base) {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Status != kDivisionInBase || v.Country != country) continue;
    if (base != 0 && v.HomeBase != base) continue;
    int common = LeaderIsCommon(d);
    for (int kind : kSupplyKinds) {
      // A division with a common leader skips kinds 1 and 10.
      if (common && (kind == 1 || kind == 10)) continue;
      StockDivisionItemKind(d, kind);
    }
  }
}

void StockDivisionItemKind(int division, int kind) {
  if (!IsDivisionId(division)) return;
  const int wanted = WantedSupplyCount(kind);
  int count = 0;
  for (int s = 0; s < kDivisionUsedItemSlots; s++)
    count += IsSupplyItemOfKind(DivisionItemSets[division].Slots[s].ItemId, kind, 0);
  // At most `wanted` attempts are made, so a supply that keeps failing cannot loop forever.
  for (int tries = 0; tries < wanted && count < wanted; tries++)
    count += SupplyDivisionItem(division, kind);
}

int SupplyDivisionItem(int division, int kind) {
  int country = CurrentCountry;
  const SupplyKind* k = FindSupplyKind(kind);
  if (!IsCountryId(country) || !IsDivisionId(division) || k == nullptr) return 0;
  // A full division is not stocked: nothing is taken or crafted for it.
  if (!HasFreeDivisionSlot(division)) return 0;
  int home = Divisions[division].HomeBase;
  // The storehouse is only drawn on when the home base is not delegated; an invalid home id reads
  // base 0.
  if (Bases[IsBaseId(home) ? home : 0].Delegation == 0) {
    for (int s = 0; s < kStorehouseUsedSlots; s++) {
      if (!IsSupplyItemOfKind(Storehouses[country].Slots[s].ItemId, kind, 1)) continue;
      // The first matching storehouse item decides the result. If moving it fails, no crafting is
      // tried on this call.
      return MoveStorehouseItemToDivision(country, s, division);
    }
  }
  // The crafted ids are tried in table order, and the first one crafted and moved ends the call.
  for (int item : k->crafted) {
    if (item != 0 && CraftItemIntoDivision(division, item)) return 1;
  }
  if (kind == 10) {
    int item = ChooseMapArtItem(country);
    if (item != 0) return CraftItemIntoDivision(division, item);
  }
  return 0;
}

int CraftItemIntoDivision(int division, int item) {
  int country = CurrentCountry;
  if (!IsCountryId(country) || !IsDivisionId(division) || !IsItemId(item)) return 0;
  // Every check comes before CraftItems, so nothing is crafted or paid for without room in both
  // the division and the storehouse.
  if (!HasFreeDivisionSlot(division) || CountFreeStorehouseSlots(country) == 0) return 0;
  if (CanCraft(country, item) == 0 || GetCraftCost(item) > Countries[country].Fund) return 0;
  int slot = CraftItems(country, item, 1);
  // CraftItems gives the storehouse slot of the new item, or a negative value when nothing was
  // made.
  if (slot < 0) return 0;
  return MoveStorehouseItemToDivision(country, slot, division);
}

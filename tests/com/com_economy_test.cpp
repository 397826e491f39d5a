// The computer's money-spending routines: training, technology, materials,
// the storehouse clean-up, shop purchases and the stocking of divisions.
#include <gtest/gtest.h>

#include <cstring>

#include "com/com_turn.h"
#include "com/economy.h"
#include "roster/roster_rules.h"
#include "strategy/technology.h"
#include "strategy/training.h"
#include "strategy/turn_scheduler.h"
#include "tests/strategy/economy_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// These file-local ids shadow any fixture constants of the same name: country 2 is the computer
// and country 1 the player.
constexpr int kCom = 2;
constexpr int kPlayer = 1;
constexpr int kMapArt = 120;     // an assist art: kind 2
constexpr int kEscape = 193;     // never taken or crafted
constexpr int kAttackArt = 121;  // kind 1
constexpr int kMapArtItem = 40;
constexpr int kEscapeItem = 41;
constexpr int kSword = 60;

// In SetUp the consumables 10, 19, 20, 21, 27 and 107 cost 100, the two art items 200, item 44
// (type 13, stored as keys) 80 and the sword 100; item 27 requires item 10.
class ComEconomyTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    ScenarioState.PlayerCountry = kPlayer;
    CurrentCountry = kCom;
    ArtDefinitions[kMapArt].Kind = 2;
    ArtDefinitions[kEscape].Kind = 2;
    ArtDefinitions[kAttackArt].Kind = 1;
    // The consumables: one of material 8 each, tools level 1.
    for (int id : {10, 19, 20, 21, 27, 107}) DefineConsumable(id, 0, 100);
    // Because of this, a 27 can be crafted only from a 10 that is already held.
    ItemDefinitions[27].RequiredItem = 10;
    DefineConsumable(kMapArtItem, kMapArt, 200);
    DefineConsumable(kEscapeItem, kEscape, 200);
    DefineItem(44, 13, 1, 80);
    DefineItem(kSword, 1, 1, 100);
    RecountCountryResources(1);
  }

  // Makes a single-use item crafted from material 8 and carrying art; the price is what shops and
  // crafting charge from.
  static void DefineConsumable(int id, int art, int price) {
    DefineRecipe(id, 8, 1, 1, price);
    ItemDefinitions[id].Consumable = 1;
    ItemTemplates[id].Art = art;
    ItemTemplates[id].Uses = 1;
  }

  // Division d of country c standing by in base c, led by character 10 d.
  static void StandingDivision(int d, int c, int leaderKind = 0) {
    // The leader's base is c itself and its status 1; the division is created with status 1 and
    // cell 0.
    AddCharacter(10 * d, c, c, 1);
    CharacterProfiles[10 * d].Kind = leaderKind;
    AddDivision(d, c, {10 * d}, 1, 0);
    RecountCountryResources(1);
  }
  // Items are stored one copy at a time into the division's item set.
  static void GiveDivision(int d, int item, int copies) {
    for (int i = 0; i < copies; i++)
      StoreItem(d, kStoreDivision, &ItemNames[item], &ItemTemplates[item]);
  }
  static int CountInDivision(int d, int item) {
    int n = 0;
    for (int s = 0; s < kDivisionItemSlots; s++) n += DivisionItemSets[d].Slots[s].ItemId == item;
    return n;
  }
  // Division d and its leader gone, its items with it.
  static void DropDivision(int d) {
    // The leader's row is cleared through Members[0] before the division record is wiped.
    ResetCharacterRow(Divisions[d].Members[0]);
    Divisions[d] = Division{};
    std::memset(&DivisionItemSets[d], 0, sizeof DivisionItemSets[d]);
    std::memset(&DivisionItemNameSets[d], 0, sizeof DivisionItemNameSets[d]);
  }
  // The number of used storehouse slots, taken as kStorehouseUsedSlots minus the free ones.
  static int CountUsed(int c) { return kStorehouseUsedSlots - CountFreeStorehouseSlots(c); }
  // TechPoints are recounted before material 8 is stocked, so the country's tech levels allow the
  // recipes.
  static void AllowCrafting(int c) {
    Countries[c].TechPoints[4] = 1000;
    RecountCountryResources(1);
    MaterialStocks[c].Amounts[8] = 100;
  }
};

// --------------------------------------------------------------- training

TEST_F(ComEconomyTest, TrainingRaisesEachCharacterStandingByOneLevel) {
  // Character 40 starts at level 3 with 70 Exp, and 45000 points in field 0 cap levels at 4; a
  // trained character ends at 4 with 0 Exp, while an untrained one keeps 3 and 70.
  struct Case {
    const char* what;
    int kind, status, base, filter, player;
    int wantLevel;
  } cases[] = {
      {"a unique standing by", 0, 1, kCom, 0, 0, 4},
      {"a registered character", 2, 1, kCom, 0, 0, 4},
      {"a common", 3, 1, kCom, 0, 0, 3},
      {"on the map", 0, 2, kCom, 0, 0, 3},
      {"another base than the filter", 0, 1, 3, kCom, 0, 3},
      {"in the filter base", 0, 1, kCom, kCom, 0, 4},
      {"the player's delegated base: the player's price, too dear", 0, 1, kPlayer, kPlayer, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int country = c.player ? kPlayer : kCom;
    // Base 3 goes to the case's country each time and is released through Owner = 0 at the end of
    // the case.
    AddBase(3, country, 10);
    AddCharacter(40, country, c.base, c.status);
    CharacterProfiles[40].Kind = c.kind;
    CharacterStates[40].Level = 3;
    CharacterStates[40].Exp = 70;
    CharacterProfiles[40].BaseHp = 200;        // an upkeep, so a price for the player
    Countries[country].TechPoints[0] = 45000;  // level cap 4
    Countries[country].Fund = 0;
    RecountCountryResources(1);
    CurrentCountry = country;
    TrainComCharacters(c.filter);
    TrainComCharacters(c.filter);  // a second call in the turn is held by the cap
    EXPECT_EQ(CharacterStates[40].Level, c.wantLevel);
    EXPECT_EQ(CharacterStates[40].Exp, c.wantLevel == 4 ? 0 : 70);
    // The fund stays 0 in every case: computer training costs nothing here, and the player's
    // priced training is not done.
    EXPECT_EQ(Countries[country].Fund, 0);
    EXPECT_WORLD_VALID();
    ResetCharacterRow(40);
    Bases[3].Owner = 0;
  }
}

// ------------------------------------------------------------- technology

TEST_F(ComEconomyTest, InvestmentFollowsFundCastlesAndCaps) {
  // The amount per open field follows the fund: under 5000 none, 5000..99999 1000 each, 100000 or
  // more 10000 each; a capped field and a country without a castle invest nothing.
  struct Case {
    const char* what;
    int fund;
    int castle;       // 0: the country holds only a town
    int cappedField;  // -1 none
    int amount;       // per open field
  } cases[] = {
      {"4999 invests nothing", 4999, 1, -1, 0},
      {"5000: 1000 in each field", 5000, 1, -1, 1000},
      {"99999: still 1000", 99999, 1, -1, 1000},
      {"100000: 10000", 100000, 1, -1, 10000},
      {"999999: held to 10000", 999999, 1, -1, 10000},
      {"the first field at its cap", 5000, 1, 0, 1000},
      {"a field in the middle at its cap", 200000, 1, 2, 10000},
      {"no castle, only a town", 50000, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Terrain 10 makes the home base a castle and 8 a town, as the last case needs.
    MapCells[Bases[kCom].Cell].Terrain = c.castle ? 10 : 8;
    Country& k = Countries[kCom];
    for (int f = 0; f < kTechFields; f++) k.TechPoints[f] = 0;
    // The first recount sets TechLevelCap from the zeroed points; the chosen field is then filled
    // to the cap and the state recounted again.
    RecountCountryResources(1);
    if (c.cappedField >= 0) k.TechPoints[c.cappedField] = k.TechLevelCap * 1000;
    RecountCountryResources(1);
    int32_t before[kTechFields];
    std::memcpy(before, k.TechPoints, sizeof before);
    k.Fund = c.fund;
    InvestComTechnology();
    int open = 0;
    for (int f = 0; f < kTechFields; f++) {
      bool invested = c.amount > 0 && f != c.cappedField;
      open += invested;
      if (invested) {
        EXPECT_GT(k.TechPoints[f], before[f]) << "field " << f;
      } else {
        EXPECT_EQ(k.TechPoints[f], before[f]) << "field " << f;
      }
    }
    // For example, 100000 with every field open leaves 100000 - kTechFields * 10000.
    EXPECT_EQ(k.Fund, c.fund - open * c.amount);
    // The computer's investment leaves ScenarioState.TechInvested untouched.
    for (int f = 0; f < kTechFields; f++) EXPECT_EQ(ScenarioState.TechInvested[f], 0);
    EXPECT_WORLD_VALID();
  }
}

// -------------------------------------------------------------- materials

TEST_F(ComEconomyTest, MaterialPurchasesFollowSupplyStockAndFund) {
  // Mode 0 buys only common materials (stock limit 50) and mode 1 only rare ones (stock limit 30);
  // for example, a 3000 fund at price 100 stops at 10 units, 1000, a third of the fund.
  struct Case {
    const char* what;
    int mode, material, supply, price, stock, fund;
    int want;
  } cases[] = {
      {"3 on sale: at most 3", 0, 1, 3, 100, 0, 10000, 3},
      {"fund 2999 buys nothing", 0, 1, 3, 100, 0, 2999, 0},
      {"stock 49 still buys", 0, 2, 5, 100, 49, 10000, 5},
      {"stock 50 buys nothing", 0, 2, 5, 100, 50, 10000, 0},
      {"common: stops at a third of the fund", 0, 3, 100, 100, 0, 3000, 10},
      {"common: 50 passes at most", 0, 4, 200, 1, 0, 600000, 50},
      {"rare materials are not bought in mode 0", 0, 12, 5, 100, 0, 10000, 0},
      {"rare: the fund exactly pays", 1, 10, 100, 500, 0, 3000, 6},
      {"rare: the money runs out first, nothing", 1, 10, 100, 700, 0, 3000, 0},
      {"rare: stock 30 buys nothing", 1, 11, 5, 100, 30, 10000, 0},
      {"rare: stock 29 buys", 1, 11, 5, 100, 29, 10000, 5},
      {"common materials are not bought in mode 1", 1, 1, 5, 100, 0, 10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three arrays are zeroed so that only the case's material is on sale or in stock.
    std::memset(MarketSupply, 0, sizeof MarketSupply);
    std::memset(MarketPrices, 0, sizeof MarketPrices);
    std::memset(&MaterialStocks[kCom], 0, sizeof MaterialStocks[kCom]);
    MarketSupply[c.material] = c.supply;
    MarketPrices[c.material] = c.price;
    MaterialStocks[kCom].Amounts[c.material] = c.stock;
    Countries[kCom].Fund = c.fund;
    BuyComMaterials(c.mode);
    // Stock, supply and fund must all move by the same count of units.
    EXPECT_EQ(MaterialStocks[kCom].Amounts[c.material], c.stock + c.want);
    EXPECT_EQ(MarketSupply[c.material], c.supply - c.want);
    EXPECT_EQ(Countries[kCom].Fund, c.fund - c.want * c.price);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(ComEconomyTest, EachPassAddsOneUnitOfEveryWantedMaterial) {
  // Only 2 of material 1 are on sale, so it drops out after the second pass.
  MarketSupply[1] = 2;
  MarketPrices[1] = 100;
  MarketSupply[5] = 10;
  MarketPrices[5] = 100;
  MarketSupply[7] = 10;
  MarketPrices[7] = 100;
  MaterialStocks[kCom].Amounts[7] = 60;  // enough of it already
  Countries[kCom].Fund = 3000;
  // Passes 1 and 2 add materials 1 and 5, then only 5 until the total reaches
  // a third of the fund: 2 + 8 units, 1000.
  BuyComMaterials(0);
  EXPECT_EQ(MaterialStocks[kCom].Amounts[1], 2);
  EXPECT_EQ(MaterialStocks[kCom].Amounts[5], 8);
  EXPECT_EQ(MaterialStocks[kCom].Amounts[7], 60);
  // 2 + 8 units at 100 each: 3000 - 1000.
  EXPECT_EQ(Countries[kCom].Fund, 2000);
}

// -------------------------------------------------------------- storehouse

TEST_F(ComEconomyTest, StorehouseCleanUp) {
  struct Stored {
    int item, type, grade, copies;
  };
  // wantLeft checks only the first three rows; in the second case 71 (grade 0) loses all 15, then
  // 72 (grade 1) loses 5, 20 in all.
  struct Case {
    const char* what;
    std::initializer_list<Stored> stored;
    int wantUsed;
    int wantLeft[3];  // copies left of the first three rows
  } cases[] = {
      {"79 used: only the keys go", {{kSword, 1, 1, 77}, {44, 13, 1, 2}}, 77, {77, 0, 0}},
      {"100 of type 13: 20 lowest graded sold",
       {{70, 13, 3, 70}, {71, 13, 0, 15}, {72, 13, 1, 15}},
       80,
       {70, 0, 10}},
      {"85 used: weapons then armour in turn, the lowest grade first",
       {{kSword, 1, 2, 40}, {61, 1, 0, 1}, {62, 10, 1, 44}},
       79,
       {38, 0, 41}},
      {"a staff and an accessory in turn",
       {{63, 7, 3, 60}, {64, 12, 0, 25}, {65, 13, 0, 0}},
       79,
       {57, 22, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(&Storehouses[kCom], 0, sizeof Storehouses[kCom]);
    for (const Stored& s : c.stored) {
      // The sword and item 44 already have definitions from SetUp; the other rows are defined here
      // with price 100.
      if (s.item != kSword && s.item != 44) DefineItem(s.item, s.type, 1, 100);
      ItemDefinitions[s.item].Grade = s.grade;
      Store(kCom, s.item, s.copies);
    }
    // Keys are counted before the clean-up; the fund check assumes every stored key is among those
    // sold.
    int keys = FindStorehouseItem(kCom, 44, 999);
    // For example, in the first case 79 used minus 77 wanted gives 2 sold, both of them keys: 1000
    // + 2 * 40.
    int sold = CountUsed(kCom) - c.wantUsed;
    Countries[kCom].Fund = 1000;
    ClearComStorehouse();
    EXPECT_EQ(CountUsed(kCom), c.wantUsed);
    int i = 0;
    for (const Stored& s : c.stored) {
      if (i < 3) {
        EXPECT_EQ(FindStorehouseItem(kCom, s.item, 999), c.wantLeft[i]) << s.item;
      }
      i++;
    }
    // Keys fetch 40, the others 50.
    EXPECT_EQ(Countries[kCom].Fund, 1000 + keys * 40 + (sold - keys) * 50);
    EXPECT_WORLD_VALID();
  }
}

// Slot 0 holds the sword, slot 1 item 71 and slot 2 item 70, both type 5 and grade 1.
TEST_F(ComEconomyTest, CheapestItemOfTypeTiesGoToTheLowerSlot) {
  DefineItem(70, 5, 1, 100);
  DefineItem(71, 5, 1, 300);
  ItemDefinitions[70].Grade = ItemDefinitions[71].Grade = 1;
  Store(kCom, kSword, 1);
  Store(kCom, 71, 1);
  Store(kCom, 70, 1);
  // Selling one item gives 49 from 50; with no item of the type, 50 comes back unchanged and the
  // sword stays in slot 0.
  EXPECT_EQ(SellCheapestItemOfType(5, 50), 49);
  EXPECT_EQ(Storehouses[kCom].Slots[1].ItemId, 0);
  EXPECT_EQ(Storehouses[kCom].Slots[2].ItemId, 70);
  EXPECT_EQ(SellCheapestItemOfType(6, 50), 50) << "no item of the type";
  EXPECT_EQ(Storehouses[kCom].Slots[0].ItemId, kSword);
}

// ------------------------------------------------------------------- shops

TEST_F(ComEconomyTest, ShopPurchasesTakeOnlyArtConsumablesThatThePurchaseAllows) {
  // Only items with an art are bought, while the fund allows; 70 used slots stops buying, so 69
  // used allows one purchase.
  struct Case {
    const char* what;
    int fund, used;
    int wantBought;  // of the two map-art items on sale
  } cases[] = {
      {"fund 4999: nothing", 4999, 0, 0},
      {"fund 5000: both", 5000, 0, 2},
      {"69 used: one, then 70 stops", 10000, 69, 1},
      {"70 used: nothing", 10000, 70, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(&Storehouses[kCom], 0, sizeof Storehouses[kCom]);
    std::memset(ShopStocks, 0, sizeof ShopStocks);
    // c.used swords fill storehouse slots before shopping, which counts against the stop at 70.
    Store(kCom, kSword, c.used);
    DefineConsumable(80, kMapArt, 9000);  // art, but too dear for 5000
    const int onSale[] = {kSword, 19 /* no art */, kMapArtItem, 80, kMapArtItem};
    int slot = 0;
    // The shop's slots are filled with templates in the order of onSale, leaving two map-art items
    // to buy at 200 each.
    for (int item : onSale) ShopStocks[kCom].Slots[slot++] = ItemTemplates[item];
    Countries[kCom].Fund = c.fund;
    BuyComShopItems();
    int bought = FindStorehouseItem(kCom, kMapArtItem, 999);
    EXPECT_EQ(bought, c.wantBought);
    EXPECT_EQ(FindStorehouseItem(kCom, 80, 999), 0);
    EXPECT_EQ(FindStorehouseItem(kCom, 19, 999), 0);
    EXPECT_EQ(FindStorehouseItem(kCom, kSword, 999), c.used);
    EXPECT_EQ(Countries[kCom].Fund, c.fund - bought * 200);
    EXPECT_WORLD_VALID();
  }
}

// ------------------------------------------------------- division supplies

TEST_F(ComEconomyTest, SupplyKindsCountTheirItems) {
  // The rows show kind 0 for 10 and 27, kind 1 for 21 and 107, kind 2 for 19 and kind 3 for 20;
  // kind 10 takes items carrying an art, but the escape item only when taking is 0.
  struct Case {
    int item, kind, taking, want;
  } cases[] = {
      {10, 0, 0, 1},           {27, 0, 0, 1},
      {21, 0, 0, 0},           {21, 1, 0, 1},
      {107, 1, 0, 1},          {19, 2, 0, 1},
      {20, 3, 0, 1},           {20, 2, 0, 0},
      {kMapArtItem, 10, 0, 1}, {kMapArtItem, 10, 1, 1},
      {kEscapeItem, 10, 0, 1}, {kEscapeItem, 10, 1, 0},
      {10, 10, 0, 0},          {0, 0, 0, 0},
      {9999, 10, 0, 0},        {10, 4, 0, 0},
  };
  // Item 10 is given an attack art (kind 1), and the row {10, 10, 0, 0} shows that this does not
  // make it a kind 10 item.
  ItemTemplates[10].Art = kAttackArt;
  for (const Case& c : cases) {
    EXPECT_EQ(IsSupplyItemOfKind(c.item, c.kind, c.taking), c.want)
        << "item " << c.item << " kind " << c.kind << " taking " << c.taking;
  }
}

// The storehouse holds 5 of item 10 and one each of 21, 19, 20, the map-art item and the escape
// item; with no materials nothing is crafted, and the leader's kind decides which kinds are
// stocked.
TEST_F(ComEconomyTest, StockingTakesFromTheStorehouseFirst) {
  struct Case {
    const char* what;
    int leaderKind;
    int want10, want27, want21, want19, want20, wantMapArt;
  } cases[] = {
      {"a unique leader gets every kind", 0, 3, 0, 1, 1, 1, 1},
      {"a common leader gets kinds 0, 2 and 3", 3, 3, 0, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(&Storehouses[kCom], 0, sizeof Storehouses[kCom]);
    std::memset(&DivisionItemSets[5], 0, sizeof DivisionItemSets[5]);
    StandingDivision(5, kCom, c.leaderKind);
    Store(kCom, kEscapeItem, 1);  // counted but never taken
    Store(kCom, 10, 5);
    for (int item : {21, 19, 20, kMapArtItem}) Store(kCom, item, 1);
    Countries[kCom].Fund = 100000;  // nothing can be crafted: no materials
    StockComDivisionItems(0);
    EXPECT_EQ(CountInDivision(5, 10), c.want10);
    EXPECT_EQ(CountInDivision(5, 27), c.want27);
    EXPECT_EQ(CountInDivision(5, 21), c.want21);
    EXPECT_EQ(CountInDivision(5, 19), c.want19);
    EXPECT_EQ(CountInDivision(5, 20), c.want20);
    EXPECT_EQ(CountInDivision(5, kMapArtItem), c.wantMapArt);
    EXPECT_EQ(CountInDivision(5, kEscapeItem), 0);
    // Three 10 go into the division and two stay in the storehouse.
    EXPECT_EQ(FindStorehouseItem(kCom, 10, 999), 5 - c.want10);
    EXPECT_EQ(FindStorehouseItem(kCom, kEscapeItem, 999), 1);
    EXPECT_EQ(Countries[kCom].Fund, 100000);
    EXPECT_WORLD_VALID();
    DropDivision(5);
  }
}

// Two 27 and one 10 already satisfy kind 0, and the escape item satisfies kind 10, so nothing
// leaves the storehouse.
TEST_F(ComEconomyTest, ADivisionWithItsWantedItemsGetsNothingMore) {
  StandingDivision(5, kCom);
  GiveDivision(5, 27, 2);
  GiveDivision(5, 10, 1);
  GiveDivision(5, kEscapeItem, 1);  // kind 10 counts it
  Store(kCom, 10, 3);
  Store(kCom, kMapArtItem, 1);
  StockDivisionItemKind(5, 0);
  StockDivisionItemKind(5, 10);
  EXPECT_EQ(CountInDivision(5, 10), 1);
  EXPECT_EQ(CountInDivision(5, 27), 2);
  EXPECT_EQ(FindStorehouseItem(kCom, 10, 999), 3);
  EXPECT_EQ(FindStorehouseItem(kCom, kMapArtItem, 999), 1);
}

// Filter 3 stocks only division 6, whose base is 3; filter 0 then adds division 5, while division
// 7 (on the map) and division 8 (the player's) get nothing.
TEST_F(ComEconomyTest, OnlyDivisionsStandingByInTheFilterBaseAreStocked) {
  AddBase(3, kCom, 8);
  StandingDivision(5, kCom);
  AddCharacter(60, kCom, 3, 1);
  AddDivision(6, kCom, {60}, 1, 0);
  AddCharacter(70, kCom, kCom, 1);
  AddDivision(7, kCom, {70}, 2, CastleCell(40));  // on the map
  StandingDivision(8, kPlayer);                   // another country's
  CharacterStates[70].Cell = CastleCell(40);
  RecountCountryResources(1);
  Store(kCom, 19, 5);
  StockComDivisionItems(3);
  EXPECT_EQ(CountInDivision(5, 19), 0);
  EXPECT_EQ(CountInDivision(6, 19), 1);
  StockComDivisionItems(0);
  EXPECT_EQ(CountInDivision(5, 19), 1);
  EXPECT_EQ(CountInDivision(7, 19), 0);
  EXPECT_EQ(CountInDivision(8, 19), 0);
  // Of the 5 stored, one each went to divisions 6 and 5; the second call gives division 6 nothing
  // more.
  EXPECT_EQ(FindStorehouseItem(kCom, 19, 999), 3);
  EXPECT_WORLD_VALID();
}

// Kind 0 wants three 10; a 27 needs a 10 to be crafted, and each craft costs 50 and one unit of
// material 8.
TEST_F(ComEconomyTest, CraftingFollowsTheKindsOrderOfPreference) {
  struct Case {
    const char* what;
    int storedTens;  // items 10 in the storehouse, the required item of 27
    int delegation;  // of the home base; the player's country when above 0
    int want10, want27;
  } cases[] = {
      {"27 needs a 10: without one, three 10", 0, 0, 3, 0},
      {"the storehouse's 10 are taken before anything is crafted", 1, 0, 3, 0},
      {"a delegated base crafts 27 from the 10 it holds", 2, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int country = c.delegation > 0 ? kPlayer : kCom;
    std::memset(&Storehouses[country], 0, sizeof Storehouses[country]);
    StandingDivision(5, country);
    Bases[country].Delegation = c.delegation;
    AllowCrafting(country);
    Store(country, 10, c.storedTens);
    Countries[country].Fund = 10000;
    CurrentCountry = country;
    // ComActing is set only while the player's country is stocked by these routines, then cleared
    // again.
    Countries[country].ComActing = country == kPlayer;
    StockDivisionItemKind(5, 0);
    Countries[country].ComActing = 0;
    EXPECT_EQ(CountInDivision(5, 10), c.want10);
    EXPECT_EQ(CountInDivision(5, 27), c.want27);
    // For example, kCom with one stored 10 crafts 2: the fund ends at 9900 and material 8 at 98.
    int crafted = 3 - (c.delegation == 0 ? c.storedTens : 0);
    EXPECT_EQ(Countries[country].Fund, 10000 - crafted * 50);
    EXPECT_EQ(MaterialStocks[country].Amounts[8], 100 - crafted);
    EXPECT_EQ(CountUsed(country), 0) << "every item made or taken went on";
    EXPECT_WORLD_VALID();
    DropDivision(5);
    Bases[country].Delegation = 0;
  }
}

// Of items 81..84 only 81 can be crafted: 82 is not used up, 83 needs tech level 9 in field 4, and
// 84 costs more than the 10000 fund.
TEST_F(ComEconomyTest, MapArtItemsAreCraftedAtRandomAmongTheAllowed) {
  AllowCrafting(kCom);
  DefineConsumable(81, kMapArt, 200);
  DefineConsumable(82, kMapArt, 200);
  ItemDefinitions[82].Consumable = 0;  // not used up: never crafted
  DefineConsumable(83, kMapArt, 200);
  ItemDefinitions[83].RequiredTechLevels[4] = 9;  // beyond the country
  DefineConsumable(84, kMapArt, 99999);           // too dear
  // Indexed by item id, so an empty slot (item 0) also adds to made[0].
  int made[kItemRows] = {};
  for (int i = 0; i < 60; i++) {
    StandingDivision(5, kCom);
    Countries[kCom].Fund = 10000;
    EXPECT_EQ(SupplyDivisionItem(5, 10), 1);
    for (int s = 0; s < kDivisionItemSlots; s++) made[DivisionItemSets[5].Slots[s].ItemId]++;
    DropDivision(5);
  }
  EXPECT_GT(made[kMapArtItem], 0);
  EXPECT_GT(made[81], 0);
  // Each of the 60 rounds crafts exactly one map-art item, and both allowed items appear at least
  // once.
  EXPECT_EQ(made[kMapArtItem] + made[81], 60);
  EXPECT_EQ(made[kEscapeItem] + made[82] + made[83] + made[84], 0);
}

// A full division takes nothing from the storehouse and crafts nothing; a
// full storehouse crafts nothing; nothing is lost or paid either way.
TEST_F(ComEconomyTest, FullDivisionOrStorehouseLosesAndSpendsNothing) {
  struct Case {
    const char* what;
    int divisionItems;  // swords already in the division
    int storehouseFree;
    int storedTens;
  } cases[] = {
      {"full division, storehouse item", 10, 50, 1},
      {"full division, crafting", 10, 50, 0},
      {"full storehouse, crafting", 5, 0, 0},
      {"full division and storehouse", 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(&Storehouses[kCom], 0, sizeof Storehouses[kCom]);
    StandingDivision(5, kCom);
    GiveDivision(5, kSword, c.divisionItems);
    AllowCrafting(kCom);
    Store(kCom, 10, c.storedTens);
    // Fills the storehouse with swords, leaving only storehouseFree slots free.
    FillStorehouse(kCom, kSword, c.storehouseFree);
    Countries[kCom].Fund = 10000;
    const int used = CountUsed(kCom);
    // Every supply kind and a direct craft must report 0 before the full stocking routine runs.
    for (int kind : kSupplyKinds) EXPECT_EQ(SupplyDivisionItem(5, kind), 0) << kind;
    EXPECT_EQ(CraftItemIntoDivision(5, 19), 0);
    StockComDivisionItems(0);
    EXPECT_EQ(CountUsed(kCom), used);
    EXPECT_EQ(FindStorehouseItem(kCom, 10, 999), c.storedTens);
    EXPECT_EQ(CountInDivision(5, kSword), c.divisionItems);
    EXPECT_EQ(CountInDivision(5, 10) + CountInDivision(5, 19), 0);
    EXPECT_EQ(Countries[kCom].Fund, 10000);
    EXPECT_EQ(MaterialStocks[kCom].Amounts[8], 100);
    EXPECT_WORLD_VALID();
    DropDivision(5);
  }
}

}  // namespace

// ------------------------------------------------------------ integration

// The end of the player's turn runs the routines for his delegated base
// only: its division is stocked by crafting at his price, his storehouse
// stays as it is, his other base's division gets nothing.
TEST_F(ComEconomyTest, ThePlayersDelegatedBaseCraftsAtTheEndOfHisTurn) {
  AddBase(3, kPlayer, 8);
  AddCharacter(50, kPlayer, 3, 1);
  AddDivision(5, kPlayer, {50}, 1, 0);
  StandingDivision(6, kPlayer);  // in his castle, not delegated
  // Only base 3 is delegated; division 6 sits in the player's castle, which is not.
  Bases[3].Delegation = 1;
  AllowCrafting(kPlayer);
  Store(kPlayer, 19, 2);
  Countries[kPlayer].Fund = 10000;
  ScenarioState.TurnPhase = 0;
  CurrentCountry = kPlayer;
  SceneId = 1;
  // The player's storehouse keeps its two 19, so the delegated base's items are crafted, not
  // taken: 3 + 1 + 1 + 2 = 7 consumables.
  EndPlayerTurn();
  EXPECT_EQ(CountInDivision(5, 10), 3);
  EXPECT_EQ(CountInDivision(5, 19), 1);
  EXPECT_EQ(CountInDivision(5, 20), 1);
  EXPECT_EQ(CountInDivision(5, 107), 2) << "107 before 21";
  EXPECT_EQ(CountInDivision(5, kMapArtItem), 1);
  EXPECT_EQ(CountInDivision(6, 19) + CountInDivision(6, 10), 0);
  EXPECT_EQ(FindStorehouseItem(kPlayer, 19, 999), 2);
  // Seven consumables at half of 100, the map-art item at half of 200.
  EXPECT_EQ(Countries[kPlayer].Fund, 10000 - 7 * 50 - 100);
  // ComActing is back to 0 once the turn has ended.
  EXPECT_EQ(Countries[kPlayer].ComActing, 0);
  EXPECT_WORLD_VALID();
}

// A computer's strategy turn spends through every routine: technology,
// materials, keys sold, a division stocked.
TEST_F(ComEconomyTest, AComputerStrategyTurnSpendsItsMoney) {
  StandingDivision(5, kCom);
  Store(kCom, 44, 1);
  Store(kCom, 19, 1);
  MarketSupply[3] = 4;
  MarketPrices[3] = 100;
  Countries[kCom].Fund = 20000;
  ScenarioState.TurnPhase = 0;
  CurrentCountry = kCom;
  SceneId = 1;
  RunComCountryTurn();
  // The computer's turn moves SceneId from 1 to 2.
  EXPECT_EQ(SceneId, 2);
  for (int f = 0; f < kTechFields; f++) EXPECT_GT(Countries[kCom].TechPoints[f], 0) << f;
  EXPECT_EQ(MaterialStocks[kCom].Amounts[3], 4);
  EXPECT_EQ(FindStorehouseItem(kCom, 44, 999), 0);
  EXPECT_EQ(CountInDivision(5, 19), 1);
  // Five fields at 1000 each, four units of material 3 at 100, and 40 back for the one key sold.
  EXPECT_EQ(Countries[kCom].Fund, 20000 - 5 * 1000 - 4 * 100 + 40);
  EXPECT_WORLD_VALID();
}

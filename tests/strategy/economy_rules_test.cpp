// The economy rules shared by the player's screens and the computer's turn:
// technology investment, the material market, crafting and the shops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "effects/effect_record.h"
#include "frame/sound.h"
#include "platform/headless.h"
#include "strategy/technology.h"
#include "tests/strategy/economy_fixture.h"

namespace {

// ------------------------------------------------------------ technology

struct InvestCase {
  const char* what;
  int country;  // 2: the computer's country, no display
  int hardMode;
  int points;
  int fund;
  int amount;
  int wantPoints;
  int wantFund;
};

TEST_F(EconomyTest, InvestmentTurnsMoneyIntoPoints) {
  const InvestCase cases[] = {
      // Cap 52 (50 + a castle): 2000 points at once, then 20 steps of the
      // gain 55 - 0 + (52 - 2), held to 100, halved.
      {"1000 at 0 points", 2, 0, 0, 5000, 1000, 2000 + 20 * 50, 4000},
      {"2000 at 5000 points", 2, 0, 5000, 5000, 2000, 5000 + 25 * 50, 3000},
      // Level 40: 55 - 10 + 12 = 57, halved to 28.
      {"1000 at 40000 points", 2, 0, 40000, 5000, 1000, 40000 + 20 * 28, 4000},
      {"below 100 is lost", 2, 0, 3000, 5000, 99, 3000, 4901},
      {"20000 is held to 10000", 2, 0, 0, 50000, 20000, -1, 40000},
      {"only what the fund pays", 2, 0, 0, 1500, 5000, -1, 0},
      {"a negative amount pays nothing", 2, 0, 4000, 5000, -3000, 4000, 5000},
      // Hard mode: cap 99; the cap's full gauge 99999 is clamped to 99000.
      {"the cap 99", 2, 1, 98900, 20000, 10000, 99000, 10000},
  };
  for (const InvestCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState.HardMode = c.hardMode;
    RecountCountryResources(1);
    CurrentCountry = c.country;
    Country& k = Countries[c.country];
    k.TechPoints[0] = c.points;
    k.Fund = c.fund;
    int32_t amounts[kTechFields] = {c.amount, 0, 0, 0, 0};
    int frames = GetHeadlessFrameCount();
    ApplyTechnologyInvestment(c.country, amounts);
    if (c.wantPoints >= 0) {
      EXPECT_EQ(k.TechPoints[0], c.wantPoints);
    }
    EXPECT_EQ(k.Fund, c.wantFund);
    EXPECT_EQ(k.TechLevels[0], k.TechPoints[0] / 1000);
    for (int a : amounts) EXPECT_EQ(a, 0);
    EXPECT_EQ(GetHeadlessFrameCount(), frames);
    EXPECT_EQ(SoundsPlayed(), 0);
    for (int f = 1; f < kTechFields; f++) EXPECT_EQ(k.TechPoints[f], 0);
    EXPECT_WORLD_VALID();
  }
  // The same money in a field held to 10000 gives what 10000 gives.
  Countries[2].TechPoints[0] = 0;
  Countries[2].Fund = 20000;
  int32_t ten[kTechFields] = {10000, 0, 0, 0, 0};
  ApplyTechnologyInvestment(2, ten);
  int tenPoints = Countries[2].TechPoints[0];
  Countries[2].TechPoints[0] = 0;
  int32_t twenty[kTechFields] = {20000, 0, 0, 0, 0};
  ApplyTechnologyInvestment(2, twenty);
  EXPECT_EQ(Countries[2].TechPoints[0], tenPoints);
}

TEST_F(EconomyTest, InvestmentStopsAtTheCapWithAFullGauge) {
  // The player's cap: 10 + 2 for his castle = 12.
  ASSERT_EQ(Countries[1].TechLevelCap, 12);
  Countries[1].TechPoints[3] = 11900;
  Countries[1].Fund = 10000;
  int32_t amounts[kTechFields] = {0, 0, 0, 10000, 0};
  CurrentCountry = 1;
  Countries[1].ComActing = 1;  // the computer acts for him: no display
  ApplyTechnologyInvestment(1, amounts);
  EXPECT_EQ(Countries[1].TechPoints[3], 12 * 1000 + 999);
  EXPECT_EQ(Countries[1].TechLevels[3], 12);
  // The player invested: the field is closed for the round, so is a capped one.
  EXPECT_EQ(ScenarioState.TechInvested[3], 1);
  EXPECT_EQ(IsTechFieldOpen(1, 3), 0);
  EXPECT_EQ(IsTechFieldOpen(1, 0), 1);
  ScenarioState.TechInvested[3] = 0;
  EXPECT_EQ(IsTechFieldOpen(1, 3), 0);
  Countries[1].TechLevels[2] = 99;
  Countries[1].TechLevelCap = 99;
  EXPECT_EQ(IsTechFieldOpen(1, 2), 0);
  EXPECT_EQ(IsTechFieldOpen(99, 0), 0);
  // The player's booking plays no sound of its own; the ticks wait for the display.
  EXPECT_EQ(SoundsPlayed(), 0);
}

TEST_F(EconomyTest, ComputerInvestmentLeavesThePlayersFieldsOpen) {
  CurrentCountry = 2;
  Countries[2].Fund = 5000;
  int32_t amounts[kTechFields] = {1000, 1000, 0, 0, 0};
  ApplyTechnologyInvestment(2, amounts);
  for (int f = 0; f < kTechFields; f++) EXPECT_EQ(ScenarioState.TechInvested[f], 0);
  EXPECT_EQ(Countries[2].Fund, 3000);
}

// ---------------------------------------------------------------- market

TEST_F(EconomyTest, SupplyRollsFollowThresholds) {
  // Rare materials after round 100 and ids outside 1..22 give nothing.
  ScenarioState.TotalTurn = 100;
  for (int m : {15, 18, 22, 0, 23, -1}) {
    for (int i = 0; i < 50; i++) EXPECT_EQ(RollMaterialSupply(m), 0) << m;
  }
  ScenarioState.TotalTurn = 99;
  int rare = 0;
  for (int i = 0; i < 2000; i++) rare += RollMaterialSupply(18);
  EXPECT_GT(rare, 0);
  // With 50 on offer, gold's threshold halves: each roll of the same draws is
  // at most the full one, and the sum is clearly smaller.
  int full = 0, half = 0;
  for (int i = 0; i < 300; i++) {
    SeedRandomUpTo(1000 + i);
    MarketSupply[5] = 49;
    int a = RollMaterialSupply(5);
    SeedRandomUpTo(1000 + i);
    MarketSupply[5] = 50;
    int b = RollMaterialSupply(5);
    EXPECT_LE(b, a);
    EXPECT_GE(a, 0);
    EXPECT_LE(a, 8);
    full += a;
    half += b;
  }
  EXPECT_LT(half * 10, full * 7);
}

TEST_F(EconomyTest, MarketRollsFromTheActingCountrysBases) {
  ScenarioState.TotalTurn = 150;
  // Country 2 holds a town whose first specialty is the rare material 18.
  AddBase(20, 2, 8);
  Bases[20].Specialties[0] = 18;
  Bases[2].Specialties[0] = 0;
  for (int seed = 1; seed <= 20; seed++) {
    SeedRandomUpTo(seed);
    CurrentCountry = 2;
    RollMaterialMarket();
    EXPECT_EQ(MarketSupply[18], 1);
    for (int m = 1; m <= 22; m++) {
      EXPECT_GE(MarketPrices[m], MaterialBasePrices[m] * 70 / 100) << m;
      EXPECT_LE(MarketPrices[m], MaterialBasePrices[m]) << m;
      if (m >= 15 && m != 18) {
        EXPECT_EQ(MarketSupply[m], 0) << m;
      }
    }
    // A country without bases still gets iron and the fifteen random rolls.
    CurrentCountry = 50;
    RollMaterialMarket();
    int total = 0;
    for (int m = 1; m <= 22; m++) total += MarketSupply[m];
    EXPECT_GT(total, 0);
    EXPECT_EQ(MarketSupply[18], 0);
    EXPECT_EQ(MarketSupply[0], 0);
  }
}

struct TradeCase {
  const char* what;
  int mode;
  int fund;
  int price;
  int supply;
  int stock;
  int count;
  int wantFund;
  int wantSupply;
  int wantStock;
};

TEST_F(EconomyTest, TradesBookWithinTheirLimits) {
  const TradeCase cases[] = {
      {"70 sells for 23", 1, 1000, 70, 0, 10, 3, 1000 + 69, 3, 7},
      {"exact funds", 0, 600, 200, 10, 0, 3, 0, 7, 3},
      {"one short buys one less", 0, 599, 200, 10, 0, 3, 199, 8, 2},
      {"the cap after a sale", 1, 999990, 90, 0, 5, 1, 999999, 1, 4},
      {"a rich country's purchase", 0, 2000000, 100, 5, 0, 1, 999999, 4, 1},
      {"a rich country's sale", 1, 2000000, 100, 0, 5, 1, 999999, 1, 4},
      {"not beyond the supply", 0, 100000, 100, 4, 0, 9, 99600, 0, 4},
      {"not beyond 999 in stock", 0, 100000, 100, 50, 995, 9, 99600, 46, 999},
      {"not beyond the stock", 1, 0, 99, 0, 2, 9, 66, 2, 0},
      {"a negative count", 1, 500, 99, 0, 2, -4, 500, 0, 2},
      {"the supply stays at 999", 1, 0, 3, 998, 5, 5, 5, 999, 0},
  };
  for (const TradeCase& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentCountry = 2;
    Countries[2].Fund = c.fund;
    MarketPrices[1] = c.price;
    MarketSupply[1] = c.supply;
    MaterialStocks[2].Amounts[1] = c.stock;
    int32_t counts[kTradeCountWords] = {};
    counts[1] = c.count;
    ApplyMaterialTrade(2, counts, c.mode);
    EXPECT_EQ(Countries[2].Fund, c.wantFund);
    EXPECT_EQ(MarketSupply[1], c.wantSupply);
    EXPECT_EQ(MaterialStocks[2].Amounts[1], c.wantStock);
    for (int w : counts) EXPECT_EQ(w, 0);
  }
  EXPECT_EQ(SoundsPlayed(), 0);
  // The player's own booking is heard.
  CurrentCountry = 1;
  MarketSupply[1] = 5;
  Countries[1].Fund = 1000;
  int32_t counts[kTradeCountWords] = {};
  counts[1] = 1;
  ApplyMaterialTrade(1, counts, 0);
  EXPECT_EQ(SoundsPlayed(), 1);
  EXPECT_EQ(GetTradeLimit(1, 1, 0), 4);
  EXPECT_EQ(GetTradeLimit(1, 1, 1), 1);
  EXPECT_EQ(GetTradeLimit(1, 23, 0), 0);
  EXPECT_WORLD_VALID();
}

// -------------------------------------------------------------- crafting

TEST_F(EconomyTest, CraftCostIsHalfOrFullPrice) {
  struct {
    int price, special, cost;
  } cases[] = {{1000, 1, 1000}, {1001, 0, 500}, {1001, 2, 500}, {-50, 0, 0}};
  for (const auto& c : cases) {
    DefineItem(30, 1, 7, c.price, c.special);
    EXPECT_EQ(GetCraftCost(30), c.cost) << c.price << " " << c.special;
  }
  EXPECT_EQ(GetCraftCost(0), 0);
  EXPECT_EQ(GetCraftCost(9999), 0);
}

TEST_F(EconomyTest, CanCraftTestsTechnologyMaterialsAndRequiredItem) {
  Countries[2].TechLevels[4] = 2;
  MaterialStocks[2].Amounts[8] = 5;
  DefineItem(10, 13, 0, 30);
  Store(2, 10, 1);
  struct Case {
    const char* what;
    int tools, material, count, required;
    int want;
  } cases[] = {
      {"craftable", 2, 8, 5, 0, 1},
      {"level short", 3, 8, 5, 0, 0},
      {"no requirement: not a recipe for crafting", 0, 8, 1, 0, 0},
      {"material short", 1, 8, 6, 0, 0},
      {"required item held", 1, 8, 1, 10, 1},
      {"required item missing", 1, 8, 1, 11, 0},
      {"material id out of range", 1, 30, 1, 0, 0},
      {"negative material id", 1, -2, 1, 0, 0},
      {"required id out of range", 1, 8, 1, 600, 0},
  };
  for (const Case& c : cases) {
    DefineRecipe(20, c.material, c.count, c.tools, 100);
    ItemDefinitions[20].RequiredItem = c.required;
    EXPECT_EQ(CanCraft(2, 20), c.want) << c.what;
  }
  EXPECT_EQ(CanCraft(0, 20), 0);
  EXPECT_EQ(CanCraft(2, 0), 0);
}

TEST_F(EconomyTest, CraftingUsesUpRequiredItemsAndPaysOnlyWhatIsMade) {
  CurrentCountry = 2;
  Countries[2].TechLevels[4] = 2;
  Countries[2].Fund = 1000;
  MaterialStocks[2].Amounts[8] = 10;
  DefineItem(10, 13, 0, 30);
  DefineRecipe(27, 8, 2, 2, 100);
  ItemDefinitions[27].RequiredItem = 10;
  Store(2, 10, 4);
  int frames = GetHeadlessFrameCount();
  int slot = CraftItems(2, 27, 3);
  EXPECT_GE(slot, 0);
  EXPECT_EQ(FindStorehouseItem(2, 27, 999), 3);
  EXPECT_EQ(FindStorehouseItem(2, 10, 999), 1);
  EXPECT_EQ(MaterialStocks[2].Amounts[8], 4);
  EXPECT_EQ(Countries[2].Fund, 850);
  EXPECT_EQ(Storehouses[2].Slots[slot].ItemId, 27);
  EXPECT_EQ(GetHeadlessFrameCount(), frames);  // a computer's crafting shows nothing
  EXPECT_EQ(SoundsPlayed(), 0);

  // Asked for 5 with one copy of the required item left: one is made.
  EXPECT_GE(CraftItems(2, 27, 5), 0);
  EXPECT_EQ(FindStorehouseItem(2, 27, 999), 4);
  EXPECT_EQ(FindStorehouseItem(2, 10, 999), 0);
  EXPECT_EQ(MaterialStocks[2].Amounts[8], 2);
  EXPECT_EQ(Countries[2].Fund, 800);
  // None left: nothing is made or spent.
  EXPECT_EQ(CraftItems(2, 27, 1), -1);
  EXPECT_EQ(Countries[2].Fund, 800);
  EXPECT_EQ(MaterialStocks[2].Amounts[8], 2);
  EXPECT_WORLD_VALID();
}

TEST_F(EconomyTest, CraftingIsHeldToFreeSlotsMaterialsAndFund) {
  CurrentCountry = 2;
  Countries[2].TechLevels[4] = 1;
  DefineRecipe(40, 8, 1, 1, 200);
  struct Case {
    const char* what;
    int free, material, fund, asked;
    int wantMade;
  } cases[] = {
      {"one free slot", 1, 50, 5000, 3, 1},      {"full storehouse", 0, 50, 5000, 3, 0},
      {"materials for two", 10, 2, 5000, 5, 2},  {"fund for two", 10, 50, 299, 5, 2},
      {"a negative count", 10, 50, 5000, -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ClearItem(&StorehouseItemNames[2].Names[s], &Storehouses[2].Slots[s]);
    DefineItem(41, 13, 0, 1);
    FillStorehouse(2, 41, c.free);
    MaterialStocks[2].Amounts[8] = c.material;
    Countries[2].Fund = c.fund;
    int slot = CraftItems(2, 40, c.asked);
    EXPECT_EQ(slot >= 0, c.wantMade > 0);
    EXPECT_EQ(FindStorehouseItem(2, 40, 999), c.wantMade);
    EXPECT_EQ(MaterialStocks[2].Amounts[8], c.material - c.wantMade);
    EXPECT_EQ(Countries[2].Fund, c.fund - 100 * c.wantMade);
  }
}

TEST_F(EconomyTest, RecipeNoticesComeInIdOrderAndCanBeSkipped) {
  Countries[1].TechLevels[4] = 1;
  MaterialStocks[1].Amounts[8] = 9;
  for (int id : {50, 60, 70}) DefineRecipe(id, 8, 1, 1, 100);
  DefineRecipe(80, 8, 10, 1, 100);  // not yet craftable
  // Quiet: marked without a frame.
  int frames = GetHeadlessFrameCount();
  UpdateKnownRecipes(1);
  EXPECT_EQ(GetHeadlessFrameCount(), frames);
  for (int id : {50, 60, 70}) EXPECT_EQ(KnownRecipes[id], 1);
  EXPECT_EQ(KnownRecipes[80], 0);

  // A left click ends one notice; the next follows. Two notices run twice
  // the frames of one: a right click on the first skips the rest.
  auto run = [&](const char* script, int forget = 1) {
    if (forget) std::memset(KnownRecipes, 0, sizeof KnownRecipes);
    SetHeadlessScript(Script(script));
    int before = GetHeadlessFrameCount();
    UpdateKnownRecipes(0);
    return GetHeadlessFrameCount() - before;
  };
  int left = run("frames 5\nclick 400 300\nframes 5\nclick 400 300\nframes 5\nclick 400 300\n");
  for (int id : {50, 60, 70}) EXPECT_EQ(KnownRecipes[id], 1);
  int right = run("frames 5\nrclick 400 300\n");
  for (int id : {50, 60, 70}) EXPECT_EQ(KnownRecipes[id], 1);
  EXPECT_GT(left, 2 * right);
  // A known recipe is not announced again, even after its materials are spent.
  MaterialStocks[1].Amounts[8] = 0;
  int again = run("frames 1\n", 0);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(KnownRecipes[50], 1);
  SetHeadlessKeepOpen(1);
}

TEST_F(EconomyTest, RecipeNoticeTextIsBounded) {
  DefineItem(90, 13, 0, 10);
  std::memset(ItemNames[90].Text, '\x82', sizeof ItemNames[90].Text);  // no terminator
  char text[68];
  ComposeRecipeNoticeText(90, text, sizeof text);
  EXPECT_LT(std::strlen(text), sizeof text);
  char small[10];
  ComposeRecipeNoticeText(90, small, sizeof small);
  EXPECT_LT(std::strlen(small), sizeof small);
  ComposeRecipeNoticeText(5000, text, sizeof text);
  EXPECT_NE(std::strstr(text, "が製作可能になりました。"), nullptr);
}

// ----------------------------------------------------------------- shops

TEST_F(EconomyTest, RestockFollowsLevelsTechnologyAndOwners) {
  // Eligible: a level-0 sword, a level-10 axe, a tools level-3 potion.
  DefineItem(1, 1, 0, 100);
  DefineItem(2, 4, 10, 100);
  DefineItem(3, 13, 0, 100);
  ItemDefinitions[3].RequiredTechLevels[4] = 3;
  DefineItem(4, 10, 0, 100);
  DefineItem(5, 11, 0, 100);
  DefineItem(6, 12, 0, 100, 1);  // special: never stocked
  AddBase(30, 0, 8);             // a town without owner
  Countries[1].TechLevels[4] = 3;
  for (int seed = 1; seed <= 30; seed++) {
    StdSrand(seed);
    SeedRandomUpTo(seed);
    RestockShops();
    for (int b : {1, 30}) {
      for (int s = 0; s < kShopStockSlots; s++) {
        int item = ShopStocks[b].Slots[s].ItemId;
        if (s >= 5) {
          EXPECT_EQ(item, 0);
        }
        EXPECT_NE(item, 2) << "level 10 without bonus";
        EXPECT_NE(item, 6);
        if (b == 30) {
          EXPECT_NE(item, 3) << "an unowned town lacks the technology";
        }
        if (item != 0) {
          EXPECT_EQ(ShopStocks[b].Slots[s].At, item);
        }
      }
    }
    EXPECT_EQ(ShopStocks[2].Slots[0].ItemId == 0 || Bases[2].Cell > 0, true);
  }
  // A bonus in the field opens level 10 on that base: 5000 - 5000 + 5 x 500.
  Bases[30].TechBonus[0] = 5;
  int seen = 0;
  for (int seed = 1; seed <= 40 && !seen; seed++) {
    StdSrand(seed);
    SeedRandomUpTo(seed);
    RestockShops();
    for (int s = 0; s < 5; s++) seen |= ShopStocks[30].Slots[s].ItemId == 2;
  }
  EXPECT_TRUE(seen);
  // Fewer than five eligible items: every shop stays as it was.
  ShopStock before = ShopStocks[30];
  for (int id : {4, 5}) ItemDefinitions[id].Special = 2;
  ItemDefinitions[1].Special = 2;
  RestockShops();
  EXPECT_EQ(std::memcmp(&before, &ShopStocks[30], sizeof before), 0);
}

TEST_F(EconomyTest, ShopListsBuyingAndSelling) {
  DefineItem(1, 1, 0, 300);
  DefineItem(2, 1, 10, 101);
  AddBase(30, 0, 8);  // unowned: not listed
  ShopStocks[1].Slots[0] = ItemTemplates[1];
  ShopStocks[1].Slots[3] = ItemTemplates[2];
  ShopStocks[30].Slots[0] = ItemTemplates[1];
  Countries[1].Fund = 200;
  static ListEntry list[kItemListCapacity];
  ListState state = {};
  BuildShopList(1, list, &state, 0);
  ASSERT_EQ(CountListEntries(list, kItemListCapacity), 2);
  EXPECT_EQ(list[0][0], 1);
  EXPECT_EQ(list[0][1], 2);  // 300 > 200
  EXPECT_EQ(list[0][2], 4);
  EXPECT_EQ(list[0][4], 1);
  EXPECT_EQ(list[1][1], 0);
  EXPECT_EQ(list[1][3], 3);

  // Refused purchases change nothing: short fund, a foreign or unowned base, an empty slot.
  CurrentCountry = 2;
  BuyShopItem(1, 1, 0);
  BuyShopItem(1, 30, 0);
  BuyShopItem(2, 1, 3);
  BuyShopItem(1, 1, 5);
  BuyShopItem(1, 1, 9);
  EXPECT_EQ(Countries[1].Fund, 200);
  EXPECT_EQ(ShopStocks[1].Slots[0].ItemId, 1);
  EXPECT_EQ(FindStorehouseItem(1, 0, 0), kStorehouseUsedSlots);
  // A full storehouse refuses too.
  Countries[1].Fund = 5000;
  FillStorehouse(1, 2, 0);
  BuyShopItem(1, 1, 0);
  EXPECT_EQ(Countries[1].Fund, 5000);
  EXPECT_EQ(ShopStocks[1].Slots[0].ItemId, 1);
  for (int s = 0; s < kStorehouseUsedSlots; s++)
    ClearItem(&StorehouseItemNames[1].Names[s], &Storehouses[1].Slots[s]);
  BuyShopItem(1, 1, 0);
  EXPECT_EQ(Countries[1].Fund, 4700);
  EXPECT_EQ(ShopStocks[1].Slots[0].ItemId, 0);
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, 1);
  EXPECT_EQ(SoundsPlayed(), 0);

  // Selling: 101 gives 50; a granted level-10 item is grey, another granted one is not.
  CurrentCountry = 1;
  Store(1, 2, 2);
  Storehouses[1].Slots[1].Granted = 1;
  Storehouses[1].Slots[0].Granted = 1;
  BuildShopList(1, list, &state, 1);
  ASSERT_EQ(CountListEntries(list, kItemListCapacity), 3);
  EXPECT_EQ(list[0][1], 0);
  EXPECT_EQ(list[1][1], 1);
  EXPECT_EQ(list[2][1], 0);
  SellStorehouseItem(1, 2);
  EXPECT_EQ(Countries[1].Fund, 4750);
  EXPECT_EQ(Storehouses[1].Slots[2].ItemId, 0);
  EXPECT_EQ(SoundsPlayed(), 1);
  SellStorehouseItem(1, 2);  // empty now
  EXPECT_EQ(Countries[1].Fund, 4750);
  EXPECT_WORLD_VALID();
}

TEST_F(EconomyTest, ShopPageFallsBackOntoTheLastPage) {
  DefineItem(1, 1, 0, 100);
  Store(1, 1, 52);
  static ListEntry list[kItemListCapacity];
  ListState state = {};
  state.Words[0] = 5;
  BuildShopList(1, list, &state, 1);
  EXPECT_EQ(state.Words[1], 1);
  EXPECT_EQ(state.Words[0], 1);
  SellStorehouseItem(1, 51);
  BuildShopList(1, list, &state, 1);
  EXPECT_EQ(state.Words[1], 0);
  EXPECT_EQ(state.Words[0], 0);
  for (int s = 0; s < 51; s++) SellStorehouseItem(1, s);
  BuildShopList(1, list, &state, 1);
  EXPECT_EQ(CountListEntries(list, kItemListCapacity), 0);
  EXPECT_EQ(state.Words[1], 0);
}

TEST_F(EconomyTest, ItemListSortsByTypeLevelAndName) {
  DefineItem(1, 13, 0, 1);
  DefineItem(2, 1, 3, 1);
  DefineItem(3, 1, 5, 1);
  DefineItem(4, 1, 3, 1);
  static ListEntry list[kItemListCapacity];
  std::memset(list, 0, sizeof list);
  int ids[] = {1, 2, 3, 4};
  for (int i = 0; i < 4; i++) list[i][0] = ids[i];
  SortItemList(list, 1);
  SortItemList(list, 3);
  SortItemList(list, 2);
  // Type ascending, level descending, then the name in descending bytes.
  int want[] = {3, 4, 2, 1};
  for (int i = 0; i < 4; i++) EXPECT_EQ(list[i][0], want[i]) << i;
}

}  // namespace

namespace {

class EconomyScreenTest : public EconomyTest {
 protected:
  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }
};

// The sell list shows half the price: the price column of a sold item of
// price 1000 looks as the buy list's column of an item of price 500, and not
// as that of one of 1000.
TEST_F(EconomyScreenTest, SellListShowsHalfThePrice) {
  auto priceColumn = [&](int mode, int price) {
    DefineItem(1, 1, 0, price);
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ClearItem(&StorehouseItemNames[1].Names[s], &Storehouses[1].Slots[s]);
    ShopStocks[1] = ShopStocks[0];
    if (mode == 0) {
      ShopStocks[1].Slots[0] = ItemTemplates[1];
    } else {
      Store(1, 1, 1);
    }
    Countries[1].Fund = 5000;
    // The pointer away from the rows; the first row's price at (190, 27).
    Play("move 700 560\nframes 2\nrclick 700 560\n");
    RunShopScreen(mode);
    std::vector<uint32_t> column;
    const uint32_t* shown = GetPresentedPixels();
    for (int y = 24; y < 44; y++) {
      for (int x = 185; x < 240; x++) column.push_back(shown[y * 800 + x] & 0xFFFFFF);
    }
    return column;
  };
  const std::vector<uint32_t> sold = priceColumn(1, 1000);
  EXPECT_EQ(sold, priceColumn(0, 500));
  EXPECT_NE(sold, priceColumn(0, 1000));
}

// The generic sprites of layer 4 seen in any presented frame, by their look.
struct SpriteLook4 {
  int x, y, image, blend, scale, alpha, plainAlpha, tint, duration, sound;
  bool operator<(const SpriteLook4& o) const {
    return std::tie(x, y, image, blend, scale, alpha, plainAlpha, tint, duration, sound) <
           std::tie(o.x, o.y, o.image, o.blend, o.scale, o.alpha, o.plainAlpha, o.tint, o.duration,
                    o.sound);
  }
};
std::set<SpriteLook4> gSeenSprites;
void KeepLayerFourSprites(const uint32_t*) {
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& e = Effects[i];
    if (e.Id != 1 || e.Layer != 4) continue;
    gSeenSprites.insert({e.X, e.Y, e.Image, e.Blend, e.ScaleX, e.Alpha, e.Param2, e.Tint,
                         e.Duration, e.StartSound});
  }
}

int PlaysOf(int sound) {
  const std::string play = "play " + std::to_string(SoundEffectHandles[sound]) + " once";
  int n = 0;
  for (const std::string& line : GetHeadlessSoundLog()) n += line == play;
  return n;
}

// A field whose level rises gets a flash (with sound effect 2) and a tinted
// glow over its icon; a field that only gains points gets none.
TEST_F(EconomyScreenTest, RisenLevelStartsItsTwoSprites) {
  WriteGameFile("se/se002.wav", ShortWav());
  LoadSoundEffect(2);
  Countries[1].Fund = 5000;
  Countries[1].TechPoints[0] = 900;  // 20 steps of 33 (cap 12): level 1
  Countries[1].TechPoints[1] = 10;   // 670: still level 0
  ClearAllEffects();
  ClearHeadlessSoundLog();
  gSeenSprites.clear();
  SetHeadlessPresentHook(KeepLayerFourSprites);
  Play("frames 60\n");
  int32_t amounts[kTechFields] = {1000, 1000, 0, 0, 0};
  ApplyTechnologyInvestment(1, amounts);
  SetHeadlessPresentHook(nullptr);
  EXPECT_EQ(Countries[1].TechLevels[0], 1);
  EXPECT_EQ(Countries[1].TechLevels[1], 0);
  const std::set<SpriteLook4> want = {{10, 10, 0, 5, 20, 200, 200, 0, 8, 2},
                                      {10, 10, 1, 5, 40, 120, 120, 13, 10, 0}};
  EXPECT_EQ(gSeenSprites.size(), want.size());
  EXPECT_TRUE(std::includes(gSeenSprites.begin(), gSeenSprites.end(), want.begin(), want.end()));
  EXPECT_EQ(PlaysOf(2), 1);
}

// The crafted item's burst: two flashes, 30 sparks of image 2 and 12 rays of
// images 3 to 7 on layer 4, sounds 4 (twice) and 5; at its end no generic
// sprite is left, not even one another screen started.
TEST_F(EconomyScreenTest, CraftedItemBurstsAndClearsEveryGenericSprite) {
  WriteGameFile("se/se005.wav", ShortWav());
  LoadSoundEffect(5);
  DefineItem(1, 1, 0, 100);
  ClearAllEffects();
  const int stray = AllocateEffect(0);
  ASSERT_NE(stray, kNoEffect);
  Effects[stray].Id = 1;
  Effects[stray].Layer = 2;
  Effects[stray].Duration = 1000;
  ClearHeadlessSoundLog();
  gSeenSprites.clear();
  static int most = 0;
  most = 0;
  SetHeadlessPresentHook([](const uint32_t* pixels) {
    KeepLayerFourSprites(pixels);
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == 1 && Effects[i].Layer == 4;
    most = std::max(most, n);
  });
  Play("frames 40\n");
  PlayCraftedItemScene(1);
  SetHeadlessPresentHook(nullptr);
  EXPECT_EQ(most, 2 + 30 + 12);
  int flashes = 0, sparks = 0, rays = 0;
  for (const SpriteLook4& s : gSeenSprites) {
    EXPECT_EQ(s.blend, 5);
    EXPECT_EQ(s.alpha, 220);
    if (s.image == 0) flashes += s.scale == 20 && s.duration == 10 && s.sound == 4;
    if (s.image == 1) flashes += s.scale == 100 && s.duration == 12;
    if (s.image == 2) sparks += s.scale >= 10 && s.scale <= 20 && s.duration == 10;
    if (s.image >= 3 && s.image <= 7) rays += s.scale >= 100 && s.scale <= 130 && s.duration == 8;
  }
  EXPECT_EQ(flashes, 2);
  EXPECT_GE(sparks, 1);
  EXPECT_GE(rays, 1);
  for (int i = 0; i < kEffectCount; i++) EXPECT_NE(Effects[i].Id, 1) << i;
  EXPECT_EQ(PlaysOf(4), 2);
  EXPECT_EQ(PlaysOf(5), 1);
}

TEST_F(EconomyScreenTest, BuyingIntoTheLastFreeSlotClosesTheShop) {
  DefineItem(1, 1, 0, 100);
  DefineItem(2, 13, 0, 1);
  ShopStocks[1].Slots[0] = ItemTemplates[1];
  ShopStocks[1].Slots[1] = ItemTemplates[1];
  Countries[1].Fund = 1000;
  FillStorehouse(1, 2, 1);
  // The first entry is bought; the screen closes by itself, so the script's
  // end (which would close the window) is never reached.
  Play("frames 2\nclick 60 32\nframes 2\n");
  RunShopScreen(0);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Countries[1].Fund, 900);
  EXPECT_EQ(CountFreeStorehouseSlots(1), 0);
  EXPECT_EQ(ShopStocks[1].Slots[1].ItemId + ShopStocks[1].Slots[0].ItemId, 1);
  // Full: neither the shop nor the recipe list opens.
  std::string notices;
  static std::string* seen = &notices;
  NoticeHook = [](const char* text) { *seen += text; };
  Play("frames 1\n");
  RunShopScreen(0);
  RunRecipeList(3);
  EXPECT_EQ(notices, "これ以上アイテムを所持できません。これ以上アイテムを所持できません。");
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(EconomyScreenTest, CraftingFromTheRecipeListWithOneFreeSlot) {
  Countries[1].TechLevels[4] = 1;
  Countries[1].Fund = 1000;
  MaterialStocks[1].Amounts[8] = 9;
  DefineRecipe(50, 8, 1, 1, 100);
  DefineItem(2, 13, 0, 1);
  FillStorehouse(1, 2, 1);
  UpdateKnownRecipes(1);
  // The recipe, then "作成数" set to 5 on the pad (held to 1), then "決定";
  // the scene is clicked away and the list closes with no slot left.
  Play(
      "frames 2\nclick 60 32\nframes 2\nclick 556 305\nframes 2\nkey 5\nframes 1\nrclick 400 "
      "300\nframes 2\n"
      "click 510 325\nframes 3\nclick 400 300\nframes 3\n");
  RunRecipeList(3);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(FindStorehouseItem(1, 50, 999), 1);
  EXPECT_EQ(MaterialStocks[1].Amounts[8], 8);
  EXPECT_EQ(Countries[1].Fund, 950);
  EXPECT_WORLD_VALID();
}

}  // namespace

// A small world for the economy rules: the player's country 1 and a
// computer country 2 with a castle each, a few hand-made items and sound
// effect 7 loaded so that bookings can be heard in the log.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/master_data.h"
#include "model/storehouse.h"
#include "platform/platform.h"
#include "strategy/crafting.h"
#include "strategy/market.h"
#include "strategy/shops.h"
#include "tests/frame/ui_fixture.h"
#include "tests/strategy/turn_fixture.h"

// Every test on this fixture starts on the turn world with sound effects 0, 3, 4 and 7 loaded,
// notices dropped, countries 1 and 2 added, country 1 both player and current country, and the
// recipe, market and shop tables zeroed.
class EconomyTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    // Each effect's file is written before LoadSoundEffect reads it; the name pads the number to
    // three digits, so 7 becomes se/se007.wav.
    for (int n : {0, 3, 4, 7}) {
      char name[32];
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, ShortWav());
      LoadSoundEffect(n);
    }
    // Notices go to a hook that drops their text; TearDown sets it back to null before the base
    // teardown runs.
    NoticeHook = [](const char*) {};
    NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
    AddCountry(1, 100);
    AddCountry(2, 100);
    ScenarioState.PlayerCountry = 1;
    ScenarioState.ScenarioNumber = 3;
    CurrentCountry = 1;
    // The tables are zeroed whole, so no recipe, supply, price or stock left by an earlier test
    // leaks into the next.
    std::memset(KnownRecipes, 0, sizeof KnownRecipes);
    std::memset(MarketSupply, 0, sizeof MarketSupply);
    std::memset(MarketPrices, 0, sizeof MarketPrices);
    std::memset(ShopStocks, 0, sizeof ShopStocks);
    RecountCountryResources(1);
    // Cleared last, so sounds played while setting up are never counted by SoundsPlayed.
    ClearHeadlessSoundLog();
  }
  void TearDown() override {
    NoticeHook = nullptr;
    TurnWorldTest::TearDown();
  }

  // A recipe of type 13: tools level 1, `count` of material 8 per item.
  static void DefineItem(int id, int type, int level, int price, int special = 0) {
    ItemDefinition& d = ItemDefinitions[id];
    d = ItemDefinition{};
    d.Type = type;
    d.Level = level;
    d.Price = price;
    d.Special = special;
    ItemTemplates[id] = ItemRecord{};
    ItemTemplates[id].ItemId = id;
    ItemTemplates[id].At = id;
    std::snprintf(ItemNames[id].Text, sizeof ItemNames[id].Text, "I%d", id);
  }
  // Builds on DefineItem with type 13 and level 1; the tools requirement sits at index 4 of
  // RequiredTechLevels and the single material in slot 0.
  static void DefineRecipe(int id, int material, int count, int tools, int price) {
    DefineItem(id, 13, 1, price);
    ItemDefinitions[id].RequiredTechLevels[4] = tools;
    ItemDefinitions[id].Materials[0] = material;
    ItemDefinitions[id].MaterialCounts[0] = count;
  }
  static void Store(int country, int item, int copies) {
    for (int i = 0; i < copies; i++)
      AddItemToStorehouse(country, &ItemNames[item], &ItemTemplates[item]);
  }
  // If fewer than leaveFree slots are free, the count is negative and Store's loop adds nothing.
  static void FillStorehouse(int country, int item, int leaveFree) {
    Store(country, item, CountFreeStorehouseSlots(country) - leaveFree);
  }
  int SoundsPlayed() const {
    int n = 0;
    // rfind from position 0 can only match at the start, so only lines beginning with play are
    // counted.
    for (const std::string& line : GetHeadlessSoundLog()) n += line.rfind("play", 0) == 0;
    return n;
  }
};

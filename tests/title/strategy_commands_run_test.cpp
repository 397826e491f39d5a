// Scenario 1, seed 7, played through the system menu's "戦略": slot 1 saved
// before, slot 2 after crafting, buying, selling, a material trade and an
// investment. Slot 2 must hold exactly what the rules compute from slot 1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/lists.h"
#include "strategy/crafting.h"
#include "strategy/market.h"
#include "strategy/modification.h"
#include "strategy/organise.h"
#include "strategy/recruit.h"
#include "strategy/reserve_storage.h"
#include "strategy/shops.h"
#include "strategy/technology.h"
#include "strategy/training.h"
#include "tests/support/world_invariants.h"
#include "tests/title/saved_slots.h"
#include "title_game_fixture.h"

namespace {

// Saves into the slot whose row lies at y: the slot screen, yes, the notice,
// then back to the system menu.
std::string SaveInto(int y) {
  return "click 125 25\nframes 3\nclick 300 " + std::to_string(y) +
         "\nframes 2\nkey Enter\nframes 20\nrclick 300 266\nframes 3\nrclick 300 266\nframes 3\n";
}

const std::string kScript = std::string(kToScenarioList) + "click 340 108\nframes 45\nkey Enter\n" +
                            kCloseOpening1 +
                            "until-scene 2 200\nuntil-scene 1 200\nframes 2\n"
                            "key Enter\nframes 2\n"  // closes the phase notice
                            "rclick 400 300\nframes 3\n" +
                            SaveInto(216) +
                            "click 25 25\nframes 3\n"     // 戦略
                            "click 30 70\nframes 3\n"     // アイテム
                            "click 30 160\nframes 3\n"    // 他製作
                            "click 60 32\nframes 3\n"     // the first recipe
                            "click 510 325\nframes 45\n"  // 決定, the crafted-item scene
                            "rclick 400 300\nframes 3\n"
                            "click 125 70\nframes 3\n"  // 購入
                            "click 60 32\nframes 3\nrclick 400 300\nframes 3\n"
                            "click 125 115\nframes 3\n"  // 売却
                            "click 60 32\nframes 3\nrclick 400 300\nframes 3\n"
                            "rclick 400 300\nframes 3\n"
                            "click 30 115\nframes 3\n"  // 物資
                            "click 25 25\nframes 3\n"   // 購入: 3 of 鉄
                            "click 30 45\nframes 3\nkey 3\nframes 1\nrclick 400 300\nframes 3\n"
                            "click 370 250\nframes 3\nrclick 400 300\nframes 3\n"
                            "click 25 70\nframes 3\n"  // 売却: 2 of ハーブ
                            "click 30 185\nframes 3\nkey 2\nframes 1\nrclick 400 300\nframes 3\n"
                            "click 370 250\nframes 3\nrclick 400 300\nframes 3\n"
                            "rclick 400 300\nframes 3\n"
                            "click 30 25\nframes 3\n"  // 技術: +1000 in melee
                            "click 310 28\nframes 2\nclick 22 322\nframes 200\n"
                            "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
                            SaveInto(241) + "quit\n";

struct Tables {
  std::vector<std::vector<char>> files;  // in the order of CampaignSaveFiles
};

// Reads every file of the slot into the world tables.
Tables Snapshot() {
  Tables t;
  for (const CampaignSaveFile& f : CampaignSaveFiles) {
    const char* p = static_cast<const char*>(f.Table);
    t.files.emplace_back(p, p + f.Bytes);
  }
  return t;
}

class StrategyCommandsRunTest : public TitleGameTest {
 protected:
  void SetUp() override {
    TitleGameTest::SetUp();
    ASSERT_FALSE(folder_.empty()) << "the data set could not be generated";
    FixRandomSeeds(7u);
  }
};

TEST_F(StrategyCommandsRunTest, SlotTwoHoldsWhatTheRulesComputeFromSlotOne) {
  RunGame(kScript);
  ASSERT_EQ(IsCampaignSlotValid(0), 1);
  ASSERT_EQ(IsCampaignSlotValid(1), 1);

  // Slot 2 as the game wrote it.
  LoadSlotTables(1);
  Tables played = Snapshot();

  // Slot 1, with the same commands applied by the rules (no screens).
  LoadSlotTables(0);
  const int player = ScenarioState.PlayerCountry;
  ASSERT_EQ(player, 1);
  CurrentCountry = player;
  QuitFlag = 1;  // notices and scenes return at once
  const int fundBefore = Countries[player].Fund;
  const int melee = Countries[player].TechPoints[0];

  static ListEntry list[kItemListCapacity];
  ListState state = {};
  UpdateKnownRecipes(0);
  BuildRecipeList(player, list, &state, 3);
  ASSERT_GT(list[0][0], 0);
  ASSERT_EQ(list[0][1], 0);
  const int crafted = list[0][0];
  ASSERT_GE(CraftItems(player, crafted, 1), 0);

  auto firstShopEntry = [&](int mode, ListEntry& out) {
    state = {};
    BuildShopList(player, list, &state, mode);
    SortItemList(list, 1);
    SortItemList(list, 3);
    SortItemList(list, 2);
    std::memcpy(out, list[0], sizeof(ListEntry));
  };
  ListEntry bought;
  firstShopEntry(0, bought);
  ASSERT_GT(bought[0], 0);
  ASSERT_EQ(bought[1], 0);
  BuyShopItem(player, bought[4], bought[3]);
  ListEntry sold;
  firstShopEntry(1, sold);
  ASSERT_GT(sold[0], 0);
  ASSERT_EQ(sold[1], 0);
  SellStorehouseItem(player, sold[3]);

  const int ironPrice = MarketPrices[1], herbPrice = MarketPrices[8];
  const int iron = MaterialStocks[player].Amounts[1], herb = MaterialStocks[player].Amounts[8];
  const int ironSupply = MarketSupply[1], herbSupply = MarketSupply[8];
  int32_t counts[kTradeCountWords] = {};
  counts[1] = 3;
  ApplyMaterialTrade(player, counts, 0);
  counts[8] = 2;
  ApplyMaterialTrade(player, counts, 1);
  int32_t amounts[kTechFields] = {1000, 0, 0, 0, 0};
  ApplyTechnologyInvestment(player, amounts);
  QuitFlag = 0;

  // The arithmetic the rules stand for, from slot 1's figures.
  EXPECT_EQ(Countries[player].Fund,
            fundBefore - GetCraftCost(crafted) - ItemDefinitions[bought[0]].Price +
                ItemDefinitions[sold[0]].Price / 2 - 3 * ironPrice + 2 * (herbPrice / 3) - 1000);
  EXPECT_EQ(MaterialStocks[player].Amounts[1], iron + 3);
  EXPECT_EQ(MarketSupply[1], ironSupply - 3);
  EXPECT_EQ(MarketSupply[8], herbSupply + 2);
  EXPECT_GT(Countries[player].TechPoints[0], melee);
  EXPECT_EQ(ScenarioState.TechInvested[0], 1);
  EXPECT_EQ(MaterialStocks[player].Amounts[8], herb - 2);

  // Countries, storehouses and their names, materials, shops, the market
  // and the known recipes, byte for byte.
  Tables computed = Snapshot();
  const char* const kCompared[] = {"vsdata01", "vsdata02", "vsdata03", "vsdata05",
                                   "vmdata04", "vedata02", "vedata03", "adata02"};
  int compared = 0;
  for (size_t i = 0; i < computed.files.size(); i++) {
    for (const char* name : kCompared) {
      if (std::strcmp(name, CampaignSaveFiles[i].Name) != 0) continue;
      EXPECT_TRUE(computed.files[i] == played.files[i]) << "slot file " << name << " differs";
      compared++;
    }
  }
  EXPECT_EQ(compared, 8);
  const int32_t investedRule[kTechFields] = {
      ScenarioState.TechInvested[0], ScenarioState.TechInvested[1], ScenarioState.TechInvested[2],
      ScenarioState.TechInvested[3], ScenarioState.TechInvested[4]};
  LoadSlotTables(1);
  for (int f = 0; f < kTechFields; f++)
    EXPECT_EQ(ScenarioState.TechInvested[f], investedRule[f]) << f;
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// Scenario 1, seed 7: organise one of the first listed type, raise the At of
// the storehouse's weapon, move the first storehouse item to the reserve,
// delegate the capital twice, recruit the capital's level-1 unique (the second
// row: the first, a random character of another base, costs more than the
// fund) and train him, saving before and after each step (slots 1 to 7).
const std::string kPersonnelScript =
    std::string(kToScenarioList) + "click 340 108\nframes 3\nkey Enter\n" + kCloseOpening1 +
    "until-scene 2 200\nuntil-scene 1 200\nframes 2\n"
    "click 400 300\nframes 3\n"
    "rclick 400 300\nframes 3\n" +
    SaveInto(216) +
    "click 25 25\nframes 3\n"                          // 戦略
    "click 120 28\nframes 3\n"                         // 編成
    "click 30 45\nframes 3\nclick 82 427\nframes 3\n"  // the first row, 決定
    "click 700 590\nframes 3\n"                        // the new common's bubble
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(241) +
    "click 25 25\nframes 3\nclick 30 70\nframes 3\n"    // 戦略, アイテム
    "click 120 28\nframes 3\n"                          // 改造
    "click 40 200\nframes 3\nclick 50 210\nframes 3\n"  // 対象, 倉庫のアイテム
    "click 90 33\nframes 3\n"                           // the first item: the weapon
    "click 40 245\nframes 3\nclick 40 255\nframes 3\n"  // 改造項目, Ａｔ強化
    "click 40 290\nframes 3\n"                          // 決定
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(266) +
    "click 25 25\nframes 3\nclick 30 70\nframes 3\n"  // 戦略, アイテム
    "click 210 28\nframes 3\n"                        // 予備倉庫
    "click 60 20\nframes 3\n"                         // the first item
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(291) +
    "click 25 25\nframes 3\n"
    "click 300 163\nframes 3\n"                         // 拠点委任: the world-map picker
    "click 255 98\nframes 3\nclick 255 98\nframes 3\n"  // ドリン城's mark (cell 38, 16), twice
    "rclick 255 98\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(316) +
    "click 25 25\nframes 3\n"
    "click 210 28\nframes 3\n"                             // 登用
    "click 100 57\nframes 3\n"                             // the second row: his page
    "rclick 400 300\nframes 3\nclick 205 317\nframes 3\n"  // closed, はい
    "click 700 590\nframes 3\n"                            // his bubble
    "rclick 400 300\nframes 3\n" +
    SaveInto(341) +
    "click 25 25\nframes 3\n"
    "click 210 208\nframes 3\n"                           // 訓練
    "click 100 137\nframes 3\nclick 195 317\nframes 3\n"  // the sixth row (the recruit), はい
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(366) + "quit\n";

TEST_F(StrategyCommandsRunTest, PersonnelSavesDifferAsTheRulesCompute) {
  RunGame(kPersonnelScript);
  for (int slot = 0; slot < 7; slot++) ASSERT_EQ(IsCampaignSlotValid(slot), 1) << slot;
  const int player = 1, capital = 32;
  CurrentCountry = player;
  QuitFlag = 1;

  // Organising: the first row sorted by level; one common more, paid once.
  LoadSlotTables(0);
  ASSERT_EQ(ScenarioState.PlayerCountry, player);
  static OrganiseListEntry list[kOrganiseListEntries];
  OrganiseListState state = {};
  state.SortKey = 12;
  BuildOrganiseList(player, list, &state);
  SortOrganiseList(list, &state);
  const int type = list[0].TemplateId;
  ASSERT_GT(type, 0);
  ASSERT_EQ(list[0].State, 0);
  auto commons = [&]() {
    int n = 0;
    for (int id = 1; id <= kMaxCharacterId; id++) {
      n += CharacterProfiles[id].Kind == 3 && CharacterProfiles[id].PersonalId == type &&
           CharacterStates[id].Country == player && CharacterStates[id].Base == capital;
    }
    return n;
  };
  const int fund0 = Countries[player].Fund, commons0 = commons();
  int64_t price[kMaterialPriceWords];
  GetTypeMaterialPrice(type, price);
  MaterialStock stock0 = MaterialStocks[player];
  LoadSlotTables(1);
  EXPECT_EQ(Countries[player].Fund, fund0 - CommonTemplates[type].Cost);
  EXPECT_EQ(commons(), commons0 + 1);
  for (int m = 0; m < kMaterialPriceWords; m++)
    EXPECT_EQ(MaterialStocks[player].Amounts[m], stock0.Amounts[m] - price[m]) << m;
  EXPECT_WORLD_VALID();

  // The people tables of the loaded slot, byte for byte, against those of
  // the world the rules changed.
  auto bytes = [](const auto& table) {
    const char* p = reinterpret_cast<const char*>(&table);
    return std::vector<char>(p, p + sizeof table);
  };
  struct People {
    std::vector<char> states, profiles, countries, bases;
  };
  auto people = [&]() {
    return People{bytes(CharacterStates), bytes(CharacterProfiles), bytes(Countries), bytes(Bases)};
  };
  auto expectSame = [](const People& a, const People& b) {
    EXPECT_TRUE(a.states == b.states);
    EXPECT_TRUE(a.profiles == b.profiles);
    EXPECT_TRUE(a.countries == b.countries);
    EXPECT_TRUE(a.bases == b.bases);
  };

  // The At-boost: the compacted storehouse's first weapon or armour by type,
  // the weapon, gains 2 At for its price and material.
  static ListEntry stored[kItemListCapacity];
  std::memset(stored, 0, sizeof stored);
  int n = 0;
  CompactStorehouse(player);
  for (int slot = 0; slot < kStorehouseUsedSlots; slot++) {
    const int type = ItemDefinitionOf(Storehouses[player].Slots[slot].ItemId).Type;
    if (Storehouses[player].Slots[slot].ItemId > 0 && type >= 1 && type <= 11) {
      SetItemListEntry(stored[n++], Storehouses[player].Slots[slot].ItemId, 0,
                       kItemSourceStorehouse, slot, player);
    }
  }
  SortItemListByType(stored);
  const int weaponSlot = stored[0][3];
  ItemRecord item = Storehouses[player].Slots[weaponSlot];
  ASSERT_GE(ItemDefinitionOf(item.ItemId).Type, 1);
  ASSERT_LE(ItemDefinitionOf(item.ItemId).Type, 9);
  ItemName name = StorehouseItemNames[player].Names[weaponSlot];
  const int at = item.At;
  const ModificationSource source = {player, weaponSlot, 0};
  ASSERT_EQ(ApplyModification(&name, &item, &source, 2, kModifyStorehouse), 1);
  EXPECT_EQ(Storehouses[player].Slots[weaponSlot].At, at + 2);
  People ruledBoost = people();
  auto stores = [&]() { return bytes(Storehouses); };
  auto materials = [&]() { return bytes(MaterialStocks); };
  const std::vector<char> ruledStores = stores(), ruledMaterials = materials();
  LoadSlotTables(2);
  expectSame(people(), ruledBoost);
  EXPECT_TRUE(stores() == ruledStores);
  EXPECT_TRUE(materials() == ruledMaterials);

  // The reserve: the first listed item moves whole into reserve slot 0.
  static ListEntry own[kItemListCapacity], reserve[kItemListCapacity];
  ListState ownState = {}, reserveState = {};
  BuildReserveLists(player, own, reserve, &ownState, &reserveState);
  ASSERT_GT(own[0][0], 0);
  ASSERT_EQ(MoveStorehouseItem(own[0][3], player, kReserveStorehouse), 1);
  std::vector<char> ruled(reinterpret_cast<const char*>(Storehouses),
                          reinterpret_cast<const char*>(Storehouses) + sizeof Storehouses);
  std::vector<char> ruledNames(
      reinterpret_cast<const char*>(StorehouseItemNames),
      reinterpret_cast<const char*>(StorehouseItemNames) + sizeof StorehouseItemNames);
  LoadSlotTables(3);
  EXPECT_TRUE(std::memcmp(ruled.data(), Storehouses, ruled.size()) == 0);
  EXPECT_TRUE(std::memcmp(ruledNames.data(), StorehouseItemNames, ruledNames.size()) == 0);
  EXPECT_EQ(Storehouses[kReserveStorehouse].Slots[0].ItemId, own[0][0]);

  // Delegation: the capital stepped twice, no other base touched.
  Base before[kBaseRows];
  std::memcpy(before, Bases, sizeof before);
  StepBaseDelegation(capital);
  StepBaseDelegation(capital);
  LoadSlotTables(4);
  EXPECT_EQ(Bases[capital].Delegation, 2);
  EXPECT_EQ(std::memcmp(before, Bases, sizeof before) == 0, false);
  before[capital].Delegation = (before[capital].Delegation + 2) % 3;
  EXPECT_EQ(std::memcmp(before, Bases, sizeof before), 0);
  QuitFlag = 0;
  EXPECT_WORLD_VALID();
  QuitFlag = 1;

  // Recruiting: the second row is the capital's level-1 unique who asks no
  // prestige (the first a random character the fund cannot pay); he joins
  // for ten times his upkeep.
  static ListEntry rows[kCharacterListCapacity];
  ListState rowState = {};
  BuildRecruitList(player, rows);
  rowState.Words[2] = 14;
  SortCharacterList(rows, &rowState);
  ASSERT_GT(rows[0][3], Countries[player].Fund);
  const int recruit = rows[1][0];
  ASSERT_TRUE(IsCharacterId(recruit));
  EXPECT_EQ(CharacterStates[recruit].Level, 1);
  EXPECT_EQ(CharacterStates[recruit].Base, capital);
  EXPECT_EQ(CharacterProfiles[recruit].RequiredPrestige, 0);
  EXPECT_EQ(CharacterProfiles[recruit].Kind, 0);
  const int fundBeforeRecruit = Countries[player].Fund;
  ASSERT_EQ(RecruitUnique(player, recruit, 0), 1);
  EXPECT_EQ(CharacterStates[recruit].Country, player);
  EXPECT_EQ(Countries[player].Fund, fundBeforeRecruit - rows[1][3]);
  People ruledRecruit = people();
  LoadSlotTables(5);
  expectSame(people(), ruledRecruit);

  // Training: his level rises by one for GetTrainingCost's price.
  int cost = 0;
  ASSERT_EQ(GetTrainingCost(recruit, &cost), 1);
  const int fundBeforeTraining = Countries[player].Fund;
  ASSERT_EQ(TrainCharacter(recruit), 1);
  EXPECT_EQ(CharacterStates[recruit].Level, 2);
  EXPECT_EQ(Countries[player].Fund, fundBeforeTraining - cost);
  People ruledTraining = people();
  LoadSlotTables(6);
  expectSame(people(), ruledTraining);

  QuitFlag = 0;
  EXPECT_WORLD_VALID();
}

}  // namespace

// The quest mode played from the title, seed 7: a new quest, a purchase and
// a save; back to the title and into the saved quest again; a second
// purchase, a sale and a modification in the shop, and a second save whose
// files hold exactly the fund, storehouse and pool the shop's rules give.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "quest/quest_town.h"
#include "strategy/modification.h"
#include "tests/support/world_invariants.h"
#include "title_game_fixture.h"

namespace {

class QuestModeRunTest : public TitleGameTest {};

// The guild's storehouse as the new quest starts it.
Storehouse firstStorehouse;
int questStarts = 0;
void StartQuestAndKeepTheStorehouse() {
  StartQuestMode();
  if (questStarts++ == 0) firstStorehouse = Storehouses[1];
}

// Town entries: "武具店" (345, 395), "セーブ" (240, 445), "タイトルへ" (555, 445).
// Shop entries: "武器購入" (240, 395), "売却" (660, 395), "強化" (240, 445).
const std::string kNewQuest = "click 340 208\nframes 3\nkey Enter\nuntil-scene 31 400\nframes 40\n";
const std::string kSave = "click 240 445\nframes 2\nkey Enter\nframes 30\nkey Enter\nframes 3\n";
const std::string kBuyFirstWeapon =
    "click 240 395\nframes 3\nclick 215 25\nframes 3\nrclick 400 300\nframes 3\n";

TEST_F(QuestModeRunTest, NewQuestSaveResumeShopAndSaveAgain) {
  FixRandomSeeds(7u);
  questStarts = 0;
  SetSceneHandler(kSceneQuestStart, StartQuestAndKeepTheStorehouse);
  const std::string script =
      std::string(kToScenarioList) + kNewQuest + "click 345 395\nframes 3\n" + kBuyFirstWeapon +
      "rclick 400 300\nframes 3\n" + kSave +
      "click 555 445\nframes 2\nkey Enter\nuntil-scene 51 300\n" + kToScenarioList + kNewQuest +
      "click 345 395\nframes 3\n" + kBuyFirstWeapon +
      // The sale list: storehouse slot 0 (a starting item) is its first entry.
      "click 660 395\nframes 3\nclick 215 25\nframes 3\nrclick 400 300\nframes 3\n"
      // "強化": "対象", "倉庫のアイテム" (second of three at the pointer), the
      // item list's first row, "改造項目", "Ａｔ強化", "決定".
      "click 240 445\nframes 3\nclick 230 345\nframes 3\nclick 230 355\nframes 3\n"
      "click 60 35\nframes 3\nclick 230 390\nframes 3\nclick 230 400\nframes 3\n"
      "click 230 435\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
      kSave;
  RunGame(script);
  ASSERT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(questStarts, 2);
  EXPECT_EQ(SystemRecord.QuestSaveExists, 1);
  EXPECT_EQ(ScenarioState.QuestMode, 1);

  // The first weapon of the buy list: the lowest weapon id of the pool.
  const int starting[][2] = {{10, 10}, {27, 10}, {21, 3},  {19, 3},  {1, 2},   {8, 2}, {16, 2},
                             {33, 2},  {4, 2},   {17, 2},  {5, 2},   {2, 2},   {6, 2}, {7, 2},
                             {3, 2},   {230, 2}, {223, 2}, {245, 1}, {107, 3}, {20, 3}};
  std::map<int, int> expected;
  for (const auto& s : starting) expected[s[0]] = s[1];
  int weapon = 0;
  for (const auto& [id, n] : expected) {
    const int type = ItemDefinitions[id].Type;
    if (weapon == 0 && type >= 1 && type < 10) weapon = id;
  }
  ASSERT_GT(weapon, 0);
  const ItemRecord plain = ItemTemplates[weapon];
  const int price = ItemDefinitions[weapon].Price;
  const int cost = GetModificationCost(&plain, 2);  // "Ａｔ強化" at the quest's price
  ASSERT_GT(cost, 0);

  auto countries = ReadQuestTable<Country>("vsdata01.dat", kCountryRows);
  auto storehouses = ReadQuestTable<Storehouse>("vsdata02.dat", kCountryRows);
  auto pool = ReadQuestTable<ItemRecord>("vbdata01.dat", kQuestShopItemRows);
  ASSERT_FALSE(countries.empty());
  ASSERT_FALSE(storehouses.empty());
  ASSERT_FALSE(pool.empty());
  // The memory holds what the files hold.
  EXPECT_EQ(Countries[1].Fund, countries[1].Fund);
  EXPECT_WORLD_VALID();

  const Storehouse& initial = firstStorehouse;
  const int sold = initial.Slots[0].ItemId;
  ASSERT_GT(sold, 0);
  EXPECT_EQ(countries[1].Fund, 10000 - 2 * price + ItemDefinitions[sold].Price / 2 - cost);

  // The pool: the first visit's restock, two weapons bought, the sold item back.
  expected[weapon] -= 2;
  expected[sold] += 1;
  std::map<int, int> saved;
  for (int s = 0; s < kQuestShopSlots; s++) {
    if (pool[s].ItemId != 0) saved[pool[s].ItemId]++;
  }
  std::erase_if(expected, [](const auto& e) { return e.second == 0; });
  EXPECT_EQ(saved, expected);

  // The storehouse: the starting items but the sold one, and the two
  // weapons, the first strengthened by one "Ａｔ強化".
  std::map<int, int> held, want;
  int strengthened = 0;
  for (int s = 0; s < 20; s++) {
    const ItemRecord& item = storehouses[1].Slots[s];
    if (item.ItemId != 0) held[item.ItemId]++;
    if (item.ItemId == weapon && item.At > plain.At) strengthened++;
    if (s > 0 && initial.Slots[s].ItemId != 0) want[initial.Slots[s].ItemId]++;
  }
  want[weapon] += 2;
  EXPECT_EQ(held, want);
  EXPECT_EQ(strengthened, 1);
}

}  // namespace

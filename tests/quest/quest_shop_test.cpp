// The quest shop: the new quest's pool, the restock, the lists, buying and
// selling, and the list screen's pages.
#include "quest/quest_shop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "tests/quest/quest_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class QuestShopTest : public QuestTest {
 protected:
  // Clears every used slot of guild 1's storehouse, both the item name and the record, so a test
  // starts from a known empty storehouse.
  static void EmptyStorehouse() {
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ClearItem(&StorehouseItemNames[1].Names[s], &Storehouses[1].Slots[s]);
  }
  // The guild's storehouse slots 0..n-1 filled with copies of item.
  static void FillStorehouse(int item, int n) {
    for (int i = 0; i < n; i++) AddItemToStorehouse(1, &ItemNames[item], &ItemTemplates[item]);
  }
  // The first item id of a buy list's types with a price, from the master data.
  static int FirstItemOfList(int list, int minPrice = 1) {
    // Scans ids 1 to 499 in order and returns the lowest match, or 0 when no item of that list has
    // the minimum price.
    for (int id = 1; id < 500; id++) {
      const int type = ItemDefinitions[id].Type;
      // List 0 takes types 1 to 9, list 1 types 10 and 11, list 2 type 12, and any other list
      // number type 13.
      const bool in = list == 0   ? type >= 1 && type < 10
                      : list == 1 ? type == 10 || type == 11
                      : list == 2 ? type == 12
                                  : type == 13;
      if (in && ItemDefinitions[id].Price >= minPrice) return id;
    }
    return 0;
  }
};

TEST_F(QuestShopTest, NewQuestHasItsFundAndTheStartingPoolInOrder) {
  StartNewQuest();
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(Countries[1].Fund, 10000);
  std::vector<int> expected;
  // Four items with ten copies each make 40 slots, thirteen items with two copies each make 26,
  // and the last item makes one, so the pool holds 67 in that order.
  for (int id : {10, 27, 21, 19}) expected.insert(expected.end(), 10, id);
  for (int id : {1, 8, 16, 33, 4, 17, 5, 2, 6, 7, 3, 230, 223})
    expected.insert(expected.end(), 2, id);
  expected.push_back(245);
  ASSERT_EQ(expected.size(), 67u);
  std::vector<int> pool;
  for (int s = 0; s < 67; s++) pool.push_back(QuestShopItems[s].ItemId);
  EXPECT_EQ(pool, expected);
  EXPECT_EQ(PoolSize(), 67);
  // Fresh copies of the templates, under their item names.
  for (int s = 0; s < 67; s++) {
    const int id = QuestShopItems[s].ItemId;
    // Only the first kItemRecordCopiedBytes of each record are compared, since that is the part
    // copied from the template.
    EXPECT_EQ(std::memcmp(&QuestShopItems[s], &ItemTemplates[id], kItemRecordCopiedBytes), 0) << s;
    EXPECT_EQ(std::memcmp(QuestShopItemNames[s].Text, ItemNames[id].Text, sizeof(ItemName)), 0)
        << s;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(QuestShopTest, FirstVisitAddsOnlyThreeOf107AndOf20AndCutsTheStartingCopies) {
  StartNewQuest();
  std::vector<int> before(500);
  // Each id's count is saved before the restock, so the loop below can show that only the four
  // named items changed.
  for (int id = 1; id < 500; id++) before[id] = PoolCount(id);
  RestockQuestShop();
  EXPECT_EQ(PoolCount(107), 3);
  EXPECT_EQ(PoolCount(20), 3);
  EXPECT_EQ(PoolCount(21), 3);
  EXPECT_EQ(PoolCount(19), 3);
  EXPECT_EQ(PoolCount(10), 10);
  EXPECT_EQ(PoolCount(27), 10);
  for (int id = 1; id < 500; id++) {
    if (id == 107 || id == 20 || id == 21 || id == 19) continue;
    EXPECT_EQ(PoolCount(id), before[id]) << "item " << id;
  }
  // The restock adds three each of 107 and 20 (6), and cuts 21 and 19 from ten copies to three
  // each (14), which leaves 59.
  EXPECT_EQ(PoolSize(), 67 + 6 - 14);
  // The first copies stay: the cut starts after the third.
  EXPECT_EQ(QuestShopItems[20].ItemId, 21);
  EXPECT_EQ(QuestShopItems[22].ItemId, 21);
  EXPECT_EQ(QuestShopItems[23].ItemId, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(QuestShopTest, SurplusIdenticalCopiesAreCutToTheirLimit) {
  struct Case {
    const char* name;
    int item, copies, modified, expectTotal;
  } cases[] = {
      {"eleven of 10 kept at ten", 10, 11, 0, 10},
      {"four sold swords cut to three", 1, 4, 0, 3},
      {"a modified copy is no copy", 1, 4, 1, 4},
      {"three of an item are kept", 33, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty pool, so copies left by the last case don't add to this one's
    // count.
    ClearQuestShop();
    int modifiedSlot = -1;
    for (int n = 0; n < c.copies + c.modified; n++) {
      const int slot = AddToPool(c.item);
      if (n == 1 && c.modified) {
        // Raising At makes this copy differ from its template, so the cut doesn't count it. With
        // four plain copies plus this one, three plain copies stay and the total is 4.
        QuestShopItems[slot].At += 5;  // the second copy was strengthened
        modifiedSlot = slot;
      }
    }
    RestockQuestShop();
    EXPECT_EQ(PoolCount(c.item), c.expectTotal);
    if (modifiedSlot >= 0) {
      // The strengthened copy must still be in its own slot after the cut.
      EXPECT_EQ(QuestShopItems[modifiedSlot].ItemId, c.item);
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(QuestShopTest, SaleHalvesTheOddPriceDownAndListsTheItemAtFullPrice) {
  StartNewQuest();
  const int sword = FirstItemOfList(0);
  ASSERT_GT(sword, 0);
  // An odd price shows the rounding: 1001 halved and rounded down is 500.
  ItemDefinitions[sword].Price = 1001;
  EmptyStorehouse();
  FillStorehouse(sword, 1);
  // The record is changed before it is sold, so the check below can find these exact values in the
  // pool.
  Storehouses[1].Slots[0].At += 7;  // its own values go with it
  const ItemRecord sold = Storehouses[1].Slots[0];
  static QuestShopEntry entries[kQuestShopEntries];
  QuestShopView view{};
  BuildQuestShopList(entries, &view, kQuestShopSellList);
  ASSERT_EQ(entries[0].Present, 1);
  EXPECT_EQ(entries[0].Slot, 0);
  EXPECT_EQ(entries[1].Present, 0);
  EXPECT_EQ(QuestSalePrice(sword), 500);

  ASSERT_EQ(SellQuestShopItem(entries[0]), 1);
  // The starting fund of 10000 gains the 500 sale price.
  EXPECT_EQ(Countries[1].Fund, 10500);
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, 0);
  int slot = -1;
  for (int s = 0; s < kQuestShopSlots; s++) {
    // A pool slot matches only if its copied bytes equal the sold record, the raised At included.
    if (QuestShopItems[s].ItemId == sword &&
        std::memcmp(&QuestShopItems[s], &sold, kItemRecordCopiedBytes) == 0)
      slot = s;
  }
  ASSERT_GE(slot, 0) << "the sold item is in the pool with its values";
  BuildQuestShopList(entries, &view, 0);
  bool listed = false;
  for (const QuestShopEntry& e : entries) {
    // With the fund now at 10500, the entry for that slot must be the sword and must not be
    // greyed.
    if (e.Present == 1 && e.Slot == slot) listed = e.ItemId == sword && e.Unaffordable == 0;
  }
  EXPECT_TRUE(listed);
  // Selling again into a fund near the top stops at the top.
  FillStorehouse(sword, 1);
  // A 500 sale would go past kMaxFund, so the fund must stop at kMaxFund.
  Countries[1].Fund = kMaxFund - 10;
  BuildQuestShopList(entries, &view, kQuestShopSellList);
  ASSERT_EQ(SellQuestShopItem(entries[0]), 1);
  EXPECT_EQ(Countries[1].Fund, kMaxFund);
  EXPECT_WORLD_VALID();
}

TEST_F(QuestShopTest, PurchaseTestsTheFundAndAFreeSlotAtTheClick) {
  StartNewQuest();
  static QuestShopEntry entries[kQuestShopEntries];
  QuestShopView view{};
  BuildQuestShopList(entries, &view, 0);
  ASSERT_EQ(entries[0].Present, 1);
  const QuestShopEntry first = entries[0];
  const int price = ItemDefinitions[first.ItemId].Price;
  ASSERT_GT(price, 0);
  // Saved before the buy, so the storehouse copy can be compared with what was on offer.
  const ItemRecord offered = QuestShopItems[first.Slot];

  // The entry was built while the fund was larger. The buy checks the fund again at the click and
  // must refuse.
  Countries[1].Fund = price - 1;  // the fund fell since the list was built
  EXPECT_EQ(BuyQuestShopItem(first), 0);
  EXPECT_EQ(QuestShopItems[first.Slot].ItemId, first.ItemId);
  EXPECT_EQ(Countries[1].Fund, price - 1);

  Countries[1].Fund = 10000;
  FillStorehouse(10, 20);
  EXPECT_EQ(BuyQuestShopItem(first), 0);
  EXPECT_EQ(QuestShopItems[first.Slot].ItemId, first.ItemId);
  EXPECT_EQ(Countries[1].Fund, 10000);

  // Freeing slot 19 leaves exactly one free place, and the bought record must land there.
  ClearItem(&StorehouseItemNames[1].Names[19], &Storehouses[1].Slots[19]);
  EXPECT_EQ(BuyQuestShopItem(first), 1);
  EXPECT_EQ(QuestShopItems[first.Slot].ItemId, 0);
  EXPECT_EQ(Countries[1].Fund, 10000 - price);
  EXPECT_EQ(std::memcmp(&Storehouses[1].Slots[19], &offered, kItemRecordCopiedBytes), 0);
  // The same entry points to a slot that is now empty, so a second buy fails.
  EXPECT_EQ(BuyQuestShopItem(first), 0) << "the slot is empty now";
  EXPECT_WORLD_VALID();
}

TEST_F(QuestShopTest, BuyListsAreOrderedByItemThenSlotWithGreyEntriesAndPages) {
  StartNewQuest();
  ClearQuestShop();
  const int cheap = FirstItemOfList(0);
  int dear = cheap + 1;
  while (ItemDefinitions[dear].Type < 1 || ItemDefinitions[dear].Type >= 10) dear++;
  ASSERT_LT(cheap, dear);
  ItemDefinitions[cheap].Price = 100;
  ItemDefinitions[dear].Price = 5000;
  // A fund one below dear's price of 5000 greys both dear entries but still lists them.
  Countries[1].Fund = 4999;
  const int armour = FirstItemOfList(1);
  const int s0 = AddToPool(dear), s1 = AddToPool(armour), s2 = AddToPool(cheap),
            s3 = AddToPool(dear);
  static QuestShopEntry entries[kQuestShopEntries];
  QuestShopView view{};
  BuildQuestShopList(entries, &view, 0);
  struct Row {
    int item, grey, slot;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows;
  for (const QuestShopEntry& e : entries) {
    if (e.Present == 1) rows.push_back({e.ItemId, e.Unaffordable, e.Slot});
  }
  // Entries are sorted by item id and then by slot, so s0 comes before s3 even though both hold
  // dear.
  EXPECT_EQ(rows, (std::vector<Row>{{cheap, 0, s2}, {dear, 1, s0}, {dear, 1, s3}}));
  BuildQuestShopList(entries, &view, 1);
  // The armour is only in list 1, where it is the single entry.
  EXPECT_EQ(entries[0].Slot, s1);
  EXPECT_EQ(entries[1].Present, 0);
  EXPECT_EQ(view.LastPage, 0);

  // 57 entries make one page, 58 two.
  ClearQuestShop();
  for (int n = 0; n < 57; n++) AddToPool(cheap);
  BuildQuestShopList(entries, &view, 0);
  EXPECT_EQ(view.LastPage, 0);
  AddToPool(cheap);
  BuildQuestShopList(entries, &view, 0);
  EXPECT_EQ(view.LastPage, 1);
  // The third argument selects a list, not a page. List 3 has nothing in this pool, so it is empty
  // with one page.
  BuildQuestShopList(entries, &view, 3);
  EXPECT_EQ(entries[0].Present, 0);
  EXPECT_EQ(view.LastPage, 0);
}

// 58 copies of a weapon: the pages turn by the arrow keys and wrap both
// ways; the first entry of the second page is the 58th copy.
TEST_F(QuestShopTest, ListPagesWrapBothWaysAndAClickBuysTheEntryShown) {
  StartNewQuest();
  ClearQuestShop();
  const int cheap = FirstItemOfList(0);
  ItemDefinitions[cheap].Price = 10;
  EmptyStorehouse();
  std::vector<int> slots;
  for (int n = 0; n < 58; n++) slots.push_back(AddToPool(cheap));
  // Right turns to page 1, Right again wraps to page 0, and Left wraps back to page 1. The click
  // then takes that page's first entry, and the right click leaves.
  SetHeadlessScript(
      Script("frames 2\nkey Right\nframes 2\nkey Right\nframes 2\nkey Left\nframes 2\n"
             "click 215 25\nframes 2\nrclick 400 300\nframes 2\n"));
  SetHeadlessKeepOpen(0);
  EXPECT_EQ(RunQuestShopList(0), 1);
  EXPECT_EQ(QuestShopItems[slots[57]].ItemId, 0) << "the 58th copy was bought";
  EXPECT_EQ(PoolCount(cheap), 57);
  EXPECT_EQ(Countries[1].Fund, 10000 - 10);
  // The storehouse was emptied, so the bought record goes into slot 0.
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, cheap);
  EXPECT_WORLD_VALID();
}

TEST_F(QuestShopTest, AFullStorehouseRefusesTheBuyListsButNotTheSale) {
  StartNewQuest();
  EmptyStorehouse();
  FillStorehouse(10, 20);
  // With the storehouse full, the buy list doesn't open: it returns 0 and posts a notice.
  EXPECT_EQ(RunQuestShopList(0), 0);
  EXPECT_TRUE(HasNotice("これ以上アイテムを所持できません。"));
  notices_.clear();
  SetHeadlessScript(Script("frames 2\nclick 215 25\nframes 2\nrclick 400 300\nframes 2\n"));
  SetHeadlessKeepOpen(0);
  // The sell list still opens with the storehouse full. The click sells the record in slot 0
  // without any notice.
  EXPECT_EQ(RunQuestShopList(kQuestShopSellList), 1);
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, 0);
  EXPECT_EQ(Countries[1].Fund, 10000 + QuestSalePrice(10));
  EXPECT_WORLD_VALID();
}

}  // namespace

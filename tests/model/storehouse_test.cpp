/*
 * Tests the storehouse functions on one country's row: adding an item into the first free slot,
 * compacting filled slots to the front in order, counting and finding items, and clearing a single
 * slot. Each test resets the world and then fills country 4's storehouse through Fill.
 * ScenarioState.QuestMode changes what the finders see, since in quest mode they stop at slot 19,
 * but the add still scans all slots. Most checks end with EXPECT_WORLD_VALID, so every state a
 * test leaves behind must also pass the world invariants.
 */
#include "model/storehouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/scenario_state.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kCountry = 4;

// Fills the storehouse: item ids by slot, 0 leaving the slot empty.
void Fill(const std::vector<int>& ids) {
  // Only the first ids.size() slots are written, and later slots keep what the reset left; an
  // empty vector leaves the storehouse untouched.
  for (int s = 0; s < static_cast<int>(ids.size()); s++) {
    Storehouses[kCountry].Slots[s].ItemId = ids[s];
    // The compaction test relies on this: the item from slot 50 must arrive carrying Uses 150.
    Storehouses[kCountry].Slots[s].Uses = 100 + s;  // tells the instances apart
    // Empty slots get kDashes10 as their name, which is the name the compaction test expects on
    // the emptied tail.
    SetFieldText(StorehouseItemNames[kCountry].Names[s].Text, 32, ids[s] ? "品" : kDashes10);
  }
}

// Every used slot holds the item, so there is no free slot left for an add.
std::vector<int> FullStore(int item) { return std::vector<int>(kStorehouseUsedSlots, item); }

class StorehouseTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWorldForTest(); }
};

struct AddCase {
  const char* name;
  std::vector<int> ids;
  int questMode;
  int expected;
};

TEST_F(StorehouseTest, AddItemTakesTheFirstFreeSlot) {
  std::vector<int> holeAt57 = FullStore(3);
  holeAt57[57] = 0;
  const AddCase cases[] = {
      {"empty storehouse", {}, 0, 0},
      {"gap in front", {0, 2, 2}, 0, 0},
      {"gap after two", {2, 2, 0, 2}, 0, 2},
      {"full storehouse", FullStore(3), 0, -1},
      {"only slot 57 free", holeAt57, 0, 57},
      {"quest mode still looks at all 100 slots", holeAt57, 1, 57},
  };
  for (const AddCase& c : cases) {
    // Resetting inside the loop keeps a longer earlier Fill from leaving items in slots that a
    // shorter case does not write.
    ResetWorldForTest();
    Fill(c.ids);
    ScenarioState.QuestMode = c.questMode;
    // The copy lets the failing case (-1) prove that not a single byte changed.
    Storehouse before = Storehouses[kCountry];
    ItemRecord item = {};
    item.ItemId = 9;
    item.At = 12;
    item.Unused30[0] = 55;  // not part of the item
    ItemName name;
    SetFieldText(name.Text, 32, "槍");
    int slot = AddItemToStorehouse(kCountry, &name, &item);
    EXPECT_EQ(slot, c.expected) << c.name;
    if (slot >= 0) {
      EXPECT_EQ(Storehouses[kCountry].Slots[slot].ItemId, 9) << c.name;
      EXPECT_EQ(Storehouses[kCountry].Slots[slot].At, 12) << c.name;
      // Unused30 was set to 55 on the source, but the slot reads 0, so the add does not carry that
      // word over.
      EXPECT_EQ(Storehouses[kCountry].Slots[slot].Unused30[0], 0) << c.name;
      EXPECT_STREQ(StorehouseItemNames[kCountry].Names[slot].Text, "槍") << c.name;
    } else {
      EXPECT_EQ(std::memcmp(&before, &Storehouses[kCountry], sizeof before), 0)
          << c.name << ": unchanged";
    }
    EXPECT_WORLD_VALID();
  }
  ItemName name = ItemNames[0];
  ItemRecord item = {};
  item.ItemId = 9;
  // Row 0 and kCountryRows bound the valid countries, and both are refused with -1.
  EXPECT_EQ(AddItemToStorehouse(0, &name, &item), -1) << "country 0 has no storehouse";
  EXPECT_EQ(AddItemToStorehouse(kCountryRows, &name, &item), -1);
  EXPECT_WORLD_VALID();
}

TEST_F(StorehouseTest, CompactionKeepsOrderAndEmptiesTheTail) {
  std::vector<int> ids(kStorehouseUsedSlots, 0);
  ids[3] = 30;
  ids[7] = 70;
  ids[50] = 30;
  ids[99] = 990;
  Fill(ids);
  CompactStorehouse(kCountry);
  const int expectedIds[4] = {30, 70, 30, 990};
  // These are the original slots 3, 7, 50 and 99 plus 100, so they show the order was kept.
  const int expectedUses[4] = {103, 107, 150, 199};
  for (int s = 0; s < 4; s++) {
    EXPECT_EQ(Storehouses[kCountry].Slots[s].ItemId, expectedIds[s]) << "slot " << s;
    EXPECT_EQ(Storehouses[kCountry].Slots[s].Uses, expectedUses[s]) << "slot " << s;
    EXPECT_STREQ(StorehouseItemNames[kCountry].Names[s].Text, "品");
  }
  for (int s = 4; s < kStorehouseUsedSlots; s++) {
    ASSERT_EQ(Storehouses[kCountry].Slots[s].ItemId, 0) << "slot " << s;
    ASSERT_EQ(Storehouses[kCountry].Slots[s].Uses, 0) << "slot " << s;
    ASSERT_STREQ(StorehouseItemNames[kCountry].Names[s].Text, kDashes10) << "slot " << s;
  }
  EXPECT_WORLD_VALID();
}

struct FindCase {
  const char* name;
  int questMode;
  int item;
  int n;
  int expected;
};

TEST_F(StorehouseTest, FindersAtTheEdges) {
  std::vector<int> ids(kStorehouseUsedSlots, 0);
  ids[0] = 5;
  ids[4] = 8;
  ids[19] = 8;
  ids[25] = 5;
  ids[99] = 6;
  for (int s = 30; s < 40; s++) ids[s] = 7;
  Fill(ids);
  // 15 slots are filled (0, 4, 19, 25, 99 and 30..39), so 85 are empty and n=3 gives 88; in quest
  // mode only 0, 4 and 19 fall within 0..19, which leaves 17.
  const FindCase cases[] = {
      {"empty slots counted from n = 0", 0, 0, 0, 85},
      {"empty slots added to n", 0, 0, 3, 88},
      {"count of an item", 0, 7, 999, 10},
      {"count of an item that is absent", 0, 11, 999, 0},
      {"first instance", 0, 5, 1, 0},
      {"second instance", 0, 5, 2, 25},
      {"third instance of a pair", 0, 5, 3, -1},
      {"instance in the last slot", 0, 6, 1, 99},
      {"absent item", 0, 11, 1, -1},
      {"quest mode: slot 19 is the last looked at", 1, 8, 2, 19},
      {"quest mode: slot 25 is not found", 1, 5, 2, -1},
      {"quest mode: count stops at slot 19", 1, 7, 999, 0},
      {"quest mode: empty slots among 0..19", 1, 0, 0, 17},
  };
  for (const FindCase& c : cases) {
    ScenarioState.QuestMode = c.questMode;
    EXPECT_EQ(FindStorehouseItem(kCountry, c.item, c.n), c.expected) << c.name;
  }
  ScenarioState.QuestMode = 0;
  EXPECT_EQ(CountFreeStorehouseSlots(kCountry), 85);
  ScenarioState.QuestMode = 1;
  EXPECT_EQ(CountFreeStorehouseSlots(kCountry), 17);
  Fill(FullStore(2));
  EXPECT_EQ(CountFreeStorehouseSlots(kCountry), 0);
  // With every slot filled, looking for item 0 returns the empty count, which is 0.
  EXPECT_EQ(FindStorehouseItem(kCountry, 0, 0), 0);
}

TEST_F(StorehouseTest, ClearItemEmptiesOneSlot) {
  ItemRecord item = {};
  item.ItemId = 12;
  item.Locked = 1;
  item.Unused30[1] = 9;
  ItemName name;
  SetFieldText(name.Text, 32, "盾");
  ClearItem(&name, &item);
  EXPECT_STREQ(name.Text, "－－－－－－－－－－");
  EXPECT_EQ(item.ItemId, 0);
  EXPECT_EQ(item.Locked, 0);
  // The ClearItem check expects the dash name, then ItemId and Locked at 0, while the unused words
  // keep their values.
  EXPECT_EQ(item.Unused30[1], 9) << "words 30 and 31 are left alone";
}

}  // namespace

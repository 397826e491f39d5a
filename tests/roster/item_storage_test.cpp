/*
 * Checks item storage in three ways: where StoreItem puts an item in each kind of store, or
 * kStoreFull when it cannot; how it rewrites the names of skill books and titles; and which
 * placements of an item count for IsUniqueItemOwned. Slots() maps a store kind to its slot array,
 * so filling a store and reading back the stored record use one path. Each table-driven case
 * resets the world, sets up its slots, calls the function under test and checks the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class ItemStorageTest : public ::testing::Test {
 protected:
  // Every test starts from a reset world; the case loops reset again for each case.
  void SetUp() override { ResetWorldForTest(); }
};

ItemRecord Item(int id) {
  ItemRecord r = {};
  r.ItemId = id;
  // At is set to 7 as a second field, so a check can show the whole record was stored and not just
  // its id.
  r.At = 7;
  return r;
}

ItemName Name(const char* text) {
  ItemName n;
  SetFieldText(n.Text, 32, text);
  return n;
}

struct StoreCase {
  const char* name;
  int kind;
  int owner;
  int questMode;
  int taken;     // slots filled from 0 before storing
  // expected is the slot StoreItem should return, or kStoreFull.
  int expected;  // slot, or 9999
};

// The slots of a store kind, for filling and checking.
ItemRecord* Slots(int kind, int owner) {
  switch (kind) {
    case kStoreEquipment:
      return CharacterEquipmentSets[owner].Slots;
    case kStoreStorehouse:
      return Storehouses[owner].Slots;
    case kStoreDivision:
      return DivisionItemSets[owner].Slots;
    // Every kind other than the three listed, including kStoreQuestPool and the unknown kind 4,
    // maps to the quest pool.
    default:
      return QuestShopItems;
  }
}

TEST_F(ItemStorageTest, StoreIntoEmptyAndFullStores) {
  const StoreCase cases[] = {
      {"empty storehouse", kStoreStorehouse, 3, 0, 0, 0},
      {"storehouse with 99 items", kStoreStorehouse, 3, 0, 99, 99},
      {"full storehouse", kStoreStorehouse, 3, 0, 100, kStoreFull},
      {"quest mode: 20 items fill the storehouse", kStoreStorehouse, 3, 1, 20, kStoreFull},
      {"quest mode: slot 19 is the last", kStoreStorehouse, 3, 1, 19, 19},
      {"the reserve storehouse", kStoreStorehouse, kReserveStorehouse, 0, 5, 5},
      {"country 0 has no storehouse", kStoreStorehouse, 0, 0, 0, kStoreFull},
      {"division with nine items", kStoreDivision, 12, 0, 9, 9},
      {"division with ten items", kStoreDivision, 12, 0, 10, kStoreFull},
      {"division 0", kStoreDivision, 0, 0, 0, kStoreFull},
      {"division past its ids", kStoreDivision, kMaxDivisionId + 1, 0, 0, kStoreFull},
      {"equipment with three items", kStoreEquipment, 8, 0, 3, 3},
      {"equipment with four items", kStoreEquipment, 8, 0, 4, kStoreFull},
      {"character 0 is the template row", kStoreEquipment, 0, 0, 0, kStoreFull},
      {"quest pool", kStoreQuestPool, 0, 0, 2999, 2999},
      {"full quest pool", kStoreQuestPool, 0, 0, 3000, kStoreFull},
      {"unknown kind", 4, 3, 0, 0, kStoreFull},
  };
  for (const StoreCase& c : cases) {
    ResetWorldForTest();
    ScenarioState.QuestMode = c.questMode;
    // Slots 0 to taken - 1 get item 13, so a store with 99 items taken should receive the new item
    // in slot 99.
    for (int s = 0; s < c.taken; s++) Slots(c.kind, c.owner)[s].ItemId = 13;
    ItemRecord item = Item(21);
    ItemName name = Name("斧");
    int got = StoreItem(c.owner, c.kind, &name, &item);
    EXPECT_EQ(got, c.expected) << c.name;
    // Only a stored item is read back, so cases that expect kStoreFull never index their store.
    if (got != kStoreFull) {
      EXPECT_EQ(Slots(c.kind, c.owner)[got].ItemId, 21) << c.name;
      EXPECT_EQ(Slots(c.kind, c.owner)[got].At, 7) << c.name;
    }
    // With quest mode on, a storehouse counts as full after 20 items while slot 20 is still empty.
    if (c.kind == kStoreStorehouse && c.questMode == 1 && got == kStoreFull) {
      EXPECT_EQ(Storehouses[c.owner].Slots[20].ItemId, 0) << c.name << ": slots 20..99 stay free";
    }
    EXPECT_WORLD_VALID();
  }
}

TEST_F(ItemStorageTest, SkillBooksAndTitlesGetComposedNames) {
  SetFieldText(SkillNames[12].Text, 32, "剛力");
  SetFieldText(SkillNames[44].Text, 32, "聖歌");
  SetFieldText(ClassNames[5].Text, 32, "騎士");
  // Class 150 lists skill 44 first; this is the source of the name for a title whose source is 100
  // or more.
  ClassDefinitions[150].ClassSkills[0] = 44;

  struct NameCase {
    const char* name;
    int item;
    int skill;
    int titleSource;
    const char* expected;
  };
  const NameCase cases[] = {
      {"skill book: the skill's name", 83, 12, 0, "剛力の書"},
      {"title of a class", 227, 0, 5, "騎士の称号"},
      {"title of 100 or more: the class's first skill", 227, 0, 150, "聖歌の称号"},
      {"title without a source keeps the name", 227, 0, 0, "古い名"},
      {"other items keep the name", 84, 12, 5, "古い名"},
  };
  for (const NameCase& c : cases) {
    ItemRecord item = Item(c.item);
    item.Skill = c.skill;
    item.GrowthCount = c.titleSource;  // word 18
    ItemName name = Name("古い名");
    // No reset between cases: each item lands in the next free slot of storehouse 2, and the
    // returned slot is used to read the stored name.
    int slot = StoreItem(2, kStoreStorehouse, &name, &item);
    ASSERT_NE(slot, kStoreFull) << c.name;
    EXPECT_EQ(std::string(name.Text), std::string(c.expected)) << c.name << ": caller's buffer";
    EXPECT_EQ(std::string(StorehouseItemNames[2].Names[slot].Text), std::string(c.expected))
        << c.name;
  }
  // A long skill name is cut on a whole character and stays terminated.
  SetFieldText(SkillNames[13].Text, 32, "一二三四五六七八九十壱弐参肆伍");
  ItemRecord book = Item(83);
  book.Skill = 13;
  ItemName name = Name("x");
  StoreItem(2, kStoreStorehouse, &name, &book);
  // Under 32 bytes keeps the name terminated; an even length shows it was cut between two-byte
  // characters.
  EXPECT_LT(std::strlen(name.Text), 32u);
  EXPECT_EQ(std::strlen(name.Text) % 2, 0u);
  EXPECT_WORLD_VALID();
}

TEST_F(ItemStorageTest, UniqueItemOwnership) {
  // These identify this installation; the cases compare a character's creator ids with them.
  SystemRecord.InstallIdA = 11;
  SystemRecord.InstallIdB = 22;
  struct UniqueCase {
    const char* name;
    void (*place)();
    int expected;
  };
  const UniqueCase cases[] = {
      {"nowhere", [] {}, 0},
      {"in a storehouse", [] { Storehouses[199].Slots[99].ItemId = 60; }, 1},
      {"granted, in a storehouse",
       [] {
         Storehouses[5].Slots[0].ItemId = 60;
         Storehouses[5].Slots[0].Granted = 1;
       },
       0},
      {"in a division's items", [] { DivisionItemSets[1499].Slots[9].ItemId = 60; }, 1},
      {"worn by a unique", [] { CharacterEquipmentSets[1999].Slots[3].ItemId = 60; }, 1},
      {"worn past slot 3", [] { CharacterEquipmentSets[4].Slots[4].ItemId = 60; }, 0},
      {"worn by a common",
       [] {
         // A profile of kind 3 does not count, even in equipment slot 0.
         CharacterProfiles[4].Kind = 3;
         CharacterEquipmentSets[4].Slots[0].ItemId = 60;
       },
       0},
      {"worn by a character made here",
       [] {
         CharacterProfiles[4].Kind = 2;
         CharacterProfiles[4].CreatorInstallIdA = 11;
         CharacterProfiles[4].CreatorInstallIdB = 22;
         CharacterEquipmentSets[4].Slots[0].ItemId = 60;
       },
       1},
      {"worn by a character made elsewhere",
       [] {
         CharacterProfiles[4].Kind = 1;
         CharacterProfiles[4].CreatorInstallIdA = 11;
         // Creator ids that differ in the second half do not match this installation.
         CharacterProfiles[4].CreatorInstallIdB = 23;
         CharacterEquipmentSets[4].Slots[0].ItemId = 60;
       },
       0},
      {"worn by a registered entry", [] { RegistryEquipmentSets[299].Slots[1].ItemId = 60; }, 1},
      {"worn by a shipped registry entry", [] { RegistryEquipmentSets[150].Slots[1].ItemId = 60; },
       0},
      {"in a chest", [] { ChestItems[3].ItemId = 60; }, 0},
      {"in the quest pool", [] { QuestShopItems[10].ItemId = 60; }, 0},
      {"another item", [] { Storehouses[5].Slots[0].ItemId = 61; }, 0},
  };
  for (const UniqueCase& c : cases) {
    ResetWorldForTest();
    // Written after the reset so every case sees the same installation ids.
    SystemRecord.InstallIdA = 11;
    SystemRecord.InstallIdB = 22;
    c.place();
    EXPECT_EQ(IsUniqueItemOwned(60), c.expected) << c.name;
  }
  // Item id 0 gives 0.
  EXPECT_EQ(IsUniqueItemOwned(0), 0) << "empty slots are not an item";
}

}  // namespace

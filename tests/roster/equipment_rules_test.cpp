/*
 * Checks StoreItem in its equipment mode and UnequipItem. Putting an item on the hero moves a
 * clashing worn item, either a second armour or hands over 2, into the country's storehouse, or
 * into the division's slots when he is on the map; a full store keeps everything where it was.
 * SetUp fills the item tables through SetUpItems and makes the hero sovereign of the country at
 * level 1. Wear copies templates into worn slots in order, and Put passes a copy of an item's name
 * and its template to StoreItem.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kCountry = 3;
constexpr int kHero = 20;
// Items: 1 sword (1 hand), 2 great sword (2 hands), 3 bow (2 hands),
// 4 armour, 5 shield, 6 ring (no hands), 7 dagger (1 hand).
void SetUpItems() {
  // Indexed by item id; the dagger shares the sword's type 1, and the bow needs two hands like the
  // great sword.
  const int types[8] = {0, 1, 2, 5, 10, 11, 12, 1};
  const int hands[8] = {0, 1, 2, 2, 0, 1, 0, 1};
  for (int i = 1; i < 8; i++) {
    ItemDefinitions[i].Type = types[i];
    ItemDefinitions[i].Hands = hands[i];
    ItemTemplates[i].ItemId = i;
  }
}

class EquipmentRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    SetUpItems();
    Countries[kCountry].Sovereign = kHero;
    CharacterProfiles[kHero].PersonalId = 900;
    CharacterStates[kHero].Status = 1;
    CharacterStates[kHero].Country = kCountry;
    CharacterStates[kHero].Level = 1;
    RecountCountryResources(0);
  }
  static void Wear(std::initializer_list<int> items) {
    int slot = 0;
    for (int item : items) CharacterEquipmentSets[kHero].Slots[slot++] = ItemTemplates[item];
  }
  static int Worn(int slot) { return CharacterEquipmentSets[kHero].Slots[slot].ItemId; }
  static int Stored(int slot) { return Storehouses[kCountry].Slots[slot].ItemId; }
  // In SecondArmourTakesTheFirstOff this returns 1, the worn slot the new armour ends up in.
  static int Put(int item) {
    ItemName name = ItemNames[item];
    return StoreItem(kHero, kStoreEquipment, &name, &ItemTemplates[item]);
  }
};

TEST_F(EquipmentRulesTest, SecondArmourTakesTheFirstOff) {
  // Armour in slot 0 and ring in slot 2; the new armour lands in free slot 1 and the old one goes
  // to storehouse slot 0.
  Wear({4, 0, 6});
  EXPECT_EQ(Put(4), 1);
  EXPECT_EQ(Worn(0), 0);
  EXPECT_EQ(Worn(1), 4);
  EXPECT_EQ(Stored(0), 4);
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentRulesTest, TwoHandsPushOutFromTheLastSlotDown) {
  // Sword and dagger plus the great sword make 4 hands against 2, so slot 2 and then slot 1 are
  // emptied into storehouse slots 0 and 1.
  Wear({0, 1, 7, 6});
  EXPECT_EQ(Put(2), 0);
  EXPECT_EQ(Worn(0), 2);
  EXPECT_EQ(Worn(1), 0);
  EXPECT_EQ(Worn(2), 0);
  EXPECT_EQ(Worn(3), 6) << "a ring has no hands";
  EXPECT_EQ(Stored(0), 7) << "slot 2 went first";
  EXPECT_EQ(Stored(1), 1);
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentRulesTest, SkillFortySevenLightensBowsAndGuns) {
  Wear({0, 1});
  CharacterProfiles[kHero].EquippedSkills[0] = 47;
  EXPECT_EQ(Put(3), 0);
  EXPECT_EQ(Worn(1), 1) << "1 + 1 hands: nothing pushed out";
  EXPECT_EQ(Stored(0), 0);

  // Worn set and skill cleared, so the same put is repeated without skill 47.
  CharacterEquipmentSets[kHero] = {};
  CharacterProfiles[kHero].EquippedSkills[0] = 0;
  Wear({0, 1});
  EXPECT_EQ(Put(3), 0);
  EXPECT_EQ(Worn(1), 0) << "2 + 1 hands: the sword goes";
  EXPECT_EQ(Stored(0), 1);
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentRulesTest, OnTheFieldItemsGoToTheDivision) {
  // Division 8 on map cell 700, linked both ways, with the hero at status 2 on the map, so
  // pushed-out items go to division slots.
  Divisions[8].Members[0] = kHero;
  Divisions[8].Country = kCountry;
  Divisions[8].Status = 2;
  Divisions[8].Cell = 700;
  MapCells[700].Division = 8;
  CharacterStates[kHero].Division = 8;
  CharacterStates[kHero].Status = 2;
  RecountCountryResources(0);
  Wear({0, 1, 7});
  EXPECT_EQ(Put(2), 0);
  EXPECT_EQ(DivisionItemSets[8].Slots[0].ItemId, 7);
  EXPECT_EQ(DivisionItemSets[8].Slots[1].ItemId, 1);
  EXPECT_EQ(Stored(0), 0);
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentRulesTest, NoRoomKeepsTheItems) {
  // Only ItemIds are set, filling every used storehouse slot so nothing can be put away.
  for (int s = 0; s < kStorehouseUsedSlots; s++) Storehouses[kCountry].Slots[s].ItemId = 6;
  Wear({4, 0, 7, 1});
  EXPECT_EQ(UnequipItem(kHero, 0), 0);
  EXPECT_EQ(Worn(0), 4);
  CharacterEquipmentSets[kHero].Slots[0] = {};
  EXPECT_EQ(Put(2), 0);
  EXPECT_EQ(Worn(2), 7);
  EXPECT_EQ(Worn(3), 1) << "the hands stay above 2 when nothing can go";

  // Freeing slot 40 lets UnequipItem succeed; the worn slot's name becomes item 0's name.
  Storehouses[kCountry].Slots[40].ItemId = 0;
  EXPECT_EQ(UnequipItem(kHero, 3), 1);
  EXPECT_EQ(Stored(40), 1);
  EXPECT_EQ(Worn(3), 0);
  EXPECT_STREQ(CharacterEquipmentNameSets[kHero].Names[3].Text, ItemNames[0].Text);
  EXPECT_EQ(UnequipItem(kHero, 3), 0) << "an empty slot has nothing to put away";
  EXPECT_WORLD_VALID();
}

}  // namespace

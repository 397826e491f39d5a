/*
 * Checks the equipment-change rules for a hero who is sovereign of one country. It covers
 * CanEquipItem's grade, level, owner and class-group checks, EquipItem's swaps with storehouse and
 * division slots, and the hand-count push-outs. It also covers NeedsFreeSlotToEquip's room checks,
 * the rows BuildEquipCandidates writes, and SetEquippedSkill refusing or moving gear when a skill
 * change would leave an item unwearable. Before each test the fixture fills the shared item,
 * class, country and character tables and routes notices into gNotice. Helpers copy item templates
 * into worn or storehouse slots and read item ids back. Looping tests either undo their edits or
 * reset the world and rerun SetUp, because the tables are shared.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>

#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "roster/equipment_rules.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Row ids in the shared world tables for the hero's country, the hero, his class and the division
// PutIntoDivision builds.
constexpr int kCountry = 4;
constexpr int kHero = 30;
constexpr int kClass = 5;
constexpr int kDivision = 12;

// Items: 1 sword (1 hand), 2 great sword (2 hands), 3 bow (2 hands),
// 4 armour, 5 shield, 6 ring (no hands), 7 spear of grade A (1 hand),
// 8 armour of grade B, 9 charm (other), 10 gun (2 hands).
struct ItemRow {
  int type, hands, grade;
};
// Indexed by item id, so row 0 stays empty and SetUp copies rows 1 to 10; only item 7 (grade 3)
// and item 8 (grade 2) carry a grade.
constexpr ItemRow kItems[] = {{0, 0, 0},  {1, 1, 0}, {2, 2, 0},  {5, 2, 0},  {10, 0, 0}, {11, 1, 0},
                              {12, 0, 0}, {3, 1, 3}, {10, 0, 2}, {13, 0, 0}, {6, 2, 0}};

// Last notice text seen through NoticeHook; SetUp clears it and
// SkillRemovalMovesTheSpearOutOrIsRefused compares it with the expected message.
std::string gNotice;
void CaptureNotice(const char* text) { gNotice = text; }

class EquipmentChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    for (int i = 1; i < static_cast<int>(std::size(kItems)); i++) {
      ItemDefinitions[i].Type = kItems[i].type;
      ItemDefinitions[i].Hands = kItems[i].hands;
      ItemDefinitions[i].Grade = kItems[i].grade;
      ItemTemplates[i].ItemId = i;
      SetFieldText(ItemNames[i].Text, sizeof ItemNames[i].Text, "item");
    }
    // Every weapon grade and the armour grade of the class are 1, so the grade-0 items pass while
    // items 7 and 8 are refused unless a matching mastery skill is set.
    for (int t = 0; t < 7; t++) ClassDefinitions[kClass].WeaponGrades[t] = 1;
    ClassDefinitions[kClass].ArmourGrade = 1;
    Countries[kCountry].Sovereign = kHero;
    // 900 is the ExclusiveOwner value the "made for him" case expects to match; 901 does not.
    CharacterProfiles[kHero].PersonalId = 900;
    CharacterStates[kHero].Status = 1;
    CharacterStates[kHero].Country = kCountry;
    CharacterStates[kHero].Level = 5;
    CharacterStates[kHero].Class = kClass;
    // Recounted once the sovereign and hero are placed; PutIntoDivision recounts again after
    // changing the hero's status.
    RecountCountryResources(0);
    gNotice.clear();
    // Notices go through NoticeHook into gNotice until TearDown clears the hook.
    NoticeHook = CaptureNotice;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    // CandidatesOfBaseAndDivision switches quest mode on; it is set back to 0 here.
    ScenarioState.QuestMode = 0;
  }
  // Copies templates into worn slots 0, 1, ... in list order, so Wear({0, 4}) leaves slot 0 empty
  // and puts armour in slot 1; slots past the list keep their contents.
  static void Wear(std::initializer_list<int> items) {
    int slot = 0;
    for (int item : items) CharacterEquipmentSets[kHero].Slots[slot++] = ItemTemplates[item];
  }
  static int Worn(int slot) { return CharacterEquipmentSets[kHero].Slots[slot].ItemId; }
  static int Stored(int slot) { return Storehouses[kCountry].Slots[slot].ItemId; }
  static void Store(int slot, int item) { Storehouses[kCountry].Slots[slot] = ItemTemplates[item]; }
  static void FillStorehouse(int item) {
    for (int s = 0; s < kStorehouseUsedSlots; s++) Store(s, item);
  }
  // One buffer of kItemListCapacity rows shared by every call, so each count reads what the latest
  // BuildEquipCandidates call left in it.
  static ListEntry* CandidateRows() {
    static ListEntry rows[kItemListCapacity];
    return rows;
  }
  // Links hero and division both ways (member list, map cell 900 and the hero's Division) and sets
  // both statuses to 2, the on-map state in which the cases use division slots in place of the
  // storehouse.
  static void PutIntoDivision() {
    Divisions[kDivision].Members[0] = kHero;
    Divisions[kDivision].Country = kCountry;
    Divisions[kDivision].Status = 2;
    Divisions[kDivision].Cell = 900;
    MapCells[900].Division = kDivision;
    CharacterStates[kHero].Division = kDivision;
    CharacterStates[kHero].Status = 2;
    RecountCountryResources(0);
  }
};

TEST_F(EquipmentChangeTest, CanEquipItemChecksGradeLevelOwnerAndGroup) {
  struct Case {
    const char* what;
    int item, requiredLevel, owner, group, classGroup, skill, expected;
  };
  const Case cases[] = {
      {"grade C item, class grade C", 1, 0, 0, 0, 0, 0, 1},
      {"grade A spear, class grade C", 7, 0, 0, 0, 0, 0, 0},
      {"grade A spear with the spear mastery", 7, 0, 0, 0, 0, 9, 1},
      {"grade A spear with the sword mastery", 7, 0, 0, 0, 0, 7, 0},
      {"grade B armour, class grade C", 8, 0, 0, 0, 0, 0, 0},
      {"grade B armour with the armour mastery", 8, 0, 0, 0, 0, kSkillArmourMastery, 1},
      {"level 5 against Lv 6", 1, 6, 0, 0, 0, 0, 0},
      {"level 5 against Lv 5", 1, 5, 0, 0, 0, 0, 1},
      {"made for him", 1, 0, 900, 0, 0, 0, 1},
      {"made for another", 1, 0, 901, 0, 0, 0, 0},
      {"exclusive to his class", 1, 0, 0, kClass, 0, 0, 1},
      {"exclusive to another class", 1, 0, 0, 77, 0, 0, 0},
      {"exclusive to his class group", 1, 0, 0, 77, 77, 0, 1},
      {"other items have no grade", 9, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes the item's level and class limits, the class's group 1 and skill slot 2.
    // The two item fields are put back at the end of the loop because later cases reuse items 1
    // and 7, while the group and skill are overwritten by every case anyway.
    ItemDefinitions[c.item].RequiredLevel = c.requiredLevel;
    ItemDefinitions[c.item].ClassRestriction = c.group;
    ClassDefinitions[kClass].ExclusiveGroups[1] = c.classGroup;
    CharacterProfiles[kHero].EquippedSkills[2] = c.skill;
    // A copy, so setting ExclusiveOwner leaves the shared template that other cases and tests use
    // unchanged.
    ItemRecord item = ItemTemplates[c.item];
    item.ExclusiveOwner = c.owner;
    EXPECT_EQ(CanEquipItem(kHero, item), c.expected);
    ItemDefinitions[c.item].RequiredLevel = 0;
    ItemDefinitions[c.item].ClassRestriction = 0;
  }
}

TEST_F(EquipmentChangeTest, LevelNineAgainstLvTenAndNine) {
  CharacterStates[kHero].Level = 9;
  for (int lv : {10, 9}) {
    ItemDefinitions[1].RequiredLevel = lv;
    // Level 9 passes Lv 9 but not Lv 10, the same boundary as the level 5 cases.
    EXPECT_EQ(CanEquipItem(kHero, ItemTemplates[1]), lv <= 9 ? 1 : 0) << "Lv " << lv;
  }
  EXPECT_EQ(CanEquipItem(kHero, ItemRecord{}), 0) << "an empty record is nothing to equip";
}

TEST_F(EquipmentChangeTest, SwapWithTheStorehouseKeepsBothItems) {
  Wear({1});
  // At values 41 and 77 tag the two records, so the test can see the whole record cross over and
  // not just the item id.
  CharacterEquipmentSets[kHero].Slots[0].At = 41;
  Store(3, 7);
  Storehouses[kCountry].Slots[3].At = 77;
  SetFieldText(StorehouseItemNames[kCountry].Names[3].Text, 32, "spear");
  // Worn slot 0 trades places with storehouse slot 3, and the stored name moves into the hero's
  // name set.
  EquipItem(kHero, 0, kCountry, 3, kItemSourceStorehouse);
  EXPECT_EQ(Worn(0), 7);
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[0].At, 77);
  EXPECT_STREQ(CharacterEquipmentNameSets[kHero].Names[0].Text, "spear");
  EXPECT_EQ(Stored(3), 1);
  EXPECT_EQ(Storehouses[kCountry].Slots[3].At, 41);
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentChangeTest, SwapWithTheDivisionItems) {
  PutIntoDivision();
  // Slot 0 is empty and armour 4 is in slot 1; equipping armour 8 into slot 0 would leave two
  // armours, so armour 4 moves to free division slot 0 while the empty record goes to slot 6.
  Wear({0, 4});
  DivisionItemSets[kDivision].Slots[6] = ItemTemplates[8];
  EquipItem(kHero, 0, kDivision, 6, kItemSourceDivision);
  EXPECT_EQ(Worn(0), 8);
  EXPECT_EQ(Worn(1), 0) << "a second armour comes off";
  EXPECT_EQ(DivisionItemSets[kDivision].Slots[6].ItemId, 0) << "the empty slot went back";
  EXPECT_EQ(DivisionItemSets[kDivision].Slots[0].ItemId, 4) << "the first armour went here";
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentChangeTest, BadSwapSourcesChangeNothing) {
  Wear({1});
  Store(0, 7);
  // Each row gives an owner, slot or source the call must turn down: owner 0, slot -1 or 100,
  // owner 10 that was never set up, owner 1500, or source 5.
  const struct {
    int owner, slot, source;
  } cases[] = {{0, 0, 2},          {kCountry, -1, 2}, {kCountry, 100, 2},
               {kDivision, 10, 3}, {1500, 0, 3},      {kCountry, 0, 5}};
  for (const auto& c : cases) {
    EquipItem(kHero, 0, c.owner, c.slot, c.source);
    // After every rejected call, worn slot 0 still holds the sword and storehouse slot 0 still
    // holds the spear.
    EXPECT_EQ(Worn(0), 1) << c.owner << " " << c.slot << " " << c.source;
  }
  EXPECT_EQ(Stored(0), 7);
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentChangeTest, TwoHandsIntoSlotZeroPushOutSlotTwoThenOne) {
  // Hands: great sword 2 + sword 1 + sword 1 = 4 against a limit of 2, so both swords must come
  // off, while the ring, with no hands, stays.
  Wear({0, 1, 1, 6});
  Store(0, 2);
  EquipItem(kHero, 0, kCountry, 0, kItemSourceStorehouse);
  EXPECT_EQ(Worn(0), 2);
  EXPECT_EQ(Worn(1), 0);
  EXPECT_EQ(Worn(2), 0);
  EXPECT_EQ(Worn(3), 6);
  // Slot 0 of the storehouse took the empty slot 0 back; slot 2's sword
  // went first into slot 0, slot 1's next.
  EXPECT_EQ(Stored(0), 1);
  EXPECT_EQ(Stored(1), 1);
  EXPECT_EQ(Stored(2), 0);
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentChangeTest, BowWithAndWithoutTheLightDraw) {
  // With skill 47 in skill slot 0, the bow's load is 1 + 1 and the sword stays. Without it the
  // load is 2 + 1, and the sword goes to storehouse slot 0, which the swap has just emptied.
  for (int skill : {47, 0}) {
    SCOPED_TRACE(skill);
    // The world and fixture are rebuilt on each pass so the first pass's swap does not carry over.
    ResetWorldForTest();
    SetUp();
    CharacterProfiles[kHero].EquippedSkills[0] = skill;
    Wear({0, 1});
    Store(0, 3);
    EquipItem(kHero, 0, kCountry, 0, kItemSourceStorehouse);
    EXPECT_EQ(Worn(0), 3);
    EXPECT_EQ(Worn(1), skill == 47 ? 1 : 0);
    EXPECT_EQ(Stored(0), skill == 47 ? 0 : 1);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(EquipmentChangeTest, NeedsFreeSlotToEquip) {
  struct Case {
    const char* what;
    int slots[4];
    int item, freeSlots, status, expected;
  };
  // Expected 1 means there isn't room: more items must come off than there are free slots to take
  // them. For example, "four hands, one free slot" pushes out two swords but has one slot.
  // freeSlots empties that many slots of an otherwise full storehouse.
  const Case cases[] = {
      {"no hands need nothing", {1, 1, 0, 0}, 6, 0, 1, 0},
      {"two hands in all", {0, 1, 0, 0}, 1, 0, 1, 0},
      {"the slot's own item does not count", {2, 0, 0, 0}, 2, 0, 1, 0},
      {"three hands, storehouse full", {0, 1, 0, 0}, 2, 0, 1, 1},
      {"three hands, one free slot", {0, 1, 0, 0}, 2, 1, 1, 0},
      {"four hands, one free slot", {0, 1, 1, 0}, 2, 1, 1, 1},
      {"four hands, two free slots", {0, 1, 1, 0}, 2, 2, 1, 0},
      {"on the map the division's slots count", {0, 1, 0, 0}, 2, 5, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorldForTest();
    SetUp();
    // On the map the division's slots are filled too, so the five free storehouse slots do not
    // help.
    if (c.status == 2) {
      PutIntoDivision();
      for (int d = 0; d < kDivisionUsedItemSlots; d++)
        DivisionItemSets[kDivision].Slots[d] = ItemTemplates[9];
    }
    FillStorehouse(9);
    for (int s = 0; s < c.freeSlots; s++) Storehouses[kCountry].Slots[s] = {};
    Wear({c.slots[0], c.slots[1], c.slots[2], c.slots[3]});
    EXPECT_EQ(NeedsFreeSlotToEquip(kHero, 0, c.item), c.expected);
  }
  // With country 0 and the last case's gear still worn, the great sword is refused.
  CharacterStates[kHero].Country = 0;
  EXPECT_EQ(NeedsFreeSlotToEquip(kHero, 0, 2), 1) << "no country: nowhere to put things";
}

TEST_F(EquipmentChangeTest, CandidatesOfBaseAndDivision) {
  // Swords at storehouse slots 0, 19, 20 and 60 and the grade-A spear at 5, so items sit both
  // inside and outside the quest-mode range.
  for (int s : {0, 5, 19, 20, 60}) Store(s, s == 5 ? 7 : 1);
  BuildEquipCandidates(kHero, 0, CandidateRows());
  EXPECT_EQ(CountListEntries(CandidateRows(), kItemListCapacity), 5);
  int greyed = 0;
  for (int i = 0; i < 5; i++) {
    // Columns 0 to 4 hold item id, state, source, slot and owner; state 2 marks an item the hero
    // can't equip.
    EXPECT_EQ(CandidateRows()[i][2], kItemSourceStorehouse);
    EXPECT_EQ(CandidateRows()[i][4], kCountry);
    const int slot = CandidateRows()[i][3];
    EXPECT_EQ(Stored(slot), CandidateRows()[i][0]) << "the entry names its slot";
    if (CandidateRows()[i][1] == 2) {
      greyed++;
      EXPECT_EQ(CandidateRows()[i][0], 7) << "the grade-A spear is greyed";
    }
  }
  EXPECT_EQ(greyed, 1);

  // Slots 20 and 60 hold items here, so getting five rows in quest mode shows those items are not
  // simply dropped.
  ScenarioState.QuestMode = 1;
  BuildEquipCandidates(kHero, 0, CandidateRows());
  EXPECT_EQ(CountListEntries(CandidateRows(), kItemListCapacity), 5)
      << "compacted first, the five fit into slots 0..19";
  // Thirty swords fill slots 0 to 29; the list stops at 20 rows and every listed slot is below 20.
  for (int s = 0; s < 30; s++) Store(s, 1);
  BuildEquipCandidates(kHero, 0, CandidateRows());
  EXPECT_EQ(CountListEntries(CandidateRows(), kItemListCapacity), 20)
      << "the quest mode offers storehouse slots 0..19 only";
  for (int i = 0; i < 20; i++) EXPECT_LT(CandidateRows()[i][3], 20);
}

TEST_F(EquipmentChangeTest, CommonsTakeOtherItemsFromTheStorehouseAndAccessoriesFromTheDivision) {
  // With Kind 3, the storehouse's charm (item 9, type "other") is usable and the ring is greyed.
  CharacterProfiles[kHero].Kind = 3;
  Store(0, 6);
  Store(1, 9);
  BuildEquipCandidates(kHero, 0, CandidateRows());
  for (int i = 0; i < 2; i++)
    EXPECT_EQ(CandidateRows()[i][1], CandidateRows()[i][0] == 9 ? 0 : 2) << CandidateRows()[i][0];
  // Once the hero is on the map only division slots are listed; there the ring is usable and the
  // sword is greyed.
  PutIntoDivision();
  DivisionItemSets[kDivision].Slots[0] = ItemTemplates[6];
  DivisionItemSets[kDivision].Slots[1] = ItemTemplates[1];
  BuildEquipCandidates(kHero, 0, CandidateRows());
  ASSERT_EQ(CountListEntries(CandidateRows(), kItemListCapacity), 2) << "no storehouse on the map";
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(CandidateRows()[i][2], kItemSourceDivision);
    EXPECT_EQ(CandidateRows()[i][1], CandidateRows()[i][0] == 6 ? 0 : 2) << CandidateRows()[i][0];
  }
}

TEST_F(EquipmentChangeTest, SkillRemovalMovesTheSpearOutOrIsRefused) {
  CharacterProfiles[kHero].EquippedSkills[1] = 9;  // spear mastery
  Wear({7, 4});
  // With the storehouse full, dropping the spear mastery would leave the grade-A spear unwearable
  // and with nowhere to go. The call returns 0, keeps the skill and raises the notice asking for
  // storehouse room.
  FillStorehouse(9);
  EXPECT_EQ(SetEquippedSkill(kHero, 1, 0), 0);
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[1], 9) << "the slot keeps its skill";
  EXPECT_EQ(Worn(0), 7);
  EXPECT_EQ(gNotice, "このスキルをセットするには倉庫の空きが必要です。");

  gNotice.clear();
  // One free slot, 50, is enough: the spear goes there, the skill slot clears and no notice is
  // raised.
  Storehouses[kCountry].Slots[50] = {};
  EXPECT_EQ(SetEquippedSkill(kHero, 1, 0), 1);
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[1], 0);
  EXPECT_EQ(Worn(0), 0);
  EXPECT_EQ(Worn(1), 4) << "the armour he can still wear stays";
  EXPECT_EQ(Stored(50), 7);
  EXPECT_TRUE(gNotice.empty());
  EXPECT_WORLD_VALID();
}

TEST_F(EquipmentChangeTest, LosingTheLightDrawFreesTheBowsHands) {
  // The gun in slot 0 and the sword in slot 1 fit only while skill 47 is set; losing it makes 2 +
  // 1 hands.
  CharacterProfiles[kHero].EquippedSkills[3] = 47;
  Wear({10, 1});
  FillStorehouse(9);
  EXPECT_EQ(SetEquippedSkill(kHero, 3, 0), 0) << "the sword has nowhere to go";
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[3], 47);
  Storehouses[kCountry].Slots[7] = {};
  // With storehouse slot 7 free, replacing 47 by skill 5 moves the sword there and keeps the gun.
  EXPECT_EQ(SetEquippedSkill(kHero, 3, 5), 1);
  EXPECT_EQ(Worn(0), 10);
  EXPECT_EQ(Worn(1), 0);
  EXPECT_EQ(Stored(7), 1);
  EXPECT_WORLD_VALID();
}

}  // namespace

// The modification rules: offered options, prices, materials and applying
// one where the item lies.
#include "strategy/modification.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/storehouse.h"
#include "platform/headless.h"
#include "strategy/modification_screen.h"
#include "tests/strategy/economy_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class ModificationTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // Item 30: a sword (level 8, price 2000, At 60); 31: armour (Df 90, MD 20, SD 3); 32: a staff.
    DefineItem(30, 1, 8, 2000);
    ItemTemplates[30].At = 60;
    DefineItem(31, 10, 2, 1000);
    ItemTemplates[31].At = 0;
    ItemTemplates[31].Df = 90;
    ItemTemplates[31].MD = 20;
    ItemTemplates[31].SD = 3;
    DefineItem(32, 7, 1, 400);
    ItemTemplates[32].At = 100;
    ItemDefinitions[31].ModMaterialKind = 1;
    for (int f = 0; f < 5; f++) Countries[1].TechLevels[f] = 80;
    Countries[1].Fund = 1000000;
    for (int m = 0; m < 30; m++) MaterialStocks[1].Amounts[m] = 5;
  }
  // The item in storehouse slot 0 of country 1 (or equipment slot 0 of the sovereign).
  ModificationSource Place(int item, int kind) {
    ModificationSource s = {};
    if (kind == kModifyStorehouse) {
      ClearItem(&StorehouseItemNames[1].Names[0], &Storehouses[1].Slots[0]);
      AddItemToStorehouse(1, &ItemNames[item], &ItemTemplates[item]);
      s.Holder = 1;
    } else {
      std::memcpy(&CharacterEquipmentSets[1].Slots[0], &ItemTemplates[item],
                  kItemRecordCopiedBytes);
      CharacterEquipmentNameSets[1].Names[0] = ItemNames[item];
      s.Holder = 1;
    }
    return s;
  }
  static std::string Offered(const ItemRecord& item, int kind) {
    char names[kModificationOptionCount][kModificationNameBytes];
    int32_t flags[kModificationOptionCount];
    BuildModificationOptions(names, flags, &item, kind);
    std::string out;
    for (int n = 1; n < kModificationOptionCount; n++) {
      EXPECT_EQ(flags[n] == 1, std::strcmp(names[n], "0") != 0) << n;
      if (flags[n]) out += std::to_string(n) + " ";
    }
    return out;
  }
};

TEST_F(ModificationTest, OfferedOptionsFollowTypeTechnologyCapsAndSource) {
  struct Case {
    const char* what;
    int item, kind, magic, melee, at, exKind, exAmount, owner, granted;
    const char* want;
  };
  // Sword At cap: 60 / 3 + 80 * 150 / 100 + 40 = 180.
  const Case cases[] = {
      {"sword in the storehouse", 30, 1, 80, 80, 60, 0, 0, 0, 0, "1 2 5 11 "},
      {"equipped: dedication too", 30, 0, 80, 80, 60, 0, 0, 0, 0, "1 2 5 10 11 "},
      {"at the cap still boosted", 30, 1, 80, 80, 180, 0, 0, 0, 0, "1 2 5 11 "},
      {"above the cap", 30, 1, 80, 80, 181, 0, 0, 0, 0, "1 5 11 "},
      {"999", 30, 1, 80, 2000, 999, 0, 0, 0, 0, "1 5 11 "},
      {"magic 49: no Ex", 30, 1, 49, 80, 60, 0, 0, 0, 0, "1 2 11 "},
      {"an Ex below its cap", 30, 1, 80, 80, 60, 13, 10, 0, 0, "1 2 5 6 11 "},
      {"an Ex at its cap", 30, 1, 80, 80, 60, 13, 50, 0, 0, "1 2 5 11 "},
      {"dedicated already", 30, 0, 80, 80, 60, 0, 0, 7, 0, "1 2 5 11 "},
      {"melee 29: no dedication", 30, 0, 80, 29, 60, 0, 0, 0, 0, "1 2 5 11 "},
      {"granted: no reset", 30, 1, 80, 80, 60, 0, 0, 0, 1, "1 2 5 "},
      {"armour", 31, 1, 80, 80, 0, 0, 0, 0, 0, "1 3 4 7 11 "},
      {"armour, magic 29", 31, 1, 29, 80, 0, 0, 0, 0, 0, "1 3 11 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Countries[1].TechLevels[2] = c.magic;
    Countries[1].TechLevels[0] = c.melee;
    ItemRecord item = ItemTemplates[c.item];
    if (c.at) item.At = c.at;
    item.ExKind = c.exKind;
    item.ExAmount = c.exAmount;
    item.ExclusiveOwner = c.owner;
    item.Granted = c.granted;
    EXPECT_EQ(Offered(item, c.kind), c.want);
  }
  // Ex change label once the item has an effect.
  Countries[1].TechLevels[2] = 80;
  char names[kModificationOptionCount][kModificationNameBytes];
  int32_t flags[kModificationOptionCount];
  ItemRecord item = ItemTemplates[30];
  item.ExKind = 1;
  BuildModificationOptions(names, flags, &item, 1);
  EXPECT_STREQ(names[5], "Ｅｘ変更");
}

TEST_F(ModificationTest, PricesAndMaterials) {
  struct Case {
    int option, upgrades, other, quest, level, kind;
    int cost, material;
  };
  // Price 2000: P / 20 = 100.
  const Case cases[] = {
      {1, 0, 0, 0, 8, 0, 0, 0},
      {2, 0, 0, 0, 8, 0, 600, 1},
      {2, 2, 0, 0, 8, 0, 1800, 1},
      {2, 3, 0, 0, 8, 0, 2400, 18},
      {4, 0, 2, 0, 8, 0, 2100, 22},
      {5, 0, 0, 0, 8, 14, 5500, 11},
      {6, 0, 1, 0, 8, 0, 2200, 10},
      {10, 0, 0, 0, 8, 0, 6000, 0},
      {11, 5, 5, 0, 8, 0, 0, 0},
      {2, 3, 0, 1, 8, 0, 3000, 0},
      {5, 0, 0, 1, 8, 14, 6875, 0},
      // The Df boost prices and takes materials as the At boost; the SD boost
      // as the Ex-amount boost, with the sealing stone.
      {3, 0, 0, 0, 8, 0, 600, 1},
      {3, 2, 0, 0, 8, 0, 1800, 1},
      {3, 3, 0, 0, 8, 0, 2400, 18},
      {3, 1, 4, 1, 8, 0, 1500, 0},
      {7, 0, 0, 0, 8, 0, 1100, 22},
      {7, 0, 2, 0, 8, 0, 3300, 22},
      {7, 3, 1, 1, 8, 0, 2750, 0},
      {6, 0, 0, 0, 8, 0, 1100, 10},
      {4, 0, 0, 1, 8, 0, 875, 0},
      {10, 0, 0, 1, 8, 0, 7500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option * 100 + c.upgrades * 10 + c.quest);
    ScenarioState.QuestMode = c.quest;
    ItemDefinitions[30].Level = c.level;
    ItemRecord item = ItemTemplates[30];
    item.AtDfUpgrades = c.upgrades;
    item.OtherUpgrades = c.other;
    item.ExKind = 13;
    EXPECT_EQ(GetModificationCost(&item, c.option), c.cost);
    EXPECT_EQ(GetModificationMaterial(&item, c.option, c.kind), c.material);
  }
  ScenarioState.QuestMode = 0;
  // The boost material of each kind, below and above n = 10, for both boosts.
  struct Boost {
    int kind, basic, advanced;
  };
  const Boost boosts[] = {{0, 1, 18}, {1, 4, 19}, {2, 3, 20}, {3, 2, 21}, {4, 0, 0}};
  for (const Boost& b : boosts) {
    SCOPED_TRACE(b.kind);
    ItemDefinitions[30].Level = 8;
    ItemDefinitions[30].ModMaterialKind = b.kind;
    ItemRecord item = ItemTemplates[30];
    for (int option : {2, 3}) {
      item.AtDfUpgrades = 2;
      EXPECT_EQ(GetModificationMaterial(&item, option, 0), b.basic) << option;
      item.AtDfUpgrades = 3;
      EXPECT_EQ(GetModificationMaterial(&item, option, 0), b.advanced) << option;
    }
  }
  ItemDefinitions[30].ModMaterialKind = 0;
}

TEST_F(ModificationTest, ApplyWritesBackPaysAndChangesNothingWhenUncovered) {
  ModificationSource s = Place(30, kModifyStorehouse);
  ItemName name = StorehouseItemNames[1].Names[0];
  ItemRecord item = Storehouses[1].Slots[0];
  ASSERT_EQ(ApplyModification(&name, &item, &s, 2, kModifyStorehouse), 1);
  EXPECT_EQ(Storehouses[1].Slots[0].At, 62);
  EXPECT_EQ(Storehouses[1].Slots[0].AtDfUpgrades, 1);
  EXPECT_EQ(Countries[1].Fund, 1000000 - 600);
  EXPECT_EQ(MaterialStocks[1].Amounts[1], 4);
  EXPECT_EQ(SoundsPlayed(), 1);
  // No iron left: nothing changes.
  MaterialStocks[1].Amounts[1] = 0;
  EXPECT_EQ(ApplyModification(&name, &item, &s, 2, kModifyStorehouse), 0);
  EXPECT_EQ(Storehouses[1].Slots[0].At, 62);
  EXPECT_EQ(Countries[1].Fund, 1000000 - 600);
  // Fund one short of the Ex price: nothing.
  Countries[1].Fund = 5499;
  s.ExKind = 13;
  EXPECT_EQ(ApplyModification(&name, &item, &s, 5, kModifyStorehouse), 0);
  EXPECT_EQ(Storehouses[1].Slots[0].ExKind, 0);
  Countries[1].Fund = 5500;
  EXPECT_EQ(ApplyModification(&name, &item, &s, 5, kModifyStorehouse), 1);
  EXPECT_EQ(Storehouses[1].Slots[0].ExKind, 13);
  EXPECT_EQ(Storehouses[1].Slots[0].ExAmount, 10);
  // The same kind again is refused; a bad slot is refused.
  Countries[1].Fund = 100000;
  EXPECT_EQ(ApplyModification(&name, &item, &s, 5, kModifyStorehouse), 0);
  ModificationSource bad = s;
  bad.Slot = 100;
  EXPECT_EQ(ApplyModification(&name, &item, &bad, 6, kModifyStorehouse), 0);
  // Reset: the initial record and name, for nothing.
  int fund = Countries[1].Fund;
  EXPECT_EQ(ApplyModification(&name, &item, &s, 11, kModifyStorehouse), 1);
  EXPECT_EQ(std::memcmp(&Storehouses[1].Slots[0], &ItemTemplates[30], kItemRecordCopiedBytes), 0);
  EXPECT_EQ(Countries[1].Fund, fund);
  EXPECT_WORLD_VALID();
}

TEST_F(ModificationTest, DedicationBonusesAndTheCaps) {
  struct Case {
    int item;
    int at, df, md, sd, mag;
  };
  // Staff At 100: + 100 / 8; sword At 60: + 10; armour Df 90: + 11, MD 20: + 10.
  const Case cases[] = {{32, 112, 0, 10, 5, 1}, {30, 70, 0, 10, 5, 0}, {31, 0, 101, 30, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ModificationSource s = Place(c.item, kModifyEquipment);
    ItemName name = CharacterEquipmentNameSets[1].Names[0];
    ItemRecord item = CharacterEquipmentSets[1].Slots[0];
    ASSERT_EQ(ApplyModification(&name, &item, &s, 10, kModifyEquipment), 1);
    const ItemRecord& r = CharacterEquipmentSets[1].Slots[0];
    EXPECT_EQ(r.At, c.at);
    EXPECT_EQ(r.Df, c.df);
    EXPECT_EQ(r.MD, c.md);
    EXPECT_EQ(r.SD, c.sd);
    EXPECT_EQ(r.Mag, c.mag);
    EXPECT_EQ(r.ExclusiveOwner, CharacterProfiles[1].PersonalId);
    // Only once.
    EXPECT_EQ(ApplyModification(&name, &item, &s, 10, kModifyEquipment), 0);
  }
  // A boost at 998 stops at 999 and is then no longer offered.
  Countries[1].TechLevels[0] = 2000;
  ModificationSource s = Place(30, kModifyStorehouse);
  ItemName name = StorehouseItemNames[1].Names[0];
  ItemRecord item = Storehouses[1].Slots[0];
  item.At = 998;
  ASSERT_EQ(ApplyModification(&name, &item, &s, 2, kModifyStorehouse), 1);
  EXPECT_EQ(Storehouses[1].Slots[0].At, 999);
  EXPECT_EQ(ApplyModification(&name, &item, &s, 2, kModifyStorehouse), 0);
}

}  // namespace

namespace {

// The equipment picker of a character chosen in the list: cancelling his
// item list shows the character list again, cancelling that leaves the
// picker; the third right click closes the screen.
TEST_F(ModificationTest, CancelledItemListChoosesTheCharacterAgain) {
  Place(30, kModifyEquipment);
  SetHeadlessScript(
      Script("click 40 200\nframes 3\nclick 40 190\nframes 3\nclick 30 35\nframes 3\n"
             "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\n"));
  SetHeadlessKeepOpen(0);
  RunModificationScreen();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_TRUE(IsHeadlessScriptDone());
  EXPECT_WORLD_VALID();
}

TEST_F(ModificationTest, ScreenBoostsAStorehouseWeaponTwice) {
  Place(30, kModifyStorehouse);
  // Pop-ups centre on the pointer: "倉庫のアイテム" is the second of three,
  // the sword the only item, the first row of the item list at (20, 20),
  // "Ａｔ強化" the second of four options.
  SetHeadlessScript(
      Script("click 40 200\nframes 3\nclick 40 210\nframes 3\nclick 60 35\nframes 3\n"
             "click 40 245\nframes 3\nclick 40 243\nframes 3\n"
             "click 40 290\nframes 3\nclick 40 290\nframes 3\n"
             "rclick 400 300\nframes 2\n"));
  SetHeadlessKeepOpen(0);
  RunModificationScreen();
  EXPECT_EQ(Storehouses[1].Slots[0].At, 64);
  EXPECT_EQ(Storehouses[1].Slots[0].AtDfUpgrades, 2);
  EXPECT_EQ(Countries[1].Fund, 1000000 - 600 - 1200);
  EXPECT_EQ(MaterialStocks[1].Amounts[1], 3);
  EXPECT_WORLD_VALID();
}

}  // namespace

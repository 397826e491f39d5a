// The computer's equipment: the item score, the better-item test, filling
// slots from the storehouse or by crafting, and modifications.
#include "com/com_equipment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "com/com_turn.h"
#include "model/storehouse.h"
#include "roster/equipment_rules.h"
#include "tests/strategy/economy_fixture.h"

namespace {

// The managed character every test equips; AddCharacter places it in country 2, at base 2.
constexpr int kWearer = 20;

// Country 2 is the computer's country, with one castle and a large fund. Class 1 may use weapon
// kind 0 (swords) and armour up to grade 2, so the great sword, which is another weapon kind, is
// only usable where a test raises WeaponGrades[1].
class ComEquipmentTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // 150 is no country used here, so country 2 is never the player's.
    ScenarioState.PlayerCountry = 150;
    CurrentCountry = 2;
    Countries[2].CastleCount = 1;
    Countries[2].Fund = 100000;
    ClassDefinition& k = ClassDefinitions[1];
    k = ClassDefinition{};
    k.WeaponGrades[0] = 2;  // swords
    k.ArmourGrade = 2;
    // The sovereign comes from another installation: only the wearer is managed.
    CharacterProfiles[2].CreatorInstallIdA = 9;
    AddCharacter(kWearer, 2, 2, 1);
    CharacterStates[kWearer].Class = 1;
    CharacterStates[kWearer].Position = 1;
    CharacterProfiles[kWearer].Karma = 50;
    RecountCountryResources(1);
    // The fund is set again after the recount so that every test starts from 100000, whatever the
    // recount left in it.
    Countries[2].Fund = 100000;
    // 50 sword (one hand), 51 great sword (two hands), 52 shield, 53 armour,
    // 54 ring.
    Gear(50, 1, 1, 30, 0);
    Gear(51, 2, 2, 60, 0);
    Gear(52, 11, 1, 0, 5);
    Gear(53, 10, 0, 0, 10);
    Gear(54, 12, 0, 0, 0);
    ItemTemplates[54].Vit = 2;
  }

  // Defines an item of the given type at price 1000 with its hands, At and Df. The setup uses type
  // 1 for a sword, 2 for a great sword, 10 for armour, 11 for a shield and 12 for an accessory.
  static void Gear(int id, int type, int hands, int at, int df) {
    DefineItem(id, type, 1, 1000);
    ItemDefinitions[id].Hands = hands;
    ItemTemplates[id].At = at;
    ItemTemplates[id].Df = df;
  }
  // Puts an item's template straight into a slot, byte for byte up to kItemRecordCopiedBytes, and
  // copies its name too. This skips every equip rule, so tests can build any worn state they need.
  static void Wear(int character, int slot, int item) {
    std::memcpy(&CharacterEquipmentSets[character].Slots[slot], &ItemTemplates[item],
                kItemRecordCopiedBytes);
    CharacterEquipmentNameSets[character].Names[slot] = ItemNames[item];
  }
  // Gives the ItemIds of the first four slots; a slot cleared by ClearItem reads 0, as the
  // expected vectors assume.
  static std::vector<int> Worn(int character) {
    std::vector<int> ids;
    for (const ItemRecord& r : CharacterEquipmentSets[character].Slots) ids.push_back(r.ItemId);
    return std::vector<int>(ids.begin(), ids.begin() + 4);
  }
};

// Each case sets the wearer's position, Karma, division role and what is held in slot 0, builds a
// zeroed record and compares the score. The four weapon cases share At 30, so they differ only by
// the extra effect: x5 of 2 and x2 of 5 both add 10 (60), 10 / 3 adds 3 (53), and kind 10 with
// amount 9 adds nothing (50). The same armour scores 10 less at position 5 than at position 2.
TEST_F(ComEquipmentTest, ScoreByHand) {
  DefineItem(70, 1, 1, 10);   // a sword
  DefineItem(71, 10, 1, 10);  // armour
  DefineItem(72, 12, 1, 10);  // an accessory
  DefineItem(73, 12, 1, 10);  // a light accessory
  DefineItem(74, 12, 1, 10);  // a dark accessory
  DefineItem(75, 4, 1, 10);   // an axe
  DefineItem(76, 5, 1, 10);   // a bow
  ItemDefinitions[73].DamageKind = 1;
  ItemDefinitions[74].DamageKind = 2;
  SkillDefinitions[5].Worth = 4;
  ArtDefinitions[7].Power = 100;
  struct Case {
    const char* what;
    int item, position, held, karma, leader;
    std::function<void(ItemRecord&)> set;
    int want;
  };
  const Case cases[] = {
      {"weapon: At, Ex 1..9 x5", 70, 1, 0, 50, 0,
       [](ItemRecord& r) { r.At = 30, r.ExKind = 1, r.ExAmount = 2; }, 60},
      {"weapon: Ex 11 x2", 70, 1, 0, 50, 0,
       [](ItemRecord& r) { r.At = 30, r.ExKind = 11, r.ExAmount = 5; }, 60},
      {"weapon: Ex 13 /3", 70, 1, 0, 50, 0,
       [](ItemRecord& r) { r.At = 30, r.ExKind = 13, r.ExAmount = 10; }, 53},
      {"weapon: Ex 10 only 20", 70, 1, 0, 50, 0,
       [](ItemRecord& r) { r.At = 30, r.ExKind = 10, r.ExAmount = 9; }, 50},
      {"armour front", 71, 2, 0, 50, 0, [](ItemRecord& r) { r.Df = 10, r.MD = 4, r.SD = 2; }, 42},
      {"armour back", 71, 5, 0, 50, 0, [](ItemRecord& r) { r.Df = 10, r.MD = 4, r.SD = 2; }, 32},
      {"accessory front", 72, 3, 0, 50, 0,
       [](ItemRecord& r) { r.Vit = 1, r.Hp = 9, r.MD = 2, r.Df = 3, r.SD = 1, r.Ap = 5; }, 46},
      {"accessory back: only Ap in its own step", 72, 4, 0, 50, 0,
       [](ItemRecord& r) { r.Vit = 1, r.Hp = 9, r.MD = 2, r.Df = 3, r.SD = 1, r.Ap = 5; }, 29},
      {"holding a sword", 72, 4, 70, 50, 0, [](ItemRecord& r) { r.Dex = 1, r.Str = 1, r.Mag = 1; },
       60},
      {"holding an axe", 72, 4, 75, 50, 0, [](ItemRecord& r) { r.Dex = 1, r.Str = 1, r.Mag = 1; },
       45},
      {"holding a bow", 72, 4, 76, 50, 0, [](ItemRecord& r) { r.Dex = 1, r.Str = 1, r.Mag = 1; },
       40},
      {"holding nothing", 72, 4, 0, 50, 0, [](ItemRecord& r) { r.Dex = 1, r.Str = 1, r.Mag = 1; },
       30},
      {"light, Karma 80", 73, 4, 0, 80, 0, [](ItemRecord&) {}, -40},
      {"light, Karma 50", 73, 4, 0, 50, 0, [](ItemRecord&) {}, 0},
      {"light, Karma 20", 73, 4, 0, 20, 0, [](ItemRecord&) {}, 40},
      {"dark, Karma 80", 74, 4, 0, 80, 0, [](ItemRecord&) {}, 40},
      {"dark, Karma 20", 74, 4, 0, 20, 0, [](ItemRecord&) {}, -40},
      {"leader: Com x10", 72, 4, 0, 50, 1, [](ItemRecord& r) { r.Com = 3; }, 30},
      {"member: no Com", 72, 4, 0, 50, 2, [](ItemRecord& r) { r.Com = 3; }, 0},
      {"skill and art", 72, 4, 0, 50, 0, [](ItemRecord& r) { r.Skill = 5, r.Art = 7; }, 18 + 55},
      {"Hp / 3 toward zero", 72, 4, 0, 50, 0, [](ItemRecord& r) { r.Hp = -4; }, -1},
  };
  for (const Case& c : cases) {
    CharacterStates[kWearer].Position = c.position;
    CharacterProfiles[kWearer].Karma = c.karma;
    // A leader is Division 1 with slot 0; a member is Division 1 with slot 1. Leader 0 leaves the
    // wearer outside any division, which gives the Com bonus to neither.
    CharacterStates[kWearer].Division = c.leader > 0 ? 1 : 0;
    CharacterStates[kWearer].DivisionSlot = c.leader == 2 ? 1 : 0;
    // Slot 0 is cleared every time so that a weapon held in an earlier case cannot change a later
    // case's score.
    ClearItem(&CharacterEquipmentNameSets[kWearer].Names[0],
              &CharacterEquipmentSets[kWearer].Slots[0]);
    if (c.held > 0) Wear(kWearer, 0, c.held);
    ItemRecord r = {};
    r.ItemId = c.item;
    // Only the fields a case tests are filled; everything else stays zero from the initialiser.
    // The Hp case then shows that -4 / 3 truncates to -1.
    c.set(r);
    EXPECT_EQ(ScoreItemForCharacter(kWearer, r, ItemDefinitions[c.item].Type), c.want) << c.what;
  }
}

// The wearer starts with sword 50 in slot 0 and ring 54 in slot 3. An equal score does not count
// as better, because item 50 against itself gives 0. A one-handed slot does not take a two-handed
// weapon, and an item above the class's grade is refused. An empty slot takes anything allowed,
// except a ring the wearer already has in another slot.
TEST_F(ComEquipmentTest, BetterItemsKeepHandsAptitudeAndOneOfEachAccessory) {
  Gear(55, 1, 1, 40, 0);  // a better one-handed sword
  Gear(56, 1, 1, 90, 0);  // a sword beyond the class's grade
  ItemDefinitions[56].Grade = 3;
  Gear(57, 12, 0, 0, 0);  // a better ring
  ItemTemplates[57].Vit = 5;
  Wear(kWearer, 0, 50);
  Wear(kWearer, 3, 54);
  // This is a reference into the live slot, so each case compares against what is actually worn.
  const ItemRecord& sword = CharacterEquipmentSets[kWearer].Slots[0];
  ItemRecord none = {};
  struct Case {
    const char* what;
    const ItemRecord* current;
    int candidate, type, want;
  };
  const Case cases[] = {
      {"a higher score", &sword, 55, 1, 1},
      {"the same item scores the same", &sword, 50, 1, 0},
      {"two hands for one", &sword, 51, 2, 0},
      {"beyond the aptitude", &sword, 56, 1, 0},
      {"an empty slot takes any", &none, 51, 2, 1},
      {"a ring worn in another slot", &none, 54, 12, 0},
      {"another ring", &none, 57, 12, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBetterItem(kWearer, *c.current, c.candidate, c.type), c.want) << c.what;
  }
}

// Before each case the worn slots and the storehouse are cleared. Only the case's weapon kind is
// given grade 2, and the weapon, shield 52, armour 53 and ring 54 are stored. With a one-handed
// weapon the slots fill as weapon, armour, shield, ring. With two hands the ring moves up to slot
// 2, slot 3 stays empty, and the shield is left in the storehouse.
TEST_F(ComEquipmentTest, FillingFromTheStorehouseLeavesNoShieldBesideTwoHands) {
  struct Case {
    const char* what;
    int weaponType, weapon;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"one hand: shield too", 1, 50, {50, 53, 52, 54}},
      {"two hands: no shield", 2, 51, {51, 53, 54, 0}},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < 4; s++)
      ClearItem(&CharacterEquipmentNameSets[kWearer].Names[s],
                &CharacterEquipmentSets[kWearer].Slots[s]);
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ClearItem(&StorehouseItemNames[2].Names[s], &Storehouses[2].Slots[s]);
    ClassDefinitions[1].WeaponGrades[0] = c.weaponType == 1 ? 2 : 0;
    ClassDefinitions[1].WeaponGrades[1] = c.weaponType == 2 ? 2 : 0;
    for (int item : {c.weapon, 52, 53, 54}) Store(2, item, 1);
    EquipComCharactersFromStorehouse();
    EXPECT_EQ(Worn(kWearer), c.want) << c.what;
    // The stored shield is still found only in the two-handed case; otherwise it has been put on.
    EXPECT_EQ(FindStorehouseItem(2, 52, 999), c.weaponType == 2 ? 1 : 0) << c.what;
    EXPECT_WORLD_VALID();
  }
}

// With CreatorInstallIdA at 7 the stored sword is not taken and all four slots stay empty. Set
// back to 0, the same call puts the sword in slot 0.
TEST_F(ComEquipmentTest, OnlyThisInstallationsCharactersAreReequipped) {
  Store(2, 50, 1);
  CharacterProfiles[kWearer].CreatorInstallIdA = 7;
  EquipComCharactersFromStorehouse();
  EXPECT_EQ(Worn(kWearer), (std::vector<int>{0, 0, 0, 0}));
  CharacterProfiles[kWearer].CreatorInstallIdA = 0;
  EquipComCharactersFromStorehouse();
  EXPECT_EQ(CharacterEquipmentSets[kWearer].Slots[0].ItemId, 50);
  EXPECT_WORLD_VALID();
}

// Recipes 60 to 62 get At equal to their ids, so 62 scores highest and 60 lowest. Even with
// materials 8 and 15 at 10 and item 50 in store, only 60 is craftable. The loop runs with a full
// storehouse first and then an empty one. When full, nothing is crafted and the fund stays at
// 100000. When empty, sword 60 goes into slot 0 for 1000, and material 15 is never touched.
TEST_F(ComEquipmentTest, CraftsOnlyFromCommonMaterialsAndWithRoomToStore) {
  // 60 a plain sword, 61 better from material 15, 62 best needing item 50.
  for (int id : {60, 61, 62}) {
    DefineRecipe(id, 8, 1, 1, 2000);
    ItemDefinitions[id].Type = 1;
    ItemDefinitions[id].Hands = 1;
    ItemTemplates[id].At = id;
  }
  ItemDefinitions[61].Materials[0] = 15;
  ItemDefinitions[62].RequiredItem = 50;
  Countries[2].TechLevels[4] = 5;
  Countries[2].TechLevelCap = 10;
  for (int m : {8, 15}) MaterialStocks[2].Amounts[m] = 10;
  Store(2, 50, 1);
  EXPECT_EQ(IsComCraftable(2, 60), 1);
  EXPECT_EQ(IsComCraftable(2, 61), 0);
  EXPECT_EQ(IsComCraftable(2, 62), 0);
  for (int full = 1; full >= 0; full--) {
    for (int s = 0; s < 4; s++)
      ClearItem(&CharacterEquipmentNameSets[kWearer].Names[s],
                &CharacterEquipmentSets[kWearer].Slots[s]);
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ClearItem(&StorehouseItemNames[2].Names[s], &Storehouses[2].Slots[s]);
    Store(2, 50, 1);
    // Fills the storehouse's remaining slots with rings, leaving no room to store a crafted item.
    if (full) FillStorehouse(2, 54, 0);
    Countries[2].Fund = 100000;
    CraftItemForSlot(kWearer, 0, 1);
    EXPECT_EQ(CharacterEquipmentSets[kWearer].Slots[0].ItemId, full ? 0 : 60) << full;
    EXPECT_EQ(Countries[2].Fund, full ? 100000 : 99000) << full;
    EXPECT_EQ(MaterialStocks[2].Amounts[15], 10) << full;
    EXPECT_WORLD_VALID();
  }
}

// Item 58 (At 20, price 2000) is made exclusive to the wearer. Sword 50 (At 30) is in store and
// both equip passes run, yet 58 must stay in slot 0. With fund 9999 nothing is modified. With
// 10000 At rises to 22 and the fund falls by 600, using the single iron.
TEST_F(ComEquipmentTest, ExclusiveItemsStayButAreModifiedFrom10000) {
  DefineItem(58, 1, 1, 2000);
  ItemDefinitions[58].Hands = 1;
  ItemTemplates[58].At = 20;
  Countries[2].TechLevels[0] = 50;
  struct Case {
    int fund, wantAt;
  };
  // At boost: (2000 / 20 + 500) x 1 = 600 and one iron.
  const Case cases[] = {{9999, 20}, {10000, 22}};
  for (const Case& c : cases) {
    // The slot is worn again each case, so At starts from 20 every time.
    Wear(kWearer, 0, 58);
    CharacterEquipmentSets[kWearer].Slots[0].ExclusiveOwner = kWearer;
    Store(2, 50, 1);
    MaterialStocks[2].Amounts[1] = 1;
    Countries[2].Fund = c.fund;
    ModifyComEquipment();
    // The equip passes come after the modification to show that an exclusive item is neither
    // swapped out nor has its boost lost.
    EquipComCharactersFromStorehouse();
    EquipComCharacters(0);
    EXPECT_EQ(CharacterEquipmentSets[kWearer].Slots[0].ItemId, 58) << c.fund;
    EXPECT_EQ(CharacterEquipmentSets[kWearer].Slots[0].At, c.wantAt) << c.fund;
    EXPECT_EQ(Countries[2].Fund, c.wantAt == 22 ? c.fund - 600 : c.fund);
    EXPECT_WORLD_VALID();
  }
}

// Traced cases: everything paid 12400 - 600 - 700 - 2200 = 8900. With one sealing stone only Df
// and MD are paid, giving 11100. With no iron, MD and SD give 9500. For item 64, 12000 pays Df's
// 10500, leaving 1500, which is too little for MD, so the stones stay. The sword pays At 700 and
// the effect 6000, so 16700 falls to 10000. Without iron it still pays 6000 for the effect, and
// with iron but no fire stone it pays only 700.
TEST_F(ComEquipmentTest, ScarceMoneyAndMaterialsNeverGoBelowZero) {
  // A fixed armour (Df 10, MD 10, SD 0, price 2000): Df costs 600 and iron,
  // MD 700 and a sealing stone, then SD 1100 x 2 and a sealing stone.
  DefineItem(59, 10, 1, 2000);
  ItemTemplates[59].Df = 10;
  ItemTemplates[59].MD = 10;
  // The same at price 200000: Df 10500, MD 10600.
  DefineItem(64, 10, 1, 200000);
  ItemTemplates[64].Df = 10;
  ItemTemplates[64].MD = 10;
  for (int f = 0; f < 5; f++) Countries[2].TechLevels[f] = 80;
  // A sword (price 4000, no effect): At 700 and iron; an effect 6000 and
  // the stone of its kind (only the fire stone is held: kind 13).
  DefineItem(63, 1, 1, 4000);
  ItemDefinitions[63].Hands = 1;
  struct Case {
    const char* what;
    int item, fund, iron, seal, fire;
    int wantFund, wantIron, wantSeal, wantFire;
  };
  const Case cases[] = {
      {"everything paid", 59, 12400, 1, 2, 0, 8900, 0, 0, 0},
      {"one sealing stone: SD waits", 59, 12400, 1, 1, 0, 11100, 0, 0, 0},
      {"no iron: MD and SD only", 59, 12400, 0, 2, 0, 9500, 0, 0, 0},
      {"money for the first only", 64, 12000, 1, 2, 0, 1500, 0, 2, 0},
      {"the effect's own stone and price", 63, 16700, 1, 0, 1, 10000, 0, 0, 0},
      {"no iron: the effect still added", 63, 10000, 0, 0, 1, 4000, 0, 0, 0},
      {"iron but no stone: At only", 63, 20000, 1, 0, 0, 19300, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < 4; s++)
      ClearItem(&CharacterEquipmentNameSets[kWearer].Names[s],
                &CharacterEquipmentSets[kWearer].Slots[s]);
    Wear(kWearer, 0, c.item);
    CharacterEquipmentSets[kWearer].Slots[0].Locked = 1;
    // Every material is zeroed first, so only the case's iron (1), sealing stones (22) and fire
    // stones (10) are present.
    std::memset(&MaterialStocks[2], 0, sizeof MaterialStocks[2]);
    MaterialStocks[2].Amounts[1] = c.iron;
    MaterialStocks[2].Amounts[22] = c.seal;
    MaterialStocks[2].Amounts[10] = c.fire;
    Countries[2].Fund = c.fund;
    ModifyComEquipment();
    EXPECT_EQ(Countries[2].Fund, c.wantFund) << c.what;
    EXPECT_EQ(MaterialStocks[2].Amounts[1], c.wantIron) << c.what;
    EXPECT_EQ(MaterialStocks[2].Amounts[22], c.wantSeal) << c.what;
    EXPECT_EQ(MaterialStocks[2].Amounts[10], c.wantFire) << c.what;
    // When the fire stone has been used on the sword, the added effect must be kind 13.
    if (c.item == 63 && c.wantFire == 0 && c.fire == 1) {
      EXPECT_EQ(CharacterEquipmentSets[kWearer].Slots[0].ExKind, 13) << c.what;
    }
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

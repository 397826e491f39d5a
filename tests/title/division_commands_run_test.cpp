// Scenario 1, seed 7, played through the system menu's "戦略": commons
// organised, a division formed with "自動" and registered, its command menu
// used, then moved with "師団移動", saving before and after each step (slots
// 1 to 5). Each slot must hold what the rules compute from the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/division_formation.h"
#include "roster/division_items.h"
#include "roster/division_menu.h"
#include "roster/formation_registry.h"
#include "roster/lists.h"
#include "tests/support/world_invariants.h"
#include "tests/title/saved_slots.h"
#include "title_game_fixture.h"

namespace {

// Saves into the slot whose row lies at y, then back to the system menu.
std::string SaveInto(int y) {
  return "click 125 25\nframes 3\nclick 300 " + std::to_string(y) +
         "\nframes 2\nkey Enter\nframes 20\nrclick 300 266\nframes 3\nrclick 300 266\nframes 3\n";
}

const std::string kOrganiseOne =
    "click 30 45\nframes 3\nclick 82 427\nframes 3\nclick 700 590\nframes 3\n";

const std::string kScript =
    std::string(kToScenarioList) + "click 340 108\nframes 3\nkey Enter\n" + kCloseOpening1 +
    "until-scene 2 200\nuntil-scene 1 200\nframes 2\n"
    "click 400 300\nframes 3\n"
    "rclick 400 300\nframes 3\n" +
    SaveInto(216) +
    "click 25 25\nframes 3\nclick 120 28\nframes 3\n" +  // 戦略, 編成: the first row twice
    kOrganiseOne + kOrganiseOne + "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(241) +
    "click 25 25\nframes 3\nclick 300 28\nframes 3\n"                        // 戦略, 師団作成
    "click 110 162\nframes 3\n"                                              // 自動
    "click 30 207\nframes 3\nclick 300 50\nframes 3\nkey Enter\nframes 3\n"  // 登録 in slot 1
    "click 30 162\nframes 3\n"                                               // 決定
    "rclick 400 300\nframes 3\n" +
    SaveInto(266) +
    "click 25 25\nframes 3\nclick 300 117\nframes 3\n"  // 戦略, 師団確認
    "click 100 162\nframes 3\n"  // the seventh row: the new division (the guards first)
    "click 400 67\nframes 3\nclick 420 310\nframes 3\n"   // member 1's control: 防御
    "click 450 172\nframes 3\n"                           // 隊列変更
    "click 380 177\nframes 3\nclick 355 215\nframes 3\n"  // the leader to "５"
    "rclick 400 300\nframes 3\n"
    "click 570 42\nframes 3\nclick 50 32\nframes 3\n"  // item 0 for the first stored item
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(291) +
    "click 25 25\nframes 3\nclick 300 72\nframes 3\n"     // 戦略, 師団移動
    "click 100 120\nframes 2\nclick 690 575\nframes 3\n"  // mark the fifth row, 決定
    "key C\nframes 3\nclick 100 40\nframes 3\n"           // the base table's first row
    "rclick 400 300\nframes 3\n" +
    SaveInto(316) + "quit\n";

// The tables the division commands write.
struct Tables {
  std::vector<char> divisions, items, itemNames, states, profiles, stores, storeNames, bases,
      countries, registered, registeredItems;
};
Tables Take() {
  return Tables{Bytes(Divisions),
                Bytes(DivisionItemSets),
                Bytes(DivisionItemNameSets),
                Bytes(CharacterStates),
                Bytes(CharacterProfiles),
                Bytes(Storehouses),
                Bytes(StorehouseItemNames),
                Bytes(Bases),
                Bytes(Countries),
                Bytes(RegisteredFormations),
                Bytes(RegisteredFormationItems)};
}
// "record r word w: ruled / saved" of the first word that differs.
std::string FirstDifference(const std::vector<char>& a, const std::vector<char>& b, size_t record) {
  for (size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4) {
    int32_t x, y;
    std::memcpy(&x, &a[i], 4);
    std::memcpy(&y, &b[i], 4);
    if (x != y) {
      return "record " + std::to_string(i / record) + " word " + std::to_string(i % record / 4) +
             ": " + std::to_string(x) + " / " + std::to_string(y);
    }
  }
  return "";
}

void ExpectSame(const Tables& ruled, const Tables& saved) {
  EXPECT_TRUE(ruled.divisions == saved.divisions)
      << "divisions " << FirstDifference(ruled.divisions, saved.divisions, sizeof(Division));
  EXPECT_TRUE(ruled.items == saved.items) << "division items";
  EXPECT_TRUE(ruled.itemNames == saved.itemNames) << "division item names";
  EXPECT_TRUE(ruled.states == saved.states)
      << "character states " << FirstDifference(ruled.states, saved.states, sizeof(CharacterState));
  EXPECT_TRUE(ruled.profiles == saved.profiles) << "character profiles";
  EXPECT_TRUE(ruled.stores == saved.stores) << "storehouses";
  EXPECT_TRUE(ruled.storeNames == saved.storeNames) << "storehouse names";
  EXPECT_TRUE(ruled.bases == saved.bases)
      << "bases " << FirstDifference(ruled.bases, saved.bases, sizeof(Base));
  EXPECT_TRUE(ruled.countries == saved.countries)
      << "countries " << FirstDifference(ruled.countries, saved.countries, sizeof(Country));
  EXPECT_TRUE(ruled.registered == saved.registered) << "registered formations";
  EXPECT_TRUE(ruled.registeredItems == saved.registeredItems) << "registered items";
}

// The sovereign of scenario 1 (class family 8) carries a spear, a close
// weapon: he leads from the front row.
constexpr int kSovereignPosition = 1;

int DivisionLedBy(int leader) {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] == leader) return d;
  }
  return 0;
}

class DivisionCommandsRunTest : public TitleGameTest {
 protected:
  void SetUp() override {
    TitleGameTest::SetUp();
    ASSERT_FALSE(folder_.empty()) << "the data set could not be generated";
    FixRandomSeeds(7u);
  }
};

TEST_F(DivisionCommandsRunTest, EachSaveHoldsWhatTheRulesComputeFromTheOneBefore) {
  RunGame(kScript);
  SCOPED_TRACE("the run");
  for (int slot = 0; slot < 5; slot++) ASSERT_EQ(IsCampaignSlotValid(slot), 1) << slot;
  const int player = 1;
  CurrentCountry = player;

  // Organising: two commons more, no division yet.
  LoadSlotTables(0);
  const int sovereign = Countries[player].Sovereign;
  const int characters0 = Countries[player].CharacterCount;
  const int divisions0 = Countries[player].DivisionCount;
  LoadSlotTables(1);
  EXPECT_EQ(Countries[player].CharacterCount, characters0 + 2);
  EXPECT_EQ(Countries[player].DivisionCount, divisions0);
  EXPECT_EQ(DivisionLedBy(sovereign), 0);
  EXPECT_WORLD_VALID();

  // "自動", registered in slot 1, "決定", worked out by hand from slot 1.
  // The computer draws among equally fit members, so which two commons and
  // their order are read from slot 2; every other value follows the rules.
  LoadSlotTables(2);
  const int d = DivisionLedBy(sovereign);
  ASSERT_GT(d, 0);
  int drawn[kDivisionMembers] = {};
  for (int i = 0; i < kDivisionMembers; i++) drawn[i] = Divisions[d].Members[i];
  LoadSlotTables(1);
  ASSERT_EQ(Divisions[d].Members[0], 0) << "a free record";
  const int base = CharacterStates[sovereign].Base;
  const int cell = CharacterStates[sovereign].Cell;
  ASSERT_TRUE(IsBaseId(base));
  ASSERT_EQ(cell, Bases[base].Cell);
  for (int i = 1; i <= 2; i++) {
    const int m = drawn[i];
    ASSERT_TRUE(IsCharacterId(m)) << i;
    EXPECT_EQ(CharacterProfiles[m].Kind, 3) << "a common: " << i;
    EXPECT_EQ(CharacterStates[m].Status, 1) << i;
    EXPECT_EQ(CharacterStates[m].Division, 0) << i;
    EXPECT_EQ(CharacterStates[m].Country, player) << i;
  }
  EXPECT_NE(drawn[1], drawn[2]);
  for (int i = 3; i < kDivisionMembers; i++) EXPECT_EQ(drawn[i], 0) << "no third free character";

  // The storehouse closes its gaps; rows 0 to 7 each take the first slot
  // holding one of the row's ids that no earlier row took.
  Storehouse store = Storehouses[player];
  StorehouseItemNameSet storeNames = StorehouseItemNames[player];
  {
    int to = 0;
    for (int from = 0; from < kStorehouseUsedSlots; from++) {
      if (store.Slots[from].ItemId <= 0) continue;
      store.Slots[to] = store.Slots[from];
      storeNames.Names[to] = storeNames.Names[from];
      to++;
    }
    for (; to < kStorehouseUsedSlots; to++) {
      store.Slots[to] = ItemRecord{};
      storeNames.Names[to] = ItemNames[0];
    }
  }
  const std::vector<int> kRowIds[8] = {
      {10, 27, 37, 108},  {10, 27, 37, 108}, {10, 27, 37, 108}, {21, 36, 107, 109},
      {21, 36, 107, 109}, {19, 38},          {20, 39},          {20, 39}};
  int rowSlot[kFormationItems];
  for (int& r : rowSlot) r = -1;
  for (int r = 0; r < 8; r++) {
    for (int k = 0; k < kStorehouseUsedSlots && rowSlot[r] < 0; k++) {
      bool taken = false;
      for (int q = 0; q < r; q++) taken = taken || rowSlot[q] == k;
      const int id = store.Slots[k].ItemId;
      if (!taken && std::count(kRowIds[r].begin(), kRowIds[r].end(), id) > 0) rowSlot[r] = k;
    }
  }
  for (int r = 0; r <= 6; r++) EXPECT_GE(rowSlot[r], 0) << "the scenario stocks row " << r;
  // The division record, its members (positions slot + 1, the sovereign
  // at 1), the items out of the storehouse, one division more for the
  // country and the base and three free characters less, the registration.
  Divisions[d].Country = player;
  Divisions[d].Cell = cell;
  Divisions[d].HomeBase = base;
  Divisions[d].Status = kDivisionInBase;
  for (int i = 0; i < 3; i++) {
    CharacterState& m = CharacterStates[drawn[i]];
    Divisions[d].Members[i] = drawn[i];
    m.Division = d;
    m.DivisionSlot = i;
    m.Position = i == 0 ? kSovereignPosition : i + 1;
    m.Cell = cell;
    m.Base = base;
  }
  RegisteredFormations[0][0] = sovereign;
  RegisteredFormations[0][5] = CharacterProfiles[sovereign].Kind;
  for (int i = 1; i <= 2; i++) {
    RegisteredFormations[0][i] = CharacterProfiles[drawn[i]].PersonalId;
    RegisteredFormations[0][5 + i] = 3;
  }
  for (int r = 0; r < kFormationItems; r++) {
    if (rowSlot[r] < 0) continue;
    DivisionItemSets[d].Slots[r] = store.Slots[rowSlot[r]];
    DivisionItemNameSets[d].Names[r] = storeNames.Names[rowSlot[r]];
    RegisteredFormationItems[0][r] = store.Slots[rowSlot[r]].ItemId;
  }
  for (int r = 0; r < kFormationItems; r++) {
    if (rowSlot[r] < 0) continue;
    store.Slots[rowSlot[r]] = ItemRecord{};
    storeNames.Names[rowSlot[r]] = ItemNames[0];
  }
  Storehouses[player] = store;
  StorehouseItemNames[player] = storeNames;
  Countries[player].DivisionCount++;
  Bases[base].DivisionCount++;
  Bases[base].HomeDivisionCount++;
  Bases[base].FreeCharacterCount -= 3;
  Tables ruled = Take();
  LoadSlotTables(2);
  ExpectSame(ruled, Take());
  EXPECT_EQ(DivisionLedBy(sovereign), d);
  EXPECT_WORLD_VALID();
  QuitFlag = 1;  // notices return at once

  // The command menu: member 1 defends, the leader takes position 5 (its
  // holder, if any, his old one), item 0 changes places with the first
  // entry of the sorted storehouse list.
  CharacterProfiles[Divisions[d].Members[1]].OperationMode = 5;
  ASSERT_EQ(CharacterStates[sovereign].Position, kSovereignPosition);
  CharacterStates[sovereign].Position = 5;  // nobody held 5
  static ListEntry entries[kItemListCapacity];
  ListStorehouseEntries(entries, player, nullptr, 0, -1);
  SortItemListByType(entries);
  ASSERT_GT(entries[0][0], 0);
  const int taken = entries[0][0], given = DivisionItemSets[d].Slots[0].ItemId;
  {
    const int k = entries[0][3];
    std::swap(DivisionItemSets[d].Slots[0], Storehouses[player].Slots[k]);
    std::swap(DivisionItemNameSets[d].Names[0], StorehouseItemNames[player].Names[k]);
  }
  ruled = Take();
  LoadSlotTables(3);
  ExpectSame(ruled, Take());
  EXPECT_EQ(CharacterStates[sovereign].Position, 5);
  EXPECT_EQ(DivisionItemSets[d].Slots[0].ItemId, taken);
  EXPECT_EQ(Storehouses[player].Slots[entries[0][3]].ItemId, given);
  QuitFlag = 0;
  EXPECT_WORLD_VALID();
  QuitFlag = 1;

  // The move: the base the player picked (another of his own) takes the
  // division and its members; nothing else changes.
  LoadSlotTables(4);
  const int target = Divisions[d].HomeBase;
  LoadSlotTables(3);
  const int home = Divisions[d].HomeBase;
  ASSERT_NE(target, home);
  ASSERT_TRUE(IsBaseId(target));
  EXPECT_EQ(Bases[target].Owner, player);
  Divisions[d].HomeBase = target;
  Divisions[d].Cell = Bases[target].Cell;
  Bases[home].DivisionCount--;
  Bases[target].DivisionCount++;
  Bases[home].HomeDivisionCount--;
  Bases[target].HomeDivisionCount++;
  for (int i = 0; i < kDivisionMembers; i++) {
    const int m = Divisions[d].Members[i];
    if (m <= 0) continue;
    CharacterStates[m].Base = target;
    CharacterStates[m].Cell = Bases[target].Cell;
    Bases[home].CharacterCount--;
    Bases[target].CharacterCount++;
    Bases[home].HomeCharacterCount--;
    Bases[target].HomeCharacterCount++;
  }
  ruled = Take();
  LoadSlotTables(4);
  ExpectSame(ruled, Take());
  for (int i = 0; i < 5; i++) {
    const int m = Divisions[d].Members[i];
    if (m > 0) {
      EXPECT_EQ(CharacterStates[m].Base, target) << i;
    }
  }
  QuitFlag = 0;
  EXPECT_WORLD_VALID();
}

}  // namespace

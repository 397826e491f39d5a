// Scenario 1, seed 7, played through the system menu's "戦略": commons
// organised, a division formed with "自動" and registered, its command menu
// used, then moved with "師団移動", saving before and after each step (slots
// 1 to 5). Each slot must hold what the rules compute from the one before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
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
    "click 25 25\nframes 3\nclick 300 117\nframes 3\n"    // 戦略, 師団確認
    "click 100 82\nframes 3\n"                            // the third row: the new division
    "click 400 67\nframes 3\nclick 420 310\nframes 3\n"   // member 1's control: 防御
    "click 450 172\nframes 3\n"                           // 隊列変更
    "click 380 177\nframes 3\nclick 355 215\nframes 3\n"  // the leader to "５"
    "rclick 400 300\nframes 3\n"
    "click 570 42\nframes 3\nclick 50 32\nframes 3\n"  // item 0 for the first stored item
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\nrclick 400 300\nframes 3\n" +
    SaveInto(291) +
    "click 25 25\nframes 3\nclick 300 72\nframes 3\n"    // 戦略, 師団移動
    "click 100 80\nframes 2\nclick 690 575\nframes 3\n"  // mark the third row, 決定
    "key C\nframes 3\nclick 100 40\nframes 3\n"          // the base table's first row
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
  EXPECT_TRUE(ruled.bases == saved.bases) << "bases";
  EXPECT_TRUE(ruled.countries == saved.countries) << "countries";
  EXPECT_TRUE(ruled.registered == saved.registered) << "registered formations";
  EXPECT_TRUE(ruled.registeredItems == saved.registeredItems) << "registered items";
}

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

  // "自動", registered in slot 1, "決定": the sovereign leads the new commons
  // with the rows' items. The computer's pick draws among equally fit
  // members, so their order is the one the game drew (read from slot 3).
  LoadSlotTables(2);
  int drawn[5] = {};
  const int created = DivisionLedBy(sovereign);
  ASSERT_GT(created, 0);
  for (int i = 0; i < 5; i++) drawn[i] = Divisions[created].Members[i];
  LoadSlotTables(1);
  QuitFlag = 1;  // notices return at once
  CompactStorehouse(player);
  int members[kFormationMembers] = {};
  int items[kFormationItems];
  for (int& r : items) r = -1;
  AutoFormation(members, items);
  EXPECT_EQ(members[0], sovereign);
  EXPECT_EQ(CharacterProfiles[members[1]].Kind, 3);
  EXPECT_EQ(CharacterProfiles[members[2]].Kind, 3);
  EXPECT_EQ(members[3], 0) << "no third free character";
  EXPECT_TRUE((members[1] == drawn[1] && members[2] == drawn[2]) ||
              (members[1] == drawn[2] && members[2] == drawn[1]));
  for (int i = 0; i < 5; i++) members[i] = drawn[i];
  for (int r = 0; r <= 6; r++) EXPECT_GE(items[r], 0) << "row " << r;
  RegisterFormation(members, items, 0);
  const int d = CreateDivision(members, items);
  ASSERT_GT(d, 0);
  EXPECT_EQ(RegisteredFormations[0][0], sovereign);
  EXPECT_EQ(RegisteredFormations[0][1], CharacterProfiles[members[1]].PersonalId);
  EXPECT_EQ(RegisteredFormations[0][6], 3);
  Tables ruled = Take();
  LoadSlotTables(2);
  ExpectSame(ruled, Take());
  EXPECT_EQ(DivisionLedBy(sovereign), d);
  QuitFlag = 0;
  EXPECT_WORLD_VALID();
  QuitFlag = 1;

  // The command menu: member 1 defends, the leader takes position 5 (its
  // holder, if any, his old one), item 0 changes places with the first
  // entry of the sorted storehouse list.
  CharacterProfiles[Divisions[d].Members[1]].OperationMode = 5;
  SwapMemberPosition(d, sovereign, 5);
  static ListEntry entries[kItemListCapacity];
  ListStorehouseEntries(entries, player, nullptr, 0, -1);
  SortItemListByType(entries);
  ASSERT_GT(entries[0][0], 0);
  const int taken = entries[0][0], given = DivisionItemSets[d].Slots[0].ItemId;
  SwapDivisionItemWithStorehouse(d, 0, player, entries[0][3]);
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
  MoveDivisionToBase(d, target);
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

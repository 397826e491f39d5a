// Scenario 1, seed 7, played through "戦略" and its "情報" lists: a class
// change, the sovereign's move and the dismissal of a common (the scenario's
// own uniques cannot be dismissed, and its free characters made at the start
// ask more prestige than a new country has).
// Each step is saved into the next slot, which must hold exactly what the
// rules compute from the slot before it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/world_tables.h"
#include "roster/class_change.h"
#include "roster/personnel.h"
#include "tests/support/world_invariants.h"
#include "tests/title/saved_slots.h"
#include "title_game_fixture.h"

namespace {

// Saves into the slot whose row lies at y, then back to the system menu.
std::string SaveInto(int y) {
  return "click 125 25\nframes 3\nclick 300 " + std::to_string(y) +
         "\nframes 2\nkey Enter\nframes 20\nrclick 300 266\nframes 3\nrclick 300 266\nframes 3\n";
}
const std::string kBack = "rclick 400 300\nframes 3\n";
// "戦略" and its "情報" of the uniques or the commons.
const std::string kUniques = "click 25 25\nframes 3\nclick 210 252\nframes 3\n";
const std::string kCommons = "click 25 25\nframes 3\nclick 120 252\nframes 3\n";
// "解雇" on the detail page: his line (closed by a click), yes, the scene.
const std::string kDismiss =
    "click 680 111\nframes 3\nclick 400 300\nframes 3\nkey Enter\nframes 35\n";

const std::string kScript =
    std::string(kToScenarioList) + "click 340 108\nframes 3\nkey Enter\n" + kCloseOpening1 +
    "until-scene 2 200\nuntil-scene 1 200\nframes 2\n"
    "click 400 300\nframes 3\n" +
    kBack + SaveInto(216) +
    // ユーリ (the second row): "クラスチェンジ" to his first candidate.
    kUniques + "click 100 57\nframes 3\nclick 680 66\nframes 3\nclick 111 148\nframes 3\n" +
    "key Enter\nframes 3\n" + kBack + kBack + kBack + SaveInto(241) +
    // The sovereign (the first row): "移動" to ユテス on the world map.
    kUniques + "click 100 37\nframes 3\nclick 680 21\nframes 5\nclick 280 133\nframes 3\n" + kBack +
    kBack + kBack + SaveInto(266) +
    // 新米戦士 of 見習い戦士's division in the capital, the twelfth row (the
    // list goes by base: the garrisons of ロレボラ and ユテス come first).
    kCommons + "click 100 257\nframes 3\n" + kDismiss + kBack + kBack + SaveInto(291) + "quit\n";

// The tables the four commands may change.
struct People {
  std::vector<char> states, profiles, skills, equipment, equipmentNames, countries, bases,
      divisions, stores, storeNames;
  bool operator==(const People&) const = default;
};
People Take() {
  return People{Bytes(CharacterStates),
                Bytes(CharacterProfiles),
                Bytes(CharacterSkillSets),
                Bytes(CharacterEquipmentSets),
                Bytes(CharacterEquipmentNameSets),
                Bytes(Countries),
                Bytes(Bases),
                Bytes(Divisions),
                Bytes(Storehouses),
                Bytes(StorehouseItemNames)};
}

int FindByName(const char* name) {
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (CharacterProfiles[c].PersonalId != 0 && std::strcmp(CharacterNames[c].Text, name) == 0)
      return c;
  }
  return 0;
}

class CharacterCommandsRunTest : public TitleGameTest {
 protected:
  void SetUp() override {
    TitleGameTest::SetUp();
    FixRandomSeeds(7u);
  }
};

TEST_F(CharacterCommandsRunTest, SavesDifferByExactlyTheCommandsGiven) {
  RunGame(kScript);
  for (int slot = 0; slot < 4; slot++) ASSERT_EQ(IsCampaignSlotValid(slot), 1) << slot;
  const int player = 1, capital = 32, dismissals = 5;
  QuitFlag = 1;  // the rules below load no faces

  // The class change: his first candidate, with its skills and equipment.
  LoadSlotTables(0);
  CurrentCountry = player;
  const int yuri = FindByName("ユーリ");
  ASSERT_GT(yuri, 0);
  static ListEntry list[kClassCandidateCapacity];
  ListState pager;
  BuildClassChangeList(yuri, list, &pager);
  const int first = list[0][0];
  ASSERT_GT(first, 0);
  ASSERT_NE(first, CharacterStates[yuri].Class);
  ASSERT_EQ(ApplyClassChange(yuri, first), 1);
  People ruled = Take();
  LoadSlotTables(1);
  EXPECT_EQ(CharacterStates[yuri].Class, first);
  EXPECT_TRUE(Take() == ruled);
  QuitFlag = 0;
  EXPECT_WORLD_VALID();
  QuitFlag = 1;

  // The sovereign's move to another base of his country.
  const int sovereign = Countries[player].Sovereign;
  LoadSlotTables(2);
  const int to = CharacterStates[sovereign].Base;
  ASSERT_TRUE(IsBaseId(to));
  EXPECT_NE(to, capital);
  EXPECT_EQ(Bases[to].Owner, player);
  LoadSlotTables(1);
  EXPECT_EQ(CharacterStates[sovereign].Base, capital);
  MoveCharacterToBase(sovereign, to);
  ruled = Take();
  LoadSlotTables(2);
  EXPECT_TRUE(Take() == ruled);

  // The common of division 6's slot 1 is deleted.
  const int common = Divisions[6].Members[1];
  ASSERT_TRUE(IsCharacterId(common));
  EXPECT_EQ(CharacterProfiles[common].Kind, 3);
  const int counted = ScenarioState.PlayStatistics[dismissals];
  DismissCharacter(common);
  ruled = Take();
  LoadSlotTables(3);
  EXPECT_TRUE(Take() == ruled);
  EXPECT_EQ(CharacterProfiles[common].PersonalId, 0);
  EXPECT_EQ(Divisions[6].Members[1], 0);
  EXPECT_EQ(ScenarioState.PlayStatistics[dismissals], counted + 1);
  QuitFlag = 0;
  EXPECT_WORLD_VALID();
}

}  // namespace

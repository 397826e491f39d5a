// The generated data set gives the battle AI something to do: monsters and
// the demon king in the erratic and scripted modes, scripted bosses that can
// pay for their scripts, scenario healers who lean to healing and divisions
// carrying healing items.
#include <gtest/gtest.h>

#include <set>

#include "battle/art_rules.h"
#include "battle/battle_ai.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"

namespace {

class BattleAiDataTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = GeneratedGameFolder();
    // A failed assertion here ends the test before any master data is loaded.
    ASSERT_FALSE(folder_.empty()) << "the data generator did not run";
    SetGameFolder(folder_.c_str());
    // Notices are swallowed by a no-op hook while loading, and TearDown clears the hook.
    NoticeHook = [](const char*) {};
    LoadMasterData();
  }
  void TearDown() override {
    NoticeHook = nullptr;
    HeadlessTest::TearDown();
  }
  std::string folder_;
};

// Whether a character knowing these skills has an art of the kind.
bool TeachesKind(const int (&skills)[6], int kind) {
  // Skills of 0 or less are skipped. Returns at the first art of the kind.
  for (int skill : skills) {
    if (skill <= 0) continue;
    for (int art : SkillDefinitionOf(skill).Arts) {
      if (art > 0 && ArtDefinitionOf(art).Kind == kind) return true;
    }
  }
  return false;
}

TEST_F(BattleAiDataTest, MonstersAndTheDemonKingUseTheSpecialModes) {
  std::set<int> modes;
  int ownTendencies = 0;
  // Checks the 80 common templates 500..579, and each must have a level.
  for (int id = 500; id <= 579; id++) {
    const CommonTemplate& t = CommonTemplates[id];
    ASSERT_GT(t.BaseLevel, 0) << id;
    const int mode = t.OperationMode;
    EXPECT_TRUE(mode == 1 || mode == 10 || (mode >= 15 && mode <= 23)) << id << " mode " << mode;
    modes.insert(mode);
    // The three tendencies must sum to exactly 100.
    EXPECT_EQ(t.Tendencies[0] + t.Tendencies[1] + t.Tendencies[2], 100) << id;
    // A template counts if recovery is at least 20 or assist at least 30.
    ownTendencies += t.Tendencies[1] >= 20 || t.Tendencies[2] >= 30;
    // A scripted boss pays for every art of its script and of the phases it passes into.
    for (int phase = mode; mode >= 19 && mode <= 22 && phase <= (mode == 19 ? 19 : 22); phase++) {
      for (int step = 0; step <= 11; step++) {
        const int art = ScriptedArt(phase, step);
        if (art <= 0) continue;
        EXPECT_EQ(ArtDefinitionOf(art).Kind > 0, true) << "art " << art;
        EXPECT_GE(t.BaseAp, ArtDefinitionOf(art).ApCost) << id << " art " << art;
      }
    }
  }
  // Each allowed mode must appear on at least one template.
  for (int mode : {1, 10, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
    EXPECT_EQ(modes.count(mode), 1u) << "some monster in mode " << mode;
  }
  EXPECT_GE(ownTendencies, 8) << "monsters that lean to healing or assisting";
  for (int entry : {57, 58}) EXPECT_EQ(RegistryProfiles[entry].OperationMode, 20) << entry;
}

TEST_F(BattleAiDataTest, ScenarioHealersHealAndDivisionsCarryConsumables) {
  std::set<int> leanings;
  int healers = 0;
  for (int scenario : {1, 2, 3, 5}) {
    SCOPED_TRACE(scenario);
    ASSERT_EQ(LoadScenarioFiles(scenario), 1);
    // Skips the last two rows, empty rows and Kind 3 characters.
    for (int id = 1; id < kCharacterRows - 2; id++) {
      const CharacterProfile& p = CharacterProfiles[id];
      if (p.PersonalId == 0 || p.Kind == 3) continue;
      EXPECT_EQ(p.AttackTendency + p.RecoveryTendency + p.AssistTendency, 100) << id;
      leanings.insert(p.RecoveryTendency);
      // A character teaching a recovery art (kind 3) counts as a healer.
      if (TeachesKind(p.EquippedSkills, 3)) {
        healers++;
        EXPECT_GE(p.RecoveryTendency, 50) << "healer " << id << " looks for healing first";
      }
    }
    std::set<int> carried;
    // Only divisions with a first member are checked.
    for (int d = 1; d < kDivisionRows - 2; d++) {
      if (Divisions[d].Members[0] == 0) continue;
      for (int s = 0; s < kDivisionUsedItemSlots; s++) {
        const ItemRecord& item = DivisionItemSets[d].Slots[s];
        if (item.ItemId == 0 || item.ItemId == 44) continue;  // the key opens chests
        carried.insert(item.ItemId);
        EXPECT_EQ(ItemDefinitions[item.ItemId].Consumable, 1) << "division " << d;
        EXPECT_GT(item.Uses, 0) << "division " << d;
        EXPECT_GT(item.Art, 0) << "division " << d;
      }
    }
    // Every scenario must carry items 10 and 21, and all but scenario 5 must also carry item 19.
    EXPECT_EQ(carried.count(10), 1u);
    EXPECT_EQ(carried.count(21), 1u);
    if (scenario != 5) {
      EXPECT_EQ(carried.count(19), 1u);
    }
  }
  // At least three different recovery tendencies must appear across the scenarios.
  EXPECT_GE(leanings.size(), 3u) << "tendencies differ";
  EXPECT_GT(healers, 2);
}

}  // namespace

/*
 * Starts new games through the title screens and checks the world each one makes. Free characters
 * and rogues must be placed as the scenario wants, every item chest must hold a rolled item, the
 * same random seed must give byte-for-byte the same tables, and no character in play may keep dash
 * lines. StartNewGame drives scripted clicks up to the player's first turn. Take packs the
 * character and chest tables into one byte string so that two worlds can be compared. Tests that
 * start more than one game call TearDown and SetUp between them so that each game begins from a
 * fresh fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/support/world_invariants.h"
#include "title/scenario_start.h"
#include "title/treasures.h"
#include "title_game_fixture.h"

namespace {

// A new game needs the generated data set: without it the tests fail.
class NewGameWorldTest : public TitleGameTest {
 protected:
  void SetUp() override {
    // A failed assertion returns from SetUp before the base fixture starts, so the test fails here
    // and not somewhere inside the title game.
    ASSERT_FALSE(folder_.empty()) << "the data set could not be generated";
    TitleGameTest::SetUp();
  }

  // A new game of the scenario (its row on the scenario list) up to the
  // player's first turn.
  void StartNewGame(int row) {
    // The scenario's row is clicked at y = 88 + 20 × row, so row 2 is clicked at (340, 128), and
    // Enter confirms it. Only rows 1 and 2 close an opening. The script then waits up to 200
    // frames for scene 2 and again for scene 1.
    RunGame(std::string(kToScenarioList) + "click 340 " + std::to_string(88 + 20 * row) +
            "\n"
            "frames 3\n"
            "key Enter\n" +
            (row == 1   ? kCloseOpening1
             : row == 2 ? kCloseOpening2
                        : "") +
            "until-scene 2 200\n"
            "until-scene 1 200\n"
            "frames 2\n");
  }

  // What a new game made up: the characters, the chests.
  struct Snapshot {
    // The tables' whole storage laid end to end in a fixed order, any padding bytes included.
    std::vector<char> bytes;
  };
  // Two snapshots are equal only when every byte of all eight tables matches.
  static Snapshot Take() {
    Snapshot s;
    auto add = [&s](const void* p, size_t n) {
      const char* b = static_cast<const char*>(p);
      s.bytes.insert(s.bytes.end(), b, b + n);
    };
    add(CharacterNames, sizeof CharacterNames);
    add(CharacterProfiles, sizeof CharacterProfiles);
    add(CharacterStates, sizeof CharacterStates);
    add(CharacterSkillSets, sizeof CharacterSkillSets);
    add(CharacterEquipmentSets, sizeof CharacterEquipmentSets);
    add(CharacterFacePalettes, sizeof CharacterFacePalettes);
    add(ChestItems, sizeof ChestItems);
    add(DungeonObjects, sizeof DungeonObjects);
    return s;
  }
};

TEST_F(NewGameWorldTest, ScenariosOneAndTwoPlaceFreeCharactersAndRollEveryChest) {
  struct Case {
    int scenario;
    int count;
    std::set<int> owners;
  };
  // Scenario 1 expects 8 free characters, and those past the first five stand at bases owned by
  // country 1 or 9. Scenario 2 expects 24, at bases of countries 1, 10 or 11.
  const Case cases[] = {{1, 8, {1, 9}}, {2, 24, {1, 10, 11}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("scenario " + std::to_string(c.scenario));
    if (c.scenario > 1) {
      // The first game's world is still loaded, so scenario 2 starts from a fresh fixture.
      TearDown();
      SetUp();
    }
    // A fixed seed makes the counts and placements repeat from run to run.
    FixRandomSeeds(4242);
    StartNewGame(c.scenario);
    ASSERT_EQ(SceneId, 1);
    ASSERT_EQ(ScenarioState.ScenarioNumber, c.scenario);

    std::vector<int> free;
    // A character counts as free when his profile is Kind 1 and his status is above zero.
    for (int id = 1; id <= kMaxCharacterId; id++) {
      if (CharacterProfiles[id].Kind == 1 && CharacterStates[id].Status > 0) free.push_back(id);
    }
    ASSERT_EQ(static_cast<int>(free.size()), c.count);
    // The rogues the start placed wait in their dungeons: scenario 1 always
    // one in dungeon 4.
    std::map<int, int> rogueDungeon;  // character -> dungeon
    for (int o = 0; o < 550; o++) {
      const DungeonObject& d = DungeonObjects[o];
      // A dungeon object of kind 3 holding 100 or 101 carries a rogue: TrapLock names the
      // character and Dungeon his dungeon.
      if (d.Kind == 3 && (d.Content == 100 || d.Content == 101))
        rogueDungeon[d.TrapLock] = d.Dungeon;
    }
    if (c.scenario == 1) {
      ASSERT_EQ(rogueDungeon.size(), 1u);
      EXPECT_EQ(rogueDungeon.begin()->second, 4);
    }
    std::set<int> personal;
    for (size_t i = 0; i < free.size(); i++) {
      const int id = free[i];
      const CharacterState& s = CharacterStates[id];
      const CharacterProfile& p = CharacterProfiles[id];
      if (rogueDungeon.count(id)) {
        int cell = 0;
        // A rogue's expected cell is the cell of the first base whose DungeonId is his dungeon.
        for (int b = 1; b <= kMaxBaseId && cell == 0; b++)
          if (Bases[b].DungeonId == rogueDungeon[id]) cell = Bases[b].Cell;
        EXPECT_EQ(s.Status, 3) << "rogue " << id;
        EXPECT_EQ(s.Country, 0) << "rogue " << id;
        EXPECT_EQ(s.Cell, cell) << "rogue " << id;
        // A rogue's personal number still joins the set, so the later clash check covers it too.
        EXPECT_TRUE(personal.insert(p.PersonalId).second);
        continue;
      }
      EXPECT_EQ(s.Status, 1) << "character " << id;
      EXPECT_EQ(s.Country, 0) << "character " << id;
      EXPECT_EQ(s.RecruitOffer, 0) << "character " << id;
      EXPECT_LE(p.RequiredPrestige, 1500) << "character " << id;
      // The first five free characters, in id order, must wait at base 32. Rogues count in this
      // index even though the loop skips them.
      if (i < 5) {
        EXPECT_EQ(s.Base, 32) << "character " << id;
      } else {
        EXPECT_TRUE(c.owners.count(Bases[s.Base].Owner))
            << "character " << id << " at base " << s.Base;
      }
      EXPECT_EQ(s.Cell, Bases[s.Base].Cell) << "character " << id;
      EXPECT_TRUE(p.StartClass < 8 || p.StartClass == 11) << "class " << p.StartClass;
      EXPECT_GT(s.MaxHp, 0) << "recalculated with the others";
      EXPECT_TRUE(personal.insert(p.PersonalId).second);
      EXPECT_NE(std::strcmp(CharacterNames[id].Text, CharacterNames[0].Text), 0);
    }
    // No personal number of a free character clashes with another's.
    for (int id = 1; id <= kMaxCharacterId; id++) {
      // Only characters that are not free and have a personal number are checked against the free
      // ones' numbers.
      if (CharacterProfiles[id].Kind == 1 || CharacterProfiles[id].PersonalId == 0) continue;
      EXPECT_EQ(personal.count(CharacterProfiles[id].PersonalId), 0u) << "character " << id;
    }

    // Every item chest holds a rolled item, none a request.
    int chests = 0;
    for (int o = 0; o < 550; o++) {
      const DungeonObject& d = DungeonObjects[o];
      if (d.Kind != 1) continue;
      chests++;
      // These asserts stop the test before an out-of-range content value is used to index
      // ChestItems.
      ASSERT_GE(d.Content, 0);
      ASSERT_LT(d.Content, 350);
      const int item = ChestItems[d.Content].ItemId;
      EXPECT_NE(item, kTreasureRequestItem) << "object " << o;
      EXPECT_GT(ItemDefinitions[item].Type, 0) << "object " << o << " item " << item;
      // A skill book is only a real roll when it carries a skill.
      if (item == kSkillBookItem) {
        EXPECT_GT(ChestItems[d.Content].Skill, 0) << "object " << o;
      }
    }
    // More than 20 chests, so that a world with hardly any chests cannot pass.
    EXPECT_GT(chests, 20);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(NewGameWorldTest, TheSameSeedGivesTheSameWorld) {
  FixRandomSeeds(99);
  StartNewGame(2);
  ASSERT_EQ(SceneId, 1);
  const Snapshot first = Take();
  // A fresh fixture, so that the second game shares nothing with the first but the seed.
  TearDown();
  SetUp();
  FixRandomSeeds(99);
  StartNewGame(2);
  ASSERT_EQ(SceneId, 1);
  const Snapshot second = Take();
  EXPECT_TRUE(first.bytes == second.bytes);
  // Another seed makes other people.
  TearDown();
  SetUp();
  FixRandomSeeds(100);
  StartNewGame(2);
  // Seed 100 must give a different world from seed 99.
  EXPECT_FALSE(Take().bytes == first.bytes);
}

// Every character a new game puts in play speaks real lines: the scenario
// sets' uniques their speech type's battle lines, the generated ones their
// own greeting too.
TEST_F(NewGameWorldTest, NoCharacterInPlaySpeaksDashes) {
  // StartScenario is called directly with frames switched off, with no title screens. The tables
  // are cleared and master data reloaded for each scenario so that scenario 3 does not inherit
  // scenario 1's world.
  for (int scenario : {1, 3}) {
    SCOPED_TRACE("scenario " + std::to_string(scenario));
    FixRandomSeeds(59);
    FramelessMode = 1;
    ClearMasterTables();
    ClearWorldTables();
    LoadMasterData();
    StartScenario(scenario, nullptr, 1);
    FramelessMode = 0;
    int checked = 0;
    for (int id = 1; id <= kMaxAllocatedCharacterId; id++) {
      const CharacterProfile& p = CharacterProfiles[id];
      // Characters without a personal number, not in play, or of Kind 3 are skipped.
      if (p.PersonalId == 0 || CharacterStates[id].Status <= 0 || p.Kind == 3) continue;
      checked++;
      for (int line = 0; line <= 22; line++) {
        EXPECT_EQ(std::strstr(CharacterLineSets[id].Lines[line].Text, "－"), nullptr)
            << "character " << id << " (personal " << p.PersonalId << ") line " << line;
      }
    }
    // At least eleven characters checked, so that an empty loop cannot pass.
    EXPECT_GT(checked, 10);
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

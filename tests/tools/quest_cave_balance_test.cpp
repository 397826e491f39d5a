// The quest cave's balance on the generated data set, walked as the headless
// runner's --test-screen quest-cave walks it (tools/balance/quest_cave.sh
// prints the whole table): a new party wins the entrance floor, and the
// bands of floors further down draw stronger groups.
#include <gtest/gtest.h>

#include <string>

#include "dungeon/encounters.h"
#include "frame/globals.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/backend.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"
#include "tools/headless/quest_cave_run.h"

namespace {

QuestCaveOutcome seen;
QuestCaveOptions want;

void WalkScene() {
  seen = WalkQuestCave(want);
  EXPECT_WORLD_VALID();
  QuitFlag = 1;
}

class QuestCaveBalanceTest : public HeadlessTest {
 protected:
  void Walk(uint32_t seed) {
    ShutdownPlatform();
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    SetGameFolder(folder_.c_str());
    FixRandomSeeds(seed);
    for (int i = 0; i < kSceneHandlerCount; i++) {
      if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = WalkScene;
    }
    SetHeadlessKeepOpen(1);
    seen = QuestCaveOutcome{};
    EXPECT_EQ(RunProgram(), 0);
  }
  std::string folder_;
};

TEST_F(QuestCaveBalanceTest, ANewPartyOfFiveWinsTheEntranceFloor) {
  folder_ = GeneratedGameFolder();
  ASSERT_FALSE(folder_.empty()) << "the data generator did not run";
  want = QuestCaveOptions{};  // level 1, five members, the entrance floor
  int battles = 0, won = 0;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Walk(seed);
    EXPECT_EQ(seen.Party, 5);
    EXPECT_EQ(seen.Armed, 5) << "every member holds a weapon bought at the shop";
    EXPECT_GE(seen.Battles, 3) << "won " << seen.Won;
    battles += seen.Battles;
    won += seen.Won;
  }
  EXPECT_GE(won * 5, battles * 4) << won << " of " << battles << " battles won";
  ReleaseRandomSeeds();
}

// The expected sum of levels of a rolled group of the floor: the leader's
// column plus one member of each lower column (each lower tier adds 0, 1 or
// 2 members, one on average); a fixed group counts its members' levels.
double GroupLevels(int floor) {
  constexpr int kDraws = 3000;
  double sum = 0;
  for (int tier = 0; tier < 3; tier++) {
    int64_t levels = 0;
    for (int i = 0; i < kDraws; i++) {
      const int drawn = PickEncounterMonster(90, floor, 0, tier);
      if (drawn >= kFirstFixedGroup) {
        FixedGroupMember members[6];
        int weight = 0;
        const int n = FixedMonsterGroup(drawn, members, &weight);
        for (int m = 0; m < n; m++) levels += CommonTemplates[members[m].Template].BaseLevel;
      } else if (drawn > 0) {
        levels += CommonTemplates[drawn].BaseLevel;
      }
    }
    sum += static_cast<double>(levels) / kDraws;
  }
  return sum;
}

TEST_F(QuestCaveBalanceTest, TheBandsFurtherDownDrawStrongerGroups) {
  folder_ = GeneratedGameFolder();
  ASSERT_FALSE(folder_.empty()) << "the data generator did not run";
  SetGameFolder(folder_.c_str());
  LoadMasterData();
  ASSERT_GT(CommonTemplates[500].BaseLevel, 0) << "no master data";
  FixRandomSeeds(7);
  // One floor of each band, the entrance's first.
  const double entrance = GroupLevels(19), second = GroupLevels(16), third = GroupLevels(13);
  const double fourth = GroupLevels(11), fifth = GroupLevels(8), deepest = GroupLevels(5);
  SCOPED_TRACE(testing::Message() << entrance << " " << second << " " << third << " " << fourth
                                  << " " << fifth << " " << deepest);
  EXPECT_LT(entrance, second);
  EXPECT_LT(second, third);
  EXPECT_LT(second, fourth);
  EXPECT_LT(third, fifth);
  EXPECT_LT(third, deepest);
  // Every monster the entrance's columns name is within a new party's reach.
  for (int tier = 0; tier < 3; tier++) {
    for (int i = 0; i < 500; i++) {
      const int drawn = PickEncounterMonster(90, 19, 0, tier);
      if (drawn <= 0 || drawn >= kFirstFixedGroup) continue;
      EXPECT_LE(CommonTemplates[drawn].BaseLevel, 7) << "template " << drawn;
    }
  }
  ReleaseRandomSeeds();
}

}  // namespace

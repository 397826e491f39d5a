// The final battle's balance on the generated data set, fought as the
// headless runner's --test-screen final fights it (tools/balance/
// final_battle.sh prints the whole table): scenario 3's party of six in the
// best gear its shops can stock against the demon king, one seed, at the
// edges of the balance.
#include <gtest/gtest.h>

#include <string>

#include "frame/globals.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/backend.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tools/headless/final_battle_run.h"

namespace {

struct Seen {
  FinalBattleOutcome outcome;
  int members = 0, atLevel = 0, shopWeapons = 0;
};
Seen seen;
int wantLevel = 0, wantTurns = 0;

void FightScene() {
  seen = Seen{};
  seen.outcome = FightFinalBattle(wantLevel, wantTurns, 0);
  // A party that won is still division 1: six at the level, armed from the shops.
  for (int m : Divisions[1].Members) {
    if (m == 0) continue;
    seen.members++;
    seen.atLevel += CharacterStates[m].Level == wantLevel;
    const int weapon = CharacterEquipmentSets[m].Slots[0].ItemId;
    seen.shopWeapons += ItemDefinitions[weapon].Type >= 1 && ItemDefinitions[weapon].Type <= 9 &&
                        ShopsCanStock(weapon);
  }
  QuitFlag = 1;
}

class FinalBattleBalanceTest : public HeadlessTest {};

TEST_F(FinalBattleBalanceTest, TheWholeFormFallsToTheWindowsLowestLevelNotToLevelForty) {
  const std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  struct Case {
    int level, turns, form, result, minRounds;
  };
  const Case cases[] = {
      {60, 30, 57, 1, 3},  // the lowest level of the window wins, after a fight
      {40, 30, 57, 2, 1},  // the whole form is too strong for level 40
      {40, 29, 58, 1, 2},  // whose early rush beats the incomplete form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " turns " << c.turns);
    ShutdownPlatform();
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    SetGameFolder(folder.c_str());
    FixRandomSeeds(1);
    wantLevel = c.level;
    wantTurns = c.turns;
    for (int i = 0; i < kSceneHandlerCount; i++) {
      if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = FightScene;
    }
    SetHeadlessKeepOpen(1);
    EXPECT_EQ(RunProgram(), 0);
    const FinalBattleOutcome& o = seen.outcome;
    EXPECT_EQ(o.Form, c.form);
    EXPECT_EQ(o.Result, c.result) << "rounds " << o.Rounds << ", his Hp " << o.KingHp;
    EXPECT_GE(o.Rounds, c.minRounds);
    if (c.result == 1) {
      EXPECT_EQ(o.KingHp, 0);
      EXPECT_GE(o.Standing, 1);
      EXPECT_EQ(seen.members, kFinalPartySize);
      EXPECT_EQ(seen.atLevel, kFinalPartySize);
      EXPECT_EQ(seen.shopWeapons, kFinalPartySize);
    } else {
      EXPECT_EQ(o.Standing, 0);
      EXPECT_GT(o.KingHp, 0);
    }
  }
  ReleaseRandomSeeds();
}

}  // namespace

// The battle-start confrontations over small worlds (character id = personal
// id): each condition kind, the order of scenes at one start and the flags.
#include "story/confrontations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_flow.h"
#include "frame/frame_loop.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "story/event_texts.h"
#include "story/story_events.h"
#include "tests/strategy/turn_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

std::vector<std::string> Logged;

class ConfrontationTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    FramelessMode = 1;
    Logged.clear();
    StoryLogSink = [](const char* line) {
      std::string l = line;
      if (l.rfind("confront", 0) == 0) Logged.push_back(l.substr(0, l.find(" turn=")));
    };
  }
  void TearDown() override {
    StoryLogSink = nullptr;
    FramelessMode = 0;
    QuitFlag = 0;
    TurnWorldTest::TearDown();
  }
  static void Start(int scenario, int player) {
    ScenarioState.ScenarioNumber = scenario;
    ScenarioState.PlayerCountry = player;
  }
  // Country c with sovereign s (personal id = character id) in castle c.
  static void Country(int c, int s) {
    AddBase(c, c, 10);
    AddCharacter(s, c, c, 1);
    Countries[c].Sovereign = s;
  }
  static void Serve(int c, std::initializer_list<int> ids) {
    for (int id : ids) AddCharacter(id, c, c, 1);
  }
  // Division d of country c on a plain cell of row 30.
  static void Field(int d, int c, std::initializer_list<int> members) {
    int cell = 30 * kMapColumns + d;
    MapCells[cell].Terrain = 1;
    PlaceCell(cell);
    AddDivision(d, c, members, 2, cell);
  }
};

TEST_F(ConfrontationTest, LeadersMustLeadAndAttack) {
  Start(1, 1);
  Country(1, 1);
  Country(9, 31);
  Serve(1, {60});
  struct Case {
    std::vector<int> attacker, defender;
    int attackerCountry, defenderCountry;
    bool plays;
  } cases[] = {
      {{1}, {31}, 1, 9, true},
      {{60, 1}, {31}, 1, 9, false},  // A only a member
      {{31}, {1}, 9, 1, false},      // a defence
  };
  for (const Case& c : cases) {
    for (int d : {1, 2}) Divisions[d] = {};
    for (int m = 0; m < 2; m++) MapCells[30 * kMapColumns + m + 1].Division = 0;
    Field(1, c.attackerCountry, {});
    Field(2, c.defenderCountry, {});
    for (size_t i = 0; i < c.attacker.size(); i++) Divisions[1].Members[i] = c.attacker[i];
    for (size_t i = 0; i < c.defender.size(); i++) Divisions[2].Members[i] = c.defender[i];
    EXPECT_EQ(ConfrontationHolds(1, 1, 2), c.plays ? 1 : 0) << c.attacker[0];
  }
  // Other scenarios and player countries play nothing.
  Start(2, 1);
  Divisions[1].Members[0] = 1;
  Divisions[1].Members[1] = 0;
  Divisions[1].Country = 1;
  Divisions[2].Members[0] = 31;
  Divisions[2].Country = 9;
  EXPECT_EQ(ConfrontationHolds(1, 1, 2), 0);
  Start(1, 9);
  EXPECT_EQ(ConfrontationHolds(1, 1, 2), 0);
  Start(3, 1);
  EXPECT_EQ(ConfrontationHolds(1, 1, 2), 1);
}

TEST_F(ConfrontationTest, PresencePlaysWhicheverSideAttacks) {
  Start(2, 1);
  Country(1, 1);
  Country(10, 43);
  Serve(1, {45});
  Serve(10, {52});
  Field(1, 1, {45});
  Field(2, 10, {52});
  EXPECT_EQ(ConfrontationHolds(3, 1, 2), 1);
  EXPECT_EQ(ConfrontationHolds(3, 2, 1), 1);
  // Serving one country they never meet as foes.
  CharacterStates[52].Country = 1;
  EXPECT_EQ(ConfrontationHolds(3, 1, 2), 0);
  CharacterStates[52].Country = 10;
  // Both must stand in the two divisions.
  Divisions[2].Members[0] = 43;
  EXPECT_EQ(ConfrontationHolds(3, 1, 2), 0);
}

TEST_F(ConfrontationTest, OneStartPlaysScenesInOrderAndOnlyOnce) {
  Start(3, 1);
  Country(1, 1);
  Country(2, 26);
  Serve(2, {43});
  Field(1, 1, {1});
  Field(2, 2, {43, 26});
  RecountCountryResources(1);
  RunBattleStartDialogue(1, 2);
  EXPECT_EQ(Logged, (std::vector<std::string>{"confront k=4", "confront k=5"}));
  EXPECT_EQ(EventFlags[404], 1);
  EXPECT_EQ(EventFlags[405], 1);
  EXPECT_EQ(EventFlags[401], 0);  // Zaid is not in play
  RunBattleStartDialogue(1, 2);
  EXPECT_EQ(Logged.size(), 2u);
  EXPECT_WORLD_VALID();
}

TEST_F(ConfrontationTest, SovereignsWaitForThePlayersAttack) {
  // Scenario 3 as country 5: scene 10 only once Bald attacks Darius.
  Start(3, 5);
  Country(5, 7);
  Country(2, 26);
  Field(1, 5, {7});
  Field(2, 2, {26});
  RunBattleStartDialogue(2, 1);
  EXPECT_TRUE(Logged.empty());
  EXPECT_EQ(EventFlags[410], 0);
  // An automatic battle plays it before it is decided.
  RunBattle(1, 2, 0, 1, 0, 0);
  EXPECT_EQ(Logged, (std::vector<std::string>{"confront k=10"}));
  EXPECT_EQ(EventFlags[410], 1);
}

TEST_F(ConfrontationTest, EveryLineHasItsText) {
  int total = 0;
  for (int k = 1; k <= kConfrontationCount; k++) {
    int n = ConfrontationLineCount(k);
    total += n;
    for (int i = 1; i <= n + 1; i++) {
      std::string key = "confront." + std::to_string(k) + "." + std::to_string(i);
      EXPECT_EQ(EventText(key.c_str())[0] != 0, i <= n) << key;
    }
  }
  EXPECT_EQ(total, 168);
}

}  // namespace

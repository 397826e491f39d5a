// The story dispatcher, its scenes' conditions and world changes over small
// worlds (character id = personal id), and the scenes' texts.
#include "story/story_events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "model/character_ops.h"
#include "story/event_texts.h"
#include "story/scene_runner.h"
#include "story/story_scenes.h"
#include "strategy/end_of_round.h"
#include "tests/strategy/turn_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Logged holds every line the story log sink receives. Played and WasLogged read it, so tests
// clear it right before the call whose output they check.
std::vector<std::string> Logged;
// Separated records each pair passed to SeparateDivisionsFromBasesHook. The coup test can then
// check which countries were split without the real separation running.
std::vector<std::pair<int, int>> Separated;

// StoryWorldTest builds on the TurnWorldTest fixture, where a character's id equals its personal
// id, so P44 is CharacterStates[44].
class StoryWorldTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    FramelessMode = 1;
    Logged.clear();
    Separated.clear();
    // Both hooks write into this file's vectors. TearDown sets them back to nullptr, so no later
    // test keeps writing here.
    StoryLogSink = [](const char* line) { Logged.push_back(line); };
    SeparateDivisionsFromBasesHook = [](int a, int b) { Separated.push_back({a, b}); };
  }
  void TearDown() override {
    StoryLogSink = nullptr;
    SeparateDivisionsFromBasesHook = nullptr;
    FramelessMode = 0;
    // QuitFlag is reset because AClosedWindowStillSetsTheFlagAndChangesTheWorld sets it to 1.
    QuitFlag = 0;
    TurnWorldTest::TearDown();
  }

  // Country c led by the character of personal id p, in castle c.
  static void AddLedCountry(int c, int p) { AddCountry(c, 100, p); }
  // Every test calls Start after building its world, so the recount sees the countries and
  // characters added before it.
  static void Start(int scenario, int player, int turn) {
    ScenarioState.ScenarioNumber = scenario;
    ScenarioState.PlayerCountry = player;
    ScenarioState.TotalTurn = turn;
    RecountCountryResources(1);
  }
  // The flags of the scenes logged, in order.
  static std::vector<int> Played() {
    // Only lines shaped "story flag=<n>" count: "story flag=301" yields 301, while deleted, joins
    // and relation lines fail the match and are skipped.
    std::vector<int> flags;
    for (const std::string& line : Logged) {
      int flag = 0;
      if (std::sscanf(line.c_str(), "story flag=%d", &flag) == 1) flags.push_back(flag);
    }
    return flags;
  }
  // Matches whole lines only, so a prefix of a logged line does not count.
  static bool WasLogged(const std::string& line) {
    for (const std::string& l : Logged) {
      if (l == line) return true;
    }
    return false;
  }

  // Scenario 1: P1 leads country 1 with his four companions; P31 leads 9.
  static void Scenario1World() {
    AddLedCountry(1, 1);
    AddServants(1, {12, 2, 10, 11});
    AddLedCountry(9, 31);
  }
  // Scenario 2: P1's country 1, P43's great enemy 10, P44's ally 11, P3's
  // sleeping country 3.
  static void Scenario2World() {
    AddLedCountry(1, 1);
    AddServants(1, {12, 2, 10, 11});
    AddLedCountry(10, 43);
    AddLedCountry(11, 44);
    AddServants(11, {45, 46, 52});
    AddLedCountry(3, 3);
    AddServants(3, {4, 5, 8, 9});
    // Country 3 starts dormant; the new-alliance test expects the scene to wake it.
    Countries[3].Dormant = 1;
  }
};

TEST_F(StoryWorldTest, ScenarioOneScenesFollowP1AndTheRound) {
  struct Case {
    const char* what;
    int p31;       // 0 gone, 1 reigning in 9, 2 serving 9 under another, 3 serving none
    bool playsP1;  // else the player leads another country
    std::vector<int> atStart, atRoundTwo;
  };
  // At the start, 301 plays only while P31 still reigns in 9 or is deleted; when he serves under
  // P7 or serves no country, nothing plays then. At round two, 302 plays in every case where the
  // player leads P1's country 1. When the player leads country 3 instead, nothing plays at all.
  const Case cases[] = {
      {"P1 and P31 reign", 1, true, {301}, {302}},      {"P31 deleted", 0, true, {301}, {302}},
      {"P31 serves under another", 2, true, {}, {302}}, {"P31 serves none", 3, true, {}, {302}},
      {"another sovereign", 1, false, {}, {}},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    // Flags survive between cases in the global array, and a set flag keeps its scene from playing
    // again, so each case zeroes them.
    for (int32_t& flag : EventFlags) flag = 0;
    Scenario1World();
    if (c.p31 == 0) DeleteCharacter(31);
    if (c.p31 == 2) {
      // P7 joins country 9 and becomes its sovereign, leaving P31 there as a servant; case 3 then
      // also takes P31's country away.
      AddCharacter(7, 9, 9, 1);
      Countries[9].Sovereign = 7;
    }
    if (c.p31 == 3) {
      AddCharacter(7, 9, 9, 1);
      Countries[9].Sovereign = 7;
      CharacterStates[31].Country = 0;
    }
    // For this case, P20 leads country 3, which the player then controls instead of P1's.
    if (!c.playsP1) AddLedCountry(3, 20);
    Start(1, c.playsP1 ? 1 : 3, 1);
    // Cleared after Start so that only the lines from RunStoryEvents are compared.
    Logged.clear();
    RunStoryEvents();
    EXPECT_EQ(Played(), c.atStart) << c.what;
    Logged.clear();
    ScenarioState.TotalTurn = 2;
    RunStoryEvents();
    EXPECT_EQ(Played(), c.atRoundTwo) << c.what;
    Logged.clear();
    // A third run at the same round must log nothing: each scene's flag, once set, blocks it.
    RunStoryEvents();  // each scene once
    EXPECT_TRUE(Played().empty()) << c.what;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(StoryWorldTest, BanditRumourWaitsForEveryCompanion) {
  Scenario1World();
  // With companion P11 moved to country 9, only 301 plays at round 2 and 302 waits. Logged is
  // never cleared here, so the second check sees both scenes in order.
  CharacterStates[11].Country = 9;
  Start(1, 1, 2);
  RunStoryEvents();
  EXPECT_EQ(Played(), std::vector<int>({301}));
  EXPECT_EQ(EventFlags[302], 0);
  CharacterStates[11].Country = 1;
  ScenarioState.TotalTurn = 3;
  RunStoryEvents();
  EXPECT_EQ(Played(), std::vector<int>({301, 302}));
}

TEST_F(StoryWorldTest, ScenarioTwoChainsByFlagInOnePass) {
  struct Case {
    const char* what;
    int player;
    std::vector<std::pair<int, std::vector<int>>> rounds;  // TotalTurn, scenes
  };
  // With the player leading P1, 303 plays at round 1, nothing at 2, both 304 and 305 at 3, and 306
  // at 4. Starting at round 4 plays all four in one call, each scene's flag opening the next. For
  // another player country, only 303 plays.
  const Case cases[] = {
      {"the player leads P1", 1, {{1, {303}}, {2, {}}, {3, {304, 305}}, {4, {306}}, {5, {}}}},
      {"first at round 4", 1, {{4, {303, 304, 305, 306}}}},
      {"another country", 3, {{1, {303}}, {3, {}}, {4, {}}}},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    Scenario2World();
    Start(2, c.player, 1);
    // Start sets round 1, but each round overrides TotalTurn before its run.
    for (const auto& round : c.rounds) {
      Logged.clear();
      ScenarioState.TotalTurn = round.first;
      RunStoryEvents();
      EXPECT_EQ(Played(), round.second) << c.what << " round " << round.first;
    }
    EXPECT_WORLD_VALID();
  }
}

TEST_F(StoryWorldTest, ScenarioThreePlaysOnlyTheChosenCountrysOpening) {
  struct Opening {
    int country, lead, flag;
    std::vector<int> companions;
  };
  // Each row gives a country, its leader's personal id, the flag of its opening and its four
  // companions. Countries 2 and 9 have no row.
  const Opening openings[] = {
      {3, 3, 308, {4, 5, 8, 9}},      {1, 1, 309, {12, 2, 10, 11}},
      {4, 6, 310, {14, 13, 15, 16}},  {5, 7, 312, {17, 18, 19, 20}},
      {6, 21, 313, {22, 23, 24, 25}}, {7, 32, 314, {33, 34, 35, 36}},
      {8, 37, 315, {38, 39, 40, 41}},
  };
  for (int player : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    int expected = 0;
    for (const Opening& o : openings) {
      AddLedCountry(o.country, o.lead);
      for (int p : o.companions) AddServants(o.country, {p});
      if (o.country == player) expected = o.flag;
    }
    // Countries 2 and 9 get leaders P62 and P69 so the player has a country, but expected stays 0
    // and no opening may play.
    if (player == 2 || player == 9) AddLedCountry(player, 60 + player);
    Start(3, player, 1);
    Logged.clear();
    RunStoryEvents();
    // An expected flag of 0 becomes an empty list.
    EXPECT_EQ(Played(), expected ? std::vector<int>({expected}) : std::vector<int>()) << player;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(StoryWorldTest, AnOpeningWithAMissingCompanionWaitsAndCreatesNothing) {
  AddLedCountry(5, 7);
  AddServants(5, {17, 18, 19});
  // P20 leads country 6, so country 5 lacks one of its four companions.
  AddLedCountry(6, 20);  // P20 serves another country
  Start(3, 5, 1);
  int used = 0;
  // Counting live characters before and after shows that the waiting opening creates no one, for
  // example none of the council extras.
  for (int id = 1; id <= kMaxCharacterId; id++) used += CharacterStates[id].Status > 0;
  for (int turn : {1, 2, 3}) {
    ScenarioState.TotalTurn = turn;
    RunStoryEvents();
  }
  EXPECT_TRUE(Played().empty());
  EXPECT_EQ(EventFlags[312], 0);
  int after = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) after += CharacterStates[id].Status > 0;
  EXPECT_EQ(after, used);
  // Once P20 comes home the opening plays at the next end of round.
  CharacterStates[20].Country = 5;
  // With P20 moved to country 5 and country 6 left without a sovereign, all four companions are
  // home. Logged held nothing, so the next run logs exactly {312}.
  Countries[6].Sovereign = 0;
  ScenarioState.TotalTurn = 4;
  RunStoryEvents();
  EXPECT_EQ(Played(), std::vector<int>({312}));
}

TEST_F(StoryWorldTest, AVictoryRoundPlaysNoScene) {
  Scenario1World();
  Start(1, 1, 1);
  RunStoryEvents();
  ASSERT_EQ(Played(), std::vector<int>({301}));
  Countries[9].Sovereign = 0;  // the scenario is won at this round's end
  // ProcessEndOfRound must move SceneId from 2 to 52. It must also leave flag 302 unset and log no
  // new scene.
  SceneId = 2;
  ProcessEndOfRound();
  EXPECT_EQ(SceneId, 52);
  EXPECT_EQ(EventFlags[302], 0);
  EXPECT_EQ(Played(), std::vector<int>({301}));
}

// ------------------------------------------------------------ world changes

TEST_F(StoryWorldTest, AllyCoupReplacesTheKingAndTurnsTheAlly) {
  struct Case {
    const char* what;
    // Case 1 puts P45 at the head of a division standing on the field. Case 2 puts him second in a
    // division with no cell.
    int p45Division;  // 0 none, 1 leads one in the field, 2 a member
  };
  for (const Case& c :
       {Case{"no division", 0}, Case{"leads in the field", 1}, Case{"a member", 2}}) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    Scenario2World();
    // P60 and P61 fill the division's other slots.
    AddServants(11, {60, 61});
    // Cell index is row * kMapColumns + column, here row 20, column 30.
    int field = 20 * kMapColumns + 30;
    PlaceCell(field);
    if (c.p45Division == 1) AddDivision(5, 11, {45, 60, 61}, 2, field);
    if (c.p45Division == 2) AddDivision(5, 11, {60, 45, 61}, 1, 0);
    // Flag 303 is set as if the preceding scene had played, and the scene is called directly.
    EventFlags[303] = 1;
    Start(2, 1, 3);
    Logged.clear();
    Separated.clear();
    PlayAllyCoupScene();
    EXPECT_EQ(EventFlags[304], 1) << c.what;
    EXPECT_EQ(FindCharacterByPersonalId(44), 0);
    EXPECT_EQ(Countries[11].Sovereign, 46);
    const CharacterState& p45 = CharacterStates[45];
    EXPECT_EQ(p45.Country, 1);
    EXPECT_EQ(p45.Status, 1);
    // P45 must join country 1 at P1's base and cell, outside any division.
    EXPECT_EQ(p45.Base, CharacterStates[1].Base);
    EXPECT_EQ(p45.Cell, Bases[CharacterStates[1].Base].Cell);
    EXPECT_EQ(p45.Division, 0) << c.what;
    if (c.p45Division == 1) {
      // A division P45 led goes with him, freeing its map cell. When he was only a member, he
      // alone leaves.
      EXPECT_EQ(Divisions[5].Members[0], 0) << "the led division is disbanded";
      EXPECT_EQ(MapCells[field].Division, 0);
    }
    // Both directions of each pair are checked: 1–11 back to status 0 and friendship 0, and 10–11
    // to status 1 and friendship 75.
    for (auto [a, b, status, friendship] : {std::tuple{1, 11, 0, 0}, std::tuple{10, 11, 1, 75}}) {
      EXPECT_EQ(Relations[a][b].Status, status);
      EXPECT_EQ(Relations[b][a].Status, status);
      EXPECT_EQ(Relations[a][b].Friendship, friendship);
      EXPECT_EQ(Relations[b][a].Friendship, friendship);
    }
    // Exactly one separation call, for countries 1 and 11.
    EXPECT_EQ(Separated, (std::vector<std::pair<int, int>>{{1, 11}}));
    for (const char* line :
         {"deleted char=P44", "sovereign country=11 char=P46", "joins char=P45 country=1",
          "relation 1 11 status=0 friendship=0", "relation 11 1 status=0 friendship=0",
          "relation 10 11 status=1 friendship=75", "relation 11 10 status=1 friendship=75"}) {
      EXPECT_TRUE(WasLogged(line)) << line;
    }
    EXPECT_WORLD_VALID();
  }
}

TEST_F(StoryWorldTest, AllyCoupTestsEveryCharacterItChanges) {
  struct Case {
    const char* what;
    void (*spoil)();
  };
  // Each spoil breaks one character the scene relies on. In every case, the scene must then leave
  // the world as it found it.
  const Case cases[] = {
      {"P52 gone", [] { DeleteCharacter(52); }},
      {"P46 in the player's country", [] { CharacterStates[46].Country = 1; }},
      {"P43 does not reign", [] { Countries[10].Sovereign = 0; }},
      {"P1 does not reign", [] { Countries[1].Sovereign = 12; }},
      {"P10 gone over", [] { CharacterStates[10].Country = 10; }},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    Scenario2World();
    c.spoil();
    Start(2, 1, 3);
    // The sovereign is read after the spoil, so the comparison covers the spoiled world.
    int ally = Countries[11].Sovereign;
    PlayAllyCoupScene();
    EXPECT_EQ(EventFlags[304], 0) << c.what;
    EXPECT_EQ(Countries[11].Sovereign, ally) << c.what;
    EXPECT_EQ(Relations[1][11].Status, 0) << c.what;
    // Relations[1][11] staying at zero shows the scene stopped before its relation step.
    EXPECT_EQ(Relations[1][11].Friendship, 0) << c.what;  // untouched empty row
  }
}

TEST_F(StoryWorldTest, NewAllianceWakesTheDistantKingOnBothSides) {
  struct Case {
    const char* what;
    int missing;  // personal id taken out of play, 0 none
  };
  for (const Case& c : {Case{"all there", 0}, Case{"P3 gone", 3}, Case{"P1 gone", 1}}) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    Scenario2World();
    // P46 is given his own country 12, so the relations toward the heir's country can be told from
    // those toward the ally's.
    AddLedCountry(12, 46);  // the heir's country, apart from the ally's for the test
    CharacterStates[46].Country = 12;
    EventFlags[305] = 1;
    if (c.missing == 3) {
      // Country 3 passes to P4 before P3 is deleted, so the country still has a sovereign.
      Countries[3].Sovereign = 4;
      DeleteCharacter(3);
    }
    if (c.missing == 1) {
      Countries[1].Sovereign = 12;
      DeleteCharacter(1);
    }
    // Country 0's row and dormant mark start at 0. The loop below checks that the scene writes
    // nothing into any of them.
    Relations[0][0].Status = 0;
    Countries[0].Dormant = 0;
    Start(2, 1, 4);
    PlayNewAllianceScene();
    EXPECT_EQ(EventFlags[306], 1) << c.what;
    EXPECT_EQ(Countries[0].Dormant, 0) << c.what;
    for (int o = 0; o <= kMaxCountryId; o++) {
      EXPECT_EQ(Relations[0][o].Status, 0) << c.what << " " << o;
      EXPECT_EQ(Relations[0][o].Friendship, 0) << c.what << " " << o;
    }
    // Without P3, country 3 stays dormant and gains no friendship with country 1; the remaining
    // checks are skipped.
    if (c.missing == 3) {
      EXPECT_EQ(Countries[3].Dormant, 1);
      EXPECT_EQ(Relations[3][1].Friendship, 0);
      continue;
    }
    EXPECT_EQ(Countries[3].Dormant, 0) << c.what;
    struct Want {
      int other, status, friendship;
    };
    // Country 3 must end at status 0, friendship 0 with country 10 and at status 1, friendship 0
    // with country 12. Only when P1 is present must it also reach status 1, friendship 100 with
    // country 1.
    std::vector<Want> wants = {{10, 0, 0}, {12, 1, 0}};
    if (c.missing == 0) wants.push_back({1, 1, 100});
    for (const Want& w : wants) {
      EXPECT_EQ(Relations[3][w.other].Status, w.status) << c.what << " " << w.other;
      EXPECT_EQ(Relations[w.other][3].Status, w.status) << c.what << " " << w.other;
      EXPECT_EQ(Relations[3][w.other].Friendship, w.friendship) << c.what << " " << w.other;
      EXPECT_EQ(Relations[w.other][3].Friendship, w.friendship) << c.what << " " << w.other;
    }
    EXPECT_TRUE(WasLogged("woken country=3"));
    EXPECT_WORLD_VALID();
  }
}

TEST_F(StoryWorldTest, OldRetainerLeavesHisDivisionAndTheGame) {
  struct Case {
    const char* what;
    bool leads;
  };
  for (const Case& c : {Case{"leads", true}, Case{"a member", false}}) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    AddLedCountry(4, 6);
    AddServants(4, {14, 13, 15, 16});
    if (c.leads) {
      // In the first case P14 heads division 4; in the second he sits in slot 1.
      AddDivision(4, 4, {14, 15, 16}, 1, 0);
    } else {
      AddDivision(4, 4, {13, 14, 16}, 1, 0);
    }
    EventFlags[310] = 1;
    // Flag 310 is already set at round 9, and the scene must still wait for round 10.
    Start(3, 4, 9);
    RunStoryEvents();
    EXPECT_EQ(EventFlags[311], 0) << "not before round 10";
    ScenarioState.TotalTurn = 10;
    RunStoryEvents();
    EXPECT_EQ(EventFlags[311], 1) << c.what;
    EXPECT_EQ(FindCharacterByPersonalId(14), 0) << c.what;
    // Removing a leader disbands the whole division. Removing a member only zeroes his slot, and
    // the members after him do not move up.
    if (c.leads) {
      EXPECT_EQ(Divisions[4].Members[0], 0) << "disbanded";
      EXPECT_EQ(CharacterStates[15].Division, 0);
    } else {
      EXPECT_EQ(Divisions[4].Members[0], 13);
      EXPECT_EQ(Divisions[4].Members[1], 0);
      EXPECT_EQ(Divisions[4].Members[2], 16);
      EXPECT_EQ(CharacterStates[16].Division, 4);
    }
    EXPECT_TRUE(WasLogged("deleted char=P14"));
    EXPECT_WORLD_VALID();
  }
}

TEST_F(StoryWorldTest, CouncilExtrasExistOnlyForTheScene) {
  struct Case {
    const char* what;
    int freeSlots;  // character slots left free for the extras, -1 all
  };
  for (const Case& c : {Case{"room for all", -1}, Case{"room for two", 2}}) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    // Every council extra template gets 10 base HP.
    for (int t : kCouncilExtraTemplates) CommonTemplates[t].BaseHp = 10;
    AddLedCountry(5, 7);
    AddServants(5, {17, 18, 19, 20});
    // For "room for two", every empty profile from 1 to kMaxCharacterId − 2 is filled with a dummy
    // (personal id 900, kind 3). Only the last two slots stay free for the extras.
    if (c.freeSlots >= 0) {
      // Every slot taken but the last few.
      for (int id = 1; id <= kMaxCharacterId - c.freeSlots; id++) {
        if (CharacterProfiles[id].PersonalId != 0) continue;
        CharacterProfiles[id].PersonalId = 900;
        CharacterProfiles[id].Kind = 3;
      }
    }
    Start(3, 5, 1);
    int taken = 0;
    // taken must equal the count after the scene. Together with no character left in
    // kMonsterCountry, this shows the extras were all removed.
    for (int id = 1; id <= kMaxCharacterId; id++) taken += CharacterProfiles[id].PersonalId != 0;
    // Sound is turned on so the scene loads its sounds; afterwards, every council sound must be
    // unloaded.
    Settings.SoundOff = 0;
    RunStoryEvents();
    EXPECT_EQ(EventFlags[312], 1) << c.what;
    int after = 0;
    for (int id = 1; id <= kMaxCharacterId; id++) {
      after += CharacterProfiles[id].PersonalId != 0;
      EXPECT_FALSE(CharacterStates[id].Country == kMonsterCountry) << c.what << " " << id;
    }
    EXPECT_EQ(after, taken) << c.what;
    for (int n : kCouncilSounds) EXPECT_EQ(SoundEffectLoaded[n], 0) << n;
    // Slot 0 must never be used for an extra.
    EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(StoryWorldTest, TheRivalYieldsWithinHerCountrysFall) {
  struct Case {
    const char* what;
    int player, winner, loser;
    bool p32Serves;  // P32 in the player's country
    bool plays;
  };
  // The scene plays whenever country 14 falls, whoever takes it, provided the player leads country
  // 7 and P32 serves it. Country 13 falling, another player country, or P32 elsewhere each prevent
  // it.
  const Case cases[] = {
      {"the player takes country 14", 7, 7, 14, true, true},
      {"another country takes it", 7, 8, 14, true, true},
      {"another country falls", 7, 7, 13, true, false},
      {"another player", 8, 8, 14, true, false},
      {"P32 serves elsewhere", 7, 7, 14, false, false},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    for (int32_t& flag : EventFlags) flag = 0;
    AddLedCountry(7, 32);
    AddLedCountry(8, 37);
    AddLedCountry(13, 50);
    AddLedCountry(14, 53);
    AddServants(14, {54});
    AddServants(13, {48});
    // Countries 13 and 14 are story countries, and P53 and P54 are stationary.
    for (int country : {13, 14}) Countries[country].StoryCountry = 1;
    CharacterStates[53].Stationary = CharacterStates[54].Stationary = 1;
    // P33 takes over country 7 and P32 moves to country 8.
    if (!c.p32Serves) {
      AddServants(7, {33});
      Countries[7].Sovereign = 33;
      CharacterStates[32].Country = 8;
    }
    Start(3, c.player, 5);
    Logged.clear();
    // The scene is started from inside the annexation, not from RunStoryEvents.
    AnnexCountry(c.winner, c.loser, kAnnexConquered);
    EXPECT_EQ(EventFlags[316], c.plays ? 1 : 0) << c.what;
    EXPECT_EQ(Played(), c.plays ? std::vector<int>({316}) : std::vector<int>()) << c.what;
    if (c.loser == 14) {
      // Freed by the story-country rule unless the scene lifted it first.
      int country = c.plays ? c.winner : 0;
      EXPECT_EQ(CharacterStates[53].Country, country) << c.what;
      EXPECT_EQ(CharacterStates[54].Country, country) << c.what;
      EXPECT_EQ(CharacterStates[53].Stationary, c.plays ? 0 : 1) << c.what;
    } else {
      // When country 13 falls, country 14 keeps its story mark and P53 stays stationary.
      EXPECT_EQ(Countries[14].StoryCountry, 1) << c.what;
      EXPECT_EQ(CharacterStates[53].Stationary, 1) << c.what;
    }
    EXPECT_EQ(Countries[0].StoryCountry, 0) << c.what;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(StoryWorldTest, TheRivalsSceneWithoutHerWritesNothingIntoCountryZero) {
  AddLedCountry(7, 32);
  // P60, not P53, leads country 14.
  AddLedCountry(14, 60);
  Countries[14].StoryCountry = 1;
  Countries[0].StoryCountry = 1;  // a stray value the scene must leave alone
  Start(3, 7, 5);
  PlayRivalDefeatScene();
  EXPECT_EQ(EventFlags[316], 1);
  EXPECT_EQ(Countries[0].StoryCountry, 1);
  EXPECT_EQ(Countries[14].StoryCountry, 1);
  // Country 0's stray value is set back to 0 once the checks are done.
  Countries[0].StoryCountry = 0;
}

TEST_F(StoryWorldTest, AClosedWindowStillSetsTheFlagAndChangesTheWorld) {
  Scenario2World();
  EventFlags[303] = 1;
  Start(2, 1, 3);
  // With FramelessMode 0 and QuitFlag 1, the window counts as closed. Scenes 304 and 305 must
  // still set their flags, and the coup's world changes must still happen.
  FramelessMode = 0;
  QuitFlag = 1;
  RunStoryEvents();
  EXPECT_EQ(EventFlags[304], 1);
  EXPECT_EQ(EventFlags[305], 1);
  EXPECT_EQ(FindCharacterByPersonalId(44), 0);
  EXPECT_EQ(CharacterStates[45].Country, 1);
  EXPECT_WORLD_VALID();
}

// ------------------------------------------------------------------ texts

TEST(StoryTextsTest, EveryLineAndNarrationHasOneTextAndNoneIsLeftOver) {
  // Lines and narrations of each scene as its speaking orders give them.
  const std::map<int, std::pair<int, int>> kSpec = {
      {301, {9, 0}},   {302, {9, 0}},  {303, {14, 0}}, {304, {16, 0}}, {305, {18, 0}},
      {306, {23, 0}},  {308, {42, 5}}, {309, {20, 1}}, {310, {36, 5}}, {311, {23, 3}},
      {312, {49, 11}}, {313, {37, 5}}, {314, {24, 3}}, {315, {32, 4}}, {316, {10, 0}},
  };
  // expected collects the text key of every line and narration the scripts give.
  std::set<std::string> expected;
  // Scripts are read until StorySceneScriptAt returns null.
  for (int i = 0; const StorySceneScript* s = StorySceneScriptAt(i); i++) {
    std::vector<std::string> names;
    std::string cast = s->Cast;
    // Splits the cast at single spaces: "P1 P2" gives P1 and P2. The last piece uses substr with
    // npos, which takes the rest of the string.
    for (size_t at = 0; at < cast.size();) {
      size_t end = cast.find(' ', at);
      names.push_back(cast.substr(at, end == std::string::npos ? end : end - at));
      at = end == std::string::npos ? cast.size() : end + 1;
    }
    std::vector<SceneActor> actors;
    // The actors point into names' strings, which are not changed afterwards, so the pointers stay
    // valid for the count.
    for (const std::string& n : names) actors.push_back({n.c_str(), 0});
    int lines = 0, narrations = 0;
    CountSceneScript(s->Script, actors.data(), static_cast<int>(actors.size()), &lines,
                     &narrations);
    ASSERT_TRUE(kSpec.count(s->Flag)) << s->Flag;
    EXPECT_EQ(lines, kSpec.at(s->Flag).first) << s->Flag;
    EXPECT_EQ(narrations, kSpec.at(s->Flag).second) << s->Flag;
    // Lines map to "story.<flag>.<k>" and narrations to "story.<flag>.n<k>". For example, 301 with
    // 9 lines gives story.301.1 to story.301.9.
    for (int k = 1; k <= lines; k++)
      expected.insert("story." + std::to_string(s->Flag) + "." + std::to_string(k));
    for (int k = 1; k <= narrations; k++)
      expected.insert("story." + std::to_string(s->Flag) + ".n" + std::to_string(k));
  }
  size_t total = 0;
  for (const auto& scene : kSpec) total += scene.second.first + scene.second.second;
  // The sizes differ if a scene in kSpec has no script, or if two scenes share a flag and their
  // keys collapse.
  EXPECT_EQ(expected.size(), total);
  std::map<std::string, int> seen;
  for (int i = 0; i < EventTextRowCount(); i++) {
    std::string key = EventTextKeyAt(i);
    // rfind(prefix, 0) == 0 is a starts-with test; keys not under "story." are ignored.
    if (key.rfind("story.", 0) != 0) continue;
    seen[key]++;
    EXPECT_TRUE(expected.count(key)) << key << " belongs to no line";
    EXPECT_GT(std::strlen(EventText(key.c_str())), 0u) << key;
  }
  // Each expected key must appear exactly once, so duplicate rows fail as well as missing ones.
  for (const std::string& key : expected) EXPECT_EQ(seen[key], 1) << key;
}

TEST(StoryTextsTest, ScriptsThatDoNotParseAreTold) {
  SceneActor actors[] = {{"P1", 0}, {"P2", 0}};
  struct Case {
    const char* script;
    int lines, narrations;
  };
  // Only the first script parses. Every other one must report lines as -1.
  const Case cases[] = {
      {"m14 cP1 { P1@1 P2@700,300,1 : P1 P2! P1+P2! w5 P1 } f w10 n2", 5, 2},
      {"{ P1@1 : P3 }", -1, 0},    // no such actor
      {"P1", -1, 0},               // a line outside a part
      {"{ P1@6 : P1 }", -1, 0},    // no place 6
      {"{ P1@1 : P1", -1, 0},      // a part never closed
      {"x3", -1, 0},               // no such step
      {"{ P1@1,2 : P1 }", -1, 0},  // a position without its type
  };
  for (const Case& c : cases) {
    int lines = 0, narrations = 0;
    CountSceneScript(c.script, actors, 2, &lines, &narrations);
    EXPECT_EQ(lines, c.lines) << c.script;
    // narrations are compared only when the parse succeeded.
    if (c.lines >= 0) {
      EXPECT_EQ(narrations, c.narrations) << c.script;
    }
  }
}

}  // namespace

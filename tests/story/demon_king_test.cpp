// The demon king's revival over small worlds (character id = personal id):
// the unification test, the rifts, the counter, the aide's lines, the rally
// scenes and the inheritor countries joining the player.
#include "story/demon_king.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/story_log.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "story/event_texts.h"
#include "story/scene_runner.h"
#include "story/story_events.h"
#include "story/story_scenes.h"
#include "tests/strategy/turn_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Collects story log lines for the running test; SetUp empties it.
std::vector<std::string> Logged;

class RevivalTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    FramelessMode = 1;
    Logged.clear();
    // Every story log line is kept whole, so expected entries must match including their turn and
    // counter fields.
    StoryLogSink = [](const char* line) { Logged.push_back(line); };
    ScenarioState.HardMode = 0;
    ScenarioState.RevivalTurns = 0;
    // The scenes that open a game have played; only the revival is left.
    for (int flag = 301; flag <= 316; flag++) EventFlags[flag] = flag == 307 ? 0 : 1;
    // Each inheritor row's treasure gets a template whose item id is its own index, plus a name,
    // so granting it later yields a named item.
    for (const InheritorCountry& row : kInheritorCountries) {
      ItemTemplates[row.Treasure].ItemId = row.Treasure;
      SetFieldText(ItemNames[row.Treasure].Text, sizeof ItemNames[row.Treasure].Text, "聖宝");
    }
  }
  void TearDown() override {
    StoryLogSink = nullptr;
    FramelessMode = 0;
    QuitFlag = 0;
    ScenarioState.HardMode = 0;
    TurnWorldTest::TearDown();
  }

  // Country c led by the character of personal id p in castle c, allied to
  // the player's country 1 at friendship 100.
  static void AddLedCountry(int c, int p) {
    // Country 1 is the player's own country and is never allied to itself.
    AddCountry(c, 100, p);
    if (c != 1) Ally(c);
  }
  static void Ally(int c) {
    // Both directions of the pair are set, so either country reads the alliance and full
    // friendship.
    Relations[1][c].Status = Relations[c][1].Status = 1;
    Relations[1][c].Friendship = Relations[c][1].Friendship = 100;
  }
  // More castles for the player (bases 40.. on row 10).
  static void GivePlayerCastles(int count) {
    // The extra bases all belong to the player, raising the castle total that the unification test
    // compares.
    for (int i = 0; i < count; i++) AddBase(40 + i, 1, 10);
  }
  static void Start(int scenario, int player) {
    ScenarioState.ScenarioNumber = scenario;
    ScenarioState.PlayerCountry = player;
    // Country 1 is recounted after the world is built, so its totals include every base added
    // before Start.
    RecountCountryResources(1);
  }
  // Keeps the logged lines that begin with prefix, in log order.
  static std::vector<std::string> Starting(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& l : Logged) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  static bool Revived() { return EventFlags[307] == 1; }
  // The rift bases as the map holds them: "base:cell:dungeon" in rift order.
  static std::vector<std::string> RiftBases() {
    std::vector<std::string> out;
    for (const RiftSite& site : kRiftSites) {
      const int b = MapCells[site.Cell].Base;
      // A rift cell without a base is skipped, so the list's size tells how many rifts opened.
      if (b == 0) continue;
      char text[40];
      std::snprintf(text, sizeof text, "%d:%d:%d", b, Bases[b].Cell, Bases[b].DungeonId);
      out.push_back(text);
    }
    return out;
  }

  // Scenario 3's inheritor countries around the player's country 1 (P1 and
  // his company), each allied and holding its castle; the player holds more.
  static void InheritorWorld() {
    AddLedCountry(1, 1);
    AddServants(1, {12, 2, 10, 11});
    AddLedCountry(3, 3);
    AddLedCountry(4, 6);
    AddServants(4, {13, 15, 16});
    AddLedCountry(5, 7);
    AddServants(5, {17, 18, 19, 20});
    AddLedCountry(6, 21);
    AddLedCountry(7, 32);
    AddLedCountry(8, 37);
    AddServants(8, {38, 39, 40, 41});
    GivePlayerCastles(4);
  }
};

// Each case rebuilds the player's country 1 and its ally country 2, adds player castles and a
// change, and runs the story events in scenario 5. A revival sets the counter and opens five rifts
// with one revival record; a blocked test leaves all three untouched.
TEST_F(RevivalTest, UnificationTestWaitsForEveryStandingCountry) {
  struct Case {
    const char* what;
    int playerCastles;  // besides his own
    int hard;
    void (*change)();
    bool revives;
  };
  const Case cases[] = {
      {"an ally with as many castles and towns", 0, 0, [] {}, false},
      // Every row without a sovereign (all but 1 and 2) stands unallied and
      // blocks nothing.
      {"an ally with one fewer", 1, 0, [] {}, true},
      {"a town counts like a castle", 0, 0, [] { AddBase(40, 1, 8); }, true},
      {"a neighbour without alliance", 1, 0,
       [] { Relations[1][2].Status = Relations[2][1].Status = 0; }, false},
      {"hard mode with one ally left", 3, 1, [] {}, false},
      {"hard mode, the ally gone", 3, 1,
       [] {
         // With no sovereign, no serving character and its castle given to the player, country 2
         // no longer stands, so even hard mode revives.
         Countries[2].Sovereign = 0;
         CharacterStates[2].Country = 0;
         Bases[2].Owner = 1;
       },
       true},
      {"a dormant rival never blocks", 1, 0,
       [] {
         // Country 5 is led but unallied and dormant, and the player holds five castles against
         // its one.
         AddLedCountry(5, 5);
         Relations[1][5].Status = Relations[5][1].Status = 0;
         GivePlayerCastles(3);
         Countries[5].Dormant = 1;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorldForTest();
    // Flag 307 and the log are cleared for each case, so Revived and Starting only see this case's
    // run.
    EventFlags[307] = 0;
    Logged.clear();
    AddLedCountry(1, 1);
    AddLedCountry(2, 2);
    GivePlayerCastles(c.playerCastles);
    ScenarioState.HardMode = c.hard;
    c.change();
    Start(5, 1);
    RunStoryEvents();
    EXPECT_EQ(Revived(), c.revives);
    // The counter starts at 20 in hard mode and at 1 otherwise, and stays 0 when nothing revives.
    EXPECT_EQ(ScenarioState.RevivalTurns, c.revives ? (c.hard ? 20 : 1) : 0);
    EXPECT_EQ(RiftBases().size(), c.revives ? 5u : 0u);
    EXPECT_EQ(Starting("revival ").size(), c.revives ? 1u : 0u);
    EXPECT_WORLD_VALID();
  }
}

// In scenario 5, no rally or joining follows. The revival changes the terrain, opens the rifts as
// bases 2 to 6 on fixed cells with dungeons 6 and 80 to 83, and logs four aide lines and one
// revival record.
TEST_F(RevivalTest, ScenarioFiveOpensTheRiftsOnceWithFourAideLines) {
  AddLedCountry(1, 1);
  AddServants(1, {12, 2, 10, 11});
  Start(5, 1);
  ScenarioState.TotalTurn = 7;
  const uint32_t stamp = MapTerrainStamp;
  RunStoryEvents();
  ASSERT_TRUE(Revived());
  EXPECT_NE(MapTerrainStamp, stamp) << "the rifts changed the terrain";
  EXPECT_EQ(RiftBases(), (std::vector<std::string>{"2:810:6", "3:1271:80", "4:7356:81", "5:6828:82",
                                                   "6:6659:83"}));
  for (const RiftSite& site : kRiftSites) {
    const int b = MapCells[site.Cell].Base;
    // Each rift cell becomes terrain 15 and an unowned base named kRiftName.
    EXPECT_EQ(MapCells[site.Cell].Terrain, 15);
    EXPECT_STREQ(BaseNames[b].Text, kRiftName);
    EXPECT_EQ(Bases[b].Owner, 0);
  }
  EXPECT_EQ(Starting("aide "), (std::vector<std::string>{
                                   "aide revival.aide.1 style=1", "aide revival.aide.2 style=1",
                                   "aide revival.aide.3 style=0", "aide revival.aide.4 style=0"}));
  EXPECT_TRUE(Starting("rally").empty());
  EXPECT_TRUE(Starting("joins").empty());
  EXPECT_EQ(Starting("revival "),
            (std::vector<std::string>{"revival turn=7 revivalturns=1 "
                                      "rifts=2:810:6,3:1271:80,4:7356:81,5:6828:82,6:6659:83"}));
  // Once per game: the next end of round changes nothing.
  Logged.clear();
  // With flag 307 already set, a second run logs nothing and leaves a counter value it did not
  // write as it was.
  ScenarioState.RevivalTurns = 4;
  RunStoryEvents();
  EXPECT_TRUE(Logged.empty());
  EXPECT_EQ(ScenarioState.RevivalTurns, 4);
  EXPECT_EQ(RiftBases().size(), 5u);
  EXPECT_WORLD_VALID();
}

// OpenRifts gives each rift the lowest unused base id in rift order. A rift whose cell already
// holds a base keeps that base with dungeon 0, and rifts beyond the free ids are not placed.
TEST_F(RevivalTest, RiftsTakeTheFirstFreeSlotsAndSkipWhatWouldBreak) {
  struct Case {
    const char* what;
    void (*change)();
    std::vector<std::string> rifts;
  };
  const Case cases[] = {
      {"gaps between the bases",
       [] {
         AddBase(3, 1, 10);
         AddBase(5, 1, 10);
       },
       {"2:810:6", "4:1271:80", "6:7356:81", "7:6828:82", "8:6659:83"}},
      {"a base already on the second rift's cell",
       [] {
         // Base 2 moves onto the second rift's cell. The first rift then takes id 3, the second
         // reuses base 2 without a dungeon, and the dungeon ids 81 to 83 go to the last three
         // rifts.
         Bases[2].Cell = 1271;
         Bases[2].Owner = 1;
         MapCells[1271].Base = 2;
       },
       {"3:810:6", "2:1271:0", "4:7356:81", "5:6828:82", "6:6659:83"}},
      {"two free slots left",
       [] {
         // Every id from 2 to kMaxBaseId - 2 gets a base on its own cell, leaving two ids for the
         // first two rifts; the other three are not placed.
         for (int b = 2; b <= kMaxBaseId - 2; b++) {
           Bases[b].Cell = 5000 + b;
           MapCells[5000 + b].Base = b;
         }
       },
       {"198:810:6", "199:1271:80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorldForTest();
    AddLedCountry(1, 1);
    c.change();
    Start(5, 1);
    char log[256];
    const int placed = OpenRifts(0, log, sizeof log);
    EXPECT_EQ(RiftBases(), c.rifts);
    int rifts = 0;  // the listed bases that lead into a dungeon
    // An entry ending in ":0" is a base without a dungeon, which OpenRifts does not count as
    // placed.
    for (const std::string& r : c.rifts) rifts += r.substr(r.size() - 2) != ":0";
    EXPECT_EQ(placed, rifts);
    // Base 0 must stay empty, so a rift that finds no free id writes nothing into slot 0.
    EXPECT_EQ(Bases[0].DungeonId, 0);
    EXPECT_EQ(Bases[0].Cell, 0);
  }
}

// Called directly in scenario 3, the revival alone starts the counter at 20 in hard mode and
// records the value in its log line.
TEST_F(RevivalTest, HardModeStartsTheCounterAtTwenty) {
  AddLedCountry(1, 1);
  ScenarioState.HardMode = 1;
  Start(3, 1);
  RunDemonKingRevival();
  ASSERT_TRUE(Revived());
  EXPECT_EQ(ScenarioState.RevivalTurns, 20);
  EXPECT_NE(Starting("revival ").front().find(" revivalturns=20 "), std::string::npos);
}

TEST_F(RevivalTest, PlayerOneRalliesAndTheInheritorsJoinInOrder) {
  InheritorWorld();
  // Country 5 holds no castle or town any more; P32 is no longer in play
  // though his country stands; P21 is already above level 15.
  Bases[5].Owner = 1;
  AddCharacter(90, 7, 7, 1);
  Countries[7].Sovereign = 90;
  DeleteCharacter(32);
  CharacterStates[21].Level = 22;
  Start(3, 1);
  RunStoryEvents();
  ASSERT_TRUE(Revived());
  EXPECT_EQ(Starting("rally"), std::vector<std::string>{"rally sovereign=P1 lines=10"});
  // Countries join in ascending order. Country 5, left without a castle or town, is skipped.
  // Country 7's entry still names P32 at level 0, and P21 keeps level 22 while the others are
  // raised to 15.
  EXPECT_EQ(Starting("joins"), (std::vector<std::string>{
                                   "joins country=3 speaker=P3 level=15",
                                   "joins country=4 speaker=P6 level=15",
                                   "joins country=6 speaker=P21 level=22",
                                   "joins country=7 speaker=P32 level=0",
                                   "joins country=8 speaker=P37 level=15",
                               }));
  // Every joining country loses its sovereign, while country 5 keeps P7.
  for (int c : {3, 4, 6, 7, 8}) EXPECT_EQ(Countries[c].Sovereign, 0) << c;
  EXPECT_EQ(Countries[5].Sovereign, 7);
  struct Armed {
    int speaker, treasure;
  };
  // P32 is absent from this list. Each speaker shown holds his country's treasure in slot 0,
  // exclusively and marked as granted, now serves country 1, and stands at level 15 or more.
  for (const Armed& a : {Armed{3, 113}, Armed{6, 111}, Armed{21, 114}, Armed{37, 117}}) {
    SCOPED_TRACE(a.speaker);
    const ItemRecord& item = CharacterEquipmentSets[a.speaker].Slots[0];
    EXPECT_EQ(item.ItemId, a.treasure);
    EXPECT_EQ(item.ExclusiveOwner, a.speaker);
    EXPECT_EQ(item.Granted, 1);
    EXPECT_EQ(CharacterStates[a.speaker].Country, 1);
    EXPECT_GE(CharacterStates[a.speaker].Level, 15);
  }
  // The player's own sovereign and the one who never rallied keep theirs.
  EXPECT_EQ(CharacterEquipmentSets[1].Slots[0].ItemId, 0);
  EXPECT_EQ(CharacterEquipmentSets[7].Slots[0].ItemId, 0);
  EXPECT_EQ(CharacterEquipmentSets[0].Slots[0].ItemId, 0);
  // Five aide lines: the treasure reminder closes them.
  EXPECT_EQ(Starting("aide revival").size(), 5u);
  EXPECT_WORLD_VALID();
}

// Each case moves the player to another country and checks whether its sovereign's rally scene
// plays and how long it is, how many join records follow, and how many revival aide lines are
// logged.
TEST_F(RevivalTest, RallyScenesDecideWhetherTheInheritorsJoin) {
  struct Case {
    const char* what;
    int player, sovereign;
    void (*change)();
    std::vector<std::string> rally;
    size_t joins, aideLines;
  };
  const Case cases[] = {
      {"P37 rallies but nobody joins", 8, 37, [] {}, {"rally sovereign=P37 lines=6"}, 0, 5},
      {"P6 with his company", 4, 6, [] {}, {"rally sovereign=P6 lines=13"}, 6, 5},
      {"P6 without P15: no rally, no joining", 4, 6, [] { DeleteCharacter(15); }, {}, 0, 5},
      {"P7's joint line counts both", 5, 7, [] {}, {"rally sovereign=P7 lines=9"}, 6, 5},
      {"a sovereign without rally", 2, 50, [] {}, {}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorldForTest();
    EventFlags[307] = 0;
    Logged.clear();
    InheritorWorld();
    if (c.player == 2) {
      AddLedCountry(2, 50);
      // The pair relation between countries 1 and 2 is reset first, then every other country is
      // allied to country 2.
      Relations[2][1] = Relations[1][2] = Relation{};
      // The player is country 2 now: every other country his ally.
      for (int k : {1, 3, 4, 5, 6, 7, 8}) {
        Relations[2][k].Status = Relations[k][2].Status = 1;
      }
      // The four extra bases move to country 2 and two more are added, so the player outnumbers
      // each ally.
      for (int i = 0; i < 4; i++) Bases[40 + i].Owner = 2;
      AddBase(50, 2, 10);
      AddBase(51, 2, 10);
    } else {
      // The player's country swaps with country 1 in the alliances.
      for (int k = 1; k <= 8; k++) {
        if (k == c.player) continue;
        // The player's country takes country 1's place in the alliances, allied to every other
        // country from 1 to 8.
        Relations[c.player][k].Status = Relations[k][c.player].Status = 1;
      }
      for (int i = 0; i < 4; i++) Bases[40 + i].Owner = c.player;
      AddBase(50, c.player, 10);
    }
    c.change();
    Start(3, c.player);
    RunStoryEvents();
    ASSERT_TRUE(Revived());
    EXPECT_EQ(Starting("rally"), c.rally);
    EXPECT_EQ(Starting("joins").size(), c.joins);
    EXPECT_EQ(Starting("aide revival").size(), c.aideLines);
    // Hard mode is off, so every case starts the counter at 1.
    EXPECT_EQ(ScenarioState.RevivalTurns, 1);
    EXPECT_WORLD_VALID();
  }
}

TEST(RevivalTexts, EveryLineOfTheRevivalHasItsText) {
  for (int n = 1; n <= 5; n++) {
    char key[32];
    std::snprintf(key, sizeof key, "revival.aide.%d", n);
    EXPECT_STRNE(EventText(key), "") << key;
  }
  // RallySceneAt returns null past the last scene, which ends the loop.
  for (int i = 0; RallySceneAt(i) != nullptr; i++) {
    const RallyScene& r = *RallySceneAt(i);
    const SceneCast cast(r.Cast);
    int lines = 0, narrations = 0;
    // CountSceneScript counts the script's spoken lines for the cast, so keys 1 to lines must have
    // text and key lines + 1 must be empty.
    CountSceneScript(r.Script, cast.actors, cast.count, &lines, &narrations);
    SCOPED_TRACE(r.Sovereign);
    ASSERT_GT(lines, 0);
    for (int k = 1; k <= lines + 1; k++) {
      char key[32];
      std::snprintf(key, sizeof key, "rally.%d.%d", r.Sovereign, k);
      if (k <= lines) {
        EXPECT_STRNE(EventText(key), "") << key;
      } else {
        EXPECT_STREQ(EventText(key), "") << key << " is never spoken";
      }
    }
  }
  for (const InheritorCountry& row : kInheritorCountries) {
    char key[24];
    std::snprintf(key, sizeof key, "join.%d", row.Country);
    EXPECT_STRNE(EventText(key), "") << key;
  }
}

}  // namespace

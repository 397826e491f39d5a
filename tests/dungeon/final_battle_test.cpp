// The demon king's event (7) and his guardians' (8) over a small
// exploration, the battle decided by the test: the form met, the rewards, the
// lines and their flags, the enemy division and what is left after.
#include "dungeon/final_battle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_events.h"
#include "dungeon/encounters.h"
#include "dungeon/scripted_battles.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/story_log.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/storehouse.h"
#include "story/event_texts.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// What the battle saw of one enemy.
struct Enemy {
  // Records each enemy as the battle hook saw it, because the event removes the monster side
  // afterwards, as MonsterSideLeft checks.
  int personal, country, slot, position, kind, mode, extra0, extra1, baseHp, baseStr, baseCom;
};
// Holds one call to the battle hook: the attacking division, the music code, and the defender's
// members in slot order.
struct Fight {
  int attacker, music;
  std::vector<Enemy> enemies;
};
std::vector<Fight> fights;
std::vector<std::string> lines;  // "R62 text *" (* flag 1)
std::vector<std::string> storyLog;
// FakeBattle returns this value; the tests use 1 for a win and 2 for a loss.
int battleResult = 1;
// When true, FakeBattle moves the defender's first member over to the party before returning.
bool persuadeFirst = false;

// Installed as EncounterBattleHook. It expects a kind 1 battle that is neither automatic nor a
// surprise, records the defenders, optionally persuades one, and returns battleResult without
// fighting.
int FakeBattle(int attacker, int defender, int kind, int autoBattle, int surprise, int music) {
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(autoBattle, 0);
  EXPECT_EQ(surprise, 0);
  Fight f{attacker, music, {}};
  for (int slot = 0; slot < 6; slot++) {
    // Empty slots are skipped, so enemies keeps slot order with the gaps closed.
    const int c = Divisions[defender].Members[slot];
    if (c == 0) continue;
    const CharacterProfile& p = CharacterProfiles[c];
    const CharacterState& s = CharacterStates[c];
    EXPECT_EQ(s.Division, defender);
    f.enemies.push_back({p.PersonalId, s.Country, s.DivisionSlot, s.Position, p.Kind,
                         p.OperationMode, s.MonsterValues[0], s.MonsterValues[1], p.BaseHp,
                         p.BaseStr, p.BaseCom});
  }
  fights.push_back(f);
  if (persuadeFirst) {
    // The first guardian goes over to the party.
    const int g = Divisions[defender].Members[0];
    // Moves the second guardian into slot 0 and updates its slot, so the defender stays packed
    // from slot 0.
    Divisions[defender].Members[0] = Divisions[defender].Members[1];
    Divisions[defender].Members[1] = 0;
    CharacterStates[Divisions[defender].Members[0]].DivisionSlot = 0;
    // The persuaded guardian joins the party in slot 1 under the party's country, with status 3
    // and kind 0, and that country's character count rises so the world invariants still hold.
    Divisions[attacker].Members[1] = g;
    CharacterState& s = CharacterStates[g];
    s.Country = Divisions[attacker].Country;
    s.Division = attacker;
    s.DivisionSlot = 1;
    s.Status = 3;
    CharacterProfiles[g].Kind = 0;
    Countries[s.Country].CharacterCount++;
  }
  return battleResult;
}

class FinalBattleTest : public DungeonTest {
 protected:
  // Index of the object holding the event under test, placed in room 40 of kFloor.
  static constexpr int kObject = 6;
  void SetUp() override {
    DungeonTest::SetUp();
    fights.clear();
    lines.clear();
    storyLog.clear();
    battleResult = 1;
    persuadeFirst = false;
    // Flags persist between tests, so they are zeroed before each run.
    std::memset(EventFlags, 0, sizeof EventFlags);
    EncounterBattleHook = FakeBattle;
    // Records each scripted line as "R<personal id> <text>", adding " *" when the style is
    // nonzero.
    BattleScriptTextHook = [](int kind, int speaker, const char* text, int style) {
      (void)kind;
      std::string line = "R" + std::to_string(CharacterProfiles[speaker].PersonalId);
      line += std::string(" ") + text + (style != 0 ? " *" : "");
      lines.push_back(line);
    };
    StoryLogSink = [](const char* line) { storyLog.push_back(line); };
    // Sets up registry entries for the demon king's forms 57 and 58 and for the guardians. Each
    // gets 3000 HP and 60 in every stat, so any change the event makes shows up against these
    // bases. Each name is "R" followed by the id.
    for (int e : {57, 58, 61, 62, 63, 64, 66, 67, 68, 71}) {
      CharacterProfile& p = RegistryProfiles[e];
      p = {};
      p.PersonalId = e;
      p.StartLevel = 20;
      p.StartClass = 1;
      p.Kind = 1;
      p.OperationMode = 3;
      p.BaseHp = 3000;
      p.BaseStr = p.BaseVit = p.BaseDex = p.BaseAgi = p.BaseMag = p.BaseCom = 60;
      std::snprintf(RegistryNames[e].Text, sizeof RegistryNames[e].Text, "R%d", e);
    }
    // Sets up the reward items, each named "I" followed by its id for the notice and log checks.
    for (int item : {11, 113, 115, 244}) {
      ItemTemplates[item].ItemId = item;
      std::snprintf(ItemNames[item].Text, sizeof ItemNames[item].Text, "I%d", item);
    }
    ScenarioState.ScenarioNumber = 3;
    ScenarioState.HardMode = 0;
    // Five revival turns keep the demon king in form 58, below the 30 at which the form test first
    // sees form 57.
    ScenarioState.RevivalTurns = 5;
    OpenRoom(kFloor, 40);
    PlaceEvent(kEventDemonKing);
  }
  // Clears the hooks and hard mode, so the next test, or a SetUp called inside a test, starts from
  // the defaults.
  void TearDown() override {
    EncounterBattleHook = nullptr;
    BattleScriptTextHook = nullptr;
    StoryLogSink = nullptr;
    ScenarioState.HardMode = 0;
    DungeonTest::TearDown();
  }
  // Places an event object of kind 3 with the given code in room 40 on the fixture's dungeon and
  // floor.
  static void PlaceEvent(int code) {
    DungeonObject& o = DungeonObjects[kObject];
    o = {};
    o.Kind = 3;
    o.Dungeon = kDungeon;
    o.Floor = kFloor;
    o.Cell = 40;
    o.Content = code;
  }
  // The party and the player become country c.
  static void PlayAs(int c) {
    ScenarioState.PlayerCountry = c;
    Divisions[kDivision].Country = c;
    for (int slot = 0; slot < 6; slot++) {
      const int m = Divisions[kDivision].Members[slot];
      if (m != 0) CharacterStates[m].Country = c;
    }
    // Party member 0 becomes sovereign. Country 1's character count is carried over, and country 1
    // is emptied when another country is chosen.
    Countries[c].Sovereign = Member(0);
    Countries[c].CharacterCount = Countries[1].CharacterCount;
    if (c != 1) Countries[1] = {};
  }
  // Counts live characters, those with a nonzero personal id, that remain in the monster country;
  // every test expects 0 after the event.
  static int MonsterSideLeft() {
    int n = 0;
    for (int c = 1; c <= kMaxCharacterId; c++) {
      n += CharacterProfiles[c].PersonalId != 0 && CharacterStates[c].Country == kMonsterCountry;
    }
    return n;
  }
  // Lists item ids in slot order across the 100 storehouse slots, skipping empty ones.
  static std::vector<int> StoredItems(int country) {
    std::vector<int> items;
    for (int s = 0; s < 100; s++) {
      if (Storehouses[country].Slots[s].ItemId != 0)
        items.push_back(Storehouses[country].Slots[s].ItemId);
    }
    return items;
  }
};

TEST_F(FinalBattleTest, TheRevivalCounterChoosesTheDemonKingsForm) {
  struct Case {
    int turns, personal, mode, extra0, extra1, hp, stat;
  };
  // Below 30 turns the king is form 58 with mode 3 and base stats. From 30 turns on he is form 57
  // with mode 20 and monster values 232 and 1000. His HP and stats grow with the counter: 45 turns
  // give 3500 and 62, and 50 turns give 4000 and 64.
  const Case cases[] = {
      {29, 58, 3, 0, 0, 3000, 60},
      {30, 57, 20, 232, 1000, 3000, 60},
      {45, 57, 20, 232, 1000, 3500, 62},
      {50, 57, 20, 232, 1000, 4000, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turns);
    fights.clear();
    lines.clear();
    storyLog.clear();
    // A loss keeps the event in place, so each case can rerun it on the same object.
    battleResult = 2;
    ScenarioState.RevivalTurns = c.turns;
    RunDungeonEvent(kObject);
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].attacker, kDivision);
    EXPECT_EQ(fights[0].music, 3);
    ASSERT_EQ(fights[0].enemies.size(), 1u);
    const Enemy& e = fights[0].enemies[0];
    EXPECT_EQ(e.personal, c.personal);
    EXPECT_EQ(e.country, kMonsterCountry);
    EXPECT_EQ(e.slot, 0);
    EXPECT_EQ(e.position, 1);
    EXPECT_EQ(e.kind, 4);
    EXPECT_EQ(e.mode, c.mode);
    EXPECT_EQ(e.extra0, c.extra0);
    EXPECT_EQ(e.extra1, c.extra1);
    EXPECT_EQ(e.baseHp, c.hp);
    EXPECT_EQ(e.baseStr, c.stat);
    EXPECT_EQ(e.baseCom, c.stat);
    // His three lines before the battle.
    ASSERT_EQ(lines.size(), 3u);
    for (int n = 1; n <= 3; n++) {
      char key[24];
      std::snprintf(key, sizeof key, "final.%d.%d", c.personal, n);
      EXPECT_EQ(lines[n - 1], "R" + std::to_string(c.personal) + " " + EventText(key));
    }
    // A lost battle keeps the object and sets nothing.
    EXPECT_EQ(DungeonObjects[kObject].Content, kEventDemonKing);
    EXPECT_EQ(EventFlags[kFlagDemonKingDefeated], 0);
    EXPECT_EQ(SceneId, kSceneDungeon);
    EXPECT_TRUE(StoredItems(1).empty());
    // The story log line names the form and the result, with "none" for rewards.
    EXPECT_EQ(storyLog, std::vector<std::string>{"final form=" + std::to_string(c.personal) +
                                                 " result=2 rewards=none"});
    EXPECT_EQ(MonsterSideLeft(), 0);
    EXPECT_EQ(ScenarioState.DimBackground, 0);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(FinalBattleTest, VictoryRewardsByScenarioCountryPrestigeAndInfamy) {
  struct Case {
    const char* what;
    int scenario, player, prestige, hard, infamy;
    bool ownedElsewhere;  // the country's treasure already held by country 3
    std::vector<int> items;
  };
  // Rewards depend on scenario, player country, prestige, hard mode and infamy. In scenario 3,
  // country 1 gets item 11 and country 2 gets 115, unless country 3 already stores 115. Prestige
  // 7000 gives no 244, and 7500 gives one unless infamy is 500. Both 10000, and 9999 with hard
  // mode, give two.
  const Case cases[] = {
      {"scenario 3, country 1", 3, 1, 100, 0, 0, false, {11}},
      {"country 2 with 115 owned", 3, 2, 7500, 0, 0, true, {244}},
      {"prestige 10000, hard, infamy 600", 3, 2, 10000, 1, 600, false, {115, 244, 244}},
      {"prestige 7000", 4, 1, 7000, 0, 0, false, {}},
      {"prestige 7000, infamy 500", 5, 1, 7000, 0, 500, false, {}},
      {"prestige 7500, infamy 500", 5, 1, 7500, 0, 500, false, {}},
      {"prestige 9999, hard", 5, 1, 9999, 1, 0, false, {244, 244}},
      {"scenario 5 gives no country item", 5, 1, 10000, 0, 0, false, {244, 244}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rebuilds the fixture from scratch, because the previous case's win removed the
    // event.
    TearDown();
    SetUp();
    ScenarioState.ScenarioNumber = c.scenario;
    ScenarioState.HardMode = c.hard;
    PlayAs(c.player);
    Countries[c.player].Prestige = c.prestige;
    Countries[c.player].Infamy = c.infamy;
    if (c.ownedElsewhere) {
      // Country 3 now holds 115, so country 2 in scenario 3 does not receive it.
      AddItemToStorehouse(3, &ItemNames[115], &ItemTemplates[115]);
    }
    RunDungeonEvent(kObject);
    EXPECT_EQ(StoredItems(c.player), c.items);
    EXPECT_EQ(DungeonObjects[kObject].Kind, 0);
    EXPECT_EQ(EventFlags[kFlagDemonKingDefeated], 1);
    EXPECT_EQ(SceneId, kSceneEnding);
    EXPECT_EQ(MonsterSideLeft(), 0);
    std::string rewards;
    for (int item : c.items) {
      if (!rewards.empty()) rewards += ',';
      rewards += std::to_string(item);
    }
    EXPECT_EQ(storyLog.back(),
              "final form=58 result=1 rewards=" + (rewards.empty() ? "none" : rewards));
    EXPECT_WORLD_VALID();
  }
}

TEST_F(FinalBattleTest, AFullStorehouseNamesTheLostReward) {
  // Fills all 100 slots of country 1's storehouse, so every reward fails to fit.
  for (int s = 0; s < 100; s++) AddItemToStorehouse(1, &ItemNames[113], &ItemTemplates[113]);
  Countries[1].Prestige = 10000;
  RunDungeonEvent(kObject);
  // Each lost reward gets its own notice naming the item, and the log marks it as lost followed by
  // the item id.
  EXPECT_EQ(notices_, (std::vector<std::string>{
                          "倉庫がいっぱいでI11を受け取れませんでした。",
                          "倉庫がいっぱいでI244を受け取れませんでした。",
                          "倉庫がいっぱいでI244を受け取れませんでした。",
                      }));
  EXPECT_EQ(storyLog.back(), "final form=58 result=1 rewards=lost11,lost244,lost244");
  EXPECT_EQ(EventFlags[kFlagDemonKingDefeated], 1);
  EXPECT_EQ(SceneId, kSceneEnding);
}

TEST_F(FinalBattleTest, GuardiansBySceneWithTheirLinesAndFlags) {
  struct Case {
    int scenario, player;
    std::vector<int> guardians;  // registry entries in member slot order
    std::vector<int> speakers;
    int shouted;  // the last lines with flag 1
    const char* key;
  };
  // Scenario 3 picks guardians by the player's country, while country 2 in scenario 3 and scenario
  // 5 get the single guardian 71. The speakers field lists who says each line, and shouted counts
  // the final lines flagged; for example, country 3 has six lines, and its last two carry " *".
  const Case cases[] = {
      {3, 1, {62, 61}, {62, 61, 62, 61, 62, 62, 61}, 1, "guard.1"},
      {3, 3, {63, 64}, {63, 63, 64, 63, 63, 64}, 2, "guard.3"},
      {3, 5, {66}, {66, 66, 66, 66, 66, 66, 66}, 1, "guard.5"},
      {3, 6, {67, 68}, {67, 68, 67, 67, 67, 68, 67}, 1, "guard.6"},
      {3, 2, {71}, {71, 71, 71, 71, 71, 71}, 0, "guard.servant3"},
      {5, 1, {71}, {71, 71, 71}, 0, "guard.servant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TearDown();
    SetUp();
    PlaceEvent(kEventGuardians);
    ScenarioState.ScenarioNumber = c.scenario;
    PlayAs(c.player);
    RunDungeonEvent(kObject);
    ASSERT_EQ(lines.size(), c.speakers.size());
    for (size_t n = 0; n < c.speakers.size(); n++) {
      char key[32];
      std::snprintf(key, sizeof key, "%s.%zu", c.key, n + 1);
      // A line is flagged when it falls among the last shouted lines; with 7 lines and shouted set
      // to 1, only index 6 is flagged.
      const bool flag = n + c.shouted >= c.speakers.size();
      EXPECT_EQ(lines[n],
                "R" + std::to_string(c.speakers[n]) + " " + EventText(key) + (flag ? " *" : ""));
    }
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].music, 2);
    ASSERT_EQ(fights[0].enemies.size(), c.guardians.size());
    for (size_t i = 0; i < c.guardians.size(); i++) {
      const Enemy& e = fights[0].enemies[i];
      EXPECT_EQ(e.personal, c.guardians[i]);
      EXPECT_EQ(e.country, kMonsterCountry);
      EXPECT_EQ(e.slot, static_cast<int>(i));
      // A lone guardian stands at position 1, and a pair stands at positions 2 and 3.
      EXPECT_EQ(e.position, c.guardians.size() == 1 ? 1 : 2 + static_cast<int>(i));
    }
    EXPECT_EQ(DungeonObjects[kObject].Kind, 0);
    EXPECT_EQ(MonsterSideLeft(), 0);
    EXPECT_EQ(ScenarioState.DimBackground, 0);
    // The speech bubble is expected to be cleared once the event ends.
    EXPECT_EQ(SpeechBubbles[0].Speaker, 0);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(FinalBattleTest, GuardiansStayAfterALossAndAWonOverGuardianStaysInTheParty) {
  PlaceEvent(kEventGuardians);
  // A loss leaves the guardians' event in place, so it can be tried again in the same test.
  battleResult = 2;
  RunDungeonEvent(kObject);
  EXPECT_EQ(DungeonObjects[kObject].Content, kEventGuardians);
  EXPECT_EQ(MonsterSideLeft(), 0);
  EXPECT_EQ(EventFlags[kFlagDemonKingDefeated], 0);

  battleResult = 1;
  // The second attempt is won with guardian 62 persuaded into party slot 1. He must stay there
  // under country 1 while the remaining monster side is removed.
  persuadeFirst = true;
  RunDungeonEvent(kObject);
  EXPECT_EQ(DungeonObjects[kObject].Kind, 0);
  const int joined = Divisions[kDivision].Members[1];
  ASSERT_NE(joined, 0);
  EXPECT_EQ(CharacterProfiles[joined].PersonalId, 62);
  EXPECT_EQ(CharacterStates[joined].Country, 1);
  EXPECT_EQ(MonsterSideLeft(), 0);
  EXPECT_WORLD_VALID();
}

TEST_F(FinalBattleTest, WithoutAFreeSlotBothEventsWaitAndTouchNothing) {
  struct Case {
    const char* what;
    int code;
    // Fills up a resource the event needs before it starts.
    void (*fill)();
  };
  const Case cases[] = {
      {"demon king, no division", kEventDemonKing,
       [] {
         for (int d = 1; d <= kMaxDivisionId; d++) {
           // Any nonzero member marks every empty division as taken.
           if (Divisions[d].Members[0] == 0) Divisions[d].Members[0] = 1999;
         }
       }},
      {"demon king, no character", kEventDemonKing,
       [] {
         for (int c = 1; c <= kMaxAllocatedCharacterId; c++) {
           // Gives every free character record a nonzero personal id, so no record can be
           // allocated.
           if (CharacterProfiles[c].PersonalId == 0) CharacterProfiles[c].PersonalId = 9999;
         }
       }},
      {"guardians, no division", kEventGuardians,
       [] {
         for (int d = 1; d <= kMaxDivisionId; d++) {
           if (Divisions[d].Members[0] == 0) Divisions[d].Members[0] = 1999;
         }
       }},
      {"guardians, one character slot for a pair", kEventGuardians,
       [] {
         // Skips the first free character record and fills all the others, leaving exactly one,
         // which is too few for a pair of guardians.
         int left = 1;
         for (int c = 1; c <= kMaxAllocatedCharacterId; c++) {
           if (CharacterProfiles[c].PersonalId != 0) continue;
           if (left-- > 0) continue;
           CharacterProfiles[c].PersonalId = 9999;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    PlaceEvent(c.code);
    c.fill();
    RunDungeonEvent(kObject);
    EXPECT_TRUE(fights.empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(DungeonObjects[kObject].Content, c.code);
    EXPECT_EQ(MonsterSideLeft(), 0);
    // Index 0 must stay untouched, which shows a failed allocation does not write into slot 0.
    EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
    EXPECT_EQ(Divisions[0].Members[0], 0);
    EXPECT_EQ(ScenarioState.DimBackground, 0);
  }
}

}  // namespace

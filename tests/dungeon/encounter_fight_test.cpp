/*
 * Tests the monster encounter flow: turning an encounter record into a monster division, seating
 * its members, running the battle, rolling escapes and chests, and tidying up afterwards.
 * FakeBattle and FakeTreasure stand in for the battle and the treasure roll through hooks. They
 * record what they see in globals and can change the world (the party falls, a monster is won
 * over, a chest appears) so the cleanup that follows can be checked. The fixture writes encounter
 * record 3 with SetRecord and gives templates 500..579 identical base stats. ExpectCleanedUp then
 * confirms that no monster character or division and no monster face slot is left. The last test
 * drives the mouse frame by frame.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "dungeon/movement.h"
#include "frame/frame_loop.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// What the encounter's battle saw, and what it does to the world.
struct Battle {
  // The battle call's own arguments, plus each present defender member's template and position in
  // slot order, and the defender's gold at the moment of the battle.
  int attacker, defender, kind, autoBattle, surprise, music;
  std::vector<int> templates, places;
  int gold;
};
// Cleared by each test before every run, so its size counts the battles of one encounter.
std::vector<Battle> battles;
int battleEffect = 0;  // 0 nothing, 1 the party falls, 2 monster slot 1 is won over
std::vector<std::string> logLines;
// chestsAsked counts FakeTreasure calls; chestToGive is the object slot it fills, where 0 gives no
// chest.
int chestsAsked = 0, chestToGive = 0;

// Empty slots are skipped, so templates and places come out in slot order. Each member is checked
// to be a monster, to record its own slot and to have its face loaded in the monster face slots.
// The function always returns 1.
int FakeBattle(int attacker, int defender, int kind, int autoBattle, int surprise, int music) {
  Battle b{attacker, defender, kind, autoBattle, surprise, music, {}, {}, Divisions[defender].Gold};
  for (int slot = 0; slot < 6; slot++) {
    const int m = Divisions[defender].Members[slot];
    if (m == 0) continue;
    b.templates.push_back(CharacterProfiles[m].PersonalId);
    b.places.push_back(CharacterStates[m].Position);
    EXPECT_EQ(CharacterStates[m].Country, kMonsterCountry);
    EXPECT_EQ(CharacterStates[m].DivisionSlot, slot);
    EXPECT_EQ(FaceSlotLoaded[kMonsterFaceSlot + slot], 1) << slot;
  }
  battles.push_back(b);
  // Sets Hp to 0 for every member of the attacking division.
  if (battleEffect == 1) {
    for (int slot = 0; slot < 6; slot++)
      if (Divisions[attacker].Members[slot] != 0)
        CharacterStates[Divisions[attacker].Members[slot]].Hp = 0;
  }
  if (battleEffect == 2) {  // won over: he leaves the monsters for the party's country
    // Slot 1 holds template 502 when the record lists {501, 502}, which is why the loss test looks
    // for exactly one 502 left in country 1.
    CharacterState& s = CharacterStates[Divisions[defender].Members[1]];
    Divisions[defender].Members[1] = 0;
    s.Country = 1;
    s.Division = 0;
    s.DivisionSlot = 0;
  }
  return 1;
}

// The checks tie the hook to dungeon 7, floor 3 and the room of division 5. The chest is placed
// hidden so the test can see the encounter code reveal it.
int FakeTreasure(int dungeon, int floor, int cell) {
  chestsAsked++;
  EXPECT_EQ(dungeon, 7);
  EXPECT_EQ(floor, 3);
  EXPECT_EQ(cell, Divisions[5].FloorCell);
  if (chestToGive > 0) {
    DungeonObjects[chestToGive] = {1, dungeon, floor, cell, 0, 0, 0, 0, {}, {}};
    DungeonObjects[chestToGive].Hidden = 1;
  }
  return chestToGive;
}

class EncounterFightTest : public DungeonTest {
 protected:
  // The encounter record every test writes and runs.
  static constexpr int kRecord = 3;
  void SetUp() override {
    DungeonTest::SetUp();
    battles.clear();
    logLines.clear();
    battleEffect = chestsAsked = chestToGive = 0;
    EncounterBattleHook = FakeBattle;
    EncounterTreasureHook = FakeTreasure;
    DungeonLogSink = [](const char* line) { logLines.push_back(line); };
    // All templates 500..579 get the same stats and 1000 gold, so placement depends only on what a
    // test overrides.
    for (int t = 500; t <= 579; t++) {
      CommonTemplate& c = CommonTemplates[t];
      c = {};
      c.BaseLevel = 1;
      c.BaseHp = 50;
      c.BaseStr = 20;
      c.BaseMag = 10;
      c.BaseAgi = 10;
      c.Gold = 1000;
    }
    ItemDefinitions[60].Type = 7;  // staff
    ItemDefinitions[61].Type = 1;  // sword
    ItemDefinitions[62].Type = 5;  // bow
    // Rooms 40..45 are opened so the party can move and step back between them.
    for (int i = 0; i < 6; i++) OpenRoom(kFloor, 40 + i);
  }
  void TearDown() override {
    // The hooks are cleared before the base teardown so no later test calls the fakes.
    EncounterBattleHook = nullptr;
    EncounterTreasureHook = nullptr;
    DungeonLogSink = nullptr;
    DungeonTest::TearDown();
  }
  // 88 bytes are 22 int32 words, the record size the trap test checks. Templates are written in
  // the given order, zeros included, so a test can leave gaps.
  static void SetRecord(int group, int awareness, std::vector<int> templates, int room = 40) {
    int32_t* w = DungeonEncounters[kRecord].Words;
    std::memset(w, 0, 88);
    w[kEncounterDungeon] = kDungeon;
    w[kEncounterFloor] = kFloor;
    w[kEncounterCell] = room;
    w[kEncounterGroup] = group;
    w[kEncounterAwareness] = awareness;
    for (size_t i = 0; i < templates.size(); i++) w[kEncounterTemplates + i] = templates[i];
  }
  // Counts monster-country characters in rows 1 to kCharacterRows - 3.
  static int MonstersLeft() {
    int n = 0;
    for (int c = 1; c < kCharacterRows - 2; c++) n += CharacterStates[c].Country == kMonsterCountry;
    return n;
  }
  // Slots 30..39 must be unloaded again and slot 20 loaded, which shows the party's faces were
  // restored.
  static void ExpectCleanedUp() {
    EXPECT_EQ(MonstersLeft(), 0);
    for (int d = 1; d <= kMaxDivisionId; d++) EXPECT_NE(Divisions[d].Country, kMonsterCountry) << d;
    for (int slot = 30; slot < 40; slot++) EXPECT_EQ(FaceSlotLoaded[slot], 0) << slot;
    EXPECT_EQ(FaceSlotLoaded[20], 1);  // the party's faces are back
  }
};

// The first template leads. Other members take their record index plus 1 as their place, with
// zeros dropped, and the leader takes 1 or 6 by his weapon. For example {501, 0, 502, 0, 503, 0}
// with a staff gives 6, 3 and 5.
TEST_F(EncounterFightTest, RolledGroupsArePackedAndTheLeaderStandsByHisWeapon) {
  struct Case {
    int item, str, mag;
    std::vector<int> templates;
    std::vector<int> places;
  };
  const Case cases[] = {
      {60, 30, 5, {501, 0, 502, 0, 503, 0}, {6, 3, 5}},  // staff: back row
      {61, 5, 30, {501, 0, 502, 0, 503, 0}, {1, 3, 5}},  // sword: front
      {62, 5, 30, {501, 505}, {6, 2}},                   // bow
      {0, 12, 12, {501, 0, 0, 504}, {6, 4}},             // no item, Str equal to Mag
      {0, 13, 12, {501, 502, 503, 504, 505}, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    battles.clear();
    CommonTemplates[501].Equipment[0] = c.item;
    CommonTemplates[501].BaseStr = c.str;
    CommonTemplates[501].BaseMag = c.mag;
    SetRecord(1, 0, c.templates);
    // With 1 as the second argument no prompt is scripted, and the battle's music comes from the
    // third argument, 2.
    RunDungeonEncounter(kRecord, 1, 2);
    ASSERT_EQ(battles.size(), 1u);
    const Battle& b = battles[0];
    EXPECT_EQ(b.attacker, kDivision);
    EXPECT_EQ(b.kind, 1);
    EXPECT_EQ(b.autoBattle, 0);
    EXPECT_EQ(b.surprise, 0);
    EXPECT_EQ(b.music, 2);
    std::vector<int> want;
    for (int t : c.templates)
      if (t != 0) want.push_back(t);
    EXPECT_EQ(b.templates, want);
    EXPECT_EQ(b.places, c.places) << c.item;
    // The record's dungeon word is zeroed once the encounter has been fought.
    EXPECT_EQ(DungeonEncounters[kRecord].Words[kEncounterDungeon], 0);
    EXPECT_EQ(chestsAsked, 0);  // a direct fight never leaves a chest
    ExpectCleanedUp();
  }
  EXPECT_WORLD_VALID();
}

TEST_F(EncounterFightTest, FixedGroupsTheirPlacesAndTheirMoney) {
  struct Case {
    int group, quest;
    std::vector<int> templates, places;
    int lowest, highest;
  };
  // Fixed groups use their own member lists and places whatever the seed. Gold stays within the
  // bounds given, e.g. 4500..5500 for group 1001's five members; quest mode lowers group 1006's
  // range to 950..1050 per member.
  const Case cases[] = {
      {1001, 0, {506, 507, 507, 508, 509}, {6, 2, 3, 4, 5}, 5 * 900, 5 * 1100},
      {1006, 0, {524, 522, 522, 523, 523}, {6, 2, 3, 4, 5}, 5 * 1900, 5 * 2100},
      {1006, 1, {524, 522, 522, 523, 523}, {6, 2, 3, 4, 5}, 5 * 950, 5 * 1050},
      {1028, 0, {525, 527, 504, 527, 526, 525}, {6, 3, 1, 2, 4, 5}, 6 * 1900, 6 * 2100},
      {1029, 1, {576}, {1}, 950, 1050},
  };
  for (const Case& c : cases) {
    ScenarioState.QuestMode = c.quest;
    for (uint32_t seed = 1; seed <= 20; seed++) {
      battles.clear();
      FixRandomSeeds(seed);
      SetRecord(c.group, 0, {});
      RunDungeonEncounter(kRecord, 1, 1);
      ASSERT_EQ(battles.size(), 1u);
      EXPECT_EQ(battles[0].templates, c.templates) << c.group;
      EXPECT_EQ(battles[0].places, c.places) << c.group;
      EXPECT_GE(battles[0].gold, c.lowest) << c.group;
      EXPECT_LE(battles[0].gold, c.highest) << c.group;
    }
  }
  ExpectCleanedUp();
  EXPECT_WORLD_VALID();
}

TEST_F(EncounterFightTest, MoneySaturatesAndUndefinedTemplatesAreSkipped) {
  const int d = 30;
  Divisions[d].Country = kMonsterCountry;
  // Adding a monster to gold INT_MAX - 5 must stop at INT_MAX rather than wrap.
  Divisions[d].Gold = INT_MAX - 5;
  const int c = AddMonsterToDivision(501, d, 0, 1, 200);
  ASSERT_GT(c, 0);
  EXPECT_EQ(Divisions[d].Gold, INT_MAX);
  // The first argument is the template. A template without a type, or division 0, makes the call
  // return 0, and division 0's slot stays empty.
  EXPECT_EQ(AddMonsterToDivision(590, d, 1, 2, 100), 0);  // no type in the row
  EXPECT_EQ(AddMonsterToDivision(501, 0, 1, 2, 100), 0);  // never division 0
  EXPECT_EQ(Divisions[0].Members[1], 0);
  DeleteCharacter(c);
  std::memset(&Divisions[d], 0, 80);

  // With the leader's template undefined the others keep their index-based places: 501 at index 1
  // gets place 2, and 502 at index 3 gets place 4.
  SetRecord(1, 0, {590, 501, 0, 502});  // a leader that is no type: the others close up
  RunDungeonEncounter(kRecord, 1, 1);
  ASSERT_EQ(battles.size(), 1u);
  EXPECT_EQ(battles[0].templates, (std::vector<int>{501, 502}));
  EXPECT_EQ(battles[0].places, (std::vector<int>{2, 4}));

  battles.clear();
  // With every template undefined no battle and no notice happen, yet the record is still cleared.
  SetRecord(1, 1, {590, 591});  // nobody to meet: the record goes without a fight
  RunDungeonEncounter(kRecord, 0, 1);
  EXPECT_TRUE(battles.empty());
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(DungeonEncounters[kRecord].Words[kEncounterDungeon], 0);
  ExpectCleanedUp();
  EXPECT_WORLD_VALID();
}

TEST_F(EncounterFightTest, WithoutAFreeDivisionTheMonstersWait) {
  // Marking every empty division with -1 leaves none free for the monsters; the marks are undone
  // at the end.
  for (int d = 1; d <= kMaxDivisionId; d++)
    if (Divisions[d].Members[0] == 0) Divisions[d].Members[0] = -1;
  SetRecord(1, 0, {501});
  RunDungeonEncounter(kRecord, 1, 1);
  EXPECT_TRUE(battles.empty());
  // The record keeps its dungeon, so the encounter can happen later.
  EXPECT_EQ(DungeonEncounters[kRecord].Words[kEncounterDungeon], kDungeon);
  EXPECT_EQ(Divisions[0].Country, 0);
  EXPECT_EQ(MonstersLeft(), 0);
  for (int d = 1; d <= kMaxDivisionId; d++)
    if (Divisions[d].Members[0] == -1) Divisions[d].Members[0] = 0;
}

// Chance = party average of Agi + Level minus the monsters' average, at least 40. With Agi 60 and
// Level 20 the party averages 80; the monsters average (11 + 13) / 2 = 12, giving 68.
TEST_F(EncounterFightTest, EscapeChanceIsTheAverageDifferenceButAtLeastForty) {
  struct Case {
    int partyAgi, partyLevel, monsterAgi, chance;
  };
  // Party of three, monsters of two; Agi + Level averaged on each side.
  const Case cases[] = {{10, 5, 25, 40}, {60, 20, 10, 68}, {100, 50, 10, 138}, {30, 0, 10, 40}};
  AddMembers(3);
  const int d = 30;
  Divisions[d].Country = kMonsterCountry;
  const int m0 = AddMonsterToDivision(501, d, 0, 1, 100),
            m1 = AddMonsterToDivision(501, d, 1, 2, 100);
  for (const Case& c : cases) {
    for (int slot = 0; slot < 3; slot++) {
      CharacterStates[Member(slot)].Agi = c.partyAgi;
      CharacterStates[Member(slot)].Level = c.partyLevel;
    }
    CharacterStates[m0].Agi = c.monsterAgi;
    CharacterStates[m1].Agi = c.monsterAgi + 2;
    CharacterStates[m0].Level = CharacterStates[m1].Level = 1;  // monsters average Agi + 2
    int wins = 0;
    for (uint32_t seed = 1; seed <= 300; seed++) {
      // Reseeding twice lets the test predict the one roll RollEncounterEscape makes: escape
      // exactly when that roll is under the chance.
      FixRandomSeeds(seed);
      const int roll = RollRandom(100);
      FixRandomSeeds(seed);
      const int got = RollEncounterEscape(0, d);
      EXPECT_EQ(got, roll < c.chance ? 1 : 0) << c.chance << " seed " << seed;
      wins += got;
    }
    if (c.chance == 40) {
      // 40 / 101 treats RollRandom(100) as one of 101 values, 0..100.
      EXPECT_NEAR(wins, 300 * 40 / 101.0, 300 * 0.09);
    }
  }
  DeleteCharacter(m1);
  DeleteCharacter(m0);
}

TEST_F(EncounterFightTest, ThePromptFightsManualOrAutomaticAndAnAmbushOffersNoEscape) {
  struct Case {
    int awareness;
    const char* script;
    const char* notice;
    int autoBattle, surprise;
  };
  // The buttons sit at y 250 (manual), 295 (automatic) and 340 (escape). Awareness 1 gives
  // surprise 1. For awareness 2 the click on the escape button starts nothing, so the script
  // clicks elsewhere and then the automatic button, and the battle runs with surprise 2.
  const Case cases[] = {
      {0, "frames 3\nclick 400 250\n", "何者かが立ちふさがった！", 0, 0},
      {1, "frames 3\nclick 400 295\n", "何者かがいる・・・まだ気づいていないようだ。", 1, 1},
      {2, "frames 3\nclick 400 340\nframes 2\nclick 600 100\nframes 2\nclick 400 295\n",
       "何者かが突然襲い掛かってきた！", 1, 2},
  };
  for (const Case& c : cases) {
    battles.clear();
    notices_.clear();
    SetRecord(1, c.awareness, {501, 502});
    SetHeadlessScript(Script(c.script));
    RunDungeonEncounter(kRecord, 0, 1);
    ASSERT_EQ(battles.size(), 1u) << c.awareness;
    EXPECT_EQ(battles[0].autoBattle, c.autoBattle);
    EXPECT_EQ(battles[0].surprise, c.surprise);
    EXPECT_EQ(battles[0].music, 1);
    ASSERT_FALSE(notices_.empty());
    EXPECT_EQ(notices_[0], c.notice);
    EXPECT_EQ(DungeonEncounters[kRecord].Words[kEncounterDungeon], 0);
    EXPECT_EQ(QuitFlag, 0);
  }
  ExpectCleanedUp();
  EXPECT_WORLD_VALID();
}

TEST_F(EncounterFightTest, EscapingStepsBackAndFailingFightsWithTheFirstRoundLost) {
  int escaped = 0, caught = 0;
  for (uint32_t seed = 1; seed <= 12; seed++) {
    battles.clear();
    notices_.clear();
    Divisions[kDivision].FloorCell = 40;
    // Agi 0 lowers the party's chance but not below 40, so over 12 seeds both outcomes are
    // expected.
    CharacterStates[Member(0)].Agi = 0;
    SetRecord(1, 0, {501}, 41);
    FixRandomSeeds(seed);
    SetHeadlessScript(Script("frames 12\nclick 400 340\n"));
    // Direction 4 moves the party from room 40 into room 41, where the record waits; the scripted
    // click at y 340 tries to escape.
    MoveParty(4, kMoveCounted);  // into room 41 from the left
    if (battles.empty()) {
      escaped++;
      EXPECT_EQ(Divisions[kDivision].FloorCell, 40);  // stepped back
      // An escape returns the party to room 40, records step direction 3 and keeps the record for
      // later.
      EXPECT_EQ(ExplorationState[kExplorationLastStepDirection], 3);
      EXPECT_EQ(DungeonEncounters[kRecord].Words[kEncounterDungeon], kDungeon);
    } else {
      caught++;
      EXPECT_EQ(battles[0].autoBattle, 0);
      EXPECT_EQ(battles[0].surprise, 2);
      EXPECT_EQ(notices_.back(), "しかし逃げ切れなかった！");
      EXPECT_EQ(Divisions[kDivision].FloorCell, 41);
      EXPECT_EQ(DungeonEncounters[kRecord].Words[kEncounterDungeon], 0);
    }
    EXPECT_EQ(MonstersLeft(), 0);
  }
  EXPECT_GT(escaped, 0);
  EXPECT_GT(caught, 0);
  // After a fall through a hole the party leaves by its room's first open exit.
  Divisions[kDivision].FloorCell = 41;
  ExplorationState[kExplorationLastStepDirection] = 0;
  StepBackFromEncounter();
  EXPECT_EQ(Divisions[kDivision].FloorCell, 40);  // up and down are rock
  // Room 27 sits directly above room 41 (14 rooms per row), so once it is open it is chosen over
  // room 40 on the left.
  OpenRoom(kFloor, 27);
  Divisions[kDivision].FloorCell = 41;
  ExplorationState[kExplorationLastStepDirection] = 0;
  StepBackFromEncounter();
  EXPECT_EQ(Divisions[kDivision].FloorCell, 27);
  EXPECT_WORLD_VALID();
}

TEST_F(EncounterFightTest, LossesWinnersAndChests) {
  struct Case {
    int effect, quest, chest;
    int wantChest;
  };
  // Rolls: a chest under 50 (500 in the quest mode) of 0..1000, only for a survived fight.
  const Case cases[] = {{0, 0, 9, 1}, {0, 1, 9, 1}, {1, 0, 9, 0}, {2, 0, 9, 1}, {0, 0, 0, 1}};
  for (const Case& c : cases) {
    ScenarioState.QuestMode = c.quest;
    battleEffect = c.effect;
    chestToGive = c.chest;
    int chests = 0;
    const int runs = 60;
    for (int run = 0; run < runs; run++) {
      AddMembers(2);
      battles.clear();
      speeches_.clear();
      chestsAsked = 0;
      DungeonObjects[9] = {};
      SetRecord(1, 0, {501, 502});
      SetHeadlessScript(Script("frames 3\nclick 400 250\n"));
      RunDungeonEncounter(kRecord, 0, 1);
      ASSERT_EQ(battles.size(), 1u);
      EXPECT_EQ(DungeonEncounters[kRecord].Words[kEncounterDungeon], 0);
      if (c.effect == 1) {
        EXPECT_EQ(chestsAsked, 0);
      }
      chests += chestsAsked;
      // A chest that is given is revealed, and member 0 speaks with situation 21.
      if (chestsAsked && c.chest) {
        EXPECT_EQ(DungeonObjects[9].Hidden, 0);
        ASSERT_EQ(speeches_.size(), 1u);
        EXPECT_EQ(speeches_[0].character, Member(0));
        EXPECT_EQ(speeches_[0].situation, 21);
      } else {
        EXPECT_TRUE(speeches_.empty());
      }
      if (c.effect == 2) {
        // The monster won over stays with the party's country; the others go.
        int kept = 0;
        for (int ch = 1; ch < kCharacterRows - 2; ch++) {
          if (CharacterProfiles[ch].PersonalId == 502 && CharacterStates[ch].Country == 1) {
            kept++;
            // The won-over monster is deleted so the next run starts without him.
            DeleteCharacter(ch);
          }
        }
        EXPECT_EQ(kept, 1);
      }
      EXPECT_EQ(MonstersLeft(), 0);
    }
    if (c.effect != 1 && c.quest) {
      // In quest mode the expected rate is 500 outcomes in 1001.
      EXPECT_NEAR(chests, runs * 500 / 1001.0, runs * 0.2);
    }
    if (c.effect != 1 && !c.quest) {
      EXPECT_LE(chests, runs * 0.25);
    }
  }
  ExpectCleanedUp();
  EXPECT_WORLD_VALID();
}

TEST_F(EncounterFightTest, TrapsFightARolledGroupAtOnceAndLeaveTheWorkRecordEmpty) {
  for (uint32_t seed = 1; seed <= 20; seed++) {
    battles.clear();
    logLines.clear();
    FixRandomSeeds(seed);
    // The work record's index shows as rec=599 in the log line, and all 22 of its words must be
    // zero afterwards.
    RunTrapEncounter();  // dungeon 7: leaders 530, 531, 532 or fixed group 1005
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_EQ(battles[0].surprise, 0);
    EXPECT_EQ(battles[0].music, 1);
    const int leader = battles[0].templates[0];
    EXPECT_TRUE(leader == 530 || leader == 531 || leader == 532 || leader == 520) << leader;
    // All 22 words of the work record are checked.
    for (int w = 0; w < 22; w++) EXPECT_EQ(DungeonEncounters[kWorkEncounter].Words[w], 0);
    ASSERT_EQ(logLines.size(), 1u);
    // Exactly one log line, beginning with the work record and group and listing the member count,
    // outcome 1 and no chest.
    EXPECT_EQ(logLines[0].rfind("encounter rec=599 group=", 0), 0u) << logLines[0];
    EXPECT_NE(logLines[0].find(" aware=0 members=" + std::to_string(battles[0].templates.size()) +
                               " outcome=1 chest=0"),
              std::string::npos)
        << logLines[0];
  }
  EXPECT_EQ(chestsAsked, 0);
  ExpectCleanedUp();
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// The mouse by frame, set as each frame's pump reads the window (a probe
// the backend asks at every pump while the script waits): the left button
// down over "戦闘開始（オート）" (where the notice is clicked) from frame
// PressFrom for PressFrames frames, then one press on "戦闘開始（マニュアル）"
// five frames after its release.
int PressFrom = 0, PressFrames = 0, Pumps = 0;
// Called once per pump; Pumps counts the frames. With PressFrom 3 and PressFrames 2 the button is
// held over the automatic button on frames 3 and 4, released there on frames 5..9, then pressed
// once over the manual button on frame 10 and released there afterwards.
int DriveMouse() {
  const int frame = ++Pumps;
  const int release = PressFrom + PressFrames;
  if (frame >= PressFrom && frame < release) {
    SetHeadlessMouse(400, 295, kMouseLeft);
  } else if (frame == release + 5) {
    SetHeadlessMouse(400, 250, kMouseLeft);
  } else {
    SetHeadlessMouse(400, frame > release + 5 ? 250 : 295, 0);
  }
  return 0;
}

// One press closes the encounter notice and nothing else: held on, or
// pressed across the notice's last frame and the prompt's first, it does
// not answer the prompt whose button lies under the notice's spot.
TEST_F(EncounterFightTest, OnePressClosesTheNoticeAndDoesNotAnswerThePrompt) {
  // The real notice is used, so it needs the press to close it.
  NoticeHook = nullptr;
  // Press lengths from 1 to 10 frames cover a single-frame press and one held across the notice's
  // end.
  for (int frames : {1, 2, 3, 10}) {
    SCOPED_TRACE(frames);
    battles.clear();
    QuitFlag = 0;
    SetRecord(1, 0, {501, 502});
    PressFrom = 3;
    PressFrames = frames;
    Pumps = 0;
    SetHeadlessMouse(400, 295, 0);
    SetHeadlessSceneProbe(DriveMouse);
    // Never answered: the script ends and the window closes.
    SetHeadlessScript(Script("until-scene 9999 100\n"));
    SetHeadlessKeepOpen(0);
    RunDungeonEncounter(kRecord, 0, 1);
    SetHeadlessSceneProbe(nullptr);
    EXPECT_EQ(QuitFlag, 0) << "the prompt was never answered";
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_EQ(battles[0].autoBattle, 0) << "the notice's press chose the automatic battle";
    // Pumps stops at the frame of the manual press, PressFrom + frames + 5, because that press
    // answers the prompt.
    EXPECT_EQ(Pumps, PressFrom + frames + 5) << "answered at the manual press";
  }
  QuitFlag = 0;
  ExpectCleanedUp();
  EXPECT_WORLD_VALID();
}

}  // namespace

/*
 * Checks the dungeon event dispatcher and the per-wait upkeep against objects placed by hand: a
 * Kind 3 object carries an event code in Content and belongs to a dungeon, floor and room. The
 * tests compare the texts, questions, battles, log lines and removed objects that RunDungeonEvents
 * and RunStepUpkeep leave behind. Dialogs, notices and battles go through hooks that record into
 * file-scope vectors and answer from yesAnswer and choiceAnswer. A second fixture clears the
 * dialog hooks so the real windows are drawn headlessly. It samples two pixels of each presented
 * frame to see which window is on screen.
 */
#include "dungeon/dungeon_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "dungeon/movement.h"
#include "frame/frame_loop.h"
#include "model/character.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "story/event_texts.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"

namespace {

// Filled by the hooks; SetUp clears them for each test.
std::vector<std::string> texts, questions, logLines;
std::vector<int> battleDefenders;
// What the yes/no and choice hooks return; winOver makes FakeBattle hand the defending leader to
// the attacker's country.
int yesAnswer = 1, choiceAnswer = 1, winOver = 0;

// Battle hook for every test here: records the defender division and always returns 1. With
// winOver set, it empties the defender's slot 0 and makes that character status 1 in the
// attacker's country with no division.
int FakeBattle(int attacker, int defender, int kind, int autoBattle, int surprise, int music) {
  (void)attacker;
  (void)kind;
  (void)autoBattle;
  (void)surprise;
  (void)music;
  battleDefenders.push_back(defender);
  if (winOver) {  // the leader joins the party's country; he leaves his band
    const int r = Divisions[defender].Members[0];
    Divisions[defender].Members[0] = 0;
    CharacterStates[r].Country = Divisions[attacker].Country;
    CharacterStates[r].Division = 0;
    CharacterStates[r].DivisionSlot = 0;
    CharacterStates[r].Status = 1;
  }
  return 1;
}

class DungeonEventsTest : public DungeonTest {
 protected:
  static constexpr int kRoom = 40;
  // Besides clearing the recorders and flags, it gives common templates 500 to 579 the same fixed
  // level, Hp, strength and gold, and opens rooms. The division is placed in kRoom with home base
  // 3.
  void SetUp() override {
    DungeonTest::SetUp();
    texts.clear();
    questions.clear();
    logLines.clear();
    battleDefenders.clear();
    yesAnswer = choiceAnswer = 1;
    winOver = 0;
    std::memset(EventFlags, 0, sizeof EventFlags);
    NoticeHook = [](const char* text) { texts.push_back(text); };
    TextNoticeHook = [](const char* text) { texts.push_back(text); };
    AskYesNoHook = [](const char* text) {
      questions.push_back(text);
      return yesAnswer;
    };
    AskChoiceHook = [](const char* a, const char* b) {
      questions.push_back(std::string(a) + "/" + b);
      return choiceAnswer;
    };
    EncounterBattleHook = FakeBattle;
    DungeonLogSink = [](const char* line) { logLines.push_back(line); };
    for (int t = 500; t <= 579; t++) {
      CommonTemplate& c = CommonTemplates[t];
      c = {};
      c.BaseLevel = 1;
      c.BaseHp = 50;
      c.BaseStr = 20;
      c.Gold = 100;
    }
    // Rooms 38 to 43 on kFloor and the floor below are open, so push-backs to 39, warps to 43 and
    // falls to room 40 one floor down land in open rooms; room 100 and floor kFloor - 2 stay
    // closed.
    for (int f = kFloor - 1; f <= kFloor; f++)
      for (int r = 38; r <= 43; r++) OpenRoom(f, r);
    OpenRoom(kFloor, kRoom - 14);
    Divisions[kDivision].FloorCell = kRoom;
    Divisions[kDivision].HomeBase = 3;
  }
  void TearDown() override {
    TextNoticeHook = nullptr;
    AskYesNoHook = nullptr;
    AskChoiceHook = nullptr;
    EncounterBattleHook = nullptr;
    DungeonLogSink = nullptr;
    ScenarioState.DimBackground = 0;
    DungeonTest::TearDown();
  }
  // Wipes the slot, then makes it a live event (Kind 3) with the given code; by default it is
  // visible in kRoom on kFloor of kDungeon.
  static void Put(int object, int code, int room = kRoom, int floor = kFloor, int hidden = 0,
                  int dungeon = kDungeon) {
    DungeonObjects[object] = {};
    DungeonObjects[object].Kind = 3;
    DungeonObjects[object].Dungeon = dungeon;
    DungeonObjects[object].Floor = floor;
    DungeonObjects[object].Cell = room;
    DungeonObjects[object].Content = code;
    DungeonObjects[object].Hidden = hidden;
  }
  // The party stepped right into kRoom (a push back goes left).
  static void CameFromTheLeft() {
    Divisions[kDivision].FloorCell = kRoom;
    // A push-back reverses this direction; the tests expect kRoom - 1 after one.
    ExplorationState[kExplorationLastStepDirection] = 4;
  }
  static int Room() { return Divisions[kDivision].FloorCell; }
  // A free character placed in the dungeon by the world events.
  static int Rogue(int id, int karma = 10) {
    // Makes the character status 3 with no country, at base 3 on cell 700, with a recruit offer,
    // 80 Hp and the name the join notice shows; the id is returned for TrapLock.
    CharacterProfile& p = CharacterProfiles[id];
    p.PersonalId = id;
    p.Kind = 0;
    p.Karma = karma;
    CharacterState& s = CharacterStates[id];
    s.Status = 3;
    s.Country = 0;
    s.Base = 3;
    s.Cell = 700;
    s.RecruitOffer = 1;
    s.Hp = s.MaxHp = 80;
    s.Life = 1;
    std::strcpy(CharacterNames[id].Text, "ロウ");
    return id;
  }
  // Counts characters and divisions still owned by the monster country; 0 means an event's battle
  // left nothing of that side. The character loop stops two rows before kCharacterRows.
  static int MonstersLeft() {
    int n = 0;
    for (int c = 1; c < kCharacterRows - 2; c++) n += CharacterStates[c].Country == kMonsterCountry;
    for (int d = 1; d <= kMaxDivisionId; d++) n += Divisions[d].Country == kMonsterCountry;
    return n;
  }
};

// The three lines of a wall writing, read from the event texts rather than written into the test.
std::vector<std::string> Writing() {
  return {EventText("writing.1"), EventText("writing.2"), EventText("writing.3")};
}

TEST_F(DungeonEventsTest, TheDispatcherRunsActiveObjectsOfTheRoomInIndexOrder) {
  struct Case {
    const char* name;
    void (*setUp)();
    std::vector<std::string> texts;
    std::vector<int> kept;  // objects still there
  };
  const Case cases[] = {
      {"code 9 and unknown codes stay idle",
       [] {
         Put(3, kEventNothing);
         Put(4, 50);
         Put(5, 1520);
         Put(6, 2001);
       },
       {},
       {3, 4, 5, 6}},
      {"index order: the relay of object 4 before the writing of object 10",
       [] {
         Put(10, kEventWallWriting);
         Put(4, kEventRelayPoint);
       },
       {"この場所を中継地点にすれば次に探索する時にここから開始する事ができます。", Writing()[0],
        Writing()[1], Writing()[2]},
       {4}},
      {"hidden, another room, floor or dungeon: skipped",
       [] {
         Put(3, kEventWallWriting, kRoom, kFloor, 1);
         Put(4, kEventWallWriting, kRoom + 1);
         Put(5, kEventWallWriting, kRoom, kFloor - 1);
         Put(6, kEventWallWriting, kRoom, kFloor, 0, kDungeon + 1);
       },
       {},
       {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    // Objects 0 to 19 are reset and checked, which covers every slot the cases use.
    for (int o = 0; o < 20; o++) DungeonObjects[o] = {};
    texts.clear();
    std::memset(EventFlags, 0, sizeof EventFlags);
    c.setUp();
    RunDungeonEvents();
    EXPECT_EQ(texts, c.texts) << c.name;
    for (int o = 0; o < 20; o++) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), o) != c.kept.end();
      // An object counts as kept while Kind is still 3; a cleared one has Kind 0.
      EXPECT_EQ(DungeonObjects[o].Kind == 3, kept) << c.name << " object " << o;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, AHiddenObjectRunsInTheWaitThatNoticesIt) {
  GiveSkill(Member(0), kSkillKeenEye);  // a keen eye notices on every wait
  Put(7, kEventWallWriting, kRoom, kFloor, 1);
  // The keen-eye member reveals object 7 on this wait, and it runs at once: its texts show, it is
  // cleared, and one speech is given.
  RunStepUpkeep(0);
  EXPECT_EQ(texts, Writing());
  EXPECT_EQ(DungeonObjects[7].Kind, 0);
  ASSERT_EQ(speeches_.size(), 1u);
  EXPECT_EQ(speeches_[0].situation, 29);
  EXPECT_EQ(logLines.back(), "event obj=7 code=49 floor=3 room=40 cleared=1");
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, APushBackEndsThePassAndAFallGoesOn) {
  // The locked door pushes the party back left: the writing behind it waits.
  CameFromTheLeft();
  Put(3, kEventOldCastleDoor);
  Put(8, kEventWallWriting);
  RunDungeonEvents();
  // One room back against direction 4, and the pass ends before object 8, which stays.
  EXPECT_EQ(Room(), kRoom - 1);
  EXPECT_EQ(DungeonObjects[8].Kind, 3);
  EXPECT_EQ(texts, std::vector<std::string>{"ドアに鍵がかかって開かない！"});
  // A hole one floor down: the writing of the floor below in the same room runs on.
  for (int o = 0; o < 20; o++) DungeonObjects[o] = {};
  texts.clear();
  logLines.clear();
  CameFromTheLeft();
  // One floor down to kFloor - 1; objects on the new floor in the same room then run in the same
  // pass.
  Put(3, kEventHoleFirst + 1);
  Put(8, kEventWallWriting, kRoom, kFloor - 1);
  RunDungeonEvents();
  EXPECT_EQ(CurrentFloor, kFloor - 1);
  EXPECT_EQ(Divisions[kDivision].Floor, kFloor - 1);
  EXPECT_EQ(Room(), kRoom);
  // The fall clears the step direction, so the door placed below afterwards has nothing to push
  // back along.
  EXPECT_EQ(ExplorationState[kExplorationLastStepDirection], 0);
  EXPECT_EQ(texts, Writing());
  EXPECT_EQ(DungeonObjects[3].Kind, 3);  // holes stay
  // The fall line comes before the hole's own event line (cleared=0, holes stay), then the writing
  // on floor 2.
  const std::vector<std::string> log = {"fall floor=2 room=40",
                                        "event obj=3 code=1501 floor=3 room=40 cleared=0",
                                        "event obj=8 code=49 floor=2 room=40 cleared=1"};
  EXPECT_EQ(logLines, log);
  // A push back right after the fall moves nothing: no way back up.
  Put(9, kEventOldCastleDoor, kRoom, kFloor - 1);
  RunDungeonEvents();
  EXPECT_EQ(Room(), kRoom);
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, HolesDropFloorsOrNothingAndWarpsMoveInTheFloor) {
  struct Case {
    const char* name;
    int code, floor, room, fall;  // fall: the party's Hp 0 when -1
  };
  // Hole codes count floors down from 1500: 1500 logs a fall without moving, and 1502 would reach
  // closed room 40 on floor 1, so it does nothing, as 1519 does below floor 0. Warp codes give
  // room code - 1000; 1000 moves nothing, and 1100 leads into closed room 100, which drops the
  // member's Hp to 0.
  const Case cases[] = {
      {"hole 1500 falls on the spot", 1500, kFloor, kRoom, 1},
      {"hole 1502 two floors down, into rock", 1502, kFloor, kRoom, 0},
      {"hole 1519 below floor 0", 1519, kFloor, kRoom, 0},
      {"warp 1000 moves nothing", 1000, kFloor, kRoom, 0},
      {"warp to room 43", 1043, kFloor, 43, 0},
      {"warp into rock", 1000 + 100, kFloor, 100, -1},
  };
  for (const Case& c : cases) {
    for (int o = 0; o < 20; o++) DungeonObjects[o] = {};
    logLines.clear();
    CurrentFloor = kFloor;
    Divisions[kDivision].Floor = kFloor;
    CameFromTheLeft();
    // The loop covers slot 0 only, which is the slot the Hp check reads.
    for (int slot = 0; slot < 1; slot++) CharacterStates[Member(slot)].Hp = 100;
    Put(3, c.code);
    RunDungeonEvents();
    EXPECT_EQ(CurrentFloor, c.floor) << c.name;
    EXPECT_EQ(Room(), c.room) << c.name;
    const bool fell =
        std::find(logLines.begin(), logLines.end(),
                  "fall floor=" + std::to_string(c.floor) + " room=40") != logLines.end();
    EXPECT_EQ(fell, c.fall == 1) << c.name;
    EXPECT_EQ(CharacterStates[Member(0)].Hp == 0, c.fall == -1) << c.name;
    EXPECT_EQ(DungeonObjects[3].Kind, 3) << c.name;
  }
  // Restores the member after the rock warp so the world invariants hold.
  CharacterStates[Member(0)].Hp = 100;
  CharacterStates[Member(0)].Life = 1;
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, DoorsOpenWithTheirKeysAndRefuseWithout) {
  // The old castle's door: refused, opened once, then silent.
  CameFromTheLeft();
  Put(3, kEventOldCastleDoor);
  RunDungeonEvents();
  EXPECT_EQ(Room(), kRoom - 1);
  EventFlags[kFlagOldCastleKey] = 1;
  CameFromTheLeft();
  RunDungeonEvents();
  EXPECT_EQ(Room(), kRoom);
  // Using the key moves its flag from 1 to 2; the door then lets the party pass silently and stays
  // in place.
  EXPECT_EQ(EventFlags[kFlagOldCastleKey], 2);
  RunDungeonEvents();
  EXPECT_EQ(Room(), kRoom);
  const std::vector<std::string> door = {"ドアに鍵がかかって開かない！", "鍵を使って扉を開けた！"};
  EXPECT_EQ(texts, door);
  EXPECT_EQ(DungeonObjects[3].Kind, 3);
  // The door with two keyholes: one key is not enough.
  texts.clear();
  DungeonObjects[3] = {};
  Put(4, kEventTwoKeyDoor);
  EventFlags[kFlagFirstCastleKey] = 1;
  CameFromTheLeft();
  RunDungeonEvents();
  EXPECT_EQ(Room(), kRoom - 1);
  EventFlags[kFlagSecondCastleKey] = 1;
  CameFromTheLeft();
  RunDungeonEvents();
  EXPECT_EQ(Room(), kRoom);
  // Unlike the old castle door, the two-key door is removed once opened.
  EXPECT_EQ(DungeonObjects[4].Kind, 0);
  const std::vector<std::string> twoKeys = {"ドアに鍵がかかって開かない！",
                                            "鍵穴が二つあるので鍵が二ついるようだ。",
                                            "鍵を使って扉を開けた！"};
  EXPECT_EQ(texts, twoKeys);
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, RubbleAndStoreroomInEitherOrder) {
  const std::string tools = EventText("storeroom.tools"), pickaxe = EventText("storeroom.pickaxe");
  // Runs once with the storeroom visited before the rubble is seen and once without. The storeroom
  // gives the pickaxe only after kFlagRubbleSeen is set, and the rubble pushes back until the
  // pickaxe is held.
  for (int storeroomFirst = 0; storeroomFirst <= 1; storeroomFirst++) {
    for (int o = 0; o < 20; o++) DungeonObjects[o] = {};
    std::memset(EventFlags, 0, sizeof EventFlags);
    texts.clear();
    Put(3, kEventRubble, kRoom);
    Put(4, kEventStoreroom, kRoom + 2);
    std::vector<std::string> want;
    if (storeroomFirst) {
      Divisions[kDivision].FloorCell = kRoom + 2;
      RunDungeonEvents();
      EXPECT_EQ(DungeonObjects[4].Kind, 3);  // nothing to find yet
      want.push_back(tools);
    }
    CameFromTheLeft();
    RunDungeonEvents();
    EXPECT_EQ(Room(), kRoom - 1);
    EXPECT_EQ(EventFlags[kFlagRubbleSeen], 1);
    want.insert(want.end(),
                {"瓦礫が道を塞いでいる。", "どこかに瓦礫を取り除ける道具はないだろうか…。"});
    Divisions[kDivision].FloorCell = kRoom + 2;
    RunDungeonEvents();
    EXPECT_EQ(EventFlags[kFlagPickaxe], 1);
    EXPECT_EQ(DungeonObjects[4].Kind, 0);
    want.insert(want.end(), {tools, pickaxe, "ピッケルを手に入れた。"});
    CameFromTheLeft();
    RunDungeonEvents();
    EXPECT_EQ(Room(), kRoom);
    EXPECT_EQ(DungeonObjects[3].Kind, 0);
    want.push_back("ピッケルで瓦礫を崩した！");
    EXPECT_EQ(texts, want) << storeroomFirst;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, SwitchesDeclinedWaitPressedOpenTheStairsAndFalseOnesFight) {
  // A declined switch asks again on the next wait.
  yesAnswer = 0;
  Put(3, kEventRedSwitchFirst);
  RunStepUpkeep(0);
  // The declined switch stays Kind 3, so each wait asks again.
  RunStepUpkeep(0);
  EXPECT_EQ(questions, (std::vector<std::string>{"押してみますか？", "押してみますか？"}));
  EXPECT_EQ(DungeonObjects[3].Kind, 3);
  // Dungeon 9: the three red switches in any order give floor 9 room 74's
  // stairs at once; two give none.
  const int orders[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  yesAnswer = 1;
  // Switch stairs depend on the current dungeon: 9 for the red switches, 90 for the blue ones.
  ExplorationState[kExplorationCurrentDungeon] = 9;
  for (const auto& order : orders) {
    std::memset(EventFlags, 0, sizeof EventFlags);
    // Cleared each round so stairs from the previous order cannot pass the checks.
    DungeonCells[9][74] = {};
    texts.clear();
    for (int i = 0; i < 3; i++) {
      Put(3 + i, kEventRedSwitchFirst + order[i], kRoom, kFloor, 0, 9);
      RunDungeonEvents();
      EXPECT_EQ(DungeonObjects[3 + i].Kind, 0);
      EXPECT_EQ(EventFlags[kFlagRedSwitchFirst + order[i]], 1);
      // Only the third press writes StairsTile 25 and StairsFloor 8 into floor 9 room 74.
      EXPECT_EQ(DungeonCells[9][74].StairsTile, i == 2 ? 25 : 0) << order[0] << i;
      EXPECT_EQ(DungeonCells[9][74].StairsFloor, i == 2 ? 8 : 0);
    }
    EXPECT_EQ(texts.back(), "どこかで音がした…。");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "どこかで音がした…。"), 1);
  }
  // Dungeon 90's blue switches: two give none, the third floor 11 room 59's.
  std::memset(EventFlags, 0, sizeof EventFlags);
  ExplorationState[kExplorationCurrentDungeon] = 90;
  for (int i = 0; i < 3; i++) {
    Put(3, kEventBlueSwitchFirst + i, kRoom, kFloor, 0, 90);
    RunDungeonEvents();
    EXPECT_EQ(DungeonCells[11][59].StairsTile, i == 2 ? 24 : 0) << i;
    EXPECT_EQ(DungeonCells[11][59].StairsFloor, i == 2 ? 10 : 0) << i;
  }
  EXPECT_EQ(EventFlags[kFlagBlueSwitchFirst + 2], 1);
  // A false switch pressed twice fights twice, and stays.
  ExplorationState[kExplorationCurrentDungeon] = kDungeon;
  // A false switch stays and fights on every run; MonstersLeft 0 shows each battle's monster side
  // was removed.
  Put(6, kEventFalseRedSwitch);
  RunDungeonEvents();
  RunDungeonEvents();
  EXPECT_EQ(battleDefenders.size(), 2u);
  EXPECT_EQ(DungeonObjects[6].Kind, 3);
  EXPECT_EQ(MonstersLeft(), 0);
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, TheRelayPointExplainsItselfOnceAGame) {
  Put(3, kEventRelayPoint);
  Put(4, kEventRelayPoint, kRoom + 1);
  RunDungeonEvents();
  Divisions[kDivision].FloorCell = kRoom + 1;
  RunDungeonEvents();
  RunStepUpkeep(0);
  // The first relay sets kFlagRelayExplained and shows the one text; the second relay and the wait
  // show nothing, and both objects stay.
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(EventFlags[kFlagRelayExplained], 1);
  EXPECT_EQ(DungeonObjects[3].Kind, 3);
  EXPECT_EQ(DungeonObjects[4].Kind, 3);
  EXPECT_EQ(logLines[1], "flag 8=1");
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, AWandererJoinsAFiveGoesHomeWhenDeclinedAndWaitsForAFullParty) {
  struct Case {
    const char* name;
    int members, choice, stale;
    int kept, joined;
  };
  // Choice 1 takes him along, 2 declines and 0 closes the window; the last two send him home at
  // status 1 on cell 700 with no country and clear the object. A party of six keeps the object and
  // asks nothing; a character who is no longer status 3 clears it without a question.
  const Case cases[] = {
      {"five take him along", 5, 1, 0, 0, 1}, {"declined", 1, 2, 0, 0, 0},
      {"window closed", 1, 0, 0, 0, 0},       {"a full party", 6, 1, 0, 1, 0},
      {"no longer a rogue", 1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    AddMembers(c.members);
    speeches_.clear();
    questions.clear();
    choiceAnswer = c.choice;
    const int w = Rogue(300);
    if (c.stale) CharacterStates[w].Status = 1;
    Put(3, kEventWanderer);
    // The event acts on the character id held in TrapLock.
    DungeonObjects[3].TrapLock = w;
    RunDungeonEvents();
    EXPECT_EQ(DungeonObjects[3].Kind == 3, c.kept == 1) << c.name;
    // The dim background and speaker face are released after every outcome.
    EXPECT_EQ(ScenarioState.DimBackground, 0) << c.name;
    EXPECT_EQ(FaceSlotLoaded[kEventSpeakerFaceSlot], 0) << c.name;
    const CharacterState& s = CharacterStates[w];
    if (c.joined) {
      EXPECT_EQ(Divisions[kDivision].Members[5], w) << c.name;
      EXPECT_EQ(s.Division, kDivision);
      EXPECT_EQ(s.DivisionSlot, 5);
      EXPECT_EQ(s.Country, 1);
      EXPECT_EQ(s.Base, 3);
      EXPECT_EQ(s.RecruitOffer, 0);
      EXPECT_EQ(s.Position, 1);  // the first place no member holds
      EXPECT_EQ(FaceSlotLoaded[25], 1) << "the sixth face";
      ASSERT_EQ(speeches_.size(), 2u);
      EXPECT_EQ(speeches_[0].situation, 42);
      EXPECT_EQ(speeches_[1].situation, 43);
      EXPECT_EQ(questions, std::vector<std::string>{"連れて行く/頑張れ"});
      EXPECT_EQ(texts.back(), "ロウを仲間に加えました。");
    } else if (!c.kept && !c.stale) {
      EXPECT_EQ(s.Status, 1) << c.name;
      EXPECT_EQ(s.Cell, 700) << c.name;
      EXPECT_EQ(s.Country, 0) << c.name;
    } else {
      EXPECT_TRUE(questions.empty()) << c.name;
    }
    // Out of the party again for the next case.
    for (int slot = 0; slot < 6; slot++)
      if (Divisions[kDivision].Members[slot] == w) Divisions[kDivision].Members[slot] = 0;
    CharacterStates[w] = {};
    CharacterProfiles[w] = {};
    DungeonObjects[3] = {};
  }
  AddMembers(1);
  EXPECT_WORLD_VALID();
}

TEST_F(DungeonEventsTest, RobbersFightAndLeaveNothingOfTheMonsterSide) {
  // Runs without and with winOver; either way the defending division's slot 0 ends empty. Without
  // winOver, the rogue's profile is deleted.
  for (winOver = 0; winOver <= 1; winOver++) {
    battleDefenders.clear();
    speeches_.clear();
    const int r = Rogue(301, 90);
    Put(3, kEventRobbers);
    DungeonObjects[3].TrapLock = r;
    RunDungeonEvents();
    ASSERT_EQ(battleDefenders.size(), 1u) << winOver;
    ASSERT_EQ(speeches_.size(), 1u);
    EXPECT_EQ(speeches_[0].situation, 44);
    EXPECT_EQ(DungeonObjects[3].Kind, 0);
    EXPECT_EQ(MonstersLeft(), 0) << winOver;
    EXPECT_EQ(Divisions[battleDefenders[0]].Members[0], 0);
    if (winOver) {
      EXPECT_EQ(CharacterStates[r].Country, 1);
      EXPECT_EQ(CharacterProfiles[r].PersonalId, 301);
      CharacterStates[r] = {};
      CharacterProfiles[r] = {};
    } else {
      EXPECT_EQ(CharacterProfiles[r].PersonalId, 0) << "the rogue is deleted";
    }
  }
  // A full party meets no robbers: they wait.
  AddMembers(6);
  const int r = Rogue(302, 90);
  Put(3, kEventRobbers);
  DungeonObjects[3].TrapLock = r;
  RunDungeonEvents();
  // Still the one battle from the loop's last round: a full party fights none, and the object
  // waits.
  EXPECT_TRUE(battleDefenders.size() == 1u);
  EXPECT_EQ(DungeonObjects[3].Kind, 3);
  DungeonObjects[3] = {};
  CharacterStates[r] = {};
  CharacterProfiles[r] = {};
  AddMembers(1);
  EXPECT_WORLD_VALID();
}

// The switch stairs again after a full load of the map, from the data set.
TEST_F(DungeonEventsTest, SwitchStairsComeBackWithEveryFullLoad) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  ExplorationState[kExplorationCurrentDungeon] = 9;
  // Two flags give no stairs and three give floor 9 room 74's. LoadDungeonMap(1) leaves them out,
  // and LoadDungeonMap(0) adds them when all three are set.
  for (int pressed = 2; pressed <= 3; pressed++) {
    std::memset(EventFlags, 0, sizeof EventFlags);
    for (int i = 0; i < pressed; i++) EventFlags[kFlagRedSwitchFirst + i] = 1;
    ASSERT_EQ(LoadDungeonMap(1), 1);
    EXPECT_EQ(DungeonCells[9][74].StairsTile, 0) << "the map-only load leaves them out";
    ASSERT_EQ(LoadDungeonMap(0), 1);
    EXPECT_EQ(DungeonCells[9][74].StairsTile, pressed == 3 ? 25 : 0) << pressed;
    EXPECT_EQ(DungeonCells[9][74].StairsFloor, pressed == 3 ? 8 : 0) << pressed;
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// Per shown frame: window pixels at two probe points.
struct ProbeFrame {
  // 1 when that probe pixel has a window's frame or fill colour.
  int first, second;
};
std::vector<ProbeFrame> ProbeFrames;
// Probe points in the 800-pixel-wide frame, set by each test before it runs.
int ProbeX[2], ProbeY[2];
bool IsWindowPixel(uint32_t p) {
  // The top byte is dropped before the colours are compared.
  p &= 0xFFFFFF;
  return p == kFrameColour || p == kFillColour;
}
void KeepProbeFrame(const uint32_t* px) {
  ProbeFrames.push_back({IsWindowPixel(px[ProbeY[0] * 800 + ProbeX[0]]) ? 1 : 0,
                         IsWindowPixel(px[ProbeY[1] * 800 + ProbeX[1]]) ? 1 : 0});
}
int TextWidthOf(const char* text) {
  return MeasureTextWidth(text, static_cast<int>(std::strlen(text)), NormalFont);
}

// Clears the dialog hooks so real notices and questions are drawn; Run supplies the input script
// and records probe samples for every presented frame.
class DrawnEventsTest : public DungeonEventsTest {
 protected:
  void SetUp() override {
    DungeonEventsTest::SetUp();
    NoticeHook = nullptr;
    TextNoticeHook = nullptr;
    AskYesNoHook = nullptr;
    AskChoiceHook = nullptr;
    ProbeFrames.clear();
  }
  void TearDown() override {
    SetHeadlessPresentHook(nullptr);
    DungeonEventsTest::TearDown();
  }
  // Only sets things up; the events run afterwards and consume the script frame by frame.
  static void Run(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
    SetHeadlessPresentHook(KeepProbeFrame);
  }
};

// The switch's question opens over the view: the notice before it (wider)
// no longer stands around the question's window.
TEST_F(DrawnEventsTest, TheSwitchQuestionOpensOverTheViewNotOverItsNotice) {
  const int notice = TextWidthOf("赤い岩にスイッチのようなものがある。");
  const int question = TextWidthOf("押してみますか？");
  ASSERT_LT(question, notice);
  // Inside the notice's window, left of the question's; inside the question's.
  ProbeX[0] = (750 - notice) / 2 + 4;
  ProbeY[0] = 300;
  ProbeX[1] = (750 - question) / 2 + 4;
  ProbeY[1] = 300;
  Put(3, kEventRedSwitchFirst);
  // The click dismisses the notice and Space answers the question; the switch ends declined, as
  // the last check expects.
  Run("frames 3\nclick 5 5\nframes 3\nkey Space\nframes 2\n");
  RunDungeonEvents();
  int noticeFrames = 0, questionFrames = 0;
  // Both probes in a window mean the notice shows; only probe 1 means the question shows without
  // it.
  for (const ProbeFrame& f : ProbeFrames) {
    if (f.first && f.second) noticeFrames++;
    if (!f.first && f.second) questionFrames++;
  }
  EXPECT_GT(noticeFrames, 0) << "no notice shown";
  EXPECT_GT(questionFrames, 0) << "the question stands over the notice";
  // After the notice the first frames show its window no more.
  bool seenQuestion = false;
  for (const ProbeFrame& f : ProbeFrames) {
    if (!f.first && f.second) seenQuestion = true;
    if (seenQuestion) {
      EXPECT_FALSE(f.first);
    }
  }
  EXPECT_EQ(DungeonObjects[3].Kind, 3) << "declined";
}

// "…を仲間に加えました。" stands over the view, not over the choice before it.
TEST_F(DrawnEventsTest, TheJoinNoticeStandsOverTheViewNotOverTheChoice) {
  AddMembers(1);
  const int w = Rogue(300);
  Put(3, kEventWanderer);
  DungeonObjects[3].TrapLock = w;
  // The choice's window: 5 units + 50 wide, 75 high, centred in 800 x 544.
  const int unit = MeasureUnitWidth(NormalFont);
  // With a unit width of 16, for example, choiceW = 130, choiceX = 335 and choiceY = 234.
  const int choiceW = unit * 5 + 50, choiceX = (800 - choiceW) / 2, choiceY = (544 - 75) / 2;
  const int joined = TextWidthOf("ロウを仲間に加えました。");
  // Above the notice's window, inside the choice's; inside the notice's.
  ProbeX[0] = choiceX + 4;
  ProbeY[0] = choiceY + 4;
  ProbeX[1] = (750 - joined) / 2 + 4;
  ProbeY[1] = 300;
  // Probe 0 must lie above 275, where the notice's window does not reach.
  ASSERT_LT(ProbeY[0], 275);
  // The narration, "連れて行く", the notice.
  Run("frames 3\nclick 5 5\nframes 3\nclick " + std::to_string(choiceX + 30) + " " +
      std::to_string(choiceY + 20) + "\nframes 3\nclick 5 5\nframes 2\n");
  // The script dismisses the narration, clicks the first option 30,20 inside the choice's window,
  // then dismisses the join notice.
  RunDungeonEvents();
  // The last frame with only probe 0 set is the choice's last; every later frame with probe 1 in a
  // window must have probe 0 outside one.
  size_t lastChoice = ProbeFrames.size();
  for (size_t i = 0; i < ProbeFrames.size(); i++) {
    if (ProbeFrames[i].first && !ProbeFrames[i].second) lastChoice = i;
  }
  ASSERT_LT(lastChoice, ProbeFrames.size()) << "no choice shown";
  int noticeFrames = 0;
  for (size_t i = lastChoice + 1; i < ProbeFrames.size(); i++) {
    if (!ProbeFrames[i].second) continue;
    noticeFrames++;
    EXPECT_FALSE(ProbeFrames[i].first) << "the choice still shows under the notice";
  }
  EXPECT_GT(noticeFrames, 0);
  // With one member before, the wanderer takes slot 1.
  EXPECT_EQ(Divisions[kDivision].Members[1], w);
  for (int slot = 0; slot < 6; slot++)
    if (Divisions[kDivision].Members[slot] == w) Divisions[kDivision].Members[slot] = 0;
  CharacterStates[w] = {};
  CharacterProfiles[w] = {};
  AddMembers(1);
  EXPECT_WORLD_VALID();
}

}  // namespace

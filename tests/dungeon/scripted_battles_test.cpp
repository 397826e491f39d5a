/*
 * Checks each scripted dungeon battle: its script table row and texts, the steps shown before the
 * fight, and what is settled after it. SetUp replaces the notice, choice, script-line and
 * encounter-battle hooks with recorders. Each test calls Put to place a kind-3 object holding a
 * battle code in the division's cell, runs RunDungeonEvents, and compares the recorded strings and
 * fights with expected ones. A script line is recorded as its kind letter, then the speaker's name
 * if there is a speaker, then the text, then " *" for a nonzero style. FakeBattle can also
 * simulate a wiped-out division or a closed window through the wipeOut and closeWindow globals.
 */
#include "dungeon/scripted_battles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/encounters.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "story/event_texts.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// One recorded fight: the encounter group word read at battle time and the music argument.
struct Battle {
  int group, music;
};
// Cleared in SetUp and before each case, and compared as a whole, so both order and count of steps
// matter.
std::vector<std::string> shown;  // "T text", "L T510 text 1", ...
std::vector<Battle> battles;
// choiceAnswer is what the choice hook returns. wipeOut and closeWindow make FakeBattle zero the
// attacking division's status or raise QuitFlag.
int choiceAnswer = 1, wipeOut = 0, closeWindow = 0;
// The country of each nonzero speaker at the moment its line is shown; the tests expect 199 for
// all of them.
std::vector<int> speakerCountries;

// FakeBattle returns 1 in every case. Its outcome is told to the code under test only through the
// division status and QuitFlag side effects below.
int FakeBattle(int attacker, int defender, int kind, int autoBattle, int surprise, int music) {
  (void)attacker;
  (void)kind;
  (void)autoBattle;
  (void)surprise;
  // The group's leader names it: the fixture names template t "T<t>".
  battles.push_back({DungeonEncounters[kWorkEncounter].Words[kEncounterGroup], music});
  (void)defender;
  // A zero status is what the tests treat as a lost battle: the object must stay and no reward is
  // given.
  if (wipeOut) Divisions[attacker].Status = 0;
  // A raised QuitFlag must leave nothing settled; the test clears the flag itself after the run.
  if (closeWindow) QuitFlag = 1;
  return 1;
}

class ScriptedBattleTest : public DungeonTest {
 protected:
  // kRoom is the cell where both the division and the object are placed. kObject is the object
  // slot that Put overwrites.
  static constexpr int kRoom = 40, kObject = 6;
  void SetUp() override {
    DungeonTest::SetUp();
    shown.clear();
    battles.clear();
    speakerCountries.clear();
    choiceAnswer = 1;
    wipeOut = closeWindow = 0;
    // Zeroed so that key flags set by an earlier test cannot change which branch a scene takes.
    std::memset(EventFlags, 0, sizeof EventFlags);
    TextNoticeHook = [](const char* text) { shown.push_back(std::string("T ") + text); };
    AskChoiceHook = [](const char* a, const char* b) {
      shown.push_back(std::string("C ") + a + "/" + b);
      return choiceAnswer;
    };
    // For example kind 'L', speaker 510 (named "T510" through its template) and style 1 give "L
    // T510 <text> *".
    BattleScriptTextHook = [](int kind, int speaker, const char* text, int style) {
      std::string line(1, static_cast<char>(kind));
      if (speaker != 0) {
        line += std::string(" ") + CharacterNames[speaker].Text;
        speakerCountries.push_back(CharacterStates[speaker].Country);
      }
      line += std::string(" ") + text;
      if (style != 0) line += " *";
      shown.push_back(line);
    };
    EncounterBattleHook = FakeBattle;
    // Templates 500 to 579 cover every speaker in the table (506 to 576) and every group leader.
    // Each is weak and named "T<t>", so L() can predict the speaker's name.
    for (int t = 500; t <= 579; t++) {
      CommonTemplate& c = CommonTemplates[t];
      c = {};
      c.BaseLevel = 1;
      c.BaseHp = 50;
      c.BaseStr = 20;
      std::snprintf(CommonTemplateNames[t].Text, sizeof CommonTemplateNames[t].Text, "T%d", t);
    }
    // Cells 38 to 43 are opened so that a refused scene can move the division back from 40 to
    // kRoom - 1.
    for (int r = 38; r <= 43; r++) OpenRoom(kFloor, r);
    Divisions[kDivision].FloorCell = kRoom;
    // With direction 4, the refusal cases expect the push back to land on kRoom - 1.
    ExplorationState[kExplorationLastStepDirection] = 4;  // came from the left
    // Baseline prestige: a prestige reward is expected to raise it to 600.
    Countries[1].Prestige = 500;
  }
  void TearDown() override {
    TextNoticeHook = nullptr;
    AskChoiceHook = nullptr;
    BattleScriptTextHook = nullptr;
    EncounterBattleHook = nullptr;
    // Reset so that a scene leaving the background dimmed cannot leak into the next test; the
    // cases also check that it is 0 after each run.
    ScenarioState.DimBackground = 0;
    DungeonTest::TearDown();
  }
  // Rebuilds the object from zero as kind 3 with the battle code in Content. A won fight is
  // expected to clear Kind to 0, while any other outcome leaves it at 3.
  static void Put(int code) {
    DungeonObjects[kObject] = {};
    DungeonObject& o = DungeonObjects[kObject];
    o.Kind = 3;
    o.Dungeon = kDungeon;
    o.Floor = kFloor;
    o.Cell = kRoom;
    o.Content = code;
  }
  // For example Key(4, "close.1") looks up the event text "battle.4.close.1".
  static std::string Key(int code, const std::string& part) {
    return EventText(("battle." + std::to_string(code) + "." + part).c_str());
  }
  // What a scene step of the code shows.
  static std::string T(int code, const std::string& n) { return "T " + Key(code, n); }
  static std::string S(int code, const std::string& n) { return "S " + Key(code, n); }
  // For example L(5, 513, "3", 1) gives "L T513 <text of battle.5.3> *".
  static std::string L(int code, int speaker, const std::string& n, int style = 0) {
    return "L T" + std::to_string(speaker) + " " + Key(code, n) + (style ? " *" : "");
  }
  static int Room() { return Divisions[kDivision].FloorCell; }
  // Counts rows 1 to kCharacterRows - 3 belonging to country 199. The tests expect 0 after every
  // run, so no temporary speaker may be left behind.
  static int LeftOf199() {
    int n = 0;
    for (int c = 1; c < kCharacterRows - 2; c++) n += CharacterStates[c].Country == 199;
    return n;
  }
};

// The Part's table: scene steps, speaker, group, music and reward of every code.
TEST_F(ScriptedBattleTest, EveryBattleCodeHasItsRowAndEveryStepItsText) {
  struct Row {
    int code, opening, speaker;
    const char* scene;
    int group, music, reward;
  };
  // Short names, so that each table row fits on one line.
  const int S = kOpeningSilence, P = kRewardPrestige, N = kRewardNone, C = kRewardClosing;
  const Row rows[] = {
      {1, kOpeningStop, 0, "TTT", 1000, 2, P},
      {2, kOpeningStop, 506, "TTTTTLTLT", 1001, 2, P},
      {4, S, 510, "TTTLLC", 1002, 2, C},
      {5, S, 513, "TTlLTl", 1003, 2, P},
      {6, kOpeningStop, 0, "TTTT", 1006, 2, P},
      {10, 0, 0, "", 1007, 2, N},
      {11, 0, 0, "", 1008, 2, N},
      {12, S, 533, "TLL", 1010, 2, P},
      {13, S, 0, "TTTT", 1011, 2, P},
      {14, S, 539, "TLLL", 1012, 2, P},
      {19, S, 542, "TLTL", 1013, 2, P},
      {20, 0, 0, "", 1014, 1, kRewardFirstKey},
      {21, 0, 0, "", 1015, 1, kRewardSecondKey},
      {23, S, 547, "SLLLL", 1017, 2, P},
      {24, S, 506, "SLLL", 1018, 2, P},
      {25, S, 552, "LSSSl", 1019, 2, P},
      {26, S, 556, "L", 1021, 2, N},
      {27, S, 554, "LLL", 1020, 2, P},
      {28, S, 559, "SLLLC", 1022, 2, P},
      {35, 0, 0, "", 1024, 2, kRewardGuardedHall},
      {36, 0, 0, "", 1025, 2, N},
      {37, 0, 0, "", 1006, 2, N},
      {38, 0, 0, "", 1011, 2, N},
      {39, 0, 0, "", 1017, 2, N},
      {40, 0, 0, "", 1007, 2, N},
      {41, S, 571, "SLSLC", 1026, 2, C},
      {42, S, 570, "SLSL", 1026, 2, C},
      {43, S, 570, "B", 1027, 2, P},
      {44, 0, 0, "", 1024, 2, N},
      {45, 0, 0, "", 1007, 2, N},
      {46, 0, 0, "", 1008, 2, N},
      {47, 0, 0, "", 1028, 2, N},
      {48, S, 576, "LTLLL", 1029, 2, C},
  };
  int count = 0;
  // BattleScripts reports how many scripts exist, and this must equal the 33 rows below.
  BattleScripts(&count);
  EXPECT_EQ(count, static_cast<int>(sizeof rows / sizeof rows[0]));
  int texts = 0;
  for (const Row& r : rows) {
    const BattleScript* s = FindBattleScript(r.code);
    ASSERT_NE(s, nullptr) << r.code;
    EXPECT_EQ(s->Opening, r.opening) << r.code;
    EXPECT_EQ(s->Speaker, r.speaker) << r.code;
    EXPECT_STREQ(s->Scene, r.scene) << r.code;
    EXPECT_EQ(s->Group, r.group) << r.code;
    EXPECT_EQ(s->Music, r.music) << r.code;
    EXPECT_EQ(s->Reward, r.reward) << r.code;
    std::vector<std::string> parts;
    int steps = 0;
    // 'B' stands for four texts (two speakers alternating, as in case 43), 'C' is the choice and
    // has no text, and every other letter is one text. For example "TTTLLC" gives 5.
    for (const char* c = r.scene; *c; c++) steps += *c == 'B' ? 4 : (*c == 'C' ? 0 : 1);
    for (int n = 1; n <= steps; n++) parts.push_back(std::to_string(n));
    // Closing rewards add close.1 and close.2, and close.3 for every closing code except 48.
    if (r.reward == C) parts.insert(parts.end(), {"close.1", "close.2"});
    if (r.reward == C && r.code != 48) parts.push_back("close.3");
    if (r.code == 4) parts.insert(parts.end(), {"close.4", "leave", "yes", "treasure"});
    if (r.code == 28) parts.insert(parts.end(), {"yes", "no"});
    if (r.code == 41) parts.push_back("stay");
    if (r.code == 20 || r.code == 21) parts.push_back("key");
    for (const std::string& p : parts) {
      const std::string text = Key(r.code, p);
      EXPECT_FALSE(text.empty()) << "battle." << r.code << "." << p;
      EXPECT_LT(text.size(), 256u) << "battle." << r.code << "." << p;
      texts++;
    }
  }
  // 81 scene steps plus 11 closing texts plus 9 extras (four for code 4, two for 28, one for 41,
  // one key each for 20 and 21) make 101.
  EXPECT_EQ(texts, 101);  // every narration and line the table and its scenes count
  // Codes with no script must not be found.
  for (int code : {3, 7, 8, 9, 15, 22, 29, 34, 49, 100})
    EXPECT_EQ(FindBattleScript(code), nullptr) << code;
}

TEST_F(ScriptedBattleTest, ScenesTellTheirStepsInOrderThenFightAndReward) {
  struct Case {
    int code;
    std::vector<std::string> shown;
    int prestige;  // after, from 500
    std::vector<int> flags;
    int music;
  };
  // Code 1 has a prestige reward, so 500 becomes 600. Codes with an empty scene show nothing but
  // still fight. Codes 20 and 21 show their key text and then a fixed notice, fight with music 1
  // and set one key flag each. Code 35 sets flag 7.
  const Case cases[] = {
      {1, {T(1, "1"), T(1, "2"), T(1, "3")}, 600, {}, 2},
      {5,
       {T(5, "1"), T(5, "2"), L(5, 513, "3", 1), L(5, 513, "4"), T(5, "5"), L(5, 513, "6", 1)},
       600,
       {},
       2},
      {25, {L(25, 552, "1"), S(25, "2"), S(25, "3"), S(25, "4"), L(25, 552, "5", 1)}, 600, {}, 2},
      {10, {}, 500, {}, 2},
      {47, {}, 500, {}, 2},
      {20, {T(20, "key"), "T 城の鍵を手に入れた。"}, 500, {kFlagFirstCastleKey}, 1},
      {21, {T(21, "key"), "T 城の鍵を手に入れた。"}, 500, {kFlagSecondCastleKey}, 1},
      {35, {}, 500, {7}, 2},
      {26, {L(26, 556, "1")}, 500, {}, 2},
      {43,
       {"B T570 " + Key(43, "1"), "B T571 " + Key(43, "2"), "B T570 " + Key(43, "3"),
        "B T571 " + Key(43, "4")},
       600,
       {},
       2},
      {42,
       {S(42, "1"), L(42, 570, "2"), S(42, "3"), L(42, 570, "4"), L(42, 570, "close.1"),
        L(42, 570, "close.2"), S(42, "close.3")},
       500,
       {},
       2},
      {48,
       {L(48, 576, "1"), T(48, "2"), L(48, 576, "3"), L(48, 576, "4"), L(48, 576, "5"),
        L(48, 576, "close.1", 1), L(48, 576, "close.2")},
       500,
       {},
       2},
  };
  for (const Case& c : cases) {
    // Everything a case can change is reset, so each case starts from the same state.
    shown.clear();
    battles.clear();
    speakerCountries.clear();
    std::memset(EventFlags, 0, sizeof EventFlags);
    Countries[1].Prestige = 500;
    Put(c.code);
    RunDungeonEvents();
    EXPECT_EQ(shown, c.shown) << c.code;
    // Exactly one fight per code, with the group taken from the code's own script row.
    ASSERT_EQ(battles.size(), 1u) << c.code;
    EXPECT_EQ(battles[0].group, FindBattleScript(c.code)->Group) << c.code;
    EXPECT_EQ(battles[0].music, c.music) << c.code;
    EXPECT_EQ(DungeonObjects[kObject].Kind, 0) << c.code;
    EXPECT_EQ(Countries[1].Prestige, c.prestige) << c.code;
    // Every flag not listed for the case must still be 0, so a reward cannot set a stray flag.
    for (int f = 0; f < kDungeonEventFlags; f++) {
      const bool set = std::find(c.flags.begin(), c.flags.end(), f) != c.flags.end();
      EXPECT_EQ(EventFlags[f], set ? 1 : 0) << c.code << " flag " << f;
    }
    // After the scene, temporary speakers are gone and the background and speaker face slot are
    // restored.
    for (int country : speakerCountries) EXPECT_EQ(country, 199) << c.code;
    EXPECT_EQ(LeftOf199(), 0) << c.code;
    EXPECT_EQ(ScenarioState.DimBackground, 0) << c.code;
    EXPECT_EQ(FaceSlotLoaded[kEventSpeakerFaceSlot], 0) << c.code;
    EXPECT_EQ(Room(), kRoom) << c.code;
    // Never a chest after a scripted battle.
    for (int o = 1; o < 550; o++) EXPECT_NE(DungeonObjects[o].Kind, 1) << c.code;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ScriptedBattleTest, PrestigeStopsAtItsCapAndALostBattleKeepsTheObject) {
  // 9950 + 100 must stop at the cap of 10000.
  Countries[1].Prestige = 9950;
  Put(1);
  RunDungeonEvents();
  EXPECT_EQ(Countries[1].Prestige, 10000);
  // Wiped out: the object stays, no reward.
  Countries[1].Prestige = 500;
  wipeOut = 1;
  Put(1);
  RunDungeonEvents();
  EXPECT_EQ(battles.size(), 2u);
  EXPECT_EQ(DungeonObjects[kObject].Kind, 3);
  EXPECT_EQ(Countries[1].Prestige, 500);
  // The window closed during the battle: nothing is settled.
  wipeOut = 0;
  // FakeBattle zeroed the status in the wiped-out run, so it is restored here. The object is still
  // in place, so Put is not called again.
  Divisions[kDivision].Status = kDivisionInDungeon;
  closeWindow = 1;
  RunDungeonEvents();
  // Cleared at once so that later RunDungeonEvents calls are not cut short.
  QuitFlag = 0;
  closeWindow = 0;
  EXPECT_EQ(battles.size(), 3u);
  EXPECT_EQ(DungeonObjects[kObject].Kind, 3);
  EXPECT_EQ(Countries[1].Prestige, 500);
  // No free division: nothing fought, the object stays, no reward.
  Divisions[kDivision].Status = kDivisionInDungeon;
  std::vector<int> taken;
  // Every division without a first member gets one, so none is free and no fight can start; the
  // battle count stays at 3.
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] != 0) continue;
    Divisions[d].Members[0] = 1;
    taken.push_back(d);
  }
  RunDungeonEvents();
  EXPECT_EQ(battles.size(), 3u);
  EXPECT_EQ(DungeonObjects[kObject].Kind, 3);
  EXPECT_EQ(Countries[1].Prestige, 500);
  // Undone so that the world check and later tests see the original divisions.
  for (int d : taken) Divisions[d].Members[0] = 0;
  EXPECT_EQ(LeftOf199(), 0);
}

TEST_F(ScriptedBattleTest, TheGhostKingsChoiceFightsOrPushesBackAndHisKeyOpensTheDoor) {
  struct Case {
    int answer;
    std::vector<std::string> after;  // what follows his two lines and the choice
    bool fought;
  };
  // Answers 1 and 3 fight after different replies ("yes" and "treasure") and give the old castle
  // key. Answers 2 and 0 only say "leave", keep the object and push the division back one cell.
  const Case cases[] = {
      {1,
       {L(4, 510, "yes", 1), L(4, 510, "close.1"), L(4, 510, "close.2"), T(4, "close.3"),
        T(4, "close.4"), "T 古城の鍵を手に入れた。"},
       true},
      {3,
       {L(4, 510, "treasure", 1), L(4, 510, "close.1"), L(4, 510, "close.2"), T(4, "close.3"),
        T(4, "close.4"), "T 古城の鍵を手に入れた。"},
       true},
      {2, {L(4, 510, "leave")}, false},
      {0, {L(4, 510, "leave")}, false},
  };
  for (const Case& c : cases) {
    shown.clear();
    battles.clear();
    std::memset(EventFlags, 0, sizeof EventFlags);
    // Restored because each refusal case moves the division to kRoom - 1.
    Divisions[kDivision].FloorCell = kRoom;
    ExplorationState[kExplorationLastStepDirection] = 4;
    choiceAnswer = c.answer;
    Put(4);
    RunDungeonEvents();
    std::vector<std::string> want = {T(4, "1"),      T(4, "2"),
                                     T(4, "3"),      L(4, 510, "4"),
                                     L(4, 510, "5"), "C そうだ！/滅相もありませぬ！"};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(shown, want) << c.answer;
    EXPECT_EQ(battles.size(), c.fought ? 1u : 0u) << c.answer;
    EXPECT_EQ(DungeonObjects[kObject].Kind, c.fought ? 0 : 3) << c.answer;
    EXPECT_EQ(EventFlags[kFlagOldCastleKey], c.fought ? 1 : 0) << c.answer;
    EXPECT_EQ(Room(), c.fought ? kRoom : kRoom - 1) << c.answer;
    EXPECT_EQ(Countries[1].Prestige, 500) << c.answer;
    EXPECT_EQ(LeftOf199(), 0) << c.answer;
    EXPECT_EQ(FaceSlotLoaded[kEventSpeakerFaceSlot], 0) << c.answer;
  }
  // The key opens the old castle's door.
  DungeonObjects[kObject] = {};
  EventFlags[kFlagOldCastleKey] = 1;
  Put(kEventOldCastleDoor);
  Divisions[kDivision].FloorCell = kRoom;
  shown.clear();
  RunDungeonEvents();
  EXPECT_EQ(EventFlags[kFlagOldCastleKey], 2);
  EXPECT_EQ(Room(), kRoom);
  EXPECT_WORLD_VALID();
}

TEST_F(ScriptedBattleTest, TheWeepingWomanFightsOnAnyAnswerAndARefusedGirlReplaysHerScene) {
  // Code 28 fights whatever the answer. Only answer 1 gets the "yes" reply, and each fight adds
  // 100 prestige.
  for (int answer : {1, 2, 0}) {
    shown.clear();
    battles.clear();
    choiceAnswer = answer;
    Put(28);
    RunDungeonEvents();
    const std::vector<std::string> want = {
        S(28, "1"),      L(28, 559, "2"),     L(28, 559, "3"),
        L(28, 559, "4"), "C 思う。/微塵も。", L(28, 559, answer == 1 ? "yes" : "no", 1)};
    EXPECT_EQ(shown, want) << answer;
    EXPECT_EQ(battles.size(), 1u) << answer;
    EXPECT_EQ(Countries[1].Prestige, 500 + 100) << answer;
    Countries[1].Prestige = 500;
  }
  // Code 41 with answer 2 shows the whole scene and the choice, does not fight, keeps the object
  // and pushes the division back. A second visit replays the same scene.
  const std::vector<std::string> girl = {S(41, "1"), L(41, 571, "2"), S(41, "3"), L(41, 571, "4"),
                                         "C 帰らない。/帰る。"};
  choiceAnswer = 2;
  Put(41);
  for (int visit = 0; visit < 2; visit++) {
    shown.clear();
    battles.clear();
    Divisions[kDivision].FloorCell = kRoom;
    ExplorationState[kExplorationLastStepDirection] = 4;
    RunDungeonEvents();
    EXPECT_EQ(shown, girl) << visit;
    EXPECT_TRUE(battles.empty()) << visit;
    EXPECT_EQ(DungeonObjects[kObject].Kind, 3) << visit;
    EXPECT_EQ(Room(), kRoom - 1) << visit;
  }
  shown.clear();
  // Answer 1 adds the "stay" line and the three closing texts, fights and clears the object.
  choiceAnswer = 1;
  Divisions[kDivision].FloorCell = kRoom;
  RunDungeonEvents();
  std::vector<std::string> want = girl;
  want.insert(want.end(),
              {L(41, 571, "stay"), L(41, 571, "close.1"), L(41, 571, "close.2"), S(41, "close.3")});
  EXPECT_EQ(shown, want);
  EXPECT_EQ(battles.size(), 1u);
  EXPECT_EQ(DungeonObjects[kObject].Kind, 0);
  EXPECT_EQ(LeftOf199(), 0);
  EXPECT_WORLD_VALID();
}

TEST_F(ScriptedBattleTest, ASpeakerWhoCannotBeCreatedSaysNothingAndNobodyIsDeleted) {
  // Every character slot taken: the necromancer's lines are left out.
  std::vector<int> filled;
  // Every free profile slot up to kMaxAllocatedCharacterId gets a dummy id, so no speaker can be
  // created.
  for (int c = 1; c <= kMaxAllocatedCharacterId; c++) {
    if (CharacterProfiles[c].PersonalId != 0) continue;
    CharacterProfiles[c].PersonalId = 90000 + c;
    filled.push_back(c);
  }
  Put(2);
  RunDungeonEvents();
  for (const std::string& line : shown) EXPECT_NE(line[0], 'L') << line;
  // Code 2's scene "TTTTTLTLT" has seven T steps, so only its two L steps drop out.
  EXPECT_EQ(shown.size(), 7u);  // the seven notices
  // Slot 0 must not be used as a fallback for the speaker.
  EXPECT_EQ(CharacterStates[0].Status, 0);
  EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
  for (int c : filled) CharacterProfiles[c].PersonalId = 0;
  EXPECT_EQ(DungeonObjects[kObject].Kind, 3);  // no monster could be made: nothing fought
}

TEST_F(ScriptedBattleTest, TheKeyBearersOpenTheTwoKeyDoor) {
  // Both key-bearer battles are fought first, so that both castle key flags are set before the
  // door.
  for (int code : {20, 21}) {
    Put(code);
    RunDungeonEvents();
  }
  EXPECT_EQ(EventFlags[kFlagFirstCastleKey], 1);
  EXPECT_EQ(EventFlags[kFlagSecondCastleKey], 1);
  Put(kEventTwoKeyDoor);
  RunDungeonEvents();
  EXPECT_EQ(DungeonObjects[kObject].Kind, 0);
  EXPECT_EQ(Room(), kRoom);
  EXPECT_WORLD_VALID();
}

}  // namespace

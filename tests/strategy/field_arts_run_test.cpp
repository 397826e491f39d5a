// The player's arts on the map, run through the headless backend on the
// generated scenario-1 world: the leader of division 1 heals a wounded member
// with 治癒 through the user window, the art list and the target window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/art_rules.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/headless.h"
#include "strategy/field_actions.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kDivision = 1;
constexpr int kHealSkill = 2;  // 回復魔術: 治癒 and one battle art
constexpr int kHealArt = 11;

struct ArtsRun {
  std::vector<std::string> shots;  // the art list, the target window, the list without Ap
  int user = 0, wounded = 0, cost = -1;
  int poorChoice = -1;
  int apBefore = 0, apAfter = 0, hpBefore = 0, hpAfter = 0, artUsed = 0;
  std::string invariants;
};
ArtsRun Arts;

std::string Shot(const std::string& name) {
  static const std::string dir = ScratchFolder("field-arts");
  return dir + "/" + name + ".png";
}

void Queue(const std::string& text) {
  for (const ScriptCommand& c : Script(text)) QueueHeadlessCommand(c);
}

std::string ClickAt(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\nframes 3\n";
}

// Scenario 1's first tactics turn with division 1 standing on an open cell
// near its base and the pointer at (100, 100); 0 when it cannot be placed.
int PutDivisionOnField() {
  SetUpScenarioAsNewGame(1, 1);
  Settings.MapDepthView = 0;
  Settings.MouseMoveOff = 0;
  BackgroundMode = 1;
  CurrentCountry = 1;
  SceneId = 1;
  ScenarioState.TurnPhase = 1;
  Division& d = Divisions[kDivision];
  const int cell = OpenCellNear(Bases[CharacterStates[d.Members[0]].Base].Cell);
  if (cell == 0 || !IsCharacterId(d.Members[0]) || !IsCharacterId(d.Members[1])) return 0;
  d.Status = 2;
  d.Cell = cell;
  d.Acted = 0;
  d.ArtUsed = 0;
  MapCells[cell].Division = kDivision;
  for (int m : d.Members) {
    if (!IsCharacterId(m)) continue;
    CharacterStates[m].Status = 2;
    CharacterStates[m].Cell = cell;
  }
  RecountCountryResources(1);
  SetHeadlessMouse(100, 100, 0);
  MousePosition[0] = MousePosition[1] = 100;
  return 1;
}

void ArtsScene() {
  Division& d = Divisions[kDivision];
  if (!PutDivisionOnField()) return;
  Arts.user = d.Members[0];
  Arts.wounded = d.Members[1];
  // The leader knows only the healing skill; the second member is wounded.
  CharacterProfile& p = CharacterProfiles[Arts.user];
  for (int& skill : p.EquippedSkills) skill = 0;
  p.EquippedSkills[0] = kHealSkill;
  CharacterState& u = CharacterStates[Arts.user];
  u.Ap = u.MaxAp;
  CharacterState& w = CharacterStates[Arts.wounded];
  w.Hp = 1;
  Arts.apBefore = u.Ap;
  Arts.hpBefore = w.Hp;
  Arts.cost = ComputeArtApCost(Arts.user, kHealArt);

  // Without Ap the costs show in red and nothing can be chosen.
  u.Ap = 0;
  SetHeadlessMouse(100, 100, 0);
  MousePosition[0] = MousePosition[1] = 100;
  Queue("frames 2\nmove 130 173\nframes 2\nshot " + Arts.shots[2] + "\n" + ClickAt(130, 173) +
        "rclick 400 300\nframes 3\n");
  Arts.poorChoice = ChooseFieldArt(kDivision, 0);
  u.Ap = Arts.apBefore;

  // The user window opens at the pointer (100, 100): slot 0 at line y + 32.
  // The art list opens where the user was clicked, its first art at y + 35;
  // the target window where the art was clicked, slot 1 at y + 52.
  SetHeadlessMouse(100, 100, 0);
  MousePosition[0] = MousePosition[1] = 100;
  std::string script = "frames 2\n" + ClickAt(130, 138);
  script += "move 160 179\nframes 2\nshot " + Arts.shots[0] + "\n" + ClickAt(160, 179);
  script += "move 190 237\nframes 2\nshot " + Arts.shots[1] + "\n" + ClickAt(190, 237);
  Queue(script);
  UseArtsOnField(kDivision);
  Arts.apAfter = u.Ap;
  Arts.hpAfter = w.Hp;
  Arts.artUsed = d.ArtUsed;
  Arts.invariants = CheckWorldInvariants();
  QuitFlag = 1;
  SceneId = 0;
}

class FieldArtsRunTest : public HeadlessTest {
 protected:
  // Runs the game with scene in place of the title scene; notices go to
  // notice. 0 when the data set could not be generated.
  static int RunScene(void (*scene)(), void (*notice)(const char*)) {
    std::string folder = GeneratedGameFolder();
    if (folder.empty()) return 0;
    SetGameFolder(folder.c_str());
    NoticeHook = notice;
    for (int i = 0; i < kSceneHandlerCount; i++) {
      if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = scene;
    }
    SetHeadlessKeepOpen(1);
    EXPECT_EQ(RunProgram(), 0);
    NoticeHook = nullptr;
    return 1;
  }
};

TEST_F(FieldArtsRunTest, LeaderHealsAMemberOnTheMap) {
  Arts = ArtsRun();
  for (const char* name : {"list", "target", "poor"}) {
    Arts.shots.push_back(Shot(name));
    std::filesystem::remove(Arts.shots.back());
  }
  ASSERT_EQ(RunScene(ArtsScene, [](const char*) {}), 1) << "the data generator did not run";
  ASSERT_GT(Arts.user, 0);
  ASSERT_GT(Arts.wounded, 0);
  for (const std::string& shot : Arts.shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
  ASSERT_GT(Arts.cost, 0);
  EXPECT_EQ(Arts.apAfter, Arts.apBefore - Arts.cost);
  EXPECT_GT(Arts.hpAfter, Arts.hpBefore);
  EXPECT_EQ(Arts.artUsed, 1);
  EXPECT_EQ(Arts.poorChoice, 0) << "a greyed art cannot be chosen";
  EXPECT_EQ(Arts.invariants, "");
}

// The questions and notices of the command: 拠点帰還 declined and taken, a
// summon refused with the country at its cap.
struct QuestionRun {
  int placed = 0, apBefore = 0, members = 0, homeCell = 0;
  int declinedStatus = 0, declinedAp = -1, declinedArtUsed = -1;
  int capAp = -1, capMembers = -1, capArtUsed = -1;
  int returnedStatus = 0, returnedCell = 0, returnedArtUsed = 0, returnedAp = -1;
  std::vector<std::string> notices;
  std::string invariants;
};
QuestionRun Questions;

int CountMembers(const Division& d) {
  int n = 0;
  for (int m : d.Members) n += IsCharacterId(m);
  return n;
}

void QuestionsScene() {
  if (!PutDivisionOnField()) return;
  Questions.placed = 1;
  Division& d = Divisions[kDivision];
  Questions.homeCell = Bases[d.HomeBase].Cell;
  const int user = d.Members[0];
  // The leader's one skill grants the return home and a summon, in that order.
  SkillDefinition& skill = SkillDefinitions[kHealSkill];
  for (int& art : skill.Arts) art = 0;
  skill.Arts[0] = 212;
  skill.Arts[1] = 145;
  ArtDefinitions[145].Level = 1;
  ArtDefinitions[212].Level = 1;
  CharacterProfile& p = CharacterProfiles[user];
  for (int& s : p.EquippedSkills) s = 0;
  p.EquippedSkills[0] = kHealSkill;
  CharacterState& u = CharacterStates[user];
  u.Ap = u.MaxAp;
  Questions.apBefore = u.Ap;
  Questions.members = CountMembers(d);
  const std::string out = "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\n";

  // 拠点帰還 declined: back to the list, then out of the command.
  Queue("frames 2\n" + ClickAt(130, 138) + ClickAt(160, 179) + "key Space\nframes 3\n" + out);
  UseArtsOnField(kDivision);
  Questions.declinedStatus = d.Status;
  Questions.declinedAp = u.Ap;
  Questions.declinedArtUsed = d.ArtUsed;

  // The summon with the country at its cap: the notice, nothing spent.
  const int cap = Countries[1].CharacterCap;
  Countries[1].CharacterCap = Countries[1].CharacterCount;
  SetHeadlessMouse(100, 100, 0);
  MousePosition[0] = MousePosition[1] = 100;
  Queue("frames 2\n" + ClickAt(130, 138) + ClickAt(160, 195) + out);
  UseArtsOnField(kDivision);
  Countries[1].CharacterCap = cap;
  Questions.capAp = u.Ap;
  Questions.capMembers = CountMembers(d);
  Questions.capArtUsed = d.ArtUsed;

  // 拠点帰還 taken: the division is home.
  SetHeadlessMouse(100, 100, 0);
  MousePosition[0] = MousePosition[1] = 100;
  Queue("frames 2\n" + ClickAt(130, 138) + ClickAt(160, 179) + "key Enter\nframes 3\n");
  UseArtsOnField(kDivision);
  Questions.returnedStatus = d.Status;
  Questions.returnedCell = d.Cell;
  Questions.returnedArtUsed = d.ArtUsed;
  Questions.returnedAp = u.Ap;
  Questions.invariants = CheckWorldInvariants();
  QuitFlag = 1;
  SceneId = 0;
}

TEST_F(FieldArtsRunTest, ReturnQuestionAndSummonNotice) {
  Questions = QuestionRun();
  ASSERT_EQ(RunScene(QuestionsScene, [](const char* text) { Questions.notices.push_back(text); }),
            1)
      << "the data generator did not run";
  ASSERT_EQ(Questions.placed, 1);
  // Declined: still on the field, nothing spent.
  EXPECT_EQ(Questions.declinedStatus, 2);
  EXPECT_EQ(Questions.declinedAp, Questions.apBefore);
  EXPECT_EQ(Questions.declinedArtUsed, 0);
  // At the cap: the one notice, no member, nothing spent.
  ASSERT_EQ(Questions.notices.size(), 1u);
  EXPECT_EQ(Questions.notices[0], "これ以上キャラを増やすことはできません。");
  EXPECT_EQ(Questions.capMembers, Questions.members);
  EXPECT_EQ(Questions.capAp, Questions.apBefore);
  EXPECT_EQ(Questions.capArtUsed, 0);
  // Taken: home, and the use counted.
  EXPECT_EQ(Questions.returnedStatus, 1);
  EXPECT_EQ(Questions.returnedCell, Questions.homeCell);
  EXPECT_EQ(Questions.returnedArtUsed, 1);
  EXPECT_EQ(Questions.returnedAp, Questions.apBefore - ArtDefinitions[212].ApCost);
  EXPECT_EQ(Questions.invariants, "");
}

}  // namespace

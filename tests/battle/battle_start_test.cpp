/*
 * Tests StartDivisionBattle's pre-battle dialog by driving it with headless scripts of frames and
 * mouse clicks, then checks what the battle counters, result and division state show. The fixture
 * builds two divisions for each test. The table test reruns SetUp and TearDown for every case, so
 * each case starts from fresh world state. The last test runs the same seeded battle with and
 * without a log sink. It then compares world digests and checks the shape of the captured log
 * lines.
 */
#include <regex>
#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "battle/division_battle.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

class BattleStartTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    NormalFont =
        CreateFontToHandle(nullptr, 14, 0, 2);  // the buttons answer to the pointer over their text
    ASSERT_NE(NormalFont, -1);
  }

  // Swaps the owners of divisions 1 and 2 and moves characters 1–3 to the rival and 9–11 to the
  // player, so the player's country defends while division 1 still starts the battle.
  void PlayerDefends() {
    std::swap(Divisions[1].Country, Divisions[2].Country);
    for (int m : {1, 2, 3}) CharacterStates[m].Country = kRival;
    for (int m : {9, 10, 11}) CharacterStates[m].Country = kPlayer;
    Countries[kPlayer].Sovereign = 9;
    Countries[kRival].Sovereign = 1;
    CurrentCountry = kRival;
  }
};

// answer is StartDivisionBattle's return value and fought is 1 when a battle ran. A right click at
// the same spot gives opposite outcomes depending on which side the player holds.
TEST_F(BattleStartTest, DialogAnswers) {
  struct Case {
    const char* name;
    int playerDefends;
    const char* script;
    int answer;
    int fought;
  } cases[] = {
      {"manual button", 0, "frames 2\nclick 400 249\nframes 2\n", 1, 1},
      {"right click while attacking calls the attack off", 0, "frames 2\nrclick 10 10\nframes 2\n",
       0, 0},
      {"right click while defending fights automatically", 1, "frames 2\nrclick 10 10\nframes 2\n",
       1, 1},
      {"automatic button", 0, "frames 2\nclick 400 294\nframes 2\n", 1, 1},
      {"a click beside the buttons, then the automatic one", 0,
       "frames 2\nclick 100 100\nframes 2\nclick 400 294\nframes 2\n", 1, 1},
  };
  for (const Case& c : cases) {
    // The fixture already ran SetUp once before this body; calling it per case, paired with
    // TearDown, keeps one case's battle from leaking into the next.
    SetUp();
    MakeTwoDivisions();
    if (c.playerDefends) PlayerDefends();
    SetHeadlessScript(Script(c.script));
    EXPECT_EQ(StartDivisionBattle(1, 2), c.answer) << c.name;
    EXPECT_EQ(SystemRecord.TotalBattles, c.fought) << c.name;
    EXPECT_EQ(BattleState.Result > 0, c.fought == 1) << c.name;
    // A fought battle is expected to leave Acted at 2; a called-off attack leaves it at 0.
    EXPECT_EQ(Divisions[1].Acted, c.fought ? 2 : 0) << c.name;
    EXPECT_WORLD_VALID();
    TearDown();
  }
}

// No script is installed, so the call only returns because no dialog is shown when the player's
// country takes no part.
TEST_F(BattleStartTest, WithoutThePlayerNoDialog) {
  MakeTwoDivisions();
  AddCountry(5, 103);
  Divisions[1].Country = 5;
  for (int m : {1, 2, 3}) CharacterStates[m].Country = 5;
  CurrentCountry = 5;
  EXPECT_EQ(StartDivisionBattle(1, 2), 1);
  EXPECT_GT(BattleState.Result, 0);
  EXPECT_EQ(BattleState.PlayerSide, 2);
  EXPECT_EQ(SystemRecord.TotalBattles, 0);
}

TEST_F(BattleStartTest, ClosingTheWindowInTheDialog) {
  MakeTwoDivisions();
  // With the headless window not kept open, the dialog sees the window close, returns 0 and raises
  // QuitFlag.
  SetHeadlessKeepOpen(0);
  SetHeadlessScript(Script("frames 2\n"));
  EXPECT_EQ(StartDivisionBattle(1, 2), 0);
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(SystemRecord.TotalBattles, 0);
  // Cleared so later tests do not see a pending quit.
  QuitFlag = 0;
}

// Global because the sink below is a captureless lambda converted to a plain function pointer.
std::vector<std::string> g_lines;

TEST_F(BattleStartTest, LoggingChangesNothing) {
  uint64_t digests[2];
  for (int logged = 0; logged < 2; logged++) {
    SetUp();
    MakeTwoDivisions();
    FixRandomSeeds(5);
    g_lines.clear();
    void (*sink)(const char*) = [](const char* line) { g_lines.push_back(line); };
    BattleLogSink = logged ? sink : nullptr;
    RunBattle(1, 2, 0, 1, 0, 1);
    BattleLogSink = nullptr;
    digests[logged] = ComputeWorldDigest();
    TearDown();
  }
  // Equal digests under the same seed show that logging alters neither world state nor the random
  // sequence. Only the logged run's lines remain, since g_lines is cleared each pass.
  EXPECT_EQ(digests[0], digests[1]);
  ASSERT_GT(g_lines.size(), 8u);
  EXPECT_EQ(g_lines[0], "battle attacker=1 defender=2 kind=0 auto=1 side=0 surprise=0 quest=0");
  EXPECT_EQ(
      g_lines[1].rfind(
          "unit 1 char=1 div=1 slot=0 row=0 lv=1 hp=100/100 ap=20/20 exp=0 life=2 mode=1 down=0",
          0),
      0u);
  EXPECT_NE(
      g_lines[1].find(
          " str=10 vit=10 dex=10 agi=10 mag=10 com=5 karma=50 nature=0 load=0 arm=0/0/0 weapon=20 "
          "at=12 wmag=0 wskill=0 wex=0 skills="),
      std::string::npos)
      << g_lines[1];
  // Every standing fighter against every standing foe, then the first round.
  size_t round = 0;
  while (round < g_lines.size() && g_lines[round] != "round 1") round++;
  ASSERT_EQ(round, 7u + 18u);
  std::regex est("est ([0-9]+) ([0-9]+) art=1 chance=[0-9]+ dmg=[0-9]+");
  for (size_t k = 7; k < round; k++) EXPECT_TRUE(std::regex_match(g_lines[k], est)) << g_lines[k];
  EXPECT_EQ(g_lines[7].rfind("est 1 7 ", 0), 0u);
  // Nobody regains or loses anything at the first round start: one rec line
  // per fighter, in unit order, then the hp line.
  size_t hp = round + 1;
  int lastUnit = 0;
  std::regex rec("rec ([0-9]+) hp=0 ap=0 poison=0");
  for (; hp < g_lines.size() && g_lines[hp].rfind("rec ", 0) == 0; hp++) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(g_lines[hp], m, rec)) << g_lines[hp];
    EXPECT_GT(std::stoi(m[1]), lastUnit);
    lastUnit = std::stoi(m[1]);
  }
  // At least one rec line for each of the four units named at the start of the following hp line.
  EXPECT_GE(hp - round - 1, 4u);
  EXPECT_EQ(g_lines[hp].rfind("hp 1:100:20:0 2:100:20:0 3:100:20:0 7:100:20:0", 0), 0u)
      << g_lines[hp];
  EXPECT_EQ(g_lines.back().rfind("end result=", 0), 0u);
}

}  // namespace

// The quest town screen: its entries, the grey ones, the help box, the
// right click that does nothing and the questions of the entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/draw.h"
#include "platform/headless.h"
#include "tests/quest/quest_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class QuestTownTest : public QuestTest {
 protected:
  // The right edge of the help box whose frame starts at (190, 475), -1
  // when none is drawn there.
  static int HelpBoxRightEdge() {
    const uint32_t* px = GetPresentedPixels();
    if ((px[480 * 800 + 192] & 0xFFFFFF) != kFrameColour &&
        (px[480 * 800 + 192] & 0xFFFFFF) != kFillColour)
      return -1;
    int right = -1;
    for (int x = 190; x < 800; x++) {
      const uint32_t p = px[500 * 800 + x] & 0xFFFFFF;
      if (p == kFrameColour || p == kFillColour) right = x;
    }
    return right;
  }
  static int ExpectedRightEdge(const char* help) {
    return 190 + MeasureTextWidth(help, static_cast<int>(std::strlen(help)), NormalFont) + 30 - 1;
  }
  void RunTown(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
    RunQuestTown();
  }
};

TEST_F(QuestTownTest, HoveredEntryShowsItsHelpAndGreyEntriesShowNone) {
  StartNewQuest();
  RunTown("move 330 395\nframes 3\n");  // "武具店"
  EXPECT_EQ(HelpBoxRightEdge(), ExpectedRightEdge("アイテムの購入や売買を行います。"));
}

TEST_F(QuestTownTest, ExplorationAndPartyAreGreyWithoutAnOperatedParty) {
  StartNewQuest();
  ASSERT_EQ(ScenarioState.OperatedParty, 0);
  RunTown("move 440 395\nframes 3\nclick 440 395\nframes 2\nclick 545 395\nframes 3\n");
  EXPECT_EQ(HelpBoxRightEdge(), -1);
  EXPECT_TRUE(notices_.empty()) << "a grey entry cannot be chosen";
  EXPECT_EQ(SceneId, kSceneQuestTown);
}

TEST_F(QuestTownTest, WithAnOperatedPartyExplorationIsOfferedAndItsHelpShown) {
  StartNewQuest();
  const int party = 1400, leader = Countries[1].Sovereign;
  Divisions[party].Members[0] = leader;
  Divisions[party].Country = 1;
  Divisions[party].Status = 1;
  ScenarioState.OperatedParty = party;
  RunTown("move 440 395\nframes 3\n");
  EXPECT_EQ(HelpBoxRightEdge(), ExpectedRightEdge("迷宮探索を行います。"));
  ScenarioState.OperatedParty = 0;
  Divisions[party] = Division{};
}

// A right click does nothing; "ロード" answered no keeps the town and the
// world; "タイトルへ" answered yes leaves for scene 50.
TEST_F(QuestTownTest, RightClickDoesNothingAndTheQuestionsDecide) {
  StartNewQuest();
  Countries[1].Fund = 4242;
  answer_ = 0;
  RunTown("rclick 400 300\nframes 2\nclick 340 445\nframes 3\n");  // "ロード": no
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(QuitFlag, 1) << "the script ran out in the town";
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], "ロードしますか？");
  EXPECT_EQ(Countries[1].Fund, 4242);
  EXPECT_WORLD_VALID();
}

TEST_F(QuestTownTest, ToTitleAndQuitAnsweredYes) {
  StartNewQuest();
  answer_ = 1;
  RunTown("click 550 445\nframes 3\n");
  EXPECT_EQ(SceneId, kSceneReturnToTitle);
  EXPECT_EQ(questions_, (std::vector<std::string>{"タイトルに戻りますか？"}));
}

TEST_F(QuestTownTest, QuitAnsweredYesEndsTheGame) {
  StartNewQuest();
  answer_ = 1;
  RunTown("click 655 445\nframes 3\n");
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(questions_, (std::vector<std::string>{"ゲームを終了しますか？"}));
  EXPECT_EQ(QuitFlag, 1);
}

}  // namespace

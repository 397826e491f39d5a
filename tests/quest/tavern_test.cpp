// The tavern screen and its list screens: the entries' places and grey
// states, the unlock notice, the leader's removal question and registering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/draw.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "platform/headless.h"
#include "quest/character_editor.h"
#include "quest/quest_tavern.h"
#include "roster/face_slots.h"
#include "tests/quest/quest_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class TavernTest : public QuestTest {
 protected:
  static void Run(const std::string& script) {
    QuitFlag = 0;  // the last script ran out inside a screen
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }
  // The right edge of the help box drawn from (190, 475), -1 when none.
  static int HelpBoxRightEdge() {
    const uint32_t* px = GetPresentedPixels();
    const uint32_t corner = px[480 * 800 + 192] & 0xFFFFFF;
    if (corner != kFrameColour && corner != kFillColour) return -1;
    int right = -1;
    for (int x = 190; x < 800; x++) {
      const uint32_t p = px[500 * 800 + x] & 0xFFFFFF;
      if (p == kFrameColour || p == kFillColour) right = x;
    }
    return right;
  }
  static int RightEdgeOf(const char* help) {
    return 190 + MeasureTextWidth(help, static_cast<int>(std::strlen(help)), NormalFont) + 30 - 1;
  }
  // The help shown with the pointer on (x, y) in the tavern.
  static int HelpAt(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    // The right click leaves after its frame was shown with the pointer there.
    Run("frames 2\nmove " + at + "\nframes 3\nrclick " + at + "\nframes 1\n");
    RunTavern();
    return HelpBoxRightEdge();
  }
};

// Bottom row x of place p: 190 + 105 p; the pointer in the middle of the box.
int PlaceX(int p) { return 240 + 105 * p; }

TEST_F(TavernTest, RegisterEntryIsAbsentUntilUnlockedAndThenAnnounced) {
  StartNewQuest();
  EventFlags[7] = 0;
  EXPECT_EQ(HelpAt(PlaceX(2), 445), RightEdgeOf("作成したキャラを確認します。"));
  EXPECT_EQ(HelpAt(PlaceX(3), 445), -1) << "パーティ (grey without a party) in the fourth place";
  EXPECT_EQ(HelpAt(PlaceX(4), 445), -1) << "nothing in the fifth place";

  EventFlags[7] = 1;
  EXPECT_EQ(HelpAt(PlaceX(2), 445), RightEdgeOf("作成したキャラを登録します。"));
  EXPECT_EQ(EventFlags[7], 2) << "announced";
  EXPECT_EQ(HelpAt(PlaceX(3), 445), RightEdgeOf("作成したキャラを確認します。"));
  EXPECT_EQ(EventFlags[7], 2);
  EXPECT_EQ(FaceSlotLoaded[kHostessFaceSlot], 0) << "the hostess's face freed on leaving";
}

TEST_F(TavernTest, CreationIsGreyAtTheCapAndPartyEntriesWithoutAParty) {
  StartNewQuest();
  const int room = kCreationCap - CountCreatedCharacters();
  int marked = 0;
  for (int c = 1899; c >= 1 && marked < room - 1; c--) {
    if (CharacterProfiles[c].PersonalId != 0) continue;
    CharacterProfiles[c].PersonalId = 60000 + c;  // out of play, counted
    CharacterProfiles[c].Kind = 2;
    marked++;
  }
  ASSERT_EQ(CountCreatedCharacters(), kCreationCap - 1);
  EXPECT_EQ(HelpAt(PlaceX(0), 445), RightEdgeOf("キャラの作成を行います。"));
  for (int c = 1899; c >= 1; c--) {
    if (CharacterProfiles[c].PersonalId != 0) continue;
    CharacterProfiles[c].PersonalId = 1;
    CharacterProfiles[c].Kind = 1;
    break;
  }
  ASSERT_EQ(CountCreatedCharacters(), kCreationCap);
  EXPECT_EQ(HelpAt(PlaceX(0), 445), -1);
  // A click on the grey entry opens nothing: the work slot stays empty.
  Run("frames 2\nclick 240 445\nframes 3\nrclick 10 10\nframes 1\n");
  RunTavern();
  EXPECT_EQ(CharacterProfiles[kEditorWorkSlot].PersonalId, 0);

  ASSERT_EQ(ScenarioState.OperatedParty, 0);
  EXPECT_EQ(HelpAt(450, 395), -1) << "加える";
  EXPECT_EQ(HelpAt(555, 395), -1) << "外す";
  EXPECT_EQ(HelpAt(345, 395), RightEdgeOf("パーティを作成します。"));
}

// "加える" stays usable up to the fifth member and greys on a full party.
TEST_F(TavernTest, AddIsGreyOnAFullPartyOfFive) {
  StartNewQuest();
  int m[6];
  for (int& id : m) id = MakeCreated();
  const int p = MakeParty(m[0]);
  ScenarioState.OperatedParty = p;
  const int addHelp = RightEdgeOf("作成したキャラをパーティに加えます。");
  for (int members = 1; members <= 5; members++) {
    SCOPED_TRACE(members);
    if (members > 1) {
      ASSERT_EQ(AddPartyMember(p, m[members - 1]), 1);
    }
    EXPECT_EQ(HelpAt(450, 395), members < 5 ? addHelp : -1) << "加える";
  }
  EXPECT_EQ(AddPartyMember(p, m[5]), 0) << "a sixth member";
  EXPECT_EQ(Divisions[p].Members[5], 0);
  EXPECT_EQ(CharacterStates[m[5]].Division, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(TavernTest, AddingGreysPartyMembersAndRemovingTheLeaderAsks) {
  StartNewQuest();
  const int a = MakeCreated(), b = MakeCreated(), c = MakeCreated();
  const int p1 = MakeParty(a);
  const int p2 = MakeParty(c);
  ScenarioState.OperatedParty = p1;
  // Rows: a, b, c. c leads another party: a click on it adds nothing.
  Run("frames 3\nclick 60 75\nframes 3\nrclick 400 300\nframes 2\n");
  EXPECT_EQ(AddOrRemovePartyMember(p1, kPartyMemberAdd), 0);
  EXPECT_EQ(CharacterStates[c].Division, p2);
  Run("frames 3\nclick 60 55\nframes 3\n");
  EXPECT_EQ(AddOrRemovePartyMember(p1, kPartyMemberAdd), b);
  EXPECT_EQ(Divisions[p1].Members[1], b);
  EXPECT_WORLD_VALID();

  // The leader: "いいえ" shows the list again, which a right click leaves.
  answer_ = 0;
  Run("frames 3\nclick 60 35\nframes 3\nframes 3\nrclick 400 300\nframes 2\n");
  EXPECT_EQ(AddOrRemovePartyMember(p1, kPartyMemberRemove), 0);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], "パーティ解散になりますがよろしいですか？");
  EXPECT_EQ(Divisions[p1].Members[0], a);
  EXPECT_EQ(Divisions[p1].Members[1], b);
  // A member other than the leader leaves without a question.
  Run("frames 3\nclick 60 55\nframes 3\n");
  EXPECT_EQ(AddOrRemovePartyMember(p1, kPartyMemberRemove), b);
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(CharacterStates[b].Division, 0);
  EXPECT_WORLD_VALID();
  ScenarioState.OperatedParty = 0;
}

TEST_F(TavernTest, RegisteringMakesKindTwoAndGreysTheCharacterAfterwards) {
  StartNewQuest();
  const int a = MakeCreated();
  const int count = CountCreatedCharacters();
  // The list's first row, then the slot screen's "No. 1".
  Run("frames 3\nclick 60 35\nframes 3\nclick 65 25\nframes 3\nrclick 400 300\nframes 2\n");
  EXPECT_LE(RunCreatedCharacterList(kCreatedListRegister), 0);
  EXPECT_EQ(CharacterProfiles[a].Kind, 2);
  EXPECT_EQ(FindRegistryEntry(a), 200);
  EXPECT_EQ(CountCreatedCharacters(), count);
  ListEntry* list = new ListEntry[kCharacterListCapacity];
  BuildCreatedCharacterList(list, kCreatedListRegister);
  EXPECT_EQ(list[0][0], a);
  EXPECT_EQ(list[0][1], 1);
  delete[] list;
  EXPECT_WORLD_VALID();
  ClearRegistryEntry(200);
}

}  // namespace

namespace {

// Per shown frame: window pixels at the screen's right edge, and right of
// the portrait message box (the talk's wider panel).
struct EdgeFrame {
  int atEdge, pastBox;
};
std::vector<EdgeFrame> EdgeFrames;
void KeepEdgeFrame(const uint32_t* px) {
  EdgeFrame f{0, 0};
  for (int y = 100; y < 380; y++) {
    for (int x = 0; x < 800; x++) {
      const uint32_t p = px[y * 800 + x] & 0xFFFFFF;
      if (p != kFrameColour && p != kFillColour) continue;
      if (x >= 790) f.atEdge++;
      if (x >= 530 && x < 600 && y >= 150 && y < 260) f.pastBox++;
    }
  }
  EdgeFrames.push_back(f);
}

// The hostess's longest talk line (the second topic) stands in a panel that
// ends inside the screen.
TEST_F(TavernTest, TalkLinesStayOnTheScreen) {
  StartNewQuest();
  EdgeFrames.clear();
  SetHeadlessPresentHook(KeepEdgeFrame);
  Run("frames 2\nclick 240 395\nframes 3\nclick 200 395\nframes 6\nrclick 400 300\nframes 6\n"
      "rclick 400 300\nframes 3\nrclick 400 300\nframes 1\n");
  RunTavern();
  SetHeadlessPresentHook(nullptr);
  int talkFrames = 0;
  for (const EdgeFrame& f : EdgeFrames) {
    talkFrames += f.pastBox > 0;
    EXPECT_EQ(f.atEdge, 0) << "a panel runs off the right edge";
  }
  EXPECT_GT(talkFrames, 0) << "no talk line was shown";
}

}  // namespace

// The character editor's rules and screens: tendency balancing, the line
// length rule, bonus points, the reset, the starting-skill list and picker,
// the face picker, the colour screens and the finish of a creation.
#include "quest/character_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "model/character_ops.h"
#include "platform/headless.h"
#include "quest/quest_tavern.h"
#include "roster/character_detail.h"
#include "roster/face_slots.h"
#include "story/battle_lines.h"
#include "tests/quest/quest_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Every yes/no question asked during a test is answered from answers_, and each screen runs
// against a headless script queued by Run. The work slot is deleted after every test, so no test
// starts with a character left over from the one before.
class CharacterEditorTest : public QuestTest {
 protected:
  // The hook is a captureless lambda, so it can reach only static members; that is why answers_ is
  // static, and why it must be cleared here or one test's unused answers would answer the next
  // test's questions.
  void SetUp() override {
    QuestTest::SetUp();
    answers_.clear();
    // Each question's text is recorded in order. Queued answers are used first; once the queue is
    // empty, every further question gets answer_.
    AskYesNoHook = [](const char* text) {
      questions_.push_back(text);
      if (answers_.empty()) return answer_;
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    };
  }
  void TearDown() override {
    DeleteCharacter(kEditorWorkSlot);
    QuestTest::TearDown();
  }
  // The script is queued before the screen under test is called; the screen then reads its clicks,
  // keys and frames from it.
  static void Run(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }
  // The return value is the number of bonus points. bounds_ receives the base values, which
  // StepBaseValue and RollNewCharacterBase later treat as the floor.
  static int NewWorkCharacter() { return StartNewCharacter(kEditorWorkSlot, bounds_); }
  static CharacterProfile& Work() { return CharacterProfiles[kEditorWorkSlot]; }
  // Each "あ" is two bytes in this Shift-JIS file, so FullWidth(30) is 60 bytes and counts 60 under
  // the line-length rule.
  static std::string FullWidth(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += "あ";
    return s;
  }

  static inline std::deque<int> answers_;
  static inline int bounds_[kEditorBaseBounds];
};

// The eight base values are read as consecutive ints starting at BaseHp, both from the profile and
// from bounds_.
TEST_F(CharacterEditorTest, NewCharacterStartsFromTheFixedBase) {
  StartNewQuest();
  const int bonus = NewWorkCharacter();
  EXPECT_GE(bonus, 20);
  EXPECT_LE(bonus, 70);
  const CharacterProfile& p = Work();
  const int base[8] = {350, 80, 16, 16, 16, 16, 16, 16};
  for (int k = 0; k < 8; k++) {
    EXPECT_EQ((&p.BaseHp)[k], base[k]) << k;
    EXPECT_EQ(bounds_[k], base[k]) << k;
  }
  // Growth: the fixed value times 60..110 percent.
  EXPECT_GE(p.GrowthHp, 1580 * 60 / 100);
  // With integer division these bounds come to 948 and 1738.
  EXPECT_LE(p.GrowthHp, 1580 * 110 / 100);
  EXPECT_EQ(p.Kind, 1);
  EXPECT_EQ(p.Age, 18);
  EXPECT_EQ(p.Karma, 50);
  EXPECT_EQ(p.AttackTendency, 40);
  EXPECT_EQ(p.RecoveryTendency, 30);
  EXPECT_EQ(p.AssistTendency, 30);
  EXPECT_EQ(p.SpeechType, 0);
  EXPECT_EQ(p.StartClass, 18);
  EXPECT_EQ(p.RequiredPrestige, 2000);
  EXPECT_EQ(p.Pride, 5);
  EXPECT_GT(p.PersonalId, 0) << "a new identity";
  EXPECT_STREQ(CharacterLineSets[kEditorWorkSlot].Lines[0].Text, "よろしく。");
  CharacterLineSet lines{};
  CharacterLineFlagSet flags{};
  AssignBattleLines(0, &lines, &flags);
  for (int k = 1; k <= 22; k++)
    EXPECT_STREQ(CharacterLineSets[kEditorWorkSlot].Lines[k].Text, lines.Lines[k].Text) << k;
}

TEST_F(CharacterEditorTest, TendencyBalancingKeepsTheEnteredValue) {
  StartNewQuest();
  NewWorkCharacter();
  struct Case {
    int start[3], tendency, value, expected[3];
  };
  // In every case the entered value is kept, the three still sum to 100, and the change is split
  // evenly over the other two. In the second case assist goes from 30 to 45, so 15 is taken: 8
  // from attack and 7 from recovery. A tendency already at 0 gives nothing, so in the third case
  // all 50 comes from attack.
  const Case cases[] = {
      {{40, 30, 30}, 1, 70, {20, 70, 10}}, {{40, 30, 30}, 2, 45, {32, 23, 45}},
      {{100, 0, 0}, 1, 50, {50, 50, 0}},   {{40, 30, 30}, 0, 100, {100, 0, 0}},
      {{40, 30, 30}, 0, 0, {0, 50, 50}},   {{0, 0, 100}, 2, 0, {50, 50, 0}},
  };
  for (const Case& c : cases) {
    CharacterProfile& p = Work();
    p.AttackTendency = c.start[0];
    p.RecoveryTendency = c.start[1];
    p.AssistTendency = c.start[2];
    BalanceTendencies(kEditorWorkSlot, c.tendency, c.value);
    EXPECT_EQ(p.AttackTendency, c.expected[0]) << c.tendency << " " << c.value;
    EXPECT_EQ(p.RecoveryTendency, c.expected[1]) << c.tendency << " " << c.value;
    EXPECT_EQ(p.AssistTendency, c.expected[2]) << c.tendency << " " << c.value;
  }
}

TEST_F(CharacterEditorTest, LineLengthRuleCountsCodesAtEvenOffsets) {
  StartNewQuest();
  NewWorkCharacter();
  struct Case {
    std::string text;
    int counted, accepted;
  };
  // A code at an even byte offset counts 10 and anything else counts its bytes; a line is accepted
  // at 60 or less. So 25 full-width characters plus "@w" is 50 + 10 = 60, and 26 is 62 and
  // refused. In "a@w", the code sits at offset 1 and counts 2, so that line is 1 + 2 + 56 = 59.
  const Case cases[] = {
      {FullWidth(30), 60, 1},
      {FullWidth(25) + "@w", 60, 1},
      {FullWidth(26) + "@w", 62, 0},
      {"a@w" + FullWidth(28), 59, 1},  // the code at an odd offset counts 2
      {"@k@d", 20, 1},
      {"", 0, 1},
  };
  for (const Case& c : cases) {
    // Each case starts from "old", so a refused line shows that the previous text was left
    // untouched.
    SetCharacterLine(kEditorWorkSlot, 3, "old");
    EXPECT_EQ(CountedLineLength(c.text.c_str()), c.counted) << c.text;
    EXPECT_EQ(SetCharacterLine(kEditorWorkSlot, 3, c.text.c_str()), c.accepted) << c.text;
    EXPECT_STREQ(CharacterLineSets[kEditorWorkSlot].Lines[3].Text,
                 c.accepted ? c.text.c_str() : "old");
  }
}

TEST_F(CharacterEditorTest, LineTooLongThroughTheEntryShowsTheNoticeAndKeepsTheLine) {
  StartNewQuest();
  NewWorkCharacter();
  SetCharacterLine(kEditorWorkSlot, 5, "old");
  // 52 single-byte letters plus "@w" at the even offset 52 count 62, over the 60 limit. The entry
  // ends with Enter, and the editor must then refuse the line and show the notice.
  Run("frames 2\ntype " + std::string(52, 'a') + "@w\nkey Enter\nframes 3\n");
  EditCharacterLine(kEditorWorkSlot, 5);
  EXPECT_STREQ(CharacterLineSets[kEditorWorkSlot].Lines[5].Text, "old");
  EXPECT_TRUE(HasNotice("文字数が３０文字を越えています。"));
}

TEST_F(CharacterEditorTest, BonusPointsSpentAndTakenBackRestoreEverything) {
  StartNewQuest();
  int bonus = NewWorkCharacter();
  const int startBonus = bonus;
  const CharacterProfile before = Work();
  // Decreasing a value that sits at its bound is refused and costs nothing.
  EXPECT_EQ(StepBaseValue(kEditorWorkSlot, 0, -1, &bonus, bounds_), 0) << "at its bound";
  // The eight values are stepped in turn until the points run out. HP is stepped at i = 0, 8, 16
  // and so on, so with 37 points it rises five times, and (37 + 7) / 8 = 5, giving 350 + 50 = 400.
  for (int i = 0; bonus > 0; i++) StepBaseValue(kEditorWorkSlot, i % 8, 1, &bonus, bounds_);
  EXPECT_EQ(StepBaseValue(kEditorWorkSlot, 3, 1, &bonus, bounds_), 0) << "no points left";
  EXPECT_EQ(Work().BaseHp, 350 + 10 * ((startBonus + 7) / 8));
  // Each value is stepped down until it is refused, which must bring it back exactly to its bound
  // and refund every point.
  for (int k = 0; k < 8; k++)
    while (StepBaseValue(kEditorWorkSlot, k, -1, &bonus, bounds_)) {
    }
  EXPECT_EQ(bonus, startBonus);
  for (int k = 0; k < 8; k++) EXPECT_EQ((&Work().BaseHp)[k], (&before.BaseHp)[k]) << k;
}

TEST_F(CharacterEditorTest, ResetRollsTheBaseAgainAndKeepsLooksAndLines) {
  StartNewQuest();
  int bonus = NewWorkCharacter();
  CharacterProfile& p = Work();
  StepBaseValue(kEditorWorkSlot, 0, 1, &bonus, bounds_);
  p.Age = 40;
  p.Karma = 3;
  BalanceTendencies(kEditorWorkSlot, 0, 90);
  p.SpeechType = 5;
  p.FaceNumber = 12;
  std::strcpy(CharacterNames[kEditorWorkSlot].Text, "ミナ");
  const int id = p.PersonalId;
  // Only the rolled values return to their starting values. Speech type, face, name and personal
  // id must survive the reset.
  RollNewCharacterBase(kEditorWorkSlot, bounds_);
  EXPECT_EQ(p.BaseHp, 350);
  EXPECT_EQ(p.Age, 18);
  EXPECT_EQ(p.Karma, 50);
  EXPECT_EQ(p.AttackTendency, 40);
  EXPECT_EQ(p.RecoveryTendency, 30);
  EXPECT_EQ(p.AssistTendency, 30);
  EXPECT_EQ(p.SpeechType, 5);
  EXPECT_EQ(p.FaceNumber, 12);
  EXPECT_EQ(p.PersonalId, id);
  EXPECT_STREQ(CharacterNames[kEditorWorkSlot].Text, "ミナ");
}

// Skills: worth 1..10 with arts first, then without; by worth, then id; a
// skill not for creation or of another worth never listed.
TEST_F(CharacterEditorTest, StartingSkillListOrderAndPages) {
  StartNewQuest();
  // Every definition is cleared first, so only the eight set below can qualify.
  for (int s = 1; s <= 249; s++) SkillDefinitions[s] = SkillDefinition{};
  auto set = [](int s, int worth, int art, int no) {
    SkillDefinitions[s].Worth = worth;
    SkillDefinitions[s].Arts[0] = art;
    SkillDefinitions[s].NotForCreation = no;
  };
  set(9, 2, 0, 0);
  set(3, 2, 5, 0);
  set(7, 1, 0, 0);
  set(8, 1, 4, 0);
  set(2, 10, 1, 0);
  set(4, 99, 1, 0);
  set(5, 3, 1, 1);
  set(6, 11, 0, 0);
  static ListEntry list[250];
  ASSERT_EQ(BuildStartingSkillList(list), 5);
  // Skills with arts come first (8 with worth 1, 3 with worth 2, 2 with worth 10), then those
  // without (7, then 9). Skill 4 (worth 99), 6 (worth 11) and 5 (not for creation) are left out.
  const int order[] = {8, 3, 2, 7, 9};
  for (int i = 0; i < 5; i++) EXPECT_EQ(list[i][0], order[i]) << i;
  // The list is closed by an entry whose first word is 0.
  EXPECT_EQ(list[5][0], 0);

  // Every skill now has a worth from 1 to 10, and odd ids have an art, so all 249 qualify.
  for (int s = 1; s <= 249; s++) set(s, 1 + s % 10, s % 2, 0);
  ASSERT_EQ(BuildStartingSkillList(list), 249);
  ListState view{};
  // Four pages: the left key wraps to the last one.
  Run("frames 2\nkey Left\nframes 2\nrclick 400 300\nframes 2\n");
  // A right click leaves the picker with 0, meaning nothing chosen.
  EXPECT_EQ(RunSkillPicker(list, &view), 0);
  EXPECT_EQ(view.Words[1], 3);
  EXPECT_EQ(view.Words[0], 3);
  // 80 skills: one page, the items grey and the arrow keys staying.
  list[80][0] = 0;
  view = ListState{};
  Run("frames 2\nkey Right\nframes 2\nclick 110 435\nframes 2\nrclick 400 300\nframes 2\n");
  EXPECT_EQ(RunSkillPicker(list, &view), 0);
  EXPECT_EQ(view.Words[1], 0);
  EXPECT_EQ(view.Words[0], 0);
  // A click on the 21st entry (second column, first row) chooses it.
  Run("frames 2\nclick 260 30\nframes 2\n");
  // The click must return the id held in entry 20.
  EXPECT_EQ(RunSkillPicker(list, &view), list[20][0]);
}

TEST_F(CharacterEditorTest, FacePickerOffersSeventyThreeSheetsInColumnsOfFourteen) {
  StartNewQuest();
  int sheets[kFaceSheetCount];
  const int n = ListOfferedFaces(sheets);
  // Sheets 0 to 75 are 76 in all; leaving out 48, 50 and 52 leaves 73, which is five full columns
  // of 14 and 3 in a sixth.
  ASSERT_EQ(n, 73);
  int perColumn[8] = {};
  for (int i = 0; i < n; i++) {
    EXPECT_NE(sheets[i], 48);
    EXPECT_NE(sheets[i], 50);
    EXPECT_NE(sheets[i], 52);
    EXPECT_LT(sheets[i], 76);
    // Columns are binned by their left edge, 20 + 70 times the column number.
    perColumn[(FacePickerX(i) - 20) / 70]++;
    EXPECT_LT(FacePickerY(i) + 40, 600);
  }
  const int expected[8] = {14, 14, 14, 14, 14, 3, 0, 0};
  for (int c = 0; c < 8; c++) EXPECT_EQ(perColumn[c], expected[c]) << c;
  // No gap: sheet 49 comes right after 47 and 53 after 51.
  EXPECT_EQ(sheets[48], 49);
  EXPECT_EQ(sheets[50], 53);
  // The last offered face, index 72, falls in column 5 (72 / 14) at row 2, which puts it at x = 20
  // + 70 × 5 = 370.
  EXPECT_EQ(FacePickerX(72), 370);
  EXPECT_EQ(FacePickerY(72), 100);

  NewWorkCharacter();
  Run("frames 2\nrclick 40 40\nframes 2\n");
  RunFacePicker(kEditorWorkSlot);
  // FaceNumber stays at the 0 set by NewWorkCharacter.
  EXPECT_EQ(Work().FaceNumber, 0) << "a right click chooses nothing";
  Run("frames 2\nclick 84 56\nframes 2\n");  // the first face's lower-right corner
  RunFacePicker(kEditorWorkSlot);
  EXPECT_EQ(Work().FaceNumber, 1);
  Run("frames 2\nclick 375 105\nframes 2\n");  // the last offered face
  RunFacePicker(kEditorWorkSlot);
  // FaceNumber is the sheet plus one: sheet 0 gives 1, and the last sheet offered, 75, gives 76.
  EXPECT_EQ(Work().FaceNumber, 76);
  EXPECT_EQ(FaceSlotLoaded[kEditorFaceSlot], 1) << "the portrait rebuilt";
  // The portrait is freed so later tests begin with the slot unloaded.
  FreeFaceSlot(kEditorFaceSlot);
}

TEST_F(CharacterEditorTest, SliderClicksAreHeldToOneAndTwoHundredFiftyFive) {
  StartNewQuest();
  NewWorkCharacter();
  FacePaletteEntry& hair = CharacterFacePalettes[kEditorWorkSlot].Entries[0];
  struct Case {
    int x, y, component, value;
  };
  // The row picks the colour: y 30 for red, 70 for green, 123 for blue. The expected values fit x
  // − 156 held to 1..255. For example, 300 gives 144, while 146 gives −10, which is raised to 1,
  // and 421 gives 265, which is lowered to 255.
  const Case cases[] = {
      {156, 30, 0, 1}, {411, 30, 0, 255}, {421, 30, 0, 255}, {300, 70, 1, 144}, {146, 123, 2, 1}};
  for (const Case& c : cases) {
    hair = FacePaletteEntry{};
    Run("frames 3\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) +
        "\nframes 2\nrclick 300 170\nframes 2\n");
    RunFaceColourSliders(kEditorWorkSlot, 0);
    // Red, Green and Blue are read as consecutive ints; any change must also switch the entry On.
    EXPECT_EQ((&hair.Red)[c.component], c.value) << c.x;
    EXPECT_EQ(hair.On, 1) << c.x;
  }
  // Outside the bar's rows nothing changes.
  hair = FacePaletteEntry{};
  // y 50 lies between the red and green rows.
  Run("frames 3\nclick 300 50\nframes 2\nrclick 300 170\nframes 2\n");
  RunFaceColourSliders(kEditorWorkSlot, 0);
  EXPECT_EQ(hair.On, 0);
  FreeFaceSlot(kEditorFaceSlot);
}

TEST_F(CharacterEditorTest, ResetOnSkinKeepsTheNumbersAndAutomaticColoursKeepEyebrows) {
  StartNewQuest();
  NewWorkCharacter();
  FacePaletteEntry* e = CharacterFacePalettes[kEditorWorkSlot].Entries;
  // Skin is entry 1; the initializer's order is Red, Green, Blue, then On.
  e[1] = FacePaletteEntry{243, 222, 193, 1, {0, 0}};
  // The reset on skin only switches the entry off; the stored numbers must be kept.
  Run("frames 3\nclick 30 155\nframes 2\nrclick 300 170\nframes 2\n");  // "初期化"
  RunFaceColourSliders(kEditorWorkSlot, 1);
  EXPECT_EQ(e[1].On, 0);
  EXPECT_EQ(e[1].Red, 243);
  EXPECT_EQ(e[1].Green, 222);
  EXPECT_EQ(e[1].Blue, 193);

  e[12] = FacePaletteEntry{1, 2, 3, 1, {0, 0}};
  e[13] = FacePaletteEntry{4, 5, 6, 0, {0, 0}};
  // The colours are random, so thirty rounds are drawn to catch a bad draw.
  for (int round = 0; round < 30; round++) {
    RandomizeFaceColours(kEditorWorkSlot);
    for (int i = 0; i < 12; i++) {
      if (i == 1) continue;
      EXPECT_GT(e[i].Red + e[i].Green + e[i].Blue, 200) << i;
      EXPECT_EQ(e[i].On, 1) << i;
    }
    const int skin = e[1].Red;
    // Skin may only be off at 0, or on at 243 or 223.
    EXPECT_TRUE((skin == 0 && e[1].On == 0) || (skin == 243 && e[1].On == 1) ||
                (skin == 223 && e[1].On == 1))
        << skin;
  }
  // Entries 12 and 13 must come through every round untouched, including 13 staying off.
  EXPECT_EQ(e[12].Red, 1);
  EXPECT_EQ(e[12].On, 1);
  EXPECT_EQ(e[13].Blue, 6);
  EXPECT_EQ(e[13].On, 0);
  FreeFaceSlot(kEditorFaceSlot);
}

// The class screen's first entry, "はい" to the class, the detail screen
// closed, then the last question.
const char kFinishScript[] = "frames 3\nclick 110 130\nframes 3\nrclick 400 300\nframes 3\n";

TEST_F(CharacterEditorTest, FinishMakesTheCharacterOrStepsBackKeepingEverything) {
  StartNewQuest();
  NewWorkCharacter();
  int skill = 0;
  // The skill is the first with a worth of 1 to 10, the range the starting list admits.
  for (int s = 1; s <= 249 && skill == 0; s++)
    if (SkillDefinitions[s].Worth >= 1 && SkillDefinitions[s].Worth <= 10) skill = s;
  ASSERT_GT(skill, 0);
  Work().SpeechType = 5;
  AssignBattleLines(5, &CharacterLineSets[kEditorWorkSlot],
                    &CharacterLineFlagSets[kEditorWorkSlot]);
  const int before = CountCreatedCharacters();

  // Yes to the class, then no to the creation: the chosen class stays recorded in StartClass, but
  // the state goes back to class 18, and the skill and equipment are not applied.
  answers_ = {1, 0};  // the class yes, the creation no
  Run(kFinishScript);
  EXPECT_EQ(FinishCharacterCreation(kEditorWorkSlot, skill), 0);
  EXPECT_EQ(CountCreatedCharacters(), before) << "nothing made";
  const int chosen = Work().StartClass;
  EXPECT_NE(chosen, 0);
  EXPECT_EQ(CharacterStates[kEditorWorkSlot].Class, 18) << "class set back";
  EXPECT_EQ(CharacterSkillSets[kEditorWorkSlot].Acquired[skill], 0);
  for (int s : Work().EquippedSkills) EXPECT_EQ(s, 0);
  EXPECT_EQ(Work().SpeechType, 5);
  EXPECT_STREQ(CharacterLineSets[kEditorWorkSlot].Lines[0].Text, "よろしく。");

  answers_ = {1, 1};
  // The list is cleared so that index 1 is this run's second question.
  questions_.clear();
  Run(kFinishScript);
  ASSERT_EQ(FinishCharacterCreation(kEditorWorkSlot, skill), 1);
  ASSERT_EQ(questions_.size(), 2u);
  EXPECT_EQ(questions_[1], "このキャラを作成しますか？");
  int made = 0;
  // The new character is found by matching the work slot's personal id across ids 1 to 1899.
  for (int c = 1; c <= 1899; c++)
    if (CharacterProfiles[c].PersonalId == Work().PersonalId) made = c;
  ASSERT_GT(made, 0);
  const CharacterProfile& p = CharacterProfiles[made];
  const CharacterState& s = CharacterStates[made];
  EXPECT_EQ(p.Kind, 1);
  EXPECT_EQ(s.Level, 1);
  EXPECT_EQ(s.Class, chosen);
  EXPECT_EQ(p.StartClass, chosen);
  EXPECT_EQ(p.OwnClasses[0], chosen);
  EXPECT_EQ(CharacterSkillSets[made].Acquired[skill], 1);
  int equipped = 0;
  for (int e : p.EquippedSkills) equipped += e == skill;
  EXPECT_EQ(equipped, 1);
  EXPECT_EQ(s.Base, 76);
  EXPECT_EQ(s.Cell, 5072);
  EXPECT_EQ(s.Status, 1);
  EXPECT_EQ(s.Hp, s.MaxHp);
  EXPECT_EQ(p.SpeechType, 5);
  EXPECT_STREQ(CharacterLineSets[made].Lines[0].Text, "よろしく。");
  EXPECT_STREQ(CharacterLineSets[made].Lines[1].Text,
               CharacterLineSets[kEditorWorkSlot].Lines[1].Text);
  EXPECT_WORLD_VALID();
}

// The window closed in the editor, in the picker and in the class screen:
// the work slot, the portrait and the picker's images are gone each time.
TEST_F(CharacterEditorTest, ClosingTheWindowAnywhereLeavesNothingBehind) {
  StartNewQuest();
  // Images alive before the editor opens; every run must end at this count again.
  const int live = CountLiveImages();
  const char* const scripts[] = {
      "frames 3\nclick 30 102\nframes 2\nquit\n",
      "frames 3\nclick 255 183\nframes 3\nquit\n",
      "frames 3\nclick 30 378\nframes 3\nquit\n",
  };
  for (const char* script : scripts) {
    // The quit command leaves QuitFlag at 1, so it is cleared before each run. The backend is
    // reset so each script starts from a fresh state.
    QuitFlag = 0;
    ResetHeadlessBackend();
    Run(script);
    RunCharacterEditor(kEditorWorkSlot, kEditorCreate);
    EXPECT_EQ(QuitFlag, 1) << script;
    EXPECT_EQ(CharacterProfiles[kEditorWorkSlot].PersonalId, 0) << script;
    EXPECT_EQ(CharacterStates[kEditorWorkSlot].Class, 0) << script;
    EXPECT_EQ(FaceSlotLoaded[kEditorFaceSlot], 0) << script;
    EXPECT_EQ(CountLiveImages(), live) << script;
  }
  // Cleared again so later tests don't start as if the window were closed.
  QuitFlag = 0;
}

// Edit mode: the grey items do nothing, the lines and looks can be changed,
// a right click anywhere closes at once and the character stays.
TEST_F(CharacterEditorTest, EditModeChangesOnlySpeechAndLooks) {
  StartNewQuest();
  int bounds[kEditorBaseBounds];
  StartNewCharacter(kEditorWorkSlot, bounds);
  // A character is placed from a fresh work slot and the work slot is then deleted, so the editor
  // below works on a real character, c.
  ApplyCreationChoices(kEditorWorkSlot, 0);
  const int c = PlaceCreatedCharacter(kEditorWorkSlot);
  DeleteCharacter(kEditorWorkSlot);
  ASSERT_GT(c, 0);
  const CharacterProfile before = CharacterProfiles[c];
  // "gender", "Hp" and "Attack" are grey; "吹き出し" toggles line 0's flag.
  Run("frames 3\nclick 35 48\nframes 2\nclick 30 102\nframes 2\nclick 40 248\nframes 3\n"
      "click 395 78\nframes 2\nrclick 600 500\nframes 2\n");
  RunCharacterEditor(c, kEditorEdit);
  // QuitFlag is still 0, so it was the right click, not a quit, that ended the editor.
  EXPECT_EQ(QuitFlag, 0) << "the right click closed it";
  EXPECT_TRUE(questions_.empty()) << (questions_.empty() ? "" : questions_[0]);
  EXPECT_EQ(CharacterProfiles[c].Gender, before.Gender);
  EXPECT_EQ(CharacterProfiles[c].BaseHp, before.BaseHp);
  EXPECT_EQ(CharacterProfiles[c].AttackTendency, before.AttackTendency);
  EXPECT_EQ(CharacterLineFlagSets[c].Flags[0], 1);
  EXPECT_EQ(CharacterProfiles[c].PersonalId, before.PersonalId);
  EXPECT_EQ(FaceSlotLoaded[kEditorFaceSlot], 0);

  // "削除" answered yes removes the character.
  answers_ = {1};
  // The click on "削除" asks one question, and the queued yes removes the character.
  Run("frames 3\nclick 30 328\nframes 3\n");
  RunCharacterEditor(c, kEditorEdit);
  EXPECT_EQ(CharacterProfiles[c].PersonalId, 0);
  EXPECT_EQ(CharacterStates[c].Status, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// Per shown frame: the work slot's lives and country, and whether the
// note's box stands below the detail panels.
struct CardFrame {
  // note is 1 when the sampled pixel has the frame or fill colour.
  int life, country, note;
};
// A plain global, because the present hook is a function with no captured state.
std::vector<CardFrame> CardFrames;
void KeepCardFrame(const uint32_t* px) {
  // A single pixel inside the note's box is sampled; the rows are 800 pixels wide, and the top
  // byte is masked off before comparing.
  const uint32_t p = px[(kDetailNoteY + 22) * 800 + kDetailNoteX + 4] & 0xFFFFFF;
  CardFrames.push_back({CharacterStates[kEditorWorkSlot].Life,
                        CharacterStates[kEditorWorkSlot].Country,
                        p == kFrameColour || p == kFillColour ? 1 : 0});
}

}  // namespace

// The card before the last question shows the character as he joins (the
// guild's, two lives) and, when points are left, a line saying so.
TEST_F(CharacterEditorTest, TheCardShowsTheGuildTheLivesAndUnspentPoints) {
  StartNewQuest();
  // Bonus 37 must bring up the unspent-points note; bonus 0 must not.
  for (int bonus : {37, 0}) {
    SCOPED_TRACE(bonus);
    NewWorkCharacter();
    const int life = CharacterStates[kEditorWorkSlot].Life;
    const int country = CharacterStates[kEditorWorkSlot].Country;
    // The work slot must not already have the card's lives, or the frames before the card could
    // not be told from it.
    ASSERT_NE(life, kCreatedCharacterLife);
    answers_ = {1, 0};
    CardFrames.clear();
    Run(kFinishScript);
    // The hook is installed after the script is queued and removed straight after, so only this
    // finish's frames are recorded.
    SetHeadlessPresentHook(KeepCardFrame);
    EXPECT_EQ(FinishCharacterCreation(kEditorWorkSlot, 0, bonus), 0);
    SetHeadlessPresentHook(nullptr);
    int card = 0, noted = 0;
    for (const CardFrame& f : CardFrames) {
      // Only frames showing the card's lives count as the card.
      if (f.life != kCreatedCharacterLife) continue;
      card++;
      EXPECT_EQ(f.country, kQuestGuild);
      noted += f.note;
    }
    EXPECT_GT(card, 0) << "the card never showed two lives";
    EXPECT_EQ(noted > 0, bonus > 0);
    // Even though creation was refused, the work slot's lives and country must be set back after
    // the card.
    EXPECT_EQ(CharacterStates[kEditorWorkSlot].Life, life) << "the work slot set back";
    EXPECT_EQ(CharacterStates[kEditorWorkSlot].Country, country);
    EXPECT_EQ(DetailScreenNote, nullptr);
  }
}

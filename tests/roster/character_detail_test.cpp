// The character detail screen: its rules (standard values, locks, skill lists,
// commands) and the screen itself driven through the headless backend.
#include "roster/character_detail.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/equipment_rules.h"
#include "roster/face_slots.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Ids shared by every test below: the player's country, the hero under test, a mate who is the
// country's sovereign by default, the hero's class, his base and a division used when a case puts
// him in one.
constexpr int kCountry = 2;
constexpr int kHero = 40;
constexpr int kMate = 41;
constexpr int kClass = 3;
constexpr int kBase = 6;
constexpr int kDivision = 9;

// Every text the screen hands to NoticeHook during a fixture test, in order; the fixture empties
// it in SetUp so each test sees only its own notices.
std::vector<std::string> gNotices;

// The player's country 2 with hero 40 standing by in base 6, level 10 of
// class 3; items 1 sword, 2 axe (grade A); skills 1..3 named.
void SetUpWorld() {
  // Each test and many single cases call SetUpWorld again, so the reset here is what keeps one
  // case's edits from leaking into the next.
  ResetWorldForTest();
  ScenarioState = {};
  ScenarioState.PlayerCountry = kCountry;
  CurrentCountry = kCountry;
  // The mate, not the hero, rules the country, so the hero can be dismissed unless a case makes
  // him sovereign.
  Countries[kCountry].Sovereign = kMate;
  for (int c : {kHero, kMate}) {
    // A nonzero personal id for both characters; the erase test reads a zero here as the hero
    // being deleted.
    CharacterProfiles[c].PersonalId = 500 + c;
    CharacterStates[c].Status = 1;
    CharacterStates[c].Country = kCountry;
    CharacterStates[c].Base = kBase;
    CharacterStates[c].Level = 10;
    CharacterStates[c].Class = kClass;
  }
  SetFieldText(CharacterNames[kHero].Text, 32, "Hero");
  Bases[kBase].Owner = kCountry;
  for (int t = 0; t < 7; t++) ClassDefinitions[kClass].WeaponGrades[t] = 1;
  // Index 0 is never used, because the loop starts at 1; item 1 gets type 1 and grade 1, and item
  // 2 gets type 4 and grade 3.
  const int types[3] = {0, 1, 4}, grades[3] = {0, 1, 3};
  for (int i = 1; i < 3; i++) {
    ItemDefinitions[i].Type = types[i];
    ItemDefinitions[i].Grade = grades[i];
    // One-handed; the full storehouse test adds a two-handed item 3 to force a second slot to be
    // emptied.
    ItemDefinitions[i].Hands = 1;
    // A template copied into an equipment or storehouse slot carries this id, which is what the
    // tests compare through Slots[].ItemId.
    ItemTemplates[i].ItemId = i;
    SetFieldText(ItemNames[i].Text, 32, i == 1 ? "Sword" : "Axe");
  }
  for (int s = 1; s < 60; s++) {
    char name[16];
    std::snprintf(name, sizeof name, "Skill%d", s);
    SetFieldText(SkillNames[s].Text, 32, name);
  }
  RecountCountryResources(0);
}

// Marks skills 1 to count as acquired and leaves index 0 alone, so a count of 0 adds nothing;
// higher entries are not cleared, which is why callers run SetUpWorld first.
void SetAcquired(int character, int count) {
  for (int s = 1; s <= count; s++) CharacterSkillSets[character].Acquired[s] = 1;
}

TEST(CharacterDetailRules, StandardValues) {
  SetUpWorld();
  struct Case {
    const char* what;
    int kind, baseLevel, level, growth, expected;
  };
  // The results fit base + (level - start) * growth / 100, truncated, with start as the base level
  // for kind 3 and 1 otherwise or when the base level is 0: 20 + 5 * 150 / 100 = 27, 20 + 9 * 150
  // / 100 = 33, 20 + 3 * 33 / 100 = 20, and 20 + 2 * 50 / 100 = 21.
  const Case cases[] = {
      {"common of level 10, base level 5, growth 150", 3, 5, 10, 150, 20 + 7},
      {"unique counts from level 1", 0, 5, 10, 150, 20 + 13},
      {"level 1 unique shows his base", 0, 0, 1, 150, 20},
      {"growth truncates", 0, 0, 4, 33, 20 + 0},
      {"common without a base level counts from 1", 3, 0, 3, 50, 20 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterProfiles[kHero].Kind = c.kind;
    // Personal id 7 points the hero at CommonTemplates[7], whose base level the kind 3 cases read.
    CharacterProfiles[kHero].PersonalId = 7;
    CommonTemplates[7].BaseLevel = c.baseLevel;
    CharacterStates[kHero].Level = c.level;
    CharacterProfiles[kHero].BaseStr = 20;
    CharacterProfiles[kHero].GrowthStr = c.growth;
    EXPECT_EQ(StandardValue(kHero, 2), c.expected);
  }
  // Index 0 reads the Hp pair: 2e9 + 89 * 2e9 / 100 is far above 32 bits, and the result must
  // clamp to INT32_MAX.
  CharacterProfiles[kHero].BaseHp = 2000000000;
  CharacterProfiles[kHero].GrowthHp = 2000000000;
  CharacterStates[kHero].Level = 90;
  EXPECT_EQ(StandardValue(kHero, 0), INT32_MAX) << "a broken record stays in range";
}

TEST(CharacterDetailRules, SkillListsPagesAndClassLocks) {
  SetUpWorld();
  static ListEntry acquired[kAcquiredListCapacity];
  int32_t locks[6];
  SkillPager pager;
  // Pages hold 44 entries, so LastPage is (count - 1) / 44: 44 skills give page 0, 45 give 1 and
  // 89 give 2, while 0 skills also give 0; each build starts on page 0.
  for (int count : {0, 1, 44, 45, 89}) {
    SetUpWorld();
    SetAcquired(kHero, count);
    BuildSkillLists(kHero, locks, acquired, &pager);
    EXPECT_EQ(CountListEntries(acquired, kAcquiredListCapacity), count);
    EXPECT_EQ(pager.LastPage, count > 0 ? (count - 1) / 44 : 0) << count;
    EXPECT_EQ(pager.Page, 0);
    EXPECT_EQ(pager.UnmarkedStyle, 2);
  }
  // After the last build, with 89 skills, the acquired list is in ascending skill-id order.
  for (int i = 1; i < 89; i++) EXPECT_LT(acquired[i - 1][0], acquired[i][0]) << "id order";

  // Slot 1 holds the class's own skill 5 and is fixed to the class; slot 2 holds 8 instead of the
  // class's 6 and stays free, as does slot 0, whose class skill is empty.
  ClassDefinitions[kClass].ClassSkills[1] = 5;
  ClassDefinitions[kClass].ClassSkills[2] = 6;
  CharacterProfiles[kHero].EquippedSkills[1] = 5;  // the class's own skill
  CharacterProfiles[kHero].EquippedSkills[2] = 8;  // another skill in its place
  BuildSkillLists(kHero, locks, acquired, &pager);
  EXPECT_EQ(locks[1], kSlotClassFixed);
  EXPECT_EQ(locks[2], kSlotFree);
  EXPECT_EQ(locks[0], kSlotFree);
  // Column 1 of an entry becomes 1 exactly when its skill id is equipped, here 5 and 8, and 0
  // otherwise.
  MarkEquippedSkills(kHero, acquired);
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(acquired[i][1], acquired[i][0] == 5 || acquired[i][0] == 8) << acquired[i][0];

  // Any status other than standby (1) locks all six skill slots.
  CharacterStates[kHero].Status = 4;
  BuildSkillLists(kHero, locks, acquired, &pager);
  for (int k = 0; k < 6; k++) EXPECT_EQ(locks[k], kSlotLocked) << "away from standby";
}

TEST(CharacterDetailRules, LocksOfCommonsStrangersAndForeigners) {
  struct Case {
    const char* what;
    int kind, country, creatorA, itemLocked, editable, foreign;
    int skillLock0, equipLocks[4];
  };
  // Equipment lock 2 marks a slot that can't change: template slots 0 and 2 of a common, the
  // item-locked slot 3, and every slot of a foreign or foreign-made character; kind 1 and 2 differ
  // only by whether the creator id matches the install id.
  const Case cases[] = {
      {"own unique", 0, kCountry, 0, 0, 1, 0, kSlotFree, {0, 0, 0, 0}},
      {"own common: template slots and every skill",
       3,
       kCountry,
       0,
       0,
       1,
       0,
       kSlotLocked,
       {2, 0, 2, 0}},
      {"a locked item", 0, kCountry, 0, 1, 1, 0, kSlotFree, {0, 0, 0, 2}},
      {"another country's", 0, 5, 0, 0, 0, 0, kSlotLocked, {2, 2, 2, 2}},
      {"made here", 1, kCountry, 77, 0, 1, 0, kSlotFree, {0, 0, 0, 0}},
      {"made elsewhere", 2, kCountry, 78, 0, 1, 1, kSlotLocked, {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpWorld();
    SystemRecord.InstallIdA = 77;
    CharacterProfiles[kHero].Kind = c.kind;
    CharacterProfiles[kHero].CreatorInstallIdA = c.creatorA;
    CharacterProfiles[kHero].PersonalId = 7;
    CommonTemplates[7].Equipment[0] = 1;
    CommonTemplates[7].Equipment[2] = 2;
    CharacterStates[kHero].Country = c.country;
    CharacterEquipmentSets[kHero].Slots[3].Locked = c.itemLocked;
    static DetailScreenState state;
    OpenDetailScreenState(kHero, &state);
    EXPECT_EQ(state.Editable, c.editable);
    EXPECT_EQ(state.Foreign, c.foreign);
    EXPECT_EQ(state.SkillLocks[0], c.skillLock0);
    for (int e = 0; e < 4; e++) EXPECT_EQ(state.EquipmentLocks[e], c.equipLocks[e]) << e;
  }
  SystemRecord = {};
}

// Expected 1 means enabled, 0 disabled and -1 not shown; slot -1 keeps the hero out of any
// division and slot 0 makes him its leader.
TEST(CharacterDetailRules, CommandsAndWhenTheyAreEnabled) {
  struct Case {
    const char* what;
    int command, status, slot, phase, summoned, undismissable, restricted, sovereign, foreign;
    int expected;
  };
  const Case cases[] = {
      {"move, standing by", kDetailMove, 1, -1, 0, 0, 0, 0, 0, 0, 1},
      {"move, a leader", kDetailMove, 1, 0, 0, 0, 0, 0, 0, 0, 1},
      {"move, a member who does not lead", kDetailMove, 1, 2, 0, 0, 0, 0, 0, 0, 0},
      {"move in the tactics phase", kDetailMove, 1, -1, 1, 0, 0, 0, 0, 0, 0},
      {"move while recuperating", kDetailMove, 4, -1, 0, 0, 0, 0, 0, 0, 0},
      {"class change", kDetailClassChange, 1, -1, 1, 0, 0, 0, 0, 0, 1},
      {"class change of a foreigner", kDetailClassChange, 1, -1, 0, 0, 0, 0, 0, 1, 0},
      {"dismissal", kDetailDismiss, 1, -1, 0, 0, 0, 0, 0, 0, 1},
      {"dismissal of the sovereign", kDetailDismiss, 1, -1, 0, 0, 0, 0, 1, 0, 0},
      {"dismissal of the undismissable", kDetailDismiss, 1, -1, 0, 0, 1, 0, 0, 0, 0},
      {"dismissal, restricted", kDetailDismiss, 1, -1, 0, 0, 0, 1, 0, 0, 0},
      {"dismissal of a summoned one is not shown", kDetailDismiss, 1, -1, 0, 1, 0, 0, 0, 0, -1},
      {"erase of a summoned one", kDetailErase, 2, 3, 1, 1, 1, 0, 0, 0, 1},
      {"erase, restricted", kDetailErase, 1, -1, 0, 1, 0, 1, 0, 0, 0},
      {"erase of one not summoned is not shown", kDetailErase, 1, -1, 0, 0, 0, 0, 0, 0, -1},
      {"reorganise is for commons", kDetailReorganise, 1, -1, 0, 0, 0, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpWorld();
    CharacterState& s = CharacterStates[kHero];
    s.Status = c.status;
    if (c.slot >= 0) {
      Divisions[kDivision].Members[c.slot] = kHero;
      // A member in a slot other than 0 still needs a leader, so the mate takes slot 0.
      if (c.slot != 0) Divisions[kDivision].Members[0] = kMate;
      s.Division = kDivision;
      s.DivisionSlot = c.slot;
    }
    ScenarioState.TurnPhase = c.phase;
    s.Temporary = c.summoned;
    s.Undismissable = c.undismissable;
    Countries[kCountry].Sovereign = c.sovereign ? kHero : kMate;
    EXPECT_EQ(DetailCommandState(kHero, c.command, c.restricted, c.foreign), c.expected);
  }
  // For a common, kind 3, class change is hidden and reorganise is shown but disabled.
  SetUpWorld();
  CharacterProfiles[kHero].Kind = 3;
  EXPECT_EQ(DetailCommandState(kHero, kDetailClassChange, 0, 0), -1) << "commons reorganise";
  EXPECT_EQ(DetailCommandState(kHero, kDetailReorganise, 0, 0), 0) << "no upgrade reached";
}

TEST(CharacterDetailRules, AptitudeGradesAndLetters) {
  SetUpWorld();
  // Type 3 reads "B" from its raised grade; an armour grade of 0 shows "-" until the
  // armour-mastery skill is equipped, and skill 7 in slot 1 lifts type 1 from "C" to "A".
  ClassDefinitions[kClass].WeaponGrades[2] = 2;
  ClassDefinitions[kClass].ArmourGrade = 0;
  EXPECT_STREQ(GradeLetter(AptitudeGrade(kHero, 3)), "B");
  EXPECT_STREQ(GradeLetter(AptitudeGrade(kHero, 8)), "-");
  CharacterProfiles[kHero].EquippedSkills[0] = kSkillArmourMastery;
  EXPECT_STREQ(GradeLetter(AptitudeGrade(kHero, 8)), "A");
  EXPECT_STREQ(GradeLetter(AptitudeGrade(kHero, 1)), "C");
  CharacterProfiles[kHero].EquippedSkills[1] = 7;
  EXPECT_STREQ(GradeLetter(AptitudeGrade(kHero, 1)), "A") << "sword mastery";
}

// ---------------------------------------------------------------- the screen

class CharacterDetailScreenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
    SetUpWorld();
    BackgroundMode = 0;
    gNotices.clear();
    // Every notice raised by the screen is recorded instead of shown, so tests can check its exact
    // text and count.
    NoticeHook = [](const char* text) { gNotices.push_back(text); };
  }
  void TearDown() override {
    // The hook is cleared so code run after this fixture doesn't write into gNotices.
    NoticeHook = nullptr;
    UiTest::TearDown();
  }
  void Play(const std::string& script) {
    // Each script ends with a right click at the corner and two frames, so the screen closes on
    // its own; QuitFlag staying 0 shows it closed rather than the script running out.
    SetHeadlessScript(Script(script + "rclick 790 590\nframes 2\n"));
    SetHeadlessKeepOpen(0);
  }
  // Two frames after each click let the screen act on it before the next event is replayed.
  static std::string Click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\n";
  }
  static std::string Shot(const std::string& name) {
    static const std::string dir = ScratchFolder("character-detail");
    return "shot " + dir + "/" + name + ".png\n";
  }
  // Screen places of the rows.
  static std::string EquipSlot(int e) { return Click(235, 196 + 20 * e); }
  // Skill slots are 15 pixels apart from y 196; acquired entries run 22 to a column, with columns
  // 155 apart: entry 9 is (485, 331) and entry 30 is (640, 316), so one 44-entry page is two
  // columns.
  static std::string SkillSlot(int k) { return Click(25, 196 + 15 * k); }
  static std::string Acquired(int i) { return Click(485 + 155 * (i / 22), 196 + 15 * (i % 22)); }
};

// The own character's line 0 is laid out as a bubble beside the portrait,
// 18 characters a line, once it has popped in; a stranger's panel has none.
TEST_F(CharacterDetailScreenTest, TextPanelLineIsABubbleOfEighteenCharacters) {
  // The span of rows where the panel differs from the panel without a line.
  auto draw = [](int character, const char* line, int popIn) {
    // Draws the panel on a freshly cleared back buffer and copies all 800x600 pixels, so two draws
    // can be compared pixel by pixel.
    SetFieldText(CharacterLineSets[character].Lines[0].Text, sizeof(LineText), line);
    ClearBackBuffer(kBackColour);
    DrawCharacterTextPanel(character, 5, 295, popIn);
    return std::vector<uint32_t>(GetBackBufferPixels(), GetBackBufferPixels() + 800 * 600);
  };
  // The height of the band of rows where the panel with the line differs from the panel with an
  // empty line; 0 means the line drew nothing.
  auto textRows = [&](int character, const char* line, int popIn) {
    const std::vector<uint32_t> plain = draw(character, "", popIn);
    const std::vector<uint32_t> shown = draw(character, line, popIn);
    int first = -1, last = -1;
    for (int y = 250; y < 440; y++) {
      for (int x = 60; x < 330; x++) {
        if (plain[y * 800 + x] == shown[y * 800 + x]) continue;
        if (first < 0) first = y;
        last = y;
      }
    }
    return first < 0 ? 0 : last - first + 1;
  };
  const char* eighteen = "あいうえおかきくけこさしすせそたちつ";
  const char* nineteen = "あいうえおかきくけこさしすせそたちつて";
  const int one = textRows(kHero, eighteen, 3);
  EXPECT_GT(one, 5);
  EXPECT_LT(one, 20);
  // Eighteen characters fit one bubble line, and a nineteenth wraps to a second, adding more than
  // 8 rows.
  EXPECT_GT(textRows(kHero, nineteen, 3), one + 8);  // a second line
  EXPECT_EQ(textRows(kHero, eighteen, 2), 0);        // still popping in
  // Once the hero belongs to another country the panel draws no line even after it has popped in.
  CharacterStates[kHero].Country = kCountry + 1;
  EXPECT_EQ(textRows(kHero, eighteen, 3), 0);
  CharacterStates[kHero].Country = kCountry;
}

TEST_F(CharacterDetailScreenTest, EquipmentSlotSwapsWithTheStorehouse) {
  // The hero wears the axe in slot 0, and the sword waits in storehouse slot 4 with an At value of
  // 33 that must follow it into the equipment slot.
  CharacterEquipmentSets[kHero].Slots[0] = ItemTemplates[2];
  SetFieldText(CharacterEquipmentNameSets[kHero].Names[0].Text, 32, "Axe");
  CharacterEquipmentSets[kHero].Slots[0].ExclusiveOwner = 0;
  Storehouses[kCountry].Slots[4] = ItemTemplates[1];
  Storehouses[kCountry].Slots[4].At = 33;
  SetFieldText(StorehouseItemNames[kCountry].Names[4].Text, 32, "Sword");
  // Slot 0 opens the candidates; the first row is the compacted sword.
  Play(EquipSlot(0) + Shot("candidates") + Click(60, 33));
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[0].ItemId, 1);
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[0].At, 33);
  EXPECT_STREQ(CharacterEquipmentNameSets[kHero].Names[0].Text, "Sword");
  // The sword was in slot 4, but the axe is expected in slot 0, so the swap leaves the storehouse
  // compacted.
  EXPECT_EQ(Storehouses[kCountry].Slots[0].ItemId, 2) << "the axe went where the sword was";
  EXPECT_STREQ(StorehouseItemNames[kCountry].Names[0].Text, "Axe");
  EXPECT_TRUE(gNotices.empty());
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterDetailScreenTest, FullStorehouseRefusesWithItsNotices) {
  ItemDefinitions[3].Type = 2;  // a great sword, both hands
  ItemDefinitions[3].Hands = 2;
  ItemTemplates[3].ItemId = 3;
  ItemDefinitions[4].Type = 13;
  ItemTemplates[4].ItemId = 4;
  // Every used slot holds filler item 4 except slot 60, which holds the great sword, so the
  // storehouse has no empty slot.
  for (int s = 0; s < kStorehouseUsedSlots; s++) Storehouses[kCountry].Slots[s] = ItemTemplates[4];
  Storehouses[kCountry].Slots[60] = ItemTemplates[3];
  for (int e : {1, 2}) CharacterEquipmentSets[kHero].Slots[e] = ItemTemplates[1];
  // Slot 0 takes the great sword first in the list: two swords would have
  // to go. Slot 1's sword cannot be put away.
  Play(EquipSlot(0) + Click(60, 33) + EquipSlot(1) + Click(420, 26));
  RunCharacterDetailScreen(kHero, 0);
  // Both refusals come in click order, and neither changes any slot or moves the great sword.
  ASSERT_EQ(gNotices.size(), 2u);
  EXPECT_EQ(gNotices[0], "この武器を装備するには倉庫に空きが必要です。");
  EXPECT_EQ(gNotices[1], "倉庫に空きがないため外せません。");
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[0].ItemId, 0);
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[1].ItemId, 1);
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[2].ItemId, 1);
  int swords = 0;
  for (int s = 0; s < kStorehouseUsedSlots; s++)
    swords += Storehouses[kCountry].Slots[s].ItemId == 3;
  EXPECT_EQ(swords, 1) << "the great sword stayed in the storehouse";
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterDetailScreenTest, LockedSlotsOpenNothing) {
  // A foreign hero isn't editable, so neither the equipment click nor the skill slot click opens
  // anything; DetailScreen keeps the last run's state for these checks.
  CharacterStates[kHero].Country = 5;  // another country's character
  Storehouses[5].Slots[0] = ItemTemplates[1];
  Play(EquipSlot(0) + Click(60, 33) + SkillSlot(0));
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[0].ItemId, 0);
  EXPECT_EQ(Storehouses[5].Slots[0].ItemId, 1);
  EXPECT_EQ(DetailScreen.Pager.SkillMode, 0);
  EXPECT_EQ(DetailScreen.Editable, 0);
}

TEST_F(CharacterDetailScreenTest, SkillModeSetsAndRemovesASkill) {
  SetAcquired(kHero, 12);
  // Slot 2 takes entry 9 (skill 10); the pointer goes back where it was.
  Play(SkillSlot(2) + Shot("skillmode") + Acquired(9));
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[2], 10);
  EXPECT_EQ(DetailScreen.Pager.SkillMode, 0);
  for (int i = 0; i < 12; i++) EXPECT_EQ(DetailScreen.Acquired[i][1], 0) << "marks cleared";

  // A right click in skill mode asks; yes empties the slot.
  Play(SkillSlot(2) + "rclick 400 300\nframes 2\nkey Enter\nframes 2\n");
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[2], 0);

  // On an empty slot the right click just leaves skill mode, and the next
  // right click closes the screen.
  Play(SkillSlot(4) + "rclick 400 300\nframes 2\n");
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[4], 0);
  EXPECT_EQ(DetailScreen.Pager.SkillMode, 0);
  EXPECT_EQ(QuitFlag, 0) << "the screen closed on the last right click, not the script's end";
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterDetailScreenTest, AcquiredPagesWrap) {
  struct Case {
    int skills;
    std::string clicks;
    int page, last;
  };
  const std::string next = Click(755, 176), previous = Click(655, 176);
  // With 0 skills both buttons stay on page 0; with 45 there are pages 0 and 1, and next from the
  // last page or previous from page 0 wraps around.
  const Case cases[] = {
      {0, next, 0, 0},         {0, previous, 0, 0},  {45, next, 1, 1},
      {45, next + next, 0, 1}, {45, previous, 1, 1}, {45, previous + previous, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.skills) + " skills, " + c.clicks);
    SetUpWorld();
    SetAcquired(kHero, c.skills);
    Play(c.clicks);
    RunCharacterDetailScreen(kHero, 0);
    EXPECT_EQ(DetailScreen.Pager.Page, c.page);
    EXPECT_EQ(DetailScreen.Pager.LastPage, c.last);
  }
}

TEST_F(CharacterDetailScreenTest, EraseDisbandsTheSummonedLeadersDivision) {
  // The summoned hero leads division 9, and the mate is its second member.
  Divisions[kDivision].Members[0] = kHero;
  Divisions[kDivision].Members[1] = kMate;
  Divisions[kDivision].Country = kCountry;
  Divisions[kDivision].Status = 1;
  Divisions[kDivision].HomeBase = kBase;
  for (int c : {kHero, kMate}) CharacterStates[c].Division = kDivision;
  CharacterStates[kMate].DivisionSlot = 1;
  CharacterStates[kHero].Temporary = 1;
  // The division is recounted after it is set up here, as SetUpWorld did for the base world.
  RecountCountryResources(0);
  // For a summoned character the command at (680, 111) is erase, since dismissal is hidden for
  // him; Enter confirms.
  Play(Click(680, 111) + "key Enter\nframes 2\n");
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterProfiles[kHero].PersonalId, 0) << "deleted";
  EXPECT_EQ(Divisions[kDivision].Members[0], 0);
  EXPECT_EQ(Divisions[kDivision].Members[1], 0) << "no member is left in a leaderless division";
  EXPECT_EQ(CharacterStates[kMate].Division, 0);
  EXPECT_EQ(CharacterStates[kMate].Status, 1);
  EXPECT_WORLD_VALID();
}

// The class change reloads the screen's lists; a dismissal closes it.
TEST_F(CharacterDetailScreenTest, ClassChangeAndDismissalFromTheCommands) {
  CharacterProfiles[kHero].BaseStr = CharacterProfiles[kHero].BaseVit = 30;
  ClassDefinitions[1].ClassSkills[0] = 5;
  SetFieldText(ClassNames[1].Text, 32, "Knight");
  // Class 1 is the first candidate; its face is the entry's middle.
  Play(Click(680, 66) + Click(111, 148) + "key Enter\nframes 2\n");
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterStates[kHero].Class, 1);
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[0], 5);
  EXPECT_EQ(DetailScreen.SkillLocks[0], kSlotClassFixed) << "the lists were built again";
  EXPECT_TRUE(gNotices.empty());

  Play(Click(680, 111) + Click(400, 300) + "key Enter\nframes 35\n");
  // The second argument, 1, restricts the screen, so the dismissal command is disabled and the
  // hero keeps his country.
  RunCharacterDetailScreen(kHero, 1);
  EXPECT_EQ(CharacterStates[kHero].Country, kCountry) << "restricted: dismissal disabled";

  // His farewell bubble, closed by a click; yes; the scene.
  Play(Click(680, 111) + Shot("farewell") + Click(400, 300) + "key Enter\nframes 35\n");
  RunCharacterDetailScreen(kHero, 0);
  EXPECT_EQ(CharacterStates[kHero].Country, 0);
  EXPECT_EQ(QuitFlag, 0) << "the screen closed after the dismissal";
  EXPECT_EQ(FaceSlotLoaded[kDetailFaceSlot], 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

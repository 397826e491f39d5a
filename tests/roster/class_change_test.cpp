// The class change: both candidate lists, the change itself with its room
// test, and the screen driven through the headless backend.
#include "roster/class_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/equipment_rules.h"
#include "roster/face_slots.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Ids shared by every test here: the player's country, the hero who stands by in his base, and
// three classes that differ only in their weapon and armour grades and class skills.
constexpr int kCountry = 2;
constexpr int kHero = 40;
constexpr int kBase = 6;
constexpr int kOldClass = 3;    // every grade 3, no class skills
constexpr int kPlainClass = 4;  // every grade 0, no class skills
constexpr int kSkillClass = 5;  // every grade 3, class skill 11 in slot 0
// Item ids 1 to 4. SetUpWorld gives them types 1, 5, 11 and 13, hands 1, 2, 1 and 0, and grade 1
// each; kFiller is what FillStorehouse packs the storehouse with.
constexpr int kSword = 1, kBow = 2, kShield = 3, kFiller = 4;

// Every text sent through NoticeHook while a ClassChangeTest fixture runs. It is cleared in SetUp
// and again before each case that counts notices.
std::vector<std::string> gNotices;

// The player's country 2 with hero 40 (male, level 1, class 3) standing by
// in base 6; classes 1..16 and 117 named "C<id>".
void SetUpWorld() {
  // Each case in a loop calls SetUpWorld again, so no edit from the previous case (grades, item
  // types, acquired skills) carries over.
  ResetWorldForTest();
  ScenarioState = {};
  ScenarioState.PlayerCountry = kCountry;
  CurrentCountry = kCountry;
  Countries[kCountry].Sovereign = kHero;
  CharacterProfiles[kHero].PersonalId = 500;
  CharacterStates[kHero].Status = 1;
  CharacterStates[kHero].Country = kCountry;
  CharacterStates[kHero].Base = kBase;
  CharacterStates[kHero].Level = 1;
  CharacterStates[kHero].Class = kOldClass;
  Bases[kBase].Owner = kCountry;
  // Every class from 1 to 117 gets a name, so the lists and the screen have text for class 117 as
  // well as for the table classes.
  for (int c = 1; c <= 117; c++) {
    char name[16];
    std::snprintf(name, sizeof name, "C%d", c);
    SetFieldText(ClassNames[c].Text, sizeof ClassNames[c].Text, name);
  }
  // Only classes 3 and 5 get grade 3. Class 4 keeps the zero grades left by the reset, which is
  // why it refuses the worn sword and shield in the room test.
  for (int c : {kOldClass, kSkillClass}) {
    for (int& g : ClassDefinitions[c].WeaponGrades) g = 3;
    ClassDefinitions[c].ArmourGrade = 3;
  }
  // Class 5's first class skill is 11. The skills test relies on this to show a class skill
  // claiming slot 0.
  ClassDefinitions[kSkillClass].ClassSkills[0] = 11;
  // Index 0 of both tables is a placeholder because the loop starts at item 1. Item i takes
  // types[i] and hands[i].
  const int types[5] = {0, 1, 5, 11, 13}, hands[5] = {0, 1, 2, 1, 0};
  for (int i = 1; i <= kFiller; i++) {
    ItemDefinitions[i].Type = types[i];
    ItemDefinitions[i].Grade = 1;
    ItemDefinitions[i].Hands = hands[i];
    ItemTemplates[i].ItemId = i;
  }
  RecountCountryResources(0);
}

// Walks column 0 of the entries until a zero id or the capacity, giving the listed class ids in
// list order.
std::vector<int> Classes(const ListEntry* list) {
  std::vector<int> ids;
  for (int i = 0; i < kClassCandidateCapacity && list[i][0] != 0; i++) ids.push_back(list[i][0]);
  return ids;
}

// Same walk as Classes, but keeps only the entries whose column 1 is 1, which marks them greyed.
std::vector<int> Greyed(const ListEntry* list) {
  std::vector<int> ids;
  for (int i = 0; i < kClassCandidateCapacity && list[i][0] != 0; i++) {
    if (list[i][1] == 1) ids.push_back(list[i][0]);
  }
  return ids;
}

// Writes the eight base values of one profile in the order hp, ap, str, vit, dex, agi, mag, com.
void SetBaseValues(int c, int hp, int ap, int str, int vit, int dex, int agi, int mag, int com) {
  CharacterProfile& p = CharacterProfiles[c];
  p.BaseHp = hp, p.BaseAp = ap, p.BaseStr = str, p.BaseVit = vit;
  p.BaseDex = dex, p.BaseAgi = agi, p.BaseMag = mag, p.BaseCom = com;
}

TEST(ClassChangeLists, StrategyCandidatesByValuesAtLevel) {
  // Static storage starts zeroed and is reused by every case. The cases that expect an empty list
  // right after a filled one show that the builder ends the list itself.
  static ListEntry list[kClassCandidateCapacity];
  struct Case {
    const char* what;
    // own0 and own2 go to OwnClasses slots 0 and 2, quest goes to ScenarioState.QuestMode, kind
    // goes to the profile's Kind and current goes to the state's Class.
    int str, growth, level, own0, own2, quest, personalId, kind, current;
    std::vector<int> expected, greyed;
  };
  // Str and Vit of 22 at level 1 reach class 1's 24 by the bonus of 2.
  const Case cases[] = {
      {"level 1: base + 2", 22, 0, 1, 0, 0, 0, 500, 0, 0, {1}, {}},
      {"level 1: base + 2 one short", 21, 0, 1, 0, 0, 0, 500, 0, 0, {}, {}},
      {"quest mode: + 4", 20, 0, 1, 0, 0, 1, 500, 0, 0, {1}, {}},
      {"own class 3 first: + 4, listed once", 20, 0, 1, 3, 0, 0, 500, 0, 0, {3, 1}, {}},
      {"growth counts from level 1, truncated", 21, 15, 11, 0, 0, 0, 500, 0, 0, {1}, {}},
      {"growth truncated below a point", 21, 9, 11, 0, 0, 0, 500, 0, 0, {}, {}},
      {"own classes first, each once", 30, 0, 1, 5, 2, 0, 500, 0, 0, {5, 2, 1, 16}, {}},
      {"class 117 for personal id 6 at level 10", 0, 0, 10, 0, 0, 0, 6, 0, 0, {117}, {}},
      {"no class 117 at level 9", 0, 0, 9, 0, 0, 0, 6, 0, 0, {}, {}},
      {"no class 117 for a common", 0, 0, 10, 0, 0, 0, 6, 3, 0, {}, {}},
      {"the current class greyed", 22, 0, 1, 0, 0, 0, 500, 0, 1, {1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpWorld();
    // Str and Vit get the same value in every case, so one number decides whether class 1
    // qualifies.
    SetBaseValues(kHero, 0, 0, c.str, c.str, 0, 0, 0, 0);
    // The two level-11 cases differ only in growth. With the ten levels past 1, growth 15 supplies
    // the one point that 21 + 2 lacks, and growth 9 truncates to nothing.
    CharacterProfiles[kHero].GrowthStr = CharacterProfiles[kHero].GrowthVit = c.growth;
    CharacterStates[kHero].Level = c.level;
    CharacterStates[kHero].Class = c.current;
    CharacterProfiles[kHero].OwnClasses[0] = c.own0;
    CharacterProfiles[kHero].OwnClasses[2] = c.own2;
    CharacterProfiles[kHero].PersonalId = c.personalId;
    CharacterProfiles[kHero].Kind = c.kind;
    ScenarioState.QuestMode = c.quest;
    ListState pager;
    // Word 0 is set to a nonzero page, so the checks below prove the builder resets both paging
    // words to 0.
    pager.Words[0] = 5;
    BuildClassChangeList(kHero, list, &pager);
    EXPECT_EQ(Classes(list), c.expected);
    EXPECT_EQ(Greyed(list), c.greyed);
    EXPECT_EQ(pager.Words[0], 0);
    EXPECT_EQ(pager.Words[1], 0);
  }
  // Every value high: the whole table after his own classes.
  SetUpWorld();
  SetBaseValues(kHero, 0, 0, 40, 40, 40, 40, 40, 0);
  ListState pager;
  BuildClassChangeList(kHero, list, &pager);
  EXPECT_EQ(Classes(list), (std::vector<int>{3, 1, 2, 4, 5, 6, 7, 10, 11, 12, 13, 15, 16}));
  EXPECT_EQ(Greyed(list), std::vector<int>{3});
}

TEST(ClassChangeLists, CreatedCharacterCandidates) {
  static ListEntry list[kClassCandidateCapacity];
  struct Case {
    const char* what;
    int hp, ap, str, vit, dex, agi, mag, com, gender, current;
    std::vector<int> expected, greyed;
  };
  // In every case class 3 comes first, even with all values zero, then the qualifying table
  // classes, then 8, 9 and 14. Class 9 shows up only in the cases with gender 1.
  const Case cases[] = {
      {"all zero: class 3 alone", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {3}, {}},
      {"Hp 399 shuts out 1, 5, 8, 10, 12, 16",
       399,
       200,
       99,
       99,
       99,
       99,
       99,
       99,
       1,
       0,
       {3, 2, 4, 6, 7, 11, 13, 15, 9, 14},
       {}},
      {"Hp 400 with Str and Vit 20 admits class 1", 400, 0, 20, 20, 0, 0, 0, 0, 0, 0, {3, 1}, {}},
      {"class 16 needs Hp 420", 419, 0, 24, 24, 0, 0, 0, 0, 0, 0, {3, 1, 5}, {}},
      {"Hp 420", 420, 0, 24, 24, 0, 0, 0, 0, 0, 0, {3, 1, 5, 16}, {}},
      {"a man with every value high: 15",
       999,
       999,
       99,
       99,
       99,
       99,
       99,
       99,
       0,
       0,
       {3, 1, 2, 4, 5, 6, 7, 10, 11, 12, 13, 15, 16, 8, 14},
       {}},
      {"a woman: all 16",
       999,
       999,
       99,
       99,
       99,
       99,
       99,
       99,
       1,
       0,
       {3, 1, 2, 4, 5, 6, 7, 10, 11, 12, 13, 15, 16, 8, 9, 14},
       {}},
      {"his class greyed when it qualifies", 400, 0, 20, 20, 0, 0, 0, 0, 0, 1, {3, 1}, {1}},
      {"not listed when it does not", 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, {3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpWorld();
    SetBaseValues(kHero, c.hp, c.ap, c.str, c.vit, c.dex, c.agi, c.mag, c.com);
    CharacterProfiles[kHero].Gender = c.gender;
    CharacterStates[kHero].Class = c.current;
    CharacterStates[kHero].Level = 99;  // level and growth play no part
    // A growth this large would change the strategy list. Here it leaves the result as in the
    // other cases.
    CharacterProfiles[kHero].GrowthStr = 10000;
    ListState view;
    ListClassChangeCandidates(kHero, list, &view);
    EXPECT_EQ(Classes(list), c.expected);
    EXPECT_EQ(Greyed(list), c.greyed);
    // These lists fit on one page, so word 1, the last page index, stays 0.
    EXPECT_EQ(view.Words[1], 0);
  }
}

// ---------------------------------------------------------------- the change

class ClassChangeTest : public UiTest {
 protected:
  // The UI is started before the world is built. The notice hook is installed last so it catches
  // every notice the test triggers.
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
    SetUpWorld();
    gNotices.clear();
    NoticeHook = [](const char* text) { gNotices.push_back(text); };
  }
  void TearDown() override {
    // The hook is cleared so that later tests do not write into gNotices.
    NoticeHook = nullptr;
    UiTest::TearDown();
  }

  // Copies the item's template into the hero's equipment slot and gives that slot a name text.
  // Both are part of Snapshot.
  static void Wear(int slot, int item) {
    CharacterEquipmentSets[kHero].Slots[slot] = ItemTemplates[item];
    SetFieldText(CharacterEquipmentNameSets[kHero].Names[slot].Text, 32, "worn");
  }
  // Fills the storehouse slots 0..limit-1 but free of them.
  static void FillStorehouse(int limit, int free) {
    // Fills slots 0 up to limit - free - 1 with the filler and leaves the rest of the range as the
    // reset left it. For example, limit 100 with free 1 fills slots 0..98 and leaves 99 empty.
    for (int s = 0; s < limit - free; s++) Storehouses[kCountry].Slots[s] = ItemTemplates[kFiller];
  }
  // The bytes a refused change must leave alone.
  static std::vector<char> Snapshot() {
    // Raw bytes of the hero's profile, state, equipment, equipment names and the country's
    // storehouse. Comparing them whole catches any field a refused change writes.
    std::vector<char> bytes;
    auto add = [&](const void* p, size_t n) {
      const char* c = static_cast<const char*>(p);
      bytes.insert(bytes.end(), c, c + n);
    };
    add(&CharacterProfiles[kHero], sizeof(CharacterProfile));
    add(&CharacterStates[kHero], sizeof(CharacterState));
    add(&CharacterEquipmentSets[kHero], sizeof CharacterEquipmentSets[kHero]);
    add(&CharacterEquipmentNameSets[kHero], sizeof CharacterEquipmentNameSets[kHero]);
    add(&Storehouses[kCountry], sizeof Storehouses[kCountry]);
    return bytes;
  }
};

TEST_F(ClassChangeTest, SkillsFollowTheNewClass) {
  // The six equipped skill slots, written before each change and compared afterwards.
  int32_t* skills = CharacterProfiles[kHero].EquippedSkills;
  struct Case {
    const char* what;
    int cls;
    std::vector<int> before, acquired, after;
  };
  // In the second case, class 5's skill 11 takes slot 0, where 10 stood, and the copy of 11 in
  // slot 3 is cleared. In the first case, 20 and 21 are not acquired and are cleared in place.
  const Case cases[] = {
      {"no class skills: acquired stay in place, the old class's leave",
       kPlainClass,
       {10, 20, 0, 11, 21, 12},
       {10, 11, 12},
       {10, 0, 0, 11, 0, 12}},
      {"a class skill already in a later slot stays only in the earlier",
       kSkillClass,
       {10, 0, 0, 11, 0, 0},
       {10, 11},
       {11, 0, 0, 0, 0, 0}},
      {"later doubles of acquired skills go",
       kPlainClass,
       {10, 10, 12, 12, 0, 10},
       {10, 12},
       {10, 0, 12, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpWorld();
    for (int k = 0; k < 6; k++) skills[k] = c.before[k];
    // Acquired flags are indexed by skill id and set on top of the fresh world.
    for (int s : c.acquired) CharacterSkillSets[kHero].Acquired[s] = 1;
    // A return of 1 means the change was made.
    EXPECT_EQ(ApplyClassChange(kHero, c.cls), 1);
    EXPECT_EQ(std::vector<int>(skills, skills + 6), c.after);
    EXPECT_EQ(CharacterStates[kHero].Class, c.cls);
  }
  // No case wears anything, so none of them needs storehouse room or gives a notice.
  EXPECT_TRUE(gNotices.empty());
  EXPECT_WORLD_VALID();
}

TEST_F(ClassChangeTest, RoomTestCountsRefusedAndHandsRuleItemsTogether) {
  // Compared byte for byte with the notice a refused change must give.
  const char* kNeedsRoom = "このクラスに変更するには倉庫の空きが必要です。";
  struct Case {
    const char* what;
    int quest, limit, free;
    std::vector<int> worn;  // items in slots 0..
    int lightDraw;          // the old class's skill 47 in slot 5 (not acquired)
    int cls, changed;
  };
  // Example: class 4 has zero grades and refuses both the sword and the shield, so two free slots
  // are needed; with one free slot the change is refused, with two it is made. For class 5, the
  // bow plus the shield break the hands rule, so one item has to go.
  const Case cases[] = {
      {"two refused items, one slot", 0, 100, 1, {kSword, kShield}, 0, kPlainClass, 0},
      {"two refused items, two slots", 0, 100, 2, {kSword, kShield}, 0, kPlainClass, 1},
      {"the bow pushes the shield out, no slot", 0, 100, 0, {kBow, kShield}, 1, kSkillClass, 0},
      {"the bow pushes the shield out, one slot", 0, 100, 1, {kBow, kShield}, 1, kSkillClass, 1},
      {"a refused sword and the hands rule, one slot",
       0,
       100,
       1,
       {kBow, kShield, kSword},
       1,
       kSkillClass,
       0},
      {"quest mode counts slots 0..19 only", 1, 20, 0, {kSword}, 0, kPlainClass, 0},
      {"quest mode with one of 20 free", 1, 20, 1, {kSword}, 0, kPlainClass, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpWorld();
    gNotices.clear();
    ScenarioState.QuestMode = c.quest;
    // These edits apply only to the current case, because the next SetUpWorld sets the sword back
    // to type 1 with no level requirement.
    if (c.cls == kSkillClass) ItemDefinitions[kSword].Type = 12;  // refused by level instead
    if (c.cls == kSkillClass) ItemDefinitions[kSword].RequiredLevel = 50;
    // The quest cases use limit 20 with the filler in slots 0..19 (minus the free ones). Slots
    // from 20 on are left empty yet do not count as room.
    FillStorehouse(c.limit, c.free);
    for (size_t s = 0; s < c.worn.size(); s++) Wear(static_cast<int>(s), c.worn[s]);
    if (c.lightDraw) CharacterProfiles[kHero].EquippedSkills[5] = 47;
    // Recounted after the storehouse and equipment are written and before the snapshot, so the
    // snapshot holds the settled state.
    RecountCountryResources(0);
    const std::vector<char> before = Snapshot();
    EXPECT_EQ(ApplyClassChange(kHero, c.cls), c.changed);
    if (!c.changed) {
      ASSERT_EQ(gNotices.size(), 1u);
      EXPECT_EQ(gNotices[0], kNeedsRoom);
      // A refused change must leave the class, the skills, the equipment, the names and the
      // storehouse exactly as they were.
      EXPECT_TRUE(Snapshot() == before) << "class, skills and equipment as they were";
      continue;
    }
    EXPECT_TRUE(gNotices.empty());
    EXPECT_EQ(CharacterStates[kHero].Class, c.cls);
    // Storehouse items other than the filler are the ones taken off the hero by the change.
    int stored = 0;
    for (int s = 0; s < kStorehouseUsedSlots; s++) {
      const int id = Storehouses[kCountry].Slots[s].ItemId;
      if (id != 0 && id != kFiller) stored++;
    }
    int worn = 0;
    // Slots 0..3 are checked. Each case wears at most three items, all in these slots.
    for (int s = 0; s < 4; s++) {
      const ItemRecord& item = CharacterEquipmentSets[kHero].Slots[s];
      if (item.ItemId == 0) continue;
      worn++;
      EXPECT_TRUE(CanEquipItem(kHero, item)) << "slot " << s << " keeps only what the class takes";
    }
    // Each item worn before the change is either still worn or now in the storehouse.
    EXPECT_EQ(stored + worn, static_cast<int>(c.worn.size())) << "no item lost";
    EXPECT_WORLD_VALID();
  }
}

TEST_F(ClassChangeTest, CharacterWithoutCountryKeepsHisEquipment) {
  // With country 0 the change still succeeds, and the sword that class 4 refuses stays in slot 0.
  CharacterStates[kHero].Country = 0;
  Wear(0, kSword);
  EXPECT_EQ(ApplyClassChange(kHero, kPlainClass), 1);
  EXPECT_EQ(CharacterEquipmentSets[kHero].Slots[0].ItemId, kSword);
  // Class 0 and character 0 are both refused with a return of 0.
  EXPECT_EQ(ApplyClassChange(kHero, 0), 0) << "no class 0";
  EXPECT_EQ(ApplyClassChange(0, kPlainClass), 0);
}

// ---------------------------------------------------------------- the screen

std::vector<uint32_t> gFirstFrame;
std::string gAsked;    // the last yes/no question
int gLoadedFaces = 0;  // class faces loaded at the last frame

// Adds the headless screen on top of ClassChangeTest: it captures the first presented frame and
// runs scripted clicks.
class ClassChangeScreenTest : public ClassChangeTest {
 protected:
  void SetUp() override {
    ClassChangeTest::SetUp();
    BackgroundMode = 0;
    gFirstFrame.clear();
    // Keeps only the first 800 x 600 frame of a run. NameShade reads that frame.
    SetHeadlessPresentHook([](const uint32_t* pixels) {
      if (gFirstFrame.empty()) gFirstFrame.assign(pixels, pixels + 800 * 600);
    });
  }
  void TearDown() override {
    SetHeadlessPresentHook(nullptr);
    ClassChangeTest::TearDown();
  }
  void Play(const std::string& script) {
    // Each script starts with one frame, then the test's input, then a right click near the
    // bottom-right corner and two more frames.
    SetHeadlessScript(Script("frames 1\n" + script + "rclick 790 590\nframes 2\n"));
    SetHeadlessKeepOpen(0);
  }
  // A click on the face of entry i of the page.
  static std::string Entry(int i) {
    // Entries form a grid of 6 columns 115 apart from x 50 and rows 65 apart from y 100. The click
    // lands 61 right and 48 down from an entry's corner: entry 1 is clicked at (226, 148) and
    // entry 7 at (226, 213).
    return "click " + std::to_string(50 + 115 * (i % 6) + 61) + " " +
           std::to_string(100 + 65 * (i / 6) + 48) + "\nframes 2\n";
  }
  // The brightest red of the first frame in the name place of entry i: the
  // text's shade over the blue window fill.
  static int NameShade(int i) {
    // Scans x + 10 to x + 115 and y + 12 to y + 29 of the first frame and keeps the highest red
    // byte, which follows the name text's shade.
    const int x = 50 + 115 * (i % 6), y = 100 + 65 * (i / 6);
    int best = 0;
    for (int py = y + 12; py < y + 30; py++) {
      for (int px = x + 10; px < x + 116; px++)
        best = std::max(best, static_cast<int>((gFirstFrame[py * 800 + px] >> 16) & 0xFF));
    }
    return best;
  }
  static void ExpectFacesFreed() {
    // After the screen returns, every class face slot must be unloaded, whatever way the screen
    // closed.
    for (int slot = kClassFaceSlot; slot <= kClassFaceSlotLast; slot++)
      EXPECT_EQ(FaceSlotLoaded[slot], 0) << "face slot " << slot;
  }
};

// A man offered the women's class 117 and class 1: 117 is refused with its
// notice, class 1 is asked for and taken.
TEST_F(ClassChangeScreenTest, FemaleOnlyClassIsRefusedAndAnotherIsTaken) {
  // Personal id 6 at level 10 brings in class 117, as in the list test. Str and Vit of 22 bring in
  // class 1, which is his current class and so greyed.
  CharacterProfiles[kHero].PersonalId = 6;
  CharacterStates[kHero].Level = 10;
  SetBaseValues(kHero, 0, 0, 22, 22, 0, 0, 0, 0);
  CharacterStates[kHero].Class = 1;
  // Setting exclusive group 9 on class 2 is what makes IsFemaleOnlyClass report it, as the checks
  // below show.
  ClassDefinitions[2].ExclusiveGroups[0] = 9;
  EXPECT_TRUE(IsFemaleOnlyClass(117));
  EXPECT_TRUE(IsFemaleOnlyClass(2));
  EXPECT_FALSE(IsFemaleOnlyClass(1));
  // The current class 1 is greyed and cannot be picked.
  Play(Entry(1) + Entry(0) + Entry(1));
  EXPECT_EQ(RunClassChangeScreen(kHero, 0), 0);
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_EQ(gNotices[0], "このクラスは女性専用です。");
  EXPECT_EQ(CharacterStates[kHero].Class, 1);
  // The greyed name must come out between 100 and 195 in red: grey, not white and not absent.
  EXPECT_LE(NameShade(1), 195) << "the current class in grey 185 (over the fill)";
  EXPECT_GT(NameShade(1), 100);
  ExpectFacesFreed();

  // Moving him to class 3 ungreys class 1. The click and then the Enter key take it.
  CharacterStates[kHero].Class = kOldClass;
  gNotices.clear();
  // Cleared so that the first frame of the new run is the one captured.
  gFirstFrame.clear();
  Play(Entry(1) + "key Enter\nframes 2\n");
  EXPECT_EQ(RunClassChangeScreen(kHero, 0), 1);
  EXPECT_GT(NameShade(1), 240) << "the same entry in white once it is not his class";
  EXPECT_EQ(CharacterStates[kHero].Class, 1);
  EXPECT_TRUE(gNotices.empty());
  ExpectFacesFreed();
  EXPECT_WORLD_VALID();

  // A woman takes class 117.
  CharacterProfiles[kHero].Gender = 1;
  Play(Entry(0) + "key Enter\nframes 2\n");
  EXPECT_EQ(RunClassChangeScreen(kHero, 0), 1);
  EXPECT_EQ(CharacterStates[kHero].Class, 117);
}

// Mode 1 sets only the class, after its own question.
TEST_F(ClassChangeScreenTest, CreationModeSetsOnlyTheClass) {
  // Hp 400 with Str and Vit 20 puts class 1 at entry 1 after class 3, as in the created-character
  // list.
  SetBaseValues(kHero, 400, 0, 20, 20, 0, 0, 0, 0);
  CharacterStates[kHero].Class = 0;
  CharacterProfiles[kHero].EquippedSkills[0] = 20;  // not acquired: mode 0 would drop it
  gAsked.clear();
  // The captureless lambda records the question in a global and answers yes.
  AskYesNoHook = [](const char* text) {
    gAsked = text;
    return 1;
  };
  Play(Entry(1));
  const int result = RunClassChangeScreen(kHero, 1);
  // The hook is reset right after the run, before the checks, so it never reaches another test.
  AskYesNoHook = nullptr;
  EXPECT_EQ(result, 1);
  EXPECT_EQ(gAsked, "このクラスでよろしいですか？");
  EXPECT_EQ(CharacterStates[kHero].Class, 1);
  EXPECT_EQ(CharacterProfiles[kHero].EquippedSkills[0], 20);
  ExpectFacesFreed();
}

// 25 candidates: page 2 holds one; the arrows and ">>>" wrap.
TEST_F(ClassChangeScreenTest, TwentyFiveCandidatesGiveTwoPages) {
  static ListEntry list[kClassCandidateCapacity];
  struct Case {
    std::string keys;
    int page;
  };
  const Case cases[] = {
      {"", 0},
      {"key Right\nframes 2\n", 1},
      {"key Right\nframes 2\nkey Right\nframes 2\n", 0},
      {"key Left\nframes 2\n", 1},
      {"click 140 70\nframes 2\n", 1},
      {"click 75 70\nframes 2\nclick 75 70\nframes 2\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::memset(list, 0, sizeof list);
    // The candidates are ids 20 to 44. With 24 shown per page, page 1 holds only id 44.
    for (int i = 0; i < 25; i++) list[i][0] = 20 + i;
    ListState view{};
    // Word 1 carries the last page index into the screen. For 25 entries it is 1, and the check
    // below expects it unchanged.
    view.Words[1] = LastListPage(25, kClassesPerPage);
    // Starts at -1 so that a run in which the hook never fired shows up as a mismatch.
    gLoadedFaces = -1;
    // Faces of the shown page, counted on the last frame.
    SetHeadlessPresentHook([](const uint32_t*) {
      gLoadedFaces = 0;
      for (int s = kClassFaceSlot; s <= kClassFaceSlotLast; s++) gLoadedFaces += FaceSlotLoaded[s];
    });
    // Unlike Play, the run ends after one frame following the right click.
    SetHeadlessScript(Script("frames 1\n" + c.keys + "rclick 790 590\nframes 1\n"));
    SetHeadlessKeepOpen(0);
    EXPECT_EQ(RunClassCandidateScreen(kHero, 0, list, &view), 0);
    EXPECT_EQ(view.Words[1], 1);
    EXPECT_EQ(view.Words[0], c.page);
    // The hook counts loaded faces on the last frame: 24 for the full first page, 1 for page 1.
    EXPECT_EQ(gLoadedFaces, c.page == 0 ? 24 : 1) << "a full page, then the one more";
    ExpectFacesFreed();
  }
  // The window closed by the game: the faces go all the same.
  SetHeadlessScript(Script("frames 3\n"));
  ListState view{};
  EXPECT_EQ(RunClassCandidateScreen(kHero, 0, list, &view), 0);
  ExpectFacesFreed();
}

}  // namespace

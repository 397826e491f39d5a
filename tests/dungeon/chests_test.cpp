/*
 * Exercises dungeon chests: their difficulty and a member's score, trap examination, disarming and
 * unlocking, every trap effect, where loot goes, and the chest command with its list and chooser.
 * The fixture swaps the area-level, battle, yes/no and log hooks for the fakes below. The results
 * then depend only on areaLevel, yesAnswer and wipeOut, and questions, logLines and battlesFought
 * record what the chest code did. Each chest is a dungeon object in room cell 40. Its Content is
 * either a chest item slot or an amount of money. In these cases TrapLock is read as the trap kind
 * in the units, plus 100 when locked and 1000 once the trap is identified. TearDown clears the
 * hooks so later suites run with the defaults.
 */
#include "dungeon/chests.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_view.h"
#include "dungeon/encounters.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// State shared by the fake hooks. SetUp resets it before every test, so each test starts from area
// level 3, yes answers, no battles and no wipe-out.
int areaLevel = 3, yesAnswer = 1, battlesFought = 0, wipeOut = 0;
std::vector<std::string> questions, logLines;

// Ignores the dungeon and answers whatever area level the current case set.
int FakeArea(int dungeon) {
  (void)dungeon;
  return areaLevel;
}
// Counts each battle. With wipeOut set it drops every member of the attacking division to Hp 0. It
// always answers 1.
int FakeBattle(int attacker, int defender, int kind, int autoBattle, int surprise, int music) {
  (void)defender;
  (void)kind;
  (void)autoBattle;
  (void)surprise;
  (void)music;
  battlesFought++;
  if (wipeOut) {
    for (int m : Divisions[attacker].Members)
      if (m > 0) CharacterStates[m].Hp = 0;
  }
  return 1;
}

class ChestTest : public DungeonTest {
 protected:
  // Chest rooms sit at cell kRoom; the item ids pick the difficulty rule each test exercises:
  // sword by grade, book by skill, title by class, and materials 450, 460 and 470.
  static constexpr int kRoom = 40, kSword = 30, kBook = 83, kTitle = 227, kWood = 450;
  static constexpr int kSkillTraps = 58, kSkillSense = 67, kSkillEye = 121, kSkillHaggle = 163;
  void SetUp() override {
    DungeonTest::SetUp();
    CenterDungeonCamera(kRoom);
    areaLevel = 3;
    yesAnswer = 1;
    battlesFought = wipeOut = 0;
    questions.clear();
    logLines.clear();
    GetAreaTreasureLevelHook = FakeArea;
    EncounterBattleHook = FakeBattle;
    AskYesNoHook = [](const char* text) {
      questions.push_back(text);
      return yesAnswer;
    };
    DungeonLogSink = [](const char* line) { logLines.push_back(line); };
    // Every item used gets type 5, a template carrying its own id, and a name made of a fixed
    // prefix and the id. The notices and division names can then be matched by number, for example
    // item 30's name ends in "30".
    for (int id : {kSword, kBook, kTitle, kWood, kKeyItem, 460, 470}) {
      ItemDefinitions[id] = {};
      ItemDefinitions[id].Type = 5;
      ItemTemplates[id] = {};
      ItemTemplates[id].ItemId = id;
      std::snprintf(ItemNames[id].Text, sizeof ItemNames[id].Text, "品%d", id);
    }
    ItemDefinitions[kSword].Grade = 2;
    ItemTemplates[kSword].At = 12;
    // The key starts with two uses, so the key case expects one left after it is used.
    ItemTemplates[kKeyItem].Uses = 2;
    for (int t = 500; t <= 579; t++) {
      CommonTemplates[t] = {};
      CommonTemplates[t].BaseLevel = 1;
      CommonTemplates[t].BaseHp = 50;
    }
    for (int r = 38; r <= 43; r++) OpenRoom(kFloor, r);
    // Three members at level 5 with Dex 0; Member(0) is character 40, as the log lines show.
    AddMembers(3);
    for (int slot = 0; slot < 3; slot++) {
      CharacterStates[Member(slot)].Level = 5;
      CharacterStates[Member(slot)].Dex = 0;
    }
  }
  void TearDown() override {
    GetAreaTreasureLevelHook = nullptr;
    EncounterBattleHook = nullptr;
    AskYesNoHook = nullptr;
    DungeonLogSink = nullptr;
    DungeonTest::TearDown();
  }
  // An item chest holding a copy of the item's template in chest item slot.
  static int ItemChest(int object, int item, int trapLock = 0, int slot = 7) {
    // The chest holds a copy, so a test can change ChestItems[slot] without touching the template.
    ChestItems[slot] = ItemTemplates[item];
    Chest(object, 1, slot, trapLock);
    return object;
  }
  static int MoneyChest(int object, int amount, int trapLock = 0) {
    Chest(object, 2, amount, trapLock);
    return object;
  }
  static void Chest(int object, int kind, int content, int trapLock) {
    DungeonObject& o = DungeonObjects[object];
    o = {};
    o.Kind = kind;
    o.Dungeon = kDungeon;
    o.Floor = kFloor;
    o.Cell = kRoom;
    o.Tile = 24;
    o.Content = content;
    o.TrapLock = trapLock;
  }
  // A member whose score is that (Dex x 8 + Level x 5, Level 0).
  static int Scored(int slot, int dex) {
    const int m = Member(slot);
    CharacterStates[m].Dex = dex;
    // With Level 0 the score is Dex × 8 alone: Scored(0, 20) gives 160.
    CharacterStates[m].Level = 0;
    return m;
  }
  static void GiveItem(int slot, int item) {
    DivisionItemSets[kDivision].Slots[slot] = ItemTemplates[item];
    DivisionItemNameSets[kDivision].Names[slot] = ItemNames[item];
  }
  static int OpenOne(int object, int member) {
    // Puts the object in list entry 0 and opens that entry.
    ChestList[0] = object;
    return OpenChest(0, member, ChestList);
  }
  static bool Noticed(const std::string& text) {
    for (const std::string& n : notices_)
      if (n == text) return true;
    return false;
  }
};

TEST_F(ChestTest, DifficultyByContentAndAreaAndTheMembersScore) {
  SkillDefinitions[20] = {};
  SkillDefinitions[20].Worth = 6;
  ClassDefinitions[9] = {};
  ClassDefinitions[9].CostFactor = 440;
  struct Case {
    const char* name;
    int item, grade, skill, cls, level, money, want;
  };
  const Case cases[] = {
      {"grade 2", kSword, 2, 0, 0, 3, 0, 140},
      {"grade 8 adds 60", kSword, 8, 0, 0, 3, 0, 100 + 160 + 60},
      {"grade 10 adds 100", kSword, 10, 0, 0, 3, 0, 100 + 200 + 100},
      {"a book of worth 6", kBook, 0, 20, 0, 3, 0, 220},
      {"a book of no defined skill: grade rule", kBook, 1, 400, 0, 3, 0, 120},
      {"a book of an empty skill row: grade rule", kBook, 1, 21, 0, 3, 0, 120},
      {"a title of cost 440", kTitle, 0, 0, 9, 3, 0, 120},
      {"a title of no class: grade rule", kTitle, 0, 0, 900, 3, 0, 100},
      {"material 450", kWood, 0, 0, 0, 3, 0, 120},
      {"material 460", 460, 0, 0, 0, 3, 0, 200},
      {"material 470", 470, 0, 0, 0, 3, 0, 300},
      {"area level 6", kSword, 2, 0, 0, 6, 0, 170},
      {"area level 1", kSword, 2, 0, 0, 1, 0, 120},
      {"money 1000", 0, 0, 0, 0, 3, 1000, 134},
      {"money 249 in level 5", 0, 0, 0, 0, 5, 249, 150},
  };
  // The cases share object 3 and slot 7, each overwriting the last. Examples: the grade 2 sword
  // gives 140 at area level 3, 170 at level 6 and 120 at level 1.
  for (const Case& c : cases) {
    areaLevel = c.level;
    if (c.item == 0) {
      MoneyChest(3, c.money);
    } else {
      ItemDefinitions[c.item].Grade = c.grade;
      ItemChest(3, c.item);
      ChestItems[7].Skill = c.skill;
      ChestItems[7].GrowthCount = c.cls;  // word 18: the title's class
    }
    EXPECT_EQ(GetChestDifficulty(3), c.want) << c.name;
  }
  struct Score {
    int skills[2], want;
  };
  // Dex 10 and Level 4 give 8 × 10 + 5 × 4 = 100. Skill 58 raises this to 180, skill 67 to 125,
  // and both to 205.
  const Score scores[] = {{{0, 0}, 8 * 10 + 5 * 4},
                          {{kSkillTraps, 0}, 180},
                          {{kSkillSense, 0}, 125},
                          {{kSkillTraps, kSkillSense}, 205}};
  for (const Score& s : scores) {
    const int m = Member(1);
    CharacterStates[m].Dex = 10;
    CharacterStates[m].Level = 4;
    CharacterProfiles[m].EquippedSkills[0] = s.skills[0];
    CharacterProfiles[m].EquippedSkills[1] = s.skills[1];
    EXPECT_EQ(ChestScore(m), s.want) << s.skills[0] << "," << s.skills[1];
  }
}

TEST_F(ChestTest, AnExaminationNamesTheTrapAndMarksItIdentified) {
  struct Case {
    const char* name;
    int trapLock, dex, keenEye;
    int situation, after;
  };
  // Difficulty 140: the examination passes above a score of 112.
  const Case cases[] = {
      {"needle found", 1, 20, 0, 30, 1001},
      {"locked alarm found", 105, 20, 0, 34, 1105},
      {"level drain of all found", 8, 20, 0, 37, 1008},
      {"no trap", 100, 20, 0, 40, 100},
      {"identified before: stays", 1102, 20, 0, 31, 1102},
      {"score 0 with skill 121", 3, 0, 1, 32, 1003},
      {"locked, no trap, poor eyes: unsure", 100, 0, 0, 45, 100},
  };
  for (const Case& c : cases) {
    speeches_.clear();
    // Dex 20 gives a score of 160, above the 112 the examination needs.
    const int m = Scored(0, c.dex);
    CharacterProfiles[m].EquippedSkills[0] = c.keenEye ? kSkillEye : 0;
    ItemChest(3, kSword, c.trapLock);
    EXPECT_EQ(ExamineTrap(3, m), 0) << c.name;
    ASSERT_EQ(speeches_.size(), 1u) << c.name;
    EXPECT_EQ(speeches_[0].character, m) << c.name;
    EXPECT_EQ(speeches_[0].situation, c.situation) << c.name;
    // A successful examination adds 1000, for example 105 becomes 1105; a chest without a trap, or
    // one already identified, keeps its value.
    EXPECT_EQ(DungeonObjects[3].TrapLock, c.after) << c.name;
  }
  // The last case leaves the log line with the chest's unchanged TrapLock 100 and member 40.
  EXPECT_EQ(logLines.back(), "chest obj=3 kind=1 traplock=100 member=40 step=examine result=0");
}

TEST_F(ChestTest, AFailedExaminationSpringsTheTrapTwentyTimesInAHundredAndOne) {
  // Seeds whose first draw of 0..100 is below 20 spring the needle.
  int sprung = 0, calm = 0;
  // Stops once each outcome has been seen twice, or after 60 seeds.
  for (uint32_t seed = 1; seed <= 60 && (sprung < 2 || calm < 2); seed++) {
    FixRandomSeeds(seed);
    const bool springs = GetRandomUpTo(100) < 20;
    // The seed is set again, so ExamineTrap makes the same first draw that was just used for the
    // prediction.
    FixRandomSeeds(seed);
    speeches_.clear();
    notices_.clear();
    // A score of 0 always fails the examination, so only the draw decides whether the needle
    // springs.
    const int m = Scored(0, 0);
    // Hp 1000 lets the needle's loss of 30 or more show without killing the member.
    CharacterStates[m].Hp = 1000;
    CharacterStates[m].MaxHp = 1000;
    ItemChest(3, kSword, 101);
    const int r = ExamineTrap(3, m);
    ASSERT_FALSE(speeches_.empty());
    if (springs) {
      sprung++;
      EXPECT_EQ(r, -1) << seed;
      EXPECT_EQ(speeches_[0].situation, 41) << seed;
      EXPECT_LT(CharacterStates[m].Hp, 1000 - 29) << seed;
      EXPECT_FALSE(Noticed("罠の解除に失敗した！")) << seed;
      EXPECT_EQ(DungeonObjects[3].TrapLock, 100) << seed;  // the lock stays
    } else {
      calm++;
      EXPECT_EQ(r, 0) << seed;
      EXPECT_EQ(speeches_[0].situation, 45) << seed;
      // A calm failure leaves both the trap and the lock, and nothing is marked identified.
      EXPECT_EQ(DungeonObjects[3].TrapLock, 101) << seed;
    }
  }
  ReleaseRandomSeeds();
  EXPECT_GE(sprung, 2);
  EXPECT_GE(calm, 2);
}

TEST_F(ChestTest, DisarmingTrainsTheSkillAndTheIdentifiedBonusCountsForTrapAndLock) {
  // Needle (125) on difficulty 140: the hurdle is 175 +- 25. A score of 145
  // always fails; with the 80 of an identified trap it always succeeds. The
  // lock (140) gives way to either.
  struct Case {
    const char* name;
    int trapLock, disarmed;
  };
  const Case cases[] = {
      {"unidentified: fails, the needle strikes", 101, 0},
      {"identified: disarmed", 1101, 1},
      {"identified, never locked: stays unlocked", 1001, 1},
  };
  for (const Case& c : cases) {
    notices_.clear();
    const int m = Member(0);
    CharacterStates[m].Dex = 0;
    CharacterStates[m].Level = 29;
    // Dex 0 and Level 29 give 5 × 29 = 145, the score the case comments above rely on.
    ASSERT_EQ(ChestScore(m), 145);
    CharacterStates[m].Hp = CharacterStates[m].MaxHp = 1000;
    ItemChest(3, kSword, c.trapLock);
    // Taken before the attempt: the gain of 5 to 8 points is expected whether the disarm fails or
    // succeeds.
    const int before = CharacterSkillPointSets[m].Points[kSkillTraps];
    EXPECT_EQ(UnlockChest(m, 3), 1) << c.name;
    EXPECT_EQ(DungeonObjects[3].TrapLock, 0) << c.name;
    EXPECT_EQ(CharacterStates[m].Hp < 1000, c.disarmed == 0) << c.name;
    const int gained = CharacterSkillPointSets[m].Points[kSkillTraps] - before;
    EXPECT_GE(gained, 5) << c.name;
    EXPECT_LE(gained, 8) << c.name;
    EXPECT_EQ(Noticed("罠の解除に失敗した！"), c.disarmed == 0) << c.name;
    EXPECT_EQ(Noticed("罠を解除した！"), c.disarmed == 1) << c.name;
    // The lock notice appears only when the hundreds digit marks the chest as locked.
    EXPECT_EQ(Noticed("鍵の開錠に成功した！"), c.trapLock % 1000 >= 100) << c.name;
  }
  // A member who has the skill trains no more.
  const int m = Member(1);
  CharacterSkillSets[m].Acquired[kSkillTraps] = 1;
  const int before = CharacterSkillPointSets[m].Points[kSkillTraps];
  ItemChest(3, kSword, 1);
  UnlockChest(m, 3);
  EXPECT_EQ(CharacterSkillPointSets[m].Points[kSkillTraps], before);
}

TEST_F(ChestTest, ALockedChestTakesSkillOrAKeyCharge) {
  struct Case {
    const char* name;
    int dex, key, yes;
    int result, after, usesLeft;
    std::vector<std::string> questions;
  };
  const Case cases[] = {
      {"skill beats the lock", 20, 0, 1, 1, 0, -1, {}},
      {"no key: stays locked", 0, 0, 1, 0, 100, -1, {}},
      {"a key, used", 0, 1, 1, 1, 0, 1, {"鍵を使用しますか？"}},
      {"a key, declined", 0, 1, 0, 0, 100, 2, {"鍵を使用しますか？"}},
  };
  for (const Case& c : cases) {
    notices_.clear();
    questions.clear();
    // Slot 0 is cleared so a key from the previous case is not carried into this one.
    DivisionItemSets[kDivision].Slots[0] = {};
    if (c.key) GiveItem(0, kKeyItem);
    yesAnswer = c.yes;
    const int m = Scored(0, c.dex);
    // TrapLock 100: locked, with no trap.
    ItemChest(3, kSword, 100);
    EXPECT_EQ(UnlockChest(m, 3), c.result) << c.name;
    EXPECT_EQ(DungeonObjects[3].TrapLock, c.after) << c.name;
    EXPECT_EQ(questions, c.questions) << c.name;
    EXPECT_EQ(Noticed("鍵の開錠に成功した！"), c.result == 1) << c.name;
    // With Dex 0 the lock refuses the member first, so the locked notice shows even when a key
    // then opens it.
    EXPECT_EQ(Noticed("鍵がかかって開かない！"), c.dex == 0) << c.name;
    if (c.usesLeft >= 0) {
      EXPECT_EQ(DivisionItemSets[kDivision].Slots[0].Uses, c.usesLeft) << c.name;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ChestTest, EachTrapKindSpringsItsEffect) {
  struct Case {
    int trap;
    int openResult;
  };
  // Trap 2 answers -1 and trap 6 answers 2; all other kinds answer 1.
  const Case cases[] = {{1, 1}, {2, -1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 1}, {8, 1}};
  // Rooms 0 to 195 are all opened, so the transfer of trap 6 has a room to land in wherever it
  // rolls.
  for (int r = 0; r < 196; r++) OpenRoom(kFloor, r);  // the transfer lands in a room
  for (const Case& c : cases) {
    AddMembers(3);
    for (int slot = 0; slot < 3; slot++) {
      CharacterState& s = CharacterStates[Member(slot)];
      s.Hp = s.MaxHp = 1000;
      s.Ap = 50;
      // Member 2 starts at level 1, so the level-drain traps show the floor at 1.
      s.Level = slot == 2 ? 1 : 5;
      s.Dex = 0;
    }
    Divisions[kDivision].FloorCell = kRoom;
    battlesFought = 0;
    const int m = Member(0);  // score 25: every disarm fails
    ItemChest(3, kSword, c.trap, 7);
    EXPECT_EQ(OpenOne(3, m), c.openResult) << c.trap;
    const CharacterState& a = CharacterStates[Member(0)];
    const CharacterState& b = CharacterStates[Member(1)];
    const CharacterState& low = CharacterStates[Member(2)];
    const bool one = c.trap == 1, all = c.trap == 2;
    // The Hp traps take 30 to 151, so a hit member ends between 849 and 970.
    EXPECT_EQ(a.Hp >= 1000 - 151 && a.Hp <= 1000 - 30, one || all) << c.trap;
    EXPECT_EQ(b.Hp >= 1000 - 151 && b.Hp <= 1000 - 30, all) << c.trap;
    // The Ap traps take 10 to 21 from 50, leaving 29 to 40.
    EXPECT_EQ(a.Ap >= 29 && a.Ap <= 40, c.trap == 3 || c.trap == 4) << c.trap;
    EXPECT_EQ(b.Ap >= 29 && b.Ap <= 40, c.trap == 4) << c.trap;
    EXPECT_EQ(a.Level, c.trap == 7 || c.trap == 8 ? 4 : 5) << c.trap;
    EXPECT_EQ(b.Level, c.trap == 8 ? 4 : 5) << c.trap;
    EXPECT_EQ(low.Level, 1) << c.trap;  // never below 1
    EXPECT_EQ(battlesFought, c.trap == 5 ? 1 : 0) << c.trap;
    if (c.trap == 2) {
      EXPECT_EQ(DungeonObjects[3].Kind, 0);
      EXPECT_EQ(ChestItems[7].ItemId, 0);
      // Trap 2 destroys the chest and its item, so nothing reaches the division either.
      EXPECT_EQ(DivisionItemSets[kDivision].Slots[0].ItemId, 0);
    }
    if (c.trap == 6) {
      bool moved = false;  // to a room of the floor
      // rfind(prefix, 0) == 0 tests whether the log line starts with the prefix.
      for (const std::string& l : logLines) moved = moved || l.rfind("teleport room=", 0) == 0;
      EXPECT_TRUE(moved);
      EXPECT_EQ(DungeonObjects[3].Kind, 1);  // the chest stays, its trap gone
      EXPECT_EQ(DungeonObjects[3].TrapLock, 0);
    }
    if (c.trap != 2 && c.trap != 6) {
      EXPECT_EQ(DungeonObjects[3].Kind, 0) << c.trap;
    }
    DivisionItemSets[kDivision].Slots[0] = {};
  }
  EXPECT_WORLD_VALID();
}

// The random source pinned at either end of every roll: the Hp traps take
// 30 to 151, the Ap traps 10 to 21, from one member or from every member.
TEST_F(ChestTest, TrapLossesAtBothEndsOfTheRoll) {
  struct Case {
    int trap, end;
    int hpLoss, apLoss;
    bool everyone;
  } cases[] = {
      {1, 0, 30, 0, false}, {1, 1, 151, 0, false}, {2, 0, 30, 0, true}, {2, 1, 151, 0, true},
      {3, 0, 0, 10, false}, {3, 1, 0, 21, false},  {4, 0, 0, 10, true}, {4, 1, 0, 21, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.trap) + (c.end == 0 ? " low" : " high"));
    for (int slot = 0; slot < 3; slot++) {
      CharacterState& s = CharacterStates[Member(slot)];
      s.Hp = s.MaxHp = 1000;
      s.Ap = s.MaxAp = 50;
    }
    // 0 pins every roll to its low end and 1 to its high end; -1 at the end of the case restores
    // normal rolls.
    PinRandomUpTo(c.end);
    // The trap in no chest, sprung with the lowest score.
    const int result = RunChestTrap(Member(0), 0, c.trap, INT_MIN / 2, 9999);
    PinRandomUpTo(-1);
    // Only trap 2, which destroys the chest, answers -1, even when no chest object is given.
    EXPECT_EQ(result, c.trap == 2 ? -1 : 0);
    for (int slot = 0; slot < 3; slot++) {
      const CharacterState& s = CharacterStates[Member(slot)];
      const bool hit = slot == 0 || c.everyone;
      EXPECT_EQ(s.Hp, 1000 - (hit ? c.hpLoss : 0)) << "slot " << slot;
      EXPECT_EQ(s.Ap, 50 - (hit ? c.apLoss : 0)) << "slot " << slot;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ChestTest, HpLossTakesALifeAndThenTheMemberAndAnAlarmCanEndTheParty) {
  AddMembers(2);
  CharacterState& s = CharacterStates[Member(1)];
  s.Hp = 20;
  s.Life = 1;
  ItemChest(3, kSword, 1);
  Scored(1, 0);
  // Member 1 has Hp 20 and one Life, so the needle's loss of 30 or more takes the Life and leaves
  // Hp 0.
  RunChestTrap(Member(1), 3, 1, 0, 200);
  EXPECT_EQ(s.Hp, 0);
  EXPECT_EQ(s.Life, 0);
  s.Hp = 5;
  // With no Life left, a second hit releases the member from the division.
  RunChestTrap(Member(1), 3, 1, 0, 200);
  EXPECT_EQ(Divisions[kDivision].Members[1], 0);  // released
  // The alarm's battle wipes the party out: the division is defeated.
  wipeOut = 1;
  ItemChest(3, kSword, 5);
  // With wipeOut set, the alarm's battle kills every member, and RunChestTrap answers 1 for the
  // defeated division.
  EXPECT_EQ(RunChestTrap(Member(0), 3, 5, 0, 200), 1);
  EXPECT_EQ(battlesFought, 1);
  ItemChest(3, kSword, 105);
  CharacterStates[Member(0)].Hp = 100;
  ChestList[0] = 3;
  Scored(0, 0);
  // With a score of 0 the member fails the lock of the 105 chest, so OpenChest answers 0 and
  // TrapLock keeps both lock and alarm.
  EXPECT_EQ(OpenChest(0, Member(0), ChestList), 0);
  EXPECT_EQ(DungeonObjects[3].TrapLock, 105);
}

TEST_F(ChestTest, LootGoesToTheDivisionTheStockOrTheGold) {
  // An item: stored, "＋" when it differs from its template.
  const int m = Scored(0, 0);
  ItemChest(3, kSword);
  // At 15 differs from the template's 12, so the stored name gets the "＋" suffix; the second sword
  // matches its template and keeps the plain name.
  ChestItems[7].At = 15;
  EXPECT_EQ(OpenOne(3, m), 1);
  EXPECT_EQ(DivisionItemSets[kDivision].Slots[0].At, 15);
  EXPECT_STREQ(DivisionItemNameSets[kDivision].Names[0].Text, "品30＋");
  EXPECT_EQ(DungeonObjects[3].Kind, 0);
  EXPECT_EQ(ChestItems[7].ItemId, 0);
  ItemChest(3, kSword);
  EXPECT_EQ(OpenOne(3, m), 1);
  EXPECT_STREQ(DivisionItemNameSets[kDivision].Names[1].Text, "品30");
  // A full division: the chest stays, its trap and lock gone.
  for (int s = 0; s < 10; s++) GiveItem(s, kSword);
  ItemChest(3, kSword, 100);
  // Dex 100 beats the lock, so the refusal comes only from the full division.
  CharacterStates[m].Dex = 100;
  notices_.clear();
  EXPECT_EQ(OpenOne(3, m), 0);
  EXPECT_TRUE(Noticed("これ以上アイテムを持てません！"));
  EXPECT_EQ(DungeonObjects[3].Kind, 1);
  EXPECT_EQ(DungeonObjects[3].TrapLock, 0);
  EXPECT_EQ(ChestItems[7].ItemId, kSword);
  // A material goes to the country's stock, which stops at 999.
  for (int start : {4, 999}) {
    notices_.clear();
    MaterialStocks[1].Amounts[1] = start;
    ItemChest(3, kWood);
    EXPECT_EQ(OpenOne(3, m), 1);
    // Stock index 1 receives kWood; 4 becomes 5, but 999 stays 999.
    EXPECT_EQ(MaterialStocks[1].Amounts[1], start == 4 ? 5 : 999);
    EXPECT_TRUE(Noticed("品450を入手しました。国庫へ送ります。"));
  }
  // A chest whose content is no chest item slot opens empty and goes.
  ItemChest(3, kSword);
  DungeonObjects[3].Content = 5000;
  EXPECT_EQ(OpenOne(3, m), 1);
  EXPECT_EQ(DungeonObjects[3].Kind, 0);
  // Money: x 115 / 100 rounded down with skill 163; the fund in the quest mode.
  struct Money {
    int amount, haggle, quest, gold, fund;
  };
  // 999 × 115 / 100 = 1148 after dropping the fraction. In quest mode the money goes to the acting
  // country's Fund instead of the division's Gold, and INT32_MAX stays at INT32_MAX.
  const Money cases[] = {{999, 0, 0, 100 + 999, 50},
                         {999, 1, 0, 100 + 1148, 50},
                         {999, 1, 1, 100, 50 + 1148},
                         {INT32_MAX, 0, 0, INT32_MAX, 50}};
  for (const Money& c : cases) {
    Divisions[kDivision].Gold = 100;
    CurrentCountry = 1;
    Countries[1].Fund = 50;
    ScenarioState.QuestMode = c.quest;
    CharacterProfiles[Member(1)].EquippedSkills[0] = c.haggle ? kSkillHaggle : 0;
    MoneyChest(3, c.amount);
    notices_.clear();
    EXPECT_EQ(OpenOne(3, m), 1);
    EXPECT_EQ(Divisions[kDivision].Gold, c.gold) << c.amount << " " << c.haggle;
    EXPECT_EQ(Countries[1].Fund, c.fund) << c.amount << " " << c.quest;
    // The expected amount is computed in long long so the product cannot overflow int.
    const long long shown = c.haggle ? static_cast<long long>(c.amount) * 115 / 100 : c.amount;
    EXPECT_TRUE(Noticed("金" + std::to_string(shown) + "を入手した！")) << c.amount;
  }
  ScenarioState.QuestMode = 0;
  // The log records the last money chest as kind 2, with no trap or lock, opened by member 40.
  EXPECT_EQ(logLines.back(), "chest obj=3 kind=2 traplock=0 member=40 step=open result=1");
  EXPECT_WORLD_VALID();
}

TEST_F(ChestTest, TheCommandListsTenChestsAndChoosesUntilFewerThanTwo) {
  // Eleven visible chests in the room and one hidden: ten are listed.
  for (int o = 1; o <= 12; o++) MoneyChest(o, 10 * o);
  DungeonObjects[12].Hidden = 1;
  DungeonObjects[11].Cell = kRoom;
  int x0 = 0, y0 = 0;
  DungeonRoomOrigin(kDivision, &x0, &y0);
  // Box 2 (object 2): open it with the first member; then box 1 twice the
  // same way; then a right click in the chooser ends the command.
  auto clickBox = [&](int row) {
    // Box rows are 45 px apart from y0 + 44; 20 px down lands inside a row's box.
    return "click " + std::to_string(x0 + 150) + " " + std::to_string(y0 + 44 + 45 * row + 20) +
           "\n";
  };
  const int bx = x0 + 150, by = y0 + 44 + 45 + 20;
  std::string script = "frames 2\n" + clickBox(1) + "frames 2\n";
  // The pop-up menu at the pointer: its second entry, a row lower.
  script += "click " + std::to_string(bx - 10) + " " + std::to_string(by + 20) + "\n";
  // The member prompt is answered with the first member; the right click then closes the chooser
  // and ends the command.
  script += "frames 2\nclick 100 10\nframes 3\nrclick 300 300\n";
  SetHeadlessScript(Script(script));
  RunChestCommand();
  int listed = 0;
  // Counts the non-empty entries that remain after the command.
  for (int i = 0; i < kChestListSize; i++) listed += ChestList[i] != 0;
  EXPECT_EQ(ChestList[0], 1);
  EXPECT_EQ(ChestList[9], 10);
  EXPECT_EQ(DungeonObjects[11].Kind, 2);  // the eleventh waits
  EXPECT_EQ(Divisions[kDivision].Gold, 20);
  // The opened chest's entry is emptied, leaving nine listed; the eleventh chest was never listed
  // and keeps its money. The Gold of 20 comes from chest 2 alone.
  EXPECT_EQ(ChestList[1], 0);
  EXPECT_EQ(listed, 9);
}

TEST_F(ChestTest, TheChooserDrawsOneBoxPerChestAndAnswersTheClickedOne) {
  for (int o = 1; o <= 3; o++) MoneyChest(o, 10);
  // Rows map to the non-zero entries in order: row 0 to index 0, row 1 to index 2, row 2 to index
  // 3. ChooseChest answers that index.
  int list[kChestListSize] = {1, 0, 3, 2};
  int x0 = 0, y0 = 0;
  DungeonRoomOrigin(kDivision, &x0, &y0);
  struct Case {
    int row;  // box row clicked, -1 a right click
    int want;
  };
  const Case cases[] = {{0, 0}, {1, 2}, {2, 3}, {-1, -1}};
  for (const Case& c : cases) {
    std::string script = "frames 2\n";
    script += c.row < 0 ? "rclick 10 10\n"
                        : "click " + std::to_string(x0 + 140) + " " +
                              std::to_string(y0 + 44 + 45 * c.row + 40) + "\n";
    SetHeadlessScript(Script(script));
    EXPECT_EQ(ChooseChest(list), c.want) << c.row;
  }
  int one[kChestListSize] = {0, 0, 5};
  // With only one chest listed, ChooseChest answers -1 without drawing or reading the script.
  EXPECT_EQ(ChooseChest(one), -1);  // fewer than two: no chooser
}

}  // namespace

namespace {

// Per shown frame: the member prompt's window (at 185, 5) and a notice's.
struct PromptFrame {
  int prompt, notice;
};
std::vector<PromptFrame> PromptFrames;
int NoticeProbeX = 0;
bool IsWindow(uint32_t p) {
  // Only the colour bits are compared; the top byte is masked off.
  p &= 0xFFFFFF;
  return p == kFrameColour || p == kFillColour;
}
void KeepPromptFrame(const uint32_t* px) {
  PromptFrames.push_back(
      {IsWindow(px[25 * 800 + 190]) ? 1 : 0, IsWindow(px[300 * 800 + NoticeProbeX]) ? 1 : 0});
}

// The trap's notice after the member prompt stands over the redrawn view,
// not over a frozen frame that still shows the prompt.
TEST_F(ChestTest, TheTrapNoticeStandsOverTheViewNotOverTheMemberPrompt) {
  NoticeHook = nullptr;
  const char* disarmed = "罠を解除した！";
  // A notice is centred in 750 px, so 4 px in from the left edge of its text width falls inside
  // the notice window.
  NoticeProbeX =
      (750 - MeasureTextWidth(disarmed, static_cast<int>(std::strlen(disarmed)), NormalFont)) / 2 +
      4;
  Scored(0, 100);
  // TrapLock 1001 is an identified needle without a lock, and Dex 100 makes the disarm succeed.
  MoneyChest(3, 10, 1001);  // an identified needle the member disarms
  PromptFrames.clear();
  MoveMouse(300, 300);
  // "開ける" in the pop-up at the pointer, the first member, the notices.
  SetHeadlessScript(
      Script("frames 2\nclick 270 318\nframes 2\nclick 100 10\nframes 3\n"
             "click 5 5\nframes 3\nclick 5 5\nframes 3\nclick 5 5\nframes 3\n"));
  SetHeadlessKeepOpen(0);
  // Every presented frame is recorded, so the test can tell frames showing the prompt from frames
  // showing a notice.
  SetHeadlessPresentHook(KeepPromptFrame);
  RunChestCommand();
  SetHeadlessPresentHook(nullptr);
  int promptFrames = 0, noticeFrames = 0;
  for (const PromptFrame& f : PromptFrames) {
    // A frame counts as a prompt frame only when no notice covers it; every notice frame must show
    // no prompt.
    promptFrames += f.prompt && !f.notice;
    if (!f.notice) continue;
    noticeFrames++;
    EXPECT_FALSE(f.prompt) << "the member prompt still shows under the notice";
  }
  EXPECT_GT(promptFrames, 0);
  EXPECT_GT(noticeFrames, 0);
  EXPECT_EQ(DungeonObjects[3].Kind, 0) << "the chest was opened";
  EXPECT_EQ(Divisions[kDivision].Gold, 10);
  EXPECT_WORLD_VALID();
}

}  // namespace

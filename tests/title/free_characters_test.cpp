/*
 * Tests free-character creation. CreateFreeCharacters is checked for counts and placement by
 * scenario, and CreateRandomCharacter for its per-character rules over thousands of draws. Further
 * tests cover class karma changes, starting kits, drawn skills, personal numbers and a full
 * character table. Each test starts from Fresh(), which calls ResetWorldForTest and adds just the
 * item types, skill worths and class skills the rules read. StoryMap then adds seven owned or
 * unowned bases and five sovereigns. SetUp fixes the random seeds, so every draw-based count below
 * repeats from run to run.
 */
#include "title/free_characters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Terrain values AddBase writes into map cells; in StoryMap only base 1 is a castle.
constexpr int kTown = 8;
constexpr int kCastle = 10;

class FreeCharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FixRandomSeeds(2025);
    Fresh();
  }

  // An empty world with the kit items, skills and class skills the rules read.
  static void Fresh() {
    ResetWorldForTest();
    ScenarioState = {};
    // EveryCharacterKeepsTheRules expects these install ids as each new character's creator ids.
    // The registry case with holder 2 reuses 11 as "this installation".
    SystemRecord.InstallIdA = 11;
    SystemRecord.InstallIdB = 12;
    // The kit items, each of a type its class can use.
    const int kTypes[][2] = {
        {1, 1},   {2, 10},   {3, 11},   {4, 4},   {5, 7},   {6, 10},   {7, 11},  {8, 2},  {9, 10},
        {13, 11}, {14, 12},  {16, 3},   {17, 10}, {33, 4},  {34, 7},   {35, 12}, {47, 5}, {95, 6},
        {100, 1}, {102, 10}, {103, 12}, {104, 5}, {105, 6}, {106, 12}, {118, 2}};
    // Each pair is an item id and its type. The template also gets its own id, so a kit copied
    // from it carries that id.
    for (const auto& t : kTypes) {
      ItemDefinitions[t[0]].Type = t[1];
      ItemTemplates[t[0]].ItemId = t[0];
    }
    // StartingKitsByClass shows these two as one of a kind: class 8 falls back to item 47 when
    // someone holds 104, and class 9 to 95 when someone holds 105.
    ItemDefinitions[104].OneOfAKind = 1;
    ItemDefinitions[105].OneOfAKind = 1;
    // Gives skills 1 to 175 a worth of 1 to 9 (skill 8 worth 9, skill 9 worth 1).
    // DrawnSkillsNeedTheirWeapons sets worth 0 to keep skills out of the draw.
    for (int s = 1; s <= 175; s++) SkillDefinitions[s].Worth = 1 + s % 9;
    // Class 1's class skills sit at places 0 and 2. Skill 151 is given category 2, and
    // EveryCharacterKeepsTheRules expects it never to be acquired.
    ClassDefinitions[1].ClassSkills[0] = 150;
    ClassDefinitions[1].ClassSkills[2] = 151;
    SkillDefinitions[151].Category = 2;
  }

  static void AddBase(int id, int column, int row, int terrain, int owner) {
    // Row-major cell index; for example, column 10, row 10 gives 10 * kMapColumns + 10. The cell
    // and the base each point at the other.
    const int cell = row * kMapColumns + column;
    MapCells[cell].Terrain = terrain;
    MapCells[cell].Base = id;
    Bases[id].Cell = cell;
    Bases[id].Owner = owner;
  }

  // Bases of the story countries, base 32 among the unowned towns.
  static void StoryMap() {
    // Bases 6 and 32 are the only unowned bases, both towns. The owners 1, 2, 9, 10 and 11 get
    // sovereigns 1901, 1902, 1909, 1910 and 1911.
    AddBase(1, 10, 10, kCastle, 1);
    AddBase(2, 12, 10, kTown, 9);
    AddBase(3, 14, 10, kTown, 10);
    AddBase(4, 16, 10, kTown, 11);
    AddBase(5, 18, 10, kTown, 2);
    AddBase(6, 20, 10, kTown, 0);
    AddBase(32, 22, 10, kTown, 0);
    for (int c : {1, 2, 9, 10, 11}) Countries[c].Sovereign = 1900 + c;
  }

  static std::set<int> FreeCharacters() {
    std::set<int> ids;
    // A free character here is a row with Status 1 and Kind 1.
    for (int id = 1; id <= kMaxCharacterId; id++) {
      if (CharacterStates[id].Status == 1 && CharacterProfiles[id].Kind == 1) ids.insert(id);
    }
    return ids;
  }
};

TEST_F(FreeCharacterTest, CountsByScenario) {
  StoryMap();
  // Pairs of scenario number and expected free-character count.
  const int cases[][2] = {{1, 8}, {2, 24}, {3, 200}, {5, 250}};
  for (const auto& c : cases) {
    Fresh();
    StoryMap();
    ScenarioState.ScenarioNumber = c[0];
    CreateFreeCharacters(c[0]);
    EXPECT_EQ(static_cast<int>(FreeCharacters().size()), c[1]) << "scenario " << c[0];
    // The row right after the expected count must stay empty: for scenario 1, row 9.
    EXPECT_EQ(CharacterProfiles[c[1] + 1].PersonalId, 0) << "scenario " << c[0];
    RecountCountryResources(1);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(FreeCharacterTest, ScenariosOneAndTwoGatherTheFirstFiveInBase32) {
  struct Case {
    int scenario;
    std::set<int> owners;
  };
  const Case cases[] = {{1, {1, 9}}, {2, {1, 10, 11}}};
  for (const Case& c : cases) {
    Fresh();
    StoryMap();
    ScenarioState.ScenarioNumber = c.scenario;
    CreateFreeCharacters(c.scenario);
    int n = 0;
    std::set<int> owners;
    // The set iterates in ascending id order, so the five lowest ids must be at base 32.
    for (int id : FreeCharacters()) {
      const CharacterState& s = CharacterStates[id];
      if (n++ < 5) {
        EXPECT_EQ(s.Base, 32) << "character " << id;
      } else {
        owners.insert(Bases[s.Base].Owner);
        EXPECT_TRUE(c.owners.count(Bases[s.Base].Owner))
            << "character " << id << " base " << s.Base;
      }
      EXPECT_EQ(s.Cell, Bases[s.Base].Cell);
      EXPECT_EQ(s.Country, 0);
      EXPECT_EQ(s.RecruitOffer, 0);
      EXPECT_GE(CharacterProfiles[id].RequiredPrestige, 0);
      EXPECT_LE(CharacterProfiles[id].RequiredPrestige, 1500);
    }
    EXPECT_EQ(owners, c.owners) << "scenario " << c.scenario;
    RecountCountryResources(1);
    EXPECT_WORLD_VALID();
  }
  // Without base 32 the drawn bases stay.
  Fresh();
  StoryMap();
  // A cell of 0 is how this test removes base 32. Every character must then stay at a base owned
  // by country 1 or 9.
  Bases[32].Cell = 0;
  ScenarioState.ScenarioNumber = 1;
  CreateFreeCharacters(1);
  for (int id : FreeCharacters()) {
    const int owner = Bases[CharacterStates[id].Base].Owner;
    EXPECT_TRUE(owner == 1 || owner == 9) << "character " << id;
  }
}

TEST_F(FreeCharacterTest, LaterScenariosLeaveThemAtUnownedTownsAndCastles) {
  StoryMap();
  ScenarioState.ScenarioNumber = 3;
  CreateFreeCharacters(3);
  std::set<int> bases;
  for (int id : FreeCharacters()) bases.insert(CharacterStates[id].Base);
  // Scenario 3 must use both unowned towns and none of the owned bases.
  EXPECT_EQ(bases, (std::set<int>{6, 32}));
  for (int id : FreeCharacters())
    EXPECT_EQ(CharacterStates[id].Cell, Bases[CharacterStates[id].Base].Cell);
}

TEST_F(FreeCharacterTest, EveryCharacterKeepsTheRules) {
  StoryMap();
  for (int scenario : {1, 3}) {
    SCOPED_TRACE("scenario " + std::to_string(scenario));
    Fresh();
    StoryMap();
    ScenarioState.ScenarioNumber = scenario;
    std::map<int, int> classes;
    std::set<int> personal;
    std::map<int, int> skins;
    // 4000 draws per scenario, which is enough for the class and skin frequency bounds checked
    // after the loop.
    for (int n = 0; n < 4000; n++) {
      const int id = CreateRandomCharacter();
      ASSERT_GT(id, 0);
      const CharacterProfile& p = CharacterProfiles[id];
      const CharacterState& s = CharacterStates[id];
      classes[p.StartClass]++;
      // Personal ids must be unique among the characters in play; the set is cleared whenever
      // their rows are reset.
      EXPECT_TRUE(personal.insert(p.PersonalId).second) << "personal id " << p.PersonalId;
      EXPECT_GE(p.PersonalId, 1000);
      EXPECT_LE(p.PersonalId, 51000);
      EXPECT_EQ(p.CreatorInstallIdA, 11);
      EXPECT_EQ(p.CreatorInstallIdB, 12);
      EXPECT_EQ(p.Kind, 1);
      EXPECT_EQ(s.Status, 1);
      EXPECT_EQ(s.Life, 2);
      EXPECT_EQ(s.Class, p.StartClass);
      EXPECT_EQ(p.OwnClasses[0], p.StartClass);
      if (p.StartClass == 9) {
        EXPECT_EQ(p.Gender, 1);
      }
      // Speech type by gender, the old man's only from 45.
      if (p.Gender == 1) {
        EXPECT_TRUE(p.SpeechType % 2 == 1 && p.SpeechType <= 11) << p.SpeechType;
      } else {
        EXPECT_TRUE(p.SpeechType % 2 == 0 && p.SpeechType <= 10) << p.SpeechType;
        if (p.SpeechType == 10) {
          EXPECT_GE(p.Age, 45);
        }
      }
      EXPECT_EQ(p.AttackTendency + p.RecoveryTendency + p.AssistTendency, 100);
      EXPECT_GE(p.Karma, 0);
      EXPECT_LE(p.Karma, 100);
      EXPECT_GE(p.StartLevel, 1);
      EXPECT_LE(p.StartLevel, 20);
      EXPECT_EQ(s.Level, p.StartLevel);
      if (p.Age <= 19) {
        EXPECT_LE(p.StartLevel, 7);
      }
      EXPECT_GE(p.Age, 13);
      EXPECT_GE(p.GrowthPotential, 50);
      EXPECT_EQ(p.OperationMode, 1);
      EXPECT_GE(p.Pride, 1);
      EXPECT_LE(p.Pride, 9);
      EXPECT_GT(std::strlen(CharacterNames[id].Text), 0u);
      // Face colours: entry 1 one of three skins, 12 and 13 off.
      const FacePaletteEntry* e = CharacterFacePalettes[id].Entries;
      // Skin counts as 0 when entry 1 is off; otherwise its red value picks the skin, 243 or 223.
      const int skin = e[1].On == 0 ? 0 : e[1].Red;
      EXPECT_TRUE((skin == 0 && e[1].Green == 0) || (skin == 243 && e[1].Blue == 193) ||
                  (skin == 223 && e[1].Blue == 170))
          << skin;
      skins[skin]++;
      EXPECT_EQ(e[12].On, 0);
      EXPECT_EQ(e[13].On, 0);
      for (int k : {0, 2, 3, 4, 11}) {
        EXPECT_EQ(e[k].On, 1);
        EXPECT_GT(e[k].Red + e[k].Green + e[k].Blue, 200);
      }
      EXPECT_LE(e[2].Red, 144);
      EXPECT_LE(e[3].Red, 190);
      EXPECT_LE(e[0].Blue, 184);
      // Class skills sit in their places; a class-only skill is never learnt.
      if (p.StartClass == 1) {
        EXPECT_EQ(p.EquippedSkills[0], 150);
        EXPECT_EQ(p.EquippedSkills[2], 151);
        EXPECT_EQ(CharacterSkillSets[id].Acquired[151], 0);
      }
      // After every 100 draws (n = 99, 199, ...), rows 1 to id are reset, so the table never fills
      // during the 4000 draws.
      if (n % 100 == 99) {
        // Room for more; numbers only avoid the characters in play.
        for (int other = 1; other <= id; other++) ResetCharacterRow(other);
        personal.clear();
      }
    }
    // Classes 1 to 7 and 11 must each appear more than 20 times in both scenarios; the other eight
    // classes must appear only from scenario 3.
    for (int cls : {1, 2, 3, 4, 5, 6, 7, 11}) EXPECT_GT(classes[cls], 20) << "class " << cls;
    const bool late = scenario >= 3;
    for (int cls : {8, 9, 10, 12, 13, 14, 15, 16}) {
      if (late) {
        EXPECT_GT(classes[cls], 0) << "class " << cls;
      } else {
        EXPECT_EQ(classes[cls], 0) << "class " << cls;
      }
    }
    // The lower bounds add up to 2700 of the 4000 draws.
    EXPECT_GT(skins[0], 1600);
    EXPECT_GT(skins[243], 900);
    EXPECT_GT(skins[223], 200);
  }
}

// The class's karma change from a karma near either end of 0..100: the
// table's change, the result kept within the range.
TEST_F(FreeCharacterTest, ClassKarmaChangeStaysInRange) {
  // Scenario 3 is used because every class can be rolled there, so all sixteen classes need an
  // entry in the change table.
  ScenarioState.ScenarioNumber = 3;  // every class
  // The change each class makes: at least lo, at most hi.
  std::map<int, std::pair<int, int>> change;
  for (int cls : {1, 2, 3, 4, 7, 10, 12, 13, 15, 16}) change[cls] = {0, 0};
  change[5] = {0, 10};
  change[6] = change[8] = change[9] = {0, 20};
  change[11] = {-10, 0};
  change[14] = {-20, 0};
  // Keeps the expected bounds within 0..100. For example, start 96 with class 6 ({0, 20}) allows
  // 96 to 100.
  auto clamp = [](int k) { return k < 0 ? 0 : (k > 100 ? 100 : k); };
  const int id = 7;
  for (int start : {0, 4, 50, 96, 100}) {
    SCOPED_TRACE("karma " + std::to_string(start));
    std::map<int, int> pinned;  // by class: results a change took past an end
    for (int n = 0; n < 3000; n++) {
      CharacterProfiles[id].Karma = start;
      RollCharacterClass(id);
      const int cls = CharacterProfiles[id].StartClass;
      ASSERT_EQ(change.count(cls), 1u) << cls;
      const int k = CharacterProfiles[id].Karma;
      ASSERT_GE(k, clamp(start + change[cls].first)) << "class " << cls;
      ASSERT_LE(k, clamp(start + change[cls].second)) << "class " << cls;
      // Counts, by class, the draws that ended at 0 or 100 from within ten of that end.
      if ((start > 90 && k == 100) || (start < 10 && k == 0)) pinned[cls]++;
    }
    // Near the top a raise often reaches 100, near the bottom a cut 0.
    if (start > 90) {
      EXPECT_GT(pinned[6], 0);
      EXPECT_GT(pinned[8] + pinned[9], 0);
    }
    if (start < 10) {
      EXPECT_GT(pinned[11], 0);
      EXPECT_GT(pinned[14], 0);
    }
  }
}

TEST_F(FreeCharacterTest, StartingKitsByClass) {
  struct Case {
    int cls;
    int held;  // a one-of-a-kind item someone already holds
    std::set<int> items;
  };
  const Case cases[] = {
      {2, 0, {5, 6}},           {4, 0, {4, 2}},           {6, 0, {5, 7}},
      {7, 0, {34, 6}},          {8, 0, {104, 9, 13}},     {8, 104, {47, 9, 13}},
      {9, 0, {105, 9, 14}},     {9, 105, {95, 9, 14}},    {10, 0, {34, 17, 35}},
      {12, 0, {100, 102, 103}}, {13, 0, {118, 102, 103}}, {14, 0, {5, 6, 14}},
      {16, 0, {33, 9, 13}},
  };
  for (const Case& c : cases) {
    // Row 2 is set up as a live character holding the one-of-a-kind item, so the kit for row 1
    // must fall back to the other item listed in the case.
    ResetCharacterRow(1);
    ResetCharacterRow(2);
    if (c.held > 0) {
      CharacterProfiles[2].PersonalId = 77;
      CharacterStates[2].Status = 1;
      CharacterEquipmentSets[2].Slots[0] = ItemTemplates[c.held];
    }
    CharacterProfiles[1].PersonalId = 76;
    CharacterProfiles[1].StartClass = c.cls;
    CharacterStates[1].Status = 1;
    GiveStartingEquipment(1);
    std::set<int> got;
    // All four equipment slots are read, and empty (id 0) slots are skipped, so the case lists
    // only the items given.
    for (int s = 0; s < 4; s++) {
      if (CharacterEquipmentSets[1].Slots[s].ItemId != 0)
        got.insert(CharacterEquipmentSets[1].Slots[s].ItemId);
    }
    EXPECT_EQ(got, c.items) << "class " << c.cls << " held " << c.held;
  }
  // Drawn kits: the first item of class 15 is one of five, then 6 and 106.
  std::set<int> firsts;
  for (int n = 0; n < 200; n++) {
    ResetCharacterRow(1);
    CharacterProfiles[1].PersonalId = 76;
    CharacterProfiles[1].StartClass = 15;
    GiveStartingEquipment(1);
    firsts.insert(CharacterEquipmentSets[1].Slots[0].ItemId);
    EXPECT_EQ(CharacterEquipmentSets[1].Slots[1].ItemId, 6);
    EXPECT_EQ(CharacterEquipmentSets[1].Slots[2].ItemId, 106);
  }
  EXPECT_EQ(firsts, (std::set<int>{1, 34, 16, 8, 33}));
}

TEST_F(FreeCharacterTest, DrawnSkillsNeedTheirWeapons) {
  // Only the skills with a prerequisite can be drawn.
  for (int s = 1; s <= 175; s++) SkillDefinitions[s].Worth = 0;
  const int kPrereq[] = {3, 4, 5, 11, 37, 43, 62, 70};
  for (int s : kPrereq) SkillDefinitions[s].Worth = 1;
  struct Case {
    std::vector<int> types;
    std::set<int> allowed;
  };
  // Each case gives the types of equipped items and the skills that may be learnt. For example,
  // type 5 allows 3 and 11, and adding type 6 also allows 37; with no items, nothing is learnt.
  const Case cases[] = {
      {{}, {}}, {{5}, {3, 11}}, {{5, 6}, {3, 11, 37}}, {{1}, {4, 5, 62}}, {{4}, {62}},
  };
  for (const Case& c : cases) {
    std::set<int> learnt;
    for (int n = 0; n < 400; n++) {
      ResetCharacterRow(1);
      CharacterProfiles[1].PersonalId = 76;
      CharacterProfiles[1].StartClass = 3;  // always at least one extra skill
      int slot = 0;
      for (int type : c.types) {
        // Item 200 + type is a fresh item of the given type, equipped in the next slot.
        const int item = 200 + type;
        ItemDefinitions[item].Type = type;
        CharacterEquipmentSets[1].Slots[slot++].ItemId = item;
      }
      RollStartingSkills(1);
      for (int s = 1; s <= 249; s++) {
        if (CharacterSkillSets[1].Acquired[s]) learnt.insert(s);
      }
      // Acquired skills are equipped after the class skills.
      for (int i = 0; i < 6; i++) {
        const int s = CharacterProfiles[1].EquippedSkills[i];
        if (s != 0) {
          EXPECT_EQ(CharacterSkillSets[1].Acquired[s], 1) << "skill " << s;
        }
      }
    }
    EXPECT_EQ(learnt, c.allowed) << "types " << c.types.size();
  }
}

TEST_F(FreeCharacterTest, PersonalNumbersAvoidClashesOfThisInstallation) {
  // The first number a seed gives.
  FixRandomSeeds(5);
  // Re-seeding with 5 before the call makes its first draw equal first. The number is kept only
  // when no character or registry entry of this installation (creator id 11) holds it.
  const int first = 1000 + RollRandom(50000);
  struct Case {
    int holder;  // 0 none, 1 a character, 2 a registry entry of this installation, 3 of another
    bool same;
  };
  const Case cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
  for (const Case& c : cases) {
    Fresh();
    if (c.holder == 1) CharacterProfiles[5].PersonalId = first;
    if (c.holder >= 2) {
      RegistryProfiles[210].PersonalId = first;
      RegistryProfiles[210].CreatorInstallIdA = c.holder == 2 ? 11 : 99;
    }
    FixRandomSeeds(5);
    AssignUniqueCharacterNumber(1);
    EXPECT_EQ(CharacterProfiles[1].PersonalId == first, c.same) << "holder " << c.holder;
  }
}

TEST_F(FreeCharacterTest, NoFreeSlotWritesNothing) {
  StoryMap();
  // Every allocated row has a personal id, so no free row is left. CreateRandomCharacter must
  // return 0, and neither call may write to row 0 or row 1900.
  for (int id = 1; id <= kMaxAllocatedCharacterId; id++) CharacterProfiles[id].PersonalId = id;
  EXPECT_EQ(CreateRandomCharacter(), 0);
  CreateFreeCharacters(1);
  EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
  EXPECT_EQ(CharacterStates[0].Status, 0);
  EXPECT_EQ(CharacterProfiles[1900].PersonalId, 0);
}

}  // namespace

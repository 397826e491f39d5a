/*
 * Tests the character operations on the global world tables. It covers the recalculation of
 * derived values, upkeep and clamps, the upkeep of skill and growth points, creation from a common
 * template, registry look-up, load and copy, deletion, release and placement at a base.
 * SetUpMasterRows fills a few class, skill, item and template rows. The helpers MakeUnique,
 * MakeCommon, Equip and MakeDivision build characters on those rows. Every fixture test starts
 * from ResetWorldForTest with fixed random seeds, and most end with the world invariant check. The
 * recalculation cases form a parameterized table whose expected numbers follow from these rows.
 */
#include "model/character_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

constexpr int kPlain = 1;  // multipliers 100, cost factor 50
constexpr int kHeavy = 2;  // uneven multipliers, class skill 13 in place 2
constexpr int kCheap = 3;  // cost factor 20
constexpr int kTemplate = 7;

// Every expected number in the tables below derives from these rows, so changing a value here
// shifts the recalculation cases too.
void SetUpMasterRows() {
  for (int i = 0; i < 8; i++) ClassDefinitions[kPlain].StatMultipliers[i] = 100;
  ClassDefinitions[kPlain].CostFactor = 50;
  const int heavy[8] = {120, 50, 150, 100, 100, 80, 0, 100};
  for (int i = 0; i < 8; i++) ClassDefinitions[kHeavy].StatMultipliers[i] = heavy[i];
  ClassDefinitions[kHeavy].CostFactor = 70;
  ClassDefinitions[kHeavy].ClassSkills[2] = 13;
  for (int i = 0; i < 8; i++) ClassDefinitions[kCheap].StatMultipliers[i] = 100;
  ClassDefinitions[kCheap].CostFactor = 20;

  SkillDefinitions[10] = {};
  SkillDefinitions[10].BonusKind = 1;  // Hp percent of the base
  SkillDefinitions[10].BonusAmount = 20;
  SkillDefinitions[11].BonusKind = 2;  // Ap
  SkillDefinitions[11].BonusAmount = 15;
  SkillDefinitions[12].BonusKind = 5;  // Dex
  SkillDefinitions[12].BonusAmount = 7;
  SkillDefinitions[13].BonusKind = 11;  // everything
  SkillDefinitions[13].BonusAmount = 2;
  SkillDefinitions[14].BonusKind = 9;  // no such bonus
  SkillDefinitions[14].BonusAmount = 50;

  ItemTemplates[5].ItemId = 5;
  ItemTemplates[5].Hp = 30;
  ItemTemplates[5].Str = 4;
  ItemTemplates[5].Skill = 12;
  ItemTemplates[6].ItemId = 6;
  ItemTemplates[6].Ap = 10;
  ItemTemplates[6].Com = -3;

  CommonTemplate& t = CommonTemplates[kTemplate];
  t.BaseLevel = 5;
  t.Cost = 1200;
  t.Class = kPlain;
  const int base[8] = {200, 30, 20, 20, 20, 20, 20, 20};
  // Writes eight values through a pointer that starts at BaseHp. This relies on Hp, Ap and the six
  // stats lying next to each other in that order. The growth writes in MakeUnique rely on the same
  // layout.
  for (int i = 0; i < 8; i++) (&t.BaseHp)[i] = base[i];
}

// A unique of class plain at level 1: base Hp 100, Ap 20, stats 10.
int MakeUnique(int id) {
  CharacterProfile& p = CharacterProfiles[id];
  CharacterState& s = CharacterStates[id];
  p.PersonalId = 500 + id;
  p.Kind = 0;
  p.Karma = 50;
  const int base[8] = {100, 20, 10, 10, 10, 10, 10, 10};
  // Growths are in hundredths per level. For example, 1560 adds 15.6 Hp a level, and the
  // recalculation keeps only the whole part.
  const int growth[8] = {1560, 160, 75, 75, 75, 75, 75, 75};
  for (int i = 0; i < 8; i++) {
    (&p.BaseHp)[i] = base[i];
    (&p.GrowthHp)[i] = growth[i];
  }
  s.Status = 1;
  s.Level = 1;
  s.Class = kPlain;
  s.Life = 2;
  // With Hp and Ap at 1, a recalculation that is not full leaves Hp at 1 unless a clamp lowers it;
  // the table's hp column shows this.
  s.Hp = 1;
  s.Ap = 1;
  return id;
}

// A common refers to its template through PersonalId, with kind 3, and takes the template's base
// values. At level 4, one below the template's base level 5, the Hp growth is −1560 / 100, cut
// toward zero to −15, which gives 185. The 900 at word 40 gives the recalculation a skill point to
// clear.
void MakeCommon(int id, int level) {
  MakeUnique(id);
  CharacterProfile& p = CharacterProfiles[id];
  p.Kind = 3;
  p.PersonalId = kTemplate;
  const int base[8] = {200, 30, 20, 20, 20, 20, 20, 20};
  for (int i = 0; i < 8; i++) (&p.BaseHp)[i] = base[i];
  CharacterStates[id].Level = level;
  CharacterSkillPointSets[id].Points[40] = 900;
}

void Equip(int id, int slot, int item) {
  // Only the leading kItemRecordCopiedBytes bytes of the template row are copied; the rest of the
  // slot keeps what it held.
  std::memcpy(&CharacterEquipmentSets[id].Slots[slot], &ItemTemplates[item],
              kItemRecordCopiedBytes);
}

// A division of id's country with id in slot 0 and the others after it.
void MakeDivision(int d, int id, std::initializer_list<int> others) {
  // The leader must already be a character. The division takes his country, and each other member
  // is made a fresh unique in that country, with his division and slot recorded on both sides.
  Divisions[d].Members[0] = id;
  Divisions[d].Country = CharacterStates[id].Country;
  Divisions[d].Status = 1;
  CharacterStates[id].Division = d;
  CharacterStates[id].DivisionSlot = 0;
  int slot = 1;
  for (int o : others) {
    MakeUnique(o);
    CharacterStates[o].Country = CharacterStates[id].Country;
    Divisions[d].Members[slot] = o;
    CharacterStates[o].Division = d;
    CharacterStates[o].DivisionSlot = slot;
    slot++;
  }
}

class CharacterOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    SetUpMasterRows();
    // Fixed seeds make the random parts, such as Pride and the chosen base, come out the same on
    // every run.
    FixRandomSeeds(7);
  }
};

// full is passed straight to RecalculateCharacter. cost is the value expected in the Cost field.
struct RecalcCase {
  const char* name;
  void (*setup)(int id);
  int full;
  int expected[8];  // MaxHp, MaxAp, Str, Vit, Dex, Agi, Mag, Com
  int cost;
  int hp;  // Hp afterwards
};

// Every case starts from the unique at row 40: class plain, level 1, base Hp 100, Ap 20, stats 10,
// Hp 1. Level 11 adds ten growths in hundredths: Hp 100 + 15600 / 100 = 256, Ap 20 + 1600 / 100 =
// 36, stats 10 + 750 / 100 = 17. Class heavy scales by its multipliers, then skill 13 adds 2 to
// each stat: Str 10 × 150% + 2 = 17, Agi 10 × 80% + 2 = 10, Mag 10 × 0% + 2 = 2.
const RecalcCase kRecalcCases[] = {
    {"level 1 has the base values", [](int) {}, 0, {100, 20, 10, 10, 10, 10, 10, 10}, 62, 1},
    {"level 11 adds ten growths, fractions dropped",
     [](int id) { CharacterStates[id].Level = 11; },
     0,
     {256, 36, 17, 17, 17, 17, 17, 17},
     117,
     1},
    {"class multipliers after the upkeep, class skill placed and applied",
     [](int id) { CharacterStates[id].Class = kHeavy; },
     0,
     {140, 30, 17, 12, 12, 10, 2, 12},
     87,
     1},
    {"equipment 0..9 adds bonuses and its skill; slots 10 and 11 add nothing",
     [](int id) {
       // Item 5 in slot 0 gives Hp +30, Str +4 and skill 12's Dex +7. Item 6 in slot 9 gives Ap
       // +10 and Com −3. That yields 130, 30, 14, 17 and 7, while the same items in slots 10 and
       // 11 add nothing.
       Equip(id, 0, 5);
       Equip(id, 9, 6);
       Equip(id, 10, 5);
       Equip(id, 11, 6);
     },
     0,
     {130, 30, 14, 10, 17, 10, 10, 7},
     62,
     1},
    {"item bonuses saturate slot by slot: a later slot takes from the pinned value",
     [](int id) {
       // Hp: INT32_MAX − 47 + 100 is pinned at INT32_MAX, then −1000 is taken off. Ap: −20 +
       // INT32_MIN is pinned at INT32_MIN, + INT32_MAX gives −1, and + 1001 gives 1000. Wrapping
       // sums would give 980 here, so MaxAp tells the two apart.
       CharacterProfiles[id].BaseHp = INT32_MAX - 47;
       CharacterProfiles[id].BaseAp = -20;
       ItemRecord* slots = CharacterEquipmentSets[id].Slots;
       const int32_t hp[3] = {100, -1000, 0}, ap[3] = {INT32_MIN, INT32_MAX, 1001};
       for (int k = 0; k < 3; k++) {
         slots[k].ItemId = 9;
         slots[k].Hp = hp[k];
         slots[k].Ap = ap[k];
       }
     },
     0,
     // The pinned sum INT32_MAX - 1000 is then held at the top of MaxHp.
     {999999, 1000, 10, 10, 10, 10, 10, 10},
     268435490,
     1},
    {"equipped skill bonuses: Hp percent of base, Ap, unknown kind ignored",
     [](int id) {
       // Skill 10 gives 20% of base Hp 100, so +20. Skill 11 gives Ap +15. Skill 14's bonus kind 9
       // adds nothing.
       CharacterProfiles[id].EquippedSkills[0] = 10;
       CharacterProfiles[id].EquippedSkills[1] = 11;
       CharacterProfiles[id].EquippedSkills[2] = 14;
     },
     0,
     {120, 35, 10, 10, 10, 10, 10, 10},
     62,
     1},
    {"common at its template's base level has the base values",
     [](int id) { MakeCommon(id, 5); },
     0,
     {200, 30, 20, 20, 20, 20, 20, 20},
     70,
     1},
    {"common one level below: negative growth drops toward zero",
     [](int id) { MakeCommon(id, 4); },
     0,
     {185, 29, 20, 20, 20, 20, 20, 20},
     70,
     1},
    {"sovereign costs nothing",
     [](int id) {
       // The character is his country's sovereign, so Cost comes out 0 and the test body adds no
       // sovereign of its own.
       CharacterStates[id].Country = 3;
       Countries[3].Sovereign = id;
     },
     0,
     {100, 20, 10, 10, 10, 10, 10, 10},
     0,
     1},
    {"guest with a low cost factor and karma 0 gets factor 10",
     [](int id) {
       // Kind 2 with class cheap (factor 20) and karma 0 costs 12, against 62 for the plain
       // unique.
       CharacterProfiles[id].Kind = 2;
       CharacterProfiles[id].Karma = 0;
       CharacterStates[id].Class = kCheap;
     },
     0,
     {100, 20, 10, 10, 10, 10, 10, 10},
     12,
     1},
    {"hard mode in a dungeon: +25%, skill 56 raises MaxHp once more",
     [](int id) {
       // The player's country 1 differs from the character's country 2, so hard mode in a dungeon
       // scales him. MaxHp goes 100 × 1.25 = 125, and skill 56 raises it once more to 156. Ap
       // becomes 25, and stats 12.5 are cut to 12.
       ScenarioState.HardMode = 1;
       ScenarioState.InDungeon = 1;
       ScenarioState.PlayerCountry = 1;
       CharacterStates[id].Country = 2;
       CharacterProfiles[id].EquippedSkills[0] = 56;
     },
     0,
     {156, 25, 12, 12, 12, 12, 12, 12},
     79,
     1},
    {"hard mode spares the player's own characters",
     [](int id) {
       // The same setting with the character in the player's own country leaves every value
       // unscaled.
       ScenarioState.HardMode = 1;
       ScenarioState.InDungeon = 1;
       ScenarioState.PlayerCountry = 2;
       CharacterStates[id].Country = 2;
     },
     0,
     {100, 20, 10, 10, 10, 10, 10, 10},
     62,
     1},
    {"last stand at exactly a quarter of MaxHp",
     [](int id) {
       // Skill 80 doubles the six stats at Hp 25, exactly a quarter of MaxHp 100. The next two
       // cases show that Hp 26 and Hp 0 give no bonus. None of the three changes MaxHp or Hp.
       CharacterProfiles[id].EquippedSkills[0] = 80;
       CharacterStates[id].Hp = 25;
     },
     0,
     {100, 20, 20, 20, 20, 20, 20, 20},
     62,
     25},
    {"last stand not above a quarter",
     [](int id) {
       CharacterProfiles[id].EquippedSkills[0] = 80;
       CharacterStates[id].Hp = 26;
     },
     0,
     {100, 20, 10, 10, 10, 10, 10, 10},
     62,
     26},
    {"last stand not at Hp 0",
     [](int id) {
       CharacterProfiles[id].EquippedSkills[0] = 80;
       CharacterStates[id].Hp = 0;
     },
     0,
     {100, 20, 10, 10, 10, 10, 10, 10},
     62,
     0},
    {"avenger counts fallen comrades other than itself",
     [](int id) {
       // Member 60 at Hp 0 and member 61 at Hp −3 count as fallen; member 62 at Hp 5 does not. The
       // two fallen raise each stat by 4 in all, from 10 to 14.
       CharacterProfiles[id].EquippedSkills[0] = 82;
       CharacterStates[id].Hp = 50;
       MakeDivision(9, id, {60, 61, 62});
       CharacterStates[60].Hp = 0;
       CharacterStates[61].Hp = -3;
       CharacterStates[62].Hp = 5;
     },
     0,
     {100, 20, 14, 14, 14, 14, 14, 14},
     62,
     50},
    {"revival nature with a living skill-63 member: +4, Life at most 1",
     [](int id) {
       // Nature 2 with member 60 alive and holding skill 63 in slot 3 raises each stat by 4. Life
       // 2 is lowered to at most 1, which the test body checks.
       CharacterProfiles[id].Nature = 2;
       MakeDivision(9, id, {60});
       CharacterStates[60].Hp = 10;
       CharacterProfiles[60].EquippedSkills[3] = 63;
     },
     0,
     {100, 20, 14, 14, 14, 14, 14, 14},
     62,
     1},
    {"full refills Hp and Ap", [](int) {}, 1, {100, 20, 10, 10, 10, 10, 10, 10}, 62, 100},
    {"clamps: stats 0..999, MaxHp at least 0 and Hp within it",
     [](int id) {
       // Str 1200 is held at 999, Vit −5 at 0 and MaxHp −50 at 0. Hp 40 is then held at MaxHp 0.
       CharacterProfiles[id].BaseStr = 1200;
       CharacterProfiles[id].BaseVit = -5;
       CharacterProfiles[id].BaseHp = -50;
       CharacterStates[id].Hp = 40;
     },
     0,
     {0, 20, 999, 0, 10, 10, 10, 10},
     925,
     0},
};

class RecalculateTable : public CharacterOpsTest,
                         public ::testing::WithParamInterface<RecalcCase> {};

TEST_P(RecalculateTable, DerivesValuesUpkeepAndClamps) {
  const RecalcCase& c = GetParam();
  int id = MakeUnique(40);
  c.setup(id);
  int country = CharacterStates[id].Country;
  if (country > 0 && Countries[country].Sovereign <= 0)
    Countries[country].Sovereign = 99;  // an existing country holds him
  RecalculateCharacter(id, c.full);
  const CharacterState& s = CharacterStates[id];
  const int got[8] = {s.MaxHp, s.MaxAp, s.Str, s.Vit, s.Dex, s.Agi, s.Mag, s.Com};
  for (int i = 0; i < 8; i++) EXPECT_EQ(got[i], c.expected[i]) << c.name << ", value " << i;
  EXPECT_EQ(s.Cost, c.cost) << c.name;
  EXPECT_EQ(s.Hp, c.hp) << c.name;
  // Natures 2 and 3 keep Life at most 1 and all others at most 2, whatever the case set.
  EXPECT_LE(s.Life,
            (CharacterProfiles[id].Nature == 2 || CharacterProfiles[id].Nature == 3) ? 1 : 2);
  // Country resources are recounted from the changed character before the invariant check runs.
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

// Cases are named Case0, Case1 and so on, because gtest takes only letters, digits and underscores
// in parameter names, and the case texts contain spaces.
INSTANTIATE_TEST_SUITE_P(Characters, RecalculateTable, ::testing::ValuesIn(kRecalcCases),
                         [](const ::testing::TestParamInfo<RecalcCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(CharacterOpsTest, RecalculateSideEffects) {
  int id = MakeUnique(40);
  CharacterStates[id].Class = kHeavy;
  // Class heavy holds skill 13 in place 2, so the 10 put in slot 2 is replaced.
  CharacterProfiles[id].EquippedSkills[2] = 10;
  CharacterProfiles[id].ItemUse = 3;
  CharacterProfiles[id].TargetPolicy = 2;
  // DownCount 1500 comes back capped at 999 and Life 7 at 2. ItemUse and TargetPolicy come back 0.
  CharacterStates[id].DownCount = 1500;
  CharacterStates[id].Life = 7;
  ScenarioState.PlayerCountry = 1;  // the character has no country
  RecalculateCharacter(id, 0);
  EXPECT_EQ(CharacterProfiles[id].EquippedSkills[2], 13) << "class skill replaces the slot";
  EXPECT_EQ(CharacterProfiles[id].ItemUse, 0);
  EXPECT_EQ(CharacterProfiles[id].TargetPolicy, 0);
  EXPECT_EQ(CharacterStates[id].DownCount, 999);
  EXPECT_EQ(CharacterStates[id].Life, 2);

  // The recalculation clears the point MakeCommon left at word 40.
  MakeCommon(41, 5);
  RecalculateCharacter(41, 0);
  EXPECT_EQ(CharacterSkillPointSets[41].Points[40], 0) << "a common's skill points are cleared";

  // Capped base values stop gathering growth points.
  int g = MakeUnique(42);
  // BaseHp 1000 and BaseStr 60 lose their 30 growth points. BaseAp 299, BaseVit 59 and the stats
  // at 10 keep theirs.
  CharacterProfiles[g].BaseHp = 1000;
  CharacterProfiles[g].BaseAp = 299;
  CharacterProfiles[g].BaseStr = 60;
  CharacterProfiles[g].BaseVit = 59;
  for (int i = 0; i < 8; i++) CharacterGrowthPointSets[g].Points[i] = 30;
  RecalculateCharacter(g, 0);
  const int expected[8] = {0, 30, 0, 30, 30, 30, 30, 30};
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(CharacterGrowthPointSets[g].Points[i], expected[i]) << "growth point " << i;

  RecalculateCharacter(0, 1);  // row 0 is never recalculated
  EXPECT_WORLD_VALID();
}

// A common's skill points are cleared wherever in the row one is set (the
// row's first and last words, and words on either side of the wide steps);
// a unique keeps his, and an all-zero row stays all zero.
TEST_F(CharacterOpsTest, ACommonsSkillPointsAreClearedWhereverSet) {
  // Word −1 writes nothing and so tests the all-zero row. Word 0 gets −3 and every other word gets
  // 700 + word, so a negative point must be cleared as well. The last two cases are a unique,
  // whose one written word must survive.
  struct Case {
    int word, common;
  } cases[] = {{-1, 1},  {0, 1},
               {3, 1},   {4, 1},
               {7, 1},   {8, 1},
               {131, 1}, {247, 1},
               {248, 1}, {kSkillUsedWords - 1, 1},
               {0, 0},   {kSkillUsedWords - 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("word " + std::to_string(c.word) + (c.common ? " of a common" : " of a unique"));
    // World and master rows are reset for each case, because every case writes into the same row
    // 44.
    ResetWorldForTest();
    SetUpMasterRows();
    const int id = 44;
    if (c.common) {
      MakeCommon(id, 5);
      // MakeCommon's point at word 40 is zeroed so that only the case's own word is set.
      CharacterSkillPointSets[id].Points[40] = 0;
    } else {
      MakeUnique(id);
    }
    if (c.word >= 0) CharacterSkillPointSets[id].Points[c.word] = c.word == 0 ? -3 : 700 + c.word;
    const int kept = c.word >= 0 ? CharacterSkillPointSets[id].Points[c.word] : 0;
    RecalculateAllCharacters(0);
    for (int w = 0; w < kSkillUsedWords; w++) {
      // Every word must be 0 except the unique's own written word.
      const int expected = !c.common && w == c.word ? kept : 0;
      ASSERT_EQ(CharacterSkillPointSets[id].Points[w], expected) << "word " << w;
    }
    EXPECT_WORLD_VALID();
  }
}

// Once a recalculation found a common's row empty it is not read again until
// a write says so: points added then are cleared by the next recalculation; a
// write that says nothing is reported by the world check, and a table load or
// a reset row is looked at afresh.
TEST_F(CharacterOpsTest, SkillPointsWrittenAfterARecalculationAreSeenByTheNext) {
  struct Case {
    const char* name;
    void (*after)(int id);  // run after the point is written
    int cleared;            // the next recalculation clears it
  } cases[] = {
      {"the writer tells", [](int id) { ForgetCheckedSkillPoints(id); }, 1},
      {"a table load forgets every row", [](int) { ForgetCheckedSkillPoints(0); }, 1},
      {"the row is reset and written again",
       [](int id) {
         ResetCharacterRow(id);
         MakeCommon(id, 5);
       },
       1},
      {"nobody tells", [](int) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUpMasterRows();
    const int id = 45;
    MakeCommon(id, 5);
    // The first recalculation clears word 40 and marks the row as checked.
    RecalculateCharacter(id, 0);
    ASSERT_EQ(CharacterSkillPointSets[id].Points[40], 0);
    EXPECT_EQ(AreSkillPointsChecked(id), 1);
    // The point is written after the check. Each after function then either marks the row to be
    // read again or does nothing.
    CharacterSkillPointSets[id].Points[40] = 900;
    c.after(id);
    // Any of the three marks makes the row unchecked. With no mark the row stays checked, the next
    // pass skips it, and the 900 survives.
    EXPECT_EQ(AreSkillPointsChecked(id), c.cleared ? 0 : 1);
    RecalculateAllCharacters(0);
    EXPECT_EQ(CharacterSkillPointSets[id].Points[40], c.cleared ? 0 : 900);
    // The world check's text names the unnoticed write only in the case where nobody told.
    const std::string broken = CheckWorldInvariants();
    EXPECT_EQ(broken.find("skill points of character 45 written unnoticed") != std::string::npos,
              !c.cleared)
        << broken;
  }
}

TEST_F(CharacterOpsTest, CreateFromTemplateFillsACommon) {
  CommonTemplate& t = CommonTemplates[kTemplate];
  // Template slot 0 holds item 5 and slot 9 holds item 6. Skill 12 goes into skill slot 1. Resolve
  // 4 gives a Pride from 2 to 6.
  t.Equipment[0] = 5;
  t.Equipment[9] = 6;
  t.Skills[1] = 12;
  t.Resolve = 4;
  t.Karma = 33;
  t.Tendencies[2] = 8;
  SetFieldText(CommonTemplateNames[kTemplate].Text, 32, "兵士");
  SetFieldText(ItemNames[5].Text, 32, "剣");
  // Palette entry 3 is switched on, so its Red 200 is expected in the new character's palette.
  CommonTemplateFacePalettes[kTemplate].Entries[3].Red = 200;
  CommonTemplateFacePalettes[kTemplate].Entries[3].On = 1;

  // Country 2's sovereign 30 stands at cell 777 and base 4, and the new common takes that cell and
  // base.
  Countries[2].Sovereign = 30;
  MakeUnique(30);
  CharacterStates[30].Country = 2;
  CharacterStates[30].Cell = 777;
  CharacterStates[30].Base = 4;
  CharacterProfiles[1].PersonalId = 99;  // id 1 is taken

  // Row 1 is taken, so the first free row is 2.
  int id = CreateCharacterFromTemplate(kTemplate, 2);
  ASSERT_EQ(id, 2);
  const CharacterProfile& p = CharacterProfiles[id];
  const CharacterState& s = CharacterStates[id];
  EXPECT_STREQ(CharacterNames[id].Text, "兵士");
  EXPECT_EQ(p.PersonalId, kTemplate);
  EXPECT_EQ(p.Kind, 3);
  EXPECT_EQ(s.Status, 1);
  EXPECT_EQ(s.Level, 5);
  EXPECT_EQ(s.Life, 2);
  // The template sets no growths, yet the new common gets 1560 for Hp and 75 for Com, the same as
  // MakeUnique's.
  EXPECT_EQ(p.GrowthHp, 1560);
  EXPECT_EQ(p.GrowthCom, 75);
  EXPECT_EQ(p.Karma, 33);
  EXPECT_EQ(p.AssistTendency, 8);
  EXPECT_GE(p.Pride, 2);
  EXPECT_LE(p.Pride, 6);
  EXPECT_EQ(p.EquippedSkills[1], 12);
  // Skill 12 from the template's list is also marked acquired in the skill set.
  EXPECT_EQ(CharacterSkillSets[id].Acquired[12], 1);
  EXPECT_EQ(CharacterEquipmentSets[id].Slots[0].ItemId, 5);
  EXPECT_STREQ(CharacterEquipmentNameSets[id].Names[0].Text, "剣");
  EXPECT_EQ(CharacterEquipmentSets[id].Slots[9].ItemId, 6);
  EXPECT_EQ(CharacterEquipmentSets[id].Slots[1].ItemId, 0);
  EXPECT_EQ(CharacterFacePalettes[id].Entries[3].Red, 200);
  EXPECT_EQ(s.Country, 2);
  EXPECT_EQ(s.Cell, 777);
  EXPECT_EQ(s.Base, 4);
  // Recalculated full: base 200 + item 30; Dex 20 + skill 12's 7 twice (item and slot).
  EXPECT_EQ(s.MaxHp, 230);
  EXPECT_EQ(s.Hp, 230);
  EXPECT_EQ(s.Dex, 34);
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterOpsTest, CreateFromTemplateEdges) {
  // Resolve 10 is kept; others stay within 0..9.
  CommonTemplates[kTemplate].Resolve = 10;
  int a = CreateCharacterFromTemplate(kTemplate, 0);
  ASSERT_GT(a, 0);
  EXPECT_EQ(CharacterProfiles[a].Pride, 10);
  CommonTemplates[kTemplate].Resolve = 0;
  // Twenty draws around Resolve 0 never fall below 0 or above 2.
  for (int i = 0; i < 20; i++) {
    int b = CreateCharacterFromTemplate(kTemplate, 0);
    ASSERT_GT(b, 0);
    EXPECT_GE(CharacterProfiles[b].Pride, 0);
    EXPECT_LE(CharacterProfiles[b].Pride, 2);
  }
  // A country without a sovereign gives no place (row 0 is never read as one).
  Countries[5].Sovereign = 0;
  // The common still joins country 5, but with cell 0.
  int c = CreateCharacterFromTemplate(kTemplate, 5);
  EXPECT_EQ(CharacterStates[c].Country, 5);
  EXPECT_EQ(CharacterStates[c].Cell, 0);
  // Ids outside the tables create nothing.
  EXPECT_EQ(CreateCharacterFromTemplate(0, 0), 0);
  EXPECT_EQ(CreateCharacterFromTemplate(kCommonTemplateRows, 0), 0);

  // Every id 1..1899 taken: no common, although 1900..1999 are free.
  for (int id = 1; id <= kMaxAllocatedCharacterId; id++) {
    // Only rows that are still free get PersonalId 1, so the rows made above keep theirs.
    if (CharacterProfiles[id].PersonalId == 0) CharacterProfiles[id].PersonalId = 1;
  }
  EXPECT_EQ(FindFreeCharacterSlot(), 0);
  EXPECT_EQ(CreateCharacterFromTemplate(kTemplate, 0), 0);
  EXPECT_EQ(CharacterProfiles[1900].PersonalId, 0);
}

TEST_F(CharacterOpsTest, FindersReturnZeroForNothing) {
  EXPECT_EQ(FindFreeCharacterSlot(), 1);
  // Rows 3 and 8 share PersonalId 77. The look-up skips the common at row 3 and finds the unique
  // at row 8.
  CharacterProfiles[3].PersonalId = 77;
  CharacterProfiles[3].Kind = 3;  // a common sharing the number
  CharacterProfiles[8].PersonalId = 77;
  CharacterProfiles[8].Kind = 0;
  EXPECT_EQ(FindCharacterByPersonalId(77), 8);
  EXPECT_EQ(FindCharacterByPersonalId(78), 0);
  EXPECT_EQ(FindCharacterByPersonalId(0), 0) << "a free row is not a character";

  // Registry: same number, install id and creation stamp.
  int id = MakeUnique(12);
  CharacterProfiles[id].Kind = 1;
  CharacterProfiles[id].CreatorInstallIdA = 4242;
  CharacterProfiles[id].CreatedAt[5] = 3600;
  // Entry 210 differs only in creation stamp word 5, so it does not match. Entries 215 and 220
  // match fully, and the lower one, 215, is returned.
  RegistryProfiles[210] = CharacterProfiles[id];
  RegistryProfiles[210].CreatedAt[5] = 3601;
  RegistryProfiles[215] = CharacterProfiles[id];
  RegistryProfiles[220] = CharacterProfiles[id];
  EXPECT_EQ(FindRegistryEntry(id), 215);
  CharacterProfiles[id].Kind = 0;
  EXPECT_EQ(FindRegistryEntry(id), 0) << "only kinds 1 and 2 are looked up";
  for (int e : {210, 215, 220}) ClearRegistryEntry(e);
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterOpsTest, RegistryLoadAndCopy) {
  const int entry = 205;
  RegistryProfiles[entry].PersonalId = 300;
  RegistryProfiles[entry].Kind = 2;
  RegistryProfiles[entry].StartLevel = 11;
  RegistryProfiles[entry].StartClass = kPlain;
  RegistryProfiles[entry].RegisteredClass = 0;
  const int base[8] = {100, 20, 10, 10, 10, 10, 10, 10};
  const int growth[8] = {1560, 160, 75, 75, 75, 75, 75, 75};
  for (int i = 0; i < 8; i++) {
    (&RegistryProfiles[entry].BaseHp)[i] = base[i];
    (&RegistryProfiles[entry].GrowthHp)[i] = growth[i];
  }
  SetFieldText(RegistryNames[entry].Text, 32, "アリス");
  RegistryEquipmentSets[entry].Slots[2] = ItemTemplates[6];
  RegistryGrowthPointSets[entry].Points[4] = 17;
  RegistrySkillPointSets[entry].Points[30] = 1400;

  CharacterStates[50].Country = 4;  // kept: only the level, class and Life are set
  // Start level 11 in class plain: MaxAp is 20 + 16 from ten levels + 10 from item 6 in slot 2 =
  // 46. Mode 0 fills Hp up to MaxHp 256.
  LoadCharacterFromRegistry(entry, 50, 0);
  EXPECT_STREQ(CharacterNames[50].Text, "アリス");
  EXPECT_EQ(CharacterStates[50].Class, kPlain) << "registered class 0: the start class";
  EXPECT_EQ(CharacterStates[50].Level, 11);
  EXPECT_EQ(CharacterStates[50].Life, 2);
  EXPECT_EQ(CharacterStates[50].Country, 4);
  EXPECT_EQ(CharacterStates[50].MaxAp, 46);
  EXPECT_EQ(CharacterStates[50].Hp, 256);
  EXPECT_EQ(CharacterGrowthPointSets[50].Points[4], 17);
  EXPECT_EQ(CharacterSkillPointSets[50].Points[30], 1400);

  RegistryProfiles[entry].RegisteredClass = kHeavy;
  CharacterStates[51].Hp = 5;
  // Mode 1 recalculates with the registered class heavy but leaves Hp at 5. Mode 2 copies without
  // recalculating, so MaxHp stays 0.
  LoadCharacterFromRegistry(entry, 51, 1);
  EXPECT_EQ(CharacterStates[51].Class, kHeavy);
  EXPECT_EQ(CharacterStates[51].Hp, 5) << "mode 1 keeps Hp";
  LoadCharacterFromRegistry(entry, 52, 2);
  EXPECT_EQ(CharacterStates[52].MaxHp, 0) << "mode 2 does not recalculate";
  // Row 0 as the target and entry 0 as the source are both ignored, so row 53 stays free.
  LoadCharacterFromRegistry(entry, 0, 0);  // never into row 0
  LoadCharacterFromRegistry(0, 53, 0);
  EXPECT_EQ(CharacterProfiles[53].PersonalId, 0);

  CharacterStates[50].Spare40[0] = 1234;
  // The target comes first: row 60 gets row 50's name, profile, state, equipment and growth
  // points.
  CopyCharacter(60, 50);
  EXPECT_STREQ(CharacterNames[60].Text, "アリス");
  EXPECT_EQ(CharacterProfiles[60].PersonalId, 300);
  EXPECT_EQ(CharacterStates[60].MaxHp, CharacterStates[50].MaxHp);
  EXPECT_EQ(CharacterEquipmentSets[60].Slots[2].ItemId, 6);
  EXPECT_EQ(CharacterGrowthPointSets[60].Points[4], 17);
  EXPECT_EQ(CharacterStates[60].Spare40[0], 0) << "spare words are not copied";
  CharacterStates[50].Spare40[0] = 0;
  // Clearing the entry resets its name to the row 0 text and empties its equipment.
  ClearRegistryEntry(entry);
  EXPECT_EQ(RegistryProfiles[entry].PersonalId, 0);
  EXPECT_EQ(RegistryEquipmentSets[entry].Slots[2].ItemId, 0);
  EXPECT_STREQ(RegistryNames[entry].Text, CharacterNames[0].Text);
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterOpsTest, DeleteCharacterFreesRowAndDivisionPlace) {
  MakeUnique(20);
  MakeDivision(3, 20, {21, 22});
  CharacterStates[20].Base = 1;
  CharacterStates[21].Base = 1;
  CharacterStates[22].Base = 1;
  // Base 1 at cell 100 is where a member left without a division is placed.
  Bases[1].Cell = 100;

  // Deleting member 21 empties slot 1 without moving 22 up. The row's texts are reset to those of
  // row 0, and its equipment names to item 0's name.
  DeleteCharacter(21);
  EXPECT_EQ(Divisions[3].Members[1], 0);
  EXPECT_EQ(Divisions[3].Members[2], 22) << "other members keep their places";
  EXPECT_EQ(CharacterProfiles[21].PersonalId, 0);
  EXPECT_EQ(CharacterStates[21].Status, 0);
  EXPECT_STREQ(CharacterNames[21].Text, CharacterNames[0].Text);
  EXPECT_STREQ(CharacterLineSets[21].Lines[5].Text, CharacterLineSets[0].Lines[5].Text);
  EXPECT_STREQ(CharacterEquipmentNameSets[21].Names[0].Text, ItemNames[0].Text);
  EXPECT_WORLD_VALID();

  // With the leader gone, member 22 stays status 1 and is placed at base 1's cell.
  DeleteCharacter(20);  // the leader: the division ends
  EXPECT_EQ(Divisions[3].Members[0], 0);
  EXPECT_EQ(Divisions[3].Members[2], 0);
  EXPECT_EQ(CharacterStates[22].Division, 0);
  EXPECT_EQ(CharacterStates[22].Status, 1);
  EXPECT_EQ(CharacterStates[22].Cell, 100);
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterOpsTest, ReleaseCharacter) {
  ScenarioState.PlayerCountry = 2;
  Countries[2].Sovereign = 99;  // an existing country holds the characters
  Bases[1].Cell = 300;
  MakeUnique(20);
  CharacterStates[20].Country = 2;
  MakeDivision(4, 20, {21, 22, 23});
  Divisions[4].Status = 3;  // exploring: members close up
  for (int id : {20, 21, 22, 23}) CharacterStates[id].Base = 1;
  CharacterProfiles[22].Kind = 3;
  CharacterProfiles[22].PersonalId = kTemplate;
  // Member 21 is stationary and has DownCount 4; the release resets both.
  CharacterStates[21].Stationary = 1;
  CharacterStates[21].DownCount = 4;

  // Releasing 21 from the exploring division moves 22 and 23 one slot up. Member 21 then
  // recuperates for 5 turns at base 1's cell, with Life 0 and status 4.
  ReleaseCharacter(21);
  EXPECT_EQ(Divisions[4].Members[1], 22);
  EXPECT_EQ(Divisions[4].Members[2], 23);
  EXPECT_EQ(CharacterStates[23].DivisionSlot, 2);
  EXPECT_EQ(CharacterStates[21].Status, 4);
  EXPECT_EQ(CharacterStates[21].RecuperationTurns, 5);
  EXPECT_EQ(CharacterStates[21].Life, 0);
  EXPECT_EQ(CharacterStates[21].Cell, 300);
  EXPECT_EQ(CharacterStates[21].Division, 0);
  EXPECT_EQ(CharacterStates[21].Stationary, 0);
  EXPECT_EQ(CharacterStates[21].DownCount, 0);
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();

  // A common of the player's dies; its slot was taken over, nobody else leaves.
  ReleaseCharacter(22);
  EXPECT_EQ(CharacterProfiles[22].PersonalId, 0);
  // PlayStatistics[6] counts the common's death, going from 0 to 1.
  EXPECT_EQ(ScenarioState.PlayStatistics[6], 1);
  EXPECT_EQ(Divisions[4].Members[1], 23);
  EXPECT_EQ(CharacterStates[23].Division, 4);
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();

  // In the quest mode the leader stands by, refilled, and the party ends.
  ScenarioState.QuestMode = 1;
  ScenarioState.OperatedParty = 4;
  // Hp 3 is refilled to MaxHp 80 and Life to 2. The remaining member 23 loses the division.
  CharacterStates[20].MaxHp = 80;
  CharacterStates[20].Hp = 3;
  ReleaseCharacter(20);
  EXPECT_EQ(Divisions[4].Members[0], 0);
  EXPECT_EQ(ScenarioState.OperatedParty, 0);
  EXPECT_EQ(CharacterStates[20].Status, 1);
  EXPECT_EQ(CharacterStates[20].Life, 2);
  EXPECT_EQ(CharacterStates[20].Hp, 80);
  EXPECT_EQ(CharacterStates[23].Division, 0);
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterOpsTest, ReleasingABaselessLeaderLeavesHisRowFree) {
  MakeUnique(20);
  MakeDivision(4, 20, {21});
  CharacterStates[20].Base = 0;
  CharacterStates[21].Base = 0;
  // Without a base, the leader's row and member 21's row are both freed outright rather than left
  // recuperating.
  ReleaseCharacter(20);
  EXPECT_EQ(CharacterProfiles[20].PersonalId, 0);
  EXPECT_EQ(CharacterStates[20].Status, 0) << "no ghost left in the freed row";
  EXPECT_EQ(CharacterStates[20].RecuperationTurns, 0);
  EXPECT_EQ(CharacterProfiles[21].PersonalId, 0);
  EXPECT_EQ(FindFreeCharacterSlot(), 1);
  EXPECT_WORLD_VALID();
}

TEST_F(CharacterOpsTest, PlaceAtRandomBase) {
  Countries[2].Sovereign = 99;  // existing countries hold the bases
  Countries[3].Sovereign = 98;
  MakeUnique(20);
  CharacterStates[20].Country = 2;
  CharacterStates[20].Cell = 0;
  // No town or castle of the country: placed nowhere.
  Bases[3] = {};
  // Base 3 of country 2 stands on a field, which does not count. Setting terrain 8, a town, below
  // makes it count.
  Bases[3].Cell = 40;
  Bases[3].Owner = 2;
  MapCells[40].Terrain = 1;  // a field, not a town
  EXPECT_EQ(PlaceAtRandomBase(20), 0);
  EXPECT_EQ(CharacterStates[20].Base, 0);
  EXPECT_EQ(CharacterStates[20].Cell, 0);

  // One town: taken, and the division's members follow.
  MapCells[40].Terrain = 8;
  // Division 6 holds a wrong country 9. Placing its leader sets the country to 2 and moves member
  // 21 to the same base and cell.
  MakeDivision(6, 20, {21});
  Divisions[6].Country = 9;
  CharacterStates[21].Cell = 0;
  EXPECT_EQ(PlaceAtRandomBase(20), 3);
  EXPECT_EQ(CharacterStates[20].Base, 3);
  EXPECT_EQ(CharacterStates[20].Cell, 40);
  EXPECT_EQ(Divisions[6].Country, 2);
  EXPECT_EQ(CharacterStates[21].Base, 3);
  EXPECT_EQ(CharacterStates[21].Cell, 40);

  // Several: always one of them; a character with a cell keeps it.
  Bases[5].Cell = 50;
  Bases[5].Owner = 2;
  MapCells[50].Terrain = 10;
  Bases[6].Cell = 60;
  Bases[6].Owner = 3;  // another country's castle
  MapCells[60].Terrain = 10;
  int seen3 = 0, seen5 = 0;
  for (int i = 0; i < 40; i++) {
    int b = PlaceAtRandomBase(20);
    ASSERT_TRUE(b == 3 || b == 5) << b;
    (b == 3 ? seen3 : seen5)++;
  }
  EXPECT_GT(seen3, 0);
  EXPECT_GT(seen5, 0);
  // The leader's cell stays 40 even on the draws that pick base 5.
  EXPECT_EQ(CharacterStates[20].Cell, 40);
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// A character, his class, his items and skills, his country and its base
// with every value at one int32 limit, as a damaged scenario or save holds
// them: the recalculation and the recount saturate in place of overflowing.
TEST_F(CharacterOpsTest, ValuesAtTheInt32LimitsSaturate) {
  for (int32_t limit : {INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(limit);
    // Each limit starts from a fresh world, master rows included, because the previous pass left
    // its limit in them.
    ResetWorldForTest();
    SetUpMasterRows();
    int sovereign = MakeUnique(41);
    int id = MakeUnique(40);
    CharacterProfile& p = CharacterProfiles[id];
    // Every input of the stat sums sits at the limit: base, growth, level, class multiplier, skill
    // bonus, and each item word set below.
    for (int i = 0; i < 8; i++) (&p.BaseHp)[i] = (&p.GrowthHp)[i] = limit;
    p.Karma = limit;
    p.Kind = 2;
    p.EquippedSkills[0] = 13;
    SkillDefinitions[13].BonusAmount = limit;
    CharacterState& s = CharacterStates[id];
    s.Level = limit;
    s.Hp = s.Ap = limit;
    ClassDefinitions[kPlain].CostFactor = limit;
    for (int i = 0; i < 8; i++) ClassDefinitions[kPlain].StatMultipliers[i] = limit;
    // Every word of each used item record is set to the limit. ItemId and Skill are then set back
    // to 5 and 13, so each slot names item 5 and skill 13.
    for (int slot = 0; slot < kCharacterUsedItemSlots; slot++) {
      ItemRecord& item = CharacterEquipmentSets[id].Slots[slot];
      int32_t* words = &item.ItemId;
      for (int w = 0; w < kItemRecordCopiedBytes / 4; w++) words[w] = limit;
      item.ItemId = 5;
      item.Skill = 13;
    }
    // The sovereign and the character share country 1, whose Prestige and whose town at cell 5
    // with its Wealth are at the limit, so the recount works on limit values too.
    for (int c : {sovereign, id}) CharacterStates[c].Country = 1;
    Countries[1].Sovereign = sovereign;
    Countries[1].Prestige = limit;
    Bases[1].Owner = 1;
    Bases[1].Cell = 5;
    Bases[1].Wealth = limit;
    MapCells[5].Terrain = 8;  // a town

    RecalculateCharacter(id, 1);
    RecountCountryResources(0);

    const int32_t six[6] = {s.Str, s.Vit, s.Dex, s.Agi, s.Mag, s.Com};
    for (int32_t v : six) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 999);
    }
    EXPECT_GE(s.MaxHp, 0);
    EXPECT_LE(s.Hp, s.MaxHp);
    // Only at INT32_MAX are cost, upkeep and income expected to pin at the top. At INT32_MIN only
    // the ranges are checked.
    if (limit == INT32_MAX) {
      EXPECT_EQ(s.Cost, INT32_MAX);
      EXPECT_EQ(Countries[1].Upkeep, INT32_MAX);
      EXPECT_EQ(Countries[1].Income, INT32_MAX);
    }
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

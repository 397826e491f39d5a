// The personnel rules shared by the player's commands and the computer's
// turn: organising commons, recruiting, reorganising, training and
// delegating bases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/character_ops.h"
#include "roster/roster_rules.h"
#include "strategy/organise.h"
#include "strategy/recruit.h"
#include "strategy/reserve_storage.h"
#include "strategy/training.h"
#include "tests/strategy/economy_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Fixture over the economy world that gathers notices in notices_ instead of showing them. It
// defines class 1 with every stat multiplier and the cost factor at 100, items 20 to 22 with their
// material counts, and common types 1 Spear (level 1, cost 400, items 20 and 21), 2 Knight (level
// 3, cost 2000, item 20) and 3 Guard (level 1, cost 100, no items). Type 1 thus needs 4 of
// material 5 and 2 of material 7, and type 2 needs 3 of material 5 and 2 of material 7.
class PersonnelTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    notices_.clear();
    // notices_ is static, so the lambda reaches it without a capture; SetUp empties it for each
    // test.
    NoticeHook = [](const char* text) { notices_.push_back(text); };
    ClassDefinitions[1] = ClassDefinition{};
    for (int i = 0; i < 8; i++) ClassDefinitions[1].StatMultipliers[i] = 100;
    ClassDefinitions[1].CostFactor = 100;
    // Item 20: a sword of 3 of material 5 and 2 of material 7; item 21 a
    // shield of 1 of material 5.
    DefineItem(20, 1, 1, 100);
    ItemDefinitions[20].Materials[0] = 5;
    ItemDefinitions[20].MaterialCounts[0] = 3;
    ItemDefinitions[20].Materials[1] = 7;
    ItemDefinitions[20].MaterialCounts[1] = 2;
    DefineItem(21, 10, 1, 100);
    ItemDefinitions[21].Materials[0] = 5;
    ItemDefinitions[21].MaterialCounts[0] = 1;
    DefineItem(22, 13, 1, 100);  // a tool that stays in a slot
    DefineType(1, "Spear", 1, 400, {20, 21});
    DefineType(2, "Knight", 3, 2000, {20});
    DefineType(3, "Guard", 1, 100, {});
    RecountCountryResources(1);
  }
  // Resets the template before filling it, so nothing from an earlier definition of the same id
  // survives. BaseHp is 100 + id and BaseStr is 10 × id, so types 1, 2, 4 and 5 have Str 10, 20,
  // 40 and 50, the order the Str sort expects. Items fill equipment slots from 0 upward.
  static void DefineType(int id, const char* name, int level, int cost,
                         std::initializer_list<int> items) {
    CommonTemplate& t = CommonTemplates[id];
    t = CommonTemplate{};
    t.BaseLevel = level;
    t.Class = 1;
    t.Cost = cost;
    t.BaseHp = 100 + id;
    t.BaseAp = 20;
    t.BaseStr = 10 * id;
    int slot = 0;
    for (int item : items) t.Equipment[slot++] = item;
    SetFieldText(CommonTemplateNames[id].Text, sizeof(NameText), name);
  }
  // Sets every material word of the country's stock to one amount; tests then lower single
  // materials to make them short.
  static void GiveMaterials(int country, int amount) {
    for (int m = 0; m < kMaterialPriceWords; m++) MaterialStocks[country].Amounts[m] = amount;
  }
  static std::vector<std::string> notices_;
};
std::vector<std::string> PersonnelTest::notices_;

// ------------------------------------------------------------ organising

TEST_F(PersonnelTest, CanOrganiseClassReadsTechnologyRequirementsAndMaterials) {
  struct Case {
    const char* what;
    int quest, techField, requiredTech, notOrganisable, requiredStat, requiredSkill, material5;
    int want;
  };
  // want is 1 when the type can be organised now, 2 when only the stock is short, and 0 when it is
  // barred. Type 1 takes 3 of material 5 for item 20 and 1 for item 21, so 4 is enough and 3 gives
  // 2.
  const Case cases[] = {
      {"plain, stock enough", 0, 0, 0, 0, 0, 0, 4, 1},
      {"one short of material 5", 0, 0, 0, 0, 0, 0, 3, 2},
      {"quest mode", 1, 0, 0, 0, 0, 0, 4, 0},
      {"technology 3 asked, 2 held", 0, 2, 3, 0, 0, 0, 4, 0},
      {"technology 2 asked, 2 held", 0, 2, 2, 0, 0, 0, 4, 1},
      {"never organisable", 0, 0, 0, 1, 0, 0, 4, 0},
      {"Vit 150 asked, sovereign has Vit 149", 0, 0, 0, 0, 150, 0, 4, 0},
      {"Str 50 asked, sovereign has 60", 0, 0, 0, 0, 50, 0, 4, 1},
      {"skill 9 nobody has", 0, 0, 0, 0, 0, 9, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState.QuestMode = c.quest;
    // The country holds technology 2 in the case's field, so a requirement of 3 there fails and
    // one of 2 passes.
    Countries[1].TechLevels[c.techField] = 2;
    CommonTemplate& t = CommonTemplates[1];
    t.RequiredTechLevels[c.techField] = c.requiredTech;
    t.NotOrganisable = c.notOrganisable;
    t.RequiredStat = c.requiredStat;
    t.RequiredSkill = c.requiredSkill;
    // The sovereign's Vit 149 and Str 60 decide the two stat cases: 150 reads Vit and fails by
    // one, and 50 reads Str and passes.
    CharacterStates[1].Vit = 149;
    CharacterStates[1].Str = 60;
    GiveMaterials(1, 10);
    MaterialStocks[1].Amounts[5] = c.material5;
    EXPECT_EQ(CanOrganiseClass(1, 1), c.want);
    // Most cases share field 0, so the requirement is cleared before the next case sets its own.
    t.RequiredTechLevels[c.techField] = 0;
  }
  ScenarioState.QuestMode = 0;
}

TEST_F(PersonnelTest, HasRequiredCharacterPicksTheStatByHundredsAndSkipsCommons) {
  struct Case {
    const char* what;
    int kind, str, vit, com, value, want;
  };
  // value picks a stat by its hundreds: 50 reads Str, 150 reads Vit and 599 reads Com. 600 names
  // no stat, so even 999 in every stat fails. Kind 3 is a common and never counts.
  const Case cases[] = {
      {"no requirement", 0, 0, 0, 0, 0, 1},
      {"150 met by Vit 150", 0, 0, 150, 0, 150, 1},
      {"150 not met by Str 150", 0, 150, 0, 0, 150, 0},
      {"50 met by Str 50", 0, 50, 0, 0, 50, 1},
      {"599 met by Com 599", 0, 0, 0, 599, 599, 1},
      {"a common never qualifies", 3, 0, 200, 0, 150, 0},
      {"600 names no stat", 0, 999, 999, 999, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddCharacter(30, 1, 1, 1);
    CharacterProfiles[30].Kind = c.kind;
    CharacterStates[30].Str = c.str;
    CharacterStates[30].Vit = c.vit;
    CharacterStates[30].Com = c.com;
    EXPECT_EQ(HasRequiredCharacter(1, c.value, 0), c.want);
    // The other country's characters never count.
    EXPECT_EQ(HasRequiredCharacter(2, c.value, 0), c.value == 0 ? 1 : 0);
    // Clears character 30 so the next case adds it fresh.
    ResetCharacterRow(30);
  }
}

TEST_F(PersonnelTest, CreateCommonsPaysSlotsZeroToThreeForTheCommonsMade) {
  // Slot 4 carries an item with material 7 that the price leaves out.
  CommonTemplates[1].Equipment[4] = 20;
  GiveMaterials(2, 100);
  Countries[2].Fund = 5000;
  int before = Countries[2].CharacterCount;
  const int base = CharacterStates[Countries[2].Sovereign].Base;
  ASSERT_GT(base, 0);
  // A copy of the base taken before the call, so its counts can be compared afterwards.
  const Base inBase = Bases[base];
  int frames = GetHeadlessFrameCount();
  // Three type 1 commons for country 2, with no frame drawn. Materials come only from slots 0 to
  // 3: items 20 and 21 take 3 × (3 + 1) = 12 of material 5 and 3 × 2 = 6 of material 7, and the
  // slot-4 sword adds nothing. The fund pays 3 × 400.
  int last = CreateCommons(2, 1, 0, 3);
  EXPECT_EQ(GetHeadlessFrameCount(), frames);
  ASSERT_GT(last, 0);
  EXPECT_EQ(CharacterStates[last].Base, 2);  // the sovereign's base
  EXPECT_EQ(CharacterStates[last].Cell, Bases[2].Cell);
  EXPECT_EQ(CharacterStates[last].Status, 1);
  EXPECT_EQ(CharacterStates[last].Country, 2);
  EXPECT_EQ(MaterialStocks[2].Amounts[5], 100 - 3 * (3 + 1));
  EXPECT_EQ(MaterialStocks[2].Amounts[7], 100 - 3 * 2);
  EXPECT_EQ(Countries[2].Fund, 5000 - 3 * 400);
  EXPECT_EQ(Countries[2].CharacterCount, before + 3);
  // The base counts its three new free commons at once.
  EXPECT_EQ(Bases[base].CharacterCount, inBase.CharacterCount + 3);
  EXPECT_EQ(Bases[base].FreeCharacterCount, inBase.FreeCharacterCount + 3);
  EXPECT_EQ(Bases[base].HomeCharacterCount, inBase.HomeCharacterCount + 3);
  EXPECT_EQ(Bases[base].DivisionCount, inBase.DivisionCount);
  // The computer's country: nothing shown or heard.
  EXPECT_EQ(SoundsPlayed(), 0);
  EXPECT_TRUE(notices_.empty());
  EXPECT_WORLD_VALID();
}

TEST_F(PersonnelTest, CreateCommonsWithoutRoomPaysNothing) {
  // Every id taken but one: only one common is made and paid.
  for (int id = 3; id <= kMaxCharacterId; id++) AddCharacter(id, 0, 0, 1);
  // Id 1800 is left as the single free id, so a call asking for three commons makes only that one
  // and pays 400 and 4 of material 5 once.
  ResetCharacterRow(1800);
  GiveMaterials(2, 100);
  Countries[2].Fund = 5000;
  int before = Countries[2].CharacterCount;
  int last = CreateCommons(2, 1, 2, 3);
  EXPECT_EQ(last, 1800);
  EXPECT_EQ(Countries[2].Fund, 5000 - 400);
  EXPECT_EQ(MaterialStocks[2].Amounts[5], 100 - 4);
  EXPECT_EQ(Countries[2].CharacterCount, before + 1);
  // No base (the sovereign has none): nothing happens.
  CharacterStates[2].Base = 0;
  // Id 1801 is freed so that the zero result comes from the missing base, not from a lack of ids;
  // its empty profile shows no common was written.
  ResetCharacterRow(1801);
  EXPECT_EQ(CreateCommons(2, 1, 0, 1), 0);
  EXPECT_EQ(Countries[2].Fund, 5000 - 400);
  EXPECT_EQ(CharacterProfiles[1801].PersonalId, 0);
}

TEST_F(PersonnelTest, UpdateOrganisableClassesTellsEachTypeOncePerGame) {
  // Clearing the table makes every type count as never announced.
  std::memset(OrganisableClasses, 0, sizeof OrganisableClasses);
  GiveMaterials(1, 10);
  CommonTemplates[3].MonsterValues[0] = 1;  // a monster type: never announced
  // Each notice is heard once (sound effect 3) and closed by a left click.
  SetHeadlessScript(Script("frames 5\nclick 400 300\nframes 10\nclick 400 300\nframes 10\n"));
  // Argument 0 shows the notices: types 1 and 2 each ring once and wait for a click, and type 3 is
  // passed over as a monster.
  UpdateOrganisableClasses(0);
  EXPECT_EQ(SoundsPlayed(), 2);  // types 1 and 2
  EXPECT_EQ(OrganisableClasses[1], 1);
  EXPECT_EQ(OrganisableClasses[2], 1);
  EXPECT_EQ(OrganisableClasses[3], 0);
  // Unorganisable, then organisable again: no second notice.
  CommonTemplates[1].NotOrganisable = 1;
  UpdateOrganisableClasses(0);
  CommonTemplates[1].NotOrganisable = 0;
  // The flag stays 1 while the type is unorganisable, so making it organisable again announces
  // nothing.
  UpdateOrganisableClasses(0);
  EXPECT_EQ(SoundsPlayed(), 2);
  EXPECT_EQ(OrganisableClasses[1], 1);
  // A right click on the first of three skips the others, which are marked.
  for (int id : {4, 5, 6}) DefineType(id, "Archer", 2, 300, {});
  // Only one sound plays, because the right click on the first notice ends the run; types 5 and 6
  // are still marked.
  SetHeadlessScript(Script("frames 5\nrclick 400 300\nframes 10\n"));
  UpdateOrganisableClasses(0);
  EXPECT_EQ(SoundsPlayed(), 3);
  for (int id : {4, 5, 6}) EXPECT_EQ(OrganisableClasses[id], 1) << id;
  // Quiet marks without a notice; the quest mode marks nothing.
  DefineType(7, "Monk", 2, 300, {});
  UpdateOrganisableClasses(1);
  EXPECT_EQ(OrganisableClasses[7], 1);
  DefineType(8, "Monk", 2, 300, {});
  ScenarioState.QuestMode = 1;
  UpdateOrganisableClasses(0);
  EXPECT_EQ(OrganisableClasses[8], 0);
  EXPECT_EQ(SoundsPlayed(), 3);
  ScenarioState.QuestMode = 0;
}

TEST_F(PersonnelTest, OrganiseListStatesAndSorting) {
  GiveMaterials(1, 10);
  MaterialStocks[1].Amounts[7] = 0;  // type 1 and 2 need material 7
  Countries[1].Fund = 1000;
  // Type 3 is barred, so the list holds four entries: types 1, 2, 4 and 5.
  CommonTemplates[3].NotOrganisable = 1;
  DefineType(4, "Archer", 2, 3000, {});  // money is its only lack
  DefineType(5, "Monk", 2, 300, {});
  // Two Monks are made so that entry 5 shows FreeCount 2; the fund is reset after paying for them.
  CreateCommons(1, 5, 1, 2);
  Countries[1].Fund = 1000;
  RecountCountryResources(1);
  static OrganiseListEntry list[kOrganiseListEntries];
  OrganiseListState state = {};
  state.SortKey = 12;
  // Built with SortKey 12, the list still comes out in id order, so building does not sort.
  BuildOrganiseList(1, list, &state);
  ASSERT_EQ(state.Count, 4);
  EXPECT_EQ(state.LastPage, 0);
  struct Want {
    int type, state, freeCount;
  };
  // State 2 marks the types short of material or money; state 0 marks type 5, which can be
  // organised now.
  const Want built[] = {{1, 2, 0}, {2, 2, 0}, {4, 2, 0}, {5, 0, 2}};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].TemplateId, built[i].type);
    EXPECT_EQ(list[i].State, built[i].state);
    EXPECT_EQ(list[i].FreeCount, built[i].freeCount);
  }
  struct SortCase {
    int key;
    int order[4];
  };
  const SortCase sorts[] = {
      {12, {2, 4, 5, 1}},  // level 3, then the two of 2 in list order, then 1
      {1, {1, 5, 2, 4}},   // names bytewise descending: Spear, Monk, Knight, Archer
      {13, {4, 2, 1, 5}}, {14, {5, 1, 2, 4}}, {4, {5, 4, 2, 1}},  // Str 50, 40, 20, 10
  };
  for (const SortCase& s : sorts) {
    SCOPED_TRACE(s.key);
    // The list is rebuilt before each sort so that every sort starts from id order; the key-12
    // case needs this for its two level-2 types to keep list order.
    BuildOrganiseList(1, list, &state);
    state.SortKey = s.key;
    SortOrganiseList(list, &state);
    for (int i = 0; i < 4; i++) EXPECT_EQ(list[i].TemplateId, s.order[i]);
  }
  EXPECT_WORLD_VALID();
}

// ------------------------------------------------------------ recruiting

TEST_F(PersonnelTest, RecruitListSkipsForeignBasesOffersAndPricesByUpkeep) {
  struct Case {
    const char* what;
    int base, offer, country, status;
    int listed;
  };
  // listed is 1 only for a free character standing by in a castle of country 1, with no offer
  // pending and no country.
  const Case cases[] = {
      {"free in own castle", 1, 0, 0, 1, 1}, {"free in another country's castle", 2, 0, 0, 1, 0},
      {"an offer pending", 1, 1, 0, 1, 0},   {"already the other country's", 1, 0, 2, 1, 0},
      {"not standing by", 1, 0, 0, 2, 0},
  };
  static ListEntry rows[kCharacterListCapacity];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddCharacter(40, c.country, c.base, c.status);
    CharacterStates[40].RecruitOffer = c.offer;
    CharacterStates[40].Cost = 120;
    // Cost 120 prices the row at 1200, ten times the upkeep. The fund of 1199 is one short, so a
    // listed row carries 1 in column 1.
    Countries[1].Fund = 1199;
    BuildRecruitList(1, rows);
    EXPECT_EQ(rows[0][0] == 40, c.listed == 1);
    if (c.listed) {
      EXPECT_EQ(rows[0][3], 1200);
      EXPECT_EQ(rows[0][1], 1);
    }
    ResetCharacterRow(40);
  }
}

TEST_F(PersonnelTest, RecruitUniqueRefusesBelowPrestigeAndBringsOnlyALeadersDivision) {
  struct Case {
    const char* what;
    int prestige, required, ignore, leader;
    int hired;
  };
  // Cost 50 makes the price 500; a refusal leaves the fund at 1000 and raises one notice.
  const Case cases[] = {
      {"prestige one short", 1999, 2000, 0, 1, 0},
      {"prestige enough", 2000, 2000, 0, 1, 1},
      {"world event ignores prestige", 1999, 2000, 1, 1, 1},
      {"a member leaves his division", 2000, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices_.clear();
    AddCharacter(40, 0, 1, 1);
    AddCharacter(41, 0, 1, 1);
    CharacterProfiles[40].RequiredPrestige = c.required;
    CharacterStates[40].Cost = 50;
    // Character 40 leads the division when listed first; otherwise it is the second member.
    if (c.leader) {
      AddDivision(7, 0, {40, 41}, 1, 0);
    } else {
      AddDivision(7, 0, {41, 40}, 1, 0);
    }
    Countries[2].Prestige = c.prestige;
    Countries[2].Fund = 1000;
    EXPECT_EQ(RecruitUnique(2, 40, c.ignore), c.hired);
    EXPECT_EQ(CharacterStates[40].Country, c.hired ? 2 : 0);
    EXPECT_EQ(Countries[2].Fund, c.hired ? 500 : 1000);
    EXPECT_EQ(notices_.size(), c.hired ? 0u : 1u);
    // Only a leader brings the whole division and its other member 41. A member hired alone leaves
    // the division, which keeps 41, and stands by with status 1.
    int divisionFollows = c.hired && c.leader;
    EXPECT_EQ(Divisions[7].Country, divisionFollows ? 2 : 0);
    EXPECT_EQ(CharacterStates[41].Country, divisionFollows ? 2 : 0);
    if (c.hired && !c.leader) {
      EXPECT_EQ(CharacterStates[40].Division, 0);
      EXPECT_EQ(Divisions[7].Members[1], 0);
      EXPECT_EQ(CharacterStates[40].Status, 1);
    }
    EXPECT_WORLD_VALID();
    // Clean-up for the next case: the division is disbanded and its words zeroed, both characters
    // are cleared and the counts are rebuilt.
    DisbandDivision(7);
    std::memset(&Divisions[7], 0, kDivisionClearedWords * 4);
    ResetCharacterRow(40);
    ResetCharacterRow(41);
    RecountCountryResources(1);
  }
}

// ------------------------------------------------------------ reorganising

TEST_F(PersonnelTest, ReorganiseCommonRebuildsTheCharacterAndPaysAQuarter) {
  GiveMaterials(2, 10);
  Countries[2].Fund = 5000;
  // A Guard is made (type 3, cost 100, no items), so the later fund and stock changes come only
  // from the reorganising.
  int id = CreateCommons(2, 3, 2, 1);
  ASSERT_GT(id, 0);
  // A tool in slot 3 stays, the guard's slot 2 item goes.
  std::memcpy(&CharacterEquipmentSets[id].Slots[3], &ItemTemplates[22], kItemRecordCopiedBytes);
  std::memcpy(&CharacterEquipmentSets[id].Slots[2], &ItemTemplates[21], kItemRecordCopiedBytes);
  // Level 9 lies above the Knight's base level of 3 and drops to it, while Exp 77 is kept.
  CharacterStates[id].Level = 9;
  CharacterStates[id].Exp = 77;
  CommonTemplates[2].Skills[0] = 4;
  SkillDefinitions[4] = SkillDefinition{};
  CharacterSkillSets[id].Acquired[6] = 1;
  int frames = GetHeadlessFrameCount();
  // Reorganising into type 2 pays a quarter of its 2000 cost, 500, plus 3 of material 5 and 2 of
  // material 7 for item 20. BaseStr becomes 20 (10 × 2), the acquired skills give way to the
  // template's skill 4, the slots follow the template except for the tool in slot 3, and HP is
  // refilled.
  ReorganiseCommon(2, id, 2);
  EXPECT_EQ(GetHeadlessFrameCount(), frames);
  const CharacterProfile& p = CharacterProfiles[id];
  const CharacterState& s = CharacterStates[id];
  EXPECT_STREQ(CharacterNames[id].Text, "Knight");
  EXPECT_EQ(p.PersonalId, 2);
  EXPECT_EQ(s.Level, 3);  // lower than before
  EXPECT_EQ(s.Exp, 77);
  EXPECT_EQ(p.GrowthHp, 1580);
  EXPECT_EQ(p.GrowthStr, 50);
  EXPECT_EQ(p.BaseStr, 20);
  EXPECT_EQ(CharacterSkillSets[id].Acquired[6], 0);
  EXPECT_EQ(CharacterSkillSets[id].Acquired[4], 1);
  EXPECT_EQ(CharacterEquipmentSets[id].Slots[0].ItemId, 20);
  EXPECT_EQ(CharacterEquipmentSets[id].Slots[2].ItemId, 0);
  EXPECT_EQ(CharacterEquipmentSets[id].Slots[3].ItemId, 22);
  EXPECT_EQ(Countries[2].Fund, 5000 - 100 - 2000 / 4);
  EXPECT_EQ(MaterialStocks[2].Amounts[5], 10 - 3);
  EXPECT_EQ(MaterialStocks[2].Amounts[7], 10 - 2);
  EXPECT_EQ(s.Hp, s.MaxHp);
  EXPECT_EQ(SoundsPlayed(), 0);
  EXPECT_WORLD_VALID();
  // An id below 1 changes nothing.
  ReorganiseCommon(2, 0, 2);
  EXPECT_EQ(Countries[2].Fund, 5000 - 100 - 500);
}

TEST_F(PersonnelTest, ReorganiseAllTakesOnlyHigherUpgradesAndReportsLack) {
  struct Case {
    const char* what;
    int up0, up1, fund, material7;
    int wantType, lack, done;
  };
  // Type 3 (level 1) upgrades into 1 (level 1), 2 (level 3) or 4 (level 2, cost 400).
  const Case cases[] = {
      {"equal level is never taken", 1, 0, 5000, 10, 3, 0, 0},
      {"first lacks material, second taken", 2, 4, 5000, 0, 4, 1, 1},
      {"first lacks money, nothing else", 2, 0, 499, 10, 3, 1, 0},
      {"first taken", 2, 4, 5000, 10, 2, 0, 1},
  };
  // Type 4 costs 400, so its quarter is 100 and it needs no material; type 2's quarter is 500, so
  // a fund of 499 is one short.
  DefineType(4, "Archer", 2, 400, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GiveMaterials(2, 10);
    Countries[2].Fund = 5000;
    // Each case makes one new Guard at a fund of 5000 before the case's fund and material 7 are
    // set.
    int id = CreateCommons(2, 3, 2, 1);
    ASSERT_GT(id, 0);
    CommonTemplates[3].Upgrades[0] = c.up0;
    CommonTemplates[3].Upgrades[1] = c.up1;
    Countries[2].Fund = c.fund;
    MaterialStocks[2].Amounts[7] = c.material7;
    int lack = -1, done = -1;
    // lack comes back 1 when an upgrade was passed over for money or material; done comes back 1
    // when one was taken.
    ReorganiseAllCommonsOf(2, &lack, &done);
    EXPECT_EQ(CharacterProfiles[id].PersonalId, c.wantType);
    EXPECT_EQ(lack, c.lack);
    EXPECT_EQ(done, c.done);
    RecountCountryResources(1);
    EXPECT_WORLD_VALID();
    // The Guard is deleted so that the next case starts without it.
    DeleteCharacter(id);
    RecountCountryResources(1);
  }
}

// ------------------------------------------------------------ training

TEST_F(PersonnelTest, TrainingCapFollowsTheTechnologyPoints) {
  struct Case {
    int points, level, cap, can;
  };
  // Points are split over fields 0 and 1. The cap is 3 below 45000, 4 from 45000 and 5 from 85000,
  // and it stops at 15. can is 1 only when the level is under the cap.
  const Case cases[] = {
      {44999, 3, 3, 0}, {45000, 3, 4, 1},    {45000, 4, 4, 0},
      {85000, 4, 5, 1}, {495000, 14, 15, 1}, {2000000, 15, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    Countries[2].TechPoints[0] = c.points / 5;
    Countries[2].TechPoints[1] = c.points - c.points / 5;
    AddCharacter(40, 2, 2, 1);
    CharacterStates[40].Level = c.level;
    // A fund of 0 still allows training: the computer's country pays nothing, and the cost comes
    // back 0.
    Countries[2].Fund = 0;
    EXPECT_EQ(GetTrainingLevelCap(2), c.cap);
    int cost = -1;
    EXPECT_EQ(GetTrainingCost(40, &cost), c.can);
    EXPECT_EQ(cost, 0);  // the computer trains for nothing
    ResetCharacterRow(40);
  }
}

TEST_F(PersonnelTest, TrainingPriceIsTheUpkeepOfAnOrdinaryCharacterAndChangesNoRecord) {
  // 99000 in each of the five fields keeps the cap from stopping the level-5 training below.
  for (int f = 0; f < 5; f++) Countries[1].TechPoints[f] = 99000;
  // The sovereign and his twin who is no sovereign and has Karma 0.
  for (int id : {1, 41}) {
    if (id == 41) AddCharacter(41, 1, 1, 1);
    CharacterProfiles[id].BaseHp = 300;
    CharacterProfiles[id].GrowthHp = 1000;
    CharacterProfiles[id].BaseStr = 40;
    CharacterStates[id].Class = 1;
    CharacterStates[id].Level = 5;
  }
  // Only Karma and the sovereign role tell the two characters apart.
  CharacterProfiles[1].Karma = 30;
  RecalculateCharacter(41, 1);
  RecalculateCharacter(1, 1);
  RecountCountryResources(1);
  CharacterStates[1].Hp = 7;
  int upkeep = CharacterStates[41].Cost;
  ASSERT_GT(upkeep, 0);
  // The sovereign's own upkeep is 0, so the price is taken from the twin's: 15 times an ordinary
  // character's upkeep.
  ASSERT_EQ(CharacterStates[1].Cost, 0);
  Countries[1].Fund = upkeep * 15;
  CharacterState before = CharacterStates[1];
  CharacterProfile profileBefore = CharacterProfiles[1];
  int cost = 0;
  EXPECT_EQ(GetTrainingCost(1, &cost), 1);
  EXPECT_EQ(cost, upkeep * 15);
  // GetTrainingCost leaves both records byte for byte as they were.
  EXPECT_EQ(std::memcmp(&before, &CharacterStates[1], sizeof before), 0);
  EXPECT_EQ(std::memcmp(&profileBefore, &CharacterProfiles[1], sizeof profileBefore), 0);
  EXPECT_EQ(Countries[1].Sovereign, 1);
  // One short of the price: not now.
  Countries[1].Fund = upkeep * 15 - 1;
  EXPECT_EQ(GetTrainingCost(1, &cost), 0);
  Countries[1].Fund = upkeep * 15;
  // Training raises the level by one, clears Exp and raises MaxHp without refilling HP. It takes
  // the whole fund of 15 × upkeep and plays one sound.
  EXPECT_EQ(TrainCharacter(1), 1);
  EXPECT_EQ(CharacterStates[1].Level, 6);
  EXPECT_EQ(CharacterStates[1].Exp, 0);
  EXPECT_EQ(CharacterStates[1].Hp, 7);  // not refilled
  EXPECT_GT(CharacterStates[1].MaxHp, before.MaxHp);
  EXPECT_EQ(Countries[1].Fund, 0);
  EXPECT_EQ(SoundsPlayed(), 1);
  EXPECT_WORLD_VALID();
}

// ------------------------------------------------------------ delegation

TEST_F(PersonnelTest, DelegationCyclesAndSkipsDungeons) {
  AddBase(5, 1, 15);  // a dungeon entrance
  AddBase(6, 1, 10);
  // Base 1 is country 1's castle and can be delegated; the dungeon entrance and base 2, which
  // belongs to country 2, cannot.
  EXPECT_EQ(IsDelegableBase(1, 1), 1);
  EXPECT_EQ(IsDelegableBase(5, 1), 0);
  EXPECT_EQ(IsDelegableBase(2, 1), 0);
  // Each step moves the delegation on by one and wraps from 2 back to 0.
  const int want[] = {1, 2, 0, 1};
  for (int w : want) {
    StepBaseDelegation(6);
    EXPECT_EQ(Bases[6].Delegation, w);
  }
}

}  // namespace

namespace {

// ------------------------------------------------------------ reserve storage

TEST_F(PersonnelTest, ReserveMovesWholeItemsIntoTheFirstFreeSlot) {
  Store(kReserveStorehouse, 21, 5);
  // Emptying slot 4 leaves it the first free reserve slot, where the moved sword lands.
  ClearItem(&StorehouseItemNames[kReserveStorehouse].Names[4],
            &Storehouses[kReserveStorehouse].Slots[4]);
  Store(1, 20, 1);
  ItemRecord& sword = Storehouses[1].Slots[0];
  sword.AtDfUpgrades = 3;
  sword.ExclusiveOwner = 7;
  sword.Granted = 1;
  // The whole record must arrive unchanged, with its upgrades, owner and granted flag, and the
  // name travels with it.
  ItemRecord before = sword;
  ASSERT_EQ(MoveStorehouseItem(0, 1, kReserveStorehouse), 1);
  const ItemRecord& moved = Storehouses[kReserveStorehouse].Slots[4];
  EXPECT_EQ(std::memcmp(&moved, &before, kItemRecordCopiedBytes), 0);
  EXPECT_STREQ(StorehouseItemNames[kReserveStorehouse].Names[4].Text, "I20");
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, 0);
  // A full destination: the notice, nothing moves.
  FillStorehouse(1, 21, 0);
  notices_.clear();
  EXPECT_EQ(MoveStorehouseItem(4, kReserveStorehouse, 1), 0);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], "倉庫に空きがありません。");
  EXPECT_EQ(Storehouses[kReserveStorehouse].Slots[4].ItemId, 20);
  // Bad rows and empty slots move nothing.
  EXPECT_EQ(MoveStorehouseItem(4, kReserveStorehouse, 0), 0);
  EXPECT_EQ(MoveStorehouseItem(99, kReserveStorehouse, 2), 0);
  EXPECT_EQ(MoveStorehouseItem(-1, kReserveStorehouse, 2), 0);
  EXPECT_WORLD_VALID();
}

TEST_F(PersonnelTest, ReserveListsPageBy32) {
  // 33 items are one more than a page of 32.
  Store(1, 20, 33);
  static ListEntry countryList[kItemListCapacity], reserveList[kItemListCapacity];
  ListState countryState = {}, reserveState = {};
  BuildReserveLists(1, countryList, reserveList, &countryState, &reserveState);
  // Words[1] is 1 for the country list, which has a second page, and 0 for the empty reserve.
  EXPECT_EQ(countryState.Words[1], 1);
  EXPECT_EQ(reserveState.Words[1], 0);
  EXPECT_EQ(CountListEntries(countryList, kItemListCapacity), 33);
  EXPECT_EQ(reserveList[0][0], 0);
  // The country list is set to its second page before its 33rd item, row 32, moves out. With 32
  // left there is no second page, so the page falls back to 0.
  countryState.Words[0] = 1;
  ASSERT_EQ(MoveStorehouseItem(32, 1, kReserveStorehouse), 1);
  BuildReserveLists(1, countryList, reserveList, &countryState, &reserveState);
  EXPECT_EQ(countryState.Words[1], 0);
  EXPECT_EQ(countryState.Words[0], 0);
  // Column 4 of a reserve row names the reserve storehouse.
  EXPECT_EQ(reserveList[0][4], kReserveStorehouse);
}

// ------------------------------------------------------------ joining

TEST_F(PersonnelTest, JoinCostCountsUpkeepAndEquipment) {
  SkillDefinitions[3].Worth = 7;  // 3 counted
  ArtDefinitions[5].Rank = 9;     // 4 counted
  struct Case {
    const char* what;
    int at, df, md, sd, skill, art;
    int want;
  };
  // want adds ten times the upkeep of 50, that is 500, to the worth of the sword's values as the
  // case names spell out.
  const Case cases[] = {
      {"upkeep only", 0, 0, 0, 0, 0, 0, 500 + 10 * 20},  // the sword's At 20 from its template
      {"every value", 5, 6, 7, 2, 3, 5, 500 + 50 + 60 + 70 + 60 + 300 + 400},
      {"an art id past the table", 0, 0, 0, 0, 0, 99999, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddCharacter(40, 1, 1, 1);
    CharacterStates[40].Cost = 50;
    std::memcpy(&CharacterEquipmentSets[40].Slots[1], &ItemTemplates[20], kItemRecordCopiedBytes);
    ItemRecord& r = CharacterEquipmentSets[40].Slots[1];
    // The all-zero case keeps the template's values, including At 20. Any other case writes all
    // six, zeros included, so the art case clears At and costs only the upkeep.
    if (c.at || c.df || c.md || c.sd || c.skill || c.art) {
      r.At = c.at;
      r.Df = c.df;
      r.MD = c.md;
      r.SD = c.sd;
      r.Skill = c.skill;
      r.Art = c.art;
    }
    EXPECT_EQ(GetJoinCost(40), c.want);
    ResetCharacterRow(40);
  }
}

TEST_F(PersonnelTest, JoiningCopiesTheEntryOnceAndGreysWhatIsInPlay) {
  for (int entry : {200, 201}) {
    // Two registry entries of kind 2 at level 4 and class 1. Only entry 200 has a registered
    // class, 2, which the joined character takes.
    RegistryProfiles[entry] = CharacterProfile{};
    RegistryProfiles[entry].PersonalId = 50 + entry;
    RegistryProfiles[entry].Kind = 2;
    RegistryProfiles[entry].StartLevel = 4;
    RegistryProfiles[entry].StartClass = 1;
    RegistryProfiles[entry].RegisteredClass = entry == 200 ? 2 : 0;
    RegistryProfiles[entry].CreatedAt[0] = 2026;
    RegistryProfiles[entry].BaseHp = 200;
    SetFieldText(RegistryNames[entry].Text, sizeof RegistryNames[entry].Text, "登録");
  }
  // Class 2 copies class 1, so the registered class has multipliers and a cost factor.
  ClassDefinitions[2] = ClassDefinitions[1];
  Countries[1].Fund = 100000;
  static ListEntry rows[kCharacterListCapacity];
  BuildJoinList(rows);
  // Join rows point at work slots from kFirstJoinWorkSlot, one per entry, and the list ends with a
  // zero id. Column 1 is 0 while an entry can join.
  ASSERT_EQ(rows[0][0], kFirstJoinWorkSlot);
  ASSERT_EQ(rows[1][0], kFirstJoinWorkSlot + 1);
  EXPECT_EQ(rows[2][0], 0);
  EXPECT_EQ(rows[0][1], 0);
  // Joining puts the work slot's character into a free id below the work slots, pays from the
  // fund, fills HP, counts a guest and then clears the work slots.
  int id = JoinRegisteredCharacter(kFirstJoinWorkSlot);
  ASSERT_GT(id, 0);
  ASSERT_LT(id, kFirstJoinWorkSlot);
  const CharacterState& s = CharacterStates[id];
  EXPECT_EQ(s.Country, 1);
  EXPECT_EQ(s.Base, 1);
  EXPECT_EQ(s.Level, 4);
  EXPECT_EQ(s.Class, 2);  // the registered class
  EXPECT_EQ(s.Hp, s.MaxHp);
  EXPECT_GT(s.MaxHp, 0);
  EXPECT_LT(Countries[1].Fund, 100000);
  EXPECT_EQ(CharacterProfiles[kFirstJoinWorkSlot].PersonalId, 0);  // work slots cleared
  EXPECT_EQ(Countries[1].GuestCount, 1);
  // Entry 200 is in play now: greyed; entry 201 one short of its price: greyed.
  BuildJoinList(rows);
  EXPECT_EQ(rows[0][1], 1);
  // Column 3 is the price, so a fund one under it greys entry 201.
  Countries[1].Fund = rows[1][3] - 1;
  BuildJoinList(rows);
  EXPECT_EQ(rows[1][1], 1);
  ClearJoinWorkSlots();
  EXPECT_WORLD_VALID();
  // No free id: nobody joins, row 0 stays empty.
  for (int free = 2; free < kFirstJoinWorkSlot; free++) {
    if (CharacterProfiles[free].PersonalId == 0) AddCharacter(free, 0, 0, 1);
  }
  BuildJoinList(rows);
  int fund = Countries[1].Fund;
  // Row 1, entry 201, is used because entry 200 is already in play. The join returns 0, keeps the
  // fund and writes nothing to id 0.
  EXPECT_EQ(JoinRegisteredCharacter(rows[1][0]), 0);
  EXPECT_EQ(Countries[1].Fund, fund);
  EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
  ClearJoinWorkSlots();
}

}  // namespace

// The data set's arts used outside battle: their kinds and timing, and that
// play reaches them: band commons and uniques whose skills grant healing and
// map arts, consumables carrying a map art, the regeneration skills.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/master_data.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/world.h"

namespace {

// An art group: a name for the trace, the art ids, and the Kind each of its arts must have.
struct ArtGroup {
  const char* name;
  std::vector<int> arts;
  int kind;
};

// Groups are found by position as well: Grants and the wants below name them as 0..5, so 0..2 are
// the three healing groups and 3 the map arts. Reordering the list changes what those tests check.
const std::vector<ArtGroup>& FieldArtGroups() {
  static const std::vector<ArtGroup> groups = {
      {"revival", {16, 29, 104, 109, 161}, 3},
      {"Ap recovery", {27, 106, 162, 165, 167, 173}, 3},
      {"Hp recovery", {11, 15, 35, 102, 107, 137, 144, 152, 166}, 3},
      {"map arts", {120, 121, 122, 123, 124, 156, 157, 158, 159, 160}, 2},
      {"summons", {145, 146, 147, 171, 172}, 4},
      {"escape and return", {193, 212}, 2},
  };
  return groups;
}

// Usage 1 or 2 counts as usable outside battle; any other value does not.
int UsableOutsideBattle(const ArtDefinition& a) { return a.Usage == 1 || a.Usage == 2; }

int InGroup(const ArtGroup& g, int art) {
  for (int a : g.arts) {
    if (a == art) return 1;
  }
  return 0;
}

// 1 when the skill grants an art of one of the named groups.
int Grants(const MasterSet& m, int skill, std::initializer_list<int> groups) {
  // Skill ids outside the table, and 0, grant nothing. The skill's art slots are scanned in order,
  // empty slots (0) are skipped, and the first art that lies in a named group and is usable
  // outside battle returns 1.
  if (skill <= 0 || skill >= static_cast<int>(m.SkillDefinitions.size())) return 0;
  for (int art : m.SkillDefinitions[skill].Arts) {
    for (int g : groups) {
      if (art > 0 && InGroup(FieldArtGroups()[g], art) &&
          UsableOutsideBattle(m.ArtDefinitions[art]))
        return 1;
    }
  }
  return 0;
}

// Every art of every group must have its group's kind and be usable outside battle.
TEST(FieldArtContent, KindsAndTimingOfTheArtsUsedOutsideBattle) {
  MasterSet m = BuildMasterSet();
  for (const ArtGroup& g : FieldArtGroups()) {
    SCOPED_TRACE(g.name);
    for (int art : g.arts) {
      const ArtDefinition& a = m.ArtDefinitions[art];
      EXPECT_EQ(a.Kind, g.kind) << m.Where("arts", art);
      EXPECT_TRUE(UsableOutsideBattle(a)) << m.Where("arts", art);
    }
  }
  // Common templates 500, 503, 504, 507 and 518 must be defined (BaseLevel above 0).
  for (int t : {500, 503, 504, 507, 518}) EXPECT_GT(m.CommonTemplates[t].BaseLevel, 0) << t;
}

// Healing is met by any of groups 0..2 and map arts by group 3. Each must be granted both by some
// band common and by some unique.
TEST(FieldArtContent, PlayReachesHealingAndMapArts) {
  MasterSet m = BuildMasterSet();
  struct Want {
    const char* name;
    std::vector<int> groups;
  } wants[] = {{"healing", {0, 1, 2}}, {"map art", {3}}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    auto grants = [&](int skill) {
      for (int g : w.groups) {
        if (Grants(m, skill, {g})) return 1;
      }
      return 0;
    };
    int commons = 0;
    for (size_t t = 1; t < m.CommonTemplates.size(); t++) {
      const CommonTemplate& c = m.CommonTemplates[t];
      // Band commons are defined templates that can be organised; row 0 is skipped by starting at
      // 1.
      if (c.BaseLevel <= 0 || c.NotOrganisable != 0) continue;
      for (int s : c.Skills) commons += grants(s);
    }
    EXPECT_GT(commons, 0) << "a band common whose skill grants it";
    int uniques = 0;
    // Uniques are the registry profiles from 1 up, checked through their equipped skills.
    for (size_t id = 1; id < m.RegistryProfiles.size(); id++) {
      for (int s : m.RegistryProfiles[id].EquippedSkills) uniques += grants(s);
    }
    EXPECT_GT(uniques, 0) << "a unique whose skill grants it";
  }
}

// At least two consumable items must carry a usable art of kind 2, leaving out arts 193 and 212 of
// the escape-and-return group.
TEST(FieldArtContent, ConsumablesCarryMapArts) {
  MasterSet m = BuildMasterSet();
  int consumables = 0;
  for (size_t id = 1; id < m.ItemDefinitions.size(); id++) {
    const ItemDefinition& d = m.ItemDefinitions[id];
    int art = d.Art;
    // Items that are not consumable, carry no art, or carry art 193 or 212 are skipped.
    if (d.Consumable <= 0 || art <= 0 || art == 193 || art == 212) continue;
    const ArtDefinition& a = m.ArtDefinitions[art];
    consumables += a.Kind == 2 && UsableOutsideBattle(a);
  }
  EXPECT_GE(consumables, 2);
}

// Skills 79 and 86 must be worth 1..10 and be of category 0.
TEST(FieldArtContent, RegenerationSkillsAreDrawn) {
  MasterSet m = BuildMasterSet();
  for (int skill : {79, 86}) {
    const SkillDefinition& s = m.SkillDefinitions[skill];
    EXPECT_GE(s.Worth, 1) << skill;
    EXPECT_LE(s.Worth, 10) << skill << ": drawn for new characters and trained";
    EXPECT_EQ(s.Category, 0) << skill;
  }
}

}  // namespace

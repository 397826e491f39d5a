/*
 * Checks IsFitForDivisionRole for one character over a table of class family, first equipped skill
 * and weapons in four equipment slots. Each case expects 1 or 0 for the front and back roles. Any
 * other role value must give 0, and so must character ids 0 and 5000.
 */
#include "roster/role_fitness.h"

#include <gtest/gtest.h>

#include "model/character.h"
#include "model/master_data.h"
#include "tests/support/world_fixture.h"

namespace {

TEST(RoleFitnessTest, ClassFamilySkillsAndWeapons) {
  struct Case {
    const char* name;
    int family;
    int skill;
    int weapons[4];  // item types in slots 0..3
    int front, back;
  } cases[] = {
      {"bow and sword: both rows", 1, 0, {5, 1, 0, 0}, 1, 1},
      {"family 2 with skill 48 and a sword: back row only", 2, 48, {1, 0, 0, 0}, 0, 1},
      {"a staff: front row only", 1, 0, {7, 0, 0, 0}, 1, 0},
      {"nothing: neither row", 1, 0, {0, 0, 0, 0}, 0, 0},
      {"a gun in slot 3 counts", 3, 0, {0, 0, 0, 6}, 0, 1},
      {"family 5 never back, even with a bow and skill 2", 5, 2, {5, 3, 0, 0}, 1, 0},
      {"family 14 never front, a spear does not help", 14, 0, {3, 0, 0, 0}, 0, 0},
      {"skill 88 alone makes a back row", 1, 88, {0, 0, 0, 0}, 0, 1},
      {"armour (type 8) is no weapon", 1, 0, {8, 9, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset world, so items, skills and class data set by an earlier case
    // cannot carry into the next.
    ResetWorldForTest();
    const int id = 7, cls = 4;
    CharacterStates[id].Status = 1;
    CharacterStates[id].Class = cls;
    // Only the first exclusive-group entry of class 4 is set, so the case's family is the only one
    // the class carries.
    ClassDefinitions[cls].ExclusiveGroups[0] = c.family;
    CharacterProfiles[id].EquippedSkills[0] = c.skill;
    for (int slot = 0; slot < 4; slot++) {
      int type = c.weapons[slot];
      if (type == 0) continue;
      // Each type gets its own item id (type 5 becomes item 25) whose definition carries that
      // type, so two slots with different types never share a definition.
      int item = 20 + type;
      ItemDefinitions[item].Type = type;
      CharacterEquipmentSets[id].Slots[slot].ItemId = item;
    }
    EXPECT_EQ(IsFitForDivisionRole(id, kRoleFront), c.front);
    EXPECT_EQ(IsFitForDivisionRole(id, kRoleBack), c.back);
    // Roles 0, 3 and -1 lie outside the two named roles and must answer 0 whatever the family,
    // skill or weapons.
    for (int role : {0, 3, -1}) EXPECT_EQ(IsFitForDivisionRole(id, role), 0) << "role " << role;
  }
  // These run after the loop, on the last case's world, and expect 0 for ids 0 and 5000.
  EXPECT_EQ(IsFitForDivisionRole(0, kRoleFront), 0);
  EXPECT_EQ(IsFitForDivisionRole(5000, kRoleBack), 0);
}

}  // namespace

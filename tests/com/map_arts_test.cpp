// Rest with the division's Rp on the map.
#include "com/map_arts.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/com/com_fixture.h"

namespace {

class MapArtsTest : public ComFieldTest {
 protected:
  void SetUp() override {
    ComFieldTest::SetUp();
    Country(1, FieldCell(30, 30));
  }
};

TEST_F(MapArtsTest, HealMembersWithRp) {
  struct Member {
    int hp, ap, nature;
  };
  struct Case {
    const char* name;
    std::vector<Member> members;  // slots 0..2 (MaxHp 100, MaxAp 40)
    int rp, scene;
    std::vector<int> healed;  // 1 where the member's Hp and Ap rose
    int rpAfter;
  } cases[] = {
      {"below half Hp", {{49, 40, 0}, {100, 40, 0}, {100, 40, 0}}, 5, 1, {1, 0, 0}, 4},
      {"exactly half Hp and Ap: no rest",
       {{50, 20, 0}, {100, 40, 0}, {100, 40, 0}},
       5,
       1,
       {0, 0, 0},
       5},
      {"Ap below half", {{100, 19, 0}, {100, 40, 0}, {100, 40, 0}}, 5, 1, {1, 0, 0}, 4},
      {"natures 2 and 3 are not rested", {{10, 0, 2}, {10, 0, 3}, {10, 0, 1}}, 5, 1, {0, 0, 1}, 4},
      {"every needy member while Rp lasts",
       {{10, 40, 0}, {100, 40, 0}, {10, 5, 0}},
       5,
       1,
       {1, 0, 1},
       3},
      {"one Rp: the first in slot order",
       {{100, 40, 0}, {10, 40, 0}, {10, 5, 0}},
       1,
       1,
       {0, 1, 0},
       0},
      {"no Rp: nothing", {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 0, 1, {0, 0, 0}, 0},
      {"outside the turn scene: nothing", {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 5, 2, {0, 0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Field(3, 1, 1, FieldCell(40, 40));
    Divisions[3].Rp = c.rp;
    RecountCountryResources(1);
    for (int k = 0; k < 3; k++) {
      CharacterStates[30 + k].Hp = c.members[k].hp;
      CharacterStates[30 + k].Ap = c.members[k].ap;
      CharacterProfiles[30 + k].Nature = c.members[k].nature;
    }
    SceneId = c.scene;
    int any = 0;
    for (int h : c.healed) any |= h;
    EXPECT_EQ(HealMembersWithRp(3), any);
    SceneId = 1;
    for (int k = 0; k < 3; k++) {
      SCOPED_TRACE(k);
      const CharacterState& s = CharacterStates[30 + k];
      if (c.healed[k]) {
        EXPECT_EQ(s.Hp, std::min(100, c.members[k].hp + 50));
        EXPECT_EQ(s.Ap, std::min(40, c.members[k].ap + 12));
      } else {
        EXPECT_EQ(s.Hp, c.members[k].hp);
        EXPECT_EQ(s.Ap, c.members[k].ap);
      }
    }
    EXPECT_EQ(Divisions[3].Rp, c.rpAfter);
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

// Rest with the division's Rp on the map.
#include "com/map_arts.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/com/com_fixture.h"

namespace {

// Country 1 gets a castle at (30, 30) before each case. Every test then fields division 3 at (40,
// 40), and its first three members are characters 30 to 32.
class MapArtsTest : public ComFieldTest {
 protected:
  void SetUp() override {
    ComFieldTest::SetUp();
    Country(1, FieldCell(30, 30));
  }
};

// A member is rested only when Hp or Ap is strictly below half of its maximum, his nature is
// neither 2 nor 3, Rp is left, and SceneId is 1. Each rest costs one Rp and goes in slot order, so
// one Rp reaches only the first needy member.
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
    // Each case starts from a reset world and reruns SetUp, so Hp, Rp and scene changes cannot
    // carry over between cases.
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
    // The scene is set only for the call and put back to 1 at once. The case with scene 2 must
    // leave every member and the Rp unchanged.
    SceneId = c.scene;
    int any = 0;
    // The expected return is 1 if any slot is marked healed, else 0.
    for (int h : c.healed) any |= h;
    EXPECT_EQ(HealMembersWithRp(3), any);
    SceneId = 1;
    for (int k = 0; k < 3; k++) {
      SCOPED_TRACE(k);
      const CharacterState& s = CharacterStates[30 + k];
      if (c.healed[k]) {
        // A rest adds 50 Hp and 12 Ap, both capped. For example, Hp 49 becomes 99, Ap 19 becomes
        // 31, and Ap 5 becomes 17, while a full Hp of 100 stays 100.
        EXPECT_EQ(s.Hp, std::min(100, c.members[k].hp + 50));
        EXPECT_EQ(s.Ap, std::min(40, c.members[k].ap + 12));
      } else {
        EXPECT_EQ(s.Hp, c.members[k].hp);
        EXPECT_EQ(s.Ap, c.members[k].ap);
      }
    }
    // Rp falls by one for each rested member. In "every needy member", slots 0 and 2 are rested,
    // so Rp goes from 5 to 3.
    EXPECT_EQ(Divisions[3].Rp, c.rpAfter);
    EXPECT_WORLD_VALID();
  }
}

// Division items on the map: which item, which member, what it costs.
TEST_F(MapArtsTest, UseDivisionItemArt) {
  // An item slot carries an art and its remaining uses. A slot with 0 uses is never chosen.
  struct Item {
    int art, uses;
  };
  struct Case {
    const char* name;
    std::vector<Item> items;  // slots 0..
    std::vector<int> hp, ap;  // members 30..32
    // The case's timing goes into every art's Usage. A timing of 0 stands for the battle-only
    // case, where nothing is used.
    int leaderAp, acted, artUsed, timing;
    int used, target, itemSlot;  // target: the member whose Hp or Ap rose
  } cases[] = {
      {"an Hp item heals", {{11, 2}}, {100, 30, 100}, {40, 40, 40}, 40, 0, 0, 1, 1, 1, 0},
      {"nobody wounded", {{11, 2}}, {100, 100, 100}, {40, 40, 40}, 40, 0, 0, 1, 0, -1, -1},
      {"revival before Hp", {{11, 2}, {16, 2}}, {100, 30, 0}, {40, 40, 40}, 40, 0, 0, 1, 1, 2, 1},
      {"Ap cost over his Ap", {{11, 2}}, {100, 30, 100}, {40, 40, 40}, 5, 0, 0, 1, 0, -1, -1},
      {"no uses left", {{11, 0}}, {100, 30, 100}, {40, 40, 40}, 40, 0, 0, 1, 0, -1, -1},
      {"a battle-only art", {{11, 2}}, {100, 30, 100}, {40, 40, 40}, 40, 0, 0, 0, 0, -1, -1},
      {"art used this pass", {{11, 2}}, {100, 30, 100}, {40, 40, 40}, 40, 0, 1, 1, 0, -1, -1},
      {"done for the pass", {{11, 2}}, {100, 30, 100}, {40, 40, 40}, 40, 2, 0, 1, 0, -1, -1},
      {"equal: the later", {{11, 2}}, {100, 50, 50}, {40, 40, 40}, 40, 0, 0, 1, 1, 2, 0},
      {"B: later has more Ap", {{27, 2}}, {100, 100, 100}, {40, 10, 20}, 40, 0, 0, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Field(3, 1, 1, FieldCell(40, 40));
    RecountCountryResources(1);
    // Arts 11, 16 and 27 share kind 3, Ap cost 6 and karma mode 3. Art 11 has power 80 and the
    // other two power 20, and only art 16 is marked for downed members.
    for (int art : {11, 16, 27}) {
      ArtDefinition& a = ArtDefinitions[art];
      a.Kind = 3;
      a.Power = art == 11 ? 80 : 20;
      a.ApCost = 6;
      a.KarmaMode = 3;
      a.Usage = c.timing;
    }
    ArtDefinitions[16].OnDowned = 1;
    ItemDefinitions[10].Consumable = 1;
    for (size_t k = 0; k < c.items.size(); k++) {
      ItemRecord& item = DivisionItemSets[3].Slots[k];
      item.ItemId = 10;
      item.Art = c.items[k].art;
      item.Uses = c.items[k].uses;
    }
    for (int k = 0; k < 3; k++) {
      CharacterStates[30 + k].Hp = c.hp[k];
      CharacterStates[30 + k].Ap = c.ap[k];
    }
    // The leader's Ap is set after the loop, so it overrides the value for slot 0. The "Ap cost
    // over his Ap" case gives him 5, below the cost of 6, so no item is used.
    CharacterStates[30].Ap = c.leaderAp;
    Divisions[3].Acted = c.acted;
    Divisions[3].ArtUsed = c.artUsed;
    EXPECT_EQ(UseDivisionItemArt(3, kArtPurposeHeal), c.used);
    EXPECT_EQ(Divisions[3].ArtUsed, c.used ? 1 : c.artUsed);
    // When an item is used on another member, the cost of 6 comes from the leader's Ap, not the
    // target's.
    EXPECT_EQ(CharacterStates[30].Ap, c.used && c.target != 0 ? c.leaderAp - 6 : c.leaderAp);
    // Slot 0 is left out of this check because the leader's Ap has already been checked above.
    // Only the chosen target may gain Hp or Ap. In "revival before Hp", the revival art in item
    // slot 1 goes to the downed member 32 rather than the wounded member 31. In "equal", two
    // members at Hp 50 lead to the later one, slot 2. With art 27, member 31 at Ap 10 is chosen
    // over member 32 at Ap 20.
    for (int k = 1; k < 3; k++) {
      SCOPED_TRACE(k);
      const CharacterState& s = CharacterStates[30 + k];
      int rose = s.Hp > c.hp[k] || s.Ap > c.ap[k];
      EXPECT_EQ(rose, k == c.target);
    }
    for (size_t k = 0; k < c.items.size(); k++) {
      // Only the item slot that was used loses one use; the other slots keep their count.
      EXPECT_EQ(DivisionItemSets[3].Slots[k].Uses,
                c.items[k].uses - (static_cast<int>(k) == c.itemSlot ? 1 : 0));
    }
    EXPECT_WORLD_VALID();
  }
}

// Members' own arts on the map: which member, which art, on whom.
TEST_F(MapArtsTest, UseMemberArt) {
  struct Case {
    const char* name;
    int purpose;
    // Member k knows his arts through skill 1+k, which is equipped in his first slot. A member
    // with an empty list gets skill 0.
    std::vector<std::vector<int>> arts;  // the arts each of members 30..32 knows, in his order
    std::vector<int> hp, ap;             // members 30..32
    int acted, artUsed;
    // When nothing is used, userSlot is -1, so the Ap check never looks up the art value 0.
    int used, userSlot, art;  // the member whose Ap paid, and the art (its cost tells)
    int healed;               // the member whose Hp rose, -1 none
  } cases[] = {
      {"first member in slot order, not the strongest art",
       kArtPurposeHeal,
       {{11}, {15}, {}},
       {100, 100, 30},
       {40, 40, 40},
       0,
       0,
       1,
       0,
       11,
       2},
      {"his best of two",
       kArtPurposeHeal,
       {{11, 15}, {}, {}},
       {100, 30, 100},
       {40, 40, 40},
       0,
       0,
       1,
       0,
       15,
       1},
      {"equal ratings: the first in his list",
       kArtPurposeHeal,
       {{35, 15}, {}, {}},
       {100, 30, 100},
       {40, 40, 40},
       0,
       0,
       1,
       0,
       35,
       1},
      {"group A before a stronger C",
       kArtPurposeHeal,
       {{15, 29}, {}, {}},
       {100, 30, 100},
       {40, 40, 40},
       0,
       0,
       1,
       0,
       29,
       1},
      {"nobody wounded: zero estimates",
       kArtPurposeHeal,
       {{15}, {11}, {}},
       {100, 100, 100},
       {40, 40, 40},
       0,
       0,
       0,
       -1,
       0,
       -1},
      {"too little Ap: the next member",
       kArtPurposeHeal,
       {{15}, {11}, {}},
       {100, 100, 30},
       {5, 40, 40},
       0,
       0,
       1,
       1,
       11,
       2},
      {"a downed member uses nothing",
       kArtPurposeHeal,
       {{15}, {}, {}},
       {0, 30, 100},
       {40, 40, 40},
       0,
       0,
       0,
       -1,
       0,
       -1},
      {"art used this pass",
       kArtPurposeHeal,
       {{15}, {}, {}},
       {100, 30, 100},
       {40, 40, 40},
       0,
       1,
       0,
       -1,
       0,
       -1},
      {"done for the pass",
       kArtPurposeHeal,
       {{15}, {}, {}},
       {100, 30, 100},
       {40, 40, 40},
       2,
       0,
       0,
       -1,
       0,
       -1},
      {"movement: the first who has 120",
       kArtPurposeMovement,
       {{15}, {120}, {120}},
       {100, 100, 100},
       {40, 40, 40},
       0,
       0,
       1,
       1,
       120,
       -1},
      {"movement: nobody has 120",
       kArtPurposeMovement,
       {{15}, {11}, {}},
       {100, 100, 100},
       {40, 40, 40},
       0,
       0,
       0,
       -1,
       0,
       -1},
      {"battle support is not healing",
       kArtPurposeBattle,
       {{15}, {}, {}},
       {100, 30, 100},
       {40, 40, 40},
       0,
       0,
       0,
       -1,
       0,
       -1},
  };
  // Arts 15 and 35 both have power 80, which gives the equal-rating case. Art 29 has power 20 but
  // costs only 3, yet it is chosen over art 15. Art 120 is the only kind-2 art and the only one
  // with movement purpose.
  struct Art {
    int id, power, cost;
  } const kArts[] = {{11, 20, 6}, {15, 80, 8}, {29, 20, 3}, {35, 80, 9}, {120, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Field(3, 1, 1, FieldCell(40, 40));
    RecountCountryResources(1);
    for (const Art& art : kArts) {
      ArtDefinition& a = ArtDefinitions[art.id];
      // Movement cases pass only when some member knows art 120. A member who knows only kind-3
      // arts is passed over for that purpose.
      a.Kind = art.id == 120 ? 2 : 3;
      a.Power = art.power;
      a.ApCost = art.cost;
      a.KarmaMode = 3;
      a.Usage = 1;
    }
    for (int k = 0; k < 3; k++) {
      int m = 30 + k;
      SkillDefinition& skill = SkillDefinitions[1 + k];
      for (size_t i = 0; i < c.arts[k].size(); i++) skill.Arts[i] = c.arts[k][i];
      CharacterProfiles[m].EquippedSkills[0] = c.arts[k].empty() ? 0 : 1 + k;
      CharacterStates[m].Hp = c.hp[k];
      CharacterStates[m].Ap = c.ap[k];
    }
    Divisions[3].Acted = c.acted;
    Divisions[3].ArtUsed = c.artUsed;
    EXPECT_EQ(UseMemberArt(3, c.purpose), c.used);
    EXPECT_EQ(Divisions[3].ArtUsed, c.used ? 1 : c.artUsed);
    for (int k = 0; k < 3; k++) {
      SCOPED_TRACE(k);
      const CharacterState& s = CharacterStates[30 + k];
      // The user's Ap falls by exactly his art's cost; every other member's Ap is unchanged. For
      // example, in "too little Ap", member 30 at Ap 5 cannot pay the 8 for art 15. Member 31 then
      // pays 6 for art 11 and heals member 32.
      int cost = k == c.userSlot ? ArtDefinitions[c.art].ApCost : 0;
      EXPECT_EQ(s.Ap, c.ap[k] - cost);
      EXPECT_EQ(s.Hp > c.hp[k], k == c.healed);
    }
    EXPECT_WORLD_VALID();
  }
}

// The summoning art: only with a free slot, a free row and room under the cap.
TEST_F(MapArtsTest, UseMemberArtSummons) {
  // The case stores atCap as a flag: when it is 1, the cap is set to the current character count.
  struct Case {
    const char* name;
    int members, atCap, used;
  } cases[] = {
      {"room: a fourth member", 3, 0, 1},
      {"a full division", 6, 0, 0},
      {"the country at its cap", 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Field(3, 1, 1, FieldCell(40, 40));
    // Extra members fill slots 3 and up, each tied to division 3 and to its cell. Six members make
    // the full-division case.
    for (int k = 3; k < c.members; k++) {
      AddCharacter(30 + k, 1, 1, 2);
      Divisions[3].Members[k] = 30 + k;
      CharacterStates[30 + k].Division = 3;
      CharacterStates[30 + k].DivisionSlot = k;
      CharacterStates[30 + k].Cell = Divisions[3].Cell;
    }
    RecountCountryResources(1);
    // Template 500 is given a base Hp, Ap and level before the summon art is set up.
    CommonTemplates[500].BaseHp = 60;
    CommonTemplates[500].BaseAp = 20;
    CommonTemplates[500].BaseLevel = 3;
    ArtDefinition& a = ArtDefinitions[145];
    a.Kind = 4;
    a.ApCost = 10;
    a.Usage = 1;
    // Art 145 is of kind 4 and costs 10 Ap. Only member 31 knows it, through skill 1.
    SkillDefinitions[1].Arts[0] = 145;
    CharacterProfiles[31].EquippedSkills[0] = 1;
    int count = Countries[1].CharacterCount;
    // Setting the cap to the current count leaves no room; count + 5 leaves room for the one
    // summon.
    Countries[1].CharacterCap = c.atCap ? count : count + 5;
    EXPECT_EQ(UseMemberArt(3, kArtPurposeAddMember), c.used);
    int members = 0;
    for (int m : Divisions[3].Members) members += IsCharacterId(m);
    // The member count is taken over every slot with IsCharacterId, so a summon must fill a slot
    // that was empty.
    EXPECT_EQ(members, c.members + c.used);
    EXPECT_EQ(CharacterStates[31].Ap, CharacterStates[31].MaxAp - (c.used ? 10 : 0));
    // A summon adds exactly one member, costs member 31 his 10 Ap, and raises the country's
    // character count by one.
    EXPECT_EQ(Countries[1].CharacterCount, count + c.used);
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

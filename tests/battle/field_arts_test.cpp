// Arts and division items used outside battle.
#include "battle/field_arts.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/strategy/turn_fixture.h"

namespace {

class FieldArtsTest : public TurnWorldTest {
 protected:
  static constexpr int kDivision = 3;
  static constexpr int kItem = 10;

  void SetUp() override {
    TurnWorldTest::SetUp();
    AddCountry(1, 100);
    AddBase(1, 1, 10);
    // Four members; slot 3 is downed.
    for (int k = 0; k < 4; k++) {
      AddCharacter(30 + k, 1, 1, 2);
      CharacterStates[30 + k].Hp = 40;
      CharacterStates[30 + k].Ap = 10;
    }
    CharacterStates[33].Hp = 0;
    AddDivision(kDivision, 1, {30, 31, 32, 33}, 2, CastleCell(1) + 2);
    Divisions[kDivision].HomeBase = 1;
    // Recovery arts: Power 20, Ap cost 6, Life cost 1.
    for (int art : {11, 15, 27, 29, 173}) Art(art, 3);
    ArtDefinitions[15].Target = 2;
    ArtDefinitions[29].Target = 2;
    ArtDefinitions[29].Revives = 1;
    for (int art : {120, 156}) Art(art, 2);
    ItemDefinitions[kItem].UseKind = 1;
    RecountCountryResources(1);
  }

  static void Art(int art, int kind) {
    ArtDefinition& a = ArtDefinitions[art];
    a.Kind = kind;
    a.Target = 0;
    a.Power = 20;
    a.ApCost = 6;
    a.LifeCost = 1;
    a.KarmaMode = 3;
  }
};

TEST_F(FieldArtsTest, TargetsAndEffects) {
  struct Case {
    const char* name;
    int art, targetSlot;
    std::vector<int> hpRose, apRose;  // slots 0..3
    int fullSlot;                     // slot left at full Hp and Ap, -1 none
    int mapEffect;
  } cases[] = {
      {"one member's Hp", 11, 2, {0, 0, 1, 0}, {0, 0, 0, 0}, -1, 0},
      {"an Ap art restores Ap", 27, 1, {0, 0, 0, 0}, {0, 1, 0, 0}, -1, 0},
      {"the whole division skips the downed", 15, 0, {1, 1, 1, 0}, {0, 0, 0, 0}, -1, 0},
      {"a revival reaches the downed", 29, 0, {1, 1, 1, 1}, {0, 0, 0, 0}, -1, 0},
      {"art 173 fills Hp and Ap", 173, 1, {0, 1, 0, 0}, {0, 1, 0, 0}, 1, 0},
      {"a map art sets the division's effect", 120, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 1},
      {"a later map art overwrites it", 156, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Divisions[kDivision].MapArtEffect = 3;
    UseArtOutsideBattle(kDivision, 0, c.art, kDivision, c.targetSlot, -1);
    for (int k = 0; k < 4; k++) {
      SCOPED_TRACE(k);
      const CharacterState& s = CharacterStates[30 + k];
      int hpBefore = k == 3 ? 0 : 40;
      int apBefore = k == 0 ? 10 - 6 : 10;  // the user paid the Ap cost
      if (k == c.fullSlot) {
        EXPECT_EQ(s.Hp, s.MaxHp);
        EXPECT_EQ(s.Ap, s.MaxAp);
        continue;
      }
      if (c.hpRose[k]) {
        EXPECT_GE(s.Hp, hpBefore + 10);
      } else {
        EXPECT_EQ(s.Hp, hpBefore);
      }
      if (c.apRose[k]) {
        EXPECT_GE(s.Ap, apBefore + 10);
      } else {
        EXPECT_EQ(s.Ap, apBefore);
      }
    }
    EXPECT_EQ(CharacterStates[30].Life, 2 - 1);
    EXPECT_EQ(Divisions[kDivision].MapArtEffect, c.mapEffect ? c.mapEffect : 3);
    EXPECT_EQ(Divisions[kDivision].ArtUsed, 1);
    EXPECT_WORLD_VALID();
  }
}

// ArtUsed on the map only; a consumable's uses and its last use.
TEST_F(FieldArtsTest, ArtUsedAndItemUses) {
  struct Case {
    const char* name;
    int status, useKind, uses;
    int artUsed, usesAfter, cleared;
  } cases[] = {
      {"on the map, two uses left", 2, 1, 2, 1, 1, 0},
      {"the last use clears the slot", 2, 1, 1, 1, 0, 1},
      {"not consumable: uses kept", 2, 0, 1, 1, 1, 0},
      {"in a dungeon: no ArtUsed", 3, 1, 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Divisions[kDivision].Status = c.status;
    ItemDefinitions[kItem].UseKind = c.useKind;
    ItemRecord& item = DivisionItemSets[kDivision].Slots[4];
    item.ItemId = kItem;
    item.Art = 11;
    item.Uses = c.uses;
    DivisionItemNameSets[kDivision].Names[4].Text[0] = 'P';
    UseArtOutsideBattle(kDivision, 0, 11, kDivision, 1, 4);
    EXPECT_EQ(Divisions[kDivision].ArtUsed, c.artUsed);
    EXPECT_EQ(item.ItemId, c.cleared ? 0 : kItem);
    if (!c.cleared) EXPECT_EQ(item.Uses, c.usesAfter);
    EXPECT_EQ(DivisionItemNameSets[kDivision].Names[4].Text[0] == 'P', !c.cleared);
    EXPECT_GE(CharacterStates[31].Hp, 50);
  }
}

}  // namespace

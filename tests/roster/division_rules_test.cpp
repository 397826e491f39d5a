/*
 * Tests the division rules (disbanding, item compaction, slot and position assignment, command
 * checks, defeat and relocation after bases change hands) against the global world tables. The
 * fixture resets the world and then writes bases, characters and divisions straight into those
 * shared tables, so each test builds only the rows it needs. Each test calls one rule, reads the
 * tables back, and mostly ends with EXPECT_WORLD_VALID to check that the whole world still agrees
 * with itself. Because the tables are global, state a test changes outside them, such as
 * CurrentCountry or scenario flags, must be put back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Country ids; after SetUp the player's country is also the current one, and kRival owns base 2.
constexpr int kPlayer = 2;
constexpr int kRival = 5;

// Two countries with a town each; characters stand by in their towns.
class DivisionRulesTest : public ::testing::Test {
 protected:
  // The reset must come first, since rows left by an earlier test would otherwise leak in.
  // Sovereign 10 sits at base 1 (cell 101) and sovereign 50 at base 2 (cell 102), so each
  // country's character count includes its sovereign.
  void SetUp() override {
    ResetWorldForTest();
    ScenarioState.PlayerCountry = kPlayer;
    CurrentCountry = kPlayer;
    MakeBase(1, 101, kPlayer);
    MakeBase(2, 102, kRival);
    Countries[kPlayer].Sovereign = MakeCharacter(10, kPlayer, 1);
    Countries[kRival].Sovereign = MakeCharacter(50, kRival, 2);
  }
  // The command cases change CurrentCountry, and clearing it keeps the next test from starting in
  // another country's turn.
  void TearDown() override { CurrentCountry = 0; }

  // Links base and cell both ways, so lookups from the map and from the base table agree.
  static void MakeBase(int b, int cell, int owner) {
    Bases[b].Cell = cell;
    Bases[b].Owner = owner;
    MapCells[cell].Terrain = 8;
    MapCells[cell].Base = b;
  }
  // A nonzero PersonalId marks a live row, and disbanding clears it for a deleted member. Base 0
  // leaves the character homeless on cell 0.
  static int MakeCharacter(int id, int country, int base) {
    CharacterProfiles[id].PersonalId = 1000 + id;
    CharacterStates[id].Status = 1;
    CharacterStates[id].Country = country;
    CharacterStates[id].Base = base;
    CharacterStates[id].Cell = base > 0 ? Bases[base].Cell : 0;
    CharacterStates[id].Life = 2;
    return id;
  }
  // A division of the members' country; member i goes into slot i.
  static void MakeDivision(int d, std::initializer_list<int> members) {
    // The slot counter also advances on zeros, so a 0 leaves a gap: {11, 12, 0, 13} puts 13 in
    // slot 3. Country, home base and cell come from the last nonzero member.
    int slot = 0;
    for (int m : members) {
      Divisions[d].Members[slot] = m;
      if (m > 0) {
        CharacterStates[m].Division = d;
        CharacterStates[m].DivisionSlot = slot;
        Divisions[d].Country = CharacterStates[m].Country;
        Divisions[d].HomeBase = CharacterStates[m].Base;
        Divisions[d].Cell = CharacterStates[m].Cell;
      }
      slot++;
    }
    Divisions[d].Status = 1;
  }
  // Puts the division and its members out (status 2) on the cell and records the division on that
  // map cell, which is the state that disbanding has to undo.
  static void SendOut(int d, int cell) {
    Divisions[d].Status = 2;
    Divisions[d].Cell = cell;
    MapCells[cell].Division = d;
    for (int m : Divisions[d].Members) {
      if (m > 0) {
        CharacterStates[m].Status = 2;
        CharacterStates[m].Cell = cell;
      }
    }
  }
};

TEST_F(DivisionRulesTest, DisbandReturnsMembersAndStoresItems) {
  MakeCharacter(11, kPlayer, 1);
  MakeCharacter(12, kPlayer, 0);  // no home base
  MakeCharacter(13, kPlayer, 1);
  // Slot 2 stays empty and member 12 has no base, so the disband meets both a gap and a homeless
  // member.
  MakeDivision(4, {11, 12, 0, 13});
  SendOut(4, 555);
  DivisionItemSets[4].Slots[2].ItemId = 30;
  SetFieldText(DivisionItemNameSets[4].Names[2].Text, 32, "薬");
  DivisionItemSets[4].Slots[7].ItemId = 31;
  Divisions[4].Gold = 500;
  // Recounting here makes DivisionCount 1, so the later 0 shows that disbanding recounts by
  // itself.
  RecountCountryResources(0);
  ASSERT_EQ(Countries[kPlayer].DivisionCount, 1);

  DisbandDivision(4);
  EXPECT_EQ(MapCells[555].Division, 0);
  for (int m : {11, 13}) {
    EXPECT_EQ(CharacterStates[m].Status, 1) << m;
    EXPECT_EQ(CharacterStates[m].Cell, 101) << m;
    EXPECT_EQ(CharacterStates[m].Division, 0) << m;
  }
  EXPECT_EQ(CharacterProfiles[12].PersonalId, 0) << "a member without a base is deleted";
  for (int w = 0; w < 6; w++) EXPECT_EQ(Divisions[4].Members[w], 0);
  EXPECT_EQ(Divisions[4].Gold, 0);
  // Items from division slots 2 and 7 land in storehouse slots 0 and 1 in their old order, and the
  // name travels with item 30.
  EXPECT_EQ(Storehouses[kPlayer].Slots[0].ItemId, 30);
  EXPECT_STREQ(StorehouseItemNames[kPlayer].Names[0].Text, "薬");
  EXPECT_EQ(Storehouses[kPlayer].Slots[1].ItemId, 31);
  for (int s = 0; s < kDivisionUsedItemSlots; s++)
    EXPECT_EQ(DivisionItemSets[4].Slots[s].ItemId, 0);
  EXPECT_EQ(Countries[kPlayer].DivisionCount, 0) << "recounted";
  // Sovereign 10 plus members 11 and 13 remain, because 12 was deleted.
  EXPECT_EQ(Countries[kPlayer].CharacterCount, 3);
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionRulesTest, DisbandDropsWhatTheStorehouseCannotTake) {
  MakeCharacter(11, kPlayer, 1);
  MakeDivision(4, {11});
  // Fills all but the last used slot, so exactly one item fits, and the check below finds it in
  // slot 99.
  for (int s = 0; s < kStorehouseUsedSlots - 1; s++) Storehouses[kPlayer].Slots[s].ItemId = 1;
  DivisionItemSets[4].Slots[0].ItemId = 30;
  DivisionItemSets[4].Slots[1].ItemId = 31;
  DisbandDivision(4);
  EXPECT_EQ(Storehouses[kPlayer].Slots[99].ItemId, 30);
  // Item 31 finds no free slot and is cleared from the division, not kept.
  EXPECT_EQ(DivisionItemSets[4].Slots[1].ItemId, 0) << "lost";
  EXPECT_WORLD_VALID();

  // A division of no country: items go nowhere, storehouse row 0 stays empty.
  MakeCharacter(20, 0, 1);
  // Character 20 has country 0, so this division's country is 0 and its items must not go into
  // storehouse row 0.
  MakeDivision(6, {20});
  DivisionItemSets[6].Slots[0].ItemId = 32;
  DisbandDivision(6);
  EXPECT_EQ(Storehouses[0].Slots[0].ItemId, 0);
  EXPECT_EQ(DivisionItemSets[6].Slots[0].ItemId, 0);
  // It must leave everything untouched, which the validity check confirms.
  DisbandDivision(0);  // row 0 is never a division
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionRulesTest, CompactDivisionItemsKeepsOrder) {
  MakeDivision(4, {10});
  // Uses holds each item's original slot, so expectedUses shows where the items came from: 1, 4, 5
  // and 9.
  const int ids[kDivisionUsedItemSlots] = {0, 30, 0, 0, 31, 30, 0, 0, 0, 32};
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    DivisionItemSets[4].Slots[s].ItemId = ids[s];
    DivisionItemSets[4].Slots[s].Uses = s;
    if (ids[s] > 0) SetFieldText(DivisionItemNameSets[4].Names[s].Text, 32, "品");
  }
  CompactDivisionItems(4);
  // Items close up toward slot 0 in their old order, and the two 30s stay separate; emptied slots
  // get kDashes10 as their name.
  const int expectedIds[kDivisionUsedItemSlots] = {30, 31, 30, 32, 0, 0, 0, 0, 0, 0};
  const int expectedUses[kDivisionUsedItemSlots] = {1, 4, 5, 9, 0, 0, 0, 0, 0, 0};
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    EXPECT_EQ(DivisionItemSets[4].Slots[s].ItemId, expectedIds[s]) << "slot " << s;
    EXPECT_EQ(DivisionItemSets[4].Slots[s].Uses, expectedUses[s]) << "slot " << s;
    EXPECT_STREQ(DivisionItemNameSets[4].Names[s].Text, s < 4 ? "品" : kDashes10) << "slot " << s;
  }
}

TEST_F(DivisionRulesTest, DisbandLeavesAnotherDivisionsCell) {
  MakeCharacter(11, kPlayer, 1);
  MakeDivision(4, {11});
  // Division 4 is out on cell 600 but is not recorded on that map cell.
  Divisions[4].Status = 2;
  Divisions[4].Cell = 600;
  MakeCharacter(12, kPlayer, 1);
  MakeDivision(9, {12});  // the map shows another division there
  Divisions[9].Status = 2;
  Divisions[9].Cell = 600;
  MapCells[600].Division = 9;
  // Disbanding clears a map cell only when the cell names the disbanded division.
  DisbandDivision(4);
  EXPECT_EQ(MapCells[600].Division, 9);
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionRulesTest, ResetPositionsOnlyInADungeonOrAtRoundEnd) {
  for (int id : {11, 12, 13}) MakeCharacter(id, kPlayer, 1);
  // The gaps at slots 1 and 3 show whether a reset packs the members.
  MakeDivision(4, {11, 0, 12, 0, 13});
  for (int id : {14, 15, 20, 21, 22, 23, 24, 25}) MakeCharacter(id, kPlayer, 1);
  MakeDivision(5, {14, 0, 15});
  MakeDivision(6, {20, 21, 22, 23, 24, 25});
  RecountCountryResources(0);
  // While the division stands by (status 1) the slots are kept, and the first free slot found is
  // 1.
  ResetDivisionPositions(4);
  EXPECT_EQ(Divisions[4].Members[2], 12) << "standing by: slots kept";
  EXPECT_EQ(FindFreeMemberSlot(4), 1);

  // In status 3 the members close up and each DivisionSlot follows them, which makes 3 the first
  // free slot.
  Divisions[4].Status = 3;
  ResetDivisionPositions(4);
  const int expected[6] = {11, 12, 13, 0, 0, 0};
  for (int w = 0; w < 6; w++) EXPECT_EQ(Divisions[4].Members[w], expected[w]) << "slot " << w;
  EXPECT_EQ(CharacterStates[13].DivisionSlot, 2);
  EXPECT_EQ(FindFreeMemberSlot(4), 3);
  EXPECT_WORLD_VALID();

  // With TurnPhase 3 a standing-by division is packed too, so 15 moves from slot 2 to slot 1.
  ScenarioState.TurnPhase = 3;
  ResetDivisionPositions(5);
  EXPECT_EQ(Divisions[5].Members[1], 15);
  EXPECT_EQ(CharacterStates[15].DivisionSlot, 1);
  EXPECT_WORLD_VALID();

  // A full division gives -1. An empty one gives 1, not 0, and division 0 gives -1.
  EXPECT_EQ(FindFreeMemberSlot(6), -1);
  EXPECT_EQ(FindFreeMemberSlot(7), 1) << "an empty division offers slot 1";
  EXPECT_EQ(FindFreeMemberSlot(0), -1);
}

TEST_F(DivisionRulesTest, WhoCommandsADivision) {
  MakeDivision(4, {10});
  MakeDivision(5, {50});
  struct Case {
    const char* name;
    int division;
    int current;
    int comActing;
    int delegation;
    int expected;
  };
  // Each case sets all three inputs, so nothing carries between cases. Bases[1] is division 4's
  // home base.
  const Case cases[] = {
      {"the player's division in his turn", 4, kPlayer, 0, 0, 1},
      {"another country's division", 5, kPlayer, 0, 0, 0},
      {"delegated base, another country acts", 4, kRival, 0, 1, 0},
      {"delegated base, the player's own turn", 4, kPlayer, 0, 1, 1},
      {"undelegated base, another country acts", 4, kRival, 0, 0, 1},
      {"the COM acts for the player", 4, kPlayer, 1, 0, 0},
      {"division 0", 0, kPlayer, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CurrentCountry = c.current;
    Countries[kPlayer].ComActing = c.comActing;
    Bases[1].Delegation = c.delegation;
    // In these cases a delegated base makes the division count only in the player's own turn, and
    // a COM acting for the player stops it counting.
    EXPECT_EQ(IsOwnActiveDivision(c.division), c.expected) << c.name;
  }
}

TEST_F(DivisionRulesTest, RelocateAfterBasesChangedHands) {
  // The player's town 1 falls to the rival; the player keeps towns 3 and 4,
  // both 2 cells from town 1.
  MapCells[101].X = 320;
  // Town 1 sits at X 320, and towns 3 and 4 sit at 384 and 256, each 64 away.
  MakeBase(3, 103, kPlayer);
  MapCells[103].X = 384;
  MakeBase(4, 104, kPlayer);
  MapCells[104].X = 256;
  // Only the owner changes; characters still name base 1 as home, and RelocateAllCharacters has to
  // correct that.
  Bases[1].Owner = kRival;
  MakeCharacter(11, kPlayer, 1);
  // A rival's division led by a character who went over to the player.
  MakeCharacter(51, kRival, 2);
  MakeCharacter(52, kRival, 2);
  MakeDivision(7, {51, 52});
  // Changing the country after MakeDivision keeps division 7 the rival's while its leader serves
  // the player.
  CharacterStates[51].Country = kPlayer;
  // A division whose leader is gone.
  MakeCharacter(53, kRival, 2);
  MakeDivision(8, {0, 53});

  RelocateAllCharacters();
  // Bases 3 and 4 tie, and base 3 wins as the lower id; sovereign 10 follows the same rule.
  EXPECT_EQ(CharacterStates[11].Base, 3) << "equal distance: the lower id";
  EXPECT_EQ(CharacterStates[11].Cell, 103);
  EXPECT_EQ(CharacterStates[10].Base, 3);
  EXPECT_EQ(CharacterStates[51].Division, 0);
  // Leaving takes 51 out of division 7, and with no leader the division is disbanded and 52 goes
  // back to standby.
  EXPECT_EQ(CharacterStates[51].Base, 4) << "nearest to his old base 2";
  EXPECT_EQ(Divisions[7].Members[0], 0);
  EXPECT_EQ(Divisions[7].Status, 0) << "left without a leader: disbanded";
  EXPECT_EQ(CharacterStates[52].Division, 0);
  EXPECT_EQ(CharacterStates[52].Status, 1);
  // Division 8 is disbanded too, and 53 stays on cell 102 because the rival still owns base 2.
  EXPECT_EQ(Divisions[8].Status, 0);
  EXPECT_EQ(CharacterStates[53].Division, 0);
  EXPECT_EQ(CharacterStates[53].Cell, 102);
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionRulesTest, RelocateFollowsTheDivisionAndResetsCommons) {
  MakeCharacter(11, kPlayer, 1);
  MakeCharacter(12, kPlayer, 1);
  MakeDivision(4, {11, 12});
  SendOut(4, 700);
  // Member 12 stands by on another cell while division 4 is out on 700, and relocation has to
  // bring it back in step.
  CharacterStates[12].Cell = 5;  // out of step with its division
  CharacterStates[12].Status = 1;

  // Template 9 supplies what character 30 (Kind 3, PersonalId 9) is expected to be reset to.
  CommonTemplate& t = CommonTemplates[9];
  t.BaseLevel = 1;
  t.Skills[0] = 40;
  t.Equipment[0] = 70;
  CommonTemplateFacePalettes[9].Entries[2].Green = 90;
  ItemTemplates[70].ItemId = 70;
  ItemDefinitions[71].Type = 13;
  ItemDefinitions[72].Type = 1;
  MakeCharacter(30, kPlayer, 1);
  CharacterProfiles[30].Kind = 3;
  CharacterProfiles[30].PersonalId = 9;
  // Skill 41 is equipped and acquired but is not the type's, so the reset must replace it and
  // clear it.
  CharacterProfiles[30].EquippedSkills[0] = 41;
  CharacterSkillSets[30].Acquired[41] = 1;
  CharacterEquipmentSets[30].Slots[1].ItemId = 71;  // type 13: kept
  CharacterEquipmentSets[30].Slots[2].ItemId = 72;  // a weapon the type lacks: cleared

  RelocateAllCharacters();
  EXPECT_EQ(CharacterStates[12].Cell, 700);
  EXPECT_EQ(CharacterStates[12].Status, 2);
  EXPECT_EQ(CharacterProfiles[30].EquippedSkills[0], 40);
  EXPECT_EQ(CharacterSkillSets[30].Acquired[40], 1);
  EXPECT_EQ(CharacterSkillSets[30].Acquired[41], 0);
  EXPECT_EQ(CharacterEquipmentSets[30].Slots[0].ItemId, 70);
  EXPECT_EQ(CharacterEquipmentSets[30].Slots[1].ItemId, 71);
  EXPECT_EQ(CharacterEquipmentSets[30].Slots[2].ItemId, 0);
  EXPECT_EQ(CharacterFacePalettes[30].Entries[2].Green, 90);
  // Characters were added after SetUp, so the counts are recounted before the invariant check.
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

// A common already back to his type, but for one part: each is put back on
// the next check, and the rest stays his type's.
TEST_F(DivisionRulesTest, RelocatePutsBackEachPartACommonLostSinceHisLastReset) {
  CommonTemplate& t = CommonTemplates[9];
  t.BaseLevel = 1;
  t.Skills[0] = 40;
  // Listing 40 twice fills two equipped slots but sets only one acquired word, as the expected
  // {40, 40, 249} shows.
  t.Skills[1] = 40;  // twice: one acquired word
  t.Skills[2] = 249;
  t.Equipment[0] = 70;
  ItemTemplates[70].ItemId = 70;
  // Nonzero At and Skill make a copy from the template visible beyond the ItemId.
  ItemTemplates[70].At = 12;
  ItemTemplates[70].Skill = 33;
  std::memcpy(ItemNames[70].Text, "Spear", 6);
  CommonTemplateFacePalettes[9].Entries[2].Green = 90;
  CommonTemplateFacePalettes[9].Entries[5].On = 1;

  struct Case {
    const char* lost;
    void (*change)();
  } cases[] = {
      {"a skill acquired besides his type's", [] { CharacterSkillSets[30].Acquired[41] = 1; }},
      {"the last used skill word cleared", [] { CharacterSkillSets[30].Acquired[249] = 0; }},
      {"a type skill's word not 1", [] { CharacterSkillSets[30].Acquired[40] = 2; }},
      {"the first word set", [] { CharacterSkillSets[30].Acquired[0] = 1; }},
      {"an equipped skill changed", [] { CharacterProfiles[30].EquippedSkills[3] = 7; }},
      {"the worn item upgraded", [] { CharacterEquipmentSets[30].Slots[0].AtDfUpgrades = 1; }},
      {"the worn item's last copied word",
       [] { CharacterEquipmentSets[30].Slots[0].Reserved28[1] = 5; }},
      {"the worn item renamed", [] { CharacterEquipmentNameSets[30].Names[0].Text[4] = 'k'; }},
      {"a colour switched off", [] { CharacterFacePalettes[30].Entries[5].On = 0; }},
      {"a colour's blue changed", [] { CharacterFacePalettes[30].Entries[15].Blue = 3; }},
  };
  // The cases probe the edges of the compared ranges: skill words 0 and 249, an equipped slot past
  // the type's three, the item record's last copied word, and a late palette entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lost);
    // MakeCharacter resets only status fields, so skills, equipment and palette carry over from
    // the previous case. The first relocation restores the type before the single change.
    MakeCharacter(30, kPlayer, 1);
    CharacterProfiles[30].Kind = 3;
    CharacterProfiles[30].PersonalId = 9;
    RelocateAllCharacters();
    c.change();
    RelocateAllCharacters();

    // ASSERT ends the whole test at the first wrong word, so any later cases are skipped.
    for (int w = 0; w < kSkillUsedWords; w++) {
      // Only words 40 and 249 may be 1, and every other used word, 0 and 41 included, must be 0.
      const int want = w == 40 || w == 249 ? 1 : 0;
      ASSERT_EQ(CharacterSkillSets[30].Acquired[w], want) << "word " << w;
    }
    const int equipped[6] = {40, 40, 249, 0, 0, 0};
    for (int k = 0; k < 6; k++) EXPECT_EQ(CharacterProfiles[30].EquippedSkills[k], equipped[k]);
    // Compares the copied bytes of slot 0 with template 70 as a whole, so the upgrade count and
    // reserved words that the cases change must match as well.
    EXPECT_EQ(std::memcmp(&CharacterEquipmentSets[30].Slots[0], &ItemTemplates[70],
                          kItemRecordCopiedBytes),
              0);
    EXPECT_EQ(CharacterEquipmentSets[30].Slots[0].At, 12);
    EXPECT_STREQ(CharacterEquipmentNameSets[30].Names[0].Text, "Spear");
    for (int e = 0; e < kFacePaletteUsedEntries; e++) {
      const FacePaletteEntry& got = CharacterFacePalettes[30].Entries[e];
      EXPECT_EQ(got.Green, e == 2 ? 90 : 0) << "entry " << e;
      EXPECT_EQ(got.Blue, 0) << "entry " << e;
      EXPECT_EQ(got.On, e == 5 ? 1 : 0) << "entry " << e;
    }
  }
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

TEST_F(DivisionRulesTest, AssignMemberPositionTakesTheFirstFreePlace) {
  struct Case {
    const char* name;
    int held[3];  // positions of members 11, 12, 13
    int own;      // position of the new member 14 before
    int expected;
  } cases[] = {
      {"empty division takes 1", {0, 0, 0}, 0, 1},
      {"gap at 2", {1, 3, 0}, 0, 2},
      {"next after 1..3", {1, 2, 3}, 0, 4},
      {"placed member tries only 1 and gets it", {0, 3, 0}, 5, 1},
      {"placed member keeps his place when 1 is taken", {1, 2, 0}, 5, 5},
      {"own place 1 counts as held", {2, 3, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    // Positions persist in the global CharacterStates, so each case starts from a fresh world.
    ResetWorldForTest();
    for (int id : {11, 12, 13, 14}) MakeCharacter(id, kPlayer, 0);
    MakeDivision(3, {11, 12, 13, 14});
    for (int i = 0; i < 3; i++) CharacterStates[11 + i].Position = c.held[i];
    CharacterStates[14].Position = c.own;
    // A member at 0 takes the lowest place that 11 to 13 do not hold, so {1, 3, 0} gives 2. A
    // placed member tries only place 1 and otherwise keeps his own.
    AssignMemberPosition(3, 14);
    EXPECT_EQ(CharacterStates[14].Position, c.expected) << c.name;
  }
  // Six places held: no free place leaves the position unchanged.
  ResetWorldForTest();
  for (int id = 11; id <= 16; id++) MakeCharacter(id, kPlayer, 0);
  MakeDivision(3, {11, 12, 13, 14, 15, 16});
  for (int i = 0; i < 6; i++) CharacterStates[11 + i].Position = i + 1;
  MakeCharacter(17, kPlayer, 0);
  AssignMemberPosition(3, 17);
  // With places 1 to 6 all held, member 17 stays at 0.
  EXPECT_EQ(CharacterStates[17].Position, 0);
  // Division 0 and member 0 must be ignored, and row 0 keeps position 0.
  AssignMemberPosition(0, 17);
  AssignMemberPosition(3, 0);
  EXPECT_EQ(CharacterStates[0].Position, 0);
}

TEST_F(DivisionRulesTest, IsDivisionDefeatedCases) {
  struct Case {
    const char* name;
    int hp[3];
    int leaderLife;
    int expected;
  } cases[] = {
      {"all standing", {10, 10, 10}, 1, 0},
      {"one member standing", {0, 0, 1}, 1, 0},
      {"everybody at 0 or below", {0, -5, 0}, 1, 1},
      {"leader's Life below 0 beats a standing division", {10, 10, 10}, -1, 1},
      {"leader's Life 0 is not beaten", {10, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    for (int id : {11, 12, 13}) MakeCharacter(id, kPlayer, 1);
    MakeDivision(3, {11, 12, 13});
    for (int i = 0; i < 3; i++) CharacterStates[11 + i].Hp = c.hp[i];
    CharacterStates[11].Life = c.leaderLife;
    // Defeat needs every member at Hp 0 or below, or the leader's Life below 0; Life 0 alone is
    // not a defeat.
    EXPECT_EQ(IsDivisionDefeated(3), c.expected) << c.name;
  }
  // Division 0 and ids past kMaxDivisionId count as defeated.
  EXPECT_EQ(IsDivisionDefeated(0), 1);
  EXPECT_EQ(IsDivisionDefeated(kMaxDivisionId + 1), 1);
  // A beaten party in the quest mode is no longer the operated one.
  ScenarioState.QuestMode = 1;
  ScenarioState.OperatedParty = 3;
  for (int id : {11, 12, 13}) CharacterStates[id].Hp = 0;
  // With Life 1, the defeat comes from Hp alone.
  CharacterStates[11].Life = 1;
  EXPECT_EQ(IsDivisionDefeated(3), 1);
  // In quest mode, a defeat of the operated party also clears OperatedParty.
  EXPECT_EQ(ScenarioState.OperatedParty, 0);
  // QuestMode is global, so it is switched back off for later tests.
  ScenarioState.QuestMode = 0;
}

}  // namespace

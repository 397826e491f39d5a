// The guild's created characters: made from the work slot, counted for the
// cap, listed for editing and registering, added to and taken out of parties.
#include <gtest/gtest.h>

#include <cstring>

#include "model/character_ops.h"
#include "model/country_ops.h"
#include "quest/character_editor.h"
#include "quest/quest_tavern.h"
#include "tests/quest/quest_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// list_ is one shared buffer; ListedCount counts its entries up to the list's capacity.
class CreatedCharactersTest : public QuestTest {
 protected:
  static int ListedCount(const ListEntry* list) {
    return CountListEntries(list, kCharacterListCapacity);
  }
  static inline ListEntry list_[kCharacterListCapacity];
};

TEST_F(CreatedCharactersTest, NewCharacterStandsInTheTownWithFullHpAndItsLines) {
  StartNewQuest();
  const int before = CountCreatedCharacters();
  // The id must fall within the character range 1 to 1899.
  const int id = MakeCreated(18);
  ASSERT_GT(id, 0);
  EXPECT_LE(id, 1899);
  const CharacterProfile& p = CharacterProfiles[id];
  const CharacterState& s = CharacterStates[id];
  EXPECT_EQ(p.Kind, 1);
  EXPECT_GT(p.PersonalId, 0);
  EXPECT_EQ(s.Level, 1);
  EXPECT_EQ(s.Status, 1);
  EXPECT_EQ(s.Country, kQuestGuild);
  EXPECT_EQ(s.Base, kQuestTownBase);
  EXPECT_EQ(s.Cell, kQuestTownCell);
  EXPECT_EQ(s.Life, 2);
  EXPECT_GT(s.MaxHp, 0);
  EXPECT_EQ(s.Hp, s.MaxHp);
  EXPECT_STREQ(CharacterLineSets[id].Lines[0].Text, "よろしく。");
  EXPECT_EQ(CountCreatedCharacters(), before + 1);
  // The work slot must be empty again once the character is placed.
  EXPECT_EQ(CharacterProfiles[kEditorWorkSlot].PersonalId, 0) << "work slot cleared";
  EXPECT_WORLD_VALID();
}

TEST_F(CreatedCharactersTest, NoFreeIdWritesNothing) {
  StartNewQuest();
  // Every free id is taken, so placing has nowhere to go.
  for (int c = 1; c <= 1899; c++)
    if (CharacterProfiles[c].PersonalId == 0) CharacterProfiles[c].PersonalId = 77;
  int bounds[kEditorBaseBounds];
  StartNewCharacter(kEditorWorkSlot, bounds);
  // Placing reports 0, and slot 0 must not be written either.
  EXPECT_EQ(PlaceCreatedCharacter(kEditorWorkSlot), 0);
  EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
  EXPECT_EQ(CharacterStates[0].Status, 0);
  DeleteCharacter(kEditorWorkSlot);
  // The ids borrowed above are given back so the world holds its former characters.
  for (int c = 1; c <= 1899; c++)
    if (CharacterProfiles[c].PersonalId == 77) CharacterProfiles[c].PersonalId = 0;
}

// The cap counts characters of Kind 1 and 2 with a personal id, in play or
// not; the lists show only those in play, the register list greys a linked one.
TEST_F(CreatedCharactersTest, CapCountAndListsOfCreatedCharacters) {
  StartNewQuest();
  const int a = MakeCreated(18), b = MakeCreated(18), c = MakeCreated(18);
  ASSERT_TRUE(a > 0 && b > 0 && c > 0);
  const int base = CountCreatedCharacters();
  // A character out of play still counts toward the cap.
  CharacterStates[c].Status = 0;  // out of play, still counted
  RecountCountryResources(1);
  EXPECT_EQ(CountCreatedCharacters(), base);
  // A character of Kind 2 is also counted.
  CharacterProfiles[b].Kind = 2;
  RecountCountryResources(1);
  EXPECT_EQ(CountCreatedCharacters(), base);

  CopyCharacterRecordsToRegistry(b, 200);  // b is linked to No. 1
  ASSERT_EQ(FindRegistryEntry(b), 200);
  BuildCreatedCharacterList(list_, kCreatedListRegister);
  // c is out of play, so only a and b are listed; the second word of an entry is 1 when the entry
  // is grey.
  ASSERT_EQ(ListedCount(list_), 2);
  EXPECT_EQ(list_[0][0], a);
  EXPECT_EQ(list_[0][1], 0);
  EXPECT_EQ(list_[1][0], b);
  EXPECT_EQ(list_[1][1], 1) << "a linked character is grey in the register list";
  BuildCreatedCharacterList(list_, kCreatedListEdit);
  EXPECT_EQ(list_[1][1], 0) << "only the register list greys";
  // The registry link is removed before the world is checked.
  ClearRegistryEntry(200);
  EXPECT_WORLD_VALID();
}

TEST_F(CreatedCharactersTest, AddListGreysMembersOfAnyPartyAndRemoveListShowsOneParty) {
  StartNewQuest();
  const int a = MakeCreated(18), b = MakeCreated(18), c = MakeCreated(18), d = MakeCreated(18);
  const int p1 = MakeParty(a), p2 = MakeParty(c);
  ASSERT_EQ(AddPartyMember(p1, b), 1);
  EXPECT_EQ(CharacterStates[b].Division, p1);
  EXPECT_EQ(CharacterStates[b].DivisionSlot, 1);
  EXPECT_EQ(Divisions[p1].Members[1], b);
  // The leader holds place 1, so the new member takes place 2.
  EXPECT_EQ(CharacterStates[b].Position, 2) << "the lowest place the leader does not hold";
  EXPECT_WORLD_VALID();

  BuildPartyMemberList(p2, kPartyMemberAdd, list_);
  ASSERT_EQ(ListedCount(list_), 4);
  // All four created characters appear in the add list; every one in a party is grey, and only d,
  // who is in none, can be picked.
  for (int i = 0; i < 4; i++) EXPECT_EQ(list_[i][1], list_[i][0] == d ? 0 : 1) << "row " << i;
  BuildPartyMemberList(p1, kPartyMemberRemove, list_);
  ASSERT_EQ(ListedCount(list_), 2);
  EXPECT_EQ(list_[0][0], a);
  EXPECT_EQ(list_[1][0], b);

  // Removing the leader is refused.
  EXPECT_EQ(RemovePartyMember(p1, a), 0) << "the leader leaves only by disbanding";
  ASSERT_EQ(RemovePartyMember(p1, b), 1);
  EXPECT_EQ(CharacterStates[b].Division, 0);
  EXPECT_EQ(Divisions[p1].Members[1], 0);
  EXPECT_WORLD_VALID();
}

// Five members fill a party: slots 0..4 only; the sixth is refused.
TEST_F(CreatedCharactersTest, PartyTakesFiveMembersAndRemovalMovesTheRestForward) {
  StartNewQuest();
  int m[6];
  for (int& id : m) id = MakeCreated(18);
  const int p = MakeParty(m[0]);
  // The leader holds slot 0, so four more members fill slots 1 to 4.
  for (int i = 1; i < 5; i++) ASSERT_EQ(AddPartyMember(p, m[i]), 1) << i;
  EXPECT_EQ(AddPartyMember(p, m[5]), 0);
  EXPECT_EQ(CharacterStates[m[5]].Division, 0);
  ASSERT_EQ(RemovePartyMember(p, m[2]), 1);
  // Removing slot 2 moves m[3] and m[4] up one slot, in both the party and each member's own
  // state.
  EXPECT_EQ(Divisions[p].Members[2], m[3]);
  EXPECT_EQ(CharacterStates[m[3]].DivisionSlot, 2);
  EXPECT_EQ(CharacterStates[m[4]].DivisionSlot, 3);
  EXPECT_WORLD_VALID();
}

}  // namespace

// Negotiations: the success test of each kind, gifts and the friendship they
// buy, alliances, surrender, breaking and the divisions moved apart.
#include "strategy/diplomacy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/ui/speech_bubbles.h"
#include "model/storehouse.h"
#include "platform/headless.h"
#include "tests/strategy/economy_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class DiplomacyTest : public EconomyTest {
 protected:
  // Set as the player country in cases that must involve only computer countries; none of the
  // countries these tests add uses this id.
  static constexpr int kNobody = 150;

  // Each test starts from the EconomyTest world plus country 3 with prestige 100. The funds are
  // set after the recount, so every case begins with 50000 in each of countries 1 to 3.
  void SetUp() override {
    EconomyTest::SetUp();
    AddCountry(3, 100);
    RecountCountryResources(1);
    for (int c : {1, 2, 3}) Countries[c].Fund = 50000;
  }

  // Writes only the a-to-b entry and leaves the other side to SyncCountryRelation. Status defaults
  // to 0; callers pass 1 where the two countries must start allied.
  static void Befriend(int a, int b, int friendship, int status = 0) {
    Relations[a][b].Friendship = friendship;
    Relations[a][b].Status = status;
    SyncCountryRelation(a, b);
  }

  // A gold gift has no storehouse slot, hence -1. The field order is kind, gift kind, gold, slot,
  // from, to, the same order the brace-initialised requests below use.
  static NegotiationRequest Gold(int from, int to, int gold) {
    return NegotiationRequest{kNegotiateGift, 0, gold, -1, from, to};
  }

  // The castle and town counts the rules read.
  static void Size(int c, int castles, int towns) {
    Countries[c].CastleCount = castles;
    Countries[c].TownCount = towns;
  }
};

// At friendship 50 a gift must pass 1000: 1000 fails and 1001 passes. Prestige 4000 adds 1000, so
// 1 gold is then enough. At 24 the bar rises by 3000 (5600 fails, 6601 passes); at 25 it rises by
// 1500 (5000 fails, 5001 passes).
TEST_F(DiplomacyTest, GiftTestWeighsFriendshipPrestigeAndGift) {
  ScenarioState.PlayerCountry = kNobody;
  // Items 40 and 41 differ only in price, 999 against 1000, and that difference alone decides the
  // two item cases at friendship 65.
  DefineItem(40, 12, 1, 999);
  DefineItem(41, 12, 1, 1000);
  struct Case {
    const char* what;
    int friendship, prestige, gold, item, want;
  };
  const Case cases[] = {
      {"1000 at 50 is not enough", 50, 0, 1000, 0, 0},
      {"1001 at 50", 50, 0, 1001, 0, 1},
      {"prestige / 4 counts", 50, 4000, 1, 0, 1},
      {"friendship 100: any gift", 100, 0, 1, 0, 1},
      {"friendship 0 scores 0", 0, 40000, 10000, 0, 0},
      {"24: minus 3000", 24, 0, 5600, 0, 0},
      {"24: enough", 24, 0, 6601, 0, 1},
      {"25: minus 1500", 25, 0, 5000, 0, 0},
      {"25: enough", 25, 0, 5001, 0, 1},
      {"price 999 halves the whole score", 65, 0, 0, 40, 0},
      {"price 1000 does not", 65, 0, 0, 41, 1},
  };
  for (const Case& c : cases) {
    Befriend(2, 3, c.friendship);
    Countries[2].Prestige = c.prestige;
    NegotiationRequest r = Gold(2, 3, c.gold);
    if (c.item > 0) {
      // Slot 0 is cleared so the item from the previous case does not stay in country 2's store.
      // The slot AddItemToStorehouse returns then becomes the gift's slot.
      ClearItem(&StorehouseItemNames[2].Names[0], &Storehouses[2].Slots[0]);
      // Gift kind 1 makes it an item gift. The gold field keeps the case's 0.
      r.GiftKind = 1;
      r.GiftSlot = AddItemToStorehouse(2, &ItemNames[c.item], &ItemTemplates[c.item]);
    }
    EXPECT_EQ(TestNegotiation(r), c.want) << c.what;
  }
}

TEST_F(DiplomacyTest, AllianceTestComparesSizesAndRefusesTargetsAndInfamy) {
  struct Case {
    const char* what;
    int friendship, size, infamy, partnerSize, partnerTargetsProposer, want;
  };
  // Proposer prestige 400 (100); partner prestige 100 (25).
  // Score 80, size 4: 2000 + 100 + 3000 = 5100 against 1000 + 1000 + 25 = 2025.
  const Case cases[] = {
      {"friendly and larger", 80, 4, 0, 2, 0, 1},
      {"below 75 the bar triples", 74, 4, 0, 2, 0, 0},
      {"below 75, large enough", 74, 10, 0, 2, 0, 1},
      {"infamy 10 each", 80, 4, 400, 2, 0, 0},
      {"the partner's war target", 80, 40, 0, 2, 1, 0},
      {"infamy 1000", 150, 40, 1000, 0, 0, 0},
      {"friendship 0", 0, 40, 0, 0, 0, 0},
      {"25..49 minus 3000", 49, 40, 0, 2, 0, 1},
  };
  // Prestige, sizes, infamy and the war target are rewritten in every case, because the loop
  // shares one fixture world.
  for (const Case& c : cases) {
    Befriend(2, 3, c.friendship);
    Countries[2].Prestige = 400;
    Countries[3].Prestige = 100;
    Size(2, c.size, 0);
    Size(3, c.partnerSize, 0);
    Countries[2].Infamy = c.infamy;
    // A war target of 2 makes the partner's target the proposer itself, which refuses the alliance
    // even at size 40.
    Countries[3].WarTarget = c.partnerTargetsProposer ? 2 : 0;
    NegotiationRequest r = {kNegotiateAlliance, 0, 0, 0, 2, 3};
    EXPECT_EQ(TestNegotiation(r), c.want) << c.what;
  }
}

TEST_F(DiplomacyTest, SurrenderNeedsEveryCondition) {
  // Proposer 2: castles 10, towns 20, prestige 2000, 40 characters, 10
  // divisions; score 2000 + 10000 + 10000 + 4000 = 26000. Partner 3: one
  // castle, prestige 100, 5 characters, 2 divisions, resolve 5, karma 50:
  // 100 + 10000 + 1500 + 1000 + 1250 + 2500 = 16350.
  struct Case {
    const char* what;
    int towns, partnerPrestige, partnerCastles, distanceColumns, story, player, want;
  };
  const Case cases[] = {
      {"every condition holds", 20, 100, 1, 10, 0, 0, 1},
      {"29 castles and towns", 19, 100, 1, 10, 0, 0, 0},
      {"bases beyond 480 px", 20, 100, 1, 16, 0, 0, 0},
      {"bases at 480 px", 20, 100, 1, 15, 0, 0, 1},
      {"a story country", 20, 100, 1, 10, 1, 0, 0},
      {"the player's country", 20, 100, 1, 10, 0, 1, 0},
      {"prestige not twice", 20, 1001, 1, 10, 0, 0, 0},
      // Three castles: the bar becomes 3/100 of itself; seven are more than
      // a fifth of the proposer's 30.
      {"three castles: 3/100 of the bar", 20, 100, 3, 10, 0, 0, 1},
      {"more than a fifth of the size", 20, 100, 7, 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The reset drops the fixture's setup, so countries 2 and 3 are added again in each case, with
    // the partner's prestige taken from the case.
    ResetWorldForTest();
    ScenarioState.ScenarioNumber = 3;
    AddCountry(2, 2000);
    AddCountry(3, c.partnerPrestige);
    // Castle of 3 moved to `distanceColumns` cells (32 px each) east of 2's.
    MapCells[Bases[3].Cell].Base = 0;
    Bases[3].Cell = CastleCell(2) + c.distanceColumns;
    MapCells[Bases[3].Cell].Base = 3;
    PlaceCell(Bases[3].Cell);
    Size(2, 10, c.towns);
    Size(3, c.partnerCastles, 0);
    Countries[2].CharacterCount = 40;
    Countries[3].CharacterCount = 5;
    Countries[2].DivisionCount = 10;
    Countries[3].DivisionCount = 2;
    Countries[2].StoryCountry = c.story;
    // Character 3's Pride and Karma give the partner's resolve 5 and karma 50 in the opening
    // score.
    CharacterProfiles[3].Pride = 5;
    CharacterProfiles[3].Karma = 50;
    Befriend(2, 3, 50);
    // Only the player case makes the partner the player's country. Every other case leaves the
    // player out.
    ScenarioState.PlayerCountry = c.player ? 3 : kNobody;
    NegotiationRequest r = {kNegotiateSurrender, 0, 0, 0, 2, 3};
    EXPECT_EQ(TestNegotiation(r), c.want) << c.what;
  }
}

// Points cost more the farther friendship is from 50. Budget 10 buys 10 points at 50 but only 2 at
// 0. Budget 2 buys 2 points at 74 but 1 at 75. Budget 1000 at 50 buys only 100, and a budget of
// zero or below buys none.
TEST_F(DiplomacyTest, FriendshipPointsCostMoreAwayFromTheMiddle) {
  struct Case {
    int budget, friendship, points;
  };
  const Case cases[] = {
      {10, 50, 10},    {10, 0, 2}, {12, 0, 2},  {13, 0, 3}, {4, 20, 1},
      {5, 20, 2},      {2, 74, 2}, {2, 75, 1},  {3, 75, 2}, {100, 145, 13},
      {1000, 50, 100}, {0, 50, 0}, {-5, 50, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountFriendshipPoints(c.budget, c.friendship), c.points)
        << c.budget << " at " << c.friendship;
  }
}

TEST_F(DiplomacyTest, GiftsBetweenComputerCountries) {
  ScenarioState.PlayerCountry = kNobody;
  struct Case {
    const char* what;
    int friendship, gold, wantFriendship, wantFund2, wantFund3, negotiated;
  };
  const Case cases[] = {
      // Accepted: 2000 gold, budget 20: 15 points at 1 from 60, then 3 at 2.
      {"accepted", 60, 2000, 78, 48000, 52000, 1},
      // Refused: 5 friendship lost, the gold stays.
      {"refused", 30, 1000, 25, 50000, 50000, 0},
      // Past 150 the points are lost to the clamp.
      {"clamped at 150", 145, 10000, 150, 40000, 60000, 1},
      // Beyond the fund nothing happens.
      {"beyond the fund", 60, 60000, 60, 50000, 50000, 0},
  };
  for (const Case& c : cases) {
    // Funds and the Negotiated flag are reset in each case, because ExecuteNegotiation moves gold
    // and sets the flag.
    Countries[2].Fund = Countries[3].Fund = 50000;
    Relations[2][3].Negotiated = 0;
    Befriend(2, 3, c.friendship);
    NegotiationRequest r = Gold(2, 3, c.gold);
    ExecuteNegotiation(&r);
    EXPECT_EQ(Relations[2][3].Friendship, c.wantFriendship) << c.what;
    EXPECT_EQ(Relations[3][2].Friendship, c.wantFriendship) << c.what;
    EXPECT_EQ(Countries[2].Fund, c.wantFund2) << c.what;
    EXPECT_EQ(Countries[3].Fund, c.wantFund3) << c.what;
    EXPECT_EQ(Relations[2][3].Negotiated, c.negotiated) << c.what;
    // Only the giver's side is marked as negotiated; the partner's side stays 0 whether the gift
    // was accepted or refused.
    EXPECT_EQ(Relations[3][2].Negotiated, 0) << c.what;
    // The request's gold is cleared after execution in every case, including the refused case and
    // the one beyond the fund.
    EXPECT_EQ(r.GiftGold, 0) << c.what;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DiplomacyTest, AnItemGiftMovesTheItemOrItsPriceWhenTheStoreIsFull) {
  for (int full = 0; full <= 1; full++) {
    ResetWorldForTest();
    ScenarioState.PlayerCountry = kNobody;
    DefineItem(40, 12, 1, 40000);
    AddCountry(2, 0);
    AddCountry(3, 0);
    RecountCountryResources(1);
    Countries[3].Fund = 0;
    Befriend(2, 3, 50);
    int slot = AddItemToStorehouse(2, &ItemNames[40], &ItemTemplates[40]);
    // Filling country 3's store to its used-slot count leaves no room for the item, so the second
    // pass takes the price path.
    if (full) Store(3, 40, kStorehouseUsedSlots);
    NegotiationRequest r = {kNegotiateGift, 1, 0, slot, 2, 3};
    // At friendship 50 a price of 40000 passes the gift test, since the price is well above the
    // 1000 that avoids halving.
    ASSERT_EQ(TestNegotiation(r), 1);
    ExecuteNegotiation(&r);
    EXPECT_EQ(Storehouses[2].Slots[slot].ItemId, 0) << full;
    // This counts item 40 in country 3's store. It is 1 after a move, and it stays at the full
    // count when only the price travelled.
    EXPECT_EQ(FindStorehouseItem(3, 40, 999), full ? kStorehouseUsedSlots : 1) << full;
    // A full store turns the item into 200 gold for country 3. An empty one adds the item and no
    // gold.
    EXPECT_EQ(Countries[3].Fund, full ? 200 : 0) << full;
    // The budget is the price / 200.
    EXPECT_EQ(Relations[2][3].Friendship, 50 + CountFriendshipPoints(200, 50)) << full;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DiplomacyTest, AlliancesAndRefusals) {
  ScenarioState.PlayerCountry = kNobody;
  // One castle each: 500 + 3000 against 1525; at 60, 1500 against 4575.
  Befriend(2, 3, 80);
  NegotiationRequest r = {kNegotiateAlliance, 0, 0, 0, 2, 3};
  // At friendship 80 the alliance is accepted: both sides become status 1, the proposer is marked
  // as negotiated, and the request's target is cleared.
  ExecuteNegotiation(&r);
  EXPECT_EQ(Relations[2][3].Status, 1);
  EXPECT_EQ(Relations[3][2].Status, 1);
  EXPECT_EQ(Relations[2][3].Negotiated, 1);
  EXPECT_EQ(r.To, 0);
  // Status 0 undoes the first alliance. At 60 the bar is 4575 against a score of 1500, so this
  // proposal is refused.
  Befriend(2, 3, 60, 0);
  r = {kNegotiateAlliance, 0, 0, 0, 2, 3};
  ExecuteNegotiation(&r);
  EXPECT_EQ(Relations[2][3].Status, 0);
  // A refused alliance costs 10 friendship, here from 60 to 50, on the partner's side too.
  EXPECT_EQ(Relations[3][2].Friendship, 50);
  EXPECT_WORLD_VALID();
}

// The partner's sovereign answers a refused alliance in a bubble of the
// line's style: his speech types 2, 8 and 9 emphasise that line.
TEST_F(DiplomacyTest, TheSovereignsRefusalKeepsItsBubbleStyle) {
  // These are statics because the present hook takes a lambda with no captures.
  static int shownStyle, shownFront, shownSpeaker;
  SetHeadlessPresentHook([](const uint32_t*) {
    // The hook runs on every presented frame. Frames without a speaker are skipped, so the last
    // bubble's values survive the end of the dialogue.
    if (SpeechBubbles[0].Speaker == 0) return;
    shownSpeaker = SpeechBubbles[0].Speaker;
    shownStyle = SpeechBubbles[0].Style;
    shownFront = SpeechBubbles[0].Front;
  });
  struct Case {
    int speechType, style;
  } cases[] = {{2, 1}, {8, 1}, {9, 1}, {0, 0}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speechType);
    // With -1 as the start value, a case that never shows a bubble fails every check below.
    shownStyle = shownFront = shownSpeaker = -1;
    CharacterProfiles[Countries[2].Sovereign].SpeechType = c.speechType;
    // Friendship 10 is low enough that the alliance is refused; the ASSERT below confirms this
    // before the bubble is checked.
    Befriend(1, 2, 10);
    NegotiationRequest r = {kNegotiateAlliance, 0, 0, 0, 1, 2};
    ExecuteNegotiation(&r);
    ASSERT_EQ(Relations[1][2].Status, 0) << "refused";
    EXPECT_EQ(shownSpeaker, Countries[2].Sovereign);
    EXPECT_EQ(shownStyle, c.style);
    EXPECT_EQ(shownFront, 1);
  }
  SetHeadlessPresentHook(nullptr);
}

TEST_F(DiplomacyTest, BreakingLowersFriendshipTo30AndCostsThePlayer) {
  struct Case {
    int breaker, friendship, wantFriendship, wantPrestige, wantInfamy;
  };
  const Case cases[] = {
      {1, 150, 30, 400, 100},  // the player pays 500 + 100 and 100 infamy
      {1, 20, 20, 400, 100},
      {2, 150, 30, 900, 0},  // a computer country pays 100
      {2, 90, 30, 0, 0},     // not below 0
  };
  for (const Case& c : cases) {
    ResetWorldForTest();
    ScenarioState.PlayerCountry = 1;
    AddCountry(1, 1000);
    // Only the last case gives country 2 prestige 50. Breaking costs a computer country 100, so
    // the result is clamped at 0.
    AddCountry(2, c.breaker == 2 && c.friendship == 90 ? 50 : 1000);
    // Status 1 makes the two countries allies first. Friendship 20 then stays at 20, because
    // breaking only lowers friendship to 30 and never raises it.
    Befriend(1, 2, c.friendship, 1);
    RecountCountryResources(1);
    Countries[1].Prestige = 1000;
    Countries[2].Prestige = c.breaker == 2 && c.friendship == 90 ? 50 : 1000;
    int other = c.breaker == 1 ? 2 : 1;
    NegotiationRequest r = {kNegotiateBreak, 0, 0, 0, c.breaker, other};
    ExecuteNegotiation(&r);
    EXPECT_EQ(Relations[1][2].Status, 0);
    EXPECT_EQ(Relations[2][1].Friendship, c.wantFriendship) << c.friendship;
    EXPECT_EQ(Countries[c.breaker].Prestige, c.wantPrestige) << c.breaker << " " << c.friendship;
    EXPECT_EQ(Countries[c.breaker].Infamy, c.wantInfamy);
    EXPECT_EQ(r.To, 0);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DiplomacyTest, SurrenderAnnexesThePartner) {
  ScenarioState.PlayerCountry = kNobody;
  // Country 2: 30 castles, 4 characters, a division; country 3: one castle,
  // its sovereign alone.
  for (int b = 10; b < 39; b++) {
    int cell = 30 * kMapColumns + b;
    Bases[b].Cell = cell;
    Bases[b].Owner = 2;
    MapCells[cell].Base = b;
    MapCells[cell].Terrain = 10;
    PlaceCell(cell);
  }
  // Characters 40 to 42 and the sovereign make country 2's four characters.
  for (int id = 40; id <= 42; id++) AddCharacter(id, 2, 2, 1);
  AddDivision(1, 2, {40}, 1, Bases[2].Cell);
  RecountCountryResources(1);
  Countries[2].Prestige = 5000;
  NegotiationRequest r = {kNegotiateSurrender, 0, 0, 0, 2, 3};
  ASSERT_EQ(TestNegotiation(r), 1);
  ExecuteNegotiation(&r);
  EXPECT_EQ(Countries[3].Sovereign, 0);
  EXPECT_EQ(Bases[3].Owner, 2);
  EXPECT_EQ(CharacterStates[3].Country, 2);
  EXPECT_WORLD_VALID();
}

TEST_F(DiplomacyTest, BreakingMovesFieldDivisionsOffTheOtherSidesBases) {
  ScenarioState.PlayerCountry = kNobody;
  // Every cell from 1 onward is placed with a non-zero terrain, so only the blocks around the
  // bases decide where a division may go.
  for (int cell = 1; cell < kMapCellCount; cell++) {
    PlaceCell(cell);
    if (MapCells[cell].Terrain == 0) MapCells[cell].Terrain = 1;
  }
  int castle3 = Bases[3].Cell;
  // Division 1 of country 2 stands next to castle 3; division 2 far away;
  // division 3 of country 3 next to castle 2.
  AddCharacter(20, 2, 2, 2);
  AddDivision(1, 2, {20}, 2, castle3 + 1);
  AddCharacter(21, 2, 2, 2);
  AddDivision(2, 2, {21}, 2, castle3 + 5 * kMapColumns);
  AddCharacter(22, 3, 3, 2);
  AddDivision(3, 3, {22}, 2, Bases[2].Cell - kMapColumns);
  Befriend(2, 3, 100, 1);
  RecountCountryResources(1);
  NegotiationRequest r = {kNegotiateBreak, 0, 0, 0, 2, 3};
  ExecuteNegotiation(&r);
  // The nearest open cells outside the blocks: two columns east of castle 3,
  // and for division 3 two columns east too, since the map's border columns
  // (x up to 96) are closed.
  EXPECT_EQ(Divisions[1].Cell, castle3 + 2);
  EXPECT_EQ(CharacterStates[20].Cell, castle3 + 2);
  EXPECT_EQ(MapCells[castle3 + 2].Division, 1);
  EXPECT_EQ(MapCells[castle3 + 1].Division, 0);
  // Division 2 stands five rows below castle 3, outside the block, so the break leaves it where it
  // was.
  EXPECT_EQ(Divisions[2].Cell, castle3 + 5 * kMapColumns);
  EXPECT_EQ(Divisions[3].Cell, Bases[2].Cell - kMapColumns + 2);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// Rows lie 20 px apart from y 40, clicked at x 30. The returned value is the chosen country, or 0
// when the row is greyed for that kind and the right click leaves.
TEST_F(DiplomacyTest, TargetListGreysByKind) {
  // Rows in id order: 2 an ally, 3 has had a gift accepted this round, 4 plain.
  AddCountry(4, 100);
  RecountCountryResources(1);
  Befriend(1, 2, 80, 1);
  Relations[1][3].Negotiated = 1;
  struct Case {
    int kind, row, want;
  };
  const Case cases[] = {
      {kNegotiateGift, 0, 2},     {kNegotiateGift, 1, 0},     {kNegotiateAlliance, 0, 0},
      {kNegotiateAlliance, 1, 0}, {kNegotiateAlliance, 2, 4}, {kNegotiateSurrender, 1, 3},
      {kNegotiateBreak, 0, 2},    {kNegotiateBreak, 2, 0},
  };
  for (const Case& c : cases) {
    // Each case runs its own script through ChooseNegotiationTarget, so the previous case's quit
    // flag is cleared first.
    QuitFlag = 0;
    ResetInputState();  // the last case's click may not have been released yet
    std::string row = std::to_string(40 + 20 * c.row);
    SetHeadlessScript(
        Script("frames 1\nclick 30 " + row + "\nframes 2\nrclick 400 400\nframes 2\n"));
    // Without keep-open, the end of the short script ends the chooser, so a greyed row still
    // returns.
    SetHeadlessKeepOpen(0);
    EXPECT_EQ(ChooseNegotiationTarget(c.kind), c.want) << c.kind << " row " << c.row;
  }
  QuitFlag = 0;
}

}  // namespace

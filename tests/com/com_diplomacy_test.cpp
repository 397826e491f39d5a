// The computer's diplomacy: war target, breaking, proposals and gifts.
#include "com/com_diplomacy.h"

#include <gtest/gtest.h>

#include "com/com_turn.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "strategy/diplomacy.h"
#include "tests/strategy/turn_fixture.h"

namespace {

// Countries 2..5 each have one castle and a fund of 100000; country 2 is CurrentCountry, the one
// that acts, and the player country is kNobody, so none of them belongs to the player.
class ComDiplomacyTest : public TurnWorldTest {
 protected:
  // A country id that no country in these tests uses.
  static constexpr int kNobody = 150;

  void SetUp() override {
    TurnWorldTest::SetUp();
    NoticeHook = [](const char*) {};
    ScenarioState.PlayerCountry = kNobody;
    // Scenario 3 is set because, as the first test shows, scenarios 1 and 2 leave the war target
    // as it was.
    ScenarioState.ScenarioNumber = 3;
    // Castles on row 10, one column apart: every country is a neighbour.
    for (int c = 2; c <= 5; c++) {
      AddCountry(c, 0);
      Countries[c].CastleCount = 1;
      Countries[c].Fund = 100000;
    }
    // The breaking test varies this Karma around its threshold; 50 is the value every other test
    // uses.
    CharacterProfiles[2].Karma = 50;
    CurrentCountry = 2;
    RecountCountryResources(1);
  }

  // Country c owns `castles` castles: its own and more on row 30 (bases 10 up).
  static void Sizes(std::initializer_list<std::pair<int, int>> sizes) {
    // Clears every base from 10 up, along with its map cell, so one case's castles never add to
    // the previous case's.
    for (int b = 10; b <= kMaxBaseId; b++) {
      if (Bases[b].Cell > 0) MapCells[Bases[b].Cell] = MapCell{};
      Bases[b] = Base{};
    }
    int next = 10;
    for (auto [c, castles] : sizes) {
      // k starts at 1 because the country's own castle already counts: a size of 4 adds three
      // bases, and a size of 1 adds none.
      for (int k = 1; k < castles; k++, next++) {
        int cell = 30 * kMapColumns + next;
        Bases[next].Cell = cell;
        Bases[next].Owner = c;
        MapCells[cell].Base = next;
        MapCells[cell].Terrain = 10;
        PlaceCell(cell);
      }
    }
    RecountCountryResources(1);
  }
  void TearDown() override {
    NoticeHook = nullptr;
    TurnWorldTest::TearDown();
  }

  static void Befriend(int a, int b, int friendship, int status = 0) {
    Relations[a][b].Friendship = friendship;
    Relations[a][b].Status = status;
    // Only Relations[a][b] is written; SyncCountryRelation runs before the tests read
    // Relations[b][a].
    SyncCountryRelation(a, b);
  }
  // Countries other than 2 and those listed sleep.
  static void OnlyAwake(std::initializer_list<int> awake) {
    // Every country in 3..5 is set dormant unless it is listed; country 2 is never touched.
    for (int c = 3; c <= 5; c++) {
      Countries[c].Dormant = 1;
      for (int a : awake) {
        if (a == c) Countries[c].Dormant = 0;
      }
    }
  }
};

TEST_F(ComDiplomacyTest, NoDiplomacyInTheFirstTwoScenarios) {
  // The target is preset to 5; only scenario 3 recomputes it, to 3, the least friendly at 10.
  for (int scenario : {1, 2, 3}) {
    ScenarioState.ScenarioNumber = scenario;
    Countries[2].WarTarget = 5;
    Befriend(2, 3, 10);
    Befriend(2, 4, 50);
    Befriend(2, 5, 50);
    RunComDiplomacy();
    EXPECT_EQ(Countries[2].WarTarget, scenario == 3 ? 3 : 5) << scenario;
  }
}

TEST_F(ComDiplomacyTest, WarTargetIsTheLeastFriendlyThenTheWeakest) {
  struct Case {
    const char* what;
    int f3, f4, size3, size4, ally3, want;
  };
  // Size is a castle count; for example, with equal friendship 20, country 3 with 1 castle against
  // country 4 with 4 is the weaker one and becomes the target.
  const Case cases[] = {
      {"lowest friendship", 40, 20, 1, 1, 0, 4},
      {"equal: the weaker (higher ratio)", 20, 20, 1, 4, 0, 3},
      {"equal: the weaker at a higher id", 20, 20, 4, 1, 0, 4},
      {"equal and as strong: the first", 20, 20, 2, 2, 0, 3},
      {"an ally is no target", 10, 90, 1, 1, 1, 4},
  };
  for (const Case& c : cases) {
    // Country 5 sleeps, so only 3 and 4 compete for the war target.
    OnlyAwake({3, 4});
    // Four castles: the others are too small to be offered anything.
    Sizes({{2, 4}, {3, c.size3}, {4, c.size4}});
    Befriend(2, 3, c.f3, c.ally3);
    Befriend(2, 4, c.f4);
    RunComDiplomacy();
    EXPECT_EQ(Countries[2].WarTarget, c.want) << c.what;
    EXPECT_EQ(Relations[2][3].Status, c.ally3) << c.what;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(ComDiplomacyTest, AlliesOnlyAreBrokenWithFromKarma30) {
  struct Case {
    int karma, friendship, wantTarget;
  };
  // Friendship below Karma + 30 breaks; the breaker becomes the war target.
  const Case cases[] = {{29, 10, 0}, {30, 10, 3}, {30, 59, 3}, {30, 60, 0}};
  for (const Case& c : cases) {
    OnlyAwake({3});
    CharacterProfiles[2].Karma = c.karma;
    Befriend(2, 3, c.friendship, 1);
    Countries[2].Fund = 100000;
    int fund = Countries[2].Fund;
    RunComDiplomacy();
    EXPECT_EQ(Countries[2].WarTarget, c.wantTarget) << c.karma << " " << c.friendship;
    // After a break, Relations[3][2].Status is 0; an alliance that is kept stays 1.
    EXPECT_EQ(Relations[3][2].Status, c.wantTarget == 0 ? 1 : 0);
    if (c.wantTarget == 0) {
      // No enemy: no proposal and no gifts.
      EXPECT_EQ(Countries[2].Fund, fund);
      EXPECT_EQ(Relations[2][3].Friendship, c.friendship);
    }
    EXPECT_WORLD_VALID();
  }
}

TEST_F(ComDiplomacyTest, GoodwillGiftsLeave5000AndTakeTheFirstThatWorks) {
  struct Case {
    int fund, friendship, wantGift;
  };
  // At friendship 10 a gift needs more than 8000; at 30, more than 4500.
  const Case cases[] = {
      {14000, 10, 9000}, {13999, 10, 0}, {14000, 30, 5000}, {5999, 60, 0}, {6000, 60, 1000},
  };
  for (const Case& c : cases) {
    // At friendship 10 the first gift that works is 9000, and 14000 - 9000 leaves exactly 5000; at
    // 13999 that gift would leave less than 5000, so nothing is given.
    Countries[2].Fund = c.fund;
    Countries[3].Fund = 0;
    // Negotiated is reset for each case so an earlier gift does not affect the next one.
    Relations[2][3].Negotiated = 0;
    Befriend(2, 3, c.friendship);
    SendComGoodwillGift(3);
    EXPECT_EQ(Countries[3].Fund, c.wantGift) << c.fund << " " << c.friendship;
    EXPECT_EQ(Countries[2].Fund, c.fund - c.wantGift);
    EXPECT_GE(Countries[2].Fund, c.wantGift > 0 ? 5000 : 0);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(ComDiplomacyTest, ProposalsSkipInfamousCountries) {
  struct Case {
    int infamy, wantAlliance;
  };
  // Infamy 300 is the first value at which country 4 is not offered an alliance.
  const Case cases[] = {{299, 1}, {300, 0}};
  for (const Case& c : cases) {
    OnlyAwake({3, 4});
    Befriend(2, 3, 0);    // the war target
    Befriend(2, 4, 120);  // friendly: an alliance succeeds
    Countries[4].Infamy = c.infamy;
    // Country 4's own war target is cleared so that only its infamy decides the proposal.
    Countries[4].WarTarget = 0;
    RunComDiplomacy();
    EXPECT_EQ(Countries[2].WarTarget, 3) << c.infamy;
    EXPECT_EQ(Relations[4][2].Status, c.wantAlliance) << c.infamy;
    EXPECT_WORLD_VALID();
  }
}

TEST_F(ComDiplomacyTest, AlliesBelow80GetMoney) {
  OnlyAwake({3, 4});
  Befriend(2, 3, 0);
  Befriend(2, 4, 70, 1);
  Countries[4].Fund = 0;
  RunComDiplomacy();
  EXPECT_EQ(Countries[2].WarTarget, 3);
  // At 70 the first 1000 already works: 10 points bought.
  EXPECT_EQ(Countries[4].Fund, 1000);
  // The gain in friendship is whatever CountFriendshipPoints gives for 10 points starting from 70.
  EXPECT_EQ(Relations[4][2].Friendship, 70 + CountFriendshipPoints(10, 70));
  EXPECT_WORLD_VALID();
}

}  // namespace

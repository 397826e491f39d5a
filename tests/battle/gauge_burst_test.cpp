// The burst of a filled gauge: started once by the hit that fills it, it
// throws its streaks and flash at the fighter's gathering point on its one
// frame and ends.
#include <set>
#include <vector>

#include "battle/battle_rules.h"
#include "effects/arts/area_burst_arts.h"
#include "effects/arts/art_parts.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/unit_body.h"
#include "model/master_data.h"
#include "tests/battle/battle_fixture.h"

namespace {

// Art id given HitCount 1 in SetUp, so one landed hit is its whole action.
constexpr int kOneHitArt = 40;

// Fixture in which unit 1 of division 1 strikes unit 7 of division 2, which stands on character 10
// with 1000 Hp. The effect pool is emptied in both SetUp and TearDown so that bursts never leak
// between tests.
class GaugeBurstTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ClearAllEffects();
    MakeTwoDivisions();
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = 2;
    BattleState.Auto = 0;
    Place(1, 2, 1);
    Place(7, 10, 2);
    AddArt(kOneHitArt, 1, 0, 0);
    ArtDefinitions[kOneHitArt].HitCount = 1;
    CharacterStates[10].MaxHp = 1000;
    CharacterStates[10].Hp = 1000;
    Skills(10, {159});
  }
  void TearDown() override {
    ClearAllEffects();
    BattleTest::TearDown();
  }
  static std::vector<int> IndicesOf(int id) {
    std::vector<int> found;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == id) found.push_back(i);
    }
    return found;
  }
  // RunEffect works on the current index and the loaded context, so both are set before each call.
  static void RunOnce(int i) {
    CurrentEffectIndex = i;
    LoadEffectContext(Effects[i]);
    RunEffect();
  }
};

TEST_F(GaugeBurstTest, AGaugeFilledByAHitBurstsOnceAndNotAgain) {
  // Starts at 90. The first hit of 100 leaves the gauge at 1300 and starts one burst; the second
  // hit changes neither.
  BattleUnits[7].Gauge = 90;
  for (int slot = 0; slot < 2; slot++) {
    HitRecord& h = LandedSlot(7, slot, kOneHitArt);
    h.Amount = 100;
  }
  ApplyDamageHit(1, 7, 0);
  EXPECT_EQ(BattleUnits[7].Gauge, 1300);
  ASSERT_EQ(IndicesOf(kGaugeBurstEffectId).size(), 1u);
  // A second hit of the same action finds the gauge charged.
  ApplyDamageHit(1, 7, 1);
  EXPECT_EQ(BattleUnits[7].Gauge, 1300);
  EXPECT_EQ(IndicesOf(kGaugeBurstEffectId).size(), 1u);
  EXPECT_WORLD_VALID();
}

TEST_F(GaugeBurstTest, TheBurstThrowsItsStreaksAtTheGatheringPointOnItsOneFrame) {
  // A body at 200,200, mirrored, so that the gathering point below depends on the body's width.
  const int body = CreateUnitBody(7, 200, 200);
  ASSERT_NE(body, kNoEffect);
  BattleUnits[7].SpriteEffect = body;
  Effects[body].Mirror = 1;
  BattleUnits[7].Gauge = 95;
  LandedSlot(7, 0, kOneHitArt).Amount = 150;
  ApplyDamageHit(1, 7, 0);
  std::vector<int> bursts = IndicesOf(kGaugeBurstEffectId);
  ASSERT_EQ(bursts.size(), 1u);
  const int burst = bursts[0];
  // A burst is taken from the back half of the pool, so its index is above kEffectCount / 2.
  EXPECT_GT(burst, kEffectCount / 2) << "from the back of the pool";
  EXPECT_EQ(Effects[burst].Layer, 4);
  EXPECT_EQ(Effects[burst].WaitClass, 1);
  // Held on its first frame it waits.
  const size_t spritesBefore = IndicesOf(1).size();
  // While held, the run must neither end the burst nor add any Id 1 sprite.
  Effects[burst].HoldMark = 1;
  RunOnce(burst);
  EXPECT_EQ(Effects[burst].Id, kGaugeBurstEffectId);
  EXPECT_EQ(IndicesOf(1).size(), spritesBefore);
  Effects[burst].HoldMark = 0;
  std::vector<int> stamps(kEffectCount);
  // Stamps snapshot: an Id 1 record whose Stamp changed after the run is one the burst threw.
  // Empty records get -1.
  for (int i = 0; i < kEffectCount; i++) stamps[i] = Effects[i].Id ? Effects[i].Stamp : -1;
  RunOnce(burst);
  EXPECT_EQ(Effects[burst].Id, 0) << "one frame";
  int gx = 0, gy = 0;
  ASSERT_TRUE(ArtGatheringPoint(7, 40, &gx, &gy));
  // Mirrored body: 200 + 30 - width.
  EXPECT_EQ(gx, 200 + 30 - BodyWidth(Effects[body]));
  int streaks = 0, flashes = 0;
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& s = Effects[i];
    if (s.Id != 1 || s.Stamp == stamps[i]) continue;
    if (s.Image == 137) {
      streaks++;
      // Each streak is four times wider than tall, with ScaleX from 20 to 40.
      EXPECT_EQ(s.ScaleY, s.ScaleX / 4);
      EXPECT_GE(s.ScaleX, 20);
      EXPECT_LE(s.ScaleX, 40);
    }
    if (s.Image == 0) {
      flashes++;
      EXPECT_EQ(s.X, gx);
      EXPECT_EQ(s.Y, gy);
      EXPECT_EQ(s.StartSound, 113);
    }
  }
  EXPECT_EQ(streaks, 8);
  EXPECT_EQ(flashes, 1);
}

}  // namespace

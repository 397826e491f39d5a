// What a drawn battle shows of hits, falls and grown items: the number
// pop-ups and lines of the hit rules, the fall of a downed fighter (10) and
// the display of an item that grew (154 with its weapon glow 155).
#include <cstring>
#include <vector>

#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "effects/arts/art_name_popup.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "effects/utility_effects.h"
#include "frame/settings.h"
#include "model/master_data.h"
#include "tests/battle/battle_fixture.h"

namespace {

// Art id that SetUp registers through AddArt and that the damage-hit cases reuse; each of those
// cases sets its AttackType to 1 before the hit lands.
constexpr int kHitArt = 40;

// Fixture with attacker division 1 and defender division 2. It places unit 1 from character 2 and
// unit 7 from character 10, so the states and skills of character 10 are those of the target unit
// 7. The effect pool is emptied before and after each test, so a lookup by record id sees only the
// records the test itself caused.
class DrawnHitsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ClearAllEffects();
    MakeTwoDivisions();
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = 2;
    Place(1, 2, 1);
    Place(7, 10, 2);
    AddArt(kHitArt, 1, 0, 0);
  }
  // Clearing the pool again keeps the records of one test out of the next.
  void TearDown() override {
    ClearAllEffects();
    BattleTest::TearDown();
  }
  // The unit's body at (x, y), facing by `mirror`.
  int BodyOf(int unit, int x, int y, int mirror) {
    // If the body cannot be created, the EXPECT records a failure without stopping the test.
    int body = CreateUnitBody(unit, x, y);
    EXPECT_NE(body, kNoEffect);
    Effects[body].Mirror = mirror;
    return body;
  }
  // Allocates one record, stamps its id, acting unit and starting timer, and puts it in layer 1,
  // so a single record can be driven by hand without the code that normally spawns it.
  int Spawn(int id, int unit, int timer) {
    int i = AllocateEffect(1);
    Effects[i].Id = id;
    Effects[i].ActingUnit = unit;
    Effects[i].Timer = timer;
    Effects[i].Layer = 1;
    return i;
  }
  // RunEffect takes no index, so the record to run is chosen by CurrentEffectIndex, and its
  // context is loaded first; one call is one run of that record.
  static void RunOnce(int i) {
    CurrentEffectIndex = i;
    LoadEffectContext(Effects[i]);
    RunEffect();
  }
  // Scans the whole pool in index order, so the result is ascending; tests that care about spawn
  // order read it from the back.
  static std::vector<int> IndicesOf(int id) {
    std::vector<int> found;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == id) found.push_back(i);
    }
    return found;
  }
};

// The cases bear out three bands of the Hp share: 0 Hp gives 0; 1 to 25 percent gives 14; 26 to 74
// percent gives 13; 75 percent and up gives 12. The case of 1 of 3 Hp is about 33 percent and
// lands in the middle band.
TEST_F(DrawnHitsTest, LineSituationByHpShare) {
  struct Case {
    int hp, maxHp, situation;
  } cases[] = {
      {0, 100, 0},   {1, 100, 14},  {25, 100, 14},  {26, 100, 13},
      {74, 100, 13}, {75, 100, 12}, {100, 100, 12}, {1, 3, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitLineSituation(c.hp, c.maxHp), c.situation) << c.hp << " of " << c.maxHp;
  }
}

// Each case fills unit 7's landed slot 0 with one hit record and lets unit 1 apply it. The number
// pop-ups are then matched field by field in spawn order, and the records 160 and 230 are counted.
// The case with skill 69 and a guarded hit of 40 expects an extra blue pop-up of 4, shown three
// frames late (timer -3), before the damage figure. The automatic case has the same inputs but
// expects nothing at all.
TEST_F(DrawnHitsTest, DamageHitsShowTheirNumbersOnlyInDrawnBattles) {
  struct Case {
    const char* name;
    int automatic, state, amount, critical, guarded, skills;
    // The pop-ups expected: value, style, tint, timer; then the effects 160 and 230.
    std::vector<std::vector<int>> numbers;
    int apEffects, gaugeEffects;
  } cases[] = {
      {"a plain hit", 0, 1, 30, 0, 0, 0, {{30, 0, 0, 0}}, 0, 0},
      {"a critical hit in the large style", 0, 1, 45, 1, 0, 0, {{45, 1, 0, 0}}, 0, 0},
      {"a parried hit shows 0", 0, -1, 0, 0, 0, 0, {{0, 0, 0, 0}}, 0, 0},
      {"a miss shows nothing here", 0, 0, 30, 0, 0, 0, {}, 0, 0},
      {"a guarded spell on skill 69 gives blue Ap",
       0,
       1,
       40,
       0,
       1,
       69,
       {{4, 0, kBlueNumberTint, -3}, {40, 0, 0, 0}},
       1,
       0},
      {"a heavy hit raises the gauge of skill 159", 0, 1, 60, 0, 0, 159, {{60, 0, 0, 0}}, 0, 1},
      {"an automatic battle shows nothing", 1, 1, 40, 1, 1, 69, {}, 0, 0},
  };
  // Every case restarts from 100 of 100 Hp, 0 of 50 Ap and a gauge of 95 on unit 7, so only the
  // fields of the case change what is shown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAllEffects();
    BattleState.Auto = c.automatic;
    CharacterStates[10].MaxHp = 100;
    CharacterStates[10].Hp = 100;
    CharacterStates[10].MaxAp = 50;
    CharacterStates[10].Ap = 0;
    Skills(10, {c.skills});
    BattleUnits[7].Gauge = 95;
    ArtDefinitions[kHitArt].AttackType = 1;
    HitRecord& h = LandedSlot(7, 0, kHitArt);
    h.State = c.state;
    h.Amount = c.amount;
    h.Critical = c.critical;
    h.Reaction = c.guarded;
    // Slot 0 here is the slot that LandedSlot filled for unit 7 just above.
    ApplyDamageHit(1, 7, 0);
    std::vector<int> numbers = IndicesOf(kNumberPopupEffectId);
    ASSERT_EQ(numbers.size(), c.numbers.size());
    // From the back of the pool: the first spawned has the highest index.
    for (size_t k = 0; k < numbers.size(); k++) {
      const Effect& n = Effects[numbers[numbers.size() - 1 - k]];
      // Every pop-up is expected to sit in the upper half of the pool, above kEffectCount / 2.
      EXPECT_GT(numbers[numbers.size() - 1 - k], kEffectCount / 2);
      EXPECT_EQ(n.ActingUnit, 7);
      // Layer 4 and wait class 1 are expected on every damage pop-up, whatever the case.
      EXPECT_EQ(n.Layer, 4);
      EXPECT_EQ(n.WaitClass, 1);
      EXPECT_EQ(n.Param1, c.numbers[k][0]) << k;
      EXPECT_EQ(n.Param2, c.numbers[k][1]) << k;
      EXPECT_EQ(n.Tint, c.numbers[k][2]) << k;
      EXPECT_EQ(n.Timer, c.numbers[k][3]) << k;
    }
    EXPECT_EQ(IndicesOf(160).size(), static_cast<size_t>(c.apEffects));
    EXPECT_EQ(IndicesOf(230).size(), static_cast<size_t>(c.gaugeEffects));
  }
  EXPECT_WORLD_VALID();
}

// ApplySupportHit is expected to show one pop-up carrying the landed amount of 20, in the tint of
// the case, or no pop-up. Only revival (art 16) in a drawn battle stands the lying body up: it
// goes to pose 1 at alpha 255. In every other case the body stays in kDownPose at alpha 40.
TEST_F(DrawnHitsTest, SupportHitsShowRecoveryAndStandTheRevivedUp) {
  struct Case {
    const char* name;
    int art, kind, power, automatic;
    int tint;  // of the one number, -1 for none
  } cases[] = {
      {"healing in green", 11, 3, 10, 0, kGreenNumberTint},
      {"an Ap art in blue", 27, 3, 10, 0, kBlueNumberTint},
      {"a recovery art without power shows none", 11, 3, 0, 0, -1},
      {"an assist shows none", 10, 2, 10, 0, -1},
      {"revival shows its number and stands", 16, 3, 10, 0, kGreenNumberTint},
      {"revival in an automatic battle", 16, 3, 10, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAllEffects();
    BattleState.Auto = c.automatic;
    AddArt(c.art, c.kind, 0, 0);
    ArtDefinitions[c.art].Power = c.power;
    // The body starts lying and faded (alpha 40), so the test can tell whether the revival stood
    // it up.
    const int body = BodyOf(7, 300, 200, 0);
    BodyPose(Effects[body]) = kDownPose;
    Effects[body].Alpha = 40;
    // Art 16 is the revival case: the target starts down at 0 Hp. The other arts work on a
    // standing target with 50 Hp.
    BattleUnits[7].Down = c.art == 16;
    CharacterStates[10].Hp = c.art == 16 ? 0 : 50;
    LandedSlot(7, 0, c.art).Amount = 20;
    ApplySupportHit(1, 7, 0);
    std::vector<int> numbers = IndicesOf(kNumberPopupEffectId);
    // A tint of -1 in a case means that no pop-up is expected.
    ASSERT_EQ(numbers.size(), c.tint < 0 ? 0u : 1u);
    if (c.tint >= 0) {
      EXPECT_EQ(Effects[numbers[0]].Tint, c.tint);
      EXPECT_EQ(Effects[numbers[0]].Param1, 20);
      EXPECT_EQ(Effects[numbers[0]].ActingUnit, 7);
    }
    // Standing up needs both revival and a drawn battle; revival in an automatic battle leaves the
    // pose and alpha untouched.
    const bool stands = c.art == 16 && c.automatic == 0;
    EXPECT_EQ(BodyPose(Effects[body]), stands ? 1 : kDownPose);
    EXPECT_EQ(Effects[body].Alpha, stands ? 255 : 40);
  }
  EXPECT_WORLD_VALID();
}

// Character 10 of unit 7 is at 0 Hp and not yet marked, so MarkDownedUnits marks unit 7 down. Unit
// 8 was down already and keeps its standing body. In a drawn battle the call itself runs frames
// until the fall is over and the body lies in kDownPose. In an automatic battle no frame is shown
// and no fall record is made.
TEST_F(DrawnHitsTest, TheDownedFallAndTheBattleWaitsForThem) {
  BackgroundMode = 2;
  Settings.FadeOff = 1;
  // Both modes use the same setup, so any difference in frames or records comes from
  // BattleState.Auto alone.
  for (int automatic : {0, 1}) {
    SCOPED_TRACE(automatic);
    ClearAllEffects();
    BattleState.Auto = automatic;
    Place(8, 11, 2);
    BodyOf(7, 300, 200, 0);
    const int body8 = BodyOf(8, 300, 260, 0);
    BattleUnits[7].Down = BattleUnits[8].Down = 0;
    CharacterStates[10].Hp = 0;
    CharacterStates[11].Hp = 0;
    BattleUnits[8].Down = 1;  // fell before: no second fall
    const int before = GetHeadlessFrameCount();
    // The frames that pass inside this call are the frames the battle waited for the fall.
    MarkDownedUnits();
    EXPECT_EQ(BattleUnits[7].Down, 1);
    const int frames = GetHeadlessFrameCount() - before;
    if (automatic) {
      EXPECT_EQ(frames, 0);
      EXPECT_TRUE(IndicesOf(kDownFallEffectId).empty());
    } else {
      // The fall's 14 frames, and the dust raised on its frame 12 (five
      // frames) that the wait for every record also waits for.
      EXPECT_GE(frames, kDownFallFrames);
      // The bound is 12 + 5 + 2 = 19: the dust starts on the fall's frame 12 and lasts five
      // frames, with two frames of slack.
      EXPECT_LE(frames, 12 + 5 + 2);
      EXPECT_TRUE(IndicesOf(kDownFallEffectId).empty()) << "ended";
      EXPECT_EQ(BodyPose(Effects[BattleUnits[7].SpriteEffect]), kDownPose);
      EXPECT_NE(BodyPose(Effects[body8]), kDownPose);
    }
  }
  EXPECT_WORLD_VALID();
}

// With skill 56 on character 10, the fall becomes a dissolve. MarkDownedUnits then returns only
// after 120 to 130 frames, with the body at alpha 0, the backdrop unshaded and no revenant-fall
// record left behind.
TEST_F(DrawnHitsTest, AFallenFighterWithSkill56DissolvesAndTheBattleWaits) {
  BackgroundMode = 2;
  Settings.FadeOff = 1;
  ClearAllEffects();
  BattleState.Auto = 0;
  Place(8, 11, 2);
  // Skill 56 is the only skill character 10 has here.
  Skills(10, {56});
  const int body = BodyOf(7, 300, 200, 0);
  BodyOf(8, 300, 260, 0);
  Effects[body].Alpha = 255;
  BattleUnits[7].Down = BattleUnits[8].Down = 0;
  CharacterStates[10].Hp = 0;
  const int before = GetHeadlessFrameCount();
  MarkDownedUnits();
  const int frames = GetHeadlessFrameCount() - before;
  // The fall hands its record to the dissolve on its first frame; the
  // battle goes on only after its 120 frames, the body gone for good.
  EXPECT_GE(frames, 120);
  // At most ten frames beyond the dissolve's 120 are allowed for the hand-over and the wait.
  EXPECT_LE(frames, 130);
  EXPECT_EQ(BattleUnits[7].Down, 1);
  EXPECT_EQ(Effects[body].Alpha, 0);
  EXPECT_EQ(BattleState.BackdropShade, 0);
  EXPECT_TRUE(IndicesOf(kRevenantFallEffectId).empty());
  // Skill 56 is taken off character 10 again before the world check.
  Skills(10, {});
  EXPECT_WORLD_VALID();
}

// Drives a fall record by hand, one run at a time, and records the body's pose and alpha after
// each run. A ghost (nature 3 or skill 66) loses 30 alpha per run from 255: 225 after the first
// run, 105 after the fifth, ending at 0. A ghost keeps its starting pose throughout. Any other
// fighter takes kWeakPose on the first run, or stays in kDownPose if already lying. It lies down
// on the thirteenth run and keeps alpha 255.
TEST_F(DrawnHitsTest, FallByCharacter) {
  struct Case {
    const char* name;
    int nature, skill, startPose;
    int reactionRuns;  // a hit reaction of the unit ends after this many runs
    int runs;          // of the fall
  } cases[] = {
      {"a fighter crouches and lies down", 0, 0, 1, 0, 14},
      {"one lying already stays down", 0, 0, kDownPose, 0, 14},
      {"a ghost fades out", 3, 0, 1, 0, 14},
      {"skill 66 fades out", 0, 66, 1, 0, 14},
      {"it waits for the reaction to end", 0, 0, 1, 3, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAllEffects();
    BattleState.Auto = 0;
    CharacterProfiles[10].Nature = c.nature;
    Skills(10, {c.skill});
    const int body = BodyOf(7, 300, 200, 0);
    BodyPose(Effects[body]) = c.startPose;
    Effects[body].Alpha = 255;
    // A hit reaction of unit 7 is spawned only for the case that makes the fall wait for it.
    const int reaction = c.reactionRuns > 0 ? Spawn(kHitReactionEffectId, 7, 0) : kNoEffect;
    const int fall = Spawn(kDownFallEffectId, 7, 0);
    const bool ghost = c.nature == 3 || c.skill == 66;
    int runs = 0;
    std::vector<int> poses, alphas;
    // The loop ends when the fall clears its own id, with a cap of 100 runs. In the waiting case
    // the reaction's id is cleared before the fourth run, so the fall's 14 runs come after 3 runs
    // of waiting, 17 in all.
    while (Effects[fall].Id == kDownFallEffectId && runs < 100) {
      if (reaction != kNoEffect && runs == c.reactionRuns) Effects[reaction].Id = 0;
      RunOnce(fall);
      poses.push_back(BodyPose(Effects[body]));
      alphas.push_back(Effects[body].Alpha);
      runs++;
    }
    EXPECT_EQ(runs, c.runs);
    // Indexes into the recorded runs are offset by the runs spent waiting.
    const int wait = c.reactionRuns;
    if (ghost) {
      EXPECT_EQ(alphas[wait], 225);
      EXPECT_EQ(alphas[wait + 4], 105);
      EXPECT_EQ(alphas.back(), 0);
      EXPECT_EQ(poses.back(), c.startPose) << "a ghost does not lie down";
    } else {
      EXPECT_EQ(poses[wait], c.startPose == kDownPose ? kDownPose : kWeakPose);
      EXPECT_EQ(poses[wait + 11], poses[wait]) << "still crouching before frame 12";
      EXPECT_EQ(poses[wait + 12], kDownPose);
      EXPECT_EQ(alphas.back(), 255);
    }
  }
}

// Unit 7 has a hit reaction and a nullify reaction, unit 8 has a dodge, and unit 7 also has a
// plain sprite record, which is not a reaction.
TEST_F(DrawnHitsTest, ReactionsOfAUnitAreFoundAndEnded) {
  const int body = BodyOf(7, 300, 200, 0);
  const int flinch = Spawn(kHitReactionEffectId, 7, 0);
  const int parry = Spawn(kNullifyReactionEffectId, 7, 0);
  const int other = Spawn(kDodgeEffectId, 8, 0);
  const int sprite = Spawn(1, 7, 0);  // not a reaction
  // With 1 as the second argument the call only reports: it returns 1 while unit 7 has a reaction
  // other than the excepted one, and 0 for unit 9, which has none.
  EXPECT_EQ(ControlUnitReactions(7, 1, -1), 1);
  EXPECT_EQ(ControlUnitReactions(7, 1, flinch), 1) << "the parry is left";
  EXPECT_EQ(ControlUnitReactions(9, 1, -1), 0);
  Effects[body].Angle = 90;
  Effects[body].Lift = -12;
  BodyGlow(Effects[body]) = 115;
  BattleState.BackdropShade = 2;
  // With 0 as the second argument the call ends every reaction of unit 7 except the excepted one
  // and returns 0. Records of other units and non-reactions are left alone. The body's angle, lift
  // and glow are reset, and so is the backdrop shade.
  EXPECT_EQ(ControlUnitReactions(7, 0, flinch), 0);
  EXPECT_EQ(Effects[flinch].Id, kHitReactionEffectId) << "the one excepted runs on";
  EXPECT_EQ(Effects[parry].Id, 0);
  EXPECT_EQ(Effects[other].Id, kDodgeEffectId);
  EXPECT_EQ(Effects[sprite].Id, 1);
  EXPECT_EQ(Effects[body].Angle, 0);
  EXPECT_EQ(Effects[body].Lift, 0);
  EXPECT_EQ(BodyGlow(Effects[body]), 0);
  // The body's shadow is put 19 below its Y.
  EXPECT_EQ(BodyShadowY(Effects[body]), Effects[body].Y + 19);
  EXPECT_EQ(BattleState.BackdropShade, 0) << "the parry's dark backdrop ends with it";
}

// Runs the start-of-round recovery on unit 7 with the random seeds fixed at 5. The poison case at
// 1 Hp expects the fighter downed, with a fall record queued 20 frames late in wait class 2 and
// layer 0. Pop-ups are checked in spawn order by tint and timer. A Hp gain shows green five frames
// late; a revenant (nature 2) adds a blue Ap figure ten frames late.
TEST_F(DrawnHitsTest, RoundStartShowsLossAndGainsAndALateFall) {
  struct Case {
    const char* name;
    int poison, hpMod, nature, hp;
    int falls;
    std::vector<std::vector<int>> numbers;  // tint, timer (value unchecked but above 0)
  } cases[] = {
      {"nothing to show", 0, 0, 0, 50, 0, {}},
      {"Hp gain in green five frames late", 0, 1, 0, 50, 0, {{kGreenNumberTint, -5}}},
      {"revenant gains Hp and Ap",
       0,
       0,
       2,
       50,
       0,
       {{kGreenNumberTint, -5}, {kBlueNumberTint, -10}}},
      {"poison shows its loss", 1, 0, 0, 1000, 0, {{0, 0}}},
      {"poison downs: the fall 20 frames late", 1, 0, 0, 1, 1, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAllEffects();
    BattleState.Auto = 0;
    // Fixed seeds make the random size of the poison loss the same on every run.
    FixRandomSeeds(5);
    CharacterStates[10].MaxHp = 1600;  // a loss of 150 +- 15
    CharacterStates[10].Hp = c.hp;
    CharacterProfiles[10].Nature = c.nature;
    BattleUnits[7].Poison = c.poison;
    BattleUnits[7].HpMod = c.hpMod;
    BattleUnits[7].Down = 0;
    // The record lookups that follow see only what this call spawned, because the pool was cleared
    // at the top of the case.
    ApplyRoundStartRecovery(7);
    std::vector<int> falls = IndicesOf(kDownFallEffectId);
    ASSERT_EQ(falls.size(), static_cast<size_t>(c.falls));
    if (c.falls) {
      EXPECT_EQ(Effects[falls[0]].Timer, -20);
      EXPECT_EQ(Effects[falls[0]].WaitClass, 2);
      EXPECT_EQ(Effects[falls[0]].Layer, 0);
      EXPECT_EQ(BattleUnits[7].Down, 1);
    }
    std::vector<int> numbers = IndicesOf(kNumberPopupEffectId);
    ASSERT_EQ(numbers.size(), c.numbers.size());
    for (size_t k = 0; k < numbers.size(); k++) {
      const Effect& n = Effects[numbers[numbers.size() - 1 - k]];
      EXPECT_EQ(n.Tint, c.numbers[k][0]) << k;
      EXPECT_EQ(n.Timer, c.numbers[k][1]) << k;
      EXPECT_GT(n.Param1, 0) << k;
      EXPECT_EQ(n.ActingUnit, 7);
    }
  }
  EXPECT_WORLD_VALID();
}

// The sword's weapon group gets the item point (10, 6) in pose 1, and the expected sparkle offsets
// are derived from it. Facing left (mirror 0): x = 10 - 4 = 6, y = 6 - 2 = 4. Facing right (mirror
// 1): x = -10 - 6 = -16, y = 4. A shield sparkles at (-4, 0) from the body. Holding the record
// with HoldMark for two runs stretches its 21 runs to 23.
TEST_F(DrawnHitsTest, ItemGrowthSparklesTwentyOneFrames) {
  const int group = WeaponGroupOfItemType(ItemDefinitions[kSword].Type);
  PosePatterns[group][1].Words[kPoseItemX] = 10;
  PosePatterns[group][1].Words[kPoseItemY] = 6;
  struct Case {
    const char* name;
    int item, slot, mirror, holdFrom;
    int sparkX, sparkY;  // from the body's X and Y
    int glows, weaponSlot, runs;
  } cases[] = {
      {"a sword facing left", kSword, 2, 0, -1, 10 - 4, 6 - 2, 10, 2, 21},
      {"a sword facing right", kSword, 3, 1, -1, -10 - 6, 6 - 2, 10, 3, 21},
      {"a shield sparkles at the body", kShield, 1, 0, -1, -4, 0, 0, 0, 21},
      {"held for two runs", kSword, 2, 0, 5, 10 - 4, 6 - 2, 10, 2, 23},
  };
  // Each case starts unshaded with no focused unit, so the values read after the run come from the
  // growth record alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAllEffects();
    BattleState.BackdropShade = 0;
    BattleState.FocusedUnit = 0;
    Give(2, c.slot, c.item);
    BattleUnits[1].WeaponSlot = 0;
    const int body = BodyOf(1, 400, 250, c.mirror);
    const int x = Effects[body].X, y = Effects[body].Y;
    const int growth = Spawn(kItemGrowthEffectId, 1, 0);
    Effects[growth].Param1 = c.slot;
    Effects[growth].WaitClass = 2;
    int runs = 0;
    while (Effects[growth].Id == kItemGrowthEffectId && runs < 300) {
      // HoldMark is 1 only on the two runs that start at holdFrom.
      const bool held = c.holdFrom >= 0 && runs >= c.holdFrom && runs < c.holdFrom + 2;
      Effects[growth].HoldMark = held ? 1 : 0;
      RunOnce(growth);
      runs++;
      if (Effects[growth].Id == kItemGrowthEffectId) {
        EXPECT_EQ(BattleState.BackdropShade, 1) << runs;
      }
    }
    // After its last run, the growth record is expected to have focused unit 1 and unshaded the
    // backdrop. A sword takes the weapon slot of its item and leaves ten weapon glows; a shield
    // leaves weapon slot 0 and no glow.
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(BattleState.BackdropShade, 0);
    EXPECT_EQ(BattleState.FocusedUnit, 1);
    EXPECT_EQ(BattleUnits[1].WeaponSlot, c.weaponSlot);
    EXPECT_EQ(IndicesOf(kWeaponGlowEffectId).size(), static_cast<size_t>(c.glows));
    // Every id-1 record is expected at the sparkle point with tint 12. Images 4 to 7 count as
    // sparkles, and image 0 with scale rate 30 counts as the flash.
    int sparkles = 0, flashes = 0;
    for (int i : IndicesOf(1)) {
      const Effect& s = Effects[i];
      EXPECT_EQ(s.X, x + c.sparkX);
      EXPECT_EQ(s.Y, y + c.sparkY);
      EXPECT_EQ(s.Tint, 12);
      if (s.Image >= 4 && s.Image <= 7) sparkles++;
      if (s.Image == 0 && s.ScaleRate == 30) flashes++;
    }
    EXPECT_EQ(sparkles, 10);
    EXPECT_EQ(flashes, 1);
  }
}

// A glow of duration 10 runs 10 times and grows ScaleX by its ScaleRate of 5 on each run: 104 + 10
// × 5 = 154.
TEST_F(DrawnHitsTest, WeaponGlowGrowsForItsDuration) {
  BodyOf(1, 400, 250, 0);
  const int glow = Spawn(kWeaponGlowEffectId, 1, 0);
  Effects[glow].Duration = 10;
  Effects[glow].ScaleX = 104;
  Effects[glow].ScaleRate = 5;
  int runs = 0;
  while (Effects[glow].Id == kWeaponGlowEffectId && runs < 100) {
    RunOnce(glow);
    runs++;
  }
  EXPECT_EQ(runs, 10);
  EXPECT_EQ(Effects[glow].ScaleX, 104 + 50);
}

// The growth count of the sword in slot 2 drops from 20 to 15 in every case. Only the player's
// fighter in a drawn battle gets the growth display. The display takes up the sword as weapon slot
// 2 and lasts at least kItemGrowthFrames + 25 frames, counting the message after it.
TEST_F(DrawnHitsTest, GrownItemsOfThePlayersFightersShowInDrawnBattles) {
  // The message after the display is drawn with NormalFont, so a font is created first.
  NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
  ASSERT_NE(NormalFont, -1);
  BackgroundMode = 2;
  Settings.FadeOff = 1;
  struct Case {
    const char* name;
    int automatic, unit, character;
    int shown;  // 1 when the growth display ran
  } cases[] = {
      {"the player's fighter in a drawn battle", 0, 1, 2, 1},
      {"the same in an automatic battle", 1, 1, 2, 0},
      {"the rival's fighter", 0, 7, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAllEffects();
    BattleState.Auto = c.automatic;
    Give(c.character, 2, kSword);
    CharacterEquipmentSets[c.character].Slots[2].GrowthCount = 20;
    BattleUnits[c.unit].WeaponSlot = 0;
    BodyOf(c.unit, 400, 250, 0);
    const int before = GetHeadlessFrameCount();
    // GrowItemStat is expected to run any display to its end inside the call, so no growth record
    // is left afterwards.
    GrowItemStat(c.unit, 2);
    const int frames = GetHeadlessFrameCount() - before;
    EXPECT_EQ(CharacterEquipmentSets[c.character].Slots[2].GrowthCount, 15) << "it grew";
    EXPECT_EQ(BattleUnits[c.unit].WeaponSlot, c.shown ? 2 : 0) << "the sword taken up";
    EXPECT_TRUE(IndicesOf(kItemGrowthEffectId).empty());
    if (c.shown) {
      EXPECT_GE(frames, kItemGrowthFrames + 25) << "the display, then the message";
    }
  }
  EXPECT_WORLD_VALID();
}

// All of the loser's gold passes to the winner whoever wins. A message is shown only when there is
// gold and division 1 wins, and it is shown in automatic battles too. The case of 5000 gold has
// one more digit than 100, so its message is one byte longer: 4 × 18 + 1 = 73 frames.
TEST_F(DrawnHitsTest, GoldComesInTheBattleMessageBox) {
  NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
  ASSERT_NE(NormalFont, -1);
  BackgroundMode = 2;
  struct Case {
    int automatic, gold, winner;
    int frames;  // the message's 4 frames a byte, then one frame
  } cases[] = {
      {1, 100, 1, 4 * 17 + 1},  // "金" 2 bytes, "100" 3, "を入手した！" 12
      {0, 5000, 1, 4 * 18 + 1},
      {0, 0, 1, 0},    // no gold, no message
      {0, 100, 2, 0},  // the rival won it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.automatic << " " << c.gold << " " << c.winner);
    BattleState.Auto = c.automatic;
    // Divisions 1 and 2 are the two sides, so the loser is 3 - winner.
    const int loser = 3 - c.winner;
    Divisions[c.winner].Gold = 0;
    Divisions[loser].Gold = c.gold;
    // The loser's division items are emptied, so only gold is taken and only the gold message can
    // show.
    for (int s = 0; s < kDivisionItemSlots; s++) DivisionItemSets[loser].Slots[s].ItemId = 0;
    const int before = GetHeadlessFrameCount();
    TakeLoserGoldAndItems(c.winner, loser);
    EXPECT_EQ(GetHeadlessFrameCount() - before, c.frames);
    EXPECT_EQ(Divisions[c.winner].Gold, c.gold);
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

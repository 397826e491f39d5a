// Charge strike arts in the art harness: each slot they apply lands once, on
// its frame, whatever the outcomes, holds and a nearly full pool; the flame
// set they share.
#include "effects/arts/charge_arts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "art_timeline.h"
#include "effects/arts/art_steps.h"
#include "effects/unit_body.h"
#include "frame/settings.h"

namespace {

class ChargeArtsTest : public ArtTimelineTest {};

constexpr KindFrames kMelee[] = {
    {85, 0, 127, 140, 145},
    {86, 1, 105, 130, 135},
    {87, 0, 116, 126, 131},
    {88, 1, 116, 126, 131},
};

TEST_F(ChargeArtsTest, EachSlotOnceOnItsFrameAtEverySettingHeldOrWithAFullPool) {
  for (const KindFrames& k : kMelee) CheckSlotZeroKind(k);
  EXPECT_WORLD_VALID();
}

TEST_F(ChargeArtsTest, TheBurstStepsBackOnceWhileTheTurnWaitHoldsIt) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}, {9, 0, 1}}, 1, 2);
  Effect& actor = Effects[BodyOf(2)];
  const int x0 = actor.X;
  BattleUnits[9].Acting = 1;  // a target still busy
  ArtDefinitions[kAttackArt].EffectId = 86;
  const int index = StartArtEffect(kAttackArt, 2, 8);
  ASSERT_EQ(Effects[index].Id, 86);
  for (int f = 0; f < 5; f++) RunFrame();
  EXPECT_EQ(actor.X, x0);
  EXPECT_EQ(Effects[index].Timer, 0);
  BattleUnits[9].Acting = 0;
  RunFrame();
  EXPECT_EQ(actor.X, x0 + 10);  // facing smaller x: back is +10
  RunFrame();
  EXPECT_EQ(actor.X, x0 + 10);  // pose 4 for frames 0-3, no second step
}

TEST_F(ChargeArtsTest, FlameSetsOnBeatsZeroAndThreeMirroredTheOtherWayOnThree) {
  FlameSet f;
  f.X = 300;
  f.Y = 200;
  f.Scale1 = 80;
  f.Scale2 = 40;
  f.Scale3 = 20;
  f.Tint = 15;
  f.Sound = 83;
  f.Mirror = 1;
  for (int beat = 0; beat <= 5; beat++) {
    SCOPED_TRACE(beat);
    const int before = CountActive();
    const int made = SpawnFlameSet(f, beat);
    const bool shown = beat == 0 || beat == 3;
    EXPECT_EQ(made, shown ? 6 : 0);
    EXPECT_EQ(CountActive() - before, made);
    int front = 0, back = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& s = Effects[i];
      if (s.Id != 1) continue;
      EXPECT_EQ(s.Mirror, beat == 3 ? 0 : 1);
      EXPECT_EQ(s.Layer == 3 ? s.Image : s.Image - 8, 123);
      EXPECT_EQ(s.AltImage2, s.Image + 2);
      EXPECT_EQ(s.StartSound, 83);
      (s.Layer == 3 ? front : back) += s.ScaleX;
      Effects[i].Id = 0;
    }
    EXPECT_EQ(front, shown ? 140 : 0);
    EXPECT_EQ(back, shown ? 140 : 0);
  }
}

}  // namespace

namespace {

TEST_F(ChargeArtsTest, ShotsCarryTheirSlotsWhateverTheOutcomesHoldsOrAFullPool) {
  CheckSlotZeroKind({89, 0, -1, 50, 55});
  EXPECT_WORLD_VALID();
}

// Shot records of kind at their spawn: (art timer, slot, timer, target).
struct ShotSeen {
  int artTimer, slot, timer, target;
  bool operator==(const ShotSeen&) const = default;
};

class ShotVolleyTest : public ChargeArtsTest {
 protected:
  // Runs the art and lists every shot record as it was made, and the
  // applied slots.
  std::vector<ShotSeen> RunShots(int kind, int shotId, int actor, int target) {
    std::vector<ShotSeen> seen;
    ArtDefinitions[kAttackArt].EffectId = kind;
    Applied().clear();
    const int index = StartArtEffect(kAttackArt, actor, target);
    EXPECT_EQ(Effects[index].Id, kind);
    std::vector<int> known(kEffectCount, 0);
    for (int f = 0; f < 300 && Effects[index].Id == kind; f++) {
      const int t = Effects[index].Timer;
      std::vector<int> before(kEffectCount);
      for (int i = 0; i < kEffectCount; i++)
        before[i] = Effects[i].Id == shotId ? Effects[i].Stamp : 0;
      CurrentEffectIndex = index;
      LoadEffectContext(Effects[index]);
      EffectRoutines[kind](Effects[index]);
      for (int i = 0; i < kEffectCount; i++) {
        if (Effects[i].Id == shotId && Effects[i].Stamp != before[i]) {
          seen.push_back({t, StrikeSlotOf(Effects[i]), Effects[i].Timer, Effects[i].TargetUnit});
        }
      }
      RunOthers(index);
    }
    EXPECT_GE(RunUntilBaseline(), 0);
    std::sort(seen.begin(), seen.end(), [](const ShotSeen& a, const ShotSeen& b) {
      return std::tie(a.artTimer, a.target) < std::tie(b.artTimer, b.target);
    });
    return seen;
  }
  static int StrikeSlotOf(const Effect& e) { return e.Lift; }
  // The rest of the frame: every layer, without running the art again.
  void RunOthers(int index) {
    const int saved = Effects[index].HoldMark;
    Effects[index].HoldMark = 2;  // the layer runners skip it
    RunFrame();
    Effects[index].HoldMark = saved;
  }
};

TEST_F(ShotVolleyTest, FourShotsOnFramesZeroFifteenSeventeenAndNineteen) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}, {8, 1, 0}, {8, 2, 2}, {8, 3, -1}}, 4, 0);
  const std::vector<ShotSeen> seen = RunShots(90, 51, 2, 8);
  const std::vector<ShotSeen> want = {{0, 0, 0, 8}, {15, 1, 0, 8}, {17, 2, 0, 8}, {19, 3, 0, 8}};
  EXPECT_EQ(seen, want);
  ASSERT_EQ(Applied().size(), 2u);  // the hit and the guard
  EXPECT_EQ(Applied()[0].slot, 0);
  EXPECT_EQ(Applied()[1].slot, 2);
  EXPECT_WORLD_VALID();
}

TEST_F(ShotVolleyTest, TheVolleyShootsEveryValidSlotOfEveryUnitEachLaterBySlot) {
  Settings.BattleAnimation = 0;
  // Units 8 and 9 valid in slots 0-2, unit 10 only in slot 0, unit 11 in
  // slot 1 with slot 0 invalid, unit 12 empty.
  std::vector<SlotOutcome> outcomes = {{8, 0, 1},  {8, 1, 0}, {8, 2, 1},  {9, 0, 2},
                                       {9, 1, -1}, {9, 2, 1}, {10, 0, 1}, {11, 0, 1, 0},
                                       {11, 1, 1}, {12, 0, 1}};
  FillOutcomes(outcomes, 3, 2);
  BattleUnits[12].Character = 0;
  const std::vector<ShotSeen> seen = RunShots(91, 55, 2, 8);
  BattleUnits[12].Character = kFirstCharacter + 12;
  const std::vector<ShotSeen> want = {{0, 0, 0, 8},  {0, 0, 0, 9},   {0, 0, 0, 10}, {2, 1, -2, 8},
                                      {2, 1, -2, 9}, {2, 1, -2, 11}, {4, 2, -4, 8}, {4, 2, -4, 9}};
  EXPECT_EQ(seen, want);
  std::map<std::pair<int, int>, int> applied;
  for (const AppliedHit& h : Applied()) applied[{h.target, h.slot}]++;
  const std::map<std::pair<int, int>, int> landed = {{{8, 0}, 1}, {{8, 2}, 1},  {{9, 0}, 1},
                                                     {{9, 2}, 1}, {{10, 0}, 1}, {{11, 1}, 1}};
  EXPECT_EQ(applied, landed);
  EXPECT_WORLD_VALID();
}

TEST_F(ShotVolleyTest, SixtyShotsOnAFullFieldEachApplyTheirSlotOnceEvenWithoutRecords) {
  // Six targets with ten valid slots: sixty shots, most without a record.
  std::vector<SlotOutcome> outcomes;
  for (int u = 7; u <= 12; u++) {
    for (int s = 0; s < 10; s++) outcomes.push_back({u, s, (u + s) % 3 == 0 ? 0 : 1});
  }
  AtEverySetting([&](int setting) {
    for (int full = 0; full <= 1; full++) {
      SCOPED_TRACE(full);
      FillOutcomes(outcomes, 10, 2);
      if (full) TakeRecords(795);
      ArtRun run = Run(91, 2, 8, setting <= 3 ? 5 : -1);
      ReleaseRecords();
      std::map<std::pair<int, int>, int> want = Landed(outcomes);
      EXPECT_EQ(run.appliedCount, static_cast<int>(want.size()));
      for (const auto& [key, n] : want) EXPECT_EQ(run.appliedAt[key].size(), 1u);
      EXPECT_GE(run.baselineFrames, 0);
      if (setting <= 3 && !full) {
        EXPECT_EQ(run.releaseTimer, 40);
        EXPECT_EQ(run.endTimer, 45);
      }
    }
  });
  EXPECT_WORLD_VALID();
}

}  // namespace

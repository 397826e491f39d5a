// Runs an art animation in the art harness and records, by the art record's
// timer, when each slot was applied, when the record lowered its wait class
// and when it ended; with optional two-frame holds and a nearly full pool.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "art_harness.h"
#include "effects/body_reactions.h"
#include "effects/effect_layers.h"

// A fighter's slot in a case: state 1 hit, 0 miss, -1 nullified, 2 guarded
// hit; valid 0 leaves the slot invalid.
struct SlotOutcome {
  int unit, slot, state, valid = 1;
};

// A kind that shows slot 0 once: on its impact frame, release and end, by
// the art's timer (hit -1: applied by a chained record, on no fixed frame);
// area 1 for the kinds that reach every target.
struct KindFrames {
  int kind;
  int area;
  int hit, release, end;
};

// What one run showed.
struct ArtRun {
  std::map<std::pair<int, int>, std::vector<int>> appliedAt;  // (unit, slot) -> art timers
  int appliedCount = 0;
  int releaseTimer = -1;  // the art timer of the frame that lowered its wait class
  int endTimer = -1;      // the art timer of the frame it ended on
  int frames = 0;
  int waitFrames = -1;      // frames until the setting's wait was over
  int baselineFrames = -1;  // frames from then until the pool was back to its baseline
};

class ArtTimelineTest : public ArtHarnessTest {
 protected:
  static constexpr int kFillerId = 2;
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    savedFiller_ = EffectRoutines[kFillerId];
    EffectRoutines[kFillerId] = [](Effect&) {};
  }
  void TearDown() override {
    EffectRoutines[kFillerId] = savedFiller_;
    ArtHarnessTest::TearDown();
  }

  // Hit records of the case for the attack art, with its hit count.
  void FillOutcomes(const std::vector<SlotOutcome>& outcomes, int hitCount, int range) {
    std::memset(HitRecords, 0, sizeof HitRecords);
    ArtDefinitions[kAttackArt].HitCount = hitCount;
    ArtDefinitions[kAttackArt].Scope = range;
    for (const SlotOutcome& o : outcomes) {
      Fill(o.unit, o.slot, kAttackArt, o.state == 2 ? 1 : o.state);
      HitRecords[o.unit][o.slot].Reaction = o.state == 2 ? 1 : 0;
      HitRecords[o.unit][o.slot].Valid = o.valid;
    }
  }
  // Runs the art record's routine once in its context (no other record runs).
  void RunArtOnly(int index) {
    CurrentEffectIndex = index;
    LoadEffectContext(Effects[index]);
    EffectRoutines[Effects[index].Id](Effects[index]);
  }
  // Frames until the art's timer is t (the record still running).
  int RunUntilTimer(int index, int id, int t) {
    int n = 0;
    while (Effects[index].Id == id && Effects[index].Timer != t && n < 400) {
      RunFrame();
      n++;
    }
    return n;
  }
  // Takes free records until `busy` are active; they never run out.
  void TakeRecords(int busy) {
    for (int i = kEffectCount - 1; i >= 0 && CountActive() < busy; i--) {
      if (Effects[i].Id != 0) continue;
      Effects[i] = EffectRecord(kFillerId, 6);
      Effects[i].WaitClass = 1;  // never waited for
      taken_.push_back(i);
    }
  }
  void ReleaseRecords() {
    for (int i : taken_) Effects[i].Id = 0;
    taken_.clear();
  }

  // Starts the attack art of kind for actor on target, as the battle does;
  // the record is of that kind.
  int Start(int kind, int actor, int target) {
    ArtDefinitions[kAttackArt].EffectId = kind;
    const int index = StartArtEffect(kAttackArt, actor, target);
    EXPECT_EQ(Effects[index].Id, kind);
    return index;
  }

  // Starts the attack art of kind for actor on target and runs it: held for
  // two frames (every record, as a nullified hit does) from the first frame
  // its timer is holdAt; then the setting's wait and the pool's return.
  ArtRun Run(int kind, int actor, int target, int holdAt = -1) {
    ArtRun run;
    Applied().clear();
    Frame() = 0;
    ArtDefinitions[kAttackArt].EffectId = kind;
    const int index = StartArtEffect(kAttackArt, actor, target);
    EXPECT_TRUE(IsEffectIndex(index));
    if (!IsEffectIndex(index)) return run;
    const int id = Effects[index].Id;
    std::vector<int> timerOfFrame;
    bool heldOnce = false;
    size_t appliedByWait = 0;
    const int wait = Settings.BattleAnimation % 2 == 1 ? -2 : -3;
    while (run.frames < 1000) {
      if (Effects[index].Id == id) {
        const int t = Effects[index].Timer;
        if (!heldOnce && holdAt >= 0 && t == holdAt) {
          heldOnce = true;
          SetAllEffectsHeld(0);
          RunFrame();
          timerOfFrame.push_back(t);
          RunFrame();
          timerOfFrame.push_back(t);
          SetAllEffectsHeld(1);
          run.frames += 2;
          continue;
        }
      }
      if (run.waitFrames < 0 && IsEffectWaitOver(wait)) {
        run.waitFrames = run.frames;
        appliedByWait = Applied().size();
      }
      if (run.waitFrames >= 0 && Effects[index].Id != id) break;
      const int t = Effects[index].Id == id ? Effects[index].Timer : -1;
      const int waitClass = Effects[index].WaitClass;
      timerOfFrame.push_back(t);
      RunFrame();
      run.frames++;
      if (t >= 0 && Effects[index].Id == id && waitClass != 0 && Effects[index].WaitClass == 0)
        run.releaseTimer = t;
      if (t >= 0 && Effects[index].Id != id) run.endTimer = t;
    }
    // Slots applied after the wait ended would be lost to the battle.
    EXPECT_EQ(appliedByWait, Applied().size());
    for (const AppliedHit& h : Applied()) {
      EXPECT_EQ(h.actor, actor);
      EXPECT_EQ(h.support, 0);
      run.appliedAt[{h.target, h.slot}].push_back(
          h.frame < static_cast<int>(timerOfFrame.size()) ? timerOfFrame[h.frame] : -1);
      run.appliedCount++;
    }
    EXPECT_GE(run.waitFrames, 0);
    run.baselineFrames = RunUntilBaselineOrTaken(400);
    EXPECT_EQ(HeldRecords(), 0);
    EXPECT_EQ(BattleState.BackdropShade, 0);
    EXPECT_EQ(BattleUnits[actor].Acting, 0);
    return run;
  }
  // Frames until only the set-up's records and the taken ones are left.
  int RunUntilBaselineOrTaken(int limit) {
    for (int n = 0; n <= limit; n++) {
      if (CountActive() == Baseline() + static_cast<int>(taken_.size())) return n;
      if (n < limit) RunFrame();
    }
    return -1;
  }
  // The landed (hit or guarded) slots of the case.
  static std::map<std::pair<int, int>, int> Landed(const std::vector<SlotOutcome>& outcomes) {
    std::map<std::pair<int, int>, int> landed;
    for (const SlotOutcome& o : outcomes) {
      if (o.state == 1 || o.state == 2) landed[{o.unit, o.slot}] = 1;
    }
    return landed;
  }
  int CountId(int id) const {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == id;
    return n;
  }

  // The kind on hit, guarded, missed and nullified targets (and, for area
  // kinds, a mixed table with an invalid slot and an empty position), at
  // every setting, plain, held for two frames at its impact and with 795
  // records taken: every landed slot once, at its frame; release and end.
  void CheckSlotZeroKind(const KindFrames& k) {
    struct Case {
      const char* name;
      std::vector<SlotOutcome> outcomes;
      int area;
    } cases[] = {
        {"a hit", {{8, 0, 1}}, 0},
        {"a guard", {{8, 0, 2}}, 0},
        {"a miss", {{8, 0, 0}}, 0},
        {"nullified", {{8, 0, -1}}, 0},
        {"every outcome, an invalid slot and an empty position",
         {{7, 0, 1}, {8, 0, 2}, {9, 0, 0}, {10, 0, -1}, {11, 0, 1, 0}, {12, 0, 1}},
         1},
    };
    for (const Case& c : cases) {
      if (c.area && !k.area) continue;
      for (int variant = 0; variant < 3; variant++) {  // plain, held at the hit, full pool
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(k.kind) + " variant " +
                     std::to_string(variant));
        AtEverySetting([&](int setting) {
          FillOutcomes(c.outcomes, 1, c.area ? 2 : 0);
          BattleUnits[12].Character = 0;
          if (variant == 2) TakeRecords(795);
          ArtRun run = Run(k.kind, 2, 8, variant == 1 ? std::max(k.hit, 1) : -1);
          ReleaseRecords();
          BattleUnits[12].Character = kFirstCharacter + 12;
          std::map<std::pair<int, int>, int> want = Landed(c.outcomes);
          want.erase({11, 0});  // invalid
          want.erase({12, 0});  // nobody there
          EXPECT_EQ(run.appliedCount, static_cast<int>(want.size()));
          for (const auto& [key, n] : want) {
            ASSERT_EQ(run.appliedAt[key].size(), 1u) << key.first;
            if (setting <= 3 && k.hit >= 0) {
              EXPECT_EQ(run.appliedAt[key][0], k.hit) << key.first;
            }
          }
          EXPECT_GE(run.baselineFrames, 0);
          if (setting <= 3 && variant != 1) {
            EXPECT_EQ(run.releaseTimer, k.release);
            EXPECT_EQ(run.endTimer, k.end);
          }
        });
      }
    }
  }

  // The kind on a table of slots at every setting, plain, held two frames
  // from holdAt and with 795 records taken: every landed slot of a unit with
  // a fighter and a valid slot applied once, at settings 0-3 on the art timer
  // slotTimer gives (-1: any); release and end unheld; then check().
  template <typename SlotTimer, typename Check>
  void CheckSlotTable(int kind, const std::vector<SlotOutcome>& outcomes, int hits, int range,
                      SlotTimer slotTimer, int release, int end, int holdAt, Check check) {
    AtEverySetting([&](int setting) {
      for (int variant = 0; variant < 3; variant++) {  // plain, held, 795 taken
        SCOPED_TRACE(variant);
        FillOutcomes(outcomes, hits, range);
        if (variant == 2) TakeRecords(795);
        ArtRun run = Run(kind, 2, 8, variant == 1 ? holdAt : -1);
        ReleaseRecords();
        std::map<std::pair<int, int>, int> want = Landed(outcomes);
        for (const SlotOutcome& o : outcomes) {
          if (o.valid == 0 || BattleUnits[o.unit].Character <= 0) want.erase({o.unit, o.slot});
        }
        EXPECT_EQ(run.appliedCount, static_cast<int>(want.size()));
        for (const auto& [key, n] : want) {
          ASSERT_EQ(run.appliedAt[key].size(), 1u) << key.first << " slot " << key.second;
          const int t = slotTimer(key.second);
          if (setting <= 3 && t >= 0) {
            EXPECT_EQ(run.appliedAt[key][0], t) << key.second;
          }
        }
        EXPECT_GE(run.baselineFrames, 0);
        if (setting <= 3 && variant != 1) {
          EXPECT_EQ(run.releaseTimer, release);
          EXPECT_EQ(run.endTimer, end);
        }
        check();
      }
    });
  }

 private:
  EffectRoutine savedFiller_ = nullptr;
  std::vector<int> taken_;
};

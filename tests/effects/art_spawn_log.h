// The art harness with a log of every record the effects allocate, for tests
// that check what a routine spawns on a frame.
#pragma once

#include <map>
#include <vector>

#include "art_harness.h"
#include "effects/body_reactions.h"

// A landed hit expected of an art: unit, slot and the art's timer on the
// frame it lands.
struct Applying {
  int target, slot, timer;
};

class ArtSpawnLogTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    savedHook_ = EffectAllocatedHook;
    EffectAllocatedHook = Note;
    Made().clear();
  }
  void TearDown() override {
    EffectAllocatedHook = savedHook_;
    ArtHarnessTest::TearDown();
  }
  static std::vector<int>& Made() {
    static std::vector<int> made;
    return made;
  }
  // The records of id made since the log was last cleared.
  static std::vector<Effect> MadeOf(int id) {
    std::vector<Effect> out;
    for (int i : Made()) {
      if (Effects[i].Id == id) out.push_back(Effects[i]);
    }
    return out;
  }
  // A record of kind for actor and target, started as the battle starts an art.
  int StartKind(int kind, int actor, int target) {
    int index = SpawnEffectRecord(kind, 1, 0);
    EXPECT_TRUE(IsEffectIndex(index));
    Effects[index].ActingUnit = actor;
    Effects[index].TargetUnit = target;
    Effects[index].WaitClass = 2;
    return index;
  }
  // Runs the art at index to its end (its stars and reactions may run on),
  // holding everything for two frames from frame holdAt (-1 never). The
  // art's timer at the start of each harness frame, by frame; released gets
  // the timer of the frame on which its wait class dropped to 0.
  std::map<int, int> RunArt(int index, int kind, int holdAt, int* released) {
    std::map<int, int> timerAt;
    *released = -1;
    int frames = 0;
    while (Effects[index].Id == kind && frames < 400) {
      if (frames == holdAt) SetAllEffectsHeld(0);
      if (holdAt >= 0 && frames == holdAt + 2) SetAllEffectsHeld(1);
      timerAt[Frame()] = Effects[index].Timer;
      RunFrame();
      if (*released < 0 && Effects[index].WaitClass == 0) *released = timerAt[Frame() - 1];
      frames++;
    }
    return timerAt;
  }
  // The landed hits applied so far match want (damage hits by actor).
  static void ExpectApplied(const std::map<int, int>& timerAt, int actor,
                            const std::vector<Applying>& want) {
    ASSERT_EQ(Applied().size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      const AppliedHit& a = Applied()[i];
      EXPECT_EQ(a.actor, actor) << i;
      EXPECT_EQ(a.target, want[i].target) << i;
      EXPECT_EQ(a.slot, want[i].slot) << i;
      auto it = timerAt.find(a.frame);
      ASSERT_TRUE(it != timerAt.end()) << i;
      EXPECT_EQ(it->second, want[i].timer) << i;
    }
  }
  // One frame of the record at index alone (its spawns keep the fields they
  // were made with).
  void RunRecordOnly(int index) {
    CurrentEffectIndex = index;
    LoadEffectContext(Effects[index]);
    RunEffect();
    Frame()++;
  }
  // Takes free records until `busy` of the pool are; the ones taken.
  static std::vector<int> FillPoolTo(int busy) {
    std::vector<int> taken;
    int active = CountActive();
    for (int i = 1; i < kEffectCount && active < busy; i++) {
      if (Effects[i].Id != 0) continue;
      Effects[i] = Effect{};
      Effects[i].Id = 1;
      Effects[i].Layer = 6;
      Effects[i].Duration = 100000;
      Effects[i].WaitClass = 1;
      taken.push_back(i);
      active++;
    }
    return taken;
  }

 private:
  static void Note(int index) { Made().push_back(index); }
  void (*savedHook_)(int) = nullptr;
};

// The art harness with a log of every record the effects allocate, for tests
// that check what a routine spawns on a frame.
#pragma once

#include <vector>

#include "art_harness.h"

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

// The effect pool: allocation, the layer runners, the ordered pass of layer
// 5, the dispatcher, the context globals and the scene waits.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "effect_fixture.h"
#include "frame/frame_loop.h"

namespace {

// Stand-in routines write (id, index) of every run here.
std::vector<std::pair<int, int>> gRuns;
constexpr int kLogId = 50;         // logs and lives on
constexpr int kSpawnUpId = 51;     // logs, spawns a kLogId record at the top of the pool (mode 1)
constexpr int kSpawnLowId = 52;    // logs, spawns a kLogId record at the lowest free index
constexpr int kFreeNextId = 53;    // logs, frees the record after its own
constexpr int kStepDownId = 54;    // logs, moves 100 down the screen once
constexpr int kSpawnLayerId = 55;  // logs, spawns a kLogId record into the layer in Param4

void Log(Effect& e) { gRuns.emplace_back(e.Id, CurrentEffectIndex); }
void LogRoutine(Effect& e) { Log(e); }
void SpawnUp(Effect& e) {
  Log(e);
  if (e.Timer++ > 0) return;
  int i = AllocateEffect(1);
  if (i != kNoEffect) Effects[i] = EffectRecord(kLogId, e.Layer);
}
void SpawnLow(Effect& e) {
  Log(e);
  if (e.Timer++ > 0) return;
  int i = AllocateEffect(0);
  if (i != kNoEffect) Effects[i] = EffectRecord(kLogId, e.Layer);
}
void FreeNext(Effect& e) {
  Log(e);
  Effects[CurrentEffectIndex + 1].Id = 0;
}
void StepDown(Effect& e) {
  Log(e);
  if (e.Timer++ == 0) e.Y += 100;
}
void SpawnLayer(Effect& e) {
  Log(e);
  if (e.Timer++ > 0) return;
  int i = AllocateEffect(1);
  if (i != kNoEffect) Effects[i] = EffectRecord(kLogId, e.Param4);
}

class EffectPoolTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    StartUi();
    gRuns.clear();
    EffectRoutines[kLogId] = LogRoutine;
    EffectRoutines[kSpawnUpId] = SpawnUp;
    EffectRoutines[kSpawnLowId] = SpawnLow;
    EffectRoutines[kFreeNextId] = FreeNext;
    EffectRoutines[kStepDownId] = StepDown;
    EffectRoutines[kSpawnLayerId] = SpawnLayer;
  }
  // The battle's order of the pool's layers.
  static void RunBattleLayers() {
    RunEffectLayer(1);
    RunBattleEffectPasses();
    RunEffectLayer(6);
  }
  // Indices run, in order.
  static std::vector<int> RunIndices() {
    std::vector<int> out;
    for (auto& r : gRuns) out.push_back(r.second);
    return out;
  }
};

TEST_F(EffectPoolTest, AllocationByMode) {
  struct Case {
    const char* name;
    std::vector<int> freeIndices;  // every other record is in use
    int mode;
    int expected;
  } cases[] = {
      {"lowest free", {3, 7, 799}, 0, 3},      {"highest free", {3, 7, 799}, 1, 799},
      {"only 0 free, mode 0", {0}, 0, 0},      {"only 0 free, mode 1", {0}, 1, kNoEffect},
      {"pool full, mode 0", {}, 0, kNoEffect}, {"pool full, mode 1", {}, 1, kNoEffect},
      {"unknown mode", {5}, 2, kNoEffect},
  };
  for (const Case& c : cases) {
    SetWindowTitle("Tarnveil");
    // Records above 240 are active but run nothing.
    for (int i = 0; i < kEffectCount; i++) {
      Place(i, 300, 2);
      Effects[i].Timer = i;
      Effects[i].X = 7;
    }
    for (int i : c.freeIndices) Effects[i].Id = 0;
    for (int i : c.freeIndices) Effects[i].X = 99;  // a stale field the allocation clears
    Effect before[kEffectCount];
    std::memcpy(before, Effects, sizeof before);
    int got = AllocateEffect(c.mode);
    EXPECT_EQ(got, c.expected) << c.name;
    if (got == kNoEffect) {
      EXPECT_STREQ(GetWindowTitle(), "efeover") << c.name;
      EXPECT_EQ(std::memcmp(before, Effects, sizeof before), 0) << c.name;
    } else {
      EXPECT_STREQ(GetWindowTitle(), "Tarnveil") << c.name;
      Effect zero{};
      zero.Stamp = Effects[got].Stamp;
      EXPECT_NE(zero.Stamp, 0) << c.name;
      EXPECT_EQ(std::memcmp(&Effects[got], &zero, sizeof zero), 0) << c.name;
    }
  }
}

TEST_F(EffectPoolTest, AKeptIndexFindsOnlyTheRecordItWasTakenFor) {
  int first = AllocateEffect(0);
  ASSERT_NE(first, kNoEffect);
  Effects[first].Id = 1;
  int32_t stamp = EffectStamp(first);
  EXPECT_NE(stamp, 0);
  EXPECT_EQ(KeptEffect(first, stamp), &Effects[first]);
  EXPECT_EQ(KeptEffect(first, stamp + 1), nullptr);
  EXPECT_EQ(KeptEffect(first, 0), nullptr);
  EXPECT_EQ(KeptEffect(kNoEffect, stamp), nullptr);
  EXPECT_EQ(KeptEffect(kEffectCount, stamp), nullptr);
  // The record ends, and the same index is handed out again.
  Effects[first].Id = 0;
  EXPECT_EQ(EffectStamp(first), 0);
  EXPECT_EQ(KeptEffect(first, stamp), nullptr);
  int again = AllocateEffect(0);
  ASSERT_EQ(again, first);
  Effects[again].Id = 1;
  EXPECT_NE(EffectStamp(again), stamp);
  EXPECT_EQ(KeptEffect(again, stamp), nullptr);
  EXPECT_EQ(KeptEffect(again, EffectStamp(again)), &Effects[again]);
}

TEST_F(EffectPoolTest, FullPoolDropsDirectedSpriteAndKeepsRunningRecords) {
  for (int i = 0; i < kEffectCount; i++) {
    Place(i, 1, 2);
    Effects[i].Duration = 1000;
  }
  EXPECT_EQ(SpawnDirectedSprite(0, 10, 5, 5, 0, 6, 50, 45), kNoEffect);
  EXPECT_STREQ(GetWindowTitle(), "efeover");
  RunEffectLayer(2);
  for (int i = 0; i < kEffectCount; i++) ASSERT_EQ(Effects[i].Timer, 1) << i;
}

TEST_F(EffectPoolTest, LayerPassReadsThePoolLive) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> records;  // (index, id) in layer 2
    std::vector<int> firstPass, secondPass;    // indices run
  } cases[] = {
      {"spawned above: same pass", {{10, kSpawnUpId}}, {10, 799}, {10, 799}},
      {"spawned below: next pass", {{10, kSpawnLowId}}, {10}, {0, 10}},
      {"freed before reached: not run",
       {{4, kFreeNextId}, {5, kLogId}, {6, kLogId}},
       {4, 6},
       {4, 6}},
      {"other layers are not run", {{3, kLogId}, {8, kLogId}}, {3, 8}, {3, 8}},
  };
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    for (auto [index, id] : c.records) Place(index, id, 2);
    Place(20, kLogId, 3);
    gRuns.clear();
    RunEffectLayer(2);
    EXPECT_EQ(RunIndices(), c.firstPass) << c.name;
    gRuns.clear();
    RunEffectLayer(2);
    EXPECT_EQ(RunIndices(), c.secondPass) << c.name;
  }
}

TEST_F(EffectPoolTest, OrderedPassByYThenIndex) {
  Place(9, kLogId, 5, 300);
  Place(2, kLogId, 5, 100);
  Place(7, kLogId, 5, 100);       // tie with 2: index order
  Place(4, kStepDownId, 5, 150);  // steps to 250 when it runs
  Place(5, kLogId, 5, 200);
  Place(1, kLogId, 2, 0);  // another layer: not in the ordered pass
  RunSortedEffectLayer(5);
  EXPECT_EQ(RunIndices(), (std::vector<int>{2, 7, 4, 5, 9}));
  // Without the reset pass nothing runs again.
  gRuns.clear();
  RunSortedEffectLayer(5);
  EXPECT_TRUE(gRuns.empty());
  RunSortedEffectLayer(99);
  EXPECT_EQ(ActiveEffectCount, 6);
  for (int i = 0; i < kEffectCount; i++) ASSERT_EQ(Effects[i].Drawn, 0);
  // The moved body takes its place by its new Y in the next frame.
  RunSortedEffectLayer(5);
  EXPECT_EQ(RunIndices(), (std::vector<int>{2, 7, 5, 4, 9}));
}

TEST_F(EffectPoolTest, LayerFiveSpawnsRunByTheBattleOrder) {
  struct Case {
    int spawnLayer;
    int runsInSpawnFrame;  // of the spawned record
  } cases[] = {{2, 1}, {4, 1}, {6, 1}, {5, 1}, {3, 0}, {1, 0}, {0, 1}};
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    Effect& body = Place(10, kSpawnLayerId, 5, 100);
    body.Param4 = c.spawnLayer;
    gRuns.clear();
    RunBattleLayers();
    int spawned = 0;
    for (auto& r : gRuns) spawned += r.second == 799;
    EXPECT_EQ(spawned, c.runsInSpawnFrame) << "layer " << c.spawnLayer;
    gRuns.clear();
    RunBattleLayers();
    spawned = 0;
    for (auto& r : gRuns) spawned += r.second == 799;
    EXPECT_EQ(spawned, 1) << "layer " << c.spawnLayer;
  }
}

void DownFall(Effect& e) {
  Log(e);
  e.Id = 204;
}
void ArtAfterFall(Effect& e) {
  Log(e);
  e.Id = 0;
}
void BackToLow(Effect& e) {
  Log(e);
  e.Id = 10;
}
void TintRed(Effect& e) {
  SetDrawBrightness(255, 0, 0);
  e.Id = 0;
}

TEST_F(EffectPoolTest, DispatcherReadsTheIdAfreshForEachRange) {
  EffectRoutines[10] = DownFall;
  EffectRoutines[204] = ArtAfterFall;
  EffectRoutines[150] = BackToLow;
  struct Case {
    int id;
    std::vector<int> idsRun;
    int idAfter;
  } cases[] = {
      {10, {10, 204}, 0},  // handed up: both in one call
      {150, {150}, 10},    // handed down: the next frame
      {241, {}, 241},      // above 240: nothing runs, the record stays
      {299, {}, 299},
  };
  for (const Case& c : cases) {
    Place(3, c.id, 0);
    gRuns.clear();
    CurrentEffectIndex = 3;
    RunEffect();
    std::vector<int> ids;
    for (auto& r : gRuns) ids.push_back(r.first);
    EXPECT_EQ(ids, c.idsRun) << c.id;
    EXPECT_EQ(Effects[3].Id, c.idAfter) << c.id;
  }
}

TEST_F(EffectPoolTest, BrightnessIsWhiteAfterEveryRoutine) {
  MakeEffectImages();
  EffectRoutines[60] = TintRed;
  Place(0, 60, 0);
  RunEffectLayer(0);
  EXPECT_EQ(Effects[0].Id, 0);
  ClearBackBuffer(0);
  DrawImage(100, 100, EffectImages[12], 0);
  EXPECT_EQ(PixelAt(105, 105), EffectImageColour(12));
}

TEST_F(EffectPoolTest, EveryIdHasARoutineAndAnIdWithoutOneEndsAtOnce) {
  EXPECT_EQ(EffectRoutines[0], nullptr);
  for (int id = 1; id <= kLastEffectId; id++) EXPECT_NE(EffectRoutines[id], nullptr) << id;
  // Records that have nothing to show end on their first run.
  for (int id : {5, 12, 240}) {
    Place(0, id, 1).WaitClass = 2;
    RunEffectLayer(1);
    EXPECT_EQ(Effects[0].Id, 0) << id;
  }
  const EffectRoutine kept = EffectRoutines[190];
  EffectRoutines[190] = nullptr;
  Place(0, 190, 1).WaitClass = 2;
  RunEffectLayer(1);
  EffectRoutines[190] = kept;
  EXPECT_EQ(Effects[0].Id, 0);
}

TEST_F(EffectPoolTest, ContextGlobalsFromTheRecordAndBattleUnits) {
  for (int u = 1; u <= 12; u++) {
    BattleUnits[u].Character = 100 + u;
    BattleUnits[u].SpriteEffect = 700 + u;
  }
  BattleUnits[0].SpriteEffect = 0;
  BattleUnits[13].Character = 113;
  BattleUnits[13].SpriteEffect = 713;
  BattleUnits[2].SpriteEffect = 5000;  // not an index
  struct Case {
    const char* name;
    int acting, target, unitFree;
    int actingChar, targetChar, actingSprite, targetSprite;
  } cases[] = {
      {"two fighters", 1, 7, 0, 101, 107, 701, 707},
      {"unit 0: character 0, no body", 0, 12, 0, 0, 112, kNoEffect, 712},
      {"unit 13: its character, no body", 13, 1, 0, 113, 101, kNoEffect, 701},
      {"a body outside the pool", 2, 3, 0, 102, 103, kNoEffect, 703},
      {"unit-free keeps the last", 4, 5, 1, 102, 103, kNoEffect, 703},
      {"a map cell keeps the last", 400, 5, 0, 102, 103, kNoEffect, 703},
      {"a negative target keeps the last", 4, -1, 0, 102, 103, kNoEffect, 703},
  };
  for (const Case& c : cases) {
    Effect e = EffectRecord(kLogId, 0);
    e.ActingUnit = c.acting;
    e.TargetUnit = c.target;
    e.UnitFree = c.unitFree;
    LoadEffectContext(e);
    EXPECT_EQ(ActingCharacter, c.actingChar) << c.name;
    EXPECT_EQ(TargetCharacter, c.targetChar) << c.name;
    EXPECT_EQ(ActingUnitSprite, c.actingSprite) << c.name;
    EXPECT_EQ(TargetUnitSprite, c.targetSprite) << c.name;
  }
}

TEST_F(EffectPoolTest, ClearingThePool) {
  for (int i : {0, 5, 799}) Place(i, 1, 2).HoldMark = 1;
  QuitFlag = 1;
  ClearEffectsExceptHeld();
  EXPECT_EQ(CountActive(), 3);
  QuitFlag = 0;
  ClearEffectsExceptHeld();
  EXPECT_EQ(CountActive(), 0);
  for (int i : {0, 5, 799}) Place(i, 300, 2);
  ClearAllEffects();
  EXPECT_EQ(CountActive(), 0);
}

TEST_F(EffectPoolTest, WaitClasses) {
  struct Case {
    std::vector<int> classes;  // of the active records
    int overMinus2, overMinus3;
  } cases[] = {
      {{}, 1, 1}, {{1, 1}, 1, 1}, {{1, 0}, 1, 0}, {{1, 2}, 0, 0}, {{0}, 1, 0},
  };
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    int i = 0;
    for (int wc : c.classes) Place(i++, 300, 2).WaitClass = wc;
    Place(i, 0, 2).WaitClass = 2;  // a free record never blocks
    EXPECT_EQ(IsEffectWaitOver(-2), c.overMinus2);
    EXPECT_EQ(IsEffectWaitOver(-3), c.overMinus3);
  }
}

TEST_F(EffectPoolTest, SceneWaitsRunUntilTheEffectsAllowIt) {
  // A class-2 sprite of 5 frames and a class-0 one of 9, both in layer 2 of
  // the map scene; a class-1 sprite lives on.
  struct Case {
    int count, frames;
  } cases[] = {{-2, 5}, {-3, 9}};
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    Effect& a = Place(0, 1, 2);
    a.Duration = 5;
    a.WaitClass = 2;
    Effect& b = Place(1, 1, 2);
    b.Duration = 9;
    Effect& forever = Place(2, 1, 2);
    forever.Duration = 100000;
    forever.WaitClass = 1;
    BackgroundMode = 1;
    MapViewMode = 0;
    int before = GetHeadlessFrameCount();
    RunSceneFrames(c.count);
    EXPECT_EQ(GetHeadlessFrameCount() - before, c.frames) << c.count;
    EXPECT_EQ(Effects[2].Id, 1);
  }
}

TEST_F(EffectPoolTest, SceneWaitsEndWhereNoLayerRuns) {
  // A blocking sprite under a black scene: nothing would ever run it, so the
  // wait ends after one frame instead of hanging, and the record stays.
  for (int count : {-2, -3}) {
    std::memset(Effects, 0, sizeof Effects);
    Effect& a = Place(0, 1, 2);
    a.Duration = 5;
    a.WaitClass = 2;
    BackgroundMode = 0;
    int before = GetHeadlessFrameCount();
    RunSceneFrames(count);
    EXPECT_LE(GetHeadlessFrameCount() - before, 2) << count;
    EXPECT_EQ(Effects[0].Id, 1);
  }
}

}  // namespace

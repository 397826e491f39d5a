// Beam, line, blast, streak, missile, dash and lightning arts in the art
// harness: every slot the kind shows applied once before its release, the
// battle's waits ending, the pool back to the fighters (also after a freeze
// and with the pool nearly full), and the placements their looks rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "art_harness.h"
#include "art_timeline.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/beam_arts.h"
#include "effects/arts/field_art_kit.h"
#include "effects/body_reactions.h"
#include "effects/number_popups.h"
#include "model/art_kinds.h"

namespace {

constexpr int kGuarded = 2;   // a landed hit the target guards
constexpr int kFillerId = 2;  // records that only take room in the pool
constexpr int kNoLayer = 7;   // a layer no pass runs

// An outcome of a unit's slot: 1 hit, 0 miss, -1 nullified, kGuarded.
struct UnitOutcome {
  int unit, outcome;
};

struct KindCase {
  const char* name;
  int kind;
  int actor, target;
  int slots;
  std::vector<UnitOutcome> units;
  int emptyUnit = 0;    // a valid slot on a place without a fighter
  int invalidUnit = 0;  // a fighter whose slots are filled but not valid
  int filled = 0;       // slots filled on the units (0: all `slots`)
};

// The frame of the art's own timer on which each kind lands hits.
int HitFrame(int kind) {
  switch (kind) {
    case 101:
      return 190;
    case 102:
      return 71;
    case 104:
      return 33;
    case 105:
      return 148;
    case 106:
      return 222;
    case 107:
      return 25;
    case 109:
      return 76;
    case 110:
      return 36;
    case 111:
      return 24;
    case 113:
      return 20;
    default:
      return 0;
  }
}

int IsSupportKind(int kind) { return kind == 110; }

class FieldArtsTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    for (int u = 7; u <= 12; u++) BattleUnits[u].Side = 1;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) homes_[u] = Effects[BodyOf(u)];
  }
  // Every body back at its place, facing and pose, as the return steps leave them.
  void PutFightersBack() {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      Effects[BodyOf(u)] = homes_[u];
      BattleUnits[u].Reacting = BattleUnits[u].Acting = 0;
    }
  }
  void TearDown() override {
    for (int i : fillers_) Effects[i].Id = 0;
    CollectAreaTargetsHook = nullptr;
    ArtHarnessTest::TearDown();
  }

  // The art record of the kind, as the battle starts one.
  int StartKind(int kind, int actor, int target) {
    const int index = SpawnEffectRecord(kind, 1, 0);
    if (index == kNoEffect) return kNoEffect;
    Effects[index].WaitClass = 2;
    Effects[index].ActingUnit = actor;
    Effects[index].TargetUnit = target;
    return index;
  }

  void FillCase(const KindCase& c) {
    PutFightersBack();
    std::memset(HitRecords, 0, sizeof HitRecords);
    ArtDefinitions[kAttackArt].HitCount = c.slots;
    const int art = IsSupportKind(c.kind) ? kSupportArt : kAttackArt;
    for (int s = 0; s < (c.filled ? c.filled : c.slots); s++) {
      for (const UnitOutcome& u : c.units) {
        Fill(u.unit, s, art, u.outcome == kGuarded ? 1 : u.outcome);
        HitRecords[u.unit][s].Reaction = u.outcome == kGuarded ? 1 : 0;
      }
      if (c.emptyUnit) Fill(c.emptyUnit, s, art, 1);
      if (c.invalidUnit) {
        Fill(c.invalidUnit, s, art, 1);
        HitRecords[c.invalidUnit][s].Valid = 0;
      }
    }
    if (c.emptyUnit) BattleUnits[c.emptyUnit].Character = 0;
  }

  // Takes free records until `busy` are busy (they never run and never end).
  void TakeRecordsUntil(int busy) {
    for (int i = 0; i < kEffectCount && CountActive() < busy; i++) {
      if (Effects[i].Id != 0) continue;
      Effects[i] = EffectRecord(kFillerId, kNoLayer);
      Effects[i].WaitClass = 1;
      fillers_.push_back(i);
    }
  }
  void GiveRecordsBack() {
    for (int i : fillers_) Effects[i].Id = 0;
    fillers_.clear();
  }

  // Runs the art until the battle's class-2 wait ends; the frame after
  // which its record no longer held that wait (-1: never within the bound).
  int RunUntilReleased(int index, int kind, int limit = 700) {
    for (int n = 0; n < limit; n++) {
      RunFrame();
      if (Effects[index].Id != kind || Effects[index].WaitClass != 2) return Frame();
    }
    return -1;
  }

  // Each landed slot of the case applied once, nothing else, each before
  // the release; the waits end, nothing held, the field lit, the pool back.
  void ExpectShownOnce(const KindCase& c, int release, int slotsShown) {
    ASSERT_GE(release, 0);
    std::map<std::pair<int, int>, int> handed;
    for (const AppliedHit& h : Applied()) {
      EXPECT_EQ(h.actor, c.actor);
      EXPECT_EQ(h.support, IsSupportKind(c.kind));
      EXPECT_LT(h.frame, release) << "unit " << h.target << " slot " << h.slot;
      handed[{h.target, h.slot}]++;
    }
    size_t landed = 0;
    for (int s = 0; s < slotsShown; s++) {
      for (const UnitOutcome& u : c.units) {
        const bool filled = s < (c.filled ? c.filled : c.slots);
        const bool lands = filled && (u.outcome == 1 || u.outcome == kGuarded);
        landed += lands;
        EXPECT_EQ(handed[std::make_pair(u.unit, s)], lands ? 1 : 0) << u.unit << " slot " << s;
      }
    }
    EXPECT_EQ(Applied().size(), landed);
    EXPECT_GE(RunUntilWaitOver(-2, 50), 0);
    EXPECT_GE(RunUntilWaitOver(-3, 200), 0);
    GiveRecordsBack();
    EXPECT_GE(RunUntilBaseline(200), 0);
    EXPECT_EQ(HeldRecords(), 0);
    EXPECT_EQ(BattleState.BackdropShade, 0);
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      EXPECT_EQ(BattleUnits[u].Acting, 0) << u;
      EXPECT_EQ(Effects[BodyOf(u)].Id, kBodyEffectId) << u;
    }
  }

  // Runs frames until the art's timer (at the start of a frame) reaches
  // `timer`; the art's timer of each frame run is kept for ArtTimerOf.
  void RunToTimer(int art, int timer, int limit = 400) {
    const int kind = Effects[art].Id;
    for (int n = 0; n < limit && Effects[art].Id == kind && Effects[art].Timer < timer; n++) {
      RunArtFrame(art);
    }
  }
  void RunArtFrame(int art) {
    timers_[Frame()] = Effects[art].Id > 0 ? Effects[art].Timer : -1000;
    RunFrame();
  }
  int ArtTimerOf(int frame) { return timers_.count(frame) ? timers_[frame] : -1000; }
  static std::vector<int> RecordsOf(int id, int image = -1) {
    std::vector<int> found;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == id && (image < 0 || Effects[i].Image == image)) found.push_back(i);
    }
    return found;
  }

  std::vector<int> fillers_;
  std::map<int, int> timers_;
  Effect homes_[kLastArtUnit + 1] = {};
};

// The cases every kind of the beam, line and blast arts is run through.
std::vector<KindCase> BeamCases() {
  std::vector<KindCase> cases;
  for (int kind : {101, 102}) {
    for (int outcome : {1, 0, -1, kGuarded}) {
      cases.push_back({"single", kind, 2, 8, 1, {{8, outcome}}});
    }
  }
  cases.push_back({"one line", 104, 2, 8, 1, {{8, 1}}});
  cases.push_back({"six slots, every outcome",
                   104,
                   3,
                   8,
                   6,
                   {{7, 1}, {8, 0}, {9, kGuarded}, {10, -1}},
                   11,
                   12});
  for (int kind : {105, 106}) {
    cases.push_back({"area", kind, 2, 8, 1, {{7, 1}, {8, 0}, {9, kGuarded}, {10, -1}}, 11, 12});
    cases.push_back({"from the other side", kind, 9, 3, 1, {{1, 1}, {3, 1}, {6, 0}}, 4});
  }
  return cases;
}

std::vector<KindCase> StreakCases() {
  std::vector<KindCase> cases;
  cases.push_back({"eight slots on one target", 107, 2, 8, 8, {{8, 1}}});
  // A single-target kind: slot j is shown on the first fighter holding it.
  for (int outcome : {0, -1, kGuarded}) {
    cases.push_back({"three of eight slots filled", 107, 9, 3, 8, {{3, outcome}}, 11, 12, 3});
  }
  cases.push_back({"area", 109, 2, 8, 1, {{7, 1}, {8, 0}, {9, kGuarded}, {10, -1}}, 11, 12});
  cases.push_back({"from the other side", 109, 9, 3, 1, {{1, 1}, {2, 1}, {4, -1}}, 5});
  for (int outcome : {1, 0, -1}) {
    cases.push_back({"support", 110, 2, 4, 1, {{4, outcome}}});
    cases.push_back({"one missile", 111, 2, 8, 1, {{8, outcome}}});
  }
  cases.push_back({"one missile, guarded", 111, 2, 8, 1, {{8, kGuarded}}});
  cases.push_back({"six missiles", 113, 2, 8, 6, {{8, 1}}});
  cases.push_back({"six missiles, two hits filled", 113, 2, 8, 6, {{8, 1}}, 0, 0, 2});
  cases.push_back({"six missiles missed", 113, 9, 3, 6, {{3, 0}}});
  return cases;
}

std::vector<KindCase> DashCases() {
  std::vector<KindCase> cases;
  for (int outcome : {1, 0, -1, kGuarded}) {
    cases.push_back({"run and strike", 132, 2, 8, 1, {{8, outcome}}});
  }
  cases.push_back({"dash", 133, 2, 8, 1, {{7, 1}, {8, 0}, {9, kGuarded}, {10, -1}}, 11, 12});
  cases.push_back({"dash from the other side", 133, 9, 3, 1, {{1, 1}, {3, 0}}});
  for (int outcome : {1, 0, -1, kGuarded}) {
    cases.push_back({"thrust", 134, 2, 8, 1, {{8, outcome}}});
  }
  cases.push_back({"lightning", 140, 2, 8, 6, {{7, 1}, {8, 0}, {9, kGuarded}, {10, -1}}, 11, 12});
  cases.push_back({"lightning, two slots filled", 140, 9, 3, 6, {{3, 1}, {5, 1}}, 0, 0, 2});
  return cases;
}

std::vector<KindCase> AllCases() {
  std::vector<KindCase> cases = BeamCases();
  for (const KindCase& c : StreakCases()) cases.push_back(c);
  for (const KindCase& c : DashCases()) cases.push_back(c);
  return cases;
}

// The decorative streaks' fighters: the next fighter of the other side.
int gPicks = 0;
int PickForTest(int actor, int) { return actor <= 6 ? 7 + gPicks++ % 6 : 1 + gPicks++ % 6; }

TEST_F(FieldArtsTest, EveryKindAppliesEverySlotOnceBeforeItsRelease) {
  CollectAreaTargetsHook = PickForTest;
  for (const KindCase& c : AllCases()) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
    AtEverySetting([&](int setting) {
      FillCase(c);
      Applied().clear();
      const int art = StartKind(c.kind, c.actor, c.target);
      ASSERT_TRUE(IsEffectIndex(art));
      ExpectShownOnce(c, RunUntilReleased(art, c.kind), c.slots);
      if (c.emptyUnit) BattleUnits[c.emptyUnit].Character = 100 + c.emptyUnit;
      // Put the fighters back where they stood for the next setting.
      (void)setting;
    });
  }
  EXPECT_WORLD_VALID();
}

TEST_F(FieldArtsTest, AFreezeAndANearlyFullPoolKeepEveryHitOnce) {
  // A two-frame hold of every record (the parry's) on the frame each kind
  // lands its hits, and 795 records taken before the art starts.
  CollectAreaTargetsHook = PickForTest;
  std::vector<KindCase> cases;
  for (const KindCase& c : AllCases()) {
    bool seen = false;
    for (const KindCase& k : cases) seen = seen || k.kind == c.kind;
    if (!seen) cases.push_back(c);
  }
  for (KindCase c : cases) {
    if (c.units.size() == 1) c.units[0].outcome = 1;
    for (int full = 0; full < 2; full++) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + (full ? " full pool" : " freeze"));
      FillCase(c);
      Applied().clear();
      const int art = StartKind(c.kind, c.actor, c.target);
      ASSERT_TRUE(IsEffectIndex(art));
      if (full) TakeRecordsUntil(795);
      int release = -1;
      for (int n = 0; n < 700 && release < 0; n++) {
        // Frames count from the art's own timer, whatever the walk took.
        if (!full && Effects[art].Id == c.kind && Effects[art].Timer == HitFrame(c.kind)) {
          SetAllEffectsHeld(0);
          RunFrame();
          RunFrame();
          EXPECT_EQ(Effects[art].Timer, HitFrame(c.kind));
          SetAllEffectsHeld(1);
        }
        RunFrame();
        if (Effects[art].Id != c.kind || Effects[art].WaitClass != 2) release = Frame();
      }
      ExpectShownOnce(c, release, c.slots);
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(FieldArtsTest, ACarrierThePoolCannotHoldLandsItsSlotOnItsOwnFrame) {
  // Every hit-bearing carrier spawned into a full pool: its slot lands on
  // the frame the carrier would have landed it, once, before the release,
  // also when every record is held two frames or the art waits for a
  // reacting target meanwhile (its carriers do not wait).
  struct Case {
    const char* name;
    int kind, spawnAt;  // the art timer of the spawning frame
    int slots;
    std::vector<int> units;
    std::function<int(int)> landsAt;  // the art timer slot s lands on, undisturbed
  } cases[] = {
      {"element 14 of 102", 102, 70, 1, {8}, [](int) { return 72; }},
      {"three lines on two targets of 104", 104, 30, 3, {7, 8}, [](int s) { return 32 + 2 * s; }},
      {"eight streaks of 107", 107, 12, 8, {8}, [](int s) { return 25 + 6 * s; }},
      {"the missile of 111", 111, 16, 1, {8}, [](int) { return 24; }},
      {"six missiles of 113", 113, 6, 6, {8}, [](int s) { return 14 + 3 * s; }},
      {"the strike of 132", 132, 101, 1, {8}, [](int) { return 105; }},
  };
  enum { kUndisturbed, kFrozen, kWaiting };
  for (const Case& c : cases) {
    for (int disturbance : {kUndisturbed, kFrozen, kWaiting}) {
      // (unit, slot) -> frames after the spawning frame, live carriers first.
      std::map<std::pair<int, int>, int> live;
      for (int full = 0; full < 2; full++) {
        SCOPED_TRACE(std::string(c.name) + " disturbance " + std::to_string(disturbance) +
                     (full ? " full pool" : " free pool"));
        PutFightersBack();
        std::memset(HitRecords, 0, sizeof HitRecords);
        ArtDefinitions[kAttackArt].HitCount = c.slots;
        for (int u : c.units) {
          for (int s = 0; s < c.slots; s++) Fill(u, s, kAttackArt, 1);
        }
        Applied().clear();
        const int art = StartKind(c.kind, 2, 8);
        ASSERT_TRUE(IsEffectIndex(art));
        RunToTimer(art, c.spawnAt);
        ASSERT_EQ(Effects[art].Timer, c.spawnAt);
        if (full) TakeRecordsUntil(kEffectCount);
        const int spawnFrame = Frame();
        RunArtFrame(art);
        EXPECT_TRUE(Applied().empty()) << "applied on the spawning frame";
        if (full) {
          EXPECT_EQ(PendingArtSlots(art), static_cast<int>(c.units.size()) * c.slots);
        }
        if (disturbance == kFrozen) {
          SetAllEffectsHeld(0);
          RunArtFrame(art);
          RunArtFrame(art);
          SetAllEffectsHeld(1);
        } else if (disturbance == kWaiting) {
          BattleUnits[8].Reacting = 1;
          for (int n = 0; n < 3; n++) RunArtFrame(art);
          BattleUnits[8].Reacting = 0;
          EXPECT_EQ(Effects[art].Timer, c.spawnAt + 1) << "the art waited";
        }
        int release = -1;
        for (int n = 0; n < 400 && Effects[art].Id == c.kind; n++) {
          RunArtFrame(art);
          if (release < 0 && Effects[art].WaitClass != 2) release = Frame();
        }
        GiveRecordsBack();
        ASSERT_EQ(Applied().size(), c.units.size() * c.slots);
        std::map<std::pair<int, int>, int> seen;
        for (const AppliedHit& h : Applied()) {
          const std::pair<int, int> key{h.target, h.slot};
          EXPECT_EQ(seen[key]++, 0) << "unit " << h.target << " slot " << h.slot << " twice";
          const int after = h.frame - spawnFrame;
          if (disturbance != kWaiting) {
            EXPECT_EQ(ArtTimerOf(h.frame), c.landsAt(h.slot)) << "slot " << h.slot;
            EXPECT_EQ(after, c.landsAt(h.slot) - c.spawnAt + (disturbance == kFrozen ? 2 : 0));
          }
          if (full) {
            EXPECT_EQ(after, live[key]) << "unit " << h.target << " slot " << h.slot;
          } else {
            live[key] = after;
          }
          EXPECT_TRUE(release < 0 || h.frame < release)
              << "slot " << h.slot << " after the release";
        }
        EXPECT_EQ(PendingArtSlots(), 0);
        RunUntilBaseline();
      }
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(FieldArtsTest, LinesArcFromTheHandAndEachCarriesItsSlot) {
  // 102 level with the hand: nine steps up, then down; element 14 (the hit)
  // 30 px above the hand, element 34 170 px below it.
  Effect& actor = Effects[BodyOf(2)];
  Effect& target = Effects[BodyOf(8)];
  target.Y = actor.Y + 2 - BodyHeight(target) / 2;
  FillSingle(8, kAttackArt, 1, 1);
  int art = StartKind(102, 2, 8);
  RunToTimer(art, 71);
  const int handY = actor.Y + 2;
  std::vector<int> line = RecordsOf(103);
  ASSERT_EQ(line.size(), 35u);
  int carrier = -1, lowest = line[0];
  for (int i : line) {
    if (Effects[i].Param1 != 0) carrier = i;
    if (Effects[i].Y > Effects[lowest].Y) lowest = i;
  }
  ASSERT_GE(carrier, 0);
  EXPECT_EQ(Effects[carrier].Param1, 1);
  EXPECT_EQ(Effects[carrier].Y, handY - 30);
  EXPECT_EQ(Effects[lowest].Y, handY + 170);
  RunToTimer(art, 200);
  ASSERT_EQ(Applied().size(), 1u);
  EXPECT_EQ(ArtTimerOf(Applied()[0].frame), 72);

  // 104: one target with one hit makes one line; three slots on two
  // targets six, the lines of slot i starting 2 i frames later.
  struct Case {
    std::vector<int> units;
    int slots;
  } cases[] = {{{8}, 1}, {{8, 10}, 3}};
  for (const Case& c : cases) {
    RunUntilBaseline();
    std::memset(HitRecords, 0, sizeof HitRecords);
    Applied().clear();
    for (int u : c.units) FillSingle(u, kAttackArt, c.slots, 1);
    art = StartKind(104, 2, 8);
    RunToTimer(art, 31);
    const std::vector<int> elements = RecordsOf(103);
    EXPECT_EQ(elements.size(), 35 * c.units.size() * c.slots);
    std::map<std::pair<int, int>, int> carriers;
    for (int i : elements) {
      const Effect& el = Effects[i];
      if (el.Param1 == 0) continue;
      const int slot = el.Param1 - 1;
      carriers[{el.TargetUnit, slot}]++;
      // Spawned on frame 30 with its delay, run once since.
      EXPECT_EQ(el.Timer, 1 - (2 + 2 * slot)) << el.TargetUnit << " slot " << slot;
    }
    EXPECT_EQ(carriers.size(), c.units.size() * c.slots);
    RunToTimer(art, 200);
    ASSERT_EQ(Applied().size(), c.units.size() * c.slots);
    for (const AppliedHit& h : Applied()) EXPECT_EQ(ArtTimerOf(h.frame), 32 + 2 * h.slot);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(FieldArtsTest, AnElementWaitsOutItsDelayAndAppliesOnlyItsOwnSlot) {
  FillSingle(8, kAttackArt, 2, 1);
  const int el = SpawnEffectRecord(103, 2, 0);
  Effect& e = Effects[el];
  e.Timer = -3;
  e.Duration = 10;
  e.Image = 91;
  e.ScaleX = 35;
  e.Tint = 10;
  e.ActingUnit = 2;
  e.TargetUnit = 8;
  e.Param1 = 2;  // slot 1
  const int plain = SpawnEffectRecord(103, 2, 0);
  Effects[plain] = e;
  Effects[plain].Param1 = 0;
  for (int f = 0; f < 3; f++) RunFrame();
  EXPECT_TRUE(Applied().empty());
  // Held on its hit frame: neither applies nor advances.
  SetAllEffectsHeld(0);
  for (int f = 0; f < 3; f++) RunFrame();
  EXPECT_TRUE(Applied().empty());
  EXPECT_EQ(e.Timer, 0);
  SetAllEffectsHeld(1);
  RunFrame();
  ASSERT_EQ(Applied().size(), 1u);
  EXPECT_EQ(Applied()[0].slot, 1);
  EXPECT_EQ(Applied()[0].target, 8);
  // Ten frames from the end of its delay, it leaves three sparks.
  for (int f = 0; f < 8; f++) RunFrame();
  EXPECT_EQ(e.Id, 103);
  const size_t sparks = RecordsOf(1, 1).size();
  RunFrame();
  EXPECT_NE(e.Id, 103);
  EXPECT_NE(Effects[plain].Id, 103);
  EXPECT_EQ(RecordsOf(1, 1).size(), sparks + 6);  // three from each element
  EXPECT_EQ(Applied().size(), 1u);
}

TEST_F(FieldArtsTest, BlastsStartAtOnceWithinReachOfTheMiddle) {
  for (int kind : {105, 106}) {
    for (int unit : {2, 9}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " unit " + std::to_string(unit));
      RunUntilBaseline();
      Effect& body = Effects[BodyOf(unit)];
      const int mirrored = body.Mirror == 1;
      body.X = (mirrored ? 340 : 428) + 12;
      body.Y = 292 - 15;
      FillSingle(unit == 2 ? 8 : 3, kAttackArt, 1, 1);
      const int art = StartKind(kind, unit, unit == 2 ? 8 : 3);
      RunFrame();
      EXPECT_EQ(Effects[art].Timer, 101);
      EXPECT_EQ(body.X, mirrored ? 340 : 428);
      EXPECT_EQ(body.Y, 292);
      RunToTimer(art, 400);
    }
  }
}

TEST_F(FieldArtsTest, SunkFightersComeBackByTheSameStepsWhateverHappened) {
  // 101 sinks the others on frames 104-113 and raises them on 180-189; a
  // fighter knocked out meanwhile comes back too; a record that is no longer
  // that fighter's body is left alone.
  FillSingle(8, kAttackArt, 1, 1);
  int y[kLastArtUnit + 1];
  for (int u = 1; u <= kLastArtUnit; u++) y[u] = Effects[BodyOf(u)].Y;
  int art = StartKind(101, 2, 8);
  RunToTimer(art, 101);
  Effect& actor = Effects[BodyOf(2)];
  const int arrivedX = actor.X, arrivedY = actor.Y;
  const int forward = actor.Mirror == 1 ? 1 : -1;
  RunToTimer(art, 114);
  EXPECT_EQ(Effects[BodyOf(5)].Y, y[5] + 400);
  BattleUnits[10].Character = 0;       // knocked out and gone
  Effects[BodyOf(11)].Id = kFillerId;  // no longer a body (and never run)
  Effects[BodyOf(11)].Layer = kNoLayer;
  RunToTimer(art, 190);
  for (int u = 1; u <= kLastArtUnit; u++) {
    if (u == 2 || u == 11) continue;
    EXPECT_EQ(Effects[BodyOf(u)].Y, y[u]) << u;
  }
  EXPECT_EQ(Effects[BodyOf(11)].Y, y[11] + 400);
  EXPECT_EQ(actor.X, arrivedX + 50 * forward);
  EXPECT_EQ(actor.Y, arrivedY);
  Effects[BodyOf(11)].Id = kBodyEffectId;
  Effects[BodyOf(11)].Layer = kBodyLayer;
  Effects[BodyOf(11)].Y = y[11];
  BattleUnits[10].Character = 110;
  RunToTimer(art, 400);

  // 109 moves every fighter, the actor too, 400 px down and back: on frame
  // 70 every body is where it was on frame 17.
  Applied().clear();
  FillArea({{7, 1}, {8, 1}}, kAttackArt, 1);
  art = StartKind(109, 3, 8);
  RunToTimer(art, 18);
  for (int u = 1; u <= kLastArtUnit; u++) y[u] = Effects[BodyOf(u)].Y;
  RunToTimer(art, 28);
  for (int u = 1; u <= kLastArtUnit; u++) EXPECT_EQ(Effects[BodyOf(u)].Y, y[u] + 400) << u;
  RunToTimer(art, 70);
  for (int u = 1; u <= kLastArtUnit; u++) EXPECT_EQ(Effects[BodyOf(u)].Y, y[u]) << u;
  RunToTimer(art, 400);
  EXPECT_EQ(Applied().size(), 2u);
  EXPECT_WORLD_VALID();
}

TEST_F(FieldArtsTest, StreaksCarryTheirSlotsInTurnAndBurstOneStepShort) {
  // Eight slots on one target: slots 0-7 in order, 6 frames apart; the
  // decorative streaks fly at the fighters the rules pick and apply nothing.
  CollectAreaTargetsHook = PickForTest;
  FillSingle(8, kAttackArt, 8, 1);
  int art = StartKind(107, 2, 8);
  RunToTimer(art, 400);
  ASSERT_EQ(Applied().size(), 8u);
  for (int j = 0; j < 8; j++) {
    EXPECT_EQ(Applied()[j].slot, j);
    EXPECT_EQ(Applied()[j].target, 8);
    EXPECT_EQ(ArtTimerOf(Applied()[j].frame), 25 + 6 * j);
  }
  // Three hits: streaks 3-7 carry none and show no miss; no picks at all.
  RunUntilBaseline();
  Applied().clear();
  CollectAreaTargetsHook = nullptr;
  std::memset(HitRecords, 0, sizeof HitRecords);
  FillSingle(8, kAttackArt, 3, 1);
  int labels = 0;
  art = StartKind(107, 2, 8);
  for (int n = 0; n < 300 && Effects[art].Id == 107; n++) {
    RunArtFrame(art);
    labels += static_cast<int>(RecordsOf(kLabelPopupEffectId).size());
  }
  EXPECT_EQ(Applied().size(), 3u);
  EXPECT_EQ(labels, 0);

  // One streak: the same step on frames 1-12, the burst on frame 13 at its
  // start plus 12 steps, short of the aim.
  RunUntilBaseline();
  const int streak = SpawnEffectRecord(108, 4, 0);
  Effect& s = Effects[streak];
  s.X = 100;
  s.Y = 100;
  s.ScaleRate = 240;  // aim x: step 10, remainder 10
  s.ScaleRateY = 49;  // aim y: step -3, remainder -12
  s.Duration = 14;
  s.Image = 138;
  s.ScaleX = 200;
  s.ActingUnit = 2;
  s.TargetUnit = 8;
  for (int n = 0; n < 13; n++) RunFrame();
  EXPECT_EQ(s.X, 220);
  EXPECT_EQ(s.Y, 64);
  EXPECT_TRUE(RecordsOf(1, 71).empty());
  RunFrame();
  const std::vector<int> flash = RecordsOf(1, 71);
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(Effects[flash[0]].X, 220);
  EXPECT_EQ(Effects[flash[0]].Y, 64);
  EXPECT_EQ(s.Id, 0);
}

TEST_F(FieldArtsTest, MissilesLandTheirSlotsInTurnBeforeTheRelease) {
  // Six missiles three frames apart: slot 5 lands 23 frames after the first
  // missile started (art frame 6), before the release on frame 40; a missed
  // missile flies on ten frames longer than a landed one.
  FillSingle(8, kAttackArt, 6, 1);
  HitRecords[8][2].State = 0;
  const int art = StartKind(113, 2, 8);
  int missed = -1, landed = -1;
  for (int n = 0; n < 300 && Effects[art].Id == 113; n++) {
    RunArtFrame(art);
    for (int i : RecordsOf(112)) {
      if (Effects[i].Param2 == 2 && Effects[i].Timer == 90) missed = ArtTimerOf(Frame() - 1);
      if (Effects[i].Param2 == 1 && Effects[i].Timer == 100) landed = ArtTimerOf(Frame() - 1);
    }
  }
  ASSERT_EQ(Applied().size(), 5u);
  int slot = 0;
  for (const AppliedHit& h : Applied()) {
    if (slot == 2) slot++;
    EXPECT_EQ(h.slot, slot);
    EXPECT_EQ(ArtTimerOf(h.frame), 14 + 3 * slot);
    slot++;
  }
  EXPECT_EQ(ArtTimerOf(Applied().back().frame), 6 + 23);
  // Slot 1's missile turns to its shrinking frames right after its impact
  // (its own frame 8, art frame 17); slot 2's shows its miss on art frame 20
  // and flies ten frames more (its frames 90-99) first.
  EXPECT_EQ(landed, 17);
  EXPECT_EQ(missed, 20);
}

TEST_F(FieldArtsTest, TheSupportGlowShowsOnlyOnALandedSlot) {
  for (int state : {1, 0}) {
    SCOPED_TRACE(state);
    RunUntilBaseline();
    Applied().clear();
    std::memset(HitRecords, 0, sizeof HitRecords);
    Fill(4, 0, kSupportArt, state);
    Effect& target = Effects[BodyOf(4)];
    const int art = StartKind(110, 2, 4);
    RunToTimer(art, 19);
    EXPECT_EQ(BodyGlow(target), state == 1 ? 100 : 0);
    EXPECT_EQ(RecordsOf(kLabelPopupEffectId).size(), state == 1 ? 0u : 1u);
    RunToTimer(art, 37);
    EXPECT_EQ(RecordsOf(1, 142).size(), 16u);  // the sparks burst either way
    RunToTimer(art, 39);
    EXPECT_EQ(BodyGlow(target), 0);
    RunToTimer(art, 400);
    ASSERT_EQ(Applied().size(), state == 1 ? 1u : 0u);
    if (state == 1) {
      EXPECT_EQ(Applied()[0].support, 1);
      EXPECT_EQ(ArtTimerOf(Applied()[0].frame), 36);
    }
  }
}

TEST_F(FieldArtsTest, TheDashEndsWhereItArrivedAndLetsGoWhileHeld) {
  FillArea({{7, 1}, {8, 1}, {9, 0}}, kAttackArt, 1);
  const int art = StartKind(133, 3, 8);
  RunToTimer(art, 101);
  Effect& actor = Effects[BodyOf(3)];
  EXPECT_EQ(actor.Y, 293);  // one below the dash line on arrival
  const int x = actor.X, y = actor.Y;
  RunToTimer(art, 112);
  EXPECT_NE(actor.X, x);
  RunToTimer(art, 130);
  EXPECT_EQ(actor.X, x);
  EXPECT_EQ(actor.Y, y);
  EXPECT_EQ(actor.Angle, 0);
  RunToTimer(art, 135);
  SetAllEffectsHeld(0);
  RunFrame();
  EXPECT_EQ(Effects[art].WaitClass, 0);
  EXPECT_EQ(Effects[art].Timer, 135);
  SetAllEffectsHeld(1);
  RunToTimer(art, 400);
  EXPECT_EQ(Applied().size(), 2u);
}

TEST_F(FieldArtsTest, LightningStrikesEachTargetOnlyInItsSlots) {
  // Unit 8 is valid in slots 0 and 1, unit 9 in 0-5: frames 50-80 pass 8 by.
  FillSingle(9, kAttackArt, 6, 1);
  Fill(8, 0, kAttackArt, 1);
  Fill(8, 1, kAttackArt, 1);
  const int art = StartKind(140, 2, 8);
  RunToTimer(art, 400);
  std::map<int, std::vector<int>> frames;
  for (const AppliedHit& h : Applied()) {
    EXPECT_EQ(ArtTimerOf(h.frame), 30 + 10 * h.slot);
    frames[h.target].push_back(h.slot);
  }
  EXPECT_EQ(frames[8], (std::vector<int>{0, 1}));
  EXPECT_EQ(frames[9], (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(BodyPose(Effects[BodyOf(8)]), 1);
  EXPECT_EQ(BodyPose(Effects[BodyOf(9)]), 1);
}

using FieldArtsTimelineTest = ArtTimelineTest;

TEST_F(FieldArtsTimelineTest, EverySlotOnItsFrameWithTheReleaseAndEndOfItsKind) {
  // By the art's own timer at settings 0-3 (the direct display at 4-5):
  // plain, held two frames at a hit and with 795 records taken.
  CollectAreaTargetsHook = PickForTest;
  static const KindFrames kSlotZero[] = {
      {101, 0, 190, 210, 215}, {102, 0, 72, 90, 95},    {105, 1, 148, 175, 180},
      {106, 1, 222, 260, 265}, {109, 1, 76, 115, 120},  {111, 0, 24, 35, 40},
      {132, 0, 105, 107, 112}, {133, 1, 113, 135, 140}, {134, 0, 120, 127, 132},
  };
  for (const KindFrames& k : kSlotZero) CheckSlotZeroKind(k);
  struct Table {
    int kind, hits, range;
    std::vector<SlotOutcome> outcomes;
    std::function<int(int)> slotTimer;
    int release, end, holdAt;
  };
  // Unit 7 lands every slot, 8 cycles through the outcomes, 9 is not valid.
  auto mixed = [](int slots) {
    std::vector<SlotOutcome> o;
    static const int kStates[] = {1, 2, 0, -1};
    for (int s = 0; s < slots; s++) {
      o.push_back({7, s, 1});
      o.push_back({8, s, kStates[s % 4]});
      o.push_back({9, s, 1, 0});
    }
    return o;
  };
  std::vector<SlotOutcome> eight, six;
  for (int s = 0; s < 8; s++) eight.push_back({8, s, s == 3 ? 0 : 1});
  for (int s = 0; s < 6; s++) six.push_back({8, s, s == 2 ? -1 : 1});
  const Table tables[] = {
      {104, 3, 2, mixed(3), [](int s) { return 32 + 2 * s; }, 60, 65, 34},
      {107, 8, 0, eight, [](int s) { return 25 + 6 * s; }, 85, 90, 31},
      {113, 6, 0, six, [](int s) { return 14 + 3 * s; }, 40, 45, 17},
      {140, 6, 2, mixed(6), [](int s) { return 30 + 10 * s; }, 90, 95, 40},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE("kind " + std::to_string(t.kind));
    CheckSlotTable(t.kind, t.outcomes, t.hits, t.range, t.slotTimer, t.release, t.end, t.holdAt,
                   [] { EXPECT_EQ(PendingArtSlots(), 0); });
  }
  CollectAreaTargetsHook = nullptr;
}

}  // namespace

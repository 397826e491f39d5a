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
#include "effects/arts/beam_arts.h"
#include "effects/arts/field_art_kit.h"
#include "effects/body_reactions.h"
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

  std::vector<int> fillers_;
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

}  // namespace

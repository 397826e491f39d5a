// The rush, charged, leaping, volley and bolt arts in the art harness: each
// landed slot reaches the battle rules once on its frame, the release and end
// frames, the waits and the pool; and the sprites the arts share.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "art_harness.h"
#include "effects/arts/bolt_chain_kit.h"
#include "effects/arts/rush_trails.h"
#include "effects/body_reactions.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "platform/platform.h"

namespace {

constexpr int kGuarded = 2;  // a landed hit the target guards

// One hit handed to the rules: the unit, the slot and the art's frame.
struct Landing {
  int unit, slot, frame;
  bool operator<(const Landing& o) const {
    return std::tie(unit, slot, frame) < std::tie(o.unit, o.slot, o.frame);
  }
  bool operator==(const Landing& o) const {
    return unit == o.unit && slot == o.slot && frame == o.frame;
  }
};

// What one play of a kind did.
struct Play {
  std::vector<Landing> landed;
  int release = -1;  // the art frame on which the class-2 wait was let go
  int end = -1;      // the art frame on which the record freed itself
  int classTwoWait = -1, fullWait = -1, baseline = -1;
  int actorStillActing = 0;
};

int gArt = kNoEffect;
int gArtKind = 0;
std::vector<Landing>* gLanded = nullptr;

// The art's frame: its timer while it runs, one less once it has run this frame.
void SpyLanding(int, int target, int slot) {
  int frame = -1;
  if (IsEffectIndex(gArt) && Effects[gArt].Id == gArtKind) {
    frame = Effects[gArt].Timer - (CurrentEffectIndex == gArt ? 0 : 1);
  }
  gLanded->push_back({target, slot, frame});
}

class RushArtsTest : public ArtHarnessTest {
 protected:
  // Outcomes of one unit in each slot: 1 hit, 0 miss, -1 nullified, 2 guarded.
  void FillOutcomes(int unit, const std::vector<int>& slots) {
    for (size_t s = 0; s < slots.size(); s++) {
      const int o = slots[s];
      Fill(unit, static_cast<int>(s), kAttackArt, o == kGuarded ? 1 : o);
      HitRecords[unit][s].Reaction = o == kGuarded ? 1 : 0;
    }
  }

  // Plays the kind from actor on target: a hold of every record for two
  // frames from the art's frame holdAt (-1 none); with freeRecords >= 0 the
  // pool is filled up to that many free records once the art stands.
  Play PlayKind(int kind, int actor, int target, int holdAt = -1, int freeRecords = -1) {
    Play p;
    const int art = StartArtEffect(kAttackArt, actor, target);
    EXPECT_TRUE(IsEffectIndex(art));
    if (!IsEffectIndex(art)) return p;
    Effects[art].Id = kind;
    gArt = art;
    gArtKind = kind;
    gLanded = &p.landed;
    ApplyDamageHitHook = SpyLanding;
    std::vector<int> filler;
    if (freeRecords >= 0) {
      int free = 0;
      for (int i = 0; i < kEffectCount; i++) free += Effects[i].Id == 0;
      for (int i = kEffectCount - 1; i >= 0 && free > freeRecords; i--) {
        if (Effects[i].Id != 0) continue;
        Effects[i] = EffectRecord(kFillerId, 6);
        Effects[i].WaitClass = 1;
        filler.push_back(i);
        free--;
      }
      EffectRoutines[kFillerId] = [](Effect&) {};
    }
    bool held = false;
    int heldFrames = 0;
    for (int n = 0; n < 700 && Effects[art].Id == kind; n++) {
      const int t = Effects[art].Timer;
      if (!held && holdAt >= 0 && t == holdAt && heldFrames == 0) {
        SetAllEffectsHeld(0);
        held = true;
      }
      RunFrame();
      if (held && ++heldFrames == 2) {
        SetAllEffectsHeld(1);
        held = false;
      }
      if (Effects[art].Id != kind) {
        p.end = t;
      } else if (p.release < 0 && Effects[art].WaitClass == 0) {
        p.release = t;
      }
    }
    p.actorStillActing = BattleUnits[actor].Acting;
    for (int i : filler) Effects[i].Id = 0;
    p.classTwoWait = RunUntilWaitOver(-2, 200);
    p.fullWait = RunUntilWaitOver(-3, 200);
    p.baseline = RunUntilBaseline(200);
    gLanded = nullptr;
    gArt = kNoEffect;
    return p;
  }
  static constexpr int kFillerId = 2;

 public:
  // The art record of kind from actor on target.
  int Start(int kind, int actor, int target) {
    const int art = StartArtEffect(kAttackArt, actor, target);
    EXPECT_TRUE(IsEffectIndex(art));
    Effects[art].Id = kind;
    return art;
  }
  static void Step() { current_->RunFrame(); }
  void SetUp() override;
  static RushArtsTest* current_;
};
RushArtsTest* RushArtsTest::current_ = nullptr;

void RushArtsTest::SetUp() {
  ArtHarnessTest::SetUp();
  Quiet();
  Settings.BattleAnimation = 0;
  current_ = this;
}

// ---- shared sprites

TEST_F(RushArtsTest, SpeedLinesRushAcrossTheFieldInTheFacing) {
  for (int mirrored : {0, 1}) {
    SCOPED_TRACE(mirrored);
    std::memset(Effects, 0, sizeof Effects);
    SpawnSpeedLines(mirrored);
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& e = Effects[i];
      if (e.Id == 0) continue;
      n++;
      EXPECT_EQ(e.Image, kSpeedLineImage);
      EXPECT_EQ(e.DrawKind, 2);
      EXPECT_EQ(e.Layer, 3);
      EXPECT_EQ(e.ScaleCurve, 4);
      EXPECT_EQ(e.Duration, 6);
      EXPECT_GE(-e.Timer, 0);
      EXPECT_LE(-e.Timer, 10);
      EXPECT_GE(e.ScaleX, 30);
      EXPECT_LE(e.ScaleX, 130);
      EXPECT_GE(e.ScaleY, 6);
      EXPECT_LE(e.ScaleY, 16);
      EXPECT_GE(e.Alpha, 100);
      EXPECT_LE(e.Alpha, 200);
      EXPECT_EQ(e.Param2, e.Alpha);
      EXPECT_EQ((e.Y - 157) % 4, 0);
      EXPECT_GE(e.Y, 157);
      EXPECT_LE(e.Y, 157 + 4 * 76);
      const int speed = mirrored ? e.VelocityX : -e.VelocityX;
      EXPECT_GE(speed, 30);
      EXPECT_LE(speed, 50);
      // Mirrored lines start back by their speed: x + speed is on the grid.
      const int start = mirrored ? e.X + speed : e.X;
      EXPECT_EQ((start - 160) % 4, 0);
      EXPECT_LE(start, 160 + 4 * 119);
    }
    EXPECT_EQ(n, kSpeedLinesPerFrame);
  }
}

TEST_F(RushArtsTest, HitSparksSetKeepsWhatAFullPoolTakes) {
  for (int free : {13, 5, 0}) {
    SCOPED_TRACE(free);
    std::memset(Effects, 0, sizeof Effects);
    for (int i = free; i < kEffectCount; i++) Effects[i] = EffectRecord(2, 6);
    SpawnHitSparksSet(300, 200);
    int glints = 0, sparks = 0;
    for (int i = 0; i < free; i++) {
      const Effect& e = Effects[i];
      ASSERT_EQ(e.Id, 1) << i;
      EXPECT_EQ(e.Layer, 2);
      if (e.Image == 119) {
        glints++;
        EXPECT_EQ(e.X, 300);
        EXPECT_EQ(e.ScaleRate, 50);
        EXPECT_TRUE(e.Timer == -1 || e.Timer == -2);
      } else {
        sparks++;
        EXPECT_EQ(e.Image, 57);
        EXPECT_EQ(e.Tint, 5);
        EXPECT_EQ(e.Param3, 1);
        EXPECT_GE(e.Duration, 8);
        EXPECT_LE(e.Duration, 11);
      }
    }
    EXPECT_EQ(glints, std::min(free, 3));
    EXPECT_EQ(sparks, std::max(0, std::min(free, 13) - 3));
  }
}

// ---- every kind in the harness

struct KindCase {
  int kind;
  std::vector<std::tuple<int, int, int>> hits;  // unit, slot, the art's frame
  int release, end;
};

// Single targets at unit 8 from actor 2 unless the case says otherwise.
std::vector<KindCase> Kinds() {
  std::vector<std::tuple<int, int, int>> thrusts;
  for (int k = 0; k < 6; k++) thrusts.push_back({8, k, 105 + 3 * k});
  std::vector<std::tuple<int, int, int>> flurry;
  for (int i = 0; i < 10; i++) flurry.push_back({8, i, 103 + 3 * i});
  return {
      {68, {{8, 0, 107}}, 120, 125},
      {69, {{8, 0, 115}}, 125, 130},
      {70, {{7, 0, 110}, {8, 0, 110}, {11, 0, 110}}, 130, 135},
      {71, flurry, 140, 145},
      {72, thrusts, 135, 140},
      {74, {{8, 0, 147}}, 160, 165},
      {78, {{8, 0, 117}}, 125, 130},
      {79, {{8, 0, 107}}, 145, 150},
      {83, {{8, 0, 112}, {8, 1, 131}}, 145, 150},
      {84, {{8, 0, 111}}, 130, 135},
      {75,
       {{7, 0, -1},
        {7, 1, -1},
        {7, 2, -1},
        {7, 3, -1},
        {7, 4, -1},
        {8, 0, -1},
        {8, 1, -1},
        {8, 2, -1},
        {8, 3, -1},
        {8, 4, -1},
        {11, 0, -1},
        {11, 1, -1},
        {11, 2, -1},
        {11, 3, -1},
        {11, 4, -1}},
       -1,  // once every arrow has landed
       -1},
      {76, {{8, 0, 12}}, 25, 30},
      {77, {{8, 0, 12}}, 25, 30},
      {80, {{8, 0, 29}}, 30, 35},
      {82, {{8, 0, 13}}, 25, 30},
  };
}

TEST_F(RushArtsTest, EachKindAppliesEachSlotOnceOnItsFrameWhateverTheOutcomes) {
  const std::vector<std::pair<const char*, int>> outcomes = {
      {"hit", 1}, {"missed", 0}, {"guarded", kGuarded}, {"nullified", -1}};
  for (const KindCase& k : Kinds()) {
    for (const auto& [name, outcome] : outcomes) {
      SCOPED_TRACE(std::to_string(k.kind) + " " + name);
      AtEverySetting([&](int) {
        std::memset(HitRecords, 0, sizeof HitRecords);
        std::map<int, std::vector<int>> slots;
        for (const auto& [unit, slot, frame] : k.hits) {
          slots[unit].resize(std::max<size_t>(slots[unit].size(), slot + 1), outcome);
        }
        for (const auto& [unit, states] : slots) FillOutcomes(unit, states);
        ArtDefinitions[kAttackArt].HitCount = static_cast<int>(slots.begin()->second.size());
        const Play p = PlayKind(k.kind, 2, 8);
        std::vector<Landing> want;
        if (outcome == 1 || outcome == kGuarded) {
          for (const auto& [unit, slot, frame] : k.hits) want.push_back({unit, slot, frame});
        }
        std::vector<Landing> got = p.landed;
        if (!k.hits.empty() && std::get<2>(k.hits[0]) < 0) {
          for (Landing& l : got) l.frame = -1;  // hits on arrival: any frame
        }
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        if (k.release >= 0) {
          EXPECT_EQ(p.release, k.release);
          EXPECT_EQ(p.end, k.end);
        } else {
          // Released once the last arrow has landed: from frame 30, ending
          // from frame 35 (with the release when later: release -1).
          EXPECT_TRUE(p.release == -1 || (p.release >= 30 && p.release < 35)) << p.release;
          EXPECT_GE(p.end, 35);
        }
        EXPECT_EQ(p.actorStillActing, 0);
        EXPECT_GE(p.classTwoWait, 0);
        EXPECT_GE(p.fullWait, 0);
        EXPECT_GE(p.baseline, 0);
        EXPECT_EQ(HeldRecords(), 0);
        EXPECT_EQ(BattleState.BackdropShade, 0);
      });
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(RushArtsTest, AFreezeMidArtAndAFullPoolKeepEveryHitOnce) {
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.kind);
    for (int mode = 0; mode < 2; mode++) {
      std::memset(HitRecords, 0, sizeof HitRecords);
      std::map<int, int> slotsOf;
      for (const auto& [unit, slot, frame] : k.hits)
        slotsOf[unit] = std::max(slotsOf[unit], slot + 1);
      for (const auto& [unit, n] : slotsOf) FillOutcomes(unit, std::vector<int>(n, 1));
      // A hold two frames before the first hit; or 795 records taken.
      int first = 1000;
      for (const auto& h : k.hits) first = std::min(first, std::get<2>(h));
      const int holdAt = first >= 0 ? first - 2 : 6;
      const Play p = mode == 0 ? PlayKind(k.kind, 2, 8, holdAt) : PlayKind(k.kind, 2, 8, -1, 5);
      std::map<std::pair<int, int>, int> times;
      for (const Landing& l : p.landed) times[{l.unit, l.slot}]++;
      EXPECT_EQ(p.landed.size(), k.hits.size()) << mode;
      for (const auto& [unit, slot, frame] : k.hits) {
        EXPECT_EQ((times[{unit, slot}]), 1) << mode << " unit " << unit << " slot " << slot;
      }
      if (mode == 0 && first >= 0) {
        // Held records keep their frames: the hits land on the same art frames.
        for (const Landing& l : p.landed) {
          bool listed = false;
          for (const auto& [unit, slot, frame] : k.hits)
            listed |= unit == l.unit && slot == l.slot && frame == l.frame;
          EXPECT_TRUE(listed) << l.unit << " " << l.slot << " " << l.frame;
        }
      }
      if (k.end >= 0) {
        EXPECT_EQ(p.end, k.end) << mode;
      } else {
        EXPECT_GE(p.end, 35) << mode;
      }
      EXPECT_GE(p.baseline, 0) << mode;
      EXPECT_EQ(HeldRecords(), 0);
    }
  }
  EXPECT_WORLD_VALID();
}

// ---- how the rush arts move the actor

// Runs the art until its timer reaches frame (or it ends); the art's index.
int RunArtTo(int art, int frame, std::function<void()> each = nullptr) {
  for (int n = 0; n < 400 && Effects[art].Id != 0 && Effects[art].Timer < frame; n++) {
    if (each) each();
    RushArtsTest::Step();
  }
  return art;
}

TEST_F(RushArtsTest, TheDashCarriesTheActorAHundredPixelsPastItsArrival) {
  FillOutcomes(8, {1});
  const int art = Start(68, 2, 8);
  Effect& body = Effects[BodyOf(2)];
  RunArtTo(art, 101);
  const int arrivedX = body.X;
  EXPECT_EQ(body.Y, Effects[BodyOf(8)].Y + 2);  // stands 2 below the target
  RunArtTo(art, 110);
  EXPECT_EQ(body.X, arrivedX + (body.Mirror == 1 ? 100 : -100));
  EXPECT_EQ(BodyPose(body), 13);
}

TEST_F(RushArtsTest, TheLungeFacesAsBeforeFromLine292AndSkipsEmptyPlaces) {
  for (int target : {7, 12}) {  // high and low on the field
    SCOPED_TRACE(target);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillOutcomes(target, {1});
    FillOutcomes(9, {1});
    Fill(10, 0, kAttackArt, 1);
    HitRecords[10][0].Valid = 0;  // not a target of the action
    Fill(11, 0, kAttackArt, 1);
    const int saved = BattleUnits[11].Character;
    BattleUnits[11].Character = 0;  // an empty place
    Applied().clear();
    const int art = Start(70, 2, target);
    Effect& body = Effects[BodyOf(2)];
    RunArtTo(art, 101);
    const int facing = body.Mirror;
    EXPECT_EQ(body.Y, 293);
    RunArtTo(art, 111);
    EXPECT_EQ(body.Mirror, facing);
    EXPECT_EQ(body.Y, 283);  // lunging from the line, ten above it
    std::vector<int> units;
    for (const AppliedHit& h : Applied()) units.push_back(h.target);
    EXPECT_EQ(units, (std::vector<int>{std::min(target, 9), std::max(target, 9)}));
    RunUntilFree(art);
    BattleUnits[11].Character = saved;
    body.Y = 150;  // home again for the next case
    body.X = 560;
  }
}

TEST_F(RushArtsTest, TheLungeStepsDownAndTurnsOnFrame108AndBackUpOn109) {
  FillOutcomes(8, {1});
  const int art = Start(70, 2, 8);
  Effect& body = Effects[BodyOf(2)];
  RunArtTo(art, 107);
  const int m = body.Mirror;
  const int away = m == 1 ? -10 : 10;  // back 10 by the facing before the hop
  const int x = body.X;
  // After each frame: x moved from frame 106's place, y, facing reversed.
  struct After {
    int frame, dx, y, reversed;
  };
  const After kAfter[] = {
      {107, 0, 293, 0},
      {108, away, 303, 1},
      {109, 0, 293, 1},  // back 10 by the reversed facing undoes the step
      {110, -2 * away, 283, 0},
  };
  for (const After& a : kAfter) {
    SCOPED_TRACE(a.frame);
    ASSERT_EQ(Effects[art].Timer, a.frame);
    Step();
    EXPECT_EQ(body.X - x, a.dx);
    EXPECT_EQ(body.Y, a.y);
    if (a.frame > 107) {
      EXPECT_EQ(body.Param2, a.y + 19);  // the ground line follows
    }
    EXPECT_EQ(body.Mirror, a.reversed ? 1 - m : m);
  }
  RunUntilFree(art);
}

TEST_F(RushArtsTest, TheThrustsStepBackOnceWhileTheTurnWaitHoldsThem) {
  FillOutcomes(8, {1, 1, 1, 1, 1, 1});
  const int art = Start(72, 2, 8);
  Effect& body = Effects[BodyOf(2)];
  const int startX = body.X;
  BattleUnits[8].Acting = 1;  // the target still acts: the art waits at frame 0
  for (int f = 0; f < 5; f++) Step();
  EXPECT_EQ(Effects[art].Timer, 0);
  EXPECT_EQ(body.X, startX);
  BattleUnits[8].Acting = 0;
  Step();
  EXPECT_EQ(body.X, startX + (body.Mirror == 1 ? -10 : 10));
  EXPECT_EQ(BodyPose(body), 4);  // then the approach's set-off pose
  RunUntilFree(art);
  EXPECT_EQ(Applied().size(), 6u);
}

TEST_F(RushArtsTest, AFlurryOnFewerSlotsShowsTheRestAsMissesWithoutADodgeTurn) {
  FillOutcomes(8, {1, 1, 1, 1});  // four slots filled, six left empty
  std::vector<int> dodges;
  const int art = Start(71, 2, 8);
  for (int n = 0; n < 300 && Effects[art].Id == 71; n++) {
    Step();
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& d = Effects[i];
      if (d.Id == 8 && d.ActingUnit == 8 && d.Timer == 0) dodges.push_back(d.Param1);
    }
  }
  EXPECT_EQ(Applied().size(), 4u);
  EXPECT_EQ(dodges, std::vector<int>(6, 0));
}

// ---- charged and leaping strikes

TEST_F(RushArtsTest, TheLeapLiftsFiftyAndSpinsTwoTurnsThenStandsOnTheGround) {
  FillOutcomes(8, {1});
  const int art = Start(78, 2, 8);
  Effect& body = Effects[BodyOf(2)];
  RunArtTo(art, 106);
  std::vector<int> lifts, angles;
  for (int t = 106; t <= 116; t++) {
    Step();
    lifts.push_back(body.Lift);
    angles.push_back(body.Angle);
  }
  EXPECT_EQ(lifts, (std::vector<int>{-10, -20, -30, -40, -50, -50, -40, -30, -20, -10, 0}));
  EXPECT_EQ(angles, (std::vector<int>{72, 144, 216, 288, 360, 72, 144, 216, 288, 360, 0}));
  RunUntilFree(art);
  EXPECT_EQ(Applied().size(), 1u);
}

TEST_F(RushArtsTest, TheHandLightMovesOnlyWhileItIsTheRecordMadeForIt) {
  for (int replaced : {0, 1}) {
    SCOPED_TRACE(replaced);
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillOutcomes(8, {1});
    const int art = Start(74, 2, 8);
    RunArtTo(art, 106);
    const int light = Effects[art].Param1;
    ASSERT_TRUE(IsEffectIndex(light));
    ASSERT_EQ(Effects[light].Image, 1);
    if (replaced) {
      // The light ended early and its record went to another sprite.
      Effects[light].Id = 0;
      const int other = AllocateEffect(0);
      ASSERT_EQ(other, light);
      Effects[other] = EffectRecord(1, 2, 100, 100);
      Effects[other].Duration = 200;
      Effects[other].Stamp = EffectStamp(light) + 1000;
    }
    const int before = Effects[light].X;
    RunArtTo(art, 146);
    const int m = Effects[BodyOf(2)].Mirror;
    EXPECT_EQ(Effects[light].X - before, replaced ? 0 : (m ? 40 : -40));
    Effects[light].Id = 0;
    RunUntilFree(art);
  }
}

TEST_F(RushArtsTest, TheSecondBlowLandsNineteenFramesAfterTheFirstEvenWhenItMissed) {
  FillOutcomes(8, {0, 1});
  const Play p = PlayKind(83, 2, 8);
  ASSERT_EQ(p.landed.size(), 1u);
  EXPECT_EQ(p.landed[0].slot, 1);
  EXPECT_EQ(p.landed[0].frame, 131);
}

// ---- volleys

TEST_F(RushArtsTest, AVolleyAtThreeTargetsFiresFifteenProjectilesFiveWithALaunchFlash) {
  for (int u : {7, 9, 12}) FillOutcomes(u, {1, 1, 1, 1, 1});
  int fired = 0, flashing = 0;
  std::map<int, int> slots;
  const int art = Start(75, 2, 8);
  for (int n = 0; n < 20; n++) {
    Step();
    for (int i = 0; i < kEffectCount; i++) {
      Effect& p = Effects[i];
      if (p.Id != 52 || p.Reserved23 == 1) continue;
      p.Reserved23 = 1;  // counted
      fired++;
      flashing += p.Param2 == 0;
      slots[p.Lift]++;
    }
  }
  EXPECT_EQ(fired, 15);
  EXPECT_EQ(flashing, 5);
  for (int v = 0; v < 5; v++) EXPECT_EQ(slots[v], 3) << v;
  RunUntilFree(art);
  RunUntilBaseline(200);
  EXPECT_EQ(Applied().size(), 15u);
}

TEST_F(RushArtsTest, VolleysOfRandomHitsShootEachSlotAtTheUnitItFellOn) {
  // Hits that fell at random on the side: each slot valid on one unit only,
  // an empty place and a slot left out among them.
  const std::vector<std::pair<int, int>> slots = {{7, 0}, {9, 1}, {7, 2}, {12, 3}, {9, 4}};
  for (const auto& [unit, slot] : slots) Fill(unit, slot, kAttackArt, 1);
  Fill(10, 2, kAttackArt, 1);
  const int saved = BattleUnits[10].Character;
  BattleUnits[10].Character = 0;
  const Play p = PlayKind(75, 2, 8);
  BattleUnits[10].Character = saved;
  std::vector<std::pair<int, int>> got;
  for (const Landing& l : p.landed) got.push_back({l.unit, l.slot});
  std::sort(got.begin(), got.end());
  std::vector<std::pair<int, int>> want = slots;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_GE(p.baseline, 0);
}

TEST_F(RushArtsTest, FiveShotsFlinchTheTargetOnceAndHitOnFrameTwelveFromMuzzlesAtTheActor) {
  for (int kind : {76, 77}) {
    for (uint32_t seed = 1; seed <= 12; seed++) {
      SCOPED_TRACE(std::to_string(kind) + " seed " + std::to_string(seed));
      SeedRandomUpTo(seed);
      StdSrand(seed);
      std::memset(HitRecords, 0, sizeof HitRecords);
      FillOutcomes(8, {1});
      Applied().clear();
      const Effect& body = Effects[BodyOf(2)];
      const int art = Start(kind, 2, 8);
      int flinchAt = -1, flashes = 0;
      for (int n = 0; n < 14; n++) {
        const int t = Effects[art].Timer;
        Step();
        for (int i = 0; i < kEffectCount; i++) {
          const Effect& s = Effects[i];
          if (s.Id == 7 && s.ActingUnit == 8 && flinchAt < 0) flinchAt = t;
          if (s.Id == 1 && s.Image == 110 && s.Timer == 1) {
            flashes++;
            // Every muzzle flash stands at the actor, whatever the stance.
            EXPECT_LE(std::abs(s.X - body.X), 31);
            EXPECT_LE(std::abs(s.Y - body.Y), 5);
          }
        }
        if (t == 11) {
          EXPECT_TRUE(Applied().empty());
        }
      }
      EXPECT_EQ(flinchAt, 2);
      EXPECT_EQ(flashes, 5);
      ASSERT_EQ(Applied().size(), 1u);
      RunUntilFree(art);
    }
  }
}

// ---- the bolt

TEST_F(RushArtsTest, TheBoltStepsFromTheActorsBodyAndStrikesOnItsFifthFrame) {
  Fill(8, 0, kAttackArt, 1);
  Applied().clear();
  ActingUnit = 2;
  ActingUnitSprite = BodyOf(2);
  CurrentEffectIndex = kNoEffect;
  const Effect& actor = Effects[BodyOf(2)];
  const int bolt = SpawnArtBolt({.Delay = 0, .Unit = 8});
  ASSERT_TRUE(IsEffectIndex(bolt));
  const Effect& b = Effects[bolt];
  EXPECT_EQ(b.X, actor.X + (actor.Mirror == 1 ? 20 : -20));
  EXPECT_EQ(b.Y, actor.Y - 20);
  Effect& target = Effects[BodyOf(8)];
  const int aimX = target.X + (40 - BodyWidth(target)) / 2;
  const int aimY = target.Y + (40 - BodyHeight(target)) / 2;
  const int startX = b.X, startY = b.Y;
  for (int f = 0; f < 5; f++) RunFrame();
  EXPECT_TRUE(Applied().empty());
  // Five steps of a sixth of the way from the actor's body: the bolt passes
  // beside the aim by the start's offset.
  EXPECT_EQ(b.X, startX + 4 * ((aimX - actor.X) / 6));
  EXPECT_EQ(b.Y, startY + 4 * ((aimY - actor.Y) / 6));
  RunFrame();
  ASSERT_EQ(Applied().size(), 1u);
  EXPECT_EQ(Applied()[0].target, 8);
  EXPECT_EQ(RunUntilFree(bolt), 14);  // frees itself when its timer reaches 20
}

TEST_F(RushArtsTest, TwoBoltsOf82ShowTheHitTwiceAndApplyItOnce) {
  FillOutcomes(8, {1});
  const Play p = PlayKind(82, 2, 8);
  ASSERT_EQ(p.landed.size(), 1u);
  EXPECT_EQ(p.landed[0].frame, 13);
  // The first bolt's reaction is shown without applying, on frame 9.
  std::memset(HitRecords, 0, sizeof HitRecords);
  FillOutcomes(8, {1});
  const int art = StartArtEffect(kAttackArt, 2, 8);
  Effects[art].Id = 82;
  int shownAt = -1;
  for (int f = 0; f < 12 && shownAt < 0; f++) {
    const int t = Effects[art].Timer;
    RunFrame();
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == 7 && Effects[i].ActingUnit == 8) shownAt = t;
    }
  }
  EXPECT_EQ(shownAt, 9);
  EXPECT_TRUE(Applied().empty());
}

}  // namespace

// The rush, charged, leaping, volley and bolt arts in the art harness: each
// landed slot reaches the battle rules once on its frame, the release and end
// frames, the waits and the pool; and the sprites the arts share.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "art_harness.h"
#include "effects/arts/bolt_arts.h"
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
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    Settings.BattleAnimation = 0;
  }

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
};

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
  return {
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
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(p.release, k.release);
        EXPECT_EQ(p.end, k.end);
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
      const Play p = mode == 0 ? PlayKind(k.kind, 2, 8, first - 2) : PlayKind(k.kind, 2, 8, -1, 5);
      std::map<std::pair<int, int>, int> times;
      for (const Landing& l : p.landed) times[{l.unit, l.slot}]++;
      EXPECT_EQ(p.landed.size(), k.hits.size()) << mode;
      for (const auto& [unit, slot, frame] : k.hits) {
        EXPECT_EQ((times[{unit, slot}]), 1) << mode << " unit " << unit << " slot " << slot;
      }
      if (mode == 0) {
        // Held records keep their frames: the hits land on the same art frames.
        for (const Landing& l : p.landed) {
          bool listed = false;
          for (const auto& [unit, slot, frame] : k.hits)
            listed |= unit == l.unit && slot == l.slot && frame == l.frame;
          EXPECT_TRUE(listed) << l.unit << " " << l.slot << " " << l.frame;
        }
      }
      EXPECT_EQ(p.end, k.end) << mode;
      EXPECT_GE(p.baseline, 0) << mode;
      EXPECT_EQ(HeldRecords(), 0);
    }
  }
  EXPECT_WORLD_VALID();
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

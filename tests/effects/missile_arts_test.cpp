// The arts whose every slot travels in a record of its own, in the art
// harness: each slot applied once by its own missile, object or dart on its
// frame and before the release, at every setting, held, and with a nearly
// full pool; and the carriers' own flights.
#include "effects/arts/missile_arts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "art_spawn_log.h"
#include "art_timeline.h"
#include "effects/body_reactions.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "platform/backend.h"
#include "platform/platform.h"

namespace {

using MissileArtsTimelineTest = ArtTimelineTest;
using MissileArtsTest = ArtSpawnLogTest;

TEST_F(MissileArtsTimelineTest, SingleSlotKindsLandTheirSlotByTheCarrierOnItsFrame) {
  // 217 and 220 raise a casting aura first: with 795 records taken their
  // missile may find no record and land at launch, so their frames are
  // checked in the multi-slot table.
  for (const KindFrames& k : {KindFrames{183, 0, 10, 15, 20}, KindFrames{187, 0, 15, 15, 20},
                              KindFrames{209, 0, 11, 20, 25}, KindFrames{217, 0, -1, 35, 40},
                              KindFrames{220, 0, -1, 30, 35}}) {
    CheckSlotZeroKind(k);
  }
  EXPECT_WORLD_VALID();
}

// Slots of several units and slots: each landed slot applied once, within
// its art frames; release and end frames.
TEST_F(MissileArtsTimelineTest, EveryCarrierLandsItsOwnSlotOnceBeforeTheRelease) {
  struct Case {
    const char* name;
    int kind, target, hitCount, scope;
    std::vector<SlotOutcome> outcomes;
    std::map<std::pair<int, int>, std::pair<int, int>> landed;  // (unit, slot) -> timers lo..hi
    int release, end;
    int holdAt;
  } cases[] = {
      {"185 four missiles",
       185,
       8,
       4,
       0,
       {{8, 0, 1}, {8, 1, 0}, {8, 2, -1}, {8, 3, 2}},
       {{{8, 0}, {8, 8}}, {{8, 3}, {17, 17}}},
       20,
       25,
       11},
      {"195 six volleys over every target",
       195,
       7,
       6,
       2,
       {{7, 0, 1},
        {7, 1, 1},
        {7, 2, 1},
        {7, 3, 1},
        {7, 4, 1},
        {7, 5, 1},
        {8, 0, 0},
        {8, 1, -1},
        {9, 2, 2},
        {10, 3, 1, 0},
        {12, 4, 1}},
       {{{7, 0}, {27, 27}},
        {{7, 1}, {32, 32}},
        {{7, 2}, {37, 37}},
        {{7, 3}, {42, 42}},
        {{7, 4}, {47, 47}},
        {{7, 5}, {52, 52}},
        {{9, 2}, {37, 37}}},
       60,
       65,
       30},
      {"197 eight missiles",
       197,
       8,
       8,
       0,
       {{8, 0, 1}, {8, 1, 0}, {8, 2, 2}, {8, 3, -1}, {8, 4, 1}, {8, 5, 1}, {8, 6, 0}, {8, 7, 1}},
       {{{8, 0}, {22, 26}},
        {{8, 2}, {22, 26}},
        {{8, 4}, {22, 26}},
        {{8, 5}, {22, 26}},
        {{8, 7}, {22, 26}}},
       30,
       35,
       23},
      {"212 a dart per slot at its first target",
       212,
       7,
       6,
       4,
       {{7, 0, 1}, {9, 1, 1}, {7, 2, 0}, {10, 3, -1}, {12, 4, 1}, {8, 5, 2}, {11, 1, 1, 0}},
       {{{7, 0}, {11, 14}}, {{9, 1}, {11, 14}}, {{8, 5}, {11, 14}}},
       30,
       35,
       12},
      {"212 one target valid in all six slots",
       212,
       8,
       6,
       0,
       {{8, 0, 1}, {8, 1, 1}, {8, 2, 1}, {8, 3, 1}, {8, 4, 1}, {8, 5, 1}},
       {{{8, 0}, {11, 14}},
        {{8, 1}, {11, 14}},
        {{8, 2}, {11, 14}},
        {{8, 3}, {11, 14}},
        {{8, 4}, {11, 14}},
        {{8, 5}, {11, 14}}},
       30,
       35,
       12},
      {"217 one hopping missile", 217, 8, 1, 0, {{8, 0, 1}}, {{{8, 0}, {26, 26}}}, 35, 40, 20},
      {"219 missiles from above",
       219,
       8,
       4,
       2,
       {{7, 0, 1},
        {7, 1, 0},
        {7, 2, 1},
        {7, 3, -1},
        {8, 0, 2},
        {8, 1, 1},
        {8, 2, -1},
        {8, 3, 1},
        {11, 0, 1, 0},
        {12, 1, 1}},
       {{{7, 0}, {18, 18}},
        {{7, 2}, {26, 26}},
        {{8, 0}, {18, 18}},
        {{8, 1}, {22, 22}},
        {{8, 3}, {30, 31}}},  // 7's nullified slot 3 on frame 30 holds the field
       40,
       45,
       20},
      {"220 one glowing missile", 220, 8, 1, 0, {{8, 0, 2}}, {{{8, 0}, {24, 24}}}, 30, 35, 15},
      {"222 three glowing missiles",
       222,
       8,
       3,
       0,
       {{8, 0, 1}, {8, 1, 0}, {8, 2, 1}},
       {{{8, 0}, {24, 24}}, {{8, 2}, {30, 30}}},
       40,
       40,
       25},
  };
  for (const Case& c : cases) {
    for (int variant = 0; variant < 3; variant++) {  // plain, held two frames, 795 taken
      SCOPED_TRACE(std::string(c.name) + " variant " + std::to_string(variant));
      AtEverySetting([&](int setting) {
        FillOutcomes(c.outcomes, c.hitCount, c.scope);
        BattleUnits[12].Character = 0;
        if (variant == 2) TakeRecords(795);
        ArtRun run = Run(c.kind, 2, c.target, variant == 1 ? c.holdAt : -1);
        ReleaseRecords();
        BattleUnits[12].Character = kFirstCharacter + 12;
        EXPECT_EQ(run.appliedCount, static_cast<int>(c.landed.size()));
        for (const auto& [key, range] : c.landed) {
          SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
          ASSERT_EQ(run.appliedAt[key].size(), 1u);
          if (setting > 3) continue;  // the direct display
          const int at = run.appliedAt[key][0];
          EXPECT_LE(at, c.release);
          if (variant != 2) {
            EXPECT_GE(at, range.first);
            EXPECT_LE(at, range.second);
          }
        }
        EXPECT_GE(run.baselineFrames, 0);
        if (setting <= 3) {
          // A release on the end frame is not told apart from the end.
          EXPECT_EQ(run.releaseTimer, c.release == c.end ? -1 : c.release);
          EXPECT_EQ(run.endTimer, c.end);
        }
      });
    }
  }
  EXPECT_WORLD_VALID();
}

// The target's body is taken away once the first carrier is on its way:
// each carrier still strikes at its own point, once.
TEST_F(MissileArtsTimelineTest, ACarrierWhoseBodyIsGoneStillLandsItsSlot) {
  struct Case {
    int kind, slots, goneAt;  // the art's timer when the body goes
  } cases[] = {{185, 4, 4}, {187, 1, 8},  {197, 8, 6},  {209, 1, 4},
               {212, 1, 4}, {217, 1, 11}, {219, 1, 11}, {222, 3, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<SlotOutcome> outcomes;
    for (int s = 0; s < c.slots; s++) outcomes.push_back({8, s, 1});
    FillOutcomes(outcomes, c.slots, 0);
    ArtDefinitions[kAttackArt].EffectId = c.kind;
    Applied().clear();
    const int index = StartArtEffect(kAttackArt, 2, 8);
    ASSERT_TRUE(IsEffectIndex(index));
    ASSERT_EQ(Effects[index].Id, c.kind);
    const int body = BodyOf(8);
    const Effect saved = Effects[body];
    EXPECT_LT(RunUntilTimer(index, c.kind, c.goneAt), 100);
    Effects[body].Id = 0;
    EXPECT_GE(RunUntilWaitOver(-3, 200), 0);
    std::set<int> seen;
    for (const AppliedHit& a : Applied()) seen.insert(a.slot);
    EXPECT_EQ(static_cast<int>(Applied().size()), c.slots);
    EXPECT_EQ(static_cast<int>(seen.size()), c.slots);
    Effects[body] = saved;  // the baseline counts it
    EXPECT_GE(RunUntilBaseline(200), 0);
  }
}

// 183 and 185 colour their missiles by the art of the target's slot 0; an
// art outside their five keeps the untinted additive fallback.
TEST_F(MissileArtsTest, TheSlotZeroArtPicksTheMissilesColour) {
  struct Case {
    int kind, art;
    int tint, blend, alpha, plain;
  } cases[] = {
      {185, 186, 5, 5, 250, 200},  {185, 187, 15, 5, 250, 200}, {185, 188, 10, 5, 250, 200},
      {185, 189, 0, 5, 250, 200},  {185, 190, 18, 6, 60, 120},  {185, 191, 0, 5, 250, 200},
      {183, 182, 15, 5, 250, 200}, {183, 185, 18, 6, 60, 120},  {183, 335, 0, 5, 250, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " art " + std::to_string(c.art));
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillSingle(8, kAttackArt, 4, 1);
    HitRecords[8][0].Art = c.art;
    Made().clear();
    const int index = StartKind(c.kind, 2, 8);
    for (int f = 0; f < 8; f++) RunFrame();
    std::vector<Effect> missiles = MadeOf(kArtMissileEffectId);
    ASSERT_FALSE(missiles.empty());
    for (const Effect& m : missiles) {
      EXPECT_EQ(m.Tint, c.tint);
      EXPECT_EQ(m.Blend, c.blend);
      EXPECT_EQ(m.Alpha, c.alpha);
      EXPECT_EQ(m.Param2, c.plain);
      EXPECT_EQ(m.Image, 126);
      EXPECT_EQ(m.ScaleX, 25);
    }
    // The stretched hand flash in the same colour, growing 25 and 50 a frame.
    int stretched = 0;
    for (int i : Made()) {
      const Effect& f = Effects[i];
      if (f.Id != 1 || f.DrawKind != 2) continue;
      stretched++;
      EXPECT_EQ(f.Tint, c.tint);
      EXPECT_EQ(f.Blend, c.blend);
      EXPECT_EQ(f.ScaleRate, 25);
      EXPECT_EQ(f.ScaleRateY, 50);
    }
    EXPECT_GE(stretched, 1);
    RunUntilFree(index);
    EXPECT_GE(RunUntilBaseline(120), 0);
    Applied().clear();
  }
}

// A missile of 184 alone, thrown by unit 2 at unit 8 with its aim point set.
class ArtMissileFlightTest : public MissileArtsTest {
 protected:
  int Throw(int state, int variant, int aimDx, int aimDy) {
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillSingle(8, kAttackArt, 1, state);
    Effect art = EffectRecord(183, 1);
    art.ActingUnit = 2;
    art.TargetUnit = 8;
    ActingUnit = 2;
    ActingUnitSprite = BodyOf(2);
    const int m = SpawnArtMissile(art, 0, variant);
    if (!IsEffectIndex(m)) return kNoEffect;
    if (aimDx != 0 || aimDy != 0) {
      Effects[m].ScaleRate = Effects[BodyOf(2)].X + aimDx;
      Effects[m].ScaleRateY = Effects[BodyOf(2)].Y + aimDy;
    }
    return m;
  }
};

TEST_F(ArtMissileFlightTest, ItStepsASixthOfTheWayFromTheActorsBody) {
  // Aimed 13 and 7 pixels from the actor: steps of 2 and 1 a frame, whatever
  // the head point's start 50 pixels ahead.
  const int m = Throw(0, 0, 13, 7);
  ASSERT_TRUE(IsEffectIndex(m));
  const int x0 = Effects[m].X, y0 = Effects[m].Y;
  for (int f = 0; f < 5; f++) RunFrame();
  EXPECT_EQ(Effects[m].VelocityX, 2);
  EXPECT_EQ(Effects[m].VelocityY, 1);
  EXPECT_EQ(Effects[m].X - x0, 8);  // four steps after frames 1..4
  EXPECT_EQ(Effects[m].Y - y0, 4);
}

TEST_F(ArtMissileFlightTest, AHitEndsOnFrameFiveAMissFliesOnAndShrinks) {
  EffectImages[126] = MakeSolidImage(200, 60, 0x808080);
  for (int state : {1, 0, -1}) {
    SCOPED_TRACE(state);
    // Aimed 30 pixels ahead of the actor: slow enough to stay on screen.
    const int m = Throw(state, 3, -30, 0);
    ASSERT_TRUE(IsEffectIndex(m));
    std::vector<int> xs;
    std::map<int, int> width;  // drawn width by missile frame
    int frames = 0;
    while (Effects[m].Id == kArtMissileEffectId && frames < 40) {
      const int t = Effects[m].Timer;
      ClearBackBuffer(0);
      RunRecordOnly(m);
      const Box b = BoundsNotEqual(0);
      width[t] = b.Empty() ? 0 : b.x2 - b.x1 + 1;
      xs.push_back(Effects[m].X);
      frames++;
    }
    EXPECT_EQ(frames, state == 1 ? 6 : 20);
    EXPECT_EQ(Applied().size(), state == 1 ? 1u : 0u);
    if (state != 1) {
      // The step is kept past the target; half size on 18, a quarter on 19
      // (frame 17 is drawn at 1.1 or 1 by the pulse).
      EXPECT_NE(xs[19], xs[6]);
      EXPECT_EQ(xs[19] - xs[18], xs[7] - xs[6]);
      EXPECT_NEAR(width[18], width[16] / 2.0, 3);
      EXPECT_NEAR(width[19], width[16] / 4.0, 3);
    }
    Applied().clear();
    ClearAllEffects();
  }
}

// A nullified or landed carrier vanishes on its next frame; a missed one
// flies on ten frames; each ends after its frame 104.
TEST_F(MissileArtsTest, CarriersVanishOnAHitAndFlyOnAfterAMiss) {
  struct Case {
    int id;
    int strike;  // the carrier's strike frame
    int launch;  // launch delay (218, 221)
    int straight;
  } cases[] = {
      {kThrownObjectEffectId, 8, 0, 0},    {kDartEffectId, 8, 0, 0},
      {kSpellMissileEffectId, 8, 0, 0},    {kSpellMissileEffectId, 16, 8, 1},
      {kGlowingMissileEffectId, 14, 8, 0},
  };
  for (const Case& c : cases) {
    for (int state : {1, 0, -1}) {
      SCOPED_TRACE(std::to_string(c.id) + " delay " + std::to_string(c.launch) + " state " +
                   std::to_string(state));
      std::memset(HitRecords, 0, sizeof HitRecords);
      FillSingle(8, kAttackArt, 1, state);
      ActingUnit = 2;
      ActingUnitSprite = BodyOf(2);
      const int m = SpawnEffectRecord(c.id, 2, 0);
      ASSERT_TRUE(IsEffectIndex(m));
      Effect& e = Effects[m];
      e.X = 560;
      e.Y = 160;
      e.ActingUnit = 2;
      e.TargetUnit = 8;
      e.ScaleX = 40;
      e.Image = c.id == kGlowingMissileEffectId ? 143 : 157;
      e.Param1 = c.launch;
      e.Param2 = 0;
      e.Param3 = c.straight;
      std::vector<int> timers, xs;
      int applied = -1;
      while (e.Id == c.id && timers.size() < 200) {
        const size_t before = Applied().size();
        RunFrame();
        if (Applied().size() > before) applied = static_cast<int>(timers.size());
        timers.push_back(e.Timer);
        xs.push_back(e.X);
      }
      ASSERT_GT(timers.size(), static_cast<size_t>(c.strike + 3));
      EXPECT_EQ(applied, state == 1 ? c.strike : -1);
      // After the strike frame: 100 on a hit or nullified, 90 on a miss.
      EXPECT_EQ(timers[c.strike], state == 0 ? 90 : 100);
      EXPECT_EQ(timers.back(), 105);
      if (state == 0) {
        EXPECT_NE(xs[c.strike + 9], xs[c.strike]);  // flies on past its aim
      } else {
        EXPECT_EQ(xs[c.strike + 2], xs[c.strike]);  // stopped
      }
      Applied().clear();
      EXPECT_GE(RunUntilBaseline(60), 0);
    }
  }
}

// The flights of the carriers: 188's arc, 196 on its aim on frame 17, 218
// with delay 0 reaching its aim in 8 steps and with delay 8 taking 9.
TEST_F(MissileArtsTest, CarriersFlyTheirCourse) {
  std::memset(HitRecords, 0, sizeof HitRecords);
  FillSingle(8, kAttackArt, 8, 0);
  Effect& body = Effects[BodyOf(8)];
  const int aimX = body.X + (40 - BodyWidth(body)) / 2 - 6;
  const int aimY = BodyShadowY(body) + (40 - BodyHeight(body)) / 2 - 20;
  // 197's eight missiles come from random directions onto one point.
  const int art = StartKind(197, 2, 8);
  std::map<int, std::vector<std::pair<int, int>>> at17;  // record -> positions
  std::set<int> missiles;
  for (int f = 0; f < 60 && Effects[art].Id == 197; f++) {
    Made().clear();
    RunFrame();
    for (int i : Made()) {
      if (Effects[i].Id == kConvergingMissileEffectId) missiles.insert(i);
    }
    for (int i : missiles) {
      if (Effects[i].Id == kConvergingMissileEffectId && Effects[i].Timer == 17)
        at17[i].push_back({Effects[i].X, Effects[i].Y});
    }
  }
  ASSERT_EQ(missiles.size(), 8u);  // whatever the art's hit count
  for (const auto& [i, points] : at17) {
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].first, aimX);
    EXPECT_EQ(points[0].second, aimY);
  }
  EXPECT_EQ(at17.size(), 8u);
  EXPECT_TRUE(Applied().empty());  // eight misses
  RunUntilBaseline(200);

  // The thrown object: up three frames, level two, down after.
  const int o = SpawnEffectRecord(kThrownObjectEffectId, 2, 0);
  Effects[o].X = 560;
  Effects[o].Y = 160;
  Effects[o].ScaleX = 30;
  Effects[o].ActingUnit = 2;
  Effects[o].TargetUnit = 8;
  std::vector<int> dy;
  int last = 0;
  for (int f = 0; f < 8; f++) {
    const int vy = Effects[o].VelocityY;
    last = Effects[o].Y;
    RunFrame();
    dy.push_back(Effects[o].Y - last - (f == 0 ? 0 : vy));
  }
  EXPECT_EQ(std::vector<int>(dy.begin() + 1, dy.end()), (std::vector<int>{-4, -4, 0, 0, 4, 4, 4}));
  RunUntilBaseline(200);

  for (int launch : {0, 8}) {
    SCOPED_TRACE(launch);
    const int m = SpawnEffectRecord(kSpellMissileEffectId, 2, 0);
    Effect& e = Effects[m];
    e.X = 300;
    e.Y = 60;
    e.Image = 157;
    e.ScaleX = 30;
    e.ActingUnit = 2;
    e.TargetUnit = 8;
    e.Param1 = launch;
    e.Param3 = 1;
    RunFrame();
    const int x0 = e.X - e.VelocityX * (launch == 0 ? 1 : 0), y0 = e.Y;
    while (e.Timer < launch + 8) RunFrame();
    const int steps = launch == 0 ? 8 : 9;
    EXPECT_EQ(e.X, x0 + steps * e.VelocityX);
    EXPECT_EQ(e.Y, (launch == 0 ? y0 - e.VelocityY : y0) + steps * e.VelocityY);
    if (launch == 0) {
      EXPECT_LT(std::abs(e.X - e.ScaleRate), 8);
      EXPECT_LT(std::abs(e.Y - e.ScaleRateY), 8);
    }
    RunUntilBaseline(200);
  }
}

// The target body's place as each record is made (a missile aims as it is
// made), by record.
int gTargetBody = -1;
std::map<int, std::vector<int>> gBodyAtSpawn;  // x, y, facing
void NoteTargetBody(int index) {
  const Effect& b = Effects[gTargetBody];
  gBodyAtSpawn[index] = {b.X, b.Y, b.Mirror};
}

// Where every thrown carrier is on its hit frame, both ways across the
// field, every roll pinned at 20: a star (136, of 135 and 137) within a
// sixth of its step of its aim by the target's middle, the object of 187
// (188) within an eighth, each missile of 183 and 185 (184) with its head
// five sixths of the way from the thrower's body to its aim and by the
// target, and each bomb of 138 (139) over the target, bursting 8 px a frame
// below where it was dropped.
TEST_F(MissileArtsTest, ThrownCarriersMeetTheirTargetOnTheirHitFrame) {
  struct Seen {
    int x = 0, y = 0, timer = 0, actorX = 0, actorY = 0, duration = 0;
    int hit = 0, hitX = 0, hitY = 0;
    int aimed = 0, bodyX = 0, bodyY = 0;  // the target's body when it took its aim
    int throwerMirror = 0, bodyMirror = 0;
    int spawnX = 0, spawnY = 0, spawnMirror = 0;  // the target's body as the record was made
  };
  struct Case {
    int kind, carrier, count;
  } cases[] = {{135, 136, 2}, {137, 136, 6}, {138, 139, 6},
               {183, 184, 1}, {185, 184, 4}, {187, 188, 1}};
  for (const auto& [actor, target] : {std::pair{2, 8}, std::pair{8, 2}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.kind << " from " << actor << " at " << target);
      SetUp();  // every body at home
      std::memset(HitRecords, 0, sizeof HitRecords);
      // Nullified: every carrier reaches its hit frame and the target stands still.
      FillSingle(target, kAttackArt, 6, -1);
      PinRandomValue(20);
      gTargetBody = BodyOf(target);
      gBodyAtSpawn.clear();
      EffectAllocatedHook = NoteTargetBody;
      const int art = StartKind(c.kind, actor, target);
      Effect& body = Effects[BodyOf(target)];
      const Effect& thrower = Effects[BodyOf(actor)];
      std::map<int, Seen> seen;  // record -> its course
      for (int f = 0; f < 400; f++) {
        int alive = Effects[art].Id == c.kind;
        for (int i = 0; i < kEffectCount; i++) {
          const Effect& e = Effects[i];
          // The bombs carry no actor: one art runs at a time.
          if (e.Id != c.carrier || (c.carrier != 139 && e.ActingUnit != actor)) continue;
          alive = 1;
          auto [it, fresh] = seen.try_emplace(i);
          Seen& k = it->second;
          if (fresh) {
            k = {e.X, e.Y, e.Timer, thrower.X, thrower.Y, e.Duration};
            const std::vector<int>& made = gBodyAtSpawn[i];  // its own making, not a later record's
            ASSERT_EQ(made.size(), 3u);
            k.spawnX = made[0];
            k.spawnY = made[1];
            k.spawnMirror = made[2];
          }
          if (!k.aimed && e.Timer >= 1) {  // its frame 0 has run: aimed
            k.aimed = 1;
            k.bodyX = body.X;
            k.bodyY = body.Y;
            k.throwerMirror = thrower.Mirror;
            k.actorX = thrower.X;  // as the carrier's frame 0 saw it
            k.actorY = thrower.Y;
            k.bodyMirror = body.Mirror;
          }
          const int hitTimer = c.carrier == 136   ? 6
                               : c.carrier == 188 ? 8
                               : c.carrier == 184 ? 6
                                                  : e.Duration - 1;
          if (!k.hit && e.Timer == hitTimer) {
            k.hit = 1;
            k.hitX = e.X;
            k.hitY = e.Y;
          }
        }
        if (!alive) break;
        RunFrame();
      }
      PinRandomValue(-1);
      EffectAllocatedHook = nullptr;
      ASSERT_EQ(static_cast<int>(seen.size()), c.count);
      for (auto& [i, k] : seen) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        ASSERT_EQ(k.hit, 1);
        if (c.carrier == 136) {
          const int aimX = k.bodyX + BodyWidth(body) / 2 - 10,
                    aimY = k.bodyY + BodyHeight(body) / 2 - 6;
          EXPECT_LE(std::abs(k.hitX - aimX), 5) << k.hitX << " for " << aimX;
          EXPECT_LE(std::abs(k.hitY - aimY), 5) << k.hitY << " for " << aimY;
        } else if (c.carrier == 188) {
          // The roll of 0-20 pinned at 20 puts the aim 10 px right and down.
          const int aimX = k.bodyX - 10 + BodyWidth(body) / 2 + 10;
          const int aimY = k.bodyY - 6 + BodyHeight(body) / 2 + 10;
          EXPECT_LE(std::abs(k.hitX - aimX), 7) << k.hitX << " for " << aimX;
          EXPECT_LE(std::abs(k.hitY - aimY), 7) << k.hitY << " for " << aimY;
        } else if (c.carrier == 184) {
          // The head point, five steps from where it was launched.
          const int head = k.throwerMirror == 1 ? 150 : 190;
          k.bodyX = k.spawnX;
          k.bodyY = k.spawnY;
          k.bodyMirror = k.spawnMirror;
          const int aimX = k.bodyX + (40 - BodyWidth(body)) / 2 + (k.bodyMirror == 1 ? 20 : -20);
          const int aimY = k.bodyY + (40 - BodyHeight(body)) / 2;
          EXPECT_EQ(k.hitX + head, k.x + head + 5 * ((aimX - k.actorX) / 6));
          EXPECT_EQ(k.hitY + 45, k.y + 45 + 5 * ((aimY - k.actorY) / 6));
          EXPECT_LE(std::abs(k.hitX + head - aimX), 48) << k.hitX + head << " for " << aimX;
          EXPECT_LE(std::abs(k.hitY + 45 - aimY), 48) << k.hitY + 45 << " for " << aimY;
        } else {
          // Dropped from the thrower's hand over the target; 5 + a roll of 0-5 frames.
          EXPECT_EQ(k.duration, 10);
          EXPECT_GE(k.x, k.bodyX - 10);
          EXPECT_LE(k.x, k.bodyX + 27);
          EXPECT_EQ(k.hitX, k.x);
          // Seen first before its first fall, or (the first bomb) after it.
          EXPECT_EQ(k.hitY, k.y + 8 * (9 - std::max(0, k.timer)));
        }
      }
      TearDown();
    }
  }
  SetUp();
}

// 219 with two targets valid in slots 0 and 1: four missiles (two at delay 0,
// two at delay 4) and ten strays that burst without a hit.
TEST_F(MissileArtsTest, MissilesFromAboveAndTenStrays) {
  std::memset(HitRecords, 0, sizeof HitRecords);
  FillArea({{7, 1}, {9, 1}}, kAttackArt, 2);
  const int art = StartKind(219, 2, 7);
  std::vector<Effect> launched;
  while (Effects[art].Id == 219 && Frame() < 200) {
    Made().clear();
    RunFrame();
    for (const Effect& m : MadeOf(kSpellMissileEffectId)) launched.push_back(m);
  }
  ASSERT_EQ(launched.size(), 14u);
  int strays = 0;
  std::map<int, int> byTimer;
  std::map<int, int> perSlot;  // slot -> hits applied
  for (const Effect& m : launched) {
    if (m.Param2 < 0) {
      strays++;
      EXPECT_EQ(m.TargetUnit, 0);
      EXPECT_GE(m.X, 168);
      EXPECT_LE(m.X, 388 + 40);  // centred in its cell on frame 0
    } else {
      EXPECT_EQ(m.Param3, 1);
      EXPECT_EQ(m.Param1, 0);
      byTimer[m.Timer]++;  // one frame run: delay 0 is at 1, delay 4 at -3
    }
  }
  EXPECT_EQ(byTimer, (std::map<int, int>{{-3, 2}, {1, 2}}));
  for (const AppliedHit& a : Applied()) perSlot[a.slot]++;
  EXPECT_EQ(strays, 10);
  EXPECT_GE(RunUntilBaseline(200), 0);
  // Two units, two slots: four hits, none by a stray.
  ASSERT_EQ(Applied().size(), 4u);
  EXPECT_EQ(perSlot[0], 2);
  EXPECT_EQ(perSlot[1], 2);
  EXPECT_WORLD_VALID();
}

}  // namespace

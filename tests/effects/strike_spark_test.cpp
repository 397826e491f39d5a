// The strike spark spawners: what each puts in the pool, where, and which
// index it returns, run with the pool empty but for the running record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "effects/strike_sparks.h"
#include "platform/platform.h"

namespace {

// Running() puts the current record at this index, and ClearSpawned() and Taken() skip it, so
// every other record in use after a spawn was made by the spawner.
constexpr int kRunning = 700;  // above every sprite a spawner takes
// Running() stores these in the running record's ScaleRate, ScaleRateY and Angle. For cases with
// offset set, the main sprite's base point moves from (300, 200) to (330, 180), and the 035
// streak's angle becomes 45 + 90 = 135.
constexpr int kOffsetX = 30, kOffsetY = -20, kRunningAngle = 45;
constexpr int kHitX = 300, kHitY = 200;
// kDelay is the Timer each sprite is expected to carry, so -1 sprites start a frame late. kScale
// 80 gives Ring scales of 80 * 60 / 100 = 48 for 032 and 80 * 110 / 100 = 88 for 039.
constexpr int kScale = 80, kDelay = -1, kDuration = 8, kTint = 76, kAngle = 135;

// An inclusive range; a single value when lo == hi.
struct Span {
  int lo, hi;
  // Because this converts implicitly, a Sprite initializer can mix plain numbers with {lo, hi}
  // pairs.
  Span(int v) : lo(v), hi(v) {}  // NOLINT: a plain value is a one-value span
  Span(int l, int h) : lo(l), hi(h) {}
  // Both ends count, so {50, 60} accepts 50 and 60 and rejects 61.
  bool Holds(int v) const { return v >= lo && v <= hi; }
};

// Builds the failure text. For example, a scale of 47 against Span 48 gives "scale=47 want
// 48..48".
std::string Show(const char* field, int v, Span s) {
  return std::string(field) + "=" + std::to_string(v) + " want " + std::to_string(s.lo) + ".." +
         std::to_string(s.hi);
}

// One sprite besides the particles, in the order the spawner makes them.
struct Sprite {
  // Each field is a Span so that a seed-dependent value such as angle or scale can be checked as a
  // range. The brace order in the cases must match the order of the checks table in ExpectSprite.
  Span image, alt1, alt2, blend, angle, scale, step, curve, endFade, alpha, plain, tint, sound,
      delay, duration;
};

// Used wherever a spawner picks its angle at random.
const Span kAnyAngle{0, 359};

class StrikeSparkTest : public EffectTest {
 protected:
  // The running record is placed after the base setup and StartUi, so each test starts with it
  // current.
  void SetUp() override {
    EffectTest::SetUp();
    StartUi();
    Running();
  }
  // Place's arguments are passed through unread here. The offsets and angle set below are the
  // values the cases expect the spawners to take from the current record.
  static void Running() {
    Effect& r = Place(kRunning, 100, 1);
    r.ScaleRate = kOffsetX;
    r.ScaleRateY = kOffsetY;
    r.Angle = kRunningAngle;
    CurrentEffectIndex = kRunning;
  }
  // Frees every record but the running one.
  static void ClearSpawned() {
    // Default-constructing each record frees it while the running record keeps its offsets, so
    // each seed starts from the same pool.
    for (int i = 0; i < kEffectCount; i++) {
      if (i != kRunning) Effects[i] = Effect{};
    }
  }
  // Indices come out in ascending order. The cases rely on this order being the order the spawner
  // makes its records, so taken[k] is the k-th sprite in `sprites`.
  static std::vector<int> Taken() {
    std::vector<int> out;
    for (int i = 0; i < kEffectCount; i++) {
      if (i != kRunning && Effects[i].Id != 0) out.push_back(i);
    }
    return out;
  }
  // checks and names are parallel arrays: a field added to one must go into the other at the same
  // place, or failures will be reported under the wrong name.
  static void ExpectSprite(const Effect& e, const Sprite& s, const std::string& where) {
    const std::pair<int, Span> checks[] = {
        {e.Image, s.image},      {e.AltImage1, s.alt1},   {e.AltImage2, s.alt2},
        {e.Blend, s.blend},      {e.Angle, s.angle},      {e.ScaleX, s.scale},
        {e.ScaleRate, s.step},   {e.ScaleCurve, s.curve}, {e.EndFade, s.endFade},
        {e.Alpha, s.alpha},      {e.Param2, s.plain},     {e.Tint, s.tint},
        {e.StartSound, s.sound}, {e.Timer, s.delay},      {e.Duration, s.duration}};
    const char* names[] = {"image", "alt1", "alt2",  "blend",   "angle",
                           "scale", "step", "curve", "endFade", "alpha",
                           "plain", "tint", "sound", "delay",   "duration"};
    for (size_t k = 0; k < std::size(checks); k++) {
      EXPECT_TRUE(checks[k].second.Holds(checks[k].first))
          << where << " " << Show(names[k], checks[k].first, checks[k].second);
    }
    EXPECT_EQ(e.Id, 1) << where;
    EXPECT_EQ(e.Layer, 2) << where;
    EXPECT_EQ(e.Mirror, 0) << where;
    EXPECT_EQ(e.PositionMode, 0) << where;
    EXPECT_EQ(e.Param3, 0) << where;
    EXPECT_EQ(e.SoundMode, 0) << where;
  }
  // A standard particle of the tint starting at (x, y) on the next frame.
  static void ExpectParticle(const Effect& e, int x, int y, const std::string& where) {
    // Particles ignore the case's delay and duration: they always expect Timer -1, a duration of
    // 6..9, image 57, additive blend 5, and a scale of 50..60 in the case's tint.
    ExpectSprite(e, {57, 0, 0, 5, kAnyAngle, {50, 60}, 0, 0, 1, 220, 220, kTint, 0, -1, {6, 9}},
                 where);
    EXPECT_EQ(e.ScaleY, e.ScaleX) << where;
    EXPECT_EQ(e.Param1, 0) << where;
    EXPECT_EQ(e.X, x) << where;
    EXPECT_EQ(e.Y, y) << where;
    // A velocity of zero in both axes would leave the particle standing at the hit point.
    EXPECT_NE(std::abs(e.VelocityX) + std::abs(e.VelocityY), 0) << where;
  }
};

using Spawner = std::function<int(int mode)>;

// Fixes the hit point, scale, delay, duration, tint and angle, so only the mode varies between
// cases that share a spawner.
Spawner Eight(int (*f)(int, int, int, int, int, int, int, int)) {
  return [f](int mode) { return f(kHitX, kHitY, kScale, kDelay, kDuration, kTint, kAngle, mode); };
}

// Image 91 with a step of 10 and a random angle. For example, Ring(56, 7, 53) is 035's ring with
// curve 7 and sound 53.
Sprite Ring(int scale, int curve, int sound) {
  return {91, 0, 0, 5, kAnyAngle, scale, 10, curve, 1, 220, 220, kTint, sound, kDelay, kDuration};
}

// Shared by 043 in both modes and by 047, which takes no mode and no angle.
const Sprite kBurst043 = {101, 102, 0,   5,     kAnyAngle, kScale, 0,        0,
                          0,   220, 220, kTint, 0,         kDelay, kDuration};

TEST_F(StrikeSparkTest, EachSpawnerPlacesItsSpritesAndParticlesAtItsPoint) {
  struct Case {
    const char* name;
    Spawner spawn;
    int mode;
    std::vector<Sprite> sprites;
    int returned;  // position in `sprites` of the returned one
    // offset means the base point includes the running record's offsets. jitter means the main
    // sprite may land up to 5 pixels off that point, depending on the seed.
    bool offset, jitter;
  };
  std::vector<Sprite> glints043 = {kBurst043};
  // Six glints follow the burst, with Timers 0, -1, ..., -5, so they appear one frame apart.
  for (int i = 0; i < 6; i++) {
    glints043.push_back({111, 0, 0, 6, 0, kScale, 10, 0, 0, 100, 100, kTint, 0, -i, 5});
  }
  // After the ring and two fixed sprites come 16 spokes whose angles step by 23, from 0 to 345.
  std::vector<Sprite> blast052 = {Ring(kScale, 0, 0),
                                  {71, 72, 0, 5, 0, 40, 10, 0, 0, 220, 220, 0, 73, kDelay - 2, 9},
                                  {111, 0, 0, 5, 0, 50, 30, 0, 0, 150, 150, 5, 0, kDelay, 6}};
  for (int i = 0; i < 16; i++) {
    blast052.push_back(
        {{3, 6}, 0, 0, 5, 23 * i, 1, {2, 6}, 0, 11, 250, 220, 5, 0, {kDelay - 3, kDelay}, 6});
  }
  // The streak is the only sprite with no tint and a fixed angle: the running record's 45 plus 90.
  const Sprite streak = {119, 0, 0, 5, kRunningAngle + 90, {30, 40}, 30, 0, 0, 150, 150,
                         0,   0, 0, 6};
  const Case cases[] = {
      {"032",
       Eight(SpawnStrikeSpark032),
       0,
       {{54, 55, 56, 5, kAngle, kScale, 10, 7, 0, 220, 220, kTint, 53, kDelay, kDuration},
        Ring(kScale * 60 / 100, 7, 0)},
       0,
       true,
       true},
      {"039",
       Eight(SpawnStrikeSpark039),
       0,
       {{54, 0, 0, 5, kAngle, kScale, 20, 0, 1, 220, 220, kTint, 53, kDelay, kDuration},
        Ring(kScale * 110 / 100, 7, 0)},
       0,
       true,
       true},
      {"035 mode 0", Eight(SpawnStrikeSpark035), 0, {Ring(56, 7, 53)}, 0, true, true},
      {"035 mode 1", Eight(SpawnStrikeSpark035), 1, {Ring(56, 7, 53), streak}, 0, true, true},
      {"035 mode 2", Eight(SpawnStrikeSpark035), 2, {Ring(56, 7, 53), streak}, 0, true, false},
      {"043 mode 0", Eight(SpawnStrikeSpark043), 0, {kBurst043}, 0, true, true},
      {"043 mode 1", Eight(SpawnStrikeSpark043), 1, glints043, 0, true, true},
      {"047",
       [](int) { return SpawnStrikeSpark047(kHitX, kHitY, kScale, kDelay, kDuration, kTint); },
       0,
       {kBurst043},
       0,
       true,
       true},
      {"052 mode 0", Eight(SpawnStrikeSpark052), 0, {Ring(kScale, 0, 0)}, 0, false, false},
      {"052 mode 1", Eight(SpawnStrikeSpark052), 1, blast052, 0, false, false},
      {"055 mode 0", Eight(SpawnStrikeSpark055), 0, {Ring(kScale, 0, 0)}, 0, false, false},
      {"055 mode 1",
       Eight(SpawnStrikeSpark055),
       1,
       {Ring(kScale, 0, 0),
        {102, 0, 0, 5, kAnyAngle, kScale * 120 / 100, 20, 0, 0, 220, 220, kTint, 0, kDelay - 1,
         kDuration - 2}},
       1,
       false,
       false},
  };
  for (const Case& c : cases) {
    // For example, with offset set, the base is (330, 180). Without it, the base is the hit point
    // (300, 200).
    const int baseX = kHitX + (c.offset ? kOffsetX : 0);
    const int baseY = kHitY + (c.offset ? kOffsetY : 0);
    bool jittered = false;
    // Four seeds cover the random fields and give jitter a chance to show.
    for (uint32_t seed = 1; seed <= 4; seed++) {
      const std::string where = std::string(c.name) + " seed " + std::to_string(seed);
      ClearSpawned();
      // Both random sources get the same seed, so a failing seed reproduces.
      StdSrand(seed);
      SeedRandomUpTo(seed);
      const int returned = c.spawn(c.mode);
      const std::vector<int> taken = Taken();
      // Every case expects exactly 10 particles, taken after its sprites.
      ASSERT_EQ(taken.size(), c.sprites.size() + 10) << where;
      // Most cases return the first sprite; 055 mode 1 returns its second.
      ASSERT_EQ(returned, taken[c.returned]) << where;
      const Effect& main = Effects[taken[0]];
      if (c.jitter) {
        EXPECT_LE(std::abs(main.X - baseX), 5) << where;
        EXPECT_LE(std::abs(main.Y - baseY), 5) << where;
        jittered = jittered || main.X != baseX || main.Y != baseY;
      } else {
        EXPECT_EQ(main.X, baseX) << where;
        EXPECT_EQ(main.Y, baseY) << where;
      }
      for (size_t k = 0; k < c.sprites.size(); k++) {
        const Effect& e = Effects[taken[k]];
        const std::string at = where + " sprite " + std::to_string(k);
        ExpectSprite(e, c.sprites[k], at);
        // Every listed sprite sits exactly where the main one landed, jitter included.
        EXPECT_EQ(e.X, main.X) << at;
        EXPECT_EQ(e.Y, main.Y) << at;
      }
      // Particles start at the same point and are numbered from 0 after the sprites.
      for (size_t k = c.sprites.size(); k < taken.size(); k++) {
        ExpectParticle(Effects[taken[k]], main.X, main.Y,
                       where + " particle " + std::to_string(k - c.sprites.size()));
      }
    }
    EXPECT_EQ(jittered, c.jitter) << c.name;
  }
}

TEST_F(StrikeSparkTest, BoltFallsAboveTheTargetsSide) {
  struct Case {
    int target;
    int xLo, xHi;
    int noSound;
  } cases[] = {{3, 410, 570, 0}, {6, 410, 570, 1}, {7, 188, 348, 0}, {12, 188, 348, 1}};
  constexpr int kBoltDelay = -2;
  for (const Case& c : cases) {
    // Tracks the extreme x values over the 30 seeds for the reach checks after the loop.
    int lowest = 1000, highest = -1;
    for (uint32_t seed = 1; seed <= 30; seed++) {
      const std::string where =
          "target " + std::to_string(c.target) + " seed " + std::to_string(seed);
      ClearSpawned();
      StdSrand(seed);
      SeedRandomUpTo(seed);
      TargetUnit = c.target;
      const int returned = SpawnStrikeSpark067(kRunning, kBoltDelay, kTint, c.noSound);
      const std::vector<int> taken = Taken();
      // The spawn makes one bolt, five glows, eight particles and one ground mark, for 15 records
      // in all.
      ASSERT_EQ(taken.size(), 1u + 5 + 8 + 1) << where;
      const Effect& bolt = Effects[taken[0]];
      // e ties the other Ys to the bolt's height. For example, bolt.Y 100 gives e = 28, glows and
      // particles at Y 355, and the ground mark at Y 335. e in 0..100 means bolt.Y lies in
      // 28..128.
      const int x = bolt.X, e = 128 - bolt.Y;
      EXPECT_TRUE(x >= c.xLo && x <= c.xHi) << where << " x " << x;
      EXPECT_TRUE(e >= 0 && e <= 100) << where << " e " << e;
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
      EXPECT_EQ(bolt.Id, 1);
      EXPECT_EQ(bolt.Layer, 2);
      EXPECT_EQ(bolt.Image, 113);
      EXPECT_EQ(bolt.AltImage1, 114);
      EXPECT_EQ(bolt.Timer, kBoltDelay);
      EXPECT_EQ(bolt.Duration, 10);
      // The range goes past 359, so the angle is expected unwrapped.
      EXPECT_TRUE(bolt.Angle >= 350 && bolt.Angle <= 370) << where;
      EXPECT_TRUE(bolt.Mirror == 0 || bolt.Mirror == 1) << where;
      EXPECT_EQ(bolt.ScaleX, 220);
      EXPECT_EQ(bolt.ScaleCurve, 7);
      EXPECT_EQ(bolt.Tint, kTint);
      EXPECT_EQ(bolt.StartSound, c.noSound ? 0 : 93) << where;
      EXPECT_EQ(bolt.SoundMode, c.noSound ? 0 : 1) << where;
      for (int i = 0; i < 5; i++) {
        const Effect& g = Effects[taken[1 + i]];
        EXPECT_EQ(g.Layer, 3) << where;
        EXPECT_EQ(g.Image, 74) << where;
        // Each glow starts a frame later than the one before: Timers -5, -6, -7, -8, -9 for a bolt
        // delay of -2.
        EXPECT_EQ(g.Timer, kBoltDelay - i - 3) << where;
        EXPECT_EQ(g.X, x + 10) << where;
        EXPECT_EQ(g.Y, 383 - e) << where;
        EXPECT_EQ(g.DrawKind, 2) << where;
        EXPECT_EQ(g.ScaleX, 150);
        EXPECT_EQ(g.ScaleY, 30);
        EXPECT_EQ(g.ScaleRate, 60);
        EXPECT_EQ(g.ScaleRateY, 30);
        EXPECT_EQ(g.ScaleCurve, 10);
        EXPECT_EQ(g.Alpha, 30);
        EXPECT_EQ(g.Tint, 0);
      }
      for (int i = 0; i < 8; i++) {
        const Effect& p = Effects[taken[6 + i]];
        EXPECT_EQ(p.Image, 57) << where;
        EXPECT_EQ(p.Param3, 1) << where;
        EXPECT_EQ(p.Tint, kTint) << where;
        EXPECT_EQ(p.Layer, 2) << where;
        EXPECT_EQ(p.Timer, kBoltDelay - 3) << where;
        EXPECT_TRUE(p.Duration >= 10 && p.Duration <= 13) << where;
        EXPECT_TRUE(p.ScaleX >= 150 && p.ScaleX <= 200) << where;
        EXPECT_EQ(p.X, x + 10) << where;
        EXPECT_EQ(p.Y, 383 - e) << where;
      }
      // The ground mark is made last and is the index the spawner returns.
      const Effect& ground = Effects[taken[14]];
      EXPECT_EQ(returned, taken[14]) << where;
      EXPECT_EQ(ground.Image, 115);
      EXPECT_EQ(ground.X, x + 10);
      EXPECT_EQ(ground.Y, 363 - e);
      EXPECT_EQ(ground.Timer, kBoltDelay - 3);
      EXPECT_EQ(ground.DrawKind, 2);
      EXPECT_EQ(ground.ScaleX, 100);
      EXPECT_EQ(ground.ScaleY, 70);
      EXPECT_EQ(ground.ScaleRate, 30);
      EXPECT_EQ(ground.ScaleRateY, 30);
      EXPECT_EQ(ground.Tint, kTint);
    }
    // The side's whole span is reached, not one end of it.
    EXPECT_LT(lowest, c.xLo + 60) << c.target;
    EXPECT_GT(highest, c.xHi - 60) << c.target;
  }
}

TEST_F(StrikeSparkTest, AFullPoolDropsSpritesAndKeepsTheRest) {
  struct Case {
    const char* name;
    Spawner spawn;
    int mode;
    int free;
    bool returnsTaken;  // else kNoEffect
  } cases[] = {
      {"032 none free", Eight(SpawnStrikeSpark032), 0, 0, false},
      {"032 one free", Eight(SpawnStrikeSpark032), 0, 1, true},
      {"035 three free", Eight(SpawnStrikeSpark035), 2, 3, true},
      {"052 five free", Eight(SpawnStrikeSpark052), 1, 5, true},
      // Its returned second sprite finds no record.
      {"055 one free", Eight(SpawnStrikeSpark055), 1, 1, false},
      {"055 two free", Eight(SpawnStrikeSpark055), 1, 2, true},
  };
  for (const Case& c : cases) {
    // Every record starts filled; the test then counts records with Id 1 after the spawn and
    // expects exactly the number freed.
    for (int i = 0; i < kEffectCount; i++) Effects[i] = EffectRecord(100, 1);
    Running();
    constexpr int kFirstFree = 100;
    // Frees records spaced two apart. For example, free 3 clears 100, 102 and 104, so the spawner
    // can't rely on adjacent free records.
    for (int i = 0; i < c.free; i++) Effects[kFirstFree + 2 * i] = Effect{};
    StdSrand(7);
    const int returned = c.spawn(c.mode);
    int sprites = 0;
    for (int i = 0; i < kEffectCount; i++) sprites += Effects[i].Id == 1;
    EXPECT_EQ(sprites, c.free) << c.name;  // every free record taken, no more
    if (c.returnsTaken) {
      // In the cases that return a record, the returned index must point at one of the new
      // sprites, not just any record.
      ASSERT_TRUE(IsEffectIndex(returned)) << c.name;
      EXPECT_EQ(Effects[returned].Id, 1) << c.name;
    } else {
      EXPECT_EQ(returned, kNoEffect) << c.name;
    }
  }
  // TargetUnit's side with a full pool: nothing made, nothing returned.
  for (int i = 0; i < kEffectCount; i++) Effects[i] = EffectRecord(100, 1);
  // The fill above also overwrote the running record, yet the spawner is still passed kRunning.
  // The check is that it makes nothing and returns kNoEffect.
  TargetUnit = 8;
  EXPECT_EQ(SpawnStrikeSpark067(kRunning, 0, kTint, 0), kNoEffect);
}

}  // namespace

// The sounds of the art kinds whose sounds hang on random rolls (a delay, a
// stance, a fuse) or on when a flying record lands: each page played with
// its rolls pinned at both ends, every sound heard checked, with its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art_sounds_harness.h"
#include "effects/arts/art_kind_pages.h"
#include "platform/backend.h"
#include "platform/platform.h"

namespace {

using art_sounds::ArtSoundsTest;
using art_sounds::Heard;

// How a case rolls: every roll at its low or high end, every roll at one
// value, or free (the seeds alone).
constexpr int kFree = -1;
constexpr int kLow = -2;
constexpr int kHigh = -3;

// Sounds whose frame the case does not pin: `count` plays of `sound`, each
// on a frame from `from` to `to` (a flight that lands by its geometry, a
// delay drawn from the standard generator, or a sprite that runs first on
// the next frame because the pool put it below the record that spawned it).
struct Window {
  int sound, count, from, to;
};

struct RolledCase {
  int kind;
  int pin;
  std::vector<Heard> exact;  // every other sound, on its frame
  std::vector<Window> windows = {};
};

// Pins the rolls for its life.
struct Pinned {
  explicit Pinned(int pin) {
    if (pin == kLow) PinRandomUpTo(0);
    if (pin == kHigh) PinRandomUpTo(1);
    if (pin >= 0) PinRandomValue(pin);
  }
  ~Pinned() { PinRandomValue(-1); }
};

// What of `heard` the case does not account for, and what it misses: the
// exact sounds first, then the windows; empty strings when all agree.
std::string Compare(const RolledCase& c, std::vector<Heard> heard) {
  std::string missing, extra;
  for (const Heard& e : c.exact) {
    auto it = std::find(heard.begin(), heard.end(), e);
    if (it == heard.end()) {
      missing += " " + testing::PrintToString(e);
    } else {
      heard.erase(it);
    }
  }
  for (const Window& w : c.windows) {
    int found = 0;
    for (auto it = heard.begin(); it != heard.end();) {
      if (found < w.count && it->sound == w.sound && it->frame >= w.from && it->frame <= w.to) {
        it = heard.erase(it);
        found++;
      } else {
        ++it;
      }
    }
    if (found < w.count) {
      missing += " " + std::to_string(w.count - found) + " x " + std::to_string(w.sound) + " in " +
                 std::to_string(w.from) + ".." + std::to_string(w.to);
    }
  }
  for (const Heard& h : heard) extra += " " + testing::PrintToString(h);
  if (missing.empty() && extra.empty()) return "";
  return "missing:" + missing + "; not expected:" + extra;
}

// {frame, sound} for each frame of a list.
std::vector<Heard> On(std::initializer_list<int> frames, int sound, int times = 1) {
  std::vector<Heard> out;
  for (int f : frames) {
    for (int i = 0; i < times; i++) out.push_back({f, sound});
  }
  return out;
}

std::vector<Heard> Join(std::initializer_list<std::vector<Heard>> parts) {
  std::vector<Heard> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Each volley k of 91: six shots sounding on frame 4k (52 and the muzzle's
// 89), hitting on their frame 1 with sparks a frame late (90, four landed),
// and the nullified hit's parry, started below its shot in the pool, sounding
// 77 on its frame 2.
std::vector<Heard> Volley91() {
  std::vector<Heard> out;
  for (int k = 0; k < 5; k++) {
    out = Join(
        {out, On({4 * k}, 52, 6), On({4 * k}, 89, 6), On({4 * k + 2}, 90, 4), On({4 * k + 4}, 77)});
  }
  return out;
}

// 195: a missile for each of six targets per slot s, launched on 10 + 5s,
// sounds 50 on its frames 3 and 8 and 67 on 13.
std::vector<Heard> Missiles195() {
  std::vector<Heard> out;
  for (int s = 0; s < 6; s++) {
    const int l = 10 + 5 * s;
    out = Join({out, On({l + 3, l + 8}, 50, 6), On({l + 13}, 67, 6)});
  }
  return out;
}
// Its sprites: the ring of its frame 0 (71) and the spark a frame after
// its strike of frame 17 (54); a sprite the pool put below its missile runs
// first on the next frame.
std::vector<Window> Sprites195() {
  std::vector<Window> out;
  for (int s = 0; s < 6; s++) {
    out.push_back({71, 6, 10 + 5 * s, 11 + 5 * s});
    out.push_back({54, 6, 28 + 5 * s, 29 + 5 * s});
  }
  return out;
}

// 197 with every missile's delay d: launch on 5 + d.
std::vector<Heard> Missiles197(int d) {
  const int l = 5 + d;
  return Join(
      {On({l}, 71, 8), On({l + 3, l + 8}, 50, 8), On({l + 13}, 67, 8), On({l + 18}, 54, 8)});
}

// 107's 24 streaks: each bursts on its frame 13 with a flash a frame late
// (73), one more frame when the pool put the flash below the streak.
std::vector<Window> Bursts107() {
  std::vector<Window> out;
  for (int n = 0; n < 24; n++) out.push_back({73, 1, 26 + 2 * n, 27 + 2 * n});
  return out;
}

// 137: six stars a slot on 9 + s (87); five of each slot's targets are hit
// on the star's frame 6, the spark a frame late (53).
std::vector<Window> Strikes137() {
  std::vector<Window> out;
  for (int s = 0; s < 6; s++) out.push_back({53, 5, 16 + s, 17 + s});
  return out;
}

// 226: pairs 0, 3, ... 39 sound 67 on 10 + i / 3 + r and their first spark
// 129 eight frames later; the nullified target's parry (77) two frames after
// each of the hits of frames 18, 22, 26 and 30.
std::vector<Heard> Pairs226(int r) {
  std::vector<Heard> out = {{2, 68}};
  for (int i = 0; i < 40; i += 3)
    out = Join({out, On({10 + i / 3 + r}, 67), On({18 + i / 3 + r}, 129)});
  return Join({out, On({20, 24, 28, 32}, 77)});
}

// 97: the flame sets (six sprites of 83) on the frames of 105..122 whose
// beat is 0 or 3; the hits of 106, 109 ... 121 on four landed targets, each
// spark a frame late (54); the nullified target's parry two frames after.
std::vector<Heard> Shuttle97() {
  return Join({{{4, 51}, {121, 91}},
               On({105, 106, 109, 112, 115, 118, 121}, 83, 6),
               On({107, 110, 113, 116, 119, 122}, 54, 4),
               On({108, 111, 114, 117, 120, 123}, 77)});
}

const std::vector<RolledCase>& Cases() {
  static const std::vector<RolledCase> cases = {
      // clang-format off
      // 75: five volleys at six targets (11 missed): the first arrow of
      // each volley flashes (88) on 2 + 3v plus its delay of 0-4 frames
      // (the standard generator); 25 landed arrows spark (53) as they land.
      {75, kFree, {{0, 52}},
       {{88, 1, 2, 7}, {88, 1, 5, 10}, {88, 1, 8, 13}, {88, 1, 11, 16}, {88, 1, 14, 19},
        {53, 25, 16, 38}}},
      // 76, 77: five shots at any stance, a stance-3 shot from the stance-0
      // muzzle (89); sparks a frame late (90) after 2, 4 ... 10; the hit's
      // shard on 13.
      {76, kLow, Join({{{0, 52}}, On({1, 3, 5, 7, 9}, 89), On({3, 5, 7, 9, 11, 13}, 90)})},
      {76, kHigh, Join({{{0, 52}}, On({1, 3, 5, 7, 9}, 89), On({3, 5, 7, 9, 11, 13}, 90)})},
      {77, kLow, Join({{{0, 52}}, On({1, 3, 5, 7, 9}, 89), On({3, 5, 7, 9, 11, 13}, 90)})},
      {77, kHigh, Join({{{0, 52}}, On({1, 3, 5, 7, 9}, 89), On({3, 5, 7, 9, 11, 13}, 90)})},
      // 89, 90: each shot sounds 52 as it starts and 88 as its arrow leaves
      // (its length less one); the arrow lands by the release (50): its
      // spark (53) and the extra burst of strike mode 1 (73).
      {89, kLow, {{0, 52}, {1, 69}, {27, 88}}, {{53, 1, 28, 51}, {73, 1, 28, 53}}},
      {89, kHigh, {{0, 52}, {1, 69}, {27, 88}}, {{53, 1, 28, 51}, {73, 1, 28, 53}}},
      {90, kLow, {{0, 52}, {1, 69}, {13, 88}, {15, 52}, {17, 52}, {17, 88}, {19, 52}, {19, 88}, {21, 88}},
       {{53, 4, 14, 51}, {73, 4, 14, 53}}},
      {90, kHigh, {{0, 52}, {1, 69}, {13, 88}, {15, 52}, {17, 52}, {17, 88}, {19, 52}, {19, 88}, {21, 88}},
       {{53, 4, 14, 51}, {73, 4, 14, 53}}},
      {91, kLow, Volley91()},
      {91, kHigh, Volley91()},
      // 95: the first puff's delay of 0-2 is the standard generator's.
      {95, kFree, {{2, 68}, {25, 101}, {54, 100}}, {{99, 1, 20, 22}}},
      {97, kLow, Shuttle97()},
      {97, kHigh, Shuttle97()},
      {107, kLow, Join({{{2, 68}}, On({12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58}, 99)}), Bursts107()},
      {107, kHigh, Join({{{2, 68}}, On({12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58}, 99)}), Bursts107()},
      {110, kLow, {{2, 68}, {18, 67}, {36, 100}}},
      {110, kHigh, {{2, 68}, {18, 67}, {36, 100}}},
      // 113: missiles on 6, 9 ... 21 (72); each lands on its frame 8 (104
      // and 67), but the third, whose slot missed.
      {113, kLow, Join({{{2, 68}}, On({6, 9, 12, 15, 18, 21}, 72), On({14, 17, 23, 26, 29}, 104), On({14, 17, 23, 26, 29}, 67)})},
      {113, kHigh, Join({{{2, 68}}, On({6, 9, 12, 15, 18, 21}, 72), On({14, 17, 23, 26, 29}, 104), On({14, 17, 23, 26, 29}, 67)})},
      // 123, falling: the flares of every one of six targets, hit or not.
      {123, kLow, Join({{{2, 68}, {18, 110}}, On({35}, 63, 6)})},
      {123, kHigh, Join({{{2, 68}, {18, 110}}, On({35}, 63, 6)})},
      // 132: the slash (kind 47 of length 6 from 101): its flash on its
      // frame 3, the spark of its frame-4 hit a frame late.
      {132, kLow, {{4, 51}, {104, 82}, {106, 81}}},
      {132, kHigh, {{4, 51}, {104, 82}, {106, 81}}},
      // 135: stars of frames 2 and 4, each two frames late (87); they land
      // on their frame 6 with a spark a frame late (53).
      {135, kLow, {{4, 87}, {6, 87}}, {{53, 1, 11, 12}, {53, 1, 13, 14}}},
      {135, kHigh, {{4, 87}, {6, 87}}, {{53, 1, 11, 12}, {53, 1, 13, 14}}},
      {137, kLow, On({9, 10, 11, 12, 13, 14}, 87, 6), Strikes137()},
      {137, kHigh, On({9, 10, 11, 12, 13, 14}, 87, 6), Strikes137()},
      // 138: bombs i on 105 + 2i (87) burst on their frame 4 + r (73), r
      // the fuse's roll of 0-5; the nullified target's parry on 117.
      {138, kLow, Join({{{4, 51}, {117, 77}}, On({105, 107, 109, 111, 113, 115}, 87), On({109, 111, 113, 115, 117, 119}, 73)})},
      {138, kHigh, Join({{{4, 51}, {117, 77}}, On({105, 107, 109, 111, 113, 115}, 87), On({114, 116, 118, 120, 122, 124}, 73)})},
      // 160: three bursts of gained points, silent.
      {160, kLow, {}},
      {160, kHigh, {}},
      {165, kLow, {{4, 51}}},
      {165, kHigh, {{4, 51}}},
      // 166: with no weapon art known to the effects alone, the follow-up is
      // the plain display (66 on its frame 0), started on frame 1.
      {166, kLow, {{1, 66}}},
      {166, kHigh, {{1, 66}}},
      // 190: flame sets on 3, 6, 9 and 12 (beat 0 or 3), the lunge's flash
      // (50) and the first loud spark burst (93) on 16.
      {190, kLow, Join({On({3, 6, 9, 12}, 83, 6), {{16, 50}, {16, 93}}})},
      {190, kHigh, Join({On({3, 6, 9, 12}, 83, 6), {{16, 50}, {16, 93}}})},
      {195, kLow, Missiles195(), Sprites195()},
      {195, kHigh, Missiles195(), Sprites195()},
      {197, kLow, Missiles197(0)},
      {197, kHigh, Missiles197(4)},
      // 207: the throw (52) and its launch flash on 5; the weapon lands by
      // frame 20.
      {207, kLow, {{0, 52}, {5, 88}}, {{53, 1, 6, 21}}},
      {207, kHigh, {{0, 52}, {5, 88}}, {{53, 1, 6, 21}}},
      // 208: the shot of length 6: 52, its thrust on 2 (89), its hit on 5
      // with a spark a frame late (90).
      {208, kLow, {{0, 52}, {2, 89}, {6, 90}}},
      {208, kHigh, {{0, 52}, {2, 89}, {6, 90}}},
      // 212: six darts with the delay d of 0-3 (122 on 3 + d), each hits on
      // its frame 8 (shards 123 and puff 113).
      {212, kLow, Join({On({3}, 122, 6), On({11}, 123, 6), On({11}, 113, 6)})},
      {212, kHigh, Join({On({6}, 122, 6), On({14}, 123, 6), On({14}, 113, 6)})},
      // 225: fans of six sprites (82) on the frames of 100..115 whose beat is
      // 0 or 3, the step-back flash on 115, the blow's spark a frame after 117.
      {225, kLow, Join({{{4, 51}, {115, 82}, {118, 97}}, On({100, 101, 104, 107, 110, 113}, 82, 6)})},
      {225, kHigh, Join({{{4, 51}, {115, 82}, {118, 97}}, On({100, 101, 104, 107, 110, 113}, 82, 6)})},
      {226, kLow, Pairs226(0)},
      {226, kHigh, Pairs226(5)},
      // 230: layer 4 spawns the flash on layer 2, which runs next frame.
      {230, kLow, {{1, 113}}},
      {230, kHigh, {{1, 113}}},
      // clang-format on
  };
  return cases;
}

TEST_F(ArtSoundsTest, RolledKindsSoundWhatTheirRulesSayAtBothEndsOfTheirRolls) {
  for (const RolledCase& c : Cases()) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " pin " + std::to_string(c.pin));
    const ArtKindPage* page = FindArtKindPage(c.kind);
    ASSERT_NE(page, nullptr);
    for (uint32_t seed : {11u, 12u}) {
      SCOPED_TRACE(seed);
      std::vector<Heard> heard;
      {
        const Pinned pinned(c.pin);
        heard = PlaySeeded(*page, seed);
      }
      EXPECT_EQ(Compare(c, heard), "") << "heard " << testing::PrintToString(heard);
      for (const Heard& h : heard) EXPECT_GE(h.sound, 0) << "a sound the gallery did not load";
    }
  }
  EXPECT_WORLD_VALID();
}

}  // namespace

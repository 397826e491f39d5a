// The sounds of every art kind as the art gallery plays its page, with the
// battle's sounds loaded as the gallery loads them: which sounds, in order,
// and on which of the art's frames, read from the headless sound log.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "art_sounds_harness.h"
#include "effects/arts/art_kind_pages.h"
#include "frame/sound.h"
#include "platform/backend.h"

namespace {

using art_sounds::ArtSoundsTest;
using art_sounds::Heard;

// A kind's page and its sounds, in the order heard: every sound of its page
// when `whole`, else the first ones.
struct KindSounds {
  int kind;
  std::vector<Heard> first;
  bool whole = false;
};

// Kind 216: the set-off and frame-101 sounds, then six fan sprites sounding
// 50 on each frame of 105-122 whose Beat is 0 or 3 (105, 106, then every
// third frame); an actor without a weapon strikes without a spark sound.
std::vector<Heard> Whirl216() {
  std::vector<Heard> v = {{4, 51}, {101, 52}};
  for (int f : {105, 106, 109, 112, 115, 118, 121}) v.insert(v.end(), 6, Heard{f, 50});
  return v;
}

// Kind 200: the dark burst, the fall, a bolt sounding 120 on each frame of
// 50-74 and of 110-129, each of the later bolts with a burst delayed one
// frame sounding 112, and the great burst on 132.
std::vector<Heard> DarkFall200() {
  std::vector<Heard> v = {{2, 71}, {15, 99}};
  for (int f = 50; f <= 74; f++) v.push_back({f, 120});
  for (int f = 110; f <= 130; f++) {
    if (f > 110) v.push_back({f, 112});
    if (f < 130) v.push_back({f, 120});
  }
  v.push_back({132, 106});
  return v;
}

// Kind 224: the charge's glow sounds 109 on frame 3; then 18 chains, slots
// 0-2 to units 7-12, each hit bead sounding 126 when its delay k / 10 + 2s
// runs out. From the actor's hand at (582, 202) the beads step 10 px left:
// only slot 1's chain to unit 8, bent up then down, comes within 50 of a
// body (bead 37, frame 25); every other chain's hit is its bead 15.
std::vector<Heard> Chains224() {
  std::vector<Heard> v = {{3, 109}};
  v.insert(v.end(), 6, Heard{21, 126});
  v.insert(v.end(), 5, Heard{23, 126});
  v.insert(v.end(), 7, Heard{25, 126});
  return v;
}

// Kind 219, its first sounds with the rolls at 0: the aura, then each
// missile's 108 when its timer reaches 0: six targeted ones a slot, slot j
// on 10 + 4j, and the ten strays' delays k / 2 (0-4). The bursts (101) that
// follow from frame 18 take records freed below their missiles by sparks
// whose lives the standard generator rolls, so a few sound a frame late:
// the page is not pinned past them.
std::vector<Heard> Rain219() {
  std::vector<Heard> v = {{2, 68}};
  v.insert(v.end(), 8, Heard{10, 108});
  for (int f : {11, 12, 13}) v.insert(v.end(), 2, Heard{f, 108});
  v.insert(v.end(), 8, Heard{14, 108});
  v.insert(v.end(), 6, Heard{18, 108});
  return v;
}

// Rows whose RollRandom is pinned while their page plays (PinRandomValue:
// every roll at that value, or at its top end), so that a rolled frame is
// known.
constexpr int kRollTop = 1000000;
const std::map<int, int>& PinnedRolls() {
  static const std::map<int, int> pins = {
      // Every trail spark at its shortest life: each hit flash takes a record
      // above its missile and sounds on the missile's hit frame (a spark
      // that lives on may leave a record free below it, the flash's first
      // run then a frame later).
      {185, 0},
      {219, 0},         // the strays' delays at k / 2
      {211, kRollTop},  // the first spark's delay R(3) = 3: 123 on 105 + 3
  };
  return pins;
}

// Rows whose sounds of one frame come from records whose order in the pool
// the rules leave open: each frame's sounds are compared in any order.
bool AnyOrderInFrame(int kind) { return kind == 200; }

std::vector<Heard> SortedInFrames(std::vector<Heard> v) {
  std::stable_sort(v.begin(), v.end(), [](const Heard& a, const Heard& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.sound < b.sound;
  });
  return v;
}

const std::vector<KindSounds>& Table() {
  static const std::vector<KindSounds> table = {
      // clang-format off
      // Runners: the set-off step on frame 4 (no skills, nature 0 here),
      // then the frames from 100 on, once they stand at their point.
      {68, {{4, 51}, {101, 52}, {105, 91}, {106, 91}}},
      {69, {{4, 51}, {101, 52}, {102, 50}}},
      {70, {{4, 51}, {101, 52}, {109, 91}}},
      {71, {{4, 51}, {101, 52}}},
      {72, {{4, 51}, {101, 52}}},
      {74, {{4, 51}, {101, 52}, {105, 69}}},
      {78, {{4, 51}, {101, 52}, {106, 75}}},
      {79, {{4, 51}, {101, 52}, {106, 50}}},
      {83, {{4, 51}, {101, 52}, {111, 82}}},
      {84, {{4, 51}, {101, 52}, {111, 82}}},
      {85, {{4, 51}, {101, 52}}},
      {86, {{4, 51}, {101, 52}}},
      {87, {{4, 51}, {101, 52}}},
      {88, {{4, 51}, {101, 52}}},
      {92, {{4, 51}, {101, 52}}},
      {94, {{4, 51}, {105, 69}, {110, 69}, {115, 69}}},
      {96, {{4, 51}, {101, 52}}},
      {98, {{4, 51}, {101, 52}, {110, 102}}},
      {99, {{4, 51}, {101, 52}}},
      {101, {{4, 51}, {101, 52}, {104, 99}}},
      {105, {{4, 51}, {101, 52}, {105, 105}}},
      {106, {{4, 51}, {101, 52}}},
      {134, {{4, 51}, {101, 71}}},
      {141, {{4, 51}, {101, 52}, {110, 105}}},
      {143, {{4, 51}, {101, 52}, {101, 105}}},
      {146, {{4, 51}, {101, 52}}},
      {158, {{4, 51}, {101, 75}, {108, 87}}},
      {161, {{4, 51}, {100, 52}, {104, 66}}},
      {162, {{4, 51}, {101, 66}}},
      {133, {{4, 51}, {110, 72}}},
      {189, {{4, 51}, {101, 52}, {110, 105}, {130, 71}, {134, 50}, {134, 93}, {134, 93}, {134, 93},
             {142, 50}, {142, 93}, {142, 93}, {142, 93}, {148, 50}, {148, 93}, {148, 93}, {148, 93},
             {153, 50}, {153, 93}, {153, 93}, {153, 93}}, true},
      {198, {{4, 51}, {101, 52}, {109, 112}, {110, 91}, {110, 91}}, true},
      {199, {{4, 51}, {101, 52}, {110, 91}, {111, 94}}, true},
      {205, {{4, 51}, {105, 69}, {116, 97}}, true},
      {211, {{4, 51}, {101, 87}, {108, 123}}, true},
      {215, {{4, 51}, {100, 52}, {103, 50}, {105, 50}, {107, 50}, {109, 50}, {111, 50}, {113, 50}}, true},
      {216, Whirl216(), true},
      {228, {{4, 51}, {105, 69}, {115, 69}, {125, 69}, {135, 69}, {145, 82}, {147, 73}, {150, 77}}, true},
      // Arts that stay in place (a casting aura on frame 2 sounds 68; the
      // dark burst of 192, 194 and 200 sounds 71).
      {102, {{0, 52}, {8, 105}, {23, 105}, {38, 105}}},
      {104, {{0, 52}, {8, 105}}},
      {109, {{2, 68}, {40, 105}, {40, 107}, {70, 97}}},
      {118, {{0, 96}}},
      {119, {{2, 68}, {24, 69}}},
      {120, {{2, 68}, {24, 69}, {28, 70}}},
      {121, {{2, 68}, {24, 69}}},
      {122, {{0, 66}}},
      {140, {{1, 71}}},
      {142, {{1, 52}, {1, 105}}},
      {145, {{1, 52}}},
      {147, {{1, 70}}},
      {148, {{0, 67}}},
      {150, {{0, 62}, {10, 76}, {31, 67}}},
      {151, {{0, 62}, {10, 76}, {31, 67}}},
      {164, {{2, 68}, {18, 67}, {18, 71}}},
      {180, {{2, 68}, {20, 93}}},
      {168, {{1, 105}, {25, 68}}},
      {174, {{1, 118}, {21, 118}, {41, 118}, {61, 119}}},
      {175, {{0, 52}, {1, 3}, {22, 67}}},
      {176, {{0, 52}, {1, 3}, {22, 67}}},
      {177, {{1, 71}}},
      {181, {{2, 68}, {20, 105}, {50, 69}}},
      {183, {{0, 52}, {5, 72}, {10, 118}}, true},
      {185, {{0, 52}, {3, 72}, {6, 72}, {8, 118}, {9, 72}, {11, 118}, {12, 72}, {14, 118}, {17, 118}}, true},
      // 186: no weapon-art hook here, so the frame-14 follow-up is the direct
      // display of an empty art: 66 on its frame 0 and nothing more.
      {186, {{0, 57}, {14, 66}}, true},
      {187, {{0, 66}, {7, 87}, {16, 86}}, true},
      {192, {{2, 71}, {20, 118}, {40, 69}, {55, 100}}, true},
      {193, {{5, 105}}, true},
      {194, {{2, 71}, {16, 118}, {26, 112}}, true},
      {200, DarkFall200(), true},
      {204, {{1, 118}, {21, 118}, {41, 118}, {61, 105}, {104, 119}}, true},
      {206, {{101, 52}, {103, 50}}, true},
      {213, {{0, 66}, {10, 87}, {11, 108}, {27, 124}}, true},
      {214, {{10, 118}, {20, 118}, {27, 104}}, true},
      {229, {{5, 130}}, true},
      {111, {{2, 68}, {16, 72}}},
      {178, {{2, 68}}},
      {209, {{3, 122}, {11, 123}, {11, 113}}, true},
      // 217: the missile's burst on its frame 16 (art 26) takes a record the
      // aura freed below the missile: its first run, and 101, come on 27.
      {217, {{2, 68}, {18, 108}, {27, 101}}, true},
      {219, Rain219()},
      {220, {{2, 68}, {18, 72}, {24, 59}}, true},
      {222, {{2, 68}, {18, 72}, {21, 72}, {24, 72}, {24, 59}, {27, 59}, {30, 59}}, true},
      {223, {{3, 109}, {21, 126}}, true},
      {224, Chains224(), true},
      {163, {{2, 68}, {20, 113}}},
      // 182: the bolt sounds 63 at launch (frame 4); its frame-5 strike (art
      // 9) makes a spark whose flash, delayed one frame, sounds 54.
      {182, {{4, 63}, {10, 54}}, true},
      {227, {{2, 68}, {10, 126}, {10, 126}, {10, 126}, {10, 126}, {12, 77}, {15, 126}, {15, 126},
             {15, 126}, {15, 126}, {17, 77}, {20, 126}, {20, 126}, {20, 126}, {20, 126}, {22, 77}}, true},
      {80, {{0, 52}, {1, 3}, {22, 67}}},
      {82, {{2, 67}}},
      {114, {{2, 68}, {24, 70}}},
      {116, {{2, 68}, {18, 65}}},
      {117, {{0, 69}}},
      {124, {{2, 68}, {15, 70}}},
      {159, {{0, 67}}},
      // clang-format on
  };
  return table;
}

TEST_F(ArtSoundsTest, EachKindSoundsWhatItsRulesSayOnTheirFrames) {
  for (const KindSounds& k : Table()) {
    SCOPED_TRACE("kind " + std::to_string(k.kind));
    const ArtKindPage* page = FindArtKindPage(k.kind);
    ASSERT_NE(page, nullptr);
    for (uint32_t seed : {11u, 12u}) {
      SCOPED_TRACE(seed);
      SeedRandomUpTo(seed);
      StdSrand(seed);
      const auto pin = PinnedRolls().find(k.kind);
      if (pin != PinnedRolls().end()) PinRandomValue(pin->second);
      std::vector<Heard> heard = Play(*page);
      if (pin != PinnedRolls().end()) PinRandomValue(-1);
      std::vector<Heard> expected = k.first;
      if (AnyOrderInFrame(k.kind)) {
        heard = SortedInFrames(heard);
        expected = SortedInFrames(expected);
      }
      ASSERT_GE(heard.size(), k.first.size()) << testing::PrintToString(heard);
      const std::vector<Heard> first(heard.begin(), heard.begin() + k.first.size());
      EXPECT_EQ(first, expected) << "heard " << testing::PrintToString(heard);
      if (k.whole)
        EXPECT_EQ(heard.size(), k.first.size()) << "heard " << testing::PrintToString(heard);
      for (const Heard& h : heard) EXPECT_GE(h.sound, 0) << "a sound the gallery did not load";
    }
  }
  EXPECT_WORLD_VALID();
}

// The gallery loads the sounds a shown battle loads, and no other.
TEST_F(ArtSoundsTest, TheGalleryLoadsTheBattlesSounds) {
  for (int n = 0; n < kSoundEffectCount; n++) {
    const bool battle = n >= 50 && n <= 130;
    if (n < 40) continue;  // the resident sounds are the program's
    EXPECT_EQ(SoundEffectLoaded[n] == 1, battle) << n;
    if (battle) {
      EXPECT_GT(SoundEffectHandles[n], 0) << n;
    }
  }
}

}  // namespace

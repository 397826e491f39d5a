// The sounds of every art kind as the art gallery plays its page, with the
// battle's sounds loaded as the gallery loads them: which sounds, in order,
// and on which of the art's frames, read from the headless sound log.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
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
  int pin = -1;  // >= 0: every random roll answers this (at most its bound)
  // Sounds that may come up to `frames` after their listed frame: a delay
  // rolled by the C library's generator (no pin reaches it), or a sprite
  // that takes a record below its spawner's and so first runs a frame later.
  struct Slack {
    int sound, frames;
  };
  std::vector<Slack> slack = {};
};

bool BeforeInFrames(const Heard& a, const Heard& b) {
  return a.frame != b.frame ? a.frame < b.frame : a.sound < b.sound;
}

// Each listed sound that has slack takes the first heard one on its frame
// or on one of the `frames` after it, which is then counted on its frame.
void MatchWithinSlack(const std::vector<KindSounds::Slack>& slack, const std::vector<Heard>& want,
                      std::vector<Heard>* seen) {
  std::vector<bool> used(seen->size(), false);
  for (const Heard& w : want) {
    int extra = 0;
    for (const KindSounds::Slack& s : slack) extra = s.sound == w.sound ? s.frames : extra;
    bool matched = false;
    for (int f = w.frame; f <= w.frame + extra && !matched; f++) {
      for (size_t i = 0; i < seen->size() && !matched; i++) {
        Heard& h = (*seen)[i];
        if (used[i] || h.sound != w.sound || h.frame != f) continue;
        used[i] = matched = true;
        h.frame = w.frame;
      }
    }
  }
}

// A sound heard n times on one frame.
std::vector<Heard> Times(int n, Heard h) { return std::vector<Heard>(n, h); }
// A sound heard on frames first, first + step, ... up to last.
std::vector<Heard> Every(int first, int last, int step, int sound) {
  std::vector<Heard> heard;
  for (int f = first; f <= last; f += step) heard.push_back({f, sound});
  return heard;
}
// The parts one after another.
std::vector<Heard> Cat(std::initializer_list<std::vector<Heard>> parts) {
  std::vector<Heard> heard;
  for (const std::vector<Heard>& p : parts) heard.insert(heard.end(), p.begin(), p.end());
  return heard;
}

// A flame set's six sprites, each with the sound, on every frame listed.
std::vector<Heard> FlameSets(int sound, std::initializer_list<int> frames) {
  std::vector<Heard> plays;
  for (int f : frames) plays.insert(plays.end(), 6, Heard{f, sound});
  return plays;
}

// The parts in the order heard: by frame, and within a frame in the order
// the parts give.
std::vector<Heard> InOrder(std::initializer_list<std::vector<Heard>> parts) {
  std::vector<Heard> all;
  for (const std::vector<Heard>& p : parts) all.insert(all.end(), p.begin(), p.end());
  std::stable_sort(all.begin(), all.end(),
                   [](const Heard& a, const Heard& b) { return a.frame < b.frame; });
  return all;
}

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

// A pin past every roll's bound: each roll at its top end.
constexpr int kRollTop = 1000000;

const std::vector<KindSounds>& Table() {
  static const std::vector<KindSounds> table = {
      // clang-format off
      // Runners: the set-off step on frame 4 (no skills, nature 0 here),
      // then the frames from 100 on, once they stand at their point.
      {68, {{4, 51}, {101, 52}, {105, 91}, {106, 91}, {108, 54}}, true},
      {69, {{4, 51}, {101, 52}, {102, 50}, {107, 50}, {115, 91}, {115, 91}, {116, 54}, {116, 54}}, true},
      {70, {{4, 51}, {101, 52}, {109, 91}, {110, 82}, {111, 81}, {111, 81}, {111, 81}}, true},
      // 71: strike i flashes (83) on 102 + 3i and sparks (54) two frames later, but slot 5 misses.
      {71, {{4, 51}, {101, 52}, {102, 83}, {104, 54}, {105, 83}, {107, 54}, {108, 83}, {110, 54}, {111, 83},
            {113, 54}, {114, 83}, {116, 54}, {117, 83}, {120, 83}, {122, 54}, {123, 83}, {125, 54}, {126, 83},
            {128, 54}, {129, 83}, {131, 54}}, true},
      // 72: slash k's line (91) on 104 + 3k, its spark (54) two frames later; slot 2 misses.
      {72, {{4, 51}, {101, 52}, {104, 91}, {106, 54}, {107, 91}, {109, 54}, {110, 91}, {113, 91}, {115, 54},
            {116, 91}, {118, 54}, {119, 91}, {121, 54}}, true},
      {74, {{4, 51}, {101, 52}, {105, 69}, {115, 69}, {125, 69}, {135, 69}, {145, 72}, {145, 82}, {147, 94}},
       true},
      {78, {{4, 51}, {101, 52}, {106, 75}, {115, 50}, {118, 85}, {118, 62}}, true},
      {79, {{4, 51}, {101, 52}, {106, 50}, {108, 85}, {112, 95}}, true},
      {83, {{4, 51}, {101, 52}, {111, 82}, {113, 81}, {130, 82}, {131, 91}, {132, 81}}, true},
      {84, {{4, 51}, {101, 52}, {111, 82}, {112, 81}, {112, 91}}, true},
      // 85 and 92: the 23-frame run leaves the six-step beat at 5 on frame
      // 100, so their flame sets fall on every third frame from 101.
      {85, InOrder({{{4, 51}, {101, 52}, {126, 93}, {128, 53}},
                    FlameSets(83, {101, 104, 107, 110, 113, 116, 119})}), true},
      // 86: a 24-frame run from one step back; unit 12 parries (77).
      {86, InOrder({{{4, 51}, {101, 52}, {104, 93}, {107, 77}, {109, 93}, {114, 93}, {119, 93}},
                    FlameSets(83, {103, 106, 109, 112, 115, 118, 121, 124, 127})}), true},
      {87, {{4, 51}, {101, 52}, {111, 82}, {112, 81}, {113, 97}, {114, 97}, {115, 97}, {116, 97}, {117, 97},
            {117, 73}}, true},
      // 88: three rows of eruptions, four foes struck, unit 12 parries.
      {88, InOrder({{{4, 51}, {101, 52}, {111, 82}, {112, 81}}, Times(3, {113, 97}), Times(3, {114, 97}),
                    Times(3, {115, 97}), Times(3, {116, 97}), Times(3, {117, 97}), Times(4, {117, 73}),
                    {{118, 77}}}), true},
      {92, InOrder({{{4, 51}, {101, 52}, {125, 50}, {126, 74}, {127, 85}},
                    FlameSets(50, {101, 104, 107, 110, 113, 116, 119})}), true},
      // 94, 98: one burst on each of the four struck foes, unit 12 parries.
      {94, InOrder({{{4, 51}, {105, 69}, {110, 69}, {115, 69}, {123, 72}}, Times(4, {130, 74}), {{132, 77}}}),
       true},
      // 96: two swings, the area slots' sparks one frame late, flame sets on
      // 126, 127 and every third frame (their layer-3 half heard first).
      {96, InOrder({{{4, 51}, {101, 52}, {104, 50}, {106, 54}, {110, 50}, {112, 54}, {116, 91}, {119, 54}},
                    FlameSets(83, {126, 127, 130}), {{129, 54}, {131, 54}}, Times(3, {133, 83}), {{133, 54}},
                    Times(3, {133, 83}), {{135, 54}}, FlameSets(83, {136}), {{137, 54}}, Times(3, {139, 83}),
                    {{139, 54}}, Times(3, {139, 83}), {{141, 54}, {148, 52}, {155, 67}, {156, 62}, {168, 91}}}),
       true},
      {98, InOrder({{{4, 51}, {101, 52}, {110, 102}, {135, 69}, {160, 69}, {180, 103}}, Times(4, {182, 91}),
                    {{184, 77}}}), true},
      // 99: the rolls pinned at 0, so its sixteen blades come on frame 172.
      {99, InOrder({{{4, 51}, {101, 52}, {122, 99}, {132, 99}, {142, 99}, {152, 99}, {172, 103}},
                    FlameSets(83, {106, 107, 110, 113, 116, 119}), Times(16, {172, 103}), Times(4, {175, 63}),
                    {{176, 77}}}), true, 0},
      {101, {{4, 51}, {101, 52}, {104, 99}, {118, 102}, {140, 69}, {160, 99}, {186, 94}, {186, 91}, {186, 82}},
       true},
      {105, {{4, 51}, {101, 52}, {105, 105}, {145, 106}}, true},
      {106, InOrder({{{4, 51}, {101, 52}, {113, 52}, {115, 105}, {125, 105}, {135, 105}, {145, 105}, {155, 105},
                     {170, 71}, {190, 72}, {190, 50}, {200, 69}, {220, 106}, {220, 103}},
                    FlameSets(50, {103, 106, 109})}), true},
      {134, {{4, 51}, {101, 71}, {115, 104}, {120, 61}}, true},
      {141, Cat({{{4, 51}, {101, 52}, {110, 105}, {135, 50}, {140, 71}, {140, 72}},
                  Times(3, {141, 97}), {{143, 72}, {146, 72}, {149, 72}}}), true},
      {143, Cat({{{4, 51}, {101, 52}, {101, 105}, {130, 50}}, Times(30, {131, 99}),
                  {{140, 101}, {155, 52}, {160, 50}, {161, 91}, {168, 100}, {168, 100}}}), true, -1,
       {{100, 1}}},
      {146, {{4, 51}, {101, 52}, {110, 82}, {110, 97}, {113, 112}}, true},
      {158, {{4, 51}, {101, 75}, {108, 87}, {110, 81}}, true},
      {161, {{4, 51}, {100, 52}, {104, 66}, {105, 81}}, true},
      {162, Cat({{{4, 51}, {101, 66}}, Times(4, {105, 65})}), true},
      {133, {{4, 51}, {110, 72}, {114, 90}, {114, 90}}, true},
      {189, {{4, 51}, {101, 52}, {110, 105}, {130, 71}, {134, 50}, {134, 93}, {134, 93}, {134, 93},
             {142, 50}, {142, 93}, {142, 93}, {142, 93}, {148, 50}, {148, 93}, {148, 93}, {148, 93},
             {153, 50}, {153, 93}, {153, 93}, {153, 93}}, true},
      {198, {{4, 51}, {101, 52}, {109, 112}, {110, 91}, {110, 91}}, true},
      {199, {{4, 51}, {101, 52}, {110, 91}, {111, 94}}, true},
      {205, {{4, 51}, {105, 69}, {116, 97}}, true},
      {211, {{4, 51}, {101, 87}, {108, 123}}, true, kRollTop},  // the first spark's delay R(3) = 3
      {215, {{4, 51}, {100, 52}, {103, 50}, {105, 50}, {107, 50}, {109, 50}, {111, 50}, {113, 50}}, true},
      {216, Whirl216(), true},
      {228, {{4, 51}, {105, 69}, {115, 69}, {125, 69}, {135, 69}, {145, 82}, {147, 73}, {150, 77}}, true},
      // Arts that stay in place (a casting aura on frame 2 sounds 68; the
      // dark burst of 192, 194 and 200 sounds 71).
      {102, {{0, 52}, {8, 105}, {23, 105}, {38, 105}, {72, 72}, {74, 63}, {74, 104}}, true},
      // 104 runs out of records: which later elements and flashes find one
      // depends on sparks of random lives, so only slot 0's lines are sure.
      {104, InOrder({{{0, 52}, {8, 105}}, Times(6, {32, 72})})},
      {109, {{2, 68}, {40, 105}, {40, 107}, {70, 97}, {72, 106}}, true},
      {118, {{0, 96}}, true},
      {119, Cat({{{2, 68}, {24, 69}}, Times(6, {35, 65})}), true},
      {120, Cat({{{2, 68}, {24, 69}, {28, 70}}, Times(6, {45, 65})}), true},
      {121, {{2, 68}, {24, 69}, {50, 100}}, true},
      {122, {{0, 66}, {10, 87}, {11, 108}, {27, 73}}, true},
      {140, Cat({{{1, 71}}, Times(3, {30, 111}), Times(3, {40, 111}), Times(2, {50, 111}),
                  Times(2, {60, 111}), Times(2, {70, 111}), Times(2, {80, 111})}), true},
      {142, {{1, 52}, {1, 105}, {29, 51}, {130, 76}, {130, 50}, {130, 53}}, true},
      {145, Cat({{{1, 52}, {1, 69}, {23, 72}, {130, 104}}, Every(131, 155, 2, 104), {{155, 112}}}), true},
      {147, Cat({{{1, 70}}, Times(3, {20, 65})}), true},
      {148, {{0, 67}, {10, 109}, {35, 72}, {41, 62}, {57, 104}}, true, -1, {{109, 3}, {62, 1}, {104, 1}}},
      {150, {{0, 62}, {10, 76}, {31, 67}, {32, 109}, {65, 72}, {108, 72}, {114, 62}, {130, 104}, {130, 94}},
       true, -1, {{109, 3}, {62, 1}, {104, 1}, {94, 1}}},
      {151, Cat({{{0, 62}, {10, 76}, {31, 67}, {32, 109}}, Times(6, {60, 67}), Times(6, {63, 67}),
                  Times(6, {66, 67}), Times(6, {69, 67}),
                  {{75, 105}, {100, 112}, {145, 112}, {155, 106}, {155, 106}}}), true, -1, {{109, 3}}},
      {164, Cat({{{2, 68}, {18, 67}, {18, 71}}, Times(4, {21, 63})}), true},
      {180, {{2, 68}, {20, 93}}, true},
      {168, Cat({{{1, 105}, {25, 68}, {29, 74}, {39, 69}, {59, 67}, {64, 70}}, Times(5, {80, 65})}), true},
      {174, {{1, 118}, {21, 118}, {41, 118}, {61, 119}}, true},
      {175, {{0, 52}, {1, 3}, {22, 67}, {22, 50}, {24, 91}, {25, 50}, {27, 91}, {27, 50}, {29, 91}, {30, 54}, {30, 50},
             {32, 91}, {32, 50}, {33, 54}, {34, 91}, {35, 54}, {35, 50}, {37, 91}, {38, 54}, {42, 50}, {44, 91}, {45, 50},
             {47, 91}, {47, 50}, {49, 91}, {50, 54}, {50, 50}, {52, 91}, {53, 54}, {55, 54}, {58, 54}}, true, -1, {{54, 1}}},
      {176, {{0, 52}, {1, 3}, {22, 67}, {22, 50}, {24, 91}, {25, 50}, {27, 91}, {27, 50}, {29, 91}, {30, 54}, {30, 50},
             {32, 91}, {33, 54}, {35, 54}, {38, 54}}, true, -1, {{54, 1}}},
      {177, {{1, 71}, {20, 111}}, true},
      {181, {{2, 68}, {20, 105}, {50, 69}, {65, 106}}, true},
      {183, {{0, 52}, {5, 72}, {10, 118}}, true},
      // 185: every trail spark at its shortest life, so each hit flash takes a
      // record above its missile and sounds on the missile's hit frame.
      {185, {{0, 52}, {3, 72}, {6, 72}, {8, 118}, {9, 72}, {11, 118}, {12, 72}, {14, 118}, {17, 118}}, true, 0},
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
      {111, {{2, 68}, {16, 72}, {24, 104}, {24, 67}}, true},
      {178, {{2, 68}, {21, 72}, {22, 63}, {22, 104}}, true},
      {209, {{3, 122}, {11, 123}, {11, 113}}, true},
      // 217: the missile's burst on its frame 16 (art 26) takes a record the
      // aura freed below the missile: its first run, and 101, come on 27.
      {217, {{2, 68}, {18, 108}, {27, 101}}, true},
      {219, Rain219(), false, 0},  // the strays' delays at k / 2
      {220, {{2, 68}, {18, 72}, {24, 59}}, true},
      {222, {{2, 68}, {18, 72}, {21, 72}, {24, 72}, {24, 59}, {27, 59}, {30, 59}}, true},
      {223, {{3, 109}, {21, 126}}, true},
      {224, Chains224(), true},
      {163, Cat({{{2, 68}}, Times(4, {20, 113}), Times(3, {30, 113}), Times(3, {40, 113})}), true},
      // 182: the bolt sounds 63 at launch (frame 4); its frame-5 strike (art
      // 9) makes a spark whose flash, delayed one frame, sounds 54.
      {182, {{4, 63}, {10, 54}}, true},
      {227, {{2, 68}, {10, 126}, {10, 126}, {10, 126}, {10, 126}, {12, 77}, {15, 126}, {15, 126},
             {15, 126}, {15, 126}, {17, 77}, {20, 126}, {20, 126}, {20, 126}, {20, 126}, {22, 77}}, true},
      {80, {{0, 52}, {1, 3}, {22, 67}, {22, 50}, {24, 91}, {30, 54}}, true},
      {82, {{2, 67}, {2, 50}, {4, 91}, {6, 67}, {6, 50}, {8, 91}, {10, 54}, {14, 54}}, true},
      {114, InOrder({{{2, 68}, {24, 70}}, Times(6, {50, 65})}), true},
      {116, {{2, 68}, {18, 65}}, true},
      {117, {{0, 69}}, true},
      {124, {{2, 68}, {15, 70}, {27, 65}, {31, 65}, {35, 65}, {39, 65}, {43, 65}}, true, 0},
      {159, {{0, 67}, {0, 67}, {3, 104}, {3, 104}}, true},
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
      PinRandomValue(k.pin);
      const std::vector<Heard> heard = PlaySeeded(*page, seed);
      PinRandomValue(-1);
      std::vector<Heard> seen = heard;
      std::vector<Heard> want = k.first;
      if (k.whole) {
        std::stable_sort(want.begin(), want.end(), BeforeInFrames);
        MatchWithinSlack(k.slack, want, &seen);
        // Sounds of one frame start together: their order is the pool's.
        std::stable_sort(seen.begin(), seen.end(), BeforeInFrames);
      }
      ASSERT_GE(seen.size(), want.size()) << testing::PrintToString(heard);
      const std::vector<Heard> first(seen.begin(), seen.begin() + want.size());
      EXPECT_EQ(first, want) << "heard " << testing::PrintToString(heard);
      if (k.whole) {
        EXPECT_EQ(heard.size(), k.first.size()) << "heard " << testing::PrintToString(heard);
      }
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

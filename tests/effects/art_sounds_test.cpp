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
      {189, {{4, 51}, {101, 52}, {110, 105}, {130, 71}}},
      {198, {{4, 51}, {101, 52}, {109, 112}}},
      {199, {{4, 51}, {101, 52}, {110, 91}, {111, 94}}},
      {205, {{4, 51}, {105, 69}}},
      {211, {{4, 51}, {101, 87}}},
      {215, {{4, 51}, {100, 52}}},
      {216, {{4, 51}, {101, 52}}},
      {228, {{4, 51}, {105, 69}}},
      // Arts that stay in place (a casting aura on frame 2 sounds 68; the
      // dark burst of 192, 194 and 200 sounds 71).
      {102, {{0, 52}, {8, 105}, {23, 105}, {38, 105}}},
      {104, {{0, 52}, {8, 105}}},
      {109, {{2, 68}, {40, 105}, {40, 107}, {70, 97}}},
      {118, {{0, 96}}},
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
      {183, {{0, 52}}},
      {185, {{0, 52}}},
      {186, {{0, 57}}},
      {187, {{0, 66}, {7, 87}}},
      {192, {{2, 71}}},
      {193, {{5, 105}}},
      {194, {{2, 71}, {16, 118}, {26, 112}}},
      {200, {{2, 71}, {15, 99}}},
      {204, {{1, 118}, {21, 118}, {41, 118}, {61, 105}}},
      {206, {{101, 52}}},
      {213, {{0, 66}, {10, 87}, {11, 108}}},
      {214, {{10, 118}}},
      {229, {{5, 130}}},
      {111, {{2, 68}, {16, 72}}},
      {178, {{2, 68}, {21, 72}, {22, 63}, {22, 104}}, true},
      {209, {{3, 122}}},
      {217, {{2, 68}, {18, 108}}},
      {219, {{2, 68}}},
      {220, {{2, 68}, {18, 72}}},
      {222, {{2, 68}, {18, 72}, {21, 72}, {24, 72}}},
      {223, {{3, 109}}},
      {224, {{3, 109}}},
      {163, Cat({{{2, 68}}, Times(4, {20, 113}), Times(3, {30, 113}), Times(3, {40, 113})}), true},
      {182, {{4, 63}}},
      {227, {{2, 68}, {10, 126}}},
      {80, {{0, 52}, {1, 3}, {22, 67}}},
      {82, {{2, 67}}},
      {114, {{2, 68}, {24, 70}}},
      {116, {{2, 68}, {18, 65}}},
      {117, {{0, 69}}},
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
      SeedRandomUpTo(seed);
      StdSrand(seed);
      PinRandomValue(k.pin);
      const std::vector<Heard> heard = Play(*page);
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

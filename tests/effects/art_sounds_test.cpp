// The sounds of every art kind as the art gallery plays its page, with the
// battle's sounds loaded as the gallery loads them: which sounds, in order,
// and on which of the art's frames, read from the headless sound log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_sounds_harness.h"
#include "effects/arts/art_kind_pages.h"
#include "frame/sound.h"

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
      {178, {{2, 68}}},
      {209, {{3, 122}}},
      {217, {{2, 68}, {18, 108}}},
      {219, {{2, 68}}},
      {220, {{2, 68}, {18, 72}}},
      {222, {{2, 68}, {18, 72}, {21, 72}, {24, 72}}},
      {223, {{3, 109}}},
      {224, {{3, 109}}},
      {163, {{2, 68}, {20, 113}}},
      {182, {{4, 63}}},
      {227, {{2, 68}, {10, 126}}},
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
      const std::vector<Heard> heard = Play(*page);
      ASSERT_GE(heard.size(), k.first.size()) << testing::PrintToString(heard);
      const std::vector<Heard> first(heard.begin(), heard.begin() + k.first.size());
      EXPECT_EQ(first, k.first) << "heard " << testing::PrintToString(heard);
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

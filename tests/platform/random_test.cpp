// The two random sources.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

// After reseeding with the same value, StdRand must give the same sequence, and every value must
// lie in 0..kStdRandMax.
TEST(Random, StdRandRepeatsForAFixedSeed) {
  StdSrand(1);
  // The classic generator's first values after srand(1).
  EXPECT_EQ(StdRand(), 41);
  EXPECT_EQ(StdRand(), 18467);
  EXPECT_EQ(StdRand(), 6334);
  StdSrand(12345);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) {
    int v = StdRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kStdRandMax);
    a.push_back(v);
  }
  StdSrand(12345);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(StdRand(), a[i]) << i;
}

TEST(Random, GetRandomUpToStaysInRangeAndReachesBothEnds) {
  SeedRandomUpTo(7);
  for (int n : {1, 2, 5, 99, 1000}) {
    std::vector<int> seen(n + 1, 0);
    // The loop makes 200 draws for each possible value, so n = 5 gives 1,200 draws; both ends, 0
    // and n, must come up at least once.
    for (int i = 0; i < 200 * (n + 1); ++i) {
      int v = GetRandomUpTo(n);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, n);
      ++seen[v];
    }
    EXPECT_GT(seen[0], 0) << n;
    EXPECT_GT(seen[n], 0) << n;
  }
  // A bound of zero or below always answers 0.
  for (int n : {0, -1, -100000}) EXPECT_EQ(GetRandomUpTo(n), 0);
  // The largest int bound must still give a non-negative roll.
  int big = GetRandomUpTo(0x7FFFFFFF);
  EXPECT_GE(big, 0);
}

TEST(Random, FixedSeedsMakeBothSourcesRepeat) {
  FixRandomSeeds(99);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(GetRandomUpTo(1000) * 100000 + StdRand());
  // The game's own srand(time) is overridden by the fixed seed.
  FixRandomSeeds(99);
  // A reseed while the seeds are fixed must leave both sequences unchanged.
  StdSrand(123456789);
  std::vector<int> again;
  for (int i = 0; i < 20; ++i) again.push_back(GetRandomUpTo(1000) * 100000 + StdRand());
  EXPECT_EQ(first, again);
  ReleaseRandomSeeds();
  StdSrand(1);
  EXPECT_EQ(StdRand(), 41);  // free again
}

TEST(Random, PinnedValueAnswersEveryRollUpToItsBound) {
  // A pinned value is clamped to each bound: 25 answers bounds of 25 or more, and a bound of 7
  // gets 7.
  PinRandomValue(25);
  EXPECT_EQ(GetRandomUpTo(100), 25);
  EXPECT_EQ(GetRandomUpTo(25), 25);
  EXPECT_EQ(GetRandomUpTo(7), 7);
  EXPECT_EQ(GetRandomUpTo(0), 0);
  // -1 unpins; afterwards at most 9 of 50 rolls may still equal 25.
  PinRandomValue(-1);
  SeedRandomUpTo(3);
  int other = 0;
  for (int i = 0; i < 50; ++i) other += GetRandomUpTo(100) != 25;
  EXPECT_GT(other, 40);
}

}  // namespace

// The spans a turned blit's rows walk, kept up from row to row, against
// each row's samples tested one by one.
#include "platform/row_spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Limit {
  int64_t a, d, e, lim;
};

// Every row's span from RowSpans equals the samples m in [0, w) that meet
// every limit (empty spans compared as empty), for small steps (each limit's
// edges hit exactly and often, steps of 0 included) and for 16.16 steps.
TEST(RowSpansTest, EachRowsSpanHoldsExactlyTheSamplesInsideEveryLimit) {
  uint32_t seed = 99;
  auto next = [&](int64_t lo, int64_t hi) {  // lo..hi
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int64_t>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  int rowsShown = 0, rowsEmpty = 0;
  for (int c = 0; c < 3000; ++c) {
    const bool wide = c % 4 == 3;  // 16.16 steps and positions
    std::vector<Limit> limits(static_cast<size_t>(next(1, 4)));
    for (Limit& l : limits) {
      if (wide) {
        l = {next(-(1 << 22), 1 << 22), next(-70000, 70000), next(-140000, 140000),
             next(1, 40) << 16};
      } else {
        l = {next(-60, 60), next(-9, 9), next(-30, 30), next(1, 25)};
      }
    }
    const int64_t w = next(0, 40);
    RowSpans spans;
    for (const Limit& l : limits) spans.Limit(l.a, l.d, l.e, l.lim);
    for (int row = 0; row < 30; ++row) {
      SCOPED_TRACE("case " + std::to_string(c) + " row " + std::to_string(row));
      int64_t want = -1, wantEnd = -1;
      for (int64_t m = 0; m < w; ++m) {
        bool inside = true;
        for (const Limit& l : limits) {
          const int64_t v = l.a + row * l.e + m * l.d;
          inside = inside && v >= 0 && v < l.lim;
        }
        if (!inside) continue;
        if (want < 0) want = m;
        ASSERT_TRUE(wantEnd < 0 || wantEnd == m) << "not one span";
        wantEnd = m + 1;
      }
      int64_t lo = 0, hi = 0;
      spans.Row(w, &lo, &hi);
      if (want < 0) {
        EXPECT_GE(lo, hi) << "a span where no sample is inside";
        ++rowsEmpty;
      } else {
        EXPECT_EQ(lo, want);
        EXPECT_EQ(hi, wantEnd);
        ++rowsShown;
      }
    }
  }
  // Both kinds of rows, many times over.
  EXPECT_GT(rowsShown, 4000);
  EXPECT_GT(rowsEmpty, 4000);
}

}  // namespace

// The span of samples a turned blit's row walks, kept up from row to row:
// the samples m of a row for which each limit 0 <= a + m * d < lim holds,
// every limit's a growing by its own e from one row to the next. Internal
// to the platform layer.
#pragma once

#include <algorithm>
#include <cstdint>

// floor(a / d) for d > 0.
inline int64_t FloorDiv(int64_t a, int64_t d) { return a >= 0 ? a / d : -((d - 1 - a) / d); }

// The first m at which a + m * d >= 0 (d > 0), followed row after row while
// a grows by e a row: b is the bound, r = a + b * d (0 <= r < d) and
// e = q * d + re (0 <= re < d), so each row moves it with a carry.
struct RowBound {
  int64_t b = 0, r = 0, d = 1, q = 0, re = 0;
  RowBound() = default;
  RowBound(int64_t a, int64_t step, int64_t e)
      : b(-FloorDiv(a, step)), d(step), q(FloorDiv(e, step)) {
    r = a + b * d;
    re = e - q * d;
  }
  void Next() {
    b -= q;
    r += re;
    if (r >= d) {
      r -= d;
      --b;
    }
  }
};

// Up to four limits; Row gives the span of the current row within [0, w)
// (empty when lo >= hi) and moves on to the next row.
class RowSpans {
 public:
  void Limit(int64_t a, int64_t d, int64_t e, int64_t lim) {
    Kept& k = limits_[n_++];
    k.flat = d == 0;
    if (k.flat) {
      k.a = a;
      k.e = e;
      k.lim = lim;
    } else if (d > 0) {
      k.lower = RowBound(a, d, e);        // a + m d >= 0
      k.upper = RowBound(a - lim, d, e);  // a + m d >= lim
    } else {
      k.lower = RowBound(lim - 1 - a, -d, -e);  // a + m d <= lim - 1
      k.upper = RowBound(-1 - a, -d, -e);       // a + m d <= -1
    }
  }
  void Row(int64_t w, int64_t* lo, int64_t* hi) {
    int64_t a = 0, b = w;
    for (int i = 0; i < n_; ++i) {
      Kept& k = limits_[i];
      if (k.flat) {
        if (k.a < 0 || k.a >= k.lim) b = a;
        k.a += k.e;
        continue;
      }
      a = std::max(a, k.lower.b);
      b = std::min(b, k.upper.b);
      k.lower.Next();
      k.upper.Next();
    }
    *lo = a;
    *hi = b;
  }

 private:
  struct Kept {
    bool flat = false;
    int64_t a = 0, e = 0, lim = 0;
    RowBound lower, upper;
  };
  Kept limits_[4];
  int n_ = 0;
};

// The software renderer: drawing target, clip area, blend modes, brightness
// tint, colour key, and every drawing call onto the current target.
//
// Rules shared by every call:
// - Pixels are 0x00RRGGBB. The target is the back buffer (800 x 600, kept
//   across presents) or a drawable image; the clip area belongs to the
//   current target and is reset to the whole target when the target changes.
// - The brightness tint multiplies each source channel by tint / 255 before
//   blending (images only; rectangles, lines, pixels and text are not tinted).
// - Blending per channel, integer math, results rounded down:
//     none  dst = src                      (the parameter is ignored)
//     alpha dst = (src * p + dst * (255 - p)) / 255
//     add   dst = min(255, dst + src * p / 255)
//     sub   dst = max(0, dst - src * p / 255)
// - With transparent = 1 a source pixel equal to the colour key (exact
//   match, before tinting) is skipped.
// - Every call clips to the clip area and the source; sizes of 0 or less,
//   far-off coordinates and unknown handles draw nothing and never fault.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "platform/kept_pool.h"
#include "platform/platform.h"
#include "platform/render_internal.h"
#include "platform/render_state.h"
#include "platform/row_spans.h"
#include "platform/static_pages.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBackBytes = sizeof(uint32_t) * kScreenWidth * kScreenHeight;

// The back buffer, on a huge page of its own where the system gives one: the
// first frame then brings it in with one fault instead of one a small page
// (the static zero area's huge pages end before a buffer at its end).
uint32_t* BackPixels() {
  static uint32_t* const back = [] {
    if (void* at = plat_MapHugePages(kBackBytes, false)) return static_cast<uint32_t*>(at);
    static uint32_t fallback[kScreenWidth * kScreenHeight];
    return fallback;
  }();
  return back;
}

int gTarget = kBackBuffer;
int gClipX1 = 0, gClipY1 = 0, gClipX2 = kScreenWidth, gClipY2 = kScreenHeight;
int gMode = kBlendNone;
int gParam = 255;
int gTintR = 255, gTintG = 255, gTintB = 255;
uint32_t gKey = 0;

void ClearScaledParts();    // the upright scaled blits' samples (below)
void ClearStretchedRows();  // the stretched blits' rows (below)
void ClearTurnedParts();    // the turned blits' samples (below)

bool gShortcuts = true;  // kept samples and shared rows (off: every blit sampled plainly)
bool gKeepOnly = false;  // blits keep their samples and draw nothing (SetKeepOnlyDrawing)

// Sampled parts of images kept between blits, by key, at most Limit of them
// holding at most Pixels pixels; a full store takes no more until it has
// been looked into Limit * 8 times since it was last emptied, then starts
// afresh. A part of an image that changed is never found again (the image's
// stamp is in the key). The parts' pixels come from the store's own arena
// (Arena), which is let go whole when the store starts afresh.
template <typename Key, typename Part, typename Hash, size_t Limit, size_t Pixels, int Arena>
class KeptParts {
 public:
  // The part kept for key, or nullptr; *room is whether one may be kept now.
  const Part* Find(const Key& key, bool* room) {
    ++lookups_;
    const size_t hash = Hash()(key);
    if (!parts_.empty()) {
      // Open addressing over a table of hashes small enough to stay in
      // the cache: a miss (a sprite at a new angle) reads no part.
      for (size_t at = hash & kMask;; at = (at + 1) & kMask) {
        const Slot& slot = slots_[at];
        if (slot.index == kEmpty) break;
        if (slot.hash == hash && parts_[slot.index].first == key) return &parts_[slot.index].second;
      }
    }
    *room = true;
    if (parts_.size() >= Limit || pixels_ >= Pixels) {
      if (lookups_ < Limit * 8) {
        *room = false;
      } else {
        Clear();
      }
    }
    return nullptr;
  }
  const Part& Keep(const Key& key, Part&& part) {
    Prepare();
    const size_t hash = Hash()(key);
    size_t at = hash & kMask;
    while (slots_[at].index != kEmpty) at = (at + 1) & kMask;
    slots_[at] = Slot{hash, static_cast<uint32_t>(parts_.size())};
    pixels_ += part.px.size() + part.kpx.size();
    parts_.emplace_back(key, std::move(part));
    return parts_.back().second;
  }
  size_t KeptPixels() const { return pixels_; }
  void Clear() {
    if (!parts_.empty()) std::fill(slots_.begin(), slots_.end(), Slot{});
    parts_.clear();
    plat_ArenaReset(Arena);  // no part holds a block of it now
    lookups_ = 0;
    pixels_ = 0;
  }
  // The table and the room for Limit parts, written once so that keeping
  // the first parts faults in no pages.
  void Prepare() {
    if (!slots_.empty()) return;
    slots_.assign(kSlots, Slot{});
    parts_.reserve(Limit);  // never moved: what Find and Keep return stays put
    for (size_t i = 0; i < Limit; ++i) parts_.emplace_back();
    parts_.clear();
  }

 private:
  static constexpr uint32_t kEmpty = ~uint32_t{0};
  static constexpr size_t kSlots = Limit * 2;  // at most half full
  static_assert((kSlots & (kSlots - 1)) == 0, "a power of two");
  static constexpr size_t kMask = kSlots - 1;
  struct Slot {
    size_t hash = 0;
    uint32_t index = kEmpty;
  };
  std::vector<Slot> slots_;
  std::vector<std::pair<Key, Part>> parts_;
  size_t lookups_ = 0;
  size_t pixels_ = 0;
};

// A key's hash: the image's stamp, then each value.
size_t HashPartKey(uint64_t stamp, std::initializer_list<int64_t> values) {
  uint64_t h = stamp * 0x9E3779B97F4A7C15ull;
  for (int64_t v : values) h = (h ^ static_cast<uint64_t>(v)) * 0x100000001B3ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

// The source columns of n pixels sampled from u (16.16) in steps of uxs,
// read from the right (of a part uLim wide) when mirrored.
void SampleColumns(int32_t* cols, int n, int64_t u, int64_t uxs, int64_t uLim, bool mirror) {
  int64_t ustep = uxs;
  if (mirror) {
    u = uLim - 1 - u;
    ustep = -uxs;
  }
  for (int m = 0; m < n; ++m, u += ustep) cols[m] = static_cast<int32_t>(u >> 16);
}

// x / 255 rounded down, exact for 0 <= x <= 65535.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The current target with its clip area already clamped to it.
struct Target {
  uint32_t* px;
  int w, h;
  int x1, y1, x2, y2;
};

// Keeping only, a blit that keeps samples (keeping) is clipped to the back
// buffer and no other blit gets a target.
bool GetTarget(Target* t, bool keeping = false) {
  if (gKeepOnly && !keeping) return false;
  t->px = BackPixels();
  t->w = kScreenWidth;
  t->h = kScreenHeight;
  if (gTarget != kBackBuffer && !gKeepOnly) {
    PlatImage* img = plat_FindImage(gTarget);
    if (img) {
      plat_TouchImage(img);
      t->px = img->px.data();
      t->w = img->w;
      t->h = img->h;
    } else {
      gTarget = kBackBuffer;  // deleted under us: fall back
    }
  }
  t->x1 = std::clamp(gClipX1, 0, t->w);
  t->y1 = std::clamp(gClipY1, 0, t->h);
  t->x2 = std::clamp(gClipX2, 0, t->w);
  t->y2 = std::clamp(gClipY2, 0, t->h);
  return t->x1 < t->x2 && t->y1 < t->y2;
}

struct Params {
  uint32_t p;
  uint32_t tr, tg, tb;
  uint32_t key;
  int mode;   // the blend mode drawn (alpha at full strength is none)
  bool tint;  // the tint changes the source
};

template <int M, bool Tint>
inline uint32_t Mix(uint32_t d, uint32_t s, const Params& q) {
  uint32_t sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
  if (Tint) {
    sr = Div255(sr * q.tr);
    sg = Div255(sg * q.tg);
    sb = Div255(sb * q.tb);
  }
  if (M == kBlendNone) return (sr << 16) | (sg << 8) | sb;
  uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
  uint32_t r, g, b;
  if (M == kBlendAlpha) {
    uint32_t ip = 255 - q.p;
    r = Div255(sr * q.p + dr * ip);
    g = Div255(sg * q.p + dg * ip);
    b = Div255(sb * q.p + db * ip);
  } else if (M == kBlendAdd) {
    r = std::min<uint32_t>(255, dr + Div255(sr * q.p));
    g = std::min<uint32_t>(255, dg + Div255(sg * q.p));
    b = std::min<uint32_t>(255, db + Div255(sb * q.p));
  } else {
    uint32_t xr = Div255(sr * q.p), xg = Div255(sg * q.p), xb = Div255(sb * q.p);
    r = dr > xr ? dr - xr : 0;
    g = dg > xg ? dg - xg : 0;
    b = db > xb ? db - xb : 0;
  }
  return (r << 16) | (g << 8) | b;
}

#ifdef __SSE2__
// Four pixels at a time in 16-bit lanes; exactly the same results as Mix.
inline __m128i Div255x8(__m128i x) {
  const __m128i one = _mm_set1_epi16(1);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

template <int M, bool Tint>
inline __m128i MixHalf(__m128i d, __m128i s, __m128i tint, __m128i p, __m128i ip) {
  if (Tint) s = Div255x8(_mm_mullo_epi16(s, tint));
  if (M == kBlendNone) return s;
  if (M == kBlendAlpha)
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, p), _mm_mullo_epi16(d, ip)));
  return Div255x8(_mm_mullo_epi16(s, p));  // the amount to add or take away
}

template <int M, bool Key, bool Tint>
int BlendRowSse2(uint32_t* d, const uint32_t* s, const uint32_t* k, int n, const Params& q) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  const __m128i key = _mm_set1_epi32(static_cast<int>(q.key));
  const __m128i tint = _mm_setr_epi16(q.tb, q.tg, q.tr, 0, q.tb, q.tg, q.tr, 0);
  const __m128i p = _mm_set1_epi16(static_cast<short>(q.p));
  const __m128i ip = _mm_set1_epi16(static_cast<short>(255 - q.p));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo =
        MixHalf<M, Tint>(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), tint, p, ip);
    const __m128i hi =
        MixHalf<M, Tint>(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), tint, p, ip);
    __m128i out = _mm_packus_epi16(lo, hi);
    if (M == kBlendAdd) out = _mm_adds_epu8(dv, out);
    if (M == kBlendSub) out = _mm_subs_epu8(dv, out);
    out = _mm_and_si128(out, rgb);
    if (Key) {
      const __m128i kv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + i));
      const __m128i hit = _mm_cmpeq_epi32(kv, key);
      out = _mm_or_si128(_mm_and_si128(hit, dv), _mm_andnot_si128(hit, out));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TARNVEIL_AVX2 1
// Eight pixels at a time, on processors that have AVX2: the same lane
// arithmetic as the SSE2 rows (unpack and pack work within each 128-bit
// half), so the same results.
#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Div255x16(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

template <int M, bool Tint>
AVX2_FN inline __m256i MixHalfAvx2(__m256i d, __m256i s, __m256i tint, __m256i p, __m256i ip) {
  if (Tint) s = Div255x16(_mm256_mullo_epi16(s, tint));
  if (M == kBlendNone) return s;
  if (M == kBlendAlpha)
    return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, p), _mm256_mullo_epi16(d, ip)));
  return Div255x16(_mm256_mullo_epi16(s, p));
}

// Eight pixels sv over dv (kv their key pixels).
template <int M, bool Key, bool Tint>
AVX2_FN inline __m256i BlendEightAvx2(__m256i dv, __m256i sv, __m256i kv, const Params& q) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i tint = _mm256_setr_epi16(q.tb, q.tg, q.tr, 0, q.tb, q.tg, q.tr, 0, q.tb, q.tg, q.tr,
                                         0, q.tb, q.tg, q.tr, 0);
  const __m256i p = _mm256_set1_epi16(static_cast<short>(q.p));
  const __m256i ip = _mm256_set1_epi16(static_cast<short>(255 - q.p));
  __m256i out;
  if ((M == kBlendAdd || M == kBlendSub) && _mm256_testz_si256(sv, rgb)) {
    // Eight black source pixels add or take away nothing (tinted too).
    out = _mm256_and_si256(dv, rgb);
  } else {
    const __m256i lo = MixHalfAvx2<M, Tint>(_mm256_unpacklo_epi8(dv, zero),
                                            _mm256_unpacklo_epi8(sv, zero), tint, p, ip);
    const __m256i hi = MixHalfAvx2<M, Tint>(_mm256_unpackhi_epi8(dv, zero),
                                            _mm256_unpackhi_epi8(sv, zero), tint, p, ip);
    out = _mm256_packus_epi16(lo, hi);
    if (M == kBlendAdd) out = _mm256_adds_epu8(dv, out);
    if (M == kBlendSub) out = _mm256_subs_epu8(dv, out);
    out = _mm256_and_si256(out, rgb);
  }
  if (Key) {
    const __m256i hit = _mm256_cmpeq_epi32(kv, _mm256_set1_epi32(static_cast<int>(q.key)));
    out = _mm256_blendv_epi8(out, dv, hit);
  }
  return out;
}

// The last n (1 to 7) pixels, through masked loads and stores: the lanes
// past n read as 0 and are never written.
template <int M, bool Key, bool Tint>
AVX2_FN void BlendTailAvx2(uint32_t* d, const uint32_t* s, const uint32_t* k, int n,
                           const Params& q) {
  const __m256i mask =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask);
  const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), mask);
  const __m256i kv = Key ? _mm256_maskload_epi32(reinterpret_cast<const int*>(k), mask) : sv;
  _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask,
                         BlendEightAvx2<M, Key, Tint>(dv, sv, kv, q));
}

template <int M, bool Key, bool Tint>
AVX2_FN int BlendRowAvx2(uint32_t* d, const uint32_t* s, const uint32_t* k, int n,
                         const Params& q) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i kv = Key ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + i)) : sv;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        BlendEightAvx2<M, Key, Tint>(dv, sv, kv, q));
  }
  return i;
}

// Rows drawn again and again from one source row (a sprite stretched or
// scaled up): under none (tinted), add and subtract, what a source pixel
// gives (its tinted colour; the amount it adds or takes away) does not
// depend on the target, so it is worked out once per source row, the same
// lane arithmetic as BlendEightAvx2, and each target row then only takes
// it, adds it or takes it away (saturating); the key skips as before.
template <int M, bool Tint>
AVX2_FN inline __m256i PrepareEightAvx2(__m256i sv, __m256i tint, __m256i p) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = MixHalfAvx2<M, Tint>(zero, _mm256_unpacklo_epi8(sv, zero), tint, p, zero);
  const __m256i hi = MixHalfAvx2<M, Tint>(zero, _mm256_unpackhi_epi8(sv, zero), tint, p, zero);
  return _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00FFFFFF));
}

template <int M, bool Tint>
AVX2_FN void PrepareRowAvx2(uint32_t* out, const uint32_t* s, int n, const Params& q) {
  const __m256i tint = _mm256_setr_epi16(q.tb, q.tg, q.tr, 0, q.tb, q.tg, q.tr, 0, q.tb, q.tg, q.tr,
                                         0, q.tb, q.tg, q.tr, 0);
  const __m256i p = _mm256_set1_epi16(static_cast<short>(q.p));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        PrepareEightAvx2<M, Tint>(sv, tint, p));
  }
  if (i < n) {
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), mask,
                           PrepareEightAvx2<M, Tint>(sv, tint, p));
  }
}

// n prepared pixels a onto d (k the key pixels, as for BlendRow).
template <int M, bool Key>
AVX2_FN inline __m256i ApplyEightAvx2(__m256i dv, __m256i av, __m256i kv, const Params& q) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  __m256i out = av;
  if (M == kBlendAdd) out = _mm256_and_si256(_mm256_adds_epu8(dv, av), rgb);
  if (M == kBlendSub) out = _mm256_and_si256(_mm256_subs_epu8(dv, av), rgb);
  if (Key) {
    const __m256i hit = _mm256_cmpeq_epi32(kv, _mm256_set1_epi32(static_cast<int>(q.key)));
    out = _mm256_blendv_epi8(out, dv, hit);
  }
  return out;
}

template <int M, bool Key>
AVX2_FN void ApplyRowAvx2(uint32_t* __restrict d, const uint32_t* __restrict a, const uint32_t* k,
                          int n, const Params& q) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i kv = Key ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + i)) : av;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), ApplyEightAvx2<M, Key>(dv, av, kv, q));
  }
  if (i < n) {
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    const __m256i av = _mm256_maskload_epi32(reinterpret_cast<const int*>(a + i), mask);
    const __m256i kv = Key ? _mm256_maskload_epi32(reinterpret_cast<const int*>(k + i), mask) : av;
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask,
                           ApplyEightAvx2<M, Key>(dv, av, kv, q));
  }
}

const bool gHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// out[m] = row[cols[m]] for the n columns.
void GatherRow(uint32_t* out, const uint32_t* row, const int32_t* cols, int n) {
  for (int m = 0; m < n; ++m) out[m] = row[cols[m]];
}

// [*lo, *hi) of s narrowed to its first and last pixel that is not black
// (all 32 bits 0): under the additive and subtractive modes the black ones
// outside change nothing, tinted or not.
void TrimBlackSpan(const uint32_t* s, int* lo, int* hi) {
  while (*lo < *hi && s[*lo] == 0) ++*lo;
  while (*hi > *lo && s[*hi - 1] == 0) --*hi;
}

// The longest run [*g1, *g2) of black pixels inside s[lo, hi), when it is at
// least 4 long: a row with a black middle is blended as two pieces.
bool LongestBlackRun(const uint32_t* s, int lo, int hi, int* g1, int* g2) {
  int best = 3;
  for (int x = lo; x < hi;) {
    if (s[x] != 0) {
      ++x;
      continue;
    }
    int end = x + 1;
    while (end < hi && s[end] == 0) ++end;
    if (end - x > best) {
      best = end - x;
      *g1 = x;
      *g2 = end;
    }
    x = end;
  }
  return best > 3;
}

// Whether black source pixels are skipped: the mode adds or takes away.
bool BlackChangesNothing() { return gShortcuts && (gMode == kBlendAdd || gMode == kBlendSub); }

// Blends n source pixels s onto d. With Key, pixel i is skipped when k[i]
// is the colour key (k is s itself, or a tinted copy's source pixels).
template <int M, bool Key, bool Tint>
void BlendRow(uint32_t* __restrict d, const uint32_t* __restrict s, const uint32_t* k, int n,
              const Params& q) {
  if (M == kBlendNone && !Key && !Tint) {
    std::memcpy(d, s, sizeof(uint32_t) * n);
    return;
  }
  int i = 0;
#ifdef TARNVEIL_AVX2
  if (gHasAvx2) {
    i = BlendRowAvx2<M, Key, Tint>(d, s, k, n, q);
    // Each lane is worked alone, so the masked-off ones change nothing.
    if (i < n) BlendTailAvx2<M, Key, Tint>(d + i, s + i, k + i, n - i, q);
    return;
  }
#endif
#ifdef __SSE2__
  i = BlendRowSse2<M, Key, Tint>(d, s, k, n, q);
#endif
  for (; i < n; ++i) {
    uint32_t sv = s[i];
    uint32_t dv = d[i];
    uint32_t out = Mix<M, Tint>(dv, sv, q);
    if (Key) out = k[i] == q.key ? dv : out;
    d[i] = out;
  }
}

using RowFn = void (*)(uint32_t*, const uint32_t*, const uint32_t*, int, const Params&);

template <int M>
RowFn PickForMode(bool key, bool tint) {
  if (key) return tint ? BlendRow<M, true, true> : BlendRow<M, true, false>;
  return tint ? BlendRow<M, false, true> : BlendRow<M, false, false>;
}

// The row function and its parameters for an image call under the current
// state; nullptr when the call can draw nothing (strength 0).
RowFn PickRow(int transparent, Params* q, bool tinted) {
  q->p = static_cast<uint32_t>(gParam);
  q->tr = tinted ? gTintR : 255;
  q->tg = tinted ? gTintG : 255;
  q->tb = tinted ? gTintB : 255;
  q->key = gKey;
  int mode = gMode;
  if (mode == kBlendAlpha && q->p == 255) mode = kBlendNone;
  if (mode != kBlendNone && q->p == 0) return nullptr;
  bool tint = q->tr != 255 || q->tg != 255 || q->tb != 255;
  bool key = transparent != 0;
  q->mode = mode;
  q->tint = tint;
  switch (mode) {
    case kBlendAlpha:
      return PickForMode<kBlendAlpha>(key, tint);
    case kBlendAdd:
      return PickForMode<kBlendAdd>(key, tint);
    case kBlendSub:
      return PickForMode<kBlendSub>(key, tint);
    default:
      return PickForMode<kBlendNone>(key, tint);
  }
}

constexpr int kChunk = 1024;  // pixels gathered per step of the scaled paths

// A source row prepared once (PrepareRowAvx2) and drawn onto many target
// rows (ApplyRowAvx2); both nullptr where it would not pay or give the same
// pixels (alpha, untinted none, no AVX2).
struct PreparedRows {
  void (*prepare)(uint32_t*, const uint32_t*, int, const Params&) = nullptr;
  RowFn apply = nullptr;
};

template <int M>
PreparedRows PickPreparedForMode(bool key, bool tint) {
  PreparedRows r;
#ifdef TARNVEIL_AVX2
  r.prepare = tint ? PrepareRowAvx2<M, true> : PrepareRowAvx2<M, false>;
  r.apply = key ? ApplyRowAvx2<M, true> : ApplyRowAvx2<M, false>;
#else
  (void)key;
  (void)tint;
#endif
  return r;
}

// For a call whose row function PickRow gave with q; transparent as given to it.
PreparedRows PickPrepared(const Params& q, int transparent) {
#ifdef TARNVEIL_AVX2
  if (!gShortcuts || !gHasAvx2) return {};
  const bool key = transparent != 0;
  if (q.mode == kBlendAdd) return PickPreparedForMode<kBlendAdd>(key, q.tint);
  if (q.mode == kBlendSub) return PickPreparedForMode<kBlendSub>(key, q.tint);
  if (q.mode == kBlendNone && q.tint) return PickPreparedForMode<kBlendNone>(key, true);
#else
  (void)q;
  (void)transparent;
#endif
  return {};
}

// d[0..n) = c, sixteen bytes at a time.
void FillPixels(uint32_t* d, int n, uint32_t c) {
  if (c == 0) {
    std::memset(d, 0, sizeof(uint32_t) * n);
    return;
  }
  int i = 0;
#ifdef __SSE2__
  const __m128i v = _mm_set1_epi32(static_cast<int>(c));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
#endif
  for (; i < n; ++i) d[i] = c;
}

// Fills one solid span of the target with colour c under the blend mode
// (untinted, no colour key).
void FillSpan(uint32_t* d, int n, uint32_t c, RowFn fn, const Params& q) {
  if (fn == BlendRow<kBlendNone, false, false>) {
    FillPixels(d, n, c);
    return;
  }
  uint32_t buf[kChunk];
  int fill = std::min(n, kChunk);
  for (int i = 0; i < fill; ++i) buf[i] = c;
  while (n > 0) {
    int k = std::min(n, kChunk);
    fn(d, buf, buf, k, q);
    d += k;
    n -= k;
  }
}

// First k in [lo, hi] at which pred (false, then true for good) holds; hi
// when it never does. Starts from an estimate and settles it exactly.
template <typename Pred>
[[gnu::always_inline]] inline int64_t FirstTrue(Pred pred, double estimate, int64_t lo,
                                                int64_t hi) {
  int64_t k = !(estimate > lo) ? lo : estimate >= hi ? hi : static_cast<int64_t>(estimate);
  while (k > lo && pred(k - 1)) --k;
  while (k < hi && !pred(k)) ++k;
  return k;
}

// Narrows [lo, hi) to the k for which 0 <= a + k * d < lim (invD = 1.0 / d).
// Inlined: a turned blit narrows each of its rows several times.
[[gnu::always_inline]] inline void NarrowSpan(int64_t a, int64_t d, double invD, int64_t lim,
                                              int64_t* lo, int64_t* hi) {
  if (*lo >= *hi) return;
  if (d == 0) {
    if (a < 0 || a >= lim) *hi = *lo;
    return;
  }
  auto aboveZero = [a, d](int64_t k) { return a + k * d >= 0; };
  auto belowLim = [a, d, lim](int64_t k) { return a + k * d < lim; };
  const double atZero = -static_cast<double>(a) * invD;
  const double atLim = static_cast<double>(lim - a) * invD;
  if (d > 0) {
    *lo = FirstTrue(aboveZero, atZero, *lo, *hi);
    *hi = FirstTrue([&](int64_t k) { return !belowLim(k); }, atLim, *lo, *hi);
  } else {
    *lo = FirstTrue(belowLim, atLim, *lo, *hi);
    *hi = FirstTrue([&](int64_t k) { return !aboveZero(k); }, atZero, *lo, *hi);
  }
}

}  // namespace

uint32_t* plat_BackBuffer() { return BackPixels(); }

void plat_SetRenderShortcuts(bool on) { gShortcuts = on; }
void SetKeepOnlyDrawing(int on) { gKeepOnly = on != 0; }
uint32_t* GetBackBufferPixels() { return BackPixels(); }

uint32_t MakeColor(int r, int g, int b) {
  return (static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16) |
         (static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8) |
         static_cast<uint32_t>(std::clamp(b, 0, 255));
}

void SetTransparentColor(int r, int g, int b) { gKey = MakeColor(r, g, b); }

uint32_t GetTransparentColor() { return gKey; }

int SelectDrawTarget(int image) {
  if (image != kBackBuffer && !plat_FindImage(image)) return -1;
  gTarget = image;
  return ResetClipArea();
}

int SetClipArea(int x1, int y1, int x2, int y2) {
  gClipX1 = x1;
  gClipY1 = y1;
  gClipX2 = x2;
  gClipY2 = y2;
  return 0;
}

int ResetClipArea() {
  int w = kScreenWidth, h = kScreenHeight;
  if (gTarget != kBackBuffer) {
    if (PlatImage* img = plat_FindImage(gTarget)) {
      w = img->w;
      h = img->h;
    }
  }
  return SetClipArea(0, 0, w, h);
}

int SetDrawBlendMode(int mode, int param) {
  if (mode < kBlendNone || mode > kBlendSub) return -1;
  gMode = mode;
  gParam = std::clamp(param, 0, 255);
  return 0;
}

int SetDrawBrightness(int r, int g, int b) {
  gTintR = std::clamp(r, 0, 255);
  gTintG = std::clamp(g, 0, 255);
  gTintB = std::clamp(b, 0, 255);
  return 0;
}

int GetDrawTarget() { return gTarget; }

void GetClipArea(int* x1, int* y1, int* x2, int* y2) {
  if (x1) *x1 = gClipX1;
  if (y1) *y1 = gClipY1;
  if (x2) *x2 = gClipX2;
  if (y2) *y2 = gClipY2;
}

void GetDrawBrightness(int* r, int* g, int* b) {
  if (r) *r = gTintR;
  if (g) *g = gTintG;
  if (b) *b = gTintB;
}

void plat_OnImageDeleted(int handle) {
  if (gTarget == handle) {
    gTarget = kBackBuffer;
    ResetClipArea();
  }
}

void plat_ResetRenderState() {
  gTarget = kBackBuffer;
  ResetClipArea();
  gMode = kBlendNone;
  gParam = 255;
  gTintR = gTintG = gTintB = 255;
  gKey = 0;
}

void plat_ResetRenderer() {
  ClearScaledParts();
  ClearStretchedRows();
  ClearTurnedParts();
  plat_ResetText();
  plat_ResetImages();
  plat_ResetRenderState();
  ClearStaticBytes(BackPixels(), kBackBytes);
}

// ---------------------------------------------------------------- image blits

int BlitImageRegion(int x, int y, int srcX, int srcY, int w, int h, int image, int transparent,
                    int mirror) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return -1;
  Target t;
  if (w <= 0 || h <= 0 || !GetTarget(&t)) return 0;
  // Destination (x + i, y + j) shows source (srcX + i, srcY + j), or
  // (srcX + w - 1 - i, srcY + j) mirrored. Find the i and j that are on both.
  int64_t i0 = std::max<int64_t>(0, int64_t{t.x1} - x);
  int64_t i1 = std::min<int64_t>(w, int64_t{t.x2} - x);
  if (mirror) {
    i0 = std::max<int64_t>(i0, int64_t{srcX} + w - img->w);
    i1 = std::min<int64_t>(i1, int64_t{srcX} + w);
  } else {
    i0 = std::max<int64_t>(i0, -int64_t{srcX});
    i1 = std::min<int64_t>(i1, int64_t{img->w} - srcX);
  }
  int64_t j0 = std::max<int64_t>({0, int64_t{t.y1} - y, -int64_t{srcY}});
  int64_t j1 = std::min<int64_t>({h, int64_t{t.y2} - y, int64_t{img->h} - srcY});
  if (i0 >= i1 || j0 >= j1) return 0;
  Params q;
  RowFn fn = PickRow(transparent, &q, true);
  if (!fn) return 0;
  int n = static_cast<int>(i1 - i0);
  int dx = static_cast<int>(x + i0);
  const bool keyed = !img->keyPx.empty();
  if (fn == BlendRow<kBlendNone, false, false> && !mirror && n == t.w && n == img->w &&
      img->px.data() != t.px) {
    // Whole rows of both, one after the other: a single copy.
    std::memcpy(t.px + (y + j0) * t.w, img->px.data() + (srcY + j0) * img->w,
                sizeof(uint32_t) * n * (j1 - j0));
    return 0;
  }
  for (int64_t j = j0; j < j1; ++j) {
    uint32_t* d = t.px + (y + j) * t.w + dx;
    const uint32_t* srow = img->px.data() + (srcY + j) * img->w;
    const uint32_t* krow = keyed ? img->keyPx.data() + (srcY + j) * img->w : srow;
    if (!mirror && img->px.data() != t.px) {
      fn(d, srow + srcX + i0, krow + srcX + i0, n, q);
    } else if (!mirror) {
      // An image drawn onto itself (never a tinted copy): go through a copy of the row.
      const uint32_t* s = srow + srcX + i0;
      uint32_t buf[kChunk];
      for (int done = 0; done < n;) {
        int k = std::min(n - done, kChunk);
        std::memcpy(buf, s + done, sizeof(uint32_t) * k);
        fn(d + done, buf, buf, k, q);
        done += k;
      }
    } else {
      // Source column of destination i is srcX + w - 1 - i: walk it backwards.
      int64_t sc = int64_t{srcX} + w - 1 - i0;
      uint32_t buf[kChunk], kbuf[kChunk];
      for (int done = 0; done < n;) {
        int k = std::min(n - done, kChunk);
        for (int m = 0; m < k; ++m) buf[m] = srow[sc - done - m];
        if (keyed) {
          for (int m = 0; m < k; ++m) kbuf[m] = krow[sc - done - m];
        }
        fn(d + done, buf, keyed ? kbuf : buf, k, q);
        done += k;
      }
    }
  }
  return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return -1;
  return BlitImageRegion(x, y, 0, 0, img->w, img->h, image, transparent, 0);
}

namespace {

// The rows of a stretched part, stretched across once: row sy of the part
// at its drawn width w (flipped across when mirrored); kpx holds a tinted
// copy's key pixels the same way (empty otherwise).
struct StretchedRows {
  int w = 0;
  ArenaVector<uint32_t, kArenaStretchedRows> px, kpx;
  ArenaVector<int32_t, kArenaStretchedRows> blo,
      bhi;  // per row, the span of its pixels that are not black
};

struct StretchedRowsKey {
  uint64_t stamp;
  int image, srcX, srcY, srcW, srcH, w;
  bool mirror;
  bool operator==(const StretchedRowsKey& o) const {
    return stamp == o.stamp && image == o.image && srcX == o.srcX && srcY == o.srcY &&
           srcW == o.srcW && srcH == o.srcH && w == o.w && mirror == o.mirror;
  }
};

struct StretchedRowsHash {
  size_t operator()(const StretchedRowsKey& k) const {
    return HashPartKey(k.stamp, {k.image, k.srcX, k.srcY, k.srcW, k.srcH, k.w, k.mirror});
  }
};

// Parts of at most kStretchedArea stretched pixels are kept, at most 256.
constexpr int64_t kStretchedArea = 1 << 16;
KeptParts<StretchedRowsKey, StretchedRows, StretchedRowsHash, 256, 256 * kStretchedArea,
          kArenaStretchedRows>
    gStretchedRows;

// Kept rows prepared for one blend (PrepareRowAvx2 over every row): the
// tinted colours or the amounts added or taken away, with each row's span
// [lo, hi) from its first to its last amount that is not 0 (the whole row
// under none). A glow stacked in layers of a few strengths is prepared once
// per strength.
struct PreparedStretch {
  ArenaVector<uint32_t, kArenaPreparedRows> px, kpx;  // kpx stays empty
  ArenaVector<int32_t, kArenaPreparedRows> lo, hi;
};

struct PreparedStretchKey {
  StretchedRowsKey rows;
  int mode;
  uint32_t p, tr, tg, tb;
  bool operator==(const PreparedStretchKey& o) const {
    return rows == o.rows && mode == o.mode && p == o.p && tr == o.tr && tg == o.tg && tb == o.tb;
  }
};

struct PreparedStretchHash {
  size_t operator()(const PreparedStretchKey& k) const {
    return StretchedRowsHash()(k.rows) ^
           HashPartKey(k.p, {k.mode, k.tr, k.tg, k.tb}) * 0x9E3779B97F4A7C15ull;
  }
};

KeptParts<PreparedStretchKey, PreparedStretch, PreparedStretchHash, 128, size_t{1} << 22,
          kArenaPreparedRows>
    gPreparedStretches;

void ClearStretchedRows() {
  gStretchedRows.Clear();
  gPreparedStretches.Clear();
}

// The rows of img's part (srcX, srcY, srcW, srcH) stretched to width w;
// nullptr when too large to keep.
const StretchedRows* FindStretchedRows(const PlatImage* img, int image, int srcX, int srcY,
                                       int srcW, int srcH, int64_t w, bool mirror) {
  if (w > kChunk || int64_t{srcH} * w > kStretchedArea) return nullptr;
  const StretchedRowsKey key{img->stamp,          image, srcX, srcY, srcW, srcH,
                             static_cast<int>(w), mirror};
  bool room = false;
  if (const StretchedRows* kept = gStretchedRows.Find(key, &room)) return kept;
  if (!room) return nullptr;
  StretchedRows rows;
  rows.w = static_cast<int>(w);
  int32_t cols[kChunk];
  for (int64_t i = 0; i < w; ++i) {
    const int64_t sx = ((2 * i + 1) * srcW) / (2 * w);
    cols[i] = static_cast<int32_t>(mirror ? srcW - 1 - sx : sx);
  }
  const bool keyed = !img->keyPx.empty();
  rows.px.resize(static_cast<size_t>(srcH) * w);
  if (keyed) rows.kpx.resize(rows.px.size());
  rows.blo.assign(srcH, 0);
  rows.bhi.assign(srcH, rows.w);
  for (int sy = 0; sy < srcH; ++sy) {
    const int64_t rowAt = (int64_t{srcY} + sy) * img->w + srcX;
    GatherRow(rows.px.data() + sy * w, img->px.data() + rowAt, cols, rows.w);
    if (keyed) GatherRow(rows.kpx.data() + sy * w, img->keyPx.data() + rowAt, cols, rows.w);
    TrimBlackSpan(rows.px.data() + sy * w, &rows.blo[sy], &rows.bhi[sy]);
  }
  return &gStretchedRows.Keep(key, std::move(rows));
}

// The kept rows (found for key) prepared by pre under q; nullptr when there
// is no room.
const PreparedStretch* FindPreparedStretch(const StretchedRows& rows, const StretchedRowsKey& key,
                                           const PreparedRows& pre, const Params& q) {
  const PreparedStretchKey pkey{key, q.mode, q.p, q.tr, q.tg, q.tb};
  bool room = false;
  if (const PreparedStretch* kept = gPreparedStretches.Find(pkey, &room)) return kept;
  if (!room) return nullptr;
  PreparedStretch part;
  const int w = rows.w;
  const int h = static_cast<int>(rows.blo.size());
  part.px.resize(rows.px.size());
  part.lo.assign(h, 0);
  part.hi.assign(h, w);
  const bool trim = q.mode != kBlendNone;
  for (int sy = 0; sy < h; ++sy) {
    const size_t at = static_cast<size_t>(sy) * w;
    pre.prepare(part.px.data() + at, rows.px.data() + at, w, q);
    if (trim) TrimBlackSpan(part.px.data() + at, &part.lo[sy], &part.hi[sy]);
  }
  return &gPreparedStretches.Keep(pkey, std::move(part));
}

}  // namespace

int BlitImageStretched(int x1, int y1, int x2, int y2, int image, int transparent, int flip) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return -1;
  return BlitImagePartStretched(x1, y1, x2, y2, 0, 0, img->w, img->h, image, transparent, flip);
}

int BlitImagePartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int srcW, int srcH,
                           int image, int transparent, int flip) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return -1;
  if (srcW <= 0 || srcH <= 0 || srcX < 0 || srcY < 0 || srcX > img->w - srcW ||
      srcY > img->h - srcH) {
    return -1;
  }
  Target t;
  int64_t dw = int64_t{x2} - x1, dh = int64_t{y2} - y1;
  if (dw <= 0 || dh <= 0 || !GetTarget(&t, true)) return 0;
  int64_t i0 = std::max<int64_t>(0, int64_t{t.x1} - x1),
          i1 = std::min<int64_t>(dw, int64_t{t.x2} - x1);
  int64_t j0 = std::max<int64_t>(0, int64_t{t.y1} - y1),
          j1 = std::min<int64_t>(dh, int64_t{t.y2} - y1);
  if (i0 >= i1 || j0 >= j1) return 0;
  Params q;
  RowFn fn = PickRow(transparent, &q, true);
  if (!fn) return 0;
  const int64_t sw = srcW, sh = srcH;
  const bool keyed = transparent && !img->keyPx.empty();
  // Nearest sampling at pixel centres: source index floor((2i + 1) * s / (2d)).
  const int64_t stepNum = 2 * sw, den = 2 * dw;
  const int64_t stepQ = stepNum / den, stepR = stepNum % den;
  int n = static_cast<int>(i1 - i0);
  if (img->px.data() != t.px && gShortcuts) {
    if (const StretchedRows* rows =
            FindStretchedRows(img, image, srcX, srcY, srcW, srcH, dw, (flip & 1) != 0)) {
      const auto& kpx = keyed ? rows->kpx : rows->px;
      const bool trim = BlackChangesNothing();
      const PreparedRows pre = PickPrepared(q, transparent);
      const StretchedRowsKey key{img->stamp,           image,          srcX, srcY, srcW, srcH,
                                 static_cast<int>(dw), (flip & 1) != 0};
      const PreparedStretch* part = pre.prepare ? FindPreparedStretch(*rows, key, pre, q) : nullptr;
      if (gKeepOnly) return 0;
      if (part) {
        for (int64_t j = j0; j < j1; ++j) {
          int64_t sy = ((2 * j + 1) * sh) / (2 * dh);
          if (flip & 2) sy = sh - 1 - sy;
          const int64_t left = std::max<int64_t>(i0, part->lo[sy]);
          const int64_t right = std::min<int64_t>(i1, part->hi[sy]);
          if (left >= right) continue;
          const int64_t at = sy * rows->w + left;
          pre.apply(t.px + (y1 + j) * t.w + (x1 + left), part->px.data() + at, kpx.data() + at,
                    static_cast<int>(right - left), q);
        }
        return 0;
      }
      uint32_t prepared[kChunk];
      int64_t preparedRow = -1;
      for (int64_t j = j0; j < j1; ++j) {
        int64_t sy = ((2 * j + 1) * sh) / (2 * dh);
        if (flip & 2) sy = sh - 1 - sy;
        int64_t left = i0, right = i1;
        if (trim) {
          left = std::max<int64_t>(left, rows->blo[sy]);
          right = std::min<int64_t>(right, rows->bhi[sy]);
          if (left >= right) continue;
        }
        const int64_t at = sy * rows->w + left;
        uint32_t* d = t.px + (y1 + j) * t.w + (x1 + left);
        const int k = static_cast<int>(right - left);
        if (pre.prepare && dh > sh) {  // each source row drawn onto several
          if (sy != preparedRow) {     // left and right follow from sy
            pre.prepare(prepared, rows->px.data() + at, k, q);
            preparedRow = sy;
          }
          pre.apply(d, prepared, kpx.data() + at, k, q);
        } else {
          fn(d, rows->px.data() + at, kpx.data() + at, k, q);
        }
      }
      return 0;
    }
  }
  if (gKeepOnly) return 0;
  if (n <= kChunk && img->px.data() != t.px) {
    // One row's source columns, the same for every row; a row that samples
    // the same source row as the last one reuses its pixels.
    int32_t cols[kChunk];
    int64_t num = (2 * i0 + 1) * sw;
    int64_t sx = num / den, rem = num % den;
    for (int m = 0; m < n; ++m) {
      cols[m] = static_cast<int32_t>((flip & 1) ? sw - 1 - sx : sx);
      sx += stepQ;
      rem += stepR;
      if (rem >= den) {
        rem -= den;
        ++sx;
      }
    }
    uint32_t buf[kChunk], kbuf[kChunk];
    int64_t lastRow = -1;
    const bool trim = BlackChangesNothing();
    const PreparedRows pre = dh > sh ? PickPrepared(q, transparent) : PreparedRows{};
    uint32_t prepared[kChunk];
    // The row's pieces [pLo, pHi): one, or two around the target columns
    // that sample the source row's longest black run (a ring's middle).
    int pLo[2] = {0, 0}, pHi[2] = {n, 0}, pieces = 1;
    for (int64_t j = j0; j < j1; ++j) {
      int64_t sy = ((2 * j + 1) * sh) / (2 * dh);
      if (flip & 2) sy = sh - 1 - sy;
      if (sy != lastRow) {
        const int64_t rowAt = (srcY + sy) * int64_t{img->w} + srcX;
        const uint32_t* srow = img->px.data() + rowAt;
        lastRow = sy;
        int lo = 0, hi = n;
        pieces = 1;
        if (trim) {
          // Only the columns from the source row's first to its last pixel
          // that is not black: one run of the target row, the columns
          // running one way.
          int slo = 0, shi = srcW;
          TrimBlackSpan(srow, &slo, &shi);
          auto firstWhere = [&](auto pred) {
            return static_cast<int>(std::partition_point(cols, cols + n, pred) - cols);
          };
          if (slo >= shi) {
            hi = 0;
          } else if (flip & 1) {
            lo = firstWhere([shi](int32_t c) { return c >= shi; });
            hi = firstWhere([slo](int32_t c) { return c >= slo; });
          } else {
            lo = firstWhere([slo](int32_t c) { return c < slo; });
            hi = firstWhere([shi](int32_t c) { return c < shi; });
          }
          int g1 = 0, g2 = 0;
          if (lo < hi && LongestBlackRun(srow, slo, shi, &g1, &g2)) {
            int glo, ghi;
            if (flip & 1) {
              glo = firstWhere([g2](int32_t c) { return c >= g2; });
              ghi = firstWhere([g1](int32_t c) { return c >= g1; });
            } else {
              glo = firstWhere([g1](int32_t c) { return c < g1; });
              ghi = firstWhere([g2](int32_t c) { return c < g2; });
            }
            glo = std::clamp(glo, lo, hi);
            ghi = std::clamp(ghi, glo, hi);
            if (glo < ghi) {
              pLo[1] = ghi;
              pHi[1] = hi;
              hi = glo;
              pieces = 2;
            }
          }
        }
        pLo[0] = lo;
        pHi[0] = hi;
        for (int p = 0; p < pieces; ++p) {
          int& a = pLo[p];
          int& b = pHi[p];
          if (a >= b) continue;
          GatherRow(buf + a, srow, cols + a, b - a);
          if (keyed) GatherRow(kbuf + a, img->keyPx.data() + rowAt, cols + a, b - a);
          if (trim) TrimBlackSpan(buf, &a, &b);
          if (pre.prepare && a < b) pre.prepare(prepared + a, buf + a, b - a, q);
        }
      }
      for (int p = 0; p < pieces; ++p) {
        const int a = pLo[p], b = pHi[p];
        if (a >= b) continue;
        uint32_t* d = t.px + (y1 + j) * t.w + (x1 + i0 + a);
        if (pre.prepare) {
          pre.apply(d, prepared + a, (keyed ? kbuf : buf) + a, b - a, q);
        } else {
          fn(d, buf + a, (keyed ? kbuf : buf) + a, b - a, q);
        }
      }
    }
    return 0;
  }
  for (int64_t j = j0; j < j1; ++j) {
    int64_t sy = ((2 * j + 1) * sh) / (2 * dh);
    if (flip & 2) sy = sh - 1 - sy;
    const int64_t rowAt = (srcY + sy) * int64_t{img->w} + srcX;
    const uint32_t* srow = img->px.data() + rowAt;
    const uint32_t* krow = keyed ? img->keyPx.data() + rowAt : srow;
    uint32_t* d = t.px + (y1 + j) * t.w + (x1 + i0);
    int64_t num = (2 * i0 + 1) * sw;
    int64_t sx = num / den, rem = num % den;
    uint32_t buf[kChunk], kbuf[kChunk];
    for (int done = 0; done < n;) {
      int k = std::min(n - done, kChunk);
      for (int m = 0; m < k; ++m) {
        int64_t at = (flip & 1) ? sw - 1 - sx : sx;
        buf[m] = srow[at];
        if (keyed) kbuf[m] = krow[at];
        sx += stepQ;
        rem += stepR;
        if (rem >= den) {
          rem -= den;
          ++sx;
        }
      }
      fn(d + done, buf, keyed ? kbuf : buf, k, q);
      done += k;
    }
  }
  return 0;
}

int BlitImageRotated(int cx, int cy, double scale, double angle, int image, int transparent,
                     int mirror) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return -1;
  return BlitImagePartRotated(cx, cy, scale, angle, 0, 0, img->w, img->h, image, transparent,
                              mirror);
}

namespace {

// The pixels an upright scaled blit shows, sampled from its source once: a
// rectangle placed at (x, y) from the centre; kpx holds the sampled key
// pixels of a tinted copy (empty otherwise).
struct ScaledPart {
  int x = 0, y = 0, w = 0, h = 0;
  ArenaVector<uint32_t, kArenaScaledParts> px, kpx;
};

struct ScaledPartKey {
  uint64_t stamp;
  int image, srcX, srcY, srcW, srcH;
  int64_t uxs, vys;
  bool mirror;
  bool operator==(const ScaledPartKey& o) const {
    return stamp == o.stamp && image == o.image && srcX == o.srcX && srcY == o.srcY &&
           srcW == o.srcW && srcH == o.srcH && uxs == o.uxs && vys == o.vys && mirror == o.mirror;
  }
};

struct ScaledPartHash {
  size_t operator()(const ScaledPartKey& k) const {
    return HashPartKey(k.stamp, {k.image, k.srcX, k.srcY, k.srcW, k.srcH, k.uxs, k.vys, k.mirror});
  }
};

// Sampled parts, by source and steps. Only parts of at most kScaledPartArea
// pixels are kept, at most 1024.
constexpr int64_t kScaledPartArea = 64 * 64;
KeptParts<ScaledPartKey, ScaledPart, ScaledPartHash, 1024, 1024 * kScaledPartArea,
          kArenaScaledParts>
    gScaledParts;

void ClearScaledParts() { gScaledParts.Clear(); }

// The sampled part of an upright blit of img's part (srcX, srcY, srcW,
// srcH) with steps uxs, vys (16.16) and half extents ex, ey; nullptr when it
// shows nothing or is too large to keep.
const ScaledPart* FindScaledPart(const PlatImage* img, int image, int srcX, int srcY, int srcW,
                                 int srcH, int64_t uxs, int64_t vys, bool mirror, double ex,
                                 double ey) {
  // Larger ones are sampled row by row as they are drawn.
  if (4 * ex * ey > static_cast<double>(kScaledPartArea) || uxs == 0 || vys == 0) return nullptr;
  const ScaledPartKey key{img->stamp, image, srcX, srcY, srcW, srcH, uxs, vys, mirror};
  bool room = false;
  if (const ScaledPart* kept = gScaledParts.Find(key, &room)) return kept->w > 0 ? kept : nullptr;
  if (!room) return nullptr;
  // The same sampling as the drawing loop, over the box around a centre at 0.
  const int64_t uLim = int64_t{srcW} << 16, vLim = int64_t{srcH} << 16;
  const int64_t bx1 = static_cast<int64_t>(std::floor(-ex)) - 1;
  const int64_t bx2 = static_cast<int64_t>(std::ceil(ex)) + 1;
  const int64_t by1 = static_cast<int64_t>(std::floor(-ey)) - 1;
  const int64_t by2 = static_cast<int64_t>(std::ceil(ey)) + 1;
  const int64_t u0 = (uLim >> 1) + (((2 * bx1 + 1) * uxs) >> 1);
  int64_t lo = 0, hi = bx2 - bx1;
  NarrowSpan(u0, uxs, 1.0 / static_cast<double>(uxs), uLim, &lo, &hi);
  int64_t top = by2, bottom = by1;
  for (int64_t y = by1; y < by2; ++y) {
    const int64_t v = (vLim >> 1) + (((2 * y + 1) * vys) >> 1);
    if (v < 0 || v >= vLim) continue;
    top = std::min(top, y);
    bottom = y + 1;
  }
  ScaledPart part;
  const int64_t area = (hi - lo) * (bottom - top);
  if (lo < hi && top < bottom) {
    part.x = static_cast<int>(bx1 + lo);
    part.y = static_cast<int>(top);
    part.w = static_cast<int>(hi - lo);
    part.h = static_cast<int>(bottom - top);
    std::vector<int32_t> cols(part.w);
    SampleColumns(cols.data(), part.w, u0 + lo * uxs, uxs, uLim, mirror);
    const bool keyed = !img->keyPx.empty();
    part.px.resize(static_cast<size_t>(area));
    if (keyed) part.kpx.resize(static_cast<size_t>(area));
    const int64_t partAt = int64_t{srcY} * img->w + srcX;
    for (int j = 0; j < part.h; ++j) {
      const int64_t y = top + j;
      const int64_t row = ((vLim >> 1) + (((2 * y + 1) * vys) >> 1)) >> 16;
      GatherRow(part.px.data() + j * part.w, img->px.data() + partAt + row * img->w, cols.data(),
                part.w);
      if (keyed) {
        GatherRow(part.kpx.data() + j * part.w, img->keyPx.data() + partAt + row * img->w,
                  cols.data(), part.w);
      }
    }
  }
  const ScaledPart& kept = gScaledParts.Keep(key, std::move(part));
  return kept.w > 0 ? &kept : nullptr;
}

// The pixels a turned blit shows, sampled from its source once: a box placed
// at (x, y) from the centre, row r showing columns lo[r] to hi[r] (exclusive)
// of its w; kpx holds the sampled key pixels of a tinted copy (empty
// otherwise). What a destination pixel samples depends only on its offset
// from the centre, so the part serves the blit wherever it is drawn.
// Per row, [blo, bhi) holds every sample that is not black, and [klo, khi)
// every key pixel (kpx, or px when there is none) that is not black: what
// lies outside adds or takes away nothing, or is skipped by a black key.
struct TurnedPart {
  int x = 0, y = 0, w = 0, h = 0;
  ArenaVector<int32_t, kArenaTurnedParts> lo, hi, blo, bhi, klo, khi;
  ArenaVector<uint32_t, kArenaTurnedParts> px, kpx;
};

// The columns [*lo, *hi) of row narrowed to its first and last non-black one.
void TrimBlack(const uint32_t* row, int32_t* lo, int32_t* hi) {
  while (*lo < *hi && row[*lo] == 0) ++*lo;
  while (*hi > *lo && row[*hi - 1] == 0) --*hi;
}

struct TurnedPartKey {
  uint64_t stamp;
  int image, srcX, srcY, srcW, srcH;
  int64_t uxs, vxs, uys, vys;
  bool mirror;
  bool operator==(const TurnedPartKey& o) const {
    return stamp == o.stamp && image == o.image && srcX == o.srcX && srcY == o.srcY &&
           srcW == o.srcW && srcH == o.srcH && uxs == o.uxs && vxs == o.vxs && uys == o.uys &&
           vys == o.vys && mirror == o.mirror;
  }
};

struct TurnedPartHash {
  size_t operator()(const TurnedPartKey& k) const {
    return HashPartKey(
        k.stamp, {k.image, k.srcX, k.srcY, k.srcW, k.srcH, k.uxs, k.vxs, k.uys, k.vys, k.mirror});
  }
};

// Turned parts of at most kTurnedPartArea pixels are kept, at most 1024 of
// them holding at most 4M pixels (a busy frame turns a few hundred sprites);
// a part is sampled and kept only the second time it is drawn, so a sprite
// turning a little every frame never pays for keeping it.
constexpr int64_t kTurnedPartArea = 512 * 512;
KeptParts<TurnedPartKey, TurnedPart, TurnedPartHash, 1024, size_t{1} << 22, kArenaTurnedParts>
    gTurnedParts;
// Hashes of parts drawn once, one slot per hash's low bits (a later part
// with the same low bits takes the slot).
std::vector<size_t> gTurnedSeen;
constexpr size_t kTurnedSeenSlots = 1024;
// Pixels of turned parts kept since the last present: a frame keeps parts
// up to kTurnedKeptPerFrame pixels (or its first part whatever its size);
// the rest are walked as on their first drawing and kept in later frames,
// so an art's first showing spreads the sampling over its frames.
constexpr int64_t kTurnedKeptPerFrame = int64_t{1} << 17;
int64_t gTurnedKeptThisFrame = 0;

// Where a source part's pixels that are not black lie: columns [c1, c2],
// rows [r1, r2], column + row in [s1, s2], column - row in [d1, d2] (an
// octagon round a glow's disc); any is false when every pixel is black.
struct NonBlackHull {
  bool any = false;
  int c1 = 0, c2 = 0, r1 = 0, r2 = 0, s1 = 0, s2 = 0, d1 = 0, d2 = 0;
};

struct HullKey {
  uint64_t stamp;
  int image, srcX, srcY, srcW, srcH;
  bool keyPixels;  // of the key pixels (a tinted copy's source) instead
  bool operator==(const HullKey& o) const {
    return stamp == o.stamp && image == o.image && srcX == o.srcX && srcY == o.srcY &&
           srcW == o.srcW && srcH == o.srcH && keyPixels == o.keyPixels;
  }
};

struct HullHash {
  size_t operator()(const HullKey& k) const {
    return HashPartKey(k.stamp, {k.image, k.srcX, k.srcY, k.srcW, k.srcH, k.keyPixels});
  }
};

std::unordered_map<HullKey, NonBlackHull, HullHash> gHulls;

// n samples of a turned row from (u, v) in steps (ustep, vstep), 16.16, of
// a source sw pixels wide: src's into out and, when keyed, the key image's
// into kout.
[[gnu::always_inline]] inline void SampleTurnedRun(const uint32_t* src, const uint32_t* ksrc,
                                                   bool keyed, int64_t sw, int64_t u, int64_t v,
                                                   int64_t ustep, int64_t vstep, int64_t n,
                                                   uint32_t* out, uint32_t* kout) {
  if (keyed) {
    for (int64_t m = 0; m < n; ++m, u += ustep, v += vstep) {
      const int64_t i = (v >> 16) * sw + (u >> 16);
      out[m] = src[i];
      kout[m] = ksrc[i];
    }
  } else {
    for (int64_t m = 0; m < n; ++m, u += ustep, v += vstep)
      out[m] = src[(v >> 16) * sw + (u >> 16)];
  }
}

// The samples of the last turned blit walked as drawn (black samples
// skipped, below), row by row, for the same blit drawn again straight after
// it (a tinted sprite's second pass): what a pixel samples depends only on
// the key, the centre and the drawing box, so its rows are blended again
// without walking the source. Walks of more than kWalkedSamples samples or
// kWalkedRows rows are not kept. The room is written on the first walk.
struct WalkedBox {
  int cx, cy, x0, xEnd, yStart, yEnd;
  bool byKey, keyed;
  bool operator==(const WalkedBox& o) const {
    return cx == o.cx && cy == o.cy && x0 == o.x0 && xEnd == o.xEnd && yStart == o.yStart &&
           yEnd == o.yEnd && byKey == o.byKey && keyed == o.keyed;
  }
};

struct WalkedRow {
  int32_t y, first, n;  // first: past the box's left edge
  uint32_t at;          // of the row's samples
};

constexpr size_t kWalkedSamples = size_t{1} << 14;
constexpr size_t kWalkedRows = 1024;

struct WalkedBlit {
  bool whole = false;  // every row of the walk is here
  TurnedPartKey key{};
  WalkedBox box{};
  size_t rows = 0, used = 0;
  std::vector<WalkedRow> row;
  std::vector<uint32_t> px, kpx;

  void Prepare() {
    if (px.empty()) {
      row.assign(kWalkedRows, WalkedRow{});
      px.assign(kWalkedSamples, 0);
      kpx.assign(kWalkedSamples, 0);
    }
  }
  void Forget() { whole = false; }
  void Begin(const TurnedPartKey& k, const WalkedBox& b) {
    Prepare();
    key = k;
    box = b;
    rows = used = 0;
    whole = true;
  }
  bool Matches(const TurnedPartKey& k, const WalkedBox& b) const {
    return whole && key == k && box == b;
  }
  // Room for a row of n samples (its samples at px + used), or nullptr;
  // the walk is then no longer whole.
  uint32_t* Room(int64_t n) {
    if (!whole || rows >= kWalkedRows || used + static_cast<size_t>(n) > kWalkedSamples) {
      whole = false;
      return nullptr;
    }
    return px.data() + used;
  }
  void Add(int y, int64_t first, int64_t n) {
    row[rows++] = WalkedRow{y, static_cast<int32_t>(first), static_cast<int32_t>(n),
                            static_cast<uint32_t>(used)};
    used += static_cast<size_t>(n);
  }
};
WalkedBlit gWalked;

}  // namespace

void plat_RenderFramePresented() { gTurnedKeptThisFrame = 0; }
int64_t plat_KeptTurnedPixels() { return static_cast<int64_t>(gTurnedParts.KeptPixels()); }

namespace {

void ClearTurnedParts() {
  gTurnedParts.Clear();
  gTurnedSeen.clear();
  gTurnedKeptThisFrame = 0;
  gHulls.clear();
  gWalked.Forget();
}

// The hull of the pixels that are not black in px's part (the image's own
// pixels, or its key pixels), found once per image, stamp and part.
const NonBlackHull& FindNonBlackHull(const PlatImage* img, int image, int srcX, int srcY, int srcW,
                                     int srcH, bool keyPixels) {
  const HullKey key{img->stamp, image, srcX, srcY, srcW, srcH, keyPixels};
  auto found = gHulls.find(key);
  if (found != gHulls.end()) return found->second;
  if (gHulls.size() >= 4096) gHulls.clear();
  NonBlackHull h;
  const uint32_t* px = (keyPixels ? img->keyPx : img->px).data() + int64_t{srcY} * img->w + srcX;
  for (int r = 0; r < srcH; ++r) {
    const uint32_t* row = px + int64_t{r} * img->w;
    int c1 = 0, c2 = srcW;
    while (c1 < c2 && row[c1] == 0) ++c1;
    if (c1 == c2) continue;
    while (row[c2 - 1] == 0) --c2;
    for (int c = c1; c < c2; ++c) {
      if (row[c] == 0) continue;
      if (!h.any) {
        h = {true, c, c, r, r, c + r, c + r, c - r, c - r};
        continue;
      }
      h.c1 = std::min(h.c1, c);
      h.c2 = std::max(h.c2, c);
      h.r2 = r;
      h.s1 = std::min(h.s1, c + r);
      h.s2 = std::max(h.s2, c + r);
      h.d1 = std::min(h.d1, c - r);
      h.d2 = std::max(h.d2, c - r);
    }
  }
  return gHulls.emplace(key, h).first->second;
}

// Rows [*y1, *y2) of a turned blit centred on row cy narrowed to those whose
// pixel centres may sample inside the hull, with two rows to spare at
// either end. A pixel centre at offset (dx, dy) samples the source point
// (U, V) from the part's centre, (U, V) * 65536 = (dx * uxs + dy * uys,
// dx * vxs + dy * vys) (U turned round when mirrored), so
// dy = 65536 * (uxs * V - vxs * U) / (uxs * vys - uys * vxs); the hull's
// rectangle of columns and rows and its rectangle of column + row and
// column - row each bound the dy of the points inside it by their corners'.
void NarrowToHullRows(const NonBlackHull& h, int srcW, int srcH, int64_t uxs, int64_t vxs,
                      int64_t uys, int64_t vys, bool mirror, int cy, int* y1, int* y2) {
  const double det = static_cast<double>(uxs) * static_cast<double>(vys) -
                     static_cast<double>(uys) * static_cast<double>(vxs);
  if (!(std::fabs(det) >= 1.0)) return;
  const double k = 65536.0 / det, mu = mirror ? -1.0 : 1.0;
  auto dyAt = [&](double c, double r) {
    const double u = mu * (c - srcW / 2.0), v = r - srcH / 2.0;
    return k * (static_cast<double>(uxs) * v - static_cast<double>(vxs) * u);
  };
  double lo1 = HUGE_VAL, hi1 = -HUGE_VAL, lo2 = HUGE_VAL, hi2 = -HUGE_VAL;
  auto d = [](int n) { return static_cast<double>(n); };
  for (double c : {d(h.c1), d(h.c2) + 1}) {
    for (double r : {d(h.r1), d(h.r2) + 1}) {
      lo1 = std::min(lo1, dyAt(c, r));
      hi1 = std::max(hi1, dyAt(c, r));
    }
  }
  for (double sum : {d(h.s1), d(h.s2) + 2}) {
    for (double diff : {d(h.d1) - 1, d(h.d2) + 1}) {
      const double dy = dyAt((sum + diff) / 2, (sum - diff) / 2);
      lo2 = std::min(lo2, dy);
      hi2 = std::max(hi2, dy);
    }
  }
  const double lo = std::max(lo1, lo2), hi = std::min(hi1, hi2);
  if (!(lo <= hi) || !(hi - lo < 1e7)) return;
  // dy = y - cy + 0.5
  const double from = std::floor(cy - 0.5 + lo) - 2, to = std::ceil(cy - 0.5 + hi) + 3;
  if (from > *y1) *y1 = from < *y2 ? static_cast<int>(from) : *y2;
  if (to < *y2) *y2 = to > *y1 ? static_cast<int>(to) : *y1;
}

// The kept part of a turned blit of img's part with the steps (16.16) and
// half extents ex, ey; nullptr when it is too large, not drawn before, or
// there is no room.
const TurnedPart* FindTurnedPart(const PlatImage* img, int image, int srcX, int srcY, int srcW,
                                 int srcH, int64_t uxs, int64_t vxs, int64_t uys, int64_t vys,
                                 bool mirror, double ex, double ey) {
  // Two pixels of margin around the drawing box, which the draw narrows to.
  const int64_t bx1 = static_cast<int64_t>(std::floor(-ex)) - 2;
  const int64_t bx2 = static_cast<int64_t>(std::ceil(ex)) + 2;
  const int64_t by1 = static_cast<int64_t>(std::floor(-ey)) - 2;
  const int64_t by2 = static_cast<int64_t>(std::ceil(ey)) + 2;
  if ((bx2 - bx1) * (by2 - by1) > kTurnedPartArea) return nullptr;
  const TurnedPartKey key{img->stamp, image, srcX, srcY, srcW, srcH, uxs, vxs, uys, vys, mirror};
  bool room = false;
  if (const TurnedPart* kept = gTurnedParts.Find(key, &room)) return kept;
  if (!room) return nullptr;
  const size_t hash = TurnedPartHash()(key);
  if (gTurnedSeen.empty()) gTurnedSeen.assign(kTurnedSeenSlots, 0);
  size_t& seen = gTurnedSeen[hash % kTurnedSeenSlots];
  if (seen != hash) {
    seen = hash;
    return nullptr;
  }
  const int64_t area = (bx2 - bx1) * (by2 - by1);
  if (gTurnedKeptThisFrame > 0 && gTurnedKeptThisFrame + area > kTurnedKeptPerFrame) {
    return nullptr;  // still seen: kept in a later frame
  }
  gTurnedKeptThisFrame += area;
  // The same sampling as the drawing loop, for a centre at 0.
  TurnedPart part;
  part.x = static_cast<int>(bx1);
  part.y = static_cast<int>(by1);
  part.w = static_cast<int>(bx2 - bx1);
  part.h = static_cast<int>(by2 - by1);
  part.lo.assign(part.h, 0);
  part.hi.assign(part.h, 0);
  const bool keyed = !img->keyPx.empty();
  part.px.resize(static_cast<size_t>(part.w) * part.h);
  if (keyed) part.kpx.resize(part.px.size());
  const int64_t uLim = int64_t{srcW} << 16, vLim = int64_t{srcH} << 16;
  const double uInv = uxs ? 1.0 / static_cast<double>(uxs) : 0.0;
  const double vInv = vxs ? 1.0 / static_cast<double>(vxs) : 0.0;
  const int64_t dxh = 2 * bx1 + 1;
  const int64_t partAt = int64_t{srcY} * img->w + srcX;
  const uint32_t* src = img->px.data() + partAt;
  const uint32_t* ksrc = keyed ? img->keyPx.data() + partAt : src;
  const int sw = img->w;
  for (int r = 0; r < part.h; ++r) {
    const int64_t dyh = 2 * (by1 + r) + 1;
    const int64_t u0 = (uLim >> 1) + ((dxh * uxs + dyh * uys) >> 1);
    const int64_t v0 = (vLim >> 1) + ((dxh * vxs + dyh * vys) >> 1);
    int64_t lo = 0, hi = part.w;
    NarrowSpan(u0, uxs, uInv, uLim, &lo, &hi);
    NarrowSpan(v0, vxs, vInv, vLim, &lo, &hi);
    if (lo >= hi) continue;
    part.lo[r] = static_cast<int32_t>(lo);
    part.hi[r] = static_cast<int32_t>(hi);
    int64_t u = u0 + lo * uxs, v = v0 + lo * vxs, ustep = uxs;
    if (mirror) {
      u = uLim - 1 - u;
      ustep = -uxs;
    }
    uint32_t* out = part.px.data() + static_cast<size_t>(r) * part.w;
    uint32_t* kout = keyed ? part.kpx.data() + static_cast<size_t>(r) * part.w : nullptr;
    for (int64_t m = lo; m < hi; ++m, u += ustep, v += vxs) {
      const int64_t at = (v >> 16) * sw + (u >> 16);
      out[m] = src[at];
      if (keyed) kout[m] = ksrc[at];
    }
  }
  part.blo = part.klo = part.lo;
  part.bhi = part.khi = part.hi;
  for (int r = 0; r < part.h; ++r) {
    const size_t at = static_cast<size_t>(r) * part.w;
    TrimBlack(part.px.data() + at, &part.blo[r], &part.bhi[r]);
    TrimBlack((keyed ? part.kpx : part.px).data() + at, &part.klo[r], &part.khi[r]);
  }
  return &gTurnedParts.Keep(key, std::move(part));
}

}  // namespace

int BlitImagePartRotated(int cx, int cy, double scale, double angle, int srcX, int srcY, int srcW,
                         int srcH, int image, int transparent, int mirror) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return -1;
  if (srcW <= 0 || srcH <= 0 || srcX < 0 || srcY < 0 || srcX > img->w - srcW ||
      srcY > img->h - srcH) {
    return -1;
  }
  Target t;
  if (!(scale >= 1e-3 && scale <= 1e6) || !std::isfinite(angle) || !GetTarget(&t)) return 0;
  const double c = std::cos(angle), s = std::sin(angle);
  // Bounding box of the turned, scaled image around (cx, cy).
  const double hw = srcW * scale / 2, hh = srcH * scale / 2;
  const double ex = std::fabs(c) * hw + std::fabs(s) * hh;
  const double ey = std::fabs(s) * hw + std::fabs(c) * hh;
  const double bx1 = std::max<double>(t.x1, std::floor(cx - ex) - 1);
  const double bx2 = std::min<double>(t.x2, std::ceil(cx + ex) + 1);
  const double by1 = std::max<double>(t.y1, std::floor(cy - ey) - 1);
  const double by2 = std::min<double>(t.y2, std::ceil(cy + ey) + 1);
  if (bx1 >= bx2 || by1 >= by2) return 0;
  Params q;
  RowFn fn = PickRow(transparent, &q, true);
  if (!fn) return 0;
  // Inverse mapping in 16.16 fixed point: a destination pixel centre at
  // offset (dx, dy) from (cx, cy) samples the source at
  //   u = w/2 + (dx cos + dy sin) / scale,  v = h/2 + (-dx sin + dy cos) / scale.
  constexpr double kOne = 65536.0;
  const int64_t uxs = std::llround(c / scale * kOne), vxs = std::llround(-s / scale * kOne);
  const int64_t uys = std::llround(s / scale * kOne), vys = std::llround(c / scale * kOne);
  const int64_t uLim = int64_t{srcW} << 16, vLim = int64_t{srcH} << 16;
  const double uInv = uxs ? 1.0 / static_cast<double>(uxs) : 0.0;
  const double vInv = vxs ? 1.0 / static_cast<double>(vxs) : 0.0;
  const int x0 = static_cast<int>(bx1), xEnd = static_cast<int>(bx2);
  const int yStart = static_cast<int>(by1), yEnd = static_cast<int>(by2);
  const int64_t dxh = 2 * (int64_t{x0} - cx) + 1;  // twice the offset of the first centre
  const int64_t partAt = int64_t{srcY} * img->w + srcX;
  const uint32_t* src = img->px.data() + partAt;
  const bool keyed = transparent && !img->keyPx.empty();
  const uint32_t* ksrc = keyed ? img->keyPx.data() + partAt : src;
  const int sw = img->w;
  const bool shortcuts = gShortcuts && img->px.data() != t.px;
  // Row y's first sample (u0, v0) and the span [lo, hi) of its pixels past x0
  // that sample inside the source; false when none does.
  auto startRow = [&](int y, int64_t* u0, int64_t* v0, int64_t* lo, int64_t* hi) {
    const int64_t dyh = 2 * (int64_t{y} - cy) + 1;
    *u0 = (uLim >> 1) + ((dxh * uxs + dyh * uys) >> 1);
    *v0 = (vLim >> 1) + ((dxh * vxs + dyh * vys) >> 1);
    *lo = 0;
    *hi = xEnd - x0;
    NarrowSpan(*u0, uxs, uInv, uLim, lo, hi);
    NarrowSpan(*v0, vxs, vInv, vLim, lo, hi);
    return *lo < *hi;
  };
  if (uys == 0 && vxs == 0 && shortcuts) {
    // Not turned (or turned half round): the pixels shown, relative to the
    // centre, are the same wherever it is drawn; they are sampled once.
    const ScaledPart* part =
        FindScaledPart(img, image, srcX, srcY, srcW, srcH, uxs, vys, mirror != 0, ex, ey);
    if (part) {
      const int64_t left = std::max<int64_t>(int64_t{cx} + part->x, t.x1);
      const int64_t right = std::min<int64_t>(int64_t{cx} + part->x + part->w, t.x2);
      const int64_t top = std::max<int64_t>(int64_t{cy} + part->y, t.y1);
      const int64_t bottom = std::min<int64_t>(int64_t{cy} + part->y + part->h, t.y2);
      if (left >= right || top >= bottom) return 0;
      const bool keyRows = !part->kpx.empty();
      for (int64_t y = top; y < bottom; ++y) {
        const int64_t at = (y - cy - part->y) * part->w + (left - cx - part->x);
        fn(t.px + y * t.w + left, part->px.data() + at,
           (keyRows ? part->kpx : part->px).data() + at, static_cast<int>(right - left), q);
      }
      return 0;
    }
  }
  if (uys == 0 && vxs == 0 && xEnd - x0 <= kChunk && shortcuts) {
    // Not turned (or turned half round): every row samples the same columns
    // of one source row, so rows that sample the same source row share one
    // gathered copy.
    const int64_t u0 = (uLim >> 1) + ((dxh * uxs) >> 1);
    int64_t lo = 0, hi = xEnd - x0;
    NarrowSpan(u0, uxs, uInv, uLim, &lo, &hi);
    if (lo >= hi) return 0;
    const int n = static_cast<int>(hi - lo);
    int32_t cols[kChunk];
    SampleColumns(cols, n, u0 + lo * uxs, uxs, uLim, mirror != 0);
    uint32_t buf[kChunk], kbuf[kChunk];
    int64_t lastRow = -1;
    const bool trim = BlackChangesNothing();
    // Scaled up: each source row drawn onto several.
    const PreparedRows pre =
        std::llabs(vys) < (int64_t{1} << 16) ? PickPrepared(q, transparent) : PreparedRows{};
    uint32_t prepared[kChunk];
    int left = 0, right = n;
    for (int y = yStart; y < yEnd; ++y) {
      const int64_t dyh = 2 * (int64_t{y} - cy) + 1;
      const int64_t v = (vLim >> 1) + ((dyh * vys) >> 1);
      if (v < 0 || v >= vLim) continue;
      const int64_t row = v >> 16;
      if (row != lastRow) {
        const uint32_t* srow = src + row * sw;
        GatherRow(buf, srow, cols, n);
        if (keyed) {
          const uint32_t* krow = ksrc + row * sw;
          GatherRow(kbuf, krow, cols, n);
        }
        lastRow = row;
        left = 0;
        right = n;
        if (trim) TrimBlackSpan(buf, &left, &right);
        if (pre.prepare && left < right) pre.prepare(prepared + left, buf + left, right - left, q);
      }
      if (left < right) {
        uint32_t* d = t.px + int64_t{y} * t.w + x0 + lo + left;
        if (pre.prepare) {
          pre.apply(d, prepared + left, (keyed ? kbuf : buf) + left, right - left, q);
        } else {
          fn(d, buf + left, (keyed ? kbuf : buf) + left, right - left, q);
        }
      }
    }
    return 0;
  }
  if (shortcuts) {
    const bool blackAdds = gMode == kBlendAdd || gMode == kBlendSub;
    const bool blackKey = transparent && q.key == 0;
    const bool byKey = !blackAdds && keyed;
    const TurnedPartKey walkKey{img->stamp, image, srcX, srcY, srcW,       srcH,
                                uxs,        vxs,   uys,  vys,  mirror != 0};
    const WalkedBox walkBox{cx, cy, x0, xEnd, yStart, yEnd, byKey, keyed};
    if ((blackAdds || blackKey) && gWalked.Matches(walkKey, walkBox)) {
      // Drawn again straight after its walk: the same samples.
      const uint32_t* kpx = keyed ? gWalked.kpx.data() : gWalked.px.data();
      for (size_t i = 0; i < gWalked.rows; ++i) {
        const WalkedRow& r = gWalked.row[i];
        fn(t.px + int64_t{r.y} * t.w + x0 + r.first, gWalked.px.data() + r.at, kpx + r.at, r.n, q);
      }
      return 0;
    }
    if (const TurnedPart* part = FindTurnedPart(img, image, srcX, srcY, srcW, srcH, uxs, vxs, uys,
                                                vys, mirror != 0, ex, ey)) {
      // The kept samples, narrowed to the drawing box (which holds the clip)
      // and, where black samples change nothing (added or taken away, or
      // skipped by a black key), to the row's non-black ones.
      const bool keyRows = !part->kpx.empty();
      const auto& rowLo = blackAdds ? part->blo : blackKey ? part->klo : part->lo;
      const auto& rowHi = blackAdds ? part->bhi : blackKey ? part->khi : part->hi;
      const int64_t px0 = int64_t{cx} + part->x, py0 = int64_t{cy} + part->y;
      const int64_t top = std::max<int64_t>(yStart, py0);
      const int64_t bottom = std::min<int64_t>(yEnd, py0 + part->h);
      for (int64_t y = top; y < bottom; ++y) {
        const int64_t r = y - py0;
        const int64_t left = std::max<int64_t>(x0, px0 + rowLo[r]);
        const int64_t right = std::min<int64_t>(xEnd, px0 + rowHi[r]);
        if (left >= right) continue;
        const int64_t at = r * part->w + (left - px0);
        fn(t.px + y * t.w + left, part->px.data() + at,
           (keyRows ? part->kpx : part->px).data() + at, static_cast<int>(right - left), q);
      }
      return 0;
    }
    if (blackAdds || blackKey) {
      // Turned to an angle not kept: each row walks the source from its
      // first sample in steps (uxs, vxs), as the plain loop below does, but
      // samples only from its first to its last pixel that is not black
      // (black ones add or take away nothing, or a black key skips them):
      // the walk is narrowed to where it crosses the hull of those pixels,
      // then past the black samples at either end. The hull lies inside the
      // source part, so the samples do too. The rows' samples are kept for
      // the same blit drawn again at once (gWalked).
      const uint32_t* tsrc = byKey ? ksrc : src;
      const NonBlackHull& hull = FindNonBlackHull(img, image, srcX, srcY, srcW, srcH, byKey);
      gWalked.Begin(walkKey, walkBox);
      if (!hull.any) return 0;
      constexpr int64_t kOneStep = int64_t{1} << 16;
      const int64_t ustep = mirror ? -uxs : uxs;
      int yFrom = yStart, yTo = yEnd;
      NarrowToHullRows(hull, srcW, srcH, uxs, vxs, uys, vys, mirror != 0, cy, &yFrom, &yTo);
      // Sample m of row y (from x0) is at (u + m * ustep, v + m * vxs); a row
      // down, u grows by uy and v by vys.
      const int64_t dyh0 = 2 * (int64_t{yFrom} - cy) + 1;
      int64_t u = (uLim >> 1) + ((dxh * uxs + dyh0 * uys) >> 1);
      int64_t v = (vLim >> 1) + ((dxh * vxs + dyh0 * vys) >> 1);
      if (mirror) u = uLim - 1 - u;
      const int64_t uy = mirror ? -uys : uys;
      // The hull's columns and rows; a pixel (c, r) is sampled from u + v in
      // [c + r, c + r + 2) and u - v in (c - r - 1, c - r + 1), in steps of
      // 1 << 16.
      RowSpans spans;
      spans.Limit(u - hull.c1 * kOneStep, ustep, uy, (hull.c2 - hull.c1 + 1) * kOneStep);
      spans.Limit(v - hull.r1 * kOneStep, vxs, vys, (hull.r2 - hull.r1 + 1) * kOneStep);
      spans.Limit(u + v - hull.s1 * kOneStep, ustep + vxs, uy + vys,
                  (hull.s2 - hull.s1 + 2) * kOneStep);
      spans.Limit(u - v - (hull.d1 - 1) * kOneStep, ustep - vxs, uy - vys,
                  (hull.d2 - hull.d1 + 2) * kOneStep);
      for (int y = yFrom; y < yTo; ++y, u += uy, v += vys) {
        int64_t a, b;
        spans.Row(xEnd - x0, &a, &b);
        auto at = [&](int64_t m) { return ((v + m * vxs) >> 16) * sw + ((u + m * ustep) >> 16); };
        while (a < b && tsrc[at(a)] == 0) ++a;
        while (b > a && tsrc[at(b - 1)] == 0) --b;
        if (a >= b) continue;
        uint32_t* d = t.px + int64_t{y} * t.w + x0;
        if (uint32_t* out = gWalked.Room(b - a)) {
          uint32_t* kout = gWalked.kpx.data() + (out - gWalked.px.data());
          SampleTurnedRun(src, ksrc, keyed, sw, u + a * ustep, v + a * vxs, ustep, vxs, b - a, out,
                          kout);
          fn(d + a, out, keyed ? kout : out, static_cast<int>(b - a), q);
          gWalked.Add(y, a, b - a);
          continue;
        }
        uint32_t buf[kChunk], kbuf[kChunk];
        for (int64_t m0 = a; m0 < b;) {
          const int k = static_cast<int>(std::min<int64_t>(b - m0, kChunk));
          SampleTurnedRun(src, ksrc, keyed, sw, u + m0 * ustep, v + m0 * vxs, ustep, vxs, k, buf,
                          kbuf);
          fn(d + m0, buf, keyed ? kbuf : buf, k, q);
          m0 += k;
        }
      }
      return 0;
    }
  }
  for (int y = yStart; y < yEnd; ++y) {
    int64_t u0, v0, lo, hi;
    if (!startRow(y, &u0, &v0, &lo, &hi)) continue;
    int64_t u = u0 + lo * uxs, v = v0 + lo * vxs, ustep = uxs;
    if (mirror) {  // column sw - 1 - (u >> 16) is ((uLim - 1 - u) >> 16)
      u = uLim - 1 - u;
      ustep = -uxs;
    }
    uint32_t* d = t.px + int64_t{y} * t.w + x0 + lo;
    int n = static_cast<int>(hi - lo);
    uint32_t buf[kChunk], kbuf[kChunk];
    for (int done = 0; done < n;) {
      int k = std::min(n - done, kChunk);
      SampleTurnedRun(src, ksrc, keyed, sw, u, v, ustep, vxs, k, buf, kbuf);
      u += k * ustep;
      v += k * vxs;
      fn(d + done, buf, keyed ? kbuf : buf, k, q);
      done += k;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- shapes

namespace {

// The row function for a solid colour under the current blend mode (no tint,
// no colour key); nullptr when nothing would change.
RowFn PickSolid(Params* q) { return PickRow(0, q, false); }

void BlendPixel(Target& t, int64_t x, int64_t y, uint32_t color, RowFn fn, const Params& q) {
  if (x < t.x1 || x >= t.x2 || y < t.y1 || y >= t.y2) return;
  fn(t.px + y * t.w + x, &color, &color, 1, q);
}

}  // namespace

int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t color, int fill) {
  Target t;
  if (x2 <= x1 || y2 <= y1 || !GetTarget(&t)) return 0;
  Params q;
  RowFn fn = PickSolid(&q);
  if (!fn) return 0;
  color &= 0xFFFFFF;
  int64_t cx1 = std::max<int64_t>(x1, t.x1), cx2 = std::min<int64_t>(x2, t.x2);
  int64_t cy1 = std::max<int64_t>(y1, t.y1), cy2 = std::min<int64_t>(y2, t.y2);
  if (cx1 >= cx2 || cy1 >= cy2) return 0;
  int n = static_cast<int>(cx2 - cx1);
  if (fill) {
    for (int64_t y = cy1; y < cy2; ++y) FillSpan(t.px + y * t.w + cx1, n, color, fn, q);
    return 0;
  }
  // Outline: each pixel once, so blended corners are not doubled.
  if (y1 >= cy1) FillSpan(t.px + int64_t{y1} * t.w + cx1, n, color, fn, q);
  if (y2 - 1 > y1 && y2 - 1 < cy2) FillSpan(t.px + int64_t{y2 - 1} * t.w + cx1, n, color, fn, q);
  for (int64_t y = std::max<int64_t>(cy1, int64_t{y1} + 1);
       y < std::min<int64_t>(cy2, int64_t{y2} - 1); ++y) {
    BlendPixel(t, x1, y, color, fn, q);
    if (x2 - 1 > x1) BlendPixel(t, int64_t{x2} - 1, y, color, fn, q);
  }
  return 0;
}

int DarkenRowsByColumn(int y1, int y2, const uint8_t* amounts) {
  Target t;
  if (!amounts || y2 <= y1 || !GetTarget(&t)) return 0;
  const int64_t cy1 = std::max<int64_t>(y1, t.y1), cy2 = std::min<int64_t>(y2, t.y2);
  if (cy1 >= cy2) return 0;
  // Per column: what each channel loses, and which bits stay (a column
  // darkened by more than 0 loses its top byte, as a blended pixel does).
  static std::vector<uint32_t> take, keep;
  take.resize(t.w);
  keep.resize(t.w);
  bool any = false;
  for (int x = t.x1; x < t.x2; ++x) {
    take[x] = amounts[x] * 0x010101u;
    keep[x] = amounts[x] ? 0x00FFFFFFu : 0xFFFFFFFFu;
    any = any || amounts[x] != 0;
  }
  if (!any) return 0;
  for (int64_t y = cy1; y < cy2; ++y) {
    uint32_t* d = t.px + y * t.w;
    int x = t.x1;
#ifdef __SSE2__
    for (; x + 4 <= t.x2; x += 4) {
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(take.data() + x));
      const __m128i kv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep.data() + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(_mm_subs_epu8(dv, tv), kv));
    }
#endif
    for (; x < t.x2; ++x) {
      const uint32_t v = d[x], a = amounts[x];
      uint32_t out = v & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (v >> shift) & 255;
        out |= (c > a ? c - a : 0) << shift;
      }
      d[x] = out & keep[x];
    }
  }
  return 0;
}

// From (x1, y1) towards (x2, y2), the end point excluded: max(|dx|, |dy|)
// pixels, the minor coordinate rounded to nearest (halves up).
int DrawLineSegment(int x1, int y1, int x2, int y2, uint32_t color) {
  Target t;
  if (!GetTarget(&t)) return 0;
  Params q;
  RowFn fn = PickSolid(&q);
  if (!fn) return 0;
  color &= 0xFFFFFF;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (n == 0) return 0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Only the steps whose major coordinate lies inside the clip area.
  const int64_t start = xMajor ? x1 : y1;
  const int64_t dir = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t lo = xMajor ? t.x1 : t.y1, hi = xMajor ? t.x2 : t.y2;  // [lo, hi)
  int64_t k0, k1;
  if (dir > 0) {
    k0 = std::max<int64_t>(0, lo - start);
    k1 = std::min<int64_t>(n, hi - start);
  } else {
    k0 = std::max<int64_t>(0, start - (hi - 1));
    k1 = std::min<int64_t>(n, start - lo + 1);
  }
  const int64_t minorStart = xMajor ? y1 : x1, minorD = xMajor ? dy : dx;
  if (k0 >= k1) return 0;
  if (minorD == 0) {
    // Level or upright: one span (a row) or one pixel a row, each pixel once.
    if (xMajor) {
      if (y1 < t.y1 || y1 >= t.y2) return 0;
      const int64_t from = dir > 0 ? start + k0 : start - (k1 - 1);
      FillSpan(t.px + int64_t{y1} * t.w + from, static_cast<int>(k1 - k0), color, fn, q);
    } else {
      for (int64_t k = k0; k < k1; ++k) BlendPixel(t, x1, start + dir * k, color, fn, q);
    }
    return 0;
  }
  if (n < (int64_t{1} << 30) && minorD > -(int64_t{1} << 30) && minorD < (int64_t{1} << 30)) {
    // The same rounding in 64-bit, which cannot overflow at these sizes.
    const int64_t den = n * 2;
    for (int64_t k = k0; k < k1; ++k) {
      const int64_t major = start + dir * k;
      const int64_t num = k * minorD * 2 + n;
      int64_t qv = num / den;
      if (num % den != 0 && num < 0) --qv;
      const int64_t minor = minorStart + qv;
      if (xMajor)
        BlendPixel(t, major, minor, color, fn, q);
      else
        BlendPixel(t, minor, major, color, fn, q);
    }
    return 0;
  }
  for (int64_t k = k0; k < k1; ++k) {
    const int64_t major = start + dir * k;
    // round(k * minorD / n) with halves up, in 128-bit to stay exact.
    __int128 num = static_cast<__int128>(k) * minorD * 2 + n;
    __int128 den = static_cast<__int128>(n) * 2;
    __int128 qv = num / den;
    if (num % den != 0 && num < 0) --qv;
    const int64_t minor = minorStart + static_cast<int64_t>(qv);
    if (xMajor)
      BlendPixel(t, major, minor, color, fn, q);
    else
      BlendPixel(t, minor, major, color, fn, q);
  }
  return 0;
}

int DrawPixel(int x, int y, uint32_t color) {
  Target t;
  if (!GetTarget(&t)) return 0;
  Params q;
  RowFn fn = PickSolid(&q);
  if (!fn) return 0;
  BlendPixel(t, x, y, color & 0xFFFFFF, fn, q);
  return 0;
}

// ---------------------------------------------------------------- text coverage

#ifdef __SSE2__
namespace {

// Four pixels at a time of the alpha coverage blend below, with the same
// results; pixels of coverage 0 are left exactly as they are. Returns the
// pixels done.
int64_t CoverageRowAlphaSse2(uint32_t* d, const uint8_t* cov, int64_t n, uint32_t p, uint32_t cr,
                             uint32_t cg, uint32_t cb) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  const __m128i k255 = _mm_set1_epi16(255);
  const __m128i strength = _mm_set1_epi16(static_cast<short>(p));
  const __m128i colour = _mm_setr_epi16(cb, cg, cr, 0, cb, cg, cr, 0);
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t c4;
    std::memcpy(&c4, cov + i, 4);
    if (c4 == 0) continue;
    const __m128i cv = _mm_cvtsi32_si128(static_cast<int>(c4));
    const __m128i a = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(cv, zero), strength));
    const __m128i a01 = _mm_unpacklo_epi16(a, a);
    const __m128i alo = _mm_unpacklo_epi32(a01, a01);
    const __m128i ahi = _mm_unpackhi_epi32(a01, a01);
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
    const __m128i rlo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(colour, alo),
                                               _mm_mullo_epi16(dlo, _mm_sub_epi16(k255, alo))));
    const __m128i rhi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(colour, ahi),
                                               _mm_mullo_epi16(dhi, _mm_sub_epi16(k255, ahi))));
    const __m128i out = _mm_and_si128(_mm_packus_epi16(rlo, rhi), rgb);
    __m128i none = _mm_cmpeq_epi8(cv, zero);
    none = _mm_unpacklo_epi8(none, none);
    none = _mm_unpacklo_epi16(none, none);
    const __m128i mixed = _mm_or_si128(_mm_and_si128(none, dv), _mm_andnot_si128(none, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), mixed);
  }
  return i;
}

}  // namespace
#endif

void plat_DrawCoverage(int x, int y, const uint8_t* coverage, int w, int h, int pitch,
                       uint32_t color) {
  Target t;
  if (!coverage || w <= 0 || h <= 0 || !GetTarget(&t)) return;
  int64_t i0 = std::max<int64_t>(0, int64_t{t.x1} - x),
          i1 = std::min<int64_t>(w, int64_t{t.x2} - x);
  int64_t j0 = std::max<int64_t>(0, int64_t{t.y1} - y),
          j1 = std::min<int64_t>(h, int64_t{t.y2} - y);
  if (i0 >= i1 || j0 >= j1) return;
  const int mode = gMode == kBlendNone ? kBlendAlpha : gMode;
  const uint32_t p = gMode == kBlendNone ? 255 : static_cast<uint32_t>(gParam);
  if (p == 0) return;
  const uint32_t cr = (color >> 16) & 255, cg = (color >> 8) & 255, cb = color & 255;
  for (int64_t j = j0; j < j1; ++j) {
    const uint8_t* cov = coverage + j * pitch + i0;
    uint32_t* d = t.px + (y + j) * t.w + (x + i0);
    int64_t i = 0;
#ifdef __SSE2__
    if (mode == kBlendAlpha) i = CoverageRowAlphaSse2(d, cov, i1 - i0, p, cr, cg, cb);
#endif
    for (; i < i1 - i0; ++i) {
      uint32_t a = cov[i];
      if (a == 0) continue;
      a = Div255(a * p);
      uint32_t dv = d[i];
      uint32_t dr = (dv >> 16) & 255, dg = (dv >> 8) & 255, db = dv & 255;
      uint32_t r, g, b;
      if (mode == kBlendAlpha) {
        r = Div255(cr * a + dr * (255 - a));
        g = Div255(cg * a + dg * (255 - a));
        b = Div255(cb * a + db * (255 - a));
      } else if (mode == kBlendAdd) {
        r = std::min<uint32_t>(255, dr + Div255(cr * a));
        g = std::min<uint32_t>(255, dg + Div255(cg * a));
        b = std::min<uint32_t>(255, db + Div255(cb * a));
      } else {
        uint32_t xr = Div255(cr * a), xg = Div255(cg * a), xb = Div255(cb * a);
        r = dr > xr ? dr - xr : 0;
        g = dg > xg ? dg - xg : 0;
        b = db > xb ? db - xb : 0;
      }
      d[i] = (r << 16) | (g << 8) | b;
    }
  }
}

#include "platform/kept_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

constexpr size_t kHugePage = kPlatHugePage;
constexpr size_t kAlign = 64;
// An arena is touched in whole huge pages up to at least this far past
// what it holds.
constexpr size_t kGrowAhead = size_t{512} << 10;

// The default arenas: enough for the rows and parts a busy battle and its
// menus keep (the stores themselves allow more; the rest comes from the
// heap).
constexpr size_t kDefaultBytes[kArenaCount] = {
    size_t{16} << 20,  // stretched rows
    size_t{18} << 20,  // prepared rows
    size_t{24} << 20,  // turned parts
    size_t{6} << 20,   // scaled parts
};

struct Arena {
  uint8_t* start = nullptr;
  size_t bytes = 0;  // 0 until the pool is reserved
  size_t used = 0;
  size_t touched = 0;  // bytes from the start touched ahead (TouchDrawingMemory)
};

Arena gArenas[kArenaCount];
size_t gWanted[kArenaCount];  // a test's size, or 0
uint8_t* gPool = nullptr;
size_t gPoolBytes = 0;
bool gNoPool = false;
// the reservation failed: every block from the heap

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

size_t WantedBytes(int a) { return RoundUp(gWanted[a] ? gWanted[a] : kDefaultBytes[a], kAlign); }

// The reservation, made on the first block asked for or the first touch.
bool Reserve() {
  if (gPool) return true;
  if (gNoPool) return false;
  size_t total = 0;
  for (int a = 0; a < kArenaCount; ++a) total += WantedBytes(a);
  total = RoundUp(total, kHugePage);
  uint8_t* const at = static_cast<uint8_t*>(plat_MapHugePages(total, true));
  if (!at) {
    gNoPool = true;
    return false;
  }
  gPool = at;
  gPoolBytes = total;
  uint8_t* next = at;
  for (int a = 0; a < kArenaCount; ++a) {
    gArenas[a] = Arena{next, WantedBytes(a), 0, 0};
    next += gArenas[a].bytes;
  }
  return true;
}

// Lets the reservation go (tests that size the arenas anew).
void Unreserve() {
  if (gPool) munmap(gPool, gPoolBytes);
  gPool = nullptr;
  gPoolBytes = 0;
  for (Arena& a : gArenas) a = Arena{};
}

}  // namespace

void* plat_ArenaAlloc(int arena, size_t bytes) {
  if (arena >= 0 && arena < kArenaCount && Reserve()) {
    Arena& a = gArenas[arena];
    const size_t take = RoundUp(std::max<size_t>(bytes, 1), kAlign);
    if (take <= a.bytes - a.used) {
      void* p = a.start + a.used;
      a.used += take;
      return p;
    }
  }
  return ::operator new (bytes, std::align_val_t{kAlign});
}

void plat_ArenaFree(int arena, void* p, size_t bytes) {
  if (!p) return;
  if (!plat_InArena(arena, p)) {
    ::operator delete (p, std::align_val_t{kAlign});
    return;
  }
  Arena& a = gArenas[arena];
  const size_t take = RoundUp(std::max<size_t>(bytes, 1), kAlign);
  if (static_cast<uint8_t*>(p) + take == a.start + a.used) a.used -= take;
}

void plat_ArenaReset(int arena) {
  if (arena >= 0 && arena < kArenaCount) gArenas[arena].used = 0;
}

size_t plat_ArenaUsed(int arena) {
  return arena >= 0 && arena < kArenaCount ? gArenas[arena].used : 0;
}

size_t plat_ArenaBytes(int arena) {
  if (arena < 0 || arena >= kArenaCount || !Reserve()) return 0;
  return gArenas[arena].bytes;
}

bool plat_InArena(int arena, const void* p) {
  if (arena < 0 || arena >= kArenaCount) return false;
  const Arena& a = gArenas[arena];
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return a.bytes != 0 && b >= a.start && b < a.start + a.bytes;
}

void plat_SetArenaBytes(int arena, size_t bytes) {
  if (arena < 0 || arena >= kArenaCount || gWanted[arena] == bytes) return;
  for (const Arena& a : gArenas) {
    if (a.used != 0) return;  // blocks still taken: keep the pool as it is
  }
  gWanted[arena] = bytes;
  Unreserve();
}

// Where an arena should be touched up to: the huge page that holds `ahead`
// bytes more than its blocks, or nothing while it holds nothing.
size_t WantedAhead(const Arena& a, size_t ahead) {
  if (a.used == 0) return 0;
  return std::min(a.bytes, RoundUp(a.used + ahead, kHugePage));
}

// Touches the arena on towards upTo, at most `budget` bytes of it (what is
// left of it stays there). Blocks may already be taken from the part not
// touched yet: each page is written without changing its bytes (a huge page
// comes in whole).
void TouchArena(Arena& a, size_t upTo, size_t& budget) {
  while (a.touched < upTo && budget > 0) {
    const size_t step = std::min({upTo - a.touched, budget, size_t{4096}});
    __atomic_fetch_add(a.start + a.touched, 0, __ATOMIC_RELAXED);
    a.touched += step;
    budget -= step;
  }
}

int64_t TouchDrawingMemory(int64_t bytes) {
  if (!gPool) return 0;  // nothing kept yet
  size_t budget = bytes < 0 ? SIZE_MAX : static_cast<size_t>(bytes);
  int64_t left = 0;
  for (Arena& a : gArenas) {
    const size_t upTo = WantedAhead(a, kGrowAhead);
    TouchArena(a, upTo, budget);
    if (a.touched < upTo) left += static_cast<int64_t>(upTo - a.touched);
  }
  return left;
}

static_assert(int{kKeptStretchedRows} == kArenaStretchedRows &&
              int{kKeptPreparedRows} == kArenaPreparedRows &&
              int{kKeptTurnedParts} == kArenaTurnedParts &&
              int{kKeptScaledParts} == kArenaScaledParts);

void TouchDrawingMemoryAhead(int kind, int64_t ahead) {
  if (!gPool || kind < 0 || kind >= kArenaCount || ahead <= 0) return;
  Arena& a = gArenas[kind];
  size_t budget = SIZE_MAX;
  TouchArena(a, WantedAhead(a, static_cast<size_t>(ahead)), budget);
}

size_t plat_ArenaTouched(int arena) {
  return arena >= 0 && arena < kArenaCount ? gArenas[arena].touched : 0;
}

void* plat_MapHugePages(size_t bytes, bool noReserve) {
  // Whole huge pages, aligned: map one more and trim both ends.
  const size_t size = RoundUp(bytes, kHugePage);
  void* map = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | (noReserve ? MAP_NORESERVE : 0), -1, 0);
  if (map == MAP_FAILED) return nullptr;
  uint8_t* const start = static_cast<uint8_t*>(map);
  uint8_t* const at = reinterpret_cast<uint8_t*>(
      (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~uintptr_t{kHugePage - 1});
  if (at > start) munmap(start, at - start);
  if (at < start + kHugePage) munmap(at + size, start + kHugePage - at);
  madvise(at, size, MADV_HUGEPAGE);
  return at;
}

unsigned char* MapWorkBuffer(size_t bytes) {
  void* at = plat_MapHugePages(bytes, false);
  if (at == nullptr) return nullptr;
  std::memset(at, 0, bytes);
  return static_cast<unsigned char*>(at);
}

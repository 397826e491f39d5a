#include "platform/static_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// The bounds of .bss, set by the linker.
extern "C" char __bss_start[];
extern "C" char _end[];

namespace {

constexpr uint64_t kPresent = 1ull << 63;
constexpr uint64_t kSwapped = 1ull << 62;

uintptr_t PageBytes() {
  static const uintptr_t bytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

int PageMap() {
  static const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  return fd;
}

bool gSkipping = true;

std::vector<StaticSpan>& Spans() {
  static std::vector<StaticSpan> spans;
  return spans;
}

void NoteSpan(const void* start, size_t bytes) {
  for (StaticSpan& s : Spans()) {
    if (s.Start == start) {
      s.Bytes = std::max(s.Bytes, bytes);
      return;
    }
  }
  Spans().push_back({const_cast<void*>(start), bytes});
}

}  // namespace

// By the library's compare against a block of zeros (which stays in the
// cache): vector code, a block at a time.
bool AllZeroBytes(const void* at, size_t bytes) {
  static constexpr size_t kBlock = 4096;
  static const unsigned char kZeros[kBlock] = {};
  const unsigned char* p = static_cast<const unsigned char*>(at);
  for (size_t i = 0; i < bytes; i += kBlock) {
    if (std::memcmp(p + i, kZeros, std::min(kBlock, bytes - i)) != 0) return false;
  }
  return true;
}

StaticPages::StaticPages(const void* start, size_t bytes) {
  start_ = reinterpret_cast<uintptr_t>(start);
  end_ = start_ + bytes;
  if (bytes == 0) return;
  NoteSpan(start, bytes);
  const uintptr_t bssStart = reinterpret_cast<uintptr_t>(__bss_start);
  const uintptr_t bssEnd = reinterpret_cast<uintptr_t>(_end);
  if (!gSkipping || start_ < bssStart || end_ > bssEnd || PageMap() < 0) return;
  const uintptr_t page = PageBytes();
  first_ = start_ & ~(page - 1);
  const size_t pages = (end_ - first_ + page - 1) / page;
  std::vector<uint64_t> entries(pages);
  const size_t want = pages * sizeof(uint64_t);
  const ssize_t got =
      pread(PageMap(), entries.data(), want, static_cast<off_t>(first_ / page * sizeof(uint64_t)));
  if (got != static_cast<ssize_t>(want)) return;
  touched_.resize(pages);
  for (size_t i = 0; i < pages; i++) touched_[i] = (entries[i] & (kPresent | kSwapped)) != 0;
}

bool StaticPages::Touched(const void* at, size_t bytes) const {
  const uintptr_t a = reinterpret_cast<uintptr_t>(at);
  if (touched_.empty() || a < start_ || a + bytes > end_) return true;
  if (bytes == 0) return false;
  const uintptr_t page = PageBytes();
  const size_t last = (a + bytes - 1 - first_) / page;
  for (size_t i = (a - first_) / page; i <= last; i++) {
    if (touched_[i]) return true;
  }
  return false;
}

void StaticPages::ClearTouched(void* at, size_t bytes) const {
  const uintptr_t a = reinterpret_cast<uintptr_t>(at);
  if (touched_.empty() || a < start_ || a + bytes > end_) {
    std::memset(at, 0, bytes);
    return;
  }
  const uintptr_t page = PageBytes();
  for (uintptr_t from = a, end = a + bytes; from < end;) {
    const size_t i = (from - first_) / page;
    const uintptr_t to = std::min<uintptr_t>(end, first_ + (i + 1) * page);
    if (touched_[i]) std::memset(reinterpret_cast<void*>(from), 0, to - from);
    from = to;
  }
}

int StaticPages::UntouchedPages() const {
  if (touched_.empty()) return 0;
  return static_cast<int>(std::count(touched_.begin(), touched_.end(), 0));
}

void SetUntouchedPagesSkipped(bool on) { gSkipping = on; }

void ClearStaticBytes(void* start, size_t bytes) {
  const StaticPages pages(start, bytes);
  char* p = static_cast<char*>(start);
  char* const end = p + bytes;
  const uintptr_t page = PageBytes();
  while (p < end) {
    // One page's part of the span at a time.
    char* next = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) & ~(page - 1)) + page);
    if (next > end) next = end;
    // A page only read maps the kernel's shared zero page; writing zeros
    // over it would bring in a page of its own.
    if (pages.Touched(p, next - p) && !AllZeroBytes(p, next - p)) std::memset(p, 0, next - p);
    p = next;
  }
}

void StaticPagesTouched(const void* at, size_t pages, uint8_t* touched) {
  std::memset(touched, 1, pages);
  const uintptr_t page = PageBytes();
  const uintptr_t a = reinterpret_cast<uintptr_t>(at);
  const uintptr_t bssStart = reinterpret_cast<uintptr_t>(__bss_start);
  const uintptr_t bssEnd = reinterpret_cast<uintptr_t>(_end);
  // Whole pages of .bss only: its first and last may share bytes with data.
  const uintptr_t first = (bssStart + page - 1) & ~(page - 1);
  const uintptr_t last = bssEnd & ~(page - 1);
  uint64_t entries[64];
  if (!gSkipping || a % page != 0 || pages > 64 || a < first || a + pages * page > last ||
      PageMap() < 0)
    return;
  const size_t want = pages * sizeof(uint64_t);
  if (pread(PageMap(), entries, want, static_cast<off_t>(a / page * sizeof(uint64_t))) !=
      static_cast<ssize_t>(want))
    return;
  for (size_t i = 0; i < pages; i++) touched[i] = (entries[i] & (kPresent | kSwapped)) != 0;
}

const std::vector<StaticSpan>& StaticSpansSeen() { return Spans(); }

void PopulatePages(void* start, size_t bytes) {
  if (bytes == 0) return;
  const uintptr_t page = PageBytes();
  const uintptr_t a = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
  const uintptr_t b = (reinterpret_cast<uintptr_t>(start) + bytes + page - 1) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
  madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);  // else faults as written
#endif
}

// The tables marked written whole, gathered by the linker.
extern "C" const StaticSpan __start_tarnveil_whole_tables[] __attribute__((weak));
extern "C" const StaticSpan __stop_tarnveil_whole_tables[] __attribute__((weak));

uint64_t LargeStaticPagesChosen(const StaticSpan* spans, size_t count, uintptr_t start,
                                size_t bytes) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const size_t pages = std::min<size_t>(bytes / kHuge, 64);
  size_t covered[64] = {};
  for (size_t i = 0; i < count; i++) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(spans[i].Start);
    const uintptr_t b = a + spans[i].Bytes;
    for (size_t p = 0; p < pages; p++) {
      const uintptr_t lo = std::max(a, start + p * kHuge);
      const uintptr_t hi = std::min(b, start + (p + 1) * kHuge);
      if (hi > lo) covered[p] += hi - lo;
    }
  }
  uint64_t chosen = 0;
  for (size_t p = 0; p < pages; p++) {
    if (covered[p] >= kHuge / 2) chosen |= uint64_t{1} << p;
  }
  return chosen;
}

namespace {

// Asks for 2 MB pages over the static zero area where the tables the
// start-up writes whole fill them (STATIC_TABLE_WRITTEN_WHOLE); where the
// kernel does not offer them this does nothing. It runs from .preinit_array,
// before the static constructors: a 2 MB page they touch first would come
// in small pages, and the rest of it after them.
void AdviseLargeStaticPages() {
  const uintptr_t huge = uintptr_t{2} << 20;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(__bss_start) + huge - 1) & ~(huge - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(_end) & ~(huge - 1);
  if (end <= start || __start_tarnveil_whole_tables == nullptr) return;
  const size_t count =
      static_cast<size_t>(__stop_tarnveil_whole_tables - __start_tarnveil_whole_tables);
  const uint64_t chosen =
      LargeStaticPagesChosen(__start_tarnveil_whole_tables, count, start, end - start);
  for (size_t p = 0; p < 64; p++) {
    if (chosen >> p & 1) madvise(reinterpret_cast<void*>(start + p * huge), huge, MADV_HUGEPAGE);
  }
}
__attribute__((section(".preinit_array"), used)) void (*gAdviseEarly)() = AdviseLargeStaticPages;

}  // namespace

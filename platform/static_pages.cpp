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

bool AllZero(const char* p, size_t bytes) {
  uint64_t bits = 0;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    bits |= w;
    if ((i & 511) == 0 && bits != 0) return false;
  }
  for (; i < bytes; i++) bits |= static_cast<unsigned char>(p[i]);
  return bits == 0;
}

}  // namespace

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
    if (pages.Touched(p, next - p) && !AllZero(p, next - p)) std::memset(p, 0, next - p);
    p = next;
  }
}

const std::vector<StaticSpan>& StaticSpansSeen() { return Spans(); }

namespace {

// Asks the kernel for 2 MB pages over the static zero area: the tables the
// resets write into at start-up then come in a few large pages instead of
// thousands of small ones (the price: the whole 2 MB of a page once touched).
// Where the kernel does not offer them this does nothing. It runs from
// .preinit_array, before the static constructors: a 2 MB page they touch
// first would come in small pages, and the rest of it after them.
void AdviseLargeStaticPages() {
  const uintptr_t huge = uintptr_t{2} << 20;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(__bss_start) + huge - 1) & ~(huge - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(_end) & ~(huge - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
__attribute__((section(".preinit_array"), used)) void (*gAdviseEarly)() = AdviseLargeStaticPages;

}  // namespace

#include "platform/static_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kPage = 4096;
constexpr int kZonePages = 16;
// Each alone in a whole 2 MB of its own (static zeros of marked tables are
// advised for large pages from the start: a neighbour's write would bring the
// 2 MB in), kept to small pages so one write touches one page. One zone a test: a page once
// touched stays so for the rest of the program.
struct alignas(2 << 20) ZoneBlock {
  unsigned char Zone[kZonePages * kPage];
  unsigned char Rest[(2 << 20) - kZonePages * kPage];
};
ZoneBlock gZoneBlock, gClearZoneBlock, gRowZoneBlock;
unsigned char (&gZone)[kZonePages * kPage] = gZoneBlock.Zone;
unsigned char (&gClearZone)[kZonePages * kPage] = gClearZoneBlock.Zone;
unsigned char (&gRowZone)[kZonePages * kPage] = gRowZoneBlock.Zone;
int gData[1024] = {7};                               // initialised: never counted as untouched
alignas(2 << 20) unsigned char gLargeZone[2 << 20];  // never written
STATIC_TABLE_WRITTEN_WHOLE(gLargeZone);
alignas(2 << 20) unsigned char gPlainZone[2 << 20];  // never written, not marked

void KeepSmallPages(unsigned char* zone) {
  ASSERT_EQ(madvise(zone, kZonePages * kPage, MADV_NOHUGEPAGE), 0);
}

}  // namespace

TEST(StaticPages, SeesTheWrittenPagesOfStaticZeroMemory) {
  KeepSmallPages(gZone);
  const StaticPages fresh(gZone);
  ASSERT_EQ(fresh.UntouchedPages(), kZonePages);
  EXPECT_FALSE(fresh.Touched(gZone));

  gZone[3 * kPage + 5] = 1;
  gZone[9 * kPage] = 2;
  const StaticPages after(gZone);
  EXPECT_EQ(after.UntouchedPages(), kZonePages - 2);
  struct {
    size_t at, bytes;
    bool touched;
  } const cases[] = {
      {3 * kPage, 1, true},          {4 * kPage, kPage, false},      {2 * kPage, kPage, false},
      {2 * kPage + 4095, 2, true},   {8 * kPage + 100, 3996, false}, {8 * kPage + 100, 3997, true},
      {0, kZonePages * kPage, true}, {10 * kPage, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(after.Touched(gZone + c.at, c.bytes), c.touched) << c.at << " +" << c.bytes;
  // A span past the one read counts as touched.
  EXPECT_TRUE(StaticPages(gZone, 4 * kPage).Touched(gZone + 5 * kPage, 1));
  // What was seen before the writes stays as it was read.
  EXPECT_FALSE(fresh.Touched(gZone + 3 * kPage, 1));
}

TEST(StaticPages, CountsMemoryOutsideStaticZerosAsTouched) {
  std::vector<unsigned char> heap(8 * kPage);
  unsigned char stack[2 * kPage];
  const StaticPages onHeap(heap.data(), heap.size()), onStack(stack, sizeof stack), data(gData);
  for (const StaticPages* p : {&onHeap, &onStack, &data}) EXPECT_EQ(p->UntouchedPages(), 0);
  EXPECT_TRUE(onHeap.Touched(heap.data() + 5 * kPage, 1));
  EXPECT_TRUE(onStack.Touched(stack + 10, 1));
  EXPECT_TRUE(data.Touched(gData[500]));
}

TEST(StaticPages, ClearZeroesTouchedPagesAndLeavesTheOthersUntouched) {
  KeepSmallPages(gClearZone);
  ASSERT_EQ(StaticPages(gClearZone).UntouchedPages(), kZonePages);
  gClearZone[1 * kPage + 7] = 3;
  gClearZone[6 * kPage + 4095] = 4;
  gClearZone[7 * kPage] = 5;
  ClearStaticBytes(gClearZone + 100, sizeof gClearZone - 200);
  const StaticPages after(gClearZone);
  EXPECT_FALSE(after.Touched(gClearZone + 2 * kPage, 4 * kPage));
  EXPECT_FALSE(after.Touched(gClearZone + 8 * kPage, 8 * kPage));
  for (size_t i = 0; i < sizeof gClearZone; i++) ASSERT_EQ(gClearZone[i], 0) << i;
  // The bytes outside the span are left alone.
  gClearZone[50] = 9;
  gClearZone[sizeof gClearZone - 50] = 9;
  ClearStaticBytes(gClearZone + 100, sizeof gClearZone - 200);
  EXPECT_EQ(gClearZone[50], 9);
  EXPECT_EQ(gClearZone[sizeof gClearZone - 50], 9);
}

// A row from a touched page onto untouched ones: its bytes on the touched
// page are zeroed, the untouched pages stay out of memory.
TEST(StaticPages, ClearingARowWritesOnlyItsTouchedPages) {
  KeepSmallPages(gRowZone);
  gRowZone[2 * kPage + 10] = 1;
  gRowZone[2 * kPage + 4000] = 2;
  gRowZone[5 * kPage + 20] = 3;
  const StaticPages pages(gRowZone);
  ASSERT_EQ(pages.UntouchedPages(), kZonePages - 2);
  pages.ClearTouched(gRowZone + 2 * kPage + 3000, 2 * kPage);
  EXPECT_EQ(gRowZone[2 * kPage + 10], 1) << "before the row";
  EXPECT_EQ(gRowZone[2 * kPage + 4000], 0);
  const StaticPages after(gRowZone);
  EXPECT_FALSE(after.Touched(gRowZone + 3 * kPage, 2 * kPage));
  // A row ending on a touched page: its piece there is zeroed, the piece
  // before it on an untouched page is not written.
  struct Row {
    unsigned char Bytes[kPage];
  };
  Row& row = *reinterpret_cast<Row*>(gRowZone + 4 * kPage + 100);
  pages.ClearRow(row, sizeof row);
  EXPECT_EQ(gRowZone[5 * kPage + 20], 0);
  EXPECT_FALSE(StaticPages(gRowZone).Touched(gRowZone + 4 * kPage, kPage));
  // Outside the span read, every byte is written.
  unsigned char heap[64];
  std::memset(heap, 7, sizeof heap);
  pages.ClearTouched(heap, sizeof heap);
  EXPECT_TRUE(std::all_of(heap, heap + sizeof heap, [](unsigned char b) { return b == 0; }));
}

// Every program asks for large pages over the static zeros of the tables
// marked written whole before its static constructors run (a test program as
// much as the game, which never calls the advice itself here); the rest of
// its static zeros stay on small pages.
TEST(StaticPages, StaticZerosAreAdvisedForLargePagesBeforeMain) {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(mode, modes);
  if (modes.empty() || modes.find("[never]") != std::string::npos) {
    GTEST_SKIP() << "no large pages here";
  }
  for (const unsigned char* zone : {gLargeZone, gPlainZone}) {
    const bool marked = zone == gLargeZone;
    SCOPED_TRACE(marked ? "marked" : "not marked");
    const uintptr_t at = reinterpret_cast<uintptr_t>(zone);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false, found = false;
    while (std::getline(maps, line)) {
      uintptr_t lo = 0, hi = 0;
      char dash = 0;
      std::istringstream range(line);
      if (range >> std::hex >> lo >> dash >> hi && dash == '-' && line.find(':') > line.find(' ')) {
        inside = lo <= at && at < hi;
      } else if (inside && line.rfind("VmFlags:", 0) == 0) {
        found = true;
        EXPECT_EQ((line + " ").find(" hg ") != std::string::npos, marked) << line;
      }
    }
    EXPECT_TRUE(found);
  }
}

// A 2 MB page is chosen when the marked tables cover at least half of it,
// whatever the number of tables that do; pages past the span are not.
TEST(StaticPages, LargePagesAreChosenWhereMarkedTablesCoverHalf) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20, kStart = uintptr_t{64} << 20;
  // Quarters of a 2 MB page from the span's start.
  auto at = [&](int quarters) { return reinterpret_cast<void*>(kStart + quarters * kHuge / 4); };
  struct Case {
    const char* What;
    std::vector<StaticSpan> Spans;
    size_t Pages;
    uint64_t Chosen;
  } const cases[] = {
      {"none", {}, 4, 0},
      {"a page whole", {{at(4), kHuge}}, 4, 0b10},
      {"half a page", {{at(10), kHuge / 2}}, 4, 0b100},
      {"a byte under half", {{at(10), kHuge / 2 - 1}}, 4, 0},
      {"two quarters", {{at(0), kHuge / 4}, {at(3), kHuge / 4}}, 4, 0b1},
      {"two tables under half", {{at(0), kHuge / 4}, {at(2), kHuge / 4 - 1}}, 4, 0},
      {"across pages", {{at(1), 2 * kHuge}}, 4, 0b11},
      {"past the span", {{at(12), 3 * kHuge}}, 4, 0b1000},
      {"before the span", {{reinterpret_cast<void*>(kStart - kHuge), kHuge + kHuge / 4}}, 2, 0},
      {"a span of 64 pages", {{at(0), 70 * kHuge}}, 70, ~uint64_t{0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LargeStaticPagesChosen(c.Spans.data(), c.Spans.size(), kStart, c.Pages * kHuge),
              c.Chosen)
        << c.What;
  }
}

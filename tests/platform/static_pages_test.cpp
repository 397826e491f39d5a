#include "platform/static_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kPage = 4096;
constexpr int kZonePages = 16;
// Each alone in a whole 2 MB of its own (static zeros are advised for large
// pages from the start: a neighbour's write would bring the 2 MB in), kept to
// small pages so one write touches one page. One zone a test: a page once
// touched stays so for the rest of the program.
struct alignas(2 << 20) ZoneBlock {
  unsigned char Zone[kZonePages * kPage];
  unsigned char Rest[(2 << 20) - kZonePages * kPage];
};
ZoneBlock gZoneBlock, gClearZoneBlock;
unsigned char (&gZone)[kZonePages * kPage] = gZoneBlock.Zone;
unsigned char (&gClearZone)[kZonePages * kPage] = gClearZoneBlock.Zone;
int gData[1024] = {7};                               // initialised: never counted as untouched
alignas(2 << 20) unsigned char gLargeZone[2 << 20];  // never written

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

// Every program asks for large pages over its static zeros before its static
// constructors run (a test program as much as the game, which never calls
// the advice itself here).
TEST(StaticPages, StaticZerosAreAdvisedForLargePagesBeforeMain) {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(mode, modes);
  if (modes.empty() || modes.find("[never]") != std::string::npos) {
    GTEST_SKIP() << "no large pages here";
  }
  const uintptr_t at = reinterpret_cast<uintptr_t>(gLargeZone);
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
      EXPECT_NE((line + " ").find(" hg "), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(found);
}

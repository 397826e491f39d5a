// Which pages of the program's zero-initialised static memory have been
// touched. A page never touched still holds the zeros the program started
// with, so a table clear may skip it: the tables stay as a full clear leaves
// them, and a fresh program does not bring in megabytes of pages to write
// zeros over zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class StaticPages {
 public:
  // Reads the kernel's page map over the span now. Outside the static zero
  // area, or where the map cannot be read, every page counts as touched.
  StaticPages(const void* start, size_t bytes);
  template <class T>
  explicit StaticPages(const T& table) : StaticPages(&table, sizeof table) {}

  // 1 when a byte of [at, at + bytes) lies on a page touched when the map
  // was read (or the span leaves the one given).
  bool Touched(const void* at, size_t bytes) const;
  template <class T>
  bool Touched(const T& row) const {
    return Touched(&row, sizeof row);
  }
  // Zeroes the first `bytes` bytes of row, unless the row lies on pages
  // never touched (they are zero already).
  template <class T>
  void ClearRow(T& row, size_t bytes) const {
    ClearTouched(&row, bytes);
  }
  // Zeroes the bytes of [at, at + bytes) that lie on pages touched (all of
  // them outside the span): a row across a touched page and an untouched
  // one leaves the untouched one out of memory.
  void ClearTouched(void* at, size_t bytes) const;
  int UntouchedPages() const;

 private:
  uintptr_t first_ = 0;  // address of the first page
  uintptr_t start_ = 0, end_ = 0;
  std::vector<uint8_t> touched_;  // by page from first_; empty: all touched
};

// Off: every page counts as touched, so every clear writes all it covers (a
// full clear, for the tests to compare with). On at start.
void SetUntouchedPagesSkipped(bool on);

// Zeroes the span of a static zero table, skipping the pages never touched
// and those already zero.
void ClearStaticBytes(void* start, size_t bytes);

// 1 when every one of the bytes is 0.
bool AllZeroBytes(const void* at, size_t bytes);

// For each page of the span from at (pages whole pages, at on a page
// boundary): 0 when it lies in the static zero area and was never touched
// (it holds zeros and reading it would bring it in), else 1. Where the map
// cannot be read, every page counts as touched.
void StaticPagesTouched(const void* at, size_t pages, uint8_t* touched);

// Every span read by a StaticPages so far (start, bytes), for the tests that
// compare a skipping clear with a full one.
struct StaticSpan {
  void* Start;
  size_t Bytes;
};
const std::vector<StaticSpan>& StaticSpansSeen();

// Brings in the small pages of a span about to be written in one call, the
// pages holding its first and last bytes too (on this machine a fault a
// small page costs ten times as much). The bytes stay as they are (nor those
// of others sharing the end pages); without the call the pages fault as
// written. For static tables and pixel buffers alike.
void PopulatePages(void* start, size_t bytes);
template <class T>
void PopulateStaticTable(T& table) {
  PopulatePages(&table, sizeof table);
}

// Marks a static zero table as one the start-up writes whole (loads, resets
// that fill it). Before anything runs, each 2 MB page of the static zero
// area that such tables cover at least half of is asked for as a huge page:
// their thousands of pages come in a few faults. The rest of the area (lists
// and work tables used now and then, small variables) comes in small pages
// as it is touched, not 2 MB for a byte.
#define STATIC_TABLE_WRITTEN_WHOLE(table)                 \
  __attribute__((section("tarnveil_whole_tables"), used)) \
  const StaticSpan kWrittenWhole_##table = {static_cast<void*>(&(table)), sizeof(table)}

// The 2 MB pages of [start, start + bytes) the spans cover at least half of
// (a bit a page from the first, at most 64 pages), as the start-up's advice
// chooses them.
uint64_t LargeStaticPagesChosen(const StaticSpan* spans, size_t count, uintptr_t start,
                                size_t bytes);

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
    if (Touched(row)) std::memset(&row, 0, bytes);
  }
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

// Every span read by a StaticPages so far (start, bytes), for the tests that
// compare a skipping clear with a full one.
struct StaticSpan {
  void* Start;
  size_t Bytes;
};
const std::vector<StaticSpan>& StaticSpansSeen();

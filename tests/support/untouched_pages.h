// The pages of a static zero span that were never touched when `before` read
// the page map and are touched now: the places a step brought into memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/static_pages.h"

// The span's bytes on the page holding its byte at.
inline size_t BytesOnPage(const void* start, size_t bytes, size_t at) {
  const size_t toPage = 4096 - (reinterpret_cast<uintptr_t>(start) + at) % 4096;
  return std::min(toPage, bytes - at);
}

// The offsets in the span where each such page's part of it starts.
inline std::vector<size_t> PagesBroughtIn(const StaticPages& before, const void* start,
                                          size_t bytes) {
  const StaticPages now(start, bytes);
  const char* p = static_cast<const char*>(start);
  std::vector<size_t> in;
  for (size_t at = 0; at < bytes; at += BytesOnPage(start, bytes, at)) {
    const size_t n = BytesOnPage(start, bytes, at);
    if (!before.Touched(p + at, n) && now.Touched(p + at, n)) in.push_back(at);
  }
  return in;
}

// The generic list screens.
#pragma once

#include <cstdint>

constexpr int kListRowWords = 12;  // word 0 the id (0 ends the list), word 1 the display state
constexpr int kListStateWords = 10;

struct ListState {
  int32_t Words[kListStateWords];  // 0 page, 1 last page, 2 sort key, 3 column view, ...
};
static_assert(sizeof(ListState) == 40);

// The chosen division, 0 on a cancel.
int RunDivisionListScreen(int32_t (*rows)[kListRowWords], ListState* state);

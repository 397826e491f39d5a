// The game's history, shown at the ending.
#pragma once

#include <cstdint>

struct ChronicleEntry {
  int32_t Kind;     // 0 free (ends the list), 1 base taken, 2 country fallen, 3 goal reached
  int32_t Turn;     // TotalTurn when written
  int32_t Subject;  // base id (1), country id (2), 0 (3)
  int32_t Reserved[9];
};
static_assert(sizeof(ChronicleEntry) == 48);

constexpr int kChronicleRows = 1002;
constexpr int kChronicleShownRows = 1000;  // row 1000 takes the overflow
extern ChronicleEntry Chronicle[kChronicleRows];

void AppendChronicleEntry(int kind, int subject);

// Checks that hold for the world tables after any operation: relations are
// symmetric, country and base counts equal a fresh recount, row 0 of every
// table is empty, and division members point back to their division and slot.
#pragma once

#include <string>

// Empty when every invariant holds, else one line per broken rule.
std::string CheckWorldInvariants();

// For tests: EXPECT_WORLD_VALID() after a change of the world.
#define EXPECT_WORLD_VALID()                    \
  do {                                          \
    std::string broken_ = CheckWorldInvariants(); \
    EXPECT_TRUE(broken_.empty()) << broken_;    \
  } while (0)

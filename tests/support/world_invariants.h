// The world checker for tests: EXPECT_WORLD_VALID() after a change of the world.
#pragma once

#include <string>

#include "tools/worldcheck/world_invariants.h"

#define EXPECT_WORLD_VALID()                      \
  do {                                            \
    std::string broken_ = CheckWorldInvariants(); \
    EXPECT_TRUE(broken_.empty()) << broken_;      \
  } while (0)

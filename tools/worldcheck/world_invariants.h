// The world checker lives with the tables it checks (a save's load runs it
// too); the tests and the headless runner include it from here.
#pragma once

#include "model/world_invariants.h"

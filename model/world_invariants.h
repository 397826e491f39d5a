// Checks that hold for the world tables after any operation: relations are
// symmetric, country and base counts equal a fresh recount, row 0 of every
// table is empty, division members point back to their division and slot,
// field divisions and the map agree, country values lie in their ranges and
// only existing countries hold anything. Run on every loaded save, and by
// the tests and the headless runner's observation mode.
#pragma once

#include <string>

// Empty when every invariant holds, else one line per broken rule.
std::string CheckWorldInvariants();
// The same for a save just read, but for row 0 (the load empties it, and
// the master tables are not the save's), the field divisions and the map
// (the load puts every division in its place after reading) and the
// countries' upkeep (it follows levels gained since the last count).
std::string CheckLoadedWorldInvariants();
// 1 when the save just read breaks a rule of CheckLoadedWorldInvariants, 0
// when none; writes no text (the load tells only that the set is damaged).
int LoadedWorldBreaksRules();

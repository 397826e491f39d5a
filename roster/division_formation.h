// Creating a division from chosen characters and storehouse items, and
// moving a division standing by from one base to another.
#pragma once

constexpr int kFormationMembers = 10;  // entry 0 the leader, 1..4 members, 5..9 unused
constexpr int kFormationItems = 10;    // storehouse slots, -1 none

// Creates a division of members[0..4] (members[0] leads; 0 an empty slot)
// with the storehouse items of items[0..9] in the leader's base. Returns the
// division, or 0 when no division record is free, the leader is missing or
// stands in no base (nothing changes then).
int CreateDivision(const int* members, const int* items);
// Puts the division and all its members into the base; the counts follow.
void MoveDivisionToBase(int division, int base);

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

// Set by the game at start-up: the computer's choice of a leader and four
// members (mode 1 picks only characters already in the country).
extern int (*PickDivisionMembersHook)(int* members, int* items, int mode, int base);

// The formation screen of the strategy phase; "決定" creates the division.
void RunDivisionFormationScreen();
// 1 when the character may not be chosen for the formation's slot 0..4.
int IsFormationCandidateGreyed(const int* members, int slot, int character);
// The character list for one slot of the formation.
void ChooseFormationMember(int slot, int* members);
// The storehouse list for one item row of the formation.
void ChooseFormationItem(int row, int* items);
// The computer's members, then rows 0..7 from the storehouse by their ids.
void AutoFormation(int* members, int* items);
// Rows 0..7 of the automatic formation take the first free storehouse slot
// holding one of the row's ids.
void FillFormationItemRows(int* items);
// The "移動" of the division command menu.
void MoveDivisionCommand(int division);

// The lists of one base: its divisions and its characters, and the
// character list through which the player moves the base's characters.
#pragma once

#include <cstdint>

#include "roster/lists.h"

// Divisions standing by in the base; mode 1 greys those that have acted.
// rows holds at least 1500 rows; the answer is the number of rows.
int BuildBaseDivisionRows(int base, int32_t (*rows)[kListRowWords], int mode);
void ShowBaseDivisionList(int base);
// Characters of the base standing there: the uniques, then the commons.
// rows holds at least 2000 rows; the answer is the number of rows.
int BuildBaseCharacterRows(int base, int32_t (*rows)[kListRowWords]);
void ShowBaseCharacterList(int base);
// Modes 0 and 10 open the detail screen, 1, 11 and 21 move the marked
// characters, 2 and 12 dismiss them; base 0 lists all of CurrentCountry's bases.
void RunCharacterActionList(int mode, int base);

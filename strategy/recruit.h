// Recruiting free uniques and reorganising commons into other types: the
// rules take the country and serve the computer's turn as well.
#pragma once

#include "roster/lists.h"

// The free characters standing by in the country's bases, no offer pending;
// each row's value the price (upkeep times 10), greyed when the fund lacks it.
void BuildRecruitList(int country, ListEntry* rows);
// Hires the character; ignorePrestige 0 refuses below his required prestige.
// A division comes along only when he leads it; a member leaves it first.
// 1 when hired.
int RecruitUnique(int country, int character, int ignorePrestige);

// 1 when an upgrade of the common's type meets CurrentCountry's technology.
int CanReorganiseCommon(int character);
// Pays a quarter of the type's cost and one common's materials and rebuilds
// the character as a common of the type. No test of its own.
void ReorganiseCommon(int country, int character, int type);
// Every common of the country standing by into its first upgrade of a higher
// level that can be paid; lack (money or materials) and done marks out.
void ReorganiseAllCommonsOf(int country, int* lack, int* done);
// The player's bulk command: asks, reorganises and tells the marks.
void ReorganiseAllCommons();
// The commons of CurrentCountry that can be reorganised, greyed when not standing by.
void BuildReorganiseList(ListEntry* rows);

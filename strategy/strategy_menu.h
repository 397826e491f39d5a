// The strategy command menu of the player's turn, its item submenu and the
// character list through which characters standing by are moved or dismissed.
#pragma once

#include <cstdint>

#include "roster/lists.h"

constexpr int kCommandFlagCount = 50;

// The menu loop for CurrentCountry; returns on a right click or a quit.
void RunStrategyCommandMenu();
// Clears the flags and sets those of the commands greyed for CurrentCountry.
void MarkDisabledStrategyCommands(int32_t (&flags)[kCommandFlagCount]);
// The same for the item submenu (greyed while the country has no castle).
void MarkDisabledItemCommands(int32_t (&flags)[kCommandFlagCount]);
// The item submenu loop for CurrentCountry; returns on a right click.
void RunItemMenu();
// Fills the rows for CurrentCountry (base 0: all its bases); marks made
// before stay with their characters while the state counts any.
void BuildCharacterActionList(ListEntry* rows, ListState* state, int mode, int base);

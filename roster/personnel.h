// Moving and dismissing characters standing by in bases.
#pragma once

#include "roster/character_detail.h"

// Lets the player pick a base of CurrentCountry; the base, 0 when cancelled.
int ChooseDestinationBase(int character);
// Moves a character standing by to another base; a division leader takes
// his division and its members with him.
void MoveCharacterToBase(int character, int base);
// A common is deleted, anyone else becomes free where he stands; a leader's
// division is disbanded, another member leaves his. Ends with a quiet recount.
void DismissCharacter(int character);

// Battle lines of the speech types.
#pragma once

#include "model/character.h"

// Writes lines 1..22 and their flags from the speech type's set.
void AssignBattleLines(int speechType, CharacterLineSet* lines, CharacterLineFlagSet* flags);

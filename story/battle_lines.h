// Battle lines of the speech types, and the roll that decides whether a
// fighter says one.
#pragma once

#include "model/character.h"

constexpr int kBattleLineFirst = 1;
constexpr int kBattleLineLast = 22;

// Writes lines 1..22 and their flags from the speech type's set (types 0..11,
// 14 and 15); any other type leaves both as they are. Line 0 and lines 23..31
// are never touched.
void AssignBattleLines(int speechType, CharacterLineSet* lines, CharacterLineFlagSet* flags);
// The percentage chance that a fighter says the line at its moment.
int BattleLineChance(int line);
// 1 when the fighter says the line now: never for line 0 or with speech off.
int RollBattleLine(int character, int line);

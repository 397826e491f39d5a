// A character's own greeting line and battle lines by speech type.
#pragma once

// Writes line 0 and the battle lines of the character with their flags.
void GenerateCharacterLines(int id);

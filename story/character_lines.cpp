#include "story/character_lines.h"

// TODO(stub): the lines stay as the empty row left them.
void GenerateCharacterLines(int id) { (void)id; }

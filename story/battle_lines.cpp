#include "story/battle_lines.h"

// TODO(stub): the speech types' line sets land with the battle lines.
void AssignBattleLines(int speechType, CharacterLineSet* lines, CharacterLineFlagSet* flags) {
  (void)speechType;
  (void)lines;
  (void)flags;
}

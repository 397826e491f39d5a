#include "roster/character_detail.h"

// TODO(stub): the character detail screen; returns at once.
void RunCharacterDetailScreen(int character, int mode) {
  (void)character;
  (void)mode;
}

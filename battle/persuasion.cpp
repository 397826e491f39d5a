#include "battle/persuasion.h"

// TODO(stub): persuasion is not offered yet; the menu's button stays greyed.
int CanPersuade(int side) {
  (void)side;
  return 0;
}

// TODO(stub): the persuasion menu; returns at once.
void RunPersuasionMenu(int side) { (void)side; }

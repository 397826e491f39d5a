#include "story/story_events.h"

// TODO(stub): no battle-start dialogues yet.
void RunBattleStartDialogue(int attacker, int defender) {
  (void)attacker;
  (void)defender;
}

#include "story/story_events.h"

// TODO(stub): no story events yet.
void RunStoryEvents() {}
// TODO(stub): no world events yet.
void RunTurnWorldEvents() {}
// TODO(stub): no monster bands yet.
void SpawnMonsterBands(int mode) { (void)mode; }
// TODO(stub): the rival's last scene; nothing happens yet.
void PlayRivalDefeatScene() {}

// TODO(stub): no battle-start dialogues yet.
void RunBattleStartDialogue(int attacker, int defender) {
  (void)attacker;
  (void)defender;
}

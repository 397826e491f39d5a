// The story events of the map, the world events of a round and the monster
// bands they place.
#pragma once

void RunStoryEvents();
void RunTurnWorldEvents();
void SpawnMonsterBands(int mode);  // mode 0 after every tactics pass
void PlayRivalDefeatScene();
// The story dialogue before a battle between the two divisions.
void RunBattleStartDialogue(int attacker, int defender);

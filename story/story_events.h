// The story events of the map, the world events of a round and the monster
// bands and rogues they place.
#pragma once

void RunStoryEvents();
void RunTurnWorldEvents();
void SpawnMonsterBands(int mode);  // mode 0 after every tactics pass
void PlaceRogueInRandomDungeon();
void PlayRivalDefeatScene();
// Places a free character as a rogue in the dungeon (always 0: by chance).
void PlaceRogueInDungeon(int dungeon, int always);
// A random floor of the loaded dungeon that holds a room, or -1.
int PickRoomFloor();
// A random room of the floor, or -1.
int PickRoomCell(int floor);
// The story dialogue before a battle between the two divisions.
void RunBattleStartDialogue(int attacker, int defender);

// Rogues waiting in dungeons: wanderers and robbers placed at the start and
// by the round's events.
#pragma once

void PlaceRogueInRandomDungeon();
// Places a free character as a rogue in the dungeon (always 0: by chance).
void PlaceRogueInDungeon(int dungeon, int always);
// A random floor of the loaded dungeon that holds a room, or -1.
int PickRoomFloor();
// A random room of the floor, or -1.
int PickRoomCell(int floor);

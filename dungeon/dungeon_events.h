// The event objects of the dungeon rooms.
#pragma once

// Runs the scripts of the active event objects in the party's room.
void RunDungeonEvents();

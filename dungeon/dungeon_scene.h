// The dungeon's scene handlers, its views and the exploration state.
#pragma once

#include <cstdint>

#include "model/exploration_state.h"

void EnterDungeon();      // scene 20
void RunDungeonScreen();  // scene 21
// Ends the exploration: the division back on the map (or, after 100 turns,
// left inside), scene 1; in the quest mode the party goes back to the town.
void LeaveDungeon();
// What an exploration holds (faces 20-25, effects, the tile set, the
// exploration state) let go as leaving does, the division left where it is:
// the ending reached inside a dungeon.
void ReleaseDungeonForEnding();
// Gets "enter ..." and "leave ..." lines of every exploration; nullptr none.
extern void (*DungeonLogSink)(const char* line);
void LogDungeon(const char* line);  // to DungeonLogSink, when set
int ExploringDivision();            // the exploring division, 0 when none
// The division's room corner on the screen (the same in both views).
void DungeonRoomOrigin(int division, int* x0, int* y0);
// After a load: the saved exploration's floor, map and camera; 0 when the
// exploring division, its floor or its room is not a sound one.
int ResumeSavedExploration();
// The member in a division's slot, 0 for an empty slot or an id that is no character.
int DivisionMemberAt(int division, int slot);
// That many rows of five rooms from the camera on, with stairs, chests, the
// other divisions and the decorations.
void DrawDungeonRooms(int rows);
void DrawDungeonParty();  // the exploring division's icon on its room
void DrawDungeonDepthView();
// Frames of the dungeon scene: count frames (at least one), -1 until no
// effect that is always waited for runs, -2 until only effects that are
// never waited for run. noOverlay 1 leaves out the mini-map, bar and panel.
int RunDungeonFrames(int count, int noOverlay = 0);
int DrawDungeonBackground();          // the scene background of the dungeon
int CurrentDungeonPlace(int* floor);  // the explored dungeon; its floor in *floor
// Set by the game at start-up: the field commands "arts" and "recover" of
// the exploring division.
extern void (*UseArtsOnFieldHook)(int division);
extern void (*RecoverWithRpHook)(int division);

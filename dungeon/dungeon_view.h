// Drawing the dungeon through DungeonCamera.
#pragma once

struct DungeonDecoration;

void CenterDungeonCamera(int room);  // on that room of the current floor
void DrawRoomPattern(int pattern, int x, int y, int percent);
void DrawRoomTile(int pattern, int x, int y, int tile);
void DrawDungeonDecorations(int layer);
void DrawDecoration(const DungeonDecoration& d, int x, int y);
// The mini-map with its top-left corner at (x, y); (-1, -1) the default place.
void DrawDungeonMiniMap(int x, int y);

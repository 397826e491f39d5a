// The exploring division's fall through a dungeon floor.
#pragma once

constexpr int kDungeonFallFrames = 30;

// The dungeon view slides up and fades while the division's icon drops 30
// pixels a frame; the last frame is black. Not switched off by FadeOff.
void PlayDungeonFallTransition();

// Screen position of the falling icon on frame f for a room 0..195; 0 when
// the room has no icon (outside the floor).
int DungeonFallIconPosition(int room, int f, int* x, int* y);

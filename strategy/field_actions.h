// What a division on the field does besides moving and attacking.
#pragma once

// The cell of the first own castle or town in the 3 x 3 block around the
// division, or 0.
int FindAdjacentOwnBase(int division);
// 1 when the dungeon can be entered in the current scenario.
int IsDungeonOpenInScenario(int dungeon);

// The wandering encounters of the dungeons.
#pragma once

// Regenerates the encounters of every open dungeon nobody explores.
void RefreshDungeonEncounters();

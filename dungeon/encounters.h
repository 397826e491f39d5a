// The wandering encounters of the dungeons.
#pragma once

// Regenerates the encounters of every open dungeon nobody explores.
void RefreshDungeonEncounters();
// Fights a DungeonEncounters record: direct 1 at once, 0 after the choice;
// music is the battle's music context.
void RunDungeonEncounter(int encounter, int direct, int music);
// Words of a DungeonEncounter record.
constexpr int kEncounterDungeon = 0;
constexpr int kEncounterFloor = 1;
constexpr int kEncounterCell = 2;

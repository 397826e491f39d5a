// The quest party's way back from a dungeon.
#pragma once

// Ends the quest party's exploration and goes back to the quest town.
void ReturnPartyToTown();
// The floor's music and tile set after the quest party changed floors.
void UpdateDungeonFloorMusic();
